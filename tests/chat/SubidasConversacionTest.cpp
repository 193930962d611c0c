// Files handed to a conversation go through the window's attachment queue for real: uploaded to
// the embedded service's object storage and published as messages that the other member's
// screen shows; the upload rows show their state and offer what may be done with them.
#include "ConColaPrueba.h"

#include "chat/ColaAdjuntos.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/Plataforma.h"
#include "platform/storage/Storage.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder belongs to the derived struct, so it is deleted before the base's members are
// destroyed; a test that uploads from it waits for the queue to empty before it returns.
struct Subidas : EntornoConCola {
    QTemporaryDir carpeta;
    // Returns the full path, ready for `adjuntar`. The file is closed, and so written out, when
    // `f` goes out of scope on return. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value. A repeated name overwrites the earlier file.
    QString archivo(const QString &nombre, const QByteArray &datos)
    {
        QFile f(carpeta.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        return f.fileName();
    }
};

} // namespace

TEST_F(Subidas, UnaFotoSoltadaLaVenLosDos)
{
    entrarBea();
    ASSERT_TRUE(sa.abrir("c1"));
    ASSERT_TRUE(sb.abrir("c1"));
    sa.vista->show();
    const QString foto = archivo("playa.png", pngDeColor(QSize(64, 48), Qt::blue));
    const QString pdf = archivo("acta.pdf", "%PDF-1.4\n%%EOF\n");
    sa.vista->adjuntar({foto, pdf});
    // The rows show at once, in the order handed over.
    ASSERT_EQ(cola.envios().size(), 2);
    EXPECT_EQ(filasDeSubida(*sa.vista), 2);
    // Both sides get both messages; Ana's rows go once published.
    ASSERT_TRUE(esperarQue([&] { return deTipo(*sb.vista, "imagen") && deTipo(*sb.vista, "archivo"); }, 15000));
    // Dereferencing is fine here because the wait above has already found both messages on Bea's
    // side.
    const Mensaje m = *deTipo(*sb.vista, "imagen");
    EXPECT_FALSE(m.url.isEmpty());
    EXPECT_EQ(m.autorUid, ana);
    EXPECT_EQ(deTipo(*sb.vista, "archivo")->nombreArchivo, "acta.pdf");
    // The message's arrival and the row's removal are waited for together, so the test does not
    // depend on which comes first.
    ASSERT_TRUE(esperarQue([&] { return deTipo(*sa.vista, "imagen") && filasDeSubida(*sa.vista) == 0; }));
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_TRUE(QFile::exists(foto));   // the user's own file stays

    // Three photos and a file dropped together: the photos arrive as one album, the file alone.
    QStringList tanda;
    for (const char *n : {"a.png", "b.png", "c.png"})
        tanda << archivo(QString::fromLatin1(n), pngDeColor(QSize(40, 30), Qt::red));
    tanda << archivo("notas.txt", "hola");
    sa.vista->adjuntar(tanda);
    ASSERT_EQ(cola.envios().size(), 4);
    // The grouping is decided on handing over, before anything is uploaded: the first photo
    // carries a group, while the text file, last at index 3, has none.
    EXPECT_TRUE(cola.envios()[0]->grupo);
    EXPECT_FALSE(cola.envios()[3]->grupo);
    // Bea already has an "imagen" from the first half, so only "galeria" proves the album; three
    // photos sent one by one would never satisfy this wait.
    ASSERT_TRUE(esperarQue([&] { return deTipo(*sb.vista, "galeria") && cola.envios().isEmpty(); }, 15000));
    EXPECT_EQ(deTipo(*sb.vista, "galeria")->imagenes.size(), 3);
}

// What the queue tells the conversation again (at its opening, at each of its notices) refreshes
// it only when its upload rows changed.
TEST_F(Subidas, LaColaSoloRefrescaCuandoCambianSusFilas)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    // Lets the refreshes caused by opening and showing settle, so that they are not counted
    // against the first step.
    girar(200);
    const QString pdf = archivo("acta.pdf", "%PDF-1.4\n%%EOF\n");
    // The steps build on each other and must stay in this order: the second removes the warning
    // the first put up, the third reopens a chat that has no uploads, and the last leaves one row
    // behind.
    const struct {
        const char *nombre;
        std::function<void()> hacer;
        bool refresca;
        int filas;   // upload rows once done
    } pasos[] = {
        {"un aviso de la cola, sin subidas", [&] { cola.ponerAviso(QStringLiteral("«Fotos» es una carpeta.")); }, false, 0},
        {"el aviso se va", [&] { cola.ponerAviso(std::nullopt); }, false, 0},
        {"otra apertura del mismo chat", [&] { sa.vista->abrir(sa.vista->vivo()); }, false, 0},
        {"una subida entra", [&] { sa.vista->adjuntar({pdf}); }, true, 1},
    };
    for (const auto &p : pasos) {
        // The counter is read right before and right after the step with no event loop in between,
        // so only refreshes made within the call itself count. The comparison asks for "more than
        // before", not exactly one, as the number of refreshes is not part of the rule.
        const quint64 antes = sa.vista->refrescosBandas();
        p.hacer();
        EXPECT_EQ(sa.vista->refrescosBandas() > antes, p.refresca) << p.nombre;
        EXPECT_EQ(filasDeSubida(*sa.vista), p.filas) << p.nombre;
    }
    // The last step's file is still being sent; leaving now would delete its folder under the
    // upload.
    ASSERT_TRUE(esperarQue([&] { return cola.envios().isEmpty(); }, 15000));
}

TEST_F(Subidas, FilaFallidaOfreceReintentarYDescartar)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->show();
    // A file that is gone by the time it uploads fails with its text and may only be discarded.
    const QString ida = archivo("ida.pdf", "x");
    // The file has to exist when it is handed over, or the test would cover another case, and be
    // gone before events run again, so that the failure comes from reading it.
    sa.vista->adjuntar({ida});
    QFile::remove(ida);
    ASSERT_TRUE(esperarQue([&] {
        return !cola.envios().isEmpty() && cola.envios()[0]->estado.caso == EstadoEnvioAdjunto::Caso::fallo;
    }));
    const EnvioPtr e0 = cola.envios()[0];
    const TaSubidaEnCurso fila = SubidasConversacion::filaDe(*e0);
    EXPECT_EQ(fila.nombre, "ida.pdf");
    EXPECT_TRUE(fila.detalle.contains(QStringLiteral("No se pudo leer"))) << fila.detalle.toStdString();
    EXPECT_EQ(SubidasConversacion::accionesDe(*e0), QStringList{"Descartar"});
    // The flag is set by hand to see both sets of actions from one entry. It goes back to false
    // below because the menu is built for this same entry and is expected to hold "Descartar"
    // alone.
    e0->reintentable = true;
    EXPECT_EQ(SubidasConversacion::accionesDe(*e0), (QStringList{"Reintentar", "Descartar"}));
    e0->reintentable = false;
    // A click on the row offers the entries; "Descartar" removes it.
    QTest::qWait(50);
    auto *conexion = sa.vista->findChild<SubidasConversacion *>();
    ASSERT_TRUE(conexion);
    // `filaDe` gives -1 for a key the model does not hold, so the index is checked before it is
    // used to find the row's rectangle.
    const int fila0 = sa.vista->modelo()->filaDe(claveSubida(e0->id));
    ASSERT_GE(fila0, 0);
    const QRect r = sa.vista->lista()->visualRect(sa.vista->modelo()->index(fila0));
    capturarPng(sa.vista.get(), QStringLiteral("subida_fallida"));
    // The menu is returned without being opened, which lets the test trigger its action directly
    // instead of blocking on a popup. The caller owns it here: the unique_ptr deletes it before
    // the view passed along with the point goes.
    std::unique_ptr<QMenu> menu(conexion->menuEn(r.center(), sa.vista.get()));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Descartar");
    menu->actions()[0]->trigger();
    EXPECT_TRUE(cola.envios().isEmpty());
    EXPECT_EQ(filasDeSubida(*sa.vista), 0);
    // Elsewhere in the list there is no menu.
    EXPECT_FALSE(conexion->menuEn(QPoint(-5, -5), sa.vista.get()));

    // A folder: nothing queued, the warning shows until another chat is opened.
    QDir(carpeta.path()).mkdir(QStringLiteral("fotos"));
    sa.vista->adjuntar({carpeta.filePath("fotos")});
    EXPECT_TRUE(cola.envios().isEmpty());
    ASSERT_TRUE(sa.vista->avisoAdjunto().has_value());
    EXPECT_EQ(*sa.vista->avisoAdjunto(), QStringLiteral("«fotos» es una carpeta. Comprímela en un .zip y arrástrala otra vez."));
    EXPECT_TRUE(sa.vista->bandaAvisoAdjunto()->isVisible());
    // Opening another chat has to clear the warning in both places, the queue that holds it and
    // the view that shows it.
    ASSERT_TRUE(sa.abrir("c2"));
    EXPECT_FALSE(cola.aviso());
    EXPECT_FALSE(sa.vista->avisoAdjunto().has_value());
}

TEST(FilaSubida, TextosSegunElEstado)
{
    using C = EstadoEnvioAdjunto::Caso;
    // `progreso` tells apart a bar at zero from no bar: waiting and sending give 0.0, publishing
    // gives 1.0 as the bytes are already up, and a failure gives nullopt. The size is added only
    // when known: 2048 bytes read "2 KB", while 0 drops the "·" part, and a sending row without it
    // ends in "…".
    const struct {
        const char *caso;
        EstadoEnvioAdjunto estado;
        qint64 bytes;
        const char *detalle;
        std::optional<double> progreso;
    } casos[] = {
        {"en espera con tamaño", {C::esperando, {}}, 2048, "En espera · 2 KB", 0.0},
        {"en espera sin tamaño", {C::esperando, {}}, 0, "En espera", 0.0},
        {"enviando sin subida", {C::subiendo, {}}, 0, "Enviando…", 0.0},
        {"enviando con tamaño", {C::subiendo, {}}, 2048, "Enviando · 2 KB", 0.0},
        {"publicando", {C::publicando, {}}, 2048, "Publicando…", 1.0},
        {"fallo", EstadoEnvioAdjunto::fallo("No se pudo leer el archivo."), 2048, "No se pudo leer el archivo.", std::nullopt},
    };
    for (const auto &c : casos) {
        EnvioAdjunto e;
        e.id = "x";
        e.nombre = "acta.pdf";
        e.estado = c.estado;
        e.bytes = c.bytes;
        e.reintentable = true;
        const TaSubidaEnCurso f = SubidasConversacion::filaDe(e);
        EXPECT_EQ(f.detalle, QString::fromUtf8(c.detalle)) << c.caso;
        EXPECT_EQ(f.progreso, c.progreso) << c.caso;
        EXPECT_EQ(f.fallo, c.estado.caso == C::fallo) << c.caso;
        EXPECT_EQ(f.simbolo, QStringLiteral("doc.fill")) << c.caso;
    }
}

TEST(FilaSubida, LaBurbujaDeLaSubida)
{
    // The percentage is truncated (0.999 reads 99 %); a running row offers cancelling, a failed
    // one "Reintentar" (when it may) and "Descartar", on red.
    TaFilaMensaje f;
    f.tipo = TaFilaMensaje::Tipo::subida;
    f.clave = "envio-x";
    f.texto = "acta.pdf";
    f.detalle = "Enviando · 2 KB";
    f.progreso = 0.999;
    f.simbolo = "doc.fill";
    f.mio = true;
    // Flattens each clickable zone to "name|help", in the layout's own order, so that one
    // comparison covers which zones exist, their help and their order.
    const auto zonas = [](const TaDisenoBurbuja &d) {
        QStringList r;
        for (const TaZonaDiseno &z : d.zonas)
            r << z.nombre + "|" + z.ayuda;
        return r;
    };
    const TaDisenoBurbuja enCurso = TaDisenador::disenar(f, {}, 600, {}, std::nullopt);
    ASSERT_TRUE(enCurso.bloque(TaBloque::subida));
    EXPECT_EQ(enCurso.bloque(TaBloque::subida)->textos, (QStringList{"acta.pdf", "Enviando · 2 KB", "99 %"}));
    EXPECT_EQ(zonas(enCurso), QStringList{"subida:cancelar|Cancelar el envío"});
    // 168 to 320 wide, against the trailing edge.
    EXPECT_DOUBLE_EQ(enCurso.burbuja.width(), 320);
    EXPECT_DOUBLE_EQ(enCurso.burbuja.right(), 600 - TaBurbujaMedidas::kMargenFila);
    // The same row at both limits: 600 of available width stops at the 320 maximum, and 200 still
    // gets the 168 minimum.
    EXPECT_DOUBLE_EQ(TaDisenador::disenar(f, {}, 200, {}, std::nullopt).burbuja.width(), 168);

    f.fallo = true;
    f.reintentable = true;
    f.detalle = "No se pudo subir.";
    // Without progress the percentage text goes too; the failed row puts "No se envió" after its
    // detail instead.
    f.progreso.reset();
    const TaDisenoBurbuja fallida = TaDisenador::disenar(f, {}, 600, {}, std::nullopt);
    EXPECT_EQ(fallida.bloque(TaBloque::subida)->textos,
              (QStringList{"acta.pdf", "No se pudo subir.", "No se envió", "Reintentar", "Descartar"}));
    // The zones come with "descartar" first, although the texts above list "Reintentar" first.
    EXPECT_EQ(zonas(fallida), (QStringList{"subida:descartar|Quitar este adjunto sin enviarlo",
                                           "subida:reintentar|Volver a intentar el envío"}));
    // Red behind the white texts, not the company colour.
    const QColor fondo = fallida.trazos.first().relleno.color();
    EXPECT_GT(fondo.red(), 150);
    EXPECT_LT(fondo.green(), 90);
    f.reintentable = false;
    EXPECT_EQ(zonas(TaDisenador::disenar(f, {}, 600, {}, std::nullopt)),
              QStringList{"subida:descartar|Quitar este adjunto sin enviarlo"});
}

namespace {
// Runs the conversation with the real bubble painter. The base set-up goes first because it
// provides the service, the user and the queue; the view is then dropped and started again with
// the painter. The fixture keeps the painter as well, so a test can ask it for the very layout on
// screen.
struct SubidasBurbuja : EntornoConCola {
    std::shared_ptr<TaPintorBurbuja> burbuja = std::make_shared<TaPintorBurbuja>();
    QTemporaryDir carpeta;
    void SetUp() override
    {
        EntornoConCola::SetUp();
        sa.vista.reset();
        sa.arrancar(*e.db, ana, "Ana", &cola, burbuja);
    }
};
} // namespace

TEST_F(SubidasBurbuja, DescartarConUnClicEnSuBoton)
{
    ASSERT_TRUE(sa.abrir("c1"));
    sa.vista->resize(560, 700);
    sa.vista->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sa.vista.get()));
    const QString ida = carpeta.filePath("ida.pdf");
    {
        QFile f(ida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    sa.vista->adjuntar({ida});
    QFile::remove(ida);
    ASSERT_TRUE(esperarQue([&] {
        return !cola.envios().isEmpty() && cola.envios()[0]->estado.caso == EstadoEnvioAdjunto::Caso::fallo;
    }));
    const EnvioPtr e0 = cola.envios()[0];
    ChatDetailView &v = *sa.vista;
    int fila = -1;
    // The queue's state and the model's row are separate things: until the row itself is marked as
    // failed, its layout offers "subida:cancelar" and there is no discard button to find.
    ASSERT_TRUE(esperarQue([&] {
        fila = v.modelo()->filaDe(claveSubida(e0->id));
        return fila >= 0 && v.modelo()->fila(fila).fallo;
    }));
    QApplication::processEvents();
    capturarPng(&v, QStringLiteral("subida_fallida_burbuja"));
    const QRect r = v.lista()->visualRect(v.modelo()->index(fila));
    // The layout must be asked for at the delegate's width, or the zones would not match what is
    // painted.
    const auto d = burbuja->diseno(v.modelo()->fila(fila), v.delegado()->ancho());
    std::optional<QPoint> boton;
    // Zones are relative to their row, so the row's corner is added: a button centred at (400, 50)
    // in a row starting at (0, 300) is clicked at (400, 350).
    for (const TaZonaDiseno &z : d->zonas)
        if (z.nombre == QLatin1String("subida:descartar"))
            boton = (z.rect.center() + QPointF(r.topLeft())).toPoint();
    ASSERT_TRUE(boton);
    // The click goes to the viewport, not the list, since `visualRect` gives viewport coordinates.
    QTest::mouseClick(v.lista()->viewport(), Qt::LeftButton, {}, *boton);
    EXPECT_TRUE(cola.envios().isEmpty());
    // `e0` still holds the entry after the queue has let it go, which is why its id can be looked
    // up here.
    EXPECT_EQ(v.modelo()->filaDe(claveSubida(e0->id)), -1);
}
