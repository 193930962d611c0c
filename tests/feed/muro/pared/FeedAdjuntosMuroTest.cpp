// Files attached in the composer: uploaded at once to the real service, handed to the new post,
// and deleted from storage when the post is never published.
#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedNuevaPublicacion.h"
#include "feed/FeedStore.h"
#include "feed/muro/composer/HojasMuro.h"

#include "EntornoMuro.h"
#include "media/subidas/ColaInterfaces.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/storage/Storage.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/EntornoTema.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An upload that stays at a given share until cancelled, then answers `alFinal`.
struct SubidaQuieta : SubidaMedios {
    // The share fraccion() reports. Nothing here moves it, so a test sets it and the state text
    // stays put while it is read.
    double p = 0;
    bool cancelada = false;
    std::optional<MedioSubido> alFinal;   // what it returns even when cancelled (a late success)
    QCoro::Task<ResultadoSubida> subir(PeticionSubida) override
    {
        // Waits in short sleeps so the event loop keeps running. Only cancelar() ends the loop, so
        // a test that holds an upload has to cancel it, directly or through the file that uses it.
        while (!cancelada)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        // Checked before the cancelled answer, so a cancelled upload can still come back with an
        // object, as when the cancel reaches the service too late.
        if (alFinal)
            co_return ResultadoSubida{alFinal, std::nullopt};
        co_return ResultadoSubida{std::nullopt, ErrorMedio{ErrorMedio::Tipo::cancelada}};
    }
    double fraccion() const override { return p; }
    // Only raises the flag. subir() sees it when its current sleep of 10 ms ends, so after
    // cancelling a test must wait with esperarQue before it checks the outcome.
    void cancelar() override { cancelada = true; }
    void limpiarTemporales() override {}
};

// Runs a real FeedAdjuntosMuro against the embedded storage through two hooks: the factory that
// makes each upload, where a test can slip in a held one, and the deletion, which is noted down
// and then really carried out.
struct Adjuntos : EntornoMuro {
    QTemporaryDir dir;
    storage::Storage *almacen = nullptr;
    // Storage paths in the order their deletion was asked for. A path here says nothing about the
    // object being gone yet; existe() tells that.
    QStringList borrados;
    // The upload the next file will use in place of a real one. It serves once: the factory takes
    // it and leaves this null.
    std::shared_ptr<SubidaQuieta> quieta;
    std::unique_ptr<FeedAdjuntosMuro> lista;

    void SetUp() override
    {
        EntornoMuro::SetUp();
        almacen = &e.plataforma->storage();
        auth::Auth *a = e.auth;
        storage::Storage *s = almacen;
        const FeedArchivoMuro::BorrarObjeto real = FeedAdjuntosMuro::borradorDe(almacen);
        lista = std::make_unique<FeedAdjuntosMuro>(
            [this, s, a]() -> std::shared_ptr<SubidaMedios> {
                // The exchange empties the member as it hands the upload over, so the file after
                // this one goes to the real service again.
                if (quieta)
                    return std::exchange(quieta, nullptr);
                return std::make_shared<TaSubidaMedios>(*s, a);
            },
            [this, real](QString ruta) {
                // Noted before the real deletion starts, so borrados can be checked right after
                // quitar() or descartarSiNoSePublico(), without waiting for the service.
                borrados << ruta;
                return real(ruta);
            });
        lista->fijarAutor(ana);   // as the composer does: Ana's files under her folder
    }
    // Writes the file in the temporary folder and returns its full path. The data is flushed when
    // f is destroyed on return, before the caller can read it. The same name again replaces the
    // contents.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
    // Asks the service for the object's metadata. Any failure counts as "not there", not just a
    // missing object, so a test that expects a deletion first checks that the object existed.
    bool existe(const QString &ruta)
    {
        return esperarTarea(almacen->metadata(ruta.toStdString())).ok();
    }
    // True once no upload is running, failed files included. This differs from pendientes(), which
    // stays true while a failed file is in the list, so tests with failures on purpose wait on
    // this one.
    bool listos()
    {
        return std::none_of(lista->archivos().begin(), lista->archivos().end(), [](const auto &a) { return a->subiendo(); });
    }
};

} // namespace

TEST_F(Adjuntos, SubenAlInstanteYVanConLaPublicacion)
{
    const QString pdf = archivo(QStringLiteral("informe.pdf"), QByteArray(3000, 'p'));
    const QString hoja = archivo(QStringLiteral("cuentas.xlsx"), QByteArray(500, 'x'));
    // The same path goes in twice on purpose: each pick becomes its own file with its own id and
    // its own stored object, so removing one copy leaves the other's object alone.
    lista->agregar({pdf, hoja, pdf}, QStringLiteral("e1"));
    ASSERT_EQ(lista->archivos().size(), 3);
    EXPECT_NE(lista->archivos()[0]->id(), lista->archivos()[2]->id());
    EXPECT_TRUE(lista->pendientes());
    ASSERT_TRUE(esperarQue([&] { return !lista->pendientes(); }, 15000)) << lista->archivos()[0]->estado().toStdString();
    EXPECT_EQ(lista->archivos()[0]->estado(), QStringLiteral("PDF · 3 KB"));
    // Stored under Ana's own folder of the wall's files, the only one the service lets her write.
    EXPECT_TRUE(lista->archivos()[0]->hecho()->rutaStorage.startsWith(QStringLiteral("empresas/e1/colaboracion/muro/") + ana + u'/'))
        << lista->archivos()[0]->hecho()->rutaStorage.toStdString();
    EXPECT_EQ(lista->archivos()[1]->familia(), FeedFamiliaArchivo::tabla);
    lista->quitar(lista->archivos()[2]);   // the second copy: its object goes
    ASSERT_EQ(lista->archivos().size(), 2);
    // The list and the request change at once, while the object goes later, hence the wait on the
    // next line.
    ASSERT_EQ(borrados.size(), 1);
    ASSERT_TRUE(esperarQue([&] { return !existe(borrados.first()); }));

    // From here the stored objects belong to the post. The list stays filled but stops accepting
    // changes.
    const QList<QVariantMap> entradas = lista->tomarParaPublicar();
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(entradas[0].value(QStringLiteral("nombre")), QStringLiteral("informe.pdf"));
    EXPECT_EQ(entradas[0].value(QStringLiteral("tamano")).toLongLong(), 3000);
    EXPECT_EQ(entradas[0].value(QStringLiteral("tipo")), QStringLiteral("archivo"));
    EXPECT_TRUE(entradas[0].value(QStringLiteral("url")).toString().contains(QStringLiteral("colaboracion")));
    // Frozen once taken.
    lista->agregar({pdf}, QStringLiteral("e1"));
    lista->quitar(lista->archivos()[0]);
    lista->descartarSiNoSePublico();
    // The add, the removal and the discard above all did nothing: still two files, and the single
    // deletion is that of the second copy. A discard that still worked here would take the files
    // from under a published post.
    EXPECT_EQ(lista->archivos().size(), 2);
    EXPECT_EQ(borrados.size(), 1);

    // Two clients of the same service: what Beto's store shows has travelled through the service
    // and been read back, not just kept in Ana's memory.
    FeedStore deAna(*dbAna), deBeto(*dbBeto);
    deAna.start(QStringLiteral("e1"), ana);
    deBeto.start(QStringLiteral("e1"), beto);
    ASSERT_TRUE(esperarQue([&] { return !deAna.cargando(); }));
    FeedNuevaPublicacionDatos d;
    d.texto = QStringLiteral("Los números del mes");
    d.adjuntos = entradas;
    deAna.crearPublicacion(d, ana, QStringLiteral("Ana Ruiz"));
    ASSERT_TRUE(esperarQue([&] { return deBeto.posts().size() == 1; }));
    const QList<FeedAdjunto> &vistos = deBeto.posts().first()->adjuntos;
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[0].nombre, QStringLiteral("informe.pdf"));
    EXPECT_EQ(vistos[0].familia, FeedFamiliaArchivo::pdf);
    // The entries keep their order, so index 1 is the spreadsheet of 500 bytes.
    EXPECT_EQ(vistos[1].tamano, 500);
}

TEST_F(Adjuntos, SinPublicarSeBorraLoSubido)
{
    const QString a = archivo(QStringLiteral("a.txt"), "uno");
    const QString b = archivo(QStringLiteral("b.txt"), "dos");
    lista->agregar({a, b}, QStringLiteral("e1"));
    ASSERT_TRUE(esperarQue([&] { return !lista->pendientes(); }, 15000));
    // Paths are copied out first, because the discard empties the list they are read from.
    QStringList rutas;
    for (const auto &x : lista->archivos())
        rutas << x->hecho()->rutaStorage;
    for (const QString &r : rutas)
        EXPECT_TRUE(existe(r));
    lista->descartarSiNoSePublico();
    EXPECT_TRUE(lista->archivos().isEmpty());
    // Equal lists mean each object was asked for once, in the order of the files, and nothing else
    // was.
    EXPECT_EQ(borrados, rutas);
    ASSERT_TRUE(esperarQue([&] { return !existe(rutas[0]) && !existe(rutas[1]); }));

    // A deletion that fails leaves one line on the standard output.
    testing::internal::CaptureStdout();
    // A deletion answers with the reason when it fails. This one fails at once, without touching
    // the service.
    FeedArchivoMuro::BorrarObjeto falla = [](QString) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("sin permiso");
    };
    {
        MedioSubido m;
        m.rutaStorage = QStringLiteral("empresas/e1/colaboracion/muro/1-a.txt");
        // Reached through the public path: an upload that answers after the file was dropped.
        auto q = std::make_shared<SubidaQuieta>();
        q->alFinal = m;
        auto y = std::make_shared<FeedArchivoMuro>(a, [q] { return q; }, falla);
        y->subir(QStringLiteral("e1"));
        // Dropped while the upload is still held. The cancel lets it end, but it answers with a
        // stored object that nobody wants any more, so the file asks for its deletion, and that is
        // the one that fails.
        y->descartar();
        ASSERT_TRUE(esperarQue([&] { return !y->subiendo(); }));
        // Gives the deletion that follows the upload time to fail and write its line before the
        // capture is closed.
        girar(50);
        EXPECT_FALSE(y->error()) << "a dropped file reports nothing";
        EXPECT_FALSE(y->hecho());
    }
    const std::string salida = testing::internal::GetCapturedStdout();
    EXPECT_NE(salida.find("MURO_ADJUNTO_HUERFANO [empresas/e1/colaboracion/muro/1-a.txt] ===> sin permiso"),
              std::string::npos)
        << salida;
}

TEST_F(Adjuntos, EstadosYReintentos)
{
    // The share as a whole percentage.
    struct Caso {
        double p;
        // The share is rounded and capped: 0.004 is 0.4 % and shows 0, 0.005 is 0.5 % and shows 1,
        // and 1.7 stops at 100.
        const char *texto;
    } casos[] = {{0.004, "Subiendo… 0 %"}, {0.005, "Subiendo… 1 %"}, {0.5, "Subiendo… 50 %"}, {1.7, "Subiendo… 100 %"}};
    for (const Caso &c : casos) {
        auto q = std::make_shared<SubidaQuieta>();
        q->p = c.p;
        FeedArchivoMuro x(archivo(QStringLiteral("f.bin"), "x"), [q] { return q; }, nullptr);
        // A pointer that does not own x: its deleter is empty, so x is destroyed once, at the end
        // of this turn of the loop.
        auto px = std::shared_ptr<FeedArchivoMuro>(&x, [](FeedArchivoMuro *) {});
        px->subir(QStringLiteral("e1"));
        EXPECT_EQ(px->estado(), QString::fromUtf8(c.texto)) << c.p;
        // Cancelled from the upload's side, not by dropping the file, so the file reports an
        // interruption that can be retried. A dropped file stays silent instead.
        q->cancelar();
        ASSERT_TRUE(esperarQue([&] { return !px->subiendo(); }));
        EXPECT_EQ(px->estado(), QStringLiteral("La subida se interrumpió. Reintenta."));
        EXPECT_TRUE(px->puedeReintentar());
    }

    // No company: a retryable error; a folder or a file too large: no retry.
    const QString f = archivo(QStringLiteral("g.txt"), "hola");
    // With no company the file still joins the list, already failed, so the user sees why and can
    // retry it.
    lista->agregar({f}, QString());
    ASSERT_EQ(lista->archivos().size(), 1);
    EXPECT_EQ(lista->archivos()[0]->estado(), QStringLiteral("No hay empresa activa. Cierra la hoja y vuelve a intentarlo."));
    EXPECT_TRUE(lista->archivos()[0]->puedeReintentar());
    lista->archivos()[0]->subir(QStringLiteral("e1"));   // the retry
    QDir(dir.path()).mkdir(QStringLiteral("carpeta"));
    lista->agregar({dir.filePath(QStringLiteral("carpeta"))}, QStringLiteral("e1"));
    // Waits on listos() because the folder's error never clears and pendientes() would stay true
    // until the time ran out.
    ASSERT_TRUE(esperarQue([&] { return listos(); }, 15000));
    EXPECT_TRUE(lista->archivos()[0]->hecho());
    ASSERT_TRUE(lista->archivos()[1]->error());
    EXPECT_EQ(lista->archivos()[1]->error()->tipo, ErrorMedio::Tipo::esCarpeta);
    EXPECT_FALSE(lista->archivos()[1]->puedeReintentar());
    EXPECT_TRUE(lista->pendientes()) << "a failed file holds publishing back";

    // A file dropped while it uploads: cancelled, nothing shown.
    quieta = std::make_shared<SubidaQuieta>();
    lista->agregar({f}, QStringLiteral("e1"));
    // Keeps its own pointer, since quitar() takes the file out of the list and its final state is
    // checked afterwards.
    const auto tercero = lista->archivos()[2];
    lista->quitar(tercero);
    ASSERT_TRUE(esperarQue([&] { return !tercero->subiendo(); }));
    EXPECT_TRUE(tercero->descartado());
    EXPECT_FALSE(tercero->error());
}

// A post carries at most kFeedMaxAdjuntos files (the service refuses more): the rest of a pick
// are not uploaded, and the composer says why.
TEST_F(Adjuntos, NoPasaDelMaximoYLoDice)
{
    QStringList muchos;
    // Two places are left free: with a maximum of 50 this makes 48 files, so of the four added
    // next b1 and b2 enter and b3 and b4 stay out.
    for (int i = 0; i < kFeedMaxAdjuntos - 2; ++i)
        muchos << archivo(QStringLiteral("a%1.txt").arg(i), QByteArray("x"));
    lista->agregar(muchos, QStringLiteral("e1"));
    EXPECT_EQ(lista->archivos().size(), kFeedMaxAdjuntos - 2);
    // Below the maximum there is no notice.
    EXPECT_FALSE(lista->aviso().has_value());
    lista->agregar({archivo(QStringLiteral("b1.txt"), "y"), archivo(QStringLiteral("b2.txt"), "y"),
                    archivo(QStringLiteral("b3.txt"), "y"), archivo(QStringLiteral("b4.txt"), "y")},
                   QStringLiteral("e1"));
    EXPECT_EQ(lista->archivos().size(), kFeedMaxAdjuntos);
    EXPECT_EQ(lista->archivos().last()->nombre(), QStringLiteral("b2.txt"));
    EXPECT_EQ(lista->aviso(), QStringLiteral("Ya tiene 50 adjuntos, el máximo."));
    // The refused files hold nothing back: pendientes() clears once the accepted ones are up. The
    // longer limit is for the number of uploads.
    ASSERT_TRUE(esperarQue([&] { return !lista->pendientes(); }, 30000));
    EXPECT_EQ(lista->tomarParaPublicar().size(), kFeedMaxAdjuntos);
}

// The composer's row of a file: while it uploads, the share and a bar and "Cancelar y quitar el
// archivo"; failed, the error with "Reintentar" (tooltip "Volver a subir «…»") when the error
// allows it and none for a folder; uploaded, its detail and "Quitar el archivo". The buttons
// call what the composer gave. Before, the composer listed "nombre — estado" as plain text,
// retried on a double click and removed with Supr, with neither button nor bar.
TEST_F(Adjuntos, LaFilaDelArchivoSubiendoDiceYOfrece)
{
    const QString txt = archivo(QStringLiteral("acta de la reunión.txt"), "hola");
    QDir(dir.path()).mkdir(QStringLiteral("carpeta"));
    quieta = std::make_shared<SubidaQuieta>();
    quieta->p = 0.42;
    // A second pointer to the held upload, because the factory empties quieta at the first
    // agregar() and the test must still cancel it at the end.
    const auto sube = quieta;
    lista->agregar({txt}, QStringLiteral("e1"));                                 // uploading, held at 42 %
    lista->agregar({txt}, QString());                                             // no company: may retry
    lista->agregar({dir.filePath(QStringLiteral("carpeta"))}, QStringLiteral("e1"));   // a folder: may not
    lista->agregar({txt}, QStringLiteral("e1"));                                  // uploads for real
    ASSERT_EQ(lista->archivos().size(), 4);
    // Only the folder and the real upload need waiting for: the first file is held and the second
    // failed as soon as it was added.
    ASSERT_TRUE(esperarQue([&] { return lista->archivos()[2]->error() && lista->archivos()[3]->hecho(); }, 15000));
    struct Caso {
        const char *nombre;
        QString estado;
        bool barra, reintentar;
        QString ayudaQuitar;
    };
    // In the order the files were added, since the loops below use one index for the file, its row
    // and its case.
    const Caso casos[] = {
        {"subiendo", QStringLiteral("Subiendo… 42 %"), true, false, QStringLiteral("Cancelar y quitar el archivo")},
        {"sin empresa", QStringLiteral("No hay empresa activa. Cierra la hoja y vuelve a intentarlo."), false, true,
         QStringLiteral("Cancelar y quitar el archivo")},
        {"carpeta", lista->archivos()[2]->estado(), false, false, QStringLiteral("Cancelar y quitar el archivo")},
        {"subido", lista->archivos()[3]->estado(), false, false, QStringLiteral("Quitar el archivo")},
    };
    QWidget caja;
    auto *v = new QVBoxLayout(&caja);
    QList<FeedFilaArchivoSubiendo *> filas;
    QStringList llamadas;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, so each row's buttons report their own number.
        auto *f = new FeedFilaArchivoSubiendo(lista->archivos()[i], [&llamadas, i] { llamadas << QStringLiteral("reintentar %1").arg(i); },
                                              [&llamadas, i] { llamadas << QStringLiteral("quitar %1").arg(i); }, &caja);
        v->addWidget(f);
        filas << f;
    }
    caja.resize(520, 260);
    // Shown before the checks, because isVisible() is false for every child of a window that is
    // not on screen.
    caja.show();
    girar(30);
    for (int i = 0; i < 4; ++i) {
        const Caso &c = casos[i];
        FeedFilaArchivoSubiendo *f = filas[i];
        f->refrescar();
        EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("estadoArchivo"))->text(), c.estado) << c.nombre;
        const QString nombre = i == 2 ? QStringLiteral("carpeta") : QStringLiteral("acta de la reunión.txt");
        EXPECT_EQ(f->findChild<QLabel *>(QStringLiteral("nombreArchivo"))->toolTip(), nombre) << c.nombre;
        auto *barra = f->findChild<QProgressBar *>(QStringLiteral("progresoArchivo"));
        EXPECT_EQ(barra->isVisible(), c.barra) << c.nombre;
        auto *reintentar = f->findChild<QToolButton *>(QStringLiteral("reintentarArchivo"));
        EXPECT_EQ(reintentar->isVisible(), c.reintentar) << c.nombre;
        EXPECT_EQ(reintentar->toolTip(), QStringLiteral("Volver a subir «%1»").arg(nombre)) << c.nombre;
        EXPECT_EQ(f->findChild<QToolButton *>(QStringLiteral("quitarArchivo"))->toolTip(), c.ayudaQuitar) << c.nombre;
        // Only the row without a company offers the button, so this adds exactly "reintentar 1" to
        // the calls.
        if (c.reintentar)
            QTest::mouseClick(reintentar, Qt::LeftButton);
    }
    // The bar counts in thousandths: a share of 0.42 is 420.
    EXPECT_EQ(filas[0]->findChild<QProgressBar *>(QStringLiteral("progresoArchivo"))->value(), 420);
    capturarPng(&caja, "feed_filas_archivo_subiendo");
    capturarOscuro(&caja, QStringLiteral("feed_filas_archivo_subiendo"));
    QTest::mouseClick(filas[3]->findChild<QToolButton *>(QStringLiteral("quitarArchivo")), Qt::LeftButton);
    // The callbacks only write down the call, so the clicks neither retry nor remove anything and
    // the four files stay as they were.
    EXPECT_EQ(llamadas, (QStringList{QStringLiteral("reintentar 1"), QStringLiteral("quitar 3")}));
    // Ends the held upload before the fixture goes away, so no coroutine is left sleeping on it.
    sube->cancelar();
    ASSERT_TRUE(esperarQue([&] { return listos(); }));
}
