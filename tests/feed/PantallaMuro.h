/*
 * Opens one window per member, each with its own model on that member's database, so what one does
 * reaches the other only through the shared service. Set-up returns once both walls have loaded.
 * The helpers then find a card by its post id, ask the delegate for its layout and send real mouse
 * clicks to the list's viewport.
 */
#pragma once
// Two members (EntornoMuro), each with the wall screen and the detail column of one window, and
// the helpers the wall's tests drive them with.
#include "feed/FeedModelo.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QListView>
#include <QTest>

#include <memory>

// Two members, each with the wall screen and the detail column of one window.
struct PantallaMuro : EntornoMuro {
    struct Lado {
        // Declared before the window so that it is destroyed after it: the screens inside are
        // built on this model.
        std::unique_ptr<FeedModelo> modelo;
        std::unique_ptr<QWidget> ventana;
        // Owned by the window through Qt's parent links, so this and the detail pointer dangle
        // once the window is reset.
        FeedContenido *pantalla = nullptr;
        FeedDetalle *detalle = nullptr;
    };
    Lado a, b;

    void abrir(Lado &l, db::Database &db, const QString &uid, const QString &nombre)
    {
        l.modelo = std::make_unique<FeedModelo>(db);
        l.modelo->iniciar(QStringLiteral("e1"), uid, nombre);
        l.ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(l.ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        l.pantalla = new FeedContenido(*l.modelo, PiezasMuro{}, l.ventana.get());
        l.detalle = new FeedDetalle(*l.modelo, l.ventana.get());
        FeedContenido *muro = l.pantalla;
        // The detail column has its card actions and menus carried out by the wall beside it.
        l.detalle->fijarAcciones([muro](const QString &id, ZonaPost z, int i, QPoint p) { muro->actuar(id, z, i, p); });
        l.detalle->fijarMenu([muro](const QString &id, QWidget *padre) { return muro->menuDe(id, padre, true); });
        l.pantalla->setMinimumWidth(560);
        h->addWidget(l.pantalla, 3);
        h->addWidget(l.detalle, 2);
        l.ventana->resize(980, 900);
        l.ventana->show();
    }
    void SetUp() override
    {
        EntornoMuro::SetUp();
        abrir(a, *dbAna, ana, QStringLiteral("Ana Ruiz"));
        abrir(b, *dbBeto, beto, QStringLiteral("Beto Gil"));
        ASSERT_TRUE(esperarQue([&] { return !a.modelo->store().cargando() && !b.modelo->store().cargando(); }));
        // Only Ana's directory is awaited; a test that reads Beto's must wait for it itself.
        ASSERT_TRUE(esperarQue([&] { return a.modelo->directorio().miembros().size() == 2; }));
    }
    void TearDown() override
    {
        a.ventana.reset();
        b.ventana.reset();
        // The appearance is shared by the whole process, so a test that went dark would otherwise
        // leave the next one dark.
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    // The post of `l`'s wall whose text is `texto`.
    QString idDe(Lado &l, const QString &texto)
    {
        for (const FeedPostPtr &p : l.modelo->store().posts())
            if (p->contenido == texto)
                return p->id;
        // Empty while no post has that text, so callers can poll it.
        return {};
    }
    // Clicks the zone of a painted card as the user does.
    bool clic(Lado &l, const QString &id, ZonaPost z)
    {
        const int fila = l.pantalla->filas()->filaDe(id);
        if (fila < 0)
            return false;
        // Scrolling comes first, since the rectangle read next depends on the scroll position.
        l.pantalla->lista()->scrollTo(l.pantalla->filas()->index(fila));
        const QRect r = l.pantalla->lista()->visualRect(l.pantalla->filas()->index(fila));
        const bool sel = l.pantalla->lista()->selectionModel()->isSelected(l.pantalla->filas()->index(fila));
        const DisenoTarjetaPost &d = l.pantalla->delegado()->diseno(l.pantalla->filas()->filas().at(fila), r.width(), sel);
        const ZonaTarjeta *zona = d.zona(z);
        if (!zona)
            return false;
        // Zones are relative to their card: a centre at (40, 120) in a card at (0, 300) is clicked
        // at (40, 420).
        QTest::mouseClick(l.pantalla->lista()->viewport(), Qt::LeftButton, {}, (zona->rect.center() + r.topLeft()).toPoint());
        return true;
    }
    template <class T>
    T *hoja(Lado &l)
    {
        // The wait's result is ignored: a timeout or a sheet of another type gives null, which the
        // caller must check.
        esperarQue([&] { return l.pantalla->hojaAbierta() != nullptr; });
        return qobject_cast<T *>(l.pantalla->hojaAbierta());
    }
};

