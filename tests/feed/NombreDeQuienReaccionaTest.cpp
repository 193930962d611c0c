// A reaction names the one who reacted with the name he had, as a message names its author: once
// Beto leaves the company, the post Ana reads says "Le gusta a Beto Gil" with his initials, not
// "Sin nombre" with a "?"; a post stored before names were kept still reads.
#include "PantallaMuro.h"

#include "feed/FeedComentario.h"
#include "feed/FeedPost.h"
#include "support/CapturaPng.h"

#include <gtest/gtest.h>

namespace {

using db::Value;

// What Ana's wall shows of a card's reactions: its "Le gusta a …" line, and the initials and
// names of the avatars beside it (the author's avatar aside).
struct ReaccionesPintadas {
    bool conLinea = false;
    QString linea;
    QStringList iniciales, nombres;
};

ReaccionesPintadas reaccionesDe(PantallaMuro::Lado &l, const QString &id)
{
    ReaccionesPintadas r;
    const int fila = l.pantalla->filas()->filaDe(id);
    if (fila < 0)
        return r;
    l.pantalla->lista()->scrollTo(l.pantalla->filas()->index(fila));
    const QRect rect = l.pantalla->lista()->visualRect(l.pantalla->filas()->index(fila));
    const DisenoTarjetaPost &d = l.pantalla->delegado()->diseno(l.pantalla->filas()->filas().at(fila), rect.width(), false);
    for (const QString &t : d.textos)
        if (t.startsWith(QStringLiteral("Le gusta a ")) || t.startsWith(QStringLiteral("Les gusta a "))) {
            r.conLinea = true;
            r.linea = t;
        }
    const ZonaTarjeta *resumen = d.zona(ZonaPost::resumen);
    for (const TrazoTarjeta &t : d.trazos)
        if (t.tipo == TrazoTarjeta::Tipo::avatar && resumen && resumen->rect.intersects(t.rect)) {
            r.iniciales << t.avatar.iniciales;
            r.nombres << t.avatar.etiqueta;
        }
    return r;
}

} // namespace

TEST_F(PantallaMuro, LaReaccionDeQuienSeFueConservaSuNombre)
{
    const std::string uAna = ana.toStdString(), uBeto = beto.toStdString();
    ASSERT_TRUE(e.escribir(post("n1"), Value::map({{"autorUid", Value(uAna)},
                                                   {"autor", Value("Ana Ruiz")},
                                                   {"contenido", Value("Cerramos el viernes")},
                                                   {"likes", Value::emptyMap()},
                                                   {"ts", Value(db::Timestamp{1700000000, 0})}})));
    // A post from before: a reaction of someone the directory never had, and no names kept.
    ASSERT_TRUE(e.escribir(post("n0"), Value::map({{"autorUid", Value(uAna)},
                                                   {"autor", Value("Ana Ruiz")},
                                                   {"contenido", Value("Del año pasado")},
                                                   {"likes", Value::map({{"viejo", Value("👍")}})},
                                                   {"likesNombres", Value("no es un mapa")},
                                                   {"ts", Value(db::Timestamp{1600000000, 0})}})));
    ASSERT_TRUE(esperarQue([&] { return b.pantalla->filas()->filaDe(QStringLiteral("n1")) >= 0; }));

    // Beto reacts from his card: the service writes his name beside it.
    ASSERT_TRUE(clic(b, QStringLiteral("n1"), ZonaPost::reaccionar));
    ASSERT_TRUE(esperarQue([&] { return campo(post("n1"), "likesNombres") == Value::map({{uBeto, Value("Beto Gil")}}); }))
        << campo(post("n1"), "likesNombres").debugString();
    ASSERT_TRUE(esperarQue([&] {
        const FeedPostPtr p = a.modelo->store().porId(QStringLiteral("n1"));
        return p && p->likesNombres.value(beto) == QStringLiteral("Beto Gil");
    }));

    // He leaves the company: Ana's directory no longer has him.
    db::Batch baja{{db::Mutation::deleteDocument(*db::Path::parse("empresas/e1/usuarios/" + uBeto))}};
    ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(baja)).ok());
    ASSERT_TRUE(esperarQue([&] { return !a.modelo->directorio().miembro(beto); }));
    ASSERT_TRUE(esperarQue([&] { return reaccionesDe(a, QStringLiteral("n1")).conLinea; }));
    const ReaccionesPintadas r = reaccionesDe(a, QStringLiteral("n1"));
    EXPECT_EQ(r.linea.toStdString(), "Le gusta a Beto Gil");
    EXPECT_EQ(r.iniciales.join(u'|').toStdString(), "BG");
    EXPECT_EQ(r.nombres.join(u'|').toStdString(), "Beto Gil");
    EXPECT_EQ(feedNombreReaccion(beto, a.modelo->store().porId(QStringLiteral("n1"))->likesNombres, a.modelo->directorio())
                  .toStdString(),
              "Beto Gil")
        << "the list of who reacted names him too";
    a.pantalla->lista()->scrollToTop();
    capturarPng(a.ventana.get(), QStringLiteral("feed_reaccion_de_quien_se_fue"));

    // The old post still reads, its unknown reactor as before.
    const FeedPostPtr viejo = a.modelo->store().porId(QStringLiteral("n0"));
    ASSERT_TRUE(viejo);
    EXPECT_TRUE(viejo->likesNombres.isEmpty());
    EXPECT_EQ(reaccionesDe(a, QStringLiteral("n0")).linea.toStdString(), "Le gusta a Sin nombre");
}
