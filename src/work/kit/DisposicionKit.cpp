/*
 * Computes where the kit's views put their children and what they draw or say, as free functions
 * that share no state, so calls can come in any order. tamanoFlujo reduces the walk of
 * acomodoFlujo to a size, and the ring and the percentage both go through fraccionDibujada, so
 * they agree on out-of-range values. The people rows move the user to the front before cutting to
 * the limit, which keeps him in view whenever the limit is above 0.
 */
#include "work/kit/DisposicionKit.h"

#include "work/PersonasTarea.h"
#include "work/Tarea.h"

#include "model/chats/FuncionesComunes.h"

#include <algorithm>
#include <cmath>

// Three children 60 wide in 130 with a gap of 8 start at x 0, 68 and, since 136 + 60 passes 130,
// at 0 on a second line.
AcomodoFlujo acomodoFlujo(const QList<QSizeF> &tamanos, double ancho, double espacioH, double espacioV)
{
    AcomodoFlujo r;
    r.puntos.reserve(tamanos.size());
    double x = 0;
    double y = 0;
    double altoLinea = 0;
    double usado = 0;
    for (const QSizeF &t : tamanos) {
        // A child wider than the row counts as the row's width, so it cannot push the widest line
        // past it; its height is taken as given.
        const double w = std::min(t.width(), ancho);
        if (x > 0 && x + w > ancho) {
            y += altoLinea + espacioV;
            x = 0;
            altoLinea = 0;
        }
        r.puntos.append(QPointF(x, y));
        x += w + espacioH;
        usado = std::max(usado, x - espacioH);
        altoLinea = std::max(altoLinea, t.height());
    }
    r.alto = y + altoLinea;
    r.ancho = std::max(usado, 0.0);
    return r;
}

QSizeF tamanoFlujo(const QList<QSizeF> &tamanos, double ancho, double espacioH, double espacioV)
{
    if (tamanos.isEmpty())
        return {0, 0};
    const AcomodoFlujo a = acomodoFlujo(tamanos, ancho, espacioH, espacioV);
    return {std::min(a.ancho, ancho), a.alto};
}

double fraccionDibujada(double valor)
{
    // Tested first because NaN would pass through both the min and the max below unchanged.
    if (std::isnan(valor))
        return 1;
    return std::max(std::min(valor, 1.0), 0.0);
}

int porcentajeDibujado(double valor)
{
    // Clamped before rounding, so the result stays within 0 to 100: 1.7 gives 100.
    return int(std::lround(fraccionDibujada(valor) * 100));
}

ArcoAnillo arcoAnillo(double lado, double trazo, double valor)
{
    // A side of 24 with a stroke of 3 and a value of 0.25 gives the corner (1.5, 1.5), a diameter
    // of 21 and a sweep of -90.
    return {QPointF(trazo / 2, trazo / 2), std::max(lado - trazo, 0.0), -360.0 * fraccionDibujada(valor)};
}

FilaAvatares filaAvatares(const QStringList &uids, const QString &miUid, int maximo, double lado)
{
    FilaAvatares r;
    QStringList unicos = unicosOrdenados(uids);
    if (!miUid.isEmpty() && unicos.removeOne(miUid))
        unicos.prepend(miUid);
    // A negative length would make mid() return the whole list.
    const int n = std::max(maximo, 0);
    r.uids = unicos.mid(0, n);
    r.resto = std::max<int>(int(unicos.size()) - n, 0);
    r.paso = lado * 0.68;
    // The overflow circle takes a place too: 5 people, at most 3, at 24 give 4 circles, 24 + 3 ×
    // 16.32 = 72.96 wide.
    const int circulos = int(r.uids.size()) + (r.resto > 0 ? 1 : 0);
    r.ancho = circulos > 0 ? lado + (circulos - 1) * r.paso : 0;
    return r;
}

QString textoResto(int resto)
{
    return QStringLiteral("+%1").arg(resto);
}

QString tituloEsqueleto(int fila)
{
    // The skeleton's title blocks are as wide as these texts, so alternating them varies the rows.
    return fila % 2 == 0 ? QStringLiteral("Tarea de ejemplo del equipo") : QStringLiteral("Otro pendiente por hacer");
}

QString ayudaMetrica(const QString &etiqueta)
{
    return QStringLiteral("Ver ") + etiqueta.toLower();
}

QStringList yoPrimeroTrabajo(const QStringList &ids, const QString &miUid)
{
    // Every occurrence of the user goes: a list that held him twice gives him once, first.
    QStringList r = ids;
    if (!miUid.isEmpty() && r.removeAll(miUid) > 0)
        r.prepend(miUid);
    return r;
}

std::optional<SelloAceptacion> selloAceptacionTrabajo(const std::optional<QString> &estado)
{
    if (!estado)
        return std::nullopt;
    if (*estado == QLatin1String("pendiente"))
        return SelloAceptacion{QStringLiteral("clock.fill"), 0xFFFF9230, 0xFFFF8D28, QStringLiteral("Sin responder")};
    if (*estado == QLatin1String("aceptada"))
        return SelloAceptacion{QStringLiteral("checkmark.circle.fill"), 0xFF30D158, 0xFF34C759, QStringLiteral("Aceptó")};
    if (*estado == QLatin1String("rechazada"))
        return SelloAceptacion{QStringLiteral("xmark.circle.fill"), 0xFFFF4245, 0xFFFF383C, QStringLiteral("Rechazó")};
    return std::nullopt;
}

FilaPildoras filaPildoras(const QStringList &uids, const QString &miUid, int maximo)
{
    FilaPildoras r;
    const QStringList lista = yoPrimeroTrabajo(unicosOrdenados(uids), miUid);
    const int n = std::max(maximo, 0);
    r.uids = lista.mid(0, n);
    r.resto = std::max<int>(int(lista.size()) - n, 0);
    // Without overflow both texts stay empty.
    if (r.resto > 0) {
        r.textoResto = QStringLiteral("+%1").arg(r.resto);
        r.ayudaResto = taConteo(r.resto, QStringLiteral("persona"), QStringLiteral("personas")) + QStringLiteral(" más");
    }
    return r;
}

QString ayudaPildora(const QString &nombre, const std::optional<SelloAceptacion> &sello)
{
    return sello ? nombre + QStringLiteral(" · ") + sello->ayuda : nombre;
}

QString accesiblePildora(const QString &nombre, const std::optional<SelloAceptacion> &sello)
{
    return sello ? nombre + QStringLiteral(", ") + sello->ayuda : nombre;
}

QStringList disponiblesSelector(const QStringList &personas, const QStringList &seleccion, const QString &miUid)
{
    QStringList r;
    bool yo = false;
    for (const QString &id : personas) {
        // Checked before the user's own id, so a user already chosen is not offered again.
        if (seleccion.contains(id))
            continue;
        if (!miUid.isEmpty() && id == miUid) {
            yo = true;   // once, first
            continue;
        }
        r.append(id);
    }
    if (yo)
        r.prepend(miUid);
    return r;
}

QStringList sondaSelector(const QStringList &seleccion)
{
    // The null character in front keeps the probe apart from ordinary ids.
    return seleccion + QStringList{QString(QChar(0)) + QStringLiteral("alguien")};
}
