#include "app/areas/TaAreaFeed.h"

#include "chat/TaComandos.h"
#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedModelo.h"
#include "feed/muro/detalle/ComposerComentarioPost.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"
#include "feed/muro/FeedDetalle.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "theme/cuadros/TaPrimerCuadro.h"

#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace {

std::function<std::shared_ptr<SubidaMedios>()> subidasDe(storage::Storage *almacen, auth::Auth *auth)
{
    QPointer<storage::Storage> s(almacen);
    return [s, auth]() -> std::shared_ptr<SubidaMedios> {
        if (!s)
            return nullptr;
        return std::make_shared<TaSubidaMedios>(*s, auth);
    };
}

} // namespace

TaAreaFeed::TaAreaFeed(db::Database &db, storage::Storage *almacen, auth::Auth *auth, QWidget *ventana)
    : TaArea(ventana), m_modelo(std::make_unique<FeedModelo>(db)), m_almacen(almacen), m_auth(auth)
{
    setObjectName(QStringLiteral("areaFeed"));
    m_modelo->fijarSubidas(subidasDe(almacen, auth));
    connect(m_modelo.get(), &FeedModelo::cambio, this, [this] {
        if (onALaVista)
            onALaVista();
        // The answers that came while the first screen was not complete, the one that completes it
        // included: what a show held for them looks again at.
        if (!std::exchange(m_respondido, m_modelo->respondido()))
            emit respuestasCambio();
    });
}

bool TaAreaFeed::conRespuestas() const
{
    // The wall's cards show their last comments under them: asked for as the cards are laid out,
    // the wall's height is its last one once they came.
    const auto *muro = qobject_cast<const FeedContenido *>(contenido());
    const FeedContenido *adelantado = m_contenidoAdelantado.data();
    for (const FeedContenido *m : {muro, adelantado})
        if (m && m->ultimos()->enCamino())
            return false;
    return m_modelo->respondido();
}

QList<AjustesDestinoAviso> TaAreaFeed::aLaVista() const
{
    if (m_modelo->seccion() == FeedSeccion::muro && m_modelo->selId())
        return {AjustesDestinoAviso{QStringLiteral("publicacion"), *m_modelo->selId(), {}, {}}};
    return {};
}

FeedContenido *TaAreaFeed::hacerContenido(QWidget *ventana)
{
    PiezasMuro piezas;
    piezas.subidas = subidasDe(m_almacen, m_auth);
    piezas.borrar = FeedAdjuntosMuro::borradorDe(m_almacen);
    auto *muro = new FeedContenido(*m_modelo, std::move(piezas), ventana);
    // The last of the cards' comments on their way came: what a show held for them looks again.
    connect(muro->ultimos(), &UltimosComentarios::llegaron, this, [this, u = muro->ultimos()] {
        if (!u->enCamino())
            emit respuestasCambio();
    });
    return muro;
}

TaArea::Columnas TaAreaFeed::hacerColumnas(QWidget *ventana)
{
    FeedContenido *contenido = m_contenidoAdelantado ? m_contenidoAdelantado.data() : hacerContenido(ventana);
    m_contenidoAdelantado.clear();
    auto *detalle = new FeedDetalle(*m_modelo, ventana);
    // The detail column's card acts as the wall's cards do.
    QPointer<FeedContenido> muro(contenido);
    detalle->fijarAcciones([muro](const QString &id, ZonaPost zona, int indice, QPoint donde) {
        if (muro)
            muro->actuar(id, zona, indice, donde);
    });
    detalle->fijarMenu([muro](const QString &id, QWidget *padre) { return muro ? muro->menuDe(id, padre, true) : nullptr; });
    return {contenido, detalle};
}

void TaAreaFeed::adelantarPantallas(Adelanto a)
{
    if (!a.vigente())
        return;
    if (conPantallas() || m_contenidoAdelantado) {
        TaArea::adelantarPantallas(std::move(a));
        return;
    }
    m_contenidoAdelantado = hacerContenido(ventana());
    trasElCuadro(this, [this, a] { terminarColumnas(a); });
}

void TaAreaFeed::terminarColumnas(const Adelanto &a)
{
    if (!a.vigente()) {
        delete m_contenidoAdelantado.data();   // not taken by a show: another company, or none
        return;
    }
    if (ceder()) {
        QTimer::singleShot(kCederMs, this, [this, a] { terminarColumnas(a); });   // another area's show goes first
        return;
    }
    TaArea::adelantarPantallas(a);
}

bool TaAreaFeed::adelantando() const
{
    return !m_contenidoAdelantado.isNull() || TaArea::adelantando();
}

void TaAreaFeed::adelantarCuadro(bool todo)
{
    auto *muro = qobject_cast<FeedContenido *>(contenido());
    if (!muro || !m_modelo->preparado())
        return;
    // For the company prepared now only: another made active (olvidar) ends it.
    muro->adelantarCuadro([m = m_modelo.get(), empresa = m_modelo->empresaId()] {
        return m->preparado() && m->empresaId() == empresa;
    }, todo);
}

bool TaAreaFeed::edicionPropia() const
{
    for (const QWidget *columna : {contenido(), detalle()})
        for (const ComposerComentarioPost *c : columna ? columna->findChildren<ComposerComentarioPost *>()
                                                       : QList<ComposerComentarioPost *>())
            if (!c->campo()->text().isEmpty())
                return true;
    return false;
}

TaAreaFeed::~TaAreaFeed()
{
    borrarColumnas();
    delete m_contenidoAdelantado.data();
    m_modelo->detener();
}

void TaAreaFeed::iniciar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    pantalla();   // made again, when the window let them go, before the model starts
    m_modelo->iniciar(empresaId, miUid, miNombre);
    m_modelo->aplicarPendientes();   // shown already: the next frame shows the cached wall
}

void TaAreaFeed::preparar(const QString &empresaId, const QString &miUid, const QString &miNombre)
{
    m_modelo->preparar(empresaId, miUid, miNombre);
}

void TaAreaFeed::olvidar()
{
    m_modelo->olvidar();
}

void TaAreaFeed::abrirPublicacion(const QString &postId)
{
    m_modelo->ponerSeccion(FeedSeccion::muro);
    m_modelo->ponerSelId(postId);
}

void TaAreaFeed::abrirElemento(const QString &clase, const QString &id)
{
    if (clase == u"historia")
        m_modelo->abrirHistoria(id);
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

MainSplit::PantallaArea TaAreaFeed::adelantar(Seccion s, QWidget *ventana, db::Database &db, storage::Storage *almacen,
                                              auth::Auth *auth)
{
    if (s != Seccion::feed)
        return {};
    auto *area = new TaAreaFeed(db, almacen, auth, ventana);
    MainSplit::PantallaArea p;
    p.modelo = area;
    p.area = area;
    return p;
}
