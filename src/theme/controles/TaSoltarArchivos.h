#pragma once
// Turns any widget into a target for files dragged from the file manager or
// another app: while files hover it draws a dashed, tinted outline of the
// widget's shape with a small solid badge saying what will happen (`rotulo`);
// on drop it hands the local files, in order, to `onSoltar`. Web links and
// other addresses are left out; a drop with no file is refused. Applied with
// `TaSoltarArchivos::aplicar`, it lives as a child of the widget. A child that
// takes drops of its own (a text field) can be covered, so files dragged over it
// are the target's too. GUI thread only.
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;
class TaValorAnimado;

class TaSoltarArchivos : public QObject {
    Q_OBJECT
public:
    using AlSoltar = std::function<void(const QList<QUrl> &)>;

    static TaSoltarArchivos *aplicar(QWidget *widget, bool activo, const QString &rotulo, double radio, bool capsula,
                                     AlSoltar onSoltar);

    bool activo() const { return m_activo; }
    void setActivo(bool activo);
    bool encima() const { return m_encima; }
    // The badge's text, drawn while files hover (a new one shows at once).
    const QString &rotulo() const { return m_rotulo; }
    void setRotulo(const QString &rotulo);
    // The badge's text as drawn in the widget now: cut with "…" where it would not fit its
    // width (a chat's title is whatever its members wrote).
    QString rotuloVisible() const;
    // Files dragged over `hijo`, a widget inside this one that takes drops of its own (a text
    // field's viewport), are this target's too: shown over the whole widget and handed over on
    // drop. Anything else dragged there (text, web links alone), or anything while inactive, is
    // left to it.
    void cubrir(QWidget *hijo);
    // The highlight's opacity, 0 to 1 (animated unless motion is reduced).
    double opacidad() const;

    // The local files among `urls`, in order: web links and other addresses are left out.
    static QList<QUrl> locales(const QList<QUrl> &urls);
    // Their paths.
    static QStringList rutasLocales(const QList<QUrl> &urls);

    // The highlight's shape for a widget rectangle: a capsule, or a rounded
    // rectangle of `radio` (a plain one for 0), inset by half the outline.
    static QPainterPath forma(const QRectF &r, double radio, bool capsula);
    // The colours drawn now: the fill, the dashed outline and the badge.
    static QColor colorRelleno();
    static QColor colorBorde();
    static QColor colorInsignia();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TaSoltarArchivos(QWidget *widget, bool activo, const QString &rotulo, double radio, bool capsula, AlSoltar onSoltar);
    void ponerEncima(bool encima);
    // The drag and drop events of a covered child.
    bool eventoCubierto(QEvent *evento);

    QPointer<QWidget> m_widget;
    bool m_activo;
    QString m_rotulo;
    double m_radio;
    bool m_capsula;
    AlSoltar m_onSoltar;
    bool m_encima = false;
    TaValorAnimado *m_opacidad;
    QWidget *m_capa; // the feedback layer over the widget; takes no input
    QList<QPointer<QWidget>> m_cubiertos;
};
