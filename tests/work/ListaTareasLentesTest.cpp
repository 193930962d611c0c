// The task list beyond its plain rows: the list filter of the completed history and of the
// overdue lens, their sections, the empty day's row and its button, the jump to one day of the
// completed history, the pointing hand over what a click acts on, and the drag's image.
#include "work/FechasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "PantallaTrabajo.h"
#include "support/CapturaPng.h"

#include "work/kit/VaciosTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/color/TaColor.h"

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

TareaPtr tarea(const char *id, const char *titulo, bool hecha = false, bool favorita = false, const char *prioridad = "Media",
               const char *origen = "")
{
    auto t = std::make_shared<Tarea>();
    t->id = QString::fromLatin1(id);
    t->titulo = QString::fromUtf8(titulo);
    t->hecha = hecha;
    t->favorito = favorita;
    t->prioridad = QString::fromUtf8(prioridad);
    t->origen = QString::fromUtf8(origen);
    return t;
}

} // namespace

TEST(ListaTareasLentes, FiltroDeLaListaTareaATarea)
{
    Tarea completada = *tarea("c", "Cerrar caja");
    completada.estado = QStringLiteral("Completada");   // done without `hecha`
    struct Caso {
        const char *nombre;
        FiltroListaTrabajo filtro;
        Tarea t;
        bool pasa;
    };
    const Caso casos[] = {
        {"sin filtro", {}, *tarea("a", "Hornear", true), true},
        {"solo pendientes, hecha", {true}, *tarea("a", "Hornear", true), false},
        {"solo pendientes, completada sin hecha", {true}, completada, false},
        {"solo pendientes, abierta", {true}, *tarea("a", "Hornear"), true},
        {"solo favoritas, no favorita", {false, true}, *tarea("a", "Hornear"), false},
        {"solo favoritas, favorita", {false, true}, *tarea("a", "Hornear", false, true), true},
        {"prioridad exacta", {false, false, QStringLiteral("Alta")}, *tarea("a", "Hornear", false, false, "Alta"), true},
        {"prioridad en minúsculas", {false, false, QStringLiteral("Alta")}, *tarea("a", "Hornear", false, false, "alta"), false},
        {"búsqueda de espacios", {false, false, QStringLiteral("Todas"), QStringLiteral("   ")}, *tarea("a", "Hornear"), true},
        {"búsqueda en el título", {false, false, QStringLiteral("Todas"), QStringLiteral(" HORN ")}, *tarea("a", "Hornear"), true},
        {"General sin lista", {false, false, QStringLiteral("Todas"), QStringLiteral("general")}, *tarea("a", "Hornear", false, false, "Media", "  "), true},
        {"lista en minúsculas", {false, false, QStringLiteral("Todas"), QStringLiteral("COCINA")},
         *tarea("a", "Hornear", false, false, "Media", " cocina "), true},
        {"no coincide", {false, false, QStringLiteral("Todas"), QStringLiteral("harina")}, *tarea("a", "Hornear"), false},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(pasaFiltroLista(c.t, c.filtro), c.pasa) << c.nombre;
}

TEST(ListaTareasLentes, SeccionesDeCompletadasYDeAtrasadas)
{
    const QList<TrabajoModelo::GrupoCompletadas> grupos = {
        {QStringLiteral("2026-12-19"), std::nullopt, QStringLiteral("Hoy"), {tarea("a", "Uno", true), tarea("b", "Dos", true, true)}},
        {QStringLiteral("2026-12-18"), std::nullopt, QStringLiteral("Ayer"), {tarea("c", "Tres", true)}},
        {QStringLiteral("sinCierre"), std::nullopt, QStringLiteral("Sin fecha de cierre"), {tarea("d", "Cuatro", true, true)}},
    };
    // Every day: "hechas-" + its key, in capitals, green, with its symbol.
    QList<SeccionTareas> s = seccionesCompletadas(grupos, {});
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].id, QStringLiteral("hechas-2026-12-19"));
    EXPECT_EQ(s[0].titulo, QStringLiteral("HOY"));
    EXPECT_EQ(s[0].icono, QStringLiteral("checkmark.circle"));
    ASSERT_TRUE(s[0].color);
    EXPECT_EQ(s[0].color->claro, 0xFF34C759u);
    EXPECT_EQ(s[0].color->oscuro, 0xFF30D158u);
    EXPECT_EQ(s[2].id, QStringLiteral("hechas-sinCierre"));
    EXPECT_EQ(s[2].titulo, QStringLiteral("SIN FECHA DE CIERRE"));
    // Only favourites: yesterday is left out, the others keep their order and their tasks that pass.
    s = seccionesCompletadas(grupos, {false, true});
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].id, QStringLiteral("hechas-2026-12-19"));
    ASSERT_EQ(s[0].items.size(), 1);
    EXPECT_EQ(s[0].items[0]->id, QStringLiteral("b"));
    EXPECT_EQ(s[1].id, QStringLiteral("hechas-sinCierre"));
    // Only pending: nothing completed is left.
    EXPECT_TRUE(seccionesCompletadas(grupos, {true}).isEmpty());

    const QList<TareaPtr> vencidas = {tarea("x", "Pagar luz"), tarea("y", "Pagar agua", false, false, "Alta")};
    s = seccionAtrasadas(vencidas, {});
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].id, QStringLiteral("retrasadas"));
    EXPECT_EQ(s[0].titulo, QStringLiteral("ATRASADAS"));
    EXPECT_EQ(s[0].icono, QStringLiteral("exclamationmark.circle"));
    ASSERT_TRUE(s[0].color);
    EXPECT_EQ(s[0].color->claro, 0xFFFF8D28u);
    EXPECT_EQ(s[0].items.size(), 2);
    s = seccionAtrasadas(vencidas, {false, false, QStringLiteral("Alta")});
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].items.size(), 1);
    EXPECT_TRUE(seccionAtrasadas(vencidas, {false, true}).isEmpty());
    EXPECT_TRUE(seccionAtrasadas({}, {}).isEmpty());
}

TEST(ListaTareasLentes, TituloDelDiaVacio)
{
    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(ahora);
    EXPECT_EQ(tituloVacioDia(hoy, ahora), QStringLiteral("Sin nada para hoy"));
    EXPECT_EQ(tituloVacioDia(hoy.addDays(1), ahora), QStringLiteral("Sin nada para mañana"));
    EXPECT_EQ(tituloVacioDia(hoy.addDays(-1), ahora), QStringLiteral("Sin nada para ayer"));
    const QString semana = tituloVacioDia(hoy.addDays(3), ahora);
    EXPECT_EQ(semana, QStringLiteral("Sin nada para ")
                          + localeTrabajo().dayName(hoy.addDays(3).date().dayOfWeek(), QLocale::LongFormat).toLower());
}

TEST(ListaTareasLentes, ImagenDelArrastre)
{
    // The label and the symbol with 6.08 points around them: wider for a longer title, never
    // wider than its elided title allows.
    const QPixmap corta = VistaListaTareas::imagenArrastre(QStringLiteral("Pan"), 1.0);
    const QPixmap larga = VistaListaTareas::imagenArrastre(QStringLiteral("Preparar la masa madre del sábado"), 1.0);
    const QPixmap enorme = VistaListaTareas::imagenArrastre(QString(500, QLatin1Char('m')), 1.0);
    EXPECT_GT(larga.width(), corta.width());
    EXPECT_EQ(corta.height(), larga.height());
    EXPECT_GE(corta.height(), 16 + 12);
    EXPECT_LE(enorme.width(), int(std::ceil(6.08 + 16 + 6 + 280 + 6.08)) + 1);
    const QPixmap doble = VistaListaTareas::imagenArrastre(QStringLiteral("Pan"), 2.0);
    EXPECT_EQ(doble.width(), corta.width() * 2);
    QLabel vista;
    vista.setPixmap(larga);
    vista.adjustSize();
    capturarPng(&vista, "trabajo_arrastre_tarea");
}

TEST_F(Pantalla, DiaVacioCreaLaTareaDesdeSuBoton)
{
    ASSERT_TRUE(esperarQue([&] { return pantalla->lista()->isVisible() && filaVacioDia() >= 0; }));
    const QModelIndex i = pantalla->filas()->index(filaVacioDia());
    EXPECT_FALSE(pantalla->filas()->flags(i) & Qt::ItemIsSelectable);
    const QRect r = pantalla->lista()->visualRect(i);
    EXPECT_EQ(r.height(), DelegadoTareaTrabajo::kAltoVacioDia);
    capturarPng(ventana.get(), "pantalla_trabajo_dia_vacio");
    // Beside the button nothing opens; on it, the new-task sheet for the shown day.
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 14, r.top() + 14));
    EXPECT_FALSE(modelo->hoja());
    const QRectF boton = DelegadoTareaTrabajo::disponerVacioDia(r).boton;
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, boton.center().toPoint());
    ASSERT_TRUE(modelo->hoja());
    EXPECT_EQ(modelo->hoja()->tipo, HojaTrabajo::Tipo::nuevaTarea);
    ASSERT_TRUE(modelo->hoja()->dia);
    EXPECT_EQ(claveDia(*modelo->hoja()->dia), claveDia(modelo->dia()));
}

TEST_F(Pantalla, SaltoALasCompletadasDeUnDia)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Amasar"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a) != nullptr; }));
    modelo->tareas().completar(*modelo->tareas().tarea(*a), ana, QStringLiteral("Ana"));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(*a)->terminada(); }));

    // The history of today: its group heads the list, nothing to say.
    pantalla->setLente(LenteTareas::completadas);
    const QString hoy = claveDia(QDateTime::currentDateTime());
    pantalla->panelTareas()->saltarACompletadas(hoy);
    EXPECT_FALSE(modelo->aviso());
    const int cabecera = pantalla->filas()->filaDeSeccion(QStringLiteral("hechas-") + hoy);
    ASSERT_GE(cabecera, 0);
    EXPECT_EQ(pantalla->filas()->filas()[cabecera].seccion, QStringLiteral("HOY"));
    EXPECT_GE(pantalla->filas()->filaDe(*a), 0);
    // A day without closed tasks: the notice, the list where it was.
    const int antes = pantalla->lista()->verticalScrollBar()->value();
    pantalla->panelTareas()->saltarACompletadas(QStringLiteral("2001-01-01"));
    EXPECT_EQ(modelo->aviso(), QStringLiteral("No cerraste ninguna tarea ese día."));
    EXPECT_EQ(pantalla->lista()->verticalScrollBar()->value(), antes);
    ASSERT_TRUE(esperarQue([&] { return pantalla->alertaAviso() != nullptr; }));
    pantalla->alertaAviso()->reject();
    ASSERT_TRUE(esperarQue([&] { return !modelo->aviso(); }));
    // The list filter applies task by task here: only favourites leaves no day.
    modelo->setSoloFavoritas(true);
    ASSERT_TRUE(esperarQue([&] { return pantalla->panelTareas()->vacioLista()->isVisible(); }));
    EXPECT_EQ(pantalla->panelTareas()->vacioLista()->titulo(), QStringLiteral("Sin tareas completadas"));
    modelo->setSoloFavoritas(false);
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(*a) >= 0; }));
}

TEST_F(Pantalla, ManoSobreLoQueSePulsa)
{
    for (const char *titulo : {"Uno", "Dos", "Tres", "Cuatro"})
        ASSERT_TRUE(crearDesdeCampo(QString::fromLatin1(titulo))) << titulo;
    int enlace = -1;
    ASSERT_TRUE(esperarQue([&] {
        const QList<FilaListaTrabajo> &f = pantalla->filas()->filas();
        for (int i = 0; i < f.size(); ++i)
            if (f[i].enlace)
                enlace = i;
        return enlace >= 0;
    }));
    QWidget *vp = pantalla->lista()->viewport();
    auto mover = [&](QPointF p) {
        QMouseEvent ev(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &ev);
        return vp->cursor().shape();
    };
    const QModelIndex iEnlace = pantalla->filas()->index(enlace);
    const QRect rEnlace = pantalla->lista()->visualRect(iEnlace);
    EXPECT_EQ(mover(DelegadoTareaTrabajo::zonaEnlace(iEnlace.data().toString(), rEnlace).center()), Qt::PointingHandCursor);
    EXPECT_EQ(mover(QPointF(rEnlace.left() + 3, rEnlace.center().y())), Qt::ArrowCursor);
    // A task row: the hand over its check and its star, not over its title.
    const QString id = pantalla->filas()->filas()[1].tarea->id;
    const QRect r = filaRect(id);
    const DisposicionFilaTarea &d = pantalla->delegado()->disposicion(1, r, modelo->tareaSel() == id);
    EXPECT_EQ(mover(d.check.center()), Qt::PointingHandCursor);
    EXPECT_EQ(mover(d.titulo.center()), Qt::ArrowCursor);
    EXPECT_EQ(mover(d.estrella.center()), Qt::PointingHandCursor);
    QEvent sale(QEvent::Leave);
    QApplication::sendEvent(vp, &sale);
    EXPECT_EQ(vp->cursor().shape(), Qt::ArrowCursor);
}

TEST(ListaTareasLentes, FotoEnLasCarasDeLaFila)
{
    // A responsible with a photo the cache holds shows it; one whose photo is not held yet, and
    // one without, show their initials.
    const QString conFoto = QStringLiteral("file:///fotos-de-prueba/beto.png");
    QImage verde(32, 32, QImage::Format_ARGB32);
    verde.fill(QColor(0, 200, 0));
    TaCacheImagenes::compartida().guardar(QUrl(conFoto), verde);
    auto t = std::make_shared<Tarea>();
    t->id = QStringLiteral("t");
    t->titulo = QStringLiteral("Hornear");
    t->responsables = {QStringLiteral("b"), QStringLiteral("c")};
    QHash<QString, Persona> dir;
    Persona beto{QStringLiteral("b"), QStringLiteral("Beto")};
    beto.fotoUrl = conFoto;
    Persona carla{QStringLiteral("c"), QStringLiteral("Carla")};
    carla.fotoUrl = QStringLiteral("file:///fotos-de-prueba/aun-no.png");
    dir.insert(beto.id, beto);
    dir.insert(carla.id, carla);
    const DatosFilaTarea datos{t, QStringLiteral("ana"), false, huellaPersonasTrabajo(t->responsables, dir), QString()};
    const DisposicionFilaTarea d = disponerFilaTarea(datos, QRectF(0, 0, 360, 60), QDateTime::currentDateTime());
    ASSERT_EQ(d.avatares.size(), 2);
    QImage img(360, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        pintarFilaTarea(p, d, *t, false, false);
    }
    for (const AvatarFilaTarea &a : d.avatares) {
        // The disc's centre, left of its initials' glyphs.
        const QColor c = img.pixelColor(QPoint(int(a.rect.left() + 4), int(a.rect.center().y())));
        if (a.foto == conFoto)
            EXPECT_EQ(c, QColor(0, 200, 0)) << a.nombre.toStdString();
        else
            EXPECT_EQ(c, QColor::fromRgba(a.color)) << a.nombre.toStdString();
    }
}

// A task row drags out as its task from the first press, whether or not it was the selected row
// (the press selects it and opens its detail), also when newer records of the list's tasks come
// in between the press and the move; a second row pressed afterwards drags its own.
TEST_F(Pantalla, UnaFilaSeArrastraDesdeLaPrimeraPulsacion)
{
    const std::optional<QString> a = crearDesdeCampo(QStringLiteral("Amasar"));
    const std::optional<QString> b = crearDesdeCampo(QStringLiteral("Hornear"));
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(esperarQue([&] { return !filaRect(*a).isEmpty() && !filaRect(*b).isEmpty(); }));
    modelo->setTareaSel(std::nullopt);
    girar(100);
    QWidget *vp = pantalla->lista()->viewport();
    for (const QString &id : {*a, *b, *b}) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(esperarQue([&] { return !filaRect(id).isEmpty(); }));
        const int fila = pantalla->filas()->filaDe(id);
        const QPoint desde = pantalla->delegado()->disposicion(fila, filaRect(id), false).titulo.center().toPoint();
        QTest::mousePress(vp, Qt::LeftButton, {}, desde);
        EXPECT_EQ(modelo->tareaSel(), id);
        // Before the pointer moves, a change to the other task comes back from the service (as a
        // write's echo or another copy's change would): the list gets newer records, same rows.
        const QString otra = id == *a ? *b : *a;
        const bool favorita = modelo->tareas().tarea(otra)->favorito;
        modelo->tareas().alternarFavorito(*modelo->tareas().tarea(otra));
        ASSERT_TRUE(esperarQue([&] {
            const int f = pantalla->filas()->filaDe(otra);
            return f >= 0 && pantalla->filas()->filas()[f].tarea->favorito != favorita;
        }));
        ASSERT_EQ(pantalla->filas()->filaDe(id), fila);
        for (const QPoint &paso : {QPoint(0, -10), QPoint(0, -40)}) {
            QMouseEvent mueve(QEvent::MouseMove, desde + paso, vp->mapToGlobal(desde + paso), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(vp, &mueve);
        }
        // Offscreen the drag ends at once; its object waits for the event loop to go.
        const QDrag *d = pantalla->lista()->findChild<QDrag *>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QString::fromUtf8(d->mimeData()->data(QString::fromLatin1(kMimeTareaTrabajo))), id);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, desde + QPoint(0, -40));
        ASSERT_TRUE(esperarQue([&] { return pantalla->lista()->findChild<QDrag *>() == nullptr; }));
    }
}

// The line under the view picker says what the list holds: the view's words in grey for the
// three views, the lens's own in its colour while the list gathers every day's completed or
// overdue tasks.
TEST_F(Pantalla, LineaBajoLasVistasDiceQueMuestraLaLista)
{
    ASSERT_TRUE(crear("t1", db::Value::map({{"titulo", db::Value("Pagar la luz")}, {"hecha", db::Value(false)},
                                            {"responsables", db::Value(db::Array{db::Value(ana.toStdString())})}})));
    PanelTareasTrabajo *panel = pantalla->panelTareas();
    QLabel *linea = panel->findChild<QLabel *>(QStringLiteral("subtituloVista"));
    ASSERT_NE(linea, nullptr);
    const QLabel *icono = panel->findChild<QLabel *>(QStringLiteral("subtituloVista.icono"));
    ASSERT_NE(icono, nullptr);
    struct Caso {
        int vista;
        std::optional<LenteTareas> lente;
        const char *texto;
        TaColor color;
    };
    const Caso casos[] = {
        {1, std::nullopt, "Las que delegaste a tu equipo · todas las fechas", TaColor::etiqueta2()},
        {2, std::nullopt, "Las que sigues · todas las fechas", TaColor::etiqueta2()},
        {0, std::nullopt, "Lo que te toca hacer — asignadas a ti y de tu día", TaColor::etiqueta2()},
        {0, LenteTareas::pendientes, "Lo que te toca hacer — asignadas a ti y de tu día", TaColor::etiqueta2()},
        {0, LenteTareas::completadas, "Completadas de todos los días, por el día en que las cerraste", TaColor::verde()},
        {0, LenteTareas::atrasadas, "Solo las que se pasaron de fecha, de cualquier día", TaColor::naranja()},
    };
    for (const Caso &c : casos) {
        QTest::mouseClick(panel->vistas()[c.vista], Qt::LeftButton);
        pantalla->setLente(c.lente.value_or(LenteTareas::todas));
        ASSERT_TRUE(esperarQue([&] { return linea->text() == QString::fromUtf8(c.texto); }))
            << c.texto << " / " << linea->text().toStdString();
        EXPECT_TRUE(linea->isVisible());
        EXPECT_EQ(linea->palette().color(QPalette::WindowText), c.color.actual()) << c.texto;
        EXPECT_FALSE(icono->pixmap().isNull());
        // Under the picker, above the list.
        EXPECT_GT(linea->mapTo(panel, QPoint(0, 0)).y(), panel->vistas()[0]->mapTo(panel, QPoint(0, 0)).y());
        EXPECT_LT(linea->mapTo(panel, QPoint(0, 0)).y(), panel->lista()->mapTo(panel, QPoint(0, 0)).y());
    }
    pantalla->setLente(LenteTareas::todas);
    ASSERT_TRUE(esperarQue([&] { return linea->text().startsWith(QStringLiteral("Lo que te toca")); }));
    capturarPng(ventana.get(), "pantalla_trabajo_linea_vista_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    ASSERT_TRUE(esperarQue([&] { return linea->palette().color(QPalette::WindowText) == TaColor::etiqueta2().actual(); }));
    capturarPng(ventana.get(), "pantalla_trabajo_linea_vista_oscuro");
}
