/*
 * Keeps the chips and the text being typed in step. alCambiar() and alIntro() split the text with
 * TroceoCorreos and hand the addresses to agregar(), which skips repeats and picks each chip's
 * state. aplicar() later rewrites those states from the reply, and paraEnviar() and
 * cuantasSaldrian() read them. Chip texts are stored in lower case, and the comparisons with the
 * reply rely on it.
 */
#include "company/directorio/CorreosEtiquetas.h"

#include <QJsonValue>
#include <QSet>

namespace {

QString sinCentinela(QString s)
{
    s.remove(CorreosEtiquetas::centinela);
    return s;
}

bool tieneSeparador(const QString &s)
{
    for (QChar c : s)
        if (TroceoCorreos::esSeparador(c))
            return true;
    return false;
}

QStringList minusculas(QStringList l)
{
    for (QString &s : l)
        s = s.toLower();
    return l;
}

} // namespace

void CorreosEtiquetas::agregar(const QStringList &correos)
{
    // Seeded with the existing chips, so a repeat is skipped whether it stands already or comes
    // twice in the same list. A repeated address keeps its old chip and state, even a red one.
    QSet<QString> vistos;
    for (const EtiquetaCorreo &e : std::as_const(etiquetas))
        vistos.insert(e.texto);
    for (const QString &c : correos) {
        const QString t = c.trimmed().toLower();
        if (t.isEmpty() || vistos.contains(t))
            continue;
        vistos.insert(t);
        etiquetas.append({QUuid::createUuid(), t,
                          TroceoCorreos::adelantaRojo(t) ? EstadoEtiquetaCorreo::invalida : EstadoEtiquetaCorreo::pendiente});
    }
    texto = sinCentinela(texto);
}

void CorreosEtiquetas::quitar(const QUuid &id)
{
    etiquetas.removeIf([&](const EtiquetaCorreo &e) { return e.id == id; });
    texto = sinCentinela(texto);
}

void CorreosEtiquetas::alCambiar(const QString &antesCrudo)
{
    const QString antes = sinCentinela(antesCrudo);
    const QString ahora = sinCentinela(texto);
    // On a paste the whole field is split, not just the inserted part, so what was typed before it
    // becomes chips too.
    if (TroceoCorreos::esPegado(TroceoCorreos::insertado(antes, ahora))) {
        texto.clear();
        agregar(TroceoCorreos::correos(ahora));
        return;
    }
    texto = ahora;
    if (!tieneSeparador(ahora))
        return;
    const TroceoCorreos::Troceo t = TroceoCorreos::alTeclear(ahora);
    if (!t.completos.isEmpty()) {
        texto = t.resto;
        agregar(t.completos);
    } else if (t.resto != ahora) {
        // Even with no address finished, the splitter may return a different remainder, and the
        // field takes it.
        texto = t.resto;
    }
}

bool CorreosEtiquetas::alIntro()
{
    const QString limpio = sinCentinela(texto).trimmed();
    // With nothing typed the answer tells whether there are chips to act on; the chips themselves
    // are not touched.
    if (limpio.isEmpty())
        return !etiquetas.isEmpty();
    texto.clear();
    agregar(TroceoCorreos::correos(limpio));
    return true;
}

// The order of the tests decides when an address is in several lists: a chip already red stays
// red, then malformed wins over failed, and failed over sent or already a member. A missing or
// non-boolean "enviado" counts as not sent.
void CorreosEtiquetas::aplicar(const QJsonObject &r)
{
    const bool enviado = r.value(QLatin1String("enviado")).isBool() && r.value(QLatin1String("enviado")).toBool();
    const QStringList invalidos = minusculas(TroceoCorreos::textos(r.value(QLatin1String("invalidos"))));
    const QStringList fallidos = minusculas(TroceoCorreos::textos(r.value(QLatin1String("fallidos"))));
    const QStringList fuera = minusculas(TroceoCorreos::textos(r.value(QLatin1String("enviados")))
                                         + TroceoCorreos::textos(r.value(QLatin1String("yaMiembros"))));
    const bool conEnviados = r.contains(QLatin1String("enviados"));
    const auto esInvalido = [&](const QString &t) {
        for (const QString &i : invalidos)
            if (i == t || (i.size() >= 80 && t.startsWith(i)))
                return true;
        return false;
    };
    QList<EtiquetaCorreo> quedan;
    for (EtiquetaCorreo e : std::as_const(etiquetas)) {
        if (e.estado == EstadoEtiquetaCorreo::invalida) {
            // stays red
        } else if (esInvalido(e.texto)) {
            e.estado = EstadoEtiquetaCorreo::invalida;
        } else if (fallidos.contains(e.texto)) {
            e.estado = EstadoEtiquetaCorreo::noSalio;
        } else if (fuera.contains(e.texto)) {
            continue;
        } else if (!enviado) {
            // nothing said about it: it stays as it was
        } else if (!conEnviados) {
            continue;   // the whole send went out
        } else {
            e.estado = EstadoEtiquetaCorreo::invalida;   // sent, listed, and this one in no list
        }
        quedan.append(e);
    }
    etiquetas = std::move(quedan);
    // Runs after the chips are settled and looks at them afresh each time, so an address listed
    // twice gets one chip, and one that stayed red gets no second.
    for (const QString &f : fallidos)
        if (std::none_of(etiquetas.cbegin(), etiquetas.cend(), [&](const EtiquetaCorreo &e) { return e.texto == f; }))
            etiquetas.append({QUuid::createUuid(), f, EstadoEtiquetaCorreo::noSalio});
    texto = sinCentinela(texto);
}

QStringList CorreosEtiquetas::paraEnviar() const
{
    QStringList r;
    for (const EtiquetaCorreo &e : etiquetas)
        if (e.estado != EstadoEtiquetaCorreo::invalida)
            r << e.texto;
    return r;
}

int CorreosEtiquetas::cuantasSaldrian() const
{
    QSet<QString> chips;
    // Red chips are included, so a typed address that already has a chip is not counted again.
    // With one pending chip, one red chip and a text holding the pending address and a new valid
    // one, the result is 2.
    for (const EtiquetaCorreo &e : etiquetas)
        chips.insert(e.texto);
    QSet<QString> nuevas;
    for (const QString &c : TroceoCorreos::correos(sinCentinela(texto)))
        if (!TroceoCorreos::adelantaRojo(c) && !chips.contains(c))
            nuevas.insert(c);
    return int(paraEnviar().size() + nuevas.size());
}

bool CorreosEtiquetas::hayRojas() const
{
    return std::any_of(etiquetas.cbegin(), etiquetas.cend(),
                       [](const EtiquetaCorreo &e) { return e.estado == EstadoEtiquetaCorreo::invalida; });
}
