#pragma once
// What the activity sheet derives from its store's entries, as plain functions: the entries of
// this sheet (its kind of record and company), the count per tab, the tabs offered, the entries
// that pass the tab and the search, their groups by day, the row's who text, and the reason a
// record could not be opened with the document path that tells it.
#include "work/ActividadStore.h"
#include "work/actividad/ModosActividad.h"

#include <QHash>

#include <functional>

struct GrupoDiaActividad {
    QString id;       // the day key, "sin-fecha" for entries without a time
    QString titulo;   // "12 DE MARZO", "SIN FECHA"
    QList<EntradaActividad> items;
    friend bool operator==(const GrupoDiaActividad &, const GrupoDiaActividad &) = default;
};

// The entries of the mode's `entidad`, of the company (an empty company on either side keeps them).
QList<EntradaActividad> entradasDeAqui(const QList<EntradaActividad> &entradas, ModoActividad modo,
                                       const QString &empresaId);
// The tab an entry falls in (by its effective kind).
const PestanaActividad &pestanaDeEntrada(ModoActividad modo, const EntradaActividad &e);
QHash<PestanaActividad, int> conteoActividad(const QList<EntradaActividad> &deAqui, ModoActividad modo);
// "Todo", then the mode's tabs with entries or selected, then "Otros" when it has some or is selected.
QList<PestanaActividad> pestanasVisiblesActividad(ModoActividad modo, const QHash<PestanaActividad, int> &conteo,
                                                  const PestanaActividad &seleccionada);
// The entries of the tab whose title, note or stored name holds the trimmed search (case only is folded).
QList<EntradaActividad> visiblesActividad(const QList<EntradaActividad> &deAqui, ModoActividad modo,
                                          const PestanaActividad &pestana, const QString &busqueda);
// Groups in the order of their first entry; entries keep their order.
QList<GrupoDiaActividad> porDiaActividad(const QList<EntradaActividad> &visibles);
// The tab picker's option text: "Todo", "Comentarios (3)".
QString textoOpcionPestana(const PestanaActividad &p, const QHash<PestanaActividad, int> &conteo);
// "Yo", else the stored name, else nombreDe(uid), else "Sin nombre".
QString quienActividad(const EntradaActividad &e, const QString &miUid,
                       const std::function<QString(const QString &)> &nombreDe);
// A row's main line: who and the verb of the entry's kind, agreeing ("Yo creé", "Dora creó").
QString lineaPrincipalActividad(const EntradaActividad &e, const QString &miUid,
                                const std::function<QString(const QString &)> &nombreDe);
// "En la tarea: Informe" / "En la tarea".
QString lugarActividad(ModoActividad modo, const EntradaActividad &e);

// Why the sheet could not open a record.
enum class MotivoNoSeAbre { fueraDeLaLista, eliminado, sinAcceso, sinConexion };
QString tituloMotivoNoSeAbre(MotivoNoSeAbre m);
QString mensajeMotivoNoSeAbre(MotivoNoSeAbre m);
// The record's document path of an entry id (the entry's own path): none when the id is not
// an entry path of a record (fewer than four pieces or an odd number).
std::optional<QString> rutaRegistroDeEntrada(const QString &entradaId);
// The reason of a read of the record's document that was not opened: exists / absent / failed.
MotivoNoSeAbre motivoDeLectura(const db::Result<bool> &existe);
