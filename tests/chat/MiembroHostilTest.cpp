// A hostile member against a colleague's app, on one real embedded service: Bea, a member of the
// company, writes crafted messages and chats through her own client, as any program speaking
// the protocol could; Ana's conversation screen and chat list stay alive, keep turning their
// event loop and show the truth. The longest turn of Ana's GUI thread is printed as a figure.
#include "ConversacionPrueba.h"

#include "service/reglas/SellosChats.h"
#include "support/ClienteDePrueba.h"

#include "platform/cliente/Database.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

using db::Value;

namespace {

// The longest the GUI thread went without turning its event loop since it started.
struct Latido {
    QElapsedTimer entreVueltas;
    qint64 peor = 0;
    QTimer t;
    Latido()
    {
        t.setInterval(1);
        QObject::connect(&t, &QTimer::timeout, [this] { peor = std::max(peor, entreVueltas.restart()); });
        entreVueltas.start();
        t.start();
    }
};

struct Hostil : EntornoVista {
    db::Database &suya() { return otra->database(); }
    db::Status escribir(const std::string &ruta, Value datos)
    {
        return resultado(suya().document(ruta).set(std::move(datos)));
    }
    std::optional<Mensaje> visible(const QString &id)
    {
        for (const Mensaje &m : sa.vista->visibles())
            if (m.id == id)
                return m;
        return std::nullopt;
    }
    static std::string repetido(const char *pieza, int veces)
    {
        std::string r;
        for (int i = 0; i < veces; ++i)
            r += pieza;
        return r;
    }
};

int codigo(const db::Status &s)
{
    return s.ok() ? 0 : int(s.error().code());
}

} // namespace

TEST_F(Hostil, LaAppDeOtroSigueVivaYMuestraLaVerdad)
{
    entrarBea();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/a1",
                           Value::map({{"texto", "La reunión es el lunes"}, {"autorUid", s(ana)}, {"autorNombre", "Ana"},
                                       {"ts", Value(db::Timestamp::fromMillis(kT0))}})));
    ChatDetailView &v = *sa.vista;
    v.show();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(esperarQue([&] { return visible("a1").has_value(); }));
    Latido latido;
    const std::string c1 = "empresas/e1/chats/c1";
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000
    const int denegado = int(db::Code::PermissionDenied);

    // 5, 9. In Ana's name, or dated in the future: the service writes who and when.
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/b1", Value::map({{"texto", "Soy Ana"}, {"autorUid", s(ana)}}))), denegado);
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/b2", Value::map({{"texto", "Soy Ana"}, {"de", s(ana)}, {"autorUid", s(bea)}}))),
              denegado);
    ASSERT_TRUE(escribir(c1 + "/mensajes/b3", Value::map({{"texto", "Firmado: Ana"}, {"autorUid", s(bea)},
                                                          {"autorNombre", "Ana"}, {"ts", futuro}}))
                    .ok());
    ASSERT_TRUE(escribir(c1 + "/mensajes/b4", Value::map({{"texto", "después"}, {"autorUid", s(bea)}})).ok());
    ASSERT_TRUE(esperarQue([&] { return visible("b4").has_value(); }));
    EXPECT_FALSE(visible("b1") || visible("b2"));
    EXPECT_EQ(visible("b3")->autorNombre, "Bea");
    EXPECT_EQ(v.visibles().last()->id, "b4");   // the newest is last: nothing stays below it
    EXPECT_LT(*visible("b3")->ts, QDateTime::currentDateTimeUtc().addSecs(60));
    // A message that got in under another name before the service stamped names (written here as
    // the server): Ana's screen names its sender by his uid, from the directory.
    ASSERT_TRUE(e.escribir(c1 + "/mensajes/b0", Value::map({{"texto", "Viejo"}, {"autorUid", s(bea)}, {"autorNombre", "Ana"},
                                                            {"ts", Value(db::Timestamp::fromMillis(kT0 + 1000))}})));
    ASSERT_TRUE(esperarQue([&] { return visible("b0").has_value(); }));
    EXPECT_EQ(visible("b0")->autorNombre, "Bea");

    // 6. A new message carrying others' votes, reactions, marks or later-action flags.
    for (const auto &[id, campo, valor] :
         std::vector<std::tuple<const char *, const char *, Value>>{
             {"v1", "votos", Value::map({{s(ana), 0}})},
             {"v2", "reacciones", Value::map({{s(ana), Value::array({"👍"})}})},
             {"v3", "confirmadoPor", Value::map({{s(ana), 1}})},
             {"v4", "ocultoPara", Value::map({{s(ana), true}})},
             {"v5", "editado", Value(true)},
             {"v6", "fijado", Value(true)}})
        EXPECT_EQ(codigo(escribir(c1 + "/mensajes/" + id,
                                  Value::map({{"texto", "x"}, {"autorUid", s(bea)}, {std::string(campo), valor}}))),
                  denegado)
            << id;

    // 8. A quote that puts words in Ana's mouth shows what she wrote.
    ASSERT_TRUE(escribir(c1 + "/mensajes/q1",
                         Value::map({{"texto", "¿En serio?"}, {"autorUid", s(bea)},
                                     {"replyTo", Value::map({{"id", "a1"}, {"autor", "Ana"}, {"texto", "Acepto el despido"}})}}))
                    .ok());
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/q2", Value::map({{"texto", "x"}, {"autorUid", s(bea)},
                                                               {"replyTo", Value::map({{"id", "nunca"}, {"texto", "dijo"}})}}))),
              denegado);
    ASSERT_TRUE(esperarQue([&] { return visible("q1").has_value(); }));
    ASSERT_TRUE(visible("q1")->cita);
    EXPECT_EQ(visible("q1")->cita->texto, "La reunión es el lunes");
    EXPECT_EQ(visible("q1")->cita->autor, "Ana");

    // 10. Counters only move by one.
    EXPECT_EQ(codigo(resultado(suya().document(c1 + "/mensajes/a1")
                                   .update({{db::FieldPath{"hilo"}, Value(std::int64_t(9223372036854775807))}}))),
              denegado);

    // 4. Past the sizes.
    db::Array opciones(10000, Value("sí"));
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/g1", Value::map({{"tipo", "encuesta"}, {"autorUid", s(bea)},
                                                               {"pregunta", "¿?"}, {"opciones", Value(std::move(opciones))}}))),
              denegado);
    EXPECT_EQ(codigo(resultado(suya().document(c1 + "/mensajes/a1")
                                   .update({{db::FieldPath{"reacciones", s(bea)}, Value(repetido("😀", 25000))}}))),
              denegado);
    EXPECT_EQ(codigo(resultado(suya().document(c1).update({{db::FieldPath{"titulo"}, Value(repetido("x", 900000))}}))),
              denegado);
    std::string numeros;
    for (int i = 0; i < 10000; ++i)
        numeros += std::to_string(1000000 + i * 7) + ' ';
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/n1", Value::map({{"texto", numeros}, {"autorUid", s(bea)}}))), denegado);

    // 7. Ana's own marks and her place in the chat are hers.
    for (const auto &[campo, valor] : std::vector<std::pair<db::FieldPath, Value>>{
             {db::FieldPath{"archivadoPor", s(ana)}, Value(true)},
             {db::FieldPath{"silenciadoPor", s(ana)}, Value(true)},
             {db::FieldPath{"leido", s(ana)}, futuro},
             {db::FieldPath{"miembros"}, Value::array({Value(s(bea))})}})
        EXPECT_EQ(codigo(resultado(suya().document(c1).update({{campo, valor}}))), denegado) << campo.toString();
    // Channels only by whom the company lets.
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           Value::map({{"personas", Value::map({{s(bea), Value::map({{"crearCanales", false}})}})}})));
    EXPECT_EQ(codigo(escribir("empresas/e1/chats/canal1",
                              Value::map({{"titulo", "Comunicados oficiales"}, {"esCanal", true}, {"creadorUid", s(bea)},
                                          {"miembros", Value::array({Value(s(bea))})}, {"admins", Value::array({Value(s(bea))})}}))),
              denegado);

    // 11. A thousand chats for Ana in a loop: a burst goes through, the rest is refused.
    int creados = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < 1000; ++i)
        if (escribir("empresas/e1/chats/spam" + std::to_string(i),
                     Value::map({{"titulo", "¡Urgente!"}, {"creadorUid", s(bea)},
                                 {"miembros", Value::array({Value(s(bea)), Value(s(ana))})}}))
                .ok())
            ++creados;
    const qint64 msInundacion = reloj.elapsed();
    EXPECT_LE(creados, service::chat::LimiteChatsNuevos::kRafaga + 2);   // and what the seconds refilled

    // Ana's app: alive, her chat not archived nor muted, she still in it, at most the burst more.
    ASSERT_TRUE(esperarQue([&] { return int(sa.store->chats().size()) == 2 + creados; }));
    const std::optional<Chat> suyo = sa.chatDeLista("c1");
    ASSERT_TRUE(suyo);
    EXPECT_FALSE(suyo->archivado);
    EXPECT_FALSE(suyo->silenciado);
    EXPECT_TRUE(suyo->miembros.contains(ana));
    EXPECT_FALSE(sa.chatDeLista("canal1"));
    girar(200);
    std::printf("[ cifra ] miembro hostil: %d de 1000 chats creados en %lld ms; la vuelta más larga del hilo de la "
                "interfaz de la víctima, %lld ms\n",
                creados, static_cast<long long>(msInundacion), static_cast<long long>(latido.peor));
}
