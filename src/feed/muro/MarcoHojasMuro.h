#pragma once
// What the feed's sheets share (HojasMuro.cpp, HojaComposerMuro.cpp, HojasHistoriasMuro.cpp): the
// sheet frame with the feed's header, the bounded text field, the other members of the company
// and the swatch of a backdrop or colour. Internal to the wall's sheets.
#include "kit/HojaMensajeBase.h"

#include <QColor>
#include <QList>
#include <QToolButton>

#include <array>

class FeedModelo;
struct FeedMiembro;
class QDialog;
class QPlainTextEdit;
class QVBoxLayout;

namespace HojasMuro {

inline constexpr int kTopeTexto = 65536;   // what the service stores of a post's text
inline constexpr int kTopeHistoria = 4096;

// A plain text field prompted `marcador`, cut at `tope` characters as the service bounds it.
QPlainTextEdit *campoTexto(QWidget *padre, const QString &marcador, int tope);
// The company's members but me.
QList<FeedMiembro> otrosMiembros(FeedModelo &m);

// A swatch button of a backdrop or colour.
class Muestra : public QToolButton {
public:
    Muestra(QColor a, QColor b, QWidget *padre) : QToolButton(padre), m_a(a), m_b(b)
    {
        setCheckable(true);
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_a, m_b;
};

// The feed's sheet header in place of the frame's plain title.
void ponerCabeceraFeed(QDialog *h, const QString &titulo);

// The chats' sheet frame with its body reachable from the functions below.
class HojaMuro : public HojaMensajeBase {
public:
    HojaMuro(const QString &objeto, const QString &titulo, const QString &boton, QWidget *padre)
        : HojaMensajeBase(objeto, titulo, boton, padre)
    {
        ponerCabeceraFeed(this, titulo);
    }
    QVBoxLayout *caja() const { return cuerpo(); }
};

} // namespace HojasMuro
