/*
 * Shows a remote picture in one of two ways, which construir() picks by whether an address is
 * held. With an address, a TaImagenRemota gets a stack holding the loading view, and its failure
 * signal puts the fallback in that stack. Without one, the fallback is a direct child of this
 * widget. A change of address or shape tears the views down and builds again, and the QPointers
 * turn null as their widgets die. The free functions at the end drop a photo's addresses from the
 * memory cache, then from the disk cache.
 */
#include "settings/piezas/AjustesImagenRemota.h"

#include "media/imagenes/TaCacheDisco.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaImagenRemota.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "model/TaMiniatura.h"
#include "platform/base/HilosFondo.h"

#include <QResizeEvent>
#include <QStackedLayout>
#include <QtConcurrent/QtConcurrentRun>

AjustesImagenRemota::AjustesImagenRemota(const std::optional<QUrl> &url, const std::optional<QSize> &tamano,
                                         Fabrica respaldo, Fabrica cargando, QWidget *parent, TaCacheImagenes *cache,
                                         TaTuberiaImagen *tuberia)
    : QWidget(parent)
    , m_url(url && url->isValid() && !url->isEmpty() ? url : std::nullopt)
    , m_tamano(tamano)
    , m_respaldo(std::move(respaldo))
    , m_cargando(std::move(cargando))
    , m_cache(cache ? cache : &TaCacheImagenes::compartida())
    , m_tuberia(tuberia ? tuberia : &TaTuberiaImagen::compartida())
{
    setObjectName(QStringLiteral("imagenAjustes"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_tamano)
        setFixedSize(*m_tamano);
    construir();
}

void AjustesImagenRemota::setUrl(const std::optional<QUrl> &url)
{
    const std::optional<QUrl> nueva = url && url->isValid() && !url->isEmpty() ? url : std::nullopt;
    // The same address keeps the picture and any running request. Invalid and empty addresses both
    // became nullopt above, so going from one to the other builds nothing.
    if (nueva == m_url)
        return;
    m_url = nueva;
    construir();
}

void AjustesImagenRemota::setCircular(bool circular)
{
    if (circular == m_circular)
        return;
    m_circular = circular;
    // The fallback alone does not depend on the shape; the flag is kept and read when an address
    // arrives.
    if (m_url)
        construir();
}

void AjustesImagenRemota::construir()
{
    delete m_imagen.data();   // its request is given up with it
    // After a failure the fallback sits inside the picture's stack. If it died with the picture,
    // the pointer is already null and this delete does nothing.
    delete m_vistaRespaldo.data();
    m_vistaCargando = nullptr;
    if (!m_url) {
        // No address: the fallback at once, nothing asked.
        m_vistaRespaldo = m_respaldo ? m_respaldo() : new QWidget;
        m_vistaRespaldo->setParent(this);
        m_vistaRespaldo->setGeometry(rect());
        m_vistaRespaldo->show();
        return;
    }
    // The fallback the picture view hands over to: the loading view until the load fails.
    auto *avisa = new QWidget;
    avisa->setObjectName(QStringLiteral("respaldoQueAvisa"));
    auto *capas = new QStackedLayout(avisa);
    capas->setContentsMargins(0, 0, 0, 0);
    m_vistaCargando = m_cargando ? m_cargando() : new QWidget;
    capas->addWidget(m_vistaCargando);
    TaImagenRemota::Opciones o;
    o.modo = TaImagenRemota::Modo::Llenar;
    o.porCaja = true;
    o.tamano = m_tamano;
    o.circular = m_circular;
    m_imagen = new TaImagenRemota(*m_url, o, avisa, this, m_cache, m_tuberia);
    m_imagen->setGeometry(rect());
    connect(m_imagen, &TaImagenRemota::fallida, this, [this, capas] {
        // A repeated failure signal must not make a second fallback.
        if (m_vistaRespaldo)
            return;
        m_vistaRespaldo = m_respaldo ? m_respaldo() : new QWidget;
        capas->addWidget(m_vistaRespaldo);
        capas->setCurrentWidget(m_vistaRespaldo);
        // Deleted only after the fallback is current, so the stack does not pass through an empty
        // state.
        delete m_vistaCargando.data();
    });
    m_imagen->show();
}

TaImagenRemota *AjustesImagenRemota::imagen() const
{
    return m_imagen.data();
}

bool AjustesImagenRemota::tieneImagen() const
{
    return m_imagen && m_imagen->tieneImagen();
}

bool AjustesImagenRemota::muestraRespaldo() const
{
    return !tieneImagen() && m_vistaRespaldo;
}

bool AjustesImagenRemota::muestraCargando() const
{
    return !tieneImagen() && !m_vistaRespaldo && m_vistaCargando;
}

QSize AjustesImagenRemota::sizeHint() const
{
    return m_tamano ? *m_tamano : QSize(40, 40);
}

void AjustesImagenRemota::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    // The picture goes first because after a failure both pointers are set, and the fallback is
    // then sized by the stack, not by this widget.
    if (m_imagen)
        m_imagen->setGeometry(rect());
    else if (m_vistaRespaldo)
        m_vistaRespaldo->setGeometry(rect());
}

QList<QUrl> ajustesDireccionesFoto(const QUrl &url)
{
    QList<QUrl> r{url};
    const QString texto = url.toString(QUrl::FullyEncoded);
    for (int lado : TaMiniatura::kPeldanos) {
        const QString mini = urlMiniatura(texto, lado);
        const QUrl u(mini, QUrl::StrictMode);
        // An address without a usable thumbnail form is repeated, so the list keeps one entry per
        // step after the original.
        r.append(mini == texto || !u.isValid() ? url : u);
    }
    return r;
}

QFuture<void> ajustesOlvidarFoto(const std::optional<QUrl> &url, TaCacheImagenes *cache, const QString &raizDisco)
{
    if (!url || !url->isValid() || url->isEmpty() || url->isLocalFile())
        return QtFuture::makeReadyFuture();
    const QList<QUrl> direcciones = ajustesDireccionesFoto(*url);
    TaCacheImagenes &memoria = cache ? *cache : TaCacheImagenes::compartida();
    for (const QUrl &u : direcciones)
        memoria.olvidar(u);
    // Settled on the calling thread; the worker gets its own copies of the root and the list, so
    // it outlives the caller's arguments without harm.
    const QString raiz = raizDisco.isEmpty() ? TaTuberiaImagen::compartida().raiz() : raizDisco;
    // Failures to delete (no such folder) are of no interest.
    return QtConcurrent::run(hilosFondo(), [raiz, direcciones] {
        for (const QUrl &u : direcciones)
            TaCacheDisco::quitar(raiz, u);
    });
}
