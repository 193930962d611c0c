// The JSON text of a document value, as the service and the clients read it from the wire: parsed
// under the depth limit, then every conversion the protocol makes from it.
#include "platform/db/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const std::string_view texto(reinterpret_cast<const char *>(datos), n);
    auto valor = db::valueFromJsonText(texto);
    if (valor)
        (void)db::toJsonText(*valor);
    auto json = db::parseJson(texto);
    if (!json)
        return 0;
    (void)db::valueFromJson(*json);
    (void)db::timestampFromJson(*json);
    (void)db::documentFromJson(*json);
    (void)db::mutationFromJson(*json);
    (void)db::batchFromJson(*json);
    (void)db::transactionFromJson(*json);
    (void)db::errorFromJson(*json);
    return 0;
}
