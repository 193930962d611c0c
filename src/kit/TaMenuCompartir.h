#pragma once
// "Compartir": the one share menu of the app. The desktop has no system share sheet, so sharing
// a text, a report or an export offers:
//  - "Guardar como…": a save dialog in the documents folder, the file written off the GUI thread;
//  - "Abrir con la aplicación predeterminada": the file written to this user's private folder
//    (TaArchivoCompartido) and handed to the desktop;
//  - "Copiar": the text, or the picture when the thing shared is one;
//  - "Enviar por correo": a new mail with the subject and the text (percent-encoded); with no
//    mailer, the text is copied and that is said.
// What is shared is asked for when an entry is chosen, so a file is written only then, never
// when the menu is built. A file of the app's storage (`remota`) is fetched only then too, with
// its progress, "Cancelar" and its failure on a sheet (TaDescargaCompartida), and then saved where
// the user chooses, handed to its program when that is safe (TaAbrirFuera), or copied as a file.
// A failure is said in a notice. GUI thread only.
#include "kit/TaDescargaCompartida.h"

#include <QByteArray>
#include <QFileDialog>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class QUrl;

struct TaCompartible {
    QString asunto;      // the mail's subject and the file's name
    QString texto;       // what is copied, saved, opened and mailed
    QString mensaje;     // a line the mail's body starts with, before the text (none: the text alone)
    QString extension = QStringLiteral("txt");
    QByteArray bytes;    // the file's content when it is not the text (a CSV, a contact card)
    QImage imagen;       // a picture: "Copiar" copies it
    bool correo = true;  // offers "Enviar por correo" (never for a stored file: a mail cannot carry it)
    // A stored file of the app (an attachment URL TaFiltroURL::archivo accepts): what is shared
    // is that file, fetched when an entry is chosen; `asunto` is its name (none: the URL's) and
    // `mime` its type when known. A URL the filter refuses offers nothing.
    QString remota;
    QString mime;
    // The notices, in the words of what is shared.
    QString avisoGuardar = QStringLiteral("No se pudo guardar el archivo");
    QString copiadoParaCorreo = QStringLiteral("El texto quedó copiado: pégalo en un correo nuevo.");
};

class TaMenuCompartir : public QMenu {
    Q_OBJECT
public:
    // `que` is asked each time an entry is chosen; the notices and dialogs open over `dueno`. The
    // menu is a child of `padre` (a menu it is a submenu of), else of `dueno`.
    TaMenuCompartir(std::function<TaCompartible()> que, QWidget *dueno, QWidget *padre = nullptr);

    // One entry: its id ("guardar", "abrir", "copiar", "correo"), text and symbol.
    struct Entrada {
        QString id;
        QString texto;
        QString simbolo;
    };
    // The entries offered for `c`, in order (none for a stored file the filter refuses).
    static QList<Entrada> entradas(const TaCompartible &c);
    // Whether `c` can be shared at all: anything but a refused stored file. Menus add their
    // "Compartir…" only then.
    static bool compartible(const TaCompartible &c);
    // Does what entry `id` says with `c`, its dialogs and notices over `dueno` (menus built from
    // their own entry tables call it; `menu`, when given, keeps them for its accessors).
    static void hacer(const QString &id, const TaCompartible &c, QWidget *dueno, TaMenuCompartir *menu = nullptr);

    // The open save dialog and the notice on screen (tests); null when there is none.
    QFileDialog *dialogoGuardar() const { return m_dialogo; }
    QMessageBox *aviso() const { return m_aviso; }
    // The sheet fetching a stored file (tests); null when none is on screen.
    TaDescargaCompartida *descarga() const { return m_descarga; }

    // What hands a mail or a file to the desktop (QDesktopServices::openUrl; tests replace it).
    static std::function<bool(const QUrl &)> &abridor();

private:
    void llenar();

    std::function<TaCompartible()> m_que;
    QPointer<QWidget> m_dueno;
    QPointer<QFileDialog> m_dialogo;
    QPointer<QMessageBox> m_aviso;
    QPointer<TaDescargaCompartida> m_descarga;
};
