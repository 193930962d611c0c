/*
 * Builds the sheets that create or edit a space, a goal and a habit, on the frame of
 * MarcoEditorTrabajo. Each constructor fills a draft from the item it gets, or leaves it as new
 * when it gets none, and then starts the frame; grupos() draws the controls from that draft. The
 * handlers of the controls write straight back to the draft. They then patch the preview in place,
 * schedule a rebuild when the change alters what is drawn, or do neither. aceptar() passes the
 * draft to the caller's callback and stores nothing itself.
 */
#include "work/editores/EditoresAmbito.h"

#include "work/FechasTrabajo.h"
#include "work/editores/PiezasEditor.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaTarjeta.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

// The badge of a space's preview: a rounded square in a gradient of the colour, its initials in white.
class InsigniaEditor : public QWidget {
public:
    InsigniaEditor(const QString &texto, const TaColor &color, QWidget *parent = nullptr)
        : QWidget(parent), m_texto(texto), m_color(color)
    {
        setFixedSize(44, 44);
        taSeguirTema(this);
    }
    // Changes the badge in place, so that a keystroke in the name needs no new widget. update()
    // only queues the repaint, and several calls before it runs end in one paint.
    void fijar(const QString &texto, const TaColor &color)
    {
        m_texto = texto;
        m_color = color;
        update();
    }
    const QString &texto() const { return m_texto; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The initials are white, so the colour is deepened before it becomes the background. It
        // is resolved with actual() at paint time, not stored as a QColor. The gradient runs from
        // the top left corner, 12 % lighter, to the plain colour at the bottom right.
        const QColor base = taProfundizaParaBlanco(m_color, 3).actual();
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, base.lighter(112));
        g.setColorAt(1, base);
        QPainterPath forma = TaPintura::redondeado(QRectF(rect()), 12);
        p.fillPath(forma, g);
        // The initials in the 15-point title style, bold (as the space's own badge in its detail).
        QFont f = taFuente(TaEstilo::titulo3);
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_texto);
    }

private:
    QString m_texto;
    TaColor m_color;
};

namespace {

// These are kept as TaColor and turned into a QColor with actual() only where something is drawn.
const TaColor kTeal = TaColor::cian();
const TaColor kMagenta = TaColor::morado();
const TaColor kAmarillo = TaColor::amarillo();
const TaColor kNaranja = TaColor::naranja();
const TaColor kGrisMudo = TaColor::etiqueta3();
const TaColor kGrisCuenta = TaColor::etiqueta2();
const TaColor kRelleno = TaColor::superficie2();

// The preview card: the content in a row, padded 16, on the standard card.
QWidget *tarjetaVista(QLayout *contenido)
{
    TaOpcionesTarjeta o;
    o.radio = 16;
    o.borde = true;
    auto *t = new TaTarjeta(o);
    t->setObjectName(QStringLiteral("vistaPrevia"));
    auto *h = new QHBoxLayout(t);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(16);
    // The callers fill a layout that has no widget yet. Adding it to a layout already installed on
    // the card makes the card the parent of all its widgets. The card itself is returned without a
    // parent.
    h->addLayout(contenido);
    return t;
}

// Builds the name label of a preview, with the placeholder in muted grey while the name is empty.
// The bold font is set again after taEstilo, so the label ends bold whatever font the style
// brings.
QLabel *nombreVista(const QString &nombre, const QString &marcador)
{
    auto *l = new QLabel(nombre.isEmpty() ? marcador : nombre);
    l->setObjectName(QStringLiteral("nombreVista"));
    QFont f = taFuente(TaEstilo::cuerpo);
    f.setWeight(QFont::Bold);
    l->setFont(f);
    // The name is typed by the user: as plain text, a name like "<b>Alfa</b>" shows its signs
    // instead of being read as markup.
    l->setTextFormat(Qt::PlainText);
    taEstilo(l, TaEstilo::cuerpo, nombre.isEmpty() ? std::optional<TaColor>(kGrisMudo) : std::nullopt);
    l->setFont(f);
    return l;
}

// Updates a label made by nombreVista on each keystroke. The font is read before taEstilo and put
// back after it, which keeps the bold. Only a truly empty name brings the placeholder: three
// blanks are shown as blanks, although the sheets' trimmed test keeps the action button off for
// them.
void ponerNombreVista(QLabel *l, const QString &nombre, const QString &marcador)
{
    const QFont f = l->font();
    l->setText(nombre.isEmpty() ? marcador : nombre);
    taEstilo(l, TaEstilo::cuerpo, nombre.isEmpty() ? std::optional<TaColor>(kGrisMudo) : std::nullopt);
    l->setFont(f);
}

TextoTrabajo *linea(const QString &marcador, const QString &texto, bool autofoco, const QString &nombre)
{
    auto *t = new TextoTrabajo(marcador, texto, std::nullopt, autofoco);
    // The name goes on the inner line edit, not on its wrapper, because the line edit is the
    // control that holds the focus and by which it can be found again after a rebuild.
    t->linea()->setObjectName(nombre);
    return t;
}

// A colour swatch of the goal editor: 22 points with 2 of padding, a ring when selected.
class MuestraColor : public QAbstractButton {
public:
    // The selection is fixed when the swatch is made. A click does not toggle it: the goal sheet
    // stores the new key and rebuilds the row with another swatch marked.
    MuestraColor(const TaColor &c, bool sel) : m_c(c), m_sel(sel)
    {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(2, 2, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(m_c.actual());
        p.drawEllipse(r);
        if (m_sel) {
            p.setPen(QPen(palette().color(QPalette::WindowText), 2));
            p.setBrush(Qt::NoBrush);
            // The ring lies inside the disc: the disc has radius 11, the inset brings the ellipse
            // to 10, and the 2-point pen covers from 9 to 11.
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        }
    }

private:
    TaColor m_c;
    bool m_sel;
};

// An icon tile of the goal editor: 28 points, radius 8.
class TeselaIcono : public QAbstractButton {
public:
    TeselaIcono(const QString &icono, const TaColor &acento, bool sel) : m_icono(icono), m_acento(acento), m_sel(sel)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the thickest pen, 1.5, so the selected border runs from 0 to 1.5
        // and is not cut off at the widget's edge.
        QPainterPath forma = TaPintura::redondeado(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8);
        p.fillPath(forma, m_sel ? TaColor::tinte(m_acento).actual() : kRelleno.actual());
        p.setPen(m_sel ? QPen(m_acento.actual(), 1.5) : QPen(TaColor::separador().actual(), 0.5));
        p.drawPath(forma);
        p.setFont(TaIconos::fuente(12));
        p.setPen(m_sel ? TaColor::textoBadge(m_acento).actual() : kGrisCuenta.actual());
        // An empty name is the "no icon" choice. The sign is only its drawing; the value that the
        // sheet stores stays empty.
        p.drawText(rect(), Qt::AlignCenter, TaIconos::glifo(m_icono.isEmpty() ? QStringLiteral("nosign") : m_icono));
    }

private:
    QString m_icono;
    TaColor m_acento;
    bool m_sel;
};

// A stepper shown as its arrows only, its figure drawn beside it by the caller. Held, the arrows
// speed up; Up, Down, Page Up and Page Down and the wheel step it too. Its own field is a sliver
// behind the arrows and draws no text (it showed a clipped digit beside the figure).
void soloFlechas(QSpinBox *paso)
{
    paso->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    paso->setFixedWidth(22);
    paso->setAccelerated(true);
    // QAbstractSpinBox creates its line edit in its constructor, so the search finds one even in a
    // box just made. Only this field is made read-only: on the spin box itself, setReadOnly would
    // stop the arrows and keys from stepping as well.
    auto *campo = paso->findChild<QLineEdit *>();
    campo->setReadOnly(true);
    QPalette sinTexto = campo->palette();
    sinTexto.setColor(QPalette::Text, Qt::transparent);
    campo->setPalette(sinTexto);
}

} // namespace

// --- space -----------------------------------------------------------------------------------

TaColor acentoEspacio(const QString &nombre)
{
    // The colour comes from the name alone and is stored nowhere, so renaming a space can change
    // it. The name is stripped first, so blanks at its ends do not count, and a name with nothing
    // left gets the brand colour.
    const QString n = TaIdentidad::sinBlancosDeBorde(nombre);
    if (n.isEmpty())
        return TaColor::marca();
    // The cast keeps the index from 0 to 7 even if the hash is negative: -3 becomes 4294967293,
    // and that modulo 8 is 5, where a signed modulo would give -3. The palette must have at least
    // eight entries. The masks replace the top byte with FF, so the colour is opaque whatever
    // alpha the entry has: 0x00112233 becomes 0xFF112233.
    return TaColor::deArgb(0xFF000000u | (paletaUidTrabajo()[quint32(taHashEstable(n)) % 8] & 0xFFFFFFu));
}

// With a space the sheet edits it, without one it creates. The base class is initialised before
// the members, so the button's text is chosen while `espacio` is still intact; only then is it
// moved into m_espacio. From there on m_espacio is what tells the two cases apart.
EditorEspacioSheet::EditorEspacioSheet(std::optional<Espacio> espacio, Guardar onGuardar, std::function<void()> onCancelar,
                                       QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaEspacio"), espacio ? QStringLiteral("Guardar") : QStringLiteral("Crear"), parent),
      m_espacio(std::move(espacio)), m_onGuardar(std::move(onGuardar))
{
    setCancelar(std::move(onCancelar));
    if (m_espacio) {
        m_nombre = m_espacio->nombre;
        m_descripcion = m_espacio->descripcion;
        m_esProyecto = m_espacio->tipo == QLatin1String("proyecto");
        m_cliente = m_espacio->cliente;
    }
    // The draft is complete before the frame starts, because cabecera() and grupos() read it.
    iniciar(TaHoja::mediana);
    // Sets the starting state of the action button, which the name handler keeps up to date
    // afterwards. A new space has no name, so the button begins off. Trimming serves the test
    // only; the draft keeps the name as typed.
    habilitar(!m_nombre.trimmed().isEmpty());
}

MarcoEditorTrabajo::DatosCabecera EditorEspacioSheet::cabecera() const
{
    return {m_espacio ? QStringLiteral("Editar espacio") : QStringLiteral("Nuevo espacio"),
            QStringLiteral("Un espacio conecta chat, tareas y agenda de un área o proyecto"),
            m_esProyecto ? QStringLiteral("flag.fill") : QStringLiteral("square.grid.2x2.fill"), acento()};
}

// Runs on each keystroke in the name and repaints the badge and the label in place. Both pointers
// are tested because they are set only when grupos() runs. The groups also carry the accent in
// their icons, so they are rebuilt when acento() no longer equals the colour they were built with;
// any other keystroke costs no rebuild.
void EditorEspacioSheet::refrescarVista()
{
    if (m_insignia)
        m_insignia->fijar(inicialesDeNombre(m_nombre.isEmpty() ? QStringLiteral("?") : m_nombre), acento());
    if (m_nombreVista)
        ponerNombreVista(m_nombreVista, m_nombre, QStringLiteral("Nombre del espacio"));
    if (!(acento() == m_acentoGrupos))
        programarReconstruir();
}

// Creates all the widgets anew from the draft on each call and points m_insignia and m_nombreVista
// at the new ones. Whatever a control changes must therefore be in the draft before a rebuild, or
// it is lost.
QList<QWidget *> EditorEspacioSheet::grupos()
{
    const TaColor ac = acento();
    // Remembers the accent of this build for the comparison in refrescarVista(). Without it a
    // change of colour would go unnoticed, or each keystroke would ask for a rebuild.
    m_acentoGrupos = ac;
    // Preview.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    m_insignia = new InsigniaEditor(inicialesDeNombre(m_nombre.isEmpty() ? QStringLiteral("?") : m_nombre), ac);
    m_insignia->setObjectName(QStringLiteral("insigniaEspacio"));
    fila->addWidget(m_insignia);
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    m_nombreVista = nombreVista(m_nombre, QStringLiteral("Nombre del espacio"));
    col->addWidget(m_nombreVista);
    auto *chip = m_esProyecto ? chipTrabajo(QStringLiteral("Proyecto"), TaColor::marca()) : chipTrabajo(QStringLiteral("Área"), kTeal);
    chip->setObjectName(QStringLiteral("chipTipoEspacio"));
    col->addWidget(natural(chip));
    fila->addLayout(col);
    fila->addStretch(1);
    QWidget *vista = tarjetaVista(fila);

    auto *datos = grupoEditor(QStringLiteral("DATOS"), QStringLiteral("pencil"), ac, std::nullopt, QStringLiteral("grupoDatos"));
    // Only the first build asks for the focus. On a rebuild construido() is true, so the name
    // field does not take the cursor away from the control in use.
    auto *nombre = linea(QStringLiteral("Marketing, Proyecto Alfa…"), m_nombre, !construido(), QStringLiteral("nombreEspacio"));
    connect(nombre, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        // The draft is written first, since refrescarVista() reads m_nombre and the accent from
        // the sheet and not from the signal's text.
        m_nombre = t;
        habilitar(!t.trimmed().isEmpty());
        refrescarVista();
    });
    datos->agregar(new CampoTrabajo(QStringLiteral("textformat"), ac, QStringLiteral("NOMBRE"), std::nullopt, nombre));
    auto *desc = new TextoTrabajo(QStringLiteral("Para qué sirve este espacio"), m_descripcion, std::pair(2, 4), false);
    desc->area()->setObjectName(QStringLiteral("descripcionEspacio"));
    retenerIntro(desc->area());
    // The description appears nowhere else in the sheet, so storing it is enough.
    connect(desc, &TextoTrabajo::textoCambio, this, [this](const QString &t) { m_descripcion = t; });
    datos->agregar(new CampoTrabajo(QStringLiteral("text.alignleft"), kAmarillo, QStringLiteral("DESCRIPCIÓN"), std::nullopt, desc));

    auto *tipo = grupoEditor(QStringLiteral("TIPO"), QStringLiteral("flag.fill"), TaColor::marca(),
                       m_espacio ? QStringLiteral("El tipo no se puede cambiar después de crear el espacio.")
                                 : QStringLiteral("Al crearlo también se crea su chat de equipo (abierto a la empresa)."),
                       QStringLiteral("grupoTipo"));
    // The last argument is true only for a new space, in step with the note of the group that the
    // type is fixed once the space exists.
    QWidget *seg = segmentosEditor({{QStringLiteral("area"), QStringLiteral("Área")}, {QStringLiteral("proyecto"), QStringLiteral("Proyecto")}},
                                   m_esProyecto ? QStringLiteral("proyecto") : QStringLiteral("area"), QStringLiteral("tipoEspacio"),
                                   [this](const QString &v) {
                                       m_esProyecto = v == QLatin1String("proyecto");
                                       // The type decides the chip, the icons and whether the
                                       // client row exists, so the groups have to be built again.
                                       programarReconstruir();
                                   },
                                   !m_espacio);
    seg->setAccessibleName(QStringLiteral("Tipo"));
    tipo->agregar(new CampoTrabajo(m_esProyecto ? QStringLiteral("flag.fill") : QStringLiteral("square.grid.2x2.fill"),
                                   m_esProyecto ? TaColor::marca() : kTeal, QStringLiteral("ÁREA O PROYECTO"), std::nullopt, seg));
    // Only a project shows the client row, but m_cliente is not cleared when the type changes: a
    // client typed before switching to "Área" is there again on switching back.
    if (m_esProyecto) {
        auto *cliente = linea(QStringLiteral("Opcional"), m_cliente, false, QStringLiteral("clienteEspacio"));
        connect(cliente, &TextoTrabajo::textoCambio, this, [this](const QString &t) { m_cliente = t; });
        tipo->agregar(new CampoTrabajo(QStringLiteral("briefcase.fill"), kMagenta, QStringLiteral("CLIENTE"), std::nullopt, cliente));
    }
    return {vista, datos, tipo};
}

// Hands on the four values as they stand: the name with any blanks at its ends, and the client
// text even when the type is an area. The receiver has to look at m_esProyecto to know whether the
// client applies. With no callback set, nothing happens.
void EditorEspacioSheet::aceptar()
{
    if (m_onGuardar)
        m_onGuardar(m_nombre, m_descripcion, m_esProyecto, m_cliente);
}

// --- goal ------------------------------------------------------------------------------------

ValoresEditorMeta ValoresEditorMeta::desde(const Meta &m)
{
    // Copies a goal into the editor's values.
    ValoresEditorMeta v;
    v.nombre = m.nombre;
    v.tipo = m.tipo;
    // The limits are those of the target's spin box, and they also make its later cast to int
    // lossless. A goal without a target becomes 0, which the sheet shows as "Sin objetivo"; -5
    // also gives 0 and 250000 gives 100000.
    v.objetivo = std::clamp<qint64>(m.objetivo.value_or(0), 0, 100000);
    v.unidad = m.unidad;
    // A goal without a colour key takes "marca", so values made from a goal have a key to look the
    // accent up by.
    v.colorClave = m.colorClave.isEmpty() ? QStringLiteral("marca") : m.colorClave;
    v.icono = m.icono;
    return v;
}

// The icons offered, in the order of their tiles; the empty first entry means no icon. A goal
// whose icon is not listed gets no marked tile, yet the draft keeps that icon until a tile is
// clicked.
const QStringList &EditorMetaSheet::iconos()
{
    static const QStringList l{QString(),
                               QStringLiteral("target"),
                               QStringLiteral("flag.fill"),
                               QStringLiteral("chart.line.uptrend.xyaxis"),
                               QStringLiteral("bolt.fill"),
                               QStringLiteral("star.fill"),
                               QStringLiteral("briefcase.fill"),
                               QStringLiteral("heart.fill")};
    return l;
}

// Follows the order of the space sheet: button text, move, draft, frame, button state. Without a
// goal, m_v keeps the defaults of its type.
EditorMetaSheet::EditorMetaSheet(std::optional<Meta> meta, Guardar onGuardar, std::function<void()> onCancelar, QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaMeta"), meta ? QStringLiteral("Guardar") : QStringLiteral("Crear"), parent),
      m_meta(std::move(meta)), m_onGuardar(std::move(onGuardar))
{
    setCancelar(std::move(onCancelar));
    if (m_meta)
        m_v = ValoresEditorMeta::desde(*m_meta);
    iniciar(TaHoja::grande);
    habilitar(!m_v.nombre.trimmed().isEmpty());
}

// Depends on the colour key only, so typing a name never changes the accent here.
TaColor EditorMetaSheet::acento() const
{
    return colorDeClaveTrabajo(m_v.colorClave);
}

MarcoEditorTrabajo::DatosCabecera EditorMetaSheet::cabecera() const
{
    return {m_meta ? QStringLiteral("Editar meta") : QStringLiteral("Nueva meta"),
            QStringLiteral("Una meta agrupa tareas (o un número) y lleva su avance"),
            m_v.icono.isEmpty() ? QStringLiteral("target") : m_v.icono, acento()};
}

// Draws the preview, the goal and its appearance from m_v. The mode is read once into `numero`,
// which picks the chip, the icon of the mode's row and whether the unit row exists.
QList<QWidget *> EditorMetaSheet::grupos()
{
    const TaColor ac = acento();
    const bool numero = m_v.tipo == QLatin1String("numero");
    // Preview: a sample ring and bar at 66 %.
    auto *fila = new QHBoxLayout;
    fila->setSpacing(16);
    fila->addWidget(new AnilloTrabajo(0.66, ac, 52, 6, QStringLiteral("66")));
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    m_nombreVista = nombreVista(m_v.nombre, QStringLiteral("Nombre de la meta"));
    col->addWidget(m_nombreVista);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto *chip = numero ? chipTrabajo(QStringLiteral("Número"), ac, QStringLiteral("number"))
                        : chipTrabajo(QStringLiteral("Tareas"), ac, QStringLiteral("checkmark.circle"));
    chip->setObjectName(QStringLiteral("chipModoMeta"));
    chips->addWidget(chip);
    auto *previa = new QLabel(QStringLiteral("Vista previa"));
    taEstilo(previa, TaEstilo::leyenda2, kGrisMudo);
    chips->addWidget(previa);
    chips->addStretch(1);
    col->addLayout(chips);
    auto *barra = new BarraTrabajo(0.66, ac, 4);
    barra->setMaximumWidth(180);
    col->addWidget(barra);
    fila->addLayout(col, 1);
    QWidget *vista = tarjetaVista(fila);

    auto *meta = grupoEditor(QStringLiteral("LA META"), QStringLiteral("target"), ac,
                       m_v.tipo == QLatin1String("tareas") ? QStringLiteral("Las tareas cuyo «origen» sea el nombre de la meta cuentan para su avance.")
                                                          : QStringLiteral("El avance se lleva a mano con el contador del detalle."),
                       QStringLiteral("grupoLaMeta"));
    auto *nombre = linea(QStringLiteral("Cerrar 10 clientes…"), m_v.nombre, !construido(), QStringLiteral("nombreMeta"));
    connect(nombre, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_v.nombre = t;
        habilitar(!t.trimmed().isEmpty());
        // Updating the label is enough, unlike in the space sheet, because no colour of this sheet
        // hangs on the name.
        ponerNombreVista(m_nombreVista, t, QStringLiteral("Nombre de la meta"));
    });
    meta->agregar(new CampoTrabajo(QStringLiteral("textformat"), ac, QStringLiteral("NOMBRE"), std::nullopt, nombre));
    QWidget *modo = segmentosEditor({{QStringLiteral("tareas"), QStringLiteral("Tareas")}, {QStringLiteral("numero"), QStringLiteral("Número")}},
                                    m_v.tipo, QStringLiteral("tipoMeta"), [this](const QString &v) {
                                        m_v.tipo = v;
                                        programarReconstruir();
                                    });
    modo->setAccessibleName(QStringLiteral("Avanza con"));
    meta->agregar(new CampoTrabajo(numero ? QStringLiteral("number") : QStringLiteral("checkmark.circle"), ac, QStringLiteral("AVANZA CON"),
                                   std::nullopt, modo));
    auto *objetivo = new QWidget;
    auto *oh = new QHBoxLayout(objetivo);
    oh->setContentsMargins(0, 0, 0, 0);
    oh->setSpacing(6);
    auto *texto = new QLabel(m_v.objetivo == 0 ? QStringLiteral("Sin objetivo") : QString::number(m_v.objetivo));
    texto->setObjectName(QStringLiteral("textoObjetivo"));
    taEstilo(texto, TaEstilo::cuerpo, kGrisCuenta);
    auto *paso = new QSpinBox;
    paso->setObjectName(QStringLiteral("objetivoMeta"));
    paso->setRange(0, 100000);
    // The value is set before the signal is connected, so filling the box does not run the
    // handler.
    paso->setValue(int(m_v.objetivo));
    paso->setAccessibleName(QStringLiteral("Objetivo"));
    soloFlechas(paso);   // a target goes to 100000: held, the arrows speed up
    // The figure beside the arrows is changed in place, since nothing else drawn here uses the
    // target. The captured label is safe to use: it and the spin box both sit in `objetivo` and go
    // away together.
    connect(paso, &QSpinBox::valueChanged, this, [this, texto](int v) {
        m_v.objetivo = v;
        texto->setText(v == 0 ? QStringLiteral("Sin objetivo") : QString::number(v));
    });
    oh->addWidget(texto);
    oh->addWidget(paso);
    meta->agregar(new FilaTrabajo(QStringLiteral("flag.checkered"), TaColor::marca(), QStringLiteral("Objetivo"), std::nullopt, 96,
                                  natural(objetivo)));
    // The unit is asked for only when the goal advances by a number. Switching to tasks hides the
    // row but leaves the text in the draft, and aceptar() passes it on too.
    if (numero) {
        auto *unidad = linea(QStringLiteral("horas, clientes, kilos…"), m_v.unidad, false, QStringLiteral("unidadMeta"));
        connect(unidad, &TextoTrabajo::textoCambio, this, [this](const QString &t) { m_v.unidad = t; });
        meta->agregar(new CampoTrabajo(QStringLiteral("ruler"), kTeal, QStringLiteral("UNIDAD"), std::nullopt, unidad));
    }

    auto *apariencia = grupoEditor(QStringLiteral("APARIENCIA"), QStringLiteral("paintpalette.fill"), ac, std::nullopt, QStringLiteral("grupoApariencia"));
    auto *colores = new QWidget;
    auto *ch = new QHBoxLayout(colores);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(6);
    for (const QString &clave : clavesColorCatalogo()) {
        auto *m = new MuestraColor(colorDeClaveTrabajo(clave), clave == m_v.colorClave);
        m->setObjectName(QStringLiteral("color.") + clave);
        m->setToolTip(capPrimeraUI(clave));
        // The key is captured by value because the loop's reference ends long before a click. The
        // accent colours the header, the preview and the groups, hence the rebuild.
        connect(m, &QAbstractButton::clicked, this, [this, clave] {
            m_v.colorClave = clave;
            programarReconstruir();
        });
        ch->addWidget(m);
    }
    ch->addStretch(1);
    apariencia->agregar(new CampoTrabajo(QStringLiteral("paintpalette.fill"), ac, QStringLiteral("COLOR"), std::nullopt, colores));
    auto *teselas = new QWidget;
    auto *th = new QHBoxLayout(teselas);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    for (const QString &icono : iconos()) {
        auto *t = new TeselaIcono(icono, ac, icono == m_v.icono);
        // The empty choice gets a name of its own, "icono.ninguno", so that its tile can be told
        // apart from a bare prefix; the click still stores the empty string.
        t->setObjectName(QStringLiteral("icono.") + (icono.isEmpty() ? QStringLiteral("ninguno") : icono));
        t->setToolTip(icono.isEmpty() ? QStringLiteral("Sin icono") : icono);
        connect(t, &QAbstractButton::clicked, this, [this, icono] {
            m_v.icono = icono;
            programarReconstruir();
        });
        th->addWidget(t);
    }
    th->addStretch(1);
    apariencia->agregar(new CampoTrabajo(m_v.icono.isEmpty() ? QStringLiteral("questionmark") : m_v.icono, ac, QStringLiteral("ICONO"),
                                         std::nullopt, teselas));
    return {vista, meta, apariencia};
}

// Passes all the values at once, including those whose row is hidden in the current mode.
void EditorMetaSheet::aceptar()
{
    if (m_onGuardar)
        m_onGuardar(m_v);
}

// --- habit -----------------------------------------------------------------------------------

EditorHabitoSheet::EditorHabitoSheet(std::optional<Habito> habito, bool equipo, Guardar onGuardar, std::function<void()> onCancelar,
                                     QWidget *parent)
    : MarcoEditorTrabajo(QStringLiteral("hojaHabito"), habito ? QStringLiteral("Guardar") : QStringLiteral("Crear"), parent),
      m_habito(std::move(habito)), m_onGuardar(std::move(onGuardar))
{
    setCancelar(std::move(onCancelar));
    // The clock is read once, and that same moment serves either way of making the draft.
    const QDateTime ahora = QDateTime::currentDateTime();
    m_b = m_habito ? BorradorHabito::desde(*m_habito, ahora) : BorradorHabito::nuevo(ahora);
    // `equipo` sets the scope of a new habit only. An existing one keeps its own scope, whatever
    // the caller passes.
    if (!m_habito)
        m_b.esEquipo = equipo;
    iniciar(TaHoja::grande);
    habilitar(!m_b.nombre.trimmed().isEmpty());
}

// Finds the catalogue entry whose name is the draft's category, for its emoji and colour. A name
// that is not in the catalogue borrows the look of the first entry, while the draft keeps the name
// itself. The catalogue must not be empty, as first() needs an element.
CategoriaHabito EditorHabitoSheet::categoria() const
{
    const QList<CategoriaHabito> &cats = categoriasHabito();
    for (const CategoriaHabito &c : cats)
        if (c.nombre == m_b.categoria)
            return c;
    return cats.first();
}

MarcoEditorTrabajo::DatosCabecera EditorHabitoSheet::cabecera() const
{
    return {m_habito ? QStringLiteral("Editar hábito") : QStringLiteral("Nuevo hábito"),
            QStringLiteral("Se marca cada día, semana o mes y lleva tu racha"), QStringLiteral("repeat.circle.fill"),
            colorRgbTrabajo(categoria().color)};
}

QList<QWidget *> EditorHabitoSheet::grupos()
{
    // The category is fetched here, before the combo box below takes the name `categoria`: from
    // that declaration on, the name means the local pointer and hides the method.
    const CategoriaHabito cat = categoria();
    const TaColor cc = colorRgbTrabajo(cat.color);
    const TaColor ambito = m_b.esEquipo ? kTeal : TaColor::marca();
    // Preview: the emoji on a tint, the name, scope, category and frequency chips.
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    col->setAlignment(Qt::AlignHCenter);
    auto *emoji = new QLabel(cat.emoji);
    emoji->setObjectName(QStringLiteral("emojiHabito"));
    emoji->setAlignment(Qt::AlignCenter);
    emoji->setFixedSize(66, 66);
    emoji->setFont(TaPintura::fuente(34));   // the category's emoji at 34 points of the design
    const QColor tinte = TaColor::tinte(cc).actual();
    // A style sheet takes a finished colour, so the tint is resolved at build time and changes
    // only when the groups are built again. The radius of 33 is half of the 66-point side, which
    // makes the background a circle.
    emoji->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: 33px;")
                             .arg(tinte.red()).arg(tinte.green()).arg(tinte.blue()).arg(tinte.alphaF()));
    col->addWidget(emoji, 0, Qt::AlignHCenter);
    m_nombreVista = nombreVista(m_b.nombre, QStringLiteral("Nombre del hábito"));
    m_nombreVista->setAlignment(Qt::AlignCenter);
    col->addWidget(m_nombreVista, 0, Qt::AlignHCenter);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    chips->addStretch(1);
    chips->addWidget(m_b.esEquipo ? chipTrabajo(QStringLiteral("Equipo"), kTeal, QStringLiteral("person.2.fill"))
                                  : chipTrabajo(QStringLiteral("Personal"), TaColor::marca(), QStringLiteral("person.crop.circle.fill")));
    chips->addWidget(chipTrabajo(m_b.categoria, cc));
    // The chip joins the count and the name of the period: a count of 3 gives "3× " followed by
    // that name.
    auto *frecuencia = chipTrabajo(QString::number(m_b.cantidad) + QStringLiteral("× ") + nombrePeriodoHabito(m_b.periodo),
                                   TaColor::morado(), QStringLiteral("repeat"));
    frecuencia->setObjectName(QStringLiteral("chipFrecuencia"));
    chips->addWidget(frecuencia);
    chips->addStretch(1);
    col->addLayout(chips);
    QWidget *vista = tarjetaVista(col);

    const TaColor morado = TaColor::morado();
    auto *el = grupoEditor(QStringLiteral("EL HÁBITO"), QStringLiteral("pencil"), cc, std::nullopt, QStringLiteral("grupoElHabito"));
    auto *nombre = linea(QStringLiteral("Leer 20 minutos…"), m_b.nombre, !construido(), QStringLiteral("nombreHabito"));
    connect(nombre, &TextoTrabajo::textoCambio, this, [this](const QString &t) {
        m_b.nombre = t;
        habilitar(!t.trimmed().isEmpty());
        ponerNombreVista(m_nombreVista, t, QStringLiteral("Nombre del hábito"));
    });
    el->agregar(new CampoTrabajo(QStringLiteral("textformat"), cc, QStringLiteral("NOMBRE"), std::nullopt, nombre));
    auto *categoria = new QComboBox;
    categoria->setObjectName(QStringLiteral("categoriaHabito"));
    categoria->setAccessibleName(QStringLiteral("Categoría"));
    for (const CategoriaHabito &c : categoriasHabito())
        categoria->addItem(c.emoji + QStringLiteral("  ") + c.nombre, c.nombre);
    // A category outside the catalogue is added as an entry of its own. Otherwise findData would
    // return -1 and the box would open blank for that habit. The search works on the item data,
    // the plain name, because the visible text also carries the emoji.
    if (categoria->findData(m_b.categoria) < 0)
        categoria->addItem(m_b.categoria, m_b.categoria);
    categoria->setCurrentIndex(categoria->findData(m_b.categoria));
    comboSinCortes(categoria);
    // activated fires only for a choice made by the user, so the setCurrentIndex above does not
    // schedule a rebuild from within a build.
    connect(categoria, &QComboBox::activated, this, [this, categoria](int i) {
        m_b.categoria = categoria->itemData(i).toString();
        programarReconstruir();
    });
    el->agregar(new FilaTrabajo(QStringLiteral("tag.fill"), cc, QStringLiteral("Categoría"), std::nullopt, 96, natural(categoria)));

    auto *frec = grupoEditor(QStringLiteral("FRECUENCIA"), QStringLiteral("repeat"), morado, std::nullopt, QStringLiteral("grupoFrecuencia"));
    auto *veces = new QWidget;
    auto *vh = new QHBoxLayout(veces);
    vh->setContentsMargins(0, 0, 0, 0);
    vh->setSpacing(6);
    auto *cuenta = new QLabel(QString::number(m_b.cantidad));
    taEstilo(cuenta, TaEstilo::cuerpo, kGrisCuenta);
    auto *paso = new QSpinBox;
    paso->setObjectName(QStringLiteral("cantidadHabito"));
    paso->setRange(1, 50);
    // Set before the connection, so the first value neither writes to the draft nor asks for
    // another rebuild.
    paso->setValue(int(m_b.cantidad));
    soloFlechas(paso);
    // The count is also drawn in the label beside the arrows and in the frequency chip of the
    // preview; the rebuild brings both up to date.
    connect(paso, &QSpinBox::valueChanged, this, [this](int v) {
        m_b.cantidad = v;
        programarReconstruir();
    });
    vh->addWidget(cuenta);
    vh->addWidget(paso);
    frec->agregar(new FilaTrabajo(QStringLiteral("number"), morado, QStringLiteral("Veces"), std::nullopt, 96, natural(veces)));
    QList<std::pair<QString, QString>> periodos;
    for (const QString &p : periodosHabito())
        periodos.append({p, capPrimeraUI(nombrePeriodoHabito(p))});
    // A period that is not in the list is offered under its raw key, so the control can show what
    // the habit holds and saving without touching it leaves it as it was.
    if (!periodosHabito().contains(m_b.periodo))
        periodos.append({m_b.periodo, m_b.periodo});
    QWidget *por = segmentosEditor(periodos, m_b.periodo, QStringLiteral("periodoHabito"), [this](const QString &v) {
        m_b.periodo = v;
        programarReconstruir();
    });
    por->setAccessibleName(QStringLiteral("Por"));
    frec->agregar(new CampoTrabajo(QStringLiteral("calendar"), TaColor::marca(), QStringLiteral("POR"), std::nullopt, por));
    auto *momento = new QComboBox;
    momento->setObjectName(QStringLiteral("momentoHabito"));
    momento->setAccessibleName(QStringLiteral("Momento del día"));
    // The empty data stands for no moment, so choosing this entry clears m_b.grupo.
    momento->addItem(QStringLiteral("Sin momento"), QString());
    for (const QString &k : {QStringLiteral("manana"), QStringLiteral("mediodia"), QStringLiteral("tarde"), QStringLiteral("noche")})
        momento->addItem(TaIconos::icono(iconoMomentoHabito(k), kAmarillo.actual(), 14), nombreMomentoHabito(k), k);
    // A value other than the four moments is kept as an extra entry, with its own text and no
    // icon.
    if (!m_b.grupo.isEmpty() && momento->findData(m_b.grupo) < 0)
        momento->addItem(m_b.grupo, m_b.grupo);
    // findData gives -1 when it finds nothing; the max turns that into entry 0, "Sin momento",
    // instead of a blank box.
    momento->setCurrentIndex(std::max(0, momento->findData(m_b.grupo)));
    comboSinCortes(momento);
    connect(momento, &QComboBox::activated, this, [this, momento](int i) {
        m_b.grupo = momento->itemData(i).toString();
        programarReconstruir();
    });
    frec->agregar(new FilaTrabajo(m_b.grupo.isEmpty() ? QStringLiteral("clock") : iconoMomentoHabito(m_b.grupo), kAmarillo,
                                  QStringLiteral("Momento del día"), std::nullopt, 96, natural(momento)));

    auto *rec = grupoEditor(QStringLiteral("RECORDATORIO"), QStringLiteral("bell.fill"), kNaranja,
                      QStringLiteral("La hora se guarda en el hábito; la notificación local la programa la app móvil."),
                      QStringLiteral("grupoRecordatorio"));
    auto *conRec = new TaInterruptor;
    conRec->setObjectName(QStringLiteral("recordatorioHabito"));
    conRec->setCheckable(true);
    conRec->setChecked(m_b.conRecordatorio);
    conRec->setAccessibleName(QStringLiteral("Recordatorio diario"));
    connect(conRec, &QAbstractButton::toggled, this, [this](bool on) {
        m_b.conRecordatorio = on;
        programarReconstruir();
    });
    rec->agregar(new FilaTrabajo(QStringLiteral("bell.fill"), kNaranja, QStringLiteral("Recordatorio diario"), std::nullopt, 96, natural(conRec)));
    // The time row exists only while the reminder is on. Switching it off leaves m_b.hora alone,
    // so switching it on again shows the same time.
    if (m_b.conRecordatorio) {
        auto *hora = new QTimeEdit(m_b.hora.time());
        hora->setObjectName(QStringLiteral("horaHabito"));
        hora->setDisplayFormat(QStringLiteral("HH:mm"));
        hora->setAccessibleName(QStringLiteral("Hora"));
        // Only the time of day is replaced; the date part stays: 07:30 changed to 08:00 remains on
        // the same day. The time is drawn nowhere else, so no rebuild is needed while it is being
        // typed.
        connect(hora, &QTimeEdit::timeChanged, this, [this](const QTime &t) { m_b.hora = QDateTime(m_b.hora.date(), t); });
        rec->agregar(new FilaTrabajo(QStringLiteral("clock.fill"), kTeal, QStringLiteral("Hora"), std::nullopt, 96, natural(hora)));
    }

    auto *amb = grupoEditor(QStringLiteral("ÁMBITO"), QStringLiteral("person.2.fill"), ambito,
                      m_b.esEquipo ? QStringLiteral("Todo el equipo lo ve y cada quien marca su propio cumplimiento.")
                                   : QStringLiteral("Solo tú lo ves; vive bajo tu usuario."),
                      QStringLiteral("grupoAmbito"));
    // As with the type of a space, the last argument is true only for a new habit, so the scope is
    // chosen when the habit is created.
    QWidget *alcance = segmentosEditor({{QStringLiteral("personal"), QStringLiteral("Personal")}, {QStringLiteral("equipo"), QStringLiteral("De equipo")}},
                                       m_b.esEquipo ? QStringLiteral("equipo") : QStringLiteral("personal"), QStringLiteral("ambitoHabito"),
                                       [this](const QString &v) {
                                           m_b.esEquipo = v == QLatin1String("equipo");
                                           programarReconstruir();
                                       },
                                       !m_habito);
    alcance->setAccessibleName(QStringLiteral("Ámbito"));
    amb->agregar(new CampoTrabajo(m_b.esEquipo ? QStringLiteral("person.2.fill") : QStringLiteral("person.crop.circle.fill"), ambito,
                                  QStringLiteral("PERSONAL O DE EQUIPO"), std::nullopt, alcance));
    return {vista, el, frec, rec, amb};
}

// Hands on the whole draft. The time goes along even with the reminder off, so the receiver has to
// read conRecordatorio before it uses hora.
void EditorHabitoSheet::aceptar()
{
    if (m_onGuardar)
        m_onGuardar(m_b);
}
