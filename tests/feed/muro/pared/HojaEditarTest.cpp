// The edit sheet of a post or a comment: when the text can be saved (a table), and the sheet as a
// member uses it: the title field only for a photo post, every keystroke handed to the caller,
// "Guardar" locked by a blank text and not by an empty title, Escape and "Cancelar" handing the
// cancellation over once, the text field growing from four lines to twelve and no further.
#include "feed/muro/pared/HojaEditarMuro.h"

#include "feed/muro/composer/HojasMuro.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

struct Llamador {
    QString texto, subtitulo;
    int guardados = 0, cancelados = 0, subtitulos = 0;
    QPointer<FeedEditarSheet> hoja;

    Llamador(const QString &t, const QString &s, bool conSubtitulo)
        : texto(t), subtitulo(s)
    {
        FeedEditarSheet::Enlaces e;
        e.onTexto = [this](const QString &x) { texto = x; };
        e.onSubtitulo = [this](const QString &x) {
            subtitulo = x;
            ++subtitulos;
        };
        e.onGuardar = [this] { ++guardados; };
        e.onCancelar = [this] { ++cancelados; };
        hoja = new FeedEditarSheet(QStringLiteral("hojaEditarPublicacion"), QStringLiteral("Editar publicación"), t, s,
                                   conSubtitulo, std::move(e));
        hoja->show();
        girar(20);
    }
    ~Llamador() { delete hoja.data(); }
    void escribir(const QString &t)
    {
        hoja->campoTexto()->selectAll();
        hoja->campoTexto()->textCursor().removeSelectedText();
        QTest::keyClicks(hoja->campoTexto(), t);
    }
};

} // namespace

TEST(HojaEditar, CuandoSePuedeGuardar)
{
    const struct {
        const char *texto;
        bool guardable;
    } casos[] = {
        {"", false}, {"   ", false}, {"\t \t", false}, {"\n", true}, {" \n ", true}, {"a", true}, {"  hola  ", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(feedEditarGuardable(QString::fromUtf8(c.texto)), c.guardable) << '"' << c.texto << '"';
}

TEST(HojaEditar, ElTituloSoloConFotoYElTextoManda)
{
    {
        // A comment or a text post: no title field, and the title is never touched.
        Llamador l(QStringLiteral("de Ana"), QStringLiteral("intacto"), false);
        EXPECT_FALSE(l.hoja->campoSubtitulo());
        EXPECT_FALSE(l.hoja->findChild<QLineEdit *>(QStringLiteral("titulo")));
        l.escribir(QStringLiteral("de Ana, corregido"));
        EXPECT_EQ(l.texto, "de Ana, corregido");
        EXPECT_EQ(l.subtitulo, "intacto");
        EXPECT_EQ(l.subtitulos, 0);
    }
    Llamador l(QStringLiteral("Hoy en la oficina"), QStringLiteral("Mudanza"), true);
    FeedEditarSheet &h = *l.hoja;
    EXPECT_EQ(h.findChild<FeedCabeceraHoja *>()->titulo()->text(), "Editar publicación");
    EXPECT_EQ(h.findChild<FeedCabeceraHoja *>()->icono(), "pencil");
    EXPECT_FALSE(h.findChild<FeedCabeceraHoja *>()->subtitulo()->isVisible());
    ASSERT_TRUE(h.campoSubtitulo());
    EXPECT_EQ(h.campoSubtitulo()->placeholderText(), "Título");
    EXPECT_EQ(h.campoSubtitulo()->text(), "Mudanza");
    EXPECT_EQ(h.campoTexto()->toPlainText(), "Hoy en la oficina");
    EXPECT_EQ(h.campoTexto()->width(), 420);
    EXPECT_EQ(h.campoSubtitulo()->width(), 420);
    EXPECT_EQ(h.botonPrincipal()->text(), "Guardar");
    EXPECT_TRUE(h.botonPrincipal()->isEnabled());
    capturarPng(&h, "feed_editar_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    capturarPng(&h, "feed_editar_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Blanks and tabs lock "Guardar", a line break opens it; an empty title does not lock it.
    // (A tab typed moves the focus on, as in every field of the sheets: pasted, it stays.)
    h.campoTexto()->setPlainText(QStringLiteral(" \t "));
    EXPECT_FALSE(h.botonPrincipal()->isEnabled());
    h.campoTexto()->moveCursor(QTextCursor::End);
    QTest::keyClick(h.campoTexto(), Qt::Key_Return);
    EXPECT_EQ(l.texto, " \t \n");
    EXPECT_TRUE(h.botonPrincipal()->isEnabled());
    l.escribir(QStringLiteral("Nueva sede"));
    h.campoSubtitulo()->selectAll();
    QTest::keyClick(h.campoSubtitulo(), Qt::Key_Backspace);
    EXPECT_EQ(l.subtitulo, QString());
    EXPECT_TRUE(h.botonPrincipal()->isEnabled());
    // Return in the title saves, once, and closes; the caller holds the values.
    QTest::keyClick(h.campoSubtitulo(), Qt::Key_Return);
    EXPECT_EQ(l.guardados, 1);
    EXPECT_EQ(l.cancelados, 0);
    EXPECT_EQ(l.texto, "Nueva sede");
    EXPECT_TRUE(esperarQue([&] { return !l.hoja; }));
}

TEST(HojaEditar, EscapeYCancelarCancelanUnaVez)
{
    for (bool conEscape : {true, false}) {
        SCOPED_TRACE(conEscape);
        Llamador l(QStringLiteral("x"), QString(), true);
        l.escribir(QStringLiteral("   "));
        if (conEscape)
            QTest::keyClick(l.hoja->campoTexto(), Qt::Key_Escape);
        else
            QTest::mouseClick(l.hoja->botonCancelar(), Qt::LeftButton);
        EXPECT_EQ(l.cancelados, 1);
        EXPECT_EQ(l.guardados, 0);
        EXPECT_TRUE(esperarQue([&] { return !l.hoja; }));
    }
}

TEST(HojaEditar, ElTextoCreceDeCuatroADoceLineas)
{
    Llamador l(QString(), QString(), false);
    QPlainTextEdit *t = l.hoja->campoTexto();
    // Typed line by line, each ended with Return but the first.
    auto lineas = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (!t->toPlainText().isEmpty())
                QTest::keyClick(t, Qt::Key_Return);
            QTest::keyClicks(t, QStringLiteral("linea"));
        }
    };
    const int cuatro = t->height();
    EXPECT_FALSE(l.hoja->botonPrincipal()->isEnabled());
    lineas(4);
    EXPECT_EQ(t->height(), cuatro);
    EXPECT_TRUE(l.hoja->botonPrincipal()->isEnabled());
    lineas(2);
    const int seis = t->height();
    EXPECT_GT(seis, cuatro);
    lineas(6);
    const int doce = t->height();
    EXPECT_NEAR(double(doce - cuatro) / (seis - cuatro), 4.0, 0.2);   // eight lines more than four, two per step
    lineas(3);
    EXPECT_EQ(t->height(), doce);
    EXPECT_EQ(l.texto.count(QLatin1Char('\n')), 14);
}
