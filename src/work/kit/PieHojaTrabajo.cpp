/*
 * Draws the top and bottom of a sheet and routes its keys to its buttons. The header builds its
 * icon tile and labels once; later changes look those children up by type or object name instead
 * of holding pointers to them. Its band is painted by a static function that needs only a painter,
 * a rectangle and a colour, so other views can call it without a header. In the footer, clicks and
 * keys both go through the two buttons, which makes the accept button's enabled state the single
 * switch for the action.
 */
#include "work/kit/PieHojaTrabajo.h"

#include "work/kit/VaciosTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/color/TaCopiaDirecta.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaFranjas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

CabeceraHojaTrabajo::CabeceraHojaTrabajo(const QString &titulo, const QString &subtitulo, const QString &icono,
                                         const TaColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setObjectName(QStringLiteral("cabeceraHoja"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(16, 12, 16, 12);
    h->setSpacing(9);
    h->addWidget(new IconoTrabajo(icono, color, 32, this));
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    auto *t = new QLabel(titulo, this);
    t->setObjectName(QStringLiteral("tituloHoja"));
    taEstilo(t, TaEstilo::titulo3);
    v->addWidget(t);
    if (!subtitulo.isEmpty()) {
        auto *s = new QLabel(subtitulo, this);
        s->setObjectName(QStringLiteral("subtituloHoja"));
        taEstilo(s, TaEstilo::nota);
        v->addWidget(s);
    }
    h->addLayout(v, 1);
}

void CabeceraHojaTrabajo::setColor(const TaColor &color)
{
    m_color = color;
    if (auto *icono = findChild<IconoTrabajo *>())
        icono->setColor(color);
    update();
}

void CabeceraHojaTrabajo::setSubtitulo(const QString &subtitulo)
{
    // The label exists only when the constructor got a non-empty subtitle; otherwise nothing is
    // found and the call has no effect.
    if (auto *s = findChild<QLabel *>(QStringLiteral("subtituloHoja")))
        s->setText(subtitulo);
}

void CabeceraHojaTrabajo::pintarBanda(QPainter &p, const QRectF &r, const TaColor &color)
{
    // The surface and the tint's gradient across: a task's header is hundreds of rows tall, and
    // these fills went to Qt's thread pool at every switch of task (the painting thread waiting
    // for woken threads on a busy machine), some 2 M instructions in all. Painted in bands, none
    // goes to the pool; kept as an opaque picture of the band's size, a band painted again is its
    // rows copied (a task after a task). The pixels are those of one paint.
    const QColor superficie = TaColor::superficie().actual(), tinte = TaColor::tinte(color).actual();
    // The gradient is anchored to the corners of the rectangle passed in, so the same fill serves
    // the band in place and the picture that starts at 0,0.
    const auto fondo = [&](QPainter &q, const QRectF &a) {
        QLinearGradient g(a.topLeft(), a.bottomRight());
        g.setColorAt(0, tinte);
        g.setColorAt(1, Qt::transparent);
        taPintarEnFranjas(q, a, [&] {
            q.fillRect(a, superficie);
            q.fillRect(a, g);
        });
    };
    TaCopiaDirecta copia(p);
    const QRect enteros = r.toRect();
    // Only whole pixels can be copied: a band with a fractional edge, such as a top of 10.5, takes
    // the painted path below, as do an empty one and one over 4096 on a side.
    if (copia.valida() && QRectF(enteros) == r && !enteros.isEmpty() && enteros.width() <= 4096 && enteros.height() <= 4096) {
        TaFormaGuardada::Clave clave;
        // The key holds the resolved colours, so a change of theme or tint makes another picture.
        // The position is left out because the picture does not depend on it.
        clave << QStringLiteral("bandaTrabajo") << enteros.size() << superficie << tinte;
        const QImage &guardada = TaFormaGuardada::guardada(clave, [&] {
            QImage img(enteros.size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has uninitialised pixels and the fills blend over what is there, so it
            // is cleared first.
            img.fill(Qt::transparent);
            QPainter q(&img);
            fondo(q, QRectF(QPointF(0, 0), r.size()));
            return img;
        });
        copia.copiar(enteros.topLeft(), guardada, guardada.rect());
    } else {
        fondo(p, r);
    }
    // The bar and the hairline go on top after either path, which is why the full colour and the
    // separator are not in the key.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), color.actual());
    p.fillRect(QRectF(r.left(), r.bottom() - 0.5, r.width(), 0.5), TaColor::separador().actual());
}

void CabeceraHojaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintarBanda(p, rect(), m_color);
}

PieHojaTrabajo::PieHojaTrabajo(const QString &textoAccion, bool habilitado, std::function<void()> onCancelar,
                               std::function<void()> onAceptar, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pieHoja"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(6);
    h->addStretch(1);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("cancelarHoja"));
    // In a dialog an auto-default button becomes the default when it takes focus, and Return would
    // then cancel.
    m_cancelar->setAutoDefault(false);
    m_aceptar = new QPushButton(textoAccion, this);
    m_aceptar->setObjectName(QStringLiteral("aceptarHoja"));
    m_aceptar->setDefault(true);
    h->addWidget(m_cancelar);
    h->addWidget(m_aceptar);
    // Calling an empty std::function throws, so either callback may be left out.
    connect(m_cancelar, &QPushButton::clicked, this, [onCancelar] {
        if (onCancelar)
            onCancelar();
    });
    connect(m_aceptar, &QPushButton::clicked, this, [onAceptar] {
        if (onAceptar)
            onAceptar();
    });
    // The sheet's keys: Escape cancels; Return (and Enter) run the action while it is enabled.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, m_cancelar, &QPushButton::click);
    // Qt gives the main Return and the keypad Enter different key codes, so each needs its own
    // shortcut.
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto *ret = new QShortcut(QKeySequence(k), this, nullptr, nullptr, Qt::WindowShortcut);
        connect(ret, &QShortcut::activated, this, [this] {
            if (m_aceptar->isEnabled())
                m_aceptar->click();
        });
    }
    setHabilitado(habilitado);
}

void PieHojaTrabajo::setHabilitado(bool habilitado)
{
    m_aceptar->setEnabled(habilitado);
}

void PieHojaTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), TaColor::superficie().actual());
    p.fillRect(QRectF(0, 0, width(), 0.5), TaColor::separador().actual());
}
