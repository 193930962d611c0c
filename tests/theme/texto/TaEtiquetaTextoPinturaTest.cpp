// A text label's kept paints: painted again over the same pixels, it copies what QLabel drew and
// is the same picture as a QLabel set up the same way; another text, colour, size, background or
// a selection is painted by QLabel again, and shows what changed.
#include "theme/texto/TaEtiquetaTexto.h"

#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/texto/TaEstilo.h"

#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

struct Caso {
    const char *caso;
    const char *texto;
    std::function<void(QLabel &)> ajustar;
    bool copia = true;   // painted again from the kept picture
};

const QList<Caso> &casos()
{
    static const QList<Caso> c = {
        {"corta", "Estado", {}},
        {"envuelta con márgenes y sangría", "Cada subtarea puede tener su propio responsable y su propia fecha, o ascender a tarea.",
         [](QLabel &l) {
             l.setWordWrap(true);
             l.setContentsMargins(3, 4, 5, 6);
             l.setIndent(7);
         }},
        {"otra fuente y color", "Prioridad",
         [](QLabel &l) {
             l.setFont(taFuente(TaEstilo::titulo2));
             QPalette p = l.palette();
             p.setColor(QPalette::WindowText, QColor(0xc0, 0x30, 0x20));
             l.setPalette(p);
         }},
        {"deshabilitada", "Observadores", [](QLabel &l) { l.setEnabled(false); }},
        {"centrada abajo", "Vence", [](QLabel &l) { l.setAlignment(Qt::AlignHCenter | Qt::AlignBottom); }},
        {"con marco", "Responsables", [](QLabel &l) { l.setFrameShape(QFrame::Box); }},
        {"derecha a izquierda", "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", [](QLabel &l) { l.setWordWrap(true); }},
        {"seleccionable", "Tarea 5: preparar el informe de ventas",
         [](QLabel &l) {
             l.setWordWrap(true);
             l.setTextInteractionFlags(Qt::TextSelectableByMouse);
         }},
        {"con texto elegido", "Tarea 5: preparar el informe de ventas",
         [](QLabel &l) {
             l.setTextInteractionFlags(Qt::TextSelectableByMouse);
             l.setSelection(2, 8);
         },
         false},
        {"texto enriquecido", "<b>Hola</b> mundo", [](QLabel &l) { l.setTextFormat(Qt::AutoText); }, false},
    };
    return c;
}

// A window with a plain QLabel and a TaEtiquetaTexto set up alike, side by side on the same
// background, each in a box of its own.
struct Par {
    QWidget ventana;
    QLabel *qt = nullptr;
    TaEtiquetaTexto *nuestra = nullptr;
    explicit Par(const Caso &c, const QColor &fondo = QColor(0xf2, 0xf2, 0xf7))
    {
        QPalette p = ventana.palette();
        p.setColor(QPalette::Window, fondo);
        ventana.setPalette(p);
        ventana.setAutoFillBackground(true);
        auto *h = new QHBoxLayout(&ventana);
        qt = new QLabel(&ventana);
        nuestra = new TaEtiquetaTexto(&ventana);
        for (QLabel *l : {qt, static_cast<QLabel *>(nuestra)}) {
            l->setTextFormat(Qt::PlainText);
            taEstilo(l, TaEstilo::cuerpo);
            l->setText(QString::fromUtf8(c.texto));
            if (c.ajustar)
                c.ajustar(*l);
            l->setFixedSize(180, 60);
            h->addWidget(l);
        }
        ventana.resize(400, 80);
        ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    }
    // Each label as the window's backing store holds it, after both were painted again.
    std::pair<QImage, QImage> pintadas()
    {
        qt->repaint();
        nuestra->repaint();
        const QImage todo = ventana.grab().toImage();
        return {todo.copy(qt->geometry()), todo.copy(nuestra->geometry())};
    }
};

} // namespace

TEST(TaEtiquetaTextoPintura, PintadaOtraVezEsLaImagenDeQLabel)
{
    for (const Caso &c : casos()) {
        SCOPED_TRACE(c.caso);
        TaEtiquetaTexto::olvidarPinturas();
        Par par(c);
        const auto [qt1, nuestra1] = par.pintadas();
        EXPECT_EQ(qt1, nuestra1);
        const qint64 copiadas = TaEtiquetaTexto::pinturasCopiadas();
        const qint64 hechas = TaEtiquetaTexto::pinturasHechas();
        const auto [qt2, nuestra2] = par.pintadas();
        EXPECT_EQ(qt2, nuestra2);
        EXPECT_EQ(nuestra2, nuestra1);
        // The window's grab paints each label once more; a kept picture serves those too.
        EXPECT_EQ(TaEtiquetaTexto::pinturasCopiadas() > copiadas, c.copia);
        EXPECT_EQ(TaEtiquetaTexto::pinturasHechas() == hechas, c.copia);
        capturarPng(&par.ventana, QStringLiteral("etiqueta_pintada_") + QString::number(&c - casos().data()));
    }
}

// What changes after a paint is painted by QLabel, never the kept picture of before.
TEST(TaEtiquetaTextoPintura, LoQueCambiaSePintaDeNuevo)
{
    const struct {
        const char *caso;
        std::function<void(QLabel &)> cambiar;
    } cambios[] = {
        {"texto", [](QLabel &l) { l.setText(QStringLiteral("Tarea 6: preparar el informe de compras")); }},
        {"color", [](QLabel &l) {
             QPalette p = l.palette();
             p.setColor(QPalette::WindowText, QColor(0x20, 0x60, 0xd0));
             l.setPalette(p);
         }},
        {"fuente", [](QLabel &l) { l.setFont(taFuente(TaEstilo::titulo2)); }},
        {"tamaño", [](QLabel &l) { l.setFixedSize(120, 60); }},
        {"alineación", [](QLabel &l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"texto elegido", [](QLabel &l) {
             l.setTextInteractionFlags(Qt::TextSelectableByMouse);
             l.setSelection(0, 5);
         }},
    };
    const Caso base{"base", "Tarea 5: preparar el informe de ventas", [](QLabel &l) { l.setWordWrap(true); }};
    for (const auto &c : cambios) {
        SCOPED_TRACE(c.caso);
        Par par(base);
        const auto [qt1, nuestra1] = par.pintadas();
        ASSERT_EQ(qt1, nuestra1);
        (void)par.pintadas();   // kept now
        const qint64 hechas = TaEtiquetaTexto::pinturasHechas();
        c.cambiar(*par.qt);
        c.cambiar(*par.nuestra);
        QApplication::processEvents();
        const auto [qt2, nuestra2] = par.pintadas();
        EXPECT_GT(TaEtiquetaTexto::pinturasHechas(), hechas);
        EXPECT_EQ(qt2, nuestra2);
        EXPECT_NE(nuestra2, nuestra1);
    }
}

// The same label over another background is painted by QLabel there, with that background.
TEST(TaEtiquetaTextoPintura, SobreOtroFondoSePintaSobreEse)
{
    const Caso c{"corta", "Estado", {}};
    TaEtiquetaTexto::olvidarPinturas();
    Par claro(c);
    const auto [qt1, nuestra1] = claro.pintadas();
    (void)claro.pintadas();
    const qint64 hechas = TaEtiquetaTexto::pinturasHechas();
    Par oscuro(c, QColor(0x1c, 0x1c, 0x1e));
    const auto [qt2, nuestra2] = oscuro.pintadas();
    EXPECT_GT(TaEtiquetaTexto::pinturasHechas(), hechas);
    EXPECT_EQ(qt2, nuestra2);
    EXPECT_NE(nuestra2, nuestra1);
}

// A label kept over a plain background holds the box of the pixels its text changed, not two
// pictures of its whole rectangle; over a background that is not plain it still copies exactly
// what QLabel drew, and a background changed by one pixel far from its text is painted anew.
TEST(TaEtiquetaTextoPintura, LoGuardadoEsLoQueElTextoCambio)
{
    const Caso c{"corta", "Estado", {}};
    TaEtiquetaTexto::olvidarPinturas();
    {
        Par par(c);
        (void)par.pintadas();
        const qsizetype rectangulo = qsizetype(par.nuestra->width()) * par.nuestra->height() * 4;
        EXPECT_GT(TaPinturaCopiada::bytesGuardados(), 0);
        EXPECT_LT(TaPinturaCopiada::bytesGuardados(), rectangulo / 3);
    }

    // Under the label, a band of another colour at its bottom right: not one colour.
    struct Fondo : QWidget {
        QColor punto;
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(0xf2, 0xf2, 0xf7));
            p.fillRect(QRect(width() - 30, height() - 12, 20, 8), QColor(0xd0, 0xe0, 0xf0));
            p.fillRect(QRect(width() - 8, 2, 1, 1), punto);
        }
    };
    for (const bool otroPunto : {false, true}) {
        SCOPED_TRACE(otroPunto ? "un píxel distinto" : "el mismo fondo");
        TaEtiquetaTexto::olvidarPinturas();
        QWidget ventana;
        auto *h = new QHBoxLayout(&ventana);
        Fondo *fondos[2] = {new Fondo, new Fondo};
        QLabel *qt = new QLabel(fondos[0]);
        auto *nuestra = new TaEtiquetaTexto(fondos[1]);
        for (int i = 0; i < 2; ++i) {
            fondos[i]->punto = QColor(0xf2, 0xf2, 0xf7);
            fondos[i]->setFixedSize(180, 60);
            h->addWidget(fondos[i]);
            QLabel *l = i == 0 ? qt : static_cast<QLabel *>(nuestra);
            l->setTextFormat(Qt::PlainText);
            taEstilo(l, TaEstilo::cuerpo);
            l->setText(QStringLiteral("Estado"));
            l->setGeometry(0, 0, 180, 60);
        }
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        const auto pintar = [&] {
            fondos[0]->repaint();
            fondos[1]->repaint();
            const QImage todo = ventana.grab().toImage();
            return std::pair{todo.copy(fondos[0]->geometry()), todo.copy(fondos[1]->geometry())};
        };
        (void)pintar();   // kept now
        if (otroPunto)
            for (Fondo *f : fondos)
                f->punto = QColor(0x20, 0x20, 0x20);
        const qint64 hechas = TaEtiquetaTexto::pinturasHechas();
        const auto [deQt, nuestro] = pintar();
        EXPECT_EQ(TaEtiquetaTexto::pinturasHechas() > hechas, otroPunto);
        EXPECT_EQ(deQt, nuestro);
        EXPECT_EQ(nuestro.pixelColor(172, 2).red() == 0x20, otroPunto);
    }
}

// A label painted off screen (TaPintura::pintarAparte) keeps nothing: that picture's pixels under
// it are not the window's, so its kept paint would never be copied there. Painted on screen after,
// it keeps its paint and copies it at the next.
TEST(TaEtiquetaTextoPintura, PintadaAparteNoGuardaNada)
{
    const Caso c{"corta", "Estado", {}};
    TaEtiquetaTexto::olvidarPinturas();
    Par par(c);
    TaEtiquetaTexto::olvidarPinturas();
    TaPintura::pintarAparte(par.ventana);
    EXPECT_EQ(TaPinturaCopiada::bytesGuardados(), 0);
    (void)par.pintadas();
    EXPECT_GT(TaPinturaCopiada::bytesGuardados(), 0);
    const qint64 copiadas = TaEtiquetaTexto::pinturasCopiadas();
    (void)par.pintadas();
    EXPECT_GT(TaEtiquetaTexto::pinturasCopiadas(), copiadas);
}
