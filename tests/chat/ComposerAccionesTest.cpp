// The composer (send rules, the growing field, mention suggestions), the message actions behind
// the bubble menu, selection mode, stepping through search results and the attachment menu and
// notice, against a real embedded service; the rules apart as tables.
#include "ConversacionPrueba.h"

#include "chat/TaBotonEnviar.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "chat/conversacion/BusquedaConversacion.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/SeleccionConversacion.h"
#include "media/TaCarpetaDialogo.h"
#include "model/mensajes/ChatDocStore.h"
#include "permissions/TaAutorizacion.h"
#include "permissions/TaReglasPermisos.h"
#include "support/CapturaPng.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

// --- the rules --------------------------------------------------------------------------------

TEST(ComposerReglas, TextoYPlaceholder)
{
    const struct {
        const char *texto;
        bool hay;
        const char *enviado;
    } casos[] = {
        {"", false, ""},
        {"   \t ", false, ""},
        {"\n\n", true, ""},   // line breaks light the button but send nothing
        {"  hola  ", true, "hola"},
        {"\n uno\ndos \n", true, "uno\ndos"},   // inner line breaks stay
    };
    for (const auto &c : casos) {
        EXPECT_EQ(TaComposer::hayTexto(QString::fromUtf8(c.texto)), c.hay) << c.texto;
        EXPECT_EQ(TaComposer::textoParaEnviar(QString::fromUtf8(c.texto)), QString::fromUtf8(c.enviado)) << c.texto;
    }
    EXPECT_EQ(TaComposer::placeholder(true, true), "Responder…");
    EXPECT_EQ(TaComposer::placeholder(false, true), "Escribe una nota");
    EXPECT_EQ(TaComposer::placeholder(false, false), "Mensaje");
    EXPECT_EQ(TaComposer::lineasVisibles(0), 1);
    EXPECT_EQ(TaComposer::lineasVisibles(4), 4);
    EXPECT_EQ(TaComposer::lineasVisibles(40), 6);
}

namespace {
Persona persona(const char *id, const char *nombre)
{
    Persona p;
    p.id = QString::fromUtf8(id);
    p.nombre = QString::fromUtf8(nombre);
    return p;
}

QStringList ids(const QList<Persona> &l)
{
    QStringList r;
    for (const Persona &p : l)
        r << p.id;
    return r;
}
} // namespace

TEST(ComposerReglas, SugerenciasDeMencion)
{
    QHash<QString, Persona> dir;
    for (const Persona &p : {persona("yo", "Ana Yo"), persona("b", "beatriz Ruiz"), persona("c", "Carla Díaz"),
                             persona("d", "Dario Ábalos"), persona("f", "Fuera"), persona("s", "")})
        dir.insert(p.id, p);
    Chat grupo;
    grupo.miembros = {"yo", "b", "c", "d", "s"};
    Chat directo = grupo;
    directo.esDirecto = true;
    Chat nota = grupo;
    nota.esSolo = true;
    Chat sinLista;
    const struct {
        const char *caso;
        QString texto;
        Chat chat;
        QStringList esperadas;
    } casos[] = {
        {"an at-sign alone: every member but me, by name", "hola @", grupo, {"b", "c", "d"}},
        {"a few letters anywhere, any case", "@AR", grupo, {"c", "d"}},
        {"accents are not folded", "@abalos", grupo, {}},
        {"with the accent", "@ábal", grupo, {"d"}},
        {"a space ends the mention", "@car ", grupo, {}},
        {"a line break ends it", "@car\n", grupo, {}},
        {"only after the last at-sign", "@zzz y @bea", grupo, {"b"}},
        {"inside a word", "ana@ca", grupo, {"c"}},
        {"a direct chat offers nobody", "@", directo, {}},
        {"a note offers nobody", "@", nota, {}},
        {"no member list: the whole directory", "@fu", sinLista, {"f"}},
        {"no at-sign", "hola", grupo, {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ids(TaMenciones::sugerencias(c.texto, "yo", dir, c.chat)), c.esperadas) << c.caso;

    // Nine matches: the first eight by name.
    QHash<QString, Persona> muchos;
    for (int i = 9; i >= 1; --i)
        muchos.insert(QString::number(i), persona(QByteArray::number(i).constData(),
                                                  QStringLiteral("Persona %1").arg(i).toUtf8().constData()));
    EXPECT_EQ(ids(TaMenciones::sugerencias("@", "yo", muchos, sinLista)),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));

    const struct {
        const char *texto, *nombre, *resultado;
    } completar[] = {
        {"hola @be", "Beatriz Ruiz", "hola @Beatriz "},
        {"@a y @ca", "Carla", "@a y @Carla "},
        {"@", "todos", "@todos "},
        {"sin arroba", "Carla", "sin arroba"},
    };
    for (const auto &c : completar)
        EXPECT_EQ(TaMenciones::completar(QString::fromUtf8(c.texto), QString::fromUtf8(c.nombre)),
                  QString::fromUtf8(c.resultado));
}

TEST(ComposerReglas, PasosYConteoDeBusqueda)
{
    const struct {
        int indice, n;
        bool siguiente;
        int esperado;
    } pasos[] = {
        {-1, 0, true, -1}, {-1, 3, true, 2}, {-1, 3, false, 2}, {2, 3, true, 2},
        {2, 3, false, 1},  {0, 3, false, 0}, {5, 3, false, 2},  {1, 3, true, 2},
    };
    for (const auto &p : pasos)
        EXPECT_EQ(TaBusquedaChat::paso(p.indice, p.n, p.siguiente), p.esperado) << p.indice << "/" << p.n;
    EXPECT_EQ(TaBusquedaChat::conteo("", 4, -1), "");
    EXPECT_EQ(TaBusquedaChat::conteo("x", 0, -1), "Sin resultados");
    EXPECT_EQ(TaBusquedaChat::conteo("x", 1, -1), "1 resultado");
    EXPECT_EQ(TaBusquedaChat::conteo("  ", 2, -1), "2 resultados");
    EXPECT_EQ(TaBusquedaChat::conteo("x", 5, 1), "2 de 5");
    EXPECT_EQ(taTextoSeleccionados(0), "0 seleccionados");
    EXPECT_EQ(taTextoSeleccionados(1), "1 seleccionado");
    EXPECT_EQ(taTextoSeleccionados(3), "3 seleccionados");
}

// --- the composer in the conversation ---------------------------------------------------------

TEST_F(EntornoVista, ComposerReglasDeEnvioYCrecimiento)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    Compositor *c = v.compositor();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->botonVoz()->isVisible());

    // Only spaces: Return sends nothing, and still empties the field and drops the quote.
    v.citar(v.visibles().first());
    EXPECT_FALSE(v.botonEnviar()->isEnabled());
    EXPECT_EQ(v.botonEnviar()->toolTip(), QStringLiteral("Escribe un mensaje para enviarlo"));
    QTest::keyClicks(v.campo(), "    ");
    EXPECT_FALSE(v.botonEnviar()->activo());
    EXPECT_EQ(v.botonEnviar()->toolTip(), QStringLiteral("Escribe un mensaje para enviarlo"));
    QTest::keyClick(v.campo(), Qt::Key_Return);
    EXPECT_EQ(v.campo()->toPlainText(), "");
    EXPECT_FALSE(v.citando().has_value());
    EXPECT_FALSE(v.barraCita()->isVisible());
    EXPECT_EQ(claves(*v.modelo()).size(), 2);

    // Line breaks alone count as text (send lit, voice gone) but send nothing.
    QTest::keyClick(v.campo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(v.campo(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(v.botonEnviar()->activo());
    EXPECT_EQ(v.botonEnviar()->toolTip(), QStringLiteral("Enviar (Intro)"));
    EXPECT_FALSE(c->botonVoz()->isVisible());
    QTest::keyClick(v.campo(), Qt::Key_Return);
    EXPECT_EQ(v.campo()->toPlainText(), "");
    EXPECT_TRUE(c->botonVoz()->isVisible());
    EXPECT_EQ(claves(*v.modelo()).size(), 2);

    // The field grows with its lines up to six.
    const int una = v.campo()->height();
    v.campo()->setPlainText("1\n2\n3");
    const int tres = v.campo()->height();
    EXPECT_GT(tres, una);
    v.campo()->setPlainText("1\n2\n3\n4\n5\n6");
    const int seis = v.campo()->height();
    v.campo()->setPlainText("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(v.campo()->height(), seis);
    EXPECT_GT(seis, tres);
    // One long line wraps into more lines in a narrower screen (as narrow as the screen goes).
    v.resize(900, v.height());
    v.campo()->setPlainText(QString("palabra ").repeated(30).trimmed());
    ASSERT_TRUE(esperarQue([&] { return v.campo()->width() > 700; }));
    const int ancha = v.campo()->height();
    v.resize(300, v.height());
    ASSERT_TRUE(esperarQue([&] { return v.campo()->height() > ancha; }));
    v.resize(520, 640);

    // Two quick sends: two messages with their own ids, trimmed, shown at once.
    v.campo()->clear();
    QTest::keyClicks(v.campo(), "  uno  ");
    QTest::keyClick(v.campo(), Qt::Key_Return);
    QTest::keyClicks(v.campo(), "dos");
    QTest::keyClick(v.campo(), Qt::Key_Return);
    const QStringList k = claves(*v.modelo());
    ASSERT_EQ(k.size(), 4);
    EXPECT_NE(k[2], k[3]);
    EXPECT_EQ(v.visibles()[2]->texto, "uno");
    EXPECT_EQ(v.visibles()[3]->texto, "dos");
}

TEST_F(EntornoVista, MencionesConTecladoYClic)
{
    for (const auto &[uid, nombre] : std::vector<std::pair<std::string, std::string>>{
             {"bea-uid", "Bea Ruiz"}, {"carla", "Carla Díaz"}, {"dario", "Darío Mora"}, {"fuera", "Fuera Chat"}})
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + uid, db::Value::map({{"nombre", db::Value(nombre)}})));
    ASSERT_TRUE(chat("g1", "Equipo",
                     {{"miembros", db::Value::array({db::Value(s(ana)), db::Value("bea-uid"), db::Value("carla"),
                                                     db::Value("dario")})}}));
    ChatDetailView &v = *sa.vista;
    v.resize(560, 520);
    v.show();
    ASSERT_TRUE(sa.abrir("g1"));
    ASSERT_TRUE(esperarQue([&] { return sa.dir->personas().size() >= 5; }));
    Compositor *c = v.compositor();
    QListView *tira = c->tiraMenciones();
    EXPECT_FALSE(tira->isVisible());

    QTest::keyClicks(v.campo(), "Hola @");
    ASSERT_TRUE(tira->isVisible());
    // The group chip, then the members but Ana, by name; not who is outside the chat.
    EXPECT_EQ(c->modeloMenciones()->rowCount(), 4);
    EXPECT_EQ(c->modeloMenciones()->nombreDe(0), "todos");
    EXPECT_EQ(ids(c->modeloMenciones()->personas()), QStringList({"bea-uid", "carla", "dario"}));
    EXPECT_EQ(c->modeloMenciones()->index(1).data(Qt::ToolTipRole).toString(), "Mencionar a Bea Ruiz");
    QTest::qWait(30);
    EXPECT_FALSE(capturarPng(&v, "composer_menciones").isEmpty());

    // Narrowing; Down picks the first chip (the group), Down again Carla; Return completes her.
    QTest::keyClicks(v.campo(), "a");
    EXPECT_EQ(ids(c->modeloMenciones()->personas()), QStringList({"bea-uid", "carla", "dario"}));
    QTest::keyClicks(v.campo(), "r");
    EXPECT_EQ(ids(c->modeloMenciones()->personas()), QStringList({"carla", "dario"}));
    QTest::keyClick(v.campo(), Qt::Key_Down);
    QTest::keyClick(v.campo(), Qt::Key_Down);
    QTest::keyClick(v.campo(), Qt::Key_Return);
    EXPECT_EQ(v.campo()->toPlainText(), "Hola @Carla ");
    EXPECT_FALSE(tira->isVisible());
    EXPECT_EQ(claves(*v.modelo()).size(), 0);   // Return completed, it did not send

    // Escape hides the strip until the text changes; a click on the group chip completes "todos".
    QTest::keyClicks(v.campo(), "y @");
    ASSERT_TRUE(tira->isVisible());
    QTest::keyClick(v.campo(), Qt::Key_Escape);
    EXPECT_FALSE(tira->isVisible());
    QTest::keyClick(v.campo(), Qt::Key_Backspace);
    QTest::keyClicks(v.campo(), "@");
    ASSERT_TRUE(tira->isVisible());
    const QRect r = tira->visualRect(c->modeloMenciones()->index(0));
    QTest::mouseClick(tira->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(v.campo()->toPlainText(), "Hola @Carla y @todos ");

    // Nothing matches: the strip is hidden whole.
    QTest::keyClicks(v.campo(), "@zzz");
    EXPECT_FALSE(tira->isVisible());
}

// --- message actions --------------------------------------------------------------------------

TEST_F(EntornoVista, AccionesDelMenuDeMensaje)
{
    sembrar(3);   // m000..m002 by Bea
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/mio", mensaje(10, ana, "mío")));
    TaReglasPermisos noPuede;
    noPuede.config.base.insert(TaPermisos::clave(TaPermiso::crearTareas), false);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 4; }));
    const Mensaje deBea = v.visibles()[0];
    const Mensaje mio = v.visibles().last();
    QSignalSpy hojas(&v, &ChatDetailView::pedirHoja);

    // The menu follows the message: own text can be edited; someone else's reported and blocked.
    auto tiene = [&](const Mensaje &m, const QString &id) {
        std::function<bool(const QList<TaEntradaMenu> &)> buscar = [&](const QList<TaEntradaMenu> &l) {
            for (const TaEntradaMenu &x : l)
                if (x.id == id || buscar(x.hijos))
                    return true;
            return false;
        };
        return buscar(v.menuDe(m));
    };
    EXPECT_TRUE(tiene(mio, "editar"));
    EXPECT_FALSE(tiene(deBea, "editar"));
    EXPECT_TRUE(tiene(deBea, "bloquear"));
    EXPECT_FALSE(tiene(mio, "bloquear"));
    // Someone else's message can be reported (the report sheet is registered); one's own cannot.
    EXPECT_TRUE(tiene(deBea, "reportar"));
    EXPECT_FALSE(tiene(mio, "reportar"));
    EXPECT_TRUE(tiene(deBea, "reaccion:👍"));

    // A quick reaction writes Ana's entry.
    v.ejecutarAccion("reaccion:👍", deBea);
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/" + s(deBea.id));
        return d && d->get(db::FieldPath{"reacciones", s(ana)});
    }));
    // The message link.
    v.ejecutarAccion("enlace", deBea);
    EXPECT_EQ(QApplication::clipboard()->text(), "tandelo://m/e1/c1/" + deBea.id);
    // Copy takes the text.
    v.ejecutarAccion("copiar", mio);
    EXPECT_EQ(QApplication::clipboard()->text(), "mío");
    // An entry the message does not offer does nothing.
    v.ejecutarAccion("editar", deBea);
    EXPECT_EQ(v.findChild<QDialog *>("hojaEditar"), nullptr);

    // Sheets are asked for by name.
    v.ejecutarAccion("masEmojis", deBea);
    v.ejecutarAccion("reenviar", deBea);
    ASSERT_EQ(hojas.size(), 2);
    EXPECT_EQ(hojas[0][0].toString(), "emoji");
    EXPECT_EQ(hojas[1][0].toString(), "reenviar");
    EXPECT_EQ(hojas[1][1].value<Mensaje>().id, deBea.id);

    // Converting passes the permission gate: a task without the permission shows the alert and
    // opens nothing; a reminder never asks.
    {
        ChatDetailView::Partes p = v.partes();
        p.reglas = &noPuede;
        ChatDetailView w(std::move(p));
        w.show();
        w.abrir(*sa.chatDeLista("c1"));
        ASSERT_TRUE(esperarQue([&] { return w.visibles().size() == 4; }));
        QSignalSpy hojasW(&w, &ChatDetailView::pedirHoja);
        w.ejecutarAccion("conv-tarea", w.visibles()[0]);
        QMessageBox *aviso = w.findChild<QMessageBox *>("avisoAutz");
        ASSERT_NE(aviso, nullptr);
        EXPECT_EQ(aviso->windowTitle(), "No se puede");
        EXPECT_EQ(aviso->text(), TaBloqueo::puesto(TaPermiso::crearTareas).mensaje());
        EXPECT_EQ(hojasW.size(), 0);
        aviso->close();
        w.ejecutarAccion("conv-recordatorio", w.visibles()[0]);
        ASSERT_EQ(hojasW.size(), 1);
        EXPECT_EQ(hojasW[0][0].toString(), "convertir-recordatorio");
    }

    // Deleting one's own message asks "Borrar mensaje" with both choices; for all marks it deleted.
    v.ejecutarAccion("borrar", deBea);
    QMessageBox *caja = v.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(caja, nullptr);
    QStringList botones;
    for (QAbstractButton *b : caja->buttons())
        botones << b->text();
    EXPECT_FALSE(botones.contains("Borrar para todos"));
    caja->reject();
    QCoreApplication::processEvents();
    v.ejecutarAccion("borrar", mio);
    caja = v.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->windowTitle(), "Borrar mensaje");
    QAbstractButton *todos = nullptr;
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == "Borrar para todos")
            todos = b;
    ASSERT_NE(todos, nullptr);
    todos->click();
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/mio");
        const db::Value *f = d ? d->get(db::FieldPath{"eliminado"}) : nullptr;
        return f && f->boolValue();
    }));

    // Reply on a message with thread replies opens its thread instead of quoting, where the window
    // opens threads; without that, there is no thread entry and replying quotes.
    Mensaje conHilo = deBea;
    conHilo.hilo = 2;
    EXPECT_FALSE(tiene(conHilo, "hilo"));
    v.ejecutarAccion("responder", conHilo);
    ASSERT_TRUE(v.citando().has_value());
    v.quitarCita();
    {
        QStringList hilos;
        ChatDetailView::Partes p = v.partes();
        p.onHilo = [&](const Mensaje &m) { hilos << m.id; };
        ChatDetailView w(std::move(p));
        w.abrir(*sa.chatDeLista("c1"));
        ASSERT_TRUE(esperarQue([&] { return w.listo() && w.visibles().size() == 4; }));
        EXPECT_TRUE(w.ofertaDe(conHilo).abrirHilo);
        EXPECT_FALSE(v.ofertaDe(conHilo).abrirHilo);
        w.ejecutarAccion("responder", conHilo);
        EXPECT_FALSE(w.citando().has_value());
        EXPECT_EQ(hilos, QStringList({conHilo.id}));
    }
    v.ejecutarAccion("responder", deBea);
    ASSERT_TRUE(v.citando().has_value());

    // "Seleccionar" enters selection mode with the message ticked.
    v.ejecutarAccion("seleccionar", deBea);
    EXPECT_TRUE(v.seleccionando());
    EXPECT_EQ(v.seleccionados(), QSet<QString>({deBea.id}));
}

// The service refuses an edit by anyone but the author, whatever the client offers; the refusal
// shows in the conversation's notice and the stored text stays.
TEST_F(EntornoVista, EditarAjenoLoRechazaElServicio)
{
    entrarBea();
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/a1", mensaje(1, ana, "de Ana")));
    sb.vista->show();
    ASSERT_TRUE(sb.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return sb.vista->visibles().size() == 1; }));
    sb.vista->msgs()->editar("a1", "cambiado por Bea");
    ASSERT_TRUE(esperarQue([&] { return sb.vista->msgs()->avisoEnvio().has_value(); }));
    EXPECT_EQ(*sb.vista->msgs()->avisoEnvio(), "No se pudo editar el mensaje: solo quien lo escribió puede editarlo.");
    const auto d = e.leer("empresas/e1/chats/c1/mensajes/a1");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->get(db::FieldPath{"texto"})->stringValue(), "de Ana");
    ASSERT_TRUE(esperarQue([&] { return sb.vista->visibles().first()->texto == "de Ana"; }));
    // The author's own edit goes through.
    sa.vista->show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return sa.vista->visibles().size() == 1; }));
    sa.vista->msgs()->editar("a1", "de Ana, corregido");
    ASSERT_TRUE(esperarQue([&] { return sb.vista->visibles().first()->texto == "de Ana, corregido"; }));
    EXPECT_FALSE(sa.vista->msgs()->avisoEnvio().has_value());
}

// --- selection, search, attachments -----------------------------------------------------------

TEST_F(EntornoVista, SeleccionCopiaYBorraVarios)
{
    sembrar(6);   // m000..m002 by Bea, m003..m005 by Ana
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 6; }));
    BarraSeleccion *barra = v.barraSeleccion();
    EXPECT_FALSE(barra->isVisible());
    v.ponerSeleccion(true);
    ASSERT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->contador->text(), "0 seleccionados");
    EXPECT_FALSE(barra->copiar->isEnabled());
    EXPECT_FALSE(barra->eliminar->isEnabled());

    // Clicks on rows tick them (in any order); the bar acts in list order.
    auto clic = [&](const QString &id) {
        const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe(id)));
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, r.center());
    };
    clic("m004");
    EXPECT_EQ(barra->contador->text(), "1 seleccionado");
    clic("m001");
    EXPECT_EQ(barra->contador->text(), "2 seleccionados");
    clic("m002");
    clic("m002");   // unticked
    EXPECT_EQ(v.seleccionados(), QSet<QString>({"m001", "m004"}));
    for (bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        QTest::qWait(30);
        EXPECT_FALSE(capturarPng(&v, oscuro ? "seleccion_oscuro" : "seleccion_claro").isEmpty());
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    QTest::mouseClick(barra->copiar, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), "texto m001\ntexto m004");
    EXPECT_TRUE(v.seleccionando());

    QSignalSpy hojas(&v, &ChatDetailView::pedirHoja);
    QTest::mouseClick(barra->reenviar, Qt::LeftButton);
    ASSERT_EQ(hojas.size(), 1);
    EXPECT_EQ(hojas[0][0].toString(), "reenviarVarios");
    EXPECT_EQ(hojas[0][2].value<QList<Mensaje>>().size(), 2);
    EXPECT_TRUE(v.seleccionando());

    // Delete: Ana's own for everybody, Bea's hidden for Ana only; the bar goes at once.
    QTest::mouseClick(barra->eliminar, Qt::LeftButton);
    EXPECT_FALSE(v.seleccionando());
    EXPECT_FALSE(barra->isVisible());
    EXPECT_TRUE(v.seleccionados().isEmpty());
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/m004");
        const db::Value *f = d ? d->get(db::FieldPath{"eliminado"}) : nullptr;
        return f && f->boolValue();
    }));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = e.leer("empresas/e1/chats/c1/mensajes/m001");
        const db::Value *f = d ? d->get(db::FieldPath{"ocultoPara", s(ana)}) : nullptr;
        return f && f->boolValue();
    }));
    const auto bea1 = e.leer("empresas/e1/chats/c1/mensajes/m001");
    EXPECT_EQ(bea1->get(db::FieldPath{"eliminado"}), nullptr);

    // Escape leaves selection mode when no search is open.
    v.ponerSeleccion(true, "m000");
    QTest::keyClick(v.campo(), Qt::Key_Escape);
    EXPECT_FALSE(v.seleccionando());
}

TEST_F(EntornoVista, BusquedaPasoAPaso)
{
    sembrar(6);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 6; }));
    v.buscar(true);
    EXPECT_FALSE(v.botonResultadoSiguiente()->isVisible());
    QTest::keyClicks(v.campoBuscar(), "TEXTO");
    EXPECT_EQ(v.conteoBuscar()->text(), "6 resultados");
    ASSERT_TRUE(v.botonResultadoSiguiente()->isVisible());
    // Return goes to the newest match, back steps older and stops at the oldest.
    QTest::keyClick(v.campoBuscar(), Qt::Key_Return);
    EXPECT_EQ(v.indiceResultado(), 5);
    EXPECT_EQ(v.resaltado(), "m005");
    EXPECT_EQ(v.conteoBuscar()->text(), "6 de 6");
    QTest::mouseClick(v.botonResultadoAnterior(), Qt::LeftButton);
    EXPECT_EQ(v.resaltado(), "m004");
    EXPECT_EQ(v.conteoBuscar()->text(), "5 de 6");
    for (int i = 0; i < 8; ++i)
        v.irAResultado(false);
    EXPECT_EQ(v.indiceResultado(), 0);
    EXPECT_EQ(v.resaltado(), "m000");
    QTest::mouseClick(v.botonResultadoSiguiente(), Qt::LeftButton);
    EXPECT_EQ(v.resaltado(), "m001");
    QTest::qWait(30);
    EXPECT_FALSE(capturarPng(&v, "busqueda_paso").isEmpty());
    // A new query forgets the current result; no match disables the arrows.
    QTest::keyClicks(v.campoBuscar(), " M003");
    EXPECT_EQ(v.indiceResultado(), -1);
    EXPECT_EQ(v.conteoBuscar()->text(), "1 resultado");
    QTest::keyClicks(v.campoBuscar(), "x");
    EXPECT_EQ(v.conteoBuscar()->text(), "Sin resultados");
    EXPECT_FALSE(v.botonResultadoSiguiente()->isEnabled());
    QTest::keyClick(v.campoBuscar(), Qt::Key_Return);
    EXPECT_EQ(v.indiceResultado(), -1);
}

TEST_F(EntornoVista, MenuAdjuntarYAviso)
{
    ASSERT_TRUE(chat("canal", "Avisos", {{"esCanal", db::Value(true)}}));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_EQ(v.entradasAdjuntar(),
              QStringList({"Foto o video…", "Documento…", "Nueva encuesta", "Programar mensaje", "Nota de voz…"}));
    QMenu *menu = v.compositor()->menuAdjuntar();
    emit menu->aboutToShow();
    QStringList titulos;
    int separadores = 0;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            ++separadores;
        else
            titulos << a->text();
    }
    EXPECT_EQ(titulos, v.entradasAdjuntar());
    EXPECT_EQ(separadores, 2);

    // Opened from its button, the menu stands above it, over the conversation, even with room below.
    v.resize(560, 400);
    v.move(0, 0);
    QApplication::processEvents();
    QToolButton *boton = v.compositor()->botonAdjuntar();
    ASSERT_LT(boton->mapToGlobal(QPoint(0, boton->height())).y() + 200, v.screen()->availableGeometry().bottom());
    QRect donde;
    QTimer::singleShot(100, menu, [&] {
        donde = menu->geometry();
        menu->close();
    });
    QTest::mouseClick(boton, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return donde.isValid(); }));
    EXPECT_EQ(donde.bottom() + 1, boton->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(donde.left(), boton->mapToGlobal(QPoint(0, 0)).x());

    // "Programar mensaje" asks for its sheet; "Nota de voz…" for a recording, not while one runs.
    QSignalSpy hojas(&v, &ChatDetailView::pedirHoja);
    QSignalSpy voz(&v, &ChatDetailView::notaDeVozPedida);
    // The two file entries open the picker, each with its own filter (and nothing else).
    for (int i : {0, 1}) {
        menu->actions()[i]->trigger();
        auto *picker = v.findChild<QFileDialog *>();
        ASSERT_NE(picker, nullptr) << i;
        EXPECT_EQ(picker->nameFilters().join(";").contains("*.jpg"), i == 0) << i;
        // In the user's Pictures (photos) or Documents folder, or the last one used: never the
        // folder the app was started from.
        const QString desde = TaCarpetaDialogo::inicial(i == 0 ? TaClaseArchivo::imagenes : TaClaseArchivo::documentos);
        EXPECT_EQ(picker->directory().absolutePath(), QDir(desde).absolutePath()) << i;
        EXPECT_NE(picker->directory().absolutePath(), QDir::currentPath()) << i;
        picker->reject();
        delete picker;
    }
    EXPECT_EQ(voz.size(), 0);
    EXPECT_EQ(hojas.size(), 0);
    menu->actions()[4]->trigger();
    ASSERT_EQ(hojas.size(), 1);
    EXPECT_EQ(hojas[0][0].toString(), "programar");
    menu->actions().last()->trigger();
    EXPECT_EQ(voz.size(), 1);
    v.ponerGrabando(true);
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->actions().last()->isEnabled());
    QTest::mouseClick(v.compositor()->botonVoz(), Qt::LeftButton);
    EXPECT_EQ(voz.size(), 1);
    v.ponerGrabando(false);

    // A dropped folder is refused with the notice; the files beside it go; a click dismisses it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Fotos del viaje"));
    QSignalSpy archivos(&v, &ChatDetailView::archivosParaEnviar);
    v.adjuntar({dir.filePath("Fotos del viaje"), dir.filePath("nota.txt")});
    ASSERT_EQ(archivos.size(), 1);
    EXPECT_EQ(archivos[0][1].toStringList(), QStringList({dir.filePath("nota.txt")}));
    ASSERT_TRUE(v.avisoAdjunto().has_value());
    EXPECT_EQ(*v.avisoAdjunto(), "«Fotos del viaje» es una carpeta. Comprímela en un .zip y arrástrala otra vez.");
    EXPECT_TRUE(v.bandaAvisoAdjunto()->isVisible());
    QTest::qWait(30);
    EXPECT_FALSE(capturarPng(&v, "aviso_adjunto").isEmpty());
    QTest::mouseClick(v.bandaAvisoAdjunto(), Qt::LeftButton);
    EXPECT_FALSE(v.avisoAdjunto().has_value());

    // An admins-only channel offers nothing to attach.
    ASSERT_TRUE(sa.abrir("canal"));
    ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
    EXPECT_TRUE(v.entradasAdjuntar().isEmpty());
}

// The company takes attachments away from Ana while her chat is open: the attach menu loses its
// photo and document entries at once (the button stays for polls, scheduling and voice notes), a
// dropped file is refused with the reason and nothing goes; given back, they return.
TEST_F(EntornoVista, SinPermisoDeAdjuntosElMenuLosPierdeEnVivo)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*e.db, "e1", ana);
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    const QStringList todas = {"Foto o video…", "Documento…", "Nueva encuesta", "Programar mensaje", "Nota de voz…"};
    ASSERT_TRUE(esperarQue([&] { return puerta.siguiendo() && v.entradasAdjuntar() == todas; }));
    const auto ponerAna = [&](db::Value valor) {
        return e.escribir("empresas/e1/config/permisos",
                          db::Value::map({{"personas", db::Value::map({{s(ana), db::Value::map({{"enviarAdjuntos", valor}})}})}}));
    };
    ASSERT_TRUE(ponerAna(db::Value(false)));
    ASSERT_TRUE(esperarQue([&] { return v.entradasAdjuntar() == QStringList({"Nueva encuesta", "Programar mensaje", "Nota de voz…"}); }));
    QMenu *menu = v.compositor()->menuAdjuntar();
    emit menu->aboutToShow();
    QStringList titulos;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            titulos << a->text();
    EXPECT_EQ(titulos, v.entradasAdjuntar());
    EXPECT_FALSE(menu->actions().first()->isSeparator());
    EXPECT_TRUE(v.compositor()->botonAdjuntar()->isVisible());
    QSignalSpy archivos(&v, &ChatDetailView::archivosParaEnviar);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    v.adjuntar({dir.filePath("nota.txt")});
    EXPECT_EQ(archivos.size(), 0);
    ASSERT_TRUE(v.avisoAdjunto().has_value());
    EXPECT_EQ(*v.avisoAdjunto(), TaBloqueo::puesto(TaPermiso::enviarAdjuntos).mensaje());
    QTest::mouseClick(v.bandaAvisoAdjunto(), Qt::LeftButton);

    ASSERT_TRUE(ponerAna(db::Value(true)));
    ASSERT_TRUE(esperarQue([&] { return v.entradasAdjuntar() == todas; }));
    v.adjuntar({dir.filePath("nota.txt")});
    EXPECT_EQ(archivos.size(), 1);
}

// The poll, the scheduled message and the voice note are rights of their own: refused, the
// entries stay greyed with the reason as their tip and do nothing; the microphone says the reason
// in the notice band and records nothing; allowed again, they work.
TEST_F(EntornoVista, SinSusPermisosEncuestaProgramadoYVozQuedanGrises)
{
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*e.db, "e1", ana);
    struct Detener {
        TaAutorizacion &p;
        ~Detener() { p.detener(); }
    } detener{puerta};
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return puerta.siguiendo() && puerta.cargado(); }));
    QMenu *menu = v.compositor()->menuAdjuntar();
    const auto accion = [&](const char *simbolo) { return menu->findChild<QAction *>(QString::fromLatin1(simbolo)); };
    const auto ponerAna = [&](db::Value valor) {
        return e.escribir("empresas/e1/config/permisos",
                          db::Value::map({{"personas", db::Value::map({{s(ana), db::Value::map({{"crearEncuestas", valor},
                                                                                              {"programarMensajes", valor},
                                                                                              {"notasVoz", valor}})}})}}));
    };
    ASSERT_TRUE(ponerAna(db::Value(false)));
    ASSERT_TRUE(esperarQue([&] { return bool(puerta.bloqueo(TaPermiso::notasVoz)); }));
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->toolTipsVisible());
    const std::pair<const char *, TaPermiso> grises[] = {
        {"chart.bar.fill", TaPermiso::crearEncuestas}, {"clock", TaPermiso::programarMensajes}, {"mic", TaPermiso::notasVoz}};
    for (const auto &[simbolo, permiso] : grises) {
        QAction *a = accion(simbolo);
        ASSERT_TRUE(a) << simbolo;
        EXPECT_FALSE(a->isEnabled()) << simbolo;
        EXPECT_EQ(a->toolTip(), TaBloqueo::puesto(permiso).mensaje()) << simbolo;
    }
    ASSERT_TRUE(accion("photo.on.rectangle"));
    EXPECT_TRUE(accion("photo.on.rectangle")->isEnabled()) << "attachments have a right of their own";
    QSignalSpy voz(&v, &ChatDetailView::notaDeVozPedida);
    v.grabarNotaDeVoz();
    EXPECT_EQ(voz.size(), 0);
    ASSERT_TRUE(v.avisoAdjunto().has_value());
    EXPECT_EQ(*v.avisoAdjunto(), TaBloqueo::puesto(TaPermiso::notasVoz).mensaje());
    QTest::mouseClick(v.bandaAvisoAdjunto(), Qt::LeftButton);

    ASSERT_TRUE(ponerAna(db::Value(true)));
    ASSERT_TRUE(esperarQue([&] { return !puerta.bloqueo(TaPermiso::notasVoz); }));
    emit menu->aboutToShow();
    for (const auto &[simbolo, permiso] : grises) {
        ASSERT_TRUE(accion(simbolo)) << simbolo;
        EXPECT_TRUE(accion(simbolo)->isEnabled()) << simbolo;
    }
    v.grabarNotaDeVoz();
    EXPECT_EQ(voz.size(), 1);
}

// Forwarding, pinning, starting a thread and deleting for everybody are rights of the matrix:
// refused, the message menu keeps the entries greyed with the reason as their tip, choosing one
// (a gesture asks the same way) says the reason and writes nothing, and deleting one's own message
// offers "Borrar para mí" alone.
TEST_F(EntornoVista, ElMenuDeMensajeGriseaLoQueLaMatrizNiega)
{
    sembrar(3);   // m000..m002 by Bea
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/mio", mensaje(10, ana, "mío")));
    TaReglasPermisos niega;
    for (TaPermiso p : {TaPermiso::sacarContenido, TaPermiso::fijarMensajes, TaPermiso::hilos, TaPermiso::borrarParaTodos,
                        TaPermiso::zumbidos})
        niega.config.base.insert(TaPermisos::clave(p), false);
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(sa.chatDeLista("c1"));
    ChatDetailView::Partes p = sa.vista->partes();
    p.reglas = &niega;
    int hilosAbiertos = 0;
    p.onHilo = [&](const Mensaje &) { ++hilosAbiertos; };   // a window that opens threads
    ChatDetailView w(std::move(p));
    w.show();
    w.abrir(*sa.chatDeLista("c1"));
    ASSERT_TRUE(esperarQue([&] { return w.visibles().size() == 4; }));
    const Mensaje deBea = w.visibles()[0];
    const Mensaje mio = w.visibles().last();
    const auto entrada = [&](const Mensaje &m, const QString &id) -> std::optional<TaEntradaMenu> {
        std::function<std::optional<TaEntradaMenu>(const QList<TaEntradaMenu> &)> buscar =
            [&](const QList<TaEntradaMenu> &l) -> std::optional<TaEntradaMenu> {
            for (const TaEntradaMenu &x : l) {
                if (x.id == id)
                    return x;
                if (auto h = buscar(x.hijos))
                    return h;
            }
            return std::nullopt;
        };
        return buscar(w.menuDe(m));
    };
    const std::pair<const char *, TaPermiso> grises[] = {
        {"reenviar", TaPermiso::sacarContenido}, {"fijar", TaPermiso::fijarMensajes}, {"hilo", TaPermiso::hilos}};
    for (const auto &[id, permiso] : grises) {
        const std::optional<TaEntradaMenu> x = entrada(deBea, QString::fromLatin1(id));
        ASSERT_TRUE(x) << id;
        EXPECT_FALSE(x->habilitada) << id;
        EXPECT_EQ(x->ayuda, TaBloqueo::puesto(permiso).mensaje()) << id;
    }
    ASSERT_TRUE(entrada(deBea, "importante"));
    EXPECT_TRUE(entrada(deBea, "importante")->habilitada) << "the rest stays";
    // The painted menu greys them too.
    QMenu menu;
    TaMenuBurbuja::aQMenu(menu, w.menuDe(deBea), [](const QString &) {});
    QAction *fijar = menu.findChild<QAction *>("fijar");
    ASSERT_TRUE(fijar);
    EXPECT_FALSE(fijar->isEnabled());
    EXPECT_EQ(fijar->toolTip(), TaBloqueo::puesto(TaPermiso::fijarMensajes).mensaje());

    // Chosen anyway: the reason, nothing written, no sheet.
    QSignalSpy hojas(&w, &ChatDetailView::pedirHoja);
    w.ejecutarAccion("fijar", deBea);
    QMessageBox *aviso = w.findChild<QMessageBox *>("avisoAutz");
    ASSERT_NE(aviso, nullptr);
    EXPECT_EQ(aviso->text(), TaBloqueo::puesto(TaPermiso::fijarMensajes).mensaje());
    aviso->close();
    w.ejecutarAccion("hilo", deBea);
    w.ejecutarAccion("reenviar", deBea);
    EXPECT_EQ(hojas.size(), 0);
    EXPECT_EQ(hilosAbiertos, 0);
    girar(200);
    const auto d = e.leer("empresas/e1/chats/c1/mensajes/" + s(deBea.id));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->get(db::FieldPath{"fijado"})) << "not pinned";

    // Deleting her own message: only for herself.
    w.ejecutarAccion("borrar", mio);
    QMessageBox *caja = w.findChild<QMessageBox *>("borrarMensaje");
    ASSERT_NE(caja, nullptr);
    QStringList botones;
    for (QAbstractButton *b : caja->buttons())
        botones << b->text();
    EXPECT_FALSE(botones.contains("Borrar para todos"));
    EXPECT_TRUE(botones.contains(QStringLiteral("Borrar para mí")));
    caja->reject();
    QCoreApplication::processEvents();

    // The options menu greys the buzz with its reason, and sends none.
    const auto zumbido = [&]() -> std::optional<ChatDetailView::EntradaOpcion> {
        for (const ChatDetailView::EntradaOpcion &o : w.menuOpciones())
            if (o.etiqueta == QStringLiteral("Enviar zumbido"))
                return o;
        return std::nullopt;
    };
    ASSERT_TRUE(zumbido());
    EXPECT_FALSE(zumbido()->activa);
    EXPECT_EQ(zumbido()->motivo, TaBloqueo::puesto(TaPermiso::zumbidos).mensaje());
    EXPECT_TRUE(w.opcionActiva("Copiar enlace del chat"));
    QToolButton *botonOpciones = w.findChild<QToolButton *>("chats.det.opciones");
    ASSERT_TRUE(botonOpciones && botonOpciones->menu());
    QMenu &opciones = *botonOpciones->menu();
    emit opciones.aboutToShow();
    EXPECT_TRUE(opciones.toolTipsVisible());
    for (QAction *a : opciones.actions())
        if (a->text() == QStringLiteral("Enviar zumbido")) {
            EXPECT_FALSE(a->isEnabled());
            EXPECT_EQ(a->toolTip(), TaBloqueo::puesto(TaPermiso::zumbidos).mensaje());
        }
    const auto antes = e.leer("empresas/e1/chats/c1");
    ASSERT_TRUE(antes);
    w.opcion("Enviar zumbido");
    girar(200);
    const auto despues = e.leer("empresas/e1/chats/c1");
    ASSERT_TRUE(despues);
    EXPECT_EQ(*despues, *antes) << "no buzz written";
}

TEST_F(EntornoVista, SeleccionDesdeElMenuDeOpciones)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    // Entering through the menu ticks nothing; leaving through it empties the selection.
    ASSERT_TRUE(v.entradasOpciones().contains("Seleccionar mensajes"));
    v.opcion("Seleccionar mensajes");
    EXPECT_TRUE(v.seleccionando());
    EXPECT_TRUE(v.seleccionados().isEmpty());
    v.alternarSeleccion("m000");
    ASSERT_TRUE(v.entradasOpciones().contains("Salir de selección"));
    v.opcion("Salir de selección");
    EXPECT_FALSE(v.seleccionando());
    EXPECT_TRUE(v.seleccionados().isEmpty());
    // Switching conversations leaves selection mode.
    v.ponerSeleccion(true, "m001");
    ASSERT_TRUE(sa.abrir("c2"));
    EXPECT_FALSE(v.seleccionando());
    EXPECT_FALSE(v.barraSeleccion()->isVisible());
}

// Entries whose labels carry accents or ellipses run their own action.
TEST_F(EntornoVista, EntradasConAcentosHacenLoSuyo)
{
    sembrar(2);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 2; }));
    v.opcion("Seleccionar mensajes");
    EXPECT_TRUE(v.seleccionando());
    v.opcion("Salir de selección");
    EXPECT_FALSE(v.seleccionando());
    v.ejecutarAccion("borrar", v.visibles().first());
    EXPECT_NE(v.findChild<QMessageBox *>("borrarMensaje"), nullptr);
}

TEST_F(EntornoVista, PieDeSolicitudesDeContacto)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/bea-uid", db::Value::map({{"nombre", "Bea"}})));
    const auto pendiente = [&](const char *de, const char *motivo) {
        return std::vector<std::pair<std::string, db::Value>>{
            {"esDirecto", db::Value(true)}, {"titulo", db::Value("")},
            {"solicitudDe", db::Value(de)}, {"solicitudEstado", db::Value("pendiente")},
            {"solicitudMotivo", db::Value(motivo)}};
    };
    const struct {
        const char *caso;
        std::vector<std::pair<std::string, db::Value>> campos;
        bool composer, solicitud;
        const char *texto;
    } casos[] = {
        {"from Bea, another company", pendiente("bea-uid", ""), false, true,
         "Bea quiere enviarte mensajes\nEs de otra empresa. Si aceptas"},
        {"from Bea, below in the org chart", pendiente("bea-uid", "nivel"), false, true,
         "Bea quiere enviarte mensajes\nEstá por debajo de ti en el organigrama"},
        {"a pending request without its sender", pendiente("", ""), true, false, ""},
        {"a group chat is no request",
         {{"solicitudDe", db::Value("bea-uid")}, {"solicitudEstado", db::Value("pendiente")}}, true, false, ""},
    };
    ChatDetailView &v = *sa.vista;
    v.show();
    int n = 0;
    for (const auto &c : casos) {
        const std::string id = "s" + std::to_string(n++);
        ASSERT_TRUE(chat(id.c_str(), "", c.campos)) << c.caso;
        ASSERT_TRUE(sa.abrir(QString::fromStdString(id))) << c.caso;
        ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); })) << c.caso;
        EXPECT_EQ(v.pieComposer()->isVisible(), c.composer) << c.caso;
        EXPECT_EQ(v.pieSolicitud()->isVisible(), c.solicitud) << c.caso;
        if (c.solicitud) {
            EXPECT_TRUE(v.pieSolicitud()->findChild<QLabel *>()->text().startsWith(QString::fromUtf8(c.texto)))
                << c.caso << ": " << v.pieSolicitud()->findChild<QLabel *>()->text().toStdString();
        }
    }
    // The sender of a pending request writes as usual.
    ASSERT_TRUE(chat("mia", "", pendiente(s(ana).c_str(), "")));
    ASSERT_TRUE(sa.abrir("mia"));
    ASSERT_TRUE(esperarQue([&] { return v.doc()->chat().has_value(); }));
    EXPECT_TRUE(v.pieComposer()->isVisible());
}
