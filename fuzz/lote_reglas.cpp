// A batch (or, when the JSON has "reads", a transaction) in its wire form, committed by a
// signed-in member (Ana, of company e1) through the real service: decoded as the channel decodes
// it, then checked by the access rules and, where they let it through, applied with the
// derivations every commit runs.
#include "Arranque.h"
#include "ServicioFuzz.h"

#include "platform/db/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    fuzz::servicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    auto json = db::parseJson(std::string_view(reinterpret_cast<const char *>(datos), n));
    if (!json || !json->is_object())
        return 0;
    const auto ana = service::Identidad::usuario("ana", "ana@ejemplo.es");
    if (json->contains("reads")) {
        auto t = db::transactionFromJson(*json);
        if (t)
            (void)fuzz::servicio().confirmarAhora(ana, std::move(*t));
    } else {
        auto b = db::batchFromJson(*json);
        if (b)
            (void)fuzz::servicio().confirmarAhora(ana, std::move(*b));
    }
    return 0;
}
