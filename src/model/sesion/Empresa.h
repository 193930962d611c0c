#pragma once
// A company the user belongs to, as the membership document membresias/{uid}
// lists it, and that document's reading.
#include <QList>
#include <QString>

namespace db {
class Value;
}

struct Empresa {
    QString id;
    QString nombre;
    friend bool operator==(const Empresa &, const Empresa &) = default;
};

// What one read of membresias/{uid} gives. A missing document reads as one
// with none of the fields (pass an empty map).
struct Membresia {
    QList<Empresa> empresas;   // stored order; entries without a usable id skipped
    QString ultima;            // the company to prefer as active; trimmed
    QString ultimaConexion;    // trimmed

    friend bool operator==(const Membresia &, const Membresia &) = default;

    static Membresia mapear(const db::Value &datos);
};
