// The sheets of a message, opened through HojasAcciones against a real embedded service:
// which sheet each id opens, what each answer writes, and that a conversion whose record is
// refused leaves the message as it was.
#include "chat/conversacion/HojaListaMensajes.h"
#include "chat/hojas/HojaEmoji.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/RegistrosChat.h"
#include "kit/SelectorGente.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/ProgramadosStore.h"
#include "permissions/TaPermiso.h"
#include "permissions/TaReglasPermisos.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "work/TareasStore.h"
#include "theme/EntornoTema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QApplication>

using db::Value;

namespace {

constexpr qint64 kT0 = 1772704800000; // 2026-03-05 10:00 UTC

std::string s(const QString &t) { return t.toStdString(); }

struct EntornoHojas : ::testing::Test {
    EntornoServicio e;
    QString ana;
    RelojFalso reloj{QDateTime::fromMSecsSinceEpoch(kT0)};
    std::unique_ptr<MessageStore> msgs;
    std::unique_ptr<ProgramadosStore> programados;
    std::unique_ptr<CarpetasStore> carpetas;
    std::unique_ptr<ChatStore> chats;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<RegistrosChat> registros;
    QWidget ventana;
    std::unique_ptr<HojasAcciones> hojas;
    QStringList irA;
    int vaciados = 0;
    int salidas = 0;

    void SetUp() override
    {
        MessageStore::salidas().clear();
        MessageStore::cuerpos().clear();
        MessageStore::vivas().clear();
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/bea", Value::map({{"nombre", "Bea"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carl", Value::map({{"nombre", "Carlos"}})));
        for (const char *c : {"c1", "c2", "c3"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/chats/") + c,
                                   Value::map({{"titulo", std::string(c) == "c1" ? "General" : (std::string(c) == "c2" ? "Ventas" : "Soporte")},
                                               {"miembros", Value::array({s(ana), "bea"})},
                                               {"ultimoTs", Value(db::Timestamp::fromMillis(kT0))}})));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m" + std::to_string(i),
                                   Value::map({{"texto", "texto " + std::to_string(i)},
                                               {"autorUid", i == 1 ? "bea" : s(ana)},
                                               {"autorNombre", i == 1 ? "Bea" : "Ana"},
                                               {"ts", Value(db::Timestamp::fromMillis(kT0 + i * 1000))}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k1", Value::map({{"nombre", "Facturas"}})));
        msgs = std::make_unique<MessageStore>(*e.db);
        msgs->start("e1", "c1", ana);
        programados = std::make_unique<ProgramadosStore>(*e.db);
        programados->start("e1", "c1", ana);
        carpetas = std::make_unique<CarpetasStore>(*e.db);
        carpetas->start("e1", "c1");
        chats = std::make_unique<ChatStore>(*e.db);
        chats->start("e1", ana);
        dir = std::make_unique<DirectorioStore>(*e.db);
        dir->start("e1");
        ASSERT_TRUE(esperarQue([&] {
            return msgs->todoElChat().size() == 3 && carpetas->carpetas().size() == 1 && chats->chats().size() == 3 &&
                   dir->personas().size() == 3;
        }));
        registros = std::make_unique<RegistrosChat>(*e.db);
        hojas = std::make_unique<HojasAcciones>(contexto("e1"), &ventana);
    }
    void TearDown() override
    {
        hojas.reset();
        msgs->stop();
        programados->stop();
        carpetas->stop();
        chats->stop();
    }

    ContextoHojas contexto(const QString &empresa)
    {
        ContextoHojas c;
        c.db = e.db;
        c.msgs = msgs.get();
        c.programados = programados.get();
        c.carpetas = carpetas.get();
        c.dir = dir.get();
        c.chats = chats.get();
        c.registros = registros.get();
        c.empresaId = empresa;
        c.miUid = ana;
        c.miNombre = QStringLiteral("  Ana  ");
        c.chatId = QStringLiteral("c1");
        c.chatTitulo = QStringLiteral("General");
        c.irA = [this](const QString &id) { irA << id; };
        c.vaciarComposer = [this] { ++vaciados; };
        c.salirDeSeleccion = [this] { ++salidas; };
        c.reloj = &reloj;
        return c;
    }

    Mensaje mensaje(const QString &id) const
    {
        for (const Mensaje &m : msgs->todoElChat())
            if (m.id == id)
                return m;
        return {};
    }
    std::vector<db::Document> consultar(const std::string &ruta)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(ruta).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }
    Value campo(const std::string &ruta, const char *k)
    {
        const auto d = e.leer(ruta);
        return d && d->get(k) ? *d->get(k) : Value("<ausente>");
    }
    template <typename T>
    static T *hijo(QDialog *d, const char *nombre)
    {
        return d ? d->findChild<T *>(QString::fromLatin1(nombre)) : nullptr;
    }
    static void pulsar(QDialog *d, const char *boton)
    {
        QPushButton *b = hijo<QPushButton>(d, boton);
        ASSERT_NE(b, nullptr) << boton;
        ASSERT_TRUE(b->isEnabled()) << boton;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace

TEST_F(EntornoHojas, CadaTipoAbreSuHojaYSoloUnaALaVez)
{
    const Mensaje m = mensaje("m0");
    const struct {
        const char *tipo;
        const char *hoja;
    } casos[] = {
        {"editar", "hojaEditar"},       {"reenviar", "hojaReenviar"},    {"reacciones", "hojaReacciones"},
        {"carpeta", "hojaCarpeta"},     {"encuesta", "hojaEncuesta"},    {"programar", "hojaProgramar"},
        {"tarea", "hojaConvertir"},     {"recordatorio", "hojaConvertir"}, {"compromiso", "hojaConvertir"},
        {"decision", "hojaConvertir"},  {"cerrarRegistro", "hojaCierreRegistro"}, {"encuestas", "hojaEncuestas"},
        {"fijados", "hojaFijados"}, {"importantes", "hojaImportantes"}, {"emoji", "hojaEmoji"},
    };
    QPointer<QDialog> anterior;
    for (const auto &c : casos) {
        QDialog *d = hojas->abrir(QString::fromLatin1(c.tipo), m);
        ASSERT_NE(d, nullptr) << c.tipo;
        EXPECT_EQ(d->objectName(), QLatin1String(c.hoja)) << c.tipo;
        EXPECT_TRUE(d->isVisible()) << c.tipo;
        EXPECT_EQ(d->windowModality(), Qt::WindowModal) << c.tipo;
        EXPECT_EQ(hojas->hoja(), d);
        girar(0);
        EXPECT_TRUE(anterior.isNull() || !anterior->isVisible()) << "la hoja anterior sigue abierta al abrir " << c.tipo;
        anterior = d;
    }
    // Every id the menu may ask for is handled.
    EXPECT_EQ(HojasAcciones::tipos().size(), int(std::size(casos)) + 1);
    // Going to a message needs no sheet; without one it lists the pinned messages.
    EXPECT_EQ(hojas->abrir("irA", m), nullptr);
    EXPECT_EQ(irA, QStringList{"m0"});
    EXPECT_TRUE(anterior.isNull() || !anterior->isVisible());
    EXPECT_EQ(hojas->hoja(), nullptr);
    QDialog *lista = hojas->abrir("irA", Mensaje{});
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->objectName(), QLatin1String("hojaFijados"));
    EXPECT_EQ(hojas->abrir("desconocido", m), nullptr);
    // Escape closes a sheet without answering.
    QDialog *ed = hojas->abrir("editar", m);
    QTest::keyClick(ed, Qt::Key_Escape);
    girar(0);
    EXPECT_EQ(hojas->hoja(), nullptr);
}

TEST_F(EntornoHojas, EditarYCarpeta)
{
    QDialog *d = hojas->abrir("editar", mensaje("m0"));
    auto *campo = hijo<QPlainTextEdit>(d, "texto");
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->toPlainText(), QStringLiteral("texto 0"));
    EXPECT_FALSE(hijo<QPushButton>(d, "principal")->isEnabled()); // nothing changed yet
    campo->setPlainText(QStringLiteral("   "));
    EXPECT_FALSE(hijo<QPushButton>(d, "principal")->isEnabled());
    campo->setPlainText(QStringLiteral("texto nuevo"));
    pulsar(d, "principal");
    ASSERT_TRUE(esperarQue([&] { return mensaje("m0").texto == QLatin1String("texto nuevo"); }));
    EXPECT_TRUE(mensaje("m0").editado);

    // Into a folder, then out of it ("Sin carpeta" is the first row).
    for (const auto &[fila, esperado] : {std::pair{1, std::optional<QString>("k1")}, std::pair{0, std::optional<QString>()}}) {
        auto *h = qobject_cast<HojaCarpeta *>(hojas->abrir("carpeta", mensaje("m1")));
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->lista()->model()->rowCount(), 2);
        EXPECT_EQ(h->lista()->model()->index(1, 0).data().toString(), QStringLiteral("Facturas"));
        h->elegirFila(fila);
        ASSERT_TRUE(esperarQue([&] { return mensaje("m1").carpetaId == esperado; })) << fila;
    }
}

TEST_F(EntornoHojas, ReenviarVariosEnOrdenYSalirDeLaSeleccion)
{
    const QList<Mensaje> sel = {mensaje("m2"), mensaje("m0"), mensaje("m1")};
    auto *h = qobject_cast<HojaReenviar *>(hojas->abrirReenviarVarios(sel));
    ASSERT_NE(h, nullptr);
    // Every chat is a destination, the one the messages come from too; the search filters by title.
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Reenviar 3 mensajes"));
    EXPECT_EQ(h->textoEncabezado()->text(), QStringLiteral("3 mensajes seleccionados"));
    EXPECT_EQ(h->lista()->model()->rowCount(), 3);
    h->campoBusqueda()->setText(QStringLiteral("ven"));
    ASSERT_EQ(h->lista()->model()->rowCount(), 1);
    h->elegirFila(0);
    EXPECT_EQ(salidas, 1);
    girar(0);
    EXPECT_EQ(hojas->hoja(), nullptr);
    std::vector<db::Document> copias;
    ASSERT_TRUE(esperarQue([&] {
        copias = consultar("empresas/e1/chats/c2/mensajes");
        return copias.size() == 3;
    }));
    QStringList textos;
    for (const db::Document &d : copias)
        textos << QString::fromStdString(d.get("texto")->stringValue());
    EXPECT_EQ(QSet<QString>(textos.begin(), textos.end()), (QSet<QString>{"texto 2", "texto 0", "texto 1"}));
}

TEST_F(EntornoHojas, ProgramarRecortaVaciaElComposerYSeCancela)
{
    // Ahead of the real clock: the service delivers (and moves on) the ones whose time has passed.
    const QDateTime manana = QDateTime::currentDateTime().addDays(30);
    const QDateTime cuando(manana.date(), QTime(manana.time().hour(), manana.time().minute()));
    // Only spaces: nothing written, the composer still emptied.
    EXPECT_FALSE(hojas->programar(QStringLiteral("  \n "), cuando, "unica"));
    EXPECT_EQ(vaciados, 1);

    Mensaje borrador;
    borrador.texto = QStringLiteral("  Recordad la reunión\n");
    QDialog *d = hojas->abrir("programar", borrador);
    auto *h = qobject_cast<HojaProgramar *>(d);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->campoFecha()->dateTime(), reloj.ahora().addSecs(3600));
    h->campoFecha()->setDateTime(cuando);
    h->selectorFrecuencia()->setCurrentIndex(2);
    pulsar(d, "principal");
    EXPECT_EQ(vaciados, 2);
    const std::string col = "empresas/e1/usuarios/" + s(ana) + "/programados";
    std::vector<db::Document> docs;
    ASSERT_TRUE(esperarQue([&] {
        docs = consultar(col);
        return docs.size() == 1;
    }));
    const db::Document &p = docs.front();
    EXPECT_EQ(*p.get("texto"), Value("Recordad la reunión"));
    EXPECT_EQ(*p.get("autorNombre"), Value("Ana"));
    EXPECT_EQ(*p.get("frecuencia"), Value("semanal"));
    EXPECT_EQ(*p.get("chatTitulo"), Value("General"));
    EXPECT_EQ(p.get("enviarEn")->timestampValue().toMillis(), cuando.toMSecsSinceEpoch());

    // The sheet lists it live under its heading, and cancels it; "Cancelar programado" waits for
    // a row and says so. With nothing left the heading and the list go: the form alone.
    auto *h2 = qobject_cast<HojaProgramar *>(hojas->abrir("programar", Mensaje{}));
    h2->show();
    ASSERT_TRUE(esperarQue([&] { return h2->lista()->model()->rowCount() == 1; }));
    EXPECT_TRUE(h2->seccionProgramados()->isVisible());
    EXPECT_TRUE(h2->lista()->model()->index(0, 0).data().toString().contains(QStringLiteral("Cada semana")));
    EXPECT_FALSE(h2->botonPrincipal()->isEnabled());
    EXPECT_FALSE(h2->botonCancelarProgramado()->isEnabled());
    EXPECT_EQ(h2->botonCancelarProgramado()->toolTip(), QStringLiteral("Elige en la lista el mensaje que ya no quieres enviar"));
    QListView *lista = h2->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_TRUE(h2->botonCancelarProgramado()->isEnabled());
    EXPECT_EQ(h2->botonCancelarProgramado()->toolTip(), QStringLiteral("No se enviará el mensaje programado elegido"));
    capturarPng(h2, QStringLiteral("chat_hoja_programar_con_lista"));
    QTest::mouseClick(h2->botonCancelarProgramado(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return consultar(col).empty() && h2->lista()->model()->rowCount() == 0; }));
    EXPECT_FALSE(h2->seccionProgramados()->isVisible());
    EXPECT_FALSE(h2->botonCancelarProgramado()->isEnabled());
}

// "Programar" is for a later time only: a time that is not after now disables it and says why in
// red under the time; the sheet looks again when the chosen time passes while it is open, and a
// past time handed to the writer writes nothing and leaves the composer's text. Before, a past
// time was taken and the service sent the message at once.
TEST_F(EntornoHojas, ProgramarSoloParaMasTarde)
{
    Mensaje borrador;
    borrador.texto = QStringLiteral("Recordad la reunión");
    auto *h = qobject_cast<HojaProgramar *>(hojas->abrir("programar", borrador));
    ASSERT_NE(h, nullptr);
    h->show();
    const QString pasada = QStringLiteral("La hora de envío ya pasó. Elige una hora futura.");
    const struct {
        const char *caso;
        qint64 desdeAhoraSeg;
        bool programa;
    } casos[] = {
        {"dentro de una hora, la propuesta", 3600, true},
        {"hace un minuto", -60, false},
        {"ahora mismo", 0, false},
        {"ayer", -86400, false},
        {"dentro de dos minutos", 120, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        h->campoFecha()->setDateTime(reloj.ahora().addSecs(c.desdeAhoraSeg));
        EXPECT_EQ(h->botonPrincipal()->isEnabled(), c.programa);
        EXPECT_EQ(h->nota()->isVisible(), !c.programa);
        EXPECT_EQ(h->nota()->text(), c.programa ? QString() : pasada);
        EXPECT_EQ(h->botonPrincipal()->toolTip(), c.programa ? QString() : pasada);
    }
    // Two minutes ahead, and the sheet stays open three: the time passes under the user's eyes.
    reloj.avanzar(180'000);
    EXPECT_FALSE(h->botonPrincipal()->isEnabled());
    EXPECT_EQ(h->nota()->text(), pasada);
    capturarPng(h, "chat_programar_hora_pasada");
    capturarOscuro(h, QStringLiteral("chat_programar_hora_pasada"));
    QTest::mouseClick(h->botonPrincipal(), Qt::LeftButton);
    EXPECT_TRUE(h->isVisible());
    // An empty text says so on the button, not in red.
    h->campoFecha()->setDateTime(reloj.ahora().addSecs(600));
    h->campoTexto()->setPlainText(QStringLiteral(" \t "));
    EXPECT_FALSE(h->botonPrincipal()->isEnabled());
    EXPECT_FALSE(h->nota()->isVisible());
    EXPECT_EQ(h->botonPrincipal()->toolTip(), QStringLiteral("Escribe el mensaje que quieres enviar."));
    h->close();

    // The writer: a past time writes nothing and keeps the composer.
    const int antes = vaciados;
    EXPECT_FALSE(hojas->programar(QStringLiteral("Recordad la reunión"), reloj.ahora().addSecs(-60), "unica"));
    EXPECT_FALSE(hojas->programar(QStringLiteral("Recordad la reunión"), reloj.ahora(), "unica"));
    EXPECT_EQ(vaciados, antes);
    girar(100);
    EXPECT_TRUE(consultar("empresas/e1/usuarios/" + s(ana) + "/programados").empty());

    // The service keeps its own time: this app's clock is months behind it, so an hour after the
    // app's now is long past for the service, which refuses it; the text comes back with why.
    QStringList rechazos;
    ContextoHojas conAviso = contexto("e1");
    conAviso.programadoRechazado = [&](const QString &t, const QString &por) { rechazos << t << por; };
    hojas->ponerContexto(conAviso);
    EXPECT_TRUE(hojas->programar(QStringLiteral("  Recordad la reunión\n"), reloj.ahora().addSecs(3600), "unica"));
    ASSERT_TRUE(esperarQue([&] { return rechazos.size() == 2; }));
    EXPECT_EQ(rechazos.at(0), QStringLiteral("  Recordad la reunión\n"));
    EXPECT_EQ(rechazos.at(1), pasada);
    EXPECT_TRUE(consultar("empresas/e1/usuarios/" + s(ana) + "/programados").empty());
}

TEST_F(EntornoHojas, EncuestaSoloConPreguntaYDosOpciones)
{
    QDialog *d = hojas->abrir("encuesta", Mensaje{});
    auto *h = qobject_cast<HojaNuevaEncuesta *>(d);
    ASSERT_NE(h, nullptr);
    QPushButton *publicar = h->botonPrincipal();
    h->campoPregunta()->setText(QStringLiteral("¿Cuándo?"));
    h->camposOpciones()[0]->setText(QStringLiteral("Lunes"));
    EXPECT_FALSE(publicar->isEnabled());
    h->camposOpciones()[1]->setText(QStringLiteral("   "));
    EXPECT_FALSE(publicar->isEnabled());
    h->anadirOpcion();
    h->camposOpciones()[2]->setText(QStringLiteral("Martes"));
    EXPECT_TRUE(publicar->isEnabled());
    h->campoPregunta()->setText(QStringLiteral(" "));
    EXPECT_FALSE(publicar->isEnabled());
    h->campoPregunta()->setText(QStringLiteral("¿Cuándo?"));
    for (int i = 0; i < 20; ++i)
        h->anadirOpcion();
    EXPECT_EQ(h->camposOpciones().size(), HojaNuevaEncuesta::kMaxOpciones);
    EXPECT_FALSE(h->botonAnadir()->isEnabled());
    pulsar(d, "principal");
    const bool hay = esperarQue([&] {
        for (const Mensaje &m : msgs->todoElChat())
            if (m.tipo == QLatin1String("encuesta"))
                return m.opciones == QStringList{"Lunes", "Martes"} && m.pregunta == QStringLiteral("¿Cuándo?");
        return false;
    });
    ASSERT_TRUE(hay);
}

// The poll sheet's options: a remove button on each row while there are three or more (the later
// ones move up and are numbered again), "Añadir opción" puts the cursor in the new option and at
// ten options is disabled with the reason. Before, an option once added could not be taken away.
TEST_F(EntornoHojas, EncuestaQuitaOpcionesYDiceElTope)
{
    QDialog *d = hojas->abrir("encuesta", Mensaje{});
    auto *h = qobject_cast<HojaNuevaEncuesta *>(d);
    ASSERT_NE(h, nullptr);
    QApplication::setActiveWindow(h);
    ASSERT_TRUE(QTest::qWaitForWindowActive(h));
    const auto visibles = [h] {
        int n = 0;
        for (QToolButton *q : h->botonesQuitar())
            n += q->isVisible();
        return n;
    };
    EXPECT_EQ(visibles(), 0);   // two options: nothing to remove
    QTest::mouseClick(h->botonAnadir(), Qt::LeftButton);
    ASSERT_EQ(h->camposOpciones().size(), 3);
    EXPECT_TRUE(esperarQue([&] { return QApplication::focusWidget() == h->camposOpciones()[2]; }));
    EXPECT_TRUE(esperarQue([&] { return visibles() == 3; }));   // the new row is laid out
    h->camposOpciones()[0]->setText(QStringLiteral("Lunes"));
    h->camposOpciones()[1]->setText(QStringLiteral("Martes"));
    h->camposOpciones()[2]->setText(QStringLiteral("Miércoles"));
    capturarPng(h, "hoja_encuesta_opciones");
    EXPECT_EQ(h->botonesQuitar()[0]->toolTip(), QStringLiteral("Quitar la opción 1"));
    EXPECT_EQ(h->botonesQuitar()[0]->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(h->botonesQuitar()[0], Qt::LeftButton);
    ASSERT_EQ(h->camposOpciones().size(), 2);
    EXPECT_EQ(h->camposOpciones()[0]->text(), QStringLiteral("Martes"));
    EXPECT_EQ(h->camposOpciones()[1]->text(), QStringLiteral("Miércoles"));
    EXPECT_EQ(h->camposOpciones()[0]->placeholderText(), QStringLiteral("Opción 1"));
    EXPECT_EQ(h->camposOpciones()[1]->placeholderText(), QStringLiteral("Opción 2"));
    EXPECT_EQ(visibles(), 0);
    h->quitarOpcion(0);   // two left: stays
    EXPECT_EQ(h->camposOpciones().size(), 2);
    while (h->camposOpciones().size() < HojaNuevaEncuesta::kMaxOpciones)
        QTest::mouseClick(h->botonAnadir(), Qt::LeftButton);
    EXPECT_FALSE(h->botonAnadir()->isEnabled());
    EXPECT_EQ(h->botonAnadir()->toolTip(), QStringLiteral("Una encuesta lleva como mucho 10 opciones"));
    QTest::mouseClick(h->botonesQuitar()[9], Qt::LeftButton);
    EXPECT_TRUE(h->botonAnadir()->isEnabled());
    EXPECT_TRUE(h->botonAnadir()->toolTip().isEmpty());
}

// Tab walks the poll sheet as it reads: the question, each option in order, then "Añadir
// opción"; an added option takes its place before the button.
TEST_F(EntornoHojas, EncuestaTabulaEnOrden)
{
    QDialog *d = hojas->abrir("encuesta", Mensaje{});
    auto *h = qobject_cast<HojaNuevaEncuesta *>(d);
    ASSERT_NE(h, nullptr);
    QApplication::setActiveWindow(h);
    ASSERT_TRUE(QTest::qWaitForWindowActive(h));
    h->campoPregunta()->setFocus();
    ASSERT_TRUE(esperarQue([&] { return QApplication::focusWidget() == h->campoPregunta(); }));
    const auto recorrido = [&](int pasos) {
        QList<QWidget *> r;
        for (int i = 0; i < pasos; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            r << QApplication::focusWidget();
        }
        return r;
    };
    const QList<QLineEdit *> ops = h->camposOpciones();
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(recorrido(3), (QList<QWidget *>{ops[0], ops[1], h->botonAnadir()}));
    QTest::keyClick(h->botonAnadir(), Qt::Key_Space);   // "Añadir opción" from the keyboard
    ASSERT_EQ(h->camposOpciones().size(), 3);
    ASSERT_TRUE(esperarQue([&] { return h->camposOpciones()[2]->isVisible(); }));   // laid out
    h->camposOpciones()[1]->setFocus();
    ASSERT_TRUE(esperarQue([&] { return QApplication::focusWidget() == h->camposOpciones()[1]; }));
    EXPECT_EQ(recorrido(2), (QList<QWidget *>{h->camposOpciones()[2], h->botonAnadir()}));
}

TEST_F(EntornoHojas, ListaDeEncuestasVotaQuitaYAbreUnaNueva)
{
    msgs->enviarEncuesta(QStringLiteral("¿Cuándo?"), {QStringLiteral("Lunes"), QStringLiteral("Martes")}, "Ana");
    auto *h = qobject_cast<HojaEncuestas *>(hojas->abrir("encuestas", Mensaje{}));
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(esperarQue([&] { return h->lista()->model()->rowCount() == 1; }));
    EXPECT_EQ(h->lista()->model()->index(0, 0).data().toString(), QStringLiteral("¿Cuándo? · 0 votos"));
    h->elegir(0);
    ASSERT_EQ(h->opciones()->model()->rowCount(), 2);
    h->opciones()->setCurrentIndex(h->opciones()->model()->index(1, 0));
    EXPECT_EQ(h->botonVotar()->text(), QStringLiteral("Votar"));
    QTest::mouseClick(h->botonVotar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        return h->opciones()->model()->index(1, 0).data().toString() == QStringLiteral("Martes — 1 voto · 100 %");
    }));
    EXPECT_EQ(hojas->hoja(), h); // voting keeps the sheet
    EXPECT_EQ(h->opciones()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(h->botonVotar()->text(), QStringLiteral("Quitar mi voto"));
    QTest::mouseClick(h->botonVotar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return h->lista()->model()->index(0, 0).data().toString() == QStringLiteral("¿Cuándo? · 0 votos"); }));
    QTest::mouseClick(h->botonNueva(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return hojas->hoja() && hojas->hoja()->objectName() == QLatin1String("hojaEncuesta"); }));
}

TEST_F(EntornoHojas, ReaccionesDicenQuienYCambianLaMia)
{
    Mensaje m;
    m.miUid = "yo";
    m.reacciones = {{"bea", {"👍"}}, {"yo", {"👍", "🚀"}}, {"carl", {"👍"}}};
    const auto nombre = [](const QString &u) { return u == "bea" ? QStringLiteral("Bea") : QStringLiteral("Carlos"); };
    // One row per person, by uid (not by name), with his emojis in the order he added them.
    EXPECT_EQ(HojaReacciones::filas(m, nombre), (QStringList{"Bea\t👍", "Carlos\t👍", "Carlos\t👍 🚀"}));
    EXPECT_TRUE(HojaReacciones::filas(Mensaje{}, nombre).isEmpty());

    auto *h = qobject_cast<HojaReacciones *>(hojas->abrir("reacciones", mensaje("m1")));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->windowTitle(), QStringLiteral("¿Quién reaccionó?"));
    EXPECT_EQ(h->lista()->model()->rowCount(), 0);
    EXPECT_FALSE(h->vacio()->isHidden());   // "Sin reacciones"
    QTest::mouseClick(h->findChild<QPushButton *>(QStringLiteral("reaccion:👍")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        const QModelIndex i = h->lista()->model()->index(0, 0);
        return i.isValid() && i.data(Qt::UserRole + 2).toString() == QStringLiteral("👍") &&
               i.data(Qt::UserRole).toString() == ana;
    }));
    EXPECT_TRUE(h->vacio()->isHidden());
    EXPECT_EQ(hojas->hoja(), h); // the sheet stays
    QTest::mouseClick(h->findChild<QPushButton *>(QStringLiteral("reaccion:👍")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return mensaje("m1").reacciones.isEmpty(); }));
}

TEST_F(EntornoHojas, ElSelectorDeEmojisAlternaMiReaccionYCierra)
{
    // A click on a painted cell reacts and closes; choosing the same emoji again takes it back.
    const QString cohete = QString::fromUtf8("🚀");
    for (const bool esperada : {true, false}) {
        auto *h = qobject_cast<HojaEmoji *>(hojas->abrir("emoji", mensaje("m1")));
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(h));
        QTest::keyClicks(h->campoBusqueda(), QStringLiteral("rocket"));
        ASSERT_EQ(h->rejilla()->secciones().size(), 1);
        QTest::mouseClick(h->rejilla(), Qt::LeftButton, {}, h->rejilla()->celda(0, 0).center());
        ASSERT_TRUE(esperarQue([&] { return mensaje("m1").reacciones.value(ana).contains(cohete) == esperada; }))
            << esperada;
        EXPECT_EQ(hojas->hoja(), nullptr);
    }
}

TEST_F(EntornoHojas, FijadosIrYQuitar)
{
    msgs->togglePin(mensaje("m1"));
    ASSERT_TRUE(esperarQue([&] { return msgs->fijados().size() == 1; }));
    auto *h = qobject_cast<HojaListaMensajes *>(hojas->abrir("irA", Mensaje{}));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->ids(), QStringList{"m1"});
    ASSERT_TRUE(h->elegir("m1"));
    h->botonQuitar()->click();
    EXPECT_EQ(hojas->hoja(), h); // removing keeps the sheet, which follows the store
    ASSERT_TRUE(esperarQue([&] { return msgs->fijados().isEmpty() && h->ids().isEmpty(); }));
    msgs->togglePin(mensaje("m2"));
    ASSERT_TRUE(esperarQue([&] { return h->ids() == QStringList{"m2"}; }));
    ASSERT_TRUE(h->elegir("m2"));
    h->botonIr()->click();
    EXPECT_EQ(irA, QStringList{"m2"});
    // The important ones: "Quitar importante" drops the mark.
    msgs->toggleImportante(mensaje("m0"));
    ASSERT_TRUE(esperarQue([&] { return msgs->importantes().size() == 1; }));
    h = qobject_cast<HojaListaMensajes *>(hojas->abrir("importantes", Mensaje{}));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Mensajes importantes"));
    ASSERT_TRUE(h->elegir("m0"));
    EXPECT_EQ(h->botonQuitar()->text(), QStringLiteral("Quitar importante"));
    h->botonQuitar()->click();
    ASSERT_TRUE(esperarQue([&] { return msgs->importantes().isEmpty(); }));
    EXPECT_EQ(msgs->fijados().size(), 1);
}

// The sheet passes what the user chose; every kind writes its record, a task keeps its date.
TEST_F(EntornoHojas, ConvertirDesdeLaHojaEscribeElRegistro)
{
    const QDateTime elegida(QDate(2026, 3, 12), QTime(15, 30));
    const QDateTime nueve(QDate(2026, 3, 12), QTime(9, 0));
    const struct {
        const char *tipo;
        const char *msg;
        bool conFecha;
        int responsable; // row of the combo (0: nobody)
        std::string coleccion;
        const char *campoFecha;
        std::optional<qint64> fecha;
        const char *tarjeta;   // the card the message shows afterwards
    } casos[] = {
        {"tarea", "m0", true, 1, "empresas/e1/tareas", "venceTs", nueve.toMSecsSinceEpoch(), "tarea"},
        {"compromiso", "m1", true, 0, "empresas/e1/acuerdos", "venceTs", nueve.toMSecsSinceEpoch(), "compromiso"},
        {"decision", "m2", false, 2, "empresas/e1/decisiones", "venceTs", std::nullopt, "decision"},
        // A reminder is the user's own: m0 stays the task card it was, for everybody.
        {"recordatorio", "m0", true, -1, "empresas/e1/usuarios/" + s(ana) + "/recordatorios", "fecha",
         elegida.toMSecsSinceEpoch(), "tarea"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        QSignalSpy fin(hojas.get(), &HojasAcciones::conversionTerminada);
        auto *h = qobject_cast<HojaConvertir *>(hojas->abrir(c.tipo, mensaje(c.msg)));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->selectorResponsable() == nullptr, c.responsable < 0);
        h->campoTitulo()->setText(QStringLiteral("Registro ") + c.tipo);
        h->conFecha()->setChecked(c.conFecha);
        h->campoFecha()->setDateTime(elegida);
        if (h->selectorResponsable())
            h->selectorResponsable()->setCurrentIndex(c.responsable);
        pulsar(h, "principal");
        ASSERT_TRUE(fin.wait(5000) || fin.size() == 1);
        EXPECT_TRUE(fin.front().at(1).toBool());
        std::vector<db::Document> docs;
        ASSERT_TRUE(esperarQue([&] {
            docs = consultar(c.coleccion);
            return docs.size() == 1;
        }));
        const db::Document &d = docs.front();
        EXPECT_EQ(*d.get("mensajeOrigenId"), Value(c.msg));
        const Value *f = d.get(c.campoFecha);
        if (c.fecha) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->timestampValue().toMillis(), *c.fecha);
        } else {
            EXPECT_TRUE(f == nullptr || f->isNull());
        }
        ASSERT_TRUE(esperarQue([&] { return mensaje(c.msg).registroTipo == QLatin1String(c.tarjeta); }));
        EXPECT_EQ(mensaje(c.msg).titulo, QStringLiteral("Registro ") + c.tarjeta);
    }
    // Nothing of the reminder reached the shared message.
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/m0", "registroTipo"), Value("tarea"));
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/m0", "titulo"), Value("Registro tarea"));
    // The responsible person chosen in the sheet (rows sorted by name: Ana, Bea, Carlos).
    EXPECT_EQ(*consultar("empresas/e1/tareas").front().get("asignadoUid"), Value(s(ana)));
    EXPECT_EQ(*consultar("empresas/e1/decisiones").front().get("responsableUid"), Value("bea"));
    // The conversions told the shared record store: the card of m1 finds its record without a lookup.
    VigiaRegistro vigia(*registros);
    vigia.arrancar(mensaje("m1"), "e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return vigia.vista().datos.has_value(); }));
    EXPECT_EQ(registros->consultasResolver(), 0);
    EXPECT_EQ(vigia.ruta(), std::optional<QString>(QString::fromStdString(consultar("empresas/e1/acuerdos").front().path().toString())));
}

// A conversion marks the message first; when the record is refused, the mark goes away (or back
// to what the message was before).
TEST_F(EntornoHojas, ConversionRechazadaDeshaceLaMarca)
{
    // Records go to a company Ana is not a member of: the service refuses each one.
    hojas->ponerContexto(contexto("e2"));
    // m2 was already a commitment: it must get that back.
    msgs->convertirRegistro(mensaje("m2"), "compromiso", "Antes", QDateTime::fromMSecsSinceEpoch(kT0));
    ASSERT_TRUE(esperarQue([&] { return mensaje("m2").registroTipo == QLatin1String("compromiso"); }));
    const struct {
        RegistroDeChat tipo;
        const char *msg;
        const char *tipoFinal;
        const char *tituloFinal;
        bool marca;   // the message shows the card while the record is written
    } casos[] = {
        {RegistroDeChat::tarea, "m0", "", "", true},
        {RegistroDeChat::compromiso, "m1", "", "", true},
        {RegistroDeChat::recordatorio, "m0", "", "", false},   // the user's own: never on the message
        {RegistroDeChat::decision, "m2", "compromiso", "Antes", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.msg);
        // Watch the message: the mark must be seen, then undone.
        bool marcado = false;
        QMetaObject::Connection vigia = QObject::connect(msgs.get(), &MessageStore::cambio, [&] {
            marcado = marcado || mensaje(c.msg).titulo == QLatin1String("Nuevo");
        });
        const auto id = QCoro::waitFor(hojas->convertir(mensaje(c.msg), c.tipo, "Nuevo", reloj.ahora(), std::nullopt));
        EXPECT_FALSE(id.has_value());
        ASSERT_TRUE(esperarQue([&] {
            const Mensaje m = mensaje(c.msg);
            return marcado == c.marca && m.registroTipo == QLatin1String(c.tipoFinal) && m.titulo == QLatin1String(c.tituloFinal);
        })) << s(mensaje(c.msg).registroTipo) << " / " << s(mensaje(c.msg).titulo);
        QObject::disconnect(vigia);
    }
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/m0", "registroTipo"), Value("<ausente>"));
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/m2", "titulo"), Value("Antes"));
    // The conversation closed while the record was being written: the mark is still undone.
    {
        auto tarea = hojas->convertir(mensaje("m1"), RegistroDeChat::compromiso, "Otra vez", std::nullopt, std::nullopt);
        msgs->stop();
        msgs.reset();
        EXPECT_FALSE(QCoro::waitFor(std::move(tarea)).has_value());
        girar(100);
        ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/c1/mensajes/m1", "titulo") == Value("<ausente>"); }));
        EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/m1", "registroTipo"), Value("<ausente>"));
        msgs = std::make_unique<MessageStore>(*e.db);
        msgs->start("e1", "c1", ana);
        hojas->ponerContexto(contexto("e2"));
        ASSERT_TRUE(esperarQue([&] { return msgs->todoElChat().size() == 3; }));
    }
    // Back to the commitment it was, with its own date, not the one chosen for the refused record.
    EXPECT_FALSE(QCoro::waitFor(hojas->convertir(mensaje("m2"), RegistroDeChat::tarea, "Nuevo", reloj.ahora().addDays(3), std::nullopt)));
    ASSERT_TRUE(esperarQue([&] { return mensaje("m2").titulo == QLatin1String("Antes"); }));
    EXPECT_EQ(mensaje("m2").cuando, QDateTime::fromMSecsSinceEpoch(kT0));
    EXPECT_EQ(mensaje("m2").registroTipo, QStringLiteral("compromiso"));
    // A blank title changes nothing at all.
    EXPECT_FALSE(QCoro::waitFor(hojas->convertir(mensaje("m1"), RegistroDeChat::compromiso, "  ", {}, {})));
}

TEST_F(EntornoHojas, Capturas)
{
    Mensaje m = mensaje("m1");
    m.reacciones = {{"bea", {"👍"}}, {ana, {"👍", "🚀"}}};
    m.miUid = ana;
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        for (const char *tipo : {"reenviar", "reacciones", "programar", "tarea", "encuesta", "carpeta"}) {
            QDialog *d = hojas->abrir(tipo, m);
            ASSERT_NE(d, nullptr);
            girar(0);
            EXPECT_FALSE(capturarPng(d, QStringLiteral("hoja_%1_%2").arg(tipo, oscuro ? "oscuro" : "claro")).isEmpty());
        }
    }
    hojas->cerrar();
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

// A task's responsible is limited to what the user's position allows: without the permission to
// assign tasks only "Sin responsable" and herself, with the gate's reason under the list, and a
// responsible the position refuses is not written; an administrator sees everybody; commitments
// list everybody whatever the position.
TEST_F(EntornoHojas, ElResponsableDeUnaTareaSegunElPuesto)
{
    ASSERT_TRUE(esperarQue([&] { return dir->personas().size() == 3; }));
    const auto entradas = [](QComboBox *c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemData(i).toString();
        return r;
    };
    TaReglasPermisos sinPermiso;
    sinPermiso.miUid = ana;
    sinPermiso.config.base.insert(TaPermisos::clave(TaPermiso::asignarTareas), false);
    TaReglasPermisos admin = sinPermiso;
    admin.esAdmin = true;
    struct Caso {
        const char *nombre;
        const TaReglasPermisos *reglas;
        const char *tipo;
        QStringList responsables;
        bool pie;
    };
    const std::vector<Caso> casos = {
        {"tarea sin permiso", &sinPermiso, "tarea", {"", ana}, true},
        {"tarea de un admin", &admin, "tarea", {"", ana, "bea", "carl"}, false},
        {"compromiso sin permiso", &sinPermiso, "compromiso", {"", ana, "bea", "carl"}, false},
    };
    for (const Caso &c : casos) {
        ContextoHojas ctx = contexto("e1");
        ctx.reglas = c.reglas;
        hojas->ponerContexto(ctx);
        auto *h = qobject_cast<HojaConvertir *>(hojas->abrir(c.tipo, mensaje("m1")));
        ASSERT_NE(h, nullptr) << c.nombre;
        QStringList esperadas = c.responsables;
        QStringList vistas = entradas(h->selectorResponsable());
        std::sort(esperadas.begin(), esperadas.end());
        std::sort(vistas.begin(), vistas.end());
        EXPECT_EQ(vistas, esperadas) << c.nombre;
        EXPECT_EQ(h->pieResponsable()->isVisibleTo(h), c.pie) << c.nombre;
        if (c.pie) {
            EXPECT_EQ(h->pieResponsable()->text(),
                      "Tu puesto no puede asignar tareas a otras personas. Pídeselo a un administrador.");
        }
        hojas->cerrar();
    }
}

// A task's observers are chosen in the people picker the "Observadores" row shows (the responsible
// left out of it) and written with the task, without the responsible.
TEST_F(EntornoHojas, ObservadoresDeUnaTarea)
{
    ASSERT_TRUE(esperarQue([&] { return dir->personas().size() == 3; }));
    TaReglasPermisos admin;
    admin.miUid = ana;
    admin.esAdmin = true;
    ContextoHojas ctx = contexto("e1");
    ctx.reglas = &admin;
    hojas->ponerContexto(ctx);
    auto *h = qobject_cast<HojaConvertir *>(hojas->abrir("tarea", mensaje("m1")));
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->filaObservadores(), nullptr);
    EXPECT_EQ(h->filaObservadores()->text(), "Observadores: Nadie  ›");
    h->selectorResponsable()->setCurrentIndex(h->selectorResponsable()->findData("bea"));
    QTest::mouseClick(h->filaObservadores(), Qt::LeftButton);
    SelectorGente *sel = h->selectorObservadores();
    ASSERT_TRUE(sel->isVisibleTo(h));
    QListView *l = sel->lista();
    ASSERT_EQ(l->model()->rowCount(), 2);   // Ana and Carlos: the responsible is not offered
    for (int f : {1, 0}) {
        const QRect r = l->visualRect(l->model()->index(f, 0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
    }
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(h, QStringLiteral("hoja_observadores_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(h->botonAtras(), Qt::LeftButton);
    EXPECT_TRUE(h->campoTitulo()->isVisibleTo(h));
    EXPECT_EQ(h->filaObservadores()->text(), "Observadores: Carlos, Ana  ›");
    QTest::mouseClick(h->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse("empresas/e1/tareas").value()));
        return r.ok() && r.value().size() == 1;
    }));
    auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse("empresas/e1/tareas").value()));
    const db::Document tarea = r.value().front();
    ASSERT_NE(tarea.get("observadores"), nullptr);
    EXPECT_EQ(*tarea.get("observadores"), Value::array({"carl", s(ana)}));
    ASSERT_NE(tarea.get("asignadoUid"), nullptr);
    EXPECT_EQ(*tarea.get("asignadoUid"), Value("bea"));
}

// A task made from a message reaches the company's task store as the task window reads it: its
// title, the responsible person with her name, its due date at 9:00, its creation time, the chat.
TEST_F(EntornoHojas, LaTareaDeUnMensajeLlegaAlAlmacenDeTareas)
{
    TaReglasPermisos admin;
    admin.miUid = ana;
    admin.esAdmin = true;
    ContextoHojas ctx = contexto("e1");
    ctx.reglas = &admin;
    hojas->ponerContexto(ctx);
    TareasStore tareas(*e.db, reloj);
    tareas.start("e1");
    ASSERT_TRUE(esperarQue([&] { return !tareas.cargando(); }));
    ASSERT_TRUE(tareas.tareas().isEmpty());

    QSignalSpy fin(hojas.get(), &HojasAcciones::conversionTerminada);
    auto *h = qobject_cast<HojaConvertir *>(hojas->abrir("tarea", mensaje("m1")));
    ASSERT_NE(h, nullptr);
    h->campoTitulo()->setText(QStringLiteral("Enviar el presupuesto"));
    h->conFecha()->setChecked(true);
    h->campoFecha()->setDateTime(QDateTime(QDate(2026, 3, 12), QTime(15, 30)));
    h->selectorResponsable()->setCurrentIndex(h->selectorResponsable()->findData("bea"));
    QTest::mouseClick(h->botonPrincipal(), Qt::LeftButton);
    ASSERT_TRUE(fin.wait(5000) || fin.size() == 1);
    ASSERT_TRUE(esperarQue([&] {
        return tareas.tareas().size() == 1 && tareas.tareas().front()->ts.has_value();
    }));
    const Tarea &t = *tareas.tareas().front();
    EXPECT_EQ(t.titulo, QStringLiteral("Enviar el presupuesto"));
    EXPECT_EQ(t.responsables, QStringList{"bea"});
    EXPECT_EQ(t.responsableUid, QStringLiteral("bea"));
    EXPECT_EQ(t.responsableNombre, QStringLiteral("Bea"));
    ASSERT_TRUE(t.venceTs.has_value());
    EXPECT_EQ(t.venceTs->toLocalTime(), QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    EXPECT_EQ(t.chatId, QStringLiteral("c1"));
    EXPECT_EQ(t.creadorUid, ana);
    EXPECT_EQ(t.estado, QStringLiteral("Pendiente"));
    tareas.stop();
}

TEST(HojaReenviar, EncabezadoListaYVacios)
{
    Mensaje foto;
    foto.tipo = QStringLiteral("imagen");
    Mensaje texto;
    texto.texto = QStringLiteral("**Hola** equipo");
    const struct {
        int cuantos;
        std::optional<Mensaje> mensaje;
        QString esperado;
    } casos[] = {
        {1, texto, QStringLiteral("**Hola** equipo")},   // as typed, markers and all
        {1, foto, foto.resumen()},
        {0, std::nullopt, QStringLiteral("Sin mensajes")},
        {3, texto, QStringLiteral("3 mensajes seleccionados")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(HojaReenviar::encabezado(c.cuantos, c.mensaje), c.esperado) << c.cuantos;
    EXPECT_FALSE(foto.resumen().isEmpty());

    const auto chat = [](const char *id, const char *titulo, bool archivado = false) {
        Chat c;
        c.id = id;
        c.titulo = titulo;
        c.archivado = archivado;
        return c;
    };
    const QList<Chat> chats = {chat("a", "Ventas norte"), chat("b", "Diseño"), chat("c", "Preventa", true),
                               chat("d", "Eventos"), chat("e", "Diseño web")};
    const auto ids = [](const QList<Chat> &l) {
        QStringList r;
        for (const Chat &c : l)
            r << c.id;
        return r;
    };
    const struct {
        const char *busqueda;
        QStringList esperado;
    } filtros[] = {
        {"", {"a", "b", "d", "e"}},      // the archived one never
        {"VEN", {"a", "d"}},             // anywhere in the title, in the list's order
        {"diseno", {}},                  // accents count
        {"diseño ", {"e"}},              // a trailing space only where one follows
    };
    for (const auto &f : filtros)
        EXPECT_EQ(ids(HojaReenviar::visibles(chats, QString::fromUtf8(f.busqueda))), f.esperado) << f.busqueda;

    QList<Chat> elegidos;
    HojaReenviar h({chat("x", "Solo archivado", true)}, 1, texto, nullptr, [&](const Chat &c) { elegidos << c; });
    h.show();
    EXPECT_EQ(h.vacioTitulo()->text(), QStringLiteral("Sin conversaciones"));
    EXPECT_FALSE(h.lista()->isVisible());
    HojaReenviar g(chats, 1, texto, nullptr, [&](const Chat &c) { elegidos << c; });
    g.show();
    g.campoBusqueda()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(g.vacioTitulo()->text(), QStringLiteral("Sin resultados para «zzz»"));
    g.campoBusqueda()->setText(QStringLiteral("web"));
    ASSERT_EQ(g.lista()->model()->rowCount(), 1);
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&g, QStringLiteral("hoja_reenviar_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    const QRect r = g.lista()->visualRect(g.lista()->model()->index(0, 0));
    QTest::mouseClick(g.lista()->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_EQ(elegidos.size(), 1);
    EXPECT_EQ(elegidos.front().id, QStringLiteral("e"));
    EXPECT_FALSE(g.isVisible());
}

// The new poll sheet as a grouped form: the "Pregunta" and "Opciones" headers, the question's
// prompt "¿Qué quieres preguntar?", the options' footer, and the medium sheet's size (it opened
// at the small one, 480×380). Typed and published with the keyboard and the mouse.
TEST(HojaNuevaEncuesta, CabecerasPieYTamano)
{
    QStringList publicada;
    HojaNuevaEncuesta h([&](const QString &p, const QStringList &o) { publicada = QStringList{p} + o; });
    h.show();
    QApplication::processEvents();
    QStringList textos;
    for (QLabel *l : h.findChildren<QLabel *>())
        if (l->isVisible())
            textos << l->text();
    for (const char *t : {"Pregunta", "Opciones", "Una respuesta por persona; se puede cambiar el voto."})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " in " << textos.join(" | ").toStdString();
    EXPECT_EQ(h.campoPregunta()->placeholderText(), QStringLiteral("¿Qué quieres preguntar?"));
    EXPECT_EQ(h.minimumSize(), QSize(460, 380));
    EXPECT_EQ(h.maximumSize(), QSize(780, 760));
    EXPECT_EQ(h.size(), QSize(560, 480));
    QTest::keyClicks(h.campoPregunta(), "Cuando quedamos?");
    QTest::keyClicks(h.camposOpciones()[0], "Lunes");
    QTest::keyClicks(h.camposOpciones()[1], "Martes");
    capturarPng(&h, "chat_hoja_nueva_encuesta");
    capturarOscuro(&h, QStringLiteral("chat_hoja_nueva_encuesta"));
    QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
    EXPECT_EQ(publicada, (QStringList{"Cuando quedamos?", "Lunes", "Martes"}));
}

// The schedule sheet as a grouped form: "Mensaje" over the text prompted "¿Qué quieres enviar?",
// "Cuándo" over the time titled "Enviar el" and the repetition titled "Repetir", at the medium
// sheet's size. A click on "Programar" hands the text, the time and the repetition over.
TEST(HojaProgramar, CabecerasYTitulos)
{
    RelojFalso reloj(QDateTime(QDate(2026, 12, 29), QTime(9, 0)));
    QStringList dado;
    HojaProgramar h(QString(), reloj.ahora().addSecs(3600), nullptr,
                    [&](const QString &t, const QDateTime &, const QString &f) { dado = {t, f}; }, {}, reloj);
    h.show();
    QApplication::processEvents();
    QStringList textos;
    for (QLabel *l : h.findChildren<QLabel *>())
        if (l->isVisible())
            textos << l->text();
    for (const char *t : {"Mensaje", "Cuándo", "Enviar el", "Repetir"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << " in " << textos.join(" | ").toStdString();
    // Nothing scheduled: no empty list under the form.
    EXPECT_FALSE(textos.contains(QStringLiteral("Programados en este chat")));
    EXPECT_FALSE(h.lista()->isVisible());
    EXPECT_FALSE(h.botonCancelarProgramado()->isVisible());
    EXPECT_EQ(h.campoTexto()->placeholderText(), QStringLiteral("¿Qué quieres enviar?"));
    EXPECT_EQ(h.selectorFrecuencia()->accessibleName(), QStringLiteral("Repetir"));
    EXPECT_EQ(h.campoFecha()->accessibleName(), QStringLiteral("Enviar el"));
    EXPECT_EQ(h.minimumSize(), QSize(460, 380));
    EXPECT_EQ(h.maximumSize(), QSize(780, 760));
    QTest::keyClicks(h.campoTexto(), "Recordad la demo");
    capturarPng(&h, "chat_hoja_programar");
    capturarOscuro(&h, QStringLiteral("chat_hoja_programar"));
    QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
    ASSERT_EQ(dado.size(), 2);
    EXPECT_EQ(dado.first(), QStringLiteral("Recordad la demo"));
}

TEST(HojaConvertirTextos, CadaClaseConSuTituloPreguntaFechaYPie)
{
    // The sheet per kind: its title, the question over the title field, the date controls (a
    // reminder always has its day and hour; the others a deadline day only when switched on) and
    // the footer naming the chat the card stays in.
    const QDateTime propuesta(QDate(2026, 12, 30), QTime(10, 15));
    RelojFalso antes(propuesta.addDays(-1));   // the proposal is ahead: a reminder may be made
    Persona sinNombre;
    sinNombre.id = QStringLiteral("x1");
    sinNombre.handle = QStringLiteral("rita");
    const struct {
        RegistroDeChat tipo;
        const char *titulo;
        const char *pregunta;
        bool interruptor;
        const char *etiqueta;
        bool conHora;
        const char *clase;
    } casos[] = {
        {RegistroDeChat::tarea, "Crear tarea", "¿Qué se va a registrar?", true, "Fecha", false, "tarea"},
        {RegistroDeChat::compromiso, "Crear compromiso", "¿Qué se va a registrar?", true, "Fecha", false, "compromiso"},
        {RegistroDeChat::decision, "Crear decisión", "¿Qué se va a registrar?", true, "Fecha", false, "decisión"},
        {RegistroDeChat::recordatorio, "Crear recordatorio", "¿Qué se va a recordar?", false, "Recordarme el", true, "recordatorio"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        std::optional<std::optional<QDateTime>> entregada;
        HojaConvertir h(c.tipo, QStringLiteral("Pedir presupuesto"), propuesta, {sinNombre},
                        [&](const QString &, std::optional<QDateTime> cuando, std::optional<QString>) { entregada = cuando; },
                        nullptr, QStringLiteral("Ventas"), antes);
        h.show();
        EXPECT_EQ(h.windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(h.cabeceraTitulo()->text(), QString::fromUtf8(c.pregunta));
        EXPECT_EQ(h.conFecha()->isVisible(), c.interruptor);
        EXPECT_EQ(h.etiquetaFecha()->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(h.campoFecha()->displayFormat().contains(QStringLiteral("HH")), c.conHora);
        // A reminder is the user's own: the message does not become its card.
        EXPECT_EQ(h.pieDeFecha()->text(),
                  c.tipo == RegistroDeChat::recordatorio
                      ? QStringLiteral("El recordatorio es solo tuyo: el mensaje no cambia en «Ventas» para nadie y el "
                                       "recordatorio se crea en su sección.")
                      : QStringLiteral("El mensaje se convierte en una tarjeta de ") + QString::fromUtf8(c.clase) +
                            QStringLiteral(" dentro de «Ventas» (no se duplica) y el registro se crea en su sección."));
        // A deadline's picker shows while the switch is on; a reminder's always.
        EXPECT_EQ(h.campoFecha()->isVisible(), !c.interruptor);
        if (c.interruptor) {
            QTest::mouseClick(h.conFecha(), Qt::LeftButton, {}, QPoint(8, h.conFecha()->height() / 2));
            EXPECT_TRUE(h.campoFecha()->isVisible());
        }
        capturarPng(&h, (QStringLiteral("hoja_convertir_") + QString::fromUtf8(c.clase)).toUtf8().constData());
        capturarOscuro(&h, (QStringLiteral("hoja_convertir_") + QString::fromUtf8(c.clase)));
        if (h.selectorResponsable()) { // a person without a name reads as the app shows her
            EXPECT_EQ(h.selectorResponsable()->itemText(1), QStringLiteral("@rita"));
        }
        // Only spaces and tabs: nothing to create.
        h.campoTitulo()->setText(QStringLiteral(" \t "));
        EXPECT_FALSE(h.botonPrincipal()->isEnabled());
        h.campoTitulo()->setText(QStringLiteral(" Pedir "));
        ASSERT_TRUE(h.botonPrincipal()->isEnabled());
        QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
        ASSERT_TRUE(entregada.has_value());
        // The deadline day keeps the proposal's hour; the reminder hands its date and hour over.
        ASSERT_TRUE(entregada->has_value());
        EXPECT_EQ(**entregada, propuesta);
    }
}

// A reminder set less than a minute ahead (the picker's step is the minute) is made, at the minute
// shown; one whose time is already past says why and makes nothing, also when the time passes
// while the sheet is open.
TEST(HojaConvertirRecordatorio, MenosDeUnMinutoValeYUnaHoraPasadaDiceQueNo)
{
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 40)));
    std::optional<QDateTime> entregada;
    int llamadas = 0;
    HojaConvertir h(RegistroDeChat::recordatorio, QStringLiteral("Llamar a Bea"), reloj.ahora().addSecs(3600), {},
                    [&](const QString &, std::optional<QDateTime> cuando, std::optional<QString>) {
                        ++llamadas;
                        entregada = cuando;
                    },
                    nullptr, QStringLiteral("Ventas"), reloj);
    h.show();
    ASSERT_NE(h.notaFecha(), nullptr);
    EXPECT_TRUE(h.botonPrincipal()->isEnabled());
    EXPECT_FALSE(h.notaFecha()->isVisible());

    const struct {
        const char *nombre;
        QTime hora;
        bool vale;
    } casos[] = {
        {"la hora en curso, ya empezada", QTime(10, 0), false},
        {"una hora antes", QTime(9, 0), false},
        {"el minuto siguiente: 20 s por delante", QTime(10, 1), true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        h.campoFecha()->setDateTime(QDateTime(QDate(2026, 3, 5), c.hora));
        EXPECT_EQ(h.botonPrincipal()->isEnabled(), c.vale);
        EXPECT_EQ(h.notaFecha()->isVisible(), !c.vale);
        if (!c.vale) {
            EXPECT_EQ(h.notaFecha()->text(),
                      QStringLiteral("Esa hora ya pasó: el recordatorio no llegaría. Elige una hora a partir de ahora."));
            capturarPng(&h, QStringLiteral("chat_recordatorio_hora_pasada"));
            QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
            EXPECT_EQ(llamadas, 0);
        }
    }
    // 10:01 chosen; the minute comes while the sheet is open: it says so before the click.
    reloj.avanzar(30'000);
    EXPECT_FALSE(h.botonPrincipal()->isEnabled());
    EXPECT_TRUE(h.notaFecha()->isVisible());
    h.campoFecha()->setDateTime(QDateTime(QDate(2026, 3, 5), QTime(10, 2)));
    ASSERT_TRUE(h.botonPrincipal()->isEnabled());
    QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
    ASSERT_EQ(llamadas, 1);
    ASSERT_TRUE(entregada.has_value());
    EXPECT_EQ(*entregada, QDateTime(QDate(2026, 3, 5), QTime(10, 2)));   // the minute shown, no seconds
}
