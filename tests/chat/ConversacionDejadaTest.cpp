// What the painter keeps for a chat's rows after it is left: it goes a minute after the chat's
// last leave, not a minute after an earlier one. Two chats opened in turn keep theirs however
// long the whole back and forth lasts, so each return finds its rows measured and laid out; the
// return's placement finds every row's size, so nothing is guessed and measured after its frame
// and the list shows at once what it shows once settled. A return at another width finds none.
// Closed after being read back far, a chat lets go of the glyphs' coverages its rows taught.
#include "ConversacionPrueba.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ColocacionLista.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "support/RelojFalso.h"
#include "theme/texto/TaGlifos.h"

#include <QListView>
#include <QScrollBar>
#include <QTest>

namespace {

struct VistaDejada : EntornoVista {
    RelojFalso reloj;
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::shared_ptr<TaPintorMensajes> pintorAna() override { return burbuja; }
    Reloj *relojAna() override { return &reloj; }

    const DelegadoMensajes &delegado() const
    {
        return *static_cast<const DelegadoMensajes *>(sa.vista->lista()->itemDelegate());
    }
    // Opens `id` and waits until its `filas` messages are in and the idle passes measured them all.
    bool abrirMedido(const char *id, int filas)
    {
        if (!sa.abrir(QString::fromLatin1(id)))
            return false;
        return esperarQue([&] { return claves(*sa.vista->modelo()).size() == filas && delegado().estimadas() == 0; });
    }
    // Layouts kept for the chats not open.
    int disenosDeOtros() const { return burbuja->disenador().entradasTotales() - burbuja->disenador().entradas(); }
};

} // namespace

TEST_F(VistaDejada, ElMinutoCuentaDesdeLaUltimaSalida)
{
    sembrar(150, "c1");   // past what is always measured whole: the rows off screen are guessed first
    sembrar(100, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(abrirMedido("c1", 150));
    ASSERT_TRUE(abrirMedido("c2", 100));                 // c1 left at 0 s
    reloj.avanzar(ChatDetailView::kSoltarMs - 10'000);   // 50 s
    ASSERT_TRUE(abrirMedido("c1", 150));
    ASSERT_TRUE(abrirMedido("c2", 100));                 // c1 left again at 50 s
    reloj.avanzar(20'000);                               // 70 s: a minute after the first leave only

    // Back to c1: its rows' sizes and its last rows' layouts are all there, so the return and its
    // idle passes lay nothing out, and the list stands at its end.
    const quint64 antes = burbuja->disenador().construidos();
    EXPECT_GT(disenosDeOtros(), 0) << "its last rows' layouts gone a minute after its first leave";
    ASSERT_TRUE(abrirMedido("c1", 150));
    EXPECT_EQ(burbuja->disenador().construidos(), antes) << "rows laid out again on a return within the minute";
    const QScrollBar *b = v.lista()->verticalScrollBar();
    EXPECT_EQ(b->value(), b->maximum());

    // Left at 70 s, it keeps its rows until 130 s, and no longer.
    ASSERT_TRUE(abrirMedido("c2", 100));
    reloj.avanzar(ChatDetailView::kSoltarMs - 1);
    EXPECT_GT(disenosDeOtros(), 0) << "gone before a minute after its last leave";
    reloj.avanzar(1);
    EXPECT_EQ(disenosDeOtros(), 0) << "kept past a minute after its last leave";
}

TEST_F(VistaDejada, UnaVueltaEncuentraLasMedidasDeSusFilas)
{
    sembrar(150, "c1");
    sembrar(100, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(abrirMedido("c1", 150));
    const QImage asentada = v.lista()->grab().toImage();   // rows and scroll bar, every row measured
    const QSize tamano = v.size();

    struct Caso {
        const char *nombre;
        int masAncho;         // the screen widened while c1 is left
        bool todasGuardadas;  // the return finds every row's size
    };
    for (const Caso &c : {Caso{"mismo ancho", 0, true}, Caso{"otro ancho", 40, false}}) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(abrirMedido("c2", 100));
        v.resize(tamano + QSize(c.masAncho, 0));
        ASSERT_TRUE(esperarQue([&] { return delegado().estimadas() == 0; }));
        const int enReposo = v.colocacion()->medidasEnReposo();
        const quint64 construidos = burbuja->disenador().construidos();

        ASSERT_TRUE(sa.abrir("c1"));
        ASSERT_EQ(claves(*v.modelo()).size(), 150);   // within the opening
        EXPECT_EQ(delegado().estimadas() == 0, c.todasGuardadas);
        if (c.todasGuardadas) {
            EXPECT_EQ(v.lista()->grab().toImage(), asentada);
        }
        ASSERT_TRUE(esperarQue([&] { return delegado().estimadas() == 0; }));
        QTest::qWait(50);
        EXPECT_EQ(v.colocacion()->medidasEnReposo() == enReposo, c.todasGuardadas);
        EXPECT_EQ(burbuja->disenador().construidos() == construidos, c.todasGuardadas);
        const QScrollBar *b = v.lista()->verticalScrollBar();
        EXPECT_EQ(b->value(), b->maximum());
        v.resize(tamano);
        ASSERT_TRUE(esperarQue([&] { return delegado().estimadas() == 0; }));
    }
}

// Closed (nothing shown) after reading back through its history, a chat lets go of the glyphs'
// coverages its rows taught (they sat among its history's blocks and kept their pages); left for
// another chat, or closed without reading back, it keeps them, so that chat's rows are written
// from them at once.
TEST_F(VistaDejada, CerradoTrasLeerHaciaAtrasOlvidaLasCoberturasDeLosGlifos)
{
    sembrar(420, "c1");
    sembrar(60, "c2");
    ChatDetailView &v = *sa.vista;
    v.show();
    struct Caso {
        const char *nombre;
        bool leerHaciaAtras;
        bool cerrar;   // else another chat is opened
        bool quedan;
    };
    const Caso casos[] = {
        {"cerrado sin leer hacia atrás", false, true, true},
        {"otro chat tras leer hacia atrás", true, false, true},
        {"cerrado tras leer hacia atrás", true, true, false},
    };
    QImage conCoberturas;   // c1 at its end, painted with the coverages already learnt
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(abrirMedido("c1", MessageStore::kEnVivo));
        if (&c == &casos[1])
            conCoberturas = v.lista()->viewport()->grab().toImage();
        if (c.leerHaciaAtras) {
            v.pedirHistorial();
            ASSERT_TRUE(esperarQue([&] { return claves(*v.modelo()).size() == 400 && !v.msgs()->cargandoMas(); }));
            QScrollBar *barra = v.lista()->verticalScrollBar();
            while (barra->value() > barra->minimum()) {
                barra->setValue(barra->value() - v.lista()->viewport()->height());
                v.lista()->viewport()->repaint();
            }
        }
        v.lista()->viewport()->repaint();
        ASSERT_GT(TaGlifos::memoria().distintas, 0u) << "the rows' glyphs written from coverages";
        if (c.cerrar)
            v.cerrar();
        else
            ASSERT_TRUE(sa.abrir("c2"));
        EXPECT_EQ(TaGlifos::memoria().distintas > 0, c.quedan);
        v.cerrar();
    }
    // Opened again, its rows take the coverages again and paint the same pixels.
    ASSERT_TRUE(abrirMedido("c1", MessageStore::kEnVivo));
    const QImage deNuevo = v.lista()->viewport()->grab().toImage();
    EXPECT_GT(TaGlifos::memoria().distintas, 0u);
    EXPECT_FALSE(conCoberturas.isNull());
    EXPECT_EQ(deNuevo, conCoberturas);
}
