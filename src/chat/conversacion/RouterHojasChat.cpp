// The sheets the conversation builds itself: the pinned and important lists, the file groups
// and the links, each a HojaListaMensajes that follows the message store while open.
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/HojaListaMensajes.h"
#include "model/MessageStore.h"

#include <QPointer>

namespace {

using Caso = HojaChat::Caso;

QDialog *lista(ChatDetailView &v, HojaListaMensajes::Partes partes)
{
    MessageStore *msgs = v.msgs();
    if (!msgs)
        return nullptr;
    QPointer<ChatDetailView> vista(&v);
    partes.onIr = [vista](const Mensaje &m) {
        if (vista)
            vista->resaltar(m.id);
    };
    auto *hoja = new HojaListaMensajes(std::move(partes), &v);
    QObject::connect(msgs, &MessageStore::cambio, hoja, &HojaListaMensajes::releer);
    return hoja;
}

QString textoEnlaces(const Mensaje &m)
{
    QStringList r;
    for (const EnlaceChat &e : TaEnlacesChat::en(m.texto))
        r << e.bruto;
    return r.join(QStringLiteral("  "));
}

} // namespace

QList<Mensaje> mensajesDeGrupo(const QList<Mensaje> &mensajes, GrupoArchivoChat grupo)
{
    QStringList tipos;
    switch (grupo) {
    case GrupoArchivoChat::medios: tipos = {QStringLiteral("imagen"), QStringLiteral("galeria"), QStringLiteral("video")}; break;
    case GrupoArchivoChat::documentos: tipos = {QStringLiteral("archivo")}; break;
    case GrupoArchivoChat::audios: tipos = {QStringLiteral("audio")}; break;
    case GrupoArchivoChat::ubicaciones: tipos = {QStringLiteral("ubicacion")}; break;
    }
    QList<Mensaje> r;
    for (const Mensaje &m : mensajes)
        if (tipos.contains(m.tipo) && !m.eliminado && !m.verUnaVez)
            r << m;
    return r;
}

QString tituloGrupoArchivo(GrupoArchivoChat grupo)
{
    switch (grupo) {
    case GrupoArchivoChat::medios: return QStringLiteral("Fotos y videos");
    case GrupoArchivoChat::documentos: return QStringLiteral("Documentos");
    case GrupoArchivoChat::audios: return QStringLiteral("Audios");
    case GrupoArchivoChat::ubicaciones: return QStringLiteral("Ubicaciones");
    }
    return {};
}

void registrarHojasBasicas()
{
    auto poner = [](Caso caso, HojasConversacion::Constructor c) {
        if (!HojasConversacion::registrado(caso))
            HojasConversacion::registrar(caso, std::move(c));
    };
    poner(Caso::fijados, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        return lista(v, {QStringLiteral("hojaFijados"), QStringLiteral("Mensajes fijados"),
                         QStringLiteral("No hay mensajes fijados en esta conversación."),
                         [msgs] { return msgs ? msgs->fijados() : QList<Mensaje>(); }, {}, {}, QStringLiteral("Quitar de fijados"),
                         [msgs](const Mensaje &m) { if (msgs) msgs->togglePin(m); }});
    });
    poner(Caso::importantes, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        return lista(v, {QStringLiteral("hojaImportantes"), QStringLiteral("Mensajes importantes"),
                         QStringLiteral("No has marcado mensajes importantes en esta conversación."),
                         [msgs] { return msgs ? msgs->importantes() : QList<Mensaje>(); }, {}, {}, QStringLiteral("Quitar importante"),
                         [msgs](const Mensaje &m) { if (msgs) msgs->toggleImportante(m); }});
    });
    poner(Caso::archivos, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        const GrupoArchivoChat g = h.grupo;
        return lista(v, {QStringLiteral("hojaArchivos"), tituloGrupoArchivo(g),
                         QStringLiteral("Nada de esto en los mensajes cargados."),
                         [msgs, g] { return msgs ? mensajesDeGrupo(msgs->mensajes(), g) : QList<Mensaje>(); }, {}, {}, {}, {}});
    });
    poner(Caso::enlaces, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        return lista(v, {QStringLiteral("hojaEnlaces"), QStringLiteral("Enlaces"),
                         QStringLiteral("No hay enlaces en los mensajes cargados."),
                         [msgs] {
                             QList<Mensaje> r;
                             if (!msgs)
                                 return r;
                             for (const Mensaje &m : msgs->mensajes())
                                 if (!m.eliminado && !m.texto.isEmpty() && !TaEnlacesChat::en(m.texto).isEmpty())
                                     r << m;
                             return r;
                         },
                         textoEnlaces, {}, {}, {}});
    });
}
