/*
 * Builds the daily mood card once, with every block it can ever show, and then only shows, hides
 * and rewrites those blocks. The refresh reads the feed's pulse store, settles on one of three
 * states (failed, unanswered, answered) and derives the rest from it, including the height the
 * card reports to the wall. Clicks travel the other way: a chosen mood is handed to the store, and
 * the card changes only when a later refresh finds the answer there. It subscribes to changes of
 * appearance and permissions but not to the store, so whoever holds the card has to ask for a
 * refresh when the store changes. The rounded surface is painted behind the blocks from a kept
 * picture.
 */
#include "feed/muro/cultura/TarjetaAnimoMuro.h"

#include "feed/FechasFeed.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPulsoStore.h"
#include "feed/muro/cultura/GraficaAnimo.h"
#include "feed/muro/cultura/TextosAnimo.h"
#include "permissions/TaAutorizacion.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaIconos.h"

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

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor gris3() { return taDinamico(0xFF78787C, 0xFF86868A); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

// The box becomes the widget's parent, so hiding such a widget means hiding its parentWidget(), as
// refrescar does for the note and the chart. Hiding only the inner widget would leave an empty box
// that still costs the column one gap of kHueco.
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
    // QAbstractButton leaves painting to its subclasses, so the override has to exist even though
    // it draws nothing.
    void paintEvent(QPaintEvent *) override {}
};

// The label lets the mouse through, so a click on the words lands on the button beneath and the
// button's cursor stays in force.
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
    // Without border and padding the contents of the inner layout start exactly at the button's
    // edge, level with the other rows.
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
    // The button's own text is empty, since the words live in a child label, so a screen reader
    // gets them from here.
    b->setAccessibleName(texto);
    // Its label is its children: as wide and tall as they ask.
    b->setMinimumSize(h->sizeHint().width(), std::max(18, h->sizeHint().height()));
    return b;
}

} // namespace

// The order in which blocks join the column is their order on screen. Blocks of different states
// sit in the same column and refrescar decides which are visible, so a new block needs its
// visibility set there too.
FeedTarjetaAnimoMuro::FeedTarjetaAnimoMuro(FeedModelo &m, QWidget *parent)
    : QWidget(parent)
    , m_modelo(m)
    , m_puerta(&TaAutorizacion::compartida())
{
    setObjectName(QStringLiteral("tarjetaAnimo"));
    auto *fuera = new QHBoxLayout(this);
    // Inset as the wall's other cards: 12 each side, at most 696 wide.
    fuera->setContentsMargins(12, 4, 12, 8);
    // The frame is the visible card. It paints nothing itself: paintEvent draws the surface under
    // its geometry, so the frame must stay a direct child for the coordinates to match.
    m_marco = new QWidget(this);
    m_marco->setMaximumWidth(720 - 24);
    fuera->addStretch(1);
    // The weights 1, 100, 1 give the frame nearly all the width until it reaches its 696 cap;
    // beyond that the two stretches share the rest and centre it. In a 1000-wide card, 976 remain
    // inside the margins, so about 140 are left on each side.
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
    // The callback is looked up at the click, so it can be assigned after construction; while it
    // is empty the button does nothing.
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
    // The low minimum lets the layout squeeze the label below the natural width of its words,
    // which is what makes it wrap.
    m_titulo->setMinimumWidth(1);
    // The cap stops the title's large stretch from pushing the spinner and the dot away from the
    // words. Rounding up and adding 2 keeps a fraction of a pixel from wrapping the text at full
    // width: an advance of 143.2 gives 146.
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
    // A fixed size keeps the button whole while the title beside it shrinks.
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
    // Ignoring its width hint means a long line of figures never widens the card; the line takes
    // what the row leaves it.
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
    // This label has to be created before the chevron below: refrescar finds the chevron as the
    // second QLabel among the children of m_filaLinea.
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
    // Both mood rows share this handler. It changes neither m_estado nor the marks; those follow
    // in refrescar once the store holds an answer.
    const auto registrar = [this](int valor) { m_modelo.pulso().registrar(valor, m_modelo.miNombre()); };
    connect(m_filaPendiente, &FeedFilaAnimo::elegido, this, registrar);
    connect(m_filaCambio, &FeedFilaAnimo::elegido, this, registrar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, &FeedTarjetaAnimoMuro::refrescar);
    connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedTarjetaAnimoMuro::refrescar);
    // This comes last because it touches nearly every member built above. It also records the
    // first height, and the altoCambio it emits comes before anyone can have connected, so an
    // owner has to ask altoPara for the initial height.
    refrescar();
}

// Accepts null, which refrescar treats as blocked for the tooltips but without a lock notice.
// Dropping the old connections first also means that passing the same gate twice leaves a single
// connection, so one change causes one refresh. The old gate may already be destroyed; the
// QPointer is then null and there is nothing to disconnect.
void FeedTarjetaAnimoMuro::fijarPuerta(TaAutorizacion *puerta)
{
    if (m_puerta)
        disconnect(m_puerta, nullptr, this, nullptr);
    m_puerta = puerta;
    if (m_puerta)
        connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedTarjetaAnimoMuro::refrescar);
    refrescar();
}

// Built afresh from the model at each call, with the day taken from the model's clock, so a change
// of user, company or day alters it without anyone resetting the card.
QString FeedTarjetaAnimoMuro::claveAbierta() const
{
    const QChar punto(0x00B7);
    return m_modelo.miUid() + punto + m_modelo.empresaId() + punto + feedClaveDia(m_modelo.reloj().ahora());
}

// A stale key simply fails the comparison and needs no clearing. Unfolded on 2026-12-29, the
// stored key ends in that date; the next day the computed one ends in 2026-12-30 and the card
// counts as folded. The screen shows it at the next refresh.
bool FeedTarjetaAnimoMuro::desplegado() const
{
    return m_abierto && *m_abierto == claveAbierta();
}

// Unfolding overwrites whatever key was left from another day or user. Only the key changes here;
// refrescar turns it into visibility, texts and height.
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

// The result is never null but may be hidden: an error hides the unanswered row, and a folded card
// hides the other one.
FeedFilaAnimo *FeedTarjetaAnimoMuro::fila() const
{
    return m_estado == Estado::respondido ? m_filaCambio : m_filaPendiente;
}

QPushButton *FeedTarjetaAnimoMuro::verEquipo() const
{
    return m_estado == Estado::respondido ? m_verCompleto : m_verCompacto;
}

// Measures without resizing anything. The 24 is the outer layout's 12 on each side, and the 4 and
// 8 added at the end are its top and bottom margins, so these numbers must change together with
// the constructor's. A width of 320 measures the frame at 296, and 900 measures it at the cap of
// 696. Height for width matters because wrapped labels and the mood rows grow taller as they
// narrow.
int FeedTarjetaAnimoMuro::altoPara(int ancho) const
{
    QLayout *l = m_marco->layout();
    const int w = std::min(720 - 24, std::max(0, ancho - 24));
    const int alto = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    return alto + 4 + 8;
}

// Can be called at any time and as often as needed, since it derives everything again. The state
// comes first because all visibility hangs on it; the height comes last because it depends on
// which parts are visible and what they say.
void FeedTarjetaAnimoMuro::refrescar()
{
    FeedPulsoStore &p = m_modelo.pulso();
    // An error wins over an answer: with both in the store, the card shows only the failure.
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
    // Having answered with no average known and nothing loading is taken as being the first; while
    // loading, the note waits, since an average may still arrive.
    m_nota->parentWidget()->setVisible(respondido && !p.promedio() && !p.cargando());
    m_grafica->parentWidget()->setVisible(!error);
    m_desplegable->setVisible(abierto);

    // Exactly one of spinner and dot shows in the unanswered header, and neither in the other
    // states.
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
        // Index 1 relies on the creation order in the constructor; value() gives null rather than
        // failing if there is no second label.
        if (auto *chevron = m_filaLinea->findChildren<QLabel *>().value(1))
            chevron->setPixmap(TaIconos::icono(abierto ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                               TaColor::marca().actual(), 10)
                                   .pixmap(10, 10));
    } else if (cifras.promedio) {
        // Without an answer of mine, a known average puts the team's figures on the line. The
        // error state can pass through here too, but its row is hidden.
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
    // Only the row in the unfolded area ever carries a mark; the unanswered row is cleared on each
    // refresh so that no earlier mark reappears there.
    m_filaCambio->marcar(respondido ? p.mio() : std::nullopt);

    // The tooltips and the lock notice ask the gate differently. With no gate the tooltip leaves
    // out who answered, yet no lock appears, as there is no reason to quote. The notice also waits
    // until the gate reports siguiendo(), while the tooltip already follows its present verdict.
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
    // Runs after every visibility and text above is set, so the height measured belongs to the new
    // state.
    avisarAlto();
}

// Everything paintEvent's picture depends on must be in this key, or a change would leave the old
// surface on screen. Position is left out on purpose, since the same picture can be copied
// anywhere. The colours carry their alpha. A 696 by 180 frame at pixel ratio 2 gives a key
// starting with "696x180|" and ending with "|2".
QString FeedTarjetaAnimoMuro::claveFondo() const
{
    const QRectF r = QRectF(m_marco->geometry());
    return QString::number(r.width()) + u'x' + QString::number(r.height()) + u'|'
        + TaColor::separador().actual().name(QColor::HexArgb) + TaColor::superficie().actual().name(QColor::HexArgb)
        + u'|' + QString::number(devicePixelRatioF());
}

// Before the card has a width it is measured at 696. The new height is stored before the signal
// goes out, so a slot that resizes the card and leads back here finds nothing new and the exchange
// ends.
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
        // Sized in device pixels: 696 by 180 at ratio 2 makes 1392 by 360. The floor of 1 by 1
        // keeps the pixmap valid for the painter while the frame has no size yet.
        m_fondo = QPixmap((r.size() * dpr).toSize().expandedTo({1, 1}));
        m_fondo.setDevicePixelRatio(dpr);
        // A new pixmap's contents are undefined, and the corners outside the rounding have to stay
        // clear for the wall to show through.
        m_fondo.fill(Qt::transparent);
        QPainter q(&m_fondo);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QPen(borde, 0.5));
        q.setBrush(fondo);
        // The inset of 0.25 is half the 0.5 pen, so the whole stroke falls inside the picture
        // instead of being cut at its edge.
        q.drawRoundedRect(QRectF(QPointF(0, 0), r.size()).adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
    }
    // The painter on the picture has ended with the block above, which it must before the picture
    // is copied.
    p.drawPixmap(r.topLeft(), m_fondo);
}
