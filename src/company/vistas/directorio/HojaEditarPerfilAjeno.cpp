/*
 * Edits a member's profile in one form and hands the result to a callback as a single data object.
 * The constructor fills the fields from the member; after that revisarNombre derives the error
 * text and the save button from the name, the last save error and the saving flag, so it has to
 * run after a change to any of them. guardar is a coroutine: for the user's own changed name it
 * first waits for the name to be saved, and only on success does it go on to collect the form with
 * datos(), call the callback and accept.
 */
#include "company/vistas/directorio/HojaEditarPerfilAjeno.h"

#include "company/vistas/MarcoModuloEmp.h"
#include "model/TaIdentidadModelo.h"
#include "model/TaIdentidad.h"
#include "theme/TaCabeceraSeccion.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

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

// The name saver used when the constructor is given none. The name is taken by value because the
// coroutine can suspend and go on after the caller's string is gone.
QCoro::Task<std::optional<QString>> nombrePorIdentidad(QString nombre)
{
    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await TaIdentidadModelo::compartido().guardar(nombre);
    // An error without text gets a general message: an optional holding an empty string would
    // still stop guardar, but would give the user no reason.
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
    co_return std::nullopt;
}

QString oRaya(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

} // namespace

// m_regla is built from the name as it was loaded, and is later asked whether the field's text
// blocks the save or differs enough to count as touched.
HojaEditarPerfilAjeno::HojaEditarPerfilAjeno(const MiembroDirectorioEmp &miembro, bool esYo, Guardar onGuardar,
                                             QWidget *parent, GuardarNombre guardarNombre)
    : QDialog(parent), m_miembro(miembro), m_esYo(esYo), m_onGuardar(std::move(onGuardar)),
      m_guardarNombre(guardarNombre ? std::move(guardarNombre) : nombrePorIdentidad), m_regla{miembro.nombre}
{
    setObjectName(QStringLiteral("emp.hoja.perfilAjeno"));
    const QString titulo = miembro.nombre.isEmpty() ? QStringLiteral("Editar perfil") : QStringLiteral("Editar perfil de ") + miembro.nombre;
    setWindowTitle(titulo);
    taHoja(this, TaHoja::mediana);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 20, 20, 20);
    v->setSpacing(10);
    auto *cab = new QLabel(titulo, this);
    taEstilo(cab, TaEstilo::titulo3);
    v->addWidget(cab);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new QWidget(scroll);
    auto *c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(0, 0, 0, 0);

    c->addWidget(seccionEmp(QStringLiteral("Datos"), {}, cuerpo));
    auto *datos = new QFormLayout;
    m_nombre = new QLineEdit(miembro.nombre, cuerpo);
    m_nombre->setAccessibleName(QStringLiteral("Nombre"));
    m_error = new QLabel(cuerpo);
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    datos->addRow(QStringLiteral("Nombre"), campoConMensajeEmp(m_nombre, m_error, cuerpo));
    m_telefono = new QLineEdit(miembro.telefono, cuerpo);
    m_telefono->setAccessibleName(QStringLiteral("Teléfono"));
    datos->addRow(QStringLiteral("Teléfono"), m_telefono);
    m_bio = new CampoLineasEmp(miembro.bio, QString(), 2, 4, cuerpo);
    m_bio->setAccessibleName(QStringLiteral("Bio"));
    datos->addRow(QStringLiteral("Bio"), m_bio);
    m_conCumple = new QCheckBox(QStringLiteral("Cumpleaños"), cuerpo);
    m_cumple = new QDateEdit(cuerpo);
    m_cumple->setCalendarPopup(true);
    m_cumple->setAccessibleName(QStringLiteral("Fecha"));
    const std::optional<QDate> cumple = miembro.cumpleFecha();
    m_conCumple->setChecked(cumple.has_value());
    // A date field cannot be empty, so without a birthday it holds 1 January 2000. It stays
    // hidden, and datos() ignores it, until the box is ticked.
    m_cumple->setDate(cumple.value_or(QDate(2000, 1, 1)));
    m_cumple->setVisible(cumple.has_value());
    connect(m_conCumple, &QCheckBox::toggled, m_cumple, &QWidget::setVisible);
    datos->addRow(m_conCumple, m_cumple);
    c->addLayout(datos);

    c->addWidget(seccionEmp(QStringLiteral("Profesional"), {}, cuerpo));
    auto *prof = new QFormLayout;
    // Shows a list as one comma-separated text: the items "Excel" and "Ventas" become "Excel,
    // Ventas". datos() turns the text back into a list with listaPerfilEmp.
    const auto lista = [&](const QStringList &l, const QString &nombre) {
        auto *campo = new CampoLineasEmp(l.join(QStringLiteral(", ")), QString(), 1, 3, cuerpo);
        campo->setAccessibleName(nombre);
        prof->addRow(nombre, campo);
        return campo;
    };
    m_habilidades = lista(miembro.habilidades, QStringLiteral("Habilidades (coma)"));
    m_certificaciones = lista(miembro.certificaciones, QStringLiteral("Certificaciones (coma)"));
    m_logros = lista(miembro.logros, QStringLiteral("Logros (coma)"));
    c->addLayout(prof);

    c->addWidget(seccionEmp(QStringLiteral("Empresa"), {}, cuerpo));
    auto *emp = new QFormLayout;
    m_conIngreso = new QCheckBox(QStringLiteral("Fecha de ingreso"), cuerpo);
    m_ingreso = new QDateEdit(cuerpo);
    m_ingreso->setCalendarPopup(true);
    m_ingreso->setAccessibleName(QStringLiteral("Ingreso"));
    m_conIngreso->setChecked(miembro.ingreso.has_value());
    // The stored moment becomes a day in the machine's time zone: 02:00 UTC on the 5th shows as
    // the 4th at UTC-6. Without an entry date the hidden field starts at today.
    m_ingreso->setDate(miembro.ingreso ? miembro.ingreso->toLocalTime().date() : QDate::currentDate());
    m_ingreso->setVisible(miembro.ingreso.has_value());
    connect(m_conIngreso, &QCheckBox::toggled, m_ingreso, &QWidget::setVisible);
    emp->addRow(m_conIngreso, m_ingreso);
    emp->addRow(QStringLiteral("Puesto"), new QLabel(miembro.puesto.isEmpty() ? QStringLiteral("Sin asignar") : miembro.puesto, cuerpo));
    emp->addRow(QStringLiteral("Área"), new QLabel(oRaya(miembro.area), cuerpo));
    emp->addRow(QStringLiteral("Departamento"), new QLabel(oRaya(miembro.departamento), cuerpo));
    emp->addRow(QStringLiteral("Sucursal"), new QLabel(oRaya(miembro.sucursal), cuerpo));
    // Tests whether there is a level, not its value: 3 shows "N3", 0 would show "N0", and only a
    // missing level shows the dash.
    emp->addRow(QStringLiteral("Nivel"), new QLabel(miembro.nivel ? QStringLiteral("N%1").arg(*miembro.nivel) : QStringLiteral("—"), cuerpo));
    emp->addRow(QStringLiteral("Correo"), new QLabel(oRaya(miembro.email), cuerpo));
    c->addLayout(emp);
    auto *nota = new QLabel(QStringLiteral("El correo es la identidad de la cuenta: no se edita desde aquí."), cuerpo);
    taEstilo(nota, TaEstilo::nota, TaColor::etiqueta2());
    c->addWidget(nota);
    scroll->setWidget(cuerpo);
    v->addWidget(scroll, 1);
    auto *nota2 = new QLabel(QStringLiteral("Puesto, área, departamento, sucursal y nivel se cambian desde «Asignar puesto» (así "
                                            "quedan vinculados al catálogo)."),
                             this);
    nota2->setWordWrap(true);
    taEstilo(nota2, TaEstilo::nota, TaColor::etiqueta2());
    v->addWidget(nota2);
    auto *botones = new QDialogButtonBox(this);
    // Return is the save's alone: while the save waits for a good name it does nothing (it would
    // otherwise fall to "Cancelar" and close the sheet with what was typed).
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    m_guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    m_guardar->setDefault(true);
    v->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    connect(m_nombre, &QLineEdit::textChanged, this, [this] {
        // The saved error was about the name sent before, so the first edit drops it and the field
        // is judged again on its new text alone.
        m_errorGuardado.reset();
        revisarNombre();
    });
    // The name was set in the field's constructor, before the connection, so the first state of
    // the label and the button has to be computed here.
    revisarNombre();
}

// Gives the one cleaned form of the name, used both for checking it and for storing it, so the two
// cannot differ.
QString HojaEditarPerfilAjeno::nombreLimpio() const
{
    return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(m_nombre->text()));
}

void HojaEditarPerfilAjeno::revisarNombre()
{
    const QString mensaje = NombrePerfilEmp::mensaje(m_nombre->text(), m_errorGuardado);
    // Only the text decides whether the name blocks. An error from a failed save is shown but
    // leaves the button enabled, so the user can try again with the same name.
    const bool bloquea = m_regla.bloquea(m_nombre->text());
    m_error->setText(mensaje);
    m_error->setVisible(!mensaje.isEmpty());
    m_guardar->setEnabled(!bloquea && !m_guardando);
    m_guardar->setToolTip(bloquea ? mensaje : QString());
    m_guardar->setText(m_guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
}

DatosPerfilAjeno HojaEditarPerfilAjeno::datos() const
{
    DatosPerfilAjeno d;
    d.telefono = m_telefono->text();
    d.bio = m_bio->toPlainText();
    d.habilidades = listaPerfilEmp(m_habilidades->toPlainText());
    d.certificaciones = listaPerfilEmp(m_certificaciones->toPlainText());
    d.logros = listaPerfilEmp(m_logros->toPlainText());
    if (m_conCumple->isChecked())
        d.cumple = m_cumple->date();
    // There are three outcomes. Ticked gives the date; unticked with a stored date asks for its
    // removal; unticked with none stored sets neither field, so nothing is removed needlessly.
    if (m_conIngreso->isChecked())
        d.ingreso = m_ingreso->date();
    else
        d.quitarIngreso = m_miembro.ingreso.has_value();
    // The user's own name is left out because guardar has already sent it by another way. Another
    // member's name goes in only when motivoDeNombre finds no objection to it; otherwise it stays
    // unset.
    if (!m_esYo && !TaIdentidad::motivoDeNombre(nombreLimpio()))
        d.nombre = nombreLimpio();
    return d;
}

QCoro::Task<void> HojaEditarPerfilAjeno::guardar()
{
    // The disabled button normally prevents this, but the check here also stops a second save
    // while the first one waits.
    if (m_guardando || m_regla.bloquea(m_nombre->text()))
        co_return;
    if (m_esYo && m_regla.tocado(m_nombre->text())) {
        // The sheet can be destroyed while the name is being saved. The guarded pointer becomes
        // null then, and it must be checked after the wait before any member is touched.
        QPointer<HojaEditarPerfilAjeno> yo(this);
        m_guardando = true;
        m_errorGuardado.reset();
        // Called before the wait so that the button is already disabled and reads "Guardando…"
        // while the request runs.
        revisarNombre();
        std::optional<QString> fallo = co_await m_guardarNombre(nombreLimpio());
        if (!yo)
            co_return;
        // Cleared before the result is looked at, so a failure leaves a sheet that can be used
        // again.
        m_guardando = false;
        m_errorGuardado = std::move(fallo);
        revisarNombre();
        if (m_errorGuardado)
            co_return;
    }
    // Reached for another member, for the user's own entry with an untouched name, or after his
    // name was saved. A failed name save returns earlier, so the other fields are not handed over
    // either.
    if (m_onGuardar)
        m_onGuardar(datos());
    accept();
}
