/*
 * Gathers the small shared rules of the settings: tones, colours and initials derived from a text,
 * the web address check, the list of backgrounds and the joining texts. Colours and initials go
 * through memo(), which keeps results in two process-wide tables. Backgrounds are looked up by key
 * in a list whose order matters, because its first entry is the fallback. The company's brand
 * colour is read from TaMarcaEmpresa when needed and not stored here.
 */
#include "settings/piezas/AjustesAyudas.h"

#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaMarcaEmpresa.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>
#include <QUrl>

namespace {

// Returns the stored value or computes and stores it. A full table is emptied whole: with a limit
// of 256, the 257th distinct key leaves just itself. The result is a copy because a later call may
// clear the table. There is no lock, so callers must share one thread. They name V explicitly,
// since it could not be deduced from a lambda passed as std::function.
template <class V>
V memo(QHash<QString, V> &tabla, qsizetype limite, const QString &clave, const std::function<V()> &hacer)
{
    if (auto it = tabla.constFind(clave); it != tabla.constEnd())
        return *it;
    if (tabla.size() >= limite)
        tabla.clear();
    V v = hacer();
    tabla.insert(clave, v);
    return v;
}

// A static inside the function is built on first use, so it does not depend on the initialisation
// order of other files.
QHash<QString, TaColor> &tablaUid()
{
    static QHash<QString, TaColor> t;
    return t;
}

QHash<QString, QString> &tablaIniciales()
{
    static QHash<QString, QString> t;
    return t;
}

} // namespace

namespace AjustesTono {
TaColor rojo() { return TaColor::rojo(); }
TaColor verde() { return TaColor::verde(); }
TaColor azul() { return TaColor::azul(); }
TaColor cian() { return TaColor::cian(); }
TaColor morado() { return TaColor::morado(); }
TaColor amarillo() { return TaColor::amarillo(); }
TaColor naranja() { return TaColor::naranja(); }
TaColor gris() { return TaColor::gris(); }
TaColor etiqueta() { return TaColor::etiqueta(); }
TaColor etiqueta2() { return TaColor::etiqueta2(); }
TaColor etiqueta3() { return TaColor::etiqueta3(); }
TaColor relleno() { return TaColor::relleno(); }
TaColor superficie() { return TaColor::superficie(); }
TaColor superficie2() { return TaColor::superficie2(); }
TaColor separador() { return TaColor::separador(); }
TaColor marcaCian() { return TaColor(QColor::fromRgba(0xFF61C2EA)); }
TaColor onMarca() { return TaColor(QColor(Qt::white)); }
// The theme's own memo tables serve these.
TaColor marca() { return TaColor::marca(); }
// The colour is widened to qint64 so that an ARGB value with its top bit set stays positive;
// without a company colour an empty optional is passed on.
TaColor marcaSolida()
{
    const std::optional<quint32> c = TaMarcaEmpresa::compartida().colorMarca();
    return TaColor::marcaSolida(c ? std::optional<qint64>(*c) : std::nullopt);
}
} // namespace AjustesTono

// The key may be any text: AjustesAvatar passes a person's name here.
TaColor ajustesColorUid(const QString &uid)
{
    return memo<TaColor>(tablaUid(), 256, uid, [&uid] { return TaColor(ajustesColorUidArgb(uid)); });
}

// The remainder of the hash picks the entry, so reordering or resizing the palette would give
// existing people another colour. The 8 in the modulo must match the array's size.
QColor ajustesColorUidArgb(const QString &uid)
{
    static const quint32 paleta[8] = {0xFFE0533D, 0xFF2BAE66, 0xFF8E44AD, 0xFFF39C12,
                                      0xFF16A2B8, 0xFFD81B60, 0xFF1F7AE0, 0xFF6C5CE7};
    return QColor::fromRgba(paleta[taHashEstable(uid) % 8]);
}

int ajustesEntradasColorUid() { return int(tablaUid().size()); }

// Takes the first letter of the first two words and ignores the rest: "maría del mar" gives "MD",
// "ana" gives "A", and a blank name gives "?". The regular expression runs only when the name is
// not in the table.
QString ajustesIniciales(const QString &nombre)
{
    return memo<QString>(tablaIniciales(), 256, nombre, [&nombre] {
        const QStringList palabras = nombre.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (palabras.isEmpty())
            return QStringLiteral("?");
        QString r = palabras[0].left(1);
        if (palabras.size() > 1)
            r += palabras[1].left(1);
        return r.toUpper();
    });
}

int ajustesEntradasIniciales() { return int(tablaIniciales().size()); }

bool ajustesEsUrlWeb(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return false;
    const QUrl u(t, QUrl::StrictMode);
    // No user name or password: the service stores no photo address that carries one.
    if (!u.isValid() || u.scheme().isEmpty() || u.host().isEmpty() || !u.userInfo().isEmpty())
        return false;
    const QString esquema = u.scheme().toLower();
    return esquema == QLatin1String("http") || esquema == QLatin1String("https");
}

// The company's entry goes first when there is a brand, and "tandelo" leads otherwise;
// ajustesFondoPor() relies on this for its default. Those two carry no colour of their own, the
// rest a fixed ARGB value.
QList<AjustesFondo> ajustesFondos(bool conMarca)
{
    QList<AjustesFondo> l;
    if (conMarca)
        l.append({QStringLiteral("empresa"), QStringLiteral("Mi empresa"), std::nullopt});
    l.append({QStringLiteral("tandelo"), QStringLiteral("Tandelo"), std::nullopt});
    l.append({QStringLiteral("cielo"), QStringLiteral("Cielo"), 0xFF2CC8FFu});
    l.append({QStringLiteral("menta"), QStringLiteral("Menta"), 0xFF19C89Bu});
    l.append({QStringLiteral("lavanda"), QStringLiteral("Lavanda"), 0xFF8E2DE2u});
    l.append({QStringLiteral("atardecer"), QStringLiteral("Atardecer"), 0xFFFF5E62u});
    l.append({QStringLiteral("durazno"), QStringLiteral("Durazno"), 0xFFFF9500u});
    l.append({QStringLiteral("grafito"), QStringLiteral("Grafito"), 0xFF23232Au});
    return l;
}

// Tries the key as it stands, then its current equivalent if it is an old one, then the first
// entry. "crema" gives "durazno". "empresa_color" maps to "empresa", but without a brand that
// entry is missing from the list, so the result is "tandelo". No key or an unknown one also gives
// the first entry.
AjustesFondo ajustesFondoPor(const std::optional<QString> &clave, bool conMarca)
{
    static const QHash<QString, QString> viejos{{QStringLiteral("clasico"), QStringLiteral("tandelo")},
                                                 {QStringLiteral("crema"), QStringLiteral("durazno")},
                                                 {QStringLiteral("empresa_color"), QStringLiteral("empresa")},
                                                 {QStringLiteral("empresa_mezcla"), QStringLiteral("empresa")},
                                                 {QStringLiteral("empresa_profundo"), QStringLiteral("empresa")}};
    const QList<AjustesFondo> l = ajustesFondos(conMarca);
    auto buscar = [&l](const QString &id) -> std::optional<AjustesFondo> {
        for (const AjustesFondo &f : l)
            if (f.id == id)
                return f;
        return std::nullopt;
    };
    if (clave) {
        if (auto f = buscar(*clave))
            return *f;
        if (auto it = viejos.constFind(*clave); it != viejos.constEnd())
            if (auto f = buscar(*it))
                return *f;
    }
    return l.first();
}

AjustesFondo ajustesFondoPor(const std::optional<QString> &clave)
{
    // The company background is on offer exactly when the company has a brand colour.
    return ajustesFondoPor(clave, TaMarcaEmpresa::compartida().colorMarca().has_value());
}

// The opening sentence is common to both cases and ends in a space because the second is appended
// directly. Without required approval the code lets people in at once, but the @ still waits for
// an administrator.
QString ajustesPieIngreso(bool requiereAprobacion)
{
    const QString enlace = QStringLiteral("Pega el enlace de tu correo de invitación y entras al momento (entra con ese mismo correo). ");
    return enlace + (requiereAprobacion ? QStringLiteral("Con el @ o el código de la empresa, un administrador aprueba tu entrada.")
                                        : QStringLiteral("Con el código de la empresa también entras al momento; con su @, un "
                                                         "administrador aprueba tu entrada."));
}

// The short form of the rule in ajustesPieIngreso(); a change in who needs approval has to be made
// in both.
QString ajustesTextoIngreso(bool requiereAprobacion)
{
    return requiereAprobacion ? QStringLiteral("Un administrador aprueba las solicitudes (con @ o código)")
                              : QStringLiteral("Código: al momento · @: lo aprueba un administrador");
}
