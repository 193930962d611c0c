// "Ajustes" and "Mi Empresa" after the session starts, in the window as the app makes it, on a real
// embedded service: both areas were made and their stores started for the company once the chat
// list was painted, so the frame each opens in is the one that stays (the profile, the company's
// name and figures; no "Sin nombre", no grey rows, no company id for its name), the same when it
// is shown again after another area, and another company made active before the first show shows
// that company's.
#include "app/ventana/MainSplit.h"
#include "app/ventana/SidebarView.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "chat/TaComandos.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "model/sesion/WorkspaceModel.h"
#include "settings/perfil/AjustesCabeceraPerfil.h"
#include "settings/AjustesContenido.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/AjustesModelo.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/VentanaDePrueba.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using db::Value;

namespace {

struct AjustesEmpresaTrasEntrar : VentanaSobreServicio {
    // Company `c` named `nombre`, with Ana as a member under the name "Ana Pérez" and `otros` more.
    void sembrar(const std::string &c, const std::string &nombre, int otros)
    {
        const std::string u = ana.toStdString();
        ASSERT_TRUE(e.escribir("empresas/" + c, Value::map({{"nombre", Value(nombre)}})));
        ASSERT_TRUE(e.escribir("empresas/" + c + "/usuarios/" + u,
                               Value::map({{"uid", Value(u)}, {"nombre", Value("Ana Pérez")}, {"puesto", Value("Diseño")}})));
        for (int i = 0; i < otros; ++i) {
            const std::string o = c + "-colega-" + std::to_string(i);
            ASSERT_TRUE(e.escribir("empresas/" + c + "/usuarios/" + o,
                                   Value::map({{"uid", Value(o)}, {"nombre", Value("Colega " + std::to_string(i))}})));
        }
    }

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}, {"B", "Beta"}}));
        sembrar("A", "Alfa", 4);
        ASSERT_FALSE(HasFatalFailure());
        sembrar("B", "Beta", 1);
        ASSERT_FALSE(HasFatalFailure());
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true), {1180, 780});
    }

    TaAreaAjustes *ajustes() const { return v->findChild<TaAreaAjustes *>(QStringLiteral("areaAjustes")); }
    TaAreaEmpresa *empresa() const { return v->findChild<TaAreaEmpresa *>(QStringLiteral("areaEmpresa")); }

    static QString textoDe(QWidget *raiz, const char *nombre)
    {
        auto *l = raiz ? raiz->findChild<QLabel *>(QLatin1String(nombre)) : nullptr;
        return l ? l->text() : QString();
    }
    // Both areas made ahead, not shown, with their columns, and what their first frame shows answered
    // for `empresaId` (its name in the hero band and Ana's profile read).
    bool preparadas(const QString &empresaId, const QString &nombre)
    {
        return esperarQue(
            [&] {
                TaAreaAjustes *a = ajustes();
                TaAreaEmpresa *m = empresa();
                if (!a || !m || !a->conPantallas() || !m->conPantallas())
                    return false;
                const AjustesStore &s = a->modelo().store();
                return s.empresaId() == empresaId && !s.cargando() && s.perfil().nombre == QStringLiteral("Ana Pérez")
                       && a->modelo().nombreEmpresa() == nombre && m->modelo().empresaId() == empresaId
                       && textoDe(m->pantalla().detalle, "heroeNombre") == nombre;
            },
            5000);
    }
    // Both areas made ahead, their stores not started yet (checked when the run got there soon
    // enough after the chat list: a slow one may find them started by their timer).
    void hechasSinPreparar()
    {
        ASSERT_TRUE(esperarQue([&] { return ajustes() && empresa(); }, 5000));
        QElapsedTimer desde;
        desde.start();
        const bool aTiempo = !ajustes()->modelo().store().corriendo() && !empresa()->modelo().arrancado();
        if (desde.elapsed() < TaArea::kPrepararTrasMs / 2) {
            EXPECT_TRUE(aTiempo) << "started in the turns right after the chat list";
        }
    }
    // The section chosen in the sidebar; then only what its first frame runs: the layouts posted
    // before it, nothing the event loop would deliver later (no store's answer).
    void mostrar(Seccion s)
    {
        v->comandos()->irA(s);
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // What the two columns show now, as one picture.
    QImage columnas() const
    {
        QImage r = v->split()->grab().toImage();
        return r;
    }
    // The grey rows a settings pane shows while its store waits, visible in the window.
    int gris() const
    {
        int n = 0;
        for (QWidget *w : v->split()->findChildren<AjustesEsqueleto *>())
            n += w->isVisibleTo(v.get());
        for (QWidget *w : v->split()->findChildren<AjustesFilaEsqueleto *>())
            n += w->isVisibleTo(v.get());
        return n;
    }
    void comprobarAjustes(const char *empresa)
    {
        auto *contenido = qobject_cast<AjustesContenido *>(v->contenidoActual());
        ASSERT_TRUE(contenido);
        EXPECT_EQ(textoDe(contenido, "subtituloAjustes").toStdString(), empresa);
        auto *cabecera = v->detalleActual()->findChild<AjustesCabeceraPerfil *>();
        ASSERT_TRUE(cabecera);
        EXPECT_TRUE(cabecera->isVisibleTo(v.get()));
        EXPECT_EQ(cabecera->nombre()->text().toStdString(), "Ana Pérez");
        EXPECT_EQ(gris(), 0);
    }
};

TEST_F(AjustesEmpresaTrasEntrar, ElPrimerCuadroEsElQueSeQueda)
{
    // Given the time to be made and answered (what the first frames show is checked, not how).
    preparadas(QStringLiteral("A"), QStringLiteral("Alfa"));
    EXPECT_EQ(v->modelo().seccion(), Seccion::chats) << "prepared without being shown";

    for (const Seccion s : {Seccion::ajustes, Seccion::empresa, Seccion::ajustes}) {
        SCOPED_TRACE(int(s));
        mostrar(s);
        const QImage primero = columnas();
        if (s == Seccion::ajustes) {
            comprobarAjustes("Alfa");
            if (HasFatalFailure())
                return;
        } else {
            EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
            EXPECT_EQ(empresa()->modelo().directorio().miembros().size(), 5u);
        }
        girar(600);
        EXPECT_TRUE(primero == columnas()) << "a later frame changed what the first showed";
        capturarPng(v.get(), s == Seccion::ajustes ? QStringLiteral("ajustes-tras-entrar") : QStringLiteral("empresa-tras-entrar"));
        // Back after another area: the same again.
        v->comandos()->irA(Seccion::chats);
        girar(200);
    }
}

TEST_F(AjustesEmpresaTrasEntrar, OtraEmpresaAntesDeMostrarlasEnsenaLaSuya)
{
    ASSERT_TRUE(preparadas(QStringLiteral("A"), QStringLiteral("Alfa")));
    for (const Empresa &emp : ws->empresas())
        if (emp.id == QStringLiteral("B"))
            ws->setActivo(emp);
    ASSERT_EQ(v->modelo().empresaId(), QStringLiteral("B"));
    ASSERT_TRUE(preparadas(QStringLiteral("B"), QStringLiteral("Beta")));

    mostrar(Seccion::ajustes);
    comprobarAjustes("Beta");
    mostrar(Seccion::empresa);
    EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Beta");
    EXPECT_EQ(empresa()->modelo().directorio().miembros().size(), 2u) << "B's members, none of A's";
}

// Made ahead, the two areas start their stores only a while after the chat list (off the turns of
// the session's first answers); shown before that, an area starts as any show does, and the
// preparation that was waiting neither starts it again nor makes its columns again.
TEST_F(AjustesEmpresaTrasEntrar, AntesDeSuPreparacionSeAbrenComoSiempre)
{
    hechasSinPreparar();
    ASSERT_FALSE(HasFatalFailure());

    mostrar(Seccion::ajustes);
    EXPECT_TRUE(ajustes()->modelo().store().corriendo());
    ASSERT_TRUE(esperarQue([&] { return !ajustes()->modelo().store().cargando(); }));
    girar(100);
    comprobarAjustes("Alfa");
    if (HasFatalFailure())
        return;
    QPointer<QWidget> columna = v->detalleActual();
    const QImage antes = columnas();
    girar(TaArea::kPrepararTrasMs + 500);
    EXPECT_EQ(columna.data(), v->detalleActual()) << "the columns made again";
    EXPECT_TRUE(ajustes()->modelo().store().corriendo());
    EXPECT_TRUE(antes == columnas());
    // The company area, still not shown, was prepared meanwhile: its first frame is complete.
    EXPECT_TRUE(empresa()->modelo().arrancado());
    ASSERT_TRUE(preparadas(QStringLiteral("A"), QStringLiteral("Alfa")));
    mostrar(Seccion::empresa);
    EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
}

// The pointer coming onto the sidebar in the seconds after signing in, on its way to one of them
// perhaps: the waiting preparation runs then, so the area clicked next opens complete.
TEST_F(AjustesEmpresaTrasEntrar, LaBarraAsomadaLasPreparaSinEsperar)
{
    hechasSinPreparar();
    ASSERT_FALSE(HasFatalFailure());

    auto *barra = v->split()->findChild<SidebarView *>();
    ASSERT_TRUE(barra);
    QEvent entra(QEvent::Enter);
    QCoreApplication::sendEvent(barra, &entra);
    EXPECT_TRUE(ajustes()->modelo().store().corriendo());
    EXPECT_TRUE(empresa()->modelo().arrancado());
    ASSERT_TRUE(preparadas(QStringLiteral("A"), QStringLiteral("Alfa")));

    mostrar(Seccion::empresa);
    const QImage primero = columnas();
    EXPECT_EQ(textoDe(v->detalleActual(), "heroeNombre").toStdString(), "Alfa");
    girar(600);
    EXPECT_TRUE(primero == columnas()) << "a later frame changed what the first showed";
    QPointer<QWidget> columna = v->detalleActual();
    // The timer the pointer ran ahead of neither starts the area again nor makes its columns again.
    girar(TaArea::kPrepararTrasMs + 300);
    EXPECT_EQ(columna.data(), v->detalleActual());
}

} // namespace
