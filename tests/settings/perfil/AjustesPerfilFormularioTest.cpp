// The profile pane's header, form and save bar. The texts as tables (the company values, the
// subtitle, the dropped files that open the photo sheet), then on a real embedded service: a member
// edits her name, phone, birthday and lists and saves them with Ctrl+S, the bar coming and going as
// the draft differs, refusing a save while the name is refused or the phone incomplete, "Descartar";
// the header's chips, menu, a picture dropped on the avatar and a click after it.
#include "settings/piezas/AjustesAyudas.h"
#include "settings/perfil/AjustesBarraGuardar.h"
#include "settings/perfil/AjustesCabeceraPerfil.h"
#include "settings/AjustesDetalle.h"
#include "kit/BandaSinConexion.h"
#include "model/sesion/EstadoConexion.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/perfil/AjustesHojaFoto.h"
#include "settings/perfil/AjustesHojaHandle.h"
#include "settings/AjustesModelo.h"
#include "settings/perfil/AjustesPerfilFormulario.h"
#include "settings/perfil/AjustesPerfilPane.h"
#include "settings/tiendas/AjustesStore.h"

#include "model/sesion/TaIdentidadModelo.h"
#include "support/CapturaPng.h"
#include "support/ImagenesDePrueba.h"
#include "support/ServicioDePrueba.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaBotonGlass.h"
#include "theme/listas/TaCargandoFila.h"
#include "theme/controles/TaCampoTelefono.h"
#include "theme/controles/TaSelectorPais.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaInterruptor.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

db::Value s(const char *t) { return db::Value(t); }

QStringList entradas(const QMenu &menu)
{
    QStringList r;
    for (QAction *a : menu.actions())
        r << (a->isSeparator() ? QStringLiteral("-") : a->isEnabled() ? a->text() : QLatin1Char('(') + a->text() + QLatin1Char(')'));
    return r;
}

QAction *entrada(const QMenu &menu, const QString &texto)
{
    for (QAction *a : menu.actions())
        if (a->text() == texto)
            return a;
    return nullptr;
}

} // namespace

TEST(FormularioPerfil, LosTextosDeLaEmpresaYDelSubtitulo)
{
    const struct {
        const char *texto, *muestra;
    } valores[] = {
        {"", "Sin asignar"}, {"   ", "Sin asignar"}, {" \t ", "Sin asignar"}, {"  Cajera ", "  Cajera "}, {"\n", "\n"},
        {"Ventas", "Ventas"},
    };
    for (const auto &c : valores)
        EXPECT_EQ(AjustesPerfilFormulario::valorEmpresa(QString::fromUtf8(c.texto)), QString::fromUtf8(c.muestra)) << c.texto;
    EXPECT_EQ(AjustesPerfilFormulario::fechaIngreso(std::nullopt), QStringLiteral("Sin asignar"));
    EXPECT_EQ(AjustesPerfilFormulario::fechaIngreso(QDateTime(QDate(2025, 3, 3), QTime(12, 0))), QStringLiteral("3 de marzo de 2025"));

    const struct {
        const char *puesto, *area, *sub;
    } subtitulos[] = {
        {"Cajera", "", "Cajera"}, {"Cajera", "Ventas", "Cajera · Ventas"}, {"   ", "Ventas", "Ventas"}, {"", "", ""},
        {" Cajera", "\t", " Cajera"},
    };
    for (const auto &c : subtitulos)
        EXPECT_EQ(AjustesCabeceraPerfil::textoSubtitulo(QString::fromUtf8(c.puesto), QString::fromUtf8(c.area)), QString::fromUtf8(c.sub));

    // The first local file decides, and only a picture opens the sheet.
    const struct {
        QList<QUrl> urls;
        std::optional<QString> archivo;
    } soltados[] = {
        {{QUrl::fromLocalFile("/tmp/yo.jpg")}, QStringLiteral("/tmp/yo.jpg")},
        {{QUrl::fromLocalFile("/tmp/cv.pdf"), QUrl::fromLocalFile("/tmp/yo.jpg")}, std::nullopt},
        {{QUrl("https://ejemplo.test/yo.jpg")}, std::nullopt},
        {{QUrl("https://ejemplo.test/yo.jpg"), QUrl::fromLocalFile("/tmp/yo.png")}, QStringLiteral("/tmp/yo.png")},
        {{}, std::nullopt},
    };
    for (const auto &c : soltados)
        EXPECT_EQ(AjustesAvatarSoltable::archivoDeImagen(c.urls), c.archivo);

    // Every symbol of the form draws a glyph of the icon font.
    const QFontMetricsF m(TaIconos::fuente(16));
    for (const char *simbolo : {"person.fill", "text.quote", "phone.fill", "gift.fill", "birthday.cake.fill", "at",
                                "wrench.and.screwdriver.fill", "rosette", "trophy.fill", "briefcase.fill", "square.grid.2x2.fill",
                                "person.3.fill", "mappin.and.ellipse", "chart.bar.fill", "arrow.up.forward", "calendar",
                                "shield.lefthalf.filled", "checkmark.circle.fill", "lock.fill", "ellipsis.circle.fill"}) {
        const QString nombre = QString::fromLatin1(simbolo);
        EXPECT_TRUE(TaIconos::conoce(nombre)) << simbolo;
        EXPECT_TRUE(m.inFontUcs4(TaIconos::glifo(nombre).toUcs4().value(0))) << simbolo;
    }
}

namespace {

struct PerfilEditable : ::testing::Test {
    EntornoServicio e;
    QString ana;
    QString nombreIdentidad = QStringLiteral("Ana Ruiz");
    QStringList nombresGuardados;
    std::unique_ptr<AjustesModelo> modelo;
    std::unique_ptr<AjustesDetalle> detalle;

    void abrir(db::Value ficha, const QString &empresa = QStringLiteral("e1"))
    {
        ana = e.entrar("ana@ejemplo.test");
        ASSERT_FALSE(ana.isEmpty());
        ASSERT_TRUE(e.escribir("empresas/" + empresa.toStdString(), db::Value::map({{"nombre", s("Panadería Sur")}})));
        ASSERT_TRUE(e.escribir("empresas/" + empresa.toStdString() + "/usuarios/" + ana.toStdString(), std::move(ficha)));
        modelo = std::make_unique<AjustesModelo>(*e.db, TaCanal{e.auth, e.callable});
        AjustesStore &st = modelo->store();
        st.nombreIdentidad = [this] { return nombreIdentidad; };
        st.guardarNombreIdentidad = [this](QString n) -> QCoro::Task<std::optional<QString>> {
            nombresGuardados << n;
            nombreIdentidad = n;
            co_return std::nullopt;
        };
        detalle = std::make_unique<AjustesDetalle>(*modelo);
        detalle->resize(760, 900);
        modelo->iniciar(empresa, ana, QStringLiteral("Ana Ruiz"));
        modelo->setPanel(PanelAjustes::perfil);
        detalle->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(detalle.get()));
        detalle->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(detalle.get()));
        ASSERT_TRUE(esperarQue([&] { return !modelo->store().cargando(); }));
        QCoreApplication::processEvents();
        ruta = "empresas/" + empresa.toStdString() + "/usuarios/" + ana.toStdString();
    }
    std::string ruta;
    AjustesPerfilPane *pane() const { return qobject_cast<AjustesPerfilPane *>(detalle->panelActual()); }
    db::Value campo(std::string_view k)
    {
        auto d = e.leer(ruta);
        const db::Value *v = d ? d->get(k) : nullptr;
        return v ? *v : db::Value();
    }
    // Typed key by key, accents too (QTest's key clicks take ASCII only).
    static void teclear(QWidget *w, const QString &t)
    {
        for (const QChar c : t) {
            QKeyEvent pulsa(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &pulsa);
            QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &suelta);
        }
    }
    static void escribirEn(QLineEdit *l, const QString &t)
    {
        l->setFocus();
        l->selectAll();
        teclear(l, t);
    }
};

db::Value fichaDeAna()
{
    return db::Value::map({{"nombre", s("Ana Ruiz")}, {"puesto", s("Cajera")}, {"area", s("   ")}, {"nivel", db::Value(std::int64_t(0))},
                           {"rol", s("Admin")}, {"activo", db::Value(true)}, {"habilidades", db::Value::array({s("Ventas")})}});
}

} // namespace

TEST_F(PerfilEditable, EditaNombreTelefonoYCumpleYGuardaConCtrlS)
{
    abrir(fichaDeAna());
    AjustesPerfilPane *p = pane();
    ASSERT_TRUE(p);
    AjustesPerfilFormulario *f = p->formularioPerfil();
    ASSERT_TRUE(f);
    AjustesBarraGuardar *barra = p->barraGuardar();
    AjustesStore &st = modelo->store();

    // The achievements' example names this year, not a past one.
    auto *logros = f->findChild<AjustesCampoCreciente *>(QStringLiteral("campoLogros"));
    ASSERT_TRUE(logros);
    EXPECT_EQ(logros->placeholderText(), QStringLiteral("Meta anual %1").arg(QDate::currentDate().year()));

    // The company's values as stored, "Sin asignar" for the blank ones.
    EXPECT_EQ(f->filaEmpresa("Puesto")->valor()->text(), QStringLiteral("Cajera"));
    EXPECT_EQ(f->filaEmpresa("Área")->valor()->text(), QStringLiteral("Sin asignar"));
    EXPECT_EQ(f->filaEmpresa("Nivel")->valor()->text(), QStringLiteral("0"));
    EXPECT_EQ(f->filaEmpresa("Reporta a")->valor()->text(), QStringLiteral("Sin asignar"));
    EXPECT_EQ(f->filaEmpresa("Rol")->valor()->text(), QStringLiteral("Miembro"));   // "Admin" is not "admin"
    // The status note in the app's 24-hour time, as the "Durante" menu beside it.
    auto *seccionEstado = f->findChild<QWidget *>(QStringLiteral("seccionEstado"));
    ASSERT_TRUE(seccionEstado);
    QStringList notasEstado;
    for (auto *pie : seccionEstado->findChildren<AjustesPie *>())
        notasEstado << pie->texto()->text();
    EXPECT_EQ(notasEstado, QStringList{QStringLiteral("Se quita solo al terminar (máximo hoy a las 23:59).")});
    // (One given "Dar de baja" no longer reads his own member document: the service refuses him.)
    EXPECT_EQ(f->filaEmpresa("Estatus")->valor()->text(), QStringLiteral("Activo"));
    EXPECT_EQ(f->filaEmpresa("Estatus")->etiqueta()->cuadro()->color(), AjustesTono::verde());
    EXPECT_EQ(f->pieEmpresa()->text(), QStringLiteral("Tu puesto, área, sucursal y a quién reportas los asigna tu administrador."));
    EXPECT_EQ(f->handle()->text(), QStringLiteral("Sin @"));
    EXPECT_EQ(f->habilidades()->texto(), QStringLiteral("Ventas"));
    EXPECT_FALSE(f->filaCumple()->isVisibleTo(f));

    // Nothing changed: no bar, and Ctrl+S does nothing.
    EXPECT_FALSE(barra->isVisible());
    QTest::keyClick(detalle.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(st.guardando());
    EXPECT_TRUE(campo("actualizado").isNull());

    // A change brings the bar; the old value typed back takes it away; doubled spaces are no change.
    escribirEn(f->nombre(), QStringLiteral("Ana María Ruiz"));
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(p->cabecera()->nombre()->text(), QStringLiteral("Ana Ruiz"));   // the header shows what is saved
    escribirEn(f->nombre(), QStringLiteral("Ana  Ruiz"));
    EXPECT_FALSE(barra->isVisible());

    // A refused name: its reason under the field and on the disabled save.
    escribirEn(f->nombre(), QStringLiteral("A"));
    ASSERT_TRUE(st.avisoNombre());
    EXPECT_TRUE(f->avisoNombre()->isVisibleTo(f));
    EXPECT_EQ(f->avisoNombre()->text(), *st.avisoNombre());
    EXPECT_FALSE(barra->guardar()->isEnabled());
    EXPECT_EQ(barra->guardar()->toolTip(), *st.avisoNombre());
    escribirEn(f->nombre(), QStringLiteral("Ana María Ruiz"));
    EXPECT_FALSE(f->avisoNombre()->isVisibleTo(f));
    EXPECT_EQ(barra->guardar()->toolTip(), QStringLiteral("Guardar los cambios del perfil (Ctrl+S)"));

    // The phone: half a number disables the save and says why; the whole number allows it.
    ASSERT_EQ(p->regionTelefono(), QStringLiteral("ES"));
    escribirEn(f->telefono()->campo(), QStringLiteral("61"));
    EXPECT_TRUE(p->telefonoIncompleto());
    EXPECT_TRUE(f->avisoTelefono()->isVisibleTo(f));
    EXPECT_EQ(f->avisoTelefono()->text(), QStringLiteral("Completa el teléfono o déjalo vacío."));
    EXPECT_FALSE(barra->guardar()->isEnabled());
    EXPECT_EQ(barra->guardar()->toolTip(), QStringLiteral("Completa el teléfono o déjalo vacío"));
    QTest::keyClick(detalle.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(st.guardando());
    QTest::keyClicks(f->telefono()->campo(), QStringLiteral("2345678"));
    EXPECT_FALSE(p->telefonoIncompleto());
    EXPECT_EQ(st.borrador().telefono, QStringLiteral("+34612345678"));
    EXPECT_TRUE(barra->guardar()->isEnabled());

    // The birthday: the switch shows the day, which cannot lie ahead nor before 1930.
    QTest::mouseClick(f->tieneCumple(), Qt::LeftButton);
    EXPECT_TRUE(f->filaCumple()->isVisibleTo(f));
    EXPECT_EQ(f->cumple()->maximumDate(), QDate::currentDate());
    EXPECT_EQ(f->cumple()->minimumDate(), QDate(1930, 1, 1));
    f->cumple()->setDate(QDate(1990, 5, 17));
    // A list with an empty item and stray spaces stays as typed until the save.
    f->certificaciones()->setFocus();
    QTest::keyClicks(f->certificaciones(), QStringLiteral("Scrum,, PMP ,"));
    QTest::keyClick(f->certificaciones(), Qt::Key_Return);   // no line break in a list
    EXPECT_EQ(f->certificaciones()->texto(), QStringLiteral("Scrum,, PMP ,"));
    capturarPng(detalle.get(), QStringLiteral("ajustes-perfil-formulario-claro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Oscuro);
    QTest::qWait(20);
    capturarPng(detalle.get(), QStringLiteral("ajustes-perfil-formulario-oscuro"));
    TaApariencia::compartida().setModo(TaApariencia::Modo::Claro);

    // Ctrl+S: the spinner and both buttons off while it runs, the fields normalised, then written.
    f->nombre()->setFocus();
    QTest::keyClick(detalle.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(st.guardando());
    EXPECT_FALSE(barra->guardar()->isEnabled());
    EXPECT_FALSE(barra->descartar()->isEnabled());
    EXPECT_TRUE(barra->indicador()->isVisibleTo(barra));
    EXPECT_EQ(f->certificaciones()->texto(), QStringLiteral("Scrum, PMP"));
    QTest::keyClick(detalle.get(), Qt::Key_S, Qt::ControlModifier);   // a second one changes nothing
    ASSERT_TRUE(esperarQue([&] { return campo("cumpleAnio") == db::Value(std::int64_t(1990)); }));
    EXPECT_EQ(campo("telefono"), s("+34612345678"));
    EXPECT_EQ(campo("cumple"), s("05-17"));
    EXPECT_EQ(campo("certificaciones"), db::Value::array({s("Scrum"), s("PMP")}));
    EXPECT_EQ(nombresGuardados, QStringList{QStringLiteral("Ana María Ruiz")});
    ASSERT_TRUE(esperarQue([&] { return !barra->isVisible(); }));   // the saved draft is the profile now
    EXPECT_EQ(st.aviso(), std::optional<QString>(QStringLiteral("Cambios guardados")));
    EXPECT_EQ(p->cabecera()->nombre()->text(), QStringLiteral("Ana María Ruiz"));

    // "Descartar" puts the stored values back and takes the bar away.
    f->bio()->setFocus();
    QTest::keyClicks(f->bio(), QStringLiteral("Hola"));
    EXPECT_TRUE(barra->isVisible());
    QTest::mouseClick(barra->descartar(), Qt::LeftButton, {}, barra->descartar()->rect().center());
    EXPECT_EQ(f->bio()->texto(), QString());
    EXPECT_FALSE(barra->isVisible());
}

// The identity service answers the new name after the member document's snapshot came back (as
// the real one does: it refreshes the session first). The bar used to stay after "Cambios
// guardados", with the header on the old name, until the pane was opened again.
TEST_F(PerfilEditable, UnNombreQueLlegaTrasLaFichaCierraLaBarra)
{
    abrir(fichaDeAna());
    AjustesPerfilPane *p = pane();
    ASSERT_TRUE(p);
    AjustesPerfilFormulario *f = p->formularioPerfil();
    AjustesBarraGuardar *barra = p->barraGuardar();
    AjustesStore &st = modelo->store();
    st.guardarNombreIdentidad = [this](QString n) -> QCoro::Task<std::optional<QString>> {
        nombresGuardados << n;
        co_return std::nullopt;   // saved; the identity model learns it later
    };
    escribirEn(f->nombre(), QStringLiteral("Ana María Ruiz"));
    f->bio()->setFocus();
    QTest::keyClicks(f->bio(), QStringLiteral("Panadera"));
    QTest::keyClick(detalle.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(esperarQue([&] { return !st.guardando() && st.perfil().bio == QStringLiteral("Panadera"); }));
    EXPECT_EQ(st.aviso(), std::optional<QString>(QStringLiteral("Cambios guardados")));
    EXPECT_EQ(nombresGuardados, QStringList{QStringLiteral("Ana María Ruiz")});
    // The snapshot alone leaves the old name as the saved one: the bar is still there.
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(p->cabecera()->nombre()->text(), QStringLiteral("Ana Ruiz"));

    nombreIdentidad = QStringLiteral("Ana María Ruiz");
    emit TaIdentidadModelo::compartido().cambio();
    EXPECT_FALSE(barra->isVisible());
    EXPECT_FALSE(st.hayCambios());
    EXPECT_EQ(p->cabecera()->nombre()->text(), QStringLiteral("Ana María Ruiz"));
    EXPECT_EQ(f->nombre()->text(), QStringLiteral("Ana María Ruiz"));

    // With an edit pending elsewhere, the name moves in the base only; the draft keeps the edit.
    f->bio()->setFocus();
    QTest::keyClicks(f->bio(), QStringLiteral(" y cajera"));
    nombreIdentidad = QStringLiteral("Ana M. Ruiz");
    emit TaIdentidadModelo::compartido().cambio();
    EXPECT_EQ(st.perfilBase().nombre, QStringLiteral("Ana M. Ruiz"));
    EXPECT_EQ(st.borrador().nombre, QStringLiteral("Ana María Ruiz"));
    EXPECT_EQ(st.borrador().bio, QStringLiteral("Panadera y cajera"));
    EXPECT_TRUE(barra->isVisible());
}

TEST_F(PerfilEditable, LaCabeceraSusChipsSuMenuYUnaFotoSoltada)
{
    abrir(db::Value::map({{"nombre", s("Ana Ruiz")}, {"puesto", s("Cajera")}, {"rol", s("admin")}}), QStringLiteral("personal_ana"));
    AjustesPerfilPane *p = pane();
    ASSERT_TRUE(p);
    AjustesCabeceraPerfil *c = p->cabecera();
    EXPECT_EQ(c->chips(), (QStringList{"Administrador", "Espacio personal"}));
    EXPECT_EQ(c->subtitulo()->text(), QStringLiteral("Cajera"));
    EXPECT_EQ(c->botonMenu()->toolTip(), QStringLiteral("Foto y @usuario"));
    std::unique_ptr<QMenu> menu(c->construirMenu(nullptr));
    EXPECT_EQ(entradas(*menu), (QStringList{"Cambiar foto…", "(Quitar foto)", "-", "Cambiar @usuario…", "(Copiar @usuario)"}));

    // The handle: its row, the menu's copy, the identity line.
    ASSERT_TRUE(e.escribir("usuariosHandles/" + ana.toStdString(), db::Value::map({{"handle", s("ana.ruiz")}})));
    modelo->store().recargarHandle();
    ASSERT_TRUE(esperarQue([&] { return modelo->store().miHandle() == QStringLiteral("ana.ruiz"); }));
    EXPECT_TRUE(c->identidad()->text().startsWith(QStringLiteral("@ana.ruiz")));
    EXPECT_EQ(p->formularioPerfil()->handle()->text(), QStringLiteral("@ana.ruiz"));
    menu.reset(c->construirMenu(nullptr));
    entrada(*menu, QStringLiteral("Copiar @usuario"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("@ana.ruiz"));

    // A photo: "Quitar foto" empties it at once and writes it.
    ASSERT_TRUE(e.escribir(ruta, db::Value::map({{"nombre", s("Ana Ruiz")}, {"rol", s("admin")}, {"fotoUrl", s("https://ejemplo.test/a.jpg")}})));
    ASSERT_TRUE(esperarQue([&] { return !modelo->store().perfil().fotoUrl.isEmpty(); }));
    menu.reset(c->construirMenu(nullptr));
    entrada(*menu, QStringLiteral("Quitar foto"))->trigger();
    EXPECT_TRUE(modelo->store().perfil().fotoUrl.isEmpty());
    ASSERT_TRUE(esperarQue([&] { return campo("fotoUrl") == s(""); }));

    // A document first in the drop is refused; one picture opens the photo sheet with it, once.
    QTemporaryDir dir;
    const QString foto = dir.filePath(QStringLiteral("yo.png")), cv = dir.filePath(QStringLiteral("cv.pdf"));
    {
        QFile fo(foto);
        ASSERT_TRUE(fo.open(QIODevice::WriteOnly));
        fo.write(pngDeColor(QSize(40, 40), Qt::red));
    }
    const auto soltar = [&](const QList<QUrl> &urls) {
        QMimeData datos;
        datos.setUrls(urls);
        AjustesAvatarSoltable *a = c->avatar();
        QDragEnterEvent entra(a->rect().center(), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(a, &entra);
        EXPECT_TRUE(a->soltando());
        EXPECT_TRUE(a->anillo()->isVisibleTo(a));
        QDropEvent suelta(QPointF(a->rect().center()), Qt::CopyAction, &datos, Qt::LeftButton, {});
        QApplication::sendEvent(a, &suelta);
        EXPECT_FALSE(a->soltando());
    };
    soltar({QUrl::fromLocalFile(cv), QUrl::fromLocalFile(foto)});
    EXPECT_FALSE(p->hojaFoto());
    soltar({QUrl::fromLocalFile(foto)});
    ASSERT_TRUE(p->hojaFoto());
    EXPECT_EQ(p->fotoSoltada(), std::optional<QString>(foto));
    p->hojaFoto()->close();
    ASSERT_TRUE(esperarQue([&] { return !p->hojaFoto(); }));
    EXPECT_FALSE(p->fotoSoltada());
    QTest::mouseClick(c->avatar(), Qt::LeftButton);
    ASSERT_TRUE(p->hojaFoto());
    EXPECT_FALSE(p->fotoSoltada());   // a click hands on no earlier drop
    p->hojaFoto()->close();
    ASSERT_TRUE(esperarQue([&] { return !p->hojaFoto(); }));

    // "Cambiar…" in the form and "Cambiar @usuario…" open the handle sheet.
    QTest::mouseClick(p->formularioPerfil()->cambiarHandle(), Qt::LeftButton);
    ASSERT_TRUE(p->hojaHandle());
    p->hojaHandle()->close();
    ASSERT_TRUE(esperarQue([&] { return !p->hojaHandle(); }));
    menu.reset(c->construirMenu(nullptr));
    entrada(*menu, QStringLiteral("Cambiar @usuario…"))->trigger();
    EXPECT_TRUE(p->hojaHandle());
    capturarPng(detalle.get(), QStringLiteral("ajustes-perfil-cabecera"));
}

// In a pane too narrow for a field beside its label with room to type (a window at its least
// width), each field goes under its label, across the row; at the pane's usual width they stand
// side by side. The handle's row puts its value and "Cambiar…" under its label too.
TEST_F(PerfilEditable, EnUnPanelEstrechoCadaCampoVaBajoSuEtiqueta)
{
    abrir(fichaDeAna());
    AjustesPerfilFormulario *f = pane() ? pane()->formularioPerfil() : nullptr;
    ASSERT_TRUE(f);
    auto *handle = f->findChild<QLabel *>(QStringLiteral("handlePerfil"));
    ASSERT_TRUE(handle);
    const QList<QWidget *> campos{f->nombre(), f->bio(), f->telefono(), f->habilidades(), f->logros(), handle->parentWidget()};
    // Where a field stands in its row against its label: "lado", "debajo", or what is wrong.
    const auto sitio = [](QWidget *campo) -> std::string {
        QWidget *fila = campo->parentWidget();
        const auto etiquetas = fila->findChildren<AjustesEtiqueta *>();
        if (etiquetas.size() != 1)
            return "sin etiqueta";
        const QRect e(etiquetas.front()->mapTo(fila, QPoint()), etiquetas.front()->size());
        const QRect c = campo->geometry();
        if (c.left() < 0 || c.right() >= fila->width() || c.width() < campo->minimumSizeHint().width())
            return "cortado";
        if (c.left() > e.right() && c.top() < e.bottom())
            return "lado";
        if (c.top() > e.bottom() && c.left() <= e.left() + 1)
            return "debajo";
        return "encima";
    };
    const auto sitios = [&] {
        std::vector<std::string> r;
        for (QWidget *c : campos)
            r.push_back(sitio(c));
        return r;
    };
    const std::vector<std::string> lado(campos.size(), "lado"), debajo(campos.size(), "debajo");
    EXPECT_EQ(sitios(), lado);
    detalle->resize(330, 900);
    ASSERT_TRUE(esperarQue([&] { return sitios() == debajo; })) << testing::PrintToString(sitios());
    // Under its label a text field spans the row; the handle keeps its width at the leading edge.
    for (QWidget *c : {static_cast<QWidget *>(f->nombre()), static_cast<QWidget *>(f->habilidades())})
        EXPECT_GE(c->width(), c->parentWidget()->width() - 24 - 1) << c->objectName().toStdString();
    EXPECT_LT(handle->parentWidget()->width(), handle->parentWidget()->parentWidget()->width() / 2 + 60);
    capturarPng(detalle.get(), "perfil-estrecho");
    detalle->resize(760, 900);
    ASSERT_TRUE(esperarQue([&] { return sitios() == lado; })) << testing::PrintToString(sitios());
}

// An empty field shows its whole example: narrowed until the example takes two lines, the field
// grows to them, and back to one when it widens.
TEST(FormularioPerfil, UnCampoVacioMuestraSuEjemploEntero)
{
    AjustesCampoCreciente campo(1, 3, false);
    campo.setPlaceholderText(QStringLiteral("Ventas, Excel, Inglés"));
    campo.resize(400, 30);
    campo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&campo));
    EXPECT_EQ(campo.lineasVisibles(), 1);
    const int unaLinea = campo.height();
    campo.resize(campo.fontMetrics().horizontalAdvance(QStringLiteral("Ventas, Excel,")) + 30, campo.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.lineasVisibles(), 2);
    EXPECT_EQ(campo.height(), unaLinea + campo.fontMetrics().lineSpacing());
    campo.resize(400, campo.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.lineasVisibles(), 1);
    EXPECT_EQ(campo.height(), unaLinea);
    // With text, its lines count, not the example's.
    campo.setPlainText(QStringLiteral("Ventas"));
    campo.resize(campo.fontMetrics().horizontalAdvance(QStringLiteral("Ventas, Excel,")) + 30, campo.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(campo.lineasVisibles(), 1);
}

// The header's chips stand beside the name while they fit there, and on a line of their own under
// it when the pane is narrow, each as wide as its text asks, never cut at its end.
TEST_F(PerfilEditable, LosChipsDeLaCabeceraPasanBajoElNombreSinCortarse)
{
    abrir(db::Value::map({{"nombre", s("Lucía Torres")}, {"rol", s("admin")}}), QStringLiteral("personal_ana"));
    AjustesCabeceraPerfil *c = pane() ? pane()->cabecera() : nullptr;
    ASSERT_TRUE(c);
    ASSERT_EQ(c->chips(), (QStringList{"Administrador", "Espacio personal"}));
    const auto enteros = [c] {
        for (QLabel *chip : c->findChildren<QLabel *>(QStringLiteral("chipPerfil")))
            if (chip->isVisible() &&
                (chip->width() < chip->sizeHint().width() || chip->mapTo(c, QPoint(chip->width(), 0)).x() > c->width()))
                return false;
        return true;
    };
    EXPECT_FALSE(c->chipsDebajo());
    EXPECT_TRUE(enteros());
    detalle->resize(400, 900);
    QLabel *primero = c->findChildren<QLabel *>(QStringLiteral("chipPerfil")).value(0);
    ASSERT_TRUE(primero);
    const auto bajoElNombre = [&] {
        return primero->mapTo(c, QPoint()).y() >= c->nombre()->mapTo(c, QPoint()).y() + c->nombre()->height();
    };
    ASSERT_TRUE(esperarQue([&] { return c->chipsDebajo() && enteros() && bajoElNombre(); }))
        << c->chipsDebajo() << enteros() << bajoElNombre();
    EXPECT_FALSE(c->chipsApilados());
    capturarPng(detalle.get(), "perfil-chips-debajo");
    // Narrower than the two side by side: one to a line, and the card never asks for more than the
    // pane has, wherever the chips stand (it had held the settings list narrower at a window's least).
    const int menor = c->minimumSizeHint().width();
    detalle->resize(300, 900);
    QLabel *segundo = c->findChildren<QLabel *>(QStringLiteral("chipPerfil")).value(1);
    ASSERT_TRUE(segundo);
    ASSERT_TRUE(esperarQue([&] {
        return c->chipsApilados() && enteros() && bajoElNombre() &&
               segundo->mapTo(c, QPoint()).y() >= primero->mapTo(c, QPoint()).y() + primero->height();
    })) << c->chipsApilados() << enteros();
    EXPECT_LE(pane()->minimumSizeHint().width(), 300);
    EXPECT_EQ(c->minimumSizeHint().width(), menor);
    capturarPng(detalle.get(), "perfil-chips-apilados");
    detalle->resize(760, 900);
    ASSERT_TRUE(esperarQue([&] { return !c->chipsDebajo() && enteros() && !bajoElNombre(); }));
    EXPECT_FALSE(c->chipsApilados());
    EXPECT_EQ(c->minimumSizeHint().width(), menor);
}

// While the service cannot be reached the detail column says so over its panes (what they show is
// what was last read), and the band goes once the service is back.
TEST_F(PerfilEditable, SinConexionLoDiceSobreLosPaneles)
{
    abrir(fichaDeAna());
    EstadoConexion conexion(*e.db, 50);
    detalle->fijarConexion(&conexion);
    BandaSinConexion *banda = detalle->bandaSinConexion();
    ASSERT_TRUE(banda);
    EXPECT_FALSE(banda->isVisible());
    e.plataforma->cortarIntegrado(true);
    ASSERT_TRUE(esperarQue([&] { return banda->isVisible(); }));
    EXPECT_EQ(banda->texto(), QStringLiteral("Sin conexión con el servicio. Ves lo último que se guardó hasta que vuelva la conexión."));
    EXPECT_TRUE(pane() && pane()->isVisible()) << "the pane stays, under the band";
    QTest::qWait(30);
    capturarPng(detalle.get(), QStringLiteral("ajustes_sin_conexion"));
    e.plataforma->cortarIntegrado(false);
    ASSERT_TRUE(esperarQue([&] { return !banda->isVisible(); }));
}
