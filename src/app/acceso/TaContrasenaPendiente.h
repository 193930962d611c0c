#pragma once
// The must-set-a-password state the root view routes on. The ids of the accounts that still owe a
// password are kept by TaContrasenaObligatoria (the saved list, surviving quits and sign-outs);
// this object adds the two in-memory flags:
//  - `pendiente`: the signed-in account must set a password now (the new-password screen);
//  - `enCamino`: a code sign-in that removed the account's password is under way and its id is
//    not recorded yet, so a `revisar` for the new id must not clear `pendiente` first.
// One instance for the process (compartida()). GUI thread only.
#include <QObject>
#include <QString>

#include <optional>

class TaContrasenaObligatoria;

struct TaEstadoContrasena {
    bool pendiente = false;
    bool enCamino = false;
    friend bool operator==(const TaEstadoContrasena &, const TaEstadoContrasena &) = default;
};

class TaContrasenaPendiente : public QObject {
    Q_OBJECT
public:
    // `lista` must outlive this object.
    explicit TaContrasenaPendiente(TaContrasenaObligatoria &lista, QObject *parent = nullptr);
    static TaContrasenaPendiente &compartida();

    const TaEstadoContrasena &estado() const { return m_estado; }
    bool pendiente() const { return m_estado.pendiente; }

    // The signed-in account changed (none: signed out). Keeps `pendiente` while arriving.
    void revisar(const std::optional<QString> &uid);
    // Before signing in with a code whose reply says the password was removed.
    void marcar();
    // The account `uid` owes a password (recorded); an empty uid clears `pendiente`.
    void anotar(const QString &uid);
    // The code sign-in failed: `usuarioActual` is whoever is still signed in.
    void cancelarEnCamino(const std::optional<QString> &usuarioActual);
    // The password was set (or the duty dropped): `uid` leaves the list.
    void quitar(const std::optional<QString> &uid);

signals:
    void cambio();

private:
    void poner(TaEstadoContrasena nuevo);

    TaContrasenaObligatoria &m_lista;
    TaEstadoContrasena m_estado;
};
