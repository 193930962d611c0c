/*
 * Builds the preset lists and the table of old ids once, on first use, and resolves a stored id
 * against them. The lookup picks its list by the company's current colour on each call, so one
 * stored id can give different presets over time.
 */
#include "theme/color/TaFondoPreset.h"

#include "theme/color/TaMarcaEmpresa.h"

const QList<TaFondoPreset> &taFondosCasa()
{
    // Values go by position: `grad` and `solido` are empty throughout, and only the first entry
    // has no `tinte`.
    static const QList<TaFondoPreset> lista = {
        {QStringLiteral("tandelo"), QStringLiteral("Tandelo"), {}, {}, {}, false},
        {QStringLiteral("cielo"), QStringLiteral("Cielo"), {}, {}, 0xFF2CC8FFu, false},
        {QStringLiteral("menta"), QStringLiteral("Menta"), {}, {}, 0xFF19C89Bu, false},
        {QStringLiteral("lavanda"), QStringLiteral("Lavanda"), {}, {}, 0xFF8E2DE2u, false},
        {QStringLiteral("atardecer"), QStringLiteral("Atardecer"), {}, {}, 0xFFFF5E62u, false},
        {QStringLiteral("durazno"), QStringLiteral("Durazno"), {}, {}, 0xFFFF9500u, false},
        {QStringLiteral("grafito"), QStringLiteral("Grafito"), {}, {}, 0xFF23232Au, false},
    };
    return lista;
}

const QList<TaFondoPreset> &taFondosConEmpresa()
{
    static const QList<TaFondoPreset> lista = [] {
        // The company preset comes first, so it is the default while the company has a colour.
        QList<TaFondoPreset> l{{QStringLiteral("empresa"), QStringLiteral("Mi empresa"), {}, {}, {}, true}};
        l.append(taFondosCasa());
        return l;
    }();
    return lista;
}

const QHash<QString, QString> &taFondosViejos()
{
    // Each value must be a current id, since the lookup follows this table one step only.
    static const QHash<QString, QString> mapa = {
        {QStringLiteral("clasico"), QStringLiteral("tandelo")},
        {QStringLiteral("crema"), QStringLiteral("durazno")},
        {QStringLiteral("empresa_color"), QStringLiteral("empresa")},
        {QStringLiteral("empresa_mezcla"), QStringLiteral("empresa")},
        {QStringLiteral("empresa_profundo"), QStringLiteral("empresa")},
    };
    return mapa;
}

TaFondoPreset taFondoPor(const std::optional<QString> &id)
{
    const QList<TaFondoPreset> &lista =
        TaMarcaEmpresa::compartida().colorMarca() ? taFondosConEmpresa() : taFondosCasa();
    // The pointer refers into a static list, so it stays valid after the search.
    auto buscar = [&lista](const QString &buscado) -> const TaFondoPreset * {
        for (const TaFondoPreset &p : lista)
            if (p.id == buscado)
                return &p;
        return nullptr;
    };
    if (id) {
        if (const TaFondoPreset *p = buscar(*id))
            return *p;
        // "crema" gives "durazno"; "empresa_color" gives "empresa", which is absent from the list
        // without a company colour, so the result is then "tandelo".
        if (const auto it = taFondosViejos().constFind(*id); it != taFondosViejos().cend())
            if (const TaFondoPreset *p = buscar(*it))
                return *p;
    }
    // Neither list is ever empty, which `first()` requires.
    return lista.first();
}
