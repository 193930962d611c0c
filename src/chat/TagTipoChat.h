#pragma once
// The small capsule that names a chat's kind ("Directo", "Grupo", "Canal", "Espacio" or the kind of
// a personal note) with its symbol, in the kind's colour: its tint behind, its badge ink on top.
// The conversation's identity band shows it; `colorTipo` is the kind's colour wherever it is drawn.
#include "model/chats/Chat.h"
#include "theme/color/TaColor.h"

#include <QWidget>

#include <utility>

class QPainter;

TaColor colorTipo(TipoChat tipo);

class TagTipoChat : public QWidget {
    Q_OBJECT
public:
    explicit TagTipoChat(QWidget *parent = nullptr);

    void ponerChat(const Chat &chat);
    QString etiqueta() const { return m_etiqueta; }
    QString simbolo() const { return m_simbolo; }
    TipoChat tipo() const { return m_tipo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The label and symbol of a chat's kind, the capsule's size for a label and the capsule
    // itself, for painters that draw the tag without a widget (list delegates).
    static std::pair<QString, QString> etiquetaYSimbolo(const Chat &chat);
    static QSize medida(const QString &etiqueta);
    static void pintar(QPainter &p, const QRectF &zona, TipoChat tipo, const QString &etiqueta, const QString &simbolo);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    TipoChat m_tipo = TipoChat::grupo;
    QString m_etiqueta;
    QString m_simbolo;
};
