/*
 * Shows a place given as text on a map card, with a searching label, a notice under the map and a
 * button that opens the place elsewhere. Setting a place starts a new turn and looks its key up in
 * a table shared by the cards, then asks the geocoder if it is not there. Answers arrive through a
 * callback, and one refresh step turns the resulting state into what is visible. The button works
 * from the text alone and needs no resolved point.
 */
#include "work/kit/LugarTrabajo.h"

#include "work/kit/DisposicionMedios.h"

#include "kit/TaTarjetaMapa.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "platform/mapas/TaCadenaGeo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const TaColor kRojo = TaColor::rojo();
const TaColor kGrisSecundario = TaColor::etiqueta2();

// The app's chain as it stands when a search starts, held until it answers.
QCoro::Task<void> preguntarALaApp(QString texto, std::function<void(std::optional<QPointF>)> listo)
{
    // The parameters are taken by value so that they live in the coroutine's frame; a reference to
    // the caller's text could dangle once the search suspends.
    const std::shared_ptr<TaCadenaGeo> cadena = TaCadenaGeo::deLaApp();
    const TaRespuestaGeo r = co_await cadena->buscar(std::move(texto));
    listo(r.lugares.isEmpty() ? std::nullopt : std::optional<QPointF>(r.lugares.front()));
}

MapaLugarTrabajo::Geocodificador deLaApp()
{
    return [](const QString &texto, std::function<void(std::optional<QPointF>)> listo) {
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle, and the answer comes through `listo`.
        preguntarALaApp(texto, std::move(listo));
    };
}

MapaLugarTrabajo::Geocodificador &geocodificador()
{
    static MapaLugarTrabajo::Geocodificador g = deLaApp();
    return g;
}
} // namespace

void MapaLugarTrabajo::fijarGeocodificador(Geocodificador g)
{
    // An empty function brings the app's geocoder back.
    geocodificador() = g ? std::move(g) : deLaApp();
}

QHash<QString, QPointF> &MapaLugarTrabajo::resueltos()
{
    // Kept for the life of the process and filled only with found points, so a text that failed is
    // searched again next time.
    static QHash<QString, QPointF> r;
    return r;
}

std::function<bool(const QUrl &)> &MapaLugarTrabajo::abridor()
{
    static std::function<bool(const QUrl &)> f = [](const QUrl &u) { return TaAvisoAperturaBloqueada::abrirEnlace(u); };
    return f;
}

MapaLugarTrabajo::MapaLugarTrabajo(const QString &lugar, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mapaLugar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(9, 0, 9, 6);
    v->setSpacing(6);
    m_tarjeta = new TaTarjetaMapa(this);
    m_tarjeta->setAlto(kAltoTarjeta);
    m_tarjeta->setColorMarcador(kRojo);
    m_tarjeta->hide();
    v->addWidget(m_tarjeta);
    m_sinTeselas = new QLabel(this);
    m_sinTeselas->setObjectName(QStringLiteral("mapaSinTeselas"));
    m_sinTeselas->setWordWrap(true);
    taEstilo(m_sinTeselas, TaEstilo::leyenda2, kGrisSecundario);
    m_sinTeselas->hide();
    v->addWidget(m_sinTeselas);
    // Connected before the first setLugar, whose refresh relies on this signal to finish.
    connect(m_tarjeta, &TaTarjetaMapa::estadoCambio, this, [this] { refrescar(); });
    auto *fila = new QHBoxLayout;
    fila->setSpacing(6);
    m_estado = new QLabel(QStringLiteral("Buscando el lugar…"), this);
    m_estado->setObjectName(QStringLiteral("buscando"));
    taEstilo(m_estado, TaEstilo::leyenda2, kGrisSecundario);
    m_estado->hide();
    fila->addWidget(m_estado);
    fila->addStretch(1);
    m_mapas = new QPushButton(QStringLiteral("Abrir en Mapas"), this);
    m_mapas->setObjectName(QStringLiteral("abrirMapas"));
    m_mapas->setIcon(TaIconos::icono(QStringLiteral("map"), TaColor::marca().actual(), 14));
    m_mapas->setFlat(true);
    m_mapas->setCursor(Qt::PointingHandCursor);
    connect(m_mapas, &QPushButton::clicked, this, [this] { abrirEnMapas(); });
    fila->addWidget(m_mapas);
    v->addLayout(fila);
    taSeguirTema(this);
    setLugar(lugar);
}

void MapaLugarTrabajo::setLugar(const QString &lugar)
{
    // The turn test lets the constructor's call through even when the place is empty and so equals
    // the initial m_lugar.
    if (lugar == m_lugar && m_turno > 0)
        return;
    m_lugar = lugar;
    // Marks earlier searches as stale: if A was asked in turn 1 and B is set in turn 2, A's late
    // answer is still stored but does not touch the card.
    ++m_turno;
    const bool conEnlace = enlaceGeoLugar(lugar).isValid();
    m_mapas->setVisible(conEnlace);
    m_mapas->setToolTip(QStringLiteral("Abrir «") + lugar + QStringLiteral("» en la app Mapas"));
    setAccessibleName(QStringLiteral("Mapa de ") + lugar);
    m_tarjeta->setAccessibleName(QStringLiteral("Mapa de ") + lugar);
    resolver();
}

void MapaLugarTrabajo::resolver()
{
    const QString clave = claveLugar(m_lugar);
    // Cleared first because a superseded search returns early and would leave the searching label
    // on.
    m_buscando = false;
    if (clave.isEmpty()) {
        m_punto.reset();
    } else if (const auto it = resueltos().constFind(clave); it != resueltos().cend()) {
        m_punto = *it;
    } else {
        m_punto.reset();
        m_buscando = true;
        const quint64 turno = m_turno;
        QPointer<MapaLugarTrabajo> yo(this);
        // The guarded pointer covers a card destroyed while the search runs; the key is captured
        // by value because m_lugar may have changed by then.
        geocodificador()(clave, [yo, turno, clave](std::optional<QPointF> p) {
            if (p)
                resueltos().insert(clave, *p);   // good for any card of this text
            if (!yo || yo->m_turno != turno)
                return;   // the card went, or shows another place now
            // An empty answer also ends the search: the label goes and the map stays hidden.
            yo->m_punto = p;
            yo->m_buscando = false;
            yo->refrescar();
        });
    }
    refrescar();
}

void MapaLugarTrabajo::refrescar()
{
    const QString etiqueta = claveLugar(m_lugar);
    // This comparison stops the recursion: on the pass started by the signal, the card already
    // holds this point and label, so control falls through to the visibility lines.
    if (m_tarjeta->lugar() != m_punto || m_tarjeta->etiqueta() != etiqueta) {
        m_tarjeta->mostrar(m_punto, etiqueta);   // comes back here through estadoCambio
        return;
    }
    m_tarjeta->setVisible(m_punto.has_value());
    const QString sinTeselas = m_tarjeta->aviso();
    m_sinTeselas->setText(sinTeselas);
    m_sinTeselas->setVisible(m_punto.has_value() && !sinTeselas.isEmpty());
    m_estado->setVisible(m_buscando);
}

bool MapaLugarTrabajo::abrirEnMapas()
{
    const QUrl geo = enlaceGeoLugar(m_lugar);
    if (!geo.isValid())
        return false;
    // The web link is tried only when the geo link could not be opened; the result tells whether
    // either did.
    if (abridor()(geo))
        return true;
    const QUrl web = enlaceWebLugar(m_lugar);
    return web.isValid() && abridor()(web);
}
