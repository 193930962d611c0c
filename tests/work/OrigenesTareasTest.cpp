// The lists of the tasks' origins kept across the store's changes: the same counts and tasks as
// counting every task afresh, through a table of changes (a task changed, gone, come, listed
// twice, the last task of a list gone); and a change of one task among a thousand of another
// member's 100,000-character origin hashes a few list names, not a thousand.
#include "work/OrigenesTareas.h"
#include "work/TrabajoModelo.h"

#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

namespace {

TareaPtr tarea(const QString &id, const QString &origen, bool hecha = false)
{
    auto t = std::make_shared<Tarea>();
    t->id = id;
    t->titulo = id;
    t->origen = origen;
    t->hecha = hecha;
    return t;
}

// Counting every task afresh, as the lists did before they were kept.
QHash<QString, ConteoTareas> contarDeNuevo(const QList<TareaPtr> &l)
{
    QHash<QString, ConteoTareas> r;
    for (const TareaPtr &t : l) {
        ConteoTareas &c = r[OrigenesTareas::nombreDe(*t)];
        ++c.total;
        if (t->terminada())
            ++c.parcial;
    }
    return r;
}

QList<TareaPtr> deLaLista(const QString &nombre, const QList<TareaPtr> &l)
{
    QList<TareaPtr> r;
    for (const TareaPtr &t : l)
        if (OrigenesTareas::nombreDe(*t) == nombre)
            r.append(t);
    return r;
}

} // namespace

TEST(OrigenesTareas, IgualQueContarCadaVez)
{
    const TareaPtr a = tarea("a", "Ventas"), b = tarea("b", " Ventas\t", true), c = tarea("c", ""),
                   d = tarea("d", "General"), e = tarea("e", QString(100000, QLatin1Char('M'))),
                   f = tarea("f", QStringLiteral("\u3000Soporte "));
    const TareaPtr a2 = tarea("a", "Compras", true), e2 = tarea("e", QString(100000, QLatin1Char('M')), true);
    struct Paso {
        const char *nombre;
        QList<TareaPtr> lista;
    };
    const QList<Paso> pasos{
        {"primera lista", {a, b, c, d, e, f}},
        {"la misma", {a, b, c, d, e, f}},
        {"a cambia de lista", {a2, b, c, d, e, f}},
        {"e se termina", {a2, b, c, d, e2, f}},
        {"se va la última de Soporte", {a2, b, c, d, e2}},
        {"vuelve a y otro orden", {e2, a, d, c, b}},
        {"un registro dos veces", {a, a, b, e2}},
        {"se van todas las de General", {a, b, e2}},
        {"vacía", {}},
        {"otra vez", {c, f, e}},
    };
    OrigenesTareas o;
    const QStringList nombres{"Ventas", "Compras", "General", "Soporte", QString(100000, QLatin1Char('M')), "Nada", " Ventas"};
    for (const Paso &p : pasos) {
        o.seguir(p.lista);
        EXPECT_EQ(o.conteos(), contarDeNuevo(p.lista)) << p.nombre;
        for (const QString &n : nombres)
            EXPECT_EQ(o.tareasDe(n, p.lista), deLaLista(n, p.lista)) << p.nombre << " " << n.left(10).toStdString();
    }
}

TEST(TrabajoModelo, UnaTareaQueCambiaNoHasheaLasListasDeLasDemas)
{
    EntornoServicio ent;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*ent.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    const QString largo(100000, QLatin1Char('M'));
    const auto id = [](int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); };
    TareasStore::Entrega todas{{}, true, {}};
    for (int i = 0; i < 1000; ++i)
        todas.cambios.emplace_back(id(i), tarea(id(i), largo, i % 4 == 0));
    const quint64 g = m.tareas().generacion();
    m.tareas().aplicar(0, g, todas);
    m.tareas().aplicar(1, g, TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, g, TareasStore::Entrega{{}, true, {}});
    EXPECT_EQ(m.conteosPorOrigen().value(largo), (TrabajoModelo::Conteo{250, 1000}));
    ASSERT_EQ(m.tareasDeMeta(largo).size(), 1000);
    const qint64 alEmpezar = m.hashesDeOrigen();
    EXPECT_LE(alEmpezar, 3 * 1000 + 1);   // each task once, and the one name asked
    // Ten changes of one task each (its completion, then back): what the lists show is counted
    // afresh, with a handful of list names hashed for each change, not the thousand tasks'.
    for (int vez = 1; vez <= 10; ++vez) {
        const qint64 antes = m.hashesDeOrigen();
        TareasStore::Entrega una{{}, true, {}};
        una.cambios.emplace_back(id(1), tarea(id(1), largo, vez % 2 == 1));
        m.tareas().aplicar(0, g, una);
        EXPECT_EQ(m.conteosPorOrigen().value(largo), (TrabajoModelo::Conteo{vez % 2 == 1 ? 251 : 250, 1000})) << vez;
        EXPECT_EQ(m.tareasDeMeta(largo).size(), 1000) << vez;
        EXPECT_EQ(m.metasAutomaticas().size(), 1) << vez;
        EXPECT_LE(m.hashesDeOrigen() - antes, 5) << vez;
    }
    // A task moved to another list: both lists counted, the old one's place kept.
    TareasStore::Entrega otra{{}, true, {}};
    otra.cambios.emplace_back(id(2), tarea(id(2), QStringLiteral("Compras")));
    m.tareas().aplicar(0, g, otra);
    EXPECT_EQ(m.conteosPorOrigen().value(largo), (TrabajoModelo::Conteo{250, 999}));
    EXPECT_EQ(m.conteosPorOrigen().value("Compras"), (TrabajoModelo::Conteo{0, 1}));
    ASSERT_EQ(m.tareasDeMeta("Compras").size(), 1);
    EXPECT_EQ(m.tareasDeMeta("Compras").first()->id, id(2));
    // Another company: nothing of the last one is kept.
    m.iniciar("e2", "yo", "Yo");
    EXPECT_TRUE(m.conteosPorOrigen().isEmpty());
}

// A thousand automatic lists of 100,000-character names: a change of one task looks none of them
// up again among the goals' names (each was looked up at every change).
TEST(TrabajoModelo, LasListasAutomaticasNoSeBuscanDeNuevoEntreLasMetas)
{
    EntornoServicio ent;
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    TrabajoModelo m(*ent.db, reloj);
    m.iniciar("e1", "yo", "Yo");
    const auto id = [](int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); };
    const auto origen = [](int i) { return QString(100000, QLatin1Char('M')) + QString::number(i); };
    TareasStore::Entrega todas{{}, true, {}};
    for (int i = 0; i < 1000; ++i)
        todas.cambios.emplace_back(id(i), tarea(id(i), origen(i)));
    const quint64 g = m.tareas().generacion();
    m.tareas().aplicar(0, g, todas);
    m.tareas().aplicar(1, g, TareasStore::Entrega{{}, true, {}});
    m.tareas().aplicar(2, g, TareasStore::Entrega{{}, true, {}});
    ASSERT_EQ(m.metasAutomaticas().size(), 1000);
    EXPECT_EQ(m.buscadasEnMetas(), 1000);
    for (int vez = 1; vez <= 5; ++vez) {
        TareasStore::Entrega una{{}, true, {}};
        una.cambios.emplace_back(id(7), tarea(id(7), origen(7), vez % 2 == 1));
        m.tareas().aplicar(0, g, una);
        ASSERT_EQ(m.metasAutomaticas().size(), 1000) << vez;
        qint64 hechas = 0;
        for (const TrabajoModelo::MetaAuto &a : m.metasAutomaticas())
            hechas += a.hechas;
        EXPECT_EQ(hechas, vez % 2) << vez;
    }
    EXPECT_EQ(m.buscadasEnMetas(), 1000);
    // A task moved to a list of its own: that one list is looked up.
    TareasStore::Entrega otra{{}, true, {}};
    otra.cambios.emplace_back(id(8), tarea(id(8), QStringLiteral("Compras")));
    m.tareas().aplicar(0, g, otra);
    EXPECT_EQ(m.metasAutomaticas().size(), 1000);
    EXPECT_EQ(m.buscadasEnMetas(), 1001);
}
