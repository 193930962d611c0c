/*
 * Builds the account settings pane as a form of sections and carries out what its rows ask for:
 * changing handle, photo or password, switching, adding or forgetting accounts, signing out and
 * deleting. Data comes from the model's store, the optional accounts port and a live listener on
 * the member's document that supplies the linked phones; their change signals lead to a refresh.
 * firma() condenses shown state into one string and construir() creates the widgets. Listening
 * follows the visibility of the parent column, not of the pane alone. Steps that end a session or
 * erase the account pass through the replaceable confirmar callback first.
 */
#include "settings/cuenta/AjustesCuentaPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/piezas/AjustesAvatar.h"
#include "settings/cuenta/AjustesHojaContrasena.h"
#include "settings/perfil/AjustesHojaFoto.h"
#include "settings/perfil/AjustesHojaHandle.h"
#include "settings/AjustesModelo.h"

#include "gate/PuertaHoja.h"
#include "model/LectorCampos.h"
#include "model/RutasModelo.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaTelefono.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/texto/TaEstilo.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tooltip of the "Agregar otra cuenta" row when the model has no accounts port. It is a plain char
// constant holding non-Latin-1-safe UTF-8 text, so it is turned into a QString with fromUtf8.
constexpr const char *kSinPuerto = "Esta copia de la app no guarda cuentas en este equipo";

// Makes the right-hand side of the "Empresa" row. The name doubles as the avatar's seed, and an
// empty photo address is passed as nullopt, so "no picture" is one state and not an address of
// zero length. The label is set to plain text because the name is data: one containing "<b>" must
// show those characters and not be read as markup. The widget has no parent yet; the row it is
// handed to places it.
QWidget *empresaConAvatar(const QString &nombre, const QString &foto)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    TaDatosAvatar datos;
    datos.semilla = nombre;
    datos.fotoUrl = foto.isEmpty() ? std::nullopt : std::optional<QString>(foto);
    datos.lado = 22;
    datos.decorativo = true;
    h->addWidget(new TaAvatarCirculo(datos, w));
    QLabel *l = taEtiqueta(nombre, TaEstilo::llamada, AjustesTono::etiqueta(), w);
    l->setObjectName(QStringLiteral("nombreEmpresa"));
    l->setTextFormat(Qt::PlainText);
    h->addWidget(l);
    return w;
}

} // namespace

// Gives a phone row its second line: the region's flag, two spaces and the region's name in
// Mexican Spanish, whatever language the system uses. A number that cannot be split, or that
// splits without a region, gives nullopt, so callers must handle the missing text. The locale is
// static and so is built once, not for each row.
std::optional<QString> ajustesRegionTelefono(const QString &numero)
{
    const std::optional<TaTelefonoPartes> partes = TaTelefono::descomponer(numero);
    if (!partes || partes->region.isEmpty())
        return std::nullopt;
    static const QLocale espanol(QLocale::Spanish, QLocale::Mexico);
    return TaTelefono::bandera(partes->region) + QStringLiteral("  ") + TaTelefono::nombre(partes->region, espanol);
}

// ---- linked phones -----------------------------------------------------------------------------

AjustesVinculos::AjustesVinculos(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

// Starts following one account's document. An empty uid, or the uid already being heard, returns
// at once, which lets callers repeat the call freely. Two uids are kept on purpose: m_uid is the
// account being heard and is cleared by dejar(), while m_deUid is the owner of the numbers held
// and survives it. Hiding and showing the pane for the same account therefore keeps its phones on
// screen, and only a different account empties them.
void AjustesVinculos::escuchar(const QString &uid)
{
    if (uid.isEmpty() || (m_escucha.active() && uid == m_uid))
        return;
    // Must come before m_uid is set, because dejar() clears it.
    dejar();
    m_uid = uid;
    if (uid != m_deUid) {
        // A pane kept across accounts never shows the last one's numbers.
        m_deUid = uid;
        m_telefonos.clear();
        m_correo.clear();
        m_cargado = false;
    }
    const std::optional<std::string> ruta = rutaModelo({QStringLiteral("membresias"), uid});
    if (!ruta)
        return;
    const quint64 gen = ++m_generacion;
    QPointer<AjustesVinculos> yo(this);
    m_escucha = m_db.document(*ruta).addSnapshotListener([yo, gen](const db::Result<db::DocumentSnapshot> &r) {
        if (!r.ok())
            return;   // an error keeps what shows
        // The values are gathered in locals and travel by copy; the members are touched only in
        // the queued call below, in this object's thread. A document without data, or with fields
        // of another type, leaves both empty and still counts as loaded. Entries of the array that
        // are not strings are skipped.
        QStringList telefonos;
        QString correo;
        const db::Value datos = r->data();
        if (datos.isMap()) {
            if (const db::Value *t = datos.get("telefonos"); t && t->isArray())
                for (const db::Value &v : t->arrayValue())
                    if (v.isString())
                        telefonos << QString::fromStdString(v.stringValue());
            if (const db::Value *c = datos.get("correo"); c && c->isString())
                correo = QString::fromStdString(c->stringValue());
        }
        QMetaObject::invokeMethod(
            yo, [yo, gen, telefonos, correo] {
                // Checked when the call runs, not when it is posted: between the two the object
                // may have gone or dejar() may have raised the generation.
                if (!yo || gen != yo->m_generacion)
                    return;
                // m_cargado is part of the test so that a first result with no phones still emits
                // cambio(). Without it, empty would equal empty and the pane would keep showing
                // "…" instead of "Ninguno".
                if (yo->m_cargado && yo->m_telefonos == telefonos && yo->m_correo == correo)
                    return;   // what shows already
                yo->m_telefonos = telefonos;
                yo->m_correo = correo;
                yo->m_cargado = true;
                emit yo->cambio();
            },
            Qt::QueuedConnection);
    });
}

// Seeds the numbers from a value known earlier, without listening and without emitting cambio().
// Setting m_deUid is what keeps the next escuchar() for the same uid from clearing them, and
// m_cargado makes an identical first result silent.
void AjustesVinculos::partirDe(const QString &uid, const QStringList &telefonos, const QString &correo)
{
    m_deUid = uid;
    m_telefonos = telefonos;
    m_correo = correo;
    m_cargado = true;
}

void AjustesVinculos::aplicarCache()
{
    if (!m_escucha.active())
        return;
    // The order matters: the listener's callback only posts its result, so pending deliveries are
    // asked for first and the posted calls are run after. The other way round, the results would
    // wait for the next turn of the event loop. cambio() can therefore be emitted before this
    // method returns.
    m_db.entregarPendientes();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// Stops listening but keeps the phones, the mail and m_deUid, so the last known numbers stay
// available. Raising the generation is needed besides removing the listener, since a result may
// already be queued. Calling it twice does no harm.
void AjustesVinculos::dejar()
{
    ++m_generacion;
    m_escucha.remove();
    m_uid.clear();
}

// Texts and icon for one saved account. An account without a name is titled with its mail. The
// suffixes exclude each other and the current account comes first: a current account with no
// one-touch entry reads "correo · proveedor · esta", and only another one reads "correo ·
// proveedor · pedirá contraseña". With an empty uidActual no row is current, not even one whose
// own uid is empty.
AjustesFilaCuentaTextos ajustesTextosCuenta(const AjustesCuentaGuardada &c, const QString &uidActual)
{
    const bool actual = !uidActual.isEmpty() && c.uid == uidActual;
    AjustesFilaCuentaTextos t;
    t.actual = actual;
    t.icono = actual ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("person.crop.circle");
    t.titulo = c.nombre.isEmpty() ? c.correo : c.nombre;
    t.subtitulo = c.correo + QStringLiteral(" · ") + c.proveedor;
    if (actual)
        t.subtitulo += QStringLiteral(" · esta");
    else if (!c.entraDeUnToque)
        t.subtitulo += QStringLiteral(" · pedirá contraseña");
    return t;
}

// ---- pane --------------------------------------------------------------------------------------

AjustesCuentaPane::AjustesCuentaPane(AjustesModelo &modelo, QWidget *parent)
    : AjustesPanel(parent), m_modelo(modelo), m_vinculos(modelo.db())
{
    setObjectName(QStringLiteral("panelCuenta"));
    // Default question box, which a caller may replace. exec() waits in a nested event loop, and
    // the answer is yes only if the accepting button itself was clicked; closing the box any other
    // way counts as no.
    confirmar = [this](const QString &titulo, const QString &mensaje, const QString &boton, const QString &cancelar) {
        QMessageBox caja(QMessageBox::Question, titulo, mensaje, QMessageBox::NoButton, this);
        QPushButton *si = caja.addButton(boton, QMessageBox::AcceptRole);
        caja.addButton(cancelar, QMessageBox::RejectRole);
        caja.exec();
        return caja.clickedButton() == si;
    };
    avisar = [this](const QString &mensaje) {
        QMessageBox caja(QMessageBox::Warning, QStringLiteral("Cuentas"), mensaje, QMessageBox::NoButton, this);
        caja.addButton(QStringLiteral("Entendido"), QMessageBox::AcceptRole);
        caja.exec();
    };
    // The linked phones heard by the pane before this one: in the first frame, not a frame after.
    const QString uid = uidActual();
    // Has to run before the first refrescar() at the end of this constructor, or that first build
    // would show "…". The stored phones are used only if they belong to the account now signed in.
    if (const auto &sabidos = m_modelo.vinculosSabidos; sabidos && !uid.isEmpty() && sabidos->uid == uid)
        m_vinculos.partirDe(uid, sabidos->telefonos, sabidos->correo);
    // The reset mail went: its code's sheet is offered at once.
    connect(&m_modelo.store(), &AjustesStore::correoContrasenaEnviado, this, [this] {
        // A pane kept hidden behind another one must not open a sheet over it.
        if (isVisible())
            abrirHojaContrasena();
    });
    connect(&m_modelo, &AjustesModelo::restablecimientoPedido, this, [this] {
        // When hidden, the request is left in the model and showEvent() asks for it on the next
        // visit.
        if (isVisible())
            tomarRestablecimiento();
    });
    connect(&m_modelo.store(), &AjustesStore::cambio, this, [this] {
        // Another account in the same column: its numbers are followed, not the last one's.
        if (m_vinculos.escuchando() && m_vinculos.uid() != uidActual())
            seguir();
        refrescar();
    });
    connect(&m_vinculos, &AjustesVinculos::cambio, this, [this] {
        // Left in the model so that the next pane built can start from these numbers through
        // partirDe(); the uid goes with them so that they are not used for another account.
        m_modelo.vinculosSabidos = AjustesModelo::VinculosSabidos{
            uidActual(), m_vinculos.telefonos(), m_vinculos.correo()};
        refrescar();
    });
    if (m_modelo.cuentas)
        connect(m_modelo.cuentas, &AjustesCuentasPuerto::cambio, this, &AjustesCuentaPane::refrescar);
    // Its rows take their colours when built (the icons' tints): kept behind another pane, it is
    // built again for a flip of the appearance or a new company colour, as a fresh one would be.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &AjustesCuentaPane::refrescar);
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, &AjustesCuentaPane::refrescar);
    refrescar();
    // In a column (the detail's pile of panes) the phones are followed while the column shows,
    // whether this pane is the one in front or kept behind it.
    if (QWidget *columna = parentWidget()) {
        // The pane gets no show event of its own while it sits hidden behind another pane, so the
        // column's events are watched instead. If the column is already on screen its Show event
        // has passed, hence the direct call below.
        columna->installEventFilter(this);
        if (columna->isVisible())
            seguir();
    }
}

AjustesCuentaPane::~AjustesCuentaPane()
{
    m_vinculos.dejar();
}

void AjustesCuentaPane::showEvent(QShowEvent *evento)
{
    AjustesPanel::showEvent(evento);
    seguir();
    tomarRestablecimiento();
    // A switch's function may start cold: warm it while another account can be entered at once.
    if (AjustesCuentasPuerto *p = m_modelo.cuentas) {
        // One wake-up is enough however many accounts qualify, so the loop ends at the first. The
        // signed-in account does not count, nor do those that will ask for a password.
        const QString yo = p->uidActual();
        for (const AjustesCuentaGuardada &c : p->cuentas())
            if (c.uid != yo && c.entraDeUnToque) {
                p->despertarCambio();
                break;
            }
    }
}

// The accounts port has the last word on who is signed in; the model's uid serves only when there
// is no port. Listening, seeding and the stored phones all use this one answer, so they agree on
// the account.
QString AjustesCuentaPane::uidActual() const
{
    return m_modelo.cuentas ? m_modelo.cuentas->uidActual() : m_modelo.miUid();
}

void AjustesCuentaPane::seguir()
{
    m_vinculos.escuchar(uidActual());
    // What the cache holds is in this frame, not the next one.
    m_vinculos.aplicarCache();
    // Needed even when aplicarCache() delivered nothing: escuchar() clears the phones of a
    // previous account without emitting cambio(), and this is what takes its rows off the screen.
    refrescar();
}

// A pane without a parent has no column to wait behind, so it stops listening as soon as it is
// hidden.
void AjustesCuentaPane::hideEvent(QHideEvent *evento)
{
    // Hidden in its column while another pane shows: still heard, so that a phone changed
    // meanwhile is in the next visit's first frame. With its column hidden it hears nothing.
    if (!parentWidget() || !parentWidget()->isVisible())
        m_vinculos.dejar();
    // A row left swiped open is closed, as a fresh pane's would be.
    for (TaDeslizarAcciones *d : filasCuentas())
        if (d->reposo() != 0)
            d->cerrar();
    AjustesPanel::hideEvent(evento);
}

// Only observes the column; the event goes on to the base class and is not consumed here.
bool AjustesCuentaPane::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == parentWidget()) {
        if (evento->type() == QEvent::Show)
            seguir();
        else if (evento->type() == QEvent::Hide)
            m_vinculos.dejar();
    }
    return AjustesPanel::eventFilter(objeto, evento);
}

// The mail in the profile wins over the one of the session. It is empty exactly when sinCorreo()
// is true, so the two must keep reading the same sources: construir() picks between the mail row
// and "Agrega tu correo" with one and fills the row with the other.
QString AjustesCuentaPane::correo() const
{
    const AjustesStore &s = m_modelo.store();
    return s.perfil().email.isEmpty() ? s.correoSesion() : s.perfil().email;
}

bool AjustesCuentaPane::sinCorreo() const
{
    return m_modelo.store().perfil().email.isEmpty() && m_modelo.store().correoSesion().isEmpty();
}

// Puts shown state into one string, so two builds can be compared by text. The 0x1F separator
// keeps neighbouring fields apart: "ab","c" and "a","bc" would otherwise both read "abc".
// cargado() has its own field because an empty phone list shows "…" before loading and "Ninguno"
// after. Appearance and brand colour are in it because rows take their tints when built.
QString AjustesCuentaPane::firma() const
{
    const AjustesStore &s = m_modelo.store();
    QStringList f;
    f << QString::number(int(s.cargando())) << correo() << s.correoRestablecimiento() << s.miHandle() << m_modelo.miUid() << s.perfil().fotoUrl << s.perfil().nombre
      << s.empresaId() << s.empresa().nombre
      << s.empresa().fotoUrl << s.empresa().handle << QString::number(int(m_vinculos.cargado())) << m_vinculos.telefonos()
      << QString::number(int(TaApariencia::compartida().oscuro())) << QString::number(TaMarcaEmpresa::compartida().colorMarca().value_or(0));
    if (AjustesCuentasPuerto *p = m_modelo.cuentas) {
        f << p->uidActual();
        // Accounts go in list order, so a mere reordering changes the string too.
        for (const AjustesCuentaGuardada &c : p->cuentas())
            f << c.uid << c.nombre << c.correo << c.proveedor << QString::number(int(c.entraDeUnToque));
    }
    return f.join(QChar(0x1F));
}

// Finds the swipe rows of the current body by type and by the object name "filaCuenta" that
// seccionCuentas() gives them; renaming one side alone would leave this list empty. It is also
// empty while there is no body.
QList<TaDeslizarAcciones *> AjustesCuentaPane::filasCuentas() const
{
    QList<TaDeslizarAcciones *> r;
    if (cuerpo())
        for (auto *d : cuerpo()->findChildren<TaDeslizarAcciones *>())
            if (d->objectName() == QLatin1String("filaCuenta"))
                r << d;
    return r;
}

// A tap on a saved account: asks, starts the switch and hands the result to despuesDelCambio().
// Without a port, or on the account already in use, nothing happens. The question's text depends
// on entraDeUnToque, and what follows relies on the user having read it.
void AjustesCuentaPane::pedirCambio(const AjustesCuentaGuardada &c)
{
    AjustesCuentasPuerto *p = m_modelo.cuentas;
    if (!p || c.uid == p->uidActual())
        return;
    const QString mensaje = c.entraDeUnToque ? QStringLiteral("Entras sin escribir la contraseña. Esta cuenta se queda en la lista.")
                                             : QStringLiteral("Esa cuenta pedirá su contraseña. Esta se queda en la lista.");
    // An unset confirmar counts as a no, here and in the pane's other questions, so nothing is
    // done without an answer.
    if (!confirmar ||
        !confirmar(QStringLiteral("¿Cambiar de cuenta?"), mensaje, QStringLiteral("Cambiar a ") + c.nombre, QStringLiteral("Cancelar")))
        return;
    // Not tied to the pane: the switch ends even when the pane has gone.
    [](QPointer<AjustesCuentasPuerto> p, QPointer<AjustesCuentaPane> yo, AjustesCuentaGuardada c) -> QCoro::Task<> {
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // keeps its parameters in its frame. Captures would live in the temporary lambda, which is
        // gone when the statement ends, while this await may resume much later.
        const AjustesResultadoCambio r = co_await p->cambiar(c);
        // With the pane gone there is nobody to ask or warn, so one case alone is carried on: an
        // account without one-touch entry, whose password the first question had already
        // announced.
        if (yo)
            yo->despuesDelCambio(c, r);
        else if (p && r == AjustesResultadoCambio::pideContrasena && !c.entraDeUnToque)
            p->salirParaEntrarConOtra();
    }(QPointer<AjustesCuentasPuerto>(p), QPointer<AjustesCuentaPane>(this), c);
}

void AjustesCuentaPane::despuesDelCambio(const AjustesCuentaGuardada &c, AjustesResultadoCambio r)
{
    AjustesCuentasPuerto *p = m_modelo.cuentas;
    if (!p)
        return;
    switch (r) {
    // A finished switch, or one already under way, needs no word from the pane.
    case AjustesResultadoCambio::cambiada:
    case AjustesResultadoCambio::enCurso: return;
    case AjustesResultadoCambio::fallo:
        if (avisar)
            avisar(p->textoUltimoFallo());
        return;
    case AjustesResultadoCambio::pideContrasena:
        // No pass: the first question said it would ask for the password.
        if (!c.entraDeUnToque) {
            p->salirParaEntrarConOtra();
            return;
        }
        // One-touch entry had been promised but the password is needed after all, so a second
        // question is due before the session is closed. Refusing it leaves the user in the current
        // account.
        if (confirmar && confirmar(QStringLiteral("Esa cuenta necesita su contraseña"),
                                   QStringLiteral("Sigues en tu cuenta. Para entrar con ") +
                                       (c.correo.isEmpty() ? QStringLiteral("esa cuenta") : c.correo) +
                                       QStringLiteral(" hay que escribir su contraseña una vez; esta cuenta se queda en la lista."),
                                   QStringLiteral("Cerrar sesión y entrar con ella"), QStringLiteral("Quedarme en esta cuenta")))
            p->salirParaEntrarConOtra();
        return;
    }
}

void AjustesCuentaPane::olvidar(const AjustesCuentaGuardada &c)
{
    // The second argument tells the port whether the account being forgotten is the one signed in,
    // since that row can be swiped as well.
    if (AjustesCuentasPuerto *p = m_modelo.cuentas)
        p->olvidar(c.uid, c.uid == p->uidActual());   // not awaited; the row goes with the new list
}

void AjustesCuentaPane::pedirAgregar()
{
    AjustesCuentasPuerto *p = m_modelo.cuentas;
    if (p && confirmar &&
        confirmar(QStringLiteral("¿Agregar otra cuenta?"), QStringLiteral("Esta cuenta se queda guardada para volver de un toque."),
                  QStringLiteral("Cerrar sesión y entrar con otra"), QStringLiteral("Cancelar")))
        p->salirParaEntrarConOtra();
}

void AjustesCuentaPane::pedirCerrarSesion()
{
    if (confirmar && confirmar(QStringLiteral("¿Cerrar sesión?"), QStringLiteral("Tendrás que volver a escribir tu correo y contraseña para entrar."),
                               QStringLiteral("Cerrar sesión"), QStringLiteral("Cancelar")))
        m_modelo.store().cerrarSesion();
}

void AjustesCuentaPane::pedirEliminar()
{
    if (confirmar && confirmar(QStringLiteral("¿Eliminar tu cuenta?"),
                               QStringLiteral("Se borrará tu perfil y tu acceso a Tandelo de forma permanente. Esta acción no se puede deshacer."),
                               QStringLiteral("Eliminar"), QStringLiteral("Cancelar")))
        m_modelo.store().eliminarCuenta();
}

// The test is on the optional and not on the text: a request holding an empty code still opens the
// sheet, with the code left to be typed.
void AjustesCuentaPane::tomarRestablecimiento()
{
    if (const std::optional<QString> codigo = m_modelo.tomarRestablecimiento())
        abrirHojaContrasena(*codigo);
}

AjustesHojaContrasena *AjustesCuentaPane::hojaContrasena() const { return m_hojaContrasena.data(); }

// Opens the password sheet, or reuses the one on screen, so there is one at a time. It is reached
// from the mail-sent signal, from a reset request and from the "Escribir el código" row. An empty
// code means none is known yet and leaves untouched what the user may have typed.
void AjustesCuentaPane::abrirHojaContrasena(const QString &codigo)
{
    if (m_hojaContrasena) {
        // Already open: a link's code takes the field.
        if (!codigo.isEmpty())
            m_hojaContrasena->campoCodigo()->setText(codigo);
        return;
    }
    AjustesStore &s = m_modelo.store();
    // The address the reset mail went to comes first, as it can differ from the account's mail;
    // correo() is the fallback.
    const QString a = !s.correoRestablecimiento().isEmpty() ? s.correoRestablecimiento() : correo();
    const AjustesCuentasPuerto::Pase pase = m_modelo.cuentas ? m_modelo.cuentas->paseActual() : AjustesCuentasPuerto::Pase{};
    auto *hoja = new AjustesHojaContrasena(s, a, codigo, pase, this);
    // open() returns at once, so the sheet lives on the heap and deletes itself when closed.
    // m_hojaContrasena then turns null by itself, which lets the next call create a new sheet.
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    m_hojaContrasena = hoja;
    hoja->open();
}

void AjustesCuentaPane::cambiarHandle()
{
    // Having the pane as parent also ends the sheet if the pane is destroyed while it is open.
    auto *hoja = new AjustesHojaHandle(m_modelo.store(), m_modelo.canal(), this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->open();
}

void AjustesCuentaPane::cambiarFoto()
{
    auto *hoja = new AjustesHojaFoto(m_modelo.store(), m_modelo.subidas, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    hoja->open();
}

void AjustesCuentaPane::agregarCorreo()
{
    AjustesCuentasPuerto *p = m_modelo.cuentas;
    if (!p)
        return;
    // The answer may arrive after the model or the port has gone, so the callback holds guarded
    // pointers and not this pane. An empty ligado means no mail was linked and changes nothing.
    // The stored session mail is read back from the port, and correo() picks it up when the
    // profile has none.
    QPointer<AjustesModelo> modelo(&m_modelo);
    QPointer<AjustesCuentasPuerto> puerto(p);
    p->agregarCorreo(this, [modelo, puerto](const QString &ligado) {
        if (!modelo || !puerto || ligado.isEmpty())
            return;
        modelo->store().setCorreoSesion(puerto->correoActual());
    });
}

void AjustesCuentaPane::seccionCuentas(AjustesFormulario *form)
{
    PuertaSeccion *sec = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Tus cuentas")));
    sec->setObjectName(QStringLiteral("seccionCuentas"));
    AjustesCuentasPuerto *p = m_modelo.cuentas;
    const QString yo = p ? p->uidActual() : QString();
    QString sinPase; // the signed-in account's, when the service refused this device a pass
    if (p)
        for (const AjustesCuentaGuardada &c : p->cuentas()) {
            const AjustesFilaCuentaTextos t = ajustesTextosCuenta(c, yo);
            if (t.actual && !c.entraDeUnToque)
                sinPase = c.sinPase;
            // The actions capture c by copy: the row outlives this loop, whose reference would
            // dangle by the time of a tap or swipe.
            auto *fila = new AjustesFilaAccion(t.icono, t.actual ? AjustesTono::marca() : AjustesTono::gris(), t.titulo, t.subtitulo,
                                               std::nullopt, false, !t.actual, [this, c] { pedirCambio(c); });
            auto *deslizar = new TaDeslizarAcciones(
                fila, {}, {TaAccionDeslizar{QStringLiteral("Olvidar"), QStringLiteral("trash"), AjustesTono::rojo(), true, [this, c] { olvidar(c); }}},
                6.08);
            deslizar->setObjectName(QStringLiteral("filaCuenta"));
            sec->agregarFila(deslizar);
        }
    auto *agregar = new AjustesFilaAccion(QStringLiteral("person.badge.plus"), AjustesTono::marca(), QStringLiteral("Agregar otra cuenta"),
                                          QStringLiteral("Se cierra esta sesión sin quitarla de la lista"), std::nullopt, false, false,
                                          [this] { pedirAgregar(); });
    agregar->setObjectName(QStringLiteral("agregarCuenta"));
    // Without a port the row stays visible but disabled, and its tooltip gives the reason.
    agregar->setEnabled(p != nullptr);
    if (!p)
        agregar->setToolTip(QString::fromUtf8(kSinPuerto));
    sec->agregarFila(agregar);
    // Only the signed-in account's refusal is shown, above the general note. sinPase stays empty
    // when that account has its pass or is not in the list.
    if (!sinPase.isEmpty()) {
        auto *aviso = new AjustesPie(sinPase, std::nullopt, AjustesTono::naranja());
        aviso->setObjectName(QStringLiteral("avisoSinPase"));
        sec->pie()->addWidget(aviso);
    }
    sec->pie()->addWidget(new AjustesPie(QStringLiteral("Cambia de una a otra sin volver a escribir la contraseña. Al cerrar sesión, esa cuenta se quita de la lista."),
                                         std::nullopt, AjustesTono::etiqueta2()));
}

QWidget *AjustesCuentaPane::construir()
{
    AjustesStore &s = m_modelo.store();
    // Until the store has loaded, a placeholder stands in for the whole form. cargando() is part
    // of firma(), so the string changes once loading ends.
    if (s.cargando())
        return new AjustesEsqueleto(4);
    auto *form = new AjustesFormulario;
    const TaColor pie = AjustesTono::etiqueta2();

    PuertaSeccion *cuenta = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Cuenta")));
    cuenta->setObjectName(QStringLiteral("seccionCuenta"));
    if (sinCorreo()) {
        auto *agregar = new AjustesFilaAccion(QStringLiteral("envelope.badge.fill"), AjustesTono::marca(), QStringLiteral("Agrega tu correo"),
                                              QStringLiteral("Tu cuenta entró con tu número; con un correo entras desde cualquier aparato"),
                                              std::nullopt, false, false, [this] { agregarCorreo(); });
        agregar->setObjectName(QStringLiteral("agregarCorreo"));
        agregar->setEnabled(m_modelo.cuentas != nullptr);
        cuenta->agregarFila(agregar);
    } else {
        auto *fila = new AjustesFilaValor(QStringLiteral("envelope.fill"), AjustesTono::marca(), QStringLiteral("Correo"), std::nullopt, correo(), 1);
        fila->setObjectName(QStringLiteral("filaCorreo"));
        cuenta->agregarFila(fila);
    }
    auto *handle = new QWidget;
    auto *h = new QHBoxLayout(handle);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel *arroba = taEtiqueta(s.miHandle().isEmpty() ? QStringLiteral("Sin @") : QStringLiteral("@") + s.miHandle(), TaEstilo::llamada,
                                AjustesTono::etiqueta2(), handle);
    arroba->setObjectName(QStringLiteral("miHandle"));
    arroba->setTextFormat(Qt::PlainText);
    h->addWidget(arroba);
    auto *cambiar = new PuertaBotonBarra(QStringLiteral("Cambiar…"), handle);
    cambiar->setObjectName(QStringLiteral("cambiarHandle"));
    connect(cambiar, &QAbstractButton::clicked, this, &AjustesCuentaPane::cambiarHandle);
    h->addWidget(cambiar);
    cuenta->agregarFila(ajustesFilaEtiquetada(
        new AjustesEtiqueta(QStringLiteral("at"), AjustesTono::morado(), QStringLiteral("@usuario"), QStringLiteral("Tu identificador público en Tandelo")),
        handle));
    auto *foto = new QWidget;
    auto *hf = new QHBoxLayout(foto);
    hf->setContentsMargins(0, 0, 0, 0);
    hf->setSpacing(6);
    AjustesDatosAvatar disco;
    disco.fotoUrl = s.perfil().fotoUrl;
    disco.nombre = s.perfil().nombre;
    disco.lado = 28;
    hf->addWidget(new AjustesAvatar(disco, foto));
    auto *cambiarFoto = new PuertaBotonBarra(QStringLiteral("Cambiar…"), foto);
    cambiarFoto->setObjectName(QStringLiteral("cambiarFoto"));
    connect(cambiarFoto, &QAbstractButton::clicked, this, &AjustesCuentaPane::cambiarFoto);
    hf->addWidget(cambiarFoto);
    cuenta->agregarFila(ajustesFilaEtiquetada(
        new AjustesEtiqueta(QStringLiteral("camera.fill"), AjustesTono::marca(), QStringLiteral("Foto de perfil"),
                            QStringLiteral("La ven tus compañeros en esta empresa")),
        foto));
    cuenta->agregarFila(new AjustesFilaCopiable(QStringLiteral("person.text.rectangle.fill"), AjustesTono::gris(), QStringLiteral("ID de usuario"),
                                                m_modelo.miUid(), true));
    auto *contrasena = new AjustesFilaAccion(QStringLiteral("lock.rotation"), AjustesTono::naranja(), QStringLiteral("Cambiar contraseña…"),
                                             QStringLiteral("Te enviamos un correo para cambiarla"), std::nullopt, false, false,
                                             [this] { m_modelo.cambiarContrasena(); });
    contrasena->setObjectName(QStringLiteral("cambiarContrasena"));
    cuenta->agregarFila(contrasena);
    // This row exists only while the store remembers where a reset mail was sent. It lets the user
    // come back to the sheet after closing it.
    if (!s.correoRestablecimiento().isEmpty()) {
        auto *codigo = new AjustesFilaAccion(QStringLiteral("lock.fill"), AjustesTono::naranja(), QStringLiteral("Escribir el código del correo…"),
                                             QStringLiteral("Te lo enviamos a ") + s.correoRestablecimiento(), std::nullopt, false, false,
                                             [this] { abrirHojaContrasena(); });
        codigo->setObjectName(QStringLiteral("escribirCodigo"));
        cuenta->agregarFila(codigo);
    }
    cuenta->pie()->addWidget(new AjustesPie(
        sinCorreo() ? QStringLiteral("Sin correo, esta cuenta solo se abre con el número desde el teléfono. Con un correo entras aquí, en la web y en "
                                     "cualquier aparato.")
                    : QStringLiteral("El correo es con el que entras a Tandelo en cualquier aparato. Los teléfonos se agregan desde tu teléfono o desde la web."),
        std::nullopt, pie));

    PuertaSeccion *telefonos = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Mis teléfonos")));
    telefonos->setObjectName(QStringLiteral("seccionTelefonos"));
    // Three cases: not loaded yet shows "…", loaded and empty shows "Ninguno", and otherwise the
    // loop below adds one row per phone, with the formatted number as title and its region
    // beneath.
    if (m_vinculos.telefonos().isEmpty())
        telefonos->agregarFila(new AjustesFilaValor(QStringLiteral("phone.fill"), AjustesTono::verde(), QStringLiteral("Mis teléfonos"), std::nullopt,
                                                    m_vinculos.cargado() ? QStringLiteral("Ninguno") : QStringLiteral("…"), 1));
    for (const QString &t : m_vinculos.telefonos()) {
        auto *fila = new AjustesFilaValor(QStringLiteral("phone.fill"), AjustesTono::verde(), TaTelefono::bonito(t),
                                          ajustesRegionTelefono(t), QString(), 1);
        fila->setObjectName(QStringLiteral("filaTelefono"));
        telefonos->agregarFila(fila);
    }
    telefonos->pie()->addWidget(new AjustesPie(
        QStringLiteral("Con tu número entras a esta cuenta desde el teléfono con un código por SMS. Agrégalos o quítalos desde tu teléfono o desde "
                       "la web: en este equipo no hay SMS."),
        std::nullopt, pie));

    PuertaSeccion *espacio = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Espacio de trabajo")));
    espacio->setObjectName(QStringLiteral("seccionEspacio"));
    const QString empresaId = m_modelo.empresaId();
    // A company without a name is shown by its id, which then seeds the avatar too.
    const QString nombreEmpresa = s.empresa().nombre.isEmpty() ? empresaId : s.empresa().nombre;
    espacio->agregarFila(ajustesFilaEtiquetada(new AjustesEtiqueta(QStringLiteral("building.2.fill"), AjustesTono::morado(), QStringLiteral("Empresa")),
                                               empresaConAvatar(nombreEmpresa, s.empresa().fotoUrl)));
    if (!s.empresa().handle.isEmpty())
        espacio->agregarFila(new AjustesFilaValor(QStringLiteral("at"), AjustesTono::marca(), QStringLiteral("@ de la empresa"), std::nullopt,
                                                  QStringLiteral("@") + s.empresa().handle, 1));
    espacio->agregarFila(new AjustesFilaCopiable(QStringLiteral("number"), AjustesTono::gris(), QStringLiteral("ID de empresa"), empresaId, true));
    // The kind is read from the start of the id, with case respected: "personal_7" is a personal
    // space, while "Personal_7" or "mi_personal_7" is a company.
    const bool personal = s.empresaId().startsWith(QStringLiteral("personal_"));
    auto *tipo = new AjustesFilaValor(personal ? QStringLiteral("person.crop.circle.fill") : QStringLiteral("building.2.fill"),
                                      personal ? AjustesTono::marca() : AjustesTono::morado(), QStringLiteral("Tipo"), std::nullopt,
                                      personal ? QStringLiteral("Espacio personal") : QStringLiteral("Empresa"), 1);
    tipo->setObjectName(QStringLiteral("filaTipo"));
    espacio->agregarFila(tipo);

    seccionCuentas(form);

    PuertaSeccion *salir = form->agregarSeccion();
    salir->setObjectName(QStringLiteral("seccionSalir"));
    auto *cerrar = new AjustesFilaAccion(QStringLiteral("rectangle.portrait.and.arrow.right"), AjustesTono::marca(), QStringLiteral("Cerrar sesión"),
                                         std::nullopt, std::nullopt, true, false, [this] { pedirCerrarSesion(); });
    cerrar->setObjectName(QStringLiteral("cerrarSesion"));
    salir->agregarFila(cerrar);
    // Where the data really stays: this computer's own service or the one the team runs, never "la nube".
    const QString datosEn = m_modelo.datosEn.isEmpty() ? QStringLiteral("en el servicio") : m_modelo.datosEn;
    // datosEn is inserted in mid-sentence, so it must be a phrase such as "en el servicio", with
    // its preposition and without a full stop. An empty value in the model ends the note with "se
    // conservan en el servicio."
    auto *notaSalir = new AjustesPie(QStringLiteral("Se cierra la sesión solo en este equipo; tus datos se conservan ") + datosEn + u'.',
                                     std::nullopt, pie);
    notaSalir->setObjectName(QStringLiteral("notaCerrarSesion"));
    salir->pie()->addWidget(notaSalir);

    PuertaSeccion *riesgo = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Zona de riesgo")));
    riesgo->setObjectName(QStringLiteral("seccionRiesgo"));
    auto *eliminar = new AjustesFilaAccion(QStringLiteral("trash.fill"), AjustesTono::marca(), QStringLiteral("Eliminar cuenta…"),
                                           QStringLiteral("Borra tu perfil y tu acceso"), std::nullopt, true, false, [this] { pedirEliminar(); });
    eliminar->setObjectName(QStringLiteral("eliminarCuenta"));
    riesgo->agregarFila(eliminar);
    riesgo->pie()->addWidget(new AjustesPie(QStringLiteral("Borra tu perfil y tu acceso a Tandelo de forma permanente. Esta acción no se puede deshacer."),
                                            std::nullopt, pie));
    return form;
}
