// Threads end to end on a real embedded service with two signed-in members: Ana opens the thread
// of a message, replies (the reply and the parent's counters in one batch, the mention once the
// reply is in), names and resolves it, turns a reply into a task; Bea sees the count and her
// unseen badge in the threads column and the company-wide sheet, finds it by search and opens it.
#include "ConversacionPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "chat/TaBotonEnviar.h"
#include "kit/TaNoDisponible.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/Compositor.h"
#include "chat/hilos/FilaHilo.h"
#include "chat/hilos/HiloSheet.h"
#include "chat/hilos/ListasHilos.h"
#include "chat/hilos/ReglasHilos.h"
#include "chat/hojas/HojasAcciones.h"
#include "model/chats/HilosStore.h"
#include "permissions/TaReglasPermisos.h"
#include "support/NubeDePrueba.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/texto/TaLineaCortada.h"
#include "support/ImagenesDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaMemoriaColor.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <tuple>

namespace {

// The capture as it was (light), and the same view in the dark appearance beside it.
void capturarClaroYOscuro(QWidget *w, const char *nombre)
{
    capturarPng(w, QString::fromUtf8(nombre));
    capturarOscuro(w, QString::fromUtf8(nombre));
}

HiloSheet::Partes partesDe(Sesion &s, const QString &nombre)
{
    HiloSheet::Partes p;
    p.db = s.db;
    p.empresaId = "e1";
    p.miUid = s.uid;
    p.miNombre = nombre;
    p.dir = s.dir.get();
    p.chats = s.store.get();
    p.bloqueos = s.bloqueos.get();
    return p;
}

struct Hilos : EntornoVista {
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return std::make_shared<TaPintorBurbuja>(); }

    std::optional<db::Document> leer(const std::string &ruta) { return e.leer(ruta); }
    std::vector<db::Document> consultar(const std::string &coleccion)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(coleccion).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }
    const db::Value *campoDe(const std::optional<db::Document> &d, const char *c)
    {
        return d ? d->get(db::FieldPath::parse(c).value()) : nullptr;
    }
    // Bea's message m001 of c1 with `respuestas` replies in its thread (0: it has none).
    bool mensajeConHilo(std::int64_t respuestas)
    {
        return e.escribir("empresas/e1/chats/c1/mensajes/m001",
                          db::Value::map({{"texto", "con hilo"},
                                          {"autorUid", s(bea)},
                                          {"autorNombre", "Bea"},
                                          {"hilo", db::Value(respuestas)},
                                          {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 1000))}}));
    }
    Mensaje padre(const QString &uid)
    {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
        return Mensaje::mapear("m000", d ? d->fields() : db::Value(), uid);
    }
};

} // namespace

TEST_F(Hilos, DosPersonasEnUnHilo)
{
    entrarBea();
    sembrar(1);   // m000 by Bea: "texto m000"
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1") && sb.chatDeLista("c1"); }));

    // Ana opens the thread of the message, as the conversation's "Responder en hilo" does.
    HiloDialogo dialogo(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, nullptr);
    HiloSheet &h = *dialogo.vista();
    dialogo.show();
    EXPECT_GE(dialogo.minimumWidth(), 520);
    EXPECT_GE(dialogo.minimumHeight(), 460);
    EXPECT_LE(dialogo.maximumWidth(), 900);
    ASSERT_NE(h.botonCerrar(), nullptr);
    EXPECT_EQ(h.titulo()->text(), "texto m000");
    EXPECT_EQ(h.subtitulo()->text(), "en General");
    EXPECT_EQ(h.autorBanner()->text(), "Bea");
    EXPECT_FALSE(h.conteoBanner()->isVisible());
    ASSERT_TRUE(esperarQue([&] { return h.estado() == "vacio"; }));
    EXPECT_EQ(h.vacio()->titulo(), "Hilo vacío");
    EXPECT_EQ(h.compositor()->campo()->placeholderText(), "Responder en el hilo");

    // A reply with a mention: shown at once, then the reply, the parent's counters and Bea's
    // mention are on the service.
    QTest::keyClicks(h.compositor()->campo(), "Lo reviso yo, @Bea");
    EXPECT_EQ(BorradoresStore::compartido().texto("c1#hilo#m000"), "Lo reviso yo, @Bea");
    QTest::mouseClick(h.compositor()->botonEnviar(), Qt::LeftButton);
    EXPECT_TRUE(h.compositor()->campo()->toPlainText().isEmpty());
    EXPECT_TRUE(BorradoresStore::compartido().texto("c1#hilo#m000").isEmpty());
    ASSERT_TRUE(esperarQue([&] { return claves(*h.modelo()).size() == 1; }));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
        return campoDe(d, "hilo") && campoDe(d, "hilo")->integerValue() == 1;
    }));
    const auto p = leer("empresas/e1/chats/c1/mensajes/m000");
    EXPECT_EQ(campoDe(p, "hiloUltimoTexto")->stringValue(), "Lo reviso yo, @Bea");
    EXPECT_EQ(campoDe(p, ("hiloVistoN." + s(ana)).c_str())->integerValue(), 1);
    ASSERT_TRUE(esperarQue([&] { return consultar("empresas/e1/usuarios/" + s(bea) + "/menciones").size() == 1; }));
    EXPECT_EQ(h.estado(), "");
    const QString respuestaId = claves(*h.modelo()).first();
    ASSERT_TRUE(esperarQue([&] {
        return !h.store()->mensajes().isEmpty() && h.store()->mensajes().first()->envio == TaEstadoEnvio::confirmado;
    }));

    // Named and resolved from the toolbar.
    h.guardarNombre("  Contrato de marzo  ");
    QTest::mouseClick(h.botonResuelto(), Qt::LeftButton);
    EXPECT_TRUE(h.resuelto());
    EXPECT_EQ(h.botonResuelto()->text(), "Reabrir hilo");
    ASSERT_TRUE(esperarQue([&] {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
        return campoDe(d, "hiloResuelto") && campoDe(d, "hiloResuelto")->boolValue();
    }));
    EXPECT_EQ(campoDe(leer("empresas/e1/chats/c1/mensajes/m000"), "hiloTitulo")->stringValue(), "Contrato de marzo");
    capturarPng(&dialogo, "chat_hilo_respuesta");

    // The reply becomes a task that names its chat, its message and the thread's parent, with
    // its "creado" entry.
    const Mensaje respuesta = h.store()->mensajes().first();
    ASSERT_NE(h.hojas(), nullptr);
    const std::optional<QString> tarea =
        QCoro::waitFor(h.hojas()->convertir(respuesta, RegistroDeChat::tarea, "Revisar el contrato", std::nullopt, std::nullopt));
    ASSERT_TRUE(tarea);
    const auto t = leer("empresas/e1/tareas/" + s(*tarea));
    ASSERT_TRUE(t);
    EXPECT_EQ(campoDe(t, "chatId")->stringValue(), "c1");
    EXPECT_EQ(campoDe(t, "mensajeOrigenId")->stringValue(), s(respuestaId));
    EXPECT_EQ(campoDe(t, "hiloPadreId")->stringValue(), "m000");
    ASSERT_TRUE(esperarQue([&] {
        const auto r = consultar("empresas/e1/tareas/" + s(*tarea) + "/actividad");
        return r.size() == 1 && r.front().get(db::FieldPath{"tipo"})->stringValue() == "creado";
    }));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000/hilo/" + s(respuestaId));
        return campoDe(d, "registroTipo") && campoDe(d, "registroTipo")->stringValue() == "tarea";
    }));

    // Bea: the threads column of the chat (live) lists it under "Completados" with her unseen
    // reply, found by its name and by the chat's title.
    HilosStore hilosBea(*sb.db, sinNube());
    HilosColumna columna(partesDe(sb, "Bea"), &hilosBea);
    columna.resize(360, 600);
    columna.show();
    columna.mostrarFuente(HilosColumna::Fuente{false, "c1", "General"});
    EXPECT_FALSE(columna.botonActualizar()->isEnabled());
    ASSERT_TRUE(esperarQue([&] { return !columna.refsTodos().isEmpty() && columna.refsTodos().first().padre.hilo == 1; }));
    EXPECT_TRUE(columna.lista().isEmpty());   // "Abiertos": it is resolved
    EXPECT_EQ(columna.panel()->vacio()->titulo(), "Sin hilos abiertos");
    QTest::mouseClick(columna.panel()->pestanas()->button(1), Qt::LeftButton);
    ASSERT_EQ(columna.lista().size(), 1);
    EXPECT_EQ(DelegadoFilaHilo::marca(columna.lista().first()), "resuelto");
    EXPECT_EQ(columna.titulo()->text(), "Hilos · General");
    EXPECT_EQ(columna.subtitulo()->text(), "1");
    QTest::keyClicks(columna.panel()->campoBusqueda(), "  CONTRATO ");
    EXPECT_EQ(columna.lista().size(), 1);
    columna.panel()->campoBusqueda()->setText("general");
    EXPECT_EQ(columna.lista().size(), 1);   // the column also searches the chat's title
    columna.panel()->campoBusqueda()->clear();
    capturarClaroYOscuro(&columna, "chat_hilos_columna");

    // Reopened from the row's menu entry: back under "Abiertos" with the green count of 1.
    alternarResueltoDe(*sb.db, "e1", columna.lista().first());
    QTest::mouseClick(columna.panel()->pestanas()->button(0), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return columna.lista().size() == 1; }));
    EXPECT_EQ(DelegadoFilaHilo::marca(columna.lista().first()), "1");

    // The company-wide sheet: swept, counted, found by the chat's title, never trimmed.
    HilosGlobalSheet global(partesDe(sb, "Bea"), hilosBea);
    global.show();
    global.actualizar();
    ASSERT_TRUE(esperarQue([&] { return global.lista().size() == 1; }));
    EXPECT_EQ(global.subtitulo()->text(), "1 con respuestas nuevas");
    global.panel()->campoBusqueda()->setText("GENERAL");
    EXPECT_EQ(global.lista().size(), 1);
    global.panel()->campoBusqueda()->setText(" contrato");
    EXPECT_TRUE(global.lista().isEmpty());   // a leading space is searched as typed
    global.panel()->campoBusqueda()->setText("contrato");
    ASSERT_EQ(global.lista().size(), 1);
    capturarClaroYOscuro(&global, "chat_hilos_global");

    // Opening it (a click on the row) marks Bea's replies seen: her badge goes.
    QListView *lista = global.panel()->lista();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_NE(global.abierto(), nullptr);
    HiloSheet &hb = *global.abierto()->vista();
    ASSERT_TRUE(esperarQue([&] { return claves(*hb.modelo()).size() == 1; }));
    ASSERT_TRUE(esperarQue([&] {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
        return campoDe(d, ("hiloVistoN." + s(bea)).c_str()) && campoDe(d, ("hiloVistoN." + s(bea)).c_str())->integerValue() == 1;
    }));
    ASSERT_TRUE(esperarQue([&] { return !columna.lista().isEmpty() && DelegadoFilaHilo::marca(columna.lista().first()).isEmpty(); }));
    global.abierto()->close();

    // The column for the whole company sweeps when first shown, without "Actualizar".
    HilosStore otroStore(*sb.db, sinNube());
    HilosColumna empresa(partesDe(sb, "Bea"), &otroStore);
    empresa.mostrarFuente(HilosColumna::Fuente{true, {}, {}});
    EXPECT_TRUE(empresa.botonActualizar()->isEnabled());
    EXPECT_EQ(empresa.titulo()->text(), "Hilos");
    ASSERT_TRUE(esperarQue([&] { return empresa.lista().size() == 1; }));
    EXPECT_EQ(empresa.lista().first().chatTitulo, "General");
}

// The view's states and controls on its own: a draft comes back, Escape undoes one thing at a
// time, a channel the user may not write in has no composer, the column variant has no "Cerrar".
TEST_F(Hilos, BorradorEscapeYCanal)
{
    sembrar(1);
    ASSERT_TRUE(chat("canal", "Anuncios", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({"jefa"})}}));
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1") && sa.chatDeLista("canal"); }));
    BorradoresStore::compartido().guardar("c1#hilo#m000", "a medias");
    {
        HiloSheet h(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, true);
        h.resize(640, 600);
        h.show();
        EXPECT_EQ(h.botonCerrar(), nullptr);
        EXPECT_EQ(h.compositor()->campo()->toPlainText(), "a medias");
        // The read mark: the count the thread was opened with.
        ASSERT_TRUE(esperarQue([&] { return campoDe(leer("empresas/e1/chats/c1/mensajes/m000"), ("hiloVistoN." + s(ana)).c_str()); }));
        Mensaje m;
        m.id = "x1";
        m.autorUid = bea;
        m.autorNombre = "Bea";
        m.texto = "citada";
        h.citar(m);
        EXPECT_EQ(h.compositor()->campo()->placeholderText(), "Responder…");
        h.ponerSeleccion(true, QStringLiteral("x1"));
        EXPECT_TRUE(h.seleccionando());
        EXPECT_TRUE(h.escape());   // the selection first
        EXPECT_FALSE(h.seleccionando());
        EXPECT_TRUE(h.citando().has_value());
        EXPECT_TRUE(h.escape());   // then the quote
        EXPECT_FALSE(h.citando().has_value());
        EXPECT_FALSE(h.escape());  // then nothing
        // Only line breaks: the send button lights, nothing is sent, the text goes.
        h.compositor()->campo()->setPlainText("\n\n");
        EXPECT_TRUE(h.hayTexto());
        h.enviar();
        EXPECT_TRUE(h.compositor()->campo()->toPlainText().isEmpty());
        h.compositor()->campo()->setPlainText(" \t ");
        EXPECT_FALSE(h.hayTexto());
    }
    EXPECT_TRUE(BorradoresStore::compartido().texto("c1#hilo#m000").isEmpty());

    Mensaje enCanal;
    enCanal.id = "a1";
    enCanal.texto = "Aviso";
    enCanal.hilo = 3;
    HiloSheet c(partesDe(sa, "Ana"), HiloRef{enCanal, "canal", "Anuncios"}, false);
    c.resize(640, 600);
    c.show();
    EXPECT_FALSE(c.puedoEscribir());
    EXPECT_FALSE(c.compositor()->isVisible());
    EXPECT_TRUE(c.pieSoloAdmins()->isVisible());
    EXPECT_EQ(c.conteoBanner()->text(), "3 mensajes en el hilo");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(&c, "chat_hilo_canal_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
}

TEST_F(Hilos, LosArchivosSoltadosVanAlHilo)
{
    sembrar(1);
    ASSERT_TRUE(chat("canal", "Anuncios", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({"jefa"})}}));
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1") && sa.chatDeLista("canal"); }));
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("informe.txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hola");
    }
    ColaAdjuntos cola;
    HiloSheet::Partes p = partesDe(sa, "Ana");
    p.cola = &cola;
    HiloSheet h(p, HiloRef{padre(ana), "c1", "General"}, true);
    h.resize(640, 600);
    h.show();
    ASSERT_TRUE(h.soltar());
    EXPECT_TRUE(h.soltar()->activo());
    auto *datos = new QMimeData;
    datos->setUrls({QUrl::fromLocalFile(ruta)});
    QDragEnterEvent entra(QPoint(40, 40), Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h, &entra);
    EXPECT_TRUE(entra.isAccepted());
    EXPECT_TRUE(h.soltar()->encima());
    QTest::qWait(350);   // the highlight fades in
    capturarClaroYOscuro(&h, "chat_hilo_soltar");
    QDropEvent suelta(QPointF(40, 40), Qt::CopyAction, datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h, &suelta);
    EXPECT_FALSE(h.soltar()->encima());
    // The file joined the queue of this thread.
    EXPECT_EQ(cola.envios(QStringLiteral("c1"), QStringLiteral("m000")).size(), 1);
    delete datos;

    // Where the user may not write (a channel of its admins), nothing is taken.
    Mensaje enCanal;
    enCanal.id = "a1";
    enCanal.texto = "Aviso";
    HiloSheet c(p, HiloRef{enCanal, "canal", "Anuncios"}, false);
    c.show();
    EXPECT_FALSE(c.soltar()->activo());

    // Without the right to send attachments the thread takes no file, by drop or by call, and its
    // attach menu keeps only the poll and the voice note.
    TaReglasPermisos sinAdjuntos;
    sinAdjuntos.config.base.insert(TaPermisos::clave(TaPermiso::enviarAdjuntos), false);
    HiloSheet::Partes q = p;
    q.reglas = &sinAdjuntos;
    HiloSheet b(q, HiloRef{padre(ana), "c1", "General"}, true);
    b.show();
    EXPECT_FALSE(b.soltar()->activo());
    ASSERT_TRUE(b.bloqueoAdjuntos().has_value());
    b.adjuntar({ruta});
    EXPECT_EQ(cola.envios(QStringLiteral("c1"), QStringLiteral("m000")).size(), 1);
    emit b.compositor()->menuAdjuntar()->aboutToShow();
    QStringList titulos;
    for (QAction *a : b.compositor()->menuAdjuntar()->actions())
        if (!a->isSeparator())
            titulos << a->text();
    EXPECT_EQ(titulos, QStringList({"Nueva encuesta", "Nota de voz…"}));
    EXPECT_FALSE(b.compositor()->menuAdjuntar()->actions().first()->isSeparator());

    // Without the right to use threads the composer gives way to the reason: no reply, no file.
    TaReglasPermisos sinHilos;
    sinHilos.config.base.insert(TaPermisos::clave(TaPermiso::hilos), false);
    HiloSheet::Partes r = p;
    r.reglas = &sinHilos;
    HiloSheet sh(r, HiloRef{padre(ana), "c1", "General"}, true);
    sh.show();
    EXPECT_FALSE(sh.compositor()->isVisible());
    ASSERT_TRUE(sh.pieSoloAdmins()->isVisible());
    QLabel *motivo = sh.pieSoloAdmins()->findChild<QLabel *>("textoSoloAdminsHilo");
    ASSERT_TRUE(motivo);
    EXPECT_EQ(motivo->text(), TaBloqueo::puesto(TaPermiso::hilos).mensaje());
    EXPECT_FALSE(sh.soltar()->activo());
    sh.compositor()->campo()->setPlainText("Yo también");
    sh.enviar();
    sh.adjuntar({ruta});
    girar(200);
    EXPECT_EQ(cola.envios(QStringLiteral("c1"), QStringLiteral("m000")).size(), 1);
    const auto respuestas = e.servicio().consultarAhora(
        service::Identidad::delServidor(), db::Query(db::Path::parse("empresas/e1/chats/c1/mensajes/m000/hilo").value()));
    ASSERT_TRUE(respuestas.ok());
    EXPECT_TRUE(respuestas->empty()) << "no reply written";
    // The channel's own footer keeps its words.
    QLabel *delCanal = c.pieSoloAdmins()->findChild<QLabel *>("textoSoloAdminsHilo");
    ASSERT_TRUE(delCanal);
    EXPECT_EQ(delCanal->text(), "Solo los administradores pueden publicar en este canal.");
}

TEST(FilaHilo, LaPastillaDelChatCabeEnLaFila)
{
    // A thread named on one line or two, in a narrow and a wide column: the row is as tall as
    // what it shows, so the chat's pill is never cut at its bottom edge.
    ModeloHilos modelo;
    QList<HiloRef> hilos;
    for (const QString &texto : {QStringLiteral("Turnos"),
                                 QStringLiteral("Propuesta de turnos para el fin de semana largo de diciembre y enero")}) {
        HiloRef h;
        h.padre.id = texto.left(6);
        h.padre.texto = texto;
        h.padre.autorNombre = QStringLiteral("Bea");
        h.chatId = QStringLiteral("c1");
        h.chatTitulo = QStringLiteral("Equipo de ventas de la zona norte");
        hilos << h;
    }
    modelo.poner(hilos);
    DelegadoFilaHilo delegado(nullptr);
    for (const int ancho : {280, 320, 420}) {
        for (int fila = 0; fila < modelo.rowCount(); ++fila) {
            QStyleOptionViewItem opcion;
            opcion.rect = QRect(0, 0, ancho, 0);
            const QModelIndex i = modelo.index(fila);
            const int alto = delegado.sizeHint(opcion, i).height();
            const QRectF pastilla = DelegadoFilaHilo::pastilla(hilos[fila], QRect(0, 0, ancho, alto));
            EXPECT_LE(pastilla.bottom(), alto - 2) << ancho << " " << fila;
            EXPECT_GT(pastilla.height(), 10) << ancho << " " << fila;
        }
    }
    // The long name takes two lines in the narrow column: its row is the taller one.
    QStyleOptionViewItem estrecha;
    estrecha.rect = QRect(0, 0, 280, 0);
    EXPECT_GT(delegado.sizeHint(estrecha, modelo.index(1)).height(), delegado.sizeHint(estrecha, modelo.index(0)).height());
}

// The three searches as each list has them, and the texts of the view, from one table each.
// The thread views' bar pieces: a button says what it does to a screen reader and in its tooltip,
// and has a symbol only when given one; a label shows what a member wrote as typed, not as markup.
TEST(PiezasBarraHilo, BotonYEtiqueta)
{
    QWidget barra;
    QToolButton *con = botonBarraHilo(&barra, "hilo.prueba", QStringLiteral("Actualizar"), QStringLiteral("arrow.clockwise"),
                                      QStringLiteral("Buscar de nuevo"));
    QToolButton *sin = botonBarraHilo(&barra, "hilo.cerrarPrueba", QStringLiteral("Cerrar"), QString(), QStringLiteral("Cerrar (Esc)"));
    for (const auto &[b, nombre, texto, ayuda, icono] :
         {std::tuple{con, "hilo.prueba", "Actualizar", "Buscar de nuevo", true}, std::tuple{sin, "hilo.cerrarPrueba", "Cerrar", "Cerrar (Esc)", false}}) {
        EXPECT_EQ(b->parentWidget(), &barra) << nombre;
        EXPECT_EQ(b->objectName(), QString::fromLatin1(nombre));
        EXPECT_EQ(b->text(), QString::fromUtf8(texto)) << nombre;
        EXPECT_EQ(b->accessibleName(), QString::fromUtf8(texto)) << nombre;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(ayuda)) << nombre;
        EXPECT_EQ(!b->icon().isNull(), icono) << nombre;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << nombre;
        EXPECT_TRUE(b->autoRaise()) << nombre;
    }
    QLabel *l = etiquetaHilo(&barra, "tituloPrueba", 13, QFont::DemiBold);
    l->setText(QStringLiteral("<b>Plan</b> & <a href=\"x\">enlace</a>"));
    EXPECT_EQ(l->objectName(), QStringLiteral("tituloPrueba"));
    EXPECT_EQ(l->textFormat(), Qt::PlainText);
    EXPECT_EQ(l->font().weight(), QFont::DemiBold);
    EXPECT_EQ(l->font(), TaPintura::fuente(13, QFont::DemiBold));
}

// The chat's threads column shown after its conversation: the messages are in the client's cache,
// so the column lists the threads as it opens (no grey rows for a frame first). A chat's name of
// any length is cut with an ellipsis, the bar's button kept whole beside it.
TEST_F(Hilos, LaColumnaDeUnChatAbiertoMuestraSusHilosAlAbrirse)
{
    const QString largo = QStringLiteral("Coordinación de la entrega del almacén del norte, segunda fase");
    ASSERT_TRUE(chat("c1", largo.toUtf8().constData()));
    sembrar(3);
    ASSERT_TRUE(mensajeConHilo(2));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return sa.vista->modelo()->rowCount() >= 3; }));

    HilosStore hilos(*sa.db, sinNube());
    HilosColumna columna(partesDe(sa, "Ana"), &hilos);
    columna.resize(300, 500);
    columna.show();
    columna.mostrarFuente(HilosColumna::Fuente{false, "c1", largo});
    // Within the call, before the event loop has run.
    EXPECT_EQ(columna.panel()->estado(), QString());
    ASSERT_EQ(columna.lista().size(), 1);
    EXPECT_EQ(columna.lista().first().padre.id, "m001");

    QCoreApplication::processEvents();
    auto *titulo = dynamic_cast<TaLineaCortada *>(columna.titulo());
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), QStringLiteral("Hilos · ") + largo);
    EXPECT_TRUE(titulo->cortada());
    EXPECT_EQ(titulo->toolTip(), titulo->text());
    const QToolButton *actualizar = columna.botonActualizar();
    EXPECT_LE(titulo->geometry().right(), actualizar->geometry().left());
    EXPECT_GE(actualizar->width(), actualizar->sizeHint().width());
}

// The company's threads column: grey rows only before the store's first sweep ends; shown again
// right after one it sweeps no more, and "Actualizar" sweeps with the list standing meanwhile; a
// company with no threads says so at once.
TEST_F(Hilos, LosHilosDeLaEmpresaMuestranElUltimoBarridoMientrasSeBarreOtraVez)
{
    struct Caso {
        const char *titulo;
        bool conHilo;
    };
    for (const Caso c : {Caso{"con un hilo", true}, Caso{"sin hilos", false}}) {
        SCOPED_TRACE(c.titulo);
        sembrar(2);
        ASSERT_TRUE(mensajeConHilo(c.conHilo ? 1 : 0));
        ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1") && sa.chatDeLista("c2"); }));
        HilosStore hilos(*sa.db, sinNube());
        HilosColumna columna(partesDe(sa, "Ana"), &hilos);
        columna.mostrarFuente(HilosColumna::Fuente{true, {}, {}});
        EXPECT_EQ(columna.panel()->estado(), "cargando") << "before any sweep";
        ASSERT_TRUE(esperarQue([&] { return hilos.barrido() && !hilos.cargando(); }));
        EXPECT_EQ(columna.panel()->estado(), c.conHilo ? QString() : QStringLiteral("vacio"));

        // Left and shown again right away: the sweep just done is the list, no other one.
        columna.detener();
        columna.mostrarFuente(HilosColumna::Fuente{true, {}, {}});
        EXPECT_FALSE(hilos.cargando());
        EXPECT_EQ(columna.lista().size(), c.conHilo ? 1 : 0);
        // "Actualizar" sweeps again, the list standing meanwhile.
        ASSERT_TRUE(columna.botonActualizar()->isEnabled());
        columna.botonActualizar()->click();
        ASSERT_TRUE(hilos.cargando());
        EXPECT_EQ(columna.panel()->estado(), c.conHilo ? QString() : QStringLiteral("vacio"));
        EXPECT_EQ(columna.lista().size(), c.conHilo ? 1 : 0);
        ASSERT_TRUE(esperarQue([&] { return !hilos.cargando(); }));
        EXPECT_EQ(columna.lista().size(), c.conHilo ? 1 : 0);
    }
}

TEST(ReglasHilos, BusquedasYTextos)
{
    const auto msg = [](const char *id, const QString &texto, const QString &titulo, bool resuelto) {
        Mensaje m;
        m.id = id;
        m.texto = texto;
        m.hiloTitulo = titulo;
        m.hiloResuelto = resuelto;
        m.hilo = 1;
        return m;
    };
    const QString largo = QString(45, u'a') + QStringLiteral(" cola");
    const QList<Mensaje> hilos{msg("m1", "Revisión del presupuesto", "", false), msg("m2", largo, "", false),
                               msg("m3", "otro", "  Contrato  ", false), msg("m4", "cerrado", "", true)};
    const auto ids = [](const auto &l) {
        QStringList r;
        for (const auto &x : l) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Mensaje>)
                r << x.id;
            else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, HiloRef>)
                r << x.padre.id;
            else
                r << x.mensaje.id;
        }
        return r.join(',');
    };
    QList<HiloRef> refs;
    QList<HiloGlobal> globales;
    for (const Mensaje &m : hilos) {
        refs << HiloRef{m, "c1", "Ventas Norte"};
        globales << HiloGlobal{"c1/" + m.id, "c1", "Ventas Norte", m};
    }
    struct Caso {
        const char *busqueda;
        int pestana;
        const char *delChat;
        const char *columna;
        const char *global;
    };
    const Caso casos[] = {
        {"", 0, "m1,m2,m3", "m1,m2,m3", "m1,m2,m3"},
        {"", 1, "m4", "m4", "m4"},
        {"   ", 0, "m1,m2,m3", "m1,m2,m3", ""},             // spaces only: the whole tab, but not globally
        {" contrato\t", 0, "m3", "m3", ""},                   // trimmed in the chat's and the column's
        {"CONTRATO", 0, "m3", "m3", "m3"},
        {"revision", 0, "", "", ""},                          // accents as they are
        {"cola", 0, "", "", ""},                              // past the first 40 characters
        {"ventas", 0, "", "m1,m2,m3", "m1,m2,m3"},            // the chat's title: not in the chat's own sheet
        {"norte ", 0, "", "m1,m2,m3", ""},                    // a trailing space, kept globally
        {"contrato\n", 0, "", "", ""},                        // line breaks are never trimmed
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(ids(ReglasHilos::filtrarHilosDelChat(hilos, c.pestana, c.busqueda)), c.delChat) << c.busqueda;
        EXPECT_EQ(ids(ReglasHilos::filtrarHilosColumna(refs, c.pestana, c.busqueda)), c.columna) << c.busqueda;
        EXPECT_EQ(ids(ReglasHilos::filtrarHilosGlobales(globales, c.pestana, c.busqueda)), c.global) << c.busqueda;
    }

    EXPECT_EQ(ReglasHilos::claveBorrador("c1", "m9"), "c1#hilo#m9");
    EXPECT_EQ(ReglasHilos::conteoBanner(0), "");
    EXPECT_EQ(ReglasHilos::conteoBanner(1), "1 mensaje en el hilo");
    EXPECT_EQ(ReglasHilos::conteoBanner(12), "12 mensajes en el hilo");
    EXPECT_EQ(ReglasHilos::textoSeleccionados(0), "0 seleccionados");
    EXPECT_EQ(ReglasHilos::textoSeleccionados(1), "1 seleccionado");
    EXPECT_EQ(ReglasHilos::tituloEliminarVarios(1), "¿Eliminar 1 mensaje?");
    EXPECT_EQ(ReglasHilos::tituloEliminarVarios(3), "¿Eliminar 3 mensajes?");
    Mensaje p;
    p.hilo = 1;
    EXPECT_EQ(ReglasHilos::lineaActividad(p), "1 respuesta");
    p.hilo = 2;
    EXPECT_EQ(ReglasHilos::lineaActividad(p), "2 respuestas");
    p.hiloUltimoAutor = "Bea";
    p.hiloUltimoTexto = "Listo";
    EXPECT_EQ(ReglasHilos::lineaActividad(p), "Bea: Listo");
    Mensaje r;
    r.texto = "Llamar al banco";
    EXPECT_EQ(ReglasHilos::textoRecordatorio("Ventas", r), "En el hilo de \"Ventas\": Llamar al banco");

    // The name shown: the given name as typed, else the text without its markup, cut at 40.
    const struct { const char *titulo; const char *texto; const char *visible; } nombres[] = {
        {"", "Hola Ana, **esto** es _prueba_ de formato", "Hola Ana, esto es prueba de formato"},
        {"", "**Revisar** el contrato de arrendamiento de la nave dos antes del lunes", "Revisar el contrato de arrendamiento de …"},
        {"  Contrato *marzo*  ", "**otro**", "Contrato *marzo*"},
        {"", "sin marcas", "sin marcas"},
    };
    for (const auto &c : nombres) {
        Mensaje m;
        m.hiloTitulo = QString::fromUtf8(c.titulo);
        m.texto = QString::fromUtf8(c.texto);
        EXPECT_EQ(ReglasHilos::nombreVisible(m), QString::fromUtf8(c.visible)) << c.texto;
    }

    // Unseen replies: a resolved thread shows the seal, never the count; 150 shows "99+".
    HiloRef h{p, "c1", "Ventas"};
    h.padre.miUid = "ana";
    h.padre.hilo = 150;
    EXPECT_EQ(DelegadoFilaHilo::marca(h), "99+");
    h.padre.hiloVistoN["ana"] = 150;
    EXPECT_EQ(DelegadoFilaHilo::marca(h), "");
    h.padre.hiloVistoN["ana"] = 10;
    h.padre.hiloResuelto = true;
    EXPECT_EQ(DelegadoFilaHilo::marca(h), "resuelto");

    // Who may reply: anybody without the chat's record; in a channel its admins and creator.
    Chat canal;
    canal.esCanal = true;
    canal.miUid = "ana";
    EXPECT_TRUE(ReglasHilos::puedoEscribir(std::nullopt));
    EXPECT_FALSE(ReglasHilos::puedoEscribir(canal));
    canal.creadorUid = "ana";
    EXPECT_TRUE(ReglasHilos::puedoEscribir(canal));
    canal.creadorUid.clear();
    canal.admins = {"ana"};
    EXPECT_TRUE(ReglasHilos::puedoEscribir(canal));
}

// Closing the thread while its work is under way: a reply sent just before still lands with its
// counters and leaves the outbox, and the highlight's delayed clearing does nothing to a view
// that is gone.
// The thread view's title is the thread's name without the message's markup (it read
// "Hola Ana, **esto** es _prueba_ de format…" above a banner that showed the text plain).
TEST_F(Hilos, ElTituloDelHiloNoMuestraLasMarcas)
{
    Mensaje padre;
    padre.id = "p1";
    padre.texto = "Hola Ana, **esto** es _prueba_ de formato";
    HiloDialogo dialogo(partesDe(sa, "Ana"), HiloRef{padre, "c1", "General"}, nullptr);
    dialogo.show();
    EXPECT_EQ(dialogo.vista()->titulo()->text(), "Hola Ana, esto es prueba de formato");
    EXPECT_EQ(dialogo.windowTitle(), "Hola Ana, esto es prueba de formato");
}

TEST_F(Hilos, CerrarConTrabajoPendiente)
{
    sembrar(2);
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1").has_value(); }));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m000/hilo/r0", mensaje(1, bea, "primera")));
    auto h = std::make_unique<HiloSheet>(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, false);
    h->resize(640, 600);
    h->show();
    ASSERT_TRUE(esperarQue([&] { return h->modelo()->filaDe("r0") >= 0; }));
    h->resaltar(QStringLiteral("r0"));
    EXPECT_EQ(h->resaltado(), QStringLiteral("r0"));
    const QString clave = h->store()->clave();
    h->compositor()->campo()->setPlainText("Ya voy");
    h->enviar();
    EXPECT_TRUE(MessageStore::salidas().contains(clave));
    h.reset();   // the teardown: its store stops; the timer and the write outlive it
    ASSERT_TRUE(esperarQue([&] { return !MessageStore::salidas().contains(clave); }));
    const auto p = leer("empresas/e1/chats/c1/mensajes/m000");
    ASSERT_TRUE(campoDe(p, "hilo"));
    EXPECT_EQ(campoDe(p, "hilo")->integerValue(), 2);   // its replies: r0 and this one
    EXPECT_EQ(campoDe(p, "hiloUltimoTexto")->stringValue(), "Ya voy");
    girar(HiloSheet::kResaltadoMs + 200);   // the highlight's clearing finds no view: nothing happens
    EXPECT_FALSE(MessageStore::vivas().value(clave));
}

// The threads' tabs show which one is chosen, in light and dark: the chosen tab on the brand's
// solid colour, the other not (the style's checked button looked like the other in the dark).
TEST(PanelHilos, LaPestanaElegidaSeVeEnClaroYOscuro)
{
    PanelHilos panel(nullptr, QStringLiteral("Buscar hilo"), QStringLiteral("Sin hilos"));
    panel.resize(320, 400);
    panel.show();
    const auto deMarca = [](QAbstractButton *b) {
        return pixelesCercaDe(b->grab().toImage(), taProfundizaParaBlanco(TaColor::marca(), 4.5).actual(), 30);
    };
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        QApplication::processEvents();
        QAbstractButton *abiertos = panel.pestanas()->button(0), *completados = panel.pestanas()->button(1);
        EXPECT_GT(deMarca(abiertos), 100) << int(modo);
        EXPECT_EQ(deMarca(completados), 0) << int(modo);
        QTest::mouseClick(completados, Qt::LeftButton);
        EXPECT_EQ(panel.pestana(), 1);
        EXPECT_GT(deMarca(completados), 100) << int(modo);
        EXPECT_EQ(deMarca(abiertos), 0) << int(modo);
        QTest::mouseClick(abiertos, Qt::LeftButton);
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
}

// Every record made from a thread reply names the thread's parent and its reply and gets its
// "creado" entry; so does a reminder set on a reply ("Recordarme"). Before, a reminder made
// from a reply named no thread and no reminder had an entry.
TEST_F(Hilos, LosRegistrosDeUnHiloNombranSuHiloYApuntanSuCreacion)
{
    sembrar(1);
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1").has_value(); }));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m000/hilo/r0", mensaje(1, bea, "Llamar al proveedor")));
    auto h = std::make_unique<HiloSheet>(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, false);
    h->show();
    ASSERT_TRUE(esperarQue([&] { return h->modelo()->filaDe("r0") >= 0; }));
    Mensaje r0;
    for (const Mensaje &m : h->store()->mensajes())
        if (m.id == QLatin1String("r0"))
            r0 = m;
    ASSERT_EQ(r0.id, QStringLiteral("r0"));
    ASSERT_NE(h->hojas(), nullptr);
    const std::string recordatorios = "empresas/e1/usuarios/" + s(ana) + "/recordatorios";
    const struct {
        RegistroDeChat tipo;
        std::string coleccion;
        const char *entidad;
    } casos[] = {
        {RegistroDeChat::tarea, "empresas/e1/tareas", "tarea"},
        {RegistroDeChat::compromiso, "empresas/e1/acuerdos", "acuerdo"},
        {RegistroDeChat::decision, "empresas/e1/decisiones", "decision"},
        {RegistroDeChat::recordatorio, recordatorios, "recordatorio"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entidad);
        const std::optional<QString> id =
            QCoro::waitFor(h->hojas()->convertir(r0, c.tipo, "Llamar al proveedor", std::nullopt, std::nullopt));
        ASSERT_TRUE(id);
        const std::string ruta = c.coleccion + "/" + s(*id);
        const auto d = leer(ruta);
        ASSERT_TRUE(d);
        ASSERT_NE(campoDe(d, "hiloPadreId"), nullptr);
        EXPECT_EQ(campoDe(d, "hiloPadreId")->stringValue(), "m000");
        EXPECT_EQ(campoDe(d, "mensajeOrigenId")->stringValue(), "r0");
        EXPECT_EQ(campoDe(d, "chatId")->stringValue(), "c1");
        std::vector<db::Document> actividad;
        ASSERT_TRUE(esperarQue([&] { return !(actividad = consultar(ruta + "/actividad")).empty(); }));
        ASSERT_EQ(actividad.size(), 1u);
        const db::Document &a = actividad.front();
        EXPECT_EQ(a.get(db::FieldPath{"tipo"})->stringValue(), "creado");
        EXPECT_EQ(a.get(db::FieldPath{"entidad"})->stringValue(), c.entidad);
        EXPECT_EQ(a.get(db::FieldPath{"uid"})->stringValue(), s(ana));
        EXPECT_EQ(a.get(db::FieldPath{"docId"})->stringValue(), s(*id));
        EXPECT_EQ(a.get(db::FieldPath{"titulo"})->stringValue(), "Llamar al proveedor");
        ASSERT_NE(a.get(db::FieldPath{"participantes"}), nullptr);
        EXPECT_EQ(*a.get(db::FieldPath{"participantes"}), db::Value::array({s(ana)}));
    }

    // "Recordarme" on the reply: the reminder of the thread, with its entry.
    ASSERT_TRUE(h->guardarRecordatorio(r0, 0));
    std::optional<db::Document> recordado;
    ASSERT_TRUE(esperarQue([&] {
        for (const db::Document &d : consultar(recordatorios))
            if (d.get(db::FieldPath{"texto"})->stringValue().rfind("En el hilo de", 0) == 0)
                recordado = d;
        return recordado.has_value();
    }));
    EXPECT_EQ(recordado->get(db::FieldPath{"mensajeOrigenId"})->stringValue(), "r0");
    ASSERT_TRUE(esperarQue([&] { return consultar(recordado->path().toString() + "/actividad").size() == 1; }));
    EXPECT_EQ(consultar(recordado->path().toString() + "/actividad").front().get(db::FieldPath{"entidad"})->stringValue(),
              "recordatorio");
}

// With a thread open from the company's threads, its row and banner follow the stored thread:
// three replies read "3 mensajes en el hilo" (it said "1 mensaje" as handed in), the row shows
// the last reply with no unseen badge (the replies are read on screen), and the parent's author
// shows by her current name, not the one stored with the message.
TEST_F(Hilos, UnHiloAbiertoSigueAlHiloGuardado)
{
    entrarBea();
    sembrar(1);   // m000 by Bea
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1") && sb.chatDeLista("c1"); }));
    HiloDialogo ana_(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, nullptr);
    HiloSheet &ha = *ana_.vista();
    ana_.show();
    auto responder = [&](const QString &texto, qint64 n) {
        QTest::keyClicks(ha.compositor()->campo(), texto);
        QTest::mouseClick(ha.compositor()->botonEnviar(), Qt::LeftButton);
        return esperarQue([&] {
            const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
            return campoDe(d, "hilo") && campoDe(d, "hilo")->integerValue() == n;
        });
    };
    ASSERT_TRUE(responder("primera", 1));

    HilosStore hilosBea(*sb.db, sinNube());
    HilosColumna columna(partesDe(sb, "Bea"), &hilosBea);
    columna.resize(360, 600);
    columna.show();
    columna.mostrarFuente(HilosColumna::Fuente{true, {}, {}});
    ASSERT_TRUE(esperarQue([&] { return columna.lista().size() == 1; }));
    EXPECT_EQ(DelegadoFilaHilo::marca(columna.lista().first()), "1");
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Beatriz"}})));
    ASSERT_TRUE(esperarQue([&] { return sb.dir->nombre(bea, {}) == "Beatriz"; }));

    HilosGlobalSheet global(partesDe(sb, "Bea"), hilosBea);
    global.show();
    ASSERT_EQ(global.lista().size(), 1);
    QListView *filas = global.panel()->lista();
    QTest::mouseClick(filas->viewport(), Qt::LeftButton, {}, filas->visualRect(filas->model()->index(0, 0)).center());
    ASSERT_NE(global.abierto(), nullptr);
    HiloSheet &hb = *global.abierto()->vista();
    EXPECT_EQ(hb.conteoBanner()->text(), "1 mensaje en el hilo");
    ASSERT_TRUE(esperarQue([&] { return DelegadoFilaHilo::marca(columna.lista().first()).isEmpty(); }));

    ASSERT_TRUE(responder("segunda", 2));
    ASSERT_TRUE(responder("tercera", 3));
    ASSERT_TRUE(esperarQue([&] { return hb.conteoBanner()->text() == "3 mensajes en el hilo"; }));
    EXPECT_EQ(hb.autorBanner()->text(), "Beatriz");
    for (const QList<HiloRef> &l : {columna.lista(), global.panel()->modelo()->hilos()}) {
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(ReglasHilos::lineaActividad(l.first().padre), "Ana: tercera");
        EXPECT_EQ(DelegadoFilaHilo::marca(l.first()), "");
        EXPECT_EQ(DelegadoFilaHilo::autor(l.first(), sb.dir.get()), "Beatriz");
    }
    ASSERT_TRUE(esperarQue([&] {
        const auto d = leer("empresas/e1/chats/c1/mensajes/m000");
        const db::Value *v = campoDe(d, ("hiloVistoN." + s(bea)).c_str());
        return v && v->integerValue() == 3;
    }));
    EXPECT_EQ(hilosBea.totalNoVistos(), 0);
    capturarClaroYOscuro(&columna, "chat_hilos_en_vivo_columna");
    capturarClaroYOscuro(global.abierto(), "chat_hilos_en_vivo_hilo");
}

// What is typed the moment the window opens goes to the reply field, a leading space included
// (on "Cerrar" a space pressed it and the text was lost); Escape closes the window from any of its
// controls.
TEST_F(Hilos, LaVentanaAbreEnLaRespuestaYEscapeLaCierraDesdeCualquierParte)
{
    sembrar(1);
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c1").has_value(); }));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/m000/hilo/r0", mensaje(1, bea, "primera")));
    {
        auto *dialogo = new HiloDialogo(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, nullptr);
        QPointer<HiloDialogo> vivo(dialogo);
        dialogo->show();
        QApplication::setActiveWindow(dialogo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogo));
        HiloSheet &h = *dialogo->vista();
        EXPECT_EQ(QApplication::focusWidget(), h.compositor()->campo());
        QTest::keyClicks(QApplication::focusWidget(), " hola");
        ASSERT_TRUE(vivo);
        EXPECT_TRUE(dialogo->isVisible());
        EXPECT_EQ(h.compositor()->campo()->toPlainText(), " hola");
        capturarPng(dialogo, "chat_hilo_foco_al_abrir");
        delete vivo.data();
    }
    // Escape from each control the focus may go to (every visible, enabled one that takes it).
    auto abrir = [&] {
        auto *d = new HiloDialogo(partesDe(sa, "Ana"), HiloRef{padre(ana), "c1", "General"}, nullptr);
        d->show();
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_TRUE(esperarQue([&] { return d->vista()->modelo()->filaDe("r0") >= 0; }));
        return d;
    };
    QStringList controles;
    {
        QPointer<HiloDialogo> d(abrir());
        for (QWidget *w : d->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !w->focusProxy())
                controles << w->objectName() + QLatin1Char('|') + QString::fromLatin1(w->metaObject()->className());
        delete d.data();
    }
    EXPECT_GE(controles.size(), 3);
    for (const QString &c : controles) {
        SCOPED_TRACE(c.toStdString());
        QPointer<HiloDialogo> d(abrir());
        QWidget *w = nullptr;
        for (QWidget *x : d->findChildren<QWidget *>())
            if (x->objectName() + QLatin1Char('|') + QString::fromLatin1(x->metaObject()->className()) == c && x->isVisible())
                w = x;
        ASSERT_NE(w, nullptr);
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(!d || !d->isVisible());
        delete d.data();
    }
}
