/*
 * Lets the user choose a post's background, font, text colour and alignment, and shows the result
 * as the block of a real post card. The chosen background, font and alignment are held by the
 * checked buttons of their groups, while the colour has its own field because it may be one that
 * no swatch offers. A click ends in onCambio and does not redraw the preview by itself:
 * mostrarPrevia has to be called with the text. It gathers the four values into a FeedPost, which
 * the preview lays out with DisenoPost and paints.
 */
#include "feed/muro/composer/FormEstiloComposer.h"

#include "feed/FeedModelo.h"
#include "feed/muro/pared/PintorTarjetaPost.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSegmentos.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString kNotaFondo = QStringLiteral("El fondo solo se aplica a publicaciones de SOLO TEXTO: si adjuntas una foto, "
                                          "manda la foto (igual que en el móvil).");

TaColor grisApagado()
{
    return taDinamico(0xFF78787C, 0xFF86868A);
}

QLabel *encabezado(const QString &texto, QWidget *padre)
{
    auto *l = taEtiqueta(texto, TaEstilo::seccion, grisApagado(), padre);
    return l;
}

// The sample font of a font chip: 15 points of its family (else the interface's), its weight
// and slant.
QFont muestraFuente(const FeedFuentePost &f)
{
    QFont r = f.familia ? QFont(QString::fromUtf8(f.familia)) : taFuente(TaEstilo::cuerpo);
    r.setPixelSize(15);
    r.setWeight(QFont::Weight(f.peso));
    r.setItalic(f.italica);
    return r;
}

} // namespace

// A checkable swatch that draws one entry of the table its type stands for. The index is used
// directly on that table, here and in paintEvent, so it must be a valid position in it.
MuestraEstilo::MuestraEstilo(Tipo tipo, int indice, QWidget *parent) : QAbstractButton(parent), m_tipo(tipo), m_indice(indice)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The virtual call resolves to this class's sizeHint, which reads m_tipo; the initialiser list
    // has set it by now.
    setFixedSize(sizeHint());
    switch (tipo) {
    case Tipo::fondo:
        // Backgrounds are numbered from 1, as in the value fondo() returns: index 0 is "fondo1".
        // Fonts take the id from their table, and colours their index from 0.
        setObjectName(QStringLiteral("fondo%1").arg(indice + 1));
        // An index past the end of the names takes the last name.
        setToolTip(QString::fromUtf8(kFeedNombresFondo[std::size_t(std::clamp(indice, 0, int(kFeedNombresFondo.size()) - 1))]));
        break;
    case Tipo::fuente:
        setObjectName(QStringLiteral("fuente%1").arg(kFeedFuentesPost[std::size_t(indice)].id));
        setToolTip(QString::fromUtf8(kFeedFuentesPost[std::size_t(indice)].nombre));
        break;
    case Tipo::color:
        setObjectName(QStringLiteral("color%1").arg(indice));
        setToolTip(FormEstiloComposer::nombreColor(kFeedColoresTexto[std::size_t(indice)]));
        break;
    }
    // The colours are looked up inside paintEvent, so a repaint is enough when the appearance
    // changes.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

QSize MuestraEstilo::sizeHint() const
{
    switch (m_tipo) {
    case Tipo::fondo: return {40, 40};
    case Tipo::fuente: return {46, 34};
    case Tipo::color: return {26, 26};
    }
    return {};
}

bool MuestraEstilo::hitButton(const QPoint &p) const
{
    if (m_tipo == Tipo::fuente)
        return rect().contains(p);
    // The circle only.
    const QPointF c = QRectF(rect()).center();
    // The half pixel measures from the pixel's centre. For a swatch 26 wide, centre and radius are
    // 13: pixel (0, 0) gives 312.5 against 169 and is outside, while (0, 13) gives 156.5 and is
    // inside.
    const double dx = p.x() + 0.5 - c.x(), dy = p.y() + 0.5 - c.y();
    return dx * dx + dy * dy <= (width() / 2.0) * (width() / 2.0);
}

void MuestraEstilo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const bool elegida = isChecked();
    const QColor marca = TaColor::marca().actual();
    if (m_tipo == Tipo::fuente) {
        const QPainterPath forma = TaPintura::redondeado(r, 10);
        if (elegida)
            p.fillPath(forma, TaGradiente::lineal(TaGradiente::paradasCard(), r.topLeft(), r.bottomRight()));
        else
            p.fillPath(forma, taDinamico(0xFF333335, 0xFFF2F2F7).actual());
        p.setFont(muestraFuente(kFeedFuentesPost[std::size_t(m_indice)]));
        p.setPen(elegida ? QColor(Qt::white) : TaColor::etiqueta().actual());
        p.drawText(r, Qt::AlignCenter, QStringLiteral("Aa"));
        return;
    }
    QPainterPath circulo;
    // Inset by half a pixel so that the 1-pixel outline drawn on the same ellipse below stays
    // whole inside the widget.
    circulo.addEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    if (m_tipo == Tipo::fondo) {
        const auto &g = kFeedFondos[std::size_t(m_indice)];
        QLinearGradient lg(r.topLeft(), r.bottomRight());
        lg.setColorAt(0, taQColor(g[0]));
        lg.setColorAt(1, taQColor(g[1]));
        p.fillPath(circulo, lg);
        if (elegida) {
            // The check, white with a faint shadow.
            const QString glifo = TaIconos::glifo(QStringLiteral("checkmark"));
            p.setFont(TaIconos::fuente(16, true));
            p.setPen(QColor(0, 0, 0, 90));
            p.drawText(r.translated(0, 1), Qt::AlignCenter, glifo);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, glifo);
        }
    } else {
        p.fillPath(circulo, taQColor(kFeedColoresTexto[std::size_t(m_indice)]));
        // The outline keeps a colour close to the one behind it visible, such as white on a light
        // background.
        p.setPen(QPen(TaColor::separador().actual(), 1));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (elegida) {
        // The ring inside the edge.
        p.setPen(QPen(marca, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

PreviaFondoComposer::PreviaFondoComposer(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The layout is made with the dark flag and the brand colour inside it, so a change of
    // appearance needs a new layout and not just a repaint.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { rehacer(); });
}

// A null post is accepted: the layout comes out empty and paintEvent draws nothing.
void PreviaFondoComposer::fijar(FeedPostPtr post)
{
    m_post = std::move(post);
    rehacer();
}

// Leaves m_d alone, so heightForWidth can try other widths without touching what is on screen. The
// result is empty without a post, with a width of zero or less, or when the card has no gradient.
DisenoTarjetaPost PreviaFondoComposer::disenar(int ancho) const
{
    if (!m_post || ancho <= 0)
        return {};
    ContextoTarjeta c;
    c.miUid = m_modelo.miUid();
    c.permisos = m_modelo.permisos();
    c.directorio = &m_modelo.directorio();
    c.enLista = true;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.marca = TaColor::marca().actual();
    // The card laid out a little wider, so that its block is exactly `ancho` wide; only the
    // gradient and the text are kept, moved to the top left.
    const auto bloque = [](const DisenoTarjetaPost &d) -> const TrazoTarjeta * {
        for (const TrazoTarjeta &t : d.trazos)
            if (t.tipo == TrazoTarjeta::Tipo::degradado)
                return &t;
        return nullptr;
    };
    // The first pass measures how much narrower than the card the block is, and the second adds
    // that difference to the width. For 400 asked and a block of 368, the second card is 800 - 368
    // = 432 wide, and its block 432 - 32 = 400. This holds as long as the card's margins do not
    // grow with its width.
    DisenoTarjetaPost d = DisenoPost::disenar(*m_post, c, ancho);
    if (const TrazoTarjeta *g = bloque(d); g && g->rect.width() < ancho)
        d = DisenoPost::disenar(*m_post, c, 2.0 * ancho - g->rect.width());
    const TrazoTarjeta *g = bloque(d);
    if (!g)
        return {};
    // The gradient's corner becomes the origin: with the gradient at (16, 60), a text block at
    // (36, 100) moves to (20, 40).
    const QPointF origen = g->rect.topLeft();
    DisenoTarjetaPost r;
    for (const TrazoTarjeta &t : d.trazos)
        if (t.tipo == TrazoTarjeta::Tipo::degradado || t.tipo == TrazoTarjeta::Tipo::bloque) {
            TrazoTarjeta x = t;
            x.rect.translate(-origen);
            r.trazos.append(x);
        }
    r.textos = d.textos;
    // Height and card rectangle are those of the gradient, not of the whole card, because the size
    // hint, the clip and the width check in resizeEvent work on the block.
    r.alto = g->rect.height();
    r.tarjeta = QRectF(0, 0, g->rect.width(), g->rect.height());
    return r;
}

void PreviaFondoComposer::rehacer()
{
    // The layout comes first, since sizeHint reads its height from m_d when updateGeometry makes
    // the parent layout ask again.
    m_d = disenar(width());
    updateGeometry();
    update();
}

int PreviaFondoComposer::heightForWidth(int ancho) const
{
    // Makes a full layout for the width asked. Rounding up keeps the last fraction of a pixel:
    // 189.2 gives 190.
    return int(std::ceil(disenar(ancho).alto));
}

QSize PreviaFondoComposer::sizeHint() const
{
    // 190 stands in while there is no layout to take a height from.
    return {400, m_d.alto > 0 ? int(std::ceil(m_d.alto)) : 190};
}

void PreviaFondoComposer::resizeEvent(QResizeEvent *)
{
    // Once the block has the widget's width, a change of height alone makes no new layout. This
    // also ends the round in which rehacer calls updateGeometry and that resizes the widget again.
    if (m_post && std::abs(m_d.tarjeta.width() - width()) > 0.5)
        rehacer();
}

void PreviaFondoComposer::paintEvent(QPaintEvent *)
{
    if (m_d.trazos.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The block has been cut out of its card, so the rounded corners are given to it here.
    p.setClipPath(TaPintura::redondeado(m_d.tarjeta, 16));
    PintorPost::pintar(p, m_d, [](const QString &) { return QImage(); });
}

FormEstiloComposer::FormEstiloComposer(FeedModelo &m, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formEstilo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(16);

    m_previa = new PreviaFondoComposer(m, this);
    m_previa->setObjectName(QStringLiteral("vistaPreviaEstilo"));
    m_previa->setAttribute(Qt::WA_TransparentForMouseEvents);   // a picture, not a card to click
    v->addWidget(m_previa);

    // Each button's id is its position in the list, which is also its position in the table it was
    // made from, so a checked id can index that table. The layout moves the buttons from the form
    // to the row widget.
    const auto fila = [this](QButtonGroup *grupo, const QList<QAbstractButton *> &botones) {
        auto *w = new QWidget(this);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        for (int i = 0; i < botones.size(); ++i) {
            grupo->addButton(botones[i], i);
            h->addWidget(botones[i], 0, Qt::AlignVCenter);
        }
        h->addStretch(1);
        return w;
    };

    v->addWidget(encabezado(QStringLiteral("FONDO"), this));
    m_fondos = new QButtonGroup(this);
    {
        QList<QAbstractButton *> b;
        for (int i = 0; i < int(kFeedFondos.size()); ++i)
            b << new MuestraEstilo(MuestraEstilo::Tipo::fondo, i, this);
        v->addWidget(fila(m_fondos, b));
    }
    v->addWidget(encabezado(QStringLiteral("TIPOGRAFÍA"), this));
    m_fuentes = new QButtonGroup(this);
    {
        QList<QAbstractButton *> b;
        for (int i = 0; i < int(kFeedFuentesPost.size()); ++i)
            b << new MuestraEstilo(MuestraEstilo::Tipo::fuente, i, this);
        v->addWidget(fila(m_fuentes, b));
    }
    v->addWidget(encabezado(QStringLiteral("COLOR DEL TEXTO"), this));
    m_colores = new QButtonGroup(this);
    // Qt refuses to uncheck the checked button of an exclusive group, so fijar could not clear the
    // row. The click handler below keeps a single swatch checked instead.
    m_colores->setExclusive(false);   // a colour not offered leaves none chosen
    {
        QList<QAbstractButton *> b;
        for (int i = 0; i < int(kFeedColoresTexto.size()); ++i)
            b << new MuestraEstilo(MuestraEstilo::Tipo::color, i, this);
        v->addWidget(fila(m_colores, b));
    }
    v->addWidget(encabezado(QStringLiteral("ALINEACIÓN"), this));
    m_alineaciones = new QButtonGroup(this);
    {
        auto *w = new QWidget(this);
        w->setObjectName(QStringLiteral("alineacion"));
        w->setAccessibleName(QStringLiteral("Alineación"));
        w->setFixedWidth(180);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // Left, centred, right; their codes 0, 2, 1.
        const std::pair<const char *, int> segmentos[] = {{"text.alignleft", 0}, {"text.aligncenter", 2}, {"text.alignright", 1}};
        const QString ayudas[] = {QStringLiteral("Izquierda"), QStringLiteral("Centrado"), QStringLiteral("Derecha")};
        for (int i = 0; i < 3; ++i) {
            auto *b = new QPushButton(w);
            b->setObjectName(QStringLiteral("alineacion%1").arg(segmentos[i].second));
            b->setCheckable(true);
            b->setAutoDefault(false);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(ayudas[i]);
            b->setAccessibleName(ayudas[i]);
            b->setProperty("simbolo", QString::fromLatin1(segmentos[i].first));
            // Here the id is the alignment's code and not the position: the middle button has id
            // 2, and alineacion() can return the checked id as it is.
            m_alineaciones->addButton(b, segmentos[i].second);
            h->addWidget(b, 1);
        }
        taSegmentosDeMarca(m_alineaciones);
        // The chosen segment's symbol in white on the brand fill, the others in the label colour.
        const auto iconos = [this] {
            // The colour is drawn into the pixmaps, so they have to be made again when it changes.
            // The symbol's name is read back from the property set on the button.
            for (QAbstractButton *b : m_alineaciones->buttons()) {
                const QString simbolo = b->property("simbolo").toString();
                QIcon ic;
                const QColor tinta = b->isChecked() ? QColor(Qt::white) : TaColor::etiqueta().actual();
                ic.addPixmap(TaIconos::icono(simbolo, tinta, 16).pixmap(16, 16), QIcon::Normal, QIcon::Off);
                ic.addPixmap(TaIconos::icono(simbolo, Qt::white, 16).pixmap(16, 16), QIcon::Normal, QIcon::On);
                b->setIcon(ic);
            }
        };
        // Run once by hand because the buttons start without an icon, then on each toggle and each
        // change of appearance.
        iconos();
        for (QAbstractButton *b : m_alineaciones->buttons())
            connect(b, &QAbstractButton::toggled, this, iconos);
        connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, iconos);
        v->addWidget(w);
    }
    auto *nota = taEtiqueta(kNotaFondo, TaEstilo::leyenda1, grisApagado(), this);
    nota->setObjectName(QStringLiteral("notaFondo"));
    nota->setWordWrap(true);
    v->addWidget(nota);
    v->addStretch(1);

    // idClicked follows a click and not setChecked, so values put in by fijar are not reported as
    // the user's changes. onCambio is looked up at the time of the click and can be set after
    // construction.
    for (QButtonGroup *g : {m_fondos, m_fuentes, m_alineaciones})
        connect(g, &QButtonGroup::idClicked, this, [this] {
            if (onCambio)
                onCambio();
        });
    connect(m_colores, &QButtonGroup::idClicked, this, [this](int i) {
        // The colour is stored before onCambio runs, so that colorTexto() already gives the new
        // one.
        m_color = kFeedColoresTexto[std::size_t(i)];
        // In a group that is not exclusive, a click on the chosen swatch has just unchecked it.
        // This loop checks it again and unchecks the others, so clicking colour 2 twice leaves 2
        // chosen.
        for (QAbstractButton *b : m_colores->buttons())
            b->setChecked(m_colores->id(b) == i);
        if (onCambio)
            onCambio();
    });
    // Starts with the first background, font id 0, opaque white and centred text. The getters fall
    // back to the same background, font and alignment when nothing is checked.
    fijar(1, 0, 0xFFFFFFFF, 2);
}

qint64 FormEstiloComposer::fondo() const
{
    // Backgrounds count from 1 and button ids from 0: id 0 gives 1. With nothing checked the id is
    // -1, which also gives 1.
    return m_fondos->checkedId() >= 0 ? m_fondos->checkedId() + 1 : 1;
}

qint64 FormEstiloComposer::fuente() const
{
    // The checked id is a position in the font table; the value returned is the id stored there,
    // and the two need not be equal.
    return m_fuentes->checkedId() >= 0 ? kFeedFuentesPost[std::size_t(m_fuentes->checkedId())].id : 0;
}

qint64 FormEstiloComposer::colorTexto() const
{
    // Taken from the field and not from the checked swatch, so a colour that is not offered comes
    // back unchanged.
    return m_color;
}

qint64 FormEstiloComposer::alineacion() const
{
    // 0 is a real code, left, so the test has to be against negative ids; -1, nothing checked,
    // gives centred.
    return m_alineaciones->checkedId() >= 0 ? m_alineaciones->checkedId() : 2;
}

// Sets the four choices without calling onCambio. Values outside the tables are treated
// differently: a background is clamped, so 0 becomes 1; an unknown font leaves the checked one as
// it was; a colour is kept although no swatch shows it; an unknown alignment becomes centred.
void FormEstiloComposer::fijar(qint64 fondo, qint64 fuente, qint64 colorTexto, qint64 alineacion)
{
    if (QAbstractButton *b = m_fondos->button(int(std::clamp<qint64>(fondo, 1, qint64(kFeedFondos.size())) - 1)))
        b->setChecked(true);
    for (int i = 0; i < int(kFeedFuentesPost.size()); ++i)
        if (kFeedFuentesPost[std::size_t(i)].id == fuente)
            m_fuentes->button(i)->setChecked(true);
    m_color = colorTexto;
    for (QAbstractButton *b : m_colores->buttons())
        b->setChecked(qint64(kFeedColoresTexto[std::size_t(m_colores->id(b))]) == colorTexto);
    if (QAbstractButton *b = m_alineaciones->button(int(alineacion)))
        b->setChecked(true);
    else
        m_alineaciones->button(2)->setChecked(true);
}

// Reads the current choices through the getters, so it has to be called after a change to show it.
// An empty text is replaced by a sample sentence, which keeps the style visible before anything is
// written.
void FormEstiloComposer::mostrarPrevia(const QString &texto, const QString &tipo, const QString &miUid, const QString &miNombre)
{
    FeedPost p;
    p.id = QStringLiteral("#vistaPrevia");
    p.autorUid = miUid;
    p.autor = p.autorReal = miNombre;
    p.tipo = tipo;
    p.contenido = texto.isEmpty() ? QStringLiteral("Así se verá tu publicación") : texto;
    p.fondo = fondo();
    p.textoFuente = fuente();
    p.textoColor = colorTexto();
    p.textoAlign = alineacion();
    // An equal post is not passed on, which saves a layout when nothing has changed. The
    // comparison comes before the move, as p has no usable content afterwards.
    if (!m_previa->post() || !(*m_previa->post() == p))
        m_previa->fijar(std::make_shared<const FeedPost>(std::move(p)));
}

QString FormEstiloComposer::nombreColor(qint64 argb)
{
    // The cast keeps the low 32 bits, so a colour stored as a negative number still matches: -1
    // becomes 0xFFFFFFFF, "Blanco". Any value without a case is called "Rosa", so a colour added
    // to the table needs its own case here for its tooltip.
    switch (quint32(argb)) {
    case 0xFFFFFFFF: return QStringLiteral("Blanco");
    case 0xFF000000: return QStringLiteral("Negro");
    case 0xFFFFCC00: return QStringLiteral("Amarillo");
    case 0xFF34C759: return QStringLiteral("Verde");
    case 0xFF32ADE6: return QStringLiteral("Azul");
    case 0xFFAF52DE: return QStringLiteral("Morado");
    default: return QStringLiteral("Rosa");
    }
}
