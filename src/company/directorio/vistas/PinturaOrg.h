#pragma once
// How the org chart board is drawn, for the screen and for the exported picture alike: the dotted
// grid, the connectors (one path per ink, built once per layout and appearance), and the person
// and area boxes with their disc, name, position and badges, the selection ring, the dimming of
// those a search leaves out and the hover growth. Every colour is resolved beforehand on the GUI
// thread (EstiloOrg::resolver), and the members' photos are ready-made discs (discoFoto, made on a
// worker thread), so the picture can be painted on a worker thread. A member whose photo is not
// held shows the initials disc.
#include "company/directorio/DisposicionOrg.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QSet>
#include <QSize>
#include <QStringList>

class QPainter;
class CatalogoEmpresaStore;

struct EstiloOrg {
    bool oscuro = false;
    QColor lienzo, superficie, etiqueta, etiqueta2, punto, marca, marcaSolida, verde, naranja;
    QHash<int, QColor> acentos;   // per box index
    QHash<QString, QImage> fotos; // photo address → its disc (discoFoto), those held so far
    // GUI thread: the palette in the given appearance and every box's accent.
    static EstiloOrg resolver(const DisposicionOrg &d, const CatalogoEmpresaStore *catalogo, bool oscuro);
};

struct MarcasOrg {
    QString seleccion;
    QSet<QString> resaltados;
    bool hayBusqueda = false;
    QString miUid;
    int hover = -1;   // box index under the pointer
};

// The connectors, one path per ink colour, in board coordinates.
struct TrazosPintadosOrg {
    QList<std::pair<QColor, QPainterPath>> caminos;
    // Each segment with its bounds and its ink's index, so a frame strokes only those in view.
    struct Pieza {
        QRectF caja;
        int tinta = 0;
        QPainterPath camino;
    };
    QList<Pieza> piezas;
    static TrazosPintadosOrg construir(const QList<TrazoOrg> &trazos, bool oscuro);
};

namespace PinturaOrg {
inline constexpr double kPasoRejilla = 28;
// The grid's dots inside `zona` (board coordinates, the painter already scaled).
void rejilla(QPainter &p, const QRectF &zona, const EstiloOrg &e);
void trazos(QPainter &p, const TrazosPintadosOrg &t);
// Only the segments that meet `zona`.
void trazos(QPainter &p, const TrazosPintadosOrg &t, const QRectF &zona);
// The photo addresses of the people whose boxes meet `zona`, each once, in drawing order.
QStringList fotosEn(const DisposicionOrg &d, const QRectF &zona);
// A member's photo as the boxes draw it: the centred square, kLadoFoto pixels, transparent outside
// the circle (its edge antialiased). Pure: any thread; a null image for a null photo.
inline constexpr int kLadoFoto = 128;
QImage discoFoto(const QImage &foto);
// The boxes that meet `zona`.
void nodos(QPainter &p, const DisposicionOrg &d, const EstiloOrg &e, const MarcasOrg &m, const QRectF &zona);

// The badges on a person's disc, in board coordinates: the count of the people under him (top
// trailing; empty without any) and "Tú" (bottom leading). The board's tooltips hit-test the same.
QFont fuenteInsignia();
QRectF rectCuenta(const NodoLienzoOrg &n);
QRectF rectTu(const NodoLienzoOrg &n);
// The count badge's tooltip: "3 persona(s) a cargo".
QString ayudaCuenta(int cuantos);

// The largest picture side and area the export makes; a larger chart is drawn smaller.
inline constexpr int kLadoMaximo = 16384;
inline constexpr qint64 kPixelesMaximos = 48LL * 1024 * 1024;
// The scale of the picture of a board of that size: 2, or less so that it stays within the caps.
double escalaImagen(double ancho, double alto);
// The whole chart as a picture (canvas colour, connectors, boxes with "Tú" on `miUid`'s; no grid,
// selection or search marks) at escalaImagen. Pure: any thread. A null image for an empty board.
QImage imagen(const DisposicionOrg &d, const EstiloOrg &e, const QString &miUid = {});
} // namespace PinturaOrg
