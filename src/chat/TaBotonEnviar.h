#pragma once
// The composer's round send button: an up arrow in a 28-point glass circle. With something to
// send (`activo`) the glass is tinted with the company's solid brand colour and the arrow is
// white; otherwise the glass is plain, the arrow grey and the button disabled. The change
// animates in 0.26 s, at once with reduced motion. GUI thread only.
#include "theme/controles/TaBotonRelleno.h"

#include <functional>

class TaValorAnimado;

class TaBotonEnviar : public TaBotonRelleno {
    Q_OBJECT
public:
    static constexpr int kLado = 28;

    TaBotonEnviar(bool activo, const QString &ayuda, std::function<void()> accion, QWidget *parent = nullptr);

    bool activo() const { return m_activo; }
    void setActivo(bool activo);
    // 0 (idle) to 1 (lit) as drawn now.
    double encendido() const;
    // The arrow's and the glass tint's colours as drawn now.
    QColor tintaFlecha() const;
    QColor tinteCristal() const;

private:
    bool m_activo;
    TaValorAnimado *m_encendido;
};
