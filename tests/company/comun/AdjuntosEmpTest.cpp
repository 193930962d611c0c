// The company texts' attachments, a commitment's reminders and the company formatted text: what
// each stored form reads as and writes back, and how the lines and loose links come out.
#include "company/comun/AdjuntoEmp.h"
#include "company/memoria/RecordatorioEmp.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/TextoFormateadoEmp.h"

#include "platform/db/Value.h"

#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

using db::Value;

// Entries come in two stored shapes, a bare link or a map, and both get their id from the caller's
// prefix plus the entry's index in the stored array.
TEST(AdjuntoEmp, LeeListasDeEnlacesYDeMapas)
{
    // The empty string at index 1 is dropped but still uses up its number, so the third entry
    // becomes X_adj2 and "Adjunto 3". The id counts from 0, the name from 1.
    const Value textos = Value::array({"https://a/1.jpg", "", "https://a/3.jpg"});
    const QList<AdjuntoEmp> a = AdjuntoEmp::lista(&textos, "X");
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].id, "X_adj0");
    EXPECT_EQ(a[0].nombre, "Adjunto 1");
    EXPECT_EQ(a[0].tipo, "imagen");
    EXPECT_EQ(a[1].id, "X_adj2") << "positions count the skipped entries";
    EXPECT_EQ(a[1].nombre, "Adjunto 3");

    // Same rule with the gap in front: the only survivor sits at index 1, so it is X_adj1 and not
    // X_adj0.
    const Value primeroVacio = Value::array({"", "https://a/2.jpg"});
    const QList<AdjuntoEmp> b = AdjuntoEmp::lista(&primeroVacio, "X");
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].id, "X_adj1");
    EXPECT_EQ(b[0].nombre, "Adjunto 2");

    // Of the five entries, 0 has no url, 1 has an empty one and 4 is a number. Indexes 2 and 3
    // remain, which is why the first result is D_adj2.
    const Value mapas = Value::array({Value::map({{"nombre", "sin url"}}), Value::map({{"url", ""}}),
                                      Value::map({{"url", "https://a/f"}}),
                                      Value::map({{"url", "https://a/v"}, {"tipo", "video"}, {"nombre", "v.mp4"},
                                                  {"tam", 2048}, {"dur", 75}, {"ar", 1}, {"preview", "b64"}}),
                                      Value(7)});
    const QList<AdjuntoEmp> c = AdjuntoEmp::lista(&mapas, "D");
    ASSERT_EQ(c.size(), 2) << "maps without a usable url and what is no map are dropped";
    EXPECT_EQ(c[0].id, "D_adj2");
    // A map without a tipo reads as "archivo", while a bare link in the first list reads as
    // "imagen".
    EXPECT_EQ(c[0].tipo, "archivo");
    EXPECT_EQ(c[0].nombre, "Adjunto 3");
    // A missing size reads as 0, but a missing duration stays unset, so callers must test dur
    // before using it.
    EXPECT_EQ(c[0].tam, 0);
    EXPECT_FALSE(c[0].dur);
    EXPECT_EQ(c[1].tipo, "video");
    EXPECT_EQ(c[1].tam, 2048);
    EXPECT_EQ(c[1].dur, std::optional<qint64>(75));
    EXPECT_EQ(c[1].ar, std::optional<double>(1.0)) << "an integer ar reads as a real";
    EXPECT_EQ(c[1].preview, std::optional<QString>("b64"));

    // Anything but an array yields an empty list, even a bare link or a single valid map that
    // would count as an entry inside one. The null pointer below gives the same result.
    for (const Value &nada : {Value(), Value("https://a"), Value::map({{"url", "https://a"}}), Value::array({})})
        EXPECT_TRUE(AdjuntoEmp::lista(&nada, "X").isEmpty());
    EXPECT_TRUE(AdjuntoEmp::lista(nullptr, "X").isEmpty());
}

TEST(AdjuntoEmp, MapaSoloConLoQueDiceAlgoYVuelveIgual)
{
    // dur, ar and preview are set here, yet to zero or empty. The written map must leave them out
    // just as it does for unset ones, and it leaves out the zero size too.
    AdjuntoEmp vacio;
    vacio.tipo = "archivo";
    vacio.url = "https://a/f";
    vacio.nombre = "f.txt";
    vacio.dur = 0;
    vacio.ar = 0;
    vacio.preview = "";
    EXPECT_EQ(vacio.mapa(), Value::map({{"tipo", "archivo"}, {"url", "https://a/f"}, {"nombre", "f.txt"}}));

    // The id has to be D_adj0 for the comparison below to hold: reading builds it again from the
    // prefix "D" and index 0. The other fields are all non-empty, so each must survive the trip.
    AdjuntoEmp lleno{"D_adj0", "video", "https://a/v", "v.mp4", 10, 3, 1.5, "p"};
    const Value lista = mapaAdjuntosEmp({lleno});
    const QList<AdjuntoEmp> leido = AdjuntoEmp::lista(&lista, "D");
    ASSERT_EQ(leido.size(), 1);
    EXPECT_EQ(leido[0], lleno) << "what is written reads back the same";
}

TEST(AdjuntoEmp, FamiliaIconoYSubtitulo)
{
    // The kind decides first and the file name counts only for "archivo": a link named a.pdf keeps
    // the link icon. Extensions match in either case, kinds do not, so "Enlace" falls through to
    // the plain document, as does an extension without an icon of its own.
    const struct {
        const char *tipo;
        const char *nombre;
        const char *icono;
    } casos[] = {
        {"imagen", "a", "photo.fill"},       {"foto", "a", "photo.fill"},
        {"video", "a", "film.fill"},         {"voz", "a", "waveform"},
        {"audio", "a", "waveform"},          {"enlace", "a.pdf", "link"},
        {"archivo", "Informe.PDF", "doc.richtext.fill"}, {"archivo", "carta.docx", "doc.text.fill"},
        {"archivo", "datos.CSV", "tablecells.fill"},    {"archivo", "todo.rar", "archivebox.fill"},
        {"archivo", "datos.numbers", "doc.fill"},       {"Enlace", "x", "doc.fill"},
    };
    for (const auto &c : casos) {
        AdjuntoEmp a;
        a.tipo = c.tipo;
        a.nombre = c.nombre;
        EXPECT_EQ(a.icono(), c.icono) << c.tipo << " " << c.nombre;
    }
    // "voz" is a stored word that maps to the audio family. A link belongs to no media family, so
    // the result is empty and callers must check it.
    AdjuntoEmp voz;
    voz.tipo = "voz";
    EXPECT_EQ(voz.familia(), std::optional<TipoMedio>(TipoMedio::audio));
    voz.tipo = "enlace";
    EXPECT_FALSE(voz.familia());

    AdjuntoEmp a;
    a.tam = 1'500'000;
    a.dur = 5;
    EXPECT_EQ(a.subtitulo(), "0:05") << "a duration hides the size";
    a.dur = 75;
    EXPECT_EQ(a.subtitulo(), "1:15");
    // 3725 s is 1 h (3600), 2 min (120) and 5 s. From one hour on the minutes are padded to two
    // digits; below that they are not, as in 0:05.
    a.dur = 3725;
    EXPECT_EQ(a.subtitulo(), "1:02:05");
    // A zero duration counts as none, so the size shows again; with the size at zero too, the
    // subtitle is empty.
    a.dur = 0;
    // The expected text comes from QLocale because the decimal separator follows the default
    // locale of the machine running the test.
    EXPECT_EQ(a.subtitulo(), QLocale().formattedDataSize(1'500'000, 1, QLocale::DataSizeSIFormat));
    a.tam = 0;
    EXPECT_EQ(a.subtitulo(), "");
}

TEST(AdjuntoEmp, UnaSubidaEnCadaDialecto)
{
    MedioSubido foto;
    foto.tipo = TipoMedio::imagen;
    foto.url = "https://a/o/f.jpg";
    foto.rutaStorage = "empresas/e1/chats/wiki/w/1.jpg";
    foto.tamano = 900;
    foto.ar = 1.5;
    foto.preview = "pv";
    const AdjuntoEmp enWiki = AdjuntoEmp::subido(foto, "playa.png", DialectoAdjunto::wiki);
    EXPECT_EQ(enWiki.tipo, "imagen");
    EXPECT_EQ(enWiki.nombre, "playa.png") << "without a name of its own the fallback";
    // A fresh upload has no place in a stored list yet, so its storage path serves as the id
    // instead of a prefix and index.
    EXPECT_EQ(enWiki.id, foto.rutaStorage);
    EXPECT_FALSE(enWiki.ar);
    EXPECT_FALSE(enWiki.preview);
    // The same upload in the request dialect uses another word for an image and keeps the aspect
    // ratio and preview that the wiki one leaves out.
    const AdjuntoEmp enSolicitud = AdjuntoEmp::subido(foto, "playa.png", DialectoAdjunto::solicitud);
    EXPECT_EQ(enSolicitud.tipo, "foto");
    EXPECT_EQ(enSolicitud.ar, std::optional<double>(1.5));
    EXPECT_EQ(enSolicitud.preview, std::optional<QString>("pv"));

    // Copied from the photo, so url, path and size stay set. The upload's own name now wins over
    // the fallback "x".
    MedioSubido video = foto;
    video.tipo = TipoMedio::video;
    video.nombre = "clip.mp4";
    video.duracion = 12;
    EXPECT_EQ(AdjuntoEmp::subido(video, "x", DialectoAdjunto::wiki).tipo, "archivo");
    EXPECT_EQ(AdjuntoEmp::subido(video, "x", DialectoAdjunto::wiki).nombre, "clip.mp4");
    EXPECT_EQ(AdjuntoEmp::subido(video, "x", DialectoAdjunto::solicitud).dur, std::optional<qint64>(12));
    // The wiki dialect only tells images from files, so video and audio both become "archivo". The
    // request dialect has a word for each kind. These words are what gets stored, so changing one
    // affects how documents already written are read.
    const struct {
        TipoMedio t;
        const char *wiki;
        const char *solicitud;
    } palabras[] = {{TipoMedio::imagen, "imagen", "foto"},
                    {TipoMedio::video, "archivo", "video"},
                    {TipoMedio::audio, "archivo", "voz"},
                    {TipoMedio::archivo, "archivo", "archivo"}};
    for (const auto &p : palabras) {
        EXPECT_EQ(Dialecto::palabra(DialectoAdjunto::wiki, p.t), p.wiki);
        EXPECT_EQ(Dialecto::palabra(DialectoAdjunto::solicitud, p.t), p.solicitud);
    }
}

TEST(AdjuntoEmp, ElArticuloLeeSusAdjuntos)
{
    const Value doc = Value::map({{"titulo", "T"}, {"adjuntos", Value::array({Value::map({{"url", "https://a/x.pdf"}, {"nombre", "x.pdf"}})})}});
    // mapear passes the article's own id as the prefix. The map has no tipo, so the attachment is
    // an "archivo" and its icon comes from the .pdf extension.
    const ArticuloWiki a = ArticuloWiki::mapear("w1", doc);
    ASSERT_EQ(a.adjuntos.size(), 1);
    EXPECT_EQ(a.adjuntos[0].id, "w1_adj0");
    EXPECT_EQ(a.adjuntos[0].icono(), "doc.richtext.fill");
}

// ---- Reminders ----------------------------------------------------------------

struct EnEspanol : ::testing::Test {
    // Filled when the fixture is constructed, before SetUp changes the default, so it holds the
    // locale to put back. The default is shared by the whole process and would otherwise leak into
    // later tests.
    QLocale antes;
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void TearDown() override { QLocale::setDefault(antes); }
};

TEST_F(EnEspanol, RecordatoriosLeidosConSusValoresPorOmision)
{
    // The numbers after the kind are minutes, days before and day, in that order. Each kind fills
    // in only its own default: 5 minutes for "antes", 1 day for "antesDia", day 1 for "semanal". A
    // value of the wrong type counts as missing: hora 9 gives "09:00" and dia "3" gives 1.
    const struct {
        const char *nombre;
        Value mapa;
        std::optional<RecordatorioEmp> esperado;   // id aside
    } casos[] = {
        {"solo semanal", Value::map({{"tipo", "semanal"}}), RecordatorioEmp{{}, "semanal", 0, 0, 1, "09:00"}},
        {"solo antes", Value::map({{"tipo", "antes"}}), RecordatorioEmp{{}, "antes", 5, 0, 0, "09:00"}},
        {"antesDia", Value::map({{"tipo", "antesDia"}}), RecordatorioEmp{{}, "antesDia", 0, 1, 0, "09:00"}},
        {"mensual con día", Value::map({{"tipo", "mensual"}, {"dia", 31}, {"hora", "18:30"}}),
         RecordatorioEmp{{}, "mensual", 0, 0, 31, "18:30"}},
        {"hora numérica", Value::map({{"tipo", "diario"}, {"hora", 9}}), RecordatorioEmp{{}, "diario", 0, 0, 0, "09:00"}},
        {"día en texto", Value::map({{"tipo", "semanal"}, {"dia", "3"}}), RecordatorioEmp{{}, "semanal", 0, 0, 1, "09:00"}},
        {"tipo desconocido", Value::map({{"tipo", "anual"}}), std::nullopt},
        {"sin tipo", Value::map({{"minutos", 10}}), std::nullopt},
        {"tipo no texto", Value::map({{"tipo", 3}}), std::nullopt},
    };
    for (const auto &c : casos) {
        std::optional<RecordatorioEmp> r = RecordatorioEmp::deMapa(c.mapa);
        ASSERT_EQ(r.has_value(), c.esperado.has_value()) << c.nombre;
        // Both sides are empty here, as the assertion above checked; going on would dereference an
        // empty optional.
        if (!r)
            continue;
        EXPECT_FALSE(r->id.isEmpty()) << c.nombre;
        // The id takes part in equality and differs on each read, so it is cleared before
        // comparing with the table's empty one.
        r->id.clear();
        EXPECT_EQ(*r, *c.esperado) << c.nombre;
    }
    const Value m = Value::map({{"tipo", "diario"}});
    const auto uno = RecordatorioEmp::deMapa(m), otro = RecordatorioEmp::deMapa(m);
    EXPECT_NE(uno->id, otro->id) << "every read draws a new id";
    EXPECT_NE(*uno, *otro);
}

TEST_F(EnEspanol, LaListaDeUnRegistroSeLeeIgualCadaVez)
{
    // Unlike deMapa alone, reading through a record gives ids from the prefix and index: the
    // unknown kind at index 1 leaves r1_rec0 and r1_rec2. With drawn ids, two readings of the same
    // document would never compare equal.
    const Value doc = Value::map({{"recordatorios", Value::array({Value::map({{"tipo", "diario"}}), Value::map({{"tipo", "x"}}),
                                                                   Value::map({{"tipo", "antes"}, {"minutos", 30}})})}});
    const RegistroMemoria a = RegistroMemoria::mapear("r1", doc, RegistroMemoria::Tipo::compromiso);
    const RegistroMemoria b = RegistroMemoria::mapear("r1", doc, RegistroMemoria::Tipo::compromiso);
    ASSERT_EQ(a.recordatorios.size(), 2) << "an unknown kind is dropped";
    EXPECT_EQ(a.recordatorios[0].id, "r1_rec0");
    EXPECT_EQ(a.recordatorios[1].id, "r1_rec2");
    EXPECT_EQ(a, b) << "a delivery that changed nothing compares equal";
}

TEST_F(EnEspanol, RecordatoriosEscritosPorSuTipo)
{
    // Only the fields its kind uses are written, so the three 7s are dropped, and so is the id.
    EXPECT_EQ((RecordatorioEmp{"i", "diario", 7, 7, 7, "08:15"}).aMapa(), Value::map({{"tipo", "diario"}, {"hora", "08:15"}}));
    EXPECT_EQ((RecordatorioEmp{"i", "semanal", 0, 0, 2, "08:15"}).aMapa(),
              Value::map({{"tipo", "semanal"}, {"dia", 2}, {"hora", "08:15"}}));
    EXPECT_EQ((RecordatorioEmp{"i", "antesDia", 0, 3, 0, "07:00"}).aMapa(),
              Value::map({{"tipo", "antesDia"}, {"dias", 3}, {"hora", "07:00"}}));
    // Reading rejects a kind it does not know, but writing turns it into "antes" and omits the
    // hour, which that kind does not use.
    EXPECT_EQ((RecordatorioEmp{"i", "rarísimo", 45, 0, 0, "07:00"}).aMapa(), Value::map({{"tipo", "antes"}, {"minutos", 45}}))
        << "another kind is written as minutes before";
    const Value lista = mapaRecordatoriosEmp({RecordatorioEmp{"i", "mensual", 0, 0, 15, "10:00"}});
    const QList<RecordatorioEmp> leidos = RecordatorioEmp::lista(&lista, "d");
    ASSERT_EQ(leidos.size(), 1);
    EXPECT_EQ(leidos[0].dia, 15);
}

TEST_F(EnEspanol, TextosHoraEIconosDeRecordatorios)
{
    // Built with QLocale rather than typed out, since the short time format depends on the locale
    // data Qt uses.
    const QString h1830 = QLocale().toString(QTime(18, 30), QLocale::ShortFormat);
    const QString h0930 = QLocale().toString(QTime(9, 30), QLocale::ShortFormat);
    // Weekdays run from 1, Monday, to 7, Sunday, and values outside are pulled to the nearest end:
    // 0 reads as lunes, 9 as domingo. Minutes split into hours and rest, so 90 gives "1 hora, 30
    // minutos", with singular and plural chosen for each part. An unknown kind reads as minutes
    // before.
    const struct {
        RecordatorioEmp r;
        QString texto;
        const char *icono;
    } casos[] = {
        {{"", "diario", 0, 0, 0, "18:30"}, "Cada día a las " + h1830, "repeat"},
        {{"", "semanal", 0, 0, 7, "18:30"}, "Cada domingo a las " + h1830, "repeat"},
        {{"", "semanal", 0, 0, 0, "18:30"}, "Cada lunes a las " + h1830, "repeat"},
        {{"", "semanal", 0, 0, 9, "18:30"}, "Cada domingo a las " + h1830, "repeat"},
        {{"", "mensual", 0, 0, 31, "18:30"}, "Cada mes el día 31 a las " + h1830, "repeat"},
        {{"", "antesDia", 0, 0, 0, "18:30"}, "El mismo día a las " + h1830, "calendar.badge.clock"},
        {{"", "antesDia", 0, 1, 0, "18:30"}, "1 día antes, a las " + h1830, "calendar.badge.clock"},
        {{"", "antesDia", 0, 3, 0, "18:30"}, "3 días antes, a las " + h1830, "calendar.badge.clock"},
        {{"", "antes", 5, 0, 0, ""}, "5 minutos antes", "bell.badge"},
        {{"", "antes", 1, 0, 0, ""}, "1 minuto antes", "bell.badge"},
        {{"", "antes", 60, 0, 0, ""}, "1 hora antes", "bell.badge"},
        {{"", "antes", 90, 0, 0, ""}, "1 hora, 30 minutos antes", "bell.badge"},
        {{"", "otro", 120, 0, 0, ""}, "2 horas antes", "bell.badge"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(c.r.texto(), c.texto) << c.r.tipo.toStdString();
        EXPECT_EQ(c.r.icono(), c.icono) << c.r.tipo.toStdString();
    }
    // Text that does not give exactly an hour and a minute in range is shown as stored: no colon,
    // three parts, letters, or hour 25. Empty parts are skipped, so "09::30" still reads as 9:30.
    const struct {
        const char *hora;
        QString texto;
    } horas[] = {{"18:30", h1830}, {"0930", "0930"}, {"9:30:00", "9:30:00"}, {"a:b", "a:b"}, {"09::30", h0930}, {"25:00", "25:00"}};
    for (const auto &h : horas)
        EXPECT_EQ((RecordatorioEmp{"", "diario", 0, 0, 0, h.hora}).horaTexto(), h.texto) << h.hora;
}

// ---- Formatted text -------------------------------------------------------------

TEST(TextoFormateadoEmp, CadaLineaSuBloque)
{
    using T = BloqueFormato::Tipo;
    // Heading marks count only at the start of the line and with a space after them. Bullets may
    // be indented, one level per two spaces rounded down: 4 spaces give 2, 3 give 1. A number
    // marker has up to three digits, needs the space too, and is kept as typed ("007."). Whatever
    // matches nothing is body text with its leading spaces intact.
    const struct {
        const char *linea;
        BloqueFormato bloque;
        const char *contenido;
    } casos[] = {
        {"## Normas", {T::encabezado, 0, {}}, "Normas"},
        {"#Normas", {T::cuerpo, 0, {}}, "#Normas"},
        {"# Título", {T::titulo, 0, {}}, "Título"},
        {"### Sub", {T::subtitulo, 0, {}}, "Sub"},
        {"  # no", {T::cuerpo, 0, {}}, "  # no"},
        {"    - paso", {T::vineta, 2, "•"}, "paso"},
        {"   - paso", {T::vineta, 1, "•"}, "paso"},
        {"• punto", {T::vineta, 0, "•"}, "punto"},
        {"- punto", {T::vineta, 0, "•"}, "punto"},
        {"12. doce", {T::vineta, 0, "12."}, "doce"},
        {"007. siete", {T::vineta, 0, "007."}, "siete"},
        {"1234. no", {T::cuerpo, 0, {}}, "1234. no"},
        {"3.sin espacio", {T::cuerpo, 0, {}}, "3.sin espacio"},
        {"   cuerpo", {T::cuerpo, 0, {}}, "   cuerpo"},
    };
    for (const auto &c : casos) {
        const auto [bloque, contenido] = clasificarLineaEmp(QString::fromUtf8(c.linea));
        EXPECT_EQ(bloque, c.bloque) << c.linea;
        EXPECT_EQ(contenido, QString::fromUtf8(c.contenido)) << c.linea;
    }
}

TEST(TextoFormateadoEmp, LineasCortadasEnCadaSalto)
{
    // Empty text still gives one line, so a caller can count on at least one entry.
    EXPECT_EQ(lineasFormateadasEmp("").size(), 1);
    // CR, LF and U+2028 each cut on their own, giving "a", "", "b" and "c". The literal is split
    // before "c" because c is a hex digit and would otherwise be read as part of the \x escape.
    const QList<LineaFormateada> l = lineasFormateadasEmp(QStringLiteral("a\r\nb\x2028" "c"));
    ASSERT_EQ(l.size(), 4) << "CR LF leaves an empty line between";
    EXPECT_EQ(l[0].texto.texto, "a");
    EXPECT_EQ(l[1].texto.texto, "");
    EXPECT_EQ(l[3].texto.texto, "c");
    EXPECT_EQ(l[3].id, 3);
    // Removes both the inline marks and the ones that open a line, while the line breaks stay.
    EXPECT_EQ(sinMarcadoresEmp("Hola *mundo*\n- paso uno\n## Fin"), "Hola mundo\npaso uno\nFin");
}

TEST(TextoFormateadoEmp, EnlacesSueltosAlSistemaYALaWeb)
{
    // Returns the link of the run covering the first character of trozo, or an empty QUrl if no
    // linked run does. A run spans inicio up to but not including inicio + largo.
    const auto enlaceDe = [](const TaMotorFormato::TaTextoRico &r, const QString &trozo) -> QUrl {
        const int pos = int(r.texto.indexOf(trozo));
        for (const auto &run : r.runs)
            if (pos >= run.inicio && pos < run.inicio + run.largo)
                return run.enlace;
        return {};
    };
    const QList<LineaFormateada> l =
        lineasFormateadasEmp(QStringLiteral("Llama al +52 (55) 1234-5678 o escribe a ana@norte.mx\n"
                                            "Web: www.norte.mx y [aquí](https://norte.mx/a) y fecha 2026-12-19"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(enlaceDe(l[0].texto, "1234"), QUrl("tel:+525512345678")) << "only the digits and the +";
    EXPECT_EQ(enlaceDe(l[0].texto, "ana@"), QUrl("mailto:ana@norte.mx"));
    EXPECT_EQ(enlaceDe(l[1].texto, "norte.mx y"), QUrl("https://www.norte.mx"));
    EXPECT_EQ(enlaceDe(l[1].texto, "aquí"), QUrl("https://norte.mx/a")) << "the named link stays as the engine made it";
    EXPECT_TRUE(enlaceDe(l[1].texto, "2026").isEmpty()) << "a date is no phone number";
    // Phone and mail links must look like links too: underlined and in the accent ink. Runs
    // without a link are skipped, as their style is not at issue here.
    for (const auto &run : l[0].texto.runs)
        if (!run.enlace.isEmpty()) {
            EXPECT_TRUE(run.subrayado);
            EXPECT_EQ(run.tinta, TaMotorFormato::TaTintaRun::Acento);
        }
    EXPECT_EQ(l[0].texto.texto, "Llama al +52 (55) 1234-5678 o escribe a ana@norte.mx") << "no character changes";
}
