// A record made in a chat says where, "Registrado desde", as the reader's chat list names the
// chat, through the register's real screen on a real service. Jefa made the records: one in her
// direct chat with Beto (stored as she read it, "Beto Gil"), one in the group "Obra" (renamed
// "Obra Norte" since), one at the desk. Beto and Jefa are in both chats; Ciro in neither.
#include "EntornoEmpresa.h"

#include "company/ModeloMiEmpresa.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/memoria/vistas/DetalleRegistroView.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "model/chats/Registros.h"
#include "model/personas/TaPrivacidad.h"

#include "support/ClienteDePrueba.h"

#include <QListView>
#include <QTest>

namespace {

struct OrigenRegistro : EntornoEmpresa {
    OtraSesion tercera{e.integrado};
    QString ciro;

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        ciro = tercera.entrar("ciro@ejemplo.test");
        ASSERT_FALSE(ciro.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ciro), db::Value::map({{"nombre", "Ciro Paz"}, {"rol", "member"}})));
    }
    // The detail's "Registrado desde" of the record titled `titulo`, as `db`'s member reads it.
    QString registradoDesde(db::Database &db, const QString &uid, const QString &nombre, const QString &titulo)
    {
        ModeloMiEmpresa modelo(db);
        DetalleEmp detalle(modelo);
        detalle.resize(1100, 700);
        detalle.show();
        modelo.iniciar("e1", uid, nombre);
        if (!esperarQue([&] { return modelo.directorio().cuantosActivos() == 3 && !modelo.memoria().cargando(); }))
            return QStringLiteral("(sin empresa)");
        modelo.setSeccion(SeccionEmpresa::memoria);
        MemoriaVistaEmp *v = nullptr;
        if (!esperarQue([&] {
                v = qobject_cast<MemoriaVistaEmp *>(detalle.modulo());
                return v && v->modulo().registros().size() == 3;
            }))
            return QStringLiteral("(sin registros)");
        const QList<RegistroMemoria> registros = v->modulo().registros();
        const auto it = std::find_if(registros.begin(), registros.end(), [&](const RegistroMemoria &r) { return r.titulo == titulo; });
        if (it == registros.end())
            return QStringLiteral("(sin «%1»)").arg(titulo);
        QListView *l = v->columna()->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualRect(v->columna()->modelo()->index(int(it - registros.begin()))).center());
        // What the row reads once the chat was read (or its read refused).
        DetalleRegistroView *d = nullptr;
        if (!esperarQue([&] {
                d = v->detalle();
                return d && d->registro().titulo == titulo && !d->origenPendiente();
            }))
            return QStringLiteral("(sin detalle)");
        for (const QString &t : d->textos())
            if (t.startsWith(QStringLiteral("Registrado desde: ")))
                return t.mid(18);
        return QStringLiteral("(sin fila)");
    }
};

} // namespace

TEST_F(OrigenRegistro, RegistradoDesdeNombraElChatComoLoVeQuienLee)
{
    const QString directo = TaDirectoPlan::id(jefa, beto);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/" + s(directo),
                           db::Value::map({{"esDirecto", true},
                                           {"miembros", db::Value::array({s(jefa), s(beto)})},
                                           {"nombres", db::Value::map({{s(jefa), "Jefa Luna"}, {s(beto), "Beto Gil"}})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", db::Value::map({{"titulo", "Obra"},
                                                                  {"miembros", db::Value::array({s(jefa), s(beto)})}})));
    // As a conversion in her copy of each chat writes them: the chat named as she read it.
    const auto registrar = [&](const char *titulo, const QString &chatId, const char *origen) {
        Registros::Memoria m;
        m.empresaId = QStringLiteral("e1");
        m.tipo = QStringLiteral("compromiso");
        m.titulo = QString::fromUtf8(titulo);
        m.chatId = chatId;
        m.origen = QString::fromUtf8(origen);
        m.creadorUid = jefa;
        m.responsableUid = beto;
        m.responsableNombre = QStringLiteral("Beto Gil");
        return QCoro::waitFor(Registros::crearMemoria(*dbJefa, m)).has_value();
    };
    ASSERT_TRUE(registrar("Mandar el presupuesto", directo, "Beto Gil"));
    ASSERT_TRUE(registrar("Pedir los andamios", QStringLiteral("g1"), "Obra"));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/g1", db::Value::map({{"titulo", "Obra Norte"},
                                                                  {"miembros", db::Value::array({s(jefa), s(beto)})}})));
    ASSERT_TRUE(registrar("Revisar la caja", QString(), "Escritorio"));

    const struct {
        const char *caso;
        db::Database *db;
        QString uid, nombre;
        const char *titulo;
        QString espera;
    } casos[] = {
        {"Beto, en su chat directo con Jefa", dbBeto, beto, "Beto Gil", "Mandar el presupuesto", "Jefa Luna"},
        {"Jefa, que lo registró", dbJefa, jefa, "Jefa Luna", "Mandar el presupuesto", "Beto Gil"},
        {"Ciro, que no está en ese chat", tercera.db, ciro, "Ciro Paz", "Mandar el presupuesto", "Beto Gil"},
        {"Beto, en el grupo renombrado", dbBeto, beto, "Beto Gil", "Pedir los andamios", "Obra Norte"},
        {"Beto, lo registrado en el escritorio", dbBeto, beto, "Beto Gil", "Revisar la caja", "Escritorio"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(registradoDesde(*c.db, c.uid, c.nombre, QString::fromUtf8(c.titulo)).toStdString(), c.espera.toStdString());
    }
}
