#pragma once
// The chat information panel: a column at the right edge of the conversation (300 wide, 280 to
// 400; the conversation's own column narrows beside it) while the "Información" toolbar item or
// the window's command has it on. A grouped form, top to bottom: the head (avatar, name, kind,
// description); "Ver perfil" for a direct chat; "Archivos" (the four file groups and the links,
// with their counts); "Herramientas" (messages, pinned, important, threads, folders, scheduled,
// polls, search); "Ajustes" (mute, pin on top, archive, and editing a group or channel for its
// managers); "Integrantes (N)" (chat/hojas/HojasGrupo.h); "Administrar" (blocking the other
// person of a direct chat, emptying the chat). Rows that open something hand an `AccionInfo` to
// the conversation; the panel itself presents only the edit sheet, the add-members sheet and
// the blocking confirmation. Counts are read from the conversation's stores at each refresh and
// cover only the messages loaded. GUI thread only.
#include "chat/TiposChat.h"
#include "model/chats/Chat.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class ChatDetailView;
class CabeceraInfoChat;
class FilaInfoChat;
class MessageStore;
class QAbstractButton;
class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;
class TaInterruptor;

struct AccionInfo {
    enum class Tipo {
        archivos, verPerfil, buscar, fijados, importantes, hilos, encuestaNueva, programados, carpetas, vaciar,
        encuestas, enlaces,
    };
    Tipo tipo = Tipo::buscar;
    GrupoArchivoChat grupo = GrupoArchivoChat::medios;   // archivos
    QString uid;                                         // verPerfil
};

class PanelInfoChat : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMin = 280;
    static constexpr int kAnchoIdeal = 300;
    static constexpr int kAnchoMax = 400;

    explicit PanelInfoChat(ChatDetailView &vista);

    // Reads the chat and its stores again (texts, counts, which rows and sections show).
    void refrescar();
    // The visible rows of the file and tool sections, in order: the title, and " (N)" when the row
    // shows a count ("Documentos (2)", "Buscar").
    QStringList filas() const;
    // The visible row whose title starts with `texto`, or null.
    FilaInfoChat *fila(const QString &texto) const;
    // The visible sections' titles, in order ("Archivos", "Herramientas", "Ajustes",
    // "Integrantes (3)", "Administrar"; the head and the profile have none).
    QStringList secciones() const;
    QLabel *titulo() const;
    CabeceraInfoChat *cabecera() const { return m_cabecera; }
    QPushButton *botonPerfil() const { return m_perfil; }
    // The settings' switches by field ("silenciadoPor", "fijadoPor", "archivadoPor"); null when not shown.
    TaInterruptor *interruptor(const QString &campo) const;
    QPushButton *botonEditar() const { return m_editar; }
    QPushButton *botonBloqueo() const { return m_bloqueo; }
    QPushButton *botonVaciar() const { return m_vaciar; }
    // A group's members and what the user may do with them (chat/hojas/HojasGrupo.h).
    class SeccionMiembros *miembros() const { return m_miembros; }
    // The open edit sheet, and the blocking confirmation while it waits.
    QDialog *hojaEditar() const { return m_hojaEditar; }
    QMessageBox *confirmacionBloqueo() const { return m_confirmacion; }
    // Asks to block `p` ("¿Bloquear a …?"); "Bloquear" blocks through the block store.
    void pedirBloqueo(const PersonaBloqueo &p);
    void abrirEditar();
    // The panel's width in the conversation now: 300, kept between 280 and 400.
    int ancho() const;
    // The conversation's right margin while the panel shows: its width when the conversation
    // still gets its minimum beside it; none when the panel has to lie over the conversation.
    int margen() const;

    // The counting rule: messages of `tipos` among `mensajes` that are not deleted.
    static int conteo(const QList<MensajeCompartido> &mensajes, const QStringList &tipos);
    // The "Administrar" section shows (a direct chat with another person; a group the user runs; a note).
    static bool hayAdministrar(const Chat &c, const QString &miUid);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    struct Seccion {
        QWidget *caja = nullptr;
        QLabel *titulo = nullptr;
        QVBoxLayout *filas = nullptr;
    };
    Seccion nuevaSeccion(QVBoxLayout *col, const QString &titulo);
    FilaInfoChat *agregarFila(Seccion &s, const QString &clave, const AccionInfo &accion);
    QPushButton *agregarBoton(QVBoxLayout *filas, const QString &objeto, const QString &simbolo, bool destructivo);
    void colocar();
    void seguirStore();
    void estilar();

    ChatDetailView &m_vista;
    QPointer<MessageStore> m_msgs;
    QPointer<QObject> m_carpetas;
    QPointer<QObject> m_programados;
    CabeceraInfoChat *m_cabecera = nullptr;
    QWidget *m_cajaPerfil = nullptr;
    QPushButton *m_perfil = nullptr;
    Seccion m_archivos;
    Seccion m_herramientas;
    Seccion m_ajustes;
    Seccion m_administrar;
    QWidget *m_cajaMiembros = nullptr;
    class SeccionMiembros *m_miembros = nullptr;
    QList<QPair<QString, FilaInfoChat *>> m_filas;   // key, row
    QList<QPair<QString, QWidget *>> m_switches;      // field, its row (holding the switch)
    QPushButton *m_editar = nullptr;
    QPushButton *m_bloqueo = nullptr;
    QPushButton *m_vaciar = nullptr;
    QPointer<QDialog> m_hojaEditar;
    QPointer<QMessageBox> m_confirmacion;
};
