#pragma once
// The format bar over a plain text editor whose text is the app's light markup: the paragraph
// style menu ("Título", "Encabezado", "Subtítulo", "Cuerpo", the current one checked), bold,
// italic, underline and strikethrough (pressed while their marker is in force at the selection;
// Ctrl+B, Ctrl+I and Ctrl+U while the editor has the focus), bullets and numbers. Each action
// lets an editing operation of TaFormato change a copy of the text and selection, writes the
// text back as one undoable edit and selects the operation's caret once the editor has taken it
// (dropped when the text changed meanwhile). The bar holds no text of its own. GUI thread only.
#include <QWidget>

#include <QHash>

class QPlainTextEdit;
class QToolButton;

class BarraFormatoTrabajo : public QWidget {
    Q_OBJECT
public:
    BarraFormatoTrabajo(QPlainTextEdit *editor, QWidget *parent = nullptr);

    // The inline format button of a marker ("*", "_", "__", "~") and the list buttons.
    QToolButton *boton(const QString &marca) const { return m_botones.value(marca); }
    QToolButton *botonVinetas() const { return m_vinetas; }
    QToolButton *botonNumeros() const { return m_numeros; }
    QToolButton *botonEstilo() const { return m_estilo; }

    // The actions as the buttons and the style menu run them.
    void alternarMarca(const QString &marca);
    void alternarLista(const QString &prefijo);
    void fijarEstilo(const QString &prefijo);
    // Marks the buttons and the style menu after the selection.
    void refrescar();

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    template <class Op> void editar(Op op);

    QPlainTextEdit *m_editor;
    QHash<QString, QToolButton *> m_botones;
    QToolButton *m_estilo = nullptr;
    QToolButton *m_vinetas = nullptr;
    QToolButton *m_numeros = nullptr;
};
