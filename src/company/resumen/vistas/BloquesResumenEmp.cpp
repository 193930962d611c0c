/*
 * Builds the visual blocks of the summary page: the hero band, the card of rows for the user, the
 * celebrations card and the two charts. Each block is constructed empty and filled through its
 * setter, which can be called again with new data: it compares with what it already shows and
 * rebuilds or updates only what differs. Cards that hold rows share one frame and one way of being
 * emptied. A press or a key on a celebration travels from the row through its callback to the
 * card, which asks the page to go to the directory.
 */
#include "company/resumen/vistas/BloquesResumenEmp.h"

#include "company/comun/vistas/IdentidadEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/resumen/vistas/RejillaEmp.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaEstilo.h"
#include "theme/listas/TaFilaPulsable.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaGraficoBarras.h"
#include "theme/color/TaGraficoDona.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/controles/TaPastilla.h"
#include "theme/controles/TaTarjeta.h"
#include "work/kit/FlujoTrabajo.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>


namespace {

// The summary's charts: the commitments' ring and, beside it, the people by area.
constexpr int kAltoGraficaResumen = 168;

} // namespace

namespace {

// The look shared by the cards here. `relleno` is left unset for the cards of rows, whose rows
// bring their own margins, and is given by the chart cards.
TaOpcionesTarjeta opcionesTarjeta(std::optional<qreal> relleno = std::nullopt)
{
    TaOpcionesTarjeta o;
    o.radio = 16;
    o.relleno = relleno;
    o.borde = true;
    return o;
}

// The card filling `w` (its whole area) and the column of rows inside it, with no gaps.
QVBoxLayout *columnaEnTarjeta(QWidget *w, TaTarjeta *&tarjeta)
{
    // The card is handed back through `tarjeta` because rows and separators are created as its
    // children, while the returned column only places them.
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    tarjeta = new TaTarjeta(opcionesTarjeta(), w);
    l->addWidget(tarjeta);
    auto *columna = new QVBoxLayout(tarjeta);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    return columna;
}

// A hairline between a card's rows, starting `sangria` in (where the rows' labels start).
class LineaEmp : public QWidget {
public:
    LineaEmp(double sangria, QWidget *p) : QWidget(p), m_sangria(sangria)
    {
        setObjectName(QStringLiteral("separadorEmp"));
        // The fixed height stops the column from stretching the line when the card has room to
        // spare.
        setFixedHeight(1);
    }
    double sangria() const { return m_sangria; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The colour is resolved on each paint, so a repaint after a theme change picks up the new
        // one.
        p.fillRect(QRectF(m_sangria, 0, width() - m_sangria, 1), TaColor::separador().actual());
    }

private:
    double m_sangria;
};

QWidget *separador(double sangria, QWidget *parent)
{
    return new LineaEmp(sangria, parent);
}

// A one-line text that is cut with an ellipsis when its row is short of room: what members
// wrote (a position, a name) never widens the card, and shows whole when it fits.
class EtiquetaCortada : public QLabel {
public:
    EtiquetaCortada(const QString &texto, TaEstilo estilo, std::optional<TaColor> color, QWidget *p) : QLabel(p)
    {
        // Plain text shows a name containing markup exactly as typed instead of formatting it.
        setTextFormat(Qt::PlainText);
        setText(texto);
        // The tooltip holds the whole text, the way to read it once it is cut.
        setToolTip(texto);
        taEstilo(this, estilo, color);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // A QLabel without word wrap asks for its whole text as minimum width, which would widen the
    // card. Capping that at 24 lets the layout shrink it, while sizeHint still asks for the full
    // width; a text of 10 pixels keeps 10 as its minimum.
    QSize minimumSizeHint() const override { return {std::min(QLabel::sizeHint().width(), 24), QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Draws in place of QLabel, which would clip without an ellipsis. Only the drawn string is
        // cut: text() stays whole, so widening the row brings the rest back.
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        const QRect r = contentsRect();
        p.drawText(r, int(alignment()) | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

void vaciar(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // deleteLater and not delete, because a rebuild can start from a row's own click and that
        // row must survive until its handler returns. Deleting the item frees only the layout's
        // entry, not the widget. Widgets inside a nested layout would not be reached, so callers
        // put only widgets in these layouts.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}

// The celebration's pill: its text in white on the kind's colour deepened for white text.
class PildoraEmp : public QWidget {
public:
    PildoraEmp(const QString &texto, const TaColor &color, QWidget *p) : QWidget(p), m_texto(texto), m_color(color)
    {
        QFont f = taFuente(TaEstilo::nota);
        f.setWeight(QFont::DemiBold);
        m_fuente = f;
        setAccessibleName(texto);
    }
    QSize sizeHint() const override
    {
        // Measured with the same font paintEvent uses, and rounded up so that no fraction of a
        // pixel cuts the text. The extra leaves 6.08 at each side and 2 above and below.
        const QFontMetricsF m(m_fuente);
        return {int(std::ceil(m.horizontalAdvance(m_texto) + 12.16)), int(std::ceil(m.height() + 4))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        p.setPen(Qt::NoPen);
        p.setBrush(TaColor::tintaSobreSuperficie(m_color, 4.5).actual());
        // A radius of half the height makes the ends full semicircles whatever the font size.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(m_fuente);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m_texto);
    }

private:
    QString m_texto;
    TaColor m_color;
    QFont m_fuente;
};

} // namespace

// ---- Hero ----------------------------------------------------------------------------------

HeroeResumenEmp::HeroeResumenEmp(QWidget *logo, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emp.resumen.heroe"));
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(15, 15, 15, 15);
    fila->setSpacing(16);
    // The hero becomes the logo's parent and so its owner. The pointer is used without a check, so
    // it must not be null.
    logo->setParent(this);
    fila->addWidget(logo, 0, Qt::AlignVCenter);
    auto *col = new QVBoxLayout;
    col->setSpacing(5);
    m_nombre = new QLabel(this);
    m_nombre->setObjectName(QStringLiteral("heroeNombre"));
    m_nombre->setTextFormat(Qt::PlainText);
    m_nombre->setWordWrap(true);
    taSeleccionableAlAsomar(m_nombre, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    taEstilo(m_nombre, TaEstilo::titulo1, TaColor(Qt::white));
    // What members write never widens the page: a word longer than the band is cut, not obeyed.
    QSizePolicy ignorar(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A newly made policy lacks the height-for-width flag that word wrap had set on the label.
    // Without it the layout would not ask how tall the name is at the width it gets, and a wrapped
    // name could lose its lower lines.
    ignorar.setHeightForWidth(true);
    m_nombre->setSizePolicy(ignorar);
    col->addWidget(m_nombre);
    m_industria = new QLabel(this);
    m_industria->setObjectName(QStringLiteral("heroeIndustria"));
    m_industria->setTextFormat(Qt::PlainText);
    QColor blanco92(Qt::white);
    blanco92.setAlphaF(0.92);
    taEstilo(m_industria, TaEstilo::subencabezado, TaColor(blanco92));
    // With its width hint ignored, the label's width comes from the layout alone. Otherwise the
    // cut text would set the width that the next cut is measured against.
    m_industria->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(m_industria);
    // The chips wrap like words: at the detail column's narrowest the @ takes a line of its own
    // rather than be cut (only one longer than the whole line ends in an ellipsis).
    m_chips = new FlujoTrabajo(6, 6);
    m_chips->setContentsMargins(0, 2, 0, 0);
    col->addLayout(m_chips);
    fila->addLayout(col, 1);
    taSeguirTema(this);
}

void HeroeResumenEmp::setDatos(const QString &nombre, const QString &industria, const QString &handle, int activos,
                               const std::optional<QDateTime> &fundada)
{
    m_nombre->setText(nombre.isEmpty() ? QStringLiteral("Mi Empresa") : nombre);
    // The full text is kept apart because the label holds only the cut version, and each new cut
    // has to start from the whole.
    m_textoIndustria = industria;
    m_industria->setToolTip(industria);
    cortarIndustria();
    m_industria->setVisible(!industria.isEmpty());
    QStringList textos;
    QList<std::pair<QString, std::optional<QString>>> chips;
    if (!handle.isEmpty())
        chips.append({empConArroba(handle), std::nullopt});
    // This chip is added even with 0 members, so the list is never empty and the first call always
    // differs from the empty list held at the start.
    chips.append({textoMiembrosEmp(activos), QStringLiteral("person.2.fill")});
    if (fundada)
        chips.append({textoFundadaEmp(*fundada), QStringLiteral("calendar")});
    for (const auto &c : chips)
        textos << c.first;
    // Comparing the texts is enough, as each kind of chip has a fixed icon. Returning here saves
    // destroying and creating the chips on every refresh that changes nothing in them.
    if (textos == m_textosChips)
        return;
    m_textosChips = textos;
    vaciar(m_chips);
    for (const auto &[texto, icono] : chips) {
        TaPastilla *chip = chipSobreMarca(texto, icono, this);
        chip->setEncogible(true);
        m_chips->addWidget(chip);
    }
}

void HeroeResumenEmp::cortarIndustria()
{
    // One line, cut with an ellipsis at the room it has.
    const int ancho = std::max(0, m_industria->width());
    // With no width yet, the limit of 10000 leaves practically any text whole instead of reducing
    // it to an ellipsis; the next resize cuts it to the real room.
    m_industria->setText(m_industria->fontMetrics().elidedText(m_textoIndustria, Qt::ElideRight, ancho > 0 ? ancho : 10000));
}

void HeroeResumenEmp::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Queued so that the label's text is not changed in the middle of the resize, and the width
    // read is the one settled afterwards. With `this` as context, Qt drops the call if the hero is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this] { cortarIndustria(); }, Qt::QueuedConnection);
}

QStringList HeroeResumenEmp::chips() const
{
    return m_textosChips;
}

void HeroeResumenEmp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TaGradiente::rellenar(p, rect(), 16, TaGradiente::paradasCard());
}

// ---- Your items ----------------------------------------------------------------------------

TarjetaParaTiEmp::TarjetaParaTiEmp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emp.resumen.paraTi"));
    m_columna = columnaEnTarjeta(this, m_tarjeta);
}

void TarjetaParaTiEmp::setFilas(const QList<FilaParaTi> &filas)
{
    // The second condition lets the first filling through even when the rows equal the initial
    // ones. On a real match the existing widgets stay as they are.
    if (filas == m_filas && m_columna->count() > 0)
        return;
    m_filas = filas;
    vaciar(m_columna);
    m_separadores = 0;
    for (int i = 0; i < filas.size(); ++i) {
        if (i > 0) {
            // The inset is the left padding, the 22 pixels of the icon and the gap: 12.16 + 22 +
            // 9.12 = 43.28.
            m_columna->addWidget(separador(12.16 + 22 + 9.12, m_tarjeta));
            ++m_separadores;
        }
        const FilaParaTi &f = filas[i];
        auto *fila = new QWidget(m_tarjeta);
        fila->setObjectName(QStringLiteral("filaParaTi"));
        // The row reads as one phrase to a screen reader, such as "Tu rol: Miembro".
        fila->setAccessibleName(f.etiqueta + QStringLiteral(": ") + f.valor);
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(12, 7, 12, 7);
        h->setSpacing(9);
        h->addWidget(empIconoCuadro(f.icono, f.color, 22, fila));
        h->addWidget(taEtiqueta(f.etiqueta, TaEstilo::cuerpo, std::nullopt, fila));
        h->addStretch(1);
        // Only the value can be cut; the label on the left is an ordinary one and keeps its full
        // width, so when room is short it is the value that gives way.
        QLabel *valor = new EtiquetaCortada(f.valor, TaEstilo::cuerpo, TaColor::etiqueta2(), fila);
        valor->setObjectName(QStringLiteral("valorParaTi"));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(valor);
        m_columna->addWidget(fila);
    }
}

// ---- Celebrations --------------------------------------------------------------------------

FilaFestejoEmp::FilaFestejoEmp(const FestejoEmp &f, std::function<void()> alPulsar, QWidget *parent)
    : QWidget(parent), m_festejo(f), m_alPulsar(std::move(alPulsar))
{
    setObjectName(QStringLiteral("filaFestejo"));
    // The row can be reached with Tab, which keyPressEvent needs in order to receive keys; a click
    // does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("Ver a ") + f.miembro.nombre + QStringLiteral(" en el Directorio"));
    setAccessibleName(f.miembro.nombre + QStringLiteral(", ") + f.detalle() + QStringLiteral(", ") + f.cuando());
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 6, 12, 6);
    h->setSpacing(9);
    TaAvatarCirculo *avatar = avatarMiembro(f.miembro.fotoUrl, f.miembro.nombre, 28, this);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(avatar);
    auto *col = new QVBoxLayout;
    col->setSpacing(1);
    QLabel *nombre = new EtiquetaCortada(f.miembro.nombre, TaEstilo::cuerpo, std::nullopt, this);
    nombre->setObjectName(QStringLiteral("festejoNombre"));
    col->addWidget(nombre);
    QLabel *detalle = new EtiquetaCortada(f.detalle(), TaEstilo::nota, std::nullopt, this);
    detalle->setObjectName(QStringLiteral("festejoDetalle"));
    col->addWidget(detalle);
    h->addLayout(col, 1);
    auto *pildora = new PildoraEmp(f.cuando(), FestejoEmp::color(f.tipo), this);
    pildora->setObjectName(QStringLiteral("festejoCuando"));
    h->addWidget(pildora, 0, Qt::AlignVCenter);
    // Has to come after the children are created, since it marks those that exist now. With them
    // transparent, a click on the name or the pill reaches the row itself, where the release is
    // handled.
    for (QWidget *w : findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    TaFilaPulsable::aplicar(this, 0, true);
}

QSize FilaFestejoEmp::sizeHint() const
{
    // The height is the 28 of the avatar plus the 6 above and 6 below, 40 in all, and does not
    // depend on the texts.
    return {QWidget::sizeHint().width(), 28 + 12};
}

void FilaFestejoEmp::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(TaColor::marca().actual(), 2));
    // A pen 2 wide spreads 1 to each side of its path, so moving the rectangle in by 1 keeps the
    // whole outline inside the row.
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void FilaFestejoEmp::mouseReleaseEvent(QMouseEvent *e)
{
    // Releasing outside the row cancels the click. The callback runs last, with nothing of the row
    // touched afterwards, because it may change the page.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_alPulsar)
        m_alPulsar();
}

void FilaFestejoEmp::keyPressEvent(QKeyEvent *e)
{
    // The keys that usually press a button do the same as a click. Others go to the base class, as
    // does everything when there is no callback.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && m_alPulsar)
        m_alPulsar();
    else
        QWidget::keyPressEvent(e);
}

TarjetaFestejosEmp::TarjetaFestejosEmp(std::function<void(SeccionEmpresa)> irA, QWidget *parent)
    : QWidget(parent), m_irA(std::move(irA))
{
    setObjectName(QStringLiteral("emp.resumen.festejos"));
    m_columna = columnaEnTarjeta(this, m_tarjeta);
}

void TarjetaFestejosEmp::setFestejos(const QList<FestejoEmp> &festejos)
{
    // The list arrives nearest first, so the first six are the next ones. Cutting before comparing
    // means that a change from the seventh on does not rebuild the card.
    const QList<FestejoEmp> seis = festejos.mid(0, 6);
    if (seis == m_festejos && m_columna->count() > 0)
        return;
    m_festejos = seis;
    vaciar(m_columna);
    for (int i = 0; i < seis.size(); ++i) {
        // 49.36 is about where the names start: 12 of margin, 28 of avatar and 9 of gap make 49.
        if (i > 0)
            m_columna->addWidget(separador(49.36, m_tarjeta));
        // The rows live inside this card's own child, so `this` outlives them in the callback.
        // `m_irA` is tested at the click, and an empty one simply does nothing.
        m_columna->addWidget(new FilaFestejoEmp(seis[i], [this] {
            if (m_irA)
                m_irA(SeccionEmpresa::directorio);
        }, m_tarjeta));
    }
}

QList<FilaFestejoEmp *> TarjetaFestejosEmp::filas() const
{
    QList<FilaFestejoEmp *> r;
    // The separators sit in the same column, and the cast skips them. Rows already removed by
    // vaciar are not listed either, even if their deletion is still pending.
    for (int i = 0; i < m_columna->count(); ++i)
        if (auto *f = qobject_cast<FilaFestejoEmp *>(m_columna->itemAt(i)->widget()))
            r.append(f);
    return r;
}

// ---- Charts --------------------------------------------------------------------------------

GraficasResumenEmp::GraficasResumenEmp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emp.resumen.graficas"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_rejilla = new RejillaEmp(300, 9.12, this);
    l->addWidget(m_rejilla);
    // Builds one titled card around a chart. The chart is created without a parent and belongs to
    // the card from setParent on.
    const auto tarjeta = [this](const QString &titulo, TaGrafico *grafico, const QString &nombre) {
        auto *t = new TaTarjeta(opcionesTarjeta(9.12));
        t->setObjectName(nombre);
        auto *col = new QVBoxLayout(t);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        col->addWidget(taEtiqueta(titulo, TaEstilo::encabezado, std::nullopt, t));
        grafico->setParent(t);
        grafico->setFixedHeight(kAltoGraficaResumen);
        col->addWidget(grafico);
        m_rejilla->agregar(t);
        return t;
    };
    m_dona = new TaGraficoDona;
    m_dona->setLeyenda(true);
    m_dona->setAccessibleName(QStringLiteral("Reparto de compromisos por estado"));
    m_barras = new TaGraficoBarras(TaGraficoBarras::Orientacion::horizontal);
    m_barras->setEjeValores(false);
    m_barras->setEnteros(true);
    m_barras->setAccessibleName(QStringLiteral("Personas activas por área"));
    m_tarjetaCompromisos = tarjeta(QStringLiteral("Compromisos"), m_dona, QStringLiteral("tarjetaCompromisos"));
    m_tarjetaPersonas = tarjeta(QStringLiteral("Personas por área"), m_barras, QStringLiteral("tarjetaPersonas"));
}

// Each chart is touched only when its points differ, while visibility and height are settled on
// every call. Without commitments the bars ask for their own height within limits: a hint of 30
// becomes 52, 90 stays 90 and 400 becomes 168.
void GraficasResumenEmp::setDatos(const QList<RepartoCompromiso> &reparto, const QList<std::pair<QString, int>> &personas)
{
    QList<TaPuntoGrafico> puntos;
    int total = 0;
    for (const RepartoCompromiso &e : reparto) {
        puntos.append({e.estado, e.estado, double(e.n), e.color, {}, {}});
        // The centre shows the sum of the slices, not the pending count: slices of 8, 4 and 5 give
        // 17. It can change only when the points do, hence the shared condition below.
        total += e.n;
    }
    if (puntos != m_dona->puntos()) {
        m_dona->setPuntos(puntos);
        m_dona->setCentro(QString::number(total), QStringLiteral("Compromisos"));
    }
    QList<TaPuntoGrafico> barras;
    for (const auto &[area, n] : personas)
        barras.append({area, area, double(n), TaColor(), QString::number(n), {}});
    if (barras != m_barras->puntos())
        m_barras->setPuntos(barras);
    // The bars' points carry no colour of their own, so a new brand colour would not show up in
    // the comparison above. `m_colorBarras` starts empty, which differs from any colour and makes
    // the first call set it.
    if (m_colorBarras != TaColor::marca()) {   // the company's colour changed (or the first time)
        m_colorBarras = TaColor::marca();
        m_barras->setColor(*m_colorBarras);
    }
    m_tarjetaCompromisos->setVisible(!reparto.isEmpty());
    m_tarjetaPersonas->setVisible(!personas.isEmpty());
    // Beside the commitments' ring the two cards keep one height; alone, the bars take the rows
    // they have (a company of one area is one bar, not one bar over an empty card).
    m_barras->setFixedHeight(reparto.isEmpty() ? std::clamp(m_barras->sizeHint().height(), 52, kAltoGraficaResumen)
                                               : kAltoGraficaResumen);
    m_rejilla->updateGeometry();
    // With neither commitments nor people the whole grid is hidden, so the page is not left with
    // its empty space.
    m_rejilla->setVisible(!reparto.isEmpty() || !personas.isEmpty());
}
