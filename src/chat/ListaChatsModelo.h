#pragma once
// The rows of the chat list: one per chat in display order, optionally headed by one row per
// space (the "Espacios" grouping), with everything a row paints worked out when the chat arrives
// (title, secondary line, plain preview, draft mark, receipt, time, badges, type tag), so that
// painting only reads. A new list is applied as removals, moves, insertions and changes of single
// rows, never as a reset, so the selection and the scroll position survive every snapshot; only
// the rows between those that hold the same records at the top and at the bottom are compared.
// GUI thread only.
#include "model/chats/Chat.h"

#include "platform/base/Reloj.h"

#include <QAbstractListModel>
#include <QMap>
#include <QSet>

struct TaDirectorio;
class BorradoresStore;

// One row as the list hands it in: a chat (the store's record, shared: the model keeps it, no
// copy) or the header of a space's section (`encabezado` set).
struct FilaLista {
    ChatCompartido chat;
    std::optional<QString> encabezado;   // the section's name; its space id is `espacio`
    QString espacio;

    static FilaLista deChat(ChatCompartido c) { return {std::move(c), std::nullopt, {}}; }
    // A plain chat as a record of its own.
    static FilaLista deChat(const Chat &c) { return {ChatCompartido(c), std::nullopt, {}}; }
    static FilaLista deEspacio(QString id, QString nombre) { return {ChatCompartido(), std::move(nombre), std::move(id)}; }
    QString clave() const { return encabezado ? QStringLiteral("\x1f") + espacio : chat->id; }
};

// A row as the model keeps it: its chat (the empty record for a header), its key and its plain
// preview.
struct EntradaListaChats {
    ChatCompartido chat;
    std::optional<QString> encabezado;
    QString espacio;
    QString clave;
    QString previa;   // plain form, worked out once per change of the chat
    QString hora;     // the time as the list writes it, worked out with the preview
};
// Moved as plain memory inside the model's list: every member is a Qt value or a number.
Q_DECLARE_TYPEINFO(EntradaListaChats, Q_RELOCATABLE_TYPE);

// The receipt before a preview: none, a clock while the user's last message waits for the
// service that cannot be reached, one tick once the service has it, read.
enum class ReciboFila { ninguno, enviado, leido, esperando };

class ListaChatsModelo : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol {
        IdRol = Qt::UserRole + 1,   // "" for a header
        TituloRol,
        PreviaRol,        // the plain text of the last message, "Sin mensajes" without one
        TsRol,            // QDateTime of the last message, invalid when none
        NoLeidosRol,      // the unread amount (conteo): at least 1 while the chat reads unread
        MiConteoRol,      // the user's unread count as stored, the row's count badge; 0 when none
        InicialesRol,
        ColorRol,         // ARGB
        FotoRol,          // photo address or empty
        EncabezadoRol,    // a section header: its name; otherwise invalid
        EspacioRol,       // a header's space id
        HoraRol,          // the time as the list writes it
        SecundariaRol,    // job title, "Tú" or the last author; "" for none
        SecundariaMarcaRol,   // the secondary line is a job title
        BorradorRol,      // the chat has a draft
        BorradorTextoRol, // the draft on one line (its start, white space runs as one space); "" without one
        ReciboRol,        // int(ReciboFila)
        TipoRol,          // the type tag's text; "" while the list hides tags
        TipoChatRol,      // int(TipoChat)
        SimboloAvatarRol, // symbol in place of initials, "" for none
        AnilloRol,        // the avatar's unread ring
        PuntoRol,         // unread by the read marks (the dot when my count is 0)
        NegritaRol,       // the title is semibold (unread by the read marks)
        SilenciadoRol,
        FijadoRol,
        ZumbidoRol,
        HilosRol,         // threads with new replies
        SinNombreRol,
        NotaRol,          // a personal note (two preview lines)
    };
    explicit ListaChatsModelo(QObject *parent = nullptr);

    int rowCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;

    // The directory names direct chats (not owned; may be null).
    void fijarDirectorio(const TaDirectorio *dir);
    // The drafts mark rows (not owned; may be null).
    void fijarBorradores(const BorradoresStore *borradores);
    // Threads with new replies per chat id.
    void fijarHilos(const QMap<QString, int> &porChat);
    // The rows show their type tag (the list's filter is "Todos").
    void fijarMostrarTipo(bool mostrar);
    // The service cannot be reached: a last message of the user's still pending shows the clock.
    void fijarSinConexion(bool sinConexion);
    // The clock the rows' times are written against (not owned; null: the system clock). The
    // times are written again just after each local midnight (one task at the next midnight,
    // not a poll), so "10:30" becomes "Ayer" without any chat changing.
    void fijarReloj(Reloj *reloj);
    // Writes the rows' times again; rows whose text changed report HoraRol.
    void refrescarHoras();
    // Milliseconds from now until the next refresh (just past the next local midnight).
    qint64 msHastaMedianoche() const;

    void aplicar(const QList<Chat> &chats);
    void aplicarFilas(const QList<FilaLista> &filas);
    int fila(const QString &chatId) const;
    const Chat *chatEn(int fila) const;
    int filasDeChat() const;
    // The unread amount of a chat that reads as unread: its count, at least 1; 0 once read.
    static int conteo(const Chat &c);
    // The user's own unread count as stored (0 when absent or negative).
    static int miConteo(const Chat &c);
    static QString textoTipo(const Chat &c);
    static QString simboloAvatar(const Chat &c);

private:
    using Entrada = EntradaListaChats;
    Entrada entrada(const FilaLista &f) const;
    // The old rows of the window [a, finViejas) whose keys are not in the new rows' window
    // [a, finNuevas), ascending; false when the two differ by too many edits to look for them so.
    // Row `desde` to `hasta` (above it), the rows between one lower.
    void subir(int desde, int hasta);
    bool quitadasEnVentana(const QList<FilaLista> &nuevas, int a, int finViejas, int finNuevas, QList<int> &quitadas) const;
    void cambioTodas(const QList<int> &roles);
    Reloj &reloj() const;
    void programarMedianoche();

    QList<Entrada> m_filas;
    const TaDirectorio *m_dir = nullptr;
    const BorradoresStore *m_borradores = nullptr;
    QMap<QString, int> m_hilos;
    bool m_mostrarTipo = true;
    bool m_sinConexion = false;
    Reloj *m_reloj = nullptr;
    quint64 m_turnoMedianoche = 0;   // a scheduled refresh of an older turn does nothing
};
