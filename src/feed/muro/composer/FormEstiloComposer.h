#pragma once
// The new-post composer's "Estilo" tab: how a text post looks on the wall. On top the live
// preview (the wall's own card for the draft, "Así se verá tu publicación" while the text is
// empty), then "FONDO" (the seven backdrops, round gradients with a check and the brand ring on
// the chosen one), "TIPOGRAFÍA" (an "Aa" chip per font), "COLOR DEL TEXTO" (seven round
// swatches), "ALINEACIÓN" (left, centred, right) and the note that a photo wins over the
// backdrop. Every control writes its value at once and a click on the chosen one keeps it:
// there is no way back to no backdrop. Offered whatever is attached; the wall stores the
// backdrop of a text-only post only. GUI thread only.
#include "feed/FeedPost.h"
#include "feed/muro/pared/DisenoTarjetaPost.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class FeedModelo;
class QButtonGroup;

// One painted choice of the style tab: a backdrop, a font chip or a text colour.
class MuestraEstilo : public QAbstractButton {
public:
    enum class Tipo { fondo, fuente, color };
    MuestraEstilo(Tipo tipo, int indice, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &p) const override;

private:
    Tipo m_tipo;
    int m_indice;
};

// The preview: the wall's own backdrop block for a post (its gradient and its laid-out text), cut
// from the card's layout and drawn alone with rounded corners, as wide as the widget. Laid out
// again when the post, the width or the appearance changes.
class PreviaFondoComposer : public QWidget {
public:
    PreviaFondoComposer(FeedModelo &m, QWidget *parent);
    void fijar(FeedPostPtr post);
    const FeedPostPtr &post() const { return m_post; }
    // The gradient and the text block, in this widget's coordinates.
    const DisenoTarjetaPost &diseno() const { return m_d; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    DisenoTarjetaPost disenar(int ancho) const;
    void rehacer();
    FeedModelo &m_modelo;
    FeedPostPtr m_post;
    DisenoTarjetaPost m_d;
};

class FormEstiloComposer : public QWidget {
    Q_OBJECT
public:
    explicit FormEstiloComposer(FeedModelo &m, QWidget *parent = nullptr);

    std::function<void()> onCambio;   // a choice was made

    qint64 fondo() const;        // 1…7
    qint64 fuente() const;       // a kFeedFuentesPost id
    qint64 colorTexto() const;   // ARGB, a kFeedColoresTexto value unless given another
    qint64 alineacion() const;   // 0 left, 1 right, 2 centred
    // A draft given back: its values chosen (a colour not offered selects no swatch).
    void fijar(qint64 fondo, qint64 fuente, qint64 colorTexto, qint64 alineacion);
    // The preview of the draft's text and type.
    void mostrarPrevia(const QString &texto, const QString &tipo, const QString &miUid, const QString &miNombre);

    PreviaFondoComposer *vistaPrevia() const { return m_previa; }
    // "Blanco", "Negro", "Amarillo", "Verde", "Azul", "Morado"; any other value "Rosa".
    static QString nombreColor(qint64 argb);

private:
    QButtonGroup *m_fondos;
    QButtonGroup *m_fuentes;
    QButtonGroup *m_colores;
    QButtonGroup *m_alineaciones;
    PreviaFondoComposer *m_previa;
    qint64 m_color = 0xFFFFFFFF;
};
