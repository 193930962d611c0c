#pragma once
// "Editar perfil de …": an administrator's editor of a member's profile: name, phone, bio,
// birthday, the three lists and the entry date; position, area, department, branch, level and
// e-mail are shown, not edited (the position sheet and the account own them), and the photo and
// the availability status are not offered at all: they are the member's own (his upload, his
// status), which the service refuses to anybody else. "Guardar" hands
// what to store to the caller; on his own entry a changed name goes through the identity service
// first (and nothing is handed over when it fails), and the map never carries his name.
// GUI thread only.
#include "company/comun/DirectorioEmpresaStore.h"
#include "company/directorio/vistas/HojaPerfilEmp.h"


class HojaEditarPerfilAjeno : public HojaPerfilEmp {
    Q_OBJECT
public:
    using Guardar = std::function<void(const DatosPerfilAjeno &)>;
    // `guardarNombre` saves the administrator's own changed name.
    HojaEditarPerfilAjeno(const MiembroDirectorioEmp &miembro, bool esYo, Guardar onGuardar, QWidget *parent = nullptr,
                          GuardarNombre guardarNombre = {});

    // What "Guardar" hands over for the form as it stands.
    DatosPerfilAjeno datos() const;
    QCheckBox *conIngreso() const { return m_conIngreso; }
    QDateEdit *campoIngreso() const { return m_ingreso; }

private:
    QString nombreLimpio() const;
    QCoro::Task<void> guardar() override;

    MiembroDirectorioEmp m_miembro;
    bool m_esYo = false;
    Guardar m_onGuardar;
    QCheckBox *m_conIngreso = nullptr;
    QDateEdit *m_ingreso = nullptr;
};
