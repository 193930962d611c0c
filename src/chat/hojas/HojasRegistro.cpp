/*
 * Maps sheet cases to factories that build a dialog on demand from the chat view they receive. A
 * factory first checks what its sheet depends on, such as a database, a store or an id, and
 * returns null when that is missing. The folder and link sheets also connect store change signals
 * to their reload, so they follow changes while open. Callbacks kept by a sheet hold the view or
 * store in a QPointer, because they may run after it has gone.
 */
#include "chat/hojas/HojasRegistro.h"

#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/hojas/HojaEnlaces.h"
#include "chat/hojas/HojaPerfil.h"
#include "chat/hojas/HojaProgramados.h"
#include "kit/HojaReportar.h"
#include "chat/hojas/HojasCarpetas.h"
#include "model/personas/BloqueosStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "permissions/TaAutorizacion.h"

#include <QPointer>

void registrarHojasDeChat()
{
    using Caso = HojaChat::Caso;
    // One helper for all the registrations below, so they share the owner tag "hojas" and the
    // once-only rule.
    auto poner = [](Caso caso, HojasConversacion::Constructor c) {
        HojasConversacion::registrarUnaVez(caso, "hojas", std::move(c));
    };
    poner(Caso::reportar, [](ChatDetailView &v, const HojaChat &h, std::function<void()> cerrar) -> QDialog * {
        const auto &p = v.partes();
        if (!p.db || h.mensaje.id.isEmpty())
            return nullptr;
        // The chat id and the reporter are copied when the sheet opens, so a report stays on that
        // chat even if the view loads another one later.
        DatosReporte d;
        d.empresaId = p.empresaId;
        d.chatId = v.idCargado();
        d.miUid = p.miUid;
        d.miNombre = p.miNombre;
        return new HojaReportar(h.mensaje, d, p.db, p.dir, std::move(cerrar), &v);
    });
    poner(Caso::carpetas, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        CarpetasStore *carpetas = v.carpetas();
        if (!carpetas)
            return nullptr;
        // The sheet calls back for the messages at each reload. Once the view is gone the guard
        // turns that into an empty list instead of a read of freed memory.
        QPointer<ChatDetailView> vista(&v);
        const DirectorioStore *dir = v.partes().dir;
        auto *h = new HojaCarpetas(*carpetas, v.partes().miUid, v.vivo().tituloVisible(dir ? &dir->directorio() : nullptr),
                                   [vista] { return vista ? taMensajes(vista->visibles()) : QList<Mensaje>(); }, &v);
        h->fijarAdmin(TaAutorizacion::compartida().esAdmin());
        // Gives the text that explains why folders can't be created, or nothing when no rule
        // blocks it or the view is gone. The rules are read at call time, so the same lambda
        // serves the first state and later permission changes.
        const auto bloqueo = [vista]() -> std::optional<QString> {
            if (!vista)
                return std::nullopt;
            const std::optional<TaBloqueo> b =
                TaAutorizacion::reglasVigentes(vista->partes().reglas).bloqueo(TaPermiso::gestionarCarpetas);
            return b ? std::optional<QString>(b->mensaje()) : std::nullopt;
        };
        h->fijarBloqueoCrear(bloqueo());
        // The sheet is the context object: Qt drops this connection when the sheet is destroyed,
        // which is what lets the lambda keep a plain `h`.
        QObject::connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, h,
                         [h, bloqueo] { h->fijarBloqueoCrear(bloqueo()); });
        // The counts follow the messages: one filed or taken out by anybody after the sheet
        // opened (its echo may come after), a person blocked or unblocked.
        if (MessageStore *msgs = v.msgs())
            QObject::connect(msgs, &MessageStore::cambio, h, &HojaCarpetas::releer);
        if (BloqueosStore *bloqueos = v.partes().bloqueos)
            QObject::connect(bloqueos, &BloqueosStore::cambio, h, &HojaCarpetas::releer);
        return h;
    });
    poner(Caso::programados, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        ProgramadosStore *p = v.programados();
        if (!p)
            return nullptr;
        return new HojaProgramados(*p, v.vivo().titulo, &v);
    });
    poner(Caso::enlaces, [](ChatDetailView &v, const HojaChat &, std::function<void()>) -> QDialog * {
        MessageStore *msgs = v.msgs();
        if (!msgs)
            return nullptr;
        // The links come from the store's own message list, read again on each reload, while the
        // folder sheet asks the view for its visible ones.
        QPointer<MessageStore> m(msgs);
        QPointer<ChatDetailView> vista(&v);
        auto *hoja = new HojaEnlaces([m] { return m ? taMensajes(m->mensajes()) : QList<Mensaje>(); }, v.partes().dir,
                                     [vista](const Mensaje &x) {
                                         if (vista)
                                             vista->resaltar(x.id);
                                     },
                                     &v);
        QObject::connect(msgs, &MessageStore::cambio, hoja, &HojaEnlaces::releer);
        return hoja;
    });
    // A thread's name: "Guardar" (or Return) writes it to the parent message, an empty one gives
    // the automatic name back; "Cancelar" or Escape leave it.
    poner(Caso::nombreHilo, [](ChatDetailView &v, const HojaChat &h, std::function<void()> cerrar) -> QDialog * {
        MessageStore *msgs = v.msgs();
        if (!msgs || h.mensaje.id.isEmpty())
            return nullptr;
        QPointer<MessageStore> m(msgs);
        // Copied because the callback runs long after this factory has returned and `h` is only a
        // reference. `cerrar` is called even if the store has gone by then, so the sheet's closing
        // doesn't depend on the write.
        const Mensaje padre = h.mensaje;
        return new HojaNombre(QStringLiteral("Nombre del hilo"), padre.hiloTitulo, [m, padre, cerrar](const QString &n) {
            if (m)
                m->nombrarHilo(padre, n);
            if (cerrar)
                cerrar();
        }, &v);
    });
    poner(Caso::perfil, [](ChatDetailView &v, const HojaChat &h, std::function<void()>) -> QDialog * {
        if (!v.partes().db || h.uid.isEmpty())
            return nullptr;
        return new HojaPerfil(v.partes().db, v.partes().empresaId, h.uid, &v);
    });
}
