#pragma once
// The mood card's texts: the summary row of my answer and the line of the day's figures, each as
// styled runs for the screen (short, with "%" and "·") and as the full sentence a screen reader
// says in its place. Numbers in plain digits; a value below 1 reads as "Fatal", above 10 as
// "Increíble", while its colour is the mood colour of the value itself.
#include "theme/color/TaColor.h"

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

// The day's figures the texts read (FeedPulsoStore: promedio, felicidadHoy, respuestas).
struct FeedCifrasAnimo {
    std::optional<int> promedio;
    int felicidad = 0;
    qint64 respuestas = 0;
};

// One run of a styled text: its own size, weight and colour.
struct FeedTramoAnimo {
    QString texto;
    int puntos = 11;
    QFont::Weight peso = QFont::Normal;
    TaColor color;
    friend bool operator==(const FeedTramoAnimo &, const FeedTramoAnimo &) = default;
};

// "🙂 Tu ánimo: Bien · Equipo 72% 😄 · 5 respondieron" (the team's part only with an average).
QList<FeedTramoAnimo> feedRenglonAnimo(int valor, const FeedCifrasAnimo &c);
// "Equipo 72% 😄 Contento · 5 respondieron", for the average level `promedio`.
QList<FeedTramoAnimo> feedLineaEquipoAnimo(int promedio, const FeedCifrasAnimo &c);
// "Tu ánimo de hoy: Bien. El equipo va al 72 por ciento, contento. 5 personas respondieron hoy".
QString feedVozRenglonAnimo(int valor, const FeedCifrasAnimo &c);
// "El equipo va al 72 por ciento, contento. 5 personas respondieron hoy".
QString feedVozEquipoAnimo(int promedio, const FeedCifrasAnimo &c);

// The runs joined, as plain text.
QString feedTextoTramos(const QList<FeedTramoAnimo> &tramos);
// The runs as rich text for a label (each escaped, in its font size, weight and present colour).
QString feedHtmlTramos(const QList<FeedTramoAnimo> &tramos);
