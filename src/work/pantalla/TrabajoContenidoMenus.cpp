// The menus of the work screen's list bar: "Fechas" (the day or month view, the team's
// agenda), the completed history (and the day picker it opens), the filters, and "Más" (what to
// create, where to go, the activity).
#include "work/pantalla/TrabajoContenido.h"

#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/PanelTareasTrabajo.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QActionGroup>
#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Four of these methods empty the menu they are given and build it again from the model, the
// current lens and the date mode, so ticks, counts and locks are those of the moment of filling.
// The entries then act through setLente, setModoFechas, the model's setters or a sheet handed to
// setHoja. What leads into the history sets the completed lens first and only then asks
// m_panelTareas to jump to a day. The day picker is a popup remembered in m_selectorDia.
void TrabajoContenido::llenarMenuFechas(QMenu *m)
{
    m->clear();
    // The label colour is read at each call, so filling the menu again picks up the colour in
    // force by then.
    const auto icono = [](const QString &s) { return TaIconos::icono(s, TaColor::etiqueta().actual()); };
    // The day or month choice is offered on the tasks tab alone; the agenda entry below is there
    // on every tab.
    if (m_modelo.pestana() == PestanaTrabajo::tareas) {
        m->addSection(QStringLiteral("Fechas"));
        auto *grupo = new QActionGroup(m);
        for (auto [modo, texto, simbolo] : {std::tuple{ModoFechasTrabajo::dia, "Días", "calendar.day.timeline.left"},
                                            std::tuple{ModoFechasTrabajo::mes, "Mes", "calendar"}}) {
            // The init capture copies the mode: a structured binding can't be captured by its
            // plain name before C++20, and the loop variable is gone by the time of the click.
            QAction *a = m->addAction(icono(QString::fromLatin1(simbolo)), QString::fromUtf8(texto), this,
                                      [this, modo = modo] { setModoFechas(modo); });
            a->setCheckable(true);
            // setChecked doesn't emit triggered, so ticking the current mode here doesn't run
            // setModoFechas.
            a->setChecked(m_modoFechas == modo);
            grupo->addAction(a);
        }
        m->addSeparator();
    }
    // With 3 unanswered the entry reads "Agenda del equipo… (3 sin responder)"; with 0 the
    // brackets are left out.
    const int n = m_modelo.eventosSinResponder();
    m->addAction(icono(QStringLiteral("calendar.badge.clock")),
                 n > 0 ? QStringLiteral("Agenda del equipo… (%1 sin responder)").arg(n) : QStringLiteral("Agenda del equipo…"), this,
                 [this] { m_modelo.setHoja(HojaTrabajo{HojaTrabajo::Tipo::agenda}); });
}

// Leaving the history goes to "todas", not to the lens that was on before: pendientes, then
// completadas, then todas.
void TrabajoContenido::alternarHistorial()
{
    setLente(m_lente == LenteTareas::completadas ? LenteTareas::todas : LenteTareas::completadas);
}

void TrabajoContenido::llenarMenuCompletadas(QMenu *m)
{
    m->clear();
    const auto icono = [](const QString &s) { return TaIconos::icono(s, TaColor::etiqueta().actual()); };
    m->addAction(icono(QStringLiteral("smallcircle.filled.circle")), QStringLiteral("Ver las de hoy"), this, [this] {
        setLente(LenteTareas::completadas);
        // Today is worked out on the click, so a menu left open past midnight jumps to the new
        // day.
        m_panelTareas->saltarACompletadas(claveDia(QDateTime::currentDateTime()));
    });
    m->addAction(icono(QStringLiteral("calendar")), QStringLiteral("Ver las de un día…"), this, [this] { elegirDiaCompletadas(); });
    if (m_lente == LenteTareas::completadas) {
        m->addSeparator();
        m->addAction(icono(QStringLiteral("xmark.circle")), QStringLiteral("Salir del historial"), this,
                     [this] { setLente(LenteTareas::todas); });
    }
}

void TrabajoContenido::elegirDiaCompletadas()
{
    // History on first; the picker opens on the list's day, under the history control.
    setLente(LenteTareas::completadas);
    // A picker still open is closed first, so two don't stand at once.
    if (m_selectorDia)
        m_selectorDia->close();
    auto *d = new QDialog(this, Qt::Popup);
    d->setObjectName(QStringLiteral("diaCompletadas"));
    // Accepting, cancelling or clicking outside the popup all end in its deletion, and its child
    // widgets go with it.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setMinimumWidth(280);
    auto *v = new QVBoxLayout(d);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(9);
    auto *titulo = new QLabel(QStringLiteral("Ir al día en que las cerraste"), d);
    taEstilo(titulo, TaEstilo::leyenda2, TaColor::etiqueta2());
    v->addWidget(titulo);
    auto *cal = new QCalendarWidget(d);
    cal->setObjectName(QStringLiteral("calendarioCompletadas"));
    cal->setLocale(localeTrabajo());
    cal->setFirstDayOfWeek(TaCalendarioTrabajo::compartido().copia().primerDia);
    // The date is taken after the change to local time: 23:30 UTC on the 5th is already the 6th at
    // UTC+1.
    cal->setSelectedDate(m_modelo.dia().toLocalTime().date());
    v->addWidget(cal);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(6);
    fila->addStretch(1);
    auto *cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    auto *ir = new QPushButton(QStringLiteral("Ir a ese día"), d);
    ir->setObjectName(QStringLiteral("irADiaCompletadas"));
    ir->setDefault(true);
    ir->setAutoDefault(true);
    fila->addWidget(cancelar);
    fila->addWidget(ir);
    v->addLayout(fila);
    connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    // Enter or a double click on a date presses the button, so both ways run the same handler.
    connect(cal, &QCalendarWidget::activated, ir, &QPushButton::click);
    // With d as context, the connection ends with the dialog.
    connect(ir, &QPushButton::clicked, d, [this, d, cal] {
        // Read before accept(), which closes the dialog that owns the calendar.
        const QDate f = cal->selectedDate();
        d->accept();
        // Padded with zeros: 5 March 2024 gives "2024-03-05".
        m_panelTareas->saltarACompletadas(QString::asprintf("%04d-%02d-%02d", f.year(), f.month(), f.day()));
    });
    m_selectorDia = d;
    // The size has to be settled before the move, which centres by width: under a control 100
    // wide, a dialog 300 wide starts at 50 - 150 = -100, that is, 100 to the left of the control's
    // edge.
    d->adjustSize();
    d->move(m_completadas->mapToGlobal(QPoint(m_completadas->width() / 2 - d->width() / 2, m_completadas->height())));
    d->show();
    cal->setFocus();
}

void TrabajoContenido::llenarMenuFiltros(QMenu *m)
{
    m->clear();
    const auto icono = [](const QString &s) { return TaIconos::icono(s, TaColor::etiqueta().actual()); };
    // The lens (the history and the overdue only in "Mis tareas"), favourites, priority.
    m->addSection(QStringLiteral("Estado"));
    auto *lentes = new QActionGroup(m);
    const bool misTareas = m_modelo.vista() == VistaTareas::paraTi;
    for (auto [l, simbolo] : {std::pair{LenteTareas::todas, "tray.full"}, std::pair{LenteTareas::pendientes, "circle"},
                              std::pair{LenteTareas::completadas, "checkmark.circle"},
                              std::pair{LenteTareas::atrasadas, "exclamationmark.circle"}}) {
        // Outside "Mis tareas" just "todas" and "pendientes" remain.
        if (!misTareas && (l == LenteTareas::completadas || l == LenteTareas::atrasadas))
            continue;
        QAction *a = m->addAction(icono(QString::fromLatin1(simbolo)), textoLente(l), this, [this, l = l] { setLente(l); });
        a->setCheckable(true);
        a->setChecked(m_lente == l);
        lentes->addAction(a);
    }
    m->addSeparator();
    // The bool is the state after the click, so it goes to the model as it is.
    QAction *fav = m->addAction(QStringLiteral("Solo favoritas"), this, [this](bool on) { m_modelo.setSoloFavoritas(on); });
    fav->setCheckable(true);
    fav->setChecked(m_modelo.soloFavoritas());
    m->addSection(QStringLiteral("Prioridad"));
    auto *prioridades = new QActionGroup(m);
    // The label is also the value stored and compared in the model, so changing a text here
    // changes the filter. "Todas" is the value "Quitar filtros" goes back to.
    for (const char *p : {"Todas", "Baja", "Media", "Alta"}) {
        const QString valor = QString::fromUtf8(p);
        QAction *a = m->addAction(valor, this, [this, valor] { m_modelo.setPrioridadFiltro(valor); });
        a->setCheckable(true);
        a->setChecked(m_modelo.prioridadFiltro() == valor);
        prioridades->addAction(a);
    }
    if (filtrosPuestos()) {
        m->addSeparator();
        m->addAction(icono(QStringLiteral("xmark.circle")), QStringLiteral("Quitar filtros"), this, [this] {
            setLente(LenteTareas::todas);
            m_modelo.setSoloFavoritas(false);
            m_modelo.setPrioridadFiltro(QStringLiteral("Todas"));
        });
    }
}

void TrabajoContenido::llenarMenuMas(QMenu *m)
{
    m->clear();
    const auto icono = [](const QString &s) { return TaIconos::icono(s, TaColor::etiqueta().actual()); };
    m->addSection(QStringLiteral("Crear"));
    // The gate is asked for the symbol; choosing a locked entry shows its message instead.
    const bool bloqueada = m_modelo.bloqueoDeGesto && m_modelo.bloqueoDeGesto(QStringLiteral("tarea.crear"));
    // The entry stays enabled even when locked, since nuevaTareaSiSePuede has to run for the
    // message to appear.
    QAction *tarea = m->addAction(icono(bloqueada ? QStringLiteral("lock") : QStringLiteral("checklist")), QStringLiteral("Nueva tarea"),
                                  this, [this] { m_modelo.nuevaTareaSiSePuede(QString(), m_modelo.dia()); });
    tarea->setProperty("simbolo", bloqueada ? QStringLiteral("lock") : QStringLiteral("checklist"));
    // A space, a goal and a team habit are rights of the matrix: refused, greyed with the reason.
    m->setToolTipsVisible(true);
    const auto crear = [&](const QString &simbolo, const QString &texto, const HojaTrabajo &hoja) {
        // The sheet is captured by copy because the action outlives this call and the temporary
        // passed to it.
        QAction *a = m->addAction(icono(simbolo), texto, this, [this, hoja] { m_modelo.setHoja(hoja); });
        if (const std::optional<QString> no = m_modelo.bloqueoDeHoja(hoja)) {
            a->setEnabled(false);
            a->setToolTip(*no);
        }
    };
    crear(QStringLiteral("square.grid.2x2"), QStringLiteral("Nuevo espacio"), HojaTrabajo{HojaTrabajo::Tipo::nuevoEspacio});
    crear(QStringLiteral("target"), QStringLiteral("Nueva meta"), HojaTrabajo{HojaTrabajo::Tipo::nuevaMeta});
    // The two habit entries open the same kind of sheet and differ in the last field: false for
    // personal, true for team.
    crear(QStringLiteral("person.crop.circle"), QStringLiteral("Nuevo hábito personal"),
          HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, false});
    crear(QStringLiteral("person.2"), QStringLiteral("Nuevo hábito de equipo"),
          HojaTrabajo{HojaTrabajo::Tipo::nuevoHabito, {}, std::nullopt, true});
    // "Ir a": left out while the tasks tab shows another day (its floating "Hoy" does it).
    const bool otroDia = m_modelo.pestana() == PestanaTrabajo::tareas && claveDia(m_modelo.dia()) != claveDia(QDateTime::currentDateTime());
    if (!otroDia) {
        m->addSection(QStringLiteral("Ir a"));
        m->addAction(icono(QStringLiteral("smallcircle.filled.circle")), QStringLiteral("Hoy"), this,
                     [this] { m_modelo.setDia(TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime(), TaCalendarioTrabajo::compartido().copia())); });
    }
    m->addSection(QStringLiteral("Ver"));
    m->addAction(icono(QStringLiteral("clock.arrow.circlepath")), QStringLiteral("Actividad"), this,
                 [this] { verRegistro(); });
}
