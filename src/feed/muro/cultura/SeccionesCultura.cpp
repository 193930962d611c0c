#include "feed/muro/cultura/SeccionesCultura.h"

#include "feed/FechasFeed.h"
#include "feed/FeedFelicitacionesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedPost.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/cultura/CulturaMuro.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaSimbolo.h"
#include "theme/controles/TaTarjeta.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr quint32 kOroClaro = 0xFFFFD976u, kOroMedio = 0xFFFFAD33u, kOroHondo = 0xFFEE7F0Du;

QColor oroParaBlanco(quint32 argb) { return taProfundizaParaBlanco(TaColor::deArgb(argb), 4.5).actual(); }

TaColor colorCelebracion() { return taDinamico(0xFFDB34F2u, 0xFFCB30E0u); }

QLabel *etiqueta(QWidget *padre, const QFont &fuente, const QColor &color, const char *nombre)
{
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setTextFormat(Qt::PlainText);
    l->setFont(fuente);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// The texts in white on the gold, whatever the appearance.
QColor blanco(double alfa)
{
    QColor c(Qt::white);
    c.setAlphaF(alfa);
    return c;
}

} // namespace

TaTarjeta *feedTarjetaCultura(QWidget *parent, std::optional<TaColor> fondo, double relleno)
{
    TaOpcionesTarjeta op;
    op.radio = 16;
    op.relleno = relleno;
    op.fondo = std::move(fondo);
    op.borde = true;
    return new TaTarjeta(op, parent);
}

TaTarjeta *feedTarjetaCargandoCultura(const QString &texto, QWidget *parent)
{
    TaTarjeta *t = feedTarjetaCultura(parent);
    t->setObjectName(QStringLiteral("cargandoCultura"));
    auto *v = new QHBoxLayout(t);
    v->setContentsMargins(0, 0, 0, 0);
    auto *fila = new TaCargandoFila(texto, t);
    v->addWidget(fila, 1, Qt::AlignLeft);
    return t;
}

TaTarjeta *feedTarjetaErrorCultura(const QString &mensaje, std::function<void()> onReintentar, QWidget *parent)
{
    TaTarjeta *t = feedTarjetaCultura(parent, std::nullopt, 0);
    t->setObjectName(QStringLiteral("errorCultura"));
    auto *v = new QVBoxLayout(t);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new TaErrorFila(mensaje, QStringLiteral("No se pudo cargar"), std::move(onReintentar), t));
    return t;
}

QString feedConteoCelebraciones(qsizetype n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" persona") : QStringLiteral(" personas"));
}

QString feedPuestoYArea(const FeedMiembro &m)
{
    QStringList partes;
    for (const QString &s : {m.puesto, m.area})
        if (!s.isEmpty())
            partes << s;
    return partes.join(QStringLiteral(" · "));
}

// ---------------------------------------------------------------------------------------------

FeedAvatarAro::FeedAvatarAro(double lado, TaColor aro, double grosor, QWidget *parent)
    : QWidget(parent), m_lado(lado), m_grosor(grosor), m_aro(std::move(aro))
{
    setFixedSize(sizeHint());
    connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, this, qOverload<>(&QWidget::update));
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, qOverload<>(&QWidget::update));
}

void FeedAvatarAro::fijar(const QString &nombre, quint32 color, const QString &fotoUrl)
{
    m_nombre = nombre;
    m_color = taQColor(color);
    m_foto = fotoUrl;
    setAccessibleName(nombre);
    update();
}

QSize FeedAvatarAro::sizeHint() const { return QSize(int(std::ceil(m_lado)), int(std::ceil(m_lado))); }

void FeedAvatarAro::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m_lado, m_lado);
    TaAvatarCirculo::pintar(p, r, feedDatosAvatar(m_nombre, feedIniciales(m_nombre), taArgb(m_color), m_lado, m_foto),
                            TaCacheImagenes::compartida());
    p.setPen(QPen(m_aro.actual(), m_grosor));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(m_grosor / 2, m_grosor / 2, -m_grosor / 2, -m_grosor / 2));
}

// ---------------------------------------------------------------------------------------------

FeedBotonFelicitar *feedBotonFelicitar(FeedModelo &m, const QString &clave, const QString &tipo, const QString &uid,
                                       std::optional<TaColor> sobreColor, QWidget *parent)
{
    auto *b = new FeedBotonFelicitar(m, clave, tipo, uid, parent);
    QObject::connect(&m.felicitaciones(), &FeedFelicitacionesStore::cambio, b, &FeedBotonFelicitar::refrescar);
    if (sobreColor) {
        b->boton()->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; "
                                                 "padding: 4px 12px; font-weight: 600; }"
                                                 "QPushButton:disabled { color: %2; }")
                                      .arg(blanco(0.24).name(QColor::HexArgb), blanco(0.6).name(QColor::HexArgb)));
    }
    return b;
}

// ---------------------------------------------------------------------------------------------

std::array<QColor, 3> FeedTarjetaEmpleado::paradas() { return {oroParaBlanco(kOroClaro), oroParaBlanco(kOroMedio), oroParaBlanco(kOroHondo)}; }

FeedTarjetaEmpleado::FeedTarjetaEmpleado(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("tarjetaEmpleado"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(18, 18, 18, 18);
    h->setSpacing(16);
    m_avatar = new FeedAvatarAro(76, TaColor(blanco(0.9)), 3, this);
    h->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(4);
    QLabel *marca = etiqueta(this, TaPintura::fuente(10, QFont::Black, 0.5), Qt::white, "marcaEmpleado");
    marca->setText(QStringLiteral("👑  EMPLEADO DEL MES"));
    v->addWidget(marca);
    m_nombre = etiqueta(this, TaPintura::fuente(17, QFont::Bold, -0.43), Qt::white, "nombreEmpleado");
    m_nombre->setWordWrap(true);
    v->addWidget(m_nombre);
    m_puesto = etiqueta(this, TaPintura::fuente(11, QFont::Normal, 0.06), blanco(0.9), "puestoEmpleado");
    v->addWidget(m_puesto);
    m_antiguedad = etiqueta(this, TaPintura::fuente(10, QFont::Normal, 0.12), blanco(0.85), "antiguedadEmpleado");
    v->addWidget(m_antiguedad);
    QFont cursiva = TaPintura::fuente(12);
    cursiva.setItalic(true);
    m_razon = etiqueta(this, cursiva, Qt::white, "razonEmpleado");
    m_razon->setWordWrap(true);
    m_razon->setContentsMargins(0, 2, 0, 0);
    m_razon->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(m_razon);
    m_textos = v;
    h->addLayout(v, 1);
}

void FeedTarjetaEmpleado::fijar(const FeedMiembro &e)
{
    m_avatar->fijar(e.nombre, taArgb(oroParaBlanco(kOroHondo)), e.fotoUrl);
    m_nombre->setText(e.nombre.left(200));
    const QString puesto = feedPuestoYArea(e);
    m_puesto->setText(puesto.left(200));
    m_puesto->setVisible(!puesto.isEmpty());
    const QString antiguedad = feedAntiguedad(e.ingreso, m_modelo.reloj().ahora());
    m_antiguedad->setText(antiguedad);
    m_antiguedad->setVisible(!antiguedad.isEmpty());
    // What another member wrote stays bounded.
    const QString razon = e.razonEmpleado.left(600);
    m_razon->setText(razon.isEmpty() ? QString() : QStringLiteral("\u201C") + razon + QStringLiteral("\u201D"));
    m_razon->setVisible(!razon.isEmpty());
    // The button follows one occasion: a new month or another employee makes a new one.
    const QString clave = FeedFelicitacionesStore::claveEmpleado(feedMesClave(m_modelo.reloj().ahora()));
    if (!m_felicitar || m_claveFelicitar != clave + QLatin1Char('|') + e.id) {
        delete m_felicitar;
        m_claveFelicitar = clave + QLatin1Char('|') + e.id;
        m_felicitar = feedBotonFelicitar(m_modelo, clave, QStringLiteral("empleado"), e.id, TaColor::deArgb(kOroMedio), this);
        m_felicitar->setContentsMargins(0, 4, 0, 0);
        m_textos->addWidget(m_felicitar);
    }
    setAccessibleName(QStringLiteral("Empleado del mes: ") + e.nombre);
}

void FeedTarjetaEmpleado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::array<QColor, 3> c = paradas();
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, c[0]);
    g.setColorAt(0.5, c[1]);
    g.setColorAt(1, c[2]);
    p.fillPath(TaPintura::redondeado(QRectF(rect()), 16), g);
}

// ---------------------------------------------------------------------------------------------

FeedSeccionEmpleado::FeedSeccionEmpleado(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("seccionEmpleado"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Empleado del mes"), QStringLiteral("crown.fill"),
                                         feedColorCultura(FeedCulturaSeccion::empleado), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    v->addWidget(m_cabecera);
    m_cargando = feedTarjetaCargandoCultura(QStringLiteral("Cargando el directorio…"), this);
    v->addWidget(m_cargando);
    m_error = feedTarjetaErrorCultura(QStringLiteral("No se pudo cargar el directorio de la empresa."), [&m] { m.reintentar(); }, this);
    v->addWidget(m_error);
    m_tarjeta = new FeedTarjetaEmpleado(m, this);
    v->addWidget(m_tarjeta);
    m_vacio = feedTarjetaCultura(this);
    m_vacio->setObjectName(QStringLiteral("vacioEmpleado"));
    m_vacio->setMinimumHeight(170);
    auto *vv = new QVBoxLayout(m_vacio);
    vv->setContentsMargins(0, 0, 0, 0);
    vv->setSpacing(6);
    vv->addStretch(1);
    vv->addWidget(new TaSimbolo(QStringLiteral("crown"), 28, TaColor::etiqueta2(), m_vacio), 0, Qt::AlignHCenter);
    QLabel *titulo = taEtiqueta(QStringLiteral("Aún no hay empleado del mes"), TaEstilo::titulo3, std::nullopt, m_vacio);
    vv->addWidget(titulo, 0, Qt::AlignHCenter);
    m_explicacion = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta2(), m_vacio);
    m_explicacion->setObjectName(QStringLiteral("explicacionEmpleado"));
    m_explicacion->setWordWrap(true);
    m_explicacion->setAlignment(Qt::AlignHCenter);
    vv->addWidget(m_explicacion);
    m_nombrarVacio = new QPushButton(QStringLiteral("Nombrar…"), m_vacio);
    m_nombrarVacio->setObjectName(QStringLiteral("nombrarEmpleado"));
    m_nombrarVacio->setAutoDefault(false);
    m_nombrarVacio->setCursor(Qt::PointingHandCursor);
    connect(m_nombrarVacio, &QPushButton::clicked, this, [&m] { m.ponerNombrandoEmpleado(true); });
    vv->addWidget(m_nombrarVacio, 0, Qt::AlignHCenter);
    vv->addStretch(1);
    v->addWidget(m_vacio);
    refrescar();
}

TaErrorFila *FeedSeccionEmpleado::error() const { return m_error->findChild<TaErrorFila *>(); }

void FeedSeccionEmpleado::llenarMenu(QMenu *menu)
{
    menu->clear();
    FeedModelo &m = m_modelo;
    const bool hay = m.directorio().empleadoDelMes().has_value();
    QAction *nombrar = menu->addAction(TaIconos::icono(QStringLiteral("crown"), TaColor::etiqueta().actual()),
                                       hay ? QStringLiteral("Cambiar…") : QStringLiteral("Nombrar…"));
    connect(nombrar, &QAction::triggered, this, [&m] { m.ponerNombrandoEmpleado(true); });
    if (hay) {
        QAction *quitar = menu->addAction(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual()),
                                          QStringLiteral("Quitar empleado del mes"));
        connect(quitar, &QAction::triggered, this, [&m] { m.directorio().quitarEmpleadoDelMes(); });
    }
}

void FeedSeccionEmpleado::refrescar()
{
    FeedModelo &m = m_modelo;
    m_cabecera->fijarDetalle(m.mesActual());
    const bool puede = m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
    if (puede && !m_menu) {
        m_menu = new QToolButton;
        m_menu->setObjectName(QStringLiteral("menuEmpleado"));
        m_menu->setIcon(TaIconos::icono(QStringLiteral("ellipsis"), TaColor::etiqueta2().actual(), 14));
        m_menu->setFixedSize(28, 28);
        m_menu->setAutoRaise(true);
        m_menu->setCursor(Qt::PointingHandCursor);
        m_menu->setPopupMode(QToolButton::InstantPopup);
        m_menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
        m_menu->setToolTip(QStringLiteral("Nombrar o quitar al empleado del mes"));
        m_menu->setAccessibleName(QStringLiteral("Opciones del empleado del mes"));
        m_menu->setMenu(new QMenu(m_menu));
        connect(m_menu->menu(), &QMenu::aboutToShow, this, [this] { llenarMenu(m_menu->menu()); });
        m_cabecera->fijarAccesorio(m_menu);
    } else if (!puede && m_menu) {
        m_cabecera->fijarAccesorio(nullptr);
        m_menu = nullptr;
    }
    const FeedMiembrosStore &d = m.directorio();
    m_estado = d.cargando() ? Estado::cargando : d.error() ? Estado::error : d.empleadoDelMes() ? Estado::tarjeta : Estado::vacio;
    m_cargando->setVisible(m_estado == Estado::cargando);
    m_error->setVisible(m_estado == Estado::error);
    m_tarjeta->setVisible(m_estado == Estado::tarjeta);
    m_vacio->setVisible(m_estado == Estado::vacio);
    if (m_estado == Estado::tarjeta)
        m_tarjeta->fijar(*d.empleadoDelMes());
    m_explicacion->setText(puede ? QStringLiteral("Nómbralo desde el menú ··· o reconociendo a alguien con el valor 👑.")
                                 : QStringLiteral("Cuando Dirección nombre a alguien, aparecerá aquí."));
    m_nombrarVacio->setVisible(puede);
}

// ---------------------------------------------------------------------------------------------

FeedFilaCelebracion::FeedFilaCelebracion(FeedModelo &m, const FeedCelebracion &c, QWidget *parent)
    : QWidget(parent), m_id(c.id)
{
    setObjectName(QStringLiteral("filaCelebracion"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    TaColor aro = colorCelebracion();
    aro = TaColor(QColor::fromRgbF(aro.resolver(true).redF(), aro.resolver(true).greenF(), aro.resolver(true).blueF(), 0.5f),
                  QColor::fromRgbF(aro.resolver(false).redF(), aro.resolver(false).greenF(), aro.resolver(false).blueF(), 0.5f));
    m_avatar = new FeedAvatarAro(34, aro, 2, this);
    m_avatar->fijar(c.nombre, feedColorInt(c.nombre), m.directorio().foto(c.uid));
    h->addWidget(m_avatar);
    auto *v = new QVBoxLayout;
    v->setSpacing(1);
    m_nombre = taEtiqueta(c.nombre.left(120), TaEstilo::leyenda1, TaColor::etiqueta(), this);
    m_nombre->setObjectName(QStringLiteral("nombreCelebracion"));
    m_nombre->setFont(TaPintura::fuente(11, QFont::Bold, 0.06));
    m_motivo = taEtiqueta(c.motivo, TaEstilo::leyenda2, TaColor::etiqueta2(), this);
    m_motivo->setObjectName(QStringLiteral("motivoCelebracion"));
    m_motivo->setFont(TaPintura::fuente(10, QFont::Normal, 0.12));
    v->addWidget(m_nombre);
    v->addWidget(m_motivo);
    h->addLayout(v, 1);
    m_felicitar = feedBotonFelicitar(m, c.id, c.tipo, c.uid, std::nullopt, this);
    h->addWidget(m_felicitar, 0);
    setAccessibleName(c.nombre + QStringLiteral(", ") + c.motivo);
}

FeedSeccionCelebraciones::FeedSeccionCelebraciones(FeedModelo &m, QWidget *parent) : QWidget(parent), m_modelo(m)
{
    setObjectName(QStringLiteral("seccionCelebraciones"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    m_cabecera = new FeedCabeceraSeccion(QStringLiteral("Hoy celebramos 🎉"), QStringLiteral("gift.fill"),
                                         feedColorCultura(FeedCulturaSeccion::celebraciones), this);
    m_cabecera->setObjectName(QStringLiteral("cabeceraCultura"));
    v->addWidget(m_cabecera);
    m_cargando = feedTarjetaCargandoCultura(QStringLiteral("Buscando cumpleaños y aniversarios…"), this);
    v->addWidget(m_cargando);
    m_error = feedTarjetaErrorCultura(QStringLiteral("No se pudo cargar el directorio de la empresa."), [&m] { m.reintentar(); }, this);
    v->addWidget(m_error);
    m_vacio = feedTarjetaCultura(this);
    m_vacio->setObjectName(QStringLiteral("vacioCelebraciones"));
    auto *vv = new QVBoxLayout(m_vacio);
    vv->setContentsMargins(0, 0, 0, 0);
    QLabel *texto = taEtiqueta(QStringLiteral("Hoy no hay cumpleaños ni aniversarios. Se calculan del directorio (fecha de cumpleaños e ingreso)."),
                               TaEstilo::nota, TaColor::etiqueta2(), m_vacio);
    texto->setFont(TaPintura::fuente(12));
    texto->setWordWrap(true);
    vv->addWidget(texto);
    v->addWidget(m_vacio);
    m_lista = new QWidget(this);
    m_filas = new QVBoxLayout(m_lista);
    m_filas->setContentsMargins(0, 0, 0, 0);
    m_filas->setSpacing(12);
    v->addWidget(m_lista);
    refrescar();
}

TaErrorFila *FeedSeccionCelebraciones::error() const { return m_error->findChild<TaErrorFila *>(); }

QList<FeedFilaCelebracion *> FeedSeccionCelebraciones::filas() const
{
    QList<FeedFilaCelebracion *> l;
    for (int i = 0; i < m_filas->count(); ++i)
        if (QWidget *t = m_filas->itemAt(i)->widget())
            if (auto *f = t->findChild<FeedFilaCelebracion *>())
                l << f;
    return l;
}

void FeedSeccionCelebraciones::refrescar()
{
    const FeedMiembrosStore &d = m_modelo.directorio();
    const QList<FeedCelebracion> &c = d.celebracionesHoy();
    m_cabecera->fijarDetalle(feedConteoCelebraciones(c.size()));
    m_estado = d.cargando() ? Estado::cargando : d.error() ? Estado::error : c.isEmpty() ? Estado::vacio : Estado::lista;
    m_cargando->setVisible(m_estado == Estado::cargando);
    m_error->setVisible(m_estado == Estado::error);
    m_vacio->setVisible(m_estado == Estado::vacio);
    m_lista->setVisible(m_estado == Estado::lista);
    // The cards are made again only when the day's list (or a photo) changed.
    QString clave;
    for (const FeedCelebracion &x : c)
        clave += x.id + QLatin1Char('|') + x.nombre + QLatin1Char('|') + x.motivo + QLatin1Char('|') + d.foto(x.uid) + QLatin1Char('\n');
    if (clave == m_claveFilas)
        return;
    m_claveFilas = clave;
    while (QLayoutItem *it = m_filas->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    for (const FeedCelebracion &x : c) {
        TaTarjeta *t = feedTarjetaCultura(m_lista, TaColor::tinte(colorCelebracion()));
        auto *h = new QVBoxLayout(t);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new FeedFilaCelebracion(m_modelo, x, t));
        m_filas->addWidget(t);
    }
}
