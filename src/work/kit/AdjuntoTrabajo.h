#pragma once
// One attachment of a task (a file, photo, video or voice note of the task, a comment or a
// delivery) as a row of the work kit: the kind's icon, the title, "Abrir" (the app's file
// viewer, which decides whether the link may be opened) and, when the caller allows it, the
// remove button; photos, videos (only with `enPanel`: never a player per list row) and voice
// notes also inline under the row. The context menu repeats the actions and copies the link as
// stored. A link that is empty or does not parse offers no opening, copying or inline media.
// The row writes nothing itself: removal is the caller's closure, asked without a dialog here.
// GUI thread only.
#include "work/Tarea.h"

#include <QWidget>

#include <functional>

class QMenu;
class QPushButton;
class QToolButton;
class QUrl;

// The picker of files to attach, window-modal over `padre` and titled `titulo`: the chosen
// files reach `alElegir` as local URLs once it is accepted (through filesSelected: the widget
// dialog, the only one here, emits no urlsSelected). It deletes itself when closed.
void elegirAdjuntosTrabajo(QWidget *padre, const QString &titulo, std::function<void(const QList<QUrl> &)> alElegir);

class AdjuntoTrabajo : public QWidget {
    Q_OBJECT
public:
    AdjuntoTrabajo(const AdjuntoTarea &adjunto, std::function<void()> onQuitar = {}, bool enPanel = true,
                   QWidget *parent = nullptr);

    const AdjuntoTarea &adjunto() const { return m_adjunto; }
    QPushButton *botonAbrir() const { return m_abrir; }     // null without a usable link
    QToolButton *botonQuitar() const { return m_quitar; }   // null without `onQuitar`
    QWidget *enLinea() const { return m_enLinea; }          // the inline media, null without
    // The context menu as it is offered.
    QMenu *menu();

    // What opening calls (the file viewer; tests replace it).
    static std::function<void(const QString &url, const QString &nombre)> &abridor();

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    void abrir();
    void copiar();
    AdjuntoTarea m_adjunto;
    std::function<void()> m_onQuitar;
    bool m_usable = false;
    QPushButton *m_abrir = nullptr;
    QToolButton *m_quitar = nullptr;
    QWidget *m_enLinea = nullptr;
    QMenu *m_menu = nullptr;
};
