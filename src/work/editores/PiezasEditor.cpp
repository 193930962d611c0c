#include "work/editores/PiezasEditor.h"

#include "theme/TaIconos.h"
#include "theme/TaMemoriaColor.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

class FiltroIntro : public QObject {
public:
    FiltroIntro(QObject *dueno, std::function<void()> alIntro) : QObject(dueno), m_alIntro(std::move(alIntro)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const bool override = e->type() == QEvent::ShortcutOverride;
        if (!override && e->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (override) {
            e->accept();   // the field takes the key: the sheet's shortcut does not fire
            return true;
        }
        if (m_alIntro) {
            m_alIntro();
            return true;
        }
        (void)o;
        return false;
    }

private:
    std::function<void()> m_alIntro;
};

} // namespace

QString nombreDelFoco(QWidget *raiz)
{
    QWidget *f = QApplication::focusWidget();
    if (!f || !raiz->isAncestorOf(f))
        return {};
    return f->objectName();
}

void devolverFoco(QWidget *raiz, const QString &nombre)
{
    if (QWidget *w = raiz->findChild<QWidget *>(nombre))
        w->setFocus(Qt::OtherFocusReason);
}

void retenerIntro(QWidget *campo, std::function<void()> alIntro)
{
    campo->installEventFilter(new FiltroIntro(campo, std::move(alIntro)));
}

QWidget *natural(QWidget *w)
{
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return w;
}

QString recortarEspacios(const QString &s)
{
    qsizetype i = 0, j = s.size();
    const auto blanco = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (i < j && blanco(s[i]))
        ++i;
    while (j > i && blanco(s[j - 1]))
        --j;
    return s.mid(i, j - i);
}

FondoRedondeado::FondoRedondeado(const TaColor &fondo, double radio, QWidget *contenido, QWidget *parent)
    : QWidget(parent), m_fondo(fondo), m_radio(radio)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    contenido->setParent(this);
    h->addWidget(contenido);
    if (auto *v = qobject_cast<QAbstractScrollArea *>(contenido)) {
        v->viewport()->setAutoFillBackground(false);
        v->setAutoFillBackground(false);
    }
    contenido->setAttribute(Qt::WA_TranslucentBackground);
    taSeguirTema(this);
}

void FondoRedondeado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), m_radio, m_radio);
    p.fillPath(forma, m_fondo.actual());
    p.setPen(QPen(TaColor::separador().actual(), 0.5));
    p.drawPath(forma);
}

CheckSubtarea::CheckSubtarea(bool hecha, const TaColor &acento, QWidget *parent)
    : QAbstractButton(parent), m_hecha(hecha), m_acento(acento)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    setFixedSize(18, 18);
}

void CheckSubtarea::setHecha(bool hecha)
{
    m_hecha = hecha;
    setAccessibleName(hecha ? QStringLiteral("Hecha") : QStringLiteral("Pendiente"));
    update();
}

void CheckSubtarea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (m_hecha) {
        const QColor c = taProfundizaParaBlanco(m_acento, 3).actual();
        p.setPen(QPen(c, 1.5));
        p.setBrush(c);
        p.drawEllipse(r);
        QFont f = TaIconos::fuente(11, true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, TaIconos::glifo(QStringLiteral("checkmark")));
    } else {
        p.setPen(QPen(TaColor(QColor(0xFF78787C), QColor(0xFF86868A)).actual(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
    }
}

QWidget *segmentosEditor(const QList<std::pair<QString, QString>> &opciones, const QString &actual, const QString &nombre,
                         std::function<void(const QString &)> alElegir, bool habilitado)
{
    auto *w = new QWidget;
    w->setObjectName(nombre);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto *grupo = new QButtonGroup(w);
    for (const auto &[valor, texto] : opciones) {
        auto *b = new QPushButton(texto);
        b->setObjectName(nombre + QLatin1Char('.') + valor);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setChecked(valor == actual);
        grupo->addButton(b);
        h->addWidget(b, 1);
        QObject::connect(b, &QPushButton::clicked, w, [alElegir, valor = valor, actual] {
            if (valor != actual && alElegir)
                alElegir(valor);
        });
    }
    w->setEnabled(habilitado);
    return w;
}
