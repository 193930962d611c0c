/*
 * Fetches and decodes pictures from the disk cache, the network or permitted local files, and
 * emits lista or fallida under the request's key. pedir() opens one flight per key with a list of
 * sources; empezarFuente() tries the current one, and terminar() moves on to the next or closes
 * the flight. File searches and decoding run on hilosFondo() threads, while the tables of flights,
 * downloads and refusals stay on the object's own thread. Background work carries its flight's
 * numero, so a late result cannot end a newer flight with the same key.
 */
#include "media/imagenes/TaTuberiaImagen.h"

#include "media/imagenes/TaCacheDisco.h"
#include "media/TaCarpetaPrivada.h"
#include "media/visor/TaDescarga.h"
#include "media/visor/TaFiltroURL.h"
#include "media/reproductores/TaPosterVideo.h"
#include "model/TaMiniatura.h"
#include "platform/base/HilosFondo.h"
#include "platform/base/Registro.h"
#include "platform/base/ResultadoFuturo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// One request's outcome, without an image when the picture cannot be had; clave and numero
// together name the flight it belongs to.
struct Decodificada {
    QString clave;
    quint64 numero = 0;
    std::optional<TaImagenLista> imagen;
};

// What a worker needs of a flight, copied so that it never reads the tables of the GUI thread.
// lado holds the rung when the file is a thumbnail and is empty for the original.
struct Encargo {
    QString clave;
    quint64 numero = 0;
    TaPedidoImagen pedido;
    std::optional<int> lado;
};

// Worker thread: one request's picture of the file at `ruta`; a video's poster is read once
// into `poster` for every request that needs it.
std::optional<TaImagenLista> decodificarUno(const QString &ruta, const Encargo &e, std::optional<QImage> &poster,
                                            bool &posterLeido)
{
    auto imagen = TaDecodificacion::decodificarArchivo(ruta, e.pedido, e.lado);
    // A thumbnail that does not decode is not tried as a video: the empty answer makes terminar()
    // go on to the next source.
    if (imagen || e.lado)
        return imagen;
    if (!posterLeido) {
        poster = TaPosterVideo::extraer(ruta, 4096);
        // Set even when no poster came out, so that a file without one is not read again for each
        // request.
        posterLeido = true;
    }
    if (!poster)
        return std::nullopt;
    const int mayor = std::max(poster->width(), poster->height());
    const int n = TaDecodificacion::pixelesNecesarios(poster->size(), e.pedido);
    TaImagenLista lista;
    // A 1920x1080 poster of which 960 pixels are needed becomes 960x540 and is not complete; from
    // 1920 up it is used as it is.
    lista.imagen = n < mayor ? poster->scaled(QSize(n, n), Qt::KeepAspectRatio, Qt::SmoothTransformation) : *poster;
    lista.completa = n >= mayor;
    return lista;
}

// Worker thread: decodes one file for every waiting request; removes it afterwards when asked.
// Each request gets its answer: whatever fails (an allocation included) is a picture that
// cannot be had, never an exception for the GUI thread.
QList<Decodificada> decodificarTodos(const QString &ruta, const QList<Encargo> &encargos, bool borrar)
{
    QList<Decodificada> hechas;
    std::optional<QImage> poster; // read once when the file is a video, not a picture
    bool posterLeido = false;
    for (const Encargo &e : encargos) {
        std::optional<TaImagenLista> imagen;
        try {
            imagen = decodificarUno(ruta, e, poster, posterLeido);
        } catch (...) {
            imagen.reset();
        }
        hechas << Decodificada{e.clave, e.numero, imagen};
    }
    // Removed only after the loop, because every request reads the same file.
    if (borrar)
        QFile::remove(ruta);
    return hechas;
}

// GUI thread: every request of a decode gets its outcome, also when the decode gave nothing
// back (its work threw): none then.
template <class Terminar>
void cadaEncargo(const QList<Encargo> &encargos, const QList<Decodificada> &hechas, Terminar terminar)
{
    for (const Encargo &e : encargos) {
        const auto h = std::find_if(hechas.cbegin(), hechas.cend(),
                                    [&](const Decodificada &d) { return d.clave == e.clave && d.numero == e.numero; });
        terminar(e.clave, h == hechas.cend() ? std::nullopt : h->imagen, e.numero);
    }
}

// Worker thread: a finished download becomes the cached "datos" (or stays a temporary file
// for ephemeral requests) once it proves to be a picture; the path, or empty.
QString asentar(const QString &raiz, const QUrl &url, const QString &temporal, bool efimera)
{
    QFile archivo(temporal);
    // Judged by the content: a reply whose dimensions cannot be read is dropped, even if it came
    // with status 200.
    const bool esImagen = archivo.open(QIODevice::ReadOnly) && TaDecodificacion::dimensiones(archivo).has_value();
    archivo.close();
    if (!esImagen) {
        QFile::remove(temporal);
        return {};
    }
    if (efimera)
        return temporal;
    if (!TaCacheDisco::guardar(raiz, url, temporal))
        return {};
    // The decode reads the file at its place in the cache; if it is not found there the path is
    // empty, which the caller takes as a failure.
    return TaCacheDisco::buscar(raiz, url).value_or(QString());
}

} // namespace

TaTuberiaImagen &TaTuberiaImagen::compartida()
{
    // The application object owns the instance. The QPointer turns null when it is deleted, so no
    // dangling pointer is followed.
    static QPointer<TaTuberiaImagen> instancia;
    if (!instancia)
        instancia = new TaTuberiaImagen(TaCacheDisco::carpetaRaiz(), Reloj::sistema(), QCoreApplication::instance());
    return *instancia;
}

TaTuberiaImagen::TaTuberiaImagen(const QString &raiz, Reloj &reloj, QObject *parent)
    : QObject(parent)
    , m_raiz(raiz)
    , m_reloj(reloj)
{
    // Registered so that the type can also travel through queued signal connections.
    qRegisterMetaType<TaImagenLista>();
}

TaTuberiaImagen::~TaTuberiaImagen()
{
    for (Descarga &d : m_descargas) {
        if (d.respuesta) {
            // Disconnected before abort(), whose finished signal would otherwise run
            // descargaTerminada() and erase from m_descargas during this loop.
            d.respuesta->disconnect(this);
            d.respuesta->abort();
        }
        // Deleting the QFile closes it before the file is removed from disk.
        delete d.archivo;
        QFile::remove(d.temporal);
    }
}

void TaTuberiaImagen::permitirCarpeta(const QString &carpeta)
{
    // A folder that does not exist has no canonical path and is not added.
    const QString canonica = QFileInfo(carpeta).canonicalFilePath();
    if (canonica.isEmpty())
        return;
    m_carpetasPermitidas << canonica;
    // Both spellings are kept when they differ, as with a symbolic link in the path:
    // archivoPermitido() compares the text as given first and the resolved path later.
    const QString dada = QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
    if (dada != canonica)
        m_carpetasPermitidas << dada;
}

void TaTuberiaImagen::fijarDescargas(const QByteArray &agente, qint64 bytesMaximos, int esperaTotalMs)
{
    m_agente = agente;
    // A caller can lower the size limit but not raise it above kBytesMaximos.
    m_bytesMaximos = std::min(bytesMaximos, kBytesMaximos);
    m_esperaTotalMs = esperaTotalMs;
}

bool TaTuberiaImagen::admite(const QUrl &url) const
{
    const QString esquema = url.scheme().toLower();
    if (esquema == u"http" || esquema == u"https")
        return TaFiltroURL::enlaceWeb(url);
    // Schemes other than http, https and file are refused here.
    return esquema == u"file" && archivoPermitido(url.toLocalFile());
}

bool TaTuberiaImagen::archivoPermitido(const QString &ruta) const
{
    const auto bajo = [](const QString &camino, const QString &r) {
        // The added slash keeps /a/fotos2/x from passing as a path inside /a/fotos. An empty
        // folder admits nothing, since it would otherwise match every absolute path.
        return !r.isEmpty() && camino.startsWith(r + u'/');
    };
    const auto enPermitidas = [&](const QString &camino) {
        return std::any_of(m_carpetasPermitidas.cbegin(), m_carpetasPermitidas.cend(),
                           [&](const QString &r) { return bajo(camino, r); });
    };
    // Until the root exists its forms are worked out on each call; the absolute one needs no
    // file system access.
    const QString absoluta =
        m_raizCanonica.isEmpty() ? QDir::cleanPath(QFileInfo(m_raiz).absoluteFilePath()) : m_raizAbsoluta;
    // Judged on the text first: a path a document names outside the app's folders (a device,
    // /proc, an automounted network folder) is refused without touching the file system, which
    // the GUI thread must not wait on.
    if (ruta.isEmpty() || !QDir::isAbsolutePath(ruta))
        return false;
    // cleanPath() takes out the dots first, so /a/fotos/../x is judged as /a/x.
    if (const QString limpia = QDir::cleanPath(ruta); !enPermitidas(limpia) && !bajo(limpia, absoluta))
        return false;
    if (!TaCarpetaPrivada::esArchivoNormal(ruta))
        return false;
    if (m_raizCanonica.isEmpty()) {
        if (const QString canonica = QFileInfo(m_raiz).canonicalFilePath(); !canonica.isEmpty()) {
            // The two forms are stored together: a canonical root that is not empty means the
            // absolute one is set as well.
            m_raizAbsoluta = absoluta;
            m_raizCanonica = canonica;
        }
    }
    // Judged a second time with symbolic links resolved, because a path can lie inside a permitted
    // folder by its text and still lead out of it.
    const QString real = QFileInfo(ruta).canonicalFilePath();
    return enPermitidas(real) || bajo(real, absoluta) || bajo(real, m_raizCanonica);
}

void TaTuberiaImagen::pedir(const TaPedidoImagen &pedidoOriginal)
{
    // Normalised here and in cancelar() alike, so that equal requests meet under one key.
    const TaPedidoImagen pedido = pedidoOriginal.normalizado();
    const QString clave = pedido.clave();
    if (auto it = m_vuelos.find(clave); it != m_vuelos.end()) {
        // A request already in flight is joined, not repeated. The added turn is taken back by one
        // cancelar(), and a single signal answers all who asked.
        ++it->turnos;
        return;
    }
    // A number is not given twice, so a key cancelled and asked for again can be told from its
    // earlier flight.
    const quint64 numero = m_siguienteNumero++;
    m_vuelos.insert(clave, Vuelo{pedido, 1, numero, fuentesDe(pedido), 0});

    if (!m_podada) {
        m_podada = true;
        // The worker gets its own copy of the path, as it may still run when this object is gone.
        // Priority -1 queues the trimming behind the work that brings pictures.
        const QString raiz = m_raiz;
        hilosFondo()->start([raiz] { TaCacheDisco::podar(raiz, TaCacheDisco::kTope, TaCacheDisco::kDias); },
                                             -1);
    }
    empezarFuente(clave);
}

QList<TaTuberiaImagen::Fuente> TaTuberiaImagen::fuentesDe(const TaPedidoImagen &pedido)
{
    QList<Fuente> fuentes;
    const QString esquema = pedido.url.scheme().toLower();
    if ((esquema == u"http" || esquema == u"https") && pedido.ajuste != TaAjuste::Entera) {
        if (const auto rung = TaMiniatura::lado(pedido.caja, pedido.escala)) {
            const QString original = pedido.url.toString(QUrl::FullyEncoded);
            // With rungs of, say, 100, 200 and 400 and a need of 200, the sources are 200, 400 and
            // then the original. An address that urlMiniatura() gives back unchanged is skipped,
            // or the original would be tried twice.
            for (const int peldano : TaMiniatura::kPeldanos) {
                const QString miniatura = urlMiniatura(original, peldano);
                if (peldano >= *rung && miniatura != original)
                    fuentes << Fuente{QUrl(miniatura), peldano};
            }
        }
    }
    // The original closes the list, so there is at least one source for a flight to start with.
    fuentes << Fuente{pedido.url, std::nullopt};
    return fuentes;
}

qint64 TaTuberiaImagen::esperaMs(const TaPedidoImagen &pedidoOriginal) const
{
    const TaPedidoImagen pedido = pedidoOriginal.normalizado();
    const QString esquema = pedido.url.scheme().toLower();
    if (esquema != u"http" && esquema != u"https")
        return 0;
    const qint64 ahora = m_reloj.monotonoMs();
    qint64 menor = -1;
    // One source that is not refused is enough for no wait at all. If all are refused, the
    // shortest rest counts: 4000 and 9000 give 4000.
    for (const Fuente &f : fuentesDe(pedido)) {
        const qint64 resta = m_negadas.restanteMs(f.url.toString(QUrl::FullyEncoded), ahora);
        if (resta <= 0)
            return 0;
        menor = menor < 0 ? resta : std::min(menor, resta);
    }
    return std::max<qint64>(0, menor);
}

void TaTuberiaImagen::empezarFuente(const QString &clave)
{
    if (!m_vuelos.contains(clave))
        return;
    const Vuelo vuelo = m_vuelos.value(clave);
    const QUrl url = vuelo.fuente().url;
    const quint64 numero = vuelo.numero;
    const QString esquema = url.scheme().toLower();
    // Asked for each source in turn, so a thumbnail's address has to pass the same test as the
    // original.
    if (!admite(url)) {
        // Queued so that pedir() returns before any signal: TaPintorImagenes::pintar() still uses
        // its iterator into m_pendientes afterwards, and a direct fallida would erase that entry.
        QMetaObject::invokeMethod(this, [this, clave, numero] { terminar(clave, std::nullopt, numero); },
                                  Qt::QueuedConnection);
        return;
    }
    if (esquema == u"file") {
        decodificarPara(clave, url.toLocalFile(), false);
        return;
    }
    // The disk comes before the refusal check, because a copy already held is good even while the
    // server refuses the address. Ephemeral requests skip the disk search.
    if (!vuelo.pedido.efimera)
        buscarEnDisco(clave);
    else if (negada(url))
        QMetaObject::invokeMethod(this, [this, clave, numero] { terminar(clave, std::nullopt, numero); },
                                  Qt::QueuedConnection);
    else
        descargar(clave);
}

void TaTuberiaImagen::cancelar(const TaPedidoImagen &pedido)
{
    const QString clave = pedido.normalizado().clave();
    auto it = m_vuelos.find(clave);
    // Only the last turn given back ends the flight. A decode already running goes on, and
    // terminar() drops its result.
    if (it == m_vuelos.end() || --it->turnos > 0)
        return;
    // Read before the erase, which destroys the flight that `it` points to.
    const QUrl url = it->fuente().url;
    m_vuelos.erase(it);
    auto d = m_descargas.find(url);
    if (d != m_descargas.end()) {
        // The download goes on while another key wants it. Otherwise abort() leads to
        // descargaTerminada(), which removes the temporary file and erases this entry, so `d` must
        // not be used after it.
        d->claves.removeAll(clave);
        if (d->claves.isEmpty() && d->respuesta)
            d->respuesta->abort();
    }
}

void TaTuberiaImagen::buscarEnDisco(const QString &clave)
{
    const Vuelo vuelo = m_vuelos.value(clave);
    const QString raiz = m_raiz;
    const QUrl url = vuelo.fuente().url;
    auto *vigia = new QFutureWatcher<std::optional<QString>>(this);
    connect(vigia, &QFutureWatcher<std::optional<QString>>::finished, this, [this, vigia, clave, numero = vuelo.numero] {
        vigia->deleteLater();
        const auto it = m_vuelos.constFind(clave);
        // The flight may have been cancelled during the search, or cancelled and opened again
        // under a new number; only the one that started the search goes on.
        if (it == m_vuelos.cend() || it->numero != numero)
            return;
        if (const auto ruta = resultadoOVacio(vigia->future()))
            decodificarPara(clave, *ruta, false);
        else if (negada(it->fuente().url))
            terminar(clave, std::nullopt, numero);
        else
            descargar(clave);
    });
    // Set after the connection, so that finished is not missed. The work holds copies and not
    // `this`, because it runs on another thread and may outlast the object.
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [raiz, url]() -> std::optional<QString> {
        auto ruta = TaCacheDisco::buscar(raiz, url);
        if (ruta)
            TaCacheDisco::tocar(*ruta);
        return ruta;
    }));
}

void TaTuberiaImagen::descargar(const QString &clave)
{
    const Vuelo vuelo = m_vuelos.value(clave);
    const QUrl url = vuelo.fuente().url;
    // One download serves every key that wants the same address, for example one picture in two
    // box sizes.
    if (auto it = m_descargas.find(url); it != m_descargas.end()) {
        it->claves << clave;
        // The download stays ephemeral only while all its requests are; a single lasting one is
        // enough to send the file to the cache.
        it->efimera = it->efimera && vuelo.pedido.efimera;
        return;
    }
    Descarga d;
    d.temporal = TaCarpetaPrivada::crearTemporal(m_raiz);
    d.archivo = new QFile(d.temporal);
    if (d.temporal.isEmpty() || !d.archivo->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The download is not in m_descargas yet, so this branch cleans up by itself. The failure
        // is queued because an ephemeral request gets here while still inside pedir().
        delete d.archivo;
        if (!d.temporal.isEmpty())
            QFile::remove(d.temporal);
        QMetaObject::invokeMethod(this, [this, clave, n = vuelo.numero] { terminar(clave, std::nullopt, n); },
                                  Qt::QueuedConnection);
        return;
    }
    d.claves << clave;
    d.efimera = vuelo.pedido.efimera;

    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    d.respuesta = taPedirDescarga(*m_red, url, 30000, m_agente);
    QNetworkReply *respuesta = d.respuesta;
    // The reply is the timer's context, so the timer ends with it and cannot abort a reply already
    // deleted. A total of 0 or less sets no timer.
    if (m_esperaTotalMs > 0)
        QTimer::singleShot(m_esperaTotalMs, respuesta, [respuesta] { respuesta->abort(); });
    // Stored before the handlers are connected, since they look the download up by its URL.
    m_descargas.insert(url, d);
    connect(respuesta, &QNetworkReply::readyRead, this, [this, url, respuesta] {
        auto it = m_descargas.find(url);
        // The entry may be gone or belong to a newer download of the same URL, whose file must not
        // get these bytes.
        if (it == m_descargas.end() || it->respuesta != respuesta)
            return;
        if (!taVolcarTrozo(*respuesta, *it->archivo, it->bytes, m_bytesMaximos)) {
            // Marked before abort(), which can run descargaTerminada() at once: that reads the
            // mark and erases the entry, so `it` is not used afterwards.
            it->demasiado = true;
            respuesta->abort();
        }
    });
    connect(respuesta, &QNetworkReply::finished, this, [this, url] { descargaTerminada(url); });
}

void TaTuberiaImagen::descargaTerminada(const QUrl &url)
{
    auto it = m_descargas.find(url);
    if (it == m_descargas.end())
        return;
    // Copied and taken out of the table first, so that a new request for this URL made by a
    // listener below starts its own download instead of joining a finished one.
    Descarga d = *it;
    m_descargas.erase(it);
    d.respuesta->deleteLater();
    // The last piece counts against the cap like the others.
    if (d.respuesta->error() == QNetworkReply::NoError && !d.demasiado)
        d.demasiado = !taVolcarTrozo(*d.respuesta, *d.archivo, d.bytes, m_bytesMaximos);
    // Closed before a worker opens the file by name, so that all its bytes have been written out.
    d.archivo->close();
    delete d.archivo;

    const int estado = d.respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only flights still open are taken along, each with its number; with none left the file is
    // thrown away below.
    QList<Encargo> encargos;
    for (const QString &clave : d.claves)
        if (const auto v = m_vuelos.constFind(clave); v != m_vuelos.cend())
            encargos << Encargo{clave, v->numero, v->pedido, v->fuente().lado};

    // Only status 200 counts as a picture, so other successful ones such as 204 and 206 fail as
    // well.
    if (d.respuesta->error() != QNetworkReply::NoError || d.demasiado || estado != 200 || encargos.isEmpty()) {
        QFile::remove(d.temporal);
        // Only 403 and 404 are remembered as refusals; a timeout or a 500 leaves none. Noted
        // before terminar(), because a listener of fallida such as TaPintorImagenes asks
        // esperaMs() for the wait.
        if (estado == 403 || estado == 404)
            negar(url);
        qCDebug(lcMedia) << "imagen no descargada" << url.fileName() << estado << d.respuesta->error();
        for (const Encargo &e : encargos)
            terminar(e.clave, std::nullopt, e.numero);
        return;
    }

    // The object is there now: a refusal it had is forgotten.
    m_negadas.olvidar(url.toString(QUrl::FullyEncoded));
    const QString raiz = m_raiz;
    auto *vigia = new QFutureWatcher<QString>(this);
    // Two background steps follow one another: asentar() checks and places the file, then one
    // decode serves all the requests. If the first gives no path, each request ends as failed.
    connect(vigia, &QFutureWatcher<QString>::finished, this, [this, vigia, encargos, efimera = d.efimera] {
        vigia->deleteLater();
        const QString ruta = resultadoOVacio(vigia->future());
        if (ruta.isEmpty()) {
            for (const Encargo &e : encargos)
                terminar(e.clave, std::nullopt, e.numero);
            return;
        }
        auto *decodifica = new QFutureWatcher<QList<Decodificada>>(this);
        connect(decodifica, &QFutureWatcher<QList<Decodificada>>::finished, this, [this, decodifica, encargos] {
            decodifica->deleteLater();
            cadaEncargo(encargos, resultadoOVacio(decodifica->future()),
                        [this](const QString &c, const std::optional<TaImagenLista> &i, quint64 n) { terminar(c, i, n); });
        });
        // An ephemeral download is still the temporary file here and is deleted after the decode;
        // a cached one stays.
        decodifica->setFuture(QtConcurrent::run(hilosFondo(), decodificarTodos, ruta, encargos, efimera));
    });
    vigia->setFuture(QtConcurrent::run(hilosFondo(), asentar, raiz, url, d.temporal, d.efimera));
}

void TaTuberiaImagen::decodificarPara(const QString &clave, const QString &ruta, bool borrarDespues)
{
    const Vuelo vuelo = m_vuelos.value(clave);
    // A list of one, so that local files and disk copies share decodificarTodos() and
    // cadaEncargo() with the downloads.
    const QList<Encargo> encargos{{clave, vuelo.numero, vuelo.pedido, vuelo.fuente().lado}};
    auto *vigia = new QFutureWatcher<QList<Decodificada>>(this);
    connect(vigia, &QFutureWatcher<QList<Decodificada>>::finished, this, [this, vigia, encargos] {
        vigia->deleteLater();
        cadaEncargo(encargos, resultadoOVacio(vigia->future()),
                    [this](const QString &c, const std::optional<TaImagenLista> &i, quint64 n) { terminar(c, i, n); });
    });
    vigia->setFuture(QtConcurrent::run(hilosFondo(), decodificarTodos, ruta, encargos, borrarDespues));
}

void TaTuberiaImagen::terminar(const QString &clave, const std::optional<TaImagenLista> &imagen, quint64 numero)
{
    const auto it = m_vuelos.find(clave);
    // A result for flight 7 is dropped when the key has no flight or already has number 8.
    if (it == m_vuelos.end() || it->numero != numero)
        return;
    // With three sources, a failure at actual 0 or 1 tries the next one and a failure at 2 ends
    // the flight. Its number and turns stay the same while the source changes.
    if (!imagen && it->actual + 1 < it->fuentes.size()) {
        // This source failed: the next one (a larger thumbnail, then the file).
        ++it->actual;
        empezarFuente(clave);
        return;
    }
    // Erased before the signal, so that a listener asking for the same key at once opens a new
    // flight instead of joining this finished one.
    m_vuelos.erase(it);
    if (imagen)
        emit lista(clave, *imagen);
    else
        emit fallida(clave);
}

bool TaTuberiaImagen::negada(const QUrl &url) const
{
    return m_negadas.vigente(url.toString(QUrl::FullyEncoded), m_reloj.monotonoMs());
}

void TaTuberiaImagen::negar(const QUrl &url)
{
    // Refusals are filed under the fully encoded address. negada(), esperaMs() and the olvidar()
    // call after a good download use the same form, and with another one they would not find the
    // entry.
    m_negadas.apuntar(url.toString(QUrl::FullyEncoded), m_reloj.monotonoMs());
}
