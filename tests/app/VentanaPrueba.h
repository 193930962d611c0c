/*
 * Gives a test a working window model whose surroundings it can steer and read back. PartesVentana
 * writes the membership, builds the model on pointers to its own members and plugs in the
 * recorders. A test then calls mostrar(), acts on the model and compares the strings the recorders
 * gathered, in the order the calls came.
 */
#pragma once
// A main window's parts on an in-memory document server: the user "u1" with the companies A
// ("Alfa", the last used) and B ("Beta"), and recording stand-ins for the area models and the
// counters. Header-only.
#include "chat/ColaAdjuntos.h"
#include "app/ventana/MainSplitModelo.h"
#include "chat/TaNumerosVentana.h"
#include "gate/PuertaModel.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/TransporteMemoria.h"
#include "support/NubeDePrueba.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"

#include <QStringList>

#include <memory>

// Records what the window asks of an area model, as "iniciar E uid nombre" and "detener".
struct AreaQueAnota : TaModeloArea {
    QStringList llamadas;
    void iniciar(const QString &e, const QString &uid, const QString &nombre) override
    {
        llamadas << QStringLiteral("iniciar %1 %2 %3").arg(e, uid, nombre);
    }
    void detener() override { llamadas << QStringLiteral("detener"); }
    void abrirPublicacion(const QString &id) override { llamadas << QStringLiteral("abrirPublicacion ") + id; }
    void abrirSeccion(const QString &id) override { llamadas << QStringLiteral("abrirSeccion ") + id; }
    void abrirElemento(const QString &clase, const QString &id) override
    {
        llamadas << QStringLiteral("abrirElemento %1 %2").arg(clase, id);
    }
};

// Counters whose state a test sets; records the routes and stamps it is given.
struct NumerosDePrueba : TaNumerosVentana {
    QMap<QString, TaCuentasVentana> porEmpresa;
    QList<std::optional<QString>> rutas;
    QStringList sellos;   // "tipo empresa"
    // A company the test set nothing for gets a default-built value, not an error.
    TaCuentasVentana cuentas(const QString &e) const override { return porEmpresa.value(e); }
    void verChat(const std::optional<QString> &ruta) override { rutas << ruta; }
    void sellarVisto(const QString &tipo, const QString &e) override { sellos << tipo + QLatin1Char(' ') + e; }
    // The value is stored before the signal goes out, so a listener that calls cuentas() from its
    // slot reads the new one.
    void poner(const QString &e, TaCuentasVentana c)
    {
        porEmpresa[e] = c;
        emit cambio();
    }
};

// The order of the members matters: the server comes before the database that talks to it, and the
// database before the stores built on it, so each outlives what uses it.
struct PartesVentana {
    db::ServidorMemoria servidor;
    std::unique_ptr<db::Database> base = std::make_unique<db::Database>(std::make_unique<db::TransporteMemoria>(servidor));
    WorkspaceModel ws{*base, sinNube()};
    ChatStore store{*base};
    DirectorioStore dir{*base};
    ColaAdjuntos adjuntos;
    PuertaModel puerta;
    NumerosDePrueba numeros;
    AreaQueAnota feed, trabajo, empresa, ajustes;
    QStringList bloqueos, listas;
    std::unique_ptr<MainSplitModelo> modelo;

    PartesVentana()
    {
        // Written before the model exists, so the companies are already there when mostrar() makes
        // it look for them.
        escribir("membresias/u1",
                 db::Value::map({{"empresas", db::Value(db::Array{db::Value::map({{"id", "A"}, {"nombre", "Alfa"}}),
                                                                  db::Value::map({{"id", "B"}, {"nombre", "Beta"}})})},
                                 {"ultima", "A"}}));
        modelo = std::make_unique<MainSplitModelo>(
            MainSplitModelo::Partes{&ws, &store, &dir, &adjuntos, &puerta, &TaIdentidadModelo::compartido(), &numeros, nullptr},
            TaUsuarioSesion{QStringLiteral("u1"), QStringLiteral("Ana"), QString()});
        modelo->fijarArea(Seccion::feed, &feed);
        modelo->fijarArea(Seccion::trabajo, &trabajo);
        modelo->fijarArea(Seccion::empresa, &empresa);
        modelo->fijarArea(Seccion::ajustes, &ajustes);
        modelo->arrancarBloqueos = [this](const QString &uid) { bloqueos << uid; };
        modelo->alVentanaLista = [this](const QString &uid) { listas << uid; };
    }
    // The model holds pointers to the other members and callbacks that capture this, so it goes
    // first, while all of them are still alive.
    ~PartesVentana() { modelo.reset(); }

    void escribir(const std::string &ruta, db::Value datos)
    {
        // Waits for the write's outcome. A failure aborts the run, because a fatal gtest assertion
        // cannot be used in a constructor, which calls this.
        const auto s = resultado(base->document(ruta).set(std::move(datos)));
        if (!s.ok())
            qFatal("no se escribió %s", ruta.c_str());
    }
    // Shows the window and waits for its companies.
    bool mostrar()
    {
        modelo->mostrar();
        // False when the wait runs out, so the caller has to assert on it.
        return esperarQue([&] { return !ws.cargando() && ws.activo().has_value(); });
    }
    // Empties the four areas' records only; bloqueos, listas and what the counters recorded keep
    // growing.
    void limpiarLlamadas()
    {
        for (AreaQueAnota *a : {&feed, &trabajo, &empresa, &ajustes})
            a->llamadas.clear();
    }
};
