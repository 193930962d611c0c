// The task detail of two people on one real embedded service, each with the app's own clients,
// the work model and the detail column: Beto adds Ana to his task from the people menu, Ana's
// detail offers "Aceptar" and she accepts; she comments and reports progress with a nudge; both
// add subtasks at once and neither loses the other's; the due date, a reminder, the state and the
// focus timer go through the store; attachments upload one after another, each failed file listed
// with its own retry, a cancel ends the batch. Captures in light and dark.
#include "DosPersonasTrabajo.h"
#include "work/TrabajoModelo.h"
#include "work/detalle/DetalleTareaView.h"
#include "work/detalle/TrabajoDetalle.h"
#include "work/detalle/PiezasDetalle.h"
#include "work/kit/FilasTrabajo.h"

#include "SubidaFalsa.h"

#include "model/Documentos.h"
#include "support/CapturaPng.h"
#include "support/RelojFalso.h"
#include "support/ServicioDePrueba.h"

#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaPastilla.h"

#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct Puesto {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<TrabajoDetalle> columna;
    Puesto(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        columna = std::make_unique<TrabajoDetalle>(*modelo);
        columna->setSubidas([] {
            auto s = std::make_unique<SubidaFalsa>();
            SubidaFalsa::ultima = s.get();
            return s;
        });
        columna->resize(760, 1400);
        columna->show();
    }
    DetalleTareaView *detalle() const { return qobject_cast<DetalleTareaView *>(columna->cuerpo()); }
};

// The child of that name that is shown (a replaced section waits for its deletion, hidden).
template <class T>
T *mostrado(QWidget *raiz, const QString &nombre)
{
    for (T *w : raiz->findChildren<T *>(nombre))
        if (w->isVisibleTo(raiz))
            return w;
    return nullptr;
}

QAction *accion(QMenu *m, const QString &texto)
{
    if (!m)
        return nullptr;
    for (QAction *a : m->actions()) {
        if (a->text() == texto)
            return a;
        if (a->menu())
            if (QAction *b = accion(a->menu(), texto))
                return b;
    }
    return nullptr;
}

struct DetalleDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<Puesto> pa, pb;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        ASSERT_TRUE(e.escribir("empresas/e1/tareas/t1",
                               doc::mapa({{"titulo", "Preparar la feria"},
                                          {"descripcion", "Montar el **puesto** el viernes.\nLlevar carteles y mesas."},
                                          {"hecha", false},
                                          {"estado", "Pendiente"},
                                          {"creadorUid", beto.toStdString()},
                                          {"responsables", doc::lista({beto.toStdString()})},
                                          {"ts", db::Value(db::Timestamp::fromMillis(QDateTime::currentMSecsSinceEpoch()))}})));
        pa = std::make_unique<Puesto>(*e.db, ana, QStringLiteral("Ana Torres"));
        pb = std::make_unique<Puesto>(*otra.db, beto, QStringLiteral("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] { return pb->modelo->tareas().tarea("t1") && pb->modelo->dir().personas().size() == 2; }));
        pb->modelo->setTareaSel(QStringLiteral("t1"));
        // The detail comes with every section, those under the first screen too.
        ASSERT_TRUE(esperarQue([&] { return pb->detalle() && pb->detalle()->grupo(QStringLiteral("COMENTARIOS")); }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    db::Value campo(std::string_view k)
    {
        auto d = e.leer("empresas/e1/tareas/t1");
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    Tarea guardada()
    {
        auto d = e.leer("empresas/e1/tareas/t1");
        return d ? mapearTarea("t1", d->fields()) : Tarea{};
    }
    QStringList notas()
    {
        auto r = e.servicio().consultarAhora(service::Identidad::delServidor(),
                                             db::Query(db::Path::parse("empresas/e1/tareas/t1/actividad").value()));
        QStringList l;
        for (const db::Document &d : r.ok() ? *r : std::vector<db::Document>{})
            if (const db::Value *v = d.get("nota"); v && v->isString())
                l << QString::fromStdString(v->stringValue());
        return l;
    }
};

} // namespace

TEST_F(DetalleDosSesiones, AsignarAceptarComentarAvisarYSubtareasALaVez)
{
    DetalleTareaView *db = pb->detalle();
    // The eleven sections, in order (the record shows: the task has a creation time).
    QStringList titulos;
    for (GrupoTrabajo *g : db->panel()->columna()->findChildren<GrupoTrabajo *>(QString(), Qt::FindDirectChildrenOnly))
        titulos << g->objectName().mid(6);
    EXPECT_EQ(titulos, (QStringList{"ESTADO", "PROGRAMACIÓN", "PERSONAS", "CONTEXTO", "ENFOQUE", "SUBTAREAS", "RECORDATORIOS",
                                    "ADJUNTOS", "REGISTRO", "ACTIVIDAD", "COMENTARIOS"}));

    // Beto adds Ana as a responsible from the people menu.
    QMenu *menu = db->menuReparto(ListaGenteTarea::responsables);
    ASSERT_TRUE(menu);
    QAction *anaEnMenu = accion(menu, QStringLiteral("Ana Torres"));
    ASSERT_TRUE(anaEnMenu);
    anaEnMenu->trigger();
    ASSERT_TRUE(esperarQue([&] { return guardada().responsables.contains(ana); }));
    EXPECT_EQ(guardada().aceptacion.value(ana), QStringLiteral("pendiente"));

    // Ana's copy: the detail offers "Aceptar" and "Rechazar" first.
    ASSERT_TRUE(esperarQue([&] { return pa->modelo->tareas().tarea("t1") != nullptr; }));
    pa->modelo->setTareaSel(QStringLiteral("t1"));
    ASSERT_TRUE(esperarQue([&] { return pa->detalle() && pa->detalle()->botonBarra(QStringLiteral("Aceptar")); }));
    DetalleTareaView *da = pa->detalle();
    EXPECT_TRUE(da->botonBarra(QStringLiteral("Rechazar")));
    EXPECT_FALSE(da->botonBarra(QStringLiteral("Comenzar")));
    capturarPng(pa->columna.get(), "detalle_tarea_por_aceptar_claro");
    QTest::mouseClick(da->botonBarra(QStringLiteral("Aceptar")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardada().aceptacion.value(ana) == QLatin1String("aceptada"); }));
    // Her strip drops the answer and offers "Comenzar"; Beto's detail sees the answer.
    ASSERT_TRUE(esperarQue([&] { return pa->detalle()->botonBarra(QStringLiteral("Comenzar")) != nullptr; }));
    EXPECT_FALSE(pa->detalle()->botonBarra(QStringLiteral("Aceptar")));
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().aceptacion.value(ana) == QLatin1String("aceptada"); }));
    EXPECT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Aceptó la tarea asignada")); }));

    // Ana comments; Return sends it, and Beto reads it.
    da = pa->detalle();
    // Its send button, off while nothing is written, says why.
    QToolButton *enviar = da->findChild<QToolButton *>(QStringLiteral("enviarComentario"));
    ASSERT_TRUE(enviar);
    EXPECT_FALSE(enviar->isEnabled());
    EXPECT_EQ(enviar->toolTip(), QStringLiteral("Escribe un comentario para enviarlo"));
    da->campoComentario()->setFocus();
    da->campoComentario()->setPlainText(QStringLiteral("  Voy con ello  "));
    EXPECT_TRUE(enviar->isEnabled());
    EXPECT_EQ(enviar->toolTip(), QStringLiteral("Comentar (Intro)"));
    QTest::keyClick(da->campoComentario(), Qt::Key_Return);
    EXPECT_TRUE(da->campoComentario()->toPlainText().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().comentarios.size() == 1; }));
    EXPECT_EQ(pb->detalle()->tarea().comentarios[0].texto, QStringLiteral("Voy con ello"));
    EXPECT_EQ(pb->detalle()->grupo(QStringLiteral("COMENTARIOS"))->findChildren<QWidget *>(QStringLiteral("comentario")).size(), 1);

    // Ana reports progress with a nudge to Beto.
    QToolButton *avance = pa->detalle()->botonBarra(QStringLiteral("Reportar avance"));
    ASSERT_TRUE(avance);
    EXPECT_EQ(avance->toolTip(), QStringLiteral("Avisar de tu avance a 1 persona"));
    QTest::mouseClick(avance, Qt::LeftButton);
    EXPECT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Reportó avance de esta tarea")); }));

    // Both write a subtask at the same moment, each from the record his copy holds.
    pa->detalle()->campoSubtarea()->setText(QStringLiteral("Carteles"));
    pb->detalle()->campoSubtarea()->setText(QStringLiteral("Mesas"));
    pa->detalle()->agregarSub();
    pb->detalle()->agregarSub();
    ASSERT_TRUE(esperarQue([&] { return guardada().subtareas.size() == 2; }));
    ASSERT_TRUE(esperarQue([&] { return pa->detalle()->tarea().subtareas.size() == 2 && pb->detalle()->tarea().subtareas.size() == 2; }));
    // Ana ticks one on its painted tick; Beto dates the other from its menu at once.
    const auto filaA = pa->detalle()->grupo(QStringLiteral("SUBTAREAS"))->findChildren<QAbstractButton *>(QStringLiteral("tickSubtarea"));
    ASSERT_EQ(filaA.size(), 2);
    QTest::mouseClick(filaA[0], Qt::LeftButton);
    QMenu sub;
    const Subtarea segunda = pb->detalle()->tarea().subtareas[1];
    // (the menu as the row builds it)
    const auto opciones = pb->detalle()->grupo(QStringLiteral("SUBTAREAS"))->findChildren<QToolButton *>(QStringLiteral("opcionesSubtarea"));
    ASSERT_EQ(opciones.size(), 2);
    emit opciones[1]->menu()->aboutToShow();
    QAction *manana = accion(opciones[1]->menu(), QStringLiteral("Mañana"));
    ASSERT_TRUE(manana);
    manana->trigger();
    ASSERT_TRUE(esperarQue([&] {
        const Tarea t = guardada();
        return t.subtareas.size() == 2 && t.subtareas[0].hecha && t.subtareas[1].venceTs;
    }));
    EXPECT_EQ(guardada().subtareas[1].id, segunda.id);
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().subtareas.size() == 2 && pb->detalle()->tarea().subtareas[0].hecha; }));
    EXPECT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(pb->detalle(), QStringLiteral("cuentaSubtareas"));
        return l && l->text() == QStringLiteral("1/2");
    }));
    EXPECT_TRUE(notas().contains(QStringLiteral("Añadió la subtarea: Carteles")));
    EXPECT_TRUE(notas().contains(QStringLiteral("Añadió la subtarea: Mesas")));

    // A reminder from the presets; the date moved to tomorrow from the scheduling menu.
    ASSERT_TRUE(esperarQue([&] { return mostrado<QToolButton>(pb->detalle(), QStringLiteral("anadirRecordatorio")) != nullptr; }));
    auto *anadirRec = mostrado<QToolButton>(pb->detalle(), QStringLiteral("anadirRecordatorio"));
    ASSERT_TRUE(anadirRec);
    accion(anadirRec->menu(), QStringLiteral("Cada día 9:00"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return guardada().recordatorios.size() == 1; }));
    ASSERT_TRUE(esperarQue([&] { return mostrado<QToolButton>(pb->detalle(), QStringLiteral("cambiarFecha")) != nullptr; }));
    auto *cambiar = mostrado<QToolButton>(pb->detalle(), QStringLiteral("cambiarFecha"));
    accion(cambiar->menu(), QStringLiteral("Mañana"))->trigger();
    ASSERT_TRUE(esperarQue([&] { return guardada().venceTs.has_value(); }));
    EXPECT_EQ(guardada().venceTs->time(), QTime(9, 0));
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().venceTs.has_value(); }));
    // The place, saved trimmed.
    pb->detalle()->campoLugar()->setText(QStringLiteral("  Plaza Mayor "));
    pb->detalle()->guardarLugar();
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().ubicacion == QLatin1String("Plaza Mayor"); }));
    EXPECT_EQ(pb->detalle()->campoLugar()->text(), QStringLiteral("  Plaza Mayor "));   // the field keeps what was typed

    ASSERT_TRUE(esperarQue([&] { return pa->detalle()->tarea().recordatorios.size() == 1 && pa->detalle()->tarea().venceTs; }));
    // The other copy's field takes the place showing its start (a long one is cut at its end).
    ASSERT_TRUE(esperarQue([&] { return pa->detalle()->campoLugar()->text() == QLatin1String("Plaza Mayor"); }));
    EXPECT_EQ(pa->detalle()->campoLugar()->cursorPosition(), 0);
    capturarPng(pa->columna.get(), "detalle_tarea_claro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(50);
    capturarPng(pa->columna.get(), "detalle_tarea_oscuro");
    capturarPng(pb->columna.get(), "detalle_tarea_beto_oscuro");
}

// The place field takes its row's room after the label: a click just past "Lugar" lands in it
// and a long place shows as much as the row holds (it kept a line edit's own width at the row's
// end, beside an empty stretch).
TEST_F(DetalleDosSesiones, ElLugarOcupaSuFila)
{
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    DetalleTareaView d(guardada(), e);
    d.resize(700, 1200);
    d.show();
    girar(20);
    QLineEdit *campo = d.campoLugar();
    ASSERT_TRUE(campo && campo->isVisibleTo(&d));
    FilaTrabajo *fila = nullptr;
    for (QWidget *w = campo->parentWidget(); w && !fila; w = w->parentWidget())
        fila = qobject_cast<FilaTrabajo *>(w);
    ASSERT_TRUE(fila);
    const QRect etiqueta(fila->etiqueta()->mapTo(fila, QPoint(0, 0)), fila->etiqueta()->size());
    const QRect rectCampo(campo->mapTo(fila, QPoint(0, 0)), campo->size());
    // From the label's end (and the row's spacing) to the row's right margin.
    EXPECT_LE(rectCampo.left(), etiqueta.right() + 1 + 9 + 2) << rectCampo.left() << " " << etiqueta.right();
    EXPECT_GE(rectCampo.right(), fila->width() - 9 - 2) << rectCampo.right() << " " << fila->width();
    const QPoint justoTras = campo->mapFrom(fila, QPoint(etiqueta.right() + 20, rectCampo.center().y()));
    ASSERT_TRUE(campo->rect().contains(justoTras));
    QTest::mouseClick(campo, Qt::LeftButton, {}, justoTras);
    EXPECT_TRUE(campo->hasFocus());
    QTest::keyClicks(campo, QStringLiteral("Mercado de San Juan"));
    girar(10);
    auto *guardar = fila->findChild<QPushButton *>(QStringLiteral("guardarLugar"));
    ASSERT_TRUE(guardar && guardar->isVisibleTo(fila));
    // With its button shown the field still fills the row up to it.
    const QRect rectGuardar(guardar->mapTo(fila, QPoint(0, 0)), guardar->size());
    EXPECT_GE(campo->mapTo(fila, QPoint(campo->width(), 0)).x(), rectGuardar.left() - 12);
    EXPECT_LE(campo->mapTo(fila, QPoint(0, 0)).x(), etiqueta.right() + 1 + 9 + 2);
    // The strip of actions keeps its margin: "Comenzar" no longer touches the column's edge.
    auto *comenzar = d.botonBarra(QStringLiteral("Comenzar"));
    ASSERT_NE(comenzar, nullptr);
    EXPECT_EQ(comenzar->pos(), QPoint(12, 6));
    capturarPng(&d, "detalle_tarea_lugar");
}

// A title another member wrote as one word of 100,000 characters: the detail keeps to its column
// (the title is clipped), where its label asked for some 4,600 points across.
TEST_F(DetalleDosSesiones, UnTituloSinEspaciosNoEnsanchaElDetalle)
{
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    Tarea t = guardada();
    t.titulo = QString(100000, QLatin1Char('W'));
    DetalleTareaView d(t, e);
    d.resize(700, 1200);
    d.show();
    girar(20);
    auto *titulo = d.findChild<QLabel *>(QStringLiteral("tituloTarea"));
    ASSERT_NE(titulo, nullptr);
    EXPECT_LE(d.minimumSizeHint().width(), 700);
    EXPECT_LE(titulo->mapTo(&d, QPoint(titulo->width(), 0)).x(), d.width());
    EXPECT_EQ(d.width(), 700);
}

// An origin another member wrote, of 100,000 characters: its chip in the context group shows a
// chip's worth of it and the detail keeps to a narrow column (its 80 characters pushed every
// row's value out of sight, past the column's right edge).
TEST_F(DetalleDosSesiones, UnOrigenLargoNoEnsanchaElDetalle)
{
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    Tarea t = guardada();
    t.origen = QString(100000, QLatin1Char('W'));
    DetalleTareaView d(t, e);
    d.resize(560, 1200);
    d.show();
    girar(20);
    EXPECT_LE(d.minimumSizeHint().width(), 560);
    EXPECT_EQ(d.width(), 560);
    bool visto = false;
    for (TaPastilla *p : d.findChildren<TaPastilla *>())
        if (p->texto().startsWith(QStringLiteral("WWW"))) {
            visto = true;
            EXPECT_LE(p->texto().size(), piezas::kTopeChip + 1) << p->texto().size();
            EXPECT_LE(p->mapTo(&d, QPoint(p->width(), 0)).x(), d.width());
        }
    EXPECT_TRUE(visto);
}

// The priority picker shows which one is chosen in light and dark: the chosen segment is drawn
// in the brand colour, the others not (in the dark the three looked alike). A click on another
// changes the task's priority.
TEST_F(DetalleDosSesiones, LaPrioridadElegidaSeVeEnClaroYOscuro)
{
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    Tarea t = guardada();
    t.prioridad = QStringLiteral("Media");
    for (const TaApariencia::Modo modo : {TaApariencia::Modo::Claro, TaApariencia::Modo::Oscuro}) {
        TaApariencia::compartida().setModo(modo);
        DetalleTareaView d(t, e);
        d.resize(700, 1200);
        d.show();
        girar(20);
        auto *selector = d.findChild<QWidget *>(QStringLiteral("selectorPrioridad"));
        ASSERT_TRUE(selector);
        const QList<QToolButton *> botones = selector->findChildren<QToolButton *>();
        ASSERT_EQ(botones.size(), 3);
        const QColor marca = TaColor::marca().actual();
        for (QToolButton *b : botones) {
            const QImage img = b->grab().toImage();
            int deMarca = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    deMarca += std::abs(c.red() - marca.red()) + std::abs(c.green() - marca.green()) + std::abs(c.blue() - marca.blue()) < 60;
                }
            EXPECT_EQ(b->isChecked(), b->text() == QLatin1String("Media")) << b->text().toStdString();
            if (b->isChecked())
                EXPECT_GT(deMarca, 10) << int(modo);
            else
                EXPECT_EQ(deMarca, 0) << b->text().toStdString() << " " << int(modo);
        }
    }
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    DetalleTareaView d(guardada(), e);
    d.show();
    girar(20);
    for (QToolButton *b : d.findChild<QWidget *>(QStringLiteral("selectorPrioridad"))->findChildren<QToolButton *>())
        if (b->text() == QLatin1String("Alta"))
            QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardada().prioridad == QLatin1String("Alta"); }));
}

TEST_F(DetalleDosSesiones, EstadoTituloYCandados)
{
    DetalleTareaView *d = pb->detalle();
    // Moving an open task between open states writes the state and logs nothing.
    d->fijarEstado(QStringLiteral("En progreso"));
    ASSERT_TRUE(esperarQue([&] { return guardada().estado == QLatin1String("En progreso"); }));
    // The title edited in place: blanks end editing and write nothing; a padded title is trimmed.
    d->empezarEdicionTitulo();
    d->campoTitulo()->setText(QStringLiteral("   "));
    d->guardarTitulo();
    d->empezarEdicionTitulo();
    d->campoTitulo()->setText(QStringLiteral("  Feria de invierno \n"));
    QTest::keyClick(d->campoTitulo(), Qt::Key_Return);
    ASSERT_TRUE(esperarQue([&] { return guardada().titulo == QLatin1String("Feria de invierno"); }));
    EXPECT_TRUE(esperarQue([&] { return notas().count(QStringLiteral("Cambió el título")) == 1; }));
    EXPECT_FALSE(notas().contains(QStringLiteral("Reabrió la tarea")));

    // "Completada" goes to the host's closing flow (the delivery sheet asks first).
    ASSERT_TRUE(esperarQue([&] { return pb->detalle()->tarea().titulo == QLatin1String("Feria de invierno"); }));
    pb->detalle()->fijarEstado(QStringLiteral("Completada"));
    EXPECT_TRUE(pb->modelo->tareaAEntregar().has_value());
    EXPECT_FALSE(guardada().hecha);

    // A refused gesture reaches the host's notice and writes nothing.
    QString aviso;
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    e.bloqueoDeGesto = [](const QString &g) -> std::optional<QString> {
        if (g == QLatin1String("tarea.subtareas") || g == QLatin1String("tarea.repetir"))
            return QStringLiteral("Tu puesto no permite tareas avanzadas.");
        return std::nullopt;
    };
    e.onBloqueo = [&](const QString &m) { aviso = m; };
    DetalleTareaView propia(guardada(), e);
    propia.resize(700, 1200);
    propia.show();
    // Every section is there with the view, those under the first screen too: its first frame
    // is complete, nothing comes on a later turn to grow the column.
    EXPECT_TRUE(propia.grupo(QStringLiteral("PERSONAS")));
    EXPECT_TRUE(propia.grupo(QStringLiteral("SUBTAREAS")));
    EXPECT_TRUE(propia.grupo(QStringLiteral("COMENTARIOS")));
    girar(20);
    EXPECT_TRUE(propia.grupo(QStringLiteral("SUBTAREAS")));
    EXPECT_FALSE(propia.botonBarra(QStringLiteral("Subtarea")));
    const auto candados = propia.findChildren<QToolButton *>(QStringLiteral("candado"));
    ASSERT_EQ(candados.size(), 2);   // the recurrence and the subtask composer
    EXPECT_EQ(candados[0]->text(), QStringLiteral("Una vez"));
    QTest::mouseClick(candados[0], Qt::LeftButton);
    EXPECT_EQ(aviso, QStringLiteral("Tu puesto no permite tareas avanzadas."));
    propia.campoSubtarea()->setText(QStringLiteral("No debe entrar"));
    propia.agregarSub();
    girar(100);
    EXPECT_TRUE(guardada().subtareas.isEmpty());
}

TEST_F(DetalleDosSesiones, UnaVersionNuevaSoloRehaceLasSeccionesQueCambian)
{
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    Tarea t = guardada();
    t.subtareas.append({QStringLiteral("s1"), QStringLiteral("Mesas"), false, {}, {}, {}});
    DetalleTareaView d(t, e);
    d.resize(700, 1200);
    d.show();
    girar(20);
    QPointer<GrupoTrabajo> subtareas = d.grupo(QStringLiteral("SUBTAREAS"));
    QPointer<GrupoTrabajo> comentarios = d.grupo(QStringLiteral("COMENTARIOS"));
    QPointer<GrupoTrabajo> personas = d.grupo(QStringLiteral("PERSONAS"));
    // A comment arrives: the comments are drawn again, the subtasks and the people stay.
    ComentarioTarea c;
    c.uid = ana;
    c.nombre = QStringLiteral("Ana Torres");
    c.texto = QStringLiteral("Llevo los carteles");
    t.comentarios.append(c);
    d.campoSubtarea()->setText(QStringLiteral("a medio escribir"));
    d.campoSubtarea()->setFocus();
    d.fijar(t, e);
    girar(20);
    EXPECT_EQ(d.grupo(QStringLiteral("SUBTAREAS")), subtareas.data());
    EXPECT_EQ(d.grupo(QStringLiteral("PERSONAS")), personas.data());
    EXPECT_NE(d.grupo(QStringLiteral("COMENTARIOS")), comentarios.data());
    EXPECT_EQ(d.campoSubtarea()->text(), QStringLiteral("a medio escribir"));
    // A subtask ticked elsewhere: now the subtasks are drawn again, the typed text and the focus stay.
    t.subtareas[0].hecha = true;
    d.fijar(t, e);
    girar(20);
    EXPECT_NE(d.grupo(QStringLiteral("SUBTAREAS")), subtareas.data());
    EXPECT_EQ(d.campoSubtarea()->text(), QStringLiteral("a medio escribir"));
    EXPECT_TRUE(d.campoSubtarea()->isVisibleTo(&d));
    // A change of appearance draws everything again.
    personas = d.grupo(QStringLiteral("PERSONAS"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    girar(20);
    EXPECT_NE(d.grupo(QStringLiteral("PERSONAS")), personas.data());
}

TEST_F(DetalleDosSesiones, ElCronometroGuardaAlDetenerYAlCerrar)
{
    RelojFalso reloj(QDateTime::currentDateTime());
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    e.onCerrar = nullptr;
    auto d = std::make_unique<DetalleTareaView>(guardada(), e, reloj);
    d->resize(700, 1200);
    d->show();
    QToolButton *enfocarme = d->botonBarra(QStringLiteral("Enfocarme"));
    ASSERT_TRUE(enfocarme);
    EXPECT_EQ(enfocarme->toolTip(), QStringLiteral("Empieza la tarea y cronometra el tiempo que le dedicas"));
    QTest::mouseClick(enfocarme, Qt::LeftButton);
    // Starting a pending task starts it.
    ASSERT_TRUE(esperarQue([&] { return guardada().estado == QLatin1String("En progreso"); }));
    EXPECT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Comenzó la tarea")); }));
    reloj.avanzar(65'000);
    EXPECT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(d.get(), QStringLiteral("relojEnfoque"));
        return l && l->text() == QStringLiteral("1:05");
    }));
    EXPECT_EQ(mostrado<QWidget>(d.get(), QStringLiteral("chipAcumulado"))->accessibleName(), QStringLiteral("Acumulado 1:05"));
    EXPECT_EQ(reloj.pendientes(), 1);   // one tick waits, only while running
    d->detenerEnfoque();
    ASSERT_TRUE(esperarQue([&] { return guardada().tiempoSegundos == 65; }));
    reloj.avanzar(5'000);
    EXPECT_EQ(reloj.pendientes(), 0);   // idle: nothing ticks
    // Idle, the clock shows the task's total once the store brings it back.
    d->fijar(guardada(), e);
    girar(20);
    EXPECT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(d.get(), QStringLiteral("relojEnfoque"));
        return l && l->text() == QStringLiteral("1:05");
    }));
    EXPECT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(d.get(), QStringLiteral("leyendaEnfoque"));
        return l && l->text() == QStringLiteral("Total dedicado");
    }));
    // A new version keeps the place the user was reading.
    girar(20);
    ASSERT_GE(d->panel()->verticalScrollBar()->maximum(), 300);
    d->panel()->verticalScrollBar()->setValue(300);
    d->fijar(guardada(), e);
    girar(50);
    EXPECT_EQ(d->panel()->verticalScrollBar()->value(), 300);
    // Running for 10 s and closing the detail adds the 10 s.
    d->alternarEnfoque();
    reloj.avanzar(10'000);
    d.reset();
    ASSERT_TRUE(esperarQue([&] { return guardada().tiempoSegundos == 75; }));
}

TEST_F(DetalleDosSesiones, LosAdjuntosSubenUnoTrasOtroYCadaFalloTieneSuReintento)
{
    QTemporaryDir dir;
    const auto archivo = [&](const char *nombre) {
        QFile f(dir.filePath(QString::fromLatin1(nombre)));
        f.open(QIODevice::WriteOnly);
        f.write("abc");
        return QUrl::fromLocalFile(f.fileName());
    };
    DetalleTareaView *d = pb->detalle();
    EXPECT_TRUE(d->puedeAdjuntar());
    ASSERT_TRUE(SubidaFalsa::ultima);
    SubidaFalsa &subida = *SubidaFalsa::ultima;
    subida.libres = 0;
    // A web link is dropped from the batch; the two files go in order.
    d->encolarAdjuntos({archivo("uno.txt"), QUrl(QStringLiteral("https://ejemplo.com/x")), archivo("dos.txt")});
    EXPECT_FALSE(d->puedeAdjuntar());   // one at a time: a second batch is refused meanwhile
    ASSERT_TRUE(esperarQue([&] { return mostrado<QLabel>(d, QStringLiteral("cuentaSubida")) != nullptr; }));
    EXPECT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(d, QStringLiteral("cuentaSubida"));
        return l && l->text() == QStringLiteral("Subiendo 1 de 2…");
    }));
    subida.libres = 1;
    ASSERT_TRUE(esperarQue([&] {
        QLabel *l = mostrado<QLabel>(d, QStringLiteral("cuentaSubida"));
        return l && l->text() == QStringLiteral("Subiendo 2 de 2…");
    }));
    subida.libres = 1000;
    ASSERT_TRUE(esperarQue([&] { return guardada().adjuntos.size() == 2; }));
    EXPECT_EQ(guardada().adjuntos[0].nombre, QStringLiteral("uno.txt"));
    EXPECT_EQ(guardada().adjuntos[1].nombre, QStringLiteral("dos.txt"));
    ASSERT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Adjuntó dos.txt")); }));
    // Failures in a batch: every other file is still sent and logged; each failed one is listed
    // with its name, its reason and its own retry.
    d->encolarAdjuntos({archivo("tres.txt"), archivo("falla.txt"), archivo("cuatro.txt"), archivo("falla-dos.txt")});
    ASSERT_TRUE(esperarQue([&] { return guardada().adjuntos.size() == 4 && d->puedeAdjuntar(); }));
    EXPECT_EQ(guardada().adjuntos[2].nombre, QStringLiteral("tres.txt"));
    EXPECT_EQ(guardada().adjuntos[3].nombre, QStringLiteral("cuatro.txt"));
    ASSERT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Adjuntó cuatro.txt")); }));
    EXPECT_TRUE(notas().contains(QStringLiteral("Adjuntó tres.txt")));
    ASSERT_TRUE(esperarQue([&] { return pa->modelo->tareas().tarea("t1") && pa->modelo->tareas().tarea("t1")->adjuntos.size() == 4; }))
        << "Ana sees them";
    const auto filas = [&] {
        QStringList r;
        for (QWidget *f : d->findChildren<QWidget *>(QStringLiteral("filaFalloAdjunto"))) {
            if (!f->isVisibleTo(d))
                continue;
            QString fila = f->findChild<QLabel *>(QStringLiteral("nombreFalloAdjunto"))->text() + QLatin1Char('|') +
                           f->findChild<QLabel *>(QStringLiteral("motivoFalloAdjunto"))->text();
            for (QPushButton *b : f->findChildren<QPushButton *>())
                fila += QLatin1Char('|') + b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (no)"));
            r << fila;
        }
        return r;
    };
    ASSERT_TRUE(esperarQue([&] { return filas().size() == 2; })) << filas().join('\n').toStdString();
    EXPECT_EQ(filas(), (QStringList{"falla.txt|No se pudo subir el archivo. Reintenta.|Reintentar|Descartar",
                                    "falla-dos.txt|No se pudo subir el archivo. Reintenta.|Reintentar|Descartar"}));
    capturarPng(d->grupo(QStringLiteral("ADJUNTOS")), "detalle_tarea_adjuntos_fallidos");
    // The retry of one sends that file alone: attached, logged, its row gone; the other stays.
    subida.fallanLosFalla = false;
    const auto boton = [&](const QString &nombre, const QString &texto) -> QPushButton * {
        for (QWidget *f : d->findChildren<QWidget *>(QStringLiteral("filaFalloAdjunto")))
            if (f->isVisibleTo(d) && f->findChild<QLabel *>(QStringLiteral("nombreFalloAdjunto"))->text() == nombre)
                for (QPushButton *b : f->findChildren<QPushButton *>())
                    if (b->text() == texto)
                        return b;
        return nullptr;
    };
    ASSERT_TRUE(boton("falla.txt", "Reintentar"));
    QTest::mouseClick(boton("falla.txt", "Reintentar"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardada().adjuntos.size() == 5; }));
    EXPECT_EQ(guardada().adjuntos[4].nombre, QStringLiteral("falla.txt"));
    ASSERT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Adjuntó falla.txt")); }));
    ASSERT_TRUE(esperarQue([&] { return filas().size() == 1; }));
    EXPECT_TRUE(filas().front().startsWith("falla-dos.txt|"));
    // Discarded: the row goes, nothing sent.
    QTest::mouseClick(boton("falla-dos.txt", "Descartar"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return filas().isEmpty(); }));
    subida.fallanLosFalla = true;

    // A cancel ends the batch: the cancelled file with "Envío cancelado." and only "Descartar",
    // the files it left unsent listed with their own retry.
    subida.libres = 0;
    d->encolarAdjuntos({archivo("cinco.txt"), archivo("seis.txt"), archivo("siete.txt")});
    ASSERT_TRUE(esperarQue([&] { return mostrado<QPushButton>(d, QStringLiteral("cancelarSubida")) != nullptr; }));
    QTest::mouseClick(mostrado<QPushButton>(d, QStringLiteral("cancelarSubida")), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return filas().size() == 3 && d->puedeAdjuntar(); }));
    EXPECT_EQ(filas(), (QStringList{"cinco.txt|Envío cancelado.|Descartar", "seis.txt|No se envió: cancelaste la subida.|Reintentar|Descartar",
                                    "siete.txt|No se envió: cancelaste la subida.|Reintentar|Descartar"}));
    girar(100);
    EXPECT_EQ(guardada().adjuntos.size(), 5);
    subida.libres = 1000;
    QTest::mouseClick(boton("seis.txt", "Reintentar"), Qt::LeftButton);
    ASSERT_TRUE(esperarQue([&] { return guardada().adjuntos.size() == 6 && notas().contains(QStringLiteral("Adjuntó seis.txt")); }));
    ASSERT_TRUE(esperarQue([&] { return filas().size() == 2; }));
    capturarPng(pb->columna.get(), "detalle_tarea_adjuntos_claro");
}

TEST_F(DetalleDosSesiones, UnAdjuntoSubeAlAlmacenDeVerdad)
{
    // The app's own upload over the service's object storage, signed in as Beto.
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("plano.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("puesto 3, junto a la fuente");
    f.close();
    EntradasDetalleTarea e = pb->columna->entradasDetalle();
    e.subidas = fabricaSubidaAdjuntos(&otra.plataforma->storage(), &otra.plataforma->auth());
    DetalleTareaView d(guardada(), e);
    d.show();
    ASSERT_TRUE(d.puedeAdjuntar());
    d.encolarAdjuntos({QUrl::fromLocalFile(f.fileName())});
    ASSERT_TRUE(esperarQue([&] { return guardada().adjuntos.size() == 1; }, 15000));
    const AdjuntoTarea a = guardada().adjuntos[0];
    EXPECT_EQ(a.nombre, QStringLiteral("plano.txt"));
    EXPECT_EQ(a.tipo, QStringLiteral("archivo"));
    EXPECT_TRUE(a.url.startsWith(QLatin1String("http"))) << a.url.toStdString();
    EXPECT_TRUE(esperarQue([&] { return notas().contains(QStringLiteral("Adjuntó plano.txt")); }));
    EXPECT_TRUE(esperarQue([&] { return d.puedeAdjuntar(); }));
}
