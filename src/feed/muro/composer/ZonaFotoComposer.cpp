/*
 * Draws the photo part of the composer as two alternating pages, one inviting a photo and one
 * showing the chosen photo, and defines the dashed button that the files zone uses too. The zone
 * does not choose, paste or remove anything: clicks and drops go out through its callbacks, and an
 * unset callback makes them do nothing. The owner answers by calling mostrar, which alone switches
 * the page and fills it, so the screen stays as it was until that call.
 */
#include "feed/muro/composer/ZonaFotoComposer.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the text shown in the paste button's tooltip and the hint beside it; no key is bound here,
// so changing it does not change the shortcut.
const QString kAtajoPegar = QStringLiteral("Ctrl+Mayús+V");

QPushButton *boton(const QString &id, const QString &simbolo, const QString &texto, const QString &ayuda, QWidget *padre,
                   bool plano = false, QColor color = {})
{
    // An invalid colour, the default, means the brand colour; only "Quitar" passes its own.
    auto *b = new QPushButton(TaIconos::icono(simbolo, color.isValid() ? color : TaColor::marca().actual(), 16), texto, padre);
    b->setObjectName(id);
    b->setToolTip(ayuda);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Enter in a field
    // could then press one of these instead of the sheet's main button.
    b->setAutoDefault(false);
    b->setFlat(plano);
    return b;
}

} // namespace

// A button whose face is made of child labels in a layout, over a background painted by hand. An
// empty nota adds no third label, so no gap is left for it.
BotonSoltarComposer::BotonSoltarComposer(const QString &id, const QString &simbolo, int tamanoSimbolo, int espacio,
                                         const QString &accesible, const QString &texto, const QString &nota, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(id);
    setAccessibleName(accesible);
    setToolTip(texto);
    setCursor(Qt::PointingHandCursor);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 16, 12, 16);
    v->setSpacing(espacio);
    auto *icono = new QLabel(this);
    icono->setPixmap(TaIconos::icono(simbolo, taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual(), tamanoSimbolo).pixmap(tamanoSimbolo, tamanoSimbolo));
    icono->setAlignment(Qt::AlignCenter);
    v->addWidget(icono);
    auto *t = taEtiqueta(texto, TaEstilo::subencabezado, std::nullopt, this);
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    v->addWidget(t);
    QList<QLabel *> etiquetas{icono, t};
    if (!nota.isEmpty()) {
        auto *n = taEtiqueta(nota, TaEstilo::nota, taDinamico(0xFF78787C, 0xFF86868A), this);
        n->setAlignment(Qt::AlignCenter);
        n->setWordWrap(true);
        v->addWidget(n);
        etiquetas << n;
    }
    // The labels cover much of the button; letting mouse events through makes a click on the icon
    // or the text count as a click on the button.
    for (QLabel *l : etiquetas)
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BotonSoltarComposer::sizeHint() const
{
    // The constructor installs the layout, so layout() is not null in this or the other size
    // methods.
    return layout()->sizeHint();
}

QSize BotonSoltarComposer::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool BotonSoltarComposer::hasHeightForWidth() const
{
    return layout()->hasHeightForWidth();
}

int BotonSoltarComposer::heightForWidth(int ancho) const
{
    // The texts wrap, so a narrower button needs more height. At a width of 200 the side margins
    // of 12 leave 176 for the text, and the parent's layout asks here how tall that makes the
    // button.
    return layout()->totalHeightForWidth(ancho);
}

void BotonSoltarComposer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the 1-wide line on whole pixels: in a button 100 wide it runs from
    // 0.5 to 99.5 and fills the first and last pixel columns at normal scale, instead of being
    // blurred or clipped.
    const QPainterPath forma = TaPintura::redondeado(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16);
    p.fillPath(forma, taDinamico(0xFF333335, 0xFFF2F2F7).actual());
    QPen borde(TaColor::separador().actual(), 1);
    // Dash lengths are measured in pen widths, so 5 on and 4 off are also 5 and 4 units here; a
    // thicker pen would stretch them.
    borde.setDashPattern({5, 4});
    p.setPen(borde);
    p.drawPath(forma);
}

// Both pages are built once and stay in the same layout, where a hidden one takes no room. The
// callbacks are read at each click or drop, so they can be assigned after construction.
ZonaFotoComposer::ZonaFotoComposer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("zonaFoto"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);

    // Without a photo.
    // Two pages, one shown (not a stack: a stack is as tall as its tallest page).
    auto *vacia = new QWidget(this);
    m_vacia = vacia;
    auto *cv = new QVBoxLayout(vacia);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(8);
    auto *soltar = new BotonSoltarComposer(QStringLiteral("soltarFoto"), QStringLiteral("photo.badge.plus"), 22, 6,
                                           QStringLiteral("Elegir o soltar una foto"),
                                           QStringLiteral("Arrastra una foto aquí o pulsa para elegirla"),
                                           QStringLiteral("JPG, PNG, HEIC… Se reescala a 1600 px antes de subir."), vacia);
    m_soltar = soltar;
    connect(soltar, &QAbstractButton::clicked, this, [this] {
        if (onElegir)
            onElegir();
    });
    // The dropped URLs are passed on as they come, without turning them into local paths as the
    // files zone does; the receiver decides what can be used as a photo.
    TaSoltarArchivos::aplicar(soltar, true, QStringLiteral("Suelta la foto aquí"), 16, false, [this](const QList<QUrl> &urls) {
        if (onSoltar)
            onSoltar(urls);
    });
    cv->addWidget(soltar);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(8);
    QPushButton *elegir = boton(QStringLiteral("elegirFoto"), QStringLiteral("photo.badge.plus"), QStringLiteral("Elegir foto…"),
                                QStringLiteral("Elegir una imagen del disco"), vacia);
    QPushButton *pegar = boton(QStringLiteral("pegarFoto"), QStringLiteral("doc.on.clipboard"), QStringLiteral("Pegar imagen"),
                               QStringLiteral("Pegar la imagen del portapapeles (") + kAtajoPegar + QStringLiteral(")"), vacia);
    connect(elegir, &QPushButton::clicked, this, [this] {
        if (onElegir)
            onElegir();
    });
    connect(pegar, &QPushButton::clicked, this, [this] {
        if (onPegar)
            onPegar();
    });
    fila->addWidget(elegir);
    fila->addWidget(pegar);
    fila->addWidget(taEtiqueta(kAtajoPegar, TaEstilo::nota, taDinamico(0xFF78787C, 0xFF86868A), vacia));
    fila->addStretch(1);
    cv->addLayout(fila);
    // The notice belongs to the empty page, so it disappears with that page as soon as a photo is
    // shown.
    m_aviso = taEtiqueta(QString(), TaEstilo::nota, TaColor::naranja(), vacia);
    m_aviso->setObjectName(QStringLiteral("avisoFoto"));
    m_aviso->setWordWrap(true);
    m_aviso->hide();
    cv->addWidget(m_aviso);
    v->addWidget(vacia);

    // With one.
    auto *elegida = new QWidget(this);
    m_elegida = elegida;
    auto *ce = new QVBoxLayout(elegida);
    ce->setContentsMargins(0, 0, 0, 0);
    ce->setSpacing(8);
    auto *rotulo = new QHBoxLayout;
    rotulo->setSpacing(4);
    auto *ir = new QLabel(elegida);
    ir->setPixmap(TaIconos::icono(QStringLiteral("photo"), TaColor::etiqueta2().actual(), 12).pixmap(12, 12));
    rotulo->addWidget(ir);
    rotulo->addWidget(taEtiqueta(QStringLiteral("Adjunta"), TaEstilo::nota, TaColor::etiqueta2(), elegida));
    rotulo->addStretch(1);
    ce->addLayout(rotulo);
    auto *f = new QHBoxLayout;
    f->setSpacing(12);
    m_miniatura = new QLabel(elegida);
    m_miniatura->setObjectName(QStringLiteral("vistaFoto"));
    // mostrar sizes its drawing from this label, so the fixed size must be set before the first
    // photo is shown.
    m_miniatura->setFixedSize(78, 58);
    f->addWidget(m_miniatura);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    m_nombre = taEtiqueta(QString(), TaEstilo::subencabezado, std::nullopt, elegida);
    m_nombre->setObjectName(QStringLiteral("nombreFoto"));
    m_detalle = taEtiqueta(QString(), TaEstilo::nota, taDinamico(0xFF9C9CA2, 0xFF6C6C70), elegida);
    m_detalle->setObjectName(QStringLiteral("detalleFoto"));
    textos->addWidget(m_nombre);
    textos->addWidget(m_detalle);
    f->addLayout(textos, 1);
    QPushButton *cambiar = boton(QStringLiteral("cambiarFoto"), QStringLiteral("photo.on.rectangle"), QStringLiteral("Cambiar"),
                                 QStringLiteral("Elegir otra foto"), elegida, true);
    QPushButton *quitar = boton(QStringLiteral("quitarFoto"), QStringLiteral("xmark.circle.fill"), QStringLiteral("Quitar"),
                                QStringLiteral("Quitar la foto"), elegida, true, TaColor::rojo().actual());
    connect(cambiar, &QPushButton::clicked, this, [this] {
        if (onElegir)
            onElegir();
    });
    connect(quitar, &QPushButton::clicked, this, [this] {
        if (onQuitar)
            onQuitar();
    });
    f->addWidget(cambiar);
    f->addWidget(quitar);
    ce->addLayout(f);
    auto *nota = taEtiqueta(QStringLiteral("Se subirá al publicar (se reescala a 1600 px, igual que en el móvil). La verás en el muro al "
                                           "instante y la foto termina de subir en segundo plano."),
                            TaEstilo::nota, taDinamico(0xFF9C9CA2, 0xFF6C6C70), elegida);
    nota->setObjectName(QStringLiteral("notaFoto"));
    nota->setWordWrap(true);
    ce->addWidget(nota);
    v->addWidget(elegida);
    // Both pages are visible by default; this first call leaves just the empty one, with no
    // notice.
    mostrar(std::nullopt, QString());
}

// Width, height and size on one line: a photo of 1600 by 1200 gives "1600 × 1200 · " followed by
// the size as the storage code words it.
QString ZonaFotoComposer::detalle(const FeedImagenElegida &foto)
{
    return QString::number(foto.ancho) + QStringLiteral(" × ") + QString::number(foto.alto) + QStringLiteral(" · ")
        + TaAlmacenamiento::textoTamano(foto.bytes);
}

// Each call describes the whole state, so whatever the previous one showed is replaced. Given a
// photo and a notice together, the photo wins and the notice is dropped.
void ZonaFotoComposer::mostrar(const std::optional<FeedImagenElegida> &foto, const QString &aviso)
{
    m_vacia->setVisible(!foto);
    m_elegida->setVisible(foto.has_value());
    // A notice shows only while there is no photo.
    m_aviso->setText(foto ? QString() : aviso);
    m_aviso->setVisible(!foto && !aviso.isEmpty());
    // The chosen page keeps its old name and thumbnail while hidden; they are overwritten below
    // before it is next seen with a photo.
    if (!foto)
        return;
    m_nombre->setText(foto->nombre);
    m_detalle->setText(detalle(*foto));
    // Made in device pixels so the thumbnail stays sharp: at a ratio of 2, the 78 by 58 label gets
    // a pixmap of 156 by 116. Setting the ratio before painting lets the code below work in the
    // label's own units.
    QPixmap mini(m_miniatura->size() * devicePixelRatioF());
    mini.setDevicePixelRatio(devicePixelRatioF());
    // A new pixmap has undefined contents, and the corners outside the rounded clip are never
    // painted. With no preview image the thumbnail stays fully transparent, while name and detail
    // still show.
    mini.fill(Qt::transparent);
    if (!foto->vista.isNull()) {
        QPainter p(&mini);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r(QPointF(0, 0), QSizeF(m_miniatura->size()));
        p.setClipPath(TaPintura::redondeado(r, 10));
        // Filled, the longer side cropped.
        const QSizeF s = QSizeF(foto->vista.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        // The picture is scaled until it covers the frame, centred, and the clip cuts the rest. A
        // preview of 200 by 100 becomes 116 by 58 and starts at 39 - 58 = -19, so 19 units are
        // lost on each side and nothing in height.
        p.drawImage(QRectF(r.center() - QPointF(s.width(), s.height()) / 2, s), foto->vista);
    }
    m_miniatura->setPixmap(mini);
}
