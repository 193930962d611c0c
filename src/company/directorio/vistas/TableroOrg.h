#pragma once
// The org chart's board page: the painted chart (LienzoOrg) and what floats over it — the layout's
// notice and the search's matches at its top left, the round zoom and navigation buttons at its
// bottom right, the hint with the zoom menu at its bottom left — placed again whenever the page
// changes size or shows, or the screen says one of them changed. GUI thread only.
#include <QWidget>

#include <functional>

class ChipAvisoOrg;
class LeyendaOrg;
class LienzoOrg;
class PanelResultadosOrg;
class QToolButton;

class TableroOrg : public QWidget {
    Q_OBJECT
public:
    explicit TableroOrg(QWidget *parent = nullptr);
    LienzoOrg *lienzo() const { return m_lienzo; }
    ChipAvisoOrg *aviso() const { return m_aviso; }
    PanelResultadosOrg *resultados() const { return m_resultados; }
    // A round button under the others at the bottom right, named `nombre`, running `hacer`.
    QToolButton *agregarControl(const QString &nombre, const QString &icono, const QString &ayuda, std::function<void()> hacer);
    // The overlays where they go now (after one of them showed, hid or changed its text).
    void colocar();

protected:
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    LienzoOrg *m_lienzo = nullptr;
    ChipAvisoOrg *m_aviso = nullptr;
    PanelResultadosOrg *m_resultados = nullptr;
    QWidget *m_controles = nullptr;
    LeyendaOrg *m_leyenda = nullptr;
};
