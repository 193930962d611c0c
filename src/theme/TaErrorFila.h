#pragma once
// The inline error row: a warning symbol, the title, the message (wrapping,
// selectable for copying) and, when the caller can retry, "Reintentar".
// GUI thread only.
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class TaErrorFila : public QWidget {
    Q_OBJECT
public:
    TaErrorFila(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar = {},
                QWidget *parent = nullptr);

    QLabel *etiquetaMensaje() const { return m_mensaje; }
    QPushButton *botonReintentar() const { return m_reintentar; }

private:
    QLabel *m_mensaje = nullptr;
    QPushButton *m_reintentar = nullptr;
};
