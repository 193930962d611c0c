#pragma once
// The photo viewer of a wall post: a window of its own (one per photo: opening it again raises
// it) on a dark backdrop, whatever the app's appearance. The photo is fitted with 20 points on
// each side and zoomed from 25 % to 600 %: the bar's "Alejar" (Ctrl+-), "Acercar" (Ctrl++,
// Ctrl+=) and "Ajustar" (Ctrl+0) by steps of 25 %, Ctrl+wheel one step a notch, a pinch on the
// touchpad live, a double click between 100 % and 200 %; past the window it scrolls. While the
// whole picture loads (the feed's image cache) the post's preview shows blurred, or a spinner;
// without a picture "No se pudo cargar la foto", without an address "Sin foto". The bar's menu
// saves a copy ("Guardar como…": downloaded first, see FeedDescargaFoto, then written only where
// the user chose in the save dialog, off the GUI thread), copies the link and opens it in the
// browser (under the app's link policy); the share button is the app's share menu of the link.
// The canvas paints only the part of the photo in view, so a zoom step on a large picture is
// one frame. GUI thread only.
#include <QFileDialog>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class FeedDescargaFoto;
class FeedMiembrosStore;
struct FeedPost;
class QLabel;
class QMenu;
class QNetworkAccessManager;
class QScrollArea;
class QToolButton;
class QVariantAnimation;
class TaCacheImagenes;
class TaTuberiaImagen;

namespace FeedVisorFoto {

inline constexpr double kZoomMinimo = 0.25;
inline constexpr double kZoomMaximo = 6;
inline constexpr double kPaso = 0.25;
inline constexpr double kMargen = 20;

// What the viewer shows: the photo's address as stored, the author's name as the feed shows it,
// the post's Base64 preview and the photo's width over height.
struct Datos {
    QString url;
    QString autor;
    QString preview;
    double ar = 1;
};
Datos de(const FeedPost &p, const FeedMiembrosStore &directorio);

double acotar(double zoom);
double alejar(double zoom);
double acercar(double zoom);
// 1 becomes 2; anything else 1.
double dobleClic(double zoom);
// The zoom drawn while a pinch runs.
double efectivo(double zoom, double pellizco);
// The photo's size at 100 % in `disponible` points: inside its 20-point margins (at least
// 40 × 40), its aspect `ar` (at least 0.05) kept.
QSizeF ajuste(QSizeF disponible, double ar);
// "100 %" in the locale's digits.
QString porcentaje(double zoom, const QLocale &locale = QLocale());
// "Foto de Ana", or "Foto".
QString titulo(const QString &autor);
// The file name the save dialog proposes: the address's own file name when it has an
// extension, else "Foto de Ana.jpg", else "Foto de Tandelo.jpg".
QString nombreSugerido(const QString &url, const QString &autor);
// Whether the stored text is an address at all (a scheme and a valid URL).
bool esUrl(const QString &url);

} // namespace FeedVisorFoto

// The canvas: the photo aspect-fitted in its frame (centred in the widget), else the blurred
// preview, else the spinner; or the failure's notice.
class FeedLienzoFoto : public QWidget {
    Q_OBJECT
public:
    enum class Estado { cargando, foto, fallo, sinFoto };
    FeedLienzoFoto(const FeedVisorFoto::Datos &datos, QWidget *parent = nullptr, TaCacheImagenes *cache = nullptr,
                   TaTuberiaImagen *tuberia = nullptr);

    // The photo's frame, centred.
    void fijarMarco(QSizeF marco);
    QRectF marco() const;
    Estado estado() const;
    const QImage &imagen() const { return m_imagen; }
    bool conPrevia() const { return !m_previa.isNull(); }
    // Starts resolving the picture (when shown; again when shown after a failure).
    void resolver();
    // The whole picture, once it has come (a null one: it could not be had).
    void mostrarImagen(const QImage &imagen);

signals:
    void dobleClic();

protected:
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    FeedVisorFoto::Datos m_datos;
    TaCacheImagenes *m_cache;
    TaTuberiaImagen *m_tuberia;
    QImage m_imagen;
    QImage m_previa;   // blurred, small
    QSizeF m_marco;
    bool m_fallo = false;
    bool m_resolviendo = false;
    QWidget *m_espera = nullptr;
    QWidget *m_aviso = nullptr;
};

class FeedVentanaFoto : public QWidget {
    Q_OBJECT
public:
    // The window of `datos.url`, raised when open, else new (deleted on close).
    static FeedVentanaFoto *abrir(const FeedVisorFoto::Datos &datos, QWidget *cerca = nullptr);
    static QList<FeedVentanaFoto *> abiertas();

    explicit FeedVentanaFoto(const FeedVisorFoto::Datos &datos, QWidget *parent = nullptr,
                             TaCacheImagenes *cache = nullptr, TaTuberiaImagen *tuberia = nullptr);
    ~FeedVentanaFoto() override;

    const FeedVisorFoto::Datos &datos() const { return m_datos; }
    double zoom() const { return m_zoom; }
    double pellizco() const { return m_pellizco; }
    void fijarZoom(double zoom, bool animado = false);
    void alejar();
    void acercar();
    void ajustar();
    // The pinch in progress (1 when none) and its end.
    void pellizcar(double factor);
    void terminarPellizco();

    FeedLienzoFoto *lienzo() const { return m_lienzo; }
    QScrollArea *desplazable() const { return m_desplazable; }
    QLabel *etiquetaTitulo() const { return m_titulo; }
    QLabel *etiquetaPorcentaje() const { return m_porcentaje; }
    QWidget *barra() const { return m_barra; }
    QMenu *menuOpciones() const { return m_menu; }
    QToolButton *botonCompartir() const { return m_compartir; }
    // The photo's frame at the zoom drawn now.
    QSizeF tamanoFoto() const;

    // "Guardar como…": downloads, then asks where; nothing is written unless a file is chosen.
    void guardarComo();
    bool guardando() const { return m_guardando; }
    QFileDialog *dialogoGuardar() const { return m_dialogo; }
    QMessageBox *avisoError() const { return m_aviso; }
    // Tests: the network the downloads use, and the time cap.
    void fijarRed(QNetworkAccessManager *red, int msMaximos = 0);

signals:
    void copiaGuardada(const QString &ruta);

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    QWidget *construirBarra();
    void disponer();
    void actualizarMenu();
    void mostrarError(const QString &mensaje);
    void escribir(const QString &ruta, const QByteArray &bytes);

    FeedVisorFoto::Datos m_datos;
    double m_zoom = 1;
    double m_pellizco = 1;
    bool m_guardando = false;
    QScrollArea *m_desplazable = nullptr;
    FeedLienzoFoto *m_lienzo = nullptr;
    QWidget *m_sinFoto = nullptr;
    QWidget *m_barra = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_porcentaje = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_guardar = nullptr;
    QToolButton *m_compartir = nullptr;
    QVariantAnimation *m_animacion = nullptr;
    QPointer<FeedDescargaFoto> m_descarga;
    QPointer<QFileDialog> m_dialogo;
    QPointer<QMessageBox> m_aviso;
    QNetworkAccessManager *m_red = nullptr;
    int m_msMaximos = 0;
};
