#pragma once
// The modifier keys' names in the shortcuts the menus and tooltips show: "Ctrl", "Mayús" and
// "Alt" ("Ctrl+Mayús+Z"). Qt's Spanish translation spells them out ("Control+Mayúsculas+Z"),
// which made the Edit menu's longest shortcut too wide for the column the menu keeps for it.
// Installed after Qt's own translation, so it is asked first; any other text is left to that one.
#include <QTranslator>

class TaTraductorAtajos : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *contexto, const char *fuente, const char *desambiguacion = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
