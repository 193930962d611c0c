#pragma once
// The grouped form the settings panes lay out their sections in: a vertically scrolling column on
// the canvas, sections (an optional header widget, rows on a rounded surface with hairlines between
// them, a footer column) one under another. GUI thread only.
#include "gate/PuertaHoja.h"

#include <QScrollArea>

class QVBoxLayout;

class AjustesFormulario : public QScrollArea {
    Q_OBJECT
public:
    explicit AjustesFormulario(QWidget *parent = nullptr);

    // A new section at the end; `cabecera` (may be null) goes above its rows. `conFondo` false: the
    // rows sit on the canvas.
    PuertaSeccion *agregarSeccion(QWidget *cabecera = nullptr, bool conFondo = true);
    QList<PuertaSeccion *> secciones() const { return m_secciones; }
    QWidget *columna() const { return m_columna; }

private:
    QWidget *m_columna;
    QVBoxLayout *m_capas;
    QList<PuertaSeccion *> m_secciones;
};
