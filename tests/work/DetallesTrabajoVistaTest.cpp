// The space, goal, automatic-list and habit details of the work area's detail column, built by
// the column for the selection against a real embedded service: what each shows, the writes of
// their rows (a milestone ticked and removed by value from a stale copy, a group chat and an
// event deleted, a goal's counter stepped, a habit marked up to its target and reset), the days
// strip picked with the pointer; and the pure rules under them as tables. Captures light and dark.
#include "work/agenda/ReglasAgenda.h"
#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/DetalleHabitoView.h"
#include "work/detalle/DetalleMetaAutoView.h"
#include "work/detalle/DetalleMetaView.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/detalle/RejillaDias.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/FilasTrabajo.h"
#include "work/pantalla/TarjetaTareaTrabajo.h"

#include "EntornoTareas.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/controles/TaMenuFila.h"
#include "theme/controles/TaMenuPopover.h"
#include "theme/controles/TaPulsacionLarga.h"
#include "theme/listas/TaVacioFila.h"

#include <QCoroTask>

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QImage>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <tuple>

using namespace doc;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TareaPtr tarea(const QString &id, bool hecha, const QString &estado, std::optional<QDateTime> vence)
{
    auto t = std::make_shared<Tarea>();
    t->id = id;
    t->hecha = hecha;
    t->estado = estado;
    t->venceTs = vence;
    return t;
}

QStringList ids(const QList<TareaPtr> &l)
{
    QStringList r;
    for (const TareaPtr &t : l)
        r << t->id;
    return r;
}

// The actions of a row's menu, opened by a secondary click on it.
QList<QAction *> menuDe(QWidget *fila)
{
    if (!fila)
        return {};
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), fila->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(fila, &ev);
    auto *p = fila->findChild<TaPulsacionLarga *>();
    return p && p->menuContextual() ? p->menuContextual()->actions() : QList<QAction *>{};
}

QAction *accionDe(const QList<QAction *> &l, const QString &texto)
{
    for (QAction *a : l)
        if (a->text() == texto)
            return a;
    return nullptr;
}

QString textos(const QList<QAction *> &l)
{
    QStringList r;
    for (QAction *a : l)
        r << a->text();
    return r.join(QLatin1Char('|'));
}

} // namespace

// A record's initials tile (a group's 28 points, a space's 48): its fixed size, the corner left
// clear by the rounding, the colour deepened for white behind white initials, in both appearances.
TEST(PiezasDetalle, TeselaDeIniciales)
{
    const auto modo = TaApariencia::compartida().modo();
    for (const auto &[lado, radio, puntos, espaciado] : {std::tuple{28, 8.0, 10.0, 0.0}, std::tuple{48, 12.0, 15.0, -0.23}}) {
        for (const auto m : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
            TaApariencia::compartida().setModo(m);
            std::unique_ptr<QWidget> t(piezas::teselaIniciales(QStringLiteral("AB"), TaColor::verde(), lado, radio, puntos, espaciado));
            EXPECT_EQ(t->size(), QSize(lado, lado));
            EXPECT_EQ(t->minimumSize(), t->maximumSize());
            QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            t->render(&img, {}, {}, QWidget::DrawChildren);
            EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0) << lado;   // rounded off
            const QColor fondo = img.pixelColor(lado / 2, 2);
            EXPECT_EQ(fondo.alpha(), 255) << lado;
            EXPECT_LT(fondo.lightness(), 200) << lado;   // deepened: white reads on it
            int blancos = 0;
            for (int y = 0; y < lado; ++y)
                for (int x = 0; x < lado; ++x)
                    blancos += img.pixelColor(x, y).lightness() > 240 ? 1 : 0;
            EXPECT_GT(blancos, 4) << lado;   // the initials
        }
    }
    TaApariencia::compartida().setModo(modo);
}

TEST(ReglasDetallesTrabajo, OrdenYRepartoDeUnEspacio)
{
    const QDateTime d1(QDate(2026, 3, 1), QTime(9, 0));
    const QDateTime d2(QDate(2026, 3, 2), QTime(9, 0));
    const QList<TareaPtr> l = {tarea("sinFecha", false, "Pendiente", std::nullopt), tarea("hecha", true, "Pendiente", d1),
                               tarea("tarde", false, "Pendiente", d2), tarea("completada", false, "Completada", std::nullopt),
                               tarea("pronto", false, "En curso", d1), tarea("pronto2", false, "Pendiente", d1)};
    // Open first, then by due date, undated last, equal keys in the given order.
    EXPECT_EQ(ids(ordenTareasEspacio(l)),
              (QStringList{"pronto", "pronto2", "tarde", "sinFecha", "hecha", "completada"}));

    const struct { int hechas; bool todas; int visibles; } casos[] = {
        {0, false, 0}, {20, false, 20}, {21, false, 20}, {21, true, 21}, {100, false, 20}, {5, true, 5}};
    for (const auto &c : casos)
        EXPECT_EQ(hechasVisiblesEspacio(c.hechas, c.todas), c.visibles) << c.hechas << " " << c.todas;

    const struct { const char *nivel; TaColor color; } niveles[] = {
        {"Alto", TaColor::rojo()}, {"Bajo", TaColor::verde()}, {"Medio", TaColor::naranja()},
        {"", TaColor::naranja()}, {"alto", TaColor::naranja()}};
    for (const auto &n : niveles)
        EXPECT_EQ(colorNivelRiesgo(u(n.nivel)), n.color) << n.nivel;

    Espacio e;
    e.creadorUid = "c";
    e.admins = {"a"};
    EXPECT_TRUE(administraEspacio(e, "a"));
    EXPECT_TRUE(administraEspacio(e, "c"));
    EXPECT_FALSE(administraEspacio(e, "x"));
    e.creadorUid.clear();
    EXPECT_FALSE(administraEspacio(e, ""));
}

TEST(ReglasDetallesTrabajo, AvanceDeUnaMeta)
{
    const struct {
        const char *caso;
        const char *tipo;
        std::optional<qint64> objetivo;
        qint64 valor;
        const char *unidad;
        qint64 hechas, total;
        const char *texto;
        double fraccion;
        bool cumplida;
    } casos[] = {
        {"número sin objetivo", "numero", std::nullopt, 7, "km", 0, 0, "7 km", 0, false},
        {"número pasado", "numero", 10, 12, "", 0, 0, "12 de 10 · 100 %", 1, true},
        {"número a medias", "numero", 10, 3, "km", 5, 9, "3 de 10 km · 30 %", 0.3, false},
        {"objetivo 0 es ninguno", "numero", 0, 3, "", 0, 0, "3", 0, false},
        {"tareas sin objetivo", "tareas", std::nullopt, 99, "", 1, 2, "1 de 2 · 50 %", 0.5, false},
        {"tareas todas hechas", "tareas", std::nullopt, 0, "", 2, 2, "2 de 2 · 100 %", 1, true},
        {"tareas sin tareas", "tareas", std::nullopt, 0, "", 0, 0, "0", 0, false},
        {"tareas con objetivo", "tareas", 4, 0, "", 1, 2, "1 de 4 · 25 %", 0.25, false},
        {"contador negativo", "numero", 10, -3, "", 0, 0, "-3 de 10 · -30 %", -0.3, false},
    };
    for (const auto &c : casos) {
        Meta m;
        m.tipo = u(c.tipo);
        m.objetivo = c.objetivo;
        m.valorActual = c.valor;
        m.unidad = u(c.unidad);
        const AvanceMetaDetalle a = avanceMetaDetalle(m, c.hechas, c.total);
        EXPECT_EQ(a.texto, u(c.texto)) << c.caso;
        EXPECT_DOUBLE_EQ(a.fraccion, c.fraccion) << c.caso;
        EXPECT_EQ(a.cumplida, c.cumplida) << c.caso;
    }
    EXPECT_EQ(contarHechas({tarea("a", true, "Pendiente", {}), tarea("b", false, "Completada", {}),
                            tarea("c", false, "Cancelada", {})}),
              2);
}

TEST(ReglasDetallesTrabajo, PeriodoYDiasDeUnHabito)
{
    const struct { qint64 n, cantidad; double fraccion; bool cumplido; } casos[] = {
        {0, 3, 0, false}, {1, 3, 1.0 / 3, false}, {3, 3, 1, true}, {5, 3, 1, true}, {0, 0, 0, true}, {2, -1, 0, true}};
    for (const auto &c : casos) {
        EXPECT_DOUBLE_EQ(fraccionHabitoDetalle(c.n, c.cantidad), c.fraccion) << c.n << "/" << c.cantidad;
        EXPECT_EQ(cumplidoHabitoDetalle(c.n, c.cantidad), c.cumplido) << c.n << "/" << c.cantidad;
    }
    Habito h;
    h.cantidad = 1;
    h.periodo = "semana";
    EXPECT_EQ(textoFrecuenciaHabito(h), u("1 vez por semana"));
    h.cantidad = 3;
    h.periodo = "raro";
    EXPECT_EQ(textoFrecuenciaHabito(h), u("3 veces por día"));

    // 30 days ending with `hasta`, oldest first; a day counts as met by its period's count.
    h.cantidad = 2;
    const QDateTime hasta(QDate(2026, 3, 10), QTime(18, 30));
    const QList<DiaRejilla> dias = diasRejilla(h, hasta, [](const QDateTime &d) { return d.date().day() % 2 == 0 ? 2 : 1; });
    ASSERT_EQ(dias.size(), 30);
    EXPECT_EQ(dias.last().fecha, TaCalendarioTrabajo::inicioDelDia(hasta, TaCalendarioTrabajo::compartido().copia()));
    EXPECT_EQ(dias.first().fecha.date(), QDate(2026, 2, 9));
    EXPECT_TRUE(dias.last().ok);
    EXPECT_FALSE(dias[dias.size() - 2].ok);
    EXPECT_EQ(detalleDiaRejilla(dias, QDateTime(QDate(2026, 3, 10), QTime(23, 0))), subtituloDia(dias.last().fecha) + u(": cumplido"));
    EXPECT_EQ(detalleDiaRejilla(dias, QDateTime(QDate(2026, 3, 9), QTime(1, 0))), subtituloDia(dias[28].fecha) + u(": sin marcar"));
    EXPECT_FALSE(detalleDiaRejilla(dias, QDateTime(QDate(2026, 3, 11), QTime(1, 0))));
    EXPECT_FALSE(detalleDiaRejilla(dias, std::nullopt));
    // A target of 0 is met every day.
    h.cantidad = 0;
    for (const DiaRejilla &d : diasRejilla(h, hasta, [](const QDateTime &) { return 0; }))
        EXPECT_TRUE(d.ok);
}

namespace {

struct Detalles : EntornoTareas {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<TrabajoDetalle> col;
    QString beto = QStringLiteral("beto");

    void SetUp() override
    {
        EntornoTareas::SetUp();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/beto", mapa({{"nombre", "Beto"}, {"puesto", "Diseño"}})));
        modelo = std::make_unique<TrabajoModelo>(*e.db);
        modelo->iniciar("e1", ana, "Ana");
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
    template <class V> V *vista() { return qobject_cast<V *>(col->cuerpo()); }
    template <class W = QWidget> W *hijo(const QString &nombre = QString())
    {
        return col->cuerpo() ? col->cuerpo()->findChild<W *>(nombre) : nullptr;
    }
    QString texto(const QString &nombre)
    {
        auto *l = hijo<QLabel>(nombre);
        return l ? l->text() : QString();
    }
    db::Value campoDe(const std::string &ruta, std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    void capturas(const QString &nombre)
    {
        girar(150);   // the last rebuild laid out and shown
        capturarPng(col.get(), nombre + u("-claro"));
        TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
        girar(150);
        capturarPng(col.get(), nombre + u("-oscuro"));
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
};

} // namespace

TEST_F(Detalles, EspacioMetricasGruposYEscriturasDeSusFilas)
{
    const qint64 ayer = QDateTime::currentDateTime().addDays(-2).toMSecsSinceEpoch();
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1",
                           mapa({{"nombre", "Lanzamiento"}, {"tipo", "proyecto"}, {"estado", "Activo"}, {"cliente", "ACME"},
                                 {"creadorUid", ana.toStdString()}, {"admins", lista({ana.toStdString()})},
                                 {"miembros", lista({ana.toStdString(), "beto"})}, {"descripcion", "El lanzamiento de marzo"},
                                 {"color", int64_t(0x1F7AE0)}, {"iniciales", "LA"},
                                 {"hitos", lista({mapa({{"titulo", "Kickoff"}, {"hecho", false}}),
                                                  mapa({{"titulo", "Beta"}, {"hecho", true}, {"fechaTs", ts(kT0)}})})},
                                 {"riesgos", lista({mapa({{"titulo", "Plazo"}, {"nivel", "Alto"}})})}})));
    ASSERT_TRUE(crear("t1", mapa({{"titulo", "Vencida"}, {"hecha", false}, {"espacioId", "s1"}, {"venceTs", ts(ayer)}})));
    ASSERT_TRUE(crear("t2", mapa({{"titulo", "Cerrada por estado"}, {"hecha", false}, {"estado", "Completada"}, {"espacioId", "s1"}})));
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(crear("t3", mapa({{"titulo", "Hecha"}, {"hecha", true}, {"espacioId", "s1"}, {"completadaTs", ts(ahora)}})));
    ASSERT_TRUE(crear("t4", mapa({{"titulo", "Sin fecha"}, {"hecha", false}, {"espacioId", "s1"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/eventos/ev1", mapa({{"titulo", "Demo"}, {"espacioId", "s1"}, {"fecha", ts(kT0)},
                                                             {"creadorUid", ana.toStdString()}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", mapa({{"titulo", "Diseño"}, {"espacioId", "s1"},
                                                           {"miembros", lista({ana.toStdString(), "beto"})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/espacio-s1", mapa({{"titulo", "Lanzamiento"}, {"espacioId", "s1"}})));
    esperarQue([&] { return modelo->espacios().espacios().size() == 1 && modelo->tareasDeEspacio("s1").size() == 4; });
    ASSERT_EQ(modelo->espacios().espacios().size(), 1) << (modelo->espacios().errorMsg() ? modelo->espacios().errorMsg()->toStdString() : "");
    ASSERT_EQ(modelo->tareasDeEspacio("s1").size(), 4) << modelo->tareas().tareas().size();

    modelo->setPestana(PestanaTrabajo::espacios);
    modelo->setEspacioSel(QStringLiteral("s1"));
    DetalleEspacioView *v = vista<DetalleEspacioView>();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(esperarQue([&] { return hijo(u("evento.ev1")) && hijo(u("grupoChat.g1")); }));

    EXPECT_EQ(texto(u("nombreEspacio")), u("Lanzamiento"));
    EXPECT_EQ(texto(u("conteoEspacio")), u("2 abiertas · 2 hechas"));
    // The description takes the row's spare room: a short one is one line against the trailing
    // edge, not a narrow column of a word or two a line.
    auto *descripcion = qobject_cast<QLabel *>(hijo(u("descripcionEspacio")));
    ASSERT_NE(descripcion, nullptr);
    esperarQue([&] { return descripcion->width() > 200; });
    EXPECT_GE(descripcion->width(), QFontMetrics(descripcion->font()).horizontalAdvance(descripcion->text()));
    EXPECT_LT(descripcion->height(), 2 * QFontMetrics(descripcion->font()).lineSpacing()) << descripcion->height();
    const struct { const char *etiqueta; QString valor; } metricas[] = {
        {"Avance", QLocale().toString(50) + u(" %")}, {"Tareas", u("4")}, {"Abiertas", u("2")},
        {"Hechas", u("2")}, {"Vencidas", u("1")}};
    for (const auto &m : metricas) {
        QWidget *w = hijo(u("metrica.") + u(m.etiqueta));
        ASSERT_NE(w, nullptr) << m.etiqueta;
        EXPECT_EQ(w->accessibleName(), u(m.etiqueta) + u(": ") + m.valor);
    }
    // The open tasks as cards, dated first; the completed ones under their own header.
    QWidget *abiertas = hijo(u("tareasAbiertas"));
    ASSERT_NE(abiertas, nullptr);
    ListaTarjetasTarea *cartas = abiertas->findChild<ListaTarjetasTarea *>();
    ASSERT_EQ(cartas, v->listaAbiertas());
    EXPECT_EQ(cartas->ids(), (QStringList{"t1", "t4"}));
    // Laid out at the cards' own height: the list as tall as its cards, each card at its layout's.
    esperarQue([&] { return cartas->height() == cartas->heightForWidth(cartas->width()); });
    EXPECT_EQ(cartas->height(), cartas->heightForWidth(cartas->width()));
    for (const QString &id : cartas->ids())
        EXPECT_EQ(cartas->rectDe(id).height(), int(std::ceil(cartas->disposicionDe(id).altoFila))) << id.toStdString();
    ASSERT_NE(hijo(u("tareasCompletadas")), nullptr);
    EXPECT_EQ(hijo(u("tareasCompletadas"))->findChild<ListaTarjetasTarea *>(), v->listaHechas());
    EXPECT_EQ(v->listaHechas()->ids().size(), 2);
    // The space's own chat is no group; members in stored order with their marks.
    EXPECT_EQ(hijo(u("grupoChat.espacio-s1")), nullptr);
    ASSERT_NE(hijo(u("integrante.") + ana), nullptr);
    EXPECT_EQ(hijo(u("integrante.") + ana)->accessibleDescription(), u("Admin del espacio"));
    EXPECT_EQ(hijo(u("integrante.beto"))->accessibleDescription(), u("Integrante"));
    EXPECT_EQ(textos(menuDe(hijo(u("integrante.") + ana))), u("Quitar admin"));   // the creator is never removed
    EXPECT_EQ(textos(menuDe(hijo(u("integrante.beto")))), u("Hacer admin|Quitar del espacio"));
    auto *estado = hijo<QComboBox>(u("estadoEspacio"));
    ASSERT_NE(estado, nullptr);
    EXPECT_EQ(estado->currentText(), u("Activo"));
    EXPECT_EQ(estado->count(), 6);
    capturas(u("detalle-espacio"));

    // A tick flips the stored milestone.
    auto *marca = hijo<QAbstractButton>(u("marcaHito.0"));
    ASSERT_NE(marca, nullptr);
    EXPECT_TRUE(marca->isEnabled());
    marca->click();
    ASSERT_TRUE(esperarQue([&] {
        const db::Value h = campoDe("empresas/e1/espacios/s1", "hitos");
        return h.isArray() && h.arrayValue().size() == 2 && h.arrayValue()[0].get("hecho") &&
               *h.arrayValue()[0].get("hecho") == db::Value(true);
    }));
    // Removing "Beta" from a copy that is stale by then (someone put a milestone first): the
    // stored "Beta" goes, not whatever now sits at its old position.
    ASSERT_TRUE(esperarQue([&] { return hijo(u("hito.1")) != nullptr && v->espacio()->hitos[0].hecho; }));
    QAction *quitar = accionDe(menuDe(hijo(u("hito.1"))), u("Eliminar hito"));
    ASSERT_NE(quitar, nullptr);
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1",
                           mapa({{"nombre", "Lanzamiento"}, {"tipo", "proyecto"}, {"estado", "Activo"},
                                 {"creadorUid", ana.toStdString()}, {"admins", lista({ana.toStdString()})},
                                 {"miembros", lista({ana.toStdString(), "beto"})},
                                 {"hitos", lista({mapa({{"titulo", "Nuevo"}, {"hecho", false}}),
                                                  mapa({{"titulo", "Kickoff"}, {"hecho", true}}),
                                                  mapa({{"titulo", "Beta"}, {"hecho", true}, {"fechaTs", ts(kT0)}})})}})));
    quitar->trigger();
    ASSERT_TRUE(esperarQue([&] {
        const db::Value h = campoDe("empresas/e1/espacios/s1", "hitos");
        return h.isArray() && h.arrayValue().size() == 2;
    }));
    const db::Value hitos = campoDe("empresas/e1/espacios/s1", "hitos");
    EXPECT_EQ(*hitos.arrayValue()[0].get("titulo"), db::Value("Nuevo"));
    EXPECT_EQ(*hitos.arrayValue()[1].get("titulo"), db::Value("Kickoff"));

    // The group chat and the event: deleted at once by whoever may.
    QAction *borrarGrupo = accionDe(menuDe(hijo(u("grupoChat.g1"))), u("Eliminar grupo"));
    ASSERT_NE(borrarGrupo, nullptr);
    borrarGrupo->trigger();
    QAction *borrarEvento = accionDe(menuDe(hijo(u("evento.ev1"))), u("Eliminar evento"));
    ASSERT_NE(borrarEvento, nullptr);
    borrarEvento->trigger();
    ASSERT_TRUE(esperarQue([&] { return !e.leer("empresas/e1/chats/g1") && !e.leer("empresas/e1/eventos/ev1"); }));
    ASSERT_TRUE(esperarQue([&] { return hijo(u("grupoChat.g1")) == nullptr && hijo(u("evento.ev1")) == nullptr; }));
    EXPECT_TRUE(e.leer("empresas/e1/chats/espacio-s1").has_value());

    // Unchanged model, no rebuild; nor a task of another space (the task store's revision moves
    // with every task of the company); a task of this space renamed is shown anew on its card,
    // and as the counts and metrics stay, nothing else is built again. First the deletions' own
    // deliveries settle (the chat's and the agenda's listeners may answer after the rows went):
    // the detail is still when a turn of the event loop builds nothing.
    int antes = v->reconstrucciones();
    for (int i = 0; i < 40; ++i) {
        girar(50);
        if (v->reconstrucciones() == antes)
            break;
        antes = v->reconstrucciones();
    }
    emit modelo->cambio();
    EXPECT_EQ(v->reconstrucciones(), antes);
    ASSERT_TRUE(crear("t9", mapa({{"titulo", "De otro espacio"}, {"hecha", false}, {"espacioId", "s2"}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareas().tarea(u("t9")) != nullptr; }));
    girar(50);
    EXPECT_EQ(v->reconstrucciones(), antes);
    ASSERT_TRUE(e.escribir(ruta("t4"), mapa({{"titulo", "Sin fecha todavía"}, {"hecha", false}, {"espacioId", "s1"}})));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = v->listaAbiertas()->tareaEn(v->listaAbiertas()->filaDe(u("t4")));
        return t && t->titulo == u("Sin fecha todavía");
    }));
    EXPECT_EQ(v->reconstrucciones(), antes);
}

// The rows of a space hold their options behind a press: held 0.35 s with the pointer on the
// painted row, the options open below it (the member's, then a milestone's); a short click opens
// nothing.
TEST_F(Detalles, FilasDelEspacioAbrenSusOpcionesAlMantenerPulsado)
{
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1",
                           mapa({{"nombre", "Lanzamiento"}, {"tipo", "proyecto"}, {"estado", "Activo"},
                                 {"creadorUid", ana.toStdString()}, {"admins", lista({ana.toStdString()})},
                                 {"miembros", lista({ana.toStdString(), "beto"})},
                                 {"hitos", lista({mapa({{"titulo", "Kickoff"}, {"hecho", false}})})}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 1; }));
    modelo->setPestana(PestanaTrabajo::espacios);
    modelo->setEspacioSel(QStringLiteral("s1"));
    ASSERT_TRUE(esperarQue([&] { return hijo(u("integrante.beto")) && hijo(u("hito.0")); }));
    girar(100);
    // By the row's name: a late echo of the space rebuilds the detail, and then the press starts
    // again on the new row.
    const auto opcionesAlMantener = [&](const QString &nombre) {
        for (int intento = 0; intento < 3; ++intento) {
            QPointer<QWidget> fila = hijo(nombre);
            if (!fila)
                return QString(u("sin fila"));
            QPointer<TaPulsacionLarga> p = fila->findChild<TaPulsacionLarga *>();
            if (!p)
                return QString(u("sin pulsación"));
            const QPoint punto(fila->width() / 2, fila->height() / 2);
            QPointer<QWidget> bajo = fila->childAt(punto) ? fila->childAt(punto) : fila.data();
            const QPoint enBajo = bajo->mapFrom(fila, punto);
            QTest::mouseClick(bajo, Qt::LeftButton, {}, enBajo);
            girar(450);
            if (!p || !bajo)
                continue;
            if (p->abierto())
                return QString(u("abierto tras un clic"));
            QTest::mousePress(bajo, Qt::LeftButton, {}, enBajo);
            esperarQue([&] { return !p || p->abierto(); });
            if (!p || !bajo)
                continue;
            if (!p->abierto())
                return QString(u("no se abrió"));
            QTest::mouseRelease(bajo, Qt::LeftButton, {}, enBajo);
            QStringList r;
            for (TaMenuFila *f : p->popover()->filas())
                r << f->accion()->text();
            p->popover()->close();
            return r.join(QLatin1Char('|'));
        }
        return QString(u("rehecha una y otra vez"));
    };
    EXPECT_EQ(opcionesAlMantener(u("integrante.beto")), u("Hacer admin|Quitar del espacio"));
    EXPECT_EQ(opcionesAlMantener(u("hito.0")), u("Eliminar hito"));
    // Nothing was chosen: the space is as it was.
    girar(100);
    EXPECT_EQ(campoDe("empresas/e1/espacios/s1", "miembros").arrayValue().size(), 2u);
    EXPECT_EQ(campoDe("empresas/e1/espacios/s1", "hitos").arrayValue().size(), 1u);
}

// A change of the space rebuilds its detail where the reader was: scrolled down to the
// milestones, a tick on one (its echo rebuilds every section) leaves the panel where it was.
TEST_F(Detalles, UnCambioDelEspacioNoMueveLaLectura)
{
    col->resize(720, 500);
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s1",
                           mapa({{"nombre", "Lanzamiento"}, {"tipo", "proyecto"}, {"estado", "Activo"},
                                 {"creadorUid", ana.toStdString()}, {"admins", lista({ana.toStdString()})},
                                 {"miembros", lista({ana.toStdString(), "beto"})},
                                 {"hitos", lista({mapa({{"titulo", "Kickoff"}, {"hecho", false}})})},
                                 {"riesgos", lista({mapa({{"titulo", "Plazo"}, {"nivel", "Alto"}})})}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->espacios().espacios().size() == 1; }));
    modelo->setPestana(PestanaTrabajo::espacios);
    modelo->setEspacioSel(QStringLiteral("s1"));
    DetalleEspacioView *v = vista<DetalleEspacioView>();
    ASSERT_NE(v, nullptr);
    // The agenda and the group chats are read once the detail shows: under load they come after
    // the first rows, and the rebuild that shows them is laid out after that. The reader's
    // position is taken once the panel has its final height.
    ASSERT_TRUE(esperarQue([&] {
        return hijo(u("hito.0")) != nullptr && !v->eventos().cargando() && !v->grupos().cargando();
    }));
    girar(200);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QScrollBar *barra = v->panel()->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 100);
    barra->triggerAction(QAbstractSlider::SliderToMaximum);   // the reader scrolls down
    const int abajo = barra->value();
    const int antes = v->reconstrucciones();
    auto *marca = hijo<QAbstractButton>(u("marcaHito.0"));
    ASSERT_NE(marca, nullptr);
    marca->click();
    ASSERT_TRUE(esperarQue([&] { return v->reconstrucciones() > antes && v->espacio()->hitos[0].hecho; }));
    girar(300);
    EXPECT_EQ(v->panel()->verticalScrollBar()->value(), abajo);
}

TEST_F(Detalles, EspacioAjenoSinAccionesYHechasPlegadas)
{
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s2",
                           mapa({{"nombre", "Área de soporte"}, {"tipo", "area"}, {"creadorUid", "otro"},
                                 {"miembros", lista({"beto"})},
                                 {"hitos", lista({mapa({{"titulo", "Uno"}, {"hecho", false}})})},
                                 {"riesgos", lista({mapa({{"titulo", "R"}, {"nivel", "Medio"}})})}})));
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(e.escribir(ruta("h" + std::to_string(i)),
                               mapa({{"titulo", "Hecha"}, {"hecha", true}, {"espacioId", "s2"},
                                     {"completadaTs", ts(QDateTime::currentMSecsSinceEpoch() - i)}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareasDeEspacio("s2").size() == 21 && !modelo->espacios().espacios().isEmpty(); }));
    modelo->setPestana(PestanaTrabajo::espacios);
    modelo->setEspacioSel(QStringLiteral("s2"));
    ASSERT_NE(vista<DetalleEspacioView>(), nullptr);
    ASSERT_TRUE(esperarQue([&] { return hijo<TaVacioFila>() != nullptr && !vista<DetalleEspacioView>()->grupos().cargando(); }));
    // An area: no state, the tick disabled with its reason, no menus on milestones and risks.
    EXPECT_EQ(hijo(u("estadoEspacio")), nullptr);
    auto *marca = hijo<QAbstractButton>(u("marcaHito.0"));
    ASSERT_NE(marca, nullptr);
    EXPECT_FALSE(marca->isEnabled());
    EXPECT_EQ(marca->toolTip(), u("Solo los administradores del espacio"));
    EXPECT_TRUE(menuDe(hijo(u("hito.0"))).isEmpty());
    EXPECT_TRUE(menuDe(hijo(u("riesgo.0"))).isEmpty());
    EXPECT_EQ(textos(menuDe(hijo(u("integrante.beto")))), u("Copiar nombre"));
    // No open tasks: the header over the empty card; 21 done: 20 and "Ver más (1)".
    ASSERT_NE(hijo(u("tareasAbiertas")), nullptr);
    EXPECT_NE(hijo(u("tareasAbiertas"))->findChild<QWidget *>(u("vacio")), nullptr);
    EXPECT_EQ(vista<DetalleEspacioView>()->listaHechas()->ids().size(), 20);
    auto *mas = hijo<QPushButton>(u("verMasHechas"));
    ASSERT_NE(mas, nullptr);
    EXPECT_EQ(mas->text(), u("Ver más (1)"));
    mas->click();
    ASSERT_TRUE(esperarQue([&] { return hijo<QPushButton>(u("verMasHechas")) && hijo<QPushButton>(u("verMasHechas"))->text() == u("Ver menos"); }));
    EXPECT_EQ(vista<DetalleEspacioView>()->listaHechas()->ids().size(), 21);

    // Deleting it is refused while it has open tasks or events; an empty one goes.
    ASSERT_TRUE(crear("abierta", mapa({{"titulo", "Abierta"}, {"hecha", false}, {"espacioId", "s2"}})));
    const ResultadoBorradoEspacio r = [&] {
        std::optional<ResultadoBorradoEspacio> x;
        auto tarea = [&]() -> QCoro::Task<> { x = co_await modelo->espacios().eliminar(*modelo->espacioActual()); };
        tarea();
        esperarQue([&] { return x.has_value(); });
        return x.value_or(ResultadoBorradoEspacio{});
    }();
    EXPECT_EQ(r.texto, EspaciosStore::kConTareas);
    EXPECT_TRUE(e.leer("empresas/e1/espacios/s2").has_value());
}

TEST_F(Detalles, MetaContadorYTareasLigadas)
{
    ASSERT_TRUE(e.escribir("empresas/e1/metas/m1", mapa({{"nombre", "Kilómetros"}, {"tipo", "numero"}, {"objetivo", int64_t(10)},
                                                         {"valorActual", int64_t(3)}, {"unidad", "km"}, {"activo", true},
                                                         {"creadorUid", ana.toStdString()}, {"color", "verde"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/metas/m2", mapa({{"nombre", "Ventas"}, {"tipo", "tareas"}, {"activo", true}})));
    ASSERT_TRUE(crear("v1", mapa({{"titulo", "Llamar"}, {"hecha", false}, {"estado", "Completada"}, {"origen", "Ventas"}})));
    ASSERT_TRUE(crear("v2", mapa({{"titulo", "Cotizar"}, {"hecha", false}, {"origen", "Ventas"}})));
    ASSERT_TRUE(crear("s1", mapa({{"titulo", "Ticket"}, {"hecha", true}, {"origen", "Soporte"},
                                  {"completadaTs", ts(QDateTime::currentMSecsSinceEpoch())}})));
    ASSERT_TRUE(esperarQue([&] { return modelo->metas().metas().size() == 2; }));
    modelo->setPestana(PestanaTrabajo::metas);
    modelo->setMetaSel(QStringLiteral("m1"));
    DetalleMetaView *v = vista<DetalleMetaView>();
    ASSERT_NE(v, nullptr);
    const QString pct = [](int n) { return QLocale().toString(n) + QStringLiteral(" %"); }(30);
    EXPECT_EQ(texto(u("avanceMeta")), u("3 de 10 km · ") + pct);
    EXPECT_EQ(texto(u("contadorMeta")), u("3 km"));
    EXPECT_EQ(hijo(u("chipCumplida")), nullptr);
    EXPECT_NE(hijo(u("tareasLigadas"))->findChild<QWidget *>(u("vacio")), nullptr);
    capturas(u("detalle-meta"));
    // One step up of the stepper: one more on the stored counter.
    auto *paso = hijo<QSpinBox>(u("pasoMeta"));
    ASSERT_NE(paso, nullptr);
    paso->stepUp();
    ASSERT_TRUE(esperarQue([&] { return campoDe("empresas/e1/metas/m1", "valorActual") == db::Value(int64_t(4)); }));
    ASSERT_TRUE(esperarQue([&] { return texto(u("contadorMeta")) == u("4 km"); }));

    // A goal of tasks: its linked tasks as cards, the one done by state counted.
    modelo->setMetaSel(QStringLiteral("m2"));
    ASSERT_NE(vista<DetalleMetaView>(), nullptr);
    EXPECT_EQ(texto(u("avanceMeta")), u("1 de 2 · ") + QLocale().toString(50) + u(" %"));
    EXPECT_EQ(vista<DetalleMetaView>()->listaLigadas()->ids(), (QStringList{u("v1"), u("v2")}));
    EXPECT_TRUE(vista<DetalleMetaView>()->listaLigadas()->isVisibleTo(vista<DetalleMetaView>()));
    EXPECT_EQ(vista<DetalleMetaView>()->calculosHechas(), 1);
    emit modelo->cambio();
    EXPECT_EQ(vista<DetalleMetaView>()->calculosHechas(), 1);
    // A task of another origin renamed: nothing this goal shows changed, nothing is built.
    const int antes = vista<DetalleMetaView>()->reconstrucciones();
    ASSERT_TRUE(e.escribir(ruta("s1"), mapa({{"titulo", "Ticket cerrado"}, {"hecha", true}, {"origen", "Soporte"},
                                             {"completadaTs", ts(QDateTime::currentMSecsSinceEpoch())}})));
    ASSERT_TRUE(esperarQue([&] {
        const TareaPtr t = modelo->tareas().tarea(u("s1"));
        return t && t->titulo == u("Ticket cerrado");
    }));
    girar(50);
    EXPECT_EQ(vista<DetalleMetaView>()->reconstrucciones(), antes);

    // An automatic list: the origin no goal is named after.
    modelo->setMetaSel(QStringLiteral("Soporte"));
    ASSERT_NE(vista<DetalleMetaAutoView>(), nullptr);
    EXPECT_EQ(texto(u("conteoLista")), u("1 de 1 tarea"));
    EXPECT_TRUE(texto(u("explicacionLista")).contains(u("«Soporte»")));
    // Its tasks are the painted cards: the check reopens the done task through the store, the
    // body opens it.
    ListaTarjetasTarea *l = vista<DetalleMetaAutoView>()->tarjetas();
    EXPECT_EQ(l->ids(), QStringList{u("s1")});
    ASSERT_TRUE(l->isVisibleTo(vista<DetalleMetaAutoView>()));
    EXPECT_TRUE(hijo(u("tareasLista"))->findChildren<TarjetaTareaTrabajo *>().isEmpty());
    capturas(u("detalle-lista-automatica"));
    const DisposicionFilaTarea d = l->disposicionDe(u("s1"));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, d.check.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return !modelo->tareas().tarea(u("s1"))->hecha; }));
    EXPECT_EQ(modelo->tareaSel(), std::nullopt);
    ASSERT_TRUE(esperarQue([&] { return vista<DetalleMetaAutoView>() && texto(u("conteoLista")) == u("0 de 1 tarea"); }));
    l = vista<DetalleMetaAutoView>()->tarjetas();
    const DisposicionFilaTarea d2 = l->disposicionDe(u("s1"));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(int(d2.titulo.left() + 10), int(d2.tarjeta.bottom() - 8)));
    ASSERT_TRUE(esperarQue([&] { return modelo->tareaSel() == u("s1"); }));
    EXPECT_EQ(modelo->pestana(), PestanaTrabajo::tareas);
}

TEST_F(Detalles, HabitoMarcarHastaLaMetaYSuTiraDeDias)
{
    ASSERT_TRUE(e.escribir("empresas/e1/habitos/h1",
                           mapa({{"nombre", "Estirar"}, {"cantidad", int64_t(2)}, {"periodo", "dia"}, {"activo", true},
                                 {"creadorUid", ana.toStdString()}, {"categoria", "Salud"}, {"emoji", "🧘"},
                                 {"color", int64_t(0xFF34C759)}, {"grupo", "manana"}})));
    ASSERT_TRUE(esperarQue([&] { return !modelo->habitos().empresa().isEmpty(); }));
    modelo->setPestana(PestanaTrabajo::habitos);
    modelo->setHabitoSel(QStringLiteral("h1"));
    ASSERT_NE(vista<DetalleHabitoView>(), nullptr);
    ASSERT_TRUE(vista<DetalleHabitoView>()->habito().has_value()) << vista<DetalleHabitoView>()->reconstrucciones();
    EXPECT_EQ(texto(u("cuentaHoy")), u("0 de 2 por día"));
    auto marcar = [&] { return hijo<QAbstractButton>(u("marcarHabito")); };
    ASSERT_NE(marcar(), nullptr);
    EXPECT_EQ(marcar()->text(), u("Marcar"));
    // "Marcar" with its check, "Reiniciar" with its turning arrow once met; clicked where painted.
    const auto simbolo = [&] {
        auto *b = qobject_cast<TaBotonProminente *>(marcar());
        return b ? b->simbolo() : QString();
    };
    EXPECT_EQ(simbolo(), u("checkmark"));
    ASSERT_TRUE(marcar()->isVisible());
    QTest::mouseClick(marcar(), Qt::LeftButton, {}, marcar()->rect().center());
    ASSERT_TRUE(esperarQue([&] { return texto(u("cuentaHoy")) == u("1 de 2 por día"); }));
    marcar()->click();
    ASSERT_TRUE(esperarQue([&] { return texto(u("cuentaHoy")) == u("2 de 2 por día"); }));
    EXPECT_EQ(marcar()->text(), u("Reiniciar"));
    EXPECT_EQ(simbolo(), u("arrow.counterclockwise"));
    EXPECT_EQ(texto(u("cuentaHabito")), u("2/2"));
    ASSERT_NE(hijo(u("chipRacha")), nullptr);

    // The strip: today met; the pointer over today's bar names it. The echo of the marks may
    // still rebuild the view: the strip is looked up again until the pointer's day is named.
    RejillaDias *rejilla = nullptr;
    auto detalleEn = [&](int dia) -> std::optional<QString> {
        std::optional<QString> detalle;
        esperarQue([&] {
            rejilla = vista<DetalleHabitoView>() ? vista<DetalleHabitoView>()->rejilla() : nullptr;
            if (!rejilla || rejilla->dias().size() != 30 || !rejilla->dias().last().ok || !rejilla->grafico()->isVisible())
                return false;
            TaGraficoBarras *g = rejilla->grafico();
            QTest::mouseMove(g, QPoint(1, 1));
            QTest::mouseMove(g, g->zonaDe(dia).center().toPoint());
            detalle = rejilla->detalle();
            return detalle.has_value();
        });
        return detalle;
    };
    const std::optional<QString> hoy = detalleEn(29);
    ASSERT_NE(rejilla, nullptr);
    EXPECT_EQ(hoy, std::optional<QString>(subtituloDia(rejilla->dias().last().fecha) + u(": cumplido")));
    ASSERT_EQ(rejilla->dias().size(), 30);
    EXPECT_TRUE(rejilla->dias().last().ok);
    EXPECT_FALSE(rejilla->dias().first().ok);
    ASSERT_NE(rejilla->chip(), nullptr);
    EXPECT_EQ(detalleEn(0), std::optional<QString>(subtituloDia(rejilla->dias().first().fecha) + u(": sin marcar")));
    capturas(u("detalle-habito"));

    // Once met, the same button sets the day back to 0.
    marcar()->click();
    ASSERT_TRUE(esperarQue([&] { return texto(u("cuentaHoy")) == u("0 de 2 por día"); }));
}
