#pragma once
// What the main window shows of a kept join link: it owns the window's
// TaInvitacionPorEnlaceModelo and calls canjearSiToca() once the window is
// built and whenever the gate's link, the companies (their loading or the
// signed-in user) or the identity change. It shows
//  - for a handle or code link, the question "¿Unirte a la empresa?" as a
//    window-modal box with "Unirme" and "Cancelar" (confirmarUnion /
//    descartarUnion);
//  - for an e-mail invitation, HojaInvitacionCorreo with the model's card;
//  - each outcome as a window-modal alert with one button "Entendido".
// When it goes away an in-flight link goes back to the gate (devolverEnlaceSiToca).
// GUI thread only.
#include "gate/HojaInvitacionCorreo.h"
#include "gate/TaAlertaAviso.h"
#include "gate/TaInvitacionPorEnlaceModelo.h"

#include <QMessageBox>
#include <QPointer>

class TaInvitacionPorEnlace : public QObject {
    Q_OBJECT
public:
    // Everything must outlive this object; the dialogs go over `ventana` (also the parent).
    TaInvitacionPorEnlace(QWidget &ventana, WorkspaceModel &ws, PuertaModel &puerta,
                             TaIdentidadModelo &identidad, db::Database &db, TaCanal canal);
    ~TaInvitacionPorEnlace() override;

    TaInvitacionPorEnlaceModelo &modelo() { return m_modelo; }
    QMessageBox *pregunta() const { return m_pregunta; }
    QMessageBox *alerta() const { return m_aviso.alerta(); }
    HojaInvitacionCorreo *hoja() const { return m_hoja; }

    // The question's texts for a handle or code link.
    static QString tituloPregunta();
    static QString textoPregunta(const TaConfirmacionUnion &c);

private:
    void intentar();
    void mostrar();
    void mostrarPregunta();
    void mostrarHoja();

    QWidget &m_ventana;
    TaInvitacionPorEnlaceModelo m_modelo;
    QPointer<QMessageBox> m_pregunta;
    QPointer<HojaInvitacionCorreo> m_hoja;
    TaAlertaAviso m_aviso;   // after m_modelo: it calls back into it
};
