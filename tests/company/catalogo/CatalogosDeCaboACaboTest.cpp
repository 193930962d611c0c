// The catalogue from end to end on a real embedded service, an administrator's screen and a
// member's own copy: areas and a branch added, the branch given a second shift through its
// editor, a position tied to that shift, the member placed in it seeing his workday change live,
// the branch renamed with every profile and position following, a colliding name refused, and one
// right blocked for his position from the permission matrix's row menu, which he then loses: his
// wiki no longer offers a new article, with the reason, and the service refuses one; and a report
// on him closed as «Acción tomada» and his reported wall post deleted from the reports inbox.
#include "EntornoEmpresa.h"

#include "company/catalogo/CatalogoEmpresaStore.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/catalogo/CatalogosModuloEmp.h"
#include "company/ModeloMiEmpresa.h"
#include "company/catalogo/vistas/ColumnaCatalogo.h"
#include "company/catalogo/vistas/DetalleCatalogo.h"
#include "company/catalogo/vistas/DetallePuestoView.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "company/catalogo/vistas/EditorPuestoSheet.h"
#include "company/catalogo/vistas/CatalogosVistaEmp.h"
#include "company/catalogo/vistas/ListasCatalogo.h"
#include "company/catalogo/vistas/TurnosSucursal.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/permisos/vistas/FilaPermisoEmp.h"
#include "company/reportes/vistas/ReportesModuloEmp.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "company/wiki/vistas/MenusWiki.h"
#include "company/wiki/WikiModuloEmp.h"
#include "company/reportes/ReportesStore.h"
#include "theme/controles/TaComandosArea.h"
#include "permissions/TaAutorizacion.h"
#include "platform/db/Timestamp.h"
#include "theme/controles/TaBotonProminente.h"

#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoroTask>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

void clic(QWidget *w)
{
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
}

void pestana(CatalogosVistaEmp &v, int i)
{
    auto *combo = qobject_cast<QComboBox *>(v.columna()->pestanas()->control());
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

void seleccionar(CatalogosVistaEmp &v, const QString &clave)
{
    const int f = v.columna()->modeloLista()->filaDe(clave);
    ASSERT_GE(f, 0) << clave.toStdString();
    QTest::mouseClick(v.columna()->lista()->viewport(), Qt::LeftButton, {}, v.columna()->lista()->visualRect(v.columna()->modeloLista()->index(f)).center());
}

void agregar(CatalogosVistaEmp &v, const char *nombre)
{
    v.columna()->campoValor()->setFocus();
    QTest::keyClicks(v.columna()->campoValor(), nombre);
    QTest::keyClick(v.columna()->campoValor(), Qt::Key_Return);
}

void renombrar(CatalogosVistaEmp &v, const char *nuevo)
{
    ASSERT_TRUE(v.detalleValor());
    clic(v.detalleValor()->boton("Renombrar"));
    ASSERT_TRUE(v.campoRenombre());
    // As typed (the test's key clicks are ASCII only).
    v.campoRenombre()->setText(QString::fromUtf8(nuevo));
    emit v.campoRenombre()->textEdited(v.campoRenombre()->text());
    clic(v.dialogoRenombre()->findChild<QPushButton *>("emp.cat.renombrar.si"));
}

} // namespace

TEST_F(EntornoEmpresa, CatalogoDeCaboACabo_LaJefaArmaElCatalogoBetoVeSuJornadaYPierdeUnDerecho)
{
    ASSERT_TRUE(e.escribir("empresas/e1", Value::map({{"nombre", "Norte"}, {"codigoInvitacion", "NOR123"},
                                                      {"horario", Value::map({{"inicio", "09:00"}, {"fin", "18:00"},
                                                                              {"dias", Value::array({1, 2, 3, 4, 5})}})}})));
    ModeloMiEmpresa deJefa(*dbJefa), deBeto(*dbBeto);
    deJefa.fijarCanal({e.auth, e.callable});
    deJefa.iniciar("e1", jefa, "Jefa");
    deBeto.iniciar("e1", beto, "Beto");
    ASSERT_TRUE(esperarQue([&] { return !deJefa.catalogo().cargando() && deJefa.directorio().miembros().size() == 2; }));
    const auto jornadaDeBeto = [&]() -> std::optional<TaJornadaPersona> {
        for (const MiembroDirectorioEmp &m : deBeto.directorio().miembros())
            if (m.id == beto)
                return m.jornada;
        return std::nullopt;
    };
    ASSERT_TRUE(esperarQue([&] { return jornadaDeBeto().has_value(); }));
    EXPECT_EQ(jornadaDeBeto()->origen, "empresa") << "before any branch: the company's hours";

    CatalogosVistaEmp v(deJefa);
    v.resize(1000, 680);
    v.show();

    // Two areas and two branches, typed into the add field.
    pestana(v, 1);
    agregar(v, "Ventas");
    agregar(v, "Caja");
    pestana(v, 3);
    agregar(v, "Centro");
    agregar(v, "Norte");
    ASSERT_TRUE(esperarQue([&] {
        const CatalogosEmpresa &c = deJefa.catalogo().catalogos();
        return c.areas.size() == 2 && c.sucursales.size() == 2;
    }));

    // Centro gets a second shift through its editor, saved through the service's function.
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modeloLista()->filaDe("Centro") >= 0; }));
    seleccionar(v, "Centro");
    ASSERT_TRUE(v.detalleValor());
    clic(v.detalleValor()->boton("Poner horario o turnos…"));
    ASSERT_TRUE(v.editorValor());
    ASSERT_TRUE(v.editorValor()->seccionTurnos());
    auto *propio = v.editorValor()->findChild<QAbstractButton *>("horarioPropio");
    ASSERT_TRUE(propio);
    clic(propio);   // "Tiene horario propio", then a second shift
    ASSERT_TRUE(esperarQue([&] { return v.editorValor()->seccionTurnos()->agregar()->isEnabled(); }));
    clic(v.editorValor()->seccionTurnos()->agregar());
    ASSERT_EQ(v.editorValor()->turnos().lista().size(), 2);
    clic(v.editorValor()->botonGuardar());
    ASSERT_TRUE(esperarQue([&] { return !v.editorValor(); }, 10000)) << "saved: the sheet closes";
    ASSERT_TRUE(esperarQue([&] { return deJefa.catalogo().catalogos().cuantosTurnos("Centro") == 2; }));
    const QString segundo = deJefa.catalogo().catalogos().turnos("Centro").at(1).id;
    EXPECT_TRUE(segundo.startsWith("t_"));

    // A position on Centro's second shift.
    pestana(v, 0);
    clic(v.botonNuevo());
    EditorPuestoSheet *hoja = v.editorPuesto();
    ASSERT_TRUE(hoja);
    hoja->nombre()->setText("Cajero de tarde");
    hoja->area()->setCurrentIndex(hoja->area()->findText("Caja"));
    const int centro = hoja->sucursal()->findText("Centro");
    ASSERT_GE(centro, 0);
    hoja->sucursal()->setCurrentIndex(centro);
    emit hoja->sucursal()->activated(centro);
    ASSERT_TRUE(hoja->turno()->isVisibleTo(hoja)) << "a branch with two shifts offers them";
    const int t = hoja->turno()->findData(segundo);
    ASSERT_GE(t, 0);
    hoja->turno()->setCurrentIndex(t);
    emit hoja->turno()->activated(t);
    clic(hoja->botonGuardar());
    QString puestoId;
    ASSERT_TRUE(esperarQue([&] {
        for (const PuestoEmpresa &p : deJefa.catalogo().puestos())
            if (p.nombre == "Cajero de tarde")
                puestoId = p.id;
        return !puestoId.isEmpty();
    }));
    EXPECT_EQ(deJefa.catalogo().turnoDePuesto(puestoId), segundo);

    // Placed in it (as the directory's assign sheet writes), Beto's own copy shows the shift's hours.
    dbJefa->document("empresas/e1/usuarios/" + s(beto))
        .set({{db::FieldPath::field("puestoId"), puestoId.toStdString()},
              {db::FieldPath::field("puesto"), "Cajero de tarde"},
              {db::FieldPath::field("sucursal"), "Centro"}},
             true);
    ASSERT_TRUE(esperarQue([&] {
        const auto j = jornadaDeBeto();
        return j && j->origen == "puesto" && j->turnoId == segundo;
    })) << "his workday follows the position's shift";
    EXPECT_EQ(jornadaDeBeto()->sucursal, "Centro");
    ASSERT_TRUE(jornadaDeBeto()->horario.has_value());
    EXPECT_EQ(jornadaDeBeto()->horario->inicio, deJefa.catalogo().catalogos().turnos("Centro").at(1).inicio);

    // Renaming the branch: his profile, the position and his workday follow.
    pestana(v, 3);
    seleccionar(v, "Centro");
    renombrar(v, "Centro Histórico");
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/usuarios/" + s(beto), "sucursal") == Value("Centro Histórico"); }, 10000));
    EXPECT_EQ(campo("empresas/e1/puestos/" + puestoId.toStdString(), "sucursal"), Value("Centro Histórico"));
    ASSERT_TRUE(esperarQue([&] {
        const auto j = jornadaDeBeto();
        return j && j->sucursal == "Centro Histórico" && j->turnoId == segundo;
    }, 10000)) << "the shifts moved with the name";

    // A name another branch has is refused, with its notice; nothing moves.
    ASSERT_TRUE(esperarQue([&] { return v.columna()->modeloLista()->filaDe("Centro Histórico") >= 0; }));
    seleccionar(v, "Centro Histórico");
    renombrar(v, "norte");
    ASSERT_TRUE(esperarQue([&] { return v.avisoRenombre() != nullptr; }));
    EXPECT_EQ(v.avisoRenombre()->informativeText(), "Ya existe «norte» en sucursales. Elige otro nombre.");
    EXPECT_EQ(campo("empresas/e1/usuarios/" + s(beto), "sucursal"), Value("Centro Histórico"));
    v.avisoRenombre()->accept();

    // His gate lets him write wiki articles, and the service takes one; his wiki offers it.
    TaAutorizacion &puerta = TaAutorizacion::compartida();
    puerta.iniciar(*dbBeto, "e1", beto);
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    ASSERT_TRUE(esperarQue([&] { return puerta.miPuestoId() == puestoId; }));
    EXPECT_TRUE(puerta.resuelto(TaPermiso::crearWiki));
    const auto articulo = [&](const char *id) {
        return QCoro::waitFor(dbBeto->document(std::string("empresas/e1/wiki/") + id)
                                  .set(Value::map({{"titulo", "Cierre de caja"}, {"autorUid", s(beto)}})));
    };
    EXPECT_TRUE(articulo("a1").ok());
    WikiVistaEmp wikiBeto(new WikiModuloEmp("e1", beto, "Beto", false, deBeto.wiki(), deBeto.directorio(), deBeto.catalogo()), {});
    wikiBeto.resize(900, 600);
    wikiBeto.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wikiBeto));
    QToolButton *nuevoArticulo = wikiBeto.boton("emp.wiki.nuevo");
    ASSERT_TRUE(nuevoArticulo);
    EXPECT_TRUE(nuevoArticulo->isEnabled());

    // The administrator blocks "crearWiki" for his position from the row's context menu.
    PermisosModuloEmp matriz("e1", true, deJefa.permisos(), deJefa.directorio(), deJefa.catalogo());
    matriz.resize(860, 720);
    matriz.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&matriz));
    matriz.selectorAmbito()->setCurrentIndex(1);
    const int cual = matriz.selectorQuien()->findData(puestoId);
    ASSERT_GE(cual, 0) << "the new position is offered";
    matriz.selectorQuien()->setCurrentIndex(cual);
    FilaPermisoEmp *wiki = matriz.fila("crearWiki");
    ASSERT_TRUE(wiki);
    QContextMenuEvent derecho(QContextMenuEvent::Mouse, QPoint(20, 10), wiki->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(wiki, &derecho);
    ASSERT_TRUE(wiki->menuAbierto());
    QAction *bloquear = nullptr;
    for (QAction *a : wiki->menuAbierto()->actions())
        if (a->text() == "Bloquear")
            bloquear = a;
    ASSERT_TRUE(bloquear && bloquear->isEnabled());
    bloquear->trigger();
    wiki->menuAbierto()->close();
    ASSERT_TRUE(esperarQue([&] {
        return campo("empresas/e1/config/permisos", ("puestos." + puestoId.toStdString() + ".crearWiki").c_str()) == Value(false);
    }));
    // He loses it: his gate says so, and the service refuses his next article.
    ASSERT_TRUE(esperarQue([&] { return !puerta.resuelto(TaPermiso::crearWiki); }));
    ASSERT_TRUE(puerta.bloqueo(TaPermiso::crearWiki).has_value());
    // His wiki says so where he would start one: the button, the menu beside the rows, the command.
    ASSERT_TRUE(esperarQue([&] { return !nuevoArticulo->isEnabled(); }));
    EXPECT_EQ(nuevoArticulo->toolTip(), puerta.bloqueo(TaPermiso::crearWiki)->mensaje());
    EXPECT_FALSE(nuevoArticulo->toolTip().isEmpty());
    QMenu fuera;
    wikiBeto.menus()->fuera(fuera);
    ASSERT_EQ(fuera.actions().size(), 1);
    EXPECT_FALSE(fuera.actions().front()->isEnabled());
    EXPECT_EQ(fuera.actions().front()->toolTip(), nuevoArticulo->toolTip());
    QTest::mouseClick(nuevoArticulo, Qt::LeftButton);
    wikiBeto.comandos()->nuevo();
    QTest::qWait(50);
    EXPECT_FALSE(wikiBeto.editor()) << "no editor for an article he may not write";
    capturarPng(&wikiBeto, QStringLiteral("emp_wiki_sin_derecho"));
    const db::Status otro = articulo("a2");
    ASSERT_FALSE(otro.ok());
    EXPECT_EQ(otro.error().code(), db::Code::PermissionDenied);
    EXPECT_FALSE(e.leer("empresas/e1/wiki/a2").has_value());

    // A wall post of his, reported, and a report on him: the administrator marks the second
    // «Acción tomada» and deletes the post from the first; the reports stay as the evidence.
    ASSERT_TRUE(QCoro::waitFor(dbBeto->document("empresas/e1/muro/post1")
                                   .set(Value::map({{"autorUid", s(beto)}, {"autorNombre", "Beto"}, {"texto", "Que no vuelva"}})))
                    .ok());
    const auto reporte = [&](const char *id, const char *tipo, const char *contenido) {
        db::MapEntries d{{"tipo", Value(tipo)}, {"motivo", Value("acoso")}, {"estado", Value("nuevo")},
                         {"reportadoUid", Value(s(beto))}, {"reportanteUid", Value("otra")},
                         {"textoContenido", Value("Que no vuelva")}, {"ts", Value(db::Timestamp::fromMillis(1'790'000'000'000))}};
        if (*contenido) {
            d.emplace_back("contenidoId", Value(contenido));
            d.emplace_back("contenidoPath", Value(std::string("empresas/e1/muro/") + contenido));
        }
        ASSERT_TRUE(e.escribir(std::string("empresas/e1/reportes/") + id, Value(std::move(d))));
    };
    reporte("r1", "publicacion", "post1");
    reporte("r2", "usuario", "");
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportesVivos() && deJefa.reportes().total() == 2; }));
    ReportesModuloEmp bandeja(deJefa);
    bandeja.resize(900, 640);
    bandeja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bandeja));
    EXPECT_EQ(bandeja.subtitulo()->text(), "2 por revisar");
    const auto entrada = [&](const char *id, const char *texto) -> QAction * {
        QWidget *t = bandeja.tarjeta(id);
        auto *tomar = t ? t->findChild<QToolButton *>("emp.rep.tomarAccion") : nullptr;
        if (!tomar || !tomar->isEnabled())
            return nullptr;
        for (QAction *a : tomar->menu()->actions())
            if (a->text() == QString::fromUtf8(texto))
                return a;
        return nullptr;
    };
    QAction *tomada = entrada("r2", "Marcar «Acción tomada»");
    ASSERT_TRUE(tomada);
    tomada->trigger();
    ASSERT_TRUE(esperarQue([&] { return campo("empresas/e1/reportes/r2", "estado") == Value("accion_tomada"); }));
    EXPECT_EQ(campo("empresas/e1/reportes/r2", "resueltoPor"), Value(s(jefa)));
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportes().aviso() == "Reporte marcado como «Acción tomada»."; }));

    QAction *borrar = entrada("r1", "Borrar el contenido");
    ASSERT_TRUE(borrar);
    borrar->trigger();
    ASSERT_TRUE(bandeja.confirmacion());
    EXPECT_EQ(bandeja.confirmacion()->text(), "¿Borrar publicación del muro?");
    // What goes, as a person reads it: whose post, where; never the stored path.
    EXPECT_TRUE(bandeja.confirmacion()->informativeText().contains("la publicación de Beto Gil en el muro"))
        << bandeja.confirmacion()->informativeText().toStdString();
    EXPECT_FALSE(bandeja.confirmacion()->informativeText().contains("empresas/"));
    clic(bandeja.confirmacion()->findChild<QPushButton *>("emp.rep.confirmar.si"));
    ASSERT_TRUE(esperarQue([&] { return deJefa.reportes().aviso() == "Contenido eliminado y reporte cerrado."; }));
    EXPECT_FALSE(e.leer("empresas/e1/muro/post1")) << "gone for everybody";
    auto suyo = dbBeto->document("empresas/e1/muro/post1").get();
    ASSERT_TRUE(esperarQue([&] { return suyo.isReady(); }));
    EXPECT_TRUE(!suyo.result().ok() || !suyo.result().value().exists()) << "his own read finds nothing";
    EXPECT_EQ(campo("empresas/e1/reportes/r1", "estado"), Value("accion_tomada"));
    ASSERT_TRUE(esperarQue([&] { return bandeja.contenido() == "vacio"; }));
    EXPECT_EQ(bandeja.subtitulo()->text(), "Sin reportes pendientes");
    capturarPng(&bandeja, QStringLiteral("emp_reportes_de_cabo_a_cabo"));
}
