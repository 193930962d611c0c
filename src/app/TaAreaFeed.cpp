/*
 * Assembles the feed area: a model, the wall and a detail column that share it, and the links
 * between them. Uploads come from one factory given to both model and wall, and the detail card
 * passes its actions and menu to the wall, so that behaviour lives in one place. The window starts
 * and stops the model through this object.
 */
#include "app/TaAreaFeed.h"

#include "chat/TaComandos.h"
#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedModelo.h"
#include "feed/muro/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "media/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

TaAreaFeed::TaAreaFeed(db::Database &db, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana)
    : QObject(ventana), m_modelo(std::make_unique<FeedModelo>(db))
{
    setObjectName(QStringLiteral("areaFeed"));
    QPointer<storage::Storage> s(almacen);
    // Makes a new upload object per call, or null once the storage is gone. It is copied into the
    // model and the wall, so it captures nothing of this constructor's locals by reference.
    auto subidas = [s, auth]() -> std::shared_ptr<SubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    };
    m_modelo->fijarSubidas(subidas);
    PiezasMuro piezas;
    piezas.subidas = subidas;
    piezas.borrar = FeedAdjuntosMuro::borradorDe(almacen);
    auto *contenido = new FeedContenido(*m_modelo, std::move(piezas), ventana);
    auto *detalle = new FeedDetalle(*m_modelo, ventana);
    // The detail column's card acts as the wall's cards do.
    QPointer<FeedContenido> muro(contenido);
    // The wall may be deleted before the detail column; a late action is then dropped.
    detalle->fijarAcciones([muro](const QString &id, ZonaPost zona, int indice, QPoint donde) {
        if (muro)
            muro->actuar(id, zona, indice, donde);
    });
    detalle->fijarMenu([muro](const QString &id, QWidget *padre) { return muro ? muro->menuDe(id, padre, true) : nullptr; });
    m_pantalla.contenido = contenido;
    m_pantalla.detalle = detalle;
    m_pantalla.modelo = this;
    m_contenido = m_pantalla.contenido;
    m_detalle = m_pantalla.detalle;
}

TaAreaFeed::~TaAreaFeed()
{
    // Columns go before the model they refer to; those the window already deleted read as null
    // here.
    delete m_contenido.data();
    delete m_detalle.data();
    m_modelo->detener();
}

void TaAreaFeed::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    m_modelo->iniciar(empresaId, miUid, miNombre);
}

void TaAreaFeed::abrirPublicacion(const QString &postId)
{
    // Section first, so the post is selected with the wall already current.
    m_modelo->ponerSeccion(FeedSeccion::muro);
    m_modelo->ponerSelId(postId);
}

void TaAreaFeed::detener()
{
    m_modelo->detener();
}

MainSplit::PantallaArea TaAreaFeed::fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                             auth::Auth *auth)
{
    // Another section gets an empty result and no area is created.
    if (s != Seccion::feed)
        return {};
    return (new TaAreaFeed(db, almacen, auth, ventana))->pantalla();
}
