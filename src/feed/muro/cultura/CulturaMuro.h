#pragma once
// The feed's culture section: the index's rows (title, symbol, colour and a one-line live summary
// per section), the plain-text summary shared outside the app, the culture menu of the detail
// column, the daily mood picker, and the culture view itself (the six sections as cards, live from
// the feed's stores, scrolled to the chosen section). Everything is read from the FeedModelo when
// drawn; the actions set its fields or call its stores. GUI thread only.
#include "feed/FeedFiltros.h"
#include "theme/color/TaIconos.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <array>
#include <functional>

class FeedAnimarSheet;
class FeedModelo;
class FeedPickerAnimo;
class FeedSeccionAnimo;
class FeedSeccionCelebraciones;
class FeedSeccionEmpleado;
class FeedSeccionEquipo;
class FeedSeccionReconocimientos;
class FeedSeccionTendencia;
class TaAutorizacion;
struct FeedAnimo;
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
    mutable double m_anchoTitulo = -1, m_anchoDetalle = -1;   // measured once per text
    std::array<quint32, 2> m_color;
    QWidget *m_accesorio = nullptr;
    TaIconos::Retenido m_simbolo;   // painted at every paint of the header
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

// The culture view: one column (at most 860 points, padded 20, on the leading side) of the six
// sections in their order, each live from the feed's stores; the chosen section
// (FeedModelo::selCultura) is brought to the top 60 ms after it changes (a second change within
// that time wins), eased out over 0.26 s (at once under reduced motion). A colleague picked in the
// team's list gets the encouragement sheet, sent as a direct message by the feed model.
class FeedCulturaView : public QWidget {
    Q_OBJECT
public:
    explicit FeedCulturaView(FeedModelo &m, QWidget *parent = nullptr);
    void refrescar();
    // The permission gate the team's list asks (the detail column's).
    void fijarPuerta(TaAutorizacion &puerta);
    QWidget *seccion(FeedCulturaSeccion s) const { return m_tarjetas.at(size_t(s)); }
    FeedSeccionEmpleado *empleado() const { return m_empleado; }
    FeedSeccionCelebraciones *celebraciones() const { return m_celebraciones; }
    FeedSeccionAnimo *animo() const { return m_animo; }
    FeedSeccionEquipo *equipo() const { return m_equipo; }
    FeedSeccionTendencia *tendencia() const { return m_tendencia; }
    FeedSeccionReconocimientos *reconocimientos() const { return m_reconocimientos; }
    QScrollArea *desplazable() const { return m_desplazable; }
    QWidget *columna() const { return m_columna; }
    // Opens the encouragement sheet for a colleague's answer (none for my own).
    void animar(const FeedAnimo &a);
    FeedAnimarSheet *hojaAnimar() const;

private:
    void irA(FeedCulturaSeccion s);
    FeedModelo &m_modelo;
    QScrollArea *m_desplazable;
    std::array<QWidget *, 6> m_tarjetas{};
    QWidget *m_columna = nullptr;
    FeedSeccionEmpleado *m_empleado = nullptr;
    FeedSeccionCelebraciones *m_celebraciones = nullptr;
    FeedSeccionAnimo *m_animo = nullptr;
    FeedSeccionEquipo *m_equipo = nullptr;
    FeedSeccionTendencia *m_tendencia = nullptr;
    FeedSeccionReconocimientos *m_reconocimientos = nullptr;
    QPointer<FeedAnimarSheet> m_hojaAnimar;
    std::optional<FeedCulturaSeccion> m_vista;   // the section last brought into view
    QPointer<QVariantAnimation> m_animacion;
};
