// The work screen under the lists another member names: the colour of a 100,000-character origin
// is its trimmed name's, kept or not, also once the text is changed; the summary's chart by list
// hands its label column what one line holds, not the whole name, and keeps the name as the
// point's key.
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/editores/ResumenView.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "theme/color/TaGraficoBarras.h"

#include "model/Documentos.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>

TEST(ColorDeOrigen, UnTextoLargoGuardadoOCambiado)
{
    const QString espacios(100000, QLatin1Char(' '));
    const QColor gris(0x8E, 0x8E, 0x93), ventas(0x5E, 0x5C, 0xE6);
    const QString general = espacios + QStringLiteral("General");
    EXPECT_EQ(colorDeOrigen(general).actual(), gris);
    EXPECT_EQ(colorDeOrigen(general).actual(), gris);   // kept
    // The same characters elsewhere, and the kept text changed into another name of its length.
    EXPECT_EQ(colorDeOrigen(QString(general.constData(), general.size())).actual(), gris);
    QString otro = general;
    otro.chop(7);
    otro += QStringLiteral("Ventas ");
    ASSERT_EQ(otro.size(), general.size());
    EXPECT_EQ(colorDeOrigen(otro).actual(), ventas);
    EXPECT_EQ(colorDeOrigen(general).actual(), gris);
    QString enSuSitio = espacios + QStringLiteral("Ventas ");
    EXPECT_EQ(colorDeOrigen(enSuSitio).actual(), ventas);
    enSuSitio.replace(enSuSitio.size() - 7, 7, QStringLiteral("General"));
    EXPECT_EQ(colorDeOrigen(enSuSitio).actual(), gris);
}

TEST_F(Pantalla, LaGraficaPorListaRecibeLoQueCabeEnUnaLinea)
{
    const QDateTime hoy = QDateTime::currentDateTime();
    QStringList nombres;
    for (int i = 0; i < 3; ++i) {
        const std::string origen = std::string(100000, 'M') + std::to_string(i);
        nombres.append(QString::fromStdString(origen));
        ASSERT_TRUE(crear("t" + std::to_string(i),
                          db::Value::map({{"titulo", db::Value(std::string("Cerrada"))},
                                          {"hecha", db::Value(true)},
                                          {"estado", db::Value(std::string("Completada"))},
                                          {"completadaTs", db::Value(db::Timestamp::fromMillis(hoy.toMSecsSinceEpoch()))},
                                          {"origen", db::Value(origen)}})));
    }
    modelo->setPestana(PestanaTrabajo::resumen);
    TaGraficoBarras *grafica = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        auto *vista = qobject_cast<ResumenView *>(detalle->cuerpo());
        grafica = vista ? vista->findChild<TaGraficoBarras *>(QStringLiteral("graficaPorOrigen")) : nullptr;
        return grafica && grafica->puntos().size() == 3;
    }, 5000));
    QStringList claves;
    for (const TaPuntoGrafico &p : grafica->puntos()) {
        claves.append(p.clave);
        EXPECT_LE(p.etiqueta.size(), kTopeTextoLinea);
        EXPECT_TRUE(p.clave.startsWith(p.etiqueta));
    }
    claves.sort();
    EXPECT_EQ(claves, nombres);
    capturarPng(ventana.get(), QStringLiteral("resumen-listas-hostiles"));
}

// A goals panel longer than its column (its scroll bar shown), of short names and of another
// member's 100,000-character ones: its rows keep to the list's width, no sideways scroll, and the
// header's "Nueva" is inside it (the rows kept the width of the list without its scroll bar).
TEST_F(Pantalla, LasFilasDelPanelCabenSinDesplazarDeLado)
{
    for (const int largo : {8, 100000}) {
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(e.escribir("empresas/e1/metas/m" + std::to_string(i),
                                   doc::mapa({{"nombre", std::string(std::size_t(largo), 'G') + std::to_string(i)},
                                              {"tipo", "tareas"}, {"activo", true}, {"creadorUid", "otro"}})));
        modelo->setPestana(PestanaTrabajo::metas);
        PanelListaTrabajo *panel = pantalla->panelMetas();
        QListView *lista = panel->lista();
        ASSERT_TRUE(esperarQue([&] {
            return modelo->metas().metas().size() == 30 && modelo->metas().metas().first().nombre.size() > largo &&
                   lista->model() && lista->model()->rowCount() >= 31;
        }, 5000)) << largo;
        const auto dentro = [&] {
            for (int f = 0; f < lista->model()->rowCount(); ++f)
                if (lista->visualRect(lista->model()->index(f, 0)).right() > lista->viewport()->width())
                    return false;
            return true;
        };
        EXPECT_TRUE(esperarQue(dentro, 2000)) << largo;
        EXPECT_TRUE(lista->verticalScrollBar()->isVisible()) << largo;
        EXPECT_FALSE(lista->horizontalScrollBar()->isVisible()) << largo;
        for (int f = 0; f < lista->model()->rowCount(); ++f)
            EXPECT_LE(lista->visualRect(lista->model()->index(f, 0)).right(), lista->viewport()->width()) << largo << " " << f;
        capturarPng(ventana.get(), QStringLiteral("panel-metas-%1").arg(largo));
    }
}

// Forty goals of another member's 100,000-character names, each with its list of tasks: the goals
// panel shows each goal's done and all tasks, and a change of one task, built and shown again five
// times, looks up only the changed task's list among the goals' names, not every goal's name
// (the panel hashed every goal's name at each build). Two goals of one name both count its list; a goal without tasks counts none.
TEST_F(Pantalla, ElPanelDeMetasNoBuscaLosNombresAlCambiarUnaTarea)
{
    const auto nombre = [](int i) { return std::string(100000, 'G') + std::to_string(i); };
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    const auto tareaDe = [ahora](const std::string &origen, bool hecha) {
        db::MapEntries t{{"titulo", db::Value(std::string("T"))},
                         {"hecha", db::Value(hecha)},
                         {"estado", db::Value(std::string(hecha ? "Completada" : "Pendiente"))},
                         {"origen", db::Value(origen)}};
        if (hecha)
            t.emplace_back("completadaTs", db::Value(db::Timestamp::fromMillis(ahora)));
        return db::Value(std::move(t));
    };
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(e.escribir("empresas/e1/metas/m" + std::to_string(i),
                               doc::mapa({{"nombre", nombre(i < 39 ? i : 0)}, {"tipo", "tareas"}, {"activo", true}, {"creadorUid", "otro"}})));
    // Goal i has i % 4 tasks in its list, the first of them done; goal 39 shares goal 0's name.
    for (int i = 0; i < 39; ++i)
        for (int k = 0; k < i % 4; ++k)
            ASSERT_TRUE(e.escribir(ruta("t" + std::to_string(i) + "_" + std::to_string(k)), tareaDe(nombre(i), k == 0)));
    modelo->setPestana(PestanaTrabajo::metas);
    PanelListaTrabajo *panel = pantalla->panelMetas();
    const auto cuentas = [&] {
        QHash<QString, std::pair<qint64, qint64>> r;
        for (const ItemPanelTrabajo &it : panel->filas()->items())
            if (it.tipo == ItemPanelTrabajo::Tipo::meta && !it.meta.automatica)
                r.insert(it.id, {it.meta.hechas, it.meta.total});
        return r;
    };
    const auto esperadas = [&](int hechasDel1) {
        QHash<QString, std::pair<qint64, qint64>> r;
        for (int i = 0; i < 40; ++i) {
            const int n = (i < 39 ? i : 0) % 4;
            r.insert(QStringLiteral("m%1").arg(i), {i == 1 ? hechasDel1 : qint64(n > 0), n});
        }
        return r;
    };
    ASSERT_TRUE(esperarQue([&] { return cuentas() == esperadas(1); }, 10000));
    const qint64 buscadas = modelo->buscadasEnMetas();
    for (int vez = 1; vez <= 5; ++vez) {
        const bool hecha = vez % 2 == 0;
        ASSERT_TRUE(e.escribir(ruta("t1_0"), tareaDe(nombre(1), hecha)));
        ASSERT_TRUE(esperarQue([&] { return cuentas() == esperadas(hecha ? 1 : 0); }, 5000)) << vez;
    }
    // At most the changed task's list, when it left and came back between two deliveries.
    EXPECT_LE(modelo->buscadasEnMetas() - buscadas, 5);
}

// The selected task's folded description lays out what three lines can show: another member's
// 100,000 characters (20,000 of them kept) in one paragraph or in many lines, a few characters per
// line; a short one whole. "Ver más" lays out the kept text whole; changes of the task rebuild the
// detail and lay out as little again.
TEST_F(Pantalla, LaDescripcionPlegadaDisponeLoQueCabeEnTresLineas)
{
    struct Caso {
        std::string descripcion;
        int maximo;   // characters laid out folded
        int desplegada;   // the kept 20,000 and "…"
    } casos[] = {
        {std::string(100000, 'd'), int(3 * kTopeTextoLinea), 20001},
        {[] { std::string s; for (int i = 0; i < 20000; ++i) s += "linea\n"; return s; }(), 17, 20001},
        {"Una descripción corta", 21, 21},
    };
    for (int c = 0; c < 3; ++c) {
        const Caso &caso = casos[c];
        const std::string id = "larga" + std::to_string(c);
        ASSERT_TRUE(crear(id, db::Value::map({{"titulo", db::Value(std::string("Con descripción"))},
                                              {"hecha", db::Value(false)},
                                              {"descripcion", db::Value(caso.descripcion)}})));
        modelo->setPestana(PestanaTrabajo::tareas);
        modelo->setTareaSel(QString::fromStdString(id));
        const auto dispuestos = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the detail's last build
            QWidget *d = detalle->findChild<QWidget *>(QStringLiteral("descripcionTarea"));
            return d ? d->property("caracteresDispuestos").toInt() : -1;
        };
        ASSERT_TRUE(esperarQue([&] { return dispuestos() > 0; }, 5000)) << c;
        EXPECT_LE(dispuestos(), caso.maximo) << c;
        EXPECT_GE(dispuestos(), std::min(caso.maximo, 17)) << c;
        // A change of the task: rebuilt, as little laid out.
        ASSERT_TRUE(crear(id, db::Value::map({{"titulo", db::Value(std::string("Con descripción, cambiada"))},
                                              {"hecha", db::Value(false)},
                                              {"descripcion", db::Value(caso.descripcion)}})));
        ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(QString::fromStdString(id))->titulo.endsWith("cambiada"); }, 5000));
        QApplication::processEvents();
        EXPECT_LE(dispuestos(), caso.maximo) << c;
        dispuestos();
        capturarPng(ventana.get(), QStringLiteral("descripcion-plegada-%1").arg(c));
        auto *ver = detalle->findChild<QPushButton *>(QStringLiteral("verMasDescripcion"));
        if (caso.desplegada == caso.maximo) {
            EXPECT_EQ(ver, nullptr) << c;
            EXPECT_EQ(dispuestos(), caso.maximo) << c;
            continue;
        }
        ASSERT_NE(ver, nullptr) << c;
        ver->click();
        EXPECT_TRUE(esperarQue([&] { return dispuestos() == caso.desplegada; }, 5000)) << c << " " << dispuestos();
        capturarPng(ventana.get(), QStringLiteral("descripcion-desplegada-%1").arg(c));
    }
}
