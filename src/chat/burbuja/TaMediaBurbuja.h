#pragma once
// The media part of a bubble: which view a message's media is drawn with (pure: from the message
// alone, in a fixed order of decisions), the texts those views show, and the object that answers
// clicks and drags on the media zones of a laid-out row (opens the viewer, plays a voice note,
// scrubs it, changes its speed, opens a place in maps, drags a file out, copies a contact).
// The layout (TaPiezasBurbuja::media) places the views; TaBloquesMedia paints pictures, albums,
// videos, voice notes, files and places. GUI thread only.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "media/imagenes/TaBloquesMedia.h"
#include "model/mensajes/Mensaje.h"
#include "theme/color/TaColor.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QAbstractItemView;
class QPainter;
class QWidget;
class TaPintorBurbuja;
class TaOndasVoz;
class TaPintorImagenes;
class TaReproductoresVideo;
class TaVozEnCurso;
struct TaDisenoBurbuja;

enum class TaVistaMedia {
    ninguna,
    verUnaVez,    // view-once photos: a tile, never the picture
    pendiente,    // an attachment whose upload failed, or a voice note / file being uploaded
    fotoEnviando, // a photo or album being sent: its blurred previews
    imagen,
    galeria,
    video,
    audio,
    archivo,
    ubicacion,
    contacto,
    zumbido,
};

// The view chosen for a message and what it says.
struct TaEleccionMedia {
    TaVistaMedia vista = TaVistaMedia::ninguna;
    QString titulo;  // tile, pending row, video and file title
    QString detalle; // tile subtitle, pending state line, video "1:15 · 2 MB", file size
    QString simbolo; // pending row
    bool fallo = false;  // pending row: the upload failed
    bool varias = false; // view-once tile, photo being sent: more than one photo
    friend bool operator==(const TaEleccionMedia &, const TaEleccionMedia &) = default;
};

// The record chip: the kind of card a message carries, for rows that show a message as one line
// of text (the pinned band).
struct TaChipCard {
    QString texto;   // "Compromiso", "Decisión"… ("Tarea" for a kind it does not know)
    QString simbolo;
    TaColor color;
};

namespace TaMediaBurbuja {

// The chip of a message whose card key is not empty (none for a deleted message or one without
// a card).
std::optional<TaChipCard> chipCard(const Mensaje &m);
// The chip drawn as the app's pill (tint tone) at `escala` device pixels per point.
QPixmap imagenChip(const TaChipCard &chip, qreal escala);

// A message's photo count: its album's pictures, else the larger of its previews and captions.
int fotosDe(const Mensaje &m);
// The media view of `m`: view-once photos first, then failed or uploading attachments, then
// by kind (compared exactly). `ninguna` for kinds without media.
TaEleccionMedia elegir(const Mensaje &m);
// A video's detail: "m:ss" when it has a duration, the size when it has one, joined by " · ".
QString detalleVideo(qint64 duracion, qint64 tamano);
// The accessibility label of a photo being sent ("Imagen. Se está enviando", "3 fotos. Se están enviando").
QString etiquetaEnviando(const Mensaje &m);

// Paints the blurred previews of a photo or an album being sent (at most six tiles) with a
// progress mark over them.
void pintarEnviando(QPainter &p, const QRectF &caja, const Mensaje &m, bool aSangre, bool oscuro);

} // namespace TaMediaBurbuja

// What a click on a media zone does, behind replaceable hooks (tests put their own in).
class TaAccionesMedia : public QObject {
    Q_OBJECT
public:
    struct Objetivo {
        Mensaje mensaje;
        QString clave;  // the row's key
        QString zona;   // "media:abrir", "media:foto:2", "media:onda"...
        QRectF rect;    // the zone's rectangle, in the view's coordinates
    };
    // `buscar` names the message and media zone under a point of `vista`'s viewport (none
    // elsewhere). Installs itself on the viewport for file drags.
    TaAccionesMedia(QAbstractItemView *vista, std::function<std::optional<Objetivo>(QPoint)> buscar,
                    QObject *parent = nullptr);

    // Opens a picture, video or file in the viewer (default: `abrirVisor`).
    std::function<void(const QString &url, const QString &nombre, const QString &tipo)> alAbrir;
    // Opens a place (default: TaBloquesMedia::abrirEnMapas).
    std::function<void(double lat, double lng, const QString &nombre)> alMapa;
    // Deletes one's own failed upload (the conversation's deletion).
    std::function<void(const Mensaje &m)> alEliminar;
    // Pops up a short menu of `opciones` at `donde` (global) and calls `elegida` with the one
    // chosen, if any (default: a QMenu, without waiting for it).
    std::function<void(const QStringList &opciones, QPoint donde, std::function<void(const QString &)> elegida)>
        alElegir;

    // Wires the media of `pintor`'s rows in `vista` (a list of MensajesModelo rows drawn by a
    // DelegadoMensajes): remote pictures through a TaPintorImagenes of the list, clicks and file
    // drags on media zones, and voice-note rows that follow the voice player.
    static TaAccionesMedia *instalar(QAbstractItemView *vista, TaPintorBurbuja *pintor, QObject *parent);

    // The voice player used (default: the app's one).
    void fijarVoz(TaVozEnCurso *voz);
    TaVozEnCurso *voz() const;
    // Where voice notes' measured waveforms come from (default: the app's TaOndasVoz). The rows
    // of the list are asked for again.
    void fijarOndas(TaOndasVoz *ondas);

    // Videos play inside their rows (one player per row, at most four alive, paused when their
    // rows leave the screen): a click on the video plays or pauses it, a double click or its
    // viewer button opens the viewer.
    TaReproductoresVideo *videos() const { return m_videos; }
    // A frame of the video playing in row `clave` (the backend's frames come here): the row
    // repaints with it.
    void cuadroVideo(const QString &clave, const QImage &cuadro);
    // The rows now on screen: videos and the voice note of rows that left it pause; voice notes
    // that came on screen get their waveforms.
    void visiblesCambiaron();

    // Acts on a click at `punto` of the viewport; true when a media zone took it.
    bool pulsar(QPoint punto);
    // The drag data of the file at `punto`, null when there is no file there or it has no URL.
    QMimeData *arrastre(QPoint punto) const;
    // The playback state a voice-note row shows (the note playing: the player's; another: where
    // it was left and its own speed; with its measured waveform once known), and its time ("0:42";
    // empty when not started).
    TaEstadoVoz estadoVoz(const QString &clave) const;
    QString tiempoVoz(const QString &clave) const;
    // A row's state with a voice note's playback: the button, the played part, the speed, and
    // the footer's time (position of a note `duracion` seconds long; empty when not started).
    // A waveform the row already had stays when `voz` brings none.
    static TaEstadoFila conVoz(TaEstadoFila fila, const TaEstadoVoz &voz, qint64 duracion);

signals:
    // A voice note's playback changed: repaint its row.
    void vozCambio(const QString &clave);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TaVozEnCurso &vozUsada();
    // Voice-note rows `desde`…`hasta` of the list's model entered or changed: each note's speed
    // is fixed; their waveforms are asked for once they are on screen.
    void pedirOndas(int desde, int hasta);
    // The waveform of a voice-note row on screen (once per row and address); a known one goes
    // into the row at once, a measured one when it is ready.
    void pedirOnda(const TaFilaMensaje &f);
    void ondaLista(const QUrl &url);
    void alternarVideo(const QString &clave, const Mensaje &m);
    void videoCambio(const QString &clave);
    void repintarFila(const QString &clave);

    QPointer<QAbstractItemView> m_vista;
    std::function<std::optional<Objetivo>(QPoint)> m_buscar;
    QPointer<TaVozEnCurso> m_voz; // a test's player may go before the list
    QMetaObject::Connection m_conexionVoz;
    QString m_ultimaVoz;
    std::optional<QPoint> m_presion; // where a press on a file began
    // A press on a waveform: dragging past 2 points scrubs. While the drag lasts only the row
    // follows the pointer (`fraccion`); the player is sought once, when it ends.
    struct ArrastreOnda {
        QString clave;
        QRectF onda;  // the waveform drawn (viewport coordinates)
        QPointF desde;
        std::optional<double> fraccion; // set once the drag began
    };
    std::optional<ArrastreOnda> m_arrastreOnda;
    static constexpr double kArrastreMinimo = 2;
    void terminarArrastreOnda();
    QHash<QString, qint64> m_duraciones; // voice notes played: row key -> seconds
    QPointer<TaOndasVoz> m_ondas;
    QMetaObject::Connection m_conexionOndas;
    QHash<QString, QUrl> m_ondaPedida;        // voice-note rows: key -> the address asked for
    QHash<QString, QList<float>> m_ondasFila; // row key -> its measured waveform
    TaReproductoresVideo *m_videos = nullptr;
    QPointer<TaPintorImagenes> m_imagenes;    // where rows read their videos' frames
    QHash<QString, QUrl> m_videoFila;         // rows with a video player -> the video
    bool m_dobleClic = false;                 // the release after a double click is not a click
};
