// Trabajo's summary chips in the window as the app makes it, at its default size, on a real
// embedded service: each chip is drawn whole on screen, its text not cut and its capsule's right
// end rounded, in the light appearance, in the dark one and in the light one again.
#include "app/ventana/MainSplit.h"
#include "chat/TaComandos.h"
#include "model/Documentos.h"
#include "model/TaCalendarioTrabajo.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "support/TextosPintados.h"
#include "support/VentanaDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaPastilla.h"
#include "work/pantalla/TrabajoContenido.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

using db::Value;

namespace {

Value texto(const std::string &s) { return Value(s); }
Value instante(const QDateTime &d) { return Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch())); }

struct ChipsResumenEnteros : VentanaSobreServicio {
    // Bea, who gives Ana the task: a member of the company, never signed in here.
    const QString bea = QStringLiteral("bea");

    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa"}}));
        const std::string a = ana.toStdString(), b = bea.toStdString();
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", Value("Alfa")}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + a, Value::map({{"uid", Value(a)}, {"nombre", Value("Ana Pérez")}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + b, Value::map({{"uid", Value(b)}, {"nombre", Value("Bea Ruiz")}})));
        const QDateTime hoy = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
        // Bea's task for Ana, waiting for her answer; and one of Ana's own for today.
        ASSERT_TRUE(e.escribir("empresas/A/tareas/pa", doc::mapa({{"titulo", texto("Revisar el inventario")},
                                                                  {"estado", "Pendiente"},
                                                                  {"hecha", Value(false)},
                                                                  {"venceTs", instante(hoy)},
                                                                  {"ts", instante(QDateTime::currentDateTime())},
                                                                  {"creadorUid", texto(b)},
                                                                  {"responsables", Value(db::Array{texto(a)})},
                                                                  {"aceptacion", Value::map({{a, Value("pendiente")}})},
                                                                  {"asignadoUid", texto(a)},
                                                                  {"asignadorUid", texto(b)},
                                                                  {"estadoAsignacion", texto("pendiente")}})));
        ASSERT_TRUE(e.escribir("empresas/A/tareas/hoy", doc::mapa({{"titulo", texto("Llamar al proveedor")},
                                                                   {"estado", "Pendiente"},
                                                                   {"hecha", Value(false)},
                                                                   {"venceTs", instante(hoy)},
                                                                   {"ts", instante(QDateTime::currentDateTime())},
                                                                   {"creadorUid", texto(a)},
                                                                   {"responsables", Value(db::Array{texto(a)})}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        mostrarVentana(taVentanaDePrueba(e, *auth, *ws, true), {1180, 780});
    }
    void TearDown() override
    {
        VentanaSobreServicio::TearDown();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
};

// Whether two pixels are the same colour within a level or two (antialiasing rounds alike).
bool parecidos(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// What is wrong with the chip `c` as `pantalla` (the window's pixels) shows it, empty when nothing:
// its capsule must reach as far right as its whole text needs, and end there as round as it
// begins (a cut end covers its last column top to bottom; a rounded one only the middle of it).
QString faltaEnPantalla(const QImage &pantalla, const TaPastilla &c)
{
    const qreal dpr = pantalla.devicePixelRatio();
    const QPoint en = c.mapTo(c.window(), QPoint());
    const QRect r(QPoint(int(en.x() * dpr), int(en.y() * dpr)), c.size() * dpr);
    const QRgb fondo = pantalla.pixel(r.left(), r.top());   // what lies under it
    const auto cubiertos = [&](int x) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            n += !parecidos(pantalla.pixel(x, y), fondo);
        return n;
    };
    int izquierda = -1, derecha = -1;
    for (int x = r.left(); x <= std::min(r.right() + 8, pantalla.width() - 1); ++x)
        if (cubiertos(x) > 0) {
            if (izquierda < 0)
                izquierda = x;
            derecha = x;
        }
    if (derecha < 0)
        return QStringLiteral("nothing painted");
    const int ideal = int(std::ceil(TaPastilla::medir(c.texto(), c.icono()).width() * dpr));
    if (derecha - izquierda + 1 < ideal - 1)
        return QStringLiteral("painted %1 of its %2 px").arg(derecha - izquierda + 1).arg(ideal);
    const int alto = int(std::ceil(TaPastilla::medir(c.texto(), c.icono()).height() * dpr));
    if (cubiertos(derecha) >= alto - 2)
        return QStringLiteral("its right end is cut square (its last column covers %1 of its %2 rows)").arg(cubiertos(derecha)).arg(alto);
    return {};
}

} // namespace

TEST_F(ChipsResumenEnteros, CadaChipSeVeEnteroEnLosDosAspectos)
{
    v->comandos()->irA(Seccion::trabajo);
    ASSERT_TRUE(esperarQue([&] { return qobject_cast<TrabajoContenido *>(v->contenidoActual()); }));
    auto *trabajo = qobject_cast<TrabajoContenido *>(v->contenidoActual());
    TaPastilla *porAceptar = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        porAceptar = trabajo->findChild<TaPastilla *>(QStringLiteral("chip.pa"));
        return porAceptar && porAceptar->isVisible();
    }));
    EXPECT_EQ(porAceptar->texto(), QStringLiteral("1 por aceptar"));
    for (const auto &[nombre, modo] : {std::pair{"claro", TaApariencia::Modo::Claro}, std::pair{"oscuro", TaApariencia::Modo::Oscuro},
                                       std::pair{"claro otra vez", TaApariencia::Modo::Claro}}) {
        TaApariencia::compartida().setModo(modo);
        for (int pasada = 0; pasada < 3; ++pasada)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTest::qWait(100);
        const QImage pantalla = taEnPantalla(v.get());
        const QList<TaPastilla *> chips = trabajo->findChildren<TaPastilla *>(QRegularExpression(QStringLiteral("^chip\\.")));
        ASSERT_FALSE(chips.isEmpty()) << nombre;
        for (TaPastilla *c : chips) {
            if (!c->isVisible())
                continue;
            EXPECT_GE(c->width(), c->sizeHint().width()) << nombre << " " << c->texto().toStdString();
            EXPECT_EQ(textosPintados(*c), QStringList{c->texto()}) << nombre;
            EXPECT_EQ(faltaEnPantalla(pantalla, *c), QString()) << nombre << " «" << c->texto().toStdString() << "»";
        }
        capturarPng(v.get(), QStringLiteral("trabajo-chips-%1").arg(QString::fromLatin1(nombre).replace(' ', '-')));
    }
}
