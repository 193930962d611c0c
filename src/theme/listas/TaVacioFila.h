#pragma once
// The empty-state row: an optional symbol and a text. GUI thread only.
#include <QWidget>

#include <optional>

class TaVacioFila : public QWidget {
    Q_OBJECT
public:
    TaVacioFila(const QString &texto, std::optional<QString> icono, QWidget *parent = nullptr);
};
