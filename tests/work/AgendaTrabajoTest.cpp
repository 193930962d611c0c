// The agenda's split and texts as tables, the event card's layout (which answer buttons it offers
// and what they read) and the agenda sheet offscreen: its states, its sections with the past
// events folded at 20, its header's count, a click on a painted answer button, the write notice,
// the split kept while the store's revision is the same, and what "Ver más" / "Ver menos" bring in
// fading in (at once with reduced motion).
#include "work/agenda/FilaEventoAgenda.h"
#include "work/agenda/HojaAgendaTrabajo.h"
#include "work/agenda/ReglasAgenda.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"
#include "theme/color/TaApariencia.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDateTime kAhora(QDate(2026, 3, 10), QTime(12, 0));

EventoAgenda evento(const QString &id, std::optional<qint64> minutos, const QString &creador, QStringList invitados = {},
                    QMap<QString, QString> respuestas = {})
{
    EventoAgenda e;
    e.id = id;
    e.titulo = QStringLiteral("Evento ") + id;
    if (minutos)
        e.fecha = kAhora.addSecs(*minutos * 60);
    e.creadorUid = creador;
    e.invitados = std::move(invitados);
    e.confirmaciones = std::move(respuestas);
    return e;
}

QStringList ids(const QList<EventoAgenda> &l)
{
    QStringList r;
    for (const EventoAgenda &e : l)
        r.append(e.id);
    return r;
}

} // namespace

TEST(RepartoAgenda, QuienEsperaRespuestaYQueYaPaso)
{
    const QList<EventoAgenda> eventos{
        evento("viejo", -600, "ana", {"yo"}),
        evento("pasado", -1, "ana", {"yo"}),
        evento("justo", 0, "ana", {"yo"}),                       // exactly now counts as ahead
        evento("mio", 60, "yo", {"yo"}),                         // my own event never waits for me
        evento("si", 120, "ana", {"yo"}, {{"yo", "si"}}),
        evento("no", 180, "ana", {"yo"}, {{"yo", "no"}}),
        evento("otro", 240, "ana", {"yo"}, {{"yo", "quizas"}}),  // any other text is no answer
        evento("ajeno", 300, "ana", {"beto"}),                    // not invited
        evento("sinFecha", std::nullopt, "ana", {"yo"}),
    };
    const RepartoAgenda r = repartirAgenda(eventos, {}, QStringLiteral("yo"), kAhora);
    EXPECT_EQ(ids(r.porResponder), (QStringList{"justo", "otro"}));
    EXPECT_EQ(ids(r.proximos), (QStringList{"mio", "si", "no", "ajeno"}));
    // The past ones (and the undated one), most recent first.
    EXPECT_EQ(ids(r.pasados), (QStringList{"sinFecha", "pasado", "viejo"}));
    EXPECT_EQ(subtituloAgenda(r, eventos.size()), QStringLiteral("2 sin responder"));

    // Without a user nothing waits for an answer.
    const RepartoAgenda sinUsuario = repartirAgenda(eventos, {}, QString(), kAhora);
    EXPECT_TRUE(sinUsuario.porResponder.isEmpty());
    EXPECT_EQ(ids(sinUsuario.proximos), (QStringList{"justo", "mio", "si", "no", "otro", "ajeno"}));
    EXPECT_EQ(subtituloAgenda(sinUsuario, 1), QStringLiteral("1 evento"));
    EXPECT_EQ(subtituloAgenda(sinUsuario, 0), QStringLiteral("0 eventos"));

    // Two spaces with one id: the first one's name.
    Espacio a, b;
    a.id = b.id = QStringLiteral("s1");
    a.nombre = QStringLiteral("Obra");
    b.nombre = QStringLiteral("Otra");
    EXPECT_EQ(repartirAgenda({}, {a, b}, QString(), kAhora).nombreEspacio.value("s1"), QStringLiteral("Obra"));
}

TEST(RepartoAgenda, PasadosMostradosYVerMas)
{
    struct Caso {
        qsizetype total;
        bool todos;
        qsizetype mostrados;
        std::optional<QString> boton;
    };
    for (const Caso &c : {Caso{0, false, 0, std::nullopt}, Caso{20, false, 20, std::nullopt}, Caso{20, true, 20, std::nullopt},
                          Caso{21, false, 20, QStringLiteral("Ver más (1)")}, Caso{21, true, 21, QStringLiteral("Ver menos")},
                          Caso{45, false, 20, QStringLiteral("Ver más (25)")}}) {
        EXPECT_EQ(pasadosMostradosAgenda(c.total, c.todos), c.mostrados) << c.total << c.todos;
        EXPECT_EQ(textoVerMasAgenda(c.total, c.todos), c.boton) << c.total << c.todos;
    }
}

TEST(FilaEventoAgenda, BotonesChipYResumen)
{
    struct Caso {
        const char *nombre;
        EventoAgenda e;
        bool pasado;
        bool botones;
        QString textoSi;
        bool si, no;
        std::optional<QString> chip;
        QString resumen;
    };
    const QList<Caso> casos{
        {"invitado sin responder", evento("a", 60, "ana", {"yo", "beto"}), false, true, "Asistiré", true, true, std::nullopt,
         "1 asistirá · 0 no · 2 sin responder"},
        {"dijo que sí", evento("b", 60, "ana", {"yo"}, {{"yo", "si"}}), false, true, "Asistiré ✓", false, true,
         QStringLiteral("Asistirás"), "2 asistirán · 0 no · 0 sin responder"},
        {"dijo que no", evento("c", 60, "ana", {"yo"}, {{"yo", "no"}}), false, true, "Asistiré", true, false,
         QStringLiteral("No asistirás"), "1 asistirá · 1 no · 0 sin responder"},
        {"sin fecha sigue abierto", evento("d", std::nullopt, "ana", {"yo"}), false, true, "Asistiré", true, true, std::nullopt,
         "1 asistirá · 0 no · 1 sin responder"},
        {"ya pasó", evento("e", -60, "ana", {"yo"}, {{"yo", "si"}}), true, false, "", false, false, QStringLiteral("Asistirás"),
         "2 asistirán · 0 no · 0 sin responder"},
        {"lo organizo yo", evento("f", 60, "yo", {"yo"}, {{"yo", "no"}}), false, false, "", false, false,
         QStringLiteral("No asistirás"), "1 asistirá · 0 no · 0 sin responder"},
        {"no me invitaron", evento("g", 60, "ana", {"beto"}), false, false, "", false, false, std::nullopt,
         "1 asistirá · 0 no · 1 sin responder"},
        {"sin creador ni invitados", evento("h", 60, "", {}), false, false, "", false, false, std::nullopt,
         "0 asistirán · 0 no · 0 sin responder"},
    };
    for (const Caso &c : casos) {
        DatosFilaEvento d{c.e, QString(), QString(), QStringLiteral("yo"), c.pasado};
        const DisposicionFilaEvento l = disponerFilaEvento(d, 520);
        EXPECT_EQ(l.conBotones, c.botones) << c.nombre;
        EXPECT_EQ(l.resumen, c.resumen) << c.nombre;
        std::optional<QString> chip;
        for (const ChipFilaEvento &ch : l.chips)
            if (ch.texto == QStringLiteral("Asistirás") || ch.texto == QStringLiteral("No asistirás"))
                chip = ch.texto;
        EXPECT_EQ(chip, c.chip) << c.nombre;
        if (!c.botones)
            continue;
        EXPECT_EQ(l.textoSi, c.textoSi) << c.nombre;
        EXPECT_EQ(l.siHabilitado, c.si) << c.nombre;
        EXPECT_EQ(l.noHabilitado, c.no) << c.nombre;
        // A disabled button presses nothing.
        EXPECT_EQ(respuestaEnFilaEvento(l, l.botonSi.center()), c.si ? QStringLiteral("si") : QString()) << c.nombre;
        EXPECT_EQ(respuestaEnFilaEvento(l, l.botonNo.center()), c.no ? QStringLiteral("no") : QString()) << c.nombre;
        EXPECT_LE(l.botonNo.right(), 520 - kRellenoFilaEvento + 0.01) << c.nombre;
    }
    // The when text, the organiser and the chips of space and type.
    EventoAgenda e = evento("x", std::nullopt, "ana", {"yo"});
    e.tipo = QStringLiteral("Entrega");
    const DisposicionFilaEvento l = disponerFilaEvento({e, QStringLiteral("Obra"), QStringLiteral("Ana"), "yo", false}, 520);
    EXPECT_EQ(l.cuando, QStringLiteral("Sin fecha"));
    EXPECT_TRUE(l.resumen.endsWith(QStringLiteral("· organiza Ana")));
    ASSERT_GE(l.chips.size(), 2);
    EXPECT_EQ(l.chips[0].texto, QStringLiteral("Obra"));
    EXPECT_EQ(l.chips[1].texto, QStringLiteral("Entrega"));
    e.tipo.clear();
    EXPECT_TRUE(disponerFilaEvento({e, QString(), QString(), "yo", false}, 520).chips.isEmpty());
    // A long title takes two lines at most, the second elided.
    e.titulo = QString(QStringLiteral("palabra ")).repeated(60);
    const DisposicionFilaEvento larga = disponerFilaEvento({e, QString(), QString(), "yo", false}, 420);
    EXPECT_EQ(larga.titulo.size(), 2);
    EXPECT_TRUE(larga.titulo[1].endsWith(QChar(0x2026)));
}

// The height a list answers for a card it has not laid out is the laid-out card's: one title line
// or two, at each width, with and without chips, buttons or the answer chip beside the title.
TEST(FilaEventoAgenda, SuAltoSinDisponerEsElDeLaDisposicion)
{
    const QList<std::pair<const char *, QString>> titulos{
        {"vacío", QString()},
        {"corto", QStringLiteral("Reunión")},
        {"justo una línea", QStringLiteral("Revisión del presupuesto del segundo trimestre")},
        {"palabras", QString(QStringLiteral("palabra ")).repeated(60)},
        {"espacios al final", QStringLiteral("Reunión") + QString(300, QLatin1Char(' '))},
        {"sin cortes", QString(20000, QLatin1Char('E'))},
        {"estrechos", QString(150, QLatin1Char('i'))},
        {"marcas", QStringLiteral("e") + QString(200, QChar(0x0301))},
        {"emoji", QString(QStringLiteral("\U0001F600")).repeated(80)},
        {"saltos de línea", QStringLiteral("Uno\nDos\nTres")},
        {"sin cortes tras un espacio", QStringLiteral("Obra ") + QString(300, QLatin1Char('W'))},
    };
    struct Variante {
        const char *nombre;
        QString espacio, tipo;
        QStringList invitados;
        QMap<QString, QString> respuestas;
        bool pasado;
    };
    const QList<Variante> variantes{
        {"sola", QString(), QString(), {}, {}, false},
        {"chips y botones", QStringLiteral("Obra"), QStringLiteral("Entrega"), {"yo"}, {}, false},
        {"ya respondió", QString(), QStringLiteral("Entrega"), {"yo"}, {{"yo", "si"}}, false},
        {"pasado", QStringLiteral("Obra"), QString(), {"yo"}, {{"yo", "no"}}, true},
    };
    for (const auto &[nombre, titulo] : titulos)
        for (const Variante &v : variantes)
            for (const double ancho : {200.0, 320.0, 520.0, 900.0}) {
                EventoAgenda e = evento("a", v.pasado ? -60 : 60, "ana", v.invitados, v.respuestas);
                e.titulo = titulo;
                e.tipo = v.tipo;
                const DatosFilaEvento d{e, v.espacio, QStringLiteral("Ana"), QStringLiteral("yo"), v.pasado};
                EXPECT_DOUBLE_EQ(altoFilaEvento(d, ancho), disponerFilaEvento(d, ancho).alto)
                    << nombre << ", " << v.nombre << ", " << ancho;
            }
}

namespace {

struct HojaAgenda : ::testing::Test {
    std::unique_ptr<HojaAgendaTrabajo> hoja;
    QList<std::pair<QString, QString>> respuestas;
    void SetUp() override
    {
        hoja = std::make_unique<HojaAgendaTrabajo>();
        hoja->onResponder = [this](const EventoAgenda &e, const QString &v) { respuestas.append({e.id, v}); };
        hoja->resize(640, 600);
        hoja->show();
        hoja->setAhora(kAhora);
    }
    void TearDown() override { TaApariencia::compartida().setModo(TaApariencia::Modo::Claro); }
    DatosAgenda datos(QList<EventoAgenda> eventos, qint64 rev = 1)
    {
        DatosAgenda d;
        d.eventos = std::move(eventos);
        d.rev = rev;
        d.miUid = QStringLiteral("yo");
        Persona ana;
        ana.id = QStringLiteral("ana");
        ana.nombre = QStringLiteral("Ana Torres");
        d.dir.insert(ana.id, ana);
        Espacio s;
        s.id = QStringLiteral("s1");
        s.nombre = QStringLiteral("Obra Norte");
        d.espacios = {s};
        return d;
    }
};

} // namespace

TEST_F(HojaAgenda, EstadosDelContenido)
{
    DatosAgenda d = datos({});
    hoja->fijar(d);
    EXPECT_EQ(hoja->estado(), QStringLiteral("vacio"));
    EXPECT_EQ(hoja->subtitulo(), QStringLiteral("0 eventos"));
    d.errorMsg = QStringLiteral("sin conexión");
    hoja->fijar(d);
    EXPECT_EQ(hoja->estado(), QStringLiteral("error"));
    // With events the failure is not shown; while loading only the spinner.
    d.eventos = {evento("a", 60, "ana", {"yo"})};
    d.rev = 2;
    hoja->fijar(d);
    EXPECT_EQ(hoja->estado(), QStringLiteral("lista"));
    d.cargando = true;
    hoja->fijar(d);
    EXPECT_EQ(hoja->estado(), QStringLiteral("cargando"));
}

TEST_F(HojaAgenda, SeccionesVerMasYRespuesta)
{
    QList<EventoAgenda> eventos;
    for (int i = 21; i >= 1; --i)
        eventos.append(evento(QStringLiteral("p%1").arg(i), -60 * i, "ana", {"yo"}));
    eventos.append(evento("espera", 60, "ana", {"yo"}));
    EventoAgenda mio = evento("mio", 120, "yo", {"yo"});
    mio.espacioId = QStringLiteral("s1");
    mio.tipo = QStringLiteral("Reunión");
    eventos.append(mio);
    hoja->fijar(datos(eventos));
    EXPECT_EQ(hoja->subtitulo(), QStringLiteral("1 sin responder"));
    QStringList t = hoja->textosFilas();
    ASSERT_GE(t.size(), 6);
    EXPECT_EQ(t[0], QStringLiteral("POR RESPONDER 1"));
    EXPECT_EQ(t[1], QStringLiteral("Evento espera"));
    EXPECT_EQ(t[2], QStringLiteral("PRÓXIMOS 1"));
    EXPECT_EQ(t[4], QStringLiteral("ANTERIORES 20"));
    EXPECT_EQ(t[5], QStringLiteral("Evento p1"));   // the most recent first
    EXPECT_EQ(t.last(), QStringLiteral("Ver más (1)"));
    capturarPng(hoja.get(), "agenda_hoja_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(hoja.get(), "agenda_hoja_oscuro");

    // "Ver más" on its painted link shows them all; again folds them.
    hoja->lista()->scrollToBottom();
    QApplication::processEvents();
    QTest::mouseClick(hoja->lista()->viewport(), Qt::LeftButton, {}, hoja->rectVerMas().center());
    t = hoja->textosFilas();
    EXPECT_TRUE(t.contains(QStringLiteral("ANTERIORES 21")));
    EXPECT_EQ(t.last(), QStringLiteral("Ver menos"));
    hoja->lista()->scrollToBottom();
    QApplication::processEvents();
    QTest::mouseClick(hoja->lista()->viewport(), Qt::LeftButton, {}, hoja->rectVerMas().center());
    EXPECT_EQ(hoja->textosFilas().last(), QStringLiteral("Ver más (1)"));

    // "Asistiré" on the waiting event's painted button calls back with "si"; my own event offers none.
    hoja->lista()->scrollToTop();
    QApplication::processEvents();
    const int fila = hoja->filaDeEvento(QStringLiteral("espera"));
    ASSERT_GE(fila, 0);
    EXPECT_TRUE(hoja->rectRespuesta(hoja->filaDeEvento(QStringLiteral("mio")), QStringLiteral("si")).isEmpty());
    QTest::mouseClick(hoja->lista()->viewport(), Qt::LeftButton, {}, hoja->rectRespuesta(fila, QStringLiteral("no")).center());
    QTest::mouseClick(hoja->lista()->viewport(), Qt::LeftButton, {}, hoja->rectRespuesta(fila, QStringLiteral("si")).center());
    EXPECT_EQ(respuestas, (QList<std::pair<QString, QString>>{{"espera", "no"}, {"espera", "si"}}));
}

TEST_F(HojaAgenda, AvisoYRepartoGuardadoPorRevision)
{
    DatosAgenda d = datos({evento("a", 60, "ana", {"yo"})}, 7);
    hoja->fijar(d);
    const int antes = hoja->memosCalculados();
    // The reference time alone does not split again; a new revision does.
    hoja->setAhora(kAhora.addDays(1));
    EXPECT_EQ(hoja->memosCalculados(), antes);
    EXPECT_EQ(hoja->subtitulo(), QStringLiteral("1 sin responder"));
    d.avisoEscritura = QStringLiteral("No se pudo guardar tu respuesta: sin permiso");
    d.rev = 8;
    hoja->fijar(d);
    EXPECT_EQ(hoja->memosCalculados(), antes + 1);
    EXPECT_EQ(hoja->textosFilas().value(0), QStringLiteral("No se pudo guardar tu respuesta: sin permiso"));
    // The event now lies behind the moved reference time.
    EXPECT_TRUE(hoja->textosFilas().contains(QStringLiteral("ANTERIORES 1")));
}

TEST_F(HojaAgenda, VerMasTraeLasFilasConTransicion)
{
    QList<EventoAgenda> eventos;
    for (int i = 22; i >= 1; --i)
        eventos.append(evento(QStringLiteral("p%1").arg(i), -60 * i, "ana"));
    hoja->fijar(datos(eventos));
    for (const bool reducido : {false, true}) {
        SCOPED_TRACE(reducido ? "reducido" : "con movimiento");
        ConMovimiento movimiento(reducido);
        // The rows change at once; only their painting eases in.
        hoja->setVerTodosPasados(true);
        EXPECT_TRUE(hoja->textosFilas().contains(QStringLiteral("ANTERIORES 22")));
        EXPECT_EQ(hoja->animando(), !reducido);
        if (!reducido)
            capturarPng(hoja.get(), "agenda_ver_mas_entrando");
        QTRY_VERIFY(!hoja->animando());
        hoja->setVerTodosPasados(false);
        EXPECT_EQ(hoja->textosFilas().last(), QStringLiteral("Ver más (2)"));
        EXPECT_EQ(hoja->animando(), !reducido);
        // A new delivery of the store while it fades: its rows are drawn whole.
        hoja->fijar(datos(eventos, 2));
        EXPECT_FALSE(hoja->animando());
    }
}

namespace {

bool filaALaVista(HojaAgendaTrabajo &h, const QString &id)
{
    // The whole card between the list's top and bottom.
    const int fila = h.filaDeEvento(id);
    const QRect r = fila >= 0 ? h.lista()->visualRect(h.lista()->model()->index(fila, 0)) : QRect();
    return r.isValid() && r.top() >= 0 && r.bottom() < h.lista()->viewport()->height();
}

} // namespace

// A notice opens the agenda at its event: its card scrolled into view and outlined, among the
// folded past ones too, and one not listed yet as soon as the store brings it. Scrolling away
// and the store's next answer do not pull the list back.
TEST_F(HojaAgenda, UnAvisoLaAbreEnSuEvento)
{
    QList<EventoAgenda> eventos;
    for (int i = 30; i >= 1; --i)
        eventos.append(evento(QStringLiteral("p%1").arg(i), -60 * i, "ana", {"yo"}));
    for (int i = 1; i <= 12; ++i)
        eventos.append(evento(QStringLiteral("f%1").arg(i), 60 * i, "ana", {"yo"}, {{"yo", "si"}}));
    hoja->fijar(datos(eventos, 1));
    QApplication::processEvents();
    ASSERT_FALSE(filaALaVista(*hoja, "f12"));

    struct Caso {
        const char *nombre, *id;
    };
    for (const Caso &c : {Caso{"próximo, más abajo", "f12"}, Caso{"pasado, entre los plegados", "p27"}}) {
        SCOPED_TRACE(c.nombre);
        hoja->lista()->scrollToTop();
        hoja->mostrarEvento(QString::fromUtf8(c.id));
        QApplication::processEvents();
        EXPECT_EQ(hoja->eventoResaltado(), QString::fromUtf8(c.id));
        EXPECT_TRUE(filaALaVista(*hoja, QString::fromUtf8(c.id)));
    }
    EXPECT_TRUE(hoja->verTodosPasados());
    QTRY_VERIFY(!hoja->animando());   // the past ones it brought in fade in
    capturarPng(hoja.get(), "agenda_hoja_evento_de_un_aviso");

    // Scrolled away, a new answer of the store keeps the list where the user left it.
    hoja->lista()->scrollToTop();
    const int arriba = hoja->lista()->verticalScrollBar()->value();
    hoja->mostrarEvento(QStringLiteral("p27"));
    hoja->fijar(datos(eventos, 2));
    QApplication::processEvents();
    EXPECT_EQ(hoja->lista()->verticalScrollBar()->value(), arriba);

    // An event the store does not hold yet: shown when it comes.
    hoja->mostrarEvento(QStringLiteral("nuevo"));
    EXPECT_EQ(hoja->eventoResaltado(), QStringLiteral("p27"));
    eventos.append(evento("nuevo", 60 * 20, "ana", {"yo"}));
    hoja->fijar(datos(eventos, 3));
    QApplication::processEvents();
    EXPECT_EQ(hoja->eventoResaltado(), QStringLiteral("nuevo"));
    EXPECT_TRUE(filaALaVista(*hoja, "nuevo"));
}
