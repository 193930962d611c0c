// Subtasks edited from two copies at once on one real embedded service: additions go as array
// unions and edits as transactions on the stored entry matched by id, so neither copy's write
// loses the other's, whatever each copy's record held when it wrote.
#include "DosPersonasTrabajo.h"
#include "work/TareasStore.h"

#include "model/Documentos.h"
#include "support/ServicioDePrueba.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Two stores, each on its own client of one embedded service and signed in as a different person,
// change the same task, and the outcome is read back from the stored document. SetUp signs both
// people in, writes the task, starts both stores and waits until each holds it; the tests then
// pass a store's own record to its edit calls. Writes land asynchronously, so the tests poll with
// esperarQue before they look at the result.
struct SubtareasDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<TareasStore> sa, sb;

    void SetUp() override
    {
        // A fatal failure inside the helper only leaves the helper; this wrapper also ends SetUp,
        // and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(entrarAmbos("Ana", "Beto"));
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1",
                               doc::mapa({{"titulo", "Informe"},
                                          {"hecha", false},
                                          {"creadorUid", ana.toStdString()},
                                          {"responsables", doc::lista({ana.toStdString(), beto.toStdString()})},
                                          {"subtareas", db::Value::array({doc::mapa({{"id", "s1"}, {"texto", "Uno"}, {"hecha", false}}),
                                                                          doc::mapa({{"id", "s2"}, {"texto", "Dos"}, {"hecha", false}})})}})));
        // Members of the derived fixture are destroyed before the inherited e and otra, so the
        // stores go before the databases they were given.
        sa = std::make_unique<TareasStore>(*e.db);
        sb = std::make_unique<TareasStore>(*otra.db);
        sa->ponerSesion(ana, QStringLiteral("Ana"));
        sb->ponerSesion(beto, QStringLiteral("Beto"));
        sa->start("e1");
        sb->start("e1");
        // The tests dereference tarea("t1") straight away, which would be a null pointer without
        // this wait.
        ASSERT_TRUE(esperarQue([&] { return sa->tarea("t1") && sb->tarea("t1"); }));
    }
    // A missing document gives the same empty list as a task without subtasks.
    QList<Subtarea> guardadas()
    {
        const std::optional<db::Document> d = e.leer("empresas/e1/tareas/t1");
        return d ? mapearTarea("t1", d->fields()).subtareas : QList<Subtarea>{};
    }
    // The fresh id keeps two additions from ever being equal, and an array union drops an element
    // equal to one already there.
    static Subtarea nueva(const QString &texto)
    {
        Subtarea s;
        s.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        s.texto = texto;
        s.ts = QDateTime::currentDateTime();
        return s;
    }
    // Counts the activity entries whose nota is exactly this text; a failed query counts as zero.
    int entradas(const QString &nota)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/tareas/t1/actividad").value()));
        int n = 0;
        for (const db::Document &d : r.ok() ? *r : std::vector<db::Document>{})
            if (const db::Value *v = d.get("nota"); v && v->isString() && QString::fromStdString(v->stringValue()) == nota)
                ++n;
        return n;
    }
};

TEST_F(SubtareasDosSesiones, AnadirYEditarALaVezNoPierdeNada)
{
    // Both copies hold the same record and write at once, each from its own copy.
    const Tarea ta = *sa->tarea("t1");
    // Both records are taken before the first write, so neither ever shows what the other person
    // did.
    const Tarea tb = *sb->tarea("t1");
    sa->agregarSubtarea(ta, nueva(QStringLiteral("De Ana")), ana, QStringLiteral("Ana"));
    sb->agregarSubtarea(tb, nueva(QStringLiteral("De Beto")), beto, QStringLiteral("Beto"));
    sa->editarSubtarea(ta, QStringLiteral("s1"), beto, std::nullopt, ana, QStringLiteral("Ana"));
    const QDateTime dia = QDateTime(QDate(2027, 3, 4), QTime(0, 0));
    sb->editarSubtarea(tb, QStringLiteral("s2"), std::nullopt, std::optional<QDateTime>(dia), beto, QStringLiteral("Beto"));
    // Hits the same entry as Ana's edit of s1: her owner and his mark must both survive.
    sb->alternarSubtarea(tb, QStringLiteral("s1"));
    ASSERT_TRUE(esperarQue([&] {
        const QList<Subtarea> l = guardadas();
        return l.size() == 4 && l[0].hecha && !l[0].responsableUid.isEmpty() && l[1].venceTs;
    })) << guardadas().size();
    const QList<Subtarea> l = guardadas();
    EXPECT_EQ(l[0].id, QStringLiteral("s1"));
    EXPECT_EQ(l[0].responsableUid, beto);
    EXPECT_TRUE(l[0].hecha);
    EXPECT_EQ(l[1].id, QStringLiteral("s2"));
    EXPECT_EQ(*l[1].venceTs, dia);
    // The two additions may land in either order, so they are looked up by text, while s1 and s2
    // keep positions 0 and 1.
    QStringList textos;
    for (const Subtarea &s : l)
        textos << s.texto;
    EXPECT_TRUE(textos.contains(QStringLiteral("De Ana")) && textos.contains(QStringLiteral("De Beto"))) << textos.join(',').toStdString();
    ASSERT_TRUE(esperarQue([&] { return entradas(QStringLiteral("Añadió la subtarea: De Ana")) == 1; }));
    EXPECT_TRUE(esperarQue([&] { return entradas(QStringLiteral("Editó la subtarea: Uno")) == 1; }));
    EXPECT_TRUE(esperarQue([&] { return entradas(QStringLiteral("Editó la subtarea: Dos")) == 1; }));
}

TEST_F(SubtareasDosSesiones, LaEdicionSoloTocaSusClavesYUnaSubtareaQueYaNoEstaNoCambiaNada)
{
    const Tarea t = *sa->tarea("t1");
    // The date set, then cleared, and the owner cleared: the stored entry keeps id, text and mark.
    sa->editarSubtarea(t, QStringLiteral("s1"), QString(), std::optional<QDateTime>(QDateTime(QDate(2027, 1, 2), QTime())),
                       ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return !guardadas().isEmpty() && guardadas()[0].venceTs; }));
    // An empty optional date clears the date, whereas a plain nullopt, here for the owner, leaves
    // that field alone.
    sa->editarSubtarea(t, QStringLiteral("s1"), std::nullopt, std::optional<QDateTime>(), ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return !guardadas()[0].venceTs; }));
    const std::optional<db::Document> d = e.leer("empresas/e1/tareas/t1");
    const db::Value &s1 = d->get("subtareas")->arrayValue()[0];
    // Comparing the raw map shows that cleared fields lose their keys; a null or an empty text
    // left behind would fail here.
    EXPECT_EQ(s1, doc::mapa({{"id", "s1"}, {"texto", "Uno"}, {"hecha", false}}));
    // Another copy removed s2 meanwhile: editing it from the old record writes and logs nothing.
    sb->quitarSubtarea(*sb->tarea("t1"), QStringLiteral("s2"), beto, QStringLiteral("Beto"));
    ASSERT_TRUE(esperarQue([&] { return guardadas().size() == 1; }));
    sa->editarSubtarea(t, QStringLiteral("s2"), ana, std::nullopt, ana, QStringLiteral("Ana"));
    // An edit that does nothing gives no condition to wait for, so a fixed turn of the loop lets a
    // wrong write show up.
    girar(200);
    EXPECT_EQ(guardadas().size(), 1);
    EXPECT_EQ(entradas(QStringLiteral("Editó la subtarea: Dos")), 0);
}

} // namespace
