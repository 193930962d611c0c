// Damaged files as a member could attach them: pictures, videos, voice notes and PDFs cut short,
// bit-flipped or with their header mangled, uploaded through the app's storage client to a real
// embedded service (which makes its copies of each) and opened in the file viewer from their
// download address. None may crash or hang either side: each is shown, or the viewer says in
// Spanish that it cannot show it; and the service still takes a sound file afterwards.
#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaCargaVisor.h"
#include "media/visor/TaVentanaVisor.h"
#include "media/visor/TaVisorArchivos.h"
#include "model/TaMiniatura.h"
#include "platform/storage/Storage.h"
#include "support/AudioDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ImagenesDePrueba.h"
#include "support/JugadorDePrueba.h"
#include "support/MediosHostiles.h"
#include "support/PdfDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {

using medios_hostiles::danar;
using medios_hostiles::leer;

struct Muestra {
    const char *nombre;   // the attachment's display name: it decides the kind, as in a chat
    const char *tipo;     // its content type
    QByteArray bytes;
};

// The header mangled: the first bytes overwritten with another format's signature, or zeroed.
QByteArray mutilarCabecera(QByteArray datos, std::mt19937 &azar)
{
    static const QByteArray firmas[] = {QByteArray("%PDF-1.7\n"), QByteArray("\x89PNG\r\n\x1a\n", 8),
                                        QByteArray("\xFF\xD8\xFF\xE0", 4), QByteArray("\0\0\0\x18" "ftypmp42", 12),
                                        QByteArray("OggS\0\x02", 6), QByteArray(16, '\0')};
    const QByteArray &f = firmas[std::uniform_int_distribution<int>(0, 5)(azar)];
    for (qsizetype i = 0; i < f.size() && i < datos.size(); ++i)
        datos[i] = f[i];
    return datos;
}

struct Subidor : EntornoServicio {
    QString uid = entrar("danados@example.com");
    Subidor()
    {
        EXPECT_TRUE(escribir("empresas/e1/usuarios/" + uid.toStdString(), db::Value::map({{"nombre", "Sol"}})));
    }
    storage::StorageResult<storage::Metadata> subir(const std::string &ruta, const QString &archivo, const char *tipo)
    {
        storage::Metadata m;
        m.contentType = tipo;
        std::optional<storage::StorageResult<storage::Metadata>> fin;
        auto *t = plataforma->storage().putFile(ruta, archivo, m);
        QObject::connect(t, &storage::UploadTask::finished, [&](const auto &r) { fin = r; });
        EXPECT_TRUE(esperarQue([&] { return fin.has_value(); }, 60000)) << ruta;
        return fin.value_or(storage::StorageResult<storage::Metadata>{});
    }
};

} // namespace

TEST(MediosDanados, DoscientosArchivosSeMuestranOSeRechazanConSuTexto)
{
    QTemporaryDir dir;
    const std::string video = dir.filePath("v.mkv").toStdString(), voz = dir.filePath("voz.m4a").toStdString();
    ASSERT_TRUE(escribirVideo(video, 96, 64, 1, true));
    ASSERT_TRUE(escribirAudio(voz, 1.0));
    const QList<Muestra> sanas = {
        {"foto.jpg", "image/jpeg", medios_hostiles::jpegGris(96, 64)},
        {"foto.png", "image/png", pngDeColor(QSize(96, 64), QColor(0x1E, 0x88, 0xE5))},
        {"video.mkv", "video/x-matroska", leer(video)},
        {"nota.m4a", "audio/mp4", leer(voz)},
        {"informe.pdf", "application/pdf", pdfConEnlaces({{{QRectF(72, 72, 200, 40), QColor(0x2E, 0x7D, 0x32), "https://ejemplo.com", -1, {}}}})},
    };
    for (const Muestra &m : sanas)
        ASSERT_FALSE(m.bytes.isEmpty()) << m.nombre;

    Subidor s;
    ASSERT_FALSE(s.uid.isEmpty());
    JugadoresDePrueba jugadores;   // sound and video go to a player; no sound device is opened
    QTemporaryDir cache;
    TaCacheVisor::fijarRaiz(cache.filePath(QStringLiteral("visor")));
    const QString prefijoAntes = TaMiniatura::prefijoDescarga();
    TaVisorArchivos::compartido().fijarRed(&s.red);

    std::mt19937 azar(20261229);
    int mostrados = 0, rechazados = 0;
    for (int i = 0; i < 200; ++i) {
        const Muestra &sana = sanas[i % sanas.size()];
        // A third cut short, a third damaged inside (one to three rounds), a third with its
        // header mangled.
        QByteArray bytes = sana.bytes;
        switch (i % 3) {
        case 0:
            bytes.truncate(std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(azar));
            break;
        case 1:
            for (int n = 1 + (i / 3) % 3; n > 0; --n)
                bytes = danar(bytes, azar);
            break;
        default:
            bytes = mutilarCabecera(bytes, azar);
            break;
        }
        const QString archivo = dir.filePath(QStringLiteral("d%1").arg(i));
        ASSERT_TRUE(medios_hostiles::guardar(archivo.toStdString(), bytes));
        const std::string ruta = "empresas/e1/chats/c1/" + std::to_string(1000 + i) + "-" + sana.nombre;
        const auto r = s.subir(ruta, archivo, sana.tipo);
        // The storage keeps any bytes (its copies are made apart); an empty file may be refused,
        // and then with its reason.
        if (!r.ok()) {
            EXPECT_TRUE(bytes.isEmpty()) << i << ' ' << r.error.message;
            EXPECT_FALSE(r.error.message.empty()) << i;
            continue;
        }
        const QString url = QString::fromStdString(r.value->downloadURL);
        if (i == 0 || TaMiniatura::prefijoDescarga().isEmpty() || !url.startsWith(TaMiniatura::prefijoDescarga()))
            TaMiniatura::fijarPrefijoDescarga(url.left(url.indexOf(QStringLiteral("/o/")) + 3));

        TaVentanaVisor *v = abrirVisor(url, QString::fromLatin1(sana.nombre));
        ASSERT_NE(v, nullptr) << i;
        v->resize(480, 360);
        // A PDF is tried apart first: its page (or the refusal) comes after that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr || v->carga().fase() == TaCargaVisor::Fase::Fallo; },
                                    20000))
            << i << ' ' << sana.nombre;
        ASSERT_NE(v->carga().fase(), TaCargaVisor::Fase::Fallo) << i << ' ' << v->detalleEstado().toStdString();
        if (v->tipo() == TaVentanaVisor::Tipo::SinVista) {
            // Refused: the page names the file and says why, in Spanish.
            QStringList textos;
            for (QLabel *l : v->contenido()->findChildren<QLabel *>())
                textos << l->text();
            EXPECT_TRUE(textos.contains(QStringLiteral("Tandelo no puede mostrar este tipo de archivo. Ábrelo con otra app o guárdalo.")))
                << i << ' ' << textos.join(u'|').toStdString();
            EXPECT_TRUE(textos.contains(QString::fromLatin1(sana.nombre))) << i;
            ++rechazados;
        } else {
            ++mostrados;
        }
        delete v;
    }
    std::cout << mostrados << " mostrados, " << rechazados << " rechazados con su texto\n";
    EXPECT_GT(rechazados, 0) << "damage that leaves nothing to show is said so";
    EXPECT_GT(mostrados, 0);

    // The service took every one without falling: a sound picture still uploads and opens.
    const QString sano = dir.filePath(QStringLiteral("sano.png"));
    ASSERT_TRUE(medios_hostiles::guardar(sano.toStdString(), sanas[1].bytes));
    const auto r = s.subir("empresas/e1/chats/c1/9999-despues.png", sano, "image/png");
    ASSERT_TRUE(r.ok()) << r.error.message;
    TaVentanaVisor *v = abrirVisor(QString::fromStdString(r.value->downloadURL), QStringLiteral("despues.png"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 20000));
    EXPECT_EQ(v->tipo(), TaVentanaVisor::Tipo::Imagen);
    delete v;

    TaVisorArchivos::compartido().fijarRed(nullptr);
    TaMiniatura::fijarPrefijoDescarga(prefijoAntes);
    TaCacheVisor::fijarRaiz(QString());
}
