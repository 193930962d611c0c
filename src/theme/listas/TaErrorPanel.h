#pragma once
// The full-size error panel: a centred column with the warning symbol and the
// title, the message (selectable) and, when the caller can retry, a prominent
// "Reintentar" in the company's solid colour. Takes all the room offered.
// GUI thread only.
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

class TaErrorPanel : public QWidget {
    Q_OBJECT
public:
    TaErrorPanel(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar = {},
                 QWidget *parent = nullptr);

    QLabel *etiquetaMensaje() const { return m_mensaje; }
    QAbstractButton *botonReintentar() const { return m_reintentar; }
    // The retry button's fill as drawn now.
    QColor colorBoton() const;

private:
    QLabel *m_mensaje = nullptr;
    QAbstractButton *m_reintentar = nullptr;
};
