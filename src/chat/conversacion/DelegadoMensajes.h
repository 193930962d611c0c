#pragma once
// The message list's delegate: asks a TaPintorMensajes for each row's size and paint. Sizes are
// cached by (row key, revision, width), so a row is measured once per width however often the
// view asks; the width is the list's viewport width, given by the view when it changes.
// GUI thread only.
#include "chat/TaPintorMensajes.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

class DelegadoMensajes : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegadoMensajes(std::shared_ptr<TaPintorMensajes> pintor, QObject *parent = nullptr);

    void setAncho(int ancho);
    int ancho() const { return m_ancho; }
    const TaPintorMensajes &pintor() const { return *m_pintor; }

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;

    // The named part of the row at `indice` under `punto`.
    QString zona(const QModelIndex &indice, const QRect &rect, QPoint punto) const;

    int tamanosGuardados() const { return int(m_tamanos.size()); }

    // Selection mode: message rows start with the selection indicator (a circle, or a tick in the
    // brand colour for a message in the selection) in a margin of `kMargenSeleccion`; `marcado`
    // tells whether a message id is selected. None: ordinary rows. The view narrows the width.
    static constexpr int kMargenSeleccion = 30;
    void setSeleccion(std::function<bool(const QString &msgId)> marcado);
    bool enSeleccion() const { return bool(m_marcado); }
    // The sideways offset a row's bubble is painted with while it is swiped (0: none).
    void setDesplazamiento(std::function<double(const QString &clave)> desplazamiento);

private:
    std::shared_ptr<TaPintorMensajes> m_pintor;
    int m_ancho = 400;
    mutable QHash<QString, QSize> m_tamanos;
    std::function<bool(const QString &)> m_marcado;
    std::function<double(const QString &)> m_desplazamiento;
};
