// A page that comes in at the wall's end goes in once its cards are laid out: the rows go in as one
// insertion whose every card already has its height (so the turn that inserts them lays none out),
// the count in the subtitle changes with them, and what is not a page at the end (the list
// hidden, a new post on top) goes in at once, as before.
#include "feed/FeedModelo.h"
#include "feed/FeedStore.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/pared/ListaMuro.h"

#include "EntornoMuro.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QTest>

using db::Value;

namespace {

struct PaginaEnEsperaMuro : EntornoMuro {
    std::unique_ptr<FeedModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    FeedContenido *muro = nullptr;

    static Value postDe(int i)
    {
        // Texts that differ from post to post, so each card lays out words of its own.
        return Value::map({{"autorUid", Value("beto")},
                           {"autor", Value("Beto Gil")},
                           {"contenido", Value("Publicación " + std::to_string(i) + ": acuerdos de la reunión "
                                               + std::to_string(i * 37) + ", pedido " + std::to_string(i * 911))},
                           {"ts", Value(db::Timestamp{1700000000 + i * 60, 0})}});
    }

    void SetUp() override
    {
        EntornoMuro::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(e.escribir(post("p" + std::to_string(1000 + i)), postDe(i)));
        modelo = std::make_unique<FeedModelo>(*dbAna);
        ventana = std::make_unique<QWidget>();
        auto *h = new QHBoxLayout(ventana.get());
        h->setContentsMargins(0, 0, 0, 0);
        muro = new FeedContenido(*modelo, PiezasMuro{}, ventana.get());
        h->addWidget(muro);
        ventana->resize(900, 800);
        modelo->iniciar(QStringLiteral("e1"), ana, QStringLiteral("Ana Ruiz"));
        ventana->show();
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando() && modelo->filtrados().size() == 25; }));
        girar(50);
    }
    void TearDown() override
    {
        ventana.reset();
        modelo.reset();
    }
    int postsEnFilas() const
    {
        int n = 0;
        for (const FilaMuro &f : muro->filas()->filas())
            n += f.tipo == FilaMuro::Tipo::post;
        return n;
    }
};

// What an insertion of post rows brought, and the layouts the insertion's own layout of the rows
// computed.
struct Insercion {
    int posts = 0;
    int disenos = 0;
};

} // namespace

TEST_F(PaginaEnEsperaMuro, LaPaginaDelFinalEntraEnteraConSusTarjetasYaDispuestas)
{
    ListaMuroModelo *filas = muro->filas();
    DelegadoMuro *delegado = muro->delegado();
    QList<Insercion> inserciones;
    int disenosAntes = 0;
    QObject::connect(filas, &QAbstractItemModel::rowsAboutToBeInserted, muro,
                     [&] { disenosAntes = delegado->disposicionesCalculadas(); });
    QObject::connect(filas, &QAbstractItemModel::rowsInserted, muro, [&](const QModelIndex &, int desde, int hasta) {
        Insercion i;
        for (int r = desde; r <= hasta; ++r)
            i.posts += filas->filas().at(r).tipo == FilaMuro::Tipo::post;
        // The rows laid out now, as the view does before the frame: their heights are known.
        muro->lista()->doItemsLayout();
        i.disenos = delegado->disposicionesCalculadas() - disenosAntes;
        inserciones.append(i);
    });
    int esperas = 0;
    QObject::connect(filas, &ListaMuroModelo::paginaEnEspera, muro, [&] {
        ++esperas;
        // While the page waits, the count is still the rows'.
        EXPECT_EQ(muro->subtituloCompleto().left(2), QStringLiteral("25"));
    });

    muro->lista()->setFocus();
    QTest::keyClick(muro->lista(), Qt::Key_End);   // the load-more row in view asks for the next page
    ASSERT_TRUE(esperarQue([&] { return postsEnFilas() == 50; }));
    girar(60);

    EXPECT_GE(esperas, 1) << "the page waited for its cards";
    ASSERT_EQ(inserciones.size(), 1) << "the page goes in as one insertion";
    EXPECT_EQ(inserciones.front().posts, 25);
    EXPECT_EQ(inserciones.front().disenos, 0) << "no card laid out in the turn that inserts them";
    EXPECT_TRUE(filas->enEspera().isEmpty());
    EXPECT_TRUE(muro->subtituloCompleto().startsWith(QStringLiteral("50"))) << muro->subtituloCompleto().toStdString();
    EXPECT_EQ(muro->subtitulo()->text().left(2), QStringLiteral("50"));
    // Each row's kept card is the one its post shows now.
    for (const FilaMuro &f : filas->filas())
        if (f.tipo == FilaMuro::Tipo::post) {
            EXPECT_TRUE(delegado->medida(f, delegado->anchoVista(), false)) << f.id.toStdString();
        }
    capturarPng(ventana.get(), "muro_pagina_en_espera");
}

TEST_F(PaginaEnEsperaMuro, LoQueNoEsUnaPaginaAlFinalEntraEnSeguida)
{
    // In turn on the same wall; each change's rows follow the model in the turn it comes in.
    struct Caso {
        const char *nombre;
        std::function<void(PaginaEnEsperaMuro &)> hacer;
        std::function<bool(PaginaEnEsperaMuro &)> hecho;
    };
    const Caso casos[] = {
        // The top page takes it and the oldest of the 25 waits for the next page.
        {"un post nuevo arriba", [](PaginaEnEsperaMuro &t) { ASSERT_TRUE(t.e.escribir(post("p9999"), postDe(999))); },
         [](PaginaEnEsperaMuro &t) { return t.muro->filas()->filaDe(QStringLiteral("p9999")) >= 0; }},
        {"una página con la lista oculta",
         [](PaginaEnEsperaMuro &t) {
             t.muro->lista()->hide();
             t.modelo->store().cargarMas();
         },
         [](PaginaEnEsperaMuro &t) { return t.postsEnFilas() == 50; }},
    };
    int esperas = 0;
    QObject::connect(muro->filas(), &ListaMuroModelo::paginaEnEspera, muro, [&] { ++esperas; });
    int desfase = 0;
    QObject::connect(modelo.get(), &FeedModelo::cambio, muro, [&] {
        desfase = std::max(desfase, int(modelo->filtrados().size()) - postsEnFilas());
    });
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        esperas = 0;
        desfase = 0;
        caso.hacer(*this);
        ASSERT_TRUE(esperarQue([&] { return caso.hecho(*this); }));
        girar(60);
        EXPECT_EQ(esperas, 0);
        EXPECT_EQ(desfase, 0);
        EXPECT_TRUE(muro->filas()->enEspera().isEmpty());
    }
}
