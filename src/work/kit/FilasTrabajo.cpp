#include "work/kit/FilasTrabajo.h"
#include "theme/texto/TaAnchoTexto.h"

#include "work/kit/EtiquetaMedida.h"
#include "work/kit/TextoSeleccionable.h"

#include "theme/color/TaLienzo.h"

#include "work/kit/DisposicionKit.h"
#include "theme/cuadros/TaPrimerCuadro.h"
#include "work/kit/VaciosTrabajo.h"

#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QHash>
#include <QImage>
#include <QHelpEvent>
#include <QTextLayout>
#include <QToolTip>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Device pixels from a rounded rectangle's outer edge that its corner takes (the arc, the half of
// its hairline, the antialiased pixel): past them every column (row) of the shape is the same.
int ladoEsquina(int radio, double s) { return int(std::ceil((0.25 + radio + 0.25) * s)) + 1; }

// The rounded rectangle with its hairline in a square of 2 × ladoEsquina + 1 device pixels, drawn
// once per colour pair, radius and scale.
QImage muestraRedondeado(const QColor &fondo, const QColor &borde, int radio, double s)
{
    static QHash<QString, QImage> memo;
    const QString clave = QStringLiteral("%1-%2-%3-%4").arg(fondo.rgba()).arg(borde.rgba()).arg(radio).arg(s);
    if (const auto it = memo.constFind(clave); it != memo.cend())
        return *it;
    const int lado = 2 * ladoEsquina(radio, s) + 1;
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);
    const QPainterPath forma = TaPintura::redondeado(QRectF(0, 0, lado / s, lado / s).adjusted(0.25, 0.25, -0.25, -0.25), radio);
    p.fillPath(forma, fondo);
    p.setPen(QPen(borde, 0.5));
    p.drawPath(forma);
    p.end();
    if (memo.size() > 32)
        memo.clear();
    memo.insert(clave, img);
    return img;
}

// A card: the surface in a rounded rectangle of 16 with a hairline border.
class TarjetaTrabajo : public QWidget {
public:
    explicit TarjetaTrabajo(QWidget *padre) : QWidget(padre) { taSeguirTema(this); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        pintarRedondeadoConBorde(p, size(), 16, TaColor::superficie().actual(), TaColor::separador().actual());
    }
};

class SeparadorTrabajo : public QWidget {
public:
    SeparadorTrabajo(double inset, QWidget *parent) : QWidget(parent), m_inset(inset)
    {
        setFixedHeight(1);
        setObjectName(QStringLiteral("separadorTrabajo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRectF(m_inset, 0, width() - m_inset, 0.5), TaColor::separador().actual());
    }

private:
    double m_inset;
};

} // namespace

void pintarRedondeadoConBorde(QPainter &p, const QSize &tam, int radio, const QColor &fondo, const QColor &borde)
{
    // In device pixels: the painter must scale evenly, put the box's corner on a whole pixel and
    // its size in whole pixels; otherwise (and for a box too small for its corners) drawn directly.
    const QTransform t = p.deviceTransform();
    const double s = t.m11();
    const QPointF o = t.map(QPointF(0, 0));
    const double ancho = tam.width() * s, alto = tam.height() * s;
    const auto entero = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    const int k = ladoEsquina(radio, s);
    if (t.type() > QTransform::TxScale || s <= 0 || t.m22() != s || !entero(o.x()) || !entero(o.y()) || !entero(ancho)
        || !entero(alto) || ancho < 2 * k + 1 || alto < 2 * k + 1) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath forma = TaPintura::redondeado(QRectF(QPointF(0, 0), QSizeF(tam)).adjusted(0.25, 0.25, -0.25, -0.25), radio);
        p.fillPath(forma, fondo);
        p.strokePath(forma, QPen(borde, 0.5));
        p.restore();
        return;
    }
    const QImage m = muestraRedondeado(fondo, borde, radio, s);
    const int x = int(std::round(o.x())), y = int(std::round(o.y()));
    const int w = int(std::round(ancho)), h = int(std::round(alto));
    const int d = k + 1;   // where the sample's far corners start
    p.save();
    // Device pixels: the world transform that makes the device transform the identity.
    p.setWorldTransform((p.worldTransform().inverted() * t).inverted());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Corners.
    p.drawImage(QRect(x, y, k, k), m, QRect(0, 0, k, k));
    p.drawImage(QRect(x + w - k, y, k, k), m, QRect(d, 0, k, k));
    p.drawImage(QRect(x, y + h - k, k, k), m, QRect(0, d, k, k));
    p.drawImage(QRect(x + w - k, y + h - k, k, k), m, QRect(d, d, k, k));
    // Edges: the sample's middle column (row) repeated, nearest pixel, so nothing is blended.
    p.drawImage(QRect(x + k, y, w - 2 * k, k), m, QRect(k, 0, 1, k));
    p.drawImage(QRect(x + k, y + h - k, w - 2 * k, k), m, QRect(k, d, 1, k));
    p.drawImage(QRect(x, y + k, k, h - 2 * k), m, QRect(0, k, k, 1));
    p.drawImage(QRect(x + w - k, y + k, k, h - 2 * k), m, QRect(d, k, k, 1));
    // Inside.
    p.fillRect(QRect(x + k, y + k, w - 2 * k, h - 2 * k), fondo);
    p.restore();
}

void cederAnchoDesbordado(QLabel *l, bool porPalabra, double maximo)
{
    const QFontMetricsF m(l->font());
    double ancho = 0;
    if (porPalabra) {
        for (const QString &palabra : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (palabra.size() * m.averageCharWidth() > maximo / 4)   // only long words are measured
                ancho = std::max(ancho, taAnchoTexto(l->font(), palabra));
    } else if (l->text().size() * m.averageCharWidth() > maximo / 4) {
        ancho = taAnchoTexto(l->font(), l->text());
    }
    if (ancho <= maximo)
        return;
    l->setMinimumWidth(1);   // an explicit minimum stands for the text's own
}

FilaTrabajo::FilaTrabajo(const QString &icono, const TaColor &color, const QString &tituloCompleto, std::optional<QString> valor,
                         double guiaEtiqueta, QWidget *contenido, QWidget *parent)
    : QWidget(parent)
{
    // Of a title another member wrote, what two lines can show.
    const QString titulo = TaIdentidad::acotadoConPuntos(tituloCompleto, kTopeTituloFila);
    setAccessibleName(titulo);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(9, 6, 9, 6);
    h->setSpacing(9);
    m_icono = new IconoTrabajo(icono, color, 24, this);
    h->addWidget(m_icono);
    // Heights kept per width: a wrapping label is asked them over and over as the page settles.
    m_etiqueta = new EtiquetaMedida(titulo, this);
    m_etiqueta->setObjectName(QStringLiteral("etiquetaFila"));
    taEstilo(m_etiqueta, TaEstilo::cuerpo);
    // A label that fits in its guide never wraps (and lays out without measuring paragraphs).
    const double natural = taAnchoTexto(m_etiqueta->font(), titulo);
    m_etiqueta->setWordWrap(natural > guiaEtiqueta);
    // Before a control at the row's end, one that fits keeps its guide as room after it that gives
    // way first in a narrow row (the priority's four segments ran the detail's column under its
    // scroll bar): the text is at the label's start, so the room shows nothing. Before a field
    // that fills the row the label keeps its guide, where the field starts.
    const int estiraContenido = contenido ? contenido->sizePolicy().horizontalStretch() : 0;
    const int guia = int(guiaEtiqueta);
    const int propio =
        m_etiqueta->wordWrap() || estiraContenido > 0 ? guia : std::min(guia, int(std::ceil(natural)) + 1);
    m_etiqueta->setMinimumWidth(propio);
    // At most two lines.
    m_etiqueta->setMaximumHeight(m_etiqueta->fontMetrics().lineSpacing() * 2);
    cederAnchoDesbordado(m_etiqueta, m_etiqueta->wordWrap());
    // A longer one takes the row's spare room first, up to its one-line width: it wraps only
    // when the row is too narrow for it ("Momento del día" broke after "del" beside an empty
    // stretch, since a wrapping label asks for no more than its guide).
    const bool envuelve = m_etiqueta->wordWrap();
    if (envuelve)
        m_etiqueta->setMaximumWidth(int(std::ceil(natural)) + 2);
    h->addWidget(m_etiqueta, envuelve ? 1000 : 0);
    if (propio < guia)
        h->addSpacerItem(new QSpacerItem(guia - propio, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    if (estiraContenido == 0)
        h->addStretch(1);
    if (valor) {
        // Laid out by itself: another value (a row kept for another task) is shaped once and its
        // measures kept for every row that shows it, where a selectable QLabel laid its document out
        // three times. A drag over it selects what it passes (over the QLabel's, nothing).
        m_valor = new TextoSeleccionable(TaIdentidad::acotadoConPuntos(*valor, kTopeTituloFila), this);
        m_valor->setObjectName(QStringLiteral("valorFila"));
        taEstilo(m_valor, TaEstilo::subencabezado, TaColor::etiqueta2());
        m_valor->setWordWrap(false);
        m_valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cederAnchoDesbordado(m_valor, false);
        h->addWidget(m_valor);
    }
    // A picker asks for its longest choice (a state another member named may be 60 characters):
    // it gives way down to the label's guide, its choice elided (TaEstiloApp), rather than widen
    // the row past a narrow detail column, where the panel's column ran under its scroll bar.
    if (auto *selector = qobject_cast<QComboBox *>(contenido); selector && selector->minimumWidth() == 0)
        selector->setMinimumWidth(std::min(selector->minimumSizeHint().width(), int(guiaEtiqueta)));
    if (contenido)
        h->addWidget(contenido, estiraContenido);
}

void FilaTrabajo::setIcono(const QString &icono, const TaColor &color)
{
    m_icono->setSimbolo(icono, color);
}

void FilaTrabajo::setValor(const QString &valor)
{
    if (!m_valor)
        return;
    const QString texto = TaIdentidad::acotadoConPuntos(valor, kTopeTituloFila);
    if (texto == m_valor->text())
        return;
    static_cast<TextoSeleccionable *>(m_valor)->ponerTexto(texto);
    // The minimum the last value may have given up is the new one's to decide.
    m_valor->setMinimumWidth(0);
    cederAnchoDesbordado(m_valor, false);
}

namespace {
constexpr double kMargenH = 9, kMargenV = 6, kIcono = 24, kHuecoFila = 9;
const TaColor kGrisValor = TaColor::etiqueta2();
}

FilasPintadasTrabajo::FilasPintadasTrabajo(QList<FilaPintadaTrabajo> filas, double guiaEtiqueta, double insetSeparador,
                                           QWidget *parent)
    : QWidget(parent), m_filas(std::move(filas)), m_guia(guiaEtiqueta), m_inset(insetSeparador)
{
    setObjectName(QStringLiteral("filasPintadas"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Each text shaped once: its one-line layout gives its width and is what gets drawn.
    const QFont titulo = taFuente(TaEstilo::cuerpo);
    const QFont valor = taFuente(TaEstilo::subencabezado);
    const auto unaLinea = [](const QString &texto, const QFont &fuente) {
        auto capa = std::make_shared<QTextLayout>(texto, fuente);
        capa->setCacheEnabled(true);
        capa->beginLayout();
        QTextLine l = capa->createLine();
        if (l.isValid())
            l.setLineWidth(1e6);   // one line, whatever its length
        capa->endLayout();
        return capa;
    };
    m_medidas.reserve(m_filas.size());
    for (const FilaPintadaTrabajo &f : m_filas) {
        Medida m;
        m.capaTitulo = unaLinea(f.titulo, titulo);
        m.titulo = m.capaTitulo->lineCount() ? m.capaTitulo->lineAt(0).naturalTextWidth() : 0;
        if (f.valor) {
            m.capaValor = unaLinea(*f.valor, valor);
            m.valor = m.capaValor->lineCount() ? m.capaValor->lineAt(0).naturalTextWidth() : 0;
        }
        m_medidas.append(std::move(m));
    }
    taSeguirTema(this);
}

double FilasPintadasTrabajo::anchoEtiqueta(int fila, double ancho) const
{
    const double valor = m_medidas[fila].valor > 0 ? std::ceil(m_medidas[fila].valor) + kHuecoFila : 0;
    return std::max(m_guia, ancho - 2 * kMargenH - kIcono - kHuecoFila - valor);
}

int FilasPintadasTrabajo::altoFila(int fila, double ancho) const
{
    const QFontMetricsF fm(taFuente(TaEstilo::cuerpo));
    const int lineas = m_medidas[fila].titulo > anchoEtiqueta(fila, ancho) ? 2 : 1;
    return int(std::ceil(std::max(kIcono, fm.lineSpacing() * lineas) + 2 * kMargenV));
}

int FilasPintadasTrabajo::heightForWidth(int ancho) const
{
    int alto = 0;
    for (int i = 0; i < m_filas.size(); ++i)
        alto += altoFila(i, ancho) + (i > 0 ? 1 : 0);
    return alto;
}

QSize FilasPintadasTrabajo::sizeHint() const
{
    const int ancho = std::max(width(), 320);
    return {ancho, heightForWidth(ancho)};
}

QSize FilasPintadasTrabajo::minimumSizeHint() const
{
    return {int(m_guia + 2 * kMargenH + kIcono + kHuecoFila), 0};
}

QRect FilasPintadasTrabajo::rectFila(int fila) const
{
    int y = 0;
    for (int i = 0; i < m_filas.size(); ++i) {
        const int alto = altoFila(i, width());
        if (i == fila)
            return QRect(0, y, width(), alto);
        y += alto + 1;
    }
    return {};
}

int FilasPintadasTrabajo::filaEn(const QPoint &punto) const
{
    int y = 0;
    for (int i = 0; i < m_filas.size(); ++i) {
        const int alto = altoFila(i, width());
        if (punto.y() >= y && punto.y() < y + alto)
            return i;
        y += alto + 1;
    }
    return -1;
}

void FilasPintadasTrabajo::paintEvent(QPaintEvent *evento)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont fTitulo = taFuente(TaEstilo::cuerpo);
    const QFontMetricsF mTitulo(fTitulo);
    const QColor tinta = taColorDe(TaEstilo::cuerpo).actual();
    const QColor gris = kGrisValor.actual();
    const QColor linea = TaColor::separador().actual();
    int y = 0;
    for (int i = 0; i < m_filas.size(); ++i) {
        const int alto = altoFila(i, width());
        const QRect fila(0, y, width(), alto);
        if (i > 0)
            p.fillRect(QRectF(m_inset, y - 1, width() - m_inset, 0.5), linea);
        if (fila.intersects(evento->rect())) {
            const FilaPintadaTrabajo &f = m_filas[i];
            IconoTrabajo::pintar(p, QPointF(kMargenH, y + (alto - kIcono) / 2), f.icono, f.color, kIcono);
            const double x = kMargenH + kIcono + kHuecoFila;
            const double anchoTitulo = anchoEtiqueta(i, width());
            p.setFont(fTitulo);
            p.setPen(tinta);
            const Medida &m = m_medidas[i];
            if (m.titulo <= anchoTitulo) {
                const double alturaLinea = m.capaTitulo->lineCount() ? m.capaTitulo->lineAt(0).height() : 0;
                m.capaTitulo->draw(&p, QPointF(x, y + (alto - alturaLinea) / 2));
            } else {
                // Two lines: the first as far as it goes at a word, the rest elided.
                QTextLayout capa(f.titulo, fTitulo);
                capa.beginLayout();
                QTextLine l1 = capa.createLine();
                l1.setLineWidth(anchoTitulo);
                capa.endLayout();
                const int corte = l1.textLength();
                const double y0 = y + (alto - 2 * mTitulo.lineSpacing()) / 2;
                p.drawText(QRectF(x, y0, anchoTitulo, mTitulo.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                           f.titulo.left(corte).trimmed());
                p.drawText(QRectF(x, y0 + mTitulo.lineSpacing(), anchoTitulo, mTitulo.lineSpacing()),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           mTitulo.elidedText(f.titulo.mid(corte).trimmed(), Qt::ElideRight, anchoTitulo));
            }
            if (m.capaValor && m.capaValor->lineCount()) {
                p.setPen(gris);
                const double alturaLinea = m.capaValor->lineAt(0).height();
                m.capaValor->draw(&p, QPointF(width() - kMargenH - m.valor, y + (alto - alturaLinea) / 2));
            }
        }
        y += alto + 1;
    }
}

bool FilasPintadasTrabajo::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        const auto *e = static_cast<QHelpEvent *>(evento);
        const int i = filaEn(e->pos());
        if (i >= 0)
            QToolTip::showText(e->globalPos(), m_filas[i].titulo, this, rectFila(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(evento);
}

ParrafoTrabajo::ParrafoTrabajo(const QString &texto, QWidget *parent) : QWidget(parent), m_texto(texto)
{
    setObjectName(QStringLiteral("parrafo"));
    setAccessibleName(texto.left(500));
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    taSeguirTema(this);
}

ParrafoTrabajo::~ParrafoTrabajo() = default;

void ParrafoTrabajo::disponer(double ancho) const
{
    const double util = std::max(1.0, ancho - 24);
    if (m_capa && m_anchoCapa == util)
        return;
    if (!m_capa) {
        m_capa = std::make_unique<QTextLayout>(m_texto, taFuente(TaEstilo::cuerpo));
        QTextOption o;
        o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_capa->setTextOption(o);
        m_capa->setCacheEnabled(true);
    }
    m_anchoCapa = util;
    m_capa->beginLayout();
    double y = 0;
    for (QTextLine l = m_capa->createLine(); l.isValid(); l = m_capa->createLine()) {
        l.setLineWidth(util);
        l.setPosition(QPointF(0, y));
        y += l.height();
    }
    m_capa->endLayout();
    m_altoCapa = y;
}

int ParrafoTrabajo::heightForWidth(int ancho) const
{
    disponer(ancho);
    return int(std::ceil(m_altoCapa)) + 20;
}

QSize ParrafoTrabajo::sizeHint() const
{
    const int ancho = std::max(width(), 320);
    return {ancho, heightForWidth(ancho)};
}

void ParrafoTrabajo::paintEvent(QPaintEvent *)
{
    disponer(width());
    QPainter p(this);
    p.setPen(taColorDe(TaEstilo::cuerpo).actual());
    m_capa->draw(&p, QPointF(12, 10));
}

void ParrafoTrabajo::contextMenuEvent(QContextMenuEvent *evento)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Copiar texto"), this, [this] { QGuiApplication::clipboard()->setText(m_texto); });
    menu.exec(evento->globalPos());
}

GrupoTrabajo::GrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent) : QWidget(parent), m_datos(datos)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (datos.titulo) {
        TaDatosCabecera c;
        c.titulo = *datos.titulo;
        c.icono = datos.icono;
        c.color = datos.color;
        c.conteo = datos.conteo;
        if (datos.accionTexto && datos.accion) {
            c.accionTexto = datos.accionTexto;
            c.accion = datos.accion;
        }
        auto *cab = new TaCabeceraSeccion(c, this);
        cab->setContentsMargins(2, 0, 2, 0);
        v->addWidget(cab);
    }
    m_tarjeta = new TarjetaTrabajo(this);
    m_tarjeta->setObjectName(QStringLiteral("tarjetaGrupo"));
    m_filasLayout = new QVBoxLayout(m_tarjeta);
    const int r = int(datos.relleno.value_or(0));
    m_filasLayout->setContentsMargins(r, r, r, r);
    m_filasLayout->setSpacing(0);
    v->addWidget(m_tarjeta);
    if (datos.pie) {
        // Measured once per width (a word-wrapped QLabel shapes its text again at every height the
        // page's layouts ask: the task detail's four notes were half of what opening it cost).
        auto *pie = new EtiquetaMedida(*datos.pie, this);
        pie->setObjectName(QStringLiteral("pieGrupo"));
        pie->setWordWrap(true);
        pie->setContentsMargins(2, 0, 2, 0);
        taEstilo(pie, TaEstilo::nota, TaColor::etiqueta3());
        v->addWidget(pie);
    }
}

GrupoTrabajo *nuevoGrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent)
{
    auto *g = new GrupoTrabajo(datos, parent);
    g->setObjectName(QStringLiteral("grupo.") + datos.titulo.value_or(QString()));
    return g;
}

void GrupoTrabajo::agregar(QWidget *fila)
{
    QWidget *separador = nullptr;
    if (m_filas > 0 && m_datos.separadores) {
        separador = new SeparadorTrabajo(m_datos.insetSeparador, m_tarjeta);
        m_filasLayout->addWidget(separador);
        ++m_separadores;
    }
    fila->setParent(m_tarjeta);
    m_filasLayout->addWidget(fila);
    ++m_filas;
    mostrarSiVisible({separador, fila});
}

void GrupoTrabajo::mostrarSiVisible(std::initializer_list<QWidget *> nuevos)
{
    // Into a card already shown, shown now: the layout's own show of a widget added to it comes a
    // turn later, after the frame, and the card (and the column under it) then grows by it.
    if (!m_tarjeta->isVisible())
        return;
    for (QWidget *w : nuevos)
        if (w && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            w->show();
}

QWidget *GrupoTrabajo::fila(int i) const
{
    if (i < 0 || i >= m_filas)
        return nullptr;
    QLayoutItem *item = m_filasLayout->itemAt(indiceFila(i));
    return item ? item->widget() : nullptr;
}

void GrupoTrabajo::insertar(int i, QWidget *fila)
{
    if (i >= m_filas) {
        agregar(fila);
        return;
    }
    i = std::max(i, 0);
    fila->setParent(m_tarjeta);
    const int en = indiceFila(i);
    // Before row i: the row, then the hairline that now parts it from row i.
    m_filasLayout->insertWidget(en, fila);
    QWidget *separador = nullptr;
    if (m_datos.separadores) {
        separador = new SeparadorTrabajo(m_datos.insetSeparador, m_tarjeta);
        m_filasLayout->insertWidget(en + 1, separador);
        ++m_separadores;
    }
    ++m_filas;
    if (m_tarjeta->isVisible())
        fila->show();
    mostrarSiVisible({separador});
}

void GrupoTrabajo::reemplazar(int i, QWidget *fila)
{
    QWidget *vieja = this->fila(i);
    if (!vieja)
        return;
    fila->setParent(m_tarjeta);
    delete m_filasLayout->replaceWidget(vieja, fila);
    retirarWidget(vieja);
    if (m_tarjeta->isVisible())
        fila->show();
}

void GrupoTrabajo::quitar(int i)
{
    QWidget *vieja = fila(i);
    if (!vieja)
        return;
    QWidget *separador = nullptr;
    if (m_datos.separadores && m_filas > 1) {
        // The hairline before it, or after it for the first row.
        QLayoutItem *s = m_filasLayout->itemAt(i > 0 ? indiceFila(i) - 1 : indiceFila(i) + 1);
        separador = s ? s->widget() : nullptr;
    }
    for (QWidget *w : {vieja, separador}) {
        if (!w)
            continue;
        m_filasLayout->removeWidget(w);
        retirarWidget(w);
    }
    if (separador)
        --m_separadores;
    --m_filas;
}

PanelTrabajo::PanelTrabajo(double ancho, QWidget *parent) : QScrollArea(parent), m_ancho(ancho)
{
    setObjectName(QStringLiteral("panelTrabajo"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fondo = new QWidget(this);
    fondo->setObjectName(QStringLiteral("fondoPanel"));
    auto *h = new QHBoxLayout(fondo);
    h->setContentsMargins(0, 0, 0, 0);
    m_columna = new QWidget(fondo);
    m_secciones = new QVBoxLayout(m_columna);
    m_secciones->setContentsMargins(16, 15, 16, 15);
    m_secciones->setSpacing(15);
    m_secciones->addStretch(1);
    h->addStretch(1);
    h->addWidget(m_columna, 100);
    h->addStretch(1);
    setWidget(fondo);
    // The canvas follows the appearance (a colour resolved once would stay light in dark).
    taLienzo(viewport());
    fondo->setAutoFillBackground(false);
    ajustar();
}

void PanelTrabajo::agregar(QWidget *seccion)
{
    m_secciones->insertWidget(m_secciones->count() - 1, seccion);
    // Shown now, not by the layout's queued show: a frame painted before it would lay the panel
    // out without it (the panel short, its scroll bar gone, the reader's position lost).
    if (m_columna->isVisible() && !(seccion->isHidden() && seccion->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        seccion->show();
}

void PanelTrabajo::vaciar()
{
    while (m_secciones->count() > 1) {
        QLayoutItem *i = m_secciones->takeAt(0);
        delete i->widget();
        delete i;
    }
}

void PanelTrabajo::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    ajustar();
}

void PanelTrabajo::ajustar()
{
    if (m_columna->maximumWidth() != int(m_ancho))
        m_columna->setMaximumWidth(int(m_ancho));
}

EsqueletoListaTrabajo::EsqueletoListaTrabajo(int filas, QWidget *parent) : QWidget(parent), m_filas(std::max(filas, 0))
{
    setEnabled(false);
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(int(6.08 + m_filas * (52 + 6.08)));
}

void EsqueletoListaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor marca = TaColor::marca().actual();
    const QColor bloque = TaColor(QColor(255, 255, 255, 0x30), QColor(0, 0, 0, 0x1c)).actual();
    double y = 6.08;
    for (int i = 0; i < m_filas; ++i) {
        const QRectF r(8, y, width() - 16, 52);
        const QPainterPath forma = TaPintura::redondeado(r, 16);
        p.save();
        p.setClipPath(forma);
        p.fillPath(forma, TaColor::superficie().actual());
        p.fillRect(QRectF(r.left(), r.top(), 4, r.height()), marca);
        p.restore();
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawPath(forma);
        // The texts as placeholder blocks: the title, then "Alta", "Hoy" and "2/4".
        const QFontMetricsF fm(taFuente(TaEstilo::encabezado));
        const double ancho = fm.horizontalAdvance(tituloEsqueleto(i));
        p.fillPath(TaPintura::redondeado(QRectF(r.left() + 4 + 9.12, r.top() + 8.08, ancho, 15), 3), bloque);
        double x = r.left() + 4 + 9.12;
        const QFontMetricsF fn(taFuente(TaEstilo::nota));
        for (const char *t : {"Alta", "Hoy", "2/4"}) {
            const double w = fn.horizontalAdvance(QString::fromLatin1(t));
            p.fillPath(TaPintura::redondeado(QRectF(x, r.top() + 8.08 + 15 + 5, w, 11), 3), bloque);
            x += w + 6;
        }
        y += 52 + 6.08;
    }
}
