#pragma once
// The footer under a handle field: the checker's state as `taPieHandle`
// words it (red, green or the field's own footer colour; a spinner before
// "Comprobando…"); nothing for an empty field. The font is the placing
// screen's (`setEstilo`); a screen with its own words for the states gives them with
// `setRedaccion`. GUI thread only.
#include "gate/TaHandle.h"
#include "theme/texto/TaEstilo.h"

#include <QWidget>

#include <functional>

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
    // What each state says here (none: `taPieHandle`, the sign-up's words).
    using Redaccion = std::function<TaPieHandleTexto(const TaEstadoHandle &)>;
    void setRedaccion(Redaccion redaccion);

    // What shows now.
    QString texto() const;
    QColor tinta() const;
    bool conProgreso() const;

private:
    void aplicar();
    TaPieHandleTexto pie() const;

    TaEstadoHandle m_estado;
    TaEstilo m_estilo = TaEstilo::subencabezado;
    Redaccion m_redaccion;
    QLabel *m_texto;
    TaIndicadorCarga *m_indicador;
};
