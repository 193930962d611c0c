/*
 * Draws the people of a task as pills, with a round icon button and a lock badge beside them. The
 * row turns uids into a name, a photo, a colour and an acceptance seal, makes one pill for each
 * uid it is given to show, and sums up the rest in a chip. A pill measures its name once, when
 * constructed, and its size, its remove zone and its drawing all build on that width. Painting
 * either goes through a kept picture chosen by a key of what is drawn, or draws directly when the
 * pill can be removed or its photo is not loaded.
 */
#include "work/kit/PersonasTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/Tarea.h"
#include "work/kit/FlujoTrabajo.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

// sizeHint, zonaQuitar and pintarPildora each add up these measures with the same literals (2 on
// the left, 14 for the remove button, 12 for the seal, 6.08 on the right). A change in one needs
// the same change in the others, or the clickable zone and the drawing drift apart.
constexpr double kAvatar = 20;
constexpr double kHueco = 5;
constexpr double kAlto = 24;   // 20 of avatar + 2 above and below
const TaColor kGrisTerciario = TaColor::etiqueta3();

QFont fuenteNombre()
{
    return TaPintura::fuente(10, QFont::DemiBold, 0.12);
}

} // namespace

TaColor colorPersonaTrabajo(const QString &uid)
{
    // The remainder keeps the index inside the palette, and the cast makes it unsigned, so it
    // cannot be negative. The same uid gets the same colour wherever it is shown.
    return TaColor::deArgb(kTaPaletaUid[size_t(taHashEstable(uid)) % kTaPaletaUid.size()]);
}

QString nombreAvatarTrabajo(const QString &uid, const QHash<QString, Persona> &dir, const QString &miUid)
{
    // Gives a name only for the user's own uid, whose pill reads "Yo" and would otherwise take its
    // initials from that word. Others get an empty string, which makes the pill fall back to its
    // visible name. An empty `miUid` matches nobody.
    return !miUid.isEmpty() && uid == miUid ? nombreDeUid(uid, dir, std::nullopt, QString()) : QString();
}

// --- Round button ---

BotonRedondoTrabajo::BotonRedondoTrabajo(const QString &icono, const TaColor &color, double lado, const QString &ayuda,
                                         bool vidrio, std::function<void()> accion, QWidget *parent)
    : QAbstractButton(parent), m_icono(icono), m_color(color), m_lado(lado), m_vidrio(vidrio)
{
    setToolTip(ayuda);
    setAccessibleName(ayuda);
    setCursor(Qt::PointingHandCursor);
    // sizeHint reads m_lado, which the initialiser list has already set.
    setFixedSize(sizeHint());
    if (accion)
        connect(this, &QAbstractButton::clicked, this, [accion] { accion(); });
    taSeguirTema(this);
}

void BotonRedondoTrabajo::setIcono(const QString &icono, const QString &ayuda)
{
    // The voice note calls this on each player report, so an unchanged icon and help text must not
    // cause a repaint.
    if (m_icono == icono && toolTip() == ayuda)
        return;
    m_icono = icono;
    setToolTip(ayuda);
    setAccessibleName(ayuda);
    update();
}

void BotonRedondoTrabajo::setColor(const TaColor &color)
{
    m_color = color;
    update();
}

QSize BotonRedondoTrabajo::sizeHint() const
{
    // Rounded up so that a fractional side is not cut off: 27.5 gives a 28-pixel widget with a
    // circle of 27.5 drawn in it.
    const int l = int(std::ceil(m_lado));
    return {l, l};
}

void BotonRedondoTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m_lado, m_lado);
    p.setPen(Qt::NoPen);
    QColor tinta;
    if (m_vidrio) {
        p.setBrush(TaColor::relleno().actual());
        p.drawEllipse(r);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the outline in by half its 0.5 width keeps the
        // stroke inside the filled circle.
        p.drawEllipse(r.adjusted(0.25, 0.25, -0.25, -0.25));
        tinta = m_color.actual();
    } else {
        // Here the colour fills the disc and the glyph is white, so the colour is first passed
        // through the adjustment for white. In the glass style the colour goes to the glyph
        // instead.
        p.setBrush(taProfundizaParaBlanco(m_color, 3).actual());
        p.drawEllipse(r);
        tinta = Qt::white;
    }
    if (isDown())
        tinta = TaPintura::conOpacidad(tinta, 0.6);
    p.setFont(TaIconos::fuente(TaPintura::ladoSimbolo(puntosSimbolo()), true));
    p.setPen(tinta);
    p.drawText(r, Qt::AlignCenter, TaIconos::glifo(m_icono));
}

// --- Person pill ---

PildoraPersonaTrabajo::PildoraPersonaTrabajo(const QString &nombre, std::optional<QString> fotoUrl, const TaColor &color,
                                             std::optional<SelloAceptacion> sello, std::function<void()> onQuitar,
                                             QWidget *parent)
    : QWidget(parent), m_nombre(nombre), m_foto(std::move(fotoUrl)), m_color(color), m_sello(std::move(sello)),
      m_onQuitar(std::move(onQuitar))
{
    // Hover events are needed for the HoverLeave that event() handles. Mouse tracking delivers
    // moves with no button pressed, which only a removable pill uses.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(bool(m_onQuitar));
    // The remove button takes the seal's place in the drawing, so the help and accessible texts
    // leave the seal out in that case as well.
    setToolTip(ayudaPildora(m_nombre, m_onQuitar ? std::nullopt : m_sello));
    setAccessibleName(accesiblePildora(m_nombre, m_onQuitar ? std::nullopt : m_sello));
    // The name shaped once: its width sizes the pill, and it is drawn as laid out when it fits.
    m_capa = std::make_shared<QTextLayout>(m_nombre, fuenteNombre());
    m_capa->setCacheEnabled(true);
    m_capa->beginLayout();
    // The huge line width keeps the name on a single line, so naturalTextWidth below measures the
    // whole of it.
    if (QTextLine l = m_capa->createLine(); l.isValid())
        l.setLineWidth(1e6);
    m_capa->endLayout();
    m_anchoNombre = std::ceil(m_capa->lineCount() ? m_capa->lineAt(0).naturalTextWidth() : 0);
    // Must follow the measuring above, because sizeHint uses m_anchoNombre.
    setFixedSize(sizeHint());
    taSeguirTema(this);
    // A photo that was not in the cache at the first paint arrives later; this repaints the pill
    // when the loaded address is its own.
    if (m_foto && !m_foto->isEmpty())
        connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, [this](const QUrl &u) {
            if (m_foto && u == QUrl(*m_foto))
                update();
        });
}

void PildoraPersonaTrabajo::setNombreAvatar(const QString &nombre)
{
    // Changes the avatar's seed and initials only. The width comes from m_nombre, so no new size
    // is needed.
    m_nombreAvatar = nombre;
    update();
}

QString PildoraPersonaTrabajo::iniciales() const
{
    return inicialesDeNombre(m_nombreAvatar.isEmpty() ? m_nombre : m_nombreAvatar);
}

QRectF PildoraPersonaTrabajo::zonaQuitar() const
{
    // An empty rectangle contains no point, so without a remove action the hover and click tests
    // fail by themselves.
    if (!m_onQuitar)
        return {};
    // For a name 40 wide the zone starts at x = 2 + 20 + 5 + 40 + 5 = 72 and y = (24 - 14) / 2 =
    // 5.
    return QRectF(2 + kAvatar + kHueco + m_anchoNombre + kHueco, (kAlto - 14) / 2, 14, 14);
}

QSize PildoraPersonaTrabajo::sizeHint() const
{
    // For a name 40 wide: 67 up to the end of the name, plus 5 + 14 for the remove button and 6.08
    // at the end, gives 92.08, so 93 pixels. With a seal it is 90.08, so 91; with neither, 73.08,
    // so 74.
    double ancho = 2 + kAvatar + kHueco + m_anchoNombre;
    if (m_onQuitar || m_sello)
        ancho += kHueco + (m_onQuitar ? 14 : 12);
    ancho += 6.08;
    return {int(std::ceil(ancho)), int(kAlto)};
}

TaDatosAvatar PildoraPersonaTrabajo::datosAvatar() const
{
    TaDatosAvatar d;
    d.semilla = m_nombreAvatar.isEmpty() ? m_nombre : m_nombreAvatar;
    d.iniciales = iniciales();
    d.fotoUrl = m_foto;
    d.lado = kAvatar;
    return d;
}

void PildoraPersonaTrabajo::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the same person shown again), the kept picture is
    // copied: the capsule, the avatar and the seal drawn were some 0.2 M instructions. A pill with a
    // remove button follows the pointer, and one whose photo is not in the image cache asks for it
    // as it paints: those are painted.
    const TaDatosAvatar d = datosAvatar();
    // The key has to hold whatever pintarPildora draws from, including colours already resolved
    // for the current theme. Something drawn but left out of it would go on showing the old
    // picture after a change.
    TaFormaGuardada::Clave clave;
    clave << m_nombre << d.semilla << d.iniciales << size() << m_anchoNombre << TaColor::tinte(m_color).actual()
          << TaColor::textoBadge(m_color).actual() << fuenteNombre().key() << m_sello.has_value();
    if (m_sello)
        clave << m_sello->glifo << TaColor(QColor::fromRgba(m_sello->oscuro), QColor::fromRgba(m_sello->claro)).actual();
    bool guardable = !m_onQuitar;
    // A pill with no photo address can be kept, drawn with its initials. With an address, the
    // picture's cacheKey joins the key, so a different image under the same address is drawn anew.
    if (const auto url = TaAvatarCirculo::direccionFoto(d)) {
        const QImage foto = TaCacheImagenes::compartida().imagen(*url);
        guardable = guardable && !foto.isNull();
        clave << url->toString() << foto.cacheKey();
    }
    if (guardable)
        TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarPildora(); }, TaPinturaCopiada::Sitio::mismo);
    else
        pintarPildora();
}

void PildoraPersonaTrabajo::pintarPildora()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(TaColor::tinte(m_color).actual());
    p.drawPath(TaPintura::capsula(r));

    TaAvatarCirculo::pintar(p, QRectF(2, 2, kAvatar, kAvatar), datosAvatar(), TaCacheImagenes::compartida());

    double x = 2 + kAvatar + kHueco;
    p.setFont(fuenteNombre());
    p.setPen(TaColor::textoBadge(m_color).actual());
    // The room left for the name after the avatar, the right margin and the button or seal. In the
    // 93-pixel example it is 93 - 27 - 6.08 - 19 = 40.92, enough for 40, so the prepared layout is
    // drawn. The elided text serves a pill narrower than its hint.
    const double disponible = std::max(0.0, width() - x - 6.08 - (m_onQuitar ? kHueco + 14 : m_sello ? kHueco + 12 : 0));
    if (m_anchoNombre <= disponible + 0.5 && m_capa->lineCount())
        m_capa->draw(&p, QPointF(x, (kAlto - m_capa->lineAt(0).height()) / 2));
    else
        p.drawText(QRectF(x, 0, disponible, kAlto), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(p.font()).elidedText(m_nombre, Qt::ElideRight, disponible));
    x += m_anchoNombre + kHueco;
    if (m_onQuitar) {
        // Hover is worked out from the cursor at paint time and not stored, so each change of it
        // needs a repaint: mouseMoveEvent and event() ask for one.
        const bool encima = underMouse() && zonaQuitar().contains(mapFromGlobal(QCursor::pos()));
        TaPintura::simbolo(p, zonaQuitar(), QStringLiteral("xmark.circle.fill"), 11,
                           TaPintura::conOpacidad(kGrisTerciario.actual(), encima ? 1.0 : 0.85));
    } else if (m_sello) {
        TaPintura::simbolo(p, QRectF(x, (kAlto - 12) / 2, 12, 12), m_sello->glifo, 10,
                           TaColor(QColor::fromRgba(m_sello->oscuro), QColor::fromRgba(m_sello->claro)).actual());
    }
}

void PildoraPersonaTrabajo::mouseMoveEvent(QMouseEvent *evento)
{
    if (m_onQuitar) {
        const bool encima = zonaQuitar().contains(evento->position());
        setCursor(encima ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(encima ? QStringLiteral("Quitar a ") + m_nombre : m_nombre);
        update();
    }
    QWidget::mouseMoveEvent(evento);
}

void PildoraPersonaTrabajo::mouseReleaseEvent(QMouseEvent *evento)
{
    // Removal happens on release, and only if the left button comes up inside the zone, so
    // dragging off the cross before letting go cancels it.
    if (m_onQuitar && evento->button() == Qt::LeftButton && zonaQuitar().contains(evento->position())) {
        const std::function<void()> quitar = m_onQuitar;   // the pill may go with the change
        quitar();
        // Returns without touching a member or the base class, as the pill may already be
        // destroyed.
        return;
    }
    QWidget::mouseReleaseEvent(evento);
}

bool PildoraPersonaTrabajo::event(QEvent *evento)
{
    // No mouse move arrives once the pointer has left, so without this the cross would stay at its
    // full hover opacity.
    if (evento->type() == QEvent::HoverLeave)
        update();
    return QWidget::event(evento);
}

// --- Row of people ---

FilaPersonasTrabajo::FilaPersonasTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir,
                                         const QString &miUid, const QHash<QString, QString> &aceptacion,
                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filaPersonas"));
    auto *flujo = new FlujoTrabajo(6, 4, this);
    flujo->setContentsMargins(0, 0, 0, 0);
    const FilaPildoras fila = filaPildoras(uids, miUid);
    for (const QString &uid : fila.uids) {
        // The own uid reads "Yo"; a person whose name cannot be found reads "Sin nombre".
        const QString nombre = !miUid.isEmpty() && uid == miUid
            ? QStringLiteral("Yo")
            : nombreDeUid(uid, dir, std::nullopt, QStringLiteral("Sin nombre"));
        const auto p = dir.constFind(uid);
        // Stays empty for a uid missing from the directory, and the pill then listens for no
        // photo.
        std::optional<QString> foto;
        if (p != dir.cend())
            foto = p->fotoUrl;
        const auto estado = aceptacion.constFind(uid);
        // The empty remove action makes these pills show their seal. A uid with no entry in
        // `aceptacion` passes nullopt, which is kept apart from a state that is present.
        auto *pildora = new PildoraPersonaTrabajo(
            nombre, foto, colorPersonaTrabajo(uid),
            selloAceptacionTrabajo(estado == aceptacion.cend() ? std::nullopt : std::optional(*estado)), {}, this);
        pildora->setNombreAvatar(nombreAvatarTrabajo(uid, dir, miUid));
        flujo->addWidget(pildora);
        m_pildoras.append(pildora);
    }
    if (fila.resto > 0) {
        m_resto = chipTrabajo(fila.textoResto, TaColor::gris(), std::nullopt, false, false, {}, fila.ayudaResto, this);
        flujo->addWidget(m_resto);
    }
}

// --- Lock badge ---

CandadoTrabajo::CandadoTrabajo(const TaBloqueo &bloqueo, std::optional<QString> texto, std::function<void()> accion,
                               QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(QStringLiteral("candado"));
    // The default text applies only when none is given; an empty string that is passed stays
    // empty.
    setText(texto.value_or(QStringLiteral("Sin permiso")));
    setIcon(TaIconos::icono(QStringLiteral("lock.fill"), TaColor::etiqueta2().actual(), 14));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setToolTip(bloqueo.mensaje());
    setAccessibleDescription(bloqueo.mensaje());
    // Every lock the gate gives is a position lock: the badge explains, it cannot be pressed.
    setEnabled(false);
    if (accion)
        connect(this, &QToolButton::clicked, this, [accion] { accion(); });
}
