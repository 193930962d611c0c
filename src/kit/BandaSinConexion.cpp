/*
 * Builds a band with a symbol and one sentence, and shows it only while the followed state reports
 * no connection. seguir swaps the state and its signal connection, then refrescar reads the new
 * state at once; estilar recolours symbol, text and tint together and runs again on each
 * appearance change. The band keeps a bare pointer, so the state has to live as long as it is
 * followed.
 */
#include "kit/BandaSinConexion.h"

#include "model/sesion/EstadoConexion.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QLabel>

BandaSinConexion::BandaSinConexion(const QString &texto, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bandaSinConexion"));
    setAttribute(Qt::WA_StyledBackground);
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(10, 5, 10, 5);
    fila->setSpacing(6);
    m_simbolo = new QLabel(this);
    m_simbolo->setFixedSize(16, 16);
    fila->addWidget(m_simbolo, 0, Qt::AlignTop);
    m_texto = new QLabel(texto, this);
    m_texto->setObjectName(QStringLiteral("textoSinConexion"));
    m_texto->setWordWrap(true);
    taEstilo(m_texto, TaEstilo::nota);
    fila->addWidget(m_texto, 1);
    setAccessibleName(texto);
    estilar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &BandaSinConexion::estilar);
    // Hidden explicitly, so that showing the parent does not bring the band up before seguir has
    // given it a state.
    hide();
}

void BandaSinConexion::seguir(const EstadoConexion *estado)
{
    // Otherwise a state followed earlier would keep calling refrescar.
    if (m_estado)
        disconnect(m_estado, nullptr, this, nullptr);
    m_estado = estado;
    if (m_estado)
        connect(m_estado, &EstadoConexion::cambio, this, &BandaSinConexion::refrescar);
    refrescar();
}

QString BandaSinConexion::texto() const { return m_texto->text(); }

void BandaSinConexion::refrescar() { setVisible(m_estado && m_estado->sinConexion()); }

void BandaSinConexion::estilar()
{
    const TaColor naranja = TaColor::naranja();
    const QColor tinta = TaColor::textoBadge(naranja).actual();
    m_simbolo->setPixmap(TaIconos::icono(QStringLiteral("wifi.exclamationmark"), tinta, 16).pixmap(16, 16));
    setStyleSheet(QStringLiteral("#bandaSinConexion { background: %1; } #textoSinConexion { color: %2; }")
                      .arg(TaColor::tinte(naranja).actual().name(QColor::HexArgb), tinta.name(QColor::HexArgb)));
}
