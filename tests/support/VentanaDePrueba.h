#pragma once
// The app's window over a test service's clients, with the areas its factories make (and, asked
// for, those made ahead once the chat list paints, or, `alAsomar`, once the pointer comes onto the
// sidebar), as the app builds one per account; and the
// fixture of the tests of the whole window, signed in as Ana with her settings in a folder of the
// test's own: a test signs her in (`entrarAna`), writes its data, starts the models a window runs
// over (`iniciarModelos`) and shows the window it makes (`mostrarVentana`). For the test binaries
// that link the app.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaAreas.h"
#include "model/sesion/AuthModel.h"
#include "model/sesion/WorkspaceModel.h"
#include "support/EsperaEventos.h"
#include "support/NubeDePrueba.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <utility>

// What the window's frames put on screen (the backing store as last flushed).
inline QImage taEnPantalla(QWidget *ventana)
{
    return ventana->screen()->grabWindow(ventana->winId()).toImage();
}

// How many times what is on screen changed over `ms`, looked at after every turn of the event
// loop; `ultima` is the picture before and then the last one.
inline int taCambiosEnPantalla(QWidget *ventana, QImage &ultima, int ms)
{
    int cambios = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QImage ahora = taEnPantalla(ventana);
        if (ahora != ultima) {
            ++cambios;
            ultima = std::move(ahora);
        }
    }
    return cambios;
}

inline std::unique_ptr<MainSplit> taVentanaDePrueba(EntornoServicio &e, AuthModel &auth, WorkspaceModel &ws,
                                                    bool adelantadas, TaNumerosVentana *numeros = nullptr,
                                                    bool alAsomar = false, int enReposoTrasMs = -1)
{
    MainSplit::Fabricas f;
    f.adelantarAlAsomar = alAsomar;   // as the app's window: prepared when the pointer comes onto the sidebar
    f.adelantarEnReposoTrasMs = enReposoTrasMs;   // or at rest after the start
    f.area = taFabricaAreas(*e.db, &e.plataforma->storage(), e.auth, TaCanal{e.auth, e.callable}, &auth, [] {});
    if (adelantadas)
        f.adelantada =
            taFabricaAreasAdelantadas(*e.db, &e.plataforma->storage(), e.auth, TaCanal{e.auth, e.callable}, &auth, [] {});
    return std::make_unique<MainSplit>(*e.db, auth, ws, numeros, std::move(f), [] {});
}

struct VentanaSobreServicio : ::testing::Test {
    QTemporaryDir ajustes;
    EntornoServicio e;
    QString ana;
    std::unique_ptr<AuthModel> auth;
    std::unique_ptr<WorkspaceModel> ws;
    std::unique_ptr<MainSplit> v;

    // The settings in the test's folder, with no column widths kept; Ana signed in.
    void entrarAna()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
        QSettings().remove(QLatin1String(MainSplit::kClaveColumnas));
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
    }

    // `uid`'s companies, as (id, name), the first one the last used.
    bool membresia(const QString &uid, std::initializer_list<std::pair<const char *, const char *>> empresas)
    {
        db::Array lista;
        for (const auto &[id, nombre] : empresas)
            lista.push_back(db::Value::map({{"id", id}, {"nombre", nombre}}));
        const std::string ultima = empresas.size() ? empresas.begin()->first : "";
        return e.escribir("membresias/" + uid.toStdString(),
                          db::Value::map({{"empresas", db::Value(std::move(lista))}, {"ultima", ultima}}));
    }

    // The sign-in and the companies' models, as the app's window gets them.
    void iniciarModelos()
    {
        auth = std::make_unique<AuthModel>(*e.auth);
        auth->empezar();
        ASSERT_TRUE(esperarQue([&] { return auth->user().has_value(); }));
        ws = std::make_unique<WorkspaceModel>(*e.db, sinNube());
    }

    // `ventana` at `tam` on screen, once it shows the chats' split with a company active.
    void mostrarVentana(std::unique_ptr<MainSplit> ventana, QSize tam)
    {
        v = std::move(ventana);
        v->resize(tam);
        v->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
        ASSERT_TRUE(esperarQue([&] { return v->paginaActual() == v->split() && ws->activo(); }));
    }

    void TearDown() override
    {
        v.reset();
        ws.reset();
        auth.reset();
    }
};
