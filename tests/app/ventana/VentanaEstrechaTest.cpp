// The window at its least size, 900 × 600, with "Mi Empresa" and "Ajustes" as the app makes them,
// on a real embedded service: every module and every pane keeps what it shows within the window
// and within the part that holds it (nothing cut at an edge, nothing past the window), light and
// dark; a list-and-detail module shows one column at a time with the way back to its list; the
// org chart's profile comes over the board with its close button in reach; a module's title bar
// keeps its parts apart; and Ajustes, after a module wider than its pane was shown, is as wide as
// its column. At the default width the list and the detail stand side by side, the bar on one line.
#include "app/ventana/MainSplit.h"
#include "app/areas/TaArea.h"
#include "app/areas/TaAreaAjustes.h"
#include "app/areas/TaAreaEmpresa.h"
#include "app/areas/TaAreas.h"
#include "company/ModeloMiEmpresa.h"
#include "company/SeccionEmpresa.h"
#include "company/vistas/DetalleEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/directorio/vistas/OrganigramaVistaEmp.h"
#include "company/directorio/vistas/PanelPerfilOrg.h"
#include "model/sesion/AuthModel.h"
#include "settings/AjustesModelo.h"
#include "settings/PanelAjustes.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "support/VentanaDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "VentanaPrueba.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QLayout>
#include <QTest>
#include <QToolButton>

using db::Value;

namespace {

Value ts(qint64 segundos) { return Value(db::Timestamp{segundos, 0}); }

// The scroll area whose viewport `w` stands in directly (what it scrolls), else null.
const QAbstractScrollArea *desplazador(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    const auto *a = p ? qobject_cast<const QAbstractScrollArea *>(p->parentWidget()) : nullptr;
    return a && a->viewport() == p ? a : nullptr;
}

// Whether `w` stands inside a scroll area's viewport (its contents scroll there, and may pass the
// viewport's lower edge by design).
bool dentroDeDesplazable(const QWidget *w, const QWidget *raiz)
{
    for (const QWidget *p = w; p && p != raiz; p = p->parentWidget())
        if (desplazador(p))
            return true;
    return false;
}

// The visible parts of `raiz` that run past the window's edges or past the part that holds them
// (what a scroll area scrolls, past its sides only), or that are laid out narrower or lower than
// they ask to be (their content cut), each as "name (class in grandparent) x,y w×h in its parent
// w×h", a line each; empty when none.
std::string fuera(QWidget *ventana, QWidget *raiz)
{
    QStringList malos;
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != ventana->window() || w->width() <= 0 || w->height() <= 0)
            continue;
        const bool desplazable = dentroDeDesplazable(w, raiz);
        const QRect enVentana(w->mapTo(ventana, QPoint(0, 0)), w->size());
        const QWidget *padre = w->parentWidget();
        const QRect g = w->geometry();
        // What a scroll area scrolls may pass its lower edge, and its sides too where it scrolls
        // sideways.
        const QAbstractScrollArea *a = desplazador(w);
        const bool enPadre = !padre
                             || (a ? a->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff || (g.left() >= 0 && g.right() < padre->width())
                                   : padre->rect().contains(g));
        const bool enLaVentana = desplazable || ventana->rect().contains(enVentana);
        // Laid out narrower than it asks to be: its content is cut.
        const int menor = w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width();
        const bool enCapa = padre && padre->layout() && padre->layout()->indexOf(w) >= 0;
        const bool apretado = enCapa && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored && w->width() < menor;
        // Lower than the lines it lays out at its width: the last ones are cut.
        const int alto = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : -1;
        const bool bajo = enCapa && alto > w->height();
        if (!enLaVentana || !enPadre || apretado || bajo)
            malos << QStringLiteral("%1 (%2 in %9) %3,%4 %5×%6 in %7×%8%10")
                         .arg(w->objectName().isEmpty() ? w->accessibleName() : w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                         .arg(w->x())
                         .arg(w->y())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(padre ? padre->width() : 0)
                         .arg(padre ? padre->height() : 0)
                         .arg(padre && padre->parentWidget() ? padre->parentWidget()->objectName() : QString())
                         .arg(apretado ? QStringLiteral(", asks for %1").arg(menor)
                              : bajo   ? QStringLiteral(", %1 high at its width").arg(alto)
                                       : QString());
    }
    return malos.join(QLatin1Char('\n')).toStdString();
}

// The title bar's visible parts that overlap one another; empty when none.
std::string solapados(const TituloModuloEmp *barra)
{
    QList<QWidget *> partes;
    for (QWidget *w : barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            partes << w;
    QStringList malos;
    for (qsizetype i = 0; i < partes.size(); ++i)
        for (qsizetype j = i + 1; j < partes.size(); ++j)
            if (partes.at(i)->geometry().intersects(partes.at(j)->geometry()))
                malos << partes.at(i)->objectName() + QStringLiteral(" / ") + partes.at(j)->objectName();
    return malos.join(QLatin1Char('\n')).toStdString();
}

struct VentanaEstrecha : VentanaSobreServicio {
    NumerosDePrueba numeros;
    void SetUp() override
    {
        entrarAna();
        ASSERT_FALSE(HasFatalFailure());
        const std::string u = ana.toStdString();
        const qint64 ahora = QDateTime::currentSecsSinceEpoch();
        ASSERT_TRUE(membresia(ana, {{"A", "Alfa Diseño"}}));
        ASSERT_TRUE(e.escribir("empresas/A", Value::map({{"nombre", "Alfa Diseño"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/" + u, Value::map({{"nombre", "Ana Pérez"}, {"rol", "admin"}, {"puesto", "Directora"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u2", Value::map({{"nombre", "Beto Ruiz"}, {"reportaA", Value(u)}, {"puesto", "Diseñador"}})));
        ASSERT_TRUE(e.escribir("empresas/A/usuarios/u3", Value::map({{"nombre", "Cris Gil"}, {"reportaA", Value(u)}})));
        ASSERT_TRUE(e.escribir("empresas/A/wiki/w1", Value::map({{"titulo", "Guía de bienvenida para el equipo"},
                                                                 {"contenido", "Todo lo que hace falta el primer día."},
                                                                 {"tipo", "articulo"},
                                                                 {"autorUid", Value(u)},
                                                                 {"autor", "Ana Pérez"},
                                                                 {"ts", ts(ahora - 3600)},
                                                                 {"actualizado", ts(ahora - 3600)}})));
        ASSERT_TRUE(e.escribir("empresas/A/puestos/p1", Value::map({{"nombre", "Diseñador"}, {"nivel", 2}, {"sucursal", "Centro"}})));
        for (const char *coleccion : {"acuerdos", "decisiones"})
            ASSERT_TRUE(e.escribir(std::string("empresas/A/") + coleccion + "/r1",
                                   Value::map({{"titulo", "Entregar la maqueta de la tienda"},
                                               {"estado", "Pendiente"},
                                               {"creadorUid", Value(u)},
                                               {"responsables", Value(db::Array{Value(u)})},
                                               {"responsableUid", Value(u)},
                                               {"responsable", "Ana Pérez"},
                                               {"ts", ts(ahora - 600)}})));
        ASSERT_TRUE(e.escribir("empresas/A/solicitudes/s1", Value::map({{"titulo", "Vacaciones de verano"},
                                                                        {"tipo", "Vacaciones"},
                                                                        {"estado", "Pendiente"},
                                                                        {"solicitanteUid", Value(u)},
                                                                        {"solicitante", "Ana Pérez"},
                                                                        {"ts", ts(ahora - 900)}})));
        iniciarModelos();
        ASSERT_FALSE(HasFatalFailure());
        auto ventana = taVentanaDePrueba(e, *auth, *ws, false, &numeros);
        ventana->setMinimumSize(900, 600);   // as the app's window holds it: what asks for more is cut, not widened
        mostrarVentana(std::move(ventana), {900, 600});
    }
    void TearDown() override
    {
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
        VentanaSobreServicio::TearDown();
    }

    ModeloMiEmpresa &empresa() { return static_cast<TaAreaEmpresa *>(v->pantallaDe(Seccion::empresa).area)->modelo(); }
    DetalleEmp *detalleEmpresa() { return qobject_cast<DetalleEmp *>(v->pantallaDe(Seccion::empresa).detalle); }
    // The module of section `s`, shown, once its stores answered and the columns settled.
    QWidget *modulo(SeccionEmpresa s)
    {
        v->comandos()->irA(Seccion::empresa);
        empresa().setSeccion(s);
        EXPECT_TRUE(esperarQue([&] { return detalleEmpresa() && detalleEmpresa()->modulo() && detalleEmpresa()->modulo()->isVisible()
                                            && empresa().seccion() == s; }));
        girar(400);
        return detalleEmpresa() ? detalleEmpresa()->modulo() : nullptr;
    }
    void pane(PanelAjustes p)
    {
        v->comandos()->irA(Seccion::ajustes);
        static_cast<TaAreaAjustes *>(v->pantallaDe(Seccion::ajustes).area)->modelo().setPanel(p);
        girar(400);
    }
    // The first row of the module's list, clicked.
    void elegirPrimera(QWidget *m)
    {
        for (QAbstractItemView *lista : m->findChildren<QAbstractItemView *>())
            if (lista->isVisible() && lista->model() && lista->model()->rowCount() > 0) {
                const QModelIndex i = lista->model()->index(0, 0);
                QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
                girar(300);
                return;
            }
        ADD_FAILURE() << m->objectName().toStdString() << ": no list with rows";
    }
};

const SeccionEmpresa kSecciones[] = {SeccionEmpresa::resumen,     SeccionEmpresa::ficha,     SeccionEmpresa::directorio,
                                     SeccionEmpresa::organigrama, SeccionEmpresa::wiki,      SeccionEmpresa::memoria,
                                     SeccionEmpresa::decisiones,  SeccionEmpresa::solicitudes, SeccionEmpresa::catalogos,
                                     SeccionEmpresa::ingresos,    SeccionEmpresa::reportes,  SeccionEmpresa::permisos};

// A list-and-detail module's modules, with the list that picks a record.
const SeccionEmpresa kConDetalle[] = {SeccionEmpresa::directorio, SeccionEmpresa::wiki, SeccionEmpresa::memoria,
                                      SeccionEmpresa::decisiones, SeccionEmpresa::solicitudes, SeccionEmpresa::catalogos};

} // namespace

TEST_F(VentanaEstrecha, CadaModuloCabeEnLaVentana)
{
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        for (const SeccionEmpresa s : kSecciones) {
            QWidget *m = modulo(s);
            ASSERT_NE(m, nullptr);
            const std::string nombre = m->objectName().toStdString();
            EXPECT_EQ(v->width(), 900);
            EXPECT_EQ(fuera(v.get(), v.get()), std::string()) << nombre;
            for (const TituloModuloEmp *barra : m->findChildren<TituloModuloEmp *>())
                EXPECT_EQ(solapados(barra), std::string()) << nombre;
            if (modo == TaApariencia::Modo::Claro)
                capturarPng(v.get(), QStringLiteral("ventana-estrecha-") + m->objectName());
        }
    }
}

TEST_F(VentanaEstrecha, ListaYDetalleDeUnoEnUno)
{
    for (const SeccionEmpresa s : kConDetalle) {
        QWidget *m = modulo(s);
        ASSERT_NE(m, nullptr);
        const std::string nombre = m->objectName().toStdString();
        auto *md = m->findChild<MaestroDetalleEmp *>();
        ASSERT_NE(md, nullptr) << nombre;
        EXPECT_TRUE(md->estrecho()) << nombre;
        elegirPrimera(m);
        // The record's detail, alone, with the way back over it.
        ASSERT_TRUE(esperarQue([&] { return md->volver()->isVisible(); })) << nombre;
        EXPECT_EQ(fuera(v.get(), v.get()), std::string()) << nombre;
        EXPECT_FALSE(md->widget(0)->isVisible()) << nombre << ": the list gives the detail its room";
        EXPECT_GE(md->widget(1)->width(), MaestroDetalleEmp::kDetalleMin) << nombre;
        capturarPng(v.get(), QStringLiteral("ventana-estrecha-detalle-") + m->objectName());
        QTest::mouseClick(md->volver(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return md->widget(0)->isVisible() && !md->widget(1)->isVisible(); })) << nombre;
        EXPECT_EQ(fuera(v.get(), v.get()), std::string()) << nombre;
    }

    // Wide enough for both: side by side again, and no way back to show.
    v->resize(1440, 900);
    QWidget *m = modulo(SeccionEmpresa::wiki);
    auto *md = m->findChild<MaestroDetalleEmp *>();
    elegirPrimera(m);
    EXPECT_FALSE(md->estrecho());
    EXPECT_TRUE(md->widget(0)->isVisible());
    EXPECT_TRUE(md->widget(1)->isVisible());
    EXPECT_FALSE(md->volver()->isVisible());
    EXPECT_EQ(md->widget(0)->width(), 320) << "the list keeps its first width";
    for (const TituloModuloEmp *barra : m->findChildren<TituloModuloEmp *>())
        EXPECT_EQ(barra->forma(), TituloModuloEmp::Forma::unaLinea);
}

TEST_F(VentanaEstrecha, ElPerfilDelOrganigramaSeCierraDentroDeLaVentana)
{
    auto *org = qobject_cast<OrganigramaVistaEmp *>(modulo(SeccionEmpresa::organigrama));
    ASSERT_NE(org, nullptr);
    ASSERT_TRUE(esperarQue([&] { return org->disposicion().nodos.size() >= 3; }));
    org->seleccionar(QStringLiteral("u2"));
    girar(300);
    PanelPerfilOrg *panel = org->panelPerfil();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(org->panelEncima());
    const QRect enVentana(panel->mapTo(v.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(v->rect().contains(enVentana)) << enVentana.x() << "," << enVentana.y() << " " << enVentana.width();
    EXPECT_EQ(fuera(v.get(), v.get()), std::string());
    QToolButton *cerrar = org->cerrarPerfil();
    const QPoint centro = cerrar->mapTo(v.get(), cerrar->rect().center());
    ASSERT_TRUE(v->rect().contains(centro));
    EXPECT_EQ(v->childAt(centro), cerrar) << "nothing over the close button";
    capturarPng(v.get(), QStringLiteral("ventana-estrecha-organigrama-perfil"));
    QTest::mouseClick(cerrar, Qt::LeftButton);
    EXPECT_TRUE(esperarQue([&] { return !panel->isVisible(); }));
    EXPECT_TRUE(org->seleccion().isEmpty());

    // In the default window the bar keeps its search on its line, the named buttons by their
    // symbol; the profile beside the board.
    v->resize(1180, 780);
    girar(300);
    auto *barra = org->findChild<TituloModuloEmp *>();
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->forma(), TituloModuloEmp::Forma::simbolos);
    EXPECT_EQ(solapados(barra), std::string());
    org->seleccionar(QStringLiteral("u2"));
    girar(300);
    EXPECT_FALSE(org->panelEncima());
    EXPECT_EQ(fuera(v.get(), v.get()), std::string());
}

TEST_F(VentanaEstrecha, AjustesTrasUnModuloAncho)
{
    // A module whose detail asks for more than the column first, then every pane.
    QWidget *m = modulo(SeccionEmpresa::wiki);
    ASSERT_NE(m, nullptr);
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        for (const PanelAjustes p : panelesAjustes()) {
            pane(p);
            QWidget *columna = v->detalleActual();
            ASSERT_NE(columna, nullptr);
            EXPECT_EQ(v->width(), 900);
            const QRect enVentana(columna->mapTo(v.get(), QPoint(0, 0)), columna->size());
            EXPECT_EQ(enVentana.right(), v->rect().right()) << tituloPanel(p).toStdString() << ": the column ends at the window's edge";
            EXPECT_EQ(fuera(v.get(), v.get()), std::string()) << tituloPanel(p).toStdString();
            if (modo == TaApariencia::Modo::Claro)
                capturarPng(v.get(), QStringLiteral("ventana-estrecha-ajustes-") + tituloPanel(p));
        }
    }
}
