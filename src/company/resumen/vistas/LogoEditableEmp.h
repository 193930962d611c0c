#pragma once
// The company logo on the summary's hero and the information page's header, and the way to
// replace it for whoever may edit the company card: a click opens an image chooser, an image
// dropped on it is taken at once (the first of several), with a camera badge in the company's
// solid colour. While the page's upload runs the logo is at half opacity under a spinner and
// takes no click or drop. Who may edit is asked on every use, never kept. GUI thread only.
//
// empSubirLogo sends a file as the logo (empresas/{e}/logo/{uid}.jpg, pictures only, prepared
// as JPEG by the upload) and, when it went up, writes its address into the company document
// and its public mirror; a failure stays in the upload for the page's progress row.
#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "theme/color/TaColor.h"

class InfoEmpresaStore;
class LogoEmpresa;
class QPainter;
class TaIndicadorCarga;
class TaSoltarArchivos;
class TaSubidaMedios;

void empSubirLogo(const QString &archivo, const QString &empresaId, const QString &miUid, InfoEmpresaStore &empresa,
                  TaSubidaMedios &subida);

class LogoEditableEmp : public QWidget {
    Q_OBJECT
public:
    struct Opciones {
        double tamano = 64;
        std::optional<TaColor> aro;   // a 1-point ring inside the outline; none: no ring
        TaColor aroInsignia;          // the camera badge's border
    };
    // `puedeEditar` is asked whenever the view is drawn or used; `subir` sends a chosen or
    // dropped file (the page remembers it for its retry).
    LogoEditableEmp(InfoEmpresaStore &empresa, TaSubidaMedios *subida, std::function<bool()> puedeEditar,
                    std::function<void(const QString &archivo)> subir, Opciones opciones, QWidget *parent = nullptr);

    bool editable() const;
    bool subiendo() const;
    // Opens the image chooser (what a click does); nothing when not editable or while uploading.
    void elegir();
    // What a drop hands over (local files, in order): the first goes up.
    void soltar(const QStringList &archivos);
    LogoEmpresa *logo() const { return m_logo; }
    TaSoltarArchivos *destino() const { return m_destino; }
    QSize sizeHint() const override;
    // Re-reads the store and the edit right.
    void refrescar();

protected:
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void pintarEncima(QPainter &p);

    InfoEmpresaStore &m_empresa;
    QPointer<TaSubidaMedios> m_subida;
    std::function<bool()> m_puedeEditar;
    std::function<void(const QString &)> m_subir;
    Opciones m_opciones;
    LogoEmpresa *m_logo = nullptr;
    QString m_url, m_nombre;
    QWidget *m_capa = nullptr;
    QList<QRgb> m_capaPintada;   // what the ring and the badge were last asked to show
    TaIndicadorCarga *m_spinner = nullptr;
    TaSoltarArchivos *m_destino = nullptr;
};
