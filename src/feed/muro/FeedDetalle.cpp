#include "feed/muro/FeedDetalle.h"

#include "feed/FeedBloqueosStore.h"
#include "feed/FeedComentario.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedFiltros.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/PintorTarjetaPost.h"

#include "chat/TaNoDisponible.h"
#include "media/TaCacheImagenes.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"
#include "theme/TaPintura.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
const QString kPronto = QStringLiteral("Esta vista todavía no está disponible en esta versión.");
}

TarjetaLibrePost::TarjetaLibrePost(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("tarjetaDetalle"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, qOverload<>(&QWidget::update));
}

void TarjetaLibrePost::fijar(FeedPostPtr post)
{
    m_post = std::move(post);
    rehacer();
}

void TarjetaLibrePost::rehacer()
{
    m_pulsada = nullptr;
    m_ancho = -1;
    if (!m_post) {
        m_d = {};
        updateGeometry();
        update();
        return;
    }
    ContextoTarjeta c;
    c.miUid = m_modelo.miUid();
    c.permisos = m_modelo.permisos();
    c.directorio = &m_modelo.directorio();
    c.felicitaciones = &m_modelo.felicitaciones();
    c.store = &m_modelo.store();
    c.enLista = false;
    c.seleccionado = true;
    c.oscuro = TaApariencia::compartida().oscuro();
    c.marca = TaColor::marca().actual();
    c.marcaSolida = TaColor::marcaSolida(std::nullopt).actual();
    const QSet<QString> &bloqueados = m_modelo.bloqueos().bloqueados();
    for (const auto &cm : m_comentarios)
        if (cm && (cm->autorUid.isEmpty() || !bloqueados.contains(cm->autorUid)))
            c.ultimos.append(cm);
    // The free card gets its text in full, but what another member wrote stays bounded by the
    // layout's own caps (backdrop lines, attachment rows).
    m_d = DisenoPost::disenar(*m_post, c, std::max(200, width()));
    m_ancho = width();
    if (!m_post->imagenUrl.isEmpty() && FeedImagenCache::enMemoria(m_post->imagenUrl).isNull())
        FeedImagenCache::cargar(m_post->imagenUrl, this, [this](const QImage &) { update(); });
    updateGeometry();
    update();
}

void TarjetaLibrePost::fijarComentarios(QList<std::shared_ptr<const FeedComentario>> c)
{
    if (c == m_comentarios)
        return;
    m_comentarios = std::move(c);
    rehacer();
}

QSize TarjetaLibrePost::sizeHint() const { return QSize(400, int(std::ceil(m_d.alto)) + 2); }

int TarjetaLibrePost::heightForWidth(int) const { return int(std::ceil(m_d.alto)) + 2; }

void TarjetaLibrePost::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (m_post && width() != m_ancho)
        rehacer();
}

void TarjetaLibrePost::paintEvent(QPaintEvent *)
{
    if (!m_post)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PintorPost::pintarFondo(p, m_d, false, false, QColor());
    const QImage foto = m_post->imagenUrl.isEmpty() ? QImage() : FeedImagenCache::enMemoria(m_post->imagenUrl);
    PintorPost::pintar(p, m_d, [&foto](const QString &) { return foto; });
    // The selection's ring: 2 points of the brand colour inside the card's edge.
    p.setPen(QPen(TaColor::marca().actual(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(TaPintura::redondeado(m_d.tarjeta.adjusted(1, 1, -1, -1), DisenoPost::kRadio - 1));
}

void TarjetaLibrePost::mousePressEvent(QMouseEvent *evento)
{
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    m_pulsada = z && z->tipo != ZonaPost::abrir && z->activa ? z : nullptr;
}

void TarjetaLibrePost::mouseReleaseEvent(QMouseEvent *evento)
{
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    const ZonaTarjeta *antes = std::exchange(m_pulsada, nullptr);
    if (!z || z != antes || !m_post || !onZona)
        return;
    // Opening the post it already shows does nothing.
    if (z->tipo == ZonaPost::verMas || z->tipo == ZonaPost::comentar || z->tipo == ZonaPost::verComentarios
        || z->tipo == ZonaPost::verConfirmaciones)
        return;
    onZona(m_post->id, z->tipo, z->indice, evento->globalPosition().toPoint());
}

void TarjetaLibrePost::mouseMoveEvent(QMouseEvent *evento)
{
    const ZonaTarjeta *z = m_d.zonaEn(evento->position());
    setCursor(z && z->mano && z->tipo != ZonaPost::abrir ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool TarjetaLibrePost::event(QEvent *evento)
{
    if (evento->type() == QEvent::ToolTip) {
        auto *ayuda = static_cast<QHelpEvent *>(evento);
        const ZonaTarjeta *z = m_d.zonaEn(ayuda->pos());
        if (z && !z->ayuda.isEmpty())
            QToolTip::showText(ayuda->globalPos(), z->ayuda, this, z->rect.toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(evento);
}

FeedDetalle::FeedDetalle(FeedModelo &modelo, QWidget *parent)
    : QWidget(parent), m_modelo(modelo), m_vista(new TaNoDisponible(QString(), QStringLiteral("text.bubble"), QString(), this))
{
    setObjectName(QStringLiteral("feedDetalle"));
    taLienzo(this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_vista);
    m_desplazable = new QScrollArea(this);
    m_desplazable->setObjectName(QStringLiteral("detallePublicacion"));
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new QWidget(m_desplazable);
    cuerpo->setAutoFillBackground(false);
    auto *c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(16, 16, 16, 16);
    m_tarjeta = new TarjetaLibrePost(modelo, cuerpo);
    c->addWidget(m_tarjeta);
    // Writing a comment: the card's count and its last comments follow the comments' listener.
    auto *fila = new QHBoxLayout;
    m_campo = new QLineEdit(cuerpo);
    m_campo->setObjectName(QStringLiteral("campoComentario"));
    m_campo->setPlaceholderText(QStringLiteral("Escribe un comentario…"));
    m_campo->setMaxLength(65536);
    m_campo->setClearButtonEnabled(true);
    m_enviar = new QPushButton(QStringLiteral("Comentar"), cuerpo);
    m_enviar->setObjectName(QStringLiteral("enviarComentario"));
    m_enviar->setCursor(Qt::PointingHandCursor);
    fila->addWidget(m_campo, 1);
    fila->addWidget(m_enviar);
    c->addLayout(fila);
    m_errorComentario = new QLabel(cuerpo);
    m_errorComentario->setObjectName(QStringLiteral("errorComentario"));
    m_errorComentario->setWordWrap(true);
    m_errorComentario->setTextFormat(Qt::PlainText);
    taEstilo(m_errorComentario, TaEstilo::nota, TaColor::rojo());
    m_errorComentario->hide();
    c->addWidget(m_errorComentario);
    c->addStretch(1);
    m_comentarios = new FeedComentariosStore(modelo.db(), this);
    connect(m_comentarios, &FeedComentariosStore::cambio, this, [this] {
        const QList<FeedComentarioPtr> &todos = m_comentarios->comentarios();
        m_tarjeta->fijarComentarios(todos.mid(std::max<qsizetype>(0, todos.size() - 2)));
    });
    connect(m_comentarios, &FeedComentariosStore::errorAccionCambio, this, [this] {
        const std::optional<QString> &e = m_comentarios->errorAccion();
        m_errorComentario->setText(e.value_or(QString()));
        m_errorComentario->setVisible(e.has_value());
    });
    connect(m_campo, &QLineEdit::returnPressed, this, &FeedDetalle::enviar);
    connect(m_enviar, &QPushButton::clicked, this, &FeedDetalle::enviar);
    connect(m_campo, &QLineEdit::textChanged, this, [this] { refrescar(); });
    m_desplazable->setWidget(cuerpo);
    m_desplazable->viewport()->setAutoFillBackground(false);
    v->addWidget(m_desplazable, 1);
    connect(&modelo, &FeedModelo::cambio, this, &FeedDetalle::refrescar);
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] { m_tarjeta->rehacer(); });
    refrescar();
}

void FeedDetalle::enviar()
{
    const QString texto = m_campo->text().trimmed();
    const FeedPostPtr p = m_tarjeta->post();
    if (texto.isEmpty() || !p || !m_modelo.permisos().puedo(FeedPermiso::comentarMuro))
        return;
    m_comentarios->enviar(texto, m_modelo.miUid(), m_modelo.miNombre(), {});
    m_campo->clear();
}

void FeedDetalle::fijarAcciones(std::function<void(const QString &, ZonaPost, int, QPoint)> f)
{
    m_tarjeta->onZona = std::move(f);
}

void FeedDetalle::refrescar()
{
    QString titulo, detalle;
    FeedPostPtr post;
    if (m_modelo.seccion() == FeedSeccion::cultura) {
        if (const std::optional<FeedCulturaSeccion> &s = m_modelo.selCultura()) {
            titulo = feedTituloCultura(*s);
            detalle = kPronto;
        } else {
            titulo = QStringLiteral("Cultura");
            detalle = QStringLiteral("Elige una sección de la lista.");
        }
    } else if (const FeedPostPtr p = m_modelo.seleccionado()) {
        post = p;
        titulo = QStringLiteral("Publicación de ") + m_modelo.directorio().nombreVisible(p->autorUid, p->autorReal);
    } else {
        titulo = QStringLiteral("Feed");
        detalle = QStringLiteral("Elige una publicación para verla aquí.");
    }
    if (m_vista->titulo() != titulo || m_vista->descripcion() != detalle)
        m_vista->fijar(titulo, detalle);
    m_vista->setVisible(!post);
    m_desplazable->setVisible(bool(post));
    // Laid out again when the post or what the card reads moved (the model's change covers the
    // directory, congratulations and rights).
    // The selected post's comments, listened to while it shows.
    const QString idComentarios = post ? post->id : QString();
    if (idComentarios != m_postComentarios) {
        m_postComentarios = idComentarios;
        m_tarjeta->fijarComentarios({});
        m_errorComentario->hide();
        if (post)
            m_comentarios->start(m_modelo.empresaId(), post->id);
        else
            m_comentarios->stop();
    }
    const bool puede = m_modelo.permisos().puedo(FeedPermiso::comentarMuro);
    const QString no = QStringLiteral("Tu puesto no puede comentar ni reaccionar. Pídeselo a un administrador.");
    m_campo->setEnabled(puede);
    m_campo->setToolTip(puede ? QString() : no);
    m_enviar->setEnabled(puede && !m_campo->text().trimmed().isEmpty());
    m_enviar->setToolTip(puede ? QStringLiteral("Publicar el comentario (Intro)") : no);
    if (post != m_tarjeta->post())
        m_tarjeta->fijar(post);
    else if (post)
        m_tarjeta->rehacer();
}
