#include "chat/conversacion/ColocacionLista.h"

#include "chat/conversacion/DelegadoMensajes.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QResizeEvent>
#include <QListView>
#include <QScrollBar>
#include <QTimer>

ColocacionLista::ColocacionLista(QListView *lista, DelegadoMensajes *delegado, QObject *parent)
    : QObject(parent), m_lista(lista), m_delegado(delegado), m_reposo(new QTimer(this))
{
    m_reposo->setSingleShot(true);
    m_reposo->setInterval(0);
    connect(m_reposo, &QTimer::timeout, this, &ColocacionLista::pasoEnReposo);
    QScrollBar *barra = m_lista->verticalScrollBar();
    // A range that changes under a list following its end (rows added or measured, the viewport
    // shorter) keeps it at the end.
    connect(barra, &QScrollBar::rangeChanged, this, [this, barra] {
        if (m_pegado && barra->value() != barra->maximum()) {
            m_moviendo = true;
            barra->setValue(barra->maximum());
            m_moviendo = false;
        }
    });
    // The user moving the list decides whether it follows the end.
    connect(barra, &QScrollBar::valueChanged, this, [this, barra] {
        if (m_moviendo)
            return;
        m_pegado = barra->value() >= barra->maximum();
        emit movida();
    });
    m_lista->viewport()->installEventFilter(this);
    m_delegado->setEstimar(true);
}

void ColocacionLista::empezar()
{
    m_pegado = true;
    m_pendiente = false;
    m_siguiente = -1;
    m_delegado->olvidarTamanos();
}

void ColocacionLista::alFinal()
{
    // From the end up, the rows that fill the screen are measured; the rest keep their guesses.
    const int alto = m_lista->viewport()->height();
    const QAbstractItemModel *modelo = m_lista->model();
    int suma = 0;
    for (int i = modelo->rowCount() - 1; i >= 0 && suma <= alto; --i)
        suma += m_delegado->medirExacto(modelo->index(i, 0)).height();
    m_pegado = true;
    m_moviendo = true;
    m_otroAlto = false;
    m_lista->doItemsLayout();
    m_lista->scrollToBottom();
    m_moviendo = false;
    if (m_delegado->estimadas() > 0) {
        m_siguiente = -1;
        m_reposo->start();
    }
}

void ColocacionLista::rehacer()
{
    m_pendiente = false;
    QScrollBar *barra = m_lista->verticalScrollBar();
    const QModelIndex arriba = m_lista->indexAt(QPoint(1, 1));
    const int y = arriba.isValid() ? m_lista->visualRect(arriba).top() : 0;
    m_moviendo = true;
    m_otroAlto = false;
    m_lista->doItemsLayout();
    if (m_pegado)
        m_lista->scrollToBottom();
    else if (arriba.isValid())
        barra->setValue(barra->value() + m_lista->visualRect(arriba).top() - y);
    m_moviendo = false;
}

void ColocacionLista::medirTodo()
{
    if (m_delegado->estimadas() == 0)
        return;
    const QAbstractItemModel *modelo = m_lista->model();
    for (int i = 0; i < modelo->rowCount(); ++i)
        if (m_delegado->estimada(modelo->index(i, 0)))
            m_delegado->medirExacto(modelo->index(i, 0), true);
    rehacer();
}

bool ColocacionLista::medirVisibles()
{
    const QAbstractItemModel *modelo = m_lista->model();
    const int alto = m_lista->viewport()->height();
    const QModelIndex primero = m_lista->indexAt(QPoint(1, 0));
    bool cambio = false;
    for (int i = primero.isValid() ? primero.row() : 0; i < modelo->rowCount(); ++i) {
        const QModelIndex indice = modelo->index(i, 0);
        const QRect r = m_lista->visualRect(indice);
        if (r.top() >= alto)
            break;
        if (r.bottom() < 0 || !m_delegado->estimada(indice))
            continue;
        const QSize antes = m_delegado->sizeHint({}, indice);
        cambio |= m_delegado->medirExacto(indice) != antes;
    }
    return cambio;
}

void ColocacionLista::asentar()
{
    if (m_otroAlto)
        rehacer();
}

bool ColocacionLista::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Resize) {
        const auto *r = static_cast<const QResizeEvent *>(evento);
        if (r->size().height() != r->oldSize().height())
            m_otroAlto = true;
    }
    // A paint about to show guessed rows: they are measured first (a few passes, since the real
    // sizes may bring other rows on screen).
    if (objeto == m_lista->viewport() && evento->type() == QEvent::Paint && m_delegado->estimadas() > 0) {
        for (int pasada = 0; pasada < 8 && medirVisibles(); ++pasada)
            rehacer();
        if (m_delegado->estimadas() > 0 && !m_reposo->isActive())
            m_reposo->start();
    }
    return QObject::eventFilter(objeto, evento);
}

void ColocacionLista::pasoEnReposo()
{
    const QAbstractItemModel *modelo = m_lista->model();
    if (m_delegado->estimadas() == 0 || modelo->rowCount() == 0)
        return;
    // Upwards from the end, the rows nearest to what the user sees first.
    if (m_siguiente < 0 || m_siguiente >= modelo->rowCount())
        m_siguiente = modelo->rowCount() - 1;
    QElapsedTimer t;
    t.start();
    bool cambio = false;
    // A whole round without a guessed row ends the passes (guesses left for rows gone).
    int sinGuia = 0;
    while (sinGuia < modelo->rowCount() && t.elapsed() < kPasoMs) {
        const QModelIndex indice = modelo->index(m_siguiente, 0);
        if (m_delegado->estimada(indice)) {
            const QSize antes = m_delegado->sizeHint({}, indice);
            cambio |= m_delegado->medirExacto(indice, true) != antes;
            ++m_enReposo;
            sinGuia = 0;
        } else {
            ++sinGuia;
        }
        m_siguiente = m_siguiente == 0 ? modelo->rowCount() - 1 : m_siguiente - 1;
    }
    // The list is laid out again once, when every guess is measured: each pass measures rows off
    // screen (what is on screen was measured before it was painted), so laying out after each
    // would repaint the same screen again and again.
    m_pendiente = m_pendiente || cambio;
    if (m_delegado->estimadas() > 0 && sinGuia < modelo->rowCount()) {
        m_reposo->start();
        return;
    }
    if (m_pendiente)
        rehacer();
    emit medidas();
}
