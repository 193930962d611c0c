// The task detail's focus timer (started, stopped, ticking once a second while it runs) and its
// strip of actions: the buttons the strip's table gives for the task and what each does.
#include "work/detalle/DetalleTareaView.h"
#include "theme/cuadros/TaPrimerCuadro.h"

#include "work/FechasTrabajo.h"
#include "work/TareasStore.h"
#include "work/kit/BotonTiraTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// Focus timer ----------------------------------------------------------------------------------

void DetalleTareaView::alternarEnfoque()
{
    // Only a press for which alternar returns true tells the store that the task was begun. Any
    // other press leaves the record alone and changes just the timer and the view.
    const bool nuevo = m_enfoque.alternar(m_reloj.ahora());
    if (nuevo && m_e.store)
        m_e.store->comenzar(m_tarea, m_e.miUid, m_e.miNombre);
    // A new turn of the clock: the old tick, if any, finds itself out of date.
    ++m_turnoReloj;
    // After a press that leaves the timer stopped no tick is scheduled, so nothing wakes up again
    // until the next press.
    if (m_enfoque.corriendo())
        tic();
    reconstruir();
}

void DetalleTareaView::detenerEnfoque()
{
    // The session's seconds are taken from the timer here and added to the task once. A session of
    // zero seconds writes nothing.
    const qint64 s = m_enfoque.detener(m_reloj.ahora());
    // A tick may still be pending when the timer stops. With the turn moved on it returns without
    // drawing, even if the timer is already running again when it fires.
    ++m_turnoReloj;
    if (s > 0 && m_e.store)
        m_e.store->sumarTiempoEnfoque(m_tarea, s);
    reconstruir();
}

// Schedules one shot that calls tic again, so a running timer has one chain of ticks. Each chain
// carries the turn it was started in: if a press moves m_turnoReloj from 4 to 5, the shot holding
// 4 ends and only the one holding 5 goes on.
void DetalleTareaView::tic()
{
    // Once a second, only while running: the clock and the accumulated chip are redrawn.
    const quint64 turno = m_turnoReloj;
    // The callback looks at the view through a guarded pointer, which is tested before any member
    // is read, so a tick that fires after the view is gone does nothing.
    QPointer<DetalleTareaView> yo(this);
    m_reloj.programar(1000, this, [yo, turno] {
        if (!yo || turno != yo->m_turnoReloj || !yo->m_enfoque.corriendo())
            return;
        // The time shown is read from the clock and not counted in ticks, so a late tick delays
        // the drawing but loses no seconds.
        yo->refrescarReloj();
        yo->tic();
    });
}

void DetalleTareaView::refrescarReloj()
{
    const QDateTime ahora = m_reloj.ahora();
    const qint64 sesion = m_enfoque.sesion(ahora);
    // The clock shows the session alone while the timer is active, and the stored total plus the
    // session otherwise. With 600 seconds stored and a session of 45, the active clock shows 45
    // while the chip below shows 645.
    const qint64 mostrado = m_enfoque.activo() ? sesion : m_tarea.tiempoSegundos + sesion;
    if (m_etReloj) {
        m_etReloj->setText(duracionUI(mostrado));
        m_etReloj->setAccessibleDescription(duracionUI(mostrado));
    }
    if (m_chipAcumulado) {
        // The chip is drawn from its text: a new one replaces the old in its row.
        const qint64 total = m_tarea.tiempoSegundos + sesion;
        // The row is found through the chip itself. If its layout is not a horizontal box the chip
        // is left as it is, and only the row's visibility is updated.
        QWidget *fila = m_chipAcumulado->parentWidget();
        auto *h = fila ? qobject_cast<QHBoxLayout *>(fila->layout()) : nullptr;
        const QString texto = QStringLiteral("Acumulado ") + duracionUI(total);
        // The accessible name doubles as the record of the text last drawn. When it already
        // matches, the chip is kept and no widget is made for that second.
        if (h && m_chipAcumulado->accessibleName() != texto) {
            QWidget *nuevo = chipTrabajo(texto, TaColor::verde(), QStringLiteral("hourglass"));
            nuevo->setObjectName(QStringLiteral("chipAcumulado"));
            nuevo->setAccessibleName(texto);
            // Out of the tree at once: a hidden chip deleted a turn later marks its place to
            // be painted, and the column under it was painted again a frame after the first.
            reemplazarWidget(h, m_chipAcumulado, nuevo);
            // The pointer has to move to the new chip at once, because the next tick finds the row
            // through it.
            m_chipAcumulado = nuevo;
        }
        // A running timer shows the row even at zero seconds; a stopped one shows it only when
        // there is at least one second to report.
        if (fila)
            fila->setVisible(m_enfoque.corriendo() || total >= 1);
    }
}

// The strip ------------------------------------------------------------------------------------

std::vector<BotonBarraDetalle> DetalleTareaView::botonesBarra() const
{
    // Subtasks count as free when bloqueoDe returns nothing for this key. The subtask button asks
    // about the same key again when pressed.
    const bool subtareasLibres = !bloqueoDe(QStringLiteral("tarea.subtareas"));
    return barraDetalle(m_tarea, m_e.miUid, m_e.accionesEnToolbar, m_enfoque, subtareasLibres, bool(m_e.onAvisar));
}

// Sets m_barra and appends to m_botonesBarra without removing an earlier strip or emptying the
// list, so that has to be done before calling this again.
void DetalleTareaView::construirBarra(const std::vector<BotonBarraDetalle> &botones)
{
    // Each button's action reads the task shown when it is pressed: a strip with the same
    // buttons serves another version, or another task, as it is.
    m_barra = new QWidget(this);
    m_barra->setObjectName(QStringLiteral("barraDetalleTarea"));
    auto *flujo = new FlujoTrabajo(6.08, 6.08, m_barra);
    flujo->setContentsMargins(12, 6, 12, 6);
    for (const BotonBarraDetalle &b : botones) {
        auto *boton = new BotonTiraTrabajo(m_barra);
        // The name comes from the icon, so changing an icon in the table also changes the name the
        // button is found by.
        boton->setObjectName(QStringLiteral("barra.") + b.icono);
        TaColor tinta = TaColor::marca();
        switch (b.item) {
        case ItemBarraDetalle::aceptar: tinta = TaColor::verde(); break;
        case ItemBarraDetalle::rechazar: tinta = TaColor::rojo(); break;
        case ItemBarraDetalle::comenzar: tinta = TaColor::cian(); break;
        case ItemBarraDetalle::enfoque: tinta = TaColor::verde(); break;
        case ItemBarraDetalle::aviso: tinta = TaColor::naranja(); break;
        default: break;
        }
        // This ink is meant for text and icon over a faint wash of the tint. The accept button has
        // a solid fill and takes white for both further down.
        const QColor ink = TaColor::textoBadge(tinta).actual();
        boton->setText(b.texto);
        boton->setIcon(TaIconos::icono(b.icono, ink, 14));
        boton->setToolButtonStyle(b.item == ItemBarraDetalle::mas ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        boton->setToolTip(b.ayuda);
        boton->setAccessibleName(b.item == ItemBarraDetalle::subtarea ? QStringLiteral("Añadir subtarea") : b.texto);
        boton->setCursor(Qt::PointingHandCursor);
        QFont f = taFuente(TaEstilo::nota);
        f.setWeight(QFont::DemiBold);
        boton->setFont(f);
        QColor fondo = tinta.actual();
        // Accept is opaque, and the other buttons get 14 percent of their tint as background.
        fondo.setAlphaF(b.item == ItemBarraDetalle::aceptar ? 1.0f : 0.14f);
        const QColor texto = b.item == ItemBarraDetalle::aceptar ? QColor(Qt::white) : ink;
        if (b.item == ItemBarraDetalle::aceptar)
            boton->setIcon(TaIconos::icono(b.icono, Qt::white, 14));
        // HexArgb keeps the alpha in the colour's name; the plain form would drop it and turn the
        // faint wash into a solid fill. The second rule hides the arrow that a button with a menu
        // would otherwise draw beside its icon.
        boton->setStyleSheet(QStringLiteral("QToolButton{background:%1;color:%2;border:none;border-radius:%3px;padding:4px 10px;}"
                                            "QToolButton::menu-indicator{image:none;width:0;}")
                                 .arg(fondo.name(QColor::HexArgb), texto.name(QColor::HexArgb))
                                 .arg(b.item == ItemBarraDetalle::mas ? 12 : 12));
        switch (b.item) {
        case ItemBarraDetalle::aceptar:
            connect(boton, &QToolButton::clicked, this, [this] {
                if (m_e.store)
                    m_e.store->responderAsignacion(m_tarea, QStringLiteral("aceptada"), m_e.miUid, m_e.miNombre);
            });
            break;
        case ItemBarraDetalle::rechazar:
            connect(boton, &QToolButton::clicked, this, [this] {
                // The task is copied at the press because the question may be answered after the
                // view has moved to another version or task. The answer then goes to the task
                // named in the question.
                const Tarea t = m_tarea;
                confirmar(QStringLiteral("¿Rechazar esta tarea?"),
                          QStringLiteral("«") + acotado(t.titulo, 200) + QStringLiteral("» se marcará como rechazada y ") +
                              acotado(nombreAsignador(t, m_e.dir), 80) +
                              QStringLiteral(" lo verá. Desde el ordenador no podrás volver a aceptarla."),
                          QStringLiteral("Rechazar"), true, [this, t] {
                              if (m_e.store)
                                  m_e.store->responderAsignacion(t, QStringLiteral("rechazada"), m_e.miUid, m_e.miNombre);
                          });
            });
            break;
        case ItemBarraDetalle::hechaOReabrir:
            connect(boton, &QToolButton::clicked, this, &DetalleTareaView::alternarHecha);
            break;
        case ItemBarraDetalle::editar:
            connect(boton, &QToolButton::clicked, this, [this] {
                if (m_e.onEditar)
                    m_e.onEditar();
            });
            break;
        case ItemBarraDetalle::comenzar:
            connect(boton, &QToolButton::clicked, this, [this] {
                if (m_e.store)
                    m_e.store->comenzar(m_tarea, m_e.miUid, m_e.miNombre);
            });
            break;
        case ItemBarraDetalle::enfoque:
            connect(boton, &QToolButton::clicked, this, &DetalleTareaView::alternarEnfoque);
            break;
        case ItemBarraDetalle::aviso: {
            // The action is copied because the button outlives `botones`. The table must supply
            // one with every button of this kind, since it is read here without a test.
            const AccionAvisoTarea a = *b.aviso;
            connect(boton, &QToolButton::clicked, this, [this, a] {
                if (m_e.onAvisar)
                    m_e.onAvisar(a);
            });
            break;
        }
        case ItemBarraDetalle::subtarea:
            connect(boton, &QToolButton::clicked, this, [this] {
                // Asked again at the press, because the strip may have been built before the block
                // changed. A blocked press shows the reason and leaves the field alone.
                if (const auto b = bloqueoDe(QStringLiteral("tarea.subtareas"))) {
                    bloqueo(*b);
                    return;
                }
                // The field is scrolled into view before it takes the focus, so typing does not
                // start out of sight.
                m_panel->ensureWidgetVisible(m_campoSub);
                m_campoSub->setFocus(Qt::OtherFocusReason);
            });
            break;
        case ItemBarraDetalle::mas: {
            auto *menu = new QMenu(boton);
            menu->setObjectName(QStringLiteral("menuMasTarea"));
            boton->setMenu(menu);
            // A click on the button opens the menu directly, so this button needs no clicked
            // handler of its own.
            boton->setPopupMode(QToolButton::InstantPopup);
            // The menu is filled on every opening, so the ticked state, the icon colours and the
            // permission to delete are those of that moment. Without the clear, each opening would
            // add the entries once more.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                menu->clear();
                const QColor tinta = palette().color(QPalette::WindowText);
                connect(menu->addAction(TaIconos::icono(QStringLiteral("pencil"), tinta), QStringLiteral("Editar")), &QAction::triggered,
                        this, [this] {
                            if (m_e.onEditar)
                                m_e.onEditar();
                        });
                connect(menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar título")),
                        &QAction::triggered, this, [this] {
                            QClipboard *c = QApplication::clipboard();
                            c->clear();
                            c->setText(m_tarea.titulo);
                        });
                QMenu *estado = menu->addMenu(QStringLiteral("Estado"));
                for (const QString &e : estadosTarea()) {
                    QAction *a = estado->addAction(e);
                    a->setCheckable(true);
                    // The tick only marks the current state. Choosing that same state still calls
                    // fijarEstado with it.
                    a->setChecked(e == m_tarea.estado);
                    connect(a, &QAction::triggered, this, [this, e] { fijarEstado(e); });
                }
                // Without the permission the entry is left out, not shown disabled.
                if (m_e.puedeBorrar) {
                    menu->addSeparator();
                    connect(menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Eliminar")),
                            &QAction::triggered, this, [this] {
                                confirmar(QStringLiteral("¿Eliminar esta tarea?"),
                                          QStringLiteral("«") + acotado(m_tarea.titulo, 200) +
                                              QStringLiteral("» se borrará para todo el equipo."),
                                          QStringLiteral("Eliminar"), true, [this] {
                                              if (m_e.onEliminar)
                                                  m_e.onEliminar();
                                          });
                            });
                }
            });
            break;
        }
        }
        // Buttons enter the layout and m_botonesBarra in the table's order, so position i in that
        // list is the button made from botones[i].
        flujo->addWidget(boton);
        m_botonesBarra.append(boton);
    }
}
