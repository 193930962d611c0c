#pragma once
// The work area as the window shows it, for the benchmarks that time what the user sees: the
// main screen (360 points wide) beside the detail column in one top-level window, over a real
// client (memory transport and cache) of a company with 1,000 tasks of p0 (a quarter due today,
// the rest over the next month and the last ten days, each with subtasks, comments and a
// description), 200 spaces, goals, habits and ten people. The frames the window paints are
// recorded by `Cuadros`. Header-only.
#include "work/TrabajoModelo.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <vector>

namespace ventana_trabajo {

using RelojPared = std::chrono::steady_clock;

inline constexpr int kTareas = 1000;
inline constexpr int kEspacios = 200;

inline void girar(int ms)
{
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

template <class F>
bool esperar(F listo, int ms = 5000)
{
    const RelojPared::time_point fin = RelojPared::now() + std::chrono::milliseconds(ms);
    while (!listo()) {
        if (RelojPared::now() > fin)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline db::Value texto(const QString &s) { return db::Value(s.toStdString()); }
inline db::Value instante(const QDateTime &d) { return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

// The company's documents, written into the service before any client listens. `conBitacora`:
// each task's activity log has three entries by p1 (and the task the log's last stamp).
inline void sembrar(db::ServidorMemoria &servidor, bool conBitacora = false)
{
    const QDateTime hoy = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    const db::Timestamp creado = db::Timestamp::fromMillis(hoy.addDays(-40).toMSecsSinceEpoch());
    const auto poner = [&](const std::string &ruta, db::Value v) {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(v), creado, creado));
    };
    for (int i = 0; i < 10; ++i)
        poner("empresas/e1/usuarios/p" + std::to_string(i),
              db::Value::map({{"nombre", texto(QStringLiteral("Persona %1").arg(i))}}));
    for (int i = 0; i < kEspacios; ++i)
        poner("empresas/e1/espacios/s" + std::to_string(i),
              db::Value::map({{"nombre", texto(QStringLiteral("Espacio %1").arg(i))},
                              {"tipo", texto(i % 4 ? QStringLiteral("area") : QStringLiteral("proyecto"))},
                              {"creadorUid", texto(QStringLiteral("p0"))},
                              {"miembros", db::Value::array({texto(QStringLiteral("p0")), texto(QStringLiteral("p1"))})},
                              {"ts", instante(hoy.addDays(-i))}}));
    for (int i = 0; i < 12; ++i)
        poner("empresas/e1/metas/m" + std::to_string(i),
              db::Value::map({{"nombre", texto(QStringLiteral("Meta %1").arg(i))}, {"activo", db::Value(true)},
                              {"tipo", texto(QStringLiteral("numero"))}, {"valorObjetivo", db::Value(100)},
                              {"valorActual", db::Value(i * 7)}, {"creadorUid", texto(QStringLiteral("p0"))}}));
    for (int i = 0; i < 8; ++i)
        poner("empresas/e1/habitos/h" + std::to_string(i),
              db::Value::map({{"nombre", texto(QStringLiteral("Hábito %1").arg(i))}, {"frecuencia", texto(QStringLiteral("diario"))},
                              {"creadorUid", texto(QStringLiteral("p0"))}, {"activo", db::Value(true)}}));
    for (int i = 0; i < kTareas; ++i) {
        db::Array subtareas, comentarios;
        for (int s = 0; s < 6; ++s)
            subtareas.push_back(db::Value::map({{"id", texto(QStringLiteral("s%1").arg(s))},
                                                {"texto", texto(QStringLiteral("Paso %1 de la tarea %2").arg(s).arg(i))},
                                                {"hecha", db::Value(s % 3 == 0)}}));
        for (int c = 0; c < 4; ++c)
            comentarios.push_back(db::Value::map({{"uid", texto(QStringLiteral("p%1").arg(c))},
                                                  {"nombre", texto(QStringLiteral("Persona %1").arg(c))},
                                                  {"texto", texto(QStringLiteral("Comentario %1 sobre las cifras del trimestre.").arg(c))},
                                                  {"ts", instante(hoy.addSecs(-3600 * (c + 1)))}}));
        const int dias = i % 4 == 0 ? 0 : i % 5 == 0 ? -(i % 10) - 1 : i % 30;
        const std::string ruta = "empresas/e1/tareas/t" + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        db::MapEntries campos{{"titulo", texto(QStringLiteral("Tarea %1: preparar el informe de ventas").arg(i))},
                              {"descripcion", texto(QStringLiteral("Reunir las **cifras** y preparar los gráficos.\nRevisar con finanzas."))},
                              {"estado", texto(i % 7 ? QStringLiteral("Pendiente") : QStringLiteral("En progreso"))},
                              {"prioridad", texto(i % 5 ? QStringLiteral("Media") : QStringLiteral("Alta"))},
                              {"hecha", db::Value(false)},
                              {"venceTs", instante(hoy.addDays(dias))},
                              {"ts", instante(hoy.addSecs(-i * 60))},
                              {"creadorUid", texto(QStringLiteral("p0"))},
                              {"responsables", db::Value::array({texto(QStringLiteral("p0")), texto(QStringLiteral("p%1").arg(1 + i % 9))})},
                              {"espacioId", texto(QStringLiteral("s%1").arg(i % kEspacios))},
                              {"subtareas", db::Value(std::move(subtareas))},
                              {"comentarios", db::Value(std::move(comentarios))}};
        if (conBitacora) {
            campos.emplace_back("ultimaActividadTs", instante(hoy.addSecs(-600)));
            for (int a = 0; a < 3; ++a)
                poner(ruta + "/actividad/a" + std::to_string(a),
                      db::Value::map({{"tipo", texto(a ? QStringLiteral("comentado") : QStringLiteral("creado"))},
                                      {"uid", texto(QStringLiteral("p1"))}, {"nombre", texto(QStringLiteral("Persona 1"))},
                                      {"nota", texto(QStringLiteral("Nota %1 sobre la tarea %2").arg(a).arg(i))},
                                      {"ts", instante(hoy.addSecs(-600 * (a + 1)))}}));
        }
        poner(ruta, db::Value(std::move(campos)));
    }
}

// The frames of the window: each update request or expose the window gets is one frame, stamped
// when it returns (painted and flushed); `pinto` says whether a widget under `observado` was painted in
// it. Paints of the header band and of the detail's scroll bar are counted apart.
class Cuadros : public QObject {
public:
    struct Cuadro {
        RelojPared::time_point fin;
        bool pinto = false;
    };
    Cuadros(QWidget *ventana, QWidget *observado) : m_ventana(ventana), m_observado(observado)
    {
        qApp->installEventFilter(this);
    }
    ~Cuadros() override { qApp->removeEventFilter(this); }
    std::vector<Cuadro> cuadros;
    int pinturas = 0;
    int cabecera = 0;
    int barra = 0;
    int esqueleto = 0;
    // Frames that painted the observed widget.
    int pintados() const
    {
        int n = 0;
        for (const Cuadro &c : cuadros)
            n += c.pinto;
        return n;
    }
    // Milliseconds from `t0` to the end of the first and of the last frame that painted it (-1: none).
    double primero(RelojPared::time_point t0) const
    {
        for (const Cuadro &c : cuadros)
            if (c.pinto)
                return std::chrono::duration<double, std::milli>(c.fin - t0).count();
        return -1;
    }
    double ultimo(RelojPared::time_point t0) const
    {
        for (auto c = cuadros.rbegin(); c != cuadros.rend(); ++c)
            if (c->pinto)
                return std::chrono::duration<double, std::milli>(c->fin - t0).count();
        return -1;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A frame: an update request of the window, or the expose that paints it when it shows.
        const bool cuadro = (o == m_ventana && e->type() == QEvent::UpdateRequest)
            || (e->type() == QEvent::Expose && o->isWindowType() && o == m_ventana->windowHandle());
        if (cuadro && !m_dentro) {
            m_dentro = true;
            const int antes = pinturas;
            QCoreApplication::sendEvent(o, e);   // let through while m_dentro
            m_dentro = false;
            cuadros.push_back({RelojPared::now(), pinturas != antes});
            return true;
        }
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        if (!m_observado || (w != m_observado && !m_observado->isAncestorOf(w)))
            return false;
        ++pinturas;
        const QString nombre = w->objectName();
        if (nombre == QLatin1String("cabeceraBanda"))
            ++cabecera;
        else if (nombre == QLatin1String("esqueletoTareas"))
            ++esqueleto;
        else if (qobject_cast<QScrollBar *>(w) && enPanelDetalle(w))
            ++barra;
        return false;
    }

private:
    static bool enPanelDetalle(const QWidget *w)
    {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p->objectName() == QLatin1String("panelDetalleTarea"))
                return true;
        return false;
    }
    QWidget *m_ventana;
    QWidget *m_observado;
    bool m_dentro = false;
};

// The client, the model and the window's two columns. `conColumnas`: the screen and the column
// are made now (else by `abrirPantalla`, for a first show).
struct Ventana {
    db::ServidorMemoria servidor;
    QTemporaryDir carpeta;   // the client's cache, when on disk
    bool enDisco = false;
    std::unique_ptr<db::Database> base;
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    TrabajoDetalle *detalle = nullptr;

    // The client's cache in memory, or (`cacheEnDisco`) in a folder as the app keeps it.
    explicit Ventana(bool cacheEnDisco = false, bool conBitacora = false) : enDisco(cacheEnDisco)
    {
        sembrar(servidor, conBitacora);
        abrirCliente();
    }
    // A new client, as the app makes one when it starts: over a cache on disk it finds what the
    // one before stored, and the service resumes its listens from there.
    void abrirCliente()
    {
        base.reset();   // the folder's lock goes with it
        auto transporte = std::make_unique<db::TransporteMemoria>(servidor);
        transporte->reanudarEscuchas(enDisco);
        base = std::make_unique<db::Database>(
            std::move(transporte),
            db::DatabaseSettings{enDisco ? carpeta.filePath(QStringLiteral("main")).toStdString() : std::string()});
        base->setUser("p0", "p0");
    }
    // Starts the model and makes the window with its columns; `abrir` shows it too.
    void construir()
    {
        if (!modelo)
            modelo = std::make_unique<TrabajoModelo>(*base);
        ventana = std::make_unique<QWidget>();
        ventana->setObjectName(QStringLiteral("ventanaTrabajo"));
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        modelo->iniciar(QStringLiteral("e1"), QStringLiteral("p0"), QStringLiteral("Persona 0"));
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        pantalla->setFixedWidth(360);
        detalle = new TrabajoDetalle(*modelo, ventana.get());
        h->addWidget(pantalla);
        h->addWidget(detalle, 1);
        ventana->resize(1180, 900);
    }
    void abrir()
    {
        construir();
        ventana->show();
    }
    void cerrar()
    {
        ventana.reset();
        modelo.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window and its columns go; the model stays for the next construir, stopped keeping its
    // task records within `registros`, as the work area lets go of a model made ahead and never shown.
    void cerrarConservando(db::Database::Conservar registros)
    {
        ventana.reset();
        pantalla = nullptr;
        detalle = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modelo->detener(registros);
    }
    bool cargado() const { return modelo && !modelo->tareas().cargando() && modelo->tareas().tareas().size() >= kTareas; }
    QListView *lista() const { return pantalla->lista(); }
    // The list's row of the i-th task of its rows (0: the first task row), -1 when there is none.
    int filaDeTarea(int i) const
    {
        const QList<FilaListaTrabajo> &f = pantalla->filas()->filas();
        for (int k = 0; k < f.size(); ++k)
            if (f[k].tarea && i-- == 0)
                return k;
        return -1;
    }
    // A click at the middle of a row of the list, as the pointer gives it.
    void clic(int fila)
    {
        QListView *l = lista();
        const QRect r = l->visualRect(pantalla->filas()->index(fila));
        const QPointF p(r.left() + r.width() * 0.45, r.center().y());
        const QPointF g = l->viewport()->mapToGlobal(p);
        QMouseEvent pulsa(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent suelta(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(l->viewport(), &pulsa);
        QApplication::sendEvent(l->viewport(), &suelta);
    }
};

} // namespace ventana_trabajo
