#pragma once
// One thread in a list of threads, painted (no widget per row): the avatar of the parent's author
// (28), the thread's name (13 pt, at most two lines), the activity line (the last reply, or the
// number of replies), a pill with the chat's title, and at the right the time of the last
// activity over either the green resolved seal ("Hilo resuelto") or the green count of replies
// the user has not seen ("99+" above 99). A selected row turns the texts white and inverts the
// pill. Every list of threads (a chat's sheet, the threads column, the company-wide sheet) uses
// this model and delegate. Other members write the parent messages: names and texts are laid out
// elided and bounded. GUI thread only.
#include "chat/hilos/HiloRef.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class DirectorioStore;

class ModeloHilos : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { RefRol = Qt::UserRole + 1, IdRol };
    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows (a reset only when the ids change; otherwise the changed rows).
    void poner(const QList<HiloRef> &hilos);
    const QList<HiloRef> &hilos() const { return m_hilos; }
    int filaDe(const QString &padreId) const;

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

private:
    QList<HiloRef> m_hilos;
};

class DelegadoFilaHilo : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kAvatar = 28;
    explicit DelegadoFilaHilo(const DirectorioStore *dir, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    bool helpEvent(QHelpEvent *evento, QAbstractItemView *vista, const QStyleOptionViewItem &opcion,
                   const QModelIndex &indice) override;

    // What the row of `ref` shows at its right: "resuelto", the unseen count as text, or "".
    static QString marca(const HiloRef &ref);
    // The author's name the row shows (the stored one, else the directory's).
    static QString autor(const HiloRef &ref, const DirectorioStore *dir);

    // Where the row of `ref` in `rect` puts its chat pill, and the height it takes at `ancho`: a
    // name on two lines makes the row taller, so the pill is never cut.
    static QRectF pastilla(const HiloRef &ref, const QRect &rect);
    static int alto(const HiloRef &ref, int ancho);

private:
    const DirectorioStore *m_dir;
};
