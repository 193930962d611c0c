/*
 * Shows the connection's progress on two stacked pages: a start page with mark, title and one
 * status row, and an error panel added at the first failure. seguir() subscribes to a connection,
 * and mostrar() turns its current state into the visible page and text. estado() and panelError()
 * read their answers back from the widgets, so no separate copy of the state is kept.
 */
#include "app/RootView.h"

#include "app/ConexionServicio.h"
#include "theme/TaCargandoFila.h"
#include "theme/TaColor.h"
#include "theme/TaErrorPanel.h"
#include "theme/TaEstilo.h"
#include "theme/TaLogo.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kPreparando = QStringLiteral("Preparando tu espacio…");
constexpr double kLadoMarca = 72;

} // namespace

RootView::RootView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RootView"));
    m_paginas = new QStackedLayout(this);

    m_inicio = new QWidget(this);
    auto *columna = new QVBoxLayout(m_inicio);
    columna->addStretch(1);

    m_marca = new TaLogo(kLadoMarca, m_inicio);
    columna->addWidget(m_marca, 0, Qt::AlignHCenter);

    m_titulo = new QLabel(QStringLiteral("Tandelo"), m_inicio);
    taEstilo(m_titulo, TaEstilo::tituloGrande);
    m_titulo->setAlignment(Qt::AlignCenter);
    columna->addWidget(m_titulo);
    columna->addSpacing(6);

    m_cargando = new TaCargandoFila(kPreparando, m_inicio);
    columna->addWidget(m_cargando, 0, Qt::AlignHCenter);

    m_listo = new QLabel(m_inicio);
    m_listo->setAlignment(Qt::AlignCenter);
    // The ready line includes part of the service's URL, which must appear literally and not be
    // read as rich text.
    m_listo->setTextFormat(Qt::PlainText);
    taEstilo(m_listo, TaEstilo::llamada, TaColor::etiqueta2());
    // As tall as the loading row, so that nothing moves when one replaces the other.
    m_listo->setFixedHeight(m_cargando->sizeHint().height());
    m_listo->hide();
    columna->addWidget(m_listo);

    columna->addStretch(1);
    m_paginas->addWidget(m_inicio);
}

// Replaces the followed connection; null returns the view to the waiting text.
void RootView::seguir(ConexionServicio *conexion)
{
    // Drops the old connection's signals to this view, so its later changes no longer trigger a
    // repaint.
    if (m_conexion)
        disconnect(m_conexion, nullptr, this, nullptr);
    m_conexion = conexion;
    if (conexion)
        connect(conexion, &ConexionServicio::estadoCambiado, this, &RootView::mostrar);
    // The connection may have changed state before it was followed, so its present state is
    // painted now.
    mostrar();
}

void RootView::mostrar()
{
    using Estado = ConexionServicio::Estado;
    // No connection counts as connecting. The failure and ready branches below can therefore use
    // m_conexion without a null check.
    const Estado estado = m_conexion ? m_conexion->estado() : Estado::conectando;
    if (estado == Estado::fallo) {
        // Created at the first failure and kept as a page, so later failures reuse the same panel.
        if (!m_error) {
            QPointer<ConexionServicio> conexion = m_conexion;
            m_error = new TaErrorPanel(m_conexion->error(), QStringLiteral("No se pudo preparar tu espacio"),
                                       [conexion] {
                                           if (conexion)
                                               conexion->reintentar();
                                       },
                                       this);
            m_paginas->addWidget(m_error);
        }
        // A reused panel still holds the previous failure's text, so it is refreshed each time.
        m_error->etiquetaMensaje()->setText(m_conexion->error());
        m_paginas->setCurrentWidget(m_error);
        return;
    }
    // Leaves the error page as soon as the state is no longer a failure, as when a retry begins.
    m_paginas->setCurrentWidget(m_inicio);
    const bool listo = estado == Estado::listo;
    m_cargando->setVisible(!listo);
    m_listo->setVisible(listo);
    if (listo) {
        m_listo->setText(m_conexion->esIntegrado()
                             ? QStringLiteral("Tu espacio está listo en este equipo.")
                             : QStringLiteral("Tu espacio está listo: conectado a %1.").arg(m_conexion->url().authority()));
    }
}

QString RootView::titulo() const { return m_titulo->text(); }

QString RootView::estado() const
{
    if (m_error && m_paginas->currentWidget() == m_error)
        return m_error->etiquetaMensaje()->text();
    // isVisibleTo() ignores whether the window itself is on screen, so the right text is returned
    // even before the view is first shown.
    return m_listo->isVisibleTo(m_inicio) ? m_listo->text() : m_cargando->texto();
}

TaErrorPanel *RootView::panelError() const
{
    return m_error && m_paginas->currentWidget() == m_error ? m_error : nullptr;
}
