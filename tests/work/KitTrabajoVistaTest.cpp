// The work kit's views offscreen: the flow layout places widgets where the pure arrangement says,
// the sheet footer's keys, group hairlines, the metric tile's click, the ring under reduced
// motion, chip tooltips; and a sample of every view captured in light and dark.
#include "work/detalle/ResumenTareaVista.h"
#include "work/kit/DisposicionKit.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/FlujoTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/ProgresoTrabajo.h"
#include "work/kit/VaciosTrabajo.h"

#include "support/CapturaPng.h"

#include "media/imagenes/TaCacheImagenes.h"
#include "media/imagenes/TaTuberiaImagen.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaMovimiento.h"
#include "theme/controles/TaPastilla.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(KitTrabajo, FlujoColocaComoLaDisposicionPura)
{
    QWidget w;
    auto *flujo = new FlujoTrabajo(6, 6, &w);
    QList<QSizeF> tamanos;
    for (const char *t : {"Pendiente", "Alta", "Mañana 09:00", "Favorita", "Semanal", "3/20"}) {
        TaPastilla *c = chipTrabajo(QString::fromUtf8(t), TaColor::azul());
        flujo->addWidget(c);
        tamanos << QSizeF(c->sizeHint());
    }
    w.resize(180, 200);
    w.show();
    flujo->setGeometry(QRect(0, 0, 180, 200));
    const AcomodoFlujo a = acomodoFlujo(tamanos, 180, 6, 6);
    for (int i = 0; i < flujo->count(); ++i)
        EXPECT_EQ(flujo->itemAt(i)->widget()->pos(), a.puntos[i].toPoint()) << i;
    EXPECT_GT(a.puntos.last().y(), 0);   // it wrapped
    EXPECT_EQ(flujo->heightForWidth(180), int(std::ceil(a.alto)));

    // Margins of its own keep the lines inside them (the task detail's strip touched its left edge).
    flujo->setContentsMargins(12, 6, 12, 6);
    flujo->setGeometry(QRect(0, 0, 180, 200));
    const AcomodoFlujo dentro = acomodoFlujo(tamanos, 180 - 24, 6, 6);
    for (int i = 0; i < flujo->count(); ++i)
        EXPECT_EQ(flujo->itemAt(i)->widget()->pos(), dentro.puntos[i].toPoint() + QPoint(12, 6)) << i;
    EXPECT_EQ(flujo->heightForWidth(180), int(std::ceil(dentro.alto)) + 12);
    EXPECT_EQ(flujo->sizeHint().height(), int(std::ceil(acomodoFlujo(tamanos, 1e9, 6, 6).alto)) + 12);
}

// A label longer than its guide stays on one line while its row has the room ("Momento del día"
// broke after "del" beside an empty stretch) and wraps to two lines only in a narrow row.
TEST(KitTrabajo, EtiquetaDeFilaEnUnaLineaSiCabe)
{
    for (const bool conControl : {false, true}) {
        QWidget w;
        auto *v = new QVBoxLayout(&w);
        v->setContentsMargins(0, 0, 0, 0);
        auto *control = conControl ? new QPushButton(QStringLiteral("Sin momento")) : nullptr;
        auto *fila = new FilaTrabajo(QStringLiteral("clock"), TaColor::amarillo(), QStringLiteral("Momento del día"), std::nullopt, 96, control);
        v->addWidget(fila);
        v->addStretch(1);
        w.resize(560, 200);
        w.show();
        QApplication::processEvents();
        QLabel *e = fila->etiqueta();
        const int linea = e->fontMetrics().lineSpacing();
        const int natural = int(std::ceil(QFontMetricsF(e->font()).horizontalAdvance(e->text())));
        EXPECT_GE(e->width(), natural) << conControl;
        EXPECT_LT(e->height(), linea * 2) << conControl;
        if (control) {
            EXPECT_GE(control->mapTo(fila, QPoint(control->width(), 0)).x(), fila->width() - 9 - 1);
        }
        // Narrow: two lines within its guide.
        w.resize(150 + (control ? control->sizeHint().width() + 9 : 0), 200);
        QApplication::processEvents();
        EXPECT_LT(e->width(), natural) << conControl;
        EXPECT_EQ(e->height(), linea * 2) << conControl;
    }
}

TEST(KitTrabajo, ChipAyudaSoloConAccionOAyuda)
{
    int pulsado = 0;
    std::unique_ptr<TaPastilla> boton(chipTrabajo("Hoy", TaColor::azul(), std::nullopt, false, false, [&] { ++pulsado; }));
    std::unique_ptr<TaPastilla> plano(chipTrabajo("Hoy", TaColor::azul()));
    std::unique_ptr<TaPastilla> ayuda(chipTrabajo("Hoy", TaColor::azul(), std::nullopt, false, false, {}, "Vence hoy"));
    std::unique_ptr<TaPastilla> ambos(chipTrabajo("Hoy", TaColor::azul(), std::nullopt, true, true));
    EXPECT_EQ(boton->toolTip(), QStringLiteral("Hoy"));
    EXPECT_TRUE(boton->esBoton());
    EXPECT_EQ(plano->toolTip(), QString());
    EXPECT_FALSE(plano->esBoton());
    EXPECT_EQ(ayuda->toolTip(), QStringLiteral("Vence hoy"));
    // Selected wins over solid.
    EXPECT_EQ(ambos->tono(), TaPastillaTono::seleccion);
    boton->show();
    QTest::mouseClick(boton.get(), Qt::LeftButton);
    EXPECT_EQ(pulsado, 1);
}

TEST(KitTrabajo, PieDeHojaEscapeYReturn)
{
    struct Caso {
        bool habilitado;
        int aceptar;
    } casos[] = {{true, 1}, {false, 0}};
    for (const Caso &c : casos) {
        QWidget hoja;
        auto *v = new QVBoxLayout(&hoja);
        int cancelados = 0;
        int aceptados = 0;
        auto *pie = new PieHojaTrabajo("Guardar", c.habilitado, [&] { ++cancelados; }, [&] { ++aceptados; });
        v->addWidget(pie);
        hoja.show();
        QApplication::setActiveWindow(&hoja);
        hoja.setFocus();
        QTest::keyClick(&hoja, Qt::Key_Return);
        EXPECT_EQ(aceptados, c.aceptar) << c.habilitado;
        QTest::mouseClick(pie->aceptar(), Qt::LeftButton);
        EXPECT_EQ(aceptados, 2 * c.aceptar);
        QTest::keyClick(&hoja, Qt::Key_Escape);
        EXPECT_EQ(cancelados, 1);
        EXPECT_EQ(pie->cancelar()->text(), QStringLiteral("Cancelar"));
        EXPECT_EQ(pie->aceptar()->text(), QStringLiteral("Guardar"));
    }
}

TEST(KitTrabajo, GrupoSeparadores)
{
    struct Caso {
        int filas;
        bool separadores;
        int hairlines;
    } casos[] = {{3, true, 2}, {1, true, 0}, {3, false, 0}, {0, true, 0}};
    for (const Caso &c : casos) {
        DatosGrupoTrabajo d;
        d.separadores = c.separadores;
        d.insetSeparador = 42;
        GrupoTrabajo g(d);
        for (int i = 0; i < c.filas; ++i)
            g.agregar(new FilaTrabajo("star", TaColor::azul(), QStringLiteral("Fila %1").arg(i), std::nullopt));
        EXPECT_EQ(g.separadores(), c.hairlines);
        EXPECT_EQ(g.tarjeta()->findChildren<QWidget *>(QStringLiteral("separadorTrabajo")).size(), c.hairlines);
    }
}

TEST(KitTrabajo, MetricaPulsableYAnilloSinMovimiento)
{
    int toques = 0;
    MetricaTrabajo m("12", "Tareas Vencidas", TaColor::rojo(), QStringLiteral("flag"), std::nullopt, [&] { ++toques; });
    m.resize(120, m.sizeHint().height());
    m.show();
    EXPECT_EQ(m.toolTip(), QStringLiteral("Ver tareas vencidas"));
    QTest::mouseClick(&m, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(toques, 1);
    MetricaTrabajo quieta("12", "Vencidas", TaColor::rojo(), std::nullopt, std::nullopt);
    EXPECT_EQ(quieta.toolTip(), QString());

    TaMovimiento &mov = TaMovimiento::compartido();
    const std::optional<bool> antes = mov.eleccion();
    mov.setEleccion(true);
    AnilloTrabajo a(0.1, TaColor::verde(), 54, 6);
    a.setValor(0.8);
    EXPECT_DOUBLE_EQ(a.dibujado(), 0.8);   // reduced motion: at once
    a.setValor(1.7);
    EXPECT_DOUBLE_EQ(a.dibujado(), 1.0);
    EXPECT_EQ(a.accessibleName(), QStringLiteral("Progreso"));
    EXPECT_EQ(a.accessibleDescription(), QStringLiteral("100 %"));
    mov.setEleccion(antes);
}

// A ring painted by a row that left its own brush set (a selected card's white band) stays a
// ring: its middle keeps the pixels under it, the figure drawn over them.
TEST(KitTrabajo, AnilloNoSeRellenaConElPincelQueQuedo)
{
    QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0, 90, 200));
    QPainter p(&img);
    p.setBrush(QColor(255, 255, 255, 230));
    AnilloTrabajo::pintar(p, QRectF(3, 3, 34, 34), 0.5, TaColor::deArgb(0xFFFFFFFF), 4.5, QStringLiteral("50"),
                          std::nullopt, TaColor::deArgb(0xFFFFFFFF));
    p.end();
    int blancos = 0;
    for (int y = 14; y < 26; ++y)
        for (int x = 12; x < 28; ++x)
            blancos += img.pixelColor(x, y).lightness() > 200;
    EXPECT_EQ(img.pixelColor(20, 12), QColor(0, 90, 200));   // above the figure, inside the track
    EXPECT_GT(blancos, 5);                                     // the figure is there
    EXPECT_LT(blancos, 12 * 16 / 2);                           // and no white disc behind it
}

TEST(KitTrabajo, MuestrarioClaroYOscuro)
{
    Tarea t;
    t.id = "t1";
    t.titulo = QStringLiteral("Preparar el informe trimestral");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.favorito = true;
    t.venceTs = QDateTime(QDate(2026, 3, 6), QTime(9, 0));
    t.conHora = true;
    t.descripcion = QStringLiteral("Reunir las cifras de ventas y preparar los gráficos.");
    t.responsables = {"ana", "luis", "eva", "mar", "pol", "rui", "sol", "teo"};
    for (int i = 0; i < 5; ++i)
        t.subtareas.append({QString::number(i), QStringLiteral("Paso %1").arg(i + 1), i < 2});
    t.adjuntos = {{"https://x/a.pdf", "archivo", "cifras.pdf"}, {"https://x/b.jpg", "foto", "grafico.jpg"}};
    QHash<QString, Persona> dir;
    dir.insert("ana", Persona{"ana", "Ana Pérez"});
    dir.insert("luis", Persona{"luis", "Luis Gil"});

    QWidget w;
    w.resize(560, 900);
    auto *v = new QVBoxLayout(&w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new CabeceraHojaTrabajo("Nueva tarea", "En el espacio Obra", "checklist", TaColor::azul()));
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->addWidget(new MetricaTrabajo("12", "Vencidas", TaColor::rojo(), QStringLiteral("flag"), std::nullopt, [] {}));
    h->addWidget(new MetricaTrabajo("8", "Hechas", TaColor::verde(), std::nullopt, 0.66));
    h->addWidget(new AnilloTrabajo(0.4, TaColor::morado(), 54, 6, QStringLiteral("4"), QStringLiteral("de 10")));
    auto *esq = new EsqueletoListaTrabajo(2);
    esq->setMinimumWidth(200);
    h->addWidget(esq, 1);
    v->addWidget(fila);
    v->addWidget(new ResumenTareaVista(t, dir, "ana"), 1);
    v->addWidget(new PieHojaTrabajo("Crear", true, [] {}, [] {}));
    w.show();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    EXPECT_FALSE(capturarPng(&w, QStringLiteral("trabajo-kit-claro")).isEmpty());
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    EXPECT_FALSE(capturarPng(&w, QStringLiteral("trabajo-kit-oscuro")).isEmpty());
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// A chip keeps its full width in a narrow row unless it is shrinkable: then the row narrows it
// and its capsule, painted within its width, ends its text in an ellipsis.
TEST(KitTrabajo, ChipEncogibleSeEstrechaEnUnaFilaAngosta)
{
    const QString texto = QStringLiteral("Revisión del presupuesto de la obra de Valencia");
    for (const bool encogible : {false, true}) {
        QWidget fila;
        auto *h = new QHBoxLayout(&fila);
        h->setContentsMargins(0, 0, 0, 0);
        TaPastilla *c = chipTrabajo(texto, TaColor::azul(), QStringLiteral("flag"));
        c->setEncogible(encogible);
        h->addWidget(c);
        h->addStretch(1);
        fila.resize(120, 30);
        fila.show();
        QApplication::processEvents();
        const int ideal = c->sizeHint().width();
        ASSERT_GT(ideal, 200);
        if (!encogible) {
            EXPECT_EQ(c->width(), ideal);
            continue;
        }
        EXPECT_EQ(c->width(), 120);
        // Its capsule fills the narrowed width: tinted at its trailing end, not cut off before it.
        QImage img = c->grab().toImage();
        img.setDevicePixelRatio(1);
        EXPECT_NE(img.pixelColor(c->width() - 4, c->height() / 2), fila.palette().window().color());
        capturarPng(&fila, QStringLiteral("trabajo-chip-encogible"));
        capturarOscuro(&fila, QStringLiteral("trabajo-chip-encogible"));
        // Widened again, it takes its full width.
        fila.resize(ideal + 40, 30);
        QApplication::processEvents();
        EXPECT_EQ(c->width(), ideal);
    }
}

// The stacked avatars show a person's photo, not her initials, once the shared image cache holds
// it: the first paint shows the initials and asks for the photo, its arrival repaints the row on
// its own, and people without a photo (or whose photo cannot be read) keep their initials. Seen
// in the summary's people, which builds the row as the task header and a space's members do.
TEST(KitTrabajo, AvataresApiladosConFoto)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString archivo = carpeta.filePath(QStringLiteral("ana.png"));
    QImage verde(48, 48, QImage::Format_ARGB32);
    verde.fill(QColor(0, 200, 0));
    ASSERT_TRUE(verde.save(archivo));
    // A file of a folder the pipeline reads stands for a stored photo.
    TaTuberiaImagen::compartida().permitirCarpeta(carpeta.path());
    const QString conFoto = QUrl::fromLocalFile(archivo).toString();
    const QString rota = QUrl::fromLocalFile(carpeta.filePath(QStringLiteral("no-existe.png"))).toString();

    QHash<QString, Persona> dir;
    Persona ana{"ana", "Ana Pérez"};
    ana.fotoUrl = conFoto;
    Persona eva{"eva", "Eva Ruiz"};
    eva.fotoUrl = rota;
    dir.insert(ana.id, ana);
    dir.insert("luis", Persona{"luis", "Luis Gil"});
    dir.insert(eva.id, eva);
    Tarea t;
    t.id = "t1";
    t.titulo = QStringLiteral("Revisar planos");
    t.responsables = {"ana", "luis", "eva"};

    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    ResumenTareaVista vista(t, dir, QString());
    vista.resize(420, 360);
    auto *caras = vista.findChild<AvataresTrabajo *>();
    ASSERT_NE(caras, nullptr);
    ASSERT_EQ(caras->mostrados(), QStringList({"ana", "luis", "eva"}));
    int pintadas = 0;
    struct Contador : QObject {
        int *n;
        explicit Contador(int *n) : n(n) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } contador(&pintadas);
    caras->installEventFilter(&contador);
    int pintadasAlLlegar = -1;
    QObject receptor;
    QObject::connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, &receptor, [&](const QUrl &u) {
        if (u == QUrl(conFoto))
            pintadasAlLlegar = pintadas;
    });
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));

    const double lado = 24;
    const double paso = lado * (1 - 0.32);
    // Left of each disc's centre, clear of its initials and of the next disc over it.
    auto muestra = [&](const QImage &img, int i) {
        return img.pixelColor(QPoint(int(i * paso + 4), int(lado / 2)));
    };
    // The initials' disc of a name at the same spot (its shading moves a little with the offset).
    auto esDiscoDe = [&](const QColor &c, const QString &nombre) {
        TaDatosAvatar d;
        d.semilla = nombre;
        d.lado = lado;
        QImage ref(24, 24, QImage::Format_ARGB32_Premultiplied);
        ref.fill(Qt::transparent);
        {
            QPainter p(&ref);
            p.setRenderHint(QPainter::Antialiasing);
            TaAvatarCirculo::pintarRespaldo(p, QRectF(0, 0, lado, lado), d);
        }
        const QColor r = ref.pixelColor(QPoint(4, int(lado / 2)));
        const bool cerca = std::abs(c.red() - r.red()) <= 8 && std::abs(c.green() - r.green()) <= 8
            && std::abs(c.blue() - r.blue()) <= 8;
        return ::testing::AssertionResult(cerca) << nombre.toStdString() << ": " << c.name().toStdString()
                                                 << " where the disc is " << r.name().toStdString();
    };
    const QImage antes = caras->grab().toImage();
    EXPECT_TRUE(esDiscoDe(muestra(antes, 0), ana.nombre));

    ASSERT_TRUE(QTest::qWaitFor([&] { return pintadasAlLlegar >= 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pintadas > pintadasAlLlegar; }, 2000)) << "the photo's arrival repaints";
    const QImage despues = caras->grab().toImage();
    EXPECT_EQ(muestra(despues, 0), QColor(0, 200, 0));
    EXPECT_TRUE(esDiscoDe(muestra(despues, 1), QStringLiteral("Luis Gil")));
    EXPECT_TRUE(esDiscoDe(muestra(despues, 2), eva.nombre));
    EXPECT_FALSE(capturarPng(&vista, QStringLiteral("trabajo-avatares-foto")).isEmpty());
    capturarOscuro(&vista, QStringLiteral("trabajo-avatares-foto"));
    TaCacheImagenes::compartida().olvidar(QUrl(conFoto));
}

// The rounded box with its hairline from kept corners gives the pixels of drawing the shape
// directly (to the rounding of blending its translucent hairline in another order), short and
// tall, narrow and wide, at pixel ratios 1 and 2, light and dark colours; a box too small for its
// corners, or off whole device pixels, is drawn directly.
TEST(KitTrabajo, RedondeadoConBordeComoDibujarlo)
{
    struct Caso {
        QSize tam;
        int radio;
        double dpr;
        QColor fondo, borde;
    };
    const Caso casos[] = {
        {{420, 44}, 12, 1, QColor(0xFFF2F2F7), QColor(0x4A3C3C43)},   // a field
        {{420, 260}, 12, 1, QColor(0xFF333335), QColor(0x995A5A60)},  // the description's box, dark
        {{600, 700}, 16, 1, QColor(0xFFFFFFFF), QColor(0x4A3C3C43)},  // a group's card
        {{33, 33}, 16, 1, QColor(0xFFFFFFFF), QColor(0x4A3C3C43)},    // just its corners and a pixel
        {{300, 180}, 12, 2, QColor(0xFFF2F2F7), QColor(0x4A3C3C43)},
        {{301, 181}, 12, 1.5, QColor(0xFFF2F2F7), QColor(0x4A3C3C43)}, // off whole pixels: drawn directly
        {{20, 90}, 12, 1, QColor(0xFFF2F2F7), QColor(0x4A3C3C43)},    // too narrow: drawn directly
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1x%2 r%3 dpr%4").arg(c.tam.width()).arg(c.tam.height()).arg(c.radio).arg(c.dpr).toStdString());
        const auto lienzo = [&] {
            QImage img(c.tam * c.dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(c.dpr);
            img.fill(QColor(0xFFE5E5EA));
            return img;
        };
        QImage directo = lienzo();
        {
            QPainter p(&directo);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath forma;
            forma.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(c.tam)).adjusted(0.25, 0.25, -0.25, -0.25), c.radio, c.radio);
            p.fillPath(forma, c.fondo);
            p.setPen(QPen(c.borde, 0.5));
            p.drawPath(forma);
        }
        QImage guardado = lienzo();
        {
            QPainter p(&guardado);
            pintarRedondeadoConBorde(p, c.tam, c.radio, c.fondo, c.borde);
        }
        int peor = 0;
        for (int y = 0; y < directo.height(); ++y)
            for (int x = 0; x < directo.width(); ++x) {
                const QRgb a = directo.pixel(x, y), b = guardado.pixel(x, y);
                peor = std::max({peor, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                 std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(peor, 2);
    }
}
