#include "chat/hojas/TaTranscripciones.h"

#include "model/MessageStore.h"
#include "platform/cliente/Database.h"

#include <QLocale>
#include <QPointer>

namespace {

std::string s(const QString &t) { return t.toStdString(); }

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

TaTranscripciones &TaTranscripciones::compartida()
{
    static TaTranscripciones t;
    return t;
}

TaTranscripciones::TaTranscripciones(QObject *parent) : QObject(parent) {}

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

void TaTranscripciones::pedir(db::Database &db, const Mensaje &m, const QString &empresaId, const QString &chatId,
                              const std::optional<QString> &hiloDe)
{
    if (!aplica(m) || m.id.isEmpty() || m_enVuelo.contains(m.id))
        return;
    const quint64 ficha = m_siguiente++;
    m_enVuelo.insert(m.id, ficha);
    m_fases.insert(m.id, TaFaseTranscripcion{});
    emit cambio(m.id);
    correr(db, m, empresaId, chatId, hiloDe, ficha).then([] {});
}

void TaTranscripciones::ponerFase(const QString &id, quint64 ficha, TaFaseTranscripcion f)
{
    if (m_enVuelo.value(id) != ficha)
        return;
    f.progreso = std::clamp(f.progreso, 0.0, 1.0);
    m_fases.insert(id, f);
    emit cambio(id);
}

QCoro::Task<> TaTranscripciones::correr(db::Database &db, Mensaje m, QString empresaId, QString chatId,
                                        std::optional<QString> hiloDe, quint64 ficha)
{
    QPointer<TaTranscripciones> yo = this;
    const QString id = m.id;
    const auto vigente = [yo, id, ficha] { return yo && yo->m_enVuelo.value(id) == ficha; };
    QString motivo;
    std::optional<QString> texto;
    if (m_transcriptor) {
        // Named, so nothing the engine holds is a temporary of the suspended expression.
        const std::function<void(TaFaseTranscripcion)> alFase = [yo, id, ficha](TaFaseTranscripcion f) {
            if (yo)
                yo->ponerFase(id, ficha, f);
        };
        const std::function<bool()> cancelado = [vigente] { return !vigente(); };
        const Transcriptor motor = m_transcriptor; // a copy: the app may install another meanwhile
        QCoro::Task<std::optional<QString>> tarea = motor(m.url, alFase, cancelado, &motivo);
        texto = co_await std::move(tarea);
    } else {
        motivo = QStringLiteral("Este equipo no tiene dónde transcribir notas de voz.");
    }
    if (!vigente())
        co_return; // cancelled meanwhile
    std::optional<Fallo> fallo;
    if (!texto || texto->trimmed().isEmpty()) {
        fallo = Fallo{motivo.isEmpty() ? QStringLiteral("No se pudo transcribir la nota de voz.") : motivo, std::nullopt};
    } else {
        const db::DocumentReference ref = refDe(db, empresaId, chatId, id, hiloDe);
        bool guardado = false;
        if (ref.valid()) {
            const db::FieldInputs campos{{db::FieldPath::field("transcripcion"), s(texto->trimmed())}};
            const db::Status r = co_await ref.update(campos);
            guardado = r.ok();
        }
        if (!vigente())
            co_return;
        if (!guardado)
            fallo = Fallo{QStringLiteral("Se transcribió, pero no se pudo guardar en el chat."), texto->trimmed()};
    }
    m_enVuelo.remove(id);
    m_fases.remove(id);
    if (fallo)
        m_fallos.insert(id, *fallo);
    else
        m_fallos.remove(id);
    emit cambio(id);
}

void TaTranscripciones::cancelar(const QString &msgId)
{
    if (!m_enVuelo.remove(msgId))
        return;
    m_fases.remove(msgId);
    m_fallos.remove(msgId);
    emit cambio(msgId);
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
    const int pct = int(std::lround(std::clamp(f.progreso, 0.0, 1.0) * 100));
    return QStringLiteral("Preparando… ") + es.toString(pct) + QStringLiteral(" %");
}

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
    if (const auto f = t.fallo(m.id)) {
        r.estado = Estado::fallo;
        r.texto = f->motivo;
        r.botones << Boton{QStringLiteral("reintentar"), QStringLiteral("Reintentar"), QStringLiteral("Reintentar la transcripción")};
        if (f->textoRescatado)
            r.botones << Boton{QStringLiteral("copiar"), QStringLiteral("Copiar el texto"), QStringLiteral("Copiar el texto transcrito")};
        return r;
    }
    r.estado = Estado::oferta;
    r.botones << Boton{QStringLiteral("transcribir"), QStringLiteral("Transcribir audio"), QStringLiteral("Transcribir esta nota de voz")};
    return r;
}
