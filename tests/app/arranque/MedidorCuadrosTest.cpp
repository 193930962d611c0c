// The frame meter behind scripts/medir-cuadros: what it counts as a frame after an input, when a
// measurement ends, and what it writes.
#include "app/arranque/TaMedidorCuadros.h"
#include "support/EsperaEventos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A window whose button changes a label now and, `tarde` ms later, again (or, for -1, keeps changing
// it every 20 ms; for -2, only once).
struct Ventana {
    QWidget w;
    QLabel *texto = new QLabel(QStringLiteral("antes"));
    QPushButton *boton = new QPushButton(QStringLiteral("Cambiar"));
    QPushButton *quieto = new QPushButton(QStringLiteral("Nada"));
    QTimer sinFin;
    int veces = 0;

    explicit Ventana(int tarde)
    {
        auto *capa = new QVBoxLayout(&w);
        capa->addWidget(texto);
        capa->addWidget(boton);
        capa->addWidget(quieto);
        quieto->setFocusPolicy(Qt::NoFocus);
        boton->setFocusPolicy(Qt::NoFocus);
        QObject::connect(boton, &QPushButton::clicked, boton, [this, tarde] {
            texto->setText(QStringLiteral("ahora"));
            if (tarde >= 0)
                QTimer::singleShot(tarde, texto, [this] { texto->setText(QStringLiteral("después")); });
            else if (tarde == -1)
                sinFin.start();
        });
        sinFin.setInterval(20);
        QObject::connect(&sinFin, &QTimer::timeout, texto, [this] { texto->setText(QString::number(++veces)); });
        w.resize(240, 160);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        girar(100);   // the first paints are over before anything is measured
    }
};

QList<QJsonObject> medir(TaMedidorCuadros &medidor, const std::function<void()> &accion, int cuantas = 1)
{
    QList<QJsonObject> hechas;
    QObject::connect(&medidor, &TaMedidorCuadros::medido, &medidor, [&](const QJsonObject &m) { hechas.append(m); });
    accion();
    esperarQue([&] { return hechas.size() >= cuantas; }, 8000);
    QObject::disconnect(&medidor, &TaMedidorCuadros::medido, nullptr, nullptr);
    return hechas;
}

int pinturasDe(const QJsonObject &cuadro, const char *clase)
{
    return cuadro.value("clases").toObject().value(QLatin1String(clase)).toInt();
}

} // namespace

TEST(MedidorCuadros, UnClicHastaElCuadroQueQueda)
{
    Ventana v(120);
    TaMedidorCuadros medidor({});
    medidor.setQuietudMs(300);
    const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
    ASSERT_EQ(m.size(), 1);
    const QJsonObject &clic = m.front();
    EXPECT_EQ(clic.value("entrada").toString(), "clic");
    EXPECT_EQ(clic.value("objeto").toString(), "QPushButton");
    EXPECT_TRUE(clic.value("quieta").toBool());
    const QJsonArray cuadros = clic.value("cuadros").toArray();
    // The press (the button drawn down), the change and release, and the late change: at least two
    // frames, the last one after the timer.
    ASSERT_GE(cuadros.size(), 2);
    const QJsonObject ultimo = cuadros.last().toObject();
    EXPECT_GE(pinturasDe(ultimo, "QLabel"), 1);
    EXPECT_GE(ultimo.value("inicio").toDouble(), 120.0);
    EXPECT_LE(ultimo.value("inicio").toDouble(), ultimo.value("fin").toDouble());
    EXPECT_DOUBLE_EQ(clic.value("estable").toDouble(), ultimo.value("fin").toDouble());
    EXPECT_DOUBLE_EQ(clic.value("primero").toDouble(), cuadros.first().toObject().value("fin").toDouble());
    EXPECT_LT(clic.value("primero").toDouble(), 120.0);
    for (const QJsonValue &c : cuadros)
        EXPECT_GE(c.toObject().value("pinturas").toInt(), 1) << "a frame without paints is no frame";
}

TEST(MedidorCuadros, UnaEntradaQueNoCambiaNadaYLaSiguienteCierraLaAbierta)
{
    Ventana v(150);
    TaMedidorCuadros medidor({});
    medidor.setQuietudMs(400);
    // A key on a window with nothing to take it changes nothing: no frame. The click 30 ms later
    // closes it (cut short, so not known to be stable) before its own frames: the late change is
    // the click's.
    const QList<QJsonObject> m = medir(
        medidor,
        [&] {
            QTest::keyClick(&v.w, Qt::Key_Shift);
            QTest::qWait(30);
            QTest::mouseClick(v.boton, Qt::LeftButton);
        },
        2);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0].value("entrada").toString(), "tecla");
    EXPECT_TRUE(m[0].value("cuadros").toArray().isEmpty());
    EXPECT_TRUE(m[0].value("primero").isNull());
    EXPECT_TRUE(m[0].value("estable").isNull());
    EXPECT_TRUE(m[0].value("cortada").toBool());
    EXPECT_FALSE(m[0].value("quieta").toBool());
    EXPECT_EQ(m[1].value("entrada").toString(), "clic");
    EXPECT_FALSE(m[1].value("cortada").toBool());
    EXPECT_GE(m[1].value("estable").toDouble(), 150.0);
}

TEST(MedidorCuadros, ConPixelesElCuadroEstableEsElUltimoQueCambioAlgo)
{
    Ventana v(-2);
    TaMedidorCuadros medidor({});
    medidor.setQuietudMs(300);
    medidor.setPixeles(true);
    // The click changes the text; 120 ms later the label is painted again just as it was.
    QObject::connect(v.boton, &QPushButton::clicked, v.texto, [&] { QTimer::singleShot(120, v.texto, [&] { v.texto->repaint(); }); });
    const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
    ASSERT_EQ(m.size(), 1);
    const QJsonArray cuadros = m[0].value("cuadros").toArray();
    ASSERT_GE(cuadros.size(), 2);
    const QJsonObject ultimo = cuadros.last().toObject();
    EXPECT_GE(ultimo.value("inicio").toDouble(), 120.0);
    EXPECT_EQ(pinturasDe(ultimo, "QLabel"), 1);
    EXPECT_FALSE(ultimo.value("cambio").toBool()) << "the same pixels painted again";
    EXPECT_TRUE(cuadros.first().toObject().value("cambio").toBool());
    EXPECT_LT(m[0].value("estable").toDouble(), 120.0);
    EXPECT_GT(m[0].value("estable").toDouble(), 0.0);
}

TEST(MedidorCuadros, LeerLosPixelesNoSeCuentaEnLosTiemposQueSiguen)
{
    // The click paints the label at once (a frame inside the click) and the button a turn later:
    // reading the first frame's pixels back delays the second by the reading's time, which is the
    // meter's, not the app's.
    Ventana v(-2);
    QObject::connect(v.boton, &QPushButton::clicked, v.texto, [&] {
        v.texto->repaint();
        QTimer::singleShot(0, v.boton, [&] { v.boton->setText(QStringLiteral("Otra vez")); });
    });
    TaMedidorCuadros medidor({});
    medidor.setQuietudMs(300);
    medidor.setPixeles(true);
    constexpr int kLecturaMs = 150;
    medidor.setLecturaExtraMs(kLecturaMs);
    QElapsedTimer reloj;
    reloj.start();
    const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
    ASSERT_EQ(m.size(), 1);
    // Frames: the button pressed, released, the label inside the click, the button's new text.
    const QJsonArray cuadros = m[0].value("cuadros").toArray();
    const std::string json = QJsonDocument(m[0]).toJson().toStdString();
    ASSERT_GE(cuadros.size(), 2) << json;
    EXPECT_GE(reloj.elapsed(), (1 + cuadros.size()) * kLecturaMs) << "the input's reading and one per frame";
    const auto etiqueta = std::find_if(cuadros.begin(), cuadros.end(),
                                       [](const QJsonValue &c) { return pinturasDe(c.toObject(), "QLabel") == 1; });
    ASSERT_NE(etiqueta, cuadros.end()) << json;
    ASSERT_NE(etiqueta + 1, cuadros.end()) << json;
    const QJsonObject ultimo = cuadros.last().toObject();
    EXPECT_EQ(pinturasDe(ultimo, "QPushButton"), 1) << json;
    // Each frame read back delayed the next by 150 ms; none of it is in the times.
    EXPECT_LT(ultimo.value("inicio").toDouble(), kLecturaMs * 2 / 3.0) << json;
    EXPECT_LT(m[0].value("estable").toDouble(), kLecturaMs * 2 / 3.0);
    EXPECT_LT(m[0].value("ocupado").toDouble(), kLecturaMs * 2 / 3.0);
}

TEST(MedidorCuadros, LoQueNoSeQuedaQuietoNoTieneCuadroEstable)
{
    Ventana v(-1);
    TaMedidorCuadros medidor({});
    medidor.setQuietudMs(200);
    medidor.setTopeMs(600);
    const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
    v.sinFin.stop();
    ASSERT_EQ(m.size(), 1);
    EXPECT_FALSE(m[0].value("quieta").toBool());
    EXPECT_TRUE(m[0].value("estable").isNull());
    EXPECT_GE(m[0].value("cuadros").toArray().size(), 10);   // a frame every 20 ms for 600 ms
}

TEST(MedidorCuadros, EscribeUnaLineaPorMedicionYNoParpadeaMientrasMide)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath("cuadros.jsonl");
    {
        QFile previo(archivo);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("{\"previa\":true}\n");   // appended to, never truncated
    }
    const int parpadeo = QApplication::cursorFlashTime();
    ASSERT_GT(parpadeo, 0);
    Ventana v(0);
    {
        TaMedidorCuadros medidor(archivo);
        ASSERT_TRUE(medidor.listo());
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);
        medidor.setQuietudMs(200);
        const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
        ASSERT_EQ(m.size(), 1);
        QTest::mouseClick(v.quieto, Qt::LeftButton);   // still open when the meter goes: written then
    }
    EXPECT_EQ(QApplication::cursorFlashTime(), parpadeo);
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lineas = f.readAll().trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(QJsonDocument::fromJson(lineas[0]).object().value("previa").toBool());
    EXPECT_EQ(QJsonDocument::fromJson(lineas[1]).object().value("entrada").toString(), "clic");
    EXPECT_FALSE(QJsonDocument::fromJson(lineas[1]).object().value("estable").isNull());
    EXPECT_EQ(QJsonDocument::fromJson(lineas[2]).object().value("objeto").toString(), "QPushButton");

    TaMedidorCuadros sinCarpeta(dir.filePath("no/existe/cuadros.jsonl"));
    EXPECT_FALSE(sinCarpeta.listo());
}

// The GUI thread held away from its event loop after the input (a page's answer handled, rows laid
// out): written as a block where it was, the longest as "ocupado"; the pixels' reading is not one.
TEST(MedidorCuadros, UnBloqueoDelHiloSeEscribeDondeFue)
{
    struct Caso {
        const char *nombre;
        int esperaMs;   // after the click, then the thread held
        int retenidoMs;
    };
    const Caso casos[] = {{"al principio", 0, 60}, {"más tarde", 120, 40}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Ventana v(-2);
        QObject::connect(v.boton, &QPushButton::clicked, v.boton, [caso] {
            QTimer::singleShot(caso.esperaMs, [caso] {
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < caso.retenidoMs) {
                }
            });
        });
        TaMedidorCuadros medidor({});
        medidor.setQuietudMs(300);
        medidor.setPixeles(true);
        const QList<QJsonObject> m = medir(medidor, [&] { QTest::mouseClick(v.boton, Qt::LeftButton); });
        ASSERT_EQ(m.size(), 1);
        // The block where the thread was held: from when the timer gave it (never earlier than
        // asked, within a timer's slack) to past the hold. On a loaded machine the thread is also
        // kept off the processor at other moments: those are blocks too, each where it was, and
        // one of them may come first or be the longest.
        const QJsonArray bloqueos = m[0].value("bloqueos").toArray();
        const auto retenido = std::find_if(bloqueos.begin(), bloqueos.end(), [&](const QJsonValue &b) {
            const double inicio = b.toObject().value("inicio").toDouble(), fin = b.toObject().value("fin").toDouble();
            return fin - inicio >= caso.retenidoMs && inicio >= caso.esperaMs - 10.0 && fin >= caso.esperaMs + caso.retenidoMs;
        });
        ASSERT_NE(retenido, bloqueos.end()) << QJsonDocument(m[0]).toJson().toStdString();
        // "ocupado" is the longest block, the held one or a longer one (each rounded to 0.01 ms).
        double mayor = 0;
        for (const QJsonValue &b : bloqueos)
            mayor = std::max(mayor, b.toObject().value("fin").toDouble() - b.toObject().value("inicio").toDouble());
        EXPECT_GE(m[0].value("ocupado").toDouble(), caso.retenidoMs);
        EXPECT_NEAR(m[0].value("ocupado").toDouble(), mayor, 0.021) << QJsonDocument(m[0]).toJson().toStdString();
    }
}
