/*
 * Listens to one company's document, keeps its card in memory and writes edits to it and to its
 * public mirror in "empresasPublicas". What arrives goes through aplicar, which keeps both the raw
 * document and the mapped card; guardar later fills the mirror from that raw copy. Writes refused
 * for lack of permission are repeated with fewer fields when saving the card, while a refused
 * colour becomes an error text. Callbacks can run after the store is gone, so they reach it
 * through a guarded pointer.
 */
#include "company/resumen/InfoEmpresaStore.h"

#include "company/comun/EscuchasEmpresa.h"
#include "platform/cliente/Database.h"

#include <QPointer>

using db::FieldInputs;
using db::FieldPath;
using db::FieldValue;

namespace {

// The keys the public mirror copies, in this order.
constexpr const char *kEspejo[] = {"nombre", "fotoUrl", "logoUrl", "fundada", "handle", "mision",
                                   "vision", "actividades", "descripcion", "sitio", "telefonoEmpresa", "direccion",
                                   "industria", "industrias", "giros", "colorPrimario", "miembros"};

std::string s(const QString &q)
{
    return q.trimmed().toStdString();
}

// Unlike s(), this keeps the items as they come, without trimming.
db::Value lista(const QStringList &l)
{
    db::Array a;
    for (const QString &x : l)
        a.push_back(db::Value(x.toStdString()));
    return db::Value(std::move(a));
}

// The permission-denied status code, the one failure the writes below treat apart.
constexpr int kPermisoDenegado = 7;

} // namespace

InfoEmpresaStore::InfoEmpresaStore(db::Database &db, QObject *parent) : TiendaEmpresa(db, parent) {}



// Can be called again to change company: it stops first, then resets the loading flag and both
// errors and announces that before listening. With an invalid id it stays loading and listens to
// nothing.
void InfoEmpresaStore::empezar(const QString &empresaId)
{
    stop();
    m_cargando = true;
    m_error.clear();
    m_errorColor.clear();
    // guardarColor compares against this to drop the late failure of a company no longer open.
    m_ultimaEmpresa = empresaId;
    emit cambio();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    escucharDocumento(m_db.document(escuchasEmpresa::ruta(empresaId)),
                      [this](const std::optional<db::Value> &d, const QString &e) { aplicar(d, e); });
}

void InfoEmpresaStore::aplicar(const std::optional<db::Value> &datos, const QString &error)
{
    // Missing data, or data that is not a map, becomes an empty map, so the later lookups in
    // m_crudo always have a map to read. It is stored even when no signal follows.
    m_crudo = datos && datos->isMap() ? *datos : db::Value::map({});
    EmpresaInfo info = EmpresaInfo::mapear(&m_crudo);
    // Worked out before the members are overwritten. The loading flag makes the first answer
    // announce itself even if the card equals the one held.
    const bool cambia = !(info == m_info) || m_cargando || m_error != error;
    m_info = std::move(info);
    m_cargando = false;
    m_error = error;
    if (cambia)
        emit cambio();
}

void InfoEmpresaStore::guardar(const QString &empresaId, const EmpresaInfo &info)
{
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    db::MapEntries tarjeta{{"mision", s(info.mision)},          {"vision", s(info.vision)},
                           {"descripcion", s(info.descripcion)}, {"industria", s(info.industria)},
                           {"sitio", s(info.sitio)},            {"telefonoEmpresa", s(info.telefono)},
                           {"direccion", s(info.direccion)},    {"actividades", lista(info.actividades)}};
    // A blank name is not sent, so the stored one stays; the mirror then takes the name from the
    // document as last received.
    if (!info.nombre.trimmed().isEmpty())
        tarjeta.emplace_back("nombre", s(info.nombre));
    // Builds the company document's fields with or without the two lists. It reads its
    // surroundings by reference, so it may run only while guardar does.
    const auto entradas = [&](bool conListas) {
        FieldInputs f;
        for (const auto &[k, v] : tarjeta)
            f.push_back({FieldPath::field(k), v});
        if (info.horario)
            f.push_back({FieldPath::field("horario"), info.horario->aMapa()});
        else
            f.push_back({FieldPath::field("horario"), FieldValue::deleteField()});
        if (conListas) {
            f.push_back({FieldPath::field("industrias"), lista(info.industrias)});
            f.push_back({FieldPath::field("giros"), lista(info.giros)});
        }
        return f;
    };
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId));
    QPointer<InfoEmpresaStore> yo(this);
    // The shorter version is built now and carried in the callback, since the card's locals are
    // gone by then. It is sent only after a denial. The document reference is captured by value,
    // so that second write does not need the store; only the notice does.
    doc.set(entradas(true), true).then([yo, doc, sinListas = entradas(false)](const db::Status &st) {
        if (st.ok() || st.error().codeNumber() != kPermisoDenegado)
            return;
        doc.set(sinListas, true);
        if (yo) {
            yo->m_error = QStringLiteral(
                "La industria y el giro no se guardaron: el servidor aún no los admite. Lo demás sí quedó.");
            emit yo->cambio();
        }
    });
    // The mirror: the full card laid over the document as last received.
    db::MapEntries completo = tarjeta;
    completo.emplace_back("industrias", lista(info.industrias));
    completo.emplace_back("giros", lista(info.giros));
    FieldInputs espejo;
    // The edited card wins over the received document. "fundada", "handle" and "miembros" are not
    // on the edited card, so they come from m_crudo; a key found in neither is not sent.
    for (const char *k : kEspejo) {
        const db::Value *v = nullptr;
        for (const auto &[c, valor] : completo)
            if (c == k)
                v = &valor;
        if (!v)
            v = m_crudo.get(std::string_view(k));
        if (v)
            espejo.push_back({FieldPath::field(k), *v});
    }
    espejo.push_back({FieldPath::field("actualizado"), FieldValue::serverTimestamp()});
    // The mirror without industries, lines of business and brand colour, kept ready in case the
    // full one is denied.
    FieldInputs espejoCorto;
    for (const auto &e : espejo)
        if (!(e.first == FieldPath::field("industrias")) && !(e.first == FieldPath::field("giros")) &&
            !(e.first == FieldPath::field("colorPrimario")))
            espejoCorto.push_back(e);
    const db::DocumentReference publica = m_db.document("empresasPublicas/" + empresaId.toStdString());
    publica.set(espejo, true).then([publica, espejoCorto](const db::Status &st) {
        if (!st.ok() && st.error().codeNumber() == kPermisoDenegado)
            publica.set(espejoCorto, true);
    });
}

void InfoEmpresaStore::guardarColor(const QString &empresaId, std::optional<quint32> argb)
{
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    // A new attempt clears the previous attempt's error at once, without waiting for the answer.
    if (!m_errorColor.isEmpty()) {
        m_errorColor.clear();
        emit cambio();
    }
    using Entrada = FieldInputs::value_type;
    // The same entry serves both documents. The alpha is forced to FF, so 0x000B6E9E is stored as
    // 0xFF0B6E9E, which is 4278939294: past a signed 32-bit integer, hence the 64 bits. No colour
    // removes the field.
    const Entrada valor = argb ? Entrada{FieldPath::field("colorPrimario"),
                                         db::Value(std::int64_t(0xFF000000u | (*argb & 0xFFFFFFu)))}
                               : Entrada{FieldPath::field("colorPrimario"), FieldValue::deleteField()};
    QPointer<InfoEmpresaStore> yo(this);
    db::Database *base = &m_db;
    m_db.document(escuchasEmpresa::ruta(empresaId)).set(FieldInputs{valor}, true).then([yo, base, empresaId, valor](const db::Status &st) {
        // The mirror follows only once the company document has accepted the colour, so a refused
        // colour never shows there. The database pointer is used only while the store is alive.
        if (st.ok()) {
            if (yo)
                base->document("empresasPublicas/" + empresaId.toStdString())
                    .set(FieldInputs{valor, {FieldPath::field("actualizado"), FieldValue::serverTimestamp()}}, true);
            return;
        }
        // The error belongs to the company it was tried on; after empezar has moved to another one
        // it is dropped.
        if (!yo || yo->m_ultimaEmpresa != empresaId)
            return;
        yo->m_errorColor = st.error().codeNumber() == kPermisoDenegado
                               ? QStringLiteral("No tienes permiso para cambiar el color de la empresa.")
                               : QStringLiteral("No se pudo guardar el color. Inténtalo de nuevo.");
        emit yo->cambio();
    });
}

// An empty address is ignored, so this can't remove a logo. The address goes untrimmed into
// "fotoUrl" of both documents, and only the mirror gets a new timestamp.
void InfoEmpresaStore::guardarLogo(const QString &empresaId, const QString &url)
{
    if (!escuchasEmpresa::idValido(empresaId) || url.isEmpty())
        return;
    m_db.document(escuchasEmpresa::ruta(empresaId)).set(FieldInputs{{FieldPath::field("fotoUrl"), url.toStdString()}}, true);
    m_db.document("empresasPublicas/" + empresaId.toStdString())
        .set(FieldInputs{{FieldPath::field("fotoUrl"), url.toStdString()},
                         {FieldPath::field("actualizado"), FieldValue::serverTimestamp()}},
             true);
}
