#pragma once
// The button through which a company page hands a text export (a CSV table, a contact card) to
// the app's share menu as a file: its label and symbol, and "Guardar como…", "Abrir con la
// aplicación predeterminada" and "Copiar". The text is asked for when an entry is chosen, so a
// file is written only then (into this user's private folder, or where the user saves it), never
// when the page is drawn; its name is `nombre` with "/" and ":" as "-", trimmed ("Tandelo" when
// nothing is left), then the extension. GUI thread only.
#include <QToolButton>

#include <functional>

class QMenu;

class CompartirArchivoEmp : public QToolButton {
    Q_OBJECT
public:
    CompartirArchivoEmp(const QString &nombre, const QString &extension, const QString &titulo, const QString &etiqueta,
                        const QString &icono, std::function<QString()> texto, QWidget *parent = nullptr);
    QMenu *menuCompartir() const { return m_menu; }
    // The file name the export goes by ("Equipo- Ventas-Norte.csv").
    QString nombreArchivo() const;

private:
    QString m_nombre;
    QString m_extension;
    QMenu *m_menu = nullptr;
};
