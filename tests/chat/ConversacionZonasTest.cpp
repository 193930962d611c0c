// Clicks on the painted hit areas of the conversation's rows, driven through the real list: a
// quote, reaction chips, the "+n" chip and the reactions row's menu, a long transcription's
// "Ver más", and linked-message cards (their previews load, and a click opens the message).
#include "ConversacionPrueba.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/burbuja/TaRefMensaje.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/HojaChat.h"
#include "support/CapturaPng.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ana's conversation drawn with the full bubbles, linked-message previews in a cache of its own.
struct VistaZonas : EntornoVista {
    // Declared before `burbuja` because that member's initializer passes this cache's address to
    // the painter, and members are initialized in declaration order.
    TaCacheRefMensajes previas;
    std::shared_ptr<TaPintorBurbuja> burbuja = [this] {
        auto b = std::make_shared<TaPintorBurbuja>();
        b->fijarPrevias(&previas);
        return b;
    }();
    // Hands out the same painter that `disenoDe` queries, so the zones and texts the tests read
    // come from one painter and one preview cache.
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }

    // Writes a message from default fields that `campos` then adds to or replaces. `seg` counts
    // seconds after `kT0`: 30 gives `kT0` + 30000 ms. An author other than `bea` is stored under
    // the name Ana. The result must be checked by the caller, since nothing is asserted here.
    bool escribirEn(const char *chatId, const char *id, qint64 seg, const QString &autor,
                    std::vector<std::pair<std::string, db::Value>> campos)
    {
        std::map<std::string, db::Value> m{{"autorUid", db::Value(s(autor))},
                                           {"autorNombre", db::Value(autor == bea ? "Bea" : "Ana")},
                                           {"texto", db::Value("")},
                                           {"ts", db::Value(db::Timestamp::fromMillis(kT0 + seg * 1000))}};
        // Assignment rather than insertion, so a given "texto" replaces the empty default, while a
        // voice message that gives none keeps it.
        for (auto &[k, v] : campos)
            m[k] = v;
        return e.escribir(std::string("empresas/e1/chats/") + chatId + "/mensajes/" + id,
                          db::Value(db::MapEntries(m.begin(), m.end())));
    }
    bool escribir(const char *id, qint64 seg, const QString &autor, std::vector<std::pair<std::string, db::Value>> campos)
    {
        return escribirEn("c1", id, seg, autor, std::move(campos));
    }

    // Opens c1 and waits until exactly `filas` keys are in the model, so a test must pass the
    // number of messages it wrote. It works on whatever view `sa.vista` holds at the call: a test
    // that needs its own callbacks has to replace the view first.
    ChatDetailView &abrirVista(int filas)
    {
        ChatDetailView &v = *sa.vista;
        v.resize(560, 900);
        v.show();
        // EXPECT rather than ASSERT throughout, because a fatal assertion needs a function
        // returning void and this one returns the view. After a failure here the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
        EXPECT_TRUE(sa.abrir("c1"));
        EXPECT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == filas; }));
        return v;
    }

    // The reference points into `m_diseno`, which the next call replaces, so use it at once or
    // copy values out of it. The key must be in the model: the row number is not checked here,
    // unlike in `puntoDe`.
    const TaDisenoBurbuja &disenoDe(const QString &clave)
    {
        ChatDetailView &v = *sa.vista;
        // Laid out at the delegate's current width, so that line breaks and zone positions match
        // the row in the list.
        m_diseno = burbuja->diseno(v.modelo()->fila(v.modelo()->filaDe(clave)), v.delegado()->ancho());
        return *m_diseno;
    }
    // The centre of the first zone of row `clave` named `nombre` (or starting with it, `prefijo`),
    // in the list's viewport, with the row scrolled into view.
    std::optional<QPoint> puntoDe(const QString &clave, const QString &nombre, bool prefijo = false)
    {
        ChatDetailView &v = *sa.vista;
        const int i = v.modelo()->filaDe(clave);
        // A row that is not in the model gives no point, which `clic` turns into false.
        if (i < 0)
            return std::nullopt;
        const QModelIndex indice = v.modelo()->index(i);
        // The order matters: scroll, let pending events run, then ask for the row's rectangle. A
        // rectangle taken earlier could hold the position from before the scroll.
        v.lista()->scrollTo(indice, QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
        const QRect r = v.lista()->visualRect(indice);
        // Zones are relative to their row, so the row's corner is added: a zone centred at (100,
        // 30) in a row starting at (0, 200) gives (100, 230).
        for (const TaZonaDiseno &z : disenoDe(clave).zonas)
            if (prefijo ? z.nombre.startsWith(nombre) : z.nombre == nombre)
                return (z.rect.center() + QPointF(r.topLeft())).toPoint();
        return std::nullopt;
    }
    // Returns false without clicking when the row or zone does not exist, so a test can also use
    // it to show that a row has no such zone.
    bool clic(const QString &clave, const QString &nombre, bool prefijo = false)
    {
        const std::optional<QPoint> p = puntoDe(clave, nombre, prefijo);
        if (!p)
            return false;
        QTest::mouseClick(sa.vista->lista()->viewport(), Qt::LeftButton, {}, *p);
        return true;
    }
    // Gives the texts of the first block of that type, or an empty list if the row has none.
    // Polling with `value(0)` or `contains` therefore works before the block appears.
    QStringList textosDe(const QString &clave, TaBloque tipo)
    {
        for (const auto &b : disenoDe(clave).bloques)
            if (b.tipo == tipo)
                return b.textos;
        return {};
    }
    std::optional<Mensaje> mensaje(const QString &id)
    {
        // The row type is tested before `f.mensaje` is dereferenced, as the list also has rows of
        // other types.
        for (const TaFilaMensaje &f : sa.vista->modelo()->filas())
            if (f.tipo == TaFilaMensaje::Tipo::mensaje && f.mensaje->id == id)
                return f.mensaje;
        return std::nullopt;
    }

private:
    // Shares ownership of the last layout asked for, which keeps the reference returned by
    // `disenoDe` valid until the next call.
    std::shared_ptr<const TaDisenoBurbuja> m_diseno;
};

} // namespace

TEST_F(VistaZonas, UnClicEnLaCitaResaltaElOriginal)
{
    ASSERT_TRUE(escribir("a-original", 1, bea, {{"texto", db::Value("¿Quedamos a las cinco?")}}));
    // Twelve rows, b00 to b11, at seconds 2 to 13 separate the original at second 1 from the reply
    // at 30. With those two they make the 14 rows awaited below.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(escribir(QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData(), 2 + i, bea,
                             {{"texto", db::Value("relleno")}}));
    // The quote's zone is named after the id in "replyTo". The quoted text differs from the
    // original's full text, so the click has to find its target by id.
    ASSERT_TRUE(escribir("z-respuesta", 30, ana,
                         {{"texto", db::Value("Sí, a las cinco")},
                          {"replyTo", db::Value::map({{"id", "a-original"}, {"autor", "Bea"}, {"texto", "¿Quedamos?"}})}}));
    ChatDetailView &v = abrirVista(14);
    ASSERT_FALSE(v.resaltado());
    ASSERT_TRUE(clic("z-respuesta", "cita:a-original"));
    EXPECT_EQ(v.resaltado().value_or(QString()), QStringLiteral("a-original"));
    // The original is scrolled into view.
    const QRect r = v.lista()->visualRect(v.modelo()->index(v.modelo()->filaDe("a-original")));
    // Intersecting is enough: the original may be partly cut off by the edge of the viewport.
    EXPECT_TRUE(v.lista()->viewport()->rect().intersects(r));
    capturarPng(&v, "conversacion-cita-resaltada");
}

TEST_F(VistaZonas, LasFichasDeReaccionAlternanLaMiaYElMasAbreLaHoja)
{
    // Five emojis: four chips and "+1".
    ASSERT_TRUE(escribir("a-reacciones", 1, bea,
                         {{"texto", db::Value("Entregado")},
                          {"reacciones", db::Value::map({{s(bea), db::Value::array({db::Value("👍"), db::Value("🎉"),
                                                                                    db::Value("😂"), db::Value("🙏"),
                                                                                    db::Value("🔥")})}})}}));
    ChatDetailView &v = abrirVista(1);
    // A chip the user has not reacted with adds her reaction...
    ASSERT_TRUE(clic("a-reacciones", "reaccion:👍"));
    // Waits on the model's message first; the chip's count is a separate wait, which needs Bea's
    // reaction plus Ana's to read 2.
    ASSERT_TRUE(esperarQue([&] { return mensaje("a-reacciones")->reacciones.value(ana).contains("👍"); }));
    // ...and once it is hers, the same chip withdraws it.
    ASSERT_TRUE(esperarQue([&] { return textosDe("a-reacciones", TaBloque::reacciones).contains("👍2"); }));
    ASSERT_TRUE(clic("a-reacciones", "reaccion:👍"));
    // A missing entry for Ana reads as an empty list, so this holds whether the withdrawal empties
    // her entry or removes it.
    ASSERT_TRUE(esperarQue([&] { return !mensaje("a-reacciones")->reacciones.value(ana).contains("👍"); }));

    // The "+1" chip asks for the reactions sheet.
    QSignalSpy hojas(&v, &ChatDetailView::pedirHoja);
    // The overflow chip's zone is exactly "reacciones"; the single chips are "reaccion:" plus
    // their emoji, so an exact match cannot confuse them.
    ASSERT_TRUE(clic("a-reacciones", "reacciones"));
    ASSERT_EQ(hojas.size(), 1);
    EXPECT_EQ(hojas.at(0).at(0).toString(), QStringLiteral("reacciones"));
    EXPECT_EQ(hojas.at(0).at(1).value<Mensaje>().id, QStringLiteral("a-reacciones"));
}

TEST_F(VistaZonas, ElMenuDeLaFilaDeReacciones)
{
    ASSERT_TRUE(escribir("a-reacciones", 1, bea,
                         {{"texto", db::Value("Entregado")},
                          {"reacciones", db::Value::map({{s(bea), db::Value::array({db::Value("👍")})}})}}));
    ChatDetailView &v = abrirVista(1);
    const std::optional<QPoint> p = puntoDe("a-reacciones", "reaccion:👍");
    ASSERT_TRUE(p);
    QWidget *vp = v.lista()->viewport();
    // From here `e` is this event and hides the fixture's service of the same name, so service
    // calls belong above this line. The event is sent straight to the viewport with both local and
    // global positions.
    QContextMenuEvent e(QContextMenuEvent::Mouse, *p, vp->mapToGlobal(*p));
    QApplication::sendEvent(vp, &e);
    QMenu *menu = nullptr;
    // `menu` is assigned on each poll and used after the wait, which ends once the menu exists and
    // is visible.
    ASSERT_TRUE(esperarQue([&] {
        menu = v.findChild<QMenu *>(QStringLiteral("menuReacciones"));
        return menu && menu->isVisible();
    }));
    QStringList textos;
    for (QAction *a : menu->actions())
        textos << a->text();
    // Compares order as well as wording, and the trigger of action 1 below depends on
    // "Reaccionar…" being second.
    EXPECT_EQ(textos, (QStringList{"¿Quién reaccionó?", "Reaccionar…"}));
    QSignalSpy hojas(&v, &ChatDetailView::pedirHoja);
    menu->actions().at(1)->trigger();
    ASSERT_EQ(hojas.size(), 1);
    EXPECT_EQ(hojas.at(0).at(0).toString(), QStringLiteral("emoji"));
    menu->close();
    // Elsewhere on the bubble the message menu opens as before.
    const std::optional<QPoint> texto = puntoDe("a-reacciones", "texto");
    ASSERT_TRUE(texto);
    QContextMenuEvent e2(QContextMenuEvent::Mouse, *texto, vp->mapToGlobal(*texto));
    QApplication::sendEvent(vp, &e2);
    EXPECT_TRUE(esperarQue([&] {
        // The object name tells the two menus apart: "menuMensaje" here, "menuReacciones" above.
        auto *m = v.findChild<QMenu *>(QStringLiteral("menuMensaje"));
        return m && m->isVisible();
    }));
}

TEST_F(VistaZonas, VerMasMuestraLaTranscripcionEntera)
{
    // Long enough for the row to start folded, which the "Ver más" check below confirms before
    // anything is clicked.
    const QString larga = QString(141, QLatin1Char('a'));
    ASSERT_TRUE(escribir("a-voz", 1, bea,
                         {{"tipo", db::Value("audio")}, {"url", db::Value("https://ejemplo.test/nota.m4a")},
                          {"duracion", db::Value(int64_t(20))}, {"transcripcion", db::Value(s(larga))}}));
    abrirVista(1);
    ASSERT_TRUE(textosDe("a-voz", TaBloque::transcripcion).contains("Ver más"));
    // Copied as a number before the click, because later `disenoDe` calls replace the layout it
    // comes from.
    const double alta = disenoDe("a-voz").tamano.height();
    ASSERT_TRUE(clic("a-voz", "transcripcion"));
    EXPECT_TRUE(textosDe("a-voz", TaBloque::transcripcion).contains("Ver menos"));
    EXPECT_GT(disenoDe("a-voz").tamano.height(), alta);
    // The zone keeps its name in both states, so the same click folds the text again.
    ASSERT_TRUE(clic("a-voz", "transcripcion"));
    EXPECT_TRUE(textosDe("a-voz", TaBloque::transcripcion).contains("Ver más"));
}

TEST_F(VistaZonas, ElMensajeEnlazadoCargaSuPreviaYAbreSuChat)
{
    // Lives in c2 while the link to it is written in c1. The link's path reads company, chat,
    // message: e1, c2, v1.
    ASSERT_TRUE(escribirEn("c2", "v1", 1, bea, {{"texto", db::Value("El **presupuesto** va aprobado")}}));
    ASSERT_TRUE(escribir("a-enlace", 2, ana, {{"texto", db::Value("Mira tandelo://m/e1/c2/v1")}}));
    // A chat Ana cannot read (another company's): the card says so.
    ASSERT_TRUE(e.escribir("empresas/e2/chats/ajeno",
                           db::Value::map({{"titulo", "Dirección"}, {"miembros", db::Value::array({db::Value("otro")})}})));
    // No message x1 is written in that chat; the card expected below speaks of access to the chat,
    // not of the message.
    ASSERT_TRUE(escribir("b-ajeno", 3, bea, {{"texto", db::Value("tandelo://m/e2/ajeno/x1")}}));
    // The window opens chats; here the test stands in for it.
    QStringList abiertos;
    // Takes the parts of the existing view, adds the callback and builds a new view from them.
    // This has to come before `abrirVista`, which shows and opens whichever view is current.
    ChatDetailView::Partes partes = sa.vista->partes();
    partes.onAbrirChat = [&](const QString &id) { abiertos << id; };
    sa.vista = std::make_unique<ChatDetailView>(std::move(partes));
    ChatDetailView &v = abrirVista(2);
    // The preview arrives later, so the card's title is polled; on a timeout the texts actually
    // shown are printed.
    ASSERT_TRUE(esperarQue([&] {
        return textosDe("a-enlace", TaBloque::refMensaje).value(0) == QStringLiteral("Mensaje de Bea en Ventas");
    })) << textosDe("a-enlace", TaBloque::refMensaje).join(" | ").toStdString();
    // The bold marks must be gone from the preview. What follows the separator is left unchecked.
    EXPECT_TRUE(textosDe("a-enlace", TaBloque::refMensaje).value(1).startsWith("El presupuesto va aprobado · "));
    ASSERT_TRUE(esperarQue([&] {
        return textosDe("b-ajeno", TaBloque::refMensaje) ==
               QStringList({"Mensaje de un chat", "No tienes acceso a ese chat. Toca para ver más."});
    })) << textosDe("b-ajeno", TaBloque::refMensaje).join(" | ").toStdString();
    capturarPng(&v, "conversacion-enlazados");
    ASSERT_TRUE(clic("a-enlace", "refMensaje"));
    // Comparing the whole list also proves that the callback ran exactly once, with the chat's id
    // rather than the message's.
    EXPECT_EQ(abiertos, QStringList{"c2"});
}

// A message written with "# " titles shows them as titles in the real list (no marks, the title's
// font), and its capture shows the title over the body.
TEST_F(VistaZonas, LosTitulosSeVenComoTitulos)
{
    ASSERT_TRUE(escribir("a-acta", 1, bea, {{"texto", db::Value("# Acta de la reunión\nSe aprobó el **presupuesto**")}}));
    // Shows the same words as the titled message once its marks are removed, so the height
    // difference checked below comes from the title's styling. The margin of 2 keeps a rounding
    // difference from passing.
    ASSERT_TRUE(escribir("b-plano", 2, bea, {{"texto", db::Value("Acta de la reunión\nSe aprobó el presupuesto")}}));
    ChatDetailView &v = abrirVista(2);
    EXPECT_EQ(textosDe("a-acta", TaBloque::texto).value(0), QStringLiteral("Acta de la reunión\nSe aprobó el presupuesto"));
    EXPECT_GT(disenoDe("a-acta").tamano.height(), disenoDe("b-plano").tamano.height() + 2);
    capturarPng(&v, "conversacion-titulos");
}

// A shared post and a story reply in the real list: their texts, the post's picture box and the
// story's thumbnail. The post's card ("Tocar para abrirla") shows the pointing hand and opens the
// post in the feed (the window stands behind `onAbrirPost`); a story reply never opens, so no hand.
TEST_F(VistaZonas, LaPublicacionAbreElFeedYLaHistoriaNoTieneMano)
{
    ASSERT_TRUE(escribir("a-post", 1, bea,
                         {{"tipo", db::Value("post")}, {"postId", db::Value("p1")}, {"postAutor", db::Value("Bea")},
                          {"postImagen", db::Value("https://ejemplo.test/o/post.jpg")},
                          {"texto", db::Value("Inauguramos el **local** nuevo")}}));
    ASSERT_TRUE(escribir("b-historia", 2, bea,
                         {{"texto", db::Value("¡Qué bonito!")},
                          {"respHistoria", db::Value::map({{"tipo", "texto"}, {"texto", "Mi primer día"},
                                                           {"bg", db::Value(int64_t(0x2E7D32))}})}}));
    QStringList abiertas;
    ChatDetailView::Partes partes = sa.vista->partes();
    partes.onAbrirPost = [&](const QString &id) { abiertas << id; };
    sa.vista = std::make_unique<ChatDetailView>(std::move(partes));
    ChatDetailView &v = abrirVista(2);
    EXPECT_EQ(textosDe("a-post", TaBloque::post),
              (QStringList{"Publicación · Bea", "Inauguramos el local nuevo", "Tocar para abrirla"}));
    EXPECT_EQ(textosDe("b-historia", TaBloque::historia), (QStringList{"Respondió a tu historia", "Mi primer día"}));
    for (const char *clave : {"a-post", "b-historia"}) {
        const int i = v.modelo()->filaDe(clave);
        // Unlike `puntoDe`, this does not scroll: the two rows are expected to fit in the
        // 900-pixel-high view, so their block centres are already on screen.
        const QRect r = v.lista()->visualRect(v.modelo()->index(i));
        const bool post = std::string(clave) == "a-post";
        const TaBloque tipo = post ? TaBloque::post : TaBloque::historia;
        // The loop walks blocks owned by `m_diseno`, so nothing inside it may call `disenoDe`, nor
        // `clic` or `puntoDe`, which use it.
        for (const TaBloqueDiseno &b : disenoDe(clave).bloques)
            if (b.tipo == tipo) {
                const QPoint centro = (b.rect.center() + QPointF(r.topLeft())).toPoint();
                QTest::mouseMove(v.lista()->viewport(), centro);
                QApplication::processEvents();
                // One comparison covers both rows: the hand must appear over the post and must not
                // appear over the story.
                EXPECT_EQ(v.lista()->viewport()->cursor().shape() == Qt::PointingHandCursor, post) << clave;
            }
    }
    capturarPng(&v, "conversacion-publicacion-historia");
    ASSERT_TRUE(clic("a-post", "post"));
    EXPECT_EQ(abiertas, QStringList{"p1"});
    // False here means the story row has no zone named "post", so no click was sent.
    EXPECT_FALSE(clic("b-historia", "post"));
}
