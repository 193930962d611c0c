// The work detail column's bar with another member's words: a task's title is shown as written
// (never as markup) and cut at the column's width instead of widening it.
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"
#include "work/TrabajoModelo.h"

#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace doc;

TEST(BarraDetalle, ElTituloDeOtroNoEnsanchaLaColumnaNiSeLeeComoMarcado)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    base.setUser("ana", "ana");
    ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    const QString titulo = QStringLiteral("<b>Informe</b>") + QString(20000, QLatin1Char('x'));
    servidor.documentos().put(db::Document(db::Path::parse("empresas/e1/tareas/t1").value(),
                                           mapa({{"titulo", titulo.toStdString()}, {"hecha", false}, {"creadorUid", "luis"},
                                                 {"responsables", lista({"ana"})}, {"ts", ts(kT0)}})));
    TrabajoModelo m(base, reloj);
    m.iniciar("e1", "ana", "Ana");
    ASSERT_TRUE(esperarQue([&] { return m.tareas().tareas().size() == 1; }));
    m.setTareaSel(QStringLiteral("t1"));

    TrabajoDetalle detalle(m);
    detalle.resize(420, 700);
    detalle.show();
    QApplication::processEvents();
    auto *etiqueta = detalle.findChild<QLabel *>(QStringLiteral("tituloDetalle"));
    ASSERT_NE(etiqueta, nullptr);
    // What one line holds of it (not 20,000 characters laid out at every paint), as typed.
    EXPECT_EQ(etiqueta->text(), titulo.left(kTopeTextoLinea));
    EXPECT_EQ(detalle.titulo(), titulo.left(kTopeTextoLinea));
    EXPECT_EQ(etiqueta->textFormat(), Qt::PlainText);
    EXPECT_LE(detalle.findChild<QWidget *>(QStringLiteral("trabajoDetalleBarra"))->minimumSizeHint().width(), 420);
}
