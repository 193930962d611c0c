#pragma once
// The new-post composer's photo zone, a thin view over the sheet's photo and notice: without a
// photo, a dashed zone that takes a dropped file and opens the picker when clicked ("Elegir o
// soltar una foto"), "Elegir foto…" and "Pegar imagen" (Ctrl+Mayús+V) and the notice, in orange,
// when there is one; with a photo, its thumbnail, name, pixels and size, "Cambiar", "Quitar" and
// the note on when it is uploaded. It keeps no state: the sheet decides and calls `mostrar`.
// GUI thread only.
#include "feed/FeedImagenes.h"

#include <QAbstractButton>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class TaSoltarArchivos;

// The composer's empty drop zone: a button whose whole dashed, rounded rectangle is clickable,
// with a grey symbol, its text and, when given, a note under it. The photo and the files
// zones both use it; the drop itself is the `TaSoltarArchivos` its owner applies.
class BotonSoltarComposer : public QAbstractButton {
public:
    BotonSoltarComposer(const QString &id, const QString &simbolo, int tamanoSimbolo, int espacio, const QString &accesible,
                        const QString &texto, const QString &nota, QWidget *parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class ZonaFotoComposer : public QWidget {
    Q_OBJECT
public:
    explicit ZonaFotoComposer(QWidget *parent = nullptr);

    std::function<void()> onElegir;                    // the zone, "Elegir foto…", "Cambiar"
    std::function<void()> onPegar;                     // "Pegar imagen"
    std::function<void()> onQuitar;                    // "Quitar"
    std::function<void(const QList<QUrl> &)> onSoltar; // the local files dropped, in order

    void mostrar(const std::optional<FeedImagenElegida> &foto, const QString &aviso);

    // The line under the photo's name: "3000 × 2000 · 2.4 MB".
    static QString detalle(const FeedImagenElegida &foto);
    // The zone that takes drops (tests drop on it).
    QWidget *zonaSoltar() const { return m_soltar; }

private:
    QWidget *m_vacia;
    QWidget *m_elegida;
    QWidget *m_soltar;
    QLabel *m_aviso;
    QLabel *m_miniatura;
    QLabel *m_nombre;
    QLabel *m_detalle;
};
