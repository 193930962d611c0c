#include "chat/ColaAdjuntos.h"

#include <QFile>
#include <QPointer>

ColaAdjuntos::ColaAdjuntos(QObject *parent) : QObject(parent) {}

void ColaAdjuntos::agregar(EnvioAdjunto envio, bool voz)
{
    (voz ? m_enCursoVoz : m_enCurso).insert(envio.id);
    m_envios.append(std::move(envio));
    emit enviosCambio();
}

void ColaAdjuntos::borrar(const QString &ruta) const
{
    if (borrarDocumento && !ruta.isEmpty())
        borrarDocumento(ruta);
}

void ColaAdjuntos::vaciar(MotivoVaciar motivo)
{
    const QSet<QString> guardados = m_diario ? m_diario->alVaciar(motivo, m_envios) : QSet<QString>();
    // The placeholders of kept items stay for the resumed upload.
    for (EnvioAdjunto &e : m_envios) {
        if (!guardados.contains(e.id))
            continue;
        e.mensajePendiente.reset();
        if (e.grupo)
            m_albumPendiente.remove(*e.grupo);
    }
    for (EnvioAdjunto &e : m_envios) {
        if (e.subida)
            e.subida->cancelar();
        if (e.mensajePendiente) {
            borrar(*e.mensajePendiente);
            e.mensajePendiente.reset();
        }
        if (e.temporal)
            QFile::remove(e.origen);   // a missing file is fine
        if (e.subida)
            e.subida->limpiarTemporales();
    }
    for (const QString &ruta : std::as_const(m_albumPendiente))
        borrar(ruta);
    m_albumPendiente.clear();
    QList<EnvioAdjunto> antes;
    antes.swap(m_envios);
    emit enviosCambio();
    // Nobody may wait for a turn that will never come.
    for (EnvioAdjunto &e : antes) {
        e.soltoTurno = true;
        const QList<std::function<void()>> esperando = std::exchange(e.esperandoTurno, {});
        for (const auto &seguir : esperando) {
            if (seguir)
                seguir();
        }
    }
    m_enCurso.clear();
    m_enCursoVoz.clear();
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
        co_await m_diario->vuelta(s.uid, s.empresaId, ahora.value_or(QDateTime::currentDateTimeUtc()));
        if (!yo)
            co_return;   // the queue went with its window
        if (!m_otraVueltaDiario)
            break;
        m_otraVueltaDiario = false;
    }
    if (yo)
        m_retomando = false;
}
