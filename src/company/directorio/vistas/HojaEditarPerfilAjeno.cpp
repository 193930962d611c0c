/*
 * Builds the form for editing a member's profile and turns it into a DatosPerfilAjeno on saving.
 * The constructor fills the shared profile fields and adds a company section where just the entry
 * date can be changed. datos() reads the widgets afresh on each call and compares the entry date
 * with the member copy taken at construction. guardar() has two routes: with m_esYo set and a
 * touched name it first awaits m_guardarNombre and goes on to m_onGuardar if that succeeds;
 * otherwise it hands over the data and closes straight away.
 */
#include "company/directorio/vistas/HojaEditarPerfilAjeno.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString oRaya(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

} // namespace

HojaEditarPerfilAjeno::HojaEditarPerfilAjeno(const MiembroDirectorioEmp &miembro, bool esYo, Guardar onGuardar,
                                             QWidget *parent, GuardarNombre guardarNombre)
    : HojaPerfilEmp(std::move(guardarNombre), parent), m_miembro(miembro), m_esYo(esYo), m_onGuardar(std::move(onGuardar))
{
    m_regla.original = miembro.nombre;
    setObjectName(QStringLiteral("emp.hoja.perfilAjeno"));
    const QString titulo = miembro.nombre.isEmpty() ? QStringLiteral("Editar perfil") : QStringLiteral("Editar perfil de ") + miembro.nombre;
    setWindowTitle(titulo);
    taHoja(this, TaHoja::mediana);
    QLabel *cabeza = nullptr;
    auto *v = columnaHojaEmp(this, titulo, TaEstilo::titulo3, 10, &cabeza);
    cabeza->setTextFormat(Qt::PlainText);   // the name is the member's own: shown as typed
    QScrollArea *scroll = nullptr;
    m_campos = CamposPerfilEmp::enScroll({.nombre = miembro.nombre,
                                          .telefono = miembro.telefono,
                                          .bio = miembro.bio,
                                          .habilidades = miembro.habilidades,
                                          .certificaciones = miembro.certificaciones,
                                          .logros = miembro.logros,
                                          .cumple = miembro.cumpleFecha(),
                                          .cumpleConAnio = miembro.cumpleConAnio()},
                                         false, this, scroll);
    QWidget *cuerpo = m_campos;
    QVBoxLayout *c = m_campos->columna();

    c->addWidget(seccionEmp(QStringLiteral("Empresa"), {}, cuerpo));
    auto *emp = new QFormLayout;
    m_conIngreso = new QCheckBox(QStringLiteral("Fecha de ingreso"), cuerpo);
    m_ingreso = new QDateEdit(cuerpo);
    m_ingreso->setCalendarPopup(true);
    m_ingreso->setAccessibleName(QStringLiteral("Ingreso"));
    m_conIngreso->setChecked(miembro.ingreso.has_value());
    // The stored moment is shown as the day it falls on in local time: 1 March 2023, 02:00 UTC,
    // reads 28 February at UTC-6. Without a date the hidden editor starts at today, so ticking the
    // box proposes today.
    m_ingreso->setDate(miembro.ingreso ? miembro.ingreso->toLocalTime().date() : QDate::currentDate());
    // The toggled connection is made after setChecked, so the first visibility has to be set by
    // hand; from then on the box drives it.
    m_ingreso->setVisible(miembro.ingreso.has_value());
    connect(m_conIngreso, &QCheckBox::toggled, m_ingreso, &QWidget::setVisible);
    emp->addRow(m_conIngreso, m_ingreso);
    emp->addRow(QStringLiteral("Puesto"), new QLabel(miembro.puesto.isEmpty() ? QStringLiteral("Sin asignar") : miembro.puesto, cuerpo));
    emp->addRow(QStringLiteral("Área"), new QLabel(oRaya(miembro.area), cuerpo));
    emp->addRow(QStringLiteral("Departamento"), new QLabel(oRaya(miembro.departamento), cuerpo));
    emp->addRow(QStringLiteral("Sucursal"), new QLabel(oRaya(miembro.sucursal), cuerpo));
    emp->addRow(QStringLiteral("Nivel"), new QLabel(miembro.nivel ? QStringLiteral("N%1").arg(*miembro.nivel) : QStringLiteral("—"), cuerpo));
    emp->addRow(QStringLiteral("Correo"), new QLabel(oRaya(miembro.email), cuerpo));
    c->addLayout(emp);
    m_campos->igualarEtiquetas(emp);
    auto *nota = new QLabel(QStringLiteral("El correo es la identidad de la cuenta: no se edita desde aquí."), cuerpo);
    taEstilo(nota, TaEstilo::nota, TaColor::etiqueta2());
    c->addWidget(nota);
    scroll->setWidget(cuerpo);
    v->addWidget(scroll, 1);
    colocarPie(v, QStringLiteral("Puesto, área, departamento, sucursal y nivel se cambian desde «Asignar puesto» (así quedan "
                                 "vinculados al catálogo)."));
}

// The check in datos() and the name sent by either route both use this form of the text, so the
// name judged is the name stored.
QString HojaEditarPerfilAjeno::nombreLimpio() const
{
    return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(m_campos->nombre()->text()));
}

DatosPerfilAjeno HojaEditarPerfilAjeno::datos() const
{
    DatosPerfilAjeno d;
    m_campos->volcar(d);
    // Ticked, the date goes out even if unchanged. Unticked, quitarIngreso is true just when the
    // member had a date to remove; one who never had any yields neither a date nor a removal.
    if (m_conIngreso->isChecked())
        d.ingreso = m_ingreso->date();
    else
        d.quitarIngreso = m_miembro.ingreso.has_value();
    // A name that motivoDeNombre objects to is left out, while the other fields are still handed
    // over.
    if (!m_esYo && !TaIdentidad::motivoDeNombre(nombreLimpio()))
        d.nombre = nombreLimpio();
    return d;
}

QCoro::Task<void> HojaEditarPerfilAjeno::guardar()
{
    if (m_guardando || m_regla.bloquea(m_campos->nombre()->text()))
        co_return;
    if (m_esYo && m_regla.tocado(m_campos->nombre()->text())) {
        // The sheet may be destroyed during the await, so after it no member may be touched until
        // this pointer has been checked.
        QPointer<HojaEditarPerfilAjeno> yo(this);
        m_guardando = true;
        m_errorGuardado.reset();
        revisarNombre();
        std::optional<QString> fallo = co_await m_guardarNombre(nombreLimpio());
        if (!yo)
            co_return;
        m_guardando = false;
        // An empty optional means the name was saved. With an error the sheet stays open and
        // m_guardando is already false, so saving can be tried again.
        m_errorGuardado = std::move(fallo);
        revisarNombre();
        if (m_errorGuardado)
            co_return;
    }
    if (m_onGuardar)
        m_onGuardar(datos());
    accept();
}
