/*
 * Builds the shared pieces of the sheets and opens their boxes and popups. A box or popup is held
 * in a variable of the caller, passed by reference; the boxes' handlers keep that reference, so
 * the variable must live as long as `dueno`, whose destruction disconnects them. The handlers
 * compare the variable with their own box to tell whether it is still the current one. The column
 * comes before the foot, which is added to its end.
 */
#include "company/comun/vistas/HojasModuloEmp.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <limits>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A box's explanation reads as lines of a paragraph: QMessageBox sizes itself by its short title
// and wraps the explanation to that width, a column a few words wide.
void medirExplicacion(QMessageBox *caja)
{
    // Found by the name Qt gives this label inside the box. It exists only once an informative
    // text is set, so this runs after setInformativeText.
    auto *explicacion = caja->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!explicacion || explicacion->text().isEmpty())
        return;
    // A text 250 px wide gets a minimum of 252 and stays on one line; one of 900 gets 360 and
    // wraps.
    const int natural = explicacion->fontMetrics().horizontalAdvance(explicacion->text()) + 2;
    explicacion->setMinimumWidth(std::min(natural, kAnchoParrafoEmp));
}
} // namespace

QMessageBox *confirmarEmp(QWidget *dueno, QMessageBox *&campo, const ConfirmacionEmp &c, std::function<void(bool si)> alResponder)
{
    auto *caja = new QMessageBox(c.comoPregunta ? QMessageBox::Question : QMessageBox::Warning, c.titulo,
                                 c.tituloEnVentana ? c.informativo : c.titulo, QMessageBox::NoButton, dueno);
    caja->setObjectName(c.id);
    if (!c.tituloEnVentana)
        caja->setInformativeText(c.informativo);
    medirExplicacion(caja);
    QPushButton *si = caja->addButton(c.si, c.destructivo ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole);
    if (!c.idSi.isEmpty())
        si->setObjectName(c.id + QLatin1Char('.') + c.idSi);
    QPushButton *no = caja->addButton(c.no, QMessageBox::RejectRole);
    if (!c.idNo.isEmpty())
        no->setObjectName(c.id + QLatin1Char('.') + c.idNo);
    // Return on a freshly opened box and Escape both answer no, so the yes takes a deliberate
    // choice.
    caja->setDefaultButton(no);
    caja->setEscapeButton(no);
    campo = caja;
    const bool olvidar = c.olvidarAlResponder;
    QObject::connect(caja, &QMessageBox::finished, dueno, [&campo, caja, si, olvidar, alResponder = std::move(alResponder)] {
        // The state may have dropped this box or opened another; a late answer is then ignored.
        if (campo != caja)
            return;
        // Forgotten before alResponder runs, so that the callback can open another question in the
        // same variable. deleteLater keeps the box alive for clickedButton below. Without
        // `olvidar` the box stays in `campo` until the caller lets it go.
        if (olvidar) {
            campo = nullptr;
            caja->deleteLater();
        }
        alResponder(caja->clickedButton() == si);
    });
    caja->setWindowModality(Qt::WindowModal);
    caja->open();
    return caja;
}

void avisoEmp(QWidget *dueno, QMessageBox *&campo, const QString &titulo, const QString &texto, const QString &id,
              std::function<void()> alCerrar)
{
    if (campo)
        return;
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, titulo, QMessageBox::NoButton, dueno);
    caja->setObjectName(id);
    caja->setInformativeText(texto);
    medirExplicacion(caja);
    QPushButton *ok = caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    ok->setObjectName(id + QStringLiteral(".entendido"));
    campo = caja;
    QObject::connect(caja, &QMessageBox::finished, dueno, [&campo, caja, alCerrar = std::move(alCerrar)] {
        // Runs while `campo` still holds the box, so a new avisoEmp from inside it does nothing.
        // The callback may itself close the box and clear `campo`; the check after it then skips a
        // second release.
        alCerrar();
        if (campo == caja) {
            campo->deleteLater();
            campo = nullptr;
        }
    });
    caja->setWindowModality(Qt::WindowModal);
    caja->open();
}

QVBoxLayout *columnaHojaEmp(QWidget *hoja, const QString &titulo, TaEstilo estilo, std::optional<int> espacio,
                            QLabel **cabeza)
{
    // Becomes the layout of `hoja`, which must not have one already.
    auto *col = new QVBoxLayout(hoja);
    col->setContentsMargins(20, 20, 20, 20);
    if (espacio)
        col->setSpacing(*espacio);
    auto *etiqueta = new QLabel(titulo, hoja);
    taEstilo(etiqueta, estilo);
    col->addWidget(etiqueta);
    if (cabeza)
        *cabeza = etiqueta;
    return col;
}

PieGuardarEmp pieHojaEmp(QWidget *hoja, QVBoxLayout *col, const FormaPieEmp &forma, std::function<void()> alCancelar,
                         std::function<void()> alGuardar)
{
    PieGuardarEmp pie;
    if (!forma.idError.isEmpty()) {
        pie.error = new QLabel(hoja);
        pie.error->setObjectName(forma.idError);
        pie.error->setWordWrap(true);
        taEstilo(pie.error, TaEstilo::nota, TaColor::rojo());
        pie.error->hide();
        col->addWidget(pie.error);
    }
    auto *botones = new QHBoxLayout;
    if (!forma.idAviso.isEmpty()) {
        pie.aviso = new QLabel(hoja);
        pie.aviso->setObjectName(forma.idAviso);
        pie.aviso->setWordWrap(true);
        botones->addWidget(pie.aviso, 1);
    } else {
        // Takes the room the note would fill, keeping the buttons at the right.
        botones->addStretch(1);
    }
    pie.cancelar = new QPushButton(forma.cancelar, hoja);
    pie.cancelar->setObjectName(forma.idCancelar);
    // In a dialog, a focused auto-default button takes Return for itself. With that off, Return
    // stays with the save button even when the focus is here.
    if (!forma.introCancela)
        pie.cancelar->setAutoDefault(false);
    pie.guardar = new QPushButton(forma.guardar, hoja);
    pie.guardar->setObjectName(forma.idGuardar);
    pie.guardar->setDefault(true);
    botones->addWidget(pie.cancelar);
    botones->addWidget(pie.guardar);
    col->addLayout(botones);
    QObject::connect(pie.cancelar, &QPushButton::clicked, hoja, [alCancelar = std::move(alCancelar)] {
        if (alCancelar)
            alCancelar();
    });
    QPushButton *guardar = pie.guardar;
    QObject::connect(pie.guardar, &QPushButton::clicked, hoja, [guardar, alGuardar = std::move(alGuardar)] {
        if (guardar->isEnabled() && alGuardar)
            alGuardar();
    });
    return pie;
}

PieGuardarEmp pieGuardarEmp(QWidget *hoja, QVBoxLayout *col, const QString &prefijo, std::function<void()> alCancelar,
                            std::function<void()> alGuardar)
{
    FormaPieEmp forma;
    // The prefix is joined as it stands, so any dot must be part of it: "nota." gives
    // "nota.Cancelar".
    forma.idCancelar = prefijo + QStringLiteral("Cancelar");
    forma.idGuardar = prefijo + QStringLiteral("Guardar");
    return pieHojaEmp(hoja, col, forma, std::move(alCancelar), std::move(alGuardar));
}

QLabel *tituloRegistroHojaEmp(const QString &titulo, QWidget *padre)
{
    auto *l = new QLabel(titulo, padre);
    // A title holding "<b>" shows those characters; QLabel would otherwise detect rich text and
    // format it.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(l, TaEstilo::titulo3);
    return l;
}

void fijarRechazoEmp(QLabel *linea, const QString &error)
{
    linea->setText(error);
    linea->setVisible(!error.isEmpty());
}

// Measures first, then sets: labels of 80 and 120 px in two forms both end with a minimum of 120.
// isVisibleTo the window, unlike isVisible, also counts labels of a sheet not shown yet. Hidden
// labels are not measured but do get the width. Rows without a label widget are passed over.
void igualarEtiquetasEmp(std::initializer_list<QFormLayout *> formas)
{
    int ancho = 0;
    for (QFormLayout *f : formas)
        for (int i = 0; f && i < f->rowCount(); ++i)
            if (QLayoutItem *e = f->itemAt(i, QFormLayout::LabelRole); e && e->widget() && e->widget()->isVisibleTo(e->widget()->window()))
                ancho = std::max(ancho, e->widget()->sizeHint().width());
    for (QFormLayout *f : formas)
        for (int i = 0; f && i < f->rowCount(); ++i)
            if (QLayoutItem *e = f->itemAt(i, QFormLayout::LabelRole); e && e->widget())
                e->widget()->setMinimumWidth(ancho);
}

void abrirEmergenteEmp(QPointer<QWidget> &campo, QWidget *emergente, QPoint enPantalla)
{
    // Deleted at once, so `emergente` must not be the popup already held. Deleting null does
    // nothing.
    delete campo.data();
    emergente->setWindowFlag(Qt::Popup);
    // Closing destroys the popup, which makes the QPointer in `campo` null.
    emergente->setAttribute(Qt::WA_DeleteOnClose);
    campo = emergente;
    // The size must be settled before the position, which is worked out from it.
    emergente->adjustSize();
    // Where it was asked, kept in its window and on the screen of that point: a picker beside a
    // button near the edge opens whole, moved in or above it.
    QPoint pos = enPantalla;
    // A point just past a screen's edge (beside a button at the edge) is on no screen: the nearest one.
    const QScreen *pantalla = QGuiApplication::screenAt(enPantalla);
    if (!pantalla) {
        int mejor = std::numeric_limits<int>::max();
        for (const QScreen *x : QGuiApplication::screens()) {
            const QRect g = x->geometry();
            // The point of this screen nearest the one asked for. On a screen 1920 wide starting
            // at 0, x = 1925 becomes 1919, a distance of 6; the smallest distance wins, and a tie
            // keeps the earlier screen.
            const QPoint dentro(qBound(g.left(), enPantalla.x(), g.right()), qBound(g.top(), enPantalla.y(), g.bottom()));
            if (const int d = (dentro - enPantalla).manhattanLength(); d < mejor) {
                mejor = d;
                pantalla = x;
            }
        }
    }
    const QSize tamano = emergente->size();
    // QRect::right() is the last pixel inside, hence the + 1. In a zone 800 wide from 0, a popup
    // 300 wide asked for at x = 700 moves to 500. One larger than the zone starts at its left or
    // top edge, as qMax keeps the upper bound from falling below the lower.
    const auto dentroDe = [&](const QRect &zona) {
        pos.setX(qBound(zona.left(), pos.x(), qMax(zona.left(), zona.right() + 1 - tamano.width())));
        pos.setY(qBound(zona.top(), pos.y(), qMax(zona.top(), zona.bottom() + 1 - tamano.height())));
    };
    // Inside the window it was asked from when it fits there, else inside the window under that one
    // (a sheet's picker wider than the sheet, over the main window), so it never lies flush against
    // the screen's edge beside the window; then on the screen.
    const auto ventanaDe = [](const QWidget *w) { return w && w->parentWidget() ? w->parentWidget()->window() : nullptr; };
    // Climbs from the popup's parent window to that window's parent, and so on, stopping at the
    // first that holds it whole. A popup without a parent, or too big for them all, is only kept
    // on the screen.
    for (const QWidget *dueno = ventanaDe(emergente); dueno; dueno = ventanaDe(dueno)) {
        const QRect ventana = dueno->geometry();
        if (tamano.width() <= ventana.width() && tamano.height() <= ventana.height()) {
            dentroDe(ventana);
            break;
        }
    }
    // Last, so the screen wins when the window lies partly off it.
    if (pantalla)
        dentroDe(pantalla->availableGeometry());
    emergente->move(pos);
    emergente->show();
}

std::function<void()> buscarEmp(QLineEdit *busqueda, bool seleccionar)
{
    // The returned command may outlive the search field; the QPointer turns null with it, and the
    // command then does nothing.
    QPointer<QLineEdit> b(busqueda);
    return [b, seleccionar] {
        if (!b)
            return;
        b->setFocus(Qt::ShortcutFocusReason);
        if (seleccionar)
            b->selectAll();
    };
}
