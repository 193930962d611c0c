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

// Clicks the task's card (one waiting for her answer on its title, away from its two buttons) and
// reads the window at every turn of the loop until the seen mark was written, its echo came back,
// the log answered and 150 ms passed: each time it holds another picture is a change the user
// sees. The picture that stayed is the task's with its log as the service has it.
void clicYCambios(Pantalla &p, const char *id, bool porAceptar, bool conBitacora, int &cambios)
{
    const QString tarea = QString::fromLatin1(id);
    const QRect r = p.filaRect(tarea);
    ASSERT_TRUE(r.isValid()) << id;
    QImage visto = enPantalla(*p.ventana);
    const QPoint donde = porAceptar ? r.topLeft() + QPoint(r.width() / 3, 14) : r.center();
    QTest::mouseClick(p.pantalla->lista()->viewport(), Qt::LeftButton, {}, donde);
    ASSERT_EQ(p.modelo->tareaSel(), tarea);
    cambios = 0;
    QElapsedTimer quieto, todo;
    quieto.start();
    todo.start();
    while (quieto.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        const QImage ahora = enPantalla(*p.ventana);
        if (ahora != visto) {
            ++cambios;
            visto = ahora;
        }
        const TareaPtr t = p.modelo->tareas().tarea(tarea);
        if (!t || !t->vistoPor.contains(p.ana) || p.e.db->pendingWriteCount() > 0 || cambios == 0)
            quieto.restart();
        ASSERT_LT(todo.elapsed(), 5000) << id << ": sin quedarse quieta (" << cambios << " cambios)";
    }
    auto *d = qobject_cast<DetalleTareaView *>(p.detalle->cuerpo());
    ASSERT_TRUE(d) << id;
    ASSERT_TRUE(d->grupo(QStringLiteral("ACTIVIDAD")));
    auto *bitacora = d->grupo(QStringLiteral("ACTIVIDAD"))->findChild<BitacoraTareaView *>();
    ASSERT_TRUE(bitacora) << id;
    EXPECT_EQ(bitacora->estado(), conBitacora ? QStringLiteral("lista") : QStringLiteral("vacio")) << id;
}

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
            int cambios = 0;
            ASSERT_NO_FATAL_FAILURE(clicYCambios(*this, f.id, f.deQuien != nullptr, f.entradas > 0, cambios));
            if (cambios != 1)
                cambiaron << QStringLiteral("%1 (ronda %2): %3").arg(QString::fromLatin1(f.id)).arg(ronda + 1).arg(cambios);
        }
    EXPECT_EQ(cambiaron, QStringList()) << "clics que no cambiaron lo que se ve una sola vez";
}

namespace {

// A task as a company seeded through the service has it, written as its creator's client wrote
// it: given to her by a colleague and waiting for her answer, its due date written as null when
// it has none, its subtasks' text under a key of their own ("titulo"), every list present.
struct Sembrada {
    const char *id;
    const char *titulo;
    const char *descripcion;
    const char *estado;
    const char *prioridad;
    const char *tipo;
    const char *de;           // the colleague's uid
    const char *deNombre;
    const char *observador;
    std::optional<int> diasVence;   // from today, at noon; none: null
    int asignadaHace;               // days
    std::vector<const char *> subtareas;
};

db::Value tareaSembrada(const QString &uid, const Sembrada &s)
{
    db::Array subtareas;
    for (size_t i = 0; i < s.subtareas.size(); ++i)
        subtareas.push_back(doc::mapa({{"hecha", db::Value(i == 0)},
                                       {"id", texto(QStringLiteral("sub-%1-%2").arg(QString::fromLatin1(s.id)).arg(i))},
                                       {"titulo", s.subtareas[i]}}));
    const db::Value yo = texto(uid);
    const std::optional<QDateTime> vence =
        s.diasVence ? std::optional(QDateTime(QDate::currentDate().addDays(*s.diasVence), QTime(12, 0))) : std::nullopt;
    return doc::mapa({{"aceptacion", doc::mapa({{uid.toStdString(), "pendiente"}})},
                      {"adjuntos", db::Value(db::Array{})},
                      {"asignadaTs", instante(QDateTime::currentDateTime().addDays(-s.asignadaHace))},
                      {"asignadoNombre", "Ana"},
                      {"asignadoUid", yo},
                      {"asignadorNombre", s.deNombre},
                      {"asignadorUid", s.de},
                      {"conHora", db::Value(vence.has_value())},
                      {"corresponsables", db::Value(db::Array{})},
                      {"creadorUid", s.de},
                      {"descripcion", s.descripcion},
                      {"espacioId", ""},
                      {"estado", s.estado},
                      {"estadoAsignacion", "pendiente"},
                      {"favorito", db::Value(false)},
                      {"hecha", db::Value(false)},
                      {"observadores", db::Value(db::Array{s.observador})},
                      {"origen", ""},
                      {"prioridad", s.prioridad},
                      {"recordatorios", db::Value(db::Array{})},
                      {"recurrencia", "unica"},
                      {"responsable", "Ana"},
                      {"responsableUid", yo},
                      {"responsables", db::Value(db::Array{yo})},
                      {"retrasada", db::Value(false)},
                      {"subtareas", db::Value(std::move(subtareas))},
                      {"tipoTarea", s.tipo},
                      {"titulo", s.titulo},
                      {"ts", instante(QDateTime::currentDateTime().addDays(-1))},
                      {"ubicacion", ""},
                      {"venceTs", vence ? instante(*vence) : db::Value(nullptr)}});
}

} // namespace

// The first card of "Por aceptar" on such a company has no due date and three subtasks, the next
// two a date and two; the first and the third are calls. Clicked again after the other two, its
// detail took the third's subtasks in place with one row more, and the hairline after that row
// was shown by its layout a turn after the frame: the column grew a pixel then, and the first
// frame had the people's card a pixel short ("Asignación … Pendiente" and the card's lower edge).
TEST_F(Pantalla, UnaPorAceptarSinFechaClicadaOtraVezEsUnCambio)
{
    for (const auto &[uid, nombre] : {std::pair{"gema", "Gema Vidal"}, {"bea", "Bea Ruiz"}, {"carla", "Carla Gómez"}, {"dani", "Dani Soto"}})
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/usuarios/") + uid, doc::mapa({{"nombre", nombre}})));
    const std::vector<Sembrada> tareas{
        {"t00351", "Documento ventas error botón documento presupuesto cambios", "", "Esperando información", "Media", "llamada", "gema",
         "Gema Vidal", "carla", std::nullopt, 1, {"Planta informe llamada", "Gracias error camión", "Lista equipo viernes"}},
        {"t00806", "Envío lunes informe pantalla revisar",
         "Oficina firma temprano diseño cliente turno entrega ventas informe cambios sala sala precio marzo entrega listo ventas "
         "firma urgente pedido contrato presupuesto servidor almacén hola botón nota factura tarea urgente lista temprano",
         "Pendiente", "Baja", "general", "gema", "Gema Vidal", "dani", -37, 2, {"Pendiente hola perfecto", "Marzo botón llamada"}},
        {"t00650", "Semana reunión marzo sala firma oficina hola",
         "Sala presupuesto llamada ventas planta tarde botón noche prueba pendiente factura noche tarea noche cambios noche",
         "Bloqueada", "Media", "llamada", "bea", "Bea Ruiz", "carla", 24, 2, {"Turno servidor botón", "Presupuesto hola equipo"}},
    };
    for (const Sembrada &t : tareas)
        ASSERT_TRUE(crear(t.id, tareaSembrada(ana, t)));
    ASSERT_TRUE(esperarQue([&] {
        return std::all_of(tareas.begin(), tareas.end(), [&](const Sembrada &t) { return pantalla->filas()->filaDe(t.id) >= 0; });
    }));
    ventana->resize(1180, 860);
    QTest::qWait(600);   // the column stood still: its detail in reserve is made

    QStringList cambiaron;
    for (int ronda = 0; ronda < 3; ++ronda)
        for (const Sembrada &t : tareas) {
            int cambios = 0;
            ASSERT_NO_FATAL_FAILURE(clicYCambios(*this, t.id, true, false, cambios));
            if (cambios != 1)
                cambiaron << QStringLiteral("%1 (ronda %2): %3").arg(QString::fromLatin1(t.id)).arg(ronda + 1).arg(cambios);
        }
    EXPECT_EQ(cambiaron, QStringList()) << "clics que no cambiaron lo que se ve una sola vez";
}
