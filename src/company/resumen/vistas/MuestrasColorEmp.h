#pragma once
// The small views that show a company colour (none: the built-in brand blue; only the low 24
// bits count, drawn opaque and as the app paints its accent, TaColor::marcaSolida):
//  - VistaColorEmp: what the swatch and the preview are besides their drawing: the colour and
//    the colour painted;
//  - MuestraColorEmp: a plain circle with a hairline, hidden from assistive tools;
//  - BotonMuestraColorEmp: a pickable 34-point disc (a 28-point swatch; chosen: a checkmark and
//    a ring), its name as tooltip and spoken name, "selected" when chosen;
//  - CasillaColorEmp: a sample over a title and an optional detail, centred;
//  - VistaPreviaColorEmp: a sent message in the colour ("¡Listo! Ya quedó." and the time),
//    spoken as "Vista previa de un mensaje: " and the colour's name.
// GUI thread only.
#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

class VistaColorEmp : public QWidget {
    Q_OBJECT
public:
    std::optional<quint32> argb() const { return m_argb; }
    // Shows another colour (repainted).
    virtual void setArgb(std::optional<quint32> argb);
    // The colour drawn now.
    QColor colorPintado() const;

protected:
    VistaColorEmp(std::optional<quint32> argb, QWidget *parent) : QWidget(parent), m_argb(argb) {}

private:
    std::optional<quint32> m_argb;
};

class MuestraColorEmp : public VistaColorEmp {
    Q_OBJECT
public:
    MuestraColorEmp(std::optional<quint32> argb, double lado, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_lado;
};

class BotonMuestraColorEmp : public QAbstractButton {
    Q_OBJECT
public:
    BotonMuestraColorEmp(std::optional<quint32> argb, const QString &nombre, bool elegida, std::function<void()> alElegir,
                         QWidget *parent = nullptr);
    std::optional<quint32> argb() const { return m_argb; }
    bool elegida() const { return m_elegida; }
    void setElegida(bool elegida);
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool hitButton(const QPoint &pos) const override;

private:
    std::optional<quint32> m_argb;
    bool m_elegida;
};

class CasillaColorEmp : public QWidget {
    Q_OBJECT
public:
    CasillaColorEmp(QWidget *muestra, const QString &titulo, const std::optional<QString> &detalle, QWidget *parent = nullptr);
    QLabel *titulo() const { return m_titulo; }
    QLabel *detalle() const { return m_detalle; }
    QWidget *muestra() const { return m_muestra; }
    void setDetalle(const std::optional<QString> &detalle);

private:
    QWidget *m_muestra;
    QLabel *m_titulo = nullptr;
    QLabel *m_detalle = nullptr;
};

class VistaPreviaColorEmp : public VistaColorEmp {
    Q_OBJECT
public:
    explicit VistaPreviaColorEmp(std::optional<quint32> argb, QWidget *parent = nullptr);
    // Also the spoken name.
    void setArgb(std::optional<quint32> argb) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// The colour a swatch of `argb` paints: the solid accent of the opaque value (or of none).
QColor colorMuestraEmp(std::optional<quint32> argb);
