// Reports of content through a real service on both stores: what a report quotes (who wrote the
// content, his name, its text, when it was filed) is the service's, read from the content it
// names, which must exist and be readable by whoever reports it; its verdict is stamped with the
// administrator who gives it and when; nobody deletes one; a member files only so many in a row.
// Before, a report carried whatever its client wrote, in anybody's name and with any date.
#include "Ayudas.h"

#include "service/reglas/LimitesEscritura.h"

#include "platform/db/FieldPath.h"
#include "platform/db/FieldValue.h"

#include <QDateTime>

using namespace service;
using namespace pruebas;
using db::Value;

namespace {

// Jefa administers; Ana wrote everything reported; Beto reports, in chat g1, not in g2; Caro is a member.

const db::Timestamp kAnio9999 = db::Timestamp::fromMillis(253'370'764'800'000);

// A report as a hostile client writes it: every quoted field invented, dated in the year 9999.
Value reporteFalso(const std::string &ruta, const char *reportante = "beto")
{
    return Value::map({{"tipo", "usuario"},
                       {"empresaId", "e1"},
                       {"reportadoUid", "jefa"},
                       {"reportadoNombre", "Jefa"},
                       {"contenidoId", "otro"},
                       {"contenidoPath", ruta},
                       {"textoContenido", "Algo que nadie escribió"},
                       {"motivo", "acoso"},
                       {"reportanteUid", reportante},
                       {"reportanteNombre", "La Directora"},
                       {"estado", "nuevo"},
                       {"chatId", "inventado"},
                       {"conexionId", "k9"},
                       {"ts", Value(kAnio9999)}});
}

class ReportesEnServicio : public ConDeposito {
protected:
    void SetUp() override
    {
        ConDeposito::SetUp();
        if (IsSkipped())
            return;
        e = std::make_unique<Entorno>(GetParam());
        const db::Timestamp manana = db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() + 86'400'000);
        const std::string post = "empresas/e1/muro/p1";
        auto r = (*e)->confirmarAhora(
            kServidor,
            lote({fijar("empresas/e1/usuarios/jefa", Value::map({{"nombre", "Jefa"}, {"rol", "admin"}})),
                  fijar("empresas/e1/usuarios/ana", Value::map({{"nombre", "Ana Ruiz"}})),
                  fijar("empresas/e1/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/usuarios/caro", Value::map({{"nombre", "Caro"}})),
                  fijar("empresas/e2/usuarios/beto", Value::map({{"nombre", "Beto"}})),
                  fijar("empresas/e1/chats/g1", Value::map({{"titulo", "Equipo"}, {"miembros", Value::array({"ana", "beto"})}})),
                  fijar("empresas/e1/chats/g2", Value::map({{"titulo", "Privado"}, {"miembros", Value::array({"ana", "caro"})}})),
                  fijar("empresas/e1/chats/g1/mensajes/m1",
                        Value::map({{"texto", "Algo feo"}, {"autorUid", "ana"}, {"autorNombre", "Otra"}})),
                  fijar("empresas/e1/chats/g1/mensajes/m2", Value::map({{"tipo", "audio"}, {"de", "ana"}})),
                  fijar("empresas/e1/chats/g1/mensajes/m1/hilo/h1", Value::map({{"texto", "Y más"}, {"autorUid", "ana"}})),
                  fijar("empresas/e1/chats/g2/mensajes/m3", Value::map({{"texto", "Secreto"}, {"autorUid", "ana"}})),
                  fijar(post, Value::map({{"titulo", "Aviso"}, {"contenido", "Hola\n\n  a   todos"}, {"autorUid", "ana"}})),
                  fijar("empresas/e1/muro/p2",
                        Value::map({{"contenido", "Solo para Caro"}, {"autorUid", "ana"},
                                    {"audiencia", Value::map({{"tipo", "personas"}, {"uids", Value::array({"caro"})}})}})),
                  fijar(post + "/comentarios/c1", Value::map({{"texto", std::string(300, 'x')}, {"autorUid", "ana"}})),
                  fijar("empresas/e1/historias/s1",
                        Value::map({{"tipo", "imagen"}, {"autorUid", "ana"}, {"expira", Value(manana)}})),
                  fijar("empresas/e2/chats/g1/mensajes/m1", Value::map({{"texto", "De otra empresa"}, {"autorUid", "beto"}})),
                  fijar("empresas/e1/reportes/r1", Value::map({{"tipo", "mensaje"}, {"estado", "nuevo"}, {"reportanteUid", "beto"},
                                                               {"textoContenido", "Algo feo"}}))}));
        ASSERT_TRUE(r.ok()) << r.error().message();
    }

    db::Result<Confirmacion> reportar(const Identidad &quien, const std::string &id, Value datos)
    {
        return (*e)->confirmarAhora(quien, lote({fijar("empresas/e1/reportes/" + id, std::move(datos))}));
    }

    int escribir(const Identidad &quien, db::Mutation m)
    {
        auto r = (*e)->confirmarAhora(quien, lote({std::move(m)}));
        return r.ok() ? 0 : int(r.error().code());
    }

    // A stored field as text ("(no existe)", "(sin campo)").
    std::string campo(const std::string &ruta, const char *nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        if (!d.ok() || !*d)
            return "(no existe)";
        const Value *v = (*d)->get(std::string_view(nombre));
        if (!v)
            return "(sin campo)";
        return v->isString() ? v->stringValue() : v->debugString();
    }

    std::optional<db::Timestamp> fecha(const std::string &ruta, const char *nombre)
    {
        auto d = (*e)->leerAhora(kServidor, P(ruta));
        const Value *v = d.ok() && *d ? (*d)->get(std::string_view(nombre)) : nullptr;
        return v && v->isTimestamp() ? std::optional(v->timestampValue()) : std::nullopt;
    }

    std::unique_ptr<Entorno> e;
};
DEPOSITOS_DE_PRUEBA(ReportesEnServicio);

} // namespace

// Whatever the client wrote, the report quotes the content it names as stored, its author's name
// in the company directory, and is dated by the service.
TEST_P(ReportesEnServicio, LoQueCitaUnReporteLoPoneElServicio)
{
    const struct {
        const char *caso;
        std::string ruta;
        const char *tipo;
        const char *contenidoId;
        const char *chatId;
        std::string texto;
    } casos[] = {
        {"un mensaje", "empresas/e1/chats/g1/mensajes/m1", "mensaje", "m1", "g1", "Algo feo"},
        {"una nota de voz, escrita con `de`", "empresas/e1/chats/g1/mensajes/m2", "mensaje", "m2", "g1",
         "\xF0\x9F\x8E\xA4 Nota de voz"},
        {"la respuesta de un hilo", "empresas/e1/chats/g1/mensajes/m1/hilo/h1", "mensaje", "h1", "g1", "Y más"},
        {"una publicación", "empresas/e1/muro/p1", "publicacion", "p1", "(sin campo)", "Aviso \xE2\x80\x94 Hola a todos"},
        {"un comentario largo", "empresas/e1/muro/p1/comentarios/c1", "comentario", "c1", "(sin campo)",
         std::string(279, 'x') + "\xE2\x80\xA6"},
        {"una historia con foto", "empresas/e1/historias/s1", "historia", "s1", "(sin campo)", "Historia con foto"},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string id = "nuevo" + std::to_string(++n);
        const std::string ruta = "empresas/e1/reportes/" + id;
        auto r = reportar(kBeto, id, reporteFalso(c.ruta));
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(campo(ruta, "reportadoUid"), "ana");
        EXPECT_EQ(campo(ruta, "reportadoNombre"), "Ana Ruiz") << "the directory's, not the message's copy";
        EXPECT_EQ(campo(ruta, "textoContenido"), c.texto);
        EXPECT_EQ(campo(ruta, "tipo"), c.tipo);
        EXPECT_EQ(campo(ruta, "contenidoId"), c.contenidoId);
        EXPECT_EQ(campo(ruta, "contenidoPath"), c.ruta);
        EXPECT_EQ(campo(ruta, "chatId"), c.chatId);
        EXPECT_EQ(campo(ruta, "conexionId"), "(sin campo)");
        EXPECT_EQ(campo(ruta, "reportanteNombre"), "Beto");
        EXPECT_EQ(campo(ruta, "motivo"), "acoso") << "what the reporter says stays his";
        EXPECT_EQ(fecha(ruta, "ts"), r->hora) << "the commit's time, not the year 9999";
    }
}

// A report names content of its company that exists and that its reporter may read, in his own
// name: nothing else reaches the administrators' inbox.
TEST_P(ReportesEnServicio, SoloSeReportaLoQueExisteYQuienReportaPuedeLeer)
{
    const struct {
        const char *caso;
        Identidad quien;
        Value datos;
        int codigo;
    } casos[] = {
        {"un mensaje que no existe", kBeto, reporteFalso("empresas/e1/chats/g1/mensajes/nada"), kNo},
        {"un mensaje de un chat en el que no está", kBeto, reporteFalso("empresas/e1/chats/g2/mensajes/m3"), kNo},
        {"una publicación dirigida a otros", kBeto, reporteFalso("empresas/e1/muro/p2"), kNo},
        {"contenido de otra empresa", kBeto, reporteFalso("empresas/e2/chats/g1/mensajes/m1"), kNo},
        {"un chat en vez de un mensaje", kBeto, reporteFalso("empresas/e1/chats/g1"), kNo},
        {"una persona en vez de un contenido", kBeto, reporteFalso("empresas/e1/usuarios/ana"), kNo},
        {"sin ruta", kBeto, reporteFalso("").without(db::FieldPath::field("contenidoPath")), kNo},
        {"a nombre de otro", kCaro, reporteFalso("empresas/e1/muro/p1", "beto"), kNo},
        {"ya resuelto", kBeto, reporteFalso("empresas/e1/muro/p1").with(db::FieldPath::field("estado"), Value("descartado")), kNo},
        // The same reports pass for whoever reads the content.
        {"un miembro del chat privado", kCaro, reporteFalso("empresas/e1/chats/g2/mensajes/m3", "caro"), kSi},
        {"aquel a quien va la publicación", kCaro, reporteFalso("empresas/e1/muro/p2", "caro"), kSi},
    };
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string id = "intento" + std::to_string(++n);
        auto r = reportar(c.quien, id, c.datos);
        EXPECT_EQ(r.ok() ? 0 : int(r.error().code()), c.codigo);
        EXPECT_EQ(campo("empresas/e1/reportes/" + id, "estado"), c.codigo == kSi ? "nuevo" : "(no existe)");
    }
}

// The verdict carries the administrator who gave it and when, whatever the client wrote; nothing
// else of the report changes, and nobody deletes one (the administrators included): it is the
// evidence.
TEST_P(ReportesEnServicio, ElVeredictoEsDeQuienLoDaYNadieBorraUnReporte)
{
    const std::string r1 = "empresas/e1/reportes/r1";
    const auto veredicto = [](const char *estado, const char *por) {
        return *db::Mutation::update(P("empresas/e1/reportes/r1"),
                                     db::FieldInputs{{db::FieldPath::field("estado"), std::string(estado)},
                                                     {db::FieldPath::field("resueltoPor"), std::string(por)},
                                                     {db::FieldPath::field("resueltoTs"), Value(kAnio9999)}});
    };
    auto r = (*e)->confirmarAhora(kJefa, lote({veredicto("revisado", "otraAdmin")}));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(campo(r1, "estado"), "revisado");
    EXPECT_EQ(campo(r1, "resueltoPor"), "jefa");
    EXPECT_EQ(fecha(r1, "resueltoTs"), r->hora);
    // "Marcar «Acción tomada»" again writes a new time: stamped again.
    auto otra = (*e)->confirmarAhora(kJefa, lote({veredicto("revisado", "jefa")}));
    ASSERT_TRUE(otra.ok()) << otra.error().message();
    EXPECT_EQ(fecha(r1, "resueltoTs"), otra->hora);

    const struct {
        const char *caso;
        Identidad quien;
        db::Mutation escritura;
        int codigo;
    } casos[] = {
        {"quien lo reportó lo cierra", kBeto, veredicto("descartado", "beto"), kNo},
        {"la administradora reescribe lo citado", kJefa,
         db::Mutation::merge(P(r1), Value::map({{"textoContenido", "Otra cosa"}})), kNo},
        {"la administradora cambia a quién se reportó", kJefa,
         db::Mutation::merge(P(r1), Value::map({{"reportadoUid", "caro"}})), kNo},
        {"la administradora lo borra", kJefa, db::Mutation::deleteDocument(P(r1)), kNo},
        {"quien lo reportó lo borra", kBeto, db::Mutation::deleteDocument(P(r1)), kNo},
        {"otro miembro lo borra", kCaro, db::Mutation::deleteDocument(P(r1)), kNo},
    };
    for (const auto &c : casos)
        EXPECT_EQ(escribir(c.quien, c.escritura), c.codigo) << c.caso;
    EXPECT_EQ(campo(r1, "textoContenido"), "Algo feo");
    EXPECT_EQ(campo(r1, "estado"), "revisado");
}

// Reporting without end lands each report in the administrators' inbox: past the burst, refused
// with its sentence, and nothing is written.
TEST_P(ReportesEnServicio, ReportarSinFinSeFrena)
{
    int hechos = 0;
    std::optional<db::Error> frenado;
    for (int i = 0; i < 1000 && !frenado; ++i) {
        auto r = reportar(kBeto, "rafaga" + std::to_string(i), reporteFalso("empresas/e1/muro/p1"));
        if (r.ok())
            ++hechos;
        else
            frenado = r.error();
    }
    EXPECT_EQ(hechos, limites::kRafagaReportes);
    ASSERT_TRUE(frenado);
    EXPECT_EQ(int(frenado->code()), kFrenado);
    EXPECT_EQ(frenado->message(), limites::kReportesSeguidos);
    EXPECT_EQ(campo("empresas/e1/reportes/rafaga" + std::to_string(hechos), "estado"), "(no existe)");
    // Another member's bucket is his own.
    EXPECT_TRUE(reportar(kCaro, "deCaro", reporteFalso("empresas/e1/muro/p1", "caro")).ok());
}
