/*
 * Runs each transcription request as a coroutine and turns the state it leaves into the row shown
 * under a voice note. A request registers a numbered entry with a shared cancel flag, then waits
 * for the engine's model, for its text and for the database write. Phases and the final outcome
 * are stored only while that numbered entry is still the current one, so a cancelled run can
 * finish late without disturbing a newer one. The row builder just reads the phase, capability and
 * failure, and the change signals tell listeners when to read them again.
 */
#include "chat/hojas/TaTranscripciones.h"

#include "model/mensajes/MessageStore.h"
#include "platform/cliente/Database.h"

#include <QLocale>
#include <QPointer>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

// A thread reply lives in the "hilo" collection under its parent message, any other message
// directly in the chat; an empty `hiloDe` counts as no thread. The result is an invalid reference
// when the parent's is invalid or `msgId` is not a valid id, and the caller must test it: `correr`
// treats it as a failed save.
db::DocumentReference refDe(db::Database &db, const QString &empresaId, const QString &chatId, const QString &msgId,
                            const std::optional<QString> &hiloDe)
{
    if (!hiloDe || hiloDe->isEmpty())
        return MessageStore::refMensaje(db, empresaId, chatId, msgId);
    const db::DocumentReference padre = MessageStore::refMensaje(db, empresaId, chatId, *hiloDe);
    if (!padre.valid() || !db::Path::isValidId(s(msgId)))
        return {};
    return padre.collection("hilo").document(s(msgId));
}

} // namespace

const QString TaTranscripciones::kNoPuede = QStringLiteral("Este aparato no puede transcribir notas de voz todavía.");
const QString TaTranscripciones::kNoEntendio = QStringLiteral("No se entendió el audio. Puedes intentarlo otra vez.");
const QString TaTranscripciones::kNoGuardo = QStringLiteral("Se transcribió, pero no se pudo guardar en el chat.");
const QString TaTranscripciones::kNoTranscribio = QStringLiteral("No se pudo transcribir el audio.");

TaTranscripciones &TaTranscripciones::compartida()
{
    static TaTranscripciones t(std::make_shared<TaTranscriptorLocal>());
    return t;
}

TaTranscripciones::TaTranscripciones(std::shared_ptr<TaTranscriptor> transcriptor, QObject *parent)
    : QObject(parent), m_transcriptor(std::move(transcriptor))
{
}

void TaTranscripciones::ponerTranscriptor(std::shared_ptr<TaTranscriptor> t)
{
    m_transcriptor = std::move(t);
    // An answer still on its way is the old one's and is dropped.
    m_consultando = false;
    // An invalid timer makes the last answer count as expired, so the call below asks at once
    // instead of waiting out the validity period.
    m_desdeConsulta.invalidate();
    consultarCapacidad();
}

void TaTranscripciones::consultarCapacidad()
{
    if (m_consultando || (m_desdeConsulta.isValid() && m_desdeConsulta.elapsed() < m_vigenciaMs))
        return;
    if (!m_transcriptor) {
        ponerCapacidad(nullptr, false);
        return;
    }
    m_consultando = true;
    consultar(m_transcriptor).then([] {});
}

QCoro::Task<> TaTranscripciones::consultar(std::shared_ptr<TaTranscriptor> t)
{
    // The store may be destroyed while the coroutine is suspended, so this guarded pointer is
    // tested before any member is touched again.
    QPointer<TaTranscripciones> yo = this;
    const std::optional<TaModeloVoz> modelo = co_await t->idioma();
    if (!yo || t != m_transcriptor) // replaced meanwhile: the new one is being asked
        co_return;
    m_consultando = false;
    ponerCapacidad(t, modelo.has_value());
}

void TaTranscripciones::ponerCapacidad(const std::shared_ptr<TaTranscriptor> &t, bool puede)
{
    // Restarted even when the answer is the same, so an unchanged answer also holds off the next
    // question for a full period.
    m_desdeConsulta.start();
    const Capacidad c = puede ? Capacidad::puede : Capacidad::noPuede;
    const QString motivo = puede || !t ? QString() : t->sinModelo();
    if (c == m_capacidad && motivo == m_sinModelo)
        return;
    m_capacidad = c;
    m_sinModelo = motivo;
    // A model has come: the failures it caused are no longer so.
    QStringList mendados;
    if (puede) {
        for (auto it = m_fallos.begin(); it != m_fallos.end();) {
            if (it->motivo == kNoPuede) {
                mendados << it.key();
                it = m_fallos.erase(it);
            } else {
                ++it;
            }
        }
    }
    emit capacidadCambio();
    for (const QString &id : std::as_const(mendados))
        emit cambio(id);
}

bool TaTranscripciones::aplica(const Mensaje &m)
{
    return m.tipo == QLatin1String("audio") && !m.url.isEmpty() && m.transcripcion.isEmpty() && !m.eliminado;
}

std::optional<TaFaseTranscripcion> TaTranscripciones::fase(const QString &msgId) const
{
    const auto it = m_fases.constFind(msgId);
    return it == m_fases.cend() ? std::nullopt : std::optional<TaFaseTranscripcion>(*it);
}

std::optional<TaTranscripciones::Fallo> TaTranscripciones::fallo(const QString &msgId) const
{
    const auto it = m_fallos.constFind(msgId);
    return it == m_fallos.cend() ? std::nullopt : std::optional<Fallo>(*it);
}

// Preconditions are checked before any state changes, so a refused request emits nothing and
// leaves an earlier failure in place.
void TaTranscripciones::pedir(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &chatId,
                              const std::optional<QString> &hiloDe)
{
    if (!aplica(m) || m.id.isEmpty() || m_enVuelo.contains(m.id) || m_fases.contains(m.id))
        return;
    if (empresaId.isEmpty() || chatId.isEmpty() || db.uid().empty())
        return;
    m_fallos.remove(m.id);
    m_fases.insert(m.id, TaFaseTranscripcion{TaFaseTranscripcion::Tipo::transcribiendo, 0});
    const quint64 ficha = m_siguiente++;
    auto cancelado = std::make_shared<std::atomic<bool>>(false);
    // The entry must exist before `correr` is called: a coroutine runs at once up to its first
    // suspension, and without an engine it ends inside that call, where `vigente` needs the entry
    // to record the failure.
    m_enVuelo.insert(m.id, EnVuelo{ficha, cancelado});
    emit cambio(m.id);
    correr(db, m, empresaId, chatId, hiloDe, ficha, db.uid(), cancelado).then([] {});
}

// The number tells two runs of one message apart. If run 7 is cancelled and the message is asked
// for again as run 8, the id is present but 7 no longer matches, so the late results of run 7 are
// ignored.
bool TaTranscripciones::vigente(const QString &id, quint64 ficha) const
{
    const auto it = m_enVuelo.constFind(id);
    return it != m_enVuelo.cend() && it->ficha == ficha;
}

void TaTranscripciones::ponerFase(const QString &id, quint64 ficha, TaFaseTranscripcion f)
{
    if (!vigente(id, ficha))
        return;
    // Clamped before comparing, so reports of 1.2 and then 1.5 both count as 1.0 and the second
    // emits nothing.
    f.progreso = std::clamp(f.progreso, 0.0, 1.0);
    // `value` gives a default phase for a missing id, so `contains` is needed to tell that from a
    // stored phase that equals it.
    if (m_fases.value(id) == f && m_fases.contains(id))
        return;
    m_fases.insert(id, f);
    emit cambio(id);
}

QCoro::Task<> TaTranscripciones::correr(db::Database &db, Mensaje m, QString empresaId, QString chatId,
                                        std::optional<QString> hiloDe, quint64 ficha, std::string uid,
                                        std::shared_ptr<std::atomic<bool>> cancelado)
{
    QPointer<TaTranscripciones> yo = this;
    // The database can also go away during a wait; a null `base` is handled like a change of
    // account, with nothing written.
    QPointer<db::Database> base = &db;
    const QString id = m.id;
    const auto actual = [yo, id, ficha] { return yo && yo->vigente(id, ficha); };
    // A copy: the app may install another one meanwhile.
    const std::shared_ptr<TaTranscriptor> motor = m_transcriptor;
    // This result stands when there is no engine or no model; being definitive, it becomes a
    // failure without retry.
    TaResultadoTranscripcion r = TaResultadoTranscripcion::deError(kNoPuede, true);
    if (!motor)
        ponerCapacidad(nullptr, false);
    if (motor) {
        const std::optional<TaModeloVoz> modelo = co_await motor->idioma();
        // An engine replaced during the wait must not overwrite what is known of its successor.
        if (yo && motor == yo->m_transcriptor)
            yo->ponerCapacidad(motor, modelo.has_value());
        // Tested after the wait for the model, so a request cancelled meanwhile never starts the
        // engine's work.
        if (cancelado->load())
            r = TaResultadoTranscripcion::cancelada();
        else if (modelo) {
            // Named, so nothing the engine holds is a temporary of the suspended expression.
            const TaTranscriptor::Avance alFase = [yo, id, ficha](TaFaseTranscripcion f) {
                if (yo)
                    yo->ponerFase(id, ficha, f);
            };
            QCoro::Task<TaResultadoTranscripcion> tarea = motor->transcribir(m.url, *modelo, alFase, cancelado);
            r = co_await std::move(tarea);
        }
    }
    if (!yo)
        co_return;
    std::optional<Fallo> fallo;
    // Text of only spaces becomes an error before the branches below, so a blank transcription is
    // never saved.
    if (r.fin == TaResultadoTranscripcion::Fin::texto && r.texto.trimmed().isEmpty())
        r = TaResultadoTranscripcion::deError(kNoEntendio, true);
    if (r.fin == TaResultadoTranscripcion::Fin::error) {
        // A cancelled result enters neither this branch nor the next and leaves no failure.
        fallo = Fallo{r.error.mensaje.isEmpty() ? kNoTranscribio : r.error.mensaje, std::nullopt, !r.error.definitivo};
    } else if (r.fin == TaResultadoTranscripcion::Fin::texto && !cancelado->load()) {
        // Written only as the user who asked: after a sign-out or a change of account nothing is
        // written and nothing recorded.
        if (base && base->uid() == uid) {
            const QString texto = r.texto.trimmed();
            const db::DocumentReference ref = refDe(*base, empresaId, chatId, id, hiloDe);
            bool guardado = false;
            if (ref.valid()) {
                const db::FieldInputs campos{{db::FieldPath::field("transcripcion"), s(texto)}};
                const db::Status st = co_await ref.update(campos);
                guardado = st.ok();
            }
            if (!guardado)
                fallo = Fallo{kNoGuardo, texto};
        }
    }
    // Cancelled, replaced or cleared meanwhile: the newer state stays as it is.
    if (!actual())
        co_return;
    m_enVuelo.remove(id);
    m_fases.remove(id);
    if (fallo)
        m_fallos.insert(id, *fallo);
    emit cambio(id);
}

// Does nothing unless the message has a running entry, so a failure already recorded survives. The
// coroutine is not destroyed: it shares the flag, and finds its entry gone when it resumes.
void TaTranscripciones::cancelar(const QString &msgId)
{
    const auto it = m_enVuelo.find(msgId);
    if (it == m_enVuelo.end())
        return;
    it->cancelado->store(true);
    m_enVuelo.erase(it);
    m_fases.remove(msgId);
    m_fallos.remove(msgId);
    emit cambio(msgId);
}

void TaTranscripciones::cancelarTodas()
{
    // Ids are taken before the maps are emptied. A running message is in both `m_enVuelo` and
    // `m_fases`, so duplicates are removed to signal it once, and only after everything is
    // cleared.
    QStringList ids = m_enVuelo.keys() + m_fallos.keys() + m_fases.keys();
    for (const EnVuelo &v : std::as_const(m_enVuelo))
        v.cancelado->store(true);
    m_enVuelo.clear();
    m_fases.clear();
    m_fallos.clear();
    ids.removeDuplicates();
    for (const QString &id : std::as_const(ids))
        emit cambio(id);
}

void TaTranscripciones::olvidarFallo(const QString &msgId)
{
    if (m_fallos.remove(msgId))
        emit cambio(msgId);
}

QString TaFilaTranscribir::rotulo(const TaFaseTranscripcion &f)
{
    if (f.tipo == TaFaseTranscripcion::Tipo::transcribiendo)
        return QStringLiteral("Transcribiendo…");
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    // Rounded to the nearest whole number: 0.426 gives 42.6 and shows as 43.
    const int pct = int(std::lround(std::clamp(f.progreso, 0.0, 1.0) * 100));
    return QStringLiteral("Preparando… ") + es.toString(pct) + QStringLiteral(" %");
}

// The order of the cases decides what wins: a phase in progress hides a missing model, and a
// missing model hides a recorded failure.
TaFilaTranscribir TaFilaTranscribir::de(const Mensaje &m, bool conTranscribir, const TaTranscripciones &t)
{
    TaFilaTranscribir r;
    if (!conTranscribir || !TaTranscripciones::aplica(m))
        return r;
    if (const auto f = t.fase(m.id)) {
        r.estado = Estado::enCurso;
        r.texto = rotulo(*f);
        if (t.enVuelo(m.id))
            r.botones << Boton{QStringLiteral("cancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar la transcripción")};
        return r;
    }
    // Without a model for the user's language nothing can work: no offer, no retry.
    if (t.capacidad() == TaTranscripciones::Capacidad::noPuede) {
        r.estado = Estado::noPuede;
        r.texto = TaTranscripciones::kNoPuede;
        r.detalle = t.sinModelo();
        return r;
    }
    if (const auto f = t.fallo(m.id)) {
        r.estado = Estado::fallo;
        r.texto = f->motivo;
        if (f->reintentable)
            r.botones << Boton{QStringLiteral("reintentar"), QStringLiteral("Reintentar"), QStringLiteral("Reintentar la transcripción")};
        if (f->textoRescatado)
            r.botones << Boton{QStringLiteral("copiar"), QStringLiteral("Copiar el texto"), QStringLiteral("Copiar el texto transcrito")};
        return r;
    }
    // Also reached while the capability is still unknown, so the offer does not wait for the
    // device's answer.
    r.estado = Estado::oferta;
    r.botones << Boton{QStringLiteral("transcribir"), QStringLiteral("Transcribir audio"), QStringLiteral("Transcribir esta nota de voz")};
    return r;
}
