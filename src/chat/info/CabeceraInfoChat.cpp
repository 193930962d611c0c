/*
 * Builds the head of the chat panel once, then refills it each time a chat is handed to fijar. The
 * constructor creates the fixed children, and fijar turns the chat and an optional directory into
 * avatar data, texts and the tag. The name's ink depends on m_sinNombre, which fijar stores and
 * the theme handler reads later, so both paths must choose colours by the same rule. The
 * background is painted by the widget itself, beneath its children.
 */
#include "chat/info/CabeceraInfoChat.h"

#include "chat/TagTipoChat.h"
#include "model/personas/DirectorioStore.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

CabeceraInfoChat::CabeceraInfoChat(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cabeceraInfo"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 9, 12, 9);
    col->setSpacing(6);
    // Only a fixed 60 by 60 holder: fijar puts the real avatar in its layout, so the column keeps
    // its place while avatars are swapped.
    m_avatar = new QWidget(this);
    auto *capa = new QHBoxLayout(m_avatar);
    capa->setContentsMargins(0, 0, 0, 0);
    m_avatar->setFixedSize(60, 60);
    col->addWidget(m_avatar, 0, Qt::AlignHCenter);
    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("tituloInfo"));
    QFont f = TaPintura::fuente(15, QFont::DemiBold, -0.23);
    m_titulo->setFont(f);
    m_titulo->setWordWrap(true);
    m_titulo->setAlignment(Qt::AlignHCenter);
    // Somebody else's name: shown as plain text, never as markup.
    m_titulo->setTextFormat(Qt::PlainText);
    col->addWidget(m_titulo);
    m_tag = new TagTipoChat(this);
    col->addWidget(m_tag, 0, Qt::AlignHCenter);
    m_detalle = new QLabel(this);
    m_detalle->setObjectName(QStringLiteral("detalleInfo"));
    QFont fd = TaPintura::fuente(10, QFont::Normal, 0.12);
    m_detalle->setFont(fd);
    m_detalle->setWordWrap(true);
    m_detalle->setAlignment(Qt::AlignHCenter);
    m_detalle->setTextFormat(Qt::PlainText);
    col->addWidget(m_detalle);
    // Reads m_sinNombre when it runs, not when it is created, so a theme change keeps the muted
    // ink of a nameless chat.
    const auto tinta = [this] {
        QPalette pal = m_titulo->palette();
        pal.setColor(QPalette::WindowText, (m_sinNombre ? TaColor::etiqueta2() : TaColor::etiqueta()).actual());
        m_titulo->setPalette(pal);
        QPalette pd = m_detalle->palette();
        pd.setColor(QPalette::WindowText, TaColor::etiqueta2().actual());
        m_detalle->setPalette(pd);
    };
    tinta();
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, tinta);
    taSeguirTema(this);
}

void CabeceraInfoChat::fijar(const Chat &c, const DirectorioStore *dir)
{
    const TaDirectorio *d = dir ? &dir->directorio() : nullptr;
    TaDatosAvatar datos;
    datos.semilla = c.titulo;
    datos.color = TaColor::deArgb(c.colorArgb);   // the chat list's colour
    datos.iniciales = c.inicialesVisibles(d);
    // The chat's own photo wins; next comes the directory's photo of the other person, which needs
    // both a uid and a directory; otherwise there is none.
    datos.fotoUrl = c.fotoUrl ? c.fotoUrl : (c.otroUid && dir) ? dir->foto(*c.otroUid) : std::nullopt;
    datos.lado = 60;
    if (c.esCanal)
        datos.icono = QStringLiteral("megaphone.fill");
    datos.decorativo = true;
    // Joins the inputs that vary between avatars: title "Ana", initials "A", no photo, colour 5
    // and no symbol give "Ana|A||5|". Any new varying input must join the key, or its change would
    // not rebuild the avatar.
    const QString clave = datos.semilla + QLatin1Char('|') + datos.iniciales + QLatin1Char('|') +
                          datos.fotoUrl.value_or(QString()) + QLatin1Char('|') + QString::number(c.colorArgb) +
                          QLatin1Char('|') + datos.icono.value_or(QString());
    if (clave != m_claveAvatar) {
        m_claveAvatar = clave;
        // Deleting the old avatar also takes it out of the layout, so the holder has one at most.
        qDeleteAll(m_avatar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        m_avatar->layout()->addWidget(new TaAvatarCirculo(datos, m_avatar));
    }
    m_titulo->setText(c.tituloVisible(d));
    m_sinNombre = c.sinNombre(d);
    QPalette pal = m_titulo->palette();
    pal.setColor(QPalette::WindowText, (m_sinNombre ? TaColor::etiqueta2() : TaColor::etiqueta()).actual());
    m_titulo->setPalette(pal);
    m_tag->ponerChat(c);
    m_detalle->setText(c.detalle);
    // A hidden label takes no room in the column, so an empty description leaves no gap.
    m_detalle->setVisible(!c.detalle.isEmpty());
}

void CabeceraInfoChat::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(TaPintura::redondeado(r, 16), TaGradiente::lineal(TaGradiente::marcaSutil(), r.topLeft(), r.bottomRight()));
}
