// What the culture view writes and the service does not take is said, not passed off as done: an
// encouragement the colleague's privacy refuses keeps its sheet open with the reason, and naming
// or removing the employee of the month without the right leaves the service's sentence on the
// wall. Before, the sheet closed as if sent and the batches' results were dropped.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/cultura/HojaAnimar.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>

using db::Value;

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The sheet on its own: a send the caller reports as not sent leaves it open, the message as
// typed, "Enviar" on again and the reason under the field; the next one that goes closes it.
TEST(CulturaNoEnviado, LaHojaDeAnimoNoSeCierraSiNoSeEnvio)
{
    QStringList enviados;
    bool acepta = false;
    const FeedAnimarSheet::Envio enviar = [&](const QString &t) -> QCoro::Task<FeedEnvioDm> {
        enviados << t;
        co_return acepta ? FeedEnvioDm{true, {}} : FeedEnvioDm{false, QStringLiteral("El servicio no lo aceptó.")};
    };
    FeedAnimarSheet hoja(QStringLiteral("Beto Gil"), u8("😞"), u8("Bajón"), enviar);
    hoja.show();
    EXPECT_FALSE(hoja.aviso()->isVisible());
    hoja.campo()->setPlainText(u8("¡Ánimo!"));
    QTest::mouseClick(hoja.enviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja.aviso()->isVisible(); }));
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.aviso()->text(), u8("No se envió. El servicio no lo aceptó."));
    EXPECT_EQ(hoja.campo()->toPlainText(), u8("¡Ánimo!"));
    EXPECT_TRUE(hoja.enviar()->isEnabled());
    EXPECT_TRUE(hoja.gesto(0)->isEnabled());
    // A gesture refused the same way: still open, the message kept.
    QTest::mouseClick(hoja.gesto(0), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return enviados.size() == 2; }));
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.campo()->toPlainText(), u8("¡Ánimo!"));
    acepta = true;
    QTest::mouseClick(hoja.enviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja.isVisible(); }));
    EXPECT_EQ(enviados, (QStringList{u8("¡Ánimo!"), u8("👏"), u8("¡Ánimo!")}));
}

// Beto is of a higher level and lets nobody below him write first: Ana's encouragement stays in
// its sheet with his privacy's reason, and no chat appears. Once he allows it, the same press
// sends it and the sheet closes.
TEST_F(PantallaMuro, UnAnimoQueLaPrivacidadRechazaDiceQueNoSeEnvio)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("admin")}, {"nivel", Value(std::int64_t(5))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + beto.toStdString(),
                           Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}, {"nivel", Value(std::int64_t(1))}})));
    ASSERT_TRUE(e.escribir("privacidad/" + beto.toStdString(), Value::map({{"nivelMenor", Value("bloquear")}})));
    const std::string dm = "empresas/e1/chats/dm_" + std::min(ana, beto).toStdString() + "_" + std::max(ana, beto).toStdString();

    a.modelo->ponerSeccion(FeedSeccion::cultura);
    const FeedAnimo suyo{beto + QStringLiteral("_hoy"), beto, QStringLiteral("Beto Gil"), QString(), 3, QStringLiteral("Beto Gil")};
    a.detalle->cultura()->animar(suyo);
    // Guarded: a sheet that closed as if sent is deleted.
    QPointer<FeedAnimarSheet> hoja = a.detalle->cultura()->hojaAnimar();
    ASSERT_TRUE(hoja);
    hoja->campo()->setPlainText(u8("¡Ánimo, Beto!"));
    QTest::mouseClick(hoja->enviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !hoja || hoja->aviso()->isVisible(); }));
    ASSERT_TRUE(hoja) << "the sheet closed as if sent";
    EXPECT_EQ(hoja->aviso()->text(),
              u8("No se envió. Beto Gil no recibe mensajes directos de personas que están por debajo en el organigrama."));
    EXPECT_EQ(a.detalle->cultura()->hojaAnimar(), hoja);
    EXPECT_TRUE(hoja->isVisible());
    EXPECT_EQ(hoja->campo()->toPlainText(), u8("¡Ánimo, Beto!"));
    EXPECT_TRUE(hoja->enviar()->isEnabled());
    EXPECT_FALSE(e.leer(dm).has_value()) << "no chat, not even a request";
    capturarPng(hoja, "feed_animo_no_enviado");

    ASSERT_TRUE(e.escribir("privacidad/" + beto.toStdString(), Value::map({{"nivelMenor", Value("permitir")}})));
    QTest::mouseClick(hoja->enviar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo(dm, "ultimoMensaje") == Value("¡Ánimo, Beto!"); }));
    ASSERT_TRUE(esperarQue([&] { return a.detalle->cultura()->hojaAnimar() == nullptr; }));
}

// Beto holds no right to name the employee of the month: the service refuses his batch, and his
// wall says it was not done and why, until he closes the notice. Ana's naming goes through and
// leaves no notice; Beto's removal of it is refused the same way, and the title stays.
TEST_F(PantallaMuro, ElEmpleadoDelMesRechazadoLoDice)
{
    const std::string fichaBeto = "empresas/e1/usuarios/" + beto.toStdString();
    const QString prefijoNombrar = QStringLiteral("No se nombró al empleado del mes. ");
    b.modelo->directorio().nombrarEmpleadoDelMes(beto, QStringLiteral("Por mí mismo"));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().avisoEmpleado().has_value(); }));
    const QString aviso = *b.modelo->directorio().avisoEmpleado();
    EXPECT_TRUE(aviso.startsWith(prefijoNombrar)) << aviso.toStdString();
    EXPECT_GT(aviso.size(), prefijoNombrar.size()) << "the service's sentence follows";
    EXPECT_TRUE(campo(fichaBeto, "empleadoDelMes").isNull());
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->aviso()->isVisible(); }));
    EXPECT_EQ(b.pantalla->aviso()->findChild<QLabel *>(QStringLiteral("textoAviso"))->text(), aviso);
    capturarPng(b.ventana.get(), "feed_empleado_mes_rechazado");
    girar(4500);   // a refusal does not go away on its own
    EXPECT_TRUE(b.pantalla->aviso()->isVisible());
    QTest::mouseClick(b.pantalla->aviso()->findChild<QPushButton *>(QStringLiteral("cerrarAviso")), Qt::LeftButton);
    EXPECT_FALSE(b.pantalla->aviso()->isVisible());
    EXPECT_FALSE(b.modelo->directorio().avisoEmpleado().has_value());

    // Ana, an administrator, names Beto: written, no notice.
    a.modelo->directorio().nombrarEmpleadoDelMes(beto, QStringLiteral("Por el cierre"));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().empleadoDelMes().has_value(); }));
    EXPECT_EQ(campo(fichaBeto, "razonEmpleado"), Value("Por el cierre"));
    EXPECT_FALSE(a.modelo->directorio().avisoEmpleado().has_value());
    EXPECT_FALSE(a.pantalla->aviso()->isVisible());

    // Beto removes it: refused, said, and the title stays.
    b.modelo->directorio().quitarEmpleadoDelMes();
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().avisoEmpleado().has_value(); }));
    EXPECT_TRUE(b.modelo->directorio().avisoEmpleado()->startsWith(QStringLiteral("No se quitó al empleado del mes. ")));
    EXPECT_TRUE(esperarQue([&] { return b.pantalla->aviso()->isVisible(); }));
    EXPECT_EQ(campo(fichaBeto, "razonEmpleado"), Value("Por el cierre"));
    // His copy showed the removal at once and takes it back once refused; the notice can come a
    // turn of the loop before his listen hears it taken back.
    ASSERT_TRUE(esperarQue([&] { return b.modelo->directorio().empleadoDelMes().has_value(); }));
    EXPECT_EQ(b.modelo->directorio().empleadoDelMes()->id, beto);
}
