/*
 * Turns article records into the Spanish texts and small decisions the wiki's views show, without
 * keeping any state. The current time, the directory entry and the chosen values come in as
 * arguments, so the functions ask no store for them. The row functions feed the list's layout, and
 * the editor functions return new strings or values instead of changing what they receive.
 */
#include "company/wiki/TextosWiki.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"

#include "company/comun/TextoFormateadoEmp.h"
#include "theme/texto/TaFechaIcu.h"

#include <algorithm>

namespace TextosWiki {

namespace {
const QString kSep = QStringLiteral(" \u00b7 ");

} // namespace

QString nombrePersona(const QString &copia, const std::optional<MiembroDirectorioEmp> &ficha, const QString &siNada)
{
    return nombreVisibleEmp(copia, ficha ? ficha->nombre : QString(), ficha ? ficha->handle : QString(), siNada);
}

QString metadatos(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor, const QDateTime &ahora)
{
    // The type is always there and the other parts join only when known, so an article without
    // author or date shows just \"Guía\", with no loose separator.
    QStringList partes{WikiTipo::nombre(a.tipo)};
    if (const QString n = nombrePersona(a.autor, autor, QString()); !n.isEmpty())
        partes.append(n);
    if (a.actualizado)
        partes.append(taFechaRelativaNumerica(*a.actualizado, ahora));
    return partes.join(kSep);
}

QString previa(const ArticuloWiki &a)
{
    qsizetype inicio = 0;
    while (inicio < a.contenido.size() && a.contenido.at(inicio).isSpace())
        ++inicio;
    // The slice takes 1001 units, one above the limit given with it, so a longer body still
    // arrives as longer than that limit. Markers are removed while the line breaks remain, and
    // only then are the lines joined.
    QString p = sinMarcadoresEmp(TaIdentidad::acotado(a.contenido.mid(inicio, kFuentePrevia + 1), kFuentePrevia));
    p.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TaIdentidad::acotado(p.trimmed(), kLargoPrevia);
}

bool restringido(const ArticuloWiki &a)
{
    return a.visibilidadModo != QLatin1String("todos") && !a.visibilidadValores.isEmpty();
}

QString ayudaAdjuntos(qsizetype n)
{
    return QString::number(n) + QStringLiteral(" adjunto") + (n == 1 ? QString() : QStringLiteral("s"));
}

QString ayudaVersiones(qsizetype n)
{
    // The plural loses the accent: "versiones", never "versiónes".
    const bool uno = n == 1;
    return QString::number(n) + (uno ? QStringLiteral(" versión guardada") : QStringLiteral(" versiones guardadas"));
}

bool esNueva(const ArticuloWiki &a, const QDateTime &ahora)
{
    // The limit is 24 hours in milliseconds and is exclusive: 23 h 59 min is 86,340,000 and counts
    // as new, exactly 24 h does not. An article without a date is never new.
    return a.actualizado && a.actualizado->msecsTo(ahora) < 86'400'000;
}

QString porAutor(const ArticuloWiki &a, const std::optional<MiembroDirectorioEmp> &autor)
{
    const QString n = nombrePersona(a.autor, autor, QString());
    return n.isEmpty() ? QString() : QStringLiteral("Por ") + n;
}

// The letters are an ICU skeleton: they name the fields wanted, while the locale decides their
// order, punctuation and 12- or 24-hour clock.
QString fechaLarga(const QDateTime &fecha) { return taFechaConEsqueleto(fecha, QStringLiteral("dMMMMyjm")); }
QString fechaLargaCorta(const QDateTime &fecha) { return taFechaConEsqueleto(fecha, QStringLiteral("dMMMyjm")); }
QString fechaDia(const QDateTime &fecha) { return taFechaConEsqueleto(fecha, QStringLiteral("dMMMy")); }

QString tituloVersiones(qsizetype n)
{
    return QStringLiteral("Historial de versiones (") + QString::number(n) + QLatin1Char(')');
}

std::optional<VersionWiki> versionMostrada(const ArticuloWiki &a, const std::optional<QString> &seleccion)
{
    // With no choice made, the first version is the newest, as mapear orders them. A chosen id
    // that no longer exists gives none rather than falling back to the newest.
    if (!seleccion)
        return a.versiones.isEmpty() ? std::nullopt : std::optional<VersionWiki>(a.versiones.front());
    for (const VersionWiki &v : a.versiones)
        if (v.id == *seleccion)
            return v;
    return std::nullopt;
}

QString insertarPrefijo(const QString &contenido, const QString &prefijo)
{
    // With the prefix \"- \", \"a\" becomes \"a\\n- \", while an empty text or one already ending
    // in a line break gets no extra break.
    QString r = contenido;
    if (!r.isEmpty() && !r.endsWith(QLatin1Char('\n')))
        r += QLatin1Char('\n');
    return r + prefijo;
}

QString insertarMarcador(const QString &contenido, const QString &marca)
{
    return contenido + marca + QStringLiteral("texto") + marca;
}

QString resumenVisibilidad(const QString &modo, qsizetype valores)
{
    // A mode without values reads as open to everyone, in line with restringido and modoAGuardar.
    // \"areas\" with 3 values gives \"Áreas · 3\".
    if (modo == QLatin1String("todos") || valores == 0)
        return QStringLiteral("Todos los miembros");
    return WikiVisibilidad::nombre(modo) + kSep + QString::number(valores);
}

QString modoAGuardar(const QString &modo, const QSet<QString> &valores)
{
    return valores.isEmpty() ? QStringLiteral("todos") : modo;
}

QStringList valoresAGuardar(const QSet<QString> &valores)
{
    QStringList r(valores.begin(), valores.end());
    // A QSet has no fixed order, so sorting makes the same choice always produce the same list.
    std::sort(r.begin(), r.end());
    return r;
}

bool puedeGuardar(const QString &titulo, bool subiendo) { return !subiendo && !taSinBlancosNiTabs(titulo).isEmpty(); }

QString avisoPendiente(bool subiendo, int enCola, bool *naranja)
{
    // Written before the returns, so the caller's flag is set in every case. A running upload
    // outranks waiting files and keeps the flag false.
    if (naranja)
        *naranja = !subiendo && enCola > 0;
    if (subiendo)
        return QStringLiteral("Espera a que termine la subida para guardar.");
    if (enCola == 1)
        return QStringLiteral("Falta subir 1 archivo: si guardas ahora, no se adjunta.");
    if (enCola > 1)
        return QStringLiteral("Faltan ") + QString::number(enCola) + QStringLiteral(" archivos: si guardas ahora, no se adjuntan.");
    return {};
}

QString docIdNuevo(qint64 msDesde1970) { return QStringLiteral("nuevo_") + QString::number(msDesde1970); }

QString bannerRestaurar(const VersionWiki &v, const QList<MiembroDirectorioEmp> &equipo)
{
    // Stays empty when no team member has the version's uid, and nombrePersona then works from the
    // name stored with the version.
    std::optional<MiembroDirectorioEmp> ficha;
    for (const MiembroDirectorioEmp &m : equipo)
        if (m.id == v.porUid) {
            ficha = m;
            break;
        }
    const QString autor = nombrePersona(v.porNombre, ficha, QStringLiteral("Sin nombre"));
    // A version without a date drops the separator together with the day.
    const QString fecha = v.ts ? kSep + fechaDia(*v.ts) : QString();
    return QStringLiteral("Restaurando la versión de ") + autor + fecha +
           QStringLiteral(". Revísala y guarda: la versión actual se apila en el historial, no se pierde.");
}

QString subtitulo(qsizetype articulos)
{
    return QString::number(articulos) + QStringLiteral(" artículo") + (articulos == 1 ? QString() : QStringLiteral("s"));
}

QString tituloBorrar(const QString &titulo)
{
    return QStringLiteral("¿Eliminar \u201c") + titulo + QStringLiteral("\u201d?");
}

} // namespace TextosWiki
