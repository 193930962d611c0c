/*
 * Shows one automatic list, found by name, as a header, an explanation and its task cards. The
 * constructor creates the card list once and registers it with conservar before it starts
 * following the model; tomarFirma then refreshes m_lista and m_tareas together when the snapshot
 * changes. cabecera and llenar build new widgets around that one card list, which llenar fills,
 * places and shows again.
 */
#include "work/detalle/DetalleMetaAutoView.h"

#include "work/HoyTrabajo.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"

#include <QMenu>
#include <QPushButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DetalleMetaAutoView::DetalleMetaAutoView(TrabajoModelo &modelo, const QString &nombre, QWidget *parent)
    : PanelDetalle(modelo, parent), m_nombre(nombre)
{
    setObjectName(QStringLiteral("detalleMetaAuto"));
    TrabajoModelo *m = &m_modelo;
    // The handlers capture the model pointer and not the view, so the model must outlive the card
    // list.
    AccionesTarjetaTarea acciones;
    acciones.abrir = [m](const Tarea &x) { m->abrirTarea(x); };
    acciones.cerrar = [m](const Tarea &x) { m->cerrarTarea(x); };
    m_tarjetas = new ListaTarjetasTarea(m_modelo, acciones, this);
    m_tarjetas->setObjectName(QStringLiteral("tarjetasLista"));
    m_tarjetas->setAccessibleName(QStringLiteral("Tareas de la lista"));
    // A child that is not hidden explicitly would appear with the view, outside any layout, before
    // llenar has placed it.
    m_tarjetas->hide();
    conservar(m_tarjetas);
    seguir();
}

// Reports whether the list, its tasks or today's date changed since the last snapshot. A name that
// no longer matches leaves lista empty.
bool DetalleMetaAutoView::tomarFirma()
{
    Firma f;
    for (const TrabajoModelo::MetaAuto &a : m_modelo.metasAutomaticas())
        if (a.nombre == m_nombre)
            f.lista = a;
    // The stored snapshot starts with tomada false, so the first call returns true even when there
    // is no list and no task to show.
    f.tomada = true;
    f.tareas = {m_modelo.tareasDeMeta(m_nombre)};
    f.hoy = HoyTrabajo::compartido().fecha();
    if (f == m_firma)
        return false;
    m_firma = std::move(f);
    m_lista = m_firma.lista;
    m_tareas = m_firma.tareas.tareas;
    return true;
}

QWidget *DetalleMetaAutoView::cabecera()
{
    if (!m_lista)
        return nullptr;
    const TrabajoModelo::MetaAuto &a = *m_lista;
    const TaColor color = colorDeOrigen(a.nombre);
    // An empty list gives 0 instead of dividing by zero. With 3 of 8 done the fraction is 0.375,
    // and the ring's text rounds 37.5 to "38".
    const double fraccion = a.total > 0 ? double(a.hechas) / double(a.total) : 0.0;
    auto *anillo = new AnilloTrabajo(fraccion, color, 48, 6, QString::number(qRound64(fraccion * 100)));
    anillo->setObjectName(QStringLiteral("anilloLista"));
    auto *nombre = piezas::textoDe(a.nombre, 17, QFont::Bold, -0.43, TaColor::etiqueta());
    nombre->setObjectName(QStringLiteral("nombreLista"));
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nombre->setWordWrap(true);
    auto *conteo = piezas::texto(QString::number(a.hechas) + QStringLiteral(" de ") + taConteo(a.total, QStringLiteral("tarea"), QStringLiteral("tareas")),
                                 TaEstilo::nota,
                                 TaColor::etiqueta2());
    conteo->setObjectName(QStringLiteral("conteoLista"));
    auto *chips = piezas::enFila(
        {piezas::chip(QStringLiteral("Automática"), QStringLiteral("bubble.left.and.text.bubble.right"), color), conteo}, 6,
        true);
    auto *contenido = piezas::enFila({anillo, piezas::enColumna({nombre, chips}, 5)}, 16);
    static_cast<QHBoxLayout *>(contenido->layout())->setStretch(1, 1);
    return piezas::banda(contenido, color, QStringLiteral("cabeceraLista"));
}

// Needs m_lista to hold a value, since its name is read without a test.
void DetalleMetaAutoView::llenar(PanelTrabajo *panel)
{
    const QString &n = m_lista->nombre;
    const TaColor color = colorDeOrigen(n);
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("CÓMO FUNCIONA"),
                                 .icono = QStringLiteral("bubble.left.and.text.bubble.right.fill"),
                                 .color = color,
                                 .relleno = 9.12,
                                 .insetSeparador = 42.24,
                                 .separadores = false});
    auto *explica = piezas::texto(QStringLiteral("Esta lista se arma sola con las tareas cuyo «origen» es «") + n +
                                      QStringLiteral("». Conviértela en meta para ponerle objetivo, color y tipo."),
                                  TaEstilo::subencabezado, TaColor::etiqueta2());
    explica->setObjectName(QStringLiteral("explicacionLista"));
    explica->setWordWrap(true);
    g->agregar(explica);
    panel->agregar(g);

    auto *s = new QWidget;
    s->setObjectName(QStringLiteral("tareasLista"));
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // The heading counts all the tasks of the list, not just the cards visible at the moment.
    v->addWidget(piezas::encabezado(QStringLiteral("TAREAS"), QStringLiteral("checklist"), color, int(m_tareas.size())));
    if (m_tareas.isEmpty())
        v->addWidget(piezas::tarjetaVacia(QStringLiteral("Sin tareas en esta lista"), QStringLiteral("tray")));
    // Called with an empty list too, so the kept widget does not hold on to cards of an earlier
    // build. visibles and verMas get the same key and total, which ties the button to this
    // section's limit.
    m_tarjetas->fijar(m_tareas.mid(0, visibles(QStringLiteral("Tareas"), int(m_tareas.size()))));
    if (!m_tareas.isEmpty()) {
        v->addWidget(m_tarjetas);
        // Being placed in a layout does not undo the explicit hide(), so the list needs its own
        // show().
        m_tarjetas->show();
    }
    // verMas can return null, and then no button is added.
    if (QPushButton *b = verMas(QStringLiteral("Tareas"), int(m_tareas.size())))
        v->addWidget(b, 0, Qt::AlignLeft);
    panel->agregar(s);
}
