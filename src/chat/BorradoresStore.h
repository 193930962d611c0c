#pragma once
// The unsent text of every composer while the app runs, in memory only. Keys are opaque texts
// chosen by the callers (a chat id; a thread's reply box uses chat id + "#hilo#" + message id).
// `conBorrador` holds exactly the keys with a draft that is not blank; `conBorradorCambio` fires
// only when a key gains or loses its draft, never for a change of the text; `textoCambio` fires
// for a key that keeps its draft with another text (the one row that shows it). Everything is
// forgotten on sign-out and on switching account (`vaciar`). GUI thread only.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class AuthModel;

class BorradoresStore : public QObject {
    Q_OBJECT
public:
    explicit BorradoresStore(QObject *parent = nullptr);
    // The process-wide instance, created on first use.
    static BorradoresStore &compartido();

    const QSet<QString> &conBorrador() const { return m_conBorrador; }
    // The draft exactly as saved; "" when there is none.
    QString texto(const QString &clave) const { return m_textos.value(clave); }
    // Saves the text as the key's draft, or removes the draft when the text is blank.
    // An empty key stores nothing.
    void guardar(const QString &clave, const QString &texto);
    // Forgets every draft (sign-out, another account).
    void vaciar();
    // Empties the drafts whenever the session's user leaves or changes (a later sign-in of the
    // same user keeps them). The connection ends with `auth`.
    void seguirSesion(const AuthModel &auth);

signals:
    void conBorradorCambio();
    void textoCambio(const QString &clave);

private:
    QSet<QString> m_conBorrador;
    QHash<QString, QString> m_textos;
};
