// The message document as the client reads it.
#include "model/LectorCampos.h"
#include "model/mensajes/Mensaje.h"
#include "model/personas/TaIdentidad.h"

#include <algorithm>

using namespace LectorCampos;

namespace {

QString t(const db::Value *v) { return texto(v).value_or(QString()); }
bool b(const db::Value *v) { return booleano(v).value_or(false); }
QString nombre(const db::Value *v) { return TaIdentidad::sinControlesDeDireccion(TaIdentidad::nombrePublico(texto(v))); }

// A text another member wrote, as it is shown: at most `maximo` units, in the order it was typed.
QString escrito(const std::optional<QString> &v, qsizetype maximo)
{
    return v ? TaIdentidad::sinControlesDeDireccion(TaIdentidad::acotado(*v, maximo)) : QString();
}
QString largo(const db::Value *v) { return escrito(texto(v), TaLimitesMensaje::kTexto); }
QString corto(const db::Value *v) { return escrito(texto(v), TaLimitesMensaje::kCorto); }

// A reaction is one emoji: longer texts are not reactions.
bool esReaccion(const QString &e) { return !e.isEmpty() && e.size() <= TaLimitesMensaje::kReaccion; }

constexpr LectorCampos::Claves<61> kClaves({
    "ts", "tsLocal", "replyTo", "reacciones", "texto", "autorUid", "de", "autorNombre", "tipo", "url",
    "imagenes", "nombre", "duracion", "tamano", "ar", "lat", "lng", "contactoNombre", "contactoTel",
    "contactoEmail", "eliminado", "editado", "fijado", "importante", "hilo", "hiloVistoN", "hiloUltimoTexto",
    "hiloUltimoAutor", "hiloUltimoTs", "hiloResuelto", "hiloTitulo", "registroTipo", "registro",
    "registroResponsable", "registroId", "eventoId", "titulo", "pregunta", "opciones", "votos", "cuando",
    "fecha", "ubicacion", "transcripcion", "resumenIA", "pendientesIA", "requiereConfirmacion", "confirmadoPor",
    "verUnaVez", "carpetaId", "reenviado", "ocultoPara", "respHistoria", "postId", "postAutor", "postImagen",
    "preview", "subiendo", "falloSubida", "previews", "pies",
});

// One field of the document being mapped.
#define C(clave) campos[kClaves.de(clave)]

} // namespace

Mensaje Mensaje::mapear(const QString &id, const db::Value &d, const QString &uid)
{
    const auto campos = kClaves.leer(d);
    Mensaje m;
    m.id = id;
    m.miUid = uid;

    // The server time, else the local time of the write.
    m.ts = fecha(C("ts"));
    if (!m.ts)
        m.ts = fecha(C("tsLocal"));

    // A present quote map always yields a quote.
    if (const db::Value *r = C("replyTo"); r && r->isMap())
        m.cita = MsgCita{LectorCampos::texto(r->get("id")).value_or(QString()), nombre(r->get("autor")),
                         corto(r->get("texto"))};

    // Each user's emoji: a list of texts as is, or one non-empty text; what is not one emoji is
    // left out, and a person has a few at most.
    if (const db::Value *r = C("reacciones"); r && r->isMap()) {
        for (const auto &[clave, valor] : r->mapValue()) {
            std::optional<QStringList> lista = listaTextos(&valor);
            if (!lista && valor.isString() && esReaccion(qtexto(valor.stringValue())))
                lista = QStringList{qtexto(valor.stringValue())};
            if (!lista)
                continue;
            lista->removeIf([](const QString &e) { return !esReaccion(e); });
            if (lista->size() > TaLimitesMensaje::kReaccionesPorPersona)
                lista->resize(TaLimitesMensaje::kReaccionesPorPersona);
            m.reacciones.insert(qtexto(clave), std::move(*lista));
        }
    }

    m.texto = largo(C("texto"));
    m.autorUid = LectorCampos::texto(C("autorUid")).value_or(t(C("de")));
    m.autorNombre = nombre(C("autorNombre"));
    m.tipo = LectorCampos::texto(C("tipo")).value_or(QStringLiteral("texto"));
    m.url = t(C("url"));
    m.imagenes = listaTextos(C("imagenes")).value_or(QStringList());
    m.nombreArchivo = corto(C("nombre"));
    m.duracion = entero(C("duracion")).value_or(0);
    m.tamano = entero(C("tamano")).value_or(0);
    m.ar = doble(C("ar")).value_or(1.4);
    m.lat = doble(C("lat"));
    m.lng = doble(C("lng"));
    m.contactoNombre = t(C("contactoNombre"));
    m.contactoTel = t(C("contactoTel"));
    m.contactoEmail = t(C("contactoEmail"));
    m.eliminado = b(C("eliminado"));
    m.editado = b(C("editado"));
    m.fijado = b(C("fijado"));
    m.importante = b(C("importante"));
    m.hilo = entero(C("hilo")).value_or(0);
    m.hiloVistoN = mapaEnteros(C("hiloVistoN"));
    m.hiloUltimoTexto = corto(C("hiloUltimoTexto"));
    m.hiloUltimoAutor = nombre(C("hiloUltimoAutor"));
    m.hiloUltimoTs = fecha(C("hiloUltimoTs"));
    m.hiloResuelto = b(C("hiloResuelto"));
    m.hiloTitulo = corto(C("hiloTitulo"));
    m.registroTipo = t(C("registroTipo"));
    m.registro = corto(C("registro"));
    m.registroResponsable = t(C("registroResponsable"));
    m.registroId = t(C("registroId"));
    m.eventoId = t(C("eventoId"));
    m.titulo = corto(C("titulo"));
    m.pregunta = corto(C("pregunta"));
    m.opciones = listaTextos(C("opciones")).value_or(QStringList());
    if (m.opciones.size() > TaLimitesMensaje::kOpciones)
        m.opciones.resize(TaLimitesMensaje::kOpciones); // votes keep their indexes
    for (QString &o : m.opciones)
        o = escrito(o, TaLimitesMensaje::kOpcion);
    m.votos = mapaEnteros(C("votos"));
    m.cuando = fecha(C("cuando"));
    m.fechaEvento = fecha(C("fecha"));
    m.ubicacion = corto(C("ubicacion"));
    m.transcripcion = largo(C("transcripcion"));
    m.resumenIA = t(C("resumenIA"));

    // A list of maps (any other element spoils the list, as for lists of
    // texts); each item keeps only its text values.
    if (const db::Value *p = C("pendientesIA");
        p && p->isArray()
        && std::all_of(p->arrayValue().begin(), p->arrayValue().end(), [](const db::Value &e) { return e.isMap(); })) {
        for (const db::Value &e : p->arrayValue()) {
            QMap<QString, QString> item;
            for (const auto &[clave, valor] : e.mapValue())
                if (valor.isString())
                    item.insert(qtexto(clave), qtexto(valor.stringValue()));
            m.pendientesIA.append(std::move(item));
        }
    }

    m.requiereConfirmacion = b(C("requiereConfirmacion"));
    if (const db::Value *conf = C("confirmadoPor"); conf && conf->isMap()) {
        // Map keys come sorted by UTF-8 bytes, which is code point order.
        for (const auto &entrada : conf->mapValue())
            m.confirmadoPor.append(qtexto(entrada.first));
    }
    m.verUnaVez = b(C("verUnaVez"));
    m.carpetaId = textoNoVacio(C("carpetaId"));
    m.reenviado = b(C("reenviado"));
    if (const db::Value *o = C("ocultoPara"); o && o->isMap() && !uid.isEmpty())
        m.ocultoParaMi = booleano(o->get(uid.toStdString())).value_or(false);

    if (const db::Value *h = C("respHistoria"); h && h->isMap()) {
        MsgRespHistoria r;
        r.tipo = LectorCampos::texto(h->get("tipo")).value_or(QString());
        r.preview = LectorCampos::texto(h->get("preview")).value_or(QString());
        r.texto = corto(h->get("texto"));
        r.autorUid = LectorCampos::texto(h->get("autorUid")).value_or(QString());
        r.bg = entero(h->get("bg")).value_or(0);
        if (const db::Value *bg = h->get("bg"); bg && bg->isDouble() && double(r.bg) != bg->doubleValue())
            r.bg = 0; // a fraction is not a whole number
        m.respHistoria = std::move(r);
    }

    m.postId = t(C("postId"));
    m.postAutor = corto(C("postAutor"));
    m.postImagen = t(C("postImagen"));
    m.preview = textoNoVacio(C("preview"));
    m.subiendo = b(C("subiendo"));
    m.falloSubida = b(C("falloSubida"));
    m.previews = listaTextosPorPosicion(C("previews"));
    m.pies = listaTextosPorPosicion(C("pies"));
    m.envio = TaEstadoEnvio::confirmado;
    return m;
}

#undef C
