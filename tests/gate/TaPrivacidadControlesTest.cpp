// The privacy controls against a real embedded service: disabled until read,
// the defaults for a missing or odd document, each change written at once as
// a merge with a fresh ts, nothing read or written without a user, and a new
// read when the signed-in user changes.
#include "gate/TaPrivacidadControles.h"

#include "VistasPuerta.h"
#include "model/sesion/AuthModel.h"
#include "support/ServicioDePrueba.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaInterruptor.h"
#include "theme/color/TaLienzo.h"

#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

using db::Value;

namespace {

struct Privacidad : ::testing::Test {
    EntornoServicio e;
    AuthModel auth{*e.auth};
    QWidget fondo;
    TaTogglePrivacidadDesconocidos *interruptor = nullptr;
    TaPickerNivelMenor *picker = nullptr;

    void SetUp() override { auth.empezar(); }
    QString entrar(const std::string &correo)
    {
        const QString uid = e.entrar(correo);
        EXPECT_TRUE(esperarQue([&] { return auth.user() && QString::fromStdString(auth.user()->uid) == uid; }));
        return uid;
    }
    void mostrar()
    {
        taLienzo(&fondo);
        auto *col = new QVBoxLayout(&fondo);
        col->setContentsMargins(16, 16, 16, 16);
        auto *l1 = puertaEtiqueta(u8("Aceptar mensajes de desconocidos"));
        auto *l2 = puertaEtiqueta(u8("Mensajes de personas de nivel menor"));
        interruptor = new TaTogglePrivacidadDesconocidos(auth, *e.db, l1, &fondo);
        picker = new TaPickerNivelMenor(auth, *e.db, l2, &fondo);
        col->addWidget(interruptor);
        col->addWidget(picker);
        fondo.resize(420, 100);
        fondo.show();
    }
    static QLabel *puertaEtiqueta(const QString &t)
    {
        auto *l = new QLabel(t);
        l->setAccessibleName(t);
        taEstilo(l, TaEstilo::cuerpo);
        return l;
    }
    bool cargados()
    {
        return esperarQue([&] { return interruptor->cargado() && picker->cargado(); });
    }
    std::optional<Value> campo(const QString &uid, const char *nombre)
    {
        const auto d = e.leer("privacidad/" + uid.toStdString());
        if (!d || !d->fields().get(nombre))
            return std::nullopt;
        return *d->fields().get(nombre);
    }
};

} // namespace

TEST_F(Privacidad, SinDocumentoValoresPorOmisionYNadaEscrito)
{
    const QString uid = entrar("ana@ejemplo.mx");
    mostrar();
    // Disabled, on their initial values, until the read comes back.
    EXPECT_FALSE(interruptor->isEnabled());
    EXPECT_FALSE(picker->isEnabled());
    EXPECT_TRUE(interruptor->acepta());
    EXPECT_EQ(picker->selector()->currentText(), u8("Permitir siempre"));
    ASSERT_TRUE(cargados());
    EXPECT_TRUE(interruptor->isEnabled());
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_TRUE(interruptor->acepta());
    EXPECT_EQ(picker->valor(), u8("permitir"));
    QStringList textos;
    for (int i = 0; i < picker->selector()->count(); ++i)
        textos << picker->selector()->itemText(i);
    EXPECT_EQ(textos, QStringList({u8("Permitir siempre"), u8("Por solicitud"), u8("No recibir")}));
    EXPECT_EQ(interruptor->interruptor()->accessibleName(), u8("Aceptar mensajes de desconocidos"));
    girar(200);
    EXPECT_FALSE(e.leer("privacidad/" + uid.toStdString()).has_value());
    capturarAmbas(&fondo, u8("privacidad"));
}

TEST_F(Privacidad, ValoresRarosYCambiosEscritosConMerge)
{
    const QString uid = entrar("ana@ejemplo.mx");
    const std::string ruta = "privacidad/" + uid.toStdString();
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"aceptaDesconocidos", "sí"}, {"nivelMenor", "nunca"}})));
    {
        mostrar();
        ASSERT_TRUE(cargados());
        EXPECT_TRUE(interruptor->acepta());
        EXPECT_EQ(picker->selector()->currentText(), u8("Permitir siempre"));
        delete interruptor;
        delete picker;
        delete fondo.layout();
    }
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"aceptaDesconocidos", true}, {"nivelMenor", "bloquear"}})));
    mostrar();
    ASSERT_TRUE(cargados());
    EXPECT_EQ(picker->selector()->currentText(), u8("No recibir"));

    // The switch off: shown at once, written with ts; nivelMenor untouched.
    QTest::mouseClick(interruptor->interruptor(), Qt::LeftButton);
    EXPECT_FALSE(interruptor->acepta());
    ASSERT_TRUE(esperarQue([&] { return campo(uid, "aceptaDesconocidos") == Value(false); }));
    EXPECT_TRUE(campo(uid, "ts").value_or(Value()).isTimestamp());
    EXPECT_EQ(campo(uid, "nivelMenor"), Value("bloquear"));

    // "Por solicitud" picked with the keyboard: aceptaDesconocidos untouched.
    picker->selector()->setFocus();
    QTest::keyClick(picker->selector(), Qt::Key_Up);
    EXPECT_EQ(picker->valor(), u8("solicitud"));
    ASSERT_TRUE(esperarQue([&] { return campo(uid, "nivelMenor") == Value("solicitud"); }));
    EXPECT_EQ(campo(uid, "aceptaDesconocidos"), Value(false));
}

// What was read ahead (Ajustes reads it with its stores) or last shown is there as the controls
// show, enabled, before their own read comes back; the read then corrects what another device
// changed meanwhile.
TEST_F(Privacidad, LoLeidoAntesSeMuestraAlMomentoYLaLecturaLoCorrige)
{
    const QString uid = entrar("ana@ejemplo.mx");
    const std::string ruta = "privacidad/" + uid.toStdString();
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"aceptaDesconocidos", false}, {"nivelMenor", "solicitud"}})));
    taRecordarPrivacidad(*e.db, uid);
    girar(300);
    mostrar();
    // Within the show, before any read came back.
    EXPECT_TRUE(interruptor->isEnabled());
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_FALSE(interruptor->acepta());
    EXPECT_EQ(picker->valor(), u8("solicitud"));
    ASSERT_TRUE(cargados());
    EXPECT_FALSE(interruptor->acepta());
    delete interruptor;
    delete picker;
    delete fondo.layout();

    // Changed elsewhere: the remembered values first, the stored ones once read.
    ASSERT_TRUE(e.escribir(ruta, Value::map({{"aceptaDesconocidos", true}, {"nivelMenor", "bloquear"}})));
    mostrar();
    interruptor->show();   // added to a window already shown: its layout would show them a turn later
    picker->show();
    EXPECT_TRUE(interruptor->isEnabled());
    EXPECT_FALSE(interruptor->acepta());
    ASSERT_TRUE(cargados());
    EXPECT_TRUE(interruptor->acepta());
    EXPECT_EQ(picker->valor(), u8("bloquear"));
}

TEST_F(Privacidad, SinUsuarioYCambioDeUsuario)
{
    // Nobody signed in: no read, disabled.
    mostrar();
    girar(200);
    EXPECT_FALSE(interruptor->cargado());
    EXPECT_FALSE(interruptor->isEnabled());
    EXPECT_FALSE(picker->isEnabled());

    // Signing in reads that user's document.
    const QString ana = entrar("ana@ejemplo.mx");
    ASSERT_TRUE(e.escribir("privacidad/" + ana.toStdString(), Value::map({{"aceptaDesconocidos", false}})));
    const QString bea = e.entrar("bea@ejemplo.mx");
    ASSERT_TRUE(e.escribir("privacidad/" + bea.toStdString(), Value::map({{"nivelMenor", "solicitud"}})));
    e.auth->signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth.user().has_value(); }));
    entrar("ana@ejemplo.mx");
    ASSERT_TRUE(cargados());
    ASSERT_TRUE(esperarQue([&] { return !interruptor->acepta(); }));
    EXPECT_EQ(picker->valor(), u8("permitir"));

    // Another user: read again; enabled meanwhile, then that user's values.
    e.auth->signOut();
    ASSERT_TRUE(esperarQue([&] { return !auth.user().has_value(); }));
    EXPECT_TRUE(interruptor->isEnabled());
    // A change while signed out writes nothing.
    QTest::mouseClick(interruptor->interruptor(), Qt::LeftButton);
    EXPECT_TRUE(interruptor->acepta());
    girar(200);
    EXPECT_EQ(campo(ana, "aceptaDesconocidos"), Value(false));

    entrar("bea@ejemplo.mx");
    ASSERT_TRUE(esperarQue([&] { return picker->valor() == u8("solicitud"); }));
    EXPECT_TRUE(interruptor->acepta());
    EXPECT_TRUE(picker->isEnabled());
}
