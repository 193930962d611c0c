/*
 * Turns a voice note's URL into text on the device. transcribir resolves the URL to a local file,
 * either one inside the app's own folders or one fetched through TaArchivoVoz, and passes it with
 * a new engine to analizar on a background thread. analizar works on a temporary copy, drives the
 * engine in the order empezar, tomar, terminar, and gives each kind of failure its own message. A
 * shared atomic flag carries a cancel across both and is tested between the steps. idioma picks
 * the model, and sinModelo words the explanation when there is none.
 */
#include "media/voz/TaTranscriptorLocal.h"

#include "media/voz/TaArchivoVoz.h"
#include "media/voz/TaAudio16k.h"
#include "media/imagenes/TaCacheDisco.h"
#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaFiltroURL.h"
#include "media/voz/TaMotorVoz.h"
#include "platform/base/HilosFondo.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kSinDireccion = QStringLiteral("La nota de voz no tiene una dirección válida.");
const QString kNoBaja = QStringLiteral("No se pudo bajar la nota de voz.");
const QString kNoBajaRed = QStringLiteral("No se pudo bajar la nota de voz. Revisa tu conexión.");
const QString kNoGuarda = QStringLiteral("No se pudo guardar la nota de voz para transcribirla.");
const QString kNoModelo = QStringLiteral("No se pudo preparar el idioma para transcribir en este aparato.");
const QString kNoAnaliza = QStringLiteral("No se pudo transcribir en este aparato.");
const QString kIlegible = QStringLiteral("No se pudo transcribir el audio.");
const QString kDondeModelos = QStringLiteral("Transcribing voice notes");

constexpr int kVigiaMs = 100;   // how often a download in flight looks at the cancel flag

QString datosDeLaApp()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tandelo");
}

// `ruta` must already be canonical. The added slash keeps "/datos/app2/x" from passing as inside
// "/datos/app". A folder that does not exist has an empty canonical path and is refused; without
// that test the prefix would be "/" and match every absolute path.
bool dentroDe(const QString &ruta, const QString &carpeta)
{
    const QString c = QFileInfo(carpeta).canonicalFilePath();
    return !c.isEmpty() && ruta.startsWith(c + u'/');
}

// `ruta` with the home folder written as "~".
QString conTilde(const QString &ruta)
{
    const QString casa = QDir::homePath();
    // The slash matters here too: with "/home/ana" as home, "/home/ana/x" becomes "~/x" and
    // "/home/ana2/x" stays whole.
    if (!casa.isEmpty() && casa != u'/' && (ruta == casa || ruta.startsWith(casa + u'/')))
        return u'~' + ruta.mid(casa.size());
    return ruta;
}

} // namespace

const QString TaTranscriptorLocal::kSinClaridad =
    QStringLiteral("No se pudo transcribir esta nota con claridad, así que no se guardó ningún texto.");

// The language and engine functions are left for the constructor to fill in, and transcribir falls
// back to the shared archive when none is given.
TaTranscriptorLocal::Ajustes TaTranscriptorLocal::ajustesDeLaApp()
{
    Ajustes a;
    a.modelos = TaModeloVoz::carpetaModelos();
    a.sistemaIngles = TaModeloVoz::carpetaSistemaIngles();
    a.temporal = carpetaTemporal();
    a.propias = {datosDeLaApp(), TaCacheDisco::carpetaRaiz()};
    return a;
}

QString TaTranscriptorLocal::carpetaTemporal()
{
    return datosDeLaApp() + QStringLiteral("/transcripcion");
}

TaTranscriptorLocal::TaTranscriptorLocal(Ajustes a) : m_a(std::move(a))
{
    // Kept as a function and called at each use, so the language is not fixed when the object is
    // built.
    if (!m_a.idioma)
        m_a.idioma = &TaModeloVoz::preferidoDelSistema;
    if (!m_a.motor)
        m_a.motor = &TaMotorVoz::pocketSphinx;
}

TaTranscriptorLocal::~TaTranscriptorLocal() = default;

QString TaTranscriptorLocal::archivoPropio(const QUrl &url, const QStringList &propias)
{
    if (!url.isLocalFile())
        return {};
    const QFileInfo f(url.toLocalFile());
    // The canonical path has links and ".." resolved, so a link inside an own folder that points
    // elsewhere is judged by its target. It is empty when the file does not exist. This same path
    // is returned, so the caller opens what was checked.
    const QString ruta = f.canonicalFilePath();
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return {};
    for (const QString &c : propias)
        if (dentroDe(ruta, c))
            return ruta;
    return {};
}

QCoro::Task<std::optional<TaModeloVoz>> TaTranscriptorLocal::idioma()
{
    // The language is read on the calling thread, and the worker gets copies of all it needs, so
    // the disk search does not use this object.
    const QLocale idioma = m_a.idioma();
    QFuture<std::optional<TaModeloVoz>> f = QtConcurrent::run(hilosFondo(),
        [idioma, modelos = m_a.modelos, ingles = m_a.sistemaIngles] { return TaModeloVoz::elegir(idioma, modelos, ingles); });
    co_return co_await f;
}

QString TaTranscriptorLocal::sinModelo() const
{
    return textoSinModelo(m_a.idioma(), m_a.modelos);
}

// Builds the reason and then the place to put a model. For es_MX the place names both folders,
// ".../es-mx o .../es"; for a locale with no language, such as C, it shows "<idioma>" instead of a
// name.
QString TaTranscriptorLocal::textoSinModelo(const QLocale &idioma, const QString &modelos)
{
    const QStringList nombres = TaModeloVoz::nombres(idioma);
    const QString nombre = idioma.nativeLanguageName();
    QString porQue;
    if (nombres.isEmpty())
        porQue = QStringLiteral("Tu sistema no dice en qué idioma hablas, así que no hay un modelo de voz para elegir.");
    else
        porQue = QStringLiteral("No hay un modelo de voz para tu idioma (%1) en este aparato, y el de otro idioma no sirve.")
                     .arg(nombre.isEmpty() ? nombres.first() : nombre + QStringLiteral(", ") + nombres.first());
    const QString base = conTilde(modelos.isEmpty() ? TaModeloVoz::carpetaModelos() : modelos);
    QString donde;
    // This form of arg replaces all three markers in one pass, so a "%2" that happens to be in the
    // base path is left alone.
    if (nombres.size() > 1)
        donde = QStringLiteral("%1/%2 o %1/%3").arg(base, nombres.at(0), nombres.at(1));
    else
        donde = base + QStringLiteral("/") + (nombres.isEmpty() ? QStringLiteral("<idioma>") : nombres.first());
    return porQue + QStringLiteral(" Se puede añadir uno en ") + donde + QStringLiteral(" (el README lo explica en «")
           + kDondeModelos + QStringLiteral("»).");
}

TaResultadoTranscripcion TaTranscriptorLocal::analizar(const QString &origen, const QString &temporal,
                                                       const TaModeloVoz &modelo, TaMotorVoz &motor,
                                                       const std::atomic<bool> *parar)
{
    const auto cancelado = [parar] { return parar && parar->load(); };
    if (!TaCarpetaPrivada::asegurar(temporal))
        return TaResultadoTranscripcion::deError(kNoGuarda, true);
    // A random name per call keeps two transcriptions running at once from sharing, or deleting,
    // each other's copy.
    const QString copia = QDir(temporal).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".m4a"));
    // QFile::copy refuses to overwrite, so the name is cleared first.
    QFile::remove(copia);
    if (!QFile::copy(origen, copia)) {
        // The guard that deletes the copy is not set up yet, so a partial file has to be removed
        // here.
        QFile::remove(copia);
        return TaResultadoTranscripcion::deError(kNoGuarda, true);
    }
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Whatever happens from here on, the copy goes.
    const auto borrar = qScopeGuard([&copia] { QFile::remove(copia); });
    if (cancelado())
        return TaResultadoTranscripcion::cancelada();
    if (!motor.empezar(modelo))
        return TaResultadoTranscripcion::deError(kNoModelo, true);
    // Tells an engine that gave up from a file that could not be read: the callback returns false
    // to stop the reading, and fin alone does not say that the engine was the cause.
    bool analizada = true;
    const TaAudio16k::Fin fin = TaAudio16k::leer(
        copia,
        [&](const std::int16_t *m, std::size_t n) {
            analizada = motor.tomar(m, n);
            return analizada;
        },
        parar);
    // Tested before fin and analizada, so a note cancelled while it was being read is neither
    // reported as a failure nor finished and returned as partial text.
    if (cancelado())
        return TaResultadoTranscripcion::cancelada();
    if (fin == TaAudio16k::Fin::ilegible)
        return TaResultadoTranscripcion::deError(kIlegible, false);
    if (!analizada)
        return TaResultadoTranscripcion::deError(kNoAnaliza, true);
    const std::optional<TaOidoVoz> oido = motor.terminar();
    if (!oido)
        return TaResultadoTranscripcion::deError(kNoAnaliza, true);
    // The confidence is 0 when no words were heard, so the check below needs its isEmpty test:
    // without it, silence would be reported as unclear speech instead of giving an empty text.
    const QString texto = oido->texto.trimmed();
    // Nothing heard is the store's "No se entendió el audio"; words the engine is unsure of are
    // mostly wrong ones (docs/voz.md), and a text once written stays: none is kept.
    if (!texto.isEmpty() && oido->confianza < kConfianzaMinima)
        return TaResultadoTranscripcion::deErrorDefinitivo(kSinClaridad);
    return TaResultadoTranscripcion::deTexto(texto);
}

// The arguments are taken by value because the coroutine suspends, and the caller's own objects
// may be gone when it resumes.
QCoro::Task<TaResultadoTranscripcion> TaTranscriptorLocal::transcribir(QString url, TaModeloVoz modelo, Avance avance,
                                                                       std::shared_ptr<std::atomic<bool>> cancelado)
{
    // With a flag of its own when the caller gives none, the code below can read it without
    // testing for null.
    if (!cancelado)
        cancelado = std::make_shared<std::atomic<bool>>(false);
    // The note: a file of the app's own, or a stored file fetched through the voice-note cache.
    QString origen;
    const QUrl direccion(url, QUrl::StrictMode);
    if (direccion.isLocalFile()) {
        origen = archivoPropio(direccion, m_a.propias);
        if (origen.isEmpty())
            co_return TaResultadoTranscripcion::deError(kSinDireccion, false);
    } else {
        const std::optional<QUrl> almacen = TaFiltroURL::archivo(url);
        if (!almacen)
            co_return TaResultadoTranscripcion::deError(kSinDireccion, false);
        TaArchivoVoz &archivos = m_a.archivos ? *m_a.archivos : TaArchivoVoz::compartido();
        auto promesa = std::make_shared<QPromise<std::optional<QString>>>();
        // Started before traer is called, so an answer given during that very call is already held
        // when the future is taken below.
        promesa->start();
        auto respondida = std::make_shared<bool>(false);
        // Both the archive and the cancel timer may answer; the first one wins and later ones are
        // ignored, since the promise takes a single result. The promise and the mark are shared
        // because the archive can still answer after this coroutine has ended.
        const auto responder = [promesa, respondida](const std::optional<QString> &r) {
            if (std::exchange(*respondida, true))
                return;
            promesa->addResult(r);
            promesa->finish();
        };
        archivos.traer(*almacen, m_a.esperaMs, nullptr, responder);
        // A cancel ends the wait at once; the download itself goes on and fills the cache.
        QTimer vigia;
        vigia.setInterval(kVigiaMs);
        // On a cancel, the next tick, about 100 ms later at most, gives the empty answer that
        // wakes the co_await below. The timer needs the calling thread's event loop to fire.
        QObject::connect(&vigia, &QTimer::timeout, [cancelado, responder] {
            if (cancelado->load())
                responder(std::nullopt);
        });
        vigia.start();
        QFuture<std::optional<QString>> bajada = promesa->future();
        const std::optional<QString> ruta = co_await bajada;
        vigia.stop();
        // An empty path may mean a cancel or a failed download, so the flag is read first. This
        // also honours a cancel that came just as the file arrived.
        if (cancelado->load())
            co_return TaResultadoTranscripcion::cancelada();
        if (!ruta) {
            // The empty answer carries no reason, so the archive is asked for it.
            switch (archivos.falloDe(*almacen)) {
            case TaArchivoVoz::Fallo::disco:
                co_return TaResultadoTranscripcion::deError(kNoGuarda, true);
            case TaArchivoVoz::Fallo::respuesta:
                co_return TaResultadoTranscripcion::deError(kNoBaja, false);
            case TaArchivoVoz::Fallo::red:
            case TaArchivoVoz::Fallo::ninguno:   // no answer in time
                break;
            }
            co_return TaResultadoTranscripcion::deError(kNoBajaRed, false);
        }
        origen = *ruta;
    }
    if (cancelado->load())
        co_return TaResultadoTranscripcion::cancelada();
    if (avance)
        avance({TaFaseTranscripcion::Tipo::transcribiendo, 0});
    // Each call gets its own engine, as one serves a single transcription at a time. It is shared
    // so that the worker keeps it alive even if this coroutine is destroyed while waiting.
    std::shared_ptr<TaMotorVoz> motor = m_a.motor();
    if (!motor)
        co_return TaResultadoTranscripcion::deError(kNoModelo, true);
    // The lambda holds the shared flag as well, so the plain pointer given to analizar stays valid
    // until the work ends.
    QFuture<TaResultadoTranscripcion> trabajo = QtConcurrent::run(hilosFondo(), 
        [origen, temporal = m_a.temporal, modelo, motor, cancelado] { return analizar(origen, temporal, modelo, *motor, cancelado.get()); });
    co_return co_await trabajo;
}
