// The task detail of a task with 20 subtasks, 30 comments and 5 attachments, from nothing to its
// first painted frame (built, laid out and painted offscreen), and a new version of the same task
// shown in place (every section rebuilt, the fields and the timer kept). The task's activity log
// as a timeline of its 40 entries (a quarter with evidence): built, measured and painted, and
// painted again as it stands.
#include <QApplication>

#include "EjecutarBench.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/LineaTiempoActividad.h"

#include <QImage>
#include <QPainter>

namespace {

Tarea tarea()
{
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Preparar el informe trimestral de ventas");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.favorito = true;
    t.creadorUid = QStringLiteral("p0");
    t.venceTs = QDateTime(QDate(2026, 3, 6), QTime(9, 0));
    t.ts = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    t.descripcion = QStringLiteral("Reunir las **cifras** y preparar los gráficos para la reunión del lunes.\nRevisar con finanzas.");
    for (int i = 0; i < 4; ++i)
        t.responsables << QStringLiteral("p%1").arg(i);
    for (int i = 0; i < 20; ++i)
        t.subtareas.append({QString::number(i), QStringLiteral("Subtarea número %1").arg(i + 1), i % 3 == 0,
                            i % 4 == 0 ? QStringLiteral("p1") : QString(), std::nullopt, std::nullopt});
    for (int i = 0; i < 30; ++i) {
        ComentarioTarea c;
        c.uid = QStringLiteral("p%1").arg(i % 4);
        c.nombre = QStringLiteral("Persona %1").arg(i % 4);
        c.texto = QStringLiteral("Comentario %1: avanzamos con la parte de las cifras del trimestre.").arg(i);
        c.ts = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(i * 60);
        c.indice = i;
        t.comentarios.append(c);
    }
    for (int i = 0; i < 5; ++i)
        t.adjuntos.append({QStringLiteral("https://x/%1.pdf").arg(i), QStringLiteral("archivo"), QStringLiteral("doc%1.pdf").arg(i), i});
    return t;
}

EntradasDetalleTarea entradas()
{
    EntradasDetalleTarea e;
    for (int i = 0; i < 10; ++i)
        e.dir.insert(QStringLiteral("p%1").arg(i), Persona{QStringLiteral("p%1").arg(i), QStringLiteral("Persona %1").arg(i)});
    e.personas = e.dir.values();
    e.miUid = QStringLiteral("p0");
    e.miNombre = QStringLiteral("Persona 0");
    e.empresaId = QStringLiteral("e1");
    e.onAvisar = [](AccionAvisoTarea) {};
    return e;
}

void BM_DetalleTareaCompletaPrimerCuadro(benchmark::State &state)
{
    const Tarea t = tarea();
    const EntradasDetalleTarea e = entradas();
    QImage lienzo(760, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DetalleTareaView v(t, e);
        v.resize(760, 1000);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.show();
        QPainter p(&lienzo);
        v.render(&p);
    }
}
BENCHMARK(BM_DetalleTareaCompletaPrimerCuadro)->Unit(benchmark::kMillisecond);

void BM_DetalleTareaNuevaVersion(benchmark::State &state)
{
    Tarea t = tarea();
    const EntradasDetalleTarea e = entradas();
    DetalleTareaView v(t, e);
    v.resize(760, 1000);
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.show();
    QImage lienzo(760, 1000, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        t.titulo = QStringLiteral("Versión %1").arg(++n);
        v.fijar(t, e);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPainter p(&lienzo);
        v.render(&p);
    }
}
BENCHMARK(BM_DetalleTareaNuevaVersion)->Unit(benchmark::kMillisecond);

QList<EntradaActividad> cuarentaEntradas()
{
    static const char *kTipos[] = {"comentado", "completado", "asignado", "evidencia", "editado", "nudge"};
    QList<EntradaActividad> l;
    for (int i = 0; i < 40; ++i) {
        EntradaActividad e;
        e.id = QStringLiteral("a%1").arg(i);
        e.tipo = QString::fromLatin1(kTipos[i % 6]);
        e.uid = QStringLiteral("p%1").arg(i % 4);
        e.nombre = i % 3 ? QStringLiteral("Persona %1").arg(i % 4) : QString();
        e.nota = i % 2 ? QStringLiteral("Nota %1: avanzamos con la parte de las cifras del trimestre y con los gráficos.").arg(i)
                       : QString();
        e.ts = QDateTime(QDate(2026, 3, 2), QTime(9, 0)).addSecs(i * 60);
        if (i % 4 == 3)
            e.evidencias = {QStringLiteral("https://x/o/doc%1.pdf").arg(i), QStringLiteral("https://ejemplo.org/%1").arg(i)};
        l.append(e);
    }
    return l;
}

void BM_BitacoraCuarentaPrimerCuadro(benchmark::State &state)
{
    const QList<EntradaActividad> es = cuarentaEntradas();
    const QHash<QString, Persona> dir = entradas().dir;
    QImage lienzo(720, 2400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        LineaTiempoActividad l;
        l.fijar(LineaTiempoActividad::filasDe(es, dir));
        l.resize(720, l.heightForWidth(720));
        QPainter p(&lienzo);
        l.render(&p);
    }
}
BENCHMARK(BM_BitacoraCuarentaPrimerCuadro)->Unit(benchmark::kMillisecond);

void BM_BitacoraCuarentaRepinta(benchmark::State &state)
{
    LineaTiempoActividad l;
    l.fijar(LineaTiempoActividad::filasDe(cuarentaEntradas(), entradas().dir));
    l.resize(720, l.heightForWidth(720));
    QImage lienzo(720, 2400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&lienzo);
        l.render(&p);
    }
}
BENCHMARK(BM_BitacoraCuarentaRepinta)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
