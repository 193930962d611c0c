// The mailboxes that hand the store thread's work to the network thread, alone and sharing a
// round: everything runs in the order it was handed over, each mailbox's `trasLote` after its
// work, and nothing of a closed mailbox runs, even when it was closed in the middle of a round.
#include "service/motor/Buzon.h"
#include "support/EsperaEventos.h"

#include <gtest/gtest.h>

#include <QObject>

#include <thread>

using namespace service;

namespace {

// What ran, in order: "<mailbox>:<piece>" for work, "<mailbox>:tras" for a trasLote.
struct Registro {
    std::vector<std::string> hechos;
    void anotar(int buzon, const std::string &que) { hechos.push_back(std::to_string(buzon) + ":" + que); }
};

struct Destinos {
    static constexpr int kBuzones = 3;
    QObject objetos[kBuzones];
    Registro r;
    std::shared_ptr<RondaBuzones> ronda;
    std::shared_ptr<Buzon> buzones[kBuzones];

    explicit Destinos(bool conRonda)
    {
        if (conRonda)
            ronda = std::make_shared<RondaBuzones>(&objetos[0]);
        for (int i = 0; i < kBuzones; ++i) {
            buzones[i] = std::make_shared<Buzon>(
                &objetos[i], [this, i] { r.anotar(i, "tras"); }, ronda,
                [this, i](std::int64_t objetivo, std::uint64_t version, std::shared_ptr<const std::string> texto) {
                    r.anotar(i, *texto + "@" + std::to_string(objetivo) + "." + std::to_string(version));
                });
        }
    }
    ~Destinos()
    {
        for (auto &b : buzones)
            b->cerrar();
        if (ronda)
            ronda->cerrar();
    }
};

// The work of one mailbox, without its trasLotes.
std::vector<std::string> deUno(const Registro &r, int buzon)
{
    std::vector<std::string> v;
    const std::string prefijo = std::to_string(buzon) + ":";
    for (const std::string &h : r.hechos)
        if (h.rfind(prefijo, 0) == 0 && h != prefijo + "tras")
            v.push_back(h.substr(prefijo.size()));
    return v;
}

} // namespace

// Work handed over from another thread, changes and closures mixed, to three mailboxes in turn:
// each runs its own in order, a trasLote follows its last piece, and in a round the work of all
// runs in the order it was handed over.
TEST(Buzon, CadaBuzonCorreLoSuyoEnOrdenYSuTrasLoteDespues)
{
    for (const bool conRonda : {false, true}) {
        SCOPED_TRACE(conRonda ? "con ronda" : "sin ronda");
        Destinos d(conRonda);
        constexpr int kPiezas = 3000;
        std::vector<std::string> esperado[Destinos::kBuzones];
        std::vector<std::string> orden;   // every piece, as handed over
        for (int k = 0; k < kPiezas; ++k) {
            const int i = (k * 7 + k / 5) % Destinos::kBuzones;
            const std::string pieza = k % 3 ? "c" + std::to_string(k) + "@" + std::to_string(i) + "." + std::to_string(k)
                                            : "f" + std::to_string(k);
            esperado[i].push_back(pieza);
            orden.push_back(std::to_string(i) + ":" + pieza);
        }
        std::thread productor([&] {
            for (int k = 0; k < kPiezas; ++k) {
                const int i = (k * 7 + k / 5) % Destinos::kBuzones;
                if (k % 3)
                    d.buzones[i]->enviarCambio(i, std::uint64_t(k), std::make_shared<const std::string>("c" + std::to_string(k)));
                else
                    d.buzones[i]->enviar([&d, i, k] { d.r.anotar(i, "f" + std::to_string(k)); });
            }
        });
        productor.join();
        ASSERT_TRUE(esperarQue([&] {
            size_t n = 0;
            for (int i = 0; i < Destinos::kBuzones; ++i)
                n += deUno(d.r, i).size();
            return n == size_t(kPiezas);
        }, 10000));
        for (int i = 0; i < Destinos::kBuzones; ++i) {
            EXPECT_EQ(deUno(d.r, i), esperado[i]) << i;
            // The last thing a mailbox did was its trasLote.
            auto ultimo = std::find_if(d.r.hechos.rbegin(), d.r.hechos.rend(),
                                       [i](const std::string &h) { return h.rfind(std::to_string(i) + ":", 0) == 0; });
            ASSERT_NE(ultimo, d.r.hechos.rend());
            EXPECT_EQ(*ultimo, std::to_string(i) + ":tras") << i;
        }
        if (conRonda) {
            std::vector<std::string> piezas;
            for (const std::string &h : d.r.hechos)
                if (h.size() < 5 || h.substr(h.size() - 5) != ":tras")
                    piezas.push_back(h);
            EXPECT_EQ(piezas, orden);
        }
    }
}

// A mailbox closed by an earlier piece of the same batch or round runs nothing more, nor its
// trasLote; the others go on. One closed before its work's turn came runs none of it.
TEST(Buzon, UnBuzonCerradoNoCorreNadaMas)
{
    for (const bool conRonda : {false, true}) {
        SCOPED_TRACE(conRonda ? "con ronda" : "sin ronda");
        Destinos d(conRonda);
        d.buzones[0]->enviar([&d] { d.r.anotar(0, "a"); });
        d.buzones[1]->enviar([&d] { d.r.anotar(1, "b"); });
        d.buzones[0]->enviar([&d] {
            d.r.anotar(0, "cierra 1");
            d.buzones[1]->cerrar();
        });
        d.buzones[1]->enviarCambio(1, 1, std::make_shared<const std::string>("tarde"));
        d.buzones[0]->enviar([&d] {
            d.r.anotar(0, "cierra 0");
            d.buzones[0]->cerrar();
        });
        d.buzones[0]->enviar([&d] { d.r.anotar(0, "nunca"); });
        d.buzones[2]->enviar([&d] { d.r.anotar(2, "c"); });
        ASSERT_TRUE(esperarQue([&] { return !deUno(d.r, 2).empty(); }, 5000));
        esperarQue([] { return false; }, 100);
        EXPECT_EQ(deUno(d.r, 0), (std::vector<std::string>{"a", "cierra 1", "cierra 0"}));
        EXPECT_EQ(std::count(d.r.hechos.begin(), d.r.hechos.end(), "0:tras"), 0);
        EXPECT_EQ(std::count(d.r.hechos.begin(), d.r.hechos.end(), "2:tras"), 1);
        // The closed mailbox's work after its closing never ran. Its piece before: on its own,
        // its list waited for its own call, after the whole batch of mailbox 0 (which closed it);
        // in the round, everything runs in the order handed over, so it ran before the closing.
        EXPECT_EQ(deUno(d.r, 1), conRonda ? std::vector<std::string>{"b"} : std::vector<std::string>{});
        EXPECT_EQ(std::count(d.r.hechos.begin(), d.r.hechos.end(), "1:tras"), 0);

        // Closed before the event loop ran: none of it runs.
        Destinos e(conRonda);
        e.buzones[1]->enviar([&e] { e.r.anotar(1, "x"); });
        e.buzones[1]->cerrar();
        e.buzones[2]->enviar([&e] { e.r.anotar(2, "y"); });
        ASSERT_TRUE(esperarQue([&] { return !deUno(e.r, 2).empty(); }, 5000));
        esperarQue([] { return false; }, 100);
        EXPECT_TRUE(deUno(e.r, 1).empty());
    }
}
