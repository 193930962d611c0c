// The three-column window on a real embedded service: the sidebar, the chats column with the
// company's chats, the detail placeholder, the routing of every area, the company switch and the
// column widths. PNG captures in light and dark.
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "app/ventana/MainSplit.h"
#include "app/arranque/TaMedidorCuadros.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/HilosStore.h"
#include "app/ventana/SidebarView.h"
#include "app/ventana/VentanaPrincipal.h"
#include "kit/TaNoDisponible.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/BorradoresStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/TaMiniatura.h"
#include "media/visor/TaFiltroURL.h"
#include "VentanaPrueba.h"
#include "support/VentanaDePrueba.h"
#include "model/sesion/AuthModel.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"
#include "model/TaMedicion.h"
#include "theme/controles/TaContador.h"
#include "theme/color/TaPintura.h"
#include "theme/texto/TaLineaCortada.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include <QTest>

#include <map>

using db::Value;

namespace {

Value ts(qint64 segundos) { return Value(db::Timestamp{segundos, 0}); }

struct VentanaVista : VentanaSobreServicio {
    NumerosDePrueba numeros;
    bool salio = false;

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        const std::string u = ana.toStdString();
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa Diseño"}, {"B", "Beta"}}));
        for (const char *emp : {"A", "B"}) {
            ASSERT_TRUE(e.escribir(std::string("empresas/") + emp + "/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
            ASSERT_TRUE(e.escribir(std::string("empresas/") + emp + "/usuarios/u2", Value::map({{"nombre", "Beto Ruiz"}})));
        }
        const auto chat = [&](const char *id, const char *titulo, const char *previa, qint64 cuando, int noLeidos) {
            return e.escribir(std::string("empresas/A/chats/") + id,
                              Value::map({{"titulo", titulo},
                                          {"miembros", Value(db::Array{Value(u), Value("u2")})},
                                          {"esGrupo", true},
                                          {"ultimoMensaje", previa},
                                          {"ultimoAutorUid", "u2"},
                                          {"ultimoTs", ts(cuando)},
                                          {"noLeidos", Value::map({{u, noLeidos}})}}));
        };
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(chat("c1", "Diseño", "¿Vemos la maqueta a las cinco?", ahora - 60, 3));
        ASSERT_TRUE(chat("c2", "Ventas", "Cerrado el trato con el cliente", ahora - 3600, 0));
        ASSERT_TRUE(chat("c3", "Soporte", "Gracias por la ayuda", ahora - 86400 * 2, 120));
        iniciarModelos();
    }

    void abrir(QSize tam = {1180, 720}, MainSplit::Fabricas fabricas = {})
    {
        v = std::make_unique<MainSplit>(*e.db, *auth, *ws, &numeros, std::move(fabricas), [this] { salio = true; });
        v->resize(tam);
        v->show();
        ASSERT_TRUE(esperarQue([&] { return v->paginaActual() == v->split(); }));
        ASSERT_TRUE(esperarQue([&] { return v->chats()->modelo()->rowCount() == 3; }));
    }
    TaNoDisponible *detalle() const { return qobject_cast<TaNoDisponible *>(v->detalleActual()); }
    TaNoDisponible *contenido() const { return qobject_cast<TaNoDisponible *>(v->contenidoActual()); }
};

} // namespace

TEST_F(VentanaVista, TresColumnasConLaListaYElMarcador)
{
    abrir();
    EXPECT_EQ(v->split()->count(), 3);
    EXPECT_EQ(v->contenidoActual(), v->chats());
    ASSERT_NE(detalle(), nullptr);
    EXPECT_EQ(detalle()->titulo(), "Selecciona una conversación");
    EXPECT_EQ(detalle()->descripcion(), "Elige un chat de la lista o crea uno nuevo.");
    // The list: latest first, the unread count on its row.
    const ListaChatsModelo *m = v->chats()->modelo();
    EXPECT_EQ(m->index(0).data(ListaChatsModelo::TituloRol).toString(), "Diseño");
    EXPECT_EQ(m->index(0).data(ListaChatsModelo::NoLeidosRol).toInt(), 3);
    EXPECT_EQ(m->index(2).data(ListaChatsModelo::NoLeidosRol).toInt(), 120);
    EXPECT_EQ(v->chats()->lista()->visualRect(m->index(1)).height(), ListaChatsDelegado::kAltoFila);
    // The bottom bar.
    EXPECT_EQ(v->barra()->rotuloMio(), "Ana Pérez");
    EXPECT_EQ(v->barra()->rotuloEmpresa(), "Alfa Diseño");
    // The window starts the user's block store.
    EXPECT_TRUE(v->bloqueos().escuchando());
    EXPECT_EQ(v->bloqueos().uid(), ana);
    // With the cloud functions given, the window owns a thread store that the chat list starts.
    EXPECT_EQ(v->hilosStore(), nullptr);
    v->fijarNube(sinNube());
    ASSERT_NE(v->hilosStore(), nullptr);
    EXPECT_TRUE(esperarQue([&] { return v->hilosStore()->decidido(); }));
    EXPECT_EQ(v->hilosStore()->chatsConocidos().size(), 3);

    // The sidebar's badges follow the counters: none until they are read.
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::chats), 0);
    EXPECT_FALSE(v->barra()->filas()->conteo(Seccion::feed));
    TaCuentasVentana c;
    c.listo = c.c1 = true;
    c.noLeidos = 3;   // the three chats of the list, none read yet
    c.rutasNoLeidas = {"empresas/A/chats/c1", "empresas/A/chats/c2", "empresas/A/chats/c3"};
    c.feed = 7;
    c.invitaciones = 120;
    numeros.poner("A", c);
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::chats), 3);
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::feed), 7);
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::ajustes), 120);

    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(30);
        capturarPng(v.get(), oscuro ? "chat_ventana_oscuro" : "chat_ventana_claro");
    }

    // Choosing a chat shows it in the detail column and reports it to the counters.
    QListView *lista = v->chats()->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(m->index(1)).center());
    EXPECT_EQ(v->modelo().chatSelId(), QStringLiteral("c2"));
    ASSERT_NE(v->conversacion(), nullptr);
    EXPECT_EQ(v->detalleActual(), v->conversacion());
    EXPECT_EQ(v->conversacion()->titulo()->text(), "Ventas");
    EXPECT_EQ(v->conversacion()->idCargado(), "c2");
    EXPECT_TRUE(v->conversacion()->msgs()->escuchando());
    ASSERT_FALSE(numeros.rutas.isEmpty());
    EXPECT_EQ(numeros.rutas.last(), QStringLiteral("empresas/A/chats/c2"));
    capturarPng(v.get(), "chat_ventana_chat_elegido");
}

// The Chats badge counts every unread chat of the company once: those the counters list, and a
// channel or a space's chat the whole company reads, which only the chat list shows unread (the
// list said "2 sin leer" beside no badge). The chat on screen is being read and does not count.
TEST_F(VentanaVista, ElMarcadorDeChatsCuentaCanalesYEspacios)
{
    abrir();
    TaCuentasVentana c;
    c.listo = true;
    c.noLeidos = 3;
    c.rutasNoLeidas = {"empresas/A/chats/c1", "empresas/A/chats/c2", "empresas/A/chats/c3"};
    numeros.poner("A", c);
    ASSERT_EQ(v->barra()->filas()->conteo(Seccion::chats), 3);
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    const std::string u = ana.toStdString();
    const auto abierto = [&](const char *id, const char *titulo, std::vector<std::pair<std::string, Value>> extra) {
        std::map<std::string, Value> campos{{"titulo", Value(titulo)},
                                            {"ultimoMensaje", Value("Nuevo aviso")},
                                            {"ultimoAutorUid", Value("u2")},
                                            {"ultimoTs", ts(ahora - 30)},
                                            {"noLeidos", Value::map({{u, 2}})}};
        for (auto &[k, val] : extra)
            campos[k] = std::move(val);
        return e.escribir(std::string("empresas/A/chats/") + id, Value(campos));
    };
    ASSERT_TRUE(abierto("c4", "Anuncios", {{"esCanal", Value(true)}}));
    ASSERT_TRUE(abierto("c5", "Obra norte", {{"espacioId", Value("s1")}, {"grupoDeEspacio", Value(true)}}));
    ASSERT_TRUE(esperarQue([&] { return v->chats()->modelo()->rowCount() == 5; }));
    EXPECT_TRUE(esperarQue([&] { return v->barra()->filas()->conteo(Seccion::chats) == 5; }));
    capturarPng(v.get(), "chat_marcador_canales_espacios");

    // The channel opened: on screen, it is not counted; the counters catching up change nothing.
    const ListaChatsModelo *m = v->chats()->modelo();
    int fila = -1;
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i).data(ListaChatsModelo::TituloRol).toString() == "Anuncios")
            fila = i;
    ASSERT_GE(fila, 0);
    QListView *lista = v->chats()->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(m->index(fila)).center());
    EXPECT_EQ(v->modelo().chatSelId(), QStringLiteral("c4"));
    EXPECT_TRUE(esperarQue([&] { return v->barra()->filas()->conteo(Seccion::chats) == 4; }));
    c.noLeidos = 4;
    c.rutasNoLeidas.insert("empresas/A/chats/c5");
    numeros.poner("A", c);
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::chats), 4);
}

// Ana blocked Beto: the Chats badge counts a chat unread as its row shows it. Groups and a
// channel whose last message is his count nothing (the service counts none of his messages for
// her; only the list's record says unread); one where a message she sees is unread still counts;
// letting him be counts his again.
TEST_F(VentanaVista, ElMarcadorDeChatsNoCuentaLoDeQuienBloqueo)
{
    abrir();
    const std::string u = ana.toStdString();
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(e.escribir("bloqueos/" + u + "/personas/u2", Value::map({{"uid", Value("u2")}})));
    ASSERT_TRUE(esperarQue([&] { return v->bloqueos().bloqueados().contains(QStringLiteral("u2")); }));
    // Each chat's last message Beto's, unread; the messages written after the chat, so that the
    // service counts them on it.
    const auto chat = [&](const char *id, bool canal) {
        return e.escribir(std::string("empresas/A/chats/") + id,
                          Value::map({{"titulo", Value(id)},
                                      {"miembros", canal ? Value(db::Array{Value("u2")})
                                                         : Value(db::Array{Value(u), Value("u2"), Value("u3")})},
                                      {canal ? "esCanal" : "esGrupo", Value(true)},
                                      {"ultimoMensaje", Value("de Beto")},
                                      {"ultimoAutorUid", Value("u2")},
                                      {"ultimoTs", ts(ahora - 10)}}));
    };
    const auto mensaje = [&](const char *chatId, const char *id, const char *autor, qint64 haceSeg) {
        return e.escribir(std::string("empresas/A/chats/") + chatId + "/mensajes/" + id,
                          Value::map({{"autorUid", Value(autor)}, {"texto", Value("hola")}, {"ts", ts(ahora - haceSeg)}}));
    };
    for (const char *id : {"c1", "c2", "c3", "c4"})
        ASSERT_TRUE(chat(id, id == std::string("c4")));
    // In c2 Carla wrote before him: hers is unread.
    ASSERT_TRUE(mensaje("c2", "m0", "u3", 20));
    for (const char *id : {"c1", "c2", "c3", "c4"})
        ASSERT_TRUE(mensaje(id, "m1", "u2", 10));
    // The counters as the service keeps them: c2, for Carla's message.
    TaCuentasVentana c;
    c.listo = true;
    c.noLeidos = 1;
    c.rutasNoLeidas = {"empresas/A/chats/c2"};
    numeros.poner("A", c);
    ASSERT_TRUE(esperarQue([&] { return v->chats()->modelo()->rowCount() == 4; }));
    EXPECT_TRUE(esperarQue([&] { return v->barra()->filas()->conteo(Seccion::chats) == 1; }))
        << "only c2: " << v->barra()->filas()->conteo(Seccion::chats).value_or(-1);
    const ListaChatsModelo *m = v->chats()->modelo();
    EXPECT_EQ(m->index(m->fila("c2")).data(ListaChatsModelo::MiConteoRol).toInt(), 1);
    EXPECT_EQ(m->index(m->fila("c1")).data(ListaChatsModelo::MiConteoRol).toInt(), 0);
    capturarPng(v.get(), "chat_marcador_sin_bloqueados");

    // He writes again in the channel: still nothing for her.
    ASSERT_TRUE(e.escribir("empresas/A/chats/c4/mensajes/m2",
                           Value::map({{"autorUid", Value("u2")}, {"texto", Value("otra")}, {"ts", ts(ahora - 5)}})));
    ASSERT_TRUE(chat("c4", true));
    QTest::qWait(200);
    EXPECT_EQ(v->barra()->filas()->conteo(Seccion::chats), 1);

    // Let go of him: the list shows his messages again, and the badge counts them.
    db::Batch suelta;
    suelta.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse("bloqueos/" + u + "/personas/u2").value()));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(suelta)).ok());
    EXPECT_TRUE(esperarQue([&] { return v->barra()->filas()->conteo(Seccion::chats) == 4; }))
        << v->barra()->filas()->conteo(Seccion::chats).value_or(-1);
}

TEST_F(VentanaVista, CadaAreaEnSusColumnas)
{
    abrir();
    // The window in front: what it shows counts as seen.
    QApplication::setActiveWindow(v.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    numeros.sellos.clear();
    const struct {
        Seccion s;
        const char *titulo;
    } casos[] = {{Seccion::feed, "Feed"}, {Seccion::trabajo, "Trabajo"}, {Seccion::empresa, "Mi Empresa"},
                 {Seccion::ajustes, "Ajustes"}};
    for (const auto &c : casos) {
        // The sidebar row selects the area.
        QListView *areas = v->barra()->lista();
        const QModelIndex fila = areas->model()->index(int(todasSecciones().indexOf(c.s)), 0);
        QTest::mouseClick(areas->viewport(), Qt::LeftButton, {}, areas->visualRect(fila).center());
        EXPECT_EQ(v->modelo().seccion(), c.s) << c.titulo;
        ASSERT_NE(contenido(), nullptr) << c.titulo;
        EXPECT_EQ(contenido()->titulo(), QString::fromUtf8(c.titulo));
        EXPECT_FALSE(contenido()->descripcion().isEmpty());
        EXPECT_EQ(detalle()->titulo(), QString::fromUtf8(c.titulo));
        // An area whose screen is not built shows nothing of its items: its badge stays.
        EXPECT_TRUE(numeros.sellos.isEmpty()) << c.titulo << " " << numeros.sellos.join(',').toStdString();
    }
    capturarPng(v.get(), "chat_ventana_area_ajustes");
    // The menus' command goes back to the chats.
    v->comandos()->irA(Seccion::chats);
    EXPECT_EQ(v->contenidoActual(), v->chats());
    EXPECT_EQ(v->barra()->lista()->currentIndex().row(), 0);
    // The threads of the company: the column's placeholder, and back.
    v->comandos()->hilosGlobales();
    ASSERT_NE(v->contenidoActual(), v->chats());
    EXPECT_EQ(detalle()->titulo(), "Selecciona un hilo");
    EXPECT_EQ(detalle()->descripcion(), "Elige un hilo de la lista para verlo aquí.");
    capturarPng(v.get(), "chat_ventana_hilos");
    auto *volver = v->findChild<QToolButton *>(QStringLiteral("chats.hilos.volver"));
    ASSERT_NE(volver, nullptr);
    QTest::mouseClick(volver, Qt::LeftButton);
    EXPECT_EQ(v->contenidoActual(), v->chats());
}

// The other areas' screens are made when first shown, not with the window: the list's first frame
// does not pay for them. Each is asked for once; an area the factory has nothing for keeps the
// placeholder.
TEST_F(VentanaVista, LasAreasSeHacenAlMostrarlasUnaVez)
{
    QMap<Seccion, int> pedidas;
    std::map<Seccion, AreaQueAnota> modelos;
    MainSplit::Fabricas f;
    f.area = [&](Seccion s, QWidget *padre) -> MainSplit::PantallaArea {
        ++pedidas[s];
        if (s == Seccion::trabajo)
            return {};   // nothing for this one
        auto *contenido = new QLabel(QStringLiteral("contenido %1").arg(int(s)), padre);
        auto *detalle = new QLabel(QStringLiteral("detalle %1").arg(int(s)), padre);
        return {contenido, detalle, &modelos[s]};
    };
    abrir({1180, 720}, std::move(f));
    EXPECT_TRUE(pedidas.isEmpty()) << "made with the window";
    for (Seccion s : {Seccion::feed, Seccion::trabajo, Seccion::empresa, Seccion::ajustes})
        EXPECT_FALSE(v->areaHecha(s));
    EXPECT_EQ(v->contenidoActual(), v->chats());

    const struct {
        Seccion s;
        bool conPantalla;
        const char *titulo;
    } casos[] = {{Seccion::feed, true, "Feed"}, {Seccion::trabajo, false, "Trabajo"},
                 {Seccion::empresa, true, "Mi Empresa"}, {Seccion::ajustes, true, "Ajustes"}};
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (const auto &c : casos) {
            QListView *areas = v->barra()->lista();
            const QModelIndex fila = areas->model()->index(int(todasSecciones().indexOf(c.s)), 0);
            QTest::mouseClick(areas->viewport(), Qt::LeftButton, {}, areas->visualRect(fila).center());
            ASSERT_EQ(v->modelo().seccion(), c.s) << c.titulo;
            EXPECT_EQ(pedidas.value(c.s), 1) << c.titulo << " vuelta " << vuelta;
            EXPECT_EQ(v->areaHecha(c.s), c.conPantalla) << c.titulo;
            if (c.conPantalla) {
                auto *contenido = qobject_cast<QLabel *>(v->contenidoActual());
                ASSERT_NE(contenido, nullptr) << c.titulo;
                EXPECT_EQ(contenido->text(), QStringLiteral("contenido %1").arg(int(c.s)));
                EXPECT_TRUE(contenido->isVisible());
                EXPECT_EQ(qobject_cast<QLabel *>(v->detalleActual())->text(), QStringLiteral("detalle %1").arg(int(c.s)));
                // Started for the active company once made, as an area made with the window was.
                EXPECT_TRUE(modelos[c.s].llamadas.contains("iniciar A " + ana + " Ana Pérez")) << c.titulo;
            } else {
                ASSERT_NE(contenido(), nullptr) << c.titulo;
                EXPECT_EQ(contenido()->titulo(), QString::fromUtf8(c.titulo));
            }
            // Not made again: the area's columns are the same widgets each time.
            if (c.conPantalla) {
                EXPECT_EQ(v->pantallaDe(c.s).contenido, v->contenidoActual());
            }
        }
        v->comandos()->irA(Seccion::chats);
        EXPECT_EQ(v->contenidoActual(), v->chats());
    }
    // Leaving the feed stopped it; the work area, never made, was never started.
    EXPECT_TRUE(modelos[Seccion::feed].llamadas.contains(QStringLiteral("detener")));
    EXPECT_EQ(modelos.count(Seccion::trabajo), 0u);
    v.reset();   // before the area models it holds
}

// A post opened from a chat makes the feed when it was not made yet, and opens the post in it.
TEST_F(VentanaVista, UnaPublicacionAbiertaHaceElFeed)
{
    int pedidas = 0;
    AreaQueAnota feed;
    MainSplit::Fabricas f;
    f.area = [&](Seccion s, QWidget *padre) -> MainSplit::PantallaArea {
        if (s != Seccion::feed)
            return {};
        ++pedidas;
        return {new QLabel(QStringLiteral("muro"), padre), new QLabel(QStringLiteral("tarjeta"), padre), &feed};
    };
    abrir({1180, 720}, std::move(f));
    ASSERT_EQ(pedidas, 0);
    v->modelo().abrirPublicacion(QStringLiteral("p7"));
    EXPECT_EQ(pedidas, 1);
    EXPECT_EQ(v->modelo().seccion(), Seccion::feed);
    ASSERT_NE(qobject_cast<QLabel *>(v->contenidoActual()), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(v->contenidoActual())->text(), QStringLiteral("muro"));
    EXPECT_EQ(feed.llamadas, (QStringList{"iniciar A " + ana + " Ana Pérez", QStringLiteral("abrirPublicacion p7")}));
    v.reset();   // before the area model it holds
}

TEST_F(VentanaVista, MenuDeCuentaCambiaDeEmpresaYCierraSesion)
{
    abrir();
    QMenu *menu = v->barra()->menuCuenta();
    QAction *beta = menu->findChild<QAction *>(QStringLiteral("empresa:B"));
    QAction *alfa = menu->findChild<QAction *>(QStringLiteral("empresa:A"));
    ASSERT_NE(beta, nullptr);
    ASSERT_NE(alfa, nullptr);
    EXPECT_TRUE(alfa->isChecked());
    EXPECT_FALSE(beta->isChecked());
    v->modelo().setChatSelId(QStringLiteral("c1"));
    beta->trigger();
    EXPECT_EQ(ws->activo()->id, "B");
    EXPECT_EQ(v->store().empresaId(), "B");
    EXPECT_FALSE(v->modelo().chatSelId());
    EXPECT_EQ(v->barra()->rotuloEmpresa(), "Beta");
    ASSERT_TRUE(esperarQue([&] { return v->chats()->modelo()->rowCount() == 0; }));
    EXPECT_TRUE(v->chats()->findChild<QWidget *>(QStringLiteral("sinChats"))->isVisible());
    // "Nuevo chat" sits right under the empty list's words (it was half a column below them).
    auto *nuevo = v->chats()->findChild<QToolButton *>(QStringLiteral("nuevoChatVacio"));
    auto *sinChats = v->chats()->findChild<QWidget *>(QStringLiteral("sinChats"));
    ASSERT_TRUE(nuevo && nuevo->isVisible());
    const QWidget *descripcion = sinChats->findChild<QWidget *>(QStringLiteral("descripcion"));
    ASSERT_NE(descripcion, nullptr);
    const int bajoTexto = descripcion->mapTo(v.get(), QPoint(0, descripcion->height())).y();
    const int arribaBoton = nuevo->mapTo(v.get(), QPoint(0, 0)).y();
    EXPECT_GE(arribaBoton, bajoTexto);
    EXPECT_LE(arribaBoton - bajoTexto, 40) << bajoTexto << " " << arribaBoton;
    capturarPng(v.get(), "chat_ventana_empresa_vacia");

    QAction *salir = v->barra()->menuCuenta()->findChild<QAction *>(QStringLiteral("cerrarSesion"));
    ASSERT_NE(salir, nullptr);
    salir->trigger();
    EXPECT_TRUE(salio);
}

// The settings switch the window to a company entered after its list was read (the join sheet):
// the list is read again and the window moves to it; before, the switch found nothing and the
// window stayed where it was until the next launch.
TEST_F(VentanaVista, AjustesCambianAUnaEmpresaRecienEntrada)
{
    struct AreaFalsa : TaModeloArea {
        void iniciar(const QString &, const QString &, const QString &) override {}
        void detener() override {}
    } ajustesFalsos;
    abrir();
    v->modelo().fijarArea(Seccion::ajustes, &ajustesFalsos);
    v->comandos()->irA(Seccion::ajustes);
    ASSERT_TRUE(esperarQue([&] { return bool(ajustesFalsos.onCambiarEspacio); }));
    const std::string u = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/C/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
    ASSERT_TRUE(e.escribir("membresias/" + u,
                           Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa Diseño"}}),
                                                                    Value::map({{"id", "B"}, {"nombre", "Beta"}}),
                                                                    Value::map({{"id", "C"}, {"nombre", "Cobre"}})})},
                                       {"ultima", "A"}})));
    ajustesFalsos.onCambiarEspacio(QStringLiteral("C"));
    ASSERT_TRUE(esperarQue([&] { return ws->activo() && ws->activo()->id == "C"; }));
    EXPECT_EQ(ws->empresas().size(), 3);
    EXPECT_TRUE(esperarQue([&] { return v->barra()->rotuloEmpresa() == "Cobre"; }));
    EXPECT_NE(v->barra()->menuCuenta()->findChild<QAction *>(QStringLiteral("empresa:C")), nullptr);
    // A company that is not the user's, even after reading again: nothing moves.
    ajustesFalsos.onCambiarEspacio(QStringLiteral("Z"));
    girar(200);
    EXPECT_EQ(ws->activo()->id, "C");
    v->modelo().fijarArea(Seccion::ajustes, nullptr);
}

// The bar at the sidebar's foot at the window's first size: my name or the company's longer than
// the column is cut with "…" inside its line, whole in its tooltip, the account button beside it in
// its place; a short one reads whole, with no tooltip of its own.
TEST_F(VentanaVista, ElPieDeLaBarraCortaUnNombreLargoConPuntos)
{
    const struct {
        const char *caso;
        const char *nombre, *empresa;
        bool cortados;
    } casos[] = {
        {"cortos", "Ana Pérez", "Alfa Diseño", false},
        {"largos", "Ana Maximiliana Villalobos", "Servicios Integrales del Norte", true},
    };
    // What a label paints: a plain one its whole text, clipped where it ends.
    const auto pintado = [](const QLabel *l) {
        const auto *cortada = dynamic_cast<const TaLineaCortada *>(l);
        return cortada ? cortada->textoPintado() : l->text();
    };
    const auto ayuda = [](QWidget *w) {
        QToolTip::hideText();
        const QPoint donde(4, w->height() / 2);
        QHelpEvent ev(QEvent::ToolTip, donde, w->mapToGlobal(donde));
        QApplication::sendEvent(w, &ev);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        v.reset();
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + ana.toStdString(), Value::map({{"nombre", c.nombre}})));
        ASSERT_TRUE(membresia(ana, {{"A", c.empresa}, {"B", "Beta"}}));
        ws = std::make_unique<WorkspaceModel>(*e.db, sinNube());   // the companies' names read anew
        abrir(VentanaPrincipal::kTamanoInicial);
        ASSERT_FALSE(HasFatalFailure());
        SidebarView *barra = v->barra();
        ASSERT_TRUE(esperarQue([&] { return barra->rotuloMio() == QString::fromUtf8(c.nombre); }));
        EXPECT_EQ(barra->rotuloEmpresa().toStdString(), c.empresa);
        girar(30);
        QWidget *pie = barra->findChild<QWidget *>(QStringLiteral("barraCuenta"));
        ASSERT_NE(pie, nullptr);
        // The bar and its button inside the column.
        EXPECT_LE(pie->width(), barra->width());
        const QRect boton(barra->botonCuenta()->mapTo(barra, QPoint()), barra->botonCuenta()->size());
        EXPECT_LE(boton.right(), barra->rect().right());
        for (const char *objeto : {"rotuloMio", "empresaActiva"}) {
            SCOPED_TRACE(objeto);
            auto *l = barra->findChild<QLabel *>(QString::fromLatin1(objeto));
            ASSERT_NE(l, nullptr);
            const QString entero = l->text(), visto = pintado(l);
            EXPECT_LE(l->fontMetrics().horizontalAdvance(visto), l->contentsRect().width()) << visto.toStdString();
            EXPECT_LT(QRect(l->mapTo(barra, QPoint()), l->size()).right(), boton.left());
            if (c.cortados) {
                EXPECT_TRUE(visto.endsWith(QChar(0x2026)) && visto.size() > 4) << visto.toStdString();
                EXPECT_TRUE(entero.startsWith(visto.chopped(1))) << visto.toStdString();
                EXPECT_EQ(ayuda(l).toStdString(), entero.toStdString());
            } else {
                EXPECT_EQ(visto.toStdString(), entero.toStdString());
                EXPECT_EQ(ayuda(l).toStdString(), "");
            }
        }
        capturarPng(v.get(), QStringLiteral("ventana_pie_barra_%1").arg(QString::fromLatin1(c.caso)));
    }
    QToolTip::hideText();
}

TEST_F(VentanaVista, MenuConUnaEmpresaSoloCierraSesion)
{
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(),
                           Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa"}})})}})));
    abrir();
    QStringList textos;
    for (QAction *a : v->barra()->menuCuenta()->actions())
        textos << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(textos, QStringList{"Cerrar sesión"});
}

TEST_F(VentanaVista, AnchosDeColumnaDentroDeSusLimitesYGuardados)
{
    abrir({1300, 720});
    const QList<int> anchos = v->split()->sizes();
    ASSERT_EQ(anchos.size(), 3);
    EXPECT_EQ(anchos[0], 216);
    EXPECT_EQ(anchos[1], 320);
    // Dragging can not pass the limits: 280 at most for the sidebar.
    v->split()->setSizes({400, 200, 700});
    esperarQue([&] { return v->barra()->width() <= 280 && v->split()->widget(1)->width() >= 280; }, 5000);
    EXPECT_LE(v->barra()->width(), 280);
    EXPECT_GE(v->split()->widget(1)->width(), 280);
    v->split()->setSizes({250, 400, 650});
    emit v->split()->splitterMoved(250, 1);
    const QList<int> guardados = v->split()->sizes();
    v.reset();
    // A new window starts with the saved widths.
    abrir({1300, 720});
    EXPECT_EQ(v->split()->sizes()[0], guardados[0]);
    EXPECT_EQ(v->split()->sizes()[1], guardados[1]);
}

TEST_F(VentanaVista, SinEmpresaActivaAmbasColumnasEsperan)
{
    abrir();
    for (Seccion s : {Seccion::chats, Seccion::feed}) {
        v->modelo().setDestinoBarra(DestinoBarra::area(s));
        ws->setActivo(std::nullopt);
        ASSERT_NE(contenido(), nullptr);
        EXPECT_TRUE(contenido()->esEspera()) << textoSeccion(s).toStdString();
        EXPECT_TRUE(detalle()->esEspera()) << textoSeccion(s).toStdString();
        EXPECT_TRUE(v->barra()->isVisible());
        EXPECT_EQ(v->barra()->rotuloEmpresa(), QStringLiteral("…"));
        ws->setActivo(Empresa{"A", "Alfa Diseño"});
        EXPECT_FALSE(qobject_cast<TaNoDisponible *>(v->detalleActual())->esEspera());
    }
}

TEST_F(VentanaVista, MarcaDeListaPintada)
{
    TaMedicion::activar(true);
    TaMedicion::vaciar();
    const auto marcas = [] {
        int n = 0;
        for (const TaMedicion::Evento &e : TaMedicion::eventos())
            n += e.nombre == QLatin1String("lista_pintada");
        return n;
    };
    abrir();
    EXPECT_EQ(marcas(), 1);
    // Emptied by a company without chats: no mark; filled again: one more.
    ws->setActivo(Empresa{"B", "Beta"});
    ASSERT_TRUE(esperarQue([&] { return v->store().chats().isEmpty(); }));
    EXPECT_EQ(marcas(), 1);
    ws->setActivo(Empresa{"A", "Alfa Diseño"});
    ASSERT_TRUE(esperarQue([&] { return !v->store().chats().isEmpty(); }));
    EXPECT_EQ(marcas(), 2);
    TaMedicion::activar(false);
}

namespace {
// The row of the chat titled `titulo` in a window's list, or an invalid index.
QModelIndex filaDeChat(MainSplit &v, const QString &titulo)
{
    const ListaChatsModelo *m = v.chats()->modelo();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i).data(ListaChatsModelo::TituloRol).toString() == titulo)
            return m->index(i);
    return {};
}
void elegirChat(MainSplit &v, const QString &titulo)
{
    QListView *lista = v.chats()->lista();
    ASSERT_TRUE(esperarQue([&] { return filaDeChat(v, titulo).isValid(); })) << titulo.toStdString();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(filaDeChat(v, titulo)).center());
    ASSERT_NE(v.conversacion(), nullptr);
    ASSERT_EQ(v.detalleActual(), v.conversacion());
}
bool ultimoEs(const ChatDetailView &c, const QString &texto)
{
    const QList<Mensaje> l = taMensajes(c.visibles());
    return !l.isEmpty() && l.last().texto == texto;
}
} // namespace

// A switch between chats already seen is one frame: the conversation, its header's title, tag and
// avatar and the chosen row of the list are all in the frame the click paints, and no later frame
// changes a pixel. (The header's title and avatar and the list's chosen row came one and two frames
// late: the avatar shown on the layout's later turn, the title's new width on its posted request,
// the row chosen only after the conversation had painted.)
TEST_F(VentanaVista, CambiarDeChatEsUnSoloCuadro)
{
    abrir();
    const std::string u = ana.toStdString();
    for (const char *id : {"c1", "c2"})
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(e.escribir(std::string("empresas/A/chats/") + id + "/mensajes/m" + std::to_string(i),
                                   Value::map({{"texto", std::string(id) + " dice " + std::to_string(i)},
                                               {"autorUid", i % 2 ? Value(u) : Value("u2")},
                                               {"autorNombre", i % 2 ? "Ana Pérez" : "Beto Ruiz"},
                                               {"ts", ts(QDateTime::currentSecsSinceEpoch() - 600 + i)}})));
    // Both seen once, their messages in.
    for (const char *titulo : {"Diseño", "Ventas"}) {
        elegirChat(*v, titulo);
        ASSERT_TRUE(esperarQue([&] { return v->conversacion()->visibles().size() == 3; })) << titulo;
        girar(300);
    }
    TaMedidorCuadros medidor({});
    medidor.setPixeles(true);
    medidor.setQuietudMs(400);
    for (const char *titulo : {"Diseño", "Ventas", "Diseño"}) {
        QJsonObject m;
        auto c = QObject::connect(&medidor, &TaMedidorCuadros::medido, &medidor, [&](const QJsonObject &x) { m = x; });
        elegirChat(*v, titulo);
        ASSERT_TRUE(esperarQue([&] { return !m.isEmpty(); }, 5000)) << titulo;
        QObject::disconnect(c);
        EXPECT_EQ(v->conversacion()->titulo()->text(), QString::fromUtf8(titulo));
        EXPECT_EQ(v->chats()->lista()->selectionModel()->selectedIndexes().value(0).row(),
                  filaDeChat(*v, QString::fromUtf8(titulo)).row());
        const QJsonArray cuadros = m.value("cuadros").toArray();
        ASSERT_FALSE(cuadros.isEmpty()) << titulo;
        EXPECT_TRUE(m.value("quieta").toBool()) << titulo;
        EXPECT_DOUBLE_EQ(m.value("estable").toDouble(-1), m.value("primero").toDouble(-2)) << titulo << ": a later frame changed what is seen";
        for (qsizetype i = 1; i < cuadros.size(); ++i)
            EXPECT_FALSE(cuadros[i].toObject().value("cambio").toBool())
                << titulo << ": frame " << i << " at " << cuadros[i].toObject().value("inicio").toDouble() << " ms, painted "
                << QJsonDocument(cuadros[i].toObject().value("clases").toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
}

// Areas chosen in the sidebar, with a conversation open: one frame each, and the row already
// highlighted when the window is told (a conversation opened again paints its frame within that
// call: the chats had shown under "Feed" for a frame).
TEST_F(VentanaVista, VolverAChatsDesdeLaBarraEsUnSoloCuadro)
{
    abrir();
    const std::string u = ana.toStdString();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(e.escribir("empresas/A/chats/c1/mensajes/m" + std::to_string(i),
                               Value::map({{"texto", "c1 dice " + std::to_string(i)},
                                           {"autorUid", i % 2 ? Value(u) : Value("u2")},
                                           {"autorNombre", i % 2 ? "Ana Pérez" : "Beto Ruiz"},
                                           {"ts", ts(QDateTime::currentSecsSinceEpoch() - 600 + i)}})));
    elegirChat(*v, "Diseño");
    ASSERT_TRUE(esperarQue([&] { return v->conversacion()->visibles().size() == 3; }));
    girar(300);
    QListView *areas = v->barra()->lista();
    const auto pulsar = [&](Seccion s) {
        const QModelIndex fila = areas->model()->index(int(todasSecciones().indexOf(s)), 0);
        QTest::mouseClick(areas->viewport(), Qt::LeftButton, {}, areas->visualRect(fila).center());
    };
    // What the sidebar highlights when it tells the window: an area may paint within the call.
    QList<int> resaltadaAlAvisar;
    QObject::connect(v->barra(), &SidebarView::destinoElegido, v.get(),
                     [&] { resaltadaAlAvisar << areas->selectionModel()->selectedIndexes().value(0).row(); });
    TaMedidorCuadros medidor({});
    medidor.setPixeles(true);
    medidor.setQuietudMs(400);
    for (const Seccion s : {Seccion::feed, Seccion::chats, Seccion::trabajo, Seccion::chats}) {
        QJsonObject m;
        auto c = QObject::connect(&medidor, &TaMedidorCuadros::medido, &medidor, [&](const QJsonObject &x) { m = x; });
        pulsar(s);
        ASSERT_TRUE(esperarQue([&] { return !m.isEmpty(); }, 5000));
        QObject::disconnect(c);
        EXPECT_EQ(v->modelo().seccion(), s);
        EXPECT_EQ(areas->selectionModel()->selectedIndexes().value(0).row(), int(todasSecciones().indexOf(s)));
        const QJsonArray cuadros = m.value("cuadros").toArray();
        ASSERT_FALSE(cuadros.isEmpty());
        EXPECT_DOUBLE_EQ(m.value("estable").toDouble(-1), m.value("primero").toDouble(-2))
            << int(s) << ": a later frame changed what is seen, painting "
            << QJsonDocument(cuadros.last().toObject().value("clases").toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    EXPECT_EQ(v->conversacion()->titulo()->text(), "Diseño");
    const QList<int> esperadas{int(todasSecciones().indexOf(Seccion::feed)), int(todasSecciones().indexOf(Seccion::chats)),
                               int(todasSecciones().indexOf(Seccion::trabajo)), int(todasSecciones().indexOf(Seccion::chats))};
    EXPECT_EQ(resaltadaAlAvisar, esperadas);
}

// The window hands the open conversation its chat again at every change of its state (a chat of
// the list, the counters, the read mark's echo): the same chat document costs the bands nothing;
// a changed one (its title, members, mute) shows in them.
TEST_F(VentanaVista, LaConversacionAbiertaSoloSeRefrescaPorSuChat)
{
    abrir();
    elegirChat(*v, "Diseño");
    ChatDetailView *c = v->conversacion();
    const std::string u = ana.toStdString();
    // The opening's read mark, written and echoed.
    ASSERT_TRUE(esperarQue([&] { return c->vivo().noLeidos.value(ana, -1) == 0; }));
    girar(500);
    const auto cambiar = [&](const char *id, const db::FieldPath &campo, Value valor) {
        const std::string ruta = std::string("empresas/A/chats/") + id;
        const std::optional<db::Document> d = e.leer(ruta);
        ASSERT_TRUE(d.has_value()) << ruta;
        ASSERT_TRUE(e.escribir(ruta, d->fields().with(campo, std::move(valor))));
    };
    const auto previaDe = [&](const char *id) {
        for (const Chat &chat : v->store().chats())
            if (chat.id == QLatin1String(id))
                return chat.ultimoMensaje;
        return QString();
    };
    const auto silenciada = [&] { return c->entradasOpciones().contains(QStringLiteral("Activar sonido")); };
    TaCuentasVentana cuentas;
    cuentas.listo = true;
    cuentas.c1 = true;
    const struct {
        const char *nombre;
        std::function<void()> hacer;
        std::function<bool()> hecho;   // the window has taken the change
        bool refresca;
        const char *titulo;
        const char *subtitulo;
        bool silenciado;
    } pasos[] = {
        {"otro chat de la lista recibe un mensaje",
         [&] { cambiar("c2", db::FieldPath{"ultimoMensaje"}, Value("Mañana lo firmamos")); },
         [&] { return previaDe("c2") == QStringLiteral("Mañana lo firmamos"); }, false, "Diseño", "Grupo · 2 integrantes", false},
        {"los contadores cambian", [&] { cuentas.noLeidos = 4; numeros.poner("A", cuentas); }, [] { return true; }, false,
         "Diseño", "Grupo · 2 integrantes", false},
        {"otra empresa en segundo plano: sus contadores", [&] { numeros.poner("B", cuentas); }, [] { return true; }, false,
         "Diseño", "Grupo · 2 integrantes", false},
        {"su título", [&] { cambiar("c1", db::FieldPath{"titulo"}, Value("Diseño gráfico")); },
         [&] { return c->titulo()->text() == QStringLiteral("Diseño gráfico"); }, true, "Diseño gráfico",
         "Grupo · 2 integrantes", false},
        {"sus integrantes",
         [&] { cambiar("c1", db::FieldPath{"miembros"}, Value(db::Array{Value(u), Value("u2"), Value("u3")})); },
         [&] { return c->etiquetaSubtitulo()->text() == QStringLiteral("Grupo · 3 integrantes"); }, true, "Diseño gráfico",
         "Grupo · 3 integrantes", false},
        {"silenciado", [&] { cambiar("c1", db::FieldPath{"silenciadoPor", u}, Value(true)); }, silenciada, true,
         "Diseño gráfico", "Grupo · 3 integrantes", true},
    };
    for (const auto &p : pasos) {
        const quint64 antes = c->refrescosBandas();
        p.hacer();
        EXPECT_TRUE(esperarQue(p.hecho)) << p.nombre;
        girar(300);   // the echoes and whatever the change sets off
        EXPECT_EQ(c->refrescosBandas() > antes, p.refresca) << p.nombre << ": " << c->refrescosBandas() - antes;
        EXPECT_EQ(c->titulo()->text(), QString::fromUtf8(p.titulo)) << p.nombre;
        EXPECT_EQ(c->etiquetaSubtitulo()->text(), QString::fromUtf8(p.subtitulo)) << p.nombre;
        EXPECT_EQ(silenciada(), p.silenciado) << p.nombre;
        EXPECT_EQ(v->conversacion(), c) << p.nombre;
    }
}

// Two copies of the app, each its own window on one service: what one writes in the open
// conversation shows live in the other's, both ways; leaving a chat keeps its draft.
TEST_F(VentanaVista, DosVentanasConversanEnVivo)
{
    // Bea: her own client, company membership and window.
    std::unique_ptr<Plataforma> otra = Plataforma::conIntegrado(EnlaceIntegrado::de(e.integrado), {}, e.red);
    auto alta = QCoro::waitFor(otra->auth().createUser("bea@ejemplo.com", "secreta-123"));
    ASSERT_TRUE(alta.ok());
    const std::string bea = alta.value->uid;
    ASSERT_TRUE(esperarQue([&] { return otra->database().uid() == bea; }));
    ASSERT_TRUE(e.escribir("membresias/" + bea,
                           Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa Diseño"}})})},
                                       {"ultima", "A"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + bea, Value::map({{"nombre", "Bea Soto"}})));
    AuthModel authBea(otra->auth());
    authBea.empezar();
    ASSERT_TRUE(esperarQue([&] { return authBea.user().has_value(); }));
    WorkspaceModel wsBea(otra->database(), sinNube());
    NumerosDePrueba numerosBea;
    MainSplit vb(otra->database(), authBea, wsBea, &numerosBea, MainSplit::Fabricas{}, [] {});
    vb.resize(1180, 720);
    vb.show();
    ASSERT_TRUE(esperarQue([&] { return vb.paginaActual() == vb.split(); }));

    abrir();
    // Ana's window uploads through the service's storage, as the app's does.
    v->fijarAlmacen(e.plataforma->storage(), e.auth);
    TaMiniatura::fijarPrefijoDescarga(
        TaMiniatura::prefijoDescargaDe(e.plataforma->url(), e.integrado->servicio().opciones().clave));
    const std::string u = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/A/chats/duo",
                           Value::map({{"titulo", "Dúo"},
                                       {"miembros", Value(db::Array{Value(u), Value(bea)})},
                                       {"esGrupo", true},
                                       {"ultimoTs", ts(QDateTime::currentSecsSinceEpoch())}})));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(e.escribir("empresas/A/chats/duo/mensajes/m" + std::to_string(i),
                               Value::map({{"texto", "Hola " + std::to_string(i)},
                                           {"autorUid", i % 2 ? Value(u) : Value(bea)},
                                           {"autorNombre", i % 2 ? "Ana Pérez" : "Bea Soto"},
                                           {"ts", ts(QDateTime::currentSecsSinceEpoch() - 600 + i)}})));
    elegirChat(*v, "Dúo");
    elegirChat(vb, "Dúo");
    ChatDetailView &ca = *v->conversacion();
    ChatDetailView &cb = *vb.conversacion();
    ASSERT_TRUE(esperarQue([&] { return ca.visibles().size() == 5 && cb.visibles().size() == 5; }));
    EXPECT_EQ(ca.titulo()->text(), "Dúo");
    EXPECT_EQ(ca.visibles().first()->texto, "Hola 0");   // the history from its start

    // Ana writes in the real composer; Bea's open conversation shows it, and the reverse.
    QTest::keyClicks(ca.campo(), "Repasamos la maqueta");
    QTest::keyClick(ca.campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return ultimoEs(cb, "Repasamos la maqueta"); }));
    QTest::keyClicks(cb.campo(), "Vale, a las cinco");
    QTest::keyClick(cb.campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return ultimoEs(ca, "Vale, a las cinco"); }));
    // A text written on two lines (Shift+Return) reaches Bea's bubble on two lines.
    QTest::keyClicks(ca.campo(), "Llevo el informe");
    QTest::keyClick(ca.campo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(ca.campo(), "y los planos");
    QTest::keyClick(ca.campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return ultimoEs(cb, "Llevo el informe\ny los planos"); }));
    const auto *burbujas = dynamic_cast<const TaPintorBurbuja *>(&cb.delegado()->pintor());
    ASSERT_NE(burbujas, nullptr);
    const auto altoDelTexto = [&](const QString &texto) {
        for (const Mensaje &m : cb.visibles())
            if (m.texto == texto) {
                const auto d = burbujas->diseno(cb.modelo()->fila(cb.modelo()->filaDe(m.id)), cb.delegado()->ancho());
                return d->bloque(TaBloque::texto)->rect.height();
            }
        return 0.0;
    };
    const double unaLinea = altoDelTexto(QStringLiteral("Vale, a las cinco"));
    ASSERT_GT(unaLinea, 0);
    EXPECT_NEAR(altoDelTexto(QStringLiteral("Llevo el informe\ny los planos")), 2 * unaLinea, 2);
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QTest::qWait(50);
        capturarPng(v.get(), oscuro ? "chat_ventana_conversacion_oscuro" : "chat_ventana_conversacion_claro");
    }

    // Ana sends a picture from her screen: it is uploaded, Bea's conversation shows it, and its
    // address is one the viewer opens as a stored file.
    QTemporaryDir carpeta;
    const QString foto = carpeta.filePath(QStringLiteral("tablero.png"));
    QImage tablero(640, 480, QImage::Format_RGB32);
    tablero.fill(QColor(0x3A, 0x7B, 0xD5));
    ASSERT_TRUE(tablero.save(foto));
    ca.adjuntar({foto});
    std::optional<Mensaje> imagen;
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : cb.visibles())
            if (m.tipo == QLatin1String("imagen") && !m.url.isEmpty())
                imagen = m;
        return imagen.has_value();
    }, 20000));
    EXPECT_TRUE(TaFiltroURL::archivo(imagen->url)) << imagen->url.toStdString();

    // Ana asks with a poll; Bea votes with a click on its card in her window; Ana's card counts it.
    ca.msgs()->enviarEncuesta(QStringLiteral("¿Cuándo seguimos?"), {QStringLiteral("Lunes"), QStringLiteral("Martes")},
                              QStringLiteral("Ana Pérez"));
    std::optional<Mensaje> encuesta;
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : cb.visibles())
            if (m.tipo == QLatin1String("encuesta"))
                encuesta = m;
        return encuesta.has_value();
    }));
    const int filaEncuesta = cb.modelo()->filaDe(encuesta->id);
    cb.lista()->scrollTo(cb.modelo()->index(filaEncuesta));
    QApplication::processEvents();
    QRect filaRect = cb.lista()->visualRect(cb.modelo()->index(filaEncuesta));
    filaRect.setWidth(cb.delegado()->ancho());
    std::optional<QPoint> martes;
    for (const TaZonaDiseno &z : burbujas->diseno(cb.modelo()->fila(filaEncuesta), filaRect.width())->zonas)
        if (z.nombre == QLatin1String("voto:1"))
            martes = filaRect.topLeft() + z.rect.center().toPoint();
    ASSERT_TRUE(martes.has_value());
    QTest::mouseClick(cb.lista()->viewport(), Qt::LeftButton, {}, *martes);
    ASSERT_TRUE(esperarQue([&] {
        for (const Mensaje &m : ca.visibles())
            if (m.id == encuesta->id)
                return m.votos.value(QString::fromStdString(bea), -1) == 1;
        return false;
    }));

    // A half-written text stays with its chat when Ana opens another and comes back.
    QTest::keyClicks(ca.campo(), "luego sigo");
    elegirChat(*v, "Ventas");
    EXPECT_EQ(ca.idCargado(), "c2");
    EXPECT_EQ(ca.campo()->toPlainText(), "");
    elegirChat(*v, "Dúo");
    EXPECT_EQ(ca.campo()->toPlainText(), "luego sigo");
    // Another area closes the conversation: its stores stop.
    v->comandos()->irA(Seccion::feed);
    EXPECT_NE(v->detalleActual(), v->conversacion());
    EXPECT_FALSE(ca.listo());
    EXPECT_FALSE(ca.msgs()->escuchando());
    EXPECT_EQ(BorradoresStore::compartido().texto("duo"), "luego sigo");
    // The account's window goes (sign-out, another account): no draft survives it.
    v.reset();
    EXPECT_FALSE(BorradoresStore::compartido().conBorrador().contains("duo"));
    EXPECT_EQ(BorradoresStore::compartido().conBorrador().size(), 0);
}

// The shapes of the account's words and its laid-out texts do not outlive its session.
TEST_F(VentanaVista, AlSalirSeOlvidanLasPalabrasDeLaCuenta)
{
    abrir();
    const QFont fuente = TaPintura::fuente(13);
    const auto formadas = [&] {
        const int antes = TaTextoDispuesto::piezasFormadas();
        TaTextoDispuesto::disponer(QStringLiteral("presupuesto confidencial"), fuente, 400);
        return TaTextoDispuesto::piezasFormadas() - antes;
    };
    formadas();
    EXPECT_EQ(formadas(), 0); // kept
    auth->signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth->user().has_value(); }));
    EXPECT_EQ(formadas(), 2); // shaped again: forgotten
}
