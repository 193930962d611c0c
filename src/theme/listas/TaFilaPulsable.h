#pragma once
// Marks a row or tile as clickable: under the pointer it shows a soft
// rounded highlight behind its content (unless `realce` is off) and the
// pointing-hand cursor. The click itself stays the widget's. Applied with
// `TaFilaPulsable::aplicar`, it lives as a child of the widget. GUI thread only.
#include <QObject>
#include <QPointer>

class QWidget;
class TaValorAnimado;

class TaFilaPulsable : public QObject {
    Q_OBJECT
public:
    static TaFilaPulsable *aplicar(QWidget *widget, double radio, bool realce);

    bool dentro() const { return m_dentro; }
    // The highlight's current opacity, 0 to 1 (animated unless motion is reduced).
    double opacidad() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TaFilaPulsable(QWidget *widget, double radio, bool realce);
    void ponerDentro(bool dentro);

    QPointer<QWidget> m_widget;
    double m_radio;
    bool m_realce;
    bool m_dentro = false;
    TaValorAnimado *m_opacidad;
};
