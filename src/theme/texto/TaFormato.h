#pragma once
// The editing operations behind the format bar of a formatted text field:
// wrap the selection in an inline marker or take it away, switch bullet or
// numbered lists on and off for the selected lines, give lines a paragraph
// style, and tell the bar which markers and style are active.
//
// Offsets of `TaCaret` count user-perceived characters; the field's selection
// (`TaSeleccion`) is in UTF-16 offsets, as QTextCursor gives it. A changing
// operation rewrites the text and the selection in place and returns a caret
// to apply once more after the field has taken the new text (`taAplicarCaret`).
// GUI thread, like the field.
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPlainTextEdit;

// A field's selection: [inicio, fin) in UTF-16 offsets; equal bounds are an
// insertion point.
struct TaSeleccion {
    int inicio = 0;
    int fin = 0;
    friend bool operator==(const TaSeleccion &, const TaSeleccion &) = default;
};

// What to select once the field shows `texto`: [lo, hi) in characters.
struct TaCaret {
    QString texto;
    int lo = 0;
    int hi = 0;
    friend bool operator==(const TaCaret &, const TaCaret &) = default;
};

namespace TaFormato {

// A paragraph style of the bar's "Estilo" picker: `id` is the line prefix.
struct Estilo {
    QString id;
    QString nombre;
};

// "# " Título, "## " Encabezado, "### " Subtítulo, "" Cuerpo.
const QList<Estilo> &estilos();

// Wraps the selection in `marca` ("*", "_", "__", "~"), or removes the marker
// when every selected span already has it.
TaCaret envolver(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &marca);

// Bullets ("• ") or numbers ("1. ") on the selected lines, or off when they
// all have that kind already. None (nothing touched) when the lines cannot
// be found.
std::optional<TaCaret> alternarLista(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &prefijo);

// Gives the selected lines a heading prefix ("# ", "## ", "### ") or none ("").
std::optional<TaCaret> estiloParrafo(QString &texto, std::optional<TaSeleccion> &seleccion, const QString &prefijo);

// The markers in force at the selection, for the bar's pressed buttons.
QSet<QString> marcasActivas(const QString &texto, const std::optional<TaSeleccion> &seleccion);

// The heading prefix of the first selected line with text, or "".
QString estiloActivo(const QString &texto, const std::optional<TaSeleccion> &seleccion);

// Character range [lo, hi) of a selection; the end of the text when there is
// none or a bound falls inside a character.
std::pair<int, int> tramo(const QString &texto, const std::optional<TaSeleccion> &seleccion);

// Carries a character offset from the old text to a line-by-line rewrite of it.
int mover(int pos, const QString &viejo, const QString &nuevo);

} // namespace TaFormato

// Selects the caret's range in a later turn of the event loop, once the field
// has taken the new text; does nothing when the text has changed meanwhile.
// `contexto` bounds the call's life (nothing happens once it is destroyed).
void taAplicarCaret(const std::optional<TaCaret> &caret, QObject *contexto,
                    std::function<QString()> leerTexto, std::function<void(TaSeleccion)> escribirSeleccion);

// The same for a plain text field.
void taAplicarCaret(const std::optional<TaCaret> &caret, QPlainTextEdit *campo);
