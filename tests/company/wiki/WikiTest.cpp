// Wiki articles on a real embedded service: created in the author's name, updated with the
// replaced version kept (at most 20, the oldest dropped), visibility modes, deleted by the author.
#include "EntornoEmpresa.h"

#include "company/wiki/WikiStore.h"

using db::Value;

namespace {
struct WikiEmpresa : EntornoEmpresa {};
} // namespace

TEST(WikiRegistros, TipoYVisibilidadAlLeer)
{
    const Value t = Value::map({{"tipo", "Politica"}});
    EXPECT_EQ(WikiTipo::normalizar(t.get(std::string_view("tipo"))), "guia");
    const Value faq("faq");
    EXPECT_EQ(WikiTipo::normalizar(&faq), "faq");
    EXPECT_EQ(WikiTipo::nombre("faq"), "FAQ");
    EXPECT_EQ(WikiTipo::icono("otro"), "lightbulb.fill");
    const Value viejo = Value::map({{"visiblePara", Value::array({"u1", "u2"})}});
    EXPECT_EQ(WikiVisibilidad::modoDe(viejo), "personas");
    EXPECT_EQ(WikiVisibilidad::valoresDe(viejo), QStringList({"u1", "u2"}));
    const Value raro = Value::map({{"visibilidadModo", "todos"}, {"visibilidadValores", Value::array({"x"})}});
    EXPECT_TRUE(WikiVisibilidad::valoresDe(raro).isEmpty());
    EXPECT_EQ(WikiVisibilidad::nombre("nada"), "Todos los miembros");
}

TEST_F(WikiEmpresa, GuardarConVersionesYBorrar)
{
    WikiStore deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.start("e1");
    deJefa.start("e1");
    EXPECT_FALSE(QCoro::waitFor(deBeto.guardar("e1", std::nullopt, "  \n", "x", "guia", "todos", {}, {}, beto, "Beto")).ok())
        << "a blank title writes nothing";
    EXPECT_TRUE(QCoro::waitFor(deBeto.guardar("e1", std::nullopt, " Horarios ", "Abrimos a las 7", "aviso", "personas",
                                              {jefa}, {}, beto, "Beto Gil"))
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return deJefa.articulos().size() == 1; }));
    ArticuloWiki a = deJefa.articulos().front();
    EXPECT_EQ(a.titulo, "Horarios");
    EXPECT_EQ(a.tipo, "aviso");
    EXPECT_EQ(a.autorUid, beto);
    EXPECT_EQ(a.visibilidadModo, "personas");
    const std::string ruta = "empresas/e1/wiki/" + a.id.toStdString();
    const Value para = campo(ruta, "visiblePara");
    EXPECT_EQ(para.arrayValue().size(), 2u) << "the chosen person and the author";

    // 22 saves of a changed body: the 20 newest replaced versions stay, oldest first in the document.
    for (int i = 1; i <= 22; ++i) {
        // Each save starts from the article as the previous one left it.
        const QString previo = i == 1 ? QStringLiteral("Abrimos a las 7") : QStringLiteral("v%1").arg(i - 1);
        ASSERT_TRUE(esperarQue([&] {
            return deBeto.articulos().size() == 1 && deBeto.articulos().front().contenido == previo &&
                   deBeto.articulos().front().versiones.size() == std::min(i - 1, 20);
        })) << i;
        a = deBeto.articulos().front();
        EXPECT_TRUE(QCoro::waitFor(deBeto.guardar("e1", a, a.titulo, QStringLiteral("v%1").arg(i), a.tipo, "todos", {}, {}, beto, "Beto")).ok());
    }
    ASSERT_TRUE(esperarQue([&] { return deBeto.articulos().front().contenido == "v22"; }));
    a = deBeto.articulos().front();
    ASSERT_EQ(a.versiones.size(), 20);
    EXPECT_EQ(a.versiones.front().contenido, "v21") << "newest first";
    EXPECT_EQ(a.versiones.back().contenido, "v2");
    EXPECT_EQ(a.visibilidadModo, "todos");
    // The same text again keeps no new version.
    EXPECT_TRUE(QCoro::waitFor(deBeto.guardar("e1", a, a.titulo, a.contenido, a.tipo, "todos", {}, {}, beto, "Beto")).ok());
    girar(200);
    EXPECT_EQ(deBeto.articulos().front().versiones.size(), 20);

    // Its author deletes it (the rules on deleting others' articles: tests/service).
    EXPECT_TRUE(QCoro::waitFor(deBeto.eliminar("e1", a.id)).ok());
    ASSERT_TRUE(esperarQue([&] { return deJefa.articulos().isEmpty(); }));
}

// Two members save the same article at once, each from the copy he holds: neither save is lost
// from its history. The second save's list is written from a copy the first has passed; the
// service keeps the stored versions and adds the article as the second found it.
TEST_F(WikiEmpresa, DosQueGuardanALaVezNoPierdenNingunaVersion)
{
    WikiStore deBeto(*dbBeto), deJefa(*dbJefa);
    deBeto.start("e1");
    deJefa.start("e1");
    ASSERT_TRUE(QCoro::waitFor(deBeto.guardar("e1", std::nullopt, "Horarios", "Abrimos a las 7", "aviso", "todos", {}, {},
                                              beto, "Beto Gil"))
                    .ok());
    ASSERT_TRUE(esperarQue([&] { return deBeto.articulos().size() == 1 && deJefa.articulos().size() == 1; }));
    const ArticuloWiki deAmbos = deBeto.articulos().front();
    EXPECT_TRUE(QCoro::waitFor(deJefa.guardar("e1", deAmbos, deAmbos.titulo, "Abrimos a las 8", deAmbos.tipo, "todos", {},
                                              {}, jefa, "Jefa Luna"))
                    .ok());
    EXPECT_TRUE(QCoro::waitFor(deBeto.guardar("e1", deAmbos, deAmbos.titulo, "Abrimos a las 9", deAmbos.tipo, "todos", {},
                                              {}, beto, "Beto Gil"))
                    .ok());
    ASSERT_TRUE(esperarQue([&] {
        return !deJefa.articulos().isEmpty() && deJefa.articulos().front().contenido == "Abrimos a las 9" &&
               deJefa.articulos().front().versiones.size() == 2;
    })) << deJefa.articulos().front().versiones.size();
    const QList<VersionWiki> v = deJefa.articulos().front().versiones;   // newest first
    EXPECT_EQ(v[0].contenido, "Abrimos a las 8");
    EXPECT_EQ(v[0].porUid, beto);
    EXPECT_EQ(v[1].contenido, "Abrimos a las 7");
    EXPECT_EQ(v[1].porUid, jefa);
}

// An article restricted to others never reaches Beto's store (nor his app's copy of the
// company's documents); one restricted to him does, and one restricted later leaves it.
TEST_F(WikiEmpresa, LoRestringidoAOtrosNoLlegaAlQueNoLoLee)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/caro", db::Value::map({{"nombre", "Caro"}})));
    WikiStore deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.start("e1");
    deBeto.start("e1");
    const struct {
        const char *titulo;
        const char *modo;
        QStringList valores;
    } articulos[] = {
        {"Para todos", "todos", {}},
        {"Para Caro", "personas", {"caro"}},
        {"Para Beto", "personas", {beto}},
        {"Para Ventas", "departamentos", {"Ventas"}},
    };
    for (const auto &a : articulos)
        ASSERT_TRUE(QCoro::waitFor(deJefa.guardar("e1", std::nullopt, a.titulo, "x", "guia", a.modo, a.valores, {}, jefa, "Jefa Luna")).ok())
            << a.titulo;
    const auto titulos = [](const WikiStore &w) {
        QStringList r;
        for (const ArticuloWiki &a : w.articulos())
            r.append(a.titulo);
        r.sort();
        return r;
    };
    ASSERT_TRUE(esperarQue([&] { return deJefa.articulos().size() == 4; }));
    EXPECT_TRUE(esperarQue([&] { return titulos(deBeto) == QStringList({"Para Beto", "Para todos"}); })) << titulos(deBeto).join(", ").toStdString();
    girar(200);
    EXPECT_EQ(titulos(deBeto), QStringList({"Para Beto", "Para todos"}));
    // Jefa restricts the open one to Caro: it leaves Beto's store.
    ArticuloWiki abierto;
    for (const ArticuloWiki &a : deJefa.articulos())
        if (a.titulo == "Para todos")
            abierto = a;
    ASSERT_TRUE(QCoro::waitFor(deJefa.guardar("e1", abierto, abierto.titulo, abierto.contenido, abierto.tipo, "personas", {"caro"}, {}, jefa, "Jefa Luna")).ok());
    EXPECT_TRUE(esperarQue([&] { return titulos(deBeto) == QStringList({"Para Beto"}); })) << titulos(deBeto).join(", ").toStdString();
    EXPECT_EQ(titulos(deJefa).size(), 4) << "its author and an administrator read them all";
}
