// The operator's company (crearEmpresa, `tandelo-servicio --crear-empresa`): what it writes is
// what the join function finds, and a refused handle or name writes nothing.
#include "FuncionesPrueba.h"

#include "service/AltaEmpresa.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using nlohmann::json;

namespace {

// A failed query counts as 0. The test that uses this expects exactly 1, so a failure cannot pass
// for the right answer.
std::size_t empresasGuardadas(FuncionesPrueba &p)
{
    auto r = p.docs.consultar(db::Query(*db::Path::parse("empresas")));
    return r ? r->size() : 0;
}

} // namespace

TEST(AltaEmpresa, LaEmpresaCreadaSeEncuentraPorCodigoYPorHandle)
{
    FuncionesPrueba p;
    // The untidy input is deliberate: outer spaces go and inner runs shrink to one, giving
    // "Panadería Sur", while the handle loses its @ and its capitals, giving "panaderia.sur".
    const service::AltaEmpresa alta = service::crearEmpresa(p.docs, "  Panadería   Sur ", "@Panaderia.Sur");
    // An empty error is how crearEmpresa reports success, so it is checked before the other fields
    // are used.
    ASSERT_TRUE(alta.error.empty()) << alta.error;
    EXPECT_EQ(alta.nombre, "Panadería Sur");
    EXPECT_EQ(alta.handle, "panaderia.sur");
    // Upper case, unambiguous characters, with a "-" so a typed code is never taken for a handle.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$"))
                    .match(QString::fromStdString(alta.codigo))
                    .hasMatch())
        << alta.codigo;
    const std::string ruta = "empresas/" + alta.id;
    EXPECT_EQ(p.texto(ruta, "nombre"), "Panadería Sur");
    EXPECT_EQ(p.texto(ruta, "codigoInvitacion"), alta.codigo);
    EXPECT_EQ(p.texto(ruta, "handle"), "panaderia.sur");
    // The handle has a document of its own, keyed by the cleaned handle and pointing back to the
    // company's id. People's handles live in the same collection with tipo "usuario", so a person
    // and a company cannot both hold one.
    EXPECT_EQ(p.texto("handles/panaderia.sur", "tipo"), "empresa");
    EXPECT_EQ(p.texto("handles/panaderia.sur", "empresaId"), alta.id);

    // One account per way of joining: a membership or a pending request left by one case would
    // change what the next one finds.
    const std::string ana = p.alta("ana@x.com");
    const std::string bea = p.alta("bea@x.com");
    const std::string cris = p.alta("cris@x.com");
    // pendiente tells whether the call only leaves a request (true) or makes the caller a member
    // at once (false). The code is accepted in lower case too.
    const struct { const char *caso; std::string uid; json datos; bool pendiente; } casos[] = {
        {"por código, en minúsculas", ana, {{"codigo", QString::fromStdString(alta.codigo).toLower().toStdString()}}, false},
        // The public @ finds the company; without its code, entering is an administrator's call.
        {"por @", bea, {{"handle", "@panaderia.sur"}}, true},
        {"por @ y código", cris, {{"handle", "panaderia.sur"}, {"codigo", alta.codigo}}, false},
    };
    for (const auto &c : casos) {
        const json r = p.ok("unirseAEmpresa", c.datos, c.uid);
        EXPECT_EQ(r.value("id", ""), alta.id) << c.caso;
        EXPECT_EQ(r.value("nombre", ""), "Panadería Sur") << c.caso;
        // The default is the opposite of what is expected, so an answer without the field fails in
        // either case: with false expected, a missing field reads as true.
        EXPECT_EQ(r.value("pendiente", !c.pendiente), c.pendiente) << c.caso;
        // The join function makes nobody administrator, the first one in included.
        EXPECT_EQ(p.texto(ruta + "/usuarios/" + c.uid, "rol"), c.pendiente ? "" : "member") << c.caso;
    }
    // A request is kept under ingresos by the account's uid, apart from usuarios, so asking to
    // enter does not create a member.
    EXPECT_EQ(p.texto(ruta + "/ingresos/" + bea, "estado"), "pendiente");
    EXPECT_FALSE(p.doc(ruta + "/usuarios/" + bea)) << "a stranger with the @ alone stays out";

    // The handle is optional. Without one the company still gets its own id and code, and its
    // handle reads as empty.
    const service::AltaEmpresa sinHandle = service::crearEmpresa(p.docs, "Taller Norte");
    ASSERT_TRUE(sinHandle.error.empty()) << sinHandle.error;
    EXPECT_NE(sinHandle.id, alta.id);
    EXPECT_NE(sinHandle.codigo, alta.codigo);
    EXPECT_TRUE(p.texto("empresas/" + sinHandle.id, "handle").empty());
}

// The operator names the first administrator by e-mail: the account with that verified address
// becomes it (now, or when it signs up), approves who asks with the @, and nobody else can.
TEST(AltaEmpresa, ElPrimerAdministradorLoNombraSuCorreoYApruebaLosIngresos)
{
    FuncionesPrueba p;
    const service::AltaEmpresa alta = service::crearEmpresa(
        p.docs, "Panadería Sur", service::OpcionesAltaEmpresa{"panaderia.sur", " Jefa@X.com ", false});
    ASSERT_TRUE(alta.error.empty()) << alta.error;
    EXPECT_EQ(alta.correoAdministrador, "jefa@x.com");
    const std::string ruta = "empresas/" + alta.id;

    // Whoever signs up with the address before proving it gets nothing.
    const std::string jefa = p.alta("jefa@x.com");
    // The same call is made before and after the address is verified. Only the verification
    // differs between the two, so it must be what grants the role.
    p.ok("miIdentidad", json::object(), jefa);
    EXPECT_FALSE(p.doc(ruta + "/usuarios/" + jefa)) << "an unproved address is nobody's";
    ASSERT_TRUE(p.cp.cuentas->marcarCorreoVerificado(jefa).ok());
    p.ok("miIdentidad", json::object(), jefa);
    EXPECT_EQ(p.texto(ruta + "/usuarios/" + jefa, "rol"), "admin");
    EXPECT_EQ(p.empresasDe(jefa), std::vector<std::string>{alta.id});
    // The pending appointment lives outside the company, under the company's id, and goes away
    // once the role is granted.
    EXPECT_FALSE(p.doc("administradoresPendientes/" + alta.id)) << "taken once";

    const std::string bea = p.alta("bea@x.com");
    const std::string leo = p.alta("leo@x.com");
    EXPECT_EQ(p.ok("unirseAEmpresa", {{"handle", "panaderia.sur"}}, bea)["pendiente"], true);
    EXPECT_EQ(p.ok("unirseAEmpresa", {{"handle", "panaderia.sur"}}, leo)["pendiente"], true);
    // Leo is himself still waiting, so he may not decide on Bea's request. This refusal and the
    // next two must leave both requests pending, because the calls after them resolve those same
    // requests.
    EXPECT_EQ(p.error("resolverIngreso", {{"empresaId", alta.id}, {"uid", bea}, {"aprobar", true}}, leo).estado,
              "PERMISSION_DENIED");
    EXPECT_EQ(p.error("resolverIngreso", {{"empresaId", alta.id}, {"uid", "nadie"}, {"aprobar", true}}, jefa).estado,
              "NOT_FOUND");
    // Leaving out aprobar is an error and is not read as a rejection.
    EXPECT_EQ(p.error("resolverIngreso", {{"empresaId", alta.id}, {"uid", bea}}, jefa).estado, "INVALID_ARGUMENT");
    // The puestoId given with the approval ends up on the new member's document.
    p.ok("resolverIngreso", {{"empresaId", alta.id}, {"uid", bea}, {"aprobar", true}, {"puestoId", "p1"}}, jefa);
    p.ok("resolverIngreso", {{"empresaId", alta.id}, {"uid", leo}, {"aprobar", false}}, jefa);
    EXPECT_EQ(p.texto(ruta + "/usuarios/" + bea, "rol"), "member");
    EXPECT_EQ(p.texto(ruta + "/usuarios/" + bea, "puestoId"), "p1");
    EXPECT_EQ(p.texto(ruta + "/ingresos/" + bea, "estado"), "aprobado");
    // A resolved request is kept, with its outcome and the uid of whoever decided it.
    EXPECT_EQ(p.texto(ruta + "/ingresos/" + bea, "resueltaPor"), jefa);
    EXPECT_FALSE(p.doc(ruta + "/usuarios/" + leo));
    EXPECT_EQ(p.texto(ruta + "/ingresos/" + leo, "estado"), "rechazado");
    // The rejection lasts: asking again with the @ is refused outright and does not open a new
    // pending request.
    EXPECT_EQ(p.error("unirseAEmpresa", {{"handle", "panaderia.sur"}}, leo).estado, "PERMISSION_DENIED");

    // An account that already has the address when the company is made takes it at its next call.
    const service::AltaEmpresa otra =
        service::crearEmpresa(p.docs, "Taller", service::OpcionesAltaEmpresa{{}, "jefa@x.com", true});
    ASSERT_TRUE(otra.error.empty()) << otra.error;
    // Called directly here, where the first company went through miIdentidad. Jefa's address is
    // already verified, and only the new company comes back: the first one's appointment was used
    // up earlier.
    EXPECT_EQ(p.funciones.tomarAdministraciones(jefa), std::vector<std::string>{otra.id});
    EXPECT_EQ(p.texto("empresas/" + otra.id + "/usuarios/" + jefa, "rol"), "admin");
    // Approval required: even the code only asks.
    EXPECT_EQ(p.ok("unirseAEmpresa", {{"codigo", otra.codigo}}, bea)["pendiente"], true);
    // Bea gave a valid code but is still no member, because this company was created with approval
    // required.
    EXPECT_FALSE(p.doc("empresas/" + otra.id + "/usuarios/" + bea));

    // The refusal quotes the address as it was given, so the operator can see what was wrong with
    // it.
    EXPECT_EQ(service::crearEmpresa(p.docs, "Mal", service::OpcionesAltaEmpresa{{}, "no-es-correo", false}).error,
              "El correo del administrador \"no-es-correo\" no es válido.");
}

TEST(AltaEmpresa, UnHandleOcupadoOUnNombreInvalidoNoEscribeNada)
{
    FuncionesPrueba p;
    // Puts a person's handle straight into the store; no account is needed for the handle to count
    // as taken.
    p.docs.poner("handles/ana", db::Value::map({{"tipo", "usuario"}, {"uid", "u1"}}));
    const service::AltaEmpresa primera = service::crearEmpresa(p.docs, "Acme", "acme");
    ASSERT_TRUE(primera.error.empty()) << primera.error;

    // "ACME" clashes because the handle is lowered before it is looked up. The long name has 61 +
    // 3 = 64 characters, over the limit of 60. In "Be\x07ta" the escape ends before the t only
    // because t is not a hexadecimal digit; a letter from a to f there would become part of it.
    const struct { const char *caso; std::string nombre; std::string handle; const char *error; } casos[] = {
        {"@ de otra empresa", "Acme 2", "ACME", "El @acme ya está en uso; elige otro."},
        {"@ de una persona", "Ana SA", "@ana", "El @ana ya está en uso; elige otro."},
        {"@ reservado", "Soporte SA", "soporte", "El @soporte está reservado; elige otro."},
        {"@ mal formado", "Beta", "a b", "El @ \"a b\" no vale: de 3 a 30 caracteres: letras, números, punto o guion bajo."},
        {"sin nombre", "   ", "", "Falta el nombre de la empresa."},
        {"nombre con control", "Be\x07ta", "", "El nombre de la empresa tiene caracteres que no se pueden usar."},
        {"nombre largo", std::string(61, 'x') + ".io", "", "El nombre de la empresa es muy largo: máximo 60 caracteres."},
    };
    for (const auto &c : casos) {
        const service::AltaEmpresa a = service::crearEmpresa(p.docs, c.nombre, c.handle);
        EXPECT_EQ(a.error, c.error) << c.caso;
    }
    // Seven refusals later only "Acme" is stored. The checks that follow make sure the taken
    // handles still point to their first owners and that the reserved one was not claimed.
    EXPECT_EQ(empresasGuardadas(p), 1u) << "only the first company was written";
    EXPECT_EQ(p.texto("handles/acme", "empresaId"), primera.id);
    EXPECT_EQ(p.texto("handles/ana", "uid"), "u1");
    EXPECT_FALSE(p.doc("handles/soporte"));
}

TEST(AltaEmpresa, ElEnlaceLlevaElCodigo)
{
    EXPECT_EQ(service::enlaceUnirse("K7QX-9M2P"), "tandelo://unirse?codigo=K7QX-9M2P");
    // Characters with a meaning in a link are percent-encoded: a bare & would end the codigo
    // parameter and start another. The hyphen of a real code passes unchanged.
    EXPECT_EQ(service::enlaceUnirse("A&B C"), "tandelo://unirse?codigo=A%26B%20C");
}

#ifdef TANDELO_SERVICIO_EXE
// As it ships: the command prints the company and its link, exits, and a second run with the
// same handle is refused on stderr.
TEST(AltaEmpresa, ElComandoDelServicioCreaLaEmpresaYTermina)
{
    // Every run below shares this data directory, which is what makes the second "acme" collide
    // with the first. It is removed when the test ends.
    QTemporaryDir dir;
    const QString datos = dir.filePath(QStringLiteral("datos"));
    // Runs the command once and gives its exit code, or -1 if it did not start, did not finish
    // within 60 seconds, or crashed. The two buffers are filled only if the process finished.
    auto correr = [&](const QStringList &args, QByteArray *salida, QByteArray *error) {
        QProcess p;
        p.start(QStringLiteral(TANDELO_SERVICIO_EXE), QStringList{QStringLiteral("--datos"), datos} + args);
        if (!p.waitForFinished(60000))
            return -1;
        *salida = p.readAllStandardOutput();
        *error = p.readAllStandardError();
        // An exit code means something only after a normal exit, so a crash is turned into -1 and
        // cannot be taken for one of the expected codes.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QByteArray salida, error;
    ASSERT_EQ(correr({"--crear-empresa", "Acme", "--handle", "acme"}, &salida, &error), 0) << error.toStdString();
    const QString texto = QString::fromUtf8(salida);
    // Takes the code from the printed text, because it differs from run to run; the links checked
    // below must carry this very code.
    const auto codigo = QRegularExpression(QStringLiteral("código para unirse: (\\S+)")).match(texto);
    ASSERT_TRUE(codigo.hasMatch()) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("enlace para unirse: tandelo://unirse?codigo=") + codigo.captured(1)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("@: @acme"))) << texto.toStdString();
    // The command has to end by itself; a server left running would also make correr wait until
    // its time limit.
    EXPECT_FALSE(texto.contains(QStringLiteral("escuchando"))) << "the server does not start";
    // The app's command for this service with the link, ready to paste; without --puerto it
    // names the port to start the service on.
    EXPECT_TRUE(texto.contains(QStringLiteral("para unirse desde la app: tandelo --servicio http://127.0.0.1:8787 "
                                              "'tandelo://unirse?codigo=") + codigo.captured(1) + QStringLiteral("'\n")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("(arranca el servicio con --puerto 8787)"))) << texto.toStdString();
    // …and where the app keeps the service it last signed in to.
    EXPECT_TRUE(texto.contains(QStringLiteral("(al entrar, la app recuerda este servicio en la clave servicio/direccion de "
                                              "~/.config/Tandelo/Tandelo.conf; sin esa clave abre el servicio de su "
                                              "propio equipo)\n")))
        << texto.toStdString();
    ASSERT_EQ(correr({"--crear-empresa", "Beta", "--puerto", "9100", "--direccion", "192.168.1.5"}, &salida, &error), 0)
        << error.toStdString();
    const QString beta = QString::fromUtf8(salida);
    EXPECT_TRUE(beta.contains(QStringLiteral("tandelo --servicio http://192.168.1.5:9100 'tandelo://unirse?codigo=")))
        << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("arranca el servicio"))) << beta.toStdString();

    // The command separates its failures: 1 when the company is refused, as for a taken handle or
    // a bad e-mail, and 2 when the options themselves do not fit together.
    EXPECT_EQ(correr({"--crear-empresa", "Otra", "--handle", "acme"}, &salida, &error), 1);
    EXPECT_EQ(error.trimmed().toStdString(), "El @acme ya está en uso; elige otro.");
    // A refusal goes to the error output alone, so a script reading the standard output never gets
    // half a result.
    EXPECT_TRUE(salida.isEmpty());
    EXPECT_EQ(correr({"--handle", "acme"}, &salida, &error), 2);
    EXPECT_EQ(error.trimmed().toStdString(), "--handle, --administrador y --requiere-aprobacion solo sirven con --crear-empresa.");
    // These options are refused without --crear-empresa even when they are the only argument,
    // instead of being ignored while the service starts.
    EXPECT_EQ(correr({"--requiere-aprobacion"}, &salida, &error), 2);

    ASSERT_EQ(correr({"--crear-empresa", "Gamma", "--administrador", "jefa@x.com", "--requiere-aprobacion"}, &salida, &error),
              0)
        << error.toStdString();
    // No account exists yet in this data directory, so the output can only announce the
    // administrator: the role comes when that address signs in and is confirmed.
    const QString gamma = QString::fromUtf8(salida);
    EXPECT_TRUE(gamma.contains(QStringLiteral("Administrador: jefa@x.com (lo será al entrar con ese correo, una vez "
                                              "confirmado).")))
        << gamma.toStdString();
    EXPECT_TRUE(gamma.contains(QStringLiteral("Cada ingreso espera la aprobación de un administrador"))) << gamma.toStdString();
    EXPECT_EQ(correr({"--crear-empresa", "Delta", "--administrador", "x"}, &salida, &error), 1);
    EXPECT_EQ(error.trimmed().toStdString(), "El correo del administrador \"x\" no es válido.");
}
#endif
