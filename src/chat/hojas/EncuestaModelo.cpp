/*
 * Turns a poll message into ready-made texts and numbers for drawing: de counts the votes per
 * option, finds the user's own and fills one Opcion for each listed option, in the message's
 * order.
 */
#include "chat/hojas/EncuestaModelo.h"

#include <QLocale>

#include <cmath>

EncuestaModelo EncuestaModelo::de(const Mensaje &m)
{
    EncuestaModelo r;
    r.pregunta = m.pregunta.isEmpty() ? QStringLiteral("Encuesta") : m.pregunta;
    r.total = m.votos.size();
    r.totalTexto = r.total == 1 ? QStringLiteral("1 voto") : QString::number(r.total) + QStringLiteral(" votos");
    const QMap<qint64, qint64> por = m.votosPorOpcion();
    const auto mio = m.votos.constFind(m.miUid);
    // The option I voted for; -1, no option's index, when I have not voted.
    const qint64 miVoto = !m.miUid.isEmpty() && mio != m.votos.cend() ? *mio : -1;
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    for (qsizetype i = 0; i < m.opciones.size(); ++i) {
        Opcion o;
        o.texto = m.opciones[i];
        o.votos = por.value(i, 0);
        // With 2 of 3 votes the share is 0.667 and the text "67 %". Votes for unlisted options
        // count in the total, so the shares can add up to less than 100; without votes the
        // division is skipped.
        o.parte = r.total > 0 ? std::clamp(double(o.votos) / double(r.total), 0.0, 1.0) : 0.0;
        o.mia = miVoto == i;
        o.marca = o.mia ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle");
        o.ayuda = o.mia ? QStringLiteral("Quitar mi voto") : QStringLiteral("Votar por «") + o.texto + QStringLiteral("»");
        o.porcentaje = es.toString(int(std::lround(o.parte * 100))) + QStringLiteral(" %");
        r.opciones << o;
    }
    return r;
}
