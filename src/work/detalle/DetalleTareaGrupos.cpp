// The task detail's sections about the task itself: state, scheduling (with its date picker) and
// people (with their menus). Context, the focus card, the record and the log: DetalleTareaContexto.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetalleTareaPiezas.h"

#include "work/detalle/BitacoraTareaView.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/LugarTrabajo.h"
#include "work/kit/MenuEnVentana.h"
#include "work/kit/PersonasTrabajo.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaEtiquetaTexto.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

using detalleTarea::enLinea;
using detalleTarea::leyenda;

namespace {

// The filled arguments choose the button's style: `filaProgramacion` passes only the text
// "Cambiar" and gets a text button, `filaReparto` passes only an icon and gets an icon button, and
// with both the text goes beside the icon. The menu itself is set by the caller.
QToolButton *botonMenu(const QString &icono, const QString &texto, const QString &ayuda, QWidget *padre = nullptr)
{
    auto *b = new QToolButton(padre);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    if (!icono.isEmpty())
        b->setIcon(TaIconos::icono(icono, TaColor::marca().actual(), 16));
    b->setText(texto);
    b->setToolButtonStyle(icono.isEmpty() ? Qt::ToolButtonTextOnly : texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setToolTip(ayuda);
    // InstantPopup opens the menu on the press itself, so these buttons need no `clicked` handler
    // of their own.
    b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

// The stand-in of a control the user's position may not use: the lock's text as its tooltip.
QToolButton *candado(const QString &mensaje, const QString &texto, std::function<void()> accion)
{
    auto *b = new QToolButton;
    b->setObjectName(QStringLiteral("candado"));
    b->setAutoRaise(true);
    b->setIcon(TaIconos::icono(QStringLiteral("lock.fill"), TaColor::etiqueta2().actual(), 14));
    b->setText(texto.isEmpty() ? QStringLiteral("Sin permiso") : texto);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setToolTip(mensaje);
    b->setAccessibleDescription(mensaje);
    // The button stays enabled, so a click can still run `accion`, which in the repeat row hands
    // the lock's message to `bloqueo`. The connection keeps its own copy of the function and ends
    // with the button.
    QObject::connect(b, &QToolButton::clicked, b, [accion] { accion(); });
    return b;
}

QString capitalizada(const QString &s)
{
    // Only the first character changes: "en espera" gives "En espera", and capitals further on
    // stay as they are.
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

// The choices of the state section's pickers for a task: a row whose picker has the same ones
// shows another task by taking its value.
QStringList opcionesPrioridad(const Tarea &t)
{
    return catalogoCon({QStringLiteral("Baja"), QStringLiteral("Media"), QStringLiteral("Alta")}, t.prioridad);
}
QStringList idsTipo(const Tarea &t, const QHash<QString, TipoTareaEmpresa> &tipos)
{
    QStringList ids = idsTipoElegibles(tipos);
    // A task may hold a type that is no longer offered. Its id goes last in the list, so that
    // `findData` in the type row finds it; without it the index would be -1 and the picker would
    // show no choice.
    if (!ids.contains(t.tipoTarea))
        ids.append(t.tipoTarea);
    return ids;
}
// Two pickers have the same `forma` only when they offer the same values in the same order. The
// values are compared, not the shortened texts on screen.
QString formaFila(const QStringList &opciones) { return opciones.join(QLatin1Char('\n')); }

} // namespace

// State ----------------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoEstado()
{
    const TaColor acento = acentoTareaDetalle(m_tarea, m_e.tiposPropios);
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("ESTADO"),
                                 .icono = QStringLiteral("slider.horizontal.3"),
                                 .color = acento,
                                 .insetSeparador = 42.24},
                                this);
    // The order is fixed: 0 is the state, 1 the priority and 2 the type. `ponerEstado` goes by the
    // same indexes and refuses a section that doesn't have exactly three rows.
    for (int i = 0; i < 3; ++i)
        g->agregar(filaEstado(i));
    // The accent goes into the frame when the group is made and can't be changed by the rows, so
    // its colour is the group's `forma`: a task with another accent makes `ponerEstado` return
    // false.
    g->setProperty("forma", acento.actual().name(QColor::HexArgb));
    return g;
}

// Builds one row with the current task's values and leaves on it the `forma` that `ponerEstado`
// compares later. It serves both the first build and the replacement of a single row, so
// everything a row needs must be set here.
QWidget *DetalleTareaView::filaEstado(int fila)
{
    const Tarea &t = m_tarea;
    FilaTrabajo *f = nullptr;
    QString forma;
    if (fila == 0) {
        auto *estado = new QComboBox;
        estado->setObjectName(QStringLiteral("selectorEstado"));
        const QStringList estados = catalogoCon(estadosTarea(), t.estado);
        // The text is cut to 60 characters for display, while the item's data keeps the whole
        // state. Selecting and saving go by the data, so a long state isn't stored shortened.
        for (const QString &e : estados)
            estado->addItem(acotado(e, 60), e);
        estado->setCurrentIndex(estado->findData(t.estado));
        // `activated` comes only from the user's choice, not from `setCurrentIndex`. That lets
        // `ponerEstado` move the picker to another task's state without writing anything to that
        // task.
        connect(estado, &QComboBox::activated, this, [this, estado](int i) { fijarEstado(estado->itemData(i).toString()); });
        const ColorTrabajo ce = colorEstadoTarea(t.estado);
        f = new FilaTrabajo(QStringLiteral("circle.dashed"), TaColor(taQColor(ce.oscuro), taQColor(ce.claro)), QStringLiteral("Estado"),
                            std::nullopt, 96, estado);
        forma = formaFila(estados);
    } else if (fila == 1) {
        auto *prioridades = new QWidget;
        prioridades->setObjectName(QStringLiteral("selectorPrioridad"));
        auto *hp = new QHBoxLayout(prioridades);
        hp->setContentsMargins(0, 0, 0, 0);
        hp->setSpacing(0);
        // The group has no variable because `ponerPrioridades` finds it as a child of the
        // selector. It and the layout must both exist before that call.
        new QButtonGroup(prioridades);
        ponerPrioridades(prioridades);
        f = new FilaTrabajo(QStringLiteral("flag.fill"), colorPrioridadDetalle(t.prioridad), QStringLiteral("Prioridad"), std::nullopt,
                            96, prioridades);
        forma = formaFila(opcionesPrioridad(t));
    } else {
        auto *tipo = new QComboBox;
        tipo->setObjectName(QStringLiteral("selectorTipo"));
        const QStringList ids = idsTipo(t, m_e.tiposPropios);
        const QColor tinta = palette().color(QPalette::WindowText);
        for (const QString &id : ids)
            tipo->addItem(TaIconos::icono(iconoTipoTarea(id, m_e.tiposPropios), tinta), acotado(nombreTipoTarea(id, m_e.tiposPropios), 60), id);
        tipo->setCurrentIndex(tipo->findData(t.tipoTarea));
        // The handler reads `m_tarea` when the user chooses, not when the row is built, so a row
        // kept for another task changes the task now shown.
        connect(tipo, &QComboBox::activated, this, [this, tipo](int i) {
            if (m_e.store)
                m_e.store->cambiarTipo(m_tarea, tipo->itemData(i).toString(), m_e.tiposPropios, m_e.miUid, m_e.miNombre);
        });
        f = new FilaTrabajo(iconoTipoTarea(t.tipoTarea, m_e.tiposPropios), colorTipoDetalle(t, m_e.tiposPropios), QStringLiteral("Tipo"),
                            std::nullopt, 96, tipo);
        forma = formaFila(ids);
    }
    f->setProperty("forma", forma);
    return f;
}

// The segments it has take the task's choices (Baja, Media, Alta and the task's own, when another),
// one more is made or shown again, the last hidden: a task after a task keeps the row, as a row
// made again is shown under the window's pointer, which makes Qt ask the display server where the
// pointer is. (A hidden segment shown again still asks once, as a new one does; it is not made.)
void DetalleTareaView::ponerPrioridades(QWidget *selector)
{
    // The selector must come from `filaEstado`: its layout is taken as a QHBoxLayout holding
    // nothing but segments, so item k of the layout is always option k.
    const QStringList opciones = opcionesPrioridad(m_tarea);
    auto *hp = static_cast<QHBoxLayout *>(selector->layout());
    auto *grupo = selector->findChild<QButtonGroup *>();
    // For example, a task with a priority of its own has four options and the next one three:
    // segments 0 to 2 take the new texts and segment 3 is hidden. A later task with four options
    // finds segment 3 at its place and uses it again.
    for (int k = 0; k < opciones.size(); ++k) {
        const QString texto = acotado(opciones[k], 30);
        auto *b = k < hp->count() ? static_cast<QToolButton *>(hp->itemAt(k)->widget()) : nullptr;
        if (!b) {
            b = segmentoTrabajo(grupo, selector, texto, QStringLiteral("prioridad.") + QString::number(k));
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            // The option is read from the segment's property on the click. A segment changes
            // option as tasks change, so a value captured here could become another task's
            // priority.
            connect(b, &QToolButton::clicked, this, [this, b] {
                if (m_e.store)
                    m_e.store->cambiarPrioridad(m_tarea, b->property("opcion").toString(), QString(), QString());
            });
            hp->addWidget(b);
        }
        b->setText(texto);
        b->setAccessibleName(texto);
        // Holds the whole option, where the visible text is cut to 30 characters; this is the
        // value the click sends to the store.
        b->setProperty("opcion", opciones[k]);
        if (opciones[k] == m_tarea.prioridad)
            b->setChecked(true);
        // A new segment in a selector not yet shown is left alone, as it appears with its parent.
        // It needs `show` when the selector is already on screen, or when the loop below hid it
        // earlier: an explicitly hidden widget stays hidden when its parent is shown.
        if (b->isHidden() && (selector->isVisible() || b->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            b->show();
    }
    // The task's own segment is checked: the group has unchecked the hidden ones.
    for (int k = int(opciones.size()); k < hp->count(); ++k)
        hp->itemAt(k)->widget()->hide();
}

// Gives the section the current task's values and returns true, or returns false before touching
// anything when the group can't be kept. Rows are judged one by one, so a task with an unlisted
// type costs one new row and not the whole section.
bool DetalleTareaView::ponerEstado(QWidget *seccion)
{
    // The section's frame is the task's accent; each row whose picker has other choices is built
    // again, the others take the values.
    const Tarea &t = m_tarea;
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    if (!g || g->filas() != 3 || g->property("forma").toString() != acentoTareaDetalle(t, m_e.tiposPropios).actual().name(QColor::HexArgb))
        return false;
    // These are worked out from the new task with the same functions `filaEstado` uses. If the two
    // ever differed, the rows would be rebuilt for each task or keep choices that aren't the
    // task's.
    const QString formas[] = {formaFila(catalogoCon(estadosTarea(), t.estado)), formaFila(opcionesPrioridad(t)),
                              formaFila(idsTipo(t, m_e.tiposPropios))};
    for (int i = 0; i < 3; ++i) {
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(i));
        // The priority row takes any choices in place (below).
        if (!f || (i != 1 && f->property("forma").toString() != formas[i])) {
            // The new row already carries the task's values, so nothing is left to set on it.
            g->reemplazar(i, filaEstado(i));
            continue;
        }
        if (i == 0) {
            auto *estado = f->findChild<QComboBox *>(QStringLiteral("selectorEstado"));
            // The index is sure to exist: an equal `forma` means the picker holds this task's
            // choices, its own state among them.
            estado->setCurrentIndex(estado->findData(t.estado));
            const ColorTrabajo ce = colorEstadoTarea(t.estado);
            f->setIcono(QStringLiteral("circle.dashed"), TaColor(taQColor(ce.oscuro), taQColor(ce.claro)));
        } else if (i == 1) {
            ponerPrioridades(f->findChild<QWidget *>(QStringLiteral("selectorPrioridad")));
            f->setIcono(QStringLiteral("flag.fill"), colorPrioridadDetalle(t.prioridad));
            f->setProperty("forma", formas[1]);
        } else {
            auto *tipo = f->findChild<QComboBox *>(QStringLiteral("selectorTipo"));
            tipo->setCurrentIndex(tipo->findData(t.tipoTarea));
            f->setIcono(iconoTipoTarea(t.tipoTarea, m_e.tiposPropios), colorTipoDetalle(t, m_e.tiposPropios));
        }
    }
    return true;
}

// Scheduling -----------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoProgramacion()
{
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("PROGRAMACIÓN"),
                                 .icono = QStringLiteral("calendar"),
                                 .color = TaColor::marca(),
                                 .insetSeparador = 42.24},
                                this);
    // The group has no `forma` of its own; each of the two rows carries one, and
    // `ponerProgramacion` replaces them separately.
    g->agregar(filaProgramacion(0));
    g->agregar(filaProgramacion(1));
    return g;
}

namespace {

// The due date's text and ink as the row shows them.
struct FechaVence {
    QString texto;
    TaColor color;
    bool negrita = false;
};
// The building of the row and its refresh both take the text, ink and weight from here, so they
// can't drift apart. A task without a date gets "Sin fecha" in the secondary ink and is never
// bold; an overdue one gets the red ink and bold.
FechaVence fechaVence(const Tarea &t, const QDateTime &ahora)
{
    if (!t.venceTs)
        return {QStringLiteral("Sin fecha"), TaColor::etiqueta2()};
    const bool vencida = t.vencida(ahora);
    return {fechaUI(*t.venceTs, t.conHora), vencida ? TaColor::textoBadge(TaColor::rojo()) : TaColor::etiqueta2(), vencida};
}
// The mark alone isn't enough: a late task that is done, or one without a due date, shows no
// "Retrasada" chip.
bool conRetraso(const Tarea &t) { return t.venceTs && t.retrasada && !hechaDetalle(t); }

} // namespace

// Says what can't be changed in place. For the due date that is only whether the chip is there, as
// text and colours are set on the existing row. For the repeat row it is everything shown: going
// from "opciones\nsemanal" to "opciones\ndiario" means a new row, and the first word keeps a
// locked row apart from an open one.
QString DetalleTareaView::formaProgramacion(int fila) const
{
    if (fila == 0)
        return conRetraso(m_tarea) ? QStringLiteral("retraso") : QString();
    const std::optional<QString> b = bloqueoDe(QStringLiteral("tarea.repetir"));
    return b ? QStringLiteral("candado\n") + *b + QLatin1Char('\n') + nombreRecurrenciaTarea(m_tarea.recurrencia)
             : QStringLiteral("opciones\n") + m_tarea.recurrencia;
}

QWidget *DetalleTareaView::filaProgramacion(int fila)
{
    const Tarea &t = m_tarea;
    FilaTrabajo *f = nullptr;
    if (fila == 0) {
        // The clock is read once for the whole row, so the icon's colour and the date's ink agree
        // even when the task falls due at that moment.
        const QDateTime ahora = m_reloj.ahora();
        const bool vencida = t.vencida(ahora);
        const FechaVence fv = fechaVence(t, ahora);
        QLabel *fecha = leyenda(fv.texto, fv.color);
        if (fv.negrita) {
            QFont fn = fecha->font();
            fn.setWeight(QFont::DemiBold);
            fecha->setFont(fn);
        }
        fecha->setObjectName(QStringLiteral("fechaVence"));
        QWidget *retraso = nullptr;
        if (conRetraso(t))
            retraso = chipTrabajo(QStringLiteral("Retrasada"), TaColor::naranja(), QStringLiteral("exclamationmark.triangle.fill"));
        auto *cambiar = botonMenu(QString(), QStringLiteral("Cambiar"), QString());
        cambiar->setObjectName(QStringLiteral("cambiarFecha"));
        auto *menu = new QMenu(cambiar);
        // The number is days from today: 0, 1 and 7 for the three entries. Both the clock and
        // `m_tarea` are read when the entry is chosen, so "Mañana" is right in a detail left open
        // past midnight and in a row kept for another task.
        const auto reprogramar = [this](int dias) {
            if (m_e.store)
                m_e.store->reprogramar(m_tarea, inicioDiaEn(m_reloj.ahora(), dias), QString(), QString());
        };
        connect(menu->addAction(QStringLiteral("Hoy")), &QAction::triggered, this, [reprogramar] { reprogramar(0); });
        connect(menu->addAction(QStringLiteral("Mañana")), &QAction::triggered, this, [reprogramar] { reprogramar(1); });
        connect(menu->addAction(QStringLiteral("Próxima semana")), &QAction::triggered, this, [reprogramar] { reprogramar(7); });
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Elegir fecha…")), &QAction::triggered, this, &DetalleTareaView::abrirSelectorFecha);
        menu->addSeparator();
        connect(menu->addAction(QStringLiteral("Quitar fecha")), &QAction::triggered, this, [this] {
            if (m_e.store)
                m_e.store->quitarFecha(m_tarea, QString(), QString());
        });
        cambiar->setMenu(menu);
        cambiar->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        f = new FilaTrabajo(t.conHora ? QStringLiteral("clock.fill") : QStringLiteral("calendar"), vencida ? TaColor::rojo() : TaColor::marca(),
                            QStringLiteral("Vence"), std::nullopt, 96, enLinea({fecha, retraso, cambiar}));
    } else {
        QWidget *repite;
        if (const auto b = bloqueoDe(QStringLiteral("tarea.repetir"))) {
            const QString m = *b;
            repite = candado(m, nombreRecurrenciaTarea(t.recurrencia), [this, m] { bloqueo(m); });
        } else {
            auto *c = new QComboBox;
            c->setObjectName(QStringLiteral("selectorRecurrencia"));
            const QList<std::pair<QString, QString>> opciones{{QStringLiteral("unica"), QStringLiteral("Una vez")},
                                                              {QStringLiteral("diario"), QStringLiteral("Diario")},
                                                              {QStringLiteral("semanal"), QStringLiteral("Semanal")},
                                                              {QStringLiteral("mensual"), QStringLiteral("Mensual")}};
            for (const auto &[v, n] : opciones)
                c->addItem(n, v);
            // A recurrence outside the four still needs an item to select. With "anual", say,
            // `findData` gives -1, so a fifth item is added that reads "Una vez" but holds
            // "anual"; choosing it sends the stored value back unchanged.
            if (c->findData(t.recurrencia) < 0)
                c->addItem(QStringLiteral("Una vez"), t.recurrencia);
            c->setCurrentIndex(c->findData(t.recurrencia));
            connect(c, &QComboBox::activated, this, [this, c](int i) {
                if (m_e.store)
                    m_e.store->cambiarRecurrencia(m_tarea, c->itemData(i).toString());
            });
            repite = c;
        }
        f = new FilaTrabajo(QStringLiteral("repeat"), TaColor::cian(), QStringLiteral("Se repite"), std::nullopt, 96, repite);
    }
    // Set at the end for both rows, from the same method the refresh compares with.
    f->setProperty("forma", formaProgramacion(fila));
    return f;
}

bool DetalleTareaView::ponerProgramacion(QWidget *seccion)
{
    // The due date's row takes the date, its ink and its tile's; the repeat row is built again
    // unless it is the same (its picker's choices follow the task's recurrence).
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    if (!g || g->filas() != 2)
        return false;
    const Tarea &t = m_tarea;
    for (int i = 0; i < 2; ++i) {
        auto *f = qobject_cast<FilaTrabajo *>(g->fila(i));
        QLabel *fecha = f ? f->findChild<QLabel *>(QStringLiteral("fechaVence")) : nullptr;
        // Only row 0 has the date's label, so its absence counts against that row alone. A
        // replaced row comes complete from `filaProgramacion`.
        if (!f || f->property("forma").toString() != formaProgramacion(i) || (i == 0 && !fecha)) {
            g->reemplazar(i, filaProgramacion(i));
            continue;
        }
        // An equal `forma` here already means the same recurrence and the same lock, so there is
        // nothing to update.
        if (i == 1)
            continue;
        const QDateTime ahora = m_reloj.ahora();
        const FechaVence fv = fechaVence(t, ahora);
        fecha->setText(fv.texto);
        // The style goes first and the bold over it. No line here takes the bold off, so a row
        // that passes from an overdue task to one on time depends on `taEstilo` to give the normal
        // weight back.
        taEstilo(fecha, TaEstilo::subencabezado, fv.color);
        if (fv.negrita) {
            QFont fn = fecha->font();
            fn.setWeight(QFont::DemiBold);
            fecha->setFont(fn);
        }
        f->setIcono(t.conHora ? QStringLiteral("clock.fill") : QStringLiteral("calendar"), t.vencida(ahora) ? TaColor::rojo() : TaColor::marca());
    }
    return true;
}

void DetalleTareaView::abrirSelectorFecha()
{
    // One picker at a time: the earlier one is closed before another is made, and WA_DeleteOnClose
    // then frees it.
    if (m_selectorFecha)
        m_selectorFecha->close();
    const QDateTime elegida = m_tarea.venceTs ? *m_tarea.venceTs : inicioDiaEn(m_reloj.ahora(), 0);
    auto *d = new QDialog(this, Qt::Popup);
    d->setObjectName(QStringLiteral("selectorFecha"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setMinimumWidth(280);
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(16, 16, 16, 16);
    auto *cal = new QCalendarWidget(d);
    cal->setObjectName(QStringLiteral("calendarioVence"));
    cal->setSelectedDate(elegida.date());
    cal->setGridVisible(false);
    v->addWidget(cal);
    QTimeEdit *hora = nullptr;
    // The time can be edited only when the task already has one. Otherwise `hora` stays null,
    // which the handler below checks.
    if (m_tarea.conHora) {
        hora = new QTimeEdit(elegida.time(), d);
        hora->setObjectName(QStringLiteral("horaVence"));
        hora->setDisplayFormat(QStringLiteral("HH:mm"));
        v->addWidget(hora);
    }
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    auto *poner = new QPushButton(QStringLiteral("Poner fecha"), d);
    poner->setObjectName(QStringLiteral("ponerFecha"));
    poner->setDefault(true);
    botones->addWidget(cancelar);
    botones->addWidget(poner);
    v->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    // A copy, unlike the menus' use of `m_tarea`: the date goes to the task the picker was opened
    // for, even if the detail has moved to another one meanwhile.
    const Tarea t = m_tarea;
    connect(poner, &QPushButton::clicked, d, [this, d, cal, hora, t] {
        // With 14 March chosen and no time editor the result is 14 March 00:00; with the editor at
        // 09:30 it is 14 March 09:30.
        QDateTime f(cal->selectedDate(), hora ? hora->time() : QTime(0, 0));
        if (m_e.store)
            m_e.store->fijarVencimiento(t, f, QString(), QString());
        d->accept();
    });
    // Opens just under the "Cambiar" button, which is found by its object name. Without that
    // button the dialog keeps its default position.
    if (QWidget *ancla = findChild<QToolButton *>(QStringLiteral("cambiarFecha")))
        d->move(ancla->mapToGlobal(QPoint(0, ancla->height())));
    m_selectorFecha = d;
    d->show();
}

// People ---------------------------------------------------------------------------------------

QWidget *DetalleTareaView::grupoPersonas()
{
    const Tarea &t = m_tarea;
    auto *g = nuevoGrupoTrabajo(
        {.titulo = QStringLiteral("PERSONAS"),
         .icono = QStringLiteral("person.2.fill"),
         .color = TaColor::marca(),
         .pie = QStringLiteral(
             "Responsables y corresponsables hacen la tarea y reciben sus avisos; los observadores solo la siguen."),
         .insetSeparador = 42.24},
        this);
    const TaColor magenta = TaColor::morado();
    QWidget *resp = filaReparto(QStringLiteral("Responsables"), QStringLiteral("person.crop.circle.fill"), TaColor::marca(),
                                t.responsables, true, m_e.puedeCambiarResponsables, ListaGenteTarea::responsables);
    if (!m_e.puedeCambiarResponsables)
        resp->setToolTip(QStringLiteral("Solo quien creó la tarea o un administrador puede cambiar al responsable."));
    // The three lists always take rows 0 to 2, even when empty, because `ponerPersonas` reaches
    // them by index.
    g->agregar(resp);
    g->agregar(filaReparto(QStringLiteral("Corresponsables"), QStringLiteral("person.2.badge.gearshape.fill"), magenta,
                           t.corresponsables, true, true, ListaGenteTarea::corresponsables));
    g->agregar(filaReparto(QStringLiteral("Observadores"), QStringLiteral("eye.fill"), TaColor::cian(), t.observadores, false, true,
                           ListaGenteTarea::observadores));
    // The rows from here on exist only when they have a value. `ponerPersonas` counts them from 3
    // in this same order: without a creator, "Asignada por" is row 3. A row added or moved here
    // must be added or moved there and in `formaPersonas`.
    if (!t.creadorUid.isEmpty())
        g->agregar(new FilaTrabajo(QStringLiteral("pencil.circle.fill"), TaColor::gris(), QStringLiteral("Creada por"),
                                   nombreEnFila(t.creadorUid), 96));
    if (!t.asignadorUid.isEmpty())
        g->agregar(new FilaTrabajo(QStringLiteral("arrow.turn.down.right"), magenta, QStringLiteral("Asignada por"), asignadorEnFila(), 96));
    if (!estadoAsignacionDe(t).isEmpty())
        g->agregar(filaAsignacion());
    g->setProperty("forma", formaPersonas());
    return g;
}

QString DetalleTareaView::textoAsignacion() const
{
    return capitalizada(estadoAsignacionDe(m_tarea));
}

QWidget *DetalleTareaView::filaAsignacion()
{
    const TaColor c = colorAsignacionDetalle(m_tarea.estadoAsignacion);
    TaPastilla *chip = chipTrabajo(textoAsignacion(), c);
    // `ponerPersonas` finds the chip by this name to change its text and colour; under another
    // name it would return false.
    chip->setObjectName(QStringLiteral("chipAsignacion"));
    auto *f = new FilaTrabajo(QStringLiteral("hand.raised.fill"), c, QStringLiteral("Asignación"), std::nullopt, 96, chip);
    f->setObjectName(QStringLiteral("filaAsignacion"));
    return f;
}

QWidget *DetalleTareaView::filaReparto(const QString &titulo, const QString &icono, const TaColor &color, const QStringList &uids,
                                       bool conAceptacion, bool editable, ListaGenteTarea lista)
{
    auto *contenido = new QWidget;
    auto *h = new QHBoxLayout(contenido);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // Whether a list is empty is part of `formaPersonas`, so a row never has to pass between
    // "Nadie" and pills in place.
    if (uids.isEmpty()) {
        h->addWidget(leyenda(QStringLiteral("Nadie"), TaColor::etiqueta2()));
    } else {
        // Other members fill these lists: at most 200 uids are looked at (the pills show six).
        h->addWidget(pildorasReparto(uids, conAceptacion));
    }
    if (editable) {
        const QString bajo = titulo.toLower();
        auto *b = botonMenu(QStringLiteral("person.badge.plus"), QString(), QStringLiteral("Añadir o quitar ") + bajo);
        b->setObjectName(QStringLiteral("reparto.") + titulo);
        b->setAccessibleName(QStringLiteral("Cambiar ") + bajo);
        b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        auto *menu = new QMenu(b);
        menuEnSuVentana(menu, b);
        // The menu is filled each time it opens and captures which list it is, not the people in
        // it. So it shows the current task's list even when the row was built for another one.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, lista] { llenarMenuReparto(menu, lista); });
        b->setMenu(menu);
        m_menusReparto.insert(int(lista), menu);
        h->addWidget(b);
    }
    return new FilaTrabajo(icono, color, titulo, std::nullopt, 96, contenido);
}

QWidget *DetalleTareaView::pildorasReparto(const QStringList &uids, bool conAceptacion)
{
    // Other members fill these lists: at most 200 uids are looked at (the pills show six).
    const QHash<QString, QString> aceptacion = conAceptacion ? aceptacionPorPersona(m_tarea) : QHash<QString, QString>{};
    // The same cut of 200 is used for the pills, for the key below and in `ponerPersonas`. With
    // different cuts, a longer list could get a key that never matches and have its pills remade
    // each time.
    auto *pildoras = new FilaPersonasTrabajo(uids.mid(0, 200), m_e.dir, m_e.miUid, aceptacion);
    pildoras->setObjectName(QStringLiteral("pildorasReparto"));
    pildoras->setMaximumWidth(340);
    // What they show: a row of the same people and answers is kept as it is for another task.
    pildoras->setProperty("clave", detalleTarea::claveReparto(uids.mid(0, 200), aceptacion));
    return pildoras;
}

QMenu *DetalleTareaView::menuReparto(ListaGenteTarea lista)
{
    // Null when no menu was registered for the list, as `filaReparto` makes one only for an
    // editable row. Otherwise the menu is filled here, since `aboutToShow` comes only when it is
    // about to open.
    QMenu *m = m_menusReparto.value(int(lista));
    if (m)
        llenarMenuReparto(m, lista);
    return m;
}

void DetalleTareaView::llenarMenuReparto(QMenu *menu, ListaGenteTarea lista)
{
    menu->clear();
    // The actions below capture this copy, so what is saved is the list as the menu showed it,
    // plus or minus one person.
    const QStringList uids = lista == ListaGenteTarea::responsables       ? m_tarea.responsables
                             : lista == ListaGenteTarea::corresponsables ? m_tarea.corresponsables
                                                                          : m_tarea.observadores;
    const BloqueoGesto gate = m_e.bloqueoDeGesto;
    const std::optional<QString> seccion = bloqueoDeListaDetalle(lista, uids, uids + QStringList{sondaReparto()}, m_e.miUid, gate);
    menu->addSection(seccion ? acotado(*seccion, 200) : QStringLiteral("Añadir"));
    const QList<Persona> libres = libresParaReparto(m_tarea, m_e.personas, m_e.miUid);
    if (libres.isEmpty()) {
        menu->addAction(QStringLiteral("No hay más personas"))->setEnabled(false);
    } else {
        const QColor tinta = palette().color(QPalette::WindowText);
        for (const Persona &p : libres.mid(0, 300)) {
            const QString texto = !m_e.miUid.isEmpty() && p.id == m_e.miUid ? QStringLiteral("Yo") : acotado(etiquetaPersona(p), 100);
            // Each person is checked with the list as it would be after adding them. A blocked one
            // stays in the menu with a lock, and choosing it passes the reason to `bloqueo` and
            // saves nothing.
            const std::optional<QString> candado = bloqueoDeListaDetalle(lista, uids, uids + QStringList{p.id}, m_e.miUid, gate);
            QAction *a = candado ? menu->addAction(TaIconos::icono(QStringLiteral("lock.fill"), tinta), texto) : menu->addAction(texto);
            const QString id = p.id;
            connect(a, &QAction::triggered, this, [this, candado, lista, uids, id] {
                if (candado)
                    bloqueo(*candado);
                else
                    guardarLista(lista, uids + QStringList{id});
            });
        }
    }
    if (!uids.isEmpty()) {
        menu->addSection(QStringLiteral("Quitar"));
        const QColor rojo = TaColor::rojo().actual();
        // The cut limits only the entries shown. Removing works on the whole list, so one of 250
        // different uids is saved with 249 and not with 199.
        for (const QString &uid : yoPrimeroTrabajo(unicosOrdenados(uids), m_e.miUid).mid(0, 200)) {
            const QString texto = !m_e.miUid.isEmpty() && uid == m_e.miUid
                                      ? QStringLiteral("Yo")
                                      : acotado(nombreDeUid(uid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 80);
            connect(menu->addAction(TaIconos::icono(QStringLiteral("person.badge.minus"), rojo), texto), &QAction::triggered, this,
                    [this, lista, uids, uid] {
                        QStringList sin = uids;
                        // Takes out every copy of the uid: removing "a" from a, b, a leaves only
                        // b.
                        sin.removeAll(uid);
                        guardarLista(lista, sin);
                    });
        }
    }
}

void DetalleTareaView::guardarLista(ListaGenteTarea lista, const QStringList &uids)
{
    if (!m_e.store)
        return;
    // The draft starts from the whole task and just one list is replaced, so the other two and the
    // remaining fields go to the store as `borradorDeTarea` gives them.
    BorradorTarea b = borradorDeTarea(m_tarea);
    switch (lista) {
    case ListaGenteTarea::responsables: b.responsables = uids; break;
    case ListaGenteTarea::corresponsables: b.corresponsables = uids; break;
    case ListaGenteTarea::observadores: b.observadores = uids; break;
    }
    m_e.store->guardar(b, m_tarea, m_e.miUid, m_e.miNombre, m_e.dir);
}
