#pragma once
// A poll as every view draws it (the card in the bubble, the conversation's list of polls): per
// option its votes, its share of all votes, whether it is the user's, its mark and what a click
// does; and the total line. Votes go through MessageStore::votar, which withdraws the user's vote
// when it is for the same option. Pure.
#include "model/mensajes/Mensaje.h"

struct EncuestaModelo {
    struct Opcion {
        QString texto;
        qint64 votos = 0;
        double parte = 0;  // votos / total, 0 without votes; 0…1
        bool mia = false;
        QString marca;     // "largecircle.fill.circle" when mine, else "circle"
        QString ayuda;     // "Quitar mi voto", or "Votar por «texto»"
        QString porcentaje; // the share as a whole percent ("67 %")
        friend bool operator==(const Opcion &, const Opcion &) = default;
    };
    QString pregunta; // "Encuesta" when empty
    QList<Opcion> opciones;
    qint64 total = 0; // voters, including votes for no listed option
    QString totalTexto; // "1 voto", "N votos"
    friend bool operator==(const EncuestaModelo &, const EncuestaModelo &) = default;

    static EncuestaModelo de(const Mensaje &m);
};
