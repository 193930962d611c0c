#pragma once
// The summary's two kinds of clickable card, painted:
//  - TarjetaStatResumenEmp: a counter tile (tinted icon 28, the figure in the colour's legible
//    ink, its title), "Ir a …" as its help; a click leads to its section;
//  - TarjetaModuloEmp: one section of the company area (solid icon 34, title, subtitle, the
//    count as a tinted badge when at least 1, a chevron) on the section's tint, stronger under
//    the pointer; its help is the subtitle; a click opens the section; held for 0.35 s or
//    right-clicked it offers "Abrir …", "Volver al resumen" and "Copiar el contador".
// Both take the whole rectangle as their hit area and repaint with the theme. GUI thread only.
#include "company/resumen/ResumenEmp.h"

#include <QWidget>

#include <functional>
#include <optional>

class TaFilaPulsable;
class TaPulsacionLarga;
class TaValorAnimado;

class TarjetaStatResumenEmp : public QWidget {
    Q_OBJECT
public:
    TarjetaStatResumenEmp(const TarjetaStatEmp &datos, std::function<void(SeccionEmpresa)> irA, QWidget *parent = nullptr);
    void setDatos(const TarjetaStatEmp &datos);
    const TarjetaStatEmp &datos() const { return m_datos; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    TarjetaStatEmp m_datos;
    bool m_hecha = false;   // m_datos given once
    std::function<void(SeccionEmpresa)> m_irA;
};

class TarjetaModuloEmp : public QWidget {
    Q_OBJECT
public:
    // `contador` returns the section's count now (the menu copies what is current).
    TarjetaModuloEmp(SeccionEmpresa seccion, std::function<ConteosResumen()> conteos,
                     std::function<void(SeccionEmpresa)> irA, QWidget *parent = nullptr);
    SeccionEmpresa seccion() const { return m_seccion; }
    int contador() const;
    // Painted again when the count it shows changed (the summary asks at every store's answer).
    void refrescar()
    {
        if (m_contadorPintado != contador())
            update();
    }
    // The items of the action menu, as the hold and the context menu show them.
    QList<QAction *> acciones();
    TaPulsacionLarga *menu() const { return m_menu; }
    // The tint's opacity now: 0.45 at rest, 1 under the pointer (animated unless motion is reduced).
    double opacidadTinte() const;
    bool hover() const { return m_hover; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {232, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void enterEvent(QEnterEvent *evento) override;
    void leaveEvent(QEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void ponerHover(bool hover);

    SeccionEmpresa m_seccion;
    std::function<ConteosResumen()> m_conteos;
    std::function<void(SeccionEmpresa)> m_irA;
    bool m_hover = false;
    std::optional<int> m_contadorPintado;   // the count its last paint showed
    TaValorAnimado *m_tinte = nullptr;
    TaPulsacionLarga *m_menu = nullptr;
};
