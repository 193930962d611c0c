#pragma once
// The work kit's rows, groups and panels: the labelled row (icon tile, label of a minimum width
// and at most two lines, value text, trailing control), the titled group (section header, a card
// of rows with hairlines between them, a footnote), the scrolling panel (a centred column of
// bounded width on the canvas) and the list skeleton shown while a list loads (static, disabled,
// hidden from assistive tools). GUI thread only.
#include "theme/color/TaColor.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

// A rounded rectangle of `tam` (from 0,0) filled with `fondo` and bordered by a hairline of
// `borde`, drawn as its four corners kept as one picture per colour pair, radius and pixel ratio,
// its edges stretched from that picture's middle and a plain fill inside: antialiased fills taller
// than a few dozen rows go to Qt's raster thread pool, which a first paint waits for. A shape too
// small for its corners is drawn directly.
void pintarRedondeadoConBorde(QPainter &p, const QSize &tam, int radio, const QColor &fondo, const QColor &borde);

class IconoTrabajo;
class QVBoxLayout;
class QHBoxLayout;
class QLabel;
class QTextLayout;

// A label whose text asks for more than `maximo` points across on one line (the whole text, or
// with `porPalabra` its longest run without a break, as a word-wrapped label lays out) gives up
// its minimum width: its layout clips it instead of widening the page to it. Texts other
// members write may hold a word of thousands of characters.
void cederAnchoDesbordado(QLabel *l, bool porPalabra, double maximo = 560);

// An icon tile, a label and a value or a control at the row's end. A control whose size policy
// carries a horizontal stretch (a field) takes the room after the label; any other keeps its
// own width at the end.
class FilaTrabajo : public QWidget {
    Q_OBJECT
public:
    // The characters of the title and of the value it lays out (at most two lines of the title
    // show): a longer one ends in "…".
    static constexpr int kTopeTituloFila = 400;
    FilaTrabajo(const QString &icono, const TaColor &color, const QString &titulo, std::optional<QString> valor,
                double guiaEtiqueta = 96, QWidget *contenido = nullptr, QWidget *parent = nullptr);
    QLabel *etiqueta() const { return m_etiqueta; }
    QLabel *valor() const { return m_valor; }
    // Another symbol and colour for its tile (a row shown again for another record).
    void setIcono(const QString &icono, const TaColor &color);
    // Another value for a row built with one, bounded and measured as the constructor does.
    void setValor(const QString &valor);

private:
    IconoTrabajo *m_icono = nullptr;
    QLabel *m_etiqueta = nullptr;
    QLabel *m_valor = nullptr;
};

// Many simple rows (icon tile, label of at most two lines, value) painted by one widget: the
// same look as FilaTrabajo rows with hairlines between them, without a widget per row, for the
// long lists other members write (subtasks). Each label is measured once; a label that does not
// fit shows whole in its row's tooltip.
struct FilaPintadaTrabajo {
    QString icono;
    TaColor color;
    QString titulo;
    std::optional<QString> valor;
};

class FilasPintadasTrabajo : public QWidget {
    Q_OBJECT
public:
    FilasPintadasTrabajo(QList<FilaPintadaTrabajo> filas, double guiaEtiqueta = 96, double insetSeparador = 42,
                         QWidget *parent = nullptr);
    const QList<FilaPintadaTrabajo> &filas() const { return m_filas; }
    // The row under a point, -1 for none; the rectangle of a row at the current width.
    int filaEn(const QPoint &punto) const;
    QRect rectFila(int fila) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    struct Medida {
        double titulo = 0;   // the label's advance on one line
        double valor = 0;
        std::shared_ptr<QTextLayout> capaTitulo;   // shaped once, drawn as is when it fits
        std::shared_ptr<QTextLayout> capaValor;
    };
    // The label's room in a row of `ancho`, and the row's height there.
    double anchoEtiqueta(int fila, double ancho) const;
    int altoFila(int fila, double ancho) const;
    QList<FilaPintadaTrabajo> m_filas;
    QList<Medida> m_medidas;
    double m_guia;
    double m_inset;
};

// A long text (a description) laid out once per width and painted: word-wrapped, padded 12 × 10,
// its height for a width kept; "Copiar texto" in its context menu copies it whole.
class ParrafoTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit ParrafoTrabajo(const QString &texto, QWidget *parent = nullptr);
    ~ParrafoTrabajo() override;
    QString texto() const { return m_texto; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {60, 0}; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    void disponer(double ancho) const;
    QString m_texto;
    mutable std::unique_ptr<class QTextLayout> m_capa;
    mutable double m_anchoCapa = -1;
    mutable double m_altoCapa = 0;
};

// What a group shows: the section header (with no title, none), its trailing button when both
// its text and its action are given, the footnote, the card's padding and its hairlines.
struct DatosGrupoTrabajo {
    std::optional<QString> titulo;
    std::optional<QString> icono;
    std::optional<TaColor> color;
    std::optional<int> conteo;
    std::optional<QString> accionTexto;
    std::function<void()> accion;
    std::optional<QString> pie;
    std::optional<double> relleno;
    double insetSeparador = 0;
    bool separadores = true;
};

// The footnote of a group that shows the first `tope` of `total` rows: `aviso` with the bound in
// place of %1 when some are left out, none when all show.
inline std::optional<QString> pieDeTope(qsizetype total, int tope, const QString &aviso)
{
    return total > tope ? std::optional(aviso.arg(tope)) : std::nullopt;
}

class GrupoTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit GrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent = nullptr);
    // Adds a row to the card (a hairline before it when it is not the first and hairlines are on).
    void agregar(QWidget *fila);
    // The row at `i`, inserted before it, put in its place, or taken out (with its hairline) for
    // good: the card's rows follow another record, as a list's cells do.
    QWidget *fila(int i) const;
    void insertar(int i, QWidget *fila);
    void reemplazar(int i, QWidget *fila);
    void quitar(int i);
    int filas() const { return m_filas; }
    int separadores() const { return m_separadores; }
    QWidget *tarjeta() const { return m_tarjeta; }

private:
    DatosGrupoTrabajo m_datos;
    QWidget *m_tarjeta = nullptr;
    QVBoxLayout *m_filasLayout = nullptr;
    // Where row `i` is in the card's layout (its hairlines between the rows).
    int indiceFila(int i) const { return m_datos.separadores ? 2 * i : i; }
    // Rows and hairlines put into a card already shown are shown with it at once (none: skipped;
    // one its maker hid stays hidden).
    void mostrarSiVisible(std::initializer_list<QWidget *> nuevos);
    int m_filas = 0;
    int m_separadores = 0;
};

// A group named after its title ("grupo.<title>") so tests and tools find it. Its data are
// written where it is built, with designated initializers:
//   nuevoGrupoTrabajo({.titulo = QStringLiteral("ADJUNTOS"), .icono = QStringLiteral("paperclip"),
//                      .color = TaColor::cian(), .insetSeparador = 42.24}, this)
// A group that goes by another name, or by none, is built as `new GrupoTrabajo({…}, parent)`.
GrupoTrabajo *nuevoGrupoTrabajo(const DatosGrupoTrabajo &datos, QWidget *parent = nullptr);

class PanelTrabajo : public QScrollArea {
    Q_OBJECT
public:
    explicit PanelTrabajo(double ancho, QWidget *parent = nullptr);
    void agregar(QWidget *seccion);
    // Removes every section.
    void vaciar();
    QWidget *columna() const { return m_columna; }

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ajustar();
    double m_ancho;
    QWidget *m_columna = nullptr;
    QVBoxLayout *m_secciones = nullptr;
};

class EsqueletoListaTrabajo : public QWidget {
    Q_OBJECT
public:
    explicit EsqueletoListaTrabajo(int filas, QWidget *parent = nullptr);
    int filas() const { return m_filas; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    int m_filas;
};
