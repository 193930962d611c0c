#pragma once
// The launch's choice between the database client's disk cache and a memory one, and the
// supervision of a disk launch. GUI thread only.
//
//     const auto d = TaCacheDisco::preparar(soporte, "tandelo", "integrado", build);
//     opciones.carpetaCache = d == Decision::disco ? carpeta(soporte, …) : QString();   // before any use
//     … once the database client exists, for `disco` only:
//     supervision.empezar(database, soporte, "tandelo", "integrado", build);
//
// The choice rests on the lock file "LOCK" of the cache folder (another copy of the app holds the
// cache: memory for this run), on what earlier launches left in the state file
// "cache-firestore.json" (launches that never reached their healthy mark, requests to clear) and
// on the build string (a build whose disk cache failed runs in memory until the build changes).
// A disk launch keeps the lock for the rest of the process; its descriptor is never closed,
// since closing any descriptor of "LOCK" in this process would drop the lock.
//
// Folders: `soporte` is the app's data folder (QStandardPaths::AppDataLocation, e.g.
// ~/.local/share/Tandelo/Tandelo); the state file is soporte/cache-firestore.json and the cache
// folder soporte/firestore/<app>/<proyecto>/main (Database::carpetaCache).
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

namespace db {
class Database;
}

namespace TaCacheDisco {

// The kind of build. The app always passes `publicado`.
enum class Binario { publicado, desarrollo, desarrolloEnDisco };

enum class Decision { sinRuta, sinCarpeta, sinCandado, ocupada, rendida, desarrollo, disco };

// What earlier launches left (the state file).
struct Estado {
    bool estrenada = false;          // the folder was cleared once before its first use
    qint64 intentos = 0;             // disk launches since the last healthy mark
    bool vaciadaPorFallos = false;   // cleared for failed launches, no healthy mark since
    QString rendidaEnBuild;          // build for which the disk cache was given up
    bool vaciarAlArrancar = false;   // clear at the next launch that gets the lock
    QString currentAntes;            // fingerprint of "CURRENT" before the client opened it
    friend bool operator==(const Estado &, const Estado &) = default;
};

// The reason word written to the log for a memory cache ("ocupada"…); empty for `disco`.
QString palabra(Decision d);

// The app's data folder; empty when the system gives none.
QString soporteDelSistema();
// soporte/firestore/<app>/<proyecto>/main.
QString carpeta(const QString &soporte, const QString &app, const QString &proyecto);
// soporte/cache-firestore.json (cache-firestore-debug.json for desarrolloEnDisco).
QString archivoEstado(const QString &soporte, Binario binario);

// Missing, unreadable, not an object or with a wrongly typed value: all defaults.
Estado leerEstado(const QString &soporte, Binario binario);
// Compact JSON, written atomically; failures are ignored.
void guardarEstado(const Estado &estado, const QString &soporte, Binario binario);

// The choice. Writes the state file on the disk path; keeps the lock for `disco`.
Decision preparar(const QString &soporte, const QString &app, const QString &proyecto, const QString &build,
                  Binario binario = Binario::publicado);
// The healthy mark: the count of failed launches starts again.
void sana(const QString &soporte, Binario binario = Binario::publicado);
// The cache folder is cleared at the next launch that gets the lock (a forgotten account).
// Nothing when this launch is not on the disk cache.
void vaciarEnElProximoArranque();
// The probe's check: "CURRENT" unchanged since before the client opened the folder means the
// client did not open it; the disk cache is given up for this build from the next launch.
void comprobarSonda(const QString &soporte, const QString &app, const QString &proyecto, const QString &build,
                    Binario binario = Binario::publicado);

// Clears `carpeta` except "LOCK", only when it lies inside `soporte` (no "..", no symbolic
// link leading out of it); symbolic links inside are removed, never followed. False when the
// folder was refused.
bool vaciar(const QString &carpeta, const QString &soporte);
// "<inode>·<modification time>" of carpeta/CURRENT, or empty when there is none.
QString huellaCurrent(const QString &carpeta);

// Forgets the launch's disk choice and closes the locks this process holds (tests only: it
// drops the locks, which a running app never does).
void olvidarParaPruebas();

// The supervision of a disk launch: the probe read from the cache, the watchdog (20 s) and the
// healthy mark when the application quits normally.
class Supervision : public QObject {
    Q_OBJECT
public:
    explicit Supervision(QObject *parent = nullptr) : QObject(parent) {}
    void empezar(db::Database &database, QString soporte, QString app, QString proyecto, QString build,
                 Binario binario = Binario::publicado,
                 std::chrono::milliseconds vigilancia = std::chrono::seconds(20));
    bool sondaContestada() const { return m_sondaContestada; }

signals:
    void sondaComprobada();
    void marcadaSana();

private:
    QString m_soporte;
    Binario m_binario = Binario::publicado;
    bool m_empezada = false;
    bool m_sondaContestada = false;
};

} // namespace TaCacheDisco
