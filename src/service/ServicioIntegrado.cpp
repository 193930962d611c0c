#include "service/ServicioIntegrado.h"

#include "platform/base/Registro.h"
#include "service/derivaciones/AvisosAlVencer.h"
#include "service/derivaciones/CaducidadHistorias.h"
#include "service/CuentasServicio.h"
#include "service/derivaciones/EntregaProgramados.h"
#include "service/Servicio.h"

#include <QtConcurrent/QtConcurrentRun>

namespace service {

std::unique_ptr<ServicioIntegrado> ServicioIntegrado::iniciar(OpcionesServicio opciones, QString *error)
{
    std::unique_ptr<ServicioIntegrado> s(new ServicioIntegrado);
    const bool correoEnCarpeta = opciones.correoEnCarpetaSinSmtp;
    auto proveedores = opciones.proveedoresExternos;
    std::optional<QString> publica;
    if (!opciones.direccionPublica.trimmed().isEmpty()) {
        publica = direccionPublicaDe(opciones.direccionPublica);
        if (!publica) {
            if (error)
                *error = QStringLiteral("Dirección pública no válida: ") + opciones.direccionPublica;
            return nullptr;
        }
    }
    const bool publicaEscucha = opciones.direccionPublicaEscucha;
    const QHostAddress escuchaEn = opciones.direccion;
    s->m_servicio = std::make_unique<Servicio>(std::move(opciones));
    if (!s->m_servicio->iniciar(error))
        return nullptr;
    OpcionesCuentas cuentas;
    cuentas.proveedores = std::move(proveedores);
    if (!publica && publicaEscucha) {
        // url() names loopback for a wildcard address, which is this computer alone.
        const QUrl escucha = s->m_servicio->url();
        if (escucha.isValid() && !(escuchaEn == QHostAddress::AnyIPv4 || escuchaEn == QHostAddress::AnyIPv6 || escuchaEn == QHostAddress::Any))
            publica = direccionPublicaDe(escucha.toString());
        else
            qCWarning(lcService) << "escuchando en todas las direcciones: los correos de invitación no dicen cómo "
                                    "abrir este servicio hasta que se dé --direccion-publica";
    }
    if (publica)
        cuentas.funciones.servicioDeEnlaces = publica->toStdString();
    if (correoEnCarpeta) {
        const std::filesystem::path datos = s->m_servicio->carpetaDatos().toStdString();
        ConfigCorreo correo = ConfigCorreo::desdeEntorno(datos);
        if (!Correo(correo).configurado()) {
            correo.carpetaDesarrollo = datos / "correo";
            qCInfo(lcService) << "sin SMTP: los correos (y sus códigos) se escriben en"
                              << QString::fromStdString(correo.carpetaDesarrollo.string());
        }
        cuentas.correo = std::move(correo);
    }
    std::string detalle;
    s->m_cuentas = CuentasServicio::instalar(*s->m_servicio, Reloj::sistema(), std::move(cuentas), &detalle);
    if (!s->m_cuentas) {
        if (error)
            *error = QString::fromStdString(detalle);
        return nullptr;
    }
    // Past-due scheduled messages go out now; later ones at their time.
    s->m_entrega = std::make_unique<EntregaProgramados>(*s->m_servicio);
    s->m_entrega->arrancar();
    // Stories past their day go, with their photos, now and then at each one's expiry.
    s->m_caducidad = std::make_unique<CaducidadHistorias>(*s->m_servicio, &s->m_cuentas->almacen());
    s->m_caducidad->arrancar();
    // Reminders and tasks that fell due in the last day are told now; later ones at their time.
    s->m_vencidos = std::make_unique<AvisosAlVencer>(*s->m_servicio);
    s->m_vencidos->arrancar();
    return s;
}

QFuture<ServicioIntegrado::Arranque> ServicioIntegrado::iniciarAparte(OpcionesServicio opciones)
{
    return QtConcurrent::run([opciones = std::move(opciones)] {
        Arranque a;
        a.servicio = iniciar(opciones, &a.error);
        return a;
    });
}

ServicioIntegrado::~ServicioIntegrado()
{
    // Deliveries and the stories' expiry stop first (they use the service), then the endpoint, so no request reaches
    // the accounts while they go.
    m_entrega.reset();
    m_caducidad.reset();
    m_vencidos.reset();
    if (m_servicio)
        m_servicio->detener();
}

} // namespace service
