// The wiki end to end: an administrator and a member, each signed in with the app's own clients
// on one real embedded service, each with the company area's window parts. She writes an article
// with a heading, a list, an uploaded file and a link, restricts another to a department he is
// not in (he never receives it, and the service refuses it to him), edits the first twice and
// restores its first version; he sees each change live and finds the article by search.
#include "EntornoEmpresa.h"

#include "support/CapturaPng.h"
#include "support/ClienteDePrueba.h"
#include "platform/db/Timestamp.h"

#include "company/wiki/WikiModuloEmp.h"
#include "company/wiki/WikiStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/wiki/vistas/AdjuntosArticulo.h"
#include "company/wiki/vistas/DetalleArticuloView.h"
#include "company/wiki/vistas/EditarArticuloSheet.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "company/wiki/vistas/HistorialWikiSheet.h"
#include "company/wiki/vistas/ListaWiki.h"
#include "kit/TaNoDisponible.h"
#include "permissions/TaAutorizacion.h"
#include "media/subidas/TaSubidaMedios.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

struct WikiDosSesiones : EntornoEmpresa {
    static WikiVistaEmp *wikiDe(DetalleEmp &d) { return qobject_cast<WikiVistaEmp *>(d.modulo()); }
    static QStringList titulos(WikiVistaEmp &v)
    {
        QStringList r;
        for (const ArticuloWiki &a : v.modulo().articulos())
            r.append(a.titulo);
        return r;
    }
    static void clicFila(WikiVistaEmp &v, int fila)
    {
        QListView *l = v.columna()->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(v.columna()->modelo()->index(fila)).center());
    }
    static QAction *accion(QMenu *m, const QString &texto)
    {
        for (QAction *a : m->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(WikiDosSesiones, EscribirRestringirRestaurarYBuscar)
{
    ASSERT_TRUE(e.escribir("empresas/e1/usuarios/" + s(beto),
                           db::Value::map({{"nombre", "Beto Gil"}, {"rol", "member"}, {"departamento", "Compras"}})));
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.fijarSubidas([this] { return std::make_shared<TaSubidaMedios>(e.plataforma->storage(), e.auth); });
    DetalleEmp detalleJefa(deJefa), detalleBeto(deBeto);
    for (DetalleEmp *d : {&detalleJefa, &detalleBeto}) {
        d->resize(1000, 640);
        d->show();
    }
    deJefa.iniciar("e1", jefa, "Jefa Luna");
    deBeto.iniciar("e1", beto, "Beto Gil");
    ASSERT_TRUE(esperarQue([&] { return deJefa.soyAdmin(); }));
    deJefa.setSeccion(SeccionEmpresa::wiki);
    deBeto.setSeccion(SeccionEmpresa::wiki);
    WikiVistaEmp *suya = wikiDe(detalleJefa);
    WikiVistaEmp *suyo = wikiDe(detalleBeto);
    ASSERT_TRUE(suya && suyo);
    ASSERT_TRUE(esperarQue([&] { return !deJefa.wiki().cargando() && !deBeto.wiki().cargando(); }));

    // She writes the first article: a heading, a list item, an uploaded file and a link.
    QTest::mouseClick(suya->boton("emp.wiki.nuevo"), Qt::LeftButton);
    EditarArticuloSheet *hoja = suya->editor();
    ASSERT_TRUE(hoja);
    hoja->campoTitulo()->setText("Bienvenida");
    QMenu *formato = hoja->menuFormato()->menu();
    accion(formato, QString::fromUtf8("# Título"))->trigger();
    QTest::keyClicks(hoja->editor(), "Primer dia");
    accion(formato, QString::fromUtf8("• Viñeta"))->trigger();
    QTest::keyClicks(hoja->editor(), "Firmar el contrato");
    QTest::keyClicks(hoja->adjuntos()->nombreEnlace(), "Portal");
    QTest::keyClicks(hoja->adjuntos()->urlEnlace(), "https://tandelo.test/portal");
    QTest::mouseClick(hoja->adjuntos()->botonEnlace(), Qt::LeftButton);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath("contrato.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Contrato de prueba");
    f.close();
    ASSERT_TRUE(hoja->adjuntos()->soltar({QUrl::fromLocalFile(ruta)}));
    EXPECT_FALSE(hoja->botonGuardar()->isEnabled()) << "not while the file is sent";
    ASSERT_TRUE(esperarQue([&] { return hoja->cola().adjuntos().size() == 2 && !hoja->cola().trabajando(); }, 15000));
    EXPECT_TRUE(hoja->botonGuardar()->isEnabled());
    EXPECT_EQ(hoja->aviso()->text(), "");
    capturarClaroYOscuro(hoja, "wiki_editor_articulo");
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);

    // He sees it live, whole.
    ASSERT_TRUE(esperarQue([&] { return titulos(*suyo) == QStringList({"Bienvenida"}); })) << titulos(*suyo).join(',').toStdString();
    const ArticuloWiki recibido = suyo->modulo().articulos().front();
    EXPECT_EQ(recibido.contenido, QString::fromUtf8("# Primer dia\n• Firmar el contrato"));
    ASSERT_EQ(recibido.adjuntos.size(), 2);
    EXPECT_EQ(recibido.adjuntos.at(0).tipo, "enlace");
    EXPECT_EQ(recibido.adjuntos.at(1).tipo, "archivo");
    EXPECT_EQ(recibido.adjuntos.at(1).nombre, "contrato.txt");
    EXPECT_EQ(recibido.autorUid, jefa);

    // A second article for Ventas: he is in Compras.
    QTest::mouseClick(suya->boton("emp.wiki.nuevo"), Qt::LeftButton);
    hoja = suya->editor();
    ASSERT_TRUE(hoja);
    hoja->campoTitulo()->setText("Precios de Ventas");
    hoja->selectorModo()->setCurrentIndex(hoja->selectorModo()->findData("departamentos"));
    hoja->setValores({"Ventas"});
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return suya->modulo().articulos().size() == 2; }));
    girar(300);
    EXPECT_EQ(titulos(*suyo), QStringList({"Bienvenida"})) << "never delivered to him";
    QString idVentas;
    for (const ArticuloWiki &a : suya->modulo().articulos())
        if (a.titulo == "Precios de Ventas")
            idVentas = a.id;
    ASSERT_FALSE(idVentas.isEmpty());
    const auto leido = resultado(dbBeto->document("empresas/e1/wiki/" + idVentas.toStdString()).get(db::Source::Server));
    ASSERT_FALSE(leido.ok()) << "the service refuses it to him";
    EXPECT_EQ(int(leido.error().code()), 7);

    // She edits the first one twice; he follows.
    const int fila = suya->columna()->modelo()->filaDe(recibido.id);
    ASSERT_GE(fila, 0);
    clicFila(*suya, fila);
    for (const char *cuerpo : {"# Primer dia\n• Firmar el contrato\n• Recoger la llave", "# Primer dia\n• Todo en el portal"}) {
        QTest::mouseClick(suya->boton("emp.wiki.editar"), Qt::LeftButton);
        hoja = suya->editor();
        ASSERT_TRUE(hoja);
        hoja->editor()->setPlainText(QString::fromUtf8(cuerpo));
        QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] {
            const auto a = suyo->modulo().por(recibido.id);
            return a && a->contenido == QString::fromUtf8(cuerpo);
        })) << cuerpo;
    }
    ASSERT_TRUE(esperarQue([&] {
        const auto a = suya->modulo().por(recibido.id);
        return a && a->versiones.size() == 2 && suya->boton("emp.wiki.versiones")->isEnabled();
    }));

    // She restores the first version from the history.
    QTest::mouseClick(suya->boton("emp.wiki.versiones"), Qt::LeftButton);
    HistorialWikiSheet *historial = suya->historial();
    ASSERT_TRUE(historial);
    ASSERT_EQ(historial->lista()->count(), 2);
    historial->lista()->setCurrentRow(1);   // the oldest
    capturarClaroYOscuro(historial, "wiki_historial_restaurar");
    QTest::mouseClick(historial->botonRestaurar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return suya->editor() != nullptr; }));
    EXPECT_EQ(suya->historial(), nullptr);
    hoja = suya->editor();
    ASSERT_TRUE(hoja->banner());
    EXPECT_EQ(hoja->contenido(), QString::fromUtf8("# Primer dia\n• Firmar el contrato"));
    EXPECT_EQ(hoja->cola().adjuntos().size(), 2) << "its attachments stay";
    capturarClaroYOscuro(hoja, "wiki_editor_restaurando");
    QTest::mouseClick(hoja->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] {
        const auto a = suyo->modulo().por(recibido.id);
        return a && a->contenido == QString::fromUtf8("# Primer dia\n• Firmar el contrato") && a->versiones.size() == 3;
    }));

    // He finds it by a word of its body, and not by another.
    suyo->busqueda()->setText("CONTRATO");
    EXPECT_EQ(titulos(*suyo), QStringList({"Bienvenida"}));
    clicFila(*suyo, 0);
    ASSERT_TRUE(suyo->detalle());
    EXPECT_EQ(suyo->detalle()->adjuntos().size(), 2);
    capturarClaroYOscuro(suyo, "wiki_miembro_busca");
    capturarClaroYOscuro(suya, "wiki_administradora");
    suyo->busqueda()->setText("Precios");
    EXPECT_TRUE(titulos(*suyo).isEmpty());
}

// A save the service refuses is said: his position may no longer write in the wiki, and the
// screen still offers him the editor (the right is the service's to judge).
TEST_F(WikiDosSesiones, UnGuardadoRechazadoSeDice)
{
    ASSERT_TRUE(e.escribir("empresas/e1/config/permisos",
                           db::Value::map({{"puestos", db::Value::map({{"p1", db::Value::map({{"crearWiki", false}})}})}})));
    ASSERT_TRUE(e.escribir("empresas/e1/wiki/w1", db::Value::map({{"titulo", "Horarios"}, {"contenido", "De 9 a 5"},
                                                                  {"autorUid", s(jefa)}, {"visibilidadModo", "todos"},
                                                                  {"actualizado", db::Value(db::Timestamp::fromMillis(1'766'000'000'000))}})));
    ModeloMiEmpresa deBeto(*dbBeto);
    DetalleEmp detalle(deBeto);
    detalle.resize(1000, 640);
    detalle.show();
    deBeto.iniciar("e1", beto, "Beto Gil");
    deBeto.setSeccion(SeccionEmpresa::wiki);
    WikiVistaEmp *suyo = wikiDe(detalle);
    ASSERT_TRUE(suyo);
    ASSERT_TRUE(esperarQue([&] { return suyo->modulo().articulos().size() == 1; }));
    clicFila(*suyo, 0);
    QTest::mouseClick(suyo->boton("emp.wiki.editar"), Qt::LeftButton);
    ASSERT_TRUE(suyo->editor());
    suyo->editor()->editor()->setPlainText("De 8 a 4");
    QTest::mouseClick(suyo->editor()->botonGuardar(), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return suyo->aviso() != nullptr; }));
    EXPECT_EQ(suyo->aviso()->text(), "Wiki");
    EXPECT_TRUE(suyo->aviso()->informativeText().startsWith(QString::fromUtf8("No se guardó «Horarios». ")))
        << suyo->aviso()->informativeText().toStdString();
    EXPECT_GT(suyo->aviso()->informativeText().size(), QString::fromUtf8("No se guardó «Horarios». ").size()) << "with the reason";
    QTest::mouseClick(suyo->aviso()->findChild<QPushButton *>("emp.wiki.aviso.entendido"), Qt::LeftButton);
    girar(50);
    EXPECT_EQ(suyo->aviso(), nullptr);
    EXPECT_FALSE(suyo->modulo().aviso());
    // His copy showed the save at once and takes it back once refused; the notice can come a
    // turn of the loop before his listen hears it taken back.
    EXPECT_TRUE(esperarQue([&] { return suyo->modulo().por("w1")->contenido == "De 9 a 5"; }))
        << "nothing changed: " << suyo->modulo().por("w1")->contenido.toStdString();
}

// The empty wiki sends to ✎ only who may write there: a member whose position has no "crearWiki"
// reads what will appear instead, and the invitation comes back when the right is given again.
TEST_F(WikiDosSesiones, LaWikiVaciaSoloInvitaAQuienPuedeCrear)
{
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    const auto permiso = [&](bool puede) {
        return e.escribir("empresas/e1/config/permisos",
                          db::Value::map({{"puestos", db::Value::map({{"p1", db::Value::map({{"crearWiki", puede}})}})}}));
    };
    ASSERT_TRUE(permiso(false));
    TaAutorizacion::compartida().iniciar(*dbBeto, "e1", beto);
    ASSERT_TRUE(esperarQue([] { return TaAutorizacion::compartida().bloqueo(TaPermiso::crearWiki).has_value(); }));
    ModeloMiEmpresa deBeto(*dbBeto);
    DetalleEmp detalle(deBeto);
    detalle.resize(1000, 640);
    detalle.show();
    deBeto.iniciar("e1", beto, "Beto Gil");
    deBeto.setSeccion(SeccionEmpresa::wiki);
    WikiVistaEmp *suyo = wikiDe(detalle);
    ASSERT_TRUE(suyo);
    ColumnaWiki *col = suyo->columna();
    ASSERT_TRUE(esperarQue([&] { return col->estadoVisible() == static_cast<QWidget *>(col->vacio()); }));
    const struct {
        bool puede;
        const char *descripcion;
    } casos[] = {
        {false, "Aquí verás los procesos y políticas que documente tu empresa."},
        {true, "Documenta un proceso o política con el botón ✎."},
        {false, "Aquí verás los procesos y políticas que documente tu empresa."},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(permiso(c.puede));
        EXPECT_TRUE(esperarQue([&] { return col->vacio()->descripcion() == QString::fromUtf8(c.descripcion); }))
            << c.puede << ": " << col->vacio()->descripcion().toStdString();
        EXPECT_EQ(col->vacio()->titulo(), QString::fromUtf8("Wiki vacía"));
        if (!c.puede)
            capturarPng(suyo, "wiki_vacia_sin_permiso");
    }
}
