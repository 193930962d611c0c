// What a task switch repaints at the top of the detail: the header band, painted without handing
// its fills to the raster engine's thread pool and with the pixels of painting it once, and the
// strip's tinted buttons, whose paint is copied over the same pixels and painted anew after any
// change that shows.
#include "work/kit/BotonTiraTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"

#include "support/PiscinaDeHilos.h"
#include "support/ProcesoPropio.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaCopiaDirecta.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPinturaCopiada.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The band as it was painted, each fill once (the reference for the pixels).
void bandaDeUnaVez(QPainter &p, const QRectF &r, const TaColor &color)
{
    p.fillRect(r, TaColor::superficie().actual());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, TaColor::tinte(color).actual());
    g.setColorAt(1, Qt::transparent);
    p.fillRect(r, g);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), color.actual());
    p.fillRect(QRectF(r.left(), r.bottom() - 0.5, r.width(), 0.5), TaColor::separador().actual());
}

QImage imagen(QSize tam, qreal dpr)
{
    QImage i(tam * dpr, QImage::Format_ARGB32_Premultiplied);
    i.setDevicePixelRatio(dpr);
    i.fill(Qt::white);
    return i;
}

} // namespace

// A task's header is hundreds of rows tall: painted in bands or copied from its kept picture, none
// of its fills reaches the pool, at one and two pixels a point, light and dark, in two colours, the
// widget's paint and the band's alone; painted once, the same fills do (so the count would catch a
// band too tall).
TEST(BandaCabeceraDetalle, SinLaPiscinaYConLosPixelesDeUnaPintura)
{
    if (corridaEnOtroProceso())
        return;
    ASSERT_EQ(hilosDeLaPiscina(), 0);
    const QSize tam(430, 612);
    const QRectF area(0, 0, tam.width(), tam.height());
    std::vector<std::pair<QImage, QImage>> pares;
    for (const bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        for (const TaColor &color : {TaColor::marca(), TaColor::rojo()}) {
            for (const qreal dpr : {1.0, 2.0}) {
                QImage enFranjas = imagen(tam, dpr);
                QPainter p(&enFranjas);
                CabeceraHojaTrabajo::pintarBanda(p, area, color);
                p.end();
                pares.push_back({enFranjas, QImage()});
            }
            CabeceraBandaTrabajo banda(nullptr, color);
            banda.resize(tam);
            QImage delWidget = imagen(tam, 1);
            banda.render(&delWidget);
            pares.push_back({delWidget, QImage()});
        }
    }
    EXPECT_EQ(hilosDeLaPiscina(), 0);
    // The references, painted once each, in the same order.
    size_t k = 0;
    for (const bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        for (const TaColor &color : {TaColor::marca(), TaColor::rojo()}) {
            for (const qreal dpr : {1.0, 2.0, 1.0}) {
                QImage deUnaVez = imagen(tam, dpr);
                QPainter p(&deUnaVez);
                bandaDeUnaVez(p, area, color);
                p.end();
                pares[k++].second = deUnaVez;
            }
        }
    }
    EXPECT_GT(hilosDeLaPiscina(), 0);
    for (size_t i = 0; i < pares.size(); ++i)
        EXPECT_TRUE(pares[i].first == pares[i].second) << "caso " << i;
    // Painted again at whole pixels (a task after a task), its rows are copied from the kept
    // picture, the same pixels; of another size or colour (the cases above, in turn), painted.
    QImage otraVez = imagen(tam, 1);
    const qint64 escritas = TaCopiaDirecta::escritas();
    QPainter p(&otraVez);
    CabeceraHojaTrabajo::pintarBanda(p, area, TaColor::marca());
    p.end();
    EXPECT_GT(TaCopiaDirecta::escritas(), escritas);
    ConApariencia claro(false);
    QImage deUnaVez = imagen(tam, 1);
    QPainter q(&deUnaVez);
    bandaDeUnaVez(q, area, TaColor::marca());
    q.end();
    EXPECT_TRUE(otraVez == deUnaVez);
}

namespace {

QString hoja(const QColor &fondo, const QColor &texto)
{
    return QStringLiteral("QToolButton{background:%1;color:%2;border:none;border-radius:12px;padding:4px 10px;}"
                          "QToolButton::menu-indicator{image:none;width:0;}")
        .arg(fondo.name(QColor::HexArgb), texto.name(QColor::HexArgb));
}

// A strip button as the detail makes it, on the window's background.
template <class B> B *boton(QWidget *padre)
{
    auto *b = new B(padre);
    b->setText(QStringLiteral("Subtarea"));
    b->setIcon(TaIconos::icono(QStringLiteral("text.badge.plus"), TaColor::marca().actual(), 14));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QColor fondo = TaColor::marca().actual();
    fondo.setAlphaF(0.14f);
    b->setStyleSheet(hoja(fondo, TaColor::marca().actual()));
    return b;
}

struct Lienzo {
    QWidget ventana;
    QToolButton *b = nullptr;
    template <class B> static std::unique_ptr<Lienzo> con()
    {
        auto l = std::make_unique<Lienzo>();
        fondoVentana(&l->ventana);
        auto *h = new QHBoxLayout(&l->ventana);
        l->b = boton<B>(&l->ventana);
        h->addWidget(l->b);
        h->addStretch();
        l->ventana.resize(360, 120);
        l->ventana.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&l->ventana));
        QApplication::processEvents();
        return l;
    }
    QImage enPantalla()
    {
        QApplication::processEvents();
        b->repaint();
        return ventana.screen()->grabWindow(ventana.winId()).toImage().copy(b->geometry());
    }
};

} // namespace

// Painted again over the same pixels, a strip button copies its kept paint, which is what a plain
// QToolButton paints; after each change that shows (its text, icon, sheet, disabled, width, font,
// icon only; the sheet gives no pressed or checked look) it paints what a paint with nothing kept
// leaves, as a plain QToolButton changed the same way does.
TEST(BotonTiraTrabajo, CopiaSuPinturaYLoQueCambiaSePintaDeNuevo)
{
    const struct {
        const char *caso;
        std::function<void(QToolButton *)> cambiar;
    } casos[] = {
        {"otro texto del mismo ancho", [](QToolButton *b) {
             b->setFixedSize(b->size());
             b->setText(QStringLiteral("Subtorea"));
         }},
        {"otro icono", [](QToolButton *b) { b->setIcon(TaIconos::icono(QStringLiteral("timer"), TaColor::verde().actual(), 14)); }},
        {"otra hoja", [](QToolButton *b) { b->setStyleSheet(hoja(TaColor::verde().actual(), Qt::white)); }},
        {"deshabilitado", [](QToolButton *b) { b->setEnabled(false); }},
        {"más ancho", [](QToolButton *b) { b->setFixedWidth(b->width() + 23); }},
        {"otra fuente", [](QToolButton *b) {
             QFont f = b->font();
             f.setBold(true);
             b->setFont(f);
         }},
        {"solo el icono", [](QToolButton *b) { b->setToolButtonStyle(Qt::ToolButtonIconOnly); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ConApariencia claro(false);
        TaPinturaCopiada::olvidar();
        auto mio = Lienzo::con<BotonTiraTrabajo>();
        auto qt = Lienzo::con<QToolButton>();
        const QImage primera = mio->enPantalla();
        EXPECT_TRUE(primera == qt->enPantalla());
        const qint64 copias = TaPinturaCopiada::copiadas();
        EXPECT_TRUE(mio->enPantalla() == primera);
        EXPECT_EQ(TaPinturaCopiada::copiadas(), copias + 1) << "pintado otra vez en vez de copiado";
        c.cambiar(mio->b);
        c.cambiar(qt->b);
        const QImage cambiada = mio->enPantalla();
        EXPECT_FALSE(cambiada == primera);
        EXPECT_TRUE(cambiada == qt->enPantalla()) << "quedó la pintura guardada de antes del cambio";
    }
}
