#pragma once
// The static placeholder of a list that is loading: `filas` rows of a circle and three capsule
// bars in the faint skeleton colour (white or black at alpha 0x14), drawn at 55 % opacity, at the
// top. One accessible element, "Cargando chats"; takes no clicks. GUI thread only.
#include <QWidget>

class TaEsqueletoLista : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 50;   // 34 + 8 above and below
    explicit TaEsqueletoLista(int filas, QWidget *parent = nullptr);

    int filas() const { return m_filas; }
    // The widths of row i's first and second bar.
    static int anchoPrimera(int i) { return i % 2 ? 96 : 130; }
    static int anchoSegunda(int i) { return i % 3 == 0 ? 190 : 150; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_filas;
};
