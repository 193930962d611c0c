/*
 * Asks for the rest of a new account's data once the email address is confirmed, and has the gate
 * model create it. Each edit and each PuertaMacModel::cambio goes through refrescar, which alone
 * decides whether the create button is enabled; crear relies on that state instead of checking the
 * fields again. The answer arrives asynchronously, and a failure is shown in the red note inside
 * the sheet.
 */
#include "app/HojaAltaProvisional.h"

#include "app/PiezasPantalla.h"
#include "gate/PuertaMacModel.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaGrafemas.h"
#include "theme/TaHoja.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

HojaAltaProvisional::HojaAltaProvisional(PuertaMacModel &puerta, const QString &correo,
                                         const QString &contrasenaInicial, QWidget *parent)
    : QDialog(parent), m_puerta(puerta), m_correo(correo)
{
    setObjectName(QStringLiteral("HojaAlta"));
    setWindowTitle(QStringLiteral("Crea tu cuenta"));
    setWindowModality(Qt::WindowModal);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 20, 24, 20);
    columna->setSpacing(6);
    auto *titulo = new QLabel(QStringLiteral("Crea tu cuenta"), this);
    taEstilo(titulo, TaEstilo::titulo2);
    columna->addWidget(titulo);
    auto *dir = new QLabel(correo, this);
    dir->setObjectName(QStringLiteral("correoConfirmado"));
    taEstilo(dir, TaEstilo::encabezado);
    columna->addWidget(dir);
    auto *nota = new QLabel(QStringLiteral("El correo ya quedó confirmado con el código."), this);
    taEstilo(nota, TaEstilo::nota, TaColor::etiqueta2());
    columna->addWidget(nota);
    columna->addSpacing(6);

    // Each field reports its edits to refrescar, which reads all four fields and the button, so no
    // text may be set until they all exist.
    const auto campo = [&](const QString &ph, const char *nombre, bool secreto) {
        QLineEdit *c = taCampoTexto(ph, this, secreto, 360);
        c->setObjectName(QLatin1String(nombre));
        columna->addWidget(c);
        connect(c, &QLineEdit::textChanged, this, &HojaAltaProvisional::refrescar);
        return c;
    };
    m_nombre = campo(QStringLiteral("Nombre y apellido"), "nombre", false);
    m_handle = campo(QStringLiteral("@usuario"), "handle", false);
    m_contrasena = campo(QStringLiteral("Contraseña (mínimo 6 caracteres)"), "contrasena", true);
    m_repite = campo(QStringLiteral("Repite la contraseña"), "repite", true);

    m_error = taNotaRoja(this);
    m_error->setObjectName(QStringLiteral("error"));
    columna->addWidget(m_error);
    columna->addStretch(1);

    auto *botones = new QHBoxLayout;
    auto *cancelar = taBotonEnlace(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_crear = new TaBotonPrincipal(QStringLiteral("Crear cuenta"), this);
    m_crear->setObjectName(QStringLiteral("crearCuenta"));
    m_crear->setDefault(true);
    connect(m_crear, &QPushButton::clicked, this, &HojaAltaProvisional::crear);
    botones->addWidget(cancelar);
    botones->addStretch(1);
    botones->addWidget(m_crear);
    columna->addLayout(botones);

    // Filled in only now because setText runs refrescar at once. Both fields get the password, so
    // one already typed need not be repeated.
    m_contrasena->setText(contrasenaInicial);
    m_repite->setText(contrasenaInicial);
    connect(&m_puerta, &PuertaMacModel::cambio, this, &HojaAltaProvisional::refrescar);
    // Needed even after the setText calls: with an empty initial password they change nothing and
    // emit no signal.
    refrescar();
    taHoja(this, TaHoja::chica);
    m_nombre->setFocus();
}

// isVisibleTo ignores whether the sheet itself is on screen, so the note can be read before it is
// shown.
QString HojaAltaProvisional::error() const { return m_error->isVisibleTo(this) ? m_error->text() : QString(); }

void HojaAltaProvisional::refrescar()
{
    // The length is what TaGrafemas counts, not QString::size(). "abc123" typed twice passes with
    // 6, "abc12" does not. Name and handle are trimmed for this test only; crear sends them as
    // typed.
    const bool completo = !m_nombre->text().trimmed().isEmpty() && !m_handle->text().trimmed().isEmpty() &&
                          TaGrafemas(m_contrasena->text()).cantidad() >= 6 && m_repite->text() == m_contrasena->text();
    m_crear->setEnabled(completo && !m_puerta.trabajando());
    m_crear->setTrabajando(m_puerta.trabajando());
}

void HojaAltaProvisional::crear()
{
    if (!m_crear->isEnabled())
        return;
    taPonerNota(m_error, std::nullopt);
    // Everything goes in as a parameter, not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension. The
    // QPointer turns null if the sheet is destroyed during the wait; the model is held by plain
    // pointer and must outlive the call.
    [](QPointer<HojaAltaProvisional> yo, PuertaMacModel *puerta, QString nombre, QString handle, QString correo,
       QString clave) -> QCoro::Task<> {
        const std::optional<QString> fallo = co_await puerta->crearCuenta(nombre, handle, correo, clave);
        if (yo && fallo)
            taPonerNota(yo->m_error, fallo);
    }(this, &m_puerta, m_nombre->text(), m_handle->text(), m_correo, m_contrasena->text());
}
