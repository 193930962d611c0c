// What another member's wall shows of what is not his, on one real embedded service with both
// members' wall screens: a post Ana addresses to Cris never reaches Beto's wall, a post Beto dates
// in the year 3000 lands on Ana's at the time it was written, and who saved a post is each one's
// own: Ana's copy knows only her mark, Beto's only his.
#include "PantallaMuro.h"

#include "feed/FeedNuevaPublicacion.h"

#include "support/CapturaPng.h"

#include <QDateTime>

using db::Value;

namespace {

using MuroAjenoPantalla = PantallaMuro;

FeedPostPtr postDe(PantallaMuro::Lado &l, const QString &id)
{
    for (const FeedPostPtr &p : l.modelo->store().posts())
        if (p->id == id)
            return p;
    return {};
}

} // namespace

TEST_F(MuroAjenoPantalla, LoQueNoEsSuyoNoLlegaASuMuro)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/cris", Value::map({{"nombre", Value("Cris Paz")}})));
    FeedNuevaPublicacionDatos dirigida;
    dirigida.texto = QStringLiteral("Solo para Cris");
    dirigida.audienciaTipo = QStringLiteral("personas");
    dirigida.audienciaUids = {QStringLiteral("cris")};
    a.modelo->store().crearPublicacion(dirigida, ana, QStringLiteral("Ana Ruiz"));
    FeedNuevaPublicacionDatos todos;
    todos.texto = QStringLiteral("Para todos");
    a.modelo->store().crearPublicacion(todos, ana, QStringLiteral("Ana Ruiz"));
    // Beto's own post, dated ahead through his client.
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    ASSERT_TRUE(resultado(dbBeto->document(post("futuro"))
                              .set(Value::map({{"autorUid", Value(beto.toStdString())}, {"autor", Value("Beto Gil")},
                                               {"contenido", Value("Arriba para siempre")}, {"likes", Value::emptyMap()},
                                               {"lecturas", Value::emptyMap()}, {"guardados", Value::emptyMap()},
                                               {"comentarios", Value(0)}, {"ts", futuro}})))
                    .ok());
    ASSERT_TRUE(esperarQue([&] {
        return !idDe(a, QStringLiteral("Solo para Cris")).isEmpty() && !idDe(a, QStringLiteral("Para todos")).isEmpty() &&
               !idDe(b, QStringLiteral("Para todos")).isEmpty() && postDe(a, QStringLiteral("futuro"));
    }, 10000));
    const QString idDirigida = idDe(a, QStringLiteral("Solo para Cris"));
    girar(100);
    EXPECT_TRUE(idDe(b, QStringLiteral("Solo para Cris")).isEmpty());
    EXPECT_LT(b.pantalla->filas()->filaDe(idDirigida), 0);
    EXPECT_GE(a.pantalla->filas()->filaDe(idDirigida), 0);
    {
        // Ana's card of the directed post says to how many it is shown, the word in agreement.
        const int fila = a.pantalla->filas()->filaDe(idDirigida);
        const DisenoTarjetaPost &d = a.pantalla->delegado()->diseno(a.pantalla->filas()->filas().at(fila),
                                                                    a.pantalla->lista()->viewport()->width(), false);
        QStringList audiencia;
        for (const ZonaTarjeta &z : d.zonas)
            if (z.tipo == ZonaPost::audiencia)
                audiencia << z.ayuda;
        EXPECT_EQ(audiencia, QStringList{QStringLiteral("Solo la ve 1 persona")});
    }
    const FeedPostPtr arriba = postDe(a, QStringLiteral("futuro"));
    ASSERT_TRUE(arriba && arriba->ts);
    EXPECT_LT(*arriba->ts, QDateTime::currentDateTimeUtc().addSecs(60));

    // Both save the post for everyone: each copy knows its own mark only.
    const QString id = idDe(a, QStringLiteral("Para todos"));
    a.modelo->store().alternarGuardado(*postDe(a, id));
    ASSERT_TRUE(esperarQue([&] { return postDe(a, id)->guardados == QStringList{ana}; }));
    b.modelo->store().alternarGuardado(*postDe(b, id));
    ASSERT_TRUE(esperarQue([&] { return postDe(b, id)->guardados == QStringList{beto}; }));
    girar(200);
    EXPECT_EQ(postDe(a, id)->guardados, QStringList{ana});
    EXPECT_EQ(postDe(b, id)->guardados, QStringList{beto});
    EXPECT_EQ(campo(post(id.toStdString()), "guardados"),
              Value::map({{ana.toStdString(), Value(true)}, {beto.toStdString(), Value(true)}}));
    capturarPng(b.ventana.get(), QStringLiteral("muro-ajeno-beto"));
    capturarPng(a.ventana.get(), QStringLiteral("muro-ajeno-ana"));
}
