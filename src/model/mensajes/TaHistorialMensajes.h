#pragma once
// The message list of one conversation (or one thread), assembled from the
// live window (the newest messages one listener keeps current) and the older
// pages fetched when the user scrolls up or ahead of time. A plain value,
// owned by one MessageStore, GUI thread only. The outbox is appended on top
// by TaBuzonSalida::fusionar.
//
// Invariants: `viejos` is sorted by `antes`, unique by id, and after every
// live snapshot each of its messages comes strictly before the first live one.
// `ocultos` holds ids of `viejos` fetched ahead and not shown yet.
#include "model/mensajes/Mensaje.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct TaHistorialMensajes {
    QList<MensajeCompartido> vivos;    // the last live snapshot, oldest first
    QList<MensajeCompartido> viejos;   // pages and messages that slid out of the live window
    QSet<QString> ocultos;
    bool inicioVisto = false;   // a server answer came back with fewer messages than asked for
    bool llenoVivo = false;     // the last live snapshot was full
    qint64 epoca = 0;           // raised each time the history is thrown away

    friend bool operator==(const TaHistorialMensajes &, const TaHistorialMensajes &) = default;

    // A live snapshot: the whole window in ascending time order. A message equal to the one the
    // window held keeps that record (the lists showing it go on sharing it).
    void recibirVivos(QList<MensajeCompartido> nuevos, bool lleno, bool delServidor);
    // One older page; `revelar` false keeps it hidden (fetched ahead).
    void recibirPagina(const QList<MensajeCompartido> &pagina, bool llena, bool delServidor, bool revelar);
    // Shows up to `n` hidden messages, the newest hidden first.
    void revelar(qsizetype n);
    // Shows the hidden message `id` and every hidden one after it.
    void revelarDesde(const QString &id);
    // Puts `m` in the place of the message of `viejos` with its id; true when
    // that changed anything. Live messages are never replaced here.
    bool reemplazar(const Mensaje &m);

    // What to show: the visible part of `viejos`, then `vivos`; with room
    // for `hueco` more (the outbox the caller appends).
    QList<MensajeCompartido> enConversacion(qsizetype hueco = 0) const;
    // The oldest loaded message: the first of `viejos`, else of `vivos`.
    std::optional<QString> masViejoId() const;
    bool contiene(const QString &id) const;
    bool esViejo(const QString &id) const;
    // Older messages remain to be shown.
    bool hayMas() const { return !ocultos.isEmpty() || (!inicioVisto && llenoVivo); }

    // Message order: by `ts` (none counts as the far future), then by id.
    static bool antes(const Mensaje &a, const Mensaje &b);
    // Union by id, the second list winning, sorted.
    static QList<MensajeCompartido> unir(const QList<MensajeCompartido> &a, const QList<MensajeCompartido> &b);
    // The pinned, not deleted messages: from `escuchados` (sorted) when given,
    // else from `cargados` in their order.
    static QList<Mensaje> fijados(const QList<MensajeCompartido> &cargados,
                                  const std::optional<QList<Mensaje>> &escuchados = std::nullopt);

private:
    void tirar();
};
