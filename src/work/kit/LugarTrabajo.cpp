#include "work/kit/LugarTrabajo.h"

#include "work/kit/DisposicionMedios.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "platform/mapas/TaCadenaGeo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kAltoTarjeta = 130;
const TaColor kRojo = TaColor::rojo();
const TaColor kGrisSecundario = TaColor::etiqueta2();

// The app's chain as it stands when a search starts, held until it answers.
QCoro::Task<void> preguntarALaApp(QString texto, std::function<void(std::optional<QPointF>)> listo)
{
    const std::shared_ptr<TaCadenaGeo> cadena = TaCadenaGeo::deLaApp();
    const TaRespuestaGeo r = co_await cadena->buscar(std::move(texto));
    listo(r.lugares.isEmpty() ? std::nullopt : std::optional<QPointF>(r.lugares.front()));
}

MapaLugarTrabajo::Geocodificador deLaApp()
{
    return [](const QString &texto, std::function<void(std::optional<QPointF>)> listo) {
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
    geocodificador() = g ? std::move(g) : deLaApp();
}

QHash<QString, QPointF> &MapaLugarTrabajo::resueltos()
{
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
    v->addSpacing(int(kAltoTarjeta));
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
    if (lugar == m_lugar && m_turno > 0)
        return;
    m_lugar = lugar;
    ++m_turno;
    const bool conEnlace = enlaceGeoLugar(lugar).isValid();
    m_mapas->setVisible(conEnlace);
    m_mapas->setToolTip(QStringLiteral("Abrir «") + lugar + QStringLiteral("» en la app Mapas"));
    setAccessibleName(QStringLiteral("Mapa de ") + lugar);
    resolver();
}

void MapaLugarTrabajo::resolver()
{
    const QString clave = claveLugar(m_lugar);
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
        geocodificador()(clave, [yo, turno, clave](std::optional<QPointF> p) {
            if (p)
                resueltos().insert(clave, *p);   // good for any card of this text
            if (!yo || yo->m_turno != turno)
                return;   // the card went, or shows another place now
            yo->m_punto = p;
            yo->m_buscando = false;
            yo->m_estado->hide();
            yo->update();
        });
    }
    m_estado->setVisible(m_buscando);
    update();
}

bool MapaLugarTrabajo::abrirEnMapas()
{
    const QUrl geo = enlaceGeoLugar(m_lugar);
    if (!geo.isValid())
        return false;
    if (abridor()(geo))
        return true;
    const QUrl web = enlaceWebLugar(m_lugar);
    return web.isValid() && abridor()(web);
}

QSize MapaLugarTrabajo::sizeHint() const
{
    return {320, int(kAltoTarjeta) + 6 + 34 + 6};
}

QRectF MapaLugarTrabajo::tarjeta() const
{
    return QRectF(9, 0, std::max(0, width() - 18), kAltoTarjeta);
}

void MapaLugarTrabajo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = tarjeta();
    const QPainterPath forma = TaPintura::redondeado(r, 16);
    p.fillPath(forma, TaColor::tinte(TaColor::cian()).actual());
    // A few streets, so the band reads as a map.
    p.save();
    p.setClipPath(forma);
    p.setPen(QPen(TaPintura::conOpacidad(TaColor::superficie().actual(), 0.7), 6));
    p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.62), QPointF(r.right(), r.top() + r.height() * 0.38));
    p.drawLine(QPointF(r.left() + r.width() * 0.3, r.top()), QPointF(r.left() + r.width() * 0.42, r.bottom()));
    p.setPen(QPen(TaPintura::conOpacidad(TaColor::superficie().actual(), 0.5), 3));
    p.drawLine(QPointF(r.left() + r.width() * 0.7, r.top()), QPointF(r.left() + r.width() * 0.62, r.bottom()));
    p.restore();
    const QRectF marca(r.center().x() - 16, r.top() + 22, 32, 32);
    TaPintura::simbolo(p, marca, QStringLiteral("mappin"), 26, kRojo.actual());
    QFont f = TaPintura::fuente(13, QFont::DemiBold);
    p.setFont(f);
    p.setPen(TaColor::etiqueta().actual());
    const QRectF texto(r.left() + 12, marca.bottom() + 6, r.width() - 24, 22);
    p.drawText(texto, Qt::AlignCenter, QFontMetricsF(f).elidedText(claveLugar(m_lugar), Qt::ElideRight, texto.width()));
    if (m_punto) {
        p.setFont(TaPintura::fuente(10));
        p.setPen(kGrisSecundario.actual());
        p.drawText(texto.translated(0, 20), Qt::AlignCenter,
                   QString::asprintf("%.5f, %.5f", m_punto->x(), m_punto->y()));
    }
}
