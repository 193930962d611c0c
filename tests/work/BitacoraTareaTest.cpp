// The evidence line of an activity entry and the task's activity log. The evidence rules as a
// table (what each link shows, the first three places, "+N", hostile texts); the log's rows as a
// table (note or verb, author fallbacks, kind colours); then the log in a real task detail of two
// people on one embedded service: loading, the entries the other person's work writes arriving
// live as a timeline with its connectors, an uploaded file opened in the viewer from its chip,
// a web link through the link filter, the empty state and a refused read with its retry.
// Captures light and dark.
#include "DosPersonasTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/actividad/EvidenciasTrabajo.h"
#include "work/detalle/BitacoraTareaView.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/LineaTiempoActividad.h"
#include <QFontInfo>
#include "theme/listas/TaCargandoFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaPintura.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/kit/AdjuntoTrabajo.h"
#include "work/kit/FilasTrabajo.h"

#include "model/Documentos.h"
#include "model/TaMiniatura.h"
#include "support/CapturaPng.h"
#include "support/MostradosBajoVisibles.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/listas/TaErrorFila.h"

#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using Tipo = EvidenciasTrabajo::Tipo;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// The deployment's storage prefix for the test, put back afterwards.
struct ConPrefijo {
    QString antes = TaMiniatura::prefijoDescarga();
    explicit ConPrefijo(const QString &p) { TaMiniatura::fijarPrefijoDescarga(p); }
    ~ConPrefijo() { TaMiniatura::fijarPrefijoDescarga(antes); }
};

const char *kAlmacen = "https://almacen.ejemplo.com/o/";

} // namespace

TEST(Evidencias, QueMuestraCadaEnlace)
{
    ConPrefijo prefijo(u(kAlmacen));
    const struct {
        const char *texto;
        Tipo tipo;
        const char *ayuda;
    } casos[] = {
        {"https://almacen.ejemplo.com/o/foto.JPG?alt=media", Tipo::imagen, "Evidencia"},   // any case, query ignored
        {"https://almacen.ejemplo.com/o/plano.png?token=x", Tipo::imagen, "Evidencia"},     // an upload is a picture first
        {"https://fotos.otra.com/a/b.webp", Tipo::imagen, "Evidencia"},                     // any web host
        {"https://almacen.ejemplo.com/o/contrato.pdf", Tipo::archivo, "Abrir el archivo"},
        {"https://www.ejemplo.org/informe", Tipo::enlace, "www.ejemplo.org"},
        {"http://intranet/pagina", Tipo::enlace, "intranet"},
        {"https://ana:clave@ejemplo.org/pagina", Tipo::nada, ""},                           // user information
        {"mailto:ana@ejemplo.org", Tipo::nada, ""},
        {"no es un enlace", Tipo::nada, ""},
        {"file:///home/ana/secreto.png", Tipo::nada, ""},                                   // never a local file
        {"ftp://ejemplo.org/a.pdf", Tipo::nada, ""},
        {"", Tipo::nada, ""},
    };
    for (const auto &c : casos) {
        const EvidenciasTrabajo::Item it = EvidenciasTrabajo::item(u(c.texto));
        EXPECT_EQ(it.tipo, c.tipo) << c.texto;
        EXPECT_EQ(it.ayuda, u(c.ayuda)) << c.texto;
    }
    EXPECT_EQ(EvidenciasTrabajo::item(u("https://almacen.ejemplo.com/o/contrato.pdf")).texto, u("Archivo"));
    EXPECT_EQ(EvidenciasTrabajo::item(u("https://www.ejemplo.org/informe")).texto, u("Enlace"));
    // A text longer than any link is not even parsed.
    EXPECT_EQ(EvidenciasTrabajo::item(u("https://ejemplo.org/") + QString(5000, QLatin1Char('a'))).tipo, Tipo::nada);

    const struct {
        const char *texto;
        bool imagen;
    } extensiones[] = {{"a.jpg", true},  {"a.jpeg", true}, {"a.PNG", true},  {"a.heic", true}, {"a.heif", true},
                       {"a.gif", true},  {"a.webp", true}, {"a.bmp", false}, {"a.pdf", false}, {"jpg", false},
                       {"https://x.com/a.png#frag", true}, {"https://x.com/a.pdf?f=a.png", false}};
    for (const auto &c : extensiones)
        EXPECT_EQ(EvidenciasTrabajo::esImagen(u(c.texto)), c.imagen) << c.texto;
}

TEST(Evidencias, TresLugaresYLoQueSobra)
{
    ConPrefijo prefijo(u(kAlmacen));
    const QString pdf = u("https://almacen.ejemplo.com/o/a.pdf"), web = u("https://ejemplo.org/x"),
                  foto = u("https://ejemplo.org/f.jpg");
    const auto tipos = [](const EvidenciasTrabajo &ev) {
        QList<Tipo> r;
        for (const auto &it : ev.items())
            r << it.tipo;
        return r;
    };
    EXPECT_TRUE(EvidenciasTrabajo(QStringList{}).vacia());
    // Exactly three: no overflow chip.
    EXPECT_EQ(tipos(EvidenciasTrabajo({pdf, web, foto})), (QList<Tipo>{Tipo::archivo, Tipo::enlace, Tipo::imagen}));
    // Five: three and "+2", whatever the last two hold.
    const EvidenciasTrabajo cinco({pdf, web, foto, u("basura"), u("mailto:x@y.z")});
    ASSERT_EQ(cinco.items().size(), 4);
    EXPECT_EQ(cinco.items()[3].tipo, Tipo::resto);
    EXPECT_EQ(cinco.items()[3].texto, u("+2"));
    // A text that is no link still takes one of the three places: "+1" counts only the fourth.
    const EvidenciasTrabajo conBasura({u("no es un enlace"), pdf, web, foto});
    EXPECT_EQ(tipos(conBasura), (QList<Tipo>{Tipo::nada, Tipo::archivo, Tipo::enlace, Tipo::resto}));
    EXPECT_EQ(conBasura.items()[3].texto, u("+1"));
    EXPECT_TRUE(conBasura.items()[0].caja.isEmpty());
    // Laid out left to right 6.08 apart below a 3-point inset; a thumbnail is 84 × 56 and the
    // chips sit centred on it; only the chips act.
    const EvidenciasTrabajo tres({foto, pdf, web});
    const auto &it = tres.items();
    EXPECT_EQ(it[0].caja, QRectF(0, 3, 84, 56));
    EXPECT_DOUBLE_EQ(it[1].caja.left(), 84 + 6.08);
    EXPECT_DOUBLE_EQ(it[1].caja.center().y(), 3 + 28);
    EXPECT_DOUBLE_EQ(it[2].caja.left(), it[1].caja.right() + 6.08);
    EXPECT_DOUBLE_EQ(tres.tamano().height(), 59);
    EXPECT_FALSE(tres.activable(0));
    EXPECT_TRUE(tres.activable(1));
    EXPECT_TRUE(tres.activable(2));
    EXPECT_EQ(tres.itemEn(it[1].caja.center()), 1);
    EXPECT_EQ(tres.itemEn(QPointF(-1, 10)), -1);
    // Thousands of links: three looked at, the rest only counted.
    QStringList muchas;
    for (int i = 0; i < 5000; ++i)
        muchas << web;
    EXPECT_EQ(EvidenciasTrabajo(muchas).items().last().texto, u("+4997"));
}

TEST(LineaTiempo, FilasDeLasEntradas)
{
    QHash<QString, Persona> dir;
    dir.insert(u("p1"), Persona{u("p1"), u("Carla Gómez")});
    Persona soloHandle{u("p2"), QString()};
    soloHandle.handle = u("dani");
    dir.insert(u("p2"), soloHandle);
    const QDateTime cuando(QDate(2026, 3, 4), QTime(9, 30));
    const auto entrada = [&](const char *tipo, const char *accion, const char *nota, const char *uid, const char *nombre,
                             bool conHora) {
        EntradaActividad e;
        e.id = u(tipo) + u(uid);
        e.tipo = u(tipo);
        e.accion = u(accion);
        e.nota = u(nota);
        e.uid = u(uid);
        e.nombre = u(nombre);
        if (conHora)
            e.ts = cuando;
        return e;
    };
    const QString hora = fechaUI(cuando, true);
    const struct {
        EntradaActividad e;
        const char *icono;
        TaColor color;
        QString primera, segunda;
    } casos[] = {
        {entrada("creado", "", "", "p9", "Ana", true), "plus.circle", TaColor::marca(), u("Creó"), u("Ana · ") + hora},
        // The directory names its person whatever name the entry carries.
        {entrada("creado", "", "", "p1", "Jefa", true), "plus.circle", TaColor::marca(), u("Creó"), u("Carla Gómez · ") + hora},
        {entrada("comentado", "", "Va bien", "p1", "", true), "text.bubble", TaColor::marca(), u("Va bien"), u("Carla Gómez · ") + hora},
        {entrada("nudge", "estatus", "", "p2", "", true), "questionmark.bubble", TaColor::naranja(), u("Preguntó cómo va"),
         u("@dani · ") + hora},
        {entrada("nudge", "otra", "", "p9", "", false), "bell", TaColor::naranja(), u("Mandó un recordatorio"), u("Sin nombre")},
        {entrada("nudge", "avance", "", "p1", "", false), "chart.bar.fill", TaColor::cian(), u("Reportó avance"), u("Carla Gómez")},
        {entrada("raro", "", "", "p9", "Ana", false), "circle", TaColor::gris(), u("Actualizó"), u("Ana")},
        {entrada("completado", "", "", "p9", "Ana", false), "checkmark.circle", TaColor::verde(), u("Completó"), u("Ana")},
        {entrada("rechazado", "", "", "p9", "Ana", false), "hand.thumbsdown", TaColor::rojo(), u("Rechazó"), u("Ana")},
        {entrada("asignado", "", "", "p9", "Ana", false), "person.crop.circle.badge.checkmark", TaColor::morado(), u("Asignó"), u("Ana")},
    };
    for (const auto &c : casos) {
        const QList<LineaTiempoActividad::Fila> f = LineaTiempoActividad::filasDe({c.e}, dir);
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(f[0].icono, u(c.icono)) << c.e.id.toStdString();
        EXPECT_EQ(f[0].color, c.color) << c.e.id.toStdString();
        EXPECT_EQ(f[0].primera, c.primera) << c.e.id.toStdString();
        EXPECT_EQ(f[0].segunda, c.segunda) << c.e.id.toStdString();
    }
    // Hostile sizes: a note of many lines and a huge name are bounded before layout.
    EntradaActividad grande = entrada("comentado", "", "", "p9", "", false);
    grande.nota = QString(20000, QLatin1Char('x')) + u("\n\n\n");
    grande.nombre = QString(5000, QLatin1Char('n'));
    const LineaTiempoActividad::Fila f = LineaTiempoActividad::filasDe({grande}, dir)[0];
    EXPECT_LE(f.primera.size(), LineaTiempoActividad::kMaxNota + 1);
    EXPECT_FALSE(f.primera.contains(QLatin1Char('\n')));
    EXPECT_LE(f.segunda.size(), LineaTiempoActividad::kMaxNombre + 1);

    // Connectors join every row to the next; the last one has none, and no room below.
    LineaTiempoActividad linea;
    linea.resize(400, 10);
    linea.fijar(LineaTiempoActividad::filasDe({casos[0].e, casos[1].e, casos[2].e}, dir));
    EXPECT_TRUE(linea.conConector(0));
    EXPECT_TRUE(linea.conConector(1));
    EXPECT_FALSE(linea.conConector(2));
    EXPECT_EQ(linea.rectFila(2).height(), std::max(int(LineaTiempoActividad::kIcono), linea.rectFila(2).height()));
    EXPECT_EQ(linea.rectFila(0).height() - linea.rectFila(2).height(), 9);   // the 9.12 below all but the last
    EXPECT_EQ(linea.heightForWidth(400), linea.rectFila(2).bottom() + 1);
    LineaTiempoActividad sola;
    sola.fijar(LineaTiempoActividad::filasDe({casos[0].e}, dir));
    EXPECT_FALSE(sola.conConector(0));
}

namespace {

struct Puesto {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<TrabajoDetalle> columna;
    Puesto(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        columna = std::make_unique<TrabajoDetalle>(*modelo);
        columna->resize(760, 1400);
        columna->show();
    }
    DetalleTareaView *detalle() const { return qobject_cast<DetalleTareaView *>(columna->cuerpo()); }
    BitacoraTareaView *bitacora() const { return detalle() ? detalle()->findChild<BitacoraTareaView *>() : nullptr; }
};

struct BitacoraDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<Puesto> pa, pb;
    QStringList abiertos, enlaces;
    std::function<void(const QString &, const QString &)> abridorAntes = AdjuntoTrabajo::abridor();
    std::function<void(const QUrl &, QWidget *)> enlaceAntes = EvidenciasTrabajo::abridorEnlace();

    void SetUp() override
    {
        AdjuntoTrabajo::abridor() = [this](const QString &url, const QString &) { abiertos << url; };
        EvidenciasTrabajo::abridorEnlace() = [this](const QUrl &url, QWidget *) { enlaces << url.toString(); };
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        for (const char *id : {"t1", "t2"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/tareas/") + id,
                                   doc::mapa({{"titulo", "Preparar la feria"}, {"hecha", false}, {"estado", "Pendiente"},
                                              {"creadorUid", beto.toStdString()},
                                              {"responsables", doc::lista({beto.toStdString(), ana.toStdString()})},
                                              {"aceptacion", doc::mapa({{ana.toStdString(), "aceptada"}})}})));
        pa = std::make_unique<Puesto>(*e.db, ana, u("Ana Torres"));
        pb = std::make_unique<Puesto>(*otra.db, beto, u("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] {
            return pa->modelo->tareas().tarea("t1") && pb->modelo->tareas().tarea("t1") && pb->modelo->dir().personas().size() == 2;
        }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        AdjuntoTrabajo::abridor() = abridorAntes;
        EvidenciasTrabajo::abridorEnlace() = enlaceAntes;
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    void entrada(const std::string &tarea, const std::string &id, const char *tipo, qint64 ms, db::Value evidencias)
    {
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/" + tarea + "/actividad/" + id,
                               doc::mapa({{"tipo", tipo}, {"uid", beto.toStdString()}, {"nombre", "Beto Ruiz"},
                                          {"ts", db::Value(db::Timestamp::fromMillis(ms))}, {"evidencias", std::move(evidencias)}})));
    }
};

} // namespace

TEST_F(BitacoraDosSesiones, LoQueHaceElOtroLlegaALaLineaDeTiempo)
{
    ConPrefijo prefijo(u(kAlmacen));
    const qint64 antes = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    entrada("t1", "a1", "evidencia", antes,
            doc::lista({"https://almacen.ejemplo.com/o/acta.pdf", "https://www.ejemplo.org/feria", "no es un enlace",
                        "https://ejemplo.org/otra"}));
    entrada("t1", "a0", "creado", antes - 60000, doc::lista({}));

    pa->modelo->setTareaSel(u("t1"));
    ASSERT_TRUE(esperarQue([&] { return pa->bitacora() != nullptr; }));
    BitacoraTareaView *b = pa->bitacora();
    ASSERT_TRUE(esperarQue([&] { return b->estado() == u("lista") && b->linea()->filas().size() == 2; }));
    LineaTiempoActividad *l = b->linea();
    EXPECT_EQ(l->filas()[0].primera, u("Agregó evidencia"));
    EXPECT_EQ(l->filas()[0].segunda.left(12), u("Beto Ruiz · "));
    EXPECT_EQ(l->filas()[1].primera, u("Creó"));
    EXPECT_TRUE(l->conConector(0));
    EXPECT_FALSE(l->conConector(1));
    ASSERT_EQ(l->filas()[0].evidencias.items().size(), 4);
    EXPECT_EQ(l->filas()[0].evidencias.items()[3].texto, u("+1"));

    // Beto comments in his copy: Ana's log shows the entry his store wrote, newest first.
    pb->modelo->setTareaSel(u("t1"));
    ASSERT_TRUE(esperarQue([&] { return pb->detalle() && pb->detalle()->campoComentario(); }));
    pb->detalle()->campoComentario()->setFocus();
    pb->detalle()->campoComentario()->setPlainText(u("Llevo los carteles"));
    QTest::keyClick(pb->detalle()->campoComentario(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return l->filas().size() == 3; }));
    EXPECT_EQ(l->filas()[0].icono, u("text.bubble"));
    EXPECT_EQ(l->filas()[0].primera, u("Llevo los carteles"));
    EXPECT_TRUE(l->filas()[0].segunda.startsWith(u("Beto Ruiz")));
    EXPECT_TRUE(l->conConector(1));
    EXPECT_FALSE(l->conConector(2));

    // The painted chips: "Archivo" opens the viewer with the link as stored; "Enlace" goes
    // through the link filter; the thumbnail-less text between them does nothing.
    auto *area = pa->detalle()->findChild<QScrollArea *>();
    if (area)
        area->ensureWidgetVisible(l, 0, 0);
    QApplication::processEvents();
    const QRect archivo = l->rectEvidencia(1, 0), enlace = l->rectEvidencia(1, 1);
    ASSERT_FALSE(archivo.isEmpty());
    EXPECT_EQ(l->evidenciaEn(1, archivo.center()), 0);
    QTest::mouseClick(l, Qt::LeftButton, {}, archivo.center());
    EXPECT_EQ(abiertos, QStringList{u("https://almacen.ejemplo.com/o/acta.pdf")});
    QTest::mouseClick(l, Qt::LeftButton, {}, enlace.center());
    EXPECT_EQ(enlaces, QStringList{u("https://www.ejemplo.org/feria")});
    QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(enlace.right() + 30, enlace.center().y()));
    EXPECT_EQ(abiertos.size() + enlaces.size(), 2);

    // Only the exposed rows are painted.
    l->repaint(l->rectFila(0));
    EXPECT_EQ(l->filasPintadas(), 1);
    capturarPng(b, u("bitacora-tarea-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    capturarPng(b, u("bitacora-tarea-oscuro"));
}

TEST_F(BitacoraDosSesiones, SinActividadYUnaLecturaRechazada)
{
    pa->modelo->setTareaSel(u("t2"));
    ASSERT_TRUE(esperarQue([&] { return pa->bitacora() && pa->bitacora()->estado() != u("cargando"); }));
    EXPECT_EQ(pa->bitacora()->estado(), u("vacio"));
    auto *vacio = pa->bitacora()->findChild<QLabel *>(u("bitacoraTarea.vacio"));
    ASSERT_NE(vacio, nullptr);
    EXPECT_EQ(vacio->text(), u("Sin actividad todavía"));
    // As tall as the loading row it took the place of (its height read from that row).
    EXPECT_EQ(vacio->minimumHeight(), TaCargandoFila(u("Cargando la actividad…")).sizeHint().height());
    // The timeline's captions are the design's 11 and 10 points, on the scale of the text around
    // them (taFuente's); taken as Qt points they were larger than the detail's body text.
    const auto pixeles = [](const QFont &f) { return QFontInfo(f).pixelSize(); };
    EXPECT_EQ(pixeles(vacio->font()), pixeles(TaPintura::fuente(11)));
    LineaTiempoActividad linea;
    EXPECT_EQ(pixeles(linea.fuentePrimera()), pixeles(TaPintura::fuente(11)));
    EXPECT_EQ(pixeles(linea.fuenteSegunda()), pixeles(TaPintura::fuente(10)));
    EXPECT_LT(pixeles(linea.fuentePrimera()), pixeles(taFuente(TaEstilo::cuerpo)));

    // A company Ana is not in: the read is refused, the panel says so and offers a retry, which
    // loads again and comes back to the panel.
    TareasStore ajena(*e.db);
    ajena.ponerSesion(ana, u("Ana"));
    ajena.start(u("e2"));
    BitacoraTareaView b(ajena, u("t9"), {});
    EXPECT_EQ(b.estado(), u("cargando"));
    ASSERT_TRUE(esperarQue([&] { return b.estado() == u("error"); }));
    auto *error = b.findChild<TaErrorFila *>(u("bitacoraTarea.error"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(*b.actividad().errorMsg(),
              u("El servidor no dejó leer la actividad. No es tu cuenta: hay que revisarlo de nuestro lado."));
    QPushButton *reintentar = error->botonReintentar();
    ASSERT_NE(reintentar, nullptr);
    reintentar->click();
    EXPECT_EQ(b.estado(), u("cargando"));
    EXPECT_TRUE(esperarQue([&] { return b.estado() == u("error"); }));

    // Without a started store nothing is read: it stays loading.
    TareasStore sinEmpezar(*e.db);
    BitacoraTareaView quieta(sinEmpezar, u("t1"), {});
    EXPECT_EQ(quieta.estado(), u("cargando"));
    EXPECT_NE(quieta.findChild<QWidget *>(), nullptr);
}

// A task after a task in the same detail keeps its log and shows the new task's entries in it, the
// one a detail opened on that task shows, pixel for pixel; and back. A log the cache holds (a task
// seen before) is shown at once, with nothing made anew in the log's section (the timeline takes
// the rows in place; each widget shown makes Qt ask the display server where the pointer is); one
// it does not hold goes through its loading row, as a new log does.
TEST_F(BitacoraDosSesiones, OtraTareaMuestraSuBitacoraEnLaMisma)
{
    const qint64 antes = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    entrada("t1", "a0", "creado", antes - 60000, doc::lista({}));
    entrada("t1", "a1", "evidencia", antes, doc::lista({"https://www.ejemplo.org/feria"}));
    entrada("t2", "b0", "creado", antes - 120000, doc::lista({}));
    const struct {
        const char *tarea;
        int filas;
        const char *primera;
        bool vista;   // seen before in this session
    } pasos[] = {{"t2", 1, "Creó", false}, {"t1", 2, "Agregó evidencia", false}, {"t2", 1, "Creó", true}, {"t1", 2, "Agregó evidencia", true}};
    QPointer<BitacoraTareaView> anterior;   // null once it is gone
    const BitacoraTareaView *ultima = nullptr;
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.tarea);
        std::unique_ptr<MostradosBajoVisibles> mostrados;
        GrupoTrabajo *seccion = pa->detalle() ? pa->detalle()->grupo(u("ACTIVIDAD")) : nullptr;
        if (seccion)
            mostrados = std::make_unique<MostradosBajoVisibles>(seccion);
        pa->modelo->setTareaSel(u(p.tarea));
        ASSERT_TRUE(esperarQue([&] {
            BitacoraTareaView *b = pa->bitacora();
            return b && b->estado() == u("lista") && b->linea()->filas().size() == p.filas &&
                   pa->detalle()->tarea().id == u(p.tarea);
        }));
        QTest::qWait(30);
        BitacoraTareaView *b = pa->bitacora();
        EXPECT_EQ(b->linea()->filas()[0].primera, u(p.primera));
        if (ultima && seccion == pa->detalle()->grupo(u("ACTIVIDAD"))) {
            EXPECT_TRUE(anterior && b == ultima) << "otra bitácora para otra tarea";
            if (p.vista) {
                EXPECT_TRUE(mostrados->mostrados.isEmpty()) << qPrintable(mostrados->nombres().join(u(" ")));
            }
        }
        anterior = b;
        ultima = b;
        Puesto fresco(*e.db, ana, u("Ana Torres"));
        fresco.modelo->setTareaSel(u(p.tarea));
        ASSERT_TRUE(esperarQue([&] {
            return fresco.bitacora() && fresco.bitacora()->estado() == u("lista") && fresco.bitacora()->linea()->filas().size() == p.filas;
        }));
        esperarQue([&] { return b->size() == fresco.bitacora()->size() && b->grab().toImage() == fresco.bitacora()->grab().toImage(); }, 5000);
        EXPECT_EQ(b->size(), fresco.bitacora()->size());
        EXPECT_TRUE(b->grab().toImage() == fresco.bitacora()->grab().toImage()) << "la bitácora no es la de un detalle nuevo";
    }
}
