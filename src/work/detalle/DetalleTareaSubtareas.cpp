// The task detail's subtasks: the section with its rows, the composer, the row's menu and its
// date picker, and the rows set in place for another task. The list is bounded before it is laid
// out: other members write it.
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/DetalleTareaPiezas.h"
#include "work/detalle/TextoDetalle.h"

#include "work/FechasTrabajo.h"
#include "work/PersonasTarea.h"
#include "work/TareasStore.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

using detalleTarea::margen;

namespace {

// Shows the task's subtasks as a progress line, one row each and a closing composer, and passes
// every edit to m_e.store. grupoSubtareas builds the section from nothing; ponerSubtareas fits an
// existing one to the task now in m_tarea, replacing only the rows that ponerFilaSubtarea cannot
// reuse. Two marks decide what can be kept: "forma" for the frame and composer, and
// "conSegundaLinea" for each row. Since rows outlive a change of task, their handlers hold a place
// in the list and look the subtask up when they run. Menus are filled as they open, and
// permissions are asked for then.
constexpr int kMaxSubtareas = 200;

// The round tick of a subtask: an 18-point circle, filled with the accent and a check when done.
class TickSubtarea : public QAbstractButton {
public:
    // The button is not checkable, so a click does not flip the circle by itself. The click goes
    // to the store, and the new state is drawn only when fijar() or a new row brings it.
    TickSubtarea(bool hecha, const TaColor &acento, QWidget *padre) : QAbstractButton(padre), m_hecha(hecha), m_acento(acento)
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
    }
    void fijar(bool hecha, const TaColor &acento)
    {
        // Rows are set again for every subtask on each pass, so an unchanged tick returns early
        // and is not repainted.
        if (hecha == m_hecha && acento == m_acento)
            return;
        m_hecha = hecha;
        m_acento = acento;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is 1.5 wide and centred on the outline, so the circle is drawn in by half of
        // that, 0.75, on each side. The stroke then ends exactly at 0 and 18 and is not clipped.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        if (m_hecha) {
            p.setPen(QPen(m_acento.actual(), 1.5));
            p.setBrush(m_acento.actual());
            p.drawEllipse(r);
            // The check is centred by hand: 4 + 10 + 4 fills the fixed 18 points. A change to the
            // size set in the constructor has to be followed here.
            p.drawPixmap(QRect(4, 4, 10, 10), TaIconos::icono(QStringLiteral("checkmark"), Qt::white, 10).pixmap(10, 10));
        } else {
            p.setPen(QPen(TaColor::etiqueta3().actual(), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(r);
        }
    }

private:
    bool m_hecha;
    TaColor m_acento;
};

// A subtask's row is built with a second line when it has an owner or a date; one without can
// show any other subtask without one.
bool conSegundaLinea(const Subtarea &s)
{
    // filaSubtarea tests the same two fields before it adds the second line. The two conditions
    // must stay alike, or a kept row would lack an owner or date, or show an old one.
    return !s.responsableUid.isEmpty() || s.venceTs;
}

} // namespace

// Subtasks -------------------------------------------------------------------------------------

QString DetalleTareaView::formaSubtareas() const
{
    // What the section's frame and composer show besides the rows: the accent, the note, whether
    // there is a progress line, the composer's lock and for whom new subtasks are.
    const Tarea &t = m_tarea;
    const std::optional<QString> candado = bloqueoDe(QStringLiteral("tarea.subtareas"));
    // The parts are joined by tabs into one string that grupoSubtareas stores and ponerSubtareas
    // compares. Whatever else the frame or composer comes to depend on has to be added here, or a
    // section built for another state would be kept.
    return acentoTareaDetalle(t, m_e.tiposPropios).actual().name(QColor::HexArgb) + QLatin1Char('\t') +
           QString::number(t.subtareas.isEmpty() ? 0 : t.subtareas.size() > kMaxSubtareas ? 2 : 1) + QLatin1Char('\t') +
           (candado ? QStringLiteral("candado:") + *candado : QString()) + QLatin1Char('\t') + m_nuevaSubResponsable;
}

// Fits the section to m_tarea without building it again. Each false is returned before anything
// has been altered, and tells the caller that a new section is needed.
bool DetalleTareaView::ponerSubtareas(QWidget *seccion)
{
    auto *g = qobject_cast<GrupoTrabajo *>(seccion);
    // An equal form also guarantees that the progress line is there exactly when it is needed:
    // going from no subtasks to one changes the middle part from 0 to 1, and passing 200 changes
    // it to 2 because the note differs.
    if (!g || g->property("forma").toString() != formaSubtareas())
        return false;
    const Tarea &t = m_tarea;
    const QList<Subtarea> subs = t.subtareas.mid(0, kMaxSubtareas);
    const int primera = subs.isEmpty() ? 0 : 1;   // the progress line
    // The section must hold at least the composer, plus the progress line when there are subtasks;
    // otherwise the row arithmetic below would go negative.
    if (g->filas() < primera + 1)
        return false;
    if (primera) {
        // Counted over the whole list and not over the rows shown: with 250 subtasks the line
        // reads out of 250 though only 200 have a row. The list is not empty here, so the division
        // below has no zero divisor.
        const auto hechas = std::count_if(t.subtareas.begin(), t.subtareas.end(), [](const Subtarea &s) { return s.hecha; });
        QWidget *cab = g->fila(0);
        auto *barra = cab ? cab->findChild<BarraTrabajo *>() : nullptr;
        auto *cuenta = cab ? cab->findChild<QLabel *>(QStringLiteral("cuentaSubtareas")) : nullptr;
        if (!barra || !cuenta)
            return false;
        barra->setValor(double(hechas) / double(t.subtareas.size()));
        cuenta->setText(QString::number(hechas) + QLatin1Char('/') + QString::number(t.subtareas.size()));
    }
    // The rows there are take the subtasks in order; the rest are added or taken out.
    const int antes = g->filas() - 1 - primera;
    // With a progress line, 3 rows and the composer, filas() is 5 and antes is 3. For 5 subtasks,
    // the first three rows are set in place and the other two go in at 4 and 5, which keeps the
    // composer last.
    for (int k = 0; k < subs.size(); ++k) {
        const int i = primera + k;
        if (k >= antes)
            g->insertar(i, filaSubtarea(subs[k], k));
        else if (!ponerFilaSubtarea(g->fila(i), subs[k], k))
            g->reemplazar(i, filaSubtarea(subs[k], k));
    }
    // Runs from the end so that taking a row out does not shift those still to be removed. Going
    // from 3 rows to 1, it removes positions 3 and then 2.
    for (int k = antes - 1; k >= int(subs.size()); --k)
        g->quitar(primera + k);
    // The heading counts all the subtasks, as when the section was built, and not just the rows
    // laid out.
    if (auto *cabecera = g->findChild<TaCabeceraSeccion *>())
        cabecera->setConteo(int(t.subtareas.size()), false);
    return true;
}

// Sets an existing row to another subtask, or returns false with the row untouched so that
// ponerSubtareas replaces it. Everything filaSubtarea takes from the subtask for a one-line row
// has to be set again here.
bool DetalleTareaView::ponerFilaSubtarea(QWidget *fila, const Subtarea &s, int indice)
{
    // A second line is neither added nor removed in place: a row that has one, or a subtask that
    // needs one, leads to a new row.
    if (!fila || fila->property("conSegundaLinea").toBool() || conSegundaLinea(s))
        return false;
    auto *tick = fila->findChild<QAbstractButton *>(QStringLiteral("tickSubtarea"));
    auto *texto = fila->findChild<TextoDetalle *>(QStringLiteral("textoSubtarea"));
    auto *opciones = fila->findChild<QToolButton *>(QStringLiteral("opcionesSubtarea"));
    // The row's handlers captured their index when it was built, so a row is only good for the
    // same place in the list. At another place its tick would act on the wrong subtask.
    if (!tick || !texto || !opciones || fila->property("indice").toInt() != indice)
        return false;
    fila->setObjectName(QStringLiteral("subtarea.") + s.id.left(64));
    // findChild cannot look for TickSubtarea itself, which has no Q_OBJECT, so the button is found
    // by base class and name and then cast. The cast holds only while filaSubtarea gives that name
    // to nothing but a TickSubtarea.
    static_cast<TickSubtarea *>(tick)->fijar(s.hecha, taProfundizaParaBlanco(acentoTareaDetalle(m_tarea, m_e.tiposPropios), 3.0));
    tick->setToolTip(s.hecha ? QStringLiteral("Reabrir subtarea") : QStringLiteral("Marcar subtarea"));
    tick->setAccessibleName(QStringLiteral("Subtarea: ") + acotado(s.texto, 200));
    tick->setAccessibleDescription(s.hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    texto->fijar(acotado(s.texto, 2000), s.hecha ? TaColor::etiqueta3() : TaColor::etiqueta(), s.hecha);
    opciones->setAccessibleName(QStringLiteral("Opciones de la subtarea ") + acotado(s.texto, 200));
    return true;
}

QWidget *DetalleTareaView::grupoSubtareas()
{
    const Tarea &t = m_tarea;
    QString pie = QStringLiteral("Cada subtarea puede tener su propio responsable y su propia fecha, o ascender a tarea.");
    // The note gives the limit and not the total, so it reads the same for 201 and for 350
    // subtasks. That is why the form needs only one value for every longer list.
    if (t.subtareas.size() > kMaxSubtareas)
        pie += QStringLiteral(" Se muestran las primeras %1.").arg(kMaxSubtareas);
    auto *g = nuevoGrupoTrabajo({.titulo = QStringLiteral("SUBTAREAS"),
                                 .icono = QStringLiteral("checklist"),
                                 .color = acentoTareaDetalle(t, m_e.tiposPropios),
                                 .conteo = int(t.subtareas.size()),
                                 .pie = pie,
                                 .insetSeparador = 33.2},
                                this);
    // Without subtasks there is no progress line, which also avoids dividing by zero for the bar.
    // ponerSubtareas relies on the line being row 0 when it exists.
    if (!t.subtareas.isEmpty()) {
        const auto hechas = std::count_if(t.subtareas.begin(), t.subtareas.end(), [](const Subtarea &s) { return s.hecha; });
        auto *cab = new QWidget;
        auto *h = new QHBoxLayout(cab);
        h->setContentsMargins(9, 6, 9, 6);
        h->setSpacing(6);
        h->addWidget(new BarraTrabajo(double(hechas) / double(t.subtareas.size()), acentoTareaDetalle(t, m_e.tiposPropios), 5, cab), 1);
        auto *cuenta = taEtiqueta(QString::number(hechas) + QLatin1Char('/') + QString::number(t.subtareas.size()), TaEstilo::nota,
                                TaColor::etiqueta2(), cab);
        cuenta->setObjectName(QStringLiteral("cuentaSubtareas"));
        h->addWidget(cuenta);
        g->agregar(cab);
    }
    const QList<Subtarea> subs = t.subtareas.mid(0, kMaxSubtareas);
    for (int k = 0; k < subs.size(); ++k)
        g->agregar(filaSubtarea(subs[k], k));

    // The composer, or the locked line.
    auto *composer = new QWidget;
    composer->setObjectName(QStringLiteral("composerSubtarea"));
    auto *h = new QHBoxLayout(composer);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(6);
    // With the permission missing, the composer only shows a locked line: the text field is not
    // put in, and a click on the padlock passes the reason to bloqueo().
    if (const auto b = bloqueoDe(QStringLiteral("tarea.subtareas"))) {
        h->addWidget(taEtiqueta(QStringLiteral("Añadir subtarea"), TaEstilo::cuerpo, TaColor::etiqueta2()));
        h->addStretch(1);
        auto *c = new QToolButton;
        c->setObjectName(QStringLiteral("candado"));
        c->setAutoRaise(true);
        c->setIcon(TaIconos::icono(QStringLiteral("lock.fill"), TaColor::etiqueta2().actual(), 14));
        c->setText(QStringLiteral("Sin permiso"));
        c->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        c->setToolTip(*b);
        const QString m = *b;
        connect(c, &QToolButton::clicked, this, [this, m] { bloqueo(m); });
        h->addWidget(c);
    } else {
        auto *mas = new QLabel;
        mas->setPixmap(TaIconos::icono(QStringLiteral("plus.circle"), TaColor::marca().actual(), 14).pixmap(14, 14));
        h->addWidget(mas);
        // The field is a member that is moved into each new composer, so what is being typed is
        // not lost by a rebuild. As it becomes a child here, it must be taken out before an old
        // section is deleted, because Qt deletes children with their parent.
        h->addWidget(m_campoSub, 1);
        m_campoSub->show();
        auto *duenos = new QToolButton;
        duenos->setObjectName(QStringLiteral("duenoSubtarea"));
        duenos->setAutoRaise(true);
        duenos->setCursor(Qt::PointingHandCursor);
        duenos->setToolTip(QStringLiteral("A quién le toca esta subtarea"));
        duenos->setPopupMode(QToolButton::InstantPopup);
        duenos->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
        // Without the first test, an empty uid would read as "Yo" when the user's own uid is empty
        // too.
        const auto nombre = [this](const QString &uid) {
            return !m_e.miUid.isEmpty() && uid == m_e.miUid ? QStringLiteral("Yo")
                                                            : acotado(nombreDeUid(uid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 60);
        };
        if (m_nuevaSubResponsable.isEmpty()) {
            duenos->setIcon(TaIconos::icono(QStringLiteral("person.badge.plus"), TaColor::marca().actual(), 14));
            duenos->setAccessibleName(QStringLiteral("Para quien tenga la tarea"));
        } else {
            duenos->setIcon(TaIconos::icono(QStringLiteral("person.crop.circle.fill"), TaColor::marca().actual(), 14));
            duenos->setText(QStringLiteral("Para ") + nombre(m_nuevaSubResponsable));
            duenos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        auto *menu = new QMenu(duenos);
        // Filled as it opens, from the task shown then (the composer stays across tasks).
        const auto llenar = [this, menu, nombre] {
            // The fill runs again at each opening, so the earlier actions are removed first;
            // clear() deletes them together with their connections.
            menu->clear();
            connect(menu->addAction(QStringLiteral("A quien tenga la tarea")), &QAction::triggered, this, [this] {
                m_nuevaSubResponsable.clear();
                // The button's icon and text are only set while the composer is built, so a new
                // choice needs a rebuild. The choice is also part of the form, which keeps a
                // section showing the previous one from being reused.
                reconstruir();
            });
            menu->addSeparator();
            // At most 200 people are listed, and each handler copies its uid because the list is a
            // temporary.
            for (const QString &uid : uidsElegibles(candidatosSubtarea(m_tarea, m_e.miUid), m_e.dir).mid(0, 200))
                connect(menu->addAction(nombre(uid)), &QAction::triggered, this, [this, uid] {
                    m_nuevaSubResponsable = uid;
                    reconstruir();
                });
        };
        llenar();
        connect(menu, &QMenu::aboutToShow, this, llenar);
        duenos->setMenu(menu);
        h->addWidget(duenos);
        auto *anadir = new QPushButton(QStringLiteral("Añadir"));
        anadir->setObjectName(QStringLiteral("anadirSubtarea"));
        const auto habilitar = [this, anadir] {
            // Works on a copy, since remove() changes the string it is called on. Spaces and tabs
            // are dropped wherever they are, so the button is off for blanks alone and on as soon
            // as anything else is typed.
            QString s = m_campoSub->text();
            anadir->setEnabled(!s.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).isEmpty());
        };
        // The button is the context object because the field outlives it: once a rebuild deletes
        // the button, the connection goes too and the handler cannot reach a deleted widget.
        connect(m_campoSub, &QLineEdit::textChanged, anadir, habilitar);
        habilitar();
        connect(anadir, &QPushButton::clicked, this, &DetalleTareaView::agregarSub);
        h->addWidget(anadir);
    }
    // The composer has to be the last row, since ponerSubtareas takes one off filas() for it.
    g->agregar(composer);
    g->setProperty("forma", formaSubtareas());
    return g;
}

std::optional<Subtarea> DetalleTareaView::subtareaEn(int indice) const
{
    // With 3 subtasks, 0 to 2 are valid, and -1 or 3 give nothing. A kept row may ask for a place
    // that has gone since the task lost subtasks, so callers have to handle the empty result. The
    // subtask is returned as a copy and stays usable if m_tarea changes.
    if (indice < 0 || indice >= m_tarea.subtareas.size())
        return std::nullopt;
    return m_tarea.subtareas.at(indice);
}

QWidget *DetalleTareaView::filaSubtarea(const Subtarea &s, int indice)
{
    // The row's actions read the subtask at its place in the task shown when they run: a row
    // kept for another version or task acts on what it shows.
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("subtarea.") + s.id.left(64));
    // These two properties are what ponerFilaSubtarea reads to decide whether the row can be kept.
    fila->setProperty("indice", indice);
    fila->setProperty("conSegundaLinea", conSegundaLinea(s));
    auto *v = new QVBoxLayout(fila);
    v->setContentsMargins(9, 6, 9, 6);
    v->setSpacing(2);
    auto *linea = new QHBoxLayout;
    linea->setSpacing(6);
    auto *tick = new TickSubtarea(s.hecha, taProfundizaParaBlanco(acentoTareaDetalle(m_tarea, m_e.tiposPropios), 3.0), fila);
    tick->setObjectName(QStringLiteral("tickSubtarea"));
    tick->setToolTip(s.hecha ? QStringLiteral("Reabrir subtarea") : QStringLiteral("Marcar subtarea"));
    tick->setAccessibleName(QStringLiteral("Subtarea: ") + acotado(s.texto, 200));
    tick->setAccessibleDescription(s.hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    // Captures the place and not s, which belongs to the task the row was built for. If the place
    // holds no subtask any more, the click does nothing.
    connect(tick, &QAbstractButton::clicked, this, [this, indice] {
        if (const auto s = subtareaEn(indice); s && m_e.store)
            m_e.store->alternarSubtarea(m_tarea, s->id);
    });
    linea->addWidget(tick, 0, Qt::AlignTop);
    auto *texto = new TextoDetalle(acotado(s.texto, 2000), taFuente(TaEstilo::cuerpo), s.hecha ? TaColor::etiqueta3() : TaColor::etiqueta(),
                                   s.hecha, fila);
    texto->setObjectName(QStringLiteral("textoSubtarea"));
    linea->addWidget(texto, 1);
    auto *opciones = new QToolButton(fila);
    opciones->setObjectName(QStringLiteral("opcionesSubtarea"));
    opciones->setAutoRaise(true);
    opciones->setCursor(Qt::PointingHandCursor);
    opciones->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta2().actual(), 16));
    opciones->setToolTip(QStringLiteral("Delegar, fechar, ascender a tarea o eliminar"));
    opciones->setAccessibleName(QStringLiteral("Opciones de la subtarea ") + acotado(s.texto, 200));
    opciones->setPopupMode(QToolButton::InstantPopup);
    opciones->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{image:none;width:0;}"));
    auto *menu = new QMenu(opciones);
    // Filled at each opening, so it shows the current subtask and permissions even though the row
    // may have been built for another task.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, indice] {
        if (const auto s = subtareaEn(indice))
            llenarMenuSubtarea(menu, *s);
    });
    opciones->setMenu(menu);
    linea->addWidget(opciones, 0, Qt::AlignTop);
    v->addLayout(linea);
    // The same options as the row's context menu.
    fila->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fila, &QWidget::customContextMenuRequested, this, [this, fila, indice](const QPoint &p) {
        const auto s = subtareaEn(indice);
        if (!s)
            return;
        // The menu lives on the stack for the length of exec(). It works from the copy in s, and
        // the row is used only to place the menu before it opens.
        QMenu m;
        llenarMenuSubtarea(&m, *s);
        m.exec(fila->mapToGlobal(p));
    });

    if (!s.responsableUid.isEmpty() || s.venceTs) {
        auto *detalle = new QHBoxLayout;
        // The indent is the tick's 18 points plus the 6 of spacing, so the owner and date start
        // under the text and not under the circle.
        detalle->setContentsMargins(24, 0, 0, 0);
        detalle->setSpacing(6);
        if (!s.responsableUid.isEmpty()) {
            const QString nombre = !m_e.miUid.isEmpty() && s.responsableUid == m_e.miUid
                                       ? QStringLiteral("Yo")
                                       : acotado(nombreDeUid(s.responsableUid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 60);
            const auto it = m_e.dir.constFind(s.responsableUid);
            // An owner missing from the directory still gets a pill, without a photo and with the
            // fallback name.
            auto *pildora = new PildoraPersonaTrabajo(nombre, it != m_e.dir.cend() ? it->fotoUrl : std::nullopt,
                                                      colorPersonaTrabajo(s.responsableUid), std::nullopt, {}, fila);
            pildora->setNombreAvatar(nombreAvatarTrabajo(s.responsableUid, m_e.dir, m_e.miUid));
            detalle->addWidget(pildora);
        }
        if (s.venceTs)
            detalle->addWidget(chipTrabajo(etiquetaVenceUI(*s.venceTs, m_reloj), subtareaVencida(s, m_reloj.ahora()) ? TaColor::rojo() : TaColor::marca(),
                                           QStringLiteral("calendar")));
        detalle->addStretch(1);
        v->addLayout(detalle);
    }
    return fila;
}

void DetalleTareaView::llenarMenuSubtarea(QMenu *menu, const Subtarea &s)
{
    menu->clear();
    const QColor tinta = palette().color(QPalette::WindowText);
    // The actions keep the id, which goes on naming the same subtask if the list is reordered
    // while the menu is open; a place in the list would not.
    const QString id = s.id;
    connect(menu->addAction(TaIconos::icono(s.hecha ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("checkmark.circle"), tinta),
                            s.hecha ? QStringLiteral("Reabrir subtarea") : QStringLiteral("Marcar subtarea")),
            &QAction::triggered, this, [this, id] {
                if (m_e.store)
                    m_e.store->alternarSubtarea(m_tarea, id);
            });
    menu->addSeparator();
    const std::optional<QString> sub = bloqueoDe(QStringLiteral("tarea.subtareas"));
    // An empty outer optional stands for a field that this edit does not touch. For the date there
    // are three cases: std::nullopt leaves it out, an outer value holding a date sets it, and an
    // outer value holding an empty one removes it. The owner works alike, with an empty string for
    // no owner.
    const auto editar = [this, id](std::optional<QString> resp, std::optional<std::optional<QDateTime>> vence) {
        if (m_e.store)
            m_e.store->editarSubtarea(m_tarea, id, resp, vence, m_e.miUid, m_e.miNombre);
    };
    if (sub) {
        // The reason heads the locked entry, which replaces both submenus, so neither owner nor
        // date can be chosen.
        menu->addSection(acotado(*sub, 200));
        menu->addAction(TaIconos::icono(QStringLiteral("lock.fill"), tinta), QStringLiteral("Delegar o poner fecha"))->setEnabled(false);
    } else {
        QMenu *resp = menu->addMenu(QStringLiteral("Responsable"));
        // The empty QString is a value and so clears the owner; passing std::nullopt here would
        // ask for no change at all.
        connect(resp->addAction(QStringLiteral("A quien tenga la tarea")), &QAction::triggered, this, [editar] { editar(QString(), std::nullopt); });
        resp->addSeparator();
        for (const QString &uid : uidsElegibles(candidatosSubtarea(m_tarea, m_e.miUid), m_e.dir).mid(0, 200)) {
            const QString nombre = !m_e.miUid.isEmpty() && uid == m_e.miUid
                                       ? QStringLiteral("Yo")
                                       : acotado(nombreDeUid(uid, m_e.dir, std::nullopt, QStringLiteral("Sin nombre")), 60);
            connect(resp->addAction(nombre), &QAction::triggered, this, [editar, uid] { editar(uid, std::nullopt); });
        }
        QMenu *fecha = menu->addMenu(QStringLiteral("Fecha"));
        // The clock is read when the action is chosen and not when the menu is filled, so a menu
        // left open past midnight still gives the right day.
        connect(fecha->addAction(QStringLiteral("Hoy")), &QAction::triggered, this,
                [this, editar] { editar(std::nullopt, std::optional<QDateTime>(inicioDiaEn(m_reloj.ahora(), 0))); });
        connect(fecha->addAction(QStringLiteral("Mañana")), &QAction::triggered, this,
                [this, editar] { editar(std::nullopt, std::optional<QDateTime>(inicioDiaEn(m_reloj.ahora(), 1))); });
        connect(fecha->addAction(QStringLiteral("Elegir fecha…")), &QAction::triggered, this, [this, s] { abrirFechaSubtarea(s); });
        // Offered only when there is a date to remove. The std::optional<QDateTime>() it passes
        // becomes an outer value with nothing inside, unlike the std::nullopt used for the owner
        // beside it.
        if (s.venceTs) {
            fecha->addSeparator();
            connect(fecha->addAction(QStringLiteral("Quitar la fecha")), &QAction::triggered, this,
                    [editar] { editar(std::nullopt, std::optional<QDateTime>()); });
        }
    }
    menu->addSeparator();
    // Promotion both removes a subtask and creates a task, so it needs both permissions. If both
    // are missing, the reason for subtasks is the one shown; if only "tarea.crear" is, the owner
    // and date submenus above stay available.
    const std::optional<QString> promover = sub ? sub : bloqueoDe(QStringLiteral("tarea.crear"));
    if (promover) {
        QAction *a = menu->addAction(TaIconos::icono(QStringLiteral("lock.fill"), tinta), QStringLiteral("Convertir en tarea…"));
        a->setEnabled(false);
        a->setToolTip(*promover);
        // A QMenu does not show its actions' tooltips by default, and the reason for the lock is
        // only given there.
        menu->setToolTipsVisible(true);
    } else {
        connect(menu->addAction(TaIconos::icono(QStringLiteral("arrow.up.forward.square"), tinta), QStringLiteral("Convertir en tarea…")),
                &QAction::triggered, this, [this, s] {
                    confirmar(QStringLiteral("¿Convertir esta subtarea en una tarea?"),
                              QStringLiteral("«") + acotado(s.texto, 200) + QStringLiteral("» nacerá como una tarea nueva con «") +
                                  acotado(m_tarea.titulo, 200) +
                                  QStringLiteral("» de origen, y dejará de ser una subtarea de esta. Las dos lo apuntan en su actividad."),
                              QStringLiteral("Convertir en tarea"), false, [this, s] {
                                  // Asked again at the moment it runs.
                                  if (const auto b = bloqueoDe(QStringLiteral("tarea.subtareas"))) {
                                      // The permission may have changed while the question was
                                      // open. The reason then goes to bloqueo() and the return
                                      // keeps the store from being called.
                                      bloqueo(*b);
                                      return;
                                  }
                                  if (const auto b = bloqueoDe(QStringLiteral("tarea.crear"))) {
                                      bloqueo(*b);
                                      return;
                                  }
                                  if (m_e.store)
                                      m_e.store->promoverSubtarea(m_tarea, s.id, m_e.miUid, m_e.miNombre, m_e.dir);
                              });
                });
    }
    // Copied out because s refers to an object of the caller that may not outlive the menu's
    // opening; the clipboard gets the whole text and not the shortened one of the row.
    const QString texto = s.texto;
    connect(menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), tinta), QStringLiteral("Copiar texto")), &QAction::triggered,
            this, [texto] {
                QClipboard *c = QApplication::clipboard();
                c->clear();
                c->setText(texto);
            });
    menu->addSeparator();
    connect(menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()), QStringLiteral("Eliminar subtarea")),
            &QAction::triggered, this, [this, id] {
                if (m_e.store)
                    m_e.store->quitarSubtarea(m_tarea, id, m_e.miUid, m_e.miNombre);
            });
}

void DetalleTareaView::abrirFechaSubtarea(const Subtarea &s)
{
    // One picker at a time. Pickers delete themselves on closing, so this test depends on
    // m_selectorFecha being null once an earlier one is gone.
    if (m_selectorFecha)
        m_selectorFecha->close();
    // The calendar opens on the subtask's own date, else on the task's, else on today. A subtask
    // without a date in a task due on the 14th starts on the 14th.
    const QDateTime elegida = s.venceTs ? *s.venceTs : m_tarea.venceTs ? *m_tarea.venceTs : inicioDiaEn(m_reloj.ahora(), 0);
    // As a Qt::Popup it closes when the user clicks outside it, which leaves the date as it was.
    auto *d = new QDialog(this, Qt::Popup);
    d->setObjectName(QStringLiteral("selectorFechaSubtarea"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setMinimumWidth(280);
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(9);
    auto *texto = taEtiqueta(acotado(s.texto, 200), TaEstilo::subencabezado, TaColor::etiqueta2(), d);
    texto->setWordWrap(true);
    // Keeps a long text to two lines: with a line spacing of 17 the label gets at most 17 * 2 + 2
    // = 36 pixels.
    texto->setMaximumHeight(QFontMetrics(texto->font()).lineSpacing() * 2 + 2);
    v->addWidget(texto);
    auto *cal = new QCalendarWidget(d);
    cal->setSelectedDate(elegida.date());
    v->addWidget(cal);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    auto *poner = new QPushButton(QStringLiteral("Poner fecha"), d);
    poner->setDefault(true);
    botones->addWidget(cancelar);
    botones->addWidget(poner);
    v->addLayout(botones);
    connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    const QString id = s.id;
    // The dialog is the context object, so the connection ends with it. The id is captured while
    // m_tarea is read at the click, since the popup may have been open across an update of the
    // task.
    connect(poner, &QPushButton::clicked, d, [this, d, cal, id] {
        if (m_e.store)
            m_e.store->editarSubtarea(m_tarea, id, std::nullopt,
                                      std::optional<QDateTime>(inicioDiaEn(QDateTime(cal->selectedDate(), QTime(12, 0)), 0)),
                                      m_e.miUid, m_e.miNombre);
        // Comes last because accept() closes the dialog, and WA_DeleteOnClose then deletes it.
        d->accept();
    });
    d->move(QCursor::pos());
    m_selectorFecha = d;
    d->show();
}

void DetalleTareaView::agregarSub()
{
    // The composer has no field when locked, but the permission may have gone after it was built.
    // The text stays in the field in that case.
    if (bloqueoDe(QStringLiteral("tarea.subtareas")))
        return;
    QString sinBlancos = m_campoSub->text();
    // Only spaces and tabs are stripped at this point, the same blanks that keep "Añadir" off.
    // Pressing it is impossible with those alone, and if the method is reached another way the
    // field is left as it is.
    while (!sinBlancos.isEmpty() && (sinBlancos.front() == QLatin1Char(' ') || sinBlancos.front() == QLatin1Char('\t')))
        sinBlancos.remove(0, 1);
    if (sinBlancos.isEmpty())
        return;
    // trimmed() also removes other white space. A lone non-breaking space turns the button on and
    // passes the test above, but ends up empty here, so the field is cleared and nothing is added.
    const QString texto = sinBlancos.trimmed();
    if (texto.isEmpty()) {
        m_campoSub->clear();
        return;
    }
    Subtarea s;
    // The id is made here, before the store sees the subtask. Without braces it has 36 characters,
    // so the 64-character cut in the row's object name leaves it whole.
    s.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    s.texto = texto;
    // The chosen owner is not reset afterwards, so several subtasks in a row can go to the same
    // person. Empty means whoever has the task.
    s.responsableUid = m_nuevaSubResponsable;
    s.ts = m_reloj.ahora();
    if (m_e.store)
        m_e.store->agregarSubtarea(m_tarea, s, m_e.miUid, m_e.miNombre);
    // Clearing fires textChanged, which turns "Añadir" off until something is typed again.
    m_campoSub->clear();
}
