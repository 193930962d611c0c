// Reading a post in the detail, on the painted card of a real embedded service: the title and the
// caption are selected with the mouse and copied with the copy key while a link in the caption
// keeps its pointing hand; the photo leaves by drag as its web address; and the people popovers
// (audience, confirmations) put each person's 24-point avatar beside the name.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/muro/pared/ConfirmacionesMuro.h"
#include "feed/muro/detalle/FeedDetallePost.h"
#include "feed/muro/PersonasPopover.h"

#include "PantallaMuro.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QTextBrowser>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

using db::Value;

namespace {

// A photo in the company's storage (an address elsewhere is no photo: the post shows it as text).
QString foto() { return TaMiniatura::prefijoDescarga() + QStringLiteral("muro%2Fana%2Fp1.jpg?alt=media&token=t"); }

struct DetalleLectura : PantallaMuro {
    void SetUp() override
    {
        PantallaMuro::SetUp();
        ASSERT_TRUE(e.escribir(post("p1"), Value::map({{"autorUid", Value(ana.toStdString())},
                                                       {"autor", Value("Ana Ruiz")},
                                                       {"titulo", Value("Plan de turnos")},
                                                       {"contenido", Value("Reunión el viernes en https://ejemplo.com/sala")},
                                                       {"imagenUrl", Value(foto().toStdString())},
                                                       {"ar", Value(1.5)},
                                                       {"ts", Value(db::Timestamp{1767000000, 0})}})));
        ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(QStringLiteral("p1")) != nullptr; }));
        a.modelo->ponerSelId(QStringLiteral("p1"));
        ASSERT_TRUE(esperarQue([&] { return tarjeta()->post() && tarjeta()->post()->id == QStringLiteral("p1"); }));
    }
    TarjetaLibrePost *tarjeta() { return a.detalle->detallePost()->tarjeta(); }
    // The painted text stroke whose text holds `trozo`.
    const TrazoTarjeta *trazo(const QString &trozo)
    {
        for (const TrazoTarjeta &t : tarjeta()->diseno().trazos)
            if (t.tipo == TrazoTarjeta::Tipo::texto && t.texto.layout && t.texto.layout->texto().contains(trozo))
                return &t;
        return nullptr;
    }
    static void enviar(QWidget *w, QEvent::Type tipo, QPointF en, Qt::MouseButtons botones)
    {
        QMouseEvent ev(tipo, en, w->mapToGlobal(en), tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, botones, {});
        QApplication::sendEvent(w, &ev);
    }
};

} // namespace

// A drag across the title or the caption selects it; the copy key puts it on the clipboard.
TEST_F(DetalleLectura, ElTituloYElTextoSeSeleccionanYSeCopian)
{
    const struct {
        const char *caso;
        QString trozo;
        QString copiado;
    } casos[] = {
        {"el título", QStringLiteral("Plan de turnos"), QStringLiteral("Plan de turnos")},
        {"el texto, con el autor delante", QStringLiteral("Reunión el viernes"),
         QStringLiteral("Ana Ruiz Reunión el viernes en https://ejemplo.com/sala")},
    };
    TarjetaLibrePost *t = tarjeta();
    for (const auto &c : casos) {
        QApplication::clipboard()->clear();
        const TrazoTarjeta *tr = trazo(c.trozo);
        ASSERT_TRUE(tr) << c.caso;
        const auto &lineas = tr->texto.layout->lineas();
        const QPointF desde(tr->rect.left() + 0.5, tr->rect.top() + lineas.first().y + lineas.first().alto / 2);
        const QPointF hasta(tr->rect.left() + lineas.last().ancho + 4, tr->rect.top() + lineas.last().y + lineas.last().alto / 2);
        enviar(t, QEvent::MouseButtonPress, desde, Qt::LeftButton);
        enviar(t, QEvent::MouseMove, (desde + hasta) / 2, Qt::LeftButton);
        enviar(t, QEvent::MouseMove, hasta, Qt::LeftButton);
        enviar(t, QEvent::MouseButtonRelease, hasta, Qt::NoButton);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.copiado.toStdString()) << c.caso;
    }
    capturarPng(a.ventana.get(), "feed_detalle_seleccion");
    // A click without a drag leaves nothing selected, and the card's parts still answer.
    const TrazoTarjeta *tr = trazo(QStringLiteral("Plan de turnos"));
    QTest::mouseClick(t, Qt::LeftButton, {}, tr->rect.center().toPoint());
    QApplication::clipboard()->clear();
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// Over the caption's plain words the pointer is a text caret; over its link, the pointing hand,
// and a click on the link opens it (a click on a plain word opens nothing).
TEST_F(DetalleLectura, ElEnlaceDelTextoSigueSiendoEnlace)
{
    TarjetaLibrePost *t = tarjeta();
    const TrazoTarjeta *tr = trazo(QStringLiteral("Reunión el viernes"));
    ASSERT_TRUE(tr);
    const TaTextoDispuesto &l = *tr->texto.layout;
    const int enlace = int(l.texto().indexOf(QStringLiteral("ejemplo.com")));
    const int palabra = int(l.texto().indexOf(QStringLiteral("viernes")));
    auto punto = [&](int pos) {
        for (int i = 0; i < l.lineas().size(); ++i) {
            const auto &ln = l.lineas().at(i);
            if (pos >= ln.inicio && pos < ln.inicio + ln.largo)
                return QPoint(int(tr->rect.left() + l.xEn(i, pos + 1)), int(tr->rect.top() + ln.y + ln.alto / 2));
        }
        return QPoint();
    };
    QTest::mouseMove(t, punto(palabra));
    EXPECT_EQ(t->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(t, punto(enlace));
    EXPECT_EQ(t->cursor().shape(), Qt::PointingHandCursor);
    // What goes to the system lands in a text browser's source (a slot taking the address).
    QTextBrowser receptor;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receptor, "setSource");
    QTest::mouseClick(t, Qt::LeftButton, {}, punto(palabra));
    EXPECT_TRUE(receptor.source().isEmpty());
    QTest::mouseClick(t, Qt::LeftButton, {}, punto(enlace));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(receptor.source(), QUrl(QStringLiteral("https://ejemplo.com/sala")));
}

// What the photo's drag carries: its address as a URL list and as text; nothing for no address.
TEST_F(DetalleLectura, LaFotoSeArrastraComoSuDireccion)
{
    const struct {
        QString url;
        bool lleva;
    } casos[] = {{foto(), true}, {QStringLiteral("https://fotos.ejemplo.com/a%20b.png"), true},
                 {QString(), false}, {QStringLiteral("no es una dirección"), false}};
    for (const auto &c : casos) {
        std::unique_ptr<QMimeData> m(feedMimeFoto(c.url));
        ASSERT_EQ(m != nullptr, c.lleva) << c.url.toStdString();
        if (!m)
            continue;
        EXPECT_TRUE(m->hasFormat(QStringLiteral("text/uri-list")));
        EXPECT_EQ(m->urls(), QList<QUrl>{QUrl(c.url)});
        EXPECT_EQ(m->text(), QUrl(c.url).toString(QUrl::FullyEncoded));
    }

    // On the card: a press on the photo and a move past the drag distance start the drag.
    TarjetaLibrePost *t = tarjeta();
    QList<QUrl> llevadas;
    QString texto;
    t->onArrastreFoto = [&](const QMimeData &m) {
        llevadas = m.urls();
        texto = m.text();
    };
    const ZonaTarjeta *zonaFoto = t->diseno().zona(ZonaPost::foto);
    ASSERT_TRUE(zonaFoto);
    const QPointF en = zonaFoto->rect.center();
    const int d = QApplication::startDragDistance();
    enviar(t, QEvent::MouseButtonPress, en, Qt::LeftButton);
    enviar(t, QEvent::MouseMove, en + QPointF(d / 2.0, 0), Qt::LeftButton);
    EXPECT_TRUE(llevadas.isEmpty()) << "a move within the drag distance is still a click";
    enviar(t, QEvent::MouseMove, en + QPointF(d + 3, 0), Qt::LeftButton);
    EXPECT_EQ(llevadas, QList<QUrl>{QUrl(foto())});
    EXPECT_EQ(texto, foto());
    enviar(t, QEvent::MouseButtonRelease, en + QPointF(d + 3, 0), Qt::NoButton);
    t->onArrastreFoto = nullptr;
}

// The audience, reactions and confirmations popovers: a 24-point avatar beside each name, the
// initials on the person's colour without a photo, the photo's address kept when there is one.
TEST_F(DetalleLectura, LasPersonasDeLosPopoversLlevanSuAvatar)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/carla", Value::map({{"nombre", Value("Carla Díaz")}, {"rol", Value("miembro")},
                                                                      {"fotoUrl", Value("https://fotos.ejemplo.com/carla.jpg")}})));
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->directorio().foto(QStringLiteral("carla")).isEmpty(); }));
    ASSERT_TRUE(e.escribir(post("dir"), Value::map({{"autorUid", Value(ana.toStdString())}, {"autor", Value("Ana Ruiz")},
                                                    {"contenido", Value("Solo para Beto y Carla")}, {"esComunicado", Value(true)},
                                                    {"ts", Value(db::Timestamp{1767000900, 0})},
                                                    {"lecturas", Value::map({{beto.toStdString(), Value(db::Timestamp{1767000950, 0})}})},
                                                    {"likes", Value::map({{"carla", Value("👍")}})},
                                                    {"audiencia", Value::map({{"tipo", Value("personas")},
                                                                              {"uids", Value::array({Value(beto.toStdString()), Value("carla")})}})}})));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(QStringLiteral("dir")) != nullptr; }));
    a.modelo->ponerSelId(QStringLiteral("dir"));
    TarjetaLibrePost *t = tarjeta();
    ASSERT_TRUE(esperarQue([&] { return t->post() && t->post()->id == QStringLiteral("dir"); }));

    const ZonaTarjeta *z = nullptr;
    for (const ZonaTarjeta &x : t->diseno().zonas)
        if (x.tipo == ZonaPost::audiencia && x.ayuda == QStringLiteral("Ver quién puede verla"))
            z = &x;
    ASSERT_TRUE(z);
    QTest::mouseClick(t, Qt::LeftButton, {}, z->rect.center().toPoint());
    QWidget *popup = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("popupPersonas") && w->isVisible())
                popup = w;
        return popup != nullptr;
    }));
    auto *audiencia = popup->findChild<QListWidget *>(QStringLiteral("personas"));
    ASSERT_TRUE(audiencia);
    // Who reacted: the summary under the actions.
    const ZonaTarjeta *resumen = t->diseno().zona(ZonaPost::resumen);
    ASSERT_TRUE(resumen);
    QTest::mouseClick(t, Qt::LeftButton, {}, resumen->rect.center().toPoint());
    QWidget *popupReacciones = nullptr;
    ASSERT_TRUE(esperarQue([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("popupPersonas") && w->isVisible() && w != popup)
                popupReacciones = w;
        return popupReacciones != nullptr;
    }));
    auto *reacciones = popupReacciones->findChild<QListWidget *>(QStringLiteral("personas"));
    ASSERT_TRUE(reacciones);
    auto *confirmaciones = new FeedConfirmacionesPopover(*a.modelo, QStringLiteral("dir"));
    confirmaciones->show();

    const struct {
        const char *caso;
        QListWidget *lista;
        QString nombre;
        QString iniciales;
        bool conFoto;
    } casos[] = {
        {"audiencia, sin foto", audiencia, QStringLiteral("Beto Gil"), QStringLiteral("BG"), false},
        {"audiencia, con foto", audiencia, QStringLiteral("Carla Díaz"), QStringLiteral("CD"), true},
        {"reaccionó, con foto", reacciones, QStringLiteral("👍  Carla Díaz"), QStringLiteral("CD"), true},
        {"confirmó, sin foto", confirmaciones->lista(), QStringLiteral("Beto Gil"), QStringLiteral("BG"), false},
        {"falta, con foto", confirmaciones->lista(), QStringLiteral("Carla Díaz"), QStringLiteral("CD"), true},
    };
    for (const auto &c : casos) {
        QListWidgetItem *fila = nullptr;
        for (int i = 0; i < c.lista->count(); ++i)
            if (c.lista->item(i)->text() == c.nombre)
                fila = c.lista->item(i);
        ASSERT_TRUE(fila) << c.caso;
        const QModelIndex ix = c.lista->indexFromItem(fila);
        const TaDatosAvatar av = DelegadoPersonasPopover::avatar(ix);
        EXPECT_EQ(av.lado, 24) << c.caso;
        EXPECT_EQ(TaAvatarCirculo::iniciales(av), c.iniciales) << c.caso;
        EXPECT_EQ(av.fotoUrl.has_value(), c.conFoto) << c.caso;
        // Drawn: the disc of the person's colour at the row's leading edge (the photo is not
        // loaded offscreen, so its initials show there too).
        const QRect r = c.lista->visualRect(ix);
        EXPECT_GE(r.height(), 24) << c.caso;
        const QImage im = c.lista->viewport()->grab().toImage();
        const QColor centro = im.pixelColor(int((r.left() + 4 + 3) * im.devicePixelRatio()),
                                            int((r.center().y() + 1) * im.devicePixelRatio()));
        const QColor disco = TaAvatarCirculo::base(av).actual();
        EXPECT_LT(std::abs(centro.red() - disco.red()) + std::abs(centro.green() - disco.green()) + std::abs(centro.blue() - disco.blue()), 30)
            << c.caso << " " << centro.name().toStdString() << " vs " << disco.name().toStdString();
    }
    // A header is no person: no avatar.
    EXPECT_EQ(DelegadoPersonasPopover::avatar(confirmaciones->lista()->model()->index(0, 0)).lado, 0);
    capturarPng(popup, "feed_popover_audiencia_avatares");
    capturarPng(confirmaciones, "feed_popover_confirmaciones_avatares");
    capturarPng(popupReacciones, "feed_popover_reacciones_avatares");
    confirmaciones->close();
    popupReacciones->close();
    popup->close();
}
