// The chats column on a real embedded service: its states, chips and counts, views and band,
// search, grouping by space, the row menu's writes coming back through the live list, new chats
// selected when they arrive (and given up after their checks). PNG captures in light and dark.
#include "chat/BorradoresStore.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsDelegado.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaChipFiltro.h"
#include "chat/TiraFiltrosChats.h"
#include "kit/TaNoDisponible.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/HilosStore.h"
#include "permissions/TaAutorizacion.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/listas/TaErrorPanel.h"

#include "theme/controles/TaContador.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QPaintEvent>
#include <QRegion>
#include <QToolButton>

using db::Value;

namespace {

Value ts(qint64 segundos) { return Value(db::Timestamp{segundos, 0}); }

struct Columna : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::string u;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<BloqueosStore> bloqueos;
    BorradoresStore borradores;
    std::unique_ptr<ChatsColumna> c;
    qint64 ahora = QDateTime::currentSecsSinceEpoch();

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        u = ana.toStdString();
        ASSERT_TRUE(e.escribir("membresias/" + u,
                               Value::map({{"empresas", Value(db::Array{Value::map({{"id", "A"}, {"nombre", "Alfa"}})})},
                                           {"ultima", "A"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto Ruiz"}, {"puesto", "Diseñador"}})));
        store = std::make_unique<ChatStore>(*e.db);
        dir = std::make_unique<DirectorioStore>(*e.db);
        bloqueos = std::make_unique<BloqueosStore>(*e.db);
    }
    void TearDown() override
    {
        c.reset();
        store.reset();
        dir.reset();
        bloqueos.reset();
    }

    // A chat of company A: `extra` fields over a group with Ana and Beto, last message from Beto.
    bool chat(const char *id, const char *titulo, qint64 haceSeg, db::MapEntries extra = {})
    {
        db::MapEntries m{{"titulo", titulo},
                     {"miembros", Value(db::Array{Value(u), Value("u2")})},
                     {"esGrupo", true},
                     {"ultimoMensaje", "¿Vemos la maqueta a las cinco?"},
                     {"ultimoAutorUid", "u2"},
                     {"ultimoTs", ts(ahora - haceSeg)},
                     {"leido", Value::map({{u, ts(ahora)}})}};
        for (auto &[k, v] : extra) {
            const auto it = std::find_if(m.begin(), m.end(), [&](const auto &par) { return par.first == k; });
            if (it != m.end())
                it->second = v;
            else
                m.emplace_back(k, v);
        }
        return e.escribir(std::string("empresas/A/chats/") + id, Value(std::move(m)));
    }
    bool variados()
    {
        return chat("c1", "Diseño", 60, {{"noLeidos", Value::map({{u, 3}})}, {"leido", Value::map({})}}) &&
               chat("c2", "Ventas", 3600, {{"ultimoAutorUid", Value(u)}, {"ultimoMensaje", "Cerrado el trato"}}) &&
               chat("d1", "Beto Ruiz", 7200,
                    {{"esGrupo", false}, {"esDirecto", true}, {"ultimoMensaje", "Te paso el archivo"}}) &&
               chat("k1", "Anuncios", 86400 * 2,
                    {{"esCanal", true}, {"esGrupo", false}, {"fijadoPor", Value::map({{u, true}})},
                     {"ultimoMensaje", "Mañana cerramos a las tres"}}) &&
               chat("s1", "Marketing", 500, {{"espacioId", "s1"}, {"ultimoMensaje", "Bienvenidos al espacio"}}) &&
               chat("s1g", "Campañas", 400, {{"espacioId", "s1"}, {"grupoDeEspacio", true},
                                              {"silenciadoPor", Value::map({{u, true}})}, {"leido", Value::map({})}}) &&
               chat("n1", "Ideas", 9000, {{"esGrupo", false}, {"esSolo", true}, {"soloUid", Value(u)},
                                           {"miembros", Value(db::Array{Value(u)})}, {"ultimoMensaje", ""}}) &&
               chat("a1", "Viejo", 99999, {{"archivadoPor", Value::map({{u, true}})}});
    }
    void abrir(bool arrancar = true)
    {
        c = std::make_unique<ChatsColumna>(*store, *dir, nullptr);
        c->fijarBloqueos(bloqueos.get());
        c->fijarBorradores(&borradores);
        c->resize(400, 720);
        c->show();
        if (arrancar) {
            dir->start("A");
            bloqueos->start(ana);
            store->start("A", ana);
        }
    }
    // The column at `ancho` (or its least width), its filter strip laid out at it: the row of
    // chips as wide as it takes, the fade at the strip's end, and the chips, the row's end and the
    // fade where they were the turns before (the row is widened to end at a stop a few turns of
    // the loop after the column's width changed; more on a busy machine).
    void anchoDeColumna(int pedido)
    {
        c->resize(pedido, 600);
        const int ancho = std::clamp(pedido, c->minimumWidth(), c->maximumWidth());
        auto *tira = qobject_cast<QScrollArea *>(c->tiraFiltros());
        QWidget *fade = tira ? tira->findChild<QWidget *>(QStringLiteral("desvanecido")) : nullptr;
        const auto lugares = [&] {
            QList<QRect> r{fade->geometry(), tira->widget()->geometry(), QRect(tira->horizontalScrollBar()->maximum(), 0, 1, 1)};
            for (FiltroChats f : todosFiltrosChats())
                r << c->chip(f)->geometry();
            return r;
        };
        QList<QRect> antes;
        int quietos = 0;
        esperarQue([&] {
            if (!(c->width() == ancho && tira && fade && fade->geometry().right() == tira->width() - 1 &&
                  fade->height() == tira->height() &&
                  tira->widget()->width() >= std::max(tira->viewport()->width(), tira->widget()->minimumWidth())))
                return false;
            const QList<QRect> ahora = lugares();
            quietos = ahora == antes ? quietos + 1 : 0;
            antes = ahora;
            return quietos >= 3;
        }, 5000);
    }
    QStringList filas() const
    {
        QStringList r;
        for (int i = 0; i < c->modelo()->rowCount(); ++i) {
            const QModelIndex x = c->modelo()->index(i);
            const QVariant h = x.data(ListaChatsModelo::EncabezadoRol);
            r << (h.isValid() ? QStringLiteral("#") + h.toString() : x.data(ListaChatsModelo::IdRol).toString());
        }
        return r;
    }
    bool llegan(int n)
    {
        return esperarQue([&] { return store->chats().size() == n && !store->cargando(); }, 8000);
    }
    const Chat *chatDe(const QString &id) const
    {
        for (const Chat &x : store->chats())
            if (x.id == id)
                return &x;
        return nullptr;
    }
};

} // namespace

TEST_F(Columna, EsqueletoYLuegoLaLista)
{
    ASSERT_TRUE(variados());
    abrir(false);
    EXPECT_EQ(c->estado(), ChatsColumna::Estado::esqueleto);
    capturarPng(c.get(), "chat_lista_esqueleto");
    dir->start("A");
    store->start("A", ana);
    ASSERT_TRUE(llegan(8));
    EXPECT_EQ(c->estado(), ChatsColumna::Estado::lista);
    // Pinned first, then the latest; the archived chat and nothing else left out.
    EXPECT_EQ(filas(), (QStringList{"k1", "c1", "s1g", "s1", "c2", "d1", "n1"}));
    EXPECT_EQ(c->titulo(), "Chats");
    // c1 counts 3, s1g is unread by its read mark (1).
    EXPECT_EQ(c->subtitulo(), "4 sin leer");
    EXPECT_EQ(c->chip(FiltroChats::todos)->pendientes(), 2);
    EXPECT_EQ(c->chip(FiltroChats::grupos)->pendientes(), 1);
    EXPECT_EQ(c->chip(FiltroChats::espacios)->pendientes(), 1);
    EXPECT_EQ(c->chip(FiltroChats::directos)->pendientes(), 0);
    // One row height for every chat.
    EXPECT_EQ(c->lista()->visualRect(c->modelo()->index(0)).height(), ListaChatsDelegado::kAltoFila);
    EXPECT_EQ(c->lista()->visualRect(c->modelo()->index(6)).height(), ListaChatsDelegado::kAltoFila);
    borradores.guardar("d1", "te escribo luego");
    EXPECT_TRUE(c->modelo()->index(5).data(ListaChatsModelo::BorradorRol).toBool());
    c->seleccionar(QStringLiteral("c2"));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        fondoVentana(c.get());
        capturarPng(c.get(), oscuro ? "chat_lista_oscuro" : "chat_lista_claro");
    }
}

// The header keeps its height whatever the count says: a filter with nothing unread leaves the
// subtitle's line empty, and the chips and the list stay where the pointer found them.
TEST_F(Columna, SinNadaPorLeerLaCabeceraNoSeEncoge)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    QCoreApplication::processEvents();
    ASSERT_EQ(c->subtitulo(), "4 sin leer");
    const auto arriba = [&](const QWidget *w) { return w->mapTo(c.get(), QPoint(0, 0)).y(); };
    const int chips = arriba(c->chip(FiltroChats::todos));
    const int lista = arriba(c->lista());
    for (const FiltroChats f : {FiltroChats::directos, FiltroChats::todos, FiltroChats::directos}) {
        c->fijarFiltro(f);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(c->subtitulo().isEmpty(), f == FiltroChats::directos);
        EXPECT_EQ(arriba(c->chip(FiltroChats::todos)), chips);
        EXPECT_EQ(arriba(c->lista()), lista);
    }
}

TEST_F(Columna, FiltrosVistasYBusqueda)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    const struct {
        const char *nombre;
        VistaChats vista;
        FiltroChats filtro;
        QString busqueda;
        QStringList filas;
        ChatsColumna::Estado estado;
        QString titulo;
    } casos[] = {
        {"directos", VistaChats::normal, FiltroChats::directos, "", {"d1"}, ChatsColumna::Estado::lista, "Chats"},
        {"espacios: agrupados", VistaChats::normal, FiltroChats::espacios, "", {"#Marketing", "s1", "s1g"},
         ChatsColumna::Estado::lista, "Chats"},
        {"fijados, nunca agrupados", VistaChats::fijados, FiltroChats::espacios, "", {"k1"}, ChatsColumna::Estado::lista,
         "Fijados"},
        {"archivados", VistaChats::archivados, FiltroChats::todos, "", {"a1"}, ChatsColumna::Estado::lista, "Archivados"},
        {"búsqueda por mensaje, sin los archivados", VistaChats::normal, FiltroChats::todos, "maqueta", {"c1", "s1g"},
         ChatsColumna::Estado::lista, "Chats"},
        {"búsqueda sin resultados", VistaChats::archivados, FiltroChats::todos, "zzz", {}, ChatsColumna::Estado::sinResultados,
         "Archivados"},
        {"canales con búsqueda sin resultados", VistaChats::normal, FiltroChats::canales, "ide", {}, ChatsColumna::Estado::sinResultados,
         "Chats"},
    };
    for (const auto &x : casos) {
        c->fijarVista(x.vista);
        c->fijarFiltro(x.filtro);
        c->fijarBusqueda(x.busqueda);
        EXPECT_EQ(filas(), x.filas) << x.nombre;
        EXPECT_EQ(c->estado(), x.estado) << x.nombre;
        EXPECT_EQ(c->titulo(), x.titulo) << x.nombre;
        EXPECT_EQ(c->tiraFiltros()->isVisible(), x.vista == VistaChats::normal) << x.nombre;
        EXPECT_EQ(c->banda()->isVisible(), x.vista != VistaChats::normal) << x.nombre;
        // The chips count the same whatever the view, the filter or the search.
        EXPECT_EQ(c->chip(FiltroChats::todos)->pendientes(), 2) << x.nombre;
    }
    EXPECT_EQ(c->campoBusqueda()->text(), "ide");
    // Clicking a space's header selects the space's own chat.
    c->fijarBusqueda("");
    c->fijarVista(VistaChats::normal);
    c->fijarFiltro(FiltroChats::espacios);
    QSignalSpy elegidos(c.get(), &ChatsColumna::chatElegido);
    QTest::mouseClick(c->lista()->viewport(), Qt::LeftButton, {}, c->lista()->visualRect(c->modelo()->index(0)).center());
    ASSERT_EQ(elegidos.count(), 1);
    EXPECT_EQ(elegidos[0][0].toString(), "s1");
    capturarPng(c.get(), "chat_lista_espacios");
    // The pinned view's band, and back.
    c->fijarVista(VistaChats::fijados);
    EXPECT_EQ(c->tituloBanda(), "Chats fijados");
    EXPECT_EQ(c->simboloBanda(), "pin.fill");
    capturarPng(c.get(), "chat_lista_fijados");
    c->fijarVista(VistaChats::archivados);
    EXPECT_EQ(c->tituloBanda(), "Chats archivados");
    EXPECT_EQ(c->simboloBanda(), "archivebox.fill");
    QTest::mouseClick(c->botonVerTodos(), Qt::LeftButton);
    EXPECT_EQ(c->vista(), VistaChats::normal);
    EXPECT_EQ(c->filtro(), FiltroChats::espacios);   // the chip survives the views
}

TEST_F(Columna, EstadosVacios)
{
    abrir();
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }, 8000));
    const struct {
        VistaChats vista;
        FiltroChats filtro;
        QString titulo;
        bool nuevo;
    } casos[] = {
        {VistaChats::normal, FiltroChats::todos, "Aún no hay conversaciones", true},
        {VistaChats::normal, FiltroChats::grupos, "Nada en Grupos", true},
        {VistaChats::fijados, FiltroChats::todos, "No hay chats fijados", false},
        {VistaChats::archivados, FiltroChats::todos, "No hay chats archivados", false},
    };
    for (const auto &x : casos) {
        c->fijarVista(x.vista);
        c->fijarFiltro(x.filtro);
        EXPECT_EQ(c->estado(), ChatsColumna::Estado::vacio);
        EXPECT_EQ(c->vacio()->titulo(), x.titulo);
        EXPECT_EQ(c->botonNuevoVacio()->isVisible(), x.nuevo) << x.titulo.toStdString();
    }
    c->fijarVista(VistaChats::normal);
    c->fijarFiltro(FiltroChats::todos);
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        fondoVentana(c.get());
        capturarPng(c.get(), oscuro ? "chat_lista_vacia_oscuro" : "chat_lista_vacia_claro");
    }
    // "Nuevo chat" opens the direct-chat sheet.
    QTest::mouseClick(c->botonNuevoVacio(), Qt::LeftButton);
    ASSERT_NE(c->hojaAbierta(), nullptr);
    EXPECT_EQ(c->hojaAbierta()->objectName(), "hojaNuevoDirecto");
}

TEST_F(Columna, ElMenuEscribeYLaListaLoRecibe)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    const auto menuDe = [&](const QString &id) {
        return std::unique_ptr<QMenu>(c->menuDeFila(c->modelo()->fila(id)));
    };
    const auto pulsar = [&](const QString &id, const QString &titulo) {
        auto m = menuDe(id);
        for (QAction *a : m->actions()) {
            if (a->text() == titulo) {
                a->trigger();
                return true;
            }
        }
        return false;
    };
    // Pin: the chat moves to the top once the write comes back.
    ASSERT_TRUE(pulsar("c2", "Fijar arriba"));
    ASSERT_TRUE(esperarQue([&] { return chatDe("c2") && chatDe("c2")->fijado; }));
    EXPECT_EQ(filas().mid(0, 2), (QStringList{"c2", "k1"}));
    ASSERT_TRUE(pulsar("c2", "Desfijar"));
    ASSERT_TRUE(esperarQue([&] { return !chatDe("c2")->fijado; }));
    // Mute, read toggle both ways.
    ASSERT_TRUE(pulsar("c2", "Silenciar"));
    ASSERT_TRUE(esperarQue([&] { return chatDe("c2")->silenciado; }));
    ASSERT_TRUE(pulsar("c1", "Marcar leído"));
    ASSERT_TRUE(esperarQue([&] { return !chatDe("c1")->noLeido() && chatDe("c1")->noLeidos.value(ana) == 0; }));
    ASSERT_TRUE(pulsar("c1", "Marcar no leído"));
    ASSERT_TRUE(esperarQue([&] { return chatDe("c1")->noLeido(); }));
    // Copy the stored title.
    QApplication::clipboard()->setText(QStringLiteral("antes"));
    ASSERT_TRUE(pulsar("c2", "Copiar nombre"));
    EXPECT_EQ(QApplication::clipboard()->text(), "Ventas");
    // Archive: the chat leaves the normal view.
    ASSERT_TRUE(pulsar("c2", "Archivar"));
    ASSERT_TRUE(esperarQue([&] { return c->modelo()->fila("c2") < 0; }));
    c->fijarVista(VistaChats::archivados);
    EXPECT_EQ(filas(), (QStringList{"c2", "a1"}));
    c->fijarVista(VistaChats::normal);
    // Leaving the selected chat clears the selection.
    c->seleccionar(QStringLiteral("c1"));
    QSignalSpy quitada(c.get(), &ChatsColumna::seleccionQuitada);
    ASSERT_TRUE(pulsar("c1", "Salir del grupo"));
    EXPECT_EQ(quitada.count(), 1);
    EXPECT_FALSE(c->seleccion().has_value());
    ASSERT_TRUE(esperarQue([&] { return c->modelo()->fila("c1") < 0; }));
    // A sideways scroll to the left over a row toggles its read mark.
    const QPoint centro = c->lista()->visualRect(c->modelo()->index(c->modelo()->fila("s1"))).center();
    for (int i = 0; i < 4; ++i) {
        QWheelEvent rueda(centro, c->lista()->viewport()->mapToGlobal(centro), QPoint(-60, 0), QPoint(-120, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(c->lista()->viewport(), &rueda);
    }
    ASSERT_TRUE(esperarQue([&] { return chatDe("s1")->noLeido(); }));
}

TEST_F(Columna, BloquearPideConfirmacion)
{
    ASSERT_TRUE(variados());
    ASSERT_TRUE(e.escribir("empresas/A/chats/d1", Value::map({{"titulo", "Beto Ruiz"},
                                                              {"miembros", Value(db::Array{Value(u), Value("u2")})},
                                                              {"esDirecto", true},
                                                              {"ultimoMensaje", "hola"},
                                                              {"ultimoAutorUid", "u2"},
                                                              {"ultimoTs", ts(ahora)}})));
    abrir();
    ASSERT_TRUE(llegan(8));
    ASSERT_TRUE(esperarQue([&] { return !dir->directorio().nombre("u2", {}).isEmpty(); }));
    std::unique_ptr<QMenu> m(c->menuDeFila(c->modelo()->fila("d1")));
    ASSERT_EQ(m->actions().first()->text(), "Bloquear a esta persona");
    m->actions().first()->trigger();
    ASSERT_NE(c->dialogoBloqueo(), nullptr);
    ASSERT_TRUE(c->porBloquear().has_value());
    EXPECT_EQ(c->porBloquear()->id, "u2");
    EXPECT_EQ(c->dialogoBloqueo()->text(), "¿Bloquear a Beto Ruiz?");
    // "Cancelar" blocks nobody and clears the person.
    for (QAbstractButton *b : c->dialogoBloqueo()->buttons()) {
        if (b->text() == "Cancelar") {
            b->click();
            break;
        }
    }
    ASSERT_TRUE(esperarQue([&] { return c->dialogoBloqueo() == nullptr; }));
    EXPECT_FALSE(c->porBloquear().has_value());
    EXPECT_FALSE(bloqueos->esta(QStringLiteral("u2")));
    // "Bloquear" writes the block; the menu then offers to unblock.
    std::unique_ptr<QMenu>(c->menuDeFila(c->modelo()->fila("d1")))->actions().first()->trigger();
    for (QAbstractButton *b : c->dialogoBloqueo()->buttons()) {
        if (b->text() == "Bloquear") {
            b->click();
            break;
        }
    }
    ASSERT_TRUE(esperarQue([&] { return bloqueos->esta(QStringLiteral("u2")); }));
    EXPECT_EQ(std::unique_ptr<QMenu>(c->menuDeFila(c->modelo()->fila("d1")))->actions().first()->text(),
              "Desbloquear a Beto Ruiz");
}

TEST_F(Columna, UnChatCreadoSeEligeCuandoLlega)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    c->fijarVista(VistaChats::archivados);
    c->fijarFiltro(FiltroChats::grupos);
    QSignalSpy elegidos(c.get(), &ChatsColumna::chatElegido);
    c->crearEspacio(QStringLiteral("  Equipo nuevo "), false);
    ASSERT_TRUE(esperarQue([&] { return elegidos.count() == 1; }, 8000));
    const QString id = elegidos[0][0].toString();
    ASSERT_NE(chatDe(id), nullptr);
    EXPECT_EQ(chatDe(id)->titulo, "Equipo nuevo");
    EXPECT_EQ(c->vista(), VistaChats::normal);
    EXPECT_EQ(c->filtro(), FiltroChats::todos);
    EXPECT_EQ(c->seleccion(), id);
    EXPECT_EQ(c->seleccionesPendientes(), 0);
    // A blank name creates and selects nothing.
    c->crearNota(QStringLiteral("   "), QString());
    girar(300);
    EXPECT_EQ(elegidos.count(), 1);
    // A column that goes while its creation is on the way: the chat is made, nothing else runs.
    c->crearNota(QStringLiteral("Compras"), QString());
    c.reset();
    ASSERT_TRUE(esperarQue([&] {
        return std::any_of(store->chats().cbegin(), store->chats().cend(), [](const Chat &x) { return x.titulo == "Compras"; });
    }, 8000));
    girar(300);
}

TEST_F(Columna, UnChatQueNoLlegaSeAbandonaSinDejarReloj)
{
    abrir();
    c->seleccionarCuandoLlegue(QStringLiteral("nunca"));
    EXPECT_EQ(c->seleccionesPendientes(), 1);
    // 25 checks 200 ms apart: about 5 s; then nothing is left waiting.
    ASSERT_TRUE(esperarQue([&] { return c->seleccionesPendientes() == 0; }, 15000));
    EXPECT_FALSE(c->findChild<QTimer *>() && [&] {
        for (QTimer *t : c->findChildren<QTimer *>())
            if (t->isActive() && t->interval() == ChatsColumna::kPasoNuevoMs)
                return true;
        return false;
    }());
    // A column that goes while a selection waits takes its timer along: nothing runs later.
    c->seleccionarCuandoLlegue(QStringLiteral("tampoco"));
    c.reset();
    girar(500);
}

TEST_F(Columna, ArrancaLosHilosCuandoHayChatsYLesCuentaLosCambios)
{
    HilosStore hilos(*e.db, [](QString, QJsonObject) -> QCoro::Task<TaRespuestaNube> {
        TaRespuestaNube r;
        r.error = QStringLiteral("sin nube");
        co_return r;
    });
    abrir(false);
    c->fijarHilos(&hilos);
    // No company yet: nothing to wait for.
    EXPECT_FALSE(c->esperandoHilos());
    dir->start("A");
    store->start("A", ana);
    // The company has no chats yet: the column keeps looking and the thread store waits.
    ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }, 8000));
    EXPECT_TRUE(c->esperandoHilos());
    girar(400);
    EXPECT_FALSE(hilos.escuchando());
    ASSERT_TRUE(variados());
    ASSERT_TRUE(llegan(8));
    ASSERT_TRUE(esperarQue([&] { return !c->esperandoHilos(); }, 8000));
    ASSERT_TRUE(esperarQue([&] { return hilos.escuchando(); }, 8000));
    ASSERT_TRUE(esperarQue([&] { return hilos.chatsConocidos().size() == 8; }, 8000));
    // A new chat in the list is told to the thread store.
    ASSERT_TRUE(chat("c9", "Nuevo", 1));
    ASSERT_TRUE(esperarQue([&] { return hilos.chatsConocidos().contains(QStringLiteral("c9")); }, 8000));
    // The count is a green badge beside the button, hidden with nothing unseen.
    ASSERT_NE(c->badgeHilos(), nullptr);
    EXPECT_EQ(c->badgeHilos()->n(), hilos.totalNoVistos());
    EXPECT_EQ(c->badgeHilos()->isVisible(), hilos.totalNoVistos() > 0);
    EXPECT_EQ(c->botonHilos()->text(), "Todos los hilos");
    EXPECT_EQ(c->botonHilos()->accessibleDescription(), "Sin respuestas nuevas");
}

// The pointer on "Todos los hilos" sweeps the company's threads while the hand goes to the click,
// unless a sweep is under way or just ended.
TEST_F(Columna, ElPunteroEnTodosLosHilosLosBarreAntes)
{
    RelojFalso reloj;
    HilosStore hilos(
        *e.db,
        [](QString, QJsonObject) -> QCoro::Task<TaRespuestaNube> {
            TaRespuestaNube r;
            r.error = QStringLiteral("sin nube");
            co_return r;
        },
        reloj);
    ASSERT_TRUE(variados());
    abrir();
    c->fijarHilos(&hilos);
    ASSERT_TRUE(llegan(8));
    // Without a thread index the column's start sweeps once.
    ASSERT_TRUE(esperarQue([&] { return hilos.barrido() && !hilos.cargando(); }, 8000));
    QEvent entra(QEvent::Enter);
    QCoreApplication::sendEvent(c->botonHilos(), &entra);
    EXPECT_FALSE(hilos.cargando()) << "swept a moment ago";
    reloj.avanzar(HilosStore::kBarridoFrescoMs);
    QCoreApplication::sendEvent(c->botonHilos(), &entra);
    EXPECT_TRUE(hilos.cargando());
    QCoreApplication::sendEvent(c->botonHilos(), &entra);   // under way: no second sweep
    ASSERT_TRUE(esperarQue([&] { return !hilos.cargando(); }, 8000));
    EXPECT_TRUE(hilos.barridoReciente());
}

TEST_F(Columna, ErrorSinChatsConReintento)
{
    abrir(false);
    // A company the user doesn't belong to: the store's listeners are refused.
    store->start("Z", ana);
    ASSERT_TRUE(esperarQue([&] { return c->estado() == ChatsColumna::Estado::error; }, 10000));
    EXPECT_FALSE(c->panelError()->etiquetaMensaje()->text().isEmpty());
    EXPECT_TRUE(c->panelError()->isVisible());
    capturarPng(c.get(), "chat_lista_error");
    const quint64 antes = store->generacion();
    ASSERT_NE(c->panelError()->botonReintentar(), nullptr);
    QTest::mouseClick(c->panelError()->botonReintentar(), Qt::LeftButton);
    EXPECT_GT(store->generacion(), antes);
    EXPECT_EQ(store->empresaId(), "Z");
    EXPECT_EQ(store->uid(), ana);
    // Loading again with no chats: the skeleton.
    EXPECT_EQ(c->estado(), ChatsColumna::Estado::esqueleto);
}

TEST_F(Columna, LaTiraDeFiltrosSeDesvaneceEnSuBordeFinal)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    anchoDeColumna(300);
    QWidget *tira = c->tiraFiltros();
    auto *fade = tira->findChild<QWidget *>(QStringLiteral("desvanecido"));
    ASSERT_NE(fade, nullptr);
    // At least 18 wide up to the trailing edge, the strip's full height, and clicks go through it.
    const auto alBorde = [&] {
        const QRect g = fade->geometry();
        return g.right() == tira->width() - 1 && g.width() >= 18 && g.top() == 0 && g.height() == tira->height();
    };
    EXPECT_TRUE(alBorde());
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    anchoDeColumna(340);
    EXPECT_TRUE(alBorde());
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        // The last column is the canvas itself, and so is the 18th.
        const QImage img = fade->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal escala = img.devicePixelRatio();
        const QColor lienzo = TaColor::lienzo().actual();
        for (const int x : {img.width() - 1, int(18 * escala) - 1}) {
            const QColor c = img.pixelColor(x, img.height() / 2);
            EXPECT_LE(std::abs(c.red() - lienzo.red()) + std::abs(c.green() - lienzo.green()) +
                          std::abs(c.blue() - lienzo.blue()),
                      9)
                << oscuro << " at " << x;
        }
    }
}

// The fade shows only while chips lie beyond the strip's end: scrolled to the end, or with room
// for all, every chip reads whole, none faded into "Ca…"; a chip chosen comes wholly into view.
TEST_F(Columna, LaTiraDeFiltrosNoCortaElUltimoChip)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    c->show();
    auto *tira = qobject_cast<QScrollArea *>(c->tiraFiltros());
    ASSERT_NE(tira, nullptr);
    auto *fade = tira->findChild<QWidget *>(QStringLiteral("desvanecido"));
    ASSERT_NE(fade, nullptr);
    QScrollBar *barra = tira->horizontalScrollBar();
    const auto entero = [&](TaChipFiltro *chip) {
        const QRect r(chip->mapTo(tira->viewport(), QPoint(0, 0)), chip->size());
        return tira->viewport()->rect().contains(r) && (fade->isHidden() || r.right() < fade->geometry().left());
    };
    for (int ancho : {300, 360, 480, 860}) {
        anchoDeColumna(ancho);
        barra->setValue(0);
        EXPECT_EQ(fade->isVisible(), barra->maximum() > 0) << ancho;
        barra->setValue(barra->maximum());
        QApplication::processEvents();
        EXPECT_FALSE(fade->isVisible()) << ancho << ": at the end, nothing beyond";
        EXPECT_TRUE(entero(c->chip(FiltroChats::notas))) << ancho;
        if (ancho == 300)
            capturarPng(c.get(), QStringLiteral("chats_tira_al_final"));
    }
    anchoDeColumna(300);
    barra->setValue(0);
    ASSERT_GT(barra->maximum(), 0);
    TaChipFiltro *canales = c->chip(FiltroChats::canales);
    ASSERT_FALSE(entero(canales)) << "at 300 points \"Canales\" starts under the edge";
    capturarPng(c.get(), QStringLiteral("chats_tira_inicio"));
    canales->click();
    QApplication::processEvents();
    EXPECT_TRUE(canales->seleccionado());
    EXPECT_TRUE(entero(canales)) << "chosen, it comes whole into view";
}

// At rest and scrolled part way, at every width from the narrowest column up (320 points is its
// width in the window's first size), the strip shows no cut chip: each chip in view reads whole,
// at both edges, and past the last one the strip is bare canvas, never a capsule's stub with its
// symbol nor a "Ca…" (the first column ended in 25 points of "Canales" with no title).
TEST_F(Columna, LaTiraDeFiltrosNoTerminaEnUnTituloCortado)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    c->show();
    auto *tira = qobject_cast<QScrollArea *>(c->tiraFiltros());
    ASSERT_NE(tira, nullptr);
    auto *fade = tira->findChild<QWidget *>(QStringLiteral("desvanecido"));
    ASSERT_NE(fade, nullptr);
    QScrollBar *barra = tira->horizontalScrollBar();
    const QColor lienzo = TaColor::lienzo().actual();
    QStringList cortados;
    for (int ancho = 280; ancho <= 520; ancho += 10)
        for (const double parte : {0.0, 0.37}) {
            anchoDeColumna(ancho);
            barra->setValue(int(barra->maximum() * parte));
            QApplication::processEvents();
            const int borde = fade->isVisible() ? fade->geometry().left() : tira->viewport()->width();
            const QString donde = QStringLiteral("%1 a %2 (%3)").arg(ancho).arg(parte).arg(borde);
            for (FiltroChats f : todosFiltrosChats()) {
                TaChipFiltro *chip = c->chip(f);
                const int x = chip->mapTo(tira, QPoint(0, 0)).x();
                if (x >= 0 && x < borde && x + chip->width() > borde)
                    cortados << donde + QStringLiteral(": ") + chip->accessibleName();
                if (x < 0 && x + chip->width() > 0)
                    cortados << donde + QStringLiteral(": ") + chip->accessibleName() + QStringLiteral(" al principio");
            }
            // Past the edge nothing of a chip is painted: the canvas, column by column.
            const QImage img = tira->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            for (int px = borde; px < img.width(); ++px) {
                const QColor p = img.pixelColor(px, img.height() / 2);
                if (std::abs(p.red() - lienzo.red()) + std::abs(p.green() - lienzo.green()) +
                        std::abs(p.blue() - lienzo.blue()) > 9) {
                    cortados << donde + QStringLiteral(": pintado en %1").arg(px);
                    break;
                }
            }
            if (ancho == 320 && parte == 0.0)
                capturarPng(c.get(), QStringLiteral("chats_tira_320"));
            if (ancho == 360 && parte == 0.0)
                capturarPng(c.get(), QStringLiteral("chats_tira_360"));
        }
    EXPECT_EQ(cortados.join(QStringLiteral("; ")).toStdString(), "");
}

namespace {
// A wheel turned over the middle of the strip: a notch's angle, or a touchpad's points.
void rodar(QAbstractScrollArea *tira, QPoint angulo, QPoint pixeles = {})
{
    const QPoint centro = tira->viewport()->rect().center();
    QWheelEvent w(centro, tira->viewport()->mapToGlobal(centro), pixeles, angulo, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(tira->viewport(), &w);
}
} // namespace

// The wheel moves the strip a chip at a time: a notch (or 60 points of a touchpad's glide, in
// small steps) puts the next chip's start at the leading edge, and the last notch reaches the end,
// "Notas" whole, no chip cut at the leading edge there either.
TEST_F(Columna, LaTiraDeFiltrosAvanzaUnChipPorPaso)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    anchoDeColumna(320);
    auto *tira = qobject_cast<TiraFiltrosChats *>(c->tiraFiltros());
    ASSERT_NE(tira, nullptr);
    QScrollBar *barra = tira->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    const auto rueda = [&](QPoint angulo, QPoint pixeles) {
        rodar(tira, angulo, pixeles);
        QApplication::processEvents();
    };
    // The chip that begins at the leading edge, no more than the row's inset in, with nothing of
    // the one before it in view.
    const auto alPrincipio = [&] {
        for (TaChipFiltro *chip : tira->chips()) {
            const int x = chip->x() - barra->value();
            if (x + chip->width() > 0 && x < 0)
                return QString();
            if (x >= 0)
                return x <= TiraFiltrosChats::kMargen ? chip->accessibleName() : QString();
        }
        return QString();
    };
    QStringList vistos{alPrincipio()};
    for (int paso = 0; paso < 8 && barra->value() < barra->maximum(); ++paso) {
        const int antes = barra->value();
        if (paso % 2)
            rueda(QPoint(0, -120), {});
        else
            for (int i = 0; i < 3; ++i)
                rueda({}, QPoint(-20, 0));   // a touchpad's glide sideways, 60 points in all
        EXPECT_GT(barra->value(), antes) << paso;
        EXPECT_FALSE(alPrincipio().isEmpty()) << "a chip's start at the edge, none cut, at " << barra->value();
        vistos << alPrincipio();
    }
    EXPECT_EQ(barra->value(), barra->maximum());
    // One chip a step, in order, from "Todos".
    QStringList orden;
    for (FiltroChats f : todosFiltrosChats())
        orden << textoFiltroChats(f);
    EXPECT_EQ(vistos, orden.mid(0, vistos.size()));
    TaChipFiltro *notas = c->chip(FiltroChats::notas);
    EXPECT_LE(notas->x() + notas->width() - barra->value(), tira->viewport()->width()) << "the last chip whole";
    capturarPng(c.get(), QStringLiteral("chats_tira_rueda_al_final"));
    // A touchpad's small glide back short of a chip's step moves nothing yet.
    const int alFinal = barra->value();
    rueda({}, QPoint(20, 0));
    EXPECT_EQ(barra->value(), alFinal);
    rueda({}, QPoint(40, 0));
    EXPECT_LT(barra->value(), alFinal);
}

TEST_F(Columna, LaTiraDeFiltrosSeDeslizaConLaRuedaNormal)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    anchoDeColumna(300);
    auto *tira = qobject_cast<QScrollArea *>(c->tiraFiltros());
    ASSERT_NE(tira, nullptr);
    QScrollBar *barra = tira->horizontalScrollBar();
    ASSERT_GT(barra->maximum(), 0) << "the chips do not fit in 300 points";
    ASSERT_EQ(barra->value(), 0);
    // A plain mouse wheel turned down (one notch, no sideways part) moves the strip on...
    const auto rueda = [&](int dy) { rodar(tira, QPoint(0, dy)); };
    rueda(-120);
    EXPECT_GT(barra->value(), 0);
    // ...and turned up brings it back.
    rueda(120);
    rueda(120);
    EXPECT_EQ(barra->value(), 0);
}

namespace {
// The painted area of a widget, in pixels, over its paints, and where it painted.
struct AreaPintada : QObject {
    double area = 0;
    QRegion donde;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            donde += static_cast<QPaintEvent *>(e)->region();
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                area += double(r.width()) * r.height();
        }
        return false;
    }
};
} // namespace

// A change to one chat (the read mark an opening writes) repaints its row, not the list.
TEST_F(Columna, UnCambioRepintaSoloSuFila)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(esperarQue([&] { return filas().contains("c1") && filas().contains("c2"); }));
    QListView *lista = c->findChild<QListView *>("listaChats");
    ASSERT_NE(lista, nullptr);
    AreaPintada pintada;
    lista->viewport()->installEventFilter(&pintada);
    // The list settled first: a while without any paint.
    for (int i = 0; i < 40; ++i) {
        pintada.area = 0;
        QTest::qWait(150);
        if (pintada.area == 0)
            break;
    }
    ASSERT_EQ(pintada.area, 0);
    pintada.donde = {};
    const int fila = c->modelo()->fila("c1");
    const QRect r = lista->visualRect(c->modelo()->index(fila));
    store->abrirChat("c1");
    ASSERT_TRUE(esperarQue([&] { return c->modelo()->index(fila).data(ListaChatsModelo::MiConteoRol).toInt() == 0; }));
    // Its row painted, and a while for anything else to be.
    esperarQue([&] { return pintada.area > 0; }, 5000);
    QTest::qWait(50);
    EXPECT_GT(pintada.area, 0);
    EXPECT_TRUE(pintada.donde.subtracted(r).isEmpty()) << pintada.donde.boundingRect().height() << " of " << r.height();
}

// The list is held once: the column's rows are the store's records (the same objects, not
// copies), and a change of one chat leaves every other row with the record it had.
TEST_F(Columna, LasFilasSonLosRegistrosDelStore)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    ASSERT_TRUE(esperarQue([&] { return c->modelo()->filasDeChat() == 7; }));   // the archived one apart
    const auto registros = [&] {
        QHash<QString, const Chat *> r;
        for (int i = 0; i < c->modelo()->rowCount(); ++i)
            if (const Chat *ch = c->modelo()->chatEn(i))
                r.insert(ch->id, ch);
        return r;
    };
    const QHash<QString, const Chat *> antes = registros();
    ASSERT_EQ(antes.size(), 7);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_EQ(it.value(), chatDe(it.key())) << it.key().toStdString();   // k1, s1g, n1 come from two legs

    ASSERT_TRUE(chat("d1", "Beto Ruiz", 0, {{"esGrupo", false}, {"esDirecto", true}, {"ultimoMensaje", "Ya está"}}));
    ASSERT_TRUE(esperarQue([&] {
        const int f = c->modelo()->fila("d1");
        return f >= 0 && c->modelo()->index(f).data(ListaChatsModelo::PreviaRol).toString() == "Ya está";
    }));
    const QHash<QString, const Chat *> despues = registros();
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        if (it.key() == "d1")
            EXPECT_NE(despues.value(it.key()), it.value());
        else
            EXPECT_EQ(despues.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(despues.value(it.key()), chatDe(it.key())) << it.key().toStdString();
    }
}

// The matrix's No to crearGrupos (Ana's own entry) disables "Nuevo › Grupo" with its reason, live:
// the entry is greyed with the reason as its tip, the shortcut's way in and a sheet left open say
// the reason and create nothing; allowed again, the entry opens the sheet.
TEST_F(Columna, SinCrearGruposElMenuLoDiceYNoAbre)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*e.db, "A", ana);
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    ASSERT_TRUE(esperarQue([&] { return puerta.siguiendo() && puerta.cargado(); }));
    QAction *grupo = c->accionNuevoGrupo();
    QAction *canal = c->accionNuevoCanal();
    ASSERT_TRUE(grupo && canal);
    EXPECT_TRUE(grupo->isEnabled());
    EXPECT_TRUE(grupo->toolTip().isEmpty() || grupo->toolTip() == "Grupo");
    const auto ponerAna = [&](db::Value valor) {
        return e.escribir("empresas/A/config/permisos",
                          Value::map({{"personas", Value::map({{u, Value::map({{"crearGrupos", valor}})}})}}));
    };
    ASSERT_TRUE(ponerAna(Value(false)));
    ASSERT_TRUE(esperarQue([&] { return !grupo->isEnabled(); }));
    const QString motivo = TaBloqueo::puesto(TaPermiso::crearGrupos).mensaje();
    EXPECT_EQ(motivo, "Tu puesto no puede crear grupos. Pídeselo a un administrador.");
    QMenu *menu = c->botonNuevo()->menu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->toolTipsVisible());
    emit menu->aboutToShow();
    EXPECT_FALSE(grupo->isEnabled());
    EXPECT_EQ(grupo->toolTip(), motivo);
    EXPECT_TRUE(canal->isEnabled()) << "channels have a right of their own";

    // The window's "Nuevo grupo" and its shortcut come the same way: no sheet, the reason.
    c->abrirHoja(HojaLista::nuevoGrupo);
    EXPECT_EQ(c->hojaAbierta(), nullptr);
    ASSERT_TRUE(c->avisoPermiso());
    EXPECT_EQ(c->avisoPermiso()->informativeText(), motivo);
    c->avisoPermiso()->close();
    girar(50);
    // A sheet opened before the change creates nothing either.
    c->crearEspacio(QStringLiteral("Equipo nuevo"), false);
    ASSERT_TRUE(c->avisoPermiso());
    girar(300);
    EXPECT_EQ(store->chats().size(), 8);
    c->avisoPermiso()->close();

    ASSERT_TRUE(ponerAna(Value(true)));
    ASSERT_TRUE(esperarQue([&] { return grupo->isEnabled(); }));
    EXPECT_TRUE(grupo->toolTip().isEmpty() || grupo->toolTip() == "Grupo");
    grupo->trigger();
    ASSERT_NE(c->hojaAbierta(), nullptr);
    EXPECT_EQ(c->avisoPermiso(), nullptr);
    c->hojaAbierta()->close();
    girar(50);
}

// The row's menu is the pointer's second button: it opens over the row without opening its chat,
// which would read the chat at once and undo "Marcar no leído" before it was chosen. The left
// button still opens it.
TEST_F(Columna, ElBotonSecundarioAbreElMenuSinAbrirElChat)
{
    ASSERT_TRUE(variados());
    abrir();
    ASSERT_TRUE(llegan(8));
    c->seleccionar(QStringLiteral("c2"));
    QSignalSpy elegido(c.get(), &ChatsColumna::chatElegido);
    QSignalSpy pedido(c->lista(), &QWidget::customContextMenuRequested);
    QWidget *vp = c->lista()->viewport();
    const QPoint centro = c->lista()->visualRect(c->modelo()->index(c->modelo()->fila("c1"))).center();
    QTest::mousePress(vp, Qt::RightButton, {}, centro);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centro, vp->mapToGlobal(centro));
    QApplication::sendEvent(vp, &menu);
    QTest::mouseRelease(vp, Qt::RightButton, {}, centro);
    EXPECT_EQ(pedido.count(), 1);
    EXPECT_EQ(elegido.count(), 0);
    EXPECT_EQ(c->seleccion(), std::optional<QString>(QStringLiteral("c2")));
    EXPECT_EQ(c->lista()->currentIndex().data(ListaChatsModelo::IdRol).toString(), "c2");
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            m->close();
    QTest::mouseClick(vp, Qt::LeftButton, {}, centro);
    ASSERT_EQ(elegido.count(), 1);
    EXPECT_EQ(elegido.first().first().toString(), "c1");
}

// Counts that change several chips at once (a chat read, a list that arrives) leave the chips one
// after another, a gap apart: the row's end was read from the chips' places when the first of
// them changed size, before the row moved the others, and the row, held to that end, laid the
// chips one over another ("No leídos" drawn over "Todos") and cut "Directos" at the leading edge.
TEST(TiraFiltrosChats, LosChipsSiguenSeguidosAlCambiarSusCuentas)
{
    TiraFiltrosChats tira(FiltroChats::todos, {});
    tira.resize(300, 38);
    tira.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tira));
    const auto descolocados = [&] {
        QStringList r;
        const QList<TaChipFiltro *> &ch = tira.chips();
        if (ch.front()->x() != TiraFiltrosChats::kMargen)
            r << QStringLiteral("the first at %1").arg(ch.front()->x());
        for (qsizetype i = 0; i + 1 < ch.size(); ++i)
            if (ch[i + 1]->x() != ch[i]->x() + ch[i]->width() + TiraFiltrosChats::kEspacio)
                r << QStringLiteral("%1 ends at %2, %3 starts at %4")
                         .arg(ch[i]->accessibleName()).arg(ch[i]->x() + ch[i]->width()).arg(ch[i + 1]->accessibleName()).arg(ch[i + 1]->x());
        return r;
    };
    const QList<QList<int>> cuentas = {{3, 0, 2, 0, 1, 0}, {2, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, {12, 3, 0, 0, 0, 0}, {2, 0, 1, 0, 1, 0}};
    for (const bool deUnaVez : {false, true})
        for (const QList<int> &c : cuentas) {
            for (qsizetype i = 0; i < c.size() && i < tira.chips().size(); ++i) {
                tira.chips()[i]->setPendientes(c[i]);
                if (!deUnaVez)
                    QCoreApplication::processEvents();
            }
            // Laid out: no chip moves any more.
            QList<int> antes;
            esperarQue([&] {
                QList<int> ahora;
                for (const TaChipFiltro *chip : tira.chips())
                    ahora << chip->x() << chip->width();
                return std::exchange(antes, ahora) == ahora;
            }, 5000);
            const QString caso = QStringLiteral("%1, %2").arg(deUnaVez ? "all at once" : "one by one").arg(c.size());
            EXPECT_EQ(descolocados().join(QStringLiteral("; ")).toStdString(), "") << caso.toStdString();
            const TaChipFiltro *ultimo = tira.chips().back();
            EXPECT_GE(tira.widget()->width(), ultimo->x() + ultimo->width() + TiraFiltrosChats::kMargen) << caso.toStdString();
        }
    esperarQue([&] { return std::none_of(tira.chips().cbegin(), tira.chips().cend(), [](const TaChipFiltro *c) { return c->animandoConteo(); }); }, 5000);
    capturarPng(&tira, QStringLiteral("chats_tira_cuentas_de_una_vez"));
}
