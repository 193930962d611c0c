// The root view's choice of screen, as a table: the first rule that holds wins.
#include "app/ventana/RootView.h"

#include <gtest/gtest.h>

namespace {

using Estado = ConexionServicio::Estado;

// The name is streamed into the failure message. The whole table shares one EXPECT_EQ, so without
// it a broken row could not be told from the others.
struct Caso {
    const char *nombre;
    EstadoRaiz estado;
    RutaRaiz ruta;
};

// The base state of most rows: service ready and, by default, a user signed in. Every other field
// keeps its EstadoRaiz default, and the last row expects those defaults to lead to principal.
EstadoRaiz listo(bool usuario = true)
{
    EstadoRaiz e;
    e.conexion = Estado::listo;
    e.conUsuario = usuario;
    return e;
}

// Changes its own copy and returns it, so a row states only what differs from the base, in one
// expression, and no row alters another.
template <class F>
EstadoRaiz con(EstadoRaiz e, F cambiar)
{
    cambiar(e);
    return e;
}

} // namespace

// Rows that set two conditions at once fix which rule wins. With identidadEnCamino, sinEspacio
// still gives preparando, but contrasenaPendiente gives nuevaContrasena.
TEST(RutaRaiz, PrimeraReglaQueSeCumple)
{
    const QStringList todo{QStringLiteral("nombre"), QStringLiteral("handle"), QStringLiteral("correo")};
    const Caso casos[] = {
        {"conectando", EstadoRaiz{}, RutaRaiz::conectando},
        {"fallo de conexión aunque haya usuario", con(listo(), [](EstadoRaiz &e) { e.conexion = Estado::fallo; }),
         RutaRaiz::falloConexion},
        {"sin usuario", listo(false), RutaRaiz::login},
        {"alta en curso sin cuenta aún: login", con(listo(false), [](EstadoRaiz &e) { e.altaEnCurso = true; }),
         RutaRaiz::login},
        {"alta en curso con la cuenta nueva dentro",
         con(listo(), [&](EstadoRaiz &e) {
             // All three are set on purpose: each of the other two leads to a different screen
             // when altaEnCurso is off, so preparando proves that the sign-up in progress goes
             // first.
             e.altaEnCurso = true;
             e.pendientes = todo;
             e.contrasenaPendiente = true;
         }),
         RutaRaiz::preparando},
        {"contraseña pendiente y falta nombre: primero la contraseña",
         con(listo(), [](EstadoRaiz &e) {
             e.contrasenaPendiente = true;
             e.pendientes = {QStringLiteral("nombre")};
         }),
         RutaRaiz::nuevaContrasena},
        {"falta el correo", con(listo(), [](EstadoRaiz &e) { e.pendientes = {QStringLiteral("correo")}; }),
         RutaRaiz::completarCuenta},
        {"falta algo y no hay espacio: completar primero",
         con(listo(), [](EstadoRaiz &e) {
             e.pendientes = {QStringLiteral("handle")};
             e.sinEspacio = true;
         }),
         RutaRaiz::completarCuenta},
        {"solo claves que la pantalla no pide",
         con(listo(), [](EstadoRaiz &e) { e.pendientes = {QStringLiteral("contrasena"), QStringLiteral("telefono")}; }),
         RutaRaiz::principal},
        {"sin espacio", con(listo(), [](EstadoRaiz &e) { e.sinEspacio = true; }), RutaRaiz::sinEspacio},
        {"la identidad en camino: ni ventana ni espacio todavía",
         con(listo(), [](EstadoRaiz &e) {
             e.identidadEnCamino = true;
             e.sinEspacio = true;
         }),
         RutaRaiz::preparando},
        {"la identidad en camino con la contraseña pendiente: la contraseña",
         con(listo(), [](EstadoRaiz &e) {
             e.identidadEnCamino = true;
             e.contrasenaPendiente = true;
         }),
         RutaRaiz::nuevaContrasena},
        {"todo en orden", listo(), RutaRaiz::principal},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(taRutaRaiz(c.estado), c.ruta) << c.nombre;
}

TEST(RutaRaiz, PendientesEnSuOrdenFijo)
{
    // The input order does not count and an unknown key is dropped: correo, x, handle, nombre
    // comes out as nombre, handle, correo.
    EXPECT_EQ(taPendientesVisibles({QStringLiteral("correo"), QStringLiteral("x"), QStringLiteral("handle"),
                                    QStringLiteral("nombre")}),
              (QStringList{QStringLiteral("nombre"), QStringLiteral("handle"), QStringLiteral("correo")}));
    EXPECT_TRUE(taPendientesVisibles({QStringLiteral("contrasena")}).isEmpty());
}
