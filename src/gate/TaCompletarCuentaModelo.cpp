/*
 * Ties the typed name, the handle checker and the shared identity into one form state with a
 * single change signal. A view edits the fields, asks puedeContinuar whether sending is allowed
 * and awaits guardar, which sends both values in one request and puts a refusal next to the field
 * it names. The general error stays until the next save; the name's error also goes when the name
 * is edited.
 */
#include "gate/TaCompletarCuentaModelo.h"

#include "model/personas/TaIdentidad.h"
#include "model/sesion/TaIdentidadModelo.h"

#include <QPointer>

TaCompletarCuentaModelo::TaCompletarCuentaModelo(TaIdentidadModelo &identidad, TaConsultaHandle consulta,
                                                 Reloj &reloj, QObject *parent)
    : QObject(parent), m_identidad(identidad), m_handle(std::move(consulta), reloj)
{
    connect(&m_handle, &TaComprobadorHandle::cambio, this, &TaCompletarCuentaModelo::cambio);
}

QStringList TaCompletarCuentaModelo::pendientes(const TaIdentidadModelo &identidad, const QString &correoLigadoEn)
{
    if (!identidad.vigente() || identidad.falta().isEmpty())
        return {};
    QStringList r = identidad.falta();
    // Comparing the uid keeps an address linked for one account from hiding another's gap: missing
    // "handle" and "correo" shrinks to "handle" only for the same uid.
    if (!correoLigadoEn.isEmpty() && correoLigadoEn == identidad.uid())
        r.removeAll(QStringLiteral("correo"));
    return r;
}

void TaCompletarCuentaModelo::setNombre(const QString &nombre)
{
    if (nombre == m_nombre)
        return;
    m_nombre = nombre;
    m_errorNombre.reset();
    emit cambio();
}

std::optional<QString> TaCompletarCuentaModelo::avisoNombre() const
{
    // A refusal from the last save outranks the local check and holds until setNombre sees a
    // different text. An empty field draws no warning of its own.
    if (m_errorNombre)
        return m_errorNombre;
    if (m_nombre.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(m_nombre))
        return TaIdentidad::textoDeMotivo(*motivo);
    return std::nullopt;
}

void TaCompletarCuentaModelo::rellenar(const QString &nombre)
{
    if (m_nombre.isEmpty())
        setNombre(nombre);
}

bool TaCompletarCuentaModelo::puedeContinuar(bool pideNombre, bool pideHandle) const
{
    using Caso = TaEstadoHandle::Caso;
    if (m_guardando)
        return false;
    if (pideNombre && TaIdentidad::motivoDeNombre(m_nombre))
        return false;
    if (!pideHandle)
        return true;
    // Only a verdict against the handle blocks the form. Every other state lets it through, and
    // guardar then gets the final answer.
    const Caso c = m_handle.estado().caso;
    return c != Caso::malFormato && c != Caso::noDisponible;
}

QCoro::Task<bool> TaCompletarCuentaModelo::guardar(bool pideNombre, bool pideHandle)
{
    if (m_guardando)
        co_return false;
    // The model may be destroyed while the save is suspended, so no member may be touched after
    // the await until this pointer is checked.
    QPointer<TaCompletarCuentaModelo> yo(this);
    poner(m_guardando, true);
    poner(m_errorNombre, std::optional<QString>());
    poner(m_errorGeneral, std::optional<QString>());

    std::optional<QString> nombre;
    if (pideNombre)
        nombre = TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(m_nombre));
    std::optional<QString> handle;
    if (pideHandle && !m_handle.limpio().isEmpty())
        handle = m_handle.limpio();

    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await m_identidad.guardar(nombre, handle);
    if (!yo)
        co_return false;
    bool guardado = false;
    if (const auto *datos = std::get_if<TaIdentidad::Datos>(&r)) {
        // The save can succeed with no handle on the account, for instance when the field was left
        // empty and none was sent. The form then stays open with the sentence on the handle.
        if (pideHandle && datos->handle.isEmpty())
            m_handle.marcarNoDisponible(QStringLiteral("Escribe tu @ para continuar."));
        else
            guardado = true;
    } else {
        const TaIdentidadError &e = std::get<TaIdentidadError>(r);
        if (e.campo == QStringLiteral("nombre"))
            poner(m_errorNombre, std::optional<QString>(e.mensaje));
        else if (e.campo == QStringLiteral("handle"))
            m_handle.marcarNoDisponible(e.mensaje.isEmpty() ? QStringLiteral("Ese @ ya está en uso.") : e.mensaje);
        else
            poner(m_errorGeneral, std::optional<QString>(e.mensaje.isEmpty()
                                                              ? QStringLiteral("No se pudo guardar. Inténtalo de nuevo.")
                                                              : e.mensaje));
    }
    // Lowered after the errors are set, so a listener that sees the save finished also finds its
    // outcome.
    poner(m_guardando, false);
    co_return guardado;
}
