#pragma once
// Chat wallpapers: the colour arithmetic that turns a preset's tint into a paper colour and a
// pattern colour that stands out from it, the painting of a wallpaper (paper, the tiled doodle
// pattern; for a photo wallpaper its gradient or solid base, the photo dimmed, or the glow and
// the procedural doodles), and `FondoChatLista`, which draws the signed-in user's wallpaper behind
// a message list. Each user sees his own wallpaper (`fondoChat` of his member document) in every
// chat. Colours are ARGB (AARRGGBB). GUI thread only, except the pure colour functions.
#include "theme/color/TaFondoPreset.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>

#include <optional>

class DirectorioStore;
class QAbstractScrollArea;
class QPainter;

// The colour `t` of the way from `a` to `b`, per channel rounded half away from zero and clamped;
// always opaque.
quint32 taMezclaArgb(quint32 a, quint32 b, double t);
// The paper of a tint in one appearance: no tint gives FF0E1626 (dark) or FFF8FBFF (light).
quint32 taFondoPapelArgb(std::optional<quint32> tinte, bool oscuro);
// The pattern colour: mixed from the paper toward the tint by `paso` until the WCAG contrast
// reaches 1.22 (at most 12 more steps); when the tint never gets there, toward white on a dark
// paper (luminance below 0.45) or black on a light one.
quint32 taFondoTrazoArgb(quint32 papel, quint32 tinte, double paso);

// What a wallpaper draws with, derived from its preset, the appearance and the company colour.
struct ColoresFondoChat {
    bool fondoOscuro = false;
    std::optional<quint32> tinteVivo;
    QColor papel;        // the base of every preset but the photo one
    QColor trazoArte;    // the tiled pattern
    QColor doodle;       // the procedural doodles (photo preset without a photo)
    QColor glow;         // the glow under them
};
ColoresFondoChat taColoresFondoChat(const TaFondoPreset &preset, bool oscuro);

// The procedural doodles over `area` (its top left is the pattern's origin); a step below 18 is
// drawn as 18. One shape per cell, rows shifted half a step every other row.
void taPintarDoodles(QPainter &p, const QRectF &area, const QColor &color, double paso);

// The pattern tile drawn under ordinary wallpapers: seamless, white on transparent (only its
// shape counts), made once.
const QImage &taTeselaFondoChat();

// Paints the whole wallpaper over `area`, clipped to it. `foto` is the photo of a photo preset
// once loaded (null or empty: none usable).
void taPintarFondoChat(QPainter &p, const QRectF &area, const TaFondoPreset &preset, bool oscuro,
                       const QImage *foto = nullptr);

// The wallpaper a user chose, as the directory knows it now.
TaFondoPreset taFondoChatDe(const DirectorioStore &dir, const QString &uid);

// Draws the wallpaper of `uid` behind `lista`: the list and its viewport stop filling their
// background, and the list's paint events draw the wallpaper first, fixed while the rows scroll.
// Follows the directory (a new choice), the appearance and the company colour. A child of the list.
class FondoChatLista : public QObject {
    Q_OBJECT
public:
    FondoChatLista(QAbstractScrollArea *lista, DirectorioStore *dir, QString uid);
    // The preset drawn now.
    TaFondoPreset preset() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QAbstractScrollArea *m_lista;
    QPointer<DirectorioStore> m_dir;
    QString m_uid;
};
