/*
 * Builds the sheet that creates or edits a task, as six groups of fields over one draft, `m_b`.
 * Controls write their value straight into the draft; a change that affects other parts of the
 * sheet also asks for a rebuild, and the group builders then read the draft again. `m_inicial`
 * keeps the task as it was opened, so the permission rules can compare before and after. The
 * accept button follows the title, and `guardar` hands the draft to `onGuardar` after it has
 * passed through the locks. Text fields do not ask for a rebuild while typing, because that would
 * replace the field in use.
 */
#include "work/editores/EditorTareaSheet.h"

#include "work/editores/PiezasEditor.h"
#include "work/editores/ReglasEditorTarea.h"
#include "work/FechasTrabajo.h"
#include "work/detalle/ReglasDetalleTarea.h"
#include "work/kit/BarraFormatoTrabajo.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/SelectorPersonasTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"

#include "model/personas/TaIdentidad.h"
#include "theme/texto/TaCifrasFecha.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

const TaColor kMorado = TaColor::morado();
const TaColor kAmarillo = TaColor::amarillo();
const TaColor kGrisExtras = TaColor::gris();
const TaColor kTeal = TaColor::cian();
const TaColor kNaranja = TaColor::naranja();
const TaColor kRojoLugar = TaColor::rojo();
const TaColor kGrisSub = TaColor::etiqueta3();
const TaColor kGrisPista = TaColor::etiqueta3();   // also the kit's group footnote
const TaColor kGrisBloqueado = TaColor::etiqueta2();
const TaColor kFondoDesc = TaColor::superficie2();

// The match is exact: "Alta" gives red and "Baja" gives grey. Any other text, an empty one or a
// value written by another client included, gets the orange of the middle priority.
TaColor colorPrioridad(const QString &p)
{
    if (p == QLatin1String("Alta"))
        return TaColor::rojo();
    if (p == QLatin1String("Baja"))
        return TaColor::gris();
    return TaColor::naranja();
}

// Makes an empty group with no parent; the caller fills it with `agregar` and returns it. `nombre`
// becomes the object name, and without `pie` no footnote is made.
GrupoTrabajo *grupo(const QString &titulo, const QString &icono, const TaColor &color, std::optional<int> conteo,
                    std::optional<QString> pie, double inset, const QString &nombre)
{
    auto *g = new GrupoTrabajo({.titulo = titulo, .icono = icono, .color = color, .conteo = conteo, .insetSeparador = inset});
    g->setObjectName(nombre);
    // The footnote as the kit's, painted from the shared laid-out text.
    if (pie) {
        auto *nota = new TextoEditor(*pie, TaEstilo::nota, kGrisPista, g);
        nota->setObjectName(QStringLiteral("pieGrupo"));
        nota->setContentsMargins(2, 0, 2, 0);
        g->layout()->addWidget(nota);
    }
    return g;
}

} // namespace

// The base class is initialised before the members, so `entradas.esNueva` is read here before
// `m_e` takes `entradas` over by move. `iniciar` waits for the body because the group builders
// read `m_e`, `m_b` and `m_inicial`.
EditorTareaSheet::EditorTareaSheet(EntradasEditorTarea entradas, BorradorTarea b, BorradorTarea inicial, QWidget *parent)
    : MarcoEditorTrabajo(entradas.esNueva ? QStringLiteral("hojaNuevaTarea") : QStringLiteral("hojaEditarTarea"),
                         entradas.esNueva ? QStringLiteral("Crear") : QStringLiteral("Guardar"), parent),
      m_e(std::move(entradas)), m_b(std::move(b)), m_inicial(std::move(inicial))
{
    iniciar(TaHoja::grande);
    // Sets the accept button for the first time: a new task with a blank title starts with it
    // disabled, and the title's signal keeps it up to date from then on.
    actualizarPie();
}

// Only passes the request on: the draft is left as it is, and without a callback nothing happens
// here.
void EditorTareaSheet::cancelar()
{
    if (m_e.onCancelar)
        m_e.onCancelar();
}

// Asks for the rules on every call instead of keeping a copy, so a permission that changes while
// the sheet is open counts at the next check. Without a provider the default rules apply.
TaReglasPermisos EditorTareaSheet::reglas() const
{
    return m_e.reglas ? m_e.reglas() : TaReglasPermisos{};
}

// Worked out from the draft each time, so after a change of type or goal the rebuild recolours the
// header, the task group and the subtask checks together.
TaColor EditorTareaSheet::acento() const
{
    return acentoTarea(m_b.tipo, m_b.origen, m_e.tiposPropios);
}

// The leading `::` is needed: without it the name would find this method, which hides the free
// function that does the work. That function gets both the draft and the initial task, so it can
// compare them under the current rules.
BorradorTarea EditorTareaSheet::borradorConCandados() const
{
    return ::borradorConCandados(m_b, m_inicial, m_e.esNueva, m_e.miUid, reglas());
}

// The accept button's state is the one condition for saving, so a call that arrives while the
// title is blank does nothing. The locks are applied at this moment, with the rules as they are
// now, and the sheet's own draft is not altered.
void EditorTareaSheet::guardar()
{
    if (!pie()->aceptar()->isEnabled())
        return;
    if (m_e.onGuardar)
        m_e.onGuardar(borradorConCandados());
}

void EditorTareaSheet::mostrarBloqueo(const QString &mensaje)
{
    m_aviso = mensaje;
    if (m_alerta)
        m_alerta->close();
    auto *a = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("No se puede"), mensaje, QMessageBox::NoButton, this);
    a->setObjectName(QStringLiteral("alertaNoSePuede"));
    // As the only button it is also the one Escape stands for, so the keyboard can dismiss the
    // notice.
    a->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    a->setAttribute(Qt::WA_DeleteOnClose);
    // Any way of closing it clears the notice, so the next lock shows it again.
    connect(a, &QMessageBox::finished, this, [this, a] {
        if (m_alerta == a)
            m_aviso.reset();
    });
    m_alerta = a;
    // `open` returns at once, unlike `exec`: the caller goes on while the notice is still showing,
    // and its dismissal arrives through `finished`.
    a->open();
}

// Takes newer lists while the sheet is open. Equal lists return early, since a rebuild would
// replace the fields the user is working in. The draft is not touched: if its space has left the
// list, the space picker adds an entry for it.
void EditorTareaSheet::fijarEspaciosYMetas(const QList<Espacio> &espacios, const QList<Meta> &metas)
{
    if (espacios == m_e.espacios && metas == m_e.metas)
        return;
    m_e.espacios = espacios;
    m_e.metas = metas;
    programarReconstruir();
}

// A title of spaces counts as none: "   " trims to "" and disables the button. Only the test
// trims; the draft keeps the title as typed.
void EditorTareaSheet::actualizarPie()
{
    habilitar(!m_b.titulo.trimmed().isEmpty());
}

// A title given in the entries wins in both modes; otherwise `esNueva` chooses it. The icon and
// colour come from the draft, so they follow the type being chosen and not the one the task was
// opened with.
MarcoEditorTrabajo::DatosCabecera EditorTareaSheet::cabecera() const
{
    return {m_e.titulo ? *m_e.titulo : m_e.esNueva ? QStringLiteral("Nueva tarea") : QStringLiteral("Editar tarea"),
            m_e.esNueva ? QStringLiteral("Se guarda en Trabajo y le llega a sus responsables")
                        : QStringLiteral("Los cambios se ven al instante en el equipo"),
            iconoTipoTarea(m_b.tipo, m_e.tiposPropios), acento()};
}

QList<MarcoEditorTrabajo::FabricaGrupo> EditorTareaSheet::fabricasGrupos()
{
    // The editor of an earlier build may go away with its group. Clearing the pointer makes
    // `medirDescripcion` do nothing until `grupoTarea` sets the new one.
    m_descripcion = nullptr;
    // Builders are returned, not widgets, so each group reads the draft at the moment it is made.
    return {[this] { return grupoTarea(); },      [this] { return grupoClasificacion(); }, [this] { return grupoVencimiento(); },
            [this] { return grupoPersonas(); },   [this] { return grupoSubtareas(); },     [this] { return grupoExtras(); }};
}

QWidget *EditorTareaSheet::grupoTarea()
{
    const TaColor ac = acento();
    auto *g = grupo(QStringLiteral("LA TAREA"), QStringLiteral("pencil"), ac, std::nullopt, std::nullopt, 42.24,
                    QStringLiteral("grupoLaTarea"));
    auto *titulo = new TextoTrabajo(QStringLiteral("¿Qué hay que hacer?"), m_b.titulo, std::nullopt, !construido());
    titulo->linea()->setObjectName(QStringLiteral("tituloNuevaTarea"));
    // Every keystroke updates the draft first and the button second, because `actualizarPie` reads
    // the title from the draft.
    connect(titulo, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_b.titulo = t;
        actualizarPie();
    });
    g->agregar(new CampoTrabajo(QStringLiteral("textformat"), ac, QStringLiteral("TÍTULO"), std::nullopt, titulo));

    auto *caja = new QWidget;
    auto *cv = new QVBoxLayout(caja);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(6);
    // The text goes in through the constructor, before `textChanged` is connected, so filling the
    // field does not count as an edit.
    auto *desc = new QPlainTextEdit(m_b.descripcion);
    desc->setObjectName(QStringLiteral("descripcionTarea"));
    desc->setAccessibleName(QStringLiteral("Descripción de la tarea"));
    desc->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of typing a tab into the text.
    desc->setTabChangesFocus(true);
    desc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A margin of 3 on each side takes 6 from the text's width, the same 6 that `medirDescripcion`
    // subtracts; change both together.
    desc->document()->setDocumentMargin(3);
    desc->setFont(taFuente(TaEstilo::cuerpo));   // 13 of the design, as the other fields
    retenerIntro(desc);
    auto *barra = new BarraFormatoTrabajo(desc);
    cv->addWidget(barra);
    auto *marco = new FondoRedondeado(kFondoDesc, 12, desc);
    marco->setObjectName(QStringLiteral("marcoDescripcion"));
    cv->addWidget(marco);
    auto *pista = new TextoEditor(QStringLiteral("Con formato: negritas, cursiva y listas. Se ve igual en el teléfono y en la web."),
                                  TaEstilo::leyenda2, kGrisPista);
    pista->setObjectName(QStringLiteral("pistaDescripcion"));
    cv->addWidget(pista);
    m_descripcion = desc;
    // The draft is written before measuring because the height is worked out from
    // `m_b.descripcion`, not from the editor.
    connect(desc, &QPlainTextEdit::textChanged, this, [this, desc] {
        m_b.descripcion = desc->toPlainText();
        medirDescripcion();
    });
    g->agregar(new CampoTrabajo(QStringLiteral("text.alignleft"), kAmarillo, QStringLiteral("DESCRIPCIÓN"), std::nullopt, caja));
    // The call below measures before the layout has given the editor its width; this one repeats
    // it from the event loop. With `desc` as the context, the timer is dropped if the editor is
    // destroyed first.
    QTimer::singleShot(0, desc, [this] { medirDescripcion(); });
    medirDescripcion();
    return g;
}

// Fits the editor's height to its wrapped text. It depends on the viewport's width and on the
// draft already holding the current text, and does nothing when there is no editor.
void EditorTareaSheet::medirDescripcion()
{
    if (!m_descripcion)
        return;
    // An empty string has no height to measure, so a single space stands in for it and gives one
    // line.
    const QString texto = m_b.descripcion.isEmpty() ? QStringLiteral(" ") : m_b.descripcion;
    // A viewport of 306 leaves 300 for the text. One of 40 would leave 34 and is raised to 60, so
    // a width not yet laid out cannot wrap the text into a very tall column.
    const int ancho = std::max(60, m_descripcion->viewport()->width() - 6);
    const QFontMetricsF fm(m_descripcion->font());
    // The rectangle is far taller than any real description, so only the width shapes the result.
    m_altoTextoDesc = fm.boundingRect(QRectF(0, 0, ancho, 1e6), Qt::TextWordWrap, texto).height();
    // Rounded up so a fraction of a pixel does not cut the last line: 41.2 becomes 42.
    m_descripcion->setFixedHeight(int(std::ceil(altoDescripcion(m_b.descripcion, m_altoTextoDesc))));
}

// Priority, type, space and goal are pickers that rebuild the sheet on a change; the place is
// plain text that nothing else in the sheet shows, so it only writes the draft.
QWidget *EditorTareaSheet::grupoClasificacion()
{
    auto *g = grupo(QStringLiteral("CLASIFICACIÓN"), QStringLiteral("tag.fill"), kMorado, std::nullopt, std::nullopt, 42.24,
                    QStringLiteral("grupoClasificacion"));
    // Priority: the three, and a value another client wrote.
    auto *segmentos = new QWidget;
    segmentos->setAccessibleName(QStringLiteral("Prioridad"));
    auto *sh = new QHBoxLayout(segmentos);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the previous one.
    // It belongs to `segmentos` and is destroyed with it.
    auto *grupoBotones = new QButtonGroup(segmentos);
    for (const QString &p : catalogoCon(prioridadesTarea(), m_b.prioridad)) {
        auto *b = new BotonSegmento(p);
        b->setObjectName(QStringLiteral("prioridad.") + p);
        // Two tests because the stored value may carry outer spaces: for "Alta " the segment
        // "Alta" matches the trimmed text, while an entry that repeats the stored text unchanged
        // matches the second test.
        b->setChecked(p == m_b.prioridad.trimmed() || p == m_b.prioridad);
        grupoBotones->addButton(b);
        sh->addWidget(b, 1);
        connect(b, &QPushButton::clicked, this, [this, p] {
            if (m_b.prioridad == p)
                return;
            m_b.prioridad = p;
            programarReconstruir();   // the flag's colour
        });
    }
    g->agregar(new CampoTrabajo(QStringLiteral("flag.fill"), colorPrioridad(m_b.prioridad), QStringLiteral("PRIORIDAD"), std::nullopt,
                                segmentos));

    // Type.
    auto *tipo = new QComboBox;
    tipo->setObjectName(QStringLiteral("tipoTarea"));
    tipo->setAccessibleName(QStringLiteral("Tipo"));
    QStringList ids = idsTipoElegibles(m_e.tiposPropios);
    // A type that can no longer be chosen is added to the list, so `indexOf` below always finds
    // the current one and opening the sheet does not change the task's type.
    if (!ids.contains(m_b.tipo))
        ids.append(m_b.tipo);
    for (const QString &id : ids) {
        const TaColor c = colorDeClaveTrabajo(claveColorTipoTarea(id, m_e.tiposPropios));
        tipo->addItem(TaIconos::icono(iconoTipoTarea(id, m_e.tiposPropios), c.actual(), 14), nombreTipoTarea(id, m_e.tiposPropios), id);
    }
    tipo->setCurrentIndex(int(ids.indexOf(m_b.tipo)));
    // `activated` fires only when the user picks an entry, so the `setCurrentIndex` above writes
    // nothing to the draft. The other pickers here rely on the same thing.
    connect(tipo, &QComboBox::activated, this, [this, tipo](int i) {
        m_b.tipo = tipo->itemData(i).toString();
        programarReconstruir();
    });
    const QString claveTipo = claveColorTipoTarea(m_b.tipo, m_e.tiposPropios);
    // A type without a colour key gets a fixed grey: 0.557 and 0.576 of 255 are about 142, 142,
    // 147.
    g->agregar(new FilaTrabajo(iconoTipoTarea(m_b.tipo, m_e.tiposPropios),
                               claveTipo.isEmpty() ? TaColor(QColor::fromRgbF(0.557f, 0.557f, 0.576f)) : colorDeClaveTrabajo(claveTipo),
                               QStringLiteral("Tipo"), std::nullopt, 96, natural(tipo)));

    // Space.
    auto *espacio = new QComboBox;
    espacio->setObjectName(QStringLiteral("espacioTarea"));
    espacio->setAccessibleName(QStringLiteral("Espacio"));
    espacio->addItem(QStringLiteral("Ninguno"), QString());
    for (const Espacio &e : m_e.espacios)
        espacio->addItem(e.nombre, e.id);
    // A space missing from the list still gets an entry under its own id, so the picker shows that
    // one is set and saving does not silently drop it.
    if (!m_b.espacioId.isEmpty() && espacio->findData(m_b.espacioId) < 0)
        espacio->addItem(QStringLiteral("Espacio eliminado"), m_b.espacioId);
    // `findData` answers -1 when nothing matches; `max` turns that into entry 0, "Ninguno".
    espacio->setCurrentIndex(std::max(0, espacio->findData(m_b.espacioId)));
    connect(espacio, &QComboBox::activated, this, [this, espacio](int i) {
        // The old id is kept to compare, so picking the same space again does not rebuild the
        // sheet.
        const QString antes = m_b.espacioId;
        m_b.espacioId = espacio->itemData(i).toString();
        if (antes != m_b.espacioId)
            programarReconstruir();   // "Espacio eliminado" goes once left
    });
    g->agregar(new FilaTrabajo(QStringLiteral("square.grid.2x2.fill"), TaColor::marca(), QStringLiteral("Espacio"), std::nullopt, 96,
                               natural(espacio)));

    // Goal or list.
    auto *origen = new QComboBox;
    origen->setObjectName(QStringLiteral("origenTarea"));
    origen->setAccessibleName(QStringLiteral("Meta / lista"));
    origen->addItem(QStringLiteral("Sin meta"), QString());
    // A goal or list is stored by its name: the text shown and the value saved are the same
    // string, unlike the space, which is saved by id.
    for (const QString &n : opcionesOrigen(m_e.metas, m_e.espacios, m_b.origen))
        origen->addItem(n, n);
    // An origin that is not among the options shows as "Sin meta", but the draft keeps its value
    // until the user picks another.
    origen->setCurrentIndex(std::max(0, origen->findData(m_b.origen)));
    connect(origen, &QComboBox::activated, this, [this, origen](int i) {
        m_b.origen = origen->itemData(i).toString();
        programarReconstruir();
    });
    g->agregar(new FilaTrabajo(QStringLiteral("target"), colorDeOrigen(m_b.origen), QStringLiteral("Meta / lista"), std::nullopt, 96,
                               natural(origen)));

    // Place.
    auto *lugar = new TextoTrabajo(QStringLiteral("Opcional"), m_b.ubicacion, std::nullopt, false);
    lugar->linea()->setObjectName(QStringLiteral("lugarTarea"));
    connect(lugar, &TextoTrabajo::textoCambio, this, [this](const QString &t) { m_b.ubicacion = t; });
    g->agregar(new CampoTrabajo(QStringLiteral("mappin.and.ellipse"), kRojoLugar, QStringLiteral("LUGAR"), std::nullopt, lugar));
    return g;
}

// The time, date and shortcut rows exist only while `conFecha` is on. Switching it off clears
// nothing else in the draft, so switching it on again brings back the same date and time setting.
QWidget *EditorTareaSheet::grupoVencimiento()
{
    auto *g = grupo(QStringLiteral("VENCIMIENTO"), QStringLiteral("calendar"), TaColor::marca(), std::nullopt, std::nullopt, 42.24,
                    QStringLiteral("grupoVencimiento"));
    auto *conFecha = new TaInterruptor;
    conFecha->setObjectName(QStringLiteral("conFechaTarea"));
    conFecha->setCheckable(true);
    conFecha->setChecked(m_b.conFecha);
    conFecha->setAccessibleName(QStringLiteral("Con fecha"));
    connect(conFecha, &QAbstractButton::toggled, this, [this](bool on) {
        m_b.conFecha = on;
        programarReconstruir();
    });
    g->agregar(new FilaTrabajo(QStringLiteral("calendar"), TaColor::marca(), QStringLiteral("Con fecha"), std::nullopt, 96,
                               natural(conFecha)));
    if (m_b.conFecha) {
        auto *conHora = new TaInterruptor;
        conHora->setObjectName(QStringLiteral("conHoraTarea"));
        conHora->setCheckable(true);
        conHora->setChecked(m_b.conHora);
        conHora->setAccessibleName(QStringLiteral("Incluir hora"));
        connect(conHora, &QAbstractButton::toggled, this, [this](bool on) {
            m_b.conHora = on;
            programarReconstruir();
        });
        g->agregar(new FilaTrabajo(QStringLiteral("clock.fill"), kTeal, QStringLiteral("Incluir hora"), std::nullopt, 96,
                                   natural(conHora)));
        auto *fecha = new QDateTimeEdit(m_b.fecha);
        fecha->setObjectName(QStringLiteral("fechaTarea"));
        fecha->setCalendarPopup(true);
        fecha->setLocale(localeTrabajo());
        // The format decides which parts can be edited: without a time there is no hour section to
        // type in.
        fecha->setDisplayFormat(m_b.conHora ? QStringLiteral("d MMM yyyy, HH:mm") : QStringLiteral("d MMM yyyy"));
        fecha->setAccessibleName(QStringLiteral("Vence"));
        taCifrasSobreLaSeccion(fecha);
        // For example, with a draft at 17:30 on the 5th and no time shown, picking the 8th gives
        // 17:30 on the 8th, so turning the time on later still finds 17:30.
        connect(fecha, &QDateTimeEdit::dateTimeChanged, this, [this, fecha](const QDateTime &d) {
            // Without a time the picker edits the day only: the draft keeps its time of day.
            m_b.fecha = m_b.conHora ? d : QDateTime(d.date(), m_b.fecha.time(), m_b.fecha.timeZone());
            (void)fecha;
        });
        g->agregar(new FilaTrabajo(QStringLiteral("calendar.badge.clock"), TaColor::marca(), QStringLiteral("Vence"), std::nullopt, 96,
                                   natural(fecha)));
        auto *atajos = new QWidget;
        auto *ah = new QHBoxLayout(atajos);
        ah->setContentsMargins(9, 6, 9, 6);
        ah->setSpacing(6);
        // The numbers are days counted from today: 0, 1 and 7.
        const std::pair<QString, int> botones[] = {
            {QStringLiteral("Hoy"), 0}, {QStringLiteral("Mañana"), 1}, {QStringLiteral("Próxima semana"), 7}};
        for (const auto &[texto, atajo] : botones) {
            auto *b = new QPushButton(texto);
            b->setObjectName(QStringLiteral("atajo.") + texto);
            b->setAutoDefault(false);
            // `atajo = atajo` makes a copy of its own, since a structured binding cannot be
            // captured by plain name before C++20.
            connect(b, &QPushButton::clicked, this, [this, atajo = atajo] {
                // The current time is read at the click, not when the row is made, so a sheet left
                // open past midnight still counts from the right day. The whole value is replaced,
                // its time of day included.
                m_b.fecha = inicioDiaEn(QDateTime::currentDateTime(), atajo);
                programarReconstruir();
            });
            ah->addWidget(b);
        }
        ah->addStretch(1);
        g->agregar(atajos);
    }
    // Recurrence, behind "tarea.repetir".
    QWidget *repite = nullptr;
    // When repeating is locked, the row still names the current recurrence but offers a lock in
    // place of the picker. The lambda copies `b`, which ends with this branch while the lock lives
    // on.
    if (const std::optional<TaBloqueo> b = reglas().bloqueoDeGesto(TaGestoCatalogo::tareaRepetir)) {
        auto *candado = new CandadoTrabajo(*b, nombreRecurrenciaTarea(m_b.recurrencia), [this, b] { mostrarBloqueo(b->mensaje()); });
        candado->setObjectName(QStringLiteral("candadoRecurrencia"));
        candado->setEnabled(true);   // pressed, it explains
        repite = candado;
    } else {
        auto *rec = new QComboBox;
        rec->setObjectName(QStringLiteral("recurrenciaTarea"));
        rec->setAccessibleName(QStringLiteral("Se repite"));
        for (const auto &[valor, texto] : opcionesRecurrencia(m_b.recurrencia))
            rec->addItem(texto, valor);
        rec->setCurrentIndex(std::max(0, rec->findData(m_b.recurrencia)));
        // No rebuild is needed: the picker already shows the choice, and no other row depends on
        // it.
        connect(rec, &QComboBox::activated, this, [this, rec](int i) { m_b.recurrencia = rec->itemData(i).toString(); });
        repite = rec;
    }
    g->agregar(new FilaTrabajo(QStringLiteral("repeat"), kTeal, QStringLiteral("Se repite"), std::nullopt, 96, natural(repite)));
    return g;
}

// Builds the three people pickers from one table, so reading, locking and writing work alike for
// each list.
QWidget *EditorTareaSheet::grupoPersonas()
{
    auto *g = grupo(QStringLiteral("PERSONAS"), QStringLiteral("person.2.fill"), TaColor::marca(), std::nullopt,
                    QStringLiteral("Responsables y corresponsables hacen la tarea; los observadores solo la siguen. El primer "
                                   "responsable distinto de ti la recibe para aceptar o rechazar."),
                    42.24, QStringLiteral("grupoPersonas"));
    // `campo` points to a member of the draft, which lets the same loop read the list from `m_b`,
    // take its original from `m_inicial` and write the selection back.
    struct Lista {
        QString titulo, icono;
        TaColor color;
        QStringList BorradorTarea::*campo;
        TaListaGenteTarea lista;
        bool editable;
        QString nombre;
    };
    // Only the responsible people can be closed to editing: they are open for a new task or when
    // the entries allow it. The other two lists are open here and depend on the lock alone.
    const Lista listas[] = {
        {QStringLiteral("Responsables"), QStringLiteral("person.crop.circle.fill"), TaColor::marca(), &BorradorTarea::responsables,
         TaListaGenteTarea::responsables, m_e.esNueva || m_e.responsablesEditables, QStringLiteral("selectorResponsables")},
        {QStringLiteral("Corresponsables"), QStringLiteral("person.2.badge.gearshape.fill"), kMorado, &BorradorTarea::corresponsables,
         TaListaGenteTarea::corresponsables, true, QStringLiteral("selectorCorresponsables")},
        {QStringLiteral("Observadores"), QStringLiteral("eye.fill"), kTeal, &BorradorTarea::observadores, TaListaGenteTarea::observadores,
         true, QStringLiteral("selectorObservadores")},
    };
    for (const Lista &l : listas) {
        // The lock compares against the task as opened, not the last selection. Opened with A and
        // now holding A and B, a proposal of A, B and C is judged as adding two people, so small
        // steps add up.
        const QStringList antes = m_inicial.*(l.campo);
        const auto reglasDe = m_e.reglas;
        const TaListaGenteTarea cual = l.lista;
        // Runs for a proposed selection and answers the reason to refuse it, or nothing to accept
        // it. It holds copies, not the sheet, and asks for the rules each time it runs.
        SelectorPersonasTrabajo::Candado candado = [reglasDe, cual, antes](const QStringList &propuesta) -> std::optional<QString> {
            const TaReglasPermisos r = reglasDe ? reglasDe() : TaReglasPermisos{};
            if (const std::optional<TaBloqueo> b = r.bloqueoDeLista(cual, antes, propuesta))
                return b->mensaje();
            return std::nullopt;
        };
        auto *sel = new SelectorPersonasTrabajo(l.titulo, m_e.personas, m_b.*(l.campo), l.icono, l.color, m_e.miUid, l.editable, candado,
                                                [this](const QString &motivo) { mostrarBloqueo(motivo); });
        sel->setObjectName(l.nombre);
        // The pointer is copied because `l` refers to a local array that is gone by the time the
        // signal arrives.
        QStringList BorradorTarea::*campo = l.campo;
        connect(sel, &SelectorPersonasTrabajo::seleccionCambio, this, [this, campo](const QStringList &uids) {
            m_b.*campo = uids;
            programarReconstruir();   // the subtasks' candidates
        });
        g->agregar(sel);
    }
    return g;
}

// Makes the row of one subtask. Locked, its text is a label and there is no delegate button; the
// check and the remove button are there in both cases. The handlers find their subtask by id,
// never by position.
QWidget *EditorTareaSheet::filaSubtarea(const FilaSubtarea &f, bool bloqueada, const TaColor &ac)
{
    auto *fila = new QWidget;
    fila->setObjectName(QStringLiteral("filaSubtarea"));
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(9);
    // Copied because `f` refers to an element of the draft's list, which may move or disappear
    // while the row is still on screen.
    const QString id = f.id;
    // Searches the draft again at each use and gives null when the subtask has gone, which callers
    // must check. The pointer is for immediate use: adding or removing subtasks can invalidate it.
    const auto buscar = [this, id]() -> FilaSubtarea * {
        for (FilaSubtarea &x : m_b.subtareas)
            if (x.id == id)
                return &x;
        return nullptr;
    };
    auto *check = new CheckSubtarea(f.hecha, ac);
    check->setObjectName(QStringLiteral("checkSubtarea"));
    // The draft is flipped first and the check is then drawn from it, so the two cannot disagree,
    // and no rebuild is needed.
    connect(check, &QAbstractButton::clicked, this, [buscar, check] {
        if (FilaSubtarea *x = buscar()) {
            x->hecha = !x->hecha;
            check->setHecha(x->hecha);
        }
    });
    h->addWidget(check);
    if (bloqueada) {
        auto *t = new QLabel(f.texto);
        t->setObjectName(QStringLiteral("textoSubtarea"));
        taEstilo(t, TaEstilo::cuerpo);
        h->addWidget(t, 1);
    } else {
        auto *t = new QLineEdit(f.texto);
        t->setObjectName(QStringLiteral("textoSubtarea.") + id);
        t->setPlaceholderText(QStringLiteral("Subtarea"));
        t->setFrame(false);
        taEstilo(t, TaEstilo::cuerpo);
        // `textEdited` reports only what the user types, not text set by code.
        connect(t, &QLineEdit::textEdited, this, [buscar](const QString &s) {
            if (FilaSubtarea *x = buscar())
                x->texto = s;
        });
        h->addWidget(t, 1);
        auto *quien = new QToolButton;
        quien->setObjectName(QStringLiteral("delegarSubtarea"));
        quien->setAutoRaise(true);
        quien->setPopupMode(QToolButton::InstantPopup);
        quien->setToolTip(QStringLiteral("A quién le toca esta subtarea"));
        if (f.responsableUid.isEmpty()) {
            quien->setIcon(TaIconos::icono(QStringLiteral("person.badge.plus"), TaColor::etiqueta2().actual(), 16));
            quien->setAccessibleName(QStringLiteral("Sin delegar"));
        } else {
            quien->setIcon(TaIconos::icono(QStringLiteral("person.crop.circle.fill"), TaColor::marca().actual(), 16));
            quien->setText(nombreEnHoja(f.responsableUid, m_e.miUid, m_e.personas));
            quien->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        auto *menu = new QMenu(quien);
        // An empty uid means nobody in particular: whoever has the task does the subtask. The
        // rebuild is what refreshes the button's icon and name.
        const auto poner = [this, buscar](const QString &uid) {
            if (FilaSubtarea *x = buscar()) {
                x->responsableUid = uid;
                programarReconstruir();
            }
        };
        connect(menu->addAction(QStringLiteral("A quien tenga la tarea")), &QAction::triggered, this, [poner] { poner(QString()); });
        menu->addSeparator();
        // The candidates are worked out from the draft's people when the row is made; this is why
        // a change in the people pickers rebuilds the sheet.
        for (const QString &uid : uidsElegibles(candidatosSub(m_b, m_e.miUid), m_e.personas))
            connect(menu->addAction(nombreEnHoja(uid, m_e.miUid, m_e.personas)), &QAction::triggered, this, [poner, uid] { poner(uid); });
        quien->setMenu(menu);
        h->addWidget(quien);
    }
    auto *quitar = new QToolButton;
    quitar->setObjectName(QStringLiteral("quitarSubtarea"));
    quitar->setAutoRaise(true);
    quitar->setIcon(TaIconos::icono(QStringLiteral("minus.circle"), kGrisSub.actual(), 12));
    quitar->setToolTip(QStringLiteral("Quitar subtarea"));
    // Removing by id stays right after other rows have been added or removed, and does nothing if
    // the subtask has already gone. The rebuild also updates the group's count.
    connect(quitar, &QToolButton::clicked, this, [this, id] {
        m_b.subtareas.removeIf([&](const FilaSubtarea &x) { return x.id == id; });
        programarReconstruir();
    });
    h->addWidget(quitar);
    return fila;
}

// Lists the draft's subtasks and ends with the row that adds one. The lock is read once per build,
// so the rows and the adding row agree on whether it applies.
QWidget *EditorTareaSheet::grupoSubtareas()
{
    const TaColor ac = acento();
    auto *g = grupo(QStringLiteral("SUBTAREAS"), QStringLiteral("checklist"), ac, int(m_b.subtareas.size()), std::nullopt, 33.2,
                    QStringLiteral("grupoSubtareas"));
    const std::optional<TaBloqueo> bloqueo = reglas().bloqueoDeGesto(TaGestoCatalogo::tareaSubtareas);
    for (const FilaSubtarea &f : m_b.subtareas)
        g->agregar(filaSubtarea(f, bloqueo.has_value(), ac));
    auto *agregar = new QWidget;
    agregar->setObjectName(QStringLiteral("agregarSubtarea"));
    auto *h = new QHBoxLayout(agregar);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(9);
    if (bloqueo) {
        auto *t = new QLabel(QStringLiteral("Añadir subtarea"));
        taEstilo(t, TaEstilo::cuerpo, kGrisBloqueado);
        h->addWidget(t);
        h->addStretch(1);
        // The text is copied out because `bloqueo` ends with this method, while the lock can be
        // pressed much later.
        const QString mensaje = bloqueo->mensaje();
        auto *candado = new CandadoTrabajo(*bloqueo, std::nullopt, [this, mensaje] { mostrarBloqueo(mensaje); });
        candado->setObjectName(QStringLiteral("candadoSubtareas"));
        candado->setEnabled(true);
        h->addWidget(candado);
    } else {
        auto *icono = new QLabel;
        icono->setPixmap(TaIconos::icono(QStringLiteral("plus.circle"), TaColor::marca().actual(), 16).pixmap(16, 16));
        h->addWidget(icono);
        // The unfinished text lives in `m_nuevaSub`, so a rebuild caused elsewhere, such as a
        // change of priority, gives the new field what had been typed.
        auto *campo = new QLineEdit(m_nuevaSub);
        campo->setObjectName(QStringLiteral("nuevaSubtarea"));
        campo->setPlaceholderText(QStringLiteral("Añadir subtarea"));
        campo->setFrame(false);
        taEstilo(campo, TaEstilo::cuerpo);
        auto *boton = new QPushButton(QStringLiteral("Añadir"));
        boton->setObjectName(QStringLiteral("botonAnadirSubtarea"));
        boton->setAutoDefault(false);
        boton->setEnabled(TaIdentidad::conTexto(m_nuevaSub));
        connect(campo, &QLineEdit::textChanged, this, [this, boton](const QString &t) {
            m_nuevaSub = t;
            boton->setEnabled(TaIdentidad::conTexto(t));
        });
        // The field's callback and the button lead to the same method, so both get the same
        // checks.
        retenerIntro(campo, [this] { agregarSub(); });
        connect(boton, &QPushButton::clicked, this, [this] { agregarSub(); });
        h->addWidget(campo, 1);
        h->addWidget(boton);
    }
    g->agregar(agregar);
    return g;
}

// Checks the rule again because the permission may have changed since the field was made. Text
// that comes out empty adds nothing and leaves the draft as it was.
void EditorTareaSheet::agregarSub()
{
    if (reglas().bloqueoDeGesto(TaGestoCatalogo::tareaSubtareas))
        return;
    const QString t = TaIdentidad::sinBlancosDeBorde(m_nuevaSub);
    if (t.isEmpty())
        return;
    FilaSubtarea f;
    // A fresh id keeps two subtasks with the same text apart, which the row handlers need to find
    // the right one. The remaining fields keep their defaults.
    f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    f.texto = t;
    m_b.subtareas.append(f);
    // Must come before the rebuild, since the new field is filled from `m_nuevaSub` and would
    // otherwise show the text just added.
    m_nuevaSub.clear();
    programarReconstruir();
}

// Two rows that only inform: reminders and attachments are marked as available on the phone, and
// nothing here reads or writes the draft.
QWidget *EditorTareaSheet::grupoExtras()
{
    auto *g = grupo(QStringLiteral("EXTRAS"), QStringLiteral("ellipsis.circle.fill"), kGrisExtras, std::nullopt, std::nullopt, 42.24,
                    QStringLiteral("grupoExtras"));
    // Makes a new chip on each call, because a widget can sit in only one row.
    const auto chip = [] {
        return natural(chipTrabajo(QStringLiteral("Solo en el móvil"), kGrisExtras, QStringLiteral("iphone")));
    };
    g->agregar(new FilaTrabajo(QStringLiteral("bell.fill"), kNaranja, QStringLiteral("Recordatorios"), std::nullopt, 96, chip()));
    g->agregar(new FilaTrabajo(QStringLiteral("paperclip"), kTeal, QStringLiteral("Adjuntos"), std::nullopt, 96, chip()));
    return g;
}
