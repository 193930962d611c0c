#pragma once
// A painted text of the company kit that wraps to the width it is given and shows at most a
// fixed number of lines, the last one cut with an ellipsis (the kit's notices, whose reasons and
// messages come from elsewhere and may be long). Its height follows its width; font and colour
// are a style of the type scale and a light/dark pair resolved when painted. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QWidget>

class TextoLineasEmp : public QWidget {
    Q_OBJECT
public:
    TextoLineasEmp(const QString &texto, int maxLineas, TaEstilo estilo, const TaColor &color, QWidget *parent = nullptr);
    void setTexto(const QString &texto);
    const QString &texto() const { return m_texto; }
    void setFuente(const QFont &fuente);
    void setColor(const TaColor &color);
    // The lines shown at a width (the last one elided when the text goes on).
    QStringList lineas(int ancho) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString m_texto;
    int m_max;
    QFont m_fuente;
    TaColor m_color;
};
