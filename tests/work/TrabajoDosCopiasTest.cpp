// Two copies of the work area for one person on one real embedded service, each with the app's own
// clients: what one copy creates from its screen (a task from the floating button, a space, a goal
// and a team habit from the list bar's "Crear"), edits through its editor or moves with its task
// menu, the other copy's lists show as the listeners deliver it.
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Copia {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    Copia(db::Database &db, const QString &uid)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, QStringLiteral("Ana Torres"));
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        pantalla->resize(380, 640);
        ventana->resize(380, 640);
        ventana->show();
    }
    // Chooses an entry of the list bar's "Más acciones" menu.
    void mas(const QString &entrada)
    {
        QMenu *m = pantalla->botonMas()->menu();
        emit m->aboutToShow();
        for (QAction *a : m->actions())
            if (a->text() == entrada)
                a->trigger();
    }
    // Fills the open sheet's field and presses its action.
    bool guardar(const char *campo, const QString &texto, const QString &accion = QStringLiteral("Crear"))
    {
        if (!esperarQue([&] { return pantalla->hoja() != nullptr; }))
            return false;
        QDialog *d = pantalla->hoja();
        auto *l = d->findChild<QLineEdit *>(QString::fromLatin1(campo));
        if (!l)
            return false;
        l->setText(texto);
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == accion)
                b->click();
        return esperarQue([&] { return !pantalla->hoja(); });
    }
};

struct DosCopias : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana;
    std::unique_ptr<Copia> c1, c2;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        auto r = QCoro::waitFor(otra.plataforma->auth().signIn("ana@ejemplo.com", "secreta-123"));
        ASSERT_TRUE(r.ok());
        ASSERT_TRUE(esperarQue([&] { return otra.db->uid() == ana.toStdString(); }));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), doc::mapa({{"nombre", "Ana Torres"}})));
        c1 = std::make_unique<Copia>(*e.db, ana);
        c2 = std::make_unique<Copia>(*otra.db, ana);
        ASSERT_TRUE(esperarQue([&] { return !c1->modelo->tareas().cargando() && !c2->modelo->tareas().cargando(); }));
    }
    void TearDown() override
    {
        c2.reset();
        c1.reset();
    }
};

} // namespace

TEST_F(DosCopias, LoQueUnaCreaYMueveLaOtraLoVe)
{
    // A task from the floating button: listed in the other copy's day.
    static_cast<QAbstractButton *>(c1->pantalla->botonNuevo())->click();
    ASSERT_TRUE(c1->guardar("tituloNuevaTarea", QStringLiteral("Hornear el pan")));
    ASSERT_TRUE(c1->modelo->tareaSel());
    const QString id = *c1->modelo->tareaSel();
    ASSERT_TRUE(esperarQue([&] { return c2->pantalla->filas()->filaDe(id) >= 0; }));
    // Edited in one copy (title and priority): the other shows it.
    c1->modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::editarTarea, id});
    ASSERT_TRUE(esperarQue([&] { return c1->pantalla->hoja() != nullptr; }));
    c1->pantalla->hoja()->findChild<QPushButton *>(QStringLiteral("prioridad.Alta"))->click();
    ASSERT_TRUE(c1->guardar("tituloNuevaTarea", QStringLiteral("Hornear el pan de centeno"), QStringLiteral("Guardar")));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = c2->modelo->tareas().tarea(id);
        return t && t->titulo == QStringLiteral("Hornear el pan de centeno") && t->prioridad == QStringLiteral("Alta");
    }));
    // Moved to tomorrow from the task menu: it leaves the other copy's today.
    {
        QMenu menu;
        llenarMenuTarea(&menu, *c1->modelo, *c1->modelo->tareas().tarea(id));
        for (QAction *a : menu.actions())
            if (a->menu() && a->text() == QStringLiteral("Vencimiento"))
                for (QAction *b : a->menu()->actions())
                    if (b->text() == QStringLiteral("Mañana"))
                        b->trigger();
    }
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = c2->modelo->tareas().tarea(id);
        return t && t->venceTs && claveDia(*t->venceTs) == claveDia(diaDentroDe(1));
    }));
    EXPECT_LT(c2->pantalla->filas()->filaDe(id), 0);

    // A space, a goal and a team habit from "Crear": each shows in the other copy's tab.
    c1->mas(QStringLiteral("Nuevo espacio"));
    ASSERT_TRUE(c1->guardar("nombreEspacio", QStringLiteral("Feria de otoño")));
    c2->modelo->setPestana(PestanaTrabajo::espacios);
    ASSERT_TRUE(esperarQue([&] { return c2->modelo->espacios().espacios().size() == 1; }, 3000));
    EXPECT_EQ(c2->modelo->espacios().espacios().first().nombre, QStringLiteral("Feria de otoño"));
    ASSERT_TRUE(esperarQue([&] { return c2->pantalla->panelEspacios()->estado() == PanelListaTrabajo::Estado::lista; }));

    c1->mas(QStringLiteral("Nueva meta"));
    ASSERT_TRUE(c1->guardar("nombreMeta", QStringLiteral("Clientes nuevos")));
    ASSERT_TRUE(esperarQue([&] {
        return c2->modelo->metas().metas().size() == 1 && c2->modelo->metas().metas().first().nombre == QStringLiteral("Clientes nuevos");
    }));

    c1->mas(QStringLiteral("Nuevo hábito de equipo"));
    ASSERT_TRUE(c1->guardar("nombreHabito", QStringLiteral("Limpiar la vitrina")));
    ASSERT_TRUE(esperarQue([&] { return c2->modelo->habitos().empresa().size() == 1; }, 3000));
    EXPECT_EQ(c2->modelo->habitos().empresa().first().nombre, QStringLiteral("Limpiar la vitrina"));
    c2->modelo->setPestana(PestanaTrabajo::habitos);
    ASSERT_TRUE(esperarQue([&] { return c2->pantalla->panelHabitos()->estado() == PanelListaTrabajo::Estado::lista; }));
    capturarPng(c2->ventana.get(), "trabajo_dos_copias_habitos");
}
