// The task record read from its document: defaults, legacy keys, the state's normal form and
// the nested lists, one table per rule.
#include "work/Tarea.h"

#include "model/Documentos.h"

#include <gtest/gtest.h>

using namespace doc;

namespace {

// Documents are built as literal values, mapped to a task record under the fixed id t1, and the
// record's fields compared with what each rule demands. The document supplies only the data; the
// id comes from the caller. Tests of the helper functions call them directly, and the overdue test
// fills records by hand and passes in the current time, so nothing here needs a service or the
// real clock. Most rules are tables whose rows carry a name or input that is printed on failure.
Tarea leer(Value datos)
{
    return mapearTarea(QStringLiteral("t1"), datos);
}

} // namespace

TEST(Tarea, UnDocumentoVacioDaLosValoresNeutros)
{
    const Tarea t = leer(vacio());
    // Comparing with a default-constructed record ties two sets of defaults together: what the
    // mapper gives for absent keys and what the members start with. Changing only one of them
    // breaks this test; the literals below then pin the values themselves.
    Tarea esperada;
    esperada.id = QStringLiteral("t1");
    EXPECT_EQ(t, esperada);
    EXPECT_EQ(t.titulo, QStringLiteral("(Sin título)"));
    EXPECT_EQ(t.estado, QStringLiteral("Pendiente"));
    EXPECT_EQ(t.prioridad, QStringLiteral("Media"));
    EXPECT_EQ(t.tipoTarea, QStringLiteral("general"));
    EXPECT_EQ(t.recurrencia, QStringLiteral("unica"));
    // Unset is a third state, distinct from an explicit false, which a later table checks.
    EXPECT_FALSE(t.pideEntrega.has_value());
}

TEST(Tarea, EstadoCanonico)
{
    // The state is trimmed and matched against the known list ignoring case, and a match takes the
    // list's spelling: "  eN PROGRESO\n" becomes "En progreso". Accents do count, so " esperando
    // informacion " matches nothing and comes out trimmed but otherwise as written.
    struct Caso {
        const char *nombre;
        std::optional<QString> estado;
        // Consulted only when the state is absent or blank: true then gives "Completada" and false
        // "Pendiente". An explicit "Pendiente" stays even on a task marked done.
        bool hecha;
        QString esperado;
    } casos[] = {
        {"mayusculas y bordes", QStringLiteral("  eN PROGRESO\n"), false, QStringLiteral("En progreso")},
        {"minusculas con acento", QStringLiteral("esperando información"), false, QStringLiteral("Esperando información")},
        {"sin acento no es canonico", QStringLiteral(" esperando informacion "), false, QStringLiteral("esperando informacion")},
        {"fuera de la lista", QStringLiteral("Archivada"), false, QStringLiteral("Archivada")},
        {"ausente y hecha", std::nullopt, true, QStringLiteral("Completada")},
        {"ausente y abierta", std::nullopt, false, QStringLiteral("Pendiente")},
        {"blanco y hecha", QStringLiteral("   "), true, QStringLiteral("Completada")},
        {"pendiente aunque hecha", QStringLiteral("Pendiente"), true, QStringLiteral("Pendiente")},
        {"cancelada", QStringLiteral("CANCELADA"), false, QStringLiteral("Cancelada")},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(estadoTareaCanonico(c.estado, c.hecha), c.esperado) << c.nombre;
}

TEST(Tarea, CamposSimplesYSusValoresPorOmision)
{
    // A value of the wrong type counts as absent, which is not the same as empty: a title of 5
    // gives "(Sin título)", while a title of "" stays empty. For the description, however, empty
    // does fall back to the older key notas.
    struct Caso {
        const char *nombre;
        // The two numbers follow different rules. avance is cut to a whole number and held within
        // 0 to 100, so 42.9 gives 42, 150 gives 100 and -5 gives 0, while the text "50" leaves it
        // unset. tiempoSegundos takes whole numbers only: 12.5 gives 0, not 12.
        Value datos;
        // A predicate per row, since the rows look at different fields. Trimming differs by field:
        // tipoTarea loses spaces but not line breaks, so " venta\n " becomes "venta\n", whereas a
        // person's name also has its inner runs of spaces collapsed. In vistoPor and aceptacion a
        // bad entry is dropped by itself and the good ones stay.
        std::function<bool(const Tarea &)> cumple;
    } casos[] = {
        {"titulo vacio se queda vacio", mapa({{"titulo", ""}}), [](const Tarea &t) { return t.titulo.isEmpty(); }},
        {"titulo numerico", mapa({{"titulo", 5}}), [](const Tarea &t) { return t.titulo == "(Sin título)"; }},
        {"tipo de espacios", mapa({{"tipoTarea", "   "}}), [](const Tarea &t) { return t.tipoTarea == "general"; }},
        {"tipo recortado sin saltos", mapa({{"tipoTarea", " venta\n "}}), [](const Tarea &t) { return t.tipoTarea == "venta\n"; }},
        {"descripcion vacia usa notas", mapa({{"descripcion", ""}, {"notas", "viejas"}}),
         [](const Tarea &t) { return t.descripcion == "viejas"; }},
        {"descripcion gana a notas", mapa({{"descripcion", "nueva"}, {"notas", "viejas"}}),
         [](const Tarea &t) { return t.descripcion == "nueva"; }},
        {"avance sobre cien", mapa({{"avance", 150}}), [](const Tarea &t) { return t.avance == 100; }},
        {"avance negativo", mapa({{"avance", -5}}), [](const Tarea &t) { return t.avance == 0; }},
        {"avance con fraccion", mapa({{"avance", 42.9}}), [](const Tarea &t) { return t.avance == 42; }},
        {"avance en texto", mapa({{"avance", "50"}}), [](const Tarea &t) { return !t.avance; }},
        {"tiempo con fraccion", mapa({{"tiempoSegundos", 12.5}}), [](const Tarea &t) { return t.tiempoSegundos == 0; }},
        {"tiempo entero", mapa({{"tiempoSegundos", 90}}), [](const Tarea &t) { return t.tiempoSegundos == 90; }},
        {"vence nulo", mapa({{"venceTs", Value()}}), [](const Tarea &t) { return !t.venceTs; }},
        {"vence numero", mapa({{"venceTs", 12}}), [](const Tarea &t) { return !t.venceTs; }},
        {"vence texto", mapa({{"venceTs", "mañana"}}), [](const Tarea &t) { return !t.venceTs; }},
        {"vence fecha", mapa({{"venceTs", ts(kT0)}}), [](const Tarea &t) { return t.venceTs == fecha(kT0); }},
        {"visto solo fechas", mapa({{"vistoPor", mapa({{"u1", ts(kT0)}, {"u2", true}})}}),
         [](const Tarea &t) { return t.vistoPor.size() == 1 && t.vistoPor.value("u1") == fecha(kT0); }},
        {"aceptacion solo textos llenos", mapa({{"aceptacion", mapa({{"u1", "aceptada"}, {"u2", ""}, {"u3", 5}})}}),
         [](const Tarea &t) { return t.aceptacion == QMap<QString, QString>{{"u1", "aceptada"}}; }},
        {"pide entrega", mapa({{"pideEntrega", false}}), [](const Tarea &t) { return t.pideEntrega == false; }},
        {"nombre de marcador no se muestra", mapa({{"asignadoNombre", "usuario"}}),
         [](const Tarea &t) { return t.asignadoNombre.isEmpty(); }},
        {"nombre limpio", mapa({{"responsable", "  Ana   Gómez "}}),
         [](const Tarea &t) { return t.responsableNombre == "Ana Gómez"; }},
    };
    // EXPECT_TRUE would print only the expression, so the row's name is what tells which rule
    // failed.
    for (const Caso &c : casos)
        EXPECT_TRUE(c.cumple(leer(c.datos))) << c.nombre;
}

TEST(Tarea, ResponsablesYCorresponsables)
{
    // The two legacy keys count only when the list yields nothing. A list holding a number is
    // taken as empty as a whole, so lista({1}) with responsableUid "a" gives {"a"}, while
    // lista({"x"}) hides that "a".
    struct Caso {
        const char *nombre;
        Value datos;
        QStringList responsables;
        // Nobody appears in both lists: with responsables a and b, the stored b, c, c and "" leave
        // only c, because b is already responsible.
        QStringList corresponsables;
    } casos[] = {
        {"legado: responsable y asignado", mapa({{"responsableUid", "a"}, {"asignadoUid", "b"}}), {"a", "b"}, {}},
        {"legado: el mismo", mapa({{"responsableUid", "a"}, {"asignadoUid", "a"}}), {"a"}, {}},
        {"legado vacio", mapa({{"responsableUid", ""}, {"asignadoUid", ""}}), {}, {}},
        {"lista gana al legado", mapa({{"responsables", lista({"x"})}, {"responsableUid", "a"}}), {"x"}, {}},
        {"lista con numero vale vacia", mapa({{"responsables", lista({1})}, {"responsableUid", "a"}}), {"a"}, {}},
        {"repetidos y vacios", mapa({{"responsables", lista({"a", "", "a", "b"})}, {"corresponsables", lista({"b", "c", "c", ""})}}),
         {"a", "b"}, {"c"}},
    };
    for (const Caso &c : casos) {
        const Tarea t = leer(c.datos);
        EXPECT_EQ(t.responsables, c.responsables) << c.nombre;
        EXPECT_EQ(t.corresponsables, c.corresponsables) << c.nombre;
    }
}

TEST(Tarea, ListasAnidadas)
{
    // Positions in these arrays matter below: the foreign value 7 sits at index 1 of the subtasks,
    // and the comments are stored out of time order.
    const Tarea t = leer(mapa({
        {"subtareas", lista({mapa({{"texto", "uno"}}), Value(7), mapa({{"id", "  "}, {"hecha", true}}),
                             mapa({{"id", " s9\n"}, {"responsableUid", " u1\n"}})})},
        {"comentarios", lista({mapa({{"texto", "tarde"}, {"ts", ts(kT0 + 5 * 60000)}}), mapa({{"texto", "sin hora"}}),
                               mapa({{"texto", "temprano"}, {"ts", ts(kT0 - 60 * 60000)}, {"nombre", "Bea"},
                                     {"adjuntos", lista({mapa({{"dur", 12}, {"preview", "p"}})})}})})},
        {"recordatorios", lista({mapa({{"tipo", "semanal"}, {"dia", 3}, {"hora", "09:00"}}), vacio()})},
        {"adjuntos", lista({mapa({{"url", "https://x/y"}, {"dur", 12}, {"preview", "p"}})})},
    }));
    // Four entries go in and three come out: a subtask that is not a map is skipped alone, unlike
    // in the comments, where it costs the whole list.
    ASSERT_EQ(t.subtareas.size(), 3);
    EXPECT_EQ(t.subtareas[0].id, QStringLiteral("sub-0"));
    // A missing or blank id is made from the position in the stored array, counted before anything
    // is skipped. The third entry is therefore "sub-2", although it ends up second in the list.
    EXPECT_EQ(t.subtareas[1].id, QStringLiteral("sub-2"));
    EXPECT_TRUE(t.subtareas[1].hecha);
    // The id loses its spaces but keeps the line break, while responsableUid loses both: " s9\n"
    // gives "s9\n" and " u1\n" gives "u1".
    EXPECT_EQ(t.subtareas[2].id, QStringLiteral("s9\n"));
    EXPECT_EQ(t.subtareas[2].responsableUid, QStringLiteral("u1"));

    ASSERT_EQ(t.comentarios.size(), 3);
    // Comments are sorted by time, oldest first, and one without a time goes before all the dated
    // ones.
    EXPECT_EQ(t.comentarios[0].texto, QStringLiteral("sin hora"));
    EXPECT_EQ(t.comentarios[1].texto, QStringLiteral("temprano"));
    EXPECT_EQ(t.comentarios[2].texto, QStringLiteral("tarde"));
    // indice remembers the place in the stored array, not in the sorted list: the comments shown
    // as 0, 1 and 2 were stored at 1, 2 and 0.
    EXPECT_EQ((QList<qint64>{t.comentarios[0].indice, t.comentarios[1].indice, t.comentarios[2].indice}),
              (QList<qint64>{1, 2, 0}));
    // The id begins with the stored position, 1, although this comment is now first in the list.
    EXPECT_EQ(t.comentarios[0].id(), QStringLiteral("1--0.0"));
    ASSERT_EQ(t.comentarios[1].adjuntos.size(), 1);
    const AdjuntoTarea &enComentario = t.comentarios[1].adjuntos[0];
    EXPECT_EQ(enComentario.tipo, QStringLiteral("archivo"));
    // An attachment inside a comment keeps an absent name empty; the task's own attachments get
    // "Adjunto" instead.
    EXPECT_EQ(enComentario.nombre, QString());
    EXPECT_EQ(enComentario.dur, 12);
    EXPECT_EQ(enComentario.preview, QStringLiteral("p"));

    ASSERT_EQ(t.recordatorios.size(), 2);
    // Built from the stored position, the kind, the two numbers this reminder lacks as 0, then dia
    // 3 and the hour.
    EXPECT_EQ(t.recordatorios[0].id(), QStringLiteral("0-semanal-0-0-3-09:00"));
    // An empty map is still a reminder: it is kept and takes the kind "antes".
    EXPECT_EQ(t.recordatorios[1].tipo, QStringLiteral("antes"));

    // The task's own attachments keep url, kind and name only.
    ASSERT_EQ(t.adjuntos.size(), 1);
    EXPECT_EQ(t.adjuntos[0].nombre, QStringLiteral("Adjunto"));
    EXPECT_EQ(t.adjuntos[0].dur, 0);
    EXPECT_TRUE(t.adjuntos[0].preview.isEmpty());
    EXPECT_EQ(t.adjuntos[0].id(), QStringLiteral("0-https://x/y"));

    // One foreign entry empties the whole comment list.
    EXPECT_TRUE(leer(mapa({{"comentarios", lista({mapa({{"texto", "a"}}), Value(1)})}})).comentarios.isEmpty());
}

TEST(Tarea, LosMapasEscritosSeLeenIgual)
{
    Subtarea s;
    s.id = QStringLiteral("s1");
    s.texto = QStringLiteral("Llamar");
    s.responsableUid = QStringLiteral("u2");
    s.venceTs = fecha(kT0);
    // Position 4 would only serve to make up an id such as "sub-4"; the written id "s1" must win
    // over it.
    EXPECT_EQ(Subtarea::desdeMapa(s.mapa(), 4), s);
    // Only the keys of each reminder kind are written (a map keeps its keys sorted).
    struct Caso {
        // The initialisers below give, in order, the kind, minutos, dias, dia and hora; the "otro"
        // row fills all of them to show that an unknown kind still writes tipo alone.
        RecordatorioTarea r;
        // The whole list is compared, so an extra key fails just as a missing one does.
        std::vector<std::string> claves;
    } casos[] = {
        {{QStringLiteral("antes"), 15, 0, 0, {}, 0}, {"minutos", "tipo"}},
        {{QStringLiteral("diario"), 0, 0, 0, QStringLiteral("08:00"), 0}, {"hora", "tipo"}},
        {{QStringLiteral("antesDia"), 0, 2, 0, QStringLiteral("08:00"), 0}, {"dias", "hora", "tipo"}},
        {{QStringLiteral("mensual"), 0, 0, 15, QStringLiteral("08:00"), 0}, {"dia", "hora", "tipo"}},
        {{QStringLiteral("otro"), 5, 5, 5, QStringLiteral("08:00"), 0}, {"tipo"}},
    };
    for (const Caso &c : casos) {
        std::vector<std::string> claves;
        // Held in a variable so that the map being walked stays alive for the whole loop.
        const Value m = c.r.mapa();
        for (const auto &[k, v] : m.mapValue())
            claves.push_back(k);
        EXPECT_EQ(claves, c.claves) << c.r.tipo.toStdString();
    }
}

TEST(Tarea, EtiquetaDeAdjuntos)
{
    // One attachment is named by its kind with an article, several of one kind are counted in the
    // plural, and mixed kinds become "adjuntos". Unknown kinds are turned into files before kinds
    // are compared, so "archivo" with "raro" gives "2 archivos" rather than "2 adjuntos". An empty
    // list gives an empty label.
    struct Caso {
        QStringList tipos;
        QString esperada;
    } casos[] = {
        {{}, {}},
        {{"foto"}, "una foto"},
        {{"video"}, "un video"},
        {{"voz"}, "una nota de voz"},
        {{"pdf"}, "un archivo"},
        {{"foto", "foto", "foto"}, "3 fotos"},
        {{"voz", "voz"}, "2 notas de voz"},
        {{"archivo", "raro"}, "2 archivos"},
        {{"foto", "video"}, "2 adjuntos"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(AdjuntoTarea::etiqueta(c.tipos), c.esperada) << c.tipos.join(',').toStdString();
}

TEST(Tarea, UnicosOrdenados)
{
    // Despite the name nothing is sorted: the first appearance decides the place, so b stays ahead
    // of a. Empty texts are dropped, but nothing is trimmed, and " a" and "a" remain two entries.
    EXPECT_EQ(unicosOrdenados({"b", "", "a", "b", " a", "a"}), (QStringList{"b", "a", " a"}));
    EXPECT_TRUE(unicosOrdenados({}).isEmpty());
    EXPECT_EQ(unicosOrdenados({"", ""}), QStringList());
    // Longer lists, on either side of eight entries.
    EXPECT_EQ(unicosOrdenados({"u1", "u2", "u1", "u3", "", "u4", "u2", "u5"}), (QStringList{"u1", "u2", "u3", "u4", "u5"}));
    // Case counts as well: "U1" is kept next to "u1", while the second "u1" goes.
    EXPECT_EQ(unicosOrdenados({"u1", "u2", "u1", "u3", "", "u4", "u2", "u5", "u6", "u1", "U1"}),
              (QStringList{"u1", "u2", "u3", "u4", "u5", "u6", "U1"}));
}

TEST(Tarea, NombresDeLaRepeticion)
{
    // The match is exact, so "Semanal" with a capital is as unknown as "anual", and any unknown or
    // empty value reads as "Una vez".
    const struct {
        const char *valor;
        const char *nombre;
    } casos[] = {{"unica", "Una vez"}, {"diario", "Diario"}, {"semanal", "Semanal"}, {"mensual", "Mensual"},
                 {"Semanal", "Una vez"}, {"", "Una vez"},     {"diaria", "Una vez"},   {"anual", "Una vez"}};
    for (const auto &c : casos)
        EXPECT_EQ(nombreRecurrencia(QString::fromUtf8(c.valor)), QString::fromUtf8(c.nombre)) << c.valor;
    QStringList valores;
    for (const auto &[v, n] : recurrenciasTarea())
        valores << v;
    // Pins the order of the offered values as well as their presence.
    EXPECT_EQ(valores, (QStringList{"unica", "diario", "semanal", "mensual"}));
}

// The overdue mark of rows, cards, the detail and the counts: by the due day in the work
// calendar against today's, whatever the time of day or whether the task has one.
TEST(Tarea, VencidaPorElDiaDeVencimiento)
{
    // Three in the afternoon, so that a task due at 14:59 today has passed its time but not its
    // day, and must not count as overdue.
    const QDateTime ahora(QDate(2026, 3, 12), QTime(15, 0));
    const QDateTime hoy00(QDate(2026, 3, 12), QTime(0, 0));
    struct Caso {
        const char *nombre;
        std::optional<QDateTime> vence;
        bool conHora, hecha;
        // Only completion lifts the mark, either through hecha or through the state "Completada"
        // without it; a cancelled task with a past day still counts as overdue.
        const char *estado;
        bool vencida;
    } casos[] = {
        {"ayer a las 23:59", QDateTime(QDate(2026, 3, 11), QTime(23, 59)), true, false, "Pendiente", true},
        {"ayer, sin hora", QDateTime(QDate(2026, 3, 11), QTime(9, 0)), false, false, "Pendiente", true},
        {"hoy a las 00:01, pasada la hora", QDateTime(QDate(2026, 3, 12), QTime(0, 1)), true, false, "Pendiente", false},
        {"hoy a las 14:59, con hora", QDateTime(QDate(2026, 3, 12), QTime(14, 59)), true, false, "En progreso", false},
        {"hoy al empezar el día", hoy00, false, false, "Pendiente", false},
        {"mañana", QDateTime(QDate(2026, 3, 13), QTime(9, 0)), false, false, "Pendiente", false},
        {"sin fecha", std::nullopt, false, false, "Pendiente", false},
        {"cancelada con el día pasado", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), false, false, "Cancelada", true},
        {"hecha", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), false, true, "Pendiente", false},
        {"completada sin la marca", QDateTime(QDate(2026, 3, 1), QTime(9, 0)), false, false, "Completada", false},
        {"hace un año", QDateTime(QDate(2025, 3, 12), QTime(18, 0)), true, false, "Pendiente", true},
    };
    for (const Caso &c : casos) {
        Tarea t;
        t.venceTs = c.vence;
        t.conHora = c.conHora;
        t.hecha = c.hecha;
        t.estado = QString::fromUtf8(c.estado);
        EXPECT_EQ(t.vencida(ahora), c.vencida) << c.nombre;
        // Against today's first instant taken once (a list), in UTC or in local time alike.
        EXPECT_EQ(t.vencidaDesde(hoy00), c.vencida) << c.nombre;
        // The same instant in UTC can bear another date: an hour east of Greenwich, midnight on
        // the 12th is 23:00 on the 11th. Comparing the dates as written would shift the result by
        // a day.
        EXPECT_EQ(t.vencidaDesde(hoy00.toUTC()), c.vencida) << c.nombre;
        // Late in the evening of the same day nothing changes; the next morning a task of today is.
        EXPECT_EQ(t.vencida(QDateTime(QDate(2026, 3, 12), QTime(23, 59, 59))), c.vencida) << c.nombre;
    }
    Tarea deHoy;
    deHoy.venceTs = QDateTime(QDate(2026, 3, 12), QTime(14, 59));
    deHoy.conHora = true;
    // The boundary itself counts: the task becomes overdue at exactly 00:00 of the next day.
    EXPECT_TRUE(deHoy.vencida(QDateTime(QDate(2026, 3, 13), QTime(0, 0))));
}
