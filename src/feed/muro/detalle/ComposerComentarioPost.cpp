/*
 * The field's text is the centre of the composer: typing, picking a chip, replying and clearing
 * all change it, and its change signal then recomputes the suggestions strip and the rights,
 * avatar and button. The uids of picked or replied-to members build up beside the text in a set
 * that later edits leave alone. Sending hands the text, the directory and that set to
 * `feedMencionesAEnviar`, which decides the uids that go with the comment, and then empties both.
 * The detail view also asks for a refresh when the model changes.
 */
#include "feed/muro/detalle/ComposerComentarioPost.h"

#include "feed/FeedComentariosDetalle.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPost.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "kit/TaSeparador.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Shown by both the field and the button, so the two give the same reason.
const QString kSinPermiso = QStringLiteral("Tu puesto no puede comentar ni reaccionar. Pídeselo a un administrador.");

// Initials, colour and seed all come from the name, so only the name and the photo can change an
// avatar's look at a given size; `refrescar` relies on this when it compares two of them.
TaDatosAvatar avatarDe(const QString &nombre, const QString &foto, double lado)
{
    TaDatosAvatar a;
    a.semilla = nombre;
    a.iniciales = feedIniciales(nombre);
    a.color = TaColor::deArgb(0xFF000000u | feedColorInt(nombre));   // the alpha byte is ignored
    if (!foto.isEmpty())
        a.fotoUrl = foto;
    a.lado = lado;
    a.etiqueta = nombre;
    return a;
}

// A member's avatar as a chip's icon (the photo when the shared cache holds it).
QIcon iconoAvatar(const TaDatosAvatar &a, qreal escala)
{
    // Sized in device pixels: a side of 22 at a scale of 1.5 gives 33 by 33. The ratio set next
    // lets the painter go on working in points, from 0 to 22.
    QPixmap px(QSize(int(a.lado), int(a.lado)) * escala);
    px.setDevicePixelRatio(escala);
    // A new pixmap's contents are undefined, so the corners outside the circle need clearing
    // first.
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    TaAvatarCirculo::pintar(p, QRectF(0, 0, a.lado, a.lado), a, TaCacheImagenes::compartida());
    return QIcon(px);
}

// The bar over the canvas: a capsule of the surface colour with a hairline border, 12 points in.
class BarraComentario : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), TaColor::lienzo().actual());
        // The 12-point inset plus half of the 0.5 pen: the stroke is centred on this rectangle, so
        // its outer edge falls exactly at 12.
        const QRectF capsula = QRectF(rect()).adjusted(12.25, 12.25, -12.25, -12.25);
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.setBrush(TaColor::superficie().actual());
        p.drawRoundedRect(capsula, capsula.height() / 2, capsula.height() / 2);
    }
};

} // namespace

ComposerComentarioPost::ComposerComentarioPost(FeedModelo &modelo, FeedComentariosStore &comentarios, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_coms(comentarios)
{
    setObjectName(QStringLiteral("composerComentario"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // The suggestions strip, 42 points high, while an "@" finds members.
    m_tira = new QWidget(this);
    m_tira->setObjectName(QStringLiteral("sugerenciasMencion"));
    m_tira->setAutoFillBackground(true);
    auto *vt = new QVBoxLayout(m_tira);
    vt->setContentsMargins(0, 0, 0, 0);
    vt->setSpacing(0);
    m_desplazable = new QScrollArea(m_tira);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    // Both bars stay off because a horizontal one would take its height out of the 42 points left
    // for the chips.
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFixedHeight(42);
    auto *contenido = new QWidget(m_desplazable);
    m_chips = new QHBoxLayout(contenido);
    m_chips->setContentsMargins(12, 6, 12, 6);
    m_chips->setSpacing(8);
    // This stretch stays the last item of the row: it keeps the chips at the leading side, and
    // `ponerSugerencias` counts on it when it empties and fills the row.
    m_chips->addStretch(1);
    m_desplazable->setWidget(contenido);
    vt->addWidget(m_desplazable);
    vt->addWidget(new TaSeparador(Qt::Horizontal, m_tira));
    m_tira->hide();
    v->addWidget(m_tira);

    // The bar: my avatar, the field and the send button.
    auto *marco = new BarraComentario(this);
    marco->setObjectName(QStringLiteral("barraComentario"));
    m_barra = new QHBoxLayout(marco);
    // The capsule is painted 12 points in, so these margins leave 12 points inside it at the sides
    // and 9 above and below. With the 28-point button as the tallest item, the capsule is 46 high.
    m_barra->setContentsMargins(24, 12 + 9, 24, 12 + 9);
    m_barra->setSpacing(10);
    m_campo = new QLineEdit(marco);
    m_campo->setObjectName(QStringLiteral("campoComentario"));
    // Above QLineEdit's own default of 32767 characters; text past the limit is cut.
    m_campo->setMaxLength(65536);
    m_campo->setFrame(false);
    m_campo->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    taEstilo(m_campo, TaEstilo::nota, TaColor::etiqueta());
    m_enviar = new QPushButton(marco);
    m_enviar->setObjectName(QStringLiteral("enviarComentario"));
    m_enviar->setFlat(true);
    m_enviar->setCursor(Qt::PointingHandCursor);
    m_enviar->setAccessibleName(QStringLiteral("Enviar comentario"));
    m_enviar->setIconSize(QSize(20, 20));
    m_enviar->setFixedSize(28, 28);
    m_barra->addWidget(m_campo, 1);
    m_barra->addWidget(m_enviar);
    v->addWidget(marco);

    // Return does not pass through the button, so a disabled button does not stop it; `enviar`
    // checks the right itself.
    connect(m_campo, &QLineEdit::returnPressed, this, &ComposerComentarioPost::enviar);
    connect(m_enviar, &QPushButton::clicked, this, &ComposerComentarioPost::enviar);
    connect(m_campo, &QLineEdit::textChanged, this, [this] {
        ponerSugerencias();
        refrescar();
    });
    // The send icon takes the brand colour while there is text, so it is made again when that
    // colour changes.
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, &ComposerComentarioPost::refrescar);
    refrescar();
}

QList<QPushButton *> ComposerComentarioPost::chips() const
{
    // The trailing stretch has no widget, and the cast of a null pointer gives null, so it is left
    // out.
    QList<QPushButton *> r;
    for (int i = 0; i < m_chips->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_chips->itemAt(i)->widget()))
            r << b;
    return r;
}

void ComposerComentarioPost::ponerSugerencias()
{
    const QList<FeedMiembro> ofrecidos = feedSugerenciasMencion(m_campo->text(), m_modelo.directorio().miembros());
    QStringList uids;
    for (const FeedMiembro &m : ofrecidos)
        uids << m.id;
    // The chips are rebuilt only when the offered uids or their order change; a further letter
    // that still finds the same members keeps the buttons as they are.
    if (uids != m_ofrecidos) {
        m_ofrecidos = uids;
        // Stops at one item, the stretch. `takeAt` hands over the layout item without deleting its
        // widget, hence the two deletes.
        while (m_chips->count() > 1) {
            QLayoutItem *it = m_chips->takeAt(0);
            delete it->widget();
            delete it;
        }
        const TaColor marca = TaColor::marca();
        const QString estilo = QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 13px; padding: 4px 8px; }")
                                   .arg(TaColor::tinte(marca).actual().name(QColor::HexArgb),
                                        TaColor::textoBadge(marca).actual().name(QColor::HexArgb));
        QFont f = taFuente(TaEstilo::leyenda1);
        f.setWeight(QFont::DemiBold);
        for (const FeedMiembro &m : ofrecidos) {
            auto *b = new QPushButton(QStringLiteral("@") + feedEtiquetaMencion(m.nombreReal), m_chips->parentWidget());
            b->setObjectName(QStringLiteral("mencion.") + m.id);
            b->setCursor(Qt::PointingHandCursor);
            b->setFont(f);
            b->setStyleSheet(estilo);
            const TaDatosAvatar a = avatarDe(m.nombre, m.fotoUrl, 22);
            b->setIcon(iconoAvatar(a, devicePixelRatioF()));
            b->setIconSize(QSize(18, 18));
            b->setToolTip(m.puesto.isEmpty() ? m.nombre : m.nombre + QStringLiteral(" · ") + m.puesto);
            // A copy for the click handler: `m` refers into a local list that is gone by the time
            // the chip is clicked.
            const FeedMiembro elegido = m;
            connect(b, &QPushButton::clicked, this, [this, elegido] {
                const std::optional<QString> t = feedTextoConMencion(m_campo->text(), elegido.nombreReal);
                // With no completion for the current text, neither the text nor the picked uids
                // change.
                if (!t)
                    return;
                m_elegidos.insert(elegido.id);
                m_campo->setText(*t);
            });
            // Before the stretch, which keeps the members' order: the first chip goes in at 0, the
            // second at 1.
            m_chips->insertWidget(m_chips->count() - 1, b);
        }
    }
    // Outside the test above, so the surface colour is read again at each text change even when
    // the chips stay.
    QPalette pal = m_tira->palette();
    pal.setColor(QPalette::Window, TaColor::superficie().actual());
    m_tira->setPalette(pal);
    m_tira->setVisible(!ofrecidos.isEmpty());
}

// Replaces whatever was being written, while uids picked earlier stay recorded. With an empty uid
// the text is still set, but no member is recorded.
void ComposerComentarioPost::responderA(const QString &uid, const QString &nombreReal)
{
    const std::optional<QString> t = feedTextoRespuesta(nombreReal);
    if (!t)
        return;
    if (!uid.isEmpty())
        m_elegidos.insert(uid);
    m_campo->setText(*t);
}

void ComposerComentarioPost::vaciar()
{
    m_elegidos.clear();
    m_campo->clear();
}

void ComposerComentarioPost::enviar()
{
    if (!m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
        return;
    const QString texto = m_campo->text();
    // Worked out before `vaciar`, which clears the picked uids this needs.
    const QStringList menciones = feedMencionesAEnviar(texto, m_modelo.directorio().miembros(), m_elegidos, m_modelo.miUid());
    m_coms.enviar(texto, m_modelo.miUid(), m_modelo.miNombre(), menciones);
    vaciar();
}

void ComposerComentarioPost::refrescar()
{
    const bool puede = m_modelo.permisos().puedo(FeedPermiso::comentarMuro);
    // My avatar, made again when my name or photo changed.
    const TaDatosAvatar a = avatarDe(m_modelo.miNombre(), m_modelo.directorio().foto(m_modelo.miUid()), 26);
    // The other fields derive from the name or are fixed here, so these two are enough to compare.
    // This runs at each keystroke, and the test keeps the avatar from being made again each time.
    if (!m_avatar || m_avatar->datos().semilla != a.semilla || m_avatar->datos().fotoUrl != a.fotoUrl) {
        delete m_avatar;
        m_avatar = new TaAvatarCirculo(a, m_campo->parentWidget());
        m_avatar->setObjectName(QStringLiteral("avatarComentario"));
        // Back at index 0, ahead of the field; deleting the old avatar already took it out of the
        // layout.
        m_barra->insertWidget(0, m_avatar);
    }
    // The detail view reads this state before it gives the field focus for "Comentar".
    m_campo->setEnabled(puede);
    m_campo->setPlaceholderText(puede ? QStringLiteral("Escribe un comentario… (usa @ para mencionar)")
                                      : QStringLiteral("Tu puesto no puede comentar aquí"));
    m_campo->setToolTip(puede ? QString() : kSinPermiso);
    // Blanks alone count as no text: "   " leaves the button disabled.
    const bool conTexto = !m_campo->text().trimmed().isEmpty();
    m_enviar->setEnabled(puede && conTexto);
    // A missing right is explained before an empty field, since typing would not enable the button
    // then.
    m_enviar->setToolTip(!puede     ? kSinPermiso
                         : conTexto ? QStringLiteral("Comentar (↩)")
                                    : QStringLiteral("Escribe un comentario para enviarlo"));
    const QColor color = conTexto ? TaColor::marcaSolida(TaMarcaEmpresa::compartida().colorMarca()).actual()
                                  : taDinamico(0xFF78787C, 0xFF86868A).actual();
    // Read again at every change of the model (the feed's return among them): the same icon is
    // not given again, nor made again after another area emptied the icons' memo.
    TaIconos::poner(m_enviar, m_iconoEnviar.de(QStringLiteral("arrow.up.circle.fill"), color, 20));
}
