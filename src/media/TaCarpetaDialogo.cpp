/*
 * Picks a file dialog's starting folder and remembers where the user's choice was made, separately
 * for each kind of file. preparar ties both halves together: it sets the folder from inicial and
 * connects acceptance to recordar, which writes the setting the next inicial reads.
 */
#include "media/TaCarpetaDialogo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace TaCarpetaDialogo {

namespace {

bool esCarpeta(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

}   // namespace

QString clave(TaClaseArchivo clase)
{
    return clase == TaClaseArchivo::imagenes ? QStringLiteral("Tandelo.dialogoArchivos/ultimaCarpetaImagenes")
                                             : QStringLiteral("Tandelo.dialogoArchivos/ultimaCarpetaDocumentos");
}

QString inicial(TaClaseArchivo clase)
{
    // The remembered folder may have been deleted or unmounted since, so it is checked on each
    // use.
    const QString ultima = QSettings().value(clave(clase)).toString();
    if (esCarpeta(ultima))
        return ultima;
    // Without a user-dirs entry Qt answers ~/Pictures or ~/Documents, which may not be there.
    const QString xdg = QStandardPaths::writableLocation(
        clase == TaClaseArchivo::imagenes ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation);
    if (esCarpeta(xdg) && QDir(xdg) != QDir::home())
        return xdg;
    return QDir::homePath();
}

void recordar(TaClaseArchivo clase, const QString &ruta)
{
    if (ruta.isEmpty())
        return;
    const QFileInfo info(ruta);
    // An existing folder is kept itself; any other path gives its parent, so /a/b/x.pdf keeps /a/b
    // even before x.pdf has been written.
    const QString carpeta = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (esCarpeta(carpeta))
        QSettings().setValue(clave(clase), QDir::cleanPath(carpeta));
}

void preparar(QFileDialog *dialogo, TaClaseArchivo clase)
{
    if (!dialogo)
        return;
    // A save dialog built with a proposed name ("informe.txt") keeps it, now in the right folder.
    const QStringList propuestos = dialogo->selectedFiles();
    QString nombre;
    if (dialogo->acceptMode() == QFileDialog::AcceptSave && !propuestos.isEmpty())
        nombre = QFileInfo(propuestos.first()).fileName();
    dialogo->setDirectory(inicial(clase));
    if (!nombre.isEmpty())
        dialogo->selectFile(nombre);
    // filesSelected comes only when the dialog is accepted, so cancelling leaves the setting
    // alone. The first path stands for the whole selection.
    QObject::connect(dialogo, &QFileDialog::filesSelected, dialogo, [clase](const QStringList &rutas) {
        if (!rutas.isEmpty())
            recordar(clase, rutas.first());
    });
}

}   // namespace TaCarpetaDialogo
