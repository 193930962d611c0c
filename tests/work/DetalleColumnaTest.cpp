// The detail column's decisions, from the work model alone: what it shows per tab and selection,
// its title and subtitle, the main, edit and more buttons, and the more menu's entries and
// actions.
#include "work/detalle/DetalleColumna.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/RelojFalso.h"

#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

const QDateTime kJueves(QDate(2026, 3, 5), QTime(10, 0));

struct Columna : ::testing::Test {
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    RelojFalso reloj{kJueves};
    std::unique_ptr<TrabajoModelo> m;

    void SetUp() override
    {
        base.setUser("ana", "ana");
        ASSERT_TRUE(esperarQue([&] { return base.online(); }));
        poner("empresas/e1/espacios/s1", mapa({{"nombre", "Obra"}, {"creadorUid", "luis"}, {"admins", lista({"ana"})},
                                               {"tipo", "proyecto"}, {"estado", "Activo"}, {"ts", ts(kT0)}}));
        poner("empresas/e1/espacios/s2", mapa({{"nombre", "Ajeno"}, {"creadorUid", "luis"}, {"tipo", "area"}, {"ts", ts(kT0)}}));
        poner("empresas/e1/metas/m1", mapa({{"activo", true}, {"nombre", "Ventas"}, {"tipo", "numero"},
                                            {"valorActual", 0}, {"creadorUid", "ana"}}));
        poner("empresas/e1/metas/m2", mapa({{"activo", true}, {"nombre", "Calidad"}, {"tipo", "tareas"}, {"creadorUid", "luis"}}));
        poner("empresas/e1/tareas/t1", mapa({{"titulo", "Informe"}, {"hecha", false}, {"creadorUid", "ana"},
                                             {"responsables", lista({"luis"})}, {"asignadorUid", "ana"},
                                             {"origen", "Alquiler"}, {"ts", ts(kT0)}}));
        poner("empresas/e1/tareas/t2", mapa({{"titulo", "Cierre"}, {"hecha", false}, {"estado", "Completada"},
                                             {"creadorUid", "luis"}, {"responsables", lista({"luis"})}, {"favorito", true},
                                             {"ts", ts(kT0)}}));
        poner("empresas/e1/tareas/t3", mapa({{"titulo", "Raro"}, {"hecha", false}, {"estado", "Inventado"},
                                             {"creadorUid", "luis"}, {"responsables", lista({"ana"})}, {"ts", ts(kT0)}}));
        m = std::make_unique<TrabajoModelo>(base, reloj);
        m->iniciar("e1", "ana", "Ana");
        ASSERT_TRUE(esperarQue([&] {
            return m->espacios().espacios().size() == 2 && m->metas().metas().size() == 2 && m->tareas().tareas().size() == 3;
        }));
    }
    void poner(const std::string &ruta, Value datos)
    {
        servidor.documentos().put(db::Document(db::Path::parse(ruta).value(), std::move(datos)));
    }
    QStringList textos(const QList<EntradaMenuDetalle> &l)
    {
        QStringList r;
        for (const EntradaMenuDetalle &e : l)
            r << (e.tipo == EntradaMenuDetalle::Tipo::divisor ? QStringLiteral("—") : e.texto);
        return r;
    }
    const EntradaMenuDetalle *entrada(const QList<EntradaMenuDetalle> &l, const QString &texto)
    {
        for (const EntradaMenuDetalle &e : l)
            if (e.texto == texto)
                return &e;
        return nullptr;
    }
};

} // namespace

TEST_F(Columna, CadaPestanaSinSeleccionMuestraSuMarcador)
{
    struct Caso {
        PestanaTrabajo pestana;
        const char *marcador;
        const char *simbolo;
        const char *titulo;
        const char *sinEditar;     // why "Editar" is off
        const char *sinPrincipal;  // why the main button is off
        const char *sinMas;        // why "Más acciones" is off
    } casos[] = {
        {PestanaTrabajo::tareas, "Selecciona una tarea", "checklist", "Tareas", "Elige una tarea para editarla",
         "Elige una tarea para marcarla hecha", "Elige una tarea para ver sus acciones"},
        {PestanaTrabajo::espacios, "Selecciona un espacio", "square.grid.2x2", "Espacios", "Elige un espacio para editarlo",
         "Elige un espacio para crear una tarea en él", "Elige un espacio para ver sus acciones"},
        {PestanaTrabajo::metas, "Selecciona una meta", "target", "Metas", "Elige una meta para editarla",
         "Elige una meta para sumar a su avance", "Elige una meta para ver sus acciones"},
        {PestanaTrabajo::habitos, "Selecciona un hábito", "repeat.circle", "Hábitos", "Elige un hábito para editarlo",
         "Elige un hábito para marcarlo", "Elige un hábito para ver sus acciones"},
    };
    for (const Caso &c : casos) {
        m->setPestana(c.pestana);
        const VistaDetalle v = vistaDetalle(*m);
        EXPECT_EQ(v.tipo, VistaDetalle::Tipo::vacio);
        EXPECT_EQ(v.titulo, QString::fromUtf8(c.marcador));
        EXPECT_EQ(v.simbolo, QString::fromUtf8(c.simbolo));
        EXPECT_EQ(tituloDetalle(*m), QString::fromUtf8(c.titulo));
        EXPECT_EQ(subtituloDetalle(*m), QString());
        EXPECT_FALSE(haySeleccionDetalle(*m)) << c.titulo;
        EXPECT_FALSE(botonEditarDetalle(*m).habilitado);
        EXPECT_EQ(botonEditarDetalle(*m).ayuda, QString::fromUtf8(c.sinEditar));
        EXPECT_FALSE(botonPrincipalDetalle(*m).habilitado) << c.titulo;
        EXPECT_EQ(botonPrincipalDetalle(*m).ayuda, QString::fromUtf8(c.sinPrincipal));
        EXPECT_FALSE(botonMasDetalle(*m).habilitado) << c.titulo;
        EXPECT_EQ(botonMasDetalle(*m).ayuda, QString::fromUtf8(c.sinMas));
        EXPECT_TRUE(menuMasDetalle(*m, {}).isEmpty());
    }
    // The summary never shows a placeholder; its subtitle follows the section in focus.
    m->setPestana(PestanaTrabajo::resumen);
    EXPECT_EQ(vistaDetalle(*m).tipo, VistaDetalle::Tipo::resumen);
    EXPECT_EQ(tituloDetalle(*m), QStringLiteral("Resumen"));
    EXPECT_EQ(subtituloDetalle(*m), QString());
    m->setResumenSeccion(SeccionResumen::porDia);
    EXPECT_EQ(subtituloDetalle(*m), QStringLiteral("Completadas por día"));
    EXPECT_TRUE(botonPrincipalDetalle(*m).habilitado);
    EXPECT_TRUE(haySeleccionDetalle(*m));
    EXPECT_FALSE(botonEditarDetalle(*m).habilitado);
    EXPECT_EQ(botonEditarDetalle(*m).ayuda, QStringLiteral("El reporte no se edita"));
}

TEST_F(Columna, SeleccionTituloEIdentidad)
{
    m->setTareaSel(QStringLiteral("t1"));
    EXPECT_EQ(vistaDetalle(*m), (VistaDetalle{VistaDetalle::Tipo::tarea, "t1", {}, {}}));
    EXPECT_EQ(tituloDetalle(*m), QStringLiteral("Informe"));
    EXPECT_EQ(subtituloDetalle(*m), QStringLiteral("Tareas"));
    // A selected id no longer in the store shows the placeholder and keeps the selection.
    m->setTareaSel(QStringLiteral("borrada"));
    EXPECT_EQ(vistaDetalle(*m).tipo, VistaDetalle::Tipo::vacio);
    EXPECT_EQ(m->tareaSel(), QStringLiteral("borrada"));

    // A goal id naming no stored goal but an automatic list: that list, titled "Metas".
    m->setPestana(PestanaTrabajo::metas);
    m->setMetaSel(QStringLiteral("Alquiler"));
    EXPECT_EQ(vistaDetalle(*m), (VistaDetalle{VistaDetalle::Tipo::metaAuto, "Alquiler", {}, {}}));
    EXPECT_EQ(tituloDetalle(*m), QStringLiteral("Metas"));
    EXPECT_EQ(subtituloDetalle(*m), QString());
    EXPECT_FALSE(botonPrincipalDetalle(*m).habilitado);
    EXPECT_EQ(botonPrincipalDetalle(*m).ayuda, QStringLiteral("Avanza con sus tareas, no a mano"));
    EXPECT_EQ(botonMasDetalle(*m).ayuda, QStringLiteral("Más acciones de lo seleccionado"));
    EXPECT_FALSE(botonEditarDetalle(*m).habilitado);
    EXPECT_EQ(botonEditarDetalle(*m).ayuda,
              QStringLiteral("Una lista automática no se edita: conviértela en meta desde «Más acciones»"));
    EXPECT_TRUE(botonMasDetalle(*m).habilitado);
    EXPECT_EQ(textos(menuMasDetalle(*m, {})), QStringList{"Convertir en meta"});
    m->setMetaSel(QStringLiteral("nada"));
    EXPECT_EQ(vistaDetalle(*m).titulo, QStringLiteral("Selecciona una meta"));
}

TEST_F(Columna, BotonPrincipalSegunTarea)
{
    struct Caso {
        const char *id;
        const char *texto;
        const char *simbolo;
        const char *ayuda;
    } casos[] = {
        {"t1", "Marcar hecha", "checkmark.circle", "Marcar hecha (Ctrl+D)"},
        // `hecha` false but state "Completada": done, so it reopens.
        {"t2", "Reabrir", "arrow.uturn.backward", "Reabrir (Ctrl+D)"},
        {"nada", "Marcar hecha", "checkmark.circle", "Elige una tarea para marcarla hecha"},
    };
    for (const Caso &c : casos) {
        m->setTareaSel(QString::fromLatin1(c.id));
        const BotonDetalle b = botonPrincipalDetalle(*m);
        EXPECT_EQ(b.texto, QString::fromUtf8(c.texto)) << c.id;
        EXPECT_EQ(b.simbolo, QString::fromUtf8(c.simbolo));
        EXPECT_EQ(b.ayuda, QString::fromUtf8(c.ayuda));
        EXPECT_TRUE(b.atajo);
        EXPECT_EQ(b.habilitado, QLatin1String(c.id) != QLatin1String("nada"));
    }
}

TEST_F(Columna, EditarYAccionesDeOtrasPestanas)
{
    m->setPestana(PestanaTrabajo::espacios);
    m->setEspacioSel(QStringLiteral("s1"));   // ana is among its admins
    EXPECT_TRUE(puedeEditarDetalle(*m));
    accionEditarDetalle(*m);
    ASSERT_TRUE(m->hoja());
    EXPECT_EQ(m->hoja()->id(), QStringLiteral("ee-s1"));
    EXPECT_EQ(textos(menuMasDetalle(*m, {})),
              (QStringList{"Integrantes", "Nuevo hito", "Nuevo riesgo", "Nuevo evento", "Nuevo grupo", "Estado", "—",
                           "Eliminar espacio"}));
    QList<EntradaMenuDetalle> delEspacio = menuMasDetalle(*m, {});
    ASSERT_TRUE(entrada(delEspacio, "Nuevo grupo"));
    EXPECT_TRUE(entrada(delEspacio, "Nuevo grupo")->habilitado);
    EXPECT_TRUE(entrada(delEspacio, "Nuevo grupo")->ayuda.isEmpty());
    // The matrix refuses groups: the entry stays, greyed, with the reason; the rest is as it was.
    const QString motivo = QStringLiteral("Tu puesto no puede crear grupos. Pídeselo a un administrador.");
    m->bloqueoDeGesto = [&](const QString &gesto) -> std::optional<QString> {
        return gesto == QLatin1String("espacio.grupo") ? std::optional<QString>(motivo) : std::nullopt;
    };
    delEspacio = menuMasDetalle(*m, {});
    ASSERT_TRUE(entrada(delEspacio, "Nuevo grupo"));
    EXPECT_FALSE(entrada(delEspacio, "Nuevo grupo")->habilitado);
    EXPECT_EQ(entrada(delEspacio, "Nuevo grupo")->ayuda, motivo);
    EXPECT_TRUE(entrada(delEspacio, "Nuevo evento")->habilitado);
    // Its action, run anyway, opens no sheet and says why.
    m->setHoja(std::nullopt);
    m->setAviso(std::nullopt);
    entrada(delEspacio, "Nuevo grupo")->accion(QString());
    EXPECT_FALSE(m->hoja());
    EXPECT_EQ(m->aviso(), motivo);
    // Events are crearEventos'.
    const QString sinEventos = QStringLiteral("Tu puesto no puede crear eventos. Pídeselo a un administrador.");
    m->bloqueoDeGesto = [&](const QString &gesto) -> std::optional<QString> {
        return gesto == QLatin1String("evento.crear") ? std::optional<QString>(sinEventos) : std::nullopt;
    };
    delEspacio = menuMasDetalle(*m, {});
    EXPECT_FALSE(entrada(delEspacio, "Nuevo evento")->habilitado);
    EXPECT_EQ(entrada(delEspacio, "Nuevo evento")->ayuda, sinEventos);
    EXPECT_TRUE(entrada(delEspacio, "Nuevo grupo")->habilitado);
    m->bloqueoDeGesto = {};
    m->setAviso(std::nullopt);
    // A member who does not administer it: no edit, the menu holds only "Integrantes", but the
    // main button still asks for a new task there.
    m->setEspacioSel(QStringLiteral("s2"));
    EXPECT_FALSE(puedeEditarDetalle(*m));
    EXPECT_EQ(botonEditarDetalle(*m).ayuda, QStringLiteral("Solo los administradores del espacio pueden editarlo"));
    EXPECT_EQ(textos(menuMasDetalle(*m, {})), QStringList{"Integrantes"});
    m->setHoja(std::nullopt);
    accionPrincipalDetalle(*m);
    ASSERT_TRUE(m->hoja());
    EXPECT_EQ(m->hoja()->tipo, HojaTrabajo::Tipo::nuevaTarea);
    EXPECT_EQ(m->hoja()->ref, QStringLiteral("s2"));

    // Goals: a counted goal at 0 can be raised, "Restar 1" is shown and disabled; a goal of
    // somebody else offers no delete.
    m->setPestana(PestanaTrabajo::metas);
    m->setMetaSel(QStringLiteral("m1"));
    EXPECT_TRUE(botonPrincipalDetalle(*m).habilitado);
    QList<EntradaMenuDetalle> menu = menuMasDetalle(*m, {});
    EXPECT_EQ(textos(menu), (QStringList{"Restar 1", "Archivar", "—", "Eliminar"}));
    EXPECT_FALSE(entrada(menu, "Restar 1")->habilitado);
    accionPrincipalDetalle(*m);
    EXPECT_TRUE(esperarQue([&] { return !m->metas().metas().isEmpty() && metaActualDe(*m) && metaActualDe(*m)->valorActual == 1; }));
    EXPECT_EQ(botonPrincipalDetalle(*m).ayuda, QStringLiteral("Sumar 1 al avance"));
    m->setMetaSel(QStringLiteral("m2"));
    EXPECT_FALSE(botonPrincipalDetalle(*m).habilitado);
    EXPECT_EQ(botonPrincipalDetalle(*m).ayuda, QStringLiteral("Avanza con sus tareas, no a mano"));
    EXPECT_EQ(textos(menuMasDetalle(*m, {})), QStringList{"Archivar"});
}

TEST_F(Columna, MenuDeTarea)
{
    m->setTareaSel(QStringLiteral("t1"));
    QString copiado;
    QList<EntradaMenuDetalle> menu = menuMasDetalle(*m, [&](const QString &s) { copiado = s; });
    // Ana created and assigned it to Luis: she may remind him and delete it.
    EXPECT_EQ(textos(menu), (QStringList{"Editar", "Marcar favorita", "Estado", "Recordar", "Posponer a mañana",
                                         "Duplicar", "Copiar título", "Compartir", "—", "Eliminar"}));
    EXPECT_TRUE(entrada(menu, "Eliminar")->destructiva);
    EXPECT_EQ(entrada(menu, "Estado")->actual, QStringLiteral("Pendiente"));
    EXPECT_EQ(entrada(menu, "Estado")->opciones.size(), 8);
    entrada(menu, "Copiar título")->accion({});
    EXPECT_EQ(copiado, QStringLiteral("Informe"));
    const EntradaMenuDetalle *compartir = entrada(menu, "Compartir");
    EXPECT_EQ(compartir->asunto, QStringLiteral("Informe"));
    EXPECT_EQ(compartir->mensaje, QStringLiteral("Tarea de Tandelo"));
    EXPECT_TRUE(compartir->textoCompartido.startsWith(QStringLiteral("• Informe\nEstado: Pendiente · Prioridad: Media")));
    entrada(menu, "Eliminar")->accion({});
    ASSERT_TRUE(m->tareaAEliminar());
    EXPECT_EQ(m->tareaAEliminar()->id, QStringLiteral("t1"));

    // A favourite done task of Luis: "Quitar de favoritas", no reminder, no delete for Ana.
    m->setTareaSel(QStringLiteral("t2"));
    menu = menuMasDetalle(*m, {});
    ASSERT_NE(entrada(menu, "Quitar de favoritas"), nullptr);
    EXPECT_EQ(entrada(menu, "Quitar de favoritas")->icono, QStringLiteral("star.slash"));
    EXPECT_EQ(entrada(menu, "Recordar"), nullptr);
    EXPECT_EQ(entrada(menu, "Eliminar"), nullptr);
    EXPECT_FALSE(textos(menu).contains(QStringLiteral("—")));

    // A state outside the eight: no option marked.
    m->setTareaSel(QStringLiteral("t3"));
    menu = menuMasDetalle(*m, {});
    EXPECT_FALSE(entrada(menu, "Estado")->opciones.contains(entrada(menu, "Estado")->actual));
}

TEST(ResumenTextoTarea, LineasDeLaTarea)
{
    Tarea t;
    t.titulo = QStringLiteral("Informe");
    t.estado = QStringLiteral("Completada");
    t.hecha = true;
    t.prioridad = QStringLiteral("Alta");
    t.responsables = {"zoe", "ana", "zoe"};
    t.subtareas = {{"1", "Datos", true}, {"2", "Gráficos", false}};
    t.descripcion = QStringLiteral("Para el lunes");
    QHash<QString, Persona> dir;
    dir.insert("ana", Persona{"ana", "Ana"});
    // The people in the order stored, each once (zoe first, as the task lists her).
    EXPECT_EQ(resumenTextoTarea(t, dir), QStringLiteral("✓ Informe\nEstado: Completada · Prioridad: Alta\n"
                                                        "Responsables: Sin nombre, Ana\nSubtareas (1/2):\n"
                                                        "   ✓ Datos\n   - Gráficos\n\nPara el lunes"));
    // Nothing but the title, state and priority: two lines. A state with a placeholder stays as
    // written.
    Tarea sola;
    sola.titulo = QStringLiteral("Llamar");
    sola.estado = QStringLiteral("En %1 curso");
    EXPECT_EQ(resumenTextoTarea(sola, dir), QStringLiteral("• Llamar\nEstado: En %1 curso · Prioridad: Media"));
}
