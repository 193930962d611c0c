// The post detail's own card and menu: what the card shows that a wall card does not (the title
// of every post, the bigger avatar, the emojis and count of the reactions, the comments loaded
// here, no comments line), and the detail's own list of entries behind its "…" and a secondary
// click on the card or its photo, on a real embedded service with two signed-in members.
#include "feed/FeedComentariosStore.h"
#include "feed/FeedModelo.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/pared/MenuTarjetaPost.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "model/TaMiniatura.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolTip>

#include <map>

using db::Value;

namespace {

FeedPost unPost(const std::function<void(FeedPost &)> &f = {})
{
    FeedPost p;
    p.id = QStringLiteral("p");
    p.autorUid = QStringLiteral("otro");
    p.autor = p.autorReal = QStringLiteral("Olga Paz");
    p.contenido = QStringLiteral("Hola equipo");
    if (f)
        f(p);
    return p;
}

QStringList etiquetas(const QList<EntradaMenuPost> &l)
{
    QStringList r;
    for (const EntradaMenuPost &e : l)
        r << (e.tipo == EntradaMenuPost::Tipo::separador ? QStringLiteral("—") : e.texto);
    return r;
}

QStringList textosDe(QMenu *m)
{
    QStringList r;
    for (QAction *x : m->actions())
        r << (x->isSeparator() ? QStringLiteral("—") : x->text());
    return r;
}

// The menu open now (a popup), or null.
QMenu *menuAbierto()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// The number painted on a zone's button (the comment button's count), empty when none.
QString conteoEn(const DisenoTarjetaPost &d, ZonaPost tipo)
{
    const ZonaTarjeta *z = d.zona(tipo);
    if (!z)
        return {};
    for (const TrazoTarjeta &t : d.trazos)
        if (t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && z->rect.contains(t.rect.center()))
            return t.texto.layout->texto();
    return {};
}

const QStringList kComunes{QStringLiteral("Guardar"), QStringLiteral("Compartir en un chat"),
                           QStringLiteral("Compartir fuera de Tandelo…"), QStringLiteral("Copiar texto")};

struct DetalleBloques : PantallaMuro {
    TarjetaLibrePost *tarjeta(Lado &l) { return l.detalle->detallePost()->tarjeta(); }
    // Selects post `id` in `l`'s detail and waits for its card.
    bool abrirPost(Lado &l, const QString &id)
    {
        if (!esperarQue([&] { return l.modelo->store().porId(id) != nullptr; }))
            return false;
        l.modelo->ponerSelId(id);
        return esperarQue([&] { return tarjeta(l)->post() && tarjeta(l)->post()->id == id; });
    }
};

} // namespace

// The detail's list, for each reader: pin first for a moderator, save, share in a chat and
// outside, copy, then edit and delete, report and block, the photo's submenu last; no reaction,
// no "open", no confirmation.
TEST(MenuPost, LaListaDelDetalleSegunQuienLaAbre)
{
    const Value moderaBase = Value::map({{"base", Value::map({{"moderarMuro", Value(true)}})}});
    struct Caso {
        const char *nombre;
        std::function<void(FeedPost &)> post;
        std::function<void(ContextoMenuPost &)> lector;
        QStringList esperado;
    };
    const QString foto = QStringLiteral("https://ejemplo.test/f%20oto.jpg?v=1");
    const std::vector<Caso> casos = {
        {"autor sin moderar", [](FeedPost &p) { p.autorUid = QStringLiteral("yo"); }, {},
         kComunes + QStringList{"—", "Editar", "Eliminar"}},
        {"administrador en la ajena", {}, [](ContextoMenuPost &c) { c.permisos.esAdmin = true; },
         QStringList{"Fijar en el muro"} + kComunes + QStringList{"Eliminar (moderación)", "—", "Reportar", "Bloquear a Olga Paz"}},
        {"moderador en la ajena", {}, [&](ContextoMenuPost &c) { c.permisos.config = TaConfigPermisos::desde(&moderaBase); },
         QStringList{"Fijar en el muro"} + kComunes + QStringList{"Eliminar (moderación)", "—", "Reportar", "Bloquear a Olga Paz"}},
        {"moderador en la suya", [](FeedPost &p) { p.autorUid = QStringLiteral("yo"); },
         [](ContextoMenuPost &c) { c.permisos.esAdmin = true; },
         QStringList{"Fijar en el muro"} + kComunes + QStringList{"—", "Editar", "Eliminar"}},
        {"sin autor, con foto",
         [&](FeedPost &p) {
             p.autorUid.clear();
             p.imagenUrl = foto;
         },
         {}, kComunes + QStringList{"Foto"}},
        {"fijada, guardada, autor bloqueado sin nombre",
         [](FeedPost &p) {
             p.fijada = true;
             p.guardados.append(QStringLiteral("yo"));
             p.esComunicado = true;
             p.likes = {{QStringLiteral("yo"), QStringLiteral("👍")}};
         },
         [](ContextoMenuPost &c) {
             c.permisos.esAdmin = true;
             c.autorBloqueado = true;
             c.autorNombreReal.clear();
         },
         QStringList{"Quitar de fijados", "Quitar de guardados", "Compartir en un chat", "Compartir fuera de Tandelo…", "Copiar texto",
                     "Eliminar (moderación)", "—", "Reportar", "Desbloquear a esta persona"}},
        {"una foto que no es un enlace", [](FeedPost &p) { p.imagenUrl = QStringLiteral("http://[no"); }, {},
         kComunes + QStringList{"—", "Reportar", "Bloquear a Olga Paz"}},
    };
    for (const Caso &k : casos) {
        ContextoMenuPost c;
        c.miUid = c.permisos.miUid = QStringLiteral("yo");
        c.autorNombreReal = QStringLiteral("Olga Paz");
        c.detalle = true;
        if (k.lector)
            k.lector(c);
        const QList<EntradaMenuPost> e = MenuPost::entradas(unPost(k.post), c);
        EXPECT_EQ(etiquetas(e), k.esperado) << k.nombre;
        if (etiquetas(e).contains(QStringLiteral("Foto"))) {
            EXPECT_EQ(etiquetas(e.last().hijos), (QStringList{"Ver a pantalla completa", "Compartir la foto…", "Copiar enlace de la foto",
                                                               "Abrir en el navegador"}))
                << k.nombre;
        }
    }
}

// The detail's card, post by post: the title of any post under the header, the 44-point avatar,
// the reactions' sentence with their emojis and count, the prompt and the comment count that
// take the comments loaded here into account, and no comments line (the list is under it).
TEST_F(DetalleBloques, LaTarjetaMuestraLoQueElDetallePide)
{
    const bool anaPrimero = ana < beto;
    const QString primero = anaPrimero ? QStringLiteral("Ana Ruiz") : QStringLiteral("Beto Gil");
    const QString pulgar = QStringLiteral("👍"), fiesta = QStringLiteral("🎉");
    const QString emojisDeDos = anaPrimero ? pulgar + fiesta : fiesta + pulgar;
    struct Caso {
        const char *id;
        Value campos;
        std::vector<std::pair<std::string, QString>> comentarios;   // written by hand: the post's count stays
        QStringList muestra;
        QStringList noMuestra;
        QString conteoComentarios;
    };
    auto base = [&](std::initializer_list<std::pair<const std::string, Value>> extra) {
        std::map<std::string, Value> m{{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")}, {"ts", Value(db::Timestamp{1767000000, 0})}};
        for (const auto &x : extra)
            m[x.first] = x.second;
        return Value(m);
    };
    const std::vector<Caso> casos = {
        {"titulada",
         base({{"titulo", Value("Plan de vacaciones 2027")},
               {"contenido", Value("Revisad el calendario")},
               {"comentarios", Value(0)},
               {"likes", Value::map({{ana.toStdString(), Value(pulgar.toStdString())}, {beto.toStdString(), Value(fiesta.toStdString())}})}}),
         {},
         {"Plan de vacaciones 2027", QStringLiteral("Les gusta a ") + primero + QStringLiteral(" y 1 más"),
          emojisDeDos + QStringLiteral("  2 reacciones")},
         {"Sé el primero en comentar", "Sé el primero en reaccionar"},
         {}},
        {"sola", base({{"contenido", Value("Nadie dijo nada")}, {"comentarios", Value(0)}}), {}, {"Beto Gil Nadie dijo nada"},
         {"Sé el primero en reaccionar", "Sé el primero en comentar"}, {}},
        {"cargada",
         base({{"contenido", Value("Con un comentario")}, {"comentarios", Value(0)}, {"likes", Value::emptyMap()}}),
         {{"c1", QStringLiteral("Yo primero")}},
         {"Sé el primero en reaccionar"},
         {"Ver 1 comentario"},
         QStringLiteral("1")},
        {"una",
         base({{"contenido", Value("Una reacción")},
               {"comentarios", Value(5)},
               {"likes", Value::map({{beto.toStdString(), Value("❤️")}})}}),
         {{"c2", QStringLiteral("Uno")}, {"c3", QStringLiteral("Dos")}},
         {"Le gusta a Beto Gil", QStringLiteral("❤️  1 reacción")},
         {"Ver los 5 comentarios"},
         QStringLiteral("5")},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.id);
        ASSERT_TRUE(e.escribir(post(k.id), k.campos));
        qint64 s = 1767000100;
        for (const auto &[cid, texto] : k.comentarios)
            ASSERT_TRUE(e.escribir(post(k.id) + "/comentarios/" + cid,
                                   Value::map({{"autorUid", Value(ana.toStdString())}, {"texto", Value(texto.toStdString())},
                                               {"ts", Value(db::Timestamp{s++, 0})}})));
        ASSERT_TRUE(abrirPost(a, QString::fromLatin1(k.id)));
        FeedComentariosStore &coms = a.detalle->detallePost()->store();
        ASSERT_TRUE(esperarQue([&] { return !coms.cargando() && coms.comentarios().size() == qsizetype(k.comentarios.size()); }));
        TarjetaLibrePost *t = tarjeta(a);
        ASSERT_TRUE(esperarQue([&] {
            for (const QString &x : k.muestra)
                if (!t->diseno().textos.contains(x))
                    return false;
            return true;
        })) << t->diseno().textos.join(QStringLiteral(" | ")).toStdString();
        for (const QString &x : k.noMuestra)
            EXPECT_FALSE(t->diseno().textos.contains(x)) << x.toStdString();
        EXPECT_EQ(conteoEn(t->diseno(), ZonaPost::comentar), k.conteoComentarios);
        // The author's avatar is 44 points across, the wall's 34.
        const auto avatar = std::find_if(t->diseno().trazos.cbegin(), t->diseno().trazos.cend(),
                                         [](const TrazoTarjeta &x) { return x.tipo == TrazoTarjeta::Tipo::avatar; });
        ASSERT_NE(avatar, t->diseno().trazos.cend());
        EXPECT_EQ(avatar->rect.size(), QSizeF(44, 44));
    }
    // The wall's card of the titled text post keeps its own lines: no title, the comments line.
    const int fila = a.pantalla->filas()->filaDe(QStringLiteral("titulada"));
    ASSERT_GE(fila, 0);
    const DisenoTarjetaPost &muro = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(fila), 560, false);
    EXPECT_FALSE(muro.textos.contains(QStringLiteral("Plan de vacaciones 2027")));
    EXPECT_TRUE(muro.textos.contains(QStringLiteral("Sé el primero en comentar")));
    ASSERT_TRUE(abrirPost(a, QStringLiteral("titulada")));
    TarjetaLibrePost *t = tarjeta(a);
    ASSERT_TRUE(esperarQue([&] { return !a.detalle->detallePost()->store().cargando() && t->height() >= t->heightForWidth(t->width()); }));
    capturarPng(a.ventana.get(), "feed_detalle_tarjeta");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    ASSERT_TRUE(esperarQue([&] { return t->height() >= t->heightForWidth(t->width()); }));
    capturarPng(a.ventana.get(), "feed_detalle_tarjeta_oscuro");
}

// The card's "…" opens the detail's own list, and so does a secondary click on its photo; its
// entries act: the text and the photo's link are copied exactly as stored, "Guardar" saves it.
TEST_F(DetalleBloques, ElMenuDelDetalleLoAbrenSusPuntosYSuFoto)
{
    // A photo of the app's storage (the wall shows no other), its link with escapes kept.
    const QString foto = TaMiniatura::prefijoDescarga() + QStringLiteral("muro%2F") + beto + QStringLiteral("%2Ff%20oto.jpg?alt=media&token=t");
    ASSERT_TRUE(e.escribir(post("f"), Value::map({{"autorUid", Value(beto.toStdString())},
                                                  {"autor", Value("Beto Gil")},
                                                  {"contenido", Value("*Foto* del taller")},
                                                  {"imagenUrl", Value(foto.toStdString())},
                                                  {"ar", Value(1.5)},
                                                  {"ts", Value(db::Timestamp{1767000000, 0})}})));
    ASSERT_TRUE(abrirPost(a, QStringLiteral("f")));
    TarjetaLibrePost *t = tarjeta(a);
    const QStringList esperado = QStringList{"Fijar en el muro"} + kComunes
        + QStringList{"Eliminar (moderación)", "—", "Reportar", "Bloquear a Beto Gil", "Foto"};
    // "…", as the user clicks it.
    const ZonaTarjeta *mas = t->diseno().zona(ZonaPost::menu);
    ASSERT_TRUE(mas);
    QTest::mouseClick(t, Qt::LeftButton, {}, mas->rect.center().toPoint());
    QMenu *m = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (m = menuAbierto()) != nullptr; }));
    EXPECT_EQ(textosDe(m), esperado);
    capturarPng(m, "feed_detalle_menu");
    QAction *copiar = nullptr;
    for (QAction *x : m->actions())
        if (x->text() == QStringLiteral("Copiar texto"))
            copiar = x;
    ASSERT_TRUE(copiar);
    copiar->trigger();
    m->close();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("*Foto* del taller"));
    ASSERT_TRUE(esperarQue([] { return menuAbierto() == nullptr; }));

    // A secondary click on the photo: the same list; the photo's link copied as stored.
    const ZonaTarjeta *zf = t->diseno().zona(ZonaPost::foto);
    ASSERT_TRUE(zf);
    const QPoint en = zf->rect.center().toPoint();
    // Its help names what a click does here: the detail has no double-click reaction.
    QHelpEvent ayuda(QEvent::ToolTip, en, t->mapToGlobal(en));
    QApplication::sendEvent(t, &ayuda);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Ver la foto a pantalla completa"));
    QToolTip::hideText();
    QContextMenuEvent clicDerecho(QContextMenuEvent::Mouse, en, t->mapToGlobal(en));
    QApplication::sendEvent(t, &clicDerecho);
    ASSERT_TRUE(esperarQue([&] { return (m = menuAbierto()) != nullptr; }));
    EXPECT_EQ(textosDe(m), esperado);
    QMenu *fotoMenu = m->actions().last()->menu();
    ASSERT_TRUE(fotoMenu);
    QAction *enlace = nullptr;
    for (QAction *x : fotoMenu->actions())
        if (x->text() == QStringLiteral("Copiar enlace de la foto"))
            enlace = x;
    ASSERT_TRUE(enlace);
    enlace->trigger();
    m->close();
    EXPECT_EQ(QApplication::clipboard()->text(), foto);
    ASSERT_TRUE(esperarQue([] { return menuAbierto() == nullptr; }));

    // "Guardar" from the menu writes Ana's save, and the entry then reads "Quitar de guardados".
    QTest::mouseClick(t, Qt::LeftButton, {}, t->diseno().zona(ZonaPost::menu)->rect.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return (m = menuAbierto()) != nullptr; }));
    for (QAction *x : m->actions())
        if (x->text() == QStringLiteral("Guardar"))
            x->trigger();
    m->close();
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = a.modelo->store().porId(QStringLiteral("f"));
        return p && p->guardados.contains(ana);
    }));
    ASSERT_TRUE(esperarQue([] { return menuAbierto() == nullptr; }));
    QTest::mouseClick(t, Qt::LeftButton, {}, t->diseno().zona(ZonaPost::menu)->rect.center().toPoint());
    ASSERT_TRUE(esperarQue([&] { return (m = menuAbierto()) != nullptr; }));
    EXPECT_EQ(textosDe(m).value(1), QStringLiteral("Quitar de guardados"));
    m->close();
}
