/*
 * Converts the company card between its stored form, the editor's texts, plain text to share and
 * link addresses, and compares brand colours. The editor's trip starts in TextosFichaEmp::de and
 * ends in fichaEditadaEmp; both walk one table of field pairs, while the activities are joined and
 * cut separately. The functions keep no state, and an optional result without a value means there
 * is nothing to link.
 */
#include "company/resumen/FichaEmp.h"

#include "company/directorio/DirectorioEstadoEmp.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"

#include <QChar>

#include <array>
#include <utility>

// "@@ana" and "ana" both give "@ana"; an empty handle gives a lone "@", which is why fichaTextoEmp
// checks for empty first.
QString empConArroba(const QString &handle)
{
    qsizetype i = 0;
    while (i < handle.size() && handle.at(i) == u'@')
        ++i;
    return QLatin1Char('@') + handle.mid(i);
}

QString fichaTextoEmp(const EmpresaInfo &i)
{
    const auto linea = [](const QString &rotulo, const QString &valor) {
        return valor.isEmpty() ? QString() : rotulo + valor;
    };
    // An empty string marks a part to leave out. The line feed that starts the description adds to
    // the one from the join and makes the blank line above it.
    const QStringList partes{
        i.nombre,
        i.handle.isEmpty() ? QString() : empConArroba(i.handle),
        i.industria,
        i.descripcion.isEmpty() ? QString() : QStringLiteral("\nDescripción: ") + i.descripcion,
        linea(QStringLiteral("Misión: "), i.mision),
        linea(QStringLiteral("Visión: "), i.vision),
        i.actividades.isEmpty() ? QString() : QStringLiteral("Actividades: ") + i.actividades.join(QStringLiteral(", ")),
        linea(QStringLiteral("Sitio: "), i.sitio),
        linea(QStringLiteral("Teléfono: "), i.telefono),
        linea(QStringLiteral("Dirección: "), i.direccion),
    };
    QStringList r;
    for (const QString &p : partes)
        if (!p.isEmpty())
            r.append(p);
    return r.join(QLatin1Char('\n'));
}

std::optional<QUrl> urlSitioEmp(const QString &sitio)
{
    // Spaces and tabs only: a line break is part of what was typed.
    QString t = taSinEspaciosNiTabs(sitio);
    if (t.isEmpty())
        return std::nullopt;
    if (!t.contains(QStringLiteral("://")))
        t.prepend(QStringLiteral("https://"));
    // Strict parsing refuses characters a URL may not hold instead of quietly correcting them.
    const QUrl u(t, QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

std::optional<QUrl> urlTelefonoEmp(const QString &telefono)
{
    // The same address as a member's "Llamar": one rule for what a phone keeps.
    if (TextosDirectorio::cifrasTelefono(telefono).isEmpty())
        return std::nullopt;
    const QUrl u(TextosDirectorio::enlaceTelefono(telefono), QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    return u;
}

// " venta, , renta" gives "venta" and "renta". The comma always separates, so an activity that
// holds one comes back as two.
QStringList actividadesDeTextoEmp(const QString &texto)
{
    QStringList r;
    for (const QString &pieza : texto.split(QLatin1Char(','))) {
        const QString t = TaIdentidad::sinBlancosDeBorde(pieza);
        if (!t.isEmpty())
            r.append(t);
    }
    return r;
}

QString textoDeActividadesEmp(const QStringList &actividades)
{
    return actividades.join(QStringLiteral(", "));
}

namespace {

// The card's texts the editor takes as typed, each beside its field of the card (the activities,
// a list on the card, go apart).
constexpr std::array kTextosComoSon{
    std::pair{&TextosFichaEmp::nombre, &EmpresaInfo::nombre},
    std::pair{&TextosFichaEmp::industria, &EmpresaInfo::industria},
    std::pair{&TextosFichaEmp::mision, &EmpresaInfo::mision},
    std::pair{&TextosFichaEmp::vision, &EmpresaInfo::vision},
    std::pair{&TextosFichaEmp::descripcion, &EmpresaInfo::descripcion},
    std::pair{&TextosFichaEmp::sitio, &EmpresaInfo::sitio},
    std::pair{&TextosFichaEmp::telefono, &EmpresaInfo::telefono},
    std::pair{&TextosFichaEmp::direccion, &EmpresaInfo::direccion},
};

} // namespace

TextosFichaEmp TextosFichaEmp::de(const EmpresaInfo &i)
{
    // Each row pairs two member pointers, so a text added to the table is copied both here and in
    // fichaEditadaEmp.
    TextosFichaEmp t;
    for (const auto &[texto, campo] : kTextosComoSon)
        t.*texto = i.*campo;
    t.actividades = textoDeActividadesEmp(i.actividades);
    return t;
}

EmpresaInfo fichaEditadaEmp(const EmpresaInfo &original, const TextosFichaEmp &t)
{
    // Starting from a copy keeps what the editor has no text for, such as the handle, the opening
    // hours and the lists of industries.
    EmpresaInfo r = original;
    for (const auto &[texto, campo] : kTextosComoSon)
        r.*campo = t.*texto;
    r.actividades = actividadesDeTextoEmp(t.actividades);
    return r;
}

bool mismoColorEmp(std::optional<quint32> a, std::optional<quint32> b)
{
    // With one side missing they are equal only if the other is missing too; past this point both
    // can be read.
    if (!a || !b)
        return !a && !b;
    return (*a & 0xFFFFFFu) == (*b & 0xFFFFFFu);
}

int distancia2ColorEmp(quint32 a, quint32 b)
{
    // Each byte becomes an int before subtracting, since an unsigned difference would wrap. The
    // largest sum, 3 × 255² = 195075, fits easily.
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

QList<quint32> otrosColoresDelLogoEmp(std::optional<quint32> actual, const QList<quint32> &delLogo)
{
    QList<quint32> r;
    if (!actual)
        return r;
    // The limit is 48², the same one that keeps the logo's colours apart in taColoresDeLogo. A
    // difference of 48 in a single channel is kept; 47 gives 2209 and is left out.
    for (const quint32 c : delLogo)
        if (distancia2ColorEmp(c, *actual) >= 2304)
            r.append(c);
    return r;
}
