/*
 * Answers only for the context "QShortcut", matching the key's text exactly against three rows; a
 * null or unlisted text gives a null string, which makes Qt ask the next translator.
 */
#include "app/ventana/TaTraductorAtajos.h"

#include <cstring>

QString TaTraductorAtajos::translate(const char *contexto, const char *fuente, const char *, int) const
{
    if (!contexto || !fuente || std::strcmp(contexto, "QShortcut") != 0)
        return {};
    static const struct {
        const char *tecla;
        const char *nombre;
    } nombres[] = {{"Ctrl", "Ctrl"}, {"Shift", "Mayús"}, {"Alt", "Alt"}};
    for (const auto &n : nombres)
        if (std::strcmp(fuente, n.tecla) == 0)
            return QString::fromUtf8(n.nombre);
    return {};
}
