#pragma once
// The message list's model: one TaFilaMensaje per row. `aplicar` takes the new rows and turns
// the difference into the item model's change signals (removals, moves, insertions, changed
// rows), never a reset, so the view keeps its scroll position and selection when messages
// arrive or older pages come in on top. A row whose content changed gets a new revision, which
// the delegate's size cache keys on. GUI thread only.
#include "chat/TaPintorMensajes.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

class MensajesModelo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { FilaRol = Qt::UserRole + 1, ClaveRol };

    explicit MensajesModelo(QObject *parent = nullptr);

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;

    // Brings the rows to `nuevas` through change sets. Keys must be unique.
    void aplicar(QList<TaFilaMensaje> nuevas);
    // Empties the model (a reset: only when the conversation changes).
    void vaciar();

    const QList<TaFilaMensaje> &filas() const { return m_filas; }
    const TaFilaMensaje &fila(int i) const { return m_filas[i]; }
    // The row of a key, or -1.
    int filaDe(const QString &clave) const;
    // Something the row of `clave` shows beside its message changed (a card's close area, a
    // transcription row): a new revision, so it is measured and painted again.
    void tocar(const QString &clave);

private:
    void reindexar(int desde);

    QList<TaFilaMensaje> m_filas;
    QHash<QString, int> m_indice;
    quint64 m_revision = 0;
};
