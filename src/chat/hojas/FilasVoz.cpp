/*
 * Keeps the transcription row of each visible voice note in step with the shared transcriptions.
 * mostrar records the message under its row key and the key under the message id; changes arrive
 * by message id, are turned back into a row key and run actualizar, which rebuilds the row and
 * tells the list only if it differs. Clicks go the other way, through accion, to the
 * transcriptions, whose later change signal updates the row.
 */
#include "chat/hojas/FilasVoz.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/hojas/TaTranscripciones.h"

#include <QClipboard>
#include <QGuiApplication>

FilasVoz::FilasVoz(TaTranscripciones &transcripciones, TaPintorBurbuja &pintor, QObject *parent)
    : QObject(parent), m_transcripciones(transcripciones), m_pintor(pintor)
{
    connect(&m_transcripciones, &TaTranscripciones::cambio, this, [this](const QString &msgId) {
        // The transcriptions are shared, so a change may concern a message that has no row here;
        // its key comes back empty and is ignored.
        const QString clave = m_porMensaje.value(msgId);
        if (!clave.isEmpty())
            actualizar(clave);
    });
    // Whether the device can transcribe at all changes every voice note's row.
    connect(&m_transcripciones, &TaTranscripciones::capacidadCambio, this, [this] {
        const QStringList claves = m_filas.keys();
        for (const QString &k : claves)
            actualizar(k);
    });
}

void FilasVoz::fijarContexto(Contexto c)
{
    // ocultar edits m_filas, so the loop runs over a copy of the keys.
    const QStringList claves = m_filas.keys();
    for (const QString &k : claves)
        ocultar(k);
    m_ctx = std::move(c);
}

void FilasVoz::mostrar(const QString &clave, const Mensaje &m)
{
    if (clave.isEmpty())
        return;
    // A key that now shows another kind of message must lose the row it had as a voice note.
    if (m.tipo != QLatin1String("audio")) {
        ocultar(clave);
        return;
    }
    m_filas.insert(clave, m);
    m_porMensaje.insert(m.id, clave);
    actualizar(clave);
    // Asked after the row is stored, so an answer through capacidadCambio finds it in m_filas.
    if (m_ctx.conTranscribir && TaTranscripciones::aplica(m))
        m_transcripciones.consultarCapacidad();
}

void FilasVoz::ocultar(const QString &clave)
{
    if (!m_filas.contains(clave))
        return;
    // The stored message supplies the id needed to clear the reverse entry as well.
    m_porMensaje.remove(m_filas.take(clave).id);
    TaEstadoFila e = m_pintor.estado(clave);
    if (e.transcribir != TaFilaTranscribir{}) {
        e.transcribir = {};
        m_pintor.fijarEstado(clave, e);
    }
}

TaFilaTranscribir FilasVoz::fila(const QString &clave) const { return m_pintor.estado(clave).transcribir; }

void FilasVoz::actualizar(const QString &clave)
{
    const auto it = m_filas.constFind(clave);
    if (it == m_filas.cend())
        return;
    const TaFilaTranscribir f = TaFilaTranscribir::de(*it, m_ctx.conTranscribir, m_transcripciones);
    TaEstadoFila e = m_pintor.estado(clave);
    if (e.transcribir == f)
        return;
    e.transcribir = f;
    m_pintor.fijarEstado(clave, e);
    emit filaCambio(clave);
}

bool FilasVoz::accion(const QString &clave, const QString &zona)
{
    const auto it = m_filas.constFind(clave);
    if (it == m_filas.cend())
        return false;
    // A copy, since the calls below may lead to signals that change m_filas while the message is
    // still in use.
    const Mensaje m = *it;
    if (zona == QLatin1String("transcribir") || zona == QLatin1String("reintentarTranscripcion")) {
        // A refused permission or a missing database still returns true: the zone was recognised,
        // though nothing is requested.
        if (!m_ctx.db || (m_ctx.puedeTranscribir && !m_ctx.puedeTranscribir()))
            return true;
        m_transcripciones.pedir(*m_ctx.db, m, m_ctx.empresaId, m_ctx.chatId, m_ctx.hiloDe);
        return true;
    }
    if (zona == QLatin1String("cancelarTranscripcion")) {
        m_transcripciones.cancelar(m.id);
        return true;
    }
    if (zona == QLatin1String("copiarTranscripcion")) {
        const std::optional<TaTranscripciones::Fallo> f = m_transcripciones.fallo(m.id);
        // The clipboard is touched only when the failure rescued some text; the failure is
        // forgotten either way.
        if (f && f->textoRescatado) {
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(*f->textoRescatado);
        }
        m_transcripciones.olvidarFallo(m.id);
        return true;
    }
    return false;
}
