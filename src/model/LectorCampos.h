#pragma once
// Typed reading of document fields for the mappers. Every reader takes the
// value (or nullptr when the key is missing) and answers none when it is of
// another type, so each mapper states its own default. Numbers are accepted
// as integers or doubles; the integer part of NaN, infinities or doubles out
// of the 64-bit range is none, never undefined behaviour. Timestamps become
// UTC QDateTimes (callers that show them convert to local time).
#include "platform/db/FieldPath.h"
#include "platform/db/Value.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace LectorCampos {

inline QString qtexto(const std::string &s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

inline const db::Value *campo(const db::Value &datos, std::string_view clave) { return datos.get(clave); }

std::optional<QString> texto(const db::Value *v);
// A text that the records of a list carry alike (a member's id, a state, a kind of task): the one
// QString held for it, which every record that reads it shares, instead of a copy in each (a
// thousand tasks name their creator a thousand times, 80 bytes a copy). For ids and the names of
// kinds, not for what members write: each thread holds at most kTextosComunes of them (a list is
// mapped on a few threads at once: one table a thread, no lock), each of at most kBytesTextoComun
// bytes; past those a text is read as texto() reads it.
inline constexpr std::size_t kTextosComunes = 4096;
inline constexpr std::size_t kBytesTextoComun = 64;
QString textoComun(const std::string &s);
std::optional<QString> textoComun(const db::Value *v);
// listaTextos, each element read as textoComun.
std::optional<QStringList> listaTextosComunes(const db::Value *v);
// How many texts textoComun holds on this thread (tests).
std::size_t textosComunesGuardados();
// The text at `clave` of the map `datos`; empty when it is missing or no text.
inline QString textoOVacio(const db::Value &datos, std::string_view clave) { return texto(datos.get(clave)).value_or(QString()); }
// A text that is not empty; an empty one counts as missing.
std::optional<QString> textoNoVacio(const db::Value *v);
std::optional<bool> booleano(const db::Value *v);
std::optional<qint64> entero(const db::Value *v);
// A finite number as a double.
std::optional<double> doble(const db::Value *v);
std::optional<QDateTime> fecha(const db::Value *v);
// Only when every element is a text.
std::optional<QStringList> listaTextos(const db::Value *v);
// Each element a text, or "" in its place: every position stays.
QStringList listaTextosPorPosicion(const db::Value *v);
// The map's entries whose value is a number (integer part); others dropped.
QMap<QString, qint64> mapaEnteros(const db::Value *v);
// The map has an entry for `clave`, whatever its value.
bool mapaTiene(const db::Value *v, const QString &clave);

// The field path of one user's entry in a per-user map (`leido.{uid}`,
// `fijadoPor.{uid}`...): two segments whatever the uid holds, so a uid with
// a dot never splits into deeper fields. Writers address entries with it.
db::FieldPath campoDeUsuario(std::string_view campo, const QString &uid);

// A list of texts as an array value, for writers.
db::Value valorListaTextos(const QStringList &l);

// A mapper's fields read in one pass over the document instead of one
// search per field. The mapper lists its keys once; indices are found at
// compile time, so a misspelt key does not compile:
//
//   constexpr LectorCampos::Claves<3> kClaves({"texto", "ts", "tipo"});
//   const auto c = kClaves.leer(datos);
//   texto(c[kClaves.de("texto")]);
template <std::size_t N>
class Claves {
public:
    consteval explicit Claves(std::array<std::string_view, N> nombres) : m_nombres(nombres)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_orden[i] = i;
        // Insertion sort by byte order, the order of a document's keys.
        for (std::size_t i = 1; i < N; ++i)
            for (std::size_t j = i; j > 0 && m_nombres[m_orden[j]] < m_nombres[m_orden[j - 1]]; --j)
                std::swap(m_orden[j], m_orden[j - 1]);
        for (std::size_t i = 1; i < N; ++i)
            if (m_nombres[m_orden[i]] == m_nombres[m_orden[i - 1]])
                throw "clave repetida";
    }

    consteval int de(std::string_view nombre) const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (m_nombres[i] == nombre)
                return int(i);
        throw "clave desconocida"; // not a constant expression: a compile error
    }

    struct Leidos {
        std::array<const db::Value *, N> v{};
        const db::Value *operator[](int i) const { return v[std::size_t(i)]; }
    };

    // Both the document's keys and ours are sorted: one merge walk.
    Leidos leer(const db::Value &datos) const
    {
        Leidos r;
        if (!datos.isMap())
            return r;
        const db::MapEntries &e = datos.mapValue();
        std::size_t i = 0, j = 0;
        while (i < e.size() && j < N) {
            const std::string_view clave(e[i].first);
            const std::string_view nuestra = m_nombres[m_orden[j]];
            if (clave < nuestra) {
                ++i;
            } else if (nuestra < clave) {
                ++j;
            } else {
                r.v[m_orden[j]] = &e[i].second;
                ++i;
                ++j;
            }
        }
        return r;
    }

private:
    std::array<std::string_view, N> m_nombres;
    std::array<std::size_t, N> m_orden{};
};

} // namespace LectorCampos
