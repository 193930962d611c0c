/*
 * Sizes a dialog from a fixed table of minimum, ideal and maximum, sets how it behaves as a
 * window's sheet, and builds the scrolling form that may go inside it.
 */
#include "theme/controles/TaHoja.h"

#include <QDialog>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

TaMarcoHoja taMarcoHoja(TaHoja tamano)
{
    switch (tamano) {
    case TaHoja::compacta: return {{380, 200}, {420, 240}, {560, 420}};
    case TaHoja::chica: return {{420, 300}, {480, 380}, {640, 620}};
    case TaHoja::mediana: return {{460, 380}, {560, 480}, {780, 760}};
    case TaHoja::grande: return {{520, 460}, {640, 600}, {900, 860}};
    case TaHoja::amplia: return {{640, 420}, {820, 600}, {1100, 880}};
    }
    // A value outside the enumerators gets the compacta sizes.
    return {{380, 200}, {420, 240}, {560, 420}};
}

void taHoja(QDialog *dialogo, TaHoja tamano)
{
    // A null dialog is ignored.
    if (!dialogo)
        return;
    const TaMarcoHoja m = taMarcoHoja(tamano);
    // Explicit bounds win over what the layout would impose from its content.
    dialogo->setMinimumSize(m.minimo);
    dialogo->setMaximumSize(m.maximo);
    if (QLayout *l = dialogo->layout()) {
        l->setSizeConstraint(QLayout::SetDefaultConstraint);
        l->setAlignment(Qt::AlignCenter);
    }
    dialogo->setSizeGripEnabled(true);
    // Resized after the bounds are set; each ideal size lies between its minimum and maximum, so
    // it is not clamped.
    dialogo->resize(m.ideal);
}

void taHojaDeVentana(QDialog *dialogo)
{
    dialogo->setWindowModality(Qt::WindowModal);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
}

TaFormularioHoja taFormularioHoja(QWidget *hoja, int espacio)
{
    TaFormularioHoja r;
    r.area = new QScrollArea(hoja);
    r.area->setWidgetResizable(true);
    r.area->setFrameShape(QFrame::NoFrame);
    r.form = new QWidget(r.area);
    r.campos = new QVBoxLayout(r.form);
    r.campos->setContentsMargins(0, 0, 0, 0);
    r.campos->setSpacing(espacio);
    // QScrollArea needs the form's layout in place before this call, and takes ownership of the
    // form.
    r.area->setWidget(r.form);
    return r;
}
