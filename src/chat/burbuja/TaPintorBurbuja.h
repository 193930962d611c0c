#pragma once
// The message list's row painter for full bubbles: it measures and paints rows from their
// layouts (TaDisenador) and names the part of a row under a point from the layout's rectangles.
// Painting only walks what the layout decided; nothing is measured or laid out while painting.
// A selected row gets the company accent's border. Colours follow the app's appearance
// (TaApariencia). While the list scrolls, the rows last painted are kept as images of their layout
// (a few dozen, the newest first): scrolling over them redraws one image instead of every path and
// text run; a list standing still keeps none (each row is painted once, straight onto it). A
// row whose picture has not arrived yet is not kept, so its arrival shows. What a list standing
// still showed of the last conversations' rows is kept with the pixels under them (TaFilasGuardadas):
// a row painted again there over the same pixels is written back. Bubble shapes, symbols
// and avatars are copied from small kept images of them (the same pixels; see docs/burbuja.md).
// GUI thread only.
#include "chat/TaPintorMensajes.h"
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "chat/burbuja/TaFilasGuardadas.h"
#include "media/imagenes/TaPintorImagenes.h"

#include <QHash>
#include <QImage>
#include <QPointer>

#include <vector>

class TaCacheImagenes;

class TaPintorBurbuja : public TaPintorMensajes {
public:
    explicit TaPintorBurbuja(int capacidad = TaDisenador::kCapacidad);

    QSize medir(const TaFilaMensaje &fila, int ancho) const override;
    std::optional<QSize> medirGuardado(const TaFilaMensaje &fila, int ancho) const override;
    // Layouts are kept per conversation (TaDisenador); the rows kept as images are the current
    // conversation's only.
    void fijarConversacion(const QString &id) override;
    void soltarConversacion(const QString &id) override;
    // Keeps of a left conversation the layouts of the rows a return shows first (the view hands
    // in its last `kQuedanAlDejar`).
    static constexpr int kQuedanAlDejar = 40;
    void dejarConversacion(const QString &id, const QStringList &vuelta) override;
    // The laid-out texts and labels no kept layout holds (TaMemoTextos::soltarSinUso). The
    // shapes of words stay: a conversation's words recur in the others', and shaping them again
    // would cost every later layout.
    void soltarSinUso() override;
    // Rows are kept as images only while the list moves (the default, as a list being scrolled);
    // standing still drops them.
    void fijarEnMovimiento(bool moviendo) override;
    bool enMovimiento() const { return m_enMovimiento; }
    // Forgets what the painters share between rows of every conversation: the images of shapes,
    // symbols and avatars, the laid-out texts and the shapes of their words. With no conversation
    // on screen (fijarConversacion("")) these go, and so do the layouts kept for every one.
    static void olvidarCompartido();
    QSize medirDePaso(const TaFilaMensaje &fila, int ancho) const override;
    void pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                const QStyleOptionViewItem &opcion) const override;
    QString zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const override;
    QRectF burbuja(const TaFilaMensaje &fila, const QRect &rect) const override;

    // The tooltip under `punto` (rect: the row's rectangle), empty when none.
    QString ayuda(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const;

    // How bubble-like shapes are filled: `enTrozos` as nine slices of a small image filled once
    // (kept for the shapes that recur), so Qt's raster engine never hands the fill to its threads,
    // and symbols and avatars copied from kept images of them, media labels from kept layouts;
    // `directo` fills, draws and lays out each every time (the same pixels, slower).
    enum class Relleno { enTrozos, directo };

    // Paints a laid-out row at `origen` (the delegate's path goes through `pintar`); remote
    // pictures through `imagenes` (none: their placeholders), whose arrivals repaint `indice`'s
    // row. True when everything was drawn for good (no picture still on its way).
    static bool pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                             TaPintorImagenes *imagenes = nullptr, const QModelIndex &indice = {},
                             Relleno relleno = Relleno::enTrozos);

    // How many shapes have been drawn as nine slices so far (tests check the slices are used).
    static std::size_t formasEnTrozos();

    // Where remote pictures come from (the list's own TaPintorImagenes; none: placeholders).
    void fijarImagenes(TaPintorImagenes *imagenes) { m_imagenesRemotas = imagenes; }

    // The conversation's context; its `oscuro` always follows TaApariencia (the list repaints on its
    // `cambio`).
    void fijarContexto(const TaContextoBurbuja &contexto) { m_disenador.fijarContexto(contexto); }
    const TaContextoBurbuja &contexto() const { return m_disenador.contexto(); }
    void fijarPrevias(TaCacheRefMensajes *previas) { m_disenador.fijarPrevias(previas); }
    TaCacheRefMensajes *previas() const { return m_disenador.previas(); }
    // Per-row state: an opened transcription, a playing voice note's position. The row's
    // revision should change with it so the delegate measures it again.
    void fijarEstado(const QString &clave, const TaEstadoFila &estado);
    TaEstadoFila estado(const QString &clave) const { return m_estados.value(clave); }

    // The layout a row has at `ancho` (the same the painter uses).
    std::shared_ptr<const TaDisenoBurbuja> diseno(const TaFilaMensaje &fila, double ancho) const;
    TaDisenador &disenador() const { return m_disenador; }

    // How many painted rows are kept as images, and at most how many bytes of them (about a
    // screen and a half of a full-height conversation).
    static constexpr std::size_t kImagenes = 32;
    static constexpr qsizetype kBytesImagenes = 3 * 512 * 1024;
    std::size_t imagenesGuardadas() const { return m_imagenes.size(); }
    // The rows a list standing still showed, kept where they were painted.
    const TaFilasGuardadas &filasGuardadas() const { return m_filasGuardadas; }

private:
    // What a row's image leaves out. Qt blends a glyph's edges onto an opaque pixel in linear
    // light, onto a translucent one plainly: a text over pixels of the image that are not opaque
    // yet (a reaction chip's tint, a label under the bubble) would come out lighter than painted
    // on the row. Such a text, and anything after it that reaches its place, is painted straight
    // onto the row after the image, every time (the listed indices of the layout's `trazos`;
    // `trazos.size()` stands for the selection border).
    struct Aparte {
        const QImage *imagen = nullptr; // painting the image: the image, to look under texts
        QList<qsizetype> indices;
        bool soloEstos = false; // painting only the listed things
    };
    static bool pintarDiseno(QPainter &p, const TaDisenoBurbuja &d, QPointF origen, bool seleccionado,
                             TaPintorImagenes *imagenes, const QModelIndex &indice, Relleno relleno, Aparte *aparte);

    // A row as painted: its layout (the same object while nothing it shows changed), whether
    // it was selected, the device's pixel ratio, the row's size, the image of the columns the
    // layout draws on (from `desde`, in logical pixels from the row's left edge) and what is
    // painted apart from it.
    struct Imagen {
        std::shared_ptr<const TaDisenoBurbuja> diseno;
        bool seleccionado = false;
        qreal escala = 1;
        QSize fila;
        int desde = 0;
        QImage imagen;
        Aparte aparte;
    };

    mutable TaDisenador m_disenador;
    mutable std::vector<Imagen> m_imagenes; // newest first
    mutable TaFilasGuardadas m_filasGuardadas;
    bool m_enMovimiento = true;
    QHash<QString, TaEstadoFila> m_estados;
    QPointer<TaPintorImagenes> m_imagenesRemotas;
};
