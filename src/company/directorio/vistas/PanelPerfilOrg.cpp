/*
 * Builds the fixed-width side panel: a header row with its title and close button, a line, and the
 * detail area that takes the remaining height. Clicking the button only emits cerrado; hiding the
 * panel and filling the detail are left to whoever holds it.
 */
#include "company/directorio/vistas/PanelPerfilOrg.h"

#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/directorio/vistas/SuperposicionesOrg.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

PanelPerfilOrg::PanelPerfilOrg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emp.org.panel"));
    setFixedWidth(380);
    auto *pv = new QVBoxLayout(this);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(0);
    auto *cabeza = new QHBoxLayout;
    cabeza->setContentsMargins(12, 6, 12, 6);
    cabeza->addWidget(seccionEmp(QStringLiteral("Perfil"), QString(), this), 1);
    m_cerrar = botonCerrarOrg(QStringLiteral("emp.org.cerrarPerfil"), QStringLiteral("Cerrar el perfil"), QStringLiteral("Cerrar el perfil"),
                              this);
    m_cerrar->setIconSize(QSize(20, 20));
    // vestirOrg runs this at once, which gives the button its first icon, and again on each
    // appearance or brand colour change, because tinta.actual() is fixed into the icon when drawn.
    // Capturing the pointer is enough: the button is also the owner of those connections.
    vestirOrg(m_cerrar, [b = m_cerrar] {
        const TaColor tinta(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70));
        b->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), tinta.actual(), 20));
    });
    connect(m_cerrar, &QToolButton::clicked, this, &PanelPerfilOrg::cerrado);
    cabeza->addWidget(m_cerrar, 0, Qt::AlignVCenter);
    pv->addLayout(cabeza);
    auto *raya = new QFrame(this);
    raya->setFrameShape(QFrame::HLine);
    raya->setFrameShadow(QFrame::Plain);
    pv->addWidget(raya);
    m_detalle = new DetalleModuloEmp(QStringLiteral("Selecciona a alguien del organigrama"), QStringLiteral("person.crop.circle"), QString(),
                                     this);
    pv->addWidget(m_detalle, 1);
}
