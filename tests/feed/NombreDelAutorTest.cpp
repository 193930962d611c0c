// The wall names a member by the name on her card, which follows her account: a card made before
// she had a name (her @ stands in for it, and she cannot be mentioned) takes the name she sets
// later, and the other members' walls show it, her initials too, without being opened again.
#include "PantallaMuro.h"

#include "support/CapturaPng.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

using db::Value;

// What Beto's wall shows of a card: its spoken name and the author zone's tooltip.
struct AutorPintado {
    QString accesible, ayuda, iniciales;   // the initials of the card's first avatar (the author's)
};

AutorPintado autorDe(PantallaMuro::Lado &l, const QString &id)
{
    const int fila = l.pantalla->filas()->filaDe(id);
    if (fila < 0)
        return {};
    l.pantalla->lista()->scrollTo(l.pantalla->filas()->index(fila));
    const QRect r = l.pantalla->lista()->visualRect(l.pantalla->filas()->index(fila));
    const DisenoTarjetaPost &d = l.pantalla->delegado()->diseno(l.pantalla->filas()->filas().at(fila), r.width(), false);
    const ZonaTarjeta *z = d.zona(ZonaPost::autor);
    QString iniciales;
    for (const TrazoTarjeta &t : d.trazos)
        if (t.tipo == TrazoTarjeta::Tipo::avatar) {
            iniciales = t.avatar.iniciales;
            break;
        }
    return {d.accesible, z ? z->ayuda : QString(), iniciales};
}

} // namespace

TEST_F(PantallaMuro, ElNombreQueLaAutoraPoneDespuesLlegaAlMuroDeLosDemas)
{
    // Ana's card as a company she administers was given her when her address was confirmed,
    // before her name: only her @. Her companies are listed in her membership, as the service
    // keeps them.
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(),
                           Value::map({{"nombre", Value("")}, {"handle", Value("ana.ruiz")}, {"rol", Value("admin")}})));
    ASSERT_TRUE(e.escribir("membresias/" + ana.toStdString(),
                           Value::map({{"empresas", Value::array({Value::map({{"id", Value("e1")}, {"nombre", Value("Norte")}})})},
                                       {"ultima", Value("e1")}})));
    ASSERT_TRUE(e.escribir(post("n1"), Value::map({{"autorUid", Value(ana.toStdString())},
                                                   {"contenido", Value("Mañana cerramos a las tres")},
                                                   {"ts", Value(db::Timestamp{1700000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return !idDe(b, QStringLiteral("Mañana cerramos a las tres")).isEmpty(); }));
    const QString id = idDe(b, QStringLiteral("Mañana cerramos a las tres"));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(id) >= 0; }));
    FeedMiembrosStore &dir = b.modelo->directorio();
    ASSERT_TRUE(esperarQue([&] { return dir.nombre(ana) == QStringLiteral("@ana.ruiz"); }));
    EXPECT_FALSE(dir.nombresMencionables().contains(QStringLiteral("ana")));
    EXPECT_EQ(autorDe(b, id).accesible, QStringLiteral("Publicación de @ana.ruiz"));
    EXPECT_EQ(autorDe(b, id).iniciales, QStringLiteral("?")) << "no name, no initials";

    // She sets her name through the account, as sign-up does.
    const auth::AuthResult<auth::User> hecho = QCoro::waitFor(e.auth->updateProfile(std::string("Ana Ruiz"), std::nullopt));
    ASSERT_TRUE(hecho.ok());
    ASSERT_TRUE(esperarQue([&] { return dir.nombre(ana) == QStringLiteral("Ana Ruiz"); }))
        << dir.nombre(ana).toStdString();
    EXPECT_TRUE(dir.nombresMencionables().contains(QStringLiteral("ana")));
    ASSERT_TRUE(esperarQue([&] { return autorDe(b, id).accesible == QStringLiteral("Publicación de Ana Ruiz"); }))
        << autorDe(b, id).accesible.toStdString();
    EXPECT_TRUE(autorDe(b, id).ayuda.contains(QStringLiteral("Ana Ruiz"))) << autorDe(b, id).ayuda.toStdString();
    // The post stored no initials when she wrote it: her avatar takes them from her name now.
    EXPECT_EQ(autorDe(b, id).iniciales, QStringLiteral("AR"));
    for (const bool oscuro : {false, true}) {
        TaApariencia::compartida().setModo(oscuro ? TaApariencia::Modo::Oscuro : TaApariencia::Modo::Claro);
        girar(30);
        capturarPng(b.ventana.get(), oscuro ? QStringLiteral("muro-nombre-de-la-autora-oscuro")
                                            : QStringLiteral("muro-nombre-de-la-autora-claro"));
    }
}
