// The working copy of a branch's shifts: how it is built from what is stored, adding (names,
// hours, the limit of six), removing (never the main shift; back to one), the rule that proposed
// hours of the main shift stay unstored until its schedule is touched, and what it hands to store.
#include "company/catalogo/TurnosBorradorEmp.h"

#include <gtest/gtest.h>

namespace {

TurnoEmp turno(const char *id, const char *nombre, const char *inicio = "", const char *fin = "", QList<int> dias = {})
{
    return {QString::fromUtf8(id), QString::fromUtf8(nombre), QString::fromUtf8(inicio), QString::fromUtf8(fin), dias};
}

QStringList nombres(const TaTurnosBorrador &b)
{
    QStringList r;
    for (const TaTurnoBorrador &t : b.lista())
        r << t.nombre;
    return r;
}

QString horas(const TaHorarioBorrador &h)
{
    return h.inicio.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + h.fin.toString(QStringLiteral("HH:mm"));
}

} // namespace

TEST(TurnosBorrador, SeArmaDesdeLoGuardado)
{
    // One main shift without hours: off, with the defaults, nothing proposed.
    TaTurnosBorrador uno = TaTurnosBorrador::desde({turno("principal", "")});
    ASSERT_EQ(uno.lista().size(), 1);
    EXPECT_FALSE(uno.lista()[0].horario.activo);
    EXPECT_EQ(horas(uno.lista()[0].horario), QStringLiteral("09:00-18:00"));
    EXPECT_FALSE(uno.primeroSinHoras());
    EXPECT_TRUE(uno.aTurnos().isEmpty());   // off: nothing of its own to store

    // A main shift without hours beside others: it shows the company's hours, on, proposed.
    const QList<TurnoEmp> guardados{turno("t2", "Noche", "22:00", "06:00", {5, 1, 1}), turno("principal", "Mañana")};
    TaTurnosBorrador dos = TaTurnosBorrador::desde(guardados, TaJornadaEmpresa{"08:00", "17:00", {1, 2, 3, 4, 5, 6}});
    EXPECT_EQ(nombres(dos), (QStringList{"Mañana", "Noche"}));   // the main shift first
    EXPECT_EQ(dos.lista()[0].turnoId, QStringLiteral("principal"));
    EXPECT_TRUE(dos.lista()[0].horario.activo);
    EXPECT_EQ(horas(dos.lista()[0].horario), QStringLiteral("08:00-17:00"));
    EXPECT_EQ(dos.lista()[0].horario.dias, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dos.lista()[1].horario.dias, (QList<int>{1, 5}));
    EXPECT_TRUE(dos.primeroSinHoras());
    EXPECT_NE(dos.lista()[0].id, dos.lista()[1].id);
    TaTurnosBorrador sinEmpresa = TaTurnosBorrador::desde(guardados);
    EXPECT_EQ(horas(sinEmpresa.lista()[0].horario), QStringLiteral("09:00-18:00"));
    EXPECT_EQ(sinEmpresa.lista()[0].horario.dias, (QList<int>{1, 2, 3, 4, 5}));
}

TEST(TurnosBorrador, AgregarNombraYSigueAlUltimo)
{
    const struct {
        const char *caso;
        QList<TurnoEmp> guardados;
        QStringList nombres;
        QString horasNuevo;
    } casos[] = {
        {"blank main", {turno("principal", "  ", "09:00", "18:00", {1, 2, 3, 4, 5})}, {"Turno 1", "Turno 2"}, "18:00-23:59"},
        {"ends early", {turno("principal", "A", "02:00", "10:00", {1})}, {"A", "Turno 2"}, "10:00-18:00"},
        {"ends at 23:59", {turno("principal", "A", "09:00", "18:00"), turno("t2", "B", "18:00", "23:59")},
         {"A", "B", "Turno 3"}, "09:00-18:00"},   // no room after it: the main shift's hours
        {"name taken", {turno("principal", "A", "06:00", "08:00"), turno("t2", "\tturno 3 ", "08:00", "10:00")},
         {"A", "\tturno 3 ", "Turno 4"}, "10:00-18:00"},
        {"accent", {turno("principal", "Túrno 2", "06:00", "08:00")}, {"Túrno 2", "Turno 3"}, "08:00-16:00"},
    };
    for (const auto &c : casos) {
        TaTurnosBorrador b = TaTurnosBorrador::desde(c.guardados);
        b.agregar();
        EXPECT_EQ(nombres(b), c.nombres) << c.caso;
        EXPECT_EQ(horas(b.lista().last().horario), c.horasNuevo) << c.caso;
        EXPECT_TRUE(b.lista().last().turnoId.isEmpty()) << c.caso;
        EXPECT_EQ(b.lista().last().horario.dias, b.lista().first().horario.dias) << c.caso;
    }
    // Without the main shift's own schedule, or with six, nothing is added.
    TaTurnosBorrador apagado = TaTurnosBorrador::desde({turno("principal", "")});
    apagado.agregar();
    EXPECT_EQ(apagado.lista().size(), 1);
    TaTurnosBorrador lleno = TaTurnosBorrador::desde({turno("principal", "A", "00:00", "01:00")});
    for (int i = 0; i < 8; ++i)
        lleno.agregar();
    EXPECT_EQ(lleno.lista().size(), TaTurnosBorrador::kMaxTurnos);
    EXPECT_FALSE(lleno.sePuedeAgregar());
}

TEST(TurnosBorrador, QuitarNuncaElPrincipalYVolverAUno)
{
    TaTurnosBorrador b = TaTurnosBorrador::desde({turno("principal", ""), turno("t2", "Noche", "22:00", "23:00")});
    ASSERT_TRUE(b.primeroSinHoras());
    b.quitar(b.lista()[0].id);
    b.quitar(QStringLiteral("nadie"));
    EXPECT_EQ(b.lista().size(), 2);
    b.agregar();
    EXPECT_EQ(nombres(b), (QStringList{"Turno 1", "Noche", "Turno 3"}));
    b.quitar(b.lista()[1].id);
    EXPECT_EQ(nombres(b), (QStringList{"Turno 1", "Turno 3"}));   // the later one keeps its name
    EXPECT_TRUE(b.primeroSinHoras());
    b.quitar(b.lista()[1].id);
    EXPECT_EQ(nombres(b), QStringList{""});   // "Turno 1" emptied when alone
    EXPECT_FALSE(b.primeroSinHoras());
    EXPECT_FALSE(b.lista()[0].horario.activo);   // the proposed hours switched off
}

TEST(TurnosBorrador, LasHorasPropuestasSoloSeGuardanAlTocarlas)
{
    const QList<TurnoEmp> guardados{turno("principal", " Mañana "), turno("t2", "Noche", "22:00", "06:00", {3, 1})};
    TaTurnosBorrador b = TaTurnosBorrador::desde(guardados);
    QList<TurnoEmp> fuera = b.aTurnos();
    ASSERT_EQ(fuera.size(), 2);
    EXPECT_EQ(fuera[0], turno("principal", "Mañana"));   // stored without hours while proposed
    EXPECT_EQ(fuera[1], turno("t2", "Noche", "22:00", "06:00", {1, 3}));

    const QString principal = b.lista()[0].id;
    b.setNombre(principal, QStringLiteral("Día"));   // a name is no schedule
    EXPECT_TRUE(b.primeroSinHoras());
    const struct {
        const char *caso;
        std::function<void(TaTurnosBorrador &)> tocar;
        bool sigue;
    } casos[] = {
        {"another shift's hours", [](TaTurnosBorrador &t) {
             TaHorarioBorrador h = t.lista()[1].horario;
             h.fin = QTime(7, 0);
             t.setHorario(t.lista()[1].id, h);
         }, true},
        {"the same hours again", [](TaTurnosBorrador &t) { t.setHorario(t.lista()[0].id, t.lista()[0].horario); }, true},
        {"a day", [](TaTurnosBorrador &t) {
             TaHorarioBorrador h = t.lista()[0].horario;
             h.ponerDia(6, true);
             t.setHorario(t.lista()[0].id, h);
         }, false},
        {"the start", [](TaTurnosBorrador &t) {
             TaHorarioBorrador h = t.lista()[0].horario;
             h.inicio = QTime(7, 30);
             t.setHorario(t.lista()[0].id, h);
         }, false},
        {"Usar este horario", [](TaTurnosBorrador &t) { t.usarHorarioPropuesto(); }, false},
    };
    for (const auto &c : casos) {
        TaTurnosBorrador copia = b;
        c.tocar(copia);
        EXPECT_EQ(copia.primeroSinHoras(), c.sigue) << c.caso;
        EXPECT_EQ(copia.aTurnos()[0].inicio.isEmpty(), c.sigue) << c.caso;
    }
    TaTurnosBorrador uno = TaTurnosBorrador::desde({turno("principal", "Único", "07:05", "15:00", {2})});
    EXPECT_EQ(uno.aTurnos(), QList<TurnoEmp>{turno("principal", "Único", "07:05", "15:00", {2})});
    EXPECT_EQ(uno.nombrePrimero(), QStringLiteral("Único"));
    EXPECT_EQ(TaTurnosBorrador().nombrePrimero(), QStringLiteral("Turno 1"));
}
