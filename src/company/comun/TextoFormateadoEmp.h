#pragma once
// The long texts of the company area (an article's body, a record's notes) as they are stored:
// plain text with a light line markup over the inline markup of TaMotorFormato. Each line is one
// block: "# ", "## ", "### " titles at the very start of the line, bullets ("• " or "- ") and
// numbered items ("12. ") after an indent of two spaces per level, else an ordinary line. The
// content of each line is rendered by the inline engine with the company's accent for links, and
// the addresses, e-mail addresses and phone numbers it leaves as plain text are linked too (only
// to the web or to the system schemes the link filter allows). `sinMarcadoresEmp` gives the plain
// form for previews and search. The rendering builds fonts: GUI thread.
#include "theme/texto/TaMotorFormato.h"

#include <QList>
#include <QString>

struct BloqueFormato {
    enum class Tipo { vineta, titulo, encabezado, subtitulo, cuerpo };
    Tipo tipo = Tipo::cuerpo;
    int sangria = 0;   // vineta: the indent level
    QString marca;     // vineta: "•", or the item's number and "."
    friend bool operator==(const BloqueFormato &, const BloqueFormato &) = default;
};

struct LineaFormateada {
    int id = 0;   // the line's position in the text, from 0
    BloqueFormato bloque;
    TaMotorFormato::TaTextoRico texto;   // the content without its marker, rendered
};

// The kind of one line and its content (the line without its marker), before rendering.
std::pair<BloqueFormato, QString> clasificarLineaEmp(const QString &linea);
// One entry per line of the text (cut at every kind of line break; an empty text is one line).
QList<LineaFormateada> lineasFormateadasEmp(const QString &texto);
// Links the loose web and e-mail addresses and phone numbers of `rico` ("tel:" with the digits
// and "+" only) that are not already one link over their whole length.
void enlazarSueltosEmp(TaMotorFormato::TaTextoRico &rico);
// The shown characters of every line, joined by line feeds (any thread: no fonts).
QString sinMarcadoresEmp(const QString &texto);
