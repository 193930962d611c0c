// The wall cards' swipe actions: which buttons each edge offers under the rights and the post's
// state, and two members on one real embedded service sliding painted cards (a full swipe to the
// right reacts and takes the reaction back, a medium one to the left leaves the card open over
// "Guardar", whose click saves; the trailing edge never runs by itself; another click closes).
#include "feed/FeedPermisos.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/muro/pared/DeslizarMuro.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include "theme/controles/TaMovimiento.h"

#include <QApplication>
#include <QScrollBar>
#include <QMouseEvent>
#include <QWheelEvent>

using db::Value;

namespace {

struct Visto {
    QString id, titulo, simbolo;
    bool activo;
    QString emoji;
    friend bool operator==(const Visto &, const Visto &) = default;
    friend std::ostream &operator<<(std::ostream &o, const Visto &v)
    {
        return o << v.id.toStdString() << "/" << v.titulo.toStdString() << "/" << v.simbolo.toStdString() << "/"
                 << v.activo << "/" << v.emoji.toStdString();
    }
};

QList<Visto> vistos(const QList<BotonDeslizarPost> &l)
{
    QList<Visto> r;
    for (const BotonDeslizarPost &b : l)
        r.append({b.id, b.titulo, b.simbolo, b.activo, b.emoji});
    return r;
}

} // namespace

TEST(DeslizarPost, BotonesSegunElPostYLosPermisos)
{
    FeedPermisos miembro;
    miembro.miUid = QStringLiteral("yo");
    FeedPermisos admin = miembro;
    admin.esAdmin = true;
    FeedPermisos moderador = miembro;
    moderador.config.personas[QStringLiteral("yo")][QStringLiteral("moderarMuro")] = true;
    FeedPermisos sinComentar = miembro;
    sinComentar.config.base[QStringLiteral("comentarMuro")] = false;

    FeedPost mio;
    mio.autorUid = QStringLiteral("yo");
    FeedPost ajeno;
    ajeno.autorUid = QStringLiteral("otro");
    FeedPost guardado = ajeno;
    guardado.guardados = {QStringLiteral("yo")};
    FeedPost conFuego = ajeno;
    conFuego.likes[QStringLiteral("yo")] = QStringLiteral("🔥");
    conFuego.likes[QStringLiteral("otro")] = QStringLiteral("❤️");
    FeedPost deOtroReaccionado = ajeno;
    deOtroReaccionado.likes[QStringLiteral("otro")] = QStringLiteral("😂");

    const Visto eliminar{QStringLiteral("eliminar"), QStringLiteral("Eliminar"), QStringLiteral("trash"), true, {}};
    const Visto guardar{QStringLiteral("guardar"), QStringLiteral("Guardar"), QStringLiteral("bookmark"), true, {}};
    const Visto quitarGuardado{QStringLiteral("guardar"), QStringLiteral("Quitar"), QStringLiteral("bookmark"), true, {}};
    const Visto compartir{QStringLiteral("compartir"), QStringLiteral("Compartir"), QStringLiteral("paperplane.fill"), true, {}};
    auto meGusta = [](bool activo) {
        return Visto{QStringLiteral("reaccionar"), QStringLiteral("Me gusta"), QStringLiteral("heart.fill"), activo,
                     QStringLiteral("❤️")};
    };

    struct Caso {
        const char *nombre;
        FeedPost post;
        FeedPermisos permisos;
        QList<Visto> finales, iniciales;
    };
    const Caso casos[] = {
        {"mi publicación, sin moderar", mio, miembro, {eliminar, guardar}, {meGusta(true), compartir}},
        {"de otro, sin moderar", ajeno, miembro, {guardar}, {meGusta(true), compartir}},
        {"de otro, moderador", ajeno, moderador, {eliminar, guardar}, {meGusta(true), compartir}},
        {"de otro, administrador", ajeno, admin, {eliminar, guardar}, {meGusta(true), compartir}},
        {"ya guardada", guardado, miembro, {quitarGuardado}, {meGusta(true), compartir}},
        {"sin permiso de comentar", ajeno, sinComentar, {guardar}, {meGusta(false), compartir}},
        {"reaccionó otro, no yo", deOtroReaccionado, miembro, {guardar}, {meGusta(true), compartir}},
        {"reaccioné con fuego", conFuego, miembro, {guardar},
         {{QStringLiteral("reaccionar"), QStringLiteral("Quitar"), QStringLiteral("heart.slash.fill"), true, QStringLiteral("🔥")},
          compartir}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(vistos(DeslizarPost::finales(c.post, QStringLiteral("yo"), c.permisos, std::nullopt)), c.finales);
        EXPECT_EQ(vistos(DeslizarPost::iniciales(c.post, QStringLiteral("yo"), c.permisos)), c.iniciales);
    }
}

TEST(DeslizarPost, LosBotonesRepartenLoDescubiertoDesdeElBorde)
{
    const QRectF t(10, 0, 600, 200);
    // Sliding right uncovers the leading edge: the first button at the card's left edge.
    const QList<QRectF> izq = DeslizarPost::rects(t, 152, 2);
    ASSERT_EQ(izq.size(), 2);
    EXPECT_EQ(izq.at(0), QRectF(10, 0, 76, 200));
    EXPECT_EQ(izq.at(1), QRectF(86, 0, 76, 200));
    // Sliding left uncovers the trailing edge: the first button at the right edge.
    const QList<QRectF> der = DeslizarPost::rects(t, -76, 1);
    ASSERT_EQ(der.size(), 1);
    EXPECT_EQ(der.at(0), QRectF(534, 0, 76, 200));
    EXPECT_TRUE(DeslizarPost::rects(t, 0, 2).isEmpty());
    EXPECT_TRUE(DeslizarPost::rects(t, 40, 0).isEmpty());
}

namespace {

struct DeslizarMuroPantalla : PantallaMuro {
    // The card's rect in the viewport.
    QRectF tarjeta(Lado &l, const QString &id)
    {
        const int fila = l.pantalla->filas()->filaDe(id);
        const QModelIndex i = l.pantalla->filas()->index(fila);
        l.pantalla->lista()->scrollTo(i);
        const QRect r = l.pantalla->lista()->visualRect(i);
        const bool sel = l.pantalla->lista()->selectionModel()->isSelected(i);
        return l.pantalla->delegado()->diseno(l.pantalla->filas()->filas().at(fila), r.width(), sel).tarjeta.translated(r.topLeft());
    }
    // Presses on the card's middle, slides it by `dx` in steps and lets go.
    void arrastrar(Lado &l, const QString &id, int dx)
    {
        QWidget *vp = l.pantalla->lista()->viewport();
        const QPoint inicio = tarjeta(l, id).center().toPoint();
        QTest::mousePress(vp, Qt::LeftButton, {}, inicio);
        for (int paso = 1; paso <= 8; ++paso) {
            const QPoint p = inicio + QPoint(dx * paso / 8, 0);
            QMouseEvent mov(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &mov);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, inicio + QPoint(dx, 0));
        girar(TaMovimiento::kPulsadoMs + 120);
    }
};

} // namespace

TEST_F(DeslizarMuroPantalla, DeslizarReaccionaGuardaYSeCierra)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Se desliza");
    a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Se desliza")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Se desliza"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(id) >= 0 && a.pantalla->filas()->filaDe(id) >= 0; }));
    DeslizarMuro *g = b.pantalla->delegado()->deslizar();
    const int ancho = int(tarjeta(b, id).width());

    // A full swipe to the right reacts with the heart; the card springs back; the post stays unselected.
    arrastrar(b, id, 440);
    EXPECT_TRUE(g->abierta().isEmpty());
    EXPECT_EQ(g->desplazamiento(id), 0);
    EXPECT_FALSE(b.modelo->selId().has_value());
    ASSERT_TRUE(esperarQue([&] { return campo(post(id.toStdString()), "likes").get(beto.toStdString()) != nullptr; }));
    EXPECT_EQ(campo(post(id.toStdString()), "likes").get(beto.toStdString())->stringValue(), "❤️");
    // With my reaction the same swipe takes it back.
    ASSERT_TRUE(esperarQue([&] { return b.modelo->store().porId(id) && b.modelo->store().porId(id)->likes.contains(beto); }));
    arrastrar(b, id, 440);
    ASSERT_TRUE(esperarQue([&] { return campo(post(id.toStdString()), "likes").get(beto.toStdString()) == nullptr; }));

    // A medium slide to the left leaves Ana's card open over "Guardar" alone (not my post).
    arrastrar(b, id, -70);
    EXPECT_EQ(g->abierta(), id);
    EXPECT_EQ(g->desplazamiento(id), -DeslizarPost::kAnchoBoton);
    capturarPng(b.ventana.get(), "feed_deslizar_abierta");
    // Its button: a click saves and closes the card.
    const QRectF t = tarjeta(b, id);
    const QPoint boton(int(t.right() - DeslizarPost::kAnchoBoton / 2), int(t.center().y()));
    QTest::mouseClick(b.pantalla->lista()->viewport(), Qt::LeftButton, {}, boton);
    EXPECT_TRUE(esperarQue([&] { return g->abierta().isEmpty(); }));
    ASSERT_TRUE(esperarQue([&] { return campo(post(id.toStdString()), "guardados").get(beto.toStdString()) != nullptr; }));
    EXPECT_FALSE(b.modelo->selId().has_value());

    // The trailing edge has no full swipe: sliding far to the left only opens it.
    arrastrar(b, id, -ancho / 2);
    EXPECT_EQ(g->abierta(), id);
    // A click on the card elsewhere closes it without selecting the post or opening anything.
    QTest::mouseClick(b.pantalla->lista()->viewport(), Qt::LeftButton, {}, (t.topLeft() + QPointF(30, 30)).toPoint());
    EXPECT_TRUE(esperarQue([&] { return g->abierta().isEmpty(); }));
    EXPECT_FALSE(b.modelo->selId().has_value());
    EXPECT_EQ(b.pantalla->hojaAbierta(), nullptr);

    // The author's own card offers "Eliminar" at the edge: it asks for the deletion.
    arrastrar(a, id, -2 * int(DeslizarPost::kAnchoBoton));
    DeslizarMuro *ga = a.pantalla->delegado()->deslizar();
    ASSERT_EQ(ga->abierta(), id);
    const QRectF ta = tarjeta(a, id);
    QTest::mouseClick(a.pantalla->lista()->viewport(), Qt::LeftButton, {},
                      QPoint(int(ta.right() - DeslizarPost::kAnchoBoton / 2), int(ta.center().y())));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->borrando().has_value(); }));
    EXPECT_EQ(a.modelo->borrando()->id, id);
    if (QDialog *h = a.pantalla->hojaAbierta())
        h->reject();
    girar(30);

    // Sliding "Compartir" open on the leading edge and clicking it asks for the share sheet.
    arrastrar(b, id, 2 * int(DeslizarPost::kAnchoBoton) + 10);
    ASSERT_EQ(g->abierta(), id);
    const QRectF tb = tarjeta(b, id);
    QTest::mouseClick(b.pantalla->lista()->viewport(), Qt::LeftButton, {},
                      QPoint(int(tb.left() + 1.5 * DeslizarPost::kAnchoBoton), int(tb.center().y())));
    ASSERT_TRUE(esperarQue([&] { return b.modelo->compartiendoLista().has_value() || b.pantalla->hojaAbierta(); }));
    if (QDialog *h = b.pantalla->hojaAbierta())
        h->reject();
    girar(30);
}

TEST_F(DeslizarMuroPantalla, UnDesplazamientoLateralDeLaRuedaTambienDesliza)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Con la rueda");
    a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Con la rueda")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Con la rueda"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(id) >= 0; }));
    QWidget *vp = b.pantalla->lista()->viewport();
    const int antes = b.pantalla->lista()->verticalScrollBar()->value();
    const QPointF c = tarjeta(b, id).center();
    for (int i = 0; i < 6; ++i) {
        QWheelEvent w(c, vp->mapToGlobal(c), QPoint(-12, 0), QPoint(-96, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &w);
    }
    girar(400);
    EXPECT_EQ(b.pantalla->delegado()->deslizar()->abierta(), id);
    EXPECT_EQ(b.pantalla->lista()->verticalScrollBar()->value(), antes);
    // An upright scroll still scrolls the list and does not slide the card.
    QWheelEvent v(c, vp->mapToGlobal(c), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    b.pantalla->delegado()->deslizar()->cerrar();
    girar(300);
    QApplication::sendEvent(vp, &v);
    girar(300);
    EXPECT_TRUE(b.pantalla->delegado()->deslizar()->abierta().isEmpty());
}

TEST_F(DeslizarMuroPantalla, ElMovimientoReducidoQuitaLasAnimaciones)
{
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Sin prisa");
    a.modelo->store().crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Sin prisa")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Sin prisa"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(id) >= 0; }));
    DelegadoMuro *del = b.pantalla->delegado();
    QWidget *vp = b.pantalla->lista()->viewport();
    const QPoint punto = (tarjeta(b, id).topLeft() + QPointF(4, tarjeta(b, id).height() / 2)).toPoint();

    // With motion: the press eases the card down over 0.18 s and back up after the release.
    TaMovimiento::compartido().setEleccion(false);
    QTest::mousePress(vp, Qt::LeftButton, {}, punto);
    EXPECT_LT(del->hundimiento(id), 1);
    ASSERT_TRUE(esperarQue([&] { return del->hundimiento(id) == 1; }, 1000));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, punto);
    EXPECT_GT(del->hundimiento(id), 0);
    ASSERT_TRUE(esperarQue([&] { return del->hundimiento(id) == 0; }, 1000));

    // Reduced: the card sinks and rises at once, and a swipe rests where it ends without settling.
    TaMovimiento::compartido().setEleccion(true);
    QTest::mousePress(vp, Qt::LeftButton, {}, punto);
    EXPECT_EQ(del->hundimiento(id), 1);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, punto);
    EXPECT_EQ(del->hundimiento(id), 0);
    girar(30);
    b.modelo->ponerSelId(std::nullopt);
    QWidget *v = b.pantalla->lista()->viewport();
    const QPoint inicio = tarjeta(b, id).center().toPoint();
    QTest::mousePress(v, Qt::LeftButton, {}, inicio);
    for (int paso = 1; paso <= 8; ++paso) {
        const QPoint p = inicio + QPoint(-70 * paso / 8, 0);
        QMouseEvent mov(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v, &mov);
    }
    QTest::mouseRelease(v, Qt::LeftButton, {}, inicio + QPoint(-70, 0));
    EXPECT_EQ(del->deslizar()->desplazamiento(id), -DeslizarPost::kAnchoBoton);   // no girar: no settling
    TaMovimiento::compartido().setEleccion(std::nullopt);
}
