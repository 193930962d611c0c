#include "company/vistas/HojaEditarMiPerfil.h"

#include "company/ZiRoridirModelo.h"
#include "model/TaIdentidad.h"
#include "model/TaIdentidadModelo.h"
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
#include <QVBoxLayout>

namespace {

QString mio()
{
    return TaIdentidadModelo::compartido().nombreParaGuardar(std::nullopt);
}

QCoro::Task<std::optional<QString>> nombrePorIdentidad(QString nombre)
{
    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await TaIdentidadModelo::compartido().guardar(nombre);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
    co_return std::nullopt;
}

} // namespace

QStringList HojaEditarMiPerfil::lista(const QString &texto)
{
    QStringList r;
    for (const QString &p : texto.split(QLatin1Char(',')))
        if (const QString t = p.trimmed(); !t.isEmpty())
            r.append(t);
    return r;
}

HojaEditarMiPerfil::HojaEditarMiPerfil(ZiRoridirModelo &modelo, QWidget *parent, GuardarNombre guardarNombre)
    : QDialog(parent), m_modelo(modelo), m_guardarNombre(guardarNombre ? std::move(guardarNombre) : nombrePorIdentidad)
{
    setObjectName(QStringLiteral("hojaEditarMiPerfil"));
    setWindowTitle(QStringLiteral("Editar mi perfil"));
    const std::optional<MiembroDirectorioEmp> yo = modelo.directorio().por(modelo.miUid());
    m_nombreOriginal = mio();
    if (m_nombreOriginal.isEmpty() && yo)
        m_nombreOriginal = yo->nombre;

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 16);
    col->setSpacing(12);
    auto *titulo = new QLabel(QStringLiteral("Editar mi perfil"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    col->addWidget(titulo);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    m_nombre = new QLineEdit(m_nombreOriginal, this);
    m_nombre->setMaxLength(80);
    m_telefono = new QLineEdit(yo ? yo->telefono : QString(), this);
    m_telefono->setMaxLength(64);
    m_bio = new QPlainTextEdit(yo ? yo->bio : QString(), this);
    m_bio->setFixedHeight(72);
    m_habilidades = new QLineEdit(yo ? yo->habilidades.join(QStringLiteral(", ")) : QString(), this);
    m_certificaciones = new QLineEdit(yo ? yo->certificaciones.join(QStringLiteral(", ")) : QString(), this);
    m_logros = new QLineEdit(yo ? yo->logros.join(QStringLiteral(", ")) : QString(), this);
    for (QLineEdit *l : {m_habilidades, m_certificaciones, m_logros})
        l->setPlaceholderText(QStringLiteral("Separadas por comas"));
    m_conCumple = new QCheckBox(QStringLiteral("Mostrar mi cumpleaños"), this);
    m_cumple = new QDateEdit(this);
    m_cumple->setObjectName(QStringLiteral("cumplePerfil"));
    m_cumple->setCalendarPopup(true);
    // The stored birthday with its year (set here or in Ajustes); a birthday stored without a
    // year is shown and kept without one.
    const std::optional<QDate> guardado = yo ? yo->cumpleFecha() : std::nullopt;
    m_teniaCumple = guardado.has_value();
    m_cumpleConAnio = !guardado || yo->cumpleConAnio();
    m_cumple->setDisplayFormat(m_cumpleConAnio ? QStringLiteral("d 'de' MMMM 'de' yyyy") : QStringLiteral("d 'de' MMMM"));
    m_conCumple->setChecked(m_teniaCumple);
    // Without a year the picker holds its day in 2000 (a stored 1900 or less stays in the document).
    m_cumple->setDate(!guardado ? QDate(2000, 1, 1) : m_cumpleConAnio ? *guardado : QDate(2000, guardado->month(), guardado->day()));
    m_cumple->setEnabled(m_conCumple->isChecked());
    connect(m_conCumple, &QCheckBox::toggled, m_cumple, &QWidget::setEnabled);
    form->addRow(QStringLiteral("Nombre"), m_nombre);
    form->addRow(QStringLiteral("Teléfono"), m_telefono);
    form->addRow(QStringLiteral("Sobre mí"), m_bio);
    form->addRow(QStringLiteral("Habilidades"), m_habilidades);
    form->addRow(QStringLiteral("Certificaciones"), m_certificaciones);
    form->addRow(QStringLiteral("Logros"), m_logros);
    form->addRow(m_conCumple, m_cumple);
    col->addLayout(form);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("perfilError"));
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    col->addWidget(m_error);
    col->addStretch(1);
    auto *botones = new QDialogButtonBox(this);
    m_guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    m_guardar->setDefault(true);
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardar(); });
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(botones);
    taHoja(this, TaHoja::mediana);
}

DatosMiPerfil HojaEditarMiPerfil::datos() const
{
    DatosMiPerfil d;
    d.nombre = m_nombre->text();
    d.telefono = m_telefono->text();
    d.bio = m_bio->toPlainText();
    d.habilidades = lista(m_habilidades->text());
    d.certificaciones = lista(m_certificaciones->text());
    d.logros = lista(m_logros->text());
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
    if (m_guardando)
        co_return;
    const QString empresaId = m_modelo.empresaId();
    const QString uid = m_modelo.miUid();
    if (empresaId.isEmpty() || uid.isEmpty()) {
        reject();
        co_return;
    }
    m_guardando = true;
    m_guardar->setEnabled(false);
    m_error->hide();
    QPointer<HojaEditarMiPerfil> yo(this);
    DatosMiPerfil d = datos();
    const QString nombre = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(d.nombre));
    std::optional<QString> aviso;
    if (const auto motivo = TaIdentidad::motivoDeNombre(nombre))
        aviso = TaIdentidad::textoDeMotivo(*motivo);
    const std::optional<MiembroDirectorioEmp> ficha = m_modelo.directorio().por(uid);
    const bool cambiaNombre = nombre != mio() || (ficha && ficha->nombre != nombre);
    std::optional<QString> fallo;
    if (cambiaNombre && aviso && nombre != m_nombreOriginal) {
        fallo = aviso;
    } else if (cambiaNombre && !aviso) {
        std::optional<QString> r = co_await m_guardarNombre(nombre);
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    if (!fallo) {
        std::optional<QString> r = co_await m_modelo.directorio().guardarMiPerfil(empresaId, uid, std::move(d));
        if (!yo)
            co_return;
        fallo = std::move(r);
    }
    m_guardando = false;
    m_guardar->setEnabled(true);
    if (fallo) {
        m_error->setText(*fallo);
        m_error->show();
        co_return;
    }
    accept();
}
