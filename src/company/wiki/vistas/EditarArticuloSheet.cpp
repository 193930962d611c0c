/*
 * Builds the editing sheet and keeps its parts in step through three refresh methods: one for who
 * may see the article, one for the preview and one for the footer. The constructor fills the
 * fields from the inputs, connects the signals, then runs all three once so the first state
 * matches later ones. Title, body, type and mode live in their widgets and are read from there;
 * the chosen visibility values live in m_valores and the attachments in the queue. The footer
 * refresh decides whether saving is possible, and guardar() relies on the button state it leaves.
 * Saving collects everything at that moment and passes it to the callback.
 */
#include "company/wiki/vistas/EditarArticuloSheet.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/resumen/ColoresEmpresa.h"
#include "company/wiki/TextosWiki.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/EditorAdjuntosEmp.h"
#include "company/comun/vistas/TextoFormateadoVistaEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "company/wiki/vistas/AdjuntosArticulo.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kAncho = 580;
// The order is that of the combo box, and the first entry is also the choice for a type not in the
// list.
const QStringList kTipos = {"guia", "politica", "procedimiento", "manual", "faq", "aviso", "recurso"};
// These strings are stored as item data and compared literally in abrirSelector() and
// refrescarVisibilidad(); a mode added here needs a branch there too.
const QStringList kModos = {"todos", "personas", "departamentos", "areas", "grupos"};
TaColor naranja() { return TaColor(QColor(0xFF, 0x92, 0x30), QColor(0xFF, 0x8D, 0x28)); }
TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }

// The colour is resolved when the icon is made, so the icon holds a fixed tint.
QIcon simbolo(const QString &s) { return TaIconos::icono(s, TaColor::etiqueta2().actual(), 16); }
} // namespace

// The base class is initialised before the members, so the title can still look at
// entradas.original; only afterwards is entradas moved into m_entradas. The body must use
// m_entradas from then on.
EditarArticuloSheet::EditarArticuloSheet(EntradasEditorWiki entradas, std::shared_ptr<TaSubidaMedios> subida,
                                         Guardar onGuardar, std::function<void()> onCancelar, QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.wiki.editor"),
                    entradas.original ? QStringLiteral("Editar artículo") : QStringLiteral("Nuevo artículo"), 12, parent),
      m_entradas(std::move(entradas)), m_onGuardar(std::move(onGuardar))
{
    const std::optional<ArticuloWiki> &o = m_entradas.original;
    const std::optional<VersionWiki> &pre = m_entradas.precarga;
    // Files can be uploaded before a new article is saved, so their destination needs an id now.
    // An existing article uses its own; a new one gets an id made from the current time in
    // milliseconds. Whoever saves can read it through docIdAdjuntos(). It has to be set before the
    // queue is created below.
    m_docIdAdjuntos = o ? o->id : TextosWiki::docIdNuevo(QDateTime::currentMSecsSinceEpoch());
    // The stored list becomes a set, which drops duplicates and order. The values come from the
    // original even when a version is being restored.
    if (o)
        m_valores = QSet<QString>(o->visibilidadValores.begin(), o->visibilidadValores.end());
    // Noted before the move on the next statement, after which the pointer is null whatever was
    // passed.
    const bool conSubida = subida != nullptr;
    m_cola = new ColaAdjuntosEmp(std::move(subida), m_entradas.empresaId, DestinoMedio::wiki(m_docIdAdjuntos),
                                 DialectoAdjunto::wiki, o ? o->adjuntos : QList<AdjuntoEmp>{}, this);

    QVBoxLayout *v = columna();
    // As large as its content, which grows with the attachments.
    v->setSizeConstraint(QLayout::SetFixedSize);
    if (pre) {
        m_banner = new QLabel(TextosWiki::bannerRestaurar(*pre, m_entradas.equipo), this);
        m_banner->setObjectName(QStringLiteral("emp.wiki.editor.banner"));
        m_banner->setWordWrap(true);
        m_banner->setMaximumWidth(kAncho);
        m_banner->setContentsMargins(9, 6, 9, 6);
        taEstilo(m_banner, TaEstilo::leyenda2, TaColor::textoBadge(naranja()));
        const QColor fondo = TaColor::tinte(naranja()).actual();
        // Dots in the object name are escaped because a style sheet would otherwise read them as
        // class selectors. Naming the object also keeps the background off other widgets, and the
        // ARGB form preserves the transparency of the tint.
        m_banner->setStyleSheet(QStringLiteral("QLabel#emp\\.wiki\\.editor\\.banner { background: %1; border-radius: 10px; }")
                                    .arg(fondo.name(QColor::HexArgb)));
        v->addWidget(m_banner);
    }
    // The version to restore wins over the original, and without either the field starts empty.
    // The type and the body below follow the same order, with "guia" as the type of a new article.
    m_titulo = new QLineEdit(pre ? pre->titulo : o ? o->titulo : QString(), this);
    m_titulo->setObjectName(QStringLiteral("emp.wiki.editor.titulo"));
    m_titulo->setPlaceholderText(QStringLiteral("Título del artículo"));
    m_titulo->setFont(taFuente(TaEstilo::titulo3));
    m_titulo->setMaximumWidth(kAncho);
    v->addWidget(m_titulo);

    auto *filaTipo = new QHBoxLayout;
    auto *etTipo = new QLabel(QStringLiteral("Tipo"), this);
    filaTipo->addWidget(etTipo);
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("emp.wiki.editor.tipo"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo"));
    for (const QString &t : kTipos)
        m_tipo->addItem(TaIconos::icono(WikiTipo::icono(t), WikiTipo::color(t).actual(), 16), WikiTipo::nombre(t), t);
    // An unknown type gives index -1, which is raised to 0. So "politica" selects index 1, while a
    // type missing from kTipos shows as "guia".
    m_tipo->setCurrentIndex(std::max(0, int(kTipos.indexOf(pre ? pre->tipo : o ? o->tipo : QStringLiteral("guia")))));
    m_tipo->setFixedWidth(240);
    filaTipo->addWidget(m_tipo);
    filaTipo->addStretch(1);
    v->addLayout(filaTipo);

    auto *filaVis = new QHBoxLayout;
    filaVis->setSpacing(10);
    filaVis->addWidget(new QLabel(QStringLiteral("¿Quién puede verlo?"), this));
    m_modo = new QComboBox(this);
    m_modo->setObjectName(QStringLiteral("emp.wiki.editor.modo"));
    m_modo->setAccessibleName(QStringLiteral("¿Quién puede verlo?"));
    for (const QString &m : kModos)
        m_modo->addItem(simbolo(WikiVisibilidad::icono(m)), WikiVisibilidad::nombre(m), m);
    const int modo = o ? int(kModos.indexOf(o->visibilidadModo)) : 0;
    m_modo->setCurrentIndex(std::max(0, modo));
    filaVis->addWidget(m_modo);
    m_elegir = new QPushButton(this);
    m_elegir->setObjectName(QStringLiteral("emp.wiki.editor.elegir"));
    // In a dialog, push buttons are auto-default and Enter in a text field may press one; this
    // keeps Enter from opening the picker.
    m_elegir->setAutoDefault(false);
    filaVis->addWidget(m_elegir);
    m_sinGrupos = new QLabel(QStringLiteral("No perteneces a ningún grupo, canal ni espacio."), this);
    taEstilo(m_sinGrupos, TaEstilo::leyenda1, TaColor::etiqueta2());
    filaVis->addWidget(m_sinGrupos);
    m_resumen = new QLabel(this);
    m_resumen->setObjectName(QStringLiteral("emp.wiki.editor.resumen"));
    taEstilo(m_resumen, TaEstilo::leyenda1, TaColor::etiqueta2());
    filaVis->addWidget(m_resumen);
    filaVis->addStretch(1);
    v->addLayout(filaVis);

    auto *cabezaTexto = new QHBoxLayout;
    auto *etContenido = new QLabel(QStringLiteral("Contenido"), this);
    taEstilo(etContenido, TaEstilo::llamada, TaColor::etiqueta2());
    cabezaTexto->addWidget(etContenido);
    cabezaTexto->addStretch(1);
    m_formato = new QToolButton(this);
    m_formato->setObjectName(QStringLiteral("emp.wiki.editor.formato"));
    m_formato->setText(QStringLiteral("Formato"));
    m_formato->setIcon(simbolo(QStringLiteral("textformat")));
    m_formato->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_formato->setPopupMode(QToolButton::InstantPopup);
    m_formato->setAutoRaise(true);
    auto *menu = new QMenu(m_formato);
    menu->addSection(QStringLiteral("Estilos de párrafo (al inicio de la línea)"));
    const std::pair<const char *, const char *> prefijos[] = {
        {"# Título", "# "}, {"## Encabezado", "## "}, {"### Subtítulo", "### "}, {"• Viñeta", "• "}, {"1. Lista numerada", "1. "}};
    // The texts contain non-ASCII characters such as the bullet, hence the UTF-8 conversion. Each
    // lambda holds its own copy of the prefix, as it runs long after the loop has ended.
    for (const auto &[texto, prefijo] : prefijos)
        connect(menu->addAction(QString::fromUtf8(texto)), &QAction::triggered, this,
                [this, p = QString::fromUtf8(prefijo)] { insertarPrefijo(p); });
    menu->addSection(QStringLiteral("Formato en línea (rodea el texto)"));
    const struct {
        const char *texto;
        const char *marca;
        QKeySequence atajo;
    } marcas[] = {{"*negrita*", "*", QKeySequence(Qt::CTRL | Qt::Key_B)},
                  {"_cursiva_", "_", QKeySequence(Qt::CTRL | Qt::Key_I)},
                  {"__subrayado__", "__", QKeySequence(Qt::CTRL | Qt::Key_U)},
                  {"~tachado~", "~", {}},
                  {"`monoespaciado`", "`", {}}};
    for (const auto &m : marcas) {
        QAction *a = menu->addAction(QString::fromUtf8(m.texto));
        const QString marca = QString::fromUtf8(m.marca);
        if (!m.atajo.isEmpty()) {
            a->setShortcut(m.atajo);
            a->setShortcutVisibleInContextMenu(true);
            auto *atajo = new QShortcut(m.atajo, this);
            connect(atajo, &QShortcut::activated, this, [this, marca] { insertarMarcador(marca); });
        }
        connect(a, &QAction::triggered, this, [this, marca] { insertarMarcador(marca); });
    }
    connect(menu->addAction(QStringLiteral("[nombre](enlace)")), &QAction::triggered, this,
            [this] { m_texto->setPlainText(contenido() + QStringLiteral("[nombre](https://)")); });
    menu->addSeparator();
    m_accionBuscar = menu->addAction(QStringLiteral("Buscar en el texto…"));
    m_accionBuscar->setShortcut(QKeySequence::Find);
    connect(m_accionBuscar, &QAction::triggered, this, &EditarArticuloSheet::abrirBuscar);
    m_formato->setMenu(menu);
    cabezaTexto->addWidget(m_formato);
    auto *etPrevia = new QLabel(QStringLiteral("Vista previa"), this);
    taEstilo(etPrevia, TaEstilo::leyenda1);
    cabezaTexto->addWidget(etPrevia);
    m_previa = new TaInterruptor(this);
    m_previa->setObjectName(QStringLiteral("emp.wiki.editor.previa"));
    m_previa->setAccessibleName(QStringLiteral("Vista previa"));
    etPrevia->setBuddy(m_previa);
    cabezaTexto->addWidget(m_previa);
    // A layout cannot be given a fixed width, so the row is wrapped in a widget that matches the
    // width of the text area.
    auto *cabezaW = new QWidget(this);
    cabezaW->setLayout(cabezaTexto);
    cabezaW->setFixedWidth(kAncho);
    cabezaTexto->setContentsMargins(0, 0, 0, 0);
    v->addWidget(cabezaW);

    // Page 0 is the find bar with the editor, page 1 the preview; refrescarPrevia() switches by
    // these indices, so the order of the addWidget calls matters. The fixed size keeps the sheet
    // from changing size when the page does.
    m_area = new QStackedWidget(this);
    m_area->setFixedSize(kAncho, 240);
    auto *conBarra = new QWidget(m_area);
    auto *cb = new QVBoxLayout(conBarra);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(4);
    // The bar shares page 0 with the editor, so opening it takes height from the text and not from
    // the rest of the sheet.
    m_barraBuscar = new QWidget(conBarra);
    auto *bb = new QHBoxLayout(m_barraBuscar);
    bb->setContentsMargins(0, 0, 0, 0);
    m_buscar = new QLineEdit(m_barraBuscar);
    m_buscar->setObjectName(QStringLiteral("emp.wiki.editor.buscar"));
    m_buscar->setPlaceholderText(QStringLiteral("Buscar"));
    bb->addWidget(m_buscar, 1);
    auto *anterior = new QToolButton(m_barraBuscar);
    anterior->setIcon(simbolo(QStringLiteral("chevron.up")));
    anterior->setToolTip(QStringLiteral("Anterior"));
    bb->addWidget(anterior);
    auto *siguiente = new QToolButton(m_barraBuscar);
    siguiente->setIcon(simbolo(QStringLiteral("chevron.down")));
    siguiente->setToolTip(QStringLiteral("Siguiente"));
    bb->addWidget(siguiente);
    auto *cerrarBuscar = new QToolButton(m_barraBuscar);
    cerrarBuscar->setText(QStringLiteral("Listo"));
    bb->addWidget(cerrarBuscar);
    m_barraBuscar->setVisible(false);
    cb->addWidget(m_barraBuscar);
    m_texto = new QPlainTextEdit(pre ? pre->contenido : o ? o->contenido : QString(), conBarra);
    m_texto->setObjectName(QStringLiteral("emp.wiki.editor.texto"));
    m_texto->setAccessibleName(QStringLiteral("Contenido"));
    m_texto->setFont(taFuente(TaEstilo::cuerpo));
    cb->addWidget(m_texto, 1);
    m_area->addWidget(conBarra);
    auto *scroll = new QScrollArea(m_area);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *previa = new QWidget(scroll);
    previa->setObjectName(QStringLiteral("emp.wiki.editor.lienzoPrevia"));
    // The name is escaped for the same reason as in the banner, and the selector keeps the
    // background off the labels inside.
    previa->setStyleSheet(QStringLiteral("QWidget#emp\\.wiki\\.editor\\.lienzoPrevia { background: %1; border-radius: 8px; }")
                              .arg(TaColor::superficie2().actual().name(QColor::HexArgb)));
    auto *pv = new QVBoxLayout(previa);
    pv->setContentsMargins(10, 10, 10, 10);
    m_previaVacia = new QLabel(QStringLiteral("Escribe algo para ver cómo se verá."), previa);
    taEstilo(m_previaVacia, TaEstilo::cuerpo, TaColor::etiqueta2());
    pv->addWidget(m_previaVacia);
    m_textoPrevia = new TextoFormateadoVistaEmp(QString(), previa);
    pv->addWidget(m_textoPrevia);
    pv->addStretch(1);
    scroll->setWidget(previa);
    m_area->addWidget(scroll);
    v->addWidget(m_area);

    m_adjuntos = new AdjuntosArticulo(*m_cola, this);
    m_adjuntos->setFixedWidth(kAncho + 12);
    // Only the attach button is switched off here; the link fields are left as they are, since a
    // link needs no upload.
    if (!conSubida) {
        m_adjuntos->editor()->boton()->setEnabled(false);
        m_adjuntos->editor()->boton()->setToolTip(QStringLiteral("No se pueden subir archivos sin conexión con el almacenamiento."));
    }
    v->addWidget(m_adjuntos);

    // The footer is placed before the first refrescarPie(), which writes to its notice and its
    // save button.
    FormaPieEmp pie;
    pie.idGuardar = QStringLiteral("emp.wiki.editor.guardar");
    pie.idAviso = QStringLiteral("emp.wiki.editor.aviso");
    colocarPie(pie, std::move(onCancelar), [this] { guardar(); });

    // Connected after the fields have their initial values, so filling them does not run the
    // refresh methods on a half-built sheet.
    connect(m_titulo, &QLineEdit::textChanged, this, &EditarArticuloSheet::refrescarPie);
    connect(m_modo, &QComboBox::currentIndexChanged, this, &EditarArticuloSheet::refrescarVisibilidad);
    connect(m_elegir, &QPushButton::clicked, this, &EditarArticuloSheet::abrirSelector);
    connect(m_previa, &QAbstractButton::toggled, this, &EditarArticuloSheet::refrescarPrevia);
    // With the preview off there is nothing to redraw, since switching it on renders the current
    // text. With it on, the format menu can still change the body, and this brings the change into
    // view.
    connect(m_texto, &QPlainTextEdit::textChanged, this, [this] {
        if (m_previa->isChecked())
            refrescarPrevia();
    });
    connect(m_buscar, &QLineEdit::returnPressed, this, [this] { buscarSiguiente(false); });
    connect(siguiente, &QToolButton::clicked, this, [this] { buscarSiguiente(false); });
    connect(anterior, &QToolButton::clicked, this, [this] { buscarSiguiente(true); });
    connect(cerrarBuscar, &QToolButton::clicked, this, [this] { m_barraBuscar->setVisible(false); });
    // The footer depends on both the queue and the state of the upload, so it listens to both.
    // Without storage there is no upload to connect.
    connect(m_cola, &ColaAdjuntosEmp::cambio, this, &EditarArticuloSheet::refrescarPie);
    if (TaSubidaMedios *s = m_cola->subida())
        connect(s, &TaSubidaMedios::cambio, this, &EditarArticuloSheet::refrescarPie);
    refrescarVisibilidad();
    refrescarPrevia();
    refrescarPie();
}

EditarArticuloSheet::~EditarArticuloSheet() = default;

QString EditarArticuloSheet::titulo() const { return m_titulo->text(); }
QString EditarArticuloSheet::contenido() const { return m_texto->toPlainText(); }
QString EditarArticuloSheet::tipo() const { return m_tipo->currentData().toString(); }
QString EditarArticuloSheet::modo() const { return m_modo->currentData().toString(); }
QString EditarArticuloSheet::resumenVisibilidad() const { return TextosWiki::resumenVisibilidad(modo(), m_valores.size()); }

// Replaces the whole set and does not merge. The summary shows the number of values, so it has to
// be refreshed with them.
void EditarArticuloSheet::setValores(const QSet<QString> &v)
{
    m_valores = v;
    refrescarVisibilidad();
}

// The text is rebuilt as a whole by TextosWiki and set again. setPlainText puts the cursor back at
// the start, so it is moved to the end, where the user goes on typing.
void EditarArticuloSheet::insertarPrefijo(const QString &prefijo)
{
    m_texto->setPlainText(TextosWiki::insertarPrefijo(contenido(), prefijo));
    m_texto->moveCursor(QTextCursor::End);
}

// Works like insertarPrefijo(), for markers that surround text; the menu entries and the keyboard
// shortcuts both lead here.
void EditarArticuloSheet::insertarMarcador(const QString &marca)
{
    m_texto->setPlainText(TextosWiki::insertarMarcador(contenido(), marca));
    m_texto->moveCursor(QTextCursor::End);
}

void EditarArticuloSheet::abrirBuscar()
{
    // The find bar is on the page the preview hides, so opening it then would move the focus to a
    // field nobody can see.
    if (m_previa->isChecked())
        return;
    m_barraBuscar->setVisible(true);
    m_buscar->setFocus();
    m_buscar->selectAll();
}

// Searches from the cursor and selects the match, so repeated calls step through the text. No case
// flag is passed, so "guía" also finds "Guía".
void EditarArticuloSheet::buscarSiguiente(bool atras)
{
    const QString q = m_buscar->text();
    if (q.isEmpty())
        return;
    const QTextDocument::FindFlags f = atras ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // A failed search leaves the cursor where it was. With two matches and the cursor after the
    // second, a forward search fails here, jumps to the start and finds the first. If the text is
    // nowhere, the second search fails as well and the cursor stays at that end.
    if (!m_texto->find(q, f)) {
        // From the other end, once round.
        QTextCursor c = m_texto->textCursor();
        c.movePosition(atras ? QTextCursor::End : QTextCursor::Start);
        m_texto->setTextCursor(c);
        m_texto->find(q, f);
    }
}

void EditarArticuloSheet::abrirSelector()
{
    const QString m = modo();
    auto cerrar = [this] { cerrarEmergente(); };
    SelectorEmp *s = nullptr;
    if (m == QLatin1String("personas"))
        s = new SelectorPersonasEmpresa(QStringLiteral("¿Quién puede verlo?"), m_entradas.equipo, m_valores, cerrar, {}, this);
    else if (m == QLatin1String("departamentos"))
        s = new SelectorValoresEmpresa(QStringLiteral("Departamentos"), m_entradas.departamentos, m_valores, cerrar, {}, this);
    else if (m == QLatin1String("areas"))
        s = new SelectorValoresEmpresa(QStringLiteral("Áreas"), m_entradas.areas, m_valores, cerrar, {}, this);
    else if (m == QLatin1String("grupos"))
        s = new SelectorGruposWiki(m_entradas.grupos, m_valores, cerrar, {}, this);
    if (!s)
        return;
    // The picker reports its full selection with each change, which replaces m_valores at once.
    // There is no separate confirmation step, so closing the picker does not undo anything.
    connect(s, &SelectorEmp::seleccionCambio, this, [this](const QSet<QString> &sel) {
        m_valores = sel;
        refrescarVisibilidad();
    });
    // Placed just under the left edge of the button: for a button 24 high, the point is (0, 28) in
    // its coordinates, converted to screen coordinates.
    abrirEmergente(s, m_elegir->mapToGlobal(QPoint(0, m_elegir->height() + 4)));
}

void EditarArticuloSheet::refrescarVisibilidad()
{
    const QString m = modo();
    const bool grupos = m == QLatin1String("grupos");
    m_elegir->setVisible(m != QLatin1String("todos"));
    m_elegir->setText(m == QLatin1String("personas") ? QStringLiteral("Elegir personas…")
                      : grupos                       ? QStringLiteral("Elegir grupos…")
                                                     : QStringLiteral("Elegir valores…"));
    // Only the groups mode can switch the button off: without any group to offer it stays visible
    // but disabled, and the note beside it says why.
    m_elegir->setEnabled(!grupos || !m_entradas.grupos.isEmpty());
    m_sinGrupos->setVisible(grupos && m_entradas.grupos.isEmpty());
    m_resumen->setText(resumenVisibilidad());
}

// Runs on the switch, on typing while the preview is on, and once at the start. Find is disabled
// and its bar closed during the preview, and the bar stays closed on return to the editor.
void EditarArticuloSheet::refrescarPrevia()
{
    const bool previa = m_previa->isChecked();
    m_area->setCurrentIndex(previa ? 1 : 0);
    m_accionBuscar->setEnabled(!previa);
    if (previa)
        m_barraBuscar->setVisible(false);
    if (!previa)
        return;
    // A body of spaces or line breaks counts as empty and shows the hint. The formatted view is
    // then cleared too, so no earlier text remains in it.
    const bool vacio = contenido().trimmed().isEmpty();
    m_previaVacia->setVisible(vacio);
    m_textoPrevia->setVisible(!vacio);
    m_textoPrevia->setTexto(vacio ? QString() : contenido());
}

// Recomputes the notice and the save button together from the title, the queue and the upload, so
// the two cannot disagree about whether files are still being sent.
void EditarArticuloSheet::refrescarPie()
{
    // The queue working counts as uploading: between two files the upload is idle for a moment,
    // and a save then would leave the next one out.
    const bool subiendo = m_cola->trabajando() ||
                          (m_cola->subida() && m_cola->subida()->estado() == TaSubidaMedios::Estado::subiendo);
    // Set by avisoPendiente() through the pointer; it chooses between the orange and the grey
    // notice.
    bool enNaranja = false;
    aviso()->setText(TextosWiki::avisoPendiente(subiendo, m_cola->pendientes(), &enNaranja));
    taEstilo(aviso(), TaEstilo::leyenda2, enNaranja ? TaColor::textoBadge(naranja()) : grisSecundario());
    botonGuardar()->setEnabled(TextosWiki::puedeGuardar(titulo(), subiendo));
}

// The enabled state of the button is the one condition checked, so any new rule for saving belongs
// in puedeGuardar(), where the button also follows it. An empty callback makes this do nothing.
// The mode is worked out from the selected mode and the values together, and the attachments are
// those in the queue at this moment.
void EditarArticuloSheet::guardar()
{
    if (botonGuardar()->isEnabled() && m_onGuardar)
        m_onGuardar(titulo(), contenido(), tipo(), TextosWiki::modoAGuardar(modo(), m_valores),
                    TextosWiki::valoresAGuardar(m_valores), m_cola->adjuntos());
}
