#pragma once
// The company text view: a long company text (an article's body, a record's notes) drawn line by
// line as lineasFormateadasEmp reads it: titles in three sizes, bullets and numbered items
// indented by level with their marker, ordinary lines, inline styles and links in the company's
// accent. A click on a link opens it through the link filter (a link whose text could mislead asks
// first); the pointer shows a hand over links. Its height follows its width. At most
// kLineasMaximas lines are laid out (what other members write is bounded here).
//
// A long text (more than kUnidadesDeUnaVez UTF-16 units) is laid out in pieces: a line longer than
// kTrozo is cut into pieces at a space (its formats and links carried over), set one under another
// as one paragraph. The first screen's pieces are laid out when its height is first asked and the
// rest in slices of the event loop, a few milliseconds each, the height of what is not laid out yet
// estimated from its length until the last slice, which gives the exact height; a paint, a click or
// a question about a line further on lays out up to it at once. GUI thread only.
#include "company/comun/TextoFormateadoEmp.h"

#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class QTextLayout;

class TextoFormateadoVistaEmp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineasMaximas = 2000;
    static constexpr qsizetype kUnidadesDeUnaVez = 8000;
    static constexpr qsizetype kTrozo = 1000;

    explicit TextoFormateadoVistaEmp(const QString &texto = {}, QWidget *parent = nullptr);
    ~TextoFormateadoVistaEmp() override;
    void setTexto(const QString &texto);
    const QString &texto() const { return m_texto; }
    // Its lines, a long line as its pieces.
    const QList<LineaFormateada> &lineas() const { return m_lineas; }
    // Whether everything is laid out for the current width (a long text after its slices).
    bool dispuestoEntero() const;
    // The link under a point, if any.
    std::optional<QUrl> enlaceEn(const QPoint &punto) const;
    // Where a line's content starts (tests click it).
    QRectF rectLinea(int indice) const;
    // Where a bullet's marker is drawn; empty for a line without one.
    QRectF rectMarca(int indice) const;

    // What a click on a link calls (the link filter; tests replace it).
    static std::function<void(const QUrl &url, bool dudoso, QWidget *padre)> &abridor();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    struct Dispuesta {
        std::unique_ptr<QTextLayout> capa;
        QPointF origen;
        qreal alto = 0;
        QString marca;
        QPointF origenMarca;
        QFont fuente;
    };
    // Lays out, for `ancho`, the pieces that start above `hastaY` (all of them for a short text).
    void disponer(int ancho, qreal hastaY = std::numeric_limits<qreal>::max()) const;
    void disponerUna() const;
    // The height of the pieces from `desde` on, told from their length without laying them out.
    qreal estimado(int ancho, std::size_t desde) const;
    void seguirDisponiendo();
    const TaMotorFormato::TaRunFormato *runEn(const QPoint &punto) const;

    QString m_texto;
    QList<LineaFormateada> m_lineas;
    std::vector<bool> m_continua;   // a piece going on with the line above (no marker, no gap)
    bool m_largo = false;           // laid out in pieces (see above)
    mutable std::vector<Dispuesta> m_dispuestas;   // the pieces laid out so far, in order
    mutable int m_anchoDispuesto = -1;
    mutable bool m_oscuroDispuesto = false;
    mutable qreal m_y = 0;          // where the next piece goes
    mutable qreal m_alto = 0;
    class QTimer *m_tanda = nullptr;
};
