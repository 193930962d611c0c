#pragma once
// A company "e1" with a chat "c1" on a real embedded service, signed in as Ana;
// Bea, a second member, on a second client of the same service when a test
// asks for her. Messages written as the server for fixtures.
#include "model/mensajes/MessageStore.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

struct EntornoConversacion : ::testing::Test {
    static constexpr qint64 kT0 = 1772704800000;   // 2026-03-05 10:00 UTC

    EntornoServicio e;
    QString ana;
    std::unique_ptr<Plataforma> otra;   // Bea's client, once pedida
    QString bea;

    void SetUp() override
    {
        MessageStore::salidas().clear();
        MessageStore::cuerpos().clear();
        MessageStore::vivas().clear();
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir(miembro(ana), db::Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1",
                               db::Value::map({{"titulo", "General"}, {"miembros", db::Value::array({s(ana)})}})));
    }

    static std::string s(const QString &t) { return t.toStdString(); }
    static std::string miembro(const QString &uid) { return "empresas/e1/usuarios/" + s(uid); }
    static std::string rutaMensaje(const QString &id, const std::string &chat = "c1")
    {
        return "empresas/e1/chats/" + chat + "/mensajes/" + s(id);
    }

    // Bea, a member of e1, on her own client of the same service.
    db::Database &entrarBea()
    {
        otra = Plataforma::conIntegrado(EnlaceIntegrado::de(e.integrado), {}, e.red);
        auto r = QCoro::waitFor(otra->auth().createUser("bea@ejemplo.com", "secreta-123"));
        EXPECT_TRUE(r.ok());
        bea = QString::fromStdString(r.value->uid);
        esperarQue([&] { return otra->database().uid() == s(bea); });
        EXPECT_TRUE(e.escribir(miembro(bea), db::Value::map({{"nombre", "Bea"}})));
        return otra->database();
    }

    // A message document as the server stores it, `seg` seconds after kT0.
    static db::Value mensaje(qint64 seg, const QString &autor, const QString &texto)
    {
        return db::Value::map({{"texto", s(texto)},
                               {"autorUid", s(autor)},
                               {"autorNombre", "Alguien"},
                               {"ts", db::Value(db::Timestamp::fromMillis(kT0 + seg * 1000))}});
    }

    // `n` messages m000..m{n-1}, one second apart, in one server batch.
    void sembrar(int n, const QString &autor, const std::string &coleccion = "empresas/e1/chats/c1/mensajes")
    {
        db::Batch b;
        for (int i = 0; i < n; ++i) {
            const std::string id = QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            b.mutations.push_back(db::Mutation::set(db::Path::parse(coleccion + "/" + id).value(),
                                                    mensaje(i, autor, QString::fromStdString("texto " + id))));
        }
        ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b)).ok());
    }

    static const db::Value *campo(const std::optional<db::Document> &d, const db::FieldPath &p)
    {
        return d ? d->get(p) : nullptr;
    }
    // The stored document once `cond` holds for it (or whatever it is after 5 s).
    std::optional<db::Document> esperarDoc(const std::string &ruta,
                                           const std::function<bool(const std::optional<db::Document> &)> &cond)
    {
        std::optional<db::Document> d;
        esperarQue([&] {
            d = e.leer(ruta);
            return cond(d);
        });
        return d;
    }
    std::vector<db::Document> consultar(const std::string &coleccion)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse(coleccion).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }

    template <typename Lista>
    static QStringList ids(const Lista &l)
    {
        QStringList r;
        for (const Mensaje &m : l)
            r.append(m.id);
        return r;
    }
};
