#pragma once
// What was deleted or changed does not live on in its notices (docs/avisos.md, Withdrawn). Each
// notice that tells of a document (its `fuente`) is listed, in the commit that writes it, in the
// server's own index of that document, avisosPorFuente/ruta/{the document's path} (`ruta`: the
// path; `avisos.{uid}.{id}`: true for each notice). The commit that deletes the document, deletes a
// message for everybody (`eliminado` set), deletes a chat (its messages' and replies' notices), or
// decides a request (its reviewers' notices) takes out of each notice listed what it told of that
// document: the notice goes, or, when it is folded and stands for others (The bound), stays with the
// newest of them it keeps, else with the kind's own line and the count of what remains. The commit
// that edits a message rewrites its notices' text.
#include "service/derivaciones/Derivaciones.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace service::avisos {

// The index document of the notices of `fuente` (a document's path): the path itself under
// avisosPorFuente/ruta/, so no two documents share one, and a chat's messages' indexes lie in one
// collection.
std::string indiceDe(std::string_view fuente);
// Where older commits kept it: 64 bits of FNV-1a of the path, which two paths may share (read
// beside the new one, and only for notices that tell of that path).
std::string indiceAntiguoDe(std::string_view fuente);

// The notices one commit writes, by the document each tells of: written into their indexes.
class IndiceAvisos {
public:
    void anotar(std::string_view fuente, std::string_view uid, std::string_view id);
    db::Status volcar(db::Batch &salida);

private:
    std::map<std::string, std::map<std::string, std::map<std::string, bool>>, std::less<>> m_porFuente;
};

// The earlier events a folded notice keeps, so a withdrawal can give it back the newest of them:
// the newest kAnterioresGuardados that fit in kBytesAnteriores. An older one's text is no longer
// kept, but what it told of is, counted by document within kBytesContados (`contados`): a
// withdrawal takes out the events of the deleted document wherever they are, so a notice goes when
// nothing it stands for is left, and stays while something is. Past that bound the documents told
// of once go first (counted in `cuenta` alone, and taken out by their index: sinFuente).
inline constexpr std::size_t kAnterioresGuardados = 50;
inline constexpr std::size_t kBytesAnteriores = 64 * 1024;
inline constexpr std::size_t kBytesContados = 8 * 1024;
// In a commit that tells many (avisos::kDifusion) each fold rewrites every inbox's notice whole:
// fewer kept there, so that a flood to a thousand does not write 64 KB a person a message.
inline constexpr std::size_t kAnterioresDifusion = 10;
inline constexpr std::size_t kBytesAnterioresDifusion = 8 * 1024;
inline constexpr std::size_t kBytesContadosDifusion = 512;

// Notice `nuevo` takes the place of `anterior` (a fold): it keeps what `anterior` told in its list
// of earlier events (`anteriores`: `tipo`, `titulo`, `cuerpo`, `destino`, `fuente`, oldest first),
// the newest `guardados` within `bytes`; those it drops are counted by the document each told of
// (`contados`: {`fuente`, `veces`}, oldest first, within `bytesContados`: past them those told of
// once go first, the oldest first, counted only in `cuenta`).
void recordarAnterior(db::Value &nuevo, const db::Value &anterior, std::size_t guardados = kAnterioresGuardados,
                      std::size_t bytes = kBytesAnteriores, std::size_t bytesContados = kBytesContados);

// A notice after a change of document `fuente`: untouched when it does not tell of it; else
// `queda` is what remains of it (none: it goes).
struct Retocado {
    bool tocado = false;
    std::optional<db::Value> queda;
};
// Without what it told of `fuente` (every event of it it stands for, shown, kept or counted): when
// it stands for others it stays, its `cuenta` that much less and, if it showed `fuente`, the newest
// of the rest it keeps shown; with none kept, the kind's own line (lineaDelTipo) under the actor's
// name, opening the chat rather than a message, with no `fuente`. `listado`: the document's own
// index lists the notice, so it told of it once; found nowhere in it, that event is one of those
// it counts without knowing of what (a notice folded before `contados` was kept), one less.
Retocado sinFuente(const db::Value &aviso, std::string_view fuente, bool listado = false);
// With `cuerpo` as what it tells of `fuente` (an edited message), shown or among its earlier events.
Retocado conCuerpo(const db::Value &aviso, std::string_view fuente, std::string_view cuerpo);

// One commit's withdrawals and rewrites: each change of the batch considered, then written into
// `salida` before the commit's new notices (whose index entries merge after them).
class RetirosAvisos {
public:
    explicit RetirosAvisos(const ContextoDerivacion &c) : m_c(c) {}
    db::Status considerar(const db::DocumentUpdate &u);
    void volcar(db::Batch &salida);

private:
    // The notices listed for `fuente` (new and old index), each as (uid, id); `suyos`, when given,
    // those its own index lists (the old one's key another path may share).
    std::vector<std::pair<std::string, std::string>> listados(const std::string &fuente, bool &antiguo,
                                                          std::optional<db::Document> *indice = nullptr,
                                                          std::set<std::pair<std::string, std::string>> *suyos = nullptr) const;
    // The notices listed (uid, id; none of `excepto`'s) that neither this commit's batch nor its
    // withdrawals so far hold, read in one look at the store: a channel's thousand in one, not a
    // thousand (no leerVarios: aviso() reads each in turn).
    void precargar(const std::vector<std::pair<std::string, std::string>> &listados, std::string_view excepto = {});
    const db::Value *aviso(const db::Path &ruta);
    // Withdraws what tells of `fuente` from every inbox but `excepto`'s (none: from all); its index
    // keeps only the entries of `excepto` (none: it goes, but a message's mark of its thread).
    db::Status retirar(const std::string &fuente, std::string_view excepto = {});
    db::Status reescribir(const std::string &fuente, const std::string &cuerpo);
    db::Status retirarChat(const db::Path &chat);

    const ContextoDerivacion &m_c;
    std::map<std::string, std::optional<db::Document>> m_leidos;   // notice path -> as this commit leaves it so far
    std::map<std::string, std::optional<db::Value>> m_cambiados;  // notice path -> its new state (none: deleted)
    std::map<std::string, std::optional<db::Value>> m_indices;    // index path -> its new state (none: deleted)
};

} // namespace service::avisos
