// Redemption of a kept join link against a real embedded service: a handle or
// code waits for the user's yes, an e-mail invitation opens a card, and each
// outcome becomes its notice or a switch of company.
#include "gate/TaInvitacionPorEnlaceModelo.h"

#include "gate/TaNube.h"
#include "gate/TaIdentidadNube.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/sesion/WorkspaceModel.h"
#include "service/CuentasServicio.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

struct Canje : ::testing::Test {
    EntornoServicio e;
    TaCanal canal{e.auth, e.callable};
    TaIdentidadNube nube{canal};
    TaIdentidadModelo identidad{&nube};
    PuertaModel puerta;
    std::unique_ptr<WorkspaceModel> ws;
    std::unique_ptr<TaInvitacionPorEnlaceModelo> m;
    QString ana;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ACM-1"}})));
        ASSERT_TRUE(e.escribir("empresas/beta", Value::map({{"nombre", "Beta"},
                                                            {"codigoInvitacion", "BET-2"},
                                                            {"requiereAprobacion", true}})));
        ws = std::make_unique<WorkspaceModel>(*e.db, ajustesLlamadaNube(canal));
        QCoro::waitFor(ws->cargar(ana));   // makes the personal space
        ASSERT_EQ(ws->activo().value_or(Empresa{}).id, "personal_" + ana);
        m = std::make_unique<TaInvitacionPorEnlaceModelo>(*ws, puerta, identidad, *e.db, canal);
    }
    // Name, handle and a proved address: nothing missing.
    void completar(const QString &uid, const QString &handle)
    {
        ASSERT_TRUE(e.integrado->cuentas().cuentas().marcarCorreoVerificado(uid.toStdString()).ok());
        const auto r = QCoro::waitFor(identidad.guardar(QStringLiteral("Persona Real"), handle));
        ASSERT_TRUE(std::holds_alternative<TaIdentidad::Datos>(r));
        QCoro::waitFor(identidad.cargar());
        ASSERT_TRUE(identidad.vigente());
        ASSERT_TRUE(identidad.falta().isEmpty()) << identidad.falta().join(",").toStdString();
    }
    bool miembro(const char *empresa)
    {
        return e.leer(std::string("empresas/") + empresa + "/usuarios/" + ana.toStdString()).has_value();
    }
    std::pair<QString, QString> aviso() const
    {
        return m->aviso() ? std::pair(m->aviso()->titulo, m->aviso()->mensaje) : std::pair<QString, QString>();
    }
};

} // namespace

TEST_F(Canje, CodigoPideConfirmacionYCambiaDeEmpresa)
{
    completar(ana, "ana.p");
    puerta.recibirURL(QUrl("tandelo://unirse?codigo=acm-1"));
    QCoro::waitFor(m->canjearSiToca());
    ASSERT_TRUE(m->confirmacion().has_value());
    EXPECT_EQ(m->confirmacion()->codigo, QStringLiteral("ACM-1"));
    EXPECT_FALSE(puerta.invitacionInicial().has_value());   // taken out of the gate
    EXPECT_FALSE(m->canjeando());
    EXPECT_FALSE(miembro("acme"));                          // nothing joined before the yes

    QCoro::waitFor(m->confirmarUnion());
    EXPECT_TRUE(miembro("acme"));
    EXPECT_EQ(ws->activo().value_or(Empresa{}).id, QStringLiteral("acme"));
    EXPECT_FALSE(m->aviso().has_value());
    EXPECT_FALSE(m->canjeando());

}

// A member opening her own company's join link (by its code or its @, the administrator who sent
// it, say) is asked nothing and told nothing: she lands in that company. A link to a company she
// is not in still asks first.
TEST_F(Canje, ElEnlaceDeMiEmpresaVaDirectoAElla)
{
    completar(ana, "ana.p");
    ASSERT_TRUE(e.escribir("empresas/acme", Value::map({{"nombre", "Acme"}, {"codigoInvitacion", "ACM-1"}, {"handle", "acme.sur"}})));
    puerta.recibirURL(QUrl("tandelo://unirse?codigo=ACM-1"));
    QCoro::waitFor(m->canjearSiToca());
    QCoro::waitFor(m->confirmarUnion());
    ASSERT_TRUE(miembro("acme"));
    const Empresa personal{"personal_" + ana, {}};
    const struct {
        const char *caso;
        const char *enlace;
        bool activaAntesPersonal;
    } casos[] = {
        {"su código, desde otra empresa", "tandelo://unirse?codigo=acm-1", true},
        {"su código, ya en ella", "https://tandelo.app/unirse?empresa=x&codigo=ACM-1", false},
        {"su @", "https://tandelo.app/unirse?empresa=acme.sur", true},
    };
    for (const auto &c : casos) {
        if (c.activaAntesPersonal) {
            ws->setActivo(personal);
            ASSERT_EQ(ws->activo().value_or(Empresa{}).id, personal.id) << c.caso;
        }
        puerta.recibirURL(QUrl(QString::fromUtf8(c.enlace)));
        QCoro::waitFor(m->canjearSiToca());
        EXPECT_FALSE(m->confirmacion().has_value()) << c.caso << ": nothing to ask";
        EXPECT_FALSE(m->aviso().has_value()) << c.caso << ": " << aviso().first.toStdString();
        EXPECT_FALSE(m->canjeando()) << c.caso;
        EXPECT_FALSE(m->enlaceEnVuelo().has_value()) << c.caso;
        EXPECT_FALSE(puerta.invitacionInicial().has_value()) << c.caso;
        EXPECT_EQ(ws->activo().value_or(Empresa{}).id, QStringLiteral("acme")) << c.caso;
    }
    // Another company's code still waits for her yes.
    puerta.recibirURL(QUrl("tandelo://unirse?codigo=BET-2"));
    QCoro::waitFor(m->canjearSiToca());
    ASSERT_TRUE(m->confirmacion().has_value());
    EXPECT_EQ(m->confirmacion()->codigo, QStringLiteral("BET-2"));
    EXPECT_FALSE(miembro("beta"));
}

TEST_F(Canje, SolicitudYDescarte)
{
    completar(ana, "ana.p");
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?codigo=bet-2"));
    QCoro::waitFor(m->canjearSiToca());
    QCoro::waitFor(m->confirmarUnion());
    EXPECT_EQ(aviso(), std::pair(QStringLiteral("Solicitud enviada"),
                                 QStringLiteral("Solicitud enviada a Beta. Espera la aprobación.")));
    EXPECT_EQ(ws->activo().value_or(Empresa{}).id, "personal_" + ana);

    // No: the link is dropped and nothing is asked.
    m->cerrarAviso();
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?codigo=acm-1"));
    QCoro::waitFor(m->canjearSiToca());
    ASSERT_TRUE(m->confirmacion().has_value());
    m->descartarUnion();
    EXPECT_FALSE(m->confirmacion().has_value());
    EXPECT_FALSE(puerta.invitacionInicial().has_value());
    EXPECT_FALSE(m->enlaceEnVuelo().has_value());
    EXPECT_FALSE(miembro("acme"));
    EXPECT_FALSE(m->aviso().has_value());

    // A kept text that carries nothing: the store's refusal, without a question.
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?nada=1"));
    QCoro::waitFor(m->canjearSiToca());
    EXPECT_FALSE(m->confirmacion().has_value());
    EXPECT_EQ(aviso(), std::pair(QStringLiteral("No se pudo entrar"),
                                 QStringLiteral("No reconocimos ese @ ni ese código. Revísalo e intenta de nuevo.")));
}

TEST_F(Canje, InvitacionPorCorreoAbreLaTarjeta)
{
    completar(ana, "ana.p");
    const auto invitar = [&](const std::string &token, const char *estado) {
        return e.escribir("invitacionesCorreo/" + service::Funciones::idInvitacionCorreo(token),
                          Value::map({{"empresaId", "acme"},
                                      {"empresaNombre", "Acme"},
                                      {"deNombre", "Bea"},
                                      {"deCorreo", "bea@x.test"},
                                      {"correo", "ana@ejemplo.com"},
                                      {"estado", estado}}));
    };
    ASSERT_TRUE(invitar("usado-1", "usada"));
    ASSERT_TRUE(invitar("tok-1", "pendiente"));

    // A used invitation: the card shows it and a join fails inside it.
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?invitacion=usado-1"));
    QCoro::waitFor(m->canjearSiToca());
    ASSERT_TRUE(m->tarjeta().has_value());
    EXPECT_EQ(m->tarjeta()->lectura.value_or(TaLecturaInvitacion{}).estado, TaEstadoInvitacion::usada);
    EXPECT_EQ(QCoro::waitFor(m->unirmeDesdeTarjeta()).value_or(""), QStringLiteral("Esa invitación ya se usó."));
    EXPECT_TRUE(m->tarjeta().has_value());
    QCoro::waitFor(m->alCerrarTarjeta());   // closed without joining, identity complete: the link is gone
    EXPECT_FALSE(puerta.invitacionInicial().has_value());
    EXPECT_FALSE(m->aviso().has_value());

    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?invitacion=tok-1&empresa=@Acme"));
    QCoro::waitFor(m->canjearSiToca());
    ASSERT_TRUE(m->tarjeta().has_value());
    EXPECT_FALSE(m->confirmacion().has_value());   // the card shows the company: no second question
    EXPECT_EQ(m->tarjeta()->handleDelEnlace, QStringLiteral("acme"));
    EXPECT_EQ(m->tarjeta()->lectura.value_or(TaLecturaInvitacion{}).empresaNombre, QStringLiteral("Acme"));
    EXPECT_EQ(m->uidTarjeta(), ana);
    // While the card is open nothing else is redeemed.
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?codigo=bet-2"));
    QCoro::waitFor(m->canjearSiToca());
    EXPECT_TRUE(puerta.invitacionInicial().has_value());

    EXPECT_FALSE(QCoro::waitFor(m->unirmeDesdeTarjeta()).has_value());
    EXPECT_TRUE(m->unidoDesdeTarjeta());
    EXPECT_TRUE(miembro("acme"));
    QCoro::waitFor(m->alCerrarTarjeta());
    EXPECT_FALSE(m->unidoDesdeTarjeta());
    EXPECT_EQ(ws->activo().value_or(Empresa{}).id, QStringLiteral("acme"));
    EXPECT_FALSE(m->aviso().has_value());
}

TEST_F(Canje, EsperaAQueLaIdentidadEsteCompleta)
{
    // A new account lacks its name and handle: the link waits in the gate.
    QCoro::waitFor(identidad.cargar());
    ASSERT_FALSE(identidad.falta().isEmpty());
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?codigo=acm-1"));
    QCoro::waitFor(m->canjearSiToca());
    EXPECT_TRUE(puerta.invitacionInicial().has_value());
    EXPECT_FALSE(m->confirmacion().has_value());
    EXPECT_FALSE(m->canjeando());

    // Nobody signed in: it waits too.
    completar(ana, "ana.p");
    e.auth->signOut();
    QCoro::waitFor(m->canjearSiToca());
    EXPECT_TRUE(puerta.invitacionInicial().has_value());
    EXPECT_FALSE(m->confirmacion().has_value());
}

TEST_F(Canje, TarjetaCerradaConIdentidadIncompletaDevuelveElEnlace)
{
    completar(ana, "ana.p");
    ASSERT_TRUE(e.escribir("invitacionesCorreo/" + service::Funciones::idInvitacionCorreo("tok-2"),
                           Value::map({{"empresaId", "acme"}, {"empresaNombre", "Acme"}, {"estado", "pendiente"}})));
    const QString enlace = QStringLiteral("https://tandelo.app/unirse?invitacion=tok-2");
    const auto abrir = [&] {
        puerta.setInvitacionInicial(enlace);
        QCoro::waitFor(m->canjearSiToca());
        return m->tarjeta().has_value();
    };
    ASSERT_TRUE(abrir());
    // Meanwhile the handle went to someone else: the identity lacks it again.
    ASSERT_TRUE(e.escribir("handles/ana.p", Value::map({{"tipo", "usuario"}, {"uid", "otra"}})));
    QCoro::waitFor(identidad.cargar());
    ASSERT_TRUE(m->identidadIncompleta());

    QCoro::waitFor(m->alCerrarTarjeta());
    EXPECT_EQ(puerta.invitacionInicial().value_or(""), enlace);   // back, to be redeemed once complete
    EXPECT_FALSE(m->enlaceEnVuelo().has_value());

    // The window goes away with a card open while the gate holds another link: this one is dropped.
    completar(ana, "ana.q");
    ASSERT_TRUE(abrir());
    ASSERT_TRUE(e.escribir("handles/ana.q", Value::map({{"tipo", "usuario"}, {"uid", "otra"}})));
    QCoro::waitFor(identidad.cargar());
    puerta.setInvitacionInicial(QStringLiteral("https://tandelo.app/unirse?codigo=bet-2"));
    m->devolverEnlaceSiToca();
    EXPECT_EQ(puerta.invitacionInicial().value_or(""), QStringLiteral("https://tandelo.app/unirse?codigo=bet-2"));
    EXPECT_FALSE(m->enlaceEnVuelo().has_value());
}
