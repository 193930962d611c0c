#pragma once
// Spoken phrases for the speech engine's tests and its quality measure (bench/media/CalidadVoz):
// everyday sentences of a team's voice notes, spoken into WAV files by espeak-ng (a Debian
// package, scripts/install-deps) with several of its voices, and the word error rate of what the
// engine heard. Nothing is committed as audio: the files are made where the caller says.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace frases {

// English, as a team's voice notes say things.
inline const QStringList &ingles()
{
    static const QStringList r{
        QStringLiteral("hello world please call me tomorrow morning about the project meeting"),
        QStringLiteral("i will send the report to the team before lunch"),
        QStringLiteral("can you check the budget for next month"),
        QStringLiteral("the meeting with the client is on friday at ten"),
        QStringLiteral("please remember to buy more paper for the office"),
        QStringLiteral("we need to finish the design this week"),
        QStringLiteral("let us talk about the new schedule after the call"),
        QStringLiteral("i am running late so start without me"),
    };
    return r;
}

// Spanish, for a model of another language to hear.
inline const QStringList &espanol()
{
    static const QStringList r{
        QStringLiteral("hay que enviar el informe antes del viernes"),
        QStringLiteral("nos vemos mañana a las diez en la oficina"),
        QStringLiteral("llego tarde a la reunión empezad sin mí"),
        QStringLiteral("recuerda comprar papel para la impresora"),
    };
    return r;
}

// espeak-ng's voices: an American man and woman, a British man, and the American voice of its
// Klatt synthesiser (the nearest to a person's). Not the variants with breath (f2, f3, f5): their
// noise differs from run to run (it even follows the output file's name), and so does what the
// engine hears.
inline const QStringList &vocesInglesas()
{
    static const QStringList r{QStringLiteral("en-us+m1"), QStringLiteral("en-us+f4"), QStringLiteral("en+m3"),
                               QStringLiteral("en-us+klatt")};
    return r;
}
inline const QStringList &vocesEspanolas()
{
    static const QStringList r{QStringLiteral("es"), QStringLiteral("es-419"), QStringLiteral("es+m2")};
    return r;
}

// `texto` spoken by `voz` at `palabrasMinuto` into the WAV file `wav`; false when espeak-ng did not run.
inline bool hablar(const QString &voz, const QString &texto, const QString &wav, int palabrasMinuto = 130)
{
    QProcess habla;
    habla.start(QStringLiteral("espeak-ng"),
                {QStringLiteral("-v"), voz, QStringLiteral("-s"), QString::number(palabrasMinuto), QStringLiteral("-w"), wav, texto});
    return habla.waitForFinished(30000) && habla.exitStatus() == QProcess::NormalExit && habla.exitCode() == 0;
}

// The words of a text, lower case, without punctuation.
inline QStringList palabras(const QString &texto)
{
    static const QRegularExpression fuera(QStringLiteral("[^\\w']+"), QRegularExpression::UseUnicodePropertiesOption);
    return texto.toLower().split(fuera, Qt::SkipEmptyParts);
}

// Words substituted, left out and added to turn `dicho` into `oido` (Levenshtein over words).
inline int errores(const QStringList &dicho, const QStringList &oido)
{
    std::vector<int> fila(std::size_t(oido.size()) + 1);
    for (std::size_t j = 0; j < fila.size(); ++j)
        fila[j] = int(j);
    for (qsizetype i = 1; i <= dicho.size(); ++i) {
        int diagonal = fila[0];
        fila[0] = int(i);
        for (qsizetype j = 1; j <= oido.size(); ++j) {
            const int arriba = fila[std::size_t(j)];
            fila[std::size_t(j)] = std::min({arriba + 1, fila[std::size_t(j - 1)] + 1,
                                             diagonal + (dicho[i - 1] == oido[j - 1] ? 0 : 1)});
            diagonal = arriba;
        }
    }
    return fila.back();
}

} // namespace frases
