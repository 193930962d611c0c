// Resumed listens against random histories: a client that keeps the result of a listen, goes
// away while others write, and resumes must end up with exactly what a fresh query returns,
// every row with its document, whatever the query's limit and whatever copies it still holds.
#include "Ayudas.h"

#include "platform/db/FieldPath.h"

#include <map>
#include <random>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// What the client says it holds when it resumes.
enum class Declara {
    Todo,      // every document of its earlier result
    Parte,     // some copies were lost (the client says so by leaving them out)
    SinLista,  // an older client: no list at all
};

const char *nombre(Declara d)
{
    switch (d) {
    case Declara::Todo: return "todo";
    case Declara::Parte: return "parte";
    case Declara::SinLista: return "sin lista";
    }
    return "";
}

std::string idAzar(std::mt19937 &azar)
{
    return "d" + std::to_string(std::uniform_int_distribution<int>(0, 24)(azar));
}

// A few writes as other people would make them: new documents, changes that move a document
// across the window's edge or out of the filter, deletions.
void escribirAzar(Servicio &s, std::mt19937 &azar, int cuantas)
{
    for (int i = 0; i < cuantas; ++i) {
        const std::string ruta = "col/" + idAzar(azar);
        const int tipo = std::uniform_int_distribution<int>(0, 9)(azar);
        db::Mutation m = tipo < 3 ? db::Mutation::deleteDocument(P(ruta))
                                  : fijar(ruta, Value::map({{"v", Value(std::int64_t(std::uniform_int_distribution<int>(0, 40)(azar)))},
                                                           {"g", Value(tipo % 2 ? "a" : "b")}}));
        ASSERT_TRUE(s.confirmarAhora(kServidor, lote({m})).ok());
    }
}

// A listen that goes away after its first result: what the client keeps of it.
void escucharUnaVez(Servicio &s, const Identidad &quien, const db::Query &q, std::vector<db::Document> &copia,
                    Version &version)
{
    Grabadora g;
    Escucha e = s.escuchar(quien, q, g.fn());
    ASSERT_TRUE(g.esperar(1));
    copia = g.ultimo().documentos;
    version = g.ultimo().version;
}

// Listens, then 25 times: goes away while others write, resumes declaring what it holds, stays
// while others write a little more, and compares its copy with a fresh query.
void reanudarUnaYOtraVez(TipoDeposito tipo, const db::Query &consulta, Declara declara)
{
    Entorno s(tipo);
    std::mt19937 azar(20261217);
    escribirAzar(*s, azar, 30);

    // The client's copy of the result, in order, and the version it reflects.
    std::vector<db::Document> copia;
    Version version = 0;
    ASSERT_NO_FATAL_FAILURE(escucharUnaVez(*s, kServidor, consulta, copia, version));
    for (int ronda = 0; ronda < 25; ++ronda) {
        SCOPED_TRACE("ronda " + std::to_string(ronda));
        // Away: others write.
        escribirAzar(*s, azar, std::uniform_int_distribution<int>(1, 6)(azar));

        std::map<std::string, db::Document> tiene;
        for (const db::Document &d : copia)
            if (declara != Declara::Parte || azar() % 3 != 0)
                tiene.emplace(d.path().toString(), d);
        std::optional<std::vector<db::Path>> tenidas;
        if (declara != Declara::SinLista) {
            tenidas.emplace();
            for (const auto &[ruta, d] : tiene)
                tenidas->push_back(d.path());
        }
        Grabadora g;
        Escucha e = s->escuchar(kServidor, consulta, g.fn(), 0, version, tenidas);
        ASSERT_TRUE(g.esperar(1));
        const EventoEscucha inicial = g.ultimo();
        ASSERT_EQ(inicial.tipo, EventoEscucha::Tipo::Inicial);
        ASSERT_TRUE(inicial.reanudada);

        // As a client takes it: the documents sent, and its own copies of the others named.
        std::map<std::string, db::Document> enviados;
        for (const db::Document &d : inicial.documentos) {
            enviados.emplace(d.path().toString(), d);
            // Nothing the client declared and that did not change comes again.
            if (tenidas) {
                auto t = tiene.find(d.path().toString());
                EXPECT_TRUE(t == tiene.end() || !(t->second == d)) << "reenviado sin cambios: " << d.path().toString();
            }
        }
        std::vector<db::Document> vista;
        for (const db::Path &p : inicial.rutas) {
            if (auto it = enviados.find(p.toString()); it != enviados.end())
                vista.push_back(it->second);
            else if (auto t = tiene.find(p.toString()); t != tiene.end())
                vista.push_back(t->second);
            else
                ADD_FAILURE() << "nombrado sin enviarse y el cliente no lo tiene: " << p.toString();
        }

        // Connected again: later writes come as changes on top.
        escribirAzar(*s, azar, std::uniform_int_distribution<int>(0, 3)(azar));
        vaciar(*s);
        const auto eventos = g.eventos();
        for (std::size_t i = 1; i < eventos.size(); ++i)
            vista = eventos[i].cambios.applyTo(vista);

        auto fresca = s->consultarAhora(kServidor, consulta);
        ASSERT_TRUE(fresca.ok());
        ASSERT_EQ(vista, *fresca);
        copia = std::move(vista);
        version = eventos.back().version;
    }
}

class Reanudar : public ConDeposito {};
DEPOSITOS_DE_PRUEBA(Reanudar);

} // namespace

TEST_P(Reanudar, ElResultadoReanudadoEsElDeUnaConsultaNuevaConTodosSusDocumentos)
{
    using db::Direction;
    const db::FieldPath v = db::FieldPath::field("v");
    const struct {
        const char *nombre;
        db::Query consulta;
    } consultas[] = {
        {"sin límite", db::Query(P("col")).orderBy(v)},
        {"límite", db::Query(P("col")).orderBy(v, Direction::Descending).limit(5)},
        {"límite por el final", db::Query(P("col")).orderBy(v).limitToLast(4)},
        {"filtro y límite", db::Query(P("col")).where(db::FieldPath::field("g"), db::Operator::Equal, Value("a")).orderBy(v).limit(3)},
        {"grupo con límite", db::Query::collectionGroup("col").orderBy(v).limit(4)},
    };
    for (const auto &c : consultas) {
        for (Declara declara : {Declara::Todo, Declara::Parte, Declara::SinLista}) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + nombre(declara));
            reanudarUnaYOtraVez(GetParam(), c.consulta, declara);
        }
    }
}

// Joining a company while away lets its older documents into a collection-group result
// without any of them being written: the resumed listen must send them.
TEST_P(Reanudar, UnaMembresiaNuevaTraeAlGrupoLosDocumentosQueYaEstaban)
{
    const Identidad ana = Identidad::usuario("ana");
    for (Declara declara : {Declara::Todo, Declara::SinLista}) {
        SCOPED_TRACE(nombre(declara));
        Entorno s(GetParam());
        s.hacerMiembro("e1", "ana");
        const auto act = [](const std::string &ruta) {
            return fijar(ruta, Value::map({{"participantes", Value::array({Value("ana")})}}));
        };
        ASSERT_TRUE(s->confirmarAhora(kServidor, lote({act("empresas/e1/tareas/t1/actividad/x1"),
                                                       act("empresas/e2/tareas/t2/actividad/x2")}))
                        .ok());
        const db::Query q = db::Query::collectionGroup("actividad")
                                .where(db::FieldPath::field("participantes"), db::Operator::ArrayContains, Value("ana"));
        std::vector<db::Document> copia;
        Version version = 0;
        ASSERT_NO_FATAL_FAILURE(escucharUnaVez(*s, ana, q, copia, version));
        ASSERT_EQ(copia.size(), 1u);
        s.hacerMiembro("e2", "ana");

        std::optional<std::vector<db::Path>> tenidas;
        if (declara == Declara::Todo)
            tenidas = std::vector<db::Path>{copia[0].path()};
        Grabadora g;
        Escucha e = s->escuchar(ana, q, g.fn(), 0, version, tenidas);
        ASSERT_TRUE(g.esperar(1));
        const EventoEscucha inicial = g.ultimo();
        ASSERT_TRUE(inicial.reanudada);
        ASSERT_EQ(inicial.rutas.size(), 2u);
        std::vector<std::string> enviados;
        for (const db::Document &d : inicial.documentos)
            enviados.push_back(d.path().toString());
        EXPECT_NE(std::find(enviados.begin(), enviados.end(), "empresas/e2/tareas/t2/actividad/x2"), enviados.end());
    }
}
