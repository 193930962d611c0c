/*
 * Puts together the frame of a module's screen and keeps its shared parts in step with the module.
 * A screen adds its buttons, then calls colocarBarra and colocarMaestroDetalle, which stack
 * downwards in call order, and seguir last, since that starts the first drawing. From then on
 * changes reach the virtual hooks, from which a screen can call helpers such as permitir and
 * confirmarBorrado; these work from the state passed in, so they can run again at each change.
 */
#include "company/comun/vistas/PantallaModuloEmp.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaComandosArea.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

// The bar is made here as a child of the screen, so buttons can be added at once, but it enters
// the layout in colocarBarra.
PantallaModuloEmp::PantallaModuloEmp(const QString &nombre, const QString &titulo, const QString &prefijo, QWidget *parent,
                                     bool conComandos)
    : QWidget(parent), m_prefijo(prefijo)
{
    setObjectName(nombre);
    if (conComandos)
        m_comandos = new TaComandosArea(this);
    m_v = new QVBoxLayout(this);
    m_v->setContentsMargins(0, 0, 0, 0);
    m_v->setSpacing(0);
    m_barra = new TituloModuloEmp(titulo, prefijo, this);
    m_subtitulo = m_barra->subtitulo();
}

PantallaModuloEmp::~PantallaModuloEmp()
{
    // Before the module's state goes (a child, deleted after this): their answers point at it.
    delete m_confirmacion;
    delete m_aviso;
    delete m_hojaActividad;
}

QToolButton *PantallaModuloEmp::boton(const QString &id) const { return m_barra->boton(id); }

TaNoDisponible *PantallaModuloEmp::marcador() const { return m_detalle ? m_detalle->marcador() : nullptr; }

QLineEdit *PantallaModuloEmp::agregarBusqueda(const QString &texto, int ancho, std::function<void(const QString &)> alCambiar)
{
    m_busqueda = m_barra->agregarBusqueda(m_prefijo + QStringLiteral(".buscar"), texto, ancho);
    connect(m_busqueda, &QLineEdit::textChanged, this, std::move(alCambiar));
    return m_busqueda;
}

QToolButton *PantallaModuloEmp::agregarActividad(const QString &ayuda, bool disponible)
{
    QToolButton *actividad = m_barra->agregarBoton(m_prefijo + QStringLiteral(".actividad"), QStringLiteral("Actividad"),
                                                   QStringLiteral("clock.arrow.circlepath"), ayuda);
    if (!disponible) {
        actividad->setEnabled(false);
        actividad->setToolTip(QStringLiteral("La actividad no está disponible en esta ventana"));
    }
    return actividad;
}

void PantallaModuloEmp::colocarBarra()
{
    m_v->addWidget(m_barra);
    m_v->addWidget(lineaTituloEmp(this));
}

void PantallaModuloEmp::colocarMaestroDetalle(QWidget *maestro, const QString &titulo, const QString &simbolo,
                                              const QString &descripcion)
{
    m_detalle = new DetalleModuloEmp(titulo, simbolo, descripcion, this);
    m_maestroDetalle = new MaestroDetalleEmp(maestro, m_detalle, this);
    m_v->addWidget(m_maestroDetalle, 1);
}

// Without a list and detail the callback is dropped, so colocarMaestroDetalle has to run before
// seguir, which calls this.
void PantallaModuloEmp::alVolverALista(std::function<void()> soltar)
{
    if (m_maestroDetalle)
        m_maestroDetalle->fijarVolver(std::move(soltar));
}

// Each call connects anew, so a second seguir on the same screen would redraw twice per change.
// The screen is the context of both connections, which ends them with it.
void PantallaModuloEmp::seguirEntorno()
{
    const auto deNuevo = [this] {
        cablearComandos();
        refrescarBarra();
    };
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, deNuevo);
    connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, this, deNuevo);
}

void PantallaModuloEmp::publicarComandos(const QString &tituloNuevo, std::function<void()> nuevo, const QString &tituloEliminar,
                                         std::function<void()> eliminar, bool seleccionar)
{
    m_comandos->tituloNuevo = tituloNuevo;
    m_comandos->nuevo = std::move(nuevo);
    m_comandos->tituloNuevoAlterno.reset();
    m_comandos->buscar = buscarEmp(m_busqueda, seleccionar);
    // Null and empty differ here: QString() leaves the title the commands already have, while an
    // empty literal would replace it with a blank one.
    if (!tituloEliminar.isNull())
        m_comandos->tituloEliminar = tituloEliminar;
    m_comandos->eliminar = std::move(eliminar);
}

void PantallaModuloEmp::marcarFiltro(bool activo)
{
    QToolButton *filtro = boton(m_prefijo + QStringLiteral(".filtro"));
    TituloModuloEmp::marcarFiltro(filtro, activo);
    m_barra->pintarBotones(activo ? filtro : nullptr);
}

// A reason that is present but empty still switches the button off, as the test is on the optional
// and not on its text. The id has to belong to a button the bar already has.
void PantallaModuloEmp::permitir(const QString &id, const std::optional<QString> &bloqueo, const QString &ayuda)
{
    QToolButton *b = boton(m_prefijo + QLatin1Char('.') + id);
    b->setEnabled(!bloqueo);
    b->setToolTip(bloqueo.value_or(ayuda));
}

void PantallaModuloEmp::presentarActividad(QDialog *hoja, std::function<void()> alCerrar)
{
    if (!hoja)
        return;
    m_hojaActividad = hoja;
    connect(hoja, &QDialog::finished, this, [this, hoja, alCerrar = std::move(alCerrar)] {
        // cerrarActividad clears the pointer before it closes the sheet, so a finished signal
        // arriving then stops here and alCerrar does not run. The same test ignores a sheet that
        // another has replaced.
        if (m_hojaActividad != hoja)
            return;
        // Cleared before alCerrar so that the callback can present another sheet; deleteLater
        // because the dialog is still emitting its signal.
        m_hojaActividad = nullptr;
        hoja->deleteLater();
        if (alCerrar)
            alCerrar();
    });
    hoja->setWindowModality(Qt::WindowModal);
    hoja->open();
}

void PantallaModuloEmp::cerrarActividad()
{
    QDialog *h = m_hojaActividad;
    m_hojaActividad = nullptr;
    cerrarHojaEmp(h);
}

void PantallaModuloEmp::confirmarBorrado(bool pedida, const QString &titulo, const QString &informativo, const QString &id,
                                         std::function<void()> eliminar, std::function<void()> cancelar)
{
    if (!pedida)
        cerrarHojaEmp(m_confirmacion);
    // A question already open is left as it is: the texts and callbacks of this call are dropped,
    // so repeated refreshes do not stack dialogs.
    if (!pedida || m_confirmacion)
        return;
    confirmarEmp(this, m_confirmacion,
                 {.titulo = titulo,
                  .informativo = informativo,
                  .id = id,
                  .si = QStringLiteral("Eliminar"),
                  .idSi = QStringLiteral("eliminar"),
                  .idNo = QStringLiteral("cancelar")},
                 [eliminar = std::move(eliminar), cancelar = std::move(cancelar)](bool si) {
                     if (si)
                         eliminar();
                     else
                         cancelar();
                 });
}
