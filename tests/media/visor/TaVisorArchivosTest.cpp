#include "media/visor/TaCacheVisor.h"
#include "media/visor/TaCargaVisor.h"
#include "media/visor/TaVentanaVisor.h"
#include "media/visor/TaVisorArchivos.h"
#include "media/visor/TaPruebaPdf.h"
#include "media/qt/TaVistaPdf.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "media/reproductores/TaReproductores.h"
#include "support/JugadorDePrueba.h"
#include "support/PdfDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>
#include <QUrlQuery>
#include <QClipboard>
#include <QSettings>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPdfView>
#include <QTimer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>

#include <sys/stat.h>

namespace {

int modo(const QString &ruta)
{
    struct stat st {};
    ::lstat(QFile::encodeName(ruta).constData(), &st);
    return int(st.st_mode & 07777);
}

QByteArray pdf()
{
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&b);
    escritor.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&escritor);
    QFont f = p.font();
    f.setPointSize(28);
    p.setFont(f);
    p.drawText(QRect(0, 0, 6500, 800), Qt::AlignLeft, QStringLiteral("Informe trimestral"));
    p.fillRect(QRect(0, 1000, 2000, 600), QColor(0x2E, 0x7D, 0x32));
    p.end();
    return datos;
}

QByteArray png()
{
    QImage i(120, 80, QImage::Format_RGB32);
    i.fill(QColor(0x1E, 0x88, 0xE5));
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    i.save(&b, "PNG");
    return datos;
}

// The storage stand-in: objects under /almacen/o/, counting requests; the viewer's cache in
// a temporary folder; the deployment's download prefix pointing at it.
struct Almacen {
    QHttpServer http;
    quint16 puerto = 0;
    QHash<QString, QByteArray> objetos;
    int peticiones = 0;
    QString otroOrigen;
    QTemporaryDir cache;
    QString prefijoAntes = TaMiniatura::prefijoDescarga();

    Almacen()
    {
        objetos.insert(QStringLiteral("informe.pdf"), pdf());
        objetos.insert(QStringLiteral("foto.png"), png());
        objetos.insert(QStringLiteral("notas.txt"), "Primera línea\nSegunda línea con acentos: áéíóú\n");
        objetos.insert(QStringLiteral("datos.csv"), "nombre;ciudad;total\nAna;Madrid;12\n\"Luis; hijo\";Sevilla;7\n");
        objetos.insert(QStringLiteral("datos.json"), "{\"equipo\":\"ventas\",\"miembros\":[1,2,3]}");
        objetos.insert(QStringLiteral("paquete.zip"), QByteArray("PK\x03\x04", 4) + QByteArray(200, '\1'));
        objetos.insert(QStringLiteral("lanzador.txt"), "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n");
        http.route("/almacen/o/<arg>", [this](const QString &nombre, const QHttpServerRequest &) {
            ++peticiones;
            if (nombre == u"fuera.pdf") {
                QHttpServerResponse r(QHttpServerResponder::StatusCode::Found);
                r.setHeader("Location", otroOrigen.toUtf8());
                return r;
            }
            if (nombre == u"error.pdf")
                return QHttpServerResponse(QHttpServerResponder::StatusCode::InternalServerError);
            if (!objetos.contains(nombre))
                return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
            return QHttpServerResponse("application/octet-stream", objetos.value(nombre));
        });
        puerto = http.listen(QHostAddress::LocalHost);
        TaMiniatura::fijarPrefijoDescarga(prefijo());
        TaCacheVisor::fijarRaiz(cache.filePath(QStringLiteral("visor")));
    }
    ~Almacen()
    {
        TaMiniatura::fijarPrefijoDescarga(prefijoAntes);
        TaCacheVisor::fijarRaiz(QString());
    }
    QString prefijo() const { return QStringLiteral("http://127.0.0.1:%1/almacen/o/").arg(puerto); }
    QString url(const QString &nombre) const { return prefijo() + nombre + QStringLiteral("?alt=media&token=t"); }
};

// Runs `f` with the app in light and then dark appearance, restoring the mode afterwards.
void enClaroYOscuro(const std::function<void(const QString &)> &f)
{
    auto &apariencia = TaApariencia::compartida();
    const auto antes = apariencia.modo();
    apariencia.setModo(TaApariencia::Modo::Claro);
    f(QStringLiteral("claro"));
    apariencia.setModo(TaApariencia::Modo::Oscuro);
    f(QStringLiteral("oscuro"));
    apariencia.setModo(antes);
}

void cerrarTodo()
{
    for (TaVentanaVisor *v : TaVisorArchivos::compartido().ventanas())
        delete v;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMessageBox *>(w))
            delete m;
}

TEST(CacheVisor, NombresYCarpetas)
{
    const QUrl remota(QStringLiteral("https://a.test/almacen/o/chats%2Fabc%2F1734480000000-Informe%20final.pdf?t=1"));
    EXPECT_EQ(TaCacheVisor::nombreDeURL(remota), QStringLiteral("Informe final.pdf"));
    EXPECT_EQ(TaCacheVisor::nombreDeURL(QUrl(QStringLiteral("https://a.test/almacen/o/123-corto.pdf"))),
              QStringLiteral("123-corto.pdf")); // fewer than ten digits: not an upload time
    const struct {
        QString nombre;
        QString mime;
        QString visible;
        QString enDisco;
    } casos[] = {
        {"  Acta.docx \n", "", "Acta.docx", "Acta.docx"},
        {"", "", "Informe final.pdf", "archivo.pdf"},
        {"a/b:c.txt", "", "a/b:c.txt", "a-b-c.txt"},
        {"sin extension", "image/png", "sin extension", "sin extension.png"},
        {"sin extension", "", "sin extension", "sin extension.pdf"},
        {"..", "", "..", "archivo.pdf"},
        {QString(300, u'x') + ".pdf", "", QString(300, u'x') + ".pdf", QString(120, u'x') + ".pdf"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaCacheVisor::nombreVisible(c.nombre, remota), c.visible) << c.nombre.toStdString();
        EXPECT_EQ(TaCacheVisor::nombreEnDisco(c.nombre, c.mime, remota), c.enDisco) << c.nombre.toStdString();
    }
    EXPECT_EQ(TaCacheVisor::nombreVisible(QString(), QUrl(QStringLiteral("https://a.test/almacen/o/"))),
              QStringLiteral("Archivo"));

    const QString carpeta = QFileInfo(TaCacheVisor::carpeta(remota)).fileName();
    EXPECT_EQ(carpeta.size(), 32);
    EXPECT_NE(TaCacheVisor::carpeta(remota), TaCacheVisor::carpeta(QUrl(remota.toString() + u'2')));
}

TEST(CargaVisor, TextosDeProgreso)
{
    const struct {
        qint64 recibidos, total;
        const char *texto;
    } casos[] = {
        {0, -1, "Descargando…"},
        {10, 0, "Descargando…"},
        {1572864, 3145728, "Descargando… 1.5 MB de 3.0 MB"},
        {500, 2000, "Descargando… 500 B de 2 KB"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaCargaVisor::textoProgreso(c.recibidos, c.total), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(CargaVisor, DescargaACachePrivadaYFallosConTextoFijo)
{
    Almacen a;
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    const quint16 puertoCerrado = cerrado.serverPort();
    cerrado.close();
    a.otroOrigen = QStringLiteral("http://127.0.0.1:%1/almacen/o/notas.txt").arg(a.puerto + 0) ;
    a.otroOrigen.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));

    const struct {
        QUrl url;
        TaCargaVisor::Fase fase;
        QString mensaje;
    } casos[] = {
        {QUrl(a.url(QStringLiteral("notas.txt"))), TaCargaVisor::Fase::Listo, QString()},
        {QUrl(a.url(QStringLiteral("falta.pdf"))), TaCargaVisor::Fase::Fallo, TaCargaVisor::textoNoDisponible()},
        {QUrl(a.url(QStringLiteral("error.pdf"))), TaCargaVisor::Fase::Fallo, TaCargaVisor::textoFallo()},
        {QUrl(a.url(QStringLiteral("fuera.pdf"))), TaCargaVisor::Fase::Fallo, TaCargaVisor::textoFallo()},
        {QUrl(QStringLiteral("http://127.0.0.1:%1/almacen/o/x.pdf").arg(puertoCerrado)), TaCargaVisor::Fase::Fallo,
         TaCargaVisor::textoSinConexion()},
    };
    for (const auto &c : casos) {
        TaCargaVisor carga(c.url, QString(), QString());
        carga.empezar();
        ASSERT_TRUE(QTest::qWaitFor([&] { return carga.fase() == TaCargaVisor::Fase::Listo || carga.fase() == TaCargaVisor::Fase::Fallo; }, 10000))
            << c.url.toString().toStdString();
        EXPECT_EQ(carga.fase(), c.fase) << c.url.toString().toStdString();
        EXPECT_EQ(carga.mensaje(), c.mensaje) << c.url.toString().toStdString();
        // Nothing but the finished file is left in the URL's folder.
        const QStringList dentro = QDir(TaCacheVisor::carpeta(c.url)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(dentro.size(), c.fase == TaCargaVisor::Fase::Listo ? 1 : 0) << dentro.join(u',').toStdString();
    }

    // The copy: private folders, a 0600 file, and a second load ready at once without a request.
    const QUrl notas(a.url(QStringLiteral("notas.txt")));
    const auto copia = TaCacheVisor::enDisco(notas);
    ASSERT_TRUE(copia);
    EXPECT_EQ(QFileInfo(*copia).fileName(), QStringLiteral("notas.txt"));
    EXPECT_EQ(modo(*copia), 0600);
    EXPECT_EQ(modo(TaCacheVisor::carpeta(notas)), 0700);
    EXPECT_EQ(modo(TaCacheVisor::raiz()), 0700);
    const int antes = a.peticiones;
    TaCargaVisor otra(notas, QString(), QString());
    otra.empezar();
    EXPECT_EQ(otra.fase(), TaCargaVisor::Fase::Listo);
    EXPECT_EQ(otra.ruta(), *copia);
    EXPECT_EQ(a.peticiones, antes);
}

TEST(VentanaVisor, TipoDeContenido)
{
    using T = TaVentanaVisor::Tipo;
    const struct {
        const char *nombre;
        QByteArray cabecera;
        T tipo;
    } casos[] = {
        {"a.pdf", "%PDF-1.7\n", T::Pdf},
        {"a.bin", "%PDF-1.4\n", T::Pdf}, // by content, whatever the name
        {"a.png", png(), T::Imagen},
        {"foto.txt", png(), T::Imagen},
        {"notas.txt", "hola\n", T::Texto},
        {"datos.csv", "a,b\n1,2\n", T::Csv},
        {"datos.json", "{\"a\":1}", T::Json},
        {"pagina.html", "<!DOCTYPE html><html></html>", T::Texto}, // shown as text, never rendered
        {"notas.txt", "[Desktop Entry]\nExec=x\n", T::SinVista},
        {"notas.txt", "#!/bin/sh\necho\n", T::SinVista},
        {"foto.png", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(20, '\0'), T::SinVista},
        {"a.zip", QByteArray("PK\x03\x04", 4) + QByteArray(40, '\1'), T::SinVista},
        {"a.docx", QByteArray("PK\x03\x04", 4) + QByteArray(40, '\1'), T::SinVista},
        {"cancion.mp3", "ID3\x03\x00", T::Audio},
        {"clip.mp4", QByteArray("\0\0\0\x18" "ftypmp42", 12), T::Video},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaVentanaVisor::tipoDe(QString::fromLatin1(c.nombre), c.cabecera), c.tipo) << c.nombre;
}

TEST(VentanaVisor, GuardarCopiaReemplazaEntera)
{
    QTemporaryDir dir;
    const QString origen = dir.filePath(QStringLiteral("origen.pdf"));
    const QString destino = dir.filePath(QStringLiteral("destino.pdf"));
    for (const auto &[ruta, datos] : {std::pair{origen, QByteArray("nuevo contenido")}, std::pair{destino, QByteArray("viejo")}}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    ASSERT_TRUE(TaVentanaVisor::guardarCopia(origen, destino));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuevo contenido"));
    f.close();
    // A failed copy leaves the old file whole and no temporary file behind.
    EXPECT_FALSE(TaVentanaVisor::guardarCopia(dir.filePath(QStringLiteral("no-existe")), destino));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuevo contenido"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(VisorArchivos, SoloAbreArchivosDelAlmacen)
{
    Almacen a;
    QWidget ventana;
    ventana.show();
    const struct {
        QString url;
        bool abre;
    } casos[] = {
        {a.url(QStringLiteral("notas.txt")) + u'\n', true}, // trimmed first
        {QStringLiteral("   "), false},
        {QStringLiteral("https://otro.test/almacen/o/notas.txt"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {a.prefijo() + QStringLiteral("chats/notas.txt"), false},
    };
    for (const auto &c : casos) {
        TaVentanaVisor *v = TaVisorArchivos::abrir(c.url, QString(), QString(), &ventana);
        EXPECT_EQ(v != nullptr, c.abre) << c.url.toStdString();
    }
    // Each refused URL showed the alert; the blank one showed nothing.
    const auto avisos = ventana.findChildren<QMessageBox *>();
    EXPECT_EQ(avisos.size(), 3);
    for (QMessageBox *m : avisos)
        EXPECT_EQ(m->text(), QStringLiteral("No se puede abrir este archivo"));
    // Opening the same file again gives the same window.
    EXPECT_EQ(TaVisorArchivos::compartido().ventanas().size(), 1);
    EXPECT_EQ(TaVisorArchivos::abrir(a.url(QStringLiteral("notas.txt")), QString()),
              TaVisorArchivos::compartido().ventanas().front());
    cerrarTodo();
}

TEST(VisorArchivos, MuestraCadaTipoYLoCaptura)
{
    Almacen a;
    const struct {
        const char *objeto;
        const char *nombre;
        TaVentanaVisor::Tipo tipo;
        const char *captura;
    } casos[] = {
        {"informe.pdf", "Informe trimestral.pdf", TaVentanaVisor::Tipo::Pdf, "visor_pdf"},
        {"foto.png", "", TaVentanaVisor::Tipo::Imagen, "visor_imagen"},
        {"notas.txt", "Notas de la reunión.txt", TaVentanaVisor::Tipo::Texto, "visor_texto"},
        {"datos.csv", "", TaVentanaVisor::Tipo::Csv, "visor_csv"},
        {"datos.json", "", TaVentanaVisor::Tipo::Json, "visor_json"},
        {"paquete.zip", "Paquete.zip", TaVentanaVisor::Tipo::SinVista, "visor_sin_vista"},
    };
    enClaroYOscuro([&](const QString &aspecto) {
        for (const auto &c : casos) {
            TaVentanaVisor *v = abrirVisor(a.url(QString::fromLatin1(c.objeto)), QString::fromUtf8(c.nombre));
            ASSERT_NE(v, nullptr);
            v->resize(560, 420);
            ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000)) << c.objeto;
            EXPECT_EQ(v->tipo(), c.tipo) << c.objeto;
            QTest::qWait(50);
            switch (c.tipo) {
            case TaVentanaVisor::Tipo::Pdf:
                EXPECT_EQ(v->contenido()->findChildren<QPdfView *>().size() + (qobject_cast<QPdfView *>(v->contenido()) ? 1 : 0), 1u);
                break;
            case TaVentanaVisor::Tipo::Imagen: {
                // Whole and centred, at its own size while it fits; scaled down (aspect kept) when
                // the window is smaller than the picture.
                auto *imagen = qobject_cast<TaVistaImagen *>(v->contenido());
                ASSERT_NE(imagen, nullptr);
                (void)QTest::qWaitFor([&] { return imagen->marco().center() == imagen->rect().center(); }, 5000);
                EXPECT_EQ(imagen->marco().size(), QSize(120, 80));
                EXPECT_EQ(imagen->marco().center(), imagen->rect().center());
                TaVistaImagen suelta(QImage::fromData(png()));
                suelta.resize(90, 90);
                EXPECT_EQ(suelta.marco().size(), QSize(90, 60));
                suelta.resize(300, 64);
                EXPECT_EQ(suelta.marco().size(), QSize(96, 64));
                break;
            }
            case TaVentanaVisor::Tipo::Texto:
                ASSERT_NE(v->contenido()->findChild<QPlainTextEdit *>(), nullptr);
                EXPECT_TRUE(v->contenido()->findChild<QPlainTextEdit *>()->toPlainText().contains(QStringLiteral("áéíóú")));
                break;
            case TaVentanaVisor::Tipo::Json:
                ASSERT_NE(v->contenido()->findChild<QPlainTextEdit *>(), nullptr);
                EXPECT_TRUE(v->contenido()->findChild<QPlainTextEdit *>()->toPlainText().contains(QStringLiteral("    \"equipo\": \"ventas\"")));
                break;
            case TaVentanaVisor::Tipo::Csv: {
                auto *tabla = qobject_cast<QTableView *>(v->contenido());
                ASSERT_NE(tabla, nullptr);
                EXPECT_EQ(tabla->model()->rowCount(), 3);
                EXPECT_EQ(tabla->model()->columnCount(), 3);
                EXPECT_EQ(tabla->model()->index(2, 0).data().toString(), QStringLiteral("Luis; hijo"));
                break;
            }
            case TaVentanaVisor::Tipo::SinVista:
                EXPECT_NE(v->contenido()->findChild<QPushButton *>(QStringLiteral("abrirFuera")), nullptr);
                EXPECT_NE(v->contenido()->findChild<QPushButton *>(QStringLiteral("guardarCopia")), nullptr);
                break;
            default:
                break;
            }
            EXPECT_FALSE(capturarPng(v, QString::fromLatin1(c.captura) + u'_' + aspecto).isEmpty());
            delete v;
        }
    });
    cerrarTodo();
}

TEST(VisorArchivos, FalloConReintentarYVentanasEnCascada)
{
    Almacen a;
    enClaroYOscuro([&](const QString &aspecto) {
        TaVentanaVisor *v = abrirVisor(a.url(QStringLiteral("falta.pdf")), QStringLiteral("Contrato.pdf"));
        ASSERT_NE(v, nullptr);
        v->resize(560, 360);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->carga().fase() == TaCargaVisor::Fase::Fallo; }, 10000));
        EXPECT_EQ(v->tituloEstado(), QStringLiteral("No se pudo abrir «Contrato.pdf»"));
        EXPECT_EQ(v->detalleEstado(), TaCargaVisor::textoNoDisponible());
        capturarPng(v, QStringLiteral("visor_fallo_") + aspecto);
        // The object appears: "Reintentar" downloads it.
        a.objetos.insert(QStringLiteral("falta.pdf"), pdf());
        auto *reintentar = v->findChild<QPushButton *>();
        for (QPushButton *b : v->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Reintentar"))
                reintentar = b;
        ASSERT_TRUE(reintentar && reintentar->isVisible());
        QTest::mouseClick(reintentar, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000));
        EXPECT_EQ(v->tipo(), TaVentanaVisor::Tipo::Pdf);
        delete v;
        a.objetos.remove(QStringLiteral("falta.pdf"));
        QDir(TaCacheVisor::carpeta(QUrl(a.url(QStringLiteral("falta.pdf"))))).removeRecursively();
    });

    TaVentanaVisor *primera = abrirVisor(a.url(QStringLiteral("notas.txt")), QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(primera));
    TaVentanaVisor *segunda = abrirVisor(a.url(QStringLiteral("datos.csv")), QString());
    ASSERT_NE(primera, segunda);
    EXPECT_EQ(segunda->pos(), primera->pos() + QPoint(TaVisorArchivos::kCascada, TaVisorArchivos::kCascada));
    cerrarTodo();
}

// Escape and Ctrl+W close a viewer window, whichever of its parts has the keyboard.
TEST(VisorArchivos, EscapeYControlWCierran)
{
    Almacen a;
    const struct {
        const char *caso;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
    } casos[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Ctrl+W", Qt::Key_W, Qt::ControlModifier}};
    for (const auto &c : casos) {
        QPointer<TaVentanaVisor> v = abrirVisor(a.url(QStringLiteral("notas.txt")), QString());
        ASSERT_NE(v, nullptr) << c.caso;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v)) << c.caso;
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000)) << c.caso;
        QApplication::setActiveWindow(v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(v)) << c.caso;
        QWidget *destino = QApplication::focusWidget() ? QApplication::focusWidget() : v.data();
        QTest::keyClick(destino, c.tecla, c.mods);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !v; }, 5000)) << c.caso;
        if (v)
            delete v;
    }
    cerrarTodo();
}

TEST(VisorArchivos, PdfConEnlacesLosLeeAparte)
{
    Almacen a;
    a.objetos.insert(QStringLiteral("enlaces.pdf"),
                     pdfConEnlaces({{{QRectF(40, 300, 120, 40), QColor(0x1E, 0x5B, 0xD8), "https://ejemplo.org/", -1, {}},
                                     {QRectF(40, 200, 120, 40), QColor(0x2E, 0x9D, 0x32), {}, 1, {}}},
                                    {}}));
    TaVentanaVisor *v = abrirVisor(a.url(QStringLiteral("enlaces.pdf")), QStringLiteral("Enlaces.pdf"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000));
    auto *vista = qobject_cast<TaVistaPdf *>(v->contenido());
    ASSERT_NE(vista, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vista->enlaces().size() == 2; }, 10000));
    EXPECT_EQ(vista->enlaces()[0].size(), 2);
    EXPECT_TRUE(vista->enlaces()[1].isEmpty());
    cerrarTodo();
}

// A PDF that keeps the engine loading for ever (a page tree that contains itself) opens as a file
// Tandelo cannot show, once the trial's wait is over; the window answers all along.
TEST(VisorArchivos, UnPdfQueNoTerminaDeCargarNoLaBloquea)
{
    Almacen a;
    a.objetos.insert(QStringLiteral("bucle.pdf"), pdfConArbolCiclico());
    const auto plazoAntes = TaPruebaPdf::plazo();
    TaPruebaPdf::fijarPlazo(std::chrono::milliseconds(1500));
    // The longest the GUI thread went without turning its event loop while the window worked.
    QElapsedTimer entreVueltas;
    qint64 peor = 0;
    QTimer latido;
    latido.setInterval(1);
    QObject::connect(&latido, &QTimer::timeout, [&] {
        peor = std::max(peor, entreVueltas.restart());
    });
    entreVueltas.start();
    latido.start();
    TaVentanaVisor *v = abrirVisor(a.url(QStringLiteral("bucle.pdf")), QStringLiteral("Nóminas.pdf"));
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000));
    latido.stop();
    std::printf("[ cifra ] visor con un PDF que no termina de cargar: la vuelta más larga del hilo de la interfaz, "
                "%lld ms\n",
                static_cast<long long>(peor));
    EXPECT_EQ(v->tipo(), TaVentanaVisor::Tipo::SinVista);
    const QList<QLabel *> etiquetas = v->contenido()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(etiquetas.begin(), etiquetas.end(), [](const QLabel *l) {
        return l->text() == QStringLiteral("Tandelo no puede mostrar este tipo de archivo. Ábrelo con otra app o guárdalo.");
    }));
    EXPECT_NE(v->contenido()->findChild<QPushButton *>(QStringLiteral("guardarCopia")), nullptr);
    TaPruebaPdf::fijarPlazo(plazoAntes);
    cerrarTodo();
}

TEST(VisorArchivos, AudioYVideoSoloConLaCopiaLocal)
{
    Almacen a;
    JugadoresDePrueba jugadores;
    a.objetos.insert(QStringLiteral("nota.mp3"), QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(400, '\0'));
    a.objetos.insert(QStringLiteral("clip.mp4"), QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(400, '\0'));
    const struct {
        const char *objeto;
        TaVentanaVisor::Tipo tipo;
    } casos[] = {{"nota.mp3", TaVentanaVisor::Tipo::Audio}, {"clip.mp4", TaVentanaVisor::Tipo::Video}};
    for (const auto &c : casos) {
        TaVentanaVisor *v = abrirVisor(a.url(QString::fromLatin1(c.objeto)), QString::fromLatin1(c.objeto));
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000)) << c.objeto;
        EXPECT_EQ(v->tipo(), c.tipo) << c.objeto;
        auto *j = static_cast<JugadorDePrueba *>(v->jugador());
        ASSERT_NE(j, nullptr) << c.objeto;
        EXPECT_EQ(j, jugadores.ultimo());
        // The player got the private copy, never the remote URL.
        ASSERT_TRUE(j->fuente().isLocalFile());
        EXPECT_EQ(j->fuente().toLocalFile(), v->carga().ruta());
        EXPECT_EQ(j->fuentes.size(), 1);
        auto *boton = v->contenido()->findChild<QPushButton *>(QStringLiteral("reproducir"));
        ASSERT_NE(boton, nullptr);
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(j->tocados, 1);
        EXPECT_EQ(boton->text(), QStringLiteral("Pausa"));
        j->cargar(65000);
        j->fijarPosicion(61000);
        EXPECT_EQ(v->contenido()->findChild<QLabel *>(QStringLiteral("tiempo"))->text(), QStringLiteral("1:01"));
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(j->estado(), TaJugador::Estado::EnPausa);
        EXPECT_EQ(boton->text(), QStringLiteral("Reproducir"));
        // Another player of the app taking over (a video in a row) pauses the viewer's.
        QTest::mouseClick(boton, Qt::LeftButton);
        EXPECT_EQ(j->estado(), TaJugador::Estado::Sonando);
        TaVozEnCurso::compartida().tomar(QStringLiteral("video:otra"), nullptr, {});
        EXPECT_EQ(j->estado(), TaJugador::Estado::EnPausa);
        delete v;
    }
    cerrarTodo();
}

// Receives the links handed to the desktop.
class Correo : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abrir(const QUrl &url) { abiertos << url; }
};

TEST(VisorArchivos, MarcoGuardadoYCompartir)
{
    Almacen a;
    QSettings ajustes;
    const QVariant antes = ajustes.value(QLatin1String(TaVisorArchivos::kClaveMarco));
    // The frame the user leaves on the last closed window is where the next one opens.
    TaVentanaVisor *primera = abrirVisor(a.url(QStringLiteral("notas.txt")), QStringLiteral("Notas.txt"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(primera));
    const QRect marco(QPoint(40, 30), QSize(500, 380));
    primera->setGeometry(marco);
    QTest::qWait(20);
    const QRect dejado = primera->geometry();
    primera->close(); // deletes itself
    ASSERT_TRUE(QTest::qWaitFor([&] { return TaVisorArchivos::compartido().ventanas().isEmpty(); }, 5000));
    EXPECT_FALSE(QSettings().value(QLatin1String(TaVisorArchivos::kClaveMarco)).toByteArray().isEmpty());
    TaVentanaVisor *segunda = abrirVisor(a.url(QStringLiteral("datos.csv")), QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(segunda));
    EXPECT_EQ(segunda->size(), dejado.size());
    EXPECT_EQ(segunda->geometry().topLeft(), dejado.topLeft());
    // Opening the same file again raises its window instead of making another.
    EXPECT_EQ(abrirVisor(a.url(QStringLiteral("datos.csv")), QString()), segunda);
    EXPECT_EQ(TaVisorArchivos::compartido().ventanas().size(), 1);

    // Sharing: the link to the clipboard, or an e-mail with it.
    segunda->copiarEnlace();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), a.url(QStringLiteral("datos.csv")));
    Correo correo;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &correo, "abrir");
    segunda->enviarPorCorreo();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(correo.abiertos.size(), 1);
    const QUrlQuery consulta(correo.abiertos.front());
    EXPECT_EQ(correo.abiertos.front().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(consulta.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), a.url(QStringLiteral("datos.csv")));
    // The toolbar's menu offers both.
    QStringList acciones;
    for (QToolButton *b : segunda->findChildren<QToolButton *>())
        if (b->text() == QStringLiteral("Compartir") && b->menu())
            for (QAction *accion : b->menu()->actions())
                acciones << accion->text();
    EXPECT_EQ(acciones, (QStringList{QStringLiteral("Copiar el enlace"), QStringLiteral("Enviar por correo")}));
    cerrarTodo();
    if (antes.isValid())
        QSettings().setValue(QLatin1String(TaVisorArchivos::kClaveMarco), antes);
    else
        QSettings().remove(QLatin1String(TaVisorArchivos::kClaveMarco));
}

// Receives the files handed to the desktop.
class Escritorio : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertos;
public slots:
    void abrir(const QUrl &url) { abiertos << url; }
};

TEST(VisorArchivos, AbrirFueraSoloLoSeguro)
{
    Almacen a;
    Escritorio escritorio;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &escritorio, "abrir");
    const struct {
        const char *objeto;
        const char *nombre;
        bool abre;
    } casos[] = {
        {"informe.pdf", "Informe.pdf", true},
        {"lanzador.txt", "leeme.txt", false}, // a desktop entry whatever its name says
        {"notas.txt", "instalar.sh", false},
    };
    for (const auto &c : casos) {
        TaVentanaVisor *v = abrirVisor(a.url(QString::fromLatin1(c.objeto)), QString::fromLatin1(c.nombre));
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->contenido() != nullptr; }, 10000)) << c.objeto;
        QSignalSpy abierto(v, &TaVentanaVisor::abiertoFuera);
        QSignalSpy rechazado(v, &TaVentanaVisor::aperturaRechazada);
        v->abrirFuera();
        ASSERT_TRUE(QTest::qWaitFor([&] { return abierto.count() + rechazado.count() == 1; }, 10000)) << c.objeto;
        EXPECT_EQ(abierto.count(), c.abre ? 1 : 0) << c.objeto;
        if (!c.abre) {
            auto *aviso = v->findChild<QMessageBox *>();
            ASSERT_NE(aviso, nullptr) << c.objeto;
            EXPECT_EQ(aviso->text(), QStringLiteral("Tandelo no abre este tipo de archivo"));
            if (std::string(c.objeto) == "lanzador.txt")
                capturarPng(aviso, QStringLiteral("visor_abrir_rechazado"));
        }
        delete v;
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(escritorio.abiertos.size(), 1);
    EXPECT_EQ(QFileInfo(escritorio.abiertos.front().toLocalFile()).fileName(), QStringLiteral("Informe.pdf"));
    cerrarTodo();
}

} // namespace

#include "TaVisorArchivosTest.moc"
