#include "theme/TaFormaGuardada.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

struct Memo {
    QHash<quint64, QPixmap> imagenes;
    qsizetype bytes = 0;
    int dibujadas = 0;
};

Memo &memo()
{
    static Memo m;
    return m;
}

} // namespace

namespace TaFormaGuardada {
int dibujadas() { return memo().dibujadas; }
void olvidar()
{
    memo().imagenes.clear();
    memo().bytes = 0;
}
} // namespace TaFormaGuardada

void taPintarGuardada(QPainter &p, const QRectF &r, quint64 clave,
                      const std::function<void(QPainter &, const QRectF &)> &dibujar)
{
    const QTransform t = p.deviceTransform();
    if (r.isEmpty() || t.type() > QTransform::TxScale || !qFuzzyCompare(t.m11(), t.m22()) || t.m11() <= 0) {
        dibujar(p, r);
        return;
    }
    const qreal escala = t.m11();
    // Where the shape's corner falls in device pixels, split into the pixel and the eighth in it.
    const QPointF enDispositivo = t.map(r.topLeft());
    const QPointF base(std::floor(enDispositivo.x()), std::floor(enDispositivo.y()));
    const int fx = std::min(7, int(std::lround((enDispositivo.x() - base.x()) * 8)));
    const int fy = std::min(7, int(std::lround((enDispositivo.y() - base.y()) * 8)));
    const QSize lado(int(std::ceil(r.width() * escala + fx / 8.0)) + 1, int(std::ceil(r.height() * escala + fy / 8.0)) + 1);
    const quint64 llave = qHashMulti(0x7a11, clave, lado.width(), lado.height(), qRound64(escala * 1000), fx, fy,
                                     qRound64(r.width() * 64), qRound64(r.height() * 64));
    Memo &m = memo();
    auto it = m.imagenes.constFind(llave);
    if (it == m.imagenes.constEnd()) {
        // In device pixels, drawn at the scale the painter would draw at, and told its ratio
        // so that copied at the painter's scale it covers as many device pixels.
        QPixmap imagen(lado);
        imagen.fill(Qt::transparent);
        {
            QPainter pp(&imagen);
            pp.setRenderHints(p.renderHints());
            pp.translate(fx / 8.0, fy / 8.0);
            pp.scale(escala, escala);
            dibujar(pp, QRectF(QPointF(0, 0), r.size()));
        }
        imagen.setDevicePixelRatio(escala);
        ++m.dibujadas;
        const qsizetype bytes = qsizetype(lado.width()) * lado.height() * 4;
        if (m.bytes + bytes > TaFormaGuardada::kBytesMaximos)
            TaFormaGuardada::olvidar();
        m.bytes += bytes;
        it = m.imagenes.insert(llave, imagen);
    }
    // Copied where the painter puts the device pixel `base`: through the painter's own
    // transform, which for a widget also holds where the widget sits in its window.
    p.drawPixmap(t.inverted().map(base), *it);
}
