// The main window's state and lifecycle on an in-memory server: what starts and stops when the
// user, the company and the area change, the commands, internal links, the chat on screen and the
// seen stamps.
#include "VentanaPrueba.h"

#include <gtest/gtest.h>

namespace {

struct Ventana : ::testing::Test {
    PartesVentana v;
    MainSplitModelo &m = *v.modelo;
};

} // namespace

TEST_F(Ventana, AlMostrarseCargaEmpresasYArrancaLaDeTrabajo)
{
    EXPECT_EQ(m.contenido(), MainSplitModelo::Contenido::preparando);
    ASSERT_TRUE(v.mostrar());
    EXPECT_EQ(v.bloqueos, QStringList{"u1"});
    EXPECT_TRUE(esperarQue([&] { return v.listas == QStringList{"u1"}; }));
    EXPECT_EQ(m.contenido(), MainSplitModelo::Contenido::split);
    EXPECT_EQ(m.empresaId(), "A");
    EXPECT_EQ(v.store.empresaId(), "A");
    EXPECT_EQ(v.store.uid(), "u1");
    EXPECT_EQ(v.dir.empresaId(), "A");
    EXPECT_EQ(m.seccion(), Seccion::chats);
    // The chats area starts nothing of its own.
    for (AreaQueAnota *a : {&v.feed, &v.trabajo, &v.empresa, &v.ajustes})
        EXPECT_TRUE(a->llamadas.isEmpty()) << a->llamadas.join(", ").toStdString();
}

TEST_F(Ventana, ContenidoSegunLaCarga)
{
    const struct {
        const char *nombre;
        std::vector<db::Value> empresas;
        MainSplitModelo::Contenido esperado;
    } casos[] = {
        {"con empresas", {db::Value::map({{"id", "A"}})}, MainSplitModelo::Contenido::split},
        {"sin empresas tras intentarlo", {}, MainSplitModelo::Contenido::sinEspacio},
    };
    for (const auto &c : casos) {
        PartesVentana p;
        p.escribir("membresias/u1", db::Value::map({{"empresas", db::Value(db::Array(c.empresas))}}));
        p.modelo->mostrar();
        ASSERT_TRUE(esperarQue([&] { return !p.ws.cargando(); })) << c.nombre;
        EXPECT_EQ(p.modelo->contenido(), c.esperado) << c.nombre;
    }
}

TEST_F(Ventana, CambiarDeAreaArrancaYSuelta)
{
    ASSERT_TRUE(v.mostrar());
    const struct {
        Seccion a;
        QStringList feed, trabajo, empresa, ajustes;   // what each area model heard
    } pasos[] = {
        {Seccion::feed, {"iniciar A u1 Ana"}, {}, {}, {}},
        // Leaving the feed for the work area stops the feed; the work area gets its link and starts.
        {Seccion::trabajo, {"detener"}, {"iniciar A u1 Ana"}, {}, {}},
        // Back to the feed: the work area is stopped (it lets go of its data later), the feed starts.
        {Seccion::feed, {"iniciar A u1 Ana"}, {"detener"}, {}, {}},
        {Seccion::empresa, {"detener"}, {}, {"iniciar A u1 Ana"}, {}},
        {Seccion::ajustes, {}, {}, {"detener"}, {"iniciar A u1 Ana"}},
        {Seccion::chats, {}, {}, {}, {"detener"}},
    };
    for (const auto &p : pasos) {
        v.limpiarLlamadas();
        m.setDestinoBarra(DestinoBarra::area(p.a));
        EXPECT_EQ(m.seccion(), p.a);
        EXPECT_EQ(v.feed.llamadas, p.feed) << textoSeccion(p.a).toStdString();
        EXPECT_EQ(v.trabajo.llamadas, p.trabajo) << textoSeccion(p.a).toStdString();
        EXPECT_EQ(v.empresa.llamadas, p.empresa) << textoSeccion(p.a).toStdString();
        EXPECT_EQ(v.ajustes.llamadas, p.ajustes) << textoSeccion(p.a).toStdString();
    }
    // The work area's link opens a chat in the chats area.
    ASSERT_TRUE(v.trabajo.onAbrirChat);
    m.setDestinoBarra(DestinoBarra::area(Seccion::trabajo));
    v.trabajo.onAbrirChat(QStringLiteral("c9"));
    EXPECT_EQ(m.seccion(), Seccion::chats);
    EXPECT_EQ(m.chatSelId(), QStringLiteral("c9"));
}

// An area left gives its memory back once the switch has settled: once for a burst of switches,
// never while nothing is left.
TEST_F(Ventana, UnAreaDejadaDevuelveSuMemoria)
{
    ASSERT_TRUE(v.mostrar());
    int devueltas = 0;
    m.devolverMemoria = [&] { ++devueltas; };
    girar(MainSplitModelo::kDevolverTrasSalirMs + 300);
    EXPECT_EQ(devueltas, 0) << "nothing was left";
    m.setDestinoBarra(DestinoBarra::area(Seccion::empresa));
    m.setDestinoBarra(DestinoBarra::area(Seccion::chats));
    girar(MainSplitModelo::kDevolverTrasSalirMs / 2);
    m.setDestinoBarra(DestinoBarra::area(Seccion::trabajo));
    girar(MainSplitModelo::kDevolverTrasSalirMs / 2 + 200);
    EXPECT_EQ(devueltas, 0) << "the last switch restarts the wait";
    ASSERT_TRUE(esperarQue([&] { return devueltas == 1; }, MainSplitModelo::kDevolverTrasSalirMs + 2000));
    girar(MainSplitModelo::kDevolverTrasSalirMs + 300);
    EXPECT_EQ(devueltas, 1);
    m.setDestinoBarra(DestinoBarra::area(Seccion::chats));
    EXPECT_TRUE(esperarQue([&] { return devueltas == 2; }, MainSplitModelo::kDevolverTrasSalirMs + 2000));
}

// A shared post's card in a conversation opens the feed with that post: the feed starts first,
// then is told the post; the thread shown is left.
TEST_F(Ventana, UnaPublicacionCompartidaAbreElFeed)
{
    ASSERT_TRUE(v.mostrar());
    m.setChatSelId(QStringLiteral("c1"));
    v.limpiarLlamadas();
    m.abrirPublicacion(QStringLiteral("p1"));
    EXPECT_EQ(m.seccion(), Seccion::feed);
    EXPECT_EQ(v.feed.llamadas, (QStringList{"iniciar A u1 Ana", "abrirPublicacion p1"}));
    EXPECT_TRUE(v.trabajo.llamadas.isEmpty());
    // No post: nothing moves.
    m.setDestinoBarra(DestinoBarra::area(Seccion::chats));
    v.limpiarLlamadas();
    m.abrirPublicacion(QString());
    EXPECT_EQ(m.seccion(), Seccion::chats);
    EXPECT_TRUE(v.feed.llamadas.isEmpty());
}

// The settings' Administración opens a section of the company area ("Reportes", "Solicitudes de
// ingreso"): the window moves to the company area, which starts first and is then told the section.
TEST_F(Ventana, AjustesAbreUnaSeccionDeLaEmpresa)
{
    ASSERT_TRUE(v.mostrar());
    m.setDestinoBarra(DestinoBarra::area(Seccion::ajustes));
    ASSERT_TRUE(v.ajustes.onAbrirEmpresa);
    v.limpiarLlamadas();
    v.ajustes.onAbrirEmpresa(QStringLiteral("reportes"));
    EXPECT_EQ(m.seccion(), Seccion::empresa);
    EXPECT_EQ(v.empresa.llamadas, (QStringList{"iniciar A u1 Ana", "abrirSeccion reportes"}));
    // No section: nothing moves.
    m.setDestinoBarra(DestinoBarra::area(Seccion::chats));
    v.limpiarLlamadas();
    m.abrirSeccionEmpresa(QString());
    EXPECT_EQ(m.seccion(), Seccion::chats);
    EXPECT_TRUE(v.empresa.llamadas.isEmpty());
}

TEST_F(Ventana, CambioDeEmpresaConAjustesALaVista)
{
    ASSERT_TRUE(v.mostrar());
    m.setDestinoBarra(DestinoBarra::area(Seccion::ajustes));
    m.setChatSelId(QStringLiteral("c1"));
    v.limpiarLlamadas();
    // The settings area switches company through its hook.
    ASSERT_TRUE(v.ajustes.onCambiarEspacio);
    v.ajustes.onCambiarEspacio(QStringLiteral("B"));
    EXPECT_EQ(m.empresaId(), "B");
    EXPECT_EQ(v.store.empresaId(), "B");
    EXPECT_EQ(v.dir.empresaId(), "B");
    EXPECT_FALSE(m.chatSelId());
    // The new company's start replaces the old one's: no stop first.
    EXPECT_EQ(v.ajustes.llamadas, QStringList{"iniciar B u1 Ana"});
    // An unknown company changes nothing.
    v.ajustes.onCambiarEspacio(QStringLiteral("Z"));
    EXPECT_EQ(m.empresaId(), "B");
}

TEST_F(Ventana, Comandos)
{
    ASSERT_TRUE(v.mostrar());
    TaComandos comandos(nullptr);
    m.cablearComandos(comandos);
    const struct {
        const char *nombre;
        std::function<void()> antes;
        std::function<void()> hacer;
        Seccion seccion;
        ModoColumnaChats modo;
        std::optional<HojaLista> hoja;
        std::optional<QString> chat;
    } casos[] = {
        {"irA feed", [] {}, [&] { comandos.irA(Seccion::feed); }, Seccion::feed, ModoColumnaChats::chats(), {}, {}},
        {"nuevo desde otra área", [&] { comandos.irA(Seccion::empresa); }, [&] { comandos.nuevo(HojaLista::nuevaNota); },
         Seccion::chats, ModoColumnaChats::chats(), HojaLista::nuevaNota, {}},
        {"hilos globales desde el feed", [&] { comandos.irA(Seccion::feed); }, [&] { comandos.hilosGlobales(); },
         Seccion::chats, ModoColumnaChats::hilosGlobales(), {}, {}},
        {"volver con el feed a la vista no cambia de área",
         [&] {
             m.setChatSelId(QStringLiteral("c1"));
             m.verHilosDeChat("c1", "Uno");
             comandos.irA(Seccion::feed);
             m.verHilosGlobales();   // the column's mode, without a section change
             comandos.irA(Seccion::feed);
         },
         [&] { comandos.volverAChats(); }, Seccion::feed, ModoColumnaChats::chats(), {}, QStringLiteral("c1")},
        {"volver deja el chat que había", [&] { m.setDestinoBarra(DestinoBarra::area(Seccion::chats)); m.setChatSelId(QStringLiteral("c2")); m.verHilosDeChat("c2", "Dos"); },
         [&] { comandos.volverAChats(); }, Seccion::chats, ModoColumnaChats::chats(), {}, QStringLiteral("c2")},
    };
    for (const auto &c : casos) {
        m.setHojaLista(std::nullopt);
        m.setChatSelId(std::nullopt);
        c.antes();
        c.hacer();
        EXPECT_EQ(m.seccion(), c.seccion) << c.nombre;
        EXPECT_EQ(m.modoChats(), c.modo) << c.nombre;
        EXPECT_EQ(m.hojaLista(), c.hoja) << c.nombre;
        EXPECT_EQ(m.chatSelId(), c.chat) << c.nombre;
        EXPECT_FALSE(m.hiloSel()) << c.nombre;
    }
}

TEST_F(Ventana, EntrarEnModoHilosEmpiezaSinHilo)
{
    ASSERT_TRUE(v.mostrar());
    HiloRef hilo;
    hilo.padre.id = QStringLiteral("m1");
    hilo.chatId = QStringLiteral("c1");
    m.setHiloSel(hilo);
    m.verHilosDeChat("c1", "Uno");
    EXPECT_FALSE(m.hiloSel());
    m.setHiloSel(hilo);
    m.verHilosGlobales();
    EXPECT_FALSE(m.hiloSel());
    // Same chat, different titles: different modes.
    EXPECT_NE(ModoColumnaChats::hilosDeChat("c1", "Uno"), ModoColumnaChats::hilosDeChat("c1", "Otro"));
}

TEST_F(Ventana, EnlacesInternos)
{
    ASSERT_TRUE(v.mostrar());
    const struct {
        const char *nombre;
        TaEnlaceInterno enlace;
        QString empresa;
        std::optional<QString> chat;
        bool aviso;
    } casos[] = {
        {"de la empresa activa", TaEnlaceInterno::chat("A", "c1"), "A", QStringLiteral("c1"), false},
        {"de otra empresa mía", TaEnlaceInterno::chat("B", "c2"), "B", QStringLiteral("c2"), false},
        {"un mensaje abre su chat", TaEnlaceInterno::mensaje("A", "c3", "m1"), "A", QStringLiteral("c3"), false},
        {"sin chat se descarta", TaEnlaceInterno::chat("A", ""), "A", std::nullopt, false},
        {"de una empresa ajena", TaEnlaceInterno::chat("Z", "c4"), "A", std::nullopt, true},
    };
    for (const auto &c : casos) {
        m.setDestinoBarra(DestinoBarra::area(Seccion::feed));
        m.verHilosGlobales();
        v.ws.setActivo(Empresa{"A", "Alfa"});
        m.setChatSelId(std::nullopt);
        m.cerrarAviso();
        v.puerta.setChatPendiente(c.enlace);
        EXPECT_FALSE(v.puerta.chatPendiente()) << c.nombre;   // taken once
        EXPECT_EQ(m.empresaId(), c.empresa) << c.nombre;
        EXPECT_EQ(m.chatSelId(), c.chat) << c.nombre;
        EXPECT_FALSE(m.chatPorAbrir()) << c.nombre;
        if (c.chat) {
            EXPECT_EQ(m.seccion(), Seccion::chats) << c.nombre;
            EXPECT_TRUE(m.modoChats().esChats()) << c.nombre;
        }
        ASSERT_EQ(m.avisoEnlaceChat().has_value(), c.aviso) << c.nombre;
        if (c.aviso) {
            EXPECT_EQ(m.avisoEnlaceChat()->titulo, "No se pudo abrir el chat");
            EXPECT_EQ(m.avisoEnlaceChat()->mensaje, "Ese chat es de un espacio de trabajo al que ya no perteneces.");
        }
    }
}

TEST_F(Ventana, EnlaceQueLlegaMientrasCarga)
{
    v.puerta.setChatPendiente(TaEnlaceInterno::chat("B", "c7"));
    m.mostrar();
    // While the companies load the link waits.
    EXPECT_TRUE(v.ws.cargando());
    EXPECT_TRUE(v.puerta.chatPendiente());
    ASSERT_TRUE(esperarQue([&] { return !v.ws.cargando(); }));
    EXPECT_FALSE(v.puerta.chatPendiente());
    EXPECT_EQ(m.empresaId(), "B");
    EXPECT_EQ(m.chatSelId(), QStringLiteral("c7"));
    EXPECT_EQ(v.store.empresaId(), "B");
}

TEST_F(Ventana, RutaEnPantalla)
{
    ASSERT_TRUE(v.mostrar());
    const struct {
        const char *nombre;
        std::function<void()> hacer;
        std::optional<QString> ruta;
    } casos[] = {
        {"sin chat", [&] { m.setChatSelId(std::nullopt); }, std::nullopt},
        {"con chat", [&] { m.setChatSelId(QStringLiteral("c1")); }, QStringLiteral("empresas/A/chats/c1")},
        {"con la columna de hilos", [&] { m.verHilosDeChat("c1", "Uno"); }, std::nullopt},
        {"de vuelta a la lista", [&] { m.volverAChats(); }, QStringLiteral("empresas/A/chats/c1")},
        {"en otra área", [&] { m.setDestinoBarra(DestinoBarra::area(Seccion::feed)); }, std::nullopt},
    };
    for (const auto &c : casos) {
        c.hacer();
        EXPECT_EQ(m.rutaEnPantalla(), c.ruta) << c.nombre;
        ASSERT_FALSE(v.numeros.rutas.isEmpty());
        EXPECT_EQ(v.numeros.rutas.last(), c.ruta) << c.nombre;   // reported at every change
    }
}

TEST_F(Ventana, NumerosDelArea)
{
    ASSERT_TRUE(v.mostrar());
    TaCuentasVentana listo;
    listo.listo = true;
    listo.c1 = true;
    listo.noLeidos = 3;
    listo.feed = 1;
    listo.trabajo = 2;
    listo.empresa = 4;
    listo.invitaciones = 5;
    TaCuentasVentana sinC1 = listo;
    sinC1.c1 = false;
    TaCuentasVentana sinLeer = listo;
    sinLeer.listo = false;
    const struct {
        const char *nombre;
        TaCuentasVentana cuentas;
        int noLeidos;
        QMap<Seccion, int> numeros;
    } casos[] = {
        {"sin leer todavía", sinLeer, 0, {}},
        {"c1 apagado", sinC1, 3, {}},
        {"listo", listo, 3, {{Seccion::feed, 1}, {Seccion::trabajo, 2}, {Seccion::empresa, 4}, {Seccion::ajustes, 5}}},
    };
    for (const auto &c : casos) {
        v.numeros.poner("A", c.cuentas);
        EXPECT_EQ(m.noLeidos(), c.noLeidos) << c.nombre;
        EXPECT_EQ(m.numerosArea(), c.numeros) << c.nombre;
    }
    // Another company's counts are not this one's.
    v.ws.setActivo(Empresa{"B", "Beta"});
    EXPECT_EQ(m.noLeidos(), 0);
    EXPECT_TRUE(m.numerosArea().isEmpty());
}

// The sidebar's unread chats: the counters' own, plus the list's unread chats they do not hold;
// the one on screen as its row reads it: read while she reads it (the window in front, her read
// mark on it), unread when she marked it so or the window is behind. Each change of the chats, of
// the counters or of the window is taken at once.
TEST_F(Ventana, NoLeidosSiguenALosChatsALosContadoresYALaPantalla)
{
    ASSERT_TRUE(v.mostrar());
    // Read once, then `sinLeer` messages of u2's; `marcado`: marked unread (her mark taken away).
    const auto chat = [&](const char *id, int sinLeer, bool marcado = false) {
        std::map<std::string, db::Value> datos{{"titulo", db::Value(id)},
                                               {"miembros", db::Value(db::Array{db::Value("u1"), db::Value("u2")})},
                                               {"esGrupo", db::Value(true)},
                                               {"ultimoAutorUid", db::Value("u2")},
                                               {"ultimoTs", db::Value(db::Timestamp{200, 0})},
                                               {"noLeidos", db::Value::map({{"u1", sinLeer}})}};
        if (!marcado)
            datos["leido"] = db::Value::map({{"u1", db::Value(db::Timestamp{100, 0})}});
        v.escribir(std::string("empresas/A/chats/") + id, db::Value(db::MapEntries(datos.begin(), datos.end())));
    };
    chat("c1", 2);
    chat("c2", 1);
    chat("c3", 0);
    ASSERT_TRUE(esperarQue([&] { return v.store.chats().size() == 3; }));
    TaCuentasVentana cuentas;
    cuentas.listo = true;
    cuentas.c1 = true;
    cuentas.noLeidos = 1;
    cuentas.rutasNoLeidas = {QStringLiteral("empresas/A/chats/c2")};
    v.numeros.poner("A", cuentas);
    EXPECT_EQ(m.noLeidos(), 2) << "c2 from the counters, c1 from the list";
    m.setChatSelId(QStringLiteral("c1"));
    EXPECT_EQ(m.noLeidos(), 1) << "the chat on screen is being read";
    m.setChatSelId(QStringLiteral("c3"));
    EXPECT_EQ(m.noLeidos(), 2);
    m.setChatSelId(QStringLiteral("c1"));
    EXPECT_EQ(m.noLeidos(), 1);
    m.setVentanaActiva(false);
    EXPECT_EQ(m.noLeidos(), 2) << "the window behind: nobody reads it";
    m.setVentanaActiva(true);
    EXPECT_EQ(m.noLeidos(), 1);
    chat("c1", 0, true);   // "Marcar no leído" on the chat on screen
    EXPECT_TRUE(esperarQue([&] { return m.noLeidos() == 2; })) << m.noLeidos();
    chat("c1", 0);         // and "Marcar leído"
    EXPECT_TRUE(esperarQue([&] { return m.noLeidos() == 1; })) << m.noLeidos();
    chat("c1", 2);

    chat("c3", 4);   // new messages in a chat that is not on screen
    EXPECT_TRUE(esperarQue([&] { return m.noLeidos() == 2; })) << m.noLeidos();
    cuentas.noLeidos = 2;
    cuentas.rutasNoLeidas.insert(QStringLiteral("empresas/A/chats/c3"));
    v.numeros.poner("A", cuentas);
    EXPECT_EQ(m.noLeidos(), 2) << "c3 now counted by the counters, once";
    m.setChatSelId(std::nullopt);
    EXPECT_EQ(m.noLeidos(), 3) << "c1 is no longer on screen";
    chat("c1", 0);   // read on another device
    EXPECT_TRUE(esperarQue([&] { return m.noLeidos() == 2; })) << m.noLeidos();
}

// The sidebar's unread chats through every way a chat's part in them changes: each step's count is
// the one counting the whole list gives (the list follows only the chats a revision changed).
TEST_F(Ventana, NoLeidosEnCadaCambioDeLaLista)
{
    ASSERT_TRUE(v.mostrar());
    using Campos = std::vector<std::pair<std::string, db::Value>>;
    // Read once, then `sinLeer` messages of u2's.
    const auto poner = [&](const char *empresa, const char *id, int sinLeer, Campos mas = {}) {
        std::map<std::string, db::Value> datos{{"titulo", db::Value(id)},
                             {"miembros", db::Value(db::Array{db::Value("u1"), db::Value("u2")})},
                             {"esGrupo", db::Value(true)},
                             {"ultimoAutorUid", db::Value("u2")},
                             {"ultimoTs", db::Value(db::Timestamp{200, 0})},
                             {"leido", db::Value::map({{"u1", db::Value(db::Timestamp{100, 0})}})},
                             {"noLeidos", db::Value::map({{"u1", sinLeer}})}};
        for (auto &[k, val] : mas)
            datos[k] = val;
        v.escribir(std::string("empresas/") + empresa + "/chats/" + id, db::Value(datos));
    };
    poner("A", "c1", 2);
    poner("A", "c2", 1);
    poner("A", "c3", 0);
    poner("B", "b1", 5);
    ASSERT_TRUE(esperarQue([&] { return v.store.chats().size() == 3; }));
    TaCuentasVentana cuentas;
    cuentas.listo = true;
    cuentas.c1 = true;
    cuentas.noLeidos = 1;
    cuentas.rutasNoLeidas = {QStringLiteral("empresas/A/chats/c2")};
    v.numeros.poner("A", cuentas);
    TaCuentasVentana deB = cuentas;
    deB.noLeidos = 0;
    deB.rutasNoLeidas.clear();
    v.numeros.poner("B", deB);
    ASSERT_EQ(m.noLeidos(), 2) << "c2 from the counters, c1 from the list";

    const auto rutas = [&](int n, QSet<QString> r) {
        cuentas.noLeidos = n;
        cuentas.rutasNoLeidas = std::move(r);
        v.numeros.poner("A", cuentas);
    };
    const struct {
        const char *nombre;
        std::function<void()> hacer;
        int noLeidos;
    } pasos[] = {
        {"un chat leído recibe mensajes", [&] { poner("A", "c3", 4); }, 3},
        {"otro se lee", [&] { poner("A", "c1", 0); }, 2},
        {"uno sin leer se archiva", [&] { poner("A", "c3", 4, {{"archivadoPor", db::Value::map({{"u1", true}})}}); }, 1},
        {"y se desarchiva", [&] { poner("A", "c3", 4); }, 2},
        {"un canal sin leer, sin integrantes", [&] {
             v.escribir("empresas/A/chats/k1", db::Value::map({{"titulo", "Canal"}, {"esCanal", true},
                                                               {"ultimoAutorUid", "u2"},
                                                               {"ultimoTs", db::Value(db::Timestamp{200, 0})},
                                                               {"leido", db::Value::map({{"u1", db::Value(db::Timestamp{100, 0})}})},
                                                               {"noLeidos", db::Value::map({{"u1", 3}})}}));
         }, 3},
        {"un grupo abierto sin leer", [&] { poner("A", "g1", 1, {{"abierto", db::Value(true)}}); }, 4},
        {"del que sale", [&] {
             poner("A", "g1", 1, {{"abierto", db::Value(true)}, {"miembros", db::Value(db::Array{db::Value("u2")})}});
         }, 3},
        {"uno que los contadores ya cuentan recibe más", [&] { poner("A", "c2", 7); }, 3},
        {"los contadores pasan a contar c3", [&] {
             rutas(2, {QStringLiteral("empresas/A/chats/c2"), QStringLiteral("empresas/A/chats/c3")});
         }, 3},
        {"y dejan de contar c2", [&] { rutas(1, {QStringLiteral("empresas/A/chats/c3")}); }, 3},
        {"c2 se lee", [&] { poner("A", "c2", 0); }, 2},
        {"c3 en pantalla, contado por los contadores", [&] { m.setChatSelId(QStringLiteral("c3")); }, 2},
        {"el canal en pantalla", [&] { m.setChatSelId(QStringLiteral("k1")); }, 1},
        {"la ventana detrás", [&] { m.setVentanaActiva(false); }, 2},
        {"y al frente", [&] { m.setVentanaActiva(true); }, 1},
        {"uno borrado", [&] {
             ASSERT_TRUE(resultado(v.base->document("empresas/A/chats/k1").deleteDocument()).ok());
         }, 1},
        {"nada en pantalla", [&] { m.setChatSelId(std::nullopt); }, 1},
        {"otra empresa", [&] { v.ws.setActivo(Empresa{"B", "Beta"}); }, 1},
        {"en ella, b1 se lee", [&] { poner("B", "b1", 0); }, 0},
        {"de vuelta", [&] { v.ws.setActivo(Empresa{"A", "Alfa"}); }, 1},
        {"de vuelta, c1 sin leer", [&] { poner("A", "c1", 1); }, 2},
    };
    for (const auto &p : pasos) {
        p.hacer();
        EXPECT_TRUE(esperarQue([&] { return m.noLeidos() == p.noLeidos; })) << p.nombre << ": " << m.noLeidos();
        girar();   // what the step sets off later, too
        EXPECT_EQ(m.noLeidos(), p.noLeidos) << p.nombre;
    }
}

TEST_F(Ventana, SellosDeLoQueSeVe)
{
    m.setVentanaActiva(false);
    ASSERT_TRUE(v.mostrar());
    m.setDestinoBarra(DestinoBarra::area(Seccion::feed));
    EXPECT_TRUE(v.numeros.sellos.isEmpty());   // not active: nothing
    m.setVentanaActiva(true);
    EXPECT_EQ(v.numeros.sellos, QStringList{"feed A"});
    // Newer feed items while the feed is on screen: stamped again.
    TaCuentasVentana c;
    c.listo = true;
    c.masNuevoFeed = QDateTime::fromSecsSinceEpoch(1000);
    v.numeros.poner("A", c);
    EXPECT_EQ(v.numeros.sellos, (QStringList{"feed A", "feed A"}));
    m.setDestinoBarra(DestinoBarra::area(Seccion::empresa));
    EXPECT_EQ(v.numeros.sellos.last(), "memoria A");
    const qsizetype antes = v.numeros.sellos.size();
    m.setDestinoBarra(DestinoBarra::area(Seccion::trabajo));
    EXPECT_EQ(v.numeros.sellos.size(), antes);   // the work area has no stamp
    EXPECT_NE(m.claveSellos(), QString());
}

TEST_F(Ventana, ChatPorAbrirTrasCambiarDeEmpresa)
{
    ASSERT_TRUE(v.mostrar());
    m.setDestinoBarra(DestinoBarra::area(Seccion::ajustes));
    v.puerta.setChatPendiente(TaEnlaceInterno::chat("B", "c5"));
    EXPECT_EQ(m.seccion(), Seccion::chats);
    EXPECT_EQ(m.chatSelId(), QStringLiteral("c5"));
    EXPECT_FALSE(m.chatPorAbrir());
}

TEST_F(Ventana, AlIrse)
{
    ASSERT_TRUE(v.mostrar());
    m.setDestinoBarra(DestinoBarra::area(Seccion::trabajo));
    v.limpiarLlamadas();
    m.irse();
    EXPECT_EQ(v.feed.llamadas, QStringList{"detener"});
    EXPECT_EQ(v.empresa.llamadas, QStringList{"detener"});
    EXPECT_EQ(v.ajustes.llamadas, QStringList{"detener"});
    EXPECT_TRUE(v.trabajo.llamadas.isEmpty());
    ASSERT_FALSE(v.numeros.rutas.isEmpty());
    EXPECT_EQ(v.numeros.rutas.last(), std::nullopt);
}

TEST_F(Ventana, ChatSeleccionadoSegunLaLista)
{
    ASSERT_TRUE(v.mostrar());
    v.escribir("empresas/A/chats/c1", db::Value::map({{"titulo", "Uno"}, {"miembros", db::Value(db::Array{db::Value("u1")})}}));
    m.setChatSelId(QStringLiteral("c1"));
    ASSERT_TRUE(esperarQue([&] { return m.chatSel().has_value(); }));
    EXPECT_EQ(m.chatSel()->titulo, "Uno");
    // The chat leaves the list: the selection stays, the chat is gone; it comes back.
    ASSERT_TRUE(resultado(v.base->document("empresas/A/chats/c1").deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] { return !m.chatSel().has_value(); }));
    EXPECT_EQ(m.chatSelId(), QStringLiteral("c1"));
    v.escribir("empresas/A/chats/c1", db::Value::map({{"titulo", "Uno"}, {"miembros", db::Value(db::Array{db::Value("u1")})}}));
    EXPECT_TRUE(esperarQue([&] { return m.chatSel().has_value(); }));
}

// Areas the window makes on demand (pedirArea): asked for only when one is on screen or something
// opens in it, once; leaving the window stops only those that were made.
TEST_F(Ventana, LasAreasSePidenCuandoSeMuestran)
{
    for (Seccion s : {Seccion::feed, Seccion::trabajo, Seccion::empresa, Seccion::ajustes})
        m.fijarArea(s, nullptr);
    QList<Seccion> pedidas;
    const QMap<Seccion, AreaQueAnota *> areas{
        {Seccion::feed, &v.feed}, {Seccion::trabajo, &v.trabajo}, {Seccion::empresa, &v.empresa}, {Seccion::ajustes, &v.ajustes}};
    m.pedirArea = [&](Seccion s) -> TaModeloArea * {
        pedidas << s;
        return areas.value(s);
    };
    ASSERT_TRUE(v.mostrar());
    m.setChatSelId(QStringLiteral("c1"));
    EXPECT_TRUE(pedidas.isEmpty()) << "asked for while the chats show";

    const struct {
        Seccion a;
        QList<Seccion> pedidas;   // all the asks so far
        QStringList feed, trabajo;
    } pasos[] = {
        {Seccion::feed, {Seccion::feed}, {"iniciar A u1 Ana"}, {}},
        {Seccion::trabajo, {Seccion::feed, Seccion::trabajo}, {"detener"}, {"iniciar A u1 Ana"}},
        {Seccion::feed, {Seccion::feed, Seccion::trabajo}, {"iniciar A u1 Ana"}, {"detener"}},
        {Seccion::chats, {Seccion::feed, Seccion::trabajo}, {"detener"}, {}},
    };
    for (const auto &p : pasos) {
        v.limpiarLlamadas();
        m.setDestinoBarra(DestinoBarra::area(p.a));
        EXPECT_EQ(pedidas, p.pedidas) << textoSeccion(p.a).toStdString();
        EXPECT_EQ(v.feed.llamadas, p.feed) << textoSeccion(p.a).toStdString();
        EXPECT_EQ(v.trabajo.llamadas, p.trabajo) << textoSeccion(p.a).toStdString();
    }
    // Opening a section of the company area asks for it, then starts it and opens the section.
    v.limpiarLlamadas();
    m.abrirSeccionEmpresa(QStringLiteral("reportes"));
    EXPECT_EQ(pedidas.count(Seccion::empresa), 1);
    EXPECT_EQ(v.empresa.llamadas, (QStringList{"iniciar A u1 Ana", "abrirSeccion reportes"}));
    // Leaving: the company area (on screen) stops; settings, never made, are not asked for.
    v.limpiarLlamadas();
    m.irse();
    EXPECT_EQ(v.empresa.llamadas, QStringList{"detener"});
    EXPECT_FALSE(pedidas.contains(Seccion::ajustes));
    EXPECT_TRUE(v.ajustes.llamadas.isEmpty());
}

// A password-reset link kept by the gate: once the window shows with the companies loaded, Settings
// with its item "restablecer" and the link's code, taken once.
TEST_F(Ventana, EnlaceDeRestablecimientoAbreAjustesConSuCodigo)
{
    v.puerta.setRestablecerPendiente(QStringLiteral("ABCD-EF23"));
    m.mostrar();
    EXPECT_TRUE(v.ws.cargando());
    EXPECT_TRUE(v.puerta.restablecerPendiente()) << "kept while the companies load";
    ASSERT_TRUE(esperarQue([&] { return !v.puerta.restablecerPendiente(); }));
    EXPECT_EQ(m.seccion(), Seccion::ajustes);
    EXPECT_TRUE(v.ajustes.llamadas.contains(QStringLiteral("abrirElemento restablecer ABCD-EF23")))
        << v.ajustes.llamadas.join(", ").toStdString();

    // Shown already: at once.
    m.setDestinoBarra(DestinoBarra::area(Seccion::feed));
    v.ajustes.llamadas.clear();
    v.puerta.recibirURL(QUrl(QStringLiteral("tandelo://restablecer?codigo=WXYZ-2345")));
    EXPECT_FALSE(v.puerta.restablecerPendiente());
    EXPECT_EQ(m.seccion(), Seccion::ajustes);
    EXPECT_TRUE(v.ajustes.llamadas.contains(QStringLiteral("abrirElemento restablecer WXYZ-2345")))
        << v.ajustes.llamadas.join(", ").toStdString();
}
