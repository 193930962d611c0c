// The wall's cards are laid out again when what they show of the people changes, and not when a
// member's document changes in what the feed does not read: his session renews his presence every
// minute, and each renewal laid out every card of the wall again at its next layout of the rows
// (900 cards, 50 ms in one turn, deep in the wall).
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"
#include "model/personas/DirectorioStore.h"

#include "EntornoMuro.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"

#include <QHBoxLayout>
#include <QListView>

#include <functional>

using db::Value;

namespace {

struct DirectorioYTarjetasMuro : EntornoMuro {
    std::unique_ptr<FeedModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    FeedContenido *muro = nullptr;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(100 + i)),
                                   Value::map({{"autorUid", Value(beto.toStdString())},
                                               {"autor", Value("Beto Gil")},
                                               {"contenido", Value("Acuerdos de la reunión " + std::to_string(i))},
                                               {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}})));
        modelo = std::make_unique<FeedModelo>(*dbAna);
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        muro = new FeedContenido(*modelo, PiezasMuro{}, ventana.get());
        h->addWidget(muro);
        ventana->resize(900, 800);
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventana->show();
        ASSERT_TRUE(esperarQue([&] {
            return !modelo->store().cargando() && modelo->filtrados().size() == 12 &&
                   modelo->directorio().miembros().size() == 2;
        }));
        girar(50);
    }
    void TearDown() override
    {
        ventana.reset();
        modelo.reset();
    }
};

} // namespace

TEST_F(DirectorioYTarjetasMuro, SoloLoQueLasTarjetasLeenDeLaGenteLasDisponeOtraVez)
{
    // Ana's own view of the directory, to know when each write has reached her client.
    DirectorioStore chats(*dbAna);
    chats.start(QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return chats.personas().size() == 2; }));
    const std::string ficha = "empresas/e1/usuarios/" + beto.toStdString();
    const auto presencia = [&](bool enLinea) {
        return resultado(dbBeto->document(ficha).update(
            {{db::FieldPath::field("online"), Value(enLinea)}, {db::FieldPath::field("ultVez"), db::FieldValue::serverTimestamp()}}));
    };
    const auto campo = [&](db::Database *quien, const char *nombre, const char *valor) {
        return resultado(quien->document(ficha).set({{db::FieldPath::field(nombre), Value(valor)}}, true));
    };
    const struct {
        const char *caso;
        std::function<db::Status()> escribir;
        std::function<bool()> llego; // Ana's client has it
        bool otraVez;                 // the cards laid out again
    } casos[] = {
        {"his presence, renewed by his session", [&] { return presencia(true); },
         [&] { return chats.presencia().value(beto).online; }, false},
        {"his presence, gone off line", [&] { return presencia(false); },
         [&] { return !chats.presencia().value(beto).online; }, false},
        {"his name, from an administrator", [&] { return campo(dbAna, "nombre", "Roberto Gil"); },
         [&] { return chats.nombre(beto, {}) == QStringLiteral("Roberto Gil"); }, true},
        {"his presence again, after the name", [&] { return presencia(true); },
         [&] { return chats.presencia().value(beto).online; }, false},
        {"his photo, from his own session", [&] { return campo(dbBeto, "fotoUrl", "https://fotos.ejemplo/beto.png"); },
         [&] { return chats.foto(beto) == std::optional<QString>(QStringLiteral("https://fotos.ejemplo/beto.png")); }, true},
    };
    QListView *lista = muro->lista();
    DelegadoMuro *delegado = muro->delegado();
    for (const auto &c : casos) {
        const qint64 version = modelo->directorio().version();
        const int antes = delegado->disposicionesCalculadas();
        const db::Status st = c.escribir();
        ASSERT_TRUE(st.ok()) << c.caso << ": " << st.error().message();
        ASSERT_TRUE(esperarQue(c.llego)) << c.caso;
        girar(50);
        // The list lays its rows out again, as a page coming in makes it do: the cards laid out
        // since the write, by that and by the paints the change asked for.
        lista->doItemsLayout();
        lista->viewport()->repaint();
        const int dispuestas = delegado->disposicionesCalculadas() - antes;
        if (c.otraVez) {
            EXPECT_GT(modelo->directorio().version(), version) << c.caso;
            EXPECT_GE(dispuestas, 12) << c.caso;
        } else {
            EXPECT_EQ(modelo->directorio().version(), version) << c.caso;
            EXPECT_EQ(dispuestas, 0) << c.caso;
        }
    }
    // What the cards show followed the name.
    EXPECT_EQ(modelo->directorio().nombreReal(beto), QStringLiteral("Roberto Gil"));
}
