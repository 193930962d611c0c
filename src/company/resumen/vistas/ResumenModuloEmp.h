#pragma once
// "Resumen", the company area's summary: a bar with the company's name over "Resumen" and two
// items ("Editar mi perfil", "Información de la empresa"), over a scrolling column (at most
// 1000 wide, centred) of the hero, the logo's upload row (for whoever may edit the card, while
// it runs or after it failed), "Resumen de empresa" (the counter tiles), "De un vistazo" (the
// charts), "Lo que te toca a ti", "Cumpleaños y aniversarios" (only when there are some) and
// "Módulos" (one card per section). It reads the area's stores and writes nothing but the logo
// (through its upload) and the user's own profile (through the profile sheet); every control
// that leads elsewhere only asks the area for a section. Its counts are memoised on the
// stores' revisions and the day, and it counts again when the day changes. GUI thread only.
#include "company/resumen/ResumenEmp.h"
#include "company/resumen/vistas/PaginaEmpresaEmp.h"

#include <QPointer>

#include <memory>

class BloquesResumenEmp;
class GraficasResumenEmp;
class HeroeResumenEmp;
class QToolButton;
class Reloj;
class RejillaEmp;
class TaCabeceraSeccion;
class TarjetaFestejosEmp;
class TarjetaModuloEmp;
class TarjetaParaTiEmp;
class TarjetaStatResumenEmp;
class ModeloMiEmpresa;

class ResumenModuloEmp : public PaginaEmpresaEmp {
    Q_OBJECT
public:
    ResumenModuloEmp(ModeloMiEmpresa &modelo, QWidget *parent = nullptr, Reloj *reloj = nullptr);
    ~ResumenModuloEmp() override;

    // The page's figures now (memoised).
    const CifrasResumen &cifras();
    const QList<FestejoEmp> &festejos();
    const QList<std::pair<QString, int>> &personasPorArea();
    ConteosResumen conteos();
    int recalculosCifras() const { return m_memoCifras.recalculos; }
    int recalculosFestejos() const { return m_memoFestejos.recalculos; }
    int recalculosArea() const { return m_memoArea.recalculos; }

    QToolButton *botonPerfil() const { return m_perfil; }
    QToolButton *botonFicha() const { return m_ficha; }
    HeroeResumenEmp *heroe() const { return m_heroe; }
    QList<TarjetaStatResumenEmp *> tarjetasStats() const;
    QList<TarjetaModuloEmp *> tarjetasModulos() const;
    GraficasResumenEmp *graficas() const { return m_graficas; }
    TarjetaParaTiEmp *paraTi() const { return m_paraTi; }
    TarjetaFestejosEmp *tarjetaFestejos() const { return m_festejos; }
    QWidget *seccionFestejos() const { return m_seccionFestejos; }
    TaCabeceraSeccion *cabeceraModulos() const { return m_cabeceraModulos; }

    // Opens the user's own profile sheet (the bar's "Editar mi perfil").
    void editarPerfil();

private:
    void aplicar() override;
    void programarMedianoche();
    void irA(SeccionEmpresa s);
    QDate hoy() const;
    QWidget *seccion(const QString &titulo, const QString &accesorio, QWidget *contenido, TaCabeceraSeccion **cabecera = nullptr);

    Reloj &m_reloj;
    MemoEmp<QString, CifrasResumen> m_memoCifras;
    MemoEmp<qint64, QList<std::pair<QString, int>>> m_memoArea;
    MemoEmp<qint64, QList<FestejoEmp>> m_memoFestejos;

    QToolButton *m_perfil = nullptr;
    QToolButton *m_ficha = nullptr;
    HeroeResumenEmp *m_heroe = nullptr;
    RejillaEmp *m_stats = nullptr;
    RejillaEmp *m_modulos = nullptr;
    GraficasResumenEmp *m_graficas = nullptr;
    TarjetaParaTiEmp *m_paraTi = nullptr;
    TarjetaFestejosEmp *m_festejos = nullptr;
    QWidget *m_seccionFestejos = nullptr;
    TaCabeceraSeccion *m_cabeceraModulos = nullptr;
    bool m_adminVisto = false;
};
