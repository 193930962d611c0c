#pragma once
// "Invitar al equipo": the company's join code and its link, to copy and send to whoever should
// join (with the company's approval when it asks for one). Opened from the area's column by
// whoever may invite. GUI thread only.
#include <QDialog>

class QLabel;
class QPushButton;
class ZiRoridirModelo;

class HojaInvitarEquipo : public QDialog {
    Q_OBJECT
public:
    HojaInvitarEquipo(ZiRoridirModelo &modelo, QWidget *parent = nullptr);
    // The link a code joins by ("https://tandelo.app/unirse?codigo=…"); empty without a code.
    static QString enlaceDe(const QString &codigo);

    QLabel *codigo() const { return m_codigo; }
    QLabel *enlace() const { return m_enlace; }
    QPushButton *botonCopiar() const { return m_copiar; }

private:
    void actualizar();
    ZiRoridirModelo &m_modelo;
    QLabel *m_codigo = nullptr;
    QLabel *m_enlace = nullptr;
    QLabel *m_aviso = nullptr;
    QPushButton *m_copiar = nullptr;
};
