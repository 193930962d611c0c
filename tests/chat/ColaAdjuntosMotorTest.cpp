// The attachment queue's engine: enqueueing, one upload at a time, turns per chat or thread,
// failures, retries, cancel and removal, with uploads the test finishes when it says so, and the
// messages and chat trail it publishes, read back from a real embedded service.
#include "chat/ColaAdjuntos.h"
#include "chat/conversacion/FilasConversacion.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "support/AudioDePrueba.h"
#include "support/ImagenesDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "support/VideoDePrueba.h"

#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

using db::Value;

namespace {

// An upload that ends when the test gives it a result (or when it is cancelled).
struct SubidaDePrueba : SubidaMedios {
    QStringList *anotaciones;
    std::optional<ResultadoSubida> resultado;
    std::optional<PeticionSubida> peticion;
    int subidas = 0;
    double parte = 0;
    QTimer listo;
    explicit SubidaDePrueba(QStringList *a) : anotaciones(a) { listo.setSingleShot(true); }
    QCoro::Task<ResultadoSubida> subir(PeticionSubida p) override
    {
        peticion = p;
        ++subidas;
        *anotaciones << QStringLiteral("sube ") + QFileInfo(p.archivo).fileName();
        resultado.reset();
        if (!resultado)
            co_await qCoro(&listo, &QTimer::timeout);
        co_return *std::exchange(resultado, std::nullopt);
    }
    double fraccion() const override { return parte; }
    void cancelar() override
    {
        *anotaciones << QStringLiteral("cancelar");
        terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}});
    }
    void limpiarTemporales() override {}
    void terminar(ResultadoSubida r)
    {
        resultado = std::move(r);
        listo.start(0);
    }
    void avanzar(double f)
    {
        parte = f;
        if (alCambiar)
            alCambiar();
    }
};

MedioSubido medio(TipoMedio tipo, const QString &ruta, std::optional<QString> nombre = std::nullopt)
{
    MedioSubido m;
    m.tipo = tipo;
    m.rutaStorage = ruta;
    m.url = QStringLiteral("http://127.0.0.1/o/") + ruta;
    m.nombre = std::move(nombre);
    m.tamano = 1234;
    return m;
}

struct Motor : ::testing::Test {
    EntornoServicio e;
    QString ana;
    // Declared before the queue: its destructor cancels the uploads still running, which note it.
    QStringList anotaciones;
    QStringList objetosBorrados;
    ColaAdjuntos cola;
    QTemporaryDir carpeta;
    QList<SubidaDePrueba *> subidas;   // in order of creation, owned by their items

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.com");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + ana.toStdString(), Value::map({{"nombre", "Ana"}})));
        for (const char *chat : {"c1", "c2", "nota"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/chats/") + chat,
                                   Value::map({{"titulo", "Uno"}, {"miembros", Value::array({Value(ana.toStdString())})}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1/mensajes/p1",
                               Value::map({{"texto", "padre"}, {"autorUid", ana.toStdString()}, {"hilo", std::int64_t(2)}})));
        cola.fijarBase(e.db);
        cola.fabricaSubida = [this] {
            auto s = std::make_shared<SubidaDePrueba>(&anotaciones);
            subidas << s.get();
            return s;
        };
        cola.borrarObjeto = [this](const QString &ruta) { objetosBorrados << ruta; };
    }

    DestinoAdjuntoChat destino(const QString &chat = QStringLiteral("c1"), const QString &hilo = {}, bool nota = false)
    {
        return {QStringLiteral("e1"), chat, ana, QStringLiteral("Ana"), nota, hilo};
    }
    QString archivo(const QString &nombre, const QByteArray &datos = "datos")
    {
        QFile f(carpeta.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    QList<TaAdjuntoListo> listos(const QStringList &nombres, const QString &pie = {})
    {
        QList<TaAdjuntoListo> r;
        for (const QString &n : nombres)
            r << TaAdjuntoListo{archivo(n), pie, std::nullopt, false};
        return r;
    }
    // Waits until the upload number `i` has been started.
    SubidaDePrueba *subidaEnCurso(int i)
    {
        esperarQue([&] { return subidas.size() > i && subidas[i]->peticion.has_value(); });
        return subidas.size() > i ? subidas[i] : nullptr;
    }
    std::vector<db::Document> mensajes(const std::string &coleccion, std::size_t cuantos)
    {
        std::vector<db::Document> docs;
        esperarQue([&] {
            auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                                 db::Query(db::Path::parse(coleccion).value()));
            docs = r.ok() ? r.value() : std::vector<db::Document>{};
            return docs.size() >= cuantos;
        });
        return docs;
    }
    static QString texto(const db::Document &d, const char *campo)
    {
        const Value *v = d.get(db::FieldPath{campo});
        return v && v->isString() ? QString::fromStdString(v->stringValue()) : QString();
    }
};

} // namespace

TEST_F(Motor, EncolarDaTurnosSeguidosYAvisaDeLasCarpetas)
{
    QDir(carpeta.path()).mkdir(QStringLiteral("fotos"));
    QSignalSpy avisos(&cola, &ColaAdjuntos::avisoCambio);
    QList<TaAdjuntoListo> entrada = listos({"a.pdf"});
    entrada << TaAdjuntoListo{carpeta.filePath("fotos"), {}, std::nullopt, false};
    entrada << listos({"b.txt"});
    entrada << TaAdjuntoListo{archivo("grabacion.m4a"), {}, QStringLiteral("Nota de voz"), true};
    ASSERT_TRUE(cola.encolar(entrada, destino()));
    ASSERT_EQ(cola.envios().size(), 3);
    EXPECT_EQ(cola.aviso(), QStringLiteral("«fotos» es una carpeta. Comprímela en un .zip y arrástrala otra vez."));
    EXPECT_EQ(cola.envios()[0]->turno, 1);
    EXPECT_EQ(cola.envios()[1]->turno, 2);
    EXPECT_EQ(cola.envios()[0]->nombre, "a.pdf");
    EXPECT_EQ(cola.envios()[0]->bytes, 5);
    EXPECT_EQ(cola.envios()[2]->nombre, "Nota de voz");
    EXPECT_TRUE(cola.envios()[2]->esNotaDeVoz());
    EXPECT_FALSE(cola.envios()[0]->esNotaDeVoz());
    // The same folder again: the same text, nobody told.
    EXPECT_FALSE(cola.encolar({TaAdjuntoListo{carpeta.filePath("fotos"), {}, std::nullopt, false}}, destino()));
    EXPECT_EQ(avisos.count(), 1);
    // Turns keep growing across chats and threads; listings keep chats and threads apart.
    ASSERT_TRUE(cola.encolar(listos({"c.pdf"}), destino("c2")));
    ASSERT_TRUE(cola.encolar(listos({"d.pdf"}), destino("c1", "p1")));
    EXPECT_EQ(cola.envios().last()->turno, 5);
    EXPECT_EQ(cola.envios(QStringLiteral("c1"), {}).size(), 3);
    EXPECT_EQ(cola.envios(QStringLiteral("c1"), QStringLiteral("p1")).size(), 1);
    EXPECT_EQ(cola.envios(QStringLiteral("c2"), {}).size(), 1);
    // Two pictures and a file as an album: the pictures share a group, the file has none.
    ASSERT_TRUE(cola.encolar(listos({"x.jpg", "y.jpg", "z.pdf"}), destino(), std::nullopt, false, true));
    const auto n = cola.envios().size();
    ASSERT_TRUE(cola.envios()[n - 3]->grupo);
    EXPECT_EQ(cola.envios()[n - 3]->grupo, cola.envios()[n - 2]->grupo);
    EXPECT_FALSE(cola.envios()[n - 1]->grupo);
    ASSERT_TRUE(cola.encolar(listos({"w.jpg"}), destino(), std::nullopt, false, true));
    EXPECT_FALSE(cola.envios().last()->grupo);   // one picture forms no album
}

TEST_F(Motor, UnaSubidaALaVezYSePublicaEnElOrdenEntregado)
{
    ASSERT_TRUE(cola.encolar(listos({"uno.pdf", "dos.pdf"}, QStringLiteral("mira")), destino()));
    ASSERT_TRUE(cola.encolar(listos({"tres.pdf"}), destino("c2")));
    SubidaDePrueba *uno = subidaEnCurso(0);
    ASSERT_TRUE(uno);
    girar(50);
    // One upload for the whole window: the others wait, whatever their chat.
    EXPECT_EQ(anotaciones, QStringList{"sube uno.pdf"});
    EXPECT_EQ(cola.envios()[1]->estado.caso, EstadoEnvioAdjunto::Caso::esperando);
    EXPECT_EQ(cola.envios()[0]->progreso(), 0);
    uno->avanzar(0.5);
    EXPECT_EQ(cola.envios()[0]->progreso(), 0.5);
    uno->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/1-uno.pdf", QStringLiteral("uno.pdf")), std::nullopt});
    SubidaDePrueba *dos = subidaEnCurso(1);
    ASSERT_TRUE(dos);
    dos->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/2-dos.pdf", QStringLiteral("dos.pdf")), std::nullopt});
    SubidaDePrueba *tres = subidaEnCurso(2);
    ASSERT_TRUE(tres);
    tres->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/c2/3.jpg"), std::nullopt});
    esperarQue([&] { return cola.envios().isEmpty(); });
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_TRUE(cola.enCurso().isEmpty());

    const auto c1 = mensajes("empresas/e1/chats/c1/mensajes", 3);   // p1 and the two files
    QStringList nombres;
    for (const db::Document &d : c1)
        if (!texto(d, "url").isEmpty())
            nombres << texto(d, "nombre");
    ASSERT_EQ(nombres.size(), 2);
    EXPECT_EQ(mensajes("empresas/e1/chats/c2/mensajes", 1).size(), 1u);
    // The chat keeps the trail of the last one published.
    std::optional<db::Document> chat;
    esperarQue([&] {
        chat = e.leer("empresas/e1/chats/c1");
        return chat && texto(*chat, "ultimoMensaje") == QStringLiteral("📄 dos.pdf · mira");
    });
    ASSERT_TRUE(chat);
    EXPECT_EQ(texto(*chat, "ultimoMensaje"), QStringLiteral("📄 dos.pdf · mira"));
    EXPECT_EQ(texto(*chat, "ultimoAutorNombre"), QStringLiteral("Ana"));
    for (const db::Document &d : c1) {
        if (texto(d, "url").isEmpty())
            continue;
        EXPECT_EQ(texto(d, "tipo"), QStringLiteral("archivo"));
        EXPECT_EQ(texto(d, "texto"), QStringLiteral("mira"));
        EXPECT_EQ(texto(d, "autorUid"), ana);
        EXPECT_TRUE(d.get(db::FieldPath{"ts"}));
    }
}

TEST_F(Motor, FallosReintentosYTurnos)
{
    ASSERT_TRUE(cola.encolar(listos({"grande.mov", "sin-red.pdf", "luego.pdf"}), destino()));
    // Too big: failed for good, with its text; the others go on.
    subidaEnCurso(0)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::demasiadoGrande, {}, 300, 200}});
    esperarQue([&] { return cola.envios()[0]->estado.caso == EstadoEnvioAdjunto::Caso::fallo; });
    const ErrorMedio grande{ErrorMedio::Tipo::demasiadoGrande, {}, 300, 200};
    EXPECT_EQ(cola.envios()[0]->estado.texto, grande.mensaje());
    EXPECT_FALSE(cola.envios()[0]->reintentable);
    // No network: may be retried; it gives up its turn so the next one is published.
    subidaEnCurso(1)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinRed}});
    esperarQue([&] { return cola.envios()[1]->estado.caso == EstadoEnvioAdjunto::Caso::fallo; });
    EXPECT_TRUE(cola.envios()[1]->reintentable);
    subidaEnCurso(2)->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/3-luego.pdf", QStringLiteral("luego.pdf")), std::nullopt});
    esperarQue([&] { return cola.envios().size() == 2; });
    ASSERT_EQ(cola.envios().size(), 2);

    // A retry of something that has not failed does nothing; of the failed one, uploads it again.
    const EnvioPtr sinRed = cola.envios()[1];
    cola.reintentarJuntos({});
    EXPECT_EQ(sinRed->estado.caso, EstadoEnvioAdjunto::Caso::fallo);
    cola.reintentarJuntos({sinRed});
    EXPECT_EQ(sinRed->estado.caso, EstadoEnvioAdjunto::Caso::subiendo);
    esperarQue([&] { return subidas[1]->subidas == 2; });
    subidas[1]->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/2.pdf", QStringLiteral("sin-red.pdf")), std::nullopt});
    esperarQue([&] { return cola.envios().size() == 1; });
    ASSERT_EQ(cola.envios().size(), 1);
    EXPECT_EQ(cola.envios()[0]->nombre, "grande.mov");
    // Discarded by the user: gone, its file untouched (it is the user's own).
    const QString suyo = cola.envios()[0]->origen;
    cola.quitar(cola.envios()[0]);
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_TRUE(QFile::exists(suyo));
    const auto c1 = mensajes("empresas/e1/chats/c1/mensajes", 3);
    QStringList nombres;
    for (const db::Document &d : c1)
        if (!texto(d, "url").isEmpty())
            nombres << texto(d, "nombre");
    EXPECT_EQ(nombres.size(), 2);
    EXPECT_FALSE(nombres.contains("grande.mov"));
}

TEST_F(Motor, AlbumesYTurnos)
{
    // Two photos as an album and a file after them: the album waits for both, publishes one
    // gallery message, and the file follows.
    ASSERT_TRUE(cola.encolar(listos({"f1.jpg", "f2.jpg"}, QStringLiteral("playa")), destino(), std::nullopt, false, true));
    ASSERT_TRUE(cola.encolar(listos({"despues.pdf"}), destino()));
    subidaEnCurso(0)->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/c1/1.jpg"), std::nullopt});
    girar(50);
    EXPECT_EQ(cola.envios().size(), 3);   // the first photo waits for the second
    subidaEnCurso(1)->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/c1/2.jpg"), std::nullopt});
    subidaEnCurso(2)->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/3.pdf", QStringLiteral("despues.pdf")), std::nullopt});
    ASSERT_TRUE(esperarQue([&] { return cola.envios().isEmpty(); }));
    const auto docs = mensajes("empresas/e1/chats/c1/mensajes", 3);   // p1, the gallery, the file
    int galerias = 0;
    for (const db::Document &d : docs) {
        if (texto(d, "tipo") != QLatin1String("galeria"))
            continue;
        ++galerias;
        ASSERT_TRUE(d.get(db::FieldPath{"imagenes"}));
        EXPECT_EQ(d.get(db::FieldPath{"imagenes"})->arrayValue().size(), 2u);
        EXPECT_EQ(texto(d, "texto"), QStringLiteral("playa"));
    }
    EXPECT_EQ(galerias, 1);
    EXPECT_EQ(docs.size(), 3u);

    // Both photos of an album failing: the album dissolves, its turn is given up and the file
    // after it is published; the photos stay as failed single items.
    ASSERT_TRUE(cola.encolar(listos({"g1.jpg", "g2.jpg"}), destino(), std::nullopt, false, true));
    ASSERT_TRUE(cola.encolar(listos({"luego.pdf"}), destino()));
    subidaEnCurso(3)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinRed}});
    subidaEnCurso(4)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinRed}});
    subidaEnCurso(5)->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/6.pdf", QStringLiteral("luego.pdf")), std::nullopt});
    ASSERT_TRUE(esperarQue([&] { return cola.envios().size() == 2; }));
    EXPECT_FALSE(cola.envios()[0]->grupo);
    EXPECT_FALSE(cola.envios()[1]->grupo);
    EXPECT_EQ(mensajes("empresas/e1/chats/c1/mensajes", 4).size(), 4u);
}

TEST_F(Motor, QuitarSueltaElTurnoYCancelarBorraLoSubido)
{
    // Whoever waits for a removed item's turn is woken.
    {
        ColaAdjuntos sola;
        EnvioAdjunto a;
        a.id = QStringLiteral("a");
        int despertados = 0;
        a.esperandoTurno << [&] { ++despertados; } << [&] { ++despertados; };
        sola.agregar(a);
        sola.quitar(sola.envios()[0]);
        EXPECT_EQ(despertados, 2);
        EXPECT_TRUE(sola.envios().isEmpty());
    }

    // The other chat never waits for another chat's turns.
    ASSERT_TRUE(cola.encolar(listos({"f1.jpg", "f2.jpg"}), destino(), std::nullopt, false, true));
    ASSERT_TRUE(cola.encolar(listos({"otro-chat.pdf"}), destino("c2")));
    subidaEnCurso(0)->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/c1/1.jpg"), std::nullopt});
    subidaEnCurso(1)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::demasiadoGrande, {}, 3, 2}});
    subidaEnCurso(2)->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c2/4.pdf", QStringLiteral("otro-chat.pdf")), std::nullopt});
    ASSERT_TRUE(esperarQue([&] { return cola.envios().size() == 1; }));
    EXPECT_EQ(cola.envios()[0]->nombre, "f2.jpg");   // the photo that failed stays, on its own
    cola.quitar(cola.envios()[0]);

    // Cancelled while uploading: the upload is cancelled (it deletes what it sent) and the item goes.
    ASSERT_TRUE(cola.encolar(listos({"cancelado.pdf"}), destino()));
    ASSERT_TRUE(subidaEnCurso(3));
    cola.cancelar(cola.envios()[0]->id);
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_EQ(anotaciones.count("cancelar"), 1);
    // Removed while uploading, the upload then finishing: its object is deleted, nothing published.
    ASSERT_TRUE(cola.encolar(listos({"huerfano.pdf"}), destino("c2")));
    SubidaDePrueba *huerfano = subidaEnCurso(4);
    ASSERT_TRUE(huerfano);
    cola.quitar(cola.envios()[0]);
    huerfano->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c2/6.pdf", QStringLiteral("huerfano.pdf")), std::nullopt});
    esperarQue([&] { return !objetosBorrados.isEmpty(); });
    EXPECT_EQ(objetosBorrados, QStringList{"empresas/e1/chats/c2/6.pdf"});
    girar(100);
    EXPECT_EQ(mensajes("empresas/e1/chats/c2/mensajes", 1).size(), 1u);   // only the earlier one
    // The first album photo went as a single message once its partner failed for good.
    bool foto = false;
    for (const db::Document &d : mensajes("empresas/e1/chats/c1/mensajes", 2))
        foto = foto || texto(d, "tipo") == QLatin1String("imagen");
    EXPECT_TRUE(foto);
}

TEST_F(Motor, DocumentosDeHiloNotaYCita)
{
    // A thread reply: in the thread, the parent's counters follow, the chat is not touched.
    ASSERT_TRUE(cola.encolar(listos({"r.pdf"}), destino("c1", "p1")));
    subidaEnCurso(0)->terminar({medio(TipoMedio::archivo, "empresas/e1/chats/c1/1.pdf", QStringLiteral("r.pdf")), std::nullopt});
    ASSERT_EQ(mensajes("empresas/e1/chats/c1/mensajes/p1/hilo", 1).size(), 1u);
    std::optional<db::Document> padre;
    esperarQue([&] {
        padre = e.leer("empresas/e1/chats/c1/mensajes/p1");
        return padre && padre->get(db::FieldPath{"hilo"}) && padre->get(db::FieldPath{"hilo"})->integerValue() == 1;
    });
    ASSERT_TRUE(padre);
    // The count is the thread's replies, this one (the seed's 2 had none behind it).
    EXPECT_EQ(padre->get(db::FieldPath{"hilo"})->integerValue(), 1);
    EXPECT_EQ(texto(*padre, "hiloUltimoTexto"), QStringLiteral("📄 r.pdf"));
    EXPECT_EQ(padre->get(db::FieldPath{"hiloVistoN", ana.toStdString()})->integerValue(), 1);
    EXPECT_FALSE(e.leer("empresas/e1/chats/c1")->get(db::FieldPath{"ultimoMensaje"}));

    // A note: "Nota actualizada" and no author name.
    ASSERT_TRUE(cola.encolar(listos({"n.jpg"}), destino("nota", {}, true)));
    subidaEnCurso(1)->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/nota/2.jpg"), std::nullopt});
    std::optional<db::Document> nota;
    esperarQue([&] {
        nota = e.leer("empresas/e1/chats/nota");
        return nota && !texto(*nota, "ultimoMensaje").isEmpty();
    });
    ASSERT_TRUE(nota);
    EXPECT_EQ(texto(*nota, "ultimoMensaje"), QStringLiteral("Nota actualizada"));
    EXPECT_FALSE(nota->get(db::FieldPath{"ultimoAutorNombre"}));
}

TEST_F(Motor, MiniaturasDeLoEncolado)
{
    const QString foto = archivo("foto.png", pngDeColor(QSize(800, 400), Qt::red));
    ASSERT_TRUE(cola.encolar({TaAdjuntoListo{foto, {}, std::nullopt, false}}, destino()));
    ASSERT_TRUE(cola.encolar(listos({"b.pdf"}), destino()));
    const EnvioPtr f = cola.envios()[0], pdf = cola.envios()[1];
    ASSERT_TRUE(esperarQue([&] { return f->miniatura.has_value(); }));
    EXPECT_EQ(f->vistaMiniatura.size(), QSize(320, 160));
    // The upload row shows it; a plain file has none.
    EXPECT_EQ(SubidasConversacion::filaDe(*f).miniatura.size(), QSize(320, 160));
    girar(100);
    EXPECT_FALSE(pdf->miniatura);
    EXPECT_TRUE(SubidasConversacion::filaDe(*pdf).miniatura.isNull());
    // And the row of the list carries it to the bubble.
    const QList<TaFilaMensaje> filas = filasConversacion(TaEntradaFilas{{}, ana, {}, {}, {SubidasConversacion::filaDe(*f)}, {}});
    ASSERT_EQ(filas.size(), 1);
    EXPECT_FALSE(filas[0].miniatura.isNull());
}

TEST_F(Motor, MarcadoresAlEncolar)
{
    EXPECT_FALSE(ColaAdjuntos::mensajeAlEncolar);   // off as built
    ColaAdjuntos::mensajeAlEncolar = true;
    const auto apagar = qScopeGuard([] { ColaAdjuntos::mensajeAlEncolar = false; });
    cola.borrarDocumento = [this](const QString &ruta) { e.db->document(ruta.toStdString()).deleteDocument(); };
    const QString foto = archivo("foto.png", pngDeColor(QSize(400, 200), Qt::red));
    const MsgCita cita{QStringLiteral("p1"), QStringLiteral("SIN NOMBRE"), QStringLiteral("padre")};
    ASSERT_TRUE(cola.encolar({TaAdjuntoListo{foto, QStringLiteral("mira"), std::nullopt, false},
                              TaAdjuntoListo{archivo("b.pdf"), QStringLiteral("mira"), std::nullopt, false},
                              TaAdjuntoListo{archivo("c.jpg", "no es una foto"), {}, std::nullopt, false}},
                             destino(), cita));
    ASSERT_EQ(cola.envios().size(), 3);
    const EnvioPtr f = cola.envios()[0], pdf = cola.envios()[1], falsa = cola.envios()[2];
    ASSERT_TRUE(esperarQue([&] { return f->mensajePendiente && pdf->mensajePendiente && falsa->mensajePendiente; }));
    const auto docs = mensajes("empresas/e1/chats/c1/mensajes", 4);   // p1 and three placeholders
    ASSERT_EQ(docs.size(), 4u);
    const auto doc = [&](const EnvioPtr &e) {
        for (const db::Document &d : docs)
            if (QString::fromStdString(d.path().toString()) == *e->mensajePendiente)
                return d;
        ADD_FAILURE() << "sin marcador para " << e->nombre.toStdString();
        return db::Document();
    };
    const db::Document df = doc(f), dp = doc(pdf), dx = doc(falsa);
    for (const db::Document *d : {&df, &dp, &dx}) {
        ASSERT_TRUE(d->get(db::FieldPath{"subiendo"}));
        EXPECT_TRUE(d->get(db::FieldPath{"subiendo"})->boolValue());
        EXPECT_EQ(texto(*d, "autorUid"), ana);
        EXPECT_TRUE(d->get(db::FieldPath{"ts"}));
        EXPECT_TRUE(d->get(db::FieldPath{"tsLocal"}));
        const db::Value *autor = d->get(db::FieldPath{"replyTo", "autor"});
        ASSERT_TRUE(autor);
        EXPECT_EQ(autor->stringValue(), "");   // "sin nombre" in any case is written empty
        EXPECT_EQ(QString::fromStdString(d->get(db::FieldPath{"replyTo", "id"})->stringValue()), "p1");
        EXPECT_FALSE(d->get(db::FieldPath{"url"}));
    }
    EXPECT_EQ(texto(df, "tipo"), "imagen");
    EXPECT_EQ(texto(df, "texto"), "mira");
    EXPECT_DOUBLE_EQ(df.get(db::FieldPath{"ar"})->numberValue(), 2.0);
    EXPECT_FALSE(texto(df, "preview").isEmpty());
    EXPECT_FALSE(df.get(db::FieldPath{"nombre"}));
    EXPECT_EQ(texto(dp, "tipo"), "archivo");
    EXPECT_EQ(texto(dp, "nombre"), "b.pdf");
    // A "photo" that does not decode is born as a file, with its name, without ratio or preview.
    EXPECT_EQ(texto(dx, "tipo"), "archivo");
    EXPECT_EQ(texto(dx, "nombre"), "c.jpg");
    EXPECT_EQ(texto(dx, "texto"), QString());
    EXPECT_FALSE(dx.get(db::FieldPath{"ar"}));
    EXPECT_FALSE(dx.get(db::FieldPath{"preview"}));
    // Born in turn order: the last one leaves the trail.
    std::optional<db::Document> chat;
    ASSERT_TRUE(esperarQue([&] {
        chat = e.leer("empresas/e1/chats/c1");
        return chat && texto(*chat, "ultimoMensaje") == QStringLiteral("📄 c.jpg");
    })) << (chat ? texto(*chat, "ultimoMensaje").toStdString() : "sin chat");

    // Uploaded: completed in place, nothing new published; failed for good: withdrawn.
    subidaEnCurso(0)->terminar({medio(TipoMedio::imagen, "empresas/e1/chats/c1/1.jpg"), std::nullopt});
    subidaEnCurso(1)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::demasiadoGrande, {}, 3, 2}});
    subidaEnCurso(2)->terminar({std::nullopt, ErrorMedio{ErrorMedio::Tipo::sinRed}});
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<db::Document> d = e.leer(df.path().toString());
        return d && d->get(db::FieldPath{"url"}) && !d->get(db::FieldPath{"subiendo"});
    }));
    ASSERT_TRUE(esperarQue([&] { return !e.leer(dp.path().toString()); }));
    // A failure that may be retried marks it failed.
    ASSERT_TRUE(esperarQue([&] {
        const std::optional<db::Document> d = e.leer(dx.path().toString());
        return d && d->get(db::FieldPath{"falloSubida"}) && !d->get(db::FieldPath{"subiendo"});
    }));
    EXPECT_EQ(mensajes("empresas/e1/chats/c1/mensajes", 3).size(), 3u);

    // Removed while its birth waits for an earlier item's turn (a view-once photo holds its own):
    // nothing is written.
    ASSERT_TRUE(cola.encolar({TaAdjuntoListo{foto, {}, std::nullopt, false}}, destino("c2"), std::nullopt, true));
    ASSERT_TRUE(cola.encolar(listos({"tarde.pdf"}), destino("c2")));
    const EnvioPtr unaVez = cola.envios()[cola.envios().size() - 2], tarde = cola.envios().last();
    girar(200);
    EXPECT_FALSE(unaVez->mensajePendiente);
    EXPECT_FALSE(tarde->mensajePendiente);
    cola.quitar(tarde);
    cola.cancelar(unaVez->id);
    girar(200);
    auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                         db::Query(db::Path::parse("empresas/e1/chats/c2/mensajes").value()));
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().empty());
}

// A sound or video is born measured: its length, a video's shape; what nothing plays is a file.
TEST_F(Motor, MarcadoresDeSonidosYVideosMedidos)
{
    ColaAdjuntos::mensajeAlEncolar = true;
    const auto apagar = qScopeGuard([] { ColaAdjuntos::mensajeAlEncolar = false; });
    ASSERT_TRUE(escribirAudio(carpeta.filePath("nota.ogg").toStdString(), 3.0));
    ASSERT_TRUE(escribirAudio(carpeta.filePath("corta.m4a").toStdString(), 0.4));
    ASSERT_TRUE(escribirVideo(carpeta.filePath("clip.mkv").toStdString(), 320, 240, 2));
    archivo("falso.mp4", "esto no es un vídeo");
    const struct { const char *archivo; const char *tipo; std::optional<int> duracion; std::optional<double> ar; } casos[] = {
        {"nota.ogg", "audio", 3, {}},
        {"corta.m4a", "audio", {}, {}},
        {"clip.mkv", "video", 2, 4.0 / 3.0},
        {"falso.mp4", "archivo", {}, {}},
    };
    QList<TaAdjuntoListo> adjuntos;
    for (const auto &c : casos)
        adjuntos << TaAdjuntoListo{carpeta.filePath(QString::fromUtf8(c.archivo)), {}, std::nullopt, false};
    ASSERT_TRUE(cola.encolar(adjuntos, destino("c2")));
    const QList<EnvioPtr> items = cola.envios();
    ASSERT_EQ(items.size(), 4);
    ASSERT_TRUE(esperarQue([&] {
        return std::all_of(items.cbegin(), items.cend(), [](const EnvioPtr &i) { return i->mensajePendiente.has_value(); });
    }, 20000));
    const std::vector<db::Document> docs = mensajes("empresas/e1/chats/c2/mensajes", 4);
    ASSERT_EQ(docs.size(), 4u);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto &c = casos[i];
        const auto d = std::find_if(docs.cbegin(), docs.cend(), [&](const db::Document &x) {
            return QString::fromStdString(x.path().toString()) == *items[i]->mensajePendiente;
        });
        ASSERT_NE(d, docs.cend()) << c.archivo;
        EXPECT_EQ(texto(*d, "tipo"), c.tipo) << c.archivo;
        EXPECT_EQ(texto(*d, "nombre"), c.archivo) << c.archivo;
        const db::Value *duracion = d->get(db::FieldPath{"duracion"});
        ASSERT_EQ(duracion != nullptr, c.duracion.has_value()) << c.archivo;
        if (duracion) {
            EXPECT_EQ(duracion->integerValue(), *c.duracion) << c.archivo;
        }
        const db::Value *ar = d->get(db::FieldPath{"ar"});
        ASSERT_EQ(ar != nullptr, c.ar.has_value()) << c.archivo;
        if (ar) {
            EXPECT_NEAR(ar->numberValue(), *c.ar, 1e-9) << c.archivo;
        }
    }
}

TEST(ColaAdjuntosCampos, MensajeYCompletar)
{
    EnvioAdjunto item;
    item.nombre = QStringLiteral("x.jpg");
    item.pie = QStringLiteral("hola");
    item.verUnaVez = true;
    const DestinoAdjuntoChat d{QStringLiteral("e1"), QStringLiteral("c1"), QStringLiteral("u1"), QStringLiteral("Ana"), false, {}};
    const struct { const char *autor; const char *guardado; } citas[] = {
        {"Bea", "Bea"}, {"SIN NOMBRE", ""}, {"Cuenta", ""},
    };
    for (const auto &c : citas) {
        item.cita = MsgCita{QStringLiteral("m9"), QString::fromUtf8(c.autor), QStringLiteral("antes")};
        const QVariantMap m = ColaAdjuntos::camposMensaje(medio(TipoMedio::imagen, "r"), item, d);
        EXPECT_EQ(m.value("replyTo").toMap().value("autor").toString(), QString::fromUtf8(c.guardado)) << c.autor;
        EXPECT_EQ(m.value("texto").toString(), "hola");
        EXPECT_TRUE(m.value("verUnaVez").toBool());
    }
    // A view-once video carries no mark.
    EXPECT_FALSE(ColaAdjuntos::camposMensaje(medio(TipoMedio::video, "r"), item, d).contains("verUnaVez"));
    // Completing a placeholder never rewrites its kind or name.
    const QVariantMap c = ColaAdjuntos::camposAlCompletar(medio(TipoMedio::archivo, "r", QStringLiteral("n.pdf")));
    EXPECT_FALSE(c.contains("tipo"));
    EXPECT_FALSE(c.contains("nombre"));
    EXPECT_TRUE(c.contains("url"));
    // Summaries.
    EXPECT_EQ(ColaAdjuntos::resumenDe(medio(TipoMedio::imagen, "r"), item), QStringLiteral("📷 Foto · hola"));
    item.pie.clear();
    EXPECT_EQ(ColaAdjuntos::resumenDe(medio(TipoMedio::archivo, "r"), item), QStringLiteral("📄 x.jpg"));
    // Trees: a connection only for journaled items.
    item.destino = d;
    item.conexionId = QStringLiteral("k1");
    EXPECT_EQ(ColaAdjuntos::baseDe(item), QStringLiteral("empresas/e1"));
    item.enDiario = true;
    EXPECT_EQ(ColaAdjuntos::baseDe(item), QStringLiteral("conexiones/k1"));
    EXPECT_EQ(ColaAdjuntos::coleccion({QStringLiteral("e1"), QStringLiteral("c1"), {}, {}, false, QStringLiteral("p")}),
              QStringLiteral("empresas/e1/chats/c1/mensajes/p/hilo"));
}
