// The overdue review and the all-habits sheet offscreen: the choice made by clicking the painted
// rows, "Todas" / "Ninguna" and the count, the main button's label and what it hands over (ids
// chosen stay chosen when the list changes), the texts of an undated task and of a task without
// a list; the habits by scope and frequency with their empty cards, a mark on a painted row and
// Escape through "Listo"; a changed choice replacing its check over time (at once with reduced
// motion). Captures of both appearances.
#include "work/agenda/HojasRevisionTrabajo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/kit/ModeloFilasHoja.h"
#include "work/kit/PieHojaTrabajo.h"

#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

namespace {

TareaPtr tarea(const QString &id, const QString &titulo, std::optional<QDateTime> vence, const QString &origen)
{
    auto t = std::make_shared<Tarea>();
    t->id = id;
    t->titulo = titulo;
    t->venceTs = vence;
    t->origen = origen;
    return t;
}

Habito habito(const QString &id, const QString &nombre, const QString &periodo, qint64 cantidad = 1)
{
    Habito h;
    h.id = id;
    h.nombre = nombre;
    h.periodo = periodo;
    h.cantidad = cantidad;
    return h;
}

} // namespace

TEST(ReglasAtrasadas, BotonYLista)
{
    EXPECT_EQ(textoBotonAtrasadas(0), QStringLiteral("Traer a hoy"));
    EXPECT_EQ(textoBotonAtrasadas(1), QStringLiteral("Traer 1 a hoy"));
    EXPECT_EQ(textoBotonAtrasadas(12), QStringLiteral("Traer 12 a hoy"));
    for (auto [origen, lista] : {std::pair{"", "General"}, std::pair{" \t ", "General"}, std::pair{" Obra\t", "Obra"},
                                 std::pair{"Mi lista", "Mi lista"}})
        EXPECT_EQ(listaTareaAtrasada(QString::fromUtf8(origen)), QString::fromUtf8(lista)) << origen;
}

// The list the work sheets show their rows in: a click on a row neither selects it nor takes the
// focus (the sheet's own filter handles it), nothing scrolls sideways, and the sheet's canvas shows
// through where there are no rows.
TEST(ListaFilasHoja, NiSeleccionNiFocoYTransparente)
{
    QWidget hoja;
    hoja.resize(300, 200);
    QPalette paleta = hoja.palette();
    paleta.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
    hoja.setPalette(paleta);
    hoja.setAutoFillBackground(true);
    QListView *l = listaFilasHoja(&hoja, QStringLiteral("prueba.lista"));
    l->setGeometry(0, 0, 300, 200);
    QStringListModel filas({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral(" ").repeated(400)});
    l->setModel(&filas);
    hoja.show();
    QApplication::processEvents();
    EXPECT_EQ(l->objectName(), QStringLiteral("prueba.lista"));
    EXPECT_EQ(l->parentWidget(), &hoja);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(filas.index(1)).center());
    EXPECT_FALSE(l->selectionModel()->hasSelection());
    EXPECT_FALSE(l->hasFocus());
    EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(l->horizontalScrollBar()->isVisible());   // the long row does not scroll sideways
    EXPECT_EQ(l->frameShape(), QFrame::NoFrame);
    const QImage imagen = hoja.grab().toImage();
    EXPECT_EQ(imagen.pixelColor(150, 190), QColor(0xFF, 0x00, 0x00));   // below the rows: the canvas
}

TEST(HojaAtrasadas, ElegirTraerYCambiosDeLaLista)
{
    HojaAtrasadasTrabajo h;
    QList<QSet<QString>> traidas;
    h.onTraer = [&](const QSet<QString> &ids) { traidas.append(ids); };
    h.resize(560, 480);
    h.show();
    // Empty: nothing to choose, no placeholder text.
    EXPECT_EQ(h.textoCuenta(), QStringLiteral("0 de 0"));
    EXPECT_FALSE(h.todas()->isEnabled());
    EXPECT_FALSE(h.ninguna()->isEnabled());
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());

    const QDateTime ayer = QDateTime::currentDateTime().addDays(-1);
    const QList<TareaPtr> tres{tarea("a", "Sin fecha todavía", std::nullopt, " \t"), tarea("b", "Llamar al proveedor", ayer, "Obra"),
                               tarea("c", QString(QStringLiteral("Un título muy largo ")).repeated(12), ayer.addDays(-3), "")};
    h.fijar(tres);
    QApplication::processEvents();
    EXPECT_EQ(h.textoCuenta(), QStringLiteral("0 de 3"));
    EXPECT_TRUE(h.todas()->isEnabled());
    EXPECT_FALSE(h.ninguna()->isEnabled());
    EXPECT_EQ(h.pie()->aceptar()->text(), QStringLiteral("Traer a hoy"));
    capturarPng(&h, "atrasadas_vacias_claro");
    // A click on a painted row chooses it; again, unchooses it.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectTarea("b").center());
    EXPECT_EQ(h.elegidas(), (QSet<QString>{"b"}));
    EXPECT_EQ(h.pie()->aceptar()->text(), QStringLiteral("Traer 1 a hoy"));
    // What a screen reader hears of a row: the task's title, and whether it is brought.
    for (const auto &[id, titulo, descripcion] : {std::tuple{"b", "Llamar al proveedor", "Se traerá a hoy"},
                                                  std::tuple{"a", "Sin fecha todavía", "No se traerá"}}) {
        const QModelIndex i = h.lista()->indexAt(h.rectTarea(id).center());
        ASSERT_TRUE(i.isValid()) << id;
        EXPECT_EQ(i.data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(titulo)) << id;
        EXPECT_EQ(i.data(Qt::AccessibleDescriptionRole).toString(), QString::fromUtf8(descripcion)) << id;
    }
    EXPECT_TRUE(h.pie()->aceptar()->isEnabled());
    EXPECT_TRUE(h.ninguna()->isEnabled());
    h.todas()->click();
    EXPECT_EQ(h.textoCuenta(), QStringLiteral("3 de 3"));
    EXPECT_FALSE(h.todas()->isEnabled());
    EXPECT_EQ(h.pie()->aceptar()->text(), QStringLiteral("Traer 3 a hoy"));
    QTRY_VERIFY(!h.animando());   // the checks have been replaced
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&h, "atrasadas_elegidas_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    h.ninguna()->click();
    EXPECT_TRUE(h.elegidas().isEmpty());
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());
    EXPECT_EQ(h.pie()->aceptar()->text(), QStringLiteral("Traer a hoy"));

    // A chosen task that leaves the list stays chosen and is handed over.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectTarea("a").center());
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectTarea("c").center());
    h.fijar({tres[1], tres[2]});
    EXPECT_TRUE(h.rectTarea("a").isEmpty());
    EXPECT_EQ(h.textoCuenta(), QStringLiteral("2 de 2"));
    h.pie()->aceptar()->click();
    ASSERT_EQ(traidas.size(), 1);
    EXPECT_EQ(traidas[0], (QSet<QString>{"a", "c"}));
    EXPECT_FALSE(h.isVisible());
}

TEST(HojaAtrasadas, ElCheckSeReemplazaConTransicion)
{
    const QList<TareaPtr> dos{tarea("a", "Uno", std::nullopt, ""), tarea("b", "Dos", std::nullopt, "")};
    for (const bool reducido : {false, true}) {
        SCOPED_TRACE(reducido ? "reducido" : "con movimiento");
        ConMovimiento movimiento(reducido);
        auto h = std::make_unique<HojaAtrasadasTrabajo>();
        h->resize(560, 480);
        h->show();
        h->fijar(dos);
        EXPECT_FALSE(h->animando());
        // The choice itself changes at once; only its check moves.
        QTest::mouseClick(h->lista()->viewport(), Qt::LeftButton, {}, h->rectTarea("a").center());
        EXPECT_EQ(h->elegidas(), (QSet<QString>{"a"}));
        EXPECT_EQ(h->animando(), !reducido);
        QTRY_VERIFY(!h->animando());
        h->todas()->click();   // only "b" flips
        EXPECT_EQ(h->animando(), !reducido);
        h.reset();   // gone mid-way: nothing is left running for it
        QApplication::processEvents();
    }
}

TEST(HojaTodosHabitos, AmbitosGruposYMarcar)
{
    HojaTodosHabitosTrabajo h;
    QList<QString> marcados;
    int cerradas = 0;
    h.onMarcar = [&](const Habito &x) { marcados.append(x.id); };
    h.onCerrar = [&] { ++cerradas; };
    h.resize(560, 480);
    h.show();
    h.fijar({});
    EXPECT_EQ(h.textosFilas(), (QStringList{"MIS HÁBITOS 0", "Aún no tienes hábitos personales", "HÁBITOS DEL EQUIPO 0",
                                            "El equipo aún no tiene hábitos"}));

    DatosTodosHabitos d;
    d.personales = gruposPorFrecuencia({habito("h1", "Leer", "dia"), habito("h2", "Correr", "semana", 3), habito("h3", "Agua", "dia", 8)},
                                       QStringLiteral("p"));
    d.cuentas.insert("h1", {1, 4});
    d.cuentas.insert("h3", {5, 0});
    h.fijar(d);
    QApplication::processEvents();
    const QStringList t = h.textosFilas();
    ASSERT_GE(t.size(), 6);
    EXPECT_EQ(t[0], QStringLiteral("MIS HÁBITOS · DIARIAMENTE 2"));
    EXPECT_EQ(t[3], QStringLiteral("SEMANALMENTE 1"));
    EXPECT_EQ(t[4], QStringLiteral("Correr"));
    EXPECT_EQ(t.mid(5), (QStringList{"HÁBITOS DEL EQUIPO 0", "El equipo aún no tiene hábitos"}));
    capturarPng(&h, "todos_habitos_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&h, "todos_habitos_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectMarca("h2").center());
    EXPECT_EQ(marcados, QList<QString>{"h2"});
    QTest::keyClick(&h, Qt::Key_Escape);
    EXPECT_EQ(cerradas, 1);
    EXPECT_FALSE(h.isVisible());
}
