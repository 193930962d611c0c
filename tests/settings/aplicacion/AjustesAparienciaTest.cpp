// The appearance pane: the stored appearance read and applied (also at start-up), the background
// key resolved to its preset as a table, the cells (selection, the photo cell's states, the menu)
// and the pane writing the background and removing the photo on the real service.
#include "settings/aplicacion/AjustesAparienciaPane.h"
#include "settings/aplicacion/AjustesCeldasFondo.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"

#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

// Signs Ana in against a service of the test's own and gives her a company and a member card whose
// background is the old key "clasico"; each test then starts from a model that has already loaded
// that card.
struct PanelApariencia : ::testing::Test {
    EntornoServicio e{{}, true};
    QString ana;
    // Declared after `e` so that it is destroyed before it: the model is built over `*e.db`.
    std::unique_ptr<AjustesModelo> modelo;

    // The order matters: the card's path is made from the uid that signing in returns, and both
    // documents are written before the model starts, so that its profile is there to load. The
    // last wait keeps a test from building its pane over a store still loading.
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir(ficha(), Value::map({{"nombre", "Ana"}, {"fondoChat", "clasico"}})));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->store().perfil().existe; }));
    }
    // The brand colour and the appearance mode are shared by the whole process and the setting
    // outlives the model, so all three are put back. A brand colour left set would give a later
    // pane eight presets instead of seven.
    void TearDown() override
    {
        modelo->detener();
        TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
        QSettings().remove(QLatin1String(kAjustesClaveApariencia));
    }
    std::string ficha() const { return "empresas/e1/usuarios/" + ana.toStdString(); }
    // Reads the card itself, not the model's store, so a check on it proves the write arrived. A
    // missing card, a missing field or one that is not a string gives "(sin campo)", which keeps
    // those cases apart from a stored empty string.
    std::string guardado(const char *campo)
    {
        auto d = e.leer(ficha());
        const Value *v = d ? d->get(campo) : nullptr;
        return v && v->isString() ? v->stringValue() : "(sin campo)";
    }
    template <class T>
    QList<T *> celdas(QWidget *w)
    {
        return w->findChildren<T *>();
    }
};

} // namespace

TEST(AjustesApariencias, LoGuardadoYElFondoQueNombra)
{
    // The match is exact and minds the case: "light" and "dark" are taken as synonyms, but
    // "Claro", like an empty or unknown word, falls back to the system's appearance.
    const struct {
        const char *crudo;
        AjustesApariencia a;
    } guardadas[] = {{"claro", AjustesApariencia::claro}, {"oscuro", AjustesApariencia::oscuro}, {"sistema", AjustesApariencia::sistema},
                     {"light", AjustesApariencia::claro}, {"dark", AjustesApariencia::oscuro},   {"Claro", AjustesApariencia::sistema},
                     {"", AjustesApariencia::sistema},    {"azul", AjustesApariencia::sistema}};
    for (const auto &g : guardadas)
        EXPECT_EQ(ajustesAparienciaDe(QString::fromUtf8(g.crudo)), g.a) << g.crudo;

    struct Caso {
        const char *clave;
        bool marca;
        const char *nombre;
        const char *marcado;   // "" for none
    };
    // "foto" has a name but marks no preset. "crema" resolves to "durazno". "empresa_profundo" and
    // the empty key depend on the brand colour: "empresa" with one, "tandelo" without. An unknown
    // key ends at "tandelo".
    const Caso casos[] = {
        {"foto", false, "Tu foto", ""},
        {"clasico", false, "Tandelo", "tandelo"},
        {"crema", false, "Durazno", "durazno"},
        {"menta", false, "Menta", "menta"},
        {"empresa_profundo", true, "Mi empresa", "empresa"},
        {"empresa_profundo", false, "Tandelo", "tandelo"},
        {"", false, "Tandelo", "tandelo"},
        {"", true, "Mi empresa", "empresa"},
        {"no-existe", false, "Tandelo", "tandelo"},
    };
    for (const Caso &c : casos) {
        // Both functions take only the key and find the brand colour in this shared object, so it
        // is set anew for each row, and cleared after the last for the tests that follow.
        TaMarcaEmpresa::compartida().setColorMarca(c.marca ? std::optional<quint32>(0xFF2266AA) : std::nullopt);
        EXPECT_EQ(ajustesNombreFondo(QString::fromUtf8(c.clave)), QString::fromUtf8(c.nombre)) << c.clave << c.marca;
        EXPECT_EQ(ajustesFondoMarcado(QString::fromUtf8(c.clave)).value_or(QString()), QString::fromUtf8(c.marcado)) << c.clave;
    }
    TaMarcaEmpresa::compartida().setColorMarca(std::nullopt);
}

TEST(AjustesCeldas, SeleccionFotoVaciaYMenu)
{
    int toques = 0;
    AjustesCeldaFondo elegida(AjustesFondo{"cielo", "Cielo", 0xFF2CC8FFu}, true, [&] { ++toques; });
    elegida.resize(124, 110);
    elegida.show();
    // The border's width is how a cell shows its selection: 3 when chosen, 1 when not.
    EXPECT_EQ(elegida.tile()->anchoBorde(), 3);
    EXPECT_EQ(elegida.accessibleName(), QStringLiteral("Fondo Cielo"));
    QObject padre;
    const QList<QAction *> menu = elegida.acciones(&padre);
    EXPECT_FALSE(menu[0]->isEnabled());   // "Usar este fondo" on the chosen one
    // A known text goes in first, so that a copy that did nothing would leave "antes" and fail.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    menu[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Cielo"));
    QTest::mouseClick(&elegida, Qt::LeftButton);   // a click still runs it
    EXPECT_EQ(toques, 1);
    AjustesCeldaFondo otra(AjustesFondo{"menta", "Menta", 0xFF19C89Bu}, false, [&] { ++toques; });
    EXPECT_EQ(otra.tile()->anchoBorde(), 1);
    EXPECT_TRUE(otra.acciones(&padre)[0]->isEnabled());

    struct Caso {
        const char *url;
        bool seleccionada;
        bool vacia;
        const char *ayuda;
    };
    // Blank means empty once spaces and tabs are set aside. Text that is no address still counts
    // as a photo given: the cell is enabled, but its tile holds no picture.
    const Caso fotos[] = {
        {"", false, true, "Sube la foto"},
        {"   \t", true, true, "Sube la foto"},   // chosen but blank: marked, inert
        {"https://x.test/fondo.jpg", false, false, "Usar tu foto como fondo de chat"},
        {"no es una dirección", false, false, "Usar tu foto como fondo de chat"},
    };
    for (const Caso &c : fotos) {
        AjustesCeldaFondoFoto f(QString::fromUtf8(c.url), c.seleccionada, [&] { ++toques; });
        EXPECT_EQ(f.vacia(), c.vacia) << c.url;
        EXPECT_EQ(f.isEnabled(), !c.vacia) << c.url;
        EXPECT_TRUE(f.toolTip().startsWith(QString::fromUtf8(c.ayuda))) << c.url;
        // The border follows the selection alone: the blank but chosen row has 3 although its cell
        // is disabled.
        EXPECT_EQ(f.tile()->anchoBorde(), c.seleccionada ? 3 : 1);
        EXPECT_EQ(f.tile()->foto() != nullptr, QStringLiteral("https://x.test/fondo.jpg") == QString::fromUtf8(c.url)) << c.url;
    }
}

// One run through the pane in which each step starts from what the one before stored, so the
// blocks cannot be reordered freely.
TEST_F(PanelApariencia, FondoFotoYAspecto)
{
    AjustesAparienciaPane pane(*modelo);
    pane.resize(640, 1000);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_TRUE(pane.formulario());
    // Without a brand colour: the photo and seven presets, the old key marking "tandelo".
    auto preset = celdas<AjustesCeldaFondo>(pane.cuerpo());
    ASSERT_EQ(preset.size(), 7);
    EXPECT_EQ(preset[0]->fondo().id, QStringLiteral("tandelo"));
    EXPECT_TRUE(preset[0]->seleccionadoCelda());
    auto *foto = celdas<AjustesCeldaFondoFoto>(pane.cuerpo()).value(0);
    ASSERT_TRUE(foto);
    EXPECT_FALSE(foto->isEnabled());
    EXPECT_FALSE(pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("quitarFoto"))->isEnabled());
    capturarPng(&pane, QStringLiteral("ajustes-apariencia-claro"));
    // The own-photo footnote and the empty cell's tooltip speak to the member: no storage path, and
    // the profile photo where it really is changed.
    auto *seccion = pane.cuerpo()->findChild<QWidget *>(QStringLiteral("seccionFotoPropia"));
    ASSERT_TRUE(seccion);
    QStringList notas{foto->toolTip()};
    for (auto *pie : seccion->findChildren<AjustesPie *>())
        notas << pie->texto()->text();
    // The tooltip plus exactly one footnote; a second footnote in the section, or none, fails here
    // before the wording is checked.
    ASSERT_EQ(notas.size(), 2);
    for (const QString &nota : notas) {
        for (const char *ajeno : {"Storage", "usuarios/", "{tu id}", "sección Perfil", "SUBIR", "PERFIL"})
            EXPECT_FALSE(nota.contains(QString::fromUtf8(ajeno))) << nota.toStdString();
        EXPECT_TRUE(nota.contains(QStringLiteral("Ajustes › Cuenta"))) << nota.toStdString();
    }
    // With one: eight, "Mi empresa" first.
    TaMarcaEmpresa::compartida().setColorMarca(0xFF2266AA);
    // The cells are looked up again because the grid changes with the brand colour. No wait stands
    // between, so the pane must rebuild within the call that sets it.
    preset = celdas<AjustesCeldaFondo>(pane.cuerpo());
    ASSERT_EQ(preset.size(), 8);
    EXPECT_EQ(preset[0]->fondo().nombre, QStringLiteral("Mi empresa"));

    // A click writes the background.
    for (auto *c : preset)
        if (c->fondo().id == QLatin1String("grafito"))
            QTest::mouseClick(c, Qt::LeftButton);
    // Waits for both, since the stored value and the notice need not appear at the same moment.
    ASSERT_TRUE(esperarQue([&] { return guardado("fondoChat") == "grafito" && modelo->store().aviso().has_value(); }));
    EXPECT_EQ(modelo->store().aviso().value_or(""), QStringLiteral("Fondo actualizado"));

    // An own photo uploaded elsewhere: used, then removed (the background back to "tandelo").
    ASSERT_TRUE(e.escribir(ficha(), Value::map({{"nombre", "Ana"}, {"fondoChat", "grafito"}, {"fondoChatFoto", "https://x.test/f.jpg"}})));
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().perfil().fondoChatFoto.isEmpty(); }));
    auto *usar = pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("usarFoto"));
    ASSERT_TRUE(usar && usar->isEnabled());
    QTest::mouseClick(usar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardado("fondoChat") == "foto"; }));
    EXPECT_EQ(pane.cuerpo()->findChild<AjustesCabeceraSeccion *>()->cola()->text(), QStringLiteral("Tu foto"));
    // Looked up again instead of reusing `usar`, which may belong to a build of the pane already
    // replaced.
    EXPECT_FALSE(pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("usarFoto"))->isEnabled());
    QTest::mouseClick(pane.cuerpo()->findChild<AjustesFilaAccion *>(QStringLiteral("quitarFoto")), Qt::LeftButton);
    // Removing the photo stores an empty string: with the field absent `guardado` would give "(sin
    // campo)" and this wait would run out.
    ASSERT_TRUE(esperarQue([&] { return guardado("fondoChatFoto").empty() && guardado("fondoChat") == "tandelo"; }));

    // The appearance: stored, applied, and applied again at the next start.
    ASSERT_TRUE(pane.segmentos());
    // The segments' button ids are the enum's values, and with nothing stored the system's is
    // checked.
    EXPECT_EQ(pane.segmentos()->checkedId(), int(AjustesApariencia::sistema));
    pane.segmentos()->button(int(AjustesApariencia::oscuro))->click();
    EXPECT_EQ(QSettings().value(QLatin1String(kAjustesClaveApariencia)).toString(), QStringLiteral("oscuro"));
    EXPECT_TRUE(TaApariencia::compartida().oscuro());
    capturarPng(&pane, QStringLiteral("ajustes-apariencia-oscuro"));
    // Changes only the mode in use. The setting must still say "oscuro", or the next call would
    // have nothing to bring back.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);   // as a new start finds it
    ajustesAplicarAparienciaGuardada();
    EXPECT_EQ(TaApariencia::compartida().modo(), TaApariencia::Modo::Oscuro);
    pane.segmentos()->button(int(AjustesApariencia::sistema))->click();
    EXPECT_EQ(TaApariencia::compartida().modo(), TaApariencia::Modo::Sistema);
}
