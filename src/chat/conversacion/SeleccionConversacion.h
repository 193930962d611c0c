#pragma once
// The selection bar of a conversation (the first band under the chat's identity band, shown while
// selection mode is on): "Cancelar", the counter ("1 seleccionado", "3 seleccionados"), and
// "Copiar", "Reenviar" and "Eliminar", enabled while something is selected. The view
// (ChatDetailView, SeleccionConversacion.cpp) owns the selection and wires the buttons.
// GUI thread only.
#include <QWidget>

class QLabel;
class QToolButton;

// The counter's text for `n` selected messages.
QString taTextoSeleccionados(int n);

class BarraSeleccion : public QWidget {
public:
    explicit BarraSeleccion(QWidget *parent = nullptr);
    void ponerCuenta(int n);

    QToolButton *cancelar = nullptr;
    QLabel *contador = nullptr;
    QToolButton *copiar = nullptr;
    QToolButton *reenviar = nullptr;
    QToolButton *eliminar = nullptr;
};
