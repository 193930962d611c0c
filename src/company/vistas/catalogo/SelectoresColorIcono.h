#pragma once
// The colour and icon pickers of catalogue items and positions. The colour row offers the eight
// colour keys as swatches (the key in effect ringed; a press on the stored key goes back to
// automatic) and "Auto" while a key is stored; the icon grid offers the 24 icon keys (the key in
// effect highlighted; a press stores its key, there is no way back to empty here). Neither saves:
// each holds its key and says when it changes. GUI thread only.
#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TaBotonProminente;
class TaIconoCuadro;

// One swatch or icon cell: painted, a circle or a rounded square, ringed when marked.
class CeldaSelectorCatalogo : public QAbstractButton {
    Q_OBJECT
public:
    enum class Forma { color, icono };
    CeldaSelectorCatalogo(Forma forma, const QString &clave, QWidget *parent = nullptr);
    const QString &clave() const { return m_clave; }
    bool marcada() const { return m_marcada; }
    void setMarcada(bool marcada);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    bool hitButton(const QPoint &pos) const override;

private:
    Forma m_forma;
    QString m_clave;
    bool m_marcada = false;
};

class SelectorColorCatalogo : public QWidget {
    Q_OBJECT
public:
    SelectorColorCatalogo(const QString &clave, const QString &fallbackNombre, QWidget *parent = nullptr);
    const QString &clave() const { return m_clave; }
    void setClave(const QString &clave);
    // The name being typed: the automatic swatch follows it.
    void setFallbackNombre(const QString &nombre);
    QString efectiva() const;
    QList<CeldaSelectorCatalogo *> muestras() const { return m_muestras; }
    QPushButton *auto_() const { return m_auto; }

signals:
    void claveCambio(const QString &clave);

private:
    void refrescar();
    QString m_clave;
    QString m_nombre;
    QList<CeldaSelectorCatalogo *> m_muestras;
    QPushButton *m_auto;
};

class SelectorIconoCatalogo : public QWidget {
    Q_OBJECT
public:
    SelectorIconoCatalogo(const QString &clave, const QString &campo, QWidget *parent = nullptr);
    const QString &clave() const { return m_clave; }
    void setClave(const QString &clave);
    QString efectiva() const;
    QList<CeldaSelectorCatalogo *> celdas() const { return m_celdas; }

signals:
    void claveCambio(const QString &clave);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void refrescar();
    void disponer();
    QString m_clave;
    QString m_campo;
    QList<CeldaSelectorCatalogo *> m_celdas;
    QGridLayout *m_rejilla;
    int m_columnas = 0;
};

// What the item's and the position's editors share around the pickers.
namespace HojaCatalogoEmp {
// Each picker's choice into `color` / `icono` (the sheet's own keys), then `refrescar()`.
void seguirSelectores(QWidget *hoja, SelectorColorCatalogo *selColor, SelectorIconoCatalogo *selIcono, QString &color,
                      QString &icono, std::function<void()> refrescar);
// `nueva` as the sample tile: in the place of `muestra` in `fila`, or at its head the first time.
void ponerMuestra(QHBoxLayout *fila, TaIconoCuadro *&muestra, TaIconoCuadro *nueva);
// "Cancelar" (calling `alCancelar`) and "Guardar" at the end of `pie`, named cancelar<sufijo> and
// guardar<sufijo>; `pie` goes last in `col`. What "Guardar" does is the sheet's.
void botones(QWidget *hoja, QVBoxLayout *col, QHBoxLayout *pie, const QString &sufijo, QPushButton *&cancelar,
             TaBotonProminente *&guardar, std::function<void()> alCancelar);
} // namespace HojaCatalogoEmp
