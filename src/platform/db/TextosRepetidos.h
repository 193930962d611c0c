#pragma once
// The short texts of the documents decoded together (a listen's members read from the cache, the
// documents of one answer of the service): a text met again becomes the value met first, shared,
// instead of a copy of its own. A thousand tasks name one creator, a few states and kinds, a
// thousand times each; each copy is a block of about 64 bytes (80 with the text of a member's id).
// Single owner, for one batch of decodes: it holds what it met until it goes.
#include "platform/db/Value.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace db {

class TextosRepetidos {
public:
    // Longer texts (a description, a message) rarely repeat: they are not looked up.
    static constexpr std::size_t kMaxBytes = 64;
    // The value of text `s`, the one met first when `s` was met before.
    Value valor(std::string_view s);
    std::size_t distintos() const { return m_textos.size(); }

private:
    // Keyed by the text each value holds: the value keeps the key's bytes alive.
    std::unordered_map<std::string_view, Value> m_textos;
};

} // namespace db
