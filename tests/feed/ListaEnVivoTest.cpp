// A live list changed by each delivery: a listener's first delivery keeps the records it already
// held where nothing changed, and takes the new ones where something did.
#include "feed/ListaEnVivo.h"

#include <gtest/gtest.h>

namespace {

struct Fila {
    QString id;
    int valor = 0;
    bool operator==(const Fila &) const = default;
};
using FilaPtr = std::shared_ptr<const Fila>;

FilaPtr fila(const char *id, int valor) { return std::make_shared<const Fila>(Fila{QString::fromLatin1(id), valor}); }

EntregaLista<Fila> primera(std::initializer_list<FilaPtr> filas)
{
    EntregaLista<Fila> e;
    e.primera = true;
    int i = 0;
    for (const FilaPtr &f : filas)
        e.cambios.push_back({f->id, f, -1, i++});
    e.total = i;
    return e;
}

} // namespace

TEST(ListaEnVivo, LaPrimeraEntregaConservaLoIgualYTomaLoCambiado)
{
    QList<FilaPtr> lista;
    EXPECT_TRUE(aplicarEntrega(lista, primera({fila("a", 1), fila("b", 2), fila("c", 3)})));
    const QList<FilaPtr> antes = lista;

    // A new listener over a wider window: "b" changed, "d" is new, "c" is gone, "a" is as it was.
    EXPECT_TRUE(aplicarEntrega(lista, primera({fila("d", 4), fila("a", 1), fila("b", 20)})));
    ASSERT_EQ(lista.size(), 3);
    EXPECT_EQ(lista[0]->id, QStringLiteral("d"));
    EXPECT_EQ(lista[1].get(), antes[0].get());    // "a": the very record held before
    EXPECT_NE(lista[2].get(), antes[1].get());    // "b": the new one, with its new value
    EXPECT_EQ(lista[2]->valor, 20);
    EXPECT_EQ(antes[1]->valor, 2);                // what was handed out before is untouched
}

TEST(ListaEnVivo, LosCambiosDespuesDeLaPrimeraSiguenSusIndices)
{
    QList<FilaPtr> lista;
    aplicarEntrega(lista, primera({fila("a", 1), fila("b", 2)}));
    const FilaPtr b = lista[1];

    EntregaLista<Fila> e;
    e.cambios.push_back({QStringLiteral("a"), nullptr, 0, -1});    // "a" removed
    e.cambios.push_back({QStringLiteral("c"), fila("c", 3), -1, 0});   // "c" added first
    EXPECT_TRUE(aplicarEntrega(lista, e));
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0]->id, QStringLiteral("c"));
    EXPECT_EQ(lista[1].get(), b.get());

    // A confirmed write that changes nothing visible is no change.
    EntregaLista<Fila> igual;
    igual.cambios.push_back({QStringLiteral("b"), fila("b", 2), 1, 1});
    EXPECT_FALSE(aplicarEntrega(lista, igual));
    EXPECT_EQ(lista[1].get(), b.get());
}

TEST(ListaEnVivo, UnaPrimeraEntregaQueTambienCambiaNoDuplica)
{
    // A listener's first delivery can carry more than additions: a post written here shows at
    // once (pending), and its confirmed version comes as a change of the same row in that same
    // delivery. The row is replaced, never listed twice.
    QList<FilaPtr> lista;
    const FilaPtr antes = fila("a", 1);
    lista.append(antes);
    EntregaLista<Fila> e = primera({fila("p", 1), fila("a", 1)});
    e.cambios.push_back({QStringLiteral("p"), fila("p", 2), 0, 0});    // "p" confirmed
    e.cambios.push_back({QStringLiteral("a"), nullptr, 1, -1});        // "a" gone again
    EXPECT_TRUE(aplicarEntrega(lista, e));
    ASSERT_EQ(lista.size(), 1);
    EXPECT_EQ(lista[0]->id, QStringLiteral("p"));
    EXPECT_EQ(lista[0]->valor, 2);
}
