#include "theme/color/TaColor.h"
#include "theme/controles/TaSoltarArchivos.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

QMimeData *datos(const QList<QUrl> &urls)
{
    auto *m = new QMimeData;
    m->setUrls(urls);
    return m;
}

bool entrar(QWidget *w, QMimeData *m)
{
    QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

// Ends a drag as the desktop does when the pointer leaves. Qt keeps the widget that took the
// last drag's entry until a leave or a drop; one left behind after its widget is gone is where
// Qt sends the next drop, in a later test.
void salir(QWidget *w)
{
    QDragLeaveEvent e;
    QApplication::sendEvent(w, &e);
}

bool soltar(QWidget *w, QMimeData *m)
{
    QDropEvent e(QPointF(10, 10), Qt::CopyAction, m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

const QList<QUrl> kMezcla = {QUrl::fromLocalFile(u("/tmp/a.pdf")), QUrl(u("https://tandelo.test/x")),
                             QUrl::fromLocalFile(u("/tmp/b.png")), QUrl::fromLocalFile(u("/tmp/c d.txt"))};

} // namespace

TEST(TaSoltarArchivos, SoloArchivosEnOrden)
{
    ConMovimiento reducido(true);
    QWidget zona;
    zona.resize(300, 160);
    QList<QList<QUrl>> recibidos;
    auto *s = TaSoltarArchivos::aplicar(&zona, true, u("Suelta los archivos aquí"), 12, false,
                                        [&](const QList<QUrl> &a) { recibidos.append(a); });
    zona.show();
    EXPECT_TRUE(zona.acceptDrops());

    std::unique_ptr<QMimeData> mezcla(datos(kMezcla));
    EXPECT_TRUE(entrar(&zona, mezcla.get()));
    EXPECT_TRUE(s->encima());
    EXPECT_DOUBLE_EQ(s->opacidad(), 1);
    EXPECT_TRUE(soltar(&zona, mezcla.get()));
    ASSERT_EQ(recibidos.size(), 1);
    EXPECT_EQ(recibidos[0], (QList<QUrl>{kMezcla[0], kMezcla[2], kMezcla[3]}));
    EXPECT_FALSE(s->encima());

    // Only a web link: highlighted while hovering, refused on drop.
    std::unique_ptr<QMimeData> enlace(datos({QUrl(u("https://tandelo.test/x"))}));
    EXPECT_TRUE(entrar(&zona, enlace.get()));
    EXPECT_TRUE(s->encima());
    EXPECT_FALSE(soltar(&zona, enlace.get()));
    EXPECT_EQ(recibidos.size(), 1);

    // Plain text is not a drag of addresses at all.
    QMimeData texto;
    texto.setText(u("hola"));
    EXPECT_FALSE(entrar(&zona, &texto));
    EXPECT_FALSE(s->encima());
}

TEST(TaSoltarArchivos, InactivoNiResaltaNiAcepta)
{
    QWidget zona;
    zona.resize(200, 100);
    int llamadas = 0;
    auto *s = TaSoltarArchivos::aplicar(&zona, false, u("Suelta el comprobante"), 8, true, [&](auto) { ++llamadas; });
    zona.show();
    std::unique_ptr<QMimeData> m(datos(kMezcla));
    EXPECT_FALSE(entrar(&zona, m.get()));
    EXPECT_FALSE(s->encima());
    EXPECT_FALSE(soltar(&zona, m.get()));
    EXPECT_EQ(llamadas, 0);

    s->setActivo(true);
    EXPECT_TRUE(entrar(&zona, m.get()));
    s->setActivo(false); // turned off mid-hover
    EXPECT_FALSE(s->encima());
    EXPECT_FALSE(soltar(&zona, m.get()));
    EXPECT_EQ(llamadas, 0);
}

TEST(TaSoltarArchivos, FormaYAnimacion)
{
    const QRectF r(0, 0, 200, 60);
    // A capsule whatever the radius; radius 0 without capsule is a plain rectangle.
    EXPECT_EQ(TaSoltarArchivos::forma(r, 4, true), TaSoltarArchivos::forma(r, 30, true));
    EXPECT_TRUE(TaSoltarArchivos::forma(r, 0, false).contains(QPointF(1.2, 1.2)));
    EXPECT_FALSE(TaSoltarArchivos::forma(r, 4, true).contains(QPointF(3, 3)));
    EXPECT_EQ(TaSoltarArchivos::forma(r, 0, false).boundingRect(), QRectF(1, 1, 198, 58));

    ConMovimiento movimiento(false);
    QWidget zona;
    zona.resize(200, 100);
    auto *s = TaSoltarArchivos::aplicar(&zona, true, u("Suelta"), 8, false, [](auto) {});
    zona.show();
    std::unique_ptr<QMimeData> m(datos(kMezcla));
    entrar(&zona, m.get());
    EXPECT_LT(s->opacidad(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->opacidad() == 1; }, 1000));
    salir(&zona);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->opacidad() == 0; }, 1000));
}

TEST(TaSoltarArchivos, ColoresYCaptura)
{
    ConApariencia claro(false);
    {
        ConColorMarca sin(std::nullopt);
        EXPECT_EQ(TaSoltarArchivos::colorBorde().rgba(), 0xFF1F7AE0u);       // default brand accent
        EXPECT_EQ(TaSoltarArchivos::colorInsignia().rgba(), 0xFF0057D9u);    // default solid brand
        EXPECT_EQ(TaSoltarArchivos::colorRelleno().rgb(), QColor(0x1F, 0x7A, 0xE0).rgb());
        EXPECT_NEAR(TaSoltarArchivos::colorRelleno().alphaF(), 0.16, 0.01);
    }
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        ConMovimiento reducido(true);
        ConColorMarca marca(0xFF2BAE66);
        QWidget zona;
        fondoVentana(&zona);
        zona.resize(360, 180);
        TaSoltarArchivos::aplicar(&zona, true, u("Suelta los archivos aquí"), 14, false, [](auto) {});
        zona.show();
        std::unique_ptr<QMimeData> m(datos(kMezcla));
        entrar(&zona, m.get());
        EXPECT_FALSE(capturarPng(&zona, oscuro ? u("soltar_archivos_oscuro") : u("soltar_archivos_claro")).isEmpty());
        salir(&zona);
    }
}

// A child that takes drops of its own, covered: files dragged over it are the target's (shown
// over the whole widget, handed over on drop, never to the child); text, web links alone, and
// anything while the target is off are left to the child.
TEST(TaSoltarArchivos, UnHijoCubiertoDejaPasarLoQueNoSonArchivos)
{
    ConMovimiento reducido(true);
    QWidget zona;
    zona.resize(300, 80);
    auto *campo = new QPlainTextEdit(&zona);
    campo->setGeometry(20, 10, 200, 60);
    QList<QList<QUrl>> recibidos;
    auto *s = TaSoltarArchivos::aplicar(&zona, true, u("Suelta para enviar"), 16, true,
                                        [&](const QList<QUrl> &a) { recibidos.append(a); });
    s->cubrir(campo->viewport());
    zona.show();
    QWidget *vp = campo->viewport();

    // Files, with their paths as text too, as a file manager gives them.
    std::unique_ptr<QMimeData> archivos(datos({QUrl::fromLocalFile(u("/tmp/a.pdf"))}));
    archivos->setText(u("/tmp/a.pdf"));
    EXPECT_TRUE(entrar(vp, archivos.get()));
    EXPECT_TRUE(s->encima());
    EXPECT_TRUE(soltar(vp, archivos.get()));
    EXPECT_FALSE(s->encima());
    EXPECT_EQ(recibidos, (QList<QList<QUrl>>{{QUrl::fromLocalFile(u("/tmp/a.pdf"))}}));
    EXPECT_TRUE(campo->toPlainText().isEmpty());

    // Text, and a web link alone, are the field's.
    std::unique_ptr<QMimeData> enlace(datos({QUrl(u("https://tandelo.test/x"))}));
    enlace->setText(u("https://tandelo.test/x"));
    for (QMimeData *m : {archivos.get(), enlace.get()}) {
        if (m == archivos.get())
            s->setActivo(false);   // off: even files are the field's
        EXPECT_TRUE(entrar(vp, m));
        EXPECT_FALSE(s->encima());
        EXPECT_TRUE(soltar(vp, m));
    }
    EXPECT_EQ(recibidos.size(), 1);
    EXPECT_FALSE(campo->toPlainText().isEmpty());   // what the field took, as text

    // A new label shows at once; one wider than the widget ends in "…" within it.
    s->setRotulo(u("Suelta para enviar a Diseño"));
    EXPECT_EQ(s->rotuloVisible(), u("Suelta para enviar a Diseño"));
    s->setRotulo(u("Suelta para enviar a ") + QString(u'x').repeated(300));
    EXPECT_TRUE(s->rotuloVisible().endsWith(u"…"));
    EXPECT_LT(s->rotuloVisible().size(), s->rotulo().size());
}
