/*
 * Decides what the lists of threads and the thread view show and allow, working only from the
 * values passed in. The three filters share one pattern: lower-case the query, keep the threads of
 * the tab through enPestana, then look for the query with contiene, an empty query letting the
 * whole tab through. They search nombreHilo, while nombreVisible may show a name with its markup
 * removed.
 */
#include "chat/hilos/ReglasHilos.h"

#include "model/personas/TaIdentidad.h"
#include "theme/texto/TaMotorFormato.h"

namespace ReglasHilos {

namespace {

// Lower-cases only the text searched, so the caller must pass the query already lower-cased; a
// capital left in it would match nothing.
bool contiene(const QString &donde, const QString &que) { return donde.toLower().contains(que); }

} // namespace

QString claveBorrador(const QString &chatId, const QString &padreId)
{
    return chatId + QStringLiteral("#hilo#") + padreId;
}

bool hayTexto(const QString &texto) { return TaIdentidad::conTexto(texto); }

bool puedoEscribir(const std::optional<Chat> &chat)
{
    if (!chat || !chat->esCanal)
        return true;
    // Without the check for an empty uid, an unknown user would pass as the creator of a channel
    // whose creadorUid is empty too.
    return chat->admins.contains(chat->miUid) || (!chat->miUid.isEmpty() && chat->creadorUid == chat->miUid);
}

QString conteoBanner(qint64 hilo)
{
    if (hilo < 1)
        return {};
    return QStringLiteral("%1 %2 en el hilo").arg(hilo).arg(hilo == 1 ? QStringLiteral("mensaje") : QStringLiteral("mensajes"));
}

QString nombreVisible(const Mensaje &padre)
{
    // A given name is used as it stands, and a message without text has no markup to remove, so
    // nombreHilo answers for both.
    if (!padre.hiloTitulo.trimmed().isEmpty() || padre.texto.trimmed().isEmpty())
        return padre.nombreHilo();
    // A blank message carrying only the cleaned text lets nombreHilo apply its own cut, so the
    // rule is not copied here.
    Mensaje soloTexto;
    soloTexto.texto = TaMotorFormato::plano(padre.texto);
    // Text made only of markup can be blank once cleaned.
    if (soloTexto.texto.trimmed().isEmpty())
        return padre.resumen();
    return soloTexto.nombreHilo();
}

QString lineaActividad(const Mensaje &padre)
{
    if (padre.hiloUltimoTexto.isEmpty())
        return QStringLiteral("%1 respuesta%2").arg(padre.hilo).arg(padre.hilo == 1 ? QString() : QStringLiteral("s"));
    return padre.hiloUltimoAutor + QStringLiteral(": ") + padre.hiloUltimoTexto;
}

QString textoSeleccionados(int n)
{
    return QStringLiteral("%1 seleccionado%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QString tituloEliminarVarios(int n)
{
    return QStringLiteral("¿Eliminar %1 mensaje%2?").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
}

QString textoRecordatorio(const QString &chatTitulo, const Mensaje &respuesta)
{
    return QStringLiteral("En el hilo de \"%1\": %2").arg(chatTitulo, respuesta.resumen());
}

QString tituloVacio(int pestana)
{
    return pestana == kAbiertos ? QStringLiteral("Sin hilos abiertos") : QStringLiteral("Sin hilos completados");
}

bool enPestana(const Mensaje &padre, int pestana)
{
    // A tab number other than kAbiertos counts as completed, here and in tituloVacio.
    return pestana == kAbiertos ? !padre.hiloResuelto : padre.hiloResuelto;
}

QList<Mensaje> filtrarHilosDelChat(const QList<Mensaje> &hilos, int pestana, const QString &busqueda)
{
    const QString q = TaIdentidad::sinBlancosDeBorde(busqueda).toLower();
    QList<Mensaje> r;
    for (const Mensaje &m : hilos)
        if (enPestana(m, pestana) && (q.isEmpty() || contiene(m.nombreHilo(), q)))
            r.append(m);
    return r;
}

QList<HiloRef> filtrarHilosColumna(const QList<HiloRef> &hilos, int pestana, const QString &busqueda)
{
    const QString q = TaIdentidad::sinBlancosDeBorde(busqueda).toLower();
    QList<HiloRef> r;
    for (const HiloRef &h : hilos)
        if (enPestana(h.padre, pestana) &&
            (q.isEmpty() || contiene(h.padre.nombreHilo(), q) || contiene(h.chatTitulo, q)))
            r.append(h);
    return r;
}

QList<HiloGlobal> filtrarHilosGlobales(const QList<HiloGlobal> &hilos, int pestana, const QString &busqueda)
{
    const QString q = busqueda.toLower();
    QList<HiloGlobal> r;
    for (const HiloGlobal &h : hilos)
        if (enPestana(h.mensaje, pestana) &&
            (q.isEmpty() || contiene(h.mensaje.nombreHilo(), q) || contiene(h.chatTitulo, q)))
            r.append(h);
    return r;
}

} // namespace ReglasHilos
