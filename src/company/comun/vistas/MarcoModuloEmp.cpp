/*
 * Supplies the frame that the company's modules share: title bar, detail stack, tabs, the list and
 * detail split, and the placeholder for a loading list. The title bar measures itself on one line,
 * then picks a form for the width it has and moves or shrinks its parts when that form changes.
 * The detail stack announces each change of view, and the split listens: with too little width it
 * shows either the list or the detail, depending on whether a view is set. Icons and tints fixed
 * to one colour have to be made again when the appearance changes, whereas the painted parts read
 * their colours at each paint.
 */
#include "company/comun/vistas/MarcoModuloEmp.h"

#include "kit/TaNoDisponible.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSegmentos.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A hairline in the separator colour.
class LineaSeparadora : public QWidget {
public:
    explicit LineaSeparadora(QWidget *padre) : QWidget(padre)
    {
        setFixedHeight(1);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), TaColor::separador().actual());
    }
};

// The bar's subtitle (a count, a filter): whole where it fits, else cut with "…" and whole in its
// tooltip; it never holds the bar wider than its title.
class SubtituloBarra : public QLabel {
public:
    explicit SubtituloBarra(QWidget *padre) : QLabel(padre) {}
    // With no least width of its own, the subtitle is missing from the row's minimum when it is
    // wider than the title; TituloModuloEmp::acomodar adds the difference back.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *evento) override
    {
        const QRect r = contentsRect();
        if (fontMetrics().horizontalAdvance(text()) <= r.width()) {
            // The tooltip is touched only when it differs, since this runs at each paint and
            // setting it sends the widget an event.
            if (!toolTip().isEmpty())
                setToolTip(QString());
            QLabel::paintEvent(evento);
            return;
        }
        if (toolTip() != text())
            setToolTip(text());
        QPainter p(this);
        // QLabel's own painting is skipped on this path, so its text colour and alignment are
        // applied by hand.
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

TituloModuloEmp::TituloModuloEmp(const QString &titulo, const QString &prefijo, QWidget *parent) : QWidget(parent)
{
    setObjectName(prefijo + QStringLiteral(".barra"));
    m_lineas = new QVBoxLayout(this);
    m_lineas->setContentsMargins(12, 8, 12, 8);
    m_lineas->setSpacing(6);
    m_fila = new QHBoxLayout;
    m_fila->setContentsMargins(0, 0, 0, 0);
    m_fila->setSpacing(6);
    m_lineas->addLayout(m_fila);
    // Stays empty until the bar goes to two lines, when fijarForma moves the search field here.
    m_filaBusqueda = new QHBoxLayout;
    m_filaBusqueda->setContentsMargins(0, 0, 0, 0);
    m_lineas->addLayout(m_filaBusqueda);
    auto *titulos = new QVBoxLayout;
    titulos->setSpacing(0);
    auto *etiqueta = new QLabel(titulo, this);
    taEstilo(etiqueta, TaEstilo::titulo3);
    titulos->addWidget(etiqueta);
    m_titulo = etiqueta;
    m_subtitulo = new SubtituloBarra(this);
    m_subtitulo->setObjectName(prefijo + QStringLiteral(".subtitulo"));
    taEstilo(m_subtitulo, TaEstilo::leyenda1, TaColor::etiqueta2());
    titulos->addWidget(m_subtitulo);
    m_fila->addLayout(titulos);
    // Takes up the spare width, so what is added later stands at the right end.
    m_fila->addStretch(1);
}

int anchoInvitacionEntera(const QLineEdit &campo)
{
    // The hint first: it polishes the field, which may give it its font.
    const int hint = campo.sizeHint().width();
    // The placeholder's own width, not rounded: the edit cuts it with "…" as soon as the sum of
    // its glyphs' advances passes the room, and the whole pixels of QFontMetrics round that sum
    // to the nearest (in the app's Inter at 9 points the placeholder is 244.3 px, given 244 it
    // read "habilida…").
    const double texto = QFontMetricsF(campo.font(), &campo).horizontalAdvance(campo.placeholderText());
    // QLineEdit's hint is room for 17 letters "x" plus frame and margins, so taking those letters
    // off leaves the surroundings. With a hint of 160 and an "x" of 7 px, 41 px remain; a
    // placeholder of 244.3 px then gives 41 + 245 = 286.
    return hint - 17 * campo.fontMetrics().horizontalAdvance(QLatin1Char('x')) + int(std::ceil(texto));
}

QLineEdit *TituloModuloEmp::agregarBusqueda(const QString &id, const QString &texto, int maxAncho, const QString &accesible)
{
    auto *b = new QLineEdit(this);
    b->setObjectName(id);
    b->setPlaceholderText(texto);
    b->setAccessibleName(accesible.isEmpty() ? texto : accesible);
    b->setClearButtonEnabled(true);
    // Up to `maxAncho`, or wider where its whole invitation needs it: the app keeps the desktop's
    // font size up to 11 points, and a width made for 10 cut the invitation at 11.
    const int tope = std::max(maxAncho, anchoInvitacionEntera(*b));
    // With 286 px needed, a maxAncho of 220 gives way to 286, while one of 320 stands.
    b->setMaximumWidth(tope);
    // Never squeezed below its whole invitation (a long one may be cut past 160 px).
    b->setMinimumWidth(std::min({tope, 160, b->fontMetrics().horizontalAdvance(texto) + 28}));
    m_fila->addWidget(b, 1);
    m_busqueda = b;
    // Kept because the two-line form lifts the field's maximum and fijarForma has to put this one
    // back.
    m_anchoBusqueda = tope;
    return b;
}

void TituloModuloEmp::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    acomodar(evento->size().width());
}

bool TituloModuloEmp::event(QEvent *evento)
{
    // A part asking for another width (a longer count, a button added) may need the other form.
    const bool hecho = QWidget::event(evento);
    // What acomodar changes can cause another such request. It settles because each button is
    // measured once and fijarForma does nothing when the form stays the same. A bar not on screen
    // is left to its next resize.
    if (evento->type() == QEvent::LayoutRequest && isVisible())
        acomodar(width());
    return hecho;
}

void TituloModuloEmp::acomodar(int ancho)
{
    // The needed width can be read only while everything stands on one line with its names. In the
    // other forms the last figures are kept, and they decide when there is room to go back.
    if (m_forma == Forma::unaLinea) {
        const QMargins m = m_lineas->contentsMargins();
        m_anchoUnaLinea = m_fila->minimumSize().width() + m.left() + m.right();
        // What the named buttons give back showing their symbol alone (measured once each: the
        // name and the font stay).
        m_ahorroSimbolos = 0;
        // Direct children only: the search field's clear button is a QToolButton too, but it
        // belongs to the field.
        for (QToolButton *t : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            if (t->isHidden() || t->toolButtonStyle() != Qt::ToolButtonTextBesideIcon || t->text().isEmpty())
                continue;
            // The saving is found by switching the style for a moment and comparing hints: 96 px
            // with the name and 30 without save 66. It is stored on the button so that later
            // passes don't switch it again.
            QVariant ahorro = t->property("ahorroSimbolo");
            if (!ahorro.isValid()) {
                const int conNombre = t->sizeHint().width();
                t->setToolButtonStyle(Qt::ToolButtonIconOnly);
                ahorro = conNombre - t->sizeHint().width();
                t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
                t->setProperty("ahorroSimbolo", ahorro);
            }
            m_ahorroSimbolos += ahorro.toInt();
        }
    }
    // The subtitle gives way to the rest only on two lines: on one line its whole text counts
    // where it is wider than the title above it ("3 personas · 3 sin jefe" is not cut to "3 si…").
    const int subtitulo = m_subtitulo->fontMetrics().horizontalAdvance(m_subtitulo->text());
    // The title's column is already as wide as the title, so just the excess is added: a subtitle
    // of 180 px under a title of 120 adds 60.
    const int falta = std::max(0, subtitulo - m_titulo->sizeHint().width());
    const int unaLinea = m_anchoUnaLinea + falta;
    // If one line needs 520 px and the symbols save 90, the bar is on one line from 520, shows
    // symbols alone from 430 to 519, and takes two lines below 430.
    fijarForma(ancho >= unaLinea                      ? Forma::unaLinea
               : ancho >= unaLinea - m_ahorroSimbolos ? Forma::simbolos
                                                      : Forma::dosLineas);
}

void TituloModuloEmp::fijarForma(Forma forma)
{
    if (forma == m_forma)
        return;
    // The two-line form keeps the buttons as symbols too, so going between it and the symbol form
    // moves the search field and leaves the buttons alone.
    const bool simbolos = forma != Forma::unaLinea, antesSimbolos = m_forma != Forma::unaLinea;
    const bool dos = forma == Forma::dosLineas, antesDos = m_forma == Forma::dosLineas;
    m_forma = forma;
    if (simbolos && !antesSimbolos) {
        // Remembers just the buttons changed here, so that going back does not give a name to
        // those that were symbols from the start.
        m_conNombre.clear();
        for (QToolButton *t : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (t->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !t->text().isEmpty()) {
                m_conNombre << t;
                // The name is no longer drawn, so it moves to the tooltip and the accessible name,
                // unless the button already has its own.
                if (t->toolTip().isEmpty())
                    t->setToolTip(t->text());
                if (t->accessibleName().isEmpty())
                    t->setAccessibleName(t->text());
                t->setToolButtonStyle(Qt::ToolButtonIconOnly);
            }
    } else if (!simbolos && antesSimbolos) {
        for (QToolButton *t : std::as_const(m_conNombre))
            t->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_conNombre.clear();
    }
    if (m_busqueda && dos != antesDos) {
        // Back at the place it had on the line.
        if (dos) {
            // The place is noted before the field leaves the row; buttons may stand after it, and
            // adding it back at the end would change the order.
            m_lugarBusqueda = m_fila->indexOf(m_busqueda);
            m_fila->removeWidget(m_busqueda);
            // Alone on its line, the field may fill it; the usual maximum returns with the
            // one-line place.
            m_busqueda->setMaximumWidth(QWIDGETSIZE_MAX);
            m_filaBusqueda->addWidget(m_busqueda);
        } else {
            m_filaBusqueda->removeWidget(m_busqueda);
            m_busqueda->setMaximumWidth(m_anchoBusqueda);
            m_fila->insertWidget(m_lugarBusqueda, m_busqueda, 1);
        }
    }
}

QToolButton *TituloModuloEmp::agregarBoton(const QString &id, const QString &texto, const QString &simbolo, const QString &ayuda)
{
    auto *b = new QToolButton(this);
    b->setObjectName(id);
    b->setAccessibleName(texto);
    b->setText(texto);
    if (!ayuda.isEmpty())
        b->setToolTip(ayuda);
    // Only the symbol's name is stored here. The button has no icon until pintarBotones runs, so
    // call that after adding one.
    b->setProperty("simbolo", simbolo);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    m_fila->addWidget(b);
    m_botones.append(b);
    return b;
}

QToolButton *TituloModuloEmp::agregarFiltro(const QString &id, const QString &texto, const QString &ayuda, QMenu *&menu,
                                            std::function<void(QMenu &)> llenar)
{
    QToolButton *filtro = agregarBoton(id, texto, QStringLiteral("line.3.horizontal.decrease.circle"), ayuda);
    filtro->setPopupMode(QToolButton::InstantPopup);
    auto *m = new QMenu(filtro);
    // The caller's pointer is set before the first fill, so a `llenar` that reads it finds the
    // menu.
    menu = m;
    if (llenar) {
        // The same menu is filled again each time it is about to open. Nothing here empties it, so
        // `llenar` must clear the old entries itself or they pile up.
        connect(m, &QMenu::aboutToShow, this, [m, llenar] { llenar(*m); });
        llenar(*m);
    }
    filtro->setMenu(m);
    return filtro;
}

void TituloModuloEmp::marcarFiltro(QToolButton *filtro, bool activo)
{
    // Changes the stored name alone; the button shows it after the next pintarBotones.
    filtro->setProperty("simbolo", activo ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                          : QStringLiteral("line.3.horizontal.decrease.circle"));
}

QToolButton *TituloModuloEmp::boton(const QString &id) const
{
    // Finds buttons made through agregarBoton or agregarFiltro. With a repeated id the first one
    // added is returned, and null when there is none.
    for (QToolButton *b : m_botones)
        if (b->objectName() == id)
            return b;
    return nullptr;
}

void TituloModuloEmp::pintarBotones(const QToolButton *resaltado, const QColor &color)
{
    // An invalid colour stands for the brand colour. It is used for the highlighted button alone;
    // a null `resaltado` leaves them all in the label colour. The icons keep the colours of this
    // moment, so the method has to run again after a theme change.
    const QColor marca = color.isValid() ? color : TaColor::marca().actual();
    for (QToolButton *t : m_botones)
        t->setIcon(TaIconos::icono(t->property("simbolo").toString(), t == resaltado ? marca : TaColor::etiqueta().actual(), 18));
}

QFrame *lineaTituloEmp(QWidget *parent)
{
    auto *linea = new QFrame(parent);
    linea->setFrameShape(QFrame::HLine);
    return linea;
}

DetalleModuloEmp::DetalleModuloEmp(const QString &titulo, const QString &simbolo, const QString &descripcion, QWidget *parent)
    : QStackedWidget(parent)
{
    m_marcador = new TaNoDisponible(titulo, simbolo, descripcion, this);
    // The placeholder is the first page and is never removed, so the stack has something to show
    // between two views.
    addWidget(m_marcador);
}

void DetalleModuloEmp::mostrar(QWidget *vista)
{
    QWidget *antes = m_vista;
    // Showing the same view again changes nothing and sends no signal, and it must not go on,
    // since the steps below would delete it.
    if (vista == antes)
        return;
    // The one shown leaves first (the placeholder shows meanwhile), so the focus it held moves on.
    if (antes) {
        removeWidget(antes);
        // The stack owns the views it is given. Deletion waits for the event loop, so a view can
        // be replaced from one of its own handlers.
        antes->deleteLater();
    }
    m_vista = vista;
    if (vista) {
        addWidget(vista);
        setCurrentWidget(vista);
    } else {
        setCurrentWidget(m_marcador);
    }
    // Sent last, when vista() and the current page already agree: MaestroDetalleEmp::acomodar
    // reads the view as soon as it gets this.
    emit vistaCambio();
}

BarraModuloEmp::BarraModuloEmp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("empBarraModulo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The margins belong to this inner layout, so the hairline below it runs the full width of the
    // bar.
    m_contenido = new QVBoxLayout;
    m_contenido->setContentsMargins(12, 6, 12, 6);
    m_contenido->setSpacing(6);
    v->addLayout(m_contenido);
    auto *linea = new LineaSeparadora(this);
    v->addWidget(linea);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool PestanasEmp::comoSegmentado(const QList<Opcion> &opciones)
{
    // Segments are for three options at most, each under 12 characters as read: "Vacaciones" (10)
    // fits, "Incapacidades" (13) turns the whole set into a menu. Counting graphemes makes an
    // accented letter one, however it is encoded.
    if (opciones.size() > 3)
        return false;
    for (const Opcion &o : opciones)
        if (TaGrafemas(o.titulo).cantidad() >= 12)
            return false;
    return true;
}

PestanasEmp::PestanasEmp(const QString &titulo, const QList<Opcion> &opciones, const QString &seleccion,
                         const QString &ayuda, int maxAncho, QWidget *parent)
    : QWidget(parent), m_opciones(opciones), m_seleccion(seleccion), m_segmentado(comoSegmentado(opciones))
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    const QString textoAyuda = ayuda.isEmpty() ? titulo : ayuda;
    if (m_segmentado) {
        auto *caja = new QWidget(this);
        caja->setObjectName(QStringLiteral("empSegmentos"));
        auto *fila = new QHBoxLayout(caja);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        m_grupo = new QButtonGroup(this);
        // Exclusive, so checking one segment clears the one before; setSeleccion relies on this.
        m_grupo->setExclusive(true);
        for (const Opcion &o : opciones) {
            auto *b = new QPushButton(o.titulo, caja);
            b->setCheckable(true);
            b->setChecked(o.valor == seleccion);
            b->setCursor(Qt::PointingHandCursor);
            const QString valor = o.valor;
            // clicked comes from the user and not from setChecked, so setSeleccion does not end up
            // in elegir. The value is copied into the lambda.
            connect(b, &QPushButton::clicked, this, [this, valor] { elegir(valor); });
            m_grupo->addButton(b);
            fila->addWidget(b, 1);
        }
        taSegmentosDeMarca(m_grupo);   // the chosen segment reads in the dark too
        // The chosen segment is drawn bold: each keeps room for its bold title, so that the chosen
        // one is not cramped against its edges while the others have room.
        for (QAbstractButton *b : m_grupo->buttons()) {
            QFont negrita = b->font();
            negrita.setWeight(QFont::DemiBold);
            // A title 70 px wide in bold keeps at least 86 px, whether it is chosen or not.
            b->setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(b->text()) + 16);
        }
        caja->setMaximumWidth(maxAncho);
        caja->setToolTip(textoAyuda);
        caja->setAccessibleName(titulo);
        m_control = caja;
    } else {
        m_menu = new QComboBox(this);
        for (const Opcion &o : opciones)
            m_menu->addItem(o.titulo, o.valor);
        // findData gives -1 for an unknown value, and the menu then shows its first option;
        // m_seleccion keeps the value it was given.
        m_menu->setCurrentIndex(int(std::max<qsizetype>(0, m_menu->findData(seleccion))));
        m_menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_menu->setToolTip(textoAyuda);
        m_menu->setAccessibleName(titulo);
        m_menu->setCursor(Qt::PointingHandCursor);
        // activated is sent for a choice by the user, not for setCurrentIndex, so setting the
        // selection from code stays silent here as well.
        connect(m_menu, &QComboBox::activated, this, [this](int i) { elegir(m_menu->itemData(i).toString()); });
        m_control = m_menu;
    }
    h->addWidget(m_control);
    h->addStretch(0);
}

QList<QAbstractButton *> PestanasEmp::segmentos() const
{
    return m_grupo ? m_grupo->buttons() : QList<QAbstractButton *>();
}

void PestanasEmp::setSeleccion(const QString &valor)
{
    m_seleccion = valor;
    if (m_grupo)
        for (qsizetype i = 0; i < m_opciones.size(); ++i)
            m_grupo->buttons().at(i)->setChecked(m_opciones.at(i).valor == valor);
    if (m_menu)
        m_menu->setCurrentIndex(int(std::max<qsizetype>(0, m_menu->findData(valor))));
}

void PestanasEmp::elegir(const QString &valor)
{
    // A second click on the chosen segment, or picking the same menu entry, is not a change. The
    // new value is stored before the signal, so a listener that reads the selection gets the new
    // one.
    if (valor == m_seleccion)
        return;
    m_seleccion = valor;
    emit seleccionCambio(valor);
}

MaestroDetalleEmp::MaestroDetalleEmp(QWidget *maestro, QWidget *detalle, QWidget *parent)
    : QSplitter(Qt::Horizontal, parent), m_maestro(maestro), m_detalle(qobject_cast<DetalleModuloEmp *>(detalle))
{
    setObjectName(QStringLiteral("empMaestroDetalle"));
    // The handle cannot drag a side down to nothing; a side disappears only when acomodar hides
    // it.
    setChildrenCollapsible(false);
    maestro->setMinimumWidth(kMaestroMin);
    maestro->setMaximumWidth(kMaestroMax);
    // The detail's column: the way back to the list over it (shown one column at a time only),
    // then the detail.
    m_columna = new QWidget(this);
    m_columna->setObjectName(QStringLiteral("empMaestroDetalle.columna"));
    m_columna->setMinimumWidth(kDetalleMin);
    auto *cv = new QVBoxLayout(m_columna);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(0);
    m_barraVolver = new QWidget(m_columna);
    auto *bv = new QVBoxLayout(m_barraVolver);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(6, 4, 6, 4);
    m_volver = new QToolButton(m_barraVolver);
    m_volver->setObjectName(QStringLiteral("empMaestroDetalle.volver"));
    m_volver->setText(QStringLiteral("Volver a la lista"));
    m_volver->setAccessibleName(QStringLiteral("Volver a la lista"));
    m_volver->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_volver->setAutoRaise(true);
    m_volver->setCursor(Qt::PointingHandCursor);
    const auto tintar = [b = m_volver] { b->setIcon(TaIconos::icono(QStringLiteral("chevron.left"), TaColor::marca().actual())); };
    tintar();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, m_volver, tintar);
    // The button changes no columns itself. The list comes back when the callback makes the detail
    // drop its view and vistaCambio reaches acomodar.
    connect(m_volver, &QToolButton::clicked, this, [this] {
        if (m_alVolver)
            m_alVolver();
    });
    fila->addWidget(m_volver);
    fila->addStretch(1);
    bv->addLayout(fila);
    bv->addWidget(new LineaSeparadora(m_barraVolver));
    cv->addWidget(m_barraVolver);
    m_barraVolver->hide();
    cv->addWidget(detalle, 1);
    addWidget(maestro);
    addWidget(m_columna);
    // Extra width goes to the detail, while the list keeps its own.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({320, 640});
    // m_detalle is null when the detail is some other kind of widget. Its changes are then not
    // followed, and a narrow window stays on the list.
    if (m_detalle)
        connect(m_detalle, &DetalleModuloEmp::vistaCambio, this, &MaestroDetalleEmp::acomodar);
}

void MaestroDetalleEmp::resizeEvent(QResizeEvent *evento)
{
    // Side by side down to the two least widths (the handle's few points taken from the detail, as
    // the default window's 642-point column always did).
    const bool estrecho = evento->size().width() < kMaestroMin + kDetalleMin;
    // Acts when the limit is crossed and not at each resize. The columns are switched before the
    // splitter lays itself out for the new size below.
    if (estrecho != m_estrecho) {
        m_estrecho = estrecho;
        acomodar();
    }
    QSplitter::resizeEvent(evento);
}

void MaestroDetalleEmp::acomodar()
{
    if (!m_estrecho) {
        // Tells a return from one column apart from a change of view with both showing; in the
        // second case the sizes are left alone, so the handle stays where the user put it.
        const bool volvia = m_maestro->isHidden() || m_columna->isHidden();
        m_barraVolver->hide();
        m_maestro->setMaximumWidth(kMaestroMax);
        m_maestro->show();
        m_columna->show();
        if (volvia)
            setSizes({320, std::max(kDetalleMin, width() - 320 - handleWidth())});
        return;
    }
    // One at a time: the one shown takes the whole width.
    const bool verDetalle = m_detalle && m_detalle->vista();
    // With its usual maximum the list could not fill the window on its own; the side-by-side
    // branch puts the limit back.
    m_maestro->setMaximumWidth(QWIDGETSIZE_MAX);
    m_barraVolver->setVisible(verDetalle);
    m_maestro->setVisible(!verDetalle);
    m_columna->setVisible(verDetalle);
    // The hidden side is given 0 and the shown one the full width.
    setSizes({verDetalle ? 0 : width(), verDetalle ? width() : 0});
}

// A negative number of rows counts as none.
EsqueletoListaEmp::EsqueletoListaEmp(int filas, bool conAvatar, QWidget *parent)
    : QWidget(parent), m_filas(std::max(0, filas)), m_conAvatar(conAvatar)
{
    setObjectName(QStringLiteral("empEsqueleto"));
    // Disabled, so the imitation rows take no clicks and no focus.
    setEnabled(false);
    setAccessibleName(QStringLiteral("Cargando…"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    taSeguirTema(this);
}

QString EsqueletoListaEmp::tituloFila(int fila)
{
    // Two lengths in turn, so that the bars don't all end at the same point.
    return fila % 2 == 0 ? QStringLiteral("Nombre de ejemplo") : QStringLiteral("Otro elemento");
}

QSize EsqueletoListaEmp::sizeHint() const
{
    return {320, m_filas * 48};
}

void EsqueletoListaEmp::paintEvent(QPaintEvent *)
{
    // Placeholder bars where the texts would be: the titles' and subtitles' measured widths.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor relleno = TaColor::superficie2().actual();
    const QFontMetricsF ft(taFuente(TaEstilo::encabezado)), fs(taFuente(TaEstilo::nota));
    // Each row takes 46 px, within the 48 that sizeHint counts for it; the shape of row 2 belongs
    // to a band that starts at 2 * 46 + 6 = 98.
    const qreal alto = 6 + 34 + 6;
    for (int i = 0; i < m_filas; ++i) {
        const qreal y = i * alto + 6;
        const qreal lado = m_conAvatar ? 34 : 30;
        // Centred in the row's 34 px: an avatar fills them, and a 30 px square is moved down by 2.
        const QRectF forma(12, y + (34 - lado) / 2, lado, lado);
        QPainterPath camino;
        if (m_conAvatar)
            camino.addEllipse(forma);
        else
            camino.addRoundedRect(forma, 8.7, 8.7);
        p.fillPath(camino, relleno);
        // The texts start after the shape and a gap of 9: at 55 with an avatar, at 51 with a
        // square.
        const qreal x = 12 + lado + 9;
        const qreal anchoT = ft.horizontalAdvance(tituloFila(i));
        const qreal anchoS = fs.horizontalAdvance(QStringLiteral("Subtítulo de ejemplo"));
        QPainterPath barras = TaPintura::redondeado(QRectF(x, y + 4, anchoT, ft.height() - 4), 3);
        // The title's bar ends at y + ft.height() and this one starts 8 px lower, so the two don't
        // overlap in the shared path and one fill gives both the same faint tone.
        barras.addRoundedRect(QRectF(x, y + 4 + ft.height() + 4, anchoS, fs.height() - 3), 3, 3);
        // The texts as the platform's placeholders draw them: bars in the label colour, faint.
        QColor barra = TaColor::etiqueta().actual();
        barra.setAlphaF(0.12);
        p.fillPath(barras, barra);
    }
}

TaErrorFila *errorTrabajoEmp(const QString &mensaje, std::function<void()> onReintentar, QWidget *parent)
{
    return new TaErrorFila(mensaje, QStringLiteral("No se pudo cargar"), std::move(onReintentar), parent);
}

TaCabeceraSeccion *seccionEmp(const QString &titulo, const QString &accesorio, QWidget *parent)
{
    TaDatosCabecera d;
    // Capitals are applied here, so callers pass the title in normal writing.
    d.titulo = titulo.toUpper();
    d.accesorio = accesorio;
    return new TaCabeceraSeccion(d, parent);
}

void tintarEmp(QWidget *dueno, const QList<QWidget *> &partes, const TaColor &tinta, std::function<void()> despues)
{
    // The parts are held as plain pointers and used again at each change of appearance, so they
    // must live as long as `dueno`, whose end breaks the connection. The tint is kept as a TaColor
    // and resolved on each run, which lets it follow light and dark.
    const auto colorear = [partes, tinta, despues = std::move(despues)] {
        const QColor c = tinta.actual();
        for (QWidget *w : partes) {
            QPalette pal = w->palette();
            // Both roles are set so that one list can mix labels, which draw with WindowText, and
            // buttons, which use ButtonText.
            pal.setColor(QPalette::WindowText, c);
            pal.setColor(QPalette::ButtonText, c);
            w->setPalette(pal);
        }
        // Called without a test, so `despues` must hold a function: an empty one would throw. It
        // runs once straight away and again after each change, when the new colours are in place.
        despues();
    };
    colorear();
    QObject::connect(&TaApariencia::compartida(), &TaApariencia::cambio, dueno, colorear);
}
