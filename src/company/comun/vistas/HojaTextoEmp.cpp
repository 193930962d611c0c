#include "company/comun/vistas/HojaTextoEmp.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QDialog *hojaTextoEmp(const FormaTextoEmp &forma, std::function<void(const QString &)> alEditar, std::function<void()> alCancelar,
                      std::function<void()> alAceptar, QWidget *padre)
{
    auto *h = new QDialog(padre);
    h->setObjectName(forma.id);
    h->setWindowTitle(forma.titulo);
    QVBoxLayout *col = columnaHojaEmp(h, forma.titulo, TaEstilo::encabezado, std::nullopt);
    auto *leyenda = new QLabel(forma.leyenda, h);
    leyenda->setWordWrap(true);
    taEstilo(leyenda, TaEstilo::leyenda1, TaColor::etiqueta2());
    col->addWidget(leyenda);
    auto *campo = new QLineEdit(forma.texto, h);
    campo->setObjectName(forma.id + QLatin1Char('.') + forma.idCampo);
    campo->setPlaceholderText(forma.marcador);
    campo->selectAll();
    // The placeholder reads whole: what the field adds around its text, as its size hint counts
    // it (room for 17 "x"), and the placeholder's own width.
    const QFontMetrics fm(campo->font());
    const int alrededor = campo->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    campo->setMinimumWidth(alrededor + 1 + fm.horizontalAdvance(forma.marcador));
    col->addWidget(campo);
    // Sized by its parts, the sheet was as narrow as the field's hint lets it be (about 200 px, its
    // title cut in the window's bar): its caption reads as a paragraph.
    h->setMinimumWidth(kAnchoParrafoEmp);
    pieHojaEmp(h, col,
               {.guardar = forma.si,
                .idCancelar = forma.id + QStringLiteral(".cancelar"),
                .idGuardar = forma.id + QLatin1Char('.') + forma.idSi},
               std::move(alCancelar), std::move(alAceptar));
    QObject::connect(campo, &QLineEdit::textChanged, h, std::move(alEditar));
    return h;
}
