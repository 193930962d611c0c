#pragma once
// What the files of the PostgreSQL store (DepositoPostgres*.cpp) share and nobody else uses: the
// values of a statement, and its results and rows read in libpq's binary format.
#include "service/depositos/Deposito.h"

#include <libpq-fe.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <endian.h>

namespace service {

namespace deposito_postgres {

// The channel every commit notifies (DepositoPostgres.h, "The change log").
inline constexpr const char *kCanal = "tandelo_cambios";

struct Resultado {
    PGresult *r;
    ~Resultado() { PQclear(r); }
};

inline int64_t entero(const PGresult *r, int fila, int col)
{
    const char *v = PQgetvalue(r, fila, col);
    switch (PQgetlength(r, fila, col)) {
    case 8: {
        uint64_t x;
        std::memcpy(&x, v, 8);
        return int64_t(be64toh(x));
    }
    case 4: {
        uint32_t x;
        std::memcpy(&x, v, 4);
        return int32_t(be32toh(x));
    }
    case 2: {
        uint16_t x;
        std::memcpy(&x, v, 2);
        return int16_t(be16toh(x));
    }
    default:
        return 0;
    }
}

inline std::string bytes(const PGresult *r, int fila, int col)
{
    return std::string(PQgetvalue(r, fila, col), size_t(PQgetlength(r, fila, col)));
}

// Columns of a document, in this order, for filaDe().
inline constexpr const char *kCampos = "ruta, datos, creado_s, creado_ns, actualizado_s, actualizado_ns, version FROM documentos ";

inline FilaDocumento filaDe(const PGresult *r, int i)
{
    FilaDocumento f;
    f.ruta = bytes(r, i, 0);
    f.datos = bytes(r, i, 1);
    f.creado = {entero(r, i, 2), int32_t(entero(r, i, 3))};
    f.actualizado = {entero(r, i, 4), int32_t(entero(r, i, 5))};
    f.version = uint64_t(entero(r, i, 6));
    return f;
}

inline bool esConflicto(const PGresult *r)
{
    const char *estado = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return estado && (std::strcmp(estado, "40001") == 0 || std::strcmp(estado, "40P01") == 0);
}

} // namespace deposito_postgres

// Values for one statement: text or binary, in order.
struct Parametros {
    std::vector<std::string> valores;
    std::vector<int> formatos;
    std::vector<bool> nulos;
    Parametros &texto(std::string_view v)
    {
        valores.emplace_back(v);
        formatos.push_back(0);
        nulos.push_back(false);
        return *this;
    }
    Parametros &entero(int64_t v) { return texto(std::to_string(v)); }
    Parametros &binario(std::string_view v)
    {
        texto(v);
        formatos.back() = 1;
        return *this;
    }
    Parametros &nulo()
    {
        texto({});
        nulos.back() = true;
        return *this;
    }
};

} // namespace service
