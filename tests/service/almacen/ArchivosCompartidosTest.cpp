// Object storage shared by several instances: one folder for all of them (here, one temporary
// folder) and the metadata in their PostgreSQL database; derived copies as jobs of a shared
// queue that one instance claims at a time. Skips without a cluster (BasePostgres.h).
#include "AlmacenPrueba.h"
#include "BasePostgres.h"
#include "support/ImagenesDePrueba.h"

#include "service/almacen/CopiasDerivadas.h"
#include "service/cuentas/CuentasSql.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

using namespace almacen_prueba;
using namespace pruebas;
using service::ColaCompartida;
using service::CopiasDerivadas;

namespace {

// A macro and not a function, because GTEST_SKIP returns from the function it is written in:
// inside a helper the test itself would go on. The do/while makes it a single statement.
#define NECESITA_POSTGRES()                                                                                         \
    do {                                                                                                           \
        std::string motivo_;                                                                                       \
        if (!BasePostgres::disponible(motivo_))                                                                    \
            GTEST_SKIP() << motivo_;                                                                               \
    } while (false)

// Two instances' storages on one shared folder and one database.
struct DosAlmacenes {
    // Declared first so that it is destroyed last: members go in reverse order, and both storages
    // are closed before the database they use.
    std::unique_ptr<BasePostgres> base;
    AlmacenPrueba a; // its folder is the shared one
    std::unique_ptr<Almacen> b;

    // Throws when no database can be made, so tests run NECESITA_POSTGRES before building one. The
    // storage that AlmacenPrueba holds is replaced by one on PostgreSQL, and the second is opened
    // through the same helper, which gives it the same folder.
    explicit DosAlmacenes(OpcionesAlmacen o = {})
    {
        std::string motivo;
        base = BasePostgres::crear(motivo);
        if (!base)
            throw std::runtime_error(motivo);
        o.postgres = base->conexion();
        a.almacen = a.abrir(o);
        EXPECT_EQ(a.almacen->errorAlAbrir(), "");
        b = a.abrir(o);
        EXPECT_EQ(b->errorAlAbrir(), "");
    }
    // `pedir` through instance B.
    RespuestaHttp pedirB(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo = {},
                         QList<QPair<QByteArray, QByteArray>> cabeceras = {}, Identidad quien = Identidad::usuario("u1"))
    {
        // a.pedir talks to whatever storage a.almacen holds, so B takes that place for one request
        // and is then put back. Nothing else may use either storage through this object meanwhile.
        std::swap(a.almacen, b);
        auto r = a.pedir(metodo, ruta, cuerpo, std::move(cabeceras), std::move(quien));
        std::swap(a.almacen, b);
        return r;
    }
};

// A shared queue on the storage's tables (made by opening a storage on the database).
std::unique_ptr<ColaCompartida> colaEn(const BasePostgres &b, const std::string &instancia,
                                       std::chrono::milliseconds plazo = std::chrono::minutes(1))
{
    // The instance name marks whose claim a job is, and plazo is how long a claim stands unless it
    // is renewed. EXPECT_TRUE does not stop the function, hence the separate null return.
    std::string error;
    auto c = cuentas_sql::conexionPostgres(b.conexion(), {}, "archivos", error);
    EXPECT_TRUE(c) << error;
    return c ? service::colaCopiasPostgres(std::move(c), instancia, plazo) : nullptr;
}

// A fresh database with the storage's tables, and no storage (so no worker) left on it.
std::unique_ptr<BasePostgres> baseConTablas()
{
    std::string motivo;
    auto b = BasePostgres::crear(motivo);
    EXPECT_TRUE(b) << motivo;
    if (!b)
        return nullptr;
    QTemporaryDir carpeta;
    OpcionesAlmacen o;
    o.postgres = b->conexion();
    // Built only for what its constructor does: creating the tables. It is destroyed on return,
    // before its temporary folder, so the queues under test are the only ones taking jobs.
    Almacen a(carpeta.path().toStdString(), kPrefijo, o);
    EXPECT_EQ(a.errorAlAbrir(), "");
    return b;
}

} // namespace

TEST(ArchivosCompartidos, LoSubidoPorUnaInstanciaSeBajaPorLaOtraConRangos)
{
    NECESITA_POSTGRES();
    OpcionesAlmacen o;
    // Without derived copies the table holds only what the test uploads, which the row count at
    // the end relies on.
    o.copiasDerivadas = false;
    DosAlmacenes p(o);
    auto subida = p.a.pedir("PUT", "/almacen/o/usuarios/u1/video.bin", "0123456789",
                            {{"Content-Type", "application/x-prueba"}, {"Content-Disposition", "inline"}});
    ASSERT_EQ(subida.estado, 200) << subida.cuerpo.toStdString();

    // Uploaded through A and read through B, which took no part in it: what B knows has to come
    // from the shared database.
    auto meta = p.b->metadatos("usuarios/u1/video.bin");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->tipo, "application/x-prueba");
    EXPECT_EQ(meta->tamano, 10);
    EXPECT_EQ(meta->disposicion, "inline");
    EXPECT_EQ(meta->subidoPor, "u1");
    EXPECT_EQ(p.b->urlDescarga("usuarios/u1/video.bin"), p.a.almacen->urlDescarga("usuarios/u1/video.bin"))
        << "one token for both";
    EXPECT_FALSE(std::filesystem::exists(p.a.carpeta() / "meta" / "usuarios" / "u1" / "video.bin"))
        << "the metadata live in the database";

    const QString ruta = p.a.rutaDe(*p.b->urlDescarga("usuarios/u1/video.bin"));
    // A null range sends no Range header. The object has 10 bytes, so bytes=-3 gives 789 and a
    // start at 20 is outside; the body of that 416 is not compared.
    const struct { const char *rango; int estado; const char *cuerpo; } casos[] = {
        {nullptr, 200, "0123456789"},
        {"bytes=0-3", 206, "0123"},
        {"bytes=-3", 206, "789"},
        {"bytes=20-", 416, ""},
    };
    for (const auto &c : casos) {
        QList<QPair<QByteArray, QByteArray>> cab;
        if (c.rango)
            cab.append(qMakePair(QByteArray("Range"), QByteArray(c.rango)));
        auto r = p.pedirB("GET", ruta, {}, cab, Identidad::anonima());
        EXPECT_EQ(r.estado, c.estado) << (c.rango ? c.rango : "entero");
        if (c.estado != 416) {
            EXPECT_EQ(r.cuerpo.toStdString(), c.cuerpo) << (c.rango ? c.rango : "entero");
        }
    }
    EXPECT_EQ(p.pedirB("GET", "/almacen/o/usuarios/u1/video.bin?token=otro", {}, {}, Identidad::anonima()).estado, 403);

    // Deleted through B: gone for A.
    EXPECT_EQ(p.pedirB("DELETE", "/almacen/o/usuarios/u1/video.bin").estado, 204);
    // A must not answer from something it remembers: the row is gone, and with it the object for
    // both.
    EXPECT_FALSE(p.a.almacen->metadatos("usuarios/u1/video.bin"));
    EXPECT_EQ(p.base->valor("SELECT count(*) FROM objetos"), "0");
}

TEST(ArchivosCompartidos, LaCuotaSeSumaEntreInstancias)
{
    NECESITA_POSTGRES();
    OpcionesAlmacen o;
    o.copiasDerivadas = false;
    o.cuotaUsuario = 10;
    DosAlmacenes p(o);
    // Followed through both instances: A stores 6; B may not add 5 but may add 4, for exactly 10;
    // B then replaces A's 6 bytes by 1, which leaves 1 + 4 = 5, and A sees that total.
    ASSERT_EQ(p.a.pedir("PUT", "/almacen/o/usuarios/u1/a.bin", "123456").estado, 200);
    EXPECT_EQ(p.b->uso({service::DuenoAlmacen::Tipo::usuario, "u1"}), 6);
    EXPECT_EQ(p.pedirB("PUT", "/almacen/o/usuarios/u1/b.bin", "12345").estado, 507) << "6 + 5 > 10";
    EXPECT_EQ(p.pedirB("PUT", "/almacen/o/usuarios/u1/b.bin", "1234").estado, 200);
    EXPECT_EQ(p.pedirB("PUT", "/almacen/o/usuarios/u1/a.bin", "1").estado, 200) << "an overwrite counts the difference";
    EXPECT_EQ(p.a.almacen->uso({service::DuenoAlmacen::Tipo::usuario, "u1"}), 5);
}

TEST(ArchivosCompartidos, CadaCopiaLaHaceUnaSolaInstancia)
{
    NECESITA_POSTGRES();
    OpcionesAlmacen o;
    // A short poll, so that each storage soon notices jobs in the shared queue, including those it
    // did not put there.
    o.sondeoCopias = std::chrono::milliseconds(20);
    DosAlmacenes p(o);

    // Through the storages: pictures uploaded through both get their copies, once each.
    for (int i = 0; i < 4; ++i) {
        // Even pictures go in through A and odd ones through B; each must end up with both copies,
        // visible from either side.
        const QString ruta = QStringLiteral("/almacen/o/usuarios/u1/foto%1.png").arg(i);
        auto r = i % 2 ? p.pedirB("PUT", ruta, pngDeColor({600, 300}, Qt::red), {{"Content-Type", "image/png"}})
                       : p.a.pedir("PUT", ruta, pngDeColor({600, 300}, Qt::red), {{"Content-Type", "image/png"}});
        ASSERT_EQ(r.estado, 200) << r.cuerpo.toStdString();
    }
    ASSERT_TRUE(p.a.almacen->esperarCopias(60000));
    ASSERT_TRUE(p.b->esperarCopias(60000));
    for (int i = 0; i < 4; ++i)
        for (const char *sufijo : {"__256", "__400"}) {
            const std::string ruta = "usuarios/u1/foto" + std::to_string(i) + ".png" + sufijo;
            EXPECT_TRUE(p.a.almacen->metadatos(ruta)) << ruta;
            EXPECT_TRUE(p.b->metadatos(ruta)) << ruta;
        }

    // The queue itself: two workers on many jobs queued through both, each job run once.
    auto base = baseConTablas();
    ASSERT_TRUE(base);
    std::mutex m;
    std::map<std::string, int> hechas;
    // The sleep is outside the lock so that the two workers really overlap; the lock covers only
    // the count, which both of them write.
    auto trabajo = [&](const std::string &ruta, const std::atomic<bool> &) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::lock_guard l(m);
        ++hechas[ruta];
        return CopiasDerivadas::Resultado::hecho;
    };
    CopiasDerivadas uno(trabajo, colaEn(*base, "uno"), {1}, std::chrono::milliseconds(5));
    CopiasDerivadas dos(trabajo, colaEn(*base, "dos"), {1}, std::chrono::milliseconds(5));
    // Odd jobs are queued through uno and even ones through dos, but either may claim any of the
    // 60.
    for (int i = 0; i < 60; ++i)
        (i % 2 ? uno : dos).encargar("usuarios/u1/t" + std::to_string(i));
    ASSERT_TRUE(uno.esperarOcio(60000));
    ASSERT_TRUE(dos.esperarOcio(60000));
    std::lock_guard l(m);
    // 60 names means no job was lost, and a count of 1 for each means none was run by both.
    EXPECT_EQ(hechas.size(), 60u);
    for (const auto &[ruta, veces] : hechas)
        EXPECT_EQ(veces, 1) << ruta;
}

TEST(ArchivosCompartidos, ElTrabajoDeUnaInstanciaCaidaLoTomaOtraAlVencerSuPlazo)
{
    NECESITA_POSTGRES();
    auto base = baseConTablas();
    ASSERT_TRUE(base);

    // An instance that claimed two jobs and died: one claim has run out, the other still stands.
    ASSERT_EQ(base->orden("INSERT INTO trabajos_copias VALUES "
                            "('usuarios/u1/vencido', 0, 1, 0, 'muerta', 1), "
                            "('usuarios/u1/vigente', 0, 1, 0, 'muerta', 99999999999999)"),
              "");
    std::mutex m;
    std::vector<std::string> hechas;
    CopiasDerivadas otra(
        [&](const std::string &ruta, const std::atomic<bool> &) {
            std::lock_guard l(m);
            hechas.push_back(ruta);
            return CopiasDerivadas::Resultado::hecho;
        },
        colaEn(*base, "otra"), {1}, std::chrono::milliseconds(5));
    // Waits up to 500 x 10 ms for the first job. esperarOcio cannot serve here, because the claim
    // that still stands keeps the queue from becoming idle.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard l(m);
            if (!hechas.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(otra.esperarOcio(200)) << "the live claim stays in the queue";
    std::lock_guard l(m);
    EXPECT_EQ(hechas, std::vector<std::string>{"usuarios/u1/vencido"});
    // The finished job has left the table, while the one under a standing claim has neither been
    // run nor removed.
    EXPECT_EQ(base->valor("SELECT string_agg(ruta, ',') FROM trabajos_copias"), "usuarios/u1/vigente");
}

TEST(ArchivosCompartidos, UnTrabajoQueFallaSeReintentaEnCualquieraYSeAbandona)
{
    NECESITA_POSTGRES();
    auto base = baseConTablas();
    ASSERT_TRUE(base);
    std::atomic<int> llamadas = 0;
    // Fails each time it is called, so the number of calls is exactly the number of tries.
    auto falla = [&](const std::string &, const std::atomic<bool> &) {
        ++llamadas;
        return CopiasDerivadas::Resultado::reintentar;
    };
    // Each number in the list is the wait before one retry, so two numbers allow 1 + 2 = 3 tries.
    // The count belongs to the job and not to the worker: if each instance kept its own, there
    // could be more than 3 calls.
    CopiasDerivadas uno(falla, colaEn(*base, "uno"), {1, 1}, std::chrono::milliseconds(5));
    CopiasDerivadas dos(falla, colaEn(*base, "dos"), {1, 1}, std::chrono::milliseconds(5));
    uno.encargar("usuarios/u1/mala.jpg");
    ASSERT_TRUE(uno.esperarOcio(30000));
    ASSERT_TRUE(dos.esperarOcio(30000));
    EXPECT_EQ(llamadas, 3) << "the first try and two retries, over both instances";
}

TEST(ArchivosCompartidos, LaCarpetaDeUnaSolaInstanciaPasaSusMetadatosALaBase)
{
    NECESITA_POSTGRES();
    std::string motivo;
    auto base = BasePostgres::crear(motivo);
    ASSERT_TRUE(base) << motivo;
    AlmacenPrueba p; // on files, as one instance keeps it
    OpcionesAlmacen o;
    o.copiasDerivadas = false;
    p.almacen = p.abrir(o);
    ASSERT_EQ(p.pedir("PUT", "/almacen/o/usuarios/u1/a.txt", "antes", {{"Content-Type", "text/plain"}}).estado, 200);
    // Taken while the metadata are still files, to compare the token after the move.
    const auto url = p.almacen->urlDescarga("usuarios/u1/a.txt");
    ASSERT_TRUE(url);

    // Same folder, now with a database: opening it this way is what moves the metadata over. A
    // failure would show in errorAlAbrir.
    o.postgres = base->conexion();
    p.almacen = p.abrir(o);
    ASSERT_EQ(p.almacen->errorAlAbrir(), "");
    const auto meta = p.almacen->metadatos("usuarios/u1/a.txt");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->tipo, "text/plain");
    EXPECT_EQ(meta->tamano, 5);
    EXPECT_EQ(p.almacen->urlDescarga("usuarios/u1/a.txt"), url) << "links already shared keep working";
    EXPECT_EQ(base->valor("SELECT count(*) FROM objetos"), "1");
    // Only the metadata move. Their folder goes, while the object's bytes stay in the shared
    // folder, as the last download shows.
    EXPECT_FALSE(std::filesystem::exists(p.carpeta() / "meta"));
    EXPECT_EQ(p.pedir("GET", p.rutaDe(*url), {}, {}, Identidad::anonima()).cuerpo, "antes");
}

TEST(ArchivosCompartidos, LaColaCompartidaTurnaYSeparaFotosDeVideos)
{
    NECESITA_POSTGRES();
    auto base = baseConTablas();
    ASSERT_TRUE(base);
    auto cola = colaEn(*base, "una");
    using service::derivadas::Clase;
    // Three pictures of ana's are queued before beto's only one, with a video in between. By order
    // of arrival b1 would come last; taking turns between owners puts it second.
    for (const auto &[ruta, clase, dueno] : std::vector<std::tuple<std::string, Clase, std::string>>{
             {"a1", Clase::imagen, "ana"}, {"a2", Clase::imagen, "ana"}, {"a3", Clase::imagen, "ana"},
             {"v1", Clase::video, "ana"}, {"b1", Clase::imagen, "beto"}})
        ASSERT_TRUE(cola->encargar(ruta, clase, dueno));
    std::vector<std::string> fotos;
    // Nothing is finished here: a claimed job is not offered again while its claim lasts, so the
    // loop ends once each picture has been claimed. The video must not turn up among them.
    while (auto e = cola->reclamar(Clase::imagen))
        fotos.push_back(e->ruta);
    EXPECT_EQ(fotos, (std::vector<std::string>{"a1", "b1", "a2", "a3"})) << "beto's first before ana's second";
    auto v = cola->reclamar(Clase::video);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->ruta, "v1");
    // v1 is still claimed, so there is no other video to hand out.
    EXPECT_FALSE(cola->reclamar(Clase::video));
}

// On PostgreSQL a job that killed its instance was claimed again by the next one every time its
// lease ended: each claim counts as a try, and once the tries are spent it is dropped unrun.
TEST(ArchivosCompartidos, UnTrabajoQueTumbaASuInstanciaSeAbandonaSinCorrer)
{
    NECESITA_POSTGRES();
    auto base = baseConTablas();
    ASSERT_TRUE(base);
    using service::derivadas::Clase;
    // Three instances in turn claim it and die running it (their leases end at once).
    auto muertas = colaEn(*base, "muertas", std::chrono::milliseconds(1));
    ASSERT_TRUE(muertas->encargar("usuarios/u1/veneno.mp4", Clase::video, "u1"));
    for (int i = 1; i <= 3; ++i) {
        std::optional<ColaCompartida::Encargo> e;
        // The wait comes first, to let the previous claim run out; until it has, reclamar returns
        // nothing and the loop tries again, for up to 500 x 5 ms.
        for (int n = 0; n < 500 && !e; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            e = muertas->reclamar(Clase::video);
        }
        ASSERT_TRUE(e) << i;
        // The number grows with each claim, 1, 2, 3, though no run ever reported a failure.
        EXPECT_EQ(e->intento, i);
    }
    // Lets the third claim end too, so that otra can take the job at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::atomic<int> llamadas = 0;
    // Two waits allow three tries, and all three were used up by the claims above. The next claim
    // must therefore delete the job without calling this function.
    CopiasDerivadas otra(
        [&](const std::string &, const std::atomic<bool> &) {
            ++llamadas;
            return CopiasDerivadas::Resultado::hecho;
        },
        colaEn(*base, "otra"), {1, 1}, std::chrono::milliseconds(5));
    ASSERT_TRUE(otra.esperarOcio(30000));
    EXPECT_EQ(llamadas, 0) << "three tries (the first and two retries) were spent";
    EXPECT_EQ(base->valor("SELECT count(*) FROM trabajos_copias"), "0");
}

// The lease was never renewed while an encode may outlast it: a live instance's job went to
// another instance too. Now a short lease is renewed while the job runs.
TEST(ArchivosCompartidos, UnTrabajoLargoSigueSiendoDeSuInstancia)
{
    NECESITA_POSTGRES();
    auto base = baseConTablas();
    ASSERT_TRUE(base);
    std::atomic<int> corridas = 0;
    // Runs for 240 x 10 ms = 2.4 s against a claim of 600 ms. It watches parar so that a worker
    // being stopped need not wait for the whole run.
    auto largo = [&](const std::string &, const std::atomic<bool> &parar) {
        ++corridas;
        // Four leases long.
        for (int i = 0; i < 240 && !parar; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return CopiasDerivadas::Resultado::hecho;
    };
    const auto plazo = std::chrono::milliseconds(600);
    CopiasDerivadas uno(largo, colaEn(*base, "uno", plazo), {1}, std::chrono::milliseconds(5));
    // dos looks at the queue every 5 ms, so it would take the job as soon as uno let the claim
    // lapse even once; corridas would then be 2.
    CopiasDerivadas dos(largo, colaEn(*base, "dos", plazo), {1}, std::chrono::milliseconds(5));
    uno.encargar("usuarios/u1/largo.mp4", service::derivadas::Clase::video, "u1");
    ASSERT_TRUE(uno.esperarOcio(30000));
    ASSERT_TRUE(dos.esperarOcio(30000));
    EXPECT_EQ(corridas, 1);
}

// The instance that takes a dead one's job over clears what the dead one left of that job in
// its temporary folder (and nothing else of it).
TEST(ArchivosCompartidos, AlTomarElTrabajoDeUnaCaidaSeBorraLoQueDejo)
{
    NECESITA_POSTGRES();
    OpcionesAlmacen o;
    o.sondeoCopias = std::chrono::milliseconds(20);
    DosAlmacenes p(o);
    const std::string ruta = "usuarios/u1/video.mp4";
    // The folder is named after the instance, and that name must match reclamado_por in the row
    // below: it is how the one taking over finds what was left.
    const std::filesystem::path muerta = p.a.carpeta() / ".tmp" / "muerta";
    const std::filesystem::path trabajo = muerta / service::derivadas::carpetaDeTrabajo(ruta);
    std::filesystem::create_directories(trabajo);
    std::ofstream(trabajo / "video-a_medias.mp4") << "a medio escribir";
    // In the same dead instance's folder but not part of this job, so it has to survive.
    std::ofstream(muerta / "cuerpo-de-otra-subida") << "bytes";
    // The leftovers are written before the row on purpose: both storages are already polling, and
    // one could take the job before there was anything to clear. The claim ended at 1 ms, so it is
    // free at once.
    ASSERT_EQ(p.base->orden("INSERT INTO trabajos_copias (ruta, intento, serie, desde_ms, reclamado_por, hasta_ms, "
                            "clase, dueno, turno) VALUES ('" + ruta + "', 1, 1, 0, 'muerta', 1, 1, 'u1', 0)"),
              "");
    // Either instance may take the job, as the queue is shared. No object was uploaded at this
    // path, so the clearing cannot depend on a copy being made.
    ASSERT_TRUE(p.a.almacen->esperarCopias(30000));
    EXPECT_FALSE(std::filesystem::exists(trabajo));
    EXPECT_TRUE(std::filesystem::exists(muerta / "cuerpo-de-otra-subida"));
}
