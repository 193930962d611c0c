/*
 * Turns a stored chat document into a Chat as one user sees it, and answers the questions a chat
 * list or header asks of it. mapear does the reading once, resolving the other member, the title,
 * the initials and the user's own marks. The later methods combine that record with a people
 * directory that may be null or still empty, so each has an answer without it. The functions at
 * the end convert between plain and shared records.
 */
#include "model/chats/Chat.h"

#include "model/LectorCampos.h"
#include "model/personas/TaDirectorio.h"
#include "model/personas/TaIdentidad.h"

#include <QCollator>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace LectorCampos;

const QList<TipoChat> &todosTiposChat()
{
    static const QList<TipoChat> todos = {TipoChat::directo, TipoChat::grupo, TipoChat::canal, TipoChat::espacio,
                                          TipoChat::nota};
    return todos;
}

QString textoDeTipoChat(TipoChat t)
{
    switch (t) {
    case TipoChat::directo: return QStringLiteral("directo");
    case TipoChat::grupo: return QStringLiteral("grupo");
    case TipoChat::canal: return QStringLiteral("canal");
    case TipoChat::espacio: return QStringLiteral("espacio");
    case TipoChat::nota: return QStringLiteral("nota");
    }
    // Reached just by a value outside the enum, such as one cast from a number.
    return QStringLiteral("grupo");
}

const QList<NotaTipo> &kNotaTipos()
{
    // "general" has to stay last: notaTipoInfo falls back to the last entry, so a new type goes
    // before it.
    static const QList<NotaTipo> tipos = {
        {QStringLiteral("idea"), QStringLiteral("Idea"), QStringLiteral("lightbulb.fill")},
        {QStringLiteral("pendiente"), QStringLiteral("Pendiente"), QStringLiteral("checkmark.circle.fill")},
        {QStringLiteral("personal"), QStringLiteral("Personal"), QStringLiteral("person.fill")},
        {QStringLiteral("trabajo"), QStringLiteral("Trabajo"), QStringLiteral("briefcase.fill")},
        {QStringLiteral("general"), QStringLiteral("Nota"), QStringLiteral("doc.text.fill")},
    };
    return tipos;
}

const NotaTipo &notaTipoInfo(const std::optional<QString> &id)
{
    const QList<NotaTipo> &tipos = kNotaTipos();
    // A note without a type and one with an unknown id both end up as the last entry, "Nota".
    if (id)
        for (const NotaTipo &t : tipos)
            if (t.id == *id)
                return t;
    return tipos.last();
}

QString taPrimeraLetraMayuscula(const QString &s)
{
    if (s.isEmpty())
        return {};
    // Cuts at a grapheme, not at a QChar: an "e" followed by a combining accent is two units and
    // both are taken, and an emoji's surrogate pair is not split. Upper-casing may lengthen the
    // result, as "ß" becomes "SS".
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    const qsizetype fin = f.toNextBoundary();
    return s.left(fin > 0 ? fin : 1).toUpper();
}

namespace {

// The names mapear reads through C(), 32 of them to match the template argument. A new field needs
// its name here and the count raised.
constexpr LectorCampos::Claves<32> kClaves({
    "esDirecto", "miembros", "nombres", "titulo", "nombre", "fotoUrl", "leido", "noLeidos", "detalle",
    "zumbido", "iniciales", "color", "esGrupo", "esCanal", "esSolo", "soloUid", "notaTipo", "espacioId",
    "grupoDeEspacio", "abierto", "admins", "ultimoMensaje", "preview", "ultimoAutorUid", "ultimoTs",
    "fijadoPor", "silenciadoPor", "archivadoPor", "creadorUid", "solicitudDe", "solicitudEstado",
    "solicitudMotivo",
});

constexpr qsizetype kTituloMaximo = 300;
constexpr qsizetype kTextoMaximo = 1024;

// Applied to text that members write and others see. The bound comes first, so the second pass
// works on the shortened text.
QString escrito(const QString &s, qsizetype maximo)
{
    return TaIdentidad::sinControlesDeDireccion(TaIdentidad::acotado(s, maximo));
}

} // namespace

// One field of the document being mapped.
#define C(clave) campos[kClaves.de(clave)]

// The order of the steps matters: members give otroUid, otroUid and the names give a direct chat's
// title, and the title gives the initials when none are stored. The result belongs to `uid`, whose
// marks it holds, so another user needs a mapping of his own.
Chat Chat::mapear(const QString &id, const db::Value &datos, const QString &uid)
{
    const auto campos = kClaves.leer(datos);
    Chat c;
    c.id = id;
    c.miUid = uid;

    // 1-2. Direct by flag or by the "dm_" id; the other member is the first
    // one that is not the user.
    c.esDirecto = booleano(C("esDirecto")).value_or(false) || id.startsWith(QLatin1String("dm_"));
    // The members' ids, the creator's and the last author's: every chat of a list names the same
    // few people again, read as common texts (one copy for all the records).
    c.miembros = listaTextosComunes(C("miembros")).value_or(QStringList());
    // With members a and b read by a, otroUid is b. If the user is the sole member it stays empty,
    // and so does the title.
    if (c.esDirecto) {
        for (const QString &m : std::as_const(c.miembros)) {
            if (m != uid) {
                c.otroUid = m;
                break;
            }
        }
    }

    // 3. Names in their public form; rejected ones are left out.
    if (const db::Value *nombres = C("nombres"); nombres && nombres->isMap()) {
        for (const auto &[clave, valor] : nombres->mapValue()) {
            const QString n = TaIdentidad::nombrePublico(texto(&valor));
            if (!n.isEmpty())
                c.nombres.insert(qtexto(clave), n);
        }
    }

    // 4. The stored title of a direct chat is never shown as such.
    // What members write is shown in every member's list: a title of a few hundred characters at
    // most, in the order it was typed.
    c.titulo = escrito(texto(C("titulo")).value_or(texto(C("nombre")).value_or(QStringLiteral("Chat"))),
                       kTituloMaximo);
    // Looked up in the names kept above, so a rejected name gives an empty title here;
    // tituloVisible then finds something to show.
    if (c.esDirecto)
        c.titulo = c.otroUid ? c.nombres.value(*c.otroUid) : QString();

    // 5.
    c.fotoUrl = textoNoVacio(C("fotoUrl"));
    if (const db::Value *leido = C("leido"); leido && leido->isMap()) {
        for (const auto &[clave, valor] : leido->mapValue())
            if (const std::optional<QDateTime> f = fecha(&valor))
                c.leidos.insert(qtexto(clave), *f);
        // Without a user there is no mark to look up, and leidoMio stays unset.
        if (!uid.isEmpty())
            c.leidoMio = fecha(leido->get(uid.toStdString()));
    }
    c.noLeidos = mapaEnteros(C("noLeidos"));
    c.detalle = escrito(textoComun(C("detalle")).value_or(QString()), kTextoMaximo);

    // 6. A buzz the user sent himself is never pending.
    if (const db::Value *z = C("zumbido"); z && z->isMap()) {
        const std::optional<QString> de = texto(z->get("de"));
        // A buzz without a sender is skipped as well. Otherwise it is pending until the user
        // appears in its "vistoPor".
        if (de && *de != uid)
            c.zumbidoPendiente = !mapaTiene(z->get("vistoPor"), uid);
    }

    // 7-8.
    if (const std::optional<QString> ini = texto(C("iniciales")))
        c.iniciales = escrito(*ini, 8);
    else
        c.iniciales = taPrimeraLetraMayuscula(c.titulo);
    c.colorArgb = entero(C("color")).value_or(0xFF2E5BFF);

    // 9.
    c.esGrupoFlag = booleano(C("esGrupo")).value_or(false);
    c.esCanal = booleano(C("esCanal")).value_or(false);
    c.esSolo = booleano(C("esSolo")).value_or(false);
    c.soloUid = texto(C("soloUid"));
    c.notaTipo = texto(C("notaTipo"));
    c.espacioId = texto(C("espacioId"));
    c.grupoDeEspacio = booleano(C("grupoDeEspacio")).value_or(false);
    c.abierto = booleano(C("abierto")).value_or(false);
    c.admins = listaTextosComunes(C("admins")).value_or(QStringList());
    c.ultimoMensaje = escrito(texto(C("ultimoMensaje")).value_or(texto(C("preview")).value_or(QString())), kTextoMaximo);
    c.ultimoAutorUid = textoComun(C("ultimoAutorUid")).value_or(QString());
    c.ultimoTs = fecha(C("ultimoTs"));
    // Pinned, silenced and archived are kept per member in the document; these three flags are
    // this user's share.
    c.fijado = mapaTiene(C("fijadoPor"), uid);
    c.silenciado = mapaTiene(C("silenciadoPor"), uid);
    c.archivado = mapaTiene(C("archivadoPor"), uid);
    c.creadorUid = textoComun(C("creadorUid")).value_or(QString());
    c.solicitudDe = texto(C("solicitudDe")).value_or(QString());
    c.solicitudEstado = texto(C("solicitudEstado")).value_or(QString());
    c.solicitudMotivo = texto(C("solicitudMotivo")).value_or(QString());
    return c;
}

#undef C

// The first match wins, so the order is the rule. A channel that has an espacioId is an espacio,
// or a grupo when grupoDeEspacio is set, and not a canal; a solo chat is a nota whatever else it
// carries.
TipoChat Chat::tipo() const
{
    if (esSolo)
        return TipoChat::nota;
    if (espacioId)
        return grupoDeEspacio ? TipoChat::grupo : TipoChat::espacio;
    if (esCanal)
        return TipoChat::canal;
    if (esDirecto)
        return TipoChat::directo;
    return TipoChat::grupo;
}

namespace {

// A channel outside a space is the whole company's, once the directory is there to say who that is.
bool deTodaLaEmpresa(const Chat &c, const TaDirectorio *dir)
{
    // While the directory is missing or empty this is false, and the callers use the chat's own
    // member list instead.
    return c.esCanal && !c.espacioId && dir && !dir->personas.isEmpty();
}

} // namespace

// Gives the same number as integrantes(dir).cuenta without building the list. In an ordinary chat
// a member the directory does not know still counts: of a, b and x, with b inactive and x unknown,
// the count is 2.
qsizetype Chat::cuentaIntegrantes(const TaDirectorio *dir) const
{
    if (deTodaLaEmpresa(*this, dir))
        return std::count_if(dir->personas.cbegin(), dir->personas.cend(), [](const Persona &p) { return p.activo; });
    return std::count_if(miembros.cbegin(), miembros.cend(), [dir](const QString &uid) {
        const auto p = dir ? dir->personas.constFind(uid) : QHash<QString, Persona>::const_iterator();
        // `!dir` comes first because without a directory `p` is a default iterator that must not
        // be compared or read.
        return !dir || p == dir->personas.cend() || p->activo;
    });
}

// Two shapes of answer. A company-wide channel lists active people alone, its stored members
// first. Any other chat lists its stored members as they are and marks the inactive ones in
// deBaja. With stored members c, a and active people a, b, c, d, the channel gives c, a, then b
// and d by name.
IntegrantesChat Chat::integrantes(const TaDirectorio *dir) const
{
    IntegrantesChat r;
    if (deTodaLaEmpresa(*this, dir)) {
        // Keeps a uid stored twice from being listed twice, and keeps the stored members out of
        // the second group.
        QSet<QString> puestos;
        for (const QString &uid : miembros) {
            const auto p = dir->personas.constFind(uid);
            if (p != dir->personas.cend() && p->activo && !puestos.contains(uid)) {
                puestos.insert(uid);
                r.uids.append(uid);
            }
        }
        QList<std::pair<QString, QString>> resto;   // name, uid
        for (auto p = dir->personas.cbegin(); p != dir->personas.cend(); ++p)
            if (p->activo && !puestos.contains(p.key()))
                resto.append({p->nombreVisible(), p.key()});
        QCollator orden;
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare as numbers, so "Ana 2" comes before "Ana 10".
        orden.setNumericMode(true);
        std::sort(resto.begin(), resto.end(), [&orden](const auto &a, const auto &b) {
            const int c = orden.compare(a.first, b.first);
            // The directory is a hash with no fixed order, so people of equal names are ordered by
            // uid to give the same list each time.
            return c != 0 ? c < 0 : a.second < b.second;
        });
        for (const auto &[nombre, uid] : std::as_const(resto))
            r.uids.append(uid);
        r.cuenta = r.uids.size();
        return r;
    }
    // Inactive members stay in uids, so cuenta can be smaller than the list.
    r.uids = miembros;
    for (const QString &uid : miembros) {
        const auto p = dir ? dir->personas.constFind(uid) : QHash<QString, Persona>::const_iterator();
        if (dir && p != dir->personas.cend() && !p->activo)
            r.deBaja.insert(uid);
        else
            ++r.cuenta;
    }
    return r;
}

// In a direct chat the directory is asked first, with the mapped title passed along. Without a
// directory the title serves, and a fixed text stands in for an empty one.
QString Chat::tituloVisible(const TaDirectorio *dir) const
{
    if (esDirecto && otroUid && !otroUid->isEmpty() && dir)
        return dir->nombreVisible(*otroUid, titulo);
    if (!titulo.isEmpty())
        return titulo;
    return esDirecto ? QStringLiteral("Sin nombre") : QStringLiteral("Chat");
}

bool Chat::sinNombre(const TaDirectorio *dir) const
{
    if (!esDirecto)
        return false;
    // Having a handle is enough to count as named, so both must be empty.
    if (otroUid && !otroUid->isEmpty() && dir)
        return dir->nombre(*otroUid, titulo).isEmpty() && dir->handle(*otroUid).isEmpty();
    return titulo.isEmpty();
}

QString Chat::inicialesVisibles(const TaDirectorio *dir) const
{
    // For a direct chat whose name was unknown at mapping time these are empty, and the directory
    // is asked now: first the name, then the handle.
    if (!iniciales.isEmpty())
        return iniciales;
    if (esDirecto && otroUid && !otroUid->isEmpty() && dir) {
        const QString n = dir->nombre(*otroUid, titulo);
        return taPrimeraLetraMayuscula(n.isEmpty() ? dir->handle(*otroUid) : n);
    }
    return {};
}

bool Chat::noLeido() const
{
    // A chat with no dated last message, one read without a user, and one whose last message is
    // the user's own all count as read.
    if (!ultimoTs || miUid.isEmpty() || ultimoAutorUid == miUid)
        return false;
    // No read mark of hers: never read, or marked unread ("Marcar no leído" takes it away).
    if (!leidoMio)
        return true;
    // Equal times count as read.
    if (*leidoMio >= *ultimoTs)
        return false;
    // Something came after her reading: the service's count says whether any of it is left (a
    // message deleted for everybody takes itself off). A chat it never counted for her reads by
    // the mark alone.
    const auto n = noLeidos.constFind(miUid);
    // Read at 10:00 with a last message at 10:05: a count of 0 means read, a count of 3 or no
    // count at all means unread.
    return n == noLeidos.cend() || *n > 0;
}

// True when the others' counts are all zero and there is at least one. With the user at 4 and b at
// 0 it is true; with the user's own count alone it is false, since nobody else is known to have
// read. Members without a count are not looked at.
bool Chat::todosLeyeron() const
{
    bool alguno = false;
    for (auto it = noLeidos.cbegin(); it != noLeidos.cend(); ++it) {
        if (it.key() == miUid)
            continue;
        if (it.value() != 0)
            return false;
        alguno = true;
    }
    return alguno;
}

bool Chat::esSoporte() const
{
    // The check for an empty user keeps a bare "soporte_" id from matching.
    return !miUid.isEmpty() && id == QStringLiteral("soporte_") + miUid;
}

ChatCompartido::ChatCompartido()
{
    // Default-constructed handles share one empty Chat, so reading through them needs no null
    // check and costs no allocation apiece.
    static const std::shared_ptr<const Chat> vacio = std::make_shared<const Chat>();
    m_d = vacio;
}

// Copies every record out, so changes to the result do not reach the shared ones.
QList<Chat> taChats(const QList<ChatCompartido> &lista)
{
    QList<Chat> r;
    r.reserve(lista.size());
    for (const ChatCompartido &c : lista)
        r.append(*c);
    return r;
}

QList<ChatCompartido> taCompartidos(const QList<Chat> &lista)
{
    QList<ChatCompartido> r;
    r.reserve(lista.size());
    for (const Chat &c : lista)
        r.append(ChatCompartido(c));
    return r;
}
