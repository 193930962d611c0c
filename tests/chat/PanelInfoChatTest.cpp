// The chat information panel: its rows (count, spinner, chevron, what a click does), which
// sections each kind of chat shows, the counting rules, the settings' switches, the edit sheet
// and blocking from "Administrar", against a real embedded service.
#include "ConversacionPrueba.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/HojaChat.h"
#include "chat/conversacion/PanelInfoChat.h"
#include "chat/hojas/HojasGrupo.h"
#include "chat/info/CabeceraInfoChat.h"
#include "chat/info/HojaAudiosChat.h"
#include "chat/info/HojaDocumentosChat.h"
#include "chat/info/HojaEncuestasChat.h"
#include "chat/info/HojaGaleriaChat.h"
#include "chat/info/HojaUbicacionesChat.h"
#include "chat/info/FilaInfoChat.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"

#include <QApplication>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

void pulsarCaja(QMessageBox *caja, const QString &texto)
{
    ASSERT_NE(caja, nullptr);
    for (QAbstractButton *b : caja->buttons())
        if (b->text() == texto) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << texto.toStdString();
}

// A field (dotted path) of a document as the service holds it; "<ausente>" when absent.
db::Value campoDe(EntornoServicio &e, const std::string &ruta, const std::string &campo)
{
    const auto d = e.leer(ruta);
    const db::Value *v = d ? d->get(db::FieldPath::parse(campo).value()) : nullptr;
    return v ? *v : db::Value("<ausente>");
}

} // namespace

TEST(FilaInfoChat, CuentaCargaChevronYClic)
{
    FilaInfoChat f;
    f.resize(280, FilaInfoChat::kAlto);
    int clics = 0;
    f.setAccion([&] { ++clics; });
    f.fijar({QStringLiteral("Documentos"), QStringLiteral("doc.fill"), TaColor::morado(), 3, true});
    f.show();
    // Loading: the spinner in the number's place; the count comes back when loading ends.
    EXPECT_EQ(f.valorVisible(), "cargando");
    EXPECT_TRUE(f.indicador()->isVisible());
    f.fijar({QStringLiteral("Documentos"), QStringLiteral("doc.fill"), TaColor::morado(), 3, false});
    EXPECT_EQ(f.valorVisible(), "3");
    EXPECT_FALSE(f.indicador()->isVisible());
    EXPECT_EQ(f.toolTip(), "Documentos");
    EXPECT_EQ(f.accessibleDescription(), "3");
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(100, 17));
    EXPECT_EQ(clics, 1);
    // 0 shows "0"; no count shows nothing and leaves the value empty.
    f.fijar({QStringLiteral("Documentos"), QStringLiteral("doc.fill"), TaColor::morado(), 0});
    EXPECT_EQ(f.valorVisible(), "0");
    f.fijar({QStringLiteral("Buscar"), QStringLiteral("magnifyingglass"), TaColor::verde(), std::nullopt});
    EXPECT_EQ(f.valorVisible(), "");
    EXPECT_EQ(f.accessibleDescription(), "");
    // Navigable but not enabled: keeps its chevron, ignores clicks.
    f.fijar({QStringLiteral("Buscar"), QStringLiteral("magnifyingglass"), TaColor::verde(), std::nullopt, false, true, false});
    EXPECT_TRUE(f.muestraChevron());
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(100, 17));
    EXPECT_EQ(clics, 1);
    // Not navigable: no chevron, no help text, inert whatever its action.
    f.fijar({QStringLiteral("Mensajes"), QStringLiteral("text.bubble.fill"), TaColor::marca(), 12, false, false});
    EXPECT_FALSE(f.muestraChevron());
    EXPECT_EQ(f.toolTip(), "");
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(100, 17));
    EXPECT_EQ(clics, 1);
}

// A changed count rolls to its figure (motion on) or changes at once (reduced); the first figure,
// the end of loading and an unchanged count never roll; once settled the row paints what a row
// given the new count paints; a row deleted while rolling gets nothing afterwards.
TEST(FilaInfoChat, LaCuentaRuedaHastaSuCifra)
{
    const auto datos = [](std::optional<int> n, bool cargando = false) {
        return DatosFilaInfoChat{QStringLiteral("Fotos y videos"), QStringLiteral("photo.on.rectangle"), TaColor::azul(), n, cargando};
    };
    for (bool reducido : {false, true}) {
        ConMovimiento movimiento(reducido);
        SCOPED_TRACE(reducido ? "reducido" : "con movimiento");
        auto f = std::make_unique<FilaInfoChat>();
        f->resize(280, FilaInfoChat::kAlto);
        f->show();
        f->fijar(datos(3, true));
        f->fijar(datos(3));   // loading ended: at once
        EXPECT_FALSE(f->animando());
        f->fijar(datos(3));
        EXPECT_FALSE(f->animando());
        f->fijar(datos(4));
        EXPECT_EQ(f->valorVisible(), "4");   // the value itself changes at once
        EXPECT_EQ(f->animando(), !reducido);
        const QImage enMedio = f->grab().toImage();
        QTRY_VERIFY(!f->animando());
        const QImage final = f->grab().toImage();
        if (!reducido) {
            EXPECT_NE(enMedio, final);
        }
        // Settled, it paints what the same row given 4 at once paints.
        f->fijar(datos(std::nullopt));   // a count that goes: at once
        EXPECT_FALSE(f->animando());
        f->fijar(datos(4));              // and one that appears
        EXPECT_FALSE(f->animando());
        EXPECT_EQ(f->grab().toImage(), final);
        f->fijar(datos(std::nullopt));
        f->fijar(datos(2));
        EXPECT_FALSE(f->animando());
        f->fijar(datos(1));   // down
        EXPECT_EQ(f->animando(), !reducido);
        f.reset();
        girar(TaMovimiento::kResaltadoMs + 50);
    }
}

TEST(PanelInfoChat, ConteoYAdministrar)
{
    const auto m = [](const char *tipo, bool eliminado = false) {
        Mensaje x;
        x.tipo = QString::fromUtf8(tipo);
        x.eliminado = eliminado;
        return x;
    };
    const QList<MensajeCompartido> todos =
        taCompartidos({m("imagen"), m("imagen", true), m("galeria"), m("video"), m("encuesta"), m("encuesta", true), m("texto")});
    EXPECT_EQ(PanelInfoChat::conteo(todos, tiposGrupoArchivo(GrupoArchivoChat::medios)), 3);   // the deleted photo left out
    EXPECT_EQ(PanelInfoChat::conteo(todos, {QStringLiteral("encuesta")}), 1);
    EXPECT_EQ(PanelInfoChat::conteo(todos, {}), 0);

    Chat directo;
    directo.id = "d";
    directo.esDirecto = true;
    directo.otroUid = "bea";
    Chat conmigo = directo;
    conmigo.otroUid = "ana";
    Chat sinOtro = directo;
    sinOtro.otroUid.reset();
    Chat grupo;
    grupo.id = "g";
    grupo.miUid = "ana";
    grupo.admins = {"bea"};
    Chat mio = grupo;
    mio.creadorUid = "ana";
    Chat nota;
    nota.id = "n";
    nota.esSolo = true;
    Chat soporte = mio;
    soporte.id = "soporte_ana";
    const struct {
        const char *nombre;
        Chat chat;
        bool hay;
    } casos[] = {{"directo con otra persona", directo, true}, {"directo conmigo", conmigo, false},
                 {"directo sin la otra", sinOtro, false},     {"grupo que no administro", grupo, false},
                 {"grupo que creé", mio, true},               {"nota personal", nota, true},
                 {"el chat de soporte", soporte, false}};
    for (const auto &c : casos)
        EXPECT_EQ(PanelInfoChat::hayAdministrar(c.chat, "ana"), c.hay) << c.nombre;
}

TEST(PanelInfoChat, SusSimbolosExisten)
{
    for (const char *s : {"photo.on.rectangle", "doc.fill", "mic.fill", "mappin.and.ellipse", "link", "text.bubble.fill",
                          "pin.fill", "flag.fill", "bubble.left.and.text.bubble.right.fill", "folder.fill", "clock.fill",
                          "chart.bar.fill", "magnifyingglass", "person.crop.circle", "pencil", "nosign",
                          "person.crop.circle.badge.checkmark", "trash", "person.badge.plus",
                          "rectangle.portrait.and.arrow.right", "person.badge.minus", "person.badge.shield.checkmark",
                          "megaphone.fill", "chevron.right", "arrow.down.circle", "mappin.circle.fill", "play.rectangle",
                          "play.slash", "doc.richtext.fill", "doc.text.fill", "doc.plaintext.fill", "tablecells.fill",
                          "rectangle.fill.on.rectangle.fill", "doc.zipper", "photo.fill", "waveform", "film.fill", "map",
                          "doc.on.doc", "arrow.turn.down.right", "play.circle.fill", "photo", "eye", "play.circle"})
        EXPECT_TRUE(TaIconos::conoce(QString::fromUtf8(s))) << s;
}

// Which sections each kind of chat shows, and what its settings offer.
TEST_F(EntornoVista, SeccionesSegunElChat)
{
    const db::Value dos = db::Value::array({db::Value(s(ana)), db::Value(s(bea))});
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
    ASSERT_TRUE(chat("dm", "Bea", {{"esDirecto", db::Value(true)}}));
    ASSERT_TRUE(chat("nota", "Ideas", {{"esSolo", db::Value(true)}, {"soloUid", db::Value(s(ana))},
                                       {"miembros", db::Value::array({db::Value(s(ana))})}}));
    ASSERT_TRUE(chat(("soporte_" + s(ana)).c_str(), "Soporte", {{"silenciadoPor", db::Value::map({{s(ana), db::Value(true)}})}}));
    ASSERT_TRUE(chat("canal", "Avisos", {{"esCanal", db::Value(true)}, {"admins", db::Value::array({db::Value(s(ana))})},
                                         {"detalle", db::Value("Novedades de la empresa")}}));
    ASSERT_TRUE(chat("ajeno", "Obra", {{"admins", db::Value::array({db::Value(s(bea))})}, {"creadorUid", db::Value(s(bea))}}));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 900);
    v.show();
    const struct {
        QString id;
        QStringList secciones;
        bool perfil;
        QString editar;          // "" : no edit button
        QStringList interruptores;
    } casos[] = {
        {"dm", {"Archivos", "Herramientas", "Ajustes", "Administrar"}, true, "", {"silenciadoPor", "fijadoPor", "archivadoPor"}},
        {"nota", {"Archivos", "Herramientas", "Ajustes", "Administrar"}, false, "", {"silenciadoPor", "fijadoPor", "archivadoPor"}},
        {"soporte_" + ana, {"Archivos", "Herramientas", "Ajustes"}, false, "", {"silenciadoPor", "fijadoPor"}},
        {"canal", {"Archivos", "Herramientas", "Ajustes", "Integrantes (2)", "Administrar"}, false, "Editar canal",
         {"silenciadoPor", "fijadoPor", "archivadoPor"}},
        {"ajeno", {"Archivos", "Herramientas", "Ajustes", "Integrantes (2)"}, false, "", {"silenciadoPor", "fijadoPor", "archivadoPor"}},
    };
    for (const auto &k : casos) {
        ASSERT_TRUE(sa.abrir(k.id)) << s(k.id);
        ASSERT_TRUE(esperarQue([&] { return v.listo() && v.idCargado() == k.id; })) << s(k.id);
        v.mostrarInfo(true);
        PanelInfoChat *p = v.panelInfo();
        p->refrescar();
        EXPECT_EQ(p->secciones(), k.secciones) << s(k.id);
        EXPECT_EQ(!p->botonPerfil()->isHidden() && !p->botonPerfil()->parentWidget()->isHidden(), k.perfil) << s(k.id);
        EXPECT_EQ(p->botonEditar()->isHidden() ? QString() : p->botonEditar()->text(), k.editar) << s(k.id);
        QStringList sw;
        for (const char *c : {"silenciadoPor", "fijadoPor", "archivadoPor"})
            if (p->interruptor(QString::fromLatin1(c)))
                sw << QString::fromLatin1(c);
        EXPECT_EQ(sw, k.interruptores) << s(k.id);
        EXPECT_EQ(p->filas(), QStringList({"Fotos y videos (0)", "Documentos (0)", "Notas de voz (0)", "Ubicaciones (0)",
                                           "Enlaces (0)", "Mensajes (0)", "Fijados (0)", "Importantes (0)", "Hilos (0)",
                                           "Carpetas (0)", "Programados (0)", "Encuestas (0)", "Buscar"}))
            << s(k.id);
    }
    // The channel: its megaphone in the avatar, its description under the tag.
    ASSERT_TRUE(sa.abrir("canal"));
    ASSERT_TRUE(esperarQue([&] { return v.idCargado() == "canal"; }));
    v.panelInfo()->refrescar();
    EXPECT_TRUE(v.panelInfo()->cabecera()->claveAvatar().endsWith("megaphone.fill"));
    EXPECT_EQ(v.panelInfo()->cabecera()->detalle()->text(), "Novedades de la empresa");
    EXPECT_EQ(v.panelInfo()->titulo()->text(), "Avisos");
    // The direct chat's profile row asks for the profile with the other person's uid.
    ASSERT_TRUE(sa.abrir("dm"));
    ASSERT_TRUE(esperarQue([&] { return v.idCargado() == "dm"; }));
    ASSERT_TRUE(esperarQue([&] { return sa.dir->nombre(bea, QString()) == "Bea"; }));
    v.panelInfo()->refrescar();
    EXPECT_EQ(s(v.panelInfo()->botonPerfil()->toolTip()), "Contacto, cargo y presencia de Bea");
    v.panelInfo()->botonPerfil()->click();
    ASSERT_TRUE(v.hojas()->hoja().has_value());
    EXPECT_EQ(v.hojas()->hoja()->id(), "perfil" + bea);
    v.hojas()->cerrar();
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        capturarPng(v.panelInfo(), oscuro ? "panel-info-directo-oscuro" : "panel-info-directo-claro");
    }
}

// A chat's avatar has one colour wherever it shows: the list's stored one, in the conversation's
// header and in its information panel alike (each had derived its own from a different seed).
TEST_F(EntornoVista, ElAvatarDelChatTieneElColorDeLaLista)
{
    ASSERT_TRUE(chat("verde", "Obra", {{"color", db::Value(std::int64_t(0xFF2BAE66))}}));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 900);
    v.show();
    ASSERT_TRUE(sa.abrir("verde"));
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.idCargado() == "verde"; }));
    v.mostrarInfo(true);
    v.panelInfo()->refrescar();
    QApplication::processEvents();
    const QList<TaAvatarCirculo *> avatares = v.findChildren<TaAvatarCirculo *>();
    ASSERT_GE(avatares.size(), 2);
    QSet<double> lados;
    for (const TaAvatarCirculo *a : avatares) {
        EXPECT_EQ(TaAvatarCirculo::base(a->datos()).actual(), TaColor::deArgb(0xFF2BAE66).actual()) << a->datos().lado;
        lados.insert(a->datos().lado);
    }
    EXPECT_TRUE(lados.contains(32) && lados.contains(60));   // the header's and the panel's
}

// The counts follow the loaded messages; the switches write the user's own marks and settle on
// what comes back; the edit sheet renames; "Administrar" blocks after a confirmation and unblocks at once.
TEST_F(EntornoVista, CuentasInterruptoresEdicionYBloqueo)
{
    ASSERT_TRUE(chat("g1", "Obra", {{"admins", db::Value::array({db::Value(s(ana))})}, {"creadorUid", db::Value(s(ana))}}));
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
    ASSERT_TRUE(chat("dm", "Bea", {{"esDirecto", db::Value(true)}}));
    const auto poner = [&](const char *id, std::vector<std::pair<std::string, db::Value>> campos) {
        std::map<std::string, db::Value> m{{"autorUid", db::Value(s(bea))}, {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 1000))}};
        for (auto &[k, v] : campos)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/chats/g1/mensajes/") + id, db::Value(db::MapEntries(m.begin(), m.end())));
    };
    ASSERT_TRUE(poner("f1", {{"tipo", db::Value("imagen")}, {"url", db::Value("x")}}));
    ASSERT_TRUE(poner("f2", {{"tipo", db::Value("imagen")}, {"eliminado", db::Value(true)}}));
    ASSERT_TRUE(poner("al", {{"tipo", db::Value("galeria")}, {"imagenes", db::Value::array({db::Value("a"), db::Value("b")})}}));
    ASSERT_TRUE(poner("e1", {{"tipo", db::Value("encuesta")}, {"pregunta", db::Value("¿Viernes?")}}));
    ASSERT_TRUE(poner("u1", {{"tipo", db::Value("ubicacion")}, {"lat", db::Value(19.4)}, {"lng", db::Value(-99.1)}}));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 900);
    v.show();
    ASSERT_TRUE(sa.abrir("g1"));
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.msgs() && v.msgs()->mensajes().size() == 5; }));
    v.mostrarInfo(true);
    PanelInfoChat *p = v.panelInfo();
    p->refrescar();
    const QStringList filas = p->filas();
    // A deleted photo does not count under "Fotos y videos", but does under "Mensajes"; an album counts once.
    EXPECT_TRUE(filas.contains("Fotos y videos (2)")) << s(filas.join(" | "));
    EXPECT_TRUE(filas.contains("Mensajes (5)"));
    EXPECT_TRUE(filas.contains("Ubicaciones (1)"));
    EXPECT_TRUE(filas.contains("Encuestas (1)"));
    EXPECT_EQ(p->secciones(), QStringList({"Archivos", "Herramientas", "Ajustes", "Integrantes (2)", "Administrar"}));
    // A file group's row asks for its sheet; "Encuestas" for the polls.
    p->fila("Ubicaciones")->click();
    ASSERT_TRUE(v.hojas()->hoja().has_value());
    EXPECT_EQ(v.hojas()->hoja()->id(), "archubicaciones");
    v.hojas()->cerrar();
    p->fila("Encuestas")->click();
    ASSERT_TRUE(v.hojas()->hoja().has_value());
    EXPECT_EQ(v.hojas()->hoja()->id(), "encuestas");
    v.hojas()->cerrar();
    // "Mensajes" is information only.
    p->fila("Mensajes")->click();
    EXPECT_FALSE(v.hojas()->hoja().has_value());
    EXPECT_TRUE(v.inspector());

    // "Silenciar": the switch shows the record, the flip writes my mark, the switch follows it back.
    TaInterruptor *silenciar = p->interruptor("silenciadoPor");
    ASSERT_NE(silenciar, nullptr);
    EXPECT_FALSE(silenciar->isChecked());
    silenciar->click();
    EXPECT_FALSE(silenciar->isChecked());   // until the document says so
    ASSERT_TRUE(esperarQue([&] { return campoDe(e, "empresas/e1/chats/g1", "silenciadoPor." + s(ana)) == db::Value(true); }));
    ASSERT_TRUE(esperarQue([&] { return p->interruptor("silenciadoPor")->isChecked(); }));
    p->interruptor("silenciadoPor")->click();
    ASSERT_TRUE(esperarQue([&] { return campoDe(e, "empresas/e1/chats/g1", "silenciadoPor." + s(ana)) == db::Value("<ausente>"); }));

    // The edit sheet: a blank title cannot be saved; a new one is written trimmed.
    QPushButton *editar = p->botonEditar();
    ASSERT_FALSE(editar->isHidden());
    EXPECT_EQ(editar->text(), "Editar grupo");
    editar->click();
    auto *hoja = qobject_cast<HojaEditarGrupo *>(p->hojaEditar());
    ASSERT_NE(hoja, nullptr);
    EXPECT_EQ(hoja->campoNombre()->text(), "Obra");
    hoja->campoNombre()->setText("   ");
    EXPECT_FALSE(hoja->botonPrincipal()->isEnabled());
    hoja->campoNombre()->setText("  Obra norte ");
    hoja->campoDescripcion()->setText("Planos");
    hoja->botonPrincipal()->click();
    EXPECT_TRUE(esperarQue([&] { return p->hojaEditar() == nullptr; }));
    ASSERT_TRUE(esperarQue([&] { return campoDe(e, "empresas/e1/chats/g1", "titulo") == db::Value("Obra norte"); }));
    EXPECT_TRUE(esperarQue([&] { return p->titulo()->text() == "Obra norte"; }));

    // The direct chat: "Bloquear a esta persona" asks first; "Cancelar" writes nothing.
    ASSERT_TRUE(sa.abrir("dm"));
    ASSERT_TRUE(esperarQue([&] { return v.idCargado() == "dm"; }));
    ASSERT_TRUE(esperarQue([&] { return sa.dir->nombre(bea, QString()) == "Bea"; }));
    p->refrescar();
    ASSERT_FALSE(p->botonBloqueo()->isHidden());
    EXPECT_EQ(p->botonBloqueo()->text(), "Bloquear a esta persona");
    EXPECT_TRUE(p->botonVaciar()->isHidden());
    p->botonBloqueo()->click();
    ASSERT_NE(p->confirmacionBloqueo(), nullptr);
    EXPECT_EQ(s(p->confirmacionBloqueo()->windowTitle()), "¿Bloquear a Bea?");
    EXPECT_EQ(p->confirmacionBloqueo()->text(), "Dejarás de ver su contenido y no podrá escribirte. Bea no recibe ningún aviso.");
    pulsarCaja(p->confirmacionBloqueo(), "Cancelar");
    QApplication::processEvents();
    EXPECT_FALSE(sa.bloqueos->esta(bea));
    p->botonBloqueo()->click();
    pulsarCaja(p->confirmacionBloqueo(), "Bloquear");
    EXPECT_TRUE(sa.bloqueos->esta(bea));   // at once
    ASSERT_TRUE(esperarQue([&] { return campoDe(e, "bloqueos/" + s(ana) + "/personas/" + s(bea), "nombre") == db::Value("Bea"); }));
    EXPECT_EQ(p->botonBloqueo()->text(), "Desbloquear a Bea");
    p->botonBloqueo()->click();   // no confirmation
    EXPECT_FALSE(sa.bloqueos->esta(bea));
    ASSERT_TRUE(esperarQue([&] { return campoDe(e, "bloqueos/" + s(ana) + "/personas/" + s(bea), "nombre") == db::Value("<ausente>"); }));
}

// Two people on one service: Ana runs the group and makes Bea an administrator from her panel;
// Bea's panel follows (she may now add people and change roles); the last administrator keeps the
// role; Bea blocks Ana from a member's menu after the confirmation.
TEST_F(EntornoVista, AdministradoresYBloqueoEntreDosCopias)
{
    entrarBea();
    ASSERT_TRUE(e.escribir(miembro(ana), db::Value::map({{"nombre", "Ana"}})));
    ASSERT_TRUE(chat("g1", "Obra", {{"admins", db::Value::array({db::Value(s(ana))})}, {"creadorUid", db::Value(s(ana))}}));
    ChatDetailView &va = *sa.vista;
    ChatDetailView &vb = *sb.vista;
    va.resize(760, 900);
    vb.resize(760, 900);
    va.show();
    vb.show();
    ASSERT_TRUE(sa.abrir("g1"));
    ASSERT_TRUE(sb.abrir("g1"));
    ASSERT_TRUE(esperarQue([&] { return va.listo() && vb.listo(); }));
    va.mostrarInfo(true);
    vb.mostrarInfo(true);
    SeccionMiembros *ma = va.panelInfo()->miembros();
    SeccionMiembros *mb = vb.panelInfo()->miembros();
    // Bea, a plain member: no role entries on Ana, no "Añadir integrante", but "Salir del grupo".
    ASSERT_TRUE(esperarQue([&] { return mb->chat().miembros.size() == 2; }));
    QStringList ids;
    {
        QMenu *m = mb->menuDe(ana);
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                ids << a->objectName();
        delete m;
    }
    EXPECT_EQ(ids, QStringList({"perfil", "bloquear"}));
    EXPECT_TRUE(mb->botonAnadir()->isHidden());
    EXPECT_FALSE(mb->botonSalir()->isHidden());
    // Her own attempt to become one is refused by the service.
    ASSERT_FALSE(resultado(sb.db->document("empresas/e1/chats/g1")
                               .update(db::FieldInputs{{db::FieldPath{"admins"}, db::FieldValue::arrayUnion({db::Value(s(bea))})}}))
                     .ok());
    // Her copy showed that write at once and takes it back once refused: waited for, so that
    // what follows reads Ana's change and not the refused one still shown.
    ASSERT_TRUE(esperarQue([&] { return mb->chat().admins == QStringList{ana}; }));

    // Ana: the last administrator cannot unmake herself... (her own row offers only the profile)
    // and makes Bea one from Bea's menu.
    QMenu *menuBea = ma->menuDe(bea);
    QAction *hacer = menuBea->findChild<QAction *>("hacerAdmin");
    ASSERT_NE(hacer, nullptr);
    hacer->trigger();
    delete menuBea;
    ASSERT_TRUE(esperarQue([&] { return mb->chat().admins.contains(bea); }));
    EXPECT_TRUE(esperarQue([&] { return !mb->botonAnadir()->isHidden(); }));
    // Ana's list shows "Tú" on her own row and "Admin" on Bea's.
    ASSERT_TRUE(esperarQue([&] { return ma->chat().admins.contains(bea); }));
    const QAbstractItemModel *modelo = ma->lista()->model();
    QStringList etiquetas;
    for (int i = 0; i < modelo->rowCount(); ++i)
        etiquetas << modelo->index(i, 0).data(ModeloGente::rolEtiqueta).toString();
    EXPECT_EQ(etiquetas, QStringList({"Tú", "Admin"}));
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QApplication::processEvents();
        capturarPng(va.panelInfo(), oscuro ? "panel-info-grupo-oscuro" : "panel-info-grupo-claro");
    }
    // Bea unmakes Ana (two admins); then she is the last one, and Ana's menu on her is disabled.
    QMenu *menuAna = mb->menuDe(ana);
    QAction *quitarAdmin = menuAna->findChild<QAction *>("quitarAdmin");
    ASSERT_NE(quitarAdmin, nullptr);
    ASSERT_TRUE(quitarAdmin->isEnabled());
    quitarAdmin->trigger();
    delete menuAna;
    ASSERT_TRUE(esperarQue([&] { return ma->chat().admins == QStringList{bea}; }));
    menuBea = ma->menuDe(bea);   // Ana created it, so she still manages it
    QAction *quitarBea = menuBea->findChild<QAction *>("quitarAdmin");
    ASSERT_NE(quitarBea, nullptr);
    EXPECT_FALSE(quitarBea->isEnabled());
    EXPECT_EQ(quitarBea->toolTip(), "Un grupo necesita al menos un administrador.");
    delete menuBea;

    // Bea blocks Ana from her row: the confirmation first, then the block at once.
    mb->ejecutar("bloquear", ana);
    QMessageBox *caja = vb.panelInfo()->confirmacionBloqueo();
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(s(caja->windowTitle()), "¿Bloquear a Ana?");
    pulsarCaja(caja, "Bloquear");
    EXPECT_TRUE(sb.bloqueos->esta(ana));
    ASSERT_TRUE(esperarQue([&] { return e.leer("bloqueos/" + s(bea) + "/personas/" + s(ana)).has_value(); }));
    menuAna = mb->menuDe(ana);
    EXPECT_NE(menuAna->findChild<QAction *>("desbloquear"), nullptr);
    delete menuAna;
    // Ana is not told, and her panel is unchanged.
    EXPECT_FALSE(sa.bloqueos->esta(bea));

    // Ana leaves from her panel ("Salir del grupo", no confirmation): Bea is now the group's only
    // administrator, and the service keeps her one whoever asks, her own copy included.
    ASSERT_FALSE(ma->botonSalir()->isHidden());
    ma->botonSalir()->click();
    ASSERT_TRUE(esperarQue([&] { return mb->chat().miembros == QStringList{bea}; }));
    EXPECT_EQ(mb->lista()->model()->rowCount(), 1);
    const auto admins = [&](db::FieldInput cambio) {
        return resultado(sb.db->document("empresas/e1/chats/g1")
                             .update(db::FieldInputs{{db::FieldPath{"admins"}, std::move(cambio)}}))
            .ok();
    };
    EXPECT_FALSE(admins(db::FieldValue::arrayRemove({db::Value(s(bea))})));
    EXPECT_FALSE(admins(db::Value::array({})));
    EXPECT_EQ(campoDe(e, "empresas/e1/chats/g1", "admins"), db::Value::array({db::Value(s(bea))}));
    // The refused writes leave her copy as the service has it.
    EXPECT_TRUE(esperarQue([&] { return mb->chat().admins == QStringList{bea}; }));
}

// Ana's conversation drawn with the full bubbles (a picture's height follows the list's width).
struct VistaConBurbujas : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }
};

// A picture is taller the wider the list: at some sizes it needs the scroll bar, which narrows
// the list so that it fits without it, which widens the list again. That used to lay the list out
// inside its own layout until the stack ran out (opening the panel in a real window did it);
// every size now settles, the rows laid out for the width the list ends with.
TEST_F(VistaConBurbujas, ElAnchoQueHaceIrYVenirLaBarraNoSeRepite)
{
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/f1",
                           db::Value::map({{"tipo", "imagen"}, {"ar", 1.0}, {"autorUid", s(bea)}, {"autorNombre", "Bea"},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + 1000))}})));
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/t1", mensaje(2, bea, QStringLiteral("Listo"))));
    ChatDetailView &v = *sa.vista;
    v.resize(700, 500);
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.visibles().size() == 2; }));
    for (int alto = 300; alto <= 620; alto += 4)
        for (int ancho : {520, 560, 600, 640}) {
            v.resize(ancho, alto);
            QApplication::processEvents();
        }
    v.mostrarInfo(true);
    QApplication::processEvents();
    EXPECT_TRUE(v.inspector());
    EXPECT_LE(std::abs(v.lista()->viewport()->width() - v.delegado()->ancho()), v.lista()->verticalScrollBar()->sizeHint().width());
}

// From the panel of a real conversation to each sheet of what the chat shared: each row opens its
// sheet with the loaded messages of its group (deleted and view-once ones left out), a message
// arriving while a sheet is open shows in it, and a vote cast in the polls sheet reaches the poll.
TEST_F(EntornoVista, DelPanelACadaHojaDeLoCompartido)
{
    const auto poner = [&](const char *id, int seg, std::vector<std::pair<std::string, db::Value>> campos) {
        std::map<std::string, db::Value> m{{"autorUid", db::Value(s(bea))}, {"autorNombre", db::Value("Bea")},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + seg * 1000))}};
        for (auto &[k, v] : campos)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/chats/c1/mensajes/") + id, db::Value(db::MapEntries(m.begin(), m.end())));
    };
    ASSERT_TRUE(poner("f1", 1, {{"tipo", db::Value("imagen")}, {"url", db::Value("http://127.0.0.1:9/almacen/o/a.jpg")}}));
    ASSERT_TRUE(poner("g1", 2, {{"tipo", db::Value("galeria")},
                                {"imagenes", db::Value::array({db::Value("http://x/1.jpg"), db::Value(""), db::Value("http://x/3.jpg")})}}));
    ASSERT_TRUE(poner("v1", 3, {{"tipo", db::Value("video")}, {"url", db::Value("http://x/v.mp4")}, {"verUnaVez", db::Value(true)}}));
    ASSERT_TRUE(poner("d1", 4, {{"tipo", db::Value("archivo")}, {"nombreArchivo", db::Value("b.pdf")}, {"tamano", db::Value(std::int64_t(10))}}));
    ASSERT_TRUE(poner("d2", 5, {{"tipo", db::Value("archivo")}, {"nombreArchivo", db::Value("a.pdf")}, {"eliminado", db::Value(true)}}));
    ASSERT_TRUE(poner("n1", 6, {{"tipo", db::Value("audio")}, {"duracion", db::Value(std::int64_t(4))}, {"transcripcion", db::Value("Hola")}}));
    ASSERT_TRUE(poner("u1", 7, {{"tipo", db::Value("ubicacion")}, {"lat", db::Value(19.43)}, {"lng", db::Value(-99.13)}}));
    ASSERT_TRUE(poner("e1", 8, {{"tipo", db::Value("encuesta")}, {"pregunta", db::Value("¿Viernes?")},
                                {"opciones", db::Value::array({db::Value("Sí"), db::Value("No")})}}));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 800);
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.listo() && v.msgs() && v.msgs()->mensajes().size() == 8; }));
    v.mostrarInfo(true);
    PanelInfoChat *p = v.panelInfo();
    p->refrescar();
    const struct {
        const char *fila;
        const char *id;
        QStringList ids;
    } casos[] = {{"Fotos y videos", "archmedios", {"f1", "g1-0", "g1-2"}},
                 {"Documentos", "archdocumentos", {"d1"}},
                 {"Notas de voz", "archaudios", {"n1"}},
                 {"Ubicaciones", "archubicaciones", {"u1"}},
                 {"Encuestas", "encuestas", {"e1"}}};
    for (const auto &c : casos) {
        FilaInfoChat *f = p->fila(QString::fromUtf8(c.fila));
        ASSERT_NE(f, nullptr) << c.fila;
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(40, FilaInfoChat::kAlto / 2));
        ASSERT_TRUE(v.hojas()->hoja().has_value()) << c.fila;
        EXPECT_EQ(v.hojas()->hoja()->id(), QString::fromUtf8(c.id)) << c.fila;
        QStringList ids;
        if (auto *g = qobject_cast<HojaGaleriaChat *>(v.hojas()->abierta()))
            ids = g->ids();
        else if (auto *d = qobject_cast<HojaDocumentosChat *>(v.hojas()->abierta()))
            ids = d->ids();
        else if (auto *a = qobject_cast<HojaAudiosChat *>(v.hojas()->abierta()))
            ids = a->ids();
        else if (auto *u = qobject_cast<HojaUbicacionesChat *>(v.hojas()->abierta()))
            ids = u->ids();
        else if (auto *e2 = qobject_cast<HojaEncuestasChat *>(v.hojas()->abierta()))
            ids = e2->ids();
        EXPECT_EQ(ids, c.ids) << c.fila;
        v.hojas()->cerrar();
    }
    // A document arriving while the documents sheet is open shows in it, newest first.
    p->fila("Documentos")->click();
    auto *docs = qobject_cast<HojaDocumentosChat *>(v.hojas()->abierta());
    ASSERT_NE(docs, nullptr);
    ASSERT_TRUE(poner("d3", 9, {{"tipo", db::Value("archivo")}, {"nombreArchivo", db::Value("c.pdf")}}));
    EXPECT_TRUE(esperarQue([&] { return docs->ids() == QStringList({"d3", "d1"}); }));
    v.hojas()->cerrar();
    // A vote from the polls sheet reaches the poll's document.
    p->fila("Encuestas")->click();
    auto *encuestas = qobject_cast<HojaEncuestasChat *>(v.hojas()->abierta());
    ASSERT_NE(encuestas, nullptr);
    QApplication::processEvents();
    QTest::mouseClick(encuestas->lista()->viewport(), Qt::LeftButton, {}, encuestas->rectsOpciones(0)[1].center());
    EXPECT_TRUE(esperarQue([&] { return campoDe(e, "empresas/e1/chats/c1/mensajes/e1", "votos." + s(ana)) == db::Value(std::int64_t(1)); }));
    EXPECT_TRUE(encuestas->isVisible());
}

// One given "Dar de baja" counts neither in a group nor in a channel, in the header or in the
// panel's members, one rule for both: the group lists her marked "Baja" (an admin may still take
// her off), the channel, whose people are the company's, lists her not at all. Reactivated, both
// count her again.
TEST_F(EntornoVista, UnoDadoDeBajaNoCuentaNiEnElGrupoNiEnElCanal)
{
    const QString dada = QStringLiteral("dada-uid");
    ASSERT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
    ASSERT_TRUE(e.escribir(miembro(dada), db::Value::map({{"nombre", "Dada"}, {"activo", false}})));
    const db::Value tres = db::Value::array({db::Value(s(ana)), db::Value(s(bea)), db::Value(s(dada))});
    ASSERT_TRUE(chat("g", "Obra", {{"miembros", tres}, {"admins", db::Value::array({db::Value(s(ana))})}}));
    ASSERT_TRUE(chat("canal", "Avisos", {{"esCanal", db::Value(true)}, {"miembros", db::Value::array({db::Value(s(ana))})},
                                         {"admins", db::Value::array({db::Value(s(ana))})}}));
    ChatDetailView &v = *sa.vista;
    v.resize(760, 900);
    v.show();
    // Each row as "name|tag".
    const auto filas = [&] {
        QStringList r;
        const QAbstractItemModel *m = v.panelInfo()->miembros()->lista()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data().toString() + u'|' + m->index(i, 0).data(ModeloGente::rolEtiqueta).toString();
        return r;
    };
    const struct {
        const char *id;
        const char *subtitulo;
        const char *seccion;
        QStringList filas;
    } antes[] = {
        {"g", "Grupo · 2 integrantes", "Integrantes (2)", {"Ana|Tú", "Bea|", "Dada|Baja"}},
        {"canal", "Canal · 2 integrantes", "Integrantes (2)", {"Ana|Tú", "Bea|"}},
    }, despues[] = {
        {"g", "Grupo · 3 integrantes", "Integrantes (3)", {"Ana|Tú", "Bea|", "Dada|"}},
        {"canal", "Canal · 3 integrantes", "Integrantes (3)", {"Ana|Tú", "Bea|", "Dada|"}},
    };
    const auto mirar = [&](const auto &casos, const char *cuando) {
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(cuando) + " " + c.id);
            ASSERT_TRUE(sa.abrir(QString::fromLatin1(c.id)));
            ASSERT_TRUE(esperarQue([&] { return v.listo() && v.idCargado() == QLatin1String(c.id); }));
            v.mostrarInfo(true);
            EXPECT_TRUE(esperarQue([&] {
                return v.subtitulo() == QString::fromUtf8(c.subtitulo) && filas() == c.filas;
            })) << s(v.subtitulo()) << " / " << s(filas().join(", "));
            EXPECT_TRUE(v.panelInfo()->secciones().contains(QString::fromUtf8(c.seccion)))
                << s(v.panelInfo()->secciones().join(", "));
        }
    };
    mirar(antes, "dada de baja");
    // The group's admin may still take her off; nobody offers what a member of the channel's list has.
    ASSERT_TRUE(sa.abrir("g"));
    ASSERT_TRUE(esperarQue([&] { return v.idCargado() == "g"; }));
    v.panelInfo()->refrescar();
    QStringList ids;
    for (const AccionMiembro &a : accionesMiembro(v.vivo(), ana, dada, false))
        ids << a.id;
    EXPECT_EQ(ids, QStringList({"hacerAdmin", "quitar"}));
    ASSERT_TRUE(sa.abrir("canal"));
    ASSERT_TRUE(esperarQue([&] { return v.idCargado() == "canal"; }));
    EXPECT_TRUE(accionesMiembro(v.vivo(), ana, bea, false).isEmpty()) << "Bea is not in the channel's own list";

    ASSERT_TRUE(e.escribir(miembro(dada), db::Value::map({{"nombre", "Dada"}, {"activo", true}})));
    mirar(despues, "reactivada");
}
