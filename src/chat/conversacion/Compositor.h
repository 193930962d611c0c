#pragma once
// The composer of a conversation, hosted by ChatDetailView at the bottom of the screen, top to
// bottom: the quote being answered (with its cross), the mention strip while an at-sign is being
// typed, and the row: the attach button (its menu is filled by the view), the text field that
// grows from 1 to 6 lines, the voice button (only while there is no text) and the send button
// (enabled only with text).
//
// Keys of the field: Return sends (Shift+Return is a line break); while the mention strip shows,
// Up and Down choose a chip, Tab or Return complete the chosen one (Tab the first when none is
// chosen) and Escape hides the strip until the next change of the text. The composer keeps no
// conversation state: the view owns the quote, the draft and the sending. GUI thread only.
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "model/personas/Persona.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TaBotonEnviar;

// The rules of the composer, apart from any widget.
namespace TaComposer {
// True when the text, stripped of spaces and tabs at both ends, is not empty: line breaks alone
// count as text (the send button lights) though sending strips them and sends nothing.
bool hayTexto(const QString &texto);
// The text a send carries: stripped of white space and line breaks at both ends.
QString textoParaEnviar(const QString &texto);
// "Responder…" while quoting; else "Escribe una nota" in a personal note; else "Mensaje".
QString placeholder(bool citando, bool esNota);
// The field's height in lines for a text of `lineas` laid-out lines: 1 to 6.
int lineasVisibles(int lineas);
} // namespace TaComposer

// Mention suggestions for the word typed after the last at-sign.
namespace TaMenciones {
constexpr int kMaximo = 8;
// The people to offer: none in a direct chat or a note, none without an at-sign or once the typed
// word holds a space or a line break; else the directory's people other than the user that a
// picker may offer (Persona::elegible), with a name, members of the chat when it lists members,
// whose lower-cased name contains the lower-cased word; sorted by name (locale-aware,
// case-insensitive), at most 8.
QList<Persona> sugerencias(const QString &texto, const QString &miUid, const QHash<QString, Persona> &personas,
                           const Chat &chat);
// The first word of a name (the whole name when it has none).
QString primeraPalabra(const QString &nombre);
// The text with the word after its last at-sign replaced by "@" + the name's first word (or
// "todos") and one space. Unchanged without an at-sign.
QString completar(const QString &texto, const QString &nombre);
} // namespace TaMenciones

// The strip's chips: the group chip "Todos" first, then one per person.
class ModeloMenciones : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { NombreRol = Qt::UserRole + 1, FotoRol, EsGrupoRol };
    using QAbstractListModel::QAbstractListModel;
    void poner(const QList<Persona> &personas);
    const QList<Persona> &personas() const { return m_personas; }
    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    // The name completed by a row: "todos" for the group chip.
    QString nombreDe(int fila) const;

private:
    QList<Persona> m_personas;
};

// Paints a chip: the group chip on the brand tint with "@ Todos"; a person with a round initial
// and the first word of the name on a faint capsule; the chosen chip is outlined.
class DelegadoMenciones : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kAlto = 26;
    QSize sizeHint(const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &opcion, const QModelIndex &indice) const override;
};

class Compositor : public QWidget {
    Q_OBJECT
public:
    explicit Compositor(QWidget *parent = nullptr);

    // The people to offer for a text (the view answers from its directory and live chat).
    std::function<QList<Persona>(const QString &texto)> sugerir;

    QPlainTextEdit *campo() const { return m_campo; }
    TaBotonEnviar *botonEnviar() const { return m_enviar; }
    QToolButton *botonAdjuntar() const { return m_adjuntar; }
    QToolButton *botonVoz() const { return m_voz; }
    QMenu *menuAdjuntar() const { return m_menuAdjuntar; }
    // The row itself (attach, field, voice, send): the capsule files are dropped on.
    QWidget *capsula() const { return m_capsula; }
    QWidget *barraCita() const { return m_barraCita; }
    QLabel *textoCita() const { return m_textoCita; }
    QListView *tiraMenciones() const { return m_tira; }
    // While a voice note records, the recording bar replaces the row: the field and the attach,
    // voice and send buttons are hidden (the quote being answered stays).
    void ponerGrabando(bool grabando);
    bool grabando() const { return m_grabando; }
    ModeloMenciones *modeloMenciones() const { return m_menciones; }

    void ponerCita(const std::optional<MsgCita> &cita);
    void ponerPlaceholder(const QString &texto);
    // The most lines the field grows to before it scrolls (6 unless set; a thread's box takes 5).
    void ponerMaxLineas(int lineas) { m_maxLineas = std::max(1, lineas); }
    // Lights the send button and swaps the voice button (the view says whether it may send).
    void ponerListo(bool listo);
    // Recomputes the mention strip for the current text.
    void actualizarMenciones();
    // Completes the chip of `fila` (0: the whole group).
    void completarMencion(int fila);

signals:
    void enviarPedido();
    void quitarCitaPedida();
    void grabarPedido();
    void textoCambiado();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void ajustarAlto();
    void refrescarBotones();

    QWidget *m_barraCita = nullptr;
    QLabel *m_textoCita = nullptr;
    QListView *m_tira = nullptr;
    bool m_grabando = false;
    ModeloMenciones *m_menciones = nullptr;
    QWidget *m_capsula = nullptr;
    QToolButton *m_adjuntar = nullptr;
    QMenu *m_menuAdjuntar = nullptr;
    QPlainTextEdit *m_campo = nullptr;
    QToolButton *m_voz = nullptr;
    TaBotonEnviar *m_enviar = nullptr;
    bool m_listo = false;
    bool m_tiraCerrada = false;   // Escape hid the strip until the text changes
    int m_maxLineas = 6;
};
