#pragma once
// "Editar mi perfil": the signed-in member's own company profile (name, phone, bio, birthday,
// skills, certifications, achievements). A changed name goes through the identity function
// ("guardarIdentidad"); the rest into his member document. The name rule's refusal follows the
// field as he types and, for a name he touched, holds "Guardar" back; a save's refusal shows under
// the name too and the sheet stays open with everything as typed; a save that goes through closes
// it. What an administrator assigns (position and the rest) and the photo are not edited here,
// and the sheet says where they are. GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/directorio/vistas/HojaPerfilEmp.h"

class ModeloMiEmpresa;

class HojaEditarMiPerfil : public HojaPerfilEmp {
    Q_OBJECT
public:
    HojaEditarMiPerfil(ModeloMiEmpresa &modelo, QWidget *parent = nullptr, GuardarNombre guardarNombre = {});
    // The sheet opened window-modal over `padre` and deleted once closed ("Editar mi perfil" of
    // the area's bar and of the summary); none while no company is open.
    static HojaEditarMiPerfil *abrir(ModeloMiEmpresa &modelo, QWidget *padre);

    // What the form holds now, as the save takes it (the lists split at commas).
    DatosMiPerfil datos() const;

    // The list as typed (listaPerfilEmp).
    static QStringList lista(const QString &texto) { return listaPerfilEmp(texto); }

private:
    QCoro::Task<void> guardar() override;

    ModeloMiEmpresa &m_modelo;
};
