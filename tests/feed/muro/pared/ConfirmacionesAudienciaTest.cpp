// Who is missing from an announcement's read confirmations is its audience: the chosen people of
// one addressed to them, the whole directory of one to everyone. Before, an announcement to two
// people listed the whole company as pending.
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/muro/pared/ConfirmacionesMuro.h"

#include "PantallaMuro.h"
#include "support/CapturaPng.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

using db::Value;

namespace {

// Ana and Beto, and Carla, Darío and Elena written as the service: a company of five.
struct ConfirmacionesAudiencia : PantallaMuro {
    void SetUp() override
    {
        PantallaMuro::SetUp();
        for (const auto &[uid, nombre] : {std::pair{"carla", "Carla Díaz"}, {"dario", "Darío Pons"}, {"elena", "Elena Vidal"}})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/usuarios/") + uid,
                                   Value::map({{"nombre", Value(nombre)}, {"rol", Value("miembro")}})));
        ASSERT_TRUE(esperarQue([&] { return a.modelo->directorio().miembros().size() == 5; }));
    }
    static QStringList filas(const FeedConfirmacionesPopover *pop)
    {
        QStringList r;
        for (int i = 0; i < pop->lista()->count(); ++i)
            r << pop->lista()->item(i)->text();
        return r;
    }
};

QStringList nombres(const QList<std::pair<QString, QString>> &l)
{
    QStringList r;
    for (const auto &x : l)
        r << x.second;
    return r;
}

} // namespace

// The pending list for each kind of audience, from the same directory of five.
TEST_F(ConfirmacionesAudiencia, LosPendientesSonLaAudiencia)
{
    const struct {
        const char *caso;
        QString tipo;
        QStringList uids;
        QStringList lecturas;
        QStringList faltan;
    } casos[] = {
        {"a toda la empresa, nadie confirmó", QStringLiteral("todos"), {}, {},
         {"Ana Ruiz", "Beto Gil", "Carla Díaz", "Darío Pons", "Elena Vidal"}},
        {"a toda la empresa, Beto confirmó", QStringLiteral("todos"), {}, {beto},
         {"Ana Ruiz", "Carla Díaz", "Darío Pons", "Elena Vidal"}},
        {"a Beto y Carla, nadie confirmó", QStringLiteral("personas"), {beto, QStringLiteral("carla")}, {},
         {"Beto Gil", "Carla Díaz"}},
        {"a Beto y Carla, Carla confirmó", QStringLiteral("personas"), {beto, QStringLiteral("carla")}, {QStringLiteral("carla")},
         {"Beto Gil"}},
        {"a Beto y a quien ya no está", QStringLiteral("personas"), {beto, QStringLiteral("zz-fuera")}, {}, {"Beto Gil"}},
        {"a una clase desconocida: toda la empresa", QStringLiteral("equipo"), {beto}, {beto, ana},
         {"Carla Díaz", "Darío Pons", "Elena Vidal"}},
    };
    for (const auto &c : casos) {
        FeedPost p;
        p.id = QStringLiteral("p1");
        p.esComunicado = true;
        p.autorUid = ana;
        p.audienciaTipo = c.tipo;
        p.audienciaUids = c.uids;
        p.lecturas = c.lecturas;
        const ListasConfirmaciones l = feedListasConfirmaciones(p, a.modelo->directorio());
        EXPECT_EQ(nombres(l.faltan), c.faltan) << c.caso;
        EXPECT_EQ(l.confirmaron.size(), c.lecturas.size()) << c.caso;
    }
}

// Ana's announcement to Beto and Carla, on the painted detail: Beto confirmed, Carla is the only
// one missing; Darío, Elena and Ana herself are not asked.
TEST_F(ConfirmacionesAudiencia, VerConfirmacionesDeUnComunicadoDirigido)
{
    FeedNuevaPublicacionDatos datos;
    datos.tipo = QStringLiteral("comunicado");
    datos.texto = QStringLiteral("Reunión de coordinadores el lunes");
    datos.audienciaTipo = QStringLiteral("personas");
    datos.audienciaUids = {beto, QStringLiteral("carla")};
    a.modelo->store().crearPublicacion(datos, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return !idDe(a, datos.texto).isEmpty() && !idDe(b, datos.texto).isEmpty(); }));
    const QString id = idDe(a, datos.texto);
    b.modelo->store().confirmarLectura(*b.modelo->store().porId(id));
    ASSERT_TRUE(esperarQue([&] { return a.modelo->store().porId(id) && a.modelo->store().porId(id)->lecturas.size() == 1; }));

    a.modelo->ponerSelId(id);
    TarjetaLibrePost *t = a.detalle->tarjeta();
    ASSERT_TRUE(esperarQue([&] { return t->isVisible() && t->diseno().zona(ZonaPost::verConfirmaciones); }));
    QApplication::setActiveWindow(a.ventana.get());
    QTest::mouseClick(t, Qt::LeftButton, {}, t->diseno().zona(ZonaPost::verConfirmaciones)->rect.center().toPoint());
    FeedConfirmacionesPopover *pop = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (pop = t->findChild<FeedConfirmacionesPopover *>()) && pop->isVisible(); }));
    EXPECT_EQ(pop->cuenta()->text(), QStringLiteral("1 confirmó · 1 pendiente"));
    EXPECT_EQ(filas(pop), (QStringList{"Confirmaron", "Beto Gil", "Faltan por confirmar", "Carla Díaz"}));
    capturarPng(pop, "feed_confirmaciones_dirigido");
    pop->close();
}
