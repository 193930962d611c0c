#pragma once
// The work area's main screen beside the detail column, as the window puts them, on a real
// embedded service with Ana signed in (EntornoTareas): the tests of the screen share it.
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "EntornoTareas.h"

#include "support/EsperaEventos.h"
#include "theme/color/TaApariencia.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>

struct Pantalla : EntornoTareas {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    TrabajoDetalle *detalle = nullptr;
    // The model's clock: a test whose expectations hang on today's date sets its own before SetUp.
    Reloj *reloj = &Reloj::sistema();

    void SetUp() override
    {
        EntornoTareas::SetUp();
        modelo = std::make_unique<TrabajoModelo>(*e.db, *reloj);
        modelo->iniciar("e1", ana, "Ana");
        ASSERT_TRUE(esperarQue([&] { return !modelo->tareas().cargando(); }));
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        detalle = new TrabajoDetalle(*modelo, ventana.get());
        pantalla->setFixedWidth(360);
        h->addWidget(pantalla);
        h->addWidget(detalle, 1);
        ventana->resize(900, 520);
        ventana->show();
        QApplication::setActiveWindow(ventana.get());
    }
    void TearDown() override
    {
        ventana.reset();
        // The views the screen retired go at the loop's next turn, and read the model until then:
        // gone now, before the model. Left, the summary a test had retired was still listening
        // when a later test of the process changed the appearance, and read its freed model.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    // The window at the size in use (taller than the detail's least height), laid out at it.
    void aTamanoDeUso()
    {
        ventana->resize(1180, 860);
        esperarQue([&] { return detalle->height() == 860 && detalle->geometry().right() == 1179; }, 5000);
    }
    QRect filaRect(const QString &id)
    {
        const int fila = pantalla->filas()->filaDe(id);
        return fila < 0 ? QRect() : pantalla->lista()->visualRect(pantalla->filas()->index(fila));
    }
    QLineEdit *campoHoja()
    {
        return pantalla->hoja() ? pantalla->hoja()->findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea")) : nullptr;
    }
    // The new-task sheet from the floating button: its title typed and Return.
    std::optional<QString> crearDesdeCampo(const QString &titulo)
    {
        const std::optional<QString> antes = modelo->tareaSel();
        static_cast<QAbstractButton *>(pantalla->botonNuevo())->click();
        if (!esperarQue([&] { return campoHoja() != nullptr; }, 2000))
            return std::nullopt;
        QTest::keyClicks(campoHoja(), titulo);
        QTest::keyClick(campoHoja(), Qt::Key_Return);
        esperarQue([&] { return !pantalla->hoja(); });
        return modelo->tareaSel() == antes ? std::nullopt : modelo->tareaSel();
    }
    // The list's empty-day row, -1 when there is none.
    int filaVacioDia()
    {
        const QList<FilaListaTrabajo> &f = pantalla->filas()->filas();
        for (int i = 0; i < f.size(); ++i)
            if (f[i].vacioDia)
                return i;
        return -1;
    }
};

