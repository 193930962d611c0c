// What a signed-in window says of the account over a real embedded service: the number in its
// title and on the app's icon is the sidebar's own count, whatever the counters document holds
// of chats the list does not count or of companies not on screen; a message deleted or removed
// takes off only what it counted; and one given "Dar de baja" in his only company is told where he
// is now, as with a second company.
#include "app/avisos/TaInsignia.h"
#include "app/ventana/SidebarView.h"
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/TaNumerosVentana.h"
#include "gate/TaNube.h"
#include "kit/TaAvisoBreve.h"
#include "permissions/TaNumeroRojo.h"
#include "support/CapturaPng.h"
#include "support/VentanaDePrueba.h"
#include "ConteosEnLaVentana.h"

#include <QLabel>

#include <functional>

namespace {

using db::Value;

struct CuentaDeLaVentana : ConteosEnLaVentana {
    // What the service holds of `chat` for Ana: her count ("-1" for none), and "pendiente" while
    // the chat is among her pending ones.
    std::string servicio(const std::string &chat)
    {
        const std::string a = ana.toStdString();
        const std::optional<db::Document> d = e.leer(enChat(chat));
        const Value *n = d ? d->get(db::FieldPath{"noLeidos", a}) : nullptr;
        const std::optional<db::Document> c = e.leer("contadores/" + a);
        const bool pendiente = c && c->get(db::FieldPath{"pendientes", enChat(chat)});
        return std::to_string(n && n->isInteger() ? n->integerValue() : -1) + (pendiente ? " pendiente" : "");
    }

    // Ana, member of Alfa and Beta (Alfa on screen), with the app's counters for her.
    void abrir()
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        for (const char *emp : {"A", "B"}) {
            ASSERT_TRUE(e.escribir(std::string("empresas/") + emp, Value::map({{"nombre", emp}})));
            ASSERT_TRUE(e.escribir(std::string("empresas/") + emp + "/usuarios/" + ana.toStdString(),
                                   Value::map({{"nombre", "Ana Pérez"}, {"rol", "member"}})));
        }
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}, {"B", "Beta"}}));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarConContadores(true);
    }

    // An unread chat of company `emp` whose last message is Beto's.
    bool chatSinLeer(const std::string &emp, const std::string &id, std::map<std::string, Value> extra)
    {
        std::map<std::string, Value> datos{{"titulo", Value(id)},
                         {"ultimoMensaje", Value("¿Vemos la maqueta?")},
                         {"ultimoAutorUid", Value("u2")},
                         {"ultimoTs", Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 60, 0})}};
        for (auto &[k, v] : extra)
            datos[k] = v;
        return e.escribir("empresas/" + emp + "/chats/" + id, Value(datos));
    }
    bool borrar(const std::string &ruta)
    {
        db::Batch b{{db::Mutation::deleteDocument(*db::Path::parse(ruta))}};
        return e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok();
    }

    // The counters document as the service keeps it: these chats pending for Ana.
    bool contadores(std::initializer_list<std::string> rutas)
    {
        std::map<std::string, Value> pendientes;
        for (const std::string &r : rutas)
            pendientes[r] = Value::map({{"e", Value(r.substr(9, r.find('/', 9) - 9))}, {"ts", Value(db::Timestamp{100, 0})}});
        db::Batch b{{db::Mutation::set(*db::Path::parse("contadores/" + ana.toStdString()),
                                       Value::map({{"pendientes", Value(pendientes)}}))}};
        return e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok();
    }

    int barra() const { return v->findChild<SidebarView *>()->filas()->total(); }
};

// Three places the title's number and the sidebar's parted: a channel the whole company reads,
// unread in the list only ("Tandelo (1)" beside 2); a muted channel of this company beside a
// chat of another company ("(2)" beside 1); Personal after "Dar de baja" from both, the counters
// still naming their chats ("(2)" beside none). The title and the launcher say the sidebar's.
TEST_F(CuentaDeLaVentana, ElTituloYElIconoDicenLaCuentaDeLaBarra)
{
    abrir();
    ASSERT_FALSE(HasFatalFailure());
    const std::string a = ana.toStdString();
    const Value miembros = Value(db::Array{Value(a), Value("u2")});
    const struct {
        const char *caso;
        std::function<bool()> preparar;
        int barra;
    } casos[] = {
        {"un canal que el contador no lleva",
         [&] {
             return chatSinLeer("A", "grupo", {{"miembros", miembros}, {"esGrupo", Value(true)}}) &&
                    chatSinLeer("A", "anuncios", {{"esCanal", Value(true)}}) && contadores({"empresas/A/chats/grupo"});
         },
         2},
        {"un canal silenciado y un chat de otra empresa",
         [&] {
             return borrar("empresas/A/chats/grupo") && borrar("empresas/A/chats/anuncios") &&
                    chatSinLeer("A", "avisos",
                                {{"esCanal", Value(true)}, {"miembros", miembros}, {"silenciadoPor", Value::map({{a, Value(true)}})}}) &&
                    chatSinLeer("B", "ventas", {{"miembros", miembros}, {"esGrupo", Value(true)}}) &&
                    contadores({"empresas/A/chats/avisos", "empresas/B/chats/ventas"});
         },
         1},
        {"en Personal tras la baja, sin chats",
         [&] {
             // Her personal space, as the service makes it; both companies gone from her list.
             const std::string personal = "personal_" + a;
             return e.escribir("empresas/" + personal, Value::map({{"nombre", "Ana"}})) &&
                    e.escribir("empresas/" + personal + "/usuarios/" + a, Value::map({{"nombre", "Ana Pérez"}, {"rol", "admin"}})) &&
                    membresia(ana, {{personal.c_str(), "Ana"}}) &&
                    esperarQue([&] { return ws->activo() && ws->activo()->id.startsWith(u"personal_"); });
         },
         0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(c.preparar());
        ASSERT_TRUE(esperarQue([&] { return barra() == c.barra; })) << barra();
        girar(200);   // whatever the counters say late
        const QString titulo = c.barra ? QStringLiteral("Tandelo (%1)").arg(c.barra) : QStringLiteral("Tandelo");
        EXPECT_TRUE(esperarQue([&] { return v->windowTitle() == titulo; })) << v->windowTitle().toStdString();
        const QVariantMap lanzador = TaInsignia::compartida().enviado();
        EXPECT_EQ(lanzador.value(QStringLiteral("count")).toLongLong(), c.barra);
        EXPECT_EQ(lanzador.value(QStringLiteral("count-visible")).toBool(), c.barra > 0);
    }
}

// A colleague's message deleted for everybody takes off Ana's unread count only what it added,
// whatever happened in between: he brought it back and deleted it again (the service refuses the
// restore), it was written before she was in the chat, or while she had him blocked. His other
// message stays unread: the row's badge "1", "1 sin leer", Chats 1 and "Tandelo (1)". Once he
// deletes that one too nothing is left to read, and nothing says so.
TEST_F(CuentaDeLaVentana, LoBorradoParaTodosQuitaSoloLoQueContaba)
{
    abrir();
    ASSERT_FALSE(HasFatalFailure());
    const std::string a = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto"}, {"rol", "member"}})));
    const auto comoBeto = [&](std::vector<db::Mutation> m) {
        db::Batch b{std::move(m)};
        return e.servicio().confirmarAhora(service::Identidad::usuario("u2"), std::move(b)).ok();
    };
    const auto eliminado = [&](const std::string &chat, const std::string &id, bool si) {
        return *db::Mutation::set(*db::Path::parse(enChat(chat) + "/mensajes/" + id),
                                  {{db::FieldPath{"eliminado"}, Value(si)}, {db::FieldPath{"texto"}, Value(si ? "" : "¿Vemos?")}}, true);
    };
    const auto miembros = [&](const std::string &chat, bool conAna) {
        db::Array m{Value("u2"), Value("u3")};
        if (conAna)
            m.push_back(Value(a));
        return e.servicio()
            .confirmarAhora(service::Identidad::delServidor(),
                            db::Batch{{*db::Mutation::set(*db::Path::parse(enChat(chat)), {{db::FieldPath{"miembros"}, Value(m)}}, true)}})
            .ok();
    };
    const auto bloqueo = [&](bool puesto) {
        const db::Path ruta = *db::Path::parse("bloqueos/" + a + "/personas/u2");
        db::Batch b{{puesto ? db::Mutation::set(ruta, Value::map({{"uid", Value("u2")}})) : db::Mutation::deleteDocument(ruta)}};
        return e.servicio().confirmarAhora(service::Identidad::usuario(a), std::move(b)).ok();
    };
    const struct {
        const char *caso;
        std::string chat;
        std::function<bool()> antes, entre, tras;   // before m1, between m1 and m2, after m1's deletion
    } casos[] = {
        {"borrado, devuelto y borrado otra vez", "devuelto", nullptr, nullptr,
         [&] {
             EXPECT_FALSE(comoBeto({eliminado("devuelto", "m1", false)})) << "the service refuses the restore";
             return comoBeto({eliminado("devuelto", "m1", true)});
         }},
        {"escrito antes de que ella entrara", "antes", [&] { return miembros("antes", false); },
         [&] { return miembros("antes", true); }, nullptr},
        {"escrito mientras ella lo bloqueaba", "bloqueado", [&] { return bloqueo(true); }, [&] { return bloqueo(false); }, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // A group she read a while ago.
        ASSERT_TRUE(e.escribir(enChat(c.chat), Value::map({{"titulo", Value(c.chat)}, {"esGrupo", Value(true)},
                                                           {"miembros", Value(db::Array{Value("u2"), Value("u3"), Value(a)})},
                                                           {"leido", Value::map({{a, Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 3600, 0})}})}})));
        if (c.antes) {
            ASSERT_TRUE(c.antes());
        }
        ASSERT_TRUE(enviar(c.chat, "m1"));
        if (c.entre) {
            ASSERT_TRUE(c.entre());
        }
        ASSERT_TRUE(enviar(c.chat, "m2"));
        ASSERT_TRUE(comoBeto({eliminado(c.chat, "m1", true)}));
        if (c.tras) {
            ASSERT_TRUE(c.tras());
        }
        EXPECT_EQ(servicio(c.chat), "1 pendiente");
        EXPECT_TRUE(esperarQue([&] { return fila(c.chat) == u"1"; })) << fila(c.chat).toStdString();
        EXPECT_TRUE(esperarQue([&] { return linea() == u"1 sin leer"; })) << linea().toStdString();
        EXPECT_TRUE(esperarQue([&] { return barra() == 1; })) << barra();
        EXPECT_TRUE(esperarQue([&] { return v->windowTitle() == u"Tandelo (1)"; })) << v->windowTitle().toStdString();
        capturarPng(v.get(), QStringLiteral("app_borrado_para_todos_%1").arg(QString::fromStdString(c.chat)));

        // Every unread message gone: nothing to read, nothing said.
        ASSERT_TRUE(comoBeto({eliminado(c.chat, "m2", true)}));
        EXPECT_EQ(servicio(c.chat), "0");
        EXPECT_TRUE(esperarQue([&] { return fila(c.chat).isEmpty(); })) << fila(c.chat).toStdString();
        EXPECT_TRUE(esperarQue([&] { return linea().isEmpty(); })) << linea().toStdString();
        EXPECT_TRUE(esperarQue([&] { return barra() == 0; })) << barra();
        EXPECT_TRUE(esperarQue([&] { return v->windowTitle() == u"Tandelo"; })) << v->windowTitle().toStdString();
    }
    capturarPng(v.get(), QStringLiteral("app_borrado_para_todos_nada_sin_leer"));
}

// A colleague's message removed whole leaves nothing to read behind: the administrator's takedown
// of what was reported (she is not in the chat), Beto removing his own message's document, and
// "Vaciar chat" by the group's creator (the messages deleted in one batch, then the summary
// emptied as the app writes it). Before, the row's badge and "N sin leer" say its messages (1, or 2
// for the emptied chat), Chats 1 and "Tandelo (1)"; after, nothing, and the service's count is 0
// with the chat out of her pending ones.
TEST_F(CuentaDeLaVentana, LoQuitadoEnteroNoDejaNadaSinLeer)
{
    abrir();
    ASSERT_FALSE(HasFatalFailure());
    const std::string a = ana.toStdString();
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/u3", Value::map({{"nombre", "Carla"}, {"rol", "member"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    const auto como = [&](const char *uid, std::vector<db::Mutation> m) {
        db::Batch b{std::move(m)};
        auto r = e.servicio().confirmarAhora(service::Identidad::usuario(uid), std::move(b));
        EXPECT_TRUE(r.ok()) << uid << ": " << r.error().message();
        return r.ok();
    };
    const auto mensaje = [&](const std::string &chat, const std::string &id) { return enChat(chat) + "/mensajes/" + id; };
    const auto quitar = [&](const char *uid, const std::string &chat, std::initializer_list<const char *> ids) {
        std::vector<db::Mutation> m;
        for (const char *id : ids)
            m.push_back(db::Mutation::deleteDocument(*db::Path::parse(mensaje(chat, id))));
        return como(uid, std::move(m));
    };
    const struct {
        const char *caso;
        std::string chat;
        int mensajes;
        std::function<bool()> quitar;
    } casos[] = {
        {"la administradora retira lo reportado", "reportado", 1, [&] { return quitar("jefa", "reportado", {"m1"}); }},
        {"Beto borra el documento de su mensaje", "suyo", 1, [&] { return quitar("u2", "suyo", {"m1"}); }},
        {"Vaciar chat", "vaciado", 2,
         [&] {
             return quitar("u3", "vaciado", {"m1", "m2"}) &&
                    como("u3", {*db::Mutation::set(*db::Path::parse(enChat("vaciado")),
                                                   {{db::FieldPath{"ultimoMensaje"}, Value("")},
                                                    {db::FieldPath{"ultimoAutorUid"}, Value("sistema")},
                                                    {db::FieldPath{"ultimoTs"}, db::FieldValue::serverTimestamp()}},
                                                   true)});
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Carla's group, Ana read it a while ago.
        ASSERT_TRUE(e.escribir(enChat(c.chat), Value::map({{"titulo", Value(c.chat)}, {"esGrupo", Value(true)},
                                                           {"creadorUid", Value("u3")}, {"admins", Value(db::Array{Value("u3")})},
                                                           {"miembros", Value(db::Array{Value("u2"), Value("u3"), Value(a)})},
                                                           {"leido", Value::map({{a, Value(db::Timestamp{QDateTime::currentSecsSinceEpoch() - 3600, 0})}})}})));
        for (int i = 1; i <= c.mensajes; ++i)
            ASSERT_TRUE(enviar(c.chat, "m" + std::to_string(i)));
        const QString n = QString::number(c.mensajes);
        EXPECT_EQ(servicio(c.chat), std::to_string(c.mensajes) + " pendiente");
        EXPECT_TRUE(esperarQue([&] { return fila(c.chat) == n; })) << fila(c.chat).toStdString();
        EXPECT_TRUE(esperarQue([&] { return linea() == QStringLiteral("%1 sin leer").arg(n); })) << linea().toStdString();
        // The sidebar and the title count chats.
        EXPECT_TRUE(esperarQue([&] { return barra() == 1; })) << barra();
        EXPECT_TRUE(esperarQue([&] { return v->windowTitle() == u"Tandelo (1)"; })) << v->windowTitle().toStdString();
        capturarPng(v.get(), QStringLiteral("app_quitado_entero_antes_%1").arg(QString::fromStdString(c.chat)));

        ASSERT_TRUE(c.quitar());
        EXPECT_EQ(servicio(c.chat), "0");
        EXPECT_TRUE(esperarQue([&] { return fila(c.chat).isEmpty(); })) << fila(c.chat).toStdString();
        EXPECT_TRUE(esperarQue([&] { return linea().isEmpty(); })) << linea().toStdString();
        EXPECT_TRUE(esperarQue([&] { return barra() == 0; })) << barra();
        EXPECT_TRUE(esperarQue([&] { return v->windowTitle() == u"Tandelo"; })) << v->windowTitle().toStdString();
        capturarPng(v.get(), QStringLiteral("app_quitado_entero_%1").arg(QString::fromStdString(c.chat)));
    }
}

TaAvisoBreve *avisoBreve(QWidget *ventana)
{
    const QList<TaAvisoBreve *> l = ventana->findChildren<TaAvisoBreve *>();
    return l.isEmpty() ? nullptr : l.last();
}

// His only company, no personal space yet: "Dar de baja" leaves the followed list empty, the
// personal space is made for him and he is told, as with a second company to go to.
TEST_F(CuentaDeLaVentana, QuienPierdeSuUnicaEmpresaSabeQueEstaEnPersonal)
{
    entrarAna();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", "Alfa"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})));
    ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana Pérez"}, {"rol", "member"}})));
    ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
    auth = std::make_unique<AuthModel>(*e.auth);
    auth->empezar();
    ASSERT_TRUE(esperarQue([&] { return auth->user().has_value(); }));
    ws = std::make_unique<WorkspaceModel>(*e.db, ajustesLlamadaNube(TaCanal{e.auth, e.callable}));
    mostrarVentana(taVentanaDePrueba(e, *auth, *ws, false), QSize(1180, 720));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ws->activo()->id, QStringLiteral("A"));

    // The administrator's "Dar de baja", as the directory writes it.
    db::Batch b;
    b.mutations.push_back(db::Mutation::merge(db::Path::parse("empresas/A/usuarios/" + ana.toStdString()).value(),
                                              Value::map({{"activo", false}})));
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::usuario("jefa"), std::move(b)).ok());
    ASSERT_TRUE(esperarQue([&] { return ws->activo() && ws->activo()->id == "personal_" + ana; }, 20000));
    TaAvisoBreve *aviso = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (aviso = avisoBreve(v.get())) != nullptr; }));
    EXPECT_EQ(aviso->titulo(), QStringLiteral("Ya no formas parte de Alfa"));
    EXPECT_EQ(aviso->detalle(), QStringLiteral("Te dieron de baja o saliste desde otro dispositivo. Ahora estás en Personal."));
    EXPECT_EQ(aviso->tono().actual(), TaColor::naranja().actual());
    capturarPng(v.get(), QStringLiteral("app_baja_de_su_unica_empresa"));
}

} // namespace
