// A member given "Dar de baja" leaves every people picker of the company area, through the real
// modules on a real service: a commitment's and a decision's responsible and observers, a new
// request's recipients and observers, a position's boss, the task sheet opened from a member's
// card, the permissions of one person and who may read an article. Jefa (the administrator) gives
// Ciro "Dar de baja" through the directory store, as the directory's confirmation does.
#include "EntornoEmpresa.h"

#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "company/directorio/vistas/HojaAsignarPuesto.h"
#include "company/directorio/vistas/HojasMiembroEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/memoria/vistas/EditorMemoriaSheet.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/permisos/vistas/PermisosModuloEmp.h"
#include "company/solicitudes/vistas/HojasSolicitud.h"
#include "company/solicitudes/vistas/SolicitudesModuloEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/wiki/vistas/EditarArticuloSheet.h"
#include "company/wiki/WikiStore.h"
#include "company/wiki/vistas/WikiVistaEmp.h"
#include "permissions/TaAutorizacion.h"
#include "work/kit/SelectorPersonasTrabajo.h"

#include "support/EsperaEventos.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

struct PersonasDeBajaEmp : EntornoEmpresa {
    QString ciro = QStringLiteral("ciro");

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        ASSERT_TRUE(e.escribir("empresas/e1/usuarios/ciro", db::Value::map({{"nombre", "Ciro Paz"}, {"rol", "member"}})));
    }
    // What a button's people picker lists once opened.
    static QStringList mostrados(BotonPersonasEmp *b)
    {
        if (!b)
            return {QStringLiteral("(sin botón)")};
        b->abrir();
        auto *s = qobject_cast<SelectorEmp *>(b->selector());
        const QStringList r = s ? s->mostrados() : QStringList{QStringLiteral("(sin selector)")};
        if (b->selector())
            b->selector()->close();
        return r;
    }
    static QStringList datos(QComboBox *c)
    {
        QStringList r;
        for (int i = 0; c && i < c->count(); ++i)
            if (!c->itemData(i).toString().isEmpty())
                r << c->itemData(i).toString();
        return r;
    }
};

} // namespace

TEST_F(PersonasDeBajaEmp, NingunSelectorDeLaEmpresaOfreceAQuienSeDioDeBaja)
{
    // The window's permission gate, given back however the test ends: the task sheet asks it.
    struct Detener {
        ~Detener() { TaAutorizacion::compartida().detener(); }
    } detener;
    TaAutorizacion::compartida().iniciar(*dbJefa, "e1", jefa);
    ASSERT_TRUE(esperarQue([] { return TaAutorizacion::compartida().cargado() && TaAutorizacion::compartida().esAdmin(); }));
    ModeloMiEmpresa modelo(*dbJefa);
    DetalleEmp detalle(modelo);
    detalle.resize(1100, 700);
    detalle.show();
    modelo.iniciar("e1", jefa, "Jefa Luna");
    ASSERT_TRUE(esperarQue([&] { return modelo.soyAdmin() && modelo.directorio().cuantosActivos() == 3; }));
    const std::optional<MiembroDirectorioEmp> deCiro = modelo.directorio().por(ciro);
    ASSERT_TRUE(deCiro);
    modelo.directorio().establecerActivo("e1", *deCiro, false, true);
    ASSERT_TRUE(esperarQue([&] { return modelo.directorio().cuantosActivos() == 2; }));
    const MiembroDirectorioEmp deBeto = *modelo.directorio().por(beto);

    // What a new record's people button lists, in the commitments' or the decisions' register.
    const auto enRegistro = [&](SeccionEmpresa seccion, BotonPersonasEmp *(EditorMemoriaSheet::*boton)() const) {
        modelo.setSeccion(seccion);
        auto *v = qobject_cast<MemoriaVistaEmp *>(detalle.modulo());
        if (!v || !esperarQue([&] { return !modelo.memoria().cargando(); }))
            return QStringList{QStringLiteral("(sin registro)")};
        QTest::mouseClick(v->boton("emp.mem.nuevo"), Qt::LeftButton);
        EditorMemoriaSheet *h = v->editor();
        const QStringList r = mostrados(h ? (h->*boton)() : nullptr);
        if (h)
            QTest::mouseClick(h->botonCancelar(), Qt::LeftButton);
        return r;
    };
    std::unique_ptr<SolicitudesModuloEmp> solicitudes;
    // What a new request's people button lists.
    const auto enSolicitud = [&](BotonPersonasEmp *(NuevaSolicitudSheet::*boton)() const) {
        if (!solicitudes) {
            solicitudes = std::make_unique<SolicitudesModuloEmp>(modelo);
            solicitudes->show();
        }
        if (!solicitudes->hojaNueva())
            QTest::mouseClick(solicitudes->boton("emp.sol.nueva"), Qt::LeftButton);
        auto *h = qobject_cast<NuevaSolicitudSheet *>(solicitudes->hojaNueva());
        return mostrados(h ? (h->*boton)() : nullptr);
    };
    const auto tareaPara = [&](const char *rol) -> QStringList {
        std::unique_ptr<QDialog> hoja(HojasMiembroEmp::asignarTarea(modelo, deBeto, &detalle));
        SelectorPersonasTrabajo *s = nullptr;
        // Shown, the sheet builds its groups over a few turns.
        if (hoja)
            hoja->show();
        esperarQue([&] { return hoja && (s = hoja->findChild<SelectorPersonasTrabajo *>(QString::fromUtf8(rol))) != nullptr; });
        return s ? s->disponibles() : QStringList{QStringLiteral("(sin selector)")};
    };

    // Each picker, what it offers and an active member it does offer (so a row is not empty by
    // accident): Beto, but where he is the one the sheet is for.
    const struct {
        const char *selector;
        std::function<QStringList()> ofrece;
        QString activo;
    } casos[] = {
        {"compromiso · responsables", [&] { return enRegistro(SeccionEmpresa::memoria, &EditorMemoriaSheet::botonResponsables); }, beto},
        {"compromiso · observadores", [&] { return enRegistro(SeccionEmpresa::memoria, &EditorMemoriaSheet::botonObservadores); }, beto},
        {"decisión · responsables", [&] { return enRegistro(SeccionEmpresa::decisiones, &EditorMemoriaSheet::botonResponsables); }, beto},
        {"decisión · observadores", [&] { return enRegistro(SeccionEmpresa::decisiones, &EditorMemoriaSheet::botonObservadores); }, beto},
        {"solicitud · destinatarios", [&] { return enSolicitud(&NuevaSolicitudSheet::botonDestinatarios); }, beto},
        {"solicitud · observadores", [&] { return enSolicitud(&NuevaSolicitudSheet::botonObservadores); }, beto},
        {"asignar puesto · jefe",
         [&] {
             std::unique_ptr<QDialog> hoja(HojasMiembroEmp::asignarPuesto(modelo, deBeto, &detalle));
             auto *h = qobject_cast<HojaAsignarPuesto *>(hoja.get());
             return datos(h ? h->campoJefe() : nullptr);
         },
         jefa},
        {"asignar tarea · responsables", [&] { return tareaPara("selectorResponsables"); }, jefa},
        {"asignar tarea · corresponsables", [&] { return tareaPara("selectorCorresponsables"); }, beto},
        {"asignar tarea · observadores", [&] { return tareaPara("selectorObservadores"); }, beto},
        {"permisos de una persona",
         [&] {
             PermisosModuloEmp m("e1", true, modelo.permisos(), modelo.directorio(), modelo.catalogo());
             m.selectorAmbito()->setCurrentIndex(2);
             return datos(m.selectorQuien());
         },
         beto},
        {"artículo · quién puede verlo",
         [&] {
             modelo.setSeccion(SeccionEmpresa::wiki);
             auto *v = qobject_cast<WikiVistaEmp *>(detalle.modulo());
             if (!v || !esperarQue([&] { return !modelo.wiki().cargando(); }))
                 return QStringList{QStringLiteral("(sin wiki)")};
             QTest::mouseClick(v->boton("emp.wiki.nuevo"), Qt::LeftButton);
             EditarArticuloSheet *h = v->editor();
             if (!h)
                 return QStringList{QStringLiteral("(sin editor)")};
             h->selectorModo()->setCurrentIndex(h->selectorModo()->findData(QStringLiteral("personas")));
             h->abrirSelector();
             auto *s = h->findChild<SelectorPersonasEmpresa *>();
             return s ? s->mostrados() : QStringList{QStringLiteral("(sin selector)")};
         },
         beto},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.selector);
        const QStringList ofrece = c.ofrece();
        EXPECT_TRUE(ofrece.contains(c.activo)) << ofrece.join(", ").toStdString();
        EXPECT_FALSE(ofrece.contains(ciro)) << ofrece.join(", ").toStdString();
    }
    // The lookups keep him.
    EXPECT_EQ(modelo.directorio().nombreDe(ciro), QStringLiteral("Ciro Paz"));
}
