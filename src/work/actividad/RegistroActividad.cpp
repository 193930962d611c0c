/*
 * Turns raw activity entries into what a sheet shows. The steps chain through their arguments: the
 * list narrowed to one kind of record and company feeds both the counts and the tab and search
 * filter, and the filtered list feeds the day groups. Counting and filtering decide an entry's tab
 * in the same place, so they agree. The remaining functions word a row and tell why a record did
 * not open. Nothing is kept between calls.
 */
#include "work/actividad/RegistroActividad.h"

#include "work/FechasTrabajo.h"

#include "model/personas/TaIdentidad.h"

QList<EntradaActividad> entradasDeAqui(const QList<EntradaActividad> &entradas, ModoActividad modo,
                                       const QString &empresaId)
{
    const QString entidad = entidadModoActividad(modo);
    QList<EntradaActividad> r;
    // With company "A", entries of "A" and entries without a company pass and those of "B" do not;
    // the kind of record must match in every case.
    for (const EntradaActividad &e : entradas)
        if ((empresaId.isEmpty() || e.empresaId.isEmpty() || e.empresaId == empresaId) && e.entidad == entidad)
            r.append(e);
    return r;
}

const PestanaActividad &pestanaDeEntrada(ModoActividad modo, const EntradaActividad &e)
{
    return pestanaDeTipo(modo, tipoEfectivoActividad(e.tipo, e.accion));
}

QHash<PestanaActividad, int> conteoActividad(const QList<EntradaActividad> &deAqui, ModoActividad modo)
{
    // A tab without entries gets no key at all, so readers use value(), which gives 0 for it.
    QHash<PestanaActividad, int> c;
    for (const EntradaActividad &e : deAqui)
        ++c[pestanaDeEntrada(modo, e)];
    return c;
}

QList<PestanaActividad> pestanasVisiblesActividad(ModoActividad modo, const QHash<PestanaActividad, int> &conteo,
                                                  const PestanaActividad &seleccionada)
{
    // The selected tab stays in the list at a count of zero, or the current choice would vanish
    // from the picker when its last entry goes.
    QList<PestanaActividad> r{PestanaActividad::todo()};
    for (const PestanaActividad &p : pestanasModoActividad(modo))
        if (conteo.value(p) > 0 || p == seleccionada)
            r.append(p);
    const PestanaActividad &otros = PestanaActividad::otros();
    if (conteo.value(otros) > 0 || otros == seleccionada)
        r.append(otros);
    return r;
}

QList<EntradaActividad> visiblesActividad(const QList<EntradaActividad> &deAqui, ModoActividad modo,
                                          const PestanaActividad &pestana, const QString &busqueda)
{
    // Trimmed and lowered once for the whole list; a search of blanks becomes empty and filters
    // nothing.
    const QString q = busqueda.trimmed().toLower();
    const bool todas = pestana == PestanaActividad::todo();
    QList<EntradaActividad> r;
    for (const EntradaActividad &e : deAqui) {
        if (!todas && !(pestanaDeEntrada(modo, e) == pestana))
            continue;
        // An entry is dropped when none of its three texts holds the search. The name compared is
        // the stored one, which can differ from the directory name that quienActividad shows.
        if (!q.isEmpty() && !e.titulo.toLower().contains(q) && !e.nota.toLower().contains(q)
            && !e.nombre.toLower().contains(q))
            continue;
        r.append(e);
    }
    return r;
}

QList<GrupoDiaActividad> porDiaActividad(const QList<EntradaActividad> &visibles)
{
    QList<GrupoDiaActividad> grupos;
    // Day key to position in grupos. Positions stay right when the list grows and moves its items.
    // Entries of days A, B, A give two groups: A with two items, then B with one.
    QHash<QString, qsizetype> indice;
    for (const EntradaActividad &e : visibles) {
        const QString clave = e.ts ? claveDia(*e.ts) : QStringLiteral("sin-fecha");
        auto it = indice.constFind(clave);
        if (it == indice.constEnd()) {
            const QString titulo = (e.ts ? subtituloDia(*e.ts) : QStringLiteral("Sin fecha")).toUpper();
            // The size is read before the append, so it is the index the new group is about to
            // take.
            it = indice.insert(clave, grupos.size());
            grupos.append(GrupoDiaActividad{clave, titulo, {}});
        }
        grupos[*it].items.append(e);
    }
    return grupos;
}

QString textoOpcionPestana(const PestanaActividad &p, const QHash<PestanaActividad, int> &conteo)
{
    if (p == PestanaActividad::todo())
        return p.titulo;
    return QStringLiteral("%1 (%2)").arg(p.titulo).arg(conteo.value(p));
}

QString quienActividad(const EntradaActividad &e, const QString &miUid,
                       const std::function<QString(const QString &)> &nombreDe)
{
    // An empty miUid matches nobody; without that test an entry with no uid would read as the
    // user's own.
    if (!miUid.isEmpty() && e.uid == miUid)
        return QStringLiteral("Yo");
    // The person by the uid, from the directory: the stored name only for one it lacks.
    const QString n = nombreDe && !e.uid.isEmpty() ? nombreDe(e.uid) : QString();
    if (!n.isEmpty())
        return n;
    return e.nombre.isEmpty() ? QStringLiteral("Sin nombre") : e.nombre;
}

QString lineaPrincipalActividad(const EntradaActividad &e, const QString &miUid,
                                const std::function<QString(const QString &)> &nombreDe)
{
    const QString tipo = tipoEfectivoActividad(e.tipo, e.accion);
    // The same test that yields "Yo" in quienActividad, so the first person verb goes with it.
    const bool propio = !miUid.isEmpty() && e.uid == miUid;
    // The limit applies to the name alone, so a very long name cannot push the verb out.
    return TaIdentidad::acotado(quienActividad(e, miUid, nombreDe), 200) + QLatin1Char(' ') +
           (propio ? verboActividadPropio(tipo) : verboActividad(tipo));
}

QString lugarActividad(ModoActividad modo, const EntradaActividad &e)
{
    QString s = QStringLiteral("En ") + objetoModoActividad(modo);
    if (!e.titulo.isEmpty())
        s += QStringLiteral(": ") + e.titulo;
    return s;
}

QString tituloMotivoNoSeAbre(MotivoNoSeAbre m)
{
    // No default, so the compiler can warn when a new reason has no text; the empty string after
    // the switch is for a value outside the enum.
    switch (m) {
    case MotivoNoSeAbre::fueraDeLaLista:
        return QStringLiteral("No se puede abrir desde aquí");
    case MotivoNoSeAbre::eliminado:
    case MotivoNoSeAbre::sinAcceso:
        return QStringLiteral("Ya no está disponible");
    case MotivoNoSeAbre::sinConexion:
        return QStringLiteral("No se pudo abrir");
    }
    return {};
}

QString mensajeMotivoNoSeAbre(MotivoNoSeAbre m)
{
    switch (m) {
    case MotivoNoSeAbre::fueraDeLaLista:
        return QStringLiteral("Sigue existiendo, pero es de hace tiempo y su lista solo carga lo más reciente, así "
                              "que desde aquí no se puede abrir.");
    case MotivoNoSeAbre::eliminado:
        return QStringLiteral("Se eliminó.");
    case MotivoNoSeAbre::sinAcceso:
        return QStringLiteral("Puede que se haya eliminado o que ya no tengas acceso.");
    case MotivoNoSeAbre::sinConexion:
        return QStringLiteral("No hay conexión con el servidor. Revisa tu internet e inténtalo de nuevo.");
    }
    return {};
}

std::optional<QString> rutaRegistroDeEntrada(const QString &entradaId)
{
    // Pieces come in pairs and the last pair is the entry itself: "tareas/t1/actividad/a1" gives
    // "tareas/t1". Empty pieces are skipped, so a leading slash does not upset the count.
    const QStringList piezas = entradaId.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (piezas.size() < 4 || piezas.size() % 2 != 0)
        return std::nullopt;
    return piezas.mid(0, piezas.size() - 2).join(QLatin1Char('/'));
}

MotivoNoSeAbre motivoDeLectura(const db::Result<bool> &existe)
{
    if (existe.ok())
        return *existe ? MotivoNoSeAbre::fueraDeLaLista : MotivoNoSeAbre::eliminado;
    // Just these two codes count as a lost connection. Any other failure becomes sinAcceso, whose
    // message leaves open whether the record was deleted or access was lost.
    const db::Code c = existe.error().code();
    return c == db::Code::Unavailable || c == db::Code::DeadlineExceeded ? MotivoNoSeAbre::sinConexion
                                                                          : MotivoNoSeAbre::sinAcceso;
}
