#pragma once
// Who confirmed reading an announcement: the popover its "Ver confirmaciones (n)" opens in the
// post's detail. Its title "Confirmaciones de lectura", the counts line ("2 confirmaron · 3
// pendientes") and a list in two sections: "Confirmaron" (or "Nadie ha confirmado aún"), each row
// with the seal "Confirmó la lectura", and "Faltan por confirmar" (the post's audience not among
// them: its chosen people, or every member of the directory for a post to everyone), left out
// when nobody is missing. Both
// sorted by name without regard to case, equal names in their order (the confirmations by uid, the
// members as the directory gives them). It follows the post and the directory while it shows.
// GUI thread only.
#include "feed/FeedPost.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <utility>

class FeedMiembrosStore;
class FeedModelo;
class QLabel;
class QListWidget;

struct ListasConfirmaciones {
    QList<std::pair<QString, QString>> confirmaron;   // (uid, name); "Sin nombre" outside the directory
    QList<std::pair<QString, QString>> faltan;        // (uid, name)
    QString cuenta;                                   // "2 confirmaron · 3 pendientes"
    int altoLista = 180;                              // (people × 30 + 96), within 180…460
};

ListasConfirmaciones feedListasConfirmaciones(const FeedPost &post, const FeedMiembrosStore &directorio);

class FeedConfirmacionesPopover : public QFrame {
    Q_OBJECT
public:
    FeedConfirmacionesPopover(FeedModelo &modelo, const QString &postId, QWidget *parent = nullptr);
    QLabel *cuenta() const { return m_cuenta; }
    QListWidget *lista() const { return m_lista; }

private:
    void rehacer();
    FeedModelo &m_modelo;
    QString m_postId;
    QLabel *m_cuenta;
    QListWidget *m_lista;
};
