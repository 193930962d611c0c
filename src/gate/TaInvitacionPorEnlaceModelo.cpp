/*
 * Takes one join link at a time from the gate and carries it to an outcome: a switch of company, a
 * question, a card or an alert. canjearSiToca decides the road; the answer to the question or card
 * then joins through unirCon, and terminarCanje turns the store's result into what the user sees.
 * m_canjeando, m_tarjeta and m_confirmacion together block a second try, while m_enlaceEnVuelo
 * remembers a link that may still go back to the gate. The coroutines suspend, so after a wait
 * they check that the model still exists before touching it.
 */
#include "gate/TaInvitacionPorEnlaceModelo.h"

#include "model/LectorCampos.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/auth/Auth.h"
#include "platform/cliente/Database.h"
#include "platform/db/Path.h"

#include <QPointer>

TaInvitacionPorEnlaceModelo::TaInvitacionPorEnlaceModelo(WorkspaceModel &ws, PuertaModel &puerta,
                                                         TaIdentidadModelo &identidad, db::Database &db,
                                                         TaCanal canal, QObject *parent)
    : QObject(parent), m_ws(ws), m_puerta(puerta), m_identidad(identidad), m_canal(canal), m_db(db), m_espacios(db, canal)
{
}

QString TaInvitacionPorEnlaceModelo::uidActual() const
{
    if (!m_canal.auth || !m_canal.auth->currentUser())
        return {};
    return QString::fromStdString(m_canal.auth->currentUser()->uid);
}

bool TaInvitacionPorEnlaceModelo::identidadIncompleta() const
{
    // An identity that is not current counts as not incomplete here; canjearSiToca asks
    // taEnlaceEsperaAIdentidad about that case.
    return m_identidad.vigente() && !m_identidad.falta().isEmpty();
}

void TaInvitacionPorEnlaceModelo::avisar(const QString &titulo, const QString &mensaje)
{
    // Notifies without comparing, unlike poner, so the same sentence raised twice is announced
    // twice.
    m_aviso = PuertaAviso{QUuid::createUuid(), titulo, mensaje};
    emit cambio();
}

void TaInvitacionPorEnlaceModelo::cerrarAviso()
{
    poner(m_aviso, std::optional<PuertaAviso>());
}

QCoro::Task<> TaInvitacionPorEnlaceModelo::canjearSiToca()
{
    // Leaving here keeps the link in the gate, so a later change can try again.
    if (!m_puerta.invitacionInicial() || m_canjeando || m_tarjeta || m_confirmacion)
        co_return;
    const QString uid = uidActual();
    if (uid.isEmpty() || m_ws.cargando() || identidadIncompleta())
        co_return;
    QPointer<TaInvitacionPorEnlaceModelo> yo(this);
    // Set before the first wait: emptying the gate further down may trigger this method again, and
    // that nested call must return at once.
    poner(m_canjeando, true);

    const bool espera = co_await taEnlaceEsperaAIdentidad(m_identidad, uid);
    if (!yo)
        co_return;
    // Things may have moved while the identity loaded.
    if (espera || uidActual() != uid || m_ws.cargando() || !m_puerta.invitacionInicial()) {
        poner(m_canjeando, false);
        co_return;
    }
    // Copied out first, since the next line empties the optional it comes from.
    const QString texto = *m_puerta.invitacionInicial();
    m_puerta.setInvitacionInicial(std::nullopt);   // taken: a failed join is not retried
    const TaLecturaUnirse l = ajustesLeerInvitacion(texto);

    if (l.invitacion.isEmpty()) {
        if (l.vacia()) {
            // Nothing to join: the store words the refusal.
            co_await unirCon(uid, texto);
            if (!yo)
                co_return;
            co_await terminarCanje(uid);
            if (yo)
                poner(m_canjeando, false);
            co_return;
        }
        // A link to a company she is in already: straight to it, nothing to ask.
        if (const std::optional<Empresa> propia = co_await empresaPropiaDe(l)) {
            if (!yo)
                co_return;
            // The user may have changed while the documents were read, and a company that is
            // already active is not set again.
            if (uidActual() == uid && (!m_ws.activo() || m_ws.activo()->id != propia->id))
                m_ws.setActivo(*propia);
            poner(m_canjeando, false);
            co_return;
        }
        if (!yo)
            co_return;
        // A handle or a code from a link: the user chooses first.
        m_uidTarjeta = uid;
        // The user is stored with the question, so confirmarUnion can refuse if someone else is
        // signed in by then. m_canjeando falls only after the confirmation is set, which leaves no
        // gap for another try.
        poner(m_enlaceEnVuelo, std::optional<QString>(texto));
        poner(m_confirmacion, std::optional<TaConfirmacionUnion>(TaConfirmacionUnion{texto, l.handle, l.codigo}));
        poner(m_canjeando, false);
        co_return;
    }

    // Recorded before the invitation is read, so that devolverEnlaceSiToca can still find the link
    // if the window goes away during the wait.
    poner(m_enlaceEnVuelo, std::optional<QString>(texto));
    const std::optional<TaLecturaInvitacion> lectura = co_await ajustesLeerInvitacionCorreo(m_canal, l.invitacion);
    if (!yo)
        co_return;
    m_uidTarjeta = uid;
    TaTarjetaInvitacion tarjeta;
    tarjeta.enlace = texto;
    tarjeta.handleDelEnlace = l.handle;
    // May be empty when the reading gave nothing; the card is raised all the same, with the link
    // and its handle.
    tarjeta.lectura = lectura;
    poner(m_tarjeta, std::optional<TaTarjetaInvitacion>(tarjeta));
    poner(m_canjeando, false);
}

QCoro::Task<std::optional<Empresa>> TaInvitacionPorEnlaceModelo::empresaPropiaDe(TaLecturaUnirse lectura)
{
    // A copy, because the model's list may change while each document is awaited in turn.
    const QList<Empresa> empresas = m_ws.empresas();
    QPointer<TaInvitacionPorEnlaceModelo> yo(this);
    for (const Empresa &e : empresas) {
        // Personal spaces are never a match, and an id that is not valid must not reach the
        // document path.
        if (e.id.startsWith(QStringLiteral("personal_")) || !db::Path::isValidId(e.id.toStdString()))
            continue;
        const auto leido = co_await m_db.document("empresas/" + e.id.toStdString()).get();
        if (!yo)
            co_return std::nullopt;
        // A failed read counts as no match, so the worst outcome is that the user is asked about a
        // company already joined.
        if (!leido.ok() || !leido.value().exists())
            continue;
        const auto texto = [&](const char *campo) {
            const db::Value v = leido.value().get(std::string_view(campo));
            return LectorCampos::texto(&v).value_or(QString()).trimmed();
        };
        QString handle = texto("handle");
        if (handle.startsWith(u'@'))
            handle.remove(0, 1);
        // The link's code is compared in upper case and its handle in lower case, so
        // ajustesLeerInvitacion must deliver them that way: a stored "@Acme" matches the handle
        // "acme". The empty checks keep a company without a code from matching a link without one.
        if ((!lectura.codigo.isEmpty() && texto("codigoInvitacion").toUpper() == lectura.codigo)
            || (!lectura.handle.isEmpty() && handle.toLower() == lectura.handle))
            co_return e;
    }
    co_return std::nullopt;
}

// Runs the store for this one join. Callers read its error, notice and joined id after stop(), so
// those must outlive it.
QCoro::Task<> TaInvitacionPorEnlaceModelo::unirCon(QString uid, QString texto)
{
    m_espacios.start(uid);
    QPointer<TaInvitacionPorEnlaceModelo> yo(this);
    co_await m_espacios.unirse(texto);
    if (yo)
        m_espacios.stop();
}

QCoro::Task<std::optional<QString>> TaInvitacionPorEnlaceModelo::unirmeDesdeTarjeta()
{
    using R = std::optional<QString>;
    if (m_uidTarjeta.isEmpty() || !m_tarjeta)
        co_return R(QStringLiteral("Inicia sesión otra vez."));
    QPointer<TaInvitacionPorEnlaceModelo> yo(this);
    // Copied because the card can be closed, and m_tarjeta reset, while the join is under way.
    const QString enlace = m_tarjeta->enlace;
    co_await unirCon(m_uidTarjeta, enlace);
    if (!yo)
        co_return std::nullopt;
    if (const std::optional<QString> error = m_espacios.errorMsg()) {
        // The error moves from the store to the card, which stays open, so the user can press
        // again.
        m_espacios.limpiarErrorMsg();
        co_return R(*error);
    }
    // The outcome waits for the card to close. Dropping the link in flight keeps a link that has
    // been used from going back to the gate.
    poner(m_unidoDesdeTarjeta, true);
    poner(m_enlaceEnVuelo, std::optional<QString>());
    co_return std::nullopt;
}

QCoro::Task<> TaInvitacionPorEnlaceModelo::alCerrarTarjeta()
{
    poner(m_tarjeta, std::optional<TaTarjetaInvitacion>());
    if (m_unidoDesdeTarjeta) {
        poner(m_unidoDesdeTarjeta, false);
        co_await terminarCanje(m_uidTarjeta);
        co_return;
    }
    // Must come before the reset below, because it reads the link in flight. With a complete
    // identity nothing is returned, and closing the card drops the link.
    devolverEnlaceSiToca();
    poner(m_enlaceEnVuelo, std::optional<QString>());
}

QCoro::Task<> TaInvitacionPorEnlaceModelo::confirmarUnion()
{
    if (!m_confirmacion || m_canjeando)
        co_return;
    // Copied before the reset. From here the link is no longer in flight, so a failed join does
    // not put it back in the gate.
    const TaConfirmacionUnion c = *m_confirmacion;
    poner(m_confirmacion, std::optional<TaConfirmacionUnion>());
    poner(m_enlaceEnVuelo, std::optional<QString>());
    const QString uid = m_uidTarjeta;
    if (uid.isEmpty() || uid != uidActual()) {
        avisar(QStringLiteral("No se pudo entrar"), QStringLiteral("Inicia sesión otra vez."));
        co_return;
    }
    QPointer<TaInvitacionPorEnlaceModelo> yo(this);
    poner(m_canjeando, true);
    co_await unirCon(uid, c.enlace);
    if (!yo)
        co_return;
    co_await terminarCanje(uid);
    if (yo)
        poner(m_canjeando, false);
}

void TaInvitacionPorEnlaceModelo::descartarUnion()
{
    if (!m_confirmacion)
        return;
    poner(m_confirmacion, std::optional<TaConfirmacionUnion>());
    devolverEnlaceSiToca();
    poner(m_enlaceEnVuelo, std::optional<QString>());
}

void TaInvitacionPorEnlaceModelo::devolverEnlaceSiToca()
{
    if (!m_enlaceEnVuelo || !identidadIncompleta())
        return;
    const QString texto = *m_enlaceEnVuelo;
    poner(m_enlaceEnVuelo, std::optional<QString>());
    // A link that reached the gate in the meantime wins, and the older one is dropped.
    if (!m_puerta.invitacionInicial())
        m_puerta.setInvitacionInicial(texto);
}

// Reads the store in a fixed order: an error ends it, a joined id means the user is in, and
// neither of them means the request awaits approval.
QCoro::Task<> TaInvitacionPorEnlaceModelo::terminarCanje(QString uid)
{
    if (const std::optional<QString> error = m_espacios.errorMsg()) {
        avisar(QStringLiteral("No se pudo entrar"), *error);
        co_return;
    }
    const std::optional<QString> aviso = m_espacios.aviso();
    if (const std::optional<QString> id = m_espacios.ultimoIngresoId()) {
        QPointer<TaInvitacionPorEnlaceModelo> yo(this);
        // The company just joined may not be in the list yet, so it is loaded again before the
        // search by id.
        co_await m_ws.cargar(uid);
        if (!yo)
            co_return;
        for (const Empresa &e : m_ws.empresas()) {
            if (e.id != *id)
                continue;
            // Switching is itself the visible outcome; when the company is already active nothing
            // would change on screen, so an alert says it instead.
            if (!m_ws.activo() || m_ws.activo()->id != e.id) {
                m_ws.setActivo(e);
            } else {
                const QString nombre = e.id.startsWith(QStringLiteral("personal_")) ? QStringLiteral("Personal") : e.nombre;
                avisar(QStringLiteral("Ya estás dentro"), QStringLiteral("Ya formas parte de ") + nombre + u'.');
            }
            co_return;
        }
        // Reached when the reloaded list does not hold the joined id: the active company stays as
        // it was and only the notice is shown.
        avisar(QStringLiteral("Listo"), aviso.value_or(QStringLiteral("Ya formas parte de la empresa.")));
        co_return;
    }
    avisar(QStringLiteral("Solicitud enviada"), aviso.value_or(QStringLiteral("Un administrador tiene que aprobar tu entrada.")));
}
