#pragma once
// How a company module's screen presents what its state asks for: the sheets (opened window-modal
// while the state says so, closed when it stops saying it: hojaMientrasEmp), a destructive confirmation and a
// refusal ("Entendido"), each kept in a member of the screen that is null while none is open; and
// the find command of the area's menu on the screen's search. GUI thread only.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

enum class TaEstilo;

class QFormLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

// The width at which a box's or a small sheet's explanation reads as the lines of a paragraph,
// not a column a few words wide.
inline constexpr int kAnchoParrafoEmp = 360;

// Hides and deletes (later) the sheet `hoja` holds, and forgets it; nothing when it holds none.
template <class T> void cerrarHojaEmp(T *&hoja)
{
    if (!hoja)
        return;
    T *h = hoja;
    hoja = nullptr;
    h->hide();
    h->deleteLater();
}

// Opens `hoja` window-modal as the one `campo` holds; Escape or the window's close calls
// `alCerrar` while it is still that one (only what presents it is reset).
template <class T> void presentarHojaEmp(QObject *dueno, T *&campo, T *hoja, std::function<void()> alCerrar)
{
    campo = hoja;
    QObject::connect(hoja, &QDialog::rejected, dueno, [&campo, hoja, alCerrar = std::move(alCerrar)] {
        if (campo == hoja)
            alCerrar();
    });
    hoja->setWindowModality(Qt::WindowModal);
    hoja->open();
}

// The sheet `campo` holds, open exactly while the state asks for it (`pedida`): closed as soon as
// it no longer does; made by `crear` and presented (presentarHojaEmp, `alCerrar`) when it does and
// none is open yet.
template <class T, class Crear>
void hojaMientrasEmp(QObject *dueno, T *&campo, bool pedida, Crear &&crear, std::function<void()> alCerrar)
{
    if (!pedida)
        cerrarHojaEmp(campo);
    else if (!campo)
        presentarHojaEmp<T>(dueno, campo, crear(), std::move(alCerrar));
}

// A question, destructive unless told otherwise: `titulo` (also its text) over `informativo`, the `si` and
// the default `no` (Escape's too; "Cancelar" unless told otherwise). Its name is `id`, its buttons
// `<id>.<idSi>` and `<id>.<idNo>`.
struct ConfirmacionEmp {
    QString titulo;
    QString informativo;
    QString id;
    QString si;
    QString idSi;
    QString no = QStringLiteral("Cancelar");
    QString idNo;
    // The box is forgotten and deleted as soon as it is answered (else when the state lets it go).
    bool olvidarAlResponder = false;
    // Asked as a question (what it undoes can be done again) rather than as a warning.
    bool comoPregunta = false;
    // The yes destroys something; else it is a plain yes (a request allowed again, a member back).
    bool destructivo = true;
    // The title only the window's, `informativo` the box's own text (a message that says it all).
    bool tituloEnVentana = false;
};

// Opens the question window-modal as the one `campo` holds; the answer calls `alResponder` with
// whether `si` was chosen, while it is still that one.
QMessageBox *confirmarEmp(QWidget *dueno, QMessageBox *&campo, const ConfirmacionEmp &c, std::function<void(bool si)> alResponder);

// A refusal the state holds: `titulo` over `texto` with "Entendido" (named `<id>` and
// `<id>.entendido`); closing it calls `alCerrar`. Nothing while one is open.
void avisoEmp(QWidget *dueno, QMessageBox *&campo, const QString &titulo, const QString &texto, const QString &id,
              std::function<void()> alCerrar);

// A company sheet's column: 20 px all round, `espacio` between its parts (none given: Qt's), and its
// heading, `titulo` in `estilo`, at the top (returned through `cabeza` for the sheets that change it).
QVBoxLayout *columnaHojaEmp(QWidget *hoja, const QString &titulo, TaEstilo estilo, std::optional<int> espacio,
                            QLabel **cabeza = nullptr);

// A company sheet's foot at the end of `col`: its refusal line (the service's sentence, hidden
// while empty) when it has one, then a row of its note at the left when it has one, "Cancelar"
// and the save button (the default) at the right. `alCancelar` and `alGuardar` run on their
// clicks, the latter only while the button is on.
struct FormaPieEmp {
    QString cancelar = QStringLiteral("Cancelar");
    QString guardar = QStringLiteral("Guardar");
    QString idCancelar;   // the buttons' names (none given: unnamed)
    QString idGuardar;
    QString idAviso;      // the note's name: given, the foot has a note
    QString idError;      // the refusal line's name: given, the foot has one
    // Return on a focused "Cancelar" cancels; else Return always saves.
    bool introCancela = false;
};
struct PieGuardarEmp {
    QPushButton *cancelar = nullptr;
    QPushButton *guardar = nullptr;
    QLabel *aviso = nullptr;   // null without a note
    QLabel *error = nullptr;   // null without a refusal line
};
PieGuardarEmp pieHojaEmp(QWidget *hoja, QVBoxLayout *col, const FormaPieEmp &forma, std::function<void()> alCancelar,
                         std::function<void()> alGuardar);
// The plain foot: "Cancelar" and "Guardar", named `<prefijo>Cancelar` and `<prefijo>Guardar`.
PieGuardarEmp pieGuardarEmp(QWidget *hoja, QVBoxLayout *col, const QString &prefijo, std::function<void()> alCancelar,
                            std::function<void()> alGuardar);

// The title of the record a sheet acts on, as written: wrapping, selectable, in `titulo3`.
QLabel *tituloRegistroHojaEmp(const QString &titulo, QWidget *padre);

// The line a sheet shows the service's refusal in: `error` shown, or hidden while empty.
void fijarRechazoEmp(QLabel *linea, const QString &error);

// Forms of one sheet, one under the other, given one label column: each label as wide as the
// widest of them all, so that their fields start at the same x. A label hidden with its row does
// not count; after a label's text or a row's visibility changes, call it again. A null form is
// skipped.
void igualarEtiquetasEmp(std::initializer_list<QFormLayout *> formas);

// Opens `emergente` as a popup at `enPantalla`, the one `campo` holds, closing the one held
// before; `campo` forgets it when it closes.
void abrirEmergenteEmp(QPointer<QWidget> &campo, QWidget *emergente, QPoint enPantalla);

// The find command: focus on `busqueda` (its text selected when `seleccionar`), while it exists.
std::function<void()> buscarEmp(QLineEdit *busqueda, bool seleccionar = true);
