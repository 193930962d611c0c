#include "app/TaAreaFeed.h"

#include "chat/TaComandos.h"
#include "chat/TaNoDisponible.h"
#include "feed/FeedModelo.h"
#include "media/TaSubidaMedios.h"
#include "platform/storage/Storage.h"

namespace {
const QString kDescripcion = QStringLiteral("Esta sección todavía no está disponible en esta versión.");
}

TaAreaFeed::TaAreaFeed(db::Database &db, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana)
    : QObject(ventana), m_modelo(std::make_unique<FeedModelo>(db))
{
    setObjectName(QStringLiteral("areaFeed"));
    QPointer<storage::Storage> s(almacen);
    m_modelo->fijarSubidas([s, auth]() -> std::shared_ptr<SubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    });
    const QString titulo = textoSeccion(Seccion::feed);
    m_pantalla.contenido = new TaNoDisponible(titulo, QStringLiteral("square.grid.2x2.fill"), kDescripcion, ventana);
    m_pantalla.detalle = new TaNoDisponible(titulo, QStringLiteral("square.grid.2x2.fill"), kDescripcion, ventana);
    m_pantalla.contenido->setObjectName(QStringLiteral("feedContenido"));
    m_pantalla.detalle->setObjectName(QStringLiteral("feedDetalle"));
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
