/*
 * Shows location messages as cards painted by a delegate, with a button that is only drawn, not a
 * widget. Painting and clicking therefore share one chain of geometry helpers: tarjetaEn gives the
 * card in the row, infoEn the coloured strip in the card, botonEn the button in the strip. A click
 * is turned into a row, tested against rectBoton and passed to abrirEnMapas, which the row menu
 * uses as well. conCoordenadas decides in each of these places whether a place has a map and can
 * be opened; it must hold before lat and lng are dereferenced.
 */
#include "chat/info/HojaUbicacionesChat.h"

#include "media/imagenes/TaBloquesMedia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pixel sizes shared by altoTarjeta, infoEn and the delegate's paint. A change to the layout has
// to keep the three in step, or the footer leaves the card.
constexpr int kMargen = 12;
constexpr int kMapa = 150;
constexpr int kInfo = 52;
constexpr int kPie = 16;
constexpr int kEspacio = 6;

int altoTarjeta(const Mensaje &m)
{
    // With a map: 24 + 156 + 52 + 6 + 16 = 254. Without: 24 + 52 + 6 + 16 = 98.
    return kMargen * 2 + (HojaUbicacionesChat::conCoordenadas(m) ? kMapa + kEspacio : 0) + kInfo + kEspacio + kPie;
}

// The card's rect inside a row (the rows are separated by 9 px).
QRect tarjetaEn(const QRect &fila) { return fila.adjusted(12, 4, -12, -5); }

QRect infoEn(const QRect &tarjeta, bool conMapa)
{
    // For a card whose top is 4 the strip starts at 4 + 12 + 156 = 172 with a map, and at 16
    // without one.
    const int y = tarjeta.top() + kMargen + (conMapa ? kMapa + kEspacio : 0);
    return {tarjeta.left() + kMargen, y, tarjeta.width() - 2 * kMargen, kInfo};
}

// The width follows the text, so it changes with the font. The 26 extra pixels are the 22 that
// paint reserves for the icon plus 4 to spare. Both paint and rectBoton call this, which keeps the
// clickable area on the drawn button.
QRect botonEn(const QRect &info)
{
    const QFont f = TaPintura::fuente(10);
    const int ancho = QFontMetrics(f).horizontalAdvance(QStringLiteral("Abrir en Mapas")) + 26;
    return {info.right() - 9 - ancho, info.center().y() - 12, ancho, 24};
}

// A drawn map: land, a few streets and blocks from the place's own numbers (so each place
// looks its own), the marker in the middle. No tiles.
void pintarMapa(QPainter &p, const QRectF &r, const Mensaje &m)
{
    // Light or dark colours follow the lightness of the current surface colour, so the map changes
    // with the theme at the next paint.
    const bool oscuro = TaColor::superficie().actual().lightness() < 128;
    p.save();
    const QPainterPath forma = TaPintura::redondeado(r, 10);
    p.setClipPath(forma);
    p.fillRect(r, oscuro ? QColor(0x2B, 0x33, 0x2E) : QColor(0xE8, 0xEF, 0xE3));
    // Four decimals of each coordinate form the seed: 19.4326 gives about 194326. The sign is
    // dropped, so places mirrored across the equator or the meridian get the same streets. Valid
    // coordinates stay in 32 bits even after the shift (1800000 * 128 = 230400000); a value that
    // is not finite must not reach these casts.
    const auto semilla = quint32(std::fabs(*m.lat) * 1e4) ^ (quint32(std::fabs(*m.lng) * 1e4) << 7);
    // The generator below would stay at zero forever if started there; setting the lowest bit
    // makes 0, 0 start from 1.
    quint32 s = semilla | 1;
    // A xorshift step. It depends on nothing but the seed, so each repaint of a place draws the
    // same lines instead of flickering. Adding or reordering calls changes the streets of existing
    // places.
    const auto siguiente = [&s] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    p.setPen(QPen(oscuro ? QColor(0x44, 0x4D, 0x47) : QColor(0xFF, 0xFF, 0xFF), 6));
    // Each pass draws one street across and one down. With a height of 150 the first starts at
    // 22.5 plus 0 to 19 on the left, and its right end is shifted by -15 to 14.
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + r.height() * (0.15 + 0.3 * i) + double(siguiente() % 20);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y + double(siguiente() % 30) - 15));
        const double x = r.left() + r.width() * (0.1 + 0.3 * i) + double(siguiente() % 40);
        p.drawLine(QPointF(x, r.top()), QPointF(x + double(siguiente() % 40) - 20, r.bottom()));
    }
    p.setPen(QPen(oscuro ? QColor(0x3A, 0x5A, 0x7A) : QColor(0xB7, 0xD4, 0xF0), 10));
    // This band ignores the seed and lies in the same place on each map.
    p.drawLine(QPointF(r.left(), r.bottom() - 18), QPointF(r.right(), r.bottom() - 34));
    // Ends the clip to the rounded shape, so the marker is drawn without it.
    p.restore();
    // The marker.
    const QPointF c = r.center();
    const QColor verde = TaColor::verde().actual();
    TaPintura::simbolo(p, QRectF(c.x() - 16, c.y() - 30, 32, 32), QStringLiteral("mappin.circle.fill"), 28, verde);
}

// Reads the message by row at each call, so it holds no state of its own between paints. The model
// and directory are borrowed.
class DelegadoUbicacion : public QStyledItemDelegate {
public:
    DelegadoUbicacion(const ModeloMensajesHoja *modelo, const DirectorioStore *dir, QObject *parent)
        : QStyledItemDelegate(parent), m_modelo(modelo), m_dir(dir)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        // The 9 is the gap that tarjetaEn takes off again (4 above, 5 below): a card of 254 needs
        // a row of 263. A row with no message falls back to 89.
        return {300, (m ? altoTarjeta(*m) : 80) + 9};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &op, const QModelIndex &i) const override
    {
        const Mensaje *m = m_modelo->mensaje(i.row());
        if (!m)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        const QRect t = tarjetaEn(op.rect);
        // Half of the 0.5-wide border falls outside its path; the inset of 0.25 keeps it within
        // the card.
        const QPainterPath forma = TaPintura::redondeado(QRectF(t).adjusted(0.25, 0.25, -0.25, -0.25), 16);
        p->fillPath(forma, TaColor::superficie().actual());
        p->setPen(QPen(TaColor::separador().actual(), 0.5));
        p->drawPath(forma);
        const bool con = HojaUbicacionesChat::conCoordenadas(*m);
        // pintarMapa dereferences both coordinates without a test, so this condition is its guard.
        if (con)
            pintarMapa(*p, QRectF(t.left() + kMargen, t.top() + kMargen, t.width() - 2 * kMargen, kMapa), *m);
        const QRect info = infoEn(t, con);
        const TaColor verde = TaColor::verde();
        p->fillPath(TaPintura::redondeado(QRectF(info), 10), TaColor::tinte(verde).actual());
        TaPintura::simbolo(*p, QRectF(info.left() + 9, info.center().y() - 11, 22, 22), QStringLiteral("mappin.circle.fill"), 20,
                           TaColor::textoBadge(verde).actual());
        const QRect boton = botonEn(info);
        const int x = info.left() + 9 + 22 + 6;
        // The text ends 6 pixels before the button. With x at 61 and the button at 250 it gets
        // 183; in a very narrow sheet the width stops at 0 rather than going negative.
        const int ancho = std::max(0, boton.left() - 6 - x);
        const QFont f13 = TaPintura::fuente(13);
        const QFontMetrics fm(f13);
        p->setFont(f13);
        p->setPen(TaColor::etiqueta().actual());
        p->drawText(QRect(x, info.top() + 8, ancho, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    fm.elidedText(HojaUbicacionesChat::titulo(*m), Qt::ElideRight, ancho));
        const QFont f10 = TaPintura::fuente(10);
        p->setFont(f10);
        p->setPen(TaColor::etiqueta3().actual());
        p->drawText(QRect(x, info.top() + 10 + fm.height(), ancho, QFontMetrics(f10).height()), Qt::AlignLeft | Qt::AlignVCenter,
                    HojaUbicacionesChat::textoCoordenadas(*m));
        // "Abrir en Mapas": the brand colour, dimmed without coordinates.
        QColor marca = TaColor::marca().actual();
        // Only the look changes: the click is still recognised, and abrirEnMapas is what refuses
        // it.
        if (!con)
            marca.setAlphaF(0.35);
        TaPintura::simbolo(*p, QRectF(boton.left() + 2, boton.top(), 18, boton.height()), QStringLiteral("map"), 12, marca);
        p->setPen(marca);
        // Uses the size 10 font set above, the one botonEn measures with; another font here could
        // overrun the button.
        p->drawText(boton.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Abrir en Mapas"));
        const QFontMetrics f2(f10);
        p->setPen(TaColor::etiqueta3().actual());
        p->drawText(QRect(t.left() + kMargen, info.bottom() + kEspacio, t.width() - 2 * kMargen, kPie),
                    Qt::AlignLeft | Qt::AlignVCenter, f2.elidedText(taAutorFechaChat(*m, m_dir), Qt::ElideRight, t.width() - 2 * kMargen));
        p->restore();
    }

private:
    const ModeloMensajesHoja *m_modelo;
    const DirectorioStore *m_dir;
};

} // namespace

bool HojaUbicacionesChat::conCoordenadas(const Mensaje &m)
{
    return TaBloquesMedia::coordenadasValidas(m.lat, m.lng);
}

QString HojaUbicacionesChat::textoCoordenadas(const Mensaje &m)
{
    return conCoordenadas(m) ? TaBloquesMedia::textoCoordenadas(m.lat, m.lng) : QStringLiteral("Sin coordenadas");
}

QString HojaUbicacionesChat::titulo(const Mensaje &m)
{
    // For display only. abrirEnMapas passes the name as stored, which may be empty.
    return m.ubicacion.isEmpty() ? QStringLiteral("Ubicación compartida") : m.ubicacion;
}

HojaUbicacionesChat::HojaUbicacionesChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent)
    : HojaDestinoChat(QStringLiteral("hojaUbicaciones"), QStringLiteral("Ubicaciones"), QStringLiteral("ubicChat.cerrar"),
                      QStringLiteral("Ubicaciones"), QStringLiteral("mappin.and.ellipse"),
                      QStringLiteral("Todavía no se ha compartido ninguna ubicación aquí."), parent)
    , m_dir(dir)
    , m_onIr(std::move(onIr))
    , m_abrirMapas([](double lat, double lng, const QString &nombre) { return TaBloquesMedia::abrirEnMapas(lat, lng, nombre); })
{
    m_modelo = new ModeloMensajesHoja(this);
    m_lista = new QListView(this);
    m_lista->setObjectName(QStringLiteral("ubicaciones"));
    m_lista->setModel(m_modelo);
    m_lista->setItemDelegate(new DelegadoUbicacion(m_modelo, dir, m_lista));
    prepararLista(m_lista, true);
    // A click on a row's "Abrir en Mapas" opens it.
    alPulsar(m_lista, [this](QPoint p) {
        // The point is in viewport coordinates, as are indexAt and rectBoton. The result is true
        // whenever a button was hit, even if its place has no coordinates and nothing opens.
        const QModelIndex i = m_lista->indexAt(p);
        if (!i.isValid() || !rectBoton(i.row()).contains(p))
            return false;
        abrirEnMapas(i.row());
        return true;
    });
    conMenu(m_lista, [this](int fila) { return menuDe(fila); });
    contenido()->addSpacing(8);
    contenido()->addWidget(m_lista, 1);
}

void HojaUbicacionesChat::fijarMensajes(const QList<Mensaje> &mensajes)
{
    // The list is taken as given, with no filtering by kind here, and places without coordinates
    // count too.
    m_modelo->fijar(mensajes);
    fijarConteo(int(mensajes.size()));
}

QStringList HojaUbicacionesChat::ids() const
{
    return m_modelo->ids();
}

QRect HojaUbicacionesChat::rectBoton(int fila) const
{
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return {};
    // Repeats the steps of paint from the row's present rectangle, so the result moves with
    // scrolling and must be asked for anew at each click. An unknown row gives an empty rectangle,
    // which contains no point.
    return botonEn(infoEn(tarjetaEn(m_lista->visualRect(m_modelo->index(fila))), conCoordenadas(*m)));
}

void HojaUbicacionesChat::abrirEnMapas(int fila)
{
    const Mensaje *m = m_modelo->mensaje(fila);
    // The coordinates are checked before they are dereferenced, and the function before it is
    // called, since calling an empty std::function throws. Its bool result is not used.
    if (m && conCoordenadas(*m) && m_abrirMapas)
        m_abrirMapas(*m->lat, *m->lng, m->ubicacion);
}

QMenu *HojaUbicacionesChat::menuDe(int fila)
{
    QMenu *menu = nuevoMenu(QStringLiteral("menuUbicacion"));
    const Mensaje *m = m_modelo->mensaje(fila);
    if (!m)
        return menu;
    // Copied because the model's list may be replaced while the menu is up.
    const Mensaje copia = *m;
    const bool con = conCoordenadas(copia);
    QAction *abrir = menu->addAction(TaIconos::icono(QStringLiteral("map"), TaColor::etiqueta().actual()), QStringLiteral("Abrir en Mapas"));
    abrir->setObjectName(QStringLiteral("abrirMapas"));
    abrir->setEnabled(con);
    connect(abrir, &QAction::triggered, this, [this, fila] { abrirEnMapas(fila); });
    QAction *copiar = menu->addAction(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::etiqueta().actual()),
                                      QStringLiteral("Copiar coordenadas"));
    copiar->setObjectName(QStringLiteral("copiarCoordenadas"));
    copiar->setEnabled(con);
    // Captures the message by value, so it copies the place the menu was opened on even if the
    // rows have changed since.
    connect(copiar, &QAction::triggered, this, [copia] {
        if (!conCoordenadas(copia))
            return;
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(TaBloquesMedia::coordenadasCopiadas(*copia.lat, *copia.lng));
    });
    agregarIrAlMensaje(menu, m_onIr, copia, true);
    return menu;
}
