#pragma once
// The "Perfil" pane: the header card (AjustesCabeceraPerfil: avatar, name and chips, position and
// area, @ and e-mail, the photo and @ menu, the availability status pill), then the loading
// skeleton, the profile form (AjustesPerfilFormulario) or "Sin perfil en esta empresa" with
// "Reintentar", and at the bottom the save bar while the draft holds changes. It opens the handle,
// photo and status sheets (a photo dropped on the avatar is handed to the photo sheet once). The
// pane writes nothing itself: everything goes through the settings store or the sheets. GUI
// thread only.
#include "settings/perfil/AjustesEditorEstado.h"
#include "settings/perfil/AjustesHojaFoto.h"
#include "settings/perfil/AjustesHojaHandle.h"
#include "settings/piezas/AjustesPanel.h"

#include <QPointer>

#include <optional>

class AjustesBarraGuardar;
class AjustesCabeceraPerfil;


class AjustesModelo;
class TaPastillaEstado;
class AjustesPerfilFormulario;

class AjustesPerfilPane : public AjustesPanel {
    Q_OBJECT
public:
    explicit AjustesPerfilPane(AjustesModelo &modelo, QWidget *parent = nullptr);

    AjustesCabeceraPerfil *cabecera() const { return m_cabecera; }
    TaPastillaEstado *pastilla() const;
    AjustesBarraGuardar *barraGuardar() const { return m_barra; }
    // The form while the body is one.
    AjustesPerfilFormulario *formularioPerfil() const;
    // The sheets while they are open.
    AjustesHojaEstado *hojaEstado() const { return m_hojaEstado; }
    AjustesHojaHandle *hojaHandle() const { return m_hojaHandle; }
    AjustesHojaFoto *hojaFoto() const { return m_hojaFoto; }
    // The file the open photo sheet was handed (none: opened without one).
    const std::optional<QString> &fotoSoltada() const { return m_fotoSoltada; }
    const QString &regionTelefono() const { return m_region; }
    bool telefonoIncompleto() const { return m_telefonoIncompleto; }

    void abrirEstado();
    void abrirHandle();
    void abrirFoto(const std::optional<QString> &archivo);

protected:
    QString firma() const override;
    QWidget *construir() override;

private:
    AjustesModelo &m_modelo;
    AjustesCabeceraPerfil *m_cabecera;
    AjustesBarraGuardar *m_barra;
    QString m_region;   // the phone field's, read once for the pane's life
    bool m_telefonoIncompleto = false;
    std::optional<QString> m_fotoSoltada;
    QPointer<AjustesHojaEstado> m_hojaEstado;
    QPointer<AjustesHojaHandle> m_hojaHandle;
    QPointer<AjustesHojaFoto> m_hojaFoto;
};
