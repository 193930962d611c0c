// The bubble's menu model, its renderer, the conversion gate and the drag arithmetic.
#include "kit/TaGestosBurbuja.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "permissions/TaReglasPermisos.h"
#include "support/CapturaPng.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QToolButton>

namespace {

// Pins down what a bubble offers for a message and how that offer turns into a menu and swipe
// actions. A message goes through TaOfertaMensaje::de, which yields flags;
// TaMenuBurbuja::construir combines message and flags into a tree of entries, and aQMenu turns the
// tree into widgets that report the chosen id. Tests often overwrite flags after de, so that the
// menu is checked apart from the rules that fill them. The helpers here supply a sample message,
// flatten a tree into one comparable string and look an entry up by id. The last two tests cover
// the swipe actions and the drag, which runs as empezar, mover, soltar.
Mensaje mensaje(const QString &autor = QStringLiteral("otra"))
{
    Mensaje m;
    m.id = QStringLiteral("m1");
    m.autorUid = autor;
    m.autorNombre = QStringLiteral("Marta");
    // A message counts as one's own when autorUid equals miUid. The default author differs from
    // this value, so cases that need an own message copy miUid into autorUid or pass "yo" as the
    // author.
    m.miUid = QStringLiteral("yo");
    m.texto = QStringLiteral("Revisar el presupuesto");
    return m;
}

// The ids of the entries, "-" for a divider, submenus as "id[hijos]".
QString ids(const QList<TaEntradaMenu> &es)
{
    QStringList r;
    for (const TaEntradaMenu &e : es) {
        switch (e.tipo) {
        case TaEntradaMenu::Tipo::separador:
            r << QStringLiteral("-");
            break;
        case TaEntradaMenu::Tipo::accion:
            r << e.id;
            break;
        // Submenus and palettes are written alike, so the string does not tell one from the other.
        // One without children would still appear, as "id[]".
        case TaEntradaMenu::Tipo::submenu:
        case TaEntradaMenu::Tipo::paleta:
            r << e.id + u'[' + ids(e.hijos) + u']';
            break;
        }
    }
    return r.join(u' ');
}

// Searches depth first, testing an entry before its children, so with a repeated id the first in
// reading order wins. The result points into the list's own entries rather than to a copy, and is
// null when no level holds the id.
const TaEntradaMenu *buscar(const QList<TaEntradaMenu> &es, const QString &id)
{
    for (const TaEntradaMenu &e : es) {
        if (e.id == id)
            return &e;
        if (const TaEntradaMenu *h = buscar(e.hijos, id))
            return h;
    }
    return nullptr;
}

} // namespace

// Each row alters a fresh message from somebody else and checks just the flags it is about, so a
// new flag in the offer does not disturb the existing rows.
TEST(BurbujaMenu, OfertaSegunElMensaje)
{
    const struct {
        const char *nombre;
        std::function<void(Mensaje &)> preparar;
        std::function<bool(const TaOfertaMensaje &)> comprobar;
    } casos[] = {
        {"ajeno: reportar y bloquear, no editar", [](Mensaje &) {},
         [](const TaOfertaMensaje &o) { return o.reportar && o.bloquear && !o.editar && !o.reintentar; }},
        {"propio de texto: editar, ni reportar ni bloquear", [](Mensaje &m) { m.autorUid = m.miUid; },
         [](const TaOfertaMensaje &o) { return o.editar && !o.reportar && !o.bloquear; }},
        {"propio de imagen: no editar",
         [](Mensaje &m) {
             m.autorUid = m.miUid;
             m.tipo = QStringLiteral("imagen");
         },
         [](const TaOfertaMensaje &o) { return !o.editar; }},
        {"sin autor: ni reportar ni bloquear", [](Mensaje &m) { m.autorUid.clear(); },
         [](const TaOfertaMensaje &o) { return !o.reportar && !o.bloquear; }},
        {"ver una vez ajeno: ni reenviar ni hilo ni seleccionar ni carpeta",
         [](Mensaje &m) {
             // The message is still somebody else's here. The next row differs only in making it
             // one's own, which shows that authorship, not the view-once mark alone, withdraws
             // these four options.
             m.tipo = QStringLiteral("imagen");
             m.verUnaVez = true;
         },
         [](const TaOfertaMensaje &o) { return !o.reenviar && !o.abrirHilo && !o.seleccionar && !o.enviarACarpeta; }},
        {"ver una vez propio: los cuatro",
         [](Mensaje &m) {
             m.autorUid = m.miUid;
             m.tipo = QStringLiteral("imagen");
             m.verUnaVez = true;
         },
         [](const TaOfertaMensaje &o) { return o.reenviar && o.abrirHilo && o.seleccionar && o.enviarACarpeta; }},
        {"propio fallido: reintentar y descartar",
         [](Mensaje &m) {
             m.autorUid = m.miUid;
             m.envio = TaEstadoEnvio::fallido;
         },
         [](const TaOfertaMensaje &o) { return o.reintentar && o.descartarEnvio; }},
        {"propio enviándose: ni reintentar ni descartar",
         [](Mensaje &m) {
             m.autorUid = m.miUid;
             m.envio = TaEstadoEnvio::enviando;
         },
         [](const TaOfertaMensaje &o) { return !o.reintentar && !o.descartarEnvio; }},
        {"convertido: quitar conversión", [](Mensaje &m) { m.registroTipo = QStringLiteral("tarea"); },
         [](const TaOfertaMensaje &o) { return o.quitarConversion; }},
        {"nota de voz sin transcribir: transcribir",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("audio");
             m.url = QStringLiteral("https://x/a.m4a");
             m.texto.clear();
         },
         [](const TaOfertaMensaje &o) { return o.transcribir; }},
        {"nota de voz ya transcrita: no",
         [](Mensaje &m) {
             m.tipo = QStringLiteral("audio");
             m.url = QStringLiteral("https://x/a.m4a");
             m.transcripcion = QStringLiteral("x");
         },
         [](const TaOfertaMensaje &o) { return !o.transcribir; }},
    };
    for (const auto &c : casos) {
        // Built anew for each row, so what one preparar changes cannot leak into the next.
        Mensaje m = mensaje();
        c.preparar(m);
        EXPECT_TRUE(c.comprobar(TaOfertaMensaje::de(m))) << c.nombre;
    }
}

// An own message that is still sending or has failed gets a reduced menu. The comparison is exact,
// so it also shows that the quick reactions stay out although the third argument asks for them.
TEST(BurbujaMenu, FormaCortaEnLaBandejaDeSalida)
{
    Mensaje m = mensaje(QStringLiteral("yo"));
    const struct {
        TaEstadoEnvio envio;
        bool reintentar;
        bool descartar;
        const char *esperado;
    } casos[] = {
        {TaEstadoEnvio::enviando, false, false, "copiar"},
        {TaEstadoEnvio::enviando, false, true, "copiar descartarEnvio"},
        {TaEstadoEnvio::fallido, true, true, "reintentar copiar descartarEnvio"},
    };
    for (const auto &c : casos) {
        m.envio = c.envio;
        TaOfertaMensaje o = TaOfertaMensaje::de(m);
        // Both flags are set by hand after de, so the same sending state can be tried with and
        // without descartarEnvio: "copiar" alone in the first row, "copiar descartarEnvio" in the
        // second.
        o.reintentar = c.reintentar;
        o.descartarEnvio = c.descartar;
        EXPECT_EQ(ids(TaMenuBurbuja::construir(m, o, true)), QString::fromLatin1(c.esperado));
    }
    // Somebody else's message always gets the full form, whatever its state.
    Mensaje ajeno = mensaje();
    // "responder" is absent from every short form above, so finding it is enough to tell that the
    // full form was built.
    ajeno.envio = TaEstadoEnvio::enviando;
    EXPECT_TRUE(
        ids(TaMenuBurbuja::construir(ajeno, TaOfertaMensaje::de(ajeno), true)).contains(QStringLiteral("responder")));
}

TEST(BurbujaMenu, FormaCompleta)
{
    Mensaje m = mensaje();
    m.hilo = 3;
    // Reactions are keyed by user. Storing 👍 under the reader's own uid is what makes its palette
    // entry offer removal below, while ✅ still offers to react.
    m.reacciones.insert(QStringLiteral("yo"), {QStringLiteral("👍")});
    TaOfertaMensaje o = TaOfertaMensaje::de(m);
    const QList<TaEntradaMenu> menu = TaMenuBurbuja::construir(m, o, true);
    // The whole tree is compared at once, so adding, moving or regrouping an entry means updating
    // this string. Brackets mark what sits inside a palette or submenu, and each lone "-" is a
    // divider.
    EXPECT_EQ(
        ids(menu),
        QStringLiteral(
            "reacciones-rapidas[reaccion:✅ reaccion:👍 reaccion:❌ reaccion:👀 reaccion:🚀 reaccion:🥇] "
            "masEmojis - responder hilo nombreHilo copiar "
            "convertir[conv-tarea conv-compromiso conv-decision conv-recordatorio] "
            "mas[reacciones reenviar enlace - fijar importante recordarme carpeta seleccionar - reportar bloquear] "
            "- borrar"));
    EXPECT_EQ(buscar(menu, QStringLiteral("hilo"))->titulo, QStringLiteral("Ver hilo (3)"));
    // The palette says what a click on a reaction does.
    EXPECT_EQ(buscar(menu, QStringLiteral("reaccion:👍"))->ayuda, QStringLiteral("Quitar tu reacción 👍"));
    EXPECT_EQ(buscar(menu, QStringLiteral("reaccion:✅"))->ayuda, QStringLiteral("Reaccionar con ✅"));
    EXPECT_TRUE(buscar(menu, QStringLiteral("borrar"))->destructiva);
    EXPECT_TRUE(buscar(menu, QStringLiteral("bloquear"))->destructiva);
    EXPECT_FALSE(buscar(menu, QStringLiteral("fijar"))->destructiva);
    EXPECT_EQ(buscar(menu, QStringLiteral("bloquear"))->titulo, QStringLiteral("Bloquear a Marta"));
    EXPECT_EQ(buscar(menu, QStringLiteral("conv-decision"))->titulo, QStringLiteral("Crear decisión"));

    // Labels that follow the message.
    m.hilo = 0;
    m.fijado = true;
    m.importante = true;
    m.autorNombre.clear();
    // The offer still dates from before these changes, so the new labels must come from the
    // message itself. With hilo at 0 the title carries no count, and without an author name the
    // block entry falls back to a generic wording.
    const QList<TaEntradaMenu> otro = TaMenuBurbuja::construir(m, o, false);
    EXPECT_TRUE(ids(otro).startsWith(QStringLiteral("masEmojis"))); // no palette
    EXPECT_EQ(buscar(otro, QStringLiteral("hilo"))->titulo, QStringLiteral("Responder en hilo"));
    EXPECT_EQ(buscar(otro, QStringLiteral("fijar"))->titulo, QStringLiteral("Quitar de fijados"));
    EXPECT_EQ(buscar(otro, QStringLiteral("importante"))->titulo, QStringLiteral("Quitar importante"));
    EXPECT_EQ(buscar(otro, QStringLiteral("bloquear"))->titulo, QStringLiteral("Bloquear a esta persona"));
    // The message stays the same and just the flag changes, which shows that the offer decides
    // whether the entry exists while the message decides its label.
    o.abrirHilo = false;
    EXPECT_EQ(buscar(TaMenuBurbuja::construir(m, o, false), QStringLiteral("hilo")), nullptr);
}

TEST(BurbujaMenu, Conversiones)
{
    Mensaje m = mensaje();
    TaOfertaMensaje o = TaOfertaMensaje::de(m);
    // Gathers ids despite its name. Unlike the helper ids it does not descend into children, which
    // suits the flat list that conversiones returns.
    const auto titulos = [](const QList<TaEntradaMenu> &es) {
        QStringList r;
        for (const auto &e : es)
            r << e.id;
        return r.join(u' ');
    };
    EXPECT_EQ(titulos(TaMenuBurbuja::conversiones(m, o)),
              QStringLiteral("conv-tarea conv-compromiso conv-decision conv-recordatorio"));
    // A text that reads like a commitment puts the commitment first.
    m.texto = QStringLiteral("Me encargo del informe");
    EXPECT_EQ(titulos(TaMenuBurbuja::conversiones(m, o)),
              QStringLiteral("conv-compromiso conv-tarea conv-decision conv-recordatorio"));
    // The text still reads like a commitment, so the front of the list stays reordered. Checking
    // just the ending shows that the two extra entries go last whatever leads.
    o.nuevaSolicitud = true;
    o.nuevoEvento = true;
    EXPECT_TRUE(titulos(TaMenuBurbuja::conversiones(m, o)).endsWith(QStringLiteral("conv-solicitud conv-evento")));
    // The two extra flags are still on, so the empty result shows that convertir switches off the
    // whole group, not just the four basic conversions.
    o.convertir = false;
    EXPECT_TRUE(TaMenuBurbuja::conversiones(m, o).isEmpty());
    EXPECT_EQ(TaMenuBurbuja::registroDeId(QStringLiteral("conv-decision")), RegistroDeChat::decision);
    // conversiones hands out this id, yet it maps to no RegistroDeChat. Code that receives a
    // chosen id has to handle nullopt here instead of assuming that every "conv-" id names a
    // record.
    EXPECT_EQ(TaMenuBurbuja::registroDeId(QStringLiteral("conv-solicitud")), std::nullopt);
    EXPECT_EQ(TaMenuBurbuja::emojiDeId(QStringLiteral("reaccion:👀")), QStringLiteral("👀"));
    EXPECT_EQ(TaMenuBurbuja::emojiDeId(QStringLiteral("borrar")), QString());
}

// The closing label depends on the record type, and whether the entry appears depends on the
// message type together with cierreEnMenu. The last two rows share record and flag and differ only
// in message type.
TEST(BurbujaMenu, CerrarRegistro)
{
    const struct {
        const char *tipo;
        const char *registro;
        bool cierreEnMenu;
        const char *esperado; // empty: no entry
    } casos[] = {
        {"registro", "compromiso", true, "Marcar como cumplido…"},
        {"registro", "solicitud", true, "Marcar realizada…"},
        {"registro", "tarea", true, "Marcar como completada…"},
        {"registro", "tarea", false, ""},                      // a card that does not allow it from the menu
        {"imagen", "tarea", false, "Marcar como completada…"}, // converted photo: no card, always
    };
    for (const auto &c : casos) {
        Mensaje m = mensaje();
        m.tipo = QString::fromLatin1(c.tipo);
        m.registroTipo = QString::fromLatin1(c.registro);
        TaOfertaMensaje o = TaOfertaMensaje::de(m);
        // Forced on because the subject is the entry's label and presence, not when the offer
        // grants it.
        o.cerrarRegistro = true;
        const TaEntradaMenu *e =
            buscar(TaMenuBurbuja::construir(m, o, false, c.cierreEnMenu), QStringLiteral("cerrarRegistro"));
        if (*c.esperado) {
            ASSERT_NE(e, nullptr) << c.registro;
        }
        EXPECT_EQ(e ? e->titulo : QString(), QString::fromUtf8(c.esperado)) << c.registro;
    }
}

// Three sets of rules are tried against each record type: the defaults, one with two permissions
// withdrawn, and an administrator with the same two withdrawn.
TEST(BurbujaMenu, PuertaDeLasConversiones)
{
    TaReglasPermisos puede;
    TaReglasPermisos noPuede;
    noPuede.config.base.insert(TaPermisos::clave(TaPermiso::crearTareas), false);
    noPuede.config.base.insert(TaPermisos::clave(TaPermiso::crearMemoria), false);
    // Copied after the permissions were withdrawn, so esAdmin alone explains why nothing is
    // refused to this one.
    TaReglasPermisos admin = noPuede;
    admin.esAdmin = true;
    for (RegistroDeChat r : todosRegistrosDeChat()) {
        EXPECT_EQ(TaMenuBurbuja::bloqueoDeConversion(r, puede), std::nullopt);
        EXPECT_EQ(TaMenuBurbuja::bloqueoDeConversion(r, admin), std::nullopt);
        // A reminder never asks; the others are refused without the permission, with its text.
        const auto b = TaMenuBurbuja::bloqueoDeConversion(r, noPuede);
        // Comparing two booleans checks both directions: a reminder that gets refused fails, and
        // so does any other type that gets through.
        EXPECT_EQ(b.has_value(), r != RegistroDeChat::recordatorio) << textoDeRegistro(r).toStdString();
        if (b) {
            EXPECT_FALSE(b->mensaje().isEmpty());
        }
    }
}

TEST(BurbujaMenu, SeDibujaEnUnQMenu)
{
    Mensaje m = mensaje();
    for (bool oscuro : {false, true}) {
        ConApariencia apariencia(oscuro);
        QMenu menu;
        QStringList elegidos;
        // The callback is the one way out of the menu: actions, submenu actions and reaction
        // buttons all report their id through it, and it collects them in the order chosen.
        TaMenuBurbuja::aQMenu(menu, TaMenuBurbuja::construir(m, TaOfertaMensaje::de(m), true),
                              [&](const QString &id) { elegidos << id; });
        // Each model entry became an action with its id; submenus hold theirs; the quick reactions
        // are one row of buttons.
        QAction *responder = menu.findChild<QAction *>(QStringLiteral("responder"));
        // ASSERT rather than EXPECT, because the pointer is dereferenced next; a missing action
        // ends the test instead of crashing it.
        ASSERT_NE(responder, nullptr);
        EXPECT_EQ(responder->text(), QStringLiteral("Responder"));
        QMenu *mas = menu.findChild<QMenu *>(QStringLiteral("mas"));
        ASSERT_NE(mas, nullptr);
        // Searched from the submenu rather than the root, so the action must really hang below
        // "mas".
        QAction *fijar = mas->findChild<QAction *>(QStringLiteral("fijar"));
        ASSERT_NE(fijar, nullptr);
        // One button for each of the six quick reactions. The search covers nested children too,
        // so a tool button added anywhere in the menu changes this count.
        EXPECT_EQ(menu.findChildren<QToolButton *>().size(), 6);
        QToolButton *reaccion = menu.findChild<QToolButton *>(QStringLiteral("reaccion:🚀"));
        ASSERT_NE(reaccion, nullptr);
        EXPECT_EQ(reaccion->toolTip(), QStringLiteral("Reaccionar con 🚀"));

        // The rendered menu, for a person to look at.
        menu.adjustSize();
        // A lower bound of 160 pixels, not an exact height, since fonts and style affect the real
        // one.
        EXPECT_GT(menu.sizeHint().height(), 8 * 20);
        EXPECT_FALSE(
            capturarPng(&menu, oscuro ? QStringLiteral("burbuja-menu-oscuro") : QStringLiteral("burbuja-menu-claro"))
                .isEmpty());

        // trigger and click emit their signals before returning, so the list is complete by the
        // comparison without an event loop, and its order is the order of these three calls.
        responder->trigger();
        fijar->trigger();
        reaccion->click();
        EXPECT_EQ(elegidos,
                  (QStringList{QStringLiteral("responder"), QStringLiteral("fijar"), QStringLiteral("reaccion:🚀")}));
    }
}

TEST(BurbujaGestos, AccionesAlDeslizar)
{
    Mensaje m = mensaje();
    // value(0) yields a default entry when the list is empty, so a missing action shows up as a
    // wrong title instead of an out-of-range access.
    EXPECT_EQ(TaGestosBurbuja::izquierda(std::nullopt).value(0).titulo, QStringLiteral("Responder"));
    EXPECT_EQ(TaGestosBurbuja::derecha(m, true).value(0).titulo, QStringLiteral("En hilo"));
    m.hilo = 2;
    EXPECT_EQ(TaGestosBurbuja::derecha(m, true).value(0).titulo, QStringLiteral("Ver hilo"));
    EXPECT_TRUE(TaGestosBurbuja::derecha(m, false).isEmpty());
}

// Positive distances go right and uncover the actions of the left side, hence abiertoIzquierda
// with a resting place of 76; dragging left mirrors this with -76. With one action per side, the
// rows at 30, 60, 150 and 210 fall on either side of the limits between returning, staying open
// and acting.
TEST(BurbujaGestos, Arrastre)
{
    using F = TaArrastreBurbuja::Fin;
    const struct {
        const char *nombre;
        QPointF hasta;
        int izq, der;
        bool gestos;
        F fin;
        double reposo;
    } casos[] = {
        {"30 a la derecha: vuelve", {30, 0}, 1, 1, true, F::cerrar, 0},
        {"60 a la derecha: queda abierto", {60, 0}, 1, 1, true, F::abiertoIzquierda, 76},
        {"150 a la derecha: queda abierto", {150, 0}, 1, 1, true, F::abiertoIzquierda, 76},
        {"210 a la derecha: responde", {210, 0}, 1, 1, true, F::accion, 0},
        {"a la izquierda sin acción de hilo: vuelve", {-200, 0}, 1, 0, true, F::cerrar, 0},
        {"a la izquierda con hilo: queda abierto", {-80, 0}, 1, 1, true, F::abiertoDerecha, -76},
        {"casi vertical: es del desplazamiento de la lista", {40, 60}, 1, 1, true, F::cerrar, 0},
        {"sin gestos: nada se mueve", {210, 0}, 1, 1, false, F::cerrar, 0},
    };
    for (const auto &c : casos) {
        TaArrastreBurbuja a(c.izq, c.der, c.gestos);
        // Starts away from the origin, so the outcome has to come from the distance travelled and
        // not from the pointer's position.
        a.empezar({100, 100});
        // Moves in steps, as a pointer does.
        for (int i = 1; i <= 10; ++i)
            a.mover(QPointF(100, 100) + c.hasta * (i / 10.0));
        EXPECT_EQ(a.soltar(), c.fin) << c.nombre;
        // Read after soltar, which settles where the bubble rests: 76 or -76 when it stays open, 0
        // when it closes or the action fires.
        EXPECT_DOUBLE_EQ(a.reposo(), c.reposo) << c.nombre;
    }
    // Beyond the buttons the bubble moves by 32 % of the rest; toward a side without actions, 12 %.
    EXPECT_DOUBLE_EQ(TaArrastreBurbuja::seguir(50, 76), 50);
    // 176 is 100 past the 76 of the buttons, so 32 of those are added and the bubble stands at
    // 108.
    EXPECT_DOUBLE_EQ(TaArrastreBurbuja::seguir(176, 76), 76 + 100 * 0.32);
    // A limit of 0 stands for a side without actions: 100 to the left moves the bubble just 12,
    // and the sign is kept.
    EXPECT_DOUBLE_EQ(TaArrastreBurbuja::seguir(-100, 0), -12);
    // While dragging, the offset follows.
    TaArrastreBurbuja a(1, 0);
    a.empezar({0, 0});
    a.mover({10, 0});
    // The drift of 2 downwards neither cancels the sideways drag nor enters the offset. 50 lies
    // within the button width, so the bubble follows the pointer one to one.
    a.mover({50, 2});
    EXPECT_TRUE(a.lateral());
    EXPECT_DOUBLE_EQ(a.desplazamiento(), 50);
}
