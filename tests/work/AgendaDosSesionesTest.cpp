// The agenda, the month grid, the overdue review and the sheets of a space, driven through the
// work screen of two people on one real embedded service, each with the app's own clients:
// - Ana's copy writes an event with Beto invited (as another client would: the desktop editor
//   writes no invitees); Beto finds it under "POR RESPONDER" and clicks the painted "Asistiré";
//   Ana's agenda shows his answer in the summary and her events' activity the "rsvp" entry.
// - Ana drags a task onto a day of the month grid and brings an overdue one to today from the
//   review ("Traer a hoy"); Beto's copy sees both new dates.
// - Ana makes a space and, from its sheets, an event, a milestone, a risk and a group chat, and
//   adds Beto and makes him an administrator; Beto's copy sees each.
#include "DosPersonasTrabajo.h"
#include "work/FechasTrabajo.h"
#include "work/EspacioListasStore.h"
#include "work/TrabajoModelo.h"
#include "work/actividad/HojaRegistroTrabajo.h"
#include "work/agenda/EditoresEspacioTrabajo.h"
#include "work/agenda/HojaAgendaTrabajo.h"
#include "work/agenda/HojasEspacioTrabajo.h"
#include "work/agenda/HojasRevisionTrabajo.h"
#include "work/agenda/RejillaMesTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/pantalla/ListaTareasTrabajo.h"
#include "work/pantalla/PanelTareasTrabajo.h"
#include "work/pantalla/TiraDias.h"
#include "work/pantalla/TrabajoContenido.h"

#include "model/Documentos.h"
#include "model/TaCalendarioTrabajo.h"
#include "support/CapturaPng.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One person's work area: the model started on e1 and its main screen in a window.
struct Puesto {
    std::unique_ptr<TrabajoModelo> modelo;
    std::unique_ptr<QWidget> ventana;
    TrabajoContenido *pantalla = nullptr;
    Puesto(db::Database &db, const QString &uid, const QString &nombre)
    {
        modelo = std::make_unique<TrabajoModelo>(db);
        modelo->iniciar("e1", uid, nombre);
        ventana = std::make_unique<QWidget>();
        pantalla = new TrabajoContenido(*modelo, ventana.get());
        pantalla->resize(420, 720);
        ventana->resize(420, 720);
        ventana->show();
    }
    // The sheet the screen opened for the model's `hoja`, once it is there.
    template <class T> T *hoja()
    {
        T *h = nullptr;
        esperarQue([&] { return (h = qobject_cast<T *>(pantalla->hoja())) != nullptr; }, 3000);
        return h;
    }
    void abrir(HojaTrabajo::Tipo tipo, const QString &ref = {})
    {
        HojaTrabajo h;
        h.tipo = tipo;
        h.ref = ref;
        modelo->setHoja(h);
    }
    const Espacio *espacio(const QString &id) const
    {
        for (const Espacio &e : modelo->espacios().espacios())
            if (e.id == id)
                return &e;
        return nullptr;
    }
    std::optional<EventoAgenda> evento(const QString &titulo) const
    {
        for (const EventoAgenda &e : modelo->agenda().eventos())
            if (e.titulo == titulo)
                return e;
        return std::nullopt;
    }
    QString claveVence(const QString &tareaId) const
    {
        const TareaPtr t = modelo->tareas().tarea(tareaId);
        return t && t->venceTs ? claveDia(*t->venceTs) : QString();
    }
};

db::Value momento(const QDateTime &d)
{
    return db::Value(db::Timestamp::fromMillis(d.toMSecsSinceEpoch()));
}

struct AgendaDosSesiones : DosPersonasTrabajo {
    std::unique_ptr<Puesto> pa, pb;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(entrarAmbos());
        pa = std::make_unique<Puesto>(*e.db, ana, QStringLiteral("Ana Torres"));
        pb = std::make_unique<Puesto>(*otra.db, beto, QStringLiteral("Beto Ruiz"));
        ASSERT_TRUE(esperarQue([&] {
            return !pa->modelo->tareas().cargando() && !pb->modelo->tareas().cargando() && !pa->modelo->agenda().cargando()
                && !pb->modelo->agenda().cargando() && pa->modelo->dir().personas().size() == 2
                && pb->modelo->dir().personas().size() == 2;
        }));
    }
    void TearDown() override
    {
        pb.reset();
        pa.reset();
        TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    }
    // A task of Ana's with Beto following it, due at `vence`, once both copies hold it.
    QString tareaDeAna(const QString &titulo, const QDateTime &vence)
    {
        BorradorTarea b;
        b.titulo = titulo;
        b.responsables = {ana};
        b.observadores = {beto};
        b.conFecha = true;
        b.conHora = true;
        b.fecha = vence;
        const std::optional<QString> id =
            pa->modelo->tareas().guardar(b, std::nullopt, ana, QStringLiteral("Ana Torres"), pa->modelo->dir().personas());
        if (!id)
            return {};
        esperarQue([&] { return pa->modelo->tareas().tarea(*id) && pb->modelo->tareas().tarea(*id); });
        return *id;
    }
};

} // namespace

TEST_F(AgendaDosSesiones, BetoRespondeEnLaAgendaYAnaLoVe)
{
    // Ana's copy writes the event the way another client does, with Beto invited.
    const QDateTime cuando = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime()).addDays(2).addSecs(11 * 3600);
    db::DocumentReference ref = e.db->collection("empresas/e1/eventos").document();
    ASSERT_TRUE(resultado(ref.set(doc::mapa({{"titulo", "Cata de panes"},
                                             {"fecha", momento(cuando)},
                                             {"tipo", "Reunión"},
                                             {"creadorUid", ana.toStdString()},
                                             {"invitados", doc::lista({beto.toStdString()})}})))
                    .ok());
    const QString id = QString::fromStdString(std::string(ref.id()));

    // Beto's agenda: waiting for his answer, the two buttons on the card.
    pb->abrir(HojaTrabajo::Tipo::agenda);
    HojaAgendaTrabajo *hb = pb->hoja<HojaAgendaTrabajo>();
    ASSERT_TRUE(hb);
    hb->resize(640, 600);
    ASSERT_TRUE(esperarQue([&] { return hb->textosFilas().contains(QStringLiteral("POR RESPONDER 1")); }));
    EXPECT_EQ(hb->subtitulo(), QStringLiteral("1 sin responder"));
    EXPECT_EQ(hb->textosFilas(), (QStringList{"POR RESPONDER 1", "Cata de panes"}));
    int fila = hb->filaDeEvento(id);
    ASSERT_GE(fila, 0);
    ASSERT_TRUE(hb->disposicionFila(fila));
    EXPECT_TRUE(hb->disposicionFila(fila)->conBotones);
    EXPECT_EQ(hb->disposicionFila(fila)->resumen, QStringLiteral("1 asistirá · 0 no · 1 sin responder · organiza Ana Torres"));
    capturarPng(hb, "agenda_dos_beto_por_responder_claro");
    const QRect si = hb->rectRespuesta(fila, QStringLiteral("si"));
    ASSERT_FALSE(si.isEmpty());
    ASSERT_TRUE(hb->lista()->viewport()->rect().contains(si));
    QTest::mouseClick(hb->lista()->viewport(), Qt::LeftButton, {}, si.center());

    // The answer comes back through the store: the event moves to PRÓXIMOS with his chip.
    ASSERT_TRUE(esperarQue([&] { return hb->textosFilas() == QStringList{"PRÓXIMOS 1", "Cata de panes"}; }));
    fila = hb->filaDeEvento(id);
    const DisposicionFilaEvento *lb = hb->disposicionFila(fila);
    ASSERT_TRUE(lb);
    EXPECT_EQ(lb->textoSi, QStringLiteral("Asistiré ✓"));
    EXPECT_FALSE(lb->siHabilitado);
    EXPECT_TRUE(lb->noHabilitado);
    ASSERT_FALSE(lb->chips.isEmpty());
    EXPECT_EQ(lb->chips.last().texto, QStringLiteral("Asistirás"));
    EXPECT_EQ(hb->subtitulo(), QStringLiteral("1 evento"));
    capturarPng(hb, "agenda_dos_beto_respondida_claro");

    // Ana's agenda: her own event, no buttons, Beto counted as attending.
    pa->abrir(HojaTrabajo::Tipo::agenda);
    HojaAgendaTrabajo *ha = pa->hoja<HojaAgendaTrabajo>();
    ASSERT_TRUE(ha);
    ha->resize(640, 600);
    ASSERT_TRUE(esperarQue([&] {
        const DisposicionFilaEvento *l = ha->disposicionFila(ha->filaDeEvento(id));
        return l && l->resumen == QStringLiteral("2 asistirán · 0 no · 0 sin responder · organiza Ana Torres");
    }));
    EXPECT_FALSE(ha->disposicionFila(ha->filaDeEvento(id))->conBotones);
    EXPECT_EQ(ha->textosFilas(), (QStringList{"PRÓXIMOS 1", "Cata de panes"}));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    capturarPng(ha, "agenda_dos_ana_oscuro");
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // "Actividad" in Ana's agenda: Beto's answer as an "rsvp" entry of her event.
    auto *actividad = ha->findChild<QPushButton *>(QStringLiteral("agenda.actividad"));
    ASSERT_TRUE(actividad);
    actividad->click();
    HojaRegistroTrabajo *registro = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (registro = ha->findChild<HojaRegistroTrabajo *>()) != nullptr; }));
    ASSERT_TRUE(esperarQue([&] {
        for (const EntradaActividad &x : registro->visibles())
            if (x.tipo == QLatin1String("rsvp") && x.uid == beto && x.nota == QStringLiteral("Confirmó que asistirá"))
                return true;
        return false;
    }));
    registro->reject();

    // "No podré" on Beto's card changes his answer; Ana's summary follows.
    QTest::mouseClick(hb->lista()->viewport(), Qt::LeftButton, {}, hb->rectRespuesta(hb->filaDeEvento(id), QStringLiteral("no")).center());
    ASSERT_TRUE(esperarQue([&] {
        const DisposicionFilaEvento *l = ha->disposicionFila(ha->filaDeEvento(id));
        return l && l->resumen == QStringLiteral("1 asistirá · 1 no · 0 sin responder · organiza Ana Torres");
    }));
    EXPECT_FALSE(pb->modelo->agenda().avisoEscritura());
}

TEST_F(AgendaDosSesiones, MesYAtrasadasMuevenLasFechasParaAmbos)
{
    // The month grid: Ana drags her task onto the day after tomorrow (the next month paged to when
    // that day lies there), so it stays ahead of today whatever today is.
    const QDateTime hoy = TaCalendarioTrabajo::inicioDelDia(QDateTime::currentDateTime());
    const QString masa = tareaDeAna(QStringLiteral("Masa madre"), hoy.addSecs(10 * 3600));
    ASSERT_FALSE(masa.isEmpty());
    pa->pantalla->setModoFechas(ModoFechasTrabajo::mes);
    RejillaMesTrabajo *rejilla = pa->pantalla->panelTareas()->rejilla();
    ASSERT_TRUE(rejilla->isVisible());
    const QString pasadoManana = claveDia(TaCalendarioTrabajo::inicioDelDia(hoy.addDays(2).addSecs(12 * 3600)));
    const auto celdaDe = [&](const QString &clave) {
        for (int i = 0; i < rejilla->celdas().size(); ++i)
            if (rejilla->celdas()[i].fecha && rejilla->celdas()[i].id == clave)
                return i;
        return -1;
    };
    if (celdaDe(pasadoManana) < 0)
        rejilla->siguiente()->click();
    const int destino = celdaDe(pasadoManana);
    ASSERT_GE(destino, 0);
    const QString claveDestino = rejilla->celdas()[destino].id;
    const QPoint punto = rejilla->rectCelda(destino).center().toPoint();
    QMimeData datos;
    datos.setData(QString::fromLatin1(kMimeTareaTrabajo), masa.toUtf8());
    QDragEnterEvent entrar(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(rejilla, &entrar);
    EXPECT_TRUE(entrar.isAccepted());
    EXPECT_EQ(rejilla->recibiendo(), claveDestino);
    QDropEvent soltar(punto, Qt::MoveAction, &datos, Qt::LeftButton, {});
    QApplication::sendEvent(rejilla, &soltar);
    EXPECT_TRUE(soltar.isAccepted());
    EXPECT_TRUE(rejilla->recibiendo().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return pb->claveVence(masa) == claveDestino; }));
    EXPECT_EQ(pa->claveVence(masa), claveDestino);
    EXPECT_EQ(pb->modelo->tareas().tarea(masa)->venceTs->time().hour(), 10);   // its hour kept
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->conteosFecha().value(claveDestino).pendientes == 1; }));
    QTRY_VERIFY(!rejilla->animando());
    capturarPng(pa->ventana.get(), "agenda_dos_mes_claro");
    pa->pantalla->setModoFechas(ModoFechasTrabajo::dia);

    // The overdue review: two late tasks, one brought to today.
    const QString harina = tareaDeAna(QStringLiteral("Pedir harina"), hoy.addDays(-2).addSecs(8 * 3600 + 30 * 60));
    const QString horno = tareaDeAna(QStringLiteral("Limpiar el horno"), hoy.addDays(-1).addSecs(17 * 3600));
    ASSERT_FALSE(harina.isEmpty());
    ASSERT_FALSE(horno.isEmpty());
    int revision = -1;
    ASSERT_TRUE(esperarQue([&] {
        const QList<FilaListaTrabajo> &f = pa->pantalla->filas()->filas();
        for (int i = 0; i < f.size(); ++i)
            if (f[i].revision && f[i].conteo == 2)
                revision = i;
        return revision >= 0;
    }));
    const QRect r = pa->pantalla->lista()->visualRect(pa->pantalla->filas()->index(revision));
    QTest::mouseClick(pa->pantalla->lista()->viewport(), Qt::LeftButton, {}, r.center());
    HojaAtrasadasTrabajo *atrasadas = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (atrasadas = pa->pantalla->findChild<HojaAtrasadasTrabajo *>()) != nullptr; }));
    ASSERT_TRUE(esperarQue([&] { return !atrasadas->rectTarea(harina).isEmpty() && !atrasadas->rectTarea(horno).isEmpty(); }));
    EXPECT_EQ(atrasadas->textoCuenta(), QStringLiteral("0 de 2"));
    EXPECT_FALSE(atrasadas->pie()->aceptar()->isEnabled());
    QTest::mouseClick(atrasadas->lista()->viewport(), Qt::LeftButton, {}, atrasadas->rectTarea(harina).center());
    EXPECT_EQ(atrasadas->textoCuenta(), QStringLiteral("1 de 2"));
    EXPECT_EQ(atrasadas->pie()->aceptar()->text(), QStringLiteral("Traer 1 a hoy"));
    QTRY_VERIFY(!atrasadas->animando());
    capturarPng(atrasadas, "agenda_dos_atrasadas_claro");
    atrasadas->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return pb->claveVence(harina) == claveDia(hoy); }));
    // Today at its old time; the other one stays late.
    const TareaPtr traida = pb->modelo->tareas().tarea(harina);
    EXPECT_EQ(traida->venceTs->time(), QTime(8, 30));
    EXPECT_EQ(pb->claveVence(horno), claveDia(hoy.addDays(-1)));
    ASSERT_TRUE(esperarQue([&] { return pa->pantalla->findChild<HojaAtrasadasTrabajo *>() == nullptr; }));
    ASSERT_TRUE(esperarQue([&] {
        for (const FilaListaTrabajo &f : pa->pantalla->filas()->filas())
            if (f.revision)
                return f.conteo == 1;
        return false;
    }));
}

TEST_F(AgendaDosSesiones, LasHojasDeUnEspacioLleganALaOtraCopia)
{
    // Ana's space (Beto not in it yet).
    std::optional<EspacioNuevo> n = pa->modelo->espacios().armarEspacioNuevo(QStringLiteral("Obrador"), QString(), true, QString(), ana);
    ASSERT_TRUE(n);
    ASSERT_TRUE(resultado(n->lote.commit()).ok());
    const QString sid = n->id;
    ASSERT_TRUE(esperarQue([&] { return pa->espacio(sid) && pb->espacio(sid); }));

    // Members: "Agregar" on Beto's painted row, then "Hacer admin" from his options menu.
    pa->abrir(HojaTrabajo::Tipo::miembrosEspacio, sid);
    MiembrosEspacioSheet *miembros = pa->hoja<MiembrosEspacioSheet>();
    ASSERT_TRUE(miembros);
    miembros->resize(640, 600);
    ASSERT_TRUE(esperarQue([&] { return !miembros->rectAgregar(beto).isEmpty(); }));
    QTest::mouseClick(miembros->lista()->viewport(), Qt::LeftButton, {}, miembros->rectAgregar(beto).center());
    ASSERT_TRUE(esperarQue([&] { return pb->espacio(sid)->miembros.contains(beto); }));
    ASSERT_TRUE(esperarQue([&] { return !miembros->rectOpciones(beto).isEmpty(); }));
    EXPECT_TRUE(miembros->textosFilas().contains(QStringLiteral("Beto Ruiz")));
    QTest::mouseClick(miembros->lista()->viewport(), Qt::LeftButton, {}, miembros->rectOpciones(beto).center());
    QMenu *menu = nullptr;
    ASSERT_TRUE(esperarQue([&] { return (menu = miembros->findChild<QMenu *>()) != nullptr && menu->isVisible(); }));
    QAction *hacerAdmin = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Hacer admin"))
            hacerAdmin = a;
    ASSERT_TRUE(hacerAdmin);
    hacerAdmin->trigger();
    menu->close();
    ASSERT_TRUE(esperarQue([&] { return pb->espacio(sid)->admins.contains(beto); }));
    ASSERT_TRUE(esperarQue([&] { return miembros->textosFilas().contains(QStringLiteral("Beto Ruiz [Admin]")); }));
    capturarPng(miembros, "agenda_dos_integrantes_claro");
    QTest::keyClick(miembros, Qt::Key_Escape);
    ASSERT_TRUE(esperarQue([&] { return !pa->pantalla->hoja(); }));

    // The event from the space's editor: in Beto's agenda, with no invitees written.
    pa->abrir(HojaTrabajo::Tipo::nuevoEvento, sid);
    EditorEventoSheet *evento = pa->hoja<EditorEventoSheet>();
    ASSERT_TRUE(evento);
    QLineEdit *titulo = evento->findChild<QLineEdit *>(QStringLiteral("tituloEvento"));
    ASSERT_TRUE(titulo);
    QTest::keyClicks(titulo, QStringLiteral("  Horneada de prueba "));
    evento->findChild<QComboBox *>(QStringLiteral("tipoEvento"))->setCurrentText(QStringLiteral("Entrega"));
    evento->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return !pa->pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] { return pb->evento(QStringLiteral("Horneada de prueba")).has_value(); }));
    const EventoAgenda ev = *pb->evento(QStringLiteral("Horneada de prueba"));
    EXPECT_EQ(ev.tipo, QStringLiteral("Entrega"));
    EXPECT_EQ(ev.espacioId, sid);
    EXPECT_EQ(ev.creadorUid, ana);
    EXPECT_TRUE(ev.invitados.isEmpty());

    // The milestone and the risk: in Beto's copy of the space.
    pa->abrir(HojaTrabajo::Tipo::nuevoHito, sid);
    EditorHitoSheet *hito = pa->hoja<EditorHitoSheet>();
    ASSERT_TRUE(hito);
    hito->setTitulo(QStringLiteral("Primer lote "));
    hito->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return !pa->pantalla->hoja(); }));
    pa->abrir(HojaTrabajo::Tipo::nuevoRiesgo, sid);
    EditorRiesgoSheet *riesgo = pa->hoja<EditorRiesgoSheet>();
    ASSERT_TRUE(riesgo);
    riesgo->setTitulo(QStringLiteral("Falta de harina"));
    riesgo->setNivel(QStringLiteral("Alto"));
    riesgo->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return !pa->pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        const Espacio *s = pb->espacio(sid);
        return s && s->hitos.size() == 1 && s->riesgos.size() == 1;
    }));
    EXPECT_EQ(pb->espacio(sid)->hitos[0].titulo, QStringLiteral("Primer lote"));
    EXPECT_FALSE(pb->espacio(sid)->hitos[0].hecho);
    EXPECT_EQ(pb->espacio(sid)->riesgos[0].titulo, QStringLiteral("Falta de harina"));
    EXPECT_EQ(pb->espacio(sid)->riesgos[0].nivel, QStringLiteral("Alto"));

    // The group chat: listed among the space's groups in Beto's copy, Ana its administrator.
    GruposEspacioStore gruposBeto(*otra.db);
    EventosEspacioStore eventosBeto(*otra.db);
    gruposBeto.start(QStringLiteral("e1"), sid);
    eventosBeto.start(QStringLiteral("e1"), sid);
    pa->abrir(HojaTrabajo::Tipo::nuevoGrupo, sid);
    EditorGrupoSheet *grupo = pa->hoja<EditorGrupoSheet>();
    ASSERT_TRUE(grupo);
    grupo->setNombre(QStringLiteral("Logística"));
    grupo->pie()->aceptar()->click();
    ASSERT_TRUE(esperarQue([&] { return !pa->pantalla->hoja(); }));
    ASSERT_TRUE(esperarQue([&] {
        for (const GrupoEspacio &g : gruposBeto.grupos())
            if (g.titulo == QStringLiteral("Logística"))
                return true;
        return false;
    }));
    // The event from the editor shows among the space's events for Beto too.
    ASSERT_TRUE(esperarQue([&] {
        for (const EventoEspacio &x : eventosBeto.eventos())
            if (x.titulo == QLatin1String("Horneada de prueba"))
                return true;
        return false;
    }));
}
