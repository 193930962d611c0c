// The must-set-a-password state over the saved list: every transition of the table, the order of a
// code sign-in that removed the password, and that nothing is announced when nothing changed.
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCuentasGuardadas.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Member order matters: the directory must exist before lista is given a path inside it, and
// estado is built on lista. Each instance has its own directory, so nothing saved by one case is
// seen by the next.
struct Lista {
    QTemporaryDir dir;
    TaContrasenaObligatoria lista{dir.filePath(QStringLiteral("a.ini"))};
    TaContrasenaPendiente estado{lista};
};

// Optional because revisar, cancelarEnCamino and quitar also accept nobody (std::nullopt); anotar
// takes a plain id, hence the *u1 in its calls.
const std::optional<QString> u1 = QStringLiteral("u1");

} // namespace

// The list lives under "taContrasenaObligatoria.uids"; an older build's key is read once, moved
// there and removed, and never read again.
TEST(ContrasenaObligatoria, ClaveYLaAntiguaUnaVez)
{
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("c.ini"));
    const QString clave = QString::fromLatin1(TaContrasenaObligatoria::kClave);
    EXPECT_EQ(clave, QStringLiteral("taContrasenaObligatoria.uids"));
    TaContrasenaObligatoria lista(archivo);
    lista.anotar(QStringLiteral("u1"));
    lista.anotar(QStringLiteral("u2"));
    // Read through a separate QSettings, not through lista, so the key and the order of the ids
    // are checked as stored.
    EXPECT_EQ(QSettings(archivo, QSettings::IniFormat).value(clave).toStringList(), (QStringList{"u1", "u2"}));

    const QString otro = dir.filePath(QStringLiteral("antiguo.ini"));
    // The temporary QSettings is destroyed at the end of this statement, which writes the old key
    // out before migrada opens the same file.
    QSettings(otro, QSettings::IniFormat).setValue(QStringLiteral("contrasenaObligatoria"), QStringList{"a", "b"});
    TaContrasenaObligatoria migrada(otro);
    EXPECT_TRUE(migrada.contiene(QStringLiteral("a")));
    EXPECT_TRUE(migrada.contiene(QStringLiteral("b")));
    {
        // Scoped so that the late write of "c" is flushed when s goes away, before quitar below
        // works on the list.
        QSettings s(otro, QSettings::IniFormat);
        EXPECT_EQ(s.value(clave).toStringList(), (QStringList{"a", "b"}));
        EXPECT_FALSE(s.contains(QStringLiteral("contrasenaObligatoria")));
        // An older build writing its key again later is not read any more.
        s.setValue(QStringLiteral("contrasenaObligatoria"), QStringList{"c"});
    }
    // Forces the list to be saved again after the late write: {"a", "b"} less "a" must give just
    // {"b"}, with no "c" picked up from the old key.
    migrada.quitar(QStringLiteral("a"));
    EXPECT_FALSE(migrada.contiene(QStringLiteral("c")));
    EXPECT_EQ(QSettings(otro, QSettings::IniFormat).value(clave).toStringList(), QStringList{"b"});
}

TEST(ContrasenaPendiente, Transiciones)
{
    // esperado holds the two flags after hacer: first, a password is pending; second, the code
    // sign-in is still on its way. u1Guardado is checked apart from them because the saved list
    // can keep an id while nothing is pending, as after revisar(std::nullopt).
    struct Caso {
        const char *nombre;
        std::function<void(Lista &)> preparar;
        std::function<void(Lista &)> hacer;
        TaEstadoContrasena esperado;
        bool u1Guardado;
    };
    const auto nada = [](Lista &) {};
    // From a fresh {false, false}, marcar gives {true, true}. Then anotar with an id saves it and
    // ends at {true, false}, while an empty id saves nothing and returns to {false, false}.
    // cancelarEnCamino acts only after marcar: without it, even a listed u1 leaves {false, false}.
    const Caso casos[] = {
        {"revisar un id no listado", nada, [](Lista &l) { l.estado.revisar(u1); }, {false, false}, false},
        {"revisar un id listado", [](Lista &l) { l.lista.anotar(*u1); }, [](Lista &l) { l.estado.revisar(u1); },
         {true, false}, true},
        {"revisar sin usuario", [](Lista &l) { l.estado.anotar(*u1); }, [](Lista &l) { l.estado.revisar(std::nullopt); },
         {false, false}, true},
        {"revisar en camino no lo deshace", [](Lista &l) { l.estado.marcar(); },
         [](Lista &l) { l.estado.revisar(u1); }, {true, true}, false},
        {"revisar(nada) en camino sigue pendiente", [](Lista &l) { l.estado.marcar(); },
         [](Lista &l) { l.estado.revisar(std::nullopt); }, {true, true}, false},
        {"anotar guarda y queda pendiente", [](Lista &l) { l.estado.marcar(); },
         [](Lista &l) { l.estado.anotar(*u1); }, {true, false}, true},
        {"anotar vacío libera", [](Lista &l) { l.estado.marcar(); }, [](Lista &l) { l.estado.anotar(QString()); },
         {false, false}, false},
        {"cancelar en camino sin nadie dentro", [](Lista &l) { l.estado.marcar(); },
         [](Lista &l) { l.estado.cancelarEnCamino(std::nullopt); }, {false, false}, false},
        {"cancelar en camino con un listado dentro",
         [](Lista &l) {
             // Written straight to the list, so estado does not know of it yet;
             // cancelarEnCamino(u1) has to find it there to end at {true, false} rather than
             // {false, false}.
             l.lista.anotar(*u1);
             l.estado.marcar();
         },
         [](Lista &l) { l.estado.cancelarEnCamino(u1); }, {true, false}, true},
        {"cancelar sin estar en camino no cambia", [](Lista &l) { l.lista.anotar(*u1); },
         [](Lista &l) { l.estado.cancelarEnCamino(u1); }, {false, false}, true},
        {"quitar saca el id y libera", [](Lista &l) { l.estado.anotar(*u1); }, [](Lista &l) { l.estado.quitar(u1); },
         {false, false}, false},
        {"quitar(nada) libera y deja la lista", [](Lista &l) { l.estado.anotar(*u1); },
         [](Lista &l) { l.estado.quitar(std::nullopt); }, {false, false}, true},
    };
    for (const Caso &c : casos) {
        Lista l;
        c.preparar(l);
        c.hacer(l);
        EXPECT_EQ(l.estado.estado(), c.esperado) << c.nombre;
        EXPECT_EQ(l.lista.contiene(*u1), c.u1Guardado) << c.nombre;
    }
}

TEST(ContrasenaPendiente, EntradaPorCodigoEnCualquierOrden)
{
    for (const bool revisarPrimero : {true, false}) {
        Lista l;
        l.estado.marcar();
        if (revisarPrimero) {
            // u1 is not listed yet, so only the mark left by marcar keeps this check from clearing
            // the pending state.
            l.estado.revisar(u1);
            l.estado.anotar(*u1);
        } else {
            // Here anotar has already ended the on-its-way state, and revisar keeps the password
            // pending because it finds u1 in the list.
            l.estado.anotar(*u1);
            l.estado.revisar(u1);
        }
        EXPECT_EQ(l.estado.estado(), (TaEstadoContrasena{true, false})) << revisarPrimero;
        EXPECT_TRUE(l.lista.contiene(*u1));
    }
}

TEST(ContrasenaPendiente, SinCambioNoAvisa)
{
    Lista l;
    QSignalSpy cambios(&l.estado, &TaContrasenaPendiente::cambio);
    // Neither checking an unlisted id nor quitar with nobody moves the state from {false, false},
    // so the count stays at 0.
    l.estado.revisar(u1);
    l.estado.revisar(u1);
    l.estado.quitar(std::nullopt);
    EXPECT_EQ(cambios.count(), 0);
    // The first call goes from {false, false} to {true, false} and announces it; the repeat finds
    // the same state and adds no second signal.
    l.estado.anotar(*u1);
    l.estado.anotar(*u1);
    EXPECT_EQ(cambios.count(), 1);
}
