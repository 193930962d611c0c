// A member's attachment sent through the app's real upload path (the conversation's queue, its
// upload, the storage client) to a service reached over the network, from an address group that a
// program holds with 56 connections of no account, each sending one sign-in after another. Her
// app's line is poor (256 KB a second, at real time), so the upload lasts past the reserve's
// leash; the service's limits and the upload's pace run at a third of the real ones, as the
// service's flood tests do (time 1 s here for 3 s there).
#include "ConversacionPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/Plataforma.h"
#include "platform/storage/Storage.h"
#include "service/ServicioIntegrado.h"
#include "support/CapturaPng.h"
#include "support/InundacionDePrueba.h"

#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

using namespace pruebas;

namespace {

// What an upload device gives, at most `porSegundo` bytes a second: the app's file read over a
// poor line, as the network sees it.
class CuerpoLento : public QIODevice {
public:
    CuerpoLento(QIODevice *origen, qint64 porSegundo)
        : m_origen(origen), m_porVuelta(std::max<qint64>(1, porSegundo / 100))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            m_permitido = std::min(m_permitido + m_porVuelta, 4 * m_porVuelta);
            emit readyRead();
        });
        m_reloj.start(10);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return std::min(m_permitido, m_origen->bytesAvailable()) + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_origen->atEnd() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *datos, qint64 maximo) override
    {
        const qint64 n = std::min(maximo, m_permitido);
        if (n <= 0)
            return m_origen->atEnd() ? -1 : 0;
        const qint64 leidos = m_origen->read(datos, n);
        if (leidos > 0)
            m_permitido -= leidos;
        return leidos;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_origen;
    qint64 m_porVuelta;
    qint64 m_permitido = 0;
    QTimer m_reloj;
};

// The app's network with a poor line for object-storage uploads (a PUT to "/almacen/o/"): their
// bodies go at `porSegundo`. Anything else goes through untouched.
class RedLenta : public QNetworkAccessManager {
public:
    explicit RedLenta(qint64 porSegundo) : m_porSegundo(porSegundo) {}

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &peticion, QIODevice *cuerpo) override
    {
        if (op != PutOperation || !cuerpo || !peticion.url().path().startsWith(QLatin1String("/almacen/o/")))
            return QNetworkAccessManager::createRequest(op, peticion, cuerpo);
        // Its length told, and read as it comes: not taken whole by the network manager first.
        QNetworkRequest r = peticion;
        r.setHeader(QNetworkRequest::ContentLengthHeader, cuerpo->size() - cuerpo->pos());
        r.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto *lento = new CuerpoLento(cuerpo, m_porSegundo);
        QNetworkReply *respuesta = QNetworkAccessManager::createRequest(op, r, lento);
        lento->setParent(respuesta);
        return respuesta;
    }

private:
    qint64 m_porSegundo;
};

// A service without a key (as `tandelo-servicio` runs, reached over the network), with the limits
// of the service's flood tests; Ana's app on it over the network, her conversation screen handing
// its files to the queue the window makes.
struct AdjuntoBajoInundacion : ::testing::Test {
    static constexpr qint64 kBytes = 2 * 1024 * 1024;
    const qint64 porSegundo = qRound64(256 * 1024 / kEscalaInundacion);

    QTemporaryDir carpeta;
    QTemporaryDir archivos;
    std::unique_ptr<service::ServicioIntegrado> integrado;
    RedLenta red{porSegundo};
    std::unique_ptr<Plataforma> plataforma;
    ColaAdjuntos cola;
    QString ana;
    Sesion sa;

    void SetUp() override
    {
        // What an earlier test's screens left in the stores' shared memos.
        MessageStore::salidas().clear();
        MessageStore::cuerpos().clear();
        MessageStore::vivas().clear();
        BorradoresStore::compartido().vaciar();
        service::OpcionesServicio o;
        o.carpetaDatos = carpeta.path();
        o.limites.esperaPrimeraCabeza = escaladoInundacion(3000);
        o.limites.esperaReserva = escaladoInundacion(2000);
        o.limites.esperaCuerpo = escaladoInundacion(20000);
        o.limites.ritmoMinimoCuerpo = qRound(500 / kEscalaInundacion);
        o.limites.esperaInactiva = escaladoInundacion(60000);
        o.limites.esperaAutenticacion = escaladoInundacion(5000);
        QString error;
        integrado = service::ServicioIntegrado::iniciar(o, &error);
        ASSERT_TRUE(integrado) << error.toStdString();
        plataforma = Plataforma::conDireccion(integrado->servicio().url(), {}, red);
        auto alta = QCoro::waitFor(plataforma->auth().createUser("ana@ejemplo.com", "secreta-123"));
        ASSERT_TRUE(alta.ok());
        ana = QString::fromStdString(alta.value->uid);
        ASSERT_TRUE(esperarQue([&] { return plataforma->database().uid() == ana.toStdString(); }));
        ASSERT_TRUE(escribir("empresas/e1/usuarios/" + ana.toStdString(), db::Value::map({{"nombre", "Ana"}})));
        const db::Value miembros = db::Value::array({db::Value(ana.toStdString()), db::Value("bea-uid")});
        ASSERT_TRUE(escribir("empresas/e1/chats/c1",
                             db::Value::map({{"titulo", "General"},
                                             {"miembros", miembros},
                                             {"ultimoTs", db::Value(db::Timestamp::fromMillis(EntornoVista::kT0))}})));
        cola.fijarBase(&plataforma->database());
        storage::Storage *almacen = &plataforma->storage();
        auth::Auth *auth = &plataforma->auth();
        cola.fabricaSubida = [almacen, auth] { return std::make_shared<TaSubidaMedios>(*almacen, auth); };
        sa.arrancar(plataforma->database(), ana, "Ana", &cola);
    }
    bool escribir(const std::string &ruta, db::Value datos)
    {
        db::Batch b;
        b.mutations.push_back(db::Mutation::set(db::Path::parse(ruta).value(), std::move(datos)));
        return integrado->servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok();
    }
};

} // namespace

// 56 kept-alive connections of no account from her group, each sending a sign-in with a device
// pass after another (640 bytes over 0.35 s, the next head with the last piece of the body
// before), hold the places anybody may; her app opens a new connection for the attachment. It is
// sent: her row shows it uploading and never failed, and the conversation shows the file as a
// message of hers, confirmed, once all of it came. Before, her upload's token did not make its place hers:
// it took the group's reserve, anonymous, and the reserve's leash cut it (at 0.67 s here): the
// row said "No hay conexión. El archivo no se envió: revisa tu internet y reintenta."
TEST_F(AdjuntoBajoInundacion, UnAdjuntoSeEnviaMientrasOtrosRetienenElGrupo)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    QByteArray cuerpo = R"({"data": {"uid": "nadie", "deviceId": "d1", "secreto": ")";
    const QByteArray cierre = R"("}})";
    cuerpo += QByteArray(640 - cuerpo.size() - cierre.size(), 's') + cierre;
    const QByteArray cabeza = "POST /entrarConPase HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                              "Content-Length: 640\r\n\r\n";
    HiloInundador cadenas(
        new Cadenas(quint16(integrado->servicio().url().port()), 56, cabeza, cuerpo, 8, escaladoInundacion(50)));
    ASSERT_TRUE(esperarQue([&] { return cadenas.conectadas() >= 56; }, 10000)) << cadenas.conectadas();
    girar(int(escaladoInundacion(1500).count()));

    // Her app has no connection of its own left for storage: the upload opens one.
    red.clearConnectionCache();
    QFile f(archivos.filePath(QStringLiteral("informe.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n" + QByteArray(int(kBytes) - 16, 'x') + "\n%%EOF\n");
    f.close();
    QElapsedTimer desde;
    desde.start();
    sa.vista->adjuntar({f.fileName()});
    ASSERT_EQ(cola.envios().size(), 1);
    bool fallo = false, subiendo = false;
    std::optional<Mensaje> enviado;
    esperarQue([&] {
        for (const EnvioPtr &e : cola.envios()) {
            fallo = fallo || e->estado.caso == EstadoEnvioAdjunto::Caso::fallo;
            subiendo = subiendo ||
                       (e->estado.caso == EstadoEnvioAdjunto::Caso::subiendo && filasDeSubida(*sa.vista) == 1);
        }
        enviado = deTipo(*sa.vista, QStringLiteral("archivo"));
        return fallo || (enviado && enviado->envio == TaEstadoEnvio::confirmado && cola.envios().isEmpty() &&
                         filasDeSubida(*sa.vista) == 0);
    }, 20000);
    girar(100);   // painted as it stands
    std::cout << "her attachment: " << (enviado ? "sent" : "not sent") << " after " << desde.elapsed() << " ms\n";
    capturarPng(sa.vista.get(), QStringLiteral("adjunto_bajo_inundacion"));
    EXPECT_TRUE(subiendo) << "her row showed it uploading";
    EXPECT_FALSE(fallo) << (cola.envios().isEmpty() ? std::string() : cola.envios()[0]->estado.texto.toStdString());
    ASSERT_TRUE(enviado.has_value());
    EXPECT_EQ(enviado->nombreArchivo, "informe.pdf");
    EXPECT_EQ(enviado->autorUid, ana);
    EXPECT_EQ(enviado->envio, TaEstadoEnvio::confirmado) << "its message confirmed by the service";
    EXPECT_FALSE(enviado->url.isEmpty());
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_EQ(filasDeSubida(*sa.vista), 0);
    EXPECT_GE(desde.elapsed(), kBytes * 1000 / porSegundo - 100) << "all of it came over her line";
    EXPECT_GT(cadenas.flood->abiertas(), 0);
}
