#pragma once
// The frame every work editor is drawn in: the header band, the scrolling body of groups, the line
// that says why nothing was saved, and the footer ("Cancelar" on Escape, the action on Return).
// An editor gives its header's data and builds its groups from its draft; typing changes the draft
// only, and a change that alters what is drawn asks for a rebuild on the next turn of the event
// loop (programarReconstruir): the groups are built again from the draft, the header only when its
// data changed, the scroll position and the focused control (by object name) kept.
//
// An editor whose body is taller than its sheet gives its groups as makers (fabricasGrupos): the
// first build makes only those that fill the sheet's opening height, and the rest right after
// that first frame is painted (completarGrupos), so opening shows the sheet without building
// what is below it first. Every later build makes them all. GUI thread only.
#include "theme/color/TaColor.h"
#include "theme/controles/TaHoja.h"

#include <QDialog>

#include <functional>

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
    // Builds now the groups left for after the first frame (none left: nothing).
    void completarGrupos();
    bool gruposCompletos() const { return m_diferidos.isEmpty(); }
    // What "Cancelar" and Escape call (none: nothing), unless the editor answers them its own way.
    void setCancelar(std::function<void()> f) { m_onCancelar = std::move(f); }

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

    using FabricaGrupo = std::function<QWidget *()>;

    virtual DatosCabecera cabecera() const = 0;
    // The groups, built at once (editors that give fabricasGrupos need not give these).
    virtual QList<QWidget *> grupos() { return {}; }
    // The groups as makers, in order (none: grupos() is used).
    virtual QList<FabricaGrupo> fabricasGrupos() { return {}; }
    virtual void aceptar() = 0;
    virtual void cancelar()
    {
        if (m_onCancelar)
            m_onCancelar();
    }

    bool event(QEvent *evento) override;

private:
    QVBoxLayout *m_raiz = nullptr;
    QWidget *m_cabecera = nullptr;
    DatosCabecera m_datosCabecera;
    CuerpoHojaTrabajo *m_cuerpo = nullptr;
    QWidget *m_grupos = nullptr;
    QLabel *m_error = nullptr;
    PieHojaTrabajo *m_pie = nullptr;
    bool m_pendiente = false;
    TaHoja m_tamano = TaHoja::grande;
    QList<FabricaGrupo> m_diferidos;
    bool m_completarPedido = false;
    std::function<void()> m_onCancelar;
};
