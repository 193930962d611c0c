#pragma once
// The work kit's wrapping row and its chips. `FlujoTrabajo` is a QLayout that places its widgets
// like words in a paragraph (acomodoFlujo, DisposicionKit.h: the same arrangement painters use):
// each at its ideal size, a new line when the next one would not fit, lines top-aligned, exact
// gaps; a child wider than a whole line gets the line when it may shrink (a shrinkable pill).
// `chipTrabajo` makes the kit's chip from the theme's pill in one of its three looks
// (selected wins over solid, solid over the default tint). GUI thread only.
#include "theme/color/TaColor.h"

#include <QLayout>

#include <functional>
#include <optional>

class TaPastilla;

class FlujoTrabajo : public QLayout {
public:
    FlujoTrabajo(double espacioH, double espacioV, QWidget *parent = nullptr);
    ~FlujoTrabajo() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int i) const override;
    QLayoutItem *takeAt(int i) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect &r) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    QList<QSizeF> tamanos() const;
    QList<QLayoutItem *> m_items;
    double m_espacioH;
    double m_espacioV;
};

TaPastilla *chipTrabajo(const QString &texto, const TaColor &color, std::optional<QString> icono = std::nullopt,
                        bool solida = false, bool enSeleccion = false, std::function<void()> accion = {},
                        std::optional<QString> ayuda = std::nullopt, QWidget *parent = nullptr);
