#pragma once
// The keychain items of the saved accounts, the device id and the kept session: generic
// passwords of the service "io.tandelo.cuentas", one account name each. GUI thread only.
//
// The app uses the desktop's Secret Service through QtKeychain (TaLlavero::sistema()); tests use
// TaLlaveroMemoria. Without a reachable keychain nothing is stored anywhere else: a secret is
// never written to a plain file. Writing replaces the item's value in place (never delete, then
// add), so a failed write keeps the old value.
#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QString>

class TaLlavero {
public:
    static constexpr const char *kServicio = "io.tandelo.cuentas";

    enum class Estado { ok, noEncontrado, error };
    struct Lectura {
        Estado estado = Estado::error;
        QByteArray datos;
    };

    virtual ~TaLlavero() = default;
    virtual QCoro::Task<Lectura> leer(QString cuenta) = 0;
    // True once the keychain holds `datos` under `cuenta`.
    virtual QCoro::Task<bool> escribir(QString cuenta, QByteArray datos) = 0;
    virtual QCoro::Task<bool> borrar(QString cuenta) = 0;

    // The desktop's keychain (Secret Service), for the life of the process.
    static TaLlavero &sistema();
};

// A keychain in memory, for tests: it can be made unreachable, or made to refuse writes.
class TaLlaveroMemoria : public TaLlavero {
public:
    QCoro::Task<Lectura> leer(QString cuenta) override;
    QCoro::Task<bool> escribir(QString cuenta, QByteArray datos) override;
    QCoro::Task<bool> borrar(QString cuenta) override;

    bool alcanzable = true;
    bool rechazarEscrituras = false;
    int escrituras = 0;
    int borrados = 0;
    QMap<QString, QByteArray> items;
};
