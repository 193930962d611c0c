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

#include "theme/TaEtiquetaTexto.h"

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
        if (!c.texto.isEmpty())
            EXPECT_TRUE(ca->textos().contains(c.texto)) << c.texto.toStdString();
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
