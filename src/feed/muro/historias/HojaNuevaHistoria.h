#pragma once
// The sheet in which a member writes a 24-hour story: the painted preview (the story's text, white,
// over one of six backgrounds or over the photo), the background row, the text, the photo row
// (choose from the disk, paste, or drop a file on the preview; change or remove it), the sheet's
// own notices and the stories store's upload error, and a footer that becomes the upload's
// progress with its "Cancelar" while a photo story uploads. The sheet only calls its two
// callbacks and reads the stories store's upload state; a store that refuses to start says why,
// and the sheet shows it and keeps the text and the photo. GUI thread only.
#include "feed/FeedImagenes.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class FeedHistoriasStore;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;
class TaIndicadorCarga;
class TaSoltarArchivos;

// The six story backgrounds (ARGB) and their names ("Azul"…), the name of position i being that
// of min(i, 5).
inline constexpr std::array<quint32, 6> kFeedFondosHistoria = {0xFF1F7AE0, 0xFF8E44AD, 0xFF2BAE66,
                                                               0xFFE0533D, 0xFFF39C12, 0xFF27334F};
QString feedNombreFondo(int i);
// The uploading footer's percentage of a fraction: 0 for 0 or less (and for what is no number),
// else min(p, 1) × 100 cut to a whole number.
int feedPorcientoSubida(double p);

class FeedNuevaHistoriaHoja : public QDialog {
    Q_OBJECT
public:
    // What the store answers: the reason it did not start, none when it did.
    using AlCrear = std::function<std::optional<QString>(const QString &texto, qint64 bg)>;
    using AlCrearFoto = std::function<std::optional<QString>(const FeedImagenElegida &foto, const QString &texto)>;

    FeedNuevaHistoriaHoja(FeedHistoriasStore &historias, AlCrear onCrear, AlCrearFoto onCrearFoto, QWidget *padre = nullptr);
    ~FeedNuevaHistoriaHoja() override;

    // A photo brought in (chosen, pasted, dropped): replaces the earlier one, whose scratch copy
    // goes, and clears the notice.
    void ponerFoto(const FeedImagenElegida &nueva);
    void quitarFoto();
    // From the clipboard ("Pegar imagen", Ctrl+Shift+V).
    void pegarFoto();
    // The files dropped on the preview, in order.
    void soltar(const QList<QUrl> &urls);
    void publicar();

    const std::optional<FeedImagenElegida> &foto() const { return m_foto; }
    int fondo() const { return m_fondo; }
    bool publicando() const { return m_publicando; }
    QString aviso() const;
    QWidget *lienzo() const { return m_lienzo; }
    QPlainTextEdit *texto() const { return m_texto; }
    QPushButton *botonFondo(int i) const { return m_fondos.at(size_t(i)); }
    QPushButton *botonPublicar() const { return m_publicar; }

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void reject() override;

private:
    void refrescar();
    void ponerAviso(const QString &aviso);
    void alCambiarStore();
    void traerArchivo(const QString &archivo, const QString &siFalla);

    FeedHistoriasStore &m_historias;
    AlCrear m_onCrear;
    AlCrearFoto m_onCrearFoto;
    std::optional<FeedImagenElegida> m_foto;
    int m_fondo = 0;
    bool m_publicando = false;
    bool m_subiendoAntes = false;
    QWidget *m_lienzo;
    TaSoltarArchivos *m_soltar;
    QWidget *m_filaFondos;
    QLabel *m_rotuloFondo;
    std::array<QPushButton *, 6> m_fondos{};
    QPlainTextEdit *m_texto;
    QStackedWidget *m_filaFoto;
    QLabel *m_aviso;
    QWidget *m_error;
    QLabel *m_textoError;
    QStackedWidget *m_pie;
    QPushButton *m_publicar;
    TaIndicadorCarga *m_giro;
    QProgressBar *m_barra;
    QLabel *m_progreso;
};
