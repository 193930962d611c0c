#pragma once
// Texts for the benchmarks that lay out and paint what members write (chat bubbles, post
// captions).
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

// Message texts as a conversation has them: words from a vocabulary of a few thousand Spanish-like
// words, drawn with Zipf's law (the r-th most common word about 1/r as often as the first), so a
// word seen before recurs as often as in real chats and no more; with punctuation, questions,
// bold and italic words, links, numbers and emoji mixed in. Fixed seeds: the same texts every run.
class Textos {
public:
    // `otros`: messages of their own (another seed), from the same vocabulary.
    explicit Textos(quint32 otros = 0) : m_azar(11)
    {
        const QStringList ataques = {QString(), "b", "c",  "d",  "f",  "g",  "l",  "m",  "n",  "p",  "r", "s",
                                     "t",       "v", "ch", "br", "tr", "pl", "gr", "cr", "qu", "ll", "j", "z"};
        const QStringList nucleos = {"a", "e", "i", "o", "u", "ia", "ue", "ie", "á", "é", "í", "ó", "ú", "io"};
        const QStringList codas = {QString(), QString(), "n", "s", "r", "l", "ñ"};
        QSet<QString> vistas;
        while (m_palabras.size() < 3200) {
            // Common words are short: the longer the list, the more syllables.
            const int silabas = 1 + int(m_azar.bounded(m_palabras.size() < 300 ? 2 : 4));
            QString w;
            for (int k = 0; k < silabas; ++k) {
                const QString &ataque = ataques[m_azar.bounded(int(ataques.size()))];
                const QString &nucleo = nucleos[m_azar.bounded(int(nucleos.size()))];
                const QString &coda = codas[m_azar.bounded(int(codas.size()))];
                w += ataque + nucleo + (k + 1 == silabas ? coda : QString());
            }
            if (!vistas.contains(w)) {
                vistas.insert(w);
                m_palabras << w;
            }
        }
        double suma = 0;
        for (qsizetype r = 1; r <= m_palabras.size(); ++r)
            m_acumulado << (suma += 1.0 / double(r));
        if (otros)
            m_azar.seed(1000 + otros);
    }

    qsizetype vocabulario() const { return m_palabras.size(); }

    QString palabra()
    {
        const double x = m_azar.generateDouble() * m_acumulado.back();
        const auto it = std::lower_bound(m_acumulado.cbegin(), m_acumulado.cend(), x);
        return m_palabras[std::min(qsizetype(it - m_acumulado.cbegin()), m_palabras.size() - 1)];
    }

    // A message of 1 to 20 words (most between 4 and 14).
    QString mensaje()
    {
        static const QStringList emoji = {"👍", "🚀", "😂", "🎉", "🙏", "❤️", "👀", "🔥", "✅", "😅", "💪", "🤔"};
        const int n = 1 + int(std::min<quint32>(m_azar.bounded(6) + m_azar.bounded(6) + m_azar.bounded(10), 29));
        const bool pregunta = m_azar.bounded(5) == 0;
        QString t = pregunta ? QStringLiteral("¿") : QString();
        for (int i = 0; i < n; ++i) {
            QString w = palabra();
            if (i == 0)
                w[0] = w[0].toUpper();
            // Per word: 1 in 20 bold, 1 in 80 italic, 1 in 80 a link, 1 in 40 a number, 1 in 40
            // followed by an emoji (about a quarter of the messages have one).
            switch (m_azar.bounded(80)) {
            case 0:
            case 1:
            case 2:
            case 3:
                w = QStringLiteral("**") + w + QStringLiteral("**");
                break;
            case 4:
                w = QStringLiteral("_") + w + QStringLiteral("_");
                break;
            case 5:
                w = QStringLiteral("https://tandelo.app/") + w;
                break;
            case 6:
            case 7:
                w = QString::number(m_azar.bounded(100)) +
                    (m_azar.bounded(2) ? QStringLiteral(" %") : QStringLiteral(":30"));
                break;
            case 8:
            case 9:
                w += QStringLiteral(" ") + emoji[m_azar.bounded(int(emoji.size()))];
                break;
            default:
                break;
            }
            t += w;
            if (i + 1 < n)
                t += m_azar.bounded(9) == 0 ? QStringLiteral(", ") : QStringLiteral(" ");
        }
        t += pregunta ? QStringLiteral("?") : (m_azar.bounded(6) == 0 ? QStringLiteral("!") : QStringLiteral("."));
        if (m_azar.bounded(16) == 0)
            t += QStringLiteral(" ") + emoji[m_azar.bounded(int(emoji.size()))];
        return t;
    }

private:
    QRandomGenerator m_azar;
    QStringList m_palabras;
    QList<double> m_acumulado;
};
