#include "service/Reglas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace service;

namespace {

// Ana is a member of e1; Beto of e2.
const std::set<std::string> kMiembros = {"empresas/e1/usuarios/ana", "empresas/e2/usuarios/beto"};

bool existe(const db::Path &p)
{
    return kMiembros.count(p.toString()) != 0;
}

db::Path ruta(const char *s)
{
    return *db::Path::parse(s);
}

} // namespace

TEST(Reglas, Documentos)
{
    const char *const kOps[] = {"lee ", "crea ", "modifica ", "borra "};
    const struct {
        const char *uid;   // "" anonymous, "*" the server
        const char *ruta;
        Operacion op;
        bool permitido;
    } casos[] = {
        // Company data: members only.
        {"ana", "empresas/e1", Operacion::Leer, true},
        {"ana", "empresas/e1/chats/c1", Operacion::Leer, true},
        {"ana", "empresas/e1/chats/c1/mensajes/m1", Operacion::Modificar, true},
        {"ana", "empresas/e2/chats/c1", Operacion::Leer, false},
        {"ana", "empresas/e2/chats/c1", Operacion::Modificar, false},
        {"beto", "empresas/e1/tareas/t1", Operacion::Leer, false},
        {"", "empresas/e1/chats/c1", Operacion::Leer, false},
        // Nobody makes themselves (or a friend) a member, nor removes one: the server does.
        {"beto", "empresas/e1/usuarios/beto", Operacion::Crear, false},
        {"ana", "empresas/e1/usuarios/amigo", Operacion::Crear, false},
        {"ana", "empresas/e1/usuarios/ana", Operacion::Borrar, false},
        {"ana", "empresas/e1/usuarios/ana", Operacion::Modificar, true},
        {"*", "empresas/e1/usuarios/amigo", Operacion::Crear, true},
        {"ana", "empresas/e1/chats/c9", Operacion::Crear, true},
        {"ana", "empresas/e1/chats/c9", Operacion::Borrar, true},
        {"ana", "empresas/e1/usuarios/beto", Operacion::Leer, true},
        // Private subcollections of a member.
        {"ana", "empresas/e1/usuarios/ana/recordatorios/r1", Operacion::Modificar, true},
        {"ana", "empresas/e1/usuarios/ana/programados/p1", Operacion::Leer, true},
        {"ana", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Leer, false},
        {"ana", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Modificar, false},
        {"beto", "empresas/e1/usuarios/beto/recordatorios/r1", Operacion::Leer, false},   // own uid, not a member
        // Mentions: read by their owner, written by whoever mentions.
        {"ana", "empresas/e1/usuarios/beto/menciones/m1", Operacion::Modificar, true},
        {"ana", "empresas/e1/usuarios/beto/menciones/m1", Operacion::Leer, false},
        {"ana", "empresas/e1/usuarios/ana/menciones/m1", Operacion::Leer, true},
        // The thread index is the server's.
        {"ana", "empresas/e1/usuarios/ana/indices/hilos", Operacion::Leer, true},
        {"ana", "empresas/e1/usuarios/ana/indices/hilos", Operacion::Modificar, false},
        // Per-user documents.
        {"ana", "membresias/ana", Operacion::Leer, true},
        {"ana", "membresias/ana", Operacion::Modificar, false},
        {"ana", "membresias/beto", Operacion::Leer, false},
        {"ana", "contadores/ana", Operacion::Leer, true},
        {"ana", "contadores/ana", Operacion::Modificar, false},
        {"ana", "privacidad/ana", Operacion::Modificar, true},
        {"ana", "privacidad/beto", Operacion::Leer, true}, // asked before opening a direct chat
        {"ana", "privacidad/beto", Operacion::Modificar, false},
        {"", "privacidad/beto", Operacion::Leer, false},
        {"ana", "bloqueos/ana/personas/beto", Operacion::Modificar, true},
        {"beto", "bloqueos/ana/personas/beto", Operacion::Leer, false},
        {"ana", "usuariosHandles/ana", Operacion::Modificar, true},
        {"ana", "usuariosHandles/beto", Operacion::Modificar, false},
        {"ana", "invitaciones/ana/pendientes/i1", Operacion::Leer, true},
        {"beto", "invitaciones/ana/pendientes/i1", Operacion::Leer, false},
        // Server-written documents.
        {"ana", "handles/ana", Operacion::Leer, true},
        {"ana", "handles/ana", Operacion::Modificar, false},
        {"ana", "config/medios", Operacion::Leer, true},
        {"ana", "config/medios", Operacion::Modificar, false},
        {"", "config/medios", Operacion::Leer, false},
        {"ana", "config/otra", Operacion::Leer, false},
        // Public mirror of a company.
        {"beto", "empresasPublicas/e1", Operacion::Leer, true},
        {"beto", "empresasPublicas/e1", Operacion::Modificar, false},
        {"ana", "empresasPublicas/e1", Operacion::Modificar, true},
        // Anything else is refused; the server passes everything.
        {"ana", "secretos/x", Operacion::Leer, false},
        {"*", "secretos/x", Operacion::Modificar, true},
        {"*", "membresias/ana", Operacion::Modificar, true},
    };
    for (const auto &c : casos) {
        const Identidad quien = std::string(c.uid) == "*" ? Identidad::delServidor() : Identidad::usuario(c.uid);
        EXPECT_EQ(Reglas::permiteDocumento(quien, ruta(c.ruta), c.op, existe), c.permitido)
            << c.uid << " " << kOps[int(c.op)] << c.ruta;
    }
}

TEST(Reglas, Colecciones)
{
    const struct {
        const char *uid;
        const char *coleccion;
        bool permitido;
    } casos[] = {
        {"ana", "empresas/e1/chats", true},
        {"ana", "empresas/e1/chats/c1/mensajes", true},
        {"ana", "empresas/e1/usuarios", true},
        {"ana", "empresas/e2/chats", false},
        {"ana", "empresas", false},                 // listing every company
        {"ana", "membresias", false},               // everybody's memberships
        {"ana", "empresas/e1/usuarios/ana/recordatorios", true},
        {"ana", "empresas/e1/usuarios/beto/recordatorios", false},
        {"ana", "bloqueos/ana/personas", true},
        {"ana", "bloqueos/beto/personas", false},
        {"ana", "config", false},                   // only config/medios is readable
        {"", "empresas/e1/chats", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Reglas::permiteColeccion(Identidad::usuario(c.uid), ruta(c.coleccion), existe), c.permitido)
            << c.uid << " consulta " << c.coleccion;
}

TEST(Reglas, CadaFilaTieneMotivoYPatronBienFormado)
{
    for (const ReglaAcceso &r : Reglas::tabla()) {
        EXPECT_TRUE(r.motivo && *r.motivo) << r.patron;
        const std::string p = r.patron;
        EXPECT_EQ(p.find("//"), std::string::npos) << p;
        const auto dobles = p.find("**");
        EXPECT_TRUE(dobles == std::string::npos || dobles + 2 == p.size()) << "** solo al final: " << p;
    }
}
