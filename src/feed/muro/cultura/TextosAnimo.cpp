/*
 * Builds the mood card's texts from a mood level and the day's figures, as styled runs and as
 * spoken sentences. Both forms take names and emoji from one clamped table lookup, so an odd value
 * gives the same word on screen and aloud. The spoken row reuses the team sentence, and the two
 * joining functions flatten finished runs.
 */
#include "feed/muro/cultura/TextosAnimo.h"

#include "feed/FeedPulsoStore.h"

#include <algorithm>

namespace {

// Levels 1 to 10 map to indexes 0 to 9, and the clamp comes before the subtraction: 0 gives index
// 0, 14 gives index 9.
const FeedMood &nivel(int x) { return kFeedMoods.at(size_t(std::clamp(x, 1, 10) - 1)); }
QString emoji(int x) { return QString::fromUtf8(nivel(x).emoji); }
QString etiqueta(int x) { return QString::fromUtf8(nivel(x).etiqueta); }
TaColor gris() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

QString respondieron(qint64 n)
{
    // Just 1 takes the singular; 0 goes with the plural, " · 0 respondieron".
    return n == 1 ? QStringLiteral(" · 1 respondió") : QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" respondieron");
}

QString vozRespuestas(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" persona respondió") : QStringLiteral(" personas respondieron"))
         + QStringLiteral(" hoy");
}

} // namespace

QList<FeedTramoAnimo> feedRenglonAnimo(int valor, const FeedCifrasAnimo &c)
{
    QList<FeedTramoAnimo> t = {
        {emoji(valor) + QLatin1Char(' '), 11, QFont::Normal, TaColor::etiqueta()},
        {QStringLiteral("Tu ánimo: "), 11, QFont::Normal, gris()},
        {etiqueta(valor), 11, QFont::Bold, TaColor::animo(valor)},
    };
    // promedio is dereferenced only inside this test; without an average the row ends after my own
    // level.
    if (c.promedio) {
        t.append({QStringLiteral(" · Equipo ") + QString::number(c.felicidad) + QStringLiteral("% ") + emoji(*c.promedio), 10,
                  QFont::Normal, gris()});
        t.append({respondieron(c.respuestas), 10, QFont::Normal, gris()});
    }
    return t;
}

QList<FeedTramoAnimo> feedLineaEquipoAnimo(int promedio, const FeedCifrasAnimo &c)
{
    return {{QStringLiteral("Equipo ") + QString::number(c.felicidad) + QStringLiteral("% ") + emoji(promedio) + QLatin1Char(' ')
                 + etiqueta(promedio),
             10, QFont::DemiBold, TaColor::animo(promedio)},
            {respondieron(c.respuestas), 10, QFont::Normal, gris()}};
}

QString feedVozEquipoAnimo(int promedio, const FeedCifrasAnimo &c)
{
    // The label is lowered because it falls in mid-sentence here.
    return QStringLiteral("El equipo va al ") + QString::number(c.felicidad) + QStringLiteral(" por ciento, ")
         + etiqueta(promedio).toLower() + QStringLiteral(". ") + vozRespuestas(c.respuestas);
}

QString feedVozRenglonAnimo(int valor, const FeedCifrasAnimo &c)
{
    QString s = QStringLiteral("Tu ánimo de hoy: ") + etiqueta(valor);
    if (c.promedio)
        s += QStringLiteral(". ") + feedVozEquipoAnimo(*c.promedio, c);
    return s;
}

QString feedTextoTramos(const QList<FeedTramoAnimo> &tramos)
{
    QString s;
    for (const FeedTramoAnimo &t : tramos)
        s += t.texto;
    return s;
}

QString feedHtmlTramos(const QList<FeedTramoAnimo> &tramos)
{
    QString s;
    // The text goes in with the last arg call, so a "%" and digit inside it is not taken for a
    // place marker.
    for (const FeedTramoAnimo &t : tramos)
        s += QStringLiteral("<span style=\"font-size:%1px;font-weight:%2;color:%3;white-space:pre\">%4</span>")
                 .arg(t.puntos)
                 .arg(int(t.peso))
                 .arg(t.color.actual().name(), t.texto.toHtmlEscaped());
    return s;
}
