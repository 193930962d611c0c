// The one share menu: its entries, what each does, that nothing is written before an entry is
// chosen, the private folder a file opened elsewhere goes to, and the notices of what failed.
#include "kit/TaMenuCompartir.h"
#include "media/visor/TaArchivoCompartido.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Replaces what hands URLs to the desktop for one test.
struct AbridorDePrueba {
    // Copied before the constructor's body replaces the opener, so that the destructor can give
    // later tests the one that was there.
    std::function<bool(const QUrl &)> antes = TaMenuCompartir::abridor();
    QList<QUrl> abiertas;
    // Read at each call and not when the opener is installed, so a test can turn it false halfway
    // to act out a desktop that takes nothing.
    bool responde = true;
    AbridorDePrueba()
    {
        // The opener is reached by reference, so this assignment changes it for every menu in the
        // process. The lambda points to this object, which must not be moved or copied meanwhile.
        TaMenuCompartir::abridor() = [this](const QUrl &u) {
            abiertas << u;
            return responde;
        };
    }
    ~AbridorDePrueba() { TaMenuCompartir::abridor() = antes; }
};

QStringList ids(const QMenu &m)
{
    // Joins identifier and label, as in "compartir:copiar=Copiar", so one comparison checks the
    // entries, their texts and their order.
    QStringList r;
    for (const QAction *a : m.actions())
        r << a->objectName() + QLatin1Char('=') + a->text();
    return r;
}

// Returns null when the entry is absent; the test of the entries relies on that to show that mail
// is not offered.
QAction *accion(QMenu &m, const char *id)
{
    for (QAction *a : m.actions())
        if (a->objectName() == QLatin1String("compartir:") + QLatin1String(id))
            return a;
    return nullptr;
}

} // namespace

TEST(TaMenuCompartir, LasEntradasYElCorreoSoloDondeSeComparteUnTexto)
{
    QWidget dueno;
    // Left with its defaults, which include mail: a caller has to turn it off, as the second menu
    // does.
    TaCompartible conCorreo;
    TaMenuCompartir a([&] { return conCorreo; }, &dueno);
    EXPECT_EQ(ids(a), (QStringList{"compartir:guardar=Guardar como…", "compartir:abrir=Abrir con la aplicación predeterminada",
                                   "compartir:copiar=Copiar", "compartir:correo=Enviar por correo"}));
    TaCompartible sinCorreo;
    sinCorreo.correo = false;
    TaMenuCompartir b([&] { return sinCorreo; }, &dueno);
    EXPECT_EQ(b.actions().size(), 3);
    EXPECT_EQ(accion(b, "correo"), nullptr);
}

TEST(TaMenuCompartir, NadaSeEscribeHastaElegirYAbrirVaALaCarpetaPrivada)
{
    QWidget dueno;
    AbridorDePrueba abridor;
    int pedidos = 0;
    TaCompartible c;
    c.asunto = QStringLiteral("Directorio: Norte/Sur");
    c.extension = QStringLiteral("csv");
    c.texto = QStringLiteral("no se usa: hay bytes");
    c.bytes = QByteArray("nombre,telefono\nAna,555\n");
    // Both the colon and the slash of "Directorio: Norte/Sur" become hyphens, so the slash cannot
    // create a subfolder, and the extension is added after a dot.
    const QString esperado = QDir(TaArchivoCompartido::carpeta()).filePath(QStringLiteral("Directorio- Norte-Sur.csv"));
    // A copy left by an earlier run would make the check that nothing is written yet fail.
    QFile::remove(esperado);
    // Captures by reference and counts its calls, so the menu reads the content as it is at each
    // request.
    TaMenuCompartir m([&] {
        ++pedidos;
        return c;
    }, &dueno);
    emit m.aboutToShow();   // built and shown: nothing on disk yet
    EXPECT_FALSE(QFileInfo::exists(esperado));
    accion(m, "abrir")->trigger();
    // No waiting is needed: content already in memory is written and handed over within trigger().
    ASSERT_EQ(abridor.abiertas.size(), 1);
    EXPECT_EQ(abridor.abiertas[0], QUrl::fromLocalFile(esperado));
    QFile f(esperado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the bytes and not the text: when both are set, the bytes win.
    EXPECT_EQ(f.readAll(), c.bytes);
    EXPECT_EQ(QFileInfo(esperado).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(QFileInfo(TaArchivoCompartido::carpeta()).permissions() & (QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup), 0);
    EXPECT_FALSE(m.aviso());
    // Nothing takes the file: that is said.
    abridor.responde = false;
    accion(m, "abrir")->trigger();
    ASSERT_TRUE(m.aviso());
    EXPECT_EQ(m.aviso()->text(), QStringLiteral("No se abrió el archivo"));
    m.aviso()->close();
    // A lower bound, so the menu may ask more often without breaking the test.
    EXPECT_GE(pedidos, 3);   // asked when built, shown and at each choice
    QFile::remove(esperado);
}

TEST(TaMenuCompartir, CopiarElTextoOLaImagen)
{
    QWidget dueno;
    TaCompartible c;
    c.texto = QStringLiteral("Hola & adiós");
    TaMenuCompartir m([&] { return c; }, &dueno);
    QApplication::clipboard()->clear();
    accion(m, "copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), c.texto);
    // The text stays set, so this also checks that an image goes first. The menu sees the change
    // because its function refers to c and is asked again on each choice.
    c.imagen = QImage(4, 3, QImage::Format_ARGB32);
    c.imagen.fill(Qt::red);
    accion(m, "copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(4, 3));
}

TEST(TaMenuCompartir, ElCorreoLlegaEnteroYSinCorreoQuedaCopiado)
{
    QWidget dueno;
    AbridorDePrueba abridor;
    TaCompartible c;
    // The subject and the text carry characters with a meaning of their own in an address (&, +,
    // =, # and ?) besides a line break and accents; each must arrive unchanged.
    c.asunto = QStringLiteral("Resumen · 14 dic & más");
    c.mensaje = QStringLiteral("Tarea de Tandelo");
    c.texto = QStringLiteral("A+B = 3 #1\n¿listo?");
    TaMenuCompartir m([&] { return c; }, &dueno);
    accion(m, "correo")->trigger();
    ASSERT_EQ(abridor.abiertas.size(), 1);
    const QUrl url = abridor.abiertas[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery q(url);
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), c.asunto);
    // The body is the message, a blank line and then the text.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), c.mensaje + QStringLiteral("\n\n") + c.texto);
    // The only bare "&" is the one between subject and body; the one inside the subject has to
    // travel as %26 or it would start another field.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).count(QLatin1Char('&')), 1);
    // A bare "#" would begin the fragment and cut the body off at "A+B = 3 ".
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).count(QLatin1Char('#')), 0);
    // No mailer: the text copied and that said, as information.
    abridor.responde = false;
    QApplication::clipboard()->clear();
    accion(m, "correo")->trigger();
    // What is copied opens with the subject and not with the message that heads the mail's body,
    // so the subject is not lost when no mail is opened.
    EXPECT_EQ(QApplication::clipboard()->text(), c.asunto + QStringLiteral("\n\n") + c.texto);
    ASSERT_TRUE(m.aviso());
    EXPECT_EQ(m.aviso()->text(), QStringLiteral("No se abrió el correo"));
    EXPECT_EQ(m.aviso()->icon(), QMessageBox::Information);
    // Only the ending is fixed, so the notice may say something else before it.
    EXPECT_TRUE(m.aviso()->informativeText().endsWith(c.copiadoParaCorreo));
    m.aviso()->close();
}
