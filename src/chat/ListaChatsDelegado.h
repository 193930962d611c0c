#pragma once
// The chat list's rows, painted: a header row ("FIJADOS"...) or a chat's avatar, title, tag, time,
// preview or draft and counters, from ListaChatsModelo's roles. GUI thread only.
#include <QFont>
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
};
