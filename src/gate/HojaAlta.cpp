#include "gate/HojaAlta.h"

#include "gate/PuertaModel.h"
#include "gate/TaPieHandle.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/texto/TaGrafemas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A form row: the label at the leading edge, the value or field after it.
QWidget *fila(const QString &etiqueta, QWidget *valor)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(14, 7, 14, 7);
    h->setSpacing(12);
    QLabel *l = puertaTexto(etiqueta, TaEstilo::cuerpo, std::nullopt, w);
    l->setWordWrap(false);
    l->setFixedWidth(150);
    h->addWidget(l);
    valor->setParent(w);
    h->addWidget(valor, 1);
    return w;
}

QLineEdit *campo(const QString &nombre, const QString &etiqueta, bool secreto)
{
    auto *c = new QLineEdit;
    c->setObjectName(nombre);
    c->setAccessibleName(etiqueta);
    c->setFrame(false);
    if (secreto)
        c->setEchoMode(QLineEdit::Password);
    // The field sits on the row's surface; its text follows the appearance.
    QPalette p = c->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    c->setPalette(p);
    taEstilo(c, TaEstilo::cuerpo);
    return c;
}

} // namespace

QString HojaAlta::limpiarArroba(const QString &tecleado)
{
    QString resto = tecleado.toLower();
    resto.remove(QLatin1Char('@'));
    return resto.isEmpty() ? QString() : QLatin1Char('@') + resto;
}

std::optional<QString> HojaAlta::avisoNombre(const QString &nombre)
{
    if (nombre.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(nombre))
        return TaIdentidad::textoDeMotivo(*motivo);
    return std::nullopt;
}

QString HojaAlta::pieContrasena(const QString &contrasena, const QString &repetida)
{
    if (!repetida.isEmpty() && repetida != contrasena)
        return u("Las dos contraseñas no coinciden.");
    return u("Al menos 6 caracteres.");
}

HojaAlta::HojaAlta(QString correo, QString contrasenaInicial, PuertaModel &puerta, TaConsultaHandle consulta,
                         Reloj &reloj, QWidget *parent)
    : PuertaHoja(u("Crea tu cuenta"), u("Cancelar"), TaHoja::mediana, QSize(460, 420), parent),
      m_correo(std::move(correo)), m_contrasenaInicial(std::move(contrasenaInicial)), m_puerta(puerta),
      m_arroba(std::move(consulta), reloj)
{
    setObjectName(QStringLiteral("HojaAlta"));
    construir();
    terminar();
    connect(&m_puerta, &PuertaModel::cambio, this, &HojaAlta::refrescar);
    connect(&m_arroba, &TaComprobadorHandle::cambio, this, [this] {
        refrescarSugerencias();
        refrescar();
    });
    refrescar();
}

void HojaAlta::construir()
{
    // 1. The account.
    auto *cuenta = new PuertaSeccion(u("Tu cuenta"));
    cuenta->setObjectName(QStringLiteral("tuCuenta"));
    QLabel *correo = puertaTexto(m_correo, TaEstilo::cuerpo, TaColor::etiqueta2());
    correo->setObjectName(QStringLiteral("correo"));
    correo->setWordWrap(false);
    correo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    correo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cuenta->agregarFila(fila(u("Correo"), correo));
    m_nombre = campo(QStringLiteral("nombre"), u("Nombre completo"), false);
    cuenta->agregarFila(fila(u("Nombre completo"), m_nombre));
    m_campoArroba = campo(QStringLiteral("arroba"), u("Tu @"), false);
    m_campoArroba->setPlaceholderText(u("@usuario"));
    m_campoArroba->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLowercase);
    cuenta->agregarFila(fila(u("Tu @"), m_campoArroba));
    m_sugerencias = new QWidget;
    m_sugerencias->setObjectName(QStringLiteral("sugerencias"));
    m_filasSugerencias = new QVBoxLayout(m_sugerencias);
    m_filasSugerencias->setContentsMargins(14, 4, 14, 4);
    m_filasSugerencias->setSpacing(0);
    cuenta->agregarFila(m_sugerencias);
    m_sugerencias->hide();
    m_avisoNombre = puertaTexto({}, TaEstilo::subencabezado, TaColor::rojo());
    m_avisoNombre->setObjectName(QStringLiteral("avisoNombre"));
    cuenta->pie()->addWidget(m_avisoNombre);
    m_confirmado =
        puertaTexto(u("El correo ya quedó confirmado con el código."), TaEstilo::subencabezado, TaColor::etiqueta2());
    m_confirmado->setObjectName(QStringLiteral("correoConfirmado"));
    cuenta->pie()->addWidget(m_confirmado);
    m_pieHandle = new TaPieHandle;
    cuenta->pie()->addWidget(m_pieHandle);
    formulario()->addWidget(cuenta);

    // 2. The password.
    auto *clave = new PuertaSeccion(u("Contraseña"));
    clave->setObjectName(QStringLiteral("seccionContrasena"));
    m_contrasena = campo(QStringLiteral("contrasena"), u("Contraseña"), true);
    clave->agregarFila(fila(u("Contraseña"), m_contrasena));
    m_repetida = campo(QStringLiteral("repetida"), u("Repite la contraseña"), true);
    clave->agregarFila(fila(u("Repite la contraseña"), m_repetida));
    m_pieContrasena = puertaTexto({}, TaEstilo::subencabezado, TaColor::etiqueta2());
    m_pieContrasena->setObjectName(QStringLiteral("pieContrasena"));
    clave->pie()->addWidget(m_pieContrasena);
    formulario()->addWidget(clave);

    // 3. The last refusal.
    m_seccionError = puertaSeccionError(TaEstilo::nota, m_textoError);
    m_textoError->setObjectName(QStringLiteral("textoError"));
    formulario()->addWidget(m_seccionError);

    // 4. The button.
    auto *boton = new PuertaSeccion({}, false);
    m_crear = new TaBotonProminente(u("Crear cuenta"));
    m_crear->setObjectName(QStringLiteral("crearCuenta"));
    m_crear->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    boton->agregarFila(m_crear);
    formulario()->addWidget(boton);
    setPrincipal(m_crear);

    connect(m_crear, &QAbstractButton::clicked, this, [this] { crear(); });
    connect(m_nombre, &QLineEdit::textChanged, this, &HojaAlta::refrescar);
    connect(m_campoArroba, &QLineEdit::textEdited, this, &HojaAlta::alEditarArroba);
    connect(m_contrasena, &QLineEdit::textChanged, this, &HojaAlta::refrescar);
    connect(m_repetida, &QLineEdit::textChanged, this, &HojaAlta::refrescar);
    connect(m_nombre, &QLineEdit::returnPressed, m_campoArroba, [this] { m_campoArroba->setFocus(); });
    connect(m_campoArroba, &QLineEdit::returnPressed, m_contrasena, [this] { m_contrasena->setFocus(); });
    connect(m_contrasena, &QLineEdit::returnPressed, m_repetida, [this] { m_repetida->setFocus(); });
    connect(m_repetida, &QLineEdit::returnPressed, this, [this] { crear(); });
    setTabOrder(m_nombre, m_campoArroba);
    setTabOrder(m_campoArroba, m_contrasena);
    setTabOrder(m_contrasena, m_repetida);
    setTabOrder(m_repetida, m_crear);
}

void HojaAlta::showEvent(QShowEvent *evento)
{
    PuertaHoja::showEvent(evento);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The password typed on the login screen arrives already repeated.
    m_contrasena->setText(m_contrasenaInicial);
    m_repetida->setText(m_contrasenaInicial);
    m_nombre->setFocus();
    comprobar();
}

void HojaAlta::alEditarArroba(const QString &texto)
{
    const QString limpio = limpiarArroba(texto);
    if (limpio != texto) {
        // Keep the cursor where it was relative to the end.
        const int desdeElFinal = texto.size() - m_campoArroba->cursorPosition();
        m_campoArroba->setText(limpio);
        m_campoArroba->setCursorPosition(qMax(0, limpio.size() - desdeElFinal));
    }
    if (limpio == m_arroba.texto())
        return;
    m_arroba.setTexto(limpio);
    comprobar();
}

void HojaAlta::comprobar()
{
    // The checker drops an older check's answer by itself.
    m_arroba.comprobar(m_nombre->text());
}

void HojaAlta::usarSugerencia(const QString &handle)
{
    const QString limpio = limpiarArroba(handle);
    m_campoArroba->setText(limpio);
    m_arroba.setTexto(limpio);
    m_arroba.elegirSugerencia(limpio);
    comprobar();
}

void HojaAlta::refrescarSugerencias()
{
    while (QLayoutItem *item = m_filasSugerencias->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &s : m_arroba.sugerencias()) {
        auto *b = new PuertaBotonBarra(u("Usar @") + s, m_sugerencias);
        b->setObjectName(QStringLiteral("sugerencia_") + s);
        connect(b, &QAbstractButton::clicked, this, [this, s] { usarSugerencia(s); });
        m_filasSugerencias->addWidget(b, 0, Qt::AlignLeft);
    }
    m_sugerencias->setVisible(!m_arroba.sugerencias().isEmpty());
}

bool HojaAlta::listo() const
{
    using Caso = TaEstadoHandle::Caso;
    if (TaIdentidad::motivoDeNombre(m_nombre->text()))
        return false;
    if (!ajustesNormalizarHandle(m_arroba.limpio()))
        return false;
    const Caso caso = m_arroba.estado().caso;
    if (caso == Caso::malFormato || caso == Caso::noDisponible)
        return false;
    const QString contrasena = m_contrasena->text();
    if (TaGrafemas(contrasena).cantidad() < 6)
        return false;
    return m_repetida->text() == contrasena;
}

void HojaAlta::refrescar()
{
    const std::optional<QString> aviso = avisoNombre(m_nombre->text());
    m_avisoNombre->setText(aviso.value_or(QString()));
    m_avisoNombre->setVisible(aviso.has_value());
    const bool vacio = m_arroba.estado().caso == TaEstadoHandle::Caso::vacio;
    m_confirmado->setVisible(vacio);
    m_pieHandle->setEstado(m_arroba.estado());
    if (vacio)
        m_pieHandle->hide();
    m_pieContrasena->setText(pieContrasena(m_contrasena->text(), m_repetida->text()));
    const bool trabajando = m_puerta.trabajando();
    setOcupada(trabajando);
    m_crear->setTrabajando(trabajando);
    m_crear->setEnabled(listo() && !trabajando);
}

void HojaAlta::ponerError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_textoError->setText(m_error.value_or(QString()));
    m_seccionError->setVisible(m_error.has_value());
}

QCoro::Task<> HojaAlta::crear()
{
    if (!listo() || m_puerta.trabajando())
        co_return;
    ponerError(std::nullopt);
    QPointer<HojaAlta> yo(this);
    QPointer<PuertaModel> puerta(&m_puerta);
    const std::optional<QString> texto =
        co_await puerta->crearCuenta(m_nombre->text(), m_arroba.limpio(), m_correo, m_contrasena->text());
    if (!yo)
        co_return;
    if (texto)
        ponerError(texto);
}
