#pragma once
// The place of a task: once its point is known, the map card the company's address shows too
// (TaTarjetaMapa, 130 high: the tiles of the app's settings, a red pin labelled with the place,
// the coordinates) and, when it has no tiles, the line that says why; "Buscando el lugar…" while
// a search runs; and "Abrir en Mapas", which hands a "geo:" link with the text to the system
// through the link filter and, when nothing takes it, the web map's search of the same text.
// A text with no point shows no map.
//
// Points come from the app's geocoder chain, the one the company's address asks
// (TaCadenaGeo::deLaApp: coordinates typed into the text, at once and offline, then the web
// geocoder its settings name); tests put their own (fijarGeocodificador).
// Found points are kept for the process by the trimmed text, so a place shown before shows its
// point at once. An answer that comes for a text the card no longer shows (or for a card that
// has gone) is dropped. GUI thread only.
#include <QHash>
#include <QPointF>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TaTarjetaMapa;

class MapaLugarTrabajo : public QWidget {
    Q_OBJECT
public:
    // Resolves a trimmed place text; calls `listo` once, on the GUI thread, with the point
    // (latitude, longitude) of its first result or none.
    using Geocodificador = std::function<void(const QString &texto, std::function<void(std::optional<QPointF>)> listo)>;
    // Empty: the app's chain again.
    static void fijarGeocodificador(Geocodificador g);
    // The points found so far, by trimmed text (tests empty it).
    static QHash<QString, QPointF> &resueltos();
    // What opens a link (the link filter; tests replace it): true when something took it.
    static std::function<bool(const QUrl &)> &abridor();

    explicit MapaLugarTrabajo(const QString &lugar, QWidget *parent = nullptr);
    QString lugar() const { return m_lugar; }
    void setLugar(const QString &lugar);
    bool buscando() const { return m_buscando; }
    const std::optional<QPointF> &punto() const { return m_punto; }
    QPushButton *botonMapas() const { return m_mapas; }   // null when the text gives no link
    TaTarjetaMapa *tarjeta() const { return m_tarjeta; }
    // Under the card: why it has no tiles.
    QLabel *sinTeselas() const { return m_sinTeselas; }
    // What "Abrir en Mapas" does: true when a link went out.
    bool abrirEnMapas();
    static constexpr int kAltoTarjeta = 130;

private:
    void resolver();
    void refrescar();
    QString m_lugar;
    std::optional<QPointF> m_punto;
    bool m_buscando = false;
    quint64 m_turno = 0;   // bumped by every new text: an older answer is dropped
    TaTarjetaMapa *m_tarjeta = nullptr;
    QLabel *m_sinTeselas = nullptr;
    QLabel *m_estado = nullptr;
    QPushButton *m_mapas = nullptr;
};
