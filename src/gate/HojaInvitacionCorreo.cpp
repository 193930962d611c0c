/*
 * Builds the invitation sheet from one card and runs its join action. The static helpers derive
 * the wording from the card, and the constructor calls construir once to lay out either a joinable
 * form or an explanation of the invitation's state. The layout is not rebuilt afterwards: a join
 * changes only the busy state and the error section. unirmeAhora drives both through
 * ponerTrabajando and ponerError, and accepts the sheet when the operation returns no sentence. A
 * card without a reading is treated as joinable, so the helpers must cope with a missing reading
 * and with empty strings.
 */
#include "gate/HojaInvitacionCorreo.h"

#include "theme/controles/TaAvatarCirculo.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaSimbolo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using Estado = TaEstadoInvitacion;

// True only when a reading exists and says replaced or non-existent. titulo then names no company
// and construir leaves out the handle line; used and expired invitations still show both.
bool muertaSinEmpresa(const TaTarjetaInvitacion &t)
{
    return t.lectura && (t.lectura->estado == Estado::reemplazada || t.lectura->estado == Estado::noExiste);
}

// The company handle the sheet knows: the reading's, else the link's.
QString handleConocido(const TaTarjetaInvitacion &t)
{
    if (t.lectura && !t.lectura->empresaHandle.isEmpty())
        return t.lectura->empresaHandle;
    // This can be empty too, so callers test the result before they put an '@' in front of it.
    return t.handleDelEnlace;
}

// The pointers refer to string literals, so a Muerta can be copied and returned by value with
// nothing to free. The symbol is read as Latin-1, the two texts as UTF-8.
struct Muerta {
    const char *simbolo;
    const char *titulo;
    const char *explicacion;
};

Muerta muerta(Estado e)
{
    // There is no default label, so a compiler can warn when a new state is added without a text.
    // States that break out of the switch share the "ya no existe" answer below it.
    switch (e) {
    case Estado::usada:
        return {"checkmark.circle", "Esta invitación ya se usó.", "Si no fuiste tú, pide que te inviten otra vez."};
    case Estado::caducada:
        return {"clock.badge.exclamationmark", "Esta invitación caducó.", "Pide que te manden otra."};
    case Estado::reemplazada:
        return {"envelope.badge", "Te mandamos una invitación más nueva.", "Abre el último correo que te mandamos."};
    case Estado::pendiente:
    case Estado::noExiste:
        break;
    }
    return {"xmark.circle", "Esta invitación ya no existe.", "Pide que te inviten otra vez."};
}

// A row of a section: a symbol and a text.
QWidget *filaConSimbolo(const QString &simbolo, const QString &texto, bool seleccionable)
{
    // The row starts without a parent; the caller must pass it to agregarFila, which gives it one.
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(14, 9, 14, 9);
    h->setSpacing(10);
    h->addWidget(new TaSimbolo(simbolo, 13, TaColor::marca(), fila), 0, Qt::AlignVCenter);
    QLabel *l = puertaTexto(texto, TaEstilo::cuerpo, std::nullopt, fila);
    // Selection is switched on for the inviter's e-mail address, so that it can be copied by mouse
    // or keyboard.
    if (seleccionable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    h->addWidget(l, 1);
    fila->setAccessibleName(texto);
    return fila;
}

// The literals contain accented letters, so they are decoded as UTF-8; reading them as Latin-1
// would garble "invitación".
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

// Decides the cancel button's text, the position line and which half of construir runs. With no
// reading the state is unknown, so joining is offered and the operation itself gives the answer.
bool HojaInvitacionCorreo::sePuedeUnir(const TaTarjetaInvitacion &t)
{
    return !t.lectura || t.lectura->estado == Estado::pendiente;
}

// Prefers the company's name, then its handle: an empty name with handle "acme" gives "@acme".
// With neither it returns an empty string, which titulo replaces with "una empresa".
QString HojaInvitacionCorreo::nombreEmpresa(const TaTarjetaInvitacion &t)
{
    if (t.lectura && !t.lectura->empresaNombre.isEmpty())
        return t.lectura->empresaNombre;
    const QString handle = handleConocido(t);
    return handle.isEmpty() ? QString() : QLatin1Char('@') + handle;
}

// With inviter "Ana" and company "Acme" this gives "Ana te invitó a Acme"; with no reading and a
// link handle "acme" it gives "Te invitaron a @acme".
QString HojaInvitacionCorreo::titulo(const TaTarjetaInvitacion &t)
{
    if (muertaSinEmpresa(t))
        return u("Invitación a Tandelo");
    QString empresa = nombreEmpresa(t);
    if (empresa.isEmpty())
        empresa = u("una empresa");
    if (t.lectura && !t.lectura->deNombre.isEmpty())
        return t.lectura->deNombre + u(" te invitó a ") + empresa;
    return u("Te invitaron a ") + empresa;
}

// Repeated and outer spaces make no empty words, so p.at(0) is valid for each part. "acme del
// norte" gives "AD".
QString HojaInvitacionCorreo::inicialesDeNombre(const QString &nombre)
{
    QString r;
    int palabras = 0;
    for (const QString &p : nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The counter is compared before it is incremented: words one and two see 0 and 1 and
        // pass, the third sees 2 and ends the loop.
        if (palabras++ == 2)
            break;
        // One user-perceived character: a surrogate pair stays whole.
        r += p.at(0).isHighSurrogate() && p.size() > 1 ? p.left(2) : p.left(1);
    }
    return r.isEmpty() ? QStringLiteral("?") : r.toUpper();
}

// The base class is initialised before the members, so sePuedeUnir reads the card before it is
// moved into m_tarjeta. From the body on, only m_tarjeta may be used.
HojaInvitacionCorreo::HojaInvitacionCorreo(TaTarjetaInvitacion tarjeta, Unirme unirme, QWidget *parent)
    : PuertaHoja(u("Invitación"), sePuedeUnir(tarjeta) ? u("Ahora no") : u("Cerrar"), TaHoja::grande, QSize(460, 440),
                 parent),
      m_tarjeta(std::move(tarjeta)), m_unirme(std::move(unirme))
{
    setObjectName(QStringLiteral("HojaInvitacionCorreo"));
    // The sections must be in the form before terminar runs, because terminar appends the stretch
    // that belongs below them.
    construir();
    terminar();
}

void HojaInvitacionCorreo::construir()
{
    const std::optional<TaLecturaInvitacion> &l = m_tarjeta.lectura;
    const bool unible = sePuedeUnir(m_tarjeta);
    const QString handle = handleConocido(m_tarjeta);

    // 1. Header.
    auto *cabecera = new PuertaSeccion({}, false);
    cabecera->setObjectName(QStringLiteral("cabecera"));
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(8);
    TaDatosAvatar avatar;
    avatar.lado = 60;
    avatar.icono = QStringLiteral("building.2.fill");
    if (l && !l->empresaFotoUrl.isEmpty())
        avatar.fotoUrl = l->empresaFotoUrl;
    // The handle is used without its '@' here. Taking nombreEmpresa instead would turn a company
    // known only as "acme" into the initial "@" rather than "A".
    const QString baseIniciales = l && !l->empresaNombre.isEmpty()   ? l->empresaNombre
                                  : l && !l->empresaHandle.isEmpty() ? l->empresaHandle
                                                                     : m_tarjeta.handleDelEnlace;
    avatar.iniciales = inicialesDeNombre(baseIniciales);
    // Without a handle nombreEmpresa can only return the company's name or an empty string, so the
    // seed never carries an '@'.
    avatar.semilla = !handle.isEmpty() ? handle : nombreEmpresa(m_tarjeta);
    avatar.decorativo = true;
    col->addWidget(new TaAvatarCirculo(avatar, cuerpo), 0, Qt::AlignHCenter);
    QLabel *t = puertaTexto(titulo(m_tarjeta), TaEstilo::titulo3, TaColor::etiqueta(), cuerpo);
    t->setAlignment(Qt::AlignHCenter);
    t->setObjectName(QStringLiteral("tituloInvitacion"));
    col->addWidget(t);
    // Collects the header's texts in the order they are shown, for example "Ana te invitó a Acme,
    // @acme, Puesto: Ventas". A new header line must be added here as well to be part of the
    // accessible name.
    QStringList leido{t->text()};
    if (!handle.isEmpty() && !muertaSinEmpresa(m_tarjeta)) {
        QLabel *h = puertaTexto(QLatin1Char('@') + handle, TaEstilo::subencabezado, TaColor::marca(), cuerpo);
        h->setAlignment(Qt::AlignHCenter);
        h->setObjectName(QStringLiteral("handleEmpresa"));
        col->addWidget(h);
        leido << h->text();
    }
    if (unible && l && !l->puestoNombre.isEmpty()) {
        QLabel *p = puertaTexto(u("Puesto: ") + l->puestoNombre, TaEstilo::subencabezado, TaColor::etiqueta2(), cuerpo);
        p->setAlignment(Qt::AlignHCenter);
        p->setObjectName(QStringLiteral("puesto"));
        col->addWidget(p);
        leido << p->text();
    }
    // Read as one element.
    cuerpo->setAccessibleName(leido.join(QStringLiteral(", ")));
    cabecera->agregarFila(cuerpo);
    formulario()->addWidget(cabecera);

    if (unible) {
        // 2. Who invited, the error, the button.
        if (l) {
            auto *detalles = new PuertaSeccion(u("Quién te invitó"));
            detalles->setObjectName(QStringLiteral("detalles"));
            if (!l->deNombre.isEmpty())
                detalles->agregarFila(filaConSimbolo(QStringLiteral("person.fill"), l->deNombre, false));
            if (!l->deCorreo.isEmpty())
                detalles->agregarFila(filaConSimbolo(QStringLiteral("envelope.fill"), l->deCorreo, true));
            if (!l->deHandle.isEmpty())
                detalles->agregarFila(filaConSimbolo(QStringLiteral("at"), QLatin1Char('@') + l->deHandle, false));
            // A reading may lack all three fields, which would leave a heading over an empty
            // group. The section has no parent until addWidget, so in that case it is deleted
            // here.
            if (!l->deNombre.isEmpty() || !l->deCorreo.isEmpty() || !l->deHandle.isEmpty())
                formulario()->addWidget(detalles);
            else
                delete detalles;
        }
        // The call also fills m_textoError through its reference parameter. The section starts
        // hidden, and ponerError shows it when there is a sentence.
        m_seccionError = puertaSeccionError(TaEstilo::cuerpo, m_textoError);
        formulario()->addWidget(m_seccionError);

        auto *boton = new PuertaSeccion({}, false);
        boton->setObjectName(QStringLiteral("botonUnirme"));
        m_unirmeBoton = new TaBotonProminente(u("Unirme"));
        m_unirmeBoton->setObjectName(QStringLiteral("unirme"));
        m_unirmeBoton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The returned task is dropped on purpose: a QCoro task starts at once and carries on
        // without its task object.
        connect(m_unirmeBoton, &QAbstractButton::clicked, this, [this] { unirmeAhora(); });
        boton->agregarFila(m_unirmeBoton);
        if (l && !l->correo.isEmpty()) {
            QLabel *pie = puertaTexto(u("Esta invitación es para ") + l->correo + QLatin1Char('.'),
                                      TaEstilo::subencabezado, TaColor::etiqueta2());
            pie->setAlignment(Qt::AlignHCenter);
            pie->setObjectName(QStringLiteral("paraCorreo"));
            boton->pie()->addWidget(pie);
        }
        formulario()->addWidget(boton);
        // Makes Return click this button through the base class, even when the focus is on another
        // control that is not a text field.
        setPrincipal(m_unirmeBoton);
        m_unirmeBoton->setFocus();
    } else {
        // 3. Why it cannot be used.
        const Muerta m = muerta(l ? l->estado : Estado::noExiste);
        auto *seccion = new PuertaSeccion;
        seccion->setObjectName(QStringLiteral("estadoMuerto"));
        auto *fila = filaConSimbolo(QString::fromLatin1(m.simbolo), u(m.titulo), false);
        // filaConSimbolo draws the symbol in the brand colour; here it takes the label colour
        // instead.
        if (auto *s = fila->findChild<TaSimbolo *>())
            s->setColor(TaColor::etiqueta());
        fila->setObjectName(QStringLiteral("tituloEstado"));
        seccion->agregarFila(fila);
        QLabel *pie = puertaTexto(u(m.explicacion), TaEstilo::subencabezado, TaColor::etiqueta2());
        pie->setObjectName(QStringLiteral("explicacion"));
        seccion->pie()->addWidget(pie);
        formulario()->addWidget(seccion);
    }
}

// Sets the flag that stops a second join, the base class's lock on closing, and the button's look
// together. The button is null on a sheet that cannot be joined, hence the check.
void HojaInvitacionCorreo::ponerTrabajando(bool trabajando)
{
    m_trabajando = trabajando;
    setOcupada(trabajando);
    if (m_unirmeBoton) {
        m_unirmeBoton->setTrabajando(trabajando);
        m_unirmeBoton->setEnabled(!trabajando);
    }
}

// nullopt clears the text and hides the section. Both pointers stay null when construir took the
// explanation branch.
void HojaInvitacionCorreo::ponerError(std::optional<QString> error)
{
    m_error = std::move(error);
    if (m_textoError)
        m_textoError->setText(m_error.value_or(QString()));
    if (m_seccionError)
        m_seccionError->setVisible(m_error.has_value());
}

QCoro::Task<> HojaInvitacionCorreo::unirmeAhora()
{
    // Calling an empty std::function would throw, so a sheet without an operation ignores the
    // request. The flag is set before the first suspension, so a second click during the wait ends
    // here.
    if (m_trabajando || !m_unirme)
        co_return;
    QPointer<HojaInvitacionCorreo> yo(this);
    ponerTrabajando(true);
    ponerError(std::nullopt);
    // A copy: the operation's own state must outlive the sheet while it runs.
    const Unirme unirme = m_unirme;
    const std::optional<QString> respuesta = co_await unirme();
    // The sheet can be destroyed while the operation is awaited; after that no member may be
    // touched.
    if (!yo)
        co_return;
    // Lifted for both outcomes, so that after a failure the button and the cancel button work
    // again and the user can retry.
    ponerTrabajando(false);
    if (respuesta)
        ponerError(respuesta);
    else
        accept();
}
