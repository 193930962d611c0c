#pragma once
// The "Permisos" module: for the whole company, one position or one person, each of the 58 rights
// by section with its value there (allowed, blocked or inherited) and where an inherited one comes
// from; the scope pickers, the search ("Buscar una capacidad"), "Solo personalizados", the subtitle
// counting what the scope customises and "Restablecer" (after its confirmation). Only an
// administrator changes a value; each change is one write through the permission store, shown at
// once. The 58 rows are widget rows in a scroll area, rebuilt when the store or the filter changes.
// GUI thread only.
#include "company/PermisosMatrizEmp.h"

#include <QPointer>
#include <QWidget>

class CatalogoEmpresaStore;
class DirectorioEmpresaStore;
class FilaPermisoEmp;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QVBoxLayout;

class EmpPermisosModulo : public QWidget {
    Q_OBJECT
public:
    EmpPermisosModulo(QString empresaId, QString miUid, bool soyAdmin, PermisosEmpStore &store,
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
    QCheckBox *soloPersonalizados() const { return m_solo; }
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
    void reconstruir();

    QString m_empresaId;
    QString m_miUid;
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
    QCheckBox *m_solo;
    QVBoxLayout *m_lista;
    QWidget *m_contenido = nullptr;
    QLabel *m_vacio = nullptr;
    QList<FilaPermisoEmp *> m_filas;
    QPointer<QMessageBox> m_confirmacion;
};
