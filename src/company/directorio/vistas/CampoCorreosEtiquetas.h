#pragma once
// The invitation's e-mail field: the chips above a one-line field. Typing an address and a space,
// comma or semicolon, or pasting a list, makes chips (CorreosEtiquetas); Return makes the rest of
// the text chips; each chip has its remove button; a malformed one is red and says it is never
// sent, one that did not go out is orange. GUI thread only.
#include "company/directorio/CorreosEtiquetas.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

class CampoCorreosEtiquetas : public QWidget {
    Q_OBJECT
public:
    explicit CampoCorreosEtiquetas(QWidget *parent = nullptr);

    const CorreosEtiquetas &modelo() const { return m_modelo; }
    void fijarModelo(const CorreosEtiquetas &m);
    QLineEdit *campo() const { return m_campo; }
    // The remove button of a chip, by its address; null when there is none.
    QToolButton *quitarDe(const QString &correo) const;
    // The chips as shown: address and state.
    QList<EtiquetaCorreo> chips() const { return m_modelo.etiquetas; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cambio();
    // Return with nothing left to turn into chips.
    void intro();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void reconstruir();
    int colocar(int ancho, bool mover) const;

    CorreosEtiquetas m_modelo;
    QLineEdit *m_campo = nullptr;
    QList<QWidget *> m_chips;
};
