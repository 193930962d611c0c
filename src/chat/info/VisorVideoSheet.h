#pragma once
// One chat video in a sheet ("Video"): the player (its copy on disk, else the light copy made at
// upload, else the uploaded file: TaReproductorLigero::fuentesPara), a play/pause button, its
// position and time. A URL that is not one of the app's stored files shows "Video no disponible"
// and builds no player. The player is made when the sheet shows and paused when it hides; one
// thing plays at a time in the app (TaVozEnCurso::tomar). "Cerrar" and Escape close it.
// GUI thread only.
#include "media/reproductores/TaJugador.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

class QPushButton;
class QSlider;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TaJugador;

class VisorVideoSheet : public QDialog {
    Q_OBJECT
public:
    explicit VisorVideoSheet(const QString &url, QWidget *parent = nullptr);
    ~VisorVideoSheet() override;

    // The sources the player was built from (empty before it is shown, or without a valid URL).
    const QList<QUrl> &fuentes() const { return m_fuentes; }
    TaJugador *jugador() const { return m_jugador; }
    bool disponible() const { return m_url.has_value(); }
    QPushButton *botonCerrar() const { return m_cerrar; }
    QPushButton *botonTocar() const { return m_tocar; }

protected:
    void showEvent(QShowEvent *evento) override;
    void hideEvent(QHideEvent *evento) override;

private:
    void construir();
    std::optional<QUrl> m_url;
    QList<QUrl> m_fuentes;
    QPointer<TaJugador> m_jugador;
    QStackedWidget *m_paginas;
    QWidget *m_zona;
    QVBoxLayout *m_capaVideo;
    QPushButton *m_cerrar;
    QPushButton *m_tocar;
    QSlider *m_barra;
    QLabel *m_tiempo;
};
