/*
 * Shows an address as text and looks up its place through a coroutine, then draws the map card or
 * says why there is none. The search writes its outcome into a few state fields and calls one
 * refresh method, which derives from them which parts are visible. A running count tells a current
 * answer from a stale one. The card also reports its own changes, and those lead to the same
 * refresh.
 */
#include "company/comun/vistas/MapaDireccionEmp.h"

#include "kit/TaTarjetaMapa.h"
#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "platform/mapas/TaAjustesMapas.h"
#include "platform/mapas/TaCadenaGeo.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

MapaDireccionEmp::Geocodificador &MapaDireccionEmp::geocodificadorPorOmision()
{
    // The app's chain as it stands when a search starts, held until it answers.
    static Geocodificador g = [](QString direccion) -> QCoro::Task<TaRespuestaGeo> {
        // A copy of the pointer, since usarAjustes puts a new chain in this same slot; the old one
        // must outlive the search that is using it.
        const std::shared_ptr<TaCadenaGeo> cadena = TaCadenaGeo::deLaApp();
        co_return co_await cadena->buscar(std::move(direccion));
    };
    return g;
}

void MapaDireccionEmp::usarAjustes(const TaAjustesMapas &ajustes)
{
    // Views already built with the default geocoder use the new chain from their next search on,
    // because the chain is read when a search starts.
    TaCadenaGeo::deLaApp() = TaCadenaGeo::desde(ajustes);
    TaTarjetaMapa::usarAjustes(ajustes);
}

QString MapaDireccionEmp::textoNoUbicada()
{
    return QStringLiteral("No se pudo ubicar esta dirección en el mapa.");
}

QString MapaDireccionEmp::textoSoloCoordenadas()
{
    return QStringLiteral("Sin el buscador de direcciones en línea solo se ubican las direcciones que llevan sus "
                          "coordenadas, como «19.4326, -99.1332».");
}

std::function<void(const QUrl &)> &MapaDireccionEmp::abridor()
{
    // Handed out by reference, so an assignment replaces it for existing views too: the button
    // reads it at each click.
    static std::function<void(const QUrl &)> f = [](const QUrl &u) { TaAvisoAperturaBloqueada::abrirEnlace(u); };
    return f;
}

MapaDireccionEmp::MapaDireccionEmp(const QString &direccion, const QString &titulo, QWidget *parent, Geocodificador geocodificador)
    : QWidget(parent), m_direccion(direccion), m_titulo(titulo),
      m_geocodificador(geocodificador ? std::move(geocodificador) : geocodificadorPorOmision())
{
    setObjectName(QStringLiteral("empMapaDireccion"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    m_texto = new QLabel(direccion, this);
    m_texto->setTextFormat(Qt::PlainText);
    m_texto->setWordWrap(true);
    m_texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An address with a word longer than the card is cut, never widens the page.
    QSizePolicy politica(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Setting a policy replaces the one word wrap gave the label, so height-for-width is switched
    // on again; without it the layout would not reserve the height of the wrapped lines.
    politica.setHeightForWidth(true);
    m_texto->setSizePolicy(politica);
    v->addWidget(m_texto);

    m_tarjeta = new TaTarjetaMapa(this);
    v->addWidget(m_tarjeta);
    m_sinTeselas = new QLabel(this);
    m_sinTeselas->setObjectName(QStringLiteral("empMapaSinTeselas"));
    m_sinTeselas->setWordWrap(true);
    taEstilo(m_sinTeselas, TaEstilo::nota);
    v->addWidget(m_sinTeselas);
    connect(m_tarjeta, &TaTarjetaMapa::estadoCambio, this, [this] { refrescar(); });
    auto *filaBoton = new QHBoxLayout;
    m_mapas = new QPushButton(QStringLiteral("Abrir en Mapas"), this);
    m_mapas->setObjectName(QStringLiteral("abrirMapas"));
    m_mapas->setCursor(Qt::PointingHandCursor);
    m_mapas->setToolTip(QStringLiteral("Abrir esta dirección en la app Mapas"));
    connect(m_mapas, &QPushButton::clicked, this, [this] {
        // An emptied opener makes the click do nothing instead of throwing.
        if (m_lugar && abridor())
            abridor()(enlaceMapas());
    });
    filaBoton->addWidget(m_mapas);
    filaBoton->addStretch(1);
    v->addLayout(filaBoton);

    m_buscandoFila = new QWidget(this);
    auto *b = new QHBoxLayout(m_buscandoFila);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(6);
    b->addWidget(new TaIndicadorCarga(m_buscandoFila));
    auto *ubicando = new QLabel(QStringLiteral("Ubicando la dirección…"), m_buscandoFila);
    taEstilo(ubicando, TaEstilo::nota);
    b->addWidget(ubicando);
    b->addStretch(1);
    v->addWidget(m_buscandoFila);
    m_aviso = new QLabel(textoNoUbicada(), this);
    m_aviso->setObjectName(QStringLiteral("empMapaNoUbicada"));
    taEstilo(m_aviso, TaEstilo::nota);
    v->addWidget(m_aviso);
    m_pista = new QLabel(textoSoloCoordenadas(), this);
    m_pista->setObjectName(QStringLiteral("empMapaPista"));
    m_pista->setWordWrap(true);
    m_pista->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(m_pista, TaEstilo::nota);
    v->addWidget(m_pista);

    // The icon is drawn in a fixed colour, so it is made again when the appearance changes; the
    // call after this one gives it its first colour.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        m_mapas->setIcon(TaIconos::icono(QStringLiteral("map"), TaColor::marca().actual(), 16));
    });
    m_mapas->setIcon(TaIconos::icono(QStringLiteral("map"), TaColor::marca().actual(), 16));
    refrescar();
    // The task is not kept: a QCoro task starts at once and runs on by itself after the returned
    // object is gone.
    ubicar();
}

void MapaDireccionEmp::setDireccion(const QString &direccion)
{
    if (direccion == m_direccion)
        return;
    m_direccion = direccion;
    m_texto->setText(direccion);
    ubicar();
}

QString MapaDireccionEmp::etiquetaPin() const
{
    return m_titulo.isEmpty() ? QStringLiteral("Aquí") : m_titulo;
}

QUrl MapaDireccionEmp::enlaceMapas() const
{
    if (!m_lugar)
        return {};
    // With x as latitude and y as longitude, six decimals each, the place 19.4326, -99.1332 gives
    // geo:19.432600,-99.133200 and a q that repeats the pair followed by the pin's label in
    // brackets.
    const QString coord = QString::number(m_lugar->x(), 'f', 6) + u',' + QString::number(m_lugar->y(), 'f', 6);
    QUrl u(QStringLiteral("geo:") + coord);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("q"), coord + u'(' + etiquetaPin() + u')');
    u.setQuery(q);
    return u;
}

QCoro::Task<> MapaDireccionEmp::ubicar()
{
    // Raised before the blank check, so that changing to a blank address also makes an answer
    // still on its way stale.
    const quint64 vuelta = ++m_vuelta;
    const QString limpia = m_direccion.trimmed();
    if (limpia.isEmpty()) {
        m_buscando = false;
        refrescar();
        co_return;
    }
    // The previous outcome is cleared and shown as cleared before waiting, so the old place is not
    // seen under the new address.
    m_buscando = true;
    m_fallo = false;
    m_sinServicio = false;
    m_lugar.reset();
    refrescar();
    if (!m_geocodificador) {   // no geocoder: as one that could not be asked
        m_fallo = true;
        m_sinServicio = true;
        m_buscando = false;
        refrescar();
        co_return;
    }
    // The widget may be destroyed during the wait, and the coroutine would still resume.
    QPointer<MapaDireccionEmp> yo(this);
    // A local copy, because a lambda's captures live in the function object and must last until
    // its coroutine ends, even if this widget and its member go first.
    const Geocodificador g = m_geocodificador;
    auto pedido = g(limpia);
    const TaRespuestaGeo r = co_await std::move(pedido);
    // The pointer is tested first, as m_vuelta belongs to the widget and cannot be read once it is
    // gone. If address A was asked as 1 and B as 2, A's answer finds 1 != 2 and is dropped.
    if (!yo || vuelta != m_vuelta)   // gone, or another address asked meanwhile
        co_return;
    // No places counts as a failure whatever the state says; the state just decides whether the
    // offline hint is added.
    if (r.lugares.isEmpty()) {
        m_fallo = true;
        m_sinServicio = r.estado == TaRespuestaGeo::Estado::sinServicio;
    } else {
        m_lugar = r.lugares.front();
    }
    m_buscando = false;
    refrescar();
}

void MapaDireccionEmp::refrescar()
{
    // The card is brought up to date first, and its signal runs this method again. That second
    // pass finds place and label equal and goes on to the visibility below, so the comparison is
    // also what ends the recursion.
    if (m_tarjeta->lugar() != m_lugar || m_tarjeta->etiqueta() != etiquetaPin()) {
        m_tarjeta->mostrar(m_lugar, etiquetaPin());   // comes back here through estadoCambio
        return;
    }
    const QString sinTeselas = m_tarjeta->aviso();
    m_sinTeselas->setText(sinTeselas);
    m_sinTeselas->setVisible(m_lugar.has_value() && !sinTeselas.isEmpty());
    m_pista->setVisible(!m_lugar && !m_buscando && m_fallo && m_sinServicio);
    m_tarjeta->setVisible(m_lugar.has_value());
    m_mapas->setVisible(m_lugar.has_value());
    // A place hides the searching row and the notices. Without one, a running search shows its
    // row, a failed one its notice, and neither of them nothing.
    m_buscandoFila->setVisible(!m_lugar && m_buscando);
    m_aviso->setVisible(!m_lugar && !m_buscando && m_fallo);
    m_tarjeta->setAccessibleName(QStringLiteral("Mapa de ") + m_direccion);
    m_mapas->setAccessibleName(QStringLiteral("Abrir ") + m_direccion + QStringLiteral(" en Mapas"));
}
