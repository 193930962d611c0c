#pragma once
// The sheets of a group's membership and its name, opened from the chat information panel: add
// members (people of the directory not in the group yet, ticked in a list) and edit the group
// (name and description). Neither writes: they hand what the user chose to their opener, which
// writes it and closes them. `SeccionMiembros` is the panel's member section: the chat's people
// as its members line counts them (Chat::integrantes: a group's members in its own order, a
// channel's the company's) with "Tú", "Baja" (given "Dar de baja": listed, not counted) or "Admin",
// and what the user may do with each (see a profile, make or unmake an admin, remove from the
// group, block or unblock), plus "Añadir integrante" and "Salir del grupo". GUI thread only.
#include "chat/TiposChat.h"
#include "chat/hojas/HojasMensaje.h"
#include "kit/SelectorGente.h"
#include "model/chats/Chat.h"
#include "model/personas/Persona.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ChatStore;
class DirectorioStore;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStandardItemModel;

class HojaAgregarMiembros : public HojaMensajeBase {
    Q_OBJECT
public:
    // `yaDentro`: never listed. `candidatos`: when given, the only people offered, in their order.
    HojaAgregarMiembros(const DirectorioStore *dir, QSet<QString> yaDentro, std::optional<QList<Persona>> candidatos,
                        std::function<void(QList<Persona>)> onGuardar, QWidget *parent = nullptr);
    SelectorGente *selector() const { return m_selector; }
    QLabel *subtitulo() const { return m_subtitulo; }
    // The ticked people still listed, in the list's order (what "Añadir" hands over).
    QList<Persona> elegidas() const;

private:
    SelectorGente *m_selector;
    QLabel *m_subtitulo;
};

class HojaEditarGrupo : public HojaMensajeBase {
    Q_OBJECT
public:
    // "Guardar" calls `onGuardar` with both texts as typed and leaves closing to the opener.
    HojaEditarGrupo(const QString &titulo, const QString &detalle, std::function<void(QString, QString)> onGuardar,
                    QWidget *parent = nullptr);
    QLineEdit *campoNombre() const { return m_nombre; }
    QLineEdit *campoDescripcion() const { return m_detalle; }

private:
    QLineEdit *m_nombre;
    QLineEdit *m_detalle;
};

// Who may change a group's members and admins: its admins and its creator. The group's admins
// as the rules count them (none listed: its creator).
bool gestionaGrupo(const Chat &c, const QString &uid);
QStringList adminsDe(const Chat &c);

// One entry of a member row's menu.
struct AccionMiembro {
    QString id;        // "perfil" | "hacerAdmin" | "quitarAdmin" | "quitar" | "bloquear" | "desbloquear"
    QString texto;
    bool activa = true;
    QString motivo;    // why it is disabled
    friend bool operator==(const AccionMiembro &, const AccionMiembro &) = default;
};
// The menu of the member `uid` for the user, in order: "Ver perfil" (with `conPerfil`); for the
// group's managers, on somebody else the chat lists, the role ("Hacer administrador" / "Quitar como
// administrador", the latter disabled for the last admin: a group keeps one) and "Quitar del
// grupo"; on somebody else, the block ("Bloquear a esta persona", or "Desbloquear" when
// `bloqueado`; none without a block store, `conBloqueo` false). The user's own row offers only the
// profile: leaving is the section's own button.
QList<AccionMiembro> accionesMiembro(const Chat &c, const QString &miUid, const QString &uid, bool conPerfil,
                                     bool conBloqueo = false, bool bloqueado = false);

class SeccionMiembros : public QWidget {
    Q_OBJECT
public:
    struct Partes {
        ChatStore *store = nullptr;
        const DirectorioStore *dir = nullptr;
        QString miUid;
        class BloqueosStore *bloqueos = nullptr;   // null: no blocking from the rows
        std::function<void(QString)> onPerfil;   // null: no "Ver perfil"
        std::function<void(PersonaBloqueo)> onBloquear;   // asks to confirm a block
        std::function<void(QString)> avisar;     // a refusal the user should read
    };
    explicit SeccionMiembros(QWidget *parent = nullptr);

    // Shows `c`'s members (hidden for direct chats, notes and the support chat).
    void fijar(const Chat &c, Partes partes);
    const Chat &chat() const { return m_chat; }

    QListView *lista() const { return m_lista; }
    QPushButton *botonAnadir() const { return m_anadir; }
    QPushButton *botonSalir() const { return m_salir; }
    QLabel *cabecera() const { return m_cabecera; }
    // The open add-members sheet, if any.
    QDialog *hoja() const { return m_hoja; }
    // Runs one of `accionesMiembro`'s ids for `uid`.
    void ejecutar(const QString &accion, const QString &uid);
    // The menu of a member row, as a right click or a click shows it.
    QMenu *menuDe(const QString &uid);
    void abrirAnadir();

private:
    void mostrarHoja(QDialog *d);
    Chat m_chat;
    Partes m_p;
    QLabel *m_cabecera;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    QPushButton *m_anadir;
    QPushButton *m_salir;
    QPointer<QDialog> m_hoja;
};
