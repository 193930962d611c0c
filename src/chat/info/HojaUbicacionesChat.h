#pragma once
// The places shared in a chat ("Ubicaciones"), oldest first, as painted cards: a drawn map with
// its marker (no tiles: the app fetches no maps), the place's name and coordinates, an "Abrir en
// Mapas" button (a geo: link through the desktop, else OpenStreetMap) and who shared it when. A
// place whose coordinates are missing, not numbers or out of range shows "Sin coordenadas", no
// map, and cannot be opened or copied. GUI thread only.
#include "chat/info/HojaDestinoChat.h"

#include <functional>
#include <optional>

class QListView;
class QMenu;

class HojaUbicacionesChat : public HojaDestinoChat {
    Q_OBJECT
public:
    HojaUbicacionesChat(const DirectorioStore *dir, std::function<void(const Mensaje &)> onIr, QWidget *parent = nullptr);

    void fijarMensajes(const QList<Mensaje> &mensajes);
    // Both coordinates present, finite and in range (latitude ±90, longitude ±180); 0 counts.
    static bool conCoordenadas(const Mensaje &m);
    // "19.43261, -99.13321" (always a full stop), or "Sin coordenadas".
    static QString textoCoordenadas(const Mensaje &m);
    // The card's title: the shared name, or "Ubicación compartida".
    static QString titulo(const Mensaje &m);

    QListView *lista() const { return m_lista; }
    QStringList ids() const;
    // The card's menu: "Abrir en Mapas", "Copiar coordenadas" (both disabled without
    // coordinates), then "Ir al mensaje" (with `onIr`).
    QMenu *menuDe(int fila);
    // The card's "Abrir en Mapas" button in the list's viewport.
    QRect rectBoton(int fila) const;
    // What opening in Maps asks the desktop for (tests replace it).
    void setAbrirMapas(std::function<bool(double, double, QString)> f) { m_abrirMapas = std::move(f); }
    void abrirEnMapas(int fila);

private:
    const DirectorioStore *m_dir;
    std::function<void(const Mensaje &)> m_onIr;
    std::function<bool(double, double, QString)> m_abrirMapas;
    ModeloMensajesHoja *m_modelo;
    QListView *m_lista;
};
