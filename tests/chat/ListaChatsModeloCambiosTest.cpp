// A new list applied to the chat list's rows leaves them as a model made afresh from it would
// hold them, telling the view each removal, move, insertion and changed row as it happens (so
// its selection and scroll follow), and nothing about the rows that hold the same records.
#include "chat/ListaChatsModelo.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTimeZone>

#include <algorithm>

#include <functional>
#include <optional>

namespace {

// Rows in the starting list, at positions 0 to 19. The expected signals below, such as "inserta
// 20" for an append, are written for this size.
constexpr int kBase = 20;

// Here minuto counts back from a fixed instant, so a larger value gives an older chat and -1 one
// that is newer than minute 0. No clock is read, so the same arguments give equal records.
Chat chat(const QString &id, int minuto)
{
    Chat c;
    c.id = id;
    c.titulo = id.toUpper();
    c.ultimoMensaje = QStringLiteral("hola de ") + id;
    c.ultimoTs = QDateTime::fromMSecsSinceEpoch(1'780'000'000'000 - qint64(minuto) * 60'000, QTimeZone::utc());
    return c;
}

// Padded to two digits: id(7) gives "c07".
QString id(int i) { return QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')); }

// The same chat as a new record with a new last message.
FilaLista conMensaje(const FilaLista &f, const char *texto)
{
    // A copy, so the record in the old list keeps its text. The row must be a chat's, since its
    // record is dereferenced, and the time stays as it was.
    Chat c = *f.chat;
    c.ultimoMensaje = QString::fromUtf8(texto);
    return FilaLista::deChat(c);
}

QStringList ids(const ListaChatsModelo &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QModelIndex x = m.index(i);
        // A valid header role is what tells a section row from a chat; the "#" keeps a section
        // "s1" apart from a chat with that id.
        r << (x.data(ListaChatsModelo::EncabezadoRol).isValid() ? QStringLiteral("#") + x.data(ListaChatsModelo::EspacioRol).toString()
                                                               : x.data(ListaChatsModelo::IdRol).toString());
    }
    return r;
}

// What a row shows, for the comparison with a model made afresh.
QStringList vista(const ListaChatsModelo &m)
{
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QModelIndex x = m.index(i);
        r << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(ids(m).at(i), x.data(Qt::DisplayRole).toString(), x.data(ListaChatsModelo::PreviaRol).toString(),
                      x.data(ListaChatsModelo::HoraRol).toString(), x.data(ListaChatsModelo::NoLeidosRol).toString());
    }
    return r;
}

// The model's signals as they come, each replayed on a copy of the old rows' ids, which must
// equal the model's own rows after every one of them.
struct Registro {
    // The lambdas below capture this and nothing disconnects them, so the object must stay where
    // it was built and the model must not change its rows after it is gone.
    ListaChatsModelo &m;
    QStringList signos;
    QStringList espejo;
    bool desfase = false;

    // Build it once the old rows are in and before the new ones are applied, since the copy starts
    // from what the model holds now.
    explicit Registro(ListaChatsModelo &modelo) : m(modelo), espejo(ids(modelo))
    {
        // The range a to b is inclusive, and the model has already dropped the rows when this
        // arrives, so the copy must match right after the same removal.
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int a, int b) {
            signos << QStringLiteral("quita %1").arg(a) + (a == b ? QString() : QStringLiteral("-%1").arg(b));
            espejo.remove(a, b - a + 1);
            comprobar();
        });
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int a, int b) {
            signos << QStringLiteral("inserta %1").arg(a) + (a == b ? QString() : QStringLiteral("-%1").arg(b));
            // The signal gives only positions, so the ids are read from the model. Going upwards
            // keeps each insertion point within the copy.
            for (int i = a; i <= b; ++i)
                espejo.insert(i, ids(m).at(i));
            comprobar();
        });
        QObject::connect(&m, &QAbstractItemModel::rowsMoved, [this](const QModelIndex &, int a, int b, const QModelIndex &, int destino) {
            signos << QStringLiteral("mueve %1 %2").arg(a).arg(destino);
            // The replay and the logged text cover a single row, so a move of a block fails here.
            EXPECT_EQ(a, b);
            // Qt gives the destination as the row to insert before, counted while the moved row is
            // still in place. Moving row 2 before row 5 therefore ends at 4, while an upward move
            // ends at the destination itself.
            espejo.move(a, destino > a ? destino - 1 : destino);
            comprobar();
        });
        // Only logged: a changed row keeps its id and place, so the copy has nothing to follow.
        // The row number is the one at that moment, after the moves already told.
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this](const QModelIndex &a, const QModelIndex &b) {
            signos << QStringLiteral("cambia %1").arg(a.row()) + (a.row() == b.row() ? QString() : QStringLiteral("-%1").arg(b.row()));
        });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { signos << QStringLiteral("reinicio"); });
    }
    // Once set it stays set, so a wrong step in the middle shows even if the final rows agree.
    void comprobar() { desfase = desfase || espejo != ids(m); }
};

QList<FilaLista> base()
{
    QList<FilaLista> r;
    for (int i = 0; i < kBase; ++i)
        r << FilaLista::deChat(chat(id(i), i));
    return r;
}

} // namespace

TEST(ListaChatsModelo, UnaListaNuevaSeAplicaComoUnModeloNuevoLaTendria)
{
    using Cambio = std::function<QList<FilaLista>(QList<FilaLista>)>;
    // Each case turns the starting list into the new one and gives the signals in the exact order
    // expected.
    const struct {
        const char *nombre;
        Cambio cambio;
        std::optional<QStringList> signos;   // none: too many to spell, the replay and the rows say it
    } casos[] = {
        {"nada cambia", [](QList<FilaLista> l) { return l; }, QStringList{}},
        {"un chat de abajo recibe un mensaje y sube",
         [](QList<FilaLista> l) {
             // The record keeps its old time and still must end at row 0: the order is that of the
             // list handed in. The move comes first, so the change is told at 0 and not at 12.
             l.prepend(conMensaje(l.takeAt(12), "nuevo"));
             return l;
         },
         QStringList{"mueve 12 0", "cambia 0"}},
        {"un chat cambia en su sitio",
         [](QList<FilaLista> l) {
             l[7] = conMensaje(l[7], "leído");
             return l;
         },
         QStringList{"cambia 7"}},
        {"el último cambia",
         [](QList<FilaLista> l) {
             l[kBase - 1] = conMensaje(l[kBase - 1], "fin");
             return l;
         },
         QStringList{"cambia 19"}},
        {"otro registro con lo mismo",
         [](QList<FilaLista> l) {
             // A separate record with equal contents: no signal is expected, yet the check at the
             // end of the loop wants the model to hold this new one.
             l[5] = FilaLista::deChat(Chat(*l[5].chat));
             return l;
         },
         QStringList{}},
        {"uno se va", [](QList<FilaLista> l) { l.removeAt(9); return l; }, QStringList{"quita 9"}},
        {"el último se va", [](QList<FilaLista> l) { l.removeLast(); return l; }, QStringList{"quita 19"}},
        {"llega uno arriba",
         [](QList<FilaLista> l) {
             l.prepend(FilaLista::deChat(chat("n1", -1)));
             return l;
         },
         QStringList{"inserta 0"}},
        {"llega uno al fondo",
         [](QList<FilaLista> l) {
             l.append(FilaLista::deChat(chat("n1", 99)));
             return l;
         },
         QStringList{"inserta 20"}},
        {"llega uno en medio",
         [](QList<FilaLista> l) {
             l.insert(11, FilaLista::deChat(chat("n1", 11)));
             return l;
         },
         QStringList{"inserta 11"}},
        {"dos suben",
         [](QList<FilaLista> l) {
             FilaLista diez = conMensaje(l.takeAt(10), "b");
             // c10 is already out, so c15 now sits at 14. In the model, c15 goes up first and
             // pushes c10 from 10 to 11, hence "mueve 11 1".
             FilaLista quince = conMensaje(l.takeAt(14), "a");
             l.prepend(diez);
             l.prepend(quince);
             return l;
         },
         QStringList{"mueve 15 0", "cambia 0", "mueve 11 1", "cambia 1"}},
        {"uno sube y otro se va",
         [](QList<FilaLista> l) {
             FilaLista doce = conMensaje(l.takeAt(12), "nuevo");
             // Removals are expected before moves: with c03 gone, c12 has slid to 11 when it goes
             // up.
             l.removeAt(3);
             l.prepend(doce);
             return l;
         },
         QStringList{"quita 3", "mueve 11 0", "cambia 0"}},
        {"uno baja sin cambiar",
         [](QList<FilaLista> l) {
             // c01 ends after c04. The expected signals fill places from the top, pulling c02, c03
             // and c04 up one each, instead of a single move down.
             l.insert(4, l.takeAt(1));
             return l;
         },
         QStringList{"mueve 2 1", "mueve 3 2", "mueve 4 3"}},
        {"dos se cambian de sitio al fondo",
         [](QList<FilaLista> l) {
             l.swapItemsAt(17, 18);
             return l;
         },
         QStringList{"mueve 18 17"}},
        {"la lista al revés",
         [](QList<FilaLista> l) {
             std::reverse(l.begin(), l.end());
             return l;
         },
         std::nullopt},
        {"cada tercero cambia y los pares se van",
         [](QList<FilaLista> l) {
             QList<FilaLista> r;
             for (int i = 0; i < l.size(); ++i) {
                 // Drops 2, 4, 8, 10, 14 and 16. Of the 14 rows left, the seven multiples of three
                 // carry a new message, which mixes removals with changes.
                 if (i % 2 == 0 && i % 3 != 0)
                     continue;
                 r << (i % 3 == 0 ? conMensaje(l[i], "otro") : l[i]);
             }
             return r;
         },
         std::nullopt},
        {"todos son otros",
         [](QList<FilaLista> l) {
             // No id is shared with the old list, though the row count and the times are the same.
             for (int i = 0; i < l.size(); ++i)
                 l[i] = FilaLista::deChat(chat(QStringLiteral("o%1").arg(i), i));
             return l;
         },
         std::nullopt},
        {"se vacía", [](QList<FilaLista>) { return QList<FilaLista>{}; }, QStringList{"quita 0-0"}},
        {"espacios: las secciones aparecen",
         [](QList<FilaLista> l) {
             l.insert(10, FilaLista::deEspacio("s2", "Beta"));
             // Put in after "s2", so it pushes that header from 10 to 11, the row the second
             // signal names.
             l.prepend(FilaLista::deEspacio("s1", "Alfa"));
             return l;
         },
         QStringList{"inserta 0", "inserta 11"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QList<FilaLista> antes = base();
        const QList<FilaLista> despues = c.cambio(antes);
        ListaChatsModelo m;
        // Attached while the model is empty, so Qt's own consistency checks also cover the first
        // fill; a failure aborts the run.
        QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.aplicarFilas(antes);
        Registro r(m);
        m.aplicarFilas(despues);
        ListaChatsModelo fresco;
        fresco.aplicarFilas(despues);
        EXPECT_EQ(vista(m), vista(fresco));
        EXPECT_FALSE(r.desfase) << r.signos.join(", ").toStdString();
        EXPECT_FALSE(r.signos.contains("reinicio"));
        if (c.signos) {
            // "se vacía" removes from the bottom, one row at a time.
            QStringList esperados = *c.signos;
            // "quita 0-0" is only a marker: Registro writes a single removal as "quita 0", so it
            // cannot be mistaken for a real signal.
            if (esperados == QStringList{"quita 0-0"}) {
                esperados.clear();
                for (int i = kBase - 1; i >= 0; --i)
                    esperados << QStringLiteral("quita %1").arg(i);
            }
            EXPECT_EQ(r.signos, esperados);
        }
        // Each row holds the record handed in (the list holds each chat once).
        for (int i = 0; i < despues.size(); ++i) {
            if (!despues[i].encabezado) {
                // Compares addresses, not contents, so keeping an old record that merely equals
                // the new one fails.
                EXPECT_EQ(m.chatEn(i), &*despues[i].chat) << i;
            }
        }
    }
}

TEST(ListaChatsModelo, LasSeccionesDeEspacioCambianComoLasFilas)
{
    const QList<FilaLista> chats = base();
    // Puts "s1" at row 0, eight chats at 1 to 8 and, if asked, "s2" at 9; the other twelve chats
    // follow. The id "s1" never varies, so a new name must come out as a change of row 0, not a
    // removal and an insertion.
    const auto agrupada = [&](const char *nombreS1, bool conS2) {
        QList<FilaLista> l;
        l << FilaLista::deEspacio("s1", nombreS1);
        l << chats.mid(0, 8);
        if (conS2)
            l << FilaLista::deEspacio("s2", "Beta");
        l << chats.mid(8);
        return l;
    };
    const struct {
        const char *nombre;
        QList<FilaLista> antes, despues;
        QStringList signos;
    } casos[] = {
        {"la sección cambia de nombre", agrupada("Alfa", true), agrupada("Alfa nueva", true), {"cambia 0"}},
        {"una sección se va", agrupada("Alfa", true), agrupada("Alfa", false), {"quita 9"}},
        {"una sección llega", agrupada("Alfa", false), agrupada("Alfa", true), {"inserta 9"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ListaChatsModelo m;
        QAbstractItemModelTester probador(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.aplicarFilas(c.antes);
        Registro r(m);
        m.aplicarFilas(c.despues);
        ListaChatsModelo fresco;
        fresco.aplicarFilas(c.despues);
        EXPECT_EQ(vista(m), vista(fresco));
        // Compared apart because vista does not read the header role.
        EXPECT_EQ(m.index(0).data(ListaChatsModelo::EncabezadoRol), fresco.index(0).data(ListaChatsModelo::EncabezadoRol));
        EXPECT_FALSE(r.desfase);
        // The exact list also rules out a reset, which would be logged as "reinicio".
        EXPECT_EQ(r.signos, c.signos);
    }
}
