#pragma once
// A word-wrapped label that keeps its height per width: QLabel lays its whole text out again for
// every heightForWidth the layouts around ask (a detail's header asks the name at the same few
// widths over and over while the panel, its scroll bar and the column settle), and a name another
// member wrote may have 2,000 characters. The heights are kept for the last widths asked while
// the text, the font, the wrapping and the margins are the same; a plain one's sizes are shared
// with every label of the same text (TaEtiquetaTexto). Selection and painting are QLabel's. GUI
// thread only.
#include "theme/texto/TaEtiquetaTexto.h"

#include <QHash>

class EtiquetaMedida : public TaEtiquetaTexto {
public:
    using TaEtiquetaTexto::TaEtiquetaTexto;

    int heightForWidth(int ancho) const override;
    // Another text (a label kept for another record). A selectable one lays it out now, as at a
    // resize: left to its next paint, that layout asks for another, a frame later. Laid out once
    // for the change and twice by its measure (QLabel's own steps would add four more).
    void ponerTexto(const QString &texto);
    // The heights asked, and those QLabel laid out (the rest came from the kept ones).
    int preguntas() const { return m_preguntas; }
    int medidas() const { return m_medidas; }

protected:
    void changeEvent(QEvent *e) override;
    // Selectable (by its maker or born so, EtiquetaSeleccionable): painted once when it shows.
    void resizeEvent(QResizeEvent *e) override;
    // It does, in resizeEvent: its sizes are shared when selectable too.
    bool disponeAlRedimensionar() const override { return true; }

private:
    static constexpr qsizetype kAnchosGuardados = 8;
    // What the kept heights were measured with.
    struct Medida {
        QString texto;
        bool envuelve = false;
        QMargins margenes;
        int sangria = -1;
        int margen = 0;
        friend bool operator==(const Medida &, const Medida &) = default;
    };
    Medida medida() const;

    mutable Medida m_medida;
    mutable QHash<int, int> m_altos;
    mutable int m_preguntas = 0;
    mutable int m_medidas = 0;
};

// An EtiquetaMedida the mouse can select text in, painted once when it shows. Qt lays such a
// label's text out (its text control's document) at its first paint after each resize, and that
// layout asks for the label to be painted again: every selectable label was painted in two
// frames, its parent under it each time (the task detail's header band under its title, the
// details' names). EtiquetaMedida lays a selectable text out when it is resized, while the layouts
// run before the frame that shows it; this one is born selectable. GUI thread only.
class EtiquetaSeleccionable : public EtiquetaMedida {
public:
    explicit EtiquetaSeleccionable(const QString &texto, QWidget *parent = nullptr);
};
