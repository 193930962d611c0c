#pragma once
// The sheets a conversation opens for one message (HojasAcciones picks and wires them): edit,
// forward (a chat picker), reactions (who reacted, and one's own quick reactions), folder, new
// poll, schedule a message (with my scheduled ones of
// the chat, which can be cancelled) and turn a message into a record. Each is a window-modal
// QDialog sized by taHoja; it calls its callback with what the user chose and closes itself;
// "Cancelar" or Escape close it without calling. Lists are item views over models. The polls' sheets
// are in HojasEncuesta.cpp, scheduling and converting in HojasProgramar.cpp. GUI thread only.
#include "kit/HojaMensajeBase.h"
#include "model/chats/Chat.h"
#include "model/mensajes/Mensaje.h"
#include "model/personas/Persona.h"
#include "model/chats/Registros.h"
#include "platform/base/Reloj.h"

#include <QDialog>

#include <functional>
#include <optional>

class CarpetasStore;
class ProgramadosStore;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QVBoxLayout;

class HojaEditarMensaje : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaEditarMensaje(const Mensaje &m, std::function<void(QString)> onGuardar, QWidget *parent = nullptr);
    QPlainTextEdit *campo() const { return m_texto; }

private:
    QPlainTextEdit *m_texto;
};

// The chat one message (or several selected ones) goes to: a header bar saying what is forwarded,
// the chats that are not archived in the list's order (avatar, title, kind), narrowed by a search
// on the title (lower-cased, as typed); a click (or Return on the current row) chooses and closes.
class HojaReenviar : public HojaMensajeBase {
    Q_OBJECT
public:
    // `mensaje`: the one shown in the header when `cuantos` is below 2; `dir` gives the other
    // member's photo of a direct chat without one of its own (may be null).
    HojaReenviar(const QList<Chat> &chats, int cuantos, const std::optional<Mensaje> &mensaje,
                 const class DirectorioStore *dir, std::function<void(Chat)> onElegir, QWidget *parent = nullptr);
    // "N mensajes seleccionados" for two or more; "Sin mensajes"; the text as typed; the summary.
    static QString encabezado(int cuantos, const std::optional<Mensaje> &mensaje);
    // The chats the list shows for a search, in order.
    static QList<Chat> visibles(const QList<Chat> &chats, const QString &busqueda);
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    QListView *lista() const { return m_lista; }
    QLabel *textoEncabezado() const { return m_encabezado; }
    QLabel *vacioTitulo() const { return m_vacioTitulo; }
    // Chooses the chat of that row of the (filtered) list.
    void elegirFila(int fila);

private:
    void filtrar();
    QList<Chat> m_chats;
    QList<Chat> m_visibles;
    const DirectorioStore *m_dir;
    std::function<void(Chat)> m_onElegir;
    QLineEdit *m_busqueda;
    QLabel *m_encabezado;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    QWidget *m_vacio;
    QLabel *m_vacioTitulo;
    QLabel *m_vacioDetalle;
};

// Who reacted and with what: one row per person, by uid (plain text order), with the person's
// avatar and directory name (empty when the directory does not know him) and his emojis in the
// order he added them; "Sin reacciones" when nobody did. The quick row above toggles one's own
// reaction and the sheet stays; "Cerrar" or Escape close it.
class HojaReacciones : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaReacciones(const Mensaje &m, const class DirectorioStore *dir, std::function<void(QString)> onReaccionar,
                   QWidget *parent = nullptr);
    QListView *lista() const { return m_lista; }
    QWidget *vacio() const { return m_vacio; }
    // "name\temojis" per row, in the list's order; nothing when nobody reacted.
    static QStringList filas(const Mensaje &m, const std::function<QString(QString)> &nombre);
    void mostrar(const Mensaje &m);

private:
    const DirectorioStore *m_dir;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    QWidget *m_vacio;
};

// Files one message: "Sin carpeta (raíz)" first, then the chat's folders (live), the current one
// marked; a click chooses and closes. "Crear" adds a folder (not chosen; the sheet stays).
class HojaCarpeta : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaCarpeta(const Mensaje &m, CarpetasStore &carpetas, const QString &miUid,
                std::function<void(std::optional<QString>)> onElegir, QWidget *parent = nullptr);
    QListView *lista() const { return m_lista; }
    QLineEdit *campoNueva() const { return m_nueva; }
    QPushButton *botonCrear() const { return m_crear; }
    // Why the last folder was not created (CarpetasStore::aviso), in red; hidden when empty.
    QLabel *aviso() const { return m_aviso; }
    // The row that shows as current (-1: none, as for a folder that no longer exists).
    int filaActual() const;
    void elegirFila(int fila);
    // Why a new folder may not be made (gestionarCarpetas refused): "Crear" and its field are
    // disabled and the reason shows in red; filing in the existing ones stays.
    void fijarBloqueoCrear(const std::optional<QString> &motivo);

private:
    void releer();
    CarpetasStore &m_carpetas;
    std::optional<QString> m_bloqueoCrear;
    std::optional<QString> m_actual;
    std::function<void(std::optional<QString>)> m_onElegir;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    QLineEdit *m_nueva;
    QPushButton *m_crear;
    QLabel *m_aviso;
};

class HojaNuevaEncuesta : public HojaMensajeBase {
    Q_OBJECT
public:
    static constexpr int kMaxOpciones = 10;
    HojaNuevaEncuesta(std::function<void(QString, QStringList)> onPublicar, QWidget *parent = nullptr);
    QLineEdit *campoPregunta() const { return m_pregunta; }
    QList<QLineEdit *> camposOpciones() const { return m_opciones; }
    QPushButton *botonAnadir() const { return m_anadir; }
    // The remove button of each option, shown while there are three or more.
    QList<QToolButton *> botonesQuitar() const { return m_quitar; }
    void anadirOpcion();
    // Removes the option at `i` (nothing outside the list or with only two left); the later ones
    // move up and are numbered again.
    void quitarOpcion(int i);

private:
    void revisar();
    void numerar();
    QVBoxLayout *m_caja;
    QLineEdit *m_pregunta;
    QList<QLineEdit *> m_opciones;
    QList<QToolButton *> m_quitar;
    QPushButton *m_anadir;
};

// The conversation's polls, newest first, and the options of the chosen one with their votes and
// shares; "Votar" (or "Quitar mi voto" on one's own option) keeps the sheet open, "Ir al mensaje"
// goes to the poll, "Nueva encuesta" asks for the new-poll sheet.
class HojaEncuestas : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaEncuestas(std::function<void(Mensaje)> onIr, std::function<void(Mensaje, int)> onVotar,
                  std::function<void()> onNueva, QWidget *parent = nullptr);
    // The chat's messages as they are now (the polls are taken from them); keeps the choice.
    void mostrar(const QList<Mensaje> &mensajes);
    QListView *lista() const { return m_lista; }
    QListView *opciones() const { return m_opciones; }
    QPushButton *botonVotar() const { return m_votar; }
    QPushButton *botonNueva() const { return m_nueva; }
    void elegir(int fila);

private:
    void mostrarOpciones();
    std::function<void(Mensaje)> m_onIr;
    std::function<void(Mensaje, int)> m_onVotar;
    QList<Mensaje> m_encuestas;
    QString m_elegida;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    QListView *m_opciones;
    QStandardItemModel *m_modeloOpciones;
    QPushButton *m_votar;
    QPushButton *m_nueva;
};

// The frequencies a scheduled message may have: (id, label).
const QList<std::pair<QString, QString>> &frecuenciasProgramado();

class HojaProgramar : public HojaMensajeBase {
    Q_OBJECT
public:
    // `programados` lists my scheduled messages of the chat; `onCancelarProgramado` deletes one.
    // "Programar" hands over a text that is not blank for a time after `reloj`'s now; a time
    // that is not later keeps it disabled, the reason in red under the time ("La hora de envío
    // ya pasó…"), and the rule is looked at again when the chosen time passes with the sheet open.
    HojaProgramar(const QString &texto, const QDateTime &propuesta, const ProgramadosStore *programados,
                  std::function<void(QString, QDateTime, QString)> onProgramar,
                  std::function<void(QString)> onCancelarProgramado, Reloj &reloj = Reloj::sistema(),
                  QWidget *parent = nullptr);
    QPlainTextEdit *campoTexto() const { return m_texto; }
    QDateTimeEdit *campoFecha() const { return m_fecha; }
    QComboBox *selectorFrecuencia() const { return m_frecuencia; }
    // My scheduled messages of the chat, under "Programados en este chat": shown only while there
    // is one, so an empty sheet is the form alone.
    QWidget *seccionProgramados() const { return m_seccion; }
    QListView *lista() const { return m_lista; }
    QPushButton *botonCancelarProgramado() const { return m_quitar; }
    QLabel *nota() const { return m_nota; }
    // Why "Programar" is off (empty when it is on).
    static QString motivo(const QString &texto, const QDateTime &cuando, const QDateTime &ahora);

private:
    void mostrar();
    void revisar();
    void elegirProgramado(bool hay);   // "Cancelar programado" on, or off with what it waits for
    const ProgramadosStore *m_programados;
    Reloj &m_reloj;
    QPlainTextEdit *m_texto;
    QDateTimeEdit *m_fecha;
    QComboBox *m_frecuencia;
    QLabel *m_nota;
    QListView *m_lista;
    QWidget *m_seccion;
    QStandardItemModel *m_modelo;
    QPushButton *m_quitar;
    quint64 m_turno = 0; // the latest wake-up at the chosen time
};

// Turns a message into a task, commitment, decision or reminder: title, an optional date and,
// but for reminders, an optional responsible person. A deadline's date is passed on as picked;
// a reminder's is the minute its picker shows (no hidden seconds) and must be ahead of `reloj`'s
// now, however little (the service tells it at its minute): a time already past says so in a
// red note and "Crear" waits, looked at again as the time goes by.
class HojaConvertir : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaConvertir(RegistroDeChat tipo, const QString &titulo, const QDateTime &propuesta, const QList<Persona> &personas,
                  std::function<void(QString, std::optional<QDateTime>, std::optional<QString>)> onCrear,
                  QWidget *parent = nullptr, const QString &chatTitulo = {}, Reloj &reloj = Reloj::sistema());
    // Why a reminder at `cuando` cannot be made at `ahora` (its time is past); empty when it can.
    static QString motivoRecordatorio(const QDateTime &cuando, const QDateTime &ahora);
    // The red note under the date (a reminder's past time).
    QLabel *notaFecha() const { return m_notaFecha; }
    QLineEdit *campoTitulo() const { return m_titulo; }
    QLabel *cabeceraTitulo() const { return m_cabeceraTitulo; }
    QLabel *etiquetaFecha() const { return m_etiquetaFecha; }
    QLabel *pieDeFecha() const { return m_pieFecha; }
    // "Crear tarea", "Crear compromiso", "Crear decisión", "Crear recordatorio".
    QCheckBox *conFecha() const { return m_conFecha; }
    QDateTimeEdit *campoFecha() const { return m_fecha; }
    QComboBox *selectorResponsable() const { return m_responsable; } // null for reminders
    // The caption under the responsible list (why it is short); hidden when empty.
    void ponerPieResponsable(const QString &texto);
    QLabel *pieResponsable() const { return m_pieResponsable; }

    // A task's observers: the "Observadores" row (its summary) shows the people picker in the
    // sheet's place (the responsible left out), "‹ Atrás" comes back with the choice. On "Crear"
    // `onObservadores` gets the chosen uids but the responsible, before `onCrear`. Tasks only.
    void ofrecerObservadores(const class DirectorioStore *dir, std::function<void(QStringList)> onObservadores);
    QPushButton *filaObservadores() const { return m_filaObservadores; }
    class SelectorGente *selectorObservadores() const { return m_selectorObservadores; }
    QPushButton *botonAtras() const { return m_atras; }
    void mostrarObservadores(bool ver);
    // "Nadie"; one or two names joined with ", "; three or more: the first, " y N más".
    static QString resumenObservadores(const QStringList &uids, const QString &responsable, const DirectorioStore &dir);
    static QString tituloHoja(RegistroDeChat tipo);
    // The date section's footer: the message becomes the record's card in `chatTitulo`.
    static QString pieFecha(RegistroDeChat tipo, const QString &chatTitulo);

private:
    QLineEdit *m_titulo;
    QLabel *m_cabeceraTitulo = nullptr;
    QLabel *m_etiquetaFecha = nullptr;
    QLabel *m_pieFecha = nullptr;
    QTime m_horaPropuesta;   // the hour a deadline day keeps
    QCheckBox *m_conFecha;
    QDateTimeEdit *m_fecha;
    QComboBox *m_responsable = nullptr;
    QLabel *m_pieResponsable = nullptr;
    RegistroDeChat m_tipo;
    Reloj &m_reloj;
    QLabel *m_notaFecha = nullptr;
    quint64 m_turnoFecha = 0;   // the latest wake-up at the chosen time
    void revisar();
    QDateTime cuandoElegido() const;
    const DirectorioStore *m_dir = nullptr;
    std::function<void(QStringList)> m_onObservadores;
    QPushButton *m_filaObservadores = nullptr;
    QLabel *m_pieObservadores = nullptr;
    QWidget *m_paginaObservadores = nullptr;
    class SelectorGente *m_selectorObservadores = nullptr;
    QPushButton *m_atras = nullptr;
    void revisarObservadores();
};
