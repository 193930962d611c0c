#pragma once
// A postal address as selectable text and, under it, where it is: while the address is being
// placed "Ubicando la dirección…"; once placed, a drawn card (160 high, rounded, hairline border)
// with the pin in the company's accent labelled with `titulo` ("Aquí" without one) and
// "Abrir en Mapas", which hands a geo: link to the link filter (the desktop's maps program);
// when nothing is found "No se pudo ubicar esta dirección en el mapa.". Placing goes through a
// geocoder the caller may give; the app has none offline, so there the not-found line is what
// shows. A blank address asks nothing. A result for an address the view no longer shows is
// dropped. GUI thread only.
#include <QCoroTask>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TaIndicadorCarga;

class MapaDireccionEmp : public QWidget {
    Q_OBJECT
public:
    // The places an address text resolves to (latitude, longitude in degrees), best first; none
    // when it resolves to nothing or the lookup failed.
    using Geocodificador = std::function<QCoro::Task<QList<QPointF>>(QString direccion)>;
    // The geocoder new views use (none in the app: nothing to ask offline).
    static Geocodificador &geocodificadorPorOmision();
    // Where "Abrir en Mapas" goes (the link filter; tests replace it).
    static std::function<void(const QUrl &)> &abridor();

    MapaDireccionEmp(const QString &direccion, const QString &titulo, QWidget *parent = nullptr,
                     Geocodificador geocodificador = {});
    void setDireccion(const QString &direccion);

    bool buscando() const { return m_buscando; }
    bool fallo() const { return m_fallo; }
    std::optional<QPointF> lugar() const { return m_lugar; }
    QString etiquetaPin() const;
    // The geo: link of the place shown.
    QUrl enlaceMapas() const;
    QLabel *texto() const { return m_texto; }
    QWidget *tarjeta() const { return m_tarjeta; }
    QPushButton *botonMapas() const { return m_mapas; }
    QLabel *aviso() const { return m_aviso; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QCoro::Task<> ubicar();
    void refrescar();
    void pintarTarjeta(QPainter &p);
    QString m_direccion;
    QString m_titulo;
    Geocodificador m_geocodificador;
    std::optional<QPointF> m_lugar;
    bool m_buscando = true;
    bool m_fallo = false;
    quint64 m_vuelta = 0;
    QLabel *m_texto = nullptr;
    QWidget *m_tarjeta = nullptr;
    QPushButton *m_mapas = nullptr;
    QWidget *m_buscandoFila = nullptr;
    QLabel *m_aviso = nullptr;
};
