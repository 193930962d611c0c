#pragma once
// One row of the chat information panel: a tinted symbol tile, the title, the count (or a small
// spinner while the conversation loads its first messages) and, when the row opens something, a
// chevron. A navigable row is a button (pointing cursor, hover highlight, tooltip = its title) that
// runs its action; a row that is not navigable is inert whatever action it holds. A changed count
// rolls to its new figure (the old one out, the new one in, 0.26 s eased out; at once with reduced
// motion). Painted, no child widgets but the spinner. GUI thread only.
#include "theme/color/TaColor.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class TaIndicadorCarga;
class TaValorAnimado;

struct DatosFilaInfoChat {
    QString titulo;
    QString simbolo;
    TaColor color;
    std::optional<int> conteo;   // none: no number
    bool cargando = false;       // the spinner in the number's place
    bool navegable = true;
    bool habilitado = true;
    friend bool operator==(const DatosFilaInfoChat &, const DatosFilaInfoChat &) = default;
};

class FilaInfoChat : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kAlto = 34;
    static constexpr int kLadoCuadro = 26;

    explicit FilaInfoChat(QWidget *parent = nullptr);
    // Repaints only when something shown changed.
    void fijar(const DatosFilaInfoChat &datos);
    void setAccion(std::function<void()> accion) { m_accion = std::move(accion); }
    const DatosFilaInfoChat &datos() const { return m_datos; }
    // What the row shows at its trailing edge: the count ("" for none) or "cargando".
    QString valorVisible() const;
    bool muestraChevron() const { return m_datos.navegable; }
    TaIndicadorCarga *indicador() const { return m_indicador; }
    // Whether a changed count is still rolling to its figure.
    bool animando() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, kAlto}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void colocarIndicador();
    DatosFilaInfoChat m_datos;
    std::function<void()> m_accion;
    TaIndicadorCarga *m_indicador = nullptr;
    class TaFilaPulsable *m_pulsable = nullptr;
    TaValorAnimado *m_paso = nullptr;   // 0 -> 1 while the old count rolls out and the new one in
    int m_conteoAntes = 0;              // the count rolling out
};
