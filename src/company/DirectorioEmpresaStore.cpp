#include "company/DirectorioEmpresaStore.h"

#include "company/EscuchasEmpresa.h"
#include "model/LectorCampos.h"
#include "model/TaIdentidad.h"
#include "platform/cliente/Database.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <climits>

using namespace LectorCampos;

namespace {

QString t(const db::Value &d, const char *k)
{
    return texto(d.get(std::string_view(k))).value_or(QString());
}

} // namespace

MiembroDirectorioEmp MiembroDirectorioEmp::mapear(const QString &id, const db::Value &d)
{
    MiembroDirectorioEmp m;
    m.id = id;
    m.nombre = TaIdentidad::nombrePublico(texto(d.get(std::string_view("nombre"))));
    m.handle = TaIdentidad::sinArroba(t(d, "handle"));
    m.fotoUrl = t(d, "fotoUrl");
    m.puesto = t(d, "puesto");
    m.puestoId = t(d, "puestoId");
    m.area = t(d, "area");
    m.departamento = t(d, "departamento");
    m.sucursal = t(d, "sucursal");
    if (const std::optional<qint64> n = entero(d.get(std::string_view("nivel"))); n && *n >= INT_MIN && *n <= INT_MAX)
        m.nivel = int(*n);
    m.reportaA = t(d, "reportaA");
    m.email = t(d, "email");
    m.rol = t(d, "rol");
    m.activo = booleano(d.get(std::string_view("activo"))).value_or(true);
    m.online = booleano(d.get(std::string_view("online"))).value_or(false);
    m.telefono = t(d, "telefono");
    m.bio = t(d, "bio");
    m.habilidades = listaTextos(d.get(std::string_view("habilidades"))).value_or(QStringList());
    m.certificaciones = listaTextos(d.get(std::string_view("certificaciones"))).value_or(QStringList());
    m.logros = listaTextos(d.get(std::string_view("logros"))).value_or(QStringList());
    m.cumple = t(d, "cumple");
    if (const std::optional<qint64> a = entero(d.get(std::string_view("cumpleAnio"))); a && *a >= 1 && *a <= 9999)
        m.cumpleAnio = int(*a);
    m.ingreso = fecha(d.get(std::string_view("ingreso")));
    return m;
}

QString MiembroDirectorioEmp::cumpleTexto() const
{
    const std::optional<QDate> f = cumpleFecha();
    if (!f)
        return {};
    return QLocale().toString(*f, cumpleConAnio() ? QStringLiteral("d MMM yyyy") : QStringLiteral("d MMM"));
}

std::optional<QDate> MiembroDirectorioEmp::cumpleFecha() const
{
    const QStringList partes = cumple.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (partes.size() != 2)
        return std::nullopt;
    bool okMes = false, okDia = false;
    const int mes = partes[0].toInt(&okMes, 10);
    const int dia = partes[1].toInt(&okDia, 10);
    if (!okMes || !okDia || mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return std::nullopt;
    const QDate f(cumpleAnio.value_or(2000), mes, dia);
    if (!f.isValid())
        return std::nullopt;
    return f;
}

QString MiembroDirectorioEmp::nombreVisible() const
{
    return nombre.isEmpty() ? QStringLiteral("Sin nombre") : nombre;
}

QString MiembroDirectorioEmp::cargo() const
{
    QStringList partes;
    if (!puesto.isEmpty())
        partes << puesto;
    if (!area.isEmpty())
        partes << area;
    return partes.join(QStringLiteral(" · "));
}

std::pair<QString, QString> MiembroDirectorioEmp::estado() const
{
    if (!activo)
        return {QStringLiteral("person.crop.circle.badge.minus"), QStringLiteral("Dado de baja")};
    return {QStringLiteral("circle.fill"), online ? QStringLiteral("En línea") : QStringLiteral("Activo")};
}

DirectorioEmpresaStore::DirectorioEmpresaStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

DirectorioEmpresaStore::~DirectorioEmpresaStore()
{
    stop();
}

void DirectorioEmpresaStore::stop()
{
    ++m_generacion;
    m_listener.remove();
}

void DirectorioEmpresaStore::start(const QString &empresaId)
{
    stop();
    m_cargando = true;
    m_error.clear();
    if (!escuchasEmpresa::idValido(empresaId))
        return;
    m_listener = escuchasEmpresa::consulta(
        m_db.collection(escuchasEmpresa::ruta(empresaId, "/usuarios")), this, &DirectorioEmpresaStore::m_generacion,
        [this](const std::vector<escuchasEmpresa::Doc> &docs, const QString &e) {
            aplicar(escuchasEmpresa::mapear<MiembroDirectorioEmp>(docs), e);
        });
}

void DirectorioEmpresaStore::aplicar(QList<MiembroDirectorioEmp> lista, const QString &error)
{
    const bool cambia = lista != m_miembros || m_cargando || error != m_error;
    m_miembros = std::move(lista);
    ++m_revision;
    m_indice.clear();
    m_activos = 0;
    for (qsizetype i = 0; i < m_miembros.size(); ++i) {
        if (!m_indice.contains(m_miembros[i].id))
            m_indice.insert(m_miembros[i].id, i);
        if (m_miembros[i].activo)
            ++m_activos;
    }
    m_cargando = false;
    m_error = error;
    if (cambia)
        emit cambio();
}

QList<MiembroDirectorioEmp> DirectorioEmpresaStore::activos() const
{
    QList<MiembroDirectorioEmp> r;
    for (const MiembroDirectorioEmp &m : m_miembros)
        if (m.activo)
            r.append(m);
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(r.begin(), r.end(),
                     [&](const MiembroDirectorioEmp &a, const MiembroDirectorioEmp &b) { return c.compare(a.nombreVisible(), b.nombreVisible()) < 0; });
    return r;
}

bool DirectorioEmpresaStore::esAdmin(const QString &uid) const
{
    const auto m = por(uid);
    return m && m->rol == QLatin1String("admin");
}

QString DirectorioEmpresaStore::nombreDe(const QString &uid) const
{
    const auto m = por(uid);
    return m ? m->nombre : QString();
}

std::optional<MiembroDirectorioEmp> DirectorioEmpresaStore::por(const QString &uid) const
{
    const auto it = m_indice.constFind(uid);
    if (it == m_indice.cend())
        return std::nullopt;
    return m_miembros.at(*it);
}

QCoro::Task<std::optional<QString>> DirectorioEmpresaStore::guardarMiPerfil(QString empresaId, QString uid,
                                                                            DatosMiPerfil datos)
{
    if (!escuchasEmpresa::idValido(empresaId) || !escuchasEmpresa::idValido(uid))
        co_return QStringLiteral("No hay sesión iniciada.");
    db::FieldInputs campos{
        {db::FieldPath::field("telefono"), datos.telefono.trimmed().toStdString()},
        {db::FieldPath::field("bio"), datos.bio.trimmed().toStdString()},
        {db::FieldPath::field("habilidades"), valorListaTextos(datos.habilidades)},
        {db::FieldPath::field("certificaciones"), valorListaTextos(datos.certificaciones)},
        {db::FieldPath::field("logros"), valorListaTextos(datos.logros)},
        {db::FieldPath::field("actualizado"), db::FieldValue::serverTimestamp()},
    };
    if (datos.cumple && datos.cumple->isValid()) {
        campos.push_back({db::FieldPath::field("cumple"), datos.cumple->toString(QStringLiteral("MM-dd")).toStdString()});
        if (datos.cumpleConAnio)
            campos.push_back({db::FieldPath::field("cumpleAnio"), std::int64_t(datos.cumple->year())});
    } else if (datos.quitarCumple) {
        campos.push_back({db::FieldPath::field("cumple"), db::FieldValue::deleteField()});
        campos.push_back({db::FieldPath::field("cumpleAnio"), db::FieldValue::deleteField()});
    }
    const db::DocumentReference doc = m_db.document(escuchasEmpresa::ruta(empresaId, "/usuarios/") + uid.toStdString());
    db::Async<db::Status> escritura = doc.update(campos);
    const db::Status st = co_await escritura;
    if (st.ok())
        co_return std::nullopt;
    if (st.error().codeNumber() == 7)
        co_return QStringLiteral("El servidor no aceptó esos datos. Revisa que no sean demasiado largos.");
    co_return QStringLiteral("No se pudo guardar tu perfil. Revisa tu conexión.");
}
