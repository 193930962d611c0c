// The upload journal on disk: what it keeps, what it sets aside, and that nothing read from its
// file can lead a delete, a move or a path out of where it belongs.
#include "media/subidas/TaDiarioDisco.h"
#include "support/ClienteDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Tests the upload journal in temporary folders: saving and rereading entries, refusing fields
// that could form a path outside, pruning, and bringing files into an entry's folder. entrada
// builds a valid entry for the tests to save or spoil, and Carpeta adds a neighbouring folder
// whose file has to survive. What really reached the disk is checked by opening a second
// TaDiarioDisco on the same folder. The last two tests need no files: they turn a document into a
// state and a configuration value into a policy.
TaDiarioEntrada entrada(const QString &id, const QString &uid = "u1", double creada = 1000)
{
    TaDiarioEntrada e;
    e.id = id;
    e.uid = uid;
    e.empresaId = "e1";
    e.clase = "adjunto";
    e.tipo = "archivo";
    e.destino.chatId = "c1";
    e.destino.miNombre = "Sol";
    // The storage path repeats the company and chat set above, and the local path starts with
    // "0/". Entries that break either rule are refused, so these values have to change together.
    e.archivos.append({"0/informe.pdf", QStringLiteral("empresas/e1/chats/c1/1000-informe.pdf"), "informe.pdf", 1234, false, {}});
    e.creada = creada;
    e.tocada = creada;
    return e;
}

// A folder with a journal in "diario" and a neighbour "fuera" that nothing may touch.
struct Carpeta {
    // Declared first because the two paths below are built from it, and members are initialised in
    // order of declaration.
    QTemporaryDir dir;
    QString diario = dir.filePath("diario");
    QString fuera = dir.filePath("fuera");
    Carpeta()
    {
        QDir().mkpath(diario);
        QDir().mkpath(fuera + "/dentro");
        QFile f(fuera + "/dentro/vale.txt");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de otro");
    }
    // Writes the index directly, since guardar refuses the damaged entries these tests need. Call
    // it before building the TaDiarioDisco that is to read it.
    void escribirIndice(const QJsonArray &a)
    {
        QFile f(diario + "/diario.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(a).toJson());
    }
    bool fueraIntacta() const { return QFile::exists(fuera + "/dentro/vale.txt"); }
};

mode_t modo(const QString &p)
{
    struct stat st{};
    // Keeps just the nine permission bits; a missing file gives 0, which matches none of the
    // expected modes.
    return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

} // namespace

TEST(TaDiarioDisco, GuardaYLeeLoMismo)
{
    Carpeta c;
    // Neither level of this folder exists yet, so saving also has to create it.
    const QString carpeta = c.dir.filePath("nueva/subidas");
    TaDiarioEntrada e = entrada("r1");
    e.conexionId = "x1";
    e.mensajeId = "m1";
    // Derived from the entry's own ids, because a rutaDoc that doesn't match them is refused when
    // read.
    e.rutaDoc = e.rutaDocDe("m1");
    e.destino.cita = TaDiarioCita{"q", "Ana", "hola"};
    e.destino.orden = 3;
    {
        TaDiarioDisco d(carpeta);
        EXPECT_TRUE(d.entradas().isEmpty());
        EXPECT_FALSE(d.indiceIlegible());
        ASSERT_TRUE(d.guardar(e));
        ASSERT_TRUE(d.guardar(entrada("r2")));
        e.intentosAuto = 1;
        // The same id again: the list stays at two entries and r1 keeps its first place, which the
        // checks on leidas rely on.
        ASSERT_TRUE(d.guardar(e)); // replaced in place
    }
    EXPECT_EQ(modo(carpeta), 0700u);
    EXPECT_EQ(modo(carpeta + "/diario.json"), 0600u);
    QFile f(carpeta + "/diario.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Pins the exact form on disk: slashes written as \/, no line breaks, and keys in alphabetical
    // order.
    EXPECT_TRUE(bytes.contains("empresas\\/e1\\/chats")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.startsWith("[{\"archivoListo\":false,\"archivos\":[{\"bytes\":1234,")) << bytes.toStdString();
    TaDiarioDisco otra(carpeta);
    const auto leidas = otra.entradas();
    ASSERT_EQ(leidas.size(), 2);
    EXPECT_EQ(leidas[0], e);
    EXPECT_EQ(leidas[1].id, "r2");
    // Twice 1234. No file was copied here, so the total comes from the sizes recorded in the
    // entries, not from the disk.
    EXPECT_EQ(otra.bytesOcupados(), 2468);
}

TEST(TaDiarioDisco, LosCamposLeidosDelDiscoSeCompruebanAntesDeUsarse)
{
    // Each row spoils a valid entry in one respect, so a refusal can be put down to that field.
    // Objects and arrays taken out of a QJsonObject are copies, which is why every nested change
    // is written back level by level; without that the entry would stay valid.
    const struct { const char *caso; std::function<void(QJsonObject &)> cambio; } casos[] = {
        {"id que sube de carpeta", [](QJsonObject &o) { o["id"] = "../fuera"; }},
        {"id con barra", [](QJsonObject &o) { o["id"] = "a/b"; }},
        {"id vacío", [](QJsonObject &o) { o["id"] = ""; }},
        {"chatId con barra", [](QJsonObject &o) { auto d = o["destino"].toObject(); d["chatId"] = "c1/../c2"; o["destino"] = d; }},
        {"empresaId con ..", [](QJsonObject &o) { o["empresaId"] = ".."; }},
        {"hiloDe con barra", [](QJsonObject &o) { auto d = o["destino"].toObject(); d["hiloDe"] = "p/x"; o["destino"] = d; }},
        {"local con ..", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["local"] = "0/../../fuera/dentro/vale.txt"; a[0] = f; o["archivos"] = a; }},
        {"local absoluto", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["local"] = "/etc/passwd"; a[0] = f; o["archivos"] = a; }},
        {"local fuera de 0/", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["local"] = "c/x.pdf"; a[0] = f; o["archivos"] = a; }},
        {"localComprimido fuera de c/", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["localComprimido"] = "0/x.mp4"; a[0] = f; o["archivos"] = a; }},
        {"rutaStorage de otro chat", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["rutaStorage"] = "empresas/e1/chats/c2/1-x.pdf"; a[0] = f; o["archivos"] = a; }},
        {"rutaStorage con ..", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["rutaStorage"] = "empresas/e1/chats/c1/../../e2/x"; a[0] = f; o["archivos"] = a; }},
        {"rutaDoc que no es la suya", [](QJsonObject &o) { o["mensajeId"] = "m1"; o["rutaDoc"] = "empresas/e2/chats/c1/mensajes/m1"; }},
        {"mensajeId con barra", [](QJsonObject &o) { o["mensajeId"] = "m1/x"; }},
        {"estado desconocido", [](QJsonObject &o) { o["estado"] = "perdida"; }},
        {"falta uid", [](QJsonObject &o) { o.remove("uid"); }},
        {"bytes no entero", [](QJsonObject &o) { auto a = o["archivos"].toArray(); auto f = a[0].toObject(); f["bytes"] = 1.5; a[0] = f; o["archivos"] = a; }},
    };
    for (const auto &cs : casos) {
        Carpeta c;
        // The owner is "otro" so that olvidarSalvo("u1") below has a reason to delete this entry.
        QJsonObject o = entrada("r1", "otro").aJson();
        cs.cambio(o);
        // The 42 is not even an object and is dropped, while the spoiled entry is kept aside; that
        // is why cuantas gives 1 and entradas is empty.
        c.escribirIndice(QJsonArray{o, 42});
        TaDiarioDisco d(c.diario);
        EXPECT_TRUE(d.entradas().isEmpty()) << cs.caso;
        EXPECT_EQ(d.cuantas(), 1) << cs.caso << ": kept as it was read";
        // Every road that deletes: none reaches the neighbour.
        d.olvidarSalvo("u1");
        d.borrar("../fuera");
        // The entry was created 1000 ms after the epoch, so by this date it is decades past the
        // seven days and pruning has cause to remove it.
        d.podar(QDateTime::fromMSecsSinceEpoch(1'000'000'000'000), 7);
        EXPECT_TRUE(c.fueraIntacta()) << cs.caso;
        EXPECT_FALSE(d.rutaLocal("../fuera", "dentro/vale.txt", "0/")) << cs.caso;
    }
}

TEST(TaDiarioDisco, NoSeGuardaUnRegistroQueNoPodriaLeerse)
{
    Carpeta c;
    TaDiarioDisco d(c.diario);
    TaDiarioEntrada mala = entrada("r1");
    mala.archivos[0].local = "../../fuera/dentro/vale.txt";
    // The rules for reading also apply to saving, and a refused entry does not even create the
    // index.
    EXPECT_FALSE(d.guardar(mala));
    EXPECT_FALSE(QFile::exists(c.diario + "/diario.json"));
}

TEST(TaDiarioDisco, UnIndiceMaloSeApartaYUnoIlegibleNoSePisa)
{
    Carpeta c;
    {
        QFile f(c.diario + "/diario.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Valid JSON of the wrong shape: an object where a list is expected. It is renamed to
        // .malo, so its contents are kept and a new index can be started.
        f.write("{\"no\":\"es una lista\"}");
    }
    TaDiarioDisco d(c.diario);
    EXPECT_TRUE(d.entradas().isEmpty());
    EXPECT_TRUE(QFile::exists(c.diario + "/diario.json.malo"));
    EXPECT_TRUE(d.guardar(entrada("r1")));
    EXPECT_EQ(TaDiarioDisco(c.diario).entradas().size(), 1);

    // An index that exists but cannot be read (here: a folder in its place) is never overwritten.
    Carpeta otra;
    QDir().mkpath(otra.diario + "/diario.json");
    TaDiarioDisco i(otra.diario);
    EXPECT_TRUE(i.entradas().isEmpty());
    EXPECT_TRUE(i.indiceIlegible());
    EXPECT_FALSE(i.guardar(entrada("r1")));
    EXPECT_TRUE(QFileInfo(otra.diario + "/diario.json").isDir());
}

TEST(TaDiarioDisco, PodarOlvidarYHuerfanas)
{
    Carpeta c;
    const qint64 dia = 86'400'000;
    // Today is day 100. With a limit of seven days, "justo" is exactly seven days old and stays,
    // while "viejo" is one millisecond older and goes.
    const QDateTime ahora = QDateTime::fromMSecsSinceEpoch(100 * dia);
    TaDiarioDisco d(c.diario);
    ASSERT_TRUE(d.guardar(entrada("justo", "u1", double(100 * dia - 7 * dia))));
    ASSERT_TRUE(d.guardar(entrada("viejo", "u1", double(100 * dia - 7 * dia - 1))));
    ASSERT_TRUE(d.guardar(entrada("deOtro", "u2", double(100 * dia))));
    // "huerfana" and "tomada" have folders but no entry; what separates them is that the second is
    // claimed below.
    for (const char *sub : {"justo/0", "viejo/0", "deOtro/0", "huerfana", "tomada"})
        QDir().mkpath(c.diario + "/" + sub);
    // Pruning removes folders without an entry, not loose files, so this one must still be there
    // afterwards.
    QFile suelto(c.diario + "/suelto.txt");
    ASSERT_TRUE(suelto.open(QIODevice::WriteOnly));
    suelto.close();
    // A claim protects a folder whose entry has not been saved yet from being pruned as an orphan.
    // A second claim on the same id is refused.
    ASSERT_TRUE(d.tomar("tomada"));
    EXPECT_FALSE(d.tomar("tomada"));

    d.podar(ahora, 7);
    QStringList ids;
    for (const auto &e : d.entradas())
        ids << e.id;
    EXPECT_EQ(ids, (QStringList{"justo", "deOtro"}));
    EXPECT_FALSE(QDir(c.diario + "/viejo").exists());
    EXPECT_FALSE(QDir(c.diario + "/huerfana").exists());
    EXPECT_TRUE(QDir(c.diario + "/tomada").exists());
    EXPECT_TRUE(QFile::exists(c.diario + "/suelto.txt"));

    // Keeps u1's entries and drops everyone else's along with their folders; olvidarUid below does
    // the opposite and empties the journal.
    d.olvidarSalvo("u1");
    EXPECT_EQ(d.cuantas(), 1);
    EXPECT_FALSE(QDir(c.diario + "/deOtro").exists());
    EXPECT_TRUE(QDir(c.diario + "/justo").exists());
    d.olvidarUid("u1");
    EXPECT_EQ(d.cuantas(), 0);
    EXPECT_TRUE(c.fueraIntacta());
}

TEST(TaDiarioDisco, CopiasYMovimientosSoloDentroDeSuRegistro)
{
    Carpeta c;
    TaDiarioDisco d(c.diario);
    const QString origen = c.dir.filePath("informe.pdf");
    {
        QFile f(origen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    EXPECT_TRUE(esperarTarea(d.clonar(origen, "r1", "0/informe.pdf")));
    EXPECT_TRUE(QFile::exists(c.diario + "/r1/0/informe.pdf"));
    EXPECT_TRUE(QFile::exists(origen)) << "a copy leaves the user's file where it was";
    EXPECT_EQ(modo(c.diario + "/r1"), 0700u);
    EXPECT_EQ(modo(c.diario + "/r1/0/informe.pdf"), 0600u);
    // The id must be a single folder name, and the relative path must start with "0/" and stay
    // below it. The third row has the right prefix and still climbs out, so checking the start
    // alone would not be enough.
    const struct { const char *caso; QString id, relativa; } malas[] = {
        {"id que sube", "..", "0/x"}, {"id con barra", "a/b", "0/x"}, {"relativa que sube", "r1", "0/../../fuera/x"},
        {"relativa absoluta", "r1", "/tmp/x"}, {"prefijo ajeno", "r1", "c/x"},
    };
    for (const auto &m : malas)
        EXPECT_FALSE(esperarTarea(d.clonar(origen, m.id, m.relativa))) << m.caso;

    const QString video = c.dir.filePath("v.mp4");
    {
        QFile f(video);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mp4");
    }
    // Copies of the user's files live under "0/" and compressed results under "c/"; moverAqui
    // accepts only the second.
    EXPECT_FALSE(d.moverAqui(video, "r1", "0/v.mp4"));
    // Starts with "c/" but leads out of r1, to v.mp4 in the journal folder itself.
    EXPECT_FALSE(d.moverAqui(video, "r1", "c/../../v.mp4"));
    // A refused move has to leave the source where it was, or the video would be lost.
    EXPECT_TRUE(QFile::exists(video));
    const auto movido = d.moverAqui(video, "r1", "c/v.mp4");
    ASSERT_TRUE(movido);
    EXPECT_TRUE(QFile::exists(*movido));
    // Unlike clonar, a move does not leave the source behind.
    EXPECT_FALSE(QFile::exists(video));
    EXPECT_TRUE(c.fueraIntacta());
}

TEST(TaDiarioDisco, Clasificar)
{
    // The order of the questions matters: deleted comes first, then published, then failed, then
    // uploading. Published means a url that is non-empty text or a non-empty list of images, so
    // the number 5 does not count and that row stays at subiendo. A document with none of these
    // signs is taken as failed.
    const struct { const char *caso; std::optional<QVariantMap> datos; TaDiarioDoc doc; } casos[] = {
        {"sin documento", std::nullopt, TaDiarioDoc::noExiste},
        {"vacío", QVariantMap{{"url", ""}, {"imagenes", QVariantList{}}}, TaDiarioDoc::fallido},
        {"eliminado gana", QVariantMap{{"eliminado", true}, {"url", "https://x"}}, TaDiarioDoc::eliminado},
        {"publicado aunque diga subiendo", QVariantMap{{"url", "https://x"}, {"subiendo", true}}, TaDiarioDoc::publicado},
        {"álbum publicado", QVariantMap{{"imagenes", QVariantList{QVariantMap{}}}}, TaDiarioDoc::publicado},
        {"fallo y subiendo", QVariantMap{{"falloSubida", true}, {"subiendo", true}}, TaDiarioDoc::fallido},
        {"subiendo", QVariantMap{{"subiendo", true}}, TaDiarioDoc::subiendo},
        {"url que no es texto", QVariantMap{{"url", 5}, {"subiendo", true}}, TaDiarioDoc::subiendo},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaDiarioDisco::clasificar(c.datos), c.doc) << c.caso;
}

TEST(TaDiarioPolitica, Desde)
{
    const TaDiarioPolitica omision;
    // An absent value is no mistake and gives the defaults; something other than a map is reported
    // as "diario". Inside a map each field is judged alone, so a missing or bad one takes its
    // default and is named in invalidos. No conversion is made: 1 is not a boolean, nor true or
    // "100" a number. Resuming may not outlast keeping: 100 hours against 2 days, or 48 hours, is
    // reported and becomes 24. The last row breaks both that rule and the range, yet is listed
    // once.
    const struct { const char *caso; QVariant valor; TaDiarioPolitica politica; QStringList invalidos; } casos[] = {
        {"nada", QVariant(), omision, {}},
        {"no es un mapa", QVariant(5), omision, {"diario"}},
        {"mapa vacío", QVariantMap{}, omision, {"activo", "retomarHoras", "guardarDias", "latidoMin", "topeMB"}},
        {"todo bien",
         QVariantMap{{"activo", false}, {"retomarHoras", 48}, {"guardarDias", 3}, {"latidoMin", 5}, {"topeMB", 2048}},
         {false, 48, 3, 5, 2048}, {}},
        {"fuera de rango, fracción, booleano y texto",
         QVariantMap{{"activo", 1}, {"retomarHoras", 169}, {"guardarDias", 2.5}, {"latidoMin", true}, {"topeMB", "100"}},
         omision, {"activo", "retomarHoras", "guardarDias", "latidoMin", "topeMB"}},
        {"bordes", QVariantMap{{"activo", true}, {"retomarHoras", 1}, {"guardarDias", 30}, {"latidoMin", 29}, {"topeMB", 50}},
         {true, 1, 30, 29, 50}, {}},
        {"se retoma más de lo que se guarda",
         QVariantMap{{"activo", true}, {"retomarHoras", 100}, {"guardarDias", 2}, {"latidoMin", 10}, {"topeMB", 1024}},
         {true, 24, 2, 10, 1024}, {"retomarHoras"}},
        {"la comprobación usa lo escrito, antes de los rangos",
         QVariantMap{{"activo", true}, {"retomarHoras", 500}, {"guardarDias", 2}, {"latidoMin", 10}, {"topeMB", 1024}},
         {true, 24, 2, 10, 1024}, {"retomarHoras"}},
    };
    for (const auto &c : casos) {
        const auto r = TaDiarioPolitica::desde(c.valor);
        EXPECT_EQ(r.politica, c.politica) << c.caso;
        EXPECT_EQ(r.invalidos, c.invalidos) << c.caso;
    }
    // Whole numbers are accepted only below 1e15. Both values are exact as doubles, so the
    // comparison on the next line loses nothing to rounding.
    EXPECT_EQ(TaDiarioPolitica::entero(QVariant(1e15)), std::nullopt);
    EXPECT_EQ(TaDiarioPolitica::entero(QVariant(999999999999999.0)), 999999999999999);
}
