/*
 * Works out what the directory screen shows from the member store and the current search, filter,
 * order and selection. personas() filters and sorts the store's members, and secciones() divides
 * that list into boss, own department and the rest; both keep their result under a text key and
 * rebuild it when the key changes. The subtitle and the choice between sections and a flat list
 * build on them. The functions at the end turn members into text for tables, mail and phone links,
 * and buttons.
 */
#include "company/directorio/DirectorioEstadoEmp.h"

#include "model/personas/TaIdentidad.h"

#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

using Campo = OrdenColumnaDirectorio::Campo;
using OrdenesEmp::FiltroRapidoDir;

const QList<Campo> &OrdenColumnaDirectorio::campos()
{
    static const QList<Campo> c{Campo::nombre, Campo::puesto, Campo::area,  Campo::departamento, Campo::sucursal,
                                Campo::nivel,  Campo::email,  Campo::telefono, Campo::estado};
    return c;
}

QString OrdenColumnaDirectorio::nombreCampo(Campo c)
{
    // Indexed by the enum's value, so the entries must follow the declaration order of Campo; the
    // titles below depend on the same order. These names also go into the cache key of personas().
    static const char *const n[] = {"nombre", "puesto", "area", "departamento", "sucursal",
                                    "nivel",  "email",  "telefono", "estado"};
    return QLatin1String(n[int(c)]);
}

QString OrdenColumnaDirectorio::tituloCampo(Campo c)
{
    static const char *const t[] = {"Nombre", "Puesto", "Área",     "Departamento", "Sucursal",
                                    "Nivel",  "Correo", "Teléfono", "Estado"};
    return QString::fromUtf8(t[int(c)]);
}

QString OrdenColumnaDirectorio::texto(Campo c, const MiembroDirectorioEmp &m)
{
    switch (c) {
    case Campo::nombre: return m.nombre;
    case Campo::puesto: return m.puesto;
    case Campo::area: return m.area;
    case Campo::departamento: return m.departamento;
    case Campo::sucursal: return m.sucursal;
    case Campo::email: return m.email;
    case Campo::telefono: return m.telefono;
    case Campo::estado:
        // Inactive is tested first, so a member who has left reads "Baja" even if still marked
        // online.
        return !m.activo ? QStringLiteral("Baja") : m.online ? QStringLiteral("En línea") : QStringLiteral("Activo");
    // The level has no text here: compare() orders it as a number and csvDe() writes it by itself.
    case Campo::nivel: break;
    }
    return {};
}

int OrdenColumnaDirectorio::compare(const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) const
{
    int r = 0;
    if (campo == Campo::nivel) {
        // A member without a level counts as 99, so he comes after levels 1 or 5 going forward and
        // before them going backward.
        const int na = a.nivel.value_or(99), nb = b.nivel.value_or(99);
        r = na < nb ? -1 : na > nb ? 1 : 0;
    } else {
        r = DirectorioEmpresaStore::comparar(texto(campo, a), texto(campo, b));
    }
    // Equal values fall back to the name, so members of one area come out by name.
    if (r == 0 && campo != Campo::nombre)
        r = DirectorioEmpresaStore::comparar(a.nombre, b.nombre);
    // The sign is turned after the name fallback, so a backward order also reverses the names
    // within equal values.
    return adelante ? r : -r;
}

namespace FiltrosDirectorio {

const QList<Filtro> &todos()
{
    static const QList<Filtro> t{Filtro::todos, Filtro::sinPuesto, Filtro::sinJefe,
                                 Filtro::admins, Filtro::enLinea,  Filtro::miArea};
    return t;
}

QString titulo(Filtro f)
{
    switch (f) {
    case Filtro::todos: return QStringLiteral("Todo el equipo");
    case Filtro::sinPuesto: return QStringLiteral("Sin puesto asignado");
    case Filtro::sinJefe: return QStringLiteral("Sin jefe");
    case Filtro::admins: return QStringLiteral("Administradores");
    case Filtro::enLinea: return QStringLiteral("En línea");
    case Filtro::miArea: return QStringLiteral("Mi área");
    }
    return {};
}

QString icono(Filtro f)
{
    switch (f) {
    case Filtro::todos: return QStringLiteral("person.2");
    case Filtro::sinPuesto: return QStringLiteral("briefcase");
    case Filtro::sinJefe: return QStringLiteral("person.badge.minus");
    case Filtro::admins: return QStringLiteral("shield.lefthalf.filled");
    case Filtro::enLinea: return QStringLiteral("circle.fill");
    case Filtro::miArea: return QStringLiteral("square.grid.2x2");
    }
    return {};
}

TaColor color(Filtro f)
{
    // The dark value comes first in each pair, the light one second.
    const auto par = [](quint32 oscuro, quint32 claro) { return TaColor(QColor::fromRgb(oscuro), QColor::fromRgb(claro)); };
    switch (f) {
    case Filtro::todos: return par(0x98989D, 0x8E8E93);
    case Filtro::sinPuesto:
    case Filtro::admins: return par(0xFF9230, 0xFF8D28);
    case Filtro::sinJefe: return par(0xFF4245, 0xFF383C);
    case Filtro::enLinea: return par(0x30D158, 0x34C759);
    case Filtro::miArea: return par(0x2DD4BF, 0x14B8A6);
    }
    return {};
}

bool deja(Filtro f, const MiembroDirectorioEmp &m, const QString &miArea)
{
    switch (f) {
    case Filtro::todos: return true;
    // A position made of blanks alone counts as none, and the same holds for the boss below.
    case Filtro::sinPuesto: return TaIdentidad::sinBlancosDeBorde(m.puesto).isEmpty();
    case Filtro::sinJefe: return TaIdentidad::sinBlancosDeBorde(m.reportaA).isEmpty();
    case Filtro::admins: return m.rol == QLatin1String("admin");
    case Filtro::enLinea: return m.online;
    // Without an own area the filter lets nobody through; otherwise an empty area would match
    // every member who has none.
    case Filtro::miArea: return !miArea.isEmpty() && m.area.compare(miArea, Qt::CaseInsensitive) == 0;
    }
    return false;
}

} // namespace FiltrosDirectorio

DirectorioEstadoEmp::DirectorioEstadoEmp(const DirectorioEmpresaStore &directorio, QString miUid, bool soyAdmin)
    : m_directorio(directorio), m_miUid(std::move(miUid)), m_soyAdmin(soyAdmin)
{
}

// Looked up in the store at each call, so it follows changes to the user's own record. Empty when
// the user is not in the directory or has no area.
QString DirectorioEstadoEmp::miArea() const
{
    const auto yo = m_directorio.por(m_miUid);
    return yo ? TaIdentidad::sinBlancosDeBorde(yo->area) : QString();
}

// Joins inputs of the list into one text to compare with the key of the kept result. At revision
// 7, searching "ana" with the name column forward, it starts "7|ana|false|nombre+|", followed by
// the filter and the user's area. The store's revision stands in for the members themselves, which
// spares comparing them.
QString DirectorioEstadoEmp::clavePersonas() const
{
    QString orden;
    if (!ordenTabla.isEmpty())
        orden = OrdenColumnaDirectorio::nombreCampo(ordenTabla.first().campo)
                + (ordenTabla.first().adelante ? QLatin1Char('+') : QLatin1Char('-'));
    return QStringList{QString::number(m_directorio.revision()), busqueda,
                       verBajas ? QStringLiteral("true") : QStringLiteral("false"), orden,
                       OrdenesEmp::texto(rapido), miArea()}
        .join(QLatin1Char('|'));
}

namespace {

// True when the search text is found, ignoring case, in one of the listed fields or skills. An
// empty search finds everyone.
bool encuentra(const MiembroDirectorioEmp &m, const QString &b)
{
    if (b.isEmpty())
        return true;
    for (const QString *t : {&m.nombre, &m.puesto, &m.area, &m.departamento, &m.sucursal, &m.handle, &m.email})
        if (t->contains(b, Qt::CaseInsensitive))
            return true;
    for (const QString &h : m.habilidades)
        if (h.contains(b, Qt::CaseInsensitive))
            return true;
    // A search across two skills ("excel sql") finds them joined by one space.
    return b.contains(QLatin1Char(' ')) && m.habilidades.size() > 1
           && m.habilidades.join(QLatin1Char(' ')).contains(b, Qt::CaseInsensitive);
}

} // namespace

// The reference points at the kept list, whose contents are replaced by the next rebuild, so a
// caller that needs the list for longer must copy it.
const QList<MiembroDirectorioEmp> &DirectorioEstadoEmp::personas() const
{
    const QString clave = clavePersonas();
    if (m_clavePersonas == clave)
        return m_personas;
    const QString area = miArea();
    QList<MiembroDirectorioEmp> r;
    r.reserve(m_directorio.miembros().size());
    // The user's area is read once before the loop, which saves a store lookup for each member.
    for (const MiembroDirectorioEmp &m : m_directorio.miembros())
        if ((verBajas || m.activo) && FiltrosDirectorio::deja(rapido, m, area) && encuentra(m, busqueda))
            r.append(m);
    // The store's order is already by name, forward: that order needs no sort.
    const bool yaOrdenada = ordenTabla.isEmpty()
                            || (ordenTabla.size() == 1 && ordenTabla.first() == OrdenColumnaDirectorio{});
    // The sort is stable, so members equal in every column keep the store's order. The first
    // column with a difference decides.
    if (!yaOrdenada)
        std::stable_sort(r.begin(), r.end(), [&](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) {
            for (const OrdenColumnaDirectorio &o : ordenTabla)
                if (const int c = o.compare(a, b); c != 0)
                    return c < 0;
            return false;
        });
    // The key is stored together with the list it describes; the counter goes up once per rebuild
    // and not when the kept list is returned.
    m_clavePersonas = clave;
    m_personas = std::move(r);
    ++m_recalculosPersonas;
    return m_personas;
}

// Builds on personas(), so search and filter apply to the department and the rest. The boss is
// read straight from the store and appears even when the filter would hide him. Each person lands
// in one section: the set of ids already placed keeps the boss out of the department and both out
// of the rest.
const SeccionesDirectorio &DirectorioEstadoEmp::secciones() const
{
    const QString clave = clavePersonas() + QLatin1Char('|') + m_miUid;
    if (m_claveSecciones == clave)
        return m_secciones;
    SeccionesDirectorio s;
    QSet<QString> fuera;
    const auto yo = m_directorio.por(m_miUid);
    // Someone recorded as his own boss gets no boss section; otherwise he would be taken out of
    // the rest as well.
    if (yo && !yo->reportaA.isEmpty() && yo->reportaA != m_miUid) {
        s.jefe = m_directorio.por(yo->reportaA);
        fuera.insert(yo->reportaA);
    }
    const QString miDepto = yo ? TaIdentidad::sinBlancosDeBorde(yo->departamento) : QString();
    const QList<MiembroDirectorioEmp> &lista = personas();
    if (!miDepto.isEmpty())
        for (const MiembroDirectorioEmp &m : lista)
            if (m.id != m_miUid && !fuera.contains(m.id) && m.departamento.compare(miDepto, Qt::CaseInsensitive) == 0)
                s.miDepartamento.append(m);
    // Marked only after the department is complete, and before the rest is gathered, or its
    // members would appear twice.
    for (const MiembroDirectorioEmp &m : std::as_const(s.miDepartamento))
        fuera.insert(m.id);
    for (const MiembroDirectorioEmp &m : lista)
        if (!fuera.contains(m.id))
            s.resto.append(m);
    m_claveSecciones = clave;
    m_secciones = std::move(s);
    ++m_recalculosSecciones;
    return m_secciones;
}

bool DirectorioEstadoEmp::conSecciones() const
{
    // A search shows one flat list, and testing this first avoids building sections that would not
    // be used.
    if (!busqueda.isEmpty() || modo != lista)
        return false;
    const SeccionesDirectorio &s = secciones();
    return s.jefe.has_value() || !s.miDepartamento.isEmpty();
}

std::optional<MiembroDirectorioEmp> DirectorioEstadoEmp::personaSel() const
{
    // Both an empty and a multiple selection give nobody, so actions on one person are not offered
    // for several.
    if (seleccion.size() != 1)
        return std::nullopt;
    // Only the id is selected, so the record returned is the store's current one.
    return m_directorio.por(*seleccion.cbegin());
}

std::optional<MiembroDirectorioEmp> DirectorioEstadoEmp::puedoDarDeBajaSel() const
{
    auto p = personaSel();
    // Only an administrator gets a result, and never for himself.
    if (!m_soyAdmin || !p || p->id == m_miUid)
        return std::nullopt;
    return p;
}

OrdenColumnaDirectorio::Campo DirectorioEstadoEmp::campoOrden() const
{
    return ordenTabla.isEmpty() ? Campo::nombre : ordenTabla.first().campo;
}

// Replaces all the sort columns by one and keeps the direction of the first: from e-mail backward,
// choosing area gives area backward. With no order set it starts forward.
void DirectorioEstadoEmp::setCampoOrden(Campo c)
{
    const bool adelante = ordenTabla.isEmpty() || ordenTabla.first().adelante;
    ordenTabla = {OrdenColumnaDirectorio{c, adelante}};
}

QString DirectorioEstadoEmp::subtitulo() const
{
    const qsizetype n = personas().size();
    // Counts the members left after search and filter; 0 takes the plural, as in "0 personas".
    return QString::number(n) + (n == 1 ? QStringLiteral(" persona") : QStringLiteral(" personas"));
}

namespace TextosDirectorio {

namespace {

QString celda(QString v)
{
    // A tab or a line break inside a value would move every later column: it becomes a space.
    for (QChar &c : v)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028)
            || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return v;
}

} // namespace

// Tab-separated, with a header line first and no line break at the end; an empty list gives the
// header alone.
QString csvDe(const QList<MiembroDirectorioEmp> &miembros)
{
    QStringList lineas;
    lineas.reserve(miembros.size() + 1);
    QStringList cabecera;
    for (Campo c : OrdenColumnaDirectorio::campos())
        cabecera << OrdenColumnaDirectorio::tituloCampo(c);
    lineas << cabecera.join(QLatin1Char('\t'));
    for (const MiembroDirectorioEmp &m : miembros) {
        // The values must stay in the order of campos(), which the header follows. A missing level
        // leaves an empty cell, so the later columns do not shift. The state here is only active
        // or not, without the online value the table shows.
        const QStringList campos{celda(m.nombre),
                                 celda(m.puesto),
                                 celda(m.area),
                                 celda(m.departamento),
                                 celda(m.sucursal),
                                 m.nivel ? QStringLiteral("N%1").arg(*m.nivel) : QString(),
                                 celda(m.email),
                                 celda(m.telefono),
                                 m.activo ? QStringLiteral("Activo") : QStringLiteral("Baja")};
        lineas << campos.join(QLatin1Char('\t'));
    }
    return lineas.join(QLatin1Char('\n'));
}

// One line per member, with empty values skipped so that no separator is left hanging: a name and
// an e-mail alone give "name · e-mail".
QString textoDe(const QList<MiembroDirectorioEmp> &miembros)
{
    QStringList lineas;
    for (const MiembroDirectorioEmp &m : miembros) {
        QStringList partes;
        for (const QString *v : {&m.nombre, &m.puesto, &m.email, &m.telefono})
            if (!v->isEmpty())
                partes << *v;
        lineas << partes.join(QStringLiteral(" · "));
    }
    return lineas.join(QLatin1Char('\n'));
}

// Members without an address are skipped, which avoids empty entries between commas.
QString correosDe(const QList<MiembroDirectorioEmp> &miembros)
{
    QStringList r;
    for (const MiembroDirectorioEmp &m : miembros)
        if (!m.email.isEmpty())
            r << m.email;
    return r.join(QStringLiteral(", "));
}

QString enlaceCorreo(const QString &correo)
{
    // Encoded whole: an address with "?", "&" or "%" cannot add a subject, a body or recipients.
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(correo.trimmed(), "@"));
}

QString cifrasTelefono(const QString &telefono)
{
    // By whole characters: a digit of another script, one beyond the basic plane or one with a
    // mark on it is kept as it was written, and a "+" stays wherever the member put it.
    QString t;
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, telefono);
    // toNextBoundary() returns -1 past the end, which makes b smaller than a and ends the loop; an
    // empty number never enters it.
    for (qsizetype a = 0, b = letras.toNextBoundary(); b > a; a = b, b = letras.toNextBoundary()) {
        const QStringView letra = QStringView(telefono).mid(a, b - a);
        // The first code point decides for the whole character, so its marks go with it. Spaces,
        // brackets and hyphens drop out: "(55) 12-34" gives "551234".
        const char32_t primero = letra.toUcs4().value(0);
        if (letra == u"+" || QChar::isNumber(primero))
            t += letra;
    }
    return t;
}

QString enlaceTelefono(const QString &telefono)
{
    // The "+" is exempt from the encoding, which would otherwise write it as "%2B".
    return QStringLiteral("tel:") + QString::fromLatin1(QUrl::toPercentEncoding(cifrasTelefono(telefono), "+"));
}

// Qt buttons read a single "&" as the mark of a shortcut letter and show "&&" as one, so "Ventas &
// Compras" has to be passed as "Ventas && Compras".
QString textoDeBoton(const QString &texto)
{
    QString r = texto;
    return r.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace TextosDirectorio
