// The work area as the main window takes it, left and shown again on a real embedded service: a
// short absence keeps everything running; a longer one lets go of the tasks and the client's
// parsed documents, and the return shows them complete in its first frame, from the client's
// cache, with the search, the filters and the selected task the user left.
#include "app/areas/TaAreaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "model/Documentos.h"
#include "platform/cliente/Database.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaFormaGuardada.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

struct AreaTrabajoDejada : ::testing::Test {
    // The area's wait here: well above the event loop's turns on a loaded machine.
    static constexpr int kEspera = 1500;

    EntornoServicio e;
    QString ana;
    std::unique_ptr<QWidget> ventana;
    MainSplit::PantallaArea p;
    TaAreaTrabajo *area = nullptr;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), doc::mapa({{"nombre", "Ana"}})));
        const struct {
            const char *id, *titulo;
        } tareas[] = {{"t1", "Revisar el presupuesto"}, {"t2", "Revisar el contrato"}, {"t3", "Llamar al proveedor"}};
        for (const auto &t : tareas)
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + t.id,
                                   doc::mapa({{"titulo", texto(QString::fromUtf8(t.titulo))},
                                              {"estado", "Pendiente"},
                                              {"hecha", db::Value(false)},
                                              {"venceTs", instante(TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime()))},
                                              {"ts", instante(QDateTime::currentDateTime())},
                                              {"creadorUid", texto(ana)},
                                              {"responsables", db::Value(db::Array{texto(ana)})}})));
        ventana = std::make_unique<QWidget>();
        p = TaAreaTrabajo::fabricar(Seccion::trabajo, ventana.get(), *e.db);
        area = ventana->findChild<TaAreaTrabajo *>(QStringLiteral("areaTrabajo"));
        ASSERT_TRUE(area && p.contenido && p.detalle);
        auto *h = new QHBoxLayout(ventana.get());
        h->addWidget(p.contenido);
        h->addWidget(p.detalle, 1);
        ventana->resize(1000, 760);
        area->fijarEsperaSoltar(kEspera);
        area->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] { return modelo().tareas().tareas().size() == 3 && !modelo().tareas().cargando(); }));
        // What the user left: a search, a filter and a task open.
        modelo().setBusqueda(QStringLiteral("Revisar"));
        modelo().setSoloPendientes(true);
        modelo().setTareaSel(QStringLiteral("t2"));
    }
    void TearDown() override { ventana.reset(); }
    TrabajoModelo &modelo() { return area->modelo(); }
    TrabajoContenido *contenido() const { return static_cast<TrabajoContenido *>(p.contenido); }
    void esperarSoltada()
    {
        QSignalSpy soltada(area, &TaAreaTrabajo::soltada);
        EXPECT_TRUE(esperarQue([&] { return soltada.count() == 1; }, kEspera + 5000));
    }
};

} // namespace

// Left for less than the wait, the model keeps running (its stores are not started again); left
// longer, it stops, the tasks go, and so do the parsed documents no listener holds. Started again,
// the tasks are there when the start returns, from the client's cache, and the state is the user's.
TEST_F(AreaTrabajoDejada, UnRatoFueraSueltaLosDatosYLaVueltaLosTrae)
{
    const std::size_t escuchasEnMarcha = e.db->listenerCount();
    const std::size_t documentosEnMarcha = e.db->documentsInMemory();
    const struct {
        const char *caso;
        int fuera;   // ms away; 0: until the area lets go
        bool suelta;
    } casos[] = {{"una mirada a otra área", kEspera / 3, false}, {"fuera más que la espera", 0, true}};
    for (const auto &c : casos) {
        const quint64 generacion = modelo().tareas().generacion();
        area->detener();
        EXPECT_TRUE(area->porSoltar()) << c.caso;
        if (c.fuera)
            girar(c.fuera);
        else
            esperarSoltada();
        EXPECT_EQ(!area->porSoltar(), c.suelta) << c.caso;
        if (c.suelta) {
            EXPECT_FALSE(modelo().tareas().iniciado()) << c.caso;
            EXPECT_TRUE(modelo().tareas().tareas().isEmpty()) << c.caso;
            EXPECT_LT(e.db->listenerCount(), escuchasEnMarcha) << c.caso;
            EXPECT_LE(e.db->documentsInMemory() + 3, documentosEnMarcha) << c.caso << ": the three tasks' documents went";
        } else {
            EXPECT_EQ(modelo().tareas().generacion(), generacion) << c.caso;
            EXPECT_EQ(modelo().tareas().tareas().size(), 3) << c.caso;
        }

        area->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        // No event loop turn in between: what the first frame would show.
        EXPECT_FALSE(area->porSoltar()) << c.caso;
        EXPECT_EQ(modelo().tareas().tareas().size(), 3) << c.caso;
        EXPECT_FALSE(modelo().tareas().cargando()) << c.caso;
        EXPECT_EQ(modelo().tareaSel(), QStringLiteral("t2")) << c.caso;
        ASSERT_TRUE(modelo().tareaActual()) << c.caso;
        EXPECT_EQ(modelo().tareaActual()->titulo, QStringLiteral("Revisar el contrato")) << c.caso;
        EXPECT_EQ(modelo().busqueda(), QStringLiteral("Revisar")) << c.caso;
        EXPECT_TRUE(modelo().soloPendientes()) << c.caso;
        EXPECT_EQ(modelo().pestana(), PestanaTrabajo::tareas) << c.caso;
        // As many listens as before once the start's own reads are answered (one of them can
        // still wait for its answer when the start returns; a listen left over never goes).
        EXPECT_TRUE(esperarQue([&] { return e.db->listenerCount() == escuchasEnMarcha; }, 5000))
            << c.caso << ": " << e.db->listenerCount() << " listens against " << escuchasEnMarcha;
    }
    // Never stopped by the window: nothing waits to let go.
    EXPECT_FALSE(area->porSoltar());
}

// Shown again after it let go, the area's first frame paints the list with the searched tasks
// (never the placeholder rows) and the detail column with the task left open.
TEST_F(AreaTrabajoDejada, LaVueltaEstaCompletaEnSuPrimerCuadro)
{
    ventana->show();
    ASSERT_TRUE(esperarQue([&] { return contenido()->filas()->filaDe(QStringLiteral("t2")) >= 0; }));
    QTest::qWait(100);
    // Another area shows: the window hides the work page and stops the area.
    ventana->hide();
    area->detener();
    esperarSoltada();
    ASSERT_FALSE(modelo().tareas().iniciado());
    // The kept pictures of the rows went with the data: the return draws them again.
    const int dibujadasAntes = TaFormaGuardada::dibujadas();

    QWidget *esqueleto = contenido()->findChild<QWidget *>(QStringLiteral("esqueletoTareas"));
    ASSERT_TRUE(esqueleto);
    struct Vistos : QObject {
        AreaTrabajoDejada *t = nullptr;
        QWidget *esqueleto = nullptr;
        int pinturasEsqueleto = 0;
        std::optional<QStringList> filasAlPintar;   // the task ids of the list's first paint
        std::optional<QString> detalleAlPintar;     // the title the detail column first painted
        bool eventFilter(QObject *o, QEvent *ev) override
        {
            if (ev->type() != QEvent::Paint || !o->isWidgetType())
                return false;
            auto *w = static_cast<QWidget *>(o);
            if (w == esqueleto)
                ++pinturasEsqueleto;
            if (w == t->contenido()->lista()->viewport() && !filasAlPintar) {
                QStringList ids;
                for (const QString &id : {QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")})
                    if (t->contenido()->filas()->filaDe(id) >= 0)
                        ids << id;
                filasAlPintar = ids;
            }
            if (!detalleAlPintar && (w == t->p.detalle || t->p.detalle->isAncestorOf(w))) {
                auto *d = qobject_cast<DetalleTareaView *>(static_cast<TrabajoDetalle *>(t->p.detalle)->cuerpo());
                QLabel *titulo = d ? d->cabecera()->findChild<QLabel *>(QStringLiteral("tituloTarea")) : nullptr;
                detalleAlPintar = titulo ? titulo->text() : QString();
            }
            return false;
        }
    } vistos;
    vistos.t = this;
    vistos.esqueleto = esqueleto;
    qApp->installEventFilter(&vistos);
    area->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
    ventana->show();
    const bool pintado = esperarQue([&] { return vistos.filasAlPintar && vistos.detalleAlPintar; });
    qApp->removeEventFilter(&vistos);
    ASSERT_TRUE(pintado);
    EXPECT_EQ(vistos.pinturasEsqueleto, 0);
    EXPECT_EQ(*vistos.filasAlPintar, (QStringList{"t1", "t2"})) << "the search left is applied in the first frame";
    EXPECT_EQ(*vistos.detalleAlPintar, QStringLiteral("Revisar el contrato"));
    EXPECT_GT(TaFormaGuardada::dibujadas(), dibujadasAntes);
}

// A comment or a subtask being written in the task's detail keeps the area from letting go (the
// detail is made again on the return, without it): it waits again, and lets go once the field is
// empty.
TEST_F(AreaTrabajoDejada, UnTextoAMedioEscribirEsperaAntesDeSoltar)
{
    ventana->show();
    ASSERT_TRUE(esperarQue([&] {
        return qobject_cast<DetalleTareaView *>(static_cast<TrabajoDetalle *>(p.detalle)->cuerpo()) != nullptr;
    }));
    auto *d = qobject_cast<DetalleTareaView *>(static_cast<TrabajoDetalle *>(p.detalle)->cuerpo());
    const struct {
        const char *caso;
        std::function<void(const QString &)> escribir;
    } casos[] = {
        {"un comentario", [&d](const QString &s) { d->campoComentario()->setPlainText(s); }},
        {"una subtarea", [&d](const QString &s) { d->campoSubtarea()->setText(s); }},
    };
    for (const auto &c : casos) {
        c.escribir(QStringLiteral("Casi listo"));
        area->detener();
        girar(kEspera * 2);
        EXPECT_TRUE(area->porSoltar()) << c.caso;
        EXPECT_TRUE(modelo().tareas().iniciado()) << c.caso;
        EXPECT_EQ(static_cast<TrabajoDetalle *>(p.detalle)->cuerpo(), d) << c.caso;
        c.escribir(QString());
        esperarSoltada();
        EXPECT_FALSE(modelo().tareas().iniciado()) << c.caso;
        // Back, for the next case: the detail of the same task, made again.
        area->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana"));
        ASSERT_TRUE(esperarQue([&] {
            return qobject_cast<DetalleTareaView *>(static_cast<TrabajoDetalle *>(p.detalle)->cuerpo()) != nullptr;
        }));
        d = qobject_cast<DetalleTareaView *>(static_cast<TrabajoDetalle *>(p.detalle)->cuerpo());
    }
}
