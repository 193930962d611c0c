// What another member writes is hostile input: Beto's largest space (a name, a description,
// milestones, risks and members as long and as many as fit in one document, with fields of the
// wrong type, as a store may hold it from before the service bounded the work area's records)
// and Ana opens its detail;
// he writes a goal with extreme numbers and a thousand tasks that name it, and Ana opens it; the
// same tasks with no goal of that name, and Ana opens their automatic list.
// It builds in bounded time, lays out a bounded number of rows and characters ("Ver más" opens
// the rest) and reads the wrong types as absent. The build times are printed for the report.
#include "DosPersonasTrabajo.h"
#include "work/EspaciosStore.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleEspacioView.h"
#include "work/detalle/DetalleMetaAutoView.h"
#include "work/detalle/DetalleMetaView.h"
#include "work/detalle/ListaTarjetasTarea.h"
#include "work/kit/EtiquetaMedida.h"
#include "work/agenda/HojaAgendaTrabajo.h"
#include "work/TiendasTrabajo.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>

using namespace doc;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

struct HostilesDetalle : DosPersonasTrabajo {
    std::unique_ptr<TrabajoModelo> modelo;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        modelo = std::make_unique<TrabajoModelo>(*e.db);
        modelo->iniciar("e1", ana, u("Ana Torres"));
    }
    void TearDown() override { modelo.reset(); }

    // 1,000 tasks of Beto (what the app's task store follows) with 2,000-character titles that
    // name `origen` as their origin, in batches of the service's largest size.
    void milTareasDe(const std::string &origen)
    {
        const std::string b = beto.toStdString();
        for (int lote = 0; lote < 2; ++lote) {
            std::vector<std::pair<std::string, db::Value>> docs;
            for (int i = 0; i < 500; ++i)
                docs.push_back({"empresas/e1/tareas/t" + std::to_string(lote * 500 + i),
                                mapa({{"titulo", std::string(2000, 'T')}, {"origen", origen}, {"hecha", false},
                                      {"creadorUid", b}, {"responsables", lista({b})}})});
            ASSERT_TRUE(guardadoDeBeto(std::move(docs)));
        }
    }

    // Beto's documents as a store may still hold them from before the service bounded the work
    // area's records (it refuses them from a member now: tests/service/reglas/ReglasTrabajoTest.cpp),
    // written as the service itself.
    bool guardadoDeBeto(std::vector<std::pair<std::string, db::Value>> docs)
    {
        db::Batch b;
        for (auto &[ruta, datos] : docs)
            b.mutations.push_back(db::Mutation::set(db::Path::parse(ruta).value(), std::move(datos)));
        const auto r = e.servicio().confirmarAhora(service::Identidad::delServidor(), std::move(b));
        if (!r.ok())
            ADD_FAILURE() << r.error().message();
        return r.ok();
    }

    // Builds a view, shows it and lets it lay out: the milliseconds it took.
    template <class F> static qint64 medir(F &&construir)
    {
        QElapsedTimer t;
        t.start();
        construir();
        QCoreApplication::processEvents();
        return t.elapsed();
    }
};

// The characters every label of a widget lays out, and the longest.
std::pair<qsizetype, qsizetype> caracteres(QWidget *w)
{
    qsizetype total = 0, mayor = 0;
    for (QLabel *l : w->findChildren<QLabel *>()) {
        total += l->text().size();
        mayor = std::max(mayor, l->text().size());
    }
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
        total += b->text().size();
        mayor = std::max(mayor, b->text().size());
    }
    return {total, mayor};
}

} // namespace

TEST_F(HostilesDetalle, ElEspacioMasGrandeQueAceptaElServicioSeAbreAcotado)
{
    const std::string b = beto.toStdString();
    // As much as one document takes (1 MiB): a name, a state, a client and a description of
    // 100,000 characters without a break, 2,000 milestones and 2,000 risks of 60 characters, 1,500
    // members; wrong types mixed in.
    const std::string largo(100000, 'W');
    const std::string linea(60, 'x');
    db::Array hitos, riesgos, miembros{db::Value(b), db::Value(ana.toStdString())};
    for (int i = 0; i < 2000; ++i) {
        hitos.push_back(mapa({{"titulo", i % 5 == 0 ? db::Value(3.5) : db::Value(linea)},
                              {"hecho", i % 3 == 0 ? db::Value("sí") : db::Value(true)},
                              {"fechaTs", db::Value(std::numeric_limits<double>::quiet_NaN())}}));
        riesgos.push_back(mapa({{"titulo", linea}, {"nivel", i % 2 ? db::Value("Alto") : db::Value(int64_t(9))}}));
    }
    for (int i = 0; i < 1500; ++i)
        miembros.push_back(db::Value("u" + std::to_string(100000 + i)));
    ASSERT_TRUE(guardadoDeBeto({{"empresas/e1/espacios/sx",
                           mapa({{"nombre", largo}, {"tipo", "proyecto"}, {"estado", largo}, {"cliente", largo},
                                 {"descripcion", std::string(100000, 'd')}, {"creadorUid", b},
                                 {"admins", lista({b})}, {"miembros", db::Value(std::move(miembros))},
                                 {"hitos", db::Value(std::move(hitos))},
                                 {"riesgos", db::Value(std::move(riesgos))}, {"color", db::Value(1e300)}})},
                          {"empresas/e1/chats/espacio-sx", mapa({{"espacioId", "sx"}, {"nombre", "x"}})}}));
    ASSERT_TRUE(esperarQue([&] { for (const Espacio &x : modelo->espacios().espacios()) if (x.id == u("sx")) return true; return false; }));

    std::unique_ptr<DetalleEspacioView> v;
    // For comparison: a small space of Ana's.
    ASSERT_TRUE(e.escribir("empresas/e1/espacios/s0", mapa({{"nombre", "Pequeño"}, {"creadorUid", ana.toStdString()},
                                                            {"miembros", lista({ana.toStdString()})}})));
    ASSERT_TRUE(esperarQue([&] {
        for (const Espacio &x : modelo->espacios().espacios())
            if (x.id == u("s0"))
                return true;
        return false;
    }));
    const qint64 base = medir([&] {
        v = std::make_unique<DetalleEspacioView>(*modelo, u("s0"));
        v->resize(900, 900);
        v->show();
    });
    v.reset();
    const qint64 ms = medir([&] {
        v = std::make_unique<DetalleEspacioView>(*modelo, u("sx"));
        v->resize(900, 900);
        v->show();
    });
    // Built again, once fonts and styles are warm: what a change of the space costs.
    const qint64 otra = medir([&] {
        v = std::make_unique<DetalleEspacioView>(*modelo, u("sx"));
        v->resize(900, 900);
        v->show();
    });
    const auto [total, mayor] = caracteres(v.get());
    std::printf("[hostil] detalle de espacio pequeño: %lld ms\n", qlonglong(base));
    std::printf("[hostil] detalle de espacio: %lld ms (de nuevo %lld ms), %lld widgets, %lld caracteres (mayor %lld)\n", qlonglong(ms), qlonglong(otra),
                qlonglong(v->findChildren<QWidget *>().size()), qlonglong(total), qlonglong(mayor));
    EXPECT_LE(mayor, 4000);
    EXPECT_LE(total, 60000);
    // A bounded number of rows of each list, the rest behind "Ver más".
    EXPECT_EQ(v->findChild<QWidget *>(u("hito.60")), nullptr);
    EXPECT_EQ(v->findChild<QWidget *>(u("riesgo.60")), nullptr);
    EXPECT_LE(v->findChildren<QWidget *>(QRegularExpression(u("^integrante\\."))).size(), 60);
    for (const char *boton : {"verMasHitos", "verMasRiesgos", "verMasIntegrantes"}) {
        auto *p = v->findChild<QPushButton *>(u(boton));
        ASSERT_NE(p, nullptr) << boton;
        EXPECT_TRUE(p->text().startsWith(u("Ver más ("))) << boton;
    }
    // The page keeps to its width: a word of 100,000 characters is clipped, not laid out across.
    EXPECT_LE(v->width(), 1000);
    capturarPng(v.get(), u("hostiles-detalle-espacio"));
    // "Ver más" brings 50 more milestones in, and tells how many are left.
    EXPECT_EQ(v->findChild<QPushButton *>(u("verMasHitos"))->text(), u("Ver más (1950)"));
    const qint64 mas = medir([&] { v->findChild<QPushButton *>(u("verMasHitos"))->click(); });
    ASSERT_TRUE(esperarQue([&] { return v->findChild<QWidget *>(u("hito.99")) != nullptr; }));
    std::printf("[hostil] «Ver más» de hitos: %lld ms\n", qlonglong(mas));
    EXPECT_EQ(v->findChild<QWidget *>(u("hito.100")), nullptr);
    EXPECT_EQ(v->findChild<QPushButton *>(u("verMasHitos"))->text(), u("Ver más (1900)"));
}

TEST_F(HostilesDetalle, UnaMetaConMilesDeTareasYNumerosExtremosSeAbreAcotada)
{
    const std::string b = beto.toStdString();
    // The goal: a 30,000-character name (each of its thousand tasks carries it: more would pass
    // what one person's listens may hold, and the service would end them), a 100,000-character
    // unit, the largest counter, a target of the wrong type.
    const std::string nombre(30000, 'M');
    ASSERT_TRUE(guardadoDeBeto({{"empresas/e1/metas/mx",
                           mapa({{"nombre", nombre}, {"tipo", "numero"}, {"objetivo", db::Value(1e300)},
                                 {"valorActual", db::Value(std::numeric_limits<int64_t>::max())},
                                 {"unidad", std::string(100000, 'u')}, {"activo", true}, {"creadorUid", b}})}}));
    ASSERT_NO_FATAL_FAILURE(milTareasDe(nombre));
    ASSERT_TRUE(esperarQue([&] {
        return modelo->metas().metas().size() == 1 && modelo->tareasDeMeta(QString::fromStdString(nombre)).size() == 1000;
    })) << modelo->tareas().tareas().size() << " " << modelo->tareasDeMeta(QString::fromStdString(nombre)).size();

    std::unique_ptr<DetalleMetaView> v;
    const auto abrir = [&] {
        v = std::make_unique<DetalleMetaView>(*modelo, u("mx"));
        v->resize(900, 900);
        v->show();
    };
    const qint64 ms = medir(abrir);
    const qint64 otra = medir(abrir);
    const auto [total, mayor] = caracteres(v.get());
    std::printf("[hostil] detalle de meta: %lld ms (de nuevo %lld ms), %lld widgets, %lld caracteres (mayor %lld)\n",
                qlonglong(ms), qlonglong(otra), qlonglong(v->findChildren<QWidget *>().size()), qlonglong(total),
                qlonglong(mayor));
    EXPECT_LE(mayor, 4000);
    EXPECT_LE(total, 150000);
    // The header's name (2,000 of its characters) is asked its height again and again as the
    // panel settles: laid out once per width.
    auto *nombreMeta = v->findChild<EtiquetaMedida *>(u("nombreMeta"));
    ASSERT_NE(nombreMeta, nullptr);
    EXPECT_EQ(nombreMeta->text().size(), 2001);
    std::printf("[hostil] nombre de la meta: %d alturas pedidas, %d medidas\n", nombreMeta->preguntas(), nombreMeta->medidas());
    EXPECT_GT(nombreMeta->preguntas(), nombreMeta->medidas());
    EXPECT_LE(nombreMeta->medidas(), 8);
    ListaTarjetasTarea *lista = v->listaLigadas();
    EXPECT_EQ(lista->ids().size(), 50);
    // Only the cards on screen are laid out (about eight): the others gave their height alone.
    int dispuestas = 0;
    for (const QString &id : lista->ids())
        dispuestas += lista->vecesDispuesta(id) > 0;
    std::printf("[hostil] detalle de meta: %d tarjetas dispuestas\n", dispuestas);
    EXPECT_GT(dispuestas, 0);
    EXPECT_LE(dispuestas, 25);
    capturarPng(v.get(), u("hostiles-detalle-meta"));
    auto *mas = v->findChild<QPushButton *>(u("verMasLigadas"));
    ASSERT_NE(mas, nullptr);
    EXPECT_EQ(mas->text(), u("Ver más (950)"));
    mas->click();
    ASSERT_TRUE(esperarQue([&] { return v->listaLigadas()->ids().size() == 100; }));
}

// The same tasks with no goal named after their origin: the automatic list's detail.
TEST_F(HostilesDetalle, UnaListaAutomaticaDeMilTareasSeAbreAcotada)
{
    const std::string nombre(30000, 'M');   // in each of the thousand tasks: see above
    ASSERT_NO_FATAL_FAILURE(milTareasDe(nombre));
    const QString n = QString::fromStdString(nombre);
    ASSERT_TRUE(esperarQue([&] { return modelo->tareasDeMeta(n).size() == 1000; })) << modelo->tareas().tareas().size();

    std::unique_ptr<DetalleMetaAutoView> v;
    const auto abrir = [&] {
        v = std::make_unique<DetalleMetaAutoView>(*modelo, n);
        v->resize(900, 900);
        v->show();
    };
    const qint64 ms = medir(abrir);
    const qint64 otra = medir(abrir);
    ASSERT_TRUE(v->lista().has_value());
    const auto [total, mayor] = caracteres(v.get());
    std::printf("[hostil] detalle de lista automática: %lld ms (de nuevo %lld ms), %lld widgets, %lld caracteres (mayor %lld)\n",
                qlonglong(ms), qlonglong(otra), qlonglong(v->findChildren<QWidget *>().size()), qlonglong(total),
                qlonglong(mayor));
    EXPECT_LE(mayor, 4000);
    EXPECT_LE(total, 150000);
    // One list of 50 cards, not a widget each; only those on screen laid out.
    EXPECT_LE(v->findChildren<QWidget *>().size(), 120);
    ListaTarjetasTarea *l = v->tarjetas();
    EXPECT_EQ(l->ids().size(), 50);
    int dispuestas = 0;
    for (const QString &id : l->ids())
        dispuestas += l->vecesDispuesta(id) > 0;
    std::printf("[hostil] detalle de lista automática: %d tarjetas dispuestas\n", dispuestas);
    EXPECT_GT(dispuestas, 0);
    EXPECT_LE(dispuestas, 25);
    capturarPng(v.get(), u("hostiles-detalle-lista-automatica"));
    auto *mas = v->findChild<QPushButton *>(u("verMasTareas"));
    ASSERT_NE(mas, nullptr);
    EXPECT_EQ(mas->text(), u("Ver más (950)"));
    mas->click();
    ASSERT_TRUE(esperarQue([&] { return v->tarjetas()->ids().size() == 100; }));
    EXPECT_EQ(v->tarjetas(), l);   // the same list, kept across the builds
}

TEST_F(HostilesDetalle, LaAgendaConLosEventosMasGrandesSeAbreAcotada)
{
    const std::string b = beto.toStdString();
    // As many events as the agenda follows (300), each with a 20,000-character title, place and
    // notes without a break, 1,000 invitees, some dated at the far end of time (his own answer
    // only: the service keeps each answer its person's).
    db::Array invitados{db::Value(ana.toStdString())};
    for (int i = 0; i < 1000; ++i) {
        invitados.push_back(db::Value("u" + std::to_string(100000 + i)));
    }
    const QDateTime manana = QDateTime::currentDateTime().addDays(1);
    for (int lote = 0; lote < 3; ++lote) {
        std::vector<std::pair<std::string, db::Value>> docs;
        for (int i = 0; i < 100; ++i) {
            const int n = lote * 100 + i;
            const qint64 ms = n % 10 == 0 ? QDateTime(QDate(9999, 12, 31), QTime(23, 0)).toMSecsSinceEpoch()
                                          : manana.addSecs(n * 60).toMSecsSinceEpoch();
            docs.push_back({"empresas/e1/eventos/ev" + std::to_string(n),
                            mapa({{"titulo", std::string(20000, 'E')}, {"ubicacion", std::string(20000, 'L')},
                                  {"notas", std::string(20000, 'N')}, {"tipo", std::string(5000, 'R')},
                                  {"fecha", db::Value(db::Timestamp::fromMillis(ms))}, {"horaFin", db::Value("mañana")},
                                  {"creadorUid", b}, {"invitados", db::Value(invitados)},
                                  {"confirmaciones", mapa({{b, "si"}})}})});
        }
        ASSERT_TRUE(guardadoDeBeto(std::move(docs)));
    }
    ASSERT_TRUE(esperarQue([&] { return modelo->agenda().eventos().size() == 300; })) << modelo->agenda().eventos().size();

    QWidget padre;
    padre.resize(900, 900);
    padre.show();
    HojaAgendaTrabajo *hoja = nullptr;
    const qint64 ms = medir([&] {
        hoja = hojaAgendaTrabajo(*modelo, &padre);
        hoja->resize(640, 700);
        hoja->show();
    });
    ASSERT_TRUE(esperarQue([&] { return hoja->estado() == u("lista"); }));
    QElapsedTimer t;
    t.start();
    hoja->lista()->viewport()->repaint();
    const qint64 pintar = t.elapsed();
    qsizetype mayor = 0;
    for (const QString &s : hoja->textosFilas())
        mayor = std::max(mayor, s.size());
    std::printf("[hostil] agenda: %lld ms al abrir, %lld ms al pintar, %lld filas (texto mayor %lld), %d tarjetas dispuestas\n",
                qlonglong(ms), qlonglong(pintar), qlonglong(hoja->textosFilas().size()), qlonglong(mayor),
                hoja->tarjetasDispuestas());
    // Only the cards on screen are laid out (the sheet shows about seven of its 300): the other
    // rows answer their height alone.
    EXPECT_GT(hoja->tarjetasDispuestas(), 0);
    EXPECT_LE(hoja->tarjetasDispuestas(), 30);
    // A card lays out bounded texts: its chips (the 5,000-character type) and its two title lines.
    const DisposicionFilaEvento *d = hoja->disposicionFila(hoja->filaDeEvento(u("ev1")));
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->chips.isEmpty());
    for (const ChipFilaEvento &c : d->chips)
        EXPECT_LE(c.texto.size(), 60);
    EXPECT_LE(d->titulo.join(QString()).size(), 400);
    capturarPng(hoja, u("hostiles-agenda"));
    // At the far end of the list (the year 9999) the cards on screen are laid out as they show,
    // each row as tall as its card.
    hoja->lista()->scrollToBottom();
    hoja->lista()->viewport()->repaint();
    const int ultima = hoja->lista()->model()->rowCount() - 1;
    const DisposicionFilaEvento *fin = hoja->disposicionFila(ultima);
    ASSERT_NE(fin, nullptr);
    const int alto = hoja->lista()->visualRect(hoja->lista()->model()->index(ultima, 0)).height();
    EXPECT_GE(alto, std::ceil(fin->alto));
    EXPECT_LE(alto, std::ceil(fin->alto) + 13);   // and the gap after a section's last card
    EXPECT_LE(hoja->tarjetasDispuestas(), 60);
    hoja->close();
}
