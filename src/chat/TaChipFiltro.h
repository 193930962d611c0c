#pragma once
// One chip of the chat list's filter strip: the filter's symbol and title on a capsule of its
// colour, with the count of pending chats when there is one (1–99, "99+" above). Selected: white
// text on the colour deepened for white text, with a white count capsule; otherwise tinted text
// on the colour's tint and a white count on the deepened colour. A change of the count cross-fades
// in 0.26 s (at once with reduced motion). The `todos` chip follows the company colour. GUI thread only.
#include "chat/ModosChats.h"
#include "theme/controles/TaBotonRelleno.h"

#include <functional>

class TaValorAnimado;

class TaChipFiltro : public TaBotonRelleno {
    Q_OBJECT
public:
    static constexpr int kAlto = 24;
    static constexpr int kMargen = 14;

    TaChipFiltro(FiltroChats filtro, bool seleccionado, int pendientes, std::function<void()> accion,
                 QWidget *parent = nullptr);

    FiltroChats filtro() const { return m_filtro; }
    bool seleccionado() const { return m_seleccionado; }
    int pendientes() const { return m_pendientes; }
    void setSeleccionado(bool seleccionado);
    void setPendientes(int pendientes);

    // "" below 1, the number up to 99, "99+" above.
    static QString textoConteo(int pendientes);
    // The colours as drawn now: text, capsule, count text and count capsule.
    QColor tinta() const;
    QColor fondo() const;
    QColor tintaConteo() const;
    QColor fondoConteo() const;
    // The count's change is still fading in.
    bool animandoConteo() const;
    QSize sizeHint() const override;

protected:
    void nextCheckState() override {}   // the owner says which chip is selected

private:
    friend class CaraChip;
    QFont fuenteTitulo() const;
    QFont fuenteSimbolo() const;

    FiltroChats m_filtro;
    bool m_seleccionado;
    int m_pendientes;
    int m_anterior;
    TaValorAnimado *m_paso;   // 0 → 1 while the new count fades in
};
