#pragma once
// The requests module's list column: the bar (the state tabs "Pendientes", "En proceso",
// "Realizadas", and the chip of the inbox view when it is not "Solicitadas", which takes it back),
// the banner of a partial load ("No se pudo cargar todo. Toca para reintentar."), then the
// skeleton while the store loads, its error with "Reintentar" (both without the bar), the empty
// state of the bucket and view, or the list: a multi-selection QListView over ModeloSolicitudesEmp
// painted by FilaSolicitudDelegado (type tile, title with its marks, subtitle, timeline, state
// pill; white on the selection). The right-click menu of one request is its menu (the actions its
// viewer may take, "Copiar título"); beside the rows "Nueva solicitud…"; several rows none. The
// swipe buttons of the original are the same entries of that menu. GUI thread only.
#include "company/solicitudes/AccionesSolicitudEmp.h"
#include "company/comun/vistas/ColumnaFilasEmp.h"
#include "company/comun/vistas/DelegadoFilaEmp.h"

#include <QDateTime>

class SolicitudesEstadoEmp;
class PestanasEmp;
class QHBoxLayout;
class QPushButton;

// The requests of the module's view and bucket (SolicitudesEstadoEmp::solicitudes).
using ModeloSolicitudesEmp = ModeloFilasEmp<SolicitudEmpresa>;

// The painted row's parts for one width (tests read them); the chip is "Actualizada".
struct DisenoFilaSolicitud : DisenoFilaEmp {
    QRectF subtitulo;
    QString subtituloTexto;
    QRectF linea;
    QString lineaTexto;
    bool sinAtender = false;
    QRectF pastilla;
    QString pastillaTexto;
    static DisenoFilaSolicitud de(const SolicitudEmpresa &s, const QString &nombreSolicitante, const QRectF &r,
                                  const QDateTime &ahora);
};

class FilaSolicitudDelegado : public DelegadoFilasDeEmp<SolicitudEmpresa, SolicitudesEstadoEmp> {
    Q_OBJECT
public:
    using DelegadoFilasDeEmp::DelegadoFilasDeEmp;
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override;
    QList<MarcaFilaEmp> marcasEn(const QModelIndex &i, const QRect &r) const override { return diseno(i, r).marcas; }
    DisenoFilaSolicitud diseno(const QModelIndex &i, const QRect &r) const;

private:
    void pintarRegistro(QPainter &p, const QStyleOptionViewItem &o, const QModelIndex &i, const SolicitudEmpresa &s,
                        bool sel) const override;
};

class ColumnaSolicitudes : public ColumnaFilasDeEmp<ModeloSolicitudesEmp, SolicitudesEstadoEmp> {
    Q_OBJECT
public:
    explicit ColumnaSolicitudes(SolicitudesEstadoEmp &estado, QWidget *parent = nullptr);
    PestanasEmp *pestanas() const { return m_pestanas; }
    QWidget *chipVista() const { return m_chip; }   // null while the view is "Solicitadas"
    QPushButton *banner() const { return m_banner; }
    // One request's menu, as the list and the detail's callers build it.
    static void menuSolicitud(QMenu &menu, SolicitudesEstadoEmp &estado, const SolicitudEmpresa &s);
    // One entry of a request's menu, swipe or detail carried out.
    static void ejecutar(SolicitudesEstadoEmp &estado, const SolicitudEmpresa &s, AccionSolicitud a);
    // A row's swipe actions (AccionesSolicitudEmp::izquierda / derecha): a sideways two-finger
    // scroll to the right runs the first leading one, to the left opens the trailing ones as a menu.
    QList<TaAccionDeslizar> deslizar(const QString &id, bool inicio);
    QMenu *menuDeslizar() const;

private:
    void refrescar() override;
    PestanasEmp *m_pestanas = nullptr;
    QHBoxLayout *m_filaChip = nullptr;
    QWidget *m_chip = nullptr;
    int m_chipVisto = -1;
    QPushButton *m_banner = nullptr;
};
