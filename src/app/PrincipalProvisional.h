#pragma once
// The main window's place until the real one joins: the signed-in account (name and e-mail), its
// companies as WorkspaceModel loads them (the active one marked) and "Cerrar sesión". Built anew
// for every signed-in account, so nothing of one account stays for the next. GUI thread only.
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class WorkspaceModel;

class PrincipalProvisional : public QWidget {
    Q_OBJECT
public:
    // `espacios` must outlive the view; it is loaded for `uid` here.
    PrincipalProvisional(const QString &uid, const QString &nombre, const QString &correo, WorkspaceModel &espacios,
                         std::function<void()> cerrarSesion, QWidget *parent = nullptr);

    const QString &uid() const { return m_uid; }
    // The companies shown, in order.
    QStringList empresas() const;

private:
    void mostrar();

    QString m_uid;
    WorkspaceModel &m_espacios;
    QLabel *m_estado = nullptr;
    QListWidget *m_lista = nullptr;
};
