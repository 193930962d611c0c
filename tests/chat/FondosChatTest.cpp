// Chat wallpapers: the colour arithmetic, the pattern, the drawing behind the message list and the
// picker that stores the user's choice.
#include "ConversacionPrueba.h"

#include "kit/FondosChat.h"
#include "chat/HojaFondoChat.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaColor.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QTest>

namespace {

TaFondoPreset presetCasa(const QString &id)
{
    for (const TaFondoPreset &p : taFondosCasa())
        if (p.id == id)
            return p;
    ADD_FAILURE() << "no preset " << id.toStdString();
    return {};
}

QImage doodles(QSize lado, double paso)
{
    QImage img(lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    taPintarDoodles(p, QRectF(QPointF(0, 0), QSizeF(lado)), Qt::white, paso);
    return img;
}

// The share of pixels of `img` inside `zona` that are exactly `argb`.
double parteDe(const QImage &img, const QRect &zona, quint32 argb)
{
    int iguales = 0;
    int total = 0;
    for (int y = zona.top(); y <= zona.bottom(); y += 2)
        for (int x = zona.left(); x <= zona.right(); x += 2, ++total)
            iguales += img.pixel(x, y) == argb ? 1 : 0;
    return total ? double(iguales) / total : 0;
}

} // namespace

TEST(FondosChat, MezclaRedondeaYEsOpaca)
{
    EXPECT_EQ(taMezclaArgb(0xFFFFFFFF, 0xFF2CC8FF, 0.06), 0xFFF2FCFFu);
    EXPECT_EQ(taMezclaArgb(0x00000000, 0x10FFFFFF, 0.5), 0xFF808080u);   // 127.5 rounds up; alpha FF
    EXPECT_EQ(taMezclaArgb(0xFF000000, 0xFFFFFFFF, 0.0), 0xFF000000u);
    EXPECT_EQ(taMezclaArgb(0xFF000000, 0xFFFFFFFF, 1.5), 0xFFFFFFFFu);   // clamped
}

TEST(FondosChat, PapelYTrazoDeLosPresetsConTinte)
{
    const struct {
        const char *id;
        quint32 papelClaro, trazoClaro, papelOscuro, trazoOscuro;
    } casos[] = {
        {"cielo", 0xFFF2FCFF, 0xFFB1EBFF, 0xFF11283C, 0xFF15425B},
        {"menta", 0xFFF1FCF9, 0xFFAAEBDA, 0xFF0F2832, 0xFF114243},
        {"lavanda", 0xFFF8F2FD, 0xFFE5CFF8, 0xFF1B1839, 0xFF3D1E6B},
        {"atardecer", 0xFFFFF5F6, 0xFFFFC4C5, 0xFF261D2C, 0xFF492735},
        {"durazno", 0xFFFFF9F0, 0xFFFFD8A2, 0xFF262322, 0xFF49351D},
        // Dark "grafito": no mix toward its tint stands out, the pattern goes toward white.
        {"grafito", 0xFFF2F2F2, 0xFFCDCDCE, 0xFF101726, 0xFF363C49},
    };
    for (const auto &c : casos) {
        const TaFondoPreset p = presetCasa(QString::fromLatin1(c.id));
        ASSERT_TRUE(p.tinte) << c.id;
        EXPECT_EQ(taFondoPapelArgb(p.tinte, false), c.papelClaro) << c.id;
        EXPECT_EQ(taFondoPapelArgb(p.tinte, true), c.papelOscuro) << c.id;
        EXPECT_EQ(taFondoTrazoArgb(c.papelClaro, *p.tinte, 0.18), c.trazoClaro) << c.id;
        EXPECT_EQ(taFondoTrazoArgb(c.papelOscuro, *p.tinte, 0.16), c.trazoOscuro) << c.id;
        // What the wallpaper draws with comes from the same functions.
        for (bool oscuro : {false, true}) {
            const ColoresFondoChat k = taColoresFondoChat(p, oscuro);
            EXPECT_EQ(taArgb(k.papel), oscuro ? c.papelOscuro : c.papelClaro) << c.id;
            EXPECT_EQ(taArgb(k.trazoArte), oscuro ? c.trazoOscuro : c.trazoClaro) << c.id;
        }
    }
}

TEST(FondosChat, SinTinteYPresetDeEmpresa)
{
    ConColorMarca sinColor(std::nullopt);
    const TaFondoPreset tandelo = presetCasa("tandelo");
    const ColoresFondoChat claro = taColoresFondoChat(tandelo, false);
    EXPECT_EQ(taArgb(claro.papel), 0xFFF8FBFFu);
    EXPECT_EQ(taArgb(claro.trazoArte), 0xFFD5E5FFu);
    const ColoresFondoChat oscuro = taColoresFondoChat(tandelo, true);
    EXPECT_EQ(taArgb(oscuro.papel), 0xFF0E1626u);
    QColor marca = TaColor::marca().resolver(true);
    marca.setAlphaF(0.16f);
    EXPECT_EQ(oscuro.trazoArte, marca);

    // The company preset without a company colour draws as the untinted one; with a colour, it
    // takes that colour live.
    TaFondoPreset empresa = taFondosConEmpresa().first();
    ASSERT_TRUE(empresa.esEmpresa);
    EXPECT_EQ(taColoresFondoChat(empresa, false).papel, claro.papel);
    {
        ConColorMarca conColor(0xFF2CC8FF);
        EXPECT_EQ(taColoresFondoChat(empresa, false).tinteVivo, std::optional<quint32>(0xFF2CC8FF));
        EXPECT_EQ(taArgb(taColoresFondoChat(empresa, false).papel), 0xFFF2FCFFu);
        EXPECT_EQ(taColoresFondoChat(empresa, true).tinteVivo,
                  std::optional<quint32>(taSubeLuzParaOscuro(0xFF2CC8FF, 0.55)));
    }

    // A photo preset with a one-colour gradient: dark, no glow, doodles white at 6 %.
    TaFondoPreset foto{QStringLiteral("foto"), QStringLiteral("Foto"), QList<quint32>{0xFF336699}, {}, {}, false};
    const ColoresFondoChat f = taColoresFondoChat(foto, false);
    EXPECT_TRUE(f.fondoOscuro);
    EXPECT_EQ(f.glow.alpha(), 0);
    EXPECT_EQ(f.doodle.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(f.doodle.alphaF(), 0.06, 0.001);
    // A light solid colour is not dark.
    foto.grad.reset();
    foto.solido = 0xFFFFFFFF;
    EXPECT_FALSE(taColoresFondoChat(foto, true).fondoOscuro);
}

TEST(FondosChat, DoodlesConPasoMinimoYTeselaSinCostura)
{
    // A step below 18 draws with 18.
    EXPECT_EQ(doodles({200, 160}, 10), doodles({200, 160}, 18));
    EXPECT_NE(doodles({200, 160}, 18), doodles({200, 160}, 30.4));

    // The tile repeats the doodles exactly: drawn twice as wide and high, every quarter matches it.
    const QImage &tesela = taTeselaFondoChat();
    ASSERT_FALSE(tesela.isNull());
    const QSize lado = tesela.size();
    const QImage doble = doodles(lado * 2, lado.width() / 10.0);
    EXPECT_GT(parteDe(tesela, tesela.rect(), 0), 0.5);   // mostly transparent
    for (const QPoint esquina : {QPoint(lado.width(), 0), QPoint(0, lado.height()), QPoint(lado.width(), lado.height())}) {
        const QImage cuarto = doble.copy(QRect(esquina, lado));
        int distintos = 0;
        for (int y = 0; y < lado.height(); ++y)
            for (int x = 0; x < lado.width(); ++x)
                distintos += qAbs(qAlpha(cuarto.pixel(x, y)) - qAlpha(tesela.pixel(x, y))) > 8 ? 1 : 0;
        // Antialiasing may round differently at a few edges; the shapes are the same.
        EXPECT_LT(distintos, lado.width() * lado.height() / 500) << esquina.x() << "," << esquina.y();
    }
}

TEST(FondosChat, FotoSinFotoDibujaLosDoodles)
{
    const TaFondoPreset foto{QStringLiteral("foto"), QStringLiteral("Foto"), {}, {}, {}, false};
    QImage img(240, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    taPintarFondoChat(p, QRectF(20, 20, 200, 160), foto, false);
    p.end();
    EXPECT_EQ(img.pixel(5, 5), 0u);   // nothing outside the area
    // The base is the default light pair under a faint glow, with the strokes over it.
    int base = 0, trazo = 0;
    for (int y = 20; y < 180; y += 2)
        for (int x = 20; x < 220; x += 2) {
            const QColor c = img.pixelColor(x, y);
            const int lejos = qAbs(c.red() - 0xEA) + qAbs(c.green() - 0xF1) + qAbs(c.blue() - 0xFB);
            ++(lejos <= 30 ? base : trazo);
        }
    EXPECT_GT(base, 4 * trazo);
    EXPECT_GT(trazo, 0);
    // A loaded photo covers it, dimmed.
    QImage roja(50, 50, QImage::Format_ARGB32);
    roja.fill(Qt::red);
    img.fill(Qt::transparent);
    QPainter q(&img);
    taPintarFondoChat(q, QRectF(20, 20, 200, 160), foto, false, &roja);
    q.end();
    const QColor c = img.pixelColor(120, 100);
    EXPECT_NEAR(c.red(), qRound(255 * 0.70), 2);
    EXPECT_EQ(c.green(), 0);
}

// A background as tall as a conversation is painted in bands (so its fills stay on the GUI
// thread) with the very pixels of painting it once: the reference is the same call recorded in a
// picture, which paints once, replayed. Every kind of preset, light and dark, one and two pixels a
// point, inside a window's offset. (A recorded picture has one pixel a point, so a patterned
// preset records its tile at that ratio: those are compared at one; tests/theme/color/TaFranjasTest.cpp
// has a tiled picture at two.)
TEST(FondosChat, UnFondoAltoSePintaComoDeUnaVez)
{
    QImage roja(50, 80, QImage::Format_ARGB32);
    roja.fill(QColor(200, 30, 40));
    const TaFondoPreset foto{QStringLiteral("foto"), QStringLiteral("Foto"), {}, {}, {}, false};
    TaFondoPreset degradado = foto;
    degradado.grad = QList<quint32>{0xFF2E86DE, 0xFF9B59B6, 0xFFF39C12};
    TaFondoPreset solido = foto;
    solido.solido = 0xFF16A085;
    struct Caso {
        const char *nombre;
        TaFondoPreset preset;
        const QImage *foto;
        bool conTesela = false;
    };
    const std::vector<Caso> casos = {{"tandelo", taFondoPor(std::nullopt), nullptr, true},
                                     {"durazno", presetCasa(QStringLiteral("durazno")), nullptr, true},
                                     {"fotoSinFoto", foto, nullptr},
                                     {"fotoDegradado", degradado, nullptr},
                                     {"fotoSolido", solido, nullptr},
                                     {"fotoConFoto", foto, &roja}};
    const QRectF area(0, 0, 420, 690);
    for (const qreal dpr : {1.0, 2.0})
        for (const bool oscuro : {false, true})
            for (const Caso &caso : casos) {
                if (caso.conTesela && dpr != 1)
                    continue;
                const auto lienzo = [&] {
                    QImage img(QSize(440, 720) * dpr, QImage::Format_ARGB32_Premultiplied);
                    img.setDevicePixelRatio(dpr);
                    img.fill(Qt::white);
                    return img;
                };
                QImage enFranjas = lienzo();
                {
                    QPainter p(&enFranjas);
                    p.translate(11, 17);
                    taPintarFondoChat(p, area, caso.preset, oscuro, caso.foto);
                }
                QPicture grabado;
                {
                    QPainter p(&grabado);
                    taPintarFondoChat(p, area, caso.preset, oscuro, caso.foto);
                }
                QImage deUnaVez = lienzo();
                {
                    QPainter p(&deUnaVez);
                    p.translate(11, 17);
                    grabado.play(&p);
                }
                EXPECT_EQ(enFranjas, deUnaVez) << caso.nombre << " oscuro " << oscuro << " dpr " << dpr;
            }
}

TEST_F(EntornoVista, ElFondoElegidoSeVeDetrasDeLosMensajesYSeGuardaDesdeElMenu)
{
    ConColorMarca sinColor(std::nullopt);
    ASSERT_TRUE(e.escribir(miembro(ana), db::Value::map({{"nombre", "Ana"}, {"fondoChat", "crema"}})));
    sembrar(6);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 6; }));
    FondoChatLista *fondo = v.lista()->findChild<FondoChatLista *>();
    ASSERT_NE(fondo, nullptr);
    // The legacy key "crema" is the "durazno" preset today.
    ASSERT_TRUE(esperarQue([&] { return fondo->preset().id == QLatin1String("durazno"); }));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        const QImage img = v.lista()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Mostly the preset's paper where there are no rows (the top of a short conversation).
        const quint32 papel = oscuro ? 0xFF262322 : 0xFFFFF9F0;
        const QRect arriba(0, 0, img.width(), img.height() / 4);
        EXPECT_GT(parteDe(img, arriba, papel), 0.5) << oscuro;
        capturarPng(&v, oscuro ? QStringLiteral("conversacion-fondo-oscuro") : QStringLiteral("conversacion-fondo-claro"));
    }

    // The options menu opens the picker with the preset in use selected; choosing writes it.
    ASSERT_TRUE(v.entradasOpciones().contains("Fondo del chat…"));
    v.opcion("Fondo del chat…");
    auto *hoja = v.findChild<HojaFondoChat *>();
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->elegido(), "durazno");
    EXPECT_EQ(hoja->lista()->model()->rowCount(), taFondosCasa().size());
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        capturarPng(hoja, oscuro ? QStringLiteral("fondo-elegir-oscuro") : QStringLiteral("fondo-elegir-claro"));
    }
    ASSERT_TRUE(hoja->elegir("menta"));
    QPointer<HojaFondoChat> vivo(hoja);
    QTest::mouseClick(hoja->botonUsar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return vivo.isNull() || !vivo->isVisible(); }));
    const auto d = e.leer(miembro(ana));
    ASSERT_TRUE(d && d->get(db::FieldPath{"fondoChat"}));
    EXPECT_EQ(d->get(db::FieldPath{"fondoChat"})->stringValue(), "menta");
    EXPECT_EQ(d->get(db::FieldPath{"nombre"})->stringValue(), "Ana");   // nothing else touched
    // The conversation follows the new choice.
    EXPECT_TRUE(esperarQue([&] { return fondo->preset().id == QLatin1String("menta"); }));
}

TEST_F(EntornoVista, UnFondoQueNoSePuedeGuardarDejaLaHojaAbiertaConAviso)
{
    // A directory with no company: nowhere to write.
    DirectorioStore sinEmpresa(*e.db);
    HojaFondoChat hoja(&sinEmpresa, ana);
    hoja.show();
    ASSERT_TRUE(hoja.elegir("cielo"));
    QTest::mouseClick(hoja.botonUsar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hoja.aviso()->isVisible(); }));
    EXPECT_EQ(hoja.aviso()->text(), "No se pudo guardar el fondo. Inténtalo de nuevo.");
    EXPECT_TRUE(hoja.isVisible());
    EXPECT_TRUE(hoja.botonUsar()->isEnabled());
    EXPECT_FALSE(hoja.elegir("foto"));   // the photo preset is not a choice here
}
