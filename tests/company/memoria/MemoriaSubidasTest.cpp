// A record's attachment uploads belong to the record, not to the detail on screen: on the real
// embedded service, with the upload held in flight by the test's network, Beto starts a file on
// one commitment, shows another (or leaves the section as well), and the file still reaches the
// first one; showing it again in the meantime shows the upload's progress, with "Todavía no tiene
// adjuntos." hidden while the first file goes up. A dropped connection is told in its progress
// row when he comes back, not lost.
#include "EntornoEmpresa.h"

#include "support/RedRetenida.h"

#include "app/integrado/EnlaceIntegrado.h"
#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/ColasRegistrosEmp.h"
#include "company/memoria/MemoriaModuloEmp.h"
#include "company/memoria/MemoriaStore.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/BotonAdjuntarEmp.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/ProgresoSubidaEmp.h"
#include "company/vistas/DetalleEmp.h"
#include "company/memoria/vistas/AdjuntosRegistroEmp.h"
#include "company/memoria/vistas/DetalleRegistroView.h"
#include "company/memoria/vistas/MemoriaVistaEmp.h"
#include "company/memoria/vistas/ListaMemoria.h"
#include "media/subidas/TaSubidaMedios.h"
#include "platform/db/Timestamp.h"
#include "platform/storage/Storage.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct CasoSubida {
    const char *nombre;
    bool otroRegistro;      // another record is shown
    bool saleDeLaSeccion;   // the section is left (after showing the other record, when he does)
    bool seCorta;           // the upload ends as a dropped connection instead of reaching the service
};
void PrintTo(const CasoSubida &c, std::ostream *os) { *os << c.nombre; }

struct ColasDeRegistros : EntornoEmpresa {
    RedRetenida red;
    std::unique_ptr<storage::Storage> almacen;
    std::unique_ptr<ModeloMiEmpresa> modelo;
    std::unique_ptr<DetalleEmp> ventana;
    QTemporaryDir carpeta;

    void SetUp() override
    {
        EntornoEmpresa::SetUp();
        for (const char *id : {"a1", "a2"})
            ASSERT_TRUE(e.escribir(std::string("empresas/e1/acuerdos/") + id,
                                   db::Value::map({{"titulo", id == std::string("a1") ? "Inventario" : "Contrato"},
                                                   {"estado", "Pendiente"}, {"creadorUid", s(beto)},
                                                   {"ts", db::Value(db::Timestamp::fromMillis(1'766'000'000'000))}})));
        // Beto's uploads go through the held network, to the same service, with his session.
        almacen = std::make_unique<storage::Storage>(otra.plataforma->url(), &otra.plataforma->auth(), &red);
        almacen->fijarClave(EnlaceIntegrado::de(e.integrado)->acceso().clave);
        modelo = std::make_unique<ModeloMiEmpresa>(*dbBeto);
        modelo->fijarSubidas([this] { return std::make_shared<TaSubidaMedios>(*almacen, &otra.plataforma->auth()); });
        ventana = std::make_unique<DetalleEmp>(*modelo);
        ventana->resize(1100, 700);
        ventana->show();
        modelo->iniciar("e1", beto, "Beto Gil");
        abrirSeccion();
    }
    void TearDown() override
    {
        ventana.reset();
        modelo.reset();
    }
    MemoriaVistaEmp *vista() const { return qobject_cast<MemoriaVistaEmp *>(ventana->modulo()); }
    void abrirSeccion()
    {
        modelo->setSeccion(SeccionEmpresa::memoria);
        ASSERT_TRUE(vista());
        ASSERT_TRUE(esperarQue([&] { return vista()->columna()->modelo()->rowCount() == 2; }));
    }
    // Clicks the record's row and waits for its detail.
    void mostrar(const QString &docId)
    {
        const QList<RegistroMemoria> &regs = vista()->modulo().registros();
        int fila = -1;
        for (int i = 0; i < regs.size(); ++i)
            if (regs.at(i).docId == docId)
                fila = i;
        ASSERT_GE(fila, 0);
        QListView *l = vista()->columna()->lista();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualRect(vista()->columna()->modelo()->index(fila)).center());
        ASSERT_TRUE(esperarQue([&] { return vista()->detalle() && vista()->detalle()->registro().docId == docId; }));
        girar(30);
    }
    AdjuntosRegistroEmp *seccion() const { return vista()->detalle()->adjuntos(); }
    std::optional<RegistroMemoria> registro(const char *docId) const
    {
        return modelo->memoria().por(QStringLiteral("compromiso_") + QLatin1String(docId));
    }
};

struct MemoriaSubidas : ColasDeRegistros, ::testing::WithParamInterface<CasoSubida> {};

} // namespace

TEST_P(MemoriaSubidas, LaSubidaSigueConSuRegistro)
{
    const CasoSubida caso = GetParam();
    mostrar("a1");
    ASSERT_TRUE(seccion()->puedeAdjuntar());
    ASSERT_TRUE(seccion()->nada());
    EXPECT_FALSE(seccion()->nada()->isHidden()) << "nothing attached and nothing going up";
    QFile f(carpeta.filePath("informe.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("%PDF-1.4\n") + QByteArray(3000, 'x'));
    f.close();
    seccion()->subirAdjuntos({QUrl::fromLocalFile(f.fileName())});
    ASSERT_TRUE(esperarQue([&] { return red.enCurso() != nullptr; }));
    QPointer<RedRetenida::Retenida> envio = red.enCurso();
    envio->avanzar(25, 100);
    girar(30);
    EXPECT_TRUE(seccion()->nada()->isHidden()) << "the progress row stands in for it while the first file goes up";
    EXPECT_EQ(seccion()->progreso()->rotulo(), QString::fromUtf8("Subiendo informe.pdf · 25%"));
    EXPECT_TRUE(seccion()->progreso()->filaProgreso()->isVisible());
    capturarClaroYOscuro(vista()->detalle(), QStringLiteral("memoria-adjunto-subiendo"));

    // Another record, another section or both: the file is still on its way.
    const auto irse = [&] {
        if (caso.otroRegistro)
            mostrar("a2");
        if (caso.saleDeLaSeccion) {
            modelo->setSeccion(SeccionEmpresa::resumen);
            girar(50);
            ASSERT_EQ(vista(), nullptr);
        }
    };
    irse();
    ASSERT_TRUE(envio && !envio->terminada()) << "moving elsewhere must not cancel the upload";
    if (caso.saleDeLaSeccion)
        abrirSeccion();
    if (caso.otroRegistro) {
        mostrar("a2");
        EXPECT_TRUE(seccion()->filas().isEmpty());
        EXPECT_FALSE(seccion()->progreso()->filaProgreso()->isVisible()) << "the other record's section shows no upload";
        EXPECT_FALSE(seccion()->nada()->isHidden());
    }

    // Back on the first one: its upload shows again, the empty text still hidden.
    mostrar("a1");
    EXPECT_EQ(seccion()->progreso()->rotulo(), QString::fromUtf8("Subiendo informe.pdf · 25%"));
    EXPECT_TRUE(seccion()->progreso()->filaProgreso()->isVisible());
    EXPECT_TRUE(seccion()->nada()->isHidden());
    EXPECT_FALSE(seccion()->boton()->isEnabled()) << "one file at a time";

    // It ends while he is elsewhere again.
    irse();
    if (caso.seCorta)
        envio->cortar();
    else
        envio->soltar();
    ColasRegistrosEmp &colas = modelo->colasRegistros();
    ASSERT_TRUE(registro("a1"));
    ColaAdjuntosEmp *cola = colas.existente("e1", *registro("a1"));
    ASSERT_TRUE(cola);
    ASSERT_TRUE(esperarQue([&] { return !cola->trabajando(); }));
    if (!caso.seCorta) {
        ASSERT_TRUE(esperarQue([&] { return registro("a1")->adjuntos.size() == 1; }));
        EXPECT_EQ(registro("a1")->adjuntos.front().nombre, "informe.pdf");
        EXPECT_EQ(registro("a1")->adjuntos.front().tipo, "archivo");
        EXPECT_TRUE(cola->adjuntos().isEmpty()) << "the record's list counts, not one the queue keeps for the session";
    }
    girar(100);
    EXPECT_TRUE(registro("a2")->adjuntos.isEmpty()) << "the file went to the record it was added to";

    if (caso.saleDeLaSeccion)
        abrirSeccion();
    mostrar("a1");
    if (caso.seCorta) {
        EXPECT_TRUE(registro("a1")->adjuntos.isEmpty());
        EXPECT_TRUE(seccion()->progreso()->cajaError()->isVisible()) << "the failure waits in the record's progress row";
        EXPECT_EQ(seccion()->progreso()->textoError(), ErrorMedio{ErrorMedio::Tipo::sinRed}.mensaje());
        ASSERT_TRUE(seccion()->progreso()->botonReintentar());
        EXPECT_TRUE(seccion()->progreso()->botonReintentar()->isVisible());
        // "Reintentar" sends the same file again, to the same record.
        QTest::mouseClick(seccion()->progreso()->botonReintentar(), Qt::LeftButton);
        ASSERT_TRUE(esperarQue([&] { return red.enCurso() != nullptr && red.enCurso() != envio.data(); }));
        red.enCurso()->soltar();
        ASSERT_TRUE(esperarQue([&] { return registro("a1")->adjuntos.size() == 1; }));
        EXPECT_EQ(registro("a1")->adjuntos.front().nombre, "informe.pdf");
    }
    ASSERT_TRUE(esperarQue([&] { return vista()->detalle() && seccion()->filas().size() == 1; }));
    EXPECT_EQ(seccion()->nada(), nullptr);
    EXPECT_FALSE(seccion()->progreso()->filaProgreso()->isVisible());
    EXPECT_TRUE(seccion()->boton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Casos, MemoriaSubidas,
                         ::testing::Values(CasoSubida{"otroRegistro", true, false, false},
                                           CasoSubida{"fueraDeLaSeccion", false, true, false},
                                           CasoSubida{"otroRegistroYFuera", true, true, false},
                                           CasoSubida{"seCortaEnOtroRegistro", true, false, true},
                                           CasoSubida{"seCortaFuera", true, true, true}),
                         [](const auto &i) { return std::string(i.param.nombre); });

// A file that went up but could not be appended (here the record is gone) is told in the record's
// notice of refused files, with a sentence that says why, rather than lost without a word.
TEST_F(ColasDeRegistros, UnAdjuntoQueNoLlegaAlRegistroSeDice)
{
    RegistroMemoria borrado;
    borrado.tipo = RegistroMemoria::Tipo::compromiso;
    borrado.docId = QStringLiteral("ya-no-esta");
    ColaAdjuntosEmp *cola = modelo->colasRegistros().de("e1", borrado);
    ASSERT_TRUE(cola);
    EXPECT_EQ(modelo->colasRegistros().de("e1", borrado), cola) << "one queue per record";
    RegistroMemoria otro = borrado;
    otro.tipo = RegistroMemoria::Tipo::decision;
    EXPECT_NE(modelo->colasRegistros().de("e1", otro), cola) << "the collection is part of the key";
    QFile f(carpeta.filePath("acta.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("acta");
    f.close();
    cola->agregar({QUrl::fromLocalFile(f.fileName())});
    ASSERT_TRUE(esperarQue([&] { return red.enCurso() != nullptr; }));
    red.enCurso()->soltar();
    ASSERT_TRUE(esperarQue([&] { return !cola->rechazados().isEmpty(); }));
    EXPECT_EQ(cola->rechazados().front().nombre, "acta.txt");
    EXPECT_EQ(cola->rechazados().front().motivo, QString::fromUtf8("El registro ya no existe: el archivo no se adjuntó."));
}
