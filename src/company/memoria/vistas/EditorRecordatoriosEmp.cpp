/*
 * Edits a list of reminders held in memory; the owner reads it back through recordatorios() when
 * cambio is emitted. The ready-made menu entries and the custom form build a reminder with nuevo
 * and hand it to agregar, while a row's button hands its id to quitar; both redraw the rows and
 * emit cambio only if the list really changed. m_conFecha decides which kinds are offered.
 * refrescarMenu refills the kind box with its signals blocked, so refrescarPers has to run after
 * it to show the fields of the kind now selected.
 */
#include "company/memoria/vistas/EditorRecordatoriosEmp.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

// The reminders are kept with the commitment for the phone apps; this desktop sends none.
const QString EditorRecordatoriosEmp::kPieConFecha =
    QStringLiteral("Se guardan con el compromiso para las apps del teléfono; este escritorio no envía avisos.");
const QString EditorRecordatoriosEmp::kPieSinFecha = QStringLiteral("Sin fecha límite solo se pueden poner recordatorios diarios.");

namespace {
// Each call makes a fresh id, so two reminders built from the same values still differ in it; that
// is why agregar compares the values and not the ids. `dia` stays 0 for the three kinds made here,
// and is a separate field from `dias`.
RecordatorioEmp nuevo(const QString &tipo, qint64 minutos, qint64 dias, const QString &hora)
{
    RecordatorioEmp r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    r.tipo = tipo;
    r.minutos = minutos;
    r.dias = dias;
    r.dia = 0;
    r.hora = hora;
    return r;
}
} // namespace

// The three refresh calls come last because they use what is built before them: refrescarMenu
// reads the custom panel and the kind box and writes the footer, and refrescarPers shows or hides
// the value fields.
EditorRecordatoriosEmp::EditorRecordatoriosEmp(QList<RecordatorioEmp> recordatorios, bool conFecha, QWidget *parent)
    : QWidget(parent), m_lista(std::move(recordatorios)), m_conFecha(conFecha)
{
    setObjectName(QStringLiteral("emp.mem.recordatorios"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    m_filas = new QVBoxLayout;
    v->addLayout(m_filas);
    auto *h = new QHBoxLayout;
    m_agregar = new QToolButton(this);
    m_agregar->setObjectName(QStringLiteral("emp.mem.recordatorios.agregar"));
    m_agregar->setText(QStringLiteral("Agregar recordatorio"));
    m_agregar->setIcon(TaIconos::icono(QStringLiteral("bell.badge"), TaColor::etiqueta().actual(), 16));
    m_agregar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_agregar->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_agregar);
    m_agregar->setMenu(m_menu);
    h->addWidget(m_agregar);
    h->addStretch(1);
    v->addLayout(h);

    m_pers = new QWidget(this);
    auto *pv = new QVBoxLayout(m_pers);
    pv->setContentsMargins(0, 0, 0, 0);
    auto *fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Tipo de aviso"), m_pers));
    m_tipo = new QComboBox(m_pers);
    fila->addWidget(m_tipo);
    fila->addStretch(1);
    pv->addLayout(fila);
    auto *valores = new QHBoxLayout;
    m_etMinutos = new QLabel(QStringLiteral("Minutos antes:"), m_pers);
    valores->addWidget(m_etMinutos);
    m_minutos = new QSpinBox(m_pers);
    // Up to 1440 minutes, which is 24 hours; longer notice is given in days. The spin box keeps
    // typed values inside the range, so agregarPersonalizado does not check them again.
    m_minutos->setRange(0, 1440);
    m_minutos->setSingleStep(5);
    m_minutos->setValue(30);
    valores->addWidget(m_minutos);
    m_etDias = new QLabel(QStringLiteral("Días antes:"), m_pers);
    valores->addWidget(m_etDias);
    m_dias = new QSpinBox(m_pers);
    // 0 is a valid choice and means the due day itself, as in the ready-made "El mismo día, 9:00",
    // which is also "antesDia" with 0 days.
    m_dias->setRange(0, 30);
    m_dias->setValue(2);
    valores->addWidget(m_dias);
    m_etHora = new QLabel(QStringLiteral("Hora"), m_pers);
    valores->addWidget(m_etHora);
    m_hora = new QTimeEdit(QTime(9, 0), m_pers);
    m_hora->setDisplayFormat(QStringLiteral("HH:mm"));
    valores->addWidget(m_hora);
    valores->addStretch(1);
    pv->addLayout(valores);
    auto *botones = new QHBoxLayout;
    auto *anadir = new QPushButton(QStringLiteral("Agregar este recordatorio"), m_pers);
    anadir->setMinimumWidth(120);
    // Inside a dialog a push button is auto-default, and Enter in a field could press it; here a
    // reminder is added only by pressing the button itself.
    anadir->setAutoDefault(false);
    botones->addWidget(anadir);
    botones->addStretch(1);
    pv->addLayout(botones);
    // Closed at first. "Personalizado…" in the menu opens and closes it, and refrescarMenu reads
    // this state back for its check mark.
    m_pers->setVisible(false);
    v->addWidget(m_pers);
    m_pie = new QLabel(this);
    m_pie->setWordWrap(true);
    taEstilo(m_pie, TaEstilo::leyenda1, TaColor::etiqueta2());
    v->addWidget(m_pie);

    connect(m_tipo, &QComboBox::currentIndexChanged, this, &EditorRecordatoriosEmp::refrescarPers);
    connect(anadir, &QPushButton::clicked, this, &EditorRecordatoriosEmp::agregarPersonalizado);
    refrescarLista();
    refrescarMenu();
    refrescarPers();
}

// Changes what can be added from now on: reminders already listed stay as they are and cambio is
// not emitted. The menu goes first, since it may change the selected kind that refrescarPers then
// reads.
void EditorRecordatoriosEmp::setConFecha(bool conFecha)
{
    m_conFecha = conFecha;
    refrescarMenu();
    refrescarPers();
}

bool EditorRecordatoriosEmp::agregar(RecordatorioEmp r)
{
    // Neither the id nor `dia` is compared. Choosing "15 minutos antes" twice gives antes, 15, 0,
    // 09:00 both times, so the second call returns false with no redraw and no signal.
    for (const RecordatorioEmp &x : m_lista)
        if (x.tipo == r.tipo && x.minutos == r.minutos && x.dias == r.dias && x.hora == r.hora)
            return false;
    m_lista.append(std::move(r));
    refrescarLista();
    emit cambio();
    return true;
}

void EditorRecordatoriosEmp::quitar(const QString &id)
{
    // The size before and after tells whether the id was listed; an unknown id leaves the rows
    // alone and emits nothing.
    const qsizetype antes = m_lista.size();
    m_lista.removeIf([&](const RecordatorioEmp &r) { return r.id == id; });
    if (m_lista.size() != antes) {
        refrescarLista();
        emit cambio();
    }
}

// Turns the form into a reminder, setting to 0 the number its kind does not use, so that hidden
// fields cannot make two equal reminders look different. Without a due date the result is a daily
// one, whatever the kind box holds.
void EditorRecordatoriosEmp::agregarPersonalizado()
{
    const QString tipo = m_tipo->currentData().toString();
    const QString hora = m_hora->time().toString(QStringLiteral("HH:mm"));
    // The time means nothing to this kind but agregar compares it, so it gets the same fixed 09:00
    // as the menu entries: 15 minutes typed here is then recognised as the ready-made "15 minutos
    // antes".
    if (m_conFecha && tipo == QLatin1String("antes"))
        agregar(nuevo(QStringLiteral("antes"), m_minutos->value(), 0, QStringLiteral("09:00")));
    else if (m_conFecha && tipo == QLatin1String("antesDia"))
        agregar(nuevo(QStringLiteral("antesDia"), 0, m_dias->value(), hora));
    else
        agregar(nuevo(QStringLiteral("diario"), 0, 0, hora));
}

QStringList EditorRecordatoriosEmp::textos() const
{
    QStringList r;
    for (const RecordatorioEmp &x : m_lista)
        r.append(x.texto());
    return r;
}

void EditorRecordatoriosEmp::refrescarLista()
{
    // Deleting a layout item does not delete the widget it holds, so each widget is deleted before
    // its item. A reminder's row is a nested layout, emptied first by the inner loop; the "Sin
    // recordatorios." label is a direct widget. Stretches have a null widget, for which delete
    // does nothing.
    while (QLayoutItem *it = m_filas->takeAt(0)) {
        if (QLayout *l = it->layout())
            while (QLayoutItem *j = l->takeAt(0)) {
                delete j->widget();
                delete j;
            }
        delete it->widget();
        delete it;
    }
    if (m_lista.isEmpty()) {
        auto *l = new QLabel(QStringLiteral("Sin recordatorios."), this);
        taEstilo(l, TaEstilo::cuerpo, TaColor::etiqueta2());
        m_filas->addWidget(l);
        return;
    }
    for (const RecordatorioEmp &r : m_lista) {
        auto *h = new QHBoxLayout;
        h->setSpacing(8);
        auto *icono = new QLabel(this);
        icono->setPixmap(TaIconos::icono(r.icono(), TaColor::etiqueta2().actual(), 16).pixmap(16));
        h->addWidget(icono);
        auto *t = new QLabel(r.texto(), this);
        // Left to itself QLabel guesses the format and would render text that looks like HTML;
        // this shows the sentence literally.
        t->setTextFormat(Qt::PlainText);
        h->addWidget(t);
        h->addStretch(1);
        auto *quitarB = new QToolButton(this);
        quitarB->setIcon(TaIconos::icono(QStringLiteral("minus.circle"), TaColor::rojo().actual(), 16));
        quitarB->setAutoRaise(true);
        quitarB->setToolTip(QStringLiteral("Quitar el recordatorio"));
        // The buttons look alike, so a screen reader needs the reminder's sentence to tell one
        // from another.
        quitarB->setAccessibleName(QStringLiteral("Quitar ") + r.texto());
        // The button keeps a copy of the id, not the loop's reference or a position, since other
        // rows may be removed before it is pressed.
        const QString id = r.id;
        connect(quitarB, &QToolButton::clicked, this, [this, id] { quitar(id); });
        h->addWidget(quitarB);
        m_filas->addLayout(h);
    }
}

// Rebuilds the menu, the footer text and the kind box for the current m_conFecha. Clearing the
// menu deletes the actions it owns along with their connections, so m_accionPers is set again each
// time.
void EditorRecordatoriosEmp::refrescarMenu()
{
    m_menu->clear();
    if (m_conFecha) {
        const struct {
            const char *texto;
            const char *tipo;
            qint64 minutos, dias;
        } preajustes[] = {{"5 minutos antes", "antes", 5, 0},       {"15 minutos antes", "antes", 15, 0},
                          {"1 hora antes", "antes", 60, 0},         {"1 día antes, 9:00", "antesDia", 0, 1},
                          {"3 días antes, 9:00", "antesDia", 0, 3}, {"El mismo día, 9:00", "antesDia", 0, 0}};
        for (const auto &p : preajustes) {
            // The reminder, id included, is made when the menu is built, not when the entry is
            // chosen. The id still cannot be listed twice, since agregar refuses the same values
            // while they are listed. The daily entries below make theirs on each choice.
            const RecordatorioEmp r = nuevo(QString::fromLatin1(p.tipo), p.minutos, p.dias, QStringLiteral("09:00"));
            connect(m_menu->addAction(QString::fromUtf8(p.texto)), &QAction::triggered, this, [this, r] { agregar(r); });
        }
        m_menu->addSeparator();
    }
    connect(m_menu->addAction(QStringLiteral("Cada día a las 9:00")), &QAction::triggered, this,
            [this] { agregar(nuevo(QStringLiteral("diario"), 0, 0, QStringLiteral("09:00"))); });
    connect(m_menu->addAction(QStringLiteral("Cada día a las 18:00")), &QAction::triggered, this,
            [this] { agregar(nuevo(QStringLiteral("diario"), 0, 0, QStringLiteral("18:00"))); });
    m_menu->addSeparator();
    m_accionPers = m_menu->addAction(QStringLiteral("Personalizado…"));
    m_accionPers->setCheckable(true);
    // isVisibleTo, not isVisible: the latter is false while the editor itself is not on screen,
    // and the mark would be lost for an open panel. It is set before the connection, so restoring
    // the mark does not toggle anything.
    m_accionPers->setChecked(m_pers->isVisibleTo(this));
    connect(m_accionPers, &QAction::toggled, this, [this](bool on) { m_pers->setVisible(on); });
    m_pie->setText(m_conFecha ? kPieConFecha : kPieSinFecha);
    const QString actual = m_tipo->currentData().toString();
    // Clearing and adding items moves the current index; with signals on, refrescarPers would run
    // on a half-filled box.
    m_tipo->blockSignals(true);
    m_tipo->clear();
    if (m_conFecha) {
        m_tipo->addItem(QStringLiteral("Minutos antes"), QStringLiteral("antes"));
        m_tipo->addItem(QStringLiteral("Días antes"), QStringLiteral("antesDia"));
    }
    m_tipo->addItem(QStringLiteral("Cada día"), QStringLiteral("diario"));
    // Keeps the chosen kind if it is still offered. With "antesDia" chosen and the date then
    // removed, findData gives -1 and max turns it into 0, which is "diario", the only item left.
    // On the first fill nothing was chosen and "antes" is looked for.
    const int i = m_tipo->findData(actual.isEmpty() ? QStringLiteral("antes") : actual);
    m_tipo->setCurrentIndex(std::max(0, i));
    m_tipo->blockSignals(false);
}

// The time is shown exactly when the minutes are not: for "antesDia" and "diario". Without a due
// date both flags are false and only the time is left, which matches the daily reminder
// agregarPersonalizado would add.
void EditorRecordatoriosEmp::refrescarPers()
{
    const QString tipo = m_tipo->currentData().toString();
    const bool minutos = m_conFecha && tipo == QLatin1String("antes");
    const bool dias = m_conFecha && tipo == QLatin1String("antesDia");
    m_etMinutos->setVisible(minutos);
    m_minutos->setVisible(minutos);
    m_etDias->setVisible(dias);
    m_dias->setVisible(dias);
    m_etHora->setVisible(!minutos);
    m_hora->setVisible(!minutos);
}
