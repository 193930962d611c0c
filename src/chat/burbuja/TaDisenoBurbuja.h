#pragma once
// The layout of one message row as the message list draws it: from a TaFilaMensaje, the
// conversation's context and a width, everything the row shows, decided once: the bubble's
// rectangle, shape and colours, the blocks of its content column (name, quote, story reply,
// shared post, linked message, record or poll card, media placeholder, converted badge, text,
// transcription, thread chip), the footer row (forwarded, edited, voice time, time, receipts),
// what hangs around it (marks badge, reactions, not-sent and read-confirmation footers, the
// avatar in groups) and the named rectangles clicks are tested against. Texts are laid out here
// (TaTextoDispuesto), never while painting. Colours are resolved for the context's appearance.
//
// `TaDisenador` keeps the layouts, keyed by row and width and checked against the whole row, the
// context and the row's own state (its signature), holding a bounded number of them. GUI thread
// only: text layout needs the application's fonts.
#include "chat/TaPintorMensajes.h"
#include "chat/burbuja/TaRefMensaje.h"
#include "media/imagenes/TaBloquesMedia.h"
#include "chat/hojas/FilaTranscribir.h"
#include "model/mensajes/TaRecibo.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <map>
#include <memory>
#include <optional>

// What every row of one conversation shares.
struct TaContextoBurbuja {
    bool esGrupo = false;
    bool gestos = true;                // transcription row, close-from-card; swipes and long press
    bool fondoColoreado = false;       // own bubbles then get a faint border
    bool oscuro = false;               // the appearance the colours resolve for
    std::optional<quint32> colorMarca; // the company colour (none: the default brand blue)
    TaRecibosConv recibos;             // what the receipts of one's own messages come from
    QString cuenta;                    // the signed-in user: linked-message previews are per account
    int destinatariosLectura = 0;      // people who must confirm a message that asks for it
    friend bool operator==(const TaContextoBurbuja &, const TaContextoBurbuja &) = default;
};

// The close area under a record card (src/chat/hojas, CierresTarjetas): a button, an invisible
// placeholder of its size while the record loads, or the closed-state label.
struct TaCierreTarjeta {
    enum class Tipo { nada, boton, reserva, rotulo };
    Tipo tipo = Tipo::nada;
    QString texto;   // the button's title, or the label
    QString simbolo;
    QString ayuda;   // the button's tooltip
    friend bool operator==(const TaCierreTarjeta &, const TaCierreTarjeta &) = default;
};

// What one row keeps between layouts: what the user opened and what a playing voice note reports.
struct TaEstadoFila {
    bool transcripcionAbierta = false;
    QString tiempoVoz; // the player's position; empty: the note's duration
    TaEstadoVoz voz;   // a voice note's playback: button, played part of the waveform, speed
    TaCierreTarjeta cierre; // record cards only
    TaFilaTranscribir transcribir; // voice notes: the row under the bubble (FilasVoz)
    bool textoAbierto = false;     // a long message shown whole ("Ver más")
    bool resumenAbierto = false;   // a voice note's summary card open ("Ver resumen")
    friend bool operator==(const TaEstadoFila &, const TaEstadoFila &) = default;
};

enum class TaBloque {
    nombre,
    cita,
    historia,
    post,
    refMensaje,
    tarjeta,
    encuesta,
    evento,
    media,
    convertido,
    texto,
    transcripcion,
    hilo,
    pie,
    recibo,
    reacciones,
    marcas,
    noEnviado,
    lectura,
    avatar,
    eliminado,
    zumbido,
    separadorDia,
    divisorNoLeidos,
    subida,
    transcribir, // the row under a voice note offering its transcription
    resumenVoz   // the row under a transcribed voice note with its summary
};

// One thing painted, in the row's coordinates.
struct TaTrazoBurbuja {
    enum class Tipo { forma, texto, simbolo, avatar, media, enviando };
    Tipo tipo = Tipo::forma;
    QPainterPath camino;          // forma
    QBrush relleno = Qt::NoBrush; // forma
    QColor borde;                 // forma: invalid for none
    double grosor = 0;
    QPainterPath contorno;              // forma: the border outline (made once), filled with `borde`
    std::shared_ptr<const TaTextoDispuesto> texto; // texto: laid out, drawn at `origen`
    QPointF origen;
    QColor color; // texto (runs without their own colour), simbolo
    QRectF caja;  // simbolo, avatar
    QString simbolo;
    double puntos = 0;
    std::shared_ptr<TaDatosAvatar> avatar;
    // media: a picture, album, video, voice note, file or place painted by TaBloquesMedia into
    // `caja`; enviando: the blurred previews of a photo being sent. The message is shared by
    // every copy of the layout.
    std::shared_ptr<const Mensaje> mensaje;
    TaOpcionesBloque opciones;
    TaEstadoVoz voz;
};

struct TaBloqueDiseno {
    TaBloque tipo;
    QRectF rect;
    QStringList textos; // what it says, in reading order
};

struct TaZonaDiseno {
    QString nombre; // "cita:<id>", "voto:<i>", "reaccion:<emoji>", "hilo"...
    QRectF rect;
    QString ayuda; // the tooltip: what a click does, or what the mark means
};

struct TaDisenoBurbuja {
    QSizeF tamano;      // the row's size
    QRectF burbuja;     // the bubble (empty for rows without one)
    QPainterPath forma; // its shape
    bool mio = false;
    bool tarjeta = false;           // a card message (record, poll, event)
    double anchoMax = 0;            // the widest the bubble may be
    double anchoContenido = 0;      // the content column's width
    QColor seleccion;               // the border a selected bubble gets
    bool contorneada = false;       // the bubble gets that border when selected
    bool conNombre = false;         // its shape is the one under the author's name (formaBurbuja)
    std::optional<TaRecibo> recibo; // the receipt shown (own messages)
    QList<TaTrazoBurbuja> trazos;   // in painting order
    QList<TaBloqueDiseno> bloques;  // in reading order
    QList<TaZonaDiseno> zonas;      // later ones lie on top

    // The border of the selected bubble, filled with `seleccion`; made when painted, since few
    // rows ever are (empty when the row has none).
    QPainterPath contornoSeleccion() const;
    const TaBloqueDiseno *bloque(TaBloque tipo) const;
    QList<TaBloque> tipos() const;
    // The zone under `punto` (the topmost one), empty when none.
    QString zonaEn(QPointF punto) const;
    // The topmost zone under `punto` with its rectangle, null when none.
    const TaZonaDiseno *zonaDatosEn(QPointF punto) const;
    // The tooltip of the topmost zone under `punto` that has one, empty when none.
    QString ayudaEn(QPointF punto) const;
};

// A click target of at least `lado` × `lado` points around a small control, same centre, never
// smaller than the control.
QRectF taGolpeMinimo(const QRectF &control, double lado = 44);

namespace TaBurbujaMedidas {
inline constexpr double kMargenFila = 12;   // the row's side margins
inline constexpr double kEspacioLibre = 40; // always left beside a bubble
inline constexpr double kColumnaAvatar = 30;
inline constexpr double kAnchoMaxTope = 560;
inline constexpr double kAnchoMaxMinimo = 280;   // the widest bubble is 0.7 of the list, at least this
inline constexpr double kPadLado = 9.12;
inline constexpr double kPadArriba = 6.08;
inline constexpr double kPadAbajo = 5;
inline constexpr double kMargenMarcado = 7;
inline constexpr double kTextoLargo = 140; // a longer transcription folds to two lines
// A message text longer than this (UTF-16 units) shows its start, "…" and "Ver más"; opened, the
// whole of it (the message mapper keeps at most TaLimitesMensaje::kTexto).
inline constexpr int kTextoPlegado = 2000;
// What a colour emoji counts for against kTextoPlegado: the font decodes its picture to measure it
// and again to draw it, where a letter costs next to nothing; a fold shows at most 200 of them.
inline constexpr int kPesoEmoji = 10;
// Where a message text folds: the UTF-16 offset of the first character past kTextoPlegado (colour
// emoji weighing kPesoEmoji), never inside a character; none when it shows whole. Reads no more
// than kTextoPlegado units of it.
std::optional<int> cortePlegado(QStringView texto);
// A link's tooltip shows at most this much of its address.
inline constexpr int kAyudaEnlace = 300;
// The widest a bubble may be in a row `ancho` wide.
double anchoMax(double ancho, bool conAvatar);
// The content width of a bubble: cards get 281.76 when there is room, others the bubble's width
// without its side padding, never below 120.
double anchoContenido(double anchoMax, bool tarjeta);
} // namespace TaBurbujaMedidas

// The thread chip's label ("3 respuestas", "1 respuesta nueva", "Hilo resuelto · 3").
QString taEtiquetaHilo(const Mensaje &m);
// The footer's voice-note time: the player's position, else the duration as m:ss, else empty.
QString taTiempoVoz(const Mensaje &m, const QString &tiempoVoz);
// The author's read-confirmation label: "Pendiente de leer", "1 de 3 leídos", "1 leído", "2 leídos".
QString taRotuloLectura(int confirmados, int destinatarios);
// The receipt a row shows: none for somebody else's message; nothing yet while being sent.
std::optional<TaRecibo> taReciboDeFila(const TaFilaMensaje &fila, const TaRecibosConv &recibos);

class TaDisenador {
public:
    // At most `capacidad` layouts per conversation: a few screens of rows (the rows measured
    // ahead of showing are not kept).
    static constexpr int kCapacidad = 120;
    explicit TaDisenador(int capacidad = kCapacidad);

    // The layout of a row at `ancho`: built once per row signature and width.
    std::shared_ptr<const TaDisenoBurbuja> diseno(const TaFilaMensaje &fila, double ancho,
                                                  const TaEstadoFila &estado = {});
    // The kept layout of the row as it is now at `ancho`, or null: never lays out. A row brought
    // back under another revision (the conversation opened again) is found by its content.
    std::shared_ptr<const TaDisenoBurbuja> guardado(const TaFilaMensaje &fila, double ancho,
                                                    const TaEstadoFila &estado = {});
    // The row's size at `ancho`: the kept layout's, else laid out and not kept (rows measured
    // ahead of showing, which must not push the rows on screen out). The size alone is kept,
    // matched as a layout is, so a conversation opened again does not lay its rows out again
    // to measure them (at most `kMedidas` a conversation; a conversation left with more keeps none).
    QSizeF medida(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado = {});
    static constexpr int kMedidas = 600;
    static constexpr int kQuedanMedidas = 400;   // a left conversation's sizes, at most (recortar)
    // The row's size at `ancho` when it is kept, laid out or measured (what `medida` answers
    // without laying out), or none: never lays out. Matched as `guardado`, so a return finds its
    // rows' sizes while it is placed, and none is guessed and measured again after its frame.
    std::optional<QSizeF> tamanoGuardado(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado = {});

    // The conversation the rows belong to. Layouts are kept per conversation, each with its own
    // context, for the last `kConversaciones` shown (the least recently shown goes first), so
    // opening a chat again finds its rows laid out.
    static constexpr int kConversaciones = 3;
    void fijarConversacion(const QString &id);
    const QString &conversacion() const { return m_actual->first; }
    // Forgets what is kept for conversation `id` (left a while ago, or memory is short); the
    // current one starts empty again.
    void soltar(const QString &id);
    // Keeps of conversation `id` only the layouts of the rows of keys `claves` (those a return to
    // it shows first), in a table of their size.
    void recortar(const QString &id, const QStringList &claves);

    // A change of the current conversation's context (appearance, company colour, group…)
    // invalidates its layouts; a change of its receipts only those of the rows whose receipt it
    // changes (the user's own messages).
    void fijarContexto(const TaContextoBurbuja &contexto);
    const TaContextoBurbuja &contexto() const { return m_actual->second.contexto; }
    // Where linked-message previews are looked up (none: the cards show as loading).
    void fijarPrevias(TaCacheRefMensajes *previas) { m_previas = previas; }
    TaCacheRefMensajes *previas() const { return m_previas; }

    // Layouts kept for the current conversation, and for all of them.
    int entradas() const { return int(m_actual->second.cache.size()); }
    int entradasTotales() const;
    // Sizes kept for the current conversation (rows measured ahead of showing).
    int medidas() const { return int(m_actual->second.medidas.size()); }
    int conversaciones() const { return int(m_conversaciones.size()); }
    int capacidad() const { return m_capacidad; }
    quint64 construidos() const { return m_construidos; }
    // Forgets every layout of every conversation.
    void vaciar();

    // The layout itself, without any cache.
    static TaDisenoBurbuja disenar(const TaFilaMensaje &fila, const TaContextoBurbuja &contexto, double ancho,
                                   const TaEstadoFila &estado = {},
                                   const std::optional<TaRefMensajeInfo> &previa = std::nullopt);

private:
    struct Clave {
        QString fila;
        double ancho;
        friend bool operator==(const Clave &, const Clave &) = default;
    };
    friend size_t qHash(const Clave &c, size_t semilla) { return qHashMulti(semilla, c.fila, c.ancho); }
    struct Entrada {
        TaFilaMensaje fila;
        TaEstadoFila estado;
        std::optional<TaRefMensajeInfo> previa;
        std::shared_ptr<const TaDisenoBurbuja> diseno;
        quint64 uso = 0;
    };
    // A row's size measured ahead of showing, with what it was measured as.
    struct Medida {
        TaFilaMensaje fila;
        TaEstadoFila estado;
        std::optional<TaRefMensajeInfo> previa;
        QSizeF tamano;
    };
    struct Conversacion {
        TaContextoBurbuja contexto;
        QHash<Clave, Entrada> cache;
        quint64 uso = 0;
        QHash<Clave, Medida> medidas;
    };
    using Conversaciones = std::map<QString, Conversacion>;

    std::optional<TaRefMensajeInfo> previaDe(const TaFilaMensaje &fila) const;
    // The kept entry of `fila` as it is now (its revision brought up to date), or end().
    QHash<Clave, Entrada>::iterator buscar(const TaFilaMensaje &fila, double ancho, const TaEstadoFila &estado,
                                          const std::optional<TaRefMensajeInfo> &previa);
    // The same over any table of entries that carry the row, its state and its preview.
    template <class T>
    static typename QHash<Clave, T>::iterator buscarEn(QHash<Clave, T> &tabla, const TaFilaMensaje &fila, double ancho,
                                                       const TaEstadoFila &estado,
                                                       const std::optional<TaRefMensajeInfo> &previa);

    int m_capacidad;
    TaCacheRefMensajes *m_previas = nullptr;
    Conversaciones m_conversaciones;
    Conversaciones::iterator m_actual; // never end(): "" before any conversation is set
    quint64 m_reloj = 0;
    quint64 m_construidos = 0;
};
