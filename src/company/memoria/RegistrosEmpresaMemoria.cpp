// The company's register of commitments and decisions: the records, their parties and who may
// change them.
#include "company/comun/RegistrosEmpresa.h"

#include "company/comun/CamposRegistroEmp.h"

#include "model/LectorCampos.h"
#include "model/chats/Registros.h"
#include "model/personas/TaIdentidad.h"
#include "platform/db/Value.h"

using namespace LectorCampos;

namespace {

// The text fields that need no fallback of their own, each with its stored key; titulo, estado and
// responsable are read separately in mapear because they do.
constexpr CampoTextoEmp<RegistroMemoria> kTextosRegistro[] = {
    {&RegistroMemoria::responsableUid, "responsableUid"}, {&RegistroMemoria::creadorUid, "creadorUid"},
    {&RegistroMemoria::origen, "origen"},                 {&RegistroMemoria::chatId, "chatId"},
    {&RegistroMemoria::justificacion, "justificacion"},   {&RegistroMemoria::evidencia, "evidencia"},
};

} // namespace

// Does not reject a document: a missing or mistyped key leaves a default or an empty field. The
// kind comes from the caller, not from the document.
RegistroMemoria RegistroMemoria::mapear(const QString &docId, const db::Value &d, Tipo tipo)
{
    RegistroMemoria r;
    r.docId = docId;
    r.tipo = tipo;
    r.titulo = textoNoVacio(d.get(std::string_view("titulo"))).value_or(QStringLiteral("Sin título"));
    // A commitment without a state reads as "Pendiente", so vencido treats it as still open; a
    // decision gets an empty state.
    r.estado = texto(d.get(std::string_view("estado")))
                   .value_or(tipo == Tipo::compromiso ? QStringLiteral("Pendiente") : QString());
    r.responsable = TaIdentidad::nombrePublico(texto(d.get(std::string_view("responsable"))));
    leerTextosEmp(r, d, kTextosRegistro);
    r.responsables = listaTextos(d.get(std::string_view("responsables"))).value_or(QStringList());
    r.observadores = listaTextos(d.get(std::string_view("observadores"))).value_or(QStringList());
    // Just the uid of each participant is kept; elements that are not maps or have no uid text are
    // skipped.
    if (const db::Value *p = d.get(std::string_view("participantes")); p && p->isArray())
        for (const db::Value &m : p->arrayValue())
            if (m.isMap())
                if (const auto uid = texto(m.get(std::string_view("uid"))))
                    r.participantes.append(*uid);
    r.venceTs = fecha(d.get(std::string_view("venceTs")));
    r.completadoTs = fecha(d.get(std::string_view("completadoTs")));
    r.ts = fecha(d.get(std::string_view("ts")));
    // The docId prefix makes the reminder ids the same at each reading of the same document.
    r.recordatorios = RecordatorioEmp::lista(d.get(std::string_view("recordatorios")), docId);
    if (const db::Value *l = d.get(std::string_view("adjuntos")); l && l->isArray()) {
        const auto &lista = l->arrayValue();
        for (std::size_t i = 0; i < lista.size(); ++i) {
            if (!lista[i].isMap())
                continue;
            // The position passed is the one in the stored list, so skipped elements still count.
            AdjuntoTarea a = AdjuntoTarea::desdeMapa(lista[i], qint64(i), QString());
            if (!a.url.isEmpty())
                r.adjuntos.append(std::move(a));
        }
    }
    return r;
}

std::optional<RegistroMemoria::Tipo> RegistroMemoria::tipoDe(const QString &texto)
{
    if (texto == u"compromiso")
        return Tipo::compromiso;
    if (texto == u"decision")
        return Tipo::decision;
    return std::nullopt;
}

// The list wins over the single responsableUid, which serves just when the list is empty. The
// role, deletion and participant rules below go through here, so a record holding only the single
// field gets the same treatment.
QStringList RegistroMemoria::responsablesEfectivos() const
{
    if (!responsables.isEmpty())
        return responsables;
    return responsableUid.isEmpty() ? QStringList() : QStringList{responsableUid};
}

QStringList RegistroMemoria::participantesDeRegistro(const QStringList &extra) const
{
    return uidsSinRepetir({responsablesEfectivos(), observadores, QStringList{creadorUid}, participantes, extra});
}

// Compares whole local days: something due today at 09:00 is not overdue at 18:00, but is
// tomorrow. The conversion matters near midnight: 02:00 UTC on the 10th is still the 9th at UTC-5,
// hence overdue on the 10th.
bool RegistroMemoria::vencido(const QDate &hoy) const
{
    if (tipo != Tipo::compromiso || estado == u"Cumplido" || estado == u"Cancelado" || !venceTs)
        return false;
    return venceTs->toLocalTime().date() < hoy;
}

bool RegistroMemoria::puedoBorrar(const QString &uid, bool esAdmin) const
{
    // Has to come before the creator test: a record without a creator holds an empty creadorUid,
    // which an empty uid would match.
    if (uid.isEmpty())
        return false;
    if (creadorUid == uid)
        return true;
    // Being responsible for a decision gives no right to delete it, unlike for a commitment.
    if (tipo == Tipo::decision)
        return esAdmin;
    return esAdmin || responsablesEfectivos().contains(uid);
}

// Narrower than puedoBorrar for a commitment: a responsible person may delete it but not hand it
// to someone else. A decision sets no limit, whatever the uid.
bool RegistroMemoria::puedoCambiarResponsables(const QString &uid, bool esAdmin) const
{
    if (tipo == Tipo::decision)
        return true;
    if (uid.isEmpty())
        return false;
    return creadorUid == uid || esAdmin;
}

// The first match wins, so the order decides for people with several roles: a creator who also
// observes someone else's commitment reads "Observando", not "Esperando".
QString RegistroMemoria::rolTexto(const QString &uid) const
{
    const QStringList resp = responsablesEfectivos();
    const bool creador = !uid.isEmpty() && creadorUid == uid;
    if (!uid.isEmpty() && resp.contains(uid))
        return QStringLiteral("Tú");
    // With nobody responsible, the creator stands in as the responsible one.
    if (resp.isEmpty() && creador)
        return QStringLiteral("Tú");
    if (!uid.isEmpty() && observadores.contains(uid))
        return QStringLiteral("Observando");
    if (creador)
        return tipo == Tipo::compromiso ? QStringLiteral("Esperando") : QString();
    return {};
}
