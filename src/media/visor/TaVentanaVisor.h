#pragma once
// The window of one opened attachment: while it downloads, its progress; when the download
// fails, the fixed text and "Reintentar"; once it is on disk, its content: PDFs (Qt Pdf),
// pictures (decoded off the GUI thread, bounded), text (the first MiB), CSV as a table,
// JSON indented, audio and video (Qt Multimedia, the local copy only); anything else the
// no-preview state. The toolbar opens the file in its default program (after the safety
// check), saves a copy (atomic replace) and shares the link. Colours come from the
// application palette, so it follows light and dark. GUI thread only.
#include "media/visor/TaCargaVisor.h"
#include "media/reproductores/TaJugador.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// A picture shown whole: scaled down to fit the view (never enlarged), centred, its aspect kept;
// scaled again only when the view's size changes.
class TaVistaImagen : public QWidget {
    Q_OBJECT
public:
    explicit TaVistaImagen(QImage imagen, QWidget *parent = nullptr);
    // Where the picture is drawn now, in the view's coordinates.
    QRect marco() const;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QImage m_imagen;
    QPixmap m_escalada;   // the picture at the size last drawn
};

class TaVentanaVisor : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Pdf, Imagen, Texto, Csv, Json, Audio, Video, SinVista };

    // Takes ownership of `carga` and starts it.
    explicit TaVentanaVisor(TaCargaVisor *carga, QWidget *parent = nullptr);
    ~TaVentanaVisor() override;

    TaCargaVisor &carga() { return *m_carga; }
    QUrl remota() const { return m_carga->remota(); }
    // The kind shown (meaningful once the file is ready).
    Tipo tipo() const { return m_tipo; }
    // The shown content widget, once built (tests).
    QWidget *contenido() const { return m_contenido; }
    // The player of an audio or video file (null for other kinds).
    TaJugador *jugador() const { return m_reproductor; }
    // The text of the state page (title and detail), for tests.
    QString tituloEstado() const;
    QString detalleEstado() const;

    // How a file is shown, from its name and its first bytes (up to 4 KiB).
    static Tipo tipoDe(const QString &nombre, const QByteArray &cabecera);
    // Copies `origen` to `destino` through a temporary file renamed over it: the old
    // `destino` stays whole until the copy is complete. Any thread.
    static bool guardarCopia(const QString &origen, const QString &destino);

    // Text files show at most this many bytes; CSV at most kFilasCsv rows.
    static constexpr qint64 kBytesTexto = 1 << 20;
    static constexpr int kFilasCsv = 5000;

public slots:
    // "Abrir con…": hands the file to its default program when the safety check allows it;
    // otherwise the refusal alert.
    void abrirFuera();
    // "Guardar…": asks where, then guardarCopia on a worker thread.
    void pedirDestinoCopia();
    void copiarEnlace();
    void enviarPorCorreo();

signals:
    // The file was handed to another program (`ruta`) or refused.
    void abiertoFuera(const QString &ruta);
    void aperturaRechazada(const QString &ruta);
    void copiaGuardada(const QString &destino, bool bien);
    void contenidoListo();

protected:
    void closeEvent(QCloseEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    void mostrarPdf(const QString &ruta);
    void actualizar();
    void mostrarContenido();
    void ponerContenido(QWidget *w);
    QWidget *paginaSinVista();
    QWidget *reproductor(bool conVideo);
    void colorear();

    TaCargaVisor *m_carga;
    Tipo m_tipo = Tipo::SinVista;
    QStackedWidget *m_paginas = nullptr;
    QWidget *m_estado = nullptr;
    QLabel *m_icono = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_detalle = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_reintentar = nullptr;
    QToolButton *m_abrir = nullptr;
    QToolButton *m_guardar = nullptr;
    QToolButton *m_compartir = nullptr;
    QPointer<QWidget> m_contenido;
    QPointer<TaJugador> m_reproductor;
    bool m_mostrado = false;
};
