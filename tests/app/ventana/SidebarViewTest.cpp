// The sidebar's own rules: my label, the avatar's initials and seed, the badges per row.
#include "app/ventana/SidebarView.h"
#include "VentanaPrueba.h"
#include "support/PinturasDe.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaContador.h"

#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <QCoroTask>

namespace {

// An identity service that answers at once with the given identity for the signed-in account.
struct IdentidadFija : TaIdentidadServicios {
    std::optional<TaUsuarioSesion> usuario;
    TaIdentidad::Datos datos;
    std::optional<TaUsuarioSesion> usuarioActual() const override { return usuario; }
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Datos>> miIdentidad() override
    {
        TaIdentidad::Datos d = datos;
        d.uid = usuario ? usuario->uid : QString();
        co_return d;
    }
    QCoro::Task<TaIdentidadResultado<TaIdentidad::Guardado>> guardarIdentidad(std::optional<QString>,
                                                                              std::optional<QString>) override
    {
        co_return TaIdentidadError{QStringLiteral("no"), {}, {}};
    }
    QCoro::Task<> refrescarSesion() override { co_return; }
    void anotarContrasenaObligatoria(const QString &) override {}
    void apuntarNombreCuenta(const QString &, const QString &) override {}
};

} // namespace

TEST(SidebarView, RotuloMio)
{
    const struct {
        const char *nombre;
        const char *nombreCuenta;   // the account's display name
        const char *nombreIdentidad;
        const char *handle;
        bool cargada;               // the identity was loaded for this account
        const char *rotulo;
        const char *iniciales;
    } casos[] = {
        {"el nombre de la cuenta", "Ana Pérez", "", "anaperez", true, "Ana Pérez", "A"},
        {"el de la identidad", "", "Beto Ruiz", "beto", true, "Beto Ruiz", "B"},
        {"sin nombre: la @", "", "", "carla", true, "@carla", ""},
        {"sin nombre ni @", "", "", "", true, "Sin nombre", ""},
        {"identidad sin cargar: sin @", "", "", "carla", false, "Sin nombre", ""},
    };
    for (const auto &c : casos) {
        PartesVentana p;
        IdentidadFija servicios;
        servicios.usuario = TaUsuarioSesion{QStringLiteral("u1"), QString::fromUtf8(c.nombreCuenta), QString()};
        servicios.datos.nombre = QString::fromUtf8(c.nombreIdentidad);
        servicios.datos.handle = QString::fromUtf8(c.handle);
        TaIdentidadModelo identidad(&servicios);
        if (c.cargada)
            QCoro::waitFor(identidad.cargar());
        SidebarView barra(p.ws, p.dir, identidad);
        barra.setUsuario(servicios.usuario);
        EXPECT_EQ(barra.rotuloMio(), QString::fromUtf8(c.rotulo)) << c.nombre;
        auto *avatar = barra.findChild<TaAvatarCirculo *>(QStringLiteral("avatarMio"));
        ASSERT_NE(avatar, nullptr) << c.nombre;
        EXPECT_EQ(avatar->datos().iniciales, QString::fromUtf8(c.iniciales)) << c.nombre;
        // Without a name the avatar's colour comes from my uid.
        EXPECT_EQ(avatar->datos().semilla, *c.iniciales ? barra.miNombre() : QStringLiteral("u1")) << c.nombre;
    }
}

TEST(SidebarView, InsigniasPorFila)
{
    PartesVentana p;
    SidebarView barra(p.ws, p.dir, TaIdentidadModelo::compartido());
    const struct {
        const char *nombre;
        int noLeidos;
        QMap<Seccion, int> numeros;
        std::optional<int> chats, feed, ajustes;
    } casos[] = {
        {"sin contadores", 0, {}, 0, std::nullopt, std::nullopt},
        {"los chats nunca leen el mapa", 0, {{Seccion::chats, 9}, {Seccion::feed, 2}}, 0, 2, std::nullopt},
        {"con números", 5, {{Seccion::feed, 0}, {Seccion::ajustes, 150}}, 5, 0, 150},
    };
    for (const auto &c : casos) {
        barra.mostrar(DestinoBarra::area(Seccion::feed), c.noLeidos, c.numeros);
        EXPECT_EQ(barra.filas()->conteo(Seccion::chats), c.chats) << c.nombre;
        EXPECT_EQ(barra.filas()->conteo(Seccion::feed), c.feed) << c.nombre;
        EXPECT_EQ(barra.filas()->conteo(Seccion::ajustes), c.ajustes) << c.nombre;
        EXPECT_EQ(barra.lista()->currentIndex().row(), 1) << c.nombre;
    }
    // What a badge reads: nothing below 1, "99+" above 99.
    const struct {
        int n;
        const char *texto;
    } textos[] = {{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}};
    TaContador contador(0, TaContadorTono::conteo, false);
    for (const auto &t : textos)
        EXPECT_EQ(contador.textoDe(t.n), QString::fromUtf8(t.texto)) << t.n;
    EXPECT_EQ(TaContador::medir(0, false).width(), 0);
}

// A click on a row paints the column in the click's frame and not again: the list once scrolled to
// the row clicked half a second later, which repainted the whole column with the same pixels.
TEST(SidebarView, UnClicPintaLaColumnaUnaVez)
{
    PartesVentana p;
    SidebarView barra(p.ws, p.dir, TaIdentidadModelo::compartido());
    barra.resize(216, 600);
    barra.mostrar(DestinoBarra::area(Seccion::chats), 0, {});
    barra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&barra));
    QTest::qWait(100);
    QWidget *vista = barra.lista()->viewport();
    PinturasDe pinturas(vista);
    for (const Seccion s : {Seccion::feed, Seccion::trabajo, Seccion::chats}) {
        pinturas.empezar();
        const QModelIndex i = barra.filas()->index(int(todasSecciones().indexOf(s)));
        QTest::mouseClick(vista, Qt::LeftButton, {}, barra.lista()->visualRect(i).center());
        QTest::qWait(900);
        EXPECT_EQ(barra.lista()->currentIndex(), i);
        ASSERT_FALSE(pinturas.cuando().isEmpty()) << "the click painted nothing";
        // Counted from the click's own paint, which a loaded machine can hold back: the list's
        // delayed scroll repainted it about half a second after the press.
        EXPECT_LT(pinturas.cuando().last() - pinturas.cuando().first(), 300)
            << "painted again " << pinturas.cuando().last() << " ms after the click, its own paint at " << pinturas.cuando().first();
    }
}
