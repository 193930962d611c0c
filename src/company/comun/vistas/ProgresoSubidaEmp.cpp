/*
 * Shows one upload as a row that is a progress line, an error box or nothing. The upload object
 * holds the state: its cambio signal leads to refrescar, which reads it and sets what is visible,
 * while the buttons act on the upload or the retry callback without touching the widgets. The
 * error box gets its tinted background from an event filter, since it is a plain QWidget.
 */
#include "company/comun/vistas/ProgresoSubidaEmp.h"

#include "company/comun/vistas/TextoLineasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"

#include "media/subidas/TaSubidaMedios.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace {

QPushButton *botonPequeno(const QString &texto, const QString &nombre, QWidget *padre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Rounds to a whole percent without clamping: 0.125 gives 12.5 and so 13%, and 1.2 would read 120%
// while the bar stops at its end. An empty name counts as none.
QString ProgresoSubidaEmp::rotuloProgreso(double fraccion, const std::optional<QString> &nombre)
{
    // Not a finite share: shown as nothing done yet.
    const double f = std::isfinite(fraccion) ? fraccion : 0.0;
    const QString por = QString::number(qint64(std::round(f * 100))) + u'%';
    if (nombre && !nombre->isEmpty())
        return QStringLiteral("Subiendo ") + *nombre + QStringLiteral(" · ") + por;
    return QStringLiteral("Subiendo… ") + por;
}

ProgresoSubidaEmp::ProgresoSubidaEmp(TaSubidaMedios *subida, std::function<void()> onReintentar, QWidget *parent)
    : QWidget(parent), m_subida(subida), m_onReintentar(std::move(onReintentar))
{
    setObjectName(QStringLiteral("empProgresoSubida"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(3);

    m_progreso = new QWidget(this);
    auto *h = new QHBoxLayout(m_progreso);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    m_barra = new QProgressBar(m_progreso);
    // A range of 1000 lets the bar move in tenths of a percent.
    m_barra->setRange(0, 1000);
    m_barra->setTextVisible(false);
    m_barra->setMaximumWidth(220);
    m_barra->setFixedHeight(6);
    m_rotulo = new QLabel(m_progreso);
    taEstilo(m_rotulo, TaEstilo::nota);
    m_cancelar = botonPequeno(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), m_progreso);
    // m_subida is a QPointer, so it turns null if the upload is destroyed before the row; the
    // clicks and refrescar test for that.
    connect(m_cancelar, &QPushButton::clicked, this, [this] {
        if (m_subida)
            m_subida->cancelar();
    });
    h->addWidget(m_barra, 1);
    h->addWidget(m_rotulo);
    h->addStretch(0);
    h->addWidget(m_cancelar);
    v->addWidget(m_progreso);

    const TaColor tinta = TaColor::textoBadge(TaColor::rojo());
    m_error = new QWidget(this);
    m_error->setObjectName(QStringLiteral("empErrorSubida"));
    m_error->installEventFilter(this);
    auto *e = new QHBoxLayout(m_error);
    e->setContentsMargins(6, 3, 6, 3);
    e->setSpacing(6);
    auto *simbolo = new QLabel(TaIconos::glifo(QStringLiteral("exclamationmark.triangle.fill")), m_error);
    simbolo->setFont(TaIconos::fuente(12, true));
    m_mensaje = new TextoLineasEmp(QString(), 3, TaEstilo::nota, tinta, m_error);
    m_reintentar = botonPequeno(QStringLiteral("Reintentar"), QStringLiteral("reintentar"), m_error);
    m_ocultar = botonPequeno(QStringLiteral("Ocultar"), QStringLiteral("ocultar"), m_error);
    for (QPushButton *b : {m_reintentar, m_ocultar})
        b->setFont(taFuente(TaEstilo::nota));
    connect(m_reintentar, &QPushButton::clicked, this, [this] {
        if (m_onReintentar) {
            // Runs a copy, because the callback may destroy this row and with it m_onReintentar
            // while that function is still executing.
            const auto r = m_onReintentar;
            r();
        }
    });
    connect(m_ocultar, &QPushButton::clicked, this, [this] {
        if (m_subida)
            m_subida->ponerInactiva();
    });
    e->addWidget(simbolo, 0, Qt::AlignVCenter);
    e->addWidget(m_mensaje, 1);
    e->addWidget(m_reintentar);
    e->addWidget(m_ocultar);
    v->addWidget(m_error);

    tintarEmp(this, {simbolo, m_reintentar, m_ocultar}, tinta, [this] { m_error->update(); });
    if (m_subida)
        connect(m_subida, &TaSubidaMedios::cambio, this, &ProgresoSubidaEmp::refrescar);
    // Sets the starting look, since the progress line and the error box would otherwise both show
    // until the upload's first change.
    refrescar();
}

void ProgresoSubidaEmp::refrescar()
{
    using E = TaSubidaMedios::Estado;
    const E estado = m_subida ? m_subida->estado() : E::inactiva;
    m_progreso->setVisible(estado == E::subiendo);
    m_error->setVisible(estado == E::fallo);
    if (estado == E::subiendo) {
        const double f = m_subida->fraccion();
        // A non-finite share is replaced before the clamp, which would let NaN through to lround.
        // For example 0.5 becomes 500, and 1.2 is held at 1.0 and becomes 1000.
        m_barra->setValue(int(std::lround(std::clamp(std::isfinite(f) ? f : 0.0, 0.0, 1.0) * 1000)));
        m_rotulo->setText(rotuloProgreso(f, m_subida->nombreEnCurso()));
    } else if (estado == E::fallo) {
        m_mensaje->setTexto(m_subida->textoFallo());
        m_reintentar->setVisible(m_subida->puedeReintentar() && bool(m_onReintentar));
    }
    if (!isWindow())   // inside its editor: no room at all while there is nothing to show
        setVisible(estado == E::subiendo || estado == E::fallo);
}

QString ProgresoSubidaEmp::rotulo() const
{
    // isVisibleTo asks whether the part would show if this row did, so the text can be read even
    // while the editor around it is hidden.
    return m_progreso->isVisibleTo(this) ? m_rotulo->text() : QString();
}

QString ProgresoSubidaEmp::textoError() const
{
    return m_error->isVisibleTo(this) ? m_mensaje->texto() : QString();
}

bool ProgresoSubidaEmp::eventFilter(QObject *objeto, QEvent *evento)
{
    // Paints before the box handles its own paint event; the base call then returns false, so the
    // event goes on and the children are drawn over the tint.
    if (objeto == m_error && evento->type() == QEvent::Paint) {
        QPainter p(m_error);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma = TaPintura::redondeado(QRectF(m_error->rect()), 10);
        p.fillPath(forma, TaColor::tinte(TaColor::rojo()).actual());
    }
    return QWidget::eventFilter(objeto, evento);
}
