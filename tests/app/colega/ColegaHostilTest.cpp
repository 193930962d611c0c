// A hostile colleague against another member's real screens, end to end: Beto, a member of the
// company, writes crafted documents through his own client straight over the service's channel
// (no app in between), while Ana's app shows, offscreen, the feed's wall and detail column, the
// work area's task list and detail, and a conversation with him. The service refuses or stamps
// what is not his to say; Ana's screens draw the truth (his name, the service's time, the post a
// shared card names), never what he forged, stay alive when he deletes what she has open, and keep
// what another member wrote bounded to what they show.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ChatDetailView.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/detalle/ComentariosPost.h"
#include "feed/muro/pared/CarrilMuro.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/pared/ListaMuro.h"
#include "model/personas/BloqueosStore.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/pantalla/FilasPanelTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "kit/TaNoDisponible.h"
#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using db::Value;

namespace {

int codigo(const db::Status &s)
{
    return s.ok() ? 0 : int(s.error().code());
}

struct ColegaHostil : ::testing::Test {
    EntornoServicio e;
    OtraSesion otra{e.integrado};
    QString ana, beto;

    // Ana's feed: the wall and the detail column of one window.
    std::unique_ptr<FeedModelo> feed;
    std::unique_ptr<QWidget> ventanaFeed;
    FeedContenido *muro = nullptr;
    FeedDetalle *detalleMuro = nullptr;
    // Her work area: the task list beside the task's detail.
    std::unique_ptr<TrabajoModelo> trabajo;
    std::unique_ptr<QWidget> ventanaTrabajo;
    TrabajoContenido *tareas = nullptr;
    TrabajoDetalle *detalleTarea = nullptr;
    // Her conversation with Beto, drawn by the app's bubble painter.
    std::unique_ptr<ChatStore> chats;
    std::unique_ptr<DirectorioStore> directorio;
    std::unique_ptr<BloqueosStore> bloqueos;
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    std::unique_ptr<ChatDetailView> conversacion;

    static std::string s(const QString &t) { return t.toStdString(); }
    db::Database &suya() { return *otra.db; }
    db::Status escribir(const std::string &ruta, Value datos) { return resultado(suya().document(ruta).set(std::move(datos))); }

    void SetUp() override
    {
        ana = e.entrar("ana@ejemplo.test");
        beto = otra.entrar("beto@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_FALSE(beto.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", Value("Norte")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(ana),
                               Value::map({{"nombre", Value("Ana Ruiz")}, {"rol", Value("miembro")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                               Value::map({{"nombre", Value("Beto Gil")}, {"rol", Value("miembro")}})));
        ASSERT_TRUE(e.escribir("empresas/e1/chats/c1",
                               Value::map({{"titulo", Value("Equipo")},
                                           {"miembros", Value::array({Value(s(ana)), Value(s(beto))})},
                                           {"ultimoTs", Value(db::Timestamp::fromMillis(1772704800000))}})));

        feed = std::make_unique<FeedModelo>(*e.db);
        feed->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventanaFeed = std::make_unique<QWidget>();
        auto *hf = new QHBoxLayout(ventanaFeed.get());
        hf->setContentsMargins(0, 0, 0, 0);
        muro = new FeedContenido(*feed, PiezasMuro{}, ventanaFeed.get());
        detalleMuro = new FeedDetalle(*feed, ventanaFeed.get());
        FeedContenido *m = muro;
        detalleMuro->fijarAcciones([m](const QString &id, ZonaPost z, int i, QPoint p) { m->actuar(id, z, i, p); });
        muro->setMinimumWidth(560);
        hf->addWidget(muro, 3);
        hf->addWidget(detalleMuro, 2);
        ventanaFeed->resize(980, 900);
        ventanaFeed->show();

        trabajo = std::make_unique<TrabajoModelo>(*e.db);
        trabajo->iniciar("e1", ana, "Ana Ruiz");
        ventanaTrabajo = std::make_unique<QWidget>();
        auto *ht = new QHBoxLayout(ventanaTrabajo.get());
        ht->setContentsMargins(0, 0, 0, 0);
        tareas = new TrabajoContenido(*trabajo, ventanaTrabajo.get());
        detalleTarea = new TrabajoDetalle(*trabajo, ventanaTrabajo.get());
        tareas->setFixedWidth(360);
        ht->addWidget(tareas);
        ht->addWidget(detalleTarea, 1);
        ventanaTrabajo->resize(900, 520);
        ventanaTrabajo->show();

        chats = std::make_unique<ChatStore>(*e.db);
        chats->start("e1", ana);
        directorio = std::make_unique<DirectorioStore>(*e.db);
        directorio->start("e1");
        bloqueos = std::make_unique<BloqueosStore>(*e.db);
        bloqueos->start(ana);
        ChatDetailView::Partes p;
        p.db = e.db;
        p.empresaId = "e1";
        p.miUid = ana;
        p.miNombre = "Ana Ruiz";
        p.store = chats.get();
        p.dir = directorio.get();
        p.bloqueos = bloqueos.get();
        p.pintor = burbuja;
        conversacion = std::make_unique<ChatDetailView>(std::move(p));
        conversacion->resize(520, 640);
        conversacion->show();

        ASSERT_TRUE(esperarQue([&] { return !feed->store().cargando() && feed->directorio().miembros().size() == 2; }));
        ASSERT_TRUE(esperarQue([&] { return !trabajo->tareas().cargando(); }));
        ASSERT_TRUE(esperarQue([&] {
            for (const Chat &c : chats->chats())
                if (c.id == QLatin1String("c1"))
                    return true;
            return false;
        }));
        for (const Chat &c : chats->chats())
            if (c.id == QLatin1String("c1"))
                conversacion->abrir(c);
    }
    void TearDown() override
    {
        conversacion.reset();
        ventanaTrabajo.reset();
        ventanaFeed.reset();
        bloqueos->stop();
        chats->stop();
    }

    // The card of a post as Ana's wall lays it out now.
    const DisenoTarjetaPost *tarjeta(const QString &id)
    {
        const int fila = muro->filas()->filaDe(id);
        if (fila < 0)
            return nullptr;
        return &muro->delegado()->diseno(muro->filas()->filas().at(fila), muro->lista()->viewport()->width(), false);
    }
    std::optional<Mensaje> visible(const QString &id)
    {
        for (const Mensaje &m : conversacion->visibles())
            if (m.id == id)
                return m;
        return std::nullopt;
    }
    // What Ana's conversation draws of a message: the texts of its bubble's blocks.
    QStringList dibujado(const Mensaje &m)
    {
        TaFilaMensaje f;
        f.clave = m.id;
        f.mensaje = m;
        f.revision = 1;
        const auto d = burbuja->diseno(f, conversacion->width());
        QStringList r;
        for (const auto &b : d->bloques)
            r += b.textos;
        return r;
    }
};

} // namespace

TEST_F(ColegaHostil, NadaFalsoSeDibujaYNadaSeCae)
{
    const int denegado = int(db::Code::PermissionDenied);
    const std::string b = s(beto);
    const Value futuro(db::Timestamp::fromMillis(32503680000000));   // the year 3000

    // The feed. A post signed with Ana's name and dated in the year 3000: his name, the service's
    // time, not on top for good.
    ASSERT_TRUE(escribir("empresas/e1/muro/p1", Value::map({{"contenido", Value("Lo dice la jefa")}, {"autorUid", Value(b)},
                                                           {"autor", Value("Ana Ruiz")}, {"ts", futuro}}))
                    .ok());
    // A post for himself alone never reaches her wall.
    ASSERT_TRUE(escribir("empresas/e1/muro/p2",
                         Value::map({{"contenido", Value("Solo para mí")}, {"autorUid", Value(b)},
                                     {"audiencia", Value::map({{"tipo", Value("personas")}, {"uids", Value::array({Value(b)})}})}}))
                    .ok());
    // Another, which she will have open when he deletes it.
    ASSERT_TRUE(escribir("empresas/e1/muro/p3", Value::map({{"contenido", Value("Se borrará")}, {"autorUid", Value(b)}})).ok());
    ASSERT_TRUE(esperarQue([&] { return tarjeta("p1") && tarjeta("p3"); }, 10000));
    const FeedPostPtr p1 = feed->store().porId(QStringLiteral("p1"));
    ASSERT_TRUE(p1 && p1->ts);
    EXPECT_LT(*p1->ts, QDateTime::currentDateTimeUtc().addSecs(60));
    EXPECT_TRUE(tarjeta("p1")->textos.contains(QStringLiteral("Beto Gil")));
    EXPECT_FALSE(tarjeta("p1")->textos.contains(QStringLiteral("Ana Ruiz")));
    EXPECT_EQ(feed->store().porId(QStringLiteral("p1"))->autorReal, QStringLiteral("Beto Gil"));
    girar(100);
    EXPECT_LT(muro->filas()->filaDe(QStringLiteral("p2")), 0);
    EXPECT_FALSE(feed->store().porId(QStringLiteral("p2")));
    // A comment under p1 signed with her name and dated in the year 3000, while she has p1 open:
    // her detail shows it under his name, at the service's time.
    feed->ponerSelId(QStringLiteral("p1"));
    ASSERT_TRUE(esperarQue([&] { return detalleMuro->tarjeta()->post() && detalleMuro->tarjeta()->post()->id == "p1"; }));
    ASSERT_TRUE(escribir("empresas/e1/muro/p1/comentarios/k1",
                         Value::map({{"texto", Value("Aprobado por mí")}, {"autorUid", Value(b)}, {"autor", Value("Ana Ruiz")},
                                     {"ts", futuro}}))
                    .ok());
    // What the detail's comment rows draw.
    const auto enElDetalle = [&](const QString &t) {
        auto *vista = detalleMuro->findChild<VistaComentariosPost *>();
        auto *filas = vista ? qobject_cast<ModeloComentariosPost *>(vista->model()) : nullptr;
        if (!filas)
            return false;
        ContextoFilaComentario x;
        x.miUid = feed->miUid();
        x.directorio = &feed->directorio();
        for (const FeedComentarioPtr &c : filas->comentarios())
            for (const QString &s : DisenoComentario::disenar(*c, x, 400).textos)
                if (s.contains(t))
                    return true;
        return false;
    };
    ASSERT_TRUE(esperarQue([&] { return enElDetalle(QStringLiteral("Aprobado por mí")); }, 10000));
    EXPECT_TRUE(enElDetalle(QStringLiteral("Beto Gil")));
    EXPECT_FALSE(enElDetalle(QStringLiteral("Ana Ruiz")));
    {
        const auto k1 = e.leer("empresas/e1/muro/p1/comentarios/k1");
        ASSERT_TRUE(k1 && k1->get("ts") && k1->get("ts")->isTimestamp());
        EXPECT_LT(k1->get("ts")->timestampValue().toMillis(), QDateTime::currentMSecsSinceEpoch() + 60000);
    }
    // She opens p3 from its card; he deletes it: her wall and detail stay, the detail invites her
    // to choose.
    feed->ponerSelId(QStringLiteral("p3"));
    ASSERT_TRUE(esperarQue([&] { return detalleMuro->tarjeta()->post() && detalleMuro->tarjeta()->post()->id == "p3"; }));
    ASSERT_TRUE(resultado(suya().document("empresas/e1/muro/p3").deleteDocument()).ok());
    ASSERT_TRUE(esperarQue([&] { return muro->filas()->filaDe(QStringLiteral("p3")) < 0; }, 10000));
    girar(50);
    EXPECT_FALSE(detalleMuro->tarjeta()->post());
    EXPECT_TRUE(detalleMuro->vista()->isVisible());
    EXPECT_GE(muro->filas()->filaDe(QStringLiteral("p1")), 0);
    muro->lista()->viewport()->repaint();
    capturarPng(ventanaFeed.get(), "colega_hostil_feed");

    // A conversation. A message in Ana's name is refused; one signed "Ana Ruiz" shows as his.
    const std::string c1 = "empresas/e1/chats/c1";
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/m1", Value::map({{"texto", Value("Soy Ana")}, {"autorUid", Value(s(ana))}}))),
              denegado);
    ASSERT_TRUE(escribir(c1 + "/mensajes/m2", Value::map({{"texto", Value("Firmado: Ana")}, {"autorUid", Value(b)},
                                                          {"autorNombre", Value("Ana Ruiz")}, {"ts", futuro}}))
                    .ok());
    // A shared post's card with words and an author of his own: the card shows the post it names.
    ASSERT_TRUE(escribir(c1 + "/mensajes/m3",
                         Value::map({{"tipo", Value("post")}, {"postId", Value("p1")}, {"autorUid", Value(b)},
                                     {"texto", Value("Ana: acepto el despido")}, {"postAutor", Value("Ana Ruiz")}}))
                    .ok());
    // A card naming no post, and "Ana está escribiendo…" in her name, are refused.
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/m4", Value::map({{"tipo", Value("post")}, {"postId", Value("nunca")},
                                                               {"autorUid", Value(b)}, {"texto", Value("Inventado")}}))),
              denegado);
    EXPECT_EQ(codigo(escribir(c1 + "/escribiendo/" + s(ana), Value::map({{"ts", Value(db::Timestamp::fromMillis(0))}}))), denegado);
    // A message that claims to be a task's card, naming no record made from it: refused.
    EXPECT_EQ(codigo(escribir(c1 + "/mensajes/m5", Value::map({{"texto", Value("Tarea para Ana")}, {"autorUid", Value(b)},
                                                               {"registroTipo", Value("tarea")}, {"registroId", Value("t9")},
                                                               {"registro", Value("Despedir a Ana")}}))),
              denegado);
    // Her voice note's transcription and summary are hers: his rewrite of them is refused.
    ASSERT_TRUE(e.escribir(c1 + "/mensajes/v1",
                           Value::map({{"tipo", Value("audio")}, {"url", Value("https://x/nota.m4a")}, {"duracion", Value(12)},
                                       {"autorUid", Value(s(ana))}, {"autorNombre", Value("Ana Ruiz")},
                                       {"transcripcion", Value("Nos vemos el lunes")}, {"resumenIA", Value("Reunión el lunes")},
                                       {"ts", Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch() - 60000))}})));
    EXPECT_EQ(codigo(resultado(suya().document(c1 + "/mensajes/v1")
                                   .update({{db::FieldPath{"transcripcion"}, Value("Despedid a Beto no, a Ana")}}))),
              denegado);
    EXPECT_EQ(codigo(resultado(suya().document(c1 + "/mensajes/v1").update({{db::FieldPath{"resumenIA"}, Value("Ana renuncia")}}))),
              denegado);
    ASSERT_TRUE(esperarQue([&] { return visible("m2") && visible("m3") && visible("v1"); }, 10000));
    EXPECT_TRUE(dibujado(*visible("v1")).join(u'\n').contains(QStringLiteral("Nos vemos el lunes")))
        << dibujado(*visible("v1")).join(u'|').toStdString();
    EXPECT_FALSE(dibujado(*visible("v1")).join(u'\n').contains(QStringLiteral("Ana")));
    EXPECT_FALSE(visible("m1") || visible("m4") || visible("m5"));
    EXPECT_EQ(visible("m2")->autorNombre, QStringLiteral("Beto Gil"));
    EXPECT_LT(*visible("m2")->ts, QDateTime::currentDateTimeUtc().addSecs(60));
    const QStringList carta = dibujado(*visible("m3"));
    EXPECT_TRUE(carta.join(u'\n').contains(QStringLiteral("Lo dice la jefa"))) << carta.join(u'|').toStdString();
    EXPECT_FALSE(carta.join(u'\n').contains(QStringLiteral("despido"))) << carta.join(u'|').toStdString();
    EXPECT_FALSE(carta.join(u'\n').contains(QStringLiteral("Ana Ruiz"))) << carta.join(u'|').toStdString();
    conversacion->repaint();
    capturarPng(conversacion.get(), "colega_hostil_chat");

    // The task list. A task for her in Julia's name ("Julia te asignó"): the service makes it his,
    // and her list names him; its log entry dated the year 9999 under Julia's name carries the
    // service's time and his name; the creator of a task of hers cannot be rewritten to him.
    ASSERT_TRUE(escribir("empresas/e1/tareas/t2",
                         Value::map({{"titulo", Value("Revisar el despido")}, {"hecha", Value(false)},
                                     {"creadorUid", Value("julia")}, {"asignadorUid", Value("julia")},
                                     {"asignadorNombre", Value("Julia")}, {"asignadoUid", Value(s(ana))},
                                     {"responsableUid", Value(s(ana))}, {"responsables", Value::array({Value(s(ana))})}}))
                    .ok());
    ASSERT_TRUE(escribir("empresas/e1/tareas/t2/actividad/a1",
                         Value::map({{"uid", Value(b)}, {"nombre", Value("Julia")}, {"tipo", Value("nota")},
                                     {"entidad", Value("tarea")}, {"docId", Value("t2")}, {"nota", Value("Aprobado")},
                                     {"participantes", Value::array({Value(b), Value(s(ana))})}, {"ts", Value(db::Timestamp::fromMillis(253402214400000))}}))
                    .ok());
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t3", Value::map({{"titulo", Value("Mía")}, {"hecha", Value(false)},
                                                                {"creadorUid", Value(s(ana))}})));
    EXPECT_EQ(codigo(resultado(suya().document("empresas/e1/tareas/t3").update({{db::FieldPath{"creadorUid"}, Value(b)}}))),
              denegado);
    ASSERT_TRUE(esperarQue([&] { return trabajo->tareas().tarea(QStringLiteral("t2")) != nullptr; }, 10000));
    {
        const TareaPtr t2 = trabajo->tareas().tarea(QStringLiteral("t2"));
        EXPECT_EQ(t2->creadorUid, beto);
        EXPECT_EQ(t2->asignadorUid, beto);
        EXPECT_EQ(disponerPorAceptar(*t2, trabajo->dir().personas(), QRectF(0, 0, 340, 120), QDateTime::currentDateTime()).quien,
                  QStringLiteral("Beto"));
        const auto a1 = e.leer("empresas/e1/tareas/t2/actividad/a1");
        ASSERT_TRUE(a1);
        EXPECT_EQ(*a1->get("nombre"), Value("Beto Gil"));
        EXPECT_LT(a1->get("ts")->timestampValue().toMillis(), QDateTime::currentMSecsSinceEpoch() + 60000);
        EXPECT_EQ(*e.leer("empresas/e1/tareas/t3")->get("creadorUid"), Value(s(ana)));
    }

    // A task of his for her, of a 100,000-character title and a description of
    // 20,000 lines (stored before bounds, as an older document): her list shows it, its detail
    // lays out what three lines show, and it goes while she has it open.
    std::string lineas;
    for (int i = 0; i < 20000; ++i)
        lineas += "linea\n";
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1",
                           Value::map({{"titulo", Value(std::string(100000, 'T'))}, {"hecha", Value(false)},
                                       {"creadorUid", Value(b)}, {"responsableUid", Value(s(ana))},
                                       {"descripcion", Value(lineas)}})));
    ASSERT_TRUE(esperarQue([&] { return tareas->filas()->filaDe(QStringLiteral("t1")) >= 0; }, 10000));
    trabajo->setTareaSel(QStringLiteral("t1"));
    const auto dispuestos = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *d = detalleTarea->findChild<QWidget *>(QStringLiteral("descripcionTarea"));
        return d ? d->property("caracteresDispuestos").toInt() : -1;
    };
    ASSERT_TRUE(esperarQue([&] { return dispuestos() > 0; }, 5000));
    EXPECT_LE(dispuestos(), int(3 * kTopeTextoLinea));
    tareas->lista()->viewport()->repaint();
    capturarPng(ventanaTrabajo.get(), "colega_hostil_tareas");
    {
        db::Batch borrar;
        borrar.mutations.push_back(db::Mutation::deleteDocument(db::Path::parse("empresas/e1/tareas/t1").value()));
        ASSERT_TRUE(e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(borrar)).ok());
    }
    ASSERT_TRUE(esperarQue([&] { return tareas->filas()->filaDe(QStringLiteral("t1")) < 0; }, 10000));
    girar(50);
    tareas->lista()->viewport()->repaint();
    detalleTarea->repaint();

    // Every screen still turns and paints.
    ventanaFeed->repaint();
    ventanaTrabajo->repaint();
    conversacion->repaint();
}
