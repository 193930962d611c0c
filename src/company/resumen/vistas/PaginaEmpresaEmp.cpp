/*
 * Gives a company page its bar, its scrolling area, its logo with the upload row, and the
 * connections that refresh it. A subclass calls colocarBarra first, since that creates the column
 * and the title which colocarDesplazable, mostrarNombre and titulo use. Store changes lead to
 * refrescar, which calls the subclass's aplicar on a later turn of the event loop.
 */
#include "company/resumen/vistas/PaginaEmpresaEmp.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "theme/controles/TaBarraDetalle.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

PaginaEmpresaEmp::PaginaEmpresaEmp(const QString &id, ModeloMiEmpresa &modelo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_id(id), m_logoSubida(modelo)
{
    setObjectName(QStringLiteral("emp.modulo.") + id);
    // Connecting in the base constructor works because refrescar only queues the call: aplicar is
    // pure virtual here and must not run until the subclass is built. The subclass fills its first
    // content itself.
    connect(&m_modelo, &ModeloMiEmpresa::cambio, this, &PaginaEmpresaEmp::refrescar);
    connect(&m_modelo.empresa(), &InfoEmpresaStore::cambio, this, &PaginaEmpresaEmp::refrescar);
    connect(&m_modelo.directorio(), &DirectorioEmpresaStore::cambio, this, &PaginaEmpresaEmp::refrescar);
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, &PaginaEmpresaEmp::refrescar);
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, &PaginaEmpresaEmp::refrescar);
    if (subida())
        connect(subida(), &TaSubidaMedios::cambio, this, &PaginaEmpresaEmp::refrescar);
}

bool PaginaEmpresaEmp::puedeEditar() const
{
    // Without a signed-in uid nobody may edit, not even when the model says administrator.
    if (m_modelo.miUid().isEmpty())
        return false;
    return m_modelo.soyAdmin() || !TaAutorizacion::compartida().bloqueo(TaPermiso::editarInfoEmpresa);
}

QString PaginaEmpresaEmp::titulo() const
{
    return m_titulo->text();
}

TaBarraDetalle PaginaEmpresaEmp::colocarBarra(const QString &subtitulo)
{
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(0);
    const TaBarraDetalle barra = taBarraDetalle(QStringLiteral("emp.%1.barra").arg(m_id), this);
    m_titulo = barra.titulo;
    barra.subtitulo->setText(subtitulo);
    m_columna->addWidget(barra.barra);
    return barra;
}

QScrollArea *PaginaEmpresaEmp::colocarDesplazable()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("emp.%1.scroll").arg(m_id));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The stretch of 1 gives the area all the height the bar leaves.
    m_columna->addWidget(m_scroll, 1);
    return m_scroll;
}

void PaginaEmpresaEmp::mostrarNombre()
{
    const QString &nombre = m_modelo.empresa().info().nombre;
    m_titulo->setText(nombre.isEmpty() ? QStringLiteral("Mi Empresa") : nombre);
}

LogoEditableEmp *PaginaEmpresaEmp::crearLogo(const LogoEditableEmp::Opciones &o, QWidget *padre)
{
    // The callbacks hold this page, so the logo must not outlive it. With a null padre the caller
    // has to place the logo under a widget of the page.
    m_logo = new LogoEditableEmp(m_modelo.empresa(), subida(), [this] { return puedeEditar(); },
                                 [this](const QString &archivo) { subirLogo(archivo); }, o, padre);
    return m_logo;
}

ProgresoSubidaEmp *PaginaEmpresaEmp::crearProgreso(QWidget *padre)
{
    m_progreso = new ProgresoSubidaEmp(subida(), [this] { reintentarLogo(); }, padre);
    return m_progreso;
}
