// How the working copy of a branch's shifts reads what is stored (a rule per table): a start or an
// end that does not read keeps the shift's hours in force with 09:00 or 18:00; a schedule without
// weekdays applies every day; a lone main shift's automatic name is not stored; and the hours a
// main shift without its own borrows are the company's workday when none is passed in, in the
// working copy and in the branch editor that opens on it.
#include "company/catalogo/TurnosBorradorEmp.h"
#include "company/catalogo/vistas/EditorItemCatalogoSheet.h"
#include "support/CapturaPng.h"

#include <QAbstractButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

TurnoEmp turno(const char *id, const char *nombre, const char *inicio = "", const char *fin = "", QList<int> dias = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(nombre), QString::fromUtf8(inicio), QString::fromUtf8(fin), dias};
}

QString horas(const TaHorarioBorrador &h)
{
    return h.inicio.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + h.fin.toString(QStringLiteral("HH:mm"));
}

const QList<int> kSemana{1, 2, 3, 4, 5, 6, 7};

// The company's workday lives in the permission gate for the whole process: each test starts and
// ends without one.
class LecturaTurnos : public ::testing::Test {
protected:
    void SetUp() override
    {
        TaJornadaActual::fijarJornada(std::nullopt);
        TaJornadaActual::aplicar(std::nullopt);
    }
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(LecturaTurnos, UnaHoraQueNoSeLeeDejaElTurnoConSuHorario)
{
    const struct {
        const char *caso;
        const char *inicio;
        const char *fin;
        const char *horas;
    } casos[] = {
        {"start 25:00", "25:00", "17:00", "09:00-17:00"},
        {"start 24:00", "24:00", "17:00", "09:00-17:00"},
        {"end of words", "08:00", "tarde", "08:00-18:00"},
        {"end 18:60", "08:00", "18:60", "08:00-18:00"},
        {"start empty", "", "17:00", "09:00-17:00"},
        {"both unreadable", "x", "y", "09:00-18:00"},
        {"a lone hour", "9", "17:00", "09:00-17:00"},
        {"seconds too", "9:30:00", "17:00", "09:00-17:00"},
        {"a negative hour", "-1:30", "17:00", "09:00-17:00"},
        {"a blank inside", " 9:30", "17:00", "09:00-17:00"},
        {"an empty piece", "9::30", "17:00", "09:30-17:00"},
        {"a piece of letters dropped", "a:7:15", "17:00", "07:15-17:00"},
        {"one digit each", "7:5", "17:00", "07:05-17:00"},
    };
    for (const auto &c : casos) {
        // As the main shift alone and as a further shift beside it.
        const TaTurnosBorrador uno = TaTurnosBorrador::desde({turno("principal", "", c.inicio, c.fin, {2})});
        ASSERT_EQ(uno.lista().size(), 1) << c.caso;
        EXPECT_TRUE(uno.lista()[0].horario.activo) << c.caso;
        EXPECT_EQ(horas(uno.lista()[0].horario), QString::fromUtf8(c.horas)) << c.caso;
        EXPECT_EQ(uno.lista()[0].horario.dias, QList<int>{2}) << c.caso;
        EXPECT_EQ(uno.aTurnos().size(), 1) << c.caso << ": still stored with its hours";
        const TaTurnosBorrador dos =
            TaTurnosBorrador::desde({turno("principal", "A", "06:00", "07:00"), turno("t_2", "B", c.inicio, c.fin, {2})});
        EXPECT_TRUE(dos.lista()[1].horario.activo) << c.caso;
        EXPECT_EQ(horas(dos.lista()[1].horario), QString::fromUtf8(c.horas)) << c.caso;
        // The company's schedule, when the main shift borrows it, is read the same way.
        const TaTurnosBorrador prestado = TaTurnosBorrador::desde(
            {turno("principal", ""), turno("t_2", "B", "20:00", "23:00")},
            TaJornadaEmpresa{QString::fromUtf8(c.inicio), QString::fromUtf8(c.fin), {2}});
        EXPECT_EQ(horas(prestado.lista()[0].horario), QString::fromUtf8(c.horas)) << c.caso << " (company)";
    }
    // Only an empty end means no hours of its own.
    const TaTurnosBorrador sinFin = TaTurnosBorrador::desde({turno("principal", "", "08:00", "", {2})});
    EXPECT_FALSE(sinFin.lista()[0].horario.activo);
    EXPECT_TRUE(sinFin.aTurnos().isEmpty());
}

TEST_F(LecturaTurnos, SinDiasGuardadosSonLosSiete)
{
    const struct {
        const char *caso;
        QList<int> dias;
        QList<int> esperados;
    } casos[] = {
        {"no days", {}, kSemana},
        {"only days outside 1 to 7", {0, 8, -1}, kSemana},
        {"some outside dropped", {9, 3, 3, 1}, {1, 3}},
        {"Saturday alone", {6}, {6}},
    };
    for (const auto &c : casos) {
        const TaTurnosBorrador uno = TaTurnosBorrador::desde({turno("principal", "", "08:00", "16:00", c.dias)});
        EXPECT_EQ(uno.lista()[0].horario.dias, c.esperados) << c.caso;
        EXPECT_EQ(uno.aTurnos().value(0).dias, c.esperados) << c.caso << ": stored as read";
        const TaTurnosBorrador extra =
            TaTurnosBorrador::desde({turno("principal", "A", "06:00", "07:00", {1}), turno("t_2", "B", "08:00", "16:00", c.dias)});
        EXPECT_EQ(extra.lista()[1].horario.dias, c.esperados) << c.caso;
        const TaTurnosBorrador prestado = TaTurnosBorrador::desde(
            {turno("principal", ""), turno("t_2", "B", "20:00", "23:00", {1})}, TaJornadaEmpresa{"08:00", "16:00", c.dias});
        EXPECT_EQ(prestado.lista()[0].horario.dias, c.esperados) << c.caso << " (company)";
    }
}

TEST_F(LecturaTurnos, SoloElPrincipalNoGuardaSuNombreAutomatico)
{
    const struct {
        const char *caso;
        const char *nombre;
        const char *guardado;
    } casos[] = {
        {"the automatic name", "Turno 1", ""},
        {"padded with blanks and a tab", "  Turno 1\t", ""},
        {"padded with a no-break space", "\u00A0Turno 1\u3000", ""},
        {"another case is a name", "turno 1", "turno 1"},
        {"another number is a name", "Turno 2", "Turno 2"},
        {"a name trimmed", " Mañana\u00A0", "Mañana"},
    };
    for (const auto &c : casos) {
        const TaTurnosBorrador uno = TaTurnosBorrador::desde({turno("principal", c.nombre, "08:00", "16:00", {1})});
        const QList<TurnoEmp> fuera = uno.aTurnos();
        ASSERT_EQ(fuera.size(), 1) << c.caso;
        EXPECT_EQ(fuera[0].id, QStringLiteral("principal")) << c.caso;
        EXPECT_EQ(fuera[0].nombre, QString::fromUtf8(c.guardado)) << c.caso;
        EXPECT_EQ(uno.nombrePrimero(), QString::fromUtf8(c.guardado).isEmpty() ? QStringLiteral("Turno 1") : QString::fromUtf8(c.guardado))
            << c.caso;
    }
    // Beside another shift the name is kept, "Turno 1" too.
    const TaTurnosBorrador dos =
        TaTurnosBorrador::desde({turno("principal", "Turno 1", "08:00", "16:00", {1}), turno("t_2", "Noche", "22:00", "23:00", {1})});
    EXPECT_EQ(dos.aTurnos().value(0).nombre, QStringLiteral("Turno 1"));
    // A main shift given hours in the editor (stored unnamed, shown as "Turno 1") and saved alone.
    TaTurnosBorrador editado = TaTurnosBorrador::desde({turno("principal", "", "08:00", "16:00", {1})});
    editado.agregar();
    ASSERT_EQ(editado.lista()[0].nombre, QStringLiteral("Turno 1"));
    editado.editar([](QList<TaTurnoBorrador> &l) { l.removeLast(); });   // as a view's binding would
    EXPECT_EQ(editado.aTurnos().value(0).nombre, QString());
}

TEST_F(LecturaTurnos, LasHorasPrestadasSonLaJornadaDeLaEmpresa)
{
    const QList<TurnoEmp> guardados{turno("principal", "Mañana"), turno("t_2", "Noche", "22:00", "23:00", {1})};
    const struct {
        const char *caso;
        std::optional<TaJornadaEmpresa> empresa;    // the current company's workday
        std::optional<TaJornadaPersona> persona;    // the user's own workday
        std::optional<TaJornadaEmpresa> pasado;     // the schedule handed to desde
        const char *horas;
        QList<int> dias;
    } casos[] = {
        {"the company's workday", TaJornadaEmpresa{"07:00", "15:00", {1, 2, 3}}, std::nullopt, std::nullopt, "07:00-15:00", {1, 2, 3}},
        {"not the user's own", TaJornadaEmpresa{"07:00", "15:00", {1, 2, 3}},
         TaJornadaPersona{TaJornadaEmpresa{"10:00", "12:00", {6}}, "t_9", "Sábado", "Centro", "turno"}, std::nullopt, "07:00-15:00",
         {1, 2, 3}},
        {"the company's, read like any", TaJornadaEmpresa{"7", "15:00", {}}, std::nullopt, std::nullopt, "09:00-15:00", kSemana},
        {"the one passed wins", TaJornadaEmpresa{"07:00", "15:00", {1}}, std::nullopt, TaJornadaEmpresa{"10:00", "19:00", {4}},
         "10:00-19:00", {4}},
        {"none anywhere", std::nullopt, std::nullopt, std::nullopt, "09:00-18:00", {1, 2, 3, 4, 5}},
    };
    for (const auto &c : casos) {
        TaJornadaActual::fijarJornada(c.empresa);
        TaJornadaActual::aplicar(c.persona);
        const TaTurnosBorrador b = TaTurnosBorrador::desde(guardados, c.pasado);
        EXPECT_TRUE(b.primeroSinHoras()) << c.caso;
        EXPECT_TRUE(b.lista()[0].horario.activo) << c.caso;
        EXPECT_EQ(horas(b.lista()[0].horario), QString::fromUtf8(c.horas)) << c.caso;
        EXPECT_EQ(b.lista()[0].horario.dias, c.dias) << c.caso;
        EXPECT_EQ(b.aTurnos().value(0), turno("principal", "Mañana")) << c.caso << ": still stored without hours";
    }
}

// The branch editor passes no schedule: its main shift shows the company's workday.
TEST_F(LecturaTurnos, ElEditorDeSucursalMuestraLaJornadaDeLaEmpresa)
{
    TaJornadaActual::fijarJornada(TaJornadaEmpresa{"07:30", "15:45", {2, 4}});
    const QList<TurnoEmp> guardados{turno("principal", "Mañana"), turno("t_2", "Noche", "22:00", "23:00", {1})};
    EditorItemCatalogoSheet hoja(ItemCatalogoEmp{QStringLiteral("Centro")}, QStringLiteral("sucursales"),
                                 QStringLiteral("sucursal"), guardados, [](const QString &) { return 0; },
                                 [](const QString &) { return 0; }, {}, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    EXPECT_TRUE(hoja.turnos().primeroSinHoras());
    const QList<QTimeEdit *> entradas = hoja.findChildren<QTimeEdit *>(QStringLiteral("entrada"));
    const QList<QTimeEdit *> salidas = hoja.findChildren<QTimeEdit *>(QStringLiteral("salida"));
    ASSERT_EQ(entradas.size(), 2);
    ASSERT_EQ(salidas.size(), 2);
    QStringList mostradas;
    for (int i = 0; i < 2; ++i)
        mostradas << entradas[i]->time().toString(QStringLiteral("HH:mm")) + QLatin1Char('-') +
                         salidas[i]->time().toString(QStringLiteral("HH:mm"));
    EXPECT_TRUE(mostradas.contains(QStringLiteral("07:30-15:45"))) << mostradas.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(mostradas.contains(QStringLiteral("22:00-23:00"))) << mostradas.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(hoja.turnos().lista()[0].horario.dias, (QList<int>{2, 4}));
}

// A branch with nothing stored opens on its one main shift, unnamed and without hours (09:00 to
// 18:00, Monday to Friday, off): the editor shows the branch's schedule switch, and saving it
// unchanged stores no shift.
TEST_F(LecturaTurnos, SinTurnosGuardadosQuedaElPrincipalSinHoras)
{
    TaTurnosBorrador b = TaTurnosBorrador::desde({});
    ASSERT_EQ(b.lista().size(), 1);
    const TaTurnoBorrador &t = b.lista().first();
    EXPECT_EQ(t.turnoId, QStringLiteral("principal"));
    EXPECT_FALSE(t.id.isEmpty());
    EXPECT_TRUE(t.nombre.isEmpty());
    EXPECT_FALSE(t.horario.activo);
    EXPECT_EQ(horas(t.horario), QStringLiteral("09:00-18:00"));
    EXPECT_EQ(t.horario.dias, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(b.primeroSinHoras());
    EXPECT_EQ(b.nombrePrimero(), QStringLiteral("Turno 1"));
    EXPECT_TRUE(b.aTurnos().isEmpty());
    EXPECT_FALSE(b.sePuedeAgregar());
    const TaTurnosBorrador antes = b;
    b.agregar();
    EXPECT_EQ(b, antes) << "extra shifts need the main shift's hours";

    EditorItemCatalogoSheet hoja(ItemCatalogoEmp{QStringLiteral("Centro")}, QStringLiteral("sucursales"),
                                 QStringLiteral("sucursal"), QList<TurnoEmp>{}, [](const QString &) { return 0; },
                                 [](const QString &) { return 0; }, {}, {});
    hoja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hoja));
    auto *propio = hoja.findChild<QAbstractButton *>(QStringLiteral("horarioPropio"));
    ASSERT_TRUE(propio) << "the branch's schedule switch";
    EXPECT_FALSE(propio->isChecked());
    capturarPng(&hoja, QStringLiteral("emp_sucursal_sin_turnos"));
    propio->click();
    ASSERT_EQ(hoja.turnos().aTurnos().size(), 1) << "switched on, the main shift gets the hours shown";
    EXPECT_EQ(hoja.turnos().aTurnos().first(), turno("principal", "", "09:00", "18:00", {1, 2, 3, 4, 5}));
}
