// What a value takes in memory (Value::memoria), checked against what the allocator handed out
// while it was built: the service bounds one person's listens by it, so it must not read a
// list of a million nulls (1 MiB encoded) as a megabyte.
#include "platform/db/Binary.h"
#include "platform/db/Document.h"
#include "platform/db/Path.h"
#include "platform/db/Value.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>
#include <string>

using db::Value;

namespace {

// Bytes in use by the allocator now: in its arenas and in the blocks it maps apart.
std::size_t enUso()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

} // namespace

TEST(ValorMemoria, EsLoQueOcupaNoLoQueCodifica)
{
    const struct {
        const char *caso;
        std::function<Value()> hacer;
    } casos[] = {
        {"un millón de nulos", [] { return Value::map({{"x", Value(db::Array(1000000))}}); }},
        {"un texto de un mega", [] { return Value::map({{"x", Value(std::string(1 << 20, 'a'))}}); }},
        {"60.000 claves cortas", [] {
             db::MapEntries m;
             m.reserve(60000);
             for (int i = 0; i < 60000; ++i)
                 m.emplace_back(std::to_string(i), Value());
             return Value(std::move(m));
         }},
        {"60.000 claves largas", [] {
             db::MapEntries m;
             m.reserve(60000);
             for (int i = 0; i < 60000; ++i)
                 m.emplace_back("clave-bastante-larga-" + std::to_string(i), Value(std::int64_t(i)));
             return Value(std::move(m));
         }},
        {"20.000 textos en una lista", [] {
             db::Array a;
             a.reserve(20000);
             for (int i = 0; i < 20000; ++i)
                 a.emplace_back("un texto de mensaje cualquiera " + std::to_string(i));
             return Value::map({{"x", Value(std::move(a))}});
         }},
        {"mapas anidados", [] {
             db::Array a;
             a.reserve(5000);
             for (int i = 0; i < 5000; ++i)
                 a.push_back(Value::map({{"tipo", "tarea"}, {"titulo", "Enviar la cotización " + std::to_string(i)}}));
             return Value::map({{"x", Value(std::move(a))}});
         }},
    };
    for (const auto &c : casos) {
        const std::size_t antes = enUso();
        const Value v = c.hacer();
        const double asignado = double(enUso() - antes) + sizeof(Value);
        const double estimado = double(v.memoria());
        EXPECT_GT(estimado, 0.8 * asignado) << c.caso << ": " << estimado << " of " << asignado;
        EXPECT_LT(estimado, 1.3 * asignado) << c.caso << ": " << estimado << " of " << asignado;
        EXPECT_GE(estimado, double(db::encodeBinary(db::Document(*db::Path::parse("a/b"), v)).size()) * 0.9) << c.caso;
    }
}
