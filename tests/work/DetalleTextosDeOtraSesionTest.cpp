// Ana's task detail while Beto, in a session of his own on the same embedded service, renames the
// task, raises its priority and moves its due date: the detail's labels (painted again from the
// pictures they keep while their text and what is under them stay) show the new texts, and the
// column is the same picture as a column made afresh for the task with no kept pictures.
#include "DosPersonasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"

#include "theme/texto/TaEtiquetaTexto.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct Columna {
    std::unique_ptr<TrabajoDetalle> columna;
    explicit Columna(TrabajoModelo &modelo)
    {
        columna = std::make_unique<TrabajoDetalle>(modelo);
        columna->resize(760, 1100);
        columna->show();
    }
    DetalleTareaView *detalle() const { return qobject_cast<DetalleTareaView *>(columna->cuerpo()); }
    // The texts of the labels shown.
    QStringList textos() const
    {
        QStringList r;
        for (QLabel *l : columna->findChildren<QLabel *>())
            if (l->isVisibleTo(columna.get()))
                r << l->text();
        return r;
    }
    QImage imagen() const
    {
        QTest::qWait(300);
        return columna->grab().toImage();
    }
};

struct DetalleTextos : DosPersonasTrabajo {
    std::unique_ptr<TrabajoModelo> ma, mb;
    std::unique_ptr<Columna> ca;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        const QDateTime vence = QDateTime::currentDateTime().addDays(3);
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1",
                               doc::mapa({{"titulo", "Preparar la feria"},
                                          {"hecha", false},
                                          {"estado", "Pendiente"},
                                          {"prioridad", "Media"},
                                          {"creadorUid", beto.toStdString()},
                                          {"responsables", doc::lista({ana.toStdString(), beto.toStdString()})},
                                          {"venceTs", db::Value(db::Timestamp::fromMillis(vence.toMSecsSinceEpoch()))},
                                          {"ts", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
        ma = std::make_unique<TrabajoModelo>(*e.db);
        ma->iniciar("e1", ana, QStringLiteral("Ana Torres"));
        mb = std::make_unique<TrabajoModelo>(*otra.db);
        mb->iniciar("e1", beto, QStringLiteral("Beto Ruiz"));
        ca = std::make_unique<Columna>(*ma);
        ASSERT_TRUE(esperarQue([&] {
            return ma->tareas().tarea("t1") && mb->tareas().tarea("t1") && ma->dir().personas().size() == 2;
        }));
        ma->setTareaSel(QStringLiteral("t1"));
        ASSERT_TRUE(esperarQue([&] { return ca->detalle() && ca->detalle()->grupo(QStringLiteral("PERSONAS")); }));
    }
    void TearDown() override
    {
        ca.reset();
        mb.reset();
        ma.reset();
    }
};

} // namespace

TEST_F(DetalleTextos, LoQueOtraSesionCambiaSeVeEnLasEtiquetas)
{
    const QDateTime otraFecha = QDateTime::currentDateTime().addDays(9);
    struct Caso {
        const char *nombre;
        std::function<void(const Tarea &)> cambiar;
        std::function<bool(const Tarea &)> hecho;
        QString texto;   // shown by a label of the detail after it
    };
    const std::vector<Caso> casos = {
        {"titulo", [&](const Tarea &t) { mb->tareas().cambiarTitulo(t, QStringLiteral("Preparar la feria de marzo"), beto, QStringLiteral("Beto Ruiz")); },
         [](const Tarea &t) { return t.titulo == QStringLiteral("Preparar la feria de marzo"); }, QStringLiteral("Preparar la feria de marzo")},
        {"prioridad", [&](const Tarea &t) { mb->tareas().cambiarPrioridad(t, QStringLiteral("Alta"), beto, QStringLiteral("Beto Ruiz")); },
         [](const Tarea &t) { return t.prioridad == QStringLiteral("Alta"); }, QString()},
        {"vencimiento", [&](const Tarea &t) { mb->tareas().fijarVencimiento(t, otraFecha, beto, QStringLiteral("Beto Ruiz")); },
         [&](const Tarea &t) { return t.venceTs && t.venceTs->date() == otraFecha.date(); }, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Painted twice before the change: its labels keep their pictures.
        const QImage antes = ca->imagen();
        const qint64 copiadas = TaEtiquetaTexto::pinturasCopiadas();
        ASSERT_EQ(ca->imagen(), antes);
        EXPECT_GT(TaEtiquetaTexto::pinturasCopiadas(), copiadas);
        c.cambiar(*mb->tareas().tarea("t1"));
        ASSERT_TRUE(esperarQue([&] { return ca->detalle() && c.hecho(ca->detalle()->tarea()); }));
        if (!c.texto.isEmpty()) {
            EXPECT_TRUE(ca->textos().contains(c.texto)) << c.texto.toStdString();
        }
        const QImage despues = ca->imagen();
        EXPECT_NE(despues, antes);
        // A column made afresh, its labels painted by QLabel alone.
        TaEtiquetaTexto::olvidarPinturas();
        Columna nueva(*ma);
        ASSERT_TRUE(esperarQue([&] { return nueva.detalle() && nueva.detalle()->grupo(QStringLiteral("PERSONAS")); }));
        const QImage fresca = nueva.imagen();
        capturarPng(ca->columna.get(), QStringLiteral("trabajo_detalle_otra_sesion_") + QString::fromLatin1(c.nombre));
        ASSERT_EQ(despues.size(), fresca.size());
        EXPECT_TRUE(despues == fresca) << "el detalle no es el que se pinta de nuevo";
    }
}

// Beto renames the task of Ana's open detail, and another task she goes to and back: the title
// wraps as in a column made afresh for the task, as tall, and the column is the same picture,
// whether its label was made for the new version or kept from the task shown before (another task
// in the same view: its new text laid out as it comes), long after short and short after long.
TEST_F(DetalleTextos, UnTituloQueOtraSesionCambiaEnvuelveComoEnUnaNueva)
{
    const QString largo = QStringLiteral("Preparar la feria de marzo con los carteles, las mesas, el puesto del viernes "
                                         "y la lista de los voluntarios que vienen el sábado por la mañana temprano");
    const QString otroLargo = largo + QStringLiteral(", y el café");
    ASSERT_TRUE(e.escribir("empresas/e1/tareas/t2",
                           doc::mapa({{"titulo", "Feria"},
                                      {"hecha", false},
                                      {"estado", "Pendiente"},
                                      {"prioridad", "Media"},
                                      {"creadorUid", beto.toStdString()},
                                      {"responsables", doc::lista({ana.toStdString(), beto.toStdString()})},
                                      {"venceTs", db::Value(db::Timestamp::fromMillis(QDateTime::currentDateTime().addDays(3).toMSecsSinceEpoch()))},
                                      {"ts", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
    ASSERT_TRUE(esperarQue([&] { return ma->tareas().tarea("t2") && mb->tareas().tarea("t2"); }));
    const auto renombrar = [&](const char *id, const QString &titulo) {
        mb->tareas().cambiarTitulo(*mb->tareas().tarea(id), titulo, beto, QStringLiteral("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] { return ma->tareas().tarea(id)->titulo == titulo; }));
    };
    const struct {
        const char *caso;
        std::function<void()> hacer;
        QString titulo;    // shown after it
        bool guardada;     // in the label of the task shown before
        bool variasLineas;
    } casos[] = {
        {"renombrada abierta", [&] { renombrar("t1", largo); }, largo, false, true},
        {"otra tarea, corta", [&] { ma->setTareaSel(QStringLiteral("t2")); }, QStringLiteral("Feria"), true, false},
        {"renombrada cerrada, larga", [&] {
             renombrar("t1", otroLargo);
             ma->setTareaSel(QStringLiteral("t1"));
         }, otroLargo, true, true},
    };
    const auto etiqueta = [](const Columna &c) {
        return c.columna->findChild<QLabel *>(QStringLiteral("tituloTarea"));
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        (void)ca->imagen();
        QLabel *antes = etiqueta(*ca);
        ASSERT_NO_FATAL_FAILURE(c.hacer());
        ASSERT_TRUE(esperarQue([&] { return etiqueta(*ca) && etiqueta(*ca)->text() == c.titulo; }));
        const QImage despues = ca->imagen();
        QLabel *titulo = etiqueta(*ca);
        if (c.guardada) {
            ASSERT_EQ(titulo, antes) << "la etiqueta del título no se guardó";
        }
        EXPECT_EQ(titulo->height() > 2 * titulo->fontMetrics().lineSpacing(), c.variasLineas) << titulo->height();
        TaEtiquetaTexto::olvidarPinturas();
        Columna nueva(*ma);
        ASSERT_TRUE(esperarQue([&] { return nueva.detalle() && nueva.detalle()->grupo(QStringLiteral("PERSONAS")); }));
        const QImage fresca = nueva.imagen();
        ASSERT_TRUE(etiqueta(nueva));
        EXPECT_EQ(titulo->geometry(), etiqueta(nueva)->geometry());
        ASSERT_EQ(despues.size(), fresca.size());
        EXPECT_TRUE(despues == fresca) << "el detalle no es el que se pinta de nuevo";
    }
}
