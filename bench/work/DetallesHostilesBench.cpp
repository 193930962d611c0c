// What another member writes, at its worst, and a small case beside it: the goal detail of a goal
// with a 100,000-character name and 1,000 tasks naming it as their origin (its first 50 cards
// behind "Ver más"), the automatic list of 1,000 such tasks whose origin no goal is named after
// and of 300 plain ones, and the agenda sheet with 300 events of 20,000-character titles, 1,000
// invitees and some dated in the year 9999; each from nothing until it is shown and laid out
// (built, shown offscreen, its posted events run), and painted once.
#include "EjecutarBench.h"

#include "work/TrabajoModelo.h"
#include "work/agenda/HojaAgendaTrabajo.h"
#include "work/detalle/DetalleMetaAutoView.h"
#include "work/detalle/DetalleMetaView.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "platform/db/Timestamp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {

db::Value mapa(std::initializer_list<std::pair<std::string, db::Value>> e) { return db::Value::map(e); }

// A company with `tareas` tasks of `titulo` whose origin is `nombre`, and its goal `mx` named
// after it (none with `conMeta` false: the tasks make an automatic list).
struct MesaMeta {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    std::unique_ptr<TrabajoModelo> modelo;

    MesaMeta(const std::string &nombre, int tareas, const std::string &titulo, bool conMeta = true)
    {
        const auto poner = [this](const std::string &ruta, db::Value datos) {
            servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
        };
        if (conMeta)
            poner("empresas/e1/metas/mx", mapa({{"nombre", nombre}, {"tipo", "tareas"}, {"activo", true}, {"creadorUid", "p1"}}));
        for (int i = 0; i < tareas; ++i)
            poner("empresas/e1/tareas/t" + std::to_string(i),
                  mapa({{"titulo", titulo}, {"origen", nombre}, {"hecha", false}, {"creadorUid", "p1"},
                        {"responsables", db::Value::array({db::Value("p1")})}}));
        base.setUser("p0", "p0");
        modelo = std::make_unique<TrabajoModelo>(base);
        modelo->iniciar("e1", "p0", "Ana");
        const QString n = QString::fromStdString(nombre);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && (modelo->metas().metas().size() != (conMeta ? 1 : 0) || modelo->tareasDeMeta(n).size() != tareas))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

void abrirMeta(benchmark::State &state, const std::string &nombre, int tareas, const std::string &titulo)
{
    MesaMeta mesa(nombre, tareas, titulo);
    if (mesa.modelo->tareasDeMeta(QString::fromStdString(nombre)).size() != tareas) {
        state.SkipWithError("las tareas no llegaron");
        return;
    }
    QImage lienzo(900, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DetalleMetaView v(*mesa.modelo, QStringLiteral("mx"));
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.resize(900, 900);
        v.show();
        QApplication::processEvents();
        QPainter p(&lienzo);
        v.render(&p);
    }
}

void BM_DetalleMetaHostil(benchmark::State &state)
{
    abrirMeta(state, std::string(100000, 'M'), 1000, std::string(2000, 'T'));
}
BENCHMARK(BM_DetalleMetaHostil)->Unit(benchmark::kMillisecond);

void BM_DetalleMetaPequena(benchmark::State &state)
{
    abrirMeta(state, "Ventas del trimestre", 8, "Llamar a los clientes de la lista de marzo");
}
BENCHMARK(BM_DetalleMetaPequena)->Unit(benchmark::kMillisecond);

void abrirListaAuto(benchmark::State &state, const std::string &nombre, int tareas, const std::string &titulo)
{
    MesaMeta mesa(nombre, tareas, titulo, false);
    const QString n = QString::fromStdString(nombre);
    if (mesa.modelo->tareasDeMeta(n).size() != tareas) {
        state.SkipWithError("las tareas no llegaron");
        return;
    }
    QImage lienzo(900, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DetalleMetaAutoView v(*mesa.modelo, n);
        v.setAttribute(Qt::WA_DontShowOnScreen);
        v.resize(900, 900);
        v.show();
        QApplication::processEvents();
        QPainter p(&lienzo);
        v.render(&p);
    }
}

void BM_DetalleListaAutoHostil(benchmark::State &state)
{
    abrirListaAuto(state, std::string(100000, 'M'), 1000, std::string(2000, 'T'));
}
BENCHMARK(BM_DetalleListaAutoHostil)->Unit(benchmark::kMillisecond);

void BM_DetalleListaAuto300(benchmark::State &state)
{
    abrirListaAuto(state, "Soporte", 300, "Llamar a los clientes de la lista de marzo");
}
BENCHMARK(BM_DetalleListaAuto300)->Unit(benchmark::kMillisecond);

// `n` events of `titulo`, each with `invitados` invitees besides the user; every tenth dated on
// the last day of 9999, the rest from tomorrow on, a minute apart.
DatosAgenda agenda(int n, const QString &titulo, int invitados, const QString &tipo)
{
    DatosAgenda d;
    d.miUid = QStringLiteral("p0");
    d.empresaId = QStringLiteral("e1");
    QStringList gente{QStringLiteral("p0")};
    for (int i = 0; i < invitados; ++i)
        gente.append(QStringLiteral("u%1").arg(100000 + i));
    const QDateTime manana = QDateTime::currentDateTime().addDays(1);
    for (int i = 0; i < n; ++i) {
        EventoAgenda e;
        e.id = QStringLiteral("ev%1").arg(i);
        e.titulo = titulo;
        e.tipo = tipo;
        e.ubicacion = e.notas = titulo;
        e.creadorUid = QStringLiteral("p1");
        e.invitados = gente;
        e.confirmaciones.insert(QStringLiteral("p1"), QStringLiteral("si"));
        e.fecha = i % 10 == 0 ? QDateTime(QDate(9999, 12, 31), QTime(23, 0)) : manana.addSecs(i * 60);
        d.eventos.append(e);
    }
    std::sort(d.eventos.begin(), d.eventos.end(), [](const EventoAgenda &a, const EventoAgenda &b) { return *a.fecha < *b.fecha; });
    d.dir.insert(QStringLiteral("p1"), Persona{QStringLiteral("p1"), QStringLiteral("Beto Ruiz")});
    d.rev = 1;
    return d;
}

void abrirAgenda(benchmark::State &state, const DatosAgenda &datos)
{
    QWidget padre;
    padre.setAttribute(Qt::WA_DontShowOnScreen);
    padre.resize(900, 900);
    padre.show();
    QImage lienzo(640, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        HojaAgendaTrabajo h(&padre);
        h.setWindowModality(Qt::NonModal);
        h.fijar(datos);
        h.resize(640, 700);
        h.show();
        QApplication::processEvents();
        QPainter p(&lienzo);
        h.render(&p);
    }
}

void BM_AgendaHostil(benchmark::State &state)
{
    abrirAgenda(state, agenda(300, QString(20000, QLatin1Char('E')), 1000, QString(5000, QLatin1Char('R'))));
}
BENCHMARK(BM_AgendaHostil)->Unit(benchmark::kMillisecond);

void BM_AgendaPequena(benchmark::State &state)
{
    abrirAgenda(state, agenda(12, QStringLiteral("Revisión semanal del proyecto"), 4, QStringLiteral("Reunión")));
}
BENCHMARK(BM_AgendaPequena)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return ejecutarBenchmarks<QApplication>(argc, argv); }
