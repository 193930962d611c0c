#pragma once
// For the start-up benchmark: with TANDELO_MEDIR_ARRANQUE=ventana the app writes
// "tandelo: pintada <ms>" to standard output once the window has first been painted and quits;
// with TANDELO_MEDIR_ARRANQUE=sesion, once it has been painted with a user signed in. The
// milliseconds count from the "arranque" mark. Without the variable it does nothing.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ConexionServicio;
class QWidget;

class TaMedidorArranque : public QObject {
    Q_OBJECT
public:
    TaMedidorArranque(QWidget *ventana, ConexionServicio *conexion, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QPointer<QWidget> m_ventana;
    QPointer<ConexionServicio> m_conexion;
    bool m_conSesion = false;
    bool m_hecho = false;
};
