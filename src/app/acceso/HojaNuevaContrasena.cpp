/*
 * Shows a centred card with two password fields and replaces the signed-in account's password.
 * Every edit runs refrescar, which shows the mismatch note and enables saving through lista.
 * guardar checks again, looks for this device's saved pass for the account and runs the change in
 * a coroutine that can finish after the widget is gone. Success is told only by taking the uid off
 * the pending list; nothing here closes the screen.
 */
#include "app/acceso/HojaNuevaContrasena.h"

#include "app/acceso/PiezasPantalla.h"
#include "app/acceso/TaContrasenaPendiente.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "gate/TaContrasenaNueva.h"
#include "platform/auth/Auth.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"
#include "theme/controles/TaTarjeta.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The pending list is held by reference and must outlive this widget and a password change in
// progress; the client is held by QPointer and may disappear first.
HojaNuevaContrasena::HojaNuevaContrasena(auth::Auth *auth, TaContrasenaPendiente &lista,
                                         std::function<void()> salir, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_lista(lista), m_salirDeCuenta(std::move(salir))
{
    setObjectName(QStringLiteral("HojaNuevaContrasena"));
    taLienzo(this);
    auto *exterior = new QVBoxLayout(this);
    exterior->addStretch(1);

    TaOpcionesTarjeta op;
    op.radio = 12;
    op.borde = true;
    auto *tarjeta = new TaTarjeta(op, this);
    tarjeta->setFixedWidth(460);
    exterior->addWidget(tarjeta, 0, Qt::AlignHCenter);
    exterior->addStretch(1);

    auto *c = new QVBoxLayout(tarjeta);
    c->setContentsMargins(20, 20, 20, 20);
    c->setSpacing(8);
    auto *titulo = new QLabel(QStringLiteral("Contraseña nueva"), tarjeta);
    taEstilo(titulo, TaEstilo::titulo2);
    c->addWidget(titulo);
    auto *cabecera = new QLabel(QStringLiteral("Elige una contraseña nueva"), tarjeta);
    taEstilo(cabecera, TaEstilo::encabezado);
    c->addWidget(cabecera);
    m_nueva = taCampoTexto(QStringLiteral("Contraseña nueva"), tarjeta, true, 420);
    m_nueva->setObjectName(QStringLiteral("nueva"));
    m_repite = taCampoTexto(QStringLiteral("Repítela"), tarjeta, true, 420);
    m_repite->setObjectName(QStringLiteral("repite"));
    for (QLineEdit *campo : {m_nueva, m_repite}) {
        campo->setMinimumWidth(0);
        campo->setMaximumWidth(QWIDGETSIZE_MAX);   // as wide as the card's column
        c->addWidget(campo);
    }
    auto *pie = new QLabel(QStringLiteral("Por seguridad quitamos la contraseña que tenía esta cuenta: la cuenta es de "
                                          "quien confirma el correo, y tú acabas de hacerlo. Con esta contraseña "
                                          "entrarás la próxima vez (mínimo 6 caracteres)."),
                           tarjeta);
    pie->setWordWrap(true);
    taEstilo(pie, TaEstilo::nota, TaColor::etiqueta2());
    // The card is centred by alignment, which asks no height-for-width: the wrapped text's own.
    pie->setMinimumHeight(pie->heightForWidth(420));
    c->addWidget(pie);
    m_distintas = taNotaRoja(tarjeta);
    m_distintas->setObjectName(QStringLiteral("distintas"));
    c->addWidget(m_distintas);
    m_error = taNotaRoja(tarjeta);
    m_error->setObjectName(QStringLiteral("error"));
    c->addWidget(m_error);
    c->addSpacing(6);
    m_guardar = new TaBotonPrincipal(QStringLiteral("Guardar contraseña"), tarjeta);
    m_guardar->setObjectName(QStringLiteral("guardar"));
    c->addWidget(m_guardar);
    m_salir = new QPushButton(QStringLiteral("Salir de la cuenta"), tarjeta);
    m_salir->setObjectName(QStringLiteral("salir"));
    m_salir->setAutoDefault(false);
    m_salir->setStyleSheet(QStringLiteral("QPushButton{color:%1;}").arg(TaColor::rojo().actual().name()));
    c->addWidget(m_salir);

    connect(m_nueva, &QLineEdit::textChanged, this, &HojaNuevaContrasena::refrescar);
    connect(m_repite, &QLineEdit::textChanged, this, &HojaNuevaContrasena::refrescar);
    connect(m_guardar, &QPushButton::clicked, this, &HojaNuevaContrasena::guardar);
    connect(m_salir, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a screen built without the callback ignores
        // the click.
        if (m_salirDeCuenta)
            m_salirDeCuenta();
    });
    // Both fields start empty and have emitted nothing yet, so this call gives the buttons and the
    // note their first state.
    refrescar();
    m_nueva->setFocus();
}

bool HojaNuevaContrasena::lista(const QString &nueva, const QString &repite, bool trabajando)
{
    return taContrasenaLista(nueva, repite, trabajando);
}

QString HojaNuevaContrasena::mensajeDeCodigo(int codigo)
{
    // Only the code is filled in, so a bare number goes through the same wording function that
    // guardar uses for a real failure.
    auth::AuthError e;
    e.code = codigo;
    return taMensajeContrasena(e);
}

bool HojaNuevaContrasena::distintas() const { return m_distintas->isVisibleTo(this); }

std::optional<QString> HojaNuevaContrasena::error() const
{
    return m_error->isVisibleTo(this) ? std::optional<QString>(m_error->text()) : std::nullopt;
}

void HojaNuevaContrasena::refrescar()
{
    // An empty repetition is not yet a mismatch. With "secreto1" above, the note appears at the
    // first "s" of the repetition and goes once both are equal.
    const bool difieren = !m_repite->text().isEmpty() && m_repite->text() != m_nueva->text();
    taPonerNota(m_distintas, difieren ? std::optional<QString>(taTextoContrasenasDistintas()) : std::nullopt);
    m_guardar->setEnabled(lista(m_nueva->text(), m_repite->text(), m_trabajando));
    m_guardar->setTrabajando(m_trabajando);
    // Leaving is blocked while the change is under way, so the session is not closed from here in
    // the middle of it.
    m_salir->setEnabled(!m_trabajando);
}

void HojaNuevaContrasena::guardar()
{
    // The button is enabled by this same lista test, so after a click what is left to fail is the
    // client or its user being gone, which is what the message says.
    if (!lista(m_nueva->text(), m_repite->text(), m_trabajando) || !m_auth || !m_auth->currentUser()) {
        taPonerNota(m_error, QStringLiteral("La sesión se cerró. Vuelve a pedir el código."));
        return;
    }
    // Taken before the wait, so the account removed from the list is the one the change began
    // with, whoever is signed in when the reply comes.
    const QString uid = QString::fromStdString(m_auth->currentUser()->uid);
    // Stays empty when no saved account has this uid and a usable pass; the change is then
    // requested with an empty device id and secret.
    TaCuentaGuardada propia;
    if (m_cuentas)
        for (const TaCuentaGuardada &c : m_cuentas->cuentas())
            if (c.uid == uid && c.entraDeUnToque()) {
                // A copy, because the saved list can change while the request is out.
                propia = c;
                break;
            }
    m_trabajando = true;
    taPonerNota(m_error, std::nullopt);
    refrescar();
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would live in a temporary closure destroyed at the end of this statement,
    // long before the reply.
    [](QPointer<HojaNuevaContrasena> yo, QPointer<auth::Auth> auth, TaContrasenaPendiente *lista, QString uid,
       std::string nueva, TaCuentaGuardada propia) -> QCoro::Task<> {
        const auth::AuthResult<auth::User> r =
            co_await auth->updatePassword(std::move(nueva), propia.deviceId.toStdString(), propia.secreto.toStdString());
        // Done before testing yo: the password has changed even if the screen is gone, so the
        // account no longer owes one. Removing it can also make the root view delete this widget,
        // which is why the test comes after.
        if (r.ok())
            lista->quitar(uid);   // the root view moves on
        if (!yo)
            co_return;
        if (!r.ok())
            taPonerNota(yo->m_error, taMensajeContrasena(r.error));
        // Unlocks after success as well as failure, in case the widget is still alive; a failed
        // attempt keeps both texts for another try.
        yo->m_trabajando = false;
        yo->refrescar();
    }(this, m_auth, &m_lista, uid, m_nueva->text().toStdString(), propia);
}
