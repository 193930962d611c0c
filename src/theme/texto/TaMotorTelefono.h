#pragma once
// The numbering-plan engine behind TaTelefono: libphonenumber, in a module of its own
// (theme/telefono/MotorTelefono.cpp, tandelo_telefono) opened at the first call that needs the
// plans. Linked into the app, libphonenumber, protobuf and the ten libraries they bring were
// loaded at every start, before the first frame, which never shows a phone number.
// Region codes are passed in upper case. Any thread: the engine is immutable once made.
#include <QString>

#include <optional>

class TaMotorTelefono {
public:
    enum class Forma { Internacional, Nacional, E164 };
    // A number read: written in the form asked for, and the region it belongs to ("" when
    // its country code names none).
    struct Numero {
        QString texto;
        QString region;
    };

    virtual ~TaMotorTelefono() = default;

    // The country calling code of a region (52 for "MX"); 0 when it has none.
    virtual int lada(const QString &region) const = 0;
    // `texto` read as a number of `region` (a leading "+" gives its own country), when it parses
    // and fits its country's numbering plan (any number type); none otherwise.
    virtual std::optional<Numero> leer(const QString &texto, const QString &region, Forma forma) const = 0;
    // The characters typed so far formatted for `region` as the plan groups them.
    virtual QString mientrasSeEscribe(const QString &texto, const QString &region) const = 0;
    // The region's example mobile number in national form; empty when the plan has none.
    virtual QString ejemploMovil(const QString &region) const = 0;

    // The module's engine, opened on first use (once, thread-safe). A module that cannot be
    // opened is logged with the loader's reason and `ausente()` stands in: the app goes on,
    // with no number reading as valid.
    static const TaMotorTelefono &compartido();
    // No numbering plans: no region has a calling code, no number reads, typing stays as typed.
    static const TaMotorTelefono &ausente();
};
