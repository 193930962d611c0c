// A story lives a day, and the service keeps it so on either store: it stamps the expiry a day
// after the commit whatever the app sent, nobody (its author included) moves it later, nobody
// reads a story once expired, and the service deletes expired stories with the photo each one
// stored, never an object a crafted url names that is not the author's story photo.
#include "AlmacenPrueba.h"
#include "Ayudas.h"

#include "service/derivaciones/CaducidadHistorias.h"
#include "service/ServicioIntegrado.h"

#include "platform/db/FieldPath.h"

#include <chrono>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

Value marca(qint64 ms)
{
    return Value(db::Timestamp::fromMillis(ms));
}

// Company e1 with Ana and Beto, members; a storage beside the service whose objects the test
// uploads as the app's upload would.
class CaducidadHistoriasEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana"}})),
                                                          fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}}))}))
                        .ok());
        OpcionesAlmacen o;
        o.copiasDerivadas = false;
        almacen.almacen = almacen.abrir(o);
        almacen.miembros = {"empresas/e1/usuarios/ana", "empresas/e1/usuarios/beto", "empresas/e2/usuarios/ana"};
    }

    // Uploads a photo at `ruta` as `uid`; its download url.
    std::string subir(const std::string &ruta, const std::string &uid)
    {
        service::MetadatosObjeto m;
        m.tipo = "image/jpeg";
        const Almacen::Subida s = almacen.almacen->subir(ruta, QByteArray("jpeg"), m, uid);
        EXPECT_TRUE(s.error.empty()) << ruta << ": " << s.error;
        return almacen.almacen->urlDescarga(ruta).value_or(std::string());
    }
    bool hay(const std::string &ruta) { return almacen.almacen->metadatos(ruta).has_value(); }
    bool existe(const std::string &ruta)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        return d.ok() && d->has_value();
    }
    std::vector<std::string> ids(const Identidad &quien)
    {
        std::vector<std::string> r;
        auto docs = (*e)->consultarAhora(quien, db::Query(P("empresas/e1/historias")));
        EXPECT_TRUE(docs.ok()) << (docs.ok() ? "" : docs.error().message());
        if (docs.ok())
            for (const db::Document &d : *docs)
                r.push_back(std::string(d.path().lastSegment()));
        std::sort(r.begin(), r.end());
        return r;
    }

    std::unique_ptr<Entorno> e;
    almacen_prueba::AlmacenPrueba almacen;
};
DEPOSITOS_DE_PRUEBA(CaducidadHistoriasEnServicio);

Value historia(const char *autor, qint64 expiraMs, const std::string &url = {})
{
    std::map<std::string, Value> m = {{"autorUid", Value(autor)}, {"texto", Value("Hoy")}, {"expira", marca(expiraMs)},
                                      {"vistas", Value::emptyMap()}, {"tipo", Value(url.empty() ? "texto" : "imagen")}};
    if (!url.empty())
        m["url"] = Value(url);
    return Value(m);
}

} // namespace

// The app reckons the expiry on its own clock; the service writes the commit's time plus a day.
// Nobody moves it afterwards, its author neither; an expiry no app sends is refused as before.
TEST_P(CaducidadHistoriasEnServicio, ElServicioPoneElDiaDeVidaYNadieLoMueve)
{
    // An app whose clock runs 7 minutes ahead: within what is accepted, stamped to the truth.
    auto r = (*e)->confirmarAhora(kBeto, lote({fijar("empresas/e1/historias/h1", historia("beto", ahoraMs() + 86'400'000 + 420'000))}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    const db::Timestamp hora = r->hora;
    auto leida = (*e)->leerAhora(kServidor, P("empresas/e1/historias/h1"));
    ASSERT_TRUE(leida.ok() && *leida);
    const Value *expira = (*leida)->get("expira");
    ASSERT_TRUE(expira && expira->isTimestamp());
    EXPECT_EQ(expira->timestampValue(), (db::Timestamp{hora.seconds + 86'400, hora.nanos}));
    // One without an expiry gets its day too.
    Value sinExpira = historia("beto", 0);
    sinExpira = sinExpira.without(db::FieldPath::field("expira"));
    r = (*e)->confirmarAhora(kBeto, lote({fijar("empresas/e1/historias/h2", sinExpira)}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    leida = (*e)->leerAhora(kServidor, P("empresas/e1/historias/h2"));
    ASSERT_TRUE(leida.ok() && *leida && (*leida)->get("expira"));
    EXPECT_EQ((*leida)->get("expira")->timestampValue(), (db::Timestamp{r->hora.seconds + 86'400, r->hora.nanos}));

    struct Caso {
        const char *que;
        Identidad quien;
        std::function<db::Mutation()> escritura;
    } casos[] = {
        {"su autor la alarga", kBeto,
         [] { return *db::Mutation::update(P("empresas/e1/historias/h1"), {{db::FieldPath::field("expira"), marca(ahoraMs() + 3 * 86'400'000LL)}}); }},
        {"su autor la acorta", kBeto,
         [] { return *db::Mutation::update(P("empresas/e1/historias/h1"), {{db::FieldPath::field("expira"), marca(ahoraMs() + 60'000)}}); }},
        {"su autor le quita la caducidad", kBeto,
         [] { return *db::Mutation::update(P("empresas/e1/historias/h1"), {{db::FieldPath::field("expira"), db::FieldValue::deleteField()}}); }},
        {"otra la alarga", kAna,
         [] { return *db::Mutation::update(P("empresas/e1/historias/h1"), {{db::FieldPath::field("expira"), marca(ahoraMs() + 3 * 86'400'000LL)}}); }},
        {"una nueva para tres días", kBeto,
         [] { return fijar("empresas/e1/historias/h3", historia("beto", ahoraMs() + 3 * 86'400'000LL)); }},
    };
    for (const Caso &c : casos) {
        const auto antes = (*e)->leerAhora(kServidor, P("empresas/e1/historias/h1"));
        EXPECT_EQ(codigo((*e)->confirmarAhora(c.quien, lote({c.escritura()}))), kNo) << c.que;
        EXPECT_EQ((*(*e)->leerAhora(kServidor, P("empresas/e1/historias/h1")))->fields(), (*antes)->fields()) << c.que;
    }
    EXPECT_FALSE(existe("empresas/e1/historias/h3"));
    // The app's own writes still pass: its text by its author, another's seen mark.
    EXPECT_TRUE((*e)->confirmarAhora(kBeto, lote({*db::Mutation::update(P("empresas/e1/historias/h1"),
                                                                        {{db::FieldPath::field("texto"), Value("Hoy no")}})}))
                    .ok());
    EXPECT_TRUE((*e)->confirmarAhora(kAna, lote({*db::Mutation::update(P("empresas/e1/historias/h1"),
                                                                       {{db::FieldPath({"vistas", "ana"}), Value(true)}})}))
                    .ok());
}

// Expired, a story is read by nobody, its author neither; the service deletes it with its photo
// and wakes for the next one; a url that names what is not the author's story photo deletes
// nothing but the story.
TEST_P(CaducidadHistoriasEnServicio, LasCaducadasNoSeLeenYSeBorranConSuFoto)
{
    const qint64 t = ahoraMs();
    const std::string suya = subir("empresas/e1/historias/100.jpg", "ana");
    const std::string deAna = subir("empresas/e1/historias/200.jpg", "ana");
    const std::string logo = subir("empresas/e1/logo/e1.jpg", "beto");
    const std::string otraEmpresa = subir("empresas/e2/historias/300.jpg", "ana");
    const std::string viva = subir("empresas/e1/historias/400.jpg", "ana");
    ASSERT_TRUE((*e)->confirmarAhora(
                        kServidor, lote({fijar("empresas/e1/historias/vieja", historia("ana", t - 60'000, suya)),
                                         fijar("empresas/e1/historias/ajena", historia("beto", t - 50'000, deAna)),
                                         fijar("empresas/e1/historias/logo", historia("beto", t - 40'000, logo)),
                                         fijar("empresas/e1/historias/fuera", historia("ana", t - 30'000, otraEmpresa)),
                                         fijar("empresas/e1/historias/texto", historia("beto", t - 20'000)),
                                         fijar("empresas/e1/historias/viva", historia("ana", t + 3'600'000, viva))}))
                    .ok());

    // Before the service deletes them: no reader gets them, by query or one by one.
    const std::vector<std::string> soloViva = {"viva"};
    EXPECT_EQ(ids(kBeto), soloViva);
    EXPECT_EQ(ids(kAna), soloViva) << "her own expired story neither";
    EXPECT_EQ(codigo((*e)->leerAhora(kBeto, P("empresas/e1/historias/vieja"))), kNo);
    EXPECT_EQ(codigo((*e)->leerAhora(kAna, P("empresas/e1/historias/vieja"))), kNo);
    EXPECT_EQ(codigo((*e)->leerAhora(kBeto, P("empresas/e1/historias/viva"))), 0);

    Grabadora g;
    Escucha escucha = (*e)->escuchar(kBeto, db::Query(P("empresas/e1/historias")), g.fn());
    ASSERT_TRUE(g.esperar(1));
    ASSERT_EQ(g.ultimo().documentos.size(), 1u);

    CaducidadHistorias caducidad(**e, almacen.almacen.get());
    const std::optional<QDateTime> proxima = caducidad.caducarVencidas(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC));
    for (const char *id : {"vieja", "ajena", "logo", "fuera", "texto"})
        EXPECT_FALSE(existe(std::string("empresas/e1/historias/") + id)) << id;
    EXPECT_TRUE(existe("empresas/e1/historias/viva"));
    EXPECT_FALSE(hay("empresas/e1/historias/100.jpg")) << "the author's story photo goes with it";
    EXPECT_TRUE(hay("empresas/e1/historias/200.jpg")) << "another's photo named by a crafted story stays";
    EXPECT_TRUE(hay("empresas/e1/logo/e1.jpg")) << "an object outside the stories stays";
    EXPECT_TRUE(hay("empresas/e2/historias/300.jpg")) << "another company's object stays";
    EXPECT_TRUE(hay("empresas/e1/historias/400.jpg"));
    ASSERT_TRUE(proxima);
    EXPECT_EQ(proxima->toMSecsSinceEpoch(), t + 3'600'000) << "it wakes at the next expiry";

    // At its time the last one goes too, and leaves Beto's listen.
    const size_t antes = g.cuantos();
    EXPECT_FALSE(caducidad.caducarVencidas(QDateTime::fromMSecsSinceEpoch(t + 3'600'000, Qt::UTC)));
    EXPECT_FALSE(existe("empresas/e1/historias/viva"));
    EXPECT_FALSE(hay("empresas/e1/historias/400.jpg"));
    ASSERT_TRUE(g.esperar(antes + 1));
    std::vector<db::Document> vistas = g.eventos().front().documentos;
    for (const service::EventoEscucha &ev : g.eventos())
        if (ev.tipo == service::EventoEscucha::Tipo::Cambios)
            vistas = ev.cambios.applyTo(std::move(vistas));
    EXPECT_TRUE(vistas.empty());
}

// Only the service's storage path of a url counts, decoded; anything else names no object.
TEST(CaducidadHistorias, LaRutaDeLaFoto)
{
    struct Caso {
        std::string url, ruta;
    } casos[] = {
        {"http://127.0.0.1:4000/almacen/o/empresas%2Fe1%2Fhistorias%2F1.jpg?token=abc", "empresas/e1/historias/1.jpg"},
        {"http://127.0.0.1:4000/k/clave/almacen/o/empresas%2Fe1%2Fhistorias%2F1.jpg?token=abc", "empresas/e1/historias/1.jpg"},
        {"http://127.0.0.1:4000/almacen/o/empresas%2Fe1%2Fhistorias%2F1.jpg#x", "empresas/e1/historias/1.jpg"},
        {"https://fotos.ejemplo.test/empresas/e1/historias/1.jpg", ""},
        {"", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(CaducidadHistorias::rutaDeFoto(c.url), c.ruta) << c.url;
}

// The running service deletes a story at its expiry without being asked.
TEST(CaducidadHistorias, ElServicioIntegradoLaBorraASuHora)
{
    QTemporaryDir dir;
    OpcionesServicio o;
    o.carpetaDatos = dir.path();
    std::unique_ptr<ServicioIntegrado> s = ServicioIntegrado::iniciar(o);
    ASSERT_TRUE(s);
    Servicio &sv = s->servicio();
    ASSERT_TRUE(sv.confirmarAhora(kServidor, lote({fijar("empresas/e1/historias/breve", historia("ana", ahoraMs() + 300))})).ok());
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool sigue = true;
    while (sigue && std::chrono::steady_clock::now() < limite) {
        auto d = sv.leerAhora(kServidor, P("empresas/e1/historias/breve"));
        sigue = d.ok() && d->has_value();
        if (sigue)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(sigue);
}
