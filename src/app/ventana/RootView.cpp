#include "app/ventana/RootView.h"

#include "app/acceso/CompletarCuenta.h"
#include "app/ventana/MainSplit.h"
#include "app/avisos/TaAvisosVentana.h"
#include "chat/hojas/TaTranscripciones.h"
#include "chat/TaNumerosVentana.h"
#include "app/acceso/HojaNuevaContrasena.h"
#include "gate/HojaAlta.h"
#include "gate/PuertaPreparando.h"
#include "gate/PuertaProveedores.h"
#include "gate/PantallaSinEspacio.h"
#include "gate/TaHandle.h"
#include "app/avisos/TaInsignia.h"
#include "permissions/TaAutorizacion.h"
#include "app/areas/TaAreas.h"
#include "app/areas/TaEntregaDesdeChat.h"
#include "permissions/TaNumeroRojo.h"
#include "app/arranque/TaArranqueSesion.h"
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCortinaCambioCuenta.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "gate/TaNube.h"
#include "gate/PuertaModel.h"
#include "gate/TaInvitacionPorEnlace.h"
#include "gate/TaCompletarCuentaModelo.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/TaCuentasLocales.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/storage/Storage.h"
#include "media/TaConfigMedios.h"
#include "media/subidas/TaDiarioCola.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLogo.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kPreparando = QStringLiteral("Preparando tu espacio…");
constexpr double kLadoMarca = 72;

} // namespace

QStringList taPendientesVisibles(const QStringList &falta)
{
    QStringList r;
    for (const char *k : {"nombre", "handle", "correo"}) {
        if (falta.contains(QLatin1String(k)))
            r << QLatin1String(k);
    }
    return r;
}

RutaRaiz taRutaRaiz(const EstadoRaiz &e)
{
    using Estado = ConexionServicio::Estado;
    if (e.conexion == Estado::fallo)
        return RutaRaiz::falloConexion;
    if (e.conexion == Estado::conectando)
        return RutaRaiz::conectando;
    if (e.altaEnCurso && e.conUsuario)
        return RutaRaiz::preparando;
    if (!e.conUsuario)
        return RutaRaiz::login;
    if (e.contrasenaPendiente)
        return RutaRaiz::nuevaContrasena;
    if (!taPendientesVisibles(e.pendientes).isEmpty())
        return RutaRaiz::completarCuenta;
    if (e.identidadEnCamino)
        return RutaRaiz::preparando;
    if (e.sinEspacio)
        return RutaRaiz::sinEspacio;
    return RutaRaiz::principal;
}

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
    m_listo->setTextFormat(Qt::PlainText);
    taEstilo(m_listo, TaEstilo::llamada, TaColor::etiqueta2());
    // As tall as the loading row, so that nothing moves when one replaces the other.
    m_listo->setFixedHeight(m_cargando->sizeHint().height());
    m_listo->hide();
    columna->addWidget(m_listo);

    columna->addStretch(1);
    m_paginas->addWidget(m_inicio);

    m_cortina = new TaCortinaCambioCuenta(this);
    // An account switch in progress shows the curtain over whatever page is up.
    TaCuentasGuardadas &cuentas = TaCuentasGuardadas::compartida();
    connect(&cuentas, &TaCuentasGuardadas::cambio, this,
            [this, &cuentas] { m_cortina->seguir(cuentas.cambioEnCurso()); });

    // The gate's screens and the main window.
    fabricas.preparando = [](QWidget *padre) { return new PuertaPreparando(padre); };
    fabricas.sinEspacio = [](QWidget *padre, RootView &raiz) -> QWidget * {
        const Sesion &s = raiz.sesion();
        db::Database *base = raiz.conexion() ? raiz.conexion()->database() : nullptr;
        if (!s.espacios || !s.authModel || !base)
            return nullptr;
        auto *pantalla = new PantallaSinEspacio(*s.espacios, *s.authModel, *base, TaCanal{s.auth, s.callable}, padre);
        QPointer<RootView> r(&raiz);
        // The app's sign-out forgets the account on this device too.
        pantalla->cerrarSesion = [r] {
            if (r)
                r->cerrarSesion();
        };
        return pantalla;
    };
    fabricas.proveedores = [](QWidget *padre) -> QWidget * {
        auto *p = new PuertaProveedores(PuertaModel::compartida(), PuertaProveedores::Oferta::medida(), padre);
        QObject::connect(p, &PuertaProveedores::proveedorPedido, p, [](const QString &proveedor) {
            PuertaModel::compartida().entrarConProveedor(proveedor == QLatin1String("google")
                                                                ? PuertaProveedor::google
                                                                : PuertaProveedor::microsoft);
        });
        return p;
    };
    fabricas.hojaAlta = [this](QWidget *padre, const QString &correo, const QString &contrasena) -> QDialog * {
        const TaCanal canal{m_sesion.auth, m_sesion.callable};
        return new HojaAlta(
            correo, contrasena, PuertaModel::compartida(),
            [canal](QString handle, QString nombre) { return TaHandleAPI::disponible(canal, handle, nombre); },
            Reloj::sistema(), padre);
    };
    fabricas.principal = [](QWidget *padre, RootView &raiz) -> QWidget * {
        const Sesion &s = raiz.sesion();
        db::Database *base = raiz.conexion() ? raiz.conexion()->database() : nullptr;
        if (!s.authModel || !s.authModel->user() || !s.espacios || !base)
            return nullptr;
        QPointer<RootView> r(&raiz);
        MainSplit::Fabricas paginas;
        paginas.preparando = [](QWidget *p) { return new PuertaPreparando(p); };
        storage::Storage *almacen = raiz.conexion()->storage();
        const auto salir = [r] {
            if (r)
                r->cerrarSesion();
        };
        paginas.area = taFabricaAreas(*base, almacen, s.auth, TaCanal{s.auth, s.callable}, s.authModel, salir);
        paginas.adelantada =
            taFabricaAreasAdelantadas(*base, almacen, s.auth, TaCanal{s.auth, s.callable}, s.authModel, salir);
        paginas.adelantarAlAsomar = true;
        // Or once the start has settled and its freed pages went back, one area at a time.
        paginas.adelantarEnReposoTrasMs = MainSplit::kDevolverTrasEntrarMs + 200;
        auto *numeros = new TaNumerosRojo;
        // One upload journal per process; each window reads its records' messages on its own connection.
        static TaDiarioDisco discoSubidas(TaDiarioDisco::carpetaPorOmision());
        static TaDiarioCola diarioSubidas(discoSubidas, nullptr);
        diarioSubidas.fijarBase(base);
        TaConfigMedios::compartida().olvidar();   // read again on this connection
        TaConfigMedios::compartida().fijarBase(base);
        auto *ventana = new MainSplit(*base, *s.authModel, *s.espacios, numeros, std::move(paginas),
                                      [r] {
                                          if (r)
                                              r->cerrarSesion();
                                      },
                                      padre, &diarioSubidas);
        numeros->setParent(ventana);   // the window's counters live with it
        ventana->fijarNube(ajustesLlamadaNube(TaCanal{s.auth, s.callable}));
        if (storage::Storage *almacen = raiz.conexion()->storage())
            ventana->fijarAlmacen(*almacen, s.auth);
        // A task closed from a chat card is delivered in the work area's sheet, evidence included.
        taEntregaDesdeChat(almacen ? fabricaSubidaAdjuntos(almacen, s.auth) : FabricaSubidaAdjuntos{});
        // The account switch waits for the window of the new account to have its companies.
        ventana->modelo().alVentanaLista = [](const QString &uid) {
            TaCuentasGuardadas::compartida().fijarUidVentanaLista(uid);
        };
        // A join link kept by the gate (given at start or forwarded by another copy) is asked
        // about and redeemed over this window.
        // The account's desktop notices, on the desktop's session bus; they end with this window.
        new TaAvisosVentana(*base, ventana->modelo(), *s.espacios, QDBusConnection::sessionBus(), ventana);
        new TaInvitacionPorEnlace(*ventana, *s.espacios, PuertaModel::compartida(), TaIdentidadModelo::compartido(),
                                     *base, TaCanal{s.auth, s.callable});
        QPointer<db::Database> bd(base);
        ventana->modelo().alCambiarEmpresa = [bd](const QString &uid, const QString &empresaId) {
            if (bd)
                TaAutorizacion::compartida().iniciar(*bd, empresaId, uid);
        };
        return ventana;
    };

    connect(&PuertaModel::compartida(), &PuertaModel::cambio, this, &RootView::mostrar);
    connect(&TaContrasenaPendiente::compartida(), &TaContrasenaPendiente::cambio, this, &RootView::mostrar);
    connect(&TaIdentidadModelo::compartido(), &TaIdentidadModelo::cambio, this, [this] {
        // The identity may say that the account owes a password (recorded on the saved list).
        if (m_uidRevisado && !m_uidRevisado->isEmpty())
            TaContrasenaPendiente::compartida().revisar(m_uidRevisado);
        mostrar();
    });
}

void RootView::cerrarHojas(QWidget *pagina)
{
    for (QDialog *d : pagina->findChildren<QDialog *>())
        d->hide();
}

void RootView::quitarPagina()
{
    if (!m_actual)
        return;
    cerrarHojas(m_actual);
    delete m_actual.data();
}

RootView::~RootView()
{
    // The pages go first: they hold the session's models.
    quitarPagina();
    soltarContadores();
    if (m_arranque)
        PuertaModel::compartida().fijarServicios({});
}

void RootView::soltarSesionPropia()
{
    soltarContadores();
    if (!m_arranque)
        return;
    quitarPagina();
    m_sesion = {};
    m_espaciosPropio.reset();
    m_authPropio.reset();
    m_arranque.reset();
    PuertaModel::compartida().fijarServicios({});
}

void RootView::seguir(ConexionServicio *conexion)
{
    if (m_conexion)
        disconnect(m_conexion, nullptr, this, nullptr);
    if (m_conexion != conexion)
        soltarSesionPropia();
    m_conexion = conexion;
    if (conexion) {
        connect(conexion, &ConexionServicio::estadoCambiado, this, &RootView::mostrar);
        // Its clients go with it: a session made on them goes first.
        connect(conexion, &QObject::destroyed, this, [this] {
            soltarSesionPropia();
            m_conexion = nullptr;
            mostrar();
        });
    }
    mostrar();
}

void RootView::fijarSesion(Sesion sesion)
{
    if (m_sesion.authModel)
        disconnect(m_sesion.authModel, nullptr, this, nullptr);
    if (m_sesion.espacios)
        disconnect(m_sesion.espacios, nullptr, this, nullptr);
    m_sesion = sesion;
    if (m_sesion.authModel) {
        connect(m_sesion.authModel, &AuthModel::userCambio, this, &RootView::mostrar);
        // Signing out or switching accounts ends the voice-note transcriptions of the one before.
        const AuthModel *modelo = m_sesion.authModel;
        connect(m_sesion.authModel, &AuthModel::userCambio, this,
                [modelo, antes = modelo->user() ? modelo->user()->uid : std::string()]() mutable {
                    const std::string ahora = modelo->user() ? modelo->user()->uid : std::string();
                    if (std::exchange(antes, ahora) != ahora)
                        TaTranscripciones::compartida().cancelarTodas();
                });
    }
    if (m_sesion.espacios)
        connect(m_sesion.espacios, &WorkspaceModel::cambio, this, &RootView::mostrar);
    mostrar();
}

void RootView::prepararSesionPropia()
{
    auth::Auth *auth = m_conexion->auth();
    functions::Callable *callable = m_conexion->callable();
    db::Database *db = m_conexion->database();
    if (!auth || !callable || !db)
        return;
    // The connection's session when it made one (the app's, with the session kept between
    // launches); else one of this view's own, on the same clients.
    TaArranqueSesion *arranque = m_conexion->sesion();
    AuthModel *authModel = m_conexion->authModel();
    if (!arranque) {
        m_arranque = std::make_unique<TaArranqueSesion>(*auth, *callable);
        arranque = m_arranque.get();
    }
    if (!authModel) {
        m_authPropio = std::make_unique<AuthModel>(*auth);
        authModel = m_authPropio.get();
    }
    m_espaciosPropio = std::make_unique<WorkspaceModel>(*db, arranque->llamadaNube());
    PuertaModel::compartida().fijarServicios(
        {auth, callable, db, [] { return QGuiApplication::clipboard()->text(); }});
    // A session the service ended (another device changed the password, the account was
    // disabled…): the sign-in screen that follows says why.
    disconnect(m_avisoFinSesion);
    m_avisoFinSesion = connect(auth, &auth::Auth::sesionCerradaPorServicio, this, [auth] {
        if (const std::optional<auth::AuthError> &e = auth->sesionTerminadaPorServicio())
            PuertaModel::compartida().alTerminarSesion(*e);
    });
    fijarSesion({auth, callable, authModel, m_espaciosPropio.get(), db});
    if (m_authPropio)
        m_authPropio->empezar();
}

CodigoCorreoServicios RootView::serviciosCorreo() const
{
    return {{m_sesion.auth, m_sesion.callable}, &TaContrasenaPendiente::compartida(), &PuertaModel::compartida()};
}

void RootView::cerrarSesion()
{
    // Through the saved accounts when they hold this session's clients: the account being left
    // is forgotten on this device and its pass withdrawn on the service (while its token still
    // works), then the session ends. Else straight through the session model.
    TaCuentasGuardadas &cuentas = TaCuentasGuardadas::compartida();
    if (m_sesion.auth && cuentas.clientes() == m_sesion.auth) {
        cuentas.cerrarSesion(true);
        return;
    }
    if (m_sesion.authModel)
        m_sesion.authModel->signOut();
}

QWidget *RootView::pagina() const { return m_actual; }

void RootView::alCambiarUsuario()
{
    const std::optional<QString> uid = m_sesion.authModel && m_sesion.authModel->user()
                                           ? std::optional<QString>(QString::fromStdString(m_sesion.authModel->user()->uid))
                                           : std::nullopt;
    if (uid == m_uidRevisado)
        return;
    m_uidRevisado = uid;
    TaContrasenaPendiente::compartida().revisar(uid);
}

void RootView::seguirContadores()
{
    const QString uid = m_sesion.database && m_sesion.authModel && m_sesion.authModel->user()
                            ? QString::fromStdString(m_sesion.authModel->user()->uid)
                            : QString();
    if (uid == m_contadoresDe)
        return;
    if (uid.isEmpty()) {
        soltarContadores();
        return;
    }
    TaNumeroRojo &rojo = TaNumeroRojo::compartida();
    // The badge takes the sidebar's count from the window (MainSplit), not the counters' own sum.
    rojo.alCambiarIcono = nullptr;
    rojo.fijarBase(m_sesion.database);
    rojo.start(uid);
    m_contadoresDe = uid;
}

void RootView::soltarContadores()
{
    if (m_contadoresDe.isEmpty())
        return;
    m_contadoresDe.clear();
    TaNumeroRojo &rojo = TaNumeroRojo::compartida();
    rojo.stop();
    rojo.fijarBase(nullptr);   // the client may go before the shared store
    TaInsignia::compartida().poner(std::nullopt);   // nobody signed in: no count anywhere
    // The permission gate follows the window's company; nobody signed in, nothing to follow.
    TaAutorizacion::compartida().detener();
}

void RootView::mostrar()
{
    using Estado = ConexionServicio::Estado;
    if (m_conexion && m_conexion->estado() == Estado::listo && !m_sesion.authModel && !m_arranque)
        prepararSesionPropia();   // calls back into mostrar()
    mostrarConexion();

    EstadoRaiz e;
    e.conexion = m_conexion ? m_conexion->estado() : (m_sesion.authModel ? Estado::listo : Estado::conectando);
    alCambiarUsuario();
    seguirContadores();
    const PuertaModel &puerta = PuertaModel::compartida();
    // A sign-up that just ended changed the identity (name, @handle, verified address) after it
    // was loaded at the sign-in: the preparing screen stays until it is loaded again.
    if (m_altaAntes && !puerta.altaEnCurso() && m_sesion.authModel && m_sesion.authModel->user())
        recargarIdentidad();
    m_altaAntes = puerta.altaEnCurso();
    e.conUsuario = m_sesion.authModel && m_sesion.authModel->user();
    // Signed in from the login screen: the account's identity is on its way (the session model
    // loads it at every change of user), and until it comes nobody knows whether the account has
    // something to complete. The preparing screen waits for it: a main window made meanwhile was
    // thrown away at once for the screen completing the account, its member written online and
    // offline to his colleagues on the way. A session found at start goes to its window at once.
    if (m_ruta == RutaRaiz::login && e.conUsuario && !m_esperandoIdentidad &&
        !TaIdentidadModelo::compartido().vigente())
        recargarIdentidad(&RootView::m_esperandoIdentidad);
    e.identidadEnCamino = m_esperandoIdentidad;
    e.altaEnCurso = puerta.altaEnCurso() || m_recargandoIdentidad;
    e.contrasenaPendiente = TaContrasenaPendiente::compartida().pendiente();
    e.pendientes = TaCompletarCuentaModelo::pendientes(TaIdentidadModelo::compartido(), m_correoLigadoEn);
    const QString uid = e.conUsuario ? QString::fromStdString(m_sesion.authModel->user()->uid) : QString();
    // Only a load for this very account says it has no company: a load of the previous account
    // (or one cut short by its sign-out) says nothing about this one.
    if (uid != m_espaciosDe)
        m_espaciosDe.clear();
    e.sinEspacio = m_sesion.espacios && !m_espaciosDe.isEmpty() && !m_sesion.espacios->cargando() &&
                   m_sesion.espacios->sinEspacioTrasIntentar();
    const RutaRaiz ruta = taRutaRaiz(e);
    if (ruta == RutaRaiz::principal && !uid.isEmpty())
        m_espaciosDe = uid;   // the main window loads the companies of `uid`

    if (ruta == RutaRaiz::conectando || ruta == RutaRaiz::falloConexion) {
        quitarPagina();
    } else if (ruta == RutaRaiz::completarCuenta && m_ruta == ruta && uid == m_uid && m_actual) {
        if (auto *c = qobject_cast<CompletarCuenta *>(m_actual.data()))
            c->setPendientes(taPendientesVisibles(e.pendientes));
    } else if (ruta != m_ruta || uid != m_uid || !m_actual) {
        m_uid = uid;
        poner(crear(ruta));
    }
    if (ruta != m_ruta) {
        m_ruta = ruta;
        emit rutaCambiada(ruta);
    }
}

void RootView::recargarIdentidad(bool RootView::*bandera)
{
    this->*bandera = true;
    [](QPointer<RootView> yo, bool RootView::*bandera) -> QCoro::Task<> {
        co_await TaIdentidadModelo::compartido().cargar();
        if (!yo)
            co_return;
        yo.data()->*bandera = false;
        yo->mostrar();
    }(this, bandera);
}

QWidget *RootView::crear(RutaRaiz ruta)
{
    QPointer<RootView> yo(this);
    switch (ruta) {
    case RutaRaiz::conectando:
    case RutaRaiz::falloConexion:
        return nullptr;
    case RutaRaiz::preparando:
        return fabricas.preparando ? fabricas.preparando(this) : nullptr;
    case RutaRaiz::login: {
        auto *login = new LoginView(PuertaModel::compartida(), serviciosCorreo(), fabricas.hojaAlta,
                                    fabricas.proveedores ? fabricas.proveedores(this) : nullptr, this);
        // The accounts "Agregar otra cuenta" kept are offered here.
        login->setCuentas(&TaCuentasGuardadas::compartida());
        return login;
    }
    case RutaRaiz::nuevaContrasena: {
        auto *hoja = new HojaNuevaContrasena(m_sesion.auth, TaContrasenaPendiente::compartida(), [yo] {
            // Signs out keeping the account saved (and on the password list).
            if (TaCuentasLocales *c = TaCuentasLocales::instalada())
                c->cerrarSesion(false);
            else if (yo && yo->m_sesion.auth)
                yo->m_sesion.auth->signOut();
        }, this);
        // This device's pass outlives the new password.
        hoja->fijarCuentas(&TaCuentasGuardadas::compartida());
        return hoja;
    }
    case RutaRaiz::completarCuenta: {
        const TaCanal canal{m_sesion.auth, m_sesion.callable};
        return new CompletarCuenta(
            taPendientesVisibles(TaCompletarCuentaModelo::pendientes(TaIdentidadModelo::compartido(), m_correoLigadoEn)),
            TaIdentidadModelo::compartido(),
            [canal](QString h, QString n) { return TaHandleAPI::disponible(canal, h, n); }, serviciosCorreo(),
            [yo] {
                if (!yo)
                    return;
                yo->m_correoLigadoEn = TaIdentidadModelo::compartido().uid();
                yo->mostrar();
            },
            [yo] {
                if (yo)
                    yo->cerrarSesion();
            },
            this);
    }
    case RutaRaiz::sinEspacio:
        return fabricas.sinEspacio ? fabricas.sinEspacio(this, *this) : nullptr;
    case RutaRaiz::principal:
        return fabricas.principal ? fabricas.principal(this, *this) : nullptr;
    }
    return nullptr;
}

void RootView::poner(QWidget *pagina)
{
    QWidget *vieja = m_actual;
    m_actual = pagina;
    if (pagina) {
        m_paginas->addWidget(pagina);
        m_paginas->setCurrentWidget(pagina);
    }
    if (vieja) {
        // Its sheets close first and it leaves the window before it goes: nothing that walks the
        // window (focus changes, the menus) meets it half destroyed.
        cerrarHojas(vieja);
        m_paginas->removeWidget(vieja);
        vieja->hide();
        vieja->setParent(nullptr);
        vieja->deleteLater();
    }
    if (m_cortina->isVisible())
        m_cortina->raise();
}

void RootView::mostrarConexion()
{
    using Estado = ConexionServicio::Estado;
    if (!m_conexion)
        return;
    const Estado estado = m_conexion->estado();
    if (estado == Estado::fallo) {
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
        m_error->etiquetaMensaje()->setText(m_conexion->error());
        m_paginas->setCurrentWidget(m_error);
        return;
    }
    if (estado == Estado::conectando)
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
    return m_listo->isVisibleTo(m_inicio) ? m_listo->text() : m_cargando->texto();
}

TaErrorPanel *RootView::panelError() const
{
    return m_error && m_paginas->currentWidget() == m_error ? m_error : nullptr;
}
