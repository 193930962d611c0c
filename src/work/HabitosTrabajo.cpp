#include "work/HabitosTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/OrdenesTrabajo.h"

#include "model/LectorCampos.h"

#include "platform/cliente/Database.h"

#include <QPointer>

using namespace LectorCampos;

Habito Habito::mapear(const QString &id, const db::Value &datos, bool esEmpresa)
{
    Habito h;
    h.id = id;
    h.nombre = texto(datos.get("nombre")).value_or(QString());
    h.categoria = texto(datos.get("categoria")).value_or(QString());
    h.cantidad = entero(datos.get("cantidad")).value_or(1);
    h.periodo = texto(datos.get("periodo")).value_or(QStringLiteral("dia"));
    h.grupo = texto(datos.get("grupo")).value_or(QString());
    h.recordatorioHora = texto(datos.get("recordatorioHora")).value_or(QString());
    h.esEmpresa = esEmpresa;
    return h;
}

BorradorHabito BorradorHabito::nuevo(const QDateTime &ahora)
{
    BorradorHabito b;
    b.hora = TaCalendarioTrabajo::aLas9(ahora);
    return b;
}

BorradorHabito BorradorHabito::desde(const Habito &h, const QDateTime &ahora)
{
    BorradorHabito b = nuevo(ahora);
    b.nombre = h.nombre;
    b.categoria = h.categoria;
    b.periodo = h.periodo;
    b.grupo = h.grupo;
    b.cantidad = std::clamp<qint64>(h.cantidad, 1, 50);
    b.conRecordatorio = !h.recordatorioHora.isEmpty();
    b.esEquipo = h.esEmpresa;
    const QStringList partes = h.recordatorioHora.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (partes.size() == 2) {
        bool okH = false, okM = false;
        const int hora = partes[0].toInt(&okH, 10);
        const int minuto = partes[1].toInt(&okM, 10);
        const QDateTime local = b.hora.toLocalTime();
        const QDateTime r(local.date(), QTime(hora, minuto));
        if (okH && okM && r.isValid())
            b.hora = r;
    }
    return b;
}

void ordenarHabitosCumplidos(QList<Habito> &l)
{
    const QCollator &c = colacionTrabajo();
    std::stable_sort(l.begin(), l.end(), [&](const Habito &a, const Habito &b) {
        const int pa = posicionMomento(a.grupo, 5), pb = posicionMomento(b.grupo, 5);
        if (pa != pb)
            return pa < pb;
        return c.compare(a.nombre, b.nombre) < 0;
    });
}

QList<GrupoHabitos> gruposPorFrecuencia(const QList<Habito> &habitos, const QString &prefijo)
{
    QList<GrupoHabitos> r;
    const std::pair<const char *, const char *> periodos[] = {{"dia", "DIARIAMENTE"}, {"semana", "SEMANALMENTE"}, {"mes", "MENSUAL"}};
    QList<Habito> otros;
    for (const Habito &h : habitos)
        if (std::none_of(std::begin(periodos), std::end(periodos), [&](const auto &p) { return h.periodo == QLatin1String(p.first); }))
            otros.append(h);
    for (const auto &[periodo, titulo] : periodos) {
        QList<Habito> items;
        for (const Habito &h : habitos)
            if (h.periodo == QLatin1String(periodo))
                items.append(h);
        if (items.isEmpty())
            continue;
        if (QLatin1String(periodo) == QLatin1String("dia")) {
            const QCollator &c = colacionTrabajo();
            std::stable_sort(items.begin(), items.end(), [&](const Habito &a, const Habito &b) {
                const int pa = posicionMomento(a.grupo, 99), pb = posicionMomento(b.grupo, 99);
                if (pa != pb)
                    return pa < pb;
                return c.compare(a.nombre, b.nombre) < 0;
            });
        }
        r.append({prefijo + QLatin1Char('-') + QLatin1String(periodo), QString::fromUtf8(titulo), items, r.isEmpty()});
    }
    if (!otros.isEmpty())
        r.append({prefijo + QStringLiteral("-otros"), QStringLiteral("OTRA FRECUENCIA"), otros, r.isEmpty()});
    return r;
}

int cumplidosUltimos(const Habito &h, const ChecksHabito &checks, const QString &miUid, int dias, const QDateTime &hasta)
{
    if (dias <= 0)
        return 0;
    const TaCalendarioTrabajo::Cal cal = TaCalendarioTrabajo::compartido().copia();
    const QDateTime fin = TaCalendarioTrabajo::inicioDelDia(hasta, cal);
    int n = 0;
    for (int k = 0; k < dias; ++k) {
        const QDateTime dia = fin.addDays(-k);
        if (!dia.isValid())
            continue;
        const QString clave = (h.esEmpresa ? miUid + QLatin1Char('_') : QString()) + claveDia(dia, cal);
        if (checks.value(clave, 0) >= h.cantidad)
            ++n;
    }
    return n;
}

HabitosStore::HabitosStore(db::Database &db, QObject *parent) : QObject(parent), m_db(db) {}

HabitosStore::~HabitosStore()
{
    ++m_generacion;
    m_escuchaEmpresa.remove();
    m_escuchaPropios.remove();
}

void HabitosStore::stop()
{
    ++m_generacion;
    m_escuchaEmpresa.remove();
    m_escuchaPropios.remove();
    m_empresa.clear();
    m_personales.clear();
    m_checks.clear();
    ++m_revision;
    emit cambio();
}

void HabitosStore::start(const QString &empresaId, const QString &miUid)
{
    stop();
    m_miUid = miUid;
    const quint64 gen = m_generacion;
    QPointer<HabitosStore> yo(this);
    const auto escucha = [&](const std::string &ruta, bool deEmpresa) {
        return m_db.collection(ruta)
            .where(db::FieldPath{"activo"}, db::Operator::Equal, db::Value(true))
            .addSnapshotListener([yo, gen, deEmpresa](const db::Result<db::QuerySnapshot> &r) {
                if (!yo || yo->m_generacion != gen || !r.ok())
                    return;
                QList<Habito> l;
                for (const db::DocumentSnapshot &d : r->documents())
                    l.append(Habito::mapear(qtexto(std::string(d.id())), d.data(), deEmpresa));
                yo->publicar(deEmpresa, std::move(l));
            });
    };
    m_escuchaEmpresa = escucha("empresas/" + empresaId.toStdString() + "/habitos", true);
    if (!miUid.isEmpty())
        m_escuchaPropios = escucha("usuarios/" + miUid.toStdString() + "/habitos", false);
}

void HabitosStore::publicar(bool deEmpresa, QList<Habito> l)
{
    ordenarPorNombre(l, [](const Habito &h) { return h.nombre; });
    QList<Habito> &destino = deEmpresa ? m_empresa : m_personales;
    if (l == destino)
        return;
    destino = std::move(l);
    ++m_revision;
    emit cambio();
}

void HabitosStore::ponerChecks(const QString &habitoId, ChecksHabito checks)
{
    if (m_checks.value(habitoId) == checks)
        return;
    m_checks.insert(habitoId, std::move(checks));
    ++m_revision;
    emit cambio();
}

int HabitosStore::cumplidosUltimos(const Habito &h, int dias, const QDateTime &hasta) const
{
    return ::cumplidosUltimos(h, m_checks.value(h.id), m_miUid, dias, hasta);
}
