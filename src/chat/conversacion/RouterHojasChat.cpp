// The sheets the conversation builds itself: the pinned and important lists (HojaListaMensajes)
// and the file groups, each following the message store while open; and the sheets of a message
// (edit, forward, reactions, folder, conversions, closing from a card, polls, scheduling), built
// by the opening's HojasAcciones. The links and the scheduled messages are the chat sheets' routes
// (registrarHojasDeChat).
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/HojaListaMensajes.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/info/HojaAudiosChat.h"
#include "chat/info/HojaDocumentosChat.h"
#include "chat/info/HojaEncuestasChat.h"
#include "chat/info/HojaGaleriaChat.h"
#include "chat/info/HojaUbicacionesChat.h"
#include "chat/hilos/ListasHilos.h"
#include "chat/hojas/HojasRegistro.h"
#include "model/mensajes/MessageStore.h"

#include <QPlainTextEdit>

#include <QPointer>
#include <QTimer>

namespace {

using Caso = HojaChat::Caso;

// A sheet of the opening's HojasAcciones (none while no conversation is open).
HojasConversacion::Constructor deAcciones(QString tipo)
{
    // The lambda keeps its own copy of tipo and asks the view for its HojasAcciones at each call,
    // so one registration serves later openings too. Null tells the caller that there is no sheet
    // to show.
    return [tipo](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        HojasAcciones *a = v.hojasAcciones();
        return a ? a->abrir(tipo, h.mensaje) : nullptr;
    };
}

} // namespace

// The strings are matched against Mensaje::tipo by mensajesDeGrupo. One group may stand for
// several types: medios gives three, the others one each.
QStringList tiposGrupoArchivo(GrupoArchivoChat grupo)
{
    switch (grupo) {
    case GrupoArchivoChat::medios: return {QStringLiteral("imagen"), QStringLiteral("galeria"), QStringLiteral("video")};
    case GrupoArchivoChat::documentos: return {QStringLiteral("archivo")};
    case GrupoArchivoChat::audios: return {QStringLiteral("audio")};
    case GrupoArchivoChat::ubicaciones: return {QStringLiteral("ubicacion")};
    }
    // Reached just by a value outside the four cases. The empty list then matches no message, so
    // such a group shows nothing.
    return {};
}

// Filters by type, in the order of the input, and leaves out deleted and view-once messages. For
// medios, an "imagen", an "audio" and a deleted "video" give a list with the "imagen" alone.
QList<Mensaje> mensajesDeGrupo(const QList<MensajeCompartido> &mensajes, GrupoArchivoChat grupo)
{
    const QStringList tipos = tiposGrupoArchivo(grupo);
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
    case GrupoArchivoChat::audios: return QStringLiteral("Notas de voz");
    case GrupoArchivoChat::ubicaciones: return QStringLiteral("Ubicaciones");
    }
    return {};
}

void registrarHojasBasicas()
{
    registrarHojasDeChat();   // report, folders, profile (chat/hojas)
    registrarHojasDeHilos();  // the chat's threads (chat/hilos)
    auto poner = [](Caso caso, HojasConversacion::Constructor c) {
        HojasConversacion::registrarUnaVez(caso, "conversacion", std::move(c));
    };
    // Two entries from one body: true registers Caso::fijados and false Caso::importantes. The
    // flag is captured by value because the loop variable is gone by the time a sheet is built.
    for (const bool fijados : {true, false})
        poner(fijados ? Caso::fijados : Caso::importantes,
              [fijados](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
                  if (!v.msgs())
                      return nullptr;
                  // The callback is kept by the sheet and may run later, so it holds a QPointer
                  // and tests it instead of keeping the reference v.
                  QPointer<ChatDetailView> vista(&v);
                  return HojaListaMensajes::marcados(fijados, v.msgs(), [vista](const Mensaje &m) {
                      if (vista)
                          vista->resaltar(m.id);
                  }, &v);
              });
    poner(Caso::archivos, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        // The group is copied out of h because the lambdas below outlive this call and must not
        // refer to the request.
        const GrupoArchivoChat g = h.grupo;
        if (!msgs)
            return nullptr;
        QPointer<ChatDetailView> vista(&v);
        const auto onIr = [vista](const Mensaje &m) {
            if (vista)
                vista->resaltar(m.id);
        };
        // Each sheet is handed the group's loaded messages again whenever they change.
        const auto seguir = [msgs, g](auto *hoja) {
            // The raw hoja is usable here because the sheet is also the context object of the
            // connection below: Qt drops the connection when the sheet is destroyed. The store has
            // no such tie, hence the QPointer and its test.
            const auto leer = [hoja, msgs, g] {
                if (msgs)
                    hoja->fijarMensajes(mensajesDeGrupo(msgs->mensajes(), g));
            };
            // The first fill is done by hand, since cambio announces later changes and would leave
            // a new sheet empty until one came.
            leer();
            QObject::connect(msgs, &MessageStore::cambio, hoja, leer);
            return hoja;
        };
        // The generic lambda accepts the four unrelated sheet classes because each has
        // fijarMensajes. Three of them take the directory first, while the gallery takes its
        // title. A new group needs a case here and in the two switches above.
        switch (g) {
        case GrupoArchivoChat::documentos: return seguir(new HojaDocumentosChat(v.partes().dir, onIr, &v));
        case GrupoArchivoChat::ubicaciones: return seguir(new HojaUbicacionesChat(v.partes().dir, onIr, &v));
        case GrupoArchivoChat::audios: return seguir(new HojaAudiosChat(v.partes().dir, onIr, &v));
        case GrupoArchivoChat::medios: return seguir(new HojaGaleriaChat(tituloGrupoArchivo(g), onIr, &v));
        }
        return nullptr;
    });
    // The string is the key by which HojasAcciones::abrir picks the sheet, which then works on the
    // message carried by the request.
    poner(Caso::editar, deAcciones(QStringLiteral("editar")));
    poner(Caso::reenviar, deAcciones(QStringLiteral("reenviar")));
    poner(Caso::reacciones, deAcciones(QStringLiteral("reacciones")));
    poner(Caso::emoji, deAcciones(QStringLiteral("emoji")));
    poner(Caso::carpeta, deAcciones(QStringLiteral("carpeta")));
    poner(Caso::cerrarRegistro, deAcciones(QStringLiteral("cerrarRegistro")));
    poner(Caso::encuesta, deAcciones(QStringLiteral("encuesta")));
    // The polls as cards to vote on, following the store; "Nueva encuesta" puts the new-poll sheet
    // in its place once it has closed.
    poner(Caso::encuestas, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        QPointer<MessageStore> msgs = v.msgs();
        if (!msgs)
            return nullptr;
        QPointer<ChatDetailView> vista(&v);
        auto *hoja = new HojaEncuestasChat(
            v.partes().dir, v.puedeEscribir(),
            [vista](const Mensaje &m) {
                if (vista)
                    vista->resaltar(m.id);
            },
            [msgs](const Mensaje &m, int opcion) {
                if (msgs)
                    msgs->votar(m, opcion);
            },
            [vista] {
                // The zero timer lets the polls sheet finish closing before the next one opens.
                // The right to write is asked again inside, as it may have changed since the sheet
                // was built.
                QTimer::singleShot(0, vista, [vista] {
                    if (vista && vista->puedeEscribir())
                        vista->abrirHoja(HojaChat::de(Caso::encuesta));
                });
            },
            &v);
        const auto leer = [hoja, msgs, vista] {
            if (!msgs || !vista)
                return;
            // Every loaded message is passed on, polls or not, copied into a list of plain Mensaje
            // because that is what the sheet takes.
            QList<Mensaje> todos;
            for (const Mensaje &m : msgs->mensajes())
                todos << m;
            hoja->fijarMensajes(todos);
            // The value given to the constructor was a snapshot, so the right to write is read
            // again with each change of the store.
            hoja->fijarPuedoEscribir(vista->puedeEscribir());
        };
        leer();
        QObject::connect(msgs, &MessageStore::cambio, hoja, leer);
        return hoja;
    });
    // Scheduling from the options menu starts from what the composer holds.
    poner(Caso::programar, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        HojasAcciones *a = v.hojasAcciones();
        // A copy, since the request is const and the text may be filled in. A message that already
        // has text keeps it: the composer's text is used just when m.texto is empty.
        Mensaje m = h.mensaje;
        if (m.texto.isEmpty() && v.campo())
            m.texto = v.campo()->toPlainText();
        return a ? a->abrir(QStringLiteral("programar"), m) : nullptr;
    });
    poner(Caso::convertir, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        HojasAcciones *a = v.hojasAcciones();
        // The conversion wanted travels in h.tipo, and its text form is the key for abrir, so one
        // case serves the several conversions.
        return a ? a->abrir(textoDeRegistro(h.tipo), h.mensaje) : nullptr;
    });
    poner(Caso::reenviarVarios, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        HojasAcciones *a = v.hojasAcciones();
        // The condition reads as (a && list not empty): without an open conversation, or with
        // nothing to forward, no sheet is built.
        return a && !h.lista.isEmpty() ? a->abrirReenviarVarios(h.lista) : nullptr;
    });
}
