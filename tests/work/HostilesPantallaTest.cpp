// The work screen under the lists another member names: the colour of a 100,000-character origin
// is its trimmed name's, kept or not, also once the text is changed; the summary's chart by list
// hands its label column what one line holds, not the whole name, and keeps the name as the
// point's key.
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/editores/ResumenView.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "theme/TaGraficoBarras.h"

#include "model/Documentos.h"

#include <QListView>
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
