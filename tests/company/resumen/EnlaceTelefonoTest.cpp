// What a phone becomes as a "tel:" link, the same for a member's "Llamar" (and the phones found in
// formatted text) and for the company card's "Teléfono": every numeric character and every "+",
// in the order written, wherever the "+" stands; the rest dropped.
#include "company/directorio/DirectorioEstadoEmp.h"
#include "company/resumen/FichaEmp.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(EnlaceTelefono, CifrasYCadaMasEnSuSitio)
{
    const struct {
        const char *caso;
        const char *telefono;
        const char *enlace;   // TextosDirectorio::enlaceTelefono, as encoded
        const char *ficha;    // urlTelefonoEmp, as shown; empty: no address
    } casos[] = {
        {"a + after the first digit stays", "55+12", "tel:55+12", "tel:55+12"},
        {"a + between spaces stays", "55 + 12", "tel:55+12", "tel:55+12"},
        {"every + stays", "+52+1 55", "tel:+52+155", "tel:+52+155"},
        {"a trailing + stays", "5512+", "tel:5512+", "tel:5512+"},
        {"leading +, brackets, dashes", "+52 (55) 1234-5678", "tel:+525512345678", "tel:+525512345678"},
        {"an extension keeps its digits", "ext. 12", "tel:12", "tel:12"},
        {"a lone +", "+", "tel:+", "tel:+"},
        {"nothing to keep", "llamar", "tel:", ""},
        {"a fraction is a number", "12\u00BD", "tel:12%C2%BD", "tel:12\u00BD"},
        {"a digit beyond the basic plane", "5\U0001D7D7", "tel:5%F0%9D%9F%97", "tel:5\U0001D7D7"},
        {"a query cannot ride along", "555?body=1&x=2", "tel:55512", "tel:55512"},
    };
    for (const auto &c : casos) {
        const QString telefono = QString::fromUtf8(c.telefono);
        const QString enlace = TextosDirectorio::enlaceTelefono(telefono);
        EXPECT_EQ(enlace, QString::fromUtf8(c.enlace)) << c.caso;
        EXPECT_TRUE(QUrl(enlace, QUrl::StrictMode).isValid()) << c.caso;
        const std::optional<QUrl> u = urlTelefonoEmp(telefono);
        EXPECT_EQ(u ? u->toString() : QString(), QString::fromUtf8(c.ficha)) << c.caso;
        if (u) {
            EXPECT_EQ(u->toEncoded(), QUrl(enlace, QUrl::StrictMode).toEncoded()) << c.caso << ": one address for both";
        }
    }
}
