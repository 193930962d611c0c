#pragma once
// A sheet listing some messages of the conversation (pinned, important): its title and how many
// there are, then one painted row each (the author's initial on a disc, the name in the author's
// colour, the text in at most four lines, the day and time). "Ir al
// mensaje" (or a double click) brings the message forward in the conversation and leaves the
// sheet open; the optional remove action ("Quitar de fijados"…) acts on the selected message and
// the sheet stays open. The list is read again from its source whenever `releer()` runs (the
// conversation's message store changed). GUI thread only.
#include "model/mensajes/Mensaje.h"

#include <QDialog>

#include <functional>

class MessageStore;
class QLabel;
class TaNoDisponible;
class QListView;
class QPushButton;
class QStandardItemModel;

class HojaListaMensajes : public QDialog {
    Q_OBJECT
public:
    struct Partes {
        QString nombre;    // object name
        QString titulo;
        QString vacio;     // the empty view's sentence (its title is `titulo`)
        QString simbolo;   // the empty view's symbol
        std::function<QList<Mensaje>()> fuente;
        // The row's text under the author; empty: the message's summary.
        std::function<QString(const Mensaje &)> texto;
        std::function<void(const Mensaje &)> onIr;
        QString etiquetaQuitar;   // "" for none
        std::function<void(const Mensaje &)> onQuitar;
    };
    explicit HojaListaMensajes(Partes partes, QWidget *parent = nullptr);
    // The list of `msgs`' pinned (`fijados`) or important messages, read again whenever the store
    // changes; "Quitar de fijados" / "Quitar importante" drop the mark through the store. The one
    // pinned/important sheet of the app (the options menu, the information panel, "irA").
    static HojaListaMensajes *marcados(bool fijados, MessageStore *msgs, std::function<void(const Mensaje &)> onIr,
                                       QWidget *parent);

    void releer();
    QListView *lista() const { return m_lista; }
    QStringList ids() const { return m_ids; }
    QPushButton *botonIr() const { return m_ir; }
    QPushButton *botonQuitar() const { return m_quitar; }
    TaNoDisponible *vacio() const { return m_vacio; }
    // The number under the title.
    QLabel *conteo() const { return m_conteo; }
    // A row's context menu: "Ir al mensaje" (with `onIr`), "Copiar" (the text, or the summary of a
    // message without one), and the remove action (with `onQuitar`).
    class QMenu *menuDe(int fila);
    // Selects the row of `msgId`; false when it is not listed.
    bool elegir(const QString &msgId);

private:
    std::optional<Mensaje> elegido() const;

    Partes m_p;
    QList<Mensaje> m_mensajes;
    QStringList m_ids;
    QStandardItemModel *m_modelo = nullptr;
    QListView *m_lista = nullptr;
    TaNoDisponible *m_vacio = nullptr;
    QPushButton *m_ir = nullptr;
    QPushButton *m_quitar = nullptr;
    QLabel *m_conteo = nullptr;
};
