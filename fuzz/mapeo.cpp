// A document as another member wrote it, read by the app's mappers: chats, messages, people,
// posts, tasks, spaces, goals, habits, the agenda and the company's records. Any value, of any
// shape, must map to a record (with its defaults) and never fail or crash.
#include "Arranque.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/memoria/RecordatorioEmp.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/reportes/ReportesStore.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedPost.h"
#include "feed/FeedPulsoStore.h"
#include "model/chats/CarpetasStore.h"
#include "model/chats/Chat.h"
#include "model/sesion/Empresa.h"
#include "model/mensajes/Mensaje.h"
#include "model/personas/Persona.h"
#include "model/chats/ProgramadosStore.h"
#include "platform/db/Json.h"
#include "work/ActividadStore.h"
#include "work/EspacioListasStore.h"
#include "work/EspaciosStore.h"
#include "work/HabitosTrabajo.h"
#include "work/Tarea.h"
#include "work/TiendasTrabajo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// No service is started here: the mappers take values held in memory, so the Qt setup is enough.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::arrancar(argc, argv);
    return 0;
}

// One parsed value goes to every mapper in turn, whatever document it resembles. An input shaped
// like a chat therefore also reaches the task and company mappers, where expected fields are
// missing or hold another type, which is how their defaults get exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t n)
{
    // An input of 16384 bytes still runs; one byte more is skipped.
    if (n > 16384)
        return 0;
    // The length travels with the pointer because the fuzzer's buffer has no terminating zero.
    // Text that does not parse ends here, before any mapper.
    auto leido = db::valueFromJsonText(std::string_view(reinterpret_cast<const char *>(datos), n));
    if (!leido)
        return 0;
    // A const reference into `leido`, which lives to the end of the call, so each mapper is given
    // the same document.
    const db::Value &v = *leido;
    // Fixed id and user keep a failure dependent on the input's bytes alone.
    const QString id = QStringLiteral("d1");
    const QString uid = QStringLiteral("ana");

    (void)Chat::mapear(id, v, uid);
    (void)Mensaje::mapear(id, v, uid);
    (void)Persona::mapear(id, v);
    (void)TaPresencia::mapear(v, QDateTime::fromMSecsSinceEpoch(1798700000000));
    (void)Membresia::mapear(v);
    (void)Programado::mapear(id, v);
    (void)CarpetaChat::mapear(id, v);

    (void)feedMapearPost(id, v);
    (void)FeedAnimo::mapear(id, v);
    (void)FeedMiembro::mapear(id, v);

    (void)mapearTarea(id, v);
    (void)AdjuntoTarea::desdeMapa(v, 0, QStringLiteral("archivo"));
    (void)Subtarea::desdeMapa(v, 0);
    (void)Habito::mapear(id, v, true);
    (void)Espacio::mapear(id, v);
    (void)EventoEspacio::mapear(id, v);
    (void)GrupoEspacio::mapear(id, v);
    (void)Meta::mapear(id, v);
    (void)TipoTareaEmpresa::mapear(id, v);
    (void)EventoAgenda::mapear(id, v);
    (void)EntradaActividad::mapear(id, v);

    (void)EmpresaInfo::mapear(&v);
    (void)IngresoEmpresa::mapear(id, v);
    (void)PuestoEmpresa::mapear(id, v);
    (void)CatalogosEmpresa::mapearRico(&v);
    (void)ArticuloWiki::mapear(id, v);
    // The kind comes from the caller and not from the document, so each input is mapped once as
    // either kind.
    for (auto tipo : {RegistroMemoria::Tipo::compromiso, RegistroMemoria::Tipo::decision})
        (void)RegistroMemoria::mapear(id, v, tipo);
    (void)SolicitudEmpresa::mapear(id, v);
    (void)RecordatorioEmp::deMapa(v);
    (void)MiembroDirectorioEmp::mapear(id, v);
    (void)ReporteEmpresa::mapear(id, v);
    // The mapped records are discarded unchecked: a crash, a sanitizer report or an escaping
    // exception is what marks a failure here, not a wrong field.
    return 0;
}
