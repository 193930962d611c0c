#pragma once
// The feed's image helpers and views: feed pictures through the shared image pipeline and memory
// cache (`FeedImagenCache`), a person's avatar as the feed draws it, and a row of overlapping
// avatars (who congratulated, who saw a story). GUI thread only.
#include "media/imagenes/TaImagenRemota.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class FeedMiembrosStore;
class TaCacheImagenes;
class TaTuberiaImagen;

namespace FeedImagenCache {
// The held picture of `url` when it is the whole file or as large; a null image otherwise.
QImage enMemoria(const QString &url, TaCacheImagenes *cache = nullptr);
// The picture of `url`, from memory or loaded through the pipeline (then offered to the memory
// cache, which never trades a held picture for a smaller one); `listo` gets a null image when
// none can be had. Called on the GUI thread, after `contexto` is gone never.
void cargar(const QString &url, QObject *contexto, std::function<void(const QImage &)> listo,
            TaTuberiaImagen *tuberia = nullptr, TaCacheImagenes *cache = nullptr);
} // namespace FeedImagenCache

// A feed picture in a view: sized to the view through the pipeline, or the whole picture when it
// may be zoomed. `respaldo` (owned) shows while there is no picture, also for an empty address.
TaImagenRemota *feedImagenRemota(const QString &url, TaImagenRemota::Modo modo, bool conZoom, QWidget *respaldo,
                                 QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr,
                                 TaTuberiaImagen *tuberia = nullptr);
// A story's photo: fitted, the whole picture.
TaImagenRemota *feedFotoHistoria(const QString &url, QWidget *respaldo, QWidget *parent = nullptr,
                                 TaCacheImagenes *cache = nullptr, TaTuberiaImagen *tuberia = nullptr);

// A person as the feed's avatars show them: photo, else initials on the given colour.
TaDatosAvatar feedDatosAvatar(const QString &nombre, const QString &iniciales, quint32 color, double lado,
                              const QString &fotoUrl);

// The first `maximo` people of `uids`, each overlapping the previous by 34 % of its side, each
// ringed in `aro` (1.5 px inside its edge). Names, initials, colours and photos come from the
// directory. No count of those left out.
class FeedAvataresApilados : public QWidget {
    Q_OBJECT
public:
    FeedAvataresApilados(const FeedMiembrosStore &directorio, QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr);

    void fijar(QStringList uids, int maximo, double lado, TaColor aro);
    const QStringList &uids() const { return m_uids; }
    int dibujados() const { return int(std::min<qsizetype>(m_uids.size(), m_maximo)); }
    // Where avatar `i` is drawn.
    QRectF rectDe(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    const FeedMiembrosStore &m_dir;
    TaCacheImagenes *m_cache;
    QStringList m_uids;
    int m_maximo = 3;
    double m_lado = 24;
    TaColor m_aro;
};
