// Congratulations: one member's congratulation reaches the other's store live, a second press
// withdraws it, and the service lets each member touch only his own entry.
#include "feed/FeedFelicitacionesStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

using db::FieldPath;
using db::FieldValue;
using db::Value;

namespace {

// Two stores on two members' own databases, both started on the same company: a test presses
// through one and watches the result arrive through the other.
struct Felicitaciones : EntornoMuro {
    // Both stores take their database while the fixture is being constructed, before SetUp runs,
    // so the base class must have dbAna and dbBeto ready by the end of its own constructor.
    FeedFelicitacionesStore deAna{*dbAna};
    FeedFelicitacionesStore deBeto{*dbBeto};
    void SetUp() override
    {
        // This override hides the base's SetUp, which would not run without the explicit call; it
        // goes first so that the stores start on a prepared environment.
        EntornoMuro::SetUp();
        deAna.start(QStringLiteral("e1"));
        deBeto.start(QStringLiteral("e1"));
    }
    // Folds success and failure into one code, so a table can expect either; the error is read
    // only when there is one.
    static db::Code codigo(const db::Status &s) { return s.ok() ? db::Code::Ok : s.error().code(); }
};

} // namespace

TEST_F(Felicitaciones, UnaFelicitacionLlegaEnVivoYLaSegundaLaRetira)
{
    // The key joins the kind, the uid of the person celebrated and the full date; it is also the
    // id of the document read below.
    const QString clave = QStringLiteral("cumple-") + ana + QStringLiteral("-2026-03-14");
    EXPECT_TRUE(deAna.quienes(clave).isEmpty());
    // The two uids are easy to swap: first the person celebrated, stored as targetUid, then the
    // one who congratulates, whose name is filed under his uid.
    deBeto.alternarFelicitacion(clave, QStringLiteral("cumple"), ana, beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return deAna.quienes(clave).contains(beto); }));
    EXPECT_EQ(deAna.quienes(clave).value(beto), QStringLiteral("Beto Gil"));
    const std::string ruta = "empresas/e1/felicitaciones/" + clave.toStdString();
    EXPECT_EQ(campo(ruta, "tipo"), Value("cumple"));
    EXPECT_EQ(campo(ruta, "targetUid"), Value(ana.toStdString()));
    // Only the type is checked, since the moment of writing cannot be known beforehand.
    EXPECT_TRUE(campo(ruta, "ts").isTimestamp());

    // Ana congratulates too: both names, by uid.
    deAna.alternarFelicitacion(clave, QStringLiteral("cumple"), ana, ana, QStringLiteral("Ana Ruiz"));
    // In Ana's call both uids are hers: the person celebrated may congratulate too, and it counts
    // as one more entry.
    ASSERT_TRUE(esperarQue([&] { return deBeto.quienes(clave).size() == 2; }));

    // Beto's second press withdraws only his entry; the last one out leaves the document.
    ASSERT_TRUE(esperarQue([&] { return deBeto.quienes(clave).contains(beto); }));
    // The same call with the same arguments now removes, so it is sent only after Beto's own store
    // shows his entry.
    deBeto.alternarFelicitacion(clave, QStringLiteral("cumple"), ana, beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return !deAna.quienes(clave).contains(beto); }));
    EXPECT_TRUE(deAna.quienes(clave).contains(ana));
    ASSERT_TRUE(esperarQue([&] { return deAna.quienes(clave).contains(ana) && deAna.version() > 0; }));
    deAna.alternarFelicitacion(clave, QStringLiteral("cumple"), ana, ana, QStringLiteral("Ana Ruiz"));
    // An unknown key also gives no names, as the first check of this test shows; porKey tells a
    // document that was emptied from one that does not exist.
    ASSERT_TRUE(esperarQue([&] { return deBeto.porKey().contains(clave) && deBeto.quienes(clave).isEmpty(); }));
    // Withdrawing takes out one entry of the map: the last one leaves an empty map and the other
    // fields untouched.
    EXPECT_EQ(campo(ruta, "porUid"), Value::emptyMap());
    EXPECT_EQ(campo(ruta, "tipo"), Value("cumple"));

    // Next year's birthday is another key: last year's names do not show.
    EXPECT_TRUE(deAna.quienes(QStringLiteral("cumple-") + ana + QStringLiteral("-2027-03-14")).isEmpty());
}

TEST_F(Felicitaciones, NombresQueNoSonNombresSeVenComoSinNombre)
{
    // Two placeholder names in different case, a number, an empty text and a real name with stray
    // spaces.
    ASSERT_TRUE(e.escribir("empresas/e1/felicitaciones/emp-2026-03",
                           Value::map({{"tipo", Value("empleado")},
                                       {"porUid", Value::map({{"a", Value("Sin Nombre")},
                                                              {"b", Value(42)},
                                                              {"c", Value("")},
                                                              {"d", Value("cuenta")},
                                                              {"e", Value("  Eva   Paz ")}})}})));
    // Here porUid is not a map at all: the document must still be listed by its key, but with no
    // names.
    ASSERT_TRUE(e.escribir("empresas/e1/felicitaciones/recon-p1", Value::map({{"porUid", Value("no es un mapa")}})));
    const QString emp = FeedFelicitacionesStore::claveEmpleado(QStringLiteral("2026-03"));
    // All five entries count: an unusable name changes what is shown, not how many congratulated.
    ASSERT_TRUE(esperarQue([&] { return deAna.quienes(emp).size() == 5; }));
    const FeedFelicitacionesStore::Nombres n = deAna.quienes(emp);
    for (const char *uid : {"a", "b", "c", "d"})
        EXPECT_EQ(n.value(QString::fromLatin1(uid)), QStringLiteral("Sin nombre")) << uid;
    EXPECT_EQ(n.value(QStringLiteral("e")), QStringLiteral("Eva Paz"));
    EXPECT_TRUE(deAna.porKey().contains(FeedFelicitacionesStore::claveReconocimiento(QStringLiteral("p1"))));
    EXPECT_TRUE(deAna.quienes(QStringLiteral("recon-p1")).isEmpty());
}

TEST_F(Felicitaciones, CadaUnoSoloTocaSuEntrada)
{
    const std::string ruta = "empresas/e1/felicitaciones/aniv-x-2026";
    // Only Ana has an entry at the start, so Beto's accepted write at the end of the table adds a
    // new one.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"tipo", Value("aniversario")},
                                             {"porUid", Value::map({{ana.toStdString(), Value("Ana Ruiz")}})}})));
    // Each path goes down to a single entry inside porUid, so a merged write names just that entry
    // and not the whole map.
    const FieldPath suya{"porUid", ana.toStdString()};
    const FieldPath mia{"porUid", beto.toStdString()};
    struct Caso {
        const char *nombre;
        db::FieldInputs campos;
        db::Code esperado;
    } casos[] = {
        {"quitar la de Ana", {{suya, FieldValue::deleteField()}}, db::Code::PermissionDenied},
        {"cambiar el nombre de Ana", {{suya, Value("Otra")}}, db::Code::PermissionDenied},
        {"poner la suya con la de Ana", {{mia, Value("Beto")}, {suya, Value("x")}}, db::Code::PermissionDenied},
        {"vaciar el mapa", {{FieldPath::field("porUid"), Value::emptyMap()}}, db::Code::PermissionDenied},
        {"la suya con un número", {{mia, Value(3)}}, db::Code::PermissionDenied},
        {"otro campo", {{FieldPath::field("extra"), Value(true)}}, db::Code::PermissionDenied},
        {"un nombre enorme", {{mia, Value(std::string(5000, 'b'))}}, db::Code::PermissionDenied},
        {"la suya", {{mia, Value("Beto Gil")}, {FieldPath::field("ts"), FieldValue::serverTimestamp()}}, db::Code::Ok},
    };
    for (const Caso &c : casos) {
        const auto antes = e.leer(ruta);
        EXPECT_EQ(codigo(resultado(dbBeto->document(ruta).set(c.campos, true))), c.esperado) << c.nombre;
        if (c.esperado != db::Code::Ok) {
            // Matters most where an allowed change travels with a forbidden one: Beto's own entry
            // must not stay when Ana's is refused.
            EXPECT_EQ(e.leer(ruta)->fields(), antes->fields()) << c.nombre << ": nada a medias";
        }
    }
    // Having an entry of his own by now does not let Beto delete the document. His attempt goes
    // first because Ana's deletion succeeds.
    EXPECT_EQ(codigo(resultado(dbBeto->document(ruta).deleteDocument())), db::Code::PermissionDenied);
    EXPECT_EQ(codigo(resultado(dbAna->document(ruta).deleteDocument())), db::Code::Ok);
}
