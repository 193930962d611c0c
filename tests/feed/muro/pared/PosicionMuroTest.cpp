// Where the wall was left is where it is found: the wall screen as the window holds it, one page
// of a stack of areas, its model stopped when another area shows and started again when the feed
// comes back. Scrolled past several pages, the first post on screen and how far it sits from the
// top are the same after the return, whatever came meanwhile: a page asked for just before
// leaving, posts edited or written, the wall hidden behind its own culture section.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

using db::Value;

namespace {

struct PosicionMuro : EntornoMuro {
    // Carla reads the wall from another process's clients, over the service's address as the
    // window reaches a standalone service: each answer comes in a later turn of the event loop.
    OtraSesion remota{e.url(), e.servicio().opciones().clave};
    QString carla;
    std::unique_ptr<FeedModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    QStackedWidget *areas = nullptr;
    FeedContenido *muro = nullptr;
    QLabel *otraArea = nullptr;

    // The first post on screen and where its row starts in the viewport.
    struct Lugar {
        QString id;
        int arriba = 0;
        friend bool operator==(const Lugar &, const Lugar &) = default;
        friend std::ostream &operator<<(std::ostream &o, const Lugar &l)
        {
            return o << l.id.toStdString() << " @ " << l.arriba;
        }
    };

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        // 130 posts of Beto's, of three heights (one, three and six lines), newest first.
        for (int i = 0; i < 130; ++i) {
            std::string texto = "Publicación " + std::to_string(i);
            for (int l = 0; l < (i % 3) * 2 + (i % 3 == 2); ++l)
                texto += "\nLínea " + std::to_string(l + 1) + " de la publicación " + std::to_string(i);
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(1000 + i)),
                                   Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                               {"contenido", Value(texto)},
                                               {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
        }
        carla = remota.entrar("carla@ejemplo.test");
        ASSERT_FALSE(carla.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + carla.toStdString(),
                               Value::map({{"nombre", Value("Carla Sanz")}, {"rol", Value("miembro")}})));
        modelo = std::make_unique<FeedModelo>(*remota.db);
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        areas = new QStackedWidget(ventana.get());
        muro = new FeedContenido(*modelo, PiezasMuro{}, areas);
        otraArea = new QLabel(QStringLiteral("Trabajo"), areas);
        areas->addWidget(muro);
        areas->addWidget(otraArea);
        h->addWidget(areas);
        ventana->resize(640, 860);
        modelo->iniciar(QStringLiteral("e1"), carla, QStringLiteral("Carla Sanz"));
        ventana->show();
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->filtrados().size() == 25; }));
        ASSERT_TRUE(esperarQue([&] { return modelo->directorio().miembros().size() == 3; }));
        girar(50);
    }
    void TearDown() override
    {
        ventana.reset();
        modelo.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }

    QListView *lista() const { return muro->lista(); }
    ListaMuroModelo *filas() const { return muro->filas(); }

    // What the window does when another area is chosen in the sidebar: the feed's model stops,
    // then its page gives way.
    void irAOtraArea()
    {
        modelo->detener();
        areas->setCurrentWidget(otraArea);
    }
    // And when "Feed" is chosen again: the model starts again, then its page shows.
    void volverAlFeed()
    {
        modelo->iniciar(QStringLiteral("e1"), carla, QStringLiteral("Carla Sanz"));
        areas->setCurrentWidget(muro);
    }
    // The wheel turned `pasos` notches down over the wall, as the user does it.
    void rueda(int pasos)
    {
        QWidget *vp = lista()->viewport();
        const QPointF centro = QPointF(vp->rect().center());
        for (int i = 0; i < pasos; ++i) {
            QWheelEvent ev(centro, vp->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &ev);
            QCoreApplication::processEvents();
        }
    }
    // Wheels down until `n` posts are loaded (the load-more row asks for each page as it shows).
    bool cargarConLaRueda(int n)
    {
        return esperarQue(
            [&] {
                if (modelo->filtrados().size() >= n && !modelo->store().cargandoMas())
                    return true;
                rueda(4);
                return false;
            },
            20000);
    }
    Lugar lugar() const
    {
        const int n = filas()->rowCount();
        for (int i = 0; i < n; ++i) {
            const QRect r = lista()->visualRect(filas()->index(i));
            if (r.bottom() >= 0 && filas()->filas().at(i).tipo == FilaMuro::Tipo::post)
                return {filas()->filas().at(i).id, r.top()};
        }
        return {};
    }
    // Scrolls so that post `id`'s row starts `arriba` points above the viewport's top.
    void ponerArriba(const QString &id, int arriba)
    {
        const int fila = filas()->filaDe(id);
        ASSERT_GE(fila, 0) << id.toStdString();
        QScrollBar *b = lista()->verticalScrollBar();
        b->setValue(b->value() + lista()->visualRect(filas()->index(fila)).top() + arriba);
        girar(30);
        ASSERT_EQ(lugar(), (Lugar{id, -arriba}));
    }
    // The card's body of post `id`, clicked as the user does (it selects the post).
    void clicEn(const QString &id)
    {
        const int fila = filas()->filaDe(id);
        ASSERT_GE(fila, 0);
        lista()->scrollTo(filas()->index(fila));
        const QRect r = lista()->visualRect(filas()->index(fila));
        const DisenoTarjetaPost &d = muro->delegado()->diseno(filas()->filas().at(fila), r.width(), false);
        // A point of the card that is no button of it.
        for (double y = d.tarjeta.top() + 4; y < d.tarjeta.bottom(); y += 4) {
            const QPointF punto(d.tarjeta.right() - 8, y);
            if (const ZonaTarjeta *z = d.zonaEn(punto); z && z->tipo == ZonaPost::abrir) {
                QTest::mouseClick(lista()->viewport(), Qt::LeftButton, {}, (punto + r.topLeft()).toPoint());
                return;
            }
        }
        FAIL() << "no plain point on the card";
    }
};

TEST_F(PosicionMuro, VolverAlFeedDejaElMuroDondeEstabaTrasVariasPaginas)
{
    // One post open in the detail (its row current), then far down past several pages.
    clicEn(QStringLiteral("p1127"));
    ASSERT_EQ(modelo->selId(), QStringLiteral("p1127"));
    ASSERT_TRUE(cargarConLaRueda(100));
    ASSERT_GE(modelo->filtrados().size(), 100);
    ponerArriba(QStringLiteral("p1050"), 37);
    const Lugar antes = lugar();
    capturarPng(ventana.get(), "muro_posicion_antes");

    irAOtraArea();
    girar(150);
    volverAlFeed();
    // The wall shows its posts all along (no placeholder while the service answers again).
    EXPECT_EQ(muro->pila()->currentWidget(), lista());
    EXPECT_EQ(lugar(), antes);
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
    girar(200);
    EXPECT_EQ(lugar(), antes);
    EXPECT_EQ(modelo->filtrados().size(), 100);
    EXPECT_EQ(modelo->selId(), QStringLiteral("p1127"));
    capturarPng(ventana.get(), "muro_posicion_despues");

    // Twice more, with dark appearance on the second: the same place each time.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        if (vuelta == 1)
            TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        irAOtraArea();
        girar(50);
        volverAlFeed();
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
        girar(100);
        EXPECT_EQ(lugar(), antes) << "vuelta " << vuelta;
    }
    capturarPng(ventana.get(), "muro_posicion_oscuro");
    // The wall still scrolls on from there and pages on at its end.
    const int valor = lista()->verticalScrollBar()->value();
    rueda(3);
    EXPECT_GT(lista()->verticalScrollBar()->value(), valor);
    ASSERT_TRUE(cargarConLaRueda(125));
    EXPECT_EQ(modelo->selId(), QStringLiteral("p1127"));
}

TEST_F(PosicionMuro, LoQueLlegaMientrasOtraAreaSeVeNoMueveElMuro)
{
    ASSERT_TRUE(cargarConLaRueda(50));
    // A place more than two screens above the wall's end (nearer, the next page is asked for).
    ponerArriba(QStringLiteral("p1110"), 12);
    ASSERT_FALSE(modelo->store().cargandoMas());
    const Lugar antes = lugar();
    // The end comes into view and the last page is asked for; the user goes back up and leaves
    // before it arrives.
    lista()->verticalScrollBar()->setValue(lista()->verticalScrollBar()->maximum());
    ASSERT_TRUE(modelo->store().cargandoMas());
    const int limite = modelo->store().limite();
    ponerArriba(QStringLiteral("p1110"), 12);
    irAOtraArea();
    // Meanwhile Beto edits the post on top of the screen (longer now) and one above it, and
    // writes a new one: the top of the wall.
    ASSERT_TRUE(e.escribir(post("p1110"), Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                                      {"contenido", Value("Editada\ncon\nmás\nlíneas\nque\nantes")},
                                                      {"ts", Value(db::Timestamp{1700000000 + 110 * 60, 0})}})));
    ASSERT_TRUE(e.escribir(post("p1115"), Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                                      {"contenido", Value("Una sola línea ahora")},
                                                      {"ts", Value(db::Timestamp{1700000000 + 115 * 60, 0})}})));
    ASSERT_TRUE(e.escribir(post("nueva"), Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                                      {"contenido", Value("Recién escrita\nen dos líneas")},
                                                      {"ts", Value(db::Timestamp{1800000000, 0})}})));
    girar(150);
    volverAlFeed();
    ASSERT_TRUE(esperarQue([&] {
        return !modelo->store().cargando() && modelo->store().porId(QStringLiteral("nueva"))
            && modelo->store().porId(QStringLiteral("p1110"))->contenido.startsWith(QStringLiteral("Editada"));
    }));
    girar(200);
    EXPECT_EQ(modelo->store().limite(), limite);
    EXPECT_EQ(modelo->filtrados().size(), 75) << "the page asked for before leaving, the new post on top";
    EXPECT_EQ(lugar(), antes);
    EXPECT_GE(filas()->filaDe(QStringLiteral("nueva")), 0);
    capturarPng(ventana.get(), "muro_posicion_editada");
}

TEST_F(PosicionMuro, UnaPaginaYUnaEdicionConElMuroTrasLaCulturaNoLoMueven)
{
    ASSERT_TRUE(cargarConLaRueda(75));
    ponerArriba(QStringLiteral("p1070"), 50);
    const Lugar antes = lugar();
    // The culture section hides the wall; its store stays live.
    modelo->ponerSeccion(FeedSeccion::cultura);
    girar(30);
    ASSERT_FALSE(lista()->isVisible());
    modelo->store().cargarMas();
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargandoMas() && modelo->filtrados().size() == 100; }));
    ASSERT_TRUE(e.escribir(post("p1071"), Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                                      {"contenido", Value("Más larga\nque\nantes\nahora")},
                                                      {"ts", Value(db::Timestamp{1700000000 + 71 * 60, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->store().porId(QStringLiteral("p1071"))->contenido.startsWith(QStringLiteral("Más")); }));
    girar(150);
    modelo->ponerSeccion(FeedSeccion::muro);
    girar(150);
    ASSERT_TRUE(lista()->isVisible());
    EXPECT_EQ(lugar(), antes);
}

// Left past the feed's wait, the wall keeps its newest page and nothing else: back, it shows
// that page at its top at once (no placeholder, no empty list), the service's answer changes
// nothing, no page is asked for by itself, and the wheel pages on from there.
TEST_F(PosicionMuro, DejadoUnRatoVuelveArribaConSusPostsMasNuevosAlInstante)
{
    modelo->fijarEsperaSoltar(1500);
    clicEn(QStringLiteral("p1127"));
    ASSERT_TRUE(cargarConLaRueda(100));
    ponerArriba(QStringLiteral("p1050"), 37);
    const int conTodas = muro->delegado()->cartasGuardadas();
    ASSERT_GE(conTodas, 100);

    QElapsedTimer fuera;
    fuera.start();
    irAOtraArea();
    girar(100);
    // Not yet: a short absence keeps everything. Asked of the time that really passed: on a
    // loaded machine a tenth of a second's turns can outlast the wait.
    const qsizetype trasUnRato = modelo->store().posts().size();
    if (fuera.elapsed() < modelo->esperaSoltar()) {
        EXPECT_EQ(trasUnRato, 100) << "not yet: a short absence keeps everything";
    }
    ASSERT_TRUE(esperarQue([&] { return modelo->store().posts().size() == FeedModelo::kPostsTrasSoltar; }, 8000));
    EXPECT_EQ(modelo->store().limite(), FeedModelo::kPostsTrasSoltar);
    EXPECT_EQ(modelo->filtrados().size(), FeedModelo::kPostsTrasSoltar);
    EXPECT_EQ(modelo->selId(), QStringLiteral("p1127")) << "its post is among the newest kept";
    int postsEnFilas = 0;
    for (const FilaMuro &f : filas()->filas())
        postsEnFilas += f.tipo == FilaMuro::Tipo::post;
    EXPECT_EQ(postsEnFilas, FeedModelo::kPostsTrasSoltar);
    EXPECT_LE(muro->delegado()->cartasGuardadas(), filas()->rowCount()) << "the cards of the posts that went go too";
    EXPECT_EQ(muro->delegado()->disenosGuardados(), 0);

    volverAlFeed();
    // The frame it comes back in: the list with the newest post first, at the top.
    EXPECT_EQ(muro->pila()->currentWidget(), lista());
    EXPECT_EQ(lista()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(lugar().id.toStdString(), "p1129");
    ventana->repaint();
    EXPECT_EQ(lugar().id.toStdString(), "p1129");
    capturarPng(ventana.get(), "muro_soltado_vuelta");
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
    girar(300);
    EXPECT_EQ(modelo->store().posts().size(), FeedModelo::kPostsTrasSoltar);
    EXPECT_TRUE(modelo->store().hayMas());
    EXPECT_FALSE(modelo->store().cargandoMas()) << "no page asked for while its row is off screen";
    EXPECT_EQ(lugar().id.toStdString(), "p1129");
    EXPECT_EQ(modelo->selId(), QStringLiteral("p1127"));

    ASSERT_TRUE(cargarConLaRueda(75));
    EXPECT_EQ(modelo->store().posts().last()->id.toStdString(), "p1055");
}

// The post open in the detail column goes with the posts past the newest page: nothing stays
// selected that the wall no longer holds.
TEST_F(PosicionMuro, DejadoUnRatoSueltaLaSeleccionQueYaNoTiene)
{
    modelo->fijarEsperaSoltar(1500);
    ASSERT_TRUE(cargarConLaRueda(50));
    clicEn(QStringLiteral("p1090"));
    ASSERT_EQ(modelo->selId(), QStringLiteral("p1090"));
    irAOtraArea();
    ASSERT_TRUE(esperarQue([&] { return modelo->store().posts().size() == FeedModelo::kPostsTrasSoltar; }, 8000));
    EXPECT_FALSE(modelo->selId());
    volverAlFeed();
    EXPECT_EQ(lugar().id.toStdString(), "p1129");
    EXPECT_TRUE(lista()->selectionModel()->selectedIndexes().isEmpty());
}

} // namespace

// A wall made while its page is hidden (the window makes it again when the feed comes back after
// a long absence) fills from its model at the size a hidden widget has; the frame it first shows
// in lays its cards out, and puts the widgets of its first rows over them, at the width it is
// shown at, not a turn later.
TEST_F(PosicionMuro, HechoOcultoSeMuestraYaAlAnchoDeSuPagina)
{
    irAOtraArea();
    girar(50);
    delete muro;
    modelo->iniciar(QStringLiteral("e1"), carla, QStringLiteral("Carla Sanz"));
    muro = new FeedContenido(*modelo, PiezasMuro{}, areas);
    areas->addWidget(muro);
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && filas()->rowCount() > 25; }));
    girar(100);
    ASSERT_LT(lista()->viewport()->width(), 400) << "laid out hidden, at a hidden widget's size";

    // The rows on the first screen and the widgets over them, as they stand.
    const auto colocacion = [this] {
        QList<QRect> r;
        for (int i = 0; i < filas()->rowCount(); ++i) {
            r << lista()->visualRect(filas()->index(i));
            if (r.last().top() > lista()->viewport()->height())
                break;
        }
        for (QWidget *w : lista()->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            r << (w->isHidden() ? QRect() : w->geometry());
        return r;
    };
    areas->setCurrentWidget(muro);
    // The first frame: the layouts posted before it, nothing else.
    for (int pasada = 0; pasada < 3; ++pasada)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int ancho = lista()->viewport()->width();
    ASSERT_GT(ancho, 500);
    const QList<QRect> primera = colocacion();
    int widgets = 0;
    for (QWidget *w : lista()->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) {
            ++widgets;
            EXPECT_EQ(w->width(), ancho) << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    EXPECT_GE(widgets, 2) << "the trigger and the stories bar";
    // What the later turns settle on is what that frame showed.
    girar(400);
    const QList<QRect> asentada = colocacion();
    ASSERT_EQ(primera.size(), asentada.size());
    for (int i = 0; i < primera.size(); ++i)
        EXPECT_EQ(primera[i], asentada[i]) << "item " << i;
    capturarPng(ventana.get(), "muro_hecho_oculto");
}
