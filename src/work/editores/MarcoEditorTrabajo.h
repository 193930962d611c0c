#pragma once
// The frame every work editor is drawn in: the header band, the scrolling body of groups, the line
// that says why nothing was saved, and the footer ("Cancelar" on Escape, the action on Return).
// An editor gives its header's data and builds its groups from its draft; typing changes the draft
// only, and a change that alters what is drawn asks for a rebuild on the next turn of the event
// loop (programarReconstruir): the groups are built again from the draft, the header only when its
// data changed, the scroll position and the focused control (by object name) kept. GUI thread only.
#include "theme/TaColor.h"
#include "theme/TaHoja.h"

#include <QDialog>

class CuerpoHojaTrabajo;
class PieHojaTrabajo;
class QLabel;
class QVBoxLayout;

class MarcoEditorTrabajo : public QDialog {
    Q_OBJECT
public:
    PieHojaTrabajo *pie() const { return m_pie; }
    // A text the caller shows when the store wrote nothing (the sheet stays open).
    void mostrarError(const QString &texto);
    // Builds the groups again now.
    void reconstruir();

protected:
    struct DatosCabecera {
        QString titulo;
        QString subtitulo;
        QString icono;
        TaColor color;
        friend bool operator==(const DatosCabecera &, const DatosCabecera &) = default;
    };

    MarcoEditorTrabajo(const QString &nombre, const QString &accion, QWidget *parent);
    // Builds the first groups and frames the sheet; the derived constructor's last call.
    void iniciar(TaHoja tamano);
    void programarReconstruir();
    // Enables the action.
    void habilitar(bool si);
    bool construido() const { return m_grupos != nullptr; }

    virtual DatosCabecera cabecera() const = 0;
    virtual QList<QWidget *> grupos() = 0;
    virtual void aceptar() = 0;
    virtual void cancelar() = 0;

private:
    QVBoxLayout *m_raiz = nullptr;
    QWidget *m_cabecera = nullptr;
    DatosCabecera m_datosCabecera;
    CuerpoHojaTrabajo *m_cuerpo = nullptr;
    QWidget *m_grupos = nullptr;
    QLabel *m_error = nullptr;
    PieHojaTrabajo *m_pie = nullptr;
    bool m_pendiente = false;
};
