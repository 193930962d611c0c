/*
 * Builds the two callables through which a main window gets an area's screen by section: one for
 * areas made on demand, the other for areas made ahead. Both keep what they were given in a
 * closure, switch on the section and hand the area's own static maker just the arguments it takes.
 * Chats leaves the switch and yields an empty PantallaArea.
 */
#include "app/areas/TaAreas.h"

#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreaFeed.h"
#include "app/areas/TaAreaTrabajo.h"

std::function<MainSplit::PantallaArea(Seccion, QWidget *)> taFabricaAreas(db::Database &db, storage::Storage *almacen,
                                                                          auth::Auth *cuenta, TaCanal canal,
                                                                          AuthModel *sesion, std::function<void()> salir)
{
    // Held as a pointer because capturing `db` by name would copy the Database itself into the
    // closure.
    db::Database *base = &db;
    return [base, almacen, cuenta, canal, sesion, salir = std::move(salir)](Seccion s, QWidget *ventana) {
        switch (s) {
        case Seccion::feed:
            return TaAreaFeed::fabricar(s, ventana, *base, almacen, cuenta);
        case Seccion::empresa:
            return TaAreaEmpresa::fabricar(s, ventana, *base, canal, almacen, cuenta);
        case Seccion::ajustes:
            // The closure is not mutable, so `salir` is const here and stays intact for later
            // calls.
            return TaAreaAjustes::fabricar(s, ventana, *base, canal, salir, sesion, almacen, cuenta);
        case Seccion::trabajo:
            return TaAreaTrabajo::fabricar(s, ventana, *base, almacen, cuenta);
        case Seccion::chats:
            break;
        }
        return MainSplit::PantallaArea{};
    };
}

std::function<MainSplit::PantallaArea(Seccion, QWidget *)>
taFabricaAreasAdelantadas(db::Database &db, storage::Storage *almacen, auth::Auth *cuenta, TaCanal canal,
                          AuthModel *sesion, std::function<void()> salir)
{
    db::Database *base = &db;
    return [base, almacen, cuenta, canal, sesion, salir = std::move(salir)](Seccion s, QWidget *ventana) {
        switch (s) {
        case Seccion::feed:
            return TaAreaFeed::adelantar(s, ventana, *base, almacen, cuenta);
        case Seccion::trabajo:
            return TaAreaTrabajo::adelantar(s, ventana, *base, almacen, cuenta);
        case Seccion::empresa:
            return TaAreaEmpresa::adelantar(s, ventana, *base, canal, almacen, cuenta);
        case Seccion::ajustes:
            return TaAreaAjustes::adelantar(s, ventana, *base, canal, salir, sesion, almacen, cuenta);
        // With no default label, a compiler that checks enum switches can point out a section
        // added later.
        case Seccion::chats:
            break;
        }
        return MainSplit::PantallaArea{};
    };
}
