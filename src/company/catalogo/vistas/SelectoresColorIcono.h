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
class QPushButton;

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

// What both pickers are: their cells, the key held (the cell of the key in effect marked) and the
// signal when it changes.
class SelectorClaveCatalogo : public QWidget {
    Q_OBJECT
public:
    const QString &clave() const { return m_clave; }
    void setClave(const QString &clave);
    // The key the item shows with: the stored one, else the automatic one.
    virtual QString efectiva() const = 0;
    QList<CeldaSelectorCatalogo *> celdas() const { return m_celdas; }

signals:
    void claveCambio(const QString &clave);

protected:
    SelectorClaveCatalogo(const QString &nombre, const QString &clave, QWidget *parent);
    // A cell for `clave` whose press gives the picker the key `alPulsar` says.
    CeldaSelectorCatalogo *agregarCelda(CeldaSelectorCatalogo::Forma forma, const QString &clave,
                                        std::function<QString()> alPulsar);
    virtual void refrescar();

    QString m_clave;
    QList<CeldaSelectorCatalogo *> m_celdas;
};

class SelectorColorCatalogo : public SelectorClaveCatalogo {
    Q_OBJECT
public:
    SelectorColorCatalogo(const QString &clave, const QString &fallbackNombre, QWidget *parent = nullptr);
    // The name being typed: the automatic swatch follows it.
    void setFallbackNombre(const QString &nombre);
    QString efectiva() const override;
    QList<CeldaSelectorCatalogo *> muestras() const { return m_celdas; }
    QPushButton *auto_() const { return m_auto; }

private:
    void refrescar() override;
    QString m_nombre;
    QPushButton *m_auto;
};

class SelectorIconoCatalogo : public SelectorClaveCatalogo {
    Q_OBJECT
public:
    SelectorIconoCatalogo(const QString &clave, const QString &campo, QWidget *parent = nullptr);
    QString efectiva() const override;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void disponer();
    QString m_campo;
    QGridLayout *m_rejilla;
    int m_columnas = 0;
};
