#include "feed/muro/detalle/FeedDetallePost.h"

#include "feed/muro/detalle/ComentariosPost.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/detalle/TarjetaComentariosPost.h"

#include "feed/FeedBloqueosStore.h"
#include "kit/TaSeparador.h"
#include "theme/cuadros/TaTamanosPendientes.h"
#include "feed/FeedComentariosStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kAnchoColumna = 780;   // the column with its 16-point inset, at the leading side
}

FeedDetallePost::FeedDetallePost(FeedModelo &modelo, QWidget *parent) : QWidget(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("detallePost"));
    m_coms = new FeedComentariosStore(modelo.db(), this);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_desplazable = new QScrollArea(this);
    m_desplazable->setObjectName(QStringLiteral("detallePublicacion"));
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new QWidget(m_desplazable);
    cuerpo->setAutoFillBackground(false);
    auto *fila = new QHBoxLayout(cuerpo);
    fila->setContentsMargins(0, 0, 0, 0);
    m_columna = new QWidget(cuerpo);
    m_columna->setMaximumWidth(kAnchoColumna);
    auto *c = new QVBoxLayout(m_columna);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(16);
    m_tarjeta = new TarjetaLibrePost(modelo, m_columna);
    c->addWidget(m_tarjeta);
    m_tarjetaComentarios = new TarjetaComentariosPost(modelo, *m_coms, m_columna);
    m_tarjetaComentarios->onAccion = [this](const FeedComentario &x, const QString &accion) { actuarComentario(x, accion); };
    c->addWidget(m_tarjetaComentarios);
    c->addStretch(1);
    fila->addWidget(m_columna, 1);
    fila->addStretch(0);
    m_desplazable->setWidget(cuerpo);
    m_desplazable->viewport()->setAutoFillBackground(false);
    v->addWidget(m_desplazable, 1);
    v->addWidget(new TaSeparador(Qt::Horizontal, this));
    m_composer = new ComposerComentarioPost(modelo, *m_coms, this);
    v->addWidget(m_composer);

    // "Comentar" on the card takes the composer's field.
    connect(m_tarjeta, &TarjetaLibrePost::pideComentar, this, [this] {
        if (m_composer->campo()->isEnabled())
            m_composer->campo()->setFocus(Qt::OtherFocusReason);
    });
    // The card counts the comments loaded here (the post's own count may lag behind).
    connect(m_coms, &FeedComentariosStore::cambio, this, [this] {
        m_tarjeta->fijarCargados(int(m_coms->comentarios().size()));
        // Made ready while hidden: the answer laid out in a turn of its own, before the click.
        if (!isVisible() && !m_escuchando.isEmpty() && !std::exchange(m_disponerPedido, true))
            QTimer::singleShot(0, this, [this] {
                m_disponerPedido = false;
                if (!isVisible() && !m_escuchando.isEmpty())
                    disponerOculto();
            });
    });
    connect(&modelo, &FeedModelo::cambio, this, [this] {
        m_composer->refrescar();
        m_tarjetaComentarios->refrescar();
    });
}

FeedDetallePost::~FeedDetallePost() { cerrarHojas(); }

void FeedDetallePost::fijar(const FeedPostPtr &post)
{
    const QString id = post ? post->id : QString();
    const bool otro = id != m_postId;
    if (otro) {
        // Another post: a fresh composer, no picked mentions, no sheet of the old post's comments.
        m_postId = id;
        cerrarHojas();
        m_composer->vaciar();
    }
    if (post != m_tarjeta->post())
        m_tarjeta->fijar(post);
    else if (post)
        m_tarjeta->actualizar();
    // After the card: the layouts `arrancar` settles take its height, not the one of the post before.
    if (otro)
        arrancar();
}

void FeedDetallePost::arrancar()
{
    // Listened to while the view is on screen, for the post it shows. The comments the client's
    // cache holds for the post are in the frame the post opens in: the column's layouts settled
    // (the list's width gives its rows' heights, which give the column's) and the visible rows
    // placed, instead of the post painting first and its comments card a turn or two later. Made
    // ready while hidden, the view keeps its listen and only what its show posted is laid out.
    const QString quiero = isVisible() ? m_postId : QString();
    escuchar(quiero);
    if (!quiero.isEmpty())
        asentar();
}

void FeedDetallePost::escuchar(const QString &postId)
{
    if (postId == m_escuchando)
        return;
    m_escuchando = postId;
    if (postId.isEmpty()) {
        m_coms->stop();
        return;
    }
    m_coms->start(m_modelo.empresaId(), postId);
    m_coms->aplicarCache();   // the cache's answer applied now, not a turn later
}

void FeedDetallePost::anticipar(const FeedPostPtr &post, QSize tamano)
{
    if (isVisible() || !post)
        return;
    fijar(post);   // another post: the composer and the sheets start afresh, as its show would
    escuchar(m_postId);
    if (!tamano.isEmpty() && size() != tamano)
        resize(tamano);
    disponerOculto();
}

void FeedDetallePost::disponerOculto()
{
    // Laid out hidden as the show would lay it out: the scroll area's bar taken or dropped for the
    // column's height (a hidden scroll area leaves that to its show), the card at the width that
    // leaves, the comments' rows measured and placed.
    taEnviarTamanos(this);
    QEvent pedir(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_desplazable, &pedir);
    taEnviarTamanos(this);
    m_tarjetaComentarios->lista()->colocarYa();
}

void FeedDetallePost::asentar()
{
    for (int pasada = 0; pasada < 4; ++pasada)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The scroll area's bar for the column's height now: another post's comments, cleared and
    // then taken from the cache, left it as the empty card had it (dropped), until a later turn.
    QEvent pedir(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_desplazable, &pedir);
    for (int pasada = 0; pasada < 4; ++pasada)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_tarjetaComentarios->lista()->colocarYa();
}

void FeedDetallePost::soltarAnticipo()
{
    if (!isVisible())
        escuchar(QString());
}

void FeedDetallePost::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    arrancar();
}

void FeedDetallePost::hideEvent(QHideEvent *evento)
{
    QWidget::hideEvent(evento);
    if (!isVisible()) {
        m_escuchando.clear();
        m_coms->stop();
    }
}

QWidget *FeedDetallePost::hojaAbierta() const { return m_hoja; }

void FeedDetallePost::abrir(QWidget *hoja)
{
    cerrarHojas();
    m_hoja = hoja;
    if (auto *d = qobject_cast<QDialog *>(hoja); d && !d->isVisible())
        d->open();
}

void FeedDetallePost::cerrarHojas()
{
    // A sheet belongs to the comments it was opened for.
    if (m_hoja)
        delete m_hoja.data();
}

void FeedDetallePost::actuarComentario(const FeedComentario &c, const QString &accion)
{
    if (accion.startsWith(QStringLiteral("reaccion:"))) {
        m_coms->reaccionar(c, accion.mid(9), m_modelo.miUid());
    } else if (accion == QStringLiteral("responder")) {
        m_composer->responderA(c.autorUid, m_modelo.directorio().nombreReal(c.autorUid, c.autorReal));
    } else if (accion == QStringLiteral("copiar")) {
        QClipboard *p = QApplication::clipboard();
        p->clear();
        p->setText(c.texto);
    } else if (accion == QStringLiteral("editar")) {
        if (c.autorUid == m_modelo.miUid())
            abrir(HojasMuro::editarComentario(*m_coms, c, this));
    } else if (accion == QStringLiteral("eliminar")) {
        m_coms->eliminar(c);
    } else if (accion == QStringLiteral("reportar")) {
        if (!c.autorUid.isEmpty() && c.autorUid != m_modelo.miUid())
            abrir(HojasMuro::reportarComentario(m_modelo, *m_coms, c, this));
    } else if (accion == QStringLiteral("bloquear")) {
        if (c.autorUid.isEmpty() || c.autorUid == m_modelo.miUid())
            return;
        const bool bloquear = !m_modelo.bloqueos().bloqueados().contains(c.autorUid);
        abrir(HojasMuro::confirmarBloqueo(m_modelo, FeedBloqueoPendiente{c.autorUid, m_modelo.directorio().nombreReal(c.autorUid, c.autorReal), bloquear},
                                          this));
    }
}
