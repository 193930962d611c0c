#include "chat/hojas/PiezaCierreTarjeta.h"

#include "chat/hojas/RegistrosChat.h"

namespace TaPiezasBurbuja {

Pieza cierreTarjeta(const TaCierreTarjeta &cierre, const Tinta &ti, double ancho)
{
    using T = TaCierreTarjeta::Tipo;
    constexpr double kArriba = 6; // the card's spacing
    Pieza p;
    if (cierre.tipo == T::nada)
        return p;
    Pieza dentro;
    if (cierre.tipo == T::rotulo) {
        dentro = pastilla(QStringLiteral("checkmark.circle.fill"), cierre.texto, 10, QFont::Bold, ti.tinta, ti.interior, {},
                          6, 18, ancho, {});
        dentro.obra.bloque(TaBloque::tarjeta, QRectF(QPointF(), dentro.tamano), {QStringLiteral("Estado: ") + cierre.texto});
    } else {
        // The placeholder keeps the button's room; its title is the task's, the widest of the three.
        const QString texto = cierre.tipo == T::boton ? cierre.texto : botonCierre(QStringLiteral("tarea")).titulo;
        dentro = pastilla(cierre.simbolo.isEmpty() ? botonCierre({}).simbolo : cierre.simbolo, texto, 11, QFont::DemiBold,
                          ti.tinta, ti.interior, ti.tinta2, 9, 24, ancho, {});
        if (cierre.tipo == T::reserva) {
            dentro.obra = {}; // nothing painted, nothing to click
        } else {
            dentro.obra.zona(QStringLiteral("cerrarRegistro"), QRectF(QPointF(), dentro.tamano), cierre.ayuda);
            dentro.obra.bloque(TaBloque::tarjeta, QRectF(QPointF(), dentro.tamano), {cierre.texto});
        }
    }
    p.obra.poner(dentro.obra, QPointF(0, kArriba));
    p.tamano = QSizeF(dentro.tamano.width(), dentro.tamano.height() + kArriba);
    return p;
}

} // namespace TaPiezasBurbuja
