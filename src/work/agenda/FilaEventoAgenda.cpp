/*
 * Lays out, paints and hit tests the card of one agenda event. disponerFilaEvento settles every
 * text, rectangle and button state once, and painting and hit testing read that result instead of
 * measuring again. altoFilaEvento works out the height alone at less cost, so it repeats the
 * vertical sums and must change together with the layout. Coordinates are relative to the card's
 * top left corner, and the painting functions move the painter there. No state is kept between
 * calls.
 */
#include "work/agenda/FilaEventoAgenda.h"

#include "work/agenda/ReglasAgenda.h"
#include "work/kit/DesbordeTexto.h"
#include "work/kit/VaciosTrabajo.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Sizes shared by the height, the layout and the painting; kAireBoton is the padding on each side
// of a button's text.
constexpr double kIcono = 28;
constexpr double kHueco = 9.12;
constexpr double kAltoBoton = 22;
constexpr double kAireBoton = 10;
constexpr double kRadio = 16;
// Of a text another member wrote, what a card lays out: its two title lines hold less than 400
// characters, a chip or the organiser's name less than 60.
constexpr qsizetype kTopeTitulo = 400;
constexpr qsizetype kTopeChip = 60;

// Up to two lines of `texto` at `ancho`, the second elided when more remains.
QStringList dosLineas(const QString &entero, const QFont &f, double ancho)
{
    // Cut before the layout, so the cost stays bounded however long the text is.
    const QString texto = TaIdentidad::acotado(entero, kTopeTitulo);
    QTextLayout capa(texto, f);
    QTextOption o;
    // Breaks between words where it can and inside a word where it must, so one very long word
    // still wraps instead of running past the column.
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(o);
    capa.beginLayout();
    QStringList lineas;
    // Stays at -1 when the text fits on one line, and then nothing is elided.
    int inicioSegunda = -1;
    for (int i = 0; i < 2; ++i) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(ancho);
        // The start is kept because the elision needs all the text from here on, not just what
        // fitted on this line; its result replaces the piece appended below.
        if (i == 1)
            inicioSegunda = l.textStart();
        lineas.append(texto.mid(l.textStart(), l.textLength()).trimmed());
    }
    capa.endLayout();
    // The second line takes the rest of the text, elided.
    if (inicioSegunda >= 0)
        lineas[1] = QFontMetricsF(f).elidedText(texto.mid(inicioSegunda).simplified(), Qt::ElideRight, ancho);
    // At least one line comes back, so the title keeps its height in the card even when it is
    // empty.
    if (lineas.isEmpty())
        lineas.append(QString());
    return lineas;
}

// How many lines the title takes at `ancho` (one or two), as dosLineas breaks it, without laying
// the whole of it out. A long title that overflows by far (desbordaDeSobra) wraps; otherwise a
// prefix that already does not fit on one line wraps, and so does the whole, and a prefix that
// fits grows until it is the whole (normal titles are one short prefix).
int lineasTitulo(const QString &entero, const QFont &f, double ancho)
{
    // The same limit as dosLineas, so both break the same text.
    const QString texto = TaIdentidad::acotado(entero, kTopeTitulo);
    if (texto.size() > 64 && desbordaDeSobra(texto, f, ancho))
        return 2;
    QTextOption o;
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The prefix doubles: a title of 150 characters is tried at 64, at 128 and then whole at 256,
    // unless a shorter prefix already wraps.
    for (qsizetype n = 64;; n *= 2) {
        const QString prefijo = TaIdentidad::acotado(texto, n);
        QTextLayout capa(prefijo, f);
        capa.setTextOption(o);
        capa.beginLayout();
        QTextLine l = capa.createLine();
        bool queda = false;
        if (l.isValid()) {
            l.setLineWidth(ancho);
            // True when the first line ended before the prefix did, which means a second line is
            // needed.
            queda = l.textStart() + l.textLength() < prefijo.size();
        }
        capa.endLayout();
        if (queda)
            return 2;
        // Equal sizes mean the prefix is the whole title. An empty title ends here on the first
        // pass with one line, as in dosLineas.
        if (prefijo.size() == texto.size())
            return 1;
    }
}

TaColor colorChip(ChipFilaEvento::Color c)
{
    switch (c) {
    case ChipFilaEvento::Color::marca:
        return TaColor::marca();
    case ChipFilaEvento::Color::gris:
        return TaColor::gris();
    case ChipFilaEvento::Color::morado:
        return TaColor::morado();
    case ChipFilaEvento::Color::verde:
        return TaColor::verde();
    case ChipFilaEvento::Color::rojo:
        return TaColor::rojo();
    }
    return TaColor::marca();
}

// Measures the button widths in the layout and draws their texts, so the words fit the rectangles
// made for them.
QFont fuenteBoton()
{
    QFont f = taFuente(TaEstilo::subencabezado);
    f.setWeight(QFont::DemiBold);
    return f;
}

// The user's own answer as a chip: "Asistirás", "No asistirás" or none.
std::optional<ChipFilaEvento> chipRespuesta(const QString &mia)
{
    if (mia == QLatin1String("si"))
        return ChipFilaEvento{{}, QStringLiteral("Asistirás"), QStringLiteral("checkmark"), true, ChipFilaEvento::Color::verde};
    if (mia == QLatin1String("no"))
        return ChipFilaEvento{{}, QStringLiteral("No asistirás"), QStringLiteral("xmark"), false, ChipFilaEvento::Color::rojo};
    return std::nullopt;
}

// Where the title's column ends: before the answer chip, if any.
double finColumnaTitulo(const std::optional<ChipFilaEvento> &respuesta, double ancho)
{
    const double xTexto = kRellenoFilaEvento + kIcono + kHueco;
    const double derecha = ancho - kRellenoFilaEvento;
    const double anchoRespuesta = respuesta ? TaPastilla::medir(respuesta->texto, respuesta->icono).width() : 0;
    // The chip takes its width plus one gap from the column. The floor of 40 keeps the line width
    // positive on a very narrow card.
    return std::max(xTexto + 40, derecha - (respuesta ? anchoRespuesta + kHueco : 0));
}

} // namespace

// Must equal the `alto` of disponerFilaEvento for the same data and width. It counts title lines
// instead of building them and places no rectangles.
double altoFilaEvento(const DatosFilaEvento &d, double ancho)
{
    const EventoAgenda &e = d.evento;
    const QFont fTitulo = taFuente(TaEstilo::cuerpo);
    const QFontMetricsF mTitulo(fTitulo), mNota(taFuente(TaEstilo::nota));
    const double xTexto = kRellenoFilaEvento + kIcono + kHueco;
    const double finTexto = finColumnaTitulo(chipRespuesta(respuestaAgenda(e, d.miUid)), ancho);
    // As disponerFilaEvento: the title's lines, the when row as tall as its chips (a chip's
    // height does not depend on its text), then the summary or the buttons.
    const double altoTitulo = mTitulo.height() * lineasTitulo(e.titulo, fTitulo, finTexto - xTexto);
    // One chip of either kind is enough to raise the row, so the presence of a space name or a
    // type is all that needs checking.
    double altoFila = mNota.height();
    if (!d.nombreEspacio.isEmpty() || !e.tipo.isEmpty())
        altoFila = std::max(altoFila, TaPastilla::medir(QString(), std::nullopt).height());
    // The icon sets the height when the texts are lower than 28. With a title line of 20 and a
    // when row of 18 the sum is 20 + 2 + 18 = 40, and the texts decide.
    const double altoPrimera = std::max(kIcono, altoTitulo + 2 + altoFila);
    const double y1 = kRellenoFilaEvento + altoPrimera + 6.08;
    const double altoSegunda = ofreceRespuestaAgenda(e, d.miUid, d.pasado) ? std::max(mNota.height(), kAltoBoton) : mNota.height();
    return y1 + altoSegunda + kRellenoFilaEvento;
}

DisposicionFilaEvento disponerFilaEvento(const DatosFilaEvento &d, double ancho)
{
    DisposicionFilaEvento l;
    l.ancho = ancho;
    const EventoAgenda &e = d.evento;
    const double x0 = kRellenoFilaEvento;
    const double derecha = ancho - kRellenoFilaEvento;
    const QFont fTitulo = taFuente(TaEstilo::cuerpo);
    const QFont fNota = taFuente(TaEstilo::nota);
    const QFontMetricsF mTitulo(fTitulo), mNota(fNota);

    // The user's answer chip sits at the first row's trailing edge.
    const QString mia = respuestaAgenda(e, d.miUid);
    std::optional<ChipFilaEvento> respuesta = chipRespuesta(mia);

    const double xTexto = x0 + kIcono + kHueco;
    // From the same helper that altoFilaEvento uses; another width here could break the title into
    // a different number of lines and change the height.
    const double finTexto = finColumnaTitulo(respuesta, ancho);
    l.titulo = dosLineas(e.titulo, fTitulo, finTexto - xTexto);
    const double altoTitulo = mTitulo.height() * l.titulo.size();
    const double y0 = kRellenoFilaEvento;
    l.rectTitulo = QRectF(xTexto, y0, finTexto - xTexto, altoTitulo);

    // The when text and its chips, spaced 6, stopped at the text column's end.
    l.cuando = cuandoEventoAgenda(e);
    const double yFila = y0 + altoTitulo + 2;
    double altoFila = mNota.height();
    QList<ChipFilaEvento> chips;
    if (!d.nombreEspacio.isEmpty())
        chips.append({{}, TaIdentidad::acotado(d.nombreEspacio, kTopeChip), std::nullopt, false, d.pasado ? ChipFilaEvento::Color::gris : ChipFilaEvento::Color::marca});
    if (!e.tipo.isEmpty())
        chips.append({{}, TaIdentidad::acotado(e.tipo, kTopeChip), std::nullopt, false, ChipFilaEvento::Color::morado});
    // Counts the chips that are later left out for lack of room too, which keeps the row equal to
    // the one in altoFilaEvento.
    for (const ChipFilaEvento &c : chips)
        altoFila = std::max(altoFila, TaPastilla::medir(c.texto, c.icono).height());
    // The when text has first claim on the column and the chips share what remains. Its full text
    // is kept, and the painter elides it to this width.
    const double anchoCuando = std::min(mNota.horizontalAdvance(l.cuando), finTexto - xTexto);
    l.rectCuando = QRectF(xTexto, yFila + (altoFila - mNota.height()) / 2, anchoCuando, mNota.height());
    double x = xTexto + anchoCuando + 6;
    for (ChipFilaEvento c : chips) {
        const QSizeF s = TaPastilla::medir(c.texto, c.icono);
        // A chip may be narrowed to the space left. With 50 left, a chip of 80 gets 50; x then
        // lies 6 past the column's end, so the next width is -6 and the loop stops.
        const double w = std::min(s.width(), finTexto - x);
        if (w < 24)
            break;
        c.rect = QRectF(x, yFila + (altoFila - s.height()) / 2, w, s.height());
        l.chips.append(c);
        x += w + 6;
    }
    const double altoPrimera = std::max(kIcono, altoTitulo + 2 + altoFila);
    l.icono = QRectF(x0, y0 + (altoPrimera - kIcono) / 2, kIcono, kIcono);
    // Appended last and placed from the card's trailing edge, outside the column the other chips
    // share, so it is not subject to their width limit.
    if (respuesta) {
        const QSizeF s = TaPastilla::medir(respuesta->texto, respuesta->icono);
        respuesta->rect = QRectF(derecha - s.width(), y0 + (altoPrimera - s.height()) / 2, s.width(), s.height());
        l.chips.append(*respuesta);
    }

    // Second row: the summary (and its organiser), then the buttons.
    const double y1 = y0 + altoPrimera + 6.08;
    l.conBotones = ofreceRespuestaAgenda(e, d.miUid, d.pasado);
    double finResumen = derecha;
    double altoSegunda = mNota.height();
    if (l.conBotones) {
        const QFontMetricsF mb(fuenteBoton());
        // The check mark widens the text, so the wording is chosen before it is measured.
        l.textoSi = mia == QLatin1String("si") ? QStringLiteral("Asistiré ✓") : QStringLiteral("Asistiré");
        const double wNo = mb.horizontalAdvance(QStringLiteral("No podré")) + 2 * kAireBoton;
        const double wSi = mb.horizontalAdvance(l.textoSi) + 2 * kAireBoton;
        altoSegunda = std::max(altoSegunda, kAltoBoton);
        // Placed from the trailing edge inwards. With derecha at 300 and widths of 80 and 90, "No
        // podré" spans 220 to 300, "Asistiré" 123.92 to 213.92, and the summary ends at 114.8.
        l.botonNo = QRectF(derecha - wNo, y1 + (altoSegunda - kAltoBoton) / 2, wNo, kAltoBoton);
        l.botonSi = QRectF(l.botonNo.left() - 6.08 - wSi, l.botonNo.top(), wSi, kAltoBoton);
        // The button of the answer already given is disabled and the other stays active, so the
        // user can change their mind; without an answer both are active.
        l.siHabilitado = mia != QLatin1String("si");
        l.noHabilitado = mia != QLatin1String("no");
        finResumen = l.botonSi.left() - kHueco;
    }
    QString resumen = resumenRsvpAgenda(e);
    if (!d.creador.isEmpty())
        resumen += QStringLiteral(" · organiza ") + TaIdentidad::acotado(d.creador, kTopeChip);
    // On a narrow card the buttons can reach past x0, which would make this width negative; it is
    // held at zero.
    l.resumen = mNota.elidedText(resumen, Qt::ElideRight, std::max(0.0, finResumen - x0));
    l.rectResumen = QRectF(x0, y1 + (altoSegunda - mNota.height()) / 2, std::max(0.0, finResumen - x0), mNota.height());
    l.alto = y1 + altoSegunda + kRellenoFilaEvento;
    return l;
}

// `punto` is relative to the card, so the caller takes off the origin it paints at. The result is
// the value respuestaAgenda is compared with, or empty when the point is on no active button.
QString respuestaEnFilaEvento(const DisposicionFilaEvento &l, const QPointF &punto)
{
    if (!l.conBotones)
        return {};
    if (l.siHabilitado && l.botonSi.contains(punto))
        return QStringLiteral("si");
    if (l.noHabilitado && l.botonNo.contains(punto))
        return QStringLiteral("no");
    return {};
}

void pintarResalteFilaEvento(QPainter &p, const QPointF &origen, const DisposicionFilaEvento &l)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origen);
    p.setPen(QPen(TaColor::marca().actual(), 2));
    p.setBrush(Qt::NoBrush);
    // The outline is 2 wide and centred on its path, so an inset of 1 keeps all of it within the
    // card.
    p.drawPath(TaPintura::redondeado(QRectF(0, 0, l.ancho, l.alto).adjusted(1, 1, -1, -1), kRadio));
    p.restore();
}

void pintarFilaEvento(QPainter &p, const QPointF &origen, const DisposicionFilaEvento &l, const DatosFilaEvento &d,
                      const QString &encima)
{
    // The matching restore undoes the move, the fonts and the pens, so a caller can paint one card
    // after another with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origen);
    // The card: surface, hairline border, radius 16.
    const QRectF tarjeta(0, 0, l.ancho, l.alto);
    // Half the width of the border, so the hairline stays inside the card's rectangle.
    QPainterPath forma = TaPintura::redondeado(tarjeta.adjusted(0.25, 0.25, -0.25, -0.25), kRadio);
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.setBrush(TaColor::superficie().actual());
    p.drawPath(forma);

    IconoTrabajo::pintar(p, l.icono.topLeft(), QStringLiteral("calendar"), d.pasado ? TaColor::gris() : TaColor::marca(), kIcono);
    taEstilo(p, TaEstilo::cuerpo, TaColor::etiqueta());
    // Has to be the height of the font the layout measured the title with, or the second line
    // would drift out of rectTitulo.
    const double hLinea = QFontMetricsF(p.font()).height();
    for (int i = 0; i < l.titulo.size(); ++i)
        p.drawText(QRectF(l.rectTitulo.left(), l.rectTitulo.top() + i * hLinea, l.rectTitulo.width(), hLinea),
                   Qt::AlignLeft | Qt::AlignVCenter, l.titulo[i]);
    taEstilo(p, TaEstilo::nota, TaColor::etiqueta2());
    // Elided here because the layout stores the whole text with a rectangle that may be narrower.
    p.drawText(l.rectCuando, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(l.cuando, Qt::ElideRight, l.rectCuando.width()));
    for (const ChipFilaEvento &c : l.chips)
        TaPastilla::pintar(p, c.rect, c.texto, c.icono, colorChip(c.color), c.solida ? TaPastillaTono::solida : TaPastillaTono::tinte);
    taEstilo(p, TaEstilo::nota, TaColor::etiqueta3());
    p.drawText(l.rectResumen, Qt::AlignLeft | Qt::AlignVCenter, l.resumen);

    if (l.conBotones) {
        p.setFont(fuenteBoton());
        // Draws one button and sets the opacity back to 1, so a dimmed button does not fade what
        // is painted next.
        const auto boton = [&](const QRectF &r, const QString &texto, bool prominente, bool habilitado, bool sobre) {
            p.setOpacity(habilitado ? 1.0 : 0.45);
            QColor fondo = prominente ? TaColor::marca().actual() : TaColor::superficie2().actual();
            // A disabled button does not darken under the pointer, matching respuestaEnFilaEvento,
            // which gives no answer for it.
            if (sobre && habilitado)
                fondo = prominente ? fondo.darker(112) : fondo.darker(106);
            p.setPen(prominente ? Qt::NoPen : QPen(TaColor::separador().actual(), 0.5));
            p.setBrush(fondo);
            p.drawRoundedRect(r, 6, 6);
            p.setPen(prominente ? QColor(Qt::white) : TaColor::etiqueta().actual());
            p.drawText(r, Qt::AlignCenter, texto);
            p.setOpacity(1.0);
        };
        // `encima` uses the same "si" and "no" that respuestaEnFilaEvento returns, so its result
        // for the pointer's position can be passed straight in.
        boton(l.botonSi, l.textoSi, true, l.siHabilitado, encima == QLatin1String("si"));
        boton(l.botonNo, QStringLiteral("No podré"), false, l.noHabilitado, encima == QLatin1String("no"));
    }
    p.restore();
}
