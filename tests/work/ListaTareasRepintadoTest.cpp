// What Ana's task list repaints when Beto, in a session of his own on the same embedded service,
// changes one of her tasks. A field that leaves the row as tall as it was repaints that row
// alone (not the overdue review row above, the headers or the other rows: the list view laid
// every row out again and repainted the whole list for any change); a title a line longer places
// the rows below again and repaints them; a task that falls overdue or is completed changes the
// review row's count. Each time the list is the same picture as a list built afresh.
#include "DosPersonasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/TrabajoContenido.h"

#include "support/CapturaPng.h"

#include <QListView>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The regions the list's viewport is asked to paint.
class Pinturas : public QObject {
public:
    explicit Pinturas(QWidget *w) : m_w(w) { w->installEventFilter(this); }
    ~Pinturas() override { m_w->removeEventFilter(this); }
    QRegion region;
    int veces = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_w && e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(e)->region();
            ++veces;
        }
        return false;
    }

private:
    QWidget *m_w;
};

struct Pantalla {
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    explicit Pantalla(TrabajoModelo &modelo)
    {
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(modelo, ventana.get());
        pantalla->resize(380, 720);
        ventana->resize(380, 720);
        ventana->show();
    }
    ListaTareasTrabajo *filas() const { return pantalla->filas(); }
    QListView *lista() const { return pantalla->lista(); }
    QImage imagen() const
    {
        QApplication::processEvents();
        return lista()->viewport()->grab().toImage();
    }
};

struct ListaRepintado : DosPersonasTrabajo {
    std::unique_ptr<TrabajoModelo> ma, mb;
    std::unique_ptr<Pantalla> pa;
    QStringList ids;   // due yesterday (overdue), then today at 09:00, 10:00 and 11:00
    QDateTime nueve;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        ma = std::make_unique<TrabajoModelo>(*e.db);
        ma->iniciar("e1", ana, QStringLiteral("Ana Torres"));
        mb = std::make_unique<TrabajoModelo>(*otra.db);
        mb->iniciar("e1", beto, QStringLiteral("Beto Ruiz"));
        pa = std::make_unique<Pantalla>(*ma);
        ASSERT_TRUE(esperarQue([&] {
            return !ma->tareas().cargando() && !mb->tareas().cargando() && ma->dir().personas().contains(beto);
        }));
        nueve = TaCalendarioTrabajo::aLas9(QDateTime::currentDateTime());
        const QList<QDateTime> vencen = {nueve.addDays(-1), nueve, nueve.addSecs(3600), nueve.addSecs(7200)};
        for (int i = 0; i < vencen.size(); ++i) {
            BorradorTarea b;
            b.titulo = QStringLiteral("Tarea %1").arg(QChar(u'A' + i));
            b.responsables = {ana, beto};
            b.conFecha = b.conHora = true;
            b.fecha = vencen[i];
            const std::optional<QString> id = ma->tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana Torres"), ma->dir().personas());
            ASSERT_TRUE(id);
            ids << *id;
        }
        // Every task listed, in Beto's copy too, and its creation's echo come (no write pending).
        ASSERT_TRUE(esperarQue([&] {
            for (const QString &id : ids)
                if (pa->filas()->filaDe(id) < 0 || !mb->tareas().tarea(id) || !ma->tareas().tarea(id)->ts)
                    return false;
            return true;
        }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return revision() == tituloRevisionAtrasadas(1); }, 5000));
        QTest::qWait(300);
    }
    void TearDown() override
    {
        pa.reset();
        mb.reset();
        ma.reset();
    }
    QString textoDe(const QString &id) const
    {
        const int f = pa->filas()->filaDe(id);
        return f < 0 ? QString() : pa->filas()->index(f).data(Qt::DisplayRole).toString();
    }
    // The review row's title, empty when the list has none.
    QString revision() const
    {
        for (int f = 0; f < pa->filas()->rowCount(); ++f)
            if (pa->filas()->index(f).data(ListaTareasTrabajo::rolRevision).toBool())
                return pa->filas()->index(f).data(Qt::DisplayRole).toString();
        return {};
    }
    QRect filaEnPantalla(const QString &id) const { return pa->lista()->visualRect(pa->filas()->index(pa->filas()->filaDe(id))); }
    TareaPtr deBeto(const QString &id) const { return mb->tareas().tarea(id); }
    void mismaImagenQueNueva(const QString &captura)
    {
        const QImage vieja = pa->imagen();
        Pantalla nueva(*ma);
        ASSERT_TRUE(esperarQue([&] { return nueva.filas()->filas() == pa->filas()->filas(); }));
        const QImage fresca = nueva.imagen();
        capturarPng(pa->ventana.get(), captura);
        ASSERT_EQ(vieja.size(), fresca.size());
        EXPECT_TRUE(vieja == fresca) << "la lista no es la que se pinta de nuevo";
    }
};

} // namespace

TEST_F(ListaRepintado, UnCampoQueNoCambiaElAltoRepintaSoloSuFila)
{
    struct Caso {
        const char *nombre;
        int tarea;   // index in ids
        std::function<void(const Tarea &)> cambiar;
        std::function<bool()> hecho;
    };
    const std::vector<Caso> casos = {
        {"titulo", 2, [&](const Tarea &t) { mb->tareas().cambiarTitulo(t, QStringLiteral("Tarea C revisada"), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return textoDe(ids[2]) == QStringLiteral("Tarea C revisada"); }},
        {"prioridad", 1, [&](const Tarea &t) { mb->tareas().cambiarPrioridad(t, QStringLiteral("Alta"), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return ma->tareas().tarea(ids[1])->prioridad == QStringLiteral("Alta"); }},
        {"titulo_atrasada", 0, [&](const Tarea &t) { mb->tareas().cambiarTitulo(t, QStringLiteral("Tarea A otra"), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return textoDe(ids[0]) == QStringLiteral("Tarea A otra"); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        (void)pa->imagen();
        const QRect fila = filaEnPantalla(ids[c.tarea]);
        ASSERT_TRUE(pa->lista()->viewport()->rect().contains(fila));
        Pinturas pinturas(pa->lista()->viewport());
        c.cambiar(*deBeto(ids[c.tarea]));
        ASSERT_TRUE(esperarQue(c.hecho));
        QTest::qWait(100);
        // The row where it was, painted again, and nothing else of the list.
        EXPECT_EQ(filaEnPantalla(ids[c.tarea]), fila);
        EXPECT_GE(pinturas.veces, 1);
        EXPECT_TRUE(pinturas.region.boundingRect().intersects(fila));
        EXPECT_TRUE(fila.contains(pinturas.region.boundingRect()))
            << "repintado " << pinturas.region.boundingRect().y() << "+" << pinturas.region.boundingRect().height() << ", la fila "
            << fila.y() << "+" << fila.height();
        ASSERT_NO_FATAL_FAILURE(mismaImagenQueNueva(QStringLiteral("trabajo_repintado_") + QString::fromLatin1(c.nombre)));
    }
}

TEST_F(ListaRepintado, LoQueCambiaElAltoOLasSeccionesRepintaLoQueSeMueve)
{
    const QString largo = QStringLiteral("Tarea B con un título que ya no cabe en una línea de la lista de tareas de Ana");
    struct Caso {
        const char *nombre;
        std::function<void()> cambiar;
        std::function<bool()> hecho;
        QString revision;   // the review row's title after it
    };
    const std::vector<Caso> casos = {
        // B's title takes a second line: C and D below it move down and are painted there.
        {"titulo_largo", [&] { mb->tareas().cambiarTitulo(*deBeto(ids[1]), largo, beto, QStringLiteral("Beto Ruiz")); },
         [&] { return textoDe(ids[1]) == largo; }, tituloRevisionAtrasadas(1)},
        // D to yesterday: a second overdue task, counted by the review row.
        {"atrasada", [&] { mb->tareas().fijarVencimiento(*deBeto(ids[3]), nueve.addDays(-1).addSecs(3600), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return revision() == tituloRevisionAtrasadas(2); }, tituloRevisionAtrasadas(2)},
        // A completed: one overdue task left.
        {"hecha", [&] { mb->tareas().completar(*deBeto(ids[0]), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return revision() == tituloRevisionAtrasadas(1); }, tituloRevisionAtrasadas(1)},
        // D completed too: no overdue task, no review row.
        {"ninguna", [&] { mb->tareas().completar(*deBeto(ids[3]), beto, QStringLiteral("Beto Ruiz")); },
         [&] { return revision().isEmpty(); }, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        (void)pa->imagen();
        const QRect c0 = filaEnPantalla(ids[2]);
        Pinturas pinturas(pa->lista()->viewport());
        c.cambiar();
        ASSERT_TRUE(esperarQue(c.hecho));
        QTest::qWait(100);
        EXPECT_EQ(revision(), c.revision);
        if (std::string_view(c.nombre) == "titulo_largo") {
            // C moved by the line B gained, and was painted where it is now.
            const QRect c1 = filaEnPantalla(ids[2]);
            EXPECT_GT(c1.top(), c0.top());
            EXPECT_TRUE(pinturas.region.contains(c1));
        }
        ASSERT_NO_FATAL_FAILURE(mismaImagenQueNueva(QStringLiteral("trabajo_repintado_") + QString::fromLatin1(c.nombre)));
    }
}
