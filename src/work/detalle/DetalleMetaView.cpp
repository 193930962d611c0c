/*
 * Shows one goal, found by id, with its progress, its settings and the tasks whose origin is its
 * name. tomarFirma takes the snapshot and works out m_avance once, and the header and the progress
 * group both read that result, so they cannot disagree. The card list is created in the
 * constructor and reused by each build, while the other widgets are made anew. For a goal of type
 * "numero" the spin box writes the new value through the goal store, and the view changes only
 * when the model's data does.
 */
#include "work/detalle/DetalleMetaView.h"

#include "work/FechasTrabajo.h"
#include "work/HoyTrabajo.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include <QMenu>
#include <QPushButton>

#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaPastilla.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Upper end of the spin box; the range and the clamp of the starting value share it, so the two
// stay in step.
constexpr int kTopeContador = 100000;

} // namespace

// The card list has to exist and be registered before seguir(), because seccionTareas uses it
// without a null test. It starts hidden so that it does not show loose in the view while no
// section holds it.
DetalleMetaView::DetalleMetaView(TrabajoModelo &modelo, const QString &metaId, QWidget *parent)
    : PanelDetalle(modelo, parent), m_id(metaId)
{
    setObjectName(QStringLiteral("detalleMeta"));
    TrabajoModelo *m = &m_modelo;
    AccionesTarjetaTarea acciones;
    acciones.abrir = [m](const Tarea &x) { m->abrirTarea(x); };
    acciones.cerrar = [m](const Tarea &x) { m->cerrarTarea(x); };
    m_lista = new ListaTarjetasTarea(m_modelo, acciones, this);
    m_lista->setObjectName(QStringLiteral("tarjetasLigadas"));
    m_lista->setAccessibleName(QStringLiteral("Tareas ligadas"));
    m_lista->hide();
    conservar(m_lista);
    seguir();
}

// Returns true when the goal, its tasks, the date or the directory changed. Once the goal is gone,
// m_meta is emptied but m_tareas and m_avance keep their last values, so readers must test m_meta
// first.
bool DetalleMetaView::tomarFirma()
{
    Firma f;
    f.tomada = true;
    for (const Meta &m : m_modelo.metas().metas())
        if (m.id == m_id)
            f.meta = m;
    // Tasks are tied to a goal by its name, not its id, so they can be asked for only after the
    // goal has been found.
    if (f.meta)
        f.tareas = {m_modelo.tareasDeMeta(f.meta->nombre)};
    f.hoy = HoyTrabajo::compartido().fecha();
    f.dir = m_modelo.dir().personas();
    if (f == m_firma)
        return false;
    m_firma = std::move(f);
    m_meta = m_firma.meta;
    if (m_meta) {
        m_tareas = m_firma.tareas.tareas;
        // The done count of a goal of tasks: counted once per (task revision, goal).
        const qint64 hechas = m_meta->tipo == QLatin1String("numero")
                                  ? 0
                                  : m_memoHechas.obtener(std::make_pair(m_modelo.tareas().revision(), m_id),
                                                         [&] { return contarHechas(m_tareas); });
        // A goal of type "numero" passes 0 as its done count, without going through its tasks.
        m_avance = avanceMetaDetalle(*m_meta, hechas, m_tareas.size());
    }
    return true;
}

QWidget *DetalleMetaView::cabecera()
{
    if (!m_meta)
        return nullptr;
    const Meta &m = *m_meta;
    const TaColor color = colorMetaDetalle(m);
    const bool numero = m.tipo == QLatin1String("numero");
    // The ring's text is the fraction as a rounded percentage: 0.375 shows as "38".
    auto *anillo = new AnilloTrabajo(m_avance.fraccion, color, 48, 6, QString::number(qRound64(m_avance.fraccion * 100)));
    anillo->setObjectName(QStringLiteral("anilloMeta"));
    auto *nombre = piezas::textoDe(m.nombre, 17, QFont::Bold, -0.43, TaColor::etiqueta());
    nombre->setObjectName(QStringLiteral("nombreMeta"));
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nombre->setWordWrap(true);
    auto *texto = piezas::texto(m_avance.texto, TaEstilo::nota, TaColor::etiqueta2());
    texto->setObjectName(QStringLiteral("avanceMeta"));
    // Stays null until the goal is met and is passed to enFila like that, between the type chip
    // and the text.
    QWidget *cumplida = nullptr;
    if (m_avance.cumplida) {
        cumplida = piezas::chip(QStringLiteral("Cumplida"), QStringLiteral("checkmark.seal.fill"), TaColor::verde());
        cumplida->setObjectName(QStringLiteral("chipCumplida"));
    }
    auto *chips = piezas::enFila({numero ? piezas::chip(QStringLiteral("Número"), QStringLiteral("number"), color)
                                         : piezas::chip(QStringLiteral("Tareas"), QStringLiteral("checkmark.circle"), color),
                                  cumplida, texto},
                                 6, true);
    auto *contenido = piezas::enFila({anillo, piezas::enColumna({nombre, chips}, 5)}, 16);
    static_cast<QHBoxLayout *>(contenido->layout())->setStretch(1, 1);
    return piezas::banda(contenido, color, QStringLiteral("cabeceraMeta"));
}

void DetalleMetaView::llenar(PanelTrabajo *panel)
{
    panel->agregar(grupoAvance());
    panel->agregar(seccionTareas());
}

// Works on a copy of the goal because the spin box's handler captures it and runs after this
// method has ended. The rows depend on the type: only "numero" gets the editable value.
QWidget *DetalleMetaView::grupoAvance()
{
    const Meta m = *m_meta;
    const TaColor color = colorMetaDetalle(m);
    const bool numero = m.tipo == QLatin1String("numero");
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("AVANCE"),
                                 .icono = QStringLiteral("chart.line.uptrend.xyaxis"),
                                 .color = color,
                                 .insetSeparador = 42.24});

    // Progress: the bar over the text.
    auto *barra = new BarraTrabajo(m_avance.fraccion, color, 6);
    barra->setFixedWidth(220);
    auto *texto = piezas::texto(m_avance.texto, TaEstilo::nota, TaColor::etiqueta2());
    auto *derecha = piezas::enColumna({barra, texto}, 4);
    auto *progreso = new QWidget;
    auto *h = new QHBoxLayout(progreso);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(9);
    h->addWidget(new IconoTrabajo(QStringLiteral("chart.bar.fill"), color, 24));
    h->addWidget(piezas::texto(QStringLiteral("Progreso"), TaEstilo::cuerpo));
    h->addStretch(1);
    h->addWidget(derecha);
    g->agregar(progreso);

    const QString sufijo = sufijoUnidad(m.unidad);
    // A missing target and a target of 0 are treated alike: neither gets a target row.
    const bool conObjetivo = m.objetivo && *m.objetivo >= 1;
    if (numero) {
        auto *contador = piezas::texto(QString::number(m.valorActual) + sufijo, TaEstilo::encabezado,
                                       TaColor::textoBadge(color));
        contador->setObjectName(QStringLiteral("contadorMeta"));
        auto *paso = new QSpinBox;
        paso->setObjectName(QStringLiteral("pasoMeta"));
        paso->setAccessibleName(QStringLiteral("Valor actual"));
        paso->setRange(0, kTopeContador);
        // The clamp is done in 64 bits before narrowing to int, so a large stored value cannot
        // wrap round: 250000 puts 100000 in the box, and a negative value puts 0.
        paso->setValue(int(std::clamp<qint64>(m.valorActual, 0, kTopeContador)));
        // Without this, typing 250 would emit 2, 25 and 250 and write to the store three times;
        // now the value is emitted when the edit is finished or a step is taken.
        paso->setKeyboardTracking(false);
        MetasStore *store = &m_modelo.metas();
        // Connected after setRange and setValue, so filling the box while building does not write
        // the value back to the store.
        connect(paso, &QSpinBox::valueChanged, this, [store, m](int v) { store->fijarValor(m, v); });
        g->agregar(new FilaTrabajo(QStringLiteral("number"), color, QStringLiteral("Valor actual"), std::nullopt, 96,
                                   piezas::enFila({contador, paso}, 6)));
        if (conObjetivo)
            g->agregar(new FilaTrabajo(QStringLiteral("target"), TaColor::marca(), QStringLiteral("Objetivo"),
                                       QString::number(*m.objetivo) + sufijo));
    } else if (conObjetivo) {
        // For a goal of tasks the target is a number of tasks, so it is worded with the singular
        // or plural noun instead of the goal's unit.
        g->agregar(new FilaTrabajo(QStringLiteral("target"), TaColor::marca(), QStringLiteral("Objetivo"),
                                   taConteo(*m.objetivo, QStringLiteral("tarea"), QStringLiteral("tareas"))));
    }
    g->agregar(new FilaTrabajo(numero ? QStringLiteral("number") : QStringLiteral("checkmark.circle"), color,
                               QStringLiteral("Tipo"), std::nullopt, 96,
                               piezas::chip(numero ? QStringLiteral("Número") : QStringLiteral("Tareas"), std::nullopt, color)));
    if (!m.creadorUid.isEmpty())
        g->agregar(new FilaTrabajo(QStringLiteral("person.crop.circle.fill"), TaColor::gris(), QStringLiteral("Creada por"),
                                   nombreDeUid(m.creadorUid, m_modelo.dir().personas(), std::nullopt,
                                               QStringLiteral("Sin nombre"))));
    return g;
}

// Needs m_meta to hold a value. The heading counts all the linked tasks, while the cards stop at
// the number visibles allows.
QWidget *DetalleMetaView::seccionTareas()
{
    const Meta &m = *m_meta;
    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("tareasLigadas"));
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(piezas::encabezado(QStringLiteral("TAREAS LIGADAS"), QStringLiteral("checklist"), colorMetaDetalle(m),
                                    int(m_tareas.size())));
    // The name is bounded to 200 by acotado, so that a very long one does not fill the empty card.
    if (m_tareas.isEmpty())
        v->addWidget(piezas::tarjetaVacia(QStringLiteral("Ninguna tarea tiene «") + acotado(m.nombre, 200) + QStringLiteral("» como origen."),
                                          QStringLiteral("tray")));
    // The list is updated even when there are no tasks, which clears cards left from before; it is
    // then not placed or shown. The key "Ligadas" must be the same here and in verMas for the
    // button to act on this list.
    m_lista->fijar(m_tareas.mid(0, visibles(QStringLiteral("Ligadas"), int(m_tareas.size()))));
    if (!m_tareas.isEmpty()) {
        v->addWidget(m_lista);
        m_lista->show();
    }
    if (QPushButton *b = verMas(QStringLiteral("Ligadas"), int(m_tareas.size())))
        v->addWidget(b, 0, Qt::AlignLeft);
    return s;
}
