// The task cards of the space detail as one painted list (ListaTarjetasTarea) against a real
// embedded service, in the detail column: a change of the space (a milestone ticked, a member
// added) rebuilds the detail and lays out no card again; a task renamed lays out its own card
// only; a task closed moves between the lists with the others kept; "Ver más" adds the next 50.
// The painted cards answer where they are painted: the body opens the task, the check closes it,
// the star marks it, a secondary click or a long press opens its menu, the tooltips and the
// pointing hand follow the pointer, the keyboard moves between cards and opens one, a slide
// runs or uncovers the swipe actions, a vertical wheel scrolls the panel. The rows apply change
// sets (a table). What another member may write (a thousand tasks with 2,000-character titles)
// opens and rebuilds in bounded time. Captures light and dark.
#include "DosPersonasTrabajo.h"

#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/FilasTrabajo.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaDeslizarAcciones.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QMouseEvent>
#include <QToolTip>

#include <cstdio>

using namespace doc;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

std::string nombreTarea(int i)
{
    return (i < 10 ? "t0" : "t") + std::to_string(i);
}

struct TarjetasEspacio : DosPersonasTrabajo {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<TrabajoDetalle> col;
    const QDateTime base = QDateTime::currentDateTime();

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        modelo = std::make_unique<TrabajoModelo>(*e.db);
        modelo->iniciar("e1", ana, u("Ana Torres"));
        ASSERT_TRUE(esperarQue([&] { return !modelo->tareas().cargando(); }));
        col = std::make_unique<TrabajoDetalle>(*modelo);
        col->resize(720, 900);
        col->show();
    }
    void TearDown() override
    {
        col.reset();
        modelo.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }

    // Written as the service itself (Ana's own space and tasks), in batches of at most 500.
    bool escribir(std::vector<std::pair<std::string, db::Value>> docs, service::Identidad quien = service::Identidad::delServidor())
    {
        for (std::size_t i = 0; i < docs.size(); i += 500) {
            db::Batch b;
            for (std::size_t j = i; j < std::min(docs.size(), i + 500); ++j)
                b.mutations.push_back(db::Mutation::set(db::Path::parse(docs[j].first).value(), docs[j].second));
            const auto r = e.servicio().confirmarAhora(quien, std::move(b));
            if (!r.ok()) {
                ADD_FAILURE() << r.error().message();
                return false;
            }
        }
        return true;
    }
    db::Value espacio(db::Value hitos, db::Value miembros) const
    {
        return mapa({{"nombre", "Lanzamiento"}, {"tipo", "proyecto"}, {"estado", "Activo"}, {"creadorUid", ana.toStdString()},
                     {"admins", lista({ana.toStdString()})}, {"miembros", std::move(miembros)}, {"hitos", std::move(hitos)}});
    }
    db::Value tarea(int i, bool hecha = false, const std::string &titulo = {}) const
    {
        const qint64 vence = base.addDays(i % 9 - 2).toMSecsSinceEpoch();   // the same when written again
        return mapa({{"titulo", titulo.empty() ? "Tarea " + std::to_string(i) + (i % 4 ? "" : " con un título largo que no cabe en una sola línea de la tarjeta del espacio") : titulo},
                     {"hecha", hecha}, {"espacioId", "s1"}, {"creadorUid", ana.toStdString()}, {"pideEntrega", false},
                     {"responsables", lista({ana.toStdString()})}, {"venceTs", db::Value(db::Timestamp::fromMillis(vence + i))}});
    }
    // Ana's space with `abiertas` open and `hechas` done tasks, shown in the column.
    DetalleEspacioView *abrir(int abiertas, int hechas)
    {
        std::vector<std::pair<std::string, db::Value>> docs{
            {"empresas/e1/espacios/s1", espacio(lista({mapa({{"titulo", "Kickoff"}, {"hecho", false}})}), lista({ana.toStdString()}))}};
        for (int i = 0; i < abiertas + hechas; ++i)
            docs.push_back({"empresas/e1/tareas/" + nombreTarea(i), tarea(i, i >= abiertas)});
        if (!escribir(std::move(docs)))
            return nullptr;
        if (!esperarQue([&] { return modelo->espacios().espacios().size() == 1 && modelo->tareasDeEspacio("s1").size() == abiertas + hechas; }, 15000))
            return nullptr;
        modelo->setPestana(PestanaTrabajo::espacios);
        modelo->setEspacioSel(QStringLiteral("s1"));
        if (!esperarQue([&] { return vista() && vista()->listaAbiertas()->ids().size() == std::min(abiertas, 50); }))
            return nullptr;
        girar(100);
        return vista();
    }
    DetalleEspacioView *vista() const { return qobject_cast<DetalleEspacioView *>(col->cuerpo()); }
    template <class W = QWidget> W *hijo(const QString &nombre) const
    {
        return col->cuerpo() ? col->cuerpo()->findChild<W *>(nombre) : nullptr;
    }
    // Paints what the column shows (the cards on screen are painted, and laid out if they must).
    void pintar() { (void)col->grab(); }
    // How many times each card listed was laid out.
    static QHash<QString, int> veces(const ListaTarjetasTarea *l)
    {
        QHash<QString, int> r;
        for (const QString &id : l->ids())
            r.insert(id, l->vecesDispuesta(id));
        return r;
    }
    // The cards laid out again since `antes`: a card laid out then keeps its layout; one that came
    // on screen since is laid out once. Empty when none was.
    static QStringList dispuestasDeNuevo(const ListaTarjetasTarea *l, const QHash<QString, int> &antes)
    {
        QStringList r;
        for (const QString &id : l->ids()) {
            const int ahora = l->vecesDispuesta(id), entonces = antes.value(id);
            if (entonces > 0 ? ahora != entonces : ahora > 1)
                r << QStringLiteral("%1 %2→%3").arg(id).arg(entonces).arg(ahora);
        }
        return r;
    }
    // Brings a card into the panel's view, so that it is painted.
    void mostrar(ListaTarjetasTarea *l, const QString &id)
    {
        const QRect r = l->rectDe(id);
        const QPoint c = l->viewport()->mapTo(vista()->panel()->widget(), r.center());
        vista()->panel()->ensureVisible(c.x(), c.y(), 0, r.height());
        girar(20);
    }
};

} // namespace

TEST_F(TarjetasEspacio, UnCambioDelEspacioNoVuelveADisponerLasTarjetas)
{
    DetalleEspacioView *v = abrir(60, 3);
    ASSERT_NE(v, nullptr);
    ListaTarjetasTarea *abiertas = v->listaAbiertas(), *hechas = v->listaHechas();
    ASSERT_EQ(hechas->ids().size(), 3);
    EXPECT_EQ(abiertas->ids().first(), u("t00"));   // the soonest due first
    // Each list sits in its section, as tall as its cards.
    EXPECT_TRUE(hijo(u("tareasAbiertas"))->isAncestorOf(abiertas));
    EXPECT_TRUE(hijo(u("tareasCompletadas"))->isAncestorOf(hechas));
    ASSERT_TRUE(esperarQue([&] { return abiertas->height() == abiertas->heightForWidth(abiertas->width()); }))
        << abiertas->height() << " " << abiertas->width() << " " << abiertas->heightForWidth(abiertas->width());
    EXPECT_EQ(abiertas->verticalScrollBar()->maximum(), 0);
    pintar();
    const QHash<QString, int> antesAbiertas = veces(abiertas), antesHechas = veces(hechas);
    // Laid out when painted, once: the cards on screen, not those below.
    EXPECT_EQ(antesAbiertas.value(abiertas->ids().first()), 1);
    EXPECT_EQ(antesAbiertas.value(abiertas->ids().last()), 0);
    for (auto it = antesAbiertas.cbegin(); it != antesAbiertas.cend(); ++it)
        EXPECT_LE(it.value(), 1) << it.key().toStdString();
    const int calculadas = abiertas->disposicionesCalculadas() + hechas->disposicionesCalculadas();

    // A milestone ticked and a member added (each echo rebuilds the detail): the same lists, placed
    // in the new sections, with the cards as they were laid out.
    const int construidas = v->reconstrucciones();
    auto *marca = hijo<QAbstractButton>(u("marcaHito.0"));
    ASSERT_NE(marca, nullptr);
    marca->click();
    ASSERT_TRUE(esperarQue([&] { return v->reconstrucciones() > construidas && v->espacio()->hitos[0].hecho; }));
    modelo->espacios().agregarMiembro(*v->espacio(), beto);
    ASSERT_TRUE(esperarQue([&] { return v->espacio()->miembros.size() == 2 && hijo(u("integrante.") + beto); }));
    girar(100);
    pintar();
    EXPECT_GE(v->reconstrucciones(), construidas + 2);
    EXPECT_EQ(v->listaAbiertas(), abiertas);
    EXPECT_TRUE(hijo(u("tareasAbiertas"))->isAncestorOf(abiertas));
    EXPECT_TRUE(hijo(u("tareasCompletadas"))->isAncestorOf(hechas));
    EXPECT_TRUE(abiertas->isVisible());
    EXPECT_EQ(dispuestasDeNuevo(abiertas, antesAbiertas), QStringList());
    EXPECT_EQ(dispuestasDeNuevo(hechas, antesHechas), QStringList());
    // The member's row pushed the cards down: none came on screen to be laid out.
    EXPECT_EQ(abiertas->disposicionesCalculadas() + hechas->disposicionesCalculadas(), calculadas);

    // A task renamed: its card alone is laid out again, and nothing else is built.
    mostrar(abiertas, u("t05"));
    pintar();
    const QHash<QString, int> antesNombre = veces(abiertas);
    ASSERT_EQ(antesNombre.value(u("t05")), 1);
    const int construidas2 = v->reconstrucciones();
    ASSERT_TRUE(escribir({{"empresas/e1/tareas/t05", tarea(5, false, "Renombrada")}}));
    ASSERT_TRUE(esperarQue([&] { return abiertas->tareaEn(abiertas->filaDe(u("t05")))->titulo == u("Renombrada"); }));
    girar(50);
    pintar();
    EXPECT_EQ(abiertas->vecesDispuesta(u("t05")), 2);
    QHash<QString, int> esperadas = antesNombre;
    esperadas[u("t05")] = 2;
    EXPECT_EQ(dispuestasDeNuevo(abiertas, esperadas), QStringList());
    EXPECT_EQ(v->reconstrucciones(), construidas2);

    // A task closed: the counts change, the detail is rebuilt, the task moves to the completed
    // list; every other card keeps its layout.
    ASSERT_TRUE(escribir({{"empresas/e1/tareas/t06", tarea(6, true)}}));
    ASSERT_TRUE(esperarQue([&] { return hechas->filaDe(u("t06")) >= 0 && abiertas->filaDe(u("t06")) < 0; }));
    girar(50);
    pintar();
    EXPECT_GT(v->reconstrucciones(), construidas2);
    EXPECT_EQ(abiertas->ids().size(), 50);   // the 51st came up
    EXPECT_EQ(dispuestasDeNuevo(abiertas, esperadas), QStringList());

    // "Ver más (9)": the next tasks join the list; the first 50 stay as they were laid out.
    auto *mas = hijo<QPushButton>(u("verMasAbiertas"));
    ASSERT_NE(mas, nullptr);
    EXPECT_EQ(mas->text(), u("Ver más (9)"));
    const QHash<QString, int> antesMas = veces(abiertas);
    mas->click();
    ASSERT_TRUE(esperarQue([&] { return abiertas->ids().size() == 59; }));
    girar(50);
    pintar();
    EXPECT_EQ(dispuestasDeNuevo(abiertas, antesMas), QStringList());
    EXPECT_EQ(hijo<QPushButton>(u("verMasAbiertas"))->text(), u("Ver menos"));
    ASSERT_TRUE(esperarQue([&] { return abiertas->height() == abiertas->heightForWidth(abiertas->width()); }));
}

TEST_F(TarjetasEspacio, LasTarjetasPintadasRespondenDondeSePintan)
{
    col->resize(720, 500);   // the panel scrolls
    DetalleEspacioView *v = abrir(4, 1);
    ASSERT_NE(v, nullptr);
    ListaTarjetasTarea *l = v->listaAbiertas();
    QWidget *vp = l->viewport();
    mostrar(l, u("t01"));
    const auto centro = [&](const QRectF &r) { return r.center().toPoint(); };
    // Below the first line of the title: the body, away from the check, the star and the faces.
    const auto cuerpo = [&](const QString &id) {
        const DisposicionFilaTarea d = l->disposicionDe(id);
        return QPoint(int(d.titulo.left() + 20), int(d.tarjeta.bottom() - 8));
    };

    // The tooltips of the task list's rows: the check's, the star's, the card's own.
    const auto ayuda = [&](const QPoint &p) {
        QToolTip::hideText();
        QHelpEvent h(QEvent::ToolTip, p, vp->mapToGlobal(p));
        QCoreApplication::sendEvent(vp, &h);
        return QToolTip::text();
    };
    const DisposicionFilaTarea d1 = l->disposicionDe(u("t01"));
    EXPECT_EQ(ayuda(centro(d1.check)), u("Marcar hecha"));
    EXPECT_EQ(ayuda(centro(d1.estrella)), u("Marcar favorita"));
    EXPECT_TRUE(ayuda(cuerpo(u("t01"))).startsWith(u("Tarea 1")));
    EXPECT_TRUE(ayuda(cuerpo(u("t01"))).endsWith(u("\n\nAbrir la tarea"))) << "a click opens it";
    QToolTip::hideText();
    // The pointing hand over a card, not in the gap between two. The moves go to the list
    // itself: under a loaded machine the window system's own moves may reach the window while
    // the tooltip's window is still leaving, and find nothing under them.
    const auto mover = [&](const QPoint &p) {
        QMouseEvent e(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &e);
    };
    mover(cuerpo(u("t01")));
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    mover(QPoint(l->rectDe(u("t01")).center().x(), l->rectDe(u("t01")).top() - 2));
    EXPECT_NE(vp->cursor().shape(), Qt::PointingHandCursor);

    // The star marks the favourite; the check closes the task (it moves to the completed list).
    QTest::mouseClick(vp, Qt::LeftButton, {}, centro(d1.estrella));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(u("t01"))->favorito; }));
    QTest::mouseClick(vp, Qt::LeftButton, {}, centro(l->disposicionDe(u("t03")).check));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(u("t03"))->hecha && v->listaHechas()->filaDe(u("t03")) >= 0; }));
    EXPECT_EQ(modelo->tareaSel(), std::nullopt);   // neither opened the task

    // A secondary click opens the card's menu; so does a press held 0.35 s, whose release then
    // opens nothing.
    const QPoint enT02 = cuerpo(u("t02"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, enT02, vp->mapToGlobal(enT02));
    QCoreApplication::sendEvent(vp, &menu);
    ASSERT_TRUE(esperarQue([&] { return l->menu() != nullptr; }));
    EXPECT_EQ(l->menu()->objectName(), u("menuTarjetaTarea"));
    EXPECT_FALSE(l->menu()->actions().isEmpty());
    l->menu()->close();
    ASSERT_TRUE(esperarQue([&] { return l->menu() == nullptr; }));
    QTest::mousePress(vp, Qt::LeftButton, {}, enT02);
    ASSERT_TRUE(esperarQue([&] { return l->menu() != nullptr; }));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, enT02);
    girar(50);
    EXPECT_EQ(modelo->tareaSel(), std::nullopt);
    l->menu()->close();

    // A vertical wheel over the cards scrolls the panel, not the list.
    QScrollBar *barra = v->panel()->verticalScrollBar();
    barra->setValue(0);
    QWheelEvent rueda(QPointF(enT02), QPointF(vp->mapToGlobal(enT02)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(vp, &rueda);
    EXPECT_GT(barra->value(), 0);
    EXPECT_EQ(l->verticalScrollBar()->value(), 0);

    // The keyboard: Tab reaches the list (the first card), Down the next, Return opens it. The
    // focus stays on the list through a rebuild of the detail.
    col->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(col.get()));
    l->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(l->hasFocus());
    EXPECT_EQ(l->currentIndex().row(), 0);
    QTest::keyClick(l, Qt::Key_Down);
    EXPECT_EQ(l->currentIndex().row(), 1);
    const int construidas = v->reconstrucciones();
    hijo<QAbstractButton>(u("marcaHito.0"))->click();
    ASSERT_TRUE(esperarQue([&] { return v->reconstrucciones() > construidas && v->espacio()->hitos[0].hecho; }));
    ASSERT_TRUE(esperarQue([&] { return l->hasFocus(); }));
    EXPECT_EQ(l->currentIndex().row(), 1);
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    mostrar(l, l->ids().value(1));
    capturarPng(col.get(), u("tarjetas-espacio-foco"));
    const QString segunda = l->ids().value(1);
    QTest::keyClick(l, Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareaSel() == segunda; }));
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::tareas);
}

TEST_F(TarjetasEspacio, UnClicEnLaTarjetaAbreSuTarea)
{
    DetalleEspacioView *v = abrir(3, 0);
    ASSERT_NE(v, nullptr);
    ListaTarjetasTarea *l = v->listaAbiertas();
    mostrar(l, u("t01"));
    const DisposicionFilaTarea d = l->disposicionDe(u("t01"));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(int(d.titulo.left() + 10), int(d.tarjeta.bottom() - 8)));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareaSel() == u("t01"); }));
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::tareas);
}

// Slid like the swipe rows: far to the right the card runs "Hecha"; halfway to the left it stays
// open on "Mañana" and "Favorita", and a click on a button runs it; a sideways two-finger scroll
// slides it as a drag does.
TEST_F(TarjetasEspacio, DeslizarUnaTarjetaDescubreSusAcciones)
{
    DetalleEspacioView *v = abrir(4, 0);
    ASSERT_NE(v, nullptr);
    ListaTarjetasTarea *l = v->listaAbiertas();
    QWidget *vp = l->viewport();
    mostrar(l, u("t02"));
    const auto arrastrar = [&](const QString &id, int dx) {
        const QRect r = l->rectDe(id);
        const QPoint a(r.center().x(), r.bottom() - 10);
        QTest::mousePress(vp, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(vp, a + QPoint(dx * i / 10, 0));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, a + QPoint(dx, 0));
    };
    arrastrar(u("t02"), 260);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(u("t02"))->hecha; }));
    EXPECT_EQ(modelo->tareaSel(), std::nullopt);

    // A short slide snaps back.
    arrastrar(u("t01"), -40);
    ASSERT_TRUE(esperarQue([&] { return l->desplazamiento() == 0; }));
    // Halfway: open on its trailing buttons.
    arrastrar(u("t01"), -120);
    ASSERT_TRUE(esperarQue([&] { return std::abs(l->desplazamiento() + 2 * TaDeslizarAcciones::kAnchoBoton) < 0.5; }));
    EXPECT_EQ(l->filaDeslizada(), l->filaDe(u("t01")));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(col.get(), u("tarjetas-espacio-deslizada-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    capturarPng(col.get(), u("tarjetas-espacio-deslizada-claro"));
    const QRect r = l->rectDe(u("t01"));
    // "Mañana" is the button next to the card.
    const QPoint manana(int(r.right() - 2 * TaDeslizarAcciones::kAnchoBoton + 20), r.center().y());
    QTest::mouseClick(vp, Qt::LeftButton, {}, manana);
    const QDate dia = QDate::currentDate().addDays(1);
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(u("t01"));
        return t->venceTs && t->venceTs->date() == dia;
    }));
    ASSERT_TRUE(esperarQue([&] { return l->desplazamiento() == 0; }));
    EXPECT_EQ(modelo->tareaSel(), std::nullopt);

    // Two fingers sideways over a card, far enough: its leading action.
    const int fila = l->filaDe(u("t03"));
    ASSERT_GE(fila, 0);
    const QPoint sobre = l->rectDe(u("t03")).center();
    for (int i = 0; i < 6; ++i) {
        QWheelEvent w(QPointF(sobre), QPointF(vp->mapToGlobal(sobre)), QPoint(60, 0), QPoint(480, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &w);
    }
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(u("t03"))->hecha; }));
}

// The rows apply change sets: what stays is never reset, a changed record is told as changed.
TEST_F(TarjetasEspacio, LasFilasAplicanConjuntosDeCambios)
{
    const auto t = [](const char *id, const char *titulo = "x") {
        auto p = std::make_shared<Tarea>();
        p->id = u(id);
        p->titulo = u(titulo);
        return TareaPtr(p);
    };
    const TareaPtr a = t("a"), b = t("b"), c = t("c"), x = t("x"), b2 = t("b", "otra");
    const struct Caso {
        const char *nombre;
        QList<TareaPtr> antes, despues;
        int quitadas, puestas, cambiadas;
    } casos[] = {
        {"igual", {a, b, c}, {a, b, c}, 0, 0, 0},
        {"copia igual", {a, b, c}, {a, t("b"), c}, 0, 0, 0},
        {"una cambia", {a, b, c}, {a, b2, c}, 0, 0, 1},
        {"una entra", {a, b, c}, {a, x, b, c}, 0, 1, 0},
        {"una sale", {a, b, c}, {a, c}, 1, 0, 0},
        {"al final", {a, b}, {a, b, c}, 0, 1, 0},
        {"movida", {a, b, c}, {c, a, b}, 3, 3, 0},
        {"desde nada", {}, {a, b}, 0, 2, 0},
        {"a nada", {a, b}, {}, 2, 0, 0},
    };
    for (const Caso &k : casos) {
        ListaTarjetasTarea l(*modelo, {});
        l.fijar(k.antes);
        QAbstractItemModel *m = l.model();
        int quitadas = 0, puestas = 0, cambiadas = 0;
        QSignalSpy reinicios(m, &QAbstractItemModel::modelReset);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex &, int i, int f) { quitadas += f - i + 1; });
        QObject::connect(m, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int i, int f) { puestas += f - i + 1; });
        QObject::connect(m, &QAbstractItemModel::dataChanged, [&](const QModelIndex &i, const QModelIndex &f) { cambiadas += f.row() - i.row() + 1; });
        l.fijar(k.despues);
        QStringList esperados;
        for (const TareaPtr &p : k.despues)
            esperados << p->id;
        EXPECT_EQ(l.ids(), esperados) << k.nombre;
        EXPECT_EQ(quitadas, k.quitadas) << k.nombre;
        EXPECT_EQ(puestas, k.puestas) << k.nombre;
        EXPECT_EQ(cambiadas, k.cambiadas) << k.nombre;
        EXPECT_EQ(reinicios.count(), 0) << k.nombre;
    }
}

TEST_F(TarjetasEspacio, CapturasClaroYOscuro)
{
    DetalleEspacioView *v = abrir(6, 2);
    ASSERT_NE(v, nullptr);
    mostrar(v->listaAbiertas(), u("t03"));
    QTest::mouseMove(v->listaAbiertas()->viewport(), v->listaAbiertas()->rectDe(u("t04")).center());
    girar(50);
    capturarPng(col.get(), u("tarjetas-espacio-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(col.get(), u("tarjetas-espacio-oscuro"));
}

// Beto's space holds a thousand open tasks of his (Ana a member), stored before the service
// bounded their titles: 2,000 characters without a break, each with ten responsibles; Ana opens the
// space, and he ticks a milestone. The detail lays out 50 cards of two bounded title lines, and
// his tick lays out none of them again. The times are printed for the report.
TEST_F(TarjetasEspacio, MilTareasHostilesSeAbrenYSeReconstruyenAcotadas)
{
    const std::string b = beto.toStdString();
    db::Array personas;
    for (int i = 0; i < 10; ++i)
        personas.push_back(db::Value(i == 0 ? b : "u" + std::to_string(100000 + i)));
    ASSERT_TRUE(escribir({{"empresas/e1/espacios/s1",
                           mapa({{"nombre", "Suyo"}, {"tipo", "proyecto"}, {"creadorUid", b}, {"admins", lista({b})},
                                 {"miembros", lista({b, ana.toStdString()})},
                                 {"hitos", lista({mapa({{"titulo", "Uno"}, {"hecho", false}})})}})},
                          {"empresas/e1/chats/espacio-s1", mapa({{"espacioId", "s1"}, {"nombre", "Suyo"}})}},
                         service::Identidad::usuario(b)));
    std::vector<std::pair<std::string, db::Value>> docs;
    for (int i = 0; i < 1000; ++i)
        docs.push_back({"empresas/e1/tareas/h" + std::to_string(i),
                        mapa({{"titulo", std::string(2000, 'T')}, {"hecha", false}, {"espacioId", "s1"}, {"creadorUid", b},
                              {"responsables", db::Value(personas)}})});
    // Titles past the service's bound for a member's task: as an older store may hold them.
    ASSERT_TRUE(escribir(std::move(docs)));
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 1 && modelo->tareasDeEspacio("s1").size() == 1000; }, 20000));
    QElapsedTimer reloj;
    reloj.start();
    modelo->setPestana(PestanaTrabajo::espacios);
    modelo->setEspacioSel(QStringLiteral("s1"));
    ASSERT_TRUE(esperarQue([&] { return vista() && vista()->listaAbiertas()->ids().size() == 50; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    pintar();
    const qint64 abrirMs = reloj.elapsed();
    DetalleEspacioView *v = vista();
    ListaTarjetasTarea *l = v->listaAbiertas();
    ASSERT_TRUE(esperarQue([&] { return l->height() == l->heightForWidth(l->width()); }));
    const DisposicionFilaTarea d = l->disposicionDe(u("h0"));
    EXPECT_LE(d.lineasTitulo.join(QString()).size(), 400);
    EXPECT_LE(d.avatares.size(), 3);
    const QHash<QString, int> antes = veces(l);

    // His tick, through the service's rules.
    const int construidas = v->reconstrucciones();
    db::Batch lote;
    lote.mutations.push_back(db::Mutation::set(
        db::Path::parse("empresas/e1/espacios/s1").value(),
        mapa({{"nombre", "Suyo"}, {"tipo", "proyecto"}, {"creadorUid", b}, {"admins", lista({b})},
              {"miembros", lista({b, ana.toStdString()})}, {"hitos", lista({mapa({{"titulo", "Uno"}, {"hecho", true}})})}})));
    reloj.restart();
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::usuario(b), std::move(lote)).ok());
    ASSERT_TRUE(esperarQue([&] { return v->reconstrucciones() > construidas; }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    pintar();
    const qint64 rehacerMs = reloj.elapsed();
    ASSERT_TRUE(esperarQue([&] { return l->height() == l->heightForWidth(l->width()); }));
    girar(50);
    std::printf("[hostil] espacio con 1.000 tareas de 2.000 caracteres: %lld ms al abrir, %lld ms tras un hito, %d tarjetas dispuestas\n",
                qlonglong(abrirMs), qlonglong(rehacerMs), l->disposicionesCalculadas());
    EXPECT_EQ(dispuestasDeNuevo(l, antes), QStringList());
    capturarPng(col.get(), u("tarjetas-espacio-hostil"));
}
