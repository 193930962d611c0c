#include "app/areas/TaAreaAjustes.h"
#include "app/arranque/ConexionServicio.h"
#include "app/acceso/TaCuentasAjustes.h"

#include "settings/AjustesContenido.h"
#include "settings/AjustesDetalle.h"
#include "settings/AjustesModelo.h"
#include "settings/privacidad/AjustesNotifPane.h"
#include "media/subidas/TaSubidaMedios.h"
#include "model/sesion/EstadoConexion.h"
#include "platform/storage/Storage.h"
#include "theme/cuadros/TaTamanosPendientes.h"

#include <QSettings>
#include <QTimer>

TaAreaAjustes::TaAreaAjustes(db::Database &db, TaCanal canal, std::function<void()> salir, QWidget *ventana,
                             AuthModel *sesion, bool conColumnas)
    : TaArea(ventana), m_modelo(std::make_unique<AjustesModelo>(db, canal)), m_conexion(std::make_unique<EstadoConexion>(db))
{
    m_modelo->sesion = sesion;
    const QString direccion = QSettings().value(QLatin1String(ConexionServicio::kClaveDireccion)).toString();
    m_modelo->proyecto = ConexionServicio::descripcionServicio(direccion);
    m_modelo->datosEn = ConexionServicio::dondeSeConservanDatos(direccion);
    m_modelo->cuentas = new TaCuentasAjustes(canal, nullptr, this);
    setObjectName(QStringLiteral("areaAjustes"));
    connect(m_modelo.get(), &AjustesModelo::cambio, this, [this] {
        if (onALaVista)
            onALaVista();
        emit respuestasCambio();
        asentarOcultasLuego();
    });
    m_modelo->store().salirDeLaCuenta = std::move(salir);
    m_modelo->onCambiarEspacio = [this](const QString &empresaId) {
        if (onCambiarEspacio)
            onCambiarEspacio(empresaId);
    };
    m_modelo->abrirEmpresa = [this](const QString &seccion) {
        if (onAbrirEmpresa)
            onAbrirEmpresa(seccion);
    };
    if (conColumnas)
        pantalla();
    // The desktop's notification service asked once now, so that "Notificaciones" opens with
    // its answer in the first frame.
    ajustesLeerPermisoAvisos(this, [](AjustesPermisoAvisos) {});
}

bool TaAreaAjustes::conRespuestas() const
{
    return m_modelo->respondido();
}

void TaAreaAjustes::asentarOcultasLuego()
{
    if (m_asentarOcultas || !conPantallas() || contenido()->isVisible() || !conRespuestas())
        return;
    // A turn later: the pane takes the answers (its form in place of the skeleton) in the
    // handlers of the same change.
    m_asentarOcultas = true;
    QTimer::singleShot(0, this, [this] {
        m_asentarOcultas = false;
        if (!conPantallas() || contenido()->isVisible() || detalle()->isVisible())
            return;
        // Hidden, the columns' layouts ignore what the answers posted; laid out now at the sizes
        // they were made at, their first show finds its labels measured and its widgets placed.
        // Twice: a pass goes from the top down, so a row whose children's hints changed in it
        // (the profile's header with its role's chip and the name read) is placed again only by
        // the next; the second finds the rest settled.
        for (int pasada = 0; pasada < 2; ++pasada) {
            taEnviarTamanos(detalle());
            taEnviarTamanos(contenido());
        }
    });
}

TaArea::Columnas TaAreaAjustes::hacerColumnas(QWidget *ventana)
{
    auto *detalle = new AjustesDetalle(*m_modelo, ventana);
    detalle->fijarConexion(m_conexion.get());
    return {new AjustesContenido(*m_modelo, ventana), detalle};
}

TaAreaAjustes::~TaAreaAjustes()
{
    borrarColumnas();
    m_modelo->detener();   // the stores' listeners go only with stop()
}

void TaAreaAjustes::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    cancelarPreparacion();
    m_modelo->iniciar(empresaId, miUid, miNombre);
    m_modelo->aplicarPendientes();   // shown already: the next frame shows what the client holds
    // The columns (made again when the window let them go, or first made by this show) after
    // the answers: made before, they took them a turn later, after the show's frame.
    pantalla();
}

void TaAreaAjustes::preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    prepararLuego([this, empresaId, miUid, miNombre] { m_modelo->iniciar(empresaId, miUid, miNombre); });
}

void TaAreaAjustes::olvidar()
{
    cancelarPreparacion();
    m_modelo->detener();
}

void TaAreaAjustes::detener()
{
    m_modelo->detener();
}

QList<AjustesDestinoAviso> TaAreaAjustes::aLaVista() const
{
    if (m_modelo->panel() == PanelAjustes::espacios)
        return {AjustesDestinoAviso{QStringLiteral("ajustes"), {}, QStringLiteral("espacios"), {}}};
    return {};
}

void TaAreaAjustes::abrirSeccion(const QString &seccionId)
{
    if (seccionId == u"espacios")
        m_modelo->setPanel(PanelAjustes::espacios);
}

void TaAreaAjustes::abrirElemento(const QString &clase, const QString &id)
{
    if (clase == u"restablecer")
        m_modelo->pedirRestablecimiento(id);
}

TaAreaAjustes *TaAreaAjustes::hacer(QWidget *ventana, db::Database &db, TaCanal canal, std::function<void()> salir,
                                    AuthModel *sesion, storage::Storage *almacen, auth::Auth *auth, bool conColumnas)
{
    auto *area = new TaAreaAjustes(db, std::move(canal), std::move(salir), ventana, sesion, conColumnas);
    if (almacen) {
        QPointer<storage::Storage> guardado(almacen);
        area->modelo().subidas = [guardado, auth]() -> std::shared_ptr<TaSubidaMedios> {
            return guardado ? std::make_shared<TaSubidaMedios>(*guardado, auth) : nullptr;
        };
    }
    return area;
}

MainSplit::PantallaArea TaAreaAjustes::fabricar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                                std::function<void()> salir, AuthModel *sesion, storage::Storage *almacen,
                                                auth::Auth *auth)
{
    if (s != Seccion::ajustes)
        return {};
    return hacer(ventana, db, std::move(canal), std::move(salir), sesion, almacen, auth, true)->pantalla();
}

MainSplit::PantallaArea TaAreaAjustes::adelantar(Seccion s, QWidget *ventana, db::Database &db, TaCanal canal,
                                                 std::function<void()> salir, AuthModel *sesion,
                                                 storage::Storage *almacen, auth::Auth *auth)
{
    if (s != Seccion::ajustes)
        return {};
    TaAreaAjustes *area = hacer(ventana, db, std::move(canal), std::move(salir), sesion, almacen, auth, false);
    MainSplit::PantallaArea p;
    p.modelo = area;
    p.area = area;
    return p;
}
