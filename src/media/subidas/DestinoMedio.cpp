/*
 * Computes where an upload goes, what its object is called and how big it may be, each by a switch
 * on the destination's kind. A finished upload is flattened into message fields, and a failed one
 * becomes a Spanish sentence for the user. Every method is const and works from its own fields and
 * arguments, so they can be called in any order.
 */
#include "media/subidas/DestinoMedio.h"

QString DestinoMedio::carpeta(const QString &empresaId) const
{
    const QString base = QStringLiteral("empresas/") + empresaId;
    switch (tipo) {
    case Tipo::chat: return base + QStringLiteral("/chats/") + id;
    case Tipo::wiki: return base + QStringLiteral("/chats/wiki/") + id;
    case Tipo::colaboracion: return base + QLatin1Char('/') + id;
    case Tipo::avatar: return base + QStringLiteral("/avatares");
    case Tipo::logoEmpresa: return base + QStringLiteral("/logo");
    case Tipo::historia: return base + QStringLiteral("/historias");
    // Wall photos sit outside the company's tree, so empresaId plays no part in this path.
    case Tipo::muro: return QStringLiteral("muro/") + id;
    // An empty id gives the shared folder itself, with no trailing slash.
    case Tipo::archivoMuro: return base + QStringLiteral("/colaboracion/muro") + (id.isEmpty() ? QString() : QLatin1Char('/') + id);
    }
    return base;
}

QString DestinoMedio::nombreArchivo(qint64 sello, const QString &nombre, TipoMedio t, std::optional<int> indice) const
{
    switch (tipo) {
    case Tipo::avatar:
    // No stamp in the name: a later picture for the same id gets the same name as the one before.
    case Tipo::logoEmpresa: return id + QStringLiteral(".jpg");
    case Tipo::muro:
    case Tipo::historia: return QString::number(sello) + QStringLiteral(".jpg");
    case Tipo::wiki:
        return t == TipoMedio::imagen ? QString::number(sello) + QStringLiteral(".jpg")
                                      : QString::number(sello) + QLatin1Char('_') + nombre;
    case Tipo::chat:
        // Files sent together can share one sello, so the index goes in twice: sello 1000 with
        // index 2 gives "1002-2.jpg". The optional is tested, not its value, so index 0 counts and
        // gives "1000-0.jpg".
        if (indice)
            return QString::number(sello + *indice) + QLatin1Char('-') + QString::number(*indice) + QStringLiteral(".jpg");
        return QString::number(sello) + QLatin1Char('-') + nombre;
    case Tipo::colaboracion:
    case Tipo::archivoMuro: break;
    }
    return QString::number(sello) + QLatin1Char('-') + nombre;
}

qint64 DestinoMedio::tope() const
{
    // Units of 1024: 15 MiB is 15728640 bytes, which textoTamano shows as "15.0 MB".
    switch (tipo) {
    case Tipo::avatar:
    case Tipo::logoEmpresa: return 15LL * 1024 * 1024;
    case Tipo::muro:
    case Tipo::historia: return 50LL * 1024 * 1024;
    default: return 250LL * 1024 * 1024;
    }
}

// The same four destinations for which nombreArchivo gives a ".jpg" name whatever the media kind,
// so a kind added here needs a name there too.
bool DestinoMedio::soloImagenes() const
{
    return tipo == Tipo::avatar || tipo == Tipo::logoEmpresa || tipo == Tipo::muro || tipo == Tipo::historia;
}

QVariantMap MedioSubido::camposMensaje() const
{
    // Optional fields are left out rather than written empty or zero, so a reader must take a
    // missing key as "unknown". rutaStorage and contentType do not go into the message.
    QVariantMap m;
    m.insert(QStringLiteral("tipo"), TipoMedios::texto(tipo));
    m.insert(QStringLiteral("url"), url);
    if (nombre && !nombre->isEmpty())
        m.insert(QStringLiteral("nombre"), *nombre);
    if (tamano >= 1)
        m.insert(QStringLiteral("tamano"), tamano);
    if (ar && *ar > 0)
        m.insert(QStringLiteral("ar"), *ar);
    if (duracion && *duracion >= 1)
        m.insert(QStringLiteral("duracion"), *duracion);
    if (preview && !preview->isEmpty())
        m.insert(QStringLiteral("preview"), *preview);
    return m;
}

QString ErrorMedio::mensaje() const
{
    switch (tipo) {
    case Tipo::sinSesion: return QStringLiteral("Tu sesión caducó. Vuelve a entrar para poder enviar archivos.");
    case Tipo::archivoIlegible:
        return QStringLiteral("No se pudo leer «") + nombre
               + QStringLiteral("». Puede que se haya movido o que esté en un disco que ya no está conectado.");
    case Tipo::esCarpeta: return QStringLiteral("«") + nombre + QStringLiteral("» es una carpeta. Comprímela en un .zip y arrástrala otra vez.");
    case Tipo::demasiadoGrande:
        return QStringLiteral("El archivo pesa ") + TaAlmacenamiento::textoTamano(bytes) + QStringLiteral(" y el máximo aquí es ")
               + TaAlmacenamiento::textoTamano(limite) + QLatin1Char('.');
    case Tipo::soloImagenes: return QStringLiteral("Aquí solo se pueden poner imágenes.");
    case Tipo::imagenIlegible:
        return QStringLiteral("No se pudo abrir la imagen «") + nombre
               + QStringLiteral("». Puede estar dañada o en un formato que el equipo no reconoce.");
    case Tipo::noEsFotoDeUnaVista:
        return QStringLiteral("«") + nombre + QStringLiteral("» no se puede mandar como foto de una sola vista. Mándalo sin esa opción.");
    case Tipo::sinPermiso:
        return QStringLiteral("No tienes permiso para subir aquí. Si acabas de entrar a esta empresa, pide a un administrador que revise tu acceso.");
    case Tipo::sinRed: return QStringLiteral("No hay conexión. El archivo no se envió: revisa tu internet y reintenta.");
    case Tipo::cancelada: return QStringLiteral("Envío cancelado.");
    case Tipo::otro: break;
    }
    // Reached by Tipo::otro, whose own text wins over the general sentence.
    return texto.isEmpty() ? QStringLiteral("No se pudo subir el archivo. Reintenta.") : texto;
}
