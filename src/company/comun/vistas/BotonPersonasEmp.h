#pragma once
// A sheet's choice of people (a commitment's responsible, a request's recipients, the observers):
// a button that reads who is chosen (`vacio` while nobody is, the one member's name, "1 persona"
// for one not in the team, else "N personas") and opens the company's people picker beside
// itself; each change of the choice there is kept, shown and signalled, "Listo" closes it.
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"

#include <QPointer>
#include <QPushButton>
#include <QSet>

class BotonPersonasEmp : public QPushButton {
    Q_OBJECT
public:
    // `titulo` heads the picker.
    BotonPersonasEmp(QString titulo, QList<MiembroDirectorioEmp> equipo, QString vacio, QSet<QString> elegidos = {},
                     QWidget *parent = nullptr);
    const QSet<QString> &elegidos() const { return m_elegidos; }
    void setElegidos(const QSet<QString> &elegidos);
    // Opens the picker (the one open before goes).
    void abrir();
    // The picker while it is open, else null.
    QWidget *selector() const { return m_selector; }

signals:
    void cambio();

private:
    QString m_titulo;
    QList<MiembroDirectorioEmp> m_equipo;
    QString m_vacio;
    QSet<QString> m_elegidos;
    QPointer<QWidget> m_selector;
};
