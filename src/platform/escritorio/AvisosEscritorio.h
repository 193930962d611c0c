#pragma once
// The desktop's notification service (org.freedesktop.Notifications on a session bus), through
// asynchronous calls only: the server's capabilities, showing or replacing a notice, withdrawing
// one, and the server's two signals (an action chosen, a notice closed). The bus is given, so a
// private one stands in for the desktop's in tests. Without a server nothing fails: the
// capabilities read empty, `disponible()` stays false and mostrar() answers 0 without a call. A
// server that comes or goes later is followed (its name on the bus). GUI thread only.
#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// A picture for the notice's "image-data" hint: 8-bit RGBA, rows packed (4 × ancho bytes).
struct ImagenAvisoEscritorio {
    int ancho = 0;
    int alto = 0;
    QByteArray rgba;
    bool vacia() const { return ancho <= 0 || alto <= 0 || rgba.size() != qsizetype(ancho) * alto * 4; }
};

// One notice as the server is asked to show it.
struct NotificacionEscritorio {
    quint32 reemplaza = 0;   // the id of a notice this one takes the place of; 0: a new one
    QString resumen;         // plain text
    QString cuerpo;          // plain text: escaped when the server reads markup
    QString categoria;       // "im.received"…; empty: none
    bool sonido = false;     // "sound-name" "message-new-instant"
    ImagenAvisoEscritorio imagen;   // sent only when the server shows pictures
};

class AvisosEscritorio : public QObject {
    Q_OBJECT
public:
    static inline const QString kServicio = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kRuta = QStringLiteral("/org/freedesktop/Notifications");
    // The action a click on the notice itself invokes.
    static inline const QString kAccionAbrir = QStringLiteral("default");

    // `entradaEscritorio`: the app's desktop file id ("tandelo" for tandelo.desktop).
    explicit AvisosEscritorio(QDBusConnection bus, QString entradaEscritorio = QStringLiteral("tandelo"),
                              QObject *parent = nullptr);

    // Asks the server for its capabilities (again); `listo` says whether one answered.
    void conectar();
    bool disponible() const { return m_disponible; }
    const QStringList &capacidades() const { return m_capacidades; }
    // The server draws pictures in its notices / reads markup in the body.
    bool admiteImagen() const;
    bool admiteMarcado() const;

    // Shows `n`; `hecho` runs once on the GUI thread with the server's id for it (0: not shown).
    void mostrar(const NotificacionEscritorio &n, std::function<void(quint32 id)> hecho = {});
    // Withdraws a notice this app showed.
    void cerrar(quint32 id);

    // `texto` with the markup characters the servers read (&, <, >, quotes) as entities.
    static QString escaparMarcado(const QString &texto);

signals:
    void listo(bool disponible);
    void accion(quint32 id, const QString &clave);
    // `motivo`: 1 expired, 2 dismissed by the user, 3 closed by a call, 4 other.
    void cerrada(quint32 id, quint32 motivo);

private Q_SLOTS:
    void alAccion(uint id, const QString &clave);
    void alCerrar(uint id, uint motivo);

private:
    QDBusConnection m_bus;
    QString m_entrada;
    QStringList m_capacidades;
    bool m_disponible = false;
    bool m_senales = false;
    bool m_vigilando = false;
    quint64 m_vuelta = 0;
};
