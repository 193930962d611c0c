// Opening a conversation in one frame: the first paint of its messages is already at the end and
// nothing moves it afterwards; only the rows on screen are laid out before that paint; a chat
// opened again finds its rows laid out; and what is kept for a chat's rows goes once it is left.
#include "ConversacionPrueba.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ColocacionLista.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "platform/base/MemoriaSistema.h"
#include "platform/base/Registro.h"
#include "support/CapturaPng.h"
#include "theme/texto/TaMemoTextos.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QListView>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

namespace {

// What the message list showed at each of its paints.
struct Pintado {
    int filas = 0;
    int valor = 0;
    int maximo = 0;
    quint64 construidos = 0;   // layouts the painter had built by then
    QRect area;                // what was painted
};

class Pintados : public QObject {
public:
    Pintados(QListView *lista, const TaPintorBurbuja &pintor, const MensajesModelo &modelo)
        : m_lista(lista), m_pintor(pintor), m_modelo(modelo)
    {
        lista->viewport()->installEventFilter(this);
    }
    QList<Pintado> lista;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Recorded after the list handled the paint: what it drew.
        if (e->type() == QEvent::Paint && !m_dentro) {
            m_dentro = true;
            m_lista->viewport()->removeEventFilter(this);
            QCoreApplication::sendEvent(m_lista->viewport(), e);
            m_lista->viewport()->installEventFilter(this);
            m_dentro = false;
            const QScrollBar *b = m_lista->verticalScrollBar();
            lista << Pintado{int(m_modelo.rowCount()), b->value(), b->maximum(), m_pintor.disenador().construidos(),
                             static_cast<QPaintEvent *>(e)->rect()};
            return true;
        }
        return false;
    }

private:
    QListView *m_lista;
    const TaPintorBurbuja &m_pintor;
    const MensajesModelo &m_modelo;
    bool m_dentro = false;
};

struct VistaColocacion : EntornoVista {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }
};

} // namespace

// The first paint with the messages shows the end, laid out only for the rows on screen; the list
// never moves after it (no later placement); the rest is measured while idle.
TEST_F(VistaColocacion, PrimerPintadoAlFinalConSoloLasFilasVisibles)
{
    sembrar(300);
    ChatDetailView &v = *sa.vista;
    v.show();
    Pintados pintados(v.lista(), *burbuja, *v.modelo());
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] {
        return std::any_of(pintados.lista.cbegin(), pintados.lista.cend(), [](const Pintado &p) { return p.filas > 0; });
    }));
    QTest::qWait(200);
    QList<Pintado> conFilas;
    for (const Pintado &p : pintados.lista)
        if (p.filas > 0)
            conFilas << p;
    ASSERT_FALSE(conFilas.isEmpty());
    const Pintado &primero = conFilas.first();
    EXPECT_GT(primero.maximo, 0);
    EXPECT_EQ(primero.valor, primero.maximo);
    // Rows on screen only: the 640-point list shows a few dozen rows at most, out of 300 and more.
    EXPECT_LT(primero.construidos, quint64(primero.filas / 4));
    for (const Pintado &p : conFilas)
        EXPECT_EQ(p.valor, p.maximo);   // nothing moved it off the end afterwards
    // Idle passes measured the rest.
    ASSERT_TRUE(esperarQue([&] { return v.colocacion()->medidasEnReposo() > 0; }));
    QScrollBar *b = v.lista()->verticalScrollBar();
    EXPECT_EQ(b->value(), b->maximum());
}

// Another conversation and back: the chat's messages come from the client's cache within the
// opening, so no frame shows it empty; the rows on screen at its end come from the layouts kept
// for it (none laid out before the first paint), and the list is at its end at once.
TEST_F(VistaColocacion, VolverAUnChatNoVuelveADisenarSusFilas)
{
    sembrar(120, "c1");
    sembrar(60, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 120; }));
    // Every row of c1 laid out (the idle passes), then c2.
    ASSERT_TRUE(esperarQue([&] {
        const auto *d = static_cast<DelegadoMensajes *>(v.lista()->itemDelegate());
        for (int i = 0; i < v.modelo()->rowCount(); ++i)
            if (d->estimada(v.modelo()->index(i)))
                return false;
        return true;
    }));
    ASSERT_TRUE(sa.abrir("c2"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 60; }));
    QTest::qWait(100);
    // What c1 kept once left: the rows a return shows first.
    EXPECT_LE(burbuja->disenador().entradasTotales() - burbuja->disenador().entradas(), TaPintorBurbuja::kQuedanAlDejar);
    const quint64 antes = burbuja->disenador().construidos();
    Pintados pintados(v.lista(), *burbuja, *v.modelo());
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_EQ(claves(*v.modelo()).size(), 120);   // within the opening itself
    ASSERT_TRUE(esperarQue([&] { return !pintados.lista.isEmpty(); }));
    QTest::qWait(100);
    const Pintado &primero = pintados.lista.first();
    EXPECT_EQ(primero.filas, v.modelo()->rowCount());
    EXPECT_EQ(primero.construidos, antes);
    EXPECT_GT(primero.maximo, 0);
    EXPECT_EQ(primero.valor, primero.maximo);
    QScrollBar *b = v.lista()->verticalScrollBar();
    EXPECT_EQ(b->value(), b->maximum());
}

// A chat scrolled up to its first message and left: what the painter keeps for it is the rows at
// its end, where a return lands, not the ones last on screen; so the return, after the trim and
// the shared texts let go, shows the chat complete, the same pixels as its first opening, without
// laying a row out before its first paint.
TEST_F(VistaColocacion, VolverTrasSubirMuestraElFinalSinDisenarlo)
{
    sembrar(80, "c1");   // within what the painter keeps laid out: the end is still there at the top
    sembrar(60, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 80; }));
    ASSERT_TRUE(esperarQue([&] { return static_cast<DelegadoMensajes *>(v.lista()->itemDelegate())->estimadas() == 0; }));
    QTest::qWait(ChatDetailView::kQuietaMs + 200);
    const QImage alAbrir = v.lista()->viewport()->grab().toImage();

    // Up to the first message, a screen at a time: every row is laid out on the way.
    QScrollBar *b = v.lista()->verticalScrollBar();
    while (b->value() > b->minimum()) {
        b->setValue(b->value() - v.lista()->viewport()->height());
        v.lista()->viewport()->repaint();
    }
    ASSERT_TRUE(sa.abrir("c2"));
    QTest::qWait(ChatDetailView::kDevolverMs * 2);   // the trim and what the painters share let go

    const quint64 antes = burbuja->disenador().construidos();
    Pintados pintados(v.lista(), *burbuja, *v.modelo());
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return !pintados.lista.isEmpty(); }));
    const Pintado &primero = pintados.lista.first();
    EXPECT_EQ(primero.filas, v.modelo()->rowCount());
    EXPECT_EQ(primero.construidos, antes);
    EXPECT_EQ(primero.valor, primero.maximo);
    QTest::qWait(ChatDetailView::kQuietaMs + 200);
    const QImage vuelta = v.lista()->viewport()->grab().toImage();
    capturarPng(v.lista()->viewport(), "conversacion-vuelta-tras-subir");
    EXPECT_EQ(vuelta, alAbrir);
}

// An opening keeps no rows as images (each is painted once); scrolling keeps the rows it paints,
// and a second after the last move they go.
TEST_F(VistaColocacion, LasImagenesDeFilasSoloMientrasSeDesplaza)
{
    sembrar(90);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 90; }));
    // Its paints, and every row measured: rows only estimated are not kept as images.
    QScrollBar *b = v.lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] {
        return static_cast<DelegadoMensajes *>(v.lista()->itemDelegate())->estimadas() == 0 && b->maximum() > 0 &&
               b->value() == b->maximum();
    }));
    EXPECT_FALSE(burbuja->enMovimiento());
    EXPECT_EQ(burbuja->imagenesGuardadas(), 0u);

    b->setValue(b->value() - v.lista()->viewport()->height() / 2);
    v.lista()->viewport()->repaint();   // at once: the list stands still again a second later
    EXPECT_TRUE(burbuja->enMovimiento());
    EXPECT_GT(burbuja->imagenesGuardadas(), 0u);
    ASSERT_TRUE(esperarQue([&] { return !burbuja->enMovimiento(); }, ChatDetailView::kQuietaMs * 4));
    EXPECT_EQ(burbuja->imagenesGuardadas(), 0u);
}

// A list left still gives back the pages its scroll's row images took (not before the list
// stands still, once when it does, and again when the chat is closed), with the chat's log off as
// the app runs (the trim once sat inside the log line, which an off category does not evaluate:
// no scroll and no switch gave anything back), and paints the same rows the images showed.
TEST_F(VistaColocacion, UnaListaQuietaDevuelveSuMemoriaYPintaLoMismo)
{
    sembrar(90);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 90; }));
    // Every row measured first: the trim after the last measure is not the one looked for.
    ASSERT_TRUE(esperarQue([&] { return static_cast<DelegadoMensajes *>(v.lista()->itemDelegate())->estimadas() == 0; }));
    QTest::qWait(50);

    QLoggingCategory &categoria = const_cast<QLoggingCategory &>(lcChat());
    const bool depurando = categoria.isDebugEnabled();
    categoria.setEnabled(QtDebugMsg, false);
    const auto restaurar = qScopeGuard([&] { categoria.setEnabled(QtDebugMsg, depurando); });
    const int antes = MemoriaSistema::devoluciones();
    const auto devoluciones = [&] { return MemoriaSistema::devoluciones() - antes; };

    QScrollBar *b = v.lista()->verticalScrollBar();
    b->setValue(b->value() - v.lista()->viewport()->height() / 2);
    const QImage enMovimiento = v.lista()->viewport()->grab().toImage();   // painted from kept images
    ASSERT_TRUE(burbuja->enMovimiento());
    ASSERT_GT(burbuja->imagenesGuardadas(), 0u);
    EXPECT_EQ(devoluciones(), 0);
    ASSERT_TRUE(esperarQue([&] { return !burbuja->enMovimiento(); }, ChatDetailView::kQuietaMs * 4));
    EXPECT_EQ(devoluciones(), 1);
    EXPECT_EQ(burbuja->imagenesGuardadas(), 0u);

    const QImage quieta = v.lista()->viewport()->grab().toImage();   // each row painted straight
    capturarPng(v.lista()->viewport(), "conversacion-quieta-tras-devolver");
    EXPECT_EQ(burbuja->imagenesGuardadas(), 0u);
    ASSERT_EQ(quieta.size(), enMovimiento.size());
    // The same pixels but for the edges' antialiasing (a kept image is drawn from its own raster).
    int diferencia = 0;
    const QImage a = quieta.convertToFormat(QImage::Format_ARGB32), m = enMovimiento.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = m.pixel(x, y);
            diferencia = std::max({diferencia, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(diferencia, 8);
    QTest::qWait(ChatDetailView::kQuietaMs + 200);
    EXPECT_EQ(devoluciones(), 1);   // a paint of a still list trims nothing

    v.cerrar();
    EXPECT_TRUE(esperarQue([&] { return devoluciones() == 2; }, ChatDetailView::kDevolverMs * 4)) << "and the closed chat's";
}

// A chat read back through its history and left: the texts only its history used go, and the
// freed pages go back, before the next chat's rows come (so that those are not made in the holes
// among the history's blocks). A chat not read back leaves that to the trim after the switch, off
// the switch's frame.
TEST_F(VistaColocacion, UnChatLeidoHaciaAtrasSueltaLoSuyoAntesDelSiguiente)
{
    sembrar(420, "c1");
    sembrar(60, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c2"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 60; }));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == MessageStore::kEnVivo; }));
    QTest::qWait(ChatDetailView::kDevolverMs + 200);   // the trim after the switch from c2 done

    // Each switch below: the trims and the memo's texts when the new chat's first rows arrive.
    struct AlLlegar {
        int devoluciones = -1;
        std::size_t textos = 0;
    };
    const auto cambiarA = [&](const char *id) {
        AlLlegar r;
        const int antes = MemoriaSistema::devoluciones();
        bool vacia = false;
        const auto mirar = [&] {
            if (v.modelo()->rowCount() == 0)
                vacia = true;
            else if (vacia && r.devoluciones < 0)
                r = {MemoriaSistema::devoluciones() - antes, TaMemoTextos::textosGuardados()};
        };
        const auto a = QObject::connect(v.modelo(), &QAbstractItemModel::modelReset, mirar);
        const auto b = QObject::connect(v.modelo(), &QAbstractItemModel::rowsInserted, mirar);
        const auto c = QObject::connect(v.modelo(), &QAbstractItemModel::rowsRemoved, mirar);
        EXPECT_TRUE(sa.abrir(QString::fromLatin1(id)));
        EXPECT_TRUE(esperarQue([&] { return r.devoluciones >= 0; })) << id;
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(c);
        return r;
    };

    // c1 not read back (its live window only): nothing is trimmed before c2's rows.
    EXPECT_EQ(cambiarA("c2").devoluciones, 0);
    QTest::qWait(ChatDetailView::kDevolverMs + 200);
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == MessageStore::kEnVivo; }));

    // Read back: a page of its history loaded and scrolled through, a screen at a time.
    v.pedirHistorial();
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 400 && !v.msgs()->cargandoMas(); }));
    ASSERT_GE(v.msgs()->historial().viejos.size(), MessageStore::kPagina);
    QScrollBar *barra = v.lista()->verticalScrollBar();
    while (barra->value() > barra->minimum()) {
        barra->setValue(barra->value() - v.lista()->viewport()->height());
        v.lista()->viewport()->repaint();
    }
    const std::size_t textosLeyendo = TaMemoTextos::textosGuardados();
    const AlLlegar alSalir = cambiarA("c2");
    EXPECT_EQ(alSalir.devoluciones, 1) << "the pages given back before c2's rows were made";
    EXPECT_LT(alSalir.textos, textosLeyendo) << "the texts only c1's history used gone first";
    EXPECT_EQ(claves(*v.modelo()).size(), 60);
}

// Leaving: the rows kept as images go at once, and so do the layouts but for the rows a quick
// return shows first.
TEST_F(VistaColocacion, AlSalirSeSueltanLasImagenesDeFilas)
{
    sembrar(90);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 90; }));
    // Every row measured (the idle passes; a busy machine had rows still only estimated when it
    // scrolled, and kept none of them as images), only those shown kept laid out.
    ASSERT_TRUE(esperarQue([&] { return static_cast<DelegadoMensajes *>(v.lista()->itemDelegate())->estimadas() == 0; }));
    // Scrolled, so that rows are kept as images (from its end, where the opening puts it).
    QScrollBar *b = v.lista()->verticalScrollBar();
    ASSERT_TRUE(esperarQue([&] { return b->maximum() > 0 && b->value() == b->maximum(); }));
    b->setValue(b->value() - v.lista()->viewport()->height() / 2);
    v.lista()->viewport()->repaint();
    ASSERT_GT(burbuja->imagenesGuardadas(), 0u);
    EXPECT_LT(burbuja->disenador().entradas(), 90);
    v.cerrar();
    EXPECT_EQ(burbuja->imagenesGuardadas(), 0u);
    EXPECT_LE(burbuja->disenador().entradasTotales(), TaPintorBurbuja::kQuedanAlDejar);
    EXPECT_EQ(v.modelo()->filas().capacity(), 0);   // nor room for the rows left
}

// A switch paints the conversation once: the frame of the opening, at its end. The band over the
// list that shows with a full window of messages ("Cargar mensajes anteriores") shortens the
// list; its rows are laid out for that height before the frame, not while painting it (which asked
// for a second, identical frame). Later paints come only with a new range, once the rows above
// the screen are measured.
TEST_F(VistaColocacion, UnCambioPintaLaConversacionUnaVez)
{
    sembrar(320, "c1");
    sembrar(320, "c2");
    ChatDetailView &v = *sa.vista;
    v.resize(700, 700);
    v.show();
    for (const char *id : {"c1", "c2"}) {
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(id)));
        ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() >= 300; }));
        QTest::qWait(300);   // the idle passes measure the rest
    }
    for (const char *id : {"c1", "c2", "c1"}) {
        QTest::qWait(200);
        Pintados pintados(v.lista(), *burbuja, *v.modelo());
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(id)));
        ASSERT_EQ(pintados.lista.size(), 1) << id << ": painted within the opening";
        const Pintado primero = pintados.lista.first();
        EXPECT_GE(primero.filas, 300) << id;
        EXPECT_EQ(primero.valor, primero.maximo) << id;
        EXPECT_EQ(primero.area, v.lista()->viewport()->rect()) << id;
        QTest::qWait(150);
        for (qsizetype k = 1; k < pintados.lista.size(); ++k) {
            const Pintado &p = pintados.lista[k];
            EXPECT_FALSE(p.valor == primero.valor && p.maximo == primero.maximo && p.filas == primero.filas)
                << id << ": paint " << k << " the same as the first";
        }
    }
}

// A chat the client holds nothing of opens with its first page: the window keeps what it showed
// until the service's answer, so its first frame has the messages rather than an empty list first
// (unless the wait's bound passed, on a host too busy to answer in time). A chat read before opens
// from the cache within the opening, waiting for nothing.
TEST_F(VistaColocacion, UnChatSinNadaEnCacheSeAbreConSuPrimeraPagina)
{
    sembrar(120, "c1");
    sembrar(120, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    for (const char *id : {"c1", "c2"}) {
        const QString chatId = QString::fromLatin1(id);
        ASSERT_TRUE(esperarQue([&] { return sa.chatDeLista(chatId).has_value(); }));
        QTest::qWait(50);
        Pintados pintados(v.lista(), *burbuja, *v.modelo());
        QElapsedTimer reloj;
        reloj.start();
        v.abrir(*sa.chatDeLista(chatId));
        EXPECT_TRUE(v.esperandoPrimeraPagina()) << id;
        EXPECT_TRUE(pintados.lista.isEmpty()) << id << ": painted before its page came";
        ASSERT_TRUE(esperarQue([&] { return !pintados.lista.isEmpty(); })) << id;
        const qint64 hasta = reloj.elapsed();
        EXPECT_FALSE(v.esperandoPrimeraPagina()) << id;
        if (hasta < ChatDetailView::kEsperaPrimeraPaginaMs) {
            EXPECT_GE(pintados.lista.first().filas, 120) << id << ": the first frame without its messages";
        }
        ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() >= 120; }));
        QTest::qWait(100);
    }
    Pintados pintados(v.lista(), *burbuja, *v.modelo());
    ASSERT_TRUE(sa.abrir("c1"));
    EXPECT_FALSE(v.esperandoPrimeraPagina());
    ASSERT_EQ(pintados.lista.size(), 1) << "painted within the opening";
    EXPECT_GE(pintados.lista.first().filas, 120);
}

// One record per message: the rows of the list share the records the message store publishes
// (and its history holds); a message shown under the directory's name for its sender (another
// than the stored one) has one record of its own with that name, the same at every refresh. After
// a new live snapshot maps the window again, the rows still hold the same records.
TEST_F(VistaColocacion, LasFilasCompartenLosRegistrosDelStore)
{
    sembrar(40);
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() >= 40; }));
    const auto registros = [&] {
        QHash<QString, MensajeCompartido> r;
        for (const TaFilaMensaje &f : v.modelo()->filas())
            if (f.tipo == TaFilaMensaje::Tipo::mensaje)
                r.insert(f.clave, f.mensaje);
        return r;
    };
    const QHash<QString, MensajeCompartido> antes = registros();
    ASSERT_EQ(antes.size(), 40);
    int delStore = 0, conNombre = 0;
    for (const MensajeCompartido &m : v.msgs()->mensajes()) {
        const MensajeCompartido &fila = antes.value(m->id);
        if (fila.mismo(m))
            ++delStore;
        else if (fila->autorNombre != m->autorNombre)
            ++conNombre;
    }
    EXPECT_GT(delStore, 0);
    EXPECT_GT(conNombre, 0);
    EXPECT_EQ(delStore + conNombre, 40);
    // Another message arrives: the live window is mapped again, the rows keep their records.
    v.msgs()->enviarTexto(QStringLiteral("otro más"), QStringLiteral("Ana"), std::nullopt, QString(), {}, {});
    ASSERT_TRUE(esperarQue([&] {
        return v.modelo()->rowCount() >= 41 && v.msgs()->mensajes().last()->envio == TaEstadoEnvio::confirmado;
    }));
    QTest::qWait(100);
    const QHash<QString, MensajeCompartido> despues = registros();
    EXPECT_EQ(despues.size(), 41);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        EXPECT_TRUE(despues.value(it.key()).mismo(it.value())) << qPrintable(it.key());
}

// A switch does not follow the left chat's stopped store as it empties: its rows go with the
// model's reset, not removed run by run and the list laid out for them first.
TEST_F(VistaColocacion, UnCambioDeChatNoQuitaFilaAFilaLasDelQueSeDeja)
{
    sembrar(120, "c1");
    sembrar(40, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 120; }));
    QTest::qWait(300);   // measured and settled at its end
    const QImage antes = v.lista()->viewport()->grab().toImage();
    int quitadas = 0, refrescos = 0;
    const auto a = QObject::connect(v.modelo(), &QAbstractItemModel::rowsRemoved,
                                    [&](const QModelIndex &, int desde, int hasta) { quitadas += hasta - desde + 1; });
    const auto b = QObject::connect(v.modelo(), &QAbstractItemModel::modelReset, [&] { ++refrescos; });
    ASSERT_TRUE(sa.abrir("c2"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 40; }));
    QObject::disconnect(a);
    QObject::disconnect(b);
    EXPECT_EQ(quitadas, 0);
    EXPECT_GE(refrescos, 1);
    // And back: the first chat's rows, as they were, the same pixels.
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 120; }));
    QTest::qWait(300);
    EXPECT_EQ(v.lista()->viewport()->grab().toImage(), antes);
}

// A switch between two long chats keeps the list's width: emptying the model for the next chat
// hid the scroll bar (no range) and the rows that came then showed it again, so the viewport went
// wider and narrower within the opening, and the list was laid out for each width (every row's
// size asked again at a width it was not kept for). The scroll bar stays, the viewport keeps its
// size, the rows keep their width; a short chat after a long one still loses the bar, and the
// long one gets it back.
TEST_F(VistaColocacion, UnCambioEntreChatsLargosNoCambiaElAnchoDeLaLista)
{
    sembrar(320, "c1");
    sembrar(320, "c2");
    ASSERT_TRUE(chat("c3", "Corto"));
    sembrar(3, "c3");
    ChatDetailView &v = *sa.vista;
    v.resize(700, 700);
    v.show();
    for (const char *id : {"c1", "c2", "c3"}) {
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(id)));
        ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() > 0; }));
        QTest::qWait(300);
    }
    struct Caso {
        const char *chat;
        bool barra;           // the scroll bar shows once open
        bool mismoViewport;   // the viewport kept its size through the switch
    };
    const Caso casos[] = {{"c1", true, false}, {"c2", true, true}, {"c1", true, true}, {"c3", false, false}};
    for (const Caso &c : casos) {
        QTest::qWait(200);
        QList<QSize> tamanos;
        QList<int> anchos;
        struct Filtro : QObject {
            QList<QSize> *tamanos;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Resize)
                    *tamanos << static_cast<QResizeEvent *>(e)->size();
                return false;
            }
        } filtro;
        filtro.tamanos = &tamanos;
        v.lista()->viewport()->installEventFilter(&filtro);
        const QSize antes = v.lista()->viewport()->size();
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(c.chat)));
        v.lista()->viewport()->removeEventFilter(&filtro);
        EXPECT_EQ(v.lista()->verticalScrollBar()->isVisible(), c.barra) << c.chat;
        if (c.mismoViewport) {
            EXPECT_TRUE(tamanos.isEmpty()) << c.chat << ": " << tamanos.size() << " resizes";
            EXPECT_EQ(v.lista()->viewport()->size(), antes) << c.chat;
        } else {
            EXPECT_NE(v.lista()->viewport()->size(), antes) << c.chat;
        }
        EXPECT_EQ(v.delegado()->ancho(), v.lista()->viewport()->width()) << c.chat;
        QScrollBar *b = v.lista()->verticalScrollBar();
        EXPECT_EQ(b->value(), b->maximum()) << c.chat;
    }
}

// The return-to-end button through a switch: it shows only for a list left far from its end. A
// new range reached the view before the placement put the list back at its end, so the button
// showed and hid again within every opening of a long chat (a styled button shown: a polish and a
// layout of its corner). From a chat left scrolled up it hides, once.
TEST_F(VistaColocacion, UnCambioNoEnciendeElBotonDeIrAlFinal)
{
    sembrar(320, "c1");
    sembrar(320, "c2");
    ChatDetailView &v = *sa.vista;
    v.resize(700, 700);
    v.show();
    for (const char *id : {"c1", "c2"}) {
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(id)));
        ASSERT_TRUE(esperarQue([&] { return v.modelo()->rowCount() >= 300; }));
        QTest::qWait(300);
    }
    struct Caso {
        const char *chat;
        bool subir;   // the chat left is scrolled up first
        int muestras, ocultas;
    };
    const Caso casos[] = {{"c1", false, 0, 0}, {"c2", false, 0, 0}, {"c1", true, 0, 1}};
    for (const Caso &c : casos) {
        QTest::qWait(200);
        QScrollBar *b = v.lista()->verticalScrollBar();
        if (c.subir) {
            b->setValue(b->maximum() / 2);
            ASSERT_TRUE(esperarQue([&] { return v.botonBajar()->isVisible(); }));
        }
        struct Filtro : QObject {
            int muestras = 0, ocultas = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                muestras += e->type() == QEvent::Show;
                ocultas += e->type() == QEvent::Hide;
                return false;
            }
        } filtro;
        v.botonBajar()->installEventFilter(&filtro);
        ASSERT_TRUE(sa.abrir(QString::fromLatin1(c.chat)));
        v.botonBajar()->removeEventFilter(&filtro);
        EXPECT_EQ(filtro.muestras, c.muestras) << c.chat;
        EXPECT_EQ(filtro.ocultas, c.ocultas) << c.chat;
        EXPECT_FALSE(v.botonBajar()->isVisible()) << c.chat;
        EXPECT_EQ(b->value(), b->maximum()) << c.chat;
    }
    // Scrolled away by the user, it shows.
    QScrollBar *b = v.lista()->verticalScrollBar();
    b->setValue(b->maximum() / 2);
    EXPECT_TRUE(esperarQue([&] { return v.botonBajar()->isVisible(); }));
}

// While the pointer is over the rows, the list moved hovers the row that came under it, as Qt does.
// Elsewhere the list does not ask the window system where the pointer is (on X a round trip to the
// server, twice in an opening's frame while the pointer is on the chat list): a pointer the list was
// not yet told came over it hovers nothing when the list moves.
TEST_F(VistaColocacion, LaListaSoloBuscaElPunteroCuandoEstaSobreEllas)
{
    sembrar(120, "c1");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 120; }));
    QListView *lista = v.lista();
    QScrollBar *b = lista->verticalScrollBar();
    ASSERT_GT(b->maximum(), 1200);
    QList<QPersistentModelIndex> entradas;
    QObject::connect(lista, &QAbstractItemView::entered, lista, [&](const QModelIndex &i) { entradas << i; });
    const QPoint punto = lista->viewport()->rect().center();

    QCursor::setPos(lista->viewport()->mapToGlobal(punto));   // its enter and move still queued
    EXPECT_FALSE(lista->viewport()->underMouse());
    b->setValue(b->value() - 400);
    EXPECT_TRUE(entradas.isEmpty());

    QApplication::processEvents();   // over the rows now
    ASSERT_TRUE(lista->viewport()->underMouse());
    entradas.clear();
    b->setValue(b->value() - 400);
    ASSERT_FALSE(entradas.isEmpty());
    EXPECT_EQ(QModelIndex(entradas.last()), lista->indexAt(punto));
}
