#pragma once
// One reminder of a commitment, stored with it as an element of its "recordatorios" list: so many
// minutes before the due moment ("antes"), so many days before at a time of day ("antesDia"), or
// every day, every week on a weekday, or every month on a day of the month, at a time of day.
// Data only: nothing here schedules a notice. The sentence and the symbol the record's detail and
// the reminder editor show. Plain values; the texts read the default locale (the app's Spanish).
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Value;
}

struct RecordatorioEmp {
    QString id;   // for lists on screen; never stored
    QString tipo = QStringLiteral("antes");
    qint64 minutos = 0;   // "antes"
    qint64 dias = 0;      // "antesDia": days before the due date (0: the same day)
    qint64 dia = 0;       // "semanal": 1 Monday … 7 Sunday; "mensual": day of the month
    QString hora = QStringLiteral("09:00");   // "HH:mm", every kind but "antes"

    friend bool operator==(const RecordatorioEmp &, const RecordatorioEmp &) = default;

    // One stored map, with a fresh random id; none when "tipo" is not one of the five kinds.
    // Missing or mistyped keys: "hora" "09:00", "dia" 1, "dias" 1, "minutos" 5.
    static std::optional<RecordatorioEmp> deMapa(const db::Value &m);
    // A stored list: the reminders of a known kind, in order, each with the id "{prefijoId}_rec{i}"
    // by its stored position, so the same stored list reads as equal records every time (a
    // delivery that changed nothing redraws nothing).
    static QList<RecordatorioEmp> lista(const db::Value *v, const QString &prefijoId);

    // The stored map of its kind; any kind outside the five is written as "antes" with its minutes.
    db::Value aMapa() const;
    // "Cada día a las 09:00", "Cada lunes a las …", "Cada mes el día 31 a las …", "El mismo día a
    // las …", "3 días antes, a las …", "1 hora, 30 minutos antes".
    QString texto() const;
    // `hora` in the locale's short time form; as stored when it is not two numbers of a real time.
    QString horaTexto() const;
    QString icono() const;

private:
    QString nombreDiaSemana() const;
};

// A "recordatorios" list in stored form.
db::Value mapaRecordatoriosEmp(const QList<RecordatorioEmp> &recordatorios);
