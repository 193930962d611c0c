#pragma once
// The inline error row: a warning symbol, the title, the message (wrapping,
// selectable for copying) and, when the caller can retry, "Reintentar".
//
// Its sizes are kept (at most 16 widths) while the texts, fonts and visibility of its parts, its
// font and its style are those they were measured with, and until a new layout or style is asked
// for: a pile of states (a QStackedLayout) asks every page its height for the width at each
// layout pass, shown or not, and the selectable message laid its whole text out as a document
// each time (two thirds of a post's opening, with the comments' error row in the pile).
// GUI thread only.
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QPushButton;
class QStyle;

class TaErrorFila : public QWidget {
    Q_OBJECT
public:
    TaErrorFila(const QString &mensaje, const QString &titulo, std::function<void()> onReintentar = {},
                QWidget *parent = nullptr);

    QLabel *etiquetaMensaje() const { return m_mensaje; }
    QPushButton *botonReintentar() const { return m_reintentar; }

    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *e) override;

private:
    // Whether what is kept was measured with the parts as they are (else it is dropped and the
    // present parts become the key). Nothing is kept before the row is polished.
    bool vigente() const;

    QLabel *m_mensaje = nullptr;
    QPushButton *m_reintentar = nullptr;
    QList<QWidget *> m_partes;   // the title, the message and the button
    // What the sizes kept were measured with (compared as values: no font written out as text
    // at each size asked for).
    struct Parte {
        QString texto;
        QFont fuente;
        bool visible = false;
        friend bool operator==(const Parte &, const Parte &) = default;
    };
    struct Clave {
        bool medida = false;
        QFont fuente;
        const QStyle *estilo = nullptr;
        QList<Parte> partes;
        friend bool operator==(const Clave &, const Clave &) = default;
    };
    mutable Clave m_clave;
    mutable std::map<int, int> m_altos;
    mutable std::optional<QSize> m_sugerido;
    mutable std::optional<QSize> m_minimo;
};
