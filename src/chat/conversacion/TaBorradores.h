#pragma once
// The composer drafts, in memory: one text per chat id, kept while the app runs and emptied on
// sign-out and account switch. A text that is empty once trimmed removes its draft.
// GUI thread only.
#include <QHash>
#include <QObject>
#include <QString>

class TaBorradores : public QObject {
    Q_OBJECT
public:
    static TaBorradores &compartido();

    QString texto(const QString &chatId) const { return m_textos.value(chatId); }
    bool hay(const QString &chatId) const { return m_textos.contains(chatId); }
    void guardar(const QString &chatId, const QString &texto);
    void vaciar();
    int cuantos() const { return int(m_textos.size()); }

signals:
    void cambio(const QString &chatId);

private:
    explicit TaBorradores(QObject *parent = nullptr) : QObject(parent) {}
    QHash<QString, QString> m_textos;
};
