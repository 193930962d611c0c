#include "theme/listas/TaPulsarSinDesplazar.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Before the viewport's press reaches the view, its scroll to the pressed row is turned off, and
// on again once that turn is over: the view starts its delayed scroll only when it is on.
class SinDesplazarAlPulsar : public QObject {
public:
    static constexpr const char *kNombre = "taPulsarSinDesplazar";
    explicit SinDesplazarAlPulsar(QAbstractItemView *vista) : QObject(vista), m_vista(vista)
    {
        setObjectName(QLatin1String(kNombre));
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if ((evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick)
            && objeto == m_vista->viewport() && m_vista->hasAutoScroll()) {
            m_vista->setAutoScroll(false);
            QTimer::singleShot(0, this, [this] {
                if (m_vista)
                    m_vista->setAutoScroll(true);
            });
        }
        return false;
    }

private:
    QPointer<QAbstractItemView> m_vista;
};

} // namespace

void taPulsarSinDesplazar(QAbstractItemView *vista)
{
    if (!vista || vista->findChild<QObject *>(QLatin1String(SinDesplazarAlPulsar::kNombre), Qt::FindDirectChildrenOnly))
        return;
    vista->viewport()->installEventFilter(new SinDesplazarAlPulsar(vista));
}
