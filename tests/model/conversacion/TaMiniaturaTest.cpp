// Derived-copy names of stored media: rung choice, URL rewriting and failed URLs.
#include "model/TaMiniatura.h"

#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

namespace {

// An object's name follows this prefix as a single segment, with its own slashes written as %2F.
const QString kPrefijo = QStringLiteral("https://almacen.ejemplo.app/v0/b/tandelo/o/");

// Sets the deployment's prefix for one test and puts the previous one back.
struct ConPrefijo {
    // The prefix is shared by the whole process. This initializer runs before the constructor's
    // body, so it reads the old prefix before the new one replaces it; the destructor then
    // restores it even if an assertion ends the test early.
    QString antes = TaMiniatura::prefijoDescarga();
    explicit ConPrefijo(const QString &p) { TaMiniatura::fijarPrefijoDescarga(p); }
    ~ConPrefijo() { TaMiniatura::fijarPrefijoDescarga(antes); }
};

// Turning the rung into text makes failure messages readable and lets an absent rung compare equal
// to another absent one.
QString o(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("ninguno");
}

} // namespace

TEST(TaMiniatura, SufijosEnOrden)
{
    EXPECT_EQ(TaMiniatura::sufijosDerivados(), (QStringList{"__256", "__400", "__1080", "__720.mp4", "__poster.jpg"}));
}

// The longer side times the scale, never below 1, gives the pixels to cover. 64 at scale 2 is 128
// and takes 256, while 65 is 130 and takes 400; 133 is 266 and still takes 400, while 134 takes
// 1080. Above 1350 there is no rung and the full image is used, unless siempre asks for 1080.
// Sizes that are not positive or not finite give nothing, even with siempre.
TEST(TaMiniatura, LadoSegunLaCaja)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double w, h, escala;
        bool siempre;
        std::optional<int> esperado;
    } casos[] = {
        {64, 10, 2, false, 256},
        {65, 10, 2, false, 400},
        {133, 133, 2, false, 400},
        {134, 134, 2, false, 1080},         // 268 pixels
        {700, 400, 2, false, std::nullopt}, // 1400 pixels: the full image
        {700, 400, 2, true, 1080},
        {675, 10, 2, false, 1080},    // exactly 1350
        {1300, 10, 0.5, false, 1080}, // a scale below 1 counts as 1
        {1400, 10, 0.5, false, std::nullopt},
        {0, 0, 2, false, std::nullopt},
        {-5, -1, 2, true, std::nullopt},
        {inf, 10, 1, false, std::nullopt},
        {nan, nan, 1, false, std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(o(TaMiniatura::lado(QSizeF(c.w, c.h), c.escala, c.siempre)), o(c.esperado))
            << c.w << "x" << c.h << " escala " << c.escala << " siempre " << c.siempre;
}

// The answer is always above the current rung, even when few pixels are needed: 400 with 10 pixels
// gives 1080. Rung 400 serves up to 500 pixels, so 256 goes to 400 at 500 and straight to 1080 at
// 501. The top rung is offered however many pixels are asked for, and from 1080 on there is no
// next one.
TEST(TaMiniatura, SiguientePeldano)
{
    const struct {
        int actual;
        double pixeles;
        std::optional<int> esperado;
    } casos[] = {
        {256, 480, 400},         {256, 500, 400}, {256, 501, 1080}, {256, 600, 1080}, {256, 9000, 1080},
        {100, 200, 256},         {399, 10, 400},  {400, 10, 1080},  {1079, 5, 1080},  {1080, 2000, std::nullopt},
        {5000, 1, std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(o(TaMiniatura::siguiente(c.actual, c.pixeles)), o(c.esperado)) << c.actual << " " << c.pixeles;
}

// The suffix goes at the end of the object's name and before the query, so the token stays intact.
// An explicit port 443 matches the prefix and is kept in the result. Hosted photos have the size
// in their ending rewritten instead, with -c added if it was missing. Whatever is not recognised,
// already derived or asked for at an unknown rung comes back unchanged, so callers can use the
// result without checking it.
TEST(TaMiniatura, UrlsDeCopiasDerivadas)
{
    ConPrefijo p(kPrefijo);
    const QString foto = kPrefijo + "chats%2Fc1%2Ffoto.jpg";
    const QString con443 = "https://almacen.ejemplo.app:443/v0/b/tandelo/o/chats%2Fc1%2Ffoto.jpg";
    const QString hospedada = "https://lh3.googleusercontent.com/a/ABC";
    const struct {
        const char *nombre;
        QString url;
        int lado;
        QString esperado;
    } casos[] = {
        {"con consulta", foto + "?alt=media&token=t-1", 400, foto + "__400?alt=media&token=t-1"},
        {"sin consulta", foto, 256, foto + "__256"},
        {"puerto 443", con443 + "?alt=media", 1080,
         "https://almacen.ejemplo.app:443/v0/b/tandelo/o/chats%2Fc1%2Ffoto.jpg__1080?alt=media"},
        {"ya es miniatura", foto + "__400?alt=media", 256, foto + "__400?alt=media"},
        {"póster", foto + "__poster.jpg", 256, foto + "__poster.jpg"},
        {"nombre vacío", kPrefijo + "?alt=media", 256, kPrefijo + "?alt=media"},
        {"peldaño raro", foto, 300, foto},
        {"otra web", "https://otra.ejemplo.com/foto.jpg", 256, "https://otra.ejemplo.com/foto.jpg"},
        {"otro cubo", "https://almacen.ejemplo.app/v0/b/otro/o/x.jpg", 256,
         "https://almacen.ejemplo.app/v0/b/otro/o/x.jpg"},
        {"foto alojada con -c", hospedada + "=s96-c", 400, hospedada + "=s400-c"},
        {"foto alojada sin -c", hospedada + "=s96", 400, hospedada + "=s400-c"},
        {"foto alojada sin tamaño", hospedada, 400, hospedada},
        {"foto alojada sin cifras", hospedada + "=s-c", 400, hospedada + "=s-c"},
        {"foto alojada por http", "http://lh3.googleusercontent.com/a/ABC=s96-c", 400,
         "http://lh3.googleusercontent.com/a/ABC=s96-c"},
        {"foto alojada, peldaño raro", hospedada + "=s96-c", 500, hospedada + "=s96-c"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(urlMiniatura(c.url, c.lado), c.esperado) << c.nombre;
        // The URL-value form agrees with the text form.
        EXPECT_EQ(urlMiniatura(QUrl(c.url), c.lado).toString(QUrl::FullyEncoded), c.esperado) << c.nombre;
    }
}

// The suffix follows the whole name, its extension included: v.mp4 becomes v.mp4__720.mp4.
// FullyEncoded keeps the %2F of the name as written, so the texts can be compared exactly.
TEST(TaMiniatura, VideoLigeroYPoster)
{
    ConPrefijo p(kPrefijo);
    const QString video = kPrefijo + "chats%2Fv.mp4?alt=media&token=x";
    EXPECT_EQ(urlVideoLigero(QUrl(video)).toString(QUrl::FullyEncoded),
              kPrefijo + "chats%2Fv.mp4__720.mp4?alt=media&token=x");
    EXPECT_EQ(urlPosterVideo(QUrl(video)).toString(QUrl::FullyEncoded),
              kPrefijo + "chats%2Fv.mp4__poster.jpg?alt=media&token=x");
    const QUrl otra("https://otra.ejemplo.com/v.mp4");
    EXPECT_EQ(urlVideoLigero(otra), otra);
    EXPECT_EQ(urlPosterVideo(otra), otra);

    // Unlike urlPosterVideo, which returns a foreign URL as it is, urlPosterParaPintar gives
    // nothing when there is no poster to paint. View-once videos are included there, although
    // their URL could be derived.
    const struct {
        const char *nombre;
        QString url;
        bool verUnaVez;
        std::optional<QString> esperado;
    } casos[] = {
        {"normal", video, false, kPrefijo + "chats%2Fv.mp4__poster.jpg?alt=media&token=x"},
        {"ver una vez", video, true, std::nullopt},
        {"ya derivado", kPrefijo + "chats%2Fv.mp4__720.mp4", false, std::nullopt},
        {"otra web", otra.toString(), false, std::nullopt},
    };
    for (const auto &c : casos) {
        const std::optional<QUrl> r = urlPosterParaPintar(c.url, c.verUnaVez);
        EXPECT_EQ(r ? std::optional<QString>(r->toString(QUrl::FullyEncoded)) : std::nullopt, c.esperado) << c.nombre;
    }
}

TEST(TaMiniatura, SinPrefijoNadaEsUnObjetoGuardado)
{
    // The braces matter: with parentheses around QString() this would declare a function, and no
    // prefix would be changed.
    ConPrefijo p{QString()};
    const QString url = kPrefijo + "foto.jpg";
    EXPECT_FALSE(TaMiniatura::conSufijo(url, "__256").has_value());
    EXPECT_EQ(urlMiniatura(url, 256), url);
}

// A failure counts from the moment it is noted until just before 600 000 ms: at 599 999 it still
// holds, at 600 000 it does not. The time is always passed in, so the test needs no waiting.
TEST(TaMiniatura, FallidasDuranDiezMinutos)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1772704800000, Qt::UTC);
    const QUrl url("https://almacen.ejemplo.app/o/a.jpg__256");
    TaMiniaturasFallidas f;
    EXPECT_FALSE(f.vigente(url, t));
    f.apuntar(url, t);
    const struct {
        qint64 despuesMs;
        bool vigente;
    } casos[] = {{0, true}, {599'999, true}, {600'000, false}, {700'000, false}};
    for (const auto &c : casos)
        EXPECT_EQ(f.vigente(url, t.addMSecs(c.despuesMs)), c.vigente) << c.despuesMs;
    EXPECT_FALSE(f.vigente(QUrl("https://almacen.ejemplo.app/o/b.jpg"), t));
}

TEST(TaMiniatura, FallidasSePodanAlPasarDeDoscientas)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1772704800000, Qt::UTC);
    TaMiniaturasFallidas f;
    // 201 entries is one more than the size from which a new mark prunes. Distinct URLs are
    // needed, since the count is of separate entries.
    for (int i = 0; i < 201; ++i)
        f.apuntar(QUrl(QStringLiteral("https://x.ejemplo/%1").arg(i)), t);
    ASSERT_EQ(f.hasta.size(), 201);
    // Eleven minutes later every entry has expired: the next mark prunes them all first.
    f.apuntar(QUrl("https://x.ejemplo/nueva"), t.addSecs(660));
    EXPECT_EQ(f.hasta.size(), 1);
    // At 200 or fewer entries nothing is pruned, even when expired.
    TaMiniaturasFallidas g;
    for (int i = 0; i < 200; ++i)
        g.apuntar(QUrl(QStringLiteral("https://x.ejemplo/%1").arg(i)), t);
    g.apuntar(QUrl("https://x.ejemplo/nueva"), t.addSecs(660));
    // The 200 expired entries are still there beside the new one. The size is checked before
    // inserting, so the mark that takes it to 201 does not prune.
    EXPECT_EQ(g.hasta.size(), 201);
}

TEST(TaMiniatura, ConElPrefijoDelServicioReconoceSusDescargas)
{
    // A final slash in the service's URL is not doubled, and a key adds /k/ and the key before the
    // storage path.
    EXPECT_EQ(TaMiniatura::prefijoDescargaDe(QUrl("http://127.0.0.1:4000"), {}),
              QStringLiteral("http://127.0.0.1:4000/almacen/o/"));
    EXPECT_EQ(TaMiniatura::prefijoDescargaDe(QUrl("http://127.0.0.1:4000/"), "k1"),
              QStringLiteral("http://127.0.0.1:4000/k/k1/almacen/o/"));

    // A real download URL of the embedded service (which asks for a key).
    EntornoServicio e;
    const QString uid = e.entrar("ana@ejemplo.com");
    ASSERT_FALSE(uid.isEmpty());
    // The object is stored under the signed-in user's own folder, so the sign-in has to succeed
    // before the path can be built.
    const std::string ruta = "usuarios/" + uid.toStdString() + "/fotos/gato.jpg";
    QPointer<storage::UploadTask> subida = e.plataforma->storage().putData(ruta, QByteArray("jpeg"));
    std::optional<storage::StorageResult<storage::Metadata>> fin;
    // The lambda keeps a copy of the result, because it is examined only after the signal has been
    // delivered. The wait below lasts up to 10 seconds.
    QObject::connect(subida, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
    ASSERT_TRUE(esperarQue([&] { return fin.has_value(); }, 10000));
    ASSERT_TRUE(fin->ok()) << fin->error.message;
    const auto url = QCoro::waitFor(e.plataforma->storage().downloadURL(ruta));
    ASSERT_TRUE(url.ok());
    const QString descarga = QString::fromStdString(*url.value);

    // Uses the same key as the running service. Without it the prefix would lack the /k/ part, the
    // download URL would not match and conSufijo would return nothing.
    ConPrefijo p(TaMiniatura::prefijoDescargaDe(e.url(), e.servicio().opciones().clave));
    const std::optional<QString> miniatura = TaMiniatura::conSufijo(descarga, "__256");
    ASSERT_TRUE(miniatura.has_value()) << descarga.toStdString();
    const qsizetype q = descarga.indexOf('?');
    // The expected name is built by hand from the real URL, whether or not it carries a query,
    // with the suffix before the question mark.
    EXPECT_EQ(*miniatura, q < 0 ? descarga + "__256" : descarga.left(q) + "__256" + descarga.mid(q));
}
