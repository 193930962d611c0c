#pragma once
// The layout of a message bubble's body: the main part takes the bubble's width, and the footer
// (time and receipt marks) sits at its own ideal size in the bottom trailing corner, `espacio`
// below the main part. Only the first two items count; a third is neither measured nor placed.
#include <QLayout>
#include <QList>
#include <QSizeF>

#include <functional>
#include <optional>

// The arithmetic, on sizes. `principal` gives the main part's size for a proposed width (none:
// its ideal size); `pie` is the footer's ideal size, none without a footer.
struct TaBurbujaMedida {
    static QSizeF tamano(std::optional<double> ancho, const std::function<QSizeF(std::optional<double>)> &principal,
                         const std::optional<QSizeF> &pie, double espacio);
    // The rectangles of the main part and the footer inside `caja`.
    static std::pair<QRectF, QRectF> colocar(const QRectF &caja,
                                             const std::function<QSizeF(std::optional<double>)> &principal,
                                             const std::optional<QSizeF> &pie);
};

class TaBurbujaLayout : public QLayout {
    Q_OBJECT
public:
    explicit TaBurbujaLayout(double espacio, QWidget *parent = nullptr);
    ~TaBurbujaLayout() override;

    double espacio() const { return m_espacio; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int i) const override;
    QLayoutItem *takeAt(int i) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect &r) override;

private:
    std::function<QSizeF(std::optional<double>)> principal() const;
    std::optional<QSizeF> pie() const;

    QList<QLayoutItem *> m_items;
    double m_espacio;
};
