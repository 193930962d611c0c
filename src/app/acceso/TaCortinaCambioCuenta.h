#pragma once
// The full-window curtain shown while the saved accounts switch to another account: a deep blue
// background, a white disc with the account's photo (when its `fotoUrl` is an address; the
// initials show while it loads and when it fails) or its initials, its name and e-mail, and a white spinner
// once the switch takes more than 1 s. It stays at least 0.7 s and swallows mouse input to the
// content while shown. It lives over the root view's pages, so it survives their changes.
//
// It only reads the switch: the saved-accounts store calls `seguir(cuenta)` (the account a switch
// is under way to, or none when it ended), e.g. from its `cambioEnCurso` change. GUI thread only.
#include "app/acceso/TaCuentasGuardadas.h"
#include "media/imagenes/TaImagenRemota.h"
#include "platform/base/Reloj.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class TaCacheImagenes;

class TaCortinaCambioCuenta : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMinimoMs = 700;
    static constexpr qint64 kLentoMs = 1000;

    // Covers `contenido` (its parent-to-be) whole; hidden until a switch starts.
    // `cacheImagenes`: where the photo loads through (none: the shared cache).
    explicit TaCortinaCambioCuenta(QWidget *contenido, Reloj &reloj = Reloj::sistema(),
                                   TaCacheImagenes *cacheImagenes = nullptr);

    void seguir(const std::optional<TaCuentaGuardada> &cuenta);

    // The account shown, or none (no curtain).
    const std::optional<TaCuentaGuardada> &visible() const { return m_visible; }
    bool lento() const { return m_lento; }

    // The name trimmed, else the e-mail trimmed, else "Tu cuenta"; the e-mail when it differs.
    static QString titulo(const TaCuentaGuardada &c);
    static std::optional<QString> subtitulo(const TaCuentaGuardada &c);
    // The photo's address: `fotoUrl` trimmed when it parses as an address with a scheme, else empty.
    static QUrl urlFoto(const TaCuentaGuardada &c);
    // The photo view over the disc, while one shows.
    TaImagenRemota *foto() const { return m_foto; }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void timerEvent(QTimerEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void ocultar();
    void ponerFoto(const TaCuentaGuardada &c);
    QRectF rectDisco() const;

    Reloj &m_reloj;
    TaCacheImagenes *m_cacheImagenes;
    QPointer<TaImagenRemota> m_foto;
    std::optional<TaCuentaGuardada> m_visible;
    std::optional<qint64> m_desde;
    quint64 m_generacion = 0;
    bool m_lento = false;
    int m_giro = 0;
    int m_paso = 0;
};
