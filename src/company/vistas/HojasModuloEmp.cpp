/*
 * Supplies the pieces that module sheets share: message boxes, the title column, the Cancel and
 * Save row, and a focus action for a search field. The boxes open without blocking and answer
 * through callbacks. The caller lends a pointer, `campo`, that says which box is current; the
 * closures keep a reference to it, so it must stay valid until the box has finished.
 */
#include "company/vistas/HojasModuloEmp.h"

#include "theme/TaEstilo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QMessageBox *confirmarEmp(QWidget *dueno, QMessageBox *&campo, const ConfirmacionEmp &c, std::function<void(bool si)> alResponder)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, c.titulo, c.titulo, QMessageBox::NoButton, dueno);
    caja->setObjectName(c.id);
    caja->setInformativeText(c.informativo);
    QPushButton *si = caja->addButton(c.si, QMessageBox::DestructiveRole);
    if (!c.idSi.isEmpty())
        si->setObjectName(c.id + QLatin1Char('.') + c.idSi);
    QPushButton *no = caja->addButton(c.no, QMessageBox::RejectRole);
    if (!c.idNo.isEmpty())
        no->setObjectName(c.id + QLatin1Char('.') + c.idNo);
    // Return and Escape both land on the refusal, so the destructive choice takes a deliberate
    // click.
    caja->setDefaultButton(no);
    caja->setEscapeButton(no);
    campo = caja;
    const bool olvidar = c.olvidarAlResponder;
    QObject::connect(caja, &QMessageBox::finished, dueno, [&campo, caja, si, olvidar, alResponder = std::move(alResponder)] {
        // If `campo` was emptied or given another box meanwhile, this late answer is dropped and
        // `alResponder` is not called.
        if (campo != caja)
            return;
        if (olvidar) {
            campo = nullptr;
            // deleteLater waits for the event loop, so clickedButton() below still has a live box
            // to ask.
            caja->deleteLater();
        }
        alResponder(caja->clickedButton() == si);
    });
    caja->setWindowModality(Qt::WindowModal);
    caja->open();
    return caja;
}

// One notice at a time: while `campo` holds a box, a new notice is dropped, not queued. `alCerrar`
// runs before `campo` is emptied, so a notice asked for from inside it on the same `campo` is
// dropped too. It is called untested and must not be empty.
void avisoEmp(QWidget *dueno, QMessageBox *&campo, const QString &titulo, const QString &texto, const QString &id,
              std::function<void()> alCerrar)
{
    if (campo)
        return;
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, titulo, QMessageBox::NoButton, dueno);
    caja->setObjectName(id);
    caja->setInformativeText(texto);
    QPushButton *ok = caja->addButton(QStringLiteral("Entendido"), QMessageBox::RejectRole);
    ok->setObjectName(id + QStringLiteral(".entendido"));
    campo = caja;
    QObject::connect(caja, &QMessageBox::finished, dueno, [&campo, caja, alCerrar = std::move(alCerrar)] {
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

PieGuardarEmp pieGuardarEmp(QWidget *hoja, QVBoxLayout *col, const QString &prefijo, std::function<void()> alCancelar,
                            std::function<void()> alGuardar)
{
    PieGuardarEmp pie;
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    pie.cancelar = new QPushButton(QStringLiteral("Cancelar"), hoja);
    pie.cancelar->setObjectName(prefijo + QStringLiteral("Cancelar"));
    // Buttons in a QDialog are auto-default and take Return when focused; with that off, Return
    // stays with "Guardar".
    pie.cancelar->setAutoDefault(false);
    pie.guardar = new QPushButton(QStringLiteral("Guardar"), hoja);
    pie.guardar->setObjectName(prefijo + QStringLiteral("Guardar"));
    pie.guardar->setDefault(true);
    botones->addWidget(pie.cancelar);
    botones->addWidget(pie.guardar);
    col->addLayout(botones);
    QObject::connect(pie.cancelar, &QPushButton::clicked, hoja, std::move(alCancelar));
    QObject::connect(pie.guardar, &QPushButton::clicked, hoja, std::move(alGuardar));
    return pie;
}

std::function<void()> buscarEmp(QLineEdit *busqueda, bool seleccionar)
{
    // The returned action can outlive the field; it then does nothing.
    QPointer<QLineEdit> b(busqueda);
    return [b, seleccionar] {
        if (!b)
            return;
        b->setFocus(Qt::ShortcutFocusReason);
        if (seleccionar)
            b->selectAll();
    };
}
