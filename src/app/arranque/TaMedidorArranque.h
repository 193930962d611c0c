#pragma once
// For the start-up benchmark: with TANDELO_MEDIR_ARRANQUE=ventana the app writes
// "tandelo: pintada <ms>" to standard output once the window has first been painted and quits;
// with TANDELO_MEDIR_ARRANQUE=sesion, once it has been painted with a user signed in; with
// TANDELO_MEDIR_ARRANQUE=lista, once the chat list ("listaChats") has been painted with rows in
// it, a user signed in. The milliseconds count from the "arranque" mark. Before quitting it
// writes "tandelo: pico <KiB>", the process's peak resident memory (VmHWM) so far; with
// TANDELO_MEDIR_ARRANQUE_ESPERA=<ms> it goes on running that long after the paint first, so
// the peak includes what follows it (the service's answers). Without the variable it does
// nothing.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ConexionServicio;
class QWidget;

class TaMedidorArranque : public QObject {
    Q_OBJECT
public:
    enum class Modo { ninguno, ventana, sesion, lista };

    TaMedidorArranque(QWidget *ventana, ConexionServicio *conexion, QObject *parent = nullptr);

    // The mode a value of TANDELO_MEDIR_ARRANQUE names (ninguno for anything else).
    static Modo modoDe(const QByteArray &valor);
    // Whether a paint of `objeto` is the one `modo` waits for, in `ventana` (signed in or not
    // as `conSesion` says).
    static bool esLaPintura(Modo modo, QObject *objeto, const QWidget *ventana, bool conSesion);
    // This process's peak resident memory (VmHWM) in KiB; -1 when it cannot be read.
    static long picoKiB();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QPointer<QWidget> m_ventana;
    QPointer<ConexionServicio> m_conexion;
    Modo m_modo = Modo::ninguno;
    int m_espera = 0;
    bool m_hecho = false;
};
