#pragma once
// The conversation's sheets: at most one open at a time, held as one optional `HojaChat` and
// presented keyed by its `id`. Opening a case whose id differs from the open one replaces the
// open sheet; the same id keeps it. `HojasConversacion` is that presentation: it builds each case
// through the constructor registered for it (the router) and clears the value when the sheet
// goes away. A case without a constructor cannot be opened, so the entries that would open it
// (options menu, information panel) are left out. GUI thread only.
#include "chat/TiposChat.h"
#include "model/mensajes/Mensaje.h"
#include "model/chats/Registros.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ChatDetailView;
class QDialog;

struct HojaChat {
    enum class Caso {
        editar, reenviar, reenviarVarios, hilo, reacciones, emoji, reportar, carpeta, convertir, archivos, perfil,
        cerrarRegistro, fijados, importantes, hilosDelChat, encuesta, encuestas, programar, programados, carpetas,
        enlaces, nombreHilo,
    };
    Caso caso = Caso::fijados;
    Mensaje mensaje;             // editar … convertir, cerrarRegistro
    QList<Mensaje> lista;        // reenviarVarios
    RegistroDeChat tipo = RegistroDeChat::tarea;        // convertir
    GrupoArchivoChat grupo = GrupoArchivoChat::medios;  // archivos
    QString uid;                 // perfil

    static HojaChat de(Caso caso) { return HojaChat{caso, {}, {}, {}, {}, {}}; }
    static HojaChat conMensaje(Caso caso, const Mensaje &m);
    static HojaChat reenviarVarios(const QList<Mensaje> &lista);
    static HojaChat convertir(const Mensaje &m, RegistroDeChat tipo);
    static HojaChat archivos(GrupoArchivoChat grupo);
    static HojaChat perfil(const QString &uid);

    // The identity: a prefix and the payload's ("e" + message id, "rv" + ids joined with "-",
    // "cv" + kind + message id, "arch" + group, "perfil" + uid, "fijados"…).
    QString id() const;
};

class HojasConversacion : public QObject {
    Q_OBJECT
public:
    // Builds the sheet of a case for `vista`; `cerrar` closes it (sets the value to none). The
    // sheet is parented and shown by the host; null when it cannot be built now.
    using Constructor = std::function<QDialog *(ChatDetailView &vista, const HojaChat &hoja, std::function<void()> cerrar)>;
    // The router: one constructor per case, shared by every conversation. A later registration
    // for the same case replaces the earlier one.
    static void registrar(HojaChat::Caso caso, Constructor constructor);
    static bool registrado(HojaChat::Caso caso);
    // The registrars' way in: `constructor` becomes the case's route unless it has one. Each
    // registrar names itself (`origen`); a case a second registrar also offers is a route that can
    // never be taken, and is listed in `repetidos` (once per case). Repeated runs of one
    // registrar change nothing.
    static void registrarUnaVez(HojaChat::Caso caso, const char *origen, Constructor constructor);
    static QList<HojaChat::Caso> repetidos();

    explicit HojasConversacion(ChatDetailView &vista);
    ~HojasConversacion() override;

    const std::optional<HojaChat> &hoja() const { return m_hoja; }
    QDialog *abierta() const { return m_abierta; }
    // Opens `hoja` (replacing another one; the same id keeps the open sheet). False when the
    // case has no constructor or it built nothing.
    bool abrir(const HojaChat &hoja);
    void cerrar();

signals:
    void cambio();

private:
    static QHash<int, Constructor> &constructores();
    ChatDetailView &m_vista;
    std::optional<HojaChat> m_hoja;
    QPointer<QDialog> m_abierta;
};

// The message types a file group gathers: "imagen", "galeria", "video" / "archivo" / "audio" /
// "ubicacion".
QStringList tiposGrupoArchivo(GrupoArchivoChat grupo);
// The messages of a file group among `mensajes`, in order: the group's types ("imagen",
// "galeria", "video" / "archivo" / "audio" / "ubicacion"), neither deleted nor view-once.
QList<Mensaje> mensajesDeGrupo(const QList<MensajeCompartido> &mensajes, GrupoArchivoChat grupo);
// The title of a file group's sheet: "Fotos y videos", "Documentos", "Notas de voz", "Ubicaciones".
QString tituloGrupoArchivo(GrupoArchivoChat grupo);
// Registers the sheets this folder builds itself (pinned, important, file groups, links) for the
// cases nobody registered yet. Run by every HojasConversacion; repeated runs change nothing.
void registrarHojasBasicas();
