#pragma once
// A wrapping plain-text label of what another member wrote (an article's title, a record's
// justification) measured and painted through the shared memo of laid-out texts: QLabel lays its
// whole text out again for each size its layout asks (the hint, the least size, a height for each
// width tried), and Qt's font engine decodes a colour emoji's picture again for each of its glyphs
// every time: a 200-emoji title cost the detail half a second before its first frame. Here each
// word and each emoji is shaped once for every text, and a width asked again is not laid out again.
// Still a QLabel: its text, font, colour (taEstilo), alignment and margins are the label's, and a
// selectable one is selected with the mouse as any label is (QLabel paints it while it has a
// selection). GUI thread only.
#include <QLabel>

#include <memory>

class TaTextoDispuesto;

class EtiquetaDispuestaEmp : public QLabel {
public:
    explicit EtiquetaDispuestaEmp(const QString &texto, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as laid out for `ancho` (tests).
    std::shared_ptr<const TaTextoDispuesto> dispuesto(int ancho) const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // The last layout, for its width, text, font and alignment.
    mutable std::shared_ptr<const TaTextoDispuesto> m_dispuesto;
    mutable int m_ancho = -1;
    mutable QString m_texto;
    mutable QFont m_fuente;
    mutable Qt::Alignment m_alineacion;
};
