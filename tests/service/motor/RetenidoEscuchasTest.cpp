// What one person's listens hold stays within their allowance after they open, through a real
// service on both stores: a limited query keeps every document it matches beside its window, and
// a result grows with the commits made after it opened. Before, only the window as it was when
// the listen opened was counted, so one person's 609 listens of one document each over a
// collection of twenty held 1.3 GB of the service's memory within the 64 MB encoded bound.
#include "Ayudas.h"

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

constexpr qint64 kTope = 2 * 1024 * 1024;
const std::string kExceso = "Las escuchas abiertas de esta cuenta ya reúnen 2 MB de documentos, el máximo. Cierra "
                            "alguna antes de abrir otra.";

Value nota(int i)
{
    return Value::map({{"n", Value(std::int64_t(i))}, {"texto", std::string(100000, char('a' + i % 26))}});
}

class RetenidoEscuchas : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam(), false, [](OpcionesServicio &o) {
            o.limiteBytesEscuchasUsuario = kTope;
        });
    }

    // A query of the person's notes from `desde` on, the first one only: each bound another result.
    static db::Query primera(const std::string &uid, int desde)
    {
        return db::Query(P("usuarios/" + uid + "/habitos"))
            .where(db::FieldPath::field("n"), db::Operator::GreaterOrEqual, Value(std::int64_t(-1 - desde)))
            .orderBy(db::FieldPath::field("n"))
            .limit(1);
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(RetenidoEscuchas);

// Twelve notes of 100 KB: a query showing one keeps all twelve, 1.2 MB. The first fits the 2 MB
// allowance, the second is refused with the sentence (before, about twenty opened, each counted
// for the one note it shows). Another person has his own; closing one gives it back.
TEST_P(RetenidoEscuchas, UnaConsultaLimitadaCuentaTodoLoQueGuarda)
{
    std::vector<db::Mutation> docs;
    for (int i = 0; i < 12; ++i) {
        docs.push_back(fijar("usuarios/ana/habitos/n" + std::to_string(i), nota(i)));
        docs.push_back(fijar("usuarios/beto/habitos/n" + std::to_string(i), nota(i)));
    }
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, db::Batch{docs}).ok());
    struct Abierta {
        std::unique_ptr<Grabadora> g = std::make_unique<Grabadora>();
        Escucha escucha;
    };
    const auto abrir = [&](const Identidad &quien, int desde) {
        Abierta a;
        a.escucha = (*e)->escuchar(quien, primera(quien.uid, desde), a.g->fn());
        EXPECT_TRUE(a.g->esperar(1)) << quien.uid << " " << desde;
        return a;
    };
    std::vector<Abierta> deAna;
    for (int i = 0; i < 4; ++i)
        deAna.push_back(abrir(kAna, i));
    EXPECT_EQ(deAna[0].g->ultimo().tipo, EventoEscucha::Tipo::Inicial);
    EXPECT_EQ(deAna[0].g->ultimo().documentos.size(), 1u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(deAna[size_t(i)].g->ultimo().tipo, EventoEscucha::Tipo::Error) << i;
        EXPECT_EQ(deAna[size_t(i)].g->ultimo().error.code(), db::Code::ResourceExhausted) << i;
        EXPECT_EQ(deAna[size_t(i)].g->ultimo().error.message(), kExceso) << i;
    }
    Abierta deBeto = abrir(kBeto, 0);
    EXPECT_EQ(deBeto.g->ultimo().tipo, EventoEscucha::Tipo::Inicial) << "Beto's allowance is his own";
    deAna[0].escucha.cancelar();
    vaciar(**e);
    Abierta otra = abrir(kAna, 7);
    EXPECT_EQ(otra.g->ultimo().tipo, EventoEscucha::Tipo::Inicial) << "after closing the first";
}

// Thirty listens of notes not written yet take nothing when they open. As the notes are
// written, 100 KB each, the listens that take Ana past 2 MB end with 8 and the sentence, about
// twenty staying open; the server's own listen of a note whose listen of Ana's ended keeps
// getting its changes. Rewriting the notes small gives the room back.
TEST_P(RetenidoEscuchas, UnResultadoQueCreceDespuesDeAbrirCuenta)
{
    std::vector<std::unique_ptr<Grabadora>> g;
    std::vector<Escucha> abiertas;
    for (int i = 0; i < 30; ++i) {
        g.push_back(std::make_unique<Grabadora>());
        abiertas.push_back((*e)->escuchar(kAna, P("usuarios/ana/habitos/n" + std::to_string(i)), g.back()->fn()));
        ASSERT_TRUE(g.back()->esperar(1)) << i;
        ASSERT_EQ(g.back()->ultimo().tipo, EventoEscucha::Tipo::Inicial) << i;
    }
    Grabadora delServidor;
    Escucha suya = (*e)->escuchar(kServidor, P("usuarios/ana/habitos/n29"), delServidor.fn());
    ASSERT_TRUE(delServidor.esperar(1));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n" + std::to_string(i), nota(i))})).ok());
    vaciar(**e);
    int siguen = 0;
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(g[size_t(i)]->esperar(2)) << i;
        const EventoEscucha u = g[size_t(i)]->ultimo();
        if (u.tipo == EventoEscucha::Tipo::Cambios) {
            ++siguen;
            continue;
        }
        EXPECT_EQ(u.tipo, EventoEscucha::Tipo::Error) << i;
        EXPECT_EQ(u.error.code(), db::Code::ResourceExhausted) << i;
        EXPECT_EQ(u.error.message(), kExceso) << i;
        EXPECT_EQ(g[size_t(i)]->eventos().size(), 2u) << i << ": the change that took it past is not sent";
    }
    EXPECT_GE(siguen, 18);
    EXPECT_LE(siguen, 21);
    ASSERT_EQ(g[29]->ultimo().tipo, EventoEscucha::Tipo::Error);
    ASSERT_TRUE(delServidor.esperar(2));
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n29", Value::map({{"n", Value(std::int64_t(1))}}))})).ok());
    EXPECT_TRUE(delServidor.esperar(3)) << "the server's listen of the same note goes on";

    // Rewritten small, the notes give their room back: a listen of a 1.5 MB result fits.
    std::vector<db::Mutation> pequenas;
    for (int i = 0; i < 30; ++i)
        pequenas.push_back(fijar("usuarios/ana/habitos/n" + std::to_string(i), Value::map({{"n", Value(std::int64_t(i))}})));
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, db::Batch{pequenas}).ok());
    std::vector<db::Mutation> grandes;
    for (int i = 0; i < 15; ++i)
        grandes.push_back(fijar("usuarios/ana/habitos/o" + std::to_string(i), nota(i)));
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, db::Batch{grandes}).ok());
    Grabadora todas;
    Escucha q = (*e)->escuchar(kAna, db::Query(P("usuarios/ana/habitos")), todas.fn());
    ASSERT_TRUE(todas.esperar(1));
    EXPECT_EQ(todas.ultimo().tipo, EventoEscucha::Tipo::Inicial) << todas.ultimo().error.message();
}

// A result keeps who is charged for it across commits: a listen that joins it after some of
// them is charged from then on, and ends with the others of its person when the result takes
// her past her allowance (a list of the result's people kept from before it joined would let it
// go on, uncharged).
TEST_P(RetenidoEscuchas, QuienSeUneAUnResultadoYaCambiadoPagaComoLosDemas)
{
    std::vector<std::unique_ptr<Grabadora>> g;
    std::vector<Escucha> abiertas;
    for (int i = 1; i <= 16; ++i) {
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n" + std::to_string(i), nota(i))})).ok());
        g.push_back(std::make_unique<Grabadora>());
        abiertas.push_back((*e)->escuchar(kAna, P("usuarios/ana/habitos/n" + std::to_string(i)), g.back()->fn()));
        ASSERT_TRUE(g.back()->esperar(1)) << i;
        ASSERT_EQ(g.back()->ultimo().tipo, EventoEscucha::Tipo::Inicial) << i << g.back()->ultimo().error.message();
    }
    Grabadora primera, segunda;
    Escucha a = (*e)->escuchar(kAna, P("usuarios/ana/habitos/n0"), primera.fn());
    ASSERT_TRUE(primera.esperar(1));
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n0", Value::map({{"n", Value(std::int64_t(0))}}))})).ok());
    ASSERT_TRUE(primera.esperar(2));
    EXPECT_EQ(primera.ultimo().tipo, EventoEscucha::Tipo::Cambios);
    Escucha b = (*e)->escuchar(kAna, P("usuarios/ana/habitos/n0"), segunda.fn());
    ASSERT_TRUE(segunda.esperar(1));
    ASSERT_EQ(segunda.ultimo().tipo, EventoEscucha::Tipo::Inicial) << "the result she follows already takes nothing more";

    // 1.6 MB held, and the note grows by 600 KB: past the 2 MB, both her listens of it end.
    const Value grande = Value::map({{"n", Value(std::int64_t(0))}, {"texto", std::string(600000, 'z')}});
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n0", grande)})).ok());
    vaciar(**e);
    for (Grabadora *cual : {&primera, &segunda}) {
        ASSERT_TRUE(cual->esperar(cual == &primera ? 3 : 2));
        EXPECT_EQ(cual->ultimo().tipo, EventoEscucha::Tipo::Error) << (cual == &primera ? "the first" : "the one that joined");
        EXPECT_EQ(cual->ultimo().error.message(), kExceso);
    }
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({fijar("usuarios/ana/habitos/n1", Value::map({{"n", Value(std::int64_t(1))}}))})).ok());
    ASSERT_TRUE(g[0]->esperar(2)) << "her other listens go on";
    EXPECT_EQ(g[0]->ultimo().tipo, EventoEscucha::Tipo::Cambios);
}

// Pages after a cursor limited to one note hold that note alone, and are counted for it: twelve
// of them, one per note, fit the 2 MB (before, each held every note after its cursor, and the
// second was refused). As notes go, each page takes the next one in, read past its window, and
// is counted for it: then eight more pages fit, twenty notes in all, and the ninth is refused.
TEST_P(RetenidoEscuchas, UnaPaginaTrasUnCursorCuentaSuVentana)
{
    std::vector<db::Mutation> docs;
    for (int i = 0; i < 12; ++i)
        docs.push_back(fijar("usuarios/ana/habitos/n" + std::to_string(i), nota(i)));
    ASSERT_TRUE((*e)->confirmarAhora(kServidor, db::Batch{docs}).ok());
    const auto tras = [](double k) {
        return db::Query(P("usuarios/ana/habitos")).orderBy(db::FieldPath::field("n")).startAfter({Value(k)}).limit(1);
    };
    std::vector<std::unique_ptr<Grabadora>> g;
    std::vector<Escucha> abiertas;
    const auto abrir = [&](const db::Query &q) {
        g.push_back(std::make_unique<Grabadora>());
        abiertas.push_back((*e)->escuchar(kAna, q, g.back()->fn()));
        EXPECT_TRUE(g.back()->esperar(1));
        return g.back()->ultimo().tipo;
    };
    for (int k = -1; k < 11; ++k)
        EXPECT_EQ(abrir(tras(k)), EventoEscucha::Tipo::Inicial) << k;
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE((*e)->confirmarAhora(kServidor, lote({db::Mutation::deleteDocument(P("usuarios/ana/habitos/n" + std::to_string(i)))})).ok());
    vaciar(**e);
    for (std::size_t j = 0; j < 6; ++j) {   // the pages at -1 to 4 now show n6, as the one at 5 did
        EXPECT_EQ(g[j]->ultimo().tipo, EventoEscucha::Tipo::Cambios) << j;
        ASSERT_FALSE(g[j]->ultimo().cambios.changes.empty()) << j;
        EXPECT_EQ(g[j]->ultimo().cambios.changes.back().document.id(), "n6") << j;
    }
    int abiertasDespues = 0;
    for (int j = 0; j < 10; ++j)
        if (abrir(tras(5.5 + 0.01 * j)) == EventoEscucha::Tipo::Inicial)
            ++abiertasDespues;
        else
            EXPECT_EQ(g.back()->ultimo().error.message(), kExceso);
    EXPECT_EQ(abiertasDespues, 8);
}

} // namespace
