// Ana's task list while Beto, in a session of his own on the same embedded service, changes one of
// her tasks: a field that leaves the task where it is changes its row in place (the row's text, no
// reset and no new layout of the list), a due time that reorders the day moves it, a date that
// takes it out of the day takes it out of the list, and a title a line longer makes its row taller.
// Each time Ana's list is the same picture as a list built afresh over the same data.
#include "DosPersonasTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "support/CapturaPng.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A work screen in a window of its own over a model.
struct PantallaEnVentana {
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    explicit PantallaEnVentana(TrabajoModelo &modelo)
    {
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(modelo, ventana.get());
        pantalla->resize(380, 640);
        ventana->resize(380, 640);
        ventana->show();
    }
    ListaTareasTrabajo *filas() const { return pantalla->filas(); }
    QImage imagenLista() const
    {
        QApplication::processEvents();
        return pantalla->lista()->viewport()->grab().toImage();
    }
};

struct ListaEnSitio : DosPersonasTrabajo {
    std::unique_ptr<TrabajoModelo> ma, mb;
    std::unique_ptr<PantallaEnVentana> pa;
    QStringList ids;   // due today at 09:00, 10:00 and 11:00

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        ma = std::make_unique<TrabajoModelo>(*e.db);
        ma->iniciar("e1", ana, QStringLiteral("Ana Torres"));
        mb = std::make_unique<TrabajoModelo>(*otra.db);
        mb->iniciar("e1", beto, QStringLiteral("Beto Ruiz"));
        pa = std::make_unique<PantallaEnVentana>(*ma);
        ASSERT_TRUE(esperarQue([&] {
            return !ma->tareas().cargando() && !mb->tareas().cargando() && ma->dir().personas().contains(beto);
        }));
        const QDateTime nueve = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
        for (int i = 0; i < 3; ++i) {
            BorradorTarea b;
            b.titulo = QStringLiteral("Tarea %1").arg(QChar(u'A' + i));
            b.responsables = {ana, beto};
            b.conFecha = b.conHora = true;
            b.fecha = nueve.addSecs(3600 * i);
            const std::optional<QString> id = ma->tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana Torres"), ma->dir().personas());
            ASSERT_TRUE(id);
            ids << *id;
        }
        // Every task listed, in Beto's copy too, and its creation's echo come (its time is the
        // service's).
        ASSERT_TRUE(esperarQue([&] {
            for (const QString &id : ids)
                if (pa->filas()->filaDe(id) < 0 || !mb->tareas().tarea(id) || !ma->tareas().tarea(id)->ts)
                    return false;
            return true;
        }));
        // And what the service derives from the new tasks come too, the rows still for 300 ms: a
        // change that came later would be counted in the test's own.
        ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0 && otra.db->pendingWriteCount() == 0; }));
        QElapsedTimer quietas;
        quietas.start();
        QSignalSpy cambios(pa->filas(), &QAbstractItemModel::dataChanged);
        qsizetype vistos = 0;
        ASSERT_TRUE(esperarQue([&] {
            if (cambios.count() != vistos) {
                vistos = cambios.count();
                quietas.restart();
            }
            return quietas.elapsed() >= 300;
        }));
        ASSERT_TRUE(enOrden(ids));
    }
    void TearDown() override
    {
        pa.reset();
        mb.reset();
        ma.reset();
    }
    // The task rows of Ana's list in the order shown.
    QStringList orden() const
    {
        QStringList r;
        for (const FilaListaTrabajo &f : pa->filas()->filas())
            if (f.tarea)
                r << f.tarea->id;
        return r;
    }
    bool enOrden(const QStringList &esperado) const { return orden() == esperado; }
    QString textoDe(const QString &id) const
    {
        const int f = pa->filas()->filaDe(id);
        return f < 0 ? QString() : pa->filas()->index(f).data(Qt::DisplayRole).toString();
    }
    TareaPtr deBeto(const QString &id) const { return mb->tareas().tarea(id); }
    // Ana's list against a list built afresh over the same model, pixel for pixel.
    void mismaImagenQueNueva(const char *captura)
    {
        PantallaEnVentana nueva(*ma);
        ASSERT_TRUE(esperarQue([&] { return nueva.filas()->filas() == pa->filas()->filas(); }));
        // Both read once their rows agree. Each read lets the events through first, so what comes
        // between the two (the unseen mark of a task another member changed) reaches the second
        // list only: read again then, a few times at most. A row left stale in Ana's list still
        // differs at every read.
        QImage vieja = pa->imagenLista();
        QImage fresca = nueva.imagenLista();
        for (int vez = 0; vez < 3 && vieja != fresca; ++vez) {
            QTest::qWait(50);
            vieja = pa->imagenLista();
            fresca = nueva.imagenLista();
        }
        capturarPng(pa->ventana.get(), captura);
        ASSERT_EQ(vieja.size(), fresca.size());
        EXPECT_TRUE(vieja == fresca) << "la lista no es la que se pinta de nuevo";
    }
};

} // namespace

TEST_F(ListaEnSitio, UnCampoCambiadoPorOtroCambiaSuFilaEnSuSitio)
{
    // Painted once before the change, as the window had it.
    (void)pa->imagenLista();
    const int fila = pa->filas()->filaDe(ids[1]);
    const QRect antes = pa->pantalla->lista()->visualRect(pa->filas()->index(fila));
    QSignalSpy reinicios(pa->filas(), &QAbstractItemModel::modelReset);
    QSignalSpy disposiciones(pa->filas(), &QAbstractItemModel::layoutChanged);
    QSignalSpy datos(pa->filas(), &QAbstractItemModel::dataChanged);
    mb->tareas().cambiarTitulo(*deBeto(ids[1]), QStringLiteral("Tarea B revisada"), beto, QStringLiteral("Beto Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return textoDe(ids[1]) == QStringLiteral("Tarea B revisada"); }));
    // Its row, in its place, told as a change of that row alone.
    EXPECT_EQ(pa->filas()->filaDe(ids[1]), fila);
    EXPECT_TRUE(enOrden(ids));
    EXPECT_EQ(pa->pantalla->lista()->visualRect(pa->filas()->index(fila)), antes);
    EXPECT_EQ(reinicios.count(), 0);
    EXPECT_EQ(disposiciones.count(), 0);
    ASSERT_GE(datos.count(), 1);
    for (const QList<QVariant> &a : datos) {
        EXPECT_EQ(a[0].toModelIndex().row(), fila);
        EXPECT_EQ(a[1].toModelIndex().row(), fila);
    }
    ASSERT_NO_FATAL_FAILURE(mismaImagenQueNueva("trabajo_en_sitio_titulo"));
}

TEST_F(ListaEnSitio, LoQueMueveLaTareaLaMueveEnLaLista)
{
    struct Caso {
        const char *nombre;
        std::function<void()> cambiar;
        std::function<bool()> hecho;
    };
    const QDateTime nueve = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    const QString largo = QStringLiteral("Tarea C con un título que ya no cabe en una línea de la lista de tareas de Ana");
    const std::vector<Caso> casos = {
        // A: 09:00 -> 12:00 today, after C (the day is ordered by due time).
        {"hora", [&] { mb->tareas().fijarVencimiento(*deBeto(ids[0]), nueve.addSecs(3 * 3600), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return enOrden({ids[1], ids[2], ids[0]}); }},
        // C's title takes a second line: its row is taller, as a new list lays it out.
        {"titulo_largo", [&] { mb->tareas().cambiarTitulo(*deBeto(ids[2]), largo, beto, QStringLiteral("Beto Ruiz")); },
         [&] { return textoDe(ids[2]) == largo; }},
        // B to tomorrow: out of today's section, out of the list.
        {"manana", [&] { mb->tareas().reprogramar(*deBeto(ids[1]), nueve.addDays(1), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return pa->filas()->filaDe(ids[1]) < 0 && orden().size() == 2; }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        (void)pa->imagenLista();
        c.cambiar();
        ASSERT_TRUE(esperarQue(c.hecho));
        // The rows as the view placed them: each as tall as its layout.
        QListView *l = pa->pantalla->lista();
        QStyleOptionViewItem opcion;
        opcion.initFrom(l);
        opcion.widget = l;
        QApplication::processEvents();
        for (int f = 0; f < pa->filas()->rowCount(); ++f)
            EXPECT_EQ(l->visualRect(pa->filas()->index(f)).height(),
                      l->itemDelegate()->sizeHint(opcion, pa->filas()->index(f)).height())
                << "fila " << f;
        if (std::string_view(c.nombre) == "titulo_largo") {
            EXPECT_GT(l->visualRect(pa->filas()->index(pa->filas()->filaDe(ids[2]))).height(),
                      l->visualRect(pa->filas()->index(pa->filas()->filaDe(ids[1]))).height());
        }
        ASSERT_NO_FATAL_FAILURE(mismaImagenQueNueva((QStringLiteral("trabajo_en_sitio_") + QString::fromLatin1(c.nombre)).toUtf8().constData()));
    }
    EXPECT_EQ(orden(), (QStringList{ids[2], ids[0]}));
}

// The task list's subtitle ("<day> · n abiertas · m vencidas") after each change Beto makes to one
// of Ana's tasks: the counts are those of the list shown, and a change that leaves the tasks in
// their sections (a title, the seen mark, a delegated task come overdue among the delegated ones)
// moves the kept counts instead of counting the list again.
TEST_F(ListaEnSitio, ElSubtituloCuentaLoQueCambio)
{
    struct Caso {
        const char *nombre;
        std::function<void()> preparar;   // before the counts are taken (may count anew)
        std::function<void()> cambiar;
        std::function<bool()> hecho;
        QString cuenta;   // what follows the day in the subtitle
        bool enSitio;     // the kept counts moved, not counted again
    };
    const QDateTime nueve = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
    const QDateTime ayer = nueve.addDays(-1);
    const auto tarea = [&](const QString &id) { return ma->tareas().tarea(id); };
    const auto vencida = [&](const QString &id) {
        return tarea(id) && tarea(id)->venceTs && *tarea(id)->venceTs < QDateTime::currentDateTime().addSecs(-3600 * 12);
    };
    QString delegada;   // Ana's, for Beto alone: among her delegated tasks
    const std::vector<Caso> casos = {
        {"titulo", {}, [&] { mb->tareas().cambiarTitulo(*deBeto(ids[0]), QStringLiteral("Tarea A revisada"), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return textoDe(ids[0]) == QStringLiteral("Tarea A revisada"); }, QStringLiteral("3 abiertas"), true},
        {"completada", {}, [&] { mb->tareas().completar(*deBeto(ids[1]), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return tarea(ids[1]) && tarea(ids[1])->hecha; }, QStringLiteral("2 abiertas"), false},
        {"visto", {}, [&] { ma->tareas().marcarVisto(ids[2], ana); },
         [&] { return tarea(ids[2]) && tarea(ids[2])->vistoPor.contains(ana); }, QStringLiteral("2 abiertas"), true},
        {"reabierta", {}, [&] { mb->tareas().reabrir(*deBeto(ids[1]), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return tarea(ids[1]) && !tarea(ids[1])->hecha; }, QStringLiteral("3 abiertas"), false},
        {"vencida", {}, [&] { mb->tareas().fijarVencimiento(*deBeto(ids[2]), ayer, beto, QStringLiteral("Beto Ruiz")); },
         [&] { return vencida(ids[2]); }, QStringLiteral("3 abiertas · 1 vencida"), false},
        {"manana", {}, [&] { mb->tareas().reprogramar(*deBeto(ids[1]), nueve.addDays(1), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return pa->filas()->filaDe(ids[1]) < 0; }, QStringLiteral("2 abiertas · 1 vencida"), false},
        {"delegada_vencida",
         [&] {
             BorradorTarea b;
             b.titulo = QStringLiteral("Tarea D para Beto");
             b.responsables = {beto};
             b.conFecha = b.conHora = true;
             b.fecha = nueve.addSecs(3600 * 3);
             const std::optional<QString> id = ma->tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana Torres"), ma->dir().personas());
             ASSERT_TRUE(id);
             delegada = *id;
             ma->setVista(VistaTareas::asignadas);
             ASSERT_TRUE(esperarQue([&] { return deBeto(delegada) && tarea(delegada)->ts && pa->filas()->filaDe(delegada) >= 0; }));
             ASSERT_TRUE(esperarQue([&] { return e.db->pendingWriteCount() == 0 && otra.db->pendingWriteCount() == 0; }));
             esperarQue([&] { return ma->subtituloNativo() == subtituloDia(ma->dia()) + QStringLiteral(" · 1 abierta"); }, 5000);
             ASSERT_EQ(ma->subtituloNativo(), subtituloDia(ma->dia()) + QStringLiteral(" · 1 abierta"));
         },
         [&] { mb->tareas().fijarVencimiento(*deBeto(delegada), ayer, beto, QStringLiteral("Beto Ruiz")); },
         [&] { return vencida(delegada); }, QStringLiteral("1 abierta · 1 vencida"), true},
    };
    auto *subtitulo = pa->pantalla->findChild<QLabel *>(QStringLiteral("subtituloTrabajo"));
    ASSERT_NE(subtitulo, nullptr);
    ASSERT_EQ(ma->subtituloNativo(), subtituloDia(ma->dia()) + QStringLiteral(" · 3 abiertas"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.preparar) {
            ASSERT_NO_FATAL_FAILURE(c.preparar());
        }
        const int calculos = ma->calculosConteoSubtitulo();
        c.cambiar();
        ASSERT_TRUE(esperarQue(c.hecho));
        const QString esperado = subtituloDia(ma->dia()) + QStringLiteral(" · ") + c.cuenta;
        ASSERT_TRUE(esperarQue([&] { return subtitulo->text() == esperado; })) << subtitulo->text().toStdString();
        EXPECT_EQ(ma->subtituloNativo(), esperado);
        if (c.enSitio) {
            EXPECT_EQ(ma->calculosConteoSubtitulo(), calculos);
        }
    }
}
