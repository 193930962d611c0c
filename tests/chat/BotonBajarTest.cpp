// The conversation's "Ir al último mensaje" button, as the reader finds it once scrolled up: it
// floats over the messages, clear of the list's scroll bar (whose lower end stays there to be
// clicked) and of the list's edges, with or without the unread count on it, light and dark.
#include "ConversacionPrueba.h"

#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

QRect en(const QWidget *w, const QWidget *ancestro) { return QRect(w->mapTo(ancestro, QPoint(0, 0)), w->size()); }

} // namespace

TEST_F(EntornoVista, BotonBajarFlotaLejosDeLaBarra)
{
    sembrar(120);
    ChatDetailView &v = *sa.vista;
    v.resize(560, 620);
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    QScrollBar *barra = v.lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] { return barra->maximum() > 0 && barra->value() == barra->maximum(); }));
    barra->setValue(barra->maximum() / 2);
    ASSERT_TRUE(esperarQue([&] { return v.botonBajar()->isVisible(); }));

    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QTest::qWait(30);
        for (int ancho : {560, 900}) {
            v.resize(ancho, 620);
            esperarQue([&] {
                const QRect boton = en(v.botonBajar(), &v);
                return v.width() == ancho && v.botonBajar()->isVisible() && en(v.lista()->viewport(), &v).contains(boton) &&
                       !boton.intersects(en(barra, &v));
            }, 5000);
            ASSERT_TRUE(v.botonBajar()->isVisible());
            ASSERT_TRUE(barra->isVisible());
            const QRect boton = en(v.botonBajar(), &v);
            const QRect lista = en(v.lista()->viewport(), &v);
            // Clear of the scroll bar: its arrow and its track's end stay the user's to click.
            EXPECT_FALSE(boton.intersects(en(barra, &v))) << ancho;
            // Over the messages, a little in from the list's right and bottom edges.
            EXPECT_TRUE(lista.contains(boton)) << ancho;
            EXPECT_GE(lista.right() - boton.right(), 8) << ancho;
            EXPECT_GE(lista.bottom() - boton.bottom(), 8) << ancho;
            // What it says it does.
            EXPECT_EQ(v.botonBajar()->toolTip(), QStringLiteral("Ir al último mensaje"));
        }
        EXPECT_FALSE(capturarPng(&v, oscuro ? "conversacion_bajar_oscuro" : "conversacion_bajar_claro").isEmpty());
    }
    QTest::mouseClick(v.botonBajar(), Qt::LeftButton);
    EXPECT_EQ(barra->value(), barra->maximum());
    EXPECT_FALSE(v.botonBajar()->isVisible());
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
