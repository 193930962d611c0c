// A record's title in the register's list wraps to a second line before it is cut: a title that
// fits in two lines is shown whole on two, a longer one is cut with "…" at the end of the second,
// a short one keeps its single line and its row's height; the row grows for the second line. The
// rows are laid out again when the list narrows.
#include "support/CapturaPng.h"
#include "support/EsperaEventos.h"
#include "support/ServicioDePrueba.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "theme/color/TaApariencia.h"

#include <QApplication>
#include <QListView>

#include <gtest/gtest.h>

TEST(FilaRegistroTitulo, ElTituloPasaAUnaSegundaLineaAntesDeCortarse)
{
    EntornoServicio e;
    MemoriaStore mem(*e.db);
    DirectorioEmpresaStore dir(*e.db);
    const struct Caso {
        const char *doc;
        QString titulo;
        int lineas;
        bool cortado;
    } casos[] = {
        {"corto", QStringLiteral("Llamar al cliente"), 1, false},
        {"dos", QStringLiteral("Revisar el contrato de la oficina con el área legal"), 2, false},
        {"medio", QStringLiteral("Revisar el contrato con el área legal"), 2, false},
        {"largo",
         QStringLiteral("Preparar el informe trimestral de ventas por sucursal con las cifras de cada vendedor, las devoluciones, "
                        "los descuentos aplicados y la comparación con el mismo trimestre del año anterior"),
         2, true},
    };
    QList<RegistroMemoria> regs;
    for (const Caso &c : casos) {
        RegistroMemoria r;
        r.docId = QString::fromLatin1(c.doc);
        r.titulo = c.titulo;
        r.creadorUid = QStringLiteral("yo");
        regs << r;
    }
    mem.aplicar(RegistroMemoria::Tipo::compromiso, regs);
    mem.aplicar(RegistroMemoria::Tipo::decision, {});
    MemoriaVistaEmp vista(new MemoriaModuloEmp(RegistroMemoria::Tipo::compromiso, "e1", "yo", "Yo", false, mem, dir), *e.db,
                          nullptr);
    vista.resize(900, 600);
    vista.show();
    QApplication::processEvents();
    QListView *lista = vista.columna()->lista();
    auto *delegado = static_cast<FilaRegistroDelegado *>(lista->itemDelegate());
    ModeloRegistros *modelo = vista.columna()->modelo();
    ASSERT_EQ(modelo->rowCount(), int(std::size(casos)));
    const auto indice = [&](const char *doc) {
        for (int f = 0; f < modelo->rowCount(); ++f)
            if (modelo->fila(f)->docId == QLatin1String(doc))
                return modelo->index(f);
        return QModelIndex();
    };
    const int altoCorto = lista->visualRect(indice("corto")).height();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.doc);
        const QModelIndex i = indice(c.doc);
        ASSERT_TRUE(i.isValid());
        const QRect r = lista->visualRect(i);
        EXPECT_EQ(delegado->lineasTitulo(i, r), c.lineas);
        const QString mostrado = delegado->tituloDispuesto(i, r);
        EXPECT_EQ(mostrado.endsWith(QChar(0x2026)), c.cortado) << mostrado.toStdString();
        if (!c.cortado) {
            EXPECT_EQ(QString(mostrado).remove(QLatin1Char('\n')).simplified(), c.titulo);
        }
        if (c.lineas == 2) {
            EXPECT_GT(r.height(), altoCorto) << "the second line makes the row taller";
        }
    }
    capturarPng(&vista, QStringLiteral("memoria_titulos_dos_lineas"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QApplication::processEvents();
    capturarPng(&vista, QStringLiteral("memoria_titulos_dos_lineas_oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);
    QApplication::processEvents();

    // With the list at its widest, a title that took two lines fits on one and its row is as tall as
    // the short one's.
    auto *division = vista.findChild<MaestroDetalleEmp *>();
    ASSERT_TRUE(division);
    division->setSizes({420, 480});
    ASSERT_TRUE(esperarQue([&] { return delegado->lineasTitulo(indice("medio"), lista->visualRect(indice("medio"))) == 1; }));
    EXPECT_TRUE(esperarQue([&] { return lista->visualRect(indice("medio")).height() == altoCorto; }));
    EXPECT_EQ(delegado->lineasTitulo(indice("largo"), lista->visualRect(indice("largo"))), 2);
}
