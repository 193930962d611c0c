// The work summary end to end on a real embedded service: the task editor creates a task whose
// completion lands in the period; the summary tab's page shows the figures of a past week
// (completed, important, favourite, the overdue chip, the trend against the week before, the
// average, both charts with the selection chips), opens the task list sheet from a chip, shares
// the report (copied, saved as a file, a failed save said; mailed, or copied and said when no
// mailer takes it; the e-mail's subject and body encoded whole), is not built again by a change that leaves its key, and shows a year's 62 days.
// Captures in light and dark.
#include "work/editores/EditorTareaSheet.h"
#include "work/editores/ListaTareasSheet.h"
#include "work/editores/ResumenView.h"
#include "kit/TaMenuCompartir.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "theme/color/TaGraficoBarras.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QClipboard>
#include <QFileDialog>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

QAction *accionCompartir(ResumenView *v, const char *id)
{
    return v->menuCompartir()->findChild<QAction *>(QStringLiteral("compartir:") + QLatin1String(id));
}

db::Value cerrada(const QDateTime &cuando, const char *titulo, const char *origen, std::int64_t segundos, bool alta, bool favorita)
{
    return db::Value::map({{"titulo", db::Value(std::string(titulo))},
                           {"hecha", db::Value(true)},
                           {"estado", db::Value(std::string("Completada"))},
                           {"completadaTs", db::Value(db::Timestamp::fromMillis(cuando.toMSecsSinceEpoch()))},
                           {"origen", db::Value(std::string(origen))},
                           {"tiempoSegundos", db::Value(segundos)},
                           {"prioridad", db::Value(std::string(alta ? "Alta" : "Media"))},
                           {"favorito", db::Value(favorita)}});
}

} // namespace

TEST_F(Pantalla, ResumenDeUnaSemanaYUnAnio)
{
    // Two weeks back: a week wholly in the past, so its open task is overdue.
    modelo->setPestana(PestanaTrabajo::resumen);
    modelo->moverResumen(-2);
    const QDateTime lunes = periodoResumen(RangoResumen::semana, modelo->resumenAncla()).first;
    ASSERT_TRUE(crear("t1", cerrada(lunes.addDays(1).addSecs(10 * 3600), "Propuesta", "Ventas", 3600, true, true)));
    ASSERT_TRUE(crear("t2", cerrada(lunes.addDays(2).addSecs(11 * 3600), "Factura", "", 0, false, false)));
    ASSERT_TRUE(crear("t4", cerrada(lunes.addDays(-6).addSecs(9 * 3600), "Anterior", "", 0, false, false)));
    ASSERT_TRUE(crear("t3", db::Value::map({{"titulo", db::Value(std::string("Llamar"))},
                                            {"hecha", db::Value(false)},
                                            {"venceTs", db::Value(db::Timestamp::fromMillis(lunes.addDays(3).addSecs(9 * 3600).toMSecsSinceEpoch()))}})));
    // A task made in the editor, completed in that week.
    modelo->setHoja(HojaTrabajo{HojaTrabajo::Tipo::nuevaTarea});
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<EditorTareaSheet *>(pantalla->hoja()) != nullptr; }));
    auto *editor = qobject_cast<EditorTareaSheet *>(pantalla->hoja());
    editor->findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea"))->setText(QStringLiteral("Cotizar"));
    editor->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return !pantalla->hoja() && modelo->tareaSel(); }));
    const QString nueva = *modelo->tareaSel();
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(nueva) != nullptr; }));
    ASSERT_TRUE(e.escribir(ruta(nueva.toStdString()), cerrada(lunes.addDays(4).addSecs(12 * 3600), "Cotizar", "Ventas", 1800, false, false)));
    modelo->setPestana(PestanaTrabajo::resumen);

    ResumenView *vista = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        vista = qobject_cast<ResumenView *>(detalle->cuerpo());
        auto *m = vista ? vista->findChild<QWidget *>(QStringLiteral("metrica.Completadas")) : nullptr;
        return m && modelo->resumenDatos().completas.size() == 3;
    }, 5000));
    const ResumenDatos &d = modelo->resumenDatos();
    EXPECT_EQ(d.importantesL.size(), 1);
    EXPECT_EQ(d.favoritasL.size(), 1);
    EXPECT_EQ(d.vencidasL.size(), 1);
    EXPECT_EQ(d.previas, 1);
    ASSERT_TRUE(esperarQue([&] { return vista->findChild<TaPastilla *>(QStringLiteral("chipVencidas")) != nullptr; }));
    EXPECT_EQ(vista->findChild<TaPastilla *>(QStringLiteral("chipVencidas"))->texto(), QStringLiteral("1 vencida"));
    EXPECT_EQ(vista->findChild<QLabel *>(QStringLiteral("cifraTendencia"))->text(), QStringLiteral("+200%"));
    // The figures are the figure style's 15 points on taFuente's scale (as Qt points, 20 pixels).
    EXPECT_EQ(QFontInfo(vista->findChild<QLabel *>(QStringLiteral("cifraPromedio"))->font()).pixelSize(),
              QFontInfo(TaPintura::fuente(15)).pixelSize());
    EXPECT_EQ(vista->findChild<QLabel *>(QStringLiteral("diasPeriodo"))->text(), QStringLiteral("7 días en el periodo"));
    EXPECT_EQ(vista->findChild<QLabel *>(QStringLiteral("lineaProgramadas"))->text(), QStringLiteral("0 de 1 tarea programada"));
    auto *porDia = vista->findChild<TaGraficoBarras *>(QStringLiteral("graficaPorDia"));
    ASSERT_TRUE(porDia);
    EXPECT_EQ(porDia->puntos().size(), 7);
    for (const double marca : porDia->marcasEje())   // counts: whole marks only
        EXPECT_EQ(marca, std::round(marca));
    // Its bars run from the company's accent at the top to its solid colour at the bottom.
    EXPECT_EQ(porDia->degradado(), std::optional<TaColor>(marcaSolidaEmpresa()));
    auto *porOrigen = vista->findChild<TaGraficoBarras *>(QStringLiteral("graficaPorOrigen"));
    ASSERT_TRUE(porOrigen);
    ASSERT_EQ(porOrigen->puntos().size(), 2);
    EXPECT_EQ(porOrigen->puntos()[0].clave, QStringLiteral("Ventas"));   // the most completed first
    EXPECT_EQ(porOrigen->puntos()[0].anotacion, QStringLiteral("2 · ") + tiempoAcumuladoUI(5400));
    // Selecting a day and a list shows their chips.
    vista->diaSel()->setValor(porDia->puntos()[1].clave);
    ASSERT_TRUE(vista->findChild<TaPastilla *>(QStringLiteral("chipDia")));
    EXPECT_EQ(vista->findChild<TaPastilla *>(QStringLiteral("chipDia"))->texto(), subtituloDia(lunes.addDays(1)) + QStringLiteral(": 1"));
    vista->listaSel()->setValor(QStringLiteral("Ventas"));
    ASSERT_TRUE(vista->findChild<TaPastilla *>(QStringLiteral("chipLista")));
    girar(50);
    // The insights card's divider is a hairline in the separator colour (it was a frame's black line).
    // (found again each time: a change of appearance builds the view anew)
    const auto luz = [&] {
        QWidget *divisor = detalle->cuerpo() ? detalle->cuerpo()->findChild<QWidget *>(QStringLiteral("divisorInsights")) : nullptr;
        if (!divisor)
            return -1;
        const QImage img = ventana->grab().toImage();
        return img.pixelColor(divisor->mapTo(ventana.get(), divisor->rect().center()) * img.devicePixelRatio()).lightness();
    };
    EXPECT_GT(luz(), 170);
    capturarPng(ventana.get(), "resumen_semana");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    const int luzOscura = luz();
    EXPECT_GE(luzOscura, 0);
    EXPECT_LT(luzOscura, 110);
    capturarPng(ventana.get(), "resumen_semana_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // A change that leaves the key builds nothing.
    const int construida = vista->construcciones();
    modelo->setAviso(QStringLiteral("x"));
    modelo->setAviso(std::nullopt);
    EXPECT_EQ(vista->construcciones(), construida);

    // The overdue chip opens their list.
    vista->findChild<TaPastilla *>(QStringLiteral("chipVencidas"))->click();
    ASSERT_TRUE(vista->lista());
    EXPECT_EQ(vista->lista()->windowTitle(), QStringLiteral("Vencidas"));
    EXPECT_EQ(vista->lista()->ordenadas().size(), 1);
    vista->lista()->reject();

    // Shared as a copy.
    ASSERT_TRUE(vista->menuCompartir());
    accionCompartir(vista, "copiar")->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Resumen de Trabajo · ") + d.tituloPeriodo));
    const QString informe = QApplication::clipboard()->text();

    // Saved as a file: the picker, the file written whole; a folder that is not there says so.
    QTemporaryDir carpeta;
    const auto guardarEn = [&](const QString &ruta) {
        accionCompartir(vista, "guardar")->trigger();
        QFileDialog *dlg = vista->dialogoGuardar();
        EXPECT_TRUE(dlg);
        if (!dlg)
            return;
        EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
        // In the documents folder when there is one, else the home folder; never the folder
        // the app was started from.
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(dlg->directory().absolutePath(),
                  QDir(QFileInfo(documentos).isDir() ? documentos : QDir::homePath()).absolutePath());
        emit dlg->fileSelected(ruta);
        dlg->close();
    };
    const QString ruta = carpeta.filePath(QStringLiteral("resumen.txt"));
    guardarEn(ruta);
    ASSERT_TRUE(esperarQue([&] { return QFileInfo::exists(ruta); }));
    QFile leido(ruta);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(leido.readAll()), informe);
    EXPECT_FALSE(vista->avisoGuardar());
    guardarEn(carpeta.filePath(QStringLiteral("no/existe/resumen.txt")));
    ASSERT_TRUE(esperarQue([&] { return vista->avisoGuardar() != nullptr; }));
    EXPECT_EQ(vista->avisoGuardar()->text().isEmpty(), false);
    EXPECT_EQ(vista->avisoGuardar()->windowTitle(), QStringLiteral("No se pudo guardar el resumen"));
    vista->avisoGuardar()->close();
    ASSERT_TRUE(esperarQue([&] { return !vista->avisoGuardar(); }));
    // By mail: the mailto to the system's mailer; with none, the report copied and that said.
    QAction *correo = accionCompartir(vista, "correo");
    EXPECT_EQ(correo->text(), QStringLiteral("Enviar por correo"));
    const auto antes = TaMenuCompartir::abridor();
    std::optional<QUrl> abierta;
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abierta = u;
        return true;
    };
    QApplication::clipboard()->clear();
    correo->trigger();
    ASSERT_TRUE(abierta);
    EXPECT_EQ(*abierta, correoResumen(QStringLiteral("Resumen · ") + d.tituloPeriodo, informe));
    EXPECT_FALSE(vista->avisoGuardar());
    TaMenuCompartir::abridor() = [](const QUrl &) { return false; };
    correo->trigger();
    TaMenuCompartir::abridor() = antes;
    ASSERT_TRUE(vista->avisoGuardar());
    EXPECT_EQ(vista->avisoGuardar()->text(), QStringLiteral("No se abrió el correo"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Resumen · ") + d.tituloPeriodo + QStringLiteral("\n\n") + informe);
    vista->avisoGuardar()->close();

    // The year: its first 62 days charted.
    modelo->setResumenRango(RangoResumen::anio);
    ASSERT_TRUE(esperarQue([&] {
        vista = qobject_cast<ResumenView *>(detalle->cuerpo());
        auto *g = vista ? vista->findChild<TaGraficoBarras *>(QStringLiteral("graficaPorDia")) : nullptr;
        return g && g->puntos().size() == 62;
    }));
    // Completed tasks past its 62 days: no "Sin tareas completadas en este periodo".
    const ResumenDatos &anio = modelo->resumenDatos();
    bool enLaSerie = false;
    for (const PuntoSerieResumen &p : anio.serie)
        enLaSerie = enLaSerie || p.n > 0;
    EXPECT_EQ(vista->findChild<QWidget *>(QStringLiteral("vacioPorDia")) != nullptr, !enLaSerie && anio.completas.isEmpty());
    girar(50);
    capturarPng(ventana.get(), "resumen_anio");
}

TEST(ResumenCorreo, AsuntoYCuerpoLleganEnteros)
{
    // Texts with what a query string would cut or change, decoded back as written.
    const QString asunto = QStringLiteral("Resumen · 14 dic – 20 dic & más");
    const QString informe = QStringLiteral("Completadas: 3 = 50 %\nA+B #1 ¿listo?\n\tÚltima línea");
    const QUrl url = correoResumen(asunto, informe);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), asunto);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("Resumen de Trabajo de Tandelo\n\n") + informe);
    // What the mailer gets is plain ASCII, its separators only between the two items.
    const QString enviado = url.toString(QUrl::FullyEncoded);
    EXPECT_EQ(enviado.count(QLatin1Char('&')), 1);
    EXPECT_EQ(enviado.count(QLatin1Char('#')), 0);
}
