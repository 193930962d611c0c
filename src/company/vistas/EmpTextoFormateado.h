#pragma once
// The company text view: a long company text (an article's body, a record's notes) drawn line by
// line as lineasFormateadasEmp reads it: titles in three sizes, bullets and numbered items
// indented by level with their marker, ordinary lines, inline styles and links in the company's
// accent. A click on a link opens it through the link filter (a link whose text could mislead asks
// first); the pointer shows a hand over links. Its height follows its width. At most
// kLineasMaximas lines are laid out (what other members write is bounded here). GUI thread only.
#include "company/TextoFormateadoEmp.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTextLayout;

class EmpTextoFormateado : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineasMaximas = 2000;

    explicit EmpTextoFormateado(const QString &texto = {}, QWidget *parent = nullptr);
    ~EmpTextoFormateado() override;
    void setTexto(const QString &texto);
    const QString &texto() const { return m_texto; }
    const QList<LineaFormateada> &lineas() const { return m_lineas; }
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
    void disponer(int ancho) const;
    const TaMotorFormato::TaRunFormato *runEn(const QPoint &punto) const;

    QString m_texto;
    QList<LineaFormateada> m_lineas;
    mutable std::vector<Dispuesta> m_dispuestas;
    mutable int m_anchoDispuesto = -1;
    mutable bool m_oscuroDispuesto = false;
    mutable qreal m_alto = 0;
};
