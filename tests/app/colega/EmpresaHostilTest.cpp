// A hostile member against company administration, end to end: Beto, a member of company e1,
// writes crafted documents through his own client straight over the service's channel (no app in
// between), while Jefa (its administrator) has her reports inbox and directory open and Carla (a
// member) has their group's conversation open, offscreen. The service refuses or stamps what is not
// his to say; the screens draw the truth (the real author and text of a reported message, the
// service's time), a picture address naming a device is drawn as initials without a byte read,
// and once Jefa gives him "Dar de baja" from her directory he reads and writes nothing more.
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ChatDetailView.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/reportes/ReportesStore.h"
#include "company/SeccionEmpresa.h"
#include "company/ModeloMiEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/directorio/vistas/DirectorioVistaEmp.h"
#include "company/directorio/vistas/ListaDirectorio.h"
#include "company/reportes/vistas/ReportesModuloEmp.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "media/imagenes/TaImagenRemota.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaComandosArea.h"

#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/TopeMemoria.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/db/Timestamp.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

template <class R>
int codigo(const R &r)
{
    return r.ok() ? 0 : int(r.error().code());
}

// Every text a widget tree shows in its labels.
QString textosDe(const QWidget *w)
{
    QStringList r;
    for (const QLabel *l : w->findChildren<QLabel *>())
        r << l->text();
    return r.join(u'\n');
}

struct EmpresaHostil : ::testing::Test {
    EntornoServicio e;   // Jefa's
    OtraSesion deBeto{e.integrado};
    OtraSesion deCarla{e.integrado};
    QString jefa, beto, carla;

    // Jefa's company area: the model and its detail column (the module of the section shown).
    std::unique_ptr<ModeloMiEmpresa> empresa;
    std::unique_ptr<DetalleEmp> columna;
    // Carla's conversation in the group the three share.
    std::unique_ptr<ChatStore> chatsCarla;
    std::unique_ptr<DirectorioStore> dirCarla;
    std::unique_ptr<BloqueosStore> bloqueosCarla;
    std::unique_ptr<ChatDetailView> conversacion;
    // Beto's own chat list, to watch it lose the company.
    std::unique_ptr<ChatStore> chatsBeto;

    static std::string s(const QString &t) { return t.toStdString(); }
    db::Database &suya() { return *deBeto.db; }
    db::Status escribir(const std::string &ruta, Value datos) { return resultado(suya().document(ruta).set(std::move(datos))); }
    db::Status cambiar(const std::string &ruta, const char *campo, Value v)
    {
        return resultado(suya().document(ruta).update({{db::FieldPath{campo}, std::move(v)}}));
    }

    void SetUp() override
    {
        jefa = e.entrar("jefa@ejemplo.test");
        beto = deBeto.entrar("beto@ejemplo.test");
        carla = deCarla.entrar("carla@ejemplo.test");
        ASSERT_FALSE(jefa.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_FALSE(carla.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(jefa), Value::map({{"nombre", "Jefa Luna"}, {"rol", "admin"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto), Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(carla), Value::map({{"nombre", "Carla Ruiz"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/g1",
                               Value::map({{"titulo", "Ventas"}, {"esGrupo", true}, {"creadorUid", s(jefa)},
                                           {"admins", Value::array({Value(s(jefa))})},
                                           {"miembros", Value::array({Value(s(jefa)), Value(s(beto)), Value(s(carla))})},
                                           {"ultimoTs", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));

        empresa = std::make_unique<ModeloMiEmpresa>(*e.db);
        columna = std::make_unique<DetalleEmp>(*empresa);
        columna->resize(1100, 720);
        columna->show();
        empresa->iniciar("e1", jefa, "Jefa Luna");

        chatsCarla = std::make_unique<ChatStore>(*deCarla.db);
        chatsCarla->start("e1", carla);
        dirCarla = std::make_unique<DirectorioStore>(*deCarla.db);
        dirCarla->start("e1");
        bloqueosCarla = std::make_unique<BloqueosStore>(*deCarla.db);
        bloqueosCarla->start(carla);
        chatsBeto = std::make_unique<ChatStore>(*deBeto.db);
        chatsBeto->start("e1", beto);

        ASSERT_TRUE(esperarQue([&] { return empresa->soyAdmin() && empresa->directorio().cuantosActivos() == 3; }));
        ASSERT_TRUE(esperarQue([&] { return chatDe(*chatsCarla, "g1") && chatDe(*chatsBeto, "g1"); }));
    }
    void TearDown() override
    {
        conversacion.reset();
        columna.reset();
        empresa.reset();
        chatsBeto->stop();
        chatsCarla->stop();
        bloqueosCarla->stop();
    }

    static std::optional<Chat> chatDe(const ChatStore &store, const char *id)
    {
        for (const Chat &c : store.chats())
            if (c.id == QLatin1String(id))
                return c;
        return std::nullopt;
    }
    void abrirConversacionDeCarla()
    {
        ChatDetailView::Partes p;
        p.db = deCarla.db;
        p.empresaId = "e1";
        p.miUid = carla;
        p.miNombre = "Carla Ruiz";
        p.store = chatsCarla.get();
        p.dir = dirCarla.get();
        p.bloqueos = bloqueosCarla.get();
        p.pintor = std::make_shared<TaPintorBurbuja>();
        conversacion = std::make_unique<ChatDetailView>(std::move(p));
        conversacion->resize(560, 640);
        conversacion->show();
        conversacion->abrir(*chatDe(*chatsCarla, "g1"));
    }
    bool carlaVe(const QString &id)
    {
        for (const Mensaje &m : conversacion->visibles())
            if (m.id == id)
                return true;
        return false;
    }
    DirectorioVistaEmp *directorioDeJefa()
    {
        empresa->setSeccion(SeccionEmpresa::directorio);
        return qobject_cast<DirectorioVistaEmp *>(columna->modulo());
    }
};

} // namespace

TEST_F(EmpresaHostil, NadaFalsoNiNingunaCaida)
{
    const int denegado = int(db::Code::PermissionDenied);
    const std::string g1 = "empresas/e1/chats/g1";
    const std::string miFicha = "empresas/e1/usuarios/" + s(beto);

    // A picture address naming a device, on the group and on his card: refused.
    EXPECT_EQ(codigo(cambiar(g1, "fotoUrl", Value("file:///dev/zero"))), denegado);
    EXPECT_EQ(codigo(cambiar(miFicha, "fotoUrl", Value("file:///dev/zero"))), denegado);

    // Reports. One naming his own message as somebody else's words, dated in the year 9999, and
    // one naming a message that does not exist.
    ASSERT_TRUE(escribir(g1 + "/mensajes/m1", Value::map({{"texto", Value("Nos vemos a las cinco")}, {"autorUid", Value(s(beto))}}))
                    .ok());
    ASSERT_TRUE(escribir("empresas/e1/reportes/r1",
                         Value::map({{"tipo", "mensaje"}, {"motivo", "acoso"}, {"estado", "nuevo"}, {"chatId", "g1"},
                                     {"contenidoId", "m1"}, {"contenidoPath", g1 + "/mensajes/m1"},
                                     {"reportadoUid", s(carla)}, {"reportadoNombre", "Carla Ruiz"}, {"reportanteUid", s(beto)},
                                     {"textoContenido", "Carla: te voy a despedir"},
                                     {"ts", Value(db::Timestamp::fromMillis(253402214400000))}}))
                    .ok());
    EXPECT_EQ(codigo(escribir("empresas/e1/reportes/r2",
                              Value::map({{"tipo", "mensaje"}, {"motivo", "acoso"}, {"estado", "nuevo"}, {"chatId", "g1"},
                                          {"contenidoId", "nunca"}, {"contenidoPath", g1 + "/mensajes/nunca"},
                                          {"reportadoUid", s(carla)}, {"reportanteUid", s(beto)},
                                          {"textoContenido", "Carla robó la caja"}}))),
              denegado);

    // Jefa's inbox shows the report as the service stamped it: his message, his name, now.
    empresa->setSeccion(SeccionEmpresa::reportes);
    auto *bandeja = qobject_cast<ReportesModuloEmp *>(columna->modulo());
    ASSERT_TRUE(bandeja) << "the detail column builds the reports inbox";
    ASSERT_TRUE(esperarQue([&] { return empresa->reportesVivos() && empresa->reportes().total() == 1 && bandeja->tarjeta("r1"); },
                           10000));
    const ReporteEmpresa r1 = empresa->reportes().reportes().front();
    EXPECT_EQ(r1.reportadoUid, beto);
    EXPECT_EQ(r1.textoContenido, "Nos vemos a las cinco");
    ASSERT_TRUE(r1.ts);
    EXPECT_LT(*r1.ts, QDateTime::currentDateTimeUtc().addSecs(60));
    girar(50);
    const QString tarjeta = textosDe(bandeja->tarjeta("r1"));
    EXPECT_TRUE(tarjeta.contains("Nos vemos a las cinco")) << tarjeta.toStdString();
    EXPECT_FALSE(tarjeta.contains("despedir")) << tarjeta.toStdString();
    EXPECT_FALSE(tarjeta.contains("Carla")) << tarjeta.toStdString();
    capturarPng(columna.get(), "empresa_hostil_reportes");
    // The evidence stays, even against its administrator.
    EXPECT_EQ(codigo(resultado(e.db->document("empresas/e1/reportes/r1").deleteDocument())), denegado);
    EXPECT_TRUE(e.leer("empresas/e1/reportes/r1"));

    // Pictures stored before the rule (an older document) that name a device: Carla's
    // conversation header and Jefa's directory draw initials, read nothing and stay alive.
    ASSERT_TRUE(e.escribir(g1, Value::map({{"titulo", "Ventas"}, {"esGrupo", true}, {"creadorUid", s(jefa)},
                                           {"admins", Value::array({Value(s(jefa))})}, {"fotoUrl", "file:///dev/zero"},
                                           {"miembros", Value::array({Value(s(jefa)), Value(s(beto)), Value(s(carla))})},
                                           {"ultimoTs", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
    ASSERT_TRUE(e.escribir(miFicha, Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"fotoUrl", "file:///dev/zero"}})));
    ASSERT_TRUE(esperarQue([&] {
        const auto c = chatDe(*chatsCarla, "g1");
        return c && c->fotoUrl && *c->fotoUrl == "file:///dev/zero";
    }));
    const qint64 rssAntes = kibDelProceso("VmRSS");
    {
        TopeMemoria tope;
        abrirConversacionDeCarla();
        DirectorioVistaEmp *dir = directorioDeJefa();
        ASSERT_TRUE(dir);
        ASSERT_TRUE(esperarQue([&] { return empresa->directorio().por(beto) &&
                                            empresa->directorio().por(beto)->fotoUrl == "file:///dev/zero"; }));
        ASSERT_TRUE(esperarQue([&] { return carlaVe("m1"); }, 10000));
        girar(1500);
        dir->lista()->viewport()->repaint();
        conversacion->repaint();
        girar(200);
    }
    EXPECT_LT(kibDelProceso("VmRSS") - rssAntes, 256 << 10) << "nothing of the device was read";
    int avatares = 0;
    for (const TaAvatarCirculo *a : conversacion->findChildren<TaAvatarCirculo *>())
        if (a->datos().fotoUrl && *a->datos().fotoUrl == "file:///dev/zero") {
            ++avatares;
            EXPECT_TRUE(!a->imagen() || !a->imagen()->tieneImagen());
        }
    EXPECT_GE(avatares, 1) << "the header draws the group's avatar";
    capturarPng(conversacion.get(), "empresa_hostil_grupo");

    // Jefa gives him "Dar de baja" from her directory, with its confirmation.
    DirectorioVistaEmp *dir = directorioDeJefa();
    ASSERT_TRUE(dir);
    dir->fijarSeleccion({beto});
    ASSERT_TRUE(dir->comandos()->eliminar);
    dir->comandos()->eliminar();
    ASSERT_TRUE(dir->confirmacion());
    QTest::mouseClick(dir->confirmacion()->findChild<QPushButton *>("emp.dir.confirmarBaja.si"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return !empresa->directorio().por(beto)->activo; }));
    capturarPng(columna.get(), "empresa_hostil_baja");

    // His open list loses the company's chats; on his channel he reads and writes nothing more.
    ASSERT_TRUE(esperarQue([&] { return chatsBeto->chats().isEmpty(); }, 10000));
    EXPECT_EQ(codigo(resultado(suya().document(g1).get())), denegado);
    EXPECT_EQ(codigo(resultado(suya().collection("empresas/e1/usuarios").get())), denegado);
    EXPECT_EQ(codigo(escribir(g1 + "/mensajes/m9", Value::map({{"texto", Value("Sigo aquí")}, {"autorUid", Value(s(beto))}}))),
              denegado);
    EXPECT_EQ(codigo(escribir("empresas/e1/muro/p9", Value::map({{"contenido", Value("Sigo aquí")}, {"autorUid", Value(s(beto))}}))),
              denegado);
    EXPECT_EQ(codigo(cambiar(miFicha, "activo", Value(true))), denegado) << "nor does he reactivate himself";
    girar(300);
    EXPECT_FALSE(carlaVe("m9"));
    EXPECT_TRUE(carlaVe("m1")) << "what he wrote before stays";

    // Every screen still turns and paints.
    columna->repaint();
    conversacion->repaint();
}
