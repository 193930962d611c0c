#pragma once
// The profile photo sheet: the current photo in an 84-point circle that takes a dropped picture (a
// file from the file manager to upload, or a browser's picture to use its web address), "Elegir
// imagen…" (the system's file dialog, pictures only) and "Usar una dirección web". A local picture
// is prepared off the GUI thread and framed in AjustesRecorteAvatar; "Subir y guardar" cuts the
// framed square (600 pixels, quality 0.95), writes it to a temporary file, uploads it to the
// company's avatar path (empresas/{e}/avatares/{uid}.jpg), forgets the old and new addresses in the
// image caches and saves the download address as the profile photo; the temporary file is removed
// when the upload ends, whatever its end. "Guardar dirección" saves a web address unchanged once
// it has been fetched as a picture within the caps of AjustesFotoWeb (otherwise the sheet says
// why and keeps everything as it was); "Quitar foto" goes back to the initials. The last opened file wins. GUI thread only.
#include "gate/PuertaHoja.h"
#include "settings/perfil/AjustesFotoLocal.h"
#include "settings/perfil/AjustesFotoWeb.h"

#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AjustesAvatar;
class AjustesRecorteAvatar;
class AjustesStore;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TaBotonProminente;
class TaSoltarArchivos;
class TaSubidaMedios;

class AjustesHojaFoto : public PuertaHoja {
    Q_OBJECT
public:
    using FabricaSubida = std::function<std::shared_ptr<TaSubidaMedios>()>;
    // `subidas` makes the upload object (none: local pictures cannot be uploaded, said on saving).
    AjustesHojaFoto(AjustesStore &store, FabricaSubida subidas, QWidget *parent = nullptr,
                    const std::optional<QString> &archivoInicial = std::nullopt);
    ~AjustesHojaFoto() override;

    // Opens a local picture: prepared in the background, then framed.
    void abrir(const QString &archivo);
    // What a drop on the circle does with its addresses; false when it is refused.
    bool soltar(const QList<QUrl> &urls);
    // The main button's action.
    void principal();
    // Back to the choice ("Elegir otra").
    void descartarLocal();

    QString detalleCabecera() const;
    bool preparando() const { return m_preparando; }
    // A web address being fetched before it is stored.
    bool comprobando() const { return m_comprobando; }
    // The caps of that fetch (AjustesFotoWeb's by default; tests shorten them).
    void setTopesWeb(int ms, qint64 bytes);
    bool enmarcando() const { return m_previa.has_value(); }
    bool subiendo() const;
    bool puedeGuardar() const;
    QString error() const { return m_error; }
    std::optional<QString> origen() const { return m_origen; }
    QString urlPrevia() const { return m_urlPrevia; }
    QRectF cuadro() const { return m_cuadro; }
    // The temporary file of the upload under way (tests); empty when none.
    QString temporal() const { return m_temporal; }

    AjustesAvatar *circulo() const { return m_circulo; }
    AjustesRecorteAvatar *recorte() const { return m_recorte; }
    QLineEdit *campoUrl() const { return m_campoUrl; }
    QAbstractButton *botonElegir() const;
    QAbstractButton *botonUsarUrl() const;
    QAbstractButton *botonQuitar() const;
    QAbstractButton *botonOtra() const;
    QAbstractButton *botonCancelarSubida() const;
    TaBotonProminente *botonPrincipal() const { return m_principal; }
    QLabel *avisoUrl() const { return m_avisoUrl; }
    TaSubidaMedios *subida() const { return m_subida.get(); }

signals:
    void cambio();

private:
    void refrescar();
    void ponerCirculo();
    void ponerError(const QString &texto);
    void alEscribirUrl(const QString &texto);
    void elegirArchivo();
    void subirRecorte();
    void guardarDireccion();
    void reiniciarSubida();

    QPointer<AjustesStore> m_store;
    FabricaSubida m_fabrica;
    std::shared_ptr<TaSubidaMedios> m_subida;
    std::optional<QString> m_origen;
    std::optional<AjustesFotoLocal::Previa> m_previa;
    QImage m_imagen;
    QRectF m_cuadro{0, 0, 1, 1};
    bool m_preparando = false;
    bool m_cortando = false;
    bool m_comprobando = false;
    int m_topeMsWeb = AjustesFotoWeb::kMsMaximos;
    qint64 m_topeBytesWeb = AjustesFotoWeb::kBytesMaximos;
    QNetworkAccessManager *m_red = nullptr;
    QString m_error;
    QString m_urlPrevia;
    QString m_temporal;
    QTimer m_pausaUrl;

    QLabel *m_detalle = nullptr;
    QWidget *m_eleccion = nullptr;
    QWidget *m_zona = nullptr;
    AjustesAvatar *m_circulo = nullptr;
    TaSoltarArchivos *m_destino = nullptr;
    QPushButton *m_elegir = nullptr;
    QLabel *m_pista = nullptr;
    QPushButton *m_usarUrl = nullptr;
    QWidget *m_grupoUrl = nullptr;
    QLineEdit *m_campoUrl = nullptr;
    QLabel *m_avisoUrl = nullptr;
    QWidget *m_encuadre = nullptr;
    QVBoxLayout *m_columnaEncuadre = nullptr;
    AjustesRecorteAvatar *m_recorte = nullptr;
    QProgressBar *m_progreso = nullptr;
    QLabel *m_textoProgreso = nullptr;
    QLabel *m_textoError = nullptr;
    QPushButton *m_quitar = nullptr;
    QPushButton *m_otra = nullptr;
    QPushButton *m_cancelarSubida = nullptr;
    TaBotonProminente *m_principal = nullptr;
};
