/*
 * Lays out the summary row as one piece: the capsule, and under it the card while open. Each part
 * is built at its own origin and measured first; only when the total width is known are both
 * placed at the bubble's side. textosResumenVoz gives the same content as plain strings, so a
 * change of wording has to be made in both functions.
 */
#include "chat/voz/PiezaResumenVoz.h"

#include "chat/voz/AccionesDetectadas.h"
#include "theme/color/TaPintura.h"

namespace TaPiezasBurbuja {

namespace {
constexpr qsizetype kMaxResumen = 4000;   // what other members' summaries lay out
}

Pieza filaResumenVoz(const QString &resumen, bool abierto, bool mio, const QColor &acento, const QColor &tinta,
                     const QColor &gris, const QColor &fondo, double ancho)
{
    Pieza p;
    const QString etiquetaPastilla = TaFilaAccionesVoz::etiquetaResumen(abierto);
    Pieza pastillaResumen = pastilla(QStringLiteral("sparkles"), QStringLiteral("Ver resumen"), 10, QFont::DemiBold, acento,
                                     fondo, {}, 10, 26, ancho);
    pastillaResumen.obra.zona(QStringLiteral("resumenVoz"), QRectF(QPointF(), pastillaResumen.tamano), etiquetaPastilla);
    double anchoTotal = pastillaResumen.tamano.width();
    double y = pastillaResumen.tamano.height();
    Pieza tarjeta;
    if (abierto) {
        // The card: 12 of padding on a rounded rectangle of radius 12; header, text, "Ocultar".
        const double interior = std::max(40.0, ancho - 24);
        const double lado = TaPintura::ladoSimbolo(15);
        const Texto titulo = etiqueta(QStringLiteral("Resumen"), 11, QFont::DemiBold, interior - lado - 8);
        const Texto cuerpo = disponer(resumen.left(kMaxResumen), TaPintura::fuente(11), interior);
        const Texto ocultar = etiqueta(QStringLiteral("Ocultar"), 10, QFont::DemiBold, interior);
        const double altoCabecera = std::max(lado, titulo.tamano.height());
        // The card shrinks to its widest line instead of filling ancho. The 4 is the button's side
        // margin, 2 on each side, which is why its text starts at 14 and not 12.
        const double anchoInterior =
            std::max({lado + 8 + titulo.tamano.width(), cuerpo.tamano.width(), ocultar.tamano.width() + 4});
        // Must match the steps of yy below. The last two 12s are the button's padding, 6 above and
        // 6 below, and the card's bottom margin: header 16, body 40 and "Ocultar" 12 give 120.
        const double alto = 12 + altoCabecera + 8 + cuerpo.tamano.height() + 8 + ocultar.tamano.height() + 12 + 12;
        const QRectF caja(0, 0, anchoInterior + 24, alto);
        tarjeta.obra.forma(TaPintura::redondeado(caja, 12), fondo);
        double yy = 12;
        tarjeta.obra.simbolo(QRectF(12, yy + (altoCabecera - lado) / 2, lado, lado), QStringLiteral("sparkles"), 15, acento);
        tarjeta.obra.texto(titulo, QPointF(12 + lado + 8, yy + (altoCabecera - titulo.tamano.height()) / 2), tinta);
        yy += altoCabecera + 8;
        tarjeta.obra.texto(cuerpo, QPointF(12, yy), tinta);
        yy += cuerpo.tamano.height() + 8;
        const QRectF boton(12, yy, ocultar.tamano.width() + 4, ocultar.tamano.height() + 12);
        tarjeta.obra.texto(ocultar, QPointF(14, yy + 6), gris);
        tarjeta.obra.zona(QStringLiteral("ocultarResumenVoz"), boton, QStringLiteral("Ocultar el resumen"));
        tarjeta.tamano = caja.size();
        anchoTotal = std::max(anchoTotal, tarjeta.tamano.width());
    }
    // Both sit at the bubble's side: the right edge for one's own note, the left otherwise.
    const auto x = [&](double w) { return mio ? anchoTotal - w : 0.0; };
    p.obra.poner(pastillaResumen.obra, QPointF(x(pastillaResumen.tamano.width()), 0));
    if (abierto) {
        y += 4;
        p.obra.poner(tarjeta.obra, QPointF(x(tarjeta.tamano.width()), y));
        y += tarjeta.tamano.height();
    }
    p.tamano = QSizeF(anchoTotal, y);
    return p;
}

// The summary is given uncut here, while the card lays out its first kMaxResumen characters at
// most.
QStringList textosResumenVoz(const QString &resumen, bool abierto)
{
    QStringList r{QStringLiteral("Ver resumen")};
    if (abierto)
        r << QStringLiteral("Resumen") << resumen << QStringLiteral("Ocultar");
    return r;
}

} // namespace TaPiezasBurbuja
