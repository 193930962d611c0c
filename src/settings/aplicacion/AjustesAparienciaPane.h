#pragma once
// The window appearance of this device (following the desktop, always light or always dark), kept
// under "taAparienciaVentana" and applied at start-up, and the "Apariencia" pane: the chat
// background (a preset or the member's own photo, kept in his member document so it follows him
// to every device; the photo removed from here), and the appearance picker. GUI thread only.
#include "settings/piezas/AjustesPanel.h"

class AjustesModelo;
class QButtonGroup;
class QGridLayout;

enum class AjustesApariencia { sistema, claro, oscuro };

inline constexpr const char *kAjustesClaveApariencia = "taAparienciaVentana";
// A stored value: "claro", "oscuro" (and "light", "dark" of earlier builds); anything else, the
// desktop's.
AjustesApariencia ajustesAparienciaDe(const QString &crudo);
QString ajustesIdApariencia(AjustesApariencia a);       // "sistema", "claro", "oscuro"
QString ajustesTituloApariencia(AjustesApariencia a);   // "Sistema", "Claro", "Oscuro"
QString ajustesSimboloApariencia(AjustesApariencia a);
// Applies it to the whole app (nothing when it is already in force).
void ajustesAplicarApariencia(AjustesApariencia a);
// The stored one, applied (the start-up's one call).
void ajustesAplicarAparienciaGuardada();
// What the background header names and which cell is marked: "Tu foto" and none for the photo,
// else the preset the key resolves to.
QString ajustesNombreFondo(const QString &fondoChat);
std::optional<QString> ajustesFondoMarcado(const QString &fondoChat);

class AjustesAparienciaPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesAparienciaPane(AjustesModelo &modelo, QWidget *parent = nullptr);
    AjustesApariencia apariencia() const;
    // Picks a segment: stored, then applied.
    void elegir(AjustesApariencia a);
    QButtonGroup *segmentos() const { return m_segmentos; }
    // Kept and made ahead (AjustesDetalle): its previews and segments were the slowest first
    // frame of the panes, 20 ms against 10 once made.
    bool seConserva() const override { return true; }

protected:
    QString firma() const override;
    QWidget *construir() override;
    void showEvent(QShowEvent *evento) override;

private:
    AjustesModelo &m_modelo;
    QButtonGroup *m_segmentos = nullptr;
};
