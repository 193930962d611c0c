// The chat list's rows follow each new list with single-row changes, never a reset.
#include "chat/ListaChatsModelo.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>

namespace {

Chat chat(const char *id, const char *previa = "")
{
    Chat c;
    c.id = QString::fromUtf8(id);
    c.titulo = c.id.toUpper();
    c.ultimoMensaje = QString::fromUtf8(previa);
    return c;
}

QList<Chat> lista(std::initializer_list<const char *> ids)
{
    QList<Chat> r;
    for (const char *id : ids)
        r << chat(id);
    return r;
}

QStringList filas(const ListaChatsModelo &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.index(i).data(ListaChatsModelo::IdRol).toString();
    return r;
}

} // namespace

TEST(ListaChatsModelo, CambiosSinReinicio)
{
    const struct {
        const char *nombre;
        QList<Chat> antes, despues;
    } casos[] = {
        {"vacía a llena", {}, lista({"a", "b", "c"})},
        {"uno nuevo arriba", lista({"a", "b"}), lista({"n", "a", "b"})},
        {"uno sube", lista({"a", "b", "c"}), lista({"c", "a", "b"})},
        {"uno se va", lista({"a", "b", "c"}), lista({"a", "c"})},
        {"todo junto", lista({"a", "b", "c", "d"}), lista({"d", "x", "b", "a"})},
        {"llena a vacía", lista({"a", "b"}), {}},
    };
    for (const auto &c : casos) {
        ListaChatsModelo m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.aplicar(c.antes);
        QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
        m.aplicar(c.despues);
        QStringList esperado;
        for (const Chat &x : c.despues)
            esperado << x.id;
        EXPECT_EQ(filas(m), esperado) << c.nombre;
        EXPECT_EQ(reinicios.count(), 0) << c.nombre;
    }
}

TEST(ListaChatsModelo, UnCambioDeUnChatTocaSoloSuFila)
{
    ListaChatsModelo m;
    m.aplicar(lista({"a", "b", "c"}));
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    QList<Chat> nueva = lista({"a", "b", "c"});
    nueva[1].ultimoMensaje = QStringLiteral("hola");
    m.aplicar(nueva);
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(m.index(1).data(ListaChatsModelo::PreviaRol).toString(), "hola");
    m.aplicar(nueva);
    EXPECT_EQ(cambios.count(), 1);   // the same list changes nothing
}

TEST(ListaChatsModelo, ConteoDelBadge)
{
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    const struct {
        const char *nombre;
        QString autor;
        std::optional<QDateTime> leido;
        qint64 noLeidos;
        int esperado;
    } casos[] = {
        {"de otro, sin leer, contado", "u2", std::nullopt, 4, 4},
        {"de otro, sin leer, aún sin contar", "u2", std::nullopt, 0, 1},
        {"leído después", "u2", t0.addSecs(5), 4, 0},
        {"mío", "u1", std::nullopt, 4, 0},
    };
    for (const auto &c : casos) {
        Chat x = chat("a");
        x.miUid = QStringLiteral("u1");
        x.ultimoAutorUid = c.autor;
        x.ultimoTs = t0;
        x.leidoMio = c.leido;
        x.noLeidos.insert(QStringLiteral("u1"), c.noLeidos);
        EXPECT_EQ(ListaChatsModelo::conteo(x), c.esperado) << c.nombre;
    }
}
