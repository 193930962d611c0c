#pragma once
// A private D-Bus bus for a test (a dbus-daemon child, gone with the object) and a stand-in for
// the desktop's notification server on a connection of its own: it records every call made to
// it and sends the server's signals when told. Without dbus-daemon on the machine `listo()` is
// false and the test skips. Header-only; for test areas that link Qt DBus.
#include "support/EsperaEventos.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>

#include <atomic>
#include <memory>

struct BusPrivado {
    QTemporaryDir carpeta;
    QProcess demonio;
    QString direccion;

    BusPrivado()
    {
        const QString programa = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (programa.isEmpty() || !carpeta.isValid())
            return;
        // A bus of its own: nothing activatable, everyone may own and call anything.
        QFile config(carpeta.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                    "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                    "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(carpeta.path())
                         .toUtf8());
        config.close();
        demonio.start(programa, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--print-address"),
                                 QStringLiteral("--nofork")});
        if (!demonio.waitForStarted(5000))
            return;
        for (int i = 0; i < 50 && !demonio.canReadLine(); ++i)
            demonio.waitForReadyRead(100);
        direccion = QString::fromUtf8(demonio.readLine()).trimmed();
    }
    ~BusPrivado()
    {
        if (demonio.state() != QProcess::NotRunning) {
            demonio.terminate();
            if (!demonio.waitForFinished(3000))
                demonio.kill();
            demonio.waitForFinished(1000);
        }
    }
    bool listo() const { return !direccion.isEmpty(); }

    // A new connection to the bus under a name of its own (disconnected by the returned guard).
    struct Conexion {
        QString nombre;
        QDBusConnection bus{QString()};
        ~Conexion() { QDBusConnection::disconnectFromBus(nombre); }
    };
    std::unique_ptr<Conexion> conectar(const QString &para)
    {
        static std::atomic<int> n{0};
        auto c = std::make_unique<Conexion>();
        c->nombre = QStringLiteral("prueba-%1-%2").arg(para).arg(++n);
        c->bus = QDBusConnection::connectToBus(direccion, c->nombre);
        return c;
    }
};

// The notification server's methods as the desktop's answer them, each call recorded.
class ServidorAvisosFalso : public QDBusVirtualObject {
public:
    struct Notify {
        QString app;
        quint32 reemplaza = 0;
        QString icono;
        QString resumen;
        QString cuerpo;
        QStringList acciones;
        QVariantMap pistas;
        QString firmaImagen;   // the "image-data" hint's D-Bus signature, when there is one
        int anchoImagen = 0;
        quint32 id = 0;         // what the server answered
    };
    QStringList capacidades{QStringLiteral("body"), QStringLiteral("actions"), QStringLiteral("body-markup"),
                            QStringLiteral("icon-static")};
    QList<Notify> notify;
    QList<quint32> cerradas;   // CloseNotification calls
    quint32 siguienteId = 1;

    // Serves on `bus` under the well-known name.
    bool registrar(QDBusConnection bus)
    {
        m_bus = bus;
        return bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void invocar(quint32 id, const QString &clave = QStringLiteral("default"))
    {
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("ActionInvoked"));
        s << id << clave;
        m_bus.send(s);
    }
    void cerrada(quint32 id, quint32 motivo)
    {
        QDBusMessage s = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("NotificationClosed"));
        s << id << motivo;
        m_bus.send(s);
    }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &m, const QDBusConnection &conexion) override
    {
        const QList<QVariant> a = m.arguments();
        if (m.member() == u"GetCapabilities") {
            conexion.send(m.createReply(QVariant(capacidades)));
            return true;
        }
        if (m.member() == u"GetServerInformation") {
            conexion.send(m.createReply(QVariantList{QStringLiteral("falso"), QStringLiteral("prueba"),
                                                     QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (m.member() == u"Notify" && a.size() == 8) {
            Notify n;
            n.app = a[0].toString();
            n.reemplaza = a[1].toUInt();
            n.icono = a[2].toString();
            n.resumen = a[3].toString();
            n.cuerpo = a[4].toString();
            n.acciones = a[5].toStringList();
            const QDBusArgument pistas = a[6].value<QDBusArgument>();
            pistas.beginMap();
            while (!pistas.atEnd()) {
                QString clave;
                QDBusVariant valor;
                pistas.beginMapEntry();
                pistas >> clave >> valor;
                pistas.endMapEntry();
                const QVariant v = valor.variant();
                if (v.canConvert<QDBusArgument>()) {
                    const QDBusArgument img = v.value<QDBusArgument>();
                    n.firmaImagen = img.currentSignature();
                    int ancho = 0, alto = 0, paso = 0, bits = 0, canales = 0;
                    bool alfa = false;
                    QByteArray bytes;
                    img.beginStructure();
                    img >> ancho >> alto >> paso >> alfa >> bits >> canales >> bytes;
                    img.endStructure();
                    n.anchoImagen = bytes.size() == qsizetype(paso) * alto ? ancho : -1;
                    n.pistas.insert(clave, QStringLiteral("<imagen>"));
                } else {
                    n.pistas.insert(clave, v);
                }
            }
            pistas.endMap();
            n.id = n.reemplaza ? n.reemplaza : siguienteId++;
            notify.append(n);
            conexion.send(m.createReply(QVariant::fromValue(n.id)));
            return true;
        }
        if (m.member() == u"CloseNotification" && a.size() == 1) {
            cerradas.append(a[0].toUInt());
            conexion.send(m.createReply());
            cerrada(a[0].toUInt(), 3);
            return true;
        }
        conexion.send(m.createErrorReply(QDBusError::UnknownMethod, m.member()));
        return true;
    }

private:
    QDBusConnection m_bus{QString()};
};

// What a test of the desktop notices talks over: a private bus, the stand-in server on a
// connection of its own (`lado`) and the app's connection (`propio`), both made by the test's
// SetUp once the bus is ready.
struct BusDeAvisos {
    BusPrivado bus;
    std::unique_ptr<BusPrivado::Conexion> lado;
    std::unique_ptr<BusPrivado::Conexion> propio;
    ServidorAvisosFalso servidor;

    // Waits until the server was asked to show `n` notices.
    bool esperarNotify(qsizetype n) { return esperarQue([&] { return servidor.notify.size() >= n; }); }
};
