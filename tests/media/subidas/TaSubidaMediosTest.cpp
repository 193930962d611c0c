// One upload of a local file, against a real embedded service through the app's clients.
#include "media/subidas/TaCodificacionVideo.h"
#include "media/visor/TaFiltroURL.h"
#include "media/subidas/TaSubidaMedios.h"
#include "model/TaMiniatura.h"
#include "platform/storage/Storage.h"
#include "support/AudioDePrueba.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

// Each test builds its own Entorno, so accounts, documents and stored objects do not carry over.
// The user is signed in on construction but belongs to no company until hacerMiembro runs, and
// uploads to e1 are refused for lack of permission before that.
struct Entorno : EntornoServicio {
    QTemporaryDir dir;
    // Initialised after the base class, whose service must already be there for the sign-in.
    QString uid = entrar("sube@example.com");

    void hacerMiembro()
    {
        db::Batch alta;
        // The document path carries the signed-in user's id under e1, the same company that
        // peticion() names. A change to one must be made in the other, or the uploads lose their
        // permission.
        alta.mutations.push_back(db::Mutation::set(db::Path::parse("empresas/e1/usuarios/" + uid.toStdString()).value(),
                                                   db::Value::map({{"nombre", "Sol"}})));
        EXPECT_TRUE(servicio().confirmarAhora(service::Identidad::delServidor(), std::move(alta)).ok());
    }
    // Empty `datos` still creates the file, which the case of the empty file relies on. The name
    // keeps its extension, which matters to how the upload classifies it.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    // Waits for the upload to end, so a caller can look at the state and the result straight away.
    // CancelarDejaInactivaYNoQuedaNada cannot use it, because it has to act while the upload is
    // running.
    TaSubidaMedios::Resultado subir(TaSubidaMedios &s, TaSubidaMedios::Peticion p)
    {
        return esperarTarea(s.subir(std::move(p)));
    }
};

// The picture a tiny preview holds: PNG in Base64 without line breaks; null when it is not that.
QImage imagenDePreview(const QString &preview)
{
    if (preview.contains(QLatin1Char('\n')))
        return {};
    QImage im;
    // By default Qt skips characters that are not Base64. With this option the decode fails
    // instead, the image stays null and the damaged text is noticed.
    im.loadFromData(QByteArray::fromBase64(preview.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), "PNG");
    return im;
}

// Thresholds instead of an exact colour, because encoding the video and shrinking its frame both
// shift the values.
bool rojo(QRgb c)
{
    return qRed(c) > 160 && qBlue(c) < 110;
}

// Fills in just what an upload needs; tests set the other fields on the returned copy. The default
// destination, chat c1 of e1, is the folder that the fixed-path cases are measured against.
TaSubidaMedios::Peticion peticion(const QString &archivo, DestinoMedio destino = DestinoMedio::chat("c1"))
{
    TaSubidaMedios::Peticion p;
    p.archivo = archivo;
    p.empresaId = QStringLiteral("e1");
    p.destino = std::move(destino);
    return p;
}

} // namespace

TEST(DestinoMedio, CarpetasYNombres)
{
    using T = DestinoMedio::Tipo;
    // Each path is the folder plus the file name for stamp 1000. With an index the stamp is moved
    // on by it and the index is appended, so 1000 with index 2 gives "1002-2.jpg" and the visible
    // name is dropped. A wiki picture is named by its stamp alone, while another wiki file joins
    // stamp and name with an underscore where chats use a hyphen.
    const struct { DestinoMedio d; TipoMedio tipo; std::optional<int> indice; const char *ruta; } casos[] = {
        {{T::avatar, "u1"}, TipoMedio::imagen, {}, "empresas/e1/avatares/u1.jpg"},
        {{T::logoEmpresa, "u1"}, TipoMedio::imagen, {}, "empresas/e1/logo/u1.jpg"},
        {{T::muro, "u1"}, TipoMedio::imagen, {}, "muro/u1/1000.jpg"},
        {{T::historia, ""}, TipoMedio::imagen, {}, "empresas/e1/historias/1000.jpg"},
        {{T::wiki, "d9"}, TipoMedio::imagen, {}, "empresas/e1/chats/wiki/d9/1000.jpg"},
        {{T::wiki, "d9"}, TipoMedio::archivo, {}, "empresas/e1/chats/wiki/d9/1000_Foto_1.png"},
        {{T::chat, "c7"}, TipoMedio::archivo, 2, "empresas/e1/chats/c7/1002-2.jpg"},
        {{T::chat, "c7"}, TipoMedio::imagen, {}, "empresas/e1/chats/c7/1000-Foto_1.png"},
        {{T::colaboracion, "tareas"}, TipoMedio::archivo, {}, "empresas/e1/tareas/1000-Foto_1.png"},
        {{T::archivoMuro, ""}, TipoMedio::archivo, {}, "empresas/e1/colaboracion/muro/1000-Foto_1.png"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.d.carpeta("e1") + "/" + c.d.nombreArchivo(1000, "Foto_1.png", c.tipo, c.indice), c.ruta) << c.ruta;

    // The limits are whole mebibytes: 15 · 1048576 = 15728640, 50 · 1048576 = 52428800 and 250 ·
    // 1048576 = 262144000. In this table the picture-only destinations are the ones with the two
    // lower limits.
    const struct { T tipo; qint64 tope; bool soloImagenes; } topes[] = {
        {T::avatar, 15728640, true}, {T::logoEmpresa, 15728640, true}, {T::muro, 52428800, true},
        {T::historia, 52428800, true}, {T::chat, 262144000, false}, {T::wiki, 262144000, false},
        {T::colaboracion, 262144000, false}, {T::archivoMuro, 262144000, false},
    };
    for (const auto &t : topes) {
        EXPECT_EQ(DestinoMedio{t.tipo}.tope(), t.tope) << int(t.tipo);
        EXPECT_EQ(DestinoMedio{t.tipo}.soloImagenes(), t.soloImagenes) << int(t.tipo);
    }
}

TEST(DestinoMedio, CamposDelMensajeSoloConLoQueDiceAlgo)
{
    // Empty texts and zeros are passed in, and still they must not become fields: a message with
    // `duracion` 0 would claim something nobody measured.
    MedioSubido vacio{TipoMedio::archivo, "u", "r", "t", QString(), 0, 0.0, 0, QString()};
    // QVariantMap keeps its keys sorted, so the list can be compared in this fixed order.
    EXPECT_EQ(vacio.camposMensaje().keys(), (QStringList{"tipo", "url"}));
    MedioSubido lleno{TipoMedio::video, "u", "r", "video/mp4", QStringLiteral("v.mp4"), 10, 1.5, 3, QStringLiteral("cA==")};
    const QVariantMap c = lleno.camposMensaje();
    EXPECT_EQ(c.value("tipo"), "video");
    EXPECT_EQ(c.value("nombre"), "v.mp4");
    EXPECT_EQ(c.value("tamano").toLongLong(), 10);
    EXPECT_EQ(c.value("ar").toDouble(), 1.5);
    EXPECT_EQ(c.value("duracion").toInt(), 3);
    EXPECT_EQ(c.value("preview"), "cA==");
    // The storage path and the content type are known to MedioSubido but stay out of the message
    // document.
    EXPECT_FALSE(c.contains("rutaStorage"));
    EXPECT_FALSE(c.contains("contentType"));
}

TEST(TaSubidaMedios, LosSellosSiempreSuben)
{
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    const qint64 a = TaSubidaMedios::sello(ahora);
    const qint64 b = TaSubidaMedios::sello(ahora);
    // A time far in the past stands for a clock set back. The stamp must still exceed `b`, so
    // sello has to remember the last value it gave and not trust the time passed in. File names
    // start with the stamp, so a repeated one could make two uploads share a path.
    const qint64 c = TaSubidaMedios::sello(1);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST(TaSubidaMedios, RechazosAntesDeEnviar)
{
    Entorno e;
    e.hacerMiembro();
    QDir(e.dir.path()).mkdir("carpeta");
    const QString pdf = e.archivo("informe.pdf", QByteArray(1000, 'p'));
    const QString vacio = e.archivo("vacio.txt", {});
    auto conLimite = peticion(pdf);
    conLimite.limiteBytes = 1000; // exactly the size: refused
    // A PDF is no photo, so asking for a single view must be refused.
    auto unaVista = peticion(pdf);
    unaVista.unaSolaVista = true;
    // A path kept from an earlier attempt is accepted only inside the folder of the request's own
    // destination. Here the request is for chat c1 and the path lies in "otro".
    auto fuera = peticion(pdf);
    fuera.rutaFija = QStringLiteral("empresas/e1/chats/otro/1-informe.pdf");
    auto subiendo = peticion(pdf);
    // This one does begin with the folder of c1, yet its ".." leads to c2. Comparing the beginning
    // of the path is therefore not enough to accept it.
    subiendo.rutaFija = QStringLiteral("empresas/e1/chats/c1/../c2/1-informe.pdf");
    // A null `texto` leaves the wording unchecked, and the error type is still compared.
    const struct { const char *caso; TaSubidaMedios::Peticion p; ErrorMedio::Tipo error; const char *texto; } casos[] = {
        {"carpeta", peticion(e.dir.filePath("carpeta")), ErrorMedio::Tipo::esCarpeta,
         "«carpeta» es una carpeta. Comprímela en un .zip y arrástrala otra vez."},
        {"vacío", peticion(vacio), ErrorMedio::Tipo::archivoIlegible,
         "No se pudo leer «vacio.txt». Puede que se haya movido o que esté en un disco que ya no está conectado."},
        {"no existe", peticion(e.dir.filePath("no.pdf")), ErrorMedio::Tipo::archivoIlegible, nullptr},
        {"un PDF de foto de perfil", peticion(pdf, DestinoMedio::avatar(e.uid)), ErrorMedio::Tipo::soloImagenes,
         "Aquí solo se pueden poner imágenes."},
        {"de una sola vista", unaVista, ErrorMedio::Tipo::noEsFotoDeUnaVista, nullptr},
        {"tope del llamador", conLimite, ErrorMedio::Tipo::demasiadoGrande, "El archivo pesa 1000 B y el máximo aquí es 1000 B."},
        {"ruta guardada de otra carpeta", fuera, ErrorMedio::Tipo::otro, "La ruta guardada del envío no es válida."},
        {"ruta guardada con ..", subiendo, ErrorMedio::Tipo::otro, "La ruta guardada del envío no es válida."},
    };
    for (const auto &c : casos) {
        // A new upload object for each case, so the failed state read below comes from this
        // request and not from the one before.
        TaSubidaMedios s(e.plataforma->storage(), e.auth);
        const auto r = e.subir(s, c.p);
        ASSERT_TRUE(r.error) << c.caso;
        EXPECT_EQ(r.error->tipo, c.error) << c.caso;
        if (c.texto) {
            EXPECT_EQ(r.error->mensaje(), QString::fromUtf8(c.texto)) << c.caso;
        }
        EXPECT_EQ(s.estado(), TaSubidaMedios::Estado::fallo) << c.caso;
        // The text kept in the object and the error returned must say the same, since a caller may
        // show either.
        EXPECT_EQ(s.textoFallo(), r.error->mensaje()) << c.caso;
    }
    // Nothing reached the storage.
    EXPECT_FALSE(QDir(e.carpeta.path() + "/almacen/objetos/empresas").exists());
}

TEST(TaSubidaMedios, SinSesionNoSeSube)
{
    Entorno e;
    // A second Auth for the same service with nobody signed in. The one in Entorno would not do,
    // because building Entorno already signs a user in.
    auth::Auth sinNadie(e.url());
    TaSubidaMedios s(e.plataforma->storage(), &sinNadie);
    const auto r = e.subir(s, peticion(e.archivo("a.pdf", "x")));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->tipo, ErrorMedio::Tipo::sinSesion);
}

TEST(TaSubidaMedios, SubeConTipoNombreYDisposicion)
{
    Entorno e;
    e.hacerMiembro();
    // `visible` is the name given by the sender and `nombre` the one the result must carry. HTML
    // and SVG are expected as "attachment", which makes a browser download them instead of
    // rendering them; the PDF and the plain text may be shown inline.
    const struct {
        const char *caso; QString archivo; QByteArray datos; std::optional<QString> visible;
        TipoMedio tipo; const char *contentType; const char *disposicion; std::optional<QString> nombre;
    } casos[] = {
        {"PDF", "informe.pdf", "%PDF-1.4", {}, TipoMedio::archivo, "application/pdf", "inline", QStringLiteral("informe.pdf")},
        {"página", "pagina.html", "<html></html>", {}, TipoMedio::archivo, "text/html", "attachment",
         QStringLiteral("pagina.html")},
        {"dibujo sin tamaño: va como archivo", "d.svg", "<svg/>", {}, TipoMedio::archivo, "image/svg+xml", "attachment",
         QStringLiteral("d.svg")},
        {"texto con un nombre sin letras ASCII", "t", "hola", QStringLiteral("日本"), TipoMedio::archivo,
         "text/plain; charset=utf-8", "inline", QStringLiteral("日本")},
    };
    for (const auto &c : casos) {
        TaSubidaMedios s(e.plataforma->storage(), e.auth);
        QString decidida;
        // Set before subir, because the path is announced during the upload. It is compared later
        // with the path in the result, so a path saved from this callback is the one really used.
        s.alDecidirRuta = [&](const QString &r) { decidida = r; };
        auto p = peticion(e.archivo(c.archivo, c.datos));
        // When empty, the file's own name is used. The last case has a file called "t" without an
        // extension, and the name shown must be the one given here.
        p.nombreVisible = c.visible;
        const auto r = e.subir(s, p);
        ASSERT_TRUE(r.medio) << c.caso << " " << (r.error ? r.error->mensaje().toStdString() : "");
        EXPECT_EQ(r.medio->tipo, c.tipo) << c.caso;
        EXPECT_EQ(r.medio->contentType, c.contentType) << c.caso;
        EXPECT_EQ(r.medio->nombre, c.nombre) << c.caso;
        EXPECT_EQ(r.medio->tamano, c.datos.size()) << c.caso;
        EXPECT_EQ(r.medio->rutaStorage, decidida) << c.caso;
        EXPECT_TRUE(r.medio->rutaStorage.startsWith("empresas/e1/chats/c1/")) << c.caso;
        EXPECT_EQ(s.estado(), TaSubidaMedios::Estado::lista) << c.caso;
        EXPECT_EQ(s.urlLista(), r.medio->url) << c.caso;
        // The address is one the viewer opens as a stored file, with the app's trusted prefix.
        const QString prefijo = TaMiniatura::prefijoDescargaDe(e.plataforma->url(), e.integrado->servicio().opciones().clave);
        // Ties the upload to the viewer: an address the filter does not recognise would leave the
        // file stored but impossible to open from the app.
        EXPECT_TRUE(TaFiltroURL::archivo(r.medio->url, prefijo)) << c.caso << " " << r.medio->url.toStdString();
        // Asks the storage itself, so the headers are checked as stored and not as the upload
        // reports them.
        const auto meta = esperarTarea(e.plataforma->storage().metadata(r.medio->rutaStorage.toStdString()));
        ASSERT_TRUE(meta.ok()) << c.caso;
        EXPECT_EQ(meta.value->contentType, c.contentType) << c.caso;
        // 31536000 seconds are 365 days. "private" keeps shared caches from holding the file.
        EXPECT_EQ(meta.value->cacheControl, "private, max-age=31536000") << c.caso;
        // Just the beginning is compared, because a file name may follow the disposition in this
        // header.
        EXPECT_TRUE(QString::fromStdString(meta.value->contentDisposition).startsWith(c.disposicion))
            << c.caso << " " << meta.value->contentDisposition;
    }
}

TEST(TaSubidaMedios, UnaFotoSubePreparada)
{
    Entorno e;
    e.hacerMiembro();
    QImage im(4032, 3024, QImage::Format_RGB32);
    // The pattern also makes the original heavy. A flat picture could already be so small that the
    // prepared JPEG saved nothing, and then the file would go up as it is.
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            im.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239)); // detail a JPEG keeps
    const QString foto = e.dir.filePath("IMG_1.jpg");
    ASSERT_TRUE(im.save(foto, "jpeg", 95));
    TaSubidaMedios s(e.plataforma->storage(), e.auth);
    const auto r = e.subir(s, peticion(foto));
    ASSERT_TRUE(r.medio) << (r.error ? r.error->mensaje().toStdString() : "");
    EXPECT_EQ(r.medio->tipo, TipoMedio::imagen);
    EXPECT_EQ(r.medio->contentType, "image/jpeg");
    EXPECT_FALSE(r.medio->nombre) << "a picture sent without a name of its own has none";
    ASSERT_TRUE(r.medio->ar);
    EXPECT_NEAR(*r.medio->ar, 4.0 / 3.0, 0.001);
    EXPECT_TRUE(r.medio->preview);
    // Smaller than the original, so the prepared JPEG was sent and not the user's file.
    EXPECT_LT(r.medio->tamano, QFileInfo(foto).size());
    // The bytes in flight are counted on what is sent, so progress is not measured against the
    // larger original.
    EXPECT_EQ(s.bytesEnVuelo(), r.medio->tamano);
    const auto meta = esperarTarea(e.plataforma->storage().metadata(r.medio->rutaStorage.toStdString()));
    ASSERT_TRUE(meta.ok());
    EXPECT_EQ(meta.value->size, r.medio->tamano);

    // A file named like a picture that is none cannot be a profile photo.
    const auto falsa = e.subir(s, peticion(e.archivo("falsa.jpg", "texto"), DestinoMedio::avatar(e.uid)));
    ASSERT_TRUE(falsa.error);
    // The .jpg name gets past the check that stops a PDF with soloImagenes. The failure comes
    // later, when the content does not decode, and so it has an error of its own.
    EXPECT_EQ(falsa.error->tipo, ErrorMedio::Tipo::imagenIlegible);
}

TEST(TaSubidaMedios, SinPermisoSePuedeReintentarYLuegoSale)
{
    Entorno e; // not yet a member of e1
    TaSubidaMedios s(e.plataforma->storage(), e.auth);
    const auto r = e.subir(s, peticion(e.archivo("a.pdf", "datos")));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->tipo, ErrorMedio::Tipo::sinPermiso);
    EXPECT_TRUE(s.puedeReintentar());
    e.hacerMiembro();
    // reintentar takes no request: the object keeps the one that failed. The same object must
    // therefore be used, and the membership added in between is what changes the outcome.
    const auto otra = esperarTarea(s.reintentar());
    ASSERT_TRUE(otra.medio) << (otra.error ? otra.error->mensaje().toStdString() : "");
    // A success must wipe the earlier error and the offer to retry, or the old failure would still
    // be shown beside a finished upload.
    EXPECT_FALSE(s.ultimoError());
    EXPECT_FALSE(s.puedeReintentar());
}

TEST(TaSubidaMedios, CancelarDejaInactivaYNoQuedaNada)
{
    Entorno e;
    e.hacerMiembro();
    // 64 MiB, so that bytes are still on their way when cancelar is called. A small file could
    // finish first and the test would see a success.
    const QString grande = e.archivo("grande.bin", QByteArray(64 * 1024 * 1024, 'g'));
    TaSubidaMedios s(e.plataforma->storage(), e.auth);
    QString ruta;
    s.alDecidirRuta = [&](const QString &r) { ruta = r; };
    std::optional<TaSubidaMedios::Resultado> fin;
    // The lambda has a name because the coroutine reads its captures through the closure. Calling
    // a temporary lambda would destroy the closure while the upload is suspended and leave those
    // references dangling.
    auto tarea = [&]() -> QCoro::Task<> { fin = co_await s.subir(peticion(grande)); };
    auto t = tarea();
    // Waits for the path, so the cancel lands on an upload under way. The path is also needed at
    // the end to ask for the object.
    ASSERT_TRUE(esperarQue([&] { return !ruta.isEmpty(); }, 20000));
    s.cancelar();
    // The state changes inside cancelar itself, before the running coroutine has noticed.
    EXPECT_EQ(s.estado(), TaSubidaMedios::Estado::inactiva);
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }, 60000));
    ASSERT_TRUE(fin->error);
    EXPECT_EQ(fin->error->tipo, ErrorMedio::Tipo::cancelada);
    // Checked again after the coroutine ends: its late `cancelada` result must not turn the idle
    // state into a failed one.
    EXPECT_EQ(s.estado(), TaSubidaMedios::Estado::inactiva);
    EXPECT_FALSE(s.puedeReintentar());
    // Whatever had arrived is gone (bounded wait for the delete).
    EXPECT_TRUE(esperarQue([&] {
        // Polled because the delete may finish after subir has returned. Metadata that cannot be
        // obtained is taken to mean that the object is gone.
        return !esperarTarea(e.plataforma->storage().metadata(ruta.toStdString())).ok();
    }, 20000));
}

TEST(TaSubidaMedios, UnVideoDeChatSubeRecodificado)
{
    Entorno e;
    e.hacerMiembro();
    const QString video = e.dir.filePath("paseo.mkv");
    ASSERT_TRUE(escribirVideo(video.toStdString(), 1920, 1080, 2));
    QTemporaryDir carpeta;   // its own folder of copies: tests running at once share the user's
    TaSubidaMedios s(e.plataforma->storage(), e.auth);
    // Must come before subir, which writes the copy there. The file count below depends on nobody
    // else using the folder.
    s.fijarCarpetaVideos(carpeta.path());
    QList<double> avances;
    // Keeps the fraction at each change signal, since the value at the end says nothing about how
    // the bar moved.
    QObject::connect(&s, &TaSubidaMedios::cambio, [&] { avances << s.fraccion(); });
    const auto r = e.subir(s, peticion(video));
    ASSERT_TRUE(r.medio) << (r.error ? r.error->mensaje().toStdString() : "");
    EXPECT_EQ(r.medio->tipo, TipoMedio::video);
    EXPECT_EQ(r.medio->contentType, "video/mp4");
    EXPECT_TRUE(r.medio->rutaStorage.endsWith(".mp4")) << r.medio->rutaStorage.toStdString();
    // The extension follows the copy, because the receiver gets an MP4 and not the original
    // container.
    EXPECT_EQ(r.medio->nombre, "paseo.mp4");
    // Measured on the user's file; the preview is the copy's picture at 0.1 s.
    EXPECT_EQ(r.medio->duracion, 2);
    EXPECT_NEAR(r.medio->ar.value_or(0), 16.0 / 9.0, 1e-9);
    EXPECT_EQ(imagenDePreview(r.medio->preview.value_or(QString())).size(), QSize(32, 18));
    // The stored object is the 1280×720 copy, which the upload deletes when told.
    const QStringList copias = QDir(carpeta.path()).entryList(QDir::Files);
    // The copy outlives subir, and deleting it is left to limpiarTemporales. That way a retry can
    // still find it.
    ASSERT_EQ(copias.size(), 1);
    const QString copia = QDir(carpeta.path()).filePath(copias.first());
    const std::optional<TaVideoLocal::Medida> m = TaVideoLocal::medir(copia);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ancho, 1280);
    EXPECT_EQ(m->alto, 720);
    // Equal sizes show that the reduced copy is what was sent.
    EXPECT_EQ(QFileInfo(copia).size(), r.medio->tamano);
    s.limpiarTemporales();
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_TRUE(QFile::exists(video));   // the user's own file stays
    // The encode moved the bar through its first half.
    EXPECT_TRUE(std::any_of(avances.cbegin(), avances.cend(), [](double f) { return f > 0 && f <= 0.5; }));

    // A small video within the limits travels as it is.
    const QString pequeno = e.dir.filePath("corto.mkv");
    // The same object is used again. The first copy was removed above, so an empty folder at the
    // end shows that this video produced none.
    ASSERT_TRUE(escribirVideo(pequeno.toStdString(), 320, 240, 1));
    const auto r2 = e.subir(s, peticion(pequeno));
    ASSERT_TRUE(r2.medio);
    EXPECT_EQ(r2.medio->tipo, TipoMedio::video);
    EXPECT_EQ(r2.medio->tamano, QFileInfo(pequeno).size());
    EXPECT_TRUE(QDir(carpeta.path()).entryList(QDir::Files).isEmpty());
}

TEST(TaSubidaMedios, LaCopiaRecodificadaQueGuardaElDiarioNoSeBorraNiSeRehace)
{
    Entorno e;
    e.hacerMiembro();
    const QString video = e.dir.filePath("obra.mkv");
    ASSERT_TRUE(escribirVideo(video.toStdString(), 1920, 1080, 2));
    QTemporaryDir diario, copias;   // its own folder of copies: other tests use the shared one
    TaSubidaMedios s(e.plataforma->storage(), e.auth);
    s.fijarCarpetaVideos(copias.path());
    // The journal takes the fresh copy: moved to its folder, sent from there, kept by the upload.
    QStringList entregadas;
    // The callback gets the path of a freshly encoded copy and answers with the path to send from.
    // An empty answer says that the copy was not taken over. Moving the file is allowed here
    // because the upload goes on with the returned path.
    s.guardarComprimido = [&](const QString &copia) -> std::optional<QString> {
        entregadas << copia;
        const QString nueva = diario.filePath("c-" + QFileInfo(copia).fileName());
        if (!QFile::rename(copia, nueva))
            return std::nullopt;
        return nueva;
    };
    const auto r = e.subir(s, peticion(video));
    ASSERT_TRUE(r.medio) << (r.error ? r.error->mensaje().toStdString() : "");
    ASSERT_EQ(entregadas.size(), 1);
    // Rebuilt from the path the callback received, since the copy's own name is not known
    // beforehand.
    const QString guardada = diario.filePath("c-" + QFileInfo(entregadas.first()).fileName());
    EXPECT_EQ(QFileInfo(guardada).size(), r.medio->tamano);
    s.limpiarTemporales();
    // Once the copy has been handed over it belongs to the journal, so cleaning up the upload must
    // leave it alone.
    EXPECT_TRUE(QFile::exists(guardada));

    // Resumed with that copy: sent as it is, nothing encoded again, the copy kept.
    TaSubidaMedios otra(e.plataforma->storage(), e.auth);
    otra.fijarCarpetaVideos(copias.path());
    int recodificadas = 0;
    // The callback is for new copies, so a count of zero means nothing was encoded. Returning an
    // empty value keeps it from touching files if it were called.
    otra.guardarComprimido = [&](const QString &) -> std::optional<QString> {
        ++recodificadas;
        return std::nullopt;
    };
    TaSubidaMedios::Peticion p = peticion(video);
    // `archivo` still names the original video beside the copy. The visible name comes from it,
    // which is why "obra.mp4" is expected below and not the "c-" name in the journal.
    p.copiaDelDiario = guardada;
    const auto r2 = e.subir(otra, p);
    ASSERT_TRUE(r2.medio) << (r2.error ? r2.error->mensaje().toStdString() : "");
    EXPECT_EQ(recodificadas, 0);
    EXPECT_EQ(r2.medio->tamano, QFileInfo(guardada).size());
    EXPECT_EQ(r2.medio->nombre, "obra.mp4");
    // Measured as any upload.
    EXPECT_EQ(r2.medio->duracion, 2);
    ASSERT_TRUE(r2.medio->ar);
    EXPECT_NEAR(*r2.medio->ar, 16.0 / 9.0, 1e-9);
    ASSERT_TRUE(r2.medio->preview);
    EXPECT_EQ(imagenDePreview(*r2.medio->preview).size(), QSize(32, 18));
    otra.limpiarTemporales();
    EXPECT_TRUE(QFile::exists(guardada));
    EXPECT_TRUE(QDir(copias.path()).entryList(QDir::Files).isEmpty());

    // A journal copy that is gone: encoded again, as any video.
    ASSERT_TRUE(QFile::remove(guardada));
    // `p` still points at the copy just deleted, so the upload has to fall back to the original.
    // No callback is set this time: the new copy stays in `copias` as the upload's own, and
    // limpiarTemporales removes it.
    TaSubidaMedios tercera(e.plataforma->storage(), e.auth);
    tercera.fijarCarpetaVideos(copias.path());
    const auto r3 = e.subir(tercera, p);
    ASSERT_TRUE(r3.medio);
    EXPECT_EQ(QDir(copias.path()).entryList(QDir::Files).size(), 1);
    tercera.limpiarTemporales();
    EXPECT_TRUE(QDir(copias.path()).entryList(QDir::Files).isEmpty());
}

TEST(TaSubidaMedios, SonidosYVideosVanMedidos)
{
    Entorno e;
    e.hacerMiembro();
    const auto ruta = [&](const char *nombre) { return e.dir.filePath(QString::fromUtf8(nombre)); };
    // The lengths test the rounding to whole seconds: 3.0 gives 3 and 2.5 gives 3, while 0.4
    // rounds to 0 and is left out instead of being sent as a zero duration.
    ASSERT_TRUE(escribirAudio(ruta("tres.ogg").toStdString(), 3.0));
    ASSERT_TRUE(escribirAudio(ruta("corto.ogg").toStdString(), 0.4));
    ASSERT_TRUE(escribirAudio(ruta("medio.m4a").toStdString(), 2.5));
    ASSERT_TRUE(escribirVideo(ruta("clip.mkv").toStdString(), 320, 240, 2));
    // The 90 marks a quarter turn, so 320×240 is shown as 240×320. The ratio becomes 0.75 and the
    // 32-wide preview is 42 high, from 42.67 cut down.
    ASSERT_TRUE(escribirVideo(ruta("de-pie.mp4").toStdString(), 320, 240, 1, false, 90));
    ASSERT_TRUE(escribirVideo(ruta("tarea.mkv").toStdString(), 1920, 1080, 2));
    // These two have media names and unreadable content. They must still go up, as plain files
    // without measures.
    e.archivo("falso.mp4", "esto no es un vídeo");
    e.archivo("falso.m4a", QByteArray(4096, 'x'));
    using T = TipoMedio;
    const DestinoMedio chat = DestinoMedio::chat("c1");
    const DestinoMedio tareas{DestinoMedio::Tipo::colaboracion, "tareas"};
    // `vista`: the preview's size (none expected when empty); `rojoArriba`: the red half shows on
    // top (turned a quarter) rather than on the left.
    const struct {
        // An empty optional means the value must be missing from the result, which is a different
        // thing from zero.
        const char *archivo; DestinoMedio destino; T tipo; std::optional<int> duracion; std::optional<double> ar;
        QSize vista; bool rojoArriba;
    } casos[] = {
        {"tres.ogg", chat, T::audio, 3, {}, {}, false},
        {"corto.ogg", chat, T::audio, {}, {}, {}, false},
        {"medio.m4a", chat, T::audio, 3, {}, {}, false},
        {"clip.mkv", chat, T::video, 2, 4.0 / 3.0, {32, 24}, false},
        {"de-pie.mp4", chat, T::video, 1, 0.75, {32, 42}, true},
        {"falso.mp4", chat, T::archivo, {}, {}, {}, false},
        {"falso.m4a", chat, T::archivo, {}, {}, {}, false},
        // Not a chat: measured, sent as it is, no preview.
        {"tarea.mkv", tareas, T::video, 2, 16.0 / 9.0, {}, false},
    };
    // One folder for the whole table, so a single look at the end tells whether any case left a
    // copy behind. The 1920×1080 video matters most here: the same size sent to a chat is encoded
    // again.
    QTemporaryDir copias;
    for (const auto &c : casos) {
        TaSubidaMedios s(e.plataforma->storage(), e.auth);
        s.fijarCarpetaVideos(copias.path());
        const QString archivo = ruta(c.archivo);
        const auto r = e.subir(s, peticion(archivo, c.destino));
        ASSERT_TRUE(r.medio) << c.archivo << " " << (r.error ? r.error->mensaje().toStdString() : "");
        EXPECT_EQ(r.medio->tipo, c.tipo) << c.archivo;
        EXPECT_EQ(r.medio->duracion, c.duracion) << c.archivo;
        ASSERT_EQ(r.medio->ar.has_value(), c.ar.has_value()) << c.archivo;
        if (c.ar) {
            EXPECT_NEAR(*r.medio->ar, *c.ar, 1e-9) << c.archivo;
        }
        // The size is compared with the user's file on disk, so a copy of another size would show
        // up even if it had been deleted.
        EXPECT_EQ(r.medio->tamano, QFileInfo(archivo).size()) << c.archivo << ": sent as it is";
        EXPECT_EQ(r.medio->nombre, QString::fromUtf8(c.archivo)) << c.archivo;
        // What the message document gets.
        const QVariantMap campos = r.medio->camposMensaje();
        EXPECT_EQ(campos.value("tipo"), TipoMedios::texto(c.tipo)) << c.archivo;
        // Presence is checked apart from the value, because reading a missing key would give 0 and
        // hide the difference.
        EXPECT_EQ(campos.contains("duracion"), c.duracion.has_value()) << c.archivo;
        if (c.duracion) {
            EXPECT_EQ(campos.value("duracion").toInt(), *c.duracion) << c.archivo;
        }
        EXPECT_EQ(campos.contains("ar"), c.ar.has_value()) << c.archivo;
        // Stops the test here, since the checks below read the preview's pixels.
        ASSERT_EQ(campos.contains("preview"), !c.vista.isEmpty()) << c.archivo;
        if (c.vista.isEmpty())
            continue;
        const QString preview = campos.value("preview").toString();
        EXPECT_LE(preview.size(), 6000) << c.archivo;
        const QImage vista = imagenDePreview(preview);
        ASSERT_FALSE(vista.isNull()) << c.archivo;
        EXPECT_EQ(vista.size(), c.vista) << c.archivo;
        // Red on the left and blue on the right as filmed; a quarter turn puts the red on top.
        const QRgb inicio = vista.pixel(2, 2);
        // The second point is chosen to be blue only when the picture is the right way up. For
        // 32×42 it is (2, 39) at the bottom left, which would be red if the turn were missing; for
        // 32×24 it is (29, 2) at the top right. The few pixels of margin keep both points off the
        // edge.
        const QRgb fin = c.rojoArriba ? vista.pixel(2, vista.height() - 3) : vista.pixel(vista.width() - 3, 2);
        EXPECT_TRUE(rojo(inicio)) << c.archivo << " " << QColor(inicio).name().toStdString();
        EXPECT_FALSE(rojo(fin)) << c.archivo << " " << QColor(fin).name().toStdString();
    }
    // Nothing was re-encoded.
    EXPECT_TRUE(QDir(copias.path()).entryList(QDir::Files).isEmpty());
}
