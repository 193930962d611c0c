#include "service/reglas/ReglasChat.h"
#include "service/depositos/CamposDocumento.h"
#include "service/reglas/ContenidoReportado.h"
#include "service/reglas/ReglasEmpresa.h"
#include "service/funciones/FuncionesReglas.h"
#include "service/reglas/ReglasMensajes.h"

#include "platform/base/PalabrasArroba.h"

#include <QString>

#include <string>

namespace service::chat {
namespace {

bool esAdmin(const Identidad &quien, const VariablesRegla &vars, const Reglas::Lector &leer)
{
    return service::esAdmin(quien, variable(vars, "e"), leer);
}

bool suyo(const Identidad &quien, const db::Value *doc, std::string_view campoUid)
{
    const std::string_view uid = texto(doc, campoUid);
    return !uid.empty() && uid == quien.uid;
}

// Case and accents folded, as the app compares an at-sign's word with a name.
QString plegado(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (QChar c : d)
        if (!c.isMark())
            r.append(c);
    return r.normalized(QString::NormalizationForm_C).toLower();
}

// Whether message `mensaje` names the person of member document `ficha` (uid `uid`): his uid in
// the message's own list `menciones`, or an at-sign word of its text that is "todos", his @, the
// first word of his name or his whole name without spaces (what the app's send path mentions).
bool nombraA(const db::Value &mensaje, std::string_view uid, const db::Value &ficha)
{
    if (const db::Value *lista = campo(&mensaje, "menciones"); lista && lista->isArray())
        for (const db::Value &v : lista->arrayValue())
            if (v.isString() && v.stringValue() == uid)
                return true;
    const QString textoMensaje = QString::fromStdString(std::string(texto(&mensaje, "texto")));
    if (!textoMensaje.contains(u'@'))
        return false;
    QStringList suyos;
    const QString nombre = QString::fromStdString(reglas::nombrePublico(std::string(texto(&ficha, "nombre"))));
    if (!nombre.isEmpty()) {
        suyos << plegado(nombre.section(u' ', 0, 0));
        suyos << plegado(QString(nombre).remove(u' '));
    }
    if (const QString handle = QString::fromStdString(std::string(texto(&ficha, "handle"))); !handle.isEmpty())
        suyos << plegado(handle);
    for (bool puntos : {false, true})
        for (const QString &w : taPalabrasArroba(textoMensaje, puntos)) {
            const QString p = plegado(w);
            if (p == u"todos" || suyos.contains(p))
                return true;
        }
    return false;
}

} // namespace

bool escribeReporte(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    // What a member files reaches the administrators' screens: within the company records' bounds
    // (a reason 4,096 characters, texts 65,536, eight levels: empresa::acotado), about content of
    // the company that exists and that he may read (its author, name and text stamped from it:
    // SellosEmpresa.cpp).
    if (!antes) {
        if (!suyo(quien, &despues, "reportanteUid") || texto(&despues, "estado") != "nuevo" ||
            !empresa::acotado(nullptr, despues))
            return false;
        const std::optional<ContenidoReportado> c =
            contenidoReportado(texto(&despues, "contenidoPath"), variable(vars, "e"));
        const db::Value *doc = c ? leer(c->ruta) : nullptr;
        return doc && Reglas::permiteDocumento(quien, c->ruta, Operacion::Leer, leer) &&
               texto(&despues, "reportadoUid") == autorReportado(*c, doc);
    }
    // Afterwards only its verdict changes, in the name of the administrator who gives it: the
    // rest is the evidence.
    if (!esAdmin(quien, vars, leer) || !empresa::acotado(antes, despues) || !suyo(quien, &despues, "resueltoPor"))
        return false;
    for (std::string_view c : cambiados(antes, despues))
        if (c != "estado" && c != "resueltoPor" && c != "resueltoTs")
            return false;
    return true;
}

bool borraReporte(const Identidad &, const VariablesRegla &, const db::Value *doc, const Reglas::Lector &)
{
    // A report is the evidence of what was reported: closed, never deleted.
    return !doc;
}

bool escribeCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    // Every member of the chat lists its folders: a name of 200 characters, the general bounds.
    if (!empresa::acotado(antes, despues))
        return false;
    if (!antes)
        return suyo(quien, &despues, "creadorUid");
    const db::Value *a = campo(antes, "creadorUid");
    const db::Value *d = campo(&despues, "creadorUid");
    if (a && d ? !(*a == *d) : a != d)
        return false;   // nobody hands a folder to somebody else
    return suyo(quien, antes, "creadorUid") || esAdmin(quien, vars, leer);
}

bool borraCarpeta(const Identidad &quien, const VariablesRegla &vars, const db::Value *doc, const Reglas::Lector &leer)
{
    return !doc || suyo(quien, doc, "creadorUid") || esAdmin(quien, vars, leer);
}

bool escribeMencion(const Identidad &quien, const VariablesRegla &vars, const db::Value *antes,
                    const db::Value &despues, const Reglas::Lector &leer)
{
    const std::string_view persona = variable(vars, "uid");
    if (antes)
        return !quien.uid.empty() && quien.uid == persona && empresa::acotado(antes, despues);
    const std::string e(variable(vars, "e"));
    const std::string chatId(texto(&despues, "chatId"));
    const std::string msgId(texto(&despues, "msgId"));
    const std::string padreId(texto(&despues, "padreId"));
    if (!suyo(quien, &despues, "deUid") || quien.uid == persona || variable(vars, "m") != msgId ||
        !db::Path::isValidId(chatId) || !db::Path::isValidId(msgId) ||
        (campo(&despues, "padreId") && !db::Path::isValidId(padreId)))
        return false;
    for (std::string_view c : {std::string_view("de"), std::string_view("chatTitulo")})
        if (!campo(&despues, c) || !campo(&despues, c)->isString() ||
            caracteres(campo(&despues, c)->stringValue()) > limites::kCorto)
            return false;
    if (!empresa::acotado(nullptr, despues))
        return false;
    const std::string mensajes = "empresas/" + e + "/chats/" + chatId + "/mensajes/";
    const db::Value *mensaje =
        leerRuta(padreId.empty() ? mensajes + msgId : mensajes + padreId + "/hilo/" + msgId, leer);
    if (!mensaje || texto(mensaje, "autorUid") != quien.uid || verdadero(mensaje, "eliminado") ||
        !campo(&despues, "texto") || !campo(mensaje, "texto") || !(*campo(&despues, "texto") == *campo(mensaje, "texto")))
        return false;
    // The person mentioned is a member who reads that chat, and whom the message names.
    const db::Value *ficha = fichaDe(Identidad::usuario(std::string(persona)), e, leer);
    if (!ficha || !nombraA(*mensaje, persona, *ficha))
        return false;
    const VariablesRegla delChat{{"e", e}, {"chat", chatId}};
    return participa(Identidad::usuario(std::string(persona)), delChat, leer) && participa(quien, delChat, leer);
}

bool borraMencion(const Identidad &quien, const VariablesRegla &vars, const db::Value *, const Reglas::Lector &)
{
    return !quien.uid.empty() && quien.uid == variable(vars, "uid");
}

} // namespace service::chat
