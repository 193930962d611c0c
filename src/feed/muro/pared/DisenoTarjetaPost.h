#pragma once
// The post card of the wall as one pure layout for a width: what to paint, in order (shapes,
// laid-out texts, symbols, avatars, the photo), and the named zones that clicks, tooltips and the
// pointing hand are tested against. The wall's delegate lays a card out once per (post, its
// version, width, selection, appearance) and paints from the kept layout; painting never lays
// out, formats or decodes. Texts other members wrote are bounded here: names and titles keep one
// or two lines, a caption at most 8 lines in the list and never more than kTopeTexto characters
// are laid out. GUI thread only (text layout needs the application's fonts).
#include "feed/FeedPermisos.h"
#include "feed/FeedPost.h"

#include "theme/texto/TaMemoTextos.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class FeedMiembrosStore;
class FeedModelo;
class FeedFelicitacionesStore;
class FeedStore;
struct FeedComentario;

// What a zone of the card does when clicked.
enum class ZonaPost {
    abrir,            // the whole card (lowest)
    menu,             // "…"
    verMas,
    reaccionar,       // the heart
    emojis,           // the emoji menu
    comentar,
    compartir,
    guardar,
    resumen,          // who reacted
    confirmar,        // "Confirmar lectura"
    verConfirmaciones,
    foto,             // click: viewer; double click: heart
    reintentarFoto,
    cancelarFoto,
    adjunto,          // `indice`: which attachment
    felicitar,
    felicitados,      // who congratulated
    fijado,           // the pinned marker (tooltip only)
    audiencia,        // the audience marker (tooltip only)
    guardadaMarca,    // the saved marker (tooltip only)
    verComentarios,   // "Ver los N comentarios"
    autor,            // tooltip: the name
};

struct ZonaTarjeta {
    ZonaPost tipo = ZonaPost::abrir;
    QRectF rect;
    QString ayuda;            // tooltip; empty: none
    int indice = -1;
    bool activa = true;       // disabled zones keep their tooltip and take no click
    bool mano = true;         // pointing hand over it
};

struct TrazoTarjeta {
    enum class Tipo { relleno, borde, degradado, texto, simbolo, avatar, foto, bloque };
    Tipo tipo = Tipo::relleno;
    QRectF rect;
    QColor color;
    QColor color2;            // gradient end
    double radio = 0;         // corners; < 0: a capsule / circle
    double grosor = 1;        // borders
    TaMemoTextos::Texto texto;
    QString simbolo;          // TaIconos name
    double puntos = 12;       // symbol size
    TaDatosAvatar avatar;
    QString url;              // photo
    QImage previa;            // the photo's blurred preview
    std::shared_ptr<const TaTextoDispuesto> bloque;   // a background block's text, laid out and aligned
    bool seleccionable = false;                      // the detail's title and caption: the reader selects them
    std::shared_ptr<const TaMotorFormato::TaTextoRico> rico;   // a caption's runs (its links)
};

// What a card is laid out against.
struct ContextoTarjeta {
    QString miUid;
    FeedPermisos permisos;
    const FeedMiembrosStore *directorio = nullptr;
    const FeedFelicitacionesStore *felicitaciones = nullptr;
    const FeedStore *store = nullptr;          // photo upload progress and retry
    QList<std::shared_ptr<const FeedComentario>> ultimos;   // last comments, newest last
    int cargados = 0;                          // comments the post detail holds loaded
    bool enLista = true;
    bool seleccionado = false;
    bool oscuro = false;
    QColor marca;                              // the company accent now
    QColor marcaSolida;                        // solid brand colour
};

struct DisenoTarjetaPost {
    double alto = 0;
    QRectF tarjeta;                            // the card's shape inside the row
    QList<TrazoTarjeta> trazos;
    QList<ZonaTarjeta> zonas;                  // later ones on top
    // Texts the card shows, in reading order (tests and accessibility).
    QStringList textos;
    QString accesible;                         // "Publicación de …"
    bool textoLargo = false;
    bool conMedia = false;

    // The top zone under a point (none outside the card).
    const ZonaTarjeta *zonaEn(QPointF p) const;
    const ZonaTarjeta *zona(ZonaPost tipo, int indice = -1) const;
};

namespace DisenoPost {
inline constexpr int kTopeTexto = 1500;        // characters of a caption laid out in the list
inline constexpr double kAnchoMuro = 720;      // widest card
inline constexpr double kMargenFila = 6;       // above and below a card in the list
inline constexpr double kRadio = 14;
// The heart emoji reactions toggle (U+2764 U+FE0F).
QString corazon();

// The user-perceived length rule of "Ver más": more than 720 characters, or more than 7 line breaks.
bool textoLargo(const QString &contenido);
// " · "-joined: recognition type or job title, relative time ("ahora" without one), "editado".
QString subtituloAutor(const FeedPost &post, const QDateTime &ahora);
// The same within `ancho` in `fuente`: what is cut is the job title (or recognition), never the
// time after it, which keeps its room whole ("Equipo Panadería… · Hoy a las 9:41"); with no
// room for a few letters of the title the line is the time alone.
QString subtituloAutor(const FeedPost &post, const QDateTime &ahora, const QFont &fuente, double ancho);
// The audience of a post addressed to chosen people: "Solo la ve 1 persona", "Solo la ven 3 personas".
QString soloLaVen(qsizetype personas);
// The styled caption: trimmed text, cut to kTopeTexto in the list.
bool muestraTexto(const FeedPost &post);
// The name of the recognised person (directory, copy, "El equipo", "Sin nombre").
QString paraNombre(const FeedPost &post, const FeedMiembrosStore &dir);
// The font size of a background block for its text's length: 30, 23 or 18.
double puntosFondo(const QString &contenido);
// The line alignment of a background block's text code: 0 leading, 1 trailing, 2 centre.
int alineacionFondo(qint64 codigo);
// The blurred preview of a post's Base64 preview (none when empty, too long or no image);
// decoded once per text (300 kept).
QImage previa(const QString &base64);
// Empties the previews kept (the feed left a while).
void olvidarPrevias();

DisenoTarjetaPost disenar(const FeedPost &post, const ContextoTarjeta &c, double ancho);
// What a card's layout reads of the feed besides the post (its version is its pointer) and the
// width, as one key: the versions of the directory, congratulations, blocks and rights, who I am,
// the appearance and the brand's colour, and a photo's upload while it goes up. A layout kept
// with this key stands while the key does.
quint64 claveModelo(const FeedModelo &m, const FeedPost &post);
} // namespace DisenoPost
