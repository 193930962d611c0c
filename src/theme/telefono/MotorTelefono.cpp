// libphonenumber's part of TaTelefono: built as a module of its own (tandelo_telefono), which
// TaMotorTelefono::compartido() opens at the first call that needs the numbering plans.
#include "theme/texto/TaMotorTelefono.h"

#include <QList>

#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <memory>

using i18n::phonenumbers::AsYouTypeFormatter;
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

std::string utf8(const QString &s)
{
    return s.toStdString();
}

QString deUtf8(const std::string &s)
{
    return QString::fromStdString(s);
}

// "ZZ" is the library's word for "no region", "001" for a non-geographic number.
bool regionConocida(const std::string &codigo)
{
    return !codigo.empty() && codigo != "ZZ" && codigo != "001";
}

PhoneNumberUtil::PhoneNumberFormat formatoDe(TaMotorTelefono::Forma forma)
{
    switch (forma) {
    case TaMotorTelefono::Forma::Internacional: return PhoneNumberUtil::INTERNATIONAL;
    case TaMotorTelefono::Forma::Nacional: return PhoneNumberUtil::NATIONAL;
    case TaMotorTelefono::Forma::E164: break;
    }
    return PhoneNumberUtil::E164;
}

class MotorLibphonenumber final : public TaMotorTelefono {
public:
    int lada(const QString &region) const override
    {
        return std::max(0, motor().GetCountryCodeForRegion(utf8(region)));
    }

    std::optional<Numero> leer(const QString &texto, const QString &region, Forma forma) const override
    {
        PhoneNumber numero;
        if (motor().Parse(utf8(texto), utf8(region), &numero) != PhoneNumberUtil::NO_PARSING_ERROR)
            return std::nullopt;
        if (!motor().IsValidNumber(numero))
            return std::nullopt;
        std::string suRegion;
        motor().GetRegionCodeForNumber(numero, &suRegion);
        if (!regionConocida(suRegion)) {
            suRegion.clear();
            motor().GetRegionCodeForCountryCode(numero.country_code(), &suRegion);
            if (!regionConocida(suRegion))
                suRegion.clear();
        }
        return Numero{formatear(numero, formatoDe(forma)), deUtf8(suRegion)};
    }

    QString mientrasSeEscribe(const QString &texto, const QString &region) const override
    {
        // A fresh formatter per call: it keeps state between digits.
        std::unique_ptr<AsYouTypeFormatter> formato(motor().GetAsYouTypeFormatter(utf8(region)));
        std::string salida;
        for (const char32_t c : QStringView(texto).toUcs4())
            formato->InputDigit(c, &salida);
        return deUtf8(salida);
    }

    QString ejemploMovil(const QString &region) const override
    {
        PhoneNumber ejemplo;
        if (!motor().GetExampleNumberForType(utf8(region), PhoneNumberUtil::MOBILE, &ejemplo))
            return QString();
        return formatear(ejemplo, PhoneNumberUtil::NATIONAL);
    }

private:
    // The library's engine, built once with its own numbering-plan data.
    static const PhoneNumberUtil &motor() { return *PhoneNumberUtil::GetInstance(); }

    static QString formatear(const PhoneNumber &numero, PhoneNumberUtil::PhoneNumberFormat formato)
    {
        std::string salida;
        motor().Format(numero, formato, &salida);
        return deUtf8(salida);
    }
};

} // namespace

// What the app looks up in this module: its engine, made once.
extern "C" __attribute__((visibility("default"))) const TaMotorTelefono *taMotorTelefono()
{
    static const MotorLibphonenumber motor;
    return &motor;
}
