#pragma once
// The current company's card, live from empresas/{e} (docs/empresa.md), and its writes: the card
// an administrator (or whoever may edit the company's information) edits, the brand colour and
// the logo, each mirrored into empresasPublicas/{e}. GUI thread only.
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TiendaEmpresa.h"
#ifndef Q_MOC_RUN   // moc needs none of the document types (and cannot parse the <concepts> they bring)
#include "platform/db/Value.h"
#endif

class InfoEmpresaStore : public TiendaEmpresa {
    Q_OBJECT
public:
    explicit InfoEmpresaStore(db::Database &db, QObject *parent = nullptr);

    const EmpresaInfo &info() const { return m_info; }
    const QString &errorColor() const { return m_errorColor; }
    const QString &empresaEscuchada() const { return m_ultimaEmpresa; }

    // The editable card, then the public mirror. An empty name never overwrites the stored one.
    void guardar(const QString &empresaId, const EmpresaInfo &info);
    // The brand colour (its low 24 bits with alpha FF), or none to clear it; then the mirror.
    void guardarColor(const QString &empresaId, std::optional<quint32> argb);
    // The logo's address into the document and the mirror; an empty address does nothing.
    void guardarLogo(const QString &empresaId, const QString &url);

    // A delivery as the listener hands it (none: no document).
    void aplicar(const std::optional<db::Value> &datos, const QString &error);

private:
    // Listens to the company document; the card held stays until the first delivery.
    void empezar(const QString &empresaId) override;

    EmpresaInfo m_info;
    db::Value m_crudo = db::Value::map({});
    QString m_errorColor;
};
