#pragma once
// How the logo's artwork is drawn into its square: fitted inside it, keeping its proportions,
// centred. TaLogo paints it so, and the build-time drawing (GenerarLogo.cpp) draws it so, so that
// the drawn images are the same pixels. Header only: the generator links Qt Gui alone.
#include <QImage>
#include <QPainter>
#include <QRectF>

inline void taDibujarLogo(QPainter &p, const QImage &arte, double lado)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF cuadro(0, 0, lado, lado);
    QRectF destino(QPointF(0, 0), QSizeF(arte.size()).scaled(cuadro.size(), Qt::KeepAspectRatio));
    destino.moveCenter(cuadro.center());
    p.drawImage(destino, arte);
}
