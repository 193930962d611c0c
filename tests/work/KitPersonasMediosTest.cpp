// The work kit's people, form, format and attachment pieces: their pure rules as tables, and
// the views built offscreen and driven with QTest (pills and the "+N" chip, the people picker
// and its lock, fields and first focus, the format bar, attachment rows, the voice note on a
// test player, the place card); captures in light and dark.
#include "work/FechasTrabajo.h"
#include "model/chats/FuncionesComunes.h"
#include "work/detalle/ResumenTareaVista.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/FilasTrabajo.h"
#include "work/kit/BarraFormatoTrabajo.h"
#include "work/kit/CamposTrabajo.h"
#include "work/kit/DisposicionKit.h"
#include "work/kit/DisposicionMedios.h"
#include "work/kit/LugarTrabajo.h"
#include "work/kit/MediosTrabajo.h"
#include "work/kit/PersonasTrabajo.h"
#include "work/kit/SelectorPersonasTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"

#include "kit/SelectorGente.h"
#include "media/voz/TaArchivoVoz.h"
#include "media/reproductores/TaReproductores.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/JugadorDePrueba.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaLienzo.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QStringList ids(int n)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << QStringLiteral("p%1").arg(i);
    return r;
}

QHash<QString, Persona> gente(int n)
{
    QHash<QString, Persona> d;
    for (int i = 0; i < n; ++i) {
        Persona p{QStringLiteral("p%1").arg(i), QStringLiteral("Persona %1").arg(i)};
        if (i == 1)
            p.puesto = QStringLiteral("Panadera");
        d.insert(p.id, p);
    }
    return d;
}

struct Tema {
    ~Tema() { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
};

void capturarAmbos(QWidget *w, const char *nombre)
{
    Tema t;
    taLienzo(w);   // on the window's canvas, as in the app
    girar(50);     // the layouts asked for meanwhile
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    capturarPng(w, QString::fromLatin1(nombre) + QStringLiteral("_claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(w, QString::fromLatin1(nombre) + QStringLiteral("_oscuro"));
}

} // namespace

TEST(KitPersonas, SellosYPildoras)
{
    const struct {
        std::optional<QString> estado;
        const char *glifo;   // "" for none
        const char *ayuda;
    } sellos[] = {
        {QStringLiteral("pendiente"), "clock.fill", "Sin responder"},
        {QStringLiteral("aceptada"), "checkmark.circle.fill", "Aceptó"},
        {QStringLiteral("rechazada"), "xmark.circle.fill", "Rechazó"},
        {QStringLiteral("Aceptada"), "", ""},
        {QStringLiteral(""), "", ""},
        {std::nullopt, "", ""},
    };
    for (const auto &c : sellos) {
        const auto s = selloAceptacionTrabajo(c.estado);
        EXPECT_EQ(s.has_value(), *c.glifo != 0) << c.estado.value_or("(nada)").toStdString();
        if (s) {
            EXPECT_EQ(s->glifo, QString::fromLatin1(c.glifo));
            EXPECT_EQ(s->ayuda, QString::fromUtf8(c.ayuda));
        }
    }
    EXPECT_EQ(ayudaPildora("Ana", selloAceptacionTrabajo(QStringLiteral("aceptada"))), QStringLiteral("Ana · Aceptó"));
    EXPECT_EQ(accesiblePildora("Ana", selloAceptacionTrabajo(QStringLiteral("aceptada"))), QStringLiteral("Ana, Aceptó"));
    EXPECT_EQ(ayudaPildora("Ana", std::nullopt), QStringLiteral("Ana"));

    const struct {
        int n;
        int pildoras;
        const char *resto;
        const char *ayuda;
    } filas[] = {{6, 6, "", ""}, {7, 6, "+1", "1 persona más"}, {10, 6, "+4", "4 personas más"}, {0, 0, "", ""}};
    for (const auto &c : filas) {
        const FilaPildoras f = filaPildoras(ids(c.n), QString());
        EXPECT_EQ(f.uids.size(), c.pildoras) << c.n;
        EXPECT_EQ(f.textoResto, QString::fromLatin1(c.resto)) << c.n;
        EXPECT_EQ(f.ayudaResto, QString::fromUtf8(c.ayuda)) << c.n;
    }
    // The user first, wherever the id came; repeats and empty ids dropped.
    EXPECT_EQ(filaPildoras({"b", "", "a", "b", "yo"}, "yo").uids, (QStringList{"yo", "b", "a"}));
    EXPECT_EQ(filaPildoras({"b", "a"}, "").uids, (QStringList{"b", "a"}));

    // The picker's menu: the not chosen, the user first (once); the probe adds one id nobody has.
    EXPECT_EQ(disponiblesSelector({"a", "yo", "b", "c", "yo"}, {"b"}, "yo"), (QStringList{"yo", "a", "c"}));
    EXPECT_EQ(disponiblesSelector({"a", "b"}, {"a", "b"}, "yo"), QStringList());
    const QStringList sonda = sondaSelector({"a"});
    ASSERT_EQ(sonda.size(), 2);
    EXPECT_EQ(sonda[1], QString(QChar(0)) + QStringLiteral("alguien"));
}

TEST(KitMedios, ReglasDeAdjuntosVozYLugar)
{
    const struct {
        const char *tipo;
        const char *nombre;
        const char *titulo;
        const char *icono;
        EnLineaAdjunto enLinea;
    } adjuntos[] = {
        {"archivo", "", "Archivo", "paperclip", EnLineaAdjunto::nada},
        {"foto", "playa.jpg", "playa.jpg", "photo", EnLineaAdjunto::imagen},
        {"Foto", "", "Foto", "paperclip", EnLineaAdjunto::nada},
        {"video", "", "Video", "video", EnLineaAdjunto::video},
        {"voz", "nota", "nota", "waveform", EnLineaAdjunto::voz},
        {"nota de VOZ", "", "Nota De Voz", "paperclip", EnLineaAdjunto::nada},
    };
    for (const auto &c : adjuntos) {
        AdjuntoTarea a;
        a.tipo = QString::fromLatin1(c.tipo);
        a.nombre = QString::fromLatin1(c.nombre);
        EXPECT_EQ(tituloAdjunto(a), QString::fromLatin1(c.titulo)) << c.tipo;
        EXPECT_EQ(iconoAdjunto(a.tipo), QString::fromLatin1(c.icono)) << c.tipo;
        EXPECT_EQ(enLineaAdjunto(a.tipo), c.enLinea) << c.tipo;
    }
    EXPECT_FALSE(enlaceAdjunto(""));
    EXPECT_FALSE(enlaceAdjunto("no es un enlace"));
    EXPECT_FALSE(enlaceAdjunto("http://[::1"));
    EXPECT_TRUE(enlaceAdjunto("https://x.example/o/a.pdf"));

    // Image requests: sides up to a multiple of 8; not finite or not above 0 gives 0.
    EXPECT_EQ(cajaPedidoImagen(QSizeF(301.5, 180)), QSizeF(304, 184));
    EXPECT_EQ(cajaPedidoImagen(QSizeF(0, -3)), QSizeF(0, 0));
    EXPECT_EQ(cajaPedidoImagen(QSizeF(std::numeric_limits<double>::infinity(), 16)), QSizeF(0, 16));
    EXPECT_EQ(escalaPedido(0.5), 1.0);
    EXPECT_EQ(escalaPedido(2), 2.0);

    // The voice player's arithmetic.
    const double nan = std::nan("");
    EXPECT_EQ(posicionVoz(nan), 0);
    EXPECT_EQ(posicionVoz(-2), 0);
    EXPECT_EQ(posicionVoz(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(fraccionVoz(3, 0), 0);
    EXPECT_EQ(fraccionVoz(5, 10), 0.5);
    EXPECT_EQ(fraccionVoz(12, 10), 1);
    EXPECT_TRUE(finalVoz(9.86, 10));
    EXPECT_FALSE(finalVoz(9.84, 10));
    EXPECT_FALSE(finalVoz(5, 0));
    EXPECT_EQ(tiemposVoz(4.9, 70), QStringLiteral("0:04 / 1:10"));
    EXPECT_EQ(tiemposVoz(0, 3723), QStringLiteral("0:00 / 1:02:03"));
    EXPECT_EQ(tiemposVoz(nan, -1), QStringLiteral("0:00 / 0:00"));

    // The place's links: spaces %20, letters outside ASCII as UTF-8 bytes, the comma kept;
    // the text as written (its key is trimmed).
    EXPECT_EQ(textoEnlaceLugar(QStringLiteral("Calle Mayor 5, Logroño")), QStringLiteral("Calle%20Mayor%205,%20Logro%C3%B1o"));
    EXPECT_EQ(textoEnlaceLugar(QStringLiteral("   ")), QStringLiteral("%20%20%20"));
    EXPECT_EQ(textoEnlaceLugar(QStringLiteral("a&b=c#d")), QStringLiteral("a%26b%3Dc%23d"));
    EXPECT_EQ(enlaceGeoLugar(QStringLiteral("Plaza 1")).toString(QUrl::FullyEncoded), QStringLiteral("geo:0,0?q=Plaza%201"));
    EXPECT_EQ(enlaceWebLugar(QStringLiteral("Plaza 1")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.openstreetmap.org/search?query=Plaza%201"));
    EXPECT_EQ(claveLugar(QStringLiteral("  Plaza 1 \n")), QStringLiteral("Plaza 1"));
}

TEST(KitPersonasVista, FilaDePildorasCandadoYBoton)
{
    QHash<QString, QString> aceptacion{{"p2", "aceptada"}, {"p3", "Aceptada"}, {"p4", "pendiente"}};
    QWidget caja;
    auto *v = new QVBoxLayout(&caja);
    auto *fila = new FilaPersonasTrabajo(ids(10) + QStringList{"p0", "fuera"}, gente(10), "p5", aceptacion, &caja);
    v->addWidget(fila);
    auto *candado = new CandadoTrabajo(TaBloqueo::puesto(TaPermiso::crearTareas), std::nullopt, [] {}, &caja);
    v->addWidget(candado);
    caja.resize(360, 160);
    caja.show();

    // Eleven people: six pills, the user first as "Yo", then "+5".
    ASSERT_EQ(fila->pildoras().size(), 6);
    EXPECT_EQ(fila->pildoras()[0]->nombre(), QStringLiteral("Yo"));
    EXPECT_EQ(fila->pildoras()[1]->nombre(), QStringLiteral("Persona 0"));
    ASSERT_TRUE(fila->resto());
    EXPECT_EQ(fila->resto()->toolTip(), QStringLiteral("5 personas más"));
    EXPECT_EQ(fila->pildoras()[3]->toolTip(), QStringLiteral("Persona 2 · Aceptó"));
    EXPECT_FALSE(fila->pildoras()[4]->sello());   // "Aceptada" is not an answer
    EXPECT_EQ(fila->pildoras()[4]->toolTip(), QStringLiteral("Persona 3"));
    EXPECT_EQ(fila->pildoras()[5]->toolTip(), QStringLiteral("Persona 4 · Sin responder"));
    // Every pill is laid out inside the row (it wraps, nothing is cut off).
    for (PildoraPersonaTrabajo *p : fila->pildoras())
        EXPECT_TRUE(fila->rect().contains(p->geometry())) << p->nombre().toStdString();
    // A person's colour comes from the id alone.
    EXPECT_EQ(colorPersonaTrabajo("p2"), colorPersonaTrabajo("p2"));

    EXPECT_EQ(candado->text(), QStringLiteral("Sin permiso"));
    EXPECT_FALSE(candado->isEnabled());
    EXPECT_EQ(candado->toolTip(), TaBloqueo::puesto(TaPermiso::crearTareas).mensaje());
    EXPECT_FALSE(candado->toolTip().isEmpty());

    int pulsado = 0;
    BotonRedondoTrabajo boton(QStringLiteral("play.fill"), TaColor::azul(), 28, QStringLiteral("Reproducir"), false,
                              [&] { ++pulsado; });
    EXPECT_DOUBLE_EQ(boton.puntosSimbolo(), 11.76);
    boton.show();
    QTest::mouseClick(&boton, Qt::LeftButton);
    EXPECT_EQ(pulsado, 1);
    capturarAmbos(&caja, "kit_pildoras");
}

TEST(KitPersonasVista, SelectorConCandadoQuitarYSoloLectura)
{
    QList<Persona> personas = gente(4).values();
    std::sort(personas.begin(), personas.end(), [](const Persona &a, const Persona &b) { return a.id < b.id; });
    QStringList avisados;
    // p3 may not be added; adding anyone at all is fine.
    SelectorPersonasTrabajo::Candado candado = [](const QStringList &propuesta) -> std::optional<QString> {
        if (propuesta.contains("p3"))
            return QStringLiteral("Tu puesto no permite asignar tareas a otras personas.");
        return std::nullopt;
    };
    SelectorPersonasTrabajo s(QStringLiteral("Responsables"), personas, {"p1", "p1"}, QStringLiteral("person"),
                              TaColor::azul(), "p2", true, candado, [&](const QString &m) { avisados << m; });
    s.resize(360, 140);
    s.show();
    QStringList oidos;
    QObject::connect(&s, &SelectorPersonasTrabajo::seleccionCambio, [&](const QStringList &l) { oidos << l.join(','); });

    // The same id twice shows one pill; the menu offers the user first, as "Yo".
    ASSERT_EQ(s.pildoras().size(), 1);
    EXPECT_EQ(s.disponibles(), (QStringList{"p2", "p0", "p3"}));
    EXPECT_FALSE(s.cabeceraMenu());
    QTest::mouseClick(s.botonAnadir(), Qt::LeftButton);
    ASSERT_TRUE(s.selector());
    const QList<Persona> filas = s.selector()->modelo()->filas();
    ASSERT_EQ(filas.size(), 3);
    EXPECT_EQ(filas[0].id, QStringLiteral("p2"));
    // Her row paints "Yo" (not "Sin nombre") with the avatar of her own name; the others by theirs.
    const QAbstractItemModel *menu = s.selector()->modelo();
    EXPECT_EQ(menu->index(0, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Yo"));
    EXPECT_EQ(menu->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Yo"));
    EXPECT_EQ(menu->index(0, 0).data(ModeloGente::rolIniciales).toString(), inicialesDeNombre(QStringLiteral("Persona 2")));
    EXPECT_EQ(menu->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Persona 0"));
    capturarPng(s.selector(), "kit_selector_personas_menu_yo");
    capturarOscuro(s.selector(), QStringLiteral("kit_selector_personas_menu_yo"));
    // The locked person's row shows the lock at its trailing end; the others show nothing there.
    {
        QListView *lista = s.selector()->lista();
        QImage img = lista->viewport()->grab().toImage();
        img.setDevicePixelRatio(1);
        for (int i = 0; i < 3; ++i) {
            const QModelIndex ix = s.selector()->modelo()->index(i);
            const bool cerrado = ix.data(ModeloGente::rolUid).toString() == QStringLiteral("p3");
            EXPECT_EQ(ix.data(ModeloGente::rolCandado).toBool(), cerrado) << i;
            const QRect fila = lista->visualRect(ix);
            const QRect cola(fila.right() - 34, fila.top() + 4, 28, fila.height() - 8);
            const QColor fondo = img.pixelColor(cola.topLeft());
            int tinta = 0;
            for (int y = cola.top(); y <= cola.bottom(); ++y)
                for (int x = cola.left(); x <= cola.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    tinta += std::abs(c.red() - fondo.red()) + std::abs(c.green() - fondo.green()) > 80;
                }
            if (cerrado)
                EXPECT_GT(tinta, 20) << "the lock is painted";
            else
                EXPECT_EQ(tinta, 0) << i;
        }
        capturarPng(s.menu() ? static_cast<QWidget *>(s.menu()) : lista, QStringLiteral("kit_selector_personas_candado"));
        capturarOscuro(s.menu() ? static_cast<QWidget *>(s.menu()) : lista, QStringLiteral("kit_selector_personas_candado"));
        // A click on the locked row adds nobody: the lock goes to the caller.
        const QRect r3 = lista->visualRect(s.selector()->modelo()->index(2));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, r3.center());
        EXPECT_EQ(s.seleccion(), (QStringList{"p1", "p1"}));
        EXPECT_EQ(avisados, QStringList{"Tu puesto no permite asignar tareas a otras personas."});
        avisados.clear();
        if (!s.selector()) {
            QTest::mouseClick(s.botonAnadir(), Qt::LeftButton);
            ASSERT_TRUE(s.selector());
        }
    }
    // Choosing the user in the chooser adds her and closes it.
    const QRect r = s.selector()->lista()->visualRect(s.selector()->modelo()->index(0));
    QTest::mouseClick(s.selector()->lista()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(s.seleccion(), (QStringList{"p1", "p1", "p2"}));
    EXPECT_EQ(s.pildoras().first()->nombre(), QStringLiteral("Yo"));

    // A locked person is not added: the lock goes to the caller.
    EXPECT_FALSE(s.elegir("p3"));
    EXPECT_EQ(avisados, QStringList{"Tu puesto no permite asignar tareas a otras personas."});
    EXPECT_EQ(s.seleccion(), (QStringList{"p1", "p1", "p2"}));

    // Removing a pill removes every copy of its id.
    PildoraPersonaTrabajo *p1 = s.pildoras()[1];
    ASSERT_EQ(p1->nombre(), QStringLiteral("Persona 1"));
    QTest::mouseClick(p1, Qt::LeftButton, {}, p1->zonaQuitar().center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return s.seleccion() == QStringList{"p2"}; }));
    EXPECT_EQ(oidos.last(), QStringLiteral("p2"));

    // With everyone chosen: "No hay más personas"; a probe that is locked heads the menu.
    s.setSeleccion({"p0", "p1", "p2", "p3"});
    QTest::mouseClick(s.botonAnadir(), Qt::LeftButton);
    ASSERT_TRUE(s.menu());
    ASSERT_EQ(s.menu()->actions().size(), 1);
    EXPECT_EQ(s.menu()->actions()[0]->text(), QStringLiteral("No hay más personas"));
    s.menu()->close();
    SelectorPersonasTrabajo cerrado(QStringLiteral("Observadores"), personas, {}, QStringLiteral("eye"), TaColor::gris(),
                                    "", true, [](const QStringList &) { return std::optional(QStringLiteral("Sin permiso de tu puesto.")); });
    EXPECT_EQ(cerrado.cabeceraMenu(), QStringLiteral("Sin permiso de tu puesto."));
    EXPECT_TRUE(cerrado.nadie()->isVisibleTo(&cerrado));

    // Read-only: no add button, no remove buttons, the tooltip says who may change them.
    SelectorPersonasTrabajo lectura(QStringLiteral("Responsables"), personas, {"p0"}, QStringLiteral("person"),
                                    TaColor::azul(), "", false);
    EXPECT_EQ(lectura.botonAnadir(), nullptr);
    ASSERT_EQ(lectura.pildoras().size(), 1);
    EXPECT_FALSE(lectura.pildoras()[0]->quitable());
    EXPECT_EQ(lectura.toolTip(), SelectorPersonasTrabajo::kAyudaSoloLectura);
    capturarAmbos(&s, "kit_selector_personas");
}

TEST(KitCamposVista, PieQueCreceLineasYPrimerFoco)
{
    QWidget hoja;
    auto *v = new QVBoxLayout(&hoja);
    auto *uno = new TextoTrabajo(QStringLiteral("Entrega de la fase 1…"), QString(), std::nullopt, true);
    auto *campo = new CampoTrabajo(QStringLiteral("textformat"), TaColor::azul(), QStringLiteral("TÍTULO"), std::nullopt, uno);
    v->addWidget(campo);
    auto *varias = new TextoTrabajo(QStringLiteral("Notas"), QString(), std::pair(1, 4), false);
    const QString largo = QStringLiteral("Una nota que explica el cambio. ").repeated(8);
    auto *conPie = new CampoTrabajo(QStringLiteral("doc.text"), TaColor::gris(), QStringLiteral("NOTAS"), largo, varias);
    v->addWidget(conPie);
    v->addStretch(1);
    hoja.resize(300, 420);
    hoja.show();
    QApplication::setActiveWindow(&hoja);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hoja));

    // The first focus without a click; the other field takes none by itself.
    EXPECT_TRUE(uno->linea()->hasFocus());
    EXPECT_FALSE(varias->area()->hasFocus());
    EXPECT_EQ(uno->linea()->placeholderText(), QStringLiteral("Entrega de la fase 1…"));
    EXPECT_EQ(campo->pie(), nullptr);
    // A long footnote wraps over several lines.
    ASSERT_TRUE(conPie->pie());
    EXPECT_GT(conPie->pie()->height(), 2 * conPie->pie()->fontMetrics().lineSpacing());

    // 1…4 lines: one line empty, four at most however long the text.
    EXPECT_EQ(varias->lineasVisibles(), 1);
    const int alto1 = varias->area()->height();
    varias->setTexto(QStringLiteral("uno\ndos"));
    EXPECT_EQ(varias->lineasVisibles(), 2);
    EXPECT_GT(varias->area()->height(), alto1);
    varias->setTexto(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(varias->lineasVisibles(), 4);
    const int alto4 = varias->area()->height();
    varias->setTexto(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    EXPECT_EQ(varias->area()->height(), alto4);
    // A single-line field stays one line high.
    const int altoUno = uno->height();
    QTest::keyClicks(uno->linea(), largo);
    EXPECT_EQ(uno->height(), altoUno);
    capturarAmbos(&hoja, "kit_campos");
}

TEST(KitFormatoVista, BotonesAtajosListasYEstilo)
{
    QWidget caja;
    auto *v = new QVBoxLayout(&caja);
    auto *editor = new QPlainTextEdit(&caja);
    auto *barra = new BarraFormatoTrabajo(editor, &caja);
    v->addWidget(barra);
    v->addWidget(editor);
    caja.resize(420, 240);
    caja.show();
    QApplication::setActiveWindow(&caja);
    editor->setFocus();

    // The dividers between the groups are hairlines in the separator colour, light and dark
    // (they were a frame's black line on the light canvas).
    const QList<QWidget *> divisores = barra->findChildren<QWidget *>(QStringLiteral("divisorFormato"));
    ASSERT_EQ(divisores.size(), 2);
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        for (QWidget *d : divisores) {
            const QImage img = caja.grab().toImage();
            const QColor c = img.pixelColor(d->mapTo(&caja, d->rect().center()) * img.devicePixelRatio());
            if (modo == TaApariencia::Modo::Claro)
                EXPECT_GT(c.lightness(), 170) << c.name().toStdString();
            else
                EXPECT_LT(c.lightness(), 110) << c.name().toStdString();
        }
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // No selection reported yet: the empty pair at the end; the button turns active.
    editor->setPlainText(QStringLiteral("hola"));
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
    QTest::mouseClick(barra->boton("*"), Qt::LeftButton);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hola**"));
    ASSERT_TRUE(esperarQue([&] { return editor->textCursor().position() == 5; }));
    EXPECT_EQ(barra->boton("*")->accessibleDescription(), QStringLiteral("Activado"));
    // Bold again at once takes the empty pair away.
    QTest::mouseClick(barra->boton("*"), Qt::LeftButton);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hola"));
    EXPECT_EQ(barra->boton("*")->accessibleDescription(), QStringLiteral("Desactivado"));
    // Ctrl+U in the editor acts like the button; the undo brings the text back in one step.
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hola____"));
    ASSERT_TRUE(esperarQue([&] { return editor->textCursor().position() == 6; }));
    EXPECT_EQ(barra->boton("__")->accessibleDescription(), QStringLiteral("Activado"));
    EXPECT_EQ(barra->boton("_")->accessibleDescription(), QStringLiteral("Desactivado"));
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("hola"));
    EXPECT_EQ(barra->boton("*")->toolTip(), QStringLiteral("Negrita (Ctrl+B)"));
    EXPECT_EQ(barra->boton("~")->toolTip(), QStringLiteral("Tachado"));

    // Numbers on three selected lines, and off again.
    editor->setPlainText(QStringLiteral("uno\ndos\ntres"));
    editor->selectAll();
    QTest::mouseClick(barra->botonNumeros(), Qt::LeftButton);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("1. uno\n2. dos\n3. tres"));
    editor->selectAll();
    QTest::mouseClick(barra->botonNumeros(), Qt::LeftButton);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("uno\ndos\ntres"));

    // "Cuerpo" takes the heading away; the menu marks the caret line's style.
    editor->setPlainText(QStringLiteral("## Plan"));
    barra->refrescar();
    const auto marcado = [&] {
        for (QAction *a : barra->botonEstilo()->menu()->actions())
            if (a->isChecked())
                return a->text();
        return QString();
    };
    EXPECT_EQ(marcado(), QStringLiteral("Encabezado"));
    barra->fijarEstilo(QString());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Plan"));
    EXPECT_EQ(marcado(), QStringLiteral("Cuerpo"));
    capturarAmbos(&caja, "kit_barra_formato");
}

TEST(KitAdjuntosVista, FilasMenuCopiarQuitarYEnLinea)
{
    QStringList abiertos;
    auto &abridor = AdjuntoTrabajo::abridor();
    const auto antes = abridor;
    abridor = [&](const QString &url, const QString &nombre) { abiertos << url + u'|' + nombre; };

    AdjuntoTarea archivo;
    archivo.url = QStringLiteral("https://x.example/o/informe%20final.pdf?alt=media&token=a%2Fb");   // as stored
    archivo.tipo = QStringLiteral("archivo");
    int quitados = 0;
    AdjuntoTrabajo fila(archivo, [&] { ++quitados; });
    fila.resize(420, 60);
    fila.show();
    ASSERT_TRUE(fila.botonAbrir());
    EXPECT_EQ(fila.botonAbrir()->toolTip(), QStringLiteral("Ver el adjunto sin salir de Tandelo"));
    EXPECT_EQ(fila.botonAbrir()->accessibleName(), QStringLiteral("Abrir Archivo"));
    EXPECT_EQ(fila.enLinea(), nullptr);
    QTest::mouseClick(fila.botonAbrir(), Qt::LeftButton);
    EXPECT_EQ(abiertos, QStringList{archivo.url + u'|'});
    QTest::mouseClick(fila.botonQuitar(), Qt::LeftButton);
    EXPECT_EQ(quitados, 1);
    QStringList entradas;
    for (QAction *a : fila.menu()->actions())
        entradas << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(entradas, (QStringList{"Abrir", "Copiar enlace", "—", "Quitar de la tarea"}));
    QApplication::clipboard()->setText(QStringLiteral("otra cosa"));
    fila.menu()->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), archivo.url);   // as stored, not decoded

    // No usable link: nothing to open or copy, no inline media; the menu only removes.
    AdjuntoTarea roto;
    roto.tipo = QStringLiteral("foto");
    AdjuntoTrabajo sinEnlace(roto, [&] { ++quitados; });
    EXPECT_EQ(sinEnlace.botonAbrir(), nullptr);
    EXPECT_EQ(sinEnlace.enLinea(), nullptr);
    entradas.clear();
    for (QAction *a : sinEnlace.menu()->actions())
        entradas << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(entradas, (QStringList{"—", "Quitar de la tarea"}));
    AdjuntoTrabajo nada(roto);
    EXPECT_TRUE(nada.menu()->isEmpty());
    EXPECT_EQ(nada.botonQuitar(), nullptr);

    // Inline media by exact kind; a video only in a pane.
    AdjuntoTarea voz{QStringLiteral("https://x.example/o/nota.m4a"), QStringLiteral("voz"), QStringLiteral("Nota")};
    AdjuntoTarea video{QStringLiteral("https://x.example/o/v.mp4"), QStringLiteral("video"), QString()};
    AdjuntoTarea foto{QStringLiteral("https://x.example/o/f.jpg"), QStringLiteral("Foto"), QString()};
    EXPECT_TRUE(qobject_cast<NotaVozTrabajo *>(AdjuntoTrabajo(voz).enLinea()));
    EXPECT_TRUE(qobject_cast<VideoTrabajo *>(AdjuntoTrabajo(video).enLinea()));
    EXPECT_EQ(AdjuntoTrabajo(video, {}, false).enLinea(), nullptr);
    EXPECT_EQ(AdjuntoTrabajo(foto).enLinea(), nullptr);
    foto.tipo = QStringLiteral("foto");
    AdjuntoTrabajo conFoto(foto);
    auto *imagen = qobject_cast<ImagenTrabajo *>(conFoto.enLinea());
    ASSERT_TRUE(imagen);
    EXPECT_EQ(imagen->accessibleName(), QStringLiteral("Foto: Foto"));
    QWidget grupo;
    auto *v = new QVBoxLayout(&grupo);
    v->addWidget(new AdjuntoTrabajo(archivo, [] {}));
    v->addWidget(new AdjuntoTrabajo(voz, [] {}));
    v->addWidget(new AdjuntoTrabajo(foto));
    grupo.resize(420, 330);
    grupo.show();
    capturarAmbos(&grupo, "kit_adjuntos");
    abridor = antes;
}

TEST(KitAdjuntosVista, NotaDeVozSobreElReproductorUnico)
{
    QTemporaryDir dir;
    const auto nota = [&](const char *nombre) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(64, 'n'));
        return QUrl::fromLocalFile(f.fileName());
    };
    const QUrl a = nota("a.m4a"), b = nota("b.m4a");
    JugadoresDePrueba jugadores;
    TaArchivoVoz archivos(dir.filePath(QStringLiteral("copias")));
    TaVozEnCurso voz;
    voz.fijarArchivos(&archivos);
    voz.permitirCarpeta(dir.path());
    NotaVozTrabajo uno(a, QStringLiteral("Nota A"), 10);
    NotaVozTrabajo dos(b, QStringLiteral("Nota B"));
    uno.fijarVoz(&voz);
    dos.fijarVoz(&voz);
    uno.show();
    dos.show();
    EXPECT_EQ(uno.tiempos(), QStringLiteral("0:00 / 0:10"));
    EXPECT_EQ(uno.accessibleName(), QStringLiteral("Nota de voz: Nota A"));

    QTest::mouseClick(uno.boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return uno.sonando(); }, 3000));
    EXPECT_EQ(uno.boton()->toolTip(), QStringLiteral("Pausar la nota de voz"));
    JugadorDePrueba *j = jugadores.ultimo();
    ASSERT_TRUE(j);
    j->cargar(10000);
    j->fijarPosicion(5000);
    ASSERT_TRUE(esperarQue([&] { return uno.fraccion() > 0.45; }, 3000));
    EXPECT_EQ(uno.tiempos(), QStringLiteral("0:05 / 0:10"));
    EXPECT_FALSE(dos.sonando());
    EXPECT_EQ(dos.tiempos(), QStringLiteral("0:00 / 0:00"));   // another note's player says nothing of it

    // The second note starts: the first pauses (one thing plays at a time).
    QTest::mouseClick(dos.boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return dos.sonando(); }, 3000));
    EXPECT_FALSE(uno.sonando());
    EXPECT_EQ(uno.boton()->toolTip(), QStringLiteral("Reproducir la nota de voz"));

    // The view gets another address while its old one plays: it stops, and what the player
    // says of the old note no longer shows here.
    dos.setUrl(a, 10);
    EXPECT_FALSE(voz.sonando());
    dos.setUrl(nota("c.m4a"));
    EXPECT_EQ(dos.tiempos(), QStringLiteral("0:00 / 0:00"));
    EXPECT_EQ(dos.fraccion(), 0);
    // Hidden while playing: it stops and goes back to the start, so coming back shows 0:00 and
    // play starts from the beginning (it used to pause and resume where it was left).
    QTest::mouseClick(uno.boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return uno.sonando(); }, 3000));
    j = jugadores.ultimo();
    ASSERT_TRUE(j);
    j->cargar(10000);
    j->fijarPosicion(6000);
    ASSERT_TRUE(esperarQue([&] { return uno.tiempos() == QStringLiteral("0:06 / 0:10"); }, 3000)) << uno.tiempos().toStdString();
    uno.hide();
    EXPECT_FALSE(voz.sonando());
    uno.show();
    EXPECT_TRUE(esperarQue([&] { return uno.tiempos() == QStringLiteral("0:00 / 0:10"); }, 3000)) << uno.tiempos().toStdString();
    EXPECT_EQ(uno.fraccion(), 0);
    EXPECT_EQ(uno.boton()->toolTip(), QStringLiteral("Reproducir la nota de voz"));
    QTest::mouseClick(uno.boton(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return uno.sonando(); }, 3000));
    EXPECT_LT(jugadores.ultimo()->posicion(), 1000);
    uno.hide();
}

// The voice note's button is painted in the company's colour (not the default blue) and follows
// a change of it; without a company colour it is the default one.
TEST(KitAdjuntosVista, NotaDeVozEnElColorDeLaEmpresa)
{
    const auto centro = [](NotaVozTrabajo &n) {
        const QImage img = n.boton()->grab().toImage();
        // Left of the play symbol, inside the disc.
        return img.pixelColor(QPoint(img.width() / 5, img.height() / 2));
    };
    const quint32 granate = 0xFF8E2430, verde = 0xFF1E7A3C;
    for (const std::optional<quint32> color : {std::optional<quint32>(granate), std::optional<quint32>()}) {
        ConColorMarca marca(color);
        NotaVozTrabajo nota(QUrl(QStringLiteral("file:///notas/a.m4a")), QStringLiteral("Nota"), 10);
        nota.show();
        EXPECT_EQ(centro(nota), TaColor::marcaSolida(color).actual()) << (color ? "granate" : "sin color");
        TaMarcaEmpresa::compartida().setColorMarca(verde);
        EXPECT_EQ(centro(nota), TaColor::marcaSolida(verde).actual());
        if (color) {
            EXPECT_NE(centro(nota), TaColor::marcaSolida(std::nullopt).actual());
            EXPECT_FALSE(capturarPng(&nota, QStringLiteral("trabajo-nota-voz-empresa")).isEmpty());
            capturarOscuro(&nota, QStringLiteral("trabajo-nota-voz-empresa"));
        }
    }
}

TEST(KitLugarVista, SinGeocodificadorYConUnoQueContestaTarde)
{
    MapaLugarTrabajo::resueltos().clear();
    QList<QUrl> abiertos;
    auto &abridor = MapaLugarTrabajo::abridor();
    const auto antes = abridor;
    bool aceptaGeo = false;
    abridor = [&](const QUrl &u) {
        abiertos << u;
        return u.scheme() == QLatin1String("geo") ? aceptaGeo : true;
    };

    // Offline there is no geocoder: no search, no spinner, no point; the button still opens.
    MapaLugarTrabajo mapa(QStringLiteral("Calle Mayor 5, Logroño"));
    mapa.resize(420, 190);
    mapa.show();
    EXPECT_FALSE(mapa.buscando());
    EXPECT_FALSE(mapa.punto());
    ASSERT_TRUE(mapa.botonMapas()->isVisible());
    EXPECT_EQ(mapa.botonMapas()->toolTip(), QStringLiteral("Abrir «Calle Mayor 5, Logroño» en la app Mapas"));
    QTest::mouseClick(mapa.botonMapas(), Qt::LeftButton);
    // Nothing took the geo: link, so the web map's search went out after it.
    ASSERT_EQ(abiertos.size(), 2);
    EXPECT_EQ(abiertos[0].scheme(), QStringLiteral("geo"));
    EXPECT_EQ(abiertos[1].host(), QStringLiteral("www.openstreetmap.org"));
    aceptaGeo = true;
    abiertos.clear();
    EXPECT_TRUE(mapa.abrirEnMapas());
    EXPECT_EQ(abiertos.size(), 1);
    capturarAmbos(&mapa, "kit_lugar");

    // A geocoder that answers later: the answer for a text the card no longer shows is kept
    // for that text but not shown here.
    QList<std::pair<QString, std::function<void(std::optional<QPointF>)>>> pendientes;
    MapaLugarTrabajo::fijarGeocodificador([&](const QString &t, std::function<void(std::optional<QPointF>)> listo) {
        pendientes.append({t, std::move(listo)});
    });
    MapaLugarTrabajo otro(QStringLiteral(" Plaza del Mercado "));
    EXPECT_TRUE(otro.buscando());
    ASSERT_EQ(pendientes.size(), 1);
    EXPECT_EQ(pendientes[0].first, QStringLiteral("Plaza del Mercado"));
    otro.setLugar(QStringLiteral("Puerta del Revellín"));
    ASSERT_EQ(pendientes.size(), 2);
    pendientes[0].second(QPointF(42.46, -2.44));
    EXPECT_FALSE(otro.punto());            // for the old text: dropped here
    EXPECT_TRUE(otro.buscando());
    pendientes[1].second(std::nullopt);    // the new one finds nothing
    EXPECT_FALSE(otro.buscando());
    EXPECT_FALSE(otro.punto());
    // The text found before shows its point at once, with an extra space too, no search.
    MapaLugarTrabajo conocido(QStringLiteral("Plaza del Mercado  "));
    EXPECT_FALSE(conocido.buscando());
    ASSERT_TRUE(conocido.punto());
    EXPECT_EQ(pendientes.size(), 2);
    // A card that goes before its answer: the answer writes nothing to it.
    {
        MapaLugarTrabajo efimero(QStringLiteral("Calle Portales"));
        ASSERT_EQ(pendientes.size(), 3);
    }
    pendientes[2].second(QPointF(1, 2));
    // Spaces only: no search, no point, the button offered with the spaces in its link.
    MapaLugarTrabajo vacio(QStringLiteral("   "));
    EXPECT_FALSE(vacio.buscando());
    EXPECT_EQ(pendientes.size(), 3);
    EXPECT_TRUE(vacio.botonMapas()->isVisibleTo(&vacio));
    MapaLugarTrabajo::fijarGeocodificador({});
    MapaLugarTrabajo::resueltos().clear();
    abridor = antes;
}

TEST(ResumenTareaKit, TareaGrandeConPersonasAdjuntosLugarYDescripcion)
{
    Tarea t;
    t.id = QStringLiteral("t1");
    t.titulo = QStringLiteral("Preparar el informe trimestral de ventas");
    t.estado = QStringLiteral("En progreso");
    t.prioridad = QStringLiteral("Alta");
    t.ubicacion = QStringLiteral("Calle Mayor 5, Logroño");
    t.descripcion = QStringLiteral("Reunir las cifras y preparar los gráficos para la reunión del lunes. ").repeated(4);
    t.responsables = ids(10);
    t.aceptacion.insert(QStringLiteral("p1"), QStringLiteral("aceptada"));
    t.aceptacion.insert(QStringLiteral("p2"), QStringLiteral("rechazada"));
    // More subtasks than are laid out: other members write this list.
    for (int i = 0; i < 230; ++i)
        t.subtareas.append({QString::number(i),
                            i == 1 ? QStringLiteral("Una subtarea con un título muy largo que no cabe en una sola línea de la fila")
                                   : QStringLiteral("Subtarea %1").arg(i + 1),
                            i % 3 == 0});
    t.adjuntos.append({QStringLiteral("https://x.example/o/doc.pdf"), QStringLiteral("archivo"), QStringLiteral("doc.pdf")});
    t.adjuntos.append({QStringLiteral("https://x.example/o/nota.m4a"), QStringLiteral("voz"), QStringLiteral("Nota")});
    ResumenTareaVista v(t, gente(10), QStringLiteral("p0"));
    v.resize(560, 1400);
    v.show();
    girar(50);

    auto *pildoras = v.findChild<FilaPersonasTrabajo *>();
    ASSERT_TRUE(pildoras);
    EXPECT_EQ(pildoras->pildoras().size(), 6);
    EXPECT_EQ(pildoras->pildoras()[0]->nombre(), QStringLiteral("Yo"));
    ASSERT_TRUE(pildoras->resto());
    auto *filas = v.findChild<FilasPintadasTrabajo *>();
    ASSERT_TRUE(filas);
    EXPECT_EQ(filas->filas().size(), 200);
    // The long title takes two lines: its row is taller than a short one's.
    EXPECT_GT(filas->rectFila(1).height(), filas->rectFila(0).height());
    EXPECT_EQ(filas->filaEn(filas->rectFila(1).center()), 1);
    EXPECT_EQ(v.findChildren<AdjuntoTrabajo *>().size(), 2);
    EXPECT_TRUE(v.findChild<NotaVozTrabajo *>());
    auto *mapa = v.findChild<MapaLugarTrabajo *>();
    ASSERT_TRUE(mapa);
    EXPECT_EQ(mapa->lugar(), t.ubicacion);
    auto *parrafo = v.findChild<ParrafoTrabajo *>();
    ASSERT_TRUE(parrafo);
    EXPECT_EQ(parrafo->texto(), t.descripcion);
    EXPECT_GT(parrafo->heightForWidth(300), parrafo->heightForWidth(900));
    t.subtareas.resize(6);
    v.fijar(t, gente(10), QStringLiteral("p0"));
    v.resize(560, 1500);
    capturarAmbos(&v, "resumen_tarea");
}

TEST(KitTarjetasVista, AbridorTarjetaBandaYCuerpo)
{
    Tarea t;
    t.id = QStringLiteral("t9");
    QWidget fila;
    fila.resize(200, 40);
    auto *texto = new QLabel(QStringLiteral("Revisar el horno"), &fila);
    texto->move(10, 10);
    QStringList abiertas;
    ASSERT_TRUE(AbrirTareaSiHay::aplicar(&fila, t, [&](const Tarea &x) { abiertas << x.id; }));
    fila.show();
    EXPECT_EQ(fila.toolTip(), QStringLiteral("Abrir la tarea"));
    EXPECT_EQ(fila.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&fila, Qt::LeftButton, {}, QPoint(180, 30));   // empty space counts
    EXPECT_EQ(abiertas, QStringList{"t9"});
    // A press inside released outside opens nothing.
    QTest::mousePress(&fila, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&fila, Qt::LeftButton, {}, QPoint(260, 80));
    EXPECT_EQ(abiertas.size(), 1);
    // Without an action the content is left as it was.
    QWidget otra;
    EXPECT_EQ(AbrirTareaSiHay::aplicar(&otra, t, {}), nullptr);
    EXPECT_TRUE(otra.toolTip().isEmpty());
    EXPECT_NE(otra.cursor().shape(), Qt::PointingHandCursor);

    QWidget caja;
    auto *v = new QVBoxLayout(&caja);
    auto *normal = new TarjetaFilaTrabajo(new QLabel(QStringLiteral("Una fila")), false);
    auto *elegida = new TarjetaFilaTrabajo(new QLabel(QStringLiteral("La elegida")), true);
    auto *banda = new CabeceraBandaTrabajo(new QLabel(QStringLiteral("Espacio de ventas")), TaColor::verde());
    auto *cuerpo = new CuerpoHojaTrabajo;
    cuerpo->agregar(new QLabel(QStringLiteral("Primero")));
    cuerpo->agregar(new QLabel(QStringLiteral("Segundo")));
    v->addWidget(banda);
    v->addWidget(normal);
    v->addWidget(elegida);
    v->addWidget(cuerpo, 1);
    caja.resize(320, 300);
    caja.show();
    girar(30);
    EXPECT_FALSE(normal->mask().isEmpty());
    EXPECT_FALSE(elegida->mask().isEmpty());   // clipped when selected too
    // A selected card paints nothing of its own: its corner shows what is behind.
    const QImage a = normal->grab().toImage(), b = elegida->grab().toImage();
    EXPECT_NE(a.pixelColor(normal->width() / 2, 1), b.pixelColor(elegida->width() / 2, 1));
    EXPECT_EQ(cuerpo->pila()->count(), 3);   // two and the closing stretch
    capturarAmbos(&caja, "kit_tarjetas");
}
