// The new-post composer's files zone, painted and driven as a user does: files dropped on the
// empty zone or on the listed rows, the rows' retry and remove buttons, the picker's buttons,
// the list's notice, and a published list that no button or drop changes any more.
#include "feed/FeedAdjuntosMuro.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/composer/ZonaArchivosComposer.h"

#include "EntornoMuro.h"
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoroTimer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An upload held until cancelled (then it answers "cancelled"); run again, as a retry runs the
// same upload, it uploads for real through `luego`.
struct SubidaRetenida : SubidaMedios {
    // Never reset: a retry finds it already true, which does no harm because the second run
    // returns through `luego` before the loop that reads it.
    bool cancelada = false;
    // True from the first run on; it is how `subir` tells a retry from the first attempt.
    bool retenida = false;
    // Called only by a second run, so an upload that is never retried never builds a real one.
    std::function<std::shared_ptr<SubidaMedios>()> luego;
    // The first run waits for `cancelar` and answers with an error; a later run hands the same
    // request to a real upload. With `luego` empty, a later run would go through the loop again
    // and, once cancelled, answer "cancelled" at once.
    QCoro::Task<ResultadoSubida> subir(PeticionSubida p) override
    {
        if (retenida && luego) {
            // Held in the coroutine's own frame so the real upload outlives the `co_await` that
            // runs it.
            std::shared_ptr<SubidaMedios> real = luego();
            co_return co_await real->subir(std::move(p));
        }
        retenida = true;
        // Sleeping between looks gives the event loop back to the test, which can go on clicking
        // and painting. A cancel is therefore noticed up to about 10 ms later, not inside
        // `cancelar`, and tests must wait for it.
        while (!cancelada)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        co_return ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
    }
    // A fixed value, so a held upload reports the same progress however long it waits.
    double fraccion() const override { return 0.3; }
    void cancelar() override { cancelada = true; }
    void limpiarTemporales() override {}
};

// The zone in a window of its own over a real list. The upload maker and the object deleter given
// to the list are wrapped, so a test can hold uploads and see which objects are deleted, while the
// real ones still do the work.
struct ZonaArchivos : EntornoMuro {
    QTemporaryDir dir;
    // Storage paths the list asked to delete, in order, noted before the real deletion runs.
    QStringList borrados;
    bool retener = false;                                  // the next uploads are held
    // In the order the uploads were made. Entries stay when a row is removed, so an index here
    // matches a row's index only until the first removal.
    QList<std::shared_ptr<SubidaRetenida>> retenidas;
    std::unique_ptr<FeedAdjuntosMuro> lista;
    std::unique_ptr<QWidget> ventana;
    // Owned by `ventana`; dangling once the window is reset.
    ZonaArchivosComposer *zona = nullptr;
    // Counts requests for the picker; the fixture opens none.
    int elegir = 0;
    // Read through a callback each time the zone asks, so a test can change the company between
    // two drops.
    QString empresa = QStringLiteral("e1");

    void SetUp() override
    {
        EntornoMuro::SetUp();
        storage::Storage *s = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        // Taken before the list is built and copied into the wrapper below, which records the path
        // and then calls it.
        const FeedArchivoMuro::BorrarObjeto real = FeedAdjuntosMuro::borradorDe(s);
        lista = std::make_unique<FeedAdjuntosMuro>(
            [this, s, a]() -> std::shared_ptr<SubidaMedios> {
                // Looked at for each upload as it is made: changing `retener` affects later files
                // and leaves those already uploading alone.
                if (retener) {
                    retenidas << std::make_shared<SubidaRetenida>();
                    retenidas.last()->luego = [s, a] { return std::make_shared<TaSubidaMedios>(*s, a); };
                    return retenidas.last();
                }
                return std::make_shared<TaSubidaMedios>(*s, a);
            },
            [this, real](QString ruta) {
                borrados << ruta;
                return real(ruta);
            });
        lista->fijarAutor(ana);
        ventana = std::make_unique<QWidget>();
        auto *v = new QVBoxLayout(ventana.get());
        zona = new ZonaArchivosComposer(lista.get(), [this] { return empresa; }, ventana.get());
        zona->onElegir = [this] { ++elegir; };
        v->addWidget(zona);
        // Takes the spare height, so the zone stays at the top at its own size.
        v->addStretch(1);
        ventana->resize(560, 420);
        ventana->show();
    }
    void TearDown() override
    {
        // Held uploads end only when cancelled, so without this the wait below would run to its
        // time limit.
        for (const auto &r : retenidas)
            r->cancelar();
        // Lets the upload coroutines finish while the list they report to still exists. The result
        // is not checked: teardown goes on either way.
        esperarQue([&] { return std::none_of(lista->archivos().begin(), lista->archivos().end(), [](const auto &x) { return x->subiendo(); }); });
        // The window goes before the list, because the zone and its rows work on the list through
        // a plain pointer.
        ventana.reset();
        lista.reset();
        // The appearance is shared by the whole process; a test that stopped while in dark mode
        // would otherwise pass it on to the next one.
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        // The file is closed, and its data written out, when `f` goes out of scope, so the
        // returned path is ready to upload.
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    // Drags the files over `w` and drops them as a file manager does; whether the drop was taken.
    static bool soltar(QWidget *w, const QList<QUrl> &urls)
    {
        QMimeData datos;
        datos.setUrls(urls);
        const QPoint en = w->rect().center();
        // The enter event has to come first: Qt offers it to the widget and then to its parents
        // until one accepts, and sends the drop to that one. This is how a drop on a row ends at
        // the zone.
        QDragEnterEvent entra(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &entra);
        // A refused enter means no drop follows, as in a real drag.
        if (!entra.isAccepted())
            return false;
        QDropEvent suelta(en, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &suelta);
        return suelta.isAccepted();
    }
    static QList<QUrl> urls(const QStringList &rutas)
    {
        QList<QUrl> u;
        for (const QString &r : rutas)
            u << QUrl::fromLocalFile(r);
        return u;
    }
    QList<FeedFilaArchivoSubiendo *> filas() const
    {
        QList<FeedFilaArchivoSubiendo *> r;
        // Hidden rows are left out even if they are still children of the zone. `isVisibleTo` asks
        // about the row within the zone, whatever the state of the window.
        for (FeedFilaArchivoSubiendo *f : zona->findChildren<FeedFilaArchivoSubiendo *>())
            if (f->isVisibleTo(zona))
                r << f;
        return r;
    }
    QStringList nombres() const
    {
        QStringList n;
        // Compares the tooltip and not the painted text, so the check does not depend on how the
        // label shows the name.
        for (FeedFilaArchivoSubiendo *f : filas())
            n << f->findChild<QLabel *>(QStringLiteral("nombreArchivo"))->toolTip();
        return n;
    }
    bool visible(const char *id) const
    {
        // False both for a hidden widget and for an id that does not exist, so a mistyped id would
        // satisfy an EXPECT_FALSE.
        QWidget *w = zona->findChild<QWidget *>(QString::fromLatin1(id));
        return w && w->isVisibleTo(zona);
    }
    QString aviso() const
    {
        auto *l = zona->findChild<QLabel *>(QStringLiteral("avisoArchivos"));
        return l->isVisibleTo(zona) ? l->text() : QString();
    }
    // Nothing is uploading. Failed and cancelled files count as settled too, and so does an empty
    // list; it says nothing of success.
    bool listos() const
    {
        return std::none_of(lista->archivos().begin(), lista->archivos().end(), [](const auto &x) { return x->subiendo(); });
    }
};

} // namespace

TEST_F(ZonaArchivos, SoltarAgregaEnOrdenYCadaFilaSeQuitaOSeReintenta)
{
    // Empty: the dashed zone takes the drop, the zone around it does not.
    EXPECT_TRUE(visible("soltarArchivos"));
    EXPECT_FALSE(visible("adjuntar"));
    EXPECT_FALSE(visible("archivos"));
    const QString pdf = archivo(QStringLiteral("informe.pdf"), QByteArray(3000, 'p'));
    const QString txt = archivo(QStringLiteral("notas.txt"), "hola");
    const QString png = archivo(QStringLiteral("plano.png"), "no importa el tipo");
    const QString zip = archivo(QStringLiteral("fuentes.zip"), QByteArray(100, 'z'));
    const QString csv = archivo(QStringLiteral("ventas.csv"), "a;b\n1;2\n");
    EXPECT_FALSE(soltar(zona, urls({pdf}))) << "the outer zone takes drops only with files listed";
    EXPECT_FALSE(soltar(zona->zonaSoltar(), {QUrl(QStringLiteral("https://example.com/a.pdf"))})) << "a web link is no file";
    EXPECT_TRUE(lista->archivos().isEmpty());
    // From here each dropped file gets a held upload, so the rows stay in the uploading state for
    // as long as the checks need.
    retener = true;
    ASSERT_TRUE(soltar(zona->zonaSoltar(), urls({pdf, txt, png, zip, csv})));
    EXPECT_EQ(nombres(), (QStringList{QStringLiteral("informe.pdf"), QStringLiteral("notas.txt"), QStringLiteral("plano.png"),
                                      QStringLiteral("fuentes.zip"), QStringLiteral("ventas.csv")}));
    EXPECT_EQ(retenidas.size(), 5) << "all five start uploading at once";
    EXPECT_FALSE(visible("soltarArchivos"));
    EXPECT_TRUE(visible("adjuntar"));
    // Listed: the whole zone, rows included, takes a drop; the same file twice is two rows.
    ASSERT_TRUE(soltar(zona, urls({txt})));
    ASSERT_TRUE(soltar(filas().first(), urls({txt}))) << "a drop over a row reaches the zone";
    EXPECT_EQ(nombres().mid(5), (QStringList{QStringLiteral("notas.txt"), QStringLiteral("notas.txt")}));
    // Five from the first drop and one from each of the two later ones.
    EXPECT_EQ(retenidas.size(), 7);
    girar(30);
    capturarPng(ventana.get(), "feed_composer_archivos_subiendo");

    // Removing a row that uploads cancels its upload; the row goes at once.
    std::shared_ptr<SubidaRetenida> segunda = retenidas[1];
    // Nothing has been removed yet, so row 1 and `retenidas[1]` are the same file, notas.txt.
    QTest::mouseClick(filas()[1]->findChild<QToolButton *>(QStringLiteral("quitarArchivo")), Qt::LeftButton);
    EXPECT_TRUE(segunda->cancelada);
    EXPECT_EQ(nombres().size(), 6);
    // Only the first four rows are searched: the two copies of notas.txt dropped later are still
    // there, at 4 and 5.
    EXPECT_FALSE(nombres().mid(0, 4).contains(QStringLiteral("notas.txt")));

    // A held upload cancelled from outside: "Reintentar" uploads it again, for real this time.
    retener = false;
    retenidas[0]->cancelar();
    ASSERT_TRUE(esperarQue([&] { return lista->archivos()[0]->puedeReintentar(); }));
    // Kept through the retry: the same row widget is expected to show the failure, then the
    // finished upload.
    FeedFilaArchivoSubiendo *primera = filas()[0];
    ASSERT_TRUE(esperarQue([&] { return primera->findChild<QToolButton *>(QStringLiteral("reintentarArchivo"))->isVisible(); }));
    EXPECT_EQ(primera->findChild<QLabel *>(QStringLiteral("estadoArchivo"))->text(), QStringLiteral("La subida se interrumpió. Reintenta."));
    QTest::mouseClick(primera->findChild<QToolButton *>(QStringLiteral("reintentarArchivo")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return lista->archivos()[0]->hecho().has_value(); }, 15000))
        << lista->archivos()[0]->estado().toStdString();
    // 3000 bytes come to 2.93 units of 1024, shown rounded as 3.
    EXPECT_EQ(primera->findChild<QLabel *>(QStringLiteral("estadoArchivo"))->text(), QStringLiteral("PDF · 3 KB"));
    // Removing an uploaded row deletes its object from storage.
    const QString ruta = lista->archivos()[0]->hecho()->rutaStorage;
    QTest::mouseClick(primera->findChild<QToolButton *>(QStringLiteral("quitarArchivo")), Qt::LeftButton);
    // Exactly one path: the row removed earlier, while still uploading, had no stored object and
    // asked for no deletion.
    EXPECT_EQ(borrados, QStringList{ruta});
    EXPECT_EQ(nombres().size(), 5);

    // A dropped folder fails without a retry and can still be removed.
    for (const auto &r : retenidas)
        r->cancelar();
    ASSERT_TRUE(esperarQue([&] { return listos(); }));
    QDir(dir.path()).mkdir(QStringLiteral("carpeta"));
    ASSERT_TRUE(soltar(zona, urls({dir.filePath(QStringLiteral("carpeta"))})));
    ASSERT_TRUE(esperarQue([&] { return lista->archivos().last()->error().has_value(); }, 15000));
    FeedFilaArchivoSubiendo *carpeta = filas().last();
    EXPECT_FALSE(carpeta->findChild<QToolButton *>(QStringLiteral("reintentarArchivo"))->isVisibleTo(zona));
    QTest::mouseClick(carpeta->findChild<QToolButton *>(QStringLiteral("quitarArchivo")), Qt::LeftButton);
    EXPECT_FALSE(nombres().contains(QStringLiteral("carpeta")));
}

TEST_F(ZonaArchivos, LosBotonesEligenElAvisoSeVaYLoPublicadoNoCambia)
{
    // The empty zone's click and "Adjuntar más archivos…" both open the picker.
    QTest::mouseClick(zona->zonaSoltar(), Qt::LeftButton);
    EXPECT_EQ(elegir, 1);
    lista->ponerAviso(QStringLiteral("No se pudieron abrir los archivos elegidos."));
    EXPECT_EQ(aviso(), QStringLiteral("No se pudieron abrir los archivos elegidos."));
    // Compared in light mode, before the capture switches the appearance.
    EXPECT_EQ(zona->findChild<QLabel *>(QStringLiteral("avisoArchivos"))->palette().color(QPalette::WindowText),
              TaColor::naranja().actual());
    capturarPng(ventana.get(), "feed_composer_archivos_vacio");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    // Runs the event loop so the widgets repaint in the new colours before the capture.
    girar(30);
    capturarPng(ventana.get(), "feed_composer_archivos_vacio_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    // Adding by any path clears the notice.
    const QString txt = archivo(QStringLiteral("a.txt"), "uno");
    // `retener` is false in this test, so this upload is real and goes on while the next checks
    // run.
    ASSERT_TRUE(soltar(zona->zonaSoltar(), urls({txt})));
    EXPECT_EQ(aviso(), QString());
    QTest::mouseClick(zona->findChild<QPushButton *>(QStringLiteral("adjuntar")), Qt::LeftButton);
    EXPECT_EQ(elegir, 2);
    // A nameless file shows as "Archivo".
    EXPECT_EQ(FeedArchivoMuro(QString(), nullptr, nullptr).nombre(), QStringLiteral("Archivo"));

    // Without a company the row says so and offers a retry; with one the retry uploads it.
    empresa.clear();
    ASSERT_TRUE(soltar(zona, urls({txt})));
    ASSERT_EQ(lista->archivos().size(), 2);
    // Checked without waiting: the missing company shows as soon as the file is dropped.
    EXPECT_EQ(lista->archivos()[1]->estado(), QStringLiteral("No hay empresa activa. Cierra la hoja y vuelve a intentarlo."));
    // The first file must be finished before the list is taken, or the count below would depend on
    // timing.
    ASSERT_TRUE(esperarQue([&] { return lista->archivos()[0]->hecho().has_value(); }, 15000));

    // Published: retry, remove and drops do nothing.
    const QList<QVariantMap> tomados = lista->tomarParaPublicar();
    ASSERT_EQ(tomados.size(), 1) << "the failed file is not handed over";
    // With the company back, a retry that does nothing can only be due to the list being
    // published.
    empresa = QStringLiteral("e1");
    FeedFilaArchivoSubiendo *fallida = filas()[1];
    QToolButton *reintentar = fallida->findChild<QToolButton *>(QStringLiteral("reintentarArchivo"));
    ASSERT_TRUE(reintentar->isVisible());
    QTest::mouseClick(reintentar, Qt::LeftButton);
    // Gives a wrongly started upload time to show itself.
    girar(50);
    EXPECT_FALSE(lista->archivos()[1]->subiendo());
    EXPECT_FALSE(lista->archivos()[1]->hecho());
    QTest::mouseClick(filas()[0]->findChild<QToolButton *>(QStringLiteral("quitarArchivo")), Qt::LeftButton);
    // The answer is ignored on purpose: what counts is that the list does not grow.
    soltar(zona, urls({txt}));
    EXPECT_EQ(lista->archivos().size(), 2);
    EXPECT_EQ(nombres().size(), 2);
    // Row 0 is an uploaded file, so a working remove button would have recorded its path here; the
    // published post keeps its object.
    EXPECT_TRUE(borrados.isEmpty());
}
