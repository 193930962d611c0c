/*
 * Sends queued files one after another through a shared upload object and sorts each result into
 * attachments, refusals or a stop. A coroutine takes files from the waiting list until it is empty
 * or a result stops it, and a retry resends the stopped file and then hands over to that same
 * loop. The working flag keeps a second loop from starting. The generation number, raised on
 * cancel and on destruction, tells a coroutine that resumes late to leave without touching
 * anything.
 */
#include "company/comun/ColaAdjuntosEmp.h"

#include "media/subidas/TaSubidaMedios.h"

#include <QFileInfo>
#include <QPointer>

ColaAdjuntosEmp::ColaAdjuntosEmp(std::shared_ptr<TaSubidaMedios> subida, QString empresaId, DestinoMedio destino,
                                 DialectoAdjunto dialecto, QList<AdjuntoEmp> iniciales, QObject *parent)
    : QObject(parent), m_subida(std::move(subida)), m_empresaId(std::move(empresaId)), m_destino(std::move(destino)),
      m_dialecto(dialecto), m_adjuntos(std::move(iniciales))
{
}

ColaAdjuntosEmp::~ColaAdjuntosEmp()
{
    // The QPointers held by the coroutines are still set while this body runs, so the raised
    // generation is what turns away one that resumes during the cancel.
    ++m_generacion;
    if (m_subida && m_trabajando)
        m_subida->cancelar();
}

bool ColaAdjuntosEmp::sinRemedio(int tipoError)
{
    using T = ErrorMedio::Tipo;
    switch (T(tipoError)) {
    case T::archivoIlegible:
    case T::esCarpeta:
    case T::demasiadoGrande:
    case T::soloImagenes:
    case T::imagenIlegible:
    case T::noEsFotoDeUnaVista:
        return true;
    case T::sinSesion:
    case T::sinPermiso:
    case T::sinRed:
    case T::cancelada:
    case T::otro:
        break;
    }
    return false;
}

void ColaAdjuntosEmp::agregar(const QList<QUrl> &archivos)
{
    bool algo = false;
    for (const QUrl &u : archivos) {
        if (!u.isLocalFile()) {
            m_rechazados.append({QUuid::createUuid(), u.fileName().isEmpty() ? u.toString() : u.fileName(),
                                 QStringLiteral("Solo se pueden adjuntar archivos de este equipo.")});
            algo = true;
            continue;
        }
        // The running file has already left m_espera, so the same path can be queued again while
        // it uploads.
        if (!m_espera.contains(u.toLocalFile()))
            m_espera.append(u.toLocalFile());
        algo = true;
    }
    if (algo)
        emit cambio();
    // A running loop picks up the new files by itself, as it checks the list again after each
    // upload.
    if (!m_trabajando && !m_espera.isEmpty() && m_subida)
        seguir();
}

void ColaAdjuntosEmp::agregarAdjunto(const AdjuntoEmp &adjunto)
{
    m_adjuntos.append(adjunto);
    emit cambio();
}

int ColaAdjuntosEmp::pendientes() const
{
    // The failed file was taken out of m_espera when it was sent, so it is counted apart: two
    // waiting and one that can be retried give 3.
    const bool detenida = !m_trabajando && m_subida && m_subida->estado() == TaSubidaMedios::Estado::fallo &&
                          m_subida->puedeReintentar();
    return enEspera() + (detenida ? 1 : 0);
}

void ColaAdjuntosEmp::quitar(const QString &id)
{
    for (qsizetype i = 0; i < m_adjuntos.size(); ++i)
        if (m_adjuntos.at(i).id == id) {
            m_adjuntos.removeAt(i);
            emit cambio();
            return;
        }
}

void ColaAdjuntosEmp::cancelar()
{
    const bool habia = !m_espera.isEmpty() || m_trabajando;
    m_espera.clear();
    // The list is emptied and the generation raised before the upload is cancelled, so a coroutine
    // resumed by it leaves at once. It then does not reset the working flag, which is why that
    // happens here.
    ++m_generacion;
    m_trabajando = false;
    if (m_subida)
        m_subida->cancelar();
    if (habia)
        emit cambio();
}

void ColaAdjuntosEmp::reintentar()
{
    if (m_trabajando || !m_subida || !m_subida->puedeReintentar())
        return;
    reintentarYSeguir();
}

void ColaAdjuntosEmp::limpiarRechazados()
{
    if (m_rechazados.isEmpty())
        return;
    m_rechazados.clear();
    emit cambio();
}

void ColaAdjuntosEmp::rechazar(const QString &nombre, const QString &motivo)
{
    m_rechazados.append({QUuid::createUuid(), nombre, motivo});
    emit cambio();
}

bool ColaAdjuntosEmp::aplicar(const ResultadoSubida &r, const QString &nombre)
{
    if (r.medio) {
        // Listeners hear of the upload before the limit is checked. With 50 attachments held, the
        // next file is still announced, then listed as refused, and the queue goes on.
        emit subido(*r.medio);
        if (m_soloEntrega)
            return true;
        if (m_adjuntos.size() < kMaximo)
            m_adjuntos.append(AdjuntoEmp::subido(*r.medio, nombre, m_dialecto));
        else
            m_rechazados.append({QUuid::createUuid(), nombre,
                                 QStringLiteral("Ya tiene %1 adjuntos, el máximo.").arg(kMaximo)});
        return true;
    }
    const ErrorMedio e = r.error.value_or(ErrorMedio{});
    if (e.tipo == ErrorMedio::Tipo::cancelada) {
        // A cancelled upload drops the waiting files as well, unlike a failure that a retry may
        // cure, which leaves them queued.
        m_espera.clear();
        return false;
    }
    if (sinRemedio(int(e.tipo))) {
        m_rechazados.append({QUuid::createUuid(), nombre, e.mensaje()});
        return true;
    }
    return false;   // left in the progress row; the rest waits for a retry
}

QCoro::Task<> ColaAdjuntosEmp::seguir()
{
    QPointer<ColaAdjuntosEmp> yo(this);
    const quint64 gen = m_generacion;
    // Set before the first await, so files added during the upload join this loop.
    m_trabajando = true;
    emit cambio();
    while (!m_espera.isEmpty()) {
        const QString archivo = m_espera.takeFirst();
        m_enCurso = archivo;
        PeticionSubida p;
        p.archivo = archivo;
        p.empresaId = m_empresaId;
        p.destino = m_destino;
        std::shared_ptr<TaSubidaMedios> subida = m_subida;   // alive across the await
        auto envio = subida->subir(std::move(p));
        const ResultadoSubida r = co_await std::move(envio);
        // The object may be gone after the await, so the pointer is tested before the generation
        // is read.
        if (!yo || gen != m_generacion)
            co_return;
        if (!aplicar(r, QFileInfo(archivo).fileName()))
            break;
        emit cambio();
    }
    m_trabajando = false;
    emit cambio();
}

QCoro::Task<> ColaAdjuntosEmp::reintentarYSeguir()
{
    QPointer<ColaAdjuntosEmp> yo(this);
    const quint64 gen = m_generacion;
    m_trabajando = true;
    emit cambio();
    std::shared_ptr<TaSubidaMedios> subida = m_subida;
    auto otra = subida->reintentar();
    const ResultadoSubida r = co_await std::move(otra);
    if (!yo || gen != m_generacion)
        co_return;
    // The flag is lowered first because seguir raises it again for the remaining files. It also
    // emits cambio, so that path returns without a second signal.
    m_trabajando = false;
    if (aplicar(r, QFileInfo(m_enCurso).fileName()) && !m_espera.isEmpty()) {
        seguir();
        co_return;
    }
    emit cambio();
}
