// The feed's first show after the session starts, in the window as the app makes it, on a real
// embedded service: its stores were started for the company once the chat list was painted, so the
// frame the feed opens in shows the wall's cards, its count and today's mood, with no placeholder
// ("0 publicaciones", grey cards, "Cargando…"). Another company made active, or another person
// signed in, before that show: nothing of what was fetched for the last one shows.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreas.h"
#include "chat/TaComandos.h"
#include "feed/FechasFeed.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPermisosStore.h"
#include "feed/FeedPulsoStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/cultura/ClimaMuro.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/pared/PiezasListaMuro.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/NubeDePrueba.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/VentanaDePrueba.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaPintura.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using db::Value;

namespace {

struct PrimeraVistaTrasEntrar : VentanaSobreServicio {

    // Company `c`: Ana (not an administrator) and a colleague whose birthday is today, `posts`
    // posts by Ana; with `completa`, her mood of today (the service keeps the day's result), a
    // congratulation, and rights that keep her from posting.
    void sembrar(const std::string &c, const std::string &nombre, int posts, bool completa)
    {
        const std::string u = ana.toStdString();
        const QDateTime ahora = QDateTime::currentDateTime();
        ASSERT_TRUE(e.escribir("empresas/" + c, Value::map({{"nombre", Value(nombre)}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/usuarios/" + u,
                               Value::map({{"uid", Value(u)}, {"nombre", Value("Ana Pérez")}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/usuarios/colega-" + c,
                               Value::map({{"uid", Value("colega-" + c)},
                                           {"nombre", Value("Colega de " + nombre)},
                                           {"cumple", Value(feedMMDD(ahora).toStdString())}})));
        for (int i = 0; i < posts; ++i)
            ASSERT_TRUE(e.escribir("empresas/" + c + "/muro/" + c + "-p" + std::to_string(100 + i),
                                   Value::map({{"autorUid", Value(u)},
                                               {"autor", Value("Ana Pérez")},
                                               {"contenido", Value(nombre + " " + std::to_string(100 + i))},
                                               {"ts", Value(db::Timestamp{1700000000 + i, 0})}})));
        if (!completa)
            return;
        const std::string dia = feedClaveDia(ahora).toStdString();
        ASSERT_TRUE(e.escribir("empresas/" + c + "/pulso/" + u + "_" + dia,
                               Value::map({{"uid", Value(u)}, {"valor", Value(8)}, {"escala", Value(10)},
                                           {"fecha", Value(dia)}, {"nombre", Value("Ana Pérez")}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/felicitaciones/cumple-colega-" + c + "-" + dia,
                               Value::map({{"porUid", Value::map({{u, Value("Ana Pérez")}})},
                                           {"tipo", Value("cumple")},
                                           {"targetUid", Value("colega-" + c)}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/config/permisos",
                                   Value::map({{"personas", Value::map({{u, Value::map({{"publicarMuro", Value(false)}})}})}})));
    }

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}, {"B", "Beta"}}));
        sembrar("A", "Alfa", 30, true);
        if (HasFatalFailure())
            return;
        sembrar("B", "Beta", 3, false);   // no mood nor congratulation: what would show of them is A's
        if (HasFatalFailure())
            return;
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        abrirVentana();
    }
    // The window of the account signed in now, as the app makes one per account.
    void abrirVentana()
    {
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true), {1180, 780});
    }

    TaAreaFeed *area() const { return v->findChild<TaAreaFeed *>(QStringLiteral("areaFeed")); }
    // Every first answer of what the wall shows is in.
    bool respondido() const
    {
        TaAreaFeed *a = area();
        if (!a)
            return false;
        FeedModelo &m = a->modelo();
        return m.store().iniciado() && !m.store().cargando() && !m.pulso().cargando() && !m.pulso().cargandoHistorico()
               && !m.directorio().cargando() && m.permisosStore().version() > 0;
    }
    // The feed chosen in the sidebar; then what its first frame paints: the layouts posted before
    // it, nothing the event loop would deliver later (no store's answer).
    FeedContenido *mostrarFeed()
    {
        v->comandos()->irA(Seccion::feed);
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return qobject_cast<FeedContenido *>(v->contenidoActual());
    }
    // The placeholders the feed's columns show while their stores wait, as visible in the frame.
    std::string marcadores() const
    {
        QStringList r;
        static const QStringList textos{QStringLiteral("0 publicaciones"), QStringLiteral("Cargando el ánimo del equipo…"),
                                        QStringLiteral("Buscando cumpleaños y aniversarios…")};
        for (QLabel *l : v->split()->findChildren<QLabel *>())
            if (l->isVisibleTo(v.get()) && textos.contains(l->text()))
                r << l->text();
        for (FeedEsqueletoPost *g : v->split()->findChildren<FeedEsqueletoPost *>())
            if (g->isVisibleTo(v.get()))
                r << QStringLiteral("tarjeta gris");
        for (TaIndicadorCarga *g : v->split()->findChildren<TaIndicadorCarga *>())
            if (g->isVisibleTo(v.get()) && g->window() == v.get())
                r << QStringLiteral("indicador de carga en ") + QString::fromLatin1(g->parentWidget()->metaObject()->className());
        return r.join(QStringLiteral(" | ")).toStdString();
    }
    // The wall's columns made ahead, once the cards their first frame shows were made (null if not).
    FeedContenido *hechoAntes()
    {
        if (!esperarQue([&] { return respondido() && v->areaHecha(Seccion::feed); }, 5000))
            return nullptr;
        auto *feed = qobject_cast<FeedContenido *>(area()->pantalla().contenido);
        if (!feed || !esperarQue([&] {
                return respondido() && !feed->adelantando() && feed->delegado()->tarjetasAdelantadas() > 0;
            }))
            return nullptr;
        return feed;
    }
    // The posts whose rows show in the wall's viewport now.
    static QStringList visibles(const FeedContenido &p)
    {
        QStringList r;
        const QList<FilaMuro> &filas = p.filas()->filas();
        for (int i = 0; i < filas.size(); ++i)
            if (filas.at(i).tipo == FilaMuro::Tipo::post
                && p.lista()->visualRect(p.filas()->index(i)).intersects(p.lista()->viewport()->rect()))
                r << filas.at(i).id;
        return r;
    }
    static int postsDe(const FeedContenido &p, const QString &prefijo)
    {
        int n = 0;
        for (const FilaMuro &f : p.filas()->filas())
            n += f.tipo == FilaMuro::Tipo::post && f.post && f.post->id.startsWith(prefijo);
        return n;
    }
};

TEST_F(PrimeraVistaTrasEntrar, ElPrimerCuadroMuestraMuroCuentasYAnimo)
{
    // Once the chat list answered and its frame was painted, the feed's stores listen.
    EXPECT_TRUE(esperarQue([&] { return respondido(); }, 5000));
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats) << "prepared without being shown";
    ASSERT_TRUE(area() || !v->areaHecha(Seccion::feed));
    if (area()) {
        EXPECT_TRUE(area()->modelo().preparado());
    }

    FeedContenido *feed = mostrarFeed();
    ASSERT_TRUE(feed);
    EXPECT_FALSE(area()->modelo().preparado()) << "shown: the stores are the feed's as any show's";
    EXPECT_EQ(marcadores(), "");
    EXPECT_EQ(feed->pila()->currentWidget(), feed->lista());
    EXPECT_EQ(postsDe(*feed, QStringLiteral("A-")), FeedStore::kPagina);
    EXPECT_EQ(feed->subtitulo()->text().toStdString(), "25 publicaciones");
    // Today's mood: Ana's answer and the day's count.
    EXPECT_EQ(feed->climaBarra()->estado(), FeedClimaBarra::Estado::promedio);
    EXPECT_EQ(area()->modelo().pulso().mio(), 8);
    EXPECT_EQ(area()->modelo().pulso().respuestas(), 1);
    EXPECT_EQ(area()->modelo().directorio().celebracionesHoy().size(), 1);
    capturarPng(v.get(), QStringLiteral("muro-primera-vista-tras-entrar"));

    // Left, it stops as any feed left.
    v->comandos()->irA(Seccion::chats);
    EXPECT_FALSE(area()->modelo().store().iniciado());
}

TEST_F(PrimeraVistaTrasEntrar, OtraEmpresaAntesDeMostrarloNoEnsenaNadaDeLaAnterior)
{
    ASSERT_TRUE(esperarQue([&] { return respondido(); }));
    FeedModelo &m = area()->modelo();
    ASSERT_EQ(m.empresaId(), QStringLiteral("A"));
    ASSERT_FALSE(m.felicitaciones().porKey().isEmpty());
    ASSERT_FALSE(m.permisos().puedo(FeedPermiso::publicarMuro)) << "A keeps Ana from posting";

    // Another company made active, and the feed shown before any of its answers came.
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    EXPECT_FALSE(m.preparado());
    EXPECT_FALSE(m.store().iniciado()) << "A's listens went with it";
    FeedContenido *feed = mostrarFeed();
    ASSERT_TRUE(feed);
    EXPECT_EQ(m.empresaId(), QStringLiteral("B"));
    EXPECT_EQ(postsDe(*feed, QStringLiteral("A-")), 0);
    EXPECT_NE(feed->subtitulo()->text(), QStringLiteral("25 publicaciones"));
    EXPECT_FALSE(m.pulso().mio().has_value()) << "A's mood";
    EXPECT_EQ(m.pulso().respuestas(), 0);
    EXPECT_EQ(m.directorio().miembro(QStringLiteral("colega-A")), nullptr);
    for (const FeedCelebracion &c : m.directorio().celebracionesHoy())
        EXPECT_NE(c.uid, QStringLiteral("colega-A"));
    EXPECT_TRUE(m.felicitaciones().porKey().isEmpty()) << "A's congratulations";
    EXPECT_TRUE(m.permisos().puedo(FeedPermiso::publicarMuro)) << "A's rights";

    // B's own answers then come, and still nothing of A's.
    ASSERT_TRUE(esperarQue([&] { return respondido() && postsDe(*feed, QStringLiteral("B-")) == 3; }));
    EXPECT_EQ(postsDe(*feed, QStringLiteral("A-")), 0);
    EXPECT_EQ(feed->subtitulo()->text().toStdString(), "3 publicaciones");
    EXPECT_FALSE(m.pulso().mio().has_value());
    EXPECT_EQ(m.directorio().miembro(QStringLiteral("colega-A")), nullptr);
    ASSERT_NE(m.directorio().miembro(QStringLiteral("colega-B")), nullptr);
    EXPECT_TRUE(m.felicitaciones().porKey().isEmpty());
    EXPECT_TRUE(m.permisos().puedo(FeedPermiso::publicarMuro));
}

// The cards the first frame shows were laid out and painted before the click, at the width they
// show at: the click's frame lays out none and paints none of them again, it copies them.
TEST_F(PrimeraVistaTrasEntrar, ElPrimerCuadroCopiaLasTarjetasHechasAntes)
{
    FeedContenido *antes = hechoAntes();
    ASSERT_TRUE(antes) << "no card made ahead";
    EXPECT_FALSE(antes->isVisible());
    DelegadoMuro *d = antes->delegado();
    const int calculadas = d->disposicionesCalculadas();
    const int pintadas = d->tarjetasPintadas();
    const QStringList hechas = d->conImagen();
    const int cortos = TaPintura::textosCortosGuardados();
    ASSERT_GT(cortos, 10) << "the mood card's faces and words";
    ASSERT_LT(cortos, 512) << "the memo's bound: a count that cannot grow tells nothing";

    FeedContenido *feed = mostrarFeed();
    ASSERT_EQ(feed, antes);
    feed->lista()->viewport()->repaint();   // the click's frame
    const QStringList vistas = visibles(*feed);
    ASSERT_GE(vistas.size(), 2);
    for (const QString &id : vistas) {
        EXPECT_TRUE(hechas.contains(id)) << id.toStdString() << " was not made ahead";
        EXPECT_TRUE(d->preparada(id)) << id.toStdString();
    }
    EXPECT_EQ(d->disposicionesCalculadas(), calculadas) << "a card laid out again at the click";
    EXPECT_EQ(d->tarjetasPintadas(), pintadas) << "a card painted again at the click";
    EXPECT_EQ(TaPintura::textosCortosGuardados(), cortos) << "a short text or face first drawn at the click";
    capturarPng(v.get(), QStringLiteral("muro-primera-vista-tarjetas-adelantadas"));
}

// The feed shown again from the chats, in the window: the frame it comes back in paints each
// widget of its two columns once, and nothing paints them again once the stores' first answers
// are in (the same answers). An opaque screen dirtied by its show was painted on its own, ahead
// of the frame's other widgets, and again under the columns' repaint, which covers it as they move
// (the wall's widgets twice in that frame). What the frames leave is a fresh paint's picture.
TEST_F(PrimeraVistaTrasEntrar, LaVueltaPintaCadaWidgetUnaVez)
{
    ASSERT_TRUE(esperarQue([&] { return respondido(); }, 5000));
    ASSERT_TRUE(mostrarFeed());
    ASSERT_TRUE(esperarQue([&] { return respondido(); }, 5000));
    girar(500);
    v->comandos()->irA(Seccion::chats);
    girar(500);

    struct Pinturas : QObject {
        QWidget *columnas[2] = {};
        QHash<QWidget *, int> veces;
        bool eventFilter(QObject *o, QEvent *ev) override
        {
            if (ev->type() == QEvent::Paint && o->isWidgetType())
                for (QWidget *c : columnas)
                    if (c && (o == c || c->isAncestorOf(static_cast<QWidget *>(o))))
                        ++veces[static_cast<QWidget *>(o)];
            return false;
        }
    } pinturas;
    qApp->installEventFilter(&pinturas);
    FeedContenido *feed = mostrarFeed();
    ASSERT_TRUE(feed);
    pinturas.columnas[0] = v->contenidoActual();
    pinturas.columnas[1] = v->detalleActual();
    ASSERT_EQ(pinturas.columnas[0], feed);
    ASSERT_TRUE(pinturas.columnas[1]);
    ASSERT_TRUE(esperarQue([&] { return respondido(); }, 5000));
    girar(600);
    qApp->removeEventFilter(&pinturas);

    ASSERT_GT(pinturas.veces.value(feed->lista()->viewport()), 0) << "the wall was not painted";
    QStringList dosVeces;
    for (auto it = pinturas.veces.cbegin(); it != pinturas.veces.cend(); ++it)
        if (it.value() > 1)
            dosVeces << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key()->metaObject()->className())).arg(it.value());
    dosVeces.sort();
    EXPECT_EQ(dosVeces.join(QStringLiteral(", ")).toStdString(), "") << "painted more than once";
    const QImage enPantalla = v->screen()->grabWindow(v->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresca = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(enPantalla == fresca) << "what the frames left is not what a fresh paint draws";
    capturarPng(v.get(), QStringLiteral("muro-vuelta-desde-chats"));
}

// A's cards made ahead, then B made active before the feed shows: what was made for A goes, and
// nothing more is made for it; B's cards are made once B is prepared.
TEST_F(PrimeraVistaTrasEntrar, OtraEmpresaNoRecibeTarjetasHechasParaLaAnterior)
{
    FeedContenido *feed = hechoAntes();
    ASSERT_TRUE(feed);
    DelegadoMuro *d = feed->delegado();
    ASSERT_FALSE(d->conImagen().isEmpty());
    for (const QString &id : d->conImagen())
        ASSERT_TRUE(id.startsWith(QStringLiteral("A-")));
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    ASSERT_TRUE(esperarQue([&] {
        return area()->modelo().empresaId() == QStringLiteral("B") && respondido() && postsDe(*feed, QStringLiteral("B-")) == 3
               && !d->adelantandoVisibles() && !visibles(*feed).isEmpty()
               && std::ranges::all_of(visibles(*feed), [&](const QString &id) { return d->conImagen().contains(id); });
    }, 5000)) << "B's cards are made ahead";
    for (const QString &id : d->conImagen())
        EXPECT_TRUE(id.startsWith(QStringLiteral("B-"))) << id.toStdString() << " kept or made for A after B was made active";
    EXPECT_FALSE(feed->isVisible());
}

// Signed out with the feed prepared for A, and Beto (in B only) signed in: his window's feed shows
// nothing of Ana's company, in its first frame or after its answers.
TEST_F(PrimeraVistaTrasEntrar, OtraPersonaTrasCerrarSesionNoVeNadaDeLaAnterior)
{
    ASSERT_TRUE(esperarQue([&] { return respondido(); }));
    ASSERT_EQ(area()->modelo().empresaId(), QStringLiteral("A"));
    v.reset();   // the window goes with the account, and its areas with it
    e.auth->signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth->user().has_value(); }));
    const QString beto = e.entrar("beto@ejemplo.com");
    ASSERT_FALSE(beto.isEmpty());
    const std::string b = beto.toStdString();
    ASSERT_TRUE(membresia(beto, {{"B", "Beta"}}));
    ASSERT_TRUE(e.escribir("empresas/B/usuarios/" + b, Value::map({{"uid", Value(b)}, {"nombre", Value("Beto Gil")}})));
    ASSERT_TRUE(esperarQue([&] { return auth->user().has_value() && QString::fromStdString(auth->user()->uid) == beto; }));
    ws = std::make_unique<WorkspaceModel>(*e.db, sinNube());
    abrirVentana();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    const bool preparado = esperarQue([&] { return respondido(); }, 5000);
    FeedContenido *feed = mostrarFeed();
    ASSERT_TRUE(feed);
    const auto nadaDeA = [&] {
        FeedModelo &m = area()->modelo();
        EXPECT_EQ(m.miUid(), beto);
        EXPECT_EQ(postsDe(*feed, QStringLiteral("A-")), 0);
        EXPECT_FALSE(m.pulso().mio().has_value()) << "Ana's mood";
        EXPECT_EQ(m.directorio().miembro(QStringLiteral("colega-A")), nullptr);
        EXPECT_TRUE(m.felicitaciones().porKey().isEmpty());
    };
    nadaDeA();
    EXPECT_TRUE(preparado);
    EXPECT_EQ(marcadores(), "");
    ASSERT_TRUE(esperarQue([&] { return postsDe(*feed, QStringLiteral("B-")) == 3; }));
    nadaDeA();
}

} // namespace
