#pragma once
// The map card of a place (160 high unless told, rounded, hairline border): the place's
// surroundings from map tiles, the pin (in the accent unless told) with its label, the
// coordinates and the tiles' credit. The company's address and a task's place both show it.
// Tiles come through an image pipeline of their own (its disk cache under the app's cache
// folder, "teselas"; downloads with the program's User-Agent, a size and a time cap; decoding on
// worker threads). Without a tile source, or when no tile arrives, the card stays a
// drawn one with the pin and the coordinates, and `aviso()` says why in a line the view that
// holds it shows under it. GUI thread only.
#include "media/imagenes/TaDecodificacion.h"
#include "platform/mapas/TaTeselas.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class TaTuberiaImagen;
struct TaAjustesMapas;

class TaTarjetaMapa : public QWidget {
    Q_OBJECT
public:
    struct Fuente {
        QString plantilla;                 // {z}/{x}/{y} address; empty: no tiles
        QString atribucion;
        QPointer<TaTuberiaImagen> tuberia; // none: no tiles
    };
    // What new cards use: no tiles until the app sets it from its settings (usarAjustes), so a
    // test never reaches a tile server by accident.
    static Fuente &fuentePorOmision();
    static void usarAjustes(const TaAjustesMapas &ajustes);

    enum class Teselas { sinFuente, cargando, listas, fallidas };
    static constexpr int kAlto = 160;
    // The span of latitude the card shows at least.
    static constexpr double kGrados = 0.01;
    static constexpr qint64 kBytesTesela = 512 * 1024;
    static constexpr int kEsperaTeselaMs = 15000;

    explicit TaTarjetaMapa(QWidget *parent = nullptr, const Fuente &fuente = fuentePorOmision());
    // Before the first mostrar: the card's height (the zoom follows it) and the pin's colour.
    void setAlto(int alto);
    void setColorMarcador(const TaColor &color);
    ~TaTarjetaMapa() override;

    void mostrar(std::optional<QPointF> lugar, const QString &etiqueta);
    std::optional<QPointF> lugar() const { return m_lugar; }
    QString etiqueta() const { return m_etiqueta; }
    Teselas teselas() const;
    int teselasPintadas() const;
    int zoom() const;
    // Where the pin's tip points (the place), in the card's pixels.
    QPointF puntaMarcador() const;
    // The line shown under the card when it has no tiles; empty otherwise.
    QString aviso() const;

    static QString textoSinFuente();
    static QString textoSinConexion();

signals:
    void estadoCambio();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    struct Pedida {
        TaPedidoImagen pedido;
        TaTeselas::Tesela tesela;
        std::optional<QPixmap> imagen;
        bool fallida = false;
    };
    void pedirTeselas();
    void soltarTeselas();
    void recibida(const QString &clave, const QPixmap &imagen, bool fallida);
    void pintarFondo(QPainter &p, const QRectF &r, bool oscuro);
    void pintarMarcador(QPainter &p, const QRectF &r, bool oscuro);

    Fuente m_fuente;
    int m_alto = kAlto;
    std::optional<TaColor> m_colorMarcador;   // none: the accent, as it changes
    std::optional<QPointF> m_lugar;
    QString m_etiqueta;
    QHash<QString, Pedida> m_pedidas; // by the pipeline's key
};
