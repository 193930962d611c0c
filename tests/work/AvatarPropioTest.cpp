// The user's own pill reads "Yo" and shows her avatar as everybody else's pill shows theirs: the
// initials (and colour) of her name, never the "Y" of the word. In a task's detail (its
// "Responsables" and a subtask's owner) and in the people chooser of the task sheet.
#include "EntornoTareas.h"

#include "work/detalle/DetalleTareaView.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/SelectorPersonasTrabajo.h"

#include "company/comun/vistas/IdentidadEmp.h"
#include "kit/SelectorGente.h"
#include "theme/controles/TaAvatarCirculo.h"

#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "theme/color/TaApariencia.h"

#include <QMenu>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

db::Value texto(const QString &s) { return db::Value(s.toStdString()); }

const QString kMiNombre = QStringLiteral("Ana López");

// The face as the pill paints it: the inside of its 20-point circle (what is round it shows
// whatever the pill sits on).
QImage avatarDe(PildoraPersonaTrabajo *p)
{
    return p->grab(QRect(6, 6, 12, 12)).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct AvatarPropio : EntornoTareas {
    RelojFalso reloj{QDateTime(QDate(2026, 3, 5), QTime(10, 0))};
    const QString luis = QStringLiteral("luis");

    EntradasDetalleTarea entradas()
    {
        EntradasDetalleTarea e;
        e.store = store.get();
        const Persona yo{ana, kMiNombre};
        const Persona otro{luis, QStringLiteral("Luis Gil")};
        e.dir.insert(yo.id, yo);
        e.dir.insert(otro.id, otro);
        e.personas = {yo, otro};
        e.miUid = ana;
        e.miNombre = kMiNombre;
        e.empresaId = QStringLiteral("e1");
        e.puedeCambiarResponsables = true;
        return e;
    }
};

} // namespace

TEST_F(AvatarPropio, LaPildoraDeYoLlevaLasInicialesDeSuNombre)
{
    TareaPtr t = crear("t1", doc::mapa({{"titulo", "Preparar el informe"},
                                        {"estado", "Pendiente"},
                                        {"hecha", db::Value(false)},
                                        {"creadorUid", texto(ana)},
                                        {"responsables", db::Value(db::Array{texto(ana), texto(luis)})},
                                        {"subtareas", db::Value(db::Array{doc::mapa({{"id", "s1"},
                                                                                      {"texto", "Primer paso"},
                                                                                      {"hecha", db::Value(false)},
                                                                                      {"responsableUid", texto(ana)}})})}}));
    ASSERT_TRUE(t);
    DetalleTareaView v(*t, entradas(), reloj);
    v.resize(700, 900);
    v.show();
    QTest::qWait(50);
    SelectorPersonasTrabajo hoja(QStringLiteral("Responsables"), entradas().personas, {luis, ana}, QStringLiteral("person"),
                                 TaColor::azul(), ana, true);
    hoja.resize(360, 140);
    hoja.show();

    const auto pildoraYo = [](QWidget *dentro) -> PildoraPersonaTrabajo * {
        for (PildoraPersonaTrabajo *p : dentro->findChildren<PildoraPersonaTrabajo *>())
            if (p->nombre() == QStringLiteral("Yo"))
                return p;
        return nullptr;
    };
    const struct {
        const char *caso;
        std::function<PildoraPersonaTrabajo *()> pildora;
    } casos[] = {
        {"los responsables del detalle",
         [&] { return pildoraYo(v.findChild<FilaPersonasTrabajo *>(QStringLiteral("pildorasReparto"))); }},
        {"la dueña de una subtarea",
         [&]() -> PildoraPersonaTrabajo * {
             for (PildoraPersonaTrabajo *p : v.findChildren<PildoraPersonaTrabajo *>())
                 if (p->nombre() == QStringLiteral("Yo") && !qobject_cast<FilaPersonasTrabajo *>(p->parentWidget()))
                     return p;
             return nullptr;
         }},
        {"el selector de la hoja de la tarea", [&] { return pildoraYo(&hoja); }},
    };
    // Her pill beside one that reads her name: the same face.
    PildoraPersonaTrabajo referencia(kMiNombre, std::nullopt, colorPersonaTrabajo(ana));
    referencia.show();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        PildoraPersonaTrabajo *p = c.pildora();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->iniciales(), QStringLiteral("AL"));
        EXPECT_EQ(avatarDe(p), avatarDe(&referencia));
    }
    // The others' pills keep their own.
    const QList<PildoraPersonaTrabajo *> fila =
        v.findChild<FilaPersonasTrabajo *>(QStringLiteral("pildorasReparto"))->pildoras();
    ASSERT_EQ(fila.size(), 2);
    EXPECT_EQ(fila[1]->nombre(), QStringLiteral("Luis Gil"));
    EXPECT_EQ(fila[1]->iniciales(), QStringLiteral("LG"));
    // The people's group, light and dark (the view builds its sections again on a change of look).
    const auto grupo = [&] { return v.findChild<FilaPersonasTrabajo *>(QStringLiteral("pildorasReparto"))->parentWidget()->parentWidget(); };
    capturarPng(grupo(), QStringLiteral("trabajo_responsables_yo_claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(50);
    capturarPng(grupo(), QStringLiteral("trabajo_responsables_yo_oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// One person, one face: the "Añadir" chooser of the task sheet paints each person on the colour her
// pill above and the company directory paint her (the colour of her name), never that of her uid.
TEST_F(AvatarPropio, ElSelectorDeLaHojaPintaACadaUnoComoSuPildoraYElDirectorio)
{
    const QList<Persona> personas = {{ana, kMiNombre}, {QStringLiteral("beto"), QStringLiteral("Beto Ruiz")},
                                     {luis, QStringLiteral("Luis Gil")}, {QStringLiteral("u-carla"), QStringLiteral("Carla Díaz")}};
    const auto colorDe = [](const QString &semilla) {
        TaDatosAvatar d;
        d.semilla = semilla;
        return TaAvatarCirculo::base(d).actual();
    };
    // The fixture shows the fault: some uid falls on another colour than its name.
    bool algunaDistinta = false;
    for (const Persona &p : personas)
        algunaDistinta = algunaDistinta || colorDe(p.id) != colorDe(p.nombre);
    ASSERT_TRUE(algunaDistinta);

    SelectorPersonasTrabajo hoja(QStringLiteral("Responsables"), personas, {}, QStringLiteral("person"),
                                 TaColor::azul(), ana, true);
    hoja.resize(360, 140);
    hoja.show();
    hoja.findChild<QToolButton *>(QStringLiteral("anadir"))->click();
    ASSERT_TRUE(hoja.selector());
    (void)QTest::qWaitFor([&] { return hoja.selector()->modelo()->rowCount() == personas.size(); }, 5000);
    const ModeloGente *modelo = hoja.selector()->modelo();
    ASSERT_EQ(modelo->rowCount(), personas.size());
    for (int fila = 0; fila < modelo->rowCount(); ++fila) {
        const QModelIndex i = modelo->index(fila);
        const QString uid = i.data(ModeloGente::rolUid).toString();
        const auto p = std::find_if(personas.cbegin(), personas.cend(), [&](const Persona &x) { return x.id == uid; });
        ASSERT_NE(p, personas.cend());
        SCOPED_TRACE(p->nombre.toStdString());
        TaDatosAvatar enSelector;
        enSelector.semilla = i.data(ModeloGente::rolSemilla).toString();
        enSelector.iniciales = i.data(ModeloGente::rolIniciales).toString();
        // Her pill in the same sheet (the user's reads "Yo" on her name's face) and her directory row.
        hoja.setSeleccion({uid});
        const QList<PildoraPersonaTrabajo *> pildoras = hoja.findChildren<PildoraPersonaTrabajo *>();
        ASSERT_EQ(pildoras.size(), 1);
        std::unique_ptr<TaAvatarCirculo> directorio(avatarMiembro(QString(), p->nombre, 24));
        EXPECT_EQ(TaAvatarCirculo::base(enSelector).actual(), TaAvatarCirculo::base(directorio->datos()).actual());
        EXPECT_EQ(TaAvatarCirculo::iniciales(enSelector), pildoras[0]->iniciales());
        PildoraPersonaTrabajo comoSuNombre(p->nombre, std::nullopt, colorPersonaTrabajo(uid));
        comoSuNombre.show();
        EXPECT_EQ(avatarDe(pildoras[0]), avatarDe(&comoSuNombre));
        EXPECT_EQ(colorDe(enSelector.semilla), colorDe(p->nombre));
    }
    hoja.setSeleccion({});
    capturarPng(hoja.menu(), QStringLiteral("trabajo_selector_anadir_colores"));
}
