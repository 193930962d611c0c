#pragma once
// Phone numbers: reading, checking and formatting them, on libphonenumber's
// numbering-plan data, plus the app's own rules (the default region, the
// region list and its order, the regions where codes go by SMS, flag emoji).
//
// Pure functions, none throws or has side effects. Region codes are accepted
// in any letter case. The engine and the region list are built once, on first
// use, thread-safely; callers are views on the GUI thread.
#include <QHashFunctions>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// One region (country) a user can pick for a phone number.
struct TaRegionTelefono {
    QString codigo;   // two letters, upper case (ISO 3166-1 alpha-2)
    QString nombre;   // the name in the user's locale; the code when the locale has none
    QString lada;     // "+" and the country calling code ("+52")

    QString id() const { return codigo; }
    friend bool operator==(const TaRegionTelefono &, const TaRegionTelefono &) = default;
};

inline size_t qHash(const TaRegionTelefono &r, size_t semilla = 0)
{
    return qHashMulti(semilla, r.codigo, r.nombre, r.lada);
}

// An international number split for editing: its region and its national form.
struct TaTelefonoPartes {
    QString region;
    QString nacional;
    friend bool operator==(const TaTelefonoPartes &, const TaTelefonoPartes &) = default;
};

namespace TaTelefono {

// The regions where the service sends its code by SMS, in this order.
const QStringList &regionesSms();

// "+" and the calling code of a region; none when the library knows no code for it. This and
// ejemploMovil() answer from a table written at build time from the same plans: they open no
// module.
std::optional<QString> lada(const QString &region);

// The locale's region when it has a dial code, else "MX".
QString regionPorOmision(const QLocale &locale = QLocale());

// Every region with a dial code, sorted by name as the locale of the first
// call orders names. Built once and kept for the life of the process.
const QList<TaRegionTelefono> &regiones();

// The region's name in the current locale; the code itself when the locale has none.
QString nombre(const QString &region);
// The same in another locale (the app's Spanish, whatever the system's).
QString nombre(const QString &region, const QLocale &locale);

// The regions of regionesSms(), in that order (codes missing from regiones() are skipped).
QList<TaRegionTelefono> regionesConSms();

// A stored number for reading: "+52 55 1234 5678". Text without a leading "+"
// and text that does not parse come back trimmed and otherwise untouched.
QString bonito(const QString &texto);

// Region and national form of an international number (punctuation allowed);
// none without a "+", when shorter than 4 characters, or when it does not parse.
std::optional<TaTelefonoPartes> descomponer(const QString &e164);

// The flag emoji of a region code; the input unchanged when it is not two characters.
QString bandera(const QString &region);

// The digits typed so far formatted for the region; empty for an empty text.
QString formatoParcial(const QString &texto, const QString &region);

// The E.164 value ("+525512345678") of typed digits in a region; none when
// there are no digits or they do not make a number.
std::optional<QString> e164(const QString &digitos, const QString &region);

// The region's example mobile number in national form; empty when the library has none.
QString ejemploMovil(const QString &region);

// The characters of `texto` that Unicode classifies as numeric, in order.
QString soloNumeros(const QString &texto);

} // namespace TaTelefono
