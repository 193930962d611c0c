// A task's detail opened from the list shows, in the first frame the click paints, what stays: the
// window's backing store after that frame equals what it holds once the seen mark was written, its
// echo came back and the task's log answered (tasks of several shapes clicked in turn, from the
// launch's first detail on; what a later turn changed would be a second picture a moment later).
// Three of them, given to her by three colleagues, wait for her answer ("Por aceptar"), two of
// those without a due date: the first, clicked again after another, showed its detail and then, a
// frame later, its "Asignación … Pendiente" row made anew in its place.
#include "PantallaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/detalle/BitacoraTareaView.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/kit/FilasTrabajo.h"

#include "model/Documentos.h"

#include <QElapsedTimer>
#include <QScreen>

#include <optional>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

struct FormaTarea {
    const char *id;
    QString titulo;
    QString descripcion;
    int subtareas;
    const char *prioridad;
    std::optional<int> diasVence;   // from today (negative: overdue); none, no due date
    int entradas;     // of its activity log, written by somebody else before it is opened
    const char *deQuien = nullptr;   // a colleague who gave it to her, waiting for her answer
};

db::Value tareaCon(const QString &uid, const FormaTarea &f)
{
    db::Array subtareas;
    for (int i = 0; i < f.subtareas; ++i)
        subtareas.push_back(doc::mapa({{"id", texto(QStringLiteral("s%1").arg(i))},
                                       {"texto", texto(QStringLiteral("Paso %1 de %2").arg(i + 1).arg(f.titulo))},
                                       {"hecha", db::Value(i % 2 == 0)}}));
    db::MapEntries m{{"titulo", texto(f.titulo)},
                      {"descripcion", texto(f.descripcion)},
                      {"estado", "Pendiente"},
                      {"prioridad", f.prioridad},
                      {"hecha", db::Value(false)},
                      {"ts", instante(QDateTime::currentDateTime().addDays(-3))},
                      {"creadorUid", texto(f.deQuien ? QString::fromUtf8(f.deQuien).toLower() : uid)},
                      {"responsables", db::Value(db::Array{texto(uid)})},
                      {"subtareas", db::Value(std::move(subtareas))}};
    if (f.diasVence)
        m.emplace_back("venceTs", instante(TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime().addDays(*f.diasVence))));
    if (f.deQuien) {
        m.emplace_back("asignadoUid", texto(uid));
        m.emplace_back("asignadoNombre", "Ana");
        m.emplace_back("asignadorUid", texto(QString::fromUtf8(f.deQuien).toLower()));
        m.emplace_back("asignadorNombre", f.deQuien);
        m.emplace_back("estadoAsignacion", "pendiente");
        m.emplace_back("aceptacion", doc::mapa({{uid.toStdString(), "pendiente"}}));
    }
    // The log's last stamp, as every write of an entry leaves it on the task.
    if (f.entradas > 0)
        m.emplace_back("ultimaActividadTs", instante(QDateTime::currentDateTime().addSecs(-3600)));
    return db::Value(std::move(m));
}

QImage enPantalla(QWidget &w) { return w.screen()->grabWindow(w.winId()).toImage(); }

} // namespace

TEST_F(Pantalla, CadaClicPintaUnaVezLoQueSeQueda)
{
    const QString larga = QStringLiteral(
        "Reunir las cifras del trimestre y preparar los gráficos para la reunión del lunes con finanzas, "
        "revisar los márgenes de cada línea, comparar con el año pasado y dejar las dudas apuntadas para "
        "la llamada del martes con el equipo de ventas de la zona norte.");
    const std::vector<FormaTarea> formas{
        {"p1", QStringLiteral("Revisar el contrato de la sala"), QStringLiteral("Antes del viernes."), 0, "Media", 1, 0, "Bea"},
        {"p2", QStringLiteral("Confirmar el pedido"), QString(), 2, "Alta", std::nullopt, 0, "Carla"},
        {"p3", QStringLiteral("Preparar la entrega del lunes"), QStringLiteral("Te la paso."), 0, "Alta", std::nullopt, 0, "Dani"},
        {"f1", QStringLiteral("Factura del turno de noche"), larga, 5, "Alta", -4, 0},
        {"f2", QStringLiteral("Revisar"), QStringLiteral("Corto."), 0, "Baja", 0, 0},
        {"f3", QStringLiteral("Enviar al cliente la pantalla nueva con los cambios de la versión y la lista de errores"),
         QString(), 3, "Urgente", -1, 3},
        {"f4", QStringLiteral("Llamar a la oficina"), larga, 0, "Media", 0, 1},
        {"f5", QStringLiteral("Presupuesto de la sala"), QStringLiteral("Dos líneas.\nLa segunda."), 8, "Alta", 0, 6},
    };
    for (const FormaTarea &f : formas) {
        ASSERT_TRUE(crear(f.id, tareaCon(ana, f)));
        for (int i = 0; i < f.entradas; ++i)
            ASSERT_TRUE(e.escribir(ruta(f.id) + "/actividad/a" + std::to_string(i),
                                   doc::mapa({{"tipo", i ? "comentado" : "creado"}, {"uid", texto(ana)}, {"nombre", "Ana"},
                                              {"nota", texto(QStringLiteral("Nota %1").arg(i))},
                                              {"ts", instante(QDateTime::currentDateTime().addSecs(-3600 * (i + 1)))}})));
    }
    ASSERT_TRUE(esperarQue([&] {
        return std::all_of(formas.begin(), formas.end(), [&](const FormaTarea &f) { return pantalla->filas()->filaDe(f.id) >= 0; });
    }));
    aTamanoDeUso();
    // The column stood still: its detail in reserve is made.
    esperarQue([&] { return detalle->findChild<DetalleTareaView *>() != nullptr; });

    QStringList cambiaron;
    for (int ronda = 0; ronda < 2; ++ronda)
        for (const FormaTarea &f : formas) {
            const QRect r = filaRect(f.id);
            ASSERT_TRUE(r.isValid()) << f.id;
            QImage visto = enPantalla(*ventana);
            // A card waiting for her answer: on its title, away from its two buttons.
            const QPoint donde = f.deQuien ? r.topLeft() + QPoint(r.width() / 3, 14) : r.center();
            QTest::mouseClick(pantalla->lista()->viewport(), Qt::LeftButton, {}, donde);
            ASSERT_EQ(modelo->tareaSel(), QString::fromLatin1(f.id));
            // The window read at every turn of the loop until the seen mark was written, its echo
            // came back, the log answered and 150 ms passed: each time it holds another picture is
            // a change the user sees.
            int cambios = 0;
            QElapsedTimer quieto, todo;
            quieto.start();
            todo.start();
            while (quieto.elapsed() < 150) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
                const QImage ahora = enPantalla(*ventana);
                if (ahora != visto) {
                    ++cambios;
                    visto = ahora;
                }
                const TareaPtr t = modelo->tareas().tarea(QString::fromLatin1(f.id));
                if (!t || !t->vistoPor.contains(ana) || e.db->pendingWriteCount() > 0 || cambios == 0)
                    quieto.restart();
                ASSERT_LT(todo.elapsed(), 5000) << f.id << ": sin quedarse quieta (" << cambios << " cambios)";
            }
            auto *d = qobject_cast<DetalleTareaView *>(detalle->cuerpo());
            ASSERT_TRUE(d) << f.id;
            // The picture that stayed is the task's with its log as the service has it.
            ASSERT_TRUE(d->grupo(QStringLiteral("ACTIVIDAD")));
            auto *bitacora = d->grupo(QStringLiteral("ACTIVIDAD"))->findChild<BitacoraTareaView *>();
            ASSERT_TRUE(bitacora) << f.id;
            EXPECT_EQ(bitacora->estado(), f.entradas ? QStringLiteral("lista") : QStringLiteral("vacio")) << f.id;
            if (cambios != 1)
                cambiaron << QStringLiteral("%1 (ronda %2): %3").arg(QString::fromLatin1(f.id)).arg(ronda + 1).arg(cambios);
        }
    EXPECT_EQ(cambiaron, QStringList()) << "clics que no cambiaron lo que se ve una sola vez";
}
