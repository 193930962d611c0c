// The plain wall asks for its next page when the load-more row comes within a screen of the
// view's bottom, once per page, so a wheel going down meets the page's posts and never the row;
// a search, a filter, another order and a hidden list leave the row to its button. A page that
// comes in while the wheel turns moves nothing on screen, and the wall after it shows what a wall
// made afresh shows. A card clicked repaints that card alone.
#include "feed/FeedFiltros.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <optional>

using db::Value;

namespace {

constexpr int kPosts = 110;

struct Pantalla {
    std::unique_ptr<FeedModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    FeedContenido *muro = nullptr;

    QListView *lista() const { return muro->lista(); }
    QWidget *vp() const { return muro->lista()->viewport(); }
    ListaMuroModelo *filas() const { return muro->filas(); }
    FeedStore &store() const { return modelo->store(); }
    int postsEnFilas() const
    {
        int n = 0;
        for (const FilaMuro &f : filas()->filas())
            n += f.tipo == FilaMuro::Tipo::post;
        return n;
    }
    QRect rectMas() const
    {
        const int fila = filas()->filaDe(QStringLiteral("#mas"));
        return fila < 0 ? QRect() : lista()->visualRect(filas()->index(fila));
    }
    bool masEnPantalla() const
    {
        const QRect r = rectMas();
        return r.isValid() && vp()->rect().intersects(r);
    }
    // Scrolls so that the load-more row's top sits `abajo` points under the viewport's bottom.
    void masBajoElFondo(int abajo)
    {
        QScrollBar *b = lista()->verticalScrollBar();
        b->setValue(b->value() + rectMas().top() - vp()->height() - abajo);
    }
    // The first post on screen and where its row starts.
    std::pair<QString, int> lugar() const
    {
        for (int i = 0; i < filas()->rowCount(); ++i) {
            const QRect r = lista()->visualRect(filas()->index(i));
            if (r.bottom() >= 0 && filas()->filas().at(i).tipo == FilaMuro::Tipo::post)
                return {filas()->filas().at(i).id, r.top()};
        }
        return {};
    }
    // What the window shows: the frames painted into its backing store, not a fresh rendering.
    QImage vpEnPantalla() const
    {
        const QImage todo = ventana->screen()->grabWindow(ventana->winId()).toImage();
        return todo.copy(QRect(vp()->mapTo(ventana.get(), QPoint()), vp()->size())).convertToFormat(QImage::Format_RGB32);
    }
};

struct PaginaAdelantadaMuro : EntornoMuro {
    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        // Beto's posts, newest last, one to three lines each; every fourth an announcement.
        for (int i = 0; i < kPosts; ++i) {
            std::string texto = "Publicación " + std::to_string(i) + ": acuerdos de la reunión " + std::to_string(i * 37);
            for (int l = 0; l < i % 3; ++l)
                texto += "\nPunto " + std::to_string(l + 1) + " del pedido " + std::to_string(i * 911);
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(1000 + i)),
                                   Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                               {"contenido", Value(texto)}, {"esComunicado", Value(i % 4 == 0)},
                                               {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
        }
        // The pointer away from the window: over a card it would light up its buttons.
        QCursor::setPos(QPoint(3000, 3000));
    }
    Pantalla abrir(std::function<void(Pantalla &)> antesDeMostrar = {})
    {
        Pantalla p;
        p.modelo = std::make_unique<FeedModelo>(*dbAna);
        p.ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(p.ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        p.muro = new FeedContenido(*p.modelo, PiezasMuro{}, p.ventana.get());
        h->addWidget(p.muro);
        p.ventana->resize(900, 800);
        p.modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        if (antesDeMostrar)
            antesDeMostrar(p);
        p.ventana->show();
        // Active before anything is measured: a window activated late hands the list the focus
        // then, and a list given the focus with no current row makes one and repaints.
        QApplication::setActiveWindow(p.ventana.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.ventana.get()));
        EXPECT_TRUE(esperarQue([&] { return !p.store().cargando() && p.postsEnFilas() >= 1; }));
        girar(100);
        return p;
    }
};

} // namespace

TEST_F(PaginaAdelantadaMuro, PideLaPaginaUnaPantallaAntesDeLaFilaSoloEnElMuroSinMas)
{
    struct Caso {
        const char *nombre;
        std::function<void(Pantalla &)> poner;
        bool pideSola;
    };
    const Caso casos[] = {
        {"el muro sin más", [](Pantalla &) {}, true},
        {"una búsqueda", [](Pantalla &p) { p.modelo->ponerBusqueda(QStringLiteral("Publicación")); }, false},
        {"un filtro", [](Pantalla &p) { p.modelo->ponerFiltro(FeedFiltro::comunicados); }, false},
        {"otro orden", [](Pantalla &p) { p.modelo->ponerOrden(FeedOrden::antiguas); }, false},
        {"la lista oculta", [](Pantalla &p) { p.modelo->ponerSeccion(FeedSeccion::cultura); }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Pantalla p = abrir();
        c.poner(p);
        girar(100);
        ASSERT_TRUE(p.rectMas().isValid()) << "the wall holds more than it shows";
        const int alto = p.vp()->height();
        // A screen and a half under the bottom: too far, in every case.
        if (p.rectMas().top() > 3 * alto) {
            p.masBajoElFondo(alto * 3 / 2);
            girar(100);
            EXPECT_EQ(p.store().limite(), 25);
        }
        // Half a screen under it: the plain wall asks now, the row not yet on screen.
        p.masBajoElFondo(alto / 2);
        ASSERT_FALSE(p.masEnPantalla());
        girar(100);
        EXPECT_EQ(p.store().limite(), c.pideSola ? 50 : 25);
        if (c.pideSola) {
            ASSERT_TRUE(esperarQue([&] { return p.postsEnFilas() == 50 && p.filas()->enEspera().isEmpty(); }));
            EXPECT_FALSE(p.masEnPantalla()) << "the page came in before the row showed";
            // Once for that page: the new row is a page further down, so nothing more is asked
            // for, whatever else refreshes the wall meanwhile.
            girar(100);
            p.modelo->ponerSelId(QStringLiteral("p1100"));
            girar(200);
            EXPECT_EQ(p.store().limite(), 50);
            EXPECT_EQ(p.postsEnFilas(), 50);
            continue;
        }
        if (!p.lista()->isVisible())
            continue;
        // Scrolled to the row itself: still only its button asks.
        p.lista()->verticalScrollBar()->setValue(p.lista()->verticalScrollBar()->maximum());
        girar(200);
        ASSERT_TRUE(p.masEnPantalla());
        EXPECT_EQ(p.store().limite(), 25);
        const QRect r = p.rectMas();
        QTest::mouseClick(p.vp(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(p.store().limite(), 50) << "its button still asks";
    }
}

// The wheel at a steady pace down three pages: each frame's screen, what shows and where.
TEST_F(PaginaAdelantadaMuro, LaRuedaBajaTresPaginasSinVerLaFilaYLaPaginaNoMueveLoQueSeVe)
{
    Pantalla p = abrir();
    struct Insercion {
        std::pair<QString, int> antes, despues;
    };
    QList<Insercion> inserciones;
    QObject::connect(p.filas(), &QAbstractItemModel::rowsAboutToBeInserted, p.muro, [&] {
        inserciones.append({p.lugar(), {}});
    });
    QObject::connect(p.filas(), &QAbstractItemModel::rowsInserted, p.muro, [&] {
        // The rows laid out now, as the view does before the frame.
        p.lista()->doItemsLayout();
        inserciones.last().despues = p.lugar();
    });
    const QPointF centro = QPointF(p.vp()->rect().center());
    int cuadros = 0, conFila = 0;
    QElapsedTimer t;
    t.start();
    for (int muesca = 0; p.postsEnFilas() < 100 && t.elapsed() < 60000; ++muesca) {
        // A notch every 40 ms, its frame right after.
        while (t.elapsed() < muesca * 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QWheelEvent rueda(centro, p.vp()->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(p.vp(), &rueda);
        p.vp()->repaint();
        ++cuadros;
        conFila += p.masEnPantalla();
    }
    ASSERT_EQ(p.postsEnFilas(), 100);
    EXPECT_EQ(conFila, 0) << "of " << cuadros << " frames, these showed the load-more row";
    EXPECT_EQ(p.store().limite(), 100) << "each page asked for once";
    ASSERT_EQ(inserciones.size(), 3);
    for (const Insercion &i : inserciones) {
        EXPECT_FALSE(i.antes.first.isEmpty());
        EXPECT_EQ(i.despues, i.antes) << "what was on screen stays where it was";
    }

    // What shows then is what a wall made afresh shows at that place: the same posts laid out at
    // once (its list hidden while they come, so no page waits) and scrolled there.
    girar(400);
    const int valor = p.lista()->verticalScrollBar()->value();
    const QImage despues = p.vpEnPantalla();
    capturarPng(p.ventana.get(), "muro_pagina_adelantada");
    p.ventana.reset();
    p.modelo.reset();
    Pantalla nueva = abrir([](Pantalla &q) { q.modelo->ponerSeccion(FeedSeccion::cultura); });
    for (int n = 50; n <= 100; n += 25) {
        nueva.store().cargarMas();
        ASSERT_TRUE(esperarQue([&] { return !nueva.store().cargandoMas() && nueva.postsEnFilas() == n; }));
    }
    EXPECT_TRUE(nueva.filas()->enEspera().isEmpty());
    nueva.modelo->ponerSeccion(FeedSeccion::muro);
    girar(100);
    ASSERT_TRUE(nueva.lista()->isVisible());
    nueva.lista()->verticalScrollBar()->setValue(valor);
    girar(400);
    ASSERT_EQ(nueva.lista()->verticalScrollBar()->value(), valor);
    const QImage fresca = nueva.vpEnPantalla();
    EXPECT_EQ(despues.size(), fresca.size());
    EXPECT_TRUE(despues == fresca) << "the wall after its pages paints as one made afresh";
}

namespace {

// Counts the paints of every widget under `raiz` while it lives.
struct ContarPinturas : QObject {
    QHash<QWidget *, int> pinturas;
    bool activo = true;
    explicit ContarPinturas(QWidget *raiz)
    {
        for (QWidget *w : raiz->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && activo)
            ++pinturas[static_cast<QWidget *>(o)];
        return false;
    }
    // The painted widgets among `w` and its descendants.
    QStringList pintadasEn(QWidget *w) const
    {
        QStringList r;
        for (auto it = pinturas.cbegin(); it != pinturas.cend(); ++it)
            if (it.key() == w || w->isAncestorOf(it.key()))
                r << QString::fromLatin1(it.key()->metaObject()->className()) + u':' + it.key()->objectName();
        r.sort();
        return r;
    }
};

} // namespace

// At the wall's top, a page asked for and come in changes nothing that shows until it goes in:
// the mood card, its cells, the bar's buttons, the floating create button and climate bar are
// not painted again (each refresh of the screen repainted them all). What does
// change is still painted: in dark appearance the window shows what a fresh rendering of it does.
TEST_F(PaginaAdelantadaMuro, UnaPaginaNoRepintaLoQueArribaNoCambia)
{
    Pantalla p = abrir();
    // A post selected: the climate bar floats (it shows only then).
    ASSERT_FALSE(p.store().posts().isEmpty());
    p.modelo->ponerSelId(p.store().posts().first()->id);
    p.lista()->setFocus();   // not the search field, whose caret blinks
    ASSERT_TRUE(p.lista()->hasFocus());
    girar(400);
    bool entra = false;
    {
        ContarPinturas contar(p.ventana.get());
        // Until the page goes in (its rows then are painted, and what they push down).
        QObject::connect(p.filas(), &QAbstractItemModel::rowsAboutToBeInserted, &contar, [&] {
            entra = true;
            contar.activo = false;
        });
        p.store().cargarMas();
        ASSERT_TRUE(esperarQue([&] { return entra; }));
        const QString arriba[] = {QStringLiteral("tarjetaAnimo"), QStringLiteral("feed.lista.seccion.muro"),
                                  QStringLiteral("feed.lista.seccion.cultura"), QStringLiteral("feed.lista.filtro"),
                                  QStringLiteral("feed.lista.crear"), QStringLiteral("crearFlotante"),
                                  QStringLiteral("climaBarra")};
        for (const QString &nombre : arriba) {
            QWidget *w = p.ventana->findChild<QWidget *>(nombre);
            ASSERT_TRUE(w && w->isVisible()) << nombre.toStdString();
            EXPECT_EQ(contar.pintadasEn(w).join(u' ').toStdString(), "") << nombre.toStdString() << " painted again, unchanged";
        }
    }
    ASSERT_TRUE(esperarQue([&] { return p.postsEnFilas() == 50; }));
    girar(300);

    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(400);
    const QImage pantalla = p.ventana->screen()->grabWindow(p.ventana->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresca = p.ventana->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    ASSERT_EQ(pantalla.size(), fresca.size());
    EXPECT_TRUE(pantalla == fresca) << "what shows is what the window paints now";
    if (pantalla != fresca) {
        pantalla.save(carpetaCapturas() + QStringLiteral("/muro_oscuro_en_pantalla.png"));
        fresca.save(carpetaCapturas() + QStringLiteral("/muro_oscuro_fresco.png"));
    }
}

namespace {

// The regions the viewport is painted in while it lives.
struct RegionesPintadas : QObject {
    QRegion region;
    int pinturas = 0;
    explicit RegionesPintadas(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(e)->region();
            ++pinturas;
        }
        return false;
    }
};

} // namespace

// A page that goes in repaints only what it moved: under the rows on screen (the load-more row
// a little under the view's bottom) nothing of the viewport, and with the load-more row on
// screen, from that row's top down. Either way the screen then shows what a fresh rendering of
// the viewport does.
TEST_F(PaginaAdelantadaMuro, UnaPaginaQueEntraRepintaSoloDesdeDondeEntra)
{
    struct Caso {
        const char *nombre;
        bool filaEnPantalla;
    };
    for (const Caso c : {Caso{"bajo la vista", false}, Caso{"con la fila de más a la vista", true}}) {
        SCOPED_TRACE(c.nombre);
        Pantalla p = abrir();
        p.lista()->setFocus();   // not the search field, whose caret blinks
        ASSERT_TRUE(p.lista()->hasFocus());
        girar(200);
        const int alto = p.vp()->height();
        std::optional<RegionesPintadas> pintado;
        int arriba = 0;
        bool filaVista = false;
        QObject::connect(p.filas(), &QAbstractItemModel::rowsAboutToBeInserted, p.muro, [&] {
            arriba = p.rectMas().top();   // where the page goes in: the load-more row stays last
            filaVista = p.masEnPantalla();
            pintado.emplace(p.vp());
        });
        // At the wall's end the row asks for the page itself; a little under the bottom, too.
        if (c.filaEnPantalla)
            p.lista()->verticalScrollBar()->setValue(p.lista()->verticalScrollBar()->maximum());
        else
            p.masBajoElFondo(alto / 2);
        ASSERT_TRUE(esperarQue([&] { return p.postsEnFilas() == 50 && p.filas()->enEspera().isEmpty(); }));
        girar(300);
        ASSERT_TRUE(pintado);
        EXPECT_EQ(filaVista, c.filaEnPantalla);
        const QRegion encima = pintado->region.intersected(QRect(0, 0, p.vp()->width(), std::max(arriba, 0)));
        EXPECT_TRUE(encima.isEmpty()) << "painted again above where the page went in (at " << arriba << "): "
                                      << encima.boundingRect().top() << "–" << encima.boundingRect().bottom();
        if (c.filaEnPantalla) {
            EXPECT_FALSE(pintado->region.isEmpty()) << "what the page moved on screen is painted";
        }
        const QImage pantalla = p.vpEnPantalla();
        const QImage fresca = p.vp()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(pantalla.size(), fresca.size());
        EXPECT_TRUE(pantalla == fresca) << "what shows is what the viewport paints now";
        if (pantalla != fresca) {
            pantalla.save(carpetaCapturas() + QStringLiteral("/muro_entrada_en_pantalla.png"));
            fresca.save(carpetaCapturas() + QStringLiteral("/muro_entrada_fresca.png"));
        }
    }
}

// A card pressed and let go (a click that opens its post) paints that card and nothing else of
// the wall: not the rows above it, nor the viewport around it, though the click also takes the
// focus from the search field to the list.
TEST_F(PaginaAdelantadaMuro, UnaTarjetaPulsadaPintaSoloLaTarjeta)
{
    Pantalla p = abrir();
    QWidget *campo = p.ventana->findChild<QWidget *>(QStringLiteral("buscarFeed"));
    ASSERT_TRUE(campo);
    campo->setFocus();
    ASSERT_TRUE(campo->hasFocus());
    girar(400);
    const auto [id, arriba] = p.lugar();
    ASSERT_FALSE(id.isEmpty());
    const QRect tarjeta = p.lista()->visualRect(p.filas()->index(p.filas()->filaDe(id)));
    ASSERT_TRUE(p.vp()->rect().contains(tarjeta.center()));
    RegionesPintadas pintado(p.vp());
    ContarPinturas contar(p.ventana.get());
    // Where a card has no button: its text.
    const QPoint punto(tarjeta.center().x(), tarjeta.bottom() - 12);
    QTest::mousePress(p.vp(), Qt::LeftButton, {}, punto);
    girar(50);
    QTest::mouseRelease(p.vp(), Qt::LeftButton, {}, punto);
    girar(400);   // the card rising again
    EXPECT_TRUE(p.lista()->hasFocus());
    EXPECT_EQ(p.filas()->filas().at(p.lista()->currentIndex().row()).id, id);
    EXPECT_GT(pintado.pinturas, 0);
    const QRegion fuera = pintado.region.subtracted(tarjeta);
    EXPECT_TRUE(fuera.isEmpty()) << "painted outside the card: " << fuera.boundingRect().top() << "–"
                                 << fuera.boundingRect().bottom();
    EXPECT_EQ(contar.pintadasEn(p.ventana->findChild<QWidget *>(QStringLiteral("tarjetaAnimo"))).join(u' ').toStdString(), "");
}
