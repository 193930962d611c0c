/*
 * Builds the form that schedules a text for a later time and the form that turns a message into a
 * task, commitment, decision or reminder. In both, edits lead to revisar, which works out why the
 * main button must wait and switches it on or off. That answer ages, so revisar also asks the
 * clock for a later call to itself, and a click on the main button runs it once more before the
 * callback gets the data and the sheet closes. The record form can also swap its fields for a page
 * that picks a task's observers.
 */
#include "chat/hojas/HojasMensaje.h"
#include "chat/hojas/PiezasHojas.h"

#include "media/imagenes/TaCacheImagenes.h"

#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaCifrasFecha.h"

#include "theme/color/TaApariencia.h"

#include "chat/TagTipoChat.h"

#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/hojas/EncuestaModelo.h"
#include "kit/SelectorGente.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ProgramadosStore.h"
#include "model/personas/TaIdentidad.h"
#include "theme/listas/TaBusquedaLista.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace PiezasHojas;

// --- Schedule ---

const QList<std::pair<QString, QString>> &frecuenciasProgramado()
{
    // The id is stored as the combo's item data and is what onProgramar receives ("diaria", not
    // "Cada día"), so a label can be reworded without changing what is handed over. The first pair
    // is the preselected one, since a QComboBox selects the first item it is given.
    static const QList<std::pair<QString, QString>> l = {
        {QStringLiteral("unica"), QStringLiteral("Una vez")},
        {QStringLiteral("diaria"), QStringLiteral("Cada día")},
        {QStringLiteral("semanal"), QStringLiteral("Cada semana")},
        {QStringLiteral("mensual"), QStringLiteral("Cada mes")},
    };
    return l;
}

// The text is tested before the time, so a blank text with a past time gives the text's reason.
// HojaProgramar::revisar relies on this order: once it knows the text is not blank, a reason can
// only be about the time.
QString HojaProgramar::motivo(const QString &texto, const QDateTime &cuando, const QDateTime &ahora)
{
    if (texto.trimmed().isEmpty())
        return QStringLiteral("Escribe el mensaje que quieres enviar.");
    // A time equal to now counts as past: at 10:00:00.000 a choice of 10:00:00.000 is refused and
    // 10:00:00.001 passes.
    if (!cuando.isValid() || cuando <= ahora)
        return QStringLiteral("La hora de envío ya pasó. Elige una hora futura.");
    return {};
}

// The order of construction matters. The first revisar needs the text, the time and the red note
// to exist, and mostrar needs the section, its model and the cancel button. The clock is kept by
// reference and used at each check, so it must outlive the sheet. `programados` may be null, and
// the list's section then stays hidden.
HojaProgramar::HojaProgramar(const QString &texto, const QDateTime &propuesta, const ProgramadosStore *programados,
                             std::function<void(QString, QDateTime, QString)> onProgramar,
                             std::function<void(QString)> onCancelarProgramado, Reloj &reloj, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaProgramar"), QStringLiteral("Programar mensaje"), QStringLiteral("Programar"),
                      parent),
      m_programados(programados), m_reloj(reloj)
{
    // A grouped form: "Mensaje" over the text, "Cuándo" over the time and the repetition, each
    // of those two titled at its row's start.
    auto *cabMensaje = taEtiqueta(QStringLiteral("Mensaje"), TaEstilo::seccion, std::nullopt, this);
    cabMensaje->setObjectName(QStringLiteral("cabeceraMensaje"));
    cuerpo()->addWidget(cabMensaje);
    m_texto = new QPlainTextEdit(texto, this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setPlaceholderText(QStringLiteral("¿Qué quieres enviar?"));
    m_texto->setFixedHeight(72);
    cuerpo()->addWidget(m_texto);
    cuerpo()->addSpacing(10);
    auto *cabCuando = taEtiqueta(QStringLiteral("Cuándo"), TaEstilo::seccion, std::nullopt, this);
    cabCuando->setObjectName(QStringLiteral("cabeceraCuando"));
    cuerpo()->addWidget(cabCuando);
    // Adds one form row: title at the start, control at the end, with the title doubling as the
    // control's accessible name. Within the constructor this local name hides the other fila, the
    // one mostrar uses to make list rows.
    const auto fila = [this](const QString &titulo, QWidget *control) {
        auto *h = new QHBoxLayout;
        auto *l = taEtiqueta(titulo, TaEstilo::cuerpo, std::nullopt, this);
        l->setBuddy(control);
        h->addWidget(l);
        h->addStretch(1);
        h->addWidget(control);
        control->setAccessibleName(titulo);
        cuerpo()->addLayout(h);
    };
    m_fecha = new QDateTimeEdit(propuesta, this);
    m_fecha->setObjectName(QStringLiteral("enviarEn"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
    fila(QStringLiteral("Enviar el"), m_fecha);
    m_frecuencia = new QComboBox(this);
    m_frecuencia->setObjectName(QStringLiteral("frecuencia"));
    for (const auto &[id, nombre] : frecuenciasProgramado())
        m_frecuencia->addItem(nombre, id);
    fila(QStringLiteral("Repetir"), m_frecuencia);
    m_nota = taNotaRoja(this);
    m_nota->setObjectName(QStringLiteral("notaProgramar"));
    cuerpo()->addWidget(m_nota);
    // The messages already scheduled here, below the form; hidden while there are none (the
    // spacer after it keeps the form at the top then).
    m_seccion = new QWidget(this);
    m_seccion->setObjectName(QStringLiteral("seccionProgramados"));
    auto *seccion = new QVBoxLayout(m_seccion);
    seccion->setContentsMargins(0, 0, 0, 0);
    auto *cabecera = new QLabel(QStringLiteral("Programados en este chat"), m_seccion);
    taEstilo(cabecera, TaEstilo::nota);
    seccion->addWidget(cabecera);
    m_modelo = new QStandardItemModel(this);
    m_lista = listaDe(m_seccion, m_modelo, QStringLiteral("programados"));
    m_lista->setAccessibleName(cabecera->text());
    seccion->addWidget(m_lista, 1);
    m_quitar = new QPushButton(QStringLiteral("Cancelar programado"), m_seccion);
    m_quitar->setObjectName(QStringLiteral("cancelarProgramado"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return could then press
    // this one and cancel a scheduled message.
    m_quitar->setAutoDefault(false);
    seccion->addWidget(m_quitar, 0, Qt::AlignLeft);
    cuerpo()->addWidget(m_seccion, 1);
    cuerpo()->addStretch(0);
    const auto elegido = [this](const QModelIndex &i) { elegirProgramado(i.isValid()); };
    connect(m_texto, &QPlainTextEdit::textChanged, this, &HojaProgramar::revisar);
    connect(m_fecha, &QDateTimeEdit::dateTimeChanged, this, &HojaProgramar::revisar);
    // The text and time were set before the signals were connected, so the button's first state
    // has to be worked out by hand; with an empty text it starts disabled.
    revisar();
    connect(m_lista->selectionModel(), &QItemSelectionModel::currentChanged, this, elegido);
    // Hands over the chosen row's id and leaves the list alone: the rows are rebuilt only when the
    // store emits cambio. The sheet stays open, so several can be cancelled one after another.
    connect(m_quitar, &QPushButton::clicked, this, [this, cancelar = std::move(onCancelarProgramado)] {
        const QModelIndex i = m_lista->currentIndex();
        if (i.isValid() && cancelar)
            cancelar(i.data(kRolId).toString());
    });
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onProgramar = std::move(onProgramar)] {
        // Looked at again: the time may have passed since the button was last updated.
        revisar();
        if (!botonPrincipal()->isEnabled())
            return;
        // The text goes out as typed, with its outer spaces and line breaks; trimming is used only
        // to test whether it is blank. This callback is called without a test for an empty
        // function, unlike the cancelling one, so the caller must supply it.
        onProgramar(m_texto->toPlainText(), m_fecha->dateTime(), m_frecuencia->currentData().toString());
        accept();
    });
    if (m_programados)
        connect(m_programados, &ProgramadosStore::cambio, this, &HojaProgramar::mostrar);
    mostrar();
    taHoja(this, TaHoja::mediana);
}

// Sets the button, its tooltip and the red note from a single reason, then arranges the next look.
// It runs on each edit of the text or time, on a click of the main button and on its own wake-ups.
void HojaProgramar::revisar()
{
    const QDateTime cuando = m_fecha->dateTime();
    const QDateTime ahora = m_reloj.ahora();
    const QString por = motivo(m_texto->toPlainText(), cuando, ahora);
    botonPrincipal()->setEnabled(por.isEmpty());
    botonPrincipal()->setToolTip(por);
    // The red note says what the user must change about the time; an empty text speaks for itself.
    const bool pasada = !m_texto->toPlainText().trimmed().isEmpty() && !por.isEmpty();
    taPonerNota(m_nota, pasada ? std::optional<QString>(por) : std::nullopt);
    // Looked at again when the chosen time comes (only the latest wake-up counts; a far time in
    // steps of an hour at most).
    const quint64 turno = ++m_turno;
    // The test is on the time alone, so the wake-up is asked for even while the text is blank. For
    // 10:30 chosen at 10:00 the wait is 1,800,001 ms; for the next day it is cut to 3,600,000 ms,
    // and that call to revisar asks for the next one. A past time needs no wake-up, because only
    // an edit can make it valid.
    if (cuando.isValid() && cuando > ahora)
        m_reloj.programar(std::min<qint64>(ahora.msecsTo(cuando) + 1, 3'600'000), this, [this, turno] {
            // Each call to revisar takes a new number, so a wake-up asked for by an earlier call
            // finds a different one and does nothing. Without this, every keystroke would leave
            // behind another chain of repeating checks.
            if (turno == m_turno)
                revisar();
        });
}

void HojaProgramar::elegirProgramado(bool hay)
{
    m_quitar->setEnabled(hay);
    m_quitar->setToolTip(hay ? QStringLiteral("No se enviará el mensaje programado elegido")
                             : QStringLiteral("Elige en la lista el mensaje que ya no quieres enviar"));
}

// Rebuilds the list from the store, at the start and on each cambio. The earlier choice is not
// restored, so after a refresh the user must pick a row again before cancelling.
void HojaProgramar::mostrar()
{
    m_modelo->clear();
    // Clearing the model resets the view's selection model, which does so without emitting
    // currentChanged, so the button would stay enabled with no row chosen unless it is switched
    // off here.
    elegirProgramado(false);
    m_seccion->setVisible(m_programados && !m_programados->items().isEmpty());
    if (!m_programados)
        return;
    for (const Programado &p : m_programados->items()) {
        const QString cuando = p.enviarEn ? fechaCorta(*p.enviarEn) : QStringLiteral("Sin fecha");
        // simplified() turns line breaks and runs of spaces into single spaces, so a text of
        // several lines fits one row: "hola", a line break and "mundo" show as "hola mundo". The
        // id travels with the row because the cancel button reads it back from there.
        m_modelo->appendRow(fila(cuando + QStringLiteral(" · ") + p.etiquetaFrecuencia() + QStringLiteral(" · ") +
                                     p.texto.simplified(),
                                 p.id));
    }
}

// --- Convert into a record ---

QString HojaConvertir::motivoRecordatorio(const QDateTime &cuando, const QDateTime &ahora)
{
    // Together with cuandoElegido, which drops the seconds, this refuses the current minute: at
    // 10:15:30 a choice of 10:15 means 10:15:00 and is past, while 10:16 is accepted with 30
    // seconds to go.
    if (!cuando.isValid() || cuando <= ahora)
        return QStringLiteral("Esa hora ya pasó: el recordatorio no llegaría. Elige una hora a partir de ahora.");
    return {};
}

QDateTime HojaConvertir::cuandoElegido() const
{
    // The picker shows the minute: the seconds of the proposal it started from are not the user's.
    QDateTime d = m_fecha->dateTime();
    // A proposal of 10:15:42 shows as 10:15 and becomes 10:15:00 here. The check and the value
    // handed to onCrear both come through this method, so the reminder is created for the same
    // instant that was checked.
    d.setTime(QTime(d.time().hour(), d.time().minute()));
    return d;
}

// The button needs a title and, for a reminder, a time still ahead. For the other kinds `por`
// stays empty and the title alone decides, so a deadline in the past is accepted.
void HojaConvertir::revisar()
{
    const QString t = m_titulo->text();
    // Only spaces and tabs count as blank; any other character, a no-break space included, makes a
    // title.
    const bool conTitulo = std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
    QString por;
    if (m_tipo == RegistroDeChat::recordatorio) {
        const QDateTime cuando = cuandoElegido();
        const QDateTime ahora = m_reloj.ahora();
        por = motivoRecordatorio(cuando, ahora);
        taPonerNota(m_notaFecha, por.isEmpty() ? std::nullopt : std::optional<QString>(por));
        // Looked at again when the chosen time comes (only the latest wake-up counts; a far time
        // in steps of an hour at most).
        const quint64 turno = ++m_turnoFecha;
        // Same scheme as in HojaProgramar::revisar: one millisecond past the chosen time or an
        // hour, whichever is shorter, with the turn number making older wake-ups do nothing.
        if (por.isEmpty())
            m_reloj.programar(std::min<qint64>(ahora.msecsTo(cuando) + 1, 3'600'000), this, [this, turno] {
                if (turno == m_turnoFecha)
                    revisar();
            });
    }
    botonPrincipal()->setEnabled(conTitulo && por.isEmpty());
    // The tooltip explains a past time only; when the button waits for a title it is empty.
    botonPrincipal()->setToolTip(por);
}

void HojaConvertir::ponerPieResponsable(const QString &texto)
{
    // Reminders have no responsible list and so no caption, which makes this call do nothing for
    // them.
    if (!m_pieResponsable)
        return;
    m_pieResponsable->setText(texto);
    m_pieResponsable->setVisible(!texto.isEmpty());
}

// Adds the observers' row, its explanation and the hidden picker page to a sheet already built. It
// takes effect once: a second call is ignored and the first callback stays, as are calls for
// another kind of record or without a directory.
void HojaConvertir::ofrecerObservadores(const DirectorioStore *dir, std::function<void(QStringList)> onObservadores)
{
    if (m_tipo != RegistroDeChat::tarea || !dir || m_filaObservadores)
        return;
    m_dir = dir;
    m_onObservadores = std::move(onObservadores);
    // The new widgets go right after the responsible's caption, which exists for every task even
    // while hidden. With the caption at position 4, the row goes to 5, its explanation to 6 and
    // the page to 7.
    const int donde = cuerpo()->indexOf(m_pieResponsable) + 1;
    m_filaObservadores = new QPushButton(this);
    m_filaObservadores->setObjectName(QStringLiteral("observadores"));
    m_filaObservadores->setAutoDefault(false);
    m_filaObservadores->setStyleSheet(QStringLiteral("text-align:left;padding:6px 10px;"));
    m_pieObservadores = new QLabel(QStringLiteral("Siguen la tarea sin ser responsables y reciben sus avisos."), this);
    m_pieObservadores->setWordWrap(true);
    taEstilo(m_pieObservadores, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->insertWidget(donde, m_filaObservadores);
    cuerpo()->insertWidget(donde + 1, m_pieObservadores);
    m_paginaObservadores = new QWidget(this);
    auto *c = new QVBoxLayout(m_paginaObservadores);
    c->setContentsMargins(0, 0, 0, 0);
    m_atras = new QPushButton(QStringLiteral("‹ Atrás"), m_paginaObservadores);
    m_atras->setObjectName(QStringLiteral("atras"));
    m_atras->setFlat(true);
    m_atras->setAutoDefault(false);
    c->addWidget(m_atras, 0, Qt::AlignLeft);
    ReglasGente reglas;
    reglas.lado = 28;
    m_selectorObservadores = new SelectorGente(dir, {}, std::nullopt, reglas, m_paginaObservadores);
    c->addWidget(m_selectorObservadores, 1);
    m_paginaObservadores->hide();
    cuerpo()->insertWidget(donde + 2, m_paginaObservadores, 1);
    connect(m_filaObservadores, &QPushButton::clicked, this, [this] { mostrarObservadores(true); });
    connect(m_atras, &QPushButton::clicked, this, [this] { mostrarObservadores(false); });
    connect(m_selectorObservadores, &SelectorGente::seleccionCambio, this, &HojaConvertir::revisarObservadores);
    // The summary leaves out the responsible person, so a change of responsible can alter it even
    // when the picker's choice has not moved.
    if (m_responsable)
        connect(m_responsable, &QComboBox::currentIndexChanged, this, &HojaConvertir::revisarObservadores);
    revisarObservadores();
}

// Swaps the form and the picker page within the same sheet; nothing is created or lost, so the
// fields keep their values on the way back. Without an earlier ofrecerObservadores there is no
// page and the call does nothing. A field added to the form for tasks must be hidden here too, or
// it would show above the picker.
void HojaConvertir::mostrarObservadores(bool ver)
{
    if (!m_paginaObservadores)
        return;
    // The picker in the form's place: every field of the form hides while it shows.
    for (QWidget *w : {static_cast<QWidget *>(m_cabeceraTitulo), static_cast<QWidget *>(m_titulo),
                       static_cast<QWidget *>(m_responsable), static_cast<QWidget *>(findChild<QLabel *>(QStringLiteral("cabeceraResponsable"))),
                       static_cast<QWidget *>(m_filaObservadores), static_cast<QWidget *>(m_pieObservadores),
                       static_cast<QWidget *>(m_pieFecha)})
        if (w)
            w->setVisible(!ver);
    // The date row as the form had it: the toggle for a deadline, the picker while it is on.
    const bool recordatorio = m_tipo == RegistroDeChat::recordatorio;
    m_conFecha->setVisible(!ver && !recordatorio);
    m_etiquetaFecha->setVisible(!ver && m_conFecha->isChecked());
    m_fecha->setVisible(!ver && m_conFecha->isChecked());
    // Kept out of the loop above because showing it without a condition on the way back would
    // bring up an empty caption.
    if (m_pieResponsable)
        m_pieResponsable->setVisible(!ver && !m_pieResponsable->text().isEmpty());
    if (ver) {
        // The responsible is not offered as an observer.
        const QString resp = m_responsable ? m_responsable->currentData().toString() : QString();
        // The exclusion is set anew on each opening, since the responsible may have changed while
        // the form was showing; an empty set lifts an earlier one.
        m_selectorObservadores->fijarExcluir(resp.isEmpty() ? QSet<QString>() : QSet<QString>{resp});
    }
    m_paginaObservadores->setVisible(ver);
    // This is the sheet's heading, found by its object name; the record's own title field is named
    // "tituloRegistro". Coming back restores the same text the constructor gave.
    if (auto *t = findChild<QLabel *>(QStringLiteral("titulo")))
        t->setText(ver ? QStringLiteral("Observadores") : tituloHoja(m_tipo));
    if (ver)
        m_selectorObservadores->campoBusqueda()->setFocus();
}

void HojaConvertir::revisarObservadores()
{
    if (!m_filaObservadores || !m_dir)
        return;
    const QString resp = m_responsable ? m_responsable->currentData().toString() : QString();
    const QString resumen = resumenObservadores(m_selectorObservadores->modelo()->seleccion(), resp, *m_dir);
    m_filaObservadores->setText(QStringLiteral("Observadores: %1  ›").arg(resumen));
}

// The responsible is skipped before counting, so the number matches who will be passed on. Ana,
// Luis and Eva give "Ana y 2 más"; with Ana responsible, the same list gives "Luis, Eva".
QString HojaConvertir::resumenObservadores(const QStringList &uids, const QString &responsable, const DirectorioStore &dir)
{
    QStringList nombres;
    for (const QString &u : uids)
        if (u != responsable)
            nombres << dir.nombre(u, QString());
    if (nombres.isEmpty())
        return QStringLiteral("Nadie");
    if (nombres.size() <= 2)
        return nombres.join(QStringLiteral(", "));
    return QStringLiteral("%1 y %2 más").arg(nombres.first()).arg(nombres.size() - 1);
}

QString HojaConvertir::tituloHoja(RegistroDeChat tipo)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added; until it has a case, its heading is empty.
    switch (tipo) {
    case RegistroDeChat::tarea: return QStringLiteral("Crear tarea");
    case RegistroDeChat::compromiso: return QStringLiteral("Crear compromiso");
    case RegistroDeChat::decision: return QStringLiteral("Crear decisión");
    case RegistroDeChat::recordatorio: return QStringLiteral("Crear recordatorio");
    }
    return {};
}

QString HojaConvertir::pieFecha(RegistroDeChat tipo, const QString &chatTitulo)
{
    QString clase;
    // The three record kinds differ by one word in a shared sentence. The reminder returns its own
    // text from inside the switch, because there the message does not become a card.
    switch (tipo) {
    case RegistroDeChat::tarea: clase = QStringLiteral("tarea"); break;
    case RegistroDeChat::compromiso: clase = QStringLiteral("compromiso"); break;
    case RegistroDeChat::decision: clase = QStringLiteral("decisión"); break;
    case RegistroDeChat::recordatorio:
        return QStringLiteral("El recordatorio es solo tuyo: el mensaje no cambia en «") + chatTitulo +
               QStringLiteral("» para nadie y el recordatorio se crea en su sección.");
    }
    return QStringLiteral("El mensaje se convierte en una tarjeta de ") + clase + QStringLiteral(" dentro de «") + chatTitulo +
           QStringLiteral("» (no se duplica) y el registro se crea en su sección.");
}

// tituloHoja can be called while the base is being built because it is static. The kind decides
// which widgets exist: a reminder has no responsible list or caption, and the other kinds have no
// red note, so code that uses those members must test the pointer or the kind first.
HojaConvertir::HojaConvertir(RegistroDeChat tipo, const QString &titulo, const QDateTime &propuesta,
                             const QList<Persona> &personas,
                             std::function<void(QString, std::optional<QDateTime>, std::optional<QString>)> onCrear,
                             QWidget *parent, const QString &chatTitulo, Reloj &reloj)
    : HojaMensajeBase(QStringLiteral("hojaConvertir"), tituloHoja(tipo), QStringLiteral("Crear"), parent), m_tipo(tipo),
      m_reloj(reloj)
{
    const bool recordatorio = tipo == RegistroDeChat::recordatorio;
    // Object names matter beyond styling: mostrarObservadores finds the "cabeceraResponsable"
    // label by its name, as no member keeps it.
    const auto cabecera = [this](const QString &texto, const char *nombre) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nombre));
        taEstilo(l, TaEstilo::leyenda1, TaColor::etiqueta2());
        cuerpo()->addWidget(l);
        return l;
    };
    m_cabeceraTitulo = cabecera(recordatorio ? QStringLiteral("¿Qué se va a recordar?") : QStringLiteral("¿Qué se va a registrar?"),
                                "cabeceraTitulo");
    m_titulo = new QLineEdit(titulo, this);
    m_titulo->setObjectName(QStringLiteral("tituloRegistro"));
    m_titulo->setPlaceholderText(QStringLiteral("Título"));
    m_titulo->setAccessibleName(QStringLiteral("Título"));
    cuerpo()->addWidget(m_titulo);
    if (!recordatorio) {
        cabecera(QStringLiteral("Responsable"), "cabeceraResponsable");
        m_responsable = new QComboBox(this);
        m_responsable->setObjectName(QStringLiteral("responsable"));
        m_responsable->setAccessibleName(QStringLiteral("Responsable"));
        // The empty item data stands for nobody: the click handler turns it into no value, and the
        // observers' code reads it as no one to leave out.
        m_responsable->addItem(QStringLiteral("Sin responsable"), QString());
        for (const Persona &p : personas)
            m_responsable->addItem(p.nombreVisible(), p.id);
        cuerpo()->addWidget(m_responsable);
        m_pieResponsable = new QLabel(this);
        m_pieResponsable->setObjectName(QStringLiteral("pieResponsable"));
        m_pieResponsable->setWordWrap(true);
        taEstilo(m_pieResponsable, TaEstilo::leyenda2, TaColor::etiqueta2());
        m_pieResponsable->hide();
        cuerpo()->addWidget(m_pieResponsable);
    }
    // A reminder always has its day and hour; the other records a deadline only when asked, a day
    // (the hour the proposal carried is kept).
    m_conFecha = new QCheckBox(QStringLiteral("Con fecha límite"), this);
    m_conFecha->setObjectName(QStringLiteral("conFecha"));
    // A reminder keeps this box checked but hidden, so the code that shows the date and the click
    // handler can ask the box alone, whatever the kind.
    m_conFecha->setChecked(recordatorio);
    m_conFecha->setVisible(!recordatorio);
    cuerpo()->addWidget(m_conFecha);
    auto *filaFecha = new QHBoxLayout;
    m_etiquetaFecha = new QLabel(recordatorio ? QStringLiteral("Recordarme el") : QStringLiteral("Fecha"), this);
    m_etiquetaFecha->setObjectName(QStringLiteral("etiquetaFecha"));
    filaFecha->addWidget(m_etiquetaFecha);
    // Kept apart from the picker, whose format for a deadline has no hour; the click handler puts
    // this time back on the chosen day.
    m_horaPropuesta = propuesta.time();
    m_fecha = new QDateTimeEdit(propuesta, this);
    m_fecha->setObjectName(QStringLiteral("fecha"));
    m_fecha->setAccessibleName(m_etiquetaFecha->text());
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(recordatorio ? QStringLiteral("d MMM yyyy, HH:mm") : QStringLiteral("d MMM yyyy"));
    taCifrasSobreLaSeccion(m_fecha);
    filaFecha->addWidget(m_fecha, 1);
    cuerpo()->addLayout(filaFecha);
    const auto verFecha = [this](bool con) {
        m_etiquetaFecha->setVisible(con);
        m_fecha->setVisible(con);
    };
    // The box was set before the connection was made, so its first state is applied by hand.
    verFecha(m_conFecha->isChecked());
    connect(m_conFecha, &QCheckBox::toggled, this, verFecha);
    // Only a reminder's date affects the button, so the other kinds need neither the note nor a
    // check when the date changes.
    if (recordatorio) {
        m_notaFecha = taNotaRoja(this);
        m_notaFecha->setObjectName(QStringLiteral("notaFecha"));
        cuerpo()->addWidget(m_notaFecha);
        connect(m_fecha, &QDateTimeEdit::dateTimeChanged, this, &HojaConvertir::revisar);
    }
    m_pieFecha = new QLabel(pieFecha(tipo, chatTitulo), this);
    m_pieFecha->setObjectName(QStringLiteral("pieFecha"));
    m_pieFecha->setWordWrap(true);
    taEstilo(m_pieFecha, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->addWidget(m_pieFecha);
    cuerpo()->addStretch(1);
    connect(m_titulo, &QLineEdit::textChanged, this, &HojaConvertir::revisar);
    // Must come after the title, the picker and the red note are made, since revisar uses them.
    revisar();
    connect(botonPrincipal(), &QPushButton::clicked, this, [this, onCrear = std::move(onCrear)] {
        // Looked at again: the time may have passed since the button was last updated.
        revisar();
        if (!botonPrincipal()->isEnabled())
            return;
        std::optional<QDateTime> cuando;
        // An unchecked box hands over no date, even though the hidden picker still holds one. With
        // a proposal of 5 May at 18:00 and 9 May picked, a deadline goes out as 9 May at 18:00.
        if (m_conFecha->isChecked()) {
            cuando = m_fecha->dateTime();
            // A deadline's picker shows the day only: the hour is the proposal's.
            if (m_tipo != RegistroDeChat::recordatorio)
                cuando->setTime(m_horaPropuesta);
            else
                cuando = cuandoElegido();
        }
        std::optional<QString> responsable;
        if (m_responsable && !m_responsable->currentData().toString().isEmpty())
            responsable = m_responsable->currentData().toString();
        // The observers go out first, so the receiver already has them when onCrear runs. The
        // responsible is removed again here because someone picked as an observer may have been
        // made responsible afterwards: with Ana and Luis chosen and then Ana responsible, only
        // Luis is passed on. An empty list is passed on too.
        if (m_onObservadores) {
            QStringList obs = m_selectorObservadores->modelo()->seleccion();
            if (responsable)
                obs.removeAll(*responsable);
            m_onObservadores(obs);
        }
        onCrear(m_titulo->text(), cuando, responsable);
        accept();
    });
    taHoja(this, TaHoja::mediana);
}
