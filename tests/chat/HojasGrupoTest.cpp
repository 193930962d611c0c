// The people picker, the new group sheet with its first members, adding members, editing a group,
// who may do what with a member, the report document and the folder sheets: driven offscreen with
// clicks on the painted rows.
#include "chat/HojasNuevoChat.h"
#include "kit/TaNoDisponible.h"
#include "chat/conversacion/HojaListaMensajes.h"
#include "kit/HojaReportar.h"
#include "chat/hojas/HojaEnlaces.h"
#include "chat/hojas/HojaProgramados.h"
#include "chat/hojas/HojasCarpetas.h"
#include "chat/hojas/HojasGrupo.h"
#include "chat/hojas/HojasMensaje.h"
#include "permissions/TaBloqueo.h"
#include "kit/SelectorGente.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/CarpetasStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/ProgramadosStore.h"
#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaPintura.h"
#include "theme/EntornoTema.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

Persona persona(const QString &id, const QString &nombre, std::optional<QString> puesto = std::nullopt,
                const QString &handle = {})
{
    Persona p;
    p.id = id;
    p.nombre = nombre;
    p.puesto = std::move(puesto);
    p.handle = handle;
    return p;
}

QHash<QString, Persona> directorio()
{
    QHash<QString, Persona> d;
    for (const Persona &p : {persona("u1", "Ana Ruiz", "Diseño"), persona("u2", "beatriz Soto", "Ventas"),
                             persona("u3", "Carlos Peña", "Jefe de almacén"), persona("u4", "Ángel Mora"),
                             persona("u5", "Carlos", std::optional<QString>(QString())), persona("u6", "", {}, "dani"),
                             persona("yo", "Yo Mismo")})
        d.insert(p.id, p);
    return d;
}

QStringList nombres(const ModeloGente &m)
{
    QStringList r;
    for (const Persona &p : m.filas())
        r << p.id;
    return r;
}

void clicEnFila(QListView *l, int fila)
{
    const QRect r = l->visualRect(l->model()->index(fila, 0));
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

TEST(ModeloGente, OrdenaPorNombreSinMayusculasYDejaFueraAlExcluido)
{
    ModeloGente m;
    m.fijarPersonas(directorio(), std::nullopt, {"yo"});
    // A lower-case name sorts by its letters; "Ángel" sorts with the A's; the nameless one by "".
    EXPECT_EQ(nombres(m), QStringList({"u6", "u1", "u4", "u2", "u5", "u3"}));
    // A candidate list keeps its own order; the excluded uid is dropped from it too.
    m.fijarPersonas({}, QList<Persona>{persona("yo", "Yo"), persona("z", "Zoe"), persona("a", "Abel")}, {"yo"});
    EXPECT_EQ(nombres(m), QStringList({"z", "a"}));
}

TEST(ModeloGente, BuscaPorNombreOPuesto)
{
    struct Caso {
        const char *busqueda;
        ReglasGente reglas;
        QStringList esperados;
    };
    ReglasGente soloNombre;
    soloNombre.recortarBusqueda = false;
    soloNombre.buscarPuesto = false;
    const std::vector<Caso> casos = {
        {"", {}, {"u6", "u1", "u4", "u2", "u5", "u3"}},
        {"   \t", {}, {"u6", "u1", "u4", "u2", "u5", "u3"}},   // only blanks: everybody
        {"CARLOS", {}, {"u5", "u3"}},                          // capitals find any case
        {"angel", {}, {}},                                     // accents count
        {"almacén", {}, {"u3"}},                               // the job title
        {"dani", {}, {}},                                      // the handle is not searched
        {"carlos ", {}, {"u5", "u3"}},                         // trimmed by the picker's rule
        {"carlos ", soloNombre, {"u3"}},                       // not trimmed: a first name and a surname
        {"almacén", soloNombre, {}},                           // name only
        {" ", soloNombre, {"u1", "u4", "u2", "u3"}},           // a space: names holding one
    };
    for (const Caso &c : casos) {
        ModeloGente m(c.reglas);
        m.fijarPersonas(directorio(), std::nullopt, {"yo"});
        m.buscar(QString::fromUtf8(c.busqueda));
        EXPECT_EQ(nombres(m), c.esperados) << c.busqueda;
    }
}

TEST(SelectorGente, UnClicEnLaFilaPintadaEligeYOtroQuita)
{
    DirectorioStore *nadie = nullptr;
    QList<Persona> gente{persona("u1", "Ana"), persona("u2", "Bea", "Ventas"), persona("u3", "Carlos")};
    SelectorGente s(nadie, {}, gente);
    s.resize(360, 300);
    s.show();
    QListView *l = s.lista();
    clicEnFila(l, 1);
    clicEnFila(l, 0);
    EXPECT_EQ(s.modelo()->seleccion(), QStringList({"u2", "u1"}));
    clicEnFila(l, 1);   // out
    clicEnFila(l, 1);   // in again, now last
    EXPECT_EQ(s.modelo()->seleccion(), QStringList({"u1", "u2"}));
    // A chosen person hidden by the search stays chosen.
    QTest::keyClicks(s.campoBusqueda(), "carl");
    EXPECT_EQ(l->model()->rowCount(), 1);
    EXPECT_EQ(s.modelo()->seleccion(), QStringList({"u1", "u2"}));
    // Return in the field switches the current row.
    QTest::keyClick(s.campoBusqueda(), Qt::Key_Return);
    EXPECT_EQ(s.modelo()->seleccion(), QStringList({"u1", "u2", "u3"}));
}

// The rows ask the image cache for their people's photos as they paint; when one arrives the list
// paints again by itself (nothing else moves it here) and the row shows the photo; a person
// without one keeps the initials on a disc.
TEST(SelectorGente, LaFotoQueLlegaSePinta)
{
    QTemporaryDir carpeta;
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    const QString ruta = carpeta.filePath(QStringLiteral("bea.png"));
    ASSERT_TRUE(img.save(ruta));
    Persona bea = persona("u2", "Bea", "Ventas");
    bea.fotoUrl = QUrl::fromLocalFile(ruta).toString();
    DirectorioStore *nadie = nullptr;
    SelectorGente s(nadie, {}, QList<Persona>{persona("u1", "Ana"), bea});
    s.resize(360, 300);
    QListView *l = s.lista();
    struct Pintadas : QObject {
        int n = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } cuenta;
    l->viewport()->installEventFilter(&cuenta);
    int &pintadas = cuenta.n;
    // When the photo arrives (the list heard of it first: it was made before this connection),
    // the paints already asked for are done: the list's is among them.
    std::optional<bool> repintoAlLlegar;
    QObject::connect(&TaCacheImagenes::compartida(), &TaCacheImagenes::cargada, l, [&](const QUrl &u) {
        if (u != QUrl(*bea.fotoUrl))
            return;
        const int antes = pintadas;
        QCoreApplication::sendPostedEvents();
        repintoAlLlegar = pintadas > antes;
    });
    s.show();
    QTRY_VERIFY(repintoAlLlegar.has_value());
    EXPECT_TRUE(*repintoAlLlegar);
    const auto centro = [&](int fila) {
        const QRect r = l->visualRect(l->model()->index(fila, 0));
        return QPoint(r.left() + 10 + 12, r.center().y());
    };
    const QImage vista = l->viewport()->grab().toImage();
    EXPECT_EQ(QColor(vista.pixel(centro(1) * vista.devicePixelRatio())), QColor(10, 200, 30));
    EXPECT_NE(QColor(vista.pixel(centro(0) * vista.devicePixelRatio())), QColor(10, 200, 30));
}

TEST(SelectorGente, SinPersonasSoloConListaVaciaYSinBusqueda)
{
    DirectorioStore *nadie = nullptr;
    SelectorGente s(nadie, {"yo"}, QList<Persona>{persona("yo", "Yo")});
    s.fijarTextosVacio(QStringLiteral("Sin personas"), QStringLiteral("Todavía no hay nadie más compartido en esta conexión."), false);
    s.resize(360, 300);
    s.show();
    EXPECT_TRUE(s.vacio()->isVisible());
    EXPECT_EQ(s.vacio()->findChild<QLabel *>("vacioTitulo")->text(), QStringLiteral("Sin personas"));
    QTest::keyClicks(s.campoBusqueda(), "x");
    EXPECT_FALSE(s.vacio()->isVisible());   // a search that finds nobody: an empty list, no placeholder
}

struct EntornoDirectorio : ::testing::Test {
    EntornoServicio e;
    QString yo;
    std::unique_ptr<DirectorioStore> dir;

    void SetUp() override
    {
        yo = e.entrar("yo@ejemplo.com");
        ASSERT_FALSE(yo.isEmpty());
        const std::vector<std::pair<std::string, Value>> gente = {
            {yo.toStdString(), Value::map({{"nombre", "Yo Mismo"}})},
            {"u1", Value::map({{"nombre", "Ana Ruiz"}, {"puesto", "Diseño"}})},
            {"u2", Value::map({{"nombre", "Bea Soto"}})},
            {"u3", Value::map({{"nombre", "Carlos Peña"}})},
            {"u4", Value::map({{"nombre", "Dani Gil"}})},
            {"u5", Value::map({{"nombre", "Eva Luna"}})},
            {"u6", Value::map({{"nombre", ""}, {"handle", "fer"}})},
        };
        for (const auto &[uid, datos] : gente)
            ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid, datos));
        dir = std::make_unique<DirectorioStore>(*e.db);
        dir->start("e1");
        ASSERT_TRUE(esperarQue([&] { return dir->personas().size() == 7; }));
    }
};

TEST_F(EntornoDirectorio, NuevoGrupoConIntegrantes)
{
    QStringList creado;
    QString soloNombre;
    HojaNuevoEspacio h(false, [&](const QString &n) { soloNombre = n; }, nullptr, dir.get(), yo,
                       [&](const QString &n, const QStringList &g) { creado = QStringList{n} + g; });
    h.show();
    ASSERT_NE(h.filaIntegrantes(), nullptr);
    EXPECT_EQ(h.valorIntegrantes()->text(), "Solo tú");
    EXPECT_EQ(h.pieIntegrantes()->text(),
              "Un grupo sin integrantes solo lo ves tú; nadie más lo encuentra hasta que agregues gente.");
    EXPECT_EQ(h.botonCrear()->text(), "Crear");
    // Spaces and tabs only: disabled, and Return does nothing.
    QTest::keyClicks(h.campoNombre(), " \t ");
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    QTest::keyClick(h.campoNombre(), Qt::Key_Return);
    EXPECT_TRUE(h.isVisible());
    EXPECT_TRUE(creado.isEmpty());
    // The picker: the user is not listed; six chosen by clicking their rows.
    QTest::mouseClick(h.filaIntegrantes(), Qt::LeftButton);
    ASSERT_TRUE(h.selector()->isVisible());
    QListView *l = h.selector()->lista();
    EXPECT_EQ(l->model()->rowCount(), 6);
    for (int f : {5, 4, 3, 2, 1, 0})
        clicEnFila(l, f);
    EXPECT_EQ(h.findChild<QLabel *>()->text(), "Integrantes · 6");
    QTest::mouseClick(h.botonAtras(), Qt::LeftButton);
    EXPECT_EQ(h.botonCrear()->text(), "Crear con 6");
    EXPECT_EQ(h.valorIntegrantes()->text(), "6");
    // Rows by name: @fer (no name), Ana, Bea, Carlos, Dani, Eva; chosen from the last row up.
    EXPECT_EQ(h.pieIntegrantes()->text(), "Eva Luna, Dani Gil, Carlos Peña, Bea Soto y 2 más");
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_nuevoGrupo_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
        h.mostrarSelector(true);
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_integrantes_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
        h.mostrarSelector(false);
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    h.campoNombre()->setText("  Equipo ");
    QTest::keyClick(h.campoNombre(), Qt::Key_Return);
    EXPECT_EQ(creado, QStringList({"  Equipo ", "u5", "u4", "u3", "u2", "u1", "u6"}));
    EXPECT_TRUE(soloNombre.isEmpty());
    EXPECT_FALSE(h.isVisible());
}

TEST_F(EntornoDirectorio, UnCanalNoTieneIntegrantesYEscapeNoCrea)
{
    int llamadas = 0;
    HojaNuevoEspacio canal(true, [&](const QString &) { ++llamadas; }, nullptr, dir.get(), yo,
                           [&](const QString &, const QStringList &) { ++llamadas; });
    canal.show();
    EXPECT_EQ(canal.filaIntegrantes(), nullptr);
    QTest::keyClicks(canal.campoNombre(), "Anuncios");
    QTest::keyClick(canal.campoNombre(), Qt::Key_Escape);
    EXPECT_FALSE(canal.isVisible());
    EXPECT_EQ(llamadas, 0);
    // Without the members callback the name alone goes, though the row shows.
    QString nombre;
    HojaNuevoEspacio grupo(false, [&](const QString &n) { nombre = n; }, nullptr, dir.get(), yo);
    grupo.show();
    ASSERT_NE(grupo.filaIntegrantes(), nullptr);
    QTest::keyClicks(grupo.campoNombre(), "Obra");
    QTest::mouseClick(grupo.botonCrear(), Qt::LeftButton);
    EXPECT_EQ(nombre, "Obra");
}

TEST_F(EntornoDirectorio, AnadirIntegrantes)
{
    QList<QStringList> guardados;
    HojaAgregarMiembros h(dir.get(), {yo, "u2"}, std::nullopt, [&](const QList<Persona> &g) {
        QStringList ids;
        for (const Persona &p : g)
            ids << p.id;
        guardados << ids;
    });
    h.show();
    QListView *l = h.selector()->lista();
    EXPECT_EQ(l->model()->rowCount(), 5);   // @fer, Ana, Carlos, Dani, Eva
    EXPECT_FALSE(h.botonPrincipal()->isEnabled());
    clicEnFila(l, 4);
    clicEnFila(l, 1);
    clicEnFila(l, 2);
    EXPECT_EQ(h.subtitulo()->text(), "3 seleccionadas");
    // Hidden by a search, still chosen and handed over, in list order.
    QTest::keyClicks(h.selector()->campoBusqueda(), "zzz");
    EXPECT_TRUE(h.selector()->vacio()->isVisible());
    EXPECT_TRUE(h.selector()->findChild<QLabel *>("vacioTitulo")->text().contains("zzz"));
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        h.selector()->campoBusqueda()->clear();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_anadirIntegrantes_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(guardados[0], QStringList({"u1", "u3", "u5"}));
    EXPECT_TRUE(h.isVisible());   // the opener closes it
    // Everybody already in: the empty view with its reason.
    HojaAgregarMiembros todos(dir.get(), {yo, "u1", "u2", "u3", "u4", "u5", "u6"}, std::nullopt, {});
    todos.show();
    EXPECT_TRUE(todos.selector()->vacio()->isVisible());
    EXPECT_EQ(todos.selector()->findChild<QLabel *>("vacioDetalle")->text(), "Ya están todas en el grupo.");
}

TEST(HojaEditarGrupo, GuardarSoloConNombreYEscapeNoGuarda)
{
    int guardados = 0;
    QStringList ultimo;
    HojaEditarGrupo h("Obra", "", [&](const QString &t, const QString &d) {
        ++guardados;
        ultimo = {t, d};
    });
    h.show();
    EXPECT_TRUE(h.botonPrincipal()->isEnabled());   // an empty description may be saved
    h.campoNombre()->setText(" \t");
    EXPECT_FALSE(h.botonPrincipal()->isEnabled());
    QTest::keyClick(h.campoNombre(), Qt::Key_Return);
    EXPECT_EQ(guardados, 0);
    h.campoNombre()->setText(" Obra norte ");
    QTest::keyClick(h.campoNombre(), Qt::Key_Return);
    EXPECT_EQ(ultimo, QStringList({" Obra norte ", ""}));
    EXPECT_TRUE(h.isVisible());   // the opener closes it
    QTest::keyClick(h.campoNombre(), Qt::Key_Escape);
    EXPECT_EQ(guardados, 1);
    EXPECT_FALSE(h.isVisible());
}

TEST(AccionesMiembro, QuienPuedeQue)
{
    Chat c;
    c.id = "g";
    c.creadorUid = "ana";
    c.miembros = {"ana", "bea", "carl"};
    c.admins = {"ana"};
    Chat dos = c;
    dos.admins = {"ana", "bea"};
    Chat sinAdmins = c;
    sinAdmins.admins = {};
    Chat deBea = c;   // Bea administers; Ana, the creator, is its only other manager
    deBea.admins = {"bea"};
    struct Caso {
        const char *nombre;
        Chat chat;
        QString yo, uid;
        bool bloqueado;
        QStringList ids;   // disabled entries end in "-"
    };
    const auto ids = [](const QList<AccionMiembro> &l) {
        QStringList r;
        for (const AccionMiembro &a : l)
            r << a.id + (a.activa ? "" : "-");
        return r;
    };
    const std::vector<Caso> casos = {
        {"el admin con un miembro", c, "ana", "bea", false, {"perfil", "hacerAdmin", "quitar", "bloquear"}},
        {"la propia fila: solo el perfil", c, "ana", "ana", false, {"perfil"}},
        {"el último admin no pierde el rol", deBea, "ana", "bea", false, {"perfil", "quitarAdmin-", "quitar", "bloquear"}},
        {"con dos admins, sí", dos, "ana", "bea", false, {"perfil", "quitarAdmin", "quitar", "bloquear"}},
        {"un miembro con otro: perfil y bloqueo", c, "bea", "carl", false, {"perfil", "bloquear"}},
        {"a quien ya bloqueé, desbloquear", c, "bea", "carl", true, {"perfil", "desbloquear"}},
        {"el creador sin lista de admins gestiona", sinAdmins, "ana", "carl", false, {"perfil", "hacerAdmin", "quitar", "bloquear"}},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(ids(accionesMiembro(k.chat, k.yo, k.uid, true, true, k.bloqueado)), k.ids) << k.nombre;
    // Without a block store there is no block entry; without a profile sheet, no profile.
    EXPECT_EQ(ids(accionesMiembro(c, "bea", "carl", false)), QStringList());
}

TEST(Reporte, CamposDelDocumento)
{
    Mensaje m;
    m.id = "m1";
    m.autorUid = "bea";
    m.autorNombre = "Bea";
    m.texto = QString(700, QLatin1Char('x'));
    DatosReporte d;
    d.empresaId = "e1";
    d.chatId = "c1";
    d.miUid = "ana";
    d.miNombre = "Ana";
    const auto campos = [](const db::FieldInputs &f) {
        QMap<QString, QString> r;
        for (const auto &[k, v] : f)
            if (!v.isFieldValue())
                r.insert(QString::fromStdString(k.toString()), QString::fromStdString(v.value().stringValue()));
        return r;
    };
    auto r = campos(camposReporte(m, nullptr, d));
    EXPECT_EQ(r.keys(), QStringList({"chatId", "contenidoId", "contenidoPath", "empresaId", "estado", "motivo",
                                     "reportadoNombre", "reportadoUid", "reportanteNombre", "reportanteUid", "textoContenido",
                                     "tipo"}));
    EXPECT_EQ(r["motivo"], "spam");
    EXPECT_EQ(r["tipo"], "mensaje");
    EXPECT_EQ(r["estado"], "nuevo");
    EXPECT_EQ(r["contenidoPath"], "empresas/e1/chats/c1/mensajes/m1");
    EXPECT_EQ(r["textoContenido"].size(), 500);
    // A note trimmed and cut to 500 characters; a placeholder name stored as ""; no chat, no chatId.
    m.autorNombre = "SIN nombre";
    d.chatId.clear();
    d.motivo = "contenido sexual";
    d.notas = "\n\n  " + QString(600, QLatin1Char('n')) + " \n";
    r = campos(camposReporte(m, nullptr, d));
    EXPECT_FALSE(r.contains("chatId"));
    EXPECT_EQ(r["contenidoPath"], "empresas/e1/chats//mensajes/m1");
    EXPECT_EQ(r["reportadoNombre"], "");
    EXPECT_EQ(r["motivo"], "contenido sexual");
    EXPECT_EQ(r["notas"], QString(500, QLatin1Char('n')));
    d.notas = " \n\t ";
    EXPECT_FALSE(campos(camposReporte(m, nullptr, d)).contains("notas"));
    // A thread's reply is named under the message it answers (the service reads it there); the
    // thread's first message is the message itself.
    d.chatId = "c1";
    d.padreId = "p1";
    EXPECT_EQ(campos(camposReporte(m, nullptr, d))["contenidoPath"], "empresas/e1/chats/c1/mensajes/p1/hilo/m1");
    d.padreId = "m1";
    EXPECT_EQ(campos(camposReporte(m, nullptr, d))["contenidoPath"], "empresas/e1/chats/c1/mensajes/m1");
}

TEST_F(EntornoDirectorio, ProgramadosSeListanYSeCancelan)
{
    // The service delivers what is due and drops what points at no chat: a chat, and a date ahead.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value::array({yo.toStdString()})}})));
    const std::string col = "empresas/e1/usuarios/" + yo.toStdString() + "/programados";
    ASSERT_TRUE(e.escribir(col + "/p1", Value::map({{"chatId", "c1"}, {"texto", "**Reunión** a las diez"}, {"frecuencia", "quincenal"}})));
    ASSERT_TRUE(e.escribir(col + "/p2", Value::map({{"chatId", "c1"}, {"texto", "Informe"}, {"frecuencia", "diaria"},
                                                    {"enviarEn", Value(db::Timestamp::fromMillis(4102480800000))}})));   // 2100
    ASSERT_TRUE(e.escribir("empresas/e1/chats/otro", Value::map({{"titulo", "Otro"}, {"miembros", Value::array({yo.toStdString()})}})));
    ASSERT_TRUE(e.escribir(col + "/p3", Value::map({{"chatId", "otro"}, {"texto", "De otro chat"}})));
    ProgramadosStore store(*e.db);
    store.start("e1", "c1", yo);
    ASSERT_TRUE(esperarQue([&] { return store.items().size() == 2; }));
    HojaProgramados h(store, "", nullptr);
    h.show();
    EXPECT_EQ(h.windowTitle(), "Programados · ");
    EXPECT_EQ(h.subtitulo()->text(), "2");
    // Dated first; markers gone; an unknown repetition reads "Una vez"; no date, no calendar.
    ASSERT_EQ(h.filas().size(), 2);
    EXPECT_TRUE(h.filas()[0].startsWith("Informe\n")) << h.filas()[0].toStdString();
    EXPECT_TRUE(h.filas()[0].endsWith(" · Cada día"));
    EXPECT_EQ(h.filas()[1], "Reunión a las diez\n· Una vez");
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_programados_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // "Cancelar envío" from the row's menu, then Delete on the current row.
    QMenu *m = h.menuDe(1);
    m->findChild<QAction *>("cancelarEnvio")->trigger();
    delete m;
    ASSERT_TRUE(esperarQue([&] { return h.filas().size() == 1; }));
    EXPECT_FALSE(e.leer(col + "/p1").has_value());
    h.lista()->setCurrentIndex(h.lista()->model()->index(0, 0));
    QTest::keyClick(h.lista(), Qt::Key_Delete);
    ASSERT_TRUE(esperarQue([&] { return h.filas().isEmpty(); }));
    EXPECT_TRUE(h.vacio()->isVisible());
    EXPECT_EQ(h.subtitulo()->text(), "0");
    EXPECT_TRUE(e.leer(col + "/p3").has_value());   // another chat's stays
    store.stop();
}

TEST_F(EntornoDirectorio, CarpetasSeCreanRenombranYBorran)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value::array({yo.toStdString()})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k1",
                           Value::map({{"nombre", "Facturas"}, {"creadorUid", yo.toStdString()}})));
    CarpetasStore store(*e.db);
    store.start("e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 1; }));
    const auto msg = [](const char *id, std::optional<QString> carpeta, bool eliminado = false) {
        Mensaje m;
        m.id = id;
        m.carpetaId = std::move(carpeta);
        m.eliminado = eliminado;
        return m;
    };
    const QList<Mensaje> mensajes{msg("a", "k1"), msg("b", "k1", true), msg("c", "k2"), msg("d", std::nullopt)};
    HojaCarpetas h(store, yo, "General", [&] { return mensajes; });
    h.show();
    EXPECT_EQ(h.windowTitle(), "Carpetas · General");
    EXPECT_EQ(h.cabecera()->text(), "Carpetas (1)");
    EXPECT_EQ(h.filas(), QStringList{"Facturas\t1"});   // the deleted one and other folders' do not count
    // Blank: "Crear" disabled, Return creates nothing and empties the field.
    QTest::keyClicks(h.campoNueva(), "   ");
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    QTest::keyClick(h.campoNueva(), Qt::Key_Return);
    EXPECT_TRUE(h.campoNueva()->text().isEmpty());
    QTest::keyClicks(h.campoNueva(), "  Actas ");
    QTest::mouseClick(h.botonCrear(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return h.filas() == QStringList({"Actas\t0", "Facturas\t1"}); }));
    EXPECT_TRUE(h.isVisible());
    // Rename through the name sheet: Escape there cancels only the rename; a blank name changes nothing.
    h.menuDe(1)->findChild<QAction *>("renombrar")->trigger();
    ASSERT_NE(h.hojaNombre(), nullptr);
    EXPECT_EQ(h.hojaNombre()->campo()->text(), "Facturas");
    QTest::keyClick(h.hojaNombre()->campo(), Qt::Key_Escape);
    EXPECT_TRUE(h.isVisible());
    h.menuDe(1)->findChild<QAction *>("renombrar")->trigger();
    h.hojaNombre()->campo()->setText("Facturas 2026");
    QTest::keyClick(h.hojaNombre()->campo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return h.filas() == QStringList({"Actas\t0", "Facturas 2026\t1"}); }));
    // Deleting a folder leaves its messages as they were.
    h.menuDe(1)->findChild<QAction *>("borrar")->trigger();
    ASSERT_TRUE(esperarQue([&] { return h.filas() == QStringList({"Actas\t0"}); }));
    // Somebody else's folder: its entries are disabled with the reason, but for an administrator.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k9", Value::map({{"nombre", "Zeta"}, {"creadorUid", "otro"}})));
    ASSERT_TRUE(esperarQue([&] { return h.filas() == QStringList({"Actas\t0", "Zeta\t0"}); }));
    for (const bool admin : {false, true}) {
        h.fijarAdmin(admin);
        QMenu *menu = h.menuDe(1);
        for (const char *accion : {"renombrar", "borrar"}) {
            QAction *a = menu->findChild<QAction *>(accion);
            ASSERT_NE(a, nullptr) << accion;
            EXPECT_EQ(a->isEnabled(), admin) << accion;
            EXPECT_EQ(a->toolTip() == QStringLiteral("Solo quien creó la carpeta o un administrador puede cambiarla."),
                      !admin) << accion;
        }
        EXPECT_TRUE(h.menuDe(0)->findChild<QAction *>("borrar")->isEnabled());   // my own, always
        delete menu;
    }
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_carpetas_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::keyClick(h.campoNueva(), Qt::Key_Escape);
    EXPECT_FALSE(h.isVisible());
    store.stop();
}

// A member's folders in a chat are bounded (50 of his own, 200 in all): at the bound "Crear" writes
// nothing, the sheet says why in red and the name typed stays; the service refuses a 51st written
// past the app. Before, any number was created and a refused write was told nowhere.
TEST_F(EntornoDirectorio, CarpetasConTopeLoDicen)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value::array({yo.toStdString()})}})));
    for (int i = 0; i < CarpetasStore::kPorPersona - 1; ++i)
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k" + std::to_string(i),
                               Value::map({{"nombre", "Mía " + std::to_string(i)}, {"creadorUid", yo.toStdString()}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/otra", Value::map({{"nombre", "De otro"}, {"creadorUid", "u1"}})));
    CarpetasStore store(*e.db);
    store.start("e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 50; }));
    HojaCarpetas h(store, yo, "General", [] { return QList<Mensaje>(); });
    h.show();
    QTest::keyClicks(h.campoNueva(), "Actas");
    QTest::mouseClick(h.botonCrear(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 51; }));
    EXPECT_FALSE(h.aviso()->isVisible());
    QTest::keyClicks(h.campoNueva(), "Facturas");
    QTest::mouseClick(h.botonCrear(), Qt::LeftButton);
    EXPECT_TRUE(h.aviso()->isVisible());
    EXPECT_EQ(h.aviso()->text(), "Ya tienes 50 carpetas en este chat, el máximo. Borra alguna para crear otra.");
    EXPECT_EQ(h.campoNueva()->text(), "Facturas");
    girar(200);
    EXPECT_EQ(store.carpetas().size(), 51);
    // Written past the app's check, the service refuses it.
    const db::Status st = resultado(e.db->collection("empresas/e1/chats/c1/carpetas").document().set(
        Value::map({{"nombre", "Una más"}, {"creadorUid", yo.toStdString()}})));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code(), db::Code::ResourceExhausted);
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_carpetas_tope_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // One deleted: the next is created and the reason goes.
    h.borrar("k0");
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 50; }));
    h.campoNueva()->setText("Facturas");
    QTest::mouseClick(h.botonCrear(), Qt::LeftButton);
    EXPECT_FALSE(h.aviso()->isVisible());
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 51; }));
    EXPECT_TRUE(h.campoNueva()->text().isEmpty());
    store.stop();
}

// Without gestionarCarpetas the sheet still lists the folders, but the new one's field and
// "Crear" are disabled and the reason shows in red; nothing is created even when asked; given
// back, a folder is made.
TEST_F(EntornoDirectorio, CarpetasSinPermisoNoSeCrean)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1", Value::map({{"titulo", "General"}, {"miembros", Value::array({yo.toStdString()})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k0", Value::map({{"nombre", "Actas"}, {"creadorUid", "u1"}})));
    CarpetasStore store(*e.db);
    store.start("e1", "c1");
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 1; }));
    HojaCarpetas h(store, yo, "General", [] { return QList<Mensaje>(); });
    h.show();
    const QString motivo = TaBloqueo::puesto(TaPermiso::gestionarCarpetas).mensaje();
    h.fijarBloqueoCrear(motivo);
    EXPECT_FALSE(h.campoNueva()->isEnabled());
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    EXPECT_EQ(h.botonCrear()->toolTip(), motivo);
    EXPECT_TRUE(h.aviso()->isVisible());
    EXPECT_EQ(h.aviso()->text(), motivo);
    EXPECT_EQ(h.filas(), QStringList{"Actas\t0"});
    h.campoNueva()->setText("Facturas");
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    h.crear();
    girar(200);
    EXPECT_EQ(store.carpetas().size(), 1);
    h.fijarBloqueoCrear(std::nullopt);
    EXPECT_TRUE(h.campoNueva()->isEnabled());
    EXPECT_TRUE(h.botonCrear()->isEnabled());
    EXPECT_FALSE(h.aviso()->isVisible());
    QTest::mouseClick(h.botonCrear(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return store.carpetas().size() == 2; }));
    // "Enviar a carpeta" the same: its "Crear" refused, filing in an existing folder still works.
    Mensaje m;
    m.id = QStringLiteral("m1");
    std::optional<std::optional<QString>> elegida;
    HojaCarpeta enviar(m, store, yo, [&](const std::optional<QString> &c) { elegida = c; });
    enviar.show();
    enviar.fijarBloqueoCrear(motivo);
    enviar.campoNueva()->setText("Otra");
    EXPECT_FALSE(enviar.campoNueva()->isEnabled());
    EXPECT_FALSE(enviar.botonCrear()->isEnabled());
    EXPECT_EQ(enviar.aviso()->text(), motivo);
    enviar.botonCrear()->click();
    girar(200);
    EXPECT_EQ(store.carpetas().size(), 2);
    enviar.elegirFila(1);
    ASSERT_TRUE(elegida.has_value());
    EXPECT_TRUE(elegida->has_value()) << "a folder, not the root";
    store.stop();
}

TEST_F(EntornoDirectorio, NuevoDirectoEligeConUnClic)
{
    QList<Persona> elegidas;
    HojaNuevoDirecto h(*dir, yo, [&](const Persona &p) { elegidas << p; });
    h.show();
    QListView *l = h.lista();
    EXPECT_EQ(l->model()->rowCount(), 6);   // everybody but the user
    h.campoBusqueda()->setText("Diseño");   // job titles are not searched here
    EXPECT_EQ(l->model()->rowCount(), 0);
    EXPECT_TRUE(h.selector()->vacio()->isVisible());
    h.campoBusqueda()->clear();
    h.campoBusqueda()->setText("PEÑA");
    ASSERT_EQ(l->model()->rowCount(), 1);
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_nuevoDirecto_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    clicEnFila(l, 0);
    ASSERT_EQ(elegidas.size(), 1);
    EXPECT_EQ(elegidas[0].id, "u3");
    EXPECT_EQ(elegidas[0].nombre, "Carlos Peña");
    EXPECT_FALSE(h.isVisible());
    HojaNuevoDirecto otra(*dir, yo, [&](const Persona &p) { elegidas << p; });
    otra.show();
    QTest::keyClick(otra.campoBusqueda(), Qt::Key_Escape);
    EXPECT_FALSE(otra.isVisible());
    EXPECT_EQ(elegidas.size(), 1);
}

TEST(HojaNuevaNota, TituloComoSeEscribeYSuTipo)
{
    QStringList creada;
    HojaNuevaNota h([&](const QString &t, const QString &tipo) { creada = {t, tipo}; });
    h.show();
    EXPECT_EQ(h.selectorTipo()->currentText(), "Nota");
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    QTest::keyClicks(h.campoTitulo(), " \t");
    EXPECT_FALSE(h.botonCrear()->isEnabled());
    h.campoTitulo()->setText("  Ideas ");
    h.selectorTipo()->setCurrentIndex(h.selectorTipo()->findText("Pendiente"));
    QTest::keyClick(h.campoTitulo(), Qt::Key_Return);
    EXPECT_EQ(creada, QStringList({"  Ideas ", "pendiente"}));
    EXPECT_FALSE(h.isVisible());
}

TEST(HojaListaMensajes, MenuDeLaFilaIrCopiarYQuitar)
{
    Mensaje foto;
    foto.id = "f1";
    foto.tipo = "imagen";
    foto.autorNombre = "Bea";
    Mensaje texto;
    texto.id = "t1";
    texto.texto = "Revisad el **plano**";
    QList<Mensaje> lista{foto, texto};
    QStringList quitados, idos;
    HojaListaMensajes::Partes p;
    p.titulo = "Mensajes fijados";
    p.fuente = [&] { return lista; };
    p.onIr = [&](const Mensaje &m) { idos << m.id; };
    p.etiquetaQuitar = "Quitar de fijados";
    p.onQuitar = [&](const Mensaje &m) { quitados << m.id; };
    HojaListaMensajes h(p);
    EXPECT_EQ(h.windowTitle(), "Mensajes fijados");
    QMenu *m = h.menuDe(0);
    QStringList textos;
    for (QAction *a : m->actions())
        textos << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(textos, QStringList({"Ir al mensaje", "Copiar", "-", "Quitar de fijados"}));
    m->findChild<QAction *>("copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), foto.resumen());   // a photo copies its summary
    m->findChild<QAction *>("quitar")->trigger();
    m->findChild<QAction *>("ir")->trigger();
    delete m;
    EXPECT_EQ(quitados, QStringList{"f1"});
    EXPECT_EQ(idos, QStringList{"f1"});
    QMenu *m2 = h.menuDe(1);
    m2->findChild<QAction *>("copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Revisad el **plano**");   // the text as stored
    delete m2;
    // Without callbacks: only "Copiar".
    HojaListaMensajes::Partes solo;
    solo.fuente = [&] { return lista; };
    HojaListaMensajes h2(solo);
    QMenu *m3 = h2.menuDe(0);
    ASSERT_EQ(m3->actions().size(), 1);
    EXPECT_EQ(m3->actions()[0]->text(), "Copiar");
    delete m3;
}

TEST(HojaEnlaces, FilasDominiosYAcciones)
{
    const auto msg = [](const char *id, const char *texto, bool eliminado = false) {
        Mensaje m;
        m.id = id;
        m.texto = texto;
        m.autorNombre = "Bea";
        m.eliminado = eliminado;
        return m;
    };
    const QList<Mensaje> mensajes{msg("m1", "primero https://a.com y luego http://WWW.b.org/x"),
                                  msg("m2", "borrado https://c.com", true), msg("m3", "sin punto http://intranet:8080"),
                                  msg("m4", "otra vez https://a.com https://user:clave@e.com"),
                                  msg("m5", "")};
    QStringList ids, dominios;
    for (const FilaEnlace &f : HojaEnlaces::enlaces(mensajes)) {
        ids << f.id;
        dominios << HojaEnlaces::dominio(f.enlace.url);
    }
    // Newest first, a message's last link first; no de-duplication; deleted, dotless and
    // user-and-password links left out.
    EXPECT_EQ(ids, QStringList({"m4-0", "m1-1", "m1-0"}));
    EXPECT_EQ(dominios, QStringList({"a.com", "b.org", "a.com"}));
    EXPECT_EQ(HojaEnlaces::dominio(QUrl("https://mi.www.sitio.com")), "mi.sitio.com");
    EXPECT_EQ(HojaEnlaces::favicon(QUrl("http://b.org/x?y=1")), QUrl("http://b.org/favicon.ico"));

    QList<QUrl> abiertos;
    HojaEnlaces::abridor() = [&](const QUrl &u) { abiertos << u; };
    QStringList idos;
    HojaEnlaces h([&] { return mensajes; }, nullptr, [&](const Mensaje &m) { idos << m.id; });
    h.show();
    EXPECT_EQ(h.subtitulo()->text(), "3");
    // A single click on the row's text opens nothing; a double click opens it.
    QListView *l = h.lista();
    const QRect r = l->visualRect(l->model()->index(1, 0));
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    EXPECT_TRUE(abiertos.isEmpty());
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos[0].host(), "www.b.org");
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        EXPECT_FALSE(capturarPng(&h, QStringLiteral("hoja_enlaces_%1").arg(oscuro ? "oscuro" : "claro")).isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    // "Copiar enlace" copies the address as normalised; "Ir al mensaje" goes there and closes.
    QMenu *m = h.menuDe(1);
    m->findChild<QAction *>("copiar")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://www.b.org/x");
    m->findChild<QAction *>("ir")->trigger();
    delete m;
    EXPECT_EQ(idos, QStringList{"m1"});
    EXPECT_FALSE(h.isVisible());
    HojaEnlaces::abridor() = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    // No links: the empty view and no count.
    HojaEnlaces vacia([] { return QList<Mensaje>(); }, nullptr, {});
    vacia.show();
    EXPECT_TRUE(vacia.vacio()->isVisible());
    EXPECT_TRUE(vacia.subtitulo()->text().isEmpty());
}

// The pinned and important lists, when empty, show the unavailable view: the sheet's title, its
// symbol and "Todavía no hay nada aquí.".
TEST(HojaListaMensajes, VaciaDiceQueNoHayNadaAqui)
{
    const struct {
        bool fijados;
        const char *titulo;
    } casos[] = {{true, "Mensajes fijados"}, {false, "Mensajes importantes"}};
    for (const auto &c : casos) {
        std::unique_ptr<HojaListaMensajes> h(HojaListaMensajes::marcados(c.fijados, nullptr, {}, nullptr));
        h->resize(520, 460);
        h->show();
        QApplication::processEvents();
        auto *vacio = h->findChild<TaNoDisponible *>();
        ASSERT_NE(vacio, nullptr) << c.titulo;
        EXPECT_TRUE(vacio->isVisible()) << c.titulo;
        EXPECT_EQ(vacio->titulo(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(vacio->descripcion(), QStringLiteral("Todavía no hay nada aquí."));
        if (c.fijados) {
            capturarPng(h.get(), "hoja-fijados-vacia");
            capturarOscuro(h.get(), QStringLiteral("hoja-fijados-vacia"));
        }
    }
}

// The pinned list as the chat draws it: its title and count over the rows, each the author's
// initial, the name, the text in up to four lines and the day and time.
TEST(HojaListaMensajes, TituloConteoYFilasDeHastaCuatroLineas)
{
    QList<Mensaje> lista;
    Mensaje corto;
    corto.id = QStringLiteral("m1");
    corto.texto = QStringLiteral("Reunión el lunes");
    corto.autorNombre = QStringLiteral("Bea");
    corto.ts = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    Mensaje largo;
    largo.id = QStringLiteral("m2");
    largo.texto = QStringLiteral("Recuerden traer el informe de ventas del trimestre con las cifras revisadas. ").repeated(8);
    largo.autorUid = QStringLiteral("u9");
    lista << corto << largo;
    HojaListaMensajes::Partes partes;
    partes.nombre = QStringLiteral("hojaFijados");
    partes.titulo = QStringLiteral("Mensajes fijados");
    partes.vacio = QStringLiteral("Todavía no hay nada aquí.");
    partes.simbolo = QStringLiteral("pin.fill");
    partes.fuente = [&] { return lista; };
    HojaListaMensajes h(partes);
    h.resize(560, 480);
    h.show();
    QApplication::processEvents();
    const auto *titulo = h.findChild<QLabel *>(QStringLiteral("titulo"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_TRUE(titulo->isVisible());
    EXPECT_EQ(titulo->text(), QStringLiteral("Mensajes fijados"));
    EXPECT_EQ(h.conteo()->text(), QStringLiteral("2"));
    const QModelIndex a = h.lista()->model()->index(0, 0);
    const QModelIndex b = h.lista()->model()->index(1, 0);
    const QLocale l;
    EXPECT_EQ(a.data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Bea, Reunión el lunes, ") + l.toString(QDate(2026, 3, 5), QStringLiteral("d MMM")) + QLatin1Char(' ')
                  + l.toString(QTime(10, 0), l.timeFormat(QLocale::ShortFormat)));
    EXPECT_EQ(b.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Sin nombre, ") + largo.texto);   // no time: none said
    // The long text takes more room, but never more than four lines.
    const int altoCorto = h.lista()->visualRect(a).height();
    const int altoLargo = h.lista()->visualRect(b).height();
    const double linea = QFontMetricsF(TaPintura::fuente(13)).lineSpacing();
    EXPECT_GT(altoLargo, altoCorto + 2 * linea - 14) << altoCorto << " " << altoLargo;
    EXPECT_LE(altoLargo, altoCorto + 3 * linea + 1) << altoCorto << " " << altoLargo;
    // Fewer, and the count follows.
    lista.removeLast();
    h.releer();
    EXPECT_EQ(h.conteo()->text(), QStringLiteral("1"));
    lista << largo;
    h.releer();
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QApplication::processEvents();
        capturarPng(&h, oscuro ? "hoja-lista-fijados-oscuro" : "hoja-lista-fijados-claro");
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}
