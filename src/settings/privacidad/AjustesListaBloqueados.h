#pragma once
// The list of blocked people as the privacy pane shows it: the two orders, the search, the date line
// and the one-entry memo of the list shown, keyed by the signed-in account, the store's version, the
// order and the trimmed search. The blocked-people store empties the memo when it starts for another
// account. Qt Core; GUI thread only (the memo is process-wide and unlocked).
#include "settings/tiendas/AjustesBloqueosStore.h"

enum class AjustesOrdenBloqueados { recientes, nombre };
// "Más reciente", "Nombre"; the raw values "recientes", "nombre".
QString ajustesTituloOrden(AjustesOrdenBloqueados o);
QString ajustesIdOrden(AjustesOrdenBloqueados o);
// A stable sort: newest block first (undated last), or by name in natural order (Spanish, numbers
// by value, case ignored); equal people keep the list's order.
QList<AjustesBloqueado> ajustesOrdenarBloqueados(const QList<AjustesBloqueado> &lista, AjustesOrdenBloqueados orden);
// The people whose name contains the trimmed search, case ignored, accents counted; all for none.
QList<AjustesBloqueado> ajustesFiltrarBloqueados(const QList<AjustesBloqueado> &lista, const QString &busqueda);
// "Bloqueada el 29 de diciembre de 2026", or "Sin fecha de bloqueo".
QString ajustesFechaBloqueo(const std::optional<QDateTime> &ts);

namespace AjustesMemoBloqueados {
// The list to show, from the memo when its key (uid, version, order, trimmed search) is the last one.
QList<AjustesBloqueado> lista(const QString &uid, const QList<AjustesBloqueado> &personas, int version,
                              const QString &busqueda, AjustesOrdenBloqueados orden);
// Forgets the entry (a store starting for another account).
void olvidar();
// The key held now (empty when none), and how many times the list was computed.
QString clave();
int calculos();
} // namespace AjustesMemoBloqueados

