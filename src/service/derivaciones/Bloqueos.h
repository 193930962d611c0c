#pragma once
// Who blocked whom (bloqueos/{uid}/personas/{otroUid}, each person's own), as a commit's
// derivations read it: nothing of a person one blocked reaches him, neither a notice
// (docs/avisos.md) nor an unread count (docs/contadores.md). The block lists of everybody the
// commit is about are counted together, in one look at the store; only a list that holds
// somebody is read, one block at a time, for the authors that matter to its owner.
#include "service/derivaciones/Derivaciones.h"

#include <string>
#include <vector>

namespace service {

// For each of `uids`, in order, whether her block list holds anybody in the committed state:
// counted in one look where the store can (cuantosEnCada), else one count each (cuantosEn);
// without either, true (her blocks are read). False for one that is no valid id.
std::vector<bool> conBloqueos(const ContextoDerivacion &c, const std::vector<std::string> &uids);

} // namespace service
