#pragma once
// Reacting with any emoji: the frequent ones ("Los de siempre"), then seven groups made from
// ranges of code points, and a search by the emojis' English Unicode names. The tables are built
// once per process (thread-safe statics) and only read afterwards. The grid is one painted widget
// (only the rows in view are drawn, each emoji's image made once); a click hands the emoji over
// and closes the sheet. GUI thread for the views.
#include "chat/TiposChat.h"
#include "chat/hojas/HojasMensaje.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;

struct TaEmojiBuscable {
    QString emoji;
    QString nombre;   // the lower-cased Unicode name of its first code point
};

namespace TaEmojis {
// The seven groups, in their order ("Caras y gente"… "Símbolos").
const QList<TaGrupoEmoji> &grupos();
// The twelve frequent emojis, fixed (not learned), repeats dropped.
const QStringList &rapidos();
// Every emoji of the groups once, in the groups' order, with its name; those without a name left out.
const QList<TaEmojiBuscable> &indice();
// The emojis whose name holds the query (trimmed of blanks, lower-cased), in the index's order;
// nothing for an empty query.
QStringList resultados(const QString &busqueda);
} // namespace TaEmojis

// Sections of emojis laid out in as many columns of at least `golpe` + 2 as the width allows.
class RejillaEmojis : public QWidget {
    Q_OBJECT
public:
    struct Seccion {
        QString titulo;   // empty: no header (search results)
        QString simbolo;
        QStringList emojis;
    };
    explicit RejillaEmojis(int golpe, QWidget *parent = nullptr);
    void fijar(QList<Seccion> secciones);   // sections without emojis are left out
    const QList<Seccion> &secciones() const { return m_secciones; }
    int columnas() const;
    // The cell of the i-th emoji of a section, in the widget's coordinates (empty when none).
    QRect celda(int seccion, int i) const;
    QRect cabecera(int seccion) const;
    QString emojiEn(const QPoint &p) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void elegido(const QString &emoji);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Colocada {
        int yCabecera = 0;   // -1 without header
        int yRejilla = 0;
        int filas = 0;
    };
    QList<Colocada> colocar(int ancho) const;
    int anchoCelda() const;
    const QPixmap &imagen(const QString &emoji);
    int m_golpe;
    QList<Seccion> m_secciones;
    QList<Colocada> m_colocadas;
    QHash<QString, QPixmap> m_imagenes;
    qreal m_dprImagenes = 0;
    QString m_sobre;      // under the pointer
    QString m_pulsado;    // pressed, chosen when released over it
};

class HojaEmoji : public HojaMensajeBase {
    Q_OBJECT
public:
    static constexpr int kGolpe = 38;
    HojaEmoji(std::function<void(QString)> onElegir, QWidget *parent = nullptr);
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    RejillaEmojis *rejilla() const { return m_rejilla; }
    QScrollArea *desplazable() const { return m_desplazable; }
    // "navegar", "resultados" or "sinResultados".
    QString contenido() const { return m_contenido; }
    QLabel *sinResultados() const { return m_sinResultados; }
    void elegir(const QString &emoji);

private:
    void buscar(const QString &texto);
    std::function<void(QString)> m_onElegir;
    QLineEdit *m_busqueda;
    QScrollArea *m_desplazable;
    RejillaEmojis *m_rejilla;
    QWidget *m_vacio;
    QLabel *m_sinResultados;
    QString m_contenido;
};
