// Feed rights (person over position over company; defaults; administrators) and blocks, against
// the real service with two members.
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"

#include "EntornoMuro.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Names the inner maps of rights and spares each use the explicit pair type that the nested braces
// would otherwise need.
Value derechos(std::initializer_list<std::pair<std::string, Value>> e)
{
    return Value::map(e);
}

} // namespace

// Resolves rights without the service: an administrator may do everything; otherwise the person's
// entry is looked up first, then the position's, then the company's, then the built-in default.
TEST(FeedPermisos, PersonaPuestoEmpresaYPorDefecto)
{
    // Three entries are malformed on purpose: a number where a boolean belongs, a position with an
    // empty key, and a person whose value is text. Each must read as if it were not there, neither
    // granting nor denying.
    const Value doc = Value::map({
        {"base", derechos({{"moderarMuro", Value(true)}, {"comentarMuro", Value(true)}, {"reconocer", Value(1)}})},
        {"puestos", Value::map({{"jefe", derechos({{"publicarHistorias", Value(false)}})},
                                {"", derechos({{"publicarMuro", Value(false)}})}})},
        {"personas", Value::map({{"u1", derechos({{"comentarMuro", Value(false)}, {"moderarMuro", Value(false)}})},
                                 {"u2", Value("no es un mapa")}})},
    });
    const TaConfigPermisos config = TaConfigPermisos::desde(&doc);
    struct Caso {
        const char *nombre;
        // The fields are uid, position, administrator flag and configuration; an empty {} for the
        // last stands for a company that has no document.
        FeedPermisos quien;
        FeedPermiso permiso;
        // For example, "u1" asks for comentarMuro: the company says true, the person says false,
        // so the answer is no. The same question with the administrator flag set gives yes.
        bool puede;
    } casos[] = {
        {"la persona niega lo que da la empresa", {"u1", "jefe", false, config}, FeedPermiso::comentarMuro, false},
        {"la persona niega moderar", {"u1", "", false, config}, FeedPermiso::moderarMuro, false},
        {"el puesto niega", {"u2", "jefe", false, config}, FeedPermiso::publicarHistorias, false},
        {"sin puesto no cuenta la clave vacía", {"u2", "", false, config}, FeedPermiso::publicarMuro, true},
        {"la empresa da moderar", {"u3", "", false, config}, FeedPermiso::moderarMuro, true},
        {"un 1 no es un sí: por defecto", {"u3", "", false, config}, FeedPermiso::reconocer, true},
        {"por defecto no se nombra empleado", {"u3", "", false, config}, FeedPermiso::nombrarEmpleadoMes, false},
        {"el administrador todo", {"u1", "jefe", true, config}, FeedPermiso::comentarMuro, true},
        {"sin configuración, moderar no", {"u3", "", false, {}}, FeedPermiso::moderarMuro, false},
        {"sin configuración, publicar sí", {"u3", "", false, {}}, FeedPermiso::publicarComunicados, true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.quien.puedo(c.permiso), c.puede) << c.nombre;
}

// The version counts configurations applied, so the test waits for exact values to tell a real
// change from a repeated one.
TEST_F(EntornoMuro, PermisosEnVivo)
{
    FeedPermisosStore store(*dbBeto);
    store.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return store.version() == 1; }));   // no document: applied anyway
    EXPECT_TRUE(store.config().base.isEmpty());
    // Ana (an administrator) lets everybody moderate.
    ASSERT_TRUE(resultado(dbAna->document("empresas/e1/config/permisos")
                              .set(Value::map({{"base", derechos({{"moderarMuro", Value(true)}})}})))
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return store.version() == 2; }));
    // Built with no position and without the administrator flag, so the right can only come from
    // the company's base.
    EXPECT_TRUE((FeedPermisos{beto, {}, false, store.config()}.puedo(FeedPermiso::moderarMuro)));
    // Beto may not write it (his client's own copy of the refused write comes and goes).
    const auto r = resultado(dbBeto->document("empresas/e1/config/permisos").set(Value::map({})));
    // error() is read only when the result failed; a write that went through becomes Ok and shows
    // as a plain mismatch.
    EXPECT_EQ(r.ok() ? db::Code::Ok : r.error().code(), db::Code::PermissionDenied);
    // Beto's refused write was an empty map, so the right may vanish for a moment. It has to be
    // back before the next baseline is taken.
    ASSERT_TRUE(esperarQue([&] { return store.config().base.value(QStringLiteral("moderarMuro")); }));
    girar(200);
    // Read afresh instead of expecting a fixed number, because the refused write may have moved
    // the version on its way in and out.
    const qint64 v = store.version();
    // The same rights again (another field changed): no new version.
    ASSERT_TRUE(resultado(dbAna->document("empresas/e1/config/permisos")
                              .set(Value::map({{"base", derechos({{"moderarMuro", Value(true)}})}, {"otro", Value(1)}})))
                    .ok());
    girar(200);
    EXPECT_EQ(store.version(), v);
    // An empty company: the old listener goes, the configuration stays.
    store.start(QString());
    // This empties the document. A listener still attached would bring in an empty base and raise
    // the version, and the checks below would notice either.
    ASSERT_TRUE(resultado(dbAna->document("empresas/e1/config/permisos").set(Value::map({}))).ok());
    girar(200);
    EXPECT_EQ(store.version(), v);
    EXPECT_FALSE(store.config().base.isEmpty());
}

// The set of blocked people and the notice are separate results of one call, so the test waits for
// each before relying on it.
TEST_F(EntornoMuro, BloqueosConAviso)
{
    FeedBloqueosStore store(*dbAna);
    store.bloquear(beto, QStringLiteral("Beto"));   // not started: nothing
    girar(100);
    EXPECT_FALSE(store.aviso());
    store.start(ana);
    store.bloquear(beto, QStringLiteral("  Beto   Gil "));
    // Both are awaited together so that the version read below already includes Beto's block.
    ASSERT_TRUE(esperarQue([&] { return store.bloqueados().contains(beto) && store.aviso(); }));
    EXPECT_EQ(store.aviso(), QStringLiteral("Bloqueaste a Beto Gil"));
    // The name is cleaned before it is stored, not just for the notice: outer spaces go and inner
    // runs shrink to one.
    EXPECT_EQ(campo("bloqueos/" + ana.toStdString() + "/personas/" + beto.toStdString(), "nombre"), Value("Beto Gil"));
    const qint64 v = store.version();
    // A placeholder name, in whatever case, is not kept: the document gets an empty name and the
    // notice says "esta persona".
    store.bloquear(QStringLiteral("x9"), QStringLiteral("SIN nombre"));
    ASSERT_TRUE(esperarQue([&] { return store.aviso() == QStringLiteral("Bloqueaste a esta persona"); }));
    EXPECT_EQ(campo("bloqueos/" + ana.toStdString() + "/personas/x9", "nombre"), Value(""));
    ASSERT_TRUE(esperarQue([&] { return store.bloqueados().size() == 2; }));
    // One more person in the set costs exactly one version, so the notice that came with it must
    // not count as a change.
    EXPECT_EQ(store.version(), v + 1);

    // Unblocking someone who isn't on the list still gives its notice; the call doesn't depend on
    // the set's contents.
    store.desbloquear(QStringLiteral("nadie"), QStringLiteral("Nadie"));
    ASSERT_TRUE(esperarQue([&] { return store.aviso() == QStringLiteral("Desbloqueaste a Nadie"); }));
    store.desbloquear(beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return !store.bloqueados().contains(beto); }));

    // Beto may not touch Ana's list; after stop the set stays.
    const auto r = resultado(dbBeto->document("bloqueos/" + ana.toStdString() + "/personas/" + beto.toStdString())
                                 .set(Value::map({{"uid", Value(beto.toStdString())}})));
    EXPECT_EQ(r.ok() ? db::Code::Ok : r.error().code(), db::Code::PermissionDenied);
    store.stop();
    // Exactly "x9" must be left: Beto was unblocked, his refused write added nothing, and stopping
    // doesn't empty the set.
    EXPECT_EQ(store.bloqueados(), QSet<QString>{QStringLiteral("x9")});

    // The same uid gives different ids for blocking and unblocking, so the two questions can't be
    // mistaken for one another. "cuenta" is a placeholder and gives way to "esta persona".
    const FeedBloqueoPendiente b{QStringLiteral("u"), QStringLiteral("cuenta"), true};
    const FeedBloqueoPendiente d{QStringLiteral("u"), QStringLiteral("Eva"), false};
    EXPECT_EQ(b.id(), QStringLiteral("b\u00B7u"));
    EXPECT_EQ(d.id(), QStringLiteral("d\u00B7u"));
    EXPECT_EQ(b.pregunta(), QStringLiteral("¿Bloquear a esta persona?"));
    EXPECT_EQ(d.pregunta(), QStringLiteral("¿Desbloquear a Eva?"));
}
