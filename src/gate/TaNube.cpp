#include "gate/TaNube.h"

namespace {

// A free coroutine with its arguments by value: nothing it reads lives in the
// lambda, which may be gone before the call ends.
QCoro::Task<TaRespuestaNube> llamarNube(TaCanal canal, QString nombre, QJsonObject datos)
{
    const TaResultado<QJsonObject> r = co_await ajustesCallable(canal, nombre, datos);
    TaRespuestaNube respuesta;
    if (const auto *f = std::get_if<TaFallo>(&r))
        respuesta.error = f->descripcion();
    else
        respuesta.resultado = std::get<QJsonObject>(r);
    co_return respuesta;
}

} // namespace

TaLlamadaNube ajustesLlamadaNube(TaCanal canal)
{
    return [canal](QString nombre, QJsonObject datos) { return llamarNube(canal, std::move(nombre), std::move(datos)); };
}
