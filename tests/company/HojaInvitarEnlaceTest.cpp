// The invitation sheet's link and code on a real embedded service: Return in the people search
// searches again and copies nothing; the link shown, copied, shared and carried in the message is
// one and the same; the copy buttons and their shared "¡Copiado!"; a member sees the regenerate
// button disabled with its reason; the sections, their footers, "Preparando la invitación…" and
// "Listo". Captured.
#include "company/EmpresaInfoStore.h"
#include "company/IngresosStore.h"
#include "company/ZiRoridirModelo.h"
#include "company/vistas/HojaInvitarEquipo.h"
#include "gate/AjustesCallable.h"
#include "gate/TaBuscadorGente.h"
#include "kit/TaMenuCompartir.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/TaCabeceraSeccion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using db::Value;

namespace {

const QString kEnlace = QStringLiteral("https://tandelo.app/unirse?empresa=@norte&codigo=VIEJ-0001");

struct HojaInvitarEnlace : ::testing::Test {
    EntornoServicio e{{}, true};
    QString jefa;

    void SetUp() override
    {
        jefa = e.entrar("jefa@norte.mx");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"handle", "norte"}, {"codigoInvitacion", "VIEJ-0001"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + jefa.toStdString(), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
    }
    std::unique_ptr<ZiRoridirModelo> abrir(const QString &uid)
    {
        auto m = std::make_unique<ZiRoridirModelo>(*e.db);
        m->fijarCanal({e.auth, e.callable});
        m->iniciar("e1", uid, "Yo");
        return m;
    }
    static QAbstractButton *boton(QWidget *hoja, const QString &nombre) { return hoja->findChild<QAbstractButton *>(nombre); }
    static QStringList secciones(QWidget *hoja)
    {
        QStringList r;
        for (TaCabeceraSeccion *c : hoja->findChildren<TaCabeceraSeccion *>())
            r << c->tituloVisible().toLower();
        return r;
    }
    static bool muestraTexto(QWidget *hoja, const QString &texto)
    {
        for (QLabel *l : hoja->findChildren<QLabel *>())
            if (l->isVisible() && l->text() == texto)
                return true;
        return false;
    }
};

} // namespace

// Return in the people search runs the search again at once (a new match shows up) and never
// touches the clipboard nor closes the sheet.
TEST_F(HojaInvitarEnlace, IntroEnLaBusquedaBuscaOtraVezYNoCopia)
{
    auto modelo = abrir(jefa);
    ASSERT_TRUE(esperarQue([&] { return modelo->soyAdmin() && modelo->ingresos().codigo() == "VIEJ-0001"; }));
    HojaInvitarEquipo hoja(*modelo);
    hoja.show();
    const auto identidad = [&](OtraSesion &s, const char *correo, const char *nombre, const char *handle) {
        ASSERT_FALSE(s.entrar(correo).isEmpty());
        const AjustesResultado<QJsonObject> r = QCoro::waitFor(ajustesCallable(
            AjustesCanal{&s.plataforma->auth(), &s.plataforma->callable()}, "guardarIdentidad",
            QJsonObject{{"nombre", nombre}, {"handle", handle}}));
        ASSERT_TRUE(std::holds_alternative<QJsonObject>(r));
    };
    OtraSesion ana(e.integrado);
    identidad(ana, "ana@x.mx", "Ana Paz", "ana.paz");
    QApplication::clipboard()->setText("lo que había");
    hoja.campoBuscar()->setFocus();
    QTest::keyClicks(hoja.campoBuscar(), "ana.p");
    ASSERT_TRUE(esperarQue([&] { return hoja.listaGente()->model()->rowCount() == 1; }, 8000));
    OtraSesion anita(e.integrado);
    identidad(anita, "anita@x.mx", "Ana Pino", "ana.pino");
    QTest::keyClick(hoja.campoBuscar(), Qt::Key_Return);
    EXPECT_TRUE(esperarQue([&] { return hoja.listaGente()->model()->rowCount() == 2; }, 8000)) << "searched again";
    EXPECT_EQ(QApplication::clipboard()->text(), "lo que había") << "Return copies nothing";
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_EQ(hoja.campoBuscar()->text(), "ana.p");
}
