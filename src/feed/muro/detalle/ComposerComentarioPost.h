#pragma once
// The comment composer fixed under the post detail's column: my avatar, the one-line field
// ("Escribe un comentario… (usa @ para mencionar)") and the send button; while an "@" and the
// start of a name are typed, a strip of up to six members over it, a click on one completing the
// name and recording the member. Return or the button sends the text with the uids it mentions
// (never mine) through the detail's comments store, and empties the composer. GUI thread only.
#include "theme/color/TaIconos.h"

#include <QSet>
#include <QWidget>

class FeedComentariosStore;
class FeedModelo;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TaAvatarCirculo;

class ComposerComentarioPost : public QWidget {
    Q_OBJECT
public:
    ComposerComentarioPost(FeedModelo &modelo, FeedComentariosStore &comentarios, QWidget *parent = nullptr);

    QLineEdit *campo() const { return m_campo; }
    QPushButton *botonEnviar() const { return m_enviar; }
    QWidget *sugerencias() const { return m_tira; }
    // The chips offered now (one per member, their object name "mencion.<uid>").
    QList<QPushButton *> chips() const;
    const QSet<QString> &elegidos() const { return m_elegidos; }

    // A reply from a row: the text becomes "@Nombre " and the author is recorded (nothing when
    // his name gives no label). Focus stays where it is.
    void responderA(const QString &uid, const QString &nombreReal);
    // A fresh composer (another post opened).
    void vaciar();
    void enviar();
    // The rights, my avatar and the button's look, read again.
    void refrescar();

private:
    void ponerSugerencias();
    FeedModelo &m_modelo;
    FeedComentariosStore &m_coms;
    QWidget *m_tira;
    QScrollArea *m_desplazable;
    QHBoxLayout *m_chips;
    TaAvatarCirculo *m_avatar = nullptr;
    QHBoxLayout *m_barra;
    QLineEdit *m_campo;
    QPushButton *m_enviar;
    TaIconos::Retenido m_iconoEnviar;
    QSet<QString> m_elegidos;
    QStringList m_ofrecidos;   // the uids the strip shows now
};
