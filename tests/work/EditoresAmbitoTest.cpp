// The space, goal and habit editors offscreen: what a new and an edited record open with, the
// live preview and colour, the controls that appear with a type or mode, the locks of an existing
// record, the values handed back untouched, and the stored values brought into range.
#include "work/editores/EditoresAmbito.h"
#include "work/FechasTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaPastilla.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

template <class T> T *hijo(QWidget *w, const char *nombre)
{
    return w->findChild<T *>(QString::fromUtf8(nombre));
}

QString pieDe(QWidget *w, const char *grupo)
{
    QWidget *g = hijo<QWidget>(w, grupo);
    QLabel *l = g ? g->findChild<QLabel *>(QStringLiteral("pieGrupo")) : nullptr;
    return l ? l->text() : QString();
}

} // namespace

TEST(EditoresAmbito, Espacio)
{
    std::optional<std::tuple<QString, QString, bool, QString>> guardado;
    EditorEspacioSheet h(std::nullopt, [&](const QString &n, const QString &d, bool p, const QString &c) { guardado = {n, d, p, c}; }, {});
    h.show();
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Nuevo espacio"));
    EXPECT_EQ(h.pie()->aceptar()->text(), QStringLiteral("Crear"));
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());
    EXPECT_EQ(hijo<QLabel>(&h, "nombreVista")->text(), QStringLiteral("Nombre del espacio"));
    EXPECT_EQ(h.acento(), TaColor::marca());
    EXPECT_TRUE(hijo<QPushButton>(&h, "tipoEspacio.area")->isChecked());
    EXPECT_FALSE(hijo<QLineEdit>(&h, "clienteEspacio"));
    EXPECT_EQ(pieDe(&h, "grupoTipo"), QStringLiteral("Al crearlo también se crea su chat de equipo (abierto a la empresa)."));
    auto *nombre = hijo<QLineEdit>(&h, "nombreEspacio");
    nombre->setText(QStringLiteral("   "));
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());
    EXPECT_EQ(h.acento(), TaColor::marca());
    // Typed key by key with the rebuilds the colour asks for in between: the caret stays, nothing
    // is selected and replaced.
    nombre->clear();
    QApplication::setActiveWindow(&h);
    nombre->setFocus();
    for (const QString &trozo : {QStringLiteral("P"), QStringLiteral("ro"), QStringLiteral("yecto"), QStringLiteral(" Alfa ")}) {
        QTest::keyClicks(QApplication::focusWidget(), trozo);
        girar(20);
    }
    nombre = hijo<QLineEdit>(&h, "nombreEspacio");
    ASSERT_EQ(nombre->text(), QStringLiteral("Proyecto Alfa "));
    EXPECT_TRUE(h.pie()->aceptar()->isEnabled());
    const quint32 esperado = paletaUidTrabajo()[quint32(taHashEstable(QStringLiteral("Proyecto Alfa"))) % 8];
    EXPECT_EQ(h.acento().resolver(false).rgb(), QColor::fromRgba(esperado).rgb());
    // "Proyecto" shows the client; "Área" again hides it and keeps what was typed.
    hijo<QPushButton>(&h, "tipoEspacio.proyecto")->click();
    ASSERT_TRUE(esperarQue([&] { return hijo<QLineEdit>(&h, "clienteEspacio") != nullptr; }));
    EXPECT_EQ(hijo<TaPastilla>(&h, "chipTipoEspacio")->texto(), QStringLiteral("Proyecto"));
    hijo<QLineEdit>(&h, "clienteEspacio")->setText(QStringLiteral("ACME"));
    hijo<QPushButton>(&h, "tipoEspacio.area")->click();
    ASSERT_TRUE(esperarQue([&] { return hijo<QLineEdit>(&h, "clienteEspacio") == nullptr; }));
    capturarPng(&h, "editor_espacio_nuevo");
    h.pie()->aceptar()->click();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(std::get<0>(*guardado), QStringLiteral("Proyecto Alfa "));   // untrimmed
    EXPECT_FALSE(std::get<2>(*guardado));
    EXPECT_EQ(std::get<3>(*guardado), QStringLiteral("ACME"));

    // An existing project: its type locked, its client shown.
    Espacio e;
    e.id = QStringLiteral("s1");
    e.nombre = QStringLiteral("Obra");
    e.tipo = QStringLiteral("proyecto");
    e.cliente = QStringLiteral("Ayuntamiento");
    EditorEspacioSheet ed(e, {}, {});
    ed.show();
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Editar espacio"));
    EXPECT_EQ(ed.pie()->aceptar()->text(), QStringLiteral("Guardar"));
    EXPECT_TRUE(ed.pie()->aceptar()->isEnabled());
    EXPECT_FALSE(hijo<QWidget>(&ed, "tipoEspacio")->isEnabled());
    EXPECT_TRUE(hijo<QPushButton>(&ed, "tipoEspacio.proyecto")->isChecked());
    EXPECT_EQ(hijo<QLineEdit>(&ed, "clienteEspacio")->text(), QStringLiteral("Ayuntamiento"));
    EXPECT_EQ(pieDe(&ed, "grupoTipo"), QStringLiteral("El tipo no se puede cambiar después de crear el espacio."));
}

TEST(EditoresAmbito, Meta)
{
    std::optional<ValoresEditorMeta> guardado;
    EditorMetaSheet h(std::nullopt, [&](const ValoresEditorMeta &v) { guardado = v; }, {});
    h.show();
    EXPECT_EQ(h.windowTitle(), QStringLiteral("Nueva meta"));
    EXPECT_FALSE(h.pie()->aceptar()->isEnabled());
    EXPECT_EQ(hijo<QLabel>(&h, "textoObjetivo")->text(), QStringLiteral("Sin objetivo"));
    EXPECT_TRUE(hijo<QPushButton>(&h, "tipoMeta.tareas")->isChecked());
    EXPECT_FALSE(hijo<QLineEdit>(&h, "unidadMeta"));
    EXPECT_EQ(pieDe(&h, "grupoLaMeta"), QStringLiteral("Las tareas cuyo «origen» sea el nombre de la meta cuentan para su avance."));
    hijo<QLineEdit>(&h, "nombreMeta")->setText(QStringLiteral(" Ventas "));
    hijo<QPushButton>(&h, "tipoMeta.numero")->click();
    ASSERT_TRUE(esperarQue([&] { return hijo<QLineEdit>(&h, "unidadMeta") != nullptr; }));
    EXPECT_EQ(pieDe(&h, "grupoLaMeta"), QStringLiteral("El avance se lleva a mano con el contador del detalle."));
    EXPECT_EQ(hijo<TaPastilla>(&h, "chipModoMeta")->texto(), QStringLiteral("Número"));
    hijo<QLineEdit>(&h, "unidadMeta")->setText(QStringLiteral("kg"));
    hijo<QSpinBox>(&h, "objetivoMeta")->setValue(12);
    EXPECT_EQ(hijo<QLabel>(&h, "textoObjetivo")->text(), QStringLiteral("12"));
    hijo<QAbstractButton>(&h, "color.verde")->click();
    hijo<QAbstractButton>(&h, "icono.star.fill")->click();
    ASSERT_TRUE(esperarQue([&] { return h.valores().icono == QStringLiteral("star.fill"); }));
    EXPECT_EQ(h.acento(), colorDeClaveTrabajo(QStringLiteral("verde")));
    capturarPng(&h, "editor_meta_nueva");
    h.pie()->aceptar()->click();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(*guardado, (ValoresEditorMeta{QStringLiteral(" Ventas "), QStringLiteral("numero"), 12, QStringLiteral("kg"),
                                            QStringLiteral("verde"), QStringLiteral("star.fill")}));

    // Stored values brought into range as the sheet opens.
    struct Caso {
        std::optional<qint64> objetivo;
        qint64 abre;
    };
    for (const Caso c : {Caso{std::nullopt, 0}, Caso{-5, 0}, Caso{250000, 100000}, Caso{40, 40}}) {
        Meta m;
        m.nombre = QStringLiteral("X");
        m.objetivo = c.objetivo;
        EXPECT_EQ(ValoresEditorMeta::desde(m).objetivo, c.abre);
        EXPECT_EQ(ValoresEditorMeta::desde(m).colorClave, QStringLiteral("marca"));
    }
}

TEST(EditoresAmbito, Habito)
{
    std::optional<BorradorHabito> guardado;
    EditorHabitoSheet nuevo(std::nullopt, true, [&](const BorradorHabito &b) { guardado = b; }, {});
    nuevo.show();
    EXPECT_EQ(nuevo.windowTitle(), QStringLiteral("Nuevo hábito"));
    EXPECT_FALSE(nuevo.pie()->aceptar()->isEnabled());
    EXPECT_EQ(nuevo.borrador().categoria, QStringLiteral("Aptitud"));
    EXPECT_TRUE(hijo<QPushButton>(&nuevo, "ambitoHabito.equipo")->isChecked());
    EXPECT_TRUE(hijo<QWidget>(&nuevo, "ambitoHabito")->isEnabled());
    EXPECT_EQ(pieDe(&nuevo, "grupoAmbito"), QStringLiteral("Todo el equipo lo ve y cada quien marca su propio cumplimiento."));
    EXPECT_FALSE(hijo<QWidget>(&nuevo, "horaHabito"));
    hijo<QLineEdit>(&nuevo, "nombreHabito")->setText(QStringLiteral("  "));
    EXPECT_FALSE(nuevo.pie()->aceptar()->isEnabled());
    EXPECT_EQ(hijo<QLabel>(&nuevo, "nombreVista")->text(), QStringLiteral("  "));   // spaces shown, not the placeholder
    hijo<QLineEdit>(&nuevo, "nombreHabito")->setText(QStringLiteral(" Leer "));
    hijo<QPushButton>(&nuevo, "periodoHabito.mes")->click();
    ASSERT_TRUE(esperarQue([&] { return nuevo.borrador().periodo == QStringLiteral("mes"); }));
    hijo<QSpinBox>(&nuevo, "cantidadHabito")->setValue(3);
    ASSERT_TRUE(esperarQue([&] { return hijo<TaPastilla>(&nuevo, "chipFrecuencia")->texto() == QStringLiteral("3× mes"); }));
    nuevo.pie()->aceptar()->click();
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->nombre, QStringLiteral(" Leer "));
    EXPECT_TRUE(guardado->esEquipo);

    // An existing habit: count clamped, the reminder read, a foreign category and moment kept.
    Habito x;
    x.id = QStringLiteral("h1");
    x.nombre = QStringLiteral("Correr");
    x.cantidad = 80;
    x.recordatorioHora = QStringLiteral("7:5");
    x.categoria = QStringLiteral("Deporte");
    x.grupo = QStringLiteral("madrugada");
    EditorHabitoSheet ed(x, false, {}, {});
    ed.show();
    EXPECT_EQ(ed.windowTitle(), QStringLiteral("Editar hábito"));
    EXPECT_EQ(ed.borrador().cantidad, 50);
    EXPECT_TRUE(ed.borrador().conRecordatorio);
    EXPECT_EQ(ed.borrador().hora.time().toString(QStringLiteral("HH:mm")), QStringLiteral("07:05"));
    ASSERT_TRUE(hijo<QWidget>(&ed, "horaHabito"));
    auto *cat = hijo<QComboBox>(&ed, "categoriaHabito");
    EXPECT_EQ(cat->count(), 10);
    EXPECT_EQ(cat->currentText(), QStringLiteral("Deporte"));
    EXPECT_EQ(ed.categoria().nombre, QStringLiteral("Aptitud"));
    EXPECT_EQ(hijo<QLabel>(&ed, "emojiHabito")->text(), categoriasHabito().first().emoji);
    auto *momento = hijo<QComboBox>(&ed, "momentoHabito");
    EXPECT_EQ(momento->count(), 6);
    EXPECT_EQ(momento->currentText(), QStringLiteral("madrugada"));
    EXPECT_FALSE(hijo<QWidget>(&ed, "ambitoHabito")->isEnabled());
    capturarPng(&ed, "editor_habito_editar");
    // Times of a reminder that do not read as two numbers start at 09:00 with the toggle on.
    x.recordatorioHora = QStringLiteral("07:30:00");
    EXPECT_EQ(BorradorHabito::desde(x, QDateTime::currentDateTime()).hora.time().toString(QStringLiteral("HH:mm")), QStringLiteral("09:00"));
    EXPECT_TRUE(BorradorHabito::desde(x, QDateTime::currentDateTime()).conRecordatorio);
}

// The habit's category box has room past each category's text with its emoji (a box that fitted
// "🍽️  Comida y Bebidas" to the pixel had its last letter clipped by the style's label).
TEST(EditoresAmbito, CategoriaDelHabitoSinCortes)
{
    Habito x;
    x.id = QStringLiteral("h");
    x.categoria = QStringLiteral("Comida y Bebidas");
    EditorHabitoSheet h(x, false, {}, {});
    h.show();
    auto *c = hijo<QComboBox>(&h, "categoriaHabito");
    ASSERT_TRUE(c);
    ASSERT_TRUE(esperarQue([&] { return c->isVisible() && c->width() > 0; }));
    QStyleOptionComboBox o;
    o.initFrom(c);
    const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
    for (int i = 0; i < c->count(); ++i) {
        QTextLayout capa(c->itemText(i), c->font());
        capa.beginLayout();
        const QTextLine linea = capa.createLine();
        capa.endLayout();
        EXPECT_GE(campo.width(), int(std::ceil(linea.naturalTextWidth())) + 4) << c->itemText(i).toStdString();
    }
    capturarPng(c, "editor_habito_categoria");
}

namespace {

// The bounding box of the pixels of `img` that `es` accepts (an empty rectangle when none does).
template <class F> QRect cajaDe(const QImage &img, F es)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (es(img.pixelColor(x, y)))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

// The previews' initials and emoji are the design's sizes: the space's initials in the 15-point
// title style, bold (their white glyphs as tall as that font draws them, not the 20 pixels of
// 15 Qt points); the habit's emoji at 34 points.
TEST(EditoresAmbito, TamanosDeLasVistasPrevias)
{
    Espacio e;
    e.id = QStringLiteral("s1");
    e.nombre = QStringLiteral("Obra Básica");
    EditorEspacioSheet ed(e, {}, {});
    ed.show();
    QWidget *insignia = hijo<QWidget>(&ed, "insigniaEspacio");
    ASSERT_TRUE(insignia);
    const QString iniciales = inicialesDeNombre(e.nombre);
    ASSERT_EQ(iniciales, QStringLiteral("OB"));
    QImage img = insignia->grab().toImage();
    img.setDevicePixelRatio(1);
    // Inside the rounded square only (its corners show the sheet behind).
    img = img.copy(img.rect().adjusted(6, 6, -6, -6));
    const QRect blanco = cajaDe(img, [](const QColor &c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; });
    QFont f = taFuente(TaEstilo::titulo3);
    f.setWeight(QFont::Bold);
    // The same initials drawn in that font, white on black, measured the same way.
    QImage muestra(120, 60, QImage::Format_ARGB32);
    muestra.fill(Qt::black);
    {
        QPainter p(&muestra);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(muestra.rect(), Qt::AlignCenter, iniciales);
    }
    const QRect esperada = cajaDe(muestra, [](const QColor &c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; });
    ASSERT_FALSE(esperada.isEmpty());
    EXPECT_NEAR(blanco.height(), esperada.height(), 1);
    EXPECT_NEAR(blanco.width(), esperada.width(), 2);
    capturarPng(insignia, "editor_espacio_insignia");

    EditorHabitoSheet h(std::nullopt, false, {}, {});
    h.show();
    auto *emoji = hijo<QLabel>(&h, "emojiHabito");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(QFontInfo(emoji->font()).pixelSize(), 34);
}
