/*
 * Builds four small creation sheets that work alike. The members hold the values: grupos() makes
 * the controls from them, the controls' signals write back to them, and aceptar() passes them to
 * the callback. The controls can therefore be thrown away and rebuilt at any time without losing
 * input, which is how a new colour or an extra row appears. A control gets its value before its
 * signal is connected, so building it does not count as an edit.
 */
#include "work/agenda/EditoresEspacioTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/agenda/ReglasAgenda.h"
#include "work/editores/PiezasEditor.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/pantalla/PanelesTrabajo.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The one test for a usable text: it both enables the action and guards each aceptar(), so the two
// cannot disagree.
bool conTexto(const QString &s)
{
    return !s.trimmed().isEmpty();
}

// The text field of an editor, named for the tests and focused when the sheet first opens.
TextoTrabajo *campoTexto(const QString &marcador, const QString &texto, bool autofoco, const QString &nombre)
{
    auto *t = new TextoTrabajo(marcador, texto, std::nullopt, autofoco);
    t->linea()->setObjectName(nombre);
    // QLineEdit cuts a longer initial text to this length as well.
    t->linea()->setMaxLength(300);
    return t;
}

// Puts a control in a row with a stretch behind it, so the stretch takes the spare width and the
// control stays at the leading edge. The box becomes the parent of `w`.
QWidget *alInicio(QWidget *w)
{
    auto *caja = new QWidget;
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(w);
    h->addStretch(1);
    return caja;
}

} // namespace

// --- event ------------------------------------------------------------------------------------

QDateTime EditorEventoSheet::alasDiez(const QDateTime &dia)
{
    if (!dia.isValid())
        return dia;
    // One copy serves both the start of the day and the zone below, so the two come from the same
    // calendar settings.
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    // The day is the calendar's, not dia.date(), which would answer in the time zone `dia` itself
    // carries and could be a day off.
    const QDate fecha = TaCalendarioTrabajo::inicioDelDia(dia, cal).date();
    // An ordinary day returns on the first pass. When the clocks jump from 10:00 to 11:00 the
    // result is 11:00. The last step, 14 * 60 minutes, wraps to 00:00 and is turned down by the
    // time test below.
    for (int minuto = 0; minuto <= 14 * 60; minuto += 1) {
        const QTime t = QTime(10, 0).addSecs(minuto * 60);
        const QDateTime d = cal.zona.isValid() ? QDateTime(fecha, t, cal.zona) : QDateTime(fecha, t);
        // A skipped time may come out invalid or moved, depending on how it is resolved, so the
        // result must still be on the same day and not before 10:00.
        if (d.isValid() && d.date() == fecha && d.time() >= QTime(10, 0))
            return d;
    }
    return dia;
}

EditorEventoSheet::EditorEventoSheet(const QDateTime &diaInicial, QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaEvento"), QStringLiteral("Crear"), parent), m_fecha(alasDiez(diaInicial))
{
    // Called from this body and not left to the base constructor: there the overrides of
    // cabecera() and grupos() are not reachable yet and m_fecha is not set.
    iniciar(TaHoja::mediana);
}

void EditorEventoSheet::setTitulo(const QString &t)
{
    m_titulo = t;
    // The field takes its text when it is built, so a title set from code needs a rebuild to show.
    reconstruir();
}

MarcoEditorTrabajo::DatosCabecera EditorEventoSheet::cabecera() const
{
    return {QStringLiteral("Nuevo evento"), QStringLiteral("Va a la agenda del espacio"), QStringLiteral("calendar.badge.plus"),
            TaColor::marca()};
}

QList<QWidget *> EditorEventoSheet::grupos()
{
    const TaColor ac = TaColor::marca();
    auto *g = grupoEditor(QStringLiteral("EL EVENTO"), QStringLiteral("calendar"), ac,
                    QStringLiteral("El evento queda ligado a este espacio y aparece en su agenda."), QStringLiteral("grupoElEvento"));
    // Autofocus is asked for on the first build alone; on later ones it would pull the focus back
    // to the title.
    auto *titulo = campoTexto(QStringLiteral("Junta de arranque…"), m_titulo, !construido(), QStringLiteral("tituloEvento"));
    // Typing updates the member and the action without a rebuild, so the field and its cursor stay
    // in place.
    connect(titulo, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_titulo = t;
        habilitar(conTexto(m_titulo));
    });
    g->agregar(new CampoTrabajo(QStringLiteral("textformat"), ac, QStringLiteral("TÍTULO"), std::nullopt, titulo));
    auto *cuando = new QDateTimeEdit(m_fecha);
    cuando->setObjectName(QStringLiteral("fechaEvento"));
    cuando->setAccessibleName(QStringLiteral("Cuándo"));
    cuando->setCalendarPopup(true);
    cuando->setLocale(localeTrabajo());
    cuando->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
    connect(cuando, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &d) { m_fecha = d; });
    g->agregar(new FilaTrabajo(QStringLiteral("calendar.badge.clock"), ac, QStringLiteral("Cuándo"), std::nullopt, 96, alInicio(cuando)));
    auto *tipo = new QComboBox;
    tipo->setObjectName(QStringLiteral("tipoEvento"));
    tipo->setAccessibleName(QStringLiteral("Tipo"));
    tipo->addItems(tiposEventoEspacio());
    // This comes before the connection below: filling the combo selects its first item and emits
    // currentTextChanged, which would overwrite m_tipo.
    tipo->setCurrentText(m_tipo);
    connect(tipo, &QComboBox::currentTextChanged, this, [this](const QString &t) { m_tipo = t; });
    g->agregar(new FilaTrabajo(QStringLiteral("tag.fill"), TaColor::morado(), QStringLiteral("Tipo"), std::nullopt, 96, alInicio(tipo)));
    // Needed on every build, since a title set by setTitulo or still empty reaches the new field
    // before its signal is connected.
    habilitar(conTexto(m_titulo));
    return {g};
}

void EditorEventoSheet::aceptar()
{
    // The text is tested again in case the call comes by a way other than the enabled action.
    // Calling an empty std::function would throw, so a sheet without a callback does nothing.
    if (conTexto(m_titulo) && onGuardar)
        onGuardar(m_titulo, m_fecha, m_tipo);
}

// --- milestone --------------------------------------------------------------------------------

EditorHitoSheet::EditorHitoSheet(QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaHito"), QStringLiteral("Agregar"), parent), m_fecha(QDateTime::currentDateTime())
{
    iniciar(TaHoja::mediana);
}

void EditorHitoSheet::setTitulo(const QString &t)
{
    m_titulo = t;
    reconstruir();
}

void EditorHitoSheet::setConFecha(bool con)
{
    m_conFecha = con;
    reconstruir();
}

MarcoEditorTrabajo::DatosCabecera EditorHitoSheet::cabecera() const
{
    return {QStringLiteral("Nuevo hito"), QStringLiteral("Una entrega clave del proyecto"), QStringLiteral("flag.fill"), TaColor::morado()};
}

QList<QWidget *> EditorHitoSheet::grupos()
{
    const TaColor morado = TaColor::morado();
    auto *g = grupoEditor(QStringLiteral("EL HITO"), QStringLiteral("flag.fill"), morado,
                    QStringLiteral("Los hitos marcan entregas clave del proyecto y se palomean cuando se cumplen."),
                    QStringLiteral("grupoElHito"));
    auto *titulo = campoTexto(QStringLiteral("Entrega de la fase 1…"), m_titulo, !construido(), QStringLiteral("tituloHito"));
    connect(titulo, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_titulo = t;
        habilitar(conTexto(m_titulo));
    });
    g->agregar(new CampoTrabajo(QStringLiteral("textformat"), morado, QStringLiteral("TÍTULO"), std::nullopt, titulo));
    auto *con = new TaInterruptor;
    con->setObjectName(QStringLiteral("conFechaHito"));
    con->setAccessibleName(QStringLiteral("Con fecha"));
    con->setChecked(m_conFecha);
    // Flipping the switch adds or removes the date row. The rebuild is scheduled and not run here,
    // because the switch that is still emitting is part of the content to be rebuilt.
    connect(con, &TaInterruptor::toggled, this, [this](bool on) {
        m_conFecha = on;
        programarReconstruir();
    });
    g->agregar(new FilaTrabajo(QStringLiteral("calendar"), TaColor::marca(), QStringLiteral("Con fecha"), std::nullopt, 96, alInicio(con)));
    // The picker exists while the switch is on, but m_fecha is kept when it goes off, so a day
    // already picked returns when it is switched on again.
    if (m_conFecha) {
        auto *fecha = new QDateEdit(m_fecha.date());
        fecha->setObjectName(QStringLiteral("fechaHito"));
        fecha->setAccessibleName(QStringLiteral("Fecha"));
        fecha->setCalendarPopup(true);
        fecha->setLocale(localeTrabajo());
        fecha->setDisplayFormat(QStringLiteral("d MMM yyyy"));
        // Only the day changes; the time of day stays the one the sheet opened at.
        connect(fecha, &QDateEdit::dateChanged, this, [this](const QDate &d) { m_fecha = QDateTime(d, m_fecha.time()); });
        g->agregar(new FilaTrabajo(QStringLiteral("calendar.badge.clock"), TaColor::marca(), QStringLiteral("Fecha"), std::nullopt, 96,
                                   alInicio(fecha)));
    }
    habilitar(conTexto(m_titulo));
    return {g};
}

void EditorHitoSheet::aceptar()
{
    // The switch decides, not the date: a day picked before turning it off is sent as no date.
    if (conTexto(m_titulo) && onGuardar)
        onGuardar(m_titulo, m_conFecha ? std::optional<QDateTime>(m_fecha) : std::nullopt);
}

// --- risk -------------------------------------------------------------------------------------

const QStringList &EditorRiesgoSheet::niveles()
{
    // These strings are at once the labels of the segments and the values handed to onGuardar, so
    // rewording one changes what the receiver gets.
    static const QStringList n{QStringLiteral("Bajo"), QStringLiteral("Medio"), QStringLiteral("Alto")};
    return n;
}

EditorRiesgoSheet::EditorRiesgoSheet(QWidget *parent) : MarcoEditorTrabajo(QStringLiteral("hojaRiesgo"), QStringLiteral("Agregar"), parent)
{
    iniciar(TaHoja::chica);
}

void EditorRiesgoSheet::setTitulo(const QString &t)
{
    m_titulo = t;
    reconstruir();
}

void EditorRiesgoSheet::setNivel(const QString &nivel)
{
    // Taken as it comes; it has to equal one of niveles() exactly for a segment to match it.
    m_nivel = nivel;
    reconstruir();
}

MarcoEditorTrabajo::DatosCabecera EditorRiesgoSheet::cabecera() const
{
    return {QStringLiteral("Nuevo riesgo"), QStringLiteral("Algo que puede frenar el proyecto"),
            QStringLiteral("exclamationmark.triangle.fill"), colorNivelRiesgo(m_nivel)};
}

QList<QWidget *> EditorRiesgoSheet::grupos()
{
    // Read on each build, so the accent follows the level; the header takes its colour from
    // m_nivel too. That is why a change of level rebuilds the sheet.
    const TaColor c = colorNivelRiesgo(m_nivel);
    auto *g = grupoEditor(QStringLiteral("EL RIESGO"), QStringLiteral("exclamationmark.triangle.fill"), c, std::nullopt,
                    QStringLiteral("grupoElRiesgo"));
    auto *titulo = campoTexto(QStringLiteral("¿Qué puede salir mal?"), m_titulo, !construido(), QStringLiteral("tituloRiesgo"));
    connect(titulo, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_titulo = t;
        habilitar(conTexto(m_titulo));
    });
    g->agregar(new CampoTrabajo(QStringLiteral("textformat"), c, QStringLiteral("DESCRIPCIÓN"), std::nullopt, titulo));
    auto *fila = new QWidget;
    fila->setAccessibleName(QStringLiteral("Nivel"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    const QList<QToolButton *> segmentos = segmentosTrabajo(fila, niveles(), QStringLiteral("nivelRiesgo"));
    // Segments and niveles() run in step: the button at position i stands for the level at
    // position i.
    for (int i = 0; i < segmentos.size(); ++i) {
        QToolButton *b = segmentos[i];
        // setChecked does not emit clicked, so marking the current level here cannot start another
        // rebuild.
        b->setChecked(niveles()[i] == m_nivel);
        // A copy for the lambda, which outlives this pass of the loop.
        const QString nivel = niveles()[i];
        connect(b, &QToolButton::clicked, this, [this, nivel] {
            // A click on the level already chosen changes nothing, so it is spared the rebuild.
            if (nivel == m_nivel)
                return;
            m_nivel = nivel;
            programarReconstruir();
        });
        h->addWidget(b);
    }
    h->addStretch(1);
    g->agregar(new CampoTrabajo(QStringLiteral("gauge.with.dots.needle.bottom.50percent"), c, QStringLiteral("NIVEL"), std::nullopt, fila));
    habilitar(conTexto(m_titulo));
    return {g};
}

void EditorRiesgoSheet::aceptar()
{
    if (conTexto(m_titulo) && onGuardar)
        onGuardar(m_titulo, m_nivel);
}

// --- group ------------------------------------------------------------------------------------

EditorGrupoSheet::EditorGrupoSheet(const QString &nombreEspacio, QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaGrupo"), QStringLiteral("Crear"), parent), m_nombreEspacio(nombreEspacio)
{
    iniciar(TaHoja::mediana);
}

void EditorGrupoSheet::setNombre(const QString &n)
{
    m_nombre = n;
    reconstruir();
}

TaColor EditorGrupoSheet::acento() const
{
    // Worked out from the name on each call and not stored, so the header, the fields and the
    // comparison made while typing follow the same rule.
    return acentoGrupoEspacio(m_nombre);
}

MarcoEditorTrabajo::DatosCabecera EditorGrupoSheet::cabecera() const
{
    return {QStringLiteral("Nuevo grupo del espacio"),
            m_nombreEspacio.isEmpty() ? QStringLiteral("Un chat aparte, dentro del espacio")
                                      : QStringLiteral("Un chat aparte, dentro de ") + m_nombreEspacio,
            QStringLiteral("person.3.fill"), acento()};
}

QList<QWidget *> EditorGrupoSheet::grupos()
{
    const TaColor ac = acento();
    auto *g = grupoEditor(QStringLiteral("EL GRUPO"), QStringLiteral("person.3.fill"), ac,
                    QStringLiteral("Un grupo es un chat aparte dentro del espacio, para una entrega o un cliente. Lo ve y escribe todo "
                                   "el equipo."),
                    QStringLiteral("grupoElGrupo"));
    auto *nombre = campoTexto(QStringLiteral("Diseño, Logística…"), m_nombre, !construido(), QStringLiteral("nombreGrupo"));
    connect(nombre, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        // Compared before m_nombre changes, because acento() reads m_nombre: after the assignment
        // both sides would be equal and the sheet would never change colour. Most of the cost of a
        // keystroke is spared when the colour stays, as no rebuild is then asked for.
        const bool otroColor = !(acentoGrupoEspacio(t) == acento());
        m_nombre = t;
        habilitar(conTexto(m_nombre));
        // The sheet takes the colour the chat will store, keystroke by keystroke.
        if (otroColor)
            programarReconstruir();
    });
    g->agregar(new CampoTrabajo(QStringLiteral("textformat"), ac, QStringLiteral("NOMBRE"), std::nullopt, nombre));
    habilitar(conTexto(m_nombre));
    return {g};
}

void EditorGrupoSheet::aceptar()
{
    // As in the other sheets, the name goes out as typed and nothing here closes the sheet; that
    // is left to the receiver or the frame.
    if (conTexto(m_nombre) && onGuardar)
        onGuardar(m_nombre);
}
