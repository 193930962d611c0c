#pragma once
// The leading picture of a picture attachment's row: the picture at the attachment's address,
// asked of the app's image pipeline at its 30-point box (fetched, decoded and scaled off the GUI
// thread; what comes back is never larger than the box at the screen's pixel ratio), with corners
// rounded to 8.7, over the kind's icon tile in the company's accent, which stays while the picture
// loads and when it cannot be had. GUI thread only.
#include "company/comun/AdjuntoEmp.h"

#include <QSize>
#include <QWidget>

class TaCacheImagenes;
class TaImagenRemota;
class TaTuberiaImagen;

class MiniaturaAdjuntoEmp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLado = 30;
    static constexpr double kRadio = 8.7;

    // Whether `a` gets a picture: a picture kind ("imagen", "foto") whose address parses.
    static bool conMiniatura(const AdjuntoEmp &a);

    // Without `cache` and `tuberia`, the app's shared ones.
    explicit MiniaturaAdjuntoEmp(const AdjuntoEmp &a, QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr,
                                 TaTuberiaImagen *tuberia = nullptr);
    TaImagenRemota *imagen() const { return m_imagen; }
    QWidget *respaldo() const { return m_respaldo; }
    // The size of the picture the pipeline gave (empty until one is shown).
    QSize tamanoRecibido() const { return m_recibido; }

signals:
    void cargada();

private:
    TaImagenRemota *m_imagen = nullptr;
    QWidget *m_respaldo = nullptr;
    QSize m_recibido;
};
