#pragma once
// New document ids: 20 characters of [A-Za-z0-9] drawn from the kernel's CSPRNG
// (getrandom), so ids from several processes never collide in practice. Thread-safe.
#include <string>

namespace db {

std::string generateId();

} // namespace db
