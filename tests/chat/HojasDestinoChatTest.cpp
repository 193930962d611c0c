// The sheets of what a chat shared: the frame (title, count, "Cerrar", the empty state), the
// caption of each item, the documents (sort orders, symbols and colours, sizes, the menu) and the
// places (coordinates, hostile values, the menu, opening in Maps), built offscreen and driven
// with clicks on their painted parts.
#include "chat/info/HojaAudiosChat.h"
#include "chat/info/HojaDestinoChat.h"
#include "chat/info/HojaGaleriaChat.h"
#include "chat/info/VisorVideoSheet.h"
#include "media/imagenes/TaBloquesMedia.h"
#include "media/reproductores/TaReproductores.h"
#include "model/TaMiniatura.h"
#include "support/JugadorDePrueba.h"
#include "chat/info/HojaDocumentosChat.h"
#include "chat/info/HojaEncuestasChat.h"
#include "chat/info/HojaUbicacionesChat.h"
#include "kit/TaMenuCompartir.h"
#include "kit/TaNoDisponible.h"
#include "support/AlmacenDePrueba.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QMimeData>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QHelpEvent>
#include <QToolTip>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Counts minutes from a fixed morning, so hora(30) is 10:30 on 5 March 2026. Nothing depends on
// the clock of the machine, and AutorYHora can look for "2026" in the text.
QDateTime hora(int minutos) { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)).addSecs(minutos * 60); }

// An empty `minutos` leaves `ts` unset, which is how a file without a time is made. The default
// empty `url` makes a file that cannot be opened yet.
Mensaje doc(const char *id, const char *nombre, qint64 tamano, std::optional<int> minutos, const char *url = "")
{
    Mensaje m;
    m.id = QString::fromUtf8(id);
    m.tipo = QStringLiteral("archivo");
    m.nombreArchivo = QString::fromUtf8(nombre);
    m.tamano = tamano;
    // Tests whether a value is there, not the value itself: 0 still sets a time, 10:00.
    if (minutos)
        m.ts = hora(*minutos);
    m.url = QString::fromUtf8(url);
    m.autorNombre = QStringLiteral("Bea");
    return m;
}

// Passes the coordinates on untouched, so a case can leave one out or hand in NaN or 91 and the
// sheet has to cope with it.
Mensaje lugar(const char *id, std::optional<double> lat, std::optional<double> lng, const char *nombre = "")
{
    Mensaje m;
    m.id = QString::fromUtf8(id);
    m.tipo = QStringLiteral("ubicacion");
    m.lat = lat;
    m.lng = lng;
    m.ubicacion = QString::fromUtf8(nombre);
    m.autorNombre = QStringLiteral("Bea");
    m.ts = hora(0);
    return m;
}

// Media addresses built on this prefix count as stored files once a ConPrefijo has set it. The
// prefix is global state, so a test that needs it must hold that guard.
const QString kAlmacen = QStringLiteral("http://127.0.0.1:9/almacen/o/");

// Swaps the global download prefix for the length of a scope. `antes` is initialised before the
// constructor's body runs, so it holds the old value, and the destructor puts it back even when an
// ASSERT leaves the test early. It has to be a named local: a temporary would restore the prefix
// at once.
struct ConPrefijo {
    QString antes = TaMiniatura::prefijoDescarga();
    explicit ConPrefijo(const QString &p) { TaMiniatura::fijarPrefijoDescarga(p); }
    ~ConPrefijo() { TaMiniatura::fijarPrefijoDescarga(antes); }
};

// Every message made here has the same time, 10:00, so a sheet's order in the tests that use it
// comes from the order handed in and not from `ts`.
Mensaje media(const char *id, const char *tipo, const QString &url, QStringList imagenes = {})
{
    Mensaje m;
    m.id = QString::fromUtf8(id);
    m.tipo = QString::fromUtf8(tipo);
    m.url = url;
    m.imagenes = std::move(imagenes);
    m.autorNombre = QStringLiteral("Bea");
    m.ts = hora(0);
    return m;
}

// Turns a menu into a list of strings, so one comparison checks the entries, their order, the
// dividers and what is disabled. A divider becomes "—" and a disabled "Abrir" becomes "Abrir
// (no)". A submenu shows only as its own entry; its contents need a second call.
QStringList textos(QMenu *m)
{
    QStringList r;
    for (QAction *a : m->actions())
        r << (a->isSeparator() ? QStringLiteral("—") : a->text() + (a->isEnabled() ? "" : " (no)"));
    return r;
}

} // namespace

TEST(AutorFechaChat, AutorYHora)
{
    Mensaje m;
    m.autorNombre = QStringLiteral("Bea");
    EXPECT_EQ(taAutorFechaChat(m, nullptr), "Bea");   // no time: the author alone
    m.ts = hora(0);
    const QString c = taAutorFechaChat(m, nullptr);
    EXPECT_TRUE(c.startsWith("Bea · ")) << c.toStdString();
    EXPECT_TRUE(c.contains("2026")) << c.toStdString();
    // Without an author the separator stays, so the text starts with " · ". Only when the time is
    // missing too does the result become empty.
    m.autorNombre.clear();
    EXPECT_TRUE(taAutorFechaChat(m, nullptr).startsWith(" · "));   // nobody to name
    m.ts.reset();
    EXPECT_EQ(taAutorFechaChat(m, nullptr), "");
}

TEST(HojaDocumentosChat, OrdenesSimbolosYTamanos)
{
    // "b" and "d" tie in all three orders: same minute, same size, and names that differ only in
    // case. "c" lacks name, size and time, and "e" shares its size of 0, so the ties at the end of
    // the list are covered as well.
    const QList<Mensaje> docs{doc("a", "informe.pdf", 2000, 10), doc("b", "Acta.docx", 5000, 30), doc("c", "", 0, std::nullopt),
                              doc("d", "acta.DOCX", 5000, 30), doc("e", "zeta.tar.gz", 0, 20)};
    // Reduces the sorted messages to their ids, so a failure prints two short lists.
    const auto ids = [](const QList<Mensaje> &l) {
        QStringList r;
        for (const Mensaje &m : l)
            r << m.id;
        return r;
    };
    // By date, newest first; the same time keeps the conversation's order; no time comes last.
    EXPECT_EQ(ids(HojaDocumentosChat::ordenados(docs, OrdenDoc::fecha)), QStringList({"b", "d", "e", "a", "c"}));
    // By size, largest first; equal sizes keep their order; 0 last.
    EXPECT_EQ(ids(HojaDocumentosChat::ordenados(docs, OrdenDoc::tamano)), QStringList({"b", "d", "a", "c", "e"}));
    // By name, ignoring case (equal names keep their order); a nameless file sorts as "Archivo".
    EXPECT_EQ(ids(HojaDocumentosChat::ordenados(docs, OrdenDoc::nombre)), QStringList({"b", "d", "c", "a", "e"}));

    // Upper and lower case endings must agree, "x.tar.gz" goes by its last ending, and a name
    // without a dot takes the general document symbol. "n.txt" and "n.json" share a symbol but not
    // a colour, so the colour cannot be worked out from the symbol.
    const struct {
        const char *nombre;
        const char *simbolo;
        TaColor color;
    } casos[] = {{"a.PDF", "doc.richtext.fill", TaColor::rojo()},   {"a.pdf", "doc.richtext.fill", TaColor::rojo()},
                 {"x.tar.gz", "doc.zipper", TaColor::gris()},      {"sinpunto", "doc.fill", TaColor::morado()},
                 {"n.txt", "doc.plaintext.fill", TaColor::azul()}, {"n.json", "doc.plaintext.fill", TaColor::morado()},
                 {"h.xlsx", "tablecells.fill", TaColor::verde()},  {"p.key", "rectangle.fill.on.rectangle.fill", TaColor::naranja()},
                 {"f.HEIC", "photo.fill", TaColor::morado()},      {"v.mkv", "film.fill", TaColor::morado()},
                 {"Archivo", "doc.fill", TaColor::morado()}};
    for (const auto &c : casos) {
        EXPECT_EQ(HojaDocumentosChat::simbolo(QString::fromUtf8(c.nombre)), QString::fromUtf8(c.simbolo)) << c.nombre;
        EXPECT_TRUE(HojaDocumentosChat::color(QString::fromUtf8(c.nombre)) == c.color) << c.nombre;
    }
    EXPECT_EQ(HojaDocumentosChat::textoTamano(0), "");
    // A negative size is treated like an unknown one and gives no text, not a figure with a minus
    // sign.
    EXPECT_EQ(HojaDocumentosChat::textoTamano(-5), "");
    // Only asks for some text: the exact wording of a size is not fixed here.
    EXPECT_FALSE(HojaDocumentosChat::textoTamano(2400000).isEmpty());
    EXPECT_EQ(HojaDocumentosChat::nombreVisible(doc("x", "", 0, 0)), "Archivo");
}

TEST(HojaDocumentosChat, MarcoOrdenYMenu)
{
    // Declared before the sheet because the callback writes to it by reference; locals go in
    // reverse order, so it outlives the sheet.
    QList<Mensaje> irA;
    HojaDocumentosChat h(nullptr, [&](const Mensaje &m) { irA << m; });
    h.show();
    // Empty: the unavailable view, no count.
    h.fijarMensajes({});
    EXPECT_TRUE(h.muestraVacio());
    EXPECT_EQ(h.vacio()->descripcion(), "Todavía no se ha compartido ningún archivo en este chat.");
    // isHidden() reads the label's own flag. isVisible() would also be false whenever the window
    // around it was not shown, and would prove less.
    EXPECT_TRUE(h.subtitulo()->isHidden());
    EXPECT_EQ(h.botonCerrar()->objectName(), "docsChat.cerrar");
    EXPECT_EQ(h.botonCerrar()->text(), "Cerrar");
    // One: "1"; the order starts at "Fecha".
    h.fijarMensajes({doc("a", "informe.pdf", 2000, 10, "https://x/a"), doc("b", "", 5000, 30)});
    EXPECT_FALSE(h.muestraVacio());
    EXPECT_EQ(h.subtitulo()->text(), "2");
    EXPECT_EQ(h.orden(), OrdenDoc::fecha);
    EXPECT_EQ(h.ids(), QStringList({"b", "a"}));
    // The button ids of the group are the OrdenDoc values, so the two must stay in step. The click
    // goes through the real selector instead of calling fijarOrden(). "b" leads in every order
    // here: it is later (30 against 10), larger (5000 against 2000) and sorts as "Archivo".
    QTest::mouseClick(h.selectorOrden()->button(int(OrdenDoc::nombre)), Qt::LeftButton);
    EXPECT_EQ(h.ids(), QStringList({"b", "a"}));   // "Archivo" before "informe.pdf"
    QTest::mouseClick(h.selectorOrden()->button(int(OrdenDoc::tamano)), Qt::LeftButton);
    EXPECT_EQ(h.ids(), QStringList({"b", "a"}));
    h.fijarOrden(OrdenDoc::fecha);
    // A file still uploading: "Abrir" disabled; the menu copies "Archivo" and goes to the message.
    QMenu *m = h.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Abrir (no)", "Copiar nombre", "—", "Ir al mensaje"}));
    // Entries are looked up by object name, so these names are part of what the sheet must keep
    // even if the visible text changes.
    m->findChild<QAction *>("copiarNombre")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Archivo");
    m->findChild<QAction *>("irAlMensaje")->trigger();
    // ASSERT and not EXPECT, because the next line reads the first element and must not run on an
    // empty list.
    ASSERT_EQ(irA.size(), 1);
    EXPECT_EQ(irA[0].id, "b");
    EXPECT_FALSE(h.isVisible());   // closed after going to it
    delete m;
    // Without onIr: no divider, no "Ir al mensaje".
    HojaDocumentosChat sin(nullptr, {});
    // This file has an address, so "Abrir" comes out enabled, unlike the one above.
    sin.fijarMensajes({doc("a", "informe.pdf", 2000, 10, "https://x/a")});
    QMenu *m2 = sin.menuDe(0);
    EXPECT_EQ(textos(m2), QStringList({"Abrir", "Copiar nombre"}));
    delete m2;
    // The row's painted open button says what it does; the rest of the row does not.
    sin.resize(640, 600);
    sin.show();
    // Lets the pending show and layout events run first, since the button's rectangle depends on
    // the size the list ends up with.
    QApplication::processEvents();
    const QRect boton = sin.rectAbrir(0);
    QWidget *vp = sin.lista()->viewport();
    // The button is painted and is no widget of its own, so the help event goes to the list's
    // viewport with a position inside the button. sendEvent() delivers it before returning, which
    // lets the next line read the tooltip.
    QHelpEvent sobreBoton(QEvent::ToolTip, boton.center(), vp->mapToGlobal(boton.center()));
    QApplication::sendEvent(vp, &sobreBoton);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ver el archivo"));
    QToolTip::hideText();
    for (bool oscuro : {false, true}) {
        // Lives for one pass of the loop, so the capture has to be taken inside it.
        ConApariencia a(oscuro);
        // A mix for the captures: a long name, a large and a small file, and one with no name,
        // size, time or address.
        sin.fijarMensajes({doc("a", "informe-trimestral-de-ventas-y-compras.pdf", 2400000, 10, "https://x/a"),
                           doc("b", "planos.zip", 81000000, 12), doc("c", "notas.txt", 900, 14), doc("d", "", 0, std::nullopt)});
        sin.resize(640, 600);
        sin.show();
        QApplication::processEvents();
        capturarPng(&sin, oscuro ? "hoja-documentos-oscuro" : "hoja-documentos-claro");
    }
}

TEST(HojaUbicacionesChat, CoordenadasYValoresHostiles)
{
    // Each ordered comparison with NaN is false, so a check written as "below -90 or above 90"
    // would let it through. That is why it has a case of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The text rounds to five decimals: 19.4326077 becomes 19.43261 and -99.133208 becomes
    // -99.13321. One missing or invalid half drops the whole pair. The limits are included, so -90
    // and 180 are accepted while 91 and -180.5 are not, and 0, 0 is a real place.
    const struct {
        const char *caso;
        std::optional<double> lat, lng;
        const char *texto;
    } casos[] = {
        {"un lugar", 19.4326077, -99.133208, "19.43261, -99.13321"},
        {"cero y cero cuentan", 0.0, 0.0, "0.00000, 0.00000"},
        {"solo latitud", 10.0, std::nullopt, "Sin coordenadas"},
        {"solo longitud", std::nullopt, 10.0, "Sin coordenadas"},
        {"no es un número", nan, 10.0, "Sin coordenadas"},
        {"infinito", 10.0, inf, "Sin coordenadas"},
        {"latitud fuera de rango", 91.0, 10.0, "Sin coordenadas"},
        {"longitud fuera de rango", 10.0, -180.5, "Sin coordenadas"},
        {"los extremos valen", -90.0, 180.0, "-90.00000, 180.00000"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(HojaUbicacionesChat::textoCoordenadas(lugar("x", c.lat, c.lng)), QString::fromUtf8(c.texto)) << c.caso;
    // Without a name the card falls back to a general title; with one, the name is the title.
    EXPECT_EQ(HojaUbicacionesChat::titulo(lugar("x", 1.0, 1.0)), "Ubicación compartida");
    EXPECT_EQ(HojaUbicacionesChat::titulo(lugar("x", 1.0, 1.0, "Zócalo")), "Zócalo");
}

TEST(HojaUbicacionesChat, TarjetasMenuYMapas)
{
    QList<Mensaje> irA;
    HojaUbicacionesChat h(nullptr, [&](const Mensaje &m) { irA << m; });
    QList<std::tuple<double, double, QString>> abiertos;
    // Takes the place of the real opener, so the test starts no map program and can see which
    // coordinates and name were passed.
    h.setAbrirMapas([&](double lat, double lng, const QString &n) {
        abiertos << std::make_tuple(lat, lng, n);
        return true;
    });
    h.resize(640, 700);
    h.show();
    h.fijarMensajes({});
    EXPECT_TRUE(h.muestraVacio());
    EXPECT_EQ(h.vacio()->descripcion(), "Todavía no se ha compartido ninguna ubicación aquí.");
    EXPECT_EQ(h.botonCerrar()->objectName(), "ubicChat.cerrar");
    // "b" has a latitude out of range and no longitude, which makes row 1 the card without
    // coordinates for the click and menu checks below.
    h.fijarMensajes({lugar("a", 19.4326077, -99.133208, "Zócalo"), lugar("b", 91.0, std::nullopt)});
    EXPECT_EQ(h.ids(), QStringList({"a", "b"}));   // oldest first, as handed in
    EXPECT_EQ(h.subtitulo()->text(), "2");
    QApplication::processEvents();
    // The card's painted button opens the place; on a card without coordinates it does nothing.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectBoton(0).center());
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(std::get<2>(abiertos[0]), "Zócalo");
    // The count must stay at 1: the click lands on the second card's button, but nothing is sent
    // to the opener.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectBoton(1).center());
    EXPECT_EQ(abiertos.size(), 1);
    // The menu: copying writes six decimals with a full stop.
    QMenu *m = h.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Abrir en Mapas", "Copiar coordenadas", "—", "Ir al mensaje"}));
    m->findChild<QAction *>("copiarCoordenadas")->trigger();
    // The copy is finer than the card: 19.4326077 is copied as 19.432608 but shown as 19.43261.
    EXPECT_EQ(QApplication::clipboard()->text(), "19.432608, -99.133208");
    delete m;
    m = h.menuDe(1);
    // Entries that need coordinates stay in the menu, disabled, so both cards offer the same list.
    EXPECT_EQ(textos(m), QStringList({"Abrir en Mapas (no)", "Copiar coordenadas (no)", "—", "Ir al mensaje"}));
    delete m;
    for (bool oscuro : {false, true}) {
        ConApariencia a(oscuro);
        QApplication::processEvents();
        capturarPng(&h, oscuro ? "hoja-ubicaciones-oscuro" : "hoja-ubicaciones-claro");
    }
    // Left for last because going to the message closes the sheet, and the captures above need it
    // open.
    m = h.menuDe(0);
    m->findChild<QAction *>("irAlMensaje")->trigger();
    delete m;
    ASSERT_EQ(irA.size(), 1);
    EXPECT_FALSE(h.isVisible());
}

TEST(HojaGaleriaChat, TeselasDeCadaMensaje)
{
    // It has a valid type and address, so only the deleted mark can keep it out.
    Mensaje borrada = media("x", "imagen", "u");
    borrada.eliminado = true;
    // An album gives one tile for each picture that has an address, and the tile's id carries the
    // original position: "g0", "", "g2" give "b-0" and "b-2", with no renumbering. An album with
    // only empty addresses gives none. The type is matched exactly, so "Imagen" with a capital is
    // left out.
    const QList<Mensaje> msgs{media("a", "imagen", "ua"),
                              media("b", "galeria", "", {"g0", "", "g2"}),
                              media("c", "video", "uc"),
                              media("d", "imagen", ""),
                              media("e", "galeria", "", {"", ""}),
                              borrada,
                              media("f", "Imagen", "uf"),
                              media("g", "texto", "ug")};
    QStringList ids;
    for (const ItemGaleria &it : HojaGaleriaChat::items(msgs))
        ids << it.id + (it.esVideo ? "·v" : "");
    EXPECT_EQ(ids, QStringList({"a", "b-0", "b-2", "c·v"}));
}

TEST(HojaGaleriaChat, ClicsMenuYVideo)
{
    // The prefix and the test players come before the sheet, so they are still in place when the
    // sheet and its video are destroyed.
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    QList<Mensaje> irA;
    HojaGaleriaChat h(QStringLiteral("Fotos y videos"), [&](const Mensaje &m) { irA << m; });
    QStringList abiertas;
    // Receives the photo's address in place of the real viewer, so a click can be checked without
    // opening anything.
    h.setAbrirFoto([&](const QString &u) { abiertas << u; });
    h.resize(640, 600);
    h.show();
    h.fijarMensajes({});
    EXPECT_TRUE(h.muestraVacio());
    EXPECT_EQ(h.subtitulo()->text(), "0");   // the gallery says 0
    EXPECT_EQ(h.vacio()->descripcion(), "Todavía no hay fotos ni videos en este chat.");
    EXPECT_EQ(h.botonCerrar()->objectName(), "galeria.cerrar");
    // A video marked to be seen once still counts as a tile: the title says 4 for these four
    // messages, including the one whose address does not parse.
    Mensaje unaVez = media("v2", "video", kAlmacen + "b.mp4");
    unaVez.verUnaVez = true;
    h.fijarMensajes({media("f1", "imagen", kAlmacen + "a.jpg"), media("v1", "video", kAlmacen + "v.mp4"), unaVez,
                     media("r", "imagen", "no es una url ::")});
    EXPECT_EQ(h.subtitulo()->text(), "4");
    QApplication::processEvents();
    // A click on the photo's painted tile opens it and the gallery stays.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.lista()->visualRect(h.lista()->model()->index(0, 0)).center());
    EXPECT_EQ(abiertas, QStringList({kAlmacen + "a.jpg"}));
    EXPECT_TRUE(h.isVisible());
    // A video plays in its sheet over the gallery: the light copy first, then the file.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.lista()->visualRect(h.lista()->model()->index(1, 0)).center());
    ASSERT_NE(h.visor(), nullptr);
    // The player may appear only after some events have run, so the test waits for it before
    // reading its sources and state.
    ASSERT_TRUE(esperarQue([&] { return h.visor()->jugador() != nullptr; }));
    EXPECT_EQ(h.visor()->fuentes(), TaReproductorLigero::fuentesPara(QUrl(kAlmacen + "v.mp4")));
    EXPECT_EQ(h.visor()->fuentes().size(), 2);
    // It is already playing, with no second click inside the sheet.
    EXPECT_EQ(h.visor()->jugador()->estado(), TaJugador::Estado::Sonando);
    for (bool oscuro : {false, true}) {
        ConApariencia a(oscuro);
        QApplication::processEvents();
        capturarPng(&h, oscuro ? "hoja-galeria-oscuro" : "hoja-galeria-claro");
    }
    // Closing the video sheet pauses it.
    QPointer<TaJugador> j = h.visor()->jugador();
    h.visor()->botonCerrar()->click();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->estado(), TaJugador::Estado::EnPausa);
    // The menus: a video "Reproducir", a photo "Abrir"; a tile whose URL does not parse only goes to the message.
    QMenu *m = h.menuDe(1);
    EXPECT_EQ(textos(m), QStringList({"Reproducir", "Compartir…", "—", "Ir al mensaje"}));
    delete m;
    m = h.menuDe(3);
    EXPECT_EQ(textos(m), QStringList({"—", "Ir al mensaje"}));
    delete m;
    // The photo's menu comes last because its "Ir al mensaje" closes the gallery.
    m = h.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Abrir", "Compartir…", "—", "Ir al mensaje"}));
    m->findChild<QAction *>("irAlMensaje")->trigger();
    delete m;
    ASSERT_EQ(irA.size(), 1);
    EXPECT_EQ(irA[0].id, "f1");
    EXPECT_FALSE(h.isVisible());
}

TEST(VisorVideoSheet, SinDireccionValidaNoHayReproductor)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    // Three ways to be refused: no address, an address outside the prefix, and a local file. Each
    // must show the notice and create no player.
    for (const QString &url : {QString(), QStringLiteral("https://otro.sitio/v.mp4"), QStringLiteral("file:///etc/passwd")}) {
        VisorVideoSheet v(url);
        v.show();
        QApplication::processEvents();
        EXPECT_FALSE(v.disponible()) << url.toStdString();
        EXPECT_EQ(v.jugador(), nullptr) << url.toStdString();
        EXPECT_EQ(v.botonCerrar()->objectName(), "visorVideo.cerrar");
        auto *nd = v.findChild<TaNoDisponible *>();
        // Stops here if the notice is missing, since the next lines read through the pointer.
        ASSERT_NE(nd, nullptr);
        EXPECT_EQ(nd->titulo(), "Video no disponible");
        EXPECT_EQ(nd->descripcion(), "El archivo no tiene una dirección válida.");
    }
    EXPECT_EQ(jugadores.vivos(), 0);
}

TEST(HojaAudiosChat, UnSoloReproductorYTranscripcion)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    // Shared by both audio sheets below through a pointer, so it has to be declared before them
    // and outlive them.
    TaVozEnCurso voz;
    QList<Mensaje> irA;
    HojaAudiosChat h(nullptr, [&](const Mensaje &m) { irA << m; }, nullptr, &voz);
    h.resize(640, 600);
    h.show();
    h.fijarMensajes({});
    EXPECT_TRUE(h.muestraVacio());
    EXPECT_EQ(h.vacio()->descripcion(), "Todavía no hay notas de voz en este chat.");
    EXPECT_EQ(h.botonCerrar()->objectName(), "audiosChat.cerrar");
    Mensaje a = media("n1", "audio", kAlmacen + "n1.m4a");
    a.duracion = 12;
    // 18 characters repeated 30 times make 540, far more than a row can show on one line, so the
    // copy check further down can tell the whole text from a shortened one. The space at the end
    // must survive as well.
    a.transcripcion = QStringLiteral("Llego a las diez. ") .repeated(30);
    Mensaje b = media("n2", "audio", kAlmacen + "n2.m4a");
    b.duracion = 3;
    Mensaje c = media("n3", "audio", QString());   // still uploading: listed
    h.fijarMensajes({a, b, c});
    EXPECT_EQ(h.ids(), QStringList({"n1", "n2", "n3"}));   // the conversation's order
    EXPECT_EQ(h.subtitulo()->text(), "3");
    QApplication::processEvents();
    // The play button of the first row plays it through the one player; the second's takes over.
    const auto boton = [&](int fila) {
        const QRect caja = h.rectReproductor(fila);
        for (int x = caja.left(); x < caja.right(); x += 2)
            for (int y = caja.top(); y < caja.bottom(); y += 2)
                if (TaBloquesMedia::zona(a, QRectF(caja), TaOpcionesBloque{false, HojaAudiosChat::kAnchoReproductor}, QPointF(x, y)) ==
                    u"reproducir")
                    return QPoint(x, y);
        return QPoint();
    };
    const QPoint p1 = boton(0);
    ASSERT_FALSE(p1.isNull());
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, p1);
    // The key of the shared player is the id of the message that is playing, so a change from "n1"
    // to "n2" shows that the second row took it over.
    EXPECT_EQ(voz.clave(), "n1");
    const QPoint p2 = boton(1);
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, p2);
    EXPECT_EQ(voz.clave(), "n2");
    for (bool oscuro : {false, true}) {
        ConApariencia ap(oscuro);
        QApplication::processEvents();
        capturarPng(&h, oscuro ? "hoja-audios-oscuro" : "hoja-audios-claro");
    }
    // The menu: the transcription is copied whole; no divider before "Ir al mensaje".
    QMenu *m = h.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Copiar transcripción", "Ir al mensaje"}));
    m->findChild<QAction *>("copiarTranscripcion")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), a.transcripcion);
    delete m;
    m = h.menuDe(1);
    EXPECT_EQ(textos(m), QStringList({"Ir al mensaje"}));
    delete m;
    // With no way to go to the message and no transcription there is nothing to offer, yet
    // menuDe() still returns a menu, an empty one, that the caller must delete.
    HojaAudiosChat sin(nullptr, {}, nullptr, &voz);
    sin.fijarMensajes({b});
    m = sin.menuDe(0);
    EXPECT_TRUE(m->isEmpty());
    delete m;
}

TEST(HojaEncuestasChat, TarjetasVotosYNueva)
{
    // `votos` maps each voter to the index of an option, and `miUid` tells which of them is the
    // user: {"ana", 1} is the user's own vote for "Martes".
    const auto encuesta = [](const char *id, const char *pregunta, QMap<QString, qint64> votos = {}) {
        Mensaje m = media(id, "encuesta", QString());
        m.pregunta = QString::fromUtf8(pregunta);
        m.opciones = {QStringLiteral("Lunes"), QStringLiteral("Martes")};
        m.votos = votos;
        m.miUid = QStringLiteral("ana");
        return m;
    };
    Mensaje borrada = encuesta("x", "¿Borrada?");
    borrada.eliminado = true;
    QList<std::pair<QString, int>> votos;
    int nuevas = 0;
    QList<Mensaje> irA;
    HojaEncuestasChat h(nullptr, true, [&](const Mensaje &m) { irA << m; },
                        [&](const Mensaje &m, int i) { votos.append({m.id, i}); }, [&] { ++nuevas; });
    h.resize(640, 700);
    h.show();
    h.fijarMensajes({});
    EXPECT_TRUE(h.muestraVacio());
    EXPECT_EQ(h.vacio()->descripcion(), "Todavía no hay encuestas en este chat.");
    EXPECT_TRUE(h.subtitulo()->isHidden());
    EXPECT_EQ(h.botonCerrar()->objectName(), "encuestasChat.cerrar");
    // A message of another type, to show that the sheet filters the list itself: five messages go
    // in and three polls are listed.
    Mensaje texto = media("t", "texto", QString());
    h.fijarMensajes({encuesta("a", "¿Comida?", {{"bea", 0}}), borrada, texto, encuesta("b", ""), encuesta("c", "¿Viernes?", {{"ana", 1}, {"bea", 1}})});
    // All the polls have the same time, so this order is the reverse of the one handed in.
    EXPECT_EQ(h.ids(), QStringList({"c", "b", "a"}));   // newest first; the deleted one left out
    EXPECT_EQ(h.subtitulo()->text(), "3");
    QApplication::processEvents();
    // A click on an option row votes for it (on the user's own it takes the vote back: the store's rule).
    const QList<QRect> filas = h.rectsOpciones(0);
    ASSERT_EQ(filas.size(), 2);
    // Row 0 is "c", where the user has already voted for option 1. The sheet still reports the
    // plain pair {"c", 1} and leaves its meaning to the callback. Row 2 is "a", so the next click
    // gives {"a", 0}.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, filas[1].center());
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, h.rectsOpciones(2)[0].center());
    EXPECT_EQ(votos, (QList<std::pair<QString, int>>{{"c", 1}, {"a", 0}}));
    EXPECT_TRUE(h.isVisible());
    // Elsewhere on a card, nothing.
    QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, filas[0].topLeft() - QPoint(0, 14));
    EXPECT_EQ(votos.size(), 2);
    for (bool oscuro : {false, true}) {
        ConApariencia a(oscuro);
        QApplication::processEvents();
        capturarPng(&h, oscuro ? "hoja-encuestas-oscuro" : "hoja-encuestas-claro");
    }
    // "Copiar pregunta" copies it as stored, even empty.
    QApplication::clipboard()->setText("antes");
    QMenu *m = h.menuDe(1);
    EXPECT_EQ(textos(m), QStringList({"Copiar pregunta", "—", "Ir al mensaje"}));
    m->findChild<QAction *>("copiarPregunta")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
    delete m;
    // Where the user may not post: the button is disabled and says why.
    h.fijarPuedoEscribir(false);
    EXPECT_FALSE(h.botonNueva()->isEnabled());
    EXPECT_EQ(h.botonNueva()->toolTip(), "Solo los administradores publican aquí");
    // The right has to be given back before the click below, because click() does nothing on a
    // disabled button.
    h.fijarPuedoEscribir(true);
    EXPECT_EQ(h.botonNueva()->toolTip(), "Publicar una encuesta en este chat");
    h.botonNueva()->click();
    EXPECT_EQ(nuevas, 1);
    EXPECT_FALSE(h.isVisible());
    // Without onIr the menu has one entry; the empty state's button follows the right too.
    HojaEncuestasChat sin(nullptr, false, {}, {}, {});
    sin.fijarMensajes({encuesta("a", "¿Comida?")});
    m = sin.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Copiar pregunta"}));
    delete m;
    sin.fijarMensajes({});
    EXPECT_FALSE(sin.botonNuevaVacio()->isEnabled());
}

// Escape closes every sheet of the chat's info panel, as "Cerrar" does: Documentos, Ubicaciones
// and Notas de voz kept it (only the gallery answered to it), whatever had the focus inside.
TEST(HojaDestinoChat, EscapeCierraCadaHoja)
{
    ConPrefijo prefijo(kAlmacen);
    JugadoresDePrueba jugadores;
    TaVozEnCurso voz;
    // Functions that build the sheets, not the sheets themselves, so each one is created, closed
    // and destroyed before the next. Only the audio sheet captures anything, since it needs `voz`.
    const std::function<std::unique_ptr<HojaDestinoChat>()> hojas[] = {
        [] { return std::make_unique<HojaDocumentosChat>(nullptr, [](const Mensaje &) {}); },
        [] { return std::make_unique<HojaUbicacionesChat>(nullptr, [](const Mensaje &) {}); },
        [&] { return std::make_unique<HojaAudiosChat>(nullptr, [](const Mensaje &) {}, nullptr, &voz); },
        [] { return std::make_unique<HojaGaleriaChat>(QStringLiteral("Fotos y videos"), [](const Mensaje &) {}); },
        [] {
            return std::make_unique<HojaEncuestasChat>(nullptr, true, [](const Mensaje &) {}, [](const Mensaje &, int) {},
                                                       [] {});
        },
    };
    for (const auto &nueva : hojas) {
        const std::unique_ptr<HojaDestinoChat> h = nueva();
        const QString cual = h->windowTitle();
        h->resize(640, 600);
        // open() shows the dialog and returns at once; exec() would wait in its own event loop and
        // the key press below would never be sent.
        h->open();
        ASSERT_TRUE(h->isVisible()) << cual.toStdString();
        if (cual == QLatin1String("Documentos")) {
            capturarPng(h.get(), "chat_info_documentos_escape");
            capturarOscuro(h.get(), QStringLiteral("chat_info_documentos_escape"));
        }
        int cerrada = 0;
        // Counting the signal shows that the sheet ended as a dialog, and only once, instead of
        // just being hidden.
        QObject::connect(h.get(), &QDialog::finished, h.get(), [&] { ++cerrada; });
        // Once with the focus on the sheet's own control, as a click leaves it there.
        if (auto *lista = h->findChild<QListView *>())
            lista->setFocus();
        // The key goes to whichever child holds the focus, as it would for a user, so it fails if
        // that child keeps Escape for itself. A sheet with no focused child gets the key directly.
        QWidget *destino = h->focusWidget() ? h->focusWidget() : h.get();
        QTest::keyClick(destino, Qt::Key_Escape);
        EXPECT_FALSE(h->isVisible()) << cual.toStdString();
        EXPECT_EQ(cerrada, 1) << cual.toStdString();
    }
}

// "Compartir…" of a document and of a photo shares the stored file itself: fetched when an entry is
// chosen, then handed to its program or copied; a file of another server is not offered.
TEST(HojasDestinoChat, CompartirUnDocumentoOUnaFotoComoArchivo)
{
    AlmacenDePrueba almacen;
    // abridor() returns a reference to the opener shared by all these menus, so this copy is
    // needed to put it back at the end.
    std::function<bool(const QUrl &)> antes = TaMenuCompartir::abridor();
    QList<QUrl> abiertas;
    TaMenuCompartir::abridor() = [&](const QUrl &u) {
        abiertas << u;
        return true;
    };
    HojaDocumentosChat docs(nullptr, {});
    docs.show();
    // Kept in a variable because constData() points into it; doc() makes its own copy of the text.
    const QByteArray url = almacen.url(QStringLiteral("informe.pdf")).toUtf8();
    docs.fijarMensajes({doc("a", "Informe anual.pdf", 5009, 10, url.constData()), doc("b", "otro.pdf", 10, 5, "https://x/a")});
    QMenu *m = docs.menuDe(0);
    EXPECT_EQ(textos(m), QStringList({"Abrir", "Compartir…", "Copiar nombre"}));
    // Reached by position: "Compartir…" is the second entry, right after "Abrir", and the submenu
    // hangs from that action.
    auto *compartir = qobject_cast<TaMenuCompartir *>(m->actions().at(1)->menu());
    ASSERT_TRUE(compartir);
    // Sent by hand to stand for the submenu being opened, without showing it on screen.
    emit compartir->aboutToShow();
    EXPECT_EQ(textos(compartir),
              QStringList({"Guardar como…", "Abrir con la aplicación predeterminada", "Copiar"}));
    QApplication::processEvents();
    EXPECT_TRUE(almacen.pedidos.isEmpty());   // nothing fetched for a menu
    compartir->findChild<QAction *>("compartir:abrir")->trigger();
    // The file has to be fetched first, so the opener is called some time after the entry is
    // chosen.
    ASSERT_TRUE(esperarQue([&] { return abiertas.size() == 1; }));
    // The program receives a local copy named after the message, "Informe anual.pdf", and not
    // after the stored "informe.pdf".
    EXPECT_EQ(QFileInfo(abiertas[0].toLocalFile()).fileName(), "Informe anual.pdf");
    EXPECT_TRUE(abiertas[0].toLocalFile().startsWith(TaCacheVisor::raiz()));
    delete m;
    m = docs.menuDe(1);
    EXPECT_EQ(textos(m), QStringList({"Abrir", "Copiar nombre"}));   // another server's file
    delete m;

    HojaGaleriaChat galeria(QStringLiteral("Fotos y videos"), {});
    galeria.show();
    galeria.fijarMensajes({media("f1", "imagen", almacen.url(QStringLiteral("foto.png")))});
    m = galeria.menuDe(0);
    compartir = qobject_cast<TaMenuCompartir *>(m->actions().at(1)->menu());
    ASSERT_TRUE(compartir);
    // Emptied first, so the wait below cannot be satisfied by something copied earlier.
    QApplication::clipboard()->clear();
    compartir->findChild<QAction *>("compartir:copiar")->trigger();
    // mimeData() can be null, so it is checked before asking for an image.
    ASSERT_TRUE(esperarQue([&] { return QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasImage(); }));
    // Reading the size shows that the picture itself was copied, and not just its address.
    EXPECT_EQ(qvariant_cast<QImage>(QApplication::clipboard()->mimeData()->imageData()).size(), QSize(30, 20));
    delete m;
    // The replacement writes to the local `abiertas`, so it must not stay in place once this test
    // returns.
    TaMenuCompartir::abridor() = antes;
}
