/*
 * Builds the small widgets that stand for a member or for the company. The avatar and pill
 * functions fill in fixed options and hand back a new widget, and the member row takes its avatar
 * from that same function. The logo tile paints gradient and initials itself and lays the remote
 * image over them as a child, so the painted tile needs to know nothing about the loading.
 */
#include "company/comun/vistas/IdentidadEmp.h"

#include "media/imagenes/TaImagenRemota.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TaAvatarCirculo *avatarMiembro(const QString &url, const QString &nombre, double tamano, QWidget *parent)
{
    TaDatosAvatar d;
    // Nameless members share the one seed "?", while the initials are still worked out from the
    // name as given.
    d.semilla = nombre.isEmpty() ? QStringLiteral("?") : nombre;
    d.iniciales = inicialesDe(nombre);
    if (!url.isEmpty())
        d.fotoUrl = url;
    d.lado = tamano;
    d.decorativo = true;
    return new TaAvatarCirculo(d, parent);
}

LogoEmpresa::LogoEmpresa(const QString &url, const QString &nombre, double tamano, QWidget *parent)
    : QWidget(parent), m_nombre(nombre), m_tamano(tamano)
{
    setObjectName(QStringLiteral("logoEmpresa"));
    // A fractional side is rounded up so that the tile, painted at its exact side, is not cut:
    // 40.5 gives a 41 px widget.
    setFixedSize(int(std::ceil(tamano)), int(std::ceil(tamano)));
    setAccessibleName(QStringLiteral("Logo de ") + (nombre.isEmpty() ? QStringLiteral("la empresa") : nombre));
    // Strict parsing refuses a malformed address instead of mending it; m_imagen then stays null
    // and the painted tile is what shows.
    const QUrl u(url, QUrl::StrictMode);
    if (!url.isEmpty() && u.isValid()) {
        TaImagenRemota::Opciones o;
        o.tamano = size();
        o.porCaja = true;
        m_imagen = new TaImagenRemota(u, o, nullptr, this);
        m_imagen->setGeometry(rect());
        // A child is not clipped to what its parent paints, so the image needs its own mask with
        // the tile's corner: 10.4 px for a side of 40.
        QPainterPath forma = TaPintura::redondeado(QRectF(rect()), tamano * 0.26);
        m_imagen->setMask(QRegion(forma.toFillPolygon().toPolygon()));
    }
    connect(&TaMarcaEmpresa::compartida(), &TaMarcaEmpresa::colorMarcaCambio, this, [this] { update(); });
    taSeguirTema(this);
}

QString LogoEmpresa::iniciales(const QString &nombre)
{
    return inicialesDe(nombre.isEmpty() ? QStringLiteral("Empresa") : nombre);
}

QSize LogoEmpresa::sizeHint() const
{
    return size();
}

void LogoEmpresa::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(m_tamano, m_tamano));
    QPainterPath forma = TaPintura::redondeado(r, m_tamano * 0.26);
    p.fillPath(forma, TaGradiente::lineal(TaGradiente::paradasCard(), r.topLeft(), r.bottomRight()));
    QFont f = taFuente(TaEstilo::cuerpo);
    // A side of 40 gives 16 px letters; the floor of 1 is there because QFont refuses a pixel size
    // of zero.
    f.setPixelSize(std::max(1, int(std::lround(m_tamano * 0.4))));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, iniciales());
}

FilaPersonaMini::FilaPersonaMini(const MiembroDirectorioEmp &miembro, const QString &subtitulo, QWidget *parent)
    : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    m_avatar = avatarMiembro(miembro.fotoUrl, miembro.nombre, 24, this);
    m_nombre = new QLabel(miembro.nombreVisible(), this);
    m_nombre->setTextFormat(Qt::PlainText);
    m_detalle = new QLabel(subtitulo.isEmpty() ? miembro.puesto : subtitulo, this);
    m_detalle->setTextFormat(Qt::PlainText);
    taEstilo(m_detalle, TaEstilo::nota);
    h->addWidget(m_avatar);
    h->addWidget(m_nombre);
    h->addStretch(0);
    h->addWidget(m_detalle);
}

QString FilaPersonaMini::nombre() const { return m_nombre->text(); }
QString FilaPersonaMini::detalle() const { return m_detalle->text(); }

TaPastilla *chipEmpresa(const QString &texto, const TaColor &color, std::optional<QString> icono, QWidget *parent)
{
    return new TaPastilla(texto, std::move(icono), color, TaPastillaTono::tinte, {}, std::nullopt, parent);
}

TaPastilla *chipSobreMarca(const QString &texto, std::optional<QString> icono, QWidget *parent)
{
    return new TaPastilla(texto, std::move(icono), TaColor::gris(), TaPastillaTono::sobreMarca, {}, std::nullopt, parent);
}
