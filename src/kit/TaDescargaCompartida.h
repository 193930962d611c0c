#pragma once
// What the share menu shows while a stored file is fetched before it is shared: the file's name,
// the bytes received ("Descargando… 1.5 MB de 3.0 MB") on a bar, and "Cancelar", which stops the
// download and removes what came of it. A failure stays on the sheet with its reason (no
// connection, gone or not allowed, anything else) and "Reintentar". The file goes into the file
// viewer's private cache (TaCacheVisor: this user's 0700 folder, the file 0600), so a file already
// viewed or shared is ready at once and nothing is shown. The network work is asynchronous: the
// GUI thread never waits on it. GUI thread only.
#include "kit/HojaMensajeBase.h"

#include <QUrl>

#include <functional>

class QLabel;
class QProgressBar;
class TaCargaVisor;

class TaDescargaCompartida : public HojaMensajeBase {
    Q_OBJECT
public:
    // Fetches `remota` (an accepted attachment URL) named `nombre`: `listo` gets the local copy's
    // path, at once when it is on disk already (nothing shown: returns null), else once the
    // sheet, opened over `dueno`, has it. A cancelled or closed sheet never calls `listo`.
    static TaDescargaCompartida *obtener(const QUrl &remota, const QString &nombre, const QString &mime, QWidget *dueno,
                                         std::function<void(const QString &ruta)> listo);

    TaCargaVisor *carga() const { return m_carga; }
    QLabel *estado() const { return m_estado; }
    QProgressBar *barra() const { return m_barra; }

private:
    TaDescargaCompartida(TaCargaVisor *carga, std::function<void(const QString &)> listo, QWidget *dueno);
    void actualizar();

    TaCargaVisor *m_carga;
    std::function<void(const QString &)> m_listo;
    QLabel *m_estado;
    QProgressBar *m_barra;
    bool m_entregado = false;
};
