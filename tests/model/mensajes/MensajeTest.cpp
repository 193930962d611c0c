/*
 * Checks how a stored document becomes a Mensaje and what the record then works out from its own
 * fields. The mapping tests take one default record, apply a function that sets only the expected
 * differences, and compare it whole with the result of Mensaje::mapear. The tests of summaries,
 * cards, thread names, counts and attachments build records directly and need no document. The
 * last two cover the limits put on text written by other members and the quote that copies of a
 * message share until one changes it.
 */
#include "model/mensajes/Mensaje.h"

#include "Documentos.h"

#include <gtest/gtest.h>

#include <functional>

using namespace doc;

namespace {

// The id and the reader's uid must match the arguments given to Mensaje::mapear in the tests;
// otherwise no comparison of whole records could succeed.
Mensaje porDefecto()
{
    Mensaje m;
    m.id = "m1";
    m.miUid = "yo";
    return m;
}

// Lets a table row describe a record in place: the function receives the default record and
// changes only what matters to the case.
Mensaje de(std::function<void(Mensaje &)> f)
{
    Mensaje m = porDefecto();
    f(m);
    return m;
}

} // namespace

TEST(MensajeMapeo, CamposPorDefectoYRespaldos)
{
    // Lists differ in how they treat a bad element. previews and pies put empty text in its place,
    // because positions must go on matching the images: "a", 2, "c" becomes "a", "", "c". imagenes
    // is dropped whole for one bad element. pendientesIA keeps only the text fields of each map,
    // even if none is left, but is dropped whole when an element is not a map.
    const struct {
        const char *nombre;
        // Maps by person also have their own rules. confirmadoPor takes every key whatever its
        // value, so Beto counts with false, and sorts capitals first. ocultoPara needs a real true
        // under the reader's own uid. A reaction may be a list or a single text, but one number in
        // the list drops that person. votos drops only the entries that are not numbers.
        Value documento;
        // An empty function is a claim in itself: the stored value must be refused and leave no
        // trace in the record.
        std::function<void(Mensaje &)> cambios;
    } casos[] = {
        {"documento vacio", vacio(), [](Mensaje &) {}},
        {"ts desde tsLocal", mapa({{"tsLocal", ts(kT0)}}), [](Mensaje &m) { m.ts = fecha(kT0); }},
        {"ts gana a tsLocal", mapa({{"ts", ts(kT0 + 9)}, {"tsLocal", ts(kT0)}}), [](Mensaje &m) { m.ts = fecha(kT0 + 9); }},
        {"ts nulo (hora del servidor pendiente) usa tsLocal", mapa({{"ts", Value()}, {"tsLocal", ts(kT0)}}),
         [](Mensaje &m) { m.ts = fecha(kT0); }},
        {"autor desde de", mapa({{"de", "ana"}}), [](Mensaje &m) { m.autorUid = "ana"; }},
        {"autorUid gana a de", mapa({{"autorUid", "beto"}, {"de", "ana"}}), [](Mensaje &m) { m.autorUid = "beto"; }},
        {"autorNombre en forma publica", mapa({{"autorNombre", " Ana\u2003López "}}),
         [](Mensaje &m) { m.autorNombre = "Ana López"; }},
        {"autorNombre rechazado queda vacio", mapa({{"autorNombre", "ana@x.com"}}), [](Mensaje &) {}},
        {"tipo vacio se respeta", mapa({{"tipo", ""}}), [](Mensaje &m) { m.tipo = ""; }},
        {"tipo no texto", mapa({{"tipo", 3}}), [](Mensaje &) {}},
        {"ar ausente, infinito o NaN", mapa({{"ar", inf()}}), [](Mensaje &) {}},
        {"ar NaN", mapa({{"ar", nan()}}), [](Mensaje &) {}},
        {"ar 0 se queda", mapa({{"ar", 0}}), [](Mensaje &m) { m.ar = 0; }},
        {"ar doble", mapa({{"ar", 0.75}}), [](Mensaje &m) { m.ar = 0.75; }},
        {"numeros en cualquier forma", mapa({{"duracion", 12.9}, {"tamano", 2048}, {"hilo", 3.0}}),
         [](Mensaje &m) { m.duracion = 12; m.tamano = 2048; m.hilo = 3; }},
        {"numeros imposibles dan el defecto", mapa({{"duracion", nan()}, {"tamano", 1e300}, {"hilo", inf()}}),
         [](Mensaje &) {}},
        {"lat y lng", mapa({{"lat", 19.4}, {"lng", -99}}), [](Mensaje &m) { m.lat = 19.4; m.lng = -99.0; }},
        {"lat infinita ausente", mapa({{"lat", inf()}}), [](Mensaje &) {}},
        {"carpetaId y preview vacios son ausentes", mapa({{"carpetaId", ""}, {"preview", ""}}), [](Mensaje &) {}},
        {"carpetaId y preview", mapa({{"carpetaId", "f1"}, {"preview", "p.jpg"}}),
         [](Mensaje &m) { m.carpetaId = "f1"; m.preview = "p.jpg"; }},
        {"previews y pies conservan posiciones", mapa({{"previews", lista({"a", 2, "c"})}, {"pies", lista({true})}}),
         [](Mensaje &m) { m.previews = {"a", "", "c"}; m.pies = {""}; }},
        {"imagenes con un no-texto se descarta", mapa({{"imagenes", lista({"a", 2})}}), [](Mensaje &) {}},
        {"confirmadoPor ordenado", mapa({{"confirmadoPor", mapa({{"zoe", true}, {"ana", 1}, {"Beto", false}})}}),
         [](Mensaje &m) { m.confirmadoPor = {"Beto", "ana", "zoe"}; }},
        {"ocultoPara solo para mi", mapa({{"ocultoPara", mapa({{"yo", true}, {"ana", false}})}}),
         [](Mensaje &m) { m.ocultoParaMi = true; }},
        {"ocultoPara de otro", mapa({{"ocultoPara", mapa({{"ana", true}})}}), [](Mensaje &) {}},
        {"ocultoPara no booleano", mapa({{"ocultoPara", mapa({{"yo", "si"}})}}), [](Mensaje &) {}},
        {"replyTo presente sin id", mapa({{"replyTo", mapa({{"autor", "usuario"}, {"texto", "hola"}})}}),
         [](Mensaje &m) { m.cita = MsgCita{"", "", "hola"}; }},
        {"replyTo completo", mapa({{"replyTo", mapa({{"id", "m0"}, {"autor", " Ana "}, {"texto", "x"}})}}),
         [](Mensaje &m) { m.cita = MsgCita{"m0", "Ana", "x"}; }},
        {"replyTo que no es mapa", mapa({{"replyTo", "m0"}}), [](Mensaje &) {}},
        {"reacciones", mapa({{"reacciones", mapa({{"ana", lista({"👍", "🎉"})}, {"beto", "❤️"}, {"caro", ""}, {"dani", 4},
                                                   {"eva", lista({"👍", 1})}})}}),
         [](Mensaje &m) { m.reacciones = {{"ana", {"👍", "🎉"}}, {"beto", {"❤️"}}}; }},
        {"votos y hiloVistoN sin no-numeros", mapa({{"votos", mapa({{"ana", 1}, {"beto", "2"}})},
                                                     {"hiloVistoN", mapa({{"yo", 2.5}, {"ana", nan()}})}}),
         [](Mensaje &m) { m.votos = {{"ana", 1}}; m.hiloVistoN = {{"yo", 2}}; }},
        {"respHistoria", mapa({{"respHistoria", mapa({{"tipo", "foto"}, {"bg", 7}, {"autorUid", "ana"}})}}),
         [](Mensaje &m) { m.respHistoria = MsgRespHistoria{"foto", "", "", 7, "ana"}; }},
        {"respHistoria con bg fraccionario", mapa({{"respHistoria", mapa({{"bg", 7.5}})}}),
         [](Mensaje &m) { m.respHistoria = MsgRespHistoria{}; }},
        {"respHistoria con bg NaN", mapa({{"respHistoria", mapa({{"bg", nan()}})}}),
         [](Mensaje &m) { m.respHistoria = MsgRespHistoria{}; }},
        {"pendientesIA conserva solo textos", mapa({{"pendientesIA", lista({mapa({{"tipo", "tarea"}, {"n", 1}}), mapa({})})}}),
         [](Mensaje &m) { m.pendientesIA = {{{"tipo", "tarea"}}, {}}; }},
        {"pendientesIA con un no-mapa se descarta", mapa({{"pendientesIA", lista({mapa({{"a", "b"}}), "x"})}}),
         [](Mensaje &) {}},
        {"fechas", mapa({{"cuando", ts(kT0)}, {"fecha", ts(kT0 + 1)}, {"hiloUltimoTs", ts(kT0 + 2)}}),
         [](Mensaje &m) { m.cuando = fecha(kT0); m.fechaEvento = fecha(kT0 + 1); m.hiloUltimoTs = fecha(kT0 + 2); }},
        {"hiloUltimoAutor en forma publica", mapa({{"hiloUltimoAutor", "Yo"}}), [](Mensaje &) {}},
        {"nombre del archivo", mapa({{"nombre", "a.pdf"}}), [](Mensaje &m) { m.nombreArchivo = "a.pdf"; }},
    };
    for (const auto &c : casos) {
        Mensaje esperado = porDefecto();
        c.cambios(esperado);
        // Comparing the whole record also catches a document field that ends up in the wrong
        // member.
        EXPECT_EQ(Mensaje::mapear("m1", c.documento, "yo"), esperado) << c.nombre;
    }
}

// An unknown type falls back to the text, and empty text to "Mensaje". A gallery counts its images
// when it has them, so 2 images with 3 previews give 2. Without images it takes the larger of
// previews and pies, so 1 preview with 2 captions also gives 2. Types with a name, question or
// title use it when present and a fixed word otherwise.
TEST(Mensaje, Resumen)
{
    const struct { const char *nombre; Mensaje m; const char *esperado; } casos[] = {
        {"texto", de([](Mensaje &m) { m.texto = "hola"; }), "hola"},
        {"texto vacio", porDefecto(), "Mensaje"},
        {"tipo desconocido", de([](Mensaje &m) { m.tipo = "raro"; m.texto = "x"; }), "x"},
        {"imagen", de([](Mensaje &m) { m.tipo = "imagen"; }), "📷 Foto"},
        {"galeria por imagenes", de([](Mensaje &m) { m.tipo = "galeria"; m.imagenes = {"a", "b"}; m.previews = {"1", "2", "3"}; }),
         "📷 2 fotos"},
        {"galeria por previews", de([](Mensaje &m) { m.tipo = "galeria"; m.previews = {"a", "b", "c"}; }), "📷 3 fotos"},
        {"galeria por pies", de([](Mensaje &m) { m.tipo = "galeria"; m.previews = {"a"}; m.pies = {"", ""}; }), "📷 2 fotos"},
        {"video", de([](Mensaje &m) { m.tipo = "video"; }), "🎬 Video"},
        {"archivo sin nombre", de([](Mensaje &m) { m.tipo = "archivo"; }), "📄 Archivo"},
        {"archivo", de([](Mensaje &m) { m.tipo = "archivo"; m.nombreArchivo = "a.pdf"; }), "📄 a.pdf"},
        {"audio", de([](Mensaje &m) { m.tipo = "audio"; }), "🎤 Nota de voz"},
        {"ubicacion", de([](Mensaje &m) { m.tipo = "ubicacion"; }), "📍 Ubicación"},
        {"contacto", de([](Mensaje &m) { m.tipo = "contacto"; }), "👤 Contacto"},
        {"encuesta", de([](Mensaje &m) { m.tipo = "encuesta"; m.pregunta = "¿Cuándo?"; }), "📊 ¿Cuándo?"},
        {"evento sin titulo", de([](Mensaje &m) { m.tipo = "evento"; }), "📅 Evento"},
        {"registro sin titulo", de([](Mensaje &m) { m.tipo = "registro"; m.texto = "revisar"; }), "📌 revisar"},
        {"zumbido", de([](Mensaje &m) { m.tipo = "zumbido"; }), "👋 Zumbido"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.m.resumen(), QString::fromUtf8(c.esperado)) << c.nombre;
}

TEST(Mensaje, TarjetaBadgeYConversion)
{
    // A stand-in for the formatting engine's title cleaner: drops "*".
    const TaLimpiadorTitulo limpio = [](const QString &s) { return QString(s).remove('*').simplified(); };
    const struct {
        const char *nombre;
        Mensaje m;
        // The key of the card to draw, empty for none. A text shows a card only once converted,
        // and a deleted one never does. A record message tries registro, then registroTipo, and
        // then falls back to "tarea".
        const char *card;
        // Marks a converted attachment, which keeps its own look: the converted image has the
        // badge and no card, while a converted text has the card and no badge.
        bool badge;
        // The title a conversion would start from. Text and transcripts go through the cleaner, so
        // " *nota*  dicha " gives "nota dicha"; attachments use their file name or a fixed word.
        const char *titulo;
        // Needs a title that is not empty after cleaning, a type that allows conversion, and a
        // message neither converted nor deleted. "***" fails because nothing is left of it, and
        // the buzz fails by its type although it has a title.
        bool convertible;
    } casos[] = {
        {"texto", de([](Mensaje &m) { m.texto = "**Revisar** informe"; }), "", false, "Revisar informe", true},
        {"texto solo marcas", de([](Mensaje &m) { m.texto = "***"; }), "", false, "", false},
        {"texto convertido", de([](Mensaje &m) { m.texto = "x"; m.registroTipo = "tarea"; }), "tarea", false, "x", false},
        {"eliminado", de([](Mensaje &m) { m.texto = "x"; m.registroTipo = "tarea"; m.eliminado = true; }), "", false, "x", false},
        {"encuesta", de([](Mensaje &m) { m.tipo = "encuesta"; m.texto = "x"; }), "encuesta", false, "x", false},
        {"registro con registro", de([](Mensaje &m) { m.tipo = "registro"; m.registro = "meta"; m.registroTipo = "t"; }), "meta", false, "", false},
        {"registro con registroTipo", de([](Mensaje &m) { m.tipo = "registro"; m.registroTipo = "hito"; }), "hito", false, "", false},
        {"registro vacio", de([](Mensaje &m) { m.tipo = "registro"; }), "tarea", false, "", false},
        {"imagen convertida muestra badge", de([](Mensaje &m) { m.tipo = "imagen"; m.registroTipo = "tarea"; }), "", true, "Foto", false},
        {"imagen", de([](Mensaje &m) { m.tipo = "imagen"; }), "", false, "Foto", true},
        {"galeria", de([](Mensaje &m) { m.tipo = "galeria"; }), "", false, "Fotos", true},
        {"audio con transcripcion", de([](Mensaje &m) { m.tipo = "audio"; m.transcripcion = " *nota*  dicha "; }), "", false, "nota dicha", true},
        {"audio sin transcripcion", de([](Mensaje &m) { m.tipo = "audio"; }), "", false, "Nota de voz", true},
        {"archivo", de([](Mensaje &m) { m.tipo = "archivo"; m.nombreArchivo = "a.pdf"; }), "", false, "a.pdf", true},
        {"contacto", de([](Mensaje &m) { m.tipo = "contacto"; }), "", false, "Contacto", true},
        {"ubicacion", de([](Mensaje &m) { m.tipo = "ubicacion"; }), "", false, "Ubicación", true},
        {"zumbido", de([](Mensaje &m) { m.tipo = "zumbido"; m.texto = "👋 Zumbido"; }), "", false, "👋 Zumbido", false},
        {"post", de([](Mensaje &m) { m.tipo = "post"; }), "", false, "", false},
        {"desconocido", de([](Mensaje &m) { m.tipo = "raro"; }), "", false, "", false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.m.claveCard(), QString::fromUtf8(c.card)) << c.nombre;
        EXPECT_EQ(c.m.badgeConvertido(), c.badge) << c.nombre;
        EXPECT_EQ(c.m.tituloRegistro(limpio), QString::fromUtf8(c.titulo)) << c.nombre;
        EXPECT_EQ(c.m.puedeConvertirse(limpio), c.convertible) << c.nombre;
    }
}

// The thread's own title comes first, then the text, then the summary, and blanks alone do not
// count as text. Exactly 40 characters stay whole; from 41 on, 40 are kept and an ellipsis added.
// The count is by code points: 41 emoji are 82 UTF-16 units, and cutting by units would keep only
// 20 of them.
TEST(Mensaje, NombreDelHilo)
{
    const QString cuarenta = QString("a").repeated(40);
    const struct { const char *nombre; Mensaje m; QString esperado; } casos[] = {
        {"titulo del hilo", de([](Mensaje &m) { m.hiloTitulo = "  Plan \n"; m.texto = "x"; }), "Plan"},
        {"texto de 40 no se corta", de([&](Mensaje &m) { m.texto = cuarenta; }), cuarenta},
        {"texto de 41 se corta", de([&](Mensaje &m) { m.texto = cuarenta + "b"; }), cuarenta + "…"},
        {"cuenta caracteres, no unidades", de([](Mensaje &m) { m.texto = QString("\U0001F600").repeated(41); }),
         QString("\U0001F600").repeated(40) + "…"},
        {"sin texto usa el resumen", de([](Mensaje &m) { m.tipo = "imagen"; m.texto = " \n"; }), "📷 Foto"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.m.nombreHilo(), c.esperado) << c.nombre;
}

// The result is the thread's count minus what this reader has seen, never below zero: 4 less 1 is
// 3, and 2 less 5 is 0. Another person's entry is ignored. In the last case a plain subtraction of
// the lowest value from the highest would overflow a signed 64-bit number, so the result has to
// stay at the highest.
TEST(Mensaje, HiloNoVistos)
{
    const struct { const char *nombre; qint64 hilo; QMap<QString, qint64> vistos; qint64 esperado; } casos[] = {
        {"sin hilo", 0, {{"yo", 0}}, 0},
        {"sin entrada", 4, {{"ana", 4}}, 4},
        {"algunos vistos", 4, {{"yo", 1}}, 3},
        {"vistos de mas", 2, {{"yo", 5}}, 0},
        {"hilo negativo", -3, {}, 0},
        {"extremos sin desbordar", std::numeric_limits<qint64>::max(), {{"yo", std::numeric_limits<qint64>::min()}},
         std::numeric_limits<qint64>::max()},
    };
    for (const auto &c : casos) {
        Mensaje m = porDefecto();
        m.hilo = c.hilo;
        m.hiloVistoN = c.vistos;
        EXPECT_EQ(m.hiloNoVistos(), c.esperado) << c.nombre;
    }
}

TEST(Mensaje, VotosYReacciones)
{
    Mensaje m = porDefecto();
    // The map goes from person to chosen option, and the count turns it round: option 0 has one
    // vote and option 2 has two. Option 1 has none and gets no entry.
    m.votos = {{"ana", 0}, {"beto", 2}, {"caro", 2}};
    EXPECT_EQ(m.votosPorOpcion(), (QMap<qint64, qint64>{{0, 1}, {2, 2}}));

    m.reacciones = {{"ana", {"👍", "🎉"}}, {"beto", {"🎉", "❤"}}, {"caro", {"🎉", "👍"}}, {"dani", {"❤"}}};
    // 🎉 3, then 👍 and ❤ with 2 each in code point order (❤ U+2764 before 👍 U+1F44D).
    const QList<std::pair<QString, qint64>> esperado = {{"🎉", 3}, {"❤", 2}, {"👍", 2}};
    // A list rather than a map, because the order is part of the result: the most used first, with
    // ties settled so that the order does not depend on who reacted.
    EXPECT_EQ(m.conteoReacciones(), esperado);
}

// Only an attachment type with no url or images yet can be pending, so leftover flags do not
// matter once the file is there. A failure wins over an upload in progress when both flags are
// set.
TEST(Mensaje, AdjuntoPendienteYVerUnaVez)
{
    const struct { const char *nombre; Mensaje m; AdjuntoPendiente esperado; } casos[] = {
        {"foto sin url, subiendo y con fallo", de([](Mensaje &m) { m.tipo = "imagen"; m.subiendo = m.falloSubida = true; }),
         AdjuntoPendiente::fallo},
        {"foto subiendo", de([](Mensaje &m) { m.tipo = "video"; m.subiendo = true; }), AdjuntoPendiente::subiendo},
        {"foto con url", de([](Mensaje &m) { m.tipo = "imagen"; m.url = "u"; m.subiendo = true; }), AdjuntoPendiente::ninguno},
        {"galeria con imagenes", de([](Mensaje &m) { m.tipo = "galeria"; m.imagenes = {"a"}; m.falloSubida = true; }),
         AdjuntoPendiente::ninguno},
        {"texto nunca", de([](Mensaje &m) { m.falloSubida = true; }), AdjuntoPendiente::ninguno},
        {"audio sin nada", de([](Mensaje &m) { m.tipo = "audio"; }), AdjuntoPendiente::ninguno},
    };
    for (const auto &c : casos)
        EXPECT_EQ(c.m.adjuntoPendiente(), c.esperado) << c.nombre;

    // The message is someone else's when its author differs from the reader. With no reader known,
    // even the author "yo" counts as another person, so the view-once treatment still applies.
    const struct { const char *nombre; const char *autor; const char *yo; bool verUnaVez; bool esperado; } ajena[] = {
        {"de otro", "ana", "yo", true, true},
        {"propio", "yo", "yo", true, false},
        {"sin usuario", "yo", "", true, true},
        {"no es de ver una vez", "ana", "yo", false, false},
    };
    for (const auto &c : ajena) {
        Mensaje m = porDefecto();
        m.autorUid = c.autor;
        m.miUid = c.yo;
        m.verUnaVez = c.verUnaVez;
        EXPECT_EQ(m.verUnaVezAjena(), c.esperado) << c.nombre;
    }
}

// What another member writes reaches every member's screen: each text is bounded when it is read,
// and the characters that reorder the text around them (embeddings, overrides, isolates) go, so it
// shows in the order it was typed.
TEST(MensajeMapeo, LoQueEscribeOtroMiembroQuedaAcotado)
{
    // U+202E makes what follows run from right to left. It is built from its number so that it
    // does not reorder this source line.
    const QString rlo = QString(QChar(0x202E));
    // Ten units over the limit, taken from the same constant the mapping uses, so the case follows
    // if the limit changes.
    const QString largo = QString(TaLimitesMensaje::kTexto + 10, u'x');
    // An emoji (two UTF-16 units) across the cut: never half of it.
    const QString cortado = QString(TaLimitesMensaje::kTexto - 1, u'y') + QStringLiteral("😀z");
    // The same emoji 25 times. The case expects as many copies as the limit per person allows, so
    // repeated ones are not merged before cutting.
    QStringList muchas;
    for (int i = 0; i < 25; ++i)
        muchas << QStringLiteral("👍");
    db::Array opciones, reacciones;
    for (const QString &e : std::as_const(muchas))
        reacciones.emplace_back(e.toStdString());
    QStringList esperadas;
    // The first option is 1000 letters long and must be cut to kOpcion; the others are short and
    // pass unchanged. Only the first kOpciones of the 250 are expected, in their order.
    for (int i = 0; i < 250; ++i) {
        opciones.emplace_back(i == 0 ? std::string(1000, 'o') : "op" + std::to_string(i));
        if (i < TaLimitesMensaje::kOpciones)
            esperadas << (i == 0 ? QString(TaLimitesMensaje::kOpcion, u'o') : QStringLiteral("op%1").arg(i));
    }
    // Embeddings, overrides and isolates are removed, but the plain direction marks U+200E and
    // U+200F stay. Text that is too long is cut, the quote at the shorter kCorto, while a reaction
    // that is too long is dropped: part of it would not be an emoji. Beto therefore keeps 🎉 and
    // loses only the long entry, and ana, left with none, disappears from the map.
    const struct {
        const char *nombre;
        Value documento;
        std::function<void(Mensaje &)> cambios;
    } casos[] = {
        {"sin overrides", mapa({{"texto", "abc\u202Egnp.exe\u202C y \u2067x\u2069 y \u202Ay\u202C"}}),
         [](Mensaje &m) { m.texto = "abcgnp.exe y x y y"; }},
        {"las marcas de direccion quedan", mapa({{"texto", "a\u200Fb\u200Ec"}}),
         [](Mensaje &m) { m.texto = "a\u200Fb\u200Ec"; }},
        {"texto largo se corta", mapa({{"texto", largo.toStdString()}}),
         [&](Mensaje &m) { m.texto = largo.left(TaLimitesMensaje::kTexto); }},
        {"sin medio caracter", mapa({{"texto", cortado.toStdString()}}),
         [&](Mensaje &m) { m.texto = cortado.left(TaLimitesMensaje::kTexto - 1); }},
        {"nombre sin override", mapa({{"autorNombre", ("Ana" + rlo + "zeR").toStdString()}}),
         [](Mensaje &m) { m.autorNombre = "AnazeR"; }},
        {"cita acotada", mapa({{"replyTo", mapa({{"id", "m0"}, {"texto", largo.toStdString()}})}}),
         [&](Mensaje &m) { m.cita = MsgCita{"m0", "", largo.left(TaLimitesMensaje::kCorto)}; }},
        {"una reaccion es un emoji", mapa({{"reacciones", mapa({{"ana", std::string(100000, 'r')},
                                                                 {"beto", lista({"🎉", std::string(40, 'r')})}})}}),
         [](Mensaje &m) { m.reacciones = {{"beto", {"🎉"}}}; }},
        {"pocas reacciones por persona", mapa({{"reacciones", mapa({{"ana", Value(reacciones)}})}}),
         [&](Mensaje &m) { m.reacciones = {{"ana", muchas.mid(0, TaLimitesMensaje::kReaccionesPorPersona)}}; }},
        {"encuesta acotada", mapa({{"opciones", Value(opciones)}}), [&](Mensaje &m) { m.opciones = esperadas; }},
    };
    for (const auto &c : casos) {
        Mensaje esperado = porDefecto();
        c.cambios(esperado);
        EXPECT_EQ(Mensaje::mapear("m1", c.documento, "yo"), esperado) << c.nombre;
    }
}

// A message's quote is kept apart: copies of the message share it until one of them changes it;
// equal by value, whether shared or not.
TEST(Mensaje, CitaApartadaCompartidaHastaCambiar)
{
    Mensaje a = porDefecto();
    EXPECT_FALSE(a.cita);
    EXPECT_EQ(a.cita, std::nullopt);
    a.cita = MsgCita{"m0", "Ana", "hola"};
    // Copying the message does not copy the quote: both point to one record, as the comparison of
    // addresses below shows.
    Mensaje b = a;
    ASSERT_TRUE(b.cita);
    EXPECT_EQ(&*b.cita, &*a.cita);
    EXPECT_EQ(a, b);
    // editar() gives b a record of its own before returning it for change, so a must still read
    // "hola". Reading through the arrow does not separate them.
    b.cita.editar().texto = "adiós";
    EXPECT_NE(&*b.cita, &*a.cita);
    EXPECT_EQ(a.cita->texto, "hola");
    EXPECT_EQ(b.cita->texto, "adiós");
    EXPECT_NE(a, b);
    // Assigning a value puts it in a record of its own even if an equal one exists elsewhere.
    // Equality of messages must therefore look at the content, not the address.
    b.cita = MsgCita{"m0", "Ana", "hola"};
    EXPECT_EQ(a, b);   // the same value in another record
    b.cita.reset();
    EXPECT_NE(a, b);
    EXPECT_EQ(b.cita.opcional(), std::nullopt);
    // Reading an absent quote with value() throws as std::optional does. The cast to void discards
    // the result on purpose, since only the exception matters.
    EXPECT_THROW((void)b.cita.value(), std::bad_optional_access);
    Mensaje c = porDefecto();
    // There is no need to assign a quote first: editar() on an absent one creates it with default
    // fields, so autor is empty and only id is set.
    c.cita.editar().id = "m9";   // an empty part becomes a value to change
    EXPECT_EQ(c.cita->id, "m9");
    EXPECT_TRUE(c.cita->autor.isEmpty());
}
