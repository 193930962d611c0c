#pragma once
// The row under a company editor's attachments that shows its one upload: while it runs, a bar
// (at most 220 wide), "Subiendo informe.pdf · 50%" and "Cancelar"; after a failure, the error (at
// most three lines) on a red tint with "Reintentar" (only when the upload says a retry can work and
// the caller gave a retry) and "Ocultar", which forgets the failure in the upload too; otherwise
// nothing, taking no room. It follows the upload's changes and holds no state. GUI thread only.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class TextoLineasEmp;
class QLabel;
class QProgressBar;
class QPushButton;
class TaSubidaMedios;

class ProgresoSubidaEmp : public QWidget {
    Q_OBJECT
public:
    ProgresoSubidaEmp(TaSubidaMedios *subida, std::function<void()> onReintentar = {}, QWidget *parent = nullptr);

    // "Subiendo {nombre} · {n}%", or "Subiendo… {n}%" without a name (n rounded half away from 0).
    static QString rotuloProgreso(double fraccion, const std::optional<QString> &nombre);

    QWidget *filaProgreso() const { return m_progreso; }
    QWidget *cajaError() const { return m_error; }
    QString rotulo() const;
    QString textoError() const;
    QPushButton *botonCancelar() const { return m_cancelar; }
    QPushButton *botonReintentar() const { return m_reintentar; }
    QPushButton *botonOcultar() const { return m_ocultar; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void refrescar();
    QPointer<TaSubidaMedios> m_subida;
    std::function<void()> m_onReintentar;
    QWidget *m_progreso = nullptr;
    QProgressBar *m_barra = nullptr;
    QLabel *m_rotulo = nullptr;
    QPushButton *m_cancelar = nullptr;
    QWidget *m_error = nullptr;
    TextoLineasEmp *m_mensaje = nullptr;
    QPushButton *m_reintentar = nullptr;
    QPushButton *m_ocultar = nullptr;
};
