/*
 * Shows one of two pages, preparing or empty, chosen afresh by mostrar from the workspace model,
 * the retry flag and the membership store. Signals from the model and the store both lead to
 * mostrar, so no other method sets the texts. The membership watch follows the screen's visibility
 * and the signed-in user: showing it starts the watch, a hide by the program stops it, and a user
 * change restarts it. A non-empty membership list makes the watch reload the workspace model,
 * whose own signal then refreshes the page.
 */
#include "gate/PantallaSinEspacio.h"

#include "gate/TaEspaciosStore.h"
#include "gate/TaHojaUnirse.h"
#include "gate/PuertaHoja.h"
#include "gate/PuertaPreparando.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/WorkspaceModel.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaSimbolo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// An empty string stands for nobody signed in; reintentar and vigilar both rely on that.
QString uidDe(const AuthModel &auth)
{
    return auth.user() ? QString::fromStdString(auth.user()->uid) : QString();
}

// Launches a reload of the workspace model; the model never fails and
// outlives the screen's callbacks (it is the main window's).
QCoro::Task<> recargar(QPointer<WorkspaceModel> ws, QString uid)
{
    // Both parameters are taken by value, so the coroutine keeps its own copies while it is
    // suspended, whatever happens to the caller's variables.
    if (ws)
        co_await ws->cargar(uid);
}

} // namespace

// A failed check takes precedence over a failure to prepare the personal space. The error text is
// inserted as it stands and must bring its own full stop: "Sin red." gives "No pudimos leer tus
// espacios: Sin red. Revisa tu conexión…". Without an error the full stop is added here.
QString PantallaSinEspacio::detalle(bool noPudimosComprobar, const std::optional<QString> &errorEspacio)
{
    if (noPudimosComprobar)
        return u("No pudimos leer tus espacios") + (errorEspacio ? u(": ") + *errorEspacio : u(".")) +
               u(" Revisa tu conexión y vuelve a intentarlo.");
    if (errorEspacio)
        return u("No pudimos preparar tu espacio personal: ") + *errorEspacio + QLatin1Char(' ') +
               u("Vuelve a intentarlo en un momento. ") +
               u("En Tandelo puedes iniciar sesión y unirte a una empresa con tu código de invitación.");
    return u("No pudimos preparar tu espacio personal. Vuelve a intentarlo. En Tandelo puedes iniciar sesión y "
             "unirte a una empresa con tu código de invitación.");
}

PantallaSinEspacio::PantallaSinEspacio(WorkspaceModel &ws, AuthModel &auth, db::Database &db, TaCanal canal, QWidget *parent)
    : QWidget(parent), m_ws(ws), m_auth(auth), m_espacios(std::make_unique<TaEspaciosStore>(db, canal))
{
    setObjectName(QStringLiteral("PantallaSinEspacio"));
    setFocusPolicy(Qt::StrongFocus);
    QVBoxLayout *columna = PuertaPreparando::marco(this);
    // The layout's parent widget is the panel that marco built; both pages are created as its
    // children.
    QWidget *raiz = columna->parentWidget();
    m_paginas = new QStackedLayout;
    columna->addLayout(m_paginas);

    m_preparando = new QWidget(raiz);
    m_preparando->setObjectName(QStringLiteral("preparando"));
    auto *colP = new QVBoxLayout(m_preparando);
    colP->setContentsMargins(0, 0, 0, 0);
    colP->setSpacing(9);
    // Centred in the room the taller empty state takes.
    colP->addStretch(1);
    PuertaPreparando::agregarPreparando(m_preparando, colP, u("Preparando tu espacio…"));
    colP->addStretch(1);
    m_paginas->addWidget(m_preparando);

    m_vacio = new QWidget(raiz);
    m_vacio->setObjectName(QStringLiteral("vacio"));
    auto *colV = new QVBoxLayout(m_vacio);
    colV->setContentsMargins(0, 0, 0, 0);
    colV->setSpacing(9);
    // The box and the network symbol occupy the same place in the column. mostrar makes exactly
    // one of them visible.
    m_iconoCaja = new TaSimbolo(QStringLiteral("shippingbox"), 40, TaColor::etiqueta2(), m_vacio);
    m_iconoCaja->setObjectName(QStringLiteral("iconoCaja"));
    colV->addWidget(m_iconoCaja, 0, Qt::AlignHCenter);
    m_iconoRed = new TaSimbolo(QStringLiteral("wifi.exclamationmark"), 40, TaColor::etiqueta2(), m_vacio);
    m_iconoRed->setObjectName(QStringLiteral("iconoRed"));
    colV->addWidget(m_iconoRed, 0, Qt::AlignHCenter);
    m_titulo = puertaTexto({}, TaEstilo::titulo2, std::nullopt, m_vacio);
    m_titulo->setAlignment(Qt::AlignHCenter);
    m_titulo->setObjectName(QStringLiteral("tituloVacio"));
    colV->addWidget(m_titulo);
    m_detalle = puertaTexto({}, TaEstilo::llamada, TaColor::etiqueta2(), m_vacio);
    m_detalle->setAlignment(Qt::AlignHCenter);
    m_detalle->setObjectName(QStringLiteral("detalle"));
    colV->addWidget(m_detalle);
    colV->addSpacing(6);

    m_reintentar = new TaBotonProminente(u("Reintentar"), m_vacio);
    m_reintentar->setObjectName(QStringLiteral("reintentar"));
    connect(m_reintentar, &QAbstractButton::clicked, this, [this] { reintentar(); });
    colV->addWidget(m_reintentar, 0, Qt::AlignHCenter);
    auto *unirse = new PuertaBotonBarra(u("Unirse con un enlace o un código"), m_vacio);
    unirse->setObjectName(QStringLiteral("unirse"));
    m_unirse = unirse;
    connect(m_unirse, &QAbstractButton::clicked, this, &PantallaSinEspacio::abrirUnirse);
    colV->addWidget(m_unirse, 0, Qt::AlignHCenter);
    auto *salir = new PuertaBotonBarra(u("Cerrar sesión"), m_vacio);
    salir->setObjectName(QStringLiteral("cerrarSesion"));
    salir->setColor(TaColor::rojo());
    m_cerrarSesion = salir;
    // The callback is tested at the moment of the click, so it can be assigned any time after
    // construction.
    connect(m_cerrarSesion, &QAbstractButton::clicked, this, [this] {
        if (cerrarSesion)
            cerrarSesion();
        else
            m_auth.signOut();
    });
    colV->addWidget(m_cerrarSesion, 0, Qt::AlignHCenter);

    m_aviso = puertaTexto({}, TaEstilo::nota, TaColor::etiqueta2(), m_vacio);
    m_aviso->setAlignment(Qt::AlignHCenter);
    m_aviso->setObjectName(QStringLiteral("aviso"));
    colV->addWidget(m_aviso);
    m_error = puertaTexto({}, TaEstilo::nota, TaColor::rojo(), m_vacio);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setObjectName(QStringLiteral("errorMsg"));
    colV->addWidget(m_error);
    m_paginas->addWidget(m_vacio);

    connect(&m_ws, &WorkspaceModel::cambio, this, &PantallaSinEspacio::mostrar);
    connect(m_espacios.get(), &TaEspaciosStore::cambio, this, &PantallaSinEspacio::mostrar);
    // A change of user matters only while the watch is wanted. Otherwise the next showEvent picks
    // up the new uid.
    connect(&m_auth, &AuthModel::userCambio, this, [this] {
        if (m_vigilando)
            vigilar();
    });
    // Fills the page from the current state, since none of the signals connected above may have
    // fired yet.
    mostrar();
}

PantallaSinEspacio::~PantallaSinEspacio()
{
    // The sheet holds on to the store it was given by reference. As a child widget it would be
    // destroyed by ~QWidget, after m_espacios is gone, so it has to go first. Deleting a null
    // pointer does nothing.
    delete m_hojaUnirse;
    dejarDeVigilar();
}

void PantallaSinEspacio::abrirUnirse()
{
    // The pointer empties itself when the sheet is deleted on closing, so a later call builds a
    // new one. While a sheet is open no second one is created, but the signal is still emitted.
    if (!m_hojaUnirse) {
        m_hojaUnirse = new TaHojaUnirse(*m_espacios, this);
        m_hojaUnirse->setAttribute(Qt::WA_DeleteOnClose);
        m_hojaUnirse->open();
    }
    emit unirsePedido();
}

// Either source is enough: the model making the personal space, or a retry started here. The retry
// flag bridges the whole load, even at moments when the model does not report provisioning.
bool PantallaSinEspacio::preparando() const
{
    return m_ws.provisionando() || m_reintentando;
}

void PantallaSinEspacio::mostrar()
{
    // The empty page keeps its old texts meanwhile; they are refreshed below before that page is
    // shown again.
    if (preparando()) {
        m_paginas->setCurrentWidget(m_preparando);
        return;
    }
    const bool sinLeer = m_ws.noPudimosComprobar();
    m_titulo->setText(sinLeer ? u("No pudimos comprobar tus espacios") : u("Todavía no tienes un espacio"));
    m_iconoRed->setVisible(sinLeer);
    m_iconoCaja->setVisible(!sinLeer);
    m_detalle->setText(detalle(sinLeer, m_ws.errorEspacio()));
    m_aviso->setText(m_espacios->aviso().value_or(QString()));
    m_aviso->setVisible(m_espacios->aviso().has_value());
    m_error->setText(m_espacios->errorMsg().value_or(QString()));
    m_error->setVisible(m_espacios->errorMsg().has_value());
    m_vacio->setAccessibleName(m_titulo->text());
    m_paginas->setCurrentWidget(m_vacio);
}

QCoro::Task<> PantallaSinEspacio::reintentar()
{
    const QString uid = uidDe(m_auth);
    if (!m_auth.user() || uid.isEmpty() || m_reintentando)
        co_return;
    QPointer<PantallaSinEspacio> yo(this);
    QPointer<WorkspaceModel> ws(&m_ws);
    // Set before the await, so a second click or Return is turned away by the check above while
    // the load runs.
    m_reintentando = true;
    mostrar();
    co_await recargar(ws, uid);
    // The screen may be deleted during the load; its flag and widgets can be touched only if it
    // still exists.
    if (!yo)
        co_return;
    m_reintentando = false;
    mostrar();
}

void PantallaSinEspacio::entrarEn(const QString &empresaId)
{
    for (const Empresa &e : m_ws.empresas())
        if (e.id == empresaId) {
            m_ws.setActivo(e);
            return;
        }
}

// Can be called repeatedly: with the same uid and a running store it changes nothing. Otherwise it
// stops the old watch before starting one for the new uid.
void PantallaSinEspacio::vigilar()
{
    // Set even when nobody is signed in, so that a later sign-in reaches this method through
    // userCambio and starts the store.
    m_vigilando = true;
    const QString uid = uidDe(m_auth);
    if (uid == m_uidVigilado && m_espacios->corriendo())
        return;
    // Detached before stop, so that a change delivered while stopping cannot launch a reload for
    // the previous uid.
    m_espacios->alCambiarEspacios = nullptr;
    m_espacios->stop();
    m_uidVigilado = uid;
    if (uid.isEmpty())
        return;
    QPointer<WorkspaceModel> ws(&m_ws);
    // Captures the guarded model and the uid by value rather than the screen, so a reload under
    // way does not depend on the screen. An empty list is ignored, as there is no company to load.
    m_espacios->alCambiarEspacios = [ws, uid](const QList<TaWorkspace> &lista) {
        if (!lista.isEmpty())
            recargar(ws, uid);
    };
    m_espacios->start(uid);
}

void PantallaSinEspacio::dejarDeVigilar()
{
    m_vigilando = false;
    // With the uid forgotten, vigilar does not mistake the stopped watch for a current one when
    // the same user returns.
    m_uidVigilado.clear();
    m_espacios->alCambiarEspacios = nullptr;
    m_espacios->stop();
}

void PantallaSinEspacio::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    vigilar();
    // A spontaneous show comes from the window system, as when a minimised window is restored; the
    // focus is then left where it was. When the program shows the screen it takes the focus, so
    // that Return reaches keyPressEvent.
    if (!evento->spontaneous())
        setFocus();
}

void PantallaSinEspacio::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    // A minimised window keeps watching; a screen taken away does not.
    if (!evento->spontaneous())
        dejarDeVigilar();
}

void PantallaSinEspacio::keyPressEvent(QKeyEvent *evento)
{
    // Goes through the button's click, so the key and the mouse share one path. While preparing,
    // the key is passed on to QWidget.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && !preparando()) {
        m_reintentar->click();
        evento->accept();
        return;
    }
    QWidget::keyPressEvent(evento);
}
