#pragma once
// The climate bar in the wall's floating footer: how the team feels today in one row, and my own
// answer from its menu. Left, one of three states: loading ("Cargando el ánimo del equipo…"), the
// day's average (its emoji, "Ánimo del equipo · Contento", "5 respuestas hoy" and the first four
// who answered, by uid, only for who may see who answered), or nobody yet ("Nadie ha registrado su
// ánimo hoy"); right, the capsule ("Tú · Bien", or "¿Cómo te sientes hoy?") whose menu lists the
// ten moods and records the one chosen. Everything is read from the feed model when it changes; a
// refresh that changes nothing touches no widget. GUI thread only.
#include "feed/FeedPulsoStore.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class FeedAvataresApilados;
class FeedModelo;
class QLabel;
class QMenu;
class QToolButton;
class TaAutorizacion;
class TaIndicadorCarga;

// Whose avatars the bar shows: none for who may not see who answered; else every answer's uid but
// the empty ones, by code point, duplicates kept.
QStringList feedQuienesClima(const QList<FeedAnimo> &animos, bool bloqueado);
// "Ánimo del equipo · Contento" (the average clamped to the scale).
QString feedTextoClimaEquipo(int promedio);
// "1 respuesta hoy", "0 respuestas hoy".
QString feedTextoRespuestasHoy(qint64 n);
// The capsule: "Tú · Bien" with my answer (clamped), else "¿Cómo te sientes hoy?".
QString feedTextoCapsulaClima(std::optional<int> mio);

class FeedClimaBarra : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, promedio, nadie };

    // `flotante`: clear, no divider, 12 of side inset (16 otherwise, over the bar's own surface).
    FeedClimaBarra(FeedModelo &m, bool flotante, QWidget *parent = nullptr);
    // The gate asked for verClimaEquipo (the app's shared one unless given).
    void fijarPuerta(TaAutorizacion *puerta);

    void refrescar();
    Estado estado() const { return m_estado; }
    QLabel *emoji() const { return m_emoji; }
    QLabel *lineaEquipo() const { return m_lineaEquipo; }
    QLabel *lineaRespuestas() const { return m_lineaRespuestas; }
    QLabel *textoCargando() const { return m_textoCargando; }
    QLabel *textoNadie() const { return m_textoNadie; }
    FeedAvataresApilados *avatares() const { return m_avatares; }
    QToolButton *capsula() const { return m_capsula; }
    // The capsule's menu as it opens (filled afresh each time).
    QMenu *menu() const { return m_menu; }
    int refrescos() const { return m_cambios; }

    // Whether the capsule shows only its emoji or symbol (a narrow wall).
    bool capsulaCompacta() const { return m_compacta; }

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ponerTexto(QLabel *l, const QString &texto);
    void ajustarCapsula();
    void pintarFondo();

    FeedModelo &m_modelo;
    bool m_flotante;
    QPointer<TaAutorizacion> m_puerta;
    Estado m_estado = Estado::cargando;
    QWidget *m_zonaCargando = nullptr;
    TaIndicadorCarga *m_spinner = nullptr;
    QLabel *m_textoCargando = nullptr;
    QWidget *m_zonaPromedio = nullptr;
    QLabel *m_emoji = nullptr;
    QLabel *m_lineaEquipo = nullptr;
    QLabel *m_lineaRespuestas = nullptr;
    FeedAvataresApilados *m_avatares = nullptr;
    QWidget *m_zonaNadie = nullptr;
    QLabel *m_sol = nullptr;
    QLabel *m_textoNadie = nullptr;
    QToolButton *m_capsula = nullptr;
    QMenu *m_menu = nullptr;
    QString m_firma;   // what was last shown
    bool m_compacta = false;
    QString m_estiloCapsula;           // the capsule's style sheet as last set
    QString m_claveMedida;             // what the capsule's full width was measured for
    int m_anchoEntero = 0;
    QList<FeedAnimo> m_animosVistos;   // today's answers the avatars were taken from
    QStringList m_quienes;
    bool m_bloqueadoVisto = true;
    int m_cambios = 0;
};
