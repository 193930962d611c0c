/*
 * Builds the provider part of the sign-in screen: branded buttons, a waiting row, legal links and
 * a note about phone accounts. The offer handed to the constructor decides once which blocks
 * exist. Clicks on a provider leave as the proveedorPedido signal, while cancelling and clearing a
 * notice go straight to the model. What is enabled or visible comes back the other way: each
 * change in the model runs seguirPuerta, which reads the state again and applies it. The marks and
 * small controls paint themselves.
 */
#include "gate/PuertaProveedores.h"

#include "gate/TaEnlaces.h"
#include "gate/PuertaHoja.h"
#include "gate/PuertaModel.h"
#include "theme/controles/TaAccesible.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The literals hold accents and signs such as "ó", "¿" and "›", so they are decoded as UTF-8.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// 9.12, 6.08 and 3.04 points, to whole pixels.
constexpr int kEntreBloques = 9;
constexpr int kEntreBotones = 6;
constexpr int kEntreLineas = 3;

// A text link in the 10 px style and the brand accent.
class Enlace : public QAbstractButton {
public:
    Enlace(const QString &texto, QWidget *parent) : QAbstractButton(parent)
    {
        setText(texto);
        setAccessibleName(texto);
        setFont(taFuente(TaEstilo::nota));
        setCursor(Qt::PointingHandCursor);
        TaAccesible::fijarRol(this, QAccessible::Link);
        taSeguirTema(this);
    }
    QSize sizeHint() const override
    {
        // Text widths are fractional, so both sizes round up and the width gets 2 px to spare: a
        // 41.3 px text asks for 44 px. Rounding down could cut the last letter.
        const QFontMetricsF fm(font());
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 2, int(std::ceil(fm.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The colour is looked up at each paint and not stored, so a repaint is enough to pick up
        // a change of theme.
        QColor c = TaColor::marca().actual();
        if (isDown())
            c = TaPintura::conOpacidad(c, 0.6);
        p.setPen(c);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A 1 px line in the separator colour that takes the width it is given.
class Raya : public QWidget {
public:
    explicit Raya(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        taSeguirTema(this);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), TaColor::separador().actual()); }
};

} // namespace

// --- marks -------------------------------------------------------------------

MarcaMicrosoft::MarcaMicrosoft(QWidget *parent) : QWidget(parent)
{
    TaAccesible::ocultar(this);
}

// Splits the area into four equal tiles with a gap of 8 % of the width, used both across and down.
// At 15 by 15 the gap is 1.2 and each tile 6.9, so the second column runs from 8.1 to 15. The
// order is top left, top right, bottom left, bottom right.
QList<QRectF> MarcaMicrosoft::baldosas(const QSizeF &t)
{
    const double g = 0.08 * t.width();
    const double w = (t.width() - g) / 2, h = (t.height() - g) / 2;
    return {QRectF(0, 0, w, h), QRectF(w + g, 0, w, h), QRectF(0, h + g, w, h), QRectF(w + g, h + g, w, h)};
}

void MarcaMicrosoft::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Paired by index with the tiles from baldosas; changing either order moves the colours.
    const quint32 colores[4] = {0xFFF25022, 0xFF7FBA00, 0xFF00A4EF, 0xFFFFB900};
    const QList<QRectF> b = baldosas(size());
    for (int i = 0; i < 4; ++i)
        p.fillRect(b[i], taQColor(colores[i]));
}

MarcaGoogle::MarcaGoogle(QWidget *parent) : QWidget(parent)
{
    TaAccesible::ocultar(this);
}

void MarcaGoogle::pintar(QPainter &p, const QSizeF &t)
{
    const double w = t.width(), h = t.height();
    const QPointF c(w / 2, h / 2);
    // The pen is centred on its path, so the radius is reduced by half the stroke to keep the ring
    // inside the box. At 15 px the stroke is 3.3 and the radius 5.85, and the outer edge falls at
    // 5.85 + 1.65 = 7.5, exactly half the width.
    const double s = 0.22 * w;
    const double r = (w - s) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The crossbar, clipped to the inscribed ellipse.
    QPainterPath elipse;
    elipse.addEllipse(QRectF(0, 0, w, h));
    // The bar reaches the right edge of the box, where its square corners would stick out past the
    // round outline without this clip.
    p.setClipPath(elipse);
    p.fillRect(QRectF(w / 2, h / 2 - s / 2, w - w / 2, s), taQColor(kGoogleAzul));
    p.setClipping(false);
    // The ring: angles clockwise on screen from the positive x axis; Qt counts
    // them counter-clockwise, hence the negative spans.
    const struct {
        quint32 color;
        // Degrees. The spans of 98, 120, 87 and 55 add up to 360, so each arc starts where another
        // ends. Blue ends at 405, which is 45 plus a full turn: this keeps its span positive
        // across zero, and green goes on from 45.
        double desde, hasta;
    } arcos[] = {{kGoogleRojo, 187, 285},
                 {kGoogleAzul, 285, 405},
                 {kGoogleVerde, 45, 132},
                 {kGoogleAmarillo, 132, 187}};
    const QRectF caja(c.x() - r, c.y() - r, 2 * r, 2 * r);
    for (const auto &a : arcos) {
        QPainterPath arco;
        // Moves to the start of the arc first; on an empty path arcTo would add a line from the
        // origin to it. Red, for example, starts at -187 and sweeps -98.
        arco.arcMoveTo(caja, -a.desde);
        arco.arcTo(caja, -a.desde, -(a.hasta - a.desde));
        // Flat caps stop each colour at its own angle; round or square ones would run over the
        // neighbouring arc.
        p.strokePath(arco, QPen(taQColor(a.color), s, Qt::SolidLine, Qt::FlatCap));
    }
    p.restore();
}

void MarcaGoogle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pintar(p, size());
}

// --- provider button ---------------------------------------------------------

BotonProveedor::BotonProveedor(const QString &etiqueta, QWidget *marca, QWidget *parent)
    : QAbstractButton(parent), m_marca(marca)
{
    setText(etiqueta);
    setAccessibleName(etiqueta);
    setFont(TaPintura::fuente(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The mark is created without a parent, so this makes the button its owner and deletes it with
    // the button.
    m_marca->setParent(this);
    // Mouse events over the mark go to the button, which handles the press and the click.
    m_marca->setAttribute(Qt::WA_TransparentForMouseEvents);
    taSeguirTema(this);
}

QSize BotonProveedor::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Reserves 37.08 px on both sides although the mark is only on one, so the label stays centred
    // on the whole button. A 150 px label gives 224.16, rounded up to 225.
    return {int(std::ceil(fm.horizontalAdvance(text()) + 2 * 37.08)), 28};
}

void BotonProveedor::resizeEvent(QResizeEvent *evento)
{
    // No layout manages the mark, so it is placed again at every resize. The division is between
    // integers: at a height of 28 it leaves 6 px above and 7 below.
    QAbstractButton::resizeEvent(evento);
    // The bordered style's own inset, then the mark at the leading edge.
    m_marca->setGeometry(10, (height() - 15) / 2, 15, 15);
}

void BotonProveedor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.45);
    // Half a pixel inwards, so that the 1 px outline, centred on this path, covers whole pixels
    // and is not cut at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath forma = TaPintura::redondeado(r, 6);
    p.fillPath(forma, TaColor::superficie().actual());
    if (isDown())
        p.fillPath(forma, TaPintura::conOpacidad(TaColor::etiqueta().actual(), 0.12));
    p.setPen(QPen(TaColor::separador().actual(), 1));
    p.drawPath(forma);
    // Drawn after the outline so that it covers it. The path grows back to the widget's edge, so
    // only the inner half of the 2 px stroke, 1 px, is visible.
    if (hasFocus()) {
        p.setPen(QPen(TaPintura::conOpacidad(TaColor::marca().actual(), 0.5), 2));
        p.drawPath(TaPintura::redondeado(r.adjusted(-0.5, -0.5, 0.5, 0.5), 7));
    }
    p.setPen(TaColor::etiqueta().actual());
    p.setFont(font());
    // The same insets as in sizeHint. A 200 px button leaves 125.84 px for the label, and a longer
    // one ends in an ellipsis.
    const QRectF texto = QRectF(rect()).adjusted(37.08, 0, -37.08, 0);
    p.drawText(texto, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, texto.width()));
}

// --- the screen --------------------------------------------------------------

PuertaProveedores::Oferta PuertaProveedores::Oferta::medida()
{
    // The browser sign-in's own reading of the settings, so a button shows when its sign-in can run.
    const PuertaCapacidad c = PuertaCapacidad::desde(QSettings());
    // Fields of providers without a client id stay as they were built, and the constructor makes
    // no button for them. The settings are read again at each call, unlike
    // PuertaCapacidad::medida(), which keeps its first reading.
    Oferta o;
    if (c.microsoft)
        o.microsoft = c.microsoft->clienteID;
    if (c.google)
        o.google = c.google->clienteID;
    return o;
}

QUrl PuertaProveedores::direccionTerminos()
{
    return QUrl(QStringLiteral("https://") + kAjustesDominioWeb + QStringLiteral("/legal/terminos/"));
}

QUrl PuertaProveedores::direccionPrivacidad()
{
    return QUrl(QStringLiteral("https://") + kAjustesDominioWeb + QStringLiteral("/legal/privacidad/"));
}

// The model is held by reference and must outlive this widget. The callback given to m_aviso
// empties the model's notice; otherwise the next change would hand the same notice to mostrar
// again.
PuertaProveedores::PuertaProveedores(PuertaModel &puerta, Oferta oferta, QWidget *parent)
    : QWidget(parent), abrirUrl([](const QUrl &url) { QDesktopServices::openUrl(url); }), m_puerta(puerta),
      m_oferta(std::move(oferta)),
      m_aviso(*this, {QStringLiteral("aviso"), QStringLiteral("OK"), QMessageBox::RejectRole, false},
              [this] { m_puerta.setAviso(std::nullopt); })
{
    setObjectName(QStringLiteral("PuertaProveedores"));
    setFixedWidth(kAncho);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(kEntreBloques);

    // Without any provider the separator, the buttons and the legal block are not created, and
    // their member pointers must be null for the checks in seguirPuerta.
    if (m_oferta.alguno()) {
        // The separator row.
        auto *separador = new QWidget(this);
        separador->setObjectName(QStringLiteral("separador"));
        separador->setAccessibleName(u("o continúa con"));
        auto *fila = new QHBoxLayout(separador);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(kEntreBotones);
        auto *texto = new QLabel(u("o continúa con"), separador);
        texto->setTextFormat(Qt::PlainText);
        texto->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        taEstilo(texto, TaEstilo::nota, TaColor::etiqueta2());
        // Both lines have stretch 1 and the label a fixed width, so they share the rest equally: a
        // 300 px row with a 90 px label and two 6 px gaps leaves 99 px for each.
        fila->addWidget(new Raya(separador), 1, Qt::AlignVCenter);
        fila->addWidget(texto, 0, Qt::AlignVCenter);
        fila->addWidget(new Raya(separador), 1, Qt::AlignVCenter);
        columna->addWidget(separador);

        // The buttons.
        auto *botones = new QWidget(this);
        botones->setObjectName(QStringLiteral("botones"));
        auto *col = new QVBoxLayout(botones);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(kEntreBotones);
        if (m_oferta.microsoft) {
            m_microsoft = new BotonProveedor(u("Continuar con Microsoft"), new MarcaMicrosoft, botones);
            m_microsoft->setObjectName(QStringLiteral("microsoft"));
            // The click only announces the provider. It does not disable the buttons itself; that
            // happens when the model reports that it is working.
            connect(m_microsoft, &QAbstractButton::clicked, this,
                    [this] { emit proveedorPedido(QStringLiteral("microsoft")); });
            col->addWidget(m_microsoft);
        }
        if (m_oferta.google) {
            m_google = new BotonProveedor(u("Continuar con Google"), new MarcaGoogle, botones);
            m_google->setObjectName(QStringLiteral("google"));
            connect(m_google, &QAbstractButton::clicked, this,
                    [this] { emit proveedorPedido(QStringLiteral("google")); });
            col->addWidget(m_google);
        }
        // One row for both providers. It is built here with the buttons, and seguirPuerta decides
        // when it is seen.
        m_trabajando = new QWidget(botones);
        m_trabajando->setObjectName(QStringLiteral("terminando"));
        auto *filaT = new QHBoxLayout(m_trabajando);
        filaT->setContentsMargins(0, kEntreLineas, 0, 0);
        filaT->setSpacing(kEntreBotones);
        filaT->addStretch(1);
        filaT->addWidget(new TaIndicadorCarga(m_trabajando), 0, Qt::AlignVCenter);
        auto *terminando = new QLabel(u("Terminando en tu navegador…"), m_trabajando);
        terminando->setTextFormat(Qt::PlainText);
        taEstilo(terminando, TaEstilo::nota, TaColor::etiqueta2());
        filaT->addWidget(terminando, 0, Qt::AlignVCenter);
        // The browser may be closed without an answer: the person can give up from here.
        auto *cancelar = new Enlace(u("Cancelar"), m_trabajando);
        // Kept apart from the row because the link has a visibility condition of its own.
        m_cancelar = cancelar;
        cancelar->setObjectName(QStringLiteral("cancelarNavegador"));
        connect(cancelar, &QAbstractButton::clicked, this, [this] { m_puerta.cancelarProveedor(); });
        filaT->addWidget(cancelar, 0, Qt::AlignVCenter);
        filaT->addStretch(1);
        col->addWidget(m_trabajando);
        columna->addWidget(botones);

        // The legal line and its links.
        auto *legal = new QWidget(this);
        legal->setObjectName(QStringLiteral("legal"));
        auto *colL = new QVBoxLayout(legal);
        colL->setContentsMargins(0, 0, 0, 0);
        colL->setSpacing(kEntreLineas);
        QLabel *aviso = puertaTexto(u("Al continuar aceptas los Términos y Condiciones y el Aviso de Privacidad."),
                                    TaEstilo::nota, TaColor::etiqueta3(), legal);
        aviso->setAlignment(Qt::AlignHCenter);
        colL->addWidget(aviso);
        auto *enlaces = new QHBoxLayout;
        enlaces->setSpacing(kEntreBloques);
        auto *terminos = new Enlace(u("Términos"), legal);
        terminos->setObjectName(QStringLiteral("terminos"));
        auto *privacidad = new Enlace(u("Privacidad"), legal);
        privacidad->setObjectName(QStringLiteral("privacidad"));
        connect(terminos, &QAbstractButton::clicked, this, [this] {
            // abrirUrl is a replaceable std::function, and calling an empty one would throw.
            if (abrirUrl)
                abrirUrl(direccionTerminos());
        });
        connect(privacidad, &QAbstractButton::clicked, this, [this] {
            if (abrirUrl)
                abrirUrl(direccionPrivacidad());
        });
        enlaces->addStretch(1);
        enlaces->addWidget(terminos);
        enlaces->addWidget(privacidad);
        enlaces->addStretch(1);
        colL->addLayout(enlaces);
        columna->addWidget(legal);
    }

    QLabel *nota =
        puertaTexto(u("¿Entras a Tandelo con tu número de teléfono? Ese acceso funciona solo en la app del celular. "
                      "En la computadora entra con tu correo: si tu cuenta aún no tiene uno, agrégalo desde la app del celular en "
                      "Ajustes › Tu cuenta."),
                    TaEstilo::nota, TaColor::etiqueta3(), this);
    nota->setObjectName(QStringLiteral("notaTelefono"));
    nota->setAlignment(Qt::AlignHCenter);
    // The column's spacing applies only between blocks. When the note stands alone there is
    // nothing above it, so it brings the same 9 px as its own top margin.
    nota->setContentsMargins(0, m_oferta.alguno() ? 0 : kEntreBloques, 0, 0);
    columna->addWidget(nota);

    // The signal reports later changes only, so the call that follows applies whatever state the
    // model already has. It comes last because it works on the widgets created above.
    connect(&m_puerta, &PuertaModel::cambio, this, &PuertaProveedores::seguirPuerta);
    seguirPuerta();
}

// Runs at every show, not just the first, so despertar receives both names again each time the
// screen comes back. The hook is optional and may be empty.
void PuertaProveedores::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (despertar) {
        despertar(QStringLiteral("correoTieneCuenta"));
        despertar(QStringLiteral("enviarCodigoCorreo"));
    }
}

// Derives everything from the model's present state and remembers nothing between calls, so
// repeated or merged change signals give the same result.
void PuertaProveedores::seguirPuerta()
{
    const bool trabajando = m_puerta.trabajando();
    // A provider that is not offered has no button, so either pointer can be null. Disabling both
    // prevents a second request while one is running.
    for (QAbstractButton *b : {m_microsoft, m_google})
        if (b)
            b->setEnabled(!trabajando);
    if (m_trabajando)
        m_trabajando->setVisible(trabajando);
    // The link sits inside the waiting row, so it is seen only when the row is visible too. If the
    // model is working with an empty redirect, the spinner and text appear without it.
    if (m_cancelar)   // only a browser wait can be given up
        m_cancelar->setVisible(!m_puerta.redirectEnCurso().isEmpty());

    // Passed on at every change, also when there is no notice, so that m_aviso learns of a cleared
    // one as well.
    m_aviso.mostrar(m_puerta.aviso());
}
