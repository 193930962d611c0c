#pragma once
// The five sheet sizes. A sheet is a QDialog that opens at the ideal size of
// its class and can be resized between the minimum and the maximum; content
// larger than the maximum scrolls or clips on its own, content smaller than
// the minimum sits centred. Sizes are device-independent pixels.
#include <QSize>

class QDialog;
class QScrollArea;
class QVBoxLayout;
class QWidget;

enum class TaHoja {
    compacta,
    chica,
    mediana,
    grande,
    amplia,
};

struct TaMarcoHoja {
    QSize minimo;
    QSize ideal;
    QSize maximo;
    friend bool operator==(const TaMarcoHoja &, const TaMarcoHoja &) = default;
};

TaMarcoHoja taMarcoHoja(TaHoja tamano);

// Frames `dialogo` as a sheet of `tamano`: bounds and opening size. Call it
// once the dialog's layout is set; the layout keeps its content centred when
// the content's own maximum is smaller than the sheet.
void taHoja(QDialog *dialogo, TaHoja tamano);

// Makes `dialogo` (a sheet, a message box, a file chooser) its window's sheet: modal to that
// window only, the rest of the app still usable, and deleted once closed. Call it before open().
void taHojaDeVentana(QDialog *dialogo);

// A sheet's form that scrolls: a frameless scroll area sized to the sheet, holding `form`, whose
// `campos` lay its rows out with no margins and `espacio` between them. The caller adds `area`
// to the sheet's layout, so every field keeps the height it needs instead of being squeezed.
struct TaFormularioHoja {
    QScrollArea *area = nullptr;
    QWidget *form = nullptr;
    QVBoxLayout *campos = nullptr;
};
TaFormularioHoja taFormularioHoja(QWidget *hoja, int espacio);
