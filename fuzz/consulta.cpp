// A query in its wire form and a path as typed on the wire: decoded as the channel decodes
// them, the query's JSON made again and read back (it must give the same query), and run by
// the engine for a signed-in member (Ana, of company e1) through the access rules.
#include "Arranque.h"
#include "ServicioFuzz.h"

#include "platform/db/FieldPath.h"
#include "platform/db/Json.h"
#include "platform/db/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    fuzz::servicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    const std::string_view texto(reinterpret_cast<const char *>(datos), n);
    if (auto ruta = db::Path::parse(texto); ruta && db::Path::parse(ruta->toString())->toString() != ruta->toString())
        std::abort();
    (void)db::FieldPath::parse(texto);
    auto json = db::parseJson(texto);
    if (!json)
        return 0;
    auto q = db::queryFromJson(*json);
    if (!q)
        return 0;
    auto otra = db::queryFromJson(db::toJson(*q));
    if (!otra || db::toJson(*otra) != db::toJson(*q)) {
        std::fprintf(stderr, "la consulta no vuelve igual de su JSON: %s\n", db::dumpJson(db::toJson(*q)).c_str());
        std::abort();
    }
    (void)fuzz::servicio().consultarAhora(service::Identidad::usuario("ana", "ana@ejemplo.es"), *q);
    return 0;
}
