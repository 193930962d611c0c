// Writes, at build time, what the phone field shows before anything is typed: each region's
// country calling code and example mobile number in national form, from libphonenumber's own
// plans (TaTelefono's table, PlanesTelefono.inc). The field answers these from the table, so a
// profile without a number never opens the numbering-plan module (about 1 MB of plans parsed,
// kept for the process). Usage: tandelo_planes_telefono <output file>.
#include <phonenumbers/phonenumberutil.h>

#include <fstream>
#include <iostream>
#include <set>
#include <string>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

// A C++ string literal of UTF-8 text: quotes and backslashes escaped, other bytes as they are.
std::string literal(const std::string &s)
{
    std::string r = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\')
            r += '\\';
        r += c;
    }
    return r + '"';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "uso: tandelo_planes_telefono <archivo>\n";
        return 2;
    }
    const PhoneNumberUtil &motor = *PhoneNumberUtil::GetInstance();
    std::set<std::string> regiones;
    motor.GetSupportedRegions(&regiones);
    std::ofstream salida(argv[1], std::ios::trunc);
    salida << "// Written by tandelo_planes_telefono (src/theme/telefono/GenerarPlanes.cpp) from the\n"
              "// numbering plans of the libphonenumber it was built with; sorted by region.\n";
    for (const std::string &region : regiones) {   // a std::set: in order
        std::string ejemplo;
        PhoneNumber numero;
        if (motor.GetExampleNumberForType(region, PhoneNumberUtil::MOBILE, &numero))
            motor.Format(numero, PhoneNumberUtil::NATIONAL, &ejemplo);
        salida << "{" << literal(region) << ", " << motor.GetCountryCodeForRegion(region) << ", " << literal(ejemplo)
               << "},\n";
    }
    salida.close();
    if (!salida) {
        std::cerr << "tandelo_planes_telefono: no se pudo escribir " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
