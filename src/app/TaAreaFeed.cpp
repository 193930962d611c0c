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
    auto subidas = [s, auth]() -> std::shared_ptr<SubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    };
    m_modelo->fijarSubidas(subidas);
    PiezasMuro piezas;
    piezas.subidas = subidas;
    piezas.borrar = FeedAdjuntosMuro::borradorDe(almacen);
    m_pantalla.contenido = new FeedContenido(*m_modelo, std::move(piezas), ventana);
    m_pantalla.detalle = new FeedDetalle(*m_modelo, ventana);
    m_pantalla.modelo = this;
    m_contenido = m_pantalla.contenido;
    m_detalle = m_pantalla.detalle;
}

TaAreaFeed::~TaAreaFeed()
{
    delete m_contenido.data();
    delete m_detalle.data();
    m_modelo->detener();
}

void TaAreaFeed::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    m_modelo->iniciar(empresaId, miUid, miNombre);
}

void TaAreaFeed::detener()
{
    m_modelo->detener();
}

MainSplit::PantallaArea TaAreaFeed::fabricar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                             auth::Auth *auth)
{
    if (s != Seccion::feed)
        return {};
    return (new TaAreaFeed(db, almacen, auth, ventana))->pantalla();
}
