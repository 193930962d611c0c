/*
 * Finds a usable speech model on disk for a given locale. elegir turns the locale into folder
 * names through nombres and tries each one with leer, which runs the bounded walk in buscar and
 * accepts a folder only when all three paths were filled in. The system folder comes last and only
 * for an English locale. Nothing is remembered between calls, so each one walks the disk again.
 */
#include "media/voz/TaModeloVoz.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The starting folder is level 0, so buscar reads four levels in all: that folder and those up to
// three below it.
constexpr int kProfundidad = 3;

bool esAcustico(const QDir &d)
{
    return QFileInfo(d.filePath(QStringLiteral("mdef"))).isFile();
}

bool esDiccionario(const QFileInfo &f)
{
    const QString n = f.fileName().toLower();
    return f.isFile() && (n.endsWith(QLatin1String(".dict")) || n.endsWith(QLatin1String(".dic")));
}

bool esLenguaje(const QFileInfo &f)
{
    const QString n = f.fileName().toLower();
    return f.isFile() && !n.contains(QLatin1String("phone"))
           && (n.endsWith(QLatin1String(".lm.bin")) || n.endsWith(QLatin1String(".lm")) || n.endsWith(QLatin1String(".dmp")));
}

// Looks for the three parts, breadth first, so the shallowest of each wins; names in order so
// the choice is the same every time.
void buscar(const QString &raiz, TaModeloVoz &m)
{
    QStringList nivel{raiz};
    for (int p = 0; p <= kProfundidad && !nivel.isEmpty(); ++p) {
        QStringList siguiente;
        for (const QString &c : std::as_const(nivel)) {
            const QDir d(c);
            // A folder is tested when it is visited, not when it is listed, so the starting folder
            // itself can be the acoustic model.
            if (m.acustico.isEmpty() && esAcustico(d))
                m.acustico = d.absolutePath();
            const QFileInfoList entradas = d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &f : entradas) {
                if (f.isDir())
                    siguiente << f.absoluteFilePath();
                else if (m.diccionario.isEmpty() && esDiccionario(f))
                    m.diccionario = f.absoluteFilePath();
                else if (m.lenguaje.isEmpty() && esLenguaje(f))
                    m.lenguaje = f.absoluteFilePath();
            }
        }
        nivel = siguiente;
    }
}

} // namespace

QString TaModeloVoz::carpetaModelos()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tandelo/modelos");
}

QString TaModeloVoz::carpetaSistemaIngles()
{
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

QStringList TaModeloVoz::nombres(const QLocale &l)
{
    if (l.language() == QLocale::C || l.language() == QLocale::AnyLanguage)
        return {};
    const QString idioma = QLocale::languageToCode(l.language()).toLower();
    QStringList r;
    if (l.territory() != QLocale::AnyTerritory)
        r << idioma + u'-' + QLocale::territoryToCode(l.territory()).toLower();
    r << idioma;
    return r;
}

std::optional<TaModeloVoz> TaModeloVoz::leer(const QString &carpeta, const QString &idioma)
{
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        return std::nullopt;
    TaModeloVoz m;
    m.idioma = idioma;
    buscar(carpeta, m);
    if (m.acustico.isEmpty() || m.diccionario.isEmpty() || m.lenguaje.isEmpty())
        return std::nullopt;
    return m;
}

std::optional<TaModeloVoz> TaModeloVoz::elegir(const QLocale &idioma, const QString &modelos, const QString &sistemaIngles)
{
    // An empty path is skipped because QDir would take it as the current directory. A folder with
    // a part missing does not end the search: with es_MX, an incomplete "es-mx" still lets "es" be
    // tried.
    if (!modelos.isEmpty())
        for (const QString &n : nombres(idioma))
            if (auto m = leer(QDir(modelos).filePath(n), n))
                return m;
    // Any English locale gets here, so en_GB with no folder of its own ends up with the US model,
    // and idioma then says "en-us", not the user's region.
    if (idioma.language() == QLocale::English && !sistemaIngles.isEmpty())
        return leer(sistemaIngles, QStringLiteral("en-us"));
    return std::nullopt;
}

QLocale TaModeloVoz::preferidoDelSistema()
{
    const QLocale sistema = QLocale::system();
    const QStringList idiomas = sistema.uiLanguages();
    return idiomas.isEmpty() ? sistema : QLocale(idiomas.first());
}
