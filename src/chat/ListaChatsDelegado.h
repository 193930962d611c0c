#pragma once
// The chat list's rows, painted: a header row ("FIJADOS"...) or a chat's avatar, title, tag, time,
// preview or draft and counters, from ListaChatsModelo's roles. GUI thread only.
#include <QFont>
#include <QFontMetricsF>
#include <QStyledItemDelegate>

class ListaChatsDelegado : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 62;
    static constexpr int kAltoEncabezado = 30;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    // The rows' typeface at `puntos` pixels, `peso` and letter spacing `espaciado`.
    static QFont fuente(double puntos, QFont::Weight peso, double espaciado = 0);
    // The start of `texto` that `ancho` pixels of `medidas`' font can show: no more grapheme
    // clusters than fit there at the font's narrowest marks, and one more for the ellipsis.
    // Eliding lays out all it is given, so a row elides this, not a message of 1,000 emoji.
    static QString recorteParaAncho(const QString &texto, const QFontMetricsF &medidas, double ancho);
    // `texto` elided to `ancho`, from that start.
    static QString elidido(const QString &texto, const QFontMetricsF &medidas, double ancho);
};
