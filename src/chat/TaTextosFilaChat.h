#pragma once
// The chat list's row texts (title, time, tag, secondary line, preview, counts) laid out once and
// painted from there. QPainter::drawText lays its text out again at every call, and the row
// elided it (another layout) just before: a switch of chats repaints the two rows it changes,
// and a chat list's scroll or hover every row it crosses, each with its five or six texts the
// same as the paint before. Here a text is laid out once per (text, painter's font, elision
// width, rectangle's size, flags), the way drawText lays it out, and painted the same pixels.
//
// Keyed by what is painted, not by the row: a chat whose new message, name or time changes its
// row's text looks up another entry, so nothing outlives a revision of the row. Bounded: two
// generations of kPorGeneracion laid-out texts (and as many widths), the most recently used kept.
// GUI thread only.
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <cstddef>

class QPainter;

namespace TaTextosFilaChat {

// Laid-out texts a generation holds (and widths): a few screens of rows.
inline constexpr std::size_t kPorGeneracion = 192;

// Paints `texto` in the painter's font and pen into `r` with `banderas` (alignment, word wrap),
// the same pixels p.drawText(r, banderas, texto) paints. With `medidas`, the text is first elided
// to `anchoElision` in their font (ListaChatsDelegado::elidido), as the row shows it.
void pintar(QPainter &p, const QRectF &r, int banderas, const QString &texto, const QFontMetricsF *medidas = nullptr,
            double anchoElision = 0);
// medidas.horizontalAdvance(texto), kept per (text, `fuente`): `medidas` are that font's.
double ancho(const QString &texto, const QFont &fuente, const QFontMetricsF &medidas);

// Laid-out texts and widths kept (tests), and forgetting them.
std::size_t guardados();
void olvidar();

} // namespace TaTextosFilaChat
