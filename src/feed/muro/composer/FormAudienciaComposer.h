#pragma once
// The new-post composer's "Audiencia" tab: who may see the post. Two segments, "👥  Para todos"
// and "Personas específicas" (the pair's accessible name is "¿Quién puede verlo?"), over the
// company's members but the author, in the directory's order, each a row with its avatar, name
// and position that a click ticks or unticks. The list takes no clicks and fades to 45 % while
// the post is for everybody, and going back to everybody unticks all. No search: every member
// is listed. GUI thread only.
#include "feed/FeedMiembrosStore.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class ModeloGente;
class QAbstractButton;
class QButtonGroup;
class QListView;

class FormAudienciaComposer : public QWidget {
    Q_OBJECT
public:
    FormAudienciaComposer(const QList<FeedMiembro> &miembros, QWidget *parent = nullptr);

    std::function<void()> onCambio;   // the choice or a tick changed

    bool dirigida() const { return m_dirigida; }
    // The ticked members' ids, in the order ticked; empty while the post is for everybody.
    QStringList seleccion() const;
    // A draft given back: for chosen people, those of `uids` still listed are ticked.
    void restaurar(bool dirigida, const QStringList &uids);

    QListView *lista() const { return m_lista; }
    QAbstractButton *paraTodos() const;
    QAbstractButton *paraPersonas() const;

private:
    void ponerDirigida(bool dirigida);

    QButtonGroup *m_segmentos;
    ModeloGente *m_modelo;
    QListView *m_lista;
    bool m_dirigida = false;
};
