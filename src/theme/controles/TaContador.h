#pragma once
// A count badge: a capsule with a number, capped (a cap of 99 reads 99+),
// whose number changes with a short rolling transition. Below 1 it draws
// nothing and takes no room (it hides itself). GUI thread only.
#include <QWidget>

class TaValorAnimado;

enum class TaContadorTono { conteo, neutro, alerta, seleccion };

struct TaMedidasContador {
    int tope = 99;              // the largest count shown as such
    double cuerpo = 10;         // size of the number's font (points)
    double ladoCompacto = 15;   // minimum width and height when compact
    double ladoNormal = 17;
    double aireCompacto = 4;    // horizontal padding when compact
    double aireNormal = 5;
};

class TaContador : public QWidget {
    Q_OBJECT
public:
    TaContador(int n, TaContadorTono tono, bool compacto, const TaMedidasContador &medidas = {},
               QWidget *parent = nullptr);

    int n() const { return m_n; }
    // A new count; the digits roll to it unless motion is reduced, or `rodar` is false (a badge
    // shown again for another record reads its count at once, as a new one would).
    void setN(int n, bool rodar = true);

    // What the badge reads: "" below 1, the count, or the cap and "+".
    QString texto() const { return textoDe(m_n); }
    QString textoDe(int n) const;
    bool animando() const;

    QColor tinta() const;
    QColor fondo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The same badge for painting code (list delegates), without the rolling
    // change: its size (empty below 1) and the badge drawn in `r`.
    static QSizeF medir(int n, bool compacto, const TaMedidasContador &medidas = {});
    static void pintar(QPainter &p, const QRectF &r, int n, TaContadorTono tono,
                       const TaMedidasContador &medidas = {});

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QFont fuente() const;

    int m_n;
    int m_anterior;
    TaContadorTono m_tono;
    bool m_compacto;
    TaMedidasContador m_medidas;
    TaValorAnimado *m_paso; // 0 → 1 while the old number rolls out and the new one in
};
