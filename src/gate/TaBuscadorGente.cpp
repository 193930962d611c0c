/*
 * Runs people searches and the actions on their results as coroutines on one object, and emits
 * `cambio` when what a sheet shows changes. buscar, reintentar and the refresh after an action
 * each take a new number from m_peticion and end in pedir; a reply reaches aplicar only if its
 * number is still the current one. Action marks live in tables keyed by the result's id, apart
 * from the reply, and aplicar reconciles them with each new one.
 */
#include "gate/TaBuscadorGente.h"

#include "platform/base/Registro.h"

#include <QPointer>

TaBuscadorGente::TaBuscadorGente(TaGenteContexto contexto, std::optional<int> limite, TaCanal canal,
                                 QObject *parent)
    : TaBuscadorGente(contexto, limite,
                      [canal](QJsonObject datos) {
                          return ajustesCallable(canal, QStringLiteral("buscarGente"), std::move(datos));
                      },
                      parent)
{
}

TaBuscadorGente::TaBuscadorGente(TaGenteContexto contexto, std::optional<int> limite, Buscar buscar,
                                 QObject *parent)
    : QObject(parent), m_contexto(contexto), m_limite(limite), m_buscar(std::move(buscar))
{
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(kEspera);
    connect(&m_pausa, &QTimer::timeout, this, [this] {
        // A newer search owns the state unless the counter still holds this one.
        if (m_pausaNumero == m_peticion)
            pedir(m_pausaNumero, false);
    });
}

TaBuscadorGente::~TaBuscadorGente() = default;

// Empty text counts as blank too, since all_of holds on an empty range: "" and " @ " are blank,
// "@ana" is not.
bool TaBuscadorGente::estaVacio(const QString &texto)
{
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isSpace() || c == QLatin1Char('@'); });
}

void TaBuscadorGente::fijarCargando(bool v)
{
    if (m_cargando == v)
        return;
    m_cargando = v;
    emit cambio();
}

void TaBuscadorGente::fijarFallo(bool v)
{
    if (m_fallo == v)
        return;
    m_fallo = v;
    emit cambio();
}

void TaBuscadorGente::buscar(const QString &texto, const QString &empresaId, const std::optional<QString> &solo,
                             bool esperar)
{
    // Taken before the blank check, so clearing the text also outdates a request under way: a
    // reply numbered 4 that lands when the counter is 5 is dropped.
    const quint64 numero = ++m_peticion;
    m_ultimoTexto = texto;
    m_ultimaEmpresa = empresaId;
    m_ultimoSolo = solo;
    m_pausa.stop();
    if (estaVacio(texto)) {
        // Noted before the fields are cleared, so that an already empty model emits nothing.
        // m_trabajando is left alone because running actions are not stopped by a blank search.
        const bool habia = m_respuesta || !m_textoRespuesta.isEmpty() || m_cargando || m_fallo || !m_hechos.isEmpty()
                           || !m_errores.isEmpty();
        m_respuesta.reset();
        m_textoRespuesta.clear();
        m_cargando = false;
        m_fallo = false;
        m_hechos.clear();
        m_errores.clear();
        m_estadoAlFallar.clear();
        if (habia)
            emit cambio();
        return;
    }
    // Loading shows from the keystroke on, through the pause as well; the previous reply stays
    // until the new one lands or fails.
    fijarCargando(true);
    fijarFallo(false);
    if (esperar) {
        m_pausaNumero = numero;
        m_pausa.start();
        return;
    }
    pedir(numero, false);
}

void TaBuscadorGente::reintentar()
{
    if (estaVacio(m_ultimoTexto))
        return;
    const quint64 numero = ++m_peticion;
    m_pausa.stop();
    fijarFallo(false);
    fijarCargando(true);
    pedir(numero, false);
}

// Builds the request from the last search stored, waits for it and applies the outcome if `numero`
// is still current. After the wait, members are reached through `yo`, because the object may be
// gone by then.
QCoro::Task<> TaBuscadorGente::pedir(quint64 numero, bool silencioso)
{
    QPointer<TaBuscadorGente> yo(this);
    // Copied because the user may type on during the wait, and the reply must be filed under the
    // text it was asked for.
    const QString texto = m_ultimoTexto;
    const QJsonObject datos = taPeticionBuscarGente(texto, m_contexto, m_ultimaEmpresa, m_ultimoSolo, m_limite);
    ++m_enviadas;
    // The copy lives in the coroutine's frame, so the function lasts through the wait even if this
    // object does not.
    const Buscar buscar = m_buscar;
    const TaResultado<QJsonObject> r = co_await buscar(datos);
    if (!yo || numero != yo->m_peticion)
        co_return;   // a newer search owns the screen
    if (const auto *res = std::get_if<QJsonObject>(&r)) {
        yo->aplicar(TaGenteRespuesta::desde(*res), texto);
        co_return;
    }
    const TaFallo &fallo = std::get<TaFallo>(r);
    // A rate limit refused as an error (code 8) is the same answer as one given as "limite": the
    // caller searched too often, nothing failed.
    if (fallo.clase == TaFallo::Clase::callable && fallo.callable.estado == QLatin1String("RESOURCE_EXHAUSTED")) {
        TaGenteRespuesta limite;
        limite.limite = true;
        yo->aplicar(std::move(limite), texto);
        co_return;
    }
    qCDebug(lcPermissions) << "buscarGente falló:" << fallo.descripcion();
    // A quiet refresh never turned loading on, but it may have overtaken an ordinary search that
    // did and whose reply is now dropped, so loading has to be turned off here.
    if (silencioso) {
        yo->fijarCargando(false);
        co_return;
    }
    // Set directly instead of through the setters, so listeners get one signal with all three
    // fields already consistent.
    yo->m_cargando = false;
    yo->m_fallo = true;
    yo->m_respuesta.reset();
    emit yo->cambio();
}

// Replaces the reply and settles the marks. Errors belong to the text they arose under: another
// text drops them all, while the same text, as in a refresh, keeps those that still apply.
void TaBuscadorGente::aplicar(TaGenteRespuesta r, const QString &texto)
{
    if (texto != m_textoRespuesta) {
        m_errores.clear();
        m_estadoAlFallar.clear();
    } else {
        // An error stands while the reply still shows that result in the state it failed in.
        QHash<QString, QString> quedan;
        for (auto it = m_errores.cbegin(); it != m_errores.cend(); ++it) {
            const auto estado = m_estadoAlFallar.constFind(it.key());
            if (estado == m_estadoAlFallar.cend())
                continue;
            const bool igual = std::any_of(r.resultados.cbegin(), r.resultados.cend(), [&](const TaGenteEncontrada &e) {
                return e.id() == it.key() && e.estado == *estado;
            });
            if (igual)
                quedan.insert(it.key(), it.value());
        }
        m_errores = quedan;
        // Trims the states to the errors kept, so both tables hold the same ids.
        for (auto it = m_estadoAlFallar.begin(); it != m_estadoAlFallar.end();)
            it = m_errores.contains(it.key()) ? std::next(it) : m_estadoAlFallar.erase(it);
    }
    // Done marks only fill in until the server answers again; from here on the rows show the
    // reply's own labels and actions.
    m_hechos.clear();
    m_respuesta = std::move(r);
    m_textoRespuesta = texto;
    m_cargando = false;
    m_fallo = false;
    emit cambio();
}

void TaBuscadorGente::ejecutar(const TaGenteEncontrada &fila, const QString &accion,
                               const std::optional<QString> &siSale, bool volverABuscar, Hacer hacer)
{
    if (m_trabajando.contains(fila.id()))
        return;   // one action at a time per result
    correr(fila, accion, siSale, volverABuscar, std::move(hacer));
}

// Takes its arguments by value because the coroutine goes on after the caller's references may
// have ended.
QCoro::Task<> TaBuscadorGente::correr(TaGenteEncontrada fila, QString accion, std::optional<QString> siSale,
                                      bool volverABuscar, Hacer hacer)
{
    QPointer<TaBuscadorGente> yo(this);
    const QString clave = fila.id();
    m_trabajando.insert(clave, accion);
    m_errores.remove(clave);
    m_estadoAlFallar.remove(clave);
    emit cambio();
    const std::optional<TaFallo> fallo = co_await hacer();
    if (!yo)
        co_return;
    if (!fallo) {
        if (siSale)
            yo->m_hechos.insert(clave, *siSale);
    } else {
        yo->m_errores.insert(clave, ajustesMensajeError(*fallo, kRespaldoError));
        // This is the state the row had when the action began; aplicar compares it with later
        // replies to decide whether the error stays.
        yo->m_estadoAlFallar.insert(clave, fila.estado);
    }
    yo->m_trabajando.remove(clave);
    emit yo->cambio();
    // The refresh uses the text as it is now, not as it was when the action began, and is skipped
    // if the user has blanked it meanwhile.
    if (volverABuscar && !estaVacio(yo->m_ultimoTexto)) {
        const quint64 numero = ++yo->m_peticion;
        yo->pedir(numero, true);
    }
}

std::optional<QString> TaBuscadorGente::etiqueta(const TaGenteEncontrada &fila) const
{
    const auto hecho = m_hechos.constFind(fila.id());
    if (hecho != m_hechos.cend())
        return *hecho;
    return fila.etiqueta;
}

// An empty list here lasts until the next reply, when aplicar clears the done marks.
QStringList TaBuscadorGente::acciones(const TaGenteEncontrada &fila) const
{
    if (m_hechos.contains(fila.id()))
        return {};
    return fila.acciones;
}
