/*
 * Covers the parent widget while the account is being switched, painting the account's initials,
 * name and address under an optional photo. `seguir` drives it: an account shows or updates the
 * curtain, and none hides it, at once or after the rest of a minimum time. The moment the showing
 * began, held in `m_desde`, serves both that minimum and the late spinner. The event filter on the
 * parent keeps the curtain at full size and on top.
 */
#include "app/acceso/TaCortinaCambioCuenta.h"

#include "media/imagenes/TaImagenRemota.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaMemoriaColor.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace {
constexpr double kDisco = 96;
}

TaCortinaCambioCuenta::TaCortinaCambioCuenta(QWidget *contenido, Reloj &reloj, TaCacheImagenes *cacheImagenes)
    : QWidget(contenido), m_reloj(reloj), m_cacheImagenes(cacheImagenes)
{
    setObjectName(QStringLiteral("cortinaCambioCuenta"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    contenido->installEventFilter(this);
    setGeometry(contenido->rect());
}

QString TaCortinaCambioCuenta::titulo(const TaCuentaGuardada &c)
{
    const QString n = c.nombre.trimmed();
    if (!n.isEmpty())
        return n;
    const QString e = c.correo.trimmed();
    return e.isEmpty() ? QStringLiteral("Tu cuenta") : e;
}

std::optional<QString> TaCortinaCambioCuenta::subtitulo(const TaCuentaGuardada &c)
{
    const QString e = c.correo.trimmed();
    // Without a name the title is already the address, and this keeps it from appearing twice.
    if (e.isEmpty() || e == titulo(c))
        return std::nullopt;
    return e;
}

void TaCortinaCambioCuenta::seguir(const std::optional<TaCuentaGuardada> &cuenta)
{
    const quint64 g = ++m_generacion;   // a held hide of an earlier switch no longer applies
    if (cuenta) {
        const bool nueva = !m_visible;
        m_visible = cuenta;
        setAccessibleName(QStringLiteral("Cambiando a la cuenta de ") + titulo(*cuenta));
        // Only the first account of a showing starts the clocks; another account arriving before
        // the curtain hides updates the picture but restarts neither the minimum time nor the slow
        // delay.
        if (!m_desde) {
            m_desde = m_reloj.monotonoMs();
            m_reloj.programar(kLentoMs, this, [this, inicio = *m_desde] {
                // The captured start ties the callback to its showing: once the curtain has
                // hidden, `m_desde` is empty or holds a later start, and the spinner is not turned
                // on by an old delay.
                if (m_desde == inicio && m_visible) {
                    m_lento = true;
                    if (!m_giro)
                        m_giro = startTimer(80);
                    update();
                }
            });
        }
        ponerFoto(*cuenta);
        if (nueva) {
            setGeometry(parentWidget()->rect());
            raise();
            show();
        }
        update();
        return;
    }
    if (!m_desde)
        return;
    // Time still owed to the minimum: after 200 ms on screen, the hide waits `kMinimoMs` less 200.
    // The account stays painted meanwhile.
    const qint64 resta = kMinimoMs - (m_reloj.monotonoMs() - *m_desde);
    if (resta <= 0) {
        ocultar();
        return;
    }
    // Each call to `seguir` raises the generation, so a pending hide runs only if no other call
    // came after it. A second call without an account simply schedules its own hide for the time
    // left.
    m_reloj.programar(resta, this, [this, g] {
        if (g == m_generacion)
            ocultar();
    });
}

QUrl TaCortinaCambioCuenta::urlFoto(const TaCuentaGuardada &c)
{
    const QString texto = c.fotoUrl.trimmed();
    if (texto.isEmpty())
        return {};
    const QUrl u(texto, QUrl::StrictMode);
    // A text without a scheme, such as a relative path, counts as no photo.
    return u.isValid() && !u.scheme().isEmpty() ? u : QUrl();
}

QRectF TaCortinaCambioCuenta::rectDisco() const
{
    const bool conSubtitulo = m_visible && subtitulo(*m_visible);
    // Height of the whole centred block, with room kept for the spinner even while it is not
    // drawn. With a subtitle it is 96 + 20 + 34 + 18 + 20 + 20 = 208, so in a curtain 600 high the
    // disc starts at 196; without one it is 190 and starts at 205.
    const double alto = kDisco + 20 + 34 + (conSubtitulo ? 18 : 0) + 20 + 20;
    return QRectF(width() / 2.0 - kDisco / 2, (height() - alto) / 2, kDisco, kDisco);
}

void TaCortinaCambioCuenta::ponerFoto(const TaCuentaGuardada &c)
{
    const QUrl url = urlFoto(c);
    // The same photo is kept rather than loaded again, but it still moves, since a subtitle
    // appearing or going shifts the disc.
    if (m_foto && m_foto->url() == url) {
        m_foto->setGeometry(rectDisco().toAlignedRect());
        return;
    }
    delete m_foto;
    if (url.isEmpty())
        return;
    // Over the painted disc, clipped to it; while it loads, or when it fails, it draws nothing
    // and the initials painted beneath show.
    TaImagenRemota::Opciones o;
    o.modo = TaImagenRemota::Modo::Llenar;
    o.tamano = QSize(int(kDisco), int(kDisco));
    o.circular = true;
    m_foto = new TaImagenRemota(url, o, nullptr, this, m_cacheImagenes);
    m_foto->setObjectName(QStringLiteral("fotoCuenta"));
    m_foto->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_foto->setGeometry(rectDisco().toAlignedRect());
    m_foto->show();
}

void TaCortinaCambioCuenta::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_foto)
        m_foto->setGeometry(rectDisco().toAlignedRect());
}

// Clearing `m_visible` and `m_desde` is what lets the next account count as a new showing, with
// its own raise, minimum time and slow delay.
void TaCortinaCambioCuenta::ocultar()
{
    delete m_foto;
    m_visible.reset();
    m_desde.reset();
    m_lento = false;
    if (m_giro)
        killTimer(m_giro);
    m_giro = 0;
    hide();
}

bool TaCortinaCambioCuenta::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == parentWidget() && evento->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // A child added later is stacked above its siblings and would cover the curtain.
    if (objeto == parentWidget() && evento->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(objeto, evento);
}

void TaCortinaCambioCuenta::timerEvent(QTimerEvent *evento)
{
    if (evento->timerId() != m_giro)
        return QWidget::timerEvent(evento);
    m_paso = (m_paso + 1) % 12;
    update();
}

void TaCortinaCambioCuenta::paintEvent(QPaintEvent *)
{
    if (!m_visible)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TaColor marca = TaColor::marcaPorDefecto();
    const QColor c55 = taProfundizaParaBlanco(marca, 5.5).actual();
    const QColor c65 = taProfundizaParaBlanco(marca, 6.5).actual();
    const QColor c80 = taProfundizaParaBlanco(marca, 8.0).actual();
    QLinearGradient g(rect().topRight(), rect().bottomLeft());
    g.setColorAt(0, c55);
    g.setColorAt(0.5, c65);
    g.setColorAt(1, c80);
    p.fillRect(rect(), g);

    const QString t = titulo(*m_visible);
    const std::optional<QString> s = subtitulo(*m_visible);
    const QRectF disco = rectDisco();
    double y = disco.top();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, TaApariencia::compartida().oscuro() ? 0x40 : 0x14));
    // The shadow is the disc moved down 2 and grown by 2 on each side, so it shows 4 below, 2 at
    // the sides and nothing above.
    p.drawEllipse(disco.translated(0, 2).adjusted(-2, -2, 2, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(disco);
    QFont fi = taFuente(TaEstilo::cuerpo);
    fi.setPixelSize(int(kDisco * 0.38));
    fi.setWeight(QFont::DemiBold);
    p.setFont(fi);
    p.setPen(c55);
    p.drawText(disco, Qt::AlignCenter, inicialesDe(t));
    y += kDisco + 20;

    QFont ft = taFuente(TaEstilo::tituloGrande);
    ft.setPixelSize(26);
    ft.setWeight(QFont::Bold);
    p.setFont(ft);
    p.setPen(Qt::white);
    const QRectF rt(32, y, width() - 64, 34);
    // A long name loses its end, while the address below is cut in the middle so that its start
    // and its domain remain visible.
    p.drawText(rt, Qt::AlignCenter, QFontMetrics(ft).elidedText(t, Qt::ElideRight, int(rt.width())));
    y += 34 + 4;
    if (s) {
        QFont fs = taFuente(TaEstilo::leyenda1);
        p.setFont(fs);
        p.setPen(QColor(255, 255, 255, 230));
        const QRectF rs(32, y, width() - 64, 18);
        p.drawText(rs, Qt::AlignCenter, QFontMetrics(fs).elidedText(*s, Qt::ElideMiddle, int(rs.width())));
        y += 18;
    }
    y += 20;
    // `y` has moved past the subtitle only if there was one, so the spinner follows the last line
    // of text.
    if (m_lento) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(width() / 2.0 - 9, y, 18, 18), -m_paso * 30 * 16, 270 * 16);
    }
}
