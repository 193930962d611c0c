#pragma once
// Progress in the work area, painted: the ring (track, a gradient arc from the top clockwise,
// optional centre text and caption), the thin bar, the metric tile (a figure and its label, or a
// ring, on a tint of its colour; clickable when given an action) and the row of overlapping
// avatars. The arc moves in 0.6 s ease-out, at once when the user reduces motion. What is drawn
// comes from DisposicionKit.h. GUI thread only.
#include "theme/color/TaColor.h"

#include "model/personas/Persona.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class TaValorAnimado;
struct TaDatosAvatar;

class AnilloTrabajo : public QWidget {
    Q_OBJECT
public:
    AnilloTrabajo(double valor, const TaColor &color, double lado, double trazo, std::optional<QString> centro = {},
                  std::optional<QString> pie = {}, std::optional<TaColor> tintaTexto = {}, QWidget *parent = nullptr);
    void setValor(double valor);
    // The fraction drawn now (moving towards the clamped value while animating).
    double dibujado() const;
    QSize sizeHint() const override;
    static void pintar(QPainter &p, const QRectF &r, double valor, const TaColor &color, double trazo,
                       const std::optional<QString> &centro, const std::optional<QString> &pie,
                       const std::optional<TaColor> &tintaTexto);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    void nombrar();
    double m_valor;
    TaColor m_color;
    double m_lado;
    double m_trazo;
    std::optional<QString> m_centro;
    std::optional<QString> m_pie;
    std::optional<TaColor> m_tinta;
    TaValorAnimado *m_animado = nullptr;
};

class BarraTrabajo : public QWidget {
    Q_OBJECT
public:
    BarraTrabajo(double valor, const TaColor &color, double alto, QWidget *parent = nullptr);
    void setValor(double valor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    double m_valor;
    TaColor m_color;
    double m_alto;
};

class MetricaTrabajo : public QWidget {
    Q_OBJECT
public:
    MetricaTrabajo(const QString &valor, const QString &etiqueta, const TaColor &color, std::optional<QString> icono,
                   std::optional<double> fraccion, std::function<void()> onTap = {}, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    QString m_valor;
    QString m_etiqueta;
    TaColor m_color;
    std::optional<QString> m_icono;
    std::optional<double> m_fraccion;
    std::function<void()> m_onTap;
};

class AvataresTrabajo : public QWidget {
    Q_OBJECT
public:
    AvataresTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir, double lado, int maximo,
                    const TaColor &anillo, const QString &miUid, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // Other people in the same widget, as a new one of them would draw them (a detail kept for
    // another record: a new widget shown in a laid-out window lays out every layout up to it).
    void fijar(const QStringList &uids, const QHash<QString, Persona> &dir, const QString &miUid);
    // The people drawn, in order, and the overflow count.
    QStringList mostrados() const { return m_uids; }
    int resto() const { return m_resto; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    TaDatosAvatar datosCara(qsizetype i) const;
    void pintarCaras();

    QStringList m_uids;
    QStringList m_nombres;
    QStringList m_ayudas;
    QList<std::optional<QString>> m_fotos;
    int m_resto = 0;
    int m_maximo;
    bool m_siguiendoFotos = false;
    double m_lado;
    double m_paso;
    double m_ancho;
    TaColor m_anillo;
};
