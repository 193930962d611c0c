// The data folder: owner-only files, folders that are too open refused and left as they are,
// and start-up failures that name their real cause.
#include "Ayudas.h"

#include "service/CarpetaDatos.h"

#include <QDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace service;
using namespace pruebas;

namespace {

mode_t modo(const QString &ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

QString iniciarEn(const QString &carpeta)
{
    OpcionesServicio o;
    o.carpetaDatos = carpeta;
    o.escucharRed = false;
    Servicio s(o);
    QString error;
    if (s.iniciar(&error))
        return {};
    return error.isEmpty() ? QStringLiteral("(sin texto)") : error;
}

} // namespace

TEST(CarpetaDatos, CadaErrorDelSistemaConSuMotivo)
{
    const struct {
        int numero;
        const char *motivo;
    } casos[] = {
        {EACCES, "permiso denegado"},
        {EPERM, "permiso denegado"},
        {EROFS, "el sistema de archivos es de solo lectura"},
        {ENOTDIR, "una parte de la ruta no es una carpeta"},
        {ENOENT, "una parte de la ruta no existe"},
        {EISDIR, "es una carpeta"},
        {ENOSPC, "no queda espacio en el disco"},
        {EDQUOT, "se ha agotado la cuota de disco"},
        {ENOLCK, "el sistema de archivos no admite bloqueos de archivos"},
        {EIO, "error de entrada/salida del disco"},
        {EXDEV, "error del sistema 18"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(motivoDelSistema(c.numero).rfind(c.motivo, 0), 0u) << c.numero << ": " << motivoDelSistema(c.numero);
        // Only a lock held elsewhere means another service; everything else names the cause.
        const std::string texto = errorDelCerrojo("/datos", c.numero);
        EXPECT_EQ(texto, "No se puede usar la carpeta de datos /datos: " + motivoDelSistema(c.numero) + ".") << c.numero;
    }
    EXPECT_EQ(errorDelCerrojo("/datos", EWOULDBLOCK),
              "La carpeta de datos /datos ya la usa otro servicio de Tandelo en marcha.");
}

TEST(CarpetaDatos, LaCarpetaYSusArchivosSonSoloDelDueno)
{
    QTemporaryDir dir;
    // Made by the service, parents included.
    const QString carpeta = dir.filePath(QStringLiteral("nueva/datos"));
    {
        Entorno s(false, carpeta);
        ASSERT_TRUE(s->enMarcha());
        ASSERT_TRUE(s->confirmarAhora(Identidad::delServidor(), lote({fijar("a/1", db::Value::map({}))})).ok());
        EXPECT_EQ(modo(carpeta), 0700u);
        for (const char *archivo : {"documentos.sqlite3", "documentos.sqlite3-wal", "documentos.sqlite3-shm",
                                    "servicio.lock"})
            EXPECT_EQ(modo(carpeta + "/" + archivo), 0600u) << archivo;
    }
    // Files an older version left open to others (-wal and -shm remain after a crash) are
    // made owner-only when the service opens them again.
    const QStringList archivos = {"documentos.sqlite3", "documentos.sqlite3-wal", "documentos.sqlite3-shm",
                                  "servicio.lock"};
    for (const QString &a : archivos) {
        QFile f(carpeta + "/" + a);
        ASSERT_TRUE(f.open(QIODevice::Append)) << a.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), 0644), 0);
    }
    Entorno s(false, carpeta);
    ASSERT_TRUE(s->enMarcha());
    for (const QString &a : archivos)
        EXPECT_EQ(modo(carpeta + "/" + a), 0600u) << a.toStdString();
}

TEST(CarpetaDatos, UnaCarpetaAbiertaAOtrosSeRechazaSinCambiarla)
{
    for (const mode_t abierta : {0755, 0750, 0711, 0777, 0701}) {
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), abierta), 0);
        const QString error = iniciarEn(dir.path());
        const QString permisos = QString::number(abierta, 8);
        EXPECT_TRUE(error.contains(QStringLiteral("tiene permisos %1").arg(permisos)) &&
                    error.contains(QStringLiteral("chmod 700 ") + dir.path()))
            << permisos.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(modo(dir.path()), abierta) << permisos.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << permisos.toStdString() << ": nothing is created in it";
    }
    // The owner-only folder a person made is used as it is.
    QTemporaryDir propia;
    EXPECT_EQ(iniciarEn(propia.path()), QString());
}

TEST(CarpetaDatos, UnFalloAlArrancarDiceSuCausaReal)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("archivo"));
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir sinEscritura;
    ::chmod(QFile::encodeName(sinEscritura.path()).constData(), 0500);
    const struct {
        const char *nombre;
        QString carpeta;
        const char *texto;
        bool tambienRoot;   // root writes where permissions say no
    } casos[] = {
        {"un archivo en la ruta", archivo + QStringLiteral("/datos"),
         "No se pudo crear la carpeta de datos %1: una parte de la ruta no es una carpeta.", true},
        {"un archivo más arriba", archivo + QStringLiteral("/a/datos"),
         "No se pudo crear la carpeta de datos %1: una parte de la ruta no es una carpeta.", true},
        {"la ruta es un archivo", archivo, "La ruta de datos %1 no es una carpeta.", true},
        {"carpeta sin permiso de escritura", sinEscritura.path(),
         "No se puede usar la carpeta de datos %1: permiso denegado.", false},
    };
    for (const auto &c : casos) {
        if (!c.tambienRoot && ::geteuid() == 0)
            continue;
        const QString error = iniciarEn(c.carpeta);
        EXPECT_EQ(error, QString::fromUtf8(c.texto).arg(c.carpeta)) << c.nombre;
        EXPECT_FALSE(error.contains(QStringLiteral("otro servicio"))) << c.nombre;
    }
    ::chmod(QFile::encodeName(sinEscritura.path()).constData(), 0700);
}
