/*
 * Lays out two blocks of a bubble: the close area under a record card and the transcription row
 * under a voice note. Both measure their text first, then record the drawing, the clickable zones
 * and the readable texts, and return a piece with its final size. The caller places it by that
 * size, so it has to cover the zones as well as the ink.
 */
#include "chat/hojas/PiezaCierreTarjeta.h"

#include "chat/hojas/RegistrosChat.h"
#include "theme/color/TaPintura.h"

namespace TaPiezasBurbuja {

Pieza cierreTarjeta(const TaCierreTarjeta &cierre, const Tinta &ti, double ancho)
{
    using T = TaCierreTarjeta::Tipo;
    constexpr double kArriba = 6; // the card's spacing
    Pieza p;
    if (cierre.tipo == T::nada)
        return p;
    // Built from its own origin and placed 6 points lower at the end, with the same 6 added to the
    // height. A pill 24 tall therefore gives a piece 30 tall.
    Pieza dentro;
    if (cierre.tipo == T::rotulo) {
        // The label gets a text block but no zone, so it can be read and not clicked.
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

QString zonaBotonTranscribir(const QString &id)
{
    if (id == QLatin1String("transcribir"))
        return id;
    return id + QStringLiteral("Transcripcion");
}

QStringList textosFilaTranscribir(const TaFilaTranscribir &fila)
{
    QStringList r;
    if (!fila.texto.isEmpty())
        r << fila.texto;
    if (!fila.detalle.isEmpty())
        r << fila.detalle;
    for (const TaFilaTranscribir::Boton &b : fila.botones)
        r << b.titulo;
    return r;
}

Pieza filaTranscribir(const TaFilaTranscribir &fila, const QColor &gris, double ancho)
{
    Pieza p;
    double y = 0;
    double ancho0 = 0;
    if (!fila.texto.isEmpty()) {
        const Texto t = disponer(fila.texto, TaPintura::fuente(10), ancho);
        // The running state sits on one line with its cancel button, at least 26 points tall.
        p.obra.texto(t, QPointF(0, 0), gris);
        ancho0 = t.tamano.width();
        y = t.tamano.height();
    }
    if (!fila.detalle.isEmpty()) {
        // Why, and what to do: under the text, wrapped, a point smaller.
        const Texto t = disponer(fila.detalle, TaPintura::fuente(9), ancho);
        // The 2-point gap exists only between two texts; a detail without text above it starts at
        // 0.
        y += y > 0 ? 2 : 0;
        p.obra.texto(t, QPointF(0, y), gris);
        ancho0 = std::max(ancho0, t.tamano.width());
        y += t.tamano.height();
    }
    const bool enLinea = fila.estado == TaFilaTranscribir::Estado::enCurso;
    // While running, buttons start beside the text; otherwise they start at the left edge under
    // it. With text 80 wide and a title 50 wide, the running button's box goes from 84 to 138.
    double x = enLinea && ancho0 > 0 ? ancho0 + 4 : 0;
    double fondo = enLinea ? 0 : y;
    double alto = y;
    for (const TaFilaTranscribir::Boton &b : fila.botones) {
        const Texto t = etiqueta(b.titulo, 10, QFont::DemiBold, ancho);
        const QRectF caja(x, fondo, t.tamano.width() + 4, t.tamano.height() + 12); // 6 above and below, 2 aside
        p.obra.texto(t, QPointF(x + 2, fondo + 6), gris);
        p.obra.zona(zonaBotonTranscribir(b.id), caja, b.ayuda);
        x = caja.right() + 12;
        alto = std::max(alto, caja.bottom());
    }
    if (enLinea)
        alto = std::max(alto, 26.0);
    // `x` has already moved 12 past the last button, so that gap is taken off: 150 gives 138 in
    // the example above. With no buttons `x` is 84, which gives 72, and the text's 80 wins.
    p.tamano = QSizeF(std::max(ancho0, x > 0 ? x - 12 : 0.0), alto);
    return p;
}

} // namespace TaPiezasBurbuja
