#include "feed/muro/TarjetaAnimoMuro.h"

#include "feed/FechasFeed.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/GraficaAnimo.h"
#include "feed/muro/TextosAnimo.h"
#include "permissions/TaAutorizacion.h"
#include "theme/TaApariencia.h"
#include "theme/TaCargandoFila.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaFormaGuardada.h"
#include "theme/TaPintura.h"
#include "theme/TaPinturaCopiada.h"
#include "theme/TaIconos.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLado = 12;        // 12.16: the rows' side insets
constexpr int kHueco = 6;        // 6.08: between rows
constexpr int kCelda = 64;
constexpr int kCirculo = 36;

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor gris3() { return taDinamico(0xFF78787C, 0xFF86868A); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

QWidget *conLados(QWidget *w, QWidget *padre)
{
    auto *caja = new QWidget(padre);
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(kLado, 0, kLado, 0);
    h->addWidget(w);
    return caja;
}

// A button drawn by its children only: the pointing hand over it, nothing else on hover.
class BotonLlano : public QAbstractButton {
public:
    explicit BotonLlano(QWidget *padre) : QAbstractButton(padre) { setCursor(Qt::PointingHandCursor); }

protected:
    void paintEvent(QPaintEvent *) override {}
};

QLabel *etiquetaDentro(const QString &texto, TaEstilo estilo, const TaColor &color, QWidget *padre)
{
    QLabel *l = taEtiqueta(texto, estilo, color, padre);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QLabel *simbolo(const QString &nombre, const QColor &color, int lado, QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setPixmap(TaIconos::icono(nombre, color, lado).pixmap(lado, lado));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The way to Cultura ▸ Ánimo: compact in the header, full in the unfolded area.
QPushButton *botonEquipo(bool compacto, QWidget *padre)
{
    auto *b = new QPushButton(padre);
    b->setObjectName(compacto ? QStringLiteral("verEquipo") : QStringLiteral("verAnimoEquipo"));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
    auto *h = new QHBoxLayout(b);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(compacto ? 2 : kHueco);
    const QString texto = compacto ? QStringLiteral("Ver el equipo") : QStringLiteral("Ver el ánimo del equipo");
    QLabel *l = etiquetaDentro(texto, compacto ? TaEstilo::nota : TaEstilo::subencabezado, TaColor::marca(), b);
    QFont f = l->font();
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    h->addWidget(l);
    if (!compacto)
        h->addStretch(1);
    h->addWidget(simbolo(QStringLiteral("chevron.right"), (compacto ? TaColor::marca() : gris()).actual(), 10, b));
    b->setAccessibleName(texto);
    // Its label is its children: as wide and tall as they ask.
    b->setMinimumSize(h->sizeHint().width(), std::max(18, h->sizeHint().height()));
    return b;
}

} // namespace

// --- the line of runs ---------------------------------------------------------------------------

namespace {

bool esParteDeEmoji(QChar c) { return c.isSurrogate() || c.unicode() == 0xFE0F || c.unicode() == 0x200D; }

// The run's text cut where emoji (characters beyond the basic plane, with their joiners and
// variation selectors) begin and end.
QStringList trozos(const QString &t)
{
    QStringList r;
    qsizetype i = 0;
    while (i < t.size()) {
        const bool emoji = esParteDeEmoji(t.at(i));
        qsizetype j = i + 1;
        while (j < t.size() && esParteDeEmoji(t.at(j)) == emoji)
            ++j;
        r << t.mid(i, j - i);
        i = j;
    }
    return r;
}

QFont fuenteTramo(const QFont &base, const FeedTramoAnimo &t)
{
    QFont f = base;
    f.setPointSizeF(t.puntos * 0.75);
    f.setWeight(t.peso);
    return f;
}

} // namespace

FeedLineaTramos::FeedLineaTramos(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::RichText); }

void FeedLineaTramos::fijarTramos(const QList<FeedTramoAnimo> &tramos)
{
    if (tramos == m_tramos)
        return;
    m_tramos = tramos;
    // The label's own text is never laid out: this widget paints it.
    setText(feedHtmlTramos(tramos));
    update();
}

QList<FeedLineaTramos::Pieza> FeedLineaTramos::piezas() const
{
    QList<Pieza> r;
    const double dpr = devicePixelRatioF();
    const double fin = contentsRect().right() + 1;
    double x = contentsRect().left();
    for (const FeedTramoAnimo &t : std::as_const(m_tramos)) {
        const QFont f = fuenteTramo(font(), t);
        const QFontMetricsF fm(f);
        for (const QString &trozo : trozos(t.texto)) {
            const double ancho = TaPintura::imagenTextoCorto(trozo, f, t.color.actual(), dpr).deviceIndependentSize().width();
            if (x + ancho > fin) {
                // What does not fit ends in "…": words cut where they leave room for it, an emoji
                // given up whole.
                const QString puntos = QStringLiteral("…");
                const QString cabe = esParteDeEmoji(trozo.at(0)) ? puntos : fm.elidedText(trozo, Qt::ElideRight, fin - x);
                if (cabe.endsWith(puntos)) {
                    if (x + fm.horizontalAdvance(cabe) <= fin)
                        r.append({cabe, f, t.color, x});
                    return r;
                }
            }
            r.append({trozo, f, t.color, x});
            x += ancho;
        }
    }
    return r;
}

void FeedLineaTramos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    double asc = 0, desc = 0;
    for (const FeedTramoAnimo &t : std::as_const(m_tramos)) {
        const QFontMetricsF fm(fuenteTramo(font(), t));
        asc = std::max(asc, fm.ascent());
        desc = std::max(desc, fm.descent());
    }
    const double base = (height() - (asc + desc)) / 2 + asc;
    const double dpr = devicePixelRatioF();
    for (const Pieza &pz : piezas()) {
        const double y = std::round((base - QFontMetricsF(pz.fuente).ascent()) * dpr) / dpr;
        p.drawPixmap(QPointF(std::round(pz.x * dpr) / dpr, y), TaPintura::imagenTextoCorto(pz.texto, pz.fuente, pz.color.actual(), dpr));
    }
}

// --- a cell -------------------------------------------------------------------------------------

FeedCeldaAnimo::FeedCeldaAnimo(int valor, QWidget *parent) : QAbstractButton(parent), m_valor(valor)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    const FeedMood &m = kFeedMoods.at(size_t(valor - 1));
    setAccessibleName(QString::fromUtf8(m.etiqueta));
    fijarActual(false);
    // The store decides what is marked, never the click.
    connect(this, &QAbstractButton::clicked, this, [this] { setChecked(!isChecked()); });
}

void FeedCeldaAnimo::fijarActual(bool actual)
{
    // Every refresh of the card marks its cells again: one that stays as it was repaints nothing.
    if (actual == isChecked() && !toolTip().isEmpty())
        return;
    setChecked(actual);
    const QString etiqueta = QString::fromUtf8(kFeedMoods.at(size_t(m_valor - 1)).etiqueta);
    setToolTip(actual ? QStringLiteral("Tu ánimo de hoy: ") + etiqueta
                      : QStringLiteral("Registrar «") + etiqueta + QStringLiteral("» como tu ánimo de hoy"));
    update();
}

QSize FeedCeldaAnimo::sizeHint() const
{
    return {kCelda, 4 + kCirculo + 3 + 14 + 4};
}

void FeedCeldaAnimo::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept picture is copied: the
    // ten cells' rings and texts drawn again were about 2 M instructions.
    const TaColor c = TaColor::animo(m_valor);
    TaFormaGuardada::Clave clave;
    clave << m_valor << actual() << hasFocus() << size() << c.actual() << TaColor::tinte(c).actual()
          << TaColor::separador().actual() << TaColor::etiqueta().actual() << gris().actual() << TaColor::marca().actual()
          << logicalDpiY();
    // The fonts by hash and spacing (their whole description, QFont::key, was a tenth of the copy).
    for (const QFont &f : {taFuente(TaEstilo::titulo3), taFuente(TaEstilo::nota)})
        clave << qHash(f) << f.letterSpacing() << int(f.letterSpacingType()) << f.wordSpacing() << int(f.capitalization());
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarCelda(); }, TaPinturaCopiada::Sitio::mismo);
}

void FeedCeldaAnimo::pintarCelda()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const FeedMood &m = kFeedMoods.at(size_t(m_valor - 1));
    const TaColor c = TaColor::animo(m_valor);
    const QRectF circulo((width() - kCirculo) / 2.0, 4, kCirculo, kCirculo);
    if (actual()) {
        p.setBrush(TaColor::tinte(c).actual());
        p.setPen(QPen(c.actual(), 1.5));
        p.drawEllipse(circulo.adjusted(0.75, 0.75, -0.75, -0.75));
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawEllipse(circulo.adjusted(0.25, 0.25, -0.25, -0.25));
    }
    QFont fe = taFuente(TaEstilo::titulo3);
    p.setFont(fe);
    p.setPen(TaColor::etiqueta().actual());
    TaPintura::textoCorto(p, circulo, Qt::AlignCenter, QString::fromUtf8(m.emoji), fe, m_emoji);
    const QRectF texto(2, circulo.bottom() + 3, width() - 4, 14);
    // Shrinks to 80 % before it is cut; fitted once per width and weight.
    const QString clave = QString::number(width()) + (actual() ? u'b' : u'n');
    if (clave != m_claveEtiqueta) {
        QFont fl = taFuente(TaEstilo::nota);
        if (actual())
            fl.setWeight(QFont::DemiBold);
        const QString etiqueta = QString::fromUtf8(m.etiqueta);
        QFontMetricsF fm(fl);
        if (fm.horizontalAdvance(etiqueta) > texto.width()) {
            fl.setPointSizeF(fl.pointSizeF() * std::max(0.8, texto.width() / fm.horizontalAdvance(etiqueta)));
            fm = QFontMetricsF(fl);
        }
        m_claveEtiqueta = clave;
        m_fuenteEtiqueta = fl;
        m_etiquetaCabe = fm.elidedText(etiqueta, Qt::ElideRight, texto.width());
    }
    p.setPen((actual() ? TaColor::etiqueta() : gris()).actual());
    TaPintura::textoCorto(p, texto, Qt::AlignHCenter | Qt::AlignTop, m_etiquetaCabe, m_fuenteEtiqueta);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(TaColor::marca().actual(), 2));
        p.drawEllipse(circulo.adjusted(-2, -2, 2, 2));
    }
}

// --- the row ------------------------------------------------------------------------------------

namespace {
constexpr int kHuecoLineas = 4;
} // namespace

int FeedCeldaAnimo::anchoMinimo()
{
    // The widest label in the marked weight, at the 80 % the cell may shrink it to, and its 2 a side.
    QFont fl = taFuente(TaEstilo::nota);
    fl.setWeight(QFont::DemiBold);
    const QFontMetricsF fm(fl);
    double mayor = 0;
    for (const FeedMood &m : kFeedMoods)
        mayor = std::max(mayor, fm.horizontalAdvance(QString::fromUtf8(m.etiqueta)));
    return std::max(kCirculo + 8, int(std::ceil(mayor * 0.8)) + 4);
}

FeedFilaAnimo::FeedFilaAnimo(QWidget *parent) : QWidget(parent)
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Fixed);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    for (int v = 1; v <= 10; ++v) {
        auto *c = new FeedCeldaAnimo(v, this);
        connect(c, &QAbstractButton::clicked, this, [this, v] { emit elegido(v); });
        m_celdas[size_t(v - 1)] = c;
    }
}

int FeedFilaAnimo::lineasPara(int ancho)
{
    const int minimo = FeedCeldaAnimo::anchoMinimo();
    for (int lineas = 1; lineas < 10; ++lineas) {
        const int porLinea = (10 + lineas - 1) / lineas;
        if (ancho / porLinea >= minimo)
            return lineas;
    }
    return 10;
}

int FeedFilaAnimo::heightForWidth(int ancho) const
{
    const int lineas = lineasPara(ancho);
    return lineas * m_celdas[0]->sizeHint().height() + (lineas - 1) * kHuecoLineas;
}

QSize FeedFilaAnimo::sizeHint() const
{
    return {10 * kCelda, heightForWidth(10 * kCelda)};
}

QSize FeedFilaAnimo::minimumSizeHint() const
{
    const int ancho = FeedCeldaAnimo::anchoMinimo();
    return {ancho, heightForWidth(ancho)};
}

void FeedFilaAnimo::marcar(std::optional<int> valor)
{
    for (FeedCeldaAnimo *c : m_celdas)
        c->fijarActual(valor && c->valor() == *valor);
    m_marcado = valor;
}

void FeedFilaAnimo::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The lines left-aligned, each cell an equal share of the width (the last line's as wide).
    const int lineas = lineasPara(width());
    const int porLinea = (10 + lineas - 1) / lineas;
    const int alto = m_celdas[0]->sizeHint().height();
    for (int i = 0; i < 10; ++i) {
        const int columna = i % porLinea, linea = i / porLinea;
        const int x0 = width() * columna / porLinea, x1 = width() * (columna + 1) / porLinea;
        m_celdas[size_t(i)]->setGeometry(x0, linea * (alto + kHuecoLineas), x1 - x0, alto);
    }
    if (heightForWidth(width()) != height())
        updateGeometry();
}

// --- the card -----------------------------------------------------------------------------------

FeedTarjetaAnimoMuro::FeedTarjetaAnimoMuro(FeedModelo &m, QWidget *parent)
    : QWidget(parent)
    , m_modelo(m)
    , m_puerta(&TaAutorizacion::compartida())
{
    setObjectName(QStringLiteral("tarjetaAnimo"));
    auto *fuera = new QHBoxLayout(this);
    // Inset as the wall's other cards: 12 each side, at most 696 wide.
    fuera->setContentsMargins(12, 4, 12, 8);
    m_marco = new QWidget(this);
    m_marco->setMaximumWidth(720 - 24);
    fuera->addStretch(1);
    fuera->addWidget(m_marco, 100);
    fuera->addStretch(1);
    auto *v = new QVBoxLayout(m_marco);
    v->setContentsMargins(0, 9, 0, 9);
    v->setSpacing(kHueco);

    // The failure.
    m_bloqueError = new QWidget(m_marco);
    auto *he = new QHBoxLayout(m_bloqueError);
    he->setContentsMargins(kLado, 0, kLado, 0);
    he->setSpacing(kHueco);
    QLabel *aviso = simbolo(QStringLiteral("exclamationmark.triangle.fill"), naranja().actual(), 18, m_bloqueError);
    he->addWidget(aviso, 0, Qt::AlignTop);
    auto *ve = new QVBoxLayout;
    ve->setSpacing(1);
    ve->addWidget(taEtiqueta(QStringLiteral("No se pudo cargar el ánimo del equipo"), TaEstilo::nota, TaColor::etiqueta(), m_bloqueError));
    m_error = taEtiqueta(QString(), TaEstilo::nota, gris(), m_bloqueError);
    m_error->setObjectName(QStringLiteral("errorAnimo"));
    m_error->setWordWrap(true);
    ve->addWidget(m_error);
    m_reintentar = new QPushButton(QStringLiteral("Reintentar"), m_bloqueError);
    m_reintentar->setObjectName(QStringLiteral("reintentarAnimo"));
    m_reintentar->setFlat(true);
    m_reintentar->setCursor(Qt::PointingHandCursor);
    connect(m_reintentar, &QPushButton::clicked, this, [this] {
        if (onReintentar)
            onReintentar();
    });
    ve->addWidget(m_reintentar, 0, Qt::AlignLeft);
    he->addLayout(ve, 1);
    v->addWidget(m_bloqueError);

    // The unanswered header.
    m_cabecera = new QWidget(m_marco);
    auto *hc = new QHBoxLayout(m_cabecera);
    hc->setContentsMargins(kLado, 0, kLado, 0);
    hc->setSpacing(kHueco);
    m_titulo = taEtiqueta(QStringLiteral("¿Cómo te sientes hoy?"), TaEstilo::encabezado, TaColor::etiqueta(), m_cabecera);
    m_titulo->setToolTip(QStringLiteral("Tu ánimo lo ve tu equipo. Quién puso qué solo lo ve quien tenga el permiso."));
    // On a narrow wall the title gives way, never the button: it takes the spare room up to its
    // one line and wraps onto a second below that, where it was cut ("¿Cómo te sientes h").
    m_titulo->setObjectName(QStringLiteral("tituloAnimo"));
    m_titulo->setWordWrap(true);
    m_titulo->setMinimumWidth(1);
    m_titulo->setMaximumWidth(int(std::ceil(QFontMetricsF(m_titulo->font()).horizontalAdvance(m_titulo->text()))) + 2);
    hc->addWidget(m_titulo, 1000);
    m_spinner = new TaIndicadorCarga(m_cabecera);
    hc->addWidget(m_spinner);
    m_punto = new QWidget(m_cabecera);
    m_punto->setObjectName(QStringLiteral("puntoAnimo"));
    m_punto->setFixedSize(8, 8);
    hc->addWidget(m_punto);
    hc->addStretch(1);
    m_verCompacto = botonEquipo(true, m_cabecera);
    m_verCompacto->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hc->addWidget(m_verCompacto);
    v->addWidget(m_cabecera);

    m_filaPendiente = new FeedFilaAnimo(m_marco);
    v->addWidget(m_filaPendiente);

    // The line of the day's figures, or my summary row (a button that unfolds the card).
    m_renglon = new BotonLlano(m_marco);
    m_renglon->setObjectName(QStringLiteral("renglonAnimo"));
    auto *hr = new QHBoxLayout(m_renglon);
    hr->setContentsMargins(kLado, 0, kLado, 0);
    hr->setSpacing(kHueco);
    m_linea = new FeedLineaTramos(m_renglon);
    m_linea->setObjectName(QStringLiteral("lineaAnimo"));
    m_linea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_linea->setFixedHeight(16);
    m_linea->setAttribute(Qt::WA_TransparentForMouseEvents);
    taEstilo(m_linea, TaEstilo::nota);
    hr->addWidget(m_linea, 1);
    m_filaLinea = new QWidget(m_renglon);
    m_filaLinea->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *ha = new QHBoxLayout(m_filaLinea);
    ha->setContentsMargins(0, 0, 0, 0);
    ha->setSpacing(2);
    m_accesorio = etiquetaDentro(QStringLiteral("Cambiar"), TaEstilo::nota, TaColor::marca(), m_filaLinea);
    QFont fa = m_accesorio->font();
    fa.setWeight(QFont::DemiBold);
    m_accesorio->setFont(fa);
    ha->addWidget(m_accesorio);
    ha->addWidget(simbolo(QStringLiteral("chevron.down"), TaColor::marca().actual(), 10, m_filaLinea));
    hr->addWidget(m_filaLinea);
    connect(m_renglon, &QAbstractButton::clicked, this, &FeedTarjetaAnimoMuro::alternar);
    v->addWidget(m_renglon);

    m_nota = taEtiqueta(QStringLiteral("Eres la primera persona hoy."), TaEstilo::nota, gris(), m_marco);
    m_nota->setObjectName(QStringLiteral("notaPrimera"));
    v->addWidget(conLados(m_nota, m_marco));

    m_grafica = new FeedGraficaAnimo(134, false, false, m_marco);
    v->addWidget(conLados(m_grafica, m_marco));

    // The unfolded area.
    m_desplegable = new QWidget(m_marco);
    auto *vd = new QVBoxLayout(m_desplegable);
    vd->setContentsMargins(0, 0, 0, 0);
    vd->setSpacing(kHueco);
    m_pista = taEtiqueta(QStringLiteral("Pulsa otro si cambiaste de ánimo"), TaEstilo::nota, gris(), m_desplegable);
    vd->addWidget(conLados(m_pista, m_desplegable));
    m_filaCambio = new FeedFilaAnimo(m_desplegable);
    vd->addWidget(m_filaCambio);
    m_verCompleto = botonEquipo(false, m_desplegable);
    vd->addWidget(conLados(m_verCompleto, m_desplegable));
    m_candado = new QWidget(m_desplegable);
    m_candado->setObjectName(QStringLiteral("candadoAnimo"));
    auto *vc = new QVBoxLayout(m_candado);
    vc->setContentsMargins(kLado, 0, kLado, 0);
    vc->setSpacing(2);
    auto *hl = new QHBoxLayout;
    hl->setSpacing(4);
    hl->addWidget(simbolo(QStringLiteral("lock"), gris().actual(), 10, m_candado), 0, Qt::AlignTop);
    QLabel *quien = taEtiqueta(QStringLiteral("Quién respondió cada ánimo lo ve quien tenga el permiso."), TaEstilo::nota, gris(), m_candado);
    quien->setWordWrap(true);
    hl->addWidget(quien, 1);
    vc->addLayout(hl);
    m_motivo = taEtiqueta(QString(), TaEstilo::nota, gris3(), m_candado);
    m_motivo->setWordWrap(true);
    vc->addWidget(m_motivo);
    vd->addWidget(m_candado);
    v->addWidget(m_desplegable);

    for (QPushButton *b : {m_verCompacto, m_verCompleto})
        connect(b, &QPushButton::clicked, this, [this] {
            if (onVerEquipo)
                onVerEquipo();
        });
    const auto registrar = [this](int valor) { m_modelo.pulso().registrar(valor, m_modelo.miNombre()); };
    connect(m_filaPendiente, &FeedFilaAnimo::elegido, this, registrar);
    connect(m_filaCambio, &FeedFilaAnimo::elegido, this, registrar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FeedTarjetaAnimoMuro::refrescar);
    connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedTarjetaAnimoMuro::refrescar);
    refrescar();
}

void FeedTarjetaAnimoMuro::fijarPuerta(TaAutorizacion *puerta)
{
    if (m_puerta)
        disconnect(m_puerta, nullptr, this, nullptr);
    m_puerta = puerta;
    if (m_puerta)
        connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedTarjetaAnimoMuro::refrescar);
    refrescar();
}

QString FeedTarjetaAnimoMuro::claveAbierta() const
{
    const QChar punto(0x00B7);
    return m_modelo.miUid() + punto + m_modelo.empresaId() + punto + feedClaveDia(m_modelo.reloj().ahora());
}

bool FeedTarjetaAnimoMuro::desplegado() const
{
    return m_abierto && *m_abierto == claveAbierta();
}

void FeedTarjetaAnimoMuro::alternar()
{
    if (m_estado != Estado::respondido)
        return;
    if (desplegado())
        m_abierto.reset();
    else
        m_abierto = claveAbierta();
    refrescar();
}

FeedFilaAnimo *FeedTarjetaAnimoMuro::fila() const
{
    return m_estado == Estado::respondido ? m_filaCambio : m_filaPendiente;
}

QPushButton *FeedTarjetaAnimoMuro::verEquipo() const
{
    return m_estado == Estado::respondido ? m_verCompleto : m_verCompacto;
}

int FeedTarjetaAnimoMuro::altoPara(int ancho) const
{
    QLayout *l = m_marco->layout();
    const int w = std::min(720 - 24, std::max(0, ancho - 24));
    const int alto = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    return alto + 4 + 8;
}

void FeedTarjetaAnimoMuro::refrescar()
{
    FeedPulsoStore &p = m_modelo.pulso();
    m_estado = p.error() ? Estado::error : !p.mio() ? Estado::pendiente : Estado::respondido;
    const bool error = m_estado == Estado::error;
    const bool respondido = m_estado == Estado::respondido;
    const bool pendiente = m_estado == Estado::pendiente;
    const bool abierto = respondido && desplegado();
    m_bloqueError->setVisible(error);
    if (error)
        m_error->setText(*p.error());
    m_cabecera->setVisible(pendiente);
    m_filaPendiente->setVisible(pendiente);
    m_renglon->setVisible(!error);
    m_nota->parentWidget()->setVisible(respondido && !p.promedio() && !p.cargando());
    m_grafica->parentWidget()->setVisible(!error);
    m_desplegable->setVisible(abierto);

    m_spinner->setVisible(pendiente && p.cargando());
    m_punto->setVisible(pendiente && !p.cargando());
    // A style sheet set again polishes the widget again, even the same one.
    const QString estiloPunto = QStringLiteral("background: %1; border-radius: 4px;").arg(TaColor::marca().actual().name());
    if (m_punto->styleSheet() != estiloPunto)
        m_punto->setStyleSheet(estiloPunto);

    const FeedCifrasAnimo cifras{p.promedio(), p.felicidadHoy(), p.respuestas()};
    m_renglon->setEnabled(respondido);
    m_renglon->setCursor(respondido ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_filaLinea->setVisible(respondido);
    if (respondido) {
        const int mio = *p.mio();
        m_linea->fijarTramos(feedRenglonAnimo(mio, cifras));
        m_linea->setAccessibleName(feedVozRenglonAnimo(mio, cifras));
        m_renglon->setAccessibleName(feedVozRenglonAnimo(mio, cifras));
        m_renglon->setAccessibleDescription(abierto ? QStringLiteral("Desplegado") : QStringLiteral("Contraído"));
        m_renglon->setToolTip(abierto ? QStringLiteral("Contraer el ánimo") : QStringLiteral("Ver y cambiar tu ánimo de hoy"));
        m_accesorio->setText(abierto ? QStringLiteral("Contraer") : QStringLiteral("Cambiar"));
        if (auto *chevron = m_filaLinea->findChildren<QLabel *>().value(1))
            chevron->setPixmap(TaIconos::icono(abierto ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                               TaColor::marca().actual(), 10)
                                   .pixmap(10, 10));
    } else if (cifras.promedio) {
        m_linea->fijarTramos(feedLineaEquipoAnimo(*cifras.promedio, cifras));
        m_linea->setAccessibleName(feedVozEquipoAnimo(*cifras.promedio, cifras));
        m_renglon->setAccessibleName(m_linea->accessibleName());
        m_renglon->setToolTip(QString());
    } else {
        // Said once the day is known to be empty; while it loads the line keeps its place, blank.
        const QString nadie = p.cargando() ? QString() : QStringLiteral("Todavía nadie ha respondido hoy.");
        m_linea->fijarTramos({{nadie, 10, QFont::Normal, gris()}});
        m_linea->setAccessibleName(nadie);
        m_renglon->setAccessibleName(nadie);
        m_renglon->setToolTip(QString());
    }

    // The day's counts once its average is known; until then only zeros.
    const std::array<qint64, 10> &dist = p.distribucion();
    m_grafica->setDistribucion(p.promedio() ? QList<qint64>(dist.begin(), dist.end()) : QList<qint64>());
    m_grafica->setDictaVacio(!p.mio() && !p.cargando());
    m_filaPendiente->marcar(std::nullopt);
    m_filaCambio->marcar(respondido ? p.mio() : std::nullopt);

    const bool bloqueado = !m_puerta || m_puerta->bloqueo(TaPermiso::verClimaEquipo).has_value();
    const QString ayuda = bloqueado ? QStringLiteral("Abre Cultura ▸ Ánimo: la tendencia de los últimos días")
                                    : QStringLiteral("Abre Cultura ▸ Ánimo: la tendencia de los últimos días y quién respondió");
    m_verCompacto->setToolTip(ayuda);
    m_verCompleto->setToolTip(ayuda);
    const std::optional<TaBloqueo> candado =
        m_puerta && m_puerta->siguiendo() ? m_puerta->bloqueo(TaPermiso::verClimaEquipo) : std::nullopt;
    m_candado->setVisible(abierto && candado.has_value());
    if (candado)
        m_motivo->setText(candado->mensaje());
    // The card paints only its surface; its pieces repaint themselves when they change. A refresh
    // that leaves the surface as painted (any change of the feed's, a page of the wall's) repaints
    // nothing: the whole card, its cells and chart, was painted again at each.
    if (claveFondo() != m_claveFondo)
        update();
    avisarAlto();
}

QString FeedTarjetaAnimoMuro::claveFondo() const
{
    const QRectF r = QRectF(m_marco->geometry());
    return QString::number(r.width()) + u'x' + QString::number(r.height()) + u'|'
        + TaColor::separador().actual().name(QColor::HexArgb) + TaColor::superficie().actual().name(QColor::HexArgb)
        + u'|' + QString::number(devicePixelRatioF());
}

void FeedTarjetaAnimoMuro::avisarAlto()
{
    const int alto = altoPara(width() > 0 ? width() : 696);
    if (alto != m_altoVisto) {
        m_altoVisto = alto;
        emit altoCambio();
    }
}

bool FeedTarjetaAnimoMuro::event(QEvent *evento)
{
    const bool r = QWidget::event(evento);
    // A part's height settles in the layouts only when they are next activated (the chart grows
    // from its baseline with the day's first answer after refrescar asked): the row follows then.
    if (evento->type() == QEvent::LayoutRequest)
        avisarAlto();
    return r;
}

void FeedTarjetaAnimoMuro::paintEvent(QPaintEvent *)
{
    // The rounded surface, antialiased over the card's whole size, is painted once per size and
    // colours and then copied.
    QPainter p(this);
    const QRectF r = QRectF(m_marco->geometry());
    const QColor borde = TaColor::separador().actual(), fondo = TaColor::superficie().actual();
    const double dpr = devicePixelRatioF();
    const QString clave = claveFondo();
    if (clave != m_claveFondo) {
        m_claveFondo = clave;
        m_fondo = QPixmap((r.size() * dpr).toSize().expandedTo({1, 1}));
        m_fondo.setDevicePixelRatio(dpr);
        m_fondo.fill(Qt::transparent);
        QPainter q(&m_fondo);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(borde, 0.5));
        q.setBrush(fondo);
        q.drawRoundedRect(QRectF(QPointF(0, 0), r.size()).adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
    }
    p.drawPixmap(r.topLeft(), m_fondo);
}
