// The attachment queue's retries, cancellations and removals, and its emptying (sign-out, company
// switch) and the journal it takes up again after a restart.
// The attachment queue: enqueueing, the pump (one upload at a time), turns per chat or thread,
// failures, retries and removal, emptying and the journal's resume. The message documents and
// the chat trail are in ColaAdjuntosDocumentos.cpp.
#include "chat/ColaAdjuntos.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/subidas/TaMiniaturaChat.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUuid>

#include <coroutine>

// --- Retries and removal ---

void ColaAdjuntos::reintentarJuntos(const QList<EnvioPtr> &items)
{
    bool alguno = false;
    QSet<QString> documentos;
    for (const EnvioPtr &e : items) {
        if (!e || e->estado.caso != EstadoEnvioAdjunto::Caso::fallo)
            continue;
        ponerEstado(*e, {EstadoEnvioAdjunto::Caso::esperando, {}});
        if (e->enDiario && m_diario)
            m_diario->refrescar(*e);
        if (e->mensajePendiente)
            documentos.insert(*e->mensajePendiente);
        else if (e->grupo && m_albumPendiente.contains(*e->grupo))
            documentos.insert(m_albumPendiente.value(*e->grupo));
        alguno = true;
    }
    if (!alguno)
        return;
    for (const QString &ruta : std::as_const(documentos)) {
        if (m_diario)
            escribirRetoma(ruta, QStringLiteral("reintento"));
        else
            marcarSubiendoDocumento(ruta);
    }
    bombear();
}

void ColaAdjuntos::cancelar(const QString &id)
{
    const EnvioPtr e = envio(id);
    if (!e)
        return;
    if (e->subida)
        e->subida->cancelar();   // deletes what was already sent of it
    quitar(e);
}

void ColaAdjuntos::quitar(EnvioPtr item)
{
    if (!item)
        return;
    if (m_envios.contains(item) && m_diario && item->enDiario) {
        item->enDiario = false;
        m_diario->borrar(item->entradaId);
    }
    pararLatido(item->id);
    if (item->temporal)
        QFile::remove(item->origen);   // a missing file is fine; the user's own files are never touched
    if (item->subida)
        item->subida->limpiarTemporales();
    retirarMensajePendiente(*item);
    const qsizetype antes = m_envios.size();
    m_envios.removeIf([&](const EnvioPtr &e) { return e->id == item->id; });
    if (m_envios.size() != antes)
        emit enviosCambio();
    soltarTurno(*item);
    if (item->grupo) {
        // The album may now be complete without it, or, left empty, its placeholder goes.
        const QString grupo = *item->grupo;
        const DestinoAdjuntoChat destino = item->destino;
        if (!miembros(grupo).isEmpty())
            QMetaObject::invokeMethod(this, [this, grupo] { publicarAlbumSiCompleto(grupo); }, Qt::QueuedConnection);
        else if (m_albumPendiente.contains(grupo))
            QMetaObject::invokeMethod(this, [this, grupo, destino] { retirarAlbum(grupo, destino); }, Qt::QueuedConnection);
    }
}

void ColaAdjuntos::retirarMensajePendiente(EnvioAdjunto &item)
{
    if (!item.mensajePendiente)
        return;
    const QString ruta = *std::exchange(item.mensajePendiente, std::nullopt);
    borrar(ruta);
    reponerRastro(ruta.section(QLatin1Char('/'), -1), item.destino);
}

void ColaAdjuntos::borrar(const QString &ruta) const
{
    if (borrarDocumento && !ruta.isEmpty())
        borrarDocumento(ruta);
}

// --- Emptying and the journal ---

void ColaAdjuntos::vaciar(MotivoVaciar motivo)
{
    for (QObject *reloj : std::as_const(m_latidos))
        reloj->deleteLater();
    m_latidos.clear();
    QList<EnvioAdjunto> copias;
    for (const EnvioPtr &e : std::as_const(m_envios))
        copias << *e;
    const QSet<QString> guardados = m_diario ? m_diario->alVaciar(motivo, copias) : QSet<QString>();
    // The placeholders of kept items stay for the resumed upload.
    for (const EnvioPtr &e : std::as_const(m_envios)) {
        if (!guardados.contains(e->id))
            continue;
        e->mensajePendiente.reset();
        if (e->grupo)
            m_albumPendiente.remove(*e->grupo);
    }
    for (const EnvioPtr &e : std::as_const(m_envios)) {
        if (e->subida)
            e->subida->cancelar();
        if (e->mensajePendiente) {
            borrar(*e->mensajePendiente);
            e->mensajePendiente.reset();
        }
        if (e->temporal)
            QFile::remove(e->origen);   // a missing file is fine
        if (e->subida)
            e->subida->limpiarTemporales();
    }
    for (const QString &ruta : std::as_const(m_albumPendiente))
        borrar(ruta);
    m_albumPendiente.clear();
    const QList<EnvioPtr> antes = std::exchange(m_envios, {});
    m_enCurso.clear();
    m_enCursoVoz.clear();
    emit enviosCambio();
    // Nobody may wait for a turn that will never come.
    for (const EnvioPtr &e : antes)
        soltarTurno(*e);
}

QCoro::Task<> ColaAdjuntos::retomarDiario(QString uid, std::optional<QString> empresaId, std::optional<QDateTime> ahora)
{
    if (!m_diario)
        co_return;
    m_diario->olvidar(uid);
    m_sesionDiario = Sesion{uid, empresaId};
    if (m_retomando) {
        m_otraVueltaDiario = true;
        co_return;
    }
    m_retomando = true;
    m_otraVueltaDiario = false;
    QPointer<ColaAdjuntos> yo(this);
    while (yo && m_sesionDiario && m_diario) {
        const Sesion s = *m_sesionDiario;
        auto pasada = m_diario->vuelta(s.uid, s.empresaId, ahora.value_or(QDateTime::currentDateTimeUtc()));
        co_await std::move(pasada);
        if (!yo)
            co_return;   // the queue went with its window
        if (!m_otraVueltaDiario)
            break;
        m_otraVueltaDiario = false;
    }
    if (yo)
        m_retomando = false;
}
