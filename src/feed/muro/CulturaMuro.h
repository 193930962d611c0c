#pragma once
// The feed's culture section: the index's rows (title, symbol, colour and a one-line live summary
// per section), the plain-text summary shared outside the app, the culture menu of the detail
// column, the daily mood picker, and the culture view itself (the six sections as cards, live from
// the feed's stores, scrolled to the chosen section). Everything is read from the FeedModelo when
// drawn; the actions set its fields or call its stores. GUI thread only.
#include "feed/FeedFiltros.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <functional>

class FeedModelo;
class FeedGraficaAnimo;
class FeedPickerAnimo;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;
struct FeedMood;

// "crown.fill", "gift.fill"… (TaIconos names).
QString feedSimboloCultura(FeedCulturaSeccion s);
// The mood scale's entry for an average: clamped to 1..10.
const FeedMood &feedMoodDe(int promedio);
// The index row's summary line ("Sin nombrar", "2 personas", "🙂 Bien", "1 respuesta hoy"…).
QString feedDetalleCultura(FeedCulturaSeccion s, FeedModelo &m);
// The culture summary shared outside the app; `mes` is the current month's name.
QString feedTextoCultura(FeedModelo &m, const QString &mes);
// Fills `menu` with the culture menu (name or change the employee of the month, remove the
// nomination, today's mood, a new story), each entry under its right.
void feedLlenarMenuCultura(FeedModelo &m, QMenu *menu);
// The mood scale from 10 down to 1 as checkable entries (mine checked); choosing one records it.
void feedLlenarMenuAnimo(FeedModelo &m, QMenu *menu);

// The header line of a feed section or card: the symbol on a 24-point tile tinted with the
// section's colour, the bold title (one line, cut at its end), a short grey detail that gives way
// first, and an accessory widget at the right end.
class FeedCabeceraSeccion : public QWidget {
    Q_OBJECT
public:
    FeedCabeceraSeccion(const QString &titulo, const QString &icono, std::array<quint32, 2> color, QWidget *parent = nullptr);
    void fijarDetalle(const QString &detalle);
    void fijarAccesorio(QWidget *w);   // taken over; null removes it
    QString titulo() const { return m_titulo; }
    QString detalle() const { return m_detalle; }
    // The detail as painted at the present width: whole where it fits beside the title, else
    // nothing (never cut; the tooltip then carries it).
    QString detalleMostrado() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    // Where the title and the detail go: the title's width and the detail's left edge and room.
    struct Reparto {
        double x = 0, anchoTitulo = 0, xDetalle = 0, libreDetalle = 0;
    };
    Reparto repartir() const;
    void ponerAyuda();
    QString m_titulo, m_icono, m_detalle;
    std::array<quint32, 2> m_color;
    QWidget *m_accesorio = nullptr;
};

// Paints the index rows: the symbol in the section's colour, the title and the summary line
// under it (secondary grey, white with the symbol on the selected row).
class DelegadoIndiceCultura : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rolDetalle = Qt::UserRole + 1;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

// "¿Cómo te sientes hoy?" and the ten moods (10 down to 1); mine is marked, a click records it.
class FeedPickerAnimo : public QWidget {
    Q_OBJECT
public:
    explicit FeedPickerAnimo(FeedModelo &m, QWidget *parent = nullptr, bool conTitulo = true);
    void refrescar();
    QPushButton *boton(int valor) const { return m_botones.at(size_t(10 - valor)); }

private:
    FeedModelo &m_modelo;
    std::array<QPushButton *, 10> m_botones{};
};

// The culture view: one card per section with its live content; brought to the chosen section
// (FeedModelo::selCultura) 60 ms after it changes, eased out over 0.26 s (at once under reduced motion).
class FeedCulturaView : public QWidget {
    Q_OBJECT
public:
    explicit FeedCulturaView(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    QWidget *seccion(FeedCulturaSeccion s) const { return m_tarjetas.at(size_t(s)); }
    QLabel *cuerpo(FeedCulturaSeccion s) const { return m_cuerpos.at(size_t(s)); }
    QPushButton *botonEmpleado() const { return m_nombrar; }
    QScrollArea *desplazable() const { return m_desplazable; }

private:
    void irA(FeedCulturaSeccion s);
    QString textoDe(FeedCulturaSeccion s) const;
    FeedModelo &m_modelo;
    QScrollArea *m_desplazable;
    std::array<QWidget *, 6> m_tarjetas{};
    std::array<FeedCabeceraSeccion *, 6> m_cabeceras{};
    std::array<QLabel *, 6> m_cuerpos{};
    std::array<QString, 6> m_claves;
    QPushButton *m_nombrar = nullptr;
    QPushButton *m_reconocer = nullptr;
    FeedPickerAnimo *m_picker = nullptr;
    FeedGraficaAnimo *m_grafica = nullptr;
    class FeedGraficaTendencia *m_tendencia = nullptr;
    QVBoxLayout *m_reconocimientos = nullptr;
    QString m_claveRecon;
    std::optional<FeedCulturaSeccion> m_vista;   // the section last brought into view
    QPointer<QVariantAnimation> m_animacion;
};
