#include "app/acceso/LoginView.h"

#include "app/acceso/HojaCodigoCorreo.h"
#include "app/acceso/PiezasPantalla.h"
#include "app/ventana/SidebarView.h"
#include "app/acceso/TaCortinaCambioCuenta.h"
#include "app/acceso/TaCuentasGuardadas.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "gate/PuertaModel.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaLogo.h"
#include "theme/controles/TaTarjeta.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kColumna = 280;

// What the signed-in window's making loads for the first time, loaded while this screen waits for
// the address and the password, one idle turn each, from the first key typed into either field:
// the search fields' clear icon (the icon theme's lookup and the image plugins it opens, Qt's own
// picture, all kept by Qt) and the icon font's first glyph, drawn as the sidebar's account button
// draws it (so the sidebar takes the one drawn). In the turn after signing in they were about half
// of the window's making; loaded as the screen showed, they were a megabyte of a start that signs
// no one in (the screen left waiting, or a sign-in by code or from a saved account).
void adelantarVentana(QWidget *pantalla, QLineEdit *campo, QLineEdit *otro)
{
    auto hecho = std::make_shared<bool>(false);
    const auto adelantar = [pantalla, campo, hecho] {
        if (*hecho)
            return;
        *hecho = true;
        QTimer::singleShot(0, pantalla, [pantalla, campo] {
            if (!pantalla->isVisible())
                return;   // gone by: the window made meanwhile loaded them itself
            pantalla->style()->standardIcon(QStyle::SP_LineEditClearButton, nullptr, campo);
            QTimer::singleShot(0, pantalla, [] { SidebarView::iconoCuenta(); });
        });
    };
    QObject::connect(campo, &QLineEdit::textEdited, pantalla, adelantar);
    QObject::connect(otro, &QLineEdit::textEdited, pantalla, adelantar);
}
} // namespace

LoginView::LoginView(PuertaModel &puerta, CodigoCorreoServicios servicios, FabricaAlta hojaAlta,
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
    nombre->setFont(fn);
    nombre->setAlignment(Qt::AlignCenter);
    cab->addWidget(nombre);
    auto *lema = new QLabel(QStringLiteral("Nativo para Linux"), cabecera);
    taEstilo(lema, TaEstilo::leyenda1, TaColor::etiqueta2());
    lema->setAlignment(Qt::AlignCenter);
    cab->addWidget(lema);
    columna->addWidget(cabecera, 0, Qt::AlignHCenter);
    columna->addSpacing(3);

    // The accounts this device keeps, filled by setCuentas.
    m_cuentas = new QWidget(this);
    m_cuentas->setObjectName(QStringLiteral("cuentasGuardadas"));
    m_cuentas->setFixedWidth(kColumna);
    auto *bloque = new QVBoxLayout(m_cuentas);
    bloque->setContentsMargins(0, 0, 0, 0);
    bloque->setSpacing(4);
    auto *titulo = new QLabel(QStringLiteral("Tus cuentas en este equipo"), m_cuentas);
    titulo->setObjectName(QStringLiteral("tituloCuentas"));
    taEstilo(titulo, TaEstilo::subencabezado, TaColor::etiqueta2());
    bloque->addWidget(titulo);
    m_listaCuentas = new QWidget(m_cuentas);
    auto *lista = new QVBoxLayout(m_listaCuentas);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(2);
    bloque->addWidget(m_listaCuentas);
    m_pista = new QLabel(m_cuentas);
    m_pista->setObjectName(QStringLiteral("pistaCuenta"));
    m_pista->setWordWrap(true);
    m_pista->setTextFormat(Qt::PlainText);
    taEstilo(m_pista, TaEstilo::leyenda2, TaColor::etiqueta2());
    m_pista->hide();
    bloque->addWidget(m_pista);
    m_cuentas->hide();
    {
        // In a row of its own, like the error card: aligned, the hint would be cut to one line.
        auto *fila = new QHBoxLayout;
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addStretch(1);
        fila->addWidget(m_cuentas);
        fila->addStretch(1);
        columna->addLayout(fila);
    }

    // Why the last session ended, when the service ended it: one line above the fields.
    m_avisoSesion = new QLabel(this);
    m_avisoSesion->setObjectName(QStringLiteral("avisoSesion"));
    m_avisoSesion->setWordWrap(true);
    m_avisoSesion->setTextFormat(Qt::PlainText);
    m_avisoSesion->setAlignment(Qt::AlignCenter);
    m_avisoSesion->setFixedWidth(kColumna);
    taEstilo(m_avisoSesion, TaEstilo::leyenda2, TaColor::etiqueta2());
    m_avisoSesion->hide();
    columna->addWidget(m_avisoSesion, 0, Qt::AlignHCenter);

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
    m_tarjeta->setFixedWidth(kColumna + 12);
    auto *dentro = new QVBoxLayout(m_tarjeta);
    dentro->setContentsMargins(6, 6, 6, 6);
    dentro->setSpacing(3);
    m_error = new QLabel(m_tarjeta);
    m_error->setObjectName(QStringLiteral("errorLogin"));
    m_error->setWordWrap(true);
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
    connect(m_correo, &QLineEdit::returnPressed, m_contrasena, qOverload<>(&QWidget::setFocus));
    // Return in the password field signs in whatever the fields hold: the gate answers.
    connect(m_contrasena, &QLineEdit::returnPressed, this, &LoginView::entrar);
    connect(m_entrar, &QPushButton::clicked, this, &LoginView::entrar);
    connect(m_codigo, &QPushButton::clicked, this, [this] { abrirCodigo(false); });
    connect(m_crear, &QPushButton::clicked, this, &LoginView::abrirAlta);
    connect(m_crearConCorreo, &QPushButton::clicked, this, &LoginView::abrirAlta);
    connect(&m_puerta, &PuertaModel::cambio, this, &LoginView::refrescar);
    refrescar();
    m_correo->setFocus();
    adelantarVentana(this, m_correo, m_contrasena);
}

bool LoginView::tarjetaVisible() const { return m_tarjeta->isVisibleTo(this); }
QString LoginView::textoError() const { return tarjetaVisible() ? m_error->text() : QString(); }
QString LoginView::textoAvisoSesion() const { return m_avisoSesion->isVisibleTo(this) ? m_avisoSesion->text() : QString(); }
QDialog *LoginView::hojaAbierta() const { return m_hoja && m_hoja->isVisible() ? m_hoja.data() : nullptr; }

void LoginView::refrescar()
{
    const bool trabajando = m_puerta.trabajando();
    const std::optional<QString> &error = m_puerta.errorLogin();
    m_tarjeta->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_crearConCorreo->setVisible(error && m_puerta.sinCuenta());
    const std::optional<QString> &aviso = m_puerta.avisoSesion();
    m_avisoSesion->setText(aviso.value_or(QString()));
    m_avisoSesion->setMinimumHeight(aviso ? m_avisoSesion->heightForWidth(kColumna) : 0);
    m_avisoSesion->setVisible(aviso.has_value());
    m_entrar->setTrabajando(trabajando);
    m_entrar->setEnabled(!trabajando && !m_correo->text().isEmpty() && !m_contrasena->text().isEmpty());
    m_codigo->setEnabled(!trabajando);
    m_crear->setEnabled(!trabajando);
}

void LoginView::entrar() { m_puerta.entrarConCorreo(m_correo->text(), m_contrasena->text()); }

void LoginView::abrirCodigo(bool alta)
{
    auto *hoja = new HojaCodigoCorreo(m_servicios, m_correo->text(),
                                      alta ? HojaCodigoCorreo::Modo::alta : HojaCodigoCorreo::Modo::entrar, this);
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    if (alta) {
        connect(hoja, &HojaCodigoCorreo::confirmado, this, [this](const QString &c) { m_correoConfirmado = c; });
        connect(hoja, &QDialog::finished, this, [this] {
            if (m_correoConfirmado.isEmpty() || !m_hojaAlta)
                return;
            QDialog *form = m_hojaAlta(this, m_correoConfirmado, m_contrasena->text());
            if (!form)
                return;
            form->setAttribute(Qt::WA_DeleteOnClose);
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
    m_correoConfirmado.clear();
    abrirCodigo(true);
}

void LoginView::setCuentas(TaCuentasGuardadas *cuentas)
{
    if (m_guardadas)
        disconnect(m_guardadas, nullptr, this, nullptr);
    m_guardadas = cuentas;
    if (cuentas) {
        connect(cuentas, &TaCuentasGuardadas::cambio, this, &LoginView::refrescarCuentas);
        // The list may still be on its way from the keychain (start-up reads it).
        connect(cuentas, &TaCuentasGuardadas::cargaTerminada, this, &LoginView::refrescarCuentas);
    }
    refrescarCuentas();
}

QList<QAbstractButton *> LoginView::botonesCuentas() const
{
    return m_listaCuentas->findChildren<QAbstractButton *>(QStringLiteral("cuentaGuardada"), Qt::FindDirectChildrenOnly);
}

QString LoginView::pistaCuenta() const { return m_pista->isHidden() ? QString() : m_pista->text(); }

QString LoginView::subtituloCuenta(const TaCuentaGuardada &c)
{
    return c.correo.trimmed() + QStringLiteral(" · ") + c.etiquetaProveedor();
}

void LoginView::refrescarCuentas()
{
    for (QAbstractButton *b : botonesCuentas())
        delete b;
    const QList<TaCuentaGuardada> cuentas = m_guardadas ? m_guardadas->cuentas() : QList<TaCuentaGuardada>();
    auto *lista = static_cast<QVBoxLayout *>(m_listaCuentas->layout());
    for (const TaCuentaGuardada &c : cuentas) {
        auto *boton = new QPushButton(m_listaCuentas);
        boton->setObjectName(QStringLiteral("cuentaGuardada"));
        boton->setFlat(true);
        boton->setCursor(Qt::PointingHandCursor);
        boton->setFixedHeight(44);
        const QString nombre = TaCortinaCambioCuenta::titulo(c);
        boton->setAccessibleName(QStringLiteral("Entrar como ") + nombre);
        boton->setToolTip(c.correo);
        auto *fila = new QHBoxLayout(boton);
        fila->setContentsMargins(6, 4, 6, 4);
        fila->setSpacing(8);
        TaDatosAvatar datos;
        datos.semilla = nombre;
        datos.fotoUrl = c.fotoUrl.isEmpty() ? std::nullopt : std::optional<QString>(c.fotoUrl);
        datos.lado = 30;
        datos.decorativo = true;
        auto *avatar = new TaAvatarCirculo(datos, boton);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(avatar);
        auto *textos = new QVBoxLayout;
        textos->setSpacing(0);
        auto *t = new QLabel(nombre, boton);
        t->setObjectName(QStringLiteral("nombreCuenta"));
        t->setTextFormat(Qt::PlainText);
        taEstilo(t, TaEstilo::cuerpo);
        auto *sub = new QLabel(subtituloCuenta(c), boton);
        sub->setObjectName(QStringLiteral("subtituloCuenta"));
        sub->setTextFormat(Qt::PlainText);
        taEstilo(sub, TaEstilo::leyenda1, TaColor::etiqueta2());
        for (QLabel *l : {t, sub}) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            textos->addWidget(l);
        }
        fila->addLayout(textos, 1);
        connect(boton, &QPushButton::clicked, this, [this, c] { elegirCuenta(c); });
        lista->addWidget(boton);
    }
    m_cuentas->setVisible(!cuentas.isEmpty());
    if (cuentas.isEmpty())
        m_pista->hide();
}

void LoginView::elegirCuenta(const TaCuentaGuardada &c)
{
    m_puerta.setErrorLogin(std::nullopt);
    if (!m_guardadas || !c.entraDeUnToque()) {
        pedirCredencial(c, QString());
        return;
    }
    // One tap: the pass kept in the keychain enters the account; its password is asked for only
    // when the service refuses the pass. Started after the click, since the list is laid anew as
    // the switch goes.
    m_pista->setText(QStringLiteral("Entrando como ") + TaCortinaCambioCuenta::titulo(c) + QStringLiteral("…"));
    m_pista->show();
    QTimer::singleShot(0, this, [this, c] {
        [](QPointer<LoginView> yo, QPointer<TaCuentasGuardadas> g, TaCuentaGuardada c) -> QCoro::Task<> {
            if (!g)
                co_return;
            const TaCuentasGuardadas::Resultado r = co_await g->cambiar(c);
            if (!yo || !g)
                co_return;
            switch (r) {
            case TaCuentasGuardadas::Resultado::hecho:
            case TaCuentasGuardadas::Resultado::ocupado: co_return;
            case TaCuentasGuardadas::Resultado::pideCredencial:
                yo->pedirCredencial(c, QStringLiteral("Su entrada de un toque ya no vale en este equipo. "));
                co_return;
            case TaCuentasGuardadas::Resultado::fallo:
                yo->pedirCredencial(c, g->textoUltimoFallo() + QLatin1Char(' '));
                co_return;
            }
        }(QPointer<LoginView>(this), m_guardadas, c);
    });
}

void LoginView::pedirCredencial(const TaCuentaGuardada &c, const QString &antes)
{
    // The account's address is written for it, and its password (or its sign-in button) does the rest.
    const bool conContrasena = c.proveedor.isEmpty() || c.proveedor == QLatin1String("password");
    m_correo->setText(c.correo.trimmed());
    m_contrasena->clear();
    if (conContrasena) {
        m_pista->setText(antes + QStringLiteral("Escribe la contraseña de ") + c.correo.trimmed() +
                         QStringLiteral(". Ya dentro, cambias entre tus cuentas de un toque en Ajustes › Cuenta."));
        m_contrasena->setFocus();
    } else {
        m_pista->setText(antes + QStringLiteral("Esta cuenta entra con ") + c.etiquetaProveedor() +
                         QStringLiteral(": usa su botón, más abajo. Ya dentro, cambias entre tus cuentas de un toque en Ajustes › Cuenta."));
    }
    m_pista->show();
}
