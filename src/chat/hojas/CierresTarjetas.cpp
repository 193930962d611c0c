/*
 * Works out the close area of each card row and leaves it in the painter, which is also where
 * cierre reads it back. mostrar keeps the row under its key and, where closing is possible, starts
 * a watch; each change of that watch runs actualizar, which computes the state afresh from the
 * watch, the context and the permission gate. The context must be set before rows are shown,
 * because a watch starts with its ids.
 */
#include "chat/hojas/CierresTarjetas.h"

#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/hojas/RegistrosChat.h"

// The watch stays null when the context offers no closing or lacks a company or chat id;
// actualizar then works from an empty VistaRegistro.
struct CierresTarjetas::Fila {
    Mensaje mensaje;
    QString tipo;
    std::unique_ptr<VigiaRegistro> vigia;
};

CierresTarjetas::CierresTarjetas(RegistrosChat &registros, TaPintorBurbuja &pintor, QObject *parent)
    : QObject(parent), m_registros(registros), m_pintor(pintor)
{
}

CierresTarjetas::~CierresTarjetas() = default;

void CierresTarjetas::fijarContexto(Contexto c)
{
    // The keys are copied first because ocultar removes entries from m_filas.
    const QStringList claves = m_filas.keys();
    for (const QString &k : claves)
        ocultar(k);
    m_ctx = std::move(c);
}

void CierresTarjetas::mostrar(const QString &clave, const Mensaje &m)
{
    const QString tipo = taTipoRegistroDeCard(m);
    if (tipo.isEmpty() || clave.isEmpty()) {
        ocultar(clave);
        return;
    }
    std::shared_ptr<Fila> &f = m_filas[clave];
    // Looking up a new key inserts a null pointer, hence the test of f. The same message, type and
    // record keep the running watch and only take the newer message.
    if (f && f->mensaje.id == m.id && f->tipo == tipo && f->mensaje.registroId == m.registroId) {
        f->mensaje = m;
        return;
    }
    f = std::make_shared<Fila>();
    f->mensaje = m;
    f->tipo = tipo;
    const bool hay = !m_ctx.empresaId.isEmpty() && !m_ctx.chatId.isEmpty();
    if (m_ctx.conCerrar && hay) {
        f->vigia = std::make_unique<VigiaRegistro>(m_registros);
        connect(f->vigia.get(), &VigiaRegistro::cambio, this, [this, clave] { actualizar(clave); });
        f->vigia->arrancar(m, m_ctx.empresaId, m_ctx.chatId);
    }
    actualizar(clave);
}

void CierresTarjetas::ocultar(const QString &clave)
{
    const std::shared_ptr<Fila> f = m_filas.take(clave);
    if (!f)
        return;
    if (f->vigia)
        f->vigia->parar();
    TaEstadoFila e = m_pintor.estado(clave);
    // The painter's state is shared with other features, so only the close part is reset, and only
    // if it was set.
    if (e.cierre != TaCierreTarjeta{}) {
        e.cierre = {};
        m_pintor.fijarEstado(clave, e);
    }
}

TaCierreTarjeta CierresTarjetas::cierre(const QString &clave) const { return m_pintor.estado(clave).cierre; }

void CierresTarjetas::actualizar(const QString &clave)
{
    const std::shared_ptr<Fila> f = m_filas.value(clave);
    if (!f)
        return;
    const VistaRegistro v = f->vigia ? f->vigia->vista() : VistaRegistro{};
    const bool admin = m_ctx.apruebaSolicitudes && m_ctx.apruebaSolicitudes();
    const EstadoCierreCard e =
        estadoCierre(f->tipo, m_ctx.conCerrar, m_ctx.empresaId, m_ctx.chatId, m_ctx.miUid, v, admin);
    TaCierreTarjeta c;
    if (e.ofrece) {
        const BotonCierre b = botonCierre(f->tipo);
        c = {TaCierreTarjeta::Tipo::boton, b.titulo, b.simbolo, b.ayuda};
    } else if (e.reserva) {
        c.tipo = TaCierreTarjeta::Tipo::reserva;
    } else if (e.rotulo) {
        c = {TaCierreTarjeta::Tipo::rotulo, *e.rotulo, QStringLiteral("checkmark.circle.fill"), QString()};
    }
    // Written before the early return below, so the menu's flag is refreshed even when the card
    // looks the same.
    if (m_ctx.conCerrar)
        m_registros.anotarCierreEnMenu(f->mensaje.id, e.ofrece);
    TaEstadoFila estado = m_pintor.estado(clave);
    if (estado.cierre == c)
        return;
    estado.cierre = c;
    m_pintor.fijarEstado(clave, estado);
    emit filaCambio(clave);
}
