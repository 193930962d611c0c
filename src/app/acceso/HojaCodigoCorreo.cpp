/*
 * Takes an address and then a code through two steps of one dialog. m_enviado tells which step is
 * showing and m_trabajando that a request is out; refrescar derives texts, visibility and enabled
 * buttons from them, so it has to run after either changes. pedir and confirmar check, lock and
 * then start the coroutines pedirAhora and confirmarAhora, which unlock the sheet when the reply
 * arrives. A successful send starts the resend countdown, which timerEvent drives one second at a
 * time.
 */
#include "app/acceso/HojaCodigoCorreo.h"

#include "app/acceso/PiezasPantalla.h"
#include "app/arranque/TaDespertar.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// Spaces and tabs off both ends; line breaks stay.
QString sinEspaciosBorde(const QString &s)
{
    // Separator_Space takes in the no-break space as well as the plain one. A line feed is a
    // control character, so it fails both tests and stays.
    const auto espacio = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype a = 0, b = s.size();
    while (a < b && espacio(s[a]))
        ++a;
    while (b > a && espacio(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

QString tituloDe(HojaCodigoCorreo::Modo m)
{
    // entrar leaves the switch for the return below it, so the function also ends in a return for
    // a value outside the enum.
    switch (m) {
    case HojaCodigoCorreo::Modo::vincular: return QStringLiteral("Agrega tu correo");
    case HojaCodigoCorreo::Modo::alta: return QStringLiteral("Confirma tu correo");
    case HojaCodigoCorreo::Modo::entrar: break;
    }
    return QStringLiteral("Código por correo");
}

} // namespace

bool HojaCodigoCorreo::correoPlausible(const QString &correo)
{
    const QString c = sinEspaciosBorde(correo);
    return c.contains(u'@') && c.contains(u'.') && !c.contains(u' ');
}

QString HojaCodigoCorreo::filtrarCodigo(const QString &texto)
{
    QString r;
    for (QChar c : texto) {
        // Separators are skipped and extra digits dropped, so a pasted "123 456-7" becomes
        // "123456".
        if (c.isNumber() && r.size() < 6)
            r.append(c);
    }
    return r;
}

HojaCodigoCorreo::HojaCodigoCorreo(CodigoCorreoServicios servicios, const QString &correoInicial, Modo modo,
                                   QWidget *parent)
    : QDialog(parent), m_servicios(std::move(servicios)), m_modo(modo), m_correoInicial(correoInicial)
{
    setObjectName(QStringLiteral("HojaCodigoCorreo"));
    setWindowTitle(tituloDe(modo));
    setWindowModality(Qt::WindowModal);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(24, 20, 24, 20);
    columna->setSpacing(8);

    auto *arriba = new QHBoxLayout;
    auto *cancelar = taBotonEnlace(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    arriba->addWidget(cancelar);
    arriba->addStretch(1);
    columna->addLayout(arriba);

    auto *titulo = new QLabel(tituloDe(modo), this);
    taEstilo(titulo, TaEstilo::titulo2);
    columna->addWidget(titulo);
    columna->addSpacing(6);

    m_cabecera = new QLabel(this);
    taEstilo(m_cabecera, TaEstilo::subencabezado, TaColor::etiqueta2());
    columna->addWidget(m_cabecera);

    m_campoCorreo = taCampoTexto(QStringLiteral("nombre@tuempresa.com"), this, false, 400);
    m_campoCorreo->setObjectName(QStringLiteral("correo"));
    m_campoCorreo->setAccessibleName(QStringLiteral("Tu correo"));
    // setFixedWidth sets the minimum as well as the maximum, so the minimum has to be lowered to
    // 300 afterwards; in the other order the field would demand the largest width Qt allows.
    m_campoCorreo->setFixedWidth(QWIDGETSIZE_MAX);
    m_campoCorreo->setMinimumWidth(300);
    columna->addWidget(m_campoCorreo);

    m_campoCodigo = taCampoTexto(QStringLiteral("••••••"), this, false, 400);
    m_campoCodigo->setObjectName(QStringLiteral("codigo"));
    m_campoCodigo->setAccessibleName(QStringLiteral("Tu código"));
    m_campoCodigo->setFixedWidth(QWIDGETSIZE_MAX);
    m_campoCodigo->setMinimumWidth(300);
    m_campoCodigo->setAlignment(Qt::AlignCenter);
    m_campoCodigo->setFont(taFuente(TaEstilo::titulo2));
    m_campoCodigo->setMinimumHeight(40);
    columna->addWidget(m_campoCodigo);

    m_pie = new QLabel(this);
    m_pie->setWordWrap(true);
    m_pie->setTextFormat(Qt::PlainText);
    taEstilo(m_pie, TaEstilo::nota, TaColor::etiqueta2());
    columna->addWidget(m_pie);

    m_error = taNotaRoja(this);
    m_error->setObjectName(QStringLiteral("error"));
    columna->addWidget(m_error);
    columna->addSpacing(6);

    m_principal = new TaBotonPrincipal(QStringLiteral("Enviar código"), this);
    m_principal->setObjectName(QStringLiteral("principal"));
    m_principal->setDefault(true);
    columna->addWidget(m_principal);

    auto *filaCodigo = new QHBoxLayout;
    m_reenviar = taBotonEnlace(QStringLiteral("Reenviar código"), this);
    m_reenviar->setObjectName(QStringLiteral("reenviar"));
    m_cambiar = taBotonEnlace(QStringLiteral("Cambiar el correo"), this);
    m_cambiar->setObjectName(QStringLiteral("cambiarCorreo"));
    filaCodigo->addWidget(m_reenviar);
    filaCodigo->addStretch(1);
    filaCodigo->addWidget(m_cambiar);
    columna->addLayout(filaCodigo);
    columna->addStretch(1);

    connect(m_campoCorreo, &QLineEdit::textChanged, this, &HojaCodigoCorreo::refrescar);
    connect(m_campoCodigo, &QLineEdit::textChanged, this, [this](const QString &t) {
        const QString f = filtrarCodigo(t);
        // Filtering an already filtered text changes nothing, so the nested textChanged stops here
        // and the recursion is one level deep.
        if (f != t)
            m_campoCodigo->setText(f);   // feeds itself once more with an unchanged text
        refrescar();
    });
    // One button serves both steps; m_enviado decides at the moment of the click.
    connect(m_principal, &QPushButton::clicked, this, [this] { m_enviado ? confirmar() : pedir(); });
    connect(m_reenviar, &QPushButton::clicked, this, [this] {
        // The old code goes before the new request. m_enviado stays true, so a failed resend
        // leaves the user on the code step with the error below.
        m_campoCodigo->clear();
        pedir();
    });
    connect(m_cambiar, &QPushButton::clicked, this, [this] {
        // Back to the address step with the address still in its field. The countdown is not
        // touched here; the next successful send starts it afresh.
        m_enviado = false;
        m_campoCodigo->clear();
        ponerError(std::nullopt);
        refrescar();
        m_campoCorreo->setFocus();
    });

    m_campoCorreo->setText(sinEspaciosBorde(correoInicial));
    // Needed besides the connection above: setText with an empty address changes nothing, emits no
    // textChanged and would leave the widgets in their unset state.
    refrescar();
    taHoja(this, TaHoja::chica);
    setMinimumSize(460, 360);
}

QString HojaCodigoCorreo::correo() const { return m_campoCorreo->text(); }

std::optional<QString> HojaCodigoCorreo::error() const
{
    // isVisibleTo ignores whether the sheet itself is on screen, so an error can be read before
    // the dialog is shown.
    return m_error->isVisibleTo(this) ? std::optional<QString>(m_error->text()) : std::nullopt;
}

void HojaCodigoCorreo::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A show event can come more than once, for example when the window is restored; without this
    // flag each one could send another code.
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Wakes the functions this sheet is about to call (nobody waits for it).
    const bool plausible = correoPlausible(m_campoCorreo->text());
    TaDespertar &despertar = TaDespertar::compartido();
    // With a plausible address pedir runs a few lines below, so waking the sending function first
    // would gain nothing.
    if (!plausible)
        despertar.funcion(QStringLiteral("enviarCodigoCorreo"));
    despertar.funcion(m_modo == Modo::vincular ? QStringLiteral("vincularCorreo") : QStringLiteral("verificarCodigoCorreo"));
    // An address handed over by the opener is used at once: the code is requested without a click.
    if (plausible) {
        pedir();
        return;
    }
    m_campoCorreo->setFocus();
    // The window's activation selects the whole field; what was typed is kept and continued.
    QTimer::singleShot(0, m_campoCorreo, [c = m_campoCorreo] {
        c->deselect();
        c->end(false);
    });
}

void HojaCodigoCorreo::refrescar()
{
    m_cabecera->setText(m_enviado ? QStringLiteral("Tu código") : QStringLiteral("Tu correo"));
    m_campoCorreo->setVisible(!m_enviado);
    m_campoCodigo->setVisible(m_enviado);
    m_reenviar->setVisible(m_enviado);
    m_cambiar->setVisible(m_enviado);
    if (m_enviado) {
        m_pie->setText(QStringLiteral("Te mandamos un código a %1. Escribe los 6 dígitos.").arg(m_campoCorreo->text()));
    } else if (m_modo == Modo::vincular) {
        m_pie->setText(QStringLiteral("Te mandamos un código de 6 dígitos para confirmar que el correo es tuyo. Con él "
                                      "entrarás a esta misma cuenta desde la web, este equipo y cualquier aparato."));
    } else if (m_modo == Modo::alta) {
        m_pie->setText(QStringLiteral("Te mandamos un código de 6 dígitos para confirmar que el correo es tuyo antes "
                                      "de crear la cuenta."));
    } else {
        m_pie->setText(QStringLiteral("Te mandamos un código de 6 dígitos para entrar sin contraseña."));
    }
    if (!m_enviado)
        m_principal->setText(QStringLiteral("Enviar código"));
    else
        m_principal->setText(m_modo == Modo::entrar ? QStringLiteral("Entrar") : QStringLiteral("Confirmar"));
    m_principal->setAccessibleName(m_principal->text());
    m_principal->setTrabajando(m_trabajando);
    // filtrarCodigo caps the code at six, so equality means complete; five digits keep the button
    // disabled.
    const bool listo = m_enviado ? m_campoCodigo->text().size() == 6 : correoPlausible(m_campoCorreo->text());
    m_principal->setEnabled(!m_trabajando && listo);
    // With m_espera at 45 the link reads "Reenviar en 45 s" and is disabled; at 0 it gets its
    // plain text back and can be clicked, unless a request is out.
    m_reenviar->setText(m_espera >= 1 ? QStringLiteral("Reenviar en %1 s").arg(m_espera)
                                      : QStringLiteral("Reenviar código"));
    m_reenviar->setEnabled(!m_trabajando && m_espera <= 0);
    m_cambiar->setEnabled(!m_trabajando);
}

void HojaCodigoCorreo::ponerError(std::optional<QString> texto) { taPonerNota(m_error, texto); }

void HojaCodigoCorreo::pedir()
{
    // The first show, the main button and the resend link all lead here; the flag keeps a second
    // request from starting while one is out.
    if (m_trabajando)
        return;
    const QString correo = sinEspaciosBorde(m_campoCorreo->text()).toLower();
    m_campoCorreo->setText(correo);
    m_trabajando = true;
    ponerError(std::nullopt);
    refrescar();
    pedirAhora(correo);
}

// The address is taken by value so that the coroutine keeps its own copy across the wait. The task
// starts running when called and goes on although pedir discards it.
QCoro::Task<> HojaCodigoCorreo::pedirAhora(QString correo)
{
    QPointer<HojaCodigoCorreo> yo(this);
    // One co_await per statement: a conditional expression holding two of them is miscompiled.
    std::optional<QString> fallo;
    if (m_modo == Modo::vincular)
        fallo = co_await CodigoCorreoAPI::pedirVincular(m_servicios, correo);
    else
        fallo = co_await CodigoCorreoAPI::pedir(m_servicios, correo, m_modo == Modo::alta);
    // The sheet may have been closed and deleted during the wait (LoginView sets
    // WA_DeleteOnClose), so no member may be touched before this test.
    if (!yo)
        co_return;
    // A failure leaves m_enviado as it was: a first send stays on the address, a resend on the
    // code, and the countdown is not restarted.
    if (fallo) {
        ponerError(fallo);
    } else {
        m_enviado = true;
        arrancarReloj();
    }
    m_trabajando = false;
    refrescar();
    // Only after refrescar, which has just made the code field visible.
    if (!fallo)
        m_campoCodigo->setFocus();
}

void HojaCodigoCorreo::confirmar()
{
    if (m_trabajando || m_campoCodigo->text().size() != 6)
        return;
    m_trabajando = true;
    ponerError(std::nullopt);
    refrescar();
    // The address field is hidden during this step, so it still holds the normalised address that
    // pedir sent the code to.
    confirmarAhora(m_campoCorreo->text(), m_campoCodigo->text());
}

QCoro::Task<> HojaCodigoCorreo::confirmarAhora(QString correo, QString codigo)
{
    QPointer<HojaCodigoCorreo> yo(this);
    // The sign-up proof goes to the gate model inside `verificar`, so it lands even when this
    // sheet was closed meanwhile.
    std::optional<QString> fallo;
    if (m_modo == Modo::vincular)
        fallo = co_await CodigoCorreoAPI::vincular(m_servicios, correo, codigo);
    else
        fallo = co_await CodigoCorreoAPI::verificar(m_servicios, correo, codigo, m_modo == Modo::alta);
    if (!yo)
        co_return;
    m_trabajando = false;
    // The rejected code stays in its field, so the user can correct it or ask for another.
    if (fallo) {
        ponerError(fallo);
        refrescar();
        co_return;
    }
    pararReloj();
    refrescar();
    // Emitted before accept because LoginView stores the address from this signal and reads it in
    // its handler of finished; the other way round it would find it empty. A slot may also delete
    // the sheet, hence the second test of yo.
    emit confirmado(correo);
    if (yo)
        accept();
}

void HojaCodigoCorreo::arrancarReloj()
{
    // A resend may find a timer still set; overwriting its id would leave it firing with no way to
    // stop it.
    pararReloj();
    m_espera = kEsperaReenvio;
    m_reloj = startTimer(1000);
}

void HojaCodigoCorreo::pararReloj()
{
    // Zero means no timer, so calling this twice is harmless. m_espera keeps its value; the
    // callers set it where it matters.
    if (m_reloj)
        killTimer(m_reloj);
    m_reloj = 0;
}

void HojaCodigoCorreo::timerEvent(QTimerEvent *evento)
{
    // Timers other than the countdown belong to the base class.
    if (evento->timerId() != m_reloj)
        return QDialog::timerEvent(evento);
    // The tick that takes 1 to 0 stops the timer, and the refrescar below then enables the resend
    // link: 45 ticks after the send.
    if (--m_espera <= 0) {
        m_espera = 0;
        pararReloj();
    }
    refrescar();
}
