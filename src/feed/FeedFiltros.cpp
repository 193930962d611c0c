/*
 * Decides which wall posts are shown and in what order, and supplies the ids, labels, icons and
 * colours that go with the filters and sections. feedFiltrar picks a source list, drops posts by
 * blocked author, audience, filter and search text, and sorts the rest with feedAntes. Filter and
 * order values are used directly as indexes into the tables here, so tables and enums must change
 * together.
 */
#include "feed/FeedFiltros.h"

#include <algorithm>

namespace {

struct InfoFiltro {
    const char *id;
    // Read as UTF-8 because labels such as "Míos" go beyond ASCII; the other two columns are read
    // as Latin-1.
    const char *etiqueta;
    const char *icono;
};
// Row n describes the FeedFiltro whose value is n. The lookups do not check bounds, so a new
// filter needs its row at the matching position.
constexpr std::array<InfoFiltro, 13> kInfo = {{
    {"todo", "Todo", "square.stack"},
    {"fijados", "Fijados", "pin"},
    {"sinConfirmar", "Sin confirmar", "checkmark.seal"},
    {"comunicados", "Comunicados", "megaphone"},
    {"noticias", "Noticias", "newspaper"},
    {"logros", "Logros", "trophy"},
    {"eventos", "Eventos", "calendar"},
    {"bienvenidas", "Bienvenidas", "hand.wave"},
    {"reconocimientos", "Reconocimientos", "rosette"},
    {"conFoto", "Con foto", "photo"},
    {"dirigidas", "Dirigidas a alguien", "person.2.badge.gearshape"},
    {"guardados", "Guardados", "bookmark"},
    {"mios", "Míos", "person.crop.circle"},
}};

// Indexed by the value of FeedOrden, under the same rule as the table above.
constexpr std::array<const char *, 5> kOrdenes = {"recientes", "antiguas", "comentadas", "reaccionadas", "confirmadas"};

// A binary search can miss a uid that is present if the list is not sorted, so use it only on
// lists with that guarantee.
bool contiene(const QStringList &l, const QString &x)
{
    return std::binary_search(l.begin(), l.end(), x);   // the mapper keeps them sorted
}

// Newest first; a missing time is the distant past.
bool masNuevo(const FeedPost &a, const FeedPost &b)
{
    // When both times are missing neither post comes first, which keeps the comparison consistent
    // for sorting.
    if (!a.ts || !b.ts)
        return a.ts.has_value() && !b.ts.has_value();
    return *a.ts > *b.ts;
}

} // namespace

QString feedIdFiltro(FeedFiltro f)
{
    return QString::fromLatin1(kInfo[size_t(f)].id);
}

QString feedEtiquetaFiltro(FeedFiltro f)
{
    return QString::fromUtf8(kInfo[size_t(f)].etiqueta);
}

QString feedIconoFiltro(FeedFiltro f)
{
    return QString::fromLatin1(kInfo[size_t(f)].icono);
}

// The match is exact and case-sensitive; an unknown id gives no filter, and the caller chooses
// what to fall back on.
std::optional<FeedFiltro> feedFiltroDe(const QString &id)
{
    for (FeedFiltro f : kFeedFiltros)
        if (id == QLatin1String(kInfo[size_t(f)].id))
            return f;
    return std::nullopt;
}

bool feedAcepta(FeedFiltro f, const FeedPost &p, const QString &miUid)
{
    switch (f) {
    case FeedFiltro::todo: return true;
    case FeedFiltro::fijados: return p.fijada;
    case FeedFiltro::sinConfirmar: return p.esComunicado && !contiene(p.lecturas, miUid);
    case FeedFiltro::comunicados: return p.esComunicado;
    case FeedFiltro::noticias: return p.tipo == QLatin1String("noticia");
    case FeedFiltro::logros: return p.tipo == QLatin1String("logro");
    case FeedFiltro::eventos: return p.tipo == QLatin1String("evento");
    case FeedFiltro::bienvenidas: return p.tipo == QLatin1String("bienvenida");
    case FeedFiltro::reconocimientos: return p.esReconocimiento;
    // A post whose picture is still uploading, or failed to, counts as having one even though it
    // has no address yet.
    case FeedFiltro::conFoto: return !p.imagenUrl.isEmpty() || p.subiendo || p.falloSubida;
    case FeedFiltro::dirigidas: return p.audienciaTipo == QLatin1String("personas");
    case FeedFiltro::guardados: return contiene(p.guardados, miUid);
    case FeedFiltro::mios: return p.autorUid == miUid;
    }
    return false;
}

QString feedIdOrden(FeedOrden o)
{
    return QString::fromLatin1(kOrdenes[size_t(o)]);
}

std::optional<FeedOrden> feedOrdenDe(const QString &id)
{
    for (FeedOrden o : kFeedOrdenes)
        if (id == QLatin1String(kOrdenes[size_t(o)]))
            return o;
    return std::nullopt;
}

bool feedAntes(FeedOrden o, const FeedPost &a, const FeedPost &b)
{
    // Pinned posts lead under every order, oldest first included; the chosen order applies within
    // each of the two groups.
    if (a.fijada != b.fijada)
        return a.fijada;
    // The larger count goes first and a tie falls back to the newer post: 5 comes before 3, while
    // 4 against 4 is settled by time.
    const auto porCuenta = [&](qint64 x, qint64 y) { return x != y ? x > y : masNuevo(a, b); };
    switch (o) {
    case FeedOrden::recientes: return masNuevo(a, b);
    case FeedOrden::antiguas:
        // Not simply masNuevo reversed: posts without a time go last here too, where a plain
        // reversal would put them first.
        if (!a.ts || !b.ts)
            return a.ts.has_value() && !b.ts.has_value();
        return *a.ts < *b.ts;
    case FeedOrden::comentadas: return porCuenta(a.comentarios, b.comentarios);
    case FeedOrden::reaccionadas: return porCuenta(a.likes.size(), b.likes.size());
    case FeedOrden::confirmadas: return porCuenta(a.lecturas.size(), b.lecturas.size());
    }
    return false;
}

QString feedIdSeccion(FeedSeccion s)
{
    return s == FeedSeccion::muro ? QStringLiteral("Muro") : QStringLiteral("Cultura");
}

QString feedTituloCultura(FeedCulturaSeccion s)
{
    switch (s) {
    case FeedCulturaSeccion::empleado: return QStringLiteral("Empleado del mes");
    case FeedCulturaSeccion::celebraciones: return QStringLiteral("Hoy celebramos");
    case FeedCulturaSeccion::animo: return QStringLiteral("Ánimo de hoy");
    case FeedCulturaSeccion::equipo: return QStringLiteral("Ánimo del equipo");
    case FeedCulturaSeccion::tendencia: return QStringLiteral("Tendencia del clima");
    case FeedCulturaSeccion::reconocimientos: return QStringLiteral("Reconocimientos");
    }
    return {};
}

std::array<quint32, 2> feedColorCultura(FeedCulturaSeccion s)
{
    switch (s) {
    case FeedCulturaSeccion::empleado:
    case FeedCulturaSeccion::reconocimientos: return {0xFFFF9230, 0xFFFF8D28};
    case FeedCulturaSeccion::celebraciones: return {0xFFDB34F2, 0xFFCB30E0};
    case FeedCulturaSeccion::animo: return {0xFFFF4245, 0xFFFF383C};
    case FeedCulturaSeccion::equipo: return {0xFF2DD4BF, 0xFF14B8A6};
    case FeedCulturaSeccion::tendencia: return {0xFF30D158, 0xFF34C759};
    }
    return {0, 0};
}

// Strips spaces and tabs at both ends, but no line breaks: two blanks, "ana" and a tab give i = 2
// and j = 5, hence "ana". The i < j tests stop a query of blanks only at an empty string, which
// turns the search off in feedFiltrar.
QString feedRecortarBusqueda(const QString &q)
{
    qsizetype i = 0, j = q.size();
    while (i < j && (q[i] == u' ' || q[i] == u'\t'))
        ++i;
    while (j > i && (q[j - 1] == u' ' || q[j - 1] == u'\t'))
        --j;
    return q.mid(i, j - i);
}

QList<FeedPostPtr> feedFiltrar(const FeedEntradaFiltro &e)
{
    const QString q = feedRecortarBusqueda(e.busqueda);
    // Saved posts come from their own list and still pass feedAcepta below, so one that no longer
    // names the user in guardados drops out. The list chosen must not be null, whereas bloqueados
    // may be.
    const QList<FeedPostPtr> &fuente = e.filtro == FeedFiltro::guardados ? *e.guardados : *e.posts;
    QList<FeedPostPtr> r;
    r.reserve(fuente.size());
    for (const FeedPostPtr &p : fuente) {
        if (!p->autorUid.isEmpty() && e.bloqueados && e.bloqueados->contains(p->autorUid))
            continue;
        // A post aimed at chosen people is kept just for its author and those listed, whatever the
        // filter.
        if (p->audienciaTipo == QLatin1String("personas") && p->autorUid != e.miUid && !p->audienciaUids.contains(e.miUid))
            continue;
        if (!feedAcepta(e.filtro, *p, e.miUid))
            continue;
        // The query is matched as one piece, ignoring case, and a hit in any of the four fields is
        // enough; its words are not searched separately.
        if (!q.isEmpty() && !p->contenido.contains(q, Qt::CaseInsensitive) && !p->autor.contains(q, Qt::CaseInsensitive) &&
            !p->titulo.contains(q, Qt::CaseInsensitive) && !p->paraNombre.contains(q, Qt::CaseInsensitive))
            continue;
        r.append(p);
    }
    // Posts that tie in every respect keep the order of the source list.
    std::stable_sort(r.begin(), r.end(), [&](const FeedPostPtr &a, const FeedPostPtr &b) { return feedAntes(e.orden, *a, *b); });
    return r;
}
