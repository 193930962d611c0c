#pragma once
// The industry ids stored in a company document (`industrias`): a list, or a
// single text from older writers.
#include <QStringList>

namespace db {
class Value;
}

namespace Industrias {

// Elements turned into text (numbers as decimals), trimmed; empties and
// repeats dropped, first appearance first. Anything but a list or a text
// (nullptr included) gives an empty list.
QStringList leerIds(const db::Value *valor);

} // namespace Industrias
