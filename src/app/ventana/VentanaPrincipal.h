#pragma once
// The main window: 1180×780 by default, never smaller than 900×600, with a unified toolbar (shown
// only while it holds an action), the app's menus (TaComandosApp) and the root view as its
// content. "Nueva ventana" opens another one on the same connection and session, owned by this one. The first window keeps its size,
// position and maximised state between launches (settings "ventana/marco" and
// "ventana/maximizada"), saved when it closes or goes.
#include <QCoreApplication>
#include <QMainWindow>

#include <functional>

class QToolBar;
class RootView;
class TaComandosApp;

class VentanaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize kTamanoInicial{1180, 780};
    static constexpr QSize kTamanoMinimo{900, 600};
    static constexpr const char *kClaveMarco = "ventana/marco";
    static constexpr const char *kClaveMaximizada = "ventana/maximizada";

    explicit VentanaPrincipal(QWidget *parent = nullptr);
    ~VentanaPrincipal() override;

    QToolBar *barra() const { return m_barra; }
    RootView *raiz() const { return m_raiz; }
    TaComandosApp *comandos() const { return m_comandos; }

    // Another main window on this one's connection and session (closed with this one).
    VentanaPrincipal *abrirOtra();
    // Brings the first visible, not minimised main window forward, or opens one.
    void traerVentanaPrincipal();

    // What File ▸ "Salir" (Ctrl+Q) does: ends the event loop, so that main closes the window,
    // the clients and the service in order. Tests replace it.
    std::function<void()> alSalir = [] { QCoreApplication::quit(); };

signals:
    // The window's first frame is painted and flushed: what the start-up leaves for after it.
    void primerCuadro();

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    // The frame saved by the last launch, when it still lands on a screen (else only its size).
    void restaurarMarco();
    void guardarMarco();

    bool m_mostrada = false;
    bool m_iconosDados = false;
    TaComandosApp *m_comandos = nullptr;
    QToolBar *m_barra = nullptr;
    RootView *m_raiz = nullptr;
};
