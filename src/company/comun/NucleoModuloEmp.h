#pragma once
// What every company module's core with a list is besides its own rows: who it is open for (the
// company, the user and his name, whether he administers it), the directory its names come from,
// the search as typed, the selection, and the one signal of a change (the directory changing is
// one). A setter stores and signals only a change (cambiarYAvisar). A core whose selection or sheets signal on
// their own, or that does more when its selection moves, overrides alCambiarSeleccion /
// alCambiarHojas; its sheets open and close through mostrarHoja / cerrarHoja. Owns no data; GUI
// thread only.
#include "company/comun/CambioEmp.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class DirectorioEmpresaStore;

class NucleoModuloEmp : public QObject {
    Q_OBJECT
public:
    // The user's uid and name stay empty for a core that writes nothing in his name (the catalogue).
    struct Entradas {
        QString empresaId;
        QString miUid;
        QString miNombre;
        bool soyAdmin = false;
    };

    // ---- inputs -----------------------------------------------------------------------------
    const Entradas &entradas() const { return m_e; }
    const QString &empresaId() const { return m_e.empresaId; }
    const QString &miUid() const { return m_e.miUid; }
    const QString &miNombre() const { return m_e.miNombre; }
    bool soyAdmin() const { return m_e.soyAdmin; }
    DirectorioEmpresaStore &directorio() const { return m_directorio; }

    // ---- view state -------------------------------------------------------------------------
    const QString &busqueda() const { return m_busqueda; }
    void setBusqueda(const QString &b);
    const QSet<QString> &seleccion() const { return m_seleccion; }
    void setSeleccion(const QSet<QString> &s);

signals:
    void cambio();

protected:
    NucleoModuloEmp(Entradas entradas, DirectorioEmpresaStore &directorio, QObject *parent);

    // A filter's or an order's setter: `campo = valor` and `cambio` when they differ; whether it
    // changed.
    template <class T, class U> bool cambiarYAvisar(T &campo, U &&valor)
    {
        if (!cambiarEmp(campo, std::forward<U>(valor)))
            return false;
        emit cambio();
        return true;
    }
    // After the selection changed: `cambio` unless the core says otherwise.
    virtual void alCambiarSeleccion() { emit cambio(); }
    // After a sheet or dialog opened or closed: `cambio` unless the core says otherwise.
    virtual void alCambiarHojas() { emit cambio(); }
    // The sheet that field presents opens on `valor` (again when it was open).
    template <class T, class U> void mostrarHoja(T &hoja, U &&valor)
    {
        hoja = std::forward<U>(valor);
        alCambiarHojas();
    }
    // The sheet closes, signalled only when it was open (a flag, an optional record).
    template <class T> void cerrarHoja(T &hoja)
    {
        if (std::exchange(hoja, T{}))
            alCambiarHojas();
    }

    Entradas m_e;
    DirectorioEmpresaStore &m_directorio;
    QString m_busqueda;
    QSet<QString> m_seleccion;
};
