/*
 * Exercises the phone field and its country selector by typing, pasting, deleting and clicking as
 * a user would. The field formats digits for the current region and reports by signal the E.164
 * number, the region it switches to and whether the entry is incomplete. Padre records those
 * reports, so a case can compare what is displayed with what a form would hold. A number set from
 * outside is not reported back, though a region set from outside can produce a new number that is.
 */
#include "theme/controles/TaCampoTelefono.h"
#include "theme/controles/TaSelectorPais.h"
#include "theme/texto/TaTelefono.h"
#include "support/CapturaPng.h"
#include "EntornoTema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A parent that keeps the two values the field reports, as a form would.
struct Padre {
    TaCampoTelefono campo;
    QString e164;
    QString region;
    bool incompleto = false;
    QStringList regiones; // every region the control wrote

    explicit Padre(const char *regionInicial = "MX")
    {
        // Set before the signals are connected, so the initial region never enters regiones; the
        // local copy is read from the field instead.
        campo.setRegion(u(regionInicial));
        region = campo.region();
        QObject::connect(&campo, &TaCampoTelefono::e164Cambiado, [this](const QString &v) { e164 = v; });
        QObject::connect(&campo, &TaCampoTelefono::regionCambiada, [this](const QString &r) {
            region = r;
            regiones << r;
        });
        QObject::connect(&campo, &TaCampoTelefono::incompletoCambiado, [this](bool i) { incompleto = i; });
        campo.resize(320, 32);
        campo.show();
    }
};

// Goes through the clipboard and the keyboard shortcut, so the text reaches the field in one edit
// instead of key by key. Whatever the clipboard held before is replaced.
void pegar(QLineEdit *campo, const QString &texto)
{
    QApplication::clipboard()->setText(texto);
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
}

// Turns a country code into a real click on its row. It relies on filas() and the list's model
// numbering the rows alike, and a code listed twice resolves to its first row. A failed ASSERT
// leaves only this function, so the calling test goes on.
void clicEnFila(TaSelectorPais *s, const QString &codigo)
{
    const QStringList filas = s->filas();
    const int i = int(filas.indexOf(codigo));
    ASSERT_GE(i, 0) << codigo.toStdString();
    QListView *lista = s->lista();
    const QModelIndex indice = lista->model()->index(i, 0);
    // Must come before visualRect, whose coordinates are relative to the viewport: a row scrolled
    // out of view would put the click outside it.
    lista->scrollTo(indice);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(indice).center());
}

} // namespace

TEST(TaCampoTelefono, TecleoDigitoADigito)
{
    Padre p;
    // Padre keeps only the last value, so a separate spy is needed to count the emissions.
    QSignalSpy emitidos(&p.campo, &TaCampoTelefono::e164Cambiado);
    const QString digitos = u("5512345678");
    for (int i = 0; i < digitos.size(); ++i) {
        QTest::keyClick(p.campo.campo(), digitos.at(i).toLatin1());
        const QString hasta = digitos.left(i + 1);
        EXPECT_EQ(p.campo.texto(), TaTelefono::formatoParcial(hasta, u("MX"))) << i;
        // Through the ninth digit there is no number to report; the tenth completes it.
        if (i < digitos.size() - 1) {
            EXPECT_EQ(p.e164, QString()) << i;
            EXPECT_TRUE(p.incompleto) << i;
        }
    }
    EXPECT_EQ(p.campo.texto(), u("55 1234 5678"));
    EXPECT_EQ(p.e164, u("+525512345678"));
    EXPECT_FALSE(p.incompleto);
    EXPECT_EQ(emitidos.count(), 1); // "" was never written over ""
    EXPECT_TRUE(p.regiones.isEmpty());
    capturarPng(&p.campo, u("telefono_campo_mx"));
}

TEST(TaCampoTelefono, MasSueltoSeQuitaYPegarInternacionalCambiaDeRegion)
{
    Padre p("US");
    QTest::keyClick(p.campo.campo(), '+');
    EXPECT_EQ(p.campo.texto(), QString());
    // Typed key by key, the plus is dropped before the digit arrives, so "+5" ends up as a local
    // 5. Only a paste brings the plus and its digits together, as the next step does.
    QTest::keyClicks(p.campo.campo(), u("+5"));
    EXPECT_EQ(p.campo.texto(), u("5"));
    EXPECT_TRUE(p.incompleto);

    // Removes the 5, which would otherwise be joined to the pasted number.
    p.campo.campo()->clear();
    pegar(p.campo.campo(), u("+52 (55) 1234-5678"));
    EXPECT_EQ(p.region, u("MX"));
    EXPECT_EQ(p.regiones, QStringList{u("MX")}); // switched once, no second reformatting
    EXPECT_EQ(p.campo.texto(), u("55 1234 5678"));
    EXPECT_EQ(p.e164, u("+525512345678"));
    EXPECT_FALSE(p.incompleto);
    EXPECT_EQ(p.campo.botonPais()->accessibleName(), u("País: México, lada +52"));
}

TEST(TaCampoTelefono, VaciarElCampo)
{
    Padre p;
    QTest::keyClicks(p.campo.campo(), u("5512345678"));
    ASSERT_EQ(p.e164, u("+525512345678"));
    p.campo.campo()->selectAll();
    QTest::keyClick(p.campo.campo(), Qt::Key_Backspace);
    EXPECT_EQ(p.campo.texto(), QString());
    EXPECT_EQ(p.e164, QString());
    // A blank field means no number, not an unfinished one.
    EXPECT_FALSE(p.incompleto);
}

TEST(TaCampoTelefono, BorrarJuntoAUnSeparadorBorraElDigito)
{
    Padre p;
    QTest::keyClicks(p.campo.campo(), u("551234"));
    ASSERT_EQ(p.campo.texto(), u("55 1234"));
    p.campo.campo()->setCursorPosition(3); // "55 |1234"
    // The character before the cursor is the space, which formatting would simply put back. The
    // field removes the digit before it instead: 551234 becomes 51234.
    QTest::keyClick(p.campo.campo(), Qt::Key_Backspace);
    EXPECT_EQ(TaTelefono::soloNumeros(p.campo.texto()), u("51234"));
    EXPECT_EQ(p.campo.texto(), TaTelefono::formatoParcial(u("51234"), u("MX")));
    // The cursor stays after the first digit.
    EXPECT_EQ(p.campo.campo()->cursorPosition(), 1);

    const QString antes = p.campo.texto(); // "512 34"
    const int separador = int(antes.indexOf(QLatin1Char(' ')));
    ASSERT_EQ(separador, 3) << antes.toStdString();
    p.campo.campo()->setCursorPosition(separador); // "512| 34"
    // The same rule forwards: the cursor stands before the space, so Delete takes the 3 after it
    // and 51234 becomes 5124.
    QTest::keyClick(p.campo.campo(), Qt::Key_Delete);
    EXPECT_EQ(TaTelefono::soloNumeros(p.campo.texto()), u("5124"));
}

TEST(TaCampoTelefono, ElegirOtroPaisReformateaLosDigitos)
{
    Padre p;
    // Nine digits fall short of a Mexican number but make a full Spanish one, so changing the
    // country is enough to complete the entry.
    QTest::keyClicks(p.campo.campo(), u("612345678"));
    EXPECT_TRUE(p.incompleto);
    EXPECT_EQ(p.e164, QString());

    p.campo.elegirPais();
    TaSelectorPais *s = p.campo.selector();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->region(), u("MX"));
    clicEnFila(s, u("ES"));
    EXPECT_EQ(p.region, u("ES"));
    EXPECT_EQ(p.campo.texto(), u("612 34 56 78"));
    EXPECT_EQ(p.e164, u("+34612345678"));
    EXPECT_FALSE(p.incompleto);
    // The selector may outlive the choice for a moment. Once selector() is null, s must not be
    // used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.campo.selector() == nullptr; }, 1000));

    // The same country again changes nothing.
    QSignalSpy emitidos(&p.campo, &TaCampoTelefono::e164Cambiado);
    p.campo.elegirPais();
    clicEnFila(p.campo.selector(), u("ES"));
    EXPECT_EQ(p.regiones, QStringList{u("ES")});
    EXPECT_EQ(emitidos.count(), 0);

    // Cancelling changes nothing either.
    p.campo.elegirPais();
    p.campo.selector()->reject();
    EXPECT_EQ(p.region, u("ES"));
}

TEST(TaCampoTelefono, ValoresDelPadreSeMuestranSinDevolverse)
{
    Padre p;
    QSignalSpy emitidos(&p.campo, &TaCampoTelefono::e164Cambiado);

    p.campo.setE164(u("+34612345678"));
    // Padre learns the region only by signal, so the switch to Spain is reported even though the
    // number that caused it is not.
    EXPECT_EQ(p.region, u("ES"));
    EXPECT_EQ(p.campo.texto(), u("612 34 56 78"));
    EXPECT_EQ(p.campo.e164(), u("+34612345678"));
    EXPECT_FALSE(p.incompleto);

    p.campo.setE164(QString());
    EXPECT_EQ(p.campo.texto(), QString());

    // Not international: its digits formatted for the current region.
    p.campo.setE164(u("6123"));
    EXPECT_EQ(p.campo.texto(), TaTelefono::formatoParcial(u("6123"), u("ES")));
    EXPECT_TRUE(p.incompleto);
    p.campo.setE164(QString());
    EXPECT_FALSE(p.incompleto);
    // Covers the four values set above: none of them comes back as an emission.
    EXPECT_EQ(emitidos.count(), 0);

    // The value the control has just emitted, set back, does nothing.
    QTest::keyClicks(p.campo.campo(), u("612345678"));
    ASSERT_EQ(p.e164, u("+34612345678"));
    // The cursor is the witness: writing the text again would send it to the end, so finding it
    // still at 3 means nothing was rewritten.
    p.campo.campo()->setCursorPosition(3);
    p.campo.setE164(p.e164);
    EXPECT_EQ(p.campo.campo()->cursorPosition(), 3);
}

TEST(TaCampoTelefono, RegionDelPadreYRegionDesconocida)
{
    Padre p;
    QTest::keyClicks(p.campo.campo(), u("2125550100"));
    EXPECT_TRUE(p.incompleto); // not a Mexican number
    // A lower-case code is accepted and kept as "US". The ten digits that were no Mexican number
    // are complete there, so the new number is reported while the region is not.
    p.campo.setRegion(u("us"));
    EXPECT_EQ(p.campo.region(), u("US"));
    EXPECT_EQ(p.campo.texto(), u("(212) 555-0100"));
    EXPECT_EQ(p.e164, u("+12125550100"));
    EXPECT_TRUE(p.regiones.isEmpty()); // the parent's own change is not reported

    EXPECT_EQ(p.campo.campo()->placeholderText(), TaTelefono::ejemploMovil(u("US")));
    // An unknown code is kept, but it has no example number and no dial code. The digits can then
    // form no E.164 value, so the one reported before is withdrawn.
    p.campo.setRegion(u("QQ"));
    EXPECT_EQ(p.campo.campo()->placeholderText(), u("Número"));
    EXPECT_EQ(p.campo.botonPais()->accessibleName(), u("País: QQ, lada "));
    EXPECT_EQ(p.e164, QString());
    EXPECT_TRUE(p.incompleto);
    capturarPng(&p.campo, u("telefono_campo_desconocida"));
}

TEST(TaCampoTelefono, Autofoco)
{
    TaCampoTelefono campo;
    campo.setAutofoco(true);
    campo.show();
    // Keyboard focus needs an active window, and the window system may take a while to activate
    // it, hence the request and the wait.
    QApplication::setActiveWindow(&campo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&campo));
    EXPECT_TRUE(campo.campo()->hasFocus());

    TaCampoTelefono otro;
    // Takes the focus first, as otherwise the window might hand its initial focus to the phone
    // field and the check would say nothing about autofocus.
    auto *antes = new QLineEdit(&otro);
    antes->setFocus();
    otro.show();
    QApplication::setActiveWindow(&otro);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otro));
    EXPECT_FALSE(otro.campo()->hasFocus());
}

TEST(TaSelectorPais, Filtradas)
{
    const auto codigos = [](const QString &q) {
        QStringList r;
        for (const auto &x : TaSelectorPais::filtradas(q))
            r << x.codigo;
        return r;
    };
    EXPECT_TRUE(codigos(QString()).isEmpty());
    EXPECT_TRUE(codigos(u("   \t ")).isEmpty());
    EXPECT_TRUE(codigos(u("zzzz")).isEmpty());

    // Outer spaces are ignored, and the text is sought inside both the code and the name.
    const QStringList es = codigos(u("  es "));
    EXPECT_TRUE(es.contains(u("ES")));   // by code
    EXPECT_TRUE(es.contains(u("US")));   // Estados Unidos
    EXPECT_TRUE(es.contains(u("NL")));   // Países Bajos
    // Checks the opposite direction: no result lacks "es" in both its code and its name.
    for (const auto &r : TaSelectorPais::filtradas(u("es")))
        EXPECT_TRUE(r.codigo.contains(u("ES")) || r.nombre.contains(u("es"), Qt::CaseInsensitive)) << r.codigo.toStdString();

    EXPECT_EQ(codigos(u("+34")), QStringList{u("ES")});
    EXPECT_TRUE(codigos(u("52")).contains(u("MX")));
    // A dial code matches by its beginning, so "+5" finds Peru's 51 and Mexico's 52 but not
    // Spain's 34.
    const QStringList cinco = codigos(u("+5"));
    for (const char *c : {"MX", "PE", "AR", "CL", "CO", "BR"})
        EXPECT_TRUE(cinco.contains(u(c))) << c;
    EXPECT_FALSE(cinco.contains(u("ES")));
    // Case is ignored for accented letters as well.
    EXPECT_EQ(codigos(u("MÉXICO")), QStringList{u("MX")});
}

TEST(TaSelectorPais, SeccionesYSinResultados)
{
    TaSelectorPais sin(u("MX"), false);
    QStringList filas = sin.filas();
    // filas() gives headings and codes in one list, in display order: heading at 0, the SMS
    // countries at 1 to 7, the second heading at 8. Those seven appear again under the second
    // heading, so the total is 9 plus every region.
    const QStringList sms = {u("Con SMS"), u("MX"), u("US"), u("ES"), u("CO"), u("AR"), u("CL"), u("PE"),
                             u("Todos los países")};
    EXPECT_EQ(filas.mid(0, sms.size()), sms);
    EXPECT_EQ(filas.size(), sms.size() + TaTelefono::regiones().size());
    sin.resize(420, 560);
    capturarPng(&sin, u("telefono_selector"));

    TaSelectorPais con(u("ES"), true);
    filas = con.filas();
    // Requiring SMS inserts this notice after the seven countries and moves the second heading
    // from 8 to 9.
    EXPECT_EQ(filas.at(8), u("A estos países les mandamos el código por SMS. En los demás se entra con el correo."));
    EXPECT_EQ(filas.at(9), u("Todos los países"));
    // The rows outside the SMS list read "sin SMS" to screen readers.
    QAbstractItemModel *m = con.lista()->model();
    const int fr = int(filas.indexOf(u("FR")));
    EXPECT_EQ(m->index(fr, 0).data(Qt::AccessibleTextRole).toString(), u("Francia, +33, sin SMS"));
    // indexOf stops at the first match, so this is Spain's row in the SMS section, not its repeat
    // further down.
    const int esp = int(filas.indexOf(u("ES")));
    EXPECT_EQ(m->index(esp, 0).data(Qt::AccessibleTextRole).toString(), u("España, +34"));
    EXPECT_EQ(m->index(esp, 0).data(Qt::AccessibleDescriptionRole).toString(), u("Elegido"));
    con.resize(420, 560);
    capturarPng(&con, u("telefono_selector_exige_sms"));

    // Spaces alone count as a search that finds nothing, whereas a cleared box is no search at
    // all, although filtradas returns nothing for either.
    QTest::keyClicks(con.campoBusqueda(), u("   "));
    EXPECT_TRUE(con.muestraSinResultados());
    con.campoBusqueda()->clear();
    EXPECT_FALSE(con.muestraSinResultados());
    QTest::keyClicks(con.campoBusqueda(), u("qwerty"));
    EXPECT_TRUE(con.muestraSinResultados());
    capturarPng(&con, u("telefono_selector_sin_resultados"));

    // Down walks into the list; Return there picks the row.
    con.campoBusqueda()->clear();
    QTest::keyClicks(con.campoBusqueda(), u("chile"));
    QTest::keyClick(con.campoBusqueda(), Qt::Key_Down);
    // Search results carry no headings, so row 0 is already a country.
    EXPECT_EQ(con.lista()->currentIndex().row(), 0);
    QSignalSpy porLista(&con, &TaSelectorPais::regionElegida);
    QTest::keyClick(con.lista(), Qt::Key_Return);
    ASSERT_EQ(porLista.count(), 1);
    EXPECT_EQ(porLista.at(0).at(0).toString(), u("CL"));

    con.campoBusqueda()->clear();
    QTest::keyClicks(con.campoBusqueda(), u("+34"));
    EXPECT_EQ(con.filas(), QStringList{u("ES")});
    // A new spy leaves out the choice already made from the list.
    QSignalSpy elegida(&con, &TaSelectorPais::regionElegida);
    // Return in the search box picks the single result without moving into the list first.
    QTest::keyClick(con.campoBusqueda(), Qt::Key_Return);
    ASSERT_EQ(elegida.count(), 1);
    EXPECT_EQ(elegida.at(0).at(0).toString(), u("ES"));
}

TEST(TaSelectorPais, CapturaOscura)
{
    ConApariencia oscuro(true);
    ConColorMarca marca(0xFF2BAE66);
    TaSelectorPais s(u("CL"), true);
    s.resize(420, 560);
    EXPECT_FALSE(capturarPng(&s, u("telefono_selector_oscuro")).isEmpty());
    Padre p("CL");
    fondoVentana(&p.campo);
    // The sample number is converted to E.164 and set on the field, which must format it back to
    // the same sample: a round trip through both conversions.
    const auto ejemplo = TaTelefono::e164(TaTelefono::ejemploMovil(u("CL")), u("CL"));
    ASSERT_TRUE(ejemplo.has_value());
    p.campo.setE164(*ejemplo);
    EXPECT_EQ(p.campo.texto(), TaTelefono::ejemploMovil(u("CL")));
    EXPECT_FALSE(capturarPng(&p.campo, u("telefono_campo_oscuro")).isEmpty());
}
