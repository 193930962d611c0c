// The frame every company module is built on: the list model that refreshes its rows in place,
// the column's loading and error states, the title bar and the detail column, driven offscreen.
#include "company/comun/vistas/FilasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "kit/TaNoDisponible.h"
#include "theme/listas/TaErrorFila.h"
#include "support/TextosPintados.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// These tests drive the shared pieces of a module by themselves, with made-up rows and plain
// widgets in place of a real module's. For the list, rows enter through tomar, filaDe turns an id
// into a row, and a data role turns a selected row back into its id. The stack and detail tests
// make a series of calls on one object, so each check depends on the state left by the calls
// before it. Fila compares both id and text, so the row checks notice a changed text as well as a
// changed id.
struct Fila {
    QString id;
    QString texto;
    bool operator==(const Fila &) const = default;
};

class ModeloDePrueba : public ModeloFilasEmp<Fila> {
public:
    // A row's identity is its id alone: a new text under the same id is still the same row.
    ModeloDePrueba() : ModeloFilasEmp([](const Fila &f) { return f.id; }, nullptr) {}
    // Answers under Qt::UserRole + 1 only, the role that the selection test passes to
    // idsSeleccionadosEmp.
    QVariant data(const QModelIndex &i, int rol) const override
    {
        // Null when the row is out of range, including the -1 of an invalid index, so it is tested
        // before use.
        const Fila *f = fila(i.row());
        return f && rol == Qt::UserRole + 1 ? QVariant(f->id) : QVariant();
    }
    using ModeloFilasEmp::tomar;
};

} // namespace

// Three outcomes: equal lists send no signal, the same ids in the same order send dataChanged, and
// anything else is a reset. The difference matters because a reset makes a view drop its
// selection.
TEST(ModeloFilasEmp, CambiaEnSuSitioSoloConLosMismosIdsEnElMismoOrden)
{
    struct Caso {
        const char *que;
        QList<Fila> antes, despues;
        // How many signals the second tomar has to send.
        int reinicios, cambios;
    };
    const QList<Fila> ab{{"a", "uno"}, {"b", "dos"}};
    const QList<Caso> casos{
        {"nothing changed", ab, ab, 0, 0},
        {"a text changed", ab, {{"a", "uno"}, {"b", "tres"}}, 0, 1},
        {"the same ids reordered", ab, {{"b", "dos"}, {"a", "uno"}}, 1, 0},
        {"one row more", ab, {{"a", "uno"}, {"b", "dos"}, {"c", "tres"}}, 1, 0},
        {"emptied", ab, {}, 1, 0},
        {"from empty to empty", {}, {}, 0, 0},
    };
    for (const Caso &c : casos) {
        ModeloDePrueba m;
        m.tomar(c.antes);
        // The spies start after the first tomar, so the reset that fills the model is not counted.
        QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
        QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
        m.tomar(c.despues);
        EXPECT_EQ(reinicios.size(), c.reinicios) << c.que;
        EXPECT_EQ(cambios.size(), c.cambios) << c.que;
        // An ASSERT, since the loop dereferences a row for each position.
        ASSERT_EQ(m.rowCount(), c.despues.size()) << c.que;
        for (int i = 0; i < c.despues.size(); ++i) {
            EXPECT_EQ(*m.fila(i), c.despues[i]) << c.que;
            EXPECT_EQ(m.filaDe(c.despues[i].id), i) << c.que;
        }
        // Both ends just outside the list: with two rows, 2 and -1 have none.
        EXPECT_EQ(m.fila(int(c.despues.size())), nullptr) << c.que;
        EXPECT_EQ(m.fila(-1), nullptr) << c.que;
        EXPECT_EQ(m.filaDe("zz"), -1) << c.que;
    }
}

TEST(ModeloFilasEmp, LaSeleccionVaYVieneEntreLaListaYElModulo)
{
    ModeloDePrueba m;
    m.tomar({{"a", "uno"}, {"b", "dos"}, {"c", "tres"}});
    QListView lista;
    // Several rows can only be selected at once in a mode that allows it.
    lista.setSelectionMode(QAbstractItemView::ExtendedSelection);
    lista.setModel(&m);
    const auto filaDe = [&m](const QString &id) { return m.filaDe(id); };
    // "oculta" has no row, so filaDe gives -1 for it. The result is compared as a set because the
    // order asked for, c before a, does not matter.
    seleccionarFilasEmp(lista, {"c", "a", "oculta"}, filaDe);
    EXPECT_EQ(idsSeleccionadosEmp(lista, Qt::UserRole + 1), QSet<QString>({"a", "c"})) << "an id the list does not show is skipped";
    seleccionarFilasEmp(lista, {"b"}, filaDe);
    EXPECT_EQ(idsSeleccionadosEmp(lista, Qt::UserRole + 1), QSet<QString>({"b"})) << "the selection is replaced, not added to";
    // An empty list of ids clears the selection.
    seleccionarFilasEmp(lista, {}, filaDe);
    EXPECT_TRUE(idsSeleccionadosEmp(lista, Qt::UserRole + 1).isEmpty());
}

// cargaOError returns true when it has put its own page in front, the skeleton or the error row,
// and false when there is neither, leaving the choice of page to the caller.
TEST(PilaListaEmp, LaCargaYElErrorSeMuestranYElErrorSeRehaceSoloSiCambia)
{
    PilaListaEmp pila(4, false);
    auto *lista = new QWidget(&pila);
    pila.addWidget(lista);
    int reintentos = 0;
    const auto reintentar = [&reintentos] { ++reintentos; };
    // Loading and an error are given together to show which one is put in front.
    EXPECT_TRUE(pila.cargaOError(true, "falló", reintentar));
    auto *esqueleto = qobject_cast<EsqueletoListaEmp *>(pila.currentWidget());
    ASSERT_TRUE(esqueleto) << "loading wins over an error";
    EXPECT_EQ(esqueleto->filas(), 4);
    EXPECT_TRUE(pila.cargaOError(false, "Sin conexión", reintentar));
    // Goes null when the row is deleted, which is how the test later tells a kept row from a
    // replaced one.
    QPointer<TaErrorFila> error = qobject_cast<TaErrorFila *>(pila.currentWidget());
    ASSERT_TRUE(error);
    QTest::mouseClick(error->botonReintentar(), Qt::LeftButton);
    EXPECT_EQ(reintentos, 1);
    // Asked again with the same text: the row stays, and with it the button the user may be about
    // to press.
    EXPECT_TRUE(pila.cargaOError(false, "Sin conexión", reintentar));
    EXPECT_EQ(pila.currentWidget(), error.data()) << "the same error keeps its row";
    EXPECT_TRUE(pila.cargaOError(false, "Permiso denegado", reintentar));
    EXPECT_FALSE(error) << "another error's row replaces it";
    ASSERT_TRUE(qobject_cast<TaErrorFila *>(pila.currentWidget()));
    // The caller picks the list page itself; the call below has to leave it in front.
    pila.setCurrentWidget(lista);
    EXPECT_FALSE(pila.cargaOError(false, {}, reintentar));
    EXPECT_EQ(pila.currentWidget(), lista) << "without loading or error the column chooses";
}

TEST(DetalleModuloEmp, MuestraLaVistaElegidaYBorraLaAnterior)
{
    DetalleModuloEmp detalle("Selecciona algo", "book.closed", "Aquí se ve.");
    EXPECT_EQ(detalle.currentWidget(), detalle.marcador());
    EXPECT_EQ(detalle.marcador()->titulo(), "Selecciona algo");
    EXPECT_EQ(detalle.vista(), nullptr);
    QPointer<QLabel> a = new QLabel("a", &detalle);
    detalle.mostrar(a);
    EXPECT_EQ(detalle.currentWidget(), a.data());
    EXPECT_EQ(detalle.vistaComo<QLabel>(), a.data());
    // vistaComo gives null when the view shown is of another class, so a module can ask for its
    // own type without checking first.
    EXPECT_EQ(detalle.vistaComo<QLineEdit>(), nullptr);
    // Showing the view already in place must not treat it as the old one and delete it.
    detalle.mostrar(a);
    EXPECT_EQ(detalle.currentWidget(), a.data()) << "shown again, kept";
    QPointer<QLineEdit> b = new QLineEdit(&detalle);
    detalle.mostrar(b);
    EXPECT_EQ(detalle.currentWidget(), b.data());
    EXPECT_EQ(detalle.indexOf(a), -1);
    // The old view leaves the stack at once, but its deletion is put off to the event loop. None
    // runs here, so the pending deletions are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a) << "the replaced view is deleted";
    // Null means nothing is chosen: the placeholder comes back and the last view goes.
    detalle.mostrar(nullptr);
    EXPECT_EQ(detalle.currentWidget(), detalle.marcador());
    EXPECT_EQ(detalle.vista(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(b);
    // Only the placeholder is left, so replaced views do not pile up in the stack.
    EXPECT_EQ(detalle.count(), 1);
}

TEST(TituloModuloEmp, TituloBusquedaYBotonesConSusNombres)
{
    TituloModuloEmp barra("Wiki", "emp.prueba");
    // The prefix given to the bar names its parts: "emp.prueba" gives "emp.prueba.barra" and
    // "emp.prueba.subtitulo".
    EXPECT_EQ(barra.objectName(), "emp.prueba.barra");
    EXPECT_EQ(barra.subtitulo()->objectName(), "emp.prueba.subtitulo");
    QLineEdit *b = barra.agregarBusqueda("emp.prueba.buscar", "Buscar en la wiki", 260);
    EXPECT_EQ(b->accessibleName(), "Buscar en la wiki") << "the placeholder names it when nothing else does";
    EXPECT_EQ(b->maximumWidth(), 260);
    EXPECT_TRUE(b->isClearButtonEnabled());
    // A name given as the fourth argument wins over the placeholder.
    QLineEdit *d = barra.agregarBusqueda("emp.prueba.dir", "Nombre, puesto…", 300, "Buscar en el directorio");
    EXPECT_EQ(d->accessibleName(), "Buscar en el directorio");
    QToolButton *nuevo = barra.agregarBoton("emp.prueba.nuevo", "Nuevo artículo", "plus", "Crear uno");
    QToolButton *quitar = barra.agregarBoton("emp.prueba.quitar", "Eliminar", "trash");
    EXPECT_EQ(barra.boton("emp.prueba.nuevo"), nuevo);
    EXPECT_EQ(barra.boton("emp.prueba.nada"), nullptr);
    // Buttons are listed in the order they were added.
    EXPECT_EQ(barra.botones(), QList<QToolButton *>({nuevo, quitar}));
    EXPECT_EQ(nuevo->accessibleName(), "Nuevo artículo");
    EXPECT_EQ(nuevo->toolTip(), "Crear uno");
    EXPECT_EQ(quitar->toolTip(), "");
    EXPECT_EQ(nuevo->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(nuevo->icon().isNull()) << "drawn only when asked";
    barra.pintarBotones(nuevo, Qt::red);
    // Kept as an image now, because the next pintarBotones draws the icon again without the
    // highlight.
    const QImage resaltado = nuevo->icon().pixmap(18, 18).toImage();
    barra.pintarBotones();
    const QImage normal = nuevo->icon().pixmap(18, 18).toImage();
    EXPECT_FALSE(quitar->icon().isNull());
    EXPECT_NE(resaltado, normal) << "the highlighted button is drawn in its colour";
}

// A search field reads its whole placeholder in a bar with room for it, whatever the font: its
// width held to the bar's design (the directory's 300 px) had cut "habilidad…" at 11 points,
// where the app keeps the desktop's size. A short one keeps the width it was given.
TEST(TituloModuloEmp, LaBusquedaLeeSuInvitacionEnteraEnCadaTamano)
{
    // The font belongs to the whole application, so it is kept here and put back after the last
    // size.
    const QFont antes = QApplication::font();
    struct Caso {
        const char *invitacion;
        int ancho;
    };
    const Caso casos[] = {{"Nombre, puesto, área, sucursal, habilidad…", 300},
                          {"Buscar por persona, motivo o contenido", 280},
                          {"Buscar en el organigrama", 260},
                          {"Buscar solicitud", 240}};
    for (const double puntos : {9.0, 10.0, 10.5, 11.0, 14.0}) {
        QFont f = antes;
        // Named families keep the widths from following the desktop's own choice of font.
        f.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
        f.setPointSizeF(puntos);
        // Set before the bar exists, so that the field is measured in this font when it is added.
        QApplication::setFont(f);
        for (const Caso &c : casos) {
            const QString invitacion = QString::fromUtf8(c.invitacion);
            SCOPED_TRACE(QStringLiteral("%1 at %2 points").arg(invitacion).arg(puntos).toStdString());
            QWidget ventana;
            auto *h = new QHBoxLayout(&ventana);
            h->setContentsMargins(0, 0, 0, 0);
            auto *barra = new TituloModuloEmp(QStringLiteral("Módulo"), QStringLiteral("emp.prueba"), &ventana);
            h->addWidget(barra);
            QLineEdit *b = barra->agregarBusqueda(QStringLiteral("emp.prueba.buscar"), invitacion, c.ancho);
            const int entera = anchoInvitacionEntera(*b);
            // The given width is a minimum for the limit: with 300 given, a text needing 320
            // raises it to 320 and one needing 250 leaves it at 300.
            EXPECT_EQ(b->maximumWidth(), std::max(c.ancho, entera));
            // Wide enough for the title and the widest field, so the field is held by its own
            // limit and not by the window.
            ventana.resize(1600, 80);
            ventana.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
            // The layout may settle some events after the window is exposed, so the width is
            // waited for.
            EXPECT_TRUE(QTest::qWaitFor([&] { return b->width() == b->maximumWidth(); }, 5000)) << b->width();
            // Compares the text really painted, so a placeholder shortened with an ellipsis fails
            // even when the widths agree.
            EXPECT_EQ(textosPintados(*b).join(QStringLiteral(" | ")).toStdString(), invitacion.toStdString())
                << "the field is " << b->width() << " px wide, " << entera << " needed";
        }
    }
    QApplication::setFont(antes);
}
