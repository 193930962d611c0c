// The feed's icon button: what it shows for its inputs (count, emoji, filled symbol, colours,
// spoken label), the widget's click target, tooltip and eased change (at once under reduced
// motion), the card's action bar laid out from it, and the wall's hover wash over a card's button.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/CabeceraMuro.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/FeedAccionIcono.h"
#include "feed/muro/pared/ListaMuro.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "theme/controles/TaMovimiento.h"

#include "support/EsperaEventos.h"

#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

FeedAccionIcono boton()
{
    FeedAccionIcono a;
    a.sistema = QStringLiteral("heart");
    a.relleno = QStringLiteral("heart.fill");
    a.tinta = QColor(Qt::black);
    a.tintaActiva = QColor(Qt::red);
    a.tintaConteo = QColor(Qt::gray);
    a.ayuda = QStringLiteral("Me gusta");
    return a;
}

// Reduced motion for one test, put back after it.
struct Movimiento {
    std::optional<bool> antes = TaMovimiento::compartido().eleccion();
    explicit Movimiento(bool reducir) { TaMovimiento::compartido().setEleccion(reducir); }
    ~Movimiento() { TaMovimiento::compartido().setEleccion(antes); }
};

} // namespace

TEST(FeedAccionIcono, LoQueMuestraSegunSusDatos)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        qint64 conteo;
        QString texto;
    };
    // Grouped as the locale groups (Qt's Spanish: "1234.567").
    const QString millones = QLocale().toString(qint64(1234567));
    EXPECT_TRUE(millones.contains(QLocale().groupSeparator())) << millones.toStdString();
    for (const Caso &c : {Caso{0, QString()}, Caso{-4, QString()}, Caso{1, QStringLiteral("1")},
                          Caso{12, QStringLiteral("12")}, Caso{1234567, millones}}) {
        FeedAccionIcono a = boton();
        a.conteo = c.conteo;
        EXPECT_EQ(a.textoConteo(), c.texto) << c.conteo;
        EXPECT_EQ(a.valorAccesible(), c.texto) << c.conteo;
        // A count widens the button by its text and the space before it; none keeps it at its symbol.
        const FeedAccionIcono::Disposicion d = a.disponer(QPointF(5, 3));
        EXPECT_EQ(d.caja.height(), FeedAccionIcono::kAlto);
        EXPECT_EQ(d.caja.topLeft(), QPointF(5, 3));
        EXPECT_EQ(bool(d.conteo.layout), !c.texto.isEmpty()) << c.conteo;
        if (d.conteo.layout)
            EXPECT_NEAR(d.caja.width(), 2 * 7 + d.simbolo.width() + 5 + d.conteo.tamano.width(), 0.01);
        else
            EXPECT_NEAR(d.caja.width(), 2 * 7 + d.simbolo.width(), 0.01);
    }
    QLocale::setDefault(antes);

    // Active with an emoji: the emoji, never the symbol; inactive with one: the plain symbol.
    FeedAccionIcono a = boton();
    a.emoji = QString::fromUtf8("👍");
    a.activo = true;
    EXPECT_TRUE(a.muestraEmoji());
    EXPECT_TRUE(a.simbolo().isEmpty());
    EXPECT_TRUE(a.disponer({}).emoji.layout);
    a.activo = false;
    EXPECT_FALSE(a.muestraEmoji());
    EXPECT_EQ(a.simbolo(), QStringLiteral("heart"));
    EXPECT_EQ(a.colorSimbolo(), QColor(Qt::black));
    EXPECT_FALSE(a.disponer({}).emoji.layout);
    // Active without a filled variant: the plain symbol in the active colour; the count too.
    a.emoji.reset();
    a.relleno.reset();
    a.activo = true;
    a.conteo = 3;
    EXPECT_EQ(a.simbolo(), QStringLiteral("heart"));
    EXPECT_EQ(a.colorSimbolo(), QColor(Qt::red));
    EXPECT_EQ(a.colorConteo(), QColor(Qt::red));
    a.activo = false;
    EXPECT_EQ(a.colorConteo(), QColor(Qt::gray));
    // The spoken label falls back to the tooltip.
    EXPECT_EQ(a.nombreAccesible(), QStringLiteral("Me gusta"));
    a.etiquetaVoz = QStringLiteral("Quitar mi reacción");
    EXPECT_EQ(a.nombreAccesible(), QStringLiteral("Quitar mi reacción"));
}

TEST(FeedAccionIcono, ElBotonTomaElClicEnTodoSuRectanguloYSuavizaLosCambios)
{
    FeedAccionIcono datos = boton();
    datos.conteo = 12;
    FeedBotonAccionIcono b(datos);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    EXPECT_EQ(b.toolTip(), QStringLiteral("Me gusta"));
    EXPECT_EQ(b.accessibleName(), QStringLiteral("Me gusta"));
    EXPECT_EQ(b.accessibleDescription(), QStringLiteral("12"));
    EXPECT_EQ(b.height(), 28);
    QSignalSpy clics(&b, &QAbstractButton::clicked);
    // The corners, away from the drawn symbol and count, take the click too.
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(b.width() - 2, b.height() - 2));
    EXPECT_EQ(clics.size(), 2);
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center());
    EXPECT_EQ(clics.size(), 2);
    b.setEnabled(true);

    // The pointer over it: the wash shows (its pixels change).
    QEvent salio(QEvent::Leave);
    QApplication::sendEvent(&b, &salio);
    EXPECT_FALSE(b.encima());
    const QImage fuera = b.grab().toImage();
    QEnterEvent entra(QPointF(3, 3), QPointF(3, 3), b.mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(&b, &entra);
    EXPECT_TRUE(b.encima());
    EXPECT_NE(b.grab().toImage(), fuera);
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(&b, &sale);
    EXPECT_FALSE(b.encima());

    {
        // Reduced motion: a new state shows at once.
        Movimiento reducido(true);
        datos.activo = true;
        b.fijar(datos);
        EXPECT_EQ(b.transicion(), 1.0);
    }
    {
        // Otherwise it eases in and comes to rest; a new count alone moves it as well.
        Movimiento normal(false);
        datos.activo = false;
        b.fijar(datos);
        EXPECT_LT(b.transicion(), 1.0);
        ASSERT_TRUE(esperarQue([&] { return b.transicion() == 1.0; }));
        datos.conteo = 13;
        b.fijar(datos);
        EXPECT_LT(b.transicion(), 1.0);
        EXPECT_EQ(b.accessibleDescription(), QStringLiteral("13"));
        ASSERT_TRUE(esperarQue([&] { return b.transicion() == 1.0; }));
        // The tooltip alone changes nothing that moves.
        datos.ayuda = QStringLiteral("Otra");
        b.fijar(datos);
        EXPECT_EQ(b.transicion(), 1.0);
        EXPECT_EQ(b.toolTip(), QStringLiteral("Otra"));
    }
}

TEST(FeedAccionIcono, LaBarraDeLaTarjetaSeDisponeConElBoton)
{
    ContextoTarjeta c;
    c.miUid = c.permisos.miUid = QStringLiteral("yo");
    c.marca = c.marcaSolida = QColor(0x1F7AE0);
    FeedPost p;
    p.id = QStringLiteral("p");
    p.autorUid = QStringLiteral("otro");
    p.autorReal = QStringLiteral("Olga Paz");
    p.contenido = QStringLiteral("Hola");
    p.likes = {{QStringLiteral("yo"), QString::fromUtf8("👍")}};
    p.comentarios = 12;
    const DisenoTarjetaPost d = DisenoPost::disenar(p, c, 700);
    const ZonaTarjeta *corazon = d.zona(ZonaPost::reaccionar);
    const ZonaTarjeta *comentar = d.zona(ZonaPost::comentar);
    ASSERT_TRUE(corazon && comentar && d.zona(ZonaPost::guardar));
    EXPECT_EQ(corazon->ayuda, QStringLiteral("Quitar mi reacción"));
    EXPECT_EQ(corazon->rect.height(), FeedAccionIcono::kAlto);
    // The member's own emoji on the heart, no heart symbol; "12" beside the bubble.
    bool emoji = false, simboloCorazon = false, doce = false;
    for (const TrazoTarjeta &t : d.trazos) {
        if (t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && corazon->rect.intersects(t.rect))
            emoji |= t.texto.layout->texto() == QString::fromUtf8("👍");
        if (t.tipo == TrazoTarjeta::Tipo::simbolo && corazon->rect.intersects(t.rect))
            simboloCorazon |= t.simbolo.startsWith(QStringLiteral("heart"));
        if (t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && comentar->rect.contains(t.rect))
            doce |= t.texto.layout->texto() == QStringLiteral("12");
    }
    EXPECT_TRUE(emoji);
    EXPECT_FALSE(simboloCorazon);
    EXPECT_TRUE(doce);
    // Save sits at the card's trailing edge, 9 points in.
    EXPECT_NEAR(d.zona(ZonaPost::guardar)->rect.right(), d.tarjeta.right() - 9, 0.01);
}

TEST(FeedAccionIcono, ElMuroPintaElRealceDelBotonBajoElPuntero)
{
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo modelo{base};
    modelo.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Yo"));
    FeedStore::Entrega carga;
    carga.conDatos = true;
    carga.lista.primera = true;
    auto post = std::make_shared<FeedPost>();
    post->id = QStringLiteral("p1");
    post->autorUid = QStringLiteral("otro");
    post->autorReal = QStringLiteral("Olga Paz");
    post->contenido = QStringLiteral("Hola equipo");
    post->comentarios = 3;
    carga.lista.cambios.push_back({post->id, post, -1, 0});
    modelo.store().aplicarMuro(carga, 25);
    QListView vista;
    ListaMuroModelo filas(modelo, &vista);
    filas.refrescar();
    vista.setModel(&filas);
    auto *delegado = new DelegadoMuro(filas, &vista, nullptr);
    vista.setItemDelegate(delegado);
    vista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista.setMouseTracking(true);
    vista.resize(720, 900);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    const int fila = filas.filaDe(QStringLiteral("p1"));
    ASSERT_GE(fila, 0);
    const QRect r = vista.visualRect(filas.index(fila));
    const DisenoTarjetaPost &d = delegado->diseno(filas.filas().at(fila), r.width(), false);
    const QRectF zona = d.zona(ZonaPost::comentar)->rect.translated(r.topLeft());
    // A corner of the button's box, clear of the symbol and the count.
    const QPoint esquina = (zona.topLeft() + QPointF(3, 14)).toPoint();
    const QImage antes = vista.viewport()->grab().toImage();
    QTest::mouseMove(vista.viewport(), zona.center().toPoint());
    EXPECT_EQ(delegado->encima(), std::make_pair(QStringLiteral("p1"), ZonaPost::comentar));
    EXPECT_TRUE(esperarQue([&] { return vista.viewport()->grab().toImage().pixel(esquina) != antes.pixel(esquina); }));
    // Off the button, the wash goes.
    QTest::mouseMove(vista.viewport(), (zona.topLeft() + QPointF(0, -40)).toPoint());
    EXPECT_TRUE(delegado->encima().first.isEmpty());
    EXPECT_TRUE(esperarQue([&] { return vista.viewport()->grab().toImage().pixel(esquina) == antes.pixel(esquina); }));
}

TEST(FeedAccionIcono, LasTarjetasSueltasSeElevanBajoElPuntero)
{
    // Reduced motion: the shadow comes and goes at once.
    Movimiento reducido(true);
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    FeedModelo modelo{base};
    modelo.iniciar(QStringLiteral("e1"), QStringLiteral("yo"), QStringLiteral("Yo"));
    auto post = std::make_shared<FeedPost>();
    post->id = QStringLiteral("p1");
    post->autorUid = QStringLiteral("otro");
    post->autorReal = QStringLiteral("Olga Paz");
    post->contenido = QStringLiteral("Hola equipo");
    TarjetaLibrePost tarjeta(modelo);
    tarjeta.resize(600, 400);
    tarjeta.fijar(post);
    tarjeta.resize(600, tarjeta.heightForWidth(600));
    FeedComposerTrigger composer(modelo);
    composer.resize(600, DelegadoMuro::kAltoComposer);
    struct Caso {
        QWidget *w;
        QPoint bajo;   // a point just under the card, where its shadow falls
    };
    for (const Caso &c : {Caso{&tarjeta, QPoint(300, int(tarjeta.diseno().tarjeta.bottom()) + 2)},
                          Caso{&composer, QPoint(300, DelegadoMuro::kAltoComposer - 3)}}) {
        c.w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.w));
        QEvent sale(QEvent::Leave);
        QApplication::sendEvent(c.w, &sale);
        const QRgb fuera = c.w->grab().toImage().pixel(c.bajo);
        QEnterEvent entra(QPointF(10, 10), QPointF(10, 10), c.w->mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(c.w, &entra);
        const QRgb encima = c.w->grab().toImage().pixel(c.bajo);
        EXPECT_LT(qGray(encima), qGray(fuera)) << c.w->metaObject()->className();
        QApplication::sendEvent(c.w, &sale);
        EXPECT_EQ(c.w->grab().toImage().pixel(c.bajo), fuera) << c.w->metaObject()->className();
        c.w->hide();
    }
}
