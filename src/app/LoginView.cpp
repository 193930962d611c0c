/*
 * Signs a user in with email and password, and leads to the sheets for signing in by code and for
 * creating an account. The screen keeps no sign-in state of its own: entrar passes the fields to
 * m_puerta, whose cambio signal runs refrescar to update the error card and the buttons. Creating
 * an account chains two sheets: abrirAlta opens the code sheet, which leaves the confirmed address
 * in m_correoConfirmado, and when it finishes the m_hojaAlta factory makes the form. m_hoja
 * follows whichever sheet was opened last.
 */
#include "app/LoginView.h"

#include "app/HojaCodigoCorreo.h"
#include "app/PiezasPantalla.h"
#include "gate/PuertaMacModel.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaLienzo.h"
#include "theme/TaLogo.h"
#include "theme/TaTarjeta.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kColumna = 280;
}

// proveedores may be null, and then no provider row is added; otherwise this view becomes its
// parent and owner. puerta is kept by reference and must outlive the view.
LoginView::LoginView(PuertaMacModel &puerta, CodigoCorreoServicios servicios, FabricaAlta hojaAlta,
                     QWidget *proveedores, QWidget *parent)
    : QWidget(parent), m_puerta(puerta), m_servicios(std::move(servicios)), m_hojaAlta(std::move(hojaAlta))
{
    setObjectName(QStringLiteral("LoginView"));
    taLienzo(this);

    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(40, 40, 40, 40);
    exterior->addStretch(1);
    auto *columna = new QVBoxLayout;
    columna->setSpacing(12);
    exterior->addLayout(columna);
    exterior->addStretch(1);

    // Header, read out as one element.
    auto *cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    // Gives assistive technology one name for the logo and both labels together.
    cabecera->setAccessibleName(QStringLiteral("Tandelo · Nativo para Linux"));
    auto *cab = new QVBoxLayout(cabecera);
    cab->setContentsMargins(0, 0, 0, 0);
    cab->setSpacing(6);
    cab->addWidget(new TaLogo(88, cabecera), 0, Qt::AlignHCenter);
    cab->addSpacing(3);
    auto *nombre = new QLabel(QStringLiteral("Tandelo"), cabecera);
    QFont fn = taFuente(TaEstilo::tituloGrande);
    fn.setPixelSize(26);
    fn.setWeight(QFont::Bold);
    fn.setLetterSpacing(QFont::AbsoluteSpacing, 0.22);
    nombre->setFont(fn);
    taEstilo(nombre, TaEstilo::tituloGrande);
    // Set again after taEstilo, so that the 26 px bold font is the one in force whatever the style
    // applies.
    nombre->setFont(fn);
    nombre->setAlignment(Qt::AlignCenter);
    cab->addWidget(nombre);
    auto *lema = new QLabel(QStringLiteral("Nativo para Linux"), cabecera);
    taEstilo(lema, TaEstilo::leyenda1, TaColor::etiqueta2());
    lema->setAlignment(Qt::AlignCenter);
    cab->addWidget(lema);
    columna->addWidget(cabecera, 0, Qt::AlignHCenter);
    columna->addSpacing(3);

    m_correo = taCampoTexto(QStringLiteral("Correo"), this);
    m_correo->setObjectName(QStringLiteral("correo"));
    m_contrasena = taCampoTexto(QStringLiteral("Contraseña"), this, true);
    m_contrasena->setObjectName(QStringLiteral("contrasena"));
    auto *campos = new QVBoxLayout;
    campos->setSpacing(6);
    campos->addWidget(m_correo, 0, Qt::AlignHCenter);
    campos->addWidget(m_contrasena, 0, Qt::AlignHCenter);
    columna->addLayout(campos);

    TaOpcionesTarjeta op;
    op.radio = 12;
    op.relleno = 6;
    op.fondo = TaColor::tinte(TaColor::rojo());
    op.borde = true;
    m_tarjeta = new TaTarjeta(op, this);
    m_tarjeta->setObjectName(QStringLiteral("tarjetaError"));
    // The 12 extra pixels make up for the layout's margins of 6 on each side: 292 - 12 leaves 280
    // for the text, the width of the sign-in button.
    m_tarjeta->setFixedWidth(kColumna + 12);
    auto *dentro = new QVBoxLayout(m_tarjeta);
    dentro->setContentsMargins(6, 6, 6, 6);
    dentro->setSpacing(3);
    m_error = new QLabel(m_tarjeta);
    m_error->setObjectName(QStringLiteral("errorLogin"));
    m_error->setWordWrap(true);
    // Messages are shown literally; with automatic detection, one containing markup could be drawn
    // as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignCenter);
    taEstilo(m_error, TaEstilo::leyenda2, TaColor::rojo());
    dentro->addWidget(m_error);
    m_crearConCorreo = taBotonEnlace(QStringLiteral("Crear una cuenta con este correo"), m_tarjeta);
    m_crearConCorreo->setObjectName(QStringLiteral("crearConCorreo"));
    dentro->addWidget(m_crearConCorreo, 0, Qt::AlignHCenter);
    {
        // Centred in a row of its own, like the providers below: an aligned item would get the
        // height of one line of its wrapped text, and a longer sentence would be cut off.
        auto *fila = new QHBoxLayout;
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addStretch(1);
        fila->addWidget(m_tarjeta);
        fila->addStretch(1);
        columna->addLayout(fila);
    }

    m_entrar = new TaBotonPrincipal(QStringLiteral("Entrar"), this);
    m_entrar->setObjectName(QStringLiteral("entrar"));
    m_entrar->setFixedWidth(kColumna);
    m_entrar->setDefault(true);
    columna->addWidget(m_entrar, 0, Qt::AlignHCenter);

    m_codigo = taBotonEnlace(QStringLiteral("Entrar con un código por correo"), this);
    m_codigo->setObjectName(QStringLiteral("entrarConCodigo"));
    columna->addWidget(m_codigo, 0, Qt::AlignHCenter);
    m_crear = taBotonEnlace(QStringLiteral("Crear cuenta"), this);
    m_crear->setObjectName(QStringLiteral("crearCuenta"));
    columna->addWidget(m_crear, 0, Qt::AlignHCenter);
    if (proveedores) {
        // Centred in a row of its own: an aligned item would get its size hint, one line of its
        // wrapped texts, instead of the height its width needs.
        proveedores->setParent(this);
        auto *fila = new QHBoxLayout;
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addStretch(1);
        fila->addWidget(proveedores);
        fila->addStretch(1);
        columna->addLayout(fila);
    }

    connect(m_correo, &QLineEdit::textChanged, this, &LoginView::refrescar);
    connect(m_contrasena, &QLineEdit::textChanged, this, &LoginView::refrescar);
    // setFocus has two overloads, and qOverload<>() picks the one without arguments that
    // returnPressed can call.
    connect(m_correo, &QLineEdit::returnPressed, m_contrasena, qOverload<>(&QWidget::setFocus));
    // Return in the password field signs in whatever the fields hold: the gate answers.
    connect(m_contrasena, &QLineEdit::returnPressed, this, &LoginView::entrar);
    connect(m_entrar, &QPushButton::clicked, this, &LoginView::entrar);
    connect(m_codigo, &QPushButton::clicked, this, [this] { abrirCodigo(false); });
    connect(m_crear, &QPushButton::clicked, this, &LoginView::abrirAlta);
    connect(m_crearConCorreo, &QPushButton::clicked, this, &LoginView::abrirAlta);
    connect(&m_puerta, &PuertaMacModel::cambio, this, &LoginView::refrescar);
    // No signal has fired yet, so this first call hides the card and disables the sign-in button
    // as the starting state requires.
    refrescar();
    m_correo->setFocus();
}

// Asks whether the card would show inside this view, so the answer also holds while the window is
// hidden.
bool LoginView::tarjetaVisible() const { return m_tarjeta->isVisibleTo(this); }
QString LoginView::textoError() const { return tarjetaVisible() ? m_error->text() : QString(); }
// Sheets delete themselves on closing, hence the null test; one already hidden but still awaiting
// deletion counts as closed.
QDialog *LoginView::hojaAbierta() const { return m_hoja && m_hoja->isVisible() ? m_hoja.data() : nullptr; }

// Rebuilds everything that varies from the model and the two fields, so it can run at any time and
// in any order.
void LoginView::refrescar()
{
    const bool trabajando = m_puerta.trabajando();
    const std::optional<QString> &error = m_puerta.errorLogin();
    m_tarjeta->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    // Offered only while an error is showing and the model marks it as a missing account; other
    // errors show their text alone.
    m_crearConCorreo->setVisible(error && m_puerta.sinCuenta());
    m_entrar->setTrabajando(trabajando);
    // The fields are tested untrimmed, so a single space counts as filled in.
    m_entrar->setEnabled(!trabajando && !m_correo->text().isEmpty() && !m_contrasena->text().isEmpty());
    m_codigo->setEnabled(!trabajando);
    m_crear->setEnabled(!trabajando);
}

void LoginView::entrar() { m_puerta.entrarConCorreo(m_correo->text(), m_contrasena->text()); }

// Opens the code sheet with the address already typed. open() returns at once, so whatever follows
// the sheet hangs from its signals.
void LoginView::abrirCodigo(bool alta)
{
    auto *hoja = new HojaCodigoCorreo(m_servicios, m_correo->text(),
                                      alta ? HojaCodigoCorreo::Modo::alta : HojaCodigoCorreo::Modo::entrar, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    if (alta) {
        // Confirmation only stores the address. The form waits for finished, so the two sheets are
        // not open over the view together.
        connect(hoja, &HojaCodigoCorreo::confirmado, this, [this](const QString &c) { m_correoConfirmado = c; });
        connect(hoja, &QDialog::finished, this, [this] {
            // An empty address means the sheet ended without a confirmation, for instance by
            // cancelling, and the sign-up stops here.
            if (m_correoConfirmado.isEmpty() || !m_hojaAlta)
                return;
            // The password is read at this moment, so the form starts with what the field holds
            // now. A factory that returns null ends the sign-up.
            QDialog *form = m_hojaAlta(this, m_correoConfirmado, m_contrasena->text());
            if (!form)
                return;
            form->setAttribute(Qt::WA_DeleteOnClose);
            // The confirmed address serves one form only and is dropped however that form ends.
            connect(form, &QDialog::finished, this, [this] { m_correoConfirmado.clear(); });
            m_hoja = form;
            form->open();
        });
    }
    m_hoja = hoja;
    hoja->open();
}

void LoginView::abrirAlta()
{
    m_puerta.setErrorLogin(std::nullopt);
    m_puerta.setSinCuenta(false);
    // Without this, an address left from an earlier attempt would open the form even if the new
    // code sheet were cancelled.
    m_correoConfirmado.clear();
    abrirCodigo(true);
}
