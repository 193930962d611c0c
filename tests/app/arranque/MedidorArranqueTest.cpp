// What the start-up benchmark waits for (TaMedidorArranque): the modes it is given, the paint each
// mode takes for "painted", and the peak memory it reports.
#include "app/arranque/TaMedidorArranque.h"
#include "support/ProcesoPropio.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QStringListModel>
#include <QWidget>

#include <cstring>
#include <memory>

using Modo = TaMedidorArranque::Modo;

// The whole word must match, case included: "Lista" and "listas" both give ninguno, so a mistyped
// mode measures nothing instead of something close.
TEST(MedidorArranque, Modos)
{
    const struct {
        const char *valor;
        Modo modo;
    } casos[] = {{"ventana", Modo::ventana}, {"sesion", Modo::sesion}, {"lista", Modo::lista},
                 {"", Modo::ninguno},        {"Lista", Modo::ninguno}, {"listas", Modo::ninguno}};
    for (const auto &c : casos)
        EXPECT_EQ(TaMedidorArranque::modoDe(c.valor), c.modo) << c.valor;
}

// Which paints count: anything of the window for "ventana", anything signed in for "sesion", and
// for "lista" only the chat list's viewport with rows in its model.
TEST(MedidorArranque, LaPinturaQueCuenta)
{
    QWidget ventana, otra;
    QStringListModel vacio, conFilas(QStringList{"a", "b"});
    // The windows own their views and delete them. The views don't own their models, so one model
    // can serve several lists.
    auto *lista = new QListView(&ventana);
    lista->setObjectName(QStringLiteral("listaChats"));
    lista->setModel(&conFilas);
    // This view and the next two each differ from the first list in one respect, so a single
    // missing condition shows up: no rows, another object name, another window.
    auto *listaVacia = new QListView(&ventana);
    listaVacia->setObjectName(QStringLiteral("listaChats"));
    listaVacia->setModel(&vacio);
    auto *otraLista = new QListView(&ventana);
    otraLista->setObjectName(QStringLiteral("listaMensajes"));
    otraLista->setModel(&conFilas);
    auto *fuera = new QListView(&otra);
    fuera->setObjectName(QStringLiteral("listaChats"));
    fuera->setModel(&conFilas);
    QObject noWidget;

    const struct {
        const char *caso;
        Modo modo;
        // An item view draws its rows on its viewport, a child widget, so that is the object a
        // row's paint reaches and the list itself is refused.
        QObject *objeto;
        bool conSesion;
        bool cuenta;
    } casos[] = {
        {"ventana: the window itself", Modo::ventana, &ventana, false, true},
        {"ventana: a child", Modo::ventana, lista, false, true},
        {"ventana: another window", Modo::ventana, &otra, false, false},
        {"not a widget", Modo::ventana, &noWidget, false, false},
        {"sesion: signed out", Modo::sesion, &ventana, false, false},
        {"sesion: signed in", Modo::sesion, &ventana, true, true},
        {"lista: the list's viewport with rows", Modo::lista, lista->viewport(), true, true},
        {"lista: signed out", Modo::lista, lista->viewport(), false, false},
        {"lista: the list widget, not its viewport", Modo::lista, lista, true, false},
        {"lista: the window", Modo::lista, &ventana, true, false},
        {"lista: no rows yet", Modo::lista, listaVacia->viewport(), true, false},
        {"lista: another list", Modo::lista, otraLista->viewport(), true, false},
        {"lista: in another window", Modo::lista, fuera->viewport(), true, false},
        {"ninguno", Modo::ninguno, lista->viewport(), true, false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TaMedidorArranque::esLaPintura(c.modo, c.objeto, &ventana, c.conSesion), c.cuenta) << c.caso;
    // The same arguments count with a window given, so only the null one can turn the answer to
    // false.
    EXPECT_FALSE(TaMedidorArranque::esLaPintura(Modo::ventana, &ventana, nullptr, true)) << "no window";
}

// The peak is this process's VmHWM: it covers memory touched and given back since.
TEST(MedidorArranque, PicoDeMemoria)
{
    // The peak never falls, so earlier tests in the process could hide the block: with a past peak
    // of 300 MiB and 100 in use, 64 more reach 164 and move nothing.
    if (corridaEnOtroProceso())
        return;
    const long antes = TaMedidorArranque::picoKiB();
    ASSERT_GT(antes, 0);
    constexpr std::size_t kBytes = 64u << 20;
    {
        auto bloque = std::make_unique<char[]>(kBytes);
        std::memset(bloque.get(), 1, kBytes);
        // The volatile read uses the block after the memset, so the compiler can't drop the writes
        // as dead.
        volatile char leido = bloque[kBytes - 1];
        (void)leido;
    }
    const long despues = TaMedidorArranque::picoKiB();
    // The block is 65536 KiB and 49152 are asked for: the first peak may already stand above the
    // memory then in use, which takes part of the rise.
    EXPECT_GE(despues, antes + 48 * 1024) << "64 MiB touched and freed";
}
