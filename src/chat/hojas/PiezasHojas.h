#pragma once
// What the message sheets share (HojasMensaje, HojasEncuesta, HojasProgramar): the id role of
// their rows, a read-only list over a model, a row and the short date of their lists.
#include <QDateTime>
#include <QString>
#include <QVariant>

class QListView;
class QStandardItem;
class QStandardItemModel;
class QWidget;

namespace PiezasHojas {

inline constexpr int kRolId = Qt::UserRole;

QListView *listaDe(QWidget *padre, QStandardItemModel *modelo, const QString &objeto);
QStandardItem *fila(const QString &texto, const QVariant &id = {});
QString fechaCorta(const QDateTime &d);

} // namespace PiezasHojas
