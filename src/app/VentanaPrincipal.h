#pragma once
// The main window: 1180×780 by default, never smaller than 900×600, with a unified toolbar, the
// app's menus (TaComandosApp) and the root view as its content. "Nueva ventana" opens another one
// on the same connection and session, owned by this one.
#include <QMainWindow>

class QToolBar;
class RootView;
class TaComandosApp;

class VentanaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kTamanoInicial{1180, 780};
    static constexpr QSize kTamanoMinimo{900, 600};

    explicit VentanaPrincipal(QWidget *parent = nullptr);
    ~VentanaPrincipal() override;

    QToolBar *barra() const { return m_barra; }
    RootView *raiz() const { return m_raiz; }
    TaComandosApp *comandos() const { return m_comandos; }

    // Another main window on this one's connection and session (closed with this one).
    VentanaPrincipal *abrirOtra();
    // Brings the first visible, not minimised main window forward, or opens one.
    void traerVentanaPrincipal();

private:
    TaComandosApp *m_comandos = nullptr;
    QToolBar *m_barra = nullptr;
    RootView *m_raiz = nullptr;
};
