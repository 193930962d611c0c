// The work model's permission hooks tied to a real permission gate: duplicating a task asks the
// gestures in order and a refusal shows the gate's text and writes nothing; the company
// administrator only for the company the gate follows.
#include "work/PuertaTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/kit/SelectorPersonasTrabajo.h"

#include "permissions/TaAutorizacion.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

struct Puerta : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    TaAutorizacion puerta;

    void SetUp() override
    {
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
    }
    void TearDown() override { puerta.detener(); }
    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
};

Tarea tarea(const char *recurrencia, bool conSubtarea, QStringList corresponsables = {})
{
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Informe");
    t.creadorUid = QStringLiteral("ana");
    t.responsables = {QStringLiteral("ana")};
    t.recurrencia = QString::fromLatin1(recurrencia);
    t.corresponsables = std::move(corresponsables);
    if (conSubtarea)
        t.subtareas.append(Subtarea{QStringLiteral("s1"), QStringLiteral("Borrador")});
    return t;
}

} // namespace

TEST_F(Puerta, DuplicarPreguntaALaPuerta)
{
    // Ana's position may create tasks but neither make them repeat nor give them subtasks, nor
    // hand them to others.
    poner("empresas/e1/config/permisos",
          mapa({{"base", mapa({{"tareasAvanzadas", false}, {"asignarTareas", false}})}}));
    poner("empresas/e1/usuarios/ana", mapa({{"nombre", "Ana"}}));
    puerta.iniciar(base, "e1", "ana");
    ASSERT_TRUE(esperarQue([&] { return puerta.bloqueoDeGesto(TaGestoCatalogo::tareaRepetir).has_value(); }));

    TrabajoModelo m(base);
    enlazarPuerta(m, puerta);
    m.iniciar("e1", "ana", "Ana");
    ASSERT_TRUE(esperarQue([&] { return !m.tareas().cargando(); }));

    const QString avanzadas = QStringLiteral("Tu puesto no puede usar subtareas ni recurrencia. Pídeselo a un administrador.");
    const QString asignar = TaBloqueo::puesto(TaPermiso::asignarTareas).mensaje();
    // A copy goes to the same people: the service refuses giving it to Bea without the right.
    const auto deOtra = [] {
        Tarea t = tarea("unica", false);
        t.responsables = {QStringLiteral("bea")};
        return t;
    };
    struct Caso {
        const char *nombre;
        Tarea t;
        std::optional<QString> rechazo;
    } casos[] = {
        {"semanal", tarea("semanal", false), avanzadas},
        {"con subtarea", tarea("unica", true), avanzadas},
        {"con corresponsable", tarea("unica", false, {"bea"}), asignar},
        {"de otra responsable", deOtra(), asignar},
        {"un corresponsable en blanco no añade a nadie", tarea("", false, {""}), std::nullopt},
        {"única", tarea("unica", false), std::nullopt},
        {"sin recurrencia", tarea("", false), std::nullopt},
    };
    for (const Caso &c : casos) {
        m.setAviso(std::nullopt);
        m.setTareaSel(std::nullopt);
        EXPECT_EQ(m.bloqueoDeDuplicar(c.t), c.rechazo) << c.nombre;
        const std::size_t escrituras = base.pendingWriteCount();
        const std::optional<QString> id = m.duplicarTarea(c.t);
        if (c.rechazo) {
            EXPECT_FALSE(id) << c.nombre;
            EXPECT_EQ(m.aviso(), c.rechazo) << c.nombre;
            EXPECT_FALSE(m.tareaSel()) << c.nombre;
            EXPECT_EQ(base.pendingWriteCount(), escrituras) << c.nombre;   // nothing written
            continue;
        }
        ASSERT_TRUE(id) << c.nombre;
        EXPECT_FALSE(m.aviso()) << c.nombre;
        EXPECT_EQ(m.tareaSel(), id) << c.nombre;
        ASSERT_TRUE(esperarQue([&] { return m.tareas().tarea(*id) != nullptr; })) << c.nombre;
        EXPECT_EQ(m.tareas().tarea(*id)->titulo, QStringLiteral("Informe (copia)")) << c.nombre;
    }

    // An administrator of the company the gate follows may do all of it.
    EXPECT_FALSE(m.soyAdminEmpresa());
    (void)base.document("empresas/e1/usuarios/ana").set(mapa({{"nombre", "Ana"}, {"rol", "admin"}}));
    ASSERT_TRUE(esperarQue([&] { return puerta.esAdmin(); }));
    EXPECT_TRUE(m.soyAdminEmpresa());
    EXPECT_EQ(m.bloqueoDeDuplicar(tarea("semanal", true, {"bea"})), std::nullopt);
    // Not while the gate follows another company.
    m.iniciar("e2", "ana", "Ana");
    EXPECT_FALSE(m.soyAdminEmpresa());
}

TEST_F(Puerta, GestoDesconocidoOPuertaIdaRechazan)
{
    TrabajoModelo m(base);
    {
        TaAutorizacion efimera;
        enlazarPuerta(m, efimera);
        ASSERT_TRUE(m.bloqueoDeGesto);
        EXPECT_EQ(m.bloqueoDeGesto("tarea.crear"), std::nullopt);   // defaults: creating is allowed
        EXPECT_TRUE(m.bloqueoDeGesto("tarea.inventada"));
    }
    EXPECT_TRUE(m.bloqueoDeGesto("tarea.crear"));
    EXPECT_TRUE(m.bloqueoDeDuplicar(tarea("unica", false)));
    EXPECT_FALSE(m.esAdminDe("e1"));
}

TEST_F(Puerta, ElSelectorDePersonasPreguntaCadaAnadido)
{
    // Ana's position may not hand tasks to others: adding a co-responsible person is refused with
    // the gate's text, which the model shows; adding herself is fine.
    poner("empresas/e1/config/permisos", mapa({{"base", mapa({{"asignarTareas", false}})}}));
    poner("empresas/e1/usuarios/ana", mapa({{"nombre", "Ana"}}));
    puerta.iniciar(base, "e1", "ana");
    ASSERT_TRUE(esperarQue([&] { return puerta.bloqueo(TaPermiso::asignarTareas).has_value(); }));
    TrabajoModelo m(base);
    enlazarPuerta(m, puerta);
    m.iniciar("e1", "ana", "Ana");

    const QList<Persona> personas = {Persona{"ana", "Ana"}, Persona{"bea", "Bea"}};
    SelectorPersonasTrabajo s(QStringLiteral("Corresponsables"), personas, {}, QStringLiteral("person.2"),
                              TaColor::azul(), "ana", true,
                              SelectorPersonasTrabajo::candadoDelModelo(m, QStringLiteral("tarea.corresponsables"), {}),
                              [&](const QString &motivo) { m.setAviso(motivo); });
    EXPECT_EQ(s.cabeceraMenu(), TaBloqueo::puesto(TaPermiso::asignarTareas).mensaje());
    EXPECT_FALSE(s.elegir("bea"));
    EXPECT_EQ(m.aviso(), TaBloqueo::puesto(TaPermiso::asignarTareas).mensaje());
    EXPECT_TRUE(s.seleccion().isEmpty());
    // Without a gate's hook nothing is locked.
    TrabajoModelo libre(base);
    EXPECT_FALSE(SelectorPersonasTrabajo::candadoDelModelo(libre, QStringLiteral("tarea.corresponsables"), {}));
}
