/*
 * Lays out the parts of a chat bubble ahead of painting: it measures texts, fixes rectangles and
 * records shapes, texts, symbols, click zones and blocks instead of drawing them. Each block
 * function works at its own origin, moving down a running y or across a running x, and returns a
 * Pieza with its traces and the size they take up. Whoever combines pieces shifts all of it at
 * once through Obra::poner. Obra keeps traces in the order they are added, and backgrounds here go
 * in before what lies on them.
 */
#include "chat/burbuja/TaPiezasBurbuja.h"

#include <QUrl>
#include "platform/base/ZonaLocal.h"

#include "chat/hojas/EncuestaModelo.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"
#include "theme/texto/TaTextoDispuesto.h"
#include "work/FechasTrabajo.h"

#include <QLocale>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace TaPiezasBurbuja {

// The stroke is centred on `camino`, so half of `grosor` falls on either side: a width of 2
// reaches 1 outwards and 1 inwards. The result is an area to fill, not a line to stroke again.
QPainterPath contornoDe(const QPainterPath &camino, double grosor)
{
    QPainterPathStroker trazador;
    trazador.setWidth(grosor);
    trazador.setJoinStyle(Qt::RoundJoin);
    return trazador.createStroke(camino);
}

QColor blanco(double a)
{
    // Rounds rather than truncates: 0.85 gives 216.75 and so alpha 217. `a` has to stay within 0
    // to 1, because QColor is invalid with an alpha outside 0 to 255.
    return QColor(255, 255, 255, int(std::lround(a * 255)));
}

QColor resolver(const TaColor &c, bool oscuro)
{
    return c.resolver(oscuro);
}

// Keys are matched exactly, case included. "tarea", an empty key and any unknown one all reach the
// blue at the end.
TaColor colorDeTarjeta(const QString &clave)
{
    if (clave == QLatin1String("encuesta"))
        return TaColor::cian();
    if (clave == QLatin1String("evento"))
        return TaColor::rojo();
    if (clave == QLatin1String("compromiso"))
        return TaColor::naranja();
    if (clave == QLatin1String("decision"))
        return TaColor::morado();
    if (clave == QLatin1String("recordatorio"))
        return TaColor::indigo();
    if (clave == QLatin1String("solicitud"))
        return TaColor::cian();
    return TaColor::azul();
}

QString nombreDeTarjeta(const QString &clave)
{
    // Built on the first call and reused by later ones.
    static const QHash<QString, QString> nombres = {
        {QStringLiteral("tarea"), QStringLiteral("Tarea")},
        {QStringLiteral("compromiso"), QStringLiteral("Compromiso")},
        {QStringLiteral("decision"), QStringLiteral("Decisión")},
        {QStringLiteral("recordatorio"), QStringLiteral("Recordatorio")},
        {QStringLiteral("solicitud"), QStringLiteral("Solicitud")},
        {QStringLiteral("encuesta"), QStringLiteral("Encuesta")},
        {QStringLiteral("evento"), QStringLiteral("Evento")},
    };
    return nombres.value(clave, QStringLiteral("Registro"));
}

// A mapping apart from colorDeTarjeta: "evento" is rojo there and has its own light and dark pair
// here, so a change to one does not reach the other.
TaMetaRegistro metaRegistroChat(const QString &clave)
{
    // Only literals and numbers, so a QString or TaColor is made just for the row that matches.
    struct Fila {
        const char *clave;
        const char *titulo;
        const char *simbolo;
        quint32 claro, oscuro;
    };
    static const Fila filas[] = {
        {"compromiso", "Compromiso", "doc.text.fill", 0xFFFF8D28, 0xFFFF9230},
        {"decision", "Decisión", "checkmark.seal.fill", 0xFFCB30E0, 0xFFDB34F2},
        {"recordatorio", "Recordatorio", "bell.fill", 0xFF34C759, 0xFF30D158},
        {"solicitud", "Solicitud", "tray.full.fill", 0xFF0088FF, 0xFF0091FF},
        {"encuesta", "Encuesta", "chart.bar.fill", 0xFF14B8A6, 0xFF2DD4BF},
        {"evento", "Evento", "calendar", 0xFFFFCC00, 0xFFFFD600},
    };
    // Titles hold accented letters and are decoded as UTF-8; symbol names are plain ASCII.
    // taDinamico takes the dark colour first, the reverse of the order in Fila, so the arguments
    // must not be swapped to match the struct.
    for (const Fila &f : filas)
        if (clave == QLatin1String(f.clave))
            return {QString::fromUtf8(f.titulo), QString::fromLatin1(f.simbolo), taDinamico(f.oscuro, f.claro)};
    return {QStringLiteral("Tarea"), QStringLiteral("checkmark.square.fill"), TaColor::rojo()};
}

QString simboloDeTarjeta(const QString &clave)
{
    if (clave == QLatin1String("encuesta"))
        return QStringLiteral("chart.bar.fill");
    if (clave == QLatin1String("evento"))
        return QStringLiteral("calendar");
    if (clave == QLatin1String("compromiso"))
        return QStringLiteral("doc.text.fill");
    if (clave == QLatin1String("decision"))
        return QStringLiteral("checkmark.seal.fill");
    if (clave == QLatin1String("recordatorio"))
        return QStringLiteral("bell.fill");
    return QStringLiteral("checkmark.square.fill");
}

QString fechaCorta(const QDateTime &d)
{
    // The time is turned into local time first, and the month name is Spanish whatever the system
    // language. The year is not shown.
    return QLocale(QLocale::Spanish).toString(taLocal(d), QStringLiteral("d MMM, HH:mm"));
}

QString tamanoArchivo(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    // The traditional format divides by 1024 but keeps the kB and MB names: 1536 bytes read "1,5
    // kB", with the Spanish decimal comma.
    return QLocale(QLocale::Spanish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// A bar and two lines on an inner background: the quote and the story reply share it.
Pieza barraConLineas(const Tinta &ti, double ancho, const QString &titulo, const QString &detalle,
                     std::optional<QColor> miniatura, const QString &fotoMiniatura)
{
    Pieza p;
    const double pad = 6, barra = 3, esp = 6.08;
    // The thumbnail's 30 plus the gap after it, or nothing, so the width sums below need no
    // separate case.
    const double mini = miniatura ? 30 + esp : 0;
    // With `ancho` 240 the text gets 240 - 12 - 3 - 6.08 = 218.92, or 182.84 beside a thumbnail.
    // The floor of 40 keeps the width positive in very narrow rows.
    const double anchoTexto = std::max(40.0, ancho - 2 * pad - barra - esp - mini);
    const Texto t1 = etiqueta(titulo, 10, QFont::Bold, anchoTexto);
    // An empty detail leaves a Texto with no layout; the later tests on t2.layout then drop both
    // the line and its 1 of spacing.
    const Texto t2 = detalle.isEmpty() ? Texto{} : disponer(detalle, TaPintura::fuente(10), anchoTexto, 2);
    const double altoTextos = t1.tamano.height() + (t2.layout ? 1 + t2.tamano.height() : 0);
    // A thumbnail forces at least 40, so its box is never lower than 52 with the padding.
    const double alto = std::max(altoTextos, miniatura ? 40.0 : 0.0);
    const double anchoNecesario = barra + esp + mini + std::max(t1.tamano.width(), t2.tamano.width());
    // The box hugs its text but is at least 132 wide, and `ancho` wins over both. A text needing
    // 80 in all gives max(132, 92) = 132.
    const double w = std::min(ancho, std::max(132.0, anchoNecesario + 2 * pad));
    const QRectF caja(0, 0, w, alto + 2 * pad);
    p.obra.forma(TaPintura::redondeado(caja, 8), ti.interior);
    p.obra.forma(TaPintura::capsula(QRectF(pad, pad, barra, alto)), ti.claro ? Qt::white : ti.acento);
    double x = pad + barra + esp;
    if (miniatura) {
        // This rectangle hides the outer `mini`, which is a width. It is centred in `alto`, as the
        // texts may be taller than 40.
        const QRectF mini(x, pad + (alto - 40) / 2, 30, 40);
        p.obra.forma(TaPintura::redondeado(mini, 6), *miniatura);
        // The picture goes over the coloured tile just added, so the tile stays as the background
        // when there is no usable address.
        if (!fotoMiniatura.isEmpty() && QUrl(fotoMiniatura).isValid())
            fotoEn(p.obra, fotoMiniatura, mini, ti);
        x += 30 + esp;
    }
    // The two lines are centred as one group against the bar or the thumbnail.
    const double y0 = pad + (alto - altoTextos) / 2;
    p.obra.texto(t1, QPointF(x, y0), ti.claro ? Qt::white : ti.acento);
    if (t2.layout)
        p.obra.texto(t2, QPointF(x, y0 + t1.tamano.height() + 1), ti.claro ? blanco(0.85) : ti.gris);
    p.tamano = caja.size();
    return p;
}

// A capsule with a symbol and a label (the converted badge, the thread chip...).
Pieza pastilla(const QString &simbolo, const QString &texto, double puntos, QFont::Weight peso, const QColor &tinta,
               const QBrush &fondo, const QColor &borde, double padH, double alto, double anchoMax,
               const QString &simboloFinal)
{
    Pieza p;
    // A side of 0 stands for "no symbol" in every sum and test below, and takes its gap of 4 away
    // with it.
    const double lado = simbolo.isEmpty() ? 0 : TaPintura::ladoSimbolo(puntos);
    const double ladoFin = simboloFinal.isEmpty() ? 0 : TaPintura::ladoSimbolo(puntos);
    const double esp = 4;
    // What is left for the label after padding and symbols. Without symbols, an `anchoMax` of 200
    // and a `padH` of 8 leave 184.
    const double libre = anchoMax - 2 * padH - (lado ? lado + esp : 0) - (ladoFin ? ladoFin + esp : 0);
    const Texto t = etiqueta(texto, puntos, peso, std::max(20.0, libre));
    const double w = 2 * padH + (lado ? lado + esp : 0) + t.tamano.width() + (ladoFin ? ladoFin + esp : 0);
    const double h = std::max(alto, t.tamano.height());
    const QRectF caja(0, 0, w, h);
    // An invalid `borde` means no border: the thickness is then 0 and Obra::forma makes no
    // outline.
    p.obra.forma(TaPintura::capsula(caja), fondo, borde, borde.isValid() ? 0.5 : 0);
    double x = padH;
    if (lado) {
        p.obra.simbolo(QRectF(x, (h - lado) / 2, lado, lado), simbolo, puntos, tinta);
        x += lado + esp;
    }
    p.obra.texto(t, QPointF(x, (h - t.tamano.height()) / 2), tinta);
    x += t.tamano.width() + esp;
    if (ladoFin)
        p.obra.simbolo(QRectF(x, (h - ladoFin) / 2, ladoFin, ladoFin), simboloFinal, puntos, tinta);
    p.tamano = caja.size();
    return p;
}

// ---- The blocks of the content column -----------------------------------------

Pieza encuesta(const Mensaje &m, const Tinta &ti, double ancho)
{
    Pieza p;
    qint64 total = m.votos.size();
    // Votes grouped by option index; an option nobody chose may be missing from the map, hence the
    // default of 0 in the loop.
    const QMap<qint64, qint64> por = m.votosPorOpcion();
    // -1 matches no option index, so no row is marked as one's own before voting.
    const qint64 miVoto = m.votos.contains(m.miUid) ? m.votos.value(m.miUid) : -1;
    const EncuestaModelo modelo = EncuestaModelo::de(m);
    double y = 0;
    const double ladoSim = TaPintura::ladoSimbolo(11);
    const QString pregunta = m.pregunta.isEmpty() ? QStringLiteral("Encuesta") : m.pregunta;
    const Texto tq = disponer(pregunta, TaPintura::fuente(11, QFont::DemiBold), ancho - ladoSim - 4);
    p.obra.simbolo(QRectF(0, 0, ladoSim, ladoSim), QStringLiteral("chart.bar.fill"), 11, ti.tinta);
    p.obra.texto(tq, QPointF(ladoSim + 4, 0), ti.tinta);
    y += std::max(tq.tamano.height(), ladoSim) + 6;
    QStringList textos{pregunta};
    for (qsizetype i = 0; i < m.opciones.size(); ++i) {
        const qint64 n = por.value(i, 0);
        // Without votes the share is 0, which avoids dividing by zero and leaves the bar out.
        const double f = total > 0 ? double(n) / double(total) : 0;
        const bool esMia = miVoto == i;
        // Each share is rounded by itself, so the figures need not add up to 100: three options
        // with one vote each show 33 % three times.
        const QString pct = QStringLiteral("%1 %").arg(std::lround(f * 100));
        const Texto tp = etiqueta(pct, 10, QFont::DemiBold, 60);
        const double lado = TaPintura::ladoSimbolo(12);
        // The percentage is measured first because the option's text gets what remains: 16 covers
        // the side margins of 8, and each 6 is a gap. One's own choice is measured in the bolder
        // weight it is painted with.
        const Texto to = disponer(m.opciones[i], TaPintura::fuente(12, esMia ? QFont::DemiBold : QFont::Normal),
                                  ancho - lado - 6 - tp.tamano.width() - 6 - 16, 2);
        // 5 above and 5 below the text, plus 4 at the bottom for the progress bar.
        const double altoFila = std::max(to.tamano.height(), lado) + 10 + 4;
        const QRectF fila(0, y, ancho, altoFila);
        p.obra.forma(TaPintura::redondeado(fila, 8), blanco(esMia ? 0.24 : 0.12));
        if (f > 0)
            p.obra.forma(TaPintura::redondeado(QRectF(fila.left(), fila.bottom() - 4, fila.width() * f, 4), 2),
                         blanco(0.85));
        // `modelo` must hold an entry for each of m.opciones, as both are read with the same
        // index.
        const EncuestaModelo::Opcion &op = modelo.opciones[i]; // the mark and what a click does
        p.obra.simbolo(QRectF(8, y + 5 + (to.tamano.height() - lado) / 2, lado, lado), op.marca, 12, ti.tinta);
        p.obra.texto(to, QPointF(8 + lado + 6, y + 5), ti.tinta);
        p.obra.texto(tp, QPointF(ancho - 8 - tp.tamano.width(), y + 5), ti.tinta2);
        // The zone's name carries the zero-based option index, and the whole row is the target,
        // not just the mark.
        p.obra.zona(QStringLiteral("voto:%1").arg(i), fila, op.ayuda);
        textos << m.opciones[i] + QStringLiteral(" · ") + pct;
        y += altoFila + 6;
    }
    const QString tot = total == 1 ? QStringLiteral("1 voto") : QStringLiteral("%1 votos").arg(total);
    const Texto tt = etiqueta(tot, 10, QFont::Normal, ancho);
    p.obra.texto(tt, QPointF(0, y), ti.tinta2);
    textos << tot;
    y += tt.tamano.height();
    p.tamano = QSizeF(ancho, y);
    p.obra.bloque(TaBloque::encuesta, QRectF(QPointF(0, 0), p.tamano), textos);
    return p;
}

Pieza tarjeta(const Mensaje &m, const QString &clave, const Tinta &ti, double ancho)
{
    // Polls have their own layout, zones and block type, so nothing below applies to them.
    if (clave == QLatin1String("encuesta"))
        return encuesta(m, ti, ancho);
    Pieza p;
    double y = 0;
    const QString tipo = nombreDeTarjeta(clave).toUpper();
    const double lado = TaPintura::ladoSimbolo(10);
    const Texto th = etiqueta(tipo, 10, QFont::Bold, ancho - lado - 4);
    p.obra.simbolo(QRectF(0, 0, lado, lado), simboloDeTarjeta(clave), 10, ti.tinta2);
    p.obra.texto(th, QPointF(lado + 4, 0), ti.tinta2);
    y += std::max(lado, th.tamano.height()) + 4;
    // A record without a title shows its message text with the formatting removed; if that is
    // empty too, the kind's name is painted instead.
    const QString titulo = !m.titulo.isEmpty() ? m.titulo : TaMotorFormato::plano(m.texto);
    const Texto tt =
        disponer(titulo.isEmpty() ? nombreDeTarjeta(clave) : titulo, TaPintura::fuente(13, QFont::DemiBold), ancho, 3);
    p.obra.texto(tt, QPointF(0, y), ti.tinta);
    y += tt.tamano.height();
    QStringList textos{nombreDeTarjeta(clave), titulo};
    QStringList detalles;
    // Events show when and where; other records show who is responsible and the due date. Missing
    // values add no line, so the card shrinks with them.
    if (clave == QLatin1String("evento")) {
        if (m.fechaEvento)
            detalles << fechaCorta(*m.fechaEvento);
        if (!m.ubicacion.isEmpty())
            detalles << m.ubicacion;
    } else {
        if (!m.registroResponsable.isEmpty())
            detalles << QStringLiteral("Responsable: ") + m.registroResponsable;
        if (m.cuando)
            detalles << QStringLiteral("Para el ") + fechaCorta(*m.cuando);
    }
    for (const QString &d : detalles) {
        const Texto td = etiqueta(d, 11, QFont::Normal, ancho);
        y += 3;
        p.obra.texto(td, QPointF(0, y), ti.tinta2);
        y += td.tamano.height();
        textos << d;
    }
    p.tamano = QSizeF(ancho, y);
    // Added once `y` is final, so the zone and the block cover the whole card.
    p.obra.zona(QStringLiteral("registro"), QRectF(QPointF(0, 0), p.tamano));
    p.obra.bloque(clave == QLatin1String("evento") ? TaBloque::evento : TaBloque::tarjeta,
                  QRectF(QPointF(0, 0), p.tamano), textos);
    return p;
}

// The place the media helper draws into: a placeholder of the right size with the kind's symbol.
Pieza refMensaje(const TaRefMensaje &ref, const std::optional<TaRefMensajeInfo> &info, const Tinta &ti, double ancho)
{
    (void)ref;
    QString titulo, detalle;
    // `info` may only be dereferenced past this test. No value means still loading, which is
    // different from a loaded message that cannot be read.
    if (!info) {
        titulo = QStringLiteral("Mensaje enlazado");
        detalle = QStringLiteral("Cargando…");
    } else if (!info->legible) {
        // This branch uses neither the author, the chat title nor the preview.
        titulo = QStringLiteral("Mensaje de un chat");
        detalle = QStringLiteral("No tienes acceso a ese chat. Toca para ver más.");
    } else {
        titulo = info->autor.isEmpty() ? QStringLiteral("Mensaje") : QStringLiteral("Mensaje de ") + info->autor;
        if (!info->chatTitulo.isEmpty())
            titulo += QStringLiteral(" en ") + info->chatTitulo;
        QStringList partes;
        if (!info->preview.isEmpty())
            partes << info->preview;
        if (info->fecha)
            partes << fechaUI(*info->fecha, true);
        detalle = partes.isEmpty() ? QStringLiteral("Toca para ir al mensaje") : partes.join(QStringLiteral(" · "));
    }
    Pieza p = barraConLineas(ti, ancho, titulo, detalle, std::nullopt);
    // Set in all three states, so a tap is also reported while loading or without access.
    p.obra.zona(QStringLiteral("refMensaje"), QRectF(QPointF(0, 0), p.tamano), QStringLiteral("Abrir el mensaje"));
    p.obra.bloque(TaBloque::refMensaje, QRectF(QPointF(0, 0), p.tamano), {titulo, detalle});
    return p;
}

// ---- The bubble ------------------------------------------------------------------

QPainterPath formaBurbuja(const QRectF &r, bool mio, bool mostrarNombre)
{
    // Only the author's side changes: top right for one's own messages, top left for the others.
    // The other three corners stay at 16, so `r` should be at least 32 wide and high for opposite
    // curves not to overlap.
    const double a = mostrarNombre ? 4 : 16;
    const double tl = mio ? 16 : a, tr = mio ? a : 16, bl = 16, br = 16;
    QPainterPath c;
    c.reserve(17); // its points, which outgrow the 16 a path starts with
    c.moveTo(r.left() + tl, r.top());
    c.lineTo(r.right() - tr, r.top());
    // The control point is the rectangle's real corner, which makes the curve leave one side and
    // meet the next without a kink.
    c.quadTo(r.topRight(), QPointF(r.right(), r.top() + tr));
    c.lineTo(r.right(), r.bottom() - br);
    c.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
    c.lineTo(r.left() + bl, r.bottom());
    c.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
    c.lineTo(r.left(), r.top() + tl);
    c.quadTo(r.topLeft(), QPointF(r.left() + tl, r.top()));
    c.closeSubpath();
    return c;
}

QPainterPath contornoBurbuja(const QRectF &r, bool mio, bool mostrarNombre, double grosor)
{
    // Half the border lies outside `r`: a `grosor` of 1 grows the outer shape by 0.5 and shrinks
    // the inner one by 0.5.
    const double m = grosor / 2;
    QPainterPath anillo = formaBurbuja(r.adjusted(-m, -m, m, m), mio, mostrarNombre);
    anillo.reserve(2 * anillo.elementCount());
    anillo.addPath(formaBurbuja(r.adjusted(m, m, -m, -m), mio, mostrarNombre));
    // Both shapes run in the same direction, so a winding fill would cover the whole bubble.
    // Odd-even counts one shape in the ring and two inside it, leaving the inside empty.
    anillo.setFillRule(Qt::OddEvenFill);
    return anillo;
}

// A centred pill row: day separators, the unread divider, buzzes, deleted messages.
TaDisenoBurbuja filaPastilla(TaBloque tipo, const Pieza &pill, double ancho, double padV, const QStringList &textos)
{
    TaDisenoBurbuja d;
    // A 100 × 20 pill in a row 300 wide with `padV` 6 lands at (100, 6), and the row is 32 high.
    const QPointF o((ancho - pill.tamano.width()) / 2, padV);
    Obra obra;
    obra.poner(pill.obra, o);
    d.trazos = obra.trazos;
    d.zonas = obra.zonas;
    // The pill's own blocks are not carried over; the row reports this single one, placed where
    // the pill is.
    d.bloques << TaBloqueDiseno{tipo, QRectF(o, pill.tamano), textos};
    d.tamano = QSizeF(ancho, pill.tamano.height() + 2 * padV);
    return d;
}

} // namespace TaPiezasBurbuja
