#pragma once
// The company wiki's module: which articles the user may read, the filters, search and order that
// derive the list shown (kept under a key of the stores' revisions and the filters, recomputed only
// when that key changes), the selection, which sheet is open, and the module's writes (save,
// restore, delete), all through the wiki store and never awaited: what was written comes back
// through the store's listener. The reading rule here only spares the list what the service does
// not send anyway (it keeps restricted articles off the reader's listens). Owns no data; GUI thread
// only.
#include "company/comun/MemoEmp.h"
#include "company/comun/NucleoModuloEmp.h"
#include "company/comun/OrdenesEmpresa.h"
#include "company/comun/RegistrosEmpresa.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

#include "platform/cliente/Async.h"

#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Error.h"
#endif

class CatalogoEmpresaStore;
class Reloj;
class WikiStore;

// What the editor is opened with (the picker lists and the version to load).
struct EntradasEditorWiki {
    std::optional<ArticuloWiki> original;
    QString empresaId;
    QList<MiembroDirectorioEmp> equipo;
    QStringList departamentos;
    QStringList areas;
    QList<GrupoWikiEmp> grupos;
    std::optional<VersionWiki> precarga;
};

class WikiModuloEmp : public NucleoModuloEmp {
    Q_OBJECT
public:
    // The user's side of the reading rule.
    struct Lector {
        QString uid;
        bool admin = false;
        QString departamento;
        QString area;
        QSet<QString> grupos;
    };

    WikiModuloEmp(QString empresaId, QString miUid, QString miNombre, bool soyAdmin, WikiStore &wiki,
                  DirectorioEmpresaStore &directorio, CatalogoEmpresaStore &catalogo, QObject *parent = nullptr);

    // ---- the rules, pure -------------------------------------------------------------------
    // Never an article of a space; then open ("todos"), the author's, an administrator's or one
    // without values; else the mode decides (exact comparisons).
    static bool legible(const ArticuloWiki &a, const Lector &yo);
    // "todos", "abiertas", "restringidas", "mias", or a mode to match exactly.
    static bool pasaVis(const ArticuloWiki &a, const QString &filtroVis, const QString &miUid);
    // Contained in the title, else the body, else the author: case folded, accents kept, the search
    // as typed (never trimmed).
    static bool pasaBusqueda(const ArticuloWiki &a, const QString &busqueda);
    // The readable articles that pass the filters and the search, in the order asked.
    static QList<ArticuloWiki> derivar(const QList<ArticuloWiki> &articulos, const Lector &yo, const QString &filtroTipo,
                                       const QString &filtroVis, OrdenesEmp::OrdenWiki orden, const QString &busqueda);

    // ---- inputs (and the company, the user, the directory: NucleoModuloEmp) -----------------
    WikiStore &wiki() const { return m_wiki; }

    // ---- view state (and the search, the selection) -----------------------------------------
    const QString &filtroTipo() const { return m_filtroTipo; }
    void setFiltroTipo(const QString &t) { cambiarYAvisar(m_filtroTipo, t); }
    const QString &filtroVis() const { return m_filtroVis; }
    void setFiltroVis(const QString &v) { cambiarYAvisar(m_filtroVis, v); }
    OrdenesEmp::OrdenWiki orden() const { return m_orden; }
    void setOrden(OrdenesEmp::OrdenWiki o) { cambiarYAvisar(m_orden, o); }
    // A type or visibility filter is set (the search and the order never count).
    bool filtroActivo() const;
    void limpiarFiltros();

    bool nuevoArticulo() const { return m_nuevoArticulo; }
    const std::optional<ArticuloWiki> &editando() const { return m_editando; }
    const std::optional<ArticuloWiki> &viendoVersiones() const { return m_viendoVersiones; }
    const std::optional<ArticuloWiki> &confirmarBorrado() const { return m_confirmarBorrado; }
    const std::optional<VersionWiki> &restaurando() const { return m_restaurando; }

    // ---- derived ------------------------------------------------------------------------
    // The list shown (memoised under claveMemo()).
    const QList<ArticuloWiki> &articulos() const;
    QString claveMemo() const;
    int recalculos() const { return m_memo.recalculos; }
    // The store's article of the one selected id (shown or not), else none.
    std::optional<ArticuloWiki> articuloSel() const;
    // articuloSel() when the user may delete it.
    std::optional<ArticuloWiki> borrableSel() const;
    // Its author or an administrator.
    bool puedeBorrar(const ArticuloWiki &a) const;
    // The store's article with that id.
    std::optional<ArticuloWiki> por(const QString &id) const;
    Lector lector() const;

    // ---- what the controls do --------------------------------------------------------------
    void editar(const ArticuloWiki &a);   // drops a pending restore first
    void verVersiones(const ArticuloWiki &a) { mostrarHoja(m_viendoVersiones, a); }
    void pedirBorrar(const ArticuloWiki &a) { mostrarHoja(m_confirmarBorrado, a); }
    void nuevo() { mostrarHoja(m_nuevoArticulo, true); }
    // A sheet closed by other means than its own buttons only resets what presents it.
    void cerrarNuevo() { cerrarHoja(m_nuevoArticulo); }
    void cerrarEditando() { cerrarHoja(m_editando); }
    void cerrarVersiones() { cerrarHoja(m_viendoVersiones); }
    void cerrarConfirmacion() { cerrarHoja(m_confirmarBorrado); }

    // ---- the module's operations -------------------------------------------------------------
    EntradasEditorWiki entradasEditor(const std::optional<ArticuloWiki> &original) const;
    // The editor's result, written as received; the sheets close.
    void guardar(const std::optional<ArticuloWiki> &original, const QString &titulo, const QString &contenido,
                 const QString &tipo, const QString &modo, const QStringList &valores, const QList<AdjuntoEmp> &adjuntos);
    void cancelar();
    // Closes the history, keeps the version and, after the pause, opens the editor on the article.
    void restaurar(const VersionWiki &v, const ArticuloWiki &a);
    // Takes its id out of the selection at once, deletes it, closes the confirmation.
    void eliminar(const ArticuloWiki &a);
    // What the service refused of the last save or deletion, with its reason; none when all went.
    const std::optional<QString> &aviso() const { return m_aviso; }
    void limpiarAviso();

    // The pause between closing the history and opening the editor.
    static constexpr qint64 kEsperaRestaurarMs = 180;
    // The clock of that pause (tests).
    void setReloj(Reloj &reloj) { m_reloj = &reloj; }

signals:
    // cambio (NucleoModuloEmp): filters, search, order or the list.
    void seleccionCambio();  // the selection
    void hojasCambio();      // which sheet or dialog is open
    void avisoCambio();

private:
    void alCambiarSeleccion() override { emit seleccionCambio(); }
    void alCambiarHojas() override { emit hojasCambio(); }

    WikiStore &m_wiki;
    CatalogoEmpresaStore &m_catalogo;
    Reloj *m_reloj;

    QString m_filtroTipo = QStringLiteral("todos");
    QString m_filtroVis = QStringLiteral("todos");
    OrdenesEmp::OrdenWiki m_orden = OrdenesEmp::OrdenWiki::recientes;
    bool m_nuevoArticulo = false;
    std::optional<ArticuloWiki> m_editando, m_viendoVersiones, m_confirmarBorrado;
    std::optional<VersionWiki> m_restaurando;
    quint64 m_esperaRestaurar = 0;
    std::optional<QString> m_aviso;
    void avisarSiFalla(db::Async<db::Status> escritura, QString que);

    mutable MemoEmp<QString, QList<ArticuloWiki>> m_memo;
};
