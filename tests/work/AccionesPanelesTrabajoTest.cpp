// The rows of the spaces, goals and habits tabs against a real embedded service: their menus and
// swipe actions by who the user is (a space's manager, a goal's creator, a habit's owner), what
// the actions write, the goal deletion asked first, an automatic list made a goal by its primary
// action, and a sideways scroll over a row running its leading action.
#include "work/pantalla/AccionesPanelesTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include <QMenu>
#include <QMessageBox>
#include <QWheelEvent>

namespace {

QStringList entradas(QMenu &m)
{
    QStringList r;
    for (QAction *a : m.actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return r;
}

QStringList titulos(const QList<TaAccionDeslizar> &l)
{
    QStringList r;
    for (const TaAccionDeslizar &a : l)
        r << a.titulo;
    return r;
}

} // namespace

TEST_F(Pantalla, AccionesDeEspacios)
{
    Espacio mio;
    mio.id = QStringLiteral("s1");
    mio.nombre = QStringLiteral("Obrador");
    mio.tipo = QStringLiteral("proyecto");
    mio.estado = QStringLiteral("Activo");
    mio.creadorUid = ana;
    Espacio admin = mio;
    admin.creadorUid = QStringLiteral("beto");
    admin.admins = {ana};
    Espacio ajeno = mio;
    ajeno.creadorUid = QStringLiteral("beto");
    ajeno.tipo = QStringLiteral("Proyecto");   // not exactly "proyecto": an area
    struct Caso {
        const char *nombre;
        Espacio e;
        QStringList menu, fin;
    };
    const Caso casos[] = {
        {"creadora", mio, {"Nueva tarea aquí", "Estado", "Copiar nombre", "—", "Editar", "Integrantes", "Eliminar"}, {"Eliminar", "Editar"}},
        {"administradora", admin, {"Nueva tarea aquí", "Estado", "Copiar nombre", "—", "Editar", "Integrantes", "Eliminar"},
         {"Eliminar", "Editar"}},
        {"ajeno, área", ajeno, {"Nueva tarea aquí", "Copiar nombre"}, {}},
    };
    for (const Caso &c : casos) {
        QMenu m;
        llenarMenuEspacio(&m, *modelo, c.e);
        EXPECT_EQ(entradas(m), c.menu) << c.nombre;
        EXPECT_EQ(titulos(deslizarInicioEspacio(*modelo, c.e)), QStringList{"Nueva tarea"}) << c.nombre;
        EXPECT_EQ(titulos(deslizarFinalEspacio(*modelo, c.e)), c.fin) << c.nombre;
    }
    // The leading swipe: a new task in the space, for the shown day (not today).
    modelo->setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime().addDays(2)));
    deslizarInicioEspacio(*modelo, mio).first().accion();
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->ref, QStringLiteral("s1"));
    EXPECT_EQ(claveDia(*modelo->hoja()->dia), claveDia(modelo->dia()));
    modelo->setHoja(std::nullopt);
    // "Eliminar" only asks.
    deslizarFinalEspacio(*modelo, mio).first().accion();
    ASSERT_TRUE(modelo->espacioAEliminar());
    modelo->setEspacioAEliminar(std::nullopt);
}

TEST_F(Pantalla, AccionesDeMetasYListas)
{
    const std::string metas = "empresas/e1/metas/";
    ASSERT_TRUE(e.escribir(metas + "m1", db::Value::map({{"nombre", db::Value("Kilos")}, {"tipo", db::Value("numero")},
                                                        {"valorActual", db::Value(int64_t(3))}, {"activo", db::Value(true)},
                                                        {"creadorUid", db::Value(ana.toStdString())}})));
    ASSERT_TRUE(e.escribir(metas + "m2", db::Value::map({{"nombre", db::Value("Clientes")}, {"tipo", db::Value("tareas")},
                                                        {"activo", db::Value(true)}, {"creadorUid", db::Value("beto")}})));
    ASSERT_TRUE(crear("t1", db::Value::map({{"titulo", db::Value("Pedido")}, {"origen", db::Value("Pedidos")}, {"hecha", db::Value(false)},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->metas().metas().size() == 2 && !modelo->metasAutomaticas().isEmpty(); }));
    const auto meta = [&](const char *id) {
        for (const Meta &x : modelo->metas().metas())
            if (x.id == QLatin1String(id))
                return x;
        return Meta{};
    };
    QStringList borradas;
    const auto eliminar = [&](const Meta &x) { borradas << x.id; };
    QMenu m1, m2;
    llenarMenuMeta(&m1, *modelo, meta("m1"), eliminar);
    llenarMenuMeta(&m2, *modelo, meta("m2"), eliminar);
    EXPECT_EQ(entradas(m1), (QStringList{"Editar", "Sumar 1", "Restar 1", "Copiar nombre", "—", "Archivar", "Eliminar"}));
    EXPECT_EQ(entradas(m2), (QStringList{"Editar", "Copiar nombre", "—", "Archivar"}));
    EXPECT_EQ(titulos(deslizarInicioMeta(*modelo, meta("m1"))), QStringList{"Sumar 1"});
    EXPECT_EQ(titulos(deslizarInicioMeta(*modelo, meta("m2"))), QStringList{"Nueva tarea"});
    EXPECT_EQ(titulos(deslizarFinalMeta(*modelo, meta("m1"), eliminar)), (QStringList{"Eliminar", "Archivar"}));
    EXPECT_EQ(titulos(deslizarFinalMeta(*modelo, meta("m2"), eliminar)), QStringList{"Archivar"});
    // "Sumar 1" counts from the stored value.
    deslizarInicioMeta(*modelo, meta("m1")).first().accion();
    ASSERT_TRUE(esperarQue([&] { return meta("m1").valorActual == 4; }));

    // The panel asks before a goal goes; confirmed, the selection goes with it.
    modelo->setPestana(PestanaTrabajo::metas);
    PanelListaTrabajo *panel = pantalla->panelMetas();
    modelo->setMetaSel(QStringLiteral("m1"));
    QMenu menu;
    panel->llenarMenu(&menu, QStringLiteral("m1"));
    menu.actions().last()->trigger();
    ASSERT_TRUE(panel->confirmacion());
    EXPECT_EQ(panel->confirmacion()->text(), QStringLiteral("La meta se borrará para todo el equipo. Sus tareas se quedan."));
    for (QAbstractButton *b : panel->confirmacion()->buttons())
        if (b->text() == QStringLiteral("Eliminar"))
            b->click();
    ASSERT_TRUE(esperarQue([&] { return modelo->metas().metas().size() == 1; }));
    EXPECT_FALSE(modelo->metaSel());
    EXPECT_FALSE(e.leer(metas + "m1"));

    // An automatic list: its menu, and its primary action makes it a goal at once.
    const QString lista = QStringLiteral("Pedidos");
    QMenu ma;
    panel->llenarMenu(&ma, lista);
    EXPECT_EQ(entradas(ma), (QStringList{"Convertir en meta", "Copiar nombre"}));
    EXPECT_TRUE(panel->deslizar(lista, false).isEmpty());
    panel->primaria(lista);
    EXPECT_FALSE(modelo->hoja());
    ASSERT_TRUE(esperarQue([&] {
        for (const Meta &x : modelo->metas().metas())
            if (x.nombre == lista && x.creadorUid == ana)
                return true;
        return false;
    }));
    // A name that is neither a goal nor a list: nothing.
    QMenu nada;
    panel->llenarMenu(&nada, QStringLiteral("Otra cosa"));
    EXPECT_TRUE(nada.isEmpty());
}

TEST_F(Pantalla, AccionesDeHabitos)
{
    const std::string propio = "empresas/e1/usuarios/" + ana.toStdString() + "/habitos/h1";
    ASSERT_TRUE(e.escribir(propio, db::Value::map({{"nombre", db::Value("Beber agua")}, {"cantidad", db::Value(int64_t(1))},
                                                   {"periodo", db::Value("dia")}, {"activo", db::Value(true)}})));
    ASSERT_TRUE(e.escribir("empresas/e1/habitos/h2", db::Value::map({{"nombre", db::Value("Limpiar la vitrina")}, {"cantidad", db::Value(int64_t(1))},
                                                                     {"periodo", db::Value("dia")}, {"activo", db::Value(true)},
                                                                     {"creadorUid", db::Value("beto")}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->habitos().personales().size() == 1 && modelo->habitos().empresa().size() == 1; }));
    const Habito h1 = modelo->habitos().personales().first(), h2 = modelo->habitos().empresa().first();
    QMenu m1, m2;
    llenarMenuHabito(&m1, *modelo, h1);
    llenarMenuHabito(&m2, *modelo, h2);
    EXPECT_EQ(entradas(m1), (QStringList{"Ver detalle", "Editar hábito", "Archivar hábito"}));
    EXPECT_EQ(entradas(m2), QStringList{"Ver detalle"});
    EXPECT_EQ(titulos(deslizarFinalHabito(*modelo, h1)), (QStringList{"Archivar", "Editar"}));
    EXPECT_TRUE(deslizarFinalHabito(*modelo, h2).isEmpty());
    // Someone else's team habit still counts for the user; met, its leading action reads "Reiniciar".
    EXPECT_EQ(titulos(deslizarInicioHabito(*modelo, h2)), QStringList{"Marcar"});
    modelo->setPestana(PestanaTrabajo::habitos);
    PanelListaTrabajo *panel = pantalla->panelHabitos();
    ASSERT_TRUE(esperarQue([&] { return panel->filas()->filaDe(QStringLiteral("h2")) >= 0; }));
    // A sideways scroll to the right over its row runs "Marcar".
    const QRect r = panel->lista()->visualRect(panel->filas()->index(panel->filas()->filaDe(QStringLiteral("h2"))));
    QWidget *vp = panel->lista()->viewport();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent w(r.center(), vp->mapToGlobal(r.center()), QPoint(60, 0), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
        QApplication::sendEvent(vp, &w);
    }
    ASSERT_TRUE(esperarQue([&] { return modelo->habitos().n(modelo->habitos().empresa().first(), modelo->dia()) == 1; }));
    EXPECT_EQ(titulos(deslizarInicioHabito(*modelo, modelo->habitos().empresa().first())), QStringList{"Reiniciar"});
    // The other's habit: its primary action does nothing; one's own opens the editor.
    panel->primaria(QStringLiteral("h2"));
    EXPECT_FALSE(modelo->hoja());
    panel->primaria(QStringLiteral("h1"));
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::editarHabito);
    modelo->setHoja(std::nullopt);
    // Archiving clears the selection first.
    modelo->setHabitoSel(QStringLiteral("h1"));
    archivarHabitoTrabajo(*modelo, h1);
    EXPECT_FALSE(modelo->habitoSel());
    ASSERT_TRUE(esperarQue([&] { return modelo->habitos().personales().isEmpty(); }));
}

// The headers of the goals and spaces lists carry their action: a click on "Nueva" of "MIS METAS"
// opens the new-goal sheet and one on "Nuevo" of "PROYECTOS" the new-space sheet (the headers
// were a title and a count alone); the others have none.
TEST_F(Pantalla, LasCabecerasDeMetasYEspaciosAbrenSuHoja)
{
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/p1", db::Value::map({{"nombre", db::Value("Nave 2")}, {"tipo", db::Value("proyecto")},
                                                                     {"miembros", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/metas/m1", db::Value::map({{"nombre", db::Value("Clientes")}, {"tipo", db::Value("tareas")},
                                                                  {"activo", db::Value(true)}, {"creadorUid", db::Value(ana.toStdString())}})));
    ASSERT_TRUE(esperarQue([&] { return !modelo->espacios().espacios().isEmpty() && !modelo->metas().metas().isEmpty(); }));
    const auto pulsarAccion = [&](PanelListaTrabajo *panel, const QString &cabecera) {
        auto *lista = panel->findChild<QListView *>();
        EXPECT_TRUE(lista);
        if (!lista)
            return false;
        auto *filas = qobject_cast<ModeloPanelTrabajo *>(lista->model());
        const int fila = filas ? filas->filaDe(cabecera) : -1;
        int encontrada = -1;
        for (int i = 0; filas && i < filas->items().size(); ++i)
            if (filas->items()[i].tipo == ItemPanelTrabajo::Tipo::cabecera && filas->items()[i].id == cabecera)
                encontrada = i;
        EXPECT_EQ(fila, -1);   // a header is never a selectable row
        if (encontrada < 0)
            return false;
        const ItemPanelTrabajo &it = filas->items()[encontrada];
        const QRect r = lista->visualRect(filas->index(encontrada));
        const QRectF accion = rectAccionCabecera(r, it);
        EXPECT_FALSE(accion.isNull()) << cabecera.toStdString();
        if (accion.isNull())
            return false;
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, accion.center().toPoint());
        return true;
    };
    modelo->setPestana(PestanaTrabajo::metas);
    ASSERT_TRUE(esperarQue([&] { return pantalla->panelMetas()->estado() == PanelListaTrabajo::Estado::lista; }));
    ASSERT_TRUE(pulsarAccion(pantalla->panelMetas(), QStringLiteral("mis")));
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::nuevaMeta);
    modelo->setHoja(std::nullopt);
    modelo->setPestana(PestanaTrabajo::espacios);
    ASSERT_TRUE(esperarQue([&] { return pantalla->panelEspacios()->estado() == PanelListaTrabajo::Estado::lista; }));
    ASSERT_TRUE(pulsarAccion(pantalla->panelEspacios(), QStringLiteral("proyectos")));
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::nuevoEspacio);
    modelo->setHoja(std::nullopt);
    capturarPng(pantalla, "trabajo_cabecera_proyectos");
}
