/*
 * SetUp writes Ana's member document before the store exists, then starts the store and waits for
 * its first load to end, so a test body begins with loading finished. From there a task is written
 * through the service, and crear hands back the store's own view of it. The other helpers read the
 * database directly, so a test can compare what was saved with what the store shows.
 */
#pragma once
// A real service with Ana, member of company e1, signed in, and a task store started on e1;
// helpers to write tasks as the service and to read back documents and activity notes.
#include "work/TareasStore.h"

#include "model/Documentos.h"
#include "support/ClienteDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <algorithm>

struct EntornoTareas : ::testing::Test {
    EntornoServicio e;
    QString ana;
    // Declared after e, so it is destroyed first, while the e.db it was built on still exists.
    std::unique_ptr<TareasStore> store;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), doc::mapa({{"nombre", "Ana"}})));
        store = std::make_unique<TareasStore>(*e.db);
        store->ponerSesion(ana, QStringLiteral("Ana"));
        store->start(QStringLiteral("e1"));
        ASSERT_TRUE(esperarQue([&] { return !store->cargando(); }));
    }
    static std::string ruta(const std::string &id) { return "empresas/e1/tareas/" + id; }
    TareaPtr crear(const std::string &id, db::Value datos)
    {
        if (!e.escribir(ruta(id), std::move(datos)))
            return nullptr;
        // A timeout is not reported here: it shows as the null returned below, so callers check
        // the pointer.
        esperarQue([&] { return store->tarea(QString::fromStdString(id)) != nullptr; });
        return store->tarea(QString::fromStdString(id));
    }
    std::vector<db::Document> consultar(const std::string &c)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(c).value()));
        return r.ok() ? *r : std::vector<db::Document>{};
    }
    std::vector<std::string> notas(const std::string &id)
    {
        std::vector<std::string> r;
        for (const db::Document &d : consultar(ruta(id) + "/actividad")) {
            const db::Value *n = d.get("nota");
            r.push_back(n && n->isString() ? n->stringValue() : std::string());
        }
        // Sorted so tests can compare the notes without depending on query order; an activity
        // without a text note counts as an empty string and comes first.
        std::sort(r.begin(), r.end());
        return r;
    }
    db::Value campo(const std::string &id, std::string_view k)
    {
        auto d = e.leer(ruta(id));
        const db::Value *v = d ? d->get(k) : nullptr;
        // A missing document and a missing field both give a default Value.
        return v ? *v : db::Value();
    }
};
