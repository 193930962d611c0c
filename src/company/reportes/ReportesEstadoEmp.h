#pragma once
// The administrators' inbox of content reports, below its widgets: the three tabs, the search, the
// list of the tab that matches it (one-entry cache keyed by the store's revision, the tab and the
// text), the pending count and its wordings, the colour of a state, what each report offers (the
// document it may delete, whether its person may be deactivated, its menu) and the two
// confirmations it arms. A report is never deleted: closing it only changes its state through the
// store. GUI thread only.
#include "company/comun/MemoEmp.h"
#include "company/reportes/ReportesStore.h"
#include "theme/color/TaColor.h"

#include <QObject>

#include <optional>

class DirectorioEmpresaStore;

enum class FiltroReportes { pendientes, resueltos, todos };

namespace EstadoReporteEmp {
TaColor color(const QString &estado);
}

namespace TextosReportesEmp {
// "Sin reportes pendientes", else the count and " por revisar" / " sin revisar" / " reportes sin
// revisar" / " reporte(s) sin revisar".
QString subtitulo(qsizetype n);
QString tituloEstado(qsizetype n);
QString etiquetaEstado(qsizetype n);
QString ayudaEstado(qsizetype n);
} // namespace TextosReportesEmp

enum class AccionReporte { revisado, descartar, accionTomada, borrarContenido, darDeBaja, copiar, separador };

struct EntradaAccionReporte {
    AccionReporte accion = AccionReporte::copiar;
    QString titulo;
    QString icono;
    bool destructiva = false;
    friend bool operator==(const EntradaAccionReporte &, const EntradaAccionReporte &) = default;
};

class ReportesEstadoEmp : public QObject {
    Q_OBJECT
public:
    ReportesEstadoEmp(QString empresaId, QString miUid, bool soyAdmin, ReportesStore &store, DirectorioEmpresaStore &directorio,
                      QObject *parent = nullptr);

    const QString &empresaId() const { return m_empresaId; }
    bool soyAdmin() const { return m_soyAdmin; }
    ReportesStore &store() const { return m_store; }
    DirectorioEmpresaStore &directorio() const { return m_directorio; }

    FiltroReportes filtro() const { return m_filtro; }
    void setFiltro(FiltroReportes f);
    const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &b);
    const QList<ReporteEmpresa> &lista();
    int recalculos() const { return m_memo.recalculos; }

    // The names a card shows: the directory's when it knows the person, else the stored copy, else
    // "Sin nombre".
    QString nombreReportado(const ReporteEmpresa &r) const;
    QString nombreReportante(const ReporteEmpresa &r) const;
    // Nothing through a connection; else the one document of this company it may delete.
    std::optional<QString> rutaModerable(const ReporteEmpresa &r) const;
    // Not through a connection, not the viewer, an active member of the directory.
    bool bajaAplicable(const ReporteEmpresa &r) const;
    // The card's menu ("Acciones del reporte") and its action row's "Tomar acción" menu.
    QList<EntradaAccionReporte> menu(const ReporteEmpresa &r) const;
    QList<EntradaAccionReporte> tomarAccion(const ReporteEmpresa &r) const;
    QString ayudaTomarAccion(const ReporteEmpresa &r) const;
    // What "Copiar el contenido" copies: the reported text, else the reported person's name.
    QString textoACopiar(const ReporteEmpresa &r) const;

    // Runs one entry (the destructive ones only arm their confirmation).
    void ejecutar(AccionReporte a, const ReporteEmpresa &r);
    const std::optional<ReporteEmpresa> &confirmarBorrado() const { return m_confirmarBorrado; }
    const std::optional<ReporteEmpresa> &confirmarBaja() const { return m_confirmarBaja; }
    QString tituloBorrado() const;
    // "Se borrará el mensaje de Beto Gil en «Ventas»." and what closing it means: the content as a
    // person knows it (kind, author, chat), never where it is stored.
    QString mensajeBorrado() const;
    QString loQueSeBorra() const;
    QString tituloBaja() const;
    // "Borrar" / "Dar de baja" of the confirmations, and their "Cancelar" or dismissal.
    void borrarConfirmado();
    void bajaConfirmada();
    void cerrarConfirmaciones();

signals:
    void cambio();

private:
    QString m_empresaId;
    QString m_miUid;
    bool m_soyAdmin;
    ReportesStore &m_store;
    DirectorioEmpresaStore &m_directorio;
    FiltroReportes m_filtro = FiltroReportes::pendientes;
    QString m_busqueda;
    std::optional<ReporteEmpresa> m_confirmarBorrado, m_confirmarBaja;
    QString m_tituloChatBorrado;   // the chat of the message being confirmed, once read
    MemoEmp<QString, QList<ReporteEmpresa>> m_memo;
};
