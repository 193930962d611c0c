#pragma once
// The rows of the feed's people popovers (who reacted, who congratulated, the audience, the
// confirmations): each person's 24-point avatar (the photo once the shared image cache holds it,
// the initials on their colour before and without one) beside the name, and the row's own icon
// or leading emoji after it. Headers and notes (rows with no person) paint as plain items.
// GUI thread only.
#include "theme/controles/TaAvatarCirculo.h"

#include <QStyledItemDelegate>

#include <QList>
#include <QPoint>
#include <QString>

class FeedMiembrosStore;
class QFrame;
class QListWidget;
class QListWidgetItem;

// One person of a people popover: who, their name, and what leads it (a reaction's emoji; empty).
struct FilaPersonaPopover {
    QString uid;
    QString nombre;
    QString antes;
};

// The popover "popupPersonas" titled `titulo` with the rows given, in their order, shown at `global`.
QFrame *feedPopupPersonas(QWidget *padre, const QString &titulo, const QList<FilaPersonaPopover> &filas,
                          const FeedMiembrosStore &directorio, QPoint global);

class DelegadoPersonasPopover : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rolUid = Qt::UserRole;        // the person's uid
    static constexpr int rolFoto = Qt::UserRole + 1;   // their photo's address ("" without one)
    static constexpr int rolNombre = Qt::UserRole + 2; // the name the avatar's initials come from
    static constexpr double kLado = 24;

    // Sets the delegate on `lista` and repaints it when a photo arrives.
    static DelegadoPersonasPopover *aplicar(QListWidget *lista);
    // A person's row: `texto` (the name, or what leads it) with the avatar of `uid` / `nombre`.
    static QListWidgetItem *fila(QListWidget *lista, const QString &uid, const QString &nombre, const QString &texto,
                                 const FeedMiembrosStore &directorio);
    // The avatar a row shows (none for a header: `lado` 0).
    static TaDatosAvatar avatar(const QModelIndex &indice);

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};
