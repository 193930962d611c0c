#pragma once
// The lower half of the login screen: the outside sign-in providers
// (Microsoft, Google), a legal line with two links and a note for people who
// enter with a phone number on the phone apps. On Linux there is no Sign in
// with Apple; Microsoft and Google are offered only when a client id is
// configured (`Oferta::medida`). The buttons only ask (`proveedorPedido`):
// the owner runs the browser sign-in (PuertaModel::entrarConProveedor);
// "Cancelar" beside "Terminando en tu navegador…" gives the wait up. The gate's notices (`aviso`) show as an
// alert whose dismissal clears them; while the gate works the buttons are
// disabled and "Terminando en tu navegador…" shows. GUI thread only.
#include "gate/TaAlertaAviso.h"

#include <QAbstractButton>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class PuertaModel;
class QMessageBox;

// The Google colours (#AARRGGBB).
inline constexpr quint32 kGoogleAzul = 0xFF4285F4;
inline constexpr quint32 kGoogleRojo = 0xFFEA4335;
inline constexpr quint32 kGoogleAmarillo = 0xFFFBBC05;
inline constexpr quint32 kGoogleVerde = 0xFF34A853;

// The four-tile Microsoft mark; fills its size, gap 0.08 of the width.
class MarcaMicrosoft : public QWidget {
    Q_OBJECT
public:
    explicit MarcaMicrosoft(QWidget *parent = nullptr);
    // The tiles for a side (top left, top right, bottom left, bottom right).
    static QList<QRectF> baldosas(const QSizeF &tamano);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// The Google "G" mark; fills its size.
class MarcaGoogle : public QWidget {
    Q_OBJECT
public:
    explicit MarcaGoogle(QWidget *parent = nullptr);
    static void pintar(QPainter &p, const QSizeF &tamano);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// The bordered provider button: the mark (15 × 15) at the leading edge, the
// title centred clear of it (37.08 px each side), 28 px high.
class BotonProveedor : public QAbstractButton {
    Q_OBJECT
public:
    BotonProveedor(const QString &etiqueta, QWidget *marca, QWidget *parent = nullptr);
    QWidget *marca() const { return m_marca; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    QWidget *m_marca;
};

class PuertaProveedores : public QWidget {
    Q_OBJECT
public:
    // Which providers to offer.
    struct Oferta {
        std::optional<QString> microsoft; // the client id
        std::optional<QString> google;
        bool alguno() const { return microsoft || google; }
        // From the settings keys "acceso/microsoftClientId" and
        // "acceso/googleClientId" (absent or blank: not offered).
        static Oferta medida();
    };

    static constexpr int kAncho = 280;

    PuertaProveedores(PuertaModel &puerta, Oferta oferta, QWidget *parent = nullptr);

    // Fixed addresses of the legal links.
    static QUrl direccionTerminos();
    static QUrl direccionPrivacidad();

    // How links open (the desktop's browser unless replaced; tests replace it).
    std::function<void(const QUrl &)> abrirUrl;
    // Warms up a cloud function by name; called with "correoTieneCuenta" and
    // "enviarCodigoCorreo" every time the screen is shown. None: nothing.
    std::function<void(const QString &)> despertar;

    const Oferta &oferta() const { return m_oferta; }
    QAbstractButton *botonMicrosoft() const { return m_microsoft; }
    QAbstractButton *botonGoogle() const { return m_google; }
    QWidget *filaTrabajando() const { return m_trabajando; }
    QAbstractButton *botonCancelar() const { return m_cancelar; }
    QMessageBox *alerta() const { return m_aviso.alerta(); }

signals:
    // "microsoft" or "google": the owner runs the browser sign-in.
    void proveedorPedido(const QString &proveedor);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void seguirPuerta();

    PuertaModel &m_puerta;
    Oferta m_oferta;
    QAbstractButton *m_microsoft = nullptr;
    QAbstractButton *m_google = nullptr;
    QWidget *m_trabajando = nullptr;
    QAbstractButton *m_cancelar = nullptr;
    TaAlertaAviso m_aviso;
};
