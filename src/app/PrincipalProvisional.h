#pragma once
// The main window's place until the real one joins: the signed-in account (name and e-mail), its
// companies as WorkspaceModel loads them (the active one marked) and "Cerrar sesión". Built anew
// for every signed-in account, so nothing of one account stays for the next. GUI thread only.
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class TaIdentidadModelo;
class WorkspaceModel;

class PrincipalProvisional : public QWidget {
    Q_OBJECT
public:
    // `espacios` must outlive the view; it is loaded for `uid` here.
    // The name shown is the loaded identity's when it belongs to `uid`, else `nombre`.
    PrincipalProvisional(const QString &uid, const QString &nombre, const QString &correo, WorkspaceModel &espacios,
                         TaIdentidadModelo &identidad, std::function<void()> cerrarSesion, QWidget *parent = nullptr);
    QString cuenta() const;

    const QString &uid() const { return m_uid; }
    // The companies shown, in order.
    QStringList empresas() const;

private:
    void mostrar();
    void mostrarCuenta();

    QString m_uid;
    QString m_nombre;
    QString m_correo;
    TaIdentidadModelo &m_identidad;
    QLabel *m_cuenta = nullptr;
    QLabel *m_dir = nullptr;
    WorkspaceModel &m_espacios;
    QLabel *m_estado = nullptr;
    QListWidget *m_lista = nullptr;
};
