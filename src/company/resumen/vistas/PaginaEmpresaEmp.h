#pragma once
// What the company's own pages (the summary, "Resumen", and the information page, "Información")
// are besides what each shows: the area's model; their frame, a column of the detail bar (the
// company's name over the page's subtitle, then the page's items) over a scrolling area; the
// logo, replaceable by whoever may edit the card, with its upload's row and retry; who may edit
// the card; a refresh coalesced to one per turn of the event loop on every change of the stores
// both read (the area, the card, the directory, the rights, the brand colour, the logo's upload);
// and the signal of a sheet they show. GUI thread only.
#include "company/resumen/vistas/LogoEditableEmp.h"
#include "company/resumen/vistas/RefrescoEmp.h"
#include "company/resumen/vistas/SubidaLogoEmp.h"

#include <QWidget>

struct TaBarraDetalle;
class ProgresoSubidaEmp;
class ModeloMiEmpresa;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TaSubidaMedios;

class PaginaEmpresaEmp : public QWidget {
    Q_OBJECT
public:
    // Administrators, and whoever the permission gate lets edit the company's information; asked
    // on every use.
    bool puedeEditar() const;

    // The bar's title: the company's name.
    QString titulo() const;
    QScrollArea *desplazable() const { return m_scroll; }
    LogoEditableEmp *logo() const { return m_logo; }
    ProgresoSubidaEmp *progreso() const { return m_progreso; }

    TaSubidaMedios *subida() const { return m_logoSubida.subida(); }
    const QString &logoIntentado() const { return m_logoSubida.intentado(); }
    // Sends a file as the logo and remembers it for the retry.
    void subirLogo(const QString &archivo) { m_logoSubida.subir(archivo); }
    // The retry of the upload row: the last file again; nothing when there is none.
    void reintentarLogo() { m_logoSubida.reintentar(); }
    // Reads the stores again on the next turn (coalesced).
    void refrescar() { m_refresco.pedir(); }

signals:
    void hojaAbierta(QWidget *hoja);   // a sheet the page just showed

protected:
    // The page "emp.modulo.<id>"; its parts are named "emp.<id>.…".
    PaginaEmpresaEmp(const QString &id, ModeloMiEmpresa &modelo, QWidget *parent);
    // Shows what the stores hold now (what refrescar does).
    virtual void aplicar() = 0;
    // Whether the upload row has something to say: the upload runs or it failed.
    bool logoPideAtencion() const { return m_logoSubida.pideAtencion(); }

    // The bar "emp.<id>.barra" at the top of the page's column, `subtitulo` under the title; the
    // page adds its items to the bar's row, then places the scrolling area.
    TaBarraDetalle colocarBarra(const QString &subtitulo);
    // The scrolling area "emp.<id>.scroll" under the bar, taking the rest of the page's height.
    QScrollArea *colocarDesplazable();
    // The bar's title as the card stands: the company's name ("Mi Empresa" while it has none).
    void mostrarNombre();
    // The logo drawn as `o` says, in `padre`, and the upload's row that shows its progress and
    // retries a failed file: what logo() and progreso() give from then on.
    LogoEditableEmp *crearLogo(const LogoEditableEmp::Opciones &o, QWidget *padre);
    ProgresoSubidaEmp *crearProgreso(QWidget *padre);

    ModeloMiEmpresa &m_modelo;
    LogoEditableEmp *m_logo = nullptr;
    ProgresoSubidaEmp *m_progreso = nullptr;   // null while the page shows no upload row

private:
    QString m_id;
    SubidaLogoEmp m_logoSubida;
    RefrescoEmp m_refresco{this, [this] { aplicar(); }};
    QVBoxLayout *m_columna = nullptr;
    QLabel *m_titulo = nullptr;
    QScrollArea *m_scroll = nullptr;
};
