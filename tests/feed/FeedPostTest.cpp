// The post document's mapper and the feed's tables and name helpers.
#include "feed/FeedPost.h"

#include "platform/db/Value.h"

#include "model/TaMiniatura.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <limits>

using db::Value;

namespace {

// Runs the real mapper on a document with just the given fields, so whatever a case leaves out
// also goes through the missing-field path.
FeedPost mapear(std::initializer_list<std::pair<std::string, Value>> campos)
{
    return feedMapearPost(QStringLiteral("p1"), Value::map(campos));
}

} // namespace

TEST(FeedPostMapeo, UnDocumentoVacioDaLosValoresPorDefecto)
{
    const FeedPost p = mapear({});
    // The whole struct is compared with a default one, so a field that the mapper fills
    // differently for an empty document fails even if nobody lists it here. Only the id, the name
    // and the initials differ from the struct's own defaults.
    FeedPost esperado;
    esperado.id = QStringLiteral("p1");
    esperado.autor = QStringLiteral("Sin nombre");
    esperado.iniciales = QStringLiteral("?");
    EXPECT_EQ(p, esperado);
    // These values are spelled out because the comparison above would still pass if the struct's
    // defaults and the mapper changed together.
    EXPECT_EQ(p.textoColor, 0xFFFFFFFF);
    EXPECT_EQ(p.textoAlign, 2);
    EXPECT_EQ(p.ar, 1.0);
    EXPECT_EQ(p.tipo, QStringLiteral("normal"));
    EXPECT_EQ(p.audienciaTipo, QStringLiteral("todos"));
}

TEST(FeedPostMapeo, CamposUnoAUno)
{
    // In C++, converting NaN, an infinity or an out-of-range double to an integer is undefined, so
    // the mapper has to reject them before it casts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char *nombre;
        // Mapped while the table is being built; the loop below only runs the predicates.
        FeedPost p;
        // Some contrasts in the table: audience uids "b", "", "a", "b" become "b", "a", keeping
        // first-seen order, while guardados comes from a map and is sorted. A whole double such as
        // 3.0 is accepted as 3, but a number beyond 32 bits falls back to the default instead of
        // being cut.
        std::function<bool(const FeedPost &)> ok;
    } casos[] = {
        {"comunicado sin tipo", mapear({{"esComunicado", Value(true)}}), [](auto &p) { return p.tipo == "comunicado"; }},
        {"comunicado con tipo", mapear({{"esComunicado", Value(true)}, {"tipo", Value("noticia")}}),
         [](auto &p) { return p.tipo == "noticia" && p.esComunicado; }},
        {"likes true y emoji", mapear({{"likes", Value::map({{"a", Value(true)}, {"b", Value("🔥")}})}}),
         [](auto &p) { return p.likes.value("a") == QStringLiteral("❤️") && p.likes.value("b") == QStringLiteral("🔥"); }},
        {"audiencia sin tipo, uids repetidos y vacíos",
         mapear({{"audiencia", Value::map({{"uids", Value(db::Array{Value("b"), Value(""), Value("a"), Value("b")})}})}}),
         [](auto &p) { return p.audienciaTipo == "todos" && p.audienciaUids == QStringList{"b", "a"}; }},
        {"ar entero", mapear({{"ar", Value(2)}}), [](auto &p) { return p.ar == 2.0; }},
        {"color de texto", mapear({{"color", Value("rojo")}, {"autor", Value("Ana")}}),
         [](auto &p) { return p.color == 0 && p.colorAvatar() == feedColorInt("Ana"); }},
        {"autor relleno en mayúsculas", mapear({{"autor", Value("SIN NOMBRE")}}),
         [](auto &p) { return p.autor == "Sin nombre" && p.autorReal.isEmpty() && p.iniciales == "?"; }},
        {"autor cuenta", mapear({{"autor", Value("CUENTA")}}), [](auto &p) { return p.autor == "Sin nombre"; }},
        {"guardados y lecturas ordenados", mapear({{"guardados", Value::map({{"z", Value(true)}, {"a", Value(true)}})},
                                                   {"lecturas", Value("no es mapa")}}),
         [](auto &p) { return p.guardados == QStringList{"a", "z"} && p.lecturas.isEmpty(); }},
        {"paraNombre relleno", mapear({{"paraNombre", Value("Cuenta")}}), [](auto &p) { return p.paraNombre.isEmpty(); }},
        {"ts pendiente o de otro tipo", mapear({{"ts", Value("ayer")}}), [](auto &p) { return !p.ts.has_value(); }},
        {"ts", mapear({{"ts", Value(db::Timestamp{100, 0})}}),
         [](auto &p) { return p.ts && p.ts->toSecsSinceEpoch() == 100; }},
        // Numbers that are no numbers read as missing, before any conversion.
        {"ar NaN", mapear({{"ar", Value(nan)}}), [](auto &p) { return p.ar == 1.0; }},
        {"ar infinito", mapear({{"ar", Value(inf)}}), [](auto &p) { return p.ar == 1.0; }},
        {"ar negativo o cero", mapear({{"ar", Value(0.0)}}), [](auto &p) { return p.ar == 1.0; }},
        {"color NaN", mapear({{"color", Value(nan)}}), [](auto &p) { return p.color == 0; }},
        {"color más allá de 32 bits", mapear({{"color", Value(qint64(1) << 40)}}), [](auto &p) { return p.color == 0; }},
        {"color de texto fuera de rango", mapear({{"textoColor", Value(1e300)}}),
         [](auto &p) { return p.textoColor == 0xFFFFFFFF; }},
        {"comentarios infinitos", mapear({{"comentarios", Value(-inf)}}), [](auto &p) { return p.comentarios == 0; }},
        {"comentarios negativos", mapear({{"comentarios", Value(-3)}}), [](auto &p) { return p.comentarios == 0; }},
        {"alineación fuera de rango", mapear({{"textoAlign", Value(9)}}), [](auto &p) { return p.textoAlign == 2; }},
        {"fondo doble", mapear({{"fondo", Value(3.0)}}), [](auto &p) { return p.fondo == 3; }},
    };
    for (const Caso &c : casos)
        EXPECT_TRUE(c.ok(c.p)) << c.nombre;
}

TEST(FeedPostMapeo, Adjuntos)
{
    // Five entries of which three survive: the blank address and the entry that is not a map are
    // dropped without affecting their neighbours.
    const FeedPost p = mapear({{"adjuntos", Value(db::Array{
        Value::map({{"url", Value("https://x/a/Informe.pdf")}, {"nombre", Value("Informe.pdf")}, {"tamano", Value(2411724)}}),
        Value::map({{"url", Value("   ")}}),
        Value::map({{"url", Value("https://x/b")}, {"nombre", Value("clip")}, {"mime", Value("")}, {"tipo", Value("video")},
                    {"tam", Value(900)}}),
        Value("no es mapa"),
        Value::map({{"url", Value("https://x/c")}, {"nombre", Value("notas")}, {"tamano", Value("2 KB")}, {"tam", Value(5)}}),
    })}});
    // Stops the test if the count is wrong, since the lines below index the list.
    ASSERT_EQ(p.adjuntos.size(), 3);
    EXPECT_EQ(p.adjuntos[0].id, QStringLiteral("0-https://x/a/Informe.pdf"));
    EXPECT_EQ(p.adjuntos[0].familia, FeedFamiliaArchivo::pdf);
    // Sizes are divided by 1024 twice: 2411724 / 1048576 is just under 2.3. Dividing by a million
    // would have given 2.4.
    EXPECT_EQ(p.adjuntos[0].detalle, QStringLiteral("PDF · 2.3 MB"));
    // The number in the id is the position in the stored array, not in the mapped list: this
    // second survivor was entry 2. Dropped entries therefore don't shift the ids of the others.
    EXPECT_EQ(p.adjuntos[1].id, QStringLiteral("2-https://x/b"));
    // An empty mime counts as missing and tipo takes its place, which then also decides the
    // family.
    EXPECT_EQ(p.adjuntos[1].mime, QStringLiteral("video"));
    EXPECT_EQ(p.adjuntos[1].familia, FeedFamiliaArchivo::video);
    // This entry has no tamano, so the size comes from tam.
    EXPECT_EQ(p.adjuntos[1].tamano, 900);
    // Here tamano exists but is text. It isn't parsed, and tam, which holds 5, isn't used in its
    // place either.
    EXPECT_FALSE(p.adjuntos[2].tamano.has_value());
    // With neither an extension in "notas" nor a size there is nothing to show, so the detail is
    // empty rather than a lone separator.
    EXPECT_EQ(p.adjuntos[2].detalle, QString());
}

// What another member writes into a post's photo, its preview and its files is mapped bounded: a
// photo only from the app's storage (any other address would be fetched by every colleague's app;
// it shows as a link under the text instead), a preview only when its header says it is a small
// picture (a big one was decoded whole on the GUI thread), at most kFeedMaxAdjuntos files.
TEST(FeedPostMapeo, LoAjenoQuedaAcotado)
{
    const QString prefijo = QStringLiteral("http://127.0.0.1:4000/almacen/o/");
    // The prefix is shared by the whole process and read while mapping. The table below maps its
    // posts as it is built, so this has to come first.
    TaMiniatura::fijarPrefijoDescarga(prefijo);
    const QString propia = prefijo + QStringLiteral("muro%2Fu1%2Ff.jpg?alt=media&token=t");
    // Makes a real square PNG as base64. A single flat colour compresses to very little, so the
    // 1500 px picture is far shorter than its pixel count suggests, which aims that case at the
    // dimensions in its header.
    const auto png = [](int lado) {
        QImage img(lado, lado, QImage::Format_RGB32);
        img.fill(Qt::gray);
        QByteArray datos;
        // The buffer writes into datos, which is declared first so that it outlives it, and must
        // be open for writing before the image is saved.
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG", 9);
        return datos.toBase64().toStdString();
    };
    // All 60 have a valid address and name, so only the limit on the count can drop any of them.
    db::Array muchos;
    for (int i = 0; i < 60; ++i)
        muchos.push_back(Value::map({{"url", Value(prefijo.toStdString() + "a" + std::to_string(i))}, {"nombre", Value("a.pdf")}}));
    struct Caso {
        const char *nombre;
        FeedPost p;
        std::function<bool(const FeedPost &)> ok;
    } casos[] = {
        {"foto del almacén", mapear({{"imagenUrl", Value(propia.toStdString())}, {"contenido", Value("Hola")}}),
         [&](auto &p) { return p.imagenUrl == propia && p.contenido == "Hola"; }},
        {"foto de otra dirección", mapear({{"imagenUrl", Value("https://rastreo.ejemplo/p.gif?v=ana")}, {"contenido", Value("Hola")}}),
         [](auto &p) { return p.imagenUrl.isEmpty() && p.contenido == "Hola\n\nhttps://rastreo.ejemplo/p.gif?v=ana" && !p.conFoto(); }},
        {"foto de la red local sin texto", mapear({{"imagenUrl", Value("http://192.168.1.1/reiniciar")}}),
         [](auto &p) { return p.imagenUrl.isEmpty() && p.contenido == "http://192.168.1.1/reiniciar"; }},
        {"foto de un archivo local", mapear({{"imagenUrl", Value("file:///etc/passwd")}}),
         [](auto &p) { return p.imagenUrl.isEmpty(); }},
        {"vista previa pequeña", mapear({{"preview", Value(png(32))}}), [](auto &p) { return !p.preview.isEmpty(); }},
        {"vista previa de 1.500 px", mapear({{"preview", Value(png(1500))}}), [](auto &p) { return p.preview.isEmpty(); }},
        {"vista previa que no es imagen", mapear({{"preview", Value("aG9sYQ==")}}), [](auto &p) { return p.preview.isEmpty(); }},
        {"vista previa larguísima", mapear({{"preview", Value(std::string(20000, 'A'))}}), [](auto &p) { return p.preview.isEmpty(); }},
        {"60 adjuntos", mapear({{"adjuntos", Value(muchos)}}), [](auto &p) { return p.adjuntos.size() == kFeedMaxAdjuntos; }},
    };
    for (const Caso &c : casos)
        EXPECT_TRUE(c.ok(c.p)) << c.nombre;
    // The prefix would outlive this test, so it is set back to empty for the tests that run after
    // it in the same process.
    TaMiniatura::fijarPrefijoDescarga({});
}

TEST(FeedAdjuntos, Familias)
{
    using F = FeedFamiliaArchivo;
    // A known extension wins over the declared type: "Informe.PDF" sent as image/png is still a
    // pdf. Without an extension the type decides, after trimming, lowering its case and cutting
    // parameters, so " Image/PNG ; q=1" reads as an image. A bare word such as "voz" is accepted
    // as a type as well.
    struct Caso {
        const char *nombre, *mime;
        F familia;
    } casos[] = {
        {"Informe.PDF", "image/png", F::pdf},        {"foto", " Image/PNG ; q=1", F::imagen},
        {"x", "application/octet-stream", F::otro},   {"plano.dwg", "image/png", F::diseno},
        {"libro.epub", "text/plain", F::documento},   {"datos.csv", "", F::tabla},
        {"voz", "voz", F::audio},                     {"a.json", "application/json", F::texto},
        {"cancion.mp3", "", F::audio},                {"c.zip", "", F::comprimido},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(feedFamiliaDe(QString::fromUtf8(c.nombre), QString::fromUtf8(c.mime)), c.familia) << c.nombre;
    // Each half of the detail can stand alone: the extension without a size here, the size without
    // an extension below.
    EXPECT_EQ(feedDetalleArchivo(QStringLiteral("foto.jpg"), std::nullopt), QStringLiteral("JPG"));
    EXPECT_EQ(feedDetalleArchivo(QStringLiteral("notas"), 800), QStringLiteral("800 B"));
    // A size of zero is treated as unknown, so it doesn't print "0 B".
    EXPECT_EQ(feedDetalleArchivo(QStringLiteral("notas"), 0), QString());
}

TEST(FeedPostAyudas, NombresInicialesYColores)
{
    // At most two initials are taken, from the first two words, so "ruiz" adds nothing.
    EXPECT_EQ(feedIniciales(QStringLiteral("ana maría ruiz")), QStringLiteral("AM"));
    EXPECT_EQ(feedIniciales(QStringLiteral("ana")), QStringLiteral("A"));
    EXPECT_EQ(feedIniciales(QString()), QStringLiteral("?"));
    // Any run of spaces and tabs is one separator, and accented letters are raised to capitals
    // too.
    EXPECT_EQ(feedIniciales(QStringLiteral("élodie \t ñu")), QStringLiteral("ÉÑ"));
    // Placeholder names are treated as no name: nothing is copied, whereas a label shown to the
    // user needs words and falls back to "esta persona".
    EXPECT_EQ(feedNombreParaCopiar(QStringLiteral("Cuenta")), QString());
    EXPECT_EQ(feedRotuloPersona(QString()), QStringLiteral("esta persona"));
    EXPECT_EQ(feedRotuloPersona(QStringLiteral("  Ana   Ruiz ")), QStringLiteral("Ana Ruiz"));
    EXPECT_EQ(feedColorInt(QString()), 0xFFE0533Du);
    // (h*31 + c) mod 2^24 over "ab": 97*31+98 = 3105; 3105 mod 6 = 3.
    EXPECT_EQ(feedColorInt(QStringLiteral("ab")), kFeedPaleta[3]);
    EXPECT_EQ(QString::fromUtf8(feedTipoInfo(QStringLiteral("otro")).id), QStringLiteral("normal"));
    // Recognition ids are matched exactly, accents and case included. The lower-case form is
    // unknown and falls back to "Ayuda" instead of failing.
    EXPECT_EQ(QString::fromUtf8(feedReconInfo(QStringLiteral("innovación")).id), QStringLiteral("Ayuda"));
    EXPECT_EQ(QString::fromUtf8(feedReconInfo(QStringLiteral("Innovación")).label), QStringLiteral("Innovación"));
    // The stored background counts from 1, with 0 meaning none. Values outside the table are
    // clamped, so 0 and 1 both give the first gradient and 99 gives index 6, never a read past the
    // end.
    EXPECT_EQ(feedGradienteFondo(0), kFeedFondos[0]);
    EXPECT_EQ(feedGradienteFondo(1), kFeedFondos[0]);
    EXPECT_EQ(feedGradienteFondo(99), kFeedFondos[6]);
    // An unknown font number falls back to the font with id 0.
    EXPECT_EQ(feedFuente(42).id, 0);
}

TEST(FeedPostAyudas, ElColorDelAvatarSiempreSePinta)
{
    // The stored colour is the author's to write: one without its alpha (or a small number)
    // still draws a disc, and none at all is the name's.
    const struct {
        // Signed 64-bit, like the stored integers: 0xFF2BAE66 is above the signed 32-bit maximum
        // and must not turn negative on the way.
        qint64 guardado;
        // The colour bits are kept and the alpha is forced to full: 0x002BAE66 becomes 0xFF2BAE66
        // and 3 becomes 0xFF000003. Only 0 counts as no colour and takes the one worked out from
        // the name.
        quint32 pintado;
    } casos[] = {{0, feedColorInt(QStringLiteral("Ana Ruiz"))},
                 {0xFF2BAE66, 0xFF2BAE66u},
                 {0x002BAE66, 0xFF2BAE66u},
                 {3, 0xFF000003u}};
    for (const auto &c : casos) {
        FeedPost p = feedMapearPost(QStringLiteral("p1"), db::Value::map({{"autor", "Ana Ruiz"}, {"color", c.guardado}}));
        EXPECT_EQ(p.colorAvatar(), c.pintado) << c.guardado;
        // Checked apart from the exact colour because this also holds the name's colour to the
        // rule, where the expected value comes from the same helper.
        EXPECT_EQ(qAlpha(p.colorAvatar()), 255) << c.guardado;
    }
}

TEST(FeedPostAyudas, FondoYResumen)
{
    FeedPost p;
    p.contenido = QStringLiteral("hola");
    p.fondo = 3;
    // A background is drawn only while the post has no photo; fondo keeps its value below, but the
    // photo takes over.
    EXPECT_TRUE(p.conFondo());
    p.imagenUrl = QStringLiteral("https://x/f.jpg");
    EXPECT_FALSE(p.conFondo());
    EXPECT_TRUE(p.conFoto());

    FeedPost r;
    // Text made only of spaces counts as empty, so the summary falls through to its last resort.
    r.contenido = QStringLiteral("   ");
    EXPECT_EQ(r.resumen(), QStringLiteral("Sin texto"));
    // From here each step adds something that outranks what came before, without removing it: the
    // title wins over the photo, the photo over the files, and the files over the "Sin texto"
    // fallback.
    r.adjuntos.append(FeedAdjunto{.nombre = QStringLiteral("a.pdf")});
    EXPECT_EQ(r.resumen(), QStringLiteral("a.pdf"));
    // Nameless files still count towards the total. Only a single file is summarised by its name,
    // so two more turn "a.pdf" into "3 archivos".
    r.adjuntos.append(FeedAdjunto{});
    r.adjuntos.append(FeedAdjunto{});
    EXPECT_EQ(r.resumen(), QStringLiteral("3 archivos"));
    r.imagenUrl = QStringLiteral("u");
    EXPECT_EQ(r.resumen(), QStringLiteral("Foto"));
    r.titulo = QStringLiteral("T");
    EXPECT_EQ(r.resumen(), QStringLiteral("T"));
}
