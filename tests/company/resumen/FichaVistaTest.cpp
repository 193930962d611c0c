// The company information page, its card editor and its colour sheet, on a real embedded service
// with an administrator and a member: who sees what and may do what, the card edited and the
// colour picked from the uploaded logo reaching the member live, the member's own writes refused
// by the service, a document dropped as logo refused with its retry; captured light and dark.
#include "EntornoEmpresa.h"

#include "company/resumen/ColoresEmpresa.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/resumen/InfoEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/resumen/vistas/FichaModuloEmp.h"
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/resumen/vistas/HojaColorEmpresa.h"
#include "company/resumen/vistas/HojaEditarInfoEmpresa.h"
#include "company/comun/vistas/MapaDireccionEmp.h"
#include "kit/TaTarjetaMapa.h"
#include "company/resumen/vistas/MuestrasColorEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Timestamp.h"
#include "platform/storage/Storage.h"
#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCoroTask>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

// Turns a menu into comparable strings: a separator becomes a dash and a disabled action gets "
// (no)". An expected list without that mark therefore also checks that the actions are enabled.
QStringList textos(const QList<QAction *> &acciones)
{
    QStringList r;
    for (QAction *a : acciones)
        r << (a->isSeparator() ? QStringLiteral("—") : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (no)")));
    return r;
}

// Each test starts from one stored company whose values are awkward on purpose: a handle with two
// at signs and a description of spaces. It has no vision, colour or logo, and several checks rely
// on their absence.
struct FichaVista : EntornoEmpresa {
    QTemporaryDir dir;
    // Links the page would open land here in the order they were opened, so no browser or dialler
    // starts during the tests.
    QList<QUrl> abiertos;

    void SetUp() override
    {
        // The base goes first: it prepares the service that the write below goes through.
        EntornoEmpresa::SetUp();
        // The opener is shared by all pages and keeps a pointer to this fixture, so TearDown must
        // clear it before the fixture is gone.
        FichaModuloEmp::abridor() = [this](const QUrl &u) { abiertos << u; };
        ASSERT_TRUE(e.escribir("empresas/e1",
                               Value::map({{"nombre", "Norte"}, {"handle", "@@norte"}, {"industria", "Panadería"},
                                           {"descripcion", "   "}, {"mision", "Pan para todos"},
                                           {"actividades", Value::array({"pan", "café"})}, {"sitio", "norte.mx"},
                                           {"telefonoEmpresa", "+52 (55) 1234-5678"}, {"direccion", "Calle 1, Centro"},
                                           {"fundada", Value(db::Timestamp::fromMillis(1'552'219'200'000))},
                                           {"codigoInvitacion", "NOR123"}})));
    }
    void TearDown() override
    {
        FichaModuloEmp::abridor() = nullptr;
        // The permission object is shared by the process as well. Stopping it keeps one test's
        // member and grants from reaching the next.
        TaAutorizacion::compartida().detener();
    }
    // Paints a square whose upper 40 rows are a and whose lower 20 are b, so a covers twice the
    // area and is the colour a logo reader should rank first.
    QString png(const char *nombre, QColor a, QColor b)
    {
        QImage img(60, 60, QImage::Format_RGB32);
        img.fill(a);
        QPainter p(&img);
        p.fillRect(0, 40, 60, 20, b);
        // Painting ends before the image is saved, so the file holds the finished picture.
        p.end();
        const QString ruta = dir.filePath(QString::fromUtf8(nombre));
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function that returns the
        // path does not allow.
        EXPECT_TRUE(img.save(ruta, "PNG"));
        return ruta;
    }
    // Gives a model the means to upload. Without this call it has none, which is how the member's
    // models stay in these tests.
    void fijarSubidas(ModeloMiEmpresa &m)
    {
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        // The factory may run long after this function has returned, so it captures copies of the
        // two pointers and not references to the locals.
        m.fijarSubidas([s, a] { return std::make_shared<TaSubidaMedios>(*s, a); });
    }
};

} // namespace

// Builds the same page twice, for the member and for the administrator, from one stored company.
// The differences between the two come from the rights of whoever looks.
TEST_F(FichaVista, LoQueVeCadaUnoYLoQuePuedeHacer)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    // Each model fills in as the service answers. Waiting for the role, the card and both active
    // members avoids checking a page that is still loading.
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && !deBeto.empresa().cargando() && deBeto.directorio().cuantosActivos() == 2; }));
    // The member's gate: his position has no editarInfoEmpresa.
    TaAutorizacion::compartida().iniciar(*dbBeto, "e1", beto);
    FichaModuloEmp suya(deBeto);
    suya.resize(700, 1300);
    suya.show();
    // The page follows its model, so the title and the colour row are awaited before the details
    // are read.
    ASSERT_TRUE(esperarQue([&] { return suya.titulo() == "Norte" && suya.filaColor(); }));
    girar(50);
    EXPECT_FALSE(suya.puedeEditar());
    EXPECT_FALSE(suya.botonEditar()->isEnabled());
    EXPECT_EQ(suya.botonEditar()->toolTip(), "Solo un administrador puede editar");
    // The logo and colour actions are absent for the member, not merely disabled, and the three
    // that remain are all enabled.
    EXPECT_EQ(textos(suya.accionesMas()), (QStringList{"Copiar ficha completa", "Copiar @ de la empresa", "Abrir sitio web"}));
    EXPECT_EQ(suya.botonCambiarColor(), nullptr);
    EXPECT_EQ(suya.pieColor(), nullptr) << "no explanation for who may not change it";
    // ASSERT, because the next line reads through this pointer.
    ASSERT_NE(suya.nota(), nullptr);
    EXPECT_EQ(suya.nota()->text(), "Solo un administrador puede editar la información de la empresa.");
    EXPECT_FALSE(suya.logo()->editable());
    EXPECT_EQ(suya.findChild<QLabel *>("nombreColor")->text(), "El azul de Tandelo");
    // The section follows the same rule as the copied text: spaces count as content, while the
    // vision, which was never stored, has no section at all.
    ASSERT_NE(suya.seccion(QString::fromUtf8("Descripción")), nullptr) << "a description of spaces shows";
    EXPECT_EQ(suya.seccion(QString::fromUtf8("Visión")), nullptr);
    EXPECT_NE(suya.seccion(QString::fromUtf8("Dónde estamos")), nullptr);

    // Copying the card replaces the clipboard with the card as text.
    QApplication::clipboard()->setText("antes");
    // The actions are triggered by position, in the order checked above.
    QList<QAction *> menu = suya.accionesMas();
    menu[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("Norte\n@norte\nPanadería\n\nDescripción:    \nMisión: Pan para todos\nActividades: pan, café\n"
                                "Sitio: norte.mx\nTeléfono: +52 (55) 1234-5678\nDirección: Calle 1, Centro"));
    menu[1]->trigger();
    // The menu copies the stored value, whereas the copied card above passes the handle through
    // the single at sign rule and shows "@norte".
    EXPECT_EQ(QApplication::clipboard()->text(), "@@norte") << "the handle as stored";
    menu[2]->trigger();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos.last().toString(), "norte.mx") << "the stored text itself: the link filter refuses it";
    qDeleteAll(menu);
    // The contact links.
    for (QPushButton *b : suya.findChildren<QPushButton *>("enlace"))
        QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(abiertos.size(), 3);
    EXPECT_EQ(abiertos[1].toString(), "https://norte.mx");
    EXPECT_EQ(abiertos[2].toString(), "tel:+525512345678");
    QWidget *direccion = suya.findChild<QWidget *>(QString::fromUtf8("contacto.Dirección"));
    ASSERT_NE(direccion, nullptr);
    QLabel *valor = direccion->findChild<QLabel *>("valor");
    ASSERT_NE(valor, nullptr);
    // The label must be at least as wide as its text in its own font, otherwise the address would
    // be cut or wrapped.
    EXPECT_GE(valor->width(), valor->fontMetrics().horizontalAdvance("Calle 1, Centro")) << "the address shows whole";
    capturarPng(&suya, "empresa-ficha-miembro");

    // The administrator: editable logo, colour row with "Cambiar…", its explanation, no note.
    FichaModuloEmp mia(deJefa);
    mia.resize(700, 1300);
    mia.show();
    // The button exists only for someone who may edit, so its arrival shows that the page has
    // learnt of the administrator's rights.
    ASSERT_TRUE(esperarQue([&] { return mia.botonCambiarColor() != nullptr; }));
    EXPECT_TRUE(mia.botonEditar()->isEnabled());
    EXPECT_EQ(mia.botonEditar()->toolTip(), QString::fromUtf8("Editar información"));
    EXPECT_EQ(mia.nota(), nullptr);
    EXPECT_EQ(mia.pieColor()->text(),
              QString::fromUtf8("Se usa en los botones, en los mensajes y en lo que está seleccionado, para todo el equipo."));
    // mid(3) skips the three actions the member has too, leaving the separator and the two that
    // need the right to edit.
    EXPECT_EQ(textos(mia.accionesMas()).mid(3), (QStringList{QString::fromUtf8("—"), QString::fromUtf8("Cambiar logo…"),
                                                             QString::fromUtf8("Cambiar color…")}));
    capturarPng(&mia, "empresa-ficha-admin");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(30);
    capturarPng(&mia, "empresa-ficha-admin-oscuro");
    // The appearance is shared by all windows. Left dark, it would change every capture taken
    // afterwards.
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // An administrator without a user id may edit nothing.
    ModeloMiEmpresa sinUid(*dbJefa);
    // Same connection and company, but an empty user id: the right to edit needs to know who is
    // editing, not just which company is open.
    sinUid.iniciar("e1", "", "Jefa");
    FichaModuloEmp vacia(sinUid);
    EXPECT_FALSE(vacia.puedeEditar());
}

// Follows one company through its changes in order: card, refused writes, refused file, logo,
// colour. Each step builds on the one before, since the colour sheet needs the uploaded logo and
// the refusals are checked while no logo is stored.
TEST_F(FichaVista, LaFichaEditadaYElColorDelLogoLleganAlMiembro)
{
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    // Done before iniciar, so the model can already upload when its page is built.
    fijarSubidas(deJefa);
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin() && !deBeto.empresa().cargando() && !deJefa.empresa().cargando(); }));
    // The two pages have separate models on separate connections. A change that shows on the
    // member's page must have travelled through the service.
    FichaModuloEmp mia(deJefa), suya(deBeto);
    mia.resize(700, 1200);
    suya.resize(700, 1200);
    mia.show();
    suya.show();

    // The card editor, from the bar: opened on the stored card, saved, closed at once.
    QTest::mouseClick(mia.botonEditar(), Qt::LeftButton);
    ASSERT_EQ(mia.hoja(), FichaModuloEmp::Hoja::editar);
    HojaEditarInfoEmpresa *editor = mia.hojaEditar();
    ASSERT_NE(editor, nullptr);
    // The stored list arrives in the editor as one text joined with a comma and a space.
    EXPECT_EQ(editor->campoActividades()->toPlainText(), QString::fromUtf8("pan, café"));
    capturarPng(editor, "empresa-ficha-editor");
    editor->campoNombre()->clear();
    // The spaces and the line break are kept by the editor and trimmed on storing, so the member
    // receives "Pan y café".
    editor->campoMision()->setPlainText("  Pan y café \n");
    editor->campoActividades()->setPlainText(" ventas, , \tsoporte técnico ,marketing ");
    QTest::mouseClick(editor->botonGuardar(), Qt::LeftButton);
    // The sheet closes as soon as Guardar is pressed, without waiting for the service. The result
    // has to be awaited separately below.
    EXPECT_EQ(mia.hoja(), FichaModuloEmp::Hoja::ninguna);
    ASSERT_TRUE(esperarQue([&] { return deBeto.empresa().info().mision == QString::fromUtf8("Pan y café"); }));
    EXPECT_EQ(deBeto.empresa().info().nombre, "Norte") << "an empty name keeps the stored one";
    EXPECT_EQ(deBeto.empresa().info().actividades, (QStringList{"ventas", QString::fromUtf8("soporte técnico"), "marketing"}));
    // The model can have the new value before the page has redrawn. The section is looked up again
    // on each try, because the page may replace it or not have it yet.
    ASSERT_TRUE(esperarQue([&] {
        auto *m = suya.seccion(QString::fromUtf8("Misión"));
        return m && static_cast<QLabel *>(m)->text() == QString::fromUtf8("Pan y café");
    })) << "the member's page follows live";

    // The member's own crafted writes: refused by the service, nothing changes.
    EmpresaInfo falsa = deBeto.empresa().info();
    falsa.mision = "Mía";
    // These calls go straight to the store, past the page's disabled buttons, so only the
    // service's own rules can stop them.
    deBeto.empresa().guardar("e1", falsa);
    deBeto.empresa().guardarColor("e1", 0xFFC62828);
    deBeto.empresa().guardarLogo("e1", "https://malo.test/logo.png");
    // An error reported for the colour shows that this refusal has come back. The pause after it
    // gives the other two writes time to finish as well.
    ASSERT_TRUE(esperarQue([&] { return !deBeto.empresa().errorColor().isEmpty(); }));
    girar(300);
    // Read from the stored documents, the public one included, and not from what the member's own
    // model shows.
    EXPECT_EQ(campo("empresas/e1", "mision"), Value(std::string("Pan y café")));
    EXPECT_TRUE(campo("empresas/e1", "colorPrimario").isNull());
    EXPECT_TRUE(campo("empresas/e1", "fotoUrl").isNull());
    EXPECT_TRUE(campo("empresasPublicas/e1", "fotoUrl").isNull());

    // A document dropped on the logo: refused by the upload, shown with its retry; nothing written.
    const QString doc = dir.filePath("acta.txt");
    {
        // The inner block closes the file before it is dropped, so the upload finds its whole
        // content on disk.
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una imagen");
    }
    mia.logo()->soltar({doc});
    // The progress row is tested for null first, as the page may not have it until there is
    // something to show.
    ASSERT_TRUE(esperarQue([&] { return mia.progreso() && mia.subida()->ultimoError(); }));
    EXPECT_EQ(mia.progreso()->textoError(), QString::fromUtf8("Aquí solo se pueden poner imágenes."));
    // The retry sends the same document again, so it can only fail again and must still write
    // nothing.
    mia.reintentarLogo();
    ASSERT_TRUE(esperarQue([&] { return mia.subida()->estado() == TaSubidaMedios::Estado::fallo; }));
    EXPECT_TRUE(campo("empresas/e1", "fotoUrl").isNull());

    // A picture: uploaded under the company's prefix, its address in both documents.
    const QString logo = png("logo.png", QColor(200, 30, 40), QColor(20, 60, 200));
    // The picture comes first and the document second. Were the document the one uploaded, it
    // would be refused as before and no address would ever arrive.
    mia.logo()->soltar({logo, doc});
    // An upload, two writes and a live update have to fit in here, hence the longer limit. On
    // failure the upload's own message is printed.
    ASSERT_TRUE(esperarQue([&] { return !deBeto.empresa().info().fotoUrl.isEmpty(); }, 15000))
        << mia.subida()->textoFallo().toStdString();
    EXPECT_EQ(campo("empresasPublicas/e1", "fotoUrl"), Value(deBeto.empresa().info().fotoUrl.toStdString()));
    // The stored name is built from the uploader's id and ends in .jpg although the file dropped
    // was a PNG, so the path cannot be worked out from the local name.
    EXPECT_TRUE(esperarTarea(e.plataforma->storage().metadata("empresas/e1/logo/" + s(jefa) + ".jpg")).ok());

    // The colour sheet reads the logo's colours and proposes the most present one.
    mia.abrirHoja(FichaModuloEmp::Hoja::color);
    HojaColorEmpresa *hoja = mia.hojaColor();
    ASSERT_NE(hoja, nullptr);
    // Opening the sheet starts reading the stored logo in the background. Its colours and its
    // proposal are not settled until that ends.
    ASSERT_TRUE(esperarQue([&] { return !hoja->leyendoLogo(); }, 15000));
    ASSERT_FALSE(hoja->delLogo().isEmpty());
    // No colour is stored yet and nobody has picked one, so the first of the logo's colours is
    // preselected and Guardar is already enabled.
    EXPECT_EQ(hoja->elegido(), std::optional<quint32>(hoja->delLogo().first()));
    EXPECT_TRUE(hoja->botonGuardar()->isEnabled());
    capturarPng(hoja, "empresa-hoja-color-logo");
    // Copied before the click, because saving closes the sheet.
    const quint32 elegido = hoja->delLogo().first();
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    EXPECT_EQ(mia.hoja(), FichaModuloEmp::Hoja::ninguna);
    // The colour arrives opaque whatever its top byte was, so the expected value has that byte set
    // to FF.
    ASSERT_TRUE(esperarQue([&] { return deBeto.empresa().info().colorArgb == std::optional<quint32>(elegido | 0xFF000000u); }));
    ASSERT_TRUE(esperarQue([&] {
        auto *n = suya.findChild<QLabel *>("nombreColor");
        return n && n->text() == taNombreColorEmpresa(elegido);
    }));
    capturarPng(&suya, "empresa-ficha-miembro-color");
}

// What other members wrote never widens the page: one 400-letter word in every text.
TEST_F(FichaVista, LosTextosLargosNoEnsanchanLaFicha)
{
    // A word without spaces offers no place to break a line, so a label that merely wraps at words
    // would ask for the width of all 400 letters.
    const std::string w(400, 'W');
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", w}, {"handle", w}, {"industria", w}, {"descripcion", w},
                                                     {"mision", w}, {"direccion", w}, {"telefonoEmpresa", w}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    FichaModuloEmp suya(deBeto);
    ASSERT_TRUE(esperarQue([&] { return suya.seccion(QString::fromUtf8("Misión")) != nullptr; }));
    girar(30);
    // The minimum is checked before resizing: a window cannot be made narrower than its layout
    // demands, so a larger minimum would defeat the resize to 400.
    EXPECT_LE(suya.minimumSizeHint().width(), 400);
    suya.resize(400, 900);
    suya.show();
    girar(30);
    capturarPng(&suya, "empresa-ficha-textos-largos");
    // The section itself must fit as well, since a child could stick out of a page that has the
    // right width.
    EXPECT_LE(suya.seccion(QString::fromUtf8("Misión"))->width(), 400);
}

// "Dónde estamos": an address that carries its coordinates is on the map at once, without network
// (the tests' maps have no web geocoder nor tiles: the drawn card and its line).
TEST_F(FichaVista, LaDireccionConCoordenadasSeVeEnElMapa)
{
    // The coordinates stand in brackets after the street, latitude first.
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"direccion", "Calle 1, Centro (19.4326, -99.1332)"}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    deBeto.iniciar("e1", beto, "Beto");
    FichaModuloEmp suya(deBeto);
    suya.resize(900, 1000);
    suya.show();
    ASSERT_TRUE(esperarQue([&] { return suya.seccion(QString::fromUtf8("Dónde estamos")) != nullptr; }));
    girar(30);
    // The section under this title is the map widget itself. The cast gives null if it ever
    // becomes something else, which the next line catches.
    auto *mapa = qobject_cast<MapaDireccionEmp *>(suya.seccion(QString::fromUtf8("Dónde estamos")));
    ASSERT_NE(mapa, nullptr);
    ASSERT_TRUE(mapa->lugar());
    // x holds the first number written, the latitude, and not the horizontal position a point on a
    // map might suggest.
    EXPECT_DOUBLE_EQ(mapa->lugar()->x(), 19.4326);
    EXPECT_EQ(mapa->etiquetaPin(), "Norte");
    // isVisibleTo asks whether the widget would show inside the page, so the answer does not
    // depend on the state of the window on screen.
    EXPECT_TRUE(mapa->tarjeta()->isVisibleTo(&suya));
    EXPECT_FALSE(mapa->aviso()->isVisibleTo(&suya));
    EXPECT_TRUE(mapa->sinTeselas()->isVisibleTo(&suya));
    capturarPng(&suya, "empresa-ficha-donde-estamos");
}

// Each block builds its own sheet from a stored colour, a logo address and a reader. Guardar is
// enabled exactly when the choice differs from the stored colour, and that is what the blocks
// check from different starting points.
TEST(HojaColor, LasEleccionesYGuardar)
{
    const auto lector = [](QList<quint32> colores) {
        return [colores](QString) -> QCoro::Task<QList<quint32>> { co_return colores; };
    };
    // No colour, no logo: blue chosen, "Sin elegir", no logo section, Guardar off until a pick.
    {
        // The reader would return a colour if it were asked, so an empty logo section shows that
        // it never was.
        HojaColorEmpresa h(std::nullopt, "   ", nullptr, lector({0xFF112233}));
        EXPECT_FALSE(h.leyendoLogo()) << "an address of spaces reads nothing";
        EXPECT_FALSE(h.botonGuardar()->isEnabled());
        EXPECT_TRUE(h.casillaAzul()->isChecked());
        EXPECT_TRUE(h.seccionDelLogo()->isHidden());
        EXPECT_TRUE(h.casillaEmpresa()->accessibleName().endsWith("Sin elegir"));
        EXPECT_EQ(h.paleta().size(), 23);
        // Position 11 of the palette is the red 0xFFC62828, which the checks below expect by value
        // and by name.
        QTest::mouseClick(h.paleta().at(11), Qt::LeftButton, {}, QPoint(17, 17));
        EXPECT_EQ(h.elegido(), std::optional<quint32>(0xFFC62828u));
        EXPECT_TRUE(h.paleta().at(11)->elegida());
        EXPECT_TRUE(h.botonGuardar()->isEnabled());
        EXPECT_EQ(h.vistaPrevia()->accessibleName(), "Vista previa de un mensaje: Rojo");
        // Two levels: the outer one tells whether Guardar reported anything, the inner one holds
        // the colour, or nothing for the app's blue. A single optional could not tell "blue saved"
        // from "not saved".
        std::optional<std::optional<quint32>> guardado;
        h.alGuardar = [&](std::optional<quint32> c) { guardado = c; };
        QTest::mouseClick(h.botonGuardar(), Qt::LeftButton);
        EXPECT_EQ(guardado, std::optional<std::optional<quint32>>(0xFFC62828u));
    }
    // No colour, a logo with colours, untouched: its first colour is proposed.
    {
        HojaColorEmpresa h(std::nullopt, "https://x/logo.png", nullptr, lector({0xFF0B6E9E, 0xFFC62828}));
        // The reading is awaited even though this reader answers at once, because the sheet takes
        // its result in later.
        ASSERT_TRUE(esperarQue([&] { return !h.leyendoLogo(); }));
        EXPECT_EQ(h.elegido(), std::optional<quint32>(0xFF0B6E9Eu));
        EXPECT_FALSE(h.casillaAzul()->isChecked());
        EXPECT_TRUE(h.botonGuardar()->isEnabled());
        // One swatch for each of the two colours read, the proposed one and the other.
        EXPECT_EQ(h.casillaEmpresa()->findChildren<BotonMuestraColorEmp *>().size(), 2);
        EXPECT_TRUE(h.paleta().at(0)->elegida()) << "the same colour in the palette is marked too";
    }
    // No colour: a pick before the logo is read stays.
    {
        HojaColorEmpresa h(std::nullopt, "https://x/logo.png", nullptr, lector({0xFF0B6E9E}));
        EXPECT_TRUE(h.leyendoLogo());
        // Choosing blue changes nothing visible, as blue was already the choice. It still counts
        // as a pick, and the logo's colour must not replace it when the reading ends.
        h.elegir(std::nullopt);
        ASSERT_TRUE(esperarQue([&] { return !h.leyendoLogo(); }));
        EXPECT_EQ(h.elegido(), std::nullopt);
        // Blue is what is stored, so there is nothing to save.
        EXPECT_FALSE(h.botonGuardar()->isEnabled());
    }
    // A stored colour: only the logo's colours far from it; blue removes it; itself again disables.
    {
        // The first logo colour differs from the stored one by 2 in blue, a squared distance of 4
        // against the 2304 required, so it is left out as the same colour. The red is far enough
        // and stays.
        HojaColorEmpresa h(0xFF1F7AE0, "https://x/logo.png", nullptr, lector({0xFF1F7AE2, 0xFFC62828}));
        ASSERT_TRUE(esperarQue([&] { return !h.leyendoLogo(); }));
        EXPECT_EQ(h.otrosDelLogo(), QList<quint32>{0xFFC62828u});
        EXPECT_FALSE(h.seccionDelLogo()->isHidden());
        EXPECT_EQ(h.casillaEmpresa()->toolTip(), "Azul") << "named by the earlier palette";
        EXPECT_FALSE(h.botonGuardar()->isEnabled());
        // Blue means no colour of the company's own, which differs from the stored one, so it can
        // be saved.
        QTest::mouseClick(h.casillaAzul(), Qt::LeftButton);
        EXPECT_TRUE(h.botonGuardar()->isEnabled());
        std::optional<std::optional<quint32>> guardado;
        h.alGuardar = [&](std::optional<quint32> c) { guardado = c; };
        QTest::mouseClick(h.botonGuardar(), Qt::LeftButton);
        // The outer value is asserted first: reading the inner one without it would be undefined
        // if Guardar had reported nothing.
        ASSERT_TRUE(guardado.has_value());
        EXPECT_EQ(*guardado, std::nullopt) << "the stored colour is removed";
        // The sheet still compares with the colour it was opened with, so choosing that one again
        // leaves nothing to save.
        QTest::mouseClick(static_cast<QAbstractButton *>(h.casillaEmpresa()), Qt::LeftButton);
        EXPECT_FALSE(h.botonGuardar()->isEnabled());
        capturarPng(&h, "empresa-hoja-color");
    }
}

// The swatches take their colour from the same theme function as the rest of the app. A swatch
// painted with the raw value could differ from the buttons it is meant to preview.
TEST(MuestrasColor, ElColorComoLoPintaLaApp)
{
    EXPECT_EQ(colorMuestraEmp(std::nullopt), TaColor::marcaSolida(std::nullopt).actual());
    EXPECT_EQ(colorMuestraEmp(0x001F7AE0u), colorMuestraEmp(0xFF1F7AE0u)) << "the top byte does not count";
    // The top byte 12 is ignored and the colour treated as FFC62828. qint64 holds that number as a
    // positive one, which a signed 32-bit integer could not.
    EXPECT_EQ(colorMuestraEmp(0x12C62828u), TaColor::marcaSolida(qint64(0xFFC62828)).actual());
    BotonMuestraColorEmp b(0xFF0B6E9E, QString::fromUtf8("Azul océano"), false, {});
    EXPECT_EQ(b.toolTip(), QString::fromUtf8("Azul océano"));
    EXPECT_EQ(b.accessibleName(), QString::fromUtf8("Azul océano"));
    EXPECT_FALSE(b.isChecked());
    // The chosen state is the button's checked state, so it can be read back through isChecked().
    b.setElegida(true);
    EXPECT_TRUE(b.isChecked());
    VistaPreviaColorEmp v(0xFF123456);
    EXPECT_EQ(v.accessibleName(), "Vista previa de un mensaje: El color del logo");
    // The accessible name must follow a change of colour, since for someone using a screen reader
    // it is all the preview says.
    v.setArgb(std::nullopt);
    EXPECT_EQ(v.accessibleName(), "Vista previa de un mensaje: El azul de Tandelo");
}

// "Editar información" is one column: each label sits on top of its field, at the field's left
// edge, so long labels ("Actividades (separadas por coma)") never push the fields into a second
// column.
TEST(HojaEditarInfo, CadaRotuloVaEncimaDeSuCampo)
{
    EmpresaInfo info;
    info.nombre = QStringLiteral("Norte");
    info.industria = QStringLiteral("Comercio");
    HojaEditarInfoEmpresa hoja(info);
    hoja.resize(560, 900);
    hoja.show();
    // Positions are measured below, and they mean nothing until the window is shown and its layout
    // has run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    const struct {
        const char *rotulo, *campo;
    } casos[] = {{"Nombre", "infoNombre"},       {"Industria", "infoIndustria"},
                 {"Misión", "infoMision"},       {"Visión", "infoVision"},
                 {"Descripción", "infoDescripcion"}, {"Actividades (separadas por coma)", "infoActividades"},
                 {"Sitio web", "infoSitio"},     {"Teléfono", "infoTelefono"},
                 {"Dirección", "infoDireccion"}};
    for (const auto &c : casos) {
        QLabel *rotulo = nullptr;
        // The labels are found by the text they show and the fields by their object name, so
        // rewording a label means changing this table too.
        for (QLabel *l : hoja.findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(c.rotulo))
                rotulo = l;
        auto *campo = hoja.findChild<QWidget *>(QString::fromUtf8(c.campo));
        ASSERT_TRUE(rotulo && campo) << c.rotulo;
        // Label and field may sit in different parents, so both are mapped to the sheet's
        // coordinates before they are compared.
        const QRect r(rotulo->mapTo(&hoja, QPoint(0, 0)), rotulo->size());
        const QRect f(campo->mapTo(&hoja, QPoint(0, 0)), campo->size());
        // QRect's bottom() is the last row inside the rectangle, top plus height minus 1. A label
        // at 10 with a height of 20 ends at 29, and a field starting at 30 passes.
        EXPECT_LE(r.bottom(), f.top()) << c.rotulo << ": above its field";
        // Two pixels are allowed for the small insets a style may add around a field.
        EXPECT_LE(std::abs(r.left() - f.left()), 2) << c.rotulo << ": at the field's left edge";
    }
    capturarPng(&hoja, QStringLiteral("emp_ficha_editar_info"));
}
