// The queue's upload journal on a real journal folder and a real embedded service: records of
// queued files, their fate on a company or account change, and the resume after a restart (a new
// journal and queue on the same folder, as a new process would have).
#include "chat/ColaAdjuntos.h"
#include "media/subidas/TaDiarioCola.h"
#include "support/ServicioDePrueba.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using db::Value;

namespace {

// An upload that ends when the test says so.
struct SubidaQueEspera : SubidaMedios {
    std::optional<ResultadoSubida> resultado;
    std::optional<PeticionSubida> peticion;
    QTimer listo;
    SubidaQueEspera() { listo.setSingleShot(true); }
    QCoro::Task<ResultadoSubida> subir(PeticionSubida p) override
    {
        peticion = p;
        resultado.reset();
        co_await qCoro(&listo, &QTimer::timeout);
        co_return resultado.value_or(ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}});
    }
    double fraccion() const override { return 0; }
    void cancelar() override { terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}}); }
    void limpiarTemporales() override {}
    void terminar(ResultadoSubida r)
    {
        resultado = std::move(r);
        listo.start(0);
    }
};

// One copy of the app: its journal on the shared folder and its queue.
struct Proceso {
    TaDiarioDisco disco;
    TaDiarioCola diario;
    ColaAdjuntos cola;
    QList<SubidaQueEspera *> subidas;
    QStringList objetosBorrados;
    Proceso(const QString &carpeta, db::Database *db) : disco(carpeta), diario(disco, db)
    {
        cola.fijarBase(db);
        cola.fijarDiario(&diario);
        cola.fabricaSubida = [this] {
            auto s = std::make_shared<SubidaQueEspera>();
            subidas << s.get();
            return s;
        };
        cola.borrarObjeto = [this](const QString &r) { objetosBorrados << r; };
    }
    SubidaQueEspera *enCurso(int i)
    {
        esperarQue([&] { return subidas.size() > i && subidas[i]->peticion.has_value(); });
        return subidas.size() > i && subidas[i]->peticion ? subidas[i] : nullptr;
    }
};

struct Diario : ::testing::Test {
    EntornoServicio e;
    QString ana;
    QTemporaryDir archivos, journal;

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1",
                               Value::map({{"titulo", "Uno"}, {"miembros", Value::array({Value(ana.toStdString())})}})));
        // A company she no longer belongs to: its messages are refused to her.
        ASSERT_TRUE(e.escribir("empresas/e2/chats/ajeno", Value::map({{"titulo", "Otro"}, {"miembros", Value::array({Value("bea")})}})));
        ASSERT_TRUE(e.escribir("empresas/e2/chats/ajeno/mensajes/m1", Value::map({{"texto", ""}, {"subiendo", true}})));
    }
    DestinoAdjuntoChat destino(const QString &chat = QStringLiteral("c1")) const
    {
        return {QStringLiteral("e1"), chat, ana, QStringLiteral("Ana"), false, {}};
    }
    QString archivo(const QString &nombre, const QByteArray &datos = "contenido")
    {
        QFile f(archivos.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    // Queues one file in a first process and leaves it uploading when that process goes.
    QString dejarAMedias(const QString &nombre)
    {
        Proceso uno(journal.path(), e.db);
        EXPECT_TRUE(uno.cola.encolar({TaAdjuntoListo{archivo(nombre), QStringLiteral("pie"), std::nullopt, false}}, destino()));
        EXPECT_TRUE(uno.enCurso(0));
        EXPECT_TRUE(esperarQue([&] { return uno.cola.envios()[0]->enDiario; }));
        return uno.cola.envios()[0]->entradaId;
    }
    std::size_t publicados()
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/chats/c1/mensajes").value()));
        return r.ok() ? r.value().size() : 0;
    }
};

} // namespace

TEST_F(Diario, UnaSubidaCortadaSeRetomaAlVolver)
{
    const QString id = dejarAMedias(QStringLiteral("informe.pdf"));
    ASSERT_FALSE(id.isEmpty());

    // The next start: the record is there with its private copy, and the upload starts again.
    Proceso dos(journal.path(), e.db);
    ASSERT_EQ(dos.disco.entradas().size(), 1);
    const TaDiarioEntrada antes = dos.disco.entradas()[0];
    EXPECT_EQ(antes.uid, ana);
    EXPECT_EQ(antes.destino.pie, "pie");
    QCoro::waitFor(dos.cola.retomarDiario(ana, QStringLiteral("e1")));
    ASSERT_EQ(dos.cola.envios().size(), 1);
    const EnvioPtr item = dos.cola.envios()[0];
    EXPECT_TRUE(item->siguioSola);
    EXPECT_TRUE(item->enDiario);
    EXPECT_EQ(item->nombre, "informe.pdf");
    EXPECT_TRUE(item->origen.startsWith(journal.path())) << item->origen.toStdString();
    EXPECT_EQ(dos.disco.entrada(id)->intentosAuto, 1);
    SubidaQueEspera *s = dos.enCurso(0);
    ASSERT_TRUE(s);
    MedioSubido m;
    m.tipo = TipoMedio::archivo;
    m.url = QStringLiteral("http://127.0.0.1/x");
    m.rutaStorage = QStringLiteral("empresas/e1/chats/c1/1-informe.pdf");
    m.nombre = QStringLiteral("informe.pdf");
    s->terminar({m, std::nullopt});
    ASSERT_TRUE(esperarQue([&] { return dos.cola.envios().isEmpty(); }));
    EXPECT_TRUE(esperarQue([&] { return publicados() == 1; }));
    // Published: the record and its copy are gone.
    EXPECT_FALSE(dos.disco.entrada(id));
    EXPECT_FALSE(QDir(journal.filePath(id)).exists());
}

TEST_F(Diario, UnVideoRecodificadoQuedaEnElDiarioYNoSeRecodificaAlRetomar)
{
    QString id, guardada;
    {
        Proceso uno(journal.path(), e.db);
        ASSERT_TRUE(uno.cola.encolar({TaAdjuntoListo{archivo("obra.mkv"), {}, std::nullopt, false}}, destino()));
        SubidaQueEspera *s = uno.enCurso(0);
        ASSERT_TRUE(s);
        ASSERT_TRUE(esperarQue([&] { return uno.cola.envios()[0]->enDiario; }));
        id = uno.cola.envios()[0]->entradaId;
        // The upload hands over its fresh copy: it moves into the record's "c/" folder.
        ASSERT_TRUE(s->guardarComprimido);
        const QString copia = archivo("obra-720.mp4", "recodificado");
        const std::optional<QString> nueva = s->guardarComprimido(copia);
        ASSERT_TRUE(nueva);
        EXPECT_EQ(*nueva, QDir(journal.filePath(id)).filePath("c/obra-720.mp4"));
        EXPECT_FALSE(QFile::exists(copia));
        EXPECT_TRUE(QFile::exists(*nueva));
        EXPECT_EQ(uno.cola.envios()[0]->comprimidoDiario, nueva);
        const std::optional<TaDiarioEntrada> r = uno.disco.entrada(id);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->archivos[0].comprimido);
        EXPECT_EQ(r->archivos[0].localComprimido, "c/obra-720.mp4");
        guardada = *nueva;
    }

    // The next start sends that copy instead of encoding the video again.
    {
        Proceso dos(journal.path(), e.db);
        QCoro::waitFor(dos.cola.retomarDiario(ana, QStringLiteral("e1")));
        SubidaQueEspera *s = dos.enCurso(0);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->peticion->copiaDelDiario, guardada);
        dos.cola.vaciar(MotivoVaciar::cambioDeEmpresa);   // kept for a later start
    }

    // A record whose copy is gone, or whose copy path leaves its folder, never points at one.
    const struct {
        const char *nombre;
        QString localComprimido;
        bool quitarCopia;
        bool vuelve;   // the record still gives an item (its file uploads again, re-encoded)
    } casos[] = {
        {"copia desaparecida", QStringLiteral("c/obra-720.mp4"), true, true},
        {"fuera de su carpeta", QStringLiteral("c/../../afuera.mp4"), false, false},
        {"otro prefijo", QStringLiteral("0/obra.mkv"), false, false},
    };
    for (const auto &c : casos) {
        Proceso tres(journal.path(), e.db);
        std::optional<TaDiarioEntrada> r = tres.disco.entrada(id);
        ASSERT_TRUE(r) << c.nombre;
        r->archivos[0].localComprimido = c.localComprimido;
        if (c.quitarCopia)
            QFile::remove(guardada);
        TaDiarioEntrada tocada = *r;
        // As a foreign process could have written it, bypassing the journal's own checks.
        const std::optional<EnvioAdjunto> item = tres.diario.envioDesde(tocada);
        ASSERT_EQ(item.has_value(), c.vuelve) << c.nombre;
        if (item) {
            EXPECT_FALSE(item->comprimidoDiario) << c.nombre;
        }
    }
}

TEST_F(Diario, UnMarcadorRetomadoLateYSeCompletaEnSuSitio)
{
    // A placeholder message still saying "uploading", and its record.
    ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/ph",
                           Value::map({{"tipo", "archivo"}, {"nombre", "largo.pdf"}, {"subiendo", true},
                                       {"autorUid", ana.toStdString()}})));
    const QString id = dejarAMedias(QStringLiteral("largo.pdf"));
    {
        TaDiarioDisco disco(journal.path());
        std::optional<TaDiarioEntrada> r = disco.entrada(id);
        ASSERT_TRUE(r);
        r->mensajeId = QStringLiteral("ph");
        r->rutaDoc = r->rutaDocDe(QStringLiteral("ph"));
        ASSERT_TRUE(disco.guardar(*r));
    }
    Proceso dos(journal.path(), e.db);
    dos.diario.latidoMs = 1000;   // the heartbeat's shortest interval
    QCoro::waitFor(dos.cola.retomarDiario(ana, QStringLiteral("e1")));
    ASSERT_EQ(dos.cola.envios().size(), 1);
    EXPECT_EQ(dos.cola.envios()[0]->mensajePendiente, QStringLiteral("empresas/e1/chats/c1/mensajes/ph"));
    const auto por = [&] {
        const std::optional<db::Document> d = e.leer("empresas/e1/chats/c1/mensajes/ph");
        const Value *v = d ? d->get(db::FieldPath{"latidoSubida", "por"}) : nullptr;
        return v && v->isString() ? QString::fromStdString(v->stringValue()) : QString();
    };
    // The resume mark, then the running upload's beat.
    EXPECT_TRUE(esperarQue([&] { return por() == QLatin1String("diario"); }));
    SubidaQueEspera *s = dos.enCurso(0);
    ASSERT_TRUE(s);
    EXPECT_TRUE(esperarQue([&] { return por() == QLatin1String("larga"); }));
    // Uploaded: completed in place, no other message.
    MedioSubido m;
    m.tipo = TipoMedio::archivo;
    m.url = QStringLiteral("http://127.0.0.1/largo");
    m.rutaStorage = QStringLiteral("empresas/e1/chats/c1/9-largo.pdf");
    m.nombre = QStringLiteral("otro-nombre.pdf");
    s->terminar({m, std::nullopt});
    std::optional<db::Document> d;
    ASSERT_TRUE(esperarQue([&] {
        d = e.leer("empresas/e1/chats/c1/mensajes/ph");
        return d && d->get(db::FieldPath{"url"});
    }));
    EXPECT_FALSE(d->get(db::FieldPath{"subiendo"}));
    EXPECT_EQ(d->get(db::FieldPath{"nombre"})->stringValue(), "largo.pdf");   // never rewritten
    EXPECT_TRUE(esperarQue([&] { return dos.cola.envios().isEmpty(); }));
    EXPECT_EQ(publicados(), 1u);
    EXPECT_FALSE(dos.disco.entrada(id));
}

TEST_F(Diario, UnRechazoAlRetomarMarcaFalloYNoBorraNada)
{
    // A record whose message lives where the user may no longer read.
    const QString id = dejarAMedias(QStringLiteral("plano.pdf"));
    {
        TaDiarioDisco disco(journal.path());
        std::optional<TaDiarioEntrada> r = disco.entrada(id);
        ASSERT_TRUE(r);
        r->empresaId = QStringLiteral("e2");
        r->destino.chatId = QStringLiteral("ajeno");
        r->mensajeId = QStringLiteral("m1");
        r->rutaDoc = r->rutaDocDe(QStringLiteral("m1"));
        r->archivos[0].rutaStorage = QStringLiteral("empresas/e2/chats/ajeno/1-plano.pdf");
        ASSERT_TRUE(disco.guardar(*r));
    }
    Proceso dos(journal.path(), e.db);
    QCoro::waitFor(dos.cola.retomarDiario(ana, QStringLiteral("e2")));
    ASSERT_EQ(dos.cola.envios().size(), 1);
    const EnvioPtr item = dos.cola.envios()[0];
    EXPECT_EQ(item->estado, EstadoEnvioAdjunto::fallo(QStringLiteral("No se envió.")));
    EXPECT_TRUE(item->reintentable);
    // Nothing deleted: the record, its private copy, the stored object.
    EXPECT_TRUE(dos.disco.entrada(id));
    EXPECT_TRUE(QFile::exists(item->origen));
    EXPECT_TRUE(dos.objetosBorrados.isEmpty());
    girar(50);
    EXPECT_TRUE(dos.subidas.isEmpty() || !dos.subidas[0]->peticion);   // nothing uploads on its own
}

TEST_F(Diario, UnResumidoRechazadoAlSubirConservaSuCopia)
{
    const QString id = dejarAMedias(QStringLiteral("acta.pdf"));
    Proceso dos(journal.path(), e.db);
    QCoro::waitFor(dos.cola.retomarDiario(ana, QStringLiteral("e1")));
    ASSERT_EQ(dos.cola.envios().size(), 1);
    const EnvioPtr item = dos.cola.envios()[0];
    SubidaQueEspera *s = dos.enCurso(0);
    ASSERT_TRUE(s);
    s->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinPermiso}});
    ASSERT_TRUE(esperarQue([&] { return item->estado.caso == EstadoEnvioAdjunto::Caso::fallo; }));
    EXPECT_TRUE(item->reintentable);
    // The file it uploads from is the journal's copy: it stays for the retry, and so does the record.
    EXPECT_TRUE(QFile::exists(item->origen));
    ASSERT_TRUE(dos.disco.entrada(id));
    EXPECT_EQ(dos.disco.entrada(id)->estado, TaDiarioEstado::fallida);
    // Retried, it uploads again from that copy.
    dos.cola.reintentarJuntos({item});
    ASSERT_TRUE(esperarQue([&] { return s->peticion && s->listo.isActive() == false && item->estado.caso == EstadoEnvioAdjunto::Caso::subiendo; }));
    EXPECT_EQ(s->peticion->archivo, item->origen);
}

TEST_F(Diario, CambioDeEmpresaGuardaCambioDeCuentaOlvida)
{
    const struct {
        MotivoVaciar motivo;
        bool queda;
    } casos[] = {{MotivoVaciar::cambioDeEmpresa, true}, {MotivoVaciar::cambioDeCuenta, false}};
    for (const auto &c : casos) {
        Proceso p(journal.path(), e.db);
        ASSERT_TRUE(p.cola.encolar({TaAdjuntoListo{archivo("x.pdf"), {}, std::nullopt, false}}, destino()));
        ASSERT_TRUE(esperarQue([&] { return p.cola.envios()[0]->enDiario; }));
        const QString id = p.cola.envios()[0]->entradaId;
        p.cola.vaciar(c.motivo);
        EXPECT_TRUE(p.cola.envios().isEmpty());
        EXPECT_EQ(p.disco.entrada(id).has_value(), c.queda) << int(c.motivo);
        EXPECT_EQ(QDir(journal.filePath(id)).exists(), c.queda) << int(c.motivo);
        EXPECT_FALSE(p.disco.tomada(id));   // a later pass may take it
        p.disco.borrar(id);
    }
    // A discarded item takes its record with it; the user's own file stays.
    Proceso p(journal.path(), e.db);
    const QString suyo = archivo("y.pdf");
    ASSERT_TRUE(p.cola.encolar({TaAdjuntoListo{suyo, {}, std::nullopt, false}}, destino()));
    ASSERT_TRUE(esperarQue([&] { return p.cola.envios()[0]->enDiario; }));
    const QString id = p.cola.envios()[0]->entradaId;
    p.cola.cancelar(p.cola.envios()[0]->id);
    EXPECT_FALSE(p.disco.entrada(id));
    EXPECT_TRUE(QFile::exists(suyo));
}

TEST_F(Diario, UnaColaQueSeVaNoSueltaLosGanchosDeLaNueva)
{
    TaDiarioDisco disco(journal.path());
    TaDiarioCola diario(disco, e.db);
    auto vieja = std::make_unique<ColaAdjuntos>();
    vieja->fijarDiario(&diario);
    ColaAdjuntos nueva;
    nueva.fijarDiario(&diario);   // the next window's queue, before the old one goes
    vieja.reset();
    EXPECT_TRUE(diario.alRetomar);
    EXPECT_TRUE(diario.sesionVigente);
    EXPECT_EQ(diario.duenoHooks, &nueva);
}

TEST(DiarioColaGrupos, AgruparYRepresentante)
{
    const auto entrada = [](const char *id, double creada, std::optional<qint64> orden, std::optional<QString> grupo,
                            TaDiarioEstado estado = TaDiarioEstado::subiendo) {
        TaDiarioEntrada e;
        e.id = QString::fromLatin1(id);
        e.creada = creada;
        e.destino.orden = orden;
        e.destino.grupo = grupo;
        e.estado = estado;
        e.archivoListo = true;
        return e;
    };
    const QList<QList<TaDiarioEntrada>> g = TaDiarioCola::agrupar({
        entrada("c", 30, 1, std::nullopt),
        entrada("a2", 20, 5, QStringLiteral("G")),
        entrada("a1", 25, 4, QStringLiteral("G"), TaDiarioEstado::fallida),
        entrada("b", 10, std::nullopt, std::nullopt),
    });
    QStringList vista;
    for (const auto &grupo : g) {
        QStringList ids;
        for (const auto &e : grupo)
            ids << e.id;
        vista << ids.join(QLatin1Char('+'));
    }
    EXPECT_EQ(vista, (QStringList{"b", "a1+a2", "c"}));
    const TaDiarioEntrada r = TaDiarioCola::representante(g[1]);
    EXPECT_EQ(r.id, "a1");
    EXPECT_EQ(r.creada, 20);
    EXPECT_EQ(r.estado, TaDiarioEstado::fallida);
}
