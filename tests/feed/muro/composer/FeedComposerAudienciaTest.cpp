// The new-post composer's audience tab and content rows, driven on the painted views: the two
// segments over the members' list (rows ticked by a click anywhere on them or by Space, only while
// the post goes to chosen people; back to everybody unticks all), a draft given back, and on the
// sheet the type options and the title row that takes text only while a photo is attached.
#include "feed/muro/composer/FormAudienciaComposer.h"

#include "PantallaMuro.h"
#include "kit/SelectorGente.h"
#include "support/CapturaPng.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using db::Value;

namespace {

FeedMiembro miembro(const char *id, const char *nombre, const char *puesto)
{
    FeedMiembro m;
    m.id = QString::fromUtf8(id);
    m.nombre = QString::fromUtf8(nombre);
    m.puesto = QString::fromUtf8(puesto);
    return m;
}

struct FormAudiencia : ::testing::Test {
    std::unique_ptr<QWidget> ventana;
    FormAudienciaComposer *form = nullptr;
    int cambios = 0;

    void SetUp() override
    {
        ventana = std::make_unique<QWidget>();
        auto *v = new QVBoxLayout(ventana.get());
        form = new FormAudienciaComposer({miembro("u1", "Ana Ruiz", "Ventas"), miembro("u2", "Beto Gil", ""),
                                          miembro("u3", "Cris Mora", "Diseño"), miembro("u4", "Dani Paz", "Soporte")},
                                         ventana.get());
        form->onCambio = [this] { ++cambios; };
        v->addWidget(form);
        ventana->resize(520, 360);
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void TearDown() override
    {
        ventana.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    QListView *lista() const { return form->lista(); }
    // Clicks the row of `fila` `dx` points in from its leading edge (negative: its middle).
    void clicFila(int fila, int dx = -1)
    {
        const QRect r = lista()->visualRect(lista()->model()->index(fila, 0));
        QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, dx < 0 ? r.center() : QPoint(r.left() + dx, r.center().y()));
    }
    // The painted avatar of the first row, by its leading edge (clear of the initial).
    QColor avatar() const
    {
        const QRect r = lista()->visualRect(lista()->model()->index(0, 0));
        return lista()->viewport()->grab().toImage().pixelColor(r.left() + 10 + 4, r.center().y());
    }
};

} // namespace

TEST_F(FormAudiencia, SoloLasPersonasElegidasSeMarcanYParaTodosLasDesmarca)
{
    ASSERT_EQ(lista()->model()->rowCount(), 4);
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("quienPuedeVerlo"))->accessibleName(), QStringLiteral("¿Quién puede verlo?"));
    EXPECT_EQ(form->paraTodos()->text(), QStringLiteral("👥  Para todos"));
    EXPECT_EQ(form->paraPersonas()->text(), QStringLiteral("Personas específicas"));
    // For everybody: the list is faded and a click ticks nobody.
    EXPECT_TRUE(form->paraTodos()->isChecked());
    EXPECT_FALSE(lista()->isEnabled());
    const QColor apagado = avatar();
    clicFila(0);
    EXPECT_TRUE(form->seleccion().isEmpty());
    EXPECT_FALSE(form->dirigida());
    capturarPng(ventana.get(), "feed_composer_audiencia_todos");

    QTest::mouseClick(form->paraPersonas(), Qt::LeftButton);
    EXPECT_TRUE(form->dirigida());
    EXPECT_TRUE(lista()->isEnabled());
    // Faded, the avatar's colour shows at 45 % over the list's white: lighter, not darker.
    const QColor vivo = avatar();
    EXPECT_GT(apagado.lightness(), vivo.lightness() + 40) << apagado.name().toStdString() << " " << vivo.name().toStdString();
    EXPECT_GE(cambios, 1);
    // Ticked in the order clicked; a click anywhere on the row, its leading edge included, is one tick.
    const struct {
        const char *paso;
        int fila, dx;
        QStringList esperado;
    } pasos[] = {
        {"Cris", 2, -1, {"u3"}},
        {"Ana por su borde", 0, 4, {"u3", "u1"}},
        {"Ana sobre su foto", 0, 20, {"u3"}},
        {"Dani", 3, -1, {"u3", "u4"}},
    };
    for (const auto &p : pasos) {
        const int antes = cambios;
        clicFila(p.fila, p.dx);
        EXPECT_EQ(form->seleccion(), p.esperado) << p.paso;
        EXPECT_GT(cambios, antes) << p.paso;
    }
    // Space on the current row.
    lista()->setFocus();
    lista()->setCurrentIndex(lista()->model()->index(1, 0));
    QTest::keyClick(lista(), Qt::Key_Space);
    EXPECT_EQ(form->seleccion(), (QStringList{"u3", "u4", "u2"}));
    capturarPng(ventana.get(), "feed_composer_audiencia_personas");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(ventana.get(), "feed_composer_audiencia_personas_oscuro");

    // Back to everybody unticks all; chosen people again starts with nobody.
    QTest::mouseClick(form->paraTodos(), Qt::LeftButton);
    EXPECT_TRUE(form->seleccion().isEmpty());
    QTest::mouseClick(form->paraPersonas(), Qt::LeftButton);
    EXPECT_TRUE(form->seleccion().isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(lista()->model()->index(i, 0).data(ModeloGente::rolElegido).toBool());

    // A draft given back ticks those still listed, once each.
    form->restaurar(true, {QStringLiteral("u4"), QStringLiteral("fantasma"), QStringLiteral("u4"), QStringLiteral("u1")});
    EXPECT_EQ(form->seleccion(), (QStringList{"u4", "u1"}));
    form->restaurar(false, {QStringLiteral("u2")});
    EXPECT_TRUE(form->seleccion().isEmpty());
    EXPECT_TRUE(form->paraTodos()->isChecked());
}

TEST(FormAudienciaVacio, SinMasMiembrosLaListaEstaVaciaYVaParaTodos)
{
    FormAudienciaComposer form({});
    form.show();
    EXPECT_EQ(form.lista()->model()->rowCount(), 0);
    QTest::mouseClick(form.paraPersonas(), Qt::LeftButton);
    EXPECT_TRUE(form.dirigida());
    EXPECT_TRUE(form.seleccion().isEmpty());
}

namespace {

struct ComposerContenido : PantallaMuro {
    QDialog *abrir(Lado &l)
    {
        l.modelo->ponerCreando(true);
        return hoja<QDialog>(l);
    }
};

} // namespace

TEST_F(ComposerContenido, TiposYElTituloQueSoloTomaTextoConFoto)
{
    // Beto may not publish announcements: five types, no "Comunicado"; Ana (an administrator) six.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{beto.toStdString(), Value::map({{"publicarComunicados", Value(false)}})}})}})));
    ASSERT_TRUE(esperarQue([&] { return !b.modelo->permisos().puedo(FeedPermiso::publicarComunicados); }));
    const auto tipos = [](QDialog *h) {
        QStringList r;
        auto *c = h->findChild<QComboBox *>(QStringLiteral("tipo"));
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    };
    QDialog *hb = abrir(b);
    ASSERT_TRUE(hb);
    EXPECT_EQ(tipos(hb), (QStringList{"💬  Publicación", "📰  Noticia", "🏆  Logro", "📅  Evento", "👋  Bienvenida"}));
    hb->reject();
    ASSERT_TRUE(esperarQue([&] { return !b.pantalla->hojaAbierta(); }));

    QDialog *h = abrir(a);
    ASSERT_TRUE(h);
    EXPECT_EQ(tipos(h), (QStringList{"💬  Publicación", "📣  Comunicado", "📰  Noticia", "🏆  Logro", "📅  Evento", "👋  Bienvenida"}));
    EXPECT_EQ(h->findChild<QComboBox *>(QStringLiteral("tipo"))->currentData().toString(), QStringLiteral("normal"));
    auto *titulo = h->findChild<QLineEdit *>(QStringLiteral("titulo"));
    auto *nota = h->findChild<QLabel *>(QStringLiteral("notaTitulo"));
    EXPECT_TRUE(nota->isVisible());
    EXPECT_EQ(nota->text(), QStringLiteral("Se activa al adjuntar una foto"));
    EXPECT_FALSE(titulo->isVisible());
    EXPECT_TRUE(h->findChild<QLabel *>(QStringLiteral("notaFormato"))->text().startsWith(QStringLiteral("Puedes dar formato")));
    auto *texto = h->findChild<QPlainTextEdit *>(QStringLiteral("texto"));
    EXPECT_EQ(texto->placeholderText(), QStringLiteral("¿Qué quieres compartir?"));
    // Five lines tall at least, ten at most.
    const int linea = texto->fontMetrics().lineSpacing();
    EXPECT_GE(texto->height(), linea * 5);
    EXPECT_LE(texto->height(), linea * 11);
    capturarPng(h, "feed_composer_contenido");

    // A pasted photo: the title takes text; the photo removed, the note is back and the title stays.
    QImage azul(60, 40, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    QApplication::clipboard()->setImage(azul);
    QTest::mouseClick(h->findChild<QPushButton *>(QStringLiteral("pegarFoto")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return titulo->isVisible(); }));
    EXPECT_FALSE(nota->isVisible());
    QTest::keyClicks(titulo, QStringLiteral("Plan de obra"));
    capturarPng(h, "feed_composer_contenido_foto");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(h, "feed_composer_contenido_foto_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QTest::mouseClick(h->findChild<QPushButton *>(QStringLiteral("quitarFoto")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return nota->isVisible(); }));
    EXPECT_FALSE(titulo->isVisible());
    // Markers alone count as text; the title typed under the photo is handed over.
    QTest::keyClicks(texto, QStringLiteral("**"));
    auto *publicar = h->findChild<QPushButton *>(QStringLiteral("principal"));
    ASSERT_TRUE(publicar->isEnabled());
    QTest::mouseClick(publicar, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("**")).isEmpty(); }));
    EXPECT_EQ(campo(post(idDe(b, QStringLiteral("**")).toStdString()), "titulo"), Value("Plan de obra"));
}
