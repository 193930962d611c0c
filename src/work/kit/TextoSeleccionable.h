#pragma once
// A plain text the mouse can select, laid out by itself: a task's title in the detail's header
// (word-wrapped), the values of the work rows (one right-aligned line, which a drag selects where
// it is drawn). A QLabel made selectable keeps its text in a text control's document, and a new
// text (the detail reused for another task) laid that document out three times over, each a whole
// layout shaped anew, with no public QLabel call that lays it out only once. This one lays its
// text out in a QTextLayout for each width asked (each layout shapes it anew), and keeps the
// measures in a memo of every such text's, so a title shown again is measured without being
// shaped and laid out only for a paint that is not copied. It gives the sizes and paints the
// pixels of a selectable QLabel of the same text, font, palette and margins (no frame, no indent),
// and selects as that label does: dragging selects characters, a double click a word (the X11
// selection takes what was selected), the context menu copies or selects everything, and so do the
// keyboard's shortcuts once it has focus (a click gives it; leaving it drops the selection). Still
// a QLabel with no interaction of its own: its text, font, tips and accessible name are QLabel's.
// Its paint is kept over the same pixels while nothing is selected (TaPinturaCopiada). GUI thread
// only.
#include <QHash>
#include <QLabel>
#include <QTextLayout>

#include <memory>

class TextoSeleccionable : public QLabel {
public:
    explicit TextoSeleccionable(const QString &texto, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int ancho) const override;

    // Another text (the title of another task): nothing is laid out until it is measured or painted.
    void ponerTexto(const QString &texto);
    QString textoSeleccionado() const;
    // The selection, in UTF-16 offsets of the text (inicio == fin: none).
    void seleccionar(int inicio, int fin);
    // Times the text was shaped (its QTextLayout made) and its lines laid out: for tests.
    int formas() const { return m_formas; }
    int disposiciones() const { return m_disposiciones; }

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // The text shaped in its font, and what it was shaped for.
    QTextLayout &disposicion() const;
    // Lays the lines out at `ancho` (the text's own width, margins left out) unless they are: the
    // height of the text and its widest line.
    std::pair<double, double> disponer(double ancho) const;
    // The same measure, from the memo of every such text's measures when it holds it.
    std::pair<double, double> medir(double ancho) const;
    // A QLabel's measure of the text at `ancho` points across (-1: its own choice of width).
    QSize medidaPara(int ancho) const;
    QRect rectanguloTexto() const;
    // The text's top left where the paint puts it (centred in the height, as QLabel does).
    QPointF origen() const;
    int posicionEn(QPoint p) const;
    void copiar(bool seleccionX11) const;
    void olvidar();

    // What the layout and the kept sizes were made for.
    struct Forma {
        QString texto;
        QString fuente;
        bool envuelve = false;
        int alineacion = 0;
        QMargins margenes;
        int margen = 0;
        friend bool operator==(const Forma &, const Forma &) = default;
    };
    mutable Forma m_forma;
    mutable std::unique_ptr<QTextLayout> m_disposicion;
    mutable double m_anchoDispuesto = -2;
    mutable std::pair<double, double> m_dispuesto;
    mutable QHash<int, int> m_altos;
    mutable QSize m_sugerido, m_minimo;
    mutable int m_formas = 0;
    mutable int m_disposiciones = 0;
    int m_ancla = 0;
    int m_inicio = 0;
    int m_fin = 0;
    bool m_arrastrando = false;
    bool m_porPalabras = false;
};
