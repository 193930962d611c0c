/*
 * Takes one chosen file to storage: subir starts a run, transferir does the work (checks,
 * preparation, size limit, path, upload, download address) and subir turns its outcome into state,
 * last error and result. During a co_await the object may be destroyed, cancelled or given a newer
 * run, so the code looks at yo, m_cancelada and the run number m_vuelta after waiting. subir
 * reports an overtaken run as cancelled.
 */
#include "media/subidas/TaSubidaMedios.h"

#include "media/subidas/TaCodificacionVideo.h"
#include "media/TaConfigMedios.h"
#include "media/subidas/TaImagenLocal.h"
#include "media/reproductores/TaPosterVideo.h"
#include "platform/auth/Auth.h"
#include "platform/base/HilosFondo.h"
#include "platform/storage/Storage.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace {

const QString kCache = QStringLiteral("private, max-age=31536000");

// The last stamp given out, shared by all uploaders of the process.
std::atomic<qint64> g_ultimoSello{0};

} // namespace

TaSubidaMedios::TaSubidaMedios(storage::Storage &storage, auth::Auth *auth, QObject *parent)
    : QObject(parent), m_storage(storage), m_auth(auth)
{
    // alCambiar is looked up at each emission, so it can be set or replaced after construction.
    connect(this, &TaSubidaMedios::cambio, this, [this] {
        if (alCambiar)
            alCambiar();
    });
}

// Gives strictly rising stamps even when the clock repeats or goes back: after 1000, a call at
// 1000 or at 990 returns 1001. When another thread wins the exchange, previo is reloaded and the
// stamp worked out again.
qint64 TaSubidaMedios::sello(qint64 ahoraMs)
{
    qint64 previo = g_ultimoSello.load();
    qint64 nuevo;
    do {
        nuevo = previo >= ahoraMs ? previo + 1 : ahoraMs;
    } while (!g_ultimoSello.compare_exchange_weak(previo, nuevo));
    return nuevo;
}

void TaSubidaMedios::ponerEstado(Estado e, double fraccion)
{
    // Repeated values are silent, which is why callers that also change other members emit cambio
    // themselves.
    if (m_estado == e && m_fraccion == fraccion)
        return;
    m_estado = e;
    m_fraccion = fraccion;
    emit cambio();
}

void TaSubidaMedios::ponerInactiva()
{
    // A running upload has to be ended through cancelar, not hidden here.
    if (m_estado == Estado::subiendo)
        return;
    m_ultimoError.reset();
    m_nombreEnCurso.reset();
    ponerEstado(Estado::inactiva);
    emit cambio();
}

bool TaSubidaMedios::puedeReintentar() const
{
    if (!m_peticion || !m_ultimoError)
        return false;
    const auto t = m_ultimoError->tipo;
    // These can pass on a second try with the same request; a folder or a file over the limit
    // would fail again.
    return t == ErrorMedio::Tipo::otro || t == ErrorMedio::Tipo::sinPermiso || t == ErrorMedio::Tipo::sinRed;
}

ErrorMedio TaSubidaMedios::traducir(int http, const std::string &mensaje, bool red) const
{
    ErrorMedio e;
    if (red) {
        e.tipo = ErrorMedio::Tipo::sinRed;
    } else if (http == 401 || http == 403) {
        e.tipo = ErrorMedio::Tipo::sinPermiso;
    } else if (http == 507) {
        e.texto = QStringLiteral("El almacenamiento de la empresa está lleno. Habla con un administrador.");
    } else if (http == 404) {
        e.texto = QStringLiteral("El archivo ya no está en el servidor.");
    } else {
        e.texto = QString::fromStdString(mensaje);
    }
    return e;
}

QCoro::Task<TaSubidaMedios::Resultado> TaSubidaMedios::subir(Peticion peticion)
{
    m_peticion = peticion;
    // The number identifies this run; raising it makes any run still waiting an overtaken one.
    const quint64 vuelta = ++m_vuelta;
    m_cancelada = false;
    m_ultimoError.reset();
    m_bytesEnVuelo.reset();
    m_urlLista.clear();
    m_nombreEnCurso = QFileInfo(peticion.archivo).fileName();
    ponerEstado(Estado::subiendo, 0);
    emit cambio();

    QPointer<TaSubidaMedios> yo(this);
    std::optional<ErrorMedio> error;
    // error lives in this coroutine's frame, which outlasts transferir because it is awaited here.
    auto transferencia = transferir(std::move(peticion), error);
    MedioSubido medio = co_await std::move(transferencia);
    if (!yo)
        co_return Resultado{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
    // The members now belong to the newer run, so this one leaves them alone.
    if (vuelta != m_vuelta) // a newer run took over
        co_return Resultado{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
    m_tarea = nullptr;
    m_nombreEnCurso.reset();
    // A cancel can go unnoticed by transferir, for example while the metadata of a fixed path is
    // being read; the finished transfer still counts as cancelled.
    if (!error && m_cancelada)
        error = ErrorMedio{ErrorMedio::Tipo::cancelada};
    if (error) {
        // An error that follows a cancel, whatever its kind, is reported as a cancel and not as a
        // failure.
        if (m_cancelada)
            error = ErrorMedio{ErrorMedio::Tipo::cancelada};
        m_ultimoError = error;
        ponerEstado(error->tipo == ErrorMedio::Tipo::cancelada ? Estado::inactiva : Estado::fallo);
        emit cambio();
        co_return Resultado{std::nullopt, error};
    }
    m_urlLista = medio.url;
    ponerEstado(Estado::lista, 1);
    emit cambio();
    co_return Resultado{medio, std::nullopt};
}

QCoro::Task<TaSubidaMedios::Resultado> TaSubidaMedios::reintentar()
{
    if (!m_peticion)
        co_return Resultado{std::nullopt, ErrorMedio{}};
    // subir takes the request by value, so it works on a copy while m_peticion is assigned again.
    auto otra = subir(*m_peticion);
    co_return co_await std::move(otra);
}

QCoro::Task<MedioSubido> TaSubidaMedios::transferir(Peticion p, std::optional<ErrorMedio> &error)
{
    QPointer<TaSubidaMedios> yo(this);
    // subir calls this right after raising m_vuelta, and the task starts at once, so this is the
    // caller's own run number.
    const quint64 vuelta = m_vuelta;
    auto fallar = [&](ErrorMedio e) {
        error = std::move(e);
        return MedioSubido{};
    };
    if (!m_auth || !m_auth->currentUser())
        co_return fallar({ErrorMedio::Tipo::sinSesion});

    const QFileInfo info(p.archivo);
    const QString nombre = info.fileName();
    const TaAlmacenamiento::Inspeccion ins = TaAlmacenamiento::inspeccionar(p.archivo);
    if (ins.esDirectorio)
        co_return fallar({ErrorMedio::Tipo::esCarpeta, nombre});
    // An empty file is refused like an unreadable one.
    if (!ins.bytes || *ins.bytes < 1 || !info.isReadable())
        co_return fallar({ErrorMedio::Tipo::archivoIlegible, nombre});
    const qint64 bytes = *ins.bytes;

    // Not final: a picture or a recording that cannot be read becomes archivo further down, and
    // the later branches test the new value.
    TipoMedio tipo = TipoMedios::detectar(p.archivo);
    if (p.destino.soloImagenes() && tipo != TipoMedio::imagen)
        co_return fallar({ErrorMedio::Tipo::soloImagenes});
    if (p.unaSolaVista && tipo != TipoMedio::imagen)
        co_return fallar({ErrorMedio::Tipo::noEsFotoDeUnaVista, nombre});

    QString mostrado = p.nombreVisible.value_or(nombre);
    // Pictures go up as a bounded JPEG when that is smaller, prepared on the worker pool.
    std::optional<QByteArray> preparados;
    std::optional<double> ar;
    std::optional<QString> preview;
    if (tipo == TipoMedio::imagen) {
        auto preparacion = TaImagenLocal::preparar(p.archivo);
        const std::optional<TaImagenLocal::Listo> listo = co_await std::move(preparacion);
        if (!yo || vuelta != m_vuelta || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        if (!listo) {
            if (p.destino.soloImagenes())
                co_return fallar({ErrorMedio::Tipo::imagenIlegible, nombre});
            if (p.unaSolaVista)
                co_return fallar({ErrorMedio::Tipo::noEsFotoDeUnaVista, nombre});
            tipo = TipoMedio::archivo; // not a picture after all: it travels as a file
        } else {
            ar = listo->ar;
            preview = listo->preview;
            if (listo->jpeg) {
                preparados = listo->jpeg;
                // The bytes are now JPEG whatever was picked, and mostrado feeds the stored name,
                // path and content type below.
                mostrado = TaAlmacenamiento::conExtension(mostrado, QStringLiteral("jpg"));
            }
        }
    }

    // Sounds and videos are measured on the worker pool (length, and a video's shape); one that
    // nothing can play travels as a plain file, with nothing measured.
    std::optional<int> duracion;
    if (tipo == TipoMedio::video || tipo == TipoMedio::audio) {
        auto medicion = TaAlmacenamiento::datosInicialesAsincrono(p.archivo, tipo);
        const TaAlmacenamiento::DatosIniciales datos = co_await std::move(medicion);
        if (!yo || vuelta != m_vuelta || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        tipo = datos.tipo;
        ar = datos.ar;
        duracion = datos.duracion;
    }

    // A chat video above the limits goes re-encoded (H.264/AAC, at most 1280 px, 30 fps, 2 Mb/s);
    // when the encode fails it travels as it is and the service makes its light copy.
    QString enviar = p.archivo;
    qint64 bytesEnviar = bytes;
    // A stored copy that has disappeared is no error: a chat video is then measured and, if
    // needed, encoded again.
    const bool copiaGuardada = p.copiaDelDiario && QFileInfo(*p.copiaDelDiario).isFile();
    if (tipo == TipoMedio::video && p.destino.tipo == DestinoMedio::Tipo::chat && copiaGuardada) {
        // Resumed: the journal already keeps this video re-encoded.
        limpiarTemporales();
        // Assigned after limpiarTemporales, which clears both fields. The flag stops a later
        // cleanup from deleting the journal's file.
        m_copiaVideo = *p.copiaDelDiario;
        m_copiaDelDiario = true;
        enviar = m_copiaVideo;
        bytesEnviar = QFileInfo(enviar).size();
        mostrado = TaAlmacenamiento::conExtension(mostrado, QStringLiteral("mp4"));
    } else if (tipo == TipoMedio::video && p.destino.tipo == DestinoMedio::Tipo::chat) {
        // Futures and arguments are held in locals: no temporaries inside a co_await expression.
        const QString archivo = p.archivo;
        auto medicion = QtConcurrent::run(hilosFondo(), [archivo] { return TaVideoLocal::medir(archivo); });
        const std::optional<TaVideoLocal::Medida> medida = co_await medicion;
        if (!yo || vuelta != m_vuelta || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        // The remote limits when they can be read within 1.5 s; the defaults otherwise.
        auto config = TaConfigMedios::compartida().lectura(1500);
        const std::optional<TaConfigMediosLeida> leida = co_await std::move(config);
        if (!yo || vuelta != m_vuelta || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        const TaVideoLocal::Numeros numeros = leida ? leida->video : TaVideoLocal::Numeros{};
        // Without a measurement or a plan, enviar and bytesEnviar keep pointing at the picked
        // file.
        if (const std::optional<TaVideoLocal::Plan> plan = medida ? TaVideoLocal::planDe(*medida, numeros) : std::nullopt) {
            auto *compresor = new TaCompresorVideo(this);
            m_compresor = compresor;
            connect(compresor, &TaCompresorVideo::progreso, this, [this, vuelta](double f) {
                if (vuelta == m_vuelta && m_estado == Estado::subiendo)
                    ponerEstado(Estado::subiendo, 0.5 * std::clamp(f, 0.0, 1.0));   // the encode is the first half
            });
            const QString carpeta = m_carpetaVideos.isEmpty() ? carpetaVideos() : m_carpetaVideos;
            auto encode = compresor->comprimir(archivo, carpeta, *plan);
            const TaCompresorVideo::Resultado r = co_await std::move(encode);
            // The compressor is a child of this object and goes with it, so it may be used only
            // after this test.
            if (!yo)
                co_return fallar({ErrorMedio::Tipo::cancelada});
            compresor->deleteLater();
            // The encode may have finished before the cancel was seen; its output has not been
            // recorded in m_copiaVideo yet, so it is removed here.
            if (r.fallo == TaCompresorVideo::Fallo::cancelado || vuelta != m_vuelta || m_cancelada) {
                if (r.archivo)
                    QFile::remove(*r.archivo);
                co_return fallar({ErrorMedio::Tipo::cancelada});
            }
            if (r.archivo) {
                limpiarTemporales();   // a copy of an earlier run
                m_copiaVideo = *r.archivo;
                // The journal may keep it (a resumed upload then sends it as it is).
                if (guardarComprimido) {
                    // On success the path is the journal's and no longer ours to delete; otherwise
                    // the copy stays temporary, as limpiarTemporales has just reset the flag.
                    if (const std::optional<QString> guardada = guardarComprimido(m_copiaVideo)) {
                        m_copiaVideo = *guardada;
                        m_copiaDelDiario = true;
                    }
                }
                enviar = m_copiaVideo;
                bytesEnviar = QFileInfo(enviar).size();
                mostrado = TaAlmacenamiento::conExtension(mostrado, QStringLiteral("mp4"));
            }
        }
    }

    // A chat video carries a tiny preview of what is sent (its picture at 0.1 s), for its bubble
    // until the poster comes.
    if (tipo == TipoMedio::video && p.destino.tipo == DestinoMedio::Tipo::chat) {
        // The path is empty when the file does not exist, and then there is no preview; that alone
        // does not stop the upload.
        const QString fuente = QFileInfo(enviar).canonicalFilePath();
        QFuture<std::optional<QString>> vista = QtConcurrent::run(hilosFondo(), [fuente] {
            return fuente.isEmpty() ? std::nullopt : TaPosterVideo::vistaPrevia(fuente);
        });
        preview = co_await vista;
        if (!yo || vuelta != m_vuelta || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
    }

    // The request can lower the destination's limit, not raise it.
    qint64 limite = p.destino.tope();
    if (p.limiteBytes && *p.limiteBytes < limite)
        limite = *p.limiteBytes;
    const qint64 aEnviar = preparados ? preparados->size() : bytesEnviar;
    // What is compared is what will be sent, after reduction or encoding. Reaching the limit is
    // enough to be refused: with a limit of 1000 bytes, 999 pass and 1000 do not.
    if (aEnviar >= limite) {
        ErrorMedio e{ErrorMedio::Tipo::demasiadoGrande};
        e.bytes = aEnviar;
        e.limite = limite;
        co_return fallar(e);
    }
    if (m_cancelada)
        co_return fallar({ErrorMedio::Tipo::cancelada});
    m_bytesEnVuelo = aEnviar;

    const qint64 s = sello(QDateTime::currentMSecsSinceEpoch());
    const QString seguro = TaAlmacenamiento::sanear(mostrado, QString::number(s) + QStringLiteral(".jpg"));
    const QString carpeta = p.destino.carpeta(p.empresaId);
    QString ruta = carpeta + QLatin1Char('/') + p.destino.nombreArchivo(s, seguro, tipo, p.indice);
    if (p.rutaFija) {
        // A path kept on disk: only inside this destination's folder, one plain segment below it.
        const QString &fija = *p.rutaFija;
        // The part after the folder and its slash. With the folder "a/b", "a/b/1.jpg" leaves
        // "1.jpg" and passes, "a/b/c/1.jpg" still holds a slash and is refused, and "a/bc/1.jpg"
        // fails the prefix test because that includes the slash.
        const QString resto = fija.mid(carpeta.size() + 1);
        if (!fija.startsWith(carpeta + QLatin1Char('/')) || resto.isEmpty() || resto.contains(QLatin1Char('/'))
            || !storage::Storage::validPath(fija.toStdString()))
            co_return fallar({ErrorMedio::Tipo::otro, {}, 0, 0, QStringLiteral("La ruta guardada del envío no es válida.")});
        ruta = fija;
    }
    const QString tipoContenido = TaAlmacenamiento::tipoAlmacenado(tipo, seguro, enviar, mostrado);
    storage::Metadata meta;
    meta.contentType = tipoContenido.toStdString();
    meta.cacheControl = kCache.toStdString();
    if (tipo == TipoMedio::archivo) // a page or a drawing is offered as a download, never shown
        meta.contentDisposition = TaAlmacenamiento::disposicion(mostrado, tipoContenido).toStdString();
    // Called once the path is final and before anything is sent, so the path is known even if the
    // upload is cut short.
    if (alDecidirRuta)
        alDecidirRuta(ruta);

    std::string url;
    bool yaEsta = false;
    if (p.rutaFija) {
        auto lectura = m_storage.metadata(ruta.toStdString());
        const auto previo = co_await std::move(lectura);
        if (!yo || vuelta != m_vuelta)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        // A resumed upload may already have arrived: an object of the same size at the fixed path
        // is taken as this file, and anything else, a failed query included, leads to an upload.
        yaEsta = previo.ok() && previo.value->size == aEnviar;
        if (yaEsta)
            url = previo.value->downloadURL;
    }
    if (!yaEsta) {
        if (m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        // Reduced pictures exist only in memory; everything else is sent from its file.
        storage::UploadTask *tarea = preparados ? m_storage.putData(ruta.toStdString(), *preparados, meta)
                                                : m_storage.putFile(ruta.toStdString(), enviar, meta);
        m_tarea = tarea;
        m_rutaEnVuelo = ruta;
        connect(tarea, &storage::UploadTask::progress, this, [this, vuelta](qint64 hecho, qint64 total) {
            // A late signal of an overtaken or ended run is ignored, and total > 0 avoids a
            // division by zero.
            if (vuelta == m_vuelta && m_estado == Estado::subiendo && total > 0)
                ponerEstado(Estado::subiendo, std::clamp(double(hecho) / double(total), 0.0, 1.0));
        });
        auto terminada = qCoro(tarea, &storage::UploadTask::finished);
        const storage::StorageResult<storage::Metadata> r = co_await std::move(terminada);
        if (!yo)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        m_rutaEnVuelo.clear();
        if (m_cancelada || vuelta != m_vuelta) {
            // Cancelled as it ended: what did arrive goes.
            if (r.ok())
                m_storage.deleteObject(ruta.toStdString());
            co_return fallar({ErrorMedio::Tipo::cancelada});
        }
        if (!r.ok()) {
            const bool red = r.error.red != functions::FalloRed::ninguno;
            // red is also true for a cancel, so this test has to come before traducir, which would
            // report a network failure.
            if (r.error.red == functions::FalloRed::cancelado)
                co_return fallar({ErrorMedio::Tipo::cancelada});
            co_return fallar(traducir(r.error.httpStatus, r.error.message, red));
        }
        url = r.value->downloadURL;
    }
    // Metadata may come without a download address; it is then asked for separately.
    if (url.empty()) {
        auto pedida = m_storage.downloadURL(ruta.toStdString());
        const auto u = co_await std::move(pedida);
        if (!yo || m_cancelada)
            co_return fallar({ErrorMedio::Tipo::cancelada});
        if (!u.ok())
            co_return fallar(traducir(u.error.httpStatus, u.error.message, u.error.red != functions::FalloRed::ninguno));
        url = *u.value;
    }

    MedioSubido m;
    m.tipo = tipo;
    m.url = QString::fromStdString(url);
    m.rutaStorage = ruta;
    m.contentType = tipoContenido;
    // A picture carries a name only when the request gave one to show.
    if (tipo != TipoMedio::imagen || p.nombreVisible)
        m.nombre = mostrado;
    // The size sent, which can differ from that of the picked file.
    m.tamano = aEnviar;
    m.ar = ar;
    m.duracion = duracion;
    m.preview = preview;
    co_return m;
}

void TaSubidaMedios::cancelar()
{
    if (!m_tarea && m_estado != Estado::subiendo)
        return;
    // Set before the encoder and the task are told, so that whatever resumes because of them
    // already sees the cancel. A step that is not interrupted here, such as preparing a picture,
    // runs to its end and its result is dropped at the next test.
    m_cancelada = true;
    if (m_compresor)
        m_compresor->cancelar();
    if (m_tarea)
        m_tarea->cancel();
    m_tarea = nullptr;
    m_nombreEnCurso.reset();
    ponerEstado(Estado::inactiva);
    emit cambio();
}

void TaSubidaMedios::limpiarTemporales()
{
    // The re-encoded copy of a chat video, unless the journal keeps it; the user's own file is
    // never touched.
    if (!m_copiaVideo.isEmpty() && !m_copiaDelDiario)
        QFile::remove(m_copiaVideo);
    m_copiaVideo.clear();
    m_copiaDelDiario = false;
}

QString TaSubidaMedios::carpetaVideos()
{
    // Only the path is built here; the temporary folder stands in when the system names no cache
    // folder.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/Tandelo/tandelo-video");
}
