#pragma once
// Whether the service can be reached, as the views tell the user: `sinConexion()` turns true once
// the database client has been offline for `kEsperaMs` (a start or a short drop shows nothing) and
// false as soon as it is online again. `cambio()` on every turn. GUI thread only.
#include <QObject>
#include <QTimer>

namespace db {
class Database;
}

class EstadoConexion : public QObject {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 3000;

    explicit EstadoConexion(db::Database &db, int esperaMs = kEsperaMs, QObject *parent = nullptr);

    bool sinConexion() const { return m_sinConexion; }

signals:
    void cambio();

private:
    void alCambiar(bool enLinea);
    void poner(bool sinConexion);

    QTimer m_espera;
    bool m_sinConexion = false;
};
