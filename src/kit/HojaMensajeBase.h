#pragma once
// The frame every small sheet of the app shares: a window-modal QDialog sized by taHoja with the
// title, the body's layout and the bottom row of "Cancelar" and one primary button. GUI thread only.
#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The common frame: the title, the body's layout and the bottom row of "Cancelar" and one primary
// button (disabled until the sheet says otherwise).
class HojaMensajeBase : public QDialog {
    Q_OBJECT
public:
    HojaMensajeBase(const QString &objeto, const QString &titulo, const QString &boton, QWidget *parent);
    QPushButton *botonPrincipal() const { return m_principal; }
    QPushButton *botonCancelar() const { return m_cancelar; }

protected:
    QVBoxLayout *cuerpo() const { return m_cuerpo; }
    // A sheet with nothing to confirm: its one button reads "Cerrar" (Escape closes it too).
    void soloCerrar();
    // A caption under the title (a count), added to the body.
    QLabel *agregarSubtitulo();
    // On first show the body's fields come first in the tab order and the first of them takes the
    // focus, so typing goes into the sheet, never to a button (a space would press "Cancelar").
    void showEvent(QShowEvent *e) override;

private:
    QVBoxLayout *m_cuerpo;
    bool m_enfocada = false;
    QPushButton *m_cancelar;
    QPushButton *m_principal;
};
