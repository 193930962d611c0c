// The activity sheet offscreen on a real service: it loads the user's task entries, filters them by
// tab and search (with "Ver todo" back), and opening an entry ends in one of its outcomes: the host
// takes it and the sheet closes, or an alert says the record is out of the list, deleted, or not
// reachable.
#include "work/actividad/EvidenciasTrabajo.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "work/kit/AdjuntoTrabajo.h"

#include "EntornoTareas.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace doc;

namespace {

struct HojaRegistro : EntornoTareas {
    QStringList abiertas;
    QSet<QString> enLaLista;
    int cierres = 0;

    void entradaDe(const std::string &ruta, const char *tipo, qint64 ms, const char *nota, const char *titulo,
                   const char *docId)
    {
        ASSERT_TRUE(e.escribir(ruta, mapa({{"tipo", tipo}, {"entidad", "tarea"}, {"empresaId", "e1"},
                                           {"participantes", lista({ana.toStdString()})}, {"ts", ts(ms)},
                                           {"nota", nota}, {"titulo", titulo}, {"docId", docId},
                                           {"uid", "bea"}, {"nombre", "Bea"}})));
    }
    std::unique_ptr<HojaRegistroTrabajo> hoja()
    {
        HojaRegistroTrabajo::Entradas in;
        in.modo = ModoActividad::tareas;
        in.miUid = ana;
        in.empresaId = "e1";
        in.nombreDe = [](const QString &) { return QString(); };
        in.onAbrir = [this](const QString &docId) {
            abiertas << docId;
            return enLaLista.contains(docId);
        };
        in.onCerrar = [this] { ++cierres; };
        auto h = std::make_unique<HojaRegistroTrabajo>(*e.db, std::move(in));
        h->resize(640, 600);
        h->show();
        return h;
    }
    static void clicAbrir(HojaRegistroTrabajo &h, const QString &entradaId)
    {
        const int fila = h.filaDe(entradaId);
        ASSERT_GE(fila, 0) << entradaId.toStdString();
        h.lista()->scrollTo(h.lista()->model()->index(fila, 0));
        const QRect r = h.rectAbrir(fila);
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(h.lista()->viewport(), Qt::LeftButton, {}, r.center());
    }
};

QStringList opciones(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

} // namespace

TEST_F(HojaRegistro, FiltraYAbreConSusCuatroDesenlaces)
{
    ASSERT_TRUE(e.escribir(ruta("t1"), mapa({{"titulo", "Informe mensual"}})));
    ASSERT_TRUE(e.escribir(ruta("t2"), mapa({{"titulo", "Revisión"}})));
    entradaDe(ruta("t1") + "/actividad/a", "comentado", kT0 + 3000, "Va bien", "Informe mensual", "t1");
    entradaDe(ruta("t2") + "/actividad/b", "completado", kT0 + 2000, "", "Revisión", "t2");
    entradaDe(ruta("t9") + "/actividad/c", "creado", kT0 - 86400000, "", "Borrada", "t9");   // t9 no longer exists

    auto h = hoja();
    EXPECT_EQ(h->estado(), QStringLiteral("cargando"));
    ASSERT_TRUE(esperarQue([&] { return h->estado() == "lista" && h->visibles().size() == 3; }));
    auto *mostrar = h->findChild<QComboBox *>("actividad.mostrar");
    EXPECT_EQ(opciones(mostrar), (QStringList{"Todo", "Completadas (1)", "Comentarios (1)", "Creadas (1)"}));
    EXPECT_EQ(h->findChild<QLabel *>("actividad.cuenta")->text(), QStringLiteral("3"));
    // An entry of one line, its place and its time: the design's 11 and 10 points on taFuente's
    // scale (as Qt points the row came out a third taller), between margins of 6.08.
    auto *lista = h->findChild<QListView *>("actividad.lista");
    ASSERT_TRUE(lista);
    QFont once = lista->font(), diez = lista->font();
    once.setPointSizeF(11 * 0.75);
    diez.setPointSizeF(10 * 0.75);
    const int altoFila = std::max(24, QFontMetrics(once).height() + 2 + QFontMetrics(diez).height() + 2 + QFontMetrics(diez).height()) + 12;
    EXPECT_EQ(lista->visualRect(lista->model()->index(2, 0)).height(), altoFila);   // "Bea completó"
    capturarPng(h.get(), "hoja-registro-trabajo");

    // The tab picker, then a search that hides everything, then "Ver todo".
    auto *combo = h->findChild<QComboBox *>("actividad.mostrar");
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(h->pestana().titulo, QStringLiteral("Completadas"));
    EXPECT_EQ(h->visibles().size(), 1);
    QTest::keyClicks(h->findChild<QLineEdit *>("actividad.buscar"), "informe");
    EXPECT_EQ(h->estado(), QStringLiteral("filtrado"));
    QTest::mouseClick(h->findChild<QPushButton *>("actividad.verTodo"), Qt::LeftButton);
    EXPECT_EQ(h->estado(), QStringLiteral("lista"));
    EXPECT_EQ(h->pestana(), PestanaActividad::todo());
    EXPECT_TRUE(h->busqueda().isEmpty());
    EXPECT_EQ(h->visibles().size(), 3);

    // Still there but out of the host's list.
    clicAbrir(*h, "empresas/e1/tareas/t2/actividad/b");
    ASSERT_TRUE(esperarQue([&] { return h->noSeAbre().has_value(); }));
    EXPECT_EQ(*h->noSeAbre(), MotivoNoSeAbre::fueraDeLaLista);
    EXPECT_EQ(h->alerta()->text(), QStringLiteral("No se puede abrir desde aquí"));
    capturarPng(h->alerta(), "hoja-registro-trabajo-alerta");
    h->alerta()->reject();
    EXPECT_FALSE(h->noSeAbre());

    // Deleted since.
    clicAbrir(*h, "empresas/e1/tareas/t9/actividad/c");
    ASSERT_TRUE(esperarQue([&] { return h->noSeAbre().has_value(); }));
    EXPECT_EQ(*h->noSeAbre(), MotivoNoSeAbre::eliminado);
    EXPECT_EQ(h->alerta()->informativeText(), QStringLiteral("Se eliminó."));
    h->alerta()->reject();

    // An id that is no entry path: at once, without a read.
    EntradaActividad rara;
    rara.id = "empresas/e1/tareas";
    rara.docId = "t7";
    h->abrir(rara);
    ASSERT_TRUE(h->noSeAbre());
    EXPECT_EQ(*h->noSeAbre(), MotivoNoSeAbre::sinAcceso);
    EXPECT_EQ(h->alerta()->informativeText(), QStringLiteral("Puede que se haya eliminado o que ya no tengas acceso."));
    h->alerta()->reject();
    EXPECT_EQ(cierres, 0);

    // The host takes it: the sheet closes.
    enLaLista.insert("t1");
    clicAbrir(*h, "empresas/e1/tareas/t1/actividad/a");
    EXPECT_EQ(cierres, 1);
    EXPECT_EQ(abiertas, (QStringList{"t2", "t9", "t7", "t1"}));

    // The row's menu: the note to copy and the open entry; without a note, only the open entry.
    QMenu menu;
    h->llenarMenu(&menu, h->visibles()[0]);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Copiar el texto"));
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Abrir la tarea"));
    QMenu otro;
    h->llenarMenu(&otro, h->visibles()[1]);
    ASSERT_EQ(otro.actions().size(), 1);
}

// The evidence line under an entry: its chips act where they are painted (the viewer for a file
// of the app's storage, the link filter for a web page), with their tooltips; a press held on a
// row opens its options (with no click of "Abrir" when it is let go), a secondary click the same.
TEST_F(HojaRegistro, EvidenciasYOpcionesDeLaFilaAlMantenerPulsado)
{
    const QString antesPrefijo = TaMiniatura::prefijoDescarga();
    TaMiniatura::fijarPrefijoDescarga(QStringLiteral("https://almacen.ejemplo.com/o/"));
    QStringList abiertos, enlaces;
    const auto abridorAntes = AdjuntoTrabajo::abridor();
    const auto enlaceAntes = EvidenciasTrabajo::abridorEnlace();
    AdjuntoTrabajo::abridor() = [&](const QString &url, const QString &) { abiertos << url; };
    EvidenciasTrabajo::abridorEnlace() = [&](const QUrl &url, QWidget *) { enlaces << url.toString(); };
    // The photo is already held: the thumbnail paints it, cropped to its box.
    QImage rojo(240, 160, QImage::Format_RGB32);
    rojo.fill(QColor(200, 30, 30));
    TaCacheImagenes::compartida().guardar(QUrl(QStringLiteral("https://ejemplo.org/puesto.jpg")), rojo);
    ASSERT_TRUE(e.escribir(ruta("t1") + "/actividad/a",
                           mapa({{"tipo", "evidencia"}, {"entidad", "tarea"}, {"empresaId", "e1"},
                                 {"participantes", lista({ana.toStdString()})}, {"ts", ts(kT0)}, {"nota", "Fotos del puesto"},
                                 {"titulo", "Feria"}, {"docId", "t1"}, {"uid", "bea"}, {"nombre", "Bea"},
                                 {"evidencias", lista({"https://almacen.ejemplo.com/o/acta.pdf", "https://www.ejemplo.org/feria",
                                                       "https://ejemplo.org/puesto.jpg", "https://ejemplo.org/mas"})}})));
    auto h = hoja();
    ASSERT_TRUE(esperarQue([&] { return h->estado() == "lista" && h->visibles().size() == 1; }));
    const int fila = h->filaDe("empresas/e1/tareas/t1/actividad/a");
    ASSERT_GE(fila, 0);
    QWidget *vp = h->lista()->viewport();
    const QRect archivo = h->rectEvidencia(fila, 0), enlace = h->rectEvidencia(fila, 1), foto = h->rectEvidencia(fila, 2);
    ASSERT_FALSE(archivo.isEmpty());
    ASSERT_TRUE(h->lista()->visualRect(h->lista()->model()->index(fila, 0)).contains(foto));
    EXPECT_NEAR(foto.width(), 84, 1);   // 84 × 56 at a fractional x
    EXPECT_EQ(foto.height(), 56);
    const QImage pintada = vp->grab().toImage();
    EXPECT_EQ(pintada.pixelColor(foto.center()), QColor(200, 30, 30));
    EXPECT_EQ(h->evidenciaEn(fila, archivo.center()), 0);
    QTest::mouseClick(vp, Qt::LeftButton, {}, archivo.center());
    QTest::mouseClick(vp, Qt::LeftButton, {}, enlace.center());
    QTest::mouseClick(vp, Qt::LeftButton, {}, foto.center());   // a thumbnail does nothing
    EXPECT_EQ(abiertos, QStringList{"https://almacen.ejemplo.com/o/acta.pdf"});
    EXPECT_EQ(enlaces, QStringList{"https://www.ejemplo.org/feria"});
    EXPECT_TRUE(cierres == 0 && abiertas.isEmpty());
    capturarPng(h.get(), "hoja-registro-evidencias");

    // Held 0.35 s on the row (on its "Abrir" even): the options open, and letting go opens nothing.
    const QRect abrir = h->rectAbrir(fila);
    QTest::mousePress(vp, Qt::LeftButton, {}, abrir.center());
    ASSERT_TRUE(esperarQue([&] { return h->menuAbierto() && h->menuAbierto()->isVisible(); }));
    QStringList textos;
    for (QAction *a : h->menuAbierto()->actions())
        textos << a->text();
    EXPECT_EQ(textos, (QStringList{"Copiar el texto", "Abrir la tarea"}));
    h->menuAbierto()->close();
    QTest::mouseRelease(vp, Qt::LeftButton, {}, abrir.center());
    girar(50);
    EXPECT_TRUE(abiertas.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return !h->menuAbierto(); }));
    // A quick click is no hold: no menu.
    QTest::mouseClick(vp, Qt::LeftButton, {}, foto.center());
    girar(450);
    EXPECT_FALSE(h->menuAbierto());
    // A secondary click opens the same menu.
    QContextMenuEvent ctx(QContextMenuEvent::Mouse, foto.center(), vp->mapToGlobal(foto.center()));
    QApplication::sendEvent(vp, &ctx);
    ASSERT_TRUE(esperarQue([&] { return h->menuAbierto() && h->menuAbierto()->isVisible(); }));
    EXPECT_EQ(h->menuAbierto()->actions().size(), 2);
    h->menuAbierto()->close();

    AdjuntoTrabajo::abridor() = abridorAntes;
    EvidenciasTrabajo::abridorEnlace() = enlaceAntes;
    TaMiniatura::fijarPrefijoDescarga(antesPrefijo);
}

TEST_F(HojaRegistro, SinActividadDiceQueNoHayNada)
{
    auto h = hoja();
    ASSERT_TRUE(esperarQue([&] { return h->estado() != "cargando"; }));
    EXPECT_EQ(h->estado(), QStringLiteral("vacio"));
    EXPECT_EQ(opciones(h->findChild<QComboBox *>("actividad.mostrar")), QStringList{"Todo"});
    EXPECT_EQ(h->findChild<QLabel *>("actividad.cuenta")->text(), QStringLiteral("0"));
}

// From the work screen: "Más acciones" → "Actividad" opens the tasks sheet; "Abrir" on an entry of a
// loaded task selects it in the work area and closes the sheet.
#include "PantallaTrabajo.h"

TEST_F(Pantalla, ActividadDesdeMasAccionesAbreLaTarea)
{
    ASSERT_TRUE(crear("t1", mapa({{"hecha", false}, {"titulo", "Informe"}, {"responsables", lista({ana.toStdString()})}})));
    store->registrarActividad("t1", "comentado", "Va bien", ana, "Ana");
    QMenu *menu = pantalla->botonMas()->menu();
    emit menu->aboutToShow();
    QAction *actividad = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Actividad"))
            actividad = a;
    ASSERT_TRUE(actividad);
    actividad->trigger();
    QPointer<HojaRegistroTrabajo> h = pantalla->findChild<HojaRegistroTrabajo *>();
    ASSERT_TRUE(h);
    ASSERT_TRUE(esperarQue([&] { return h->estado() == "lista" && h->visibles().size() == 1; }));
    EXPECT_EQ(h->visibles()[0].titulo, QStringLiteral("Informe"));
    const int fila = h->filaDe(h->visibles()[0].id);
    QTest::mouseClick(h->lista()->viewport(), Qt::LeftButton, {}, h->rectAbrir(fila).center());
    EXPECT_EQ(modelo->tareaSel(), QStringLiteral("t1"));
    ASSERT_TRUE(esperarQue([&] { return h.isNull(); }));   // closed and gone
}

// Two people on one service, each with the work screen of the app's own clients. Beto makes two
// tasks for Ana and comments on one: Ana's open activity sheet (from "Más acciones") shows his
// entries as they arrive, under his name; the tab picker and the search narrow them. Beto deletes
// the other task: its entry stays in Ana's sheet and opening it says it was deleted; his comment
// opens its task in Ana's work area and closes the sheet. Captures light and dark.
#include "DosPersonasTrabajo.h"

namespace {

struct PuestoRegistro {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    PuestoRegistro(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        pantalla->resize(720, 640);
        ventana->resize(720, 640);
        ventana->show();
    }
    HojaRegistroTrabajo *abrirActividad()
    {
        QMenu *menu = pantalla->botonMas()->menu();
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Actividad") && a->isEnabled()) {
                a->trigger();
                break;
            }
        return pantalla->findChild<HojaRegistroTrabajo *>();
    }
};

struct RegistroDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<PuestoRegistro> pa, pb;
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        pa = std::make_unique<PuestoRegistro>(*e.db, ana, QStringLiteral("Ana Torres"));
        pb = std::make_unique<PuestoRegistro>(*otra.db, beto, QStringLiteral("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] {
            return !pa->modelo->tareas().cargando() && !pb->modelo->tareas().cargando()
                && pa->modelo->dir().personas().size() == 2 && pb->modelo->dir().personas().size() == 2;
        }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    // A task Beto makes for Ana in his copy, once both copies hold it.
    QString tareaDeBeto(const QString &titulo)
    {
        BorradorTarea b;
        b.titulo = titulo;
        b.responsables = {ana};
        const std::optional<QString> id =
            pb->modelo->tareas().guardar(b, std::nullopt, beto, QStringLiteral("Beto Ruiz"), pb->modelo->dir().personas());
        if (!id)
            return {};
        esperarQue([&] { return pa->modelo->tareas().tarea(*id) && pb->modelo->tareas().tarea(*id); });
        return *id;
    }
    static QString idDe(const HojaRegistroTrabajo &h, const QString &docId, const QString &tipo)
    {
        for (const EntradaActividad &x : h.visibles())
            if (x.docId == docId && x.tipo == tipo)
                return x.id;
        return {};
    }
};

} // namespace

TEST_F(RegistroDosSesiones, LoQueHaceElOtroLlegaSeFiltraYSeAbre)
{
    const QString informe = tareaDeBeto(QStringLiteral("Informe de ventas"));
    const QString cartel = tareaDeBeto(QStringLiteral("Cartel de la feria"));
    ASSERT_FALSE(informe.isEmpty());
    ASSERT_FALSE(cartel.isEmpty());

    QPointer<HojaRegistroTrabajo> h = pa->abrirActividad();
    ASSERT_TRUE(h);
    ASSERT_TRUE(esperarQue([&] { return h->estado() == "lista" && h->visibles().size() == 2; }));
    for (const EntradaActividad &x : h->visibles()) {
        EXPECT_EQ(x.tipo, QStringLiteral("creado"));
        EXPECT_EQ(x.uid, beto);
        EXPECT_EQ(quienActividad(x, ana, [](const QString &) { return QString(); }), QStringLiteral("Beto Ruiz"));
    }

    // Beto comments in his copy: the entry reaches Ana's open sheet, newest first.
    pb->modelo->tareas().comentar(*pb->modelo->tareas().tarea(informe), QStringLiteral("Faltan los números de marzo"), {},
                                  beto, QStringLiteral("Beto Ruiz"), QString());
    ASSERT_TRUE(esperarQue([&] { return h->visibles().size() == 3; }));
    EXPECT_EQ(h->visibles()[0].tipo, QStringLiteral("comentado"));
    EXPECT_EQ(h->visibles()[0].nota, QStringLiteral("Faltan los números de marzo"));
    EXPECT_EQ(h->visibles()[0].titulo, QStringLiteral("Informe de ventas"));
    auto *mostrar = h->findChild<QComboBox *>("actividad.mostrar");
    EXPECT_EQ(opciones(mostrar), (QStringList{"Todo", "Comentarios (1)", "Creadas (2)"}));
    EXPECT_EQ(h->findChild<QLabel *>("actividad.cuenta")->text(), QStringLiteral("3"));
    capturarPng(h.data(), "hoja-registro-dos-claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    capturarPng(h.data(), "hoja-registro-dos-oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // The comments tab, then the search over every tab (the record's title).
    mostrar->setCurrentIndex(1);
    emit mostrar->activated(1);
    ASSERT_EQ(h->visibles().size(), 1);
    EXPECT_EQ(h->visibles()[0].tipo, QStringLiteral("comentado"));
    EXPECT_EQ(h->findChild<QLabel *>("actividad.cuenta")->text(), QStringLiteral("1"));
    mostrar->setCurrentIndex(0);
    emit mostrar->activated(0);
    QTest::keyClicks(h->findChild<QLineEdit *>("actividad.buscar"), "cartel");
    ASSERT_EQ(h->visibles().size(), 1);
    EXPECT_EQ(h->visibles()[0].docId, cartel);
    h->findChild<QLineEdit *>("actividad.buscar")->clear();
    EXPECT_EQ(h->visibles().size(), 3);

    // Beto deletes the poster task: Ana's list loses it, her sheet keeps its entry, and opening
    // that entry says it was deleted (the sheet stays open).
    pb->modelo->tareas().eliminar(*pb->modelo->tareas().tarea(cartel));
    ASSERT_TRUE(esperarQue([&] { return !pa->modelo->tareas().tarea(cartel); }));
    const QString deCartel = idDe(*h, cartel, QStringLiteral("creado"));
    ASSERT_FALSE(deCartel.isEmpty());
    HojaRegistro::clicAbrir(*h, deCartel);
    ASSERT_TRUE(esperarQue([&] { return h->noSeAbre().has_value(); }));
    EXPECT_EQ(*h->noSeAbre(), MotivoNoSeAbre::eliminado);
    EXPECT_EQ(h->alerta()->informativeText(), QStringLiteral("Se eliminó."));
    h->alerta()->reject();
    EXPECT_TRUE(h && h->isVisible());
    EXPECT_NE(pa->modelo->tareaSel(), std::optional<QString>(cartel));

    // Beto's comment opens its task in Ana's work area; the sheet closes.
    HojaRegistro::clicAbrir(*h, idDe(*h, informe, QStringLiteral("comentado")));
    EXPECT_EQ(pa->modelo->tareaSel(), std::optional<QString>(informe));
    ASSERT_TRUE(esperarQue([&] { return h.isNull(); }));
}
