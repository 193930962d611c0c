/*
 * Paints progress figures and rows of faces with QPainter, without child widgets. Values pass
 * through shared helpers that turn them into a drawn fraction or a percentage, so the picture and
 * the accessible text start from the same number. The ring's painting is static: its widget calls
 * it with the animated fraction, and the metric tile calls it with a fixed one. The avatar row
 * first works out its people, names and photos, then paints from those lists, reusing a kept
 * picture while nothing it depends on has changed. Colours are resolved at paint time.
 */
#include "work/kit/ProgresoTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "work/FechasTrabajo.h"
#include "work/kit/DisposicionKit.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"
#include "theme/controles/TaValorAnimado.h"

#include <QConicalGradient>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The ring's track: white at 25 % on a coloured background, else the faint fill.
QColor pista(bool sobreColor)
{
    return sobreColor ? QColor(255, 255, 255, 64) : TaColor(QColor(255, 255, 255, 0x14), QColor(0, 0, 0, 0x14)).actual();
}

const TaColor kGrisPie = TaColor::etiqueta2();

} // namespace

AnilloTrabajo::AnilloTrabajo(double valor, const TaColor &color, double lado, double trazo, std::optional<QString> centro,
                             std::optional<QString> pie, std::optional<TaColor> tintaTexto, QWidget *parent)
    : QWidget(parent)
    , m_valor(valor)
    , m_color(color)
    , m_lado(lado)
    , m_trazo(trazo)
    , m_centro(std::move(centro))
    , m_pie(std::move(pie))
    , m_tinta(std::move(tintaTexto))
    , m_animado(new TaValorAnimado(fraccionDibujada(valor), this))
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    // Each step of the animation asks for a repaint; qOverload picks the update() that takes no
    // arguments.
    connect(m_animado, &TaValorAnimado::cambio, this, qOverload<>(&QWidget::update));
    nombrar();
}

// The centre text, when there is one, is read out instead of the percentage. The percentage comes
// from m_valor, the target, so it does not pass through the animation's intermediate figures.
void AnilloTrabajo::nombrar()
{
    setAccessibleName(m_pie.value_or(QStringLiteral("Progreso")));
    setAccessibleDescription(m_centro.value_or(QStringLiteral("%1 %").arg(porcentajeDibujado(m_valor))));
}

void AnilloTrabajo::setValor(double valor)
{
    m_valor = valor;
    m_animado->ir(fraccionDibujada(valor), TaMovimiento::compartido().duracion(600));
    nombrar();
}

double AnilloTrabajo::dibujado() const
{
    return m_animado->valor();
}

QSize AnilloTrabajo::sizeHint() const
{
    // Rounded up so that a fractional side is not cut: 33.5 gives 34 pixels.
    const int l = int(std::ceil(m_lado));
    return QSize(l, l);
}

void AnilloTrabajo::pintar(QPainter &p, const QRectF &r, double valor, const TaColor &color, double trazo,
                           const std::optional<QString> &centro, const std::optional<QString> &pie,
                           const std::optional<TaColor> &tintaTexto)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);   // a ring, not a disc in whatever brush the caller left set
    const ArcoAnillo a = arcoAnillo(std::min(r.width(), r.height()), trazo, valor);
    const QRectF caja(r.topLeft() + a.origen, QSizeF(a.diametro, a.diametro));
    // A text ink also means that the ring stands on a coloured background, so its presence selects
    // the white track.
    QPen lapiz(pista(tintaTexto.has_value()), trazo, Qt::SolidLine, Qt::RoundCap);
    p.setPen(lapiz);
    p.drawEllipse(caja);
    if (a.barrido != 0) {
        const QColor c = color.actual();
        // From 65 % of the colour at the top to the full colour, clockwise.
        QConicalGradient g(caja.center(), 90);
        QColor inicio = c;
        inicio.setAlphaF(c.alphaF() * 0.65);
        // Qt's conical gradient runs counter-clockwise from the top while the arc runs clockwise,
        // so the stops are reversed: the arc starts at stop 1, the faint end, and nears stop 0 as
        // it closes. A half ring ends at stop 0.5, at about 82 % of the colour's alpha.
        g.setColorAt(0, c);
        g.setColorAt(1, inicio);
        lapiz.setBrush(g);
        p.setPen(lapiz);
        // drawArc takes sixteenths of a degree, positive counter-clockwise: 90 * 16 is the top,
        // and a sweep of -90 becomes -1440, a quarter turn clockwise.
        p.drawArc(caja, 90 * 16, int(std::lround(a.barrido * 16)));
    }
    const QColor tinta = tintaTexto ? tintaTexto->actual() : TaColor::etiqueta().actual();
    if (centro && pie) {
        p.setPen(tinta);
        p.setFont(TaPintura::fuente(15, QFont::DemiBold));
        // The two texts meet at 58 % of the height: in a ring 100 tall the figure sits on y = 58
        // and the caption hangs below it, down to 88.
        p.drawText(QRectF(r.x(), r.y(), r.width(), r.height() * 0.58), Qt::AlignHCenter | Qt::AlignBottom, *centro);
        p.setPen(tintaTexto ? tinta : kGrisPie.actual());
        p.setFont(TaPintura::fuente(10));
        p.drawText(QRectF(r.x(), r.y() + r.height() * 0.58, r.width(), r.height() * 0.3), Qt::AlignHCenter | Qt::AlignTop, *pie);
    } else if (centro || pie) {
        p.setPen(centro ? tinta : (tintaTexto ? tinta : kGrisPie.actual()));
        // A small ring (a row's 34 points) keeps its figure inside the track.
        const double lado = std::min(r.width(), r.height());
        // Below 50 the figure scales with the side, never under 8: a side of 34 gives 10.2, and
        // one of 20 would give 6 but gets 8. A caption alone stays at 10.
        p.setFont(centro ? TaPintura::fuente(lado < 50 ? std::max(8.0, lado * 0.3) : 15, QFont::DemiBold) : TaPintura::fuente(10));
        p.drawText(r, Qt::AlignCenter, centro ? *centro : *pie);
    }
    p.restore();
}

void AnilloTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, QRectF(rect()), m_animado->valor(), m_color, m_trazo, m_centro, m_pie, m_tinta);
}

BarraTrabajo::BarraTrabajo(double valor, const TaColor &color, double alto, QWidget *parent)
    : QWidget(parent), m_valor(valor), m_color(color), m_alto(alto)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(alto)));
    setAccessibleName(QStringLiteral("Avance"));
    setAccessibleDescription(QStringLiteral("%1 %").arg(porcentajeDibujado(valor)));
}

// Unlike the ring, the bar jumps to the new value at the next paint.
void BarraTrabajo::setValor(double valor)
{
    m_valor = valor;
    setAccessibleDescription(QStringLiteral("%1 %").arg(porcentajeDibujado(valor)));
    update();
}

QSize BarraTrabajo::sizeHint() const
{
    return QSize(80, int(std::ceil(m_alto)));
}

void BarraTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar is at most 4 thick and centred in the widget: a height of 10 puts it from y = 3 to y
    // = 7.
    const double grueso = std::min<double>(height(), 4);
    const QRectF pistaR(0, (height() - grueso) / 2, width(), grueso);
    p.fillPath(TaPintura::capsula(pistaR), pista(false));
    const double v = fraccionDibujada(m_valor);
    // The fill is never narrower than it is thick, so that its round ends keep their shape: 1 % of
    // a bar 100 wide and 4 thick draws 4, not 1. Zero draws nothing.
    if (v > 0)
        p.fillPath(TaPintura::capsula(QRectF(pistaR.topLeft(), QSizeF(std::max(grueso, pistaR.width() * v), grueso))),
                   m_color.actual());
}

MetricaTrabajo::MetricaTrabajo(const QString &valor, const QString &etiqueta, const TaColor &color,
                               std::optional<QString> icono, std::optional<double> fraccion, std::function<void()> onTap,
                               QWidget *parent)
    : QWidget(parent)
    , m_valor(valor)
    , m_etiqueta(etiqueta)
    , m_color(color)
    , m_icono(std::move(icono))
    , m_fraccion(fraccion)
    , m_onTap(std::move(onTap))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(sizeHint().height());
    // Only a tile with an action gets the hand cursor, the tooltip and the accessible texts.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(ayudaMetrica(etiqueta));
        setAccessibleName(etiqueta);
        setAccessibleDescription(valor);
    }
}

QSize MetricaTrabajo::sizeHint() const
{
    // These are the vertical steps of paintEvent and must change with them: padding, then the ring
    // or the optional icon and figure, a gap of 4 and the label's 14. A ring gives 90.24, so 91;
    // icon and figure 80.24, so 81; the figure alone 56.24, so 57.
    const double alto = 9.12 * 2 + (m_fraccion ? 54 : (m_icono ? 20 + 4 : 0) + 20) + 4 + 14;
    return QSize(96, int(std::ceil(alto)));
}

void MetricaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(TaPintura::redondeado(QRectF(rect()), 12), TaColor::tinte(m_color).actual());
    double y = 9.12;
    // A fraction replaces both the icon and the figure's own line: the value becomes the ring's
    // centre text.
    if (m_fraccion) {
        AnilloTrabajo::pintar(p, QRectF((width() - 54) / 2.0, y, 54, 54), *m_fraccion, m_color, 6, m_valor, std::nullopt,
                              std::nullopt);
        y += 54 + 4;
    } else {
        if (m_icono) {
            TaPintura::simbolo(p, QRectF(0, y, width(), 20), *m_icono, 15, m_color.actual());
            y += 20 + 4;
        }
        p.setPen(TaColor::textoBadge(m_color).actual());
        p.setFont(TaPintura::fuente(15, QFont::DemiBold));
        p.drawText(QRectF(6.08, y, width() - 12.16, 20), Qt::AlignCenter, m_valor);
        y += 20 + 4;
    }
    p.setPen(kGrisPie.actual());
    p.setFont(TaPintura::fuente(10));
    // Only the label is shortened to the width; the value above is drawn as it is.
    p.drawText(QRectF(6.08, y, width() - 12.16, 14), Qt::AlignCenter,
               p.fontMetrics().elidedText(m_etiqueta, Qt::ElideRight, int(width() - 12.16)));
}

void MetricaTrabajo::mouseReleaseEvent(QMouseEvent *e)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the tile before letting go cancels the tap.
    if (m_onTap && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        m_onTap();
}

AvataresTrabajo::AvataresTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir, double lado, int maximo,
                                 const TaColor &anillo, const QString &miUid, QWidget *parent)
    : QWidget(parent), m_maximo(maximo), m_lado(lado), m_anillo(anillo)
{
    fijar(uids, dir, miUid);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Rebuilds the three lists in step with m_uids: entry i of each belongs to person i, and painting
// and tooltips index them without checks. The size is fixed last because sizeHint() reads the new
// width.
void AvataresTrabajo::fijar(const QStringList &uids, const QHash<QString, Persona> &dir, const QString &miUid)
{
    const FilaAvatares f = filaAvatares(uids, miUid, m_maximo, m_lado);
    m_uids = f.uids;
    m_resto = f.resto;
    m_paso = f.paso;
    m_ancho = f.ancho;
    m_nombres.clear();
    m_ayudas.clear();
    m_fotos.clear();
    for (const QString &id : m_uids) {
        const QString nombre = nombreDeUid(id, dir, std::nullopt, QStringLiteral("Sin nombre"));
        m_nombres << nombre;
        // Only the tooltip says "Yo"; the list of names keeps the real one, which seeds the avatar
        // and gives its initials. The check for an empty miUid keeps an empty id from passing for
        // the user.
        m_ayudas << (!miUid.isEmpty() && id == miUid ? QStringLiteral("Yo") : nombre);
        const auto persona = dir.constFind(id);
        m_fotos << (persona != dir.cend() ? persona->fotoUrl : std::nullopt);
    }
    setFixedSize(sizeHint());
    update();
    // A photo asked for while painting comes later: repaint when one of ours arrives.
    if (!m_siguiendoFotos && std::any_of(m_fotos.cbegin(), m_fotos.cend(), [](const auto &f) { return f && !f->isEmpty(); })) {
        // Connected once per widget, when a photo address first appears, so repeated calls do not
        // pile up connections. The lambda reads m_fotos when the signal comes, so it also covers
        // people set later.
        m_siguiendoFotos = true;
        connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this](const QUrl &u) {
            for (const auto &f : std::as_const(m_fotos))
                if (f && QUrl(*f) == u) {
                    update();
                    return;
                }
        });
    }
}

QSize AvataresTrabajo::sizeHint() const
{
    return QSize(int(std::ceil(m_ancho)), int(std::ceil(m_lado)));
}

namespace {

const TaColor kFondoResto(QColor(255, 255, 255, 0x14), QColor(0, 0, 0, 0x14));

} // namespace

// Both the key in paintEvent and the painting take a face's data from here, so what is compared is
// what is drawn.
TaDatosAvatar AvataresTrabajo::datosCara(qsizetype i) const
{
    TaDatosAvatar d;
    d.semilla = m_nombres[i];
    d.iniciales = inicialesDeNombre(m_nombres[i]);
    d.lado = m_lado;
    d.fotoUrl = m_fotos[i];
    return d;
}

void AvataresTrabajo::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the same people shown again), the kept picture is
    // copied: each face's circle and initials drawn were some 0.25 M instructions. A face whose
    // photo is not in the image cache is painted (its paint asks the cache for it).
    TaCacheImagenes &cache = TaCacheImagenes::compartida();
    TaFormaGuardada::Clave clave;
    // Whatever pintarCaras() draws from has to be in this key, or an outdated picture would be
    // copied: counts, geometry, resolved colours and the chip's font here, then each face's data
    // below.
    clave << m_uids.size() << m_resto << m_lado << m_paso << size() << m_anillo.actual() << kFondoResto.actual()
          << kGrisPie.actual() << TaPintura::fuente(10).key();
    for (qsizetype i = 0; i < m_uids.size(); ++i) {
        const TaDatosAvatar d = datosCara(i);
        clave << d.semilla << d.iniciales;
        if (const auto url = TaAvatarCirculo::direccionFoto(d)) {
            const QImage foto = cache.imagen(*url);
            if (foto.isNull()) {
                // Painted directly and not kept: without its photo a face has no image key to be
                // told apart by.
                pintarCaras();
                return;
            }
            // cacheKey() identifies the image's contents, so another image under the same address
            // makes a new key.
            clave << url->toString() << foto.cacheKey();
        }
    }
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarCaras(); }, TaPinturaCopiada::Sitio::mismo);
}

void AvataresTrabajo::pintarCaras()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor anillo = m_anillo.actual();
    auto aro = [&](const QRectF &r) {
        p.setPen(QPen(anillo, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width of 1.5, so the whole stroke stays inside the circle and is
        // not cut at the widget's edge.
        p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    };
    for (qsizetype i = 0; i < m_uids.size(); ++i) {
        const QRectF r(i * m_paso, 0, m_lado, m_lado);
        TaAvatarCirculo::pintar(p, r, datosCara(i), TaCacheImagenes::compartida());
        // Drawn right after its own face and before the next one, so each ring separates its face
        // from the one it overlaps.
        aro(r);
    }
    if (m_resto > 0) {
        // The chip takes the slot after the last face: with three faces and a step of 20 it starts
        // at x = 60.
        const QRectF r(m_uids.size() * m_paso, 0, m_lado, m_lado);
        // The last aro() left its own pen and no brush, so both are set again for the disc.
        p.setPen(Qt::NoPen);
        p.setBrush(kFondoResto.actual());
        p.drawEllipse(r);
        p.setPen(kGrisPie.actual());
        p.setFont(TaPintura::fuente(10));
        p.drawText(r, Qt::AlignCenter, textoResto(m_resto));
        aro(r);
    }
}

// The step, not the side, finds the face: with a step of 20 and a side of 28, x = 45 gives face 2,
// although face 1 reaches to 48.
bool AvataresTrabajo::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        // The topmost circle under the pointer: later ones overlap earlier ones.
        const int i = m_paso > 0 ? std::min<int>(int(h->pos().x() / m_paso), int(m_uids.size())) : 0;
        if (i < m_uids.size())
            QToolTip::showText(h->globalPos(), m_ayudas[i], this);
        else
            QToolTip::hideText();
        // The event ends here, so QWidget does not go on to show a tooltip of its own.
        return true;
    }
    return QWidget::event(e);
}
