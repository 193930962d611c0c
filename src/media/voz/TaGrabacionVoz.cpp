/*
 * Takes a voice note from the first microphone segment to one finished file, on the GUI thread,
 * with joins, compaction and the sweep of old files on worker threads. `abrirTramo` starts a
 * segment on the motor; `cerrarTramo` passes it to the coroutine `cerrar`, and `tramoCerrado`
 * lists it in `m_tramos` and goes on with a waiting resume or the pre-listen. Code that returns
 * from a wait compares `m_generacion` or `m_turnoEscucha` with the value it took before: if it
 * moved, that recording or pre-listen was dropped, so it deletes its file and leaves the recorder
 * alone. The pre-listen is discarded before segment files are deleted, so that the player holds
 * none of them.
 */
#include "media/voz/TaGrabacionVoz.h"

#include "media/TaCarpetaPrivada.h"
#include "media/reproductores/TaJugador.h"
#include "media/reproductores/TaReproductores.h"
#include "media/voz/TaUnionVoz.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QPromise>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

const QString kNoAbre = QStringLiteral("El sistema no dejó abrir el micrófono. Comprueba que ninguna otra app lo esté usando.");
const QString kNoEmpieza = QStringLiteral("No se pudo empezar a grabar: ");
constexpr qint64 kEdadHuerfano = 3600;   // seconds
const QString kNoReanuda = QStringLiteral("No se pudo reanudar la grabación. Puedes enviar lo que ya se grabó.");
const QString kSinAudio = QStringLiteral(
    "Se interrumpió la grabación: dejó de entrar audio (¿se desconectó el micrófono?). Puedes enviar lo que se grabó.");
const QString kNoGuardada = QStringLiteral("No se pudo guardar la nota de voz.");
const QString kTope = QStringLiteral("Se alcanzó el máximo de %1 minutos. Envía la nota o descártala.")
                          .arg(int(TaGrabadorVoz::kTopeSegundos / 60));

// The live recorders of this process (GUI thread), so the sweep spares what they hold.
QList<const TaGrabadorVoz *> &vivos()
{
    static QList<const TaGrabadorVoz *> v;
    return v;
}

// The join on a worker thread.
QFuture<bool> unirAparte(const QStringList &tramos, const QString &destino, std::shared_ptr<std::atomic<bool>> parar)
{
    // The lambda copies the paths and shares ownership of the flag, so the raw pointer given to
    // `unir` stays valid even if the recorder goes away during the join.
    return QtConcurrent::run(hilosFondo(), [tramos, destino, parar] { return TaUnionVoz::unir(tramos, destino, parar.get()); });
}

} // namespace

QString ProblemaGrabacion::id() const
{
    // A failure's id carries its text, so two failures with different texts have different ids;
    // the other cases have a fixed one.
    switch (caso) {
    case Caso::fallo: return QStringLiteral("fallo:") + texto;
    case Caso::permisoDenegado: return QStringLiteral("permiso");
    case Caso::sinMicrofono: return QStringLiteral("sinMic");
    case Caso::demasiadoCorta: return QStringLiteral("corta");
    }
    return {};
}

QString ProblemaGrabacion::titulo() const
{
    switch (caso) {
    case Caso::fallo: return QStringLiteral("No se pudo grabar");
    case Caso::permisoDenegado: return QStringLiteral("Tandelo no tiene acceso al micrófono");
    case Caso::sinMicrofono: return QStringLiteral("No hay micrófono disponible");
    case Caso::demasiadoCorta: return QStringLiteral("La nota de voz es demasiado corta");
    }
    return {};
}

QString ProblemaGrabacion::mensaje() const
{
    switch (caso) {
    case Caso::fallo: return texto;
    case Caso::permisoDenegado:
        return QStringLiteral("Para grabar notas de voz, activa Tandelo en Ajustes del Sistema ▸ Privacidad y seguridad ▸ Micrófono.");
    case Caso::sinMicrofono:
        return QStringLiteral("Conecta un micrófono (o unos audífonos con micrófono) y vuelve a intentarlo. Sin entrada de audio la "
                              "nota se grabaría en silencio.");
    case Caso::demasiadoCorta: return QStringLiteral("Mantén la grabación al menos un segundo antes de enviarla.");
    }
    return {};
}

TaGrabadorVoz::TaGrabadorVoz(QString carpeta, std::unique_ptr<MotorGrabacion> motor, QObject *parent, Reloj &reloj)
    : QObject(parent), m_carpeta(std::move(carpeta)), m_motor(std::move(motor)), m_reloj(reloj)
{
    m_tic.setInterval(kTicMs);
    connect(&m_tic, &QTimer::timeout, this, &TaGrabadorVoz::tic);
    // While listening back, the position shown follows the player even when it says little.
    m_ticEscucha.setInterval(kTicEscuchaMs);
    connect(&m_ticEscucha, &QTimer::timeout, this, &TaGrabadorVoz::cambio);
    vivos() << this;
}

TaGrabadorVoz::~TaGrabadorVoz()
{
    // A close in flight keeps the motor alive: it must not call back into a recorder that is gone.
    if (m_motor)
        m_motor->alFallar = nullptr;
    // `cancelar` ends in `ponerFase`, which emits `cambio`; blocked here so that no slot is called
    // with a recorder half destroyed.
    const QSignalBlocker mudo(this);
    cancelar();
    vivos().removeOne(this);
}

void TaGrabadorVoz::quitarProblema()
{
    // Without a problem nothing changes, so `cambio` is not emitted.
    if (!m_problema)
        return;
    m_problema.reset();
    emit cambio();
}

QSet<QString> TaGrabadorVoz::archivosEnUso()
{
    // Paths are made absolute because `barrerHuerfanos` compares them with `absoluteFilePath()`; a
    // relative one would not match and its file would lose its protection.
    QSet<QString> r;
    for (const TaGrabadorVoz *g : std::as_const(vivos())) {
        for (const QString &t : g->m_tramos)
            r.insert(QFileInfo(t).absoluteFilePath());
        for (const QString &a : {g->m_abierto, g->m_escucha})
            if (!a.isEmpty())
                r.insert(QFileInfo(a).absoluteFilePath());
    }
    return r;
}

void TaGrabadorVoz::barrerHuerfanos(const QString &carpeta, const QDateTime &ahora, const QSet<QString> &enUso)
{
    const QDateTime limite = ahora.addSecs(-kEdadHuerfano);
    const QFileInfoList entradas = QDir(carpeta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &f : entradas) {
        const QString ext = f.suffix().toLower();
        const QString nombre = f.fileName();
        // The prefix is what separates segments from finished notes: `finalizar` names its file
        // "nota-…", which does not pass this filter. Symbolic links are skipped too.
        if ((ext != QLatin1String("m4a") && ext != QLatin1String("ogg"))
            || !(nombre.startsWith(QLatin1String("tramo-")) || nombre.startsWith(QLatin1String("escucha-"))) || f.isSymLink()
            || enUso.contains(f.absoluteFilePath()))
            continue;
        const QDateTime cambio = f.lastModified();
        // With `ahora` at 12:00:00 the limit is 11:00:00: a file written at 11:00:01 stays, one
        // written at 11:00:00 goes. A file without a valid date goes as well.
        if (cambio.isValid() && cambio > limite)
            continue;
        QFile::remove(f.absoluteFilePath());
    }
}

// ---- What is shown ----

double TaGrabadorVoz::segundos() const
{
    // The running segment counts only in `grabando`. `cerrarTramo` adds that same stretch to
    // `m_acumulado`, so its callers must leave `grabando` before this is read again, or the
    // stretch counts twice.
    const double tramo = m_fase == Fase::grabando ? double(m_reloj.monotonoMs() - m_inicioTramo) / 1000.0 : 0;
    return m_acumulado + tramo;
}

bool TaGrabadorVoz::puedeEnviar() const
{
    return (m_fase == Fase::grabando || m_fase == Fase::pausada || m_fase == Fase::detenida) && segundos() >= 1;
}

bool TaGrabadorVoz::cercaDelTope() const
{
    // The last 30 seconds: with a limit of 300 it holds from second 270 on, and in `detenida` too
    // if the note stopped there.
    return m_fase != Fase::inactiva && std::max(kTopeSegundos - segundos(), 0.0) <= 30;
}

QString TaGrabadorVoz::textoTiempo(double segundos)
{
    // Rounded down, so a second shows once it is complete: 75.9 gives "1:15", 5 gives "0:05", and
    // a negative value "0:00". Minutes do not roll over into hours.
    const int s = int(std::floor(std::max(segundos, 0.0)));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString TaGrabadorVoz::tiempoTexto() const
{
    return textoTiempo(segundos());
}

bool TaGrabadorVoz::preescuchando() const
{
    return m_jugador && m_jugador->estado() == TaJugador::Estado::Sonando;
}

bool TaGrabadorVoz::puedeEscuchar() const
{
    // `m_escucha` stays empty while a segment closes or a join runs, so this turns true only once
    // there is a file to play.
    return (m_fase == Fase::pausada || m_fase == Fase::detenida) && !m_escucha.isEmpty() && !m_finalizando;
}

qint64 TaGrabadorVoz::posicionEscucha() const
{
    return m_jugador && !m_escucha.isEmpty() ? std::max<qint64>(m_jugador->posicion(), 0) : 0;
}

QString TaGrabadorVoz::preescuchaTexto() const
{
    return textoTiempo(double(posicionEscucha()) / 1000.0);
}

double TaGrabadorVoz::nivelDe(const QByteArray &pcm16)
{
    // Two bytes per sample; an odd last byte is left out. An empty block gives the same floor as
    // silence.
    const qsizetype n = pcm16.size() / 2;
    if (n == 0)
        return 0.05;
    const auto *m = reinterpret_cast<const qint16 *>(pcm16.constData());
    double suma = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = m[i] / 32768.0;
        suma += x * x;
    }
    const double potencia = suma / double(n);
    // The logarithm of zero is avoided: full silence counts as -160 dB, which the clamp below
    // turns into 0.05.
    const double db = potencia > 0 ? 10 * std::log10(potencia) : -160;
    // A block whose samples are all near 3277 has x = 0.1, power 0.01 and -20 dB, so the level is
    // 30 / 50 = 0.6. From -47.5 dB down it stays at 0.05.
    return std::clamp((db + 50) / 50, 0.05, 1.0);
}

void TaGrabadorVoz::ponerFase(Fase f)
{
    m_fase = f;
    emit cambio();
}

QString TaGrabadorVoz::nuevoArchivo(const QString &prefijo) const
{
    // Needs a motor, as the extension comes from it. The random identifier keeps names from
    // colliding between segments, joins and recorders sharing the folder.
    return QDir(m_carpeta).filePath(QStringLiteral("%1-%2.%3")
                                        .arg(prefijo, QUuid::createUuid().toString(QUuid::Id128), m_motor->extension()));
}

// ---- Recording ----

bool TaGrabadorVoz::empezar()
{
    // A close still running also refuses the start, since the motor would have to write a new
    // segment before finishing the last one.
    if ((m_fase != Fase::inactiva && m_fase != Fase::detenida) || m_cierre.isRunning() || m_finalizando)
        return false;
    // A stopped note that was neither sent nor discarded gives way to the new one.
    detenerEscucha();
    // Before `borrarArchivos`: it stops a join that may be reading the segments and makes the
    // player release its file.
    descartarEscucha();
    borrarArchivos();
    m_motivo.reset();
    m_problema.reset();
    m_niveles.clear();
    m_acumulado = 0;
    ponerFase(Fase::preparando);
    // Every failed start goes through here: the problem is stored before the phase changes, so
    // whoever hears `cambio` already finds it.
    const auto fallar = [this](ProblemaGrabacion p) {
        m_problema = std::move(p);
        ponerFase(Fase::inactiva);
        return false;
    };
    // The system's motor is created at the first recording and kept for the following ones.
    if (!m_motor)
        m_motor = MotorGrabacion::delSistema();
    if (!m_motor || !m_motor->hayEntrada())
        return fallar({ProblemaGrabacion::Caso::sinMicrofono, {}});
    if (!TaCarpetaPrivada::asegurar(m_carpeta))
        return fallar({ProblemaGrabacion::Caso::fallo, kNoEmpieza + QStringLiteral("no se pudo preparar la carpeta de las grabaciones.")});
    // Nobody waits for the sweep: it only removes recordings nothing refers to.
    (void)QtConcurrent::run(hilosFondo(), &TaGrabadorVoz::barrerHuerfanos, m_carpeta, QDateTime::currentDateTime(), archivosEnUso());
    // Set before the segment opens, so a failure during recording is heard. `parar` ignores it
    // outside `grabando` and `pausada`; the destructor clears this callback because it captures
    // `this`.
    m_motor->alFallar = [this](const QString &motivo) { parar(motivo); };
    if (!abrirTramo())
        return fallar({ProblemaGrabacion::Caso::fallo, kNoAbre});
    ponerFase(Fase::grabando);
    return true;
}

bool TaGrabadorVoz::abrirTramo()
{
    const QString archivo = nuevoArchivo(QStringLiteral("tramo"));
    // `m_abierto` is set only after the motor has started, so on failure the partial file has to
    // be deleted here: `borrarArchivos` would not know of it.
    if (!m_motor->empezar(archivo)) {
        m_motor->abortar();
        QFile::remove(archivo);
        return false;
    }
    m_abierto = archivo;
    // Connected again only when the device differs from the last one; connecting the same device
    // for each segment would call `leerMuestras` several times per signal.
    if (QIODevice *d = m_motor->muestras(); d != m_muestras) {
        if (m_muestras)
            disconnect(m_muestras, nullptr, this, nullptr);
        m_muestras = d;
        if (d)
            connect(d, &QIODevice::readyRead, this, &TaGrabadorVoz::leerMuestras);
    }
    m_bloque.clear();
    // The motor's count is per segment, so the last value of the previous one would make a healthy
    // new segment look stalled.
    m_avance.reset();
    m_inicioTramo = m_reloj.monotonoMs();
    m_tic.start();
    return true;
}

void TaGrabadorVoz::cerrarTramo()
{
    // Called from `pausada` this adds nothing: the time was added when the pause closed the
    // segment.
    if (m_fase == Fase::grabando)
        m_acumulado += double(m_reloj.monotonoMs() - m_inicioTramo) / 1000.0;
    // The limit is checked once per tick, so a note can run slightly over: 300.04 s is kept as
    // 300.
    m_acumulado = std::min(m_acumulado, kTopeSegundos);
    m_tic.stop();
    // Nothing open, so no new close starts; one already in flight stays in `m_cierre`.
    if (m_abierto.isEmpty())
        return;
    // The promise is started and its future stored before `cerrar` is called, so `cerrandoTramo`
    // is true from the first moment and a close that ends at once is still seen as finished.
    auto promesa = std::make_shared<QPromise<void>>();
    promesa->start();
    m_cierre = promesa->future();
    // `m_abierto` is emptied here: from now on the file belongs to the coroutine, which lists it
    // or deletes it.
    cerrar(m_motor, this, std::exchange(m_abierto, {}), m_generacion, promesa);
}

QCoro::Task<> TaGrabadorVoz::cerrar(std::shared_ptr<MotorGrabacion> motor, QPointer<TaGrabadorVoz> yo, QString archivo,
                                    quint64 generacion, std::shared_ptr<QPromise<void>> promesa)
{
    // The coroutine is static and takes everything by value, so it holds the motor alive and
    // touches the recorder only through the guarded pointer.
    co_await motor->detener();
    // Finished before `tramoCerrado`, because `prepararEscucha` does nothing while `m_cierre` is
    // running.
    promesa->finish();
    if (yo && yo->m_generacion == generacion)
        yo->tramoCerrado(archivo);
    else
        QFile::remove(archivo);   // the recording was dropped meanwhile
}

void TaGrabadorVoz::tramoCerrado(const QString &archivo)
{
    // A segment whose close failed stays when something was written: the join leaves it out
    // when it cannot be read.
    if (QFileInfo(archivo).size() > 0)
        m_tramos << archivo;
    else
        QFile::remove(archivo);
    if (m_finalizando)
        return;   // finalizar goes on from here
    // The resume that waited for this close happens now. If the phase is no longer `pausada`, the
    // request is dropped and the pre-listen is prepared as usual.
    if (m_reanudar) {
        m_reanudar = false;
        if (m_fase == Fase::pausada) {
            reanudar();
            return;
        }
    }
    prepararEscucha();
    emit cambio();
}

void TaGrabadorVoz::reanudar()
{
    // A failed resume does not lose the note: the earlier segments remain, and `detenida` lets
    // them be listened to, sent or discarded.
    if (!abrirTramo()) {
        m_motivo = kNoReanuda;
        ponerFase(Fase::detenida);
        prepararEscucha();
        return;
    }
    ponerFase(Fase::grabando);
}

void TaGrabadorVoz::leerMuestras()
{
    if (m_muestras && m_fase == Fase::grabando)
        m_bloque += m_muestras->readAll();
    else if (m_muestras)
        m_muestras->readAll();   // paused: nothing is measured
}

void TaGrabadorVoz::tic()
{
    if (m_fase != Fase::grabando)
        return;
    // Audio stopped coming in: the backend's count of the segment stands still. It is watched once
    // it has moved (a backend that never counts stops nothing).
    if (const std::optional<double> t = m_motor ? m_motor->grabado() : std::nullopt) {
        const qint64 ahora = m_reloj.monotonoMs();
        // The first count above zero sets the reference, and then only an advance of more than
        // 0.01 s renews it. With 2.00 seen at 10000 ms, a count still at 2.005 stops the note at
        // the first tick past 11500 ms.
        if (m_avance ? *t > m_avance->first + 0.01 : *t > 0) {
            m_avance = std::pair{*t, ahora};
        } else if (m_avance && ahora - m_avance->second > kAtascoMs) {
            parar(kSinAudio);
            return;
        }
    }
    // Whatever the device still holds is read before measuring, so the level covers all samples up
    // to this tick; with none it is 0.05.
    leerMuestras();
    m_niveles << nivelDe(m_bloque);
    m_bloque.clear();
    // One level per tick of 60 ms: 64 of them are about 3.8 seconds of history, the oldest dropped
    // first.
    while (m_niveles.size() > kNiveles)
        m_niveles.removeFirst();
    if (segundos() >= kTopeSegundos) {
        parar(kTope);
        return;
    }
    emit cambio();
}

void TaGrabadorVoz::parar(const QString &motivo)
{
    if (m_fase != Fase::grabando && m_fase != Fase::pausada)
        return;
    cerrarTramo();
    // A resume waiting for the close must not reopen the microphone after the stop.
    m_reanudar = false;
    m_motivo = motivo;
    ponerFase(Fase::detenida);
    prepararEscucha();   // at once when no segment is closing, else once it has closed
}

void TaGrabadorVoz::alternarPausa()
{
    if (m_finalizando)
        return;
    if (m_fase == Fase::grabando) {
        cerrarTramo();
        ponerFase(Fase::pausada);
        // If the close ended inside `cerrarTramo`, `tramoCerrado` ran while the phase was still
        // `grabando` and prepared nothing, so it is asked again here. With the close in flight
        // this call does nothing and `tramoCerrado` does it later.
        prepararEscucha();
    } else if (m_fase == Fase::pausada && !m_reanudar) {
        detenerEscucha();
        // The segments are about to grow: the join under way is void, and `m_escucha` must be
        // empty or the next pause would keep offering the old file.
        descartarEscucha();
        if (m_cierre.isRunning()) {
            m_reanudar = true;   // the motor writes one segment at a time
            emit cambio();
            return;
        }
        reanudar();
    }
}

void TaGrabadorVoz::borrarArchivos()
{
    for (const QString &t : std::as_const(m_tramos))
        QFile::remove(t);
    m_tramos.clear();
    if (!m_abierto.isEmpty())
        QFile::remove(std::exchange(m_abierto, {}));
}

void TaGrabadorVoz::cancelar()
{
    // Raised first: a close in flight then deletes its file instead of listing it, and a
    // `finalizar` that is waiting returns nothing.
    ++m_generacion;
    m_reanudar = false;
    m_finalizando = false;
    m_tic.stop();
    detenerEscucha();
    descartarEscucha();
    // Only a segment being written is aborted; one already closing is left to its `detener`. The
    // abort comes before its file is deleted below.
    if (m_motor && !m_abierto.isEmpty())
        m_motor->abortar();
    borrarArchivos();   // a segment still closing is deleted once closed
    m_niveles.clear();
    m_acumulado = 0;
    m_motivo.reset();
    ponerFase(Fase::inactiva);
}

QCoro::Task<std::optional<QString>> TaGrabadorVoz::finalizar()
{
    if (!puedeEnviar() || !m_motor || m_finalizando)
        co_return std::nullopt;
    // Set before `cerrarTramo`, so that `tramoCerrado` only lists the segment and starts neither a
    // resume nor a pre-listen.
    m_finalizando = true;
    m_reanudar = false;
    cerrarTramo();
    detenerEscucha();
    ponerFase(Fase::detenida);
    const quint64 generacion = m_generacion;
    // The recorder can be destroyed or its note discarded during each wait, so after every
    // `co_await` both the pointer and the generation are checked before any member is used.
    QPointer<TaGrabadorVoz> yo(this);
    while (yo->m_cierre.isRunning()) {
        // A copy is awaited, not the member, which would disappear with the recorder.
        QFuture<void> cierre = yo->m_cierre;
        co_await cierre;
        if (!yo || yo->m_generacion != generacion)
            co_return std::nullopt;
    }
    yo->descartarEscucha();   // the player lets go of the file
    const QStringList tramos = yo->m_tramos;
    QString destino = yo->nuevoArchivo(QStringLiteral("nota"));
    bool bien = false;
    if (tramos.size() == 1) {
        // One segment (or the segments the pre-listen already joined): rewritten without
        // re-encoding when that makes it smaller; the file kept is the note.
        // A file no decoder reads is not sent: it stays a segment, to send again or discard.
        QFuture<std::pair<QString, bool>> compacta = QtConcurrent::run(hilosFondo(), [tramo = tramos.first(), destino] {
            // `sinRelleno` returns the path of the file it kept, the segment or `destino`; a
            // duration that can be read is the proof that the note can be decoded.
            const QString guardado = TaUnionVoz::sinRelleno(tramo, destino);
            return std::pair{guardado, TaUnionVoz::duracion(guardado).has_value()};
        });
        const auto [guardado, legible] = co_await compacta;
        // Both names are deleted because either may hold the result.
        if (!yo || yo->m_generacion != generacion) {
            QFile::remove(guardado);
            QFile::remove(destino);
            co_return std::nullopt;
        }
        if (legible) {
            // Taken off the list so that `borrarArchivos` below does not delete the note being
            // handed over.
            yo->m_tramos.clear();   // the note now, not a segment
            // The segment itself takes the note's name, so the sweep of old segments leaves it to the queue.
            if (guardado != destino && !QFile::rename(guardado, destino))
                destino = guardado;
        } else {
            // The list must name the file that still exists, which may be the rewritten one.
            yo->m_tramos = {guardado};
        }
        bien = legible;
    } else {
        auto parar = std::make_shared<std::atomic<bool>>(false);
        // It also marks a join as under way, so `prepararEscucha` does not start another.
        // `descartarEscucha` raises it, and `cancelar` and the destructor go through there.
        yo->m_pararUnion = parar;   // a discard meanwhile stops it
        bien = co_await unirAparte(tramos, destino, parar);
        if (!yo || yo->m_generacion != generacion) {
            QFile::remove(destino);
            co_return std::nullopt;
        }
        yo->m_pararUnion.reset();
    }
    yo->m_finalizando = false;
    // A note of 1,024 bytes or fewer holds no sound worth sending.
    if (bien && QFileInfo(destino).size() <= 1024) {
        QFile::remove(destino);
        yo->cancelar();
        // After `cancelar`, which has deleted the segments and returned to `inactiva`; the second
        // `cambio` announces the problem.
        yo->m_problema = ProblemaGrabacion{ProblemaGrabacion::Caso::demasiadoCorta, {}};
        emit yo->cambio();
        co_return std::nullopt;
    }
    if (!bien) {
        yo->m_motivo = kNoGuardada;
        yo->ponerFase(Fase::detenida);
        co_return std::nullopt;
    }
    // The note is out of the recorder's hands: work still tied to this recording no longer
    // matches. The segments that were joined are deleted just below.
    ++yo->m_generacion;
    yo->descartarEscucha();
    yo->borrarArchivos();
    yo->m_niveles.clear();
    yo->m_acumulado = 0;
    yo->m_motivo.reset();
    yo->ponerFase(Fase::inactiva);
    co_return destino;
}

// ---- Listening back ----

void TaGrabadorVoz::prepararEscucha()
{
    // It can be called at any time: it acts only on a note at rest, with closed segments and no
    // pre-listen ready or being joined. That is why several places call it without checking.
    if ((m_fase != Fase::pausada && m_fase != Fase::detenida) || m_finalizando || m_cierre.isRunning()
        || !m_escucha.isEmpty() || m_pararUnion || m_tramos.isEmpty())
        return;
    // One segment is listened to as it is.
    if (m_tramos.size() == 1) {
        m_escucha = m_tramos.first();
        emit cambio();
        return;
    }
    auto parar = std::make_shared<std::atomic<bool>>(false);
    m_pararUnion = parar;
    // The joined file is named as a segment because it becomes one, and so the sweep also covers
    // it if it is left behind.
    unirEscucha(this, m_tramos, nuevoArchivo(QStringLiteral("tramo")), m_turnoEscucha, parar);
}

QCoro::Task<> TaGrabadorVoz::unirEscucha(QPointer<TaGrabadorVoz> yo, QStringList tramos, QString destino, quint64 turno,
                                         std::shared_ptr<std::atomic<bool>> parar)
{
    const bool bien = co_await unirAparte(tramos, destino, parar);
    // A resume, a send or a discard meanwhile wins: the join goes.
    if (!yo || yo->m_turnoEscucha != turno || yo->m_tramos != tramos) {
        QFile::remove(destino);
        co_return;
    }
    yo->m_pararUnion.reset();
    if (!bien)
        co_return;   // nothing to listen to; sending joins again and says so if it fails
    // The joined file takes the segments' place: the next pause joins it with what follows.
    for (const QString &t : std::as_const(tramos))
        QFile::remove(t);
    // With segments A and B joined into C, the list is just C; a resume adds D, and the next pause
    // joins C and D.
    yo->m_tramos = {destino};
    yo->m_escucha = destino;
    emit yo->cambio();
}

void TaGrabadorVoz::descartarEscucha()
{
    // The turn voids a join that finishes anyway, while the flag only asks it to stop early; both
    // are needed.
    ++m_turnoEscucha;
    if (m_pararUnion) {
        *m_pararUnion = true;
        m_pararUnion.reset();
    }
    if (m_jugador && !m_jugador->fuente().isEmpty())
        m_jugador->fijarFuente(QUrl());   // lets go of the file before it changes
    m_escucha.clear();   // one of the segments: it goes with them
}

void TaGrabadorVoz::detenerEscucha()
{
    m_ticEscucha.stop();
    if (m_jugador && m_jugador->estado() != TaJugador::Estado::Parado) {
        m_jugador->detener();
        m_jugador->fijarPosicion(0);
    }
}

void TaGrabadorVoz::fijarVoz(TaVozEnCurso *voz)
{
    m_voz = voz;
}

TaVozEnCurso &TaGrabadorVoz::voz()
{
    // The pointer is guarded: if the object that was set is destroyed, the shared one takes its
    // place.
    if (!m_voz)
        m_voz = &TaVozEnCurso::compartida();
    return *m_voz;
}

TaJugador *TaGrabadorVoz::jugador()
{
    // Created the first time something is played, and again if that player was destroyed; the
    // signals are connected once per player.
    if (m_jugador)
        return m_jugador;
    TaJugador *j = TaJugadores::crear(this, false);
    m_jugador = j;
    connect(j, &TaJugador::estadoCambio, this, [this, j] {
        if (j->estado() != TaJugador::Estado::Sonando)
            m_ticEscucha.stop();
        emit cambio();
    });
    connect(j, &TaJugador::posicionCambio, this, &TaGrabadorVoz::cambio);
    connect(j, &TaJugador::cargaCambio, this, [this, j] {
        if (j->carga() == TaJugador::Carga::Fin || j->carga() == TaJugador::Carga::Fallo) {
            // Played to the end (or unplayable): back to the start, not playing.
            m_ticEscucha.stop();
            j->detener();
            j->fijarPosicion(0);
            emit cambio();
        }
    });
    return j;
}

void TaGrabadorVoz::alternarPreescucha()
{
    // Pausing keeps the source and the position, so the next call goes on from there instead of
    // starting over.
    if (preescuchando()) {
        m_jugador->pausar();
        m_ticEscucha.stop();
        emit cambio();
        return;
    }
    if (!puedeEscuchar())
        return;
    TaJugador *j = jugador();
    const QUrl fuente = QUrl::fromLocalFile(m_escucha);
    // Set only when the file changed, so that resuming a paused playback does not load it again.
    if (j->fuente() != fuente)
        j->fijarFuente(fuente);
    // One thing plays at a time: a note playing in a conversation pauses, and one that starts
    // pauses this.
    QPointer<TaGrabadorVoz> yo(this);
    // The turn is taken before playing, so that whatever was sounding yields first. The key holds
    // this recorder's address, which tells it from other live recorders, and the callback may
    // arrive after the recorder is gone, hence the guarded pointer.
    voz().tomar(QStringLiteral("preescucha:%1").arg(quintptr(this)), this, [yo] {
        if (yo && yo->preescuchando()) {
            yo->m_jugador->pausar();
            yo->m_ticEscucha.stop();
            emit yo->cambio();
        }
    });
    j->tocar();
    m_ticEscucha.start();
    emit cambio();
}
