#include "gate/AjustesNube.h"

namespace {

// A free coroutine with its arguments by value: nothing it reads lives in the
// lambda, which may be gone before the call ends.
QCoro::Task<TaRespuestaNube> llamarNube(AjustesCanal canal, QString nombre, QJsonObject datos)
{
    const AjustesResultado<QJsonObject> r = co_await ajustesCallable(canal, nombre, datos);
    TaRespuestaNube respuesta;
    if (const auto *f = std::get_if<AjustesFallo>(&r))
        respuesta.error = f->descripcion();
    else
        respuesta.resultado = std::get<QJsonObject>(r);
    co_return respuesta;
}

} // namespace

TaLlamadaNube ajustesLlamadaNube(AjustesCanal canal)
{
    return [canal](QString nombre, QJsonObject datos) { return llamarNube(canal, std::move(nombre), std::move(datos)); };
}
