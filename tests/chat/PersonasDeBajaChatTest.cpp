// A member given "Dar de baja" leaves every people picker of the chats, on a real service: a new
// group's members, a new direct chat, "Añadir integrantes", the responsible of a message turned
// into a commitment, a decision or a task, a task's observers, and the mention suggestions. Ana
// writes; Bea stays active; Ciro was given "Dar de baja" (still listed among the group's members).
#include "chat/HojasNuevoChat.h"
#include "chat/conversacion/Compositor.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/HojasGrupo.h"
#include "chat/hojas/HojasMensaje.h"
#include "kit/SelectorGente.h"
#include "model/chats/Chat.h"
#include "model/personas/DirectorioStore.h"
#include "permissions/TaReglasPermisos.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using db::Value;

namespace {

struct PersonasDeBajaChat : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::unique_ptr<DirectorioStore> dir;
    QWidget ventana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/ciro", Value::map({{"nombre", "Ciro"}, {"activo", Value(false)}})));
        dir = std::make_unique<DirectorioStore>(*e.db);
        dir->start("e1");
        ASSERT_TRUE(esperarQue([&] { return dir->personas().size() == 3; }));
    }
    static QStringList uids(const SelectorGente *s)
    {
        QStringList r;
        if (s)
            for (const Persona &p : s->modelo()->todas())
                r << p.id;
        return r;
    }
    // The uids a conversion's responsible list offers ("Sin responsable" aside).
    static QStringList responsables(HojaConvertir *h)
    {
        QStringList r;
        QComboBox *c = h ? h->selectorResponsable() : nullptr;
        for (int i = 0; c && i < c->count(); ++i)
            if (!c->itemData(i).toString().isEmpty())
                r << c->itemData(i).toString();
        return r;
    }
    HojaConvertir *convertir(HojasAcciones &hojas, const char *tipo)
    {
        Mensaje m;
        m.id = QStringLiteral("m1");
        m.texto = QStringLiteral("Enviar el presupuesto");
        return qobject_cast<HojaConvertir *>(hojas.abrir(QString::fromUtf8(tipo), m));
    }
};

} // namespace

TEST_F(PersonasDeBajaChat, NingunSelectorDeLosChatsOfreceAQuienSeDioDeBaja)
{
    TaReglasPermisos admin;   // a task's responsible may be anyone
    admin.miUid = ana;
    admin.esAdmin = true;
    ContextoHojas ctx;
    ctx.db = e.db;
    ctx.dir = dir.get();
    ctx.empresaId = QStringLiteral("e1");
    ctx.miUid = ana;
    ctx.miNombre = QStringLiteral("Ana");
    ctx.chatId = QStringLiteral("g1");
    ctx.chatTitulo = QStringLiteral("Obra");
    ctx.reglas = &admin;
    HojasAcciones hojas(ctx, &ventana);
    Chat grupo;
    grupo.id = QStringLiteral("g1");
    grupo.miUid = ana;
    grupo.miembros = {ana, QStringLiteral("bea"), QStringLiteral("ciro")};

    const struct {
        const char *selector;
        std::function<QStringList()> ofrece;
    } casos[] = {
        {"nuevo grupo · integrantes",
         [&] {
             HojaNuevoEspacio h(false, {}, &ventana, dir.get(), ana, [](QString, QStringList) {});
             return uids(h.selector());
         }},
        {"nuevo chat directo",
         [&] {
             HojaNuevoDirecto h(*dir, ana, {}, &ventana);
             return uids(h.selector());
         }},
        {"añadir integrantes",
         [&] {
             HojaAgregarMiembros h(dir.get(), {ana}, std::nullopt, {}, &ventana);
             return uids(h.selector());
         }},
        {"compromiso · responsable", [&] { return responsables(convertir(hojas, "compromiso")); }},
        {"decisión · responsable", [&] { return responsables(convertir(hojas, "decision")); }},
        {"tarea · responsable", [&] { return responsables(convertir(hojas, "tarea")); }},
        {"tarea · observadores",
         [&] {
             HojaConvertir *h = convertir(hojas, "tarea");
             return h ? uids(h->selectorObservadores()) : QStringList();
         }},
        {"menciones",
         [&] {
             QStringList r;
             for (const Persona &p : TaMenciones::sugerencias(QStringLiteral("Hola @"), ana, dir->personas(), grupo))
                 r << p.id;
             return r;
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.selector);
        const QStringList ofrece = c.ofrece();
        EXPECT_TRUE(ofrece.contains(QStringLiteral("bea"))) << ofrece.join(", ").toStdString();
        EXPECT_FALSE(ofrece.contains(QStringLiteral("ciro"))) << ofrece.join(", ").toStdString();
        hojas.cerrar();
    }
    // The lookups keep him: the group's sheets and a message of his still name him.
    EXPECT_EQ(dir->nombreVisible(QStringLiteral("ciro")), QStringLiteral("Ciro"));
}
