/*
 * Edits the user's own directory entry and saves it in two steps, the account's name first and the
 * rest of the profile after it. The constructor fills the fields from the stored entry;
 * revisarNombre, run on each edit of the name and around each save, sets the message and the save
 * button from m_regla, m_errorGuardado and m_guardando. guardar is a coroutine that takes its data
 * from datos, waits for each step and closes the sheet only when none failed.
 */
#include "company/vistas/HojaEditarMiPerfil.h"

#include "company/ModeloMiEmpresa.h"
#include "company/vistas/MarcoModuloEmp.h"
#include "theme/TaCabeceraSeccion.h"
#include "model/TaIdentidad.h"
#include "model/TaIdentidadModelo.h"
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

QString mio()
{
    return TaIdentidadModelo::compartido().nombreParaGuardar(std::nullopt);
}

// The default way to save the name. It returns nothing on success and otherwise a message to show,
// with a general one when the error brings no text. The name is taken by value so that it lives
// through the wait.
QCoro::Task<std::optional<QString>> nombrePorIdentidad(QString nombre)
{
    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await TaIdentidadModelo::compartido().guardar(nombre);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
    co_return std::nullopt;
}

} // namespace

HojaEditarMiPerfil::HojaEditarMiPerfil(ModeloMiEmpresa &modelo, QWidget *parent, GuardarNombre guardarNombre)
    : QDialog(parent), m_modelo(modelo), m_guardarNombre(guardarNombre ? std::move(guardarNombre) : nombrePorIdentidad)
{
    setObjectName(QStringLiteral("hojaEditarMiPerfil"));
    setWindowTitle(QStringLiteral("Editar mi perfil"));
    // May be empty when the directory has no entry for this user; the fields then start blank.
    const std::optional<MiembroDirectorioEmp> yo = modelo.directorio().por(modelo.miUid());
    m_regla.original = mio();
    // The account's name comes first, the directory's only stands in when that is empty. The field
    // starts with this same text, so the rule can tell an untouched name from an edited one.
    if (m_regla.original.isEmpty() && yo)
        m_regla.original = yo->nombre;

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);
    auto *titulo = new QLabel(QStringLiteral("Editar mi perfil"), this);
    taEstilo(titulo, TaEstilo::titulo3);
    col->addWidget(titulo);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new QWidget(scroll);
    auto *c = new QVBoxLayout(cuerpo);
    c->setContentsMargins(0, 0, 0, 0);

    c->addWidget(seccionEmp(QStringLiteral("Datos"), {}, cuerpo));
    auto *datos = new QFormLayout;
    m_nombre = new QLineEdit(m_regla.original, cuerpo);
    m_nombre->setMaxLength(80);
    m_nombre->setAccessibleName(QStringLiteral("Nombre"));
    m_error = new QLabel(cuerpo);
    m_error->setObjectName(QStringLiteral("perfilError"));
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    datos->addRow(QStringLiteral("Nombre"), campoConMensajeEmp(m_nombre, m_error, cuerpo));
    m_telefono = new QLineEdit(yo ? yo->telefono : QString(), cuerpo);
    m_telefono->setMaxLength(64);
    m_telefono->setAccessibleName(QStringLiteral("Teléfono"));
    datos->addRow(QStringLiteral("Teléfono"), m_telefono);
    m_bio = new CampoLineasEmp(yo ? yo->bio : QString(), QStringLiteral("Cuenta algo de ti"), 2, 5, cuerpo);
    m_bio->setAccessibleName(QStringLiteral("Cuenta algo de ti"));
    datos->addRow(QStringLiteral("Bio"), m_bio);
    m_conCumple = new QCheckBox(QStringLiteral("Cumpleaños"), cuerpo);
    m_cumple = new QDateEdit(cuerpo);
    m_cumple->setObjectName(QStringLiteral("cumplePerfil"));
    m_cumple->setAccessibleName(QStringLiteral("Fecha"));
    m_cumple->setCalendarPopup(true);
    // The stored birthday with its year (set here or in Ajustes); a birthday stored without a
    // year is shown and kept without one.
    const std::optional<QDate> guardado = yo ? yo->cumpleFecha() : std::nullopt;
    // Remembered so that datos can tell a birthday removed here from one that was never there.
    m_teniaCumple = guardado.has_value();
    // With no stored birthday the full date is offered. For one without a year the picker works in
    // 2000, a leap year, so 29 February is a valid day too.
    m_cumpleConAnio = !guardado || yo->cumpleConAnio();
    m_cumple->setDisplayFormat(m_cumpleConAnio ? QStringLiteral("d 'de' MMMM 'de' yyyy") : QStringLiteral("d 'de' MMMM"));
    m_conCumple->setChecked(m_teniaCumple);
    // Without a year the picker holds its day in 2000 (a stored 1900 or less stays in the document).
    m_cumple->setDate(!guardado ? QDate(2000, 1, 1) : m_cumpleConAnio ? *guardado : QDate(2000, guardado->month(), guardado->day()));
    m_cumple->setVisible(m_conCumple->isChecked());
    connect(m_conCumple, &QCheckBox::toggled, m_cumple, &QWidget::setVisible);
    datos->addRow(m_conCumple, m_cumple);
    c->addLayout(datos);

    c->addWidget(seccionEmp(QStringLiteral("Profesional"), {}, cuerpo));
    auto *prof = new QFormLayout;
    // Each list is edited as one text with its items joined by a comma and a space; datos takes it
    // apart again.
    const auto lista = [&](const QStringList &l, const QString &nombre) {
        auto *campo = new CampoLineasEmp(l.join(QStringLiteral(", ")), QString(), 1, 3, cuerpo);
        campo->setAccessibleName(nombre);
        prof->addRow(nombre, campo);
        return campo;
    };
    m_habilidades = lista(yo ? yo->habilidades : QStringList(), QStringLiteral("Habilidades (coma)"));
    m_certificaciones = lista(yo ? yo->certificaciones : QStringList(), QStringLiteral("Certificaciones (coma)"));
    m_logros = lista(yo ? yo->logros : QStringList(), QStringLiteral("Logros (coma)"));
    c->addLayout(prof);

    // The photo is the account's, set from its own sheet in the settings.
    auto *fotos = new QFormLayout;
    auto *foto = new QLabel(QStringLiteral("Se cambia en Ajustes › Cuenta › Foto de perfil."), cuerpo);
    foto->setObjectName(QStringLiteral("perfilFoto"));
    foto->setWordWrap(true);
    taEstilo(foto, TaEstilo::nota, TaColor::etiqueta2());
    fotos->addRow(QStringLiteral("Foto de perfil"), foto);
    c->addSpacing(6);
    c->addLayout(fotos);
    c->addStretch(1);
    scroll->setWidget(cuerpo);
    // Only this part takes the spare height and scrolls; the title, the note and the buttons stay
    // in view.
    col->addWidget(scroll, 1);

    auto *nota = new QLabel(
        QStringLiteral("El puesto, área, departamento, sucursal y nivel los asigna un administrador desde «Asignar puesto»."), this);
    nota->setObjectName(QStringLiteral("perfilNota"));
    nota->setWordWrap(true);
    taEstilo(nota, TaEstilo::nota, TaColor::etiqueta2());
    col->addWidget(nota);
    auto *botones = new QDialogButtonBox(this);
    // Return is the save's alone: while the save waits for a good name it does nothing (it would
    // otherwise fall to "Cancelar" and close the sheet with what was typed).
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    m_guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    m_guardar->setDefault(true);
    // The coroutine starts at once and runs on after the returned task is dropped, so the slot
    // does not wait for it.
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    // An error from the last save speaks of what was sent then, so editing the name clears it.
    connect(m_nombre, &QLineEdit::textChanged, this, [this] {
        m_errorGuardado.reset();
        revisarNombre();
    });
    // Sets the button and the message for the starting name. It uses m_guardar, so it has to come
    // after the buttons are made.
    revisarNombre();
    taHoja(this, TaHoja::chica);
}

// The single place that decides the button's state and the message. A message can show without
// blocking, as after a failed save, and then the button stays enabled for another try.
void HojaEditarMiPerfil::revisarNombre()
{
    const QString nombre = m_nombre->text();
    const QString mensaje = NombrePerfilEmp::mensaje(nombre, m_errorGuardado);
    const bool bloquea = m_regla.bloquea(nombre);
    m_error->setText(mensaje);
    m_error->setVisible(!mensaje.isEmpty());
    m_guardar->setEnabled(!bloquea && !m_guardando);
    m_guardar->setToolTip(bloquea ? mensaje : QString());
    m_guardar->setText(m_guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
}

// Takes the fields as typed. A checked birthday carries its date and whether the year counts; an
// unchecked one asks for removal only if there was one to remove.
DatosMiPerfil HojaEditarMiPerfil::datos() const
{
    DatosMiPerfil d;
    d.nombre = m_nombre->text();
    d.telefono = m_telefono->text();
    d.bio = m_bio->toPlainText();
    d.habilidades = lista(m_habilidades->toPlainText());
    d.certificaciones = lista(m_certificaciones->toPlainText());
    d.logros = lista(m_logros->toPlainText());
    if (m_conCumple->isChecked()) {
        d.cumple = m_cumple->date();
        d.cumpleConAnio = m_cumpleConAnio;
    } else {
        d.quitarCumple = m_teniaCumple;
    }
    return d;
}

QCoro::Task<void> HojaEditarMiPerfil::guardar()
{
    // Checked here as well as on the button, so a second call during a save, or one with a refused
    // name, does nothing.
    if (m_guardando || m_regla.bloquea(m_nombre->text()))
        co_return;
    const QString empresaId = m_modelo.empresaId();
    const QString uid = m_modelo.miUid();
    // The company or the session can go away while the sheet is open; with nowhere to save, it
    // closes as if cancelled.
    if (empresaId.isEmpty() || uid.isEmpty()) {
        reject();
        co_return;
    }
    m_guardando = true;
    m_errorGuardado.reset();
    revisarNombre();
    // The sheet can be destroyed while a save waits. After each co_await this pointer is tested
    // before any member is touched.
    QPointer<HojaEditarMiPerfil> yo(this);
    // Read once before the first wait, so the profile step does not depend on the widgets later.
    DatosMiPerfil d = datos();
    // Runs of spaces are joined and the ends trimmed before comparing, so extra spaces alone do
    // not count as a new name.
    const QString nombre = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(d.nombre));
    // A name the rule refuses never leaves the sheet: an untouched stored one (a placeholder
    // such as "Yo") is kept as it is, whatever it says.
    const bool aceptado = !TaIdentidad::motivoDeNombre(nombre).has_value();
    const std::optional<MiembroDirectorioEmp> ficha = m_modelo.directorio().por(uid);
    // The name is also sent when the account has it but the directory entry differs: account
    // "Ana", entry "Ana M.", field "Ana" still saves. Without an entry only the account's name is
    // compared.
    const bool cambiaNombre = aceptado && (nombre != mio() || (ficha && ficha->nombre != nombre));
    std::optional<QString> fallo;
    if (cambiaNombre) {
        std::optional<QString> r = co_await m_guardarNombre(nombre);
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    // A failed name stops here, so the rest of the profile is not saved and the sheet stays open
    // with the message. When the name did not change, this is the only step.
    if (!fallo) {
        std::optional<QString> r = co_await m_modelo.directorio().guardarMiPerfil(empresaId, uid, std::move(d));
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    // Cleared before revisarNombre, which would otherwise leave the button disabled with its
    // saving text after a failure.
    m_guardando = false;
    m_errorGuardado = fallo;
    revisarNombre();
    if (!fallo)
        accept();
}
