// The register module's core: the state filter with overdue by calendar day, the role filter, the
// search, the orders with the closed commitments last, the counts, the selection and its
// pruning, opening a record from the activity, the subtitle, and a refused deletion.
#include "support/ServicioDePrueba.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"

#include <gtest/gtest.h>

using Tipo = RegistroMemoria::Tipo;
using Rol = MemoriaModuloEmp::Rol;
using Orden = MemoriaModuloEmp::Orden;

namespace {

// Passed in as today, so the results do not depend on the day of the run. Being close to the
// year's end, the five-day due dates fall on 3 January 2027 and the comparisons cross a year.
const QDate kHoy(2026, 12, 29);

// Builds a record whose creator is "otro", so neither "yo" nor "ana" gains anything by authorship
// unless a test says so. Without a date venceTs stays empty; with one it is set to 10:00, so the
// day rules face a real time of day.
RegistroMemoria reg(const QString &doc, const QString &titulo, const QString &estado = "Pendiente",
                    std::optional<QDate> vence = std::nullopt, Tipo tipo = Tipo::compromiso)
{
    RegistroMemoria r;
    r.docId = doc;
    r.tipo = tipo;
    r.titulo = titulo;
    r.estado = estado;
    r.creadorUid = "otro";
    if (vence)
        r.venceTs = QDateTime(*vence, QTime(10, 0));
    return r;
}

// Document ids in list order, without the kind that id() puts in front: "a" here, "compromiso_a"
// there.
QStringList docs(const QList<RegistroMemoria> &l)
{
    QStringList r;
    for (const RegistroMemoria &x : l)
        r.append(x.docId);
    return r;
}

} // namespace

// With today on the 29th, a pending commitment due on the 28th is overdue and leaves "Pendientes";
// one due on the 29th is still pending, whatever the hour. A cancelled one is not overdue however
// old, an unknown filter lets the record through, and a decision passes even a state it does not
// have.
TEST(MemoriaFiltros, EstadoConVencidoPorDia)
{
    const struct {
        RegistroMemoria r;
        const char *filtro;
        bool pasa;
    } casos[] = {
        {reg("a", "x", "Pendiente", kHoy.addDays(-1)), "Vencidos", true},
        {reg("a", "x", "Pendiente", kHoy.addDays(-1)), "Pendientes", false},
        {reg("b", "x", "Pendiente", kHoy), "Pendientes", true},
        {reg("b", "x", "Pendiente", kHoy), "Vencidos", false},
        {reg("c", "x", "Cancelado", kHoy.addDays(-3)), "Vencidos", false},
        {reg("c", "x", "Cancelado"), "Todos", true},
        {reg("c", "x", "Cancelado"), "Pendientes", false},
        {reg("c", "x", "Cancelado"), "otro texto", true},
        {reg("d", "x", "Cumplido"), "Cumplidos", true},
        {reg("e", "x", "", std::nullopt, Tipo::decision), "Cumplidos", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MemoriaModuloEmp::pasaEstado(c.r, c.filtro, kHoy), c.pasa) << c.r.docId.toStdString() << " " << c.filtro;
}

TEST(MemoriaFiltros, RolYBusqueda)
{
    RegistroMemoria mia = reg("m", "Mío");
    mia.responsables = {"yo"};
    mia.observadores = {"yo"};
    RegistroMemoria observo = reg("o", "Observo");
    observo.responsables = {"ana"};
    observo.observadores = {"yo"};
    RegistroMemoria decisionMia = reg("d", "Decidí", "", std::nullopt, Tipo::decision);
    decisionMia.creadorUid = "yo";
    RegistroMemoria deOtro = reg("x", "Ajeno");
    deOtro.responsableUid = "ana";
    const struct {
        const RegistroMemoria &r;
        Rol rol;
        const char *uid;
        bool incluye;
    } casos[] = {
        {mia, Rol::mios, "yo", true},          {mia, Rol::observando, "yo", false},
        {observo, Rol::observando, "yo", true}, {observo, Rol::mios, "yo", false},
        {decisionMia, Rol::mios, "yo", true},   {deOtro, Rol::mios, "yo", false},
        {deOtro, Rol::mios, "ana", true},       {mia, Rol::mios, "", false},
        {mia, Rol::todos, "", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MemoriaModuloEmp::incluye(c.rol, c.r, c.uid), c.incluye) << c.r.titulo.toStdString() << " " << c.uid;
    EXPECT_EQ(MemoriaModuloEmp::etiqueta(Rol::mios, Tipo::decision), QString::fromUtf8("Las tomé yo"));
    EXPECT_EQ(MemoriaModuloEmp::etiqueta(Rol::todos, Tipo::decision), "Todas");

    // The search covers title, state, responsible name and evidence, ignoring case. It is not
    // trimmed: " enviar" fails because no space precedes that word, while two spaces pass, and the
    // title contains just that.
    RegistroMemoria b = reg("b", "Enviar  presupuesto");
    b.responsable = "Ana Gil";
    b.evidencia = "https://doc";
    const struct {
        const char *busqueda;
        bool pasa;
    } busquedas[] = {{"", true}, {"PRESUPUESTO", true}, {"ana", true}, {"pendiente", true}, {"doc", true},
                     {"  ", true}, {" enviar", false}, {"Luis", false}};
    for (const auto &c : busquedas)
        EXPECT_EQ(MemoriaModuloEmp::pasaBusqueda(b, c.busqueda), c.pasa) << "'" << c.busqueda << "'";
}

// Open commitments come before closed ones, and the order applies within each group. By due date,
// the open ones give 3 and 5 (both 3 January) and then the undated 2; the closed ones give 4 (20
// December) and 1 (30 December).
TEST(MemoriaFiltros, OrdenesYCerradosAlFinal)
{
    // In the store's order (newest first).
    const QList<RegistroMemoria> tienda = {
        reg("1", "Zeta", "Cumplido", kHoy.addDays(1)), reg("2", "Beta", "Pendiente"),
        reg("3", "Alfa", "Pendiente", kHoy.addDays(5)), reg("4", "Gama", "Cancelado", kHoy.addDays(-9)),
        reg("5", "Delta", "Pendiente", kHoy.addDays(5)),
    };
    const struct {
        Orden orden;
        QStringList docs;
    } casos[] = {
        {Orden::recientes, {"2", "3", "5", "1", "4"}},
        {Orden::vence, {"3", "5", "2", "4", "1"}},   // undated last; equal dates keep the newest first
        {Orden::alfabetico, {"3", "2", "5", "4", "1"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(docs(MemoriaModuloEmp::derivar(tienda, Tipo::compromiso, "Todos", Rol::todos, "yo", c.orden, "", kHoy)), c.docs)
            << OrdenesEmp::texto(c.orden).toStdString();
    // The same five records with nothing but their kind changed, so the different result can come
    // from the kind alone.
    QList<RegistroMemoria> decisiones = tienda;
    for (RegistroMemoria &d : decisiones)
        d.tipo = Tipo::decision;
    EXPECT_EQ(docs(MemoriaModuloEmp::derivar(decisiones, Tipo::decision, "Vencidos", Rol::todos, "yo", Orden::recientes, "", kHoy)),
              QStringList({"1", "2", "3", "4", "5"}))
        << "decisions: no state filter, no partition";
    // An overdue commitment counts in both totals here: "a" and "b" make two pending, and "a" is
    // also the one overdue. The "Pendientes" filter differs and leaves "a" out.
    const MemoriaModuloEmp::Contadores c = MemoriaModuloEmp::contar({reg("a", "a", "Pendiente", kHoy.addDays(-1)), reg("b", "b"),
                                                                     reg("c", "c", "Cumplido"), reg("d", "d", "Cancelado", kHoy.addDays(-2))},
                                                                    kHoy);
    EXPECT_EQ(c.pend, 2);
    EXPECT_EQ(c.venc, 1);
}

namespace {
// Fills the store through aplicar(), with no listening to the service, so the content is known at
// once. "a" is overdue and answers to "yo"; "b" is fulfilled and answers to "ana". The module is
// declared last and so destroyed before the stores it was given.
struct ModuloMemoria : ::testing::Test {
    EntornoServicio e;
    MemoriaStore mem{*e.db};
    DirectorioEmpresaStore dir{*e.db};
    std::unique_ptr<MemoriaModuloEmp> m;
    void SetUp() override
    {
        RegistroMemoria mio = reg("a", "Presupuesto", "Pendiente", kHoy.addDays(-1));
        mio.responsables = {"yo"};
        mio.responsable = "Guardado";
        RegistroMemoria ajeno = reg("b", "Inventario", "Cumplido");
        ajeno.responsables = {"ana"};
        mem.aplicar(Tipo::compromiso, {mio, ajeno});
        mem.aplicar(Tipo::decision, {reg("d", "Abrir sábados", "", std::nullopt, Tipo::decision)});
        m = std::make_unique<MemoriaModuloEmp>(Tipo::compromiso, "e1", "yo", "Yo", false, mem, dir);
        m->setHoy(kHoy);
    }
};
} // namespace

TEST_F(ModuloMemoria, MemoSeleccionYPoda)
{
    EXPECT_EQ(docs(m->registros()), QStringList({"a", "b"}));
    // The derived list is kept: a second registros() after changing the selection leaves the count
    // at 1.
    EXPECT_EQ(m->recalculos(), 1);
    m->setSeleccion({"compromiso_b"});
    m->registros();
    EXPECT_EQ(m->recalculos(), 1);
    ASSERT_TRUE(m->registroSel());
    EXPECT_FALSE(m->borrableSel()) << "another's commitment";
    m->setBusqueda("presu");
    EXPECT_EQ(m->seleccion(), QSet<QString>({"compromiso_b"})) << "a search never prunes";
    EXPECT_TRUE(m->registroSel()) << "hidden but still selected";
    m->setBusqueda("");
    m->setRol(Rol::mios);
    // "b" answers to "ana", so Rol::mios drops it from the list and from the selection as well.
    EXPECT_TRUE(m->seleccion().isEmpty()) << "the role filter prunes";
    m->setRol(Rol::todos);
    m->setSeleccion({"compromiso_a", "compromiso_b"});
    // With two selected there is no single record to show, so this is empty although both exist.
    EXPECT_FALSE(m->registroSel());
    m->setSeleccion({"compromiso_a"});
    EXPECT_TRUE(m->borrableSel()) << "its responsible person";
    // One and the same record, "a", is counted as pending and as overdue.
    EXPECT_EQ(m->subtitulo(), QString::fromUtf8("1 pendiente · 1 vencido"));
    EXPECT_EQ(m->nombreResponsable(*m->registroSel()), "Guardado") << "not in the directory: the stored name";
    // A second module on the same stores keeps its own kind and filters; it sees one decision and
    // none of the commitments.
    MemoriaModuloEmp dec(Tipo::decision, "e1", "yo", "Yo", false, mem, dir);
    EXPECT_EQ(dec.subtitulo(), QString::fromUtf8("1 decisión"));
    EXPECT_FALSE(dec.hayFiltroMem());
}

// Each filter set here would hide "b" by itself: it is fulfilled, it answers to "ana" and it does
// not contain "zzz". Opening it therefore has to clear all three.
TEST_F(ModuloMemoria, AbrirDesdeLaActividadQuitaLosFiltros)
{
    m->setFiltroEstado("Vencidos");
    m->setRol(Rol::mios);
    m->setBusqueda("zzz");
    EXPECT_FALSE(m->abrirDesdeActividad("nada"));
    EXPECT_EQ(m->busqueda(), "zzz") << "nothing changes";
    // Takes the bare document id; the selection then holds the id with its kind, "compromiso_b".
    ASSERT_TRUE(m->abrirDesdeActividad("b"));
    EXPECT_EQ(m->filtroEstado(), "Todos");
    EXPECT_EQ(m->rol(), Rol::todos);
    EXPECT_EQ(m->busqueda(), "");
    EXPECT_EQ(m->seleccion(), QSet<QString>({"compromiso_b"}));
    EXPECT_EQ(m->orden(), Orden::recientes);
}

// Asking and deleting are separate calls, and both must refuse another's commitment: no
// confirmation stays open, and the notice is left in the store, not in the module.
TEST_F(ModuloMemoria, BorrarAjenoDaElAviso)
{
    const RegistroMemoria b = *mem.por("compromiso_b");
    m->setSeleccion({b.id()});
    m->pedirBorrar(b);
    m->eliminar(b);
    EXPECT_FALSE(m->confirmarBorrado());
    ASSERT_TRUE(mem.avisoNegado());
    EXPECT_EQ(*mem.avisoNegado(), MemoriaStore::kAvisoBorrar);
    EXPECT_EQ(m->seleccion(), QSet<QString>({b.id()})) << "nothing was deleted";
    const RegistroMemoria a = *mem.por("compromiso_a");
    m->setSeleccion({a.id()});
    // Goes ahead without pedirBorrar() first, and is allowed because "yo" is responsible for "a".
    m->eliminar(a);
    EXPECT_TRUE(m->seleccion().isEmpty()) << "out of the selection before the store says so";
}
