#pragma once
// The one main window: 1180×780 by default, never smaller than 900×600, with
// a unified toolbar and the root view as its content.
#include <QMainWindow>

class QToolBar;
class RootView;

class VentanaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kTamanoInicial{1180, 780};
    static constexpr QSize kTamanoMinimo{900, 600};

    explicit VentanaPrincipal(QWidget *parent = nullptr);

    QToolBar *barra() const { return m_barra; }
    RootView *raiz() const { return m_raiz; }

private:
    QToolBar *m_barra = nullptr;
    RootView *m_raiz = nullptr;
};
