// Commitments, decisions and reminders made from messages, written to a real embedded service.
#include "model/chats/Registros.h"
#include "support/EsperaEventos.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

using db::Value;

namespace {

// Ana is signed in and has a user document in e1 before each test. No such document is written for
// e2, which is what makes the service refuse her there.
struct EntornoMemoria : ::testing::Test {
    EntornoServicio e;
    QString ana;
    std::string yo;
    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // valid uid.
        ASSERT_FALSE(ana.isEmpty());
        yo = ana.toStdString();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + yo, Value::map({{"nombre", "Ana"}})));
    }
    // Gives a fresh record that each test changes as needed. The title carries outer spaces and a
    // newline so that a stored "Revisar el contrato" proves the trimming; the responsible person
    // and the due date are left unset.
    Registros::Memoria memoria(const char *tipo) const
    {
        Registros::Memoria m;
        m.empresaId = "e1";
        m.tipo = tipo;
        m.titulo = "  Revisar el contrato \n";
        m.chatId = "c1";
        m.origen = "General";
        m.creadorUid = ana;
        m.mensajeOrigenId = "m1";
        return m;
    }
    // Asks as the server, not as Ana, so her own permissions do not shape the answer. A failed
    // query comes back as an empty list.
    std::vector<db::Document> consultar(const std::string &ruta)
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(), db::Query(db::Path::parse(ruta).value()));
        return r.ok() ? r.value() : std::vector<db::Document>{};
    }
};

// The marker text keeps a field that is not stored apart from one stored as null. The tests below
// depend on that difference: an undated commitment has a null venceTs, while a decision has no
// venceTs at all.
Value campo(const std::optional<db::Document> &d, const char *k)
{
    return d && d->get(k) ? *d->get(k) : Value("<ausente>");
}

qint64 ms(const QDateTime &d) { return d.toMSecsSinceEpoch(); }

} // namespace

TEST_F(EntornoMemoria, CompromisoConFechaALas9YResponsableSinNombre)
{
    Registros::Memoria m = memoria("compromiso");
    m.responsableUid = "bea";
    m.responsableNombre = "Mi CUENTA";
    m.vence = QDateTime(QDate(2026, 3, 10), QTime(15, 30));
    const auto id = QCoro::waitFor(Registros::crearMemoria(*e.db, m));
    ASSERT_TRUE(id);
    const auto d = e.leer("empresas/e1/acuerdos/" + id->toStdString());
    ASSERT_TRUE(d);
    EXPECT_EQ(campo(d, "titulo"), Value("Revisar el contrato"));
    EXPECT_EQ(campo(d, "estado"), Value("Pendiente"));
    // The day is kept and the time replaced: 15:30 on 10 March is stored as 9:00 local time on 10
    // March.
    EXPECT_EQ(campo(d, "venceTs"), Value(db::Timestamp::fromMillis(ms(QDateTime(QDate(2026, 3, 10), QTime(9, 0))))));
    EXPECT_EQ(campo(d, "responsables"), Value::array({"bea"}));
    EXPECT_EQ(campo(d, "responsableUid"), Value("bea"));
    EXPECT_EQ(campo(d, "responsable"), Value(""));  // a placeholder name is not copied
    EXPECT_EQ(campo(d, "observadores"), Value::array({}));
    EXPECT_EQ(campo(d, "creadorUid"), Value(yo));
    EXPECT_EQ(campo(d, "origen"), Value("General"));
    EXPECT_EQ(campo(d, "mensajeOrigenId"), Value("m1"));
    // A commitment leaves this field out, while a decision stores it even when empty.
    EXPECT_EQ(campo(d, "justificacion"), Value("<ausente>"));
    EXPECT_EQ(campo(d, "hiloPadreId"), Value("<ausente>"));
    EXPECT_TRUE(campo(d, "ts").isTimestamp());

    // The accepted record gets its "creado" entry.
    std::vector<db::Document> actividad;
    // The entry is not ready just because crearMemoria has finished, so the test polls for it
    // instead of reading once.
    ASSERT_TRUE(esperarQue([&] {
        actividad = consultar("empresas/e1/acuerdos/" + id->toStdString() + "/actividad");
        return !actividad.empty();
    }));
    EXPECT_EQ(*actividad.front().get("entidad"), Value("acuerdo"));
    EXPECT_EQ(*actividad.front().get("titulo"), Value("Revisar el contrato"));
}

TEST_F(EntornoMemoria, CompromisoSinFechaYDecision)
{
    Registros::Memoria sinFecha = memoria("compromiso");
    sinFecha.responsableUid = "bea";
    sinFecha.responsableNombre = " Bea  Ruiz ";
    const auto c = QCoro::waitFor(Registros::crearMemoria(*e.db, sinFecha));
    ASSERT_TRUE(c);
    const auto dc = e.leer("empresas/e1/acuerdos/" + c->toStdString());
    EXPECT_TRUE(campo(dc, "venceTs").isNull());
    // Outer spaces go and the inner double space becomes one.
    EXPECT_EQ(campo(dc, "responsable"), Value("Bea Ruiz"));

    Registros::Memoria dec = memoria("decision");
    dec.mensajeOrigenId = QString();
    dec.hiloPadreId = "p1";
    // A due date is given on purpose: a decision must ignore it, so neither venceTs nor estado may
    // appear below.
    dec.vence = QDateTime(QDate(2026, 3, 10), QTime(15, 30));
    const auto d = QCoro::waitFor(Registros::crearMemoria(*e.db, dec));
    ASSERT_TRUE(d);
    const auto dd = e.leer("empresas/e1/decisiones/" + d->toStdString());
    ASSERT_TRUE(dd);
    EXPECT_EQ(campo(dd, "justificacion"), Value(""));
    EXPECT_EQ(campo(dd, "participantes"), Value::array({}));
    EXPECT_EQ(campo(dd, "estado"), Value("<ausente>"));
    EXPECT_EQ(campo(dd, "venceTs"), Value("<ausente>"));
    // With nobody responsible the uid is stored as null and the list as empty, so both fields are
    // still present.
    EXPECT_TRUE(campo(dd, "responsableUid").isNull());
    EXPECT_EQ(campo(dd, "responsables"), Value::array({}));
    EXPECT_EQ(campo(dd, "mensajeOrigenId"), Value("<ausente>"));
    EXPECT_EQ(campo(dd, "hiloPadreId"), Value("p1"));
}

TEST_F(EntornoMemoria, NadaSeEscribeSinTituloNiEmpresaYUnRechazoNoDejaActividad)
{
    Registros::Memoria m = memoria("compromiso");
    m.titulo = " \n\t ";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearMemoria(*e.db, m)));
    // The record is rebuilt so that the missing company is the sole reason for the refusal, not
    // the blank title left from before.
    m = memoria("decision");
    m.empresaId = "";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearMemoria(*e.db, m)));
    // A company Ana is not a member of: the service refuses the write.
    m = memoria("compromiso");
    m.empresaId = "e2";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearMemoria(*e.db, m)));
    // Pending work gets a chance to run first, so a write arriving late would still show up in the
    // checks below.
    girar(100);
    EXPECT_TRUE(consultar("empresas/e2/acuerdos").empty());
    EXPECT_TRUE(consultar("empresas/e1/acuerdos").empty());
}

TEST_F(EntornoMemoria, RecordatorioConYSinFecha)
{
    RelojFalso reloj(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    Registros::Recordatorio r;
    r.empresaId = "e1";
    r.uid = ana;
    r.texto = "Llamar a Bea";
    r.chatId = "c1";
    const auto sin = QCoro::waitFor(Registros::crearRecordatorio(*e.db, r, reloj));
    ASSERT_TRUE(sin);
    const auto d = e.leer("empresas/e1/usuarios/" + yo + "/recordatorios/" + sin->toStdString());
    ASSERT_TRUE(d);
    // Without a date the reminder takes the clock's current time, which the fake clock holds at
    // noon so the value can be compared exactly.
    EXPECT_EQ(campo(d, "fecha"), Value(db::Timestamp::fromMillis(ms(reloj.ahora()))));
    EXPECT_EQ(campo(d, "hecho"), Value(false));
    EXPECT_EQ(campo(d, "chatId"), Value("c1"));
    EXPECT_EQ(campo(d, "mensajeOrigenId"), Value("<ausente>"));

    // Unlike the due date of a commitment, a reminder's date keeps its time: 8:15 is stored as
    // 8:15 and not moved to 9:00.
    r.fecha = QDateTime(QDate(2026, 3, 6), QTime(8, 15));
    r.mensajeOrigenId = "m7";
    const auto con = QCoro::waitFor(Registros::crearRecordatorio(*e.db, r, reloj));
    ASSERT_TRUE(con);
    const auto c = e.leer("empresas/e1/usuarios/" + yo + "/recordatorios/" + con->toStdString());
    EXPECT_EQ(campo(c, "fecha"), Value(db::Timestamp::fromMillis(ms(*r.fecha))));
    EXPECT_EQ(campo(c, "mensajeOrigenId"), Value("m7"));

    // An empty uid yields no id, and the next case names another user's reminders, which Ana may
    // not write.
    r.uid = "";
    EXPECT_FALSE(QCoro::waitFor(Registros::crearRecordatorio(*e.db, r, reloj)));
    r.uid = "otra-persona";  // somebody else's reminders are refused
    EXPECT_FALSE(QCoro::waitFor(Registros::crearRecordatorio(*e.db, r, reloj)));
}
