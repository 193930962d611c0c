// The sheets of a message in a real conversation view against the embedded service: a menu
// entry (or an options-menu entry) asks for its sheet, the router opens the sheet of the
// opening's HojasAcciones, and the sheet's answer writes through the conversation's stores.
#include "ConversacionPrueba.h"

#include "chat/burbuja/TaGestosLista.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/info/HojaEncuestasChat.h"
#include "chat/hojas/HojaEmoji.h"
#include "chat/hojas/HojasCarpetas.h"
#include "chat/hojas/CierresTarjetas.h"
#include "chat/hojas/FilasVoz.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/HojasCierre.h"
#include "chat/hojas/HojasMensaje.h"
#include "chat/hojas/RegistrosChat.h"
#include "chat/hojas/TaTranscripciones.h"
#include "TranscriptorDePrueba.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "model/chats/CarpetasStore.h"
#include "theme/color/TaApariencia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

struct EntornoHojasVista : EntornoVista {
    std::unique_ptr<RegistrosChat> registros;
    std::unique_ptr<ChatDetailView> vista;   // Ana's screen as the window makes it
    std::shared_ptr<TaPintorBurbuja> pintor;

    void SetUp() override
    {
        EntornoVista::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/b1", mensaje(1, bea, "El informe de marzo")));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/a1", mensaje(2, ana, "Lo reviso hoy")));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/carpetas/k1", db::Value::map({{"nombre", "Facturas"}})));
        registros = std::make_unique<RegistrosChat>(*e.db);
        vista = abrirVista(ana);
        ASSERT_NE(vista, nullptr);
    }
    void TearDown() override { vista.reset(); }

    // A conversation screen of c1 for the user `uid` (the signed-in one, Ana, unless a test wants
    // the service to refuse what is written in another user's name).
    std::unique_ptr<ChatDetailView> abrirVista(const QString &uid, Reloj *reloj = nullptr)
    {
        ChatDetailView::Partes p = sa.vista->partes();
        p.miUid = uid;
        if (reloj)
            p.reloj = reloj;
        p.registros = registros.get();
        if (!pintor)
            pintor = std::make_shared<TaPintorBurbuja>();
        p.pintor = pintor;
        auto v = std::make_unique<ChatDetailView>(std::move(p));
        v->resize(560, 640);
        v->show();
        if (!esperarQue([&] { return sa.chatDeLista("c1").has_value(); }))
            return nullptr;
        v->abrir(*sa.chatDeLista("c1"));
        if (!esperarQue([&] { return v->visibles().size() == 2 && v->carpetas()->carpetas().size() == 1; }))
            return nullptr;
        return v;
    }
    Mensaje msg(const QString &id) const
    {
        for (const Mensaje &m : vista->msgs()->todoElChat())
            if (m.id == id)
                return m;
        return {};
    }
    template <typename T>
    T *abierta() const
    {
        return qobject_cast<T *>(vista->hojas()->abierta());
    }
    db::Value campo(const std::string &ruta, const char *k)
    {
        const auto d = e.leer(ruta);
        return d && d->get(k) ? *d->get(k) : db::Value("<ausente>");
    }
    std::vector<db::Document> consultar(const std::string &ruta)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(ruta).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }
    static void aceptar(HojaMensajeBase *h)
    {
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(h->botonPrincipal()->isEnabled());
        QTest::mouseClick(h->botonPrincipal(), Qt::LeftButton);
    }
    // The middle of the zone `nombre` of the row of `msgId` in the view's list, if it shows.
    std::optional<QPoint> zona(ChatDetailView &v, const QString &msgId, const QString &nombre) const
    {
        const int fila = v.modelo()->filaDe(msgId);
        if (fila < 0)
            return std::nullopt;
        const QRect r = v.lista()->visualRect(v.modelo()->index(fila));
        const auto d = pintor->diseno(v.modelo()->fila(fila), v.delegado()->ancho());
        for (const TaZonaDiseno &z : d->zonas)
            if (z.nombre == nombre)
                return r.topLeft() + z.rect.center().toPoint();
        return std::nullopt;
    }
    void capturar(const char *nombre)
    {
        for (bool oscuro : {false, true}) {
            TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
            QApplication::processEvents();
            EXPECT_FALSE(capturarPng(vista->hojas()->abierta(), QString::fromLatin1(nombre) +
                                                                     (oscuro ? "-oscuro" : "-claro")).isEmpty());
        }
        TaApariencia::compartida().setModo(TaApariencia::Modo::Sistema);
    }
};

} // namespace

// Edit, forward and file into a folder: menu entry → sheet → the message store's write.
TEST_F(EntornoHojasVista, EditarReenviarYCarpetaDesdeElMenu)
{
    ChatDetailView &v = *vista;
    ASSERT_NE(v.hojasAcciones(), nullptr);

    v.ejecutarAccion("editar", msg("a1"));
    auto *editar = abierta<HojaEditarMensaje>();
    ASSERT_NE(editar, nullptr);
    EXPECT_EQ(v.hojas()->hoja()->id(), "ea1");
    capturar("vista-hoja-editar");
    // Typing goes into the text at its end, not to a button: a space there would press "Cancelar"
    // and the edit would be lost.
    editar->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editar));
    ASSERT_EQ(QApplication::focusWidget(), editar->campo());
    QTest::keyClicks(QApplication::focusWidget(), " y el viernes");
    EXPECT_EQ(abierta<HojaEditarMensaje>(), editar);
    EXPECT_EQ(editar->campo()->toPlainText(), "Lo reviso hoy y el viernes");
    editar->campo()->setPlainText("Lo reviso mañana");
    aceptar(editar);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/c1/mensajes/a1", "texto") == db::Value("Lo reviso mañana"); }));
    EXPECT_FALSE(v.hojas()->hoja().has_value());

    v.ejecutarAccion("reenviar", msg("b1"));
    auto *reenviar = abierta<HojaReenviar>();
    ASSERT_NE(reenviar, nullptr);
    capturar("vista-hoja-reenviar");
    // Typed and picked from the keyboard: the first match is forward, Return sends it there.
    QTest::keyClicks(reenviar->campoBusqueda(), "Ventas");
    QTest::keyClick(reenviar->campoBusqueda(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] {
        for (const db::Document &d : consultar("empresas/e1/chats/c2/mensajes"))
            if (d.get("texto") && *d.get("texto") == db::Value("El informe de marzo"))
                return true;
        return false;
    }));

    v.ejecutarAccion("carpeta", msg("b1"));
    auto *carpeta = abierta<HojaCarpeta>();
    ASSERT_NE(carpeta, nullptr);
    capturar("vista-hoja-carpeta");
    carpeta->elegirFila(1);   // "Sin carpeta", then Facturas
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/c1/mensajes/b1", "carpetaId") == db::Value("k1"); }));

    // The emoji picker opens from the menu's "Más emojis…".
    v.ejecutarAccion("masEmojis", msg("b1"));
    ASSERT_NE(abierta<HojaEmoji>(), nullptr);
    EXPECT_EQ(v.hojas()->hoja()->caso, HojaChat::Caso::emoji);
    // Another conversation closes the sheet, and the sheets follow the new opening's stores.
    QPointer<HojasAcciones> antes(v.hojasAcciones());
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c2").has_value(); }));
    v.abrir(*sa.chatDeLista("c2"));
    EXPECT_FALSE(v.hojas()->hoja().has_value());
    ASSERT_NE(v.hojasAcciones(), nullptr);
    EXPECT_TRUE(antes.isNull());   // the one of the opening left went with it
    EXPECT_EQ(v.hojasAcciones()->contexto().chatId, "c2");
    EXPECT_EQ(v.hojasAcciones()->contexto().msgs, v.msgs());
    EXPECT_EQ(v.hojasAcciones()->contexto().registros, registros.get());
}

// The folders sheet counts the messages filed while it is open: one filed or taken out by
// somebody else (its echo may come after the sheet opened, as it does for a member whose sheet
// opens right after another files it) changes the count shown.
TEST_F(EntornoHojasVista, LasCuentasDeLasCarpetasSiguenALosMensajes)
{
    ChatDetailView &v = *vista;
    ASSERT_TRUE(esperarQue([&] { return v.visibles().size() == 2; }));
    ASSERT_TRUE(v.hojas()->abrir(HojaChat::de(HojaChat::Caso::carpetas)));
    auto *carpetas = abierta<HojaCarpetas>();
    ASSERT_NE(carpetas, nullptr);
    ASSERT_TRUE(esperarQue([&] { return carpetas->filas() == QStringList{"Facturas\t0"}; }))
        << carpetas->filas().join("|").toStdString();
    const auto archivar = [&](std::optional<std::string> carpeta) {
        db::Value datos = mensaje(1, bea, "El informe de marzo");
        db::MapEntries campos = datos.mapValue();
        if (carpeta)
            campos.emplace_back("carpetaId", *carpeta);
        return e.escribir("empresas/e1/chats/c1/mensajes/b1", db::Value(std::move(campos)));
    };
    ASSERT_TRUE(archivar("k1"));
    EXPECT_TRUE(esperarQue([&] { return carpetas->filas() == QStringList{"Facturas\t1"}; }))
        << carpetas->filas().join("|").toStdString();
    ASSERT_TRUE(archivar(std::nullopt));
    EXPECT_TRUE(esperarQue([&] { return carpetas->filas() == QStringList{"Facturas\t0"}; }))
        << carpetas->filas().join("|").toStdString();
    EXPECT_EQ(abierta<HojaCarpetas>(), carpetas);   // the sheet stays open through it
}

// The options menu and the information panel show the sheets now registered, and each writes.
TEST_F(EntornoHojasVista, UnHiloSeNombraYVuelveASuNombreAutomatico)
{
    // A window that opens threads offers naming one that exists.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/b1",
                           db::Value::map({{"texto", "El informe de marzo"},
                                           {"autorUid", bea.toStdString()},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 1000))},
                                           {"hilo", std::int64_t(2)}})));
    ChatDetailView::Partes p = vista->partes();
    p.onHilo = [](const Mensaje &) {};
    vista.reset();
    auto v = std::make_unique<ChatDetailView>(std::move(p));
    v->resize(560, 640);
    v->show();
    v->abrir(*sa.chatDeLista("c1"));
    const auto padre = [&] {
        for (const Mensaje &m : v->msgs()->todoElChat())
            if (m.id == "b1")
                return m;
        return Mensaje{};
    };
    ASSERT_TRUE(esperarQue([&] { return v->listo() && padre().hilo == 2; }));
    const auto ofrece = [&](const Mensaje &m) {
        for (const TaEntradaMenu &x : v->menuDe(m))
            if (x.id == "nombreHilo")
                return true;
        return false;
    };
    EXPECT_TRUE(ofrece(padre()));
    Mensaje sinHilo = padre();
    sinHilo.hilo = 0;
    EXPECT_FALSE(ofrece(sinHilo));   // no thread yet: nothing to name

    const auto abrirNombre = [&]() -> HojaNombre * {
        v->ejecutarAccion("nombreHilo", padre());
        return qobject_cast<HojaNombre *>(v->hojas()->abierta());
    };
    HojaNombre *h = abrirNombre();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->windowTitle(), QStringLiteral("Nombre del hilo"));
    EXPECT_TRUE(h->campo()->text().isEmpty());
    QTest::keyClicks(h->campo(), "Otro");
    QTest::keyClick(h->campo(), Qt::Key_Escape);   // cancels: nothing written
    EXPECT_EQ(v->hojas()->abierta(), nullptr);
    h = abrirNombre();
    ASSERT_NE(h, nullptr);
    QTest::keyClicks(h->campo(), "  Cierre de marzo  ");
    QTest::keyClick(h->campo(), Qt::Key_Return);
    EXPECT_EQ(v->hojas()->abierta(), nullptr);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/c1/mensajes/b1", "hiloTitulo") == db::Value("Cierre de marzo"); }));
    ASSERT_TRUE(esperarQue([&] { return padre().hiloTitulo == "Cierre de marzo"; }));
    h = abrirNombre();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->campo()->text(), QStringLiteral("Cierre de marzo"));
    h->campo()->clear();
    QTest::mouseClick(h->botonPrincipal(), Qt::LeftButton);   // an empty name: the automatic one again
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/chats/c1/mensajes/b1", "hiloTitulo") == db::Value("<ausente>"); }));
}

TEST_F(EntornoHojasVista, EncuestaYProgramarDesdeElMenuDeOpciones)
{
    ChatDetailView &v = *vista;
    EXPECT_TRUE(v.entradasOpciones().contains("Programar mensaje"));
    EXPECT_TRUE(v.entradasOpciones().contains("Mensajes programados (0)"));
    v.mostrarInfo(true);
    EXPECT_TRUE(v.panelInfo()->filas().contains("Encuestas (0)"));
    v.mostrarInfo(false);

    // The polls list's "Nueva encuesta" replaces it with the new-poll sheet, as the one sheet.
    AccionInfo verEncuestas;
    verEncuestas.tipo = AccionInfo::Tipo::encuestas;
    v.accionInspector(verEncuestas);
    auto *encuestas = abierta<HojaEncuestasChat>();
    ASSERT_NE(encuestas, nullptr);
    QPointer<QDialog> lista(encuestas);
    encuestas->botonNueva()->click();
    ASSERT_TRUE(esperarQue([&] { return v.hojas()->hoja() && v.hojas()->hoja()->id() == "encuesta"; }));
    EXPECT_TRUE(esperarQue([&] { return lista.isNull(); }));
    v.hojas()->cerrar();
    v.opcion("Nueva encuesta");
    auto *encuesta = abierta<HojaNuevaEncuesta>();
    ASSERT_NE(encuesta, nullptr);
    encuesta->campoPregunta()->setText("¿Cuándo quedamos?");
    encuesta->camposOpciones()[0]->setText("Lunes");
    encuesta->camposOpciones()[1]->setText("Martes");
    capturar("vista-hoja-encuesta");
    aceptar(encuesta);
    ASSERT_TRUE(esperarQue([&] {
        for (const db::Document &d : consultar("empresas/e1/chats/c1/mensajes"))
            if (d.get("tipo") && *d.get("tipo") == db::Value("encuesta") && d.get("pregunta") &&
                *d.get("pregunta") == db::Value("¿Cuándo quedamos?"))
                return true;
        return false;
    }));

    // A click on an option of the poll's card votes; on the user's own option it withdraws the
    // vote; on another it moves it.
    QString idEncuesta;
    for (const db::Document &d : consultar("empresas/e1/chats/c1/mensajes"))
        if (d.get("tipo") && *d.get("tipo") == db::Value("encuesta"))
            idEncuesta = QString::fromStdString(std::string(d.path().lastSegment()));
    ASSERT_FALSE(idEncuesta.isEmpty());
    const std::string rutaEncuesta = "empresas/e1/chats/c1/mensajes/" + s(idEncuesta);
    const auto miVoto = [&] {
        const auto d = e.leer(rutaEncuesta);
        const db::Value *votos = d ? d->get("votos") : nullptr;
        const db::Value *mio = votos ? votos->get(s(ana)) : nullptr;
        return mio ? *mio : db::Value("<sin voto>");
    };
    const auto pulsarOpcion = [&](int i) {
        std::optional<QPoint> punto;
        if (!esperarQue([&] { return (punto = zona(v, idEncuesta, QStringLiteral("voto:%1").arg(i))).has_value(); }))
            return false;
        v.lista()->scrollTo(v.modelo()->index(v.modelo()->filaDe(idEncuesta)));
        punto = zona(v, idEncuesta, QStringLiteral("voto:%1").arg(i));
        QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *punto);
        return true;
    };
    ASSERT_TRUE(pulsarOpcion(1));
    ASSERT_TRUE(esperarQue([&] { return miVoto() == db::Value(std::int64_t(1)); }));
    ASSERT_TRUE(esperarQue([&] { return msg(idEncuesta).votos.value(ana, -1) == 1; }));
    ASSERT_TRUE(pulsarOpcion(1));
    ASSERT_TRUE(esperarQue([&] { return miVoto() == db::Value("<sin voto>"); }));
    ASSERT_TRUE(esperarQue([&] { return !msg(idEncuesta).votos.contains(ana); }));
    ASSERT_TRUE(pulsarOpcion(0));
    ASSERT_TRUE(esperarQue([&] { return miVoto() == db::Value(std::int64_t(0)); }));

    // Scheduling starts from the composer's text; once scheduled, the composer is empty.
    v.campo()->setPlainText("Recordad la reunión");
    v.opcion("Programar mensaje");
    auto *programar = abierta<HojaProgramar>();
    ASSERT_NE(programar, nullptr);
    EXPECT_EQ(programar->campoTexto()->toPlainText(), "Recordad la reunión");
    programar->campoFecha()->setDateTime(QDateTime::currentDateTime().addDays(2));
    capturar("vista-hoja-programar");
    aceptar(programar);
    const std::string col = "empresas/e1/usuarios/" + s(ana) + "/programados";
    ASSERT_TRUE(esperarQue([&] { return consultar(col).size() == 1; }));
    EXPECT_EQ(*consultar(col).front().get("texto"), db::Value("Recordad la reunión"));
    EXPECT_EQ(*consultar(col).front().get("chatId"), db::Value("c1"));
    EXPECT_TRUE(v.campo()->toPlainText().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return v.entradasOpciones().contains("Mensajes programados (1)"); }));
}

// The result a search goes to flashes behind its bubble with the accent's tint, then the tint goes.
TEST_F(EntornoHojasVista, ElResultadoDeUnaBusquedaSeResalta)
{
    ChatDetailView &v = *vista;
    const auto alLado = [&] {
        const int fila = v.modelo()->filaDe("b1");
        QRect r = v.lista()->visualRect(v.modelo()->index(fila));
        r.setWidth(v.delegado()->ancho());
        const QRectF b = pintor->burbuja(v.modelo()->fila(fila), r);
        EXPECT_FALSE(b.isEmpty());
        const QImage img = v.lista()->viewport()->grab().toImage();
        return img.pixelColor(QPoint(int(b.right()) + 3, int(b.center().y())));
    };
    const QColor antes = alLado();
    v.buscar(true);
    QTest::keyClicks(v.campoBuscar(), "marzo");
    QTest::keyClick(v.campoBuscar(), Qt::Key_Return);
    ASSERT_EQ(v.resaltado(), "b1");
    const QColor resaltado = alLado();
    EXPECT_NE(resaltado, antes);
    // The accent's tint over the wallpaper: bluer than what was there.
    EXPECT_GT(resaltado.blueF() - resaltado.redF(), antes.blueF() - antes.redF());
    EXPECT_FALSE(capturarPng(&v, "busqueda_resaltado").isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !v.resaltado().has_value(); }, 4000));
    EXPECT_EQ(alLado(), antes);
}

// Converting into a task writes the task with the chosen date and marks the message; a record the
// service refuses takes the mark away again.
TEST_F(EntornoHojasVista, ConvertirEnTareaYDeshacerSiSeRechaza)
{
    ChatDetailView &v = *vista;
    v.ejecutarAccion("conv-tarea", msg("b1"));
    auto *tarea = abierta<HojaConvertir>();
    ASSERT_NE(tarea, nullptr);
    EXPECT_EQ(v.hojas()->hoja()->id(), "cvtareab1");
    capturar("vista-hoja-tarea");
    const QDateTime elegida(QDate(2026, 3, 12), QTime(15, 30));
    tarea->campoTitulo()->setText("Revisar el informe");
    tarea->conFecha()->setChecked(true);
    tarea->campoFecha()->setDateTime(elegida);
    QSignalSpy fin(v.hojasAcciones(), &HojasAcciones::conversionTerminada);
    aceptar(tarea);
    ASSERT_TRUE(fin.wait(5000) || fin.size() == 1);
    EXPECT_TRUE(fin.front().at(1).toBool());
    std::vector<db::Document> tareas;
    ASSERT_TRUE(esperarQue([&] {
        tareas = consultar("empresas/e1/tareas");
        return tareas.size() == 1;
    }));
    EXPECT_EQ(*tareas.front().get("mensajeOrigenId"), db::Value("b1"));
    EXPECT_EQ(*tareas.front().get("chatId"), db::Value("c1"));
    ASSERT_TRUE(esperarQue([&] { return msg("b1").registroTipo == QLatin1String("tarea"); }));
    EXPECT_EQ(msg("b1").titulo, "Revisar el informe");

    // A reminder is written only into the caller's own folder: a screen whose user is not the
    // signed-in one gets it refused. A reminder is its person's own: the message is never marked.
    std::unique_ptr<ChatDetailView> otra = abrirVista(bea);
    ASSERT_NE(otra, nullptr);
    bool marcado = false;
    QObject::connect(otra->msgs(), &MessageStore::cambio, otra.get(), [&] {
        for (const Mensaje &m : otra->msgs()->todoElChat())
            marcado = marcado || (m.id == "a1" && m.registroTipo == QLatin1String("recordatorio"));
    });
    Mensaje a1;
    for (const Mensaje &m : otra->msgs()->todoElChat())
        if (m.id == "a1")
            a1 = m;
    otra->ejecutarAccion("conv-recordatorio", a1);
    auto *rec = qobject_cast<HojaConvertir *>(otra->hojas()->abierta());
    ASSERT_NE(rec, nullptr);
    rec->campoTitulo()->setText("Llamar a Bea");
    QSignalSpy finOtra(otra->hojasAcciones(), &HojasAcciones::conversionTerminada);
    aceptar(rec);
    ASSERT_TRUE(finOtra.wait(5000) || finOtra.size() == 1);
    EXPECT_FALSE(finOtra.front().at(1).toBool());
    girar(100);
    EXPECT_FALSE(marcado);
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/a1", "registroTipo"), db::Value("<ausente>"));
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/a1", "titulo"), db::Value("<ausente>"));
    EXPECT_TRUE(consultar("empresas/e1/usuarios/bea-uid/recordatorios").empty());
}

// A commitment card on screen watches its record: its close area shows, a click on it opens the
// close sheet through the router, and the sheet fulfils the record; the menu offers closing too.
TEST_F(EntornoHojasVista, CerrarDesdeLaTarjeta)
{
    ASSERT_TRUE(e.escribir("empresas/e1/acuerdos/a3", db::Value::map({{"responsableUid", s(ana)}, {"titulo", "Entregar el acta"}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/k1",
                           db::Value::map({{"texto", "Entregar el acta"}, {"autorUid", s(bea)}, {"autorNombre", "Bea"},
                                           {"registroTipo", "compromiso"}, {"registroId", "a3"}, {"titulo", "Entregar el acta"},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 5000))}})));
    ChatDetailView &v = *vista;
    ASSERT_TRUE(esperarQue([&] { return msg("k1").registroTipo == QLatin1String("compromiso"); }));
    ASSERT_NE(v.cierres(), nullptr);
    // The row is on screen: its record is watched and its close area offered, in the card and the menu.
    ASSERT_TRUE(esperarQue([&] { return registros->cierreEnMenu("k1"); }));
    EXPECT_TRUE(v.filasVistas().contains("k1"));
    EXPECT_EQ(v.cierres()->cierre("k1").tipo, TaCierreTarjeta::Tipo::boton);
    const auto ofrece = [&](const Mensaje &m) {
        for (const TaEntradaMenu &x : v.menuDe(m))
            if (x.id == "cerrarRegistro")
                return true;
        return false;
    };
    EXPECT_TRUE(ofrece(msg("k1")));
    EXPECT_FALSE(ofrece(msg("b1")));
    std::optional<QPoint> punto;
    ASSERT_TRUE(esperarQue([&] { return (punto = zona(v, "k1", "cerrarRegistro")).has_value(); }));
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *punto);
    auto *cierre = abierta<HojaCierreRegistro>();
    ASSERT_NE(cierre, nullptr);
    EXPECT_EQ(v.hojas()->hoja()->id(), "cierrek1");
    ASSERT_TRUE(esperarQue([&] { return cierre->fase() == FaseCierre::listo; }));
    capturar("vista-hoja-cierre");
    cierre->campoNota()->setPlainText("Enviado por correo");
    QTest::mouseClick(cierre->botonCerrarRegistro(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/acuerdos/a3", "estado") == db::Value("Cumplido"); }));
    EXPECT_EQ(campo("empresas/e1/acuerdos/a3", "cumplidoNota"), db::Value("Enviado por correo"));
    // Fulfilled: the card says so and neither it nor the menu offers closing any more.
    ASSERT_TRUE(esperarQue([&] { return !registros->cierreEnMenu("k1"); }));
    EXPECT_FALSE(ofrece(msg("k1")));

    // Another conversation lets the card go.
    ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista("c2").has_value(); }));
    v.abrir(*sa.chatDeLista("c2"));
    EXPECT_EQ(v.cierres()->vigias(), 0);
    EXPECT_TRUE(v.filasVistas().isEmpty());

    // Without the window's record store there is nothing to close from: no entry, no sheet.
    ChatDetailView &sin = *sa.vista;
    sin.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return sin.visibles().size() == 3; }));
    EXPECT_FALSE(sin.ofertaDe(msg("k1")).cerrarRegistro);
}

// "Recordarme" asks when, then writes the reminder through the record writer. A voice note on a
// device that cannot transcribe in the user's language: the painted row says so, why and where a
// model goes, and a click on it starts nothing; the menu has no "Transcribir". Once the device
// can, a click on the row's "Transcribir audio" asks; a result not heard clearly says so, with
// no retry, and writes nothing; asked from the menu, the "No se puede" alert says the same.
TEST_F(EntornoHojasVista, RecordarmeYTranscribir)
{
    ChatDetailView &v = *vista;
    v.ejecutarAccion("recordarme", msg("b1"));
    auto *caja = v.findChild<QMessageBox *>("recordarMensaje");
    ASSERT_NE(caja, nullptr);
    QAbstractButton *unaHora = nullptr;
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == textoDeRecordar(Recordar::unaHora))
            unaHora = b;
    ASSERT_NE(unaHora, nullptr);
    unaHora->click();
    const std::string col = "empresas/e1/usuarios/" + s(ana) + "/recordatorios";
    ASSERT_TRUE(esperarQue([&] { return consultar(col).size() == 1; }));
    EXPECT_EQ(*consultar(col).front().get("mensajeOrigenId"), db::Value("b1"));

    TaTranscripciones &t = TaTranscripciones::compartida();
    auto sinModelo = motor(QStringLiteral("hola"));
    sinModelo->modelo.reset();
    sinModelo->porQue = TaTranscriptorLocal::textoSinModelo(QLocale(QLocale::Spanish, QLocale::Mexico), TaModeloVoz::carpetaModelos());
    t.ponerTranscriptor(sinModelo);
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/v1",
                           db::Value::map({{"tipo", "audio"}, {"url", "https://127.0.0.1/nota.m4a"}, {"autorUid", s(bea)},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 6000))}})));
    ASSERT_TRUE(esperarQue([&] { return !msg("v1").id.isEmpty(); }));
    ASSERT_TRUE(esperarQue([&] { return v.filasVistas().contains("v1"); }));
    ASSERT_TRUE(esperarQue([&] { return v.filasVoz()->fila("v1").estado == TaFilaTranscribir::Estado::noPuede; }));
    const TaFilaTranscribir noPuede = v.filasVoz()->fila("v1");
    EXPECT_EQ(noPuede.texto, QStringLiteral("Este aparato no puede transcribir notas de voz todavía."));
    EXPECT_TRUE(noPuede.detalle.contains(QStringLiteral("(español de México, es-mx)"))) << s(noPuede.detalle);
    EXPECT_TRUE(noPuede.detalle.contains(QStringLiteral("«Transcribing voice notes»"))) << s(noPuede.detalle);
    EXPECT_TRUE(noPuede.botones.isEmpty());
    for (const char *z : {"transcribir", "reintentarTranscripcion"})
        EXPECT_FALSE(zona(v, "v1", z).has_value()) << z;
    EXPECT_FALSE(v.ofertaDe(msg("v1")).transcribir);
    const std::function<QStringList(const QList<TaEntradaMenu> &)> ids = [&](const QList<TaEntradaMenu> &es) {
        QStringList r;
        for (const TaEntradaMenu &en : es)
            r << en.id << ids(en.hijos);
        return r;
    };
    EXPECT_FALSE(ids(v.menuDe(msg("v1"))).contains(QStringLiteral("transcribir")));
    EXPECT_TRUE(ids(v.menuDe(msg("b1"))).contains(QStringLiteral("responder"))) << "the menu is there";
    // The row's text is painted under the bubble: a click on it does nothing.
    const int fila = v.modelo()->filaDe("v1");
    const auto d = pintor->diseno(v.modelo()->fila(fila), v.delegado()->ancho());
    std::optional<QRectF> bloque;
    for (const TaBloqueDiseno &b : d->bloques)
        if (b.tipo == TaBloque::transcribir)
            bloque = b.rect;
    ASSERT_TRUE(bloque.has_value());
    EXPECT_TRUE(bloque->height() > 30) << "the reason sits under the text";
    const QPoint enLaFila = v.lista()->visualRect(v.modelo()->index(fila)).topLeft() + bloque->center().toPoint();
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, enLaFila);
    girar(100);
    EXPECT_FALSE(t.enVuelo("v1"));
    EXPECT_EQ(sinModelo->llamadas, 0);
    EXPECT_FALSE(capturarPng(&v, "transcribir-sin-modelo").isEmpty());

    // Now it can: the offer, clicked where it is painted.
    auto confuso = motor(QString());
    confuso->respuesta = TaResultadoTranscripcion::deErrorDefinitivo(TaTranscriptorLocal::kSinClaridad);
    t.ponerTranscriptor(confuso);
    ASSERT_TRUE(esperarQue([&] { return v.filasVoz()->fila("v1").estado == TaFilaTranscribir::Estado::oferta; }));
    EXPECT_TRUE(v.ofertaDe(msg("v1")).transcribir);
    std::optional<QPoint> transcribir;
    ASSERT_TRUE(esperarQue([&] { return (transcribir = zona(v, "v1", "transcribir")).has_value(); }));
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *transcribir);
    ASSERT_TRUE(esperarQue([&] { return v.filasVoz()->fila("v1").estado == TaFilaTranscribir::Estado::fallo; }));
    EXPECT_EQ(confuso->llamadas, 1);
    EXPECT_EQ(v.filasVoz()->fila("v1").texto, TaTranscriptorLocal::kSinClaridad);
    EXPECT_TRUE(v.filasVoz()->fila("v1").botones.isEmpty());
    EXPECT_FALSE(zona(v, "v1", "reintentarTranscripcion").has_value());
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/v1", "transcripcion"), db::Value("<ausente>"));
    EXPECT_FALSE(capturarPng(&v, "transcribir-sin-claridad").isEmpty());

    // From the menu: the alert says why.
    t.olvidarFallo("v1");
    v.ejecutarAccion("transcribir", msg("v1"));
    QMessageBox *aviso = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (aviso = v.findChild<QMessageBox *>("avisoAutz")) != nullptr; }));
    EXPECT_EQ(aviso->windowTitle(), "No se puede");
    EXPECT_EQ(aviso->text(), TaTranscriptorLocal::kSinClaridad);
    aviso->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(campo("empresas/e1/chats/c1/mensajes/v1", "transcripcion"), db::Value("<ausente>"));
    t.olvidarFallo("v1");
}

// The bubbles' gestures on the real list: holding the button still opens the message menu; a
// swipe to the right replies with a quote; the bubble follows the pointer while it is dragged.
TEST_F(EntornoHojasVista, PulsacionLargaYDeslizarEnLaLista)
{
    ChatDetailView &v = *vista;
    ASSERT_NE(v.gestos(), nullptr);
    QWidget *vp = v.lista()->viewport();
    const int fila = v.modelo()->filaDe("b1");
    ASSERT_GE(fila, 0);
    const QRect r = v.lista()->visualRect(v.modelo()->index(fila));
    const auto raton = [&](QEvent::Type tipo, QPoint p, Qt::MouseButton boton, Qt::MouseButtons botones) {
        QMouseEvent ev(tipo, QPointF(p), QPointF(vp->mapToGlobal(p)), boton, botones, Qt::NoModifier);
        QApplication::sendEvent(vp, &ev);
    };
    const QPoint dentro(r.left() + 40, r.center().y());

    raton(QEvent::MouseButtonPress, dentro, Qt::LeftButton, Qt::LeftButton);
    QMenu *menu = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (menu = v.findChild<QMenu *>("menuMensaje", Qt::FindDirectChildrenOnly)) != nullptr; }));
    raton(QEvent::MouseButtonRelease, dentro, Qt::LeftButton, Qt::NoButton);
    QStringList titulos;
    for (QAction *a : menu->actions())
        titulos << a->text();
    EXPECT_TRUE(titulos.contains("Responder"));
    menu->close();
    QCoreApplication::processEvents();

    ASSERT_FALSE(v.citando().has_value());
    raton(QEvent::MouseButtonPress, dentro, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i) {
        raton(QEvent::MouseMove, dentro + QPoint(21 * i, 0), Qt::NoButton, Qt::LeftButton);
        if (i == 3) {
            EXPECT_GT(v.gestos()->desplazamiento(v.modelo()->fila(fila).clave), 0);
        }
    }
    raton(QEvent::MouseButtonRelease, dentro + QPoint(210, 0), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(v.citando().has_value());
    EXPECT_EQ(v.citando()->id, "b1");
    EXPECT_EQ(v.gestos()->desplazamiento(v.modelo()->fila(fila).clave), 0);
    // In selection mode rows take no gestures: a swipe does nothing.
    v.quitarCita();
    v.ponerSeleccion(true);
    raton(QEvent::MouseButtonPress, dentro, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 10; ++i)
        raton(QEvent::MouseMove, dentro + QPoint(21 * i, 0), Qt::NoButton, Qt::LeftButton);
    raton(QEvent::MouseButtonRelease, dentro + QPoint(210, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(v.citando().has_value());
}

// A schedule the service refuses is not lost: on a computer whose clock is months behind the
// service's, "Programar" an hour ahead is long past for the service; the conversation puts the
// text back in the composer and says why. Before, the composer was emptied and nothing was said.
TEST_F(EntornoHojasVista, UnProgramadoRechazadoDevuelveSuTexto)
{
    RelojFalso atrasado(QDateTime::currentDateTime().addDays(-90));
    vista.reset();
    vista = abrirVista(ana, &atrasado);
    ASSERT_NE(vista, nullptr);
    ChatDetailView &v = *vista;
    v.campo()->setPlainText("Feliz año a todos");
    v.opcion("Programar mensaje");
    auto *programar = abierta<HojaProgramar>();
    ASSERT_NE(programar, nullptr);
    EXPECT_EQ(programar->campoFecha()->dateTime(), atrasado.ahora().addSecs(3600));
    aceptar(programar);
    QMessageBox *aviso = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (aviso = v.findChild<QMessageBox *>("avisoAutz")) != nullptr; }));
    EXPECT_EQ(aviso->windowTitle(), "No se puede");
    EXPECT_EQ(aviso->text(), "La hora de envío ya pasó. Elige una hora futura.");
    EXPECT_EQ(v.campo()->toPlainText(), "Feliz año a todos");
    EXPECT_FALSE(capturarPng(&v, "vista-programado-rechazado").isEmpty());
    EXPECT_TRUE(consultar("empresas/e1/usuarios/" + s(ana) + "/programados").empty());
    aviso->close();
}

// One route per sheet: no registrar offers a sheet another one already routes (the conversation's
// own links and scheduled sheets were shadowed by the chat sheets' and never built).
TEST(RouterHojas, UnaRutaPorHoja)
{
    registrarHojasBasicas();
    registrarHojasBasicas();   // a repeated run is no second route
    QStringList repetidos;
    for (HojaChat::Caso c : HojasConversacion::repetidos())
        repetidos << HojaChat::de(c).id();
    EXPECT_TRUE(repetidos.isEmpty()) << repetidos.join(", ").toStdString();
    for (HojaChat::Caso c : {HojaChat::Caso::enlaces, HojaChat::Caso::programados, HojaChat::Caso::hilosDelChat,
                             HojaChat::Caso::fijados, HojaChat::Caso::encuestas})
        EXPECT_TRUE(HojasConversacion::registrado(c)) << HojaChat::de(c).id().toStdString();
}
