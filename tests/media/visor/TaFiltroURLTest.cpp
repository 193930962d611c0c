#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/visor/TaFiltroURL.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

const QString kPrefijo = QStringLiteral("https://almacen.tandelo.test/v0/b/tandelo-app/o/");

TEST(FiltroArchivo, AceptaSoloUrlsDelAlmacen)
{
    const QString largo = kPrefijo + QString(4096 - kPrefijo.size(), u'a');
    const struct {
        QString texto;
        bool aceptada;
    } casos[] = {
        {kPrefijo + "foto.jpg?alt=media&token=t", true},
        {kPrefijo + "chats%2Fabc%2Ffoto.jpg", true},
        {"https://almacen.tandelo.test:443/v0/b/tandelo-app/o/a.pdf", true},
        {largo, true},
        {largo + "a", false},
        {"", false},
        {kPrefijo + "a b.pdf", false},
        {kPrefijo + "a\tb.pdf", false},
        {kPrefijo + "a.pdf\n", false},
        {kPrefijo + "a\\b.pdf", false},
        {kPrefijo + "a\x7f" "b.pdf", false},
        {"HTTPS://almacen.tandelo.test/v0/b/tandelo-app/o/a.pdf", false},
        {"https://otro.test/v0/b/tandelo-app/o/a.pdf", false},
        {"https://almacen.tandelo.test/v0/b/otro-cubo/o/a.pdf", false},
        {"https://almacen.tandelo.test:8443/v0/b/tandelo-app/o/a.pdf", false},
        {"https://usuario@almacen.tandelo.test/v0/b/tandelo-app/o/a.pdf", false},
        {kPrefijo, false},
        {kPrefijo + "?alt=media", false},
        {kPrefijo + "#x", false},
        {kPrefijo + "chats/a.pdf", false},
        {kPrefijo + ".", false},
        {kPrefijo + "..", false},
        {kPrefijo + "%2e", false},
        {kPrefijo + "%2E%2e", false},
        {kPrefijo + "%2e.", false},
        {kPrefijo + "%ff%fe.pdf", false},
        {kPrefijo + "%C3%B1.pdf", true},
        {kPrefijo + "100%.pdf", false}, // a bare "%" is not a well-formed URL: never repaired
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const auto &c : casos) {
        const auto url = TaFiltroURL::archivo(c.texto, kPrefijo);
        EXPECT_EQ(url.has_value(), c.aceptada) << c.texto.left(120).toStdString();
        if (url && c.aceptada) {
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), QUrl(c.texto).toString(QUrl::FullyEncoded));
        }
    }
}

TEST(FiltroArchivo, ConservaConsultaYFragmentoYNadaSinPrefijo)
{
    const auto url = TaFiltroURL::archivo(kPrefijo + "a.pdf?alt=media&token=x#pag=2", kPrefijo);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->query(), QStringLiteral("alt=media&token=x"));
    EXPECT_EQ(url->fragment(), QStringLiteral("pag=2"));
    EXPECT_FALSE(TaFiltroURL::archivo(kPrefijo + "a.pdf", QString()));
    // The embedded service's loopback prefix works the same way, its port included.
    const QString local = QStringLiteral("http://127.0.0.1:4321/almacen/o/");
    EXPECT_TRUE(TaFiltroURL::archivo(local + "a.pdf", local));
    EXPECT_FALSE(TaFiltroURL::archivo("http://127.0.0.1:4322/almacen/o/a.pdf", local));
}

TEST(FiltroEnlaces, WebYEsquemasDelSistema)
{
    using TaFiltroURL::Enlace;
    const struct {
        const char *url;
        Enlace decision;
    } casos[] = {
        {"https://tandelo.test/ayuda", Enlace::Sistema},
        {"http://tandelo.test", Enlace::Sistema},
        {"HTTPS://tandelo.test", Enlace::Sistema},
        {"https:///sin-host", Enlace::Rechazado},
        {"https://ana@tandelo.test", Enlace::Rechazado},
        {"https://ana:clave@tandelo.test", Enlace::Rechazado},
        {"file:///etc/passwd", Enlace::Rechazado},
        {"ftp://tandelo.test/a", Enlace::Rechazado},
        {"MAILTO:ana@tandelo.test", Enlace::Sistema},
        {"tel:+34600000000", Enlace::Sistema},
        {"geo:40.4,-3.7", Enlace::Sistema},
        {"javascript:alert(1)", Enlace::Rechazado},
        {"smb://servidor/compartido", Enlace::Rechazado},
        {"solo-texto", Enlace::Rechazado},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaFiltroURL::decidirEnlace(QUrl(QString::fromLatin1(c.url))), c.decision) << c.url;
}

TEST(FiltroEnlaces, ElAvisoNombraElEsquema)
{
    const struct {
        const char *url;
        const char *tipo;
    } casos[] = {{"ftp://tandelo.test/a", "(«ftp:»)"}, {"file:///tmp/a", "(«file:»)"}, {"solo-texto", "(sin tipo)"}};
    for (const auto &c : casos)
        EXPECT_TRUE(TaAvisoAperturaBloqueada::detalleEnlace(QUrl(QString::fromLatin1(c.url)))
                        .endsWith(QString::fromUtf8(c.tipo) + u'.'))
            << c.url << " -> " << TaAvisoAperturaBloqueada::detalleEnlace(QUrl(QString::fromLatin1(c.url))).toStdString();
}

// Receives what the link filter hands to the system.
class Receptor : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abrir(const QUrl &url) { abiertas << url; }
};

TEST(FiltroEnlaces, ElFiltroAbreLaWebYAvisaDelResto)
{
    Receptor receptor;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receptor, "abrir");
    QDesktopServices::setUrlHandler(QStringLiteral("ftp"), &receptor, "abrir");
    QWidget ventana;
    ventana.resize(400, 300);
    ventana.show();

    EXPECT_TRUE(TaAvisoAperturaBloqueada::abrirEnlace(QUrl(QStringLiteral("https://tandelo.test/a")), &ventana));
    EXPECT_FALSE(TaAvisoAperturaBloqueada::abrirEnlace(QUrl(QStringLiteral("ftp://tandelo.test/a")), &ventana));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("ftp"));
    EXPECT_EQ(receptor.abiertas, QList<QUrl>{QUrl(QStringLiteral("https://tandelo.test/a"))});

    auto avisos = ventana.findChildren<QMessageBox *>();
    ASSERT_EQ(avisos.size(), 1);
    QMessageBox *aviso = avisos.front();
    EXPECT_EQ(aviso->text(), QStringLiteral("No se abrió el enlace"));
    EXPECT_TRUE(aviso->informativeText().contains(QStringLiteral("«ftp:»")));
    ASSERT_EQ(aviso->buttons().size(), 1);
    EXPECT_EQ(aviso->buttons().front()->text(), QStringLiteral("Entendido"));
    EXPECT_FALSE(capturarPng(aviso, QStringLiteral("aviso_enlace")).isEmpty());
    QPointer<QMessageBox> vigia(aviso);
    aviso->buttons().front()->click();
    QTRY_VERIFY_WITH_TIMEOUT(vigia.isNull(), 5000);
    EXPECT_TRUE(vigia.isNull());
}

TEST(AbrirFuera, ProgramasGuionesYPaginasNunca)
{
    const QByteArray elfPrograma = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(9, '\0') + QByteArray("\x02\x00", 2);
    const QByteArray elfBiblioteca = QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(9, '\0') + QByteArray("\x03\x00", 2);
    const QByteArray pdf = "%PDF-1.7\n1 0 obj\n";
    const struct {
        const char *nombre;
        const char *manejador;
        QByteArray cabecera;
        bool seguro;
    } casos[] = {
        {"Informe.PDF", "org.gnome.Evince.desktop", pdf, true},
        {"notas.txt", "org.gnome.TextEditor.desktop", "hola", true},
        {"desconocido.zzqx", "otra.desktop", "datos", true},
        {"foto.jpg", "", "\xff\xd8\xff\xe0", true},
        {"sin_extension", "", pdf, false},
        {"acabado.", "", pdf, false},
        {"a.desktop", "", "", false},
        {"a.sh", "", "", false},
        {"a.run", "", "", false},
        {"a.AppImage", "", "", false},
        {"a.deb", "", "", false},
        {"a.rpm", "", "", false},
        {"a.flatpakref", "", "", false},
        {"libx.so", "", "", false},
        {"a.exe", "", "", false},
        {"a.msi", "", "", false},
        {"a.bat", "", "", false},
        {"a.ps1", "", "", false},
        {"a.html", "", "", false},
        {"a.pkg", "", "", false},
        {"a.webloc", "", "", false},
        {"a.command", "", "", false},
        {"a.dmg", "", "", false},
        {"foto.jpg.desktop", "", "", false},
        {"carpeta/a.sh", "", "", false},
        {"Informe.pdf", "org.gnome.Terminal.desktop", pdf, false},
        {"Informe.pdf", "org.gnome.Nautilus.desktop", pdf, false},
        // Content sniffed whatever the extension says.
        {"foto.jpg", "", elfPrograma, false},
        {"informe.pdf", "", elfBiblioteca, false},
        {"notas.txt", "", "#!/bin/sh\nrm -rf ~\n", false},
        {"notas.txt", "", "# comentario\n[Desktop Entry]\nExec=sh -c x\n", false},
        {"pagina.txt", "", "<!DOCTYPE html><html><body>x</body></html>", false},
        {"pagina.txt", "", "\xef\xbb\xbf  <html><script>x</script>", false},
        {"programa.png", "", "MZ\x90\x00", false},
        {"paquete.zip", "", "!<arch>\ndebian-binary   ", false},
        {"paquete.zip", "", "[Flatpak Ref]\nName=x\n", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaFiltroURL::abrirFueraEsSeguro(QString::fromUtf8(c.nombre), QString::fromLatin1(c.manejador),
                                                  c.cabecera),
                  c.seguro)
            << c.nombre << " / " << c.manejador;
}

TEST(NombresEnDisco, ValidosYSaneados)
{
    const struct {
        QString nombre;
        bool valido;
        QString saneado;
    } casos[] = {
        {"informe.pdf", true, "informe.pdf"},
        {"año 2026.pdf", true, "año 2026.pdf"},
        {"", false, "archivo"},
        {".", false, "archivo"},
        {"..", false, "archivo"},
        {"../../etc/passwd", false, ".._.._etc_passwd"},
        {"a\nb.txt", false, "a_b.txt"},
        {"a\x01" "b.txt", false, "a_b.txt"},
        {"a\\b.txt", true, "a_b.txt"},
        {QString(255, u'a'), true, QString(255, u'a')},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaFiltroURL::nombreEnDiscoValido(c.nombre), c.valido) << c.nombre.toStdString();
        EXPECT_EQ(TaFiltroURL::nombreEnDisco(c.nombre), c.saneado) << c.nombre.toStdString();
        EXPECT_TRUE(TaFiltroURL::nombreEnDiscoValido(TaFiltroURL::nombreEnDisco(c.nombre))) << c.nombre.toStdString();
    }
    // Too long: cut on whole characters to 255 bytes, the extension kept.
    const QString largo = QString(200, QChar(0x00F1)) + QStringLiteral(".pdf");
    EXPECT_FALSE(TaFiltroURL::nombreEnDiscoValido(largo));
    const QString cortado = TaFiltroURL::nombreEnDisco(largo);
    EXPECT_TRUE(TaFiltroURL::nombreEnDiscoValido(cortado));
    EXPECT_TRUE(cortado.endsWith(QStringLiteral(".pdf")));
    EXPECT_LE(cortado.toUtf8().size(), 255);
    EXPECT_GE(cortado.toUtf8().size(), 253);
}

} // namespace

#include "TaFiltroURLTest.moc"
