#pragma once
// Players for media in messages. TaReproductoresVideo keeps at most a few video players alive
// (one per row that was played; the least recently used goes when another is needed) and
// pauses those whose rows scrolled away. TaVozEnCurso is the one voice note playing in the
// app: play, pause, seek (scrub) and speed 1× / 1.5× / 2×; starting another note stops the
// previous one. Players only ever get the app's storage URLs or files inside the app's own
// folders. GUI thread only.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <algorithm>

class QMediaPlayer;
class QAudioOutput;

namespace TaReproductores {
// Whether a player may be given `url`: an accepted storage URL, or a regular file under one
// of `carpetasPropias`.
bool fuentePermitida(const QUrl &url, const QStringList &carpetasPropias);
}

// The budget of live players: which rows keep one. Pure bookkeeping (tests drive it without
// any media backend).
class TaPresupuestoReproductores {
public:
    explicit TaPresupuestoReproductores(int maximo) : m_maximo(std::max(1, maximo)) {}
    // Row `clave` gets (or keeps) a player and becomes the most recently used; the rows whose
    // players must go to make room, oldest first.
    QStringList entrar(const QString &clave);
    void quitar(const QString &clave) { m_orden.removeAll(clave); }
    bool tiene(const QString &clave) const { return m_orden.contains(clave); }
    // The rows with a player that are not in `visibles` (to pause).
    QStringList fuera(const QSet<QString> &visibles) const;
    int vivos() const { return int(m_orden.size()); }
    int maximo() const { return m_maximo; }

private:
    int m_maximo;
    QStringList m_orden; // least recently used first
};

class TaReproductoresVideo : public QObject {
    Q_OBJECT
public:
    explicit TaReproductoresVideo(int maximo = 4, QObject *parent = nullptr);
    ~TaReproductoresVideo() override;

    void permitirCarpeta(const QString &carpeta) { m_carpetas << carpeta; }

    // The player of row `clave`, created for `url` (the oldest one released when the budget
    // is full); null when the URL is not allowed.
    QMediaPlayer *reproductor(const QString &clave, const QUrl &url);
    QMediaPlayer *existente(const QString &clave) const;
    // Rows now on screen: the players of the others are paused.
    void visibles(const QSet<QString> &claves);
    int vivos() const { return m_presupuesto.vivos(); }
    int maximo() const { return m_presupuesto.maximo(); }

private:
    TaPresupuestoReproductores m_presupuesto;
    QStringList m_carpetas;
    QHash<QString, QPointer<QMediaPlayer>> m_reproductores;
};

class TaVozEnCurso : public QObject {
    Q_OBJECT
public:
    static TaVozEnCurso &compartida();
    explicit TaVozEnCurso(QObject *parent = nullptr);
    ~TaVozEnCurso() override;

    void permitirCarpeta(const QString &carpeta) { m_carpetas << carpeta; }

    // Plays (or resumes) note `clave` from `url`; another note playing stops. False when the
    // URL is not allowed.
    bool tocar(const QString &clave, const QUrl &url);
    void pausar();
    // Toggles play/pause for `clave`.
    bool alternar(const QString &clave, const QUrl &url);
    // Moves to a fraction (0…1) of the note, playing or not.
    void buscar(double fraccion);
    // 1 → 1.5 → 2 → 1; remembered for the next notes.
    double siguienteVelocidad();

    QString clave() const { return m_clave; }
    bool sonando() const;
    double fraccion() const;
    double velocidad() const { return m_velocidad; }
    // The player, made on first use.
    QMediaPlayer *reproductor();

signals:
    void cambio();

private:
    QMediaPlayer *m_jugador = nullptr;
    QString m_clave;
    double m_velocidad = 1;
    qint64 m_pendiente = -1; // a seek asked before the duration was known (ms fraction * 1e6)
    QStringList m_carpetas;
};
