#pragma once
// A colleague's profile as the company directory holds it: the header card (avatar, name, @handle,
// position, role and status chips), contact, about, and the place in the organisation with a link
// to the person's boss that moves the sheet one level up the reporting line. It only reads: it
// listens to the shown member's document (empresas/{e}/usuarios/{uid}) while on screen and to the
// boss's for the link's name. The member is the directory's record (MiembroDirectorioEmp).
// GUI thread only.
#include "chat/hojas/HojasMensaje.h"
#include "company/comun/DirectorioEmpresaStore.h"
#include "platform/cliente/ListenerRegistration.h"

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace db {
class Database;
class Value;
}


class HojaPerfil : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaPerfil(db::Database *base, const QString &empresaId, const QString &uid, QWidget *parent = nullptr);
    ~HojaPerfil() override;

    const QString &uid() const { return m_uid; }
    // What shows: "cargando", "perfil" or "sinPerfil".
    QString fase() const;
    const std::optional<MiembroDirectorioEmp> &miembro() const { return m_miembro; }
    // The "Reporta a" link; null when the member has no boss in the directory.
    QPushButton *enlaceJefe() const { return m_enlaceJefe; }
    // The texts the sections show, in order (tests, accessibility).
    QStringList textos() const;
    // Moves the sheet to another member (the boss link does this).
    void mostrarA(const QString &uid);

private:
    void escuchar();
    void mostrar();
    db::Database *m_db;
    QString m_empresaId;
    QString m_uid;
    bool m_cargando = true;
    std::optional<MiembroDirectorioEmp> m_miembro;
    std::optional<MiembroDirectorioEmp> m_jefe;
    db::ListenerRegistration m_escucha;
    db::ListenerRegistration m_escuchaJefe;
    quint64 m_generacion = 0;
    QScrollArea *m_area;
    QWidget *m_contenido = nullptr;
    QPushButton *m_enlaceJefe = nullptr;
};
