#pragma once
// Chat background presets: the product's own, plus the company's when the
// current company has a colour. A person's preference stores the preset's id;
// ids of earlier versions map onto current ones. GUI thread only.
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

struct TaFondoPreset {
    QString id;
    QString nombre;                       // shown to the user
    std::optional<QList<quint32>> grad;   // ARGB values
    std::optional<quint32> solido;
    std::optional<quint32> tinte;
    bool esEmpresa = false;               // the preset that stands for the company
    friend bool operator==(const TaFondoPreset &, const TaFondoPreset &) = default;
};

// The product's presets, "tandelo" first.
const QList<TaFondoPreset> &taFondosCasa();
// The company preset followed by the product's presets (the company's is the default).
const QList<TaFondoPreset> &taFondosConEmpresa();
// Earlier ids and the current ids they became.
const QHash<QString, QString> &taFondosViejos();

// The preset for a stored id, among the company's list when the current
// company has a colour; the first preset when nothing matches.
TaFondoPreset taFondoPor(const std::optional<QString> &id);
