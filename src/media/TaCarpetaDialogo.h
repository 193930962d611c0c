#pragma once
// Where the app's file choosers start. A chooser given no folder opens in the one the program was
// started from (a terminal's, or "/" from the desktop's launcher): every chooser starts instead in
// the last folder the user chose a file of that kind in (kept in the settings), or, the first time,
// in her Pictures or Documents folder (the XDG user folders), or her home folder where that folder
// does not exist.
#include <QString>

class QFileDialog;

enum class TaClaseArchivo {
    imagenes,     // photos and videos: the Pictures folder
    documentos,   // any file, and every file the app saves: the Documents folder
};

namespace TaCarpetaDialogo {

// The settings key of the last folder used for `clase`.
QString clave(TaClaseArchivo clase);

// The folder a chooser of `clase` starts in now (an existing folder; the home folder at worst).
QString inicial(TaClaseArchivo clase);

// Keeps the folder of `ruta` (a chosen file, or a chosen folder) as the last one used for `clase`.
void recordar(TaClaseArchivo clase, const QString &ruta);

// Points `dialogo` at inicial(`clase`), keeping the file name it proposes (a save dialog's), and
// makes it recordar() the folder of what the user accepts. Call before open().
void preparar(QFileDialog *dialogo, TaClaseArchivo clase);

}   // namespace TaCarpetaDialogo
