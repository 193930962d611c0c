#pragma once
// What a company module's sheet is besides its own fields: its column with the heading
// (`columnaHojaEmp`), its foot (`colocarPie`: the refusal line, the note, "Cancelar" and the
// sheet's save, `pieHojaEmp`'s), the wait while the screen has the service answer a save
// (`fijarGuardando`: the save reads its waiting text and is off, the fields keep what was typed),
// the service's refusal (`fijarError`), its one picker popup open at a time (`abrirEmergente`;
// a choice of people is a BotonPersonasEmp)
// and its opening size around its form (`ajustarAlMarco`). A sheet writes nothing itself: its
// callbacks report, and the module's screen writes and closes it. GUI thread only.
#include "company/comun/vistas/HojasModuloEmp.h"
#include "theme/controles/TaHoja.h"

#include <QDialog>
#include <QPointer>

#include <optional>

enum class TaEstilo;

class HojaModuloEmp : public QDialog {
    Q_OBJECT
public:
    QLabel *encabezado() const { return m_encabezado; }
    QPushButton *botonGuardar() const { return m_pie.guardar; }
    QPushButton *botonCancelar() const { return m_pie.cancelar; }
    // The note beside the buttons (null for a sheet without one).
    QLabel *aviso() const { return m_pie.aviso; }
    // The refusal line, hidden while empty (null for a sheet the service never refuses).
    QLabel *error() const { return m_pie.error; }
    bool guardando() const { return m_guardando; }
    // The screen waits for the service's answer to the save.
    void fijarGuardando(bool guardando);
    // The service's sentence for a refused save; empty hides the line.
    void fijarError(const QString &error);
    // The picker open now (a popup), or null.
    QWidget *selector() const { return m_selector; }

protected:
    // Named `id`; `titulo` is the window's and the heading's, `espacio` between the column's parts.
    HojaModuloEmp(const QString &id, const QString &titulo, std::optional<int> espacio, QWidget *parent);
    QVBoxLayout *columna() const { return m_columna; }
    // A form that scrolls below the heading, taking the column's height (taFormularioHoja's).
    TaFormularioHoja colocarFormulario(int espacio);
    // The foot at the end of the column; `espera` is the save's text while the screen waits.
    void colocarPie(const FormaPieEmp &forma, std::function<void()> alCancelar, std::function<void()> alGuardar,
                    const QString &espera = {});
    // The save on while `listo` and no save is waited for, its text the waiting one meanwhile.
    void habilitarGuardar(bool listo);
    // Opens `emergente` as the sheet's one popup at `enPantalla`, closing the one open before.
    void abrirEmergente(QWidget *emergente, QPoint enPantalla);
    void cerrarEmergente();
    // `forma` in the frame of a sheet of `tamano`; the sheet opens with it at its ideal size and
    // what lies outside it (the heading, the foot) around it.
    void ajustarAlMarco(QWidget *forma, TaHoja tamano);
    // A sheet of `tamano` whose form scrolls (colocarFormulario): it opens tall enough to show the
    // whole form, up to the frame's greatest height, never shorter than the frame's ideal.
    void abrirConFormaEntera(const TaFormularioHoja &formulario, TaHoja tamano);
    // What the sheet shows again when a wait starts or ends (and its own fields change).
    virtual void refrescar() {}

private:
    QVBoxLayout *m_columna = nullptr;
    QLabel *m_encabezado = nullptr;
    PieGuardarEmp m_pie;
    QString m_textoGuardar;
    QString m_textoEspera;
    bool m_guardando = false;
    QPointer<QWidget> m_selector;
};
