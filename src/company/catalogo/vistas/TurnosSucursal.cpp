/*
 * Builds the form for a branch's shifts from a draft and writes each edit back to it. The handlers
 * change the draft and then call hecho(), which announces the change and, where the set of widgets
 * may have to differ, queues a rebuild. A rebuild discards the whole content and makes it again
 * from the draft: one schedule section for a single shift, numbered sections for two or more.
 * Handlers write to a shift by its id, because its position can change when another is removed.
 */
#include "company/catalogo/vistas/TurnosSucursal.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaRuedaConFoco.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaInterruptor.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct DiaSemana {
    int numero;
    const char *letra;
    const char *nombre;
};
// Days are numbered from 1 for Monday to 7 for Sunday. dias() pairs this table with the buttons by
// index, so the buttons must be created in this order. Two days share the letter M, so the full
// name goes in the tooltip and the accessible name.
constexpr DiaSemana kSemana[] = {{1, "L", "Lunes"},  {2, "M", "Martes"}, {3, "M", "Miércoles"}, {4, "J", "Jueves"},
                                 {5, "V", "Viernes"}, {6, "S", "Sábado"}, {7, "D", "Domingo"}};

QLabel *cabecera(const QString &t, QWidget *padre)
{
    QLabel *l = taEtiqueta(t, TaEstilo::seccion, TaColor::etiqueta2(), padre);
    l->setObjectName(QStringLiteral("cabeceraTurno"));
    return l;
}

QLabel *pie(const QString &t, QWidget *padre)
{
    QLabel *l = taEtiqueta(t, TaEstilo::nota, TaColor::etiqueta2(), padre);
    l->setObjectName(QStringLiteral("pieTurno"));
    l->setWordWrap(true);
    return l;
}

} // namespace

// --- days and schedule -------------------------------------------------------------------------

FilaDiasSemana::FilaDiasSemana(const QList<int> &dias, QWidget *parent)
    : QWidget(parent)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(3);
    for (const DiaSemana &d : kSemana) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(d.letra));
        b->setToolTip(QString::fromUtf8(d.nombre));
        b->setAccessibleName(QString::fromUtf8(d.nombre));
        b->setObjectName(QStringLiteral("dia%1").arg(d.numero));
        b->setCheckable(true);
        // Set before the signal is connected, so loading the days does not count as an edit.
        b->setChecked(dias.contains(d.numero));
        b->setCursor(Qt::PointingHandCursor);
        // The constructor's parameter hides the method of the same name, hence the explicit
        // this->; the days sent are read from the buttons at that moment.
        connect(b, &QToolButton::toggled, this, [this] { emit diasCambio(this->dias()); });
        fila->addWidget(b);
        m_botones << b;
    }
    fila->addStretch(1);
}

QList<int> FilaDiasSemana::dias() const
{
    // The result follows the week and not the order the days were given in: built with {5, 1}, it
    // answers {1, 5}. With no button pressed it is empty.
    QList<int> r;
    for (int i = 0; i < m_botones.size(); ++i)
        if (m_botones[i]->isChecked())
            r << kSemana[i].numero;
    return r;
}

// Keeps its own copy of the schedule and changes one field of it at a time, so each signal carries
// a whole schedule, including what has no editor here, such as whether it is active.
FilasHorarioSucursal::FilasHorarioSucursal(const TaHorarioBorrador &horario, QWidget *parent)
    : QWidget(parent)
    , m_horario(horario)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto hora = [this](const QTime &t, const char *nombre) {
        // The time is given on construction, before timeChanged is connected, so filling the form
        // emits nothing.
        auto *e = new QTimeEdit(t, this);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        e->setObjectName(QString::fromLatin1(nombre));
        taRuedaSoloConFoco(e);   // the sheet scrolls over these rows
        return e;
    };
    m_entrada = hora(horario.inicio, "entrada");
    m_salida = hora(horario.fin, "salida");
    m_dias = new FilaDiasSemana(horario.dias, this);
    form->addRow(QStringLiteral("Entrada"), m_entrada);
    form->addRow(QStringLiteral("Salida"), m_salida);
    form->addRow(QStringLiteral("Días"), m_dias);
    // Any value is taken as it is: an end before the start, no day at all.
    connect(m_entrada, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        m_horario.inicio = t;
        emit horarioCambio(m_horario);
    });
    connect(m_salida, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        m_horario.fin = t;
        emit horarioCambio(m_horario);
    });
    connect(m_dias, &FilaDiasSemana::diasCambio, this, [this](const QList<int> &d) {
        m_horario.dias = d;
        emit horarioCambio(m_horario);
    });
}

// --- the shifts section ------------------------------------------------------------------------

SeccionTurnosSucursal::SeccionTurnosSucursal(TaTurnosBorrador &turnos, std::function<int(const QString &)> personasEn,
                                   std::function<int(const QString &)> puestosCon, QWidget *parent)
    : QWidget(parent)
    , m_turnos(turnos)
    , m_personasEn(std::move(personasEn))
    , m_puestosCon(std::move(puestosCon))
{
    setObjectName(QStringLiteral("SeccionTurnosSucursal"));
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    // Called directly, unlike in hecho(): no signal from a widget of the content is being handled
    // yet.
    reconstruir();
}

// Pass true when the edit may change which widgets are shown. Plain typing passes false, since a
// rebuild would destroy the field being edited and lose its focus. The draft must be updated
// before calling, because listeners are told at once.
void SeccionTurnosSucursal::hecho(bool rehacer)
{
    emit cambio();
    // Rebuilt after the signal that caused it has returned (its sender is among what goes).
    if (rehacer)
        QTimer::singleShot(0, this, &SeccionTurnosSucursal::reconstruir);
}

void SeccionTurnosSucursal::reconstruir()
{
    if (m_contenido) {
        // deleteLater() acts once control is back in the event loop, so the old content is hidden
        // now to keep it from showing next to the new.
        m_contenido->hide();
        m_contenido->deleteLater();
    }
    // Everything below is made under this one widget, so dropping it next time takes all the
    // sections and the button with it.
    m_contenido = new QWidget(this);
    auto *v = new QVBoxLayout(m_contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);
    // With no shifts neither branch applies and the form is just the add button with its note.
    const qsizetype n = m_turnos.lista().size();
    if (n >= 2)
        for (int p = 0; p < n; ++p)
            v->addWidget(seccionDe(p));
    else if (n == 1)
        v->addWidget(seccionUnica());

    auto *agregar = new QWidget(m_contenido);
    auto *va = new QVBoxLayout(agregar);
    va->setContentsMargins(0, 0, 0, 0);
    m_agregar = new QPushButton(QStringLiteral("Agregar turno"), agregar);
    m_agregar->setObjectName(QStringLiteral("agregarTurno"));
    // Worked out once per rebuild, which is one reason adding a shift asks for another.
    m_agregar->setEnabled(m_turnos.sePuedeAgregar());
    connect(m_agregar, &QPushButton::clicked, this, [this] {
        m_turnos.agregar();
        hecho(true);
    });
    va->addWidget(m_agregar, 0, Qt::AlignLeft);
    if (const std::optional<QString> t = TextosTurnos::pieAgregar(m_turnos))
        va->addWidget(pie(*t, agregar));
    v->addWidget(agregar);
    m_columna->addWidget(m_contenido);
    m_contenido->setVisible(true);
}

QWidget *SeccionTurnosSucursal::seccionUnica()
{
    auto *s = new QWidget(m_contenido);
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cabecera(QStringLiteral("Horario de la sucursal"), s));
    const TaTurnoBorrador t = m_turnos.lista().first();
    auto *fila = new QHBoxLayout;
    fila->addWidget(taEtiqueta(QStringLiteral("Tiene horario propio"), TaEstilo::cuerpo, std::nullopt, s));
    fila->addStretch(1);
    auto *propio = new TaInterruptor(s);
    propio->setObjectName(QStringLiteral("horarioPropio"));
    propio->setAccessibleName(QStringLiteral("Tiene horario propio"));
    // Set before toggled is connected; otherwise opening an active schedule would report a change
    // and queue a rebuild.
    propio->setChecked(t.horario.activo);
    fila->addWidget(propio);
    v->addLayout(fila);
    // The handlers keep the id and not t, which is a copy from build time and goes stale with the
    // first edit.
    const QString id = t.id;
    connect(propio, &QAbstractButton::toggled, this, [this, id](bool on) {
        // Read again from the draft, because edits to the hours do not rebuild this section.
        // Starting from t would undo them: open with 09:00, change it to 10:00, switch off, and
        // 09:00 would be written back.
        TaHorarioBorrador h = m_turnos.lista().first().horario;
        h.activo = on;   // only the switch: the hours and days stay as they were
        m_turnos.setHorario(id, h);
        // The hour and day rows exist just while the switch is on, so turning it either way needs
        // a rebuild.
        hecho(true);
    });
    if (t.horario.activo) {
        auto *filas = new FilasHorarioSucursal(t.horario, s);
        connect(filas, &FilasHorarioSucursal::horarioCambio, this, [this, id](const TaHorarioBorrador &h) {
            m_turnos.setHorario(id, h);
            hecho(false);
        });
        v->addWidget(filas);
    }
    v->addWidget(pie(QStringLiteral("Sin horario propio, sigue el de la empresa."), s));
    return s;
}

QWidget *SeccionTurnosSucursal::seccionDe(int p)
{
    const TaTurnoBorrador t = m_turnos.lista().at(p);
    const QString id = t.id;
    auto *s = new QWidget(m_contenido);
    // p counts from 0 while the names shown count from 1: p = 0 is "Turno 1". After a removal the
    // rebuild numbers the remaining shifts again.
    s->setObjectName(QStringLiteral("turno%1").arg(p + 1));
    auto *v = new QVBoxLayout(s);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cabecera(QStringLiteral("Turno %1").arg(p + 1), s));
    auto *form = new QFormLayout;
    auto *nombre = new QLineEdit(t.nombre, s);
    nombre->setObjectName(QStringLiteral("nombreTurno"));
    nombre->setPlaceholderText(QStringLiteral("Nombre del turno"));
    // textEdited reports what the user types and not text set by code, so filling the field does
    // not come back as an edit.
    connect(nombre, &QLineEdit::textEdited, this, [this, id](const QString &n) {
        m_turnos.setNombre(id, n);
        hecho(false);
    });
    form->addRow(QStringLiteral("Nombre"), nombre);
    v->addLayout(form);
    auto *filas = new FilasHorarioSucursal(t.horario, s);
    connect(filas, &FilasHorarioSucursal::horarioCambio, this, [this, id](const TaHorarioBorrador &h) {
        // The button and the note further down depend on this answer, so it is compared before and
        // after the edit. The form is rebuilt when it flips; other changes leave the editor in
        // place and in focus.
        const bool antes = m_turnos.primeroSinHoras();
        m_turnos.setHorario(id, h);
        hecho(antes != m_turnos.primeroSinHoras());
    });
    v->addWidget(filas);
    // Just the first section can offer its hours for acceptance; the same flag governs both the
    // button and the closing note.
    const bool propuesto = p == 0 && m_turnos.primeroSinHoras();
    if (propuesto) {
        auto *usar = new QPushButton(QStringLiteral("Usar este horario"), s);
        usar->setObjectName(QStringLiteral("usarHorario"));
        connect(usar, &QPushButton::clicked, this, [this] {
            m_turnos.usarHorarioPropuesto();
            hecho(true);
        });
        v->addWidget(usar, 0, Qt::AlignLeft);
    }
    // The first shift gets no remove button, so from this form the list does not go from two
    // shifts to none.
    if (p >= 1) {
        auto *quitar = new QPushButton(QStringLiteral("Quitar este turno"), s);
        quitar->setObjectName(QStringLiteral("quitarTurno"));
        taEstilo(quitar, TaEstilo::cuerpo, TaColor::rojo());
        connect(quitar, &QPushButton::clicked, this, [this, id] { pedirQuitar(id); });
        v->addWidget(quitar, 0, Qt::AlignLeft);
    }
    if (propuesto)
        v->addWidget(pie(QStringLiteral("Este turno se quedó sin horario. Revisa su entrada, su salida y sus días, o elige "
                                        "«Usar este horario»."),
                         s));
    return s;
}

void SeccionTurnosSucursal::pedirQuitar(const QString &id)
{
    std::optional<TaTurnoBorrador> t;
    for (const TaTurnoBorrador &x : m_turnos.lista())
        if (x.id == id)
            t = x;
    // The id may no longer be in the draft, for instance if the press comes after the shift was
    // removed and before the rebuild; then there is nothing to ask.
    if (!t)
        return;
    // A shift with an empty turnoId counts as unused without calling either function.
    const int personas = t->turnoId.isEmpty() ? 0 : m_personasEn(t->turnoId);
    // Positions are looked up here just when no person has the shift, since one person is enough
    // to require the question.
    const int puestos = t->turnoId.isEmpty() || personas > 0 ? 0 : m_puestosCon(t->turnoId);
    // No people and no positions: removed at once. No people but 2 positions, or 3 people: the
    // confirmation is shown.
    if (t->turnoId.isEmpty() || (personas <= 0 && puestos < 1)) {
        m_turnos.quitar(id);
        hecho(true);
        return;
    }
    // The message counts both, whichever made it ask.
    const int enPuestos = personas > 0 ? m_puestosCon(t->turnoId) : puestos;
    // Held until the answer arrives, because the callback below captures this object and none of
    // the local variables.
    m_porQuitar = t;
    // An earlier confirmation still held is dropped before a new one is made; deleting a null
    // pointer does nothing.
    delete m_confirmacion;
    confirmarEmp(this, m_confirmacion,
                 {.titulo = TextosTurnos::tituloQuitar(m_porQuitar),
                  .informativo = TextosTurnos::aviso(*t, m_turnos, personas, enPuestos),
                  .id = QStringLiteral("confirmarQuitarTurno"),
                  .si = QStringLiteral("Quitar turno"),
                  .olvidarAlResponder = true,
                  .tituloEnVentana = true},
                 [this](bool si) {
                     // The decision and the id are copied out before the pending shift is cleared,
                     // as both are read from it. Clearing comes before the removal, so a repeated
                     // answer would find nothing pending and remove nothing.
                     const bool quitar = si && m_porQuitar;
                     const QString cual = m_porQuitar ? m_porQuitar->id : QString();
                     m_porQuitar.reset();
                     if (quitar) {
                         m_turnos.quitar(cual);
                         hecho(true);
                     }
                 });
}
