// What the first frame of the work area shows: Trabajo shown with its tasks in the client's cache
// paints its list and the day strip's counts at once (never the placeholder rows), and a task's
// detail opened from the list is complete in its first frame and is not painted again when the
// echo of its own "seen" mark comes back.
#include "PantallaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TextoDetalle.h"
#include "work/kit/FilasTrabajo.h"
#include "work/pantalla/FilaTareaTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"

#include "model/Documentos.h"
#include "theme/texto/TaEstilo.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

// A task of `uid` due today at 9:00, with a description, subtasks and comments.
db::Value tareaDeHoy(const QString &uid, const QString &titulo)
{
    db::Array subtareas, comentarios;
    for (int i = 0; i < 8; ++i)
        subtareas.push_back(doc::mapa({{"id", texto(QStringLiteral("s%1").arg(i))},
                                       {"texto", texto(QStringLiteral("Paso %1").arg(i))},
                                       {"hecha", db::Value(i % 3 == 0)}}));
    for (int i = 0; i < 3; ++i)
        comentarios.push_back(doc::mapa({{"uid", texto(uid)}, {"nombre", "Ana"},
                                         {"texto", texto(QStringLiteral("Comentario %1").arg(i))},
                                         {"ts", instante(QDateTime::currentDateTime().addSecs(-600 * (i + 1)))}}));
    return doc::mapa({{"titulo", texto(titulo)},
                      {"descripcion", "Las **cifras** del trimestre.\nRevisar con finanzas."},
                      {"estado", "Pendiente"},
                      {"hecha", db::Value(false)},
                      {"venceTs", instante(TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime()))},
                      {"ts", instante(QDateTime::currentDateTime())},
                      {"creadorUid", texto(uid)},
                      {"responsables", db::Value(db::Array{texto(uid)})},
                      {"subtareas", db::Value(std::move(subtareas))},
                      {"comentarios", db::Value(std::move(comentarios))}});
}

// Trabajo in a window of its own, not shown yet, for Ana in "e1".
struct TrabajoEnVentana {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana = std::make_unique<QWidget>();
    TrabajoContenido *pantalla = nullptr;

    TrabajoEnVentana(db::Database &db, const QString &uid) : modelo(std::make_unique<TrabajoModelo>(db))
    {
        auto *h = new QHBoxLayout(ventana.get());
        modelo->iniciar("e1", uid, "Ana");
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        h->addWidget(pantalla);
        ventana->resize(420, 760);
    }
};

// From now on the column makes a new task detail for each task shown (what the views kept are
// compared with), the one it shows now included.
void vistasNuevas(TrabajoDetalle *detalle)
{
    detalle->setFabrica([detalle](TrabajoModelo &m, const VistaDetalle &, QWidget *padre) -> QWidget * {
        const TareaPtr t = m.tareaActual();
        return t ? new DetalleTareaView(*t, detalle->entradasDetalle(), Reloj::sistema(), padre) : nullptr;
    });
    QTest::qWait(200);
}

// Paints of the header band and of the detail's scroll bars under `raiz`; `alPintar` runs before
// each paint of a widget named `nombre` there.
class Pinturas : public QObject {
public:
    explicit Pinturas(QWidget *raiz) : m_raiz(raiz) { qApp->installEventFilter(this); }
    ~Pinturas() override { qApp->removeEventFilter(this); }
    int cabecera = 0;
    int barra = 0;
    int tira = 0;   // paints of the strip's buttons under the header
    QString nombre;
    std::function<void(QWidget *)> alPintar;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (w != m_raiz && !m_raiz->isAncestorOf(w))
            return false;
        if (w->objectName() == QLatin1String("cabeceraBanda"))
            ++cabecera;
        if (w->objectName().startsWith(QLatin1String("barra.")))
            ++tira;
        if (qobject_cast<QScrollBar *>(w))
            for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (p->objectName() == QLatin1String("panelDetalleTarea")) {
                    ++barra;
                    break;
                }
        if (alPintar && w->objectName() == nombre)
            alPintar(w);
        return false;
    }

private:
    QWidget *m_raiz;
};

} // namespace

// The detail of a task opened with a click on its row: in the first frame that paints it every
// section is there (none comes on a later turn to grow the column and its scroll bar), and the
// header band is painted once, though opening writes the user's "seen" mark and its echo and the
// service's answer come back as two new versions of the task.
TEST_F(Pantalla, AbrirElDetallePintaLaCabeceraUnaVez)
{
    ASSERT_TRUE(crear("d1", tareaDeHoy(ana, QStringLiteral("Revisar el presupuesto"))));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("d1")) >= 0; }));
    aTamanoDeUso();
    const QRect r = filaRect(QStringLiteral("d1"));
    ASSERT_TRUE(r.isValid());

    Pinturas pinturas(detalle);
    pinturas.nombre = QStringLiteral("cabeceraBanda");
    int pinturasDetalle = 0;
    QStringList faltabanAlPintar;
    pinturas.alPintar = [&](QWidget *) {
        if (pinturasDetalle++)
            return;
        auto *d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
        if (!d) {
            faltabanAlPintar << QStringLiteral("el detalle");
            return;
        }
        for (const char *g : {"ESTADO", "PROGRAMACIÓN", "PERSONAS", "SUBTAREAS", "RECORDATORIOS", "ACTIVIDAD", "COMENTARIOS"})
            if (!d->grupo(QString::fromUtf8(g)))
                faltabanAlPintar << QString::fromUtf8(g);
    };
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("d1"));
    // The mark reached the service and its answer came back to the store.
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(QStringLiteral("d1"));
        return t && t->vistoPor.contains(ana) && e.db->pendingWriteCount() == 0;
    }));
    QTest::qWait(200);

    auto *d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
    ASSERT_TRUE(d);
    EXPECT_GE(pinturasDetalle, 1);
    EXPECT_EQ(faltabanAlPintar, QStringList()) << "secciones que faltaban en el primer cuadro";
    EXPECT_EQ(pinturas.cabecera, 1);
    EXPECT_LE(pinturas.barra, 1);
    EXPECT_EQ(d->reconstrucciones(), 1);
    // What the view shows is still the task's: its title and its comments.
    EXPECT_EQ(d->cabecera()->findChild<QLabel *>(QStringLiteral("tituloTarea"))->text(), QStringLiteral("Revisar el presupuesto"));
    ASSERT_TRUE(d->grupo(QStringLiteral("COMENTARIOS")));
    EXPECT_EQ(d->grupo(QStringLiteral("COMENTARIOS"))->findChildren<QWidget *>(QStringLiteral("comentario")).size(), 3);
}

// Another task chosen while a task's detail is shown: the same view shows it, complete in the first
// frame that paints it (every section there, the header band painted once, the scroll bar at most
// once, the strip under the header, the same buttons in the same place, not at all), at its top,
// and nothing is built again when its seen mark's echo comes back.
TEST_F(Pantalla, OtraTareaEnLaMismaVistaCompletaEnSuPrimerCuadro)
{
    ASSERT_TRUE(crear("o1", tareaDeHoy(ana, QStringLiteral("Revisar el presupuesto"))));
    ASSERT_TRUE(crear("o2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("o2")) >= 0; }));
    aTamanoDeUso();
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("o1")).center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("o1"));
    esperarQue([&] { return qobject_cast<DetalleTareaView *>(detalle->cuerpo()) != nullptr; }, 5000);
    auto *d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
    ASSERT_TRUE(d);
    d->panel()->verticalScrollBar()->setValue(d->panel()->verticalScrollBar()->maximum());
    ASSERT_GT(d->panel()->verticalScrollBar()->value(), 0);
    QTest::qWait(50);

    Pinturas pinturas(detalle);
    pinturas.nombre = QStringLiteral("cabeceraBanda");
    int pinturasDetalle = 0;
    QStringList faltabanAlPintar;
    QString tituloAlPintar;
    int desplazamientoAlPintar = -1;
    pinturas.alPintar = [&](QWidget *) {
        if (pinturasDetalle++)
            return;
        auto *v = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
        for (const char *g : {"ESTADO", "PROGRAMACIÓN", "PERSONAS", "SUBTAREAS", "RECORDATORIOS", "ACTIVIDAD", "COMENTARIOS"})
            if (!v || !v->grupo(QString::fromUtf8(g)))
                faltabanAlPintar << QString::fromUtf8(g);
        if (v) {
            tituloAlPintar = v->cabecera()->findChild<QLabel *>(QStringLiteral("tituloTarea"))->text();
            desplazamientoAlPintar = v->panel()->verticalScrollBar()->value();
        }
    };
    const int reconstrucciones = d->reconstrucciones();
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("o2")).center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("o2"));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(QStringLiteral("o2"));
        return t && t->vistoPor.contains(ana) && e.db->pendingWriteCount() == 0;
    }));
    QTest::qWait(200);

    EXPECT_EQ(detalle->cuerpo(), d) << "la vista se reutiliza";
    EXPECT_EQ(d->tarea().id, QStringLiteral("o2"));
    EXPECT_GE(pinturasDetalle, 1);
    EXPECT_EQ(faltabanAlPintar, QStringList()) << "secciones que faltaban en el primer cuadro";
    EXPECT_EQ(tituloAlPintar, QStringLiteral("Enviar la factura"));
    EXPECT_EQ(desplazamientoAlPintar, 0);
    EXPECT_EQ(pinturas.cabecera, 1);
    EXPECT_LE(pinturas.barra, 1);
    EXPECT_EQ(pinturas.tira, 0) << "la tira de botones, igual y en su sitio, se pintó otra vez";
    EXPECT_EQ(d->reconstrucciones(), reconstrucciones + 1);
}

// The first task opened after the column is shown: once it stood still, a hidden task detail was
// made ahead (no seen mark written, nothing shown), and the click shows the task in it, complete
// in its first frame; a task put down (nothing selected) keeps its view hidden for the next. Each
// looks as a view made for it would, pixel for pixel.
TEST_F(Pantalla, LaPrimeraTareaSeMuestraEnUnaVistaHechaDeAntemano)
{
    ASSERT_TRUE(crear("r1", tareaDeHoy(ana, QStringLiteral("Revisar el presupuesto"))));
    ASSERT_TRUE(crear("r2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("r2")) >= 0; }));
    ventana->resize(1180, 860);
    const auto hecha = [&] { return detalle->findChild<DetalleTareaView *>(); };
    ASSERT_TRUE(esperarQue([&] { return hecha() != nullptr; }, 3000)) << "ninguna vista hecha de antemano";
    DetalleTareaView *d = hecha();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(qobject_cast<DetalleTareaView *>(detalle->cuerpo()));
    QTest::qWait(100);
    const auto marcada = [&](const char *id) {
        const TareaPtr t = modelo->tareas().tarea(QString::fromLatin1(id));
        return t && t->vistoPor.contains(ana);
    };
    EXPECT_FALSE(marcada("r1") || marcada("r2")) << "la vista hecha de antemano marcó una tarea vista";

    Pinturas pinturas(detalle);
    pinturas.nombre = QStringLiteral("cabeceraBanda");
    int pinturasDetalle = 0;
    QStringList faltabanAlPintar;
    QString tituloAlPintar;
    pinturas.alPintar = [&](QWidget *) {
        if (pinturasDetalle++)
            return;
        auto *v = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
        for (const char *g : {"ESTADO", "PROGRAMACIÓN", "PERSONAS", "SUBTAREAS", "RECORDATORIOS", "ACTIVIDAD", "COMENTARIOS"})
            if (!v || !v->grupo(QString::fromUtf8(g)))
                faltabanAlPintar << QString::fromUtf8(g);
        if (v)
            tituloAlPintar = v->cabecera()->findChild<QLabel *>(QStringLiteral("tituloTarea"))->text();
    };
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("r2")).center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("r2"));
    ASSERT_TRUE(esperarQue([&] { return marcada("r2") && e.db->pendingWriteCount() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(detalle->cuerpo(), d) << "la tarea no se mostró en la vista hecha de antemano";
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(faltabanAlPintar, QStringList()) << "secciones que faltaban en el primer cuadro";
    EXPECT_EQ(tituloAlPintar, QStringLiteral("Enviar la factura"));
    EXPECT_EQ(pinturas.cabecera, 1);
    EXPECT_LE(pinturas.barra, 1);
    EXPECT_FALSE(marcada("r1"));
    const QImage segunda = detalle->grab().toImage();

    // Nothing selected: the view is put down, hidden, and the next task is shown in it.
    modelo->setTareaSel(std::nullopt);
    esperarQue([&] { return !qobject_cast<DetalleTareaView *>(detalle->cuerpo()) && detalle->reserva() == d && !d->isVisible(); }, 5000);
    EXPECT_FALSE(qobject_cast<DetalleTareaView *>(detalle->cuerpo()));
    EXPECT_EQ(detalle->reserva(), d);
    EXPECT_FALSE(d->isVisible());
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("r1")).center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("r1"));
    ASSERT_TRUE(esperarQue([&] { return marcada("r1") && e.db->pendingWriteCount() == 0; }));
    QTest::qWait(200);
    EXPECT_EQ(detalle->cuerpo(), d);
    EXPECT_EQ(d->tarea().id, QStringLiteral("r1"));
    const QImage primera = detalle->grab().toImage();

    // The same tasks in views made for them.
    vistasNuevas(detalle);
    esperarQue([&] { return detalle->cuerpo() != d && detalle->grab().toImage() == primera; }, 5000);
    ASSERT_NE(detalle->cuerpo(), d);
    EXPECT_TRUE(detalle->grab().toImage() == primera) << "la vista reutilizada no se ve como una nueva";
    modelo->setTareaSel(QStringLiteral("r2"));
    esperarQue([&] { return detalle->grab().toImage() == segunda; }, 5000);
    EXPECT_TRUE(detalle->grab().toImage() == segunda) << "la vista hecha de antemano no se ve como una nueva";

    // Hidden (the area left), the column keeps none.
    detalle->setFabrica({});
    modelo->setTareaSel(std::nullopt);
    esperarQue([&] { return detalle->reserva() != nullptr; }, 5000);
    ASSERT_TRUE(detalle->reserva());
    ventana->hide();
    EXPECT_EQ(detalle->reserva(), nullptr);
}

// The pointer resting on a task's row, before the click, has the view made ahead show that task
// (laid out and painted hidden, nothing written); a pointer that only crosses the row asks
// nothing. The click then shows the view as it is: every section in its first frame, nothing
// built again, and the same pixels as a view made for the task.
TEST_F(Pantalla, LaTareaBajoElPunteroSeAbreHechaDeAntemano)
{
    ASSERT_TRUE(crear("r1", tareaDeHoy(ana, QStringLiteral("Revisar el presupuesto"))));
    ASSERT_TRUE(crear("r2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("r2")) >= 0; }));
    ventana->resize(1180, 860);
    PanelTareasTrabajo *panel = pantalla->panelTareas();
    // As the window joins them.
    QObject::connect(panel, &PanelTareasTrabajo::punteroSobreTarea, detalle, &TrabajoDetalle::anticipar);
    QSignalSpy sobre(panel, &PanelTareasTrabajo::punteroSobreTarea);
    ASSERT_TRUE(esperarQue([&] { return detalle->reserva() != nullptr; }, 3000)) << "ninguna vista hecha de antemano";
    DetalleTareaView *d = detalle->reserva();
    const QString propia = d->tarea().id;
    const QString otra = propia == QStringLiteral("r1") ? QStringLiteral("r2") : QStringLiteral("r1");
    QWidget *vp = pantalla->lista()->viewport();
    const auto marcada = [&](const QString &id) {
        const TareaPtr t = modelo->tareas().tarea(id);
        return t && t->vistoPor.contains(ana);
    };

    // Crossing the other task's row to rest on the reserve's own: nothing is made for it. (Unless
    // a busy machine held the pointer on the other row past the rest: then it rested there too.)
    QTest::mouseMove(vp, filaRect(otra).center());
    QElapsedTimer cruce;
    cruce.start();
    QTest::qWait(40);
    const bool cruzada = cruce.elapsed() < PanelTareasTrabajo::kReposoMs;
    QTest::mouseMove(vp, filaRect(propia).center());
    esperarQue([&] { return !sobre.isEmpty() && sobre.last().at(0).toString() == propia; }, 5000);
    QTest::qWait(150);   // and nothing more
    if (cruzada) {
        EXPECT_EQ(sobre.count(), 1);
    }
    EXPECT_EQ(d->tarea().id, propia);

    // Resting on it: the reserve shows it, hidden, and nothing is written.
    const qsizetype vistos = sobre.count();
    QTest::mouseMove(vp, filaRect(otra).center());
    esperarQue([&] { return sobre.count() > vistos; }, 5000);
    QTest::qWait(150);
    ASSERT_EQ(sobre.count(), vistos + 1);
    EXPECT_EQ(sobre.last().at(0).toString(), otra);
    EXPECT_EQ(d->tarea().id, otra);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(marcada(otra)) << "la tarea se marcó vista sin abrirla";
    EXPECT_EQ(e.db->pendingWriteCount(), 0);
    const int reconstrucciones = d->reconstrucciones();
    const int widgets = d->findChildren<QWidget *>().size();

    // The click: the same view, built no further, its seen mark written now.
    QTest::mouseClick(vp, Qt::LeftButton, {}, filaRect(otra).center());
    ASSERT_EQ(modelo->tareaSel(), otra);
    EXPECT_EQ(detalle->cuerpo(), d);
    EXPECT_TRUE(d->isVisible());
    for (const char *g : {"ESTADO", "PROGRAMACIÓN", "PERSONAS", "SUBTAREAS", "RECORDATORIOS", "ACTIVIDAD", "COMENTARIOS"})
        EXPECT_TRUE(d->grupo(QString::fromUtf8(g))) << g;
    EXPECT_LE(d->reconstrucciones(), reconstrucciones + 1);
    // What the opening adds: the task's log, which only the opened task listens to.
    EXPECT_LE(d->findChildren<QWidget *>().size() - widgets, 12);
    ASSERT_TRUE(esperarQue([&] { return marcada(otra) && e.db->pendingWriteCount() == 0; }));
    QTest::qWait(200);

    // Resting on the open task's row asks nothing more.
    QTest::mouseMove(vp, filaRect(otra).center() + QPoint(0, 4));
    QTest::qWait(PanelTareasTrabajo::kReposoMs + 150);
    EXPECT_EQ(sobre.count(), vistos + 1);

    const QImage hecha = detalle->grab().toImage();
    vistasNuevas(detalle);
    ASSERT_NE(detalle->cuerpo(), d);
    EXPECT_TRUE(detalle->grab().toImage() == hecha) << "la vista hecha bajo el puntero no se ve como una nueva";
}

// Another task chosen, its seen mark written and echoed twice: the list column refreshes three
// times, and its bar's buttons, whose icons stay the same, are not painted again; a filter turned
// on changes the filters button's icon, and that one is.
TEST_F(Pantalla, OtraTareaNoRepintaLosBotonesDeLaBarra)
{
    ASSERT_TRUE(crear("b1", tareaDeHoy(ana, QStringLiteral("Revisar el presupuesto"))));
    ASSERT_TRUE(crear("b2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("b2")) >= 0; }));
    aTamanoDeUso();
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("b1")).center());
    ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0; }));
    QTest::qWait(100);

    struct Botones : QObject {
        QHash<QString, int> pinturas;
        bool eventFilter(QObject *o, QEvent *ev) override
        {
            if (ev->type() == QEvent::Paint && o->objectName().startsWith(QLatin1String("trabajo.lista.")))
                ++pinturas[o->objectName()];
            return false;
        }
    } botones;
    qApp->installEventFilter(&botones);
    auto *filtros = pantalla->findChild<QToolButton *>(QStringLiteral("trabajo.lista.filtros"));
    ASSERT_TRUE(filtros);
    const qint64 iconoAntes = filtros->icon().cacheKey();
    QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, filaRect(QStringLiteral("b2")).center());
    ASSERT_EQ(modelo->tareaSel(), QStringLiteral("b2"));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(QStringLiteral("b2"));
        return t && t->vistoPor.contains(ana) && e.db->pendingWriteCount() == 0;
    }));
    QTest::qWait(200);
    EXPECT_EQ(botones.pinturas, (QHash<QString, int>{})) << "botones de la barra pintados otra vez";
    EXPECT_EQ(filtros->icon().cacheKey(), iconoAntes);

    modelo->setSoloFavoritas(true);
    ASSERT_TRUE(esperarQue([&] { return botones.pinturas.value(QStringLiteral("trabajo.lista.filtros")) > 0; }));
    EXPECT_NE(filtros->icon().cacheKey(), iconoAntes) << "los filtros puestos cambian su icono";
    qApp->removeEventFilter(&botones);
}

// Opening a task writes the user's seen mark once, after the frame that shows the detail (its echo
// came after that frame anyway): also when the view shows another task or goes before any frame,
// and with news on the task (its dot in the list goes with the echo, as it always did).
TEST_F(EntornoTareas, LaMarcaDeVistoSeEscribeUnaVezTrasElCuadro)
{
    const auto conNovedad = [&](const QString &titulo) {
        db::MapEntries campos = tareaDeHoy(ana, titulo).mapValue();
        campos.emplace_back("ultimaActividadTs", instante(QDateTime::currentDateTime().addSecs(-60)));
        campos.emplace_back("ultimaActividadUid", texto(QStringLiteral("luis")));
        return db::Value(std::move(campos));
    };
    EntradasDetalleTarea entradas;
    entradas.store = store.get();
    entradas.miUid = ana;
    const struct {
        const char *caso;
        bool novedad;
        std::function<void(std::unique_ptr<DetalleTareaView> &, const Tarea &otra)> luego;
        bool otraVista;   // the other task is marked too
    } casos[] = {
        {"pintada", false, [](std::unique_ptr<DetalleTareaView> &v, const Tarea &) { v->show(); }, false},
        {"pintada, con novedad", true, [](std::unique_ptr<DetalleTareaView> &v, const Tarea &) { v->show(); }, false},
        {"otra tarea antes del cuadro", false,
         [&](std::unique_ptr<DetalleTareaView> &v, const Tarea &otra) { ASSERT_TRUE(v->mostrarOtra(otra, entradas)); }, true},
        {"la vista se va antes del cuadro", false, [](std::unique_ptr<DetalleTareaView> &v, const Tarea &) { v.reset(); }, false},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string a = "v" + std::to_string(++n), b = "w" + std::to_string(n);
        const TareaPtr primera = crear(a, c.novedad ? conNovedad(QStringLiteral("Una")) : tareaDeHoy(ana, QStringLiteral("Una")));
        const TareaPtr otra = crear(b, tareaDeHoy(ana, QStringLiteral("Otra")));
        ASSERT_TRUE(primera && otra);
        ASSERT_EQ(tieneNovedadPara(*primera, ana), c.novedad);
        auto v = std::make_unique<DetalleTareaView>(*primera, entradas);
        v->resize(700, 900);
        c.luego(v, *otra);
        const auto marcada = [&](const TareaPtr &t) {
            const TareaPtr ahora = store->tarea(t->id);
            return ahora && ahora->vistoPor.contains(ana);
        };
        EXPECT_TRUE(esperarQue([&] { return marcada(primera) && (!c.otraVista || marcada(otra)); }));
        QTest::qWait(50);
        EXPECT_EQ(marcada(otra), c.otraVista);
        EXPECT_FALSE(tieneNovedadPara(*store->tarea(primera->id), ana));
        v.reset();
    }
}

// Trabajo shown with the user's tasks in the client's cache (its queries listened to before, by
// the fixture's store): the first paint of the task list has its rows and the first paint of the
// day strip today's counts; the placeholder rows are never painted.
TEST_F(EntornoTareas, TrabajoConDatosEnCacheSinFilasDeEspera)
{
    ASSERT_TRUE(crear("h1", tareaDeHoy(ana, QStringLiteral("Llamar al proveedor"))));
    ASSERT_TRUE(crear("h2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    QTest::qWait(50);

    TrabajoEnVentana t(*e.db, ana);
    TrabajoContenido *pantalla = t.pantalla;

    QWidget *esqueleto = pantalla->findChild<QWidget *>(QStringLiteral("esqueletoTareas"));
    ASSERT_TRUE(esqueleto);
    struct Vistos : QObject {
        TrabajoContenido *p = nullptr;
        QWidget *esqueleto = nullptr;
        int pinturasEsqueleto = 0;
        std::optional<int> filasAlPintar;
        std::optional<ConteoDiaProductividad> hoyAlPintar;
        bool tiraPintada = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() != QEvent::Paint)
                return false;
            if (o == esqueleto)
                ++pinturasEsqueleto;
            if (o == p->lista()->viewport() && !filasAlPintar)
                filasAlPintar = p->filas()->rowCount();
            if (o == p->panelTareas()->tira()->vista()->viewport() && !tiraPintada) {
                tiraPintada = true;
                const ModeloTiraDias *m = p->panelTareas()->tira()->modelo();
                const int hoy = m->filaDe(claveDia(QDateTime::currentDateTime()));
                if (hoy >= 0)
                    hoyAlPintar = m->datos(hoy).conteo;
            }
            return false;
        }
    } vistos;
    vistos.p = pantalla;
    vistos.esqueleto = esqueleto;
    esqueleto->installEventFilter(&vistos);
    pantalla->lista()->viewport()->installEventFilter(&vistos);
    pantalla->panelTareas()->tira()->vista()->viewport()->installEventFilter(&vistos);
    t.ventana->show();
    ASSERT_TRUE(esperarQue([&] { return vistos.filasAlPintar && vistos.tiraPintada; }));
    QTest::qWait(100);

    EXPECT_EQ(vistos.pinturasEsqueleto, 0);
    EXPECT_GE(vistos.filasAlPintar.value_or(0), 2);   // the day's header and its tasks
    ASSERT_TRUE(vistos.hoyAlPintar.has_value());
    EXPECT_EQ(vistos.hoyAlPintar->pendientes, 2);
    EXPECT_GE(pantalla->filas()->filaDe(QStringLiteral("h1")), 0);
    t.ventana.reset();
}

// "Mis tareas", "Delegadas", "Siguiendo": the list, the summary chips that come and go with "Mis
// tareas" and the day strip's counts (only "Mis tareas" has them) change in the frame the click
// asks for; nothing is laid out or painted again after it (the strip had kept the counts a frame
// longer, the chips had been cut by the row below).
TEST_F(EntornoTareas, LasVistasDeLaListaCambianEnUnCuadro)
{
    ASSERT_TRUE(crear("h1", tareaDeHoy(ana, QStringLiteral("Llamar al proveedor"))));
    ASSERT_TRUE(crear("h2", tareaDeHoy(ana, QStringLiteral("Enviar la factura"))));
    QTest::qWait(50);
    TrabajoEnVentana t(*e.db, ana);
    TrabajoContenido *pantalla = t.pantalla;
    t.ventana->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.ventana.get()));
    PanelTareasTrabajo *panel = pantalla->panelTareas();
    ASSERT_TRUE(esperarQue([&] { return pantalla->filas()->filaDe(QStringLiteral("h1")) >= 0; }));
    QTest::qWait(150);

    struct Contador : QObject {
        QWidget *tira = nullptr;
        int pinturas = 0;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (o == tira && e->type() == QEvent::Paint)
                ++pinturas;
            return false;
        }
    } contador;
    contador.tira = panel->tira()->vista()->viewport();
    contador.tira->installEventFilter(&contador);
    for (const int vista : {1, 0, 2, 0}) {
        contador.pinturas = 0;
        QTest::mouseClick(panel->vistas().at(vista), Qt::LeftButton);
        ASSERT_EQ(int(t.modelo->vista()), vista);
        // The frame the click asks for, and only it.
        QCoreApplication::sendPostedEvents(t.ventana.get(), QEvent::UpdateRequest);
        EXPECT_EQ(contador.pinturas, 1) << vista << ": the strip's counts not in the click's frame";
        const QRect chips = panel->chips()->geometry();
        const bool conChips = panel->chips()->isVisible();
        const QRect lista = pantalla->lista()->geometry();
        QTest::qWait(120);
        EXPECT_EQ(contador.pinturas, 1) << vista << ": the strip painted again after the frame";
        EXPECT_EQ(panel->chips()->isVisible(), conChips) << vista;
        EXPECT_EQ(conChips, vista == 0) << vista;
        if (conChips) {
            EXPECT_EQ(panel->chips()->geometry(), chips) << vista << ": the chips laid out after the frame";
        }
        EXPECT_EQ(pantalla->lista()->geometry(), lista) << vista;
    }
    t.ventana.reset();
}

// A new version of the shown task rebuilds the detail only when it changes something the detail
// shows: the seen marks and the log's stamp (written by opening the detail and by every logged
// action, and coming back from the service a moment later) leave every widget as it is.
TEST(DetalleTareaVersiones, SoloLoQueSeMuestraReconstruye)
{
    Tarea base;
    base.id = QStringLiteral("t1");
    base.titulo = QStringLiteral("Revisar el presupuesto");
    base.creadorUid = QStringLiteral("u1");
    base.responsables = {QStringLiteral("u1")};
    base.venceTs = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    const QDateTime ahora = QDateTime::currentDateTime();
    const struct {
        const char *caso;
        std::function<void(Tarea &)> cambiar;
        bool reconstruye;
    } casos[] = {
        {"la marca de visto del usuario", [&](Tarea &t) { t.vistoPor.insert(QStringLiteral("u1"), ahora); }, false},
        {"la marca de visto de otro", [&](Tarea &t) { t.vistoPor.insert(QStringLiteral("u2"), ahora); }, false},
        {"el sello de la bitácora", [&](Tarea &t) { t.ultimaActividadTs = ahora; t.ultimaActividadUid = QStringLiteral("u2"); }, false},
        {"nada", [](Tarea &) {}, false},
        {"el título", [](Tarea &t) { t.titulo = QStringLiteral("Otro título"); }, true},
        {"el estado", [](Tarea &t) { t.estado = QStringLiteral("En progreso"); }, true},
        {"la favorita", [](Tarea &t) { t.favorito = true; }, true},
        {"una subtarea", [](Tarea &t) { t.subtareas.append({QStringLiteral("s1"), QStringLiteral("Paso"), false, {}, std::nullopt, std::nullopt}); }, true},
        {"la visita y el título a la vez", [&](Tarea &t) { t.vistoPor.insert(QStringLiteral("u1"), ahora); t.titulo = QStringLiteral("Nuevo"); }, true},
    };
    for (const auto &c : casos) {
        EntradasDetalleTarea e;
        e.miUid = QStringLiteral("u1");
        DetalleTareaView v(base, e);
        v.resize(700, 900);
        const int antes = v.reconstrucciones();
        QWidget *cabecera = v.cabecera();
        Tarea nueva = base;
        c.cambiar(nueva);
        v.fijar(nueva, e);
        EXPECT_EQ(v.reconstrucciones() > antes, c.reconstruye) << c.caso;
        EXPECT_EQ(v.cabecera() != cabecera, c.reconstruye) << c.caso;
        EXPECT_EQ(v.tarea(), nueva) << c.caso;   // the actions act on the newest version either way
    }
}

// A subtask's or comment's text (TextoDetalle) answers the heights and paints the pixels of its
// text wrapped at each width, whether it fits on one line (laid out once for every width it fits)
// or not: short, long, with a line feed, right to left, empty; at widths around its own; two views
// of one text at once.
TEST(TextoDetalleAnchos, AltosYPixelesComoElTextoEnvuelto)
{
    const QFont fuente = taFuente(TaEstilo::cuerpo);
    const QString casos[] = {
        QStringLiteral("Paso 3 de la tarea"),
        QStringLiteral("Comentario largo sobre las cifras del trimestre que no cabe en una línea estrecha de la columna"),
        QStringLiteral("Primera línea\nSegunda línea"),
        QString::fromUtf8("مراجعة الأرقام مع قسم المالية"),
        QString(),
    };
    // The text wrapped at a width as the view always did: its height and its picture.
    const auto envuelto = [&](const QString &texto, int ancho, QImage *img) {
        QString t = texto;
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout capa(t, fuente);
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        capa.setTextOption(o);
        capa.beginLayout();
        double y = 0;
        for (QTextLine l = capa.createLine(); l.isValid(); l = capa.createLine()) {
            l.setLineWidth(ancho);
            l.setPosition(QPointF(0, y));
            y += l.height();
        }
        capa.endLayout();
        const int alto = std::max(int(std::ceil(QFontMetricsF(fuente).lineSpacing())), int(std::ceil(y)));
        if (img) {
            *img = QImage(ancho, alto, QImage::Format_ARGB32_Premultiplied);
            img->fill(Qt::white);
            QPainter p(img);
            p.setPen(TaColor::etiqueta().actual());
            capa.draw(&p, QPointF(0, 0));
        }
        return alto;
    };
    for (const QString &texto : casos) {
        // Two views of one text share its one-line layout: each asked in the order a column's
        // layouts ask (wide, narrow, wide again), the second in the reverse order meanwhile.
        TextoDetalle v(texto, fuente, TaColor::etiqueta(), false);
        TextoDetalle otra(texto, fuente, TaColor::etiqueta(), false);
        const int natural = int(std::ceil(QFontMetricsF(fuente).horizontalAdvance(texto)));
        const int anchos[] = {700, 120, natural + 1, std::max(21, natural - 10), 700, 60};
        const int n = int(std::size(anchos));
        for (int i = 0; i < 2 * n; ++i) {
            TextoDetalle &t = i % 2 ? otra : v;
            const int ancho = i % 2 ? anchos[n - 1 - i / 2] : anchos[i / 2];
            QImage esperada;
            const int alto = envuelto(texto, ancho, &esperada);
            EXPECT_EQ(t.heightForWidth(ancho), alto) << qPrintable(texto) << " a " << ancho << " vista " << i % 2;
            t.resize(ancho, alto);
            QImage pintada(ancho, alto, QImage::Format_ARGB32_Premultiplied);
            pintada.fill(Qt::white);
            t.render(&pintada, QPoint(), QRegion(), QWidget::RenderFlags());
            EXPECT_EQ(pintada, esperada) << qPrintable(texto) << " a " << ancho << " vista " << i % 2;
        }
    }
}

// A text that wraps is laid out once per width for every view of it: a second view at the same
// width (the same comment when its task is opened again) lays out nothing, and paints the same
// pixels; another width is laid out for it.
TEST(TextoDetalleAnchos, UnTextoQueSeEnvuelveSeDisponeUnaVezPorAncho)
{
    const QFont fuente = taFuente(TaEstilo::cuerpo);
    const QString texto = QStringLiteral("Comentario largo sobre las cifras del trimestre que no cabe en una línea "
                                         "estrecha de la columna, escrito una sola vez en esta prueba");
    const auto pintar = [](TextoDetalle &t, int ancho) {
        t.resize(ancho, t.heightForWidth(ancho));
        QImage img(t.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        t.render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
        return img;
    };
    const int antes = TextoDetalle::disposiciones();
    TextoDetalle primera(texto, fuente, TaColor::etiqueta(), false);
    const QImage suya = pintar(primera, 240);
    const int hechas = TextoDetalle::disposiciones() - antes;
    EXPECT_EQ(hechas, 2);   // tried as one line, then wrapped at 240
    {
        TextoDetalle otra(texto, fuente, TaColor::etiqueta(), false);
        EXPECT_EQ(otra.heightForWidth(240), primera.heightForWidth(240));
        EXPECT_EQ(pintar(otra, 240), suya);
        EXPECT_EQ(TextoDetalle::disposiciones() - antes, hechas) << "a second view laid the text out again";
        pintar(otra, 180);
        EXPECT_EQ(TextoDetalle::disposiciones() - antes, hechas + 1);
    }
    // The first view, asked at that other width, takes what the second laid out.
    EXPECT_GT(primera.heightForWidth(180), primera.heightForWidth(240));
    EXPECT_EQ(TextoDetalle::disposiciones() - antes, hechas + 1);
}
