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
    col->addWidget(campo);
    pieHojaEmp(h, col,
               {.guardar = forma.si,
                .idCancelar = forma.id + QStringLiteral(".cancelar"),
                .idGuardar = forma.id + QLatin1Char('.') + forma.idSi},
               std::move(alCancelar), std::move(alAceptar));
    QObject::connect(campo, &QLineEdit::textChanged, h, std::move(alEditar));
    return h;
}
