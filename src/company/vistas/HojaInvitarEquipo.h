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
    // The link a code joins by, one that opens this service (ajustesEnlaceUnirse): the web link on
    // the embedded service, "tandelo://unirse?codigo=…" on a standalone one. Empty without a code.
    static QString enlaceDe(const QString &codigo);
    // On a standalone service, the command that opens that link on it for whoever does not use
    // it yet ("tandelo --servicio http://… 'tandelo://unirse?codigo=…'"); empty otherwise.
    static QString comandoDe(const QString &codigo);

    QLabel *codigo() const { return m_codigo; }
    QLabel *enlace() const { return m_enlace; }
    QLabel *comando() const { return m_comando; }
    QPushButton *botonCopiar() const { return m_copiar; }

private:
    void actualizar();
    ZiRoridirModelo &m_modelo;
    QLabel *m_codigo = nullptr;
    QLabel *m_enlace = nullptr;
    QLabel *m_comando = nullptr;
    QLabel *m_aviso = nullptr;
    QPushButton *m_copiar = nullptr;
};
