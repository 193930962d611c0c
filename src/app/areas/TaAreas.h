#pragma once
// The feed, work, company and settings areas as a main window makes them, for
// MainSplit::Fabricas::area: the app's window and the tests that run a window's areas take them
// from here. Chats are the window's own (nothing is made for them). `salir` is what the settings'
// "Cerrar sesión" does. Everything given must outlive the window.
#include "app/ventana/MainSplit.h"
#include "gate/TaCallable.h"

#include <functional>

class AuthModel;
namespace auth {
class Auth;
}
namespace db {
class Database;
}
namespace storage {
class Storage;
}

std::function<MainSplit::PantallaArea(Seccion, QWidget *)> taFabricaAreas(db::Database &db, storage::Storage *almacen,
                                                                          auth::Auth *cuenta, TaCanal canal,
                                                                          AuthModel *sesion, std::function<void()> salir);
// The areas the window makes ahead, without their columns, and prepares for the active company
// (MainSplit::Fabricas::adelantada): all four, given what taFabricaAreas is given.
std::function<MainSplit::PantallaArea(Seccion, QWidget *)>
taFabricaAreasAdelantadas(db::Database &db, storage::Storage *almacen, auth::Auth *cuenta, TaCanal canal,
                          AuthModel *sesion, std::function<void()> salir);
