#include "feed/muro/cultura/ClimaMuro.h"

#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/cultura/CulturaMuro.h"
#include "model/chats/FuncionesComunes.h"
#include "permissions/TaAutorizacion.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaFormaGuardada.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"
#include "theme/color/TaPinturaCopiada.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

QStringList feedQuienesClima(const QList<FeedAnimo> &animos, bool bloqueado)
{
    QStringList r;
    if (bloqueado)
        return r;
    for (const FeedAnimo &a : animos)
        if (!a.uid.isEmpty())
            r.append(a.uid);
    std::stable_sort(r.begin(), r.end(), [](const QString &x, const QString &y) { return x < y; });
    return r;
}

QString feedTextoClimaEquipo(int promedio)
{
    return QStringLiteral("Ánimo del equipo · ") + QString::fromUtf8(feedMoodDe(promedio).etiqueta);
}

QString feedTextoRespuestasHoy(qint64 n)
{
    return taConteo(n, QStringLiteral("respuesta"), QStringLiteral("respuestas")) + QStringLiteral(" hoy");
}

QString feedTextoCapsulaClima(std::optional<int> mio)
{
    if (!mio)
        return QStringLiteral("¿Cómo te sientes hoy?");
    const FeedMood &m = feedMoodDe(*mio);
    return QString::fromUtf8(m.emoji) + QStringLiteral(" Tú · ") + QString::fromUtf8(m.etiqueta);
}

namespace {

TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor sol() { return taDinamico(0xFFFFD600, 0xFFFFCC00); }
TaColor aro() { return taDinamico(0xFF1E1E1E, 0xFFFFFFFF); }

QWidget *fila(QWidget *padre, QHBoxLayout *&h)
{
    auto *w = new QWidget(padre);
    h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    return w;
}

} // namespace

FeedClimaBarra::FeedClimaBarra(FeedModelo &m, bool flotante, QWidget *parent)
    : QWidget(parent)
    , m_modelo(m)
    , m_flotante(flotante)
    , m_puerta(&TaAutorizacion::compartida())
{
    setObjectName(QStringLiteral("climaBarra"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(flotante ? 12 : 16, 8, flotante ? 12 : 16, 8);
    h->setSpacing(12);

    QHBoxLayout *f = nullptr;
    m_zonaCargando = fila(this, f);
    m_spinner = new TaIndicadorCarga(m_zonaCargando);
    f->addWidget(m_spinner);
    m_textoCargando = taEtiqueta(QStringLiteral("Cargando el ánimo del equipo…"), TaEstilo::nota, gris(), m_zonaCargando);
    f->addWidget(m_textoCargando, 1);
    h->addWidget(m_zonaCargando, 1);

    m_zonaPromedio = fila(this, f);
    m_emoji = new QLabel(m_zonaPromedio);
    QFont fe = taFuente(TaEstilo::cuerpo);
    fe.setPointSizeF(22 * 0.75);
    m_emoji->setFont(fe);
    f->addWidget(m_emoji);
    auto *lineas = new QVBoxLayout;
    lineas->setSpacing(1);
    m_lineaEquipo = taEtiqueta(QString(), TaEstilo::nota, TaColor::etiqueta(), m_zonaPromedio);
    QFont fs = m_lineaEquipo->font();
    fs.setWeight(QFont::DemiBold);
    m_lineaEquipo->setFont(fs);
    m_lineaEquipo->setObjectName(QStringLiteral("climaEquipo"));
    m_lineaRespuestas = taEtiqueta(QString(), TaEstilo::nota, gris(), m_zonaPromedio);
    m_lineaRespuestas->setObjectName(QStringLiteral("climaRespuestas"));
    // The texts give way on a narrow wall (their own width while there is room).
    for (QLabel *l : {m_lineaEquipo, m_lineaRespuestas})
        l->setMinimumWidth(1);
    lineas->addWidget(m_lineaEquipo);
    lineas->addWidget(m_lineaRespuestas);
    f->addLayout(lineas, 1);
    m_avatares = new FeedAvataresApilados(m.directorio(), m_zonaPromedio);
    f->addWidget(m_avatares);
    h->addWidget(m_zonaPromedio, 1);

    m_zonaNadie = fila(this, f);
    m_sol = new QLabel(m_zonaNadie);
    f->addWidget(m_sol);
    m_textoNadie = taEtiqueta(QStringLiteral("Nadie ha registrado su ánimo hoy"), TaEstilo::nota, gris(), m_zonaNadie);
    f->addWidget(m_textoNadie, 1);
    // On a narrow wall they take a second line rather than be cut.
    for (QLabel *l : {m_textoNadie, m_textoCargando, m_lineaEquipo, m_lineaRespuestas}) {
        l->setMinimumWidth(1);
        l->setWordWrap(true);
    }
    h->addWidget(m_zonaNadie, 1);

    m_capsula = new QToolButton(this);
    m_capsula->setObjectName(QStringLiteral("climaCapsula"));
    m_capsula->setCursor(Qt::PointingHandCursor);
    m_capsula->setToolTip(QStringLiteral("Registrar cómo te sientes hoy"));
    m_capsula->setPopupMode(QToolButton::InstantPopup);
    m_capsula->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont fc = taFuente(TaEstilo::nota);
    fc.setWeight(QFont::DemiBold);
    m_capsula->setFont(fc);
    m_menu = new QMenu(m_capsula);
    m_menu->setObjectName(QStringLiteral("menuClima"));
    // Filled as it opens, so the mark is my answer at that moment.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        m_menu->clear();
        feedLlenarMenuAnimo(m_modelo, m_menu);
    });
    m_capsula->setMenu(m_menu);
    h->addWidget(m_capsula);
    connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedClimaBarra::refrescar);
    refrescar();
}

void FeedClimaBarra::fijarPuerta(TaAutorizacion *puerta)
{
    if (m_puerta)
        disconnect(m_puerta, nullptr, this, nullptr);
    m_puerta = puerta;
    if (m_puerta)
        connect(m_puerta, &TaAutorizacion::configCambio, this, &FeedClimaBarra::refrescar);
    m_firma.clear();
    refrescar();
}

void FeedClimaBarra::ponerTexto(QLabel *l, const QString &texto)
{
    if (l->text() != texto)
        l->setText(texto);
}

void FeedClimaBarra::refrescar()
{
    const FeedPulsoStore &p = m_modelo.pulso();
    const Estado estado = p.cargando() ? Estado::cargando : p.promedio() ? Estado::promedio : Estado::nadie;
    const bool bloqueado = !m_puerta || m_puerta->bloqueo(TaPermiso::verClimaEquipo).has_value();
    // Who answered is sorted again only when today's answers or the right to see them change.
    // (A list shared with the store's is its very answers: any change of them detaches it.)
    if (!m_animosVistos.isSharedWith(p.animos()) || bloqueado != m_bloqueadoVisto) {
        m_animosVistos = p.animos();
        m_bloqueadoVisto = bloqueado;
        m_quienes = feedQuienesClima(m_animosVistos, bloqueado);
    }
    const QStringList quienes = estado == Estado::promedio ? m_quienes : QStringList();
    const QColor marca = TaColor::marca().actual();
    const QColor tinta = TaColor::marcaSolida(m_puerta && m_puerta->colorMarca() ? std::optional<qint64>(*m_puerta->colorMarca())
                                                                                  : std::nullopt)
                             .actual();
    // Only what is shown decides whether anything is touched: one more answer among a thousand
    // redraws the two lines and the avatars at most.
    const QString firma = QString::number(int(estado)) + u'|' + QString::number(p.promedio().value_or(-1)) + u'|'
                        + QString::number(p.respuestas()) + u'|' + QString::number(p.mio().value_or(-1)) + u'|'
                        + quienes.mid(0, 4).join(u',') + u'|' + marca.name() + tinta.name() + u'|'
                        + QString::number(m_modelo.directorio().miembros().size());
    if (firma == m_firma)
        return;
    m_firma = firma;
    ++m_cambios;
    m_estado = estado;
    m_zonaCargando->setVisible(estado == Estado::cargando);
    m_zonaPromedio->setVisible(estado == Estado::promedio);
    m_zonaNadie->setVisible(estado == Estado::nadie);
    if (estado == Estado::promedio) {
        const int v = *p.promedio();
        // The emoji as a picture made once: a colour glyph laid out again at every repaint costs
        // the decoding of its PNG.
        const QString emoji = QString::fromUtf8(feedMoodDe(v).emoji);
        if (m_emoji->accessibleName() != emoji) {
            m_emoji->setAccessibleName(emoji);
            m_emoji->setPixmap(TaPintura::imagenTextoCorto(emoji, m_emoji->font(), TaColor::etiqueta().actual(), devicePixelRatioF()));
        }
        ponerTexto(m_lineaEquipo, feedTextoClimaEquipo(v));
        ponerTexto(m_lineaRespuestas, feedTextoRespuestasHoy(p.respuestas()));
        m_avatares->fijar(quienes, 4, 20, aro());
        m_avatares->setVisible(!quienes.isEmpty());
    }
    if (estado == Estado::nadie)
        m_sol->setPixmap(TaIconos::icono(QStringLiteral("sun.max.fill"), sol().actual(), 17).pixmap(17, 17));
    m_capsula->setAccessibleName(feedTextoCapsulaClima(p.mio()));
    m_capsula->setIcon(p.mio() ? QIcon() : TaIconos::icono(QStringLiteral("face.smiling"), tinta, 12));
    const QString estilo = QStringLiteral("QToolButton#climaCapsula { color: %1; background: %2; border: none;"
                                          " border-radius: 11px; padding: 5px 12px; }"
                                          " QToolButton#climaCapsula::menu-indicator { image: none; width: 0; }")
                               .arg(tinta.name(), TaColor::tinte(TaColor::marca()).actual().name(QColor::HexArgb));
    // Setting a style sheet polishes the button again, even the same one.
    if (estilo != m_estiloCapsula) {
        m_estiloCapsula = estilo;
        m_capsula->setStyleSheet(estilo);
    }
    ajustarCapsula();
    update();
}

void FeedClimaBarra::ajustarCapsula()
{
    // The whole text where the row has room for it beside the day's figures; on a narrow wall
    // only the emoji (or the symbol), the text still its spoken name and the tooltip its purpose.
    const QString entero = m_capsula->accessibleName();
    const std::optional<int> mio = m_modelo.pulso().mio();
    const QString corto = mio ? QString::fromUtf8(feedMoodDe(*mio).emoji) : QString();
    // Measured on a button of its own, once per text, icon and style.
    const QString clave = entero + QChar(0x1F) + QString::number(int(m_capsula->icon().isNull())) + QChar(0x1F) +
                          m_capsula->styleSheet() + QChar(0x1F) + m_capsula->font().key();
    if (clave != m_claveMedida) {
        QToolButton medida;
        medida.setFont(m_capsula->font());
        medida.setStyleSheet(m_capsula->styleSheet());
        medida.setObjectName(m_capsula->objectName());
        medida.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        medida.setIcon(m_capsula->icon());
        medida.setText(entero);
        m_anchoEntero = medida.sizeHint().width();
        m_claveMedida = clave;
    }
    const QMargins m = layout()->contentsMargins();
    const int libre = width() - m.left() - m.right() - layout()->spacing() - 150;
    m_compacta = width() > 0 && m_anchoEntero > libre;
    const QString texto = m_compacta ? corto : entero;
    m_capsula->setToolButtonStyle(m_compacta && !mio ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    if (m_capsula->text() != texto)
        m_capsula->setText(texto);
}

void FeedClimaBarra::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    ajustarCapsula();
}

void FeedClimaBarra::paintEvent(QPaintEvent *e)
{
    // Painted again over the same pixels (the feed shown again), the kept picture is copied: the
    // footer's rounded glass and hairline filled and stroked again were about 0.7 M instructions.
    TaFormaGuardada::Clave clave;
    clave << size() << m_flotante << TaColor::superficieFlotante().actual() << TaColor::separador().actual();
    TaPinturaCopiada::pintar(*this, e, clave.bytes(), [this] { pintarFondo(); }, TaPinturaCopiada::Sitio::mismo);
}

void FeedClimaBarra::pintarFondo()
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_flotante) {
        // The footer's glass: the floating surface with its hairline.
        QPainterPath camino;
        camino.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        p.fillPath(camino, TaColor::superficieFlotante().actual());
        p.setPen(QPen(TaColor::separador().actual(), 0.5));
        p.drawPath(camino);
        return;
    }
    p.fillRect(rect(), TaColor::superficieFlotante().actual());
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}
