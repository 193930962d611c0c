#pragma once
// Attaches a menu of actions to a card or row that opens three ways: holding
// the primary button on it for `duracion` seconds without moving more than
// 6 points (a popover of menu rows below the card), a secondary click (the
// standard context menu) and an accessibility action named `etiqueta`. While
// the press is held the card sinks to 0.97 under a faint wash. Applied with
// `TaPulsacionLarga::aplicar`; it lives as a child of the widget. GUI thread only.
#include "theme/controles/TaMenuPopover.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QPoint>

#include <functional>

class QAction;
class QTimer;
class QWidget;
class TaValorAnimado;

class TaPulsacionLarga : public QObject {
    Q_OBJECT
public:
    // `menu` builds the items each time a menu opens (separators allowed;
    // mark destructive ones with TaMenuFila::marcarDestructiva).
    using Constructor = std::function<QList<QAction *>()>;

    static TaPulsacionLarga *aplicar(QWidget *widget, double duracion, double radio, const QString &etiqueta,
                                     Constructor menu);

    bool hundido() const { return m_hundido; }
    bool abierto() const { return m_popover != nullptr; }
    // The card's current scale (1 at rest, 0.97 pressed; animated with the spring).
    double escala() const;
    TaMenuPopover *popover() const { return m_popover; }
    QMenu *menuContextual() const { return m_contextual; }

    // Opens the popover (what the hold and the accessibility action do).
    void abrir();
    // Opens the standard context menu at `global` (what a secondary click does; a row that takes
    // the focus opens it from the keyboard with it).
    void menuContextualEn(const QPoint &global);

signals:
    void abiertoCambio(bool abierto);

private:
    TaPulsacionLarga(QWidget *widget, double duracion, double radio, const QString &etiqueta, Constructor menu);
    bool filtrar(QWidget *objetivo, QEvent *evento);
    void ponerHundido(bool hundido);

    QPointer<QWidget> m_widget;
    double m_radio;
    Constructor m_menu;
    QTimer *m_reloj;
    bool m_hundido = false;
    QPoint m_inicio;                 // global position of the press
    QPointer<QWidget> m_pulsado;     // the widget that got the press
    bool m_tragarSoltar = false;     // the hold opened the menu: the release is not a click
    bool m_cancelando = false;       // sending the pressed widget the release that calls its press off
    TaValorAnimado *m_escala;
    class EfectoHundido *m_efecto;
    QPointer<TaMenuPopover> m_popover;
    QPointer<QMenu> m_contextual;
    QList<QAction *> m_acciones;     // built for the open menu, deleted with it
};
