// "Recordarme el" of the sheet that makes a reminder of a message: digits typed after a click
// into its text replace the number under the cursor (they were refused, and only the arrow keys
// moved the time), and "Crear" hands over the time typed.
#include "chat/hojas/HojasMensaje.h"
#include "support/CapturaPng.h"
#include "support/ClicEnFecha.h"

#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(HojaConvertirFecha, RecordarmeElSeEscribeConCifras)
{
    // Next year's, so every time typed is still ahead: a past one is refused by the sheet.
    const int anio = QDate::currentDate().year() + 1;
    const QDateTime propuesta(QDate(anio, 12, 30), QTime(10, 15));
    const struct {
        const char *caso;
        const char *donde;   // the click falls inside the first occurrence of this text
        const char *cifras;
        QDateTime esperada;
    } casos[] = {
        {"la hora", "10", "18", QDateTime(QDate(anio, 12, 30), QTime(18, 15))},
        {"los minutos", "15", "40", QDateTime(QDate(anio, 12, 30), QTime(10, 40))},
        {"el día", "30 ", "02", QDateTime(QDate(anio, 12, 2), QTime(10, 15))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        std::optional<QDateTime> entregada;
        HojaConvertir h(RegistroDeChat::recordatorio, QStringLiteral("Pedir presupuesto"), propuesta, {},
                        [&](const QString &, std::optional<QDateTime> cuando, std::optional<QString>) { entregada = cuando; },
                        nullptr, QStringLiteral("Ventas"));
        h.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
        QDateTimeEdit *fecha = h.campoFecha();
        ASSERT_EQ(fecha->accessibleName(), QStringLiteral("Recordarme el"));
        const int pos = int(fecha->text().indexOf(QString::fromUtf8(c.donde)));
        ASSERT_GE(pos, 0) << fecha->text().toStdString();
        ASSERT_TRUE(clicEnFecha(fecha, pos + 1));
        QTest::keyClicks(fecha, QString::fromUtf8(c.cifras));
        EXPECT_EQ(fecha->dateTime(), c.esperada) << fecha->text().toStdString();
        QTest::mouseClick(h.botonPrincipal(), Qt::LeftButton);
        ASSERT_TRUE(entregada);
        EXPECT_EQ(*entregada, c.esperada);
    }
}
