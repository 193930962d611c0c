/*
 * One shared event filter watches the line edits inside date and time fields and, at a mouse
 * release that leaves no selection, selects the section under the cursor.
 */
#include "theme/texto/TaCifrasFecha.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>

namespace {

class FiltroCifras : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() != QEvent::MouseButtonRelease)
            return false;
        auto *linea = qobject_cast<QLineEdit *>(objeto);
        auto *campo = linea ? qobject_cast<QDateTimeEdit *>(linea->parentWidget()) : nullptr;
        // A drag that selected text keeps its selection; the calendar's button is not the text.
        if (!campo || linea->hasSelectedText() || campo->currentSection() == QDateTimeEdit::NoSection)
            return false;
        campo->setSelectedSection(campo->currentSection());
        // Not consumed, so the line edit still handles its own release.
        return false;
    }
};

FiltroCifras &filtro()
{
    // One filter serves every field because it keeps no state: the field is found from the event's
    // line edit.
    static FiltroCifras *f = new FiltroCifras(QCoreApplication::instance());
    return *f;
}

} // namespace

void taCifrasSobreLaSeccion(QDateTimeEdit *campo)
{
    if (!campo)
        return;
    if (QLineEdit *linea = campo->findChild<QLineEdit *>())
        linea->installEventFilter(&filtro());
}
