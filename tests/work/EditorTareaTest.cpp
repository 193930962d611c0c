// The task editor offscreen: the lock reconciliation at save (a table), the action's enabling by
// the trimmed title, the accent by type and list, the description's height, the offered lists,
// subtasks (adding, trimming, Return kept in the field, the lock with its notice), the
// recurrence lock badge, and the groups below the first frame made after it is painted.
#include "work/editores/EditorTareaSheet.h"
#include "work/editores/ReglasEditorTarea.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "support/CapturaPng.h"
#include "support/ClicEnFecha.h"
#include "support/EsperaEventos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString yo = QStringLiteral("yo");

TaReglasPermisos sinPermisos(std::initializer_list<const char *> quitados)
{
    TaReglasPermisos r;
    r.miUid = yo;
    for (const char *p : quitados)
        r.config.base.insert(QString::fromLatin1(p), false);
    return r;
}

struct Editor {
    TaReglasPermisos reglas;
    std::optional<BorradorTarea> guardado;
    std::unique_ptr<EditorTareaSheet> hoja;

    EditorTareaSheet &abrir(BorradorTarea b = {}, BorradorTarea inicial = {}, bool nueva = true)
    {
        EntradasEditorTarea e;
        e.esNueva = nueva;
        e.miUid = yo;
        e.personas = {Persona{QStringLiteral("ana"), QStringLiteral("Ana")}};
        e.metas = {Meta{QStringLiteral("m1"), QStringLiteral("Ventas")}};
        e.reglas = [this] { return reglas; };
        e.onGuardar = [this](const BorradorTarea &d) { guardado = d; };
        hoja = std::make_unique<EditorTareaSheet>(std::move(e), std::move(b), std::move(inicial));
        hoja->setAttribute(Qt::WA_DeleteOnClose, false);
        hoja->show();
        // The groups below the first frame are made once it is painted.
        EXPECT_TRUE(esperarQue([&] { return hoja->gruposCompletos(); }));
        return *hoja;
    }
};

BorradorTarea con(QStringList responsables, QStringList corresponsables = {}, QStringList observadores = {},
                  QString recurrencia = QStringLiteral("unica"))
{
    BorradorTarea b;
    b.titulo = QStringLiteral("Informe");
    b.responsables = std::move(responsables);
    b.corresponsables = std::move(corresponsables);
    b.observadores = std::move(observadores);
    b.recurrencia = std::move(recurrencia);
    return b;
}

} // namespace

TEST(EditorTarea, ReconciliacionDeCandadosAlGuardar)
{
    const TaReglasPermisos sinAsignar = sinPermisos({"asignarTareas"});
    const TaReglasPermisos sinAvanzadas = sinPermisos({"tareasAvanzadas"});
    TaReglasPermisos admin = sinPermisos({"asignarTareas", "tareasAvanzadas"});
    admin.esAdmin = true;
    struct Caso {
        const char *nombre;
        BorradorTarea b, inicial;
        bool nueva;
        QString miUid;
        TaReglasPermisos reglas;
        QStringList responsables, corresponsables, observadores;
        QString recurrencia;
    };
    const QStringList A{QStringLiteral("ana")}, B{QStringLiteral("beto")};
    const Caso casos[] = {
        {"otro como único responsable: yo", con(A), {}, true, yo, sinAsignar, {yo}, {}, {}, "unica"},
        {"sin uid: el del inicio", con(A), {}, true, QString(), sinAsignar, {}, {}, {}, "unica"},
        {"yo solo: nada cambia", con({yo}), {}, true, yo, sinAsignar, {yo}, {}, {}, "unica"},
        {"yo y otro: yo", con({yo, "ana"}), {}, true, yo, sinAsignar, {yo}, {}, {}, "unica"},
        {"editando, quitar un responsable", con({}), con(A), false, yo, sinAsignar, {}, {}, {}, "unica"},
        {"editando, añadir corresponsable", con(A, B), con(A), false, yo, sinAsignar, A, {}, {}, "unica"},
        {"observadores siempre", con({yo}, {}, A + B), {}, true, yo, sinAsignar, {yo}, {}, A + B, "unica"},
        {"recurrencia sin permiso", con({yo}, {}, {}, "semanal"), con({yo}), false, yo, sinAvanzadas, {yo}, {}, {}, "unica"},
        {"recurrencia igual: sin pregunta", con({yo}, {}, {}, "raro"), con({yo}, {}, {}, "raro"), false, yo, sinAvanzadas, {yo}, {},
         {}, "raro"},
        {"administrador: todo", con(A + B, B, {}, "diario"), {}, true, yo, admin, A + B, B, {}, "diario"},
    };
    for (const Caso &c : casos) {
        const BorradorTarea r = borradorConCandados(c.b, c.inicial, c.nueva, c.miUid, c.reglas);
        EXPECT_EQ(r.responsables, c.responsables) << c.nombre;
        EXPECT_EQ(r.corresponsables, c.corresponsables) << c.nombre;
        EXPECT_EQ(r.observadores, c.observadores) << c.nombre;
        EXPECT_EQ(r.recurrencia, c.recurrencia) << c.nombre;
        EXPECT_EQ(r.titulo, c.b.titulo) << c.nombre;
    }
}

TEST(EditorTarea, ListasAltoYAcento)
{
    // Height: one line, ten lines, forty lines.
    EXPECT_DOUBLE_EQ(altoDescripcion(QString(), 16), 134.08);
    EXPECT_DOUBLE_EQ(altoDescripcion(QString(9, QLatin1Char('\n')), 150), 166.08);
    EXPECT_DOUBLE_EQ(altoDescripcion(QString(39, QLatin1Char('\n')), 0), 262.08);
    EXPECT_DOUBLE_EQ(altoDescripcion(QStringLiteral("largo"), 200), 206.08);   // soft-wrapped lines count
    // Goals, then spaces, then the draft's own, each once.
    Espacio e1;
    e1.nombre = QStringLiteral("Ventas");
    Espacio e2;
    e2.nombre = QStringLiteral("Obra");
    EXPECT_EQ(opcionesOrigen({Meta{QStringLiteral("m"), QStringLiteral("Ventas")}}, {e1, e2}, QStringLiteral("  Vieja ")),
              (QStringList{QStringLiteral("Ventas"), QStringLiteral("Obra"), QStringLiteral("Vieja")}));
    // Candidates: each once, at the first list holding them, the user appended and first.
    BorradorTarea b = con({QStringLiteral("ana")}, {}, {QStringLiteral("ana"), QStringLiteral("beto")});
    EXPECT_EQ(candidatosSub(b, yo), (QStringList{yo, QStringLiteral("ana"), QStringLiteral("beto")}));
    EXPECT_EQ(candidatosSub(BorradorTarea{}, QString()), QStringList{});
    EXPECT_EQ(nombreEnHoja(QStringLiteral("zoe"), yo, {}), QStringLiteral("Sin nombre"));
    // A recurrence outside the table stays as an extra option.
    EXPECT_EQ(opcionesRecurrencia(QStringLiteral("anual")).size(), 5);
    EXPECT_EQ(opcionesRecurrencia(QStringLiteral("anual")).last().second, QStringLiteral("Una vez"));
    EXPECT_EQ(opcionesRecurrencia(QStringLiteral("semanal")).size(), 4);
    // Accent: general and no list grey; a goal's colour; a type with a key wins.
    EXPECT_EQ(acentoTarea(QStringLiteral("general"), QString(), {}).resolver(false), QColor(0xFF8E8E93));
    EXPECT_EQ(acentoTarea(QStringLiteral("general"), QStringLiteral("Ventas"), {}), colorDeOrigen(QStringLiteral("Ventas")));
    EXPECT_EQ(acentoTarea(QStringLiteral("capacitacion"), QStringLiteral("Ventas"), {}), colorDeClaveTrabajo(QStringLiteral("marca")));
}

TEST(EditorTarea, LoDeAbajoSeHaceTrasElPrimerCuadro)
{
    EntradasEditorTarea e;
    e.miUid = yo;
    e.reglas = [] { return TaReglasPermisos{}; };
    BorradorTarea b = con({yo});
    b.subtareas.append({QStringLiteral("s1"), QStringLiteral("Comprar harina"), false, QString(), QString(), std::nullopt});
    EditorTareaSheet h(e, b, b);
    h.setAttribute(Qt::WA_DeleteOnClose, false);
    const QStringList orden{QStringLiteral("grupoLaTarea"),   QStringLiteral("grupoClasificacion"), QStringLiteral("grupoVencimiento"),
                            QStringLiteral("grupoPersonas"),  QStringLiteral("grupoSubtareas"),     QStringLiteral("grupoExtras")};
    const auto hechos = [&] {
        QStringList r;
        QWidget *contenedor = h.findChild<QWidget *>(QStringLiteral("gruposEditor"));
        for (int i = 0; contenedor && i < contenedor->layout()->count(); ++i)
            if (QWidget *w = contenedor->layout()->itemAt(i)->widget())
                r.append(w->objectName());
        return r;
    };
    // Built: what fills the opening height, not the last groups.
    ASSERT_FALSE(h.gruposCompletos());
    const QStringList primeros = hechos();
    ASSERT_GE(primeros.size(), 2);
    ASSERT_LT(primeros.size(), orden.size());
    EXPECT_EQ(primeros, orden.mid(0, primeros.size()));
    EXPECT_FALSE(h.findChild<QWidget *>(QStringLiteral("grupoExtras")));
    // Painted once, the rest follows, in order, shown and laid out.
    h.show();
    ASSERT_TRUE(esperarQue([&] { return h.gruposCompletos(); }));
    EXPECT_EQ(hechos(), orden);
    QWidget *extras = h.findChild<QWidget *>(QStringLiteral("grupoExtras"));
    ASSERT_TRUE(extras);
    ASSERT_TRUE(esperarQue([&] { return extras->isVisible() && extras->height() > 0; }));
    // Tab runs through the groups in order and then reaches the footer.
    auto *lugar = h.findChild<QLineEdit *>(QStringLiteral("lugarTarea"));
    auto *sub = h.findChild<QLineEdit *>(QStringLiteral("nuevaSubtarea"));
    ASSERT_TRUE(lugar && sub);
    QStringList vistos;
    for (QWidget *w = lugar->nextInFocusChain(); w && w != lugar && vistos.size() < 500; w = w->nextInFocusChain())
        vistos.append(w->objectName());
    EXPECT_LT(vistos.indexOf(sub->objectName()), vistos.indexOf(QStringLiteral("cancelarHoja")));
    // A rebuild makes everything at once.
    h.reconstruir();
    EXPECT_TRUE(h.gruposCompletos());
    EXPECT_EQ(hechos(), orden);
    capturarPng(&h, "editor_tarea_completo");
    auto *cuerpo = h.findChild<QScrollArea *>(QStringLiteral("cuerpoHoja"));
    ASSERT_TRUE(cuerpo);
    cuerpo->verticalScrollBar()->setValue(cuerpo->verticalScrollBar()->maximum() * 3 / 4);
    capturarPng(&h, "editor_tarea_personas");
}

TEST(EditorTarea, TituloEnBlancoYGuardar)
{
    Editor ed;
    EditorTareaSheet &h = ed.abrir();
    QPushButton *crear = h.pie()->aceptar();
    EXPECT_EQ(crear->text(), QStringLiteral("Crear"));
    auto *titulo = h.findChild<QLineEdit *>(QStringLiteral("tituloNuevaTarea"));
    ASSERT_TRUE(titulo);
    QTest::keyClicks(titulo, QStringLiteral("   "));
    EXPECT_FALSE(crear->isEnabled());
    QTest::keyClick(titulo, Qt::Key_Return);
    EXPECT_FALSE(ed.guardado);
    QTest::keyClicks(titulo, QStringLiteral("x"));
    EXPECT_TRUE(crear->isEnabled());
    // Choosing a goal turns the sheet to its colour (rebuilt on the next turn).
    auto *origen = h.findChild<QComboBox *>(QStringLiteral("origenTarea"));
    ASSERT_TRUE(origen);
    EXPECT_EQ(origen->itemText(1), QStringLiteral("Ventas"));
    origen->setCurrentIndex(1);
    emit origen->activated(1);
    EXPECT_EQ(h.acento(), colorDeOrigen(QStringLiteral("Ventas")));
    ASSERT_TRUE(esperarQue([&] { return h.findChild<QComboBox *>(QStringLiteral("origenTarea")) != origen; }));
    crear->click();
    ASSERT_TRUE(ed.guardado);
    EXPECT_EQ(ed.guardado->titulo, QStringLiteral("   x"));   // handed on untrimmed: the store trims
    EXPECT_EQ(ed.guardado->origen, QStringLiteral("Ventas"));
}

TEST(EditorTarea, SubtareasYSuCandado)
{
    Editor ed;
    BorradorTarea b = con({yo});
    EditorTareaSheet &h = ed.abrir(b);
    auto *campo = h.findChild<QLineEdit *>(QStringLiteral("nuevaSubtarea"));
    ASSERT_TRUE(campo);
    auto *anadir = h.findChild<QPushButton *>(QStringLiteral("botonAnadirSubtarea"));
    QTest::keyClicks(campo, QStringLiteral("   "));
    EXPECT_FALSE(anadir->isEnabled());
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_TRUE(h.borrador().subtareas.isEmpty());
    QApplication::setActiveWindow(&h);
    campo->setFocus();
    campo->setText(QStringLiteral("  Comprar harina  "));
    QTest::keyClick(campo, Qt::Key_Return);
    // Return added the subtask and did not save the task.
    EXPECT_FALSE(ed.guardado);
    ASSERT_EQ(h.borrador().subtareas.size(), 1);
    EXPECT_EQ(h.borrador().subtareas[0].texto, QStringLiteral("Comprar harina"));
    EXPECT_TRUE(h.nuevaSub().isEmpty());
    ASSERT_TRUE(esperarQue([&] { return h.findChildren<QWidget *>(QStringLiteral("filaSubtarea")).size() == 1; }));
    // The focus stays in the add field across the rebuild.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), QStringLiteral("nuevaSubtarea"));
    // Its assignee menu: "A quien tenga la tarea" and the user.
    auto *delegar = h.findChild<QToolButton *>(QStringLiteral("delegarSubtarea"));
    ASSERT_TRUE(delegar && delegar->menu());
    QStringList opciones;
    for (QAction *a : delegar->menu()->actions())
        if (!a->isSeparator())
            opciones.append(a->text());
    EXPECT_EQ(opciones, (QStringList{QStringLiteral("A quien tenga la tarea"), QStringLiteral("Yo")}));
    capturarPng(&h, "editor_tarea_subtareas");

    // Without advanced tasks: plain text, "Sin permiso" and, pressed, the notice.
    ed.reglas = sinPermisos({"tareasAvanzadas"});
    h.reconstruir();
    EXPECT_FALSE(h.findChild<QToolButton *>(QStringLiteral("delegarSubtarea")));
    auto *candado = h.findChild<QToolButton *>(QStringLiteral("candadoSubtareas"));
    ASSERT_TRUE(candado);
    EXPECT_EQ(candado->text(), QStringLiteral("Sin permiso"));
    auto *rec = h.findChild<QToolButton *>(QStringLiteral("candadoRecurrencia"));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->text(), QStringLiteral("Una vez"));
    candado->click();
    ASSERT_TRUE(h.alerta());
    EXPECT_EQ(h.alerta()->windowTitle(), QStringLiteral("No se puede"));
    EXPECT_EQ(h.alerta()->text(), QStringLiteral("Tu puesto no puede usar subtareas ni recurrencia. Pídeselo a un administrador."));
    h.agregarSub();
    EXPECT_EQ(h.borrador().subtareas.size(), 1);
    capturarPng(&h, "editor_tarea_candados");
    h.alerta()->buttons().first()->click();
    ASSERT_TRUE(esperarQue([&] { return !h.aviso(); }));
    rec->click();
    EXPECT_TRUE(h.aviso());
}


// Digits typed into "Vence" after a click into its text replace the number under the cursor
// (they were refused, and only the arrow keys moved the time), and the save takes them.
TEST(EditorTarea, LaHoraDeVenceSeEscribeConCifras)
{
    const struct {
        const char *caso;
        const char *donde;   // the click falls inside the first occurrence of this text
        const char *cifras;
        QDateTime esperada;
    } casos[] = {
        {"la hora", "15", "09", QDateTime(QDate(2026, 3, 12), QTime(9, 30))},
        {"los minutos", "30", "45", QDateTime(QDate(2026, 3, 12), QTime(15, 45))},
        {"el día", "12 ", "20", QDateTime(QDate(2026, 3, 20), QTime(15, 30))},
        {"la hora y luego los minutos", "15", "0805", QDateTime(QDate(2026, 3, 12), QTime(8, 5))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Editor ed;
        BorradorTarea b;
        b.titulo = QStringLiteral("Informe");
        b.conFecha = true;
        b.conHora = true;
        b.fecha = QDateTime(QDate(2026, 3, 12), QTime(15, 30));
        EditorTareaSheet &h = ed.abrir(b);
        auto *fecha = h.findChild<QDateTimeEdit *>(QStringLiteral("fechaTarea"));
        ASSERT_TRUE(fecha);
        const int pos = int(fecha->text().indexOf(QString::fromUtf8(c.donde)));
        ASSERT_GE(pos, 0) << fecha->text().toStdString();
        ASSERT_TRUE(clicEnFecha(fecha, pos + 1));
        QTest::keyClicks(fecha, QString::fromUtf8(c.cifras));
        EXPECT_EQ(fecha->dateTime(), c.esperada) << fecha->text().toStdString();
        if (c.cifras == std::string("09"))
            capturarPng(&h, "editor_tarea_vence_escrita");
        h.pie()->aceptar()->click();
        ASSERT_TRUE(ed.guardado);
        EXPECT_EQ(ed.guardado->fecha, c.esperada);
    }
}
