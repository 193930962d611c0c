#pragma once
// "Color de la empresa": the sheet in which whoever may edit the company card picks the one
// colour the team's app uses for its buttons, messages and selections. A preview of a sent
// message follows every pick; the choices are "Azul de Tandelo" (no stored colour), the
// company's own colour or, while it has none, the colours read from its logo (the first one
// chosen for it once read, unless the user picked first), the logo's other colours when they
// are far enough from the company's ("De tu logo"), and the 23 named colours. "Guardar" hands
// the choice over and is disabled while it is what is stored; the sheet never closes itself.
// The logo is read once, off the GUI thread, as the sheet opens. GUI thread only.
#include "company/resumen/vistas/HojaFormularioEmp.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <optional>

class BotonMuestraColorEmp;
class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QNetworkAccessManager;
class QVBoxLayout;
class VistaPreviaColorEmp;

class HojaColorEmpresa : public HojaFormularioEmp {
    Q_OBJECT
public:
    // Reads a logo's colours (by default: downloads it, taColoresDelLogoGuardado).
    using LectorLogo = std::function<QCoro::Task<QList<quint32>>(QString url)>;

    HojaColorEmpresa(std::optional<quint32> actual, const QString &logoUrl, QWidget *parent = nullptr, LectorLogo lector = {});
    ~HojaColorEmpresa() override;

    // Called with the choice on "Guardar" (none: the built-in blue).
    std::function<void(std::optional<quint32>)> alGuardar;

    std::optional<quint32> elegido() const { return m_elegido; }
    bool tocado() const { return m_tocado; }
    bool leyendoLogo() const { return m_leyendo; }
    const QList<quint32> &delLogo() const { return m_delLogo; }
    QList<quint32> otrosDelLogo() const;
    // Picks a choice as a click on it does.
    void elegir(std::optional<quint32> argb);

    QAbstractButton *casillaAzul() const { return m_azul; }
    // The company's box: a button while a colour is stored, else a box.
    QWidget *casillaEmpresa() const { return m_empresa; }
    QWidget *seccionDelLogo() const { return m_seccionLogo; }
    VistaPreviaColorEmp *vistaPrevia() const { return m_vista; }
    // Every swatch shown, in order (the company box's, "De tu logo", then the palette).
    QList<BotonMuestraColorEmp *> muestras() const;
    QList<BotonMuestraColorEmp *> paleta() const { return m_paleta; }

private:
    QCoro::Task<> leerLogo();
    void refrescar();
    void rehacerEmpresa();

    std::optional<quint32> m_actual;
    QString m_logoUrl;
    LectorLogo m_lector;
    std::optional<quint32> m_elegido;
    bool m_tocado = false;
    bool m_leyendo = false;
    QList<quint32> m_delLogo;
    QNetworkAccessManager *m_red = nullptr;

    VistaPreviaColorEmp *m_vista = nullptr;
    QAbstractButton *m_azul = nullptr;
    QHBoxLayout *m_filaCasillas = nullptr;
    QWidget *m_empresa = nullptr;
    QWidget *m_seccionLogo = nullptr;
    QHBoxLayout *m_filaLogo = nullptr;
    QList<BotonMuestraColorEmp *> m_paleta;
};
