#pragma once
// The "Permisos" module: for the whole company, one position or one person, each of the 58 rights
// by section with its value there (allowed, blocked or inherited) and where an inherited one comes
// from; the bar (the scope "Empresa" / "Puesto" / "Persona", which position or person, the search
// "Buscar una capacidad", also on Ctrl+N and Ctrl+F, and "Restablecer este ámbito" after its
// confirmation), the header over the list (the read-only notice, the order of resolution, "Ver solo
// lo personalizado"), and the subtitle counting what the scope customises. Only an administrator
// changes a value, by a row's control, its context menu or its keys; each change is one write
// through the permission store, shown at once. The 58 rows are widget rows in a scroll area: built
// again when what is listed changes, given their new values in place when only values change.
// GUI thread only.
#include "company/permisos/PermisosMatrizEmp.h"
#include "theme/controles/TaInterruptor.h"

#include <QMessageBox>
#include <QWidget>

class CatalogoEmpresaStore;
class DirectorioEmpresaStore;
class FilaPermisoEmp;
class QComboBox;
class QLabel;
class QLineEdit;

class QPushButton;
class QVBoxLayout;
class TaComandosArea;


class PermisosModuloEmp : public QWidget {
    Q_OBJECT
public:
    PermisosModuloEmp(QString empresaId, bool soyAdmin, PermisosEmpStore &store,
                      DirectorioEmpresaStore &directorio, CatalogoEmpresaStore &catalogo, QWidget *parent = nullptr);

    // 0 the company, 1 a position, 2 a person.
    int modo() const { return m_modo; }
    void setModo(int modo);
    void setPuesto(const QString &id);
    void setPersona(const QString &uid);
    AmbitoPermisoEmp ambito() const;
    bool ambitoIncompleto() const;
    QString nombreAmbito() const;
    QString subtitulo() const;

    QLabel *etiquetaSubtitulo() const { return m_subtitulo; }
    QLineEdit *busqueda() const { return m_busqueda; }
    TaInterruptor *soloPersonalizados() const { return m_solo; }
    // The header's texts: the read-only notice (non-administrators only) and the order of resolution.
    QLabel *avisoLectura() const { return m_avisoLectura; }
    QLabel *resolucion() const { return m_resolucion; }
    TaComandosArea *comandos() const { return m_comandos; }
    // How many times the rows were built (not merely given new values).
    int construcciones() const { return m_construcciones; }
    QComboBox *selectorAmbito() const { return m_selAmbito; }
    QComboBox *selectorQuien() const { return m_selQuien; }
    QPushButton *botonRestablecer() const { return m_restablecer; }
    QMessageBox *confirmacion() const { return m_confirmacion; }
    QList<FilaPermisoEmp *> filas() const { return m_filas; }
    FilaPermisoEmp *fila(const QString &clave) const;
    // The text of the hint or the empty state shown instead of rows; empty while rows show.
    QString textoVacio() const;

    void pedirRestablecer();

private:
    void llenarQuien();
    // The chooser of who and the rows again, after the scope or what it lists changed.
    void rehacer();
    void reconstruir();
    void construirFilas(const QMap<QString, QList<PermisoEmp>> &porSeccion, const QStringList &secciones);
    const QMap<QString, QList<PermisoEmp>> &porSeccion();
    // The matrix can be changed now: an administrator, with a position or person chosen.
    bool escribible() const;
    bool heredadoDe(const PermisoEmp &p) const;

    QString m_empresaId;
    bool m_soyAdmin;
    PermisosEmpStore &m_store;
    DirectorioEmpresaStore &m_directorio;
    CatalogoEmpresaStore &m_catalogo;
    int m_modo = 0;
    QString m_puestoId;
    QString m_personaUid;
    bool m_llenando = false;

    QLabel *m_subtitulo;
    QComboBox *m_selAmbito;
    QComboBox *m_selQuien;
    QPushButton *m_restablecer;
    QLineEdit *m_busqueda;
    TaInterruptor *m_solo;
    QLabel *m_soloEtiqueta;
    QLabel *m_avisoLectura = nullptr;
    QLabel *m_resolucion;
    TaComandosArea *m_comandos;
    QVBoxLayout *m_lista;
    QWidget *m_contenido = nullptr;
    QLabel *m_vacio = nullptr;
    QList<FilaPermisoEmp *> m_filas;
    QMessageBox *m_confirmacion = nullptr;   // deleted with the screen or once answered
    QString m_memoClave;
    QMap<QString, QList<PermisoEmp>> m_memo;
    QString m_forma;   // what the rows on screen list; the same one only takes new values
    int m_construcciones = 0;
};
