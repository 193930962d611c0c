// What the module cores share (NucleoModuloEmp): a setter signals only a change, and each core
// signals it where its screen listens: the wiki's and the registers' selection and sheets on
// their own signals (the list is not derived again for them), the catalogue's and the requests'
// in `cambio`; a directory snapshot is a change of every core.
#include "company/comun/ActividadEmpresa.h"
#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/solicitudes/SolicitudesEstadoEmp.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/solicitudes/SolicitudesStore.h"
#include "company/wiki/WikiStore.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// The cores over stores fed by hand, on a server in memory.
struct Nucleos {
    // Declaration order matters in this struct: members are built from top to bottom and destroyed
    // in reverse. The server must therefore stand before the database that talks to it, the
    // database before the stores, and the stores before the four cores built from them. Moving a
    // core above its store would hand it an object not yet constructed.
    db::ServidorMemoria servidor;
    db::Database base{std::make_unique<db::TransporteMemoria>(servidor)};
    WikiStore wiki{base};
    MemoriaStore memoria{base};
    CatalogoEmpresaStore catalogo{base};
    SolicitudesStore solicitudes{base};
    DirectorioEmpresaStore dir{base};
    ActividadEmpStore actividad{base};
    // The cores get different inputs, and LasEntradasSonLasQueRecibioCadaNucleo reads some of them
    // back: the catalogue is the one core given `true`, and it receives neither a user id nor a
    // name.
    WikiModuloEmp w{"e1", "yo", "Yo", false, wiki, dir, catalogo};
    MemoriaModuloEmp m{RegistroMemoria::Tipo::compromiso, "e1", "yo", "Yo", false, memoria, dir};
    CatalogosModuloEmp c{"e1", true, base, catalogo, dir};
    SolicitudesEstadoEmp s{{"e1", "yo", "Yo", false}, solicitudes, dir, actividad};

    // Hands the directory a list of one member directly, with no round trip through the server.
    // The cores have to signal before `aplicar` returns, since `contar` reads its counters as soon
    // as the action ends.
    void llegaUnMiembro()
    {
        MiembroDirectorioEmp ana;
        ana.id = "ana";
        ana.handle = "ana";
        dir.aplicar({ana}, {});
    }
};

// The counts of one measurement. It is filled by position in the table below, so {1, 0, 0} means
// one `cambio` and nothing else, and {0, 0, 1} one `hojasCambio`; reordering the fields would
// change the meaning of each expected value there.
struct Senales {
    int cambio = 0;
    int seleccion = 0;
    int hojas = 0;
    // Compares all three counts, so a case fails on a signal too many as well as on a missing one.
    friend bool operator==(const Senales &, const Senales &) = default;
    // GoogleTest prints a failed comparison through this operator, which puts the signal's name
    // beside its count.
    friend std::ostream &operator<<(std::ostream &o, const Senales &s)
    {
        return o << "cambio " << s.cambio << ", seleccionCambio " << s.seleccion << ", hojasCambio " << s.hojas;
    }
};

// How many times each signal of the core went out while `hacer` ran.
template <class Modulo> Senales contar(Modulo &modulo, const std::function<void()> &hacer)
{
    Senales n;
    // The connections' context object. It is declared after `n` and so destroyed first, which
    // drops the connections before the counter their lambdas refer to goes away. It lives in the
    // calling thread, so the lambdas run inside the emission itself.
    QObject oyente;
    QObject::connect(&modulo, &Modulo::cambio, &oyente, [&n] { ++n.cambio; });
    // Asks at compile time whether the core's type has this signal. One without it still compiles
    // and its count stays at 0, which lets a single template measure the four cores.
    if constexpr (requires { &Modulo::seleccionCambio; })
        QObject::connect(&modulo, &Modulo::seleccionCambio, &oyente, [&n] { ++n.seleccion; });
    if constexpr (requires { &Modulo::hojasCambio; })
        QObject::connect(&modulo, &Modulo::hojasCambio, &oyente, [&n] { ++n.hojas; });
    // Signals sent before this point are not counted, so a case can prepare the core first and
    // measure just the last step.
    hacer();
    return n;
}

// A record of the same type the `m` core was built for, with just enough in it to open a sheet
// through `cumplir`.
RegistroMemoria compromiso()
{
    RegistroMemoria r;
    r.tipo = RegistroMemoria::Tipo::compromiso;
    r.docId = "a";
    r.titulo = "Presupuesto";
    return r;
}

} // namespace

TEST(NucleoModuloEmp, CadaNucleoAvisaSoloUnCambioYDondeLoEscuchaSuPantalla)
{
    // One case captures this by reference; it outlives the table, whose functions run within this
    // test. A blank article is enough for the history sheet to open.
    const ArticuloWiki articulo;
    // Each row prepares and measures on the cores it is given and states the exact counts it
    // expects.
    const struct {
        const char *caso;
        std::function<Senales(Nucleos &)> medir;
        Senales esperado;
    } casos[] = {
        {"wiki: una búsqueda nueva", [](Nucleos &n) { return contar(n.w, [&] { n.w.setBusqueda("a"); }); }, {1, 0, 0}},
        {"wiki: la misma búsqueda",
         [](Nucleos &n) {
             // The first call stays outside `contar`: it takes the search to "a", and the measured
             // call then finds "a" already there, hence {0, 0, 0}.
             n.w.setBusqueda("a");
             return contar(n.w, [&] { n.w.setBusqueda("a"); });
         },
         {0, 0, 0}},
        {"wiki: una selección nueva", [](Nucleos &n) { return contar(n.w, [&] { n.w.setSeleccion({"x"}); }); }, {0, 1, 0}},
        {"wiki: la misma selección",
         [](Nucleos &n) {
             // The two calls pass separate lists with equal contents, so the core has to compare
             // the selection by value.
             n.w.setSeleccion({"x"});
             return contar(n.w, [&] { n.w.setSeleccion({"x"}); });
         },
         {0, 0, 0}},
        {"wiki: un filtro nuevo", [](Nucleos &n) { return contar(n.w, [&] { n.w.setFiltroTipo("manual"); }); }, {1, 0, 0}},
        {"wiki: el mismo filtro", [](Nucleos &n) { return contar(n.w, [&] { n.w.setFiltroVis("todos"); }); }, {0, 0, 0}},
        {"wiki: se abre una hoja", [](Nucleos &n) { return contar(n.w, [&] { n.w.nuevo(); }); }, {0, 0, 1}},
        {"wiki: se abre el historial",
         [&articulo](Nucleos &n) { return contar(n.w, [&] { n.w.verVersiones(articulo); }); },
         {0, 0, 1}},
        {"wiki: se cierra una hoja abierta",
         [](Nucleos &n) {
             // Opening the sheet would itself count one `hojasCambio`; done beforehand, the 1 that
             // is expected belongs to the closing.
             n.w.nuevo();
             return contar(n.w, [&] { n.w.cerrarNuevo(); });
         },
         {0, 0, 1}},
        {"wiki: se cierran hojas que no estaban abiertas",
         [](Nucleos &n) {
             // Four closers share one measurement on a core with no sheet open: a signal from just
             // one of them makes the count differ from zero.
             return contar(n.w, [&] {
                 n.w.cerrarNuevo();
                 n.w.cerrarEditando();
                 n.w.cerrarVersiones();
                 n.w.cerrarConfirmacion();
             });
         },
         {0, 0, 0}},
        {"wiki: llega el directorio", [](Nucleos &n) { return contar(n.w, [&] { n.llegaUnMiembro(); }); }, {1, 0, 0}},
        {"registros: una búsqueda nueva", [](Nucleos &n) { return contar(n.m, [&] { n.m.setBusqueda("a"); }); },
         {1, 0, 0}},
        {"registros: una selección nueva",
         [](Nucleos &n) { return contar(n.m, [&] { n.m.setSeleccion({"compromiso_a"}); }); },
         {0, 1, 0}},
        {"registros: otro orden", [](Nucleos &n) { return contar(n.m, [&] { n.m.setOrden(OrdenesEmp::OrdenMemoria::alfabetico); }); },
         {1, 0, 0}},
        {"registros: el mismo orden",
         [](Nucleos &n) { return contar(n.m, [&] { n.m.setOrden(OrdenesEmp::OrdenMemoria::recientes); }); },
         {0, 0, 0}},
        {"registros: el mismo rol", [](Nucleos &n) { return contar(n.m, [&] { n.m.setRol(OrdenesEmp::FiltroRolMemoria::todos); }); },
         {0, 0, 0}},
        {"registros: se abre una hoja", [](Nucleos &n) { return contar(n.m, [&] { n.m.cumplir(compromiso()); }); },
         {0, 0, 1}},
        {"registros: llega el directorio", [](Nucleos &n) { return contar(n.m, [&] { n.llegaUnMiembro(); }); },
         {1, 0, 0}},
        {"catálogo: una búsqueda nueva", [](Nucleos &n) { return contar(n.c, [&] { n.c.setBusqueda("a"); }); }, {1, 0, 0}},
        {"catálogo: una selección nueva", [](Nucleos &n) { return contar(n.c, [&] { n.c.setSeleccion({"Ventas"}); }); },
         {1, 0, 0}},
        {"catálogo: la misma selección",
         [](Nucleos &n) {
             // A new selection in the catalogue counts under `cambio`, so it is that first counter
             // which has to stay at 0 on the repeat.
             n.c.setSeleccion({"Ventas"});
             return contar(n.c, [&] { n.c.setSeleccion({"Ventas"}); });
         },
         {0, 0, 0}},
        {"catálogo: llega el directorio", [](Nucleos &n) { return contar(n.c, [&] { n.llegaUnMiembro(); }); }, {1, 0, 0}},
        {"solicitudes: una búsqueda nueva", [](Nucleos &n) { return contar(n.s, [&] { n.s.setBusqueda("a"); }); },
         {1, 0, 0}},
        {"solicitudes: una selección nueva", [](Nucleos &n) { return contar(n.s, [&] { n.s.setSeleccion({"s1"}); }); },
         {1, 0, 0}},
        {"solicitudes: la misma selección",
         [](Nucleos &n) {
             n.s.setSeleccion({"s1"});
             return contar(n.s, [&] { n.s.setSeleccion({"s1"}); });
         },
         {0, 0, 0}},
        {"solicitudes: un filtro nuevo", [](Nucleos &n) { return contar(n.s, [&] { n.s.setFiltroPrioridad("Alta"); }); },
         {1, 0, 0}},
        {"solicitudes: el mismo filtro", [](Nucleos &n) { return contar(n.s, [&] { n.s.setFiltroTipo("todos"); }); },
         {0, 0, 0}},
        {"solicitudes: llega el directorio", [](Nucleos &n) { return contar(n.s, [&] { n.llegaUnMiembro(); }); },
         {1, 0, 0}},
    };
    for (const auto &c : casos) {
        Nucleos n;
        EXPECT_EQ(c.medir(n), c.esperado) << c.caso;
    }
}

TEST(NucleoModuloEmp, LasEntradasSonLasQueRecibioCadaNucleo)
{
    Nucleos n;
    EXPECT_EQ(n.w.empresaId(), "e1");
    EXPECT_EQ(n.w.miUid(), "yo");
    EXPECT_EQ(n.m.miNombre(), "Yo");
    EXPECT_FALSE(n.m.soyAdmin());
    EXPECT_TRUE(n.c.soyAdmin());
    EXPECT_TRUE(n.c.miUid().isEmpty()) << "the catalogue writes nothing in the user's name";
    EXPECT_EQ(n.s.entradas().miNombre, "Yo");
    // Compares addresses, not contents: the core must work on the very store it was given, since a
    // copy would miss later snapshots.
    EXPECT_EQ(&n.s.directorio(), &n.dir);
}
