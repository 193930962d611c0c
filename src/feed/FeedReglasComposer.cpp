/*
 * Turns one snapshot of the draft into the composer's decisions, keeping no state and touching no
 * widget. The files' verdict is worked out once and feeds both the publish check and the hint, so
 * a button held back by files comes with its reason.
 */
#include "feed/FeedReglasComposer.h"

#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedPost.h"

#include "model/chats/FuncionesComunes.h"

QStringList feedTiposComposer(bool puedeComunicados)
{
    QStringList r;
    for (const FeedTipoPost &t : kFeedTiposPost) {
        const QString id = QString::fromUtf8(t.id);
        if (id != QStringLiteral("comunicado") || puedeComunicados)
            r << id;
    }
    return r;
}

std::optional<QString> feedMotivoArchivos(const EstadoComposer &e)
{
    // Without files the two upload flags are not looked at.
    if (e.archivos <= 0)
        return std::nullopt;
    // An error outranks a pending upload: with one file failed and another still sending, the user
    // is told to act, not wait.
    if (e.archivoConError)
        return QStringLiteral("Quita o reintenta el archivo que no se subió");
    if (e.archivosPendientes)
        return QStringLiteral("Espera a que terminen de subir los archivos");
    if (!feedTextoPublicado(e.texto).isEmpty() || e.conFoto)
        return std::nullopt;
    return QStringLiteral("Escribe un texto para acompañar tus archivos");
}

bool feedPuedePublicarYa(const EstadoComposer &e)
{
    // A title alone does not enable publishing, though feedComposerConAlgo counts it as something
    // to lose.
    if (feedTextoPublicado(e.texto).isEmpty() && !e.conFoto)
        return false;
    return !feedMotivoArchivos(e).has_value();
}

QString feedPistaComposer(const EstadoComposer &e)
{
    if (const std::optional<QString> m = feedMotivoArchivos(e))
        return *m;
    // An announcement's hint replaces the audience one, even when people are ticked.
    if (e.tipo == QStringLiteral("comunicado"))
        return QStringLiteral("Pedirá confirmación de lectura al equipo.");
    if (!e.dirigida || e.elegidos <= 0)
        return QStringLiteral("La verá toda la empresa.");
    return QStringLiteral("Solo la verán ") + taConteo(e.elegidos, QStringLiteral("persona"), QStringLiteral("personas")) + QLatin1Char('.');
}

QString feedSubtituloComposer(const QString &empresaNombre)
{
    const QString n = empresaNombre.trimmed();
    return QStringLiteral("Se publicará en el muro de ") + (n.isEmpty() ? QStringLiteral("la empresa") : n) + QLatin1Char('.');
}

bool feedComposerConAlgo(const EstadoComposer &e)
{
    return !e.texto.trimmed().isEmpty() || !e.titulo.trimmed().isEmpty() || e.conFoto || e.archivos > 0;
}
