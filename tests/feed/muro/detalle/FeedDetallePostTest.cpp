// The post detail's comments on a real embedded service, driven on the painted views of two
// signed-in members: the comments card's states and paging, a comment written with a mention
// picked from the strip, a reply and a reaction from a painted row, the row's menu for each
// reader, and the comment sheets.
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedModelo.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/detalle/TarjetaComentariosPost.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaMovimiento.h"
#include "support/EsperaEventos.h"

#include "kit/HojaReportar.h"
#include "chat/hojas/HojasMensaje.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using db::Value;

namespace {

struct DetallePost : PantallaMuro {
    QString postId = QStringLiteral("p1");

    void SetUp() override
    {
        PantallaMuro::SetUp();
        ASSERT_TRUE(e.escribir(post("p1"), Value::map({{"autorUid", Value(ana.toStdString())},
                                                       {"autor", Value("Ana Ruiz")},
                                                       {"contenido", Value("Reunión el viernes")},
                                                       {"comentarios", Value(0)},
                                                       {"ts", Value(db::Timestamp{1767000000, 0})}})));
        ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(postId) && b.modelo->store().porId(postId); }));
        a.modelo->ponerSelId(postId);
        b.modelo->ponerSelId(postId);
        ASSERT_TRUE(esperarQue([&] { return !coms(a)->cargando() && !coms(b)->cargando(); }));
    }
    static FeedDetallePost *vista(Lado &l) { return l.detalle->detallePost(); }
    static TarjetaComentariosPost *tarjeta(Lado &l) { return vista(l)->comentarios(); }
    static FeedComentariosStore *coms(Lado &l) { return &vista(l)->store(); }
    static ComposerComentarioPost *composer(Lado &l) { return vista(l)->composer(); }
    // Selects post `id` in `l` and checks that the frame it opens in, before any turn of the event
    // loop, holds its first 30 comments and is the column that stays.
    // Beto's post `id` at `segundos`, with 40 comments none of its readers opened, on both walls.
    void postConComentarios(const char *id, const char *contenido, qint64 segundos)
    {
        ASSERT_TRUE(e.escribir(post(id), Value::map({{"autorUid", Value(beto.toStdString())},
                                                     {"autor", Value("Beto Gil")},
                                                     {"contenido", Value(contenido)},
                                                     {"comentarios", Value(40)},
                                                     {"ts", Value(db::Timestamp{segundos, 0})}})));
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(e.escribir(post(id) + "/comentarios/c" + std::to_string(100 + i),
                                   Value::map({{"autorUid", Value((i % 2 ? beto : ana).toStdString())},
                                               {"texto", Value("comentario " + std::to_string(i))},
                                               {"ts", Value(db::Timestamp{1767000600 + i, 0})}})));
        const QString clave = QString::fromLatin1(id);
        ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(clave) != nullptr; }));
    }
    static void abreConSusComentariosEnElPrimerCuadro(Lado &l, const QString &id)
    {
        l.modelo->ponerSelId(id);
        ASSERT_EQ(vista(l)->postId(), id);
        EXPECT_EQ(tarjeta(l)->estado(), QStringLiteral("lista"));
        EXPECT_EQ(tarjeta(l)->filas()->rowCount(), 30);
        QWidget *columna = vista(l)->desplazable()->viewport();
        const QImage primero = columna->grab().toImage();
        girar(600);
        EXPECT_TRUE(primero == columna->grab().toImage()) << "the column changed after its first frame";
        EXPECT_EQ(tarjeta(l)->filas()->rowCount(), 30);
    }
    void escribirComentario(const std::string &id, const QString &autorUid, const QString &texto, qint64 s)
    {
        ASSERT_TRUE(e.escribir(post("p1") + "/comentarios/" + id, Value::map({{"autorUid", Value(autorUid.toStdString())},
                                                                                 {"texto", Value(texto.toStdString())},
                                                                                 {"ts", Value(db::Timestamp{s, 0})}})));
    }
    // Clicks a zone of the painted row of comment `id`, as the user does.
    bool clicEnFila(Lado &l, const QString &id, ZonaPost z)
    {
        ModeloComentariosPost *m = tarjeta(l)->filas();
        const int fila = m->filaDe(id);
        if (fila < 0)
            return false;
        VistaComentariosPost *lista = tarjeta(l)->lista();
        vista(l)->desplazable()->ensureWidgetVisible(lista);
        const QRect r = lista->visualRect(m->index(fila));
        const ZonaTarjeta *zona = tarjeta(l)->delegado()->diseno(m->comentario(fila), r.width()).zona(z);
        if (!zona)
            return false;
        const QPoint en = (zona->rect.center() + r.topLeft()).toPoint();
        QTest::mouseMove(lista->viewport(), en);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, en);
        return true;
    }
    // The painted row of comment `id` (list viewport coordinates), scrolled into view.
    QRect filaDe(Lado &l, const QString &id)
    {
        const int fila = tarjeta(l)->filas()->filaDe(id);
        if (fila < 0)
            return {};
        vista(l)->desplazable()->ensureWidgetVisible(tarjeta(l)->lista());
        return tarjeta(l)->lista()->visualRect(tarjeta(l)->filas()->index(fila));
    }
    // Presses on the row's middle, slides it by `dx` in steps and lets go, as a drag does.
    void arrastrarFila(Lado &l, const QString &id, int dx)
    {
        QWidget *vp = tarjeta(l)->lista()->viewport();
        const QPoint inicio = filaDe(l, id).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, inicio);
        for (int paso = 1; paso <= 8; ++paso) {
            const QPoint p = inicio + QPoint(dx * paso / 8, 0);
            QMouseEvent mov(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &mov);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, inicio + QPoint(dx, 0));
        girar(TaMovimiento::kPulsadoMs + 120);
    }
    static QStringList idsDe(const QList<BotonDeslizarPost> &botones)
    {
        QStringList r;
        for (const BotonDeslizarPost &b : botones)
            r << b.id;
        return r;
    }
    static QStringList textosDe(QMenu *m)
    {
        QStringList r;
        for (QAction *x : m->actions())
            if (!x->isSeparator())
                r << x->text();
        return r;
    }
};

} // namespace

// The send button's icon is read again at every change of the model: after another area let go
// of the shared icons' memo, the same icon stays (none made, none given again, the same pixels);
// text typed gives it the brand's colour, and emptied it is the grey one again.
TEST_F(DetallePost, ElIconoDeComentarSeGuardaTrasSoltarLosMemos)
{
    ComposerComentarioPost *c = composer(a);
    QPushButton *enviar = c->botonEnviar();
    c->refrescar();
    const qint64 gris = enviar->icon().cacheKey();
    const QImage antes = enviar->grab().toImage();
    TaPintura::olvidarMemos();
    c->refrescar();
    EXPECT_EQ(TaIconos::iconosGuardados(), 0) << "the icon was made again";
    EXPECT_EQ(enviar->icon().cacheKey(), gris);
    EXPECT_EQ(enviar->grab().toImage(), antes);

    // Off, it says why; with text it says what it does.
    EXPECT_FALSE(enviar->isEnabled());
    EXPECT_EQ(enviar->toolTip(), QStringLiteral("Escribe un comentario para enviarlo"));
    c->campo()->setText(QStringLiteral("Hola"));
    EXPECT_TRUE(enviar->isEnabled());
    EXPECT_EQ(enviar->toolTip(), QStringLiteral("Comentar (↩)"));
    c->refrescar();
    EXPECT_NE(enviar->icon().cacheKey(), gris);
    EXPECT_NE(enviar->grab().toImage(), antes);
    c->campo()->clear();
    c->refrescar();
    EXPECT_EQ(enviar->grab().toImage(), antes);
}

TEST_F(DetallePost, EstadosYPaginasDeLaTarjeta)
{
    EXPECT_EQ(tarjeta(a)->estado(), QStringLiteral("vacio"));
    EXPECT_EQ(tarjeta(a)->cabecera()->detalle(), QStringLiteral("Sé el primero"));
    EXPECT_TRUE(tarjeta(a)->findChild<QLabel *>(QStringLiteral("comentariosVacios"))->isVisible());

    for (int i = 0; i < 31; ++i)
        escribirComentario("c" + std::to_string(100 + i), i % 2 ? beto : ana, QStringLiteral("comentario %1").arg(i), 1767000100 + i);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 30; }));
    EXPECT_EQ(tarjeta(a)->estado(), QStringLiteral("lista"));
    EXPECT_EQ(tarjeta(a)->cabecera()->detalle(), QStringLiteral("30"));
    // The list takes the height of its rows; the column scrolls, the list does not.
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->lista()->height() > 30 * 40; }));
    QPushButton *anteriores = tarjeta(a)->botonAnteriores();
    ASSERT_TRUE(anteriores->isVisible());
    QTest::mouseClick(anteriores, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 31; }));
    EXPECT_FALSE(anteriores->isVisible());
    EXPECT_EQ(tarjeta(a)->cabecera()->detalle(), QStringLiteral("31"));
    EXPECT_EQ(tarjeta(a)->filas()->comentario(0)->id, QStringLiteral("c100"));   // oldest first

    // Beto's comments leave Ana's list once she blocks him; the header still counts them.
    a.modelo->bloqueos().bloquear(beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 16; }));
    EXPECT_EQ(tarjeta(a)->cabecera()->detalle(), QStringLiteral("31"));
    capturarPng(a.ventana.get(), "feed_detalle_comentarios");
}

// A post opened again shows its comments in the frame it opens in: what the client's cache holds
// for them is applied, the column laid out and the visible rows placed before that frame, so the
// column painted right after the click is the one that stays.
TEST_F(DetallePost, UnPostVistoAntesAbreConSusComentariosEnElMismoCuadro)
{
    for (int i = 0; i < 40; ++i)
        escribirComentario("c" + std::to_string(100 + i), i % 2 ? beto : ana, QStringLiteral("comentario %1").arg(i), 1767000100 + i);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 30; }));
    ASSERT_TRUE(e.escribir(post("p2"), Value::map({{"autorUid", Value(beto.toStdString())},
                                                   {"autor", Value("Beto Gil")},
                                                   {"contenido", Value("Otra cosa")},
                                                   {"comentarios", Value(0)},
                                                   {"ts", Value(db::Timestamp{1767000500, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(QStringLiteral("p2")) != nullptr; }));
    a.modelo->ponerSelId(QStringLiteral("p2"));
    ASSERT_TRUE(esperarQue([&] { return vista(a)->postId() == QStringLiteral("p2") && tarjeta(a)->estado() == QStringLiteral("vacio"); }));
    girar(300);

    abreConSusComentariosEnElPrimerCuadro(a, QStringLiteral("p1"));
    EXPECT_GT(tarjeta(a)->lista()->height(), 30 * 40);
    capturarPng(a.ventana.get(), "feed_detalle_comentarios_reabierto");
}

// A post never opened shows its comments in the frame it opens in when the pointer rested on its
// card before the click: the comments were asked for then, and the detail finds them in the
// client's cache as for a post opened before. The pointer passing over a card does not ask.
TEST_F(DetallePost, UnPostBajoElPunteroAbreConSusComentariosEnElMismoCuadro)
{
    postConComentarios("p2", "Otra cosa", 1767000500);
    QListView *lista = a.pantalla->lista();
    const int fila = a.pantalla->filas()->filaDe(QStringLiteral("p2"));
    ASSERT_GE(fila, 0);
    lista->scrollTo(a.pantalla->filas()->index(fila));
    girar(100);
    const QPoint centro = lista->visualRect(a.pantalla->filas()->index(fila)).center();
    const QPoint fuera = lista->visualRect(a.pantalla->filas()->index(a.pantalla->filas()->filaDe(postId))).center();

    // Passing over: onto the card and off it again at once.
    QTest::mouseMove(lista->viewport(), centro);
    QTest::mouseMove(lista->viewport(), fuera);
    girar(FeedContenido::kAnticiparTrasMs + 150);
    EXPECT_TRUE(a.modelo->comentariosAnticipados().isEmpty()) << "asked for a card the pointer only crossed";

    // Resting on it.
    QTest::mouseMove(lista->viewport(), centro);
    ASSERT_TRUE(esperarQue([&] { return a.modelo->comentariosAnticipadosListos(); })) << "not asked for, or never answered";
    EXPECT_EQ(a.modelo->comentariosAnticipados(), QStringLiteral("p2"));
    girar(100);

    abreConSusComentariosEnElPrimerCuadro(a, QStringLiteral("p2"));
}

// The posts in sight have their comments asked for once the wall stands still, one at a time: a
// click on any of them, the pointer never rested on it, opens with its comments whole in its first
// frame. Posts without comments are not asked for, nor one asked for before. The second opens
// after a post with forty comments: the column keeps its scroll bar in that first frame (it took
// it a turn later, the first frame 14 points wider).
TEST_F(DetallePost, LosPostsALaVistaAbrenConSusComentariosSinQueElPunteroSeDetenga)
{
    postConComentarios("p2", "Otra cosa", 1767000500);
    postConComentarios("p3", "Más antigua", 1766999000);
    a.modelo->ponerSelId(std::nullopt);
    QListView *lista = a.pantalla->lista();
    lista->scrollToTop();
    const QStringList aLaVista = a.pantalla->postsConComentariosALaVista();
    ASSERT_TRUE(aLaVista.contains(QStringLiteral("p2")) && aLaVista.contains(QStringLiteral("p3")))
        << "the fixture's wall does not show both: " << aLaVista.join(u',').toStdString();
    EXPECT_FALSE(aLaVista.contains(postId)) << "a post without comments";

    ASSERT_TRUE(esperarQue([&] {
        const QStringList &hechos = a.modelo->comentariosPrecargados();
        return !a.modelo->precargando() && hechos.contains(QStringLiteral("p2")) && hechos.contains(QStringLiteral("p3"));
    })) << "not asked for, or never answered";
    EXPECT_FALSE(a.modelo->comentariosPrecargados().contains(postId));
    EXPECT_TRUE(a.modelo->comentariosAnticipados().isEmpty()) << "the pointer's rest asked, not the wall";
    const QStringList antes = a.modelo->comentariosPrecargados();
    lista->verticalScrollBar()->setValue(lista->verticalScrollBar()->value() + 1);
    girar(FeedContenido::kPrecargarTrasMs + 200);
    EXPECT_EQ(a.modelo->comentariosPrecargados(), antes) << "asked for again";

    for (const char *id : {"p2", "p3"}) {
        SCOPED_TRACE(id);
        abreConSusComentariosEnElPrimerCuadro(a, QString::fromLatin1(id));
    }
}

// With no post open, the post under the pointer is made in the hidden post view: its card laid
// out, its comments listened to and laid out. The click then shows that view as it is (no card
// laid out again, the same comments, no listen started again); the column left ends the listen.
TEST_F(DetallePost, ElPostBajoElPunteroSeHaceEnLaVistaOcultaSinNadaAbierto)
{
    for (const bool abrir : {true, false}) {
        SCOPED_TRACE(abrir ? "opened" : "the column left");
        const QString id = abrir ? QStringLiteral("p2") : QStringLiteral("p3");
        postConComentarios(abrir ? "p2" : "p3", "Otra cosa", abrir ? 1767000500 : 1767000400);
        a.modelo->ponerSelId(std::nullopt);
        a.detalle->show();
        girar(100);
        ASSERT_FALSE(vista(a)->isVisible());
        EXPECT_TRUE(vista(a)->escuchando().isEmpty());
        QListView *lista = a.pantalla->lista();
        const int fila = a.pantalla->filas()->filaDe(id);
        ASSERT_GE(fila, 0);
        lista->scrollTo(a.pantalla->filas()->index(fila));
        girar(100);
        QTest::mouseMove(lista->viewport(), QPoint(1, 1));
        girar(50);
        QTest::mouseMove(lista->viewport(), lista->visualRect(a.pantalla->filas()->index(fila)).center());
        ASSERT_TRUE(esperarQue([&] {
            return vista(a)->postId() == id && !coms(a)->cargando() && tarjeta(a)->filas()->rowCount() == 30;
        })) << "not made ready, or its comments never came";
        EXPECT_FALSE(vista(a)->isVisible());
        EXPECT_EQ(vista(a)->escuchando(), id);
        girar(100);
        EXPECT_EQ(vista(a)->tarjeta()->width(), vista(a)->comentarios()->width()) << "not laid out at the column's width";
        if (!abrir) {
            a.detalle->hide();
            EXPECT_TRUE(vista(a)->escuchando().isEmpty()) << "still listening with the column gone";
            continue;
        }
        const int disenos = vista(a)->tarjeta()->disenos();
        const QList<FeedComentarioPtr> comentarios = coms(a)->comentarios();
        const bool conBarra = vista(a)->desplazable()->verticalScrollBar()->isVisibleTo(vista(a));
        EXPECT_TRUE(conBarra) << "forty comments, and the scroll area's bar not taken while hidden";
        abreConSusComentariosEnElPrimerCuadro(a, id);
        EXPECT_TRUE(vista(a)->isVisible());
        EXPECT_EQ(vista(a)->tarjeta()->disenos(), disenos) << "the card laid out again by the click";
        EXPECT_TRUE(coms(a)->comentarios() == comentarios) << "the comments read again";
    }
}

// The post shown again on a change of the feed that is not its own keeps its card's layout, and
// the text selected in it; a change it shows (the appearance) lays it out again.
TEST_F(DetallePost, UnCambioAjenoGuardaLaTarjetaYSuSeleccion)
{
    TarjetaLibrePost *t = vista(a)->tarjeta();
    ASSERT_TRUE(t->post());
    const QList<int> trazos = t->trazosSeleccionables();
    ASSERT_FALSE(trazos.isEmpty());
    t->seleccionar(trazos.last(), 0, 4);
    const QString elegido = t->textoSeleccionado();
    ASSERT_EQ(elegido.size(), 4);
    const int disenos = t->disenos();
    emit a.modelo->cambio();
    emit a.modelo->cambio();
    EXPECT_EQ(t->disenos(), disenos);
    EXPECT_EQ(t->textoSeleccionado(), elegido);

    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    EXPECT_GT(t->disenos(), disenos);
    EXPECT_TRUE(t->textoSeleccionado().isEmpty());
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// Moving down the wall by keys: a post left selected a moment has the comments of the one under it
// asked for, so the next one opens with its comments in its first frame too.
TEST_F(DetallePost, ElPostDeAbajoDelElegidoAbreConSusComentariosEnElMismoCuadro)
{
    postConComentarios("p3", "Más antigua", 1766999000);
    ASSERT_GT(a.pantalla->filas()->filaDe(QStringLiteral("p3")), a.pantalla->filas()->filaDe(postId)) << "not under it";
    a.modelo->ponerSelId(std::nullopt);
    girar(FeedContenido::kSiguienteTrasMs + 100);
    EXPECT_TRUE(a.modelo->comentariosAnticipados().isEmpty()) << "asked for with nothing selected";

    a.modelo->ponerSelId(postId);
    ASSERT_TRUE(esperarQue([&] { return a.modelo->comentariosAnticipadosListos(); })) << "not asked for, or never answered";
    EXPECT_EQ(a.modelo->comentariosAnticipados(), QStringLiteral("p3"));
    girar(100);
    abreConSusComentariosEnElPrimerCuadro(a, QStringLiteral("p3"));
}

// The same when another post was shown before, whatever its card's height: the post's card is laid
// out at its own height in that frame, not at the one shown before (it used to be set after the
// column's layouts were settled, so the first frame cut a taller card, or left a shorter one's
// room, and the comments card moved a frame later).
TEST_F(DetallePost, OtroPostAntesNoMueveLaColumnaTrasElPrimerCuadro)
{
    for (int i = 0; i < 40; ++i)
        escribirComentario("c" + std::to_string(100 + i), i % 2 ? beto : ana, QStringLiteral("comentario %1").arg(i), 1767000100 + i);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 30; }));
    const QString largo = QStringLiteral("Una línea larga de la publicación anterior que ocupa varias líneas de la tarjeta. ").repeated(6);
    const struct {
        const char *id;
        const char *titulo;
        QString contenido;
    } casos[] = {
        {"p2", "Un título", largo},   // taller than p1's card
        {"p3", "", QStringLiteral("Ok")},   // as short as a card gets
    };
    int segundos = 1767000500;
    for (const auto &c : casos) {
        ASSERT_TRUE(e.escribir(post(c.id), Value::map({{"autorUid", Value(beto.toStdString())},
                                                       {"autor", Value("Beto Gil")},
                                                       {"titulo", Value(std::string(c.titulo))},
                                                       {"contenido", Value(c.contenido.toStdString())},
                                                       {"comentarios", Value(0)},
                                                       {"ts", Value(db::Timestamp{segundos++, 0})}})));
        const QString id = QString::fromLatin1(c.id);
        ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(id) != nullptr; })) << c.id;
        a.modelo->ponerSelId(id);
        ASSERT_TRUE(esperarQue([&] { return vista(a)->postId() == id && tarjeta(a)->estado() == QStringLiteral("vacio"); })) << c.id;
        girar(300);

        a.modelo->ponerSelId(QStringLiteral("p1"));
        ASSERT_EQ(vista(a)->postId(), QStringLiteral("p1"));
        QWidget *columna = vista(a)->desplazable()->viewport();
        const QImage primero = columna->grab().toImage();
        girar(600);
        const QImage queda = columna->grab().toImage();
        EXPECT_TRUE(primero == queda) << c.id << ": the column changed after its first frame";
        capturarPng(a.ventana.get(), QStringLiteral("feed_detalle_tras_%1").arg(id));
    }
}

// The load error's row keeps its sizes (every layout pass of the states asks them of it, shown or
// not): at each width, in any order, and after its message changes text and font, they are those
// a plain row with the same parts gives.
TEST_F(DetallePost, LaFilaDeErrorMideComoUnaSinMemoria)
{
    auto *fila = tarjeta(a)->findChild<TaErrorFila *>(QStringLiteral("errorComentarios"));
    ASSERT_TRUE(fila);
    fila->ensurePolished();
    TaErrorFila plana(QStringLiteral("Vuelve a intentarlo en un momento."), QStringLiteral("No se pudieron cargar los comentarios"), [] {});
    plana.setFont(fila->font());
    plana.ensurePolished();
    const int anchos[] = {700, 140, 360, 140, 90, 700, 260};
    const auto iguales = [&](const char *cuando) {
        for (int w : anchos)
            EXPECT_EQ(fila->heightForWidth(w), plana.heightForWidth(w)) << cuando << ", width " << w;
        EXPECT_EQ(fila->sizeHint(), plana.sizeHint()) << cuando;
        EXPECT_EQ(fila->minimumSizeHint(), plana.minimumSizeHint()) << cuando;
    };
    iguales("as made");
    const int antes = fila->heightForWidth(140);

    // The message in a larger font and with another text (both layouts told, as a shown row's are).
    QFont mayor = fila->etiquetaMensaje()->font();
    mayor.setPixelSize(24);
    const QString otroTexto = QStringLiteral("El servicio no respondió a tiempo; vuelve a intentarlo dentro de un momento.");
    for (TaErrorFila *r : {fila, &plana}) {
        r->etiquetaMensaje()->setFont(mayor);
        r->etiquetaMensaje()->setText(otroTexto);
        r->layout()->invalidate();
    }
    EXPECT_GT(plana.heightForWidth(140), antes) << "the larger message measures the same";
    iguales("after the message changed");
}

TEST_F(DetallePost, MencionRespuestaYReaccionDesdeLaFilaPintada)
{
    // Beto types "@an": the strip offers Ana; a click completes the name and records her.
    composer(b)->campo()->setFocus();
    QTest::keyClicks(composer(b)->campo(), QStringLiteral("Gracias @an"));
    ASSERT_TRUE(composer(b)->sugerencias()->isVisible());
    QPushButton *chip = composer(b)->findChild<QPushButton *>(QStringLiteral("mencion.") + ana);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), QStringLiteral("@Ana"));
    EXPECT_EQ(chip->toolTip(), QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return chip->isVisible() && chip->width() > 30; }));
    capturarPng(b.ventana.get(), "feed_detalle_mencion");
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(composer(b)->campo()->text(), QStringLiteral("Gracias @Ana "));
    EXPECT_FALSE(composer(b)->sugerencias()->isVisible());
    QTest::keyClicks(composer(b)->campo(), QStringLiteral("y @beto"));   // himself: never mentioned
    QTest::keyClick(composer(b)->campo(), Qt::Key_Return);
    EXPECT_TRUE(composer(b)->campo()->text().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 1; }));
    const FeedComentarioPtr c = tarjeta(a)->filas()->comentario(0);
    EXPECT_EQ(c->autorUid, beto);
    EXPECT_EQ(c->texto, QStringLiteral("Gracias @Ana y @beto"));
    EXPECT_EQ(campo(post("p1") + "/comentarios/" + c->id.toStdString(), "menciones"), Value::array({Value(ana.toStdString())}));
    ASSERT_TRUE(esperarQue([&] { return campo(post("p1"), "comentarios") == Value(std::int64_t(1)); }));

    // Ana answers from the painted row: "Responder" fills her composer with "@Beto ".
    ASSERT_TRUE(clicEnFila(a, c->id, ZonaPost::comentar));
    EXPECT_EQ(composer(a)->campo()->text(), QStringLiteral("@Beto "));
    EXPECT_TRUE(composer(a)->elegidos().contains(beto));
    // The heart on the row: her "❤️", which Beto's row then shows; again, it goes.
    ASSERT_TRUE(clicEnFila(a, c->id, ZonaPost::reaccionar));
    ASSERT_TRUE(esperarQue([&] {
        const FeedComentarioPtr x = tarjeta(b)->filas()->comentario(0);
        return x && x->likes.value(ana) == DisenoPost::corazon();
    }));
    {
        const FeedComentarioPtr x = tarjeta(a)->filas()->comentario(0);
        ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->comentario(0)->likes.contains(ana); }));
        const DisenoTarjetaPost &d = tarjeta(a)->delegado()->diseno(tarjeta(a)->filas()->comentario(0), tarjeta(a)->lista()->width());
        EXPECT_EQ(d.zona(ZonaPost::reaccionar)->ayuda, QStringLiteral("Quitar mi reacción"));
        EXPECT_TRUE(d.textos.contains(QStringLiteral("Gracias @Ana y @beto")));
        (void)x;
    }
    capturarPng(a.ventana.get(), "feed_detalle_comentario_reaccion");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(a.ventana.get(), "feed_detalle_comentario_reaccion_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    ASSERT_TRUE(clicEnFila(a, c->id, ZonaPost::reaccionar));
    ASSERT_TRUE(esperarQue([&] { return !tarjeta(b)->filas()->comentario(0)->likes.contains(ana); }));
}

TEST_F(DetallePost, ElMenuDeLaFilaSegunQuienLoAbreYSusHojas)
{
    escribirComentario("cb", beto, QStringLiteral("de Beto"), 1767000200);
    escribirComentario("ca", ana, QStringLiteral("de Ana"), 1767000300);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 2 && tarjeta(b)->filas()->rowCount() == 2; }));
    const struct {
        const char *caso;
        Lado *lado;
        QString id;
        QStringList entradas;
    } casos[] = {
        {"Ana, administradora, en el de Beto", &a, QStringLiteral("cb"),
         {"Reaccionar con…", "Responder", "Copiar", "Eliminar", "Reportar comentario", "Bloquear a Beto Gil"}},
        {"Ana en el suyo", &a, QStringLiteral("ca"), {"Reaccionar con…", "Responder", "Copiar", "Editar", "Eliminar"}},
        {"Beto en el de Ana", &b, QStringLiteral("ca"), {"Reaccionar con…", "Responder", "Copiar", "Reportar comentario", "Bloquear a Ana Ruiz"}},
    };
    for (const auto &x : casos) {
        std::unique_ptr<QMenu> m(tarjeta(*x.lado)->menuDe(x.id, nullptr));
        ASSERT_TRUE(m) << x.caso;
        EXPECT_EQ(textosDe(m.get()), x.entradas) << x.caso;
    }

    // "Copiar" writes the text as stored.
    {
        std::unique_ptr<QMenu> m(tarjeta(b)->menuDe(QStringLiteral("ca"), nullptr));
        m->findChild<QAction *>(QStringLiteral("copiar"))->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("de Ana"));
    }
    // "Editar" on Ana's own: the sheet with her text; saved, Beto reads the new one.
    {
        std::unique_ptr<QMenu> m(tarjeta(a)->menuDe(QStringLiteral("ca"), nullptr));
        m->findChild<QAction *>(QStringLiteral("editar"))->trigger();
        auto *hoja = qobject_cast<QDialog *>(vista(a)->hojaAbierta());
        ASSERT_TRUE(hoja);
        auto *texto = hoja->findChild<QPlainTextEdit *>(QStringLiteral("texto"));
        ASSERT_TRUE(texto);
        EXPECT_EQ(texto->toPlainText(), QStringLiteral("de Ana"));
        texto->setPlainText(QStringLiteral("de Ana, corregido"));
        capturarPng(hoja, "feed_hoja_editar_comentario");
        auto *marco = qobject_cast<HojaMensajeBase *>(hoja);
        ASSERT_TRUE(marco);
        QTest::mouseClick(marco->botonPrincipal(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] {
            const int f = tarjeta(b)->filas()->filaDe(QStringLiteral("ca"));
            return f >= 0 && tarjeta(b)->filas()->comentario(f)->texto == QStringLiteral("de Ana, corregido");
        }));
    }
    // Beto reports Ana's comment through the shared report sheet: "Comentario de Ana Ruiz".
    {
        std::unique_ptr<QMenu> m(tarjeta(b)->menuDe(QStringLiteral("ca"), nullptr));
        m->findChild<QAction *>(QStringLiteral("reportar"))->trigger();
        auto *hoja = qobject_cast<HojaReportar *>(vista(b)->hojaAbierta());
        ASSERT_TRUE(hoja);
        EXPECT_EQ(hoja->objectName(), QStringLiteral("hojaReportarComentario"));
        QStringList textos;
        for (QLabel *l : hoja->findChildren<QLabel *>())
            textos << l->text();
        EXPECT_TRUE(textos.contains(QStringLiteral("Comentario de Ana Ruiz")));
        hoja->reject();
    }
    // Beto deletes nothing of Ana's (no entry); Ana, an administrator, deletes his at once.
    {
        std::unique_ptr<QMenu> m(tarjeta(b)->menuDe(QStringLiteral("ca"), nullptr));
        EXPECT_FALSE(m->findChild<QAction *>(QStringLiteral("eliminar")));
        std::unique_ptr<QMenu> dA(tarjeta(a)->menuDe(QStringLiteral("cb"), nullptr));
        dA->findChild<QAction *>(QStringLiteral("eliminar"))->trigger();
        ASSERT_TRUE(esperarQue([&] { return tarjeta(b)->filas()->filaDe(QStringLiteral("cb")) < 0; }))
            << coms(a)->errorAccion().value_or(QStringLiteral("sin error")).toStdString();
    }
    // Another post opened: the composer and the sheets start afresh.
    composer(a)->responderA(beto, QStringLiteral("Beto Gil"));
    ASSERT_TRUE(e.escribir(post("p2"), Value::map({{"autorUid", Value(beto.toStdString())}, {"contenido", Value("Otra")}, {"ts", Value(db::Timestamp{1767000500, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(QStringLiteral("p2")) != nullptr; }));
    a.modelo->ponerSelId(QStringLiteral("p2"));
    // Until the first answer: "Cargando comentarios…" with the theme's spinning indicator.
    EXPECT_EQ(tarjeta(a)->estado(), QStringLiteral("cargando"));
    EXPECT_TRUE(tarjeta(a)->findChild<TaCargandoFila *>(QStringLiteral("cargandoComentarios"))->isVisible());
    EXPECT_EQ(tarjeta(a)->cabecera()->detalle(), QStringLiteral("Sé el primero"));
    EXPECT_TRUE(composer(a)->campo()->text().isEmpty());
    EXPECT_TRUE(composer(a)->elegidos().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !coms(a)->cargando() && tarjeta(a)->estado() == QStringLiteral("vacio"); }));
}

TEST_F(DetallePost, LaFilaSeDeslizaSobreSusAccionesYUnaPulsacionLargaAbreSuMenu)
{
    escribirComentario("cb", beto, QStringLiteral("de Beto"), 1767000200);
    escribirComentario("ca", ana, QStringLiteral("de Ana"), 1767000300);
    ASSERT_TRUE(esperarQue([&] { return tarjeta(a)->filas()->rowCount() == 2 && tarjeta(b)->filas()->rowCount() == 2; }));
    TaMovimiento::compartido().setEleccion(true);

    // Each edge's buttons for who slides the row.
    const struct {
        const char *caso;
        Lado *lado;
        QString id;
        QStringList iniciales, finales;
    } casos[] = {
        {"Ana, administradora, en el de Beto", &a, QStringLiteral("cb"), {"responder"}, {"eliminar", "reportar"}},
        {"Ana en el suyo", &a, QStringLiteral("ca"), {"responder"}, {"editar", "eliminar"}},
        {"Beto en el de Ana", &b, QStringLiteral("ca"), {"responder"}, {"reportar"}},
    };
    for (const auto &x : casos) {
        EXPECT_EQ(idsDe(tarjeta(*x.lado)->delegado()->botones(x.id, true)), x.iniciales) << x.caso;
        EXPECT_EQ(idsDe(tarjeta(*x.lado)->delegado()->botones(x.id, false)), x.finales) << x.caso;
    }

    // Beto slides Ana's row to the left: it rests open over "Reportar", whose click opens the sheet.
    DeslizarMuro &gb = tarjeta(b)->delegado()->deslizar();
    arrastrarFila(b, QStringLiteral("ca"), -70);
    ASSERT_EQ(gb.abierta(), QStringLiteral("ca"));
    EXPECT_EQ(gb.desplazamiento(QStringLiteral("ca")), -DeslizarPost::kAnchoBoton);
    capturarPng(b.ventana.get(), "feed_detalle_comentario_deslizado");
    QRect r = filaDe(b, QStringLiteral("ca"));
    QTest::mouseClick(tarjeta(b)->lista()->viewport(), Qt::LeftButton, {},
                      QPoint(r.right() - int(DeslizarPost::kAnchoBoton / 2), r.center().y()));
    EXPECT_TRUE(gb.abierta().isEmpty());
    auto *reporte = qobject_cast<HojaReportar *>(vista(b)->hojaAbierta());
    ASSERT_TRUE(reporte);
    EXPECT_EQ(reporte->objectName(), QStringLiteral("hojaReportarComentario"));
    reporte->reject();
    girar(30);

    // A long swipe to the right replies: the composer reads "@Ana ", and the row springs back.
    arrastrarFila(b, QStringLiteral("ca"), 440);
    EXPECT_TRUE(gb.abierta().isEmpty());
    EXPECT_EQ(gb.desplazamiento(QStringLiteral("ca")), 0);
    EXPECT_EQ(composer(b)->campo()->text(), QStringLiteral("@Ana "));
    EXPECT_TRUE(composer(b)->elegidos().contains(ana));

    // Ana opens her own row's trailing edge: "Editar" at the edge, then "Eliminar", which deletes it.
    DeslizarMuro &ga = tarjeta(a)->delegado()->deslizar();
    arrastrarFila(a, QStringLiteral("ca"), -2 * int(DeslizarPost::kAnchoBoton));
    ASSERT_EQ(ga.abierta(), QStringLiteral("ca"));
    r = filaDe(a, QStringLiteral("ca"));
    QTest::mouseClick(tarjeta(a)->lista()->viewport(), Qt::LeftButton, {},
                      QPoint(r.right() - int(1.5 * DeslizarPost::kAnchoBoton), r.center().y()));
    ASSERT_TRUE(esperarQue([&] { return tarjeta(b)->filas()->filaDe(QStringLiteral("ca")) < 0; }));

    // A press held on Beto's row opens its menu as a popover; letting go then clicks nothing.
    QWidget *vp = tarjeta(a)->lista()->viewport();
    r = filaDe(a, QStringLiteral("cb"));
    const ZonaTarjeta *responder = tarjeta(a)->delegado()->diseno(tarjeta(a)->filas()->comentario(0), r.width()).zona(ZonaPost::comentar);
    ASSERT_TRUE(responder);
    const QPoint sobreResponder = (responder->rect.center() + r.topLeft()).toPoint();
    composer(a)->vaciar();
    QTest::mousePress(vp, Qt::LeftButton, {}, sobreResponder);
    TaMenuPopover *pop = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (pop = a.ventana->findChild<TaMenuPopover *>(QStringLiteral("popoverComentario"))); }, 1500));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, sobreResponder);
    EXPECT_TRUE(composer(a)->campo()->text().isEmpty());
    QStringList filas;
    for (TaMenuFila *f : pop->filas())
        if (!f->accion()->isSeparator())
            filas << f->accion()->text();
    for (const QString &t : {QStringLiteral("Sin reacción"), QStringLiteral("Responder"), QStringLiteral("Copiar"), QStringLiteral("Eliminar"),
                             QStringLiteral("Reportar comentario"), QStringLiteral("Bloquear a Beto Gil")})
        EXPECT_TRUE(filas.contains(t)) << t.toStdString() << " en " << filas.join(QStringLiteral(", ")).toStdString();
    capturarPng(a.ventana.get(), "feed_detalle_comentario_popover");
    // Its "Responder" answers Beto.
    for (TaMenuFila *f : pop->filas())
        if (f->accion()->text() == QStringLiteral("Responder")) {
            QTest::mouseClick(f, Qt::LeftButton);
            break;
        }
    ASSERT_TRUE(esperarQue([&] { return composer(a)->campo()->text() == QStringLiteral("@Beto "); }));
    // A short press is still a click: "Responder" on the painted row answers at once, no popover.
    composer(a)->vaciar();
    girar(30);
    ASSERT_TRUE(clicEnFila(a, QStringLiteral("cb"), ZonaPost::comentar));
    EXPECT_EQ(composer(a)->campo()->text(), QStringLiteral("@Beto "));
    girar(400);
    EXPECT_FALSE(a.ventana->findChild<TaMenuPopover *>(QStringLiteral("popoverComentario")));
    TaMovimiento::compartido().setEleccion(false);
}

TEST_F(DetallePost, ElAvisoDeAudienciaDiceCuantosYQuienes)
{
    // A post for everyone shows no notice; one for Beto alone, "Solo la ve 1 persona".
    EXPECT_FALSE(vista(a)->tarjeta()->diseno().textos.contains(QStringLiteral("Solo la ve 1 persona")));
    ASSERT_TRUE(e.escribir(post("dir"), Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                                    {"contenido", Value("Solo para Beto")},
                                                    {"ts", Value(db::Timestamp{1767000900, 0})},
                                                    {"audiencia", Value::map({{"tipo", Value("personas")},
                                                                              {"uids", Value::array({Value(beto.toStdString())})}})}})));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(QStringLiteral("dir")) != nullptr; }));
    a.modelo->ponerSelId(QStringLiteral("dir"));
    TarjetaLibrePost *t = vista(a)->tarjeta();
    ASSERT_TRUE(esperarQue([&] { return t->post() && t->post()->id == QStringLiteral("dir"); }));
    EXPECT_TRUE(t->diseno().textos.contains(QStringLiteral("Solo la ve 1 persona")));
    // The column gives the taller card its whole height.
    EXPECT_TRUE(esperarQue([&] { return t->height() >= t->heightForWidth(t->width()); })) << t->height() << " " << t->heightForWidth(t->width());
    // The chip under the author row (the marker by the name keeps its tooltip).
    const ZonaTarjeta *z = nullptr;
    for (const ZonaTarjeta &x : t->diseno().zonas)
        if (x.tipo == ZonaPost::audiencia && x.ayuda == QStringLiteral("Ver quién puede verla"))
            z = &x;
    ASSERT_TRUE(z);
    EXPECT_TRUE(z->mano);
    QTest::mouseClick(t, Qt::LeftButton, {}, z->rect.center().toPoint());
    QWidget *popup = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("popupPersonas") && w->isVisible())
                popup = w;
        return popup != nullptr;
    }));
    QListWidget *personas = popup->findChild<QListWidget *>(QStringLiteral("personas"));
    ASSERT_TRUE(personas);
    ASSERT_EQ(personas->count(), 1);
    EXPECT_EQ(personas->item(0)->text(), QStringLiteral("Beto Gil"));
    capturarPng(a.ventana.get(), "feed_detalle_audiencia");
    popup->close();
}
