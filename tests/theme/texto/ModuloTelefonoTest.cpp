// libphonenumber is in a module opened at the first call that needs the numbering plans
// (TaMotorTelefono::compartido), not in the process from its start. What the plans give is tested
// in TaTelefonoTest. What is mapped in is read in a process of its own (support/ProcesoPropio.h).
#include "platform/base/BibliotecaBajoDemanda.h"
#include "theme/controles/TaCampoTelefono.h"
#include "theme/controles/TaSelectorPais.h"
#include "theme/texto/TaMotorTelefono.h"
#include "theme/texto/TaTelefono.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

TEST(ModuloTelefono, LosPlanesLleganConLaPrimeraConsulta)
{
    if (corridaEnOtroProceso())
        return;
    // What needs no plan leaves the module closed, and so does what the field shows before
    // anything is typed: the calling codes and example numbers, the country list, an empty field.
    EXPECT_EQ(TaTelefono::bandera(QStringLiteral("mx")), QStringLiteral("🇲🇽"));
    EXPECT_EQ(TaTelefono::soloNumeros(QStringLiteral("+52 (55) 1234")), QStringLiteral("52551234"));
    EXPECT_EQ(TaTelefono::bonito(QStringLiteral("  55 1234 5678 ")), QStringLiteral("55 1234 5678"));
    EXPECT_EQ(TaTelefono::lada(QStringLiteral("mx")), QStringLiteral("+52"));
    EXPECT_EQ(TaTelefono::ejemploMovil(QStringLiteral("es")), QStringLiteral("612 34 56 78"));
    EXPECT_GT(TaTelefono::regiones().size(), 200);
    {
        TaCampoTelefono campo;
        campo.setE164(QString());
        EXPECT_EQ(campo.region(), TaTelefono::regionPorOmision());
    }
    EXPECT_FALSE(taBibliotecaCargada("libphonenumber.so.8")) << "loaded before any plan was needed";
    EXPECT_FALSE(taBibliotecaCargada("libprotobuf.so.32"));

    EXPECT_EQ(TaTelefono::bonito(QStringLiteral("+5255")), QStringLiteral("+5255"));
    EXPECT_TRUE(taBibliotecaCargada("libphonenumber.so.8"));
    // Every kind of answer comes through it.
    EXPECT_EQ(TaTelefono::bonito(QStringLiteral("+525512345678")), QStringLiteral("+52 55 1234 5678"));
    EXPECT_EQ(TaTelefono::e164(QStringLiteral("55 1234-5678"), QStringLiteral("mx")), QStringLiteral("+525512345678"));
    EXPECT_EQ(TaTelefono::descomponer(QStringLiteral("+34 612 345 678")),
              (TaTelefonoPartes{QStringLiteral("ES"), QStringLiteral("612 34 56 78")}));
    EXPECT_EQ(TaTelefono::formatoParcial(QStringLiteral("5512345678"), QStringLiteral("MX")), QStringLiteral("55 1234 5678"));
    EXPECT_FALSE(TaTelefono::ejemploMovil(QStringLiteral("US")).isEmpty());
    EXPECT_FALSE(TaTelefono::lada(QStringLiteral("ZZ")));
}

// What stands in for the module when it cannot be opened (a broken install): nothing reads as a
// number, typing is kept as typed, and nothing fails harder than that.
TEST(ModuloTelefono, SinElModuloNingunNumeroEsValido)
{
    if (corridaEnOtroProceso())
        return;
    const TaMotorTelefono &m = TaMotorTelefono::ausente();
    EXPECT_EQ(m.lada(QStringLiteral("MX")), 0);
    EXPECT_FALSE(m.leer(QStringLiteral("+52 55 1234 5678"), QStringLiteral("MX"), TaMotorTelefono::Forma::E164));
    EXPECT_EQ(m.mientrasSeEscribe(QStringLiteral("5512"), QStringLiteral("MX")), QStringLiteral("5512"));
    EXPECT_TRUE(m.ejemploMovil(QStringLiteral("MX")).isEmpty());
    EXPECT_FALSE(taBibliotecaCargada("libphonenumber.so.8")) << "the stand-in opens nothing";
}

// The table the field answers from before anything is typed was written at build time from the
// plans: for every region (and codes that are none) it gives what the plans give.
TEST(ModuloTelefono, LaTablaDaLoQueDanLosPlanes)
{
    const TaMotorTelefono &planes = TaMotorTelefono::compartido();
    QStringList codigos = {QStringLiteral("ZZ"), QStringLiteral("001"), QStringLiteral("XX"), QString(),
                           QStringLiteral("mx"), QStringLiteral("MEX")};
    for (const char *const *c = icu::Locale::getISOCountries(); *c; ++c)
        codigos << QString::fromLatin1(*c);
    int conLada = 0;
    for (const QString &codigo : codigos) {
        const int lada = planes.lada(codigo.toUpper());
        EXPECT_EQ(TaTelefono::lada(codigo), lada > 0 ? std::optional(QStringLiteral("+") + QString::number(lada)) : std::nullopt)
            << codigo.toStdString();
        EXPECT_EQ(TaTelefono::ejemploMovil(codigo), planes.ejemploMovil(codigo.toUpper())) << codigo.toStdString();
        conLada += lada > 0;
    }
    EXPECT_GT(conLada, 200);
}
