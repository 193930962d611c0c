#include "company/vistas/directorio/HojaEditarPerfilAjeno.h"

#include "company/vistas/HojaEditarMiPerfil.h"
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

QCoro::Task<std::optional<QString>> nombrePorIdentidad(QString nombre)
{
    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await TaIdentidadModelo::compartido().guardar(nombre);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
    co_return std::nullopt;
}

QString limpio(const QString &s)
{
    return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(s));
}

QString oRaya(const QString &s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

} // namespace

HojaEditarPerfilAjeno::HojaEditarPerfilAjeno(const MiembroDirectorioEmp &miembro, bool esYo, Guardar onGuardar,
                                             QWidget *parent, GuardarNombre guardarNombre)
    : QDialog(parent), m_miembro(miembro), m_esYo(esYo), m_onGuardar(std::move(onGuardar)),
      m_guardarNombre(guardarNombre ? std::move(guardarNombre) : nombrePorIdentidad)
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
    datos->addRow(QStringLiteral("Nombre"), m_nombre);
    m_error = new QLabel(cuerpo);
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    datos->addRow(QString(), m_error);
    m_telefono = new QLineEdit(miembro.telefono, cuerpo);
    m_telefono->setAccessibleName(QStringLiteral("Teléfono"));
    datos->addRow(QStringLiteral("Teléfono"), m_telefono);
    m_bio = new QPlainTextEdit(miembro.bio, cuerpo);
    m_bio->setAccessibleName(QStringLiteral("Bio"));
    m_bio->setFixedHeight(m_bio->fontMetrics().lineSpacing() * 3 + 12);
    datos->addRow(QStringLiteral("Bio"), m_bio);
    m_conCumple = new QCheckBox(QStringLiteral("Cumpleaños"), cuerpo);
    m_cumple = new QDateEdit(cuerpo);
    m_cumple->setCalendarPopup(true);
    m_cumple->setAccessibleName(QStringLiteral("Fecha"));
    const std::optional<QDate> cumple = miembro.cumpleFecha();
    m_conCumple->setChecked(cumple.has_value());
    m_cumple->setDate(cumple.value_or(QDate(2000, 1, 1)));
    m_cumple->setVisible(cumple.has_value());
    connect(m_conCumple, &QCheckBox::toggled, m_cumple, &QWidget::setVisible);
    datos->addRow(m_conCumple, m_cumple);
    c->addLayout(datos);

    c->addWidget(seccionEmp(QStringLiteral("Profesional"), {}, cuerpo));
    auto *prof = new QFormLayout;
    m_habilidades = new QLineEdit(miembro.habilidades.join(QStringLiteral(", ")), cuerpo);
    m_certificaciones = new QLineEdit(miembro.certificaciones.join(QStringLiteral(", ")), cuerpo);
    m_logros = new QLineEdit(miembro.logros.join(QStringLiteral(", ")), cuerpo);
    prof->addRow(QStringLiteral("Habilidades (coma)"), m_habilidades);
    prof->addRow(QStringLiteral("Certificaciones (coma)"), m_certificaciones);
    prof->addRow(QStringLiteral("Logros (coma)"), m_logros);
    c->addLayout(prof);

    c->addWidget(seccionEmp(QStringLiteral("Empresa"), {}, cuerpo));
    auto *emp = new QFormLayout;
    m_conIngreso = new QCheckBox(QStringLiteral("Fecha de ingreso"), cuerpo);
    m_ingreso = new QDateEdit(cuerpo);
    m_ingreso->setCalendarPopup(true);
    m_ingreso->setAccessibleName(QStringLiteral("Ingreso"));
    m_conIngreso->setChecked(miembro.ingreso.has_value());
    m_ingreso->setDate(miembro.ingreso ? miembro.ingreso->toLocalTime().date() : QDate::currentDate());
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
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    m_guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    m_guardar->setDefault(true);
    v->addWidget(botones);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    connect(m_nombre, &QLineEdit::textChanged, this, &HojaEditarPerfilAjeno::revisarNombre);
    revisarNombre();
}

QString HojaEditarPerfilAjeno::nombreLimpio() const
{
    return limpio(m_nombre->text());
}

bool HojaEditarPerfilAjeno::nombreTocado() const
{
    return nombreLimpio() != limpio(m_miembro.nombre);
}

void HojaEditarPerfilAjeno::revisarNombre()
{
    const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(m_nombre->text());
    const bool bloquea = nombreTocado() && motivo.has_value();
    m_error->setText(motivo ? TaIdentidad::textoDeMotivo(*motivo) : QString());
    m_error->setVisible(motivo.has_value());
    m_guardar->setEnabled(!bloquea && !m_guardando);
    m_guardar->setToolTip(bloquea ? m_error->text() : QString());
}

DatosPerfilAjeno HojaEditarPerfilAjeno::datos() const
{
    DatosPerfilAjeno d;
    d.telefono = m_telefono->text();
    d.bio = m_bio->toPlainText();
    d.habilidades = HojaEditarMiPerfil::lista(m_habilidades->text());
    d.certificaciones = HojaEditarMiPerfil::lista(m_certificaciones->text());
    d.logros = HojaEditarMiPerfil::lista(m_logros->text());
    if (m_conCumple->isChecked())
        d.cumple = m_cumple->date();
    if (m_conIngreso->isChecked())
        d.ingreso = m_ingreso->date();
    else
        d.quitarIngreso = m_miembro.ingreso.has_value();
    if (!m_esYo && !TaIdentidad::motivoDeNombre(nombreLimpio()))
        d.nombre = nombreLimpio();
    return d;
}

QCoro::Task<void> HojaEditarPerfilAjeno::guardar()
{
    if (m_guardando)
        co_return;
    if (m_esYo && nombreTocado()) {
        QPointer<HojaEditarPerfilAjeno> yo(this);
        m_guardando = true;
        m_guardar->setText(QStringLiteral("Guardando…"));
        revisarNombre();
        const std::optional<QString> fallo = co_await m_guardarNombre(nombreLimpio());
        if (!yo)
            co_return;
        m_guardando = false;
        m_guardar->setText(QStringLiteral("Guardar"));
        revisarNombre();
        if (fallo) {
            m_error->setText(*fallo);
            m_error->show();
            co_return;
        }
    }
    if (m_onGuardar)
        m_onGuardar(datos());
    accept();
}
