// The company's member directory in a running window with its five areas open and running
// (chats, Trabajo, feed, company, settings), on a real embedded service: one listener on the member documents for
// all of them, and a colleague's new name and photo reaching every area's member data in the
// same turn of the event loop.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"
#include "app/areas/TaAreas.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "model/sesion/AuthModel.h"
#include "model/personas/DirectorioStore.h"
#include "settings/AjustesModelo.h"
#include "settings/tiendas/AjustesStore.h"
#include "support/ServicioDePrueba.h"
#include "support/VentanaDePrueba.h"
#include "support/TurnosDeEntrega.h"
#include "work/TrabajoModelo.h"
#include "VentanaPrueba.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using db::Value;

namespace {

// What one area holds of a member: his name and his photo.
struct DatosMiembro {
    QString nombre;
    QString foto;
    friend bool operator==(const DatosMiembro &, const DatosMiembro &) = default;
};

struct DirectorioUnico : VentanaSobreServicio {
    NumerosDePrueba numeros;
    OtraSesion deBeto{e.integrado};
    QString beto;

    void SetUp() override
    {
        beto = deBeto.entrar("beto@ejemplo.com");
        ASSERT_FALSE(beto.isEmpty());
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        for (const QString &u : {ana, beto})
            ASSERT_TRUE(membresia(u, {{"A", "Alfa"}}));
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", "Alfa"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana Pérez"}, {"rol", "member"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + beto.toStdString(),
                               Value::map({{"nombre", "Beto Ruiz"}, {"rol", "admin"}, {"fotoUrl", "https://fotos.ejemplo/beto-1.png"}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, false, &numeros), {1180, 720});
        ASSERT_FALSE(HasFatalFailure());
        // The five areas open, each once shown, and all running at once: the window runs the one
        // on screen (and the work area for a while after), so the others are started as it starts
        // them, with the chats on screen.
        for (Seccion s : {Seccion::trabajo, Seccion::feed, Seccion::empresa, Seccion::ajustes, Seccion::chats}) {
            v->comandos()->irA(s);
            girar(200);
        }
        for (Seccion s : {Seccion::trabajo, Seccion::feed, Seccion::empresa, Seccion::ajustes})
            v->pantallaDe(s).modelo->iniciar(QStringLiteral("A"), ana, QStringLiteral("Ana Pérez"));
        girar(200);
    }

    template <class A>
    A &area(Seccion s)
    {
        return *static_cast<A *>(v->pantallaDe(s).area);
    }
    // Beto as each area holds him now.
    struct PorArea {
        const char *area;
        std::function<DatosMiembro()> datos;
    };
    std::vector<PorArea> porArea()
    {
        return {
            {"chats", [this] { return DatosMiembro{v->dir().nombre(beto, {}), v->dir().foto(beto).value_or(QString())}; }},
            {"Trabajo",
             [this] {
                 DirectorioStore &d = area<TaAreaTrabajo>(Seccion::trabajo).modelo().dir();
                 return DatosMiembro{d.nombre(beto, {}), d.foto(beto).value_or(QString())};
             }},
            {"feed",
             [this] {
                 const FeedMiembrosStore &d = area<TaAreaFeed>(Seccion::feed).modelo().directorio();
                 return DatosMiembro{d.nombreReal(beto), d.foto(beto)};
             }},
            {"empresa",
             [this] {
                 const std::optional<MiembroDirectorioEmp> m = area<TaAreaEmpresa>(Seccion::empresa).modelo().directorio().por(beto);
                 return m ? DatosMiembro{m->nombre, m->fotoUrl} : DatosMiembro{};
             }},
            {"ajustes",
             [this] {
                 for (const AjustesAdministrador &a : area<TaAreaAjustes>(Seccion::ajustes).modelo().store().administradores())
                     if (a.uid == beto)
                         return DatosMiembro{a.nombre, a.fotoUrl};
                 return DatosMiembro{};
             }},
        };
    }
};

} // namespace

// However many areas read the members, the session listens to them once.
TEST_F(DirectorioUnico, CincoAreasEscuchanUnaVezALosMiembros)
{
    const DatosMiembro antes{QStringLiteral("Beto Ruiz"), QStringLiteral("https://fotos.ejemplo/beto-1.png")};
    for (const PorArea &a : porArea())
        ASSERT_TRUE(esperarQue([&] { return a.datos() == antes; })) << a.area;
    EXPECT_EQ(e.db->listenerCount(*db::Path::parse("empresas/A/usuarios")), 1u);

    // With the window gone, nobody listens to them any more.
    v.reset();
    EXPECT_EQ(e.db->listenerCount(*db::Path::parse("empresas/A/usuarios")), 0u);
}

// Beto writes his new name and photo from his own session: Ana's five areas take them in one and
// the same turn of the event loop (one frame shows them everywhere).
TEST_F(DirectorioUnico, UnNombreYUnaFotoNuevosLleganATodasLasAreasEnElMismoTurno)
{
    const DatosMiembro antes{QStringLiteral("Beto Ruiz"), QStringLiteral("https://fotos.ejemplo/beto-1.png")};
    const std::vector<PorArea> areas = porArea();
    for (const PorArea &a : areas)
        ASSERT_TRUE(esperarQue([&] { return a.datos() == antes; })) << a.area;

    const DatosMiembro despues{QStringLiteral("Roberto Ruiz"), QStringLiteral("https://fotos.ejemplo/beto-2.png")};
    // From each area's change signal: the turn in which that area first holds the new data. No
    // other delivery may come between the five.
    TurnosDeEntrega turnos;
    std::vector<std::optional<quint64>> enTurno(areas.size());
    const auto mirar = [&] {
        for (std::size_t i = 0; i < areas.size(); ++i)
            if (!enTurno[i] && areas[i].datos() == despues)
                enTurno[i] = turnos.turno;
    };
    QObject ctx;
    QObject::connect(&v->dir(), &DirectorioStore::personasCambio, &ctx, mirar);
    QObject::connect(&area<TaAreaTrabajo>(Seccion::trabajo).modelo().dir(), &DirectorioStore::personasCambio, &ctx, mirar);
    QObject::connect(&area<TaAreaFeed>(Seccion::feed).modelo().directorio(), &FeedMiembrosStore::cambio, &ctx, mirar);
    QObject::connect(&area<TaAreaEmpresa>(Seccion::empresa).modelo().directorio(), &DirectorioEmpresaStore::cambio, &ctx, mirar);
    QObject::connect(&area<TaAreaAjustes>(Seccion::ajustes).modelo().store(), &AjustesStore::cambio, &ctx, mirar);

    const db::Status escrito = resultado(deBeto.db->document("empresas/A/usuarios/" + beto.toStdString())
                                             .update({{db::FieldPath::field("nombre"), Value("Roberto Ruiz")},
                                                      {db::FieldPath::field("fotoUrl"), Value("https://fotos.ejemplo/beto-2.png")}}));
    ASSERT_TRUE(escrito.ok()) << escrito.error().message();
    const bool todas = esperarQue([&] { return std::all_of(enTurno.begin(), enTurno.end(), [](const auto &t) { return t.has_value(); }); });
    for (std::size_t i = 0; i < areas.size(); ++i)
        EXPECT_TRUE(enTurno[i].has_value()) << areas[i].area << " never took the new name and photo";
    ASSERT_TRUE(todas);
    for (std::size_t i = 1; i < areas.size(); ++i)
        EXPECT_EQ(*enTurno[i], *enTurno[0]) << areas[i].area << " took the new name and photo in another turn than "
                                            << areas[0].area;
    for (const PorArea &a : areas)
        EXPECT_EQ(a.datos(), despues) << a.area;
}
