#pragma once
// The footer under a handle field: the checker's state as `taPieHandle`
// words it (red, green or the field's own footer colour; a spinner before
// "Comprobando…"); nothing for an empty field. The font is the placing
// screen's (`setEstilo`). GUI thread only.
#include "gate/TaHandle.h"
#include "theme/TaEstilo.h"

#include <QWidget>

class QLabel;
class TaIndicadorCarga;

class TaPieHandle : public QWidget {
    Q_OBJECT
public:
    explicit TaPieHandle(const TaEstadoHandle &estado = {}, QWidget *parent = nullptr);

    void setEstado(const TaEstadoHandle &estado);
    const TaEstadoHandle &estado() const { return m_estado; }
    // The footer style of the screen (default: 11 px secondary).
    void setEstilo(TaEstilo estilo);

    // What shows now.
    QString texto() const;
    QColor tinta() const;
    bool conProgreso() const;

private:
    void aplicar();

    TaEstadoHandle m_estado;
    TaEstilo m_estilo = TaEstilo::subencabezado;
    QLabel *m_texto;
    TaIndicadorCarga *m_indicador;
};
