// "construirIndiceHilos" {"empresaId"}: builds the caller's thread index in that company from
// the chats they belong to (see DerivacionHilos.h for the document). Answers
// {"hilos": number of threads, "desbordado": bool}.
#include "service/derivaciones/DerivacionHilos.h"
#include "service/funciones/Funciones.h"
#include "service/funciones/FuncionesValores.h"

namespace service {

using namespace valores;

nlohmann::json Funciones::construirIndiceHilos(const Contexto &c)
{
    const std::string uid = c.exigirUid();
    const std::string empresa = idDe(c.datos, "empresaId");
    if (empresa.empty())
        throw fallo("INVALID_ARGUMENT", "Falta la empresa del índice de hilos.");
    if (!fichaActiva(uid, empresa))
        throw fallo("PERMISSION_DENIED", "No perteneces a esa empresa.");
    auto ruta = hilos::rutaIndice(empresa, uid);
    if (!ruta.ok())
        throw fallo("INVALID_ARGUMENT", "Falta un dato válido.");
    const std::string rutaTexto = ruta->toString();

    std::size_t total = 0;
    bool desbordado = false;
    // The index is read first: a commit that updates it meanwhile (a reply, a seen count)
    // makes this transaction fail and start over with fresh reads.
    transaccion([&](TransaccionFunciones &t) {
        t.leer(rutaTexto);
        const db::Query chats =
            db::Query(*db::Path::parse("empresas/" + empresa + "/chats"))
                .where(db::FieldPath::field("miembros"), db::Operator::ArrayContains, db::Value(uid));
        std::map<std::string, db::Value> porChat;
        total = 0;
        desbordado = false;
        for (const db::Document &chat : consultar(chats)) {
            auto col = chat.path().child("mensajes");
            if (!col.ok())
                continue;
            const db::Query padres =
                db::Query(*col).where(db::FieldPath::field("hilo"), db::Operator::Greater, db::Value(0));
            std::map<std::string, db::Value> porMensaje;
            for (const db::Document &m : consultar(padres)) {
                const std::optional<hilos::Entrada> e = hilos::entradaDe(&m.fields(), uid);
                if (!e)
                    continue;
                if (total >= hilos::kMaxEntradas) {
                    desbordado = true;
                    break;
                }
                porMensaje.emplace(std::string(m.id()), hilos::valorEntrada(*e));
                ++total;
            }
            if (!porMensaje.empty())
                porChat.emplace(std::string(chat.id()), db::Value(porMensaje));
            if (desbordado)
                break;
        }
        db::Value datos = db::Value::map(
            {{"v", db::Value(hilos::kVersion)}, {"desbordado", db::Value(desbordado)}, {"hilos", db::Value(porChat)}});
        t.tx.writes.mutations.push_back(
            db::Mutation::set(*ruta, std::move(datos))
                .withTransform(db::FieldPath::field("construido"), db::FieldValue::serverTimestamp()));
    });
    return {{"hilos", total}, {"desbordado", desbordado}};
}

} // namespace service
