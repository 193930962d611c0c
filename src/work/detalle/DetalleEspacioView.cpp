/*
 * Builds the detail panel of one work space and decides how much of it to redo when data changes.
 * The model, the event list and the group list feed a snapshot taken by firma(), and tomarFirma()
 * compares it with the previous one to choose between refitting the task cards and reporting a
 * wider change. The header, the metrics and the cards read their open and done tasks from the same
 * split in reparto(), which works on the ordered list that tomarFirma() stores. The two remote
 * lists run between showEvent and hideEvent, and their change signals lead to a refresh.
 */
#include "work/detalle/DetalleEspacioView.h"

#include "work/FechasTrabajo.h"
#include "work/HoyTrabajo.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/detalle/ReglasDetallesTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/TaCalendarioTrabajo.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

DetalleEspacioView::DetalleEspacioView(TrabajoModelo &modelo, const QString &espacioId, QWidget *parent)
    : PanelDetalle(modelo, parent), m_id(espacioId), m_eventos(modelo.db()), m_grupos(modelo.db())
{
    setObjectName(QStringLiteral("detalleEspacio"));
    // The callbacks capture the model pointer and not the view, so they depend on the model
    // staying alive for as long as the lists can call them.
    TrabajoModelo *m = &m_modelo;
    AccionesTarjetaTarea acciones;
    acciones.abrir = [m](const Tarea &x) { m->abrirTarea(x); };
    acciones.cerrar = [m](const Tarea &x) { m->cerrarTarea(x); };
    m_listaAbiertas = new ListaTarjetasTarea(m_modelo, acciones, this);
    m_listaAbiertas->setObjectName(QStringLiteral("tarjetasAbiertas"));
    m_listaAbiertas->setAccessibleName(QStringLiteral("Tareas abiertas"));
    m_listaHechas = new ListaTarjetasTarea(m_modelo, acciones, this);
    m_listaHechas->setObjectName(QStringLiteral("tarjetasCompletadas"));
    m_listaHechas->setAccessibleName(QStringLiteral("Tareas completadas"));
    // Both lists are created once, here, and start hidden; later updates refill these same two
    // widgets through ponerTarjetas() instead of creating new ones.
    for (ListaTarjetasTarea *l : {m_listaAbiertas, m_listaHechas}) {
        l->hide();
        conservar(l);
    }
    connect(&m_eventos, &ListaEspacioBase::cambio, this, &DetalleEspacioView::refrescar);
    connect(&m_grupos, &ListaEspacioBase::cambio, this, &DetalleEspacioView::refrescar);
    // Comes last, once both card lists exist and the change signals are connected.
    seguir();
}

DetalleEspacioView::~DetalleEspacioView() = default;

void DetalleEspacioView::showEvent(QShowEvent *e)
{
    PanelDetalle::showEvent(e);
    // The listeners live while the space is on screen: events, then group chats.
    m_eventos.start(m_modelo.empresaId(), m_id);
    m_grupos.start(m_modelo.empresaId(), m_id);
}

void DetalleEspacioView::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_eventos.stop();
    m_grupos.stop();
}

// Splits m_tareas into open and done, with the overdue count and progress. The result is stored
// under the task revision and the space id, so m_tareas must already hold the tasks of that
// revision when this is called; otherwise the split of an older list would be kept under the new
// key.
const RepartoTareas &DetalleEspacioView::reparto()
{
    return m_memoReparto.obtener(std::make_pair(m_modelo.tareas().revision(), m_id),
                                 [&] { return repartirTareas(m_tareas, QDateTime::currentDateTime()); });
}

// Gathers the values the panel depends on into one comparable snapshot. If no space in the model
// has this id, espacio stays unset, which is how the rest of the class learns that the space is
// gone.
DetalleEspacioView::Firma DetalleEspacioView::firma() const
{
    Firma f;
    for (const Espacio &e : m_modelo.espacios().espacios())
        if (e.id == m_id)
            f.espacio = e;
    // Marks the snapshot as really taken, so tomarFirma() can tell a previous one from the initial
    // empty state.
    f.tomada = true;
    f.tareas = {m_modelo.tareasDeEspacio(m_id)};
    // Today's date takes part in the comparison, so a change of day counts as a change even when
    // no task was edited.
    f.hoy = HoyTrabajo::compartido().fecha();
    f.dir = m_modelo.dir().personas();
    f.eventos = m_eventos.eventos();
    f.cargandoEventos = m_eventos.cargando();
    f.errorEventos = m_eventos.errorMsg();
    f.grupos = m_grupos.grupos();
    f.cargandoGrupos = m_grupos.cargando();
    f.errorGrupos = m_grupos.errorMsg();
    f.verTodas = m_verTodasHechas;
    f.miUid = m_modelo.miUid();
    // Only whether a chat handler is set matters here; replacing one handler with another leaves
    // the snapshot equal.
    f.chat = bool(m_modelo.onAbrirChat);
    return f;
}

DetalleEspacioView::ResumenTareas DetalleEspacioView::resumen()
{
    const RepartoTareas &r = reparto();
    return {m_tareas.size(), r.abiertas.size(), r.hechas.size(), r.vencidas, r.avance};
}

// Refills both lists from the current split, cutting each to its visible count. mid() accepts a
// count larger than the list and then returns all of it, so short lists need no special case.
void DetalleEspacioView::ponerTarjetas()
{
    const RepartoTareas &r = reparto();
    m_listaAbiertas->fijar(r.abiertas.mid(0, visibles(QStringLiteral("Abiertas"), int(r.abiertas.size()))));
    m_listaHechas->fijar(r.hechas.mid(0, hechasVisiblesEspacio(int(r.hechas.size()), m_verTodasHechas)));
}

// Returns true when more than the cards has changed, and false when the cards were enough or there
// was nothing to show. For example, renaming one of 5 tasks, 3 open and 2 done, keeps the summary
// if progress and overdue count hold, so only the cards are refilled; closing one gives 2 open and
// 3 done, and the result is true.
bool DetalleEspacioView::tomarFirma()
{
    Firma f = firma();
    if (f == m_firma) {
        // The cards read faces and task types as they are now: a card whose value moved is laid out again.
        if (m_espacio)
            ponerTarjetas();
        return false;
    }
    // Putting the old tasks into a copy of the new snapshot makes the comparison below ignore
    // tasks: if the copy equals the old snapshot, tasks are the only difference.
    Firma resto = f;
    resto.tareas = m_firma.tareas;
    const bool soloTareas = m_firma.tomada && m_espacio && resto == m_firma;
    m_firma = std::move(f);
    m_espacio = m_firma.espacio;
    // Must precede resumen(), which reaches reparto() and computes the split from m_tareas.
    m_tareas = ordenTareasEspacio(m_firma.tareas.tareas);
    const ResumenTareas antes = m_resumen;
    m_resumen = resumen();
    if (soloTareas && m_espacio && m_resumen == antes) {
        ponerTarjetas();
        return false;
    }
    return true;
}

// The order of the calls is the order in which sections are added. m_espacio must be set
// beforehand, because filaMetricas() dereferences it without checking.
void DetalleEspacioView::llenar(PanelTrabajo *panel)
{
    panel->agregar(filaMetricas());
    panel->agregar(grupoInformacion());
    panel->agregar(grupoIntegrantes());
    panel->agregar(grupoGrupos());
    panel->agregar(seccionTareasAbiertas());
    // The completed section may be null, in which case nothing is added for it.
    if (QWidget *w = seccionCompletadas())
        panel->agregar(w);
    panel->agregar(grupoAgenda());
    panel->agregar(grupoHitos());
    panel->agregar(grupoRiesgos());
}

// Builds the header band, or returns null when the space is not in the model. The content widget
// is created without a parent and handed to banda() at the end.
QWidget *DetalleEspacioView::cabecera()
{
    if (!m_espacio)
        return nullptr;
    const Espacio &e = *m_espacio;
    const TaColor color = colorEspacio(e);
    // Any type other than "proyecto" is shown as an area, and only projects get the state chip.
    const bool proyecto = e.tipo == QLatin1String("proyecto");
    auto *contenido = new QWidget;
    auto *v = new QVBoxLayout(contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(9);

    auto *nombre = piezas::textoDe(e.nombre, 17, QFont::Bold, -0.43, TaColor::etiqueta());
    nombre->setObjectName(QStringLiteral("nombreEspacio"));
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nombre->setWordWrap(true);
    auto *chips = new QWidget;
    auto *hc = new QHBoxLayout(chips);
    hc->setContentsMargins(0, 0, 0, 0);
    hc->setSpacing(6);
    auto *tipo = proyecto ? piezas::chip(QStringLiteral("Proyecto"), std::nullopt, TaColor::marca())
                          : piezas::chip(QStringLiteral("Área"), std::nullopt, TaColor::cian());
    tipo->setObjectName(QStringLiteral("chipTipo"));
    hc->addWidget(tipo);
    if (proyecto) {
        const ColorTrabajo ce = colorEstadoProyecto(e.estado);
        auto *estado = piezas::chip(e.estado, std::nullopt, taDinamico(ce.oscuro, ce.claro));
        estado->setObjectName(QStringLiteral("chipEstado"));
        hc->addWidget(estado);
    }
    if (!e.cliente.isEmpty()) {
        // The chip shows the client cut to the chip limit, while the tooltip applies its own
        // separate limit to the full name.
        auto *cliente = new TaPastilla(acotado(e.cliente, piezas::kTopeChip), QStringLiteral("briefcase"), TaColor::etiqueta2(),
                                       TaPastillaTono::neutra);
        cliente->setObjectName(QStringLiteral("clienteEspacio"));
        cliente->setToolTip(acotado(e.cliente, kTopeTextoDetalle));
        hc->addWidget(cliente);
    }
    hc->addStretch(1);
    auto *textos = piezas::enColumna({nombre, chips}, 5);

    auto *primera = new QHBoxLayout;
    primera->setSpacing(9);
    QWidget *insignia = piezas::teselaIniciales(e.iniciales, color, 48, 12, 15, -0.23);
    insignia->setAccessibleName(e.iniciales);
    primera->addWidget(insignia, 0, Qt::AlignVCenter);
    // The text column takes the spare width, which keeps the badge at the left and the faces, if
    // there are members, at the right edge.
    primera->addWidget(textos, 1);
    if (!e.miembros.isEmpty()) {
        auto *caras = new AvataresTrabajo(e.miembros, m_modelo.dir().personas(), 26, 5, TaColor::superficie(), QString());
        caras->setObjectName(QStringLiteral("carasEspacio"));
        primera->addWidget(caras, 0, Qt::AlignVCenter);
    }
    v->addLayout(primera);
    const RepartoTareas &r = reparto();
    auto *conteo = piezas::texto(taConteo(r.abiertas.size(), QStringLiteral("abierta"), QStringLiteral("abiertas")) + QStringLiteral(" · ")
                                     + taConteo(r.hechas.size(), QStringLiteral("hecha"), QStringLiteral("hechas")),
                                 TaEstilo::nota, TaColor::etiqueta2());
    conteo->setObjectName(QStringLiteral("conteoEspacio"));
    v->addWidget(conteo);
    return piezas::banda(contenido, color, QStringLiteral("cabeceraEspacio"));
}

QWidget *DetalleEspacioView::filaMetricas()
{
    const Espacio &e = *m_espacio;
    const RepartoTareas &r = reparto();
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("metricasEspacio"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // Each tile gets the same stretch, and its label also forms the object name and the accessible
    // text: "Vencidas" with value 2 becomes "metrica.Vencidas" and "Vencidas: 2".
    const auto tile = [&](const QString &valor, const QString &etiqueta, const TaColor &color,
                          std::optional<QString> icono, std::optional<double> fraccion) {
        auto *m = new MetricaTrabajo(valor, etiqueta, color, std::move(icono), fraccion);
        m->setObjectName(QStringLiteral("metrica.") + etiqueta);
        m->setAccessibleName(etiqueta + QStringLiteral(": ") + valor);
        h->addWidget(m, 1);
    };
    // Progress is passed twice, as formatted text and as the raw fraction; this tile has no icon,
    // while the count tiles have an icon and no fraction.
    tile(porcentajeDetalle(r.avance), QStringLiteral("Avance"), colorEspacio(e), std::nullopt, r.avance);
    tile(QString::number(m_tareas.size()), QStringLiteral("Tareas"), TaColor::marca(), QStringLiteral("checklist"),
         std::nullopt);
    tile(QString::number(r.abiertas.size()), QStringLiteral("Abiertas"), TaColor::naranja(),
         QStringLiteral("circle.dashed"), std::nullopt);
    tile(QString::number(r.hechas.size()), QStringLiteral("Hechas"), TaColor::verde(),
         QStringLiteral("checkmark.circle.fill"), std::nullopt);
    tile(QString::number(r.vencidas), QStringLiteral("Vencidas"), TaColor::rojo(),
         QStringLiteral("exclamationmark.circle.fill"), std::nullopt);
    return fila;
}
