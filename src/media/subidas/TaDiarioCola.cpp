/*
 * Keeps a disk record and a copy of the file for each chat upload the policy admits, and brings
 * back those an earlier session left behind. For a live upload `anotar` writes the record,
 * `refrescar` follows its changes and `borrar` drops it. `vuelta` gathers the records nobody
 * holds, groups albums and lets `decidir` compare each group with its message on the server, after
 * which `rehidratar` passes the rebuilt items to `alRetomar`. A record is held with `tomar` and
 * freed with `soltar`, which keeps a live item and a resume pass off the same one.
 */
#include "media/subidas/TaDiarioCola.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/TaConfigMedios.h"
#include "platform/cliente/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

double ahoraMs() { return double(QDateTime::currentMSecsSinceEpoch()); }

// The few fields of a message document that tell what it says of its upload.
QVariantMap camposDeUpload(const db::Value &datos)
{
    QVariantMap m;
    for (const char *clave : {"eliminado", "falloSubida", "subiendo"}) {
        if (const db::Value *v = datos.get(clave); v && v->isBoolean())
            m.insert(QString::fromLatin1(clave), v->boolValue());
    }
    if (const db::Value *v = datos.get("url"); v && v->isString())
        m.insert(QStringLiteral("url"), QString::fromStdString(v->stringValue()));
    if (const db::Value *v = datos.get("imagenes"); v && v->isArray()) {
        QVariantList l;
        for (std::size_t i = 0; i < v->arrayValue().size(); ++i)
            l << QVariant(true);
        m.insert(QStringLiteral("imagenes"), l);
    }
    return m;
}

qint64 orden(const TaDiarioEntrada &e) { return e.destino.orden.value_or(0); }

} // namespace

TaDiarioCola::TaDiarioCola(TaDiarioDisco &disco, db::Database *base) : m_disco(disco), m_base(base)
{
    fijarPolitica(TaDiarioPolitica{});
}

void TaDiarioCola::fijarPolitica(const TaDiarioPolitica &p)
{
    m_politica = p;
    latidoMs = p.latidoMin * 60 * 1000;
}

// --- The records of live items ---

void TaDiarioCola::volcar(const EnvioAdjunto &envio, TaDiarioEntrada &e)
{
    // Writes just the part of a record that can change while its item lives; `anotar` fills in the
    // rest once.
    e.destino.grupo = envio.grupo;
    if (envio.grupo) {
        e.clase = e.tipo = QStringLiteral("galeria");
    } else {
        e.clase = envio.tipo == TipoMedio::archivo ? QStringLiteral("adjunto") : QStringLiteral("media");
        e.tipo = TipoMedios::texto(envio.tipo);
    }
    // The pending message is a path and its last segment is the id: "a/b/m1" gives "m1".
    e.mensajeId = envio.mensajePendiente ? std::optional<QString>(envio.mensajePendiente->section(QLatin1Char('/'), -1))
                                         : std::nullopt;
    e.conexionId = envio.conexionId;
    e.rutaDoc = e.mensajeId ? std::optional<QString>(e.rutaDocDe(*e.mensajeId)) : std::nullopt;
    if (envio.rutaStorage && !e.archivos.isEmpty())
        e.archivos[0].rutaStorage = envio.rutaStorage;   // a path already recorded is never cleared
    // Every state other than `fallo` is recorded as uploading, which is what lets `decidir` resume
    // it by itself later.
    e.estado = envio.estado.caso == EstadoEnvioAdjunto::Caso::fallo ? TaDiarioEstado::fallida : TaDiarioEstado::subiendo;
}

QCoro::Task<bool> TaDiarioCola::anotar(std::shared_ptr<EnvioAdjunto> envio)
{
    // Taken before the copy, which may be slow, so that the order of the records follows when the
    // uploads were asked for.
    const double creada = std::round(ahoraMs());
    if (!m_politica.activo || m_disco.cuantas() > 49)
        co_return false;
    // A limit of 500 MB is 524,288,000 bytes; the product is made in 64 bits.
    if (m_disco.bytesOcupados() + envio->bytes > qint64(m_politica.topeMB) * 1048576)
        co_return false;
    const QString relativa = QStringLiteral("0/") + QFileInfo(envio->origen).fileName();
    // Both parts become a path on disk, so they are checked before anything is copied.
    if (!TaDiarioDisco::idValido(envio->entradaId) || !TaDiarioDisco::relativaValida(relativa, QStringLiteral("0/")))
        co_return false;
    auto copia = m_disco.clonar(envio->origen, envio->entradaId, relativa);
    const bool copiado = co_await std::move(copia);
    if (!copiado) {
        m_disco.borrar(envio->entradaId);
        co_return false;
    }
    TaDiarioEntrada e;
    e.id = envio->entradaId;
    e.uid = envio->destino.miUid;
    e.empresaId = envio->destino.empresaId;
    TaDiarioArchivo a;
    a.local = relativa;
    a.nombre = QFileInfo(envio->origen).fileName();
    a.bytes = envio->bytes;
    e.archivos = {a};
    e.destino.chatId = envio->destino.chatId;
    e.destino.hiloDe = envio->destino.hiloDe;
    e.destino.esNota = envio->destino.esNota;
    e.destino.miNombre = envio->destino.miNombre;
    e.destino.pie = envio->pie;
    e.destino.verUnaVez = envio->verUnaVez;
    e.destino.nombreVisible = envio->nombreVisible;
    if (envio->cita)
        e.destino.cita = TaDiarioCita{envio->cita->id, envio->cita->autor, envio->cita->texto};
    e.destino.notaDeVoz = envio->esNotaDeVoz();
    e.destino.orden = envio->turno;
    e.archivoListo = true;
    e.creada = creada;
    e.tocada = std::round(ahoraMs());
    volcar(*envio, e);
    if (!m_disco.guardar(e)) {
        m_disco.borrar(e.id);
        co_return false;
    }
    // Held from here on, with no suspension since the record was saved, so a pass of `vuelta` on
    // the same thread cannot take a live upload for an abandoned one.
    m_disco.tomar(e.id);
    co_return true;
}

void TaDiarioCola::refrescar(const EnvioAdjunto &envio)
{
    const std::optional<TaDiarioEntrada> e = m_disco.entrada(envio.entradaId);
    if (!e)
        return;
    TaDiarioEntrada copia = *e;
    volcar(envio, copia);
    // Compared before `tocada` is renewed, which would make the two differ every time; an
    // unchanged record is neither rewritten nor made to look recent.
    if (copia == *e)
        return;
    copia.tocada = std::round(ahoraMs());
    m_disco.guardar(copia);
}

void TaDiarioCola::borrar(const QString &entradaId)
{
    m_disco.soltar(entradaId);
    m_disco.borrar(entradaId);
}

QSet<QString> TaDiarioCola::alVaciar(MotivoVaciar motivo, const QList<EnvioAdjunto> &envios)
{
    QSet<QString> guardados;
    if (motivo == MotivoVaciar::cambioDeEmpresa) {
        // The uploads in flight stay recorded, to be resumed when their company is back.
        for (const EnvioAdjunto &envio : envios) {
            if (!envio.enDiario)
                continue;
            std::optional<TaDiarioEntrada> e = m_disco.entrada(envio.entradaId);
            if (!e)
                continue;
            volcar(envio, *e);
            // The attempt counted by `rehidratar` is given back, down to 0 at the least, so that
            // changing company does not use up the two `decidir` allows: 2 becomes 1 and the
            // upload may go on by itself again.
            if (envio.siguioSola)
                e->intentosAuto = std::max<qint64>(e->intentosAuto - 1, 0);
            e->tocada = std::round(ahoraMs());
            m_disco.guardar(*e);
            // Freed so that a later `vuelta` can take it; the answer lists item ids, not record
            // ids.
            m_disco.soltar(envio.entradaId);
            guardados.insert(envio.id);
        }
        return guardados;
    }
    // Another account: nothing of the users involved stays.
    QSet<QString> usuarios;
    // The user of the last pass may have records without any live item, so it is included too.
    if (!m_ultimoUid.isEmpty())
        usuarios.insert(m_ultimoUid);
    for (const EnvioAdjunto &envio : envios) {
        usuarios.insert(envio.destino.miUid);
        borrar(envio.entradaId);
    }
    for (const QString &uid : std::as_const(usuarios)) {
        if (!uid.isEmpty())
            m_disco.olvidarUid(uid);
    }
    return guardados;
}

void TaDiarioCola::olvidar(const QString &salvo)
{
    m_disco.olvidarSalvo(salvo);
}

// --- The resume ---

QList<QList<TaDiarioEntrada>> TaDiarioCola::agrupar(QList<TaDiarioEntrada> entradas)
{
    // Oldest first; equal times are settled by turn and then by id, so the order does not depend
    // on how the records were listed.
    std::stable_sort(entradas.begin(), entradas.end(), [](const TaDiarioEntrada &a, const TaDiarioEntrada &b) {
        if (a.creada != b.creada)
            return a.creada < b.creada;
        if (orden(a) != orden(b))
            return orden(a) < orden(b);
        return a.id < b.id;
    });
    QList<QList<TaDiarioEntrada>> grupos;
    // Holds positions in `grupos`, not pointers, since appending may move the groups. Records A1,
    // B, A2, where B is of no album, give [A1, A2], [B]: an album stands where its first record
    // does.
    QMap<QString, qsizetype> deAlbum;
    for (const TaDiarioEntrada &e : std::as_const(entradas)) {
        if (!e.destino.grupo) {
            grupos.append({e});
            continue;
        }
        const auto it = deAlbum.constFind(*e.destino.grupo);
        if (it != deAlbum.constEnd()) {
            grupos[*it].append(e);
        } else {
            deAlbum.insert(*e.destino.grupo, grupos.size());
            grupos.append({e});
        }
    }
    for (QList<TaDiarioEntrada> &g : grupos) {
        // Inside an album the turn comes first, whatever the creation times: turns 2 and 1 become
        // 1 and 2 even when turn 2 was recorded earlier.
        std::stable_sort(g.begin(), g.end(), [](const TaDiarioEntrada &a, const TaDiarioEntrada &b) {
            if (orden(a) != orden(b))
                return orden(a) < orden(b);
            return a.creada < b.creada;
        });
    }
    return grupos;
}

TaDiarioEntrada TaDiarioCola::representante(const QList<TaDiarioEntrada> &grupo)
{
    // The group must not be empty. What is not merged below, such as `uid`, `conexionId` and
    // `tocada`, is that of its first record.
    TaDiarioEntrada r = grupo.first();
    bool todasHechas = true, algunaFallida = false;
    r.mensajeId.reset();
    r.archivoListo = true;
    for (const TaDiarioEntrada &e : grupo) {
        r.creada = std::min(r.creada, e.creada);
        // The highest count wins, so one record out of attempts stops the automatic resume of the
        // whole album.
        r.intentosAuto = std::max(r.intentosAuto, e.intentosAuto);
        r.archivoListo = r.archivoListo && e.archivoListo;
        if (!r.mensajeId && e.mensajeId)
            r.mensajeId = e.mensajeId;
        todasHechas = todasHechas && e.estado == TaDiarioEstado::hecha;
        algunaFallida = algunaFallida || e.estado == TaDiarioEstado::fallida;
    }
    // One failed record makes the group failed; a mix of done and uploading still counts as
    // uploading.
    r.estado = todasHechas ? TaDiarioEstado::hecha : algunaFallida ? TaDiarioEstado::fallida : TaDiarioEstado::subiendo;
    return r;
}

std::optional<QString> TaDiarioCola::refMensaje(const TaDiarioEntrada &e)
{
    if (!e.mensajeId)
        return std::nullopt;
    return e.rutaDocDe(*e.mensajeId);
}

std::optional<EnvioAdjunto> TaDiarioCola::envioDesde(const TaDiarioEntrada &e)
{
    if (e.archivos.isEmpty() || !e.problema().isEmpty())
        return std::nullopt;
    const std::optional<QString> copia = m_disco.rutaLocal(e.id, e.archivos[0].local, QStringLiteral("0/"));
    if (!copia || !QFileInfo(*copia).isFile())
        return std::nullopt;
    EnvioAdjunto r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.origen = *copia;
    r.nombre = e.destino.nombreVisible.value_or(QFileInfo(*copia).fileName());
    r.tipo = TipoMedios::detectar(*copia);
    r.destino = DestinoAdjuntoChat{e.empresaId, e.destino.chatId, e.uid, e.destino.miNombre, e.destino.esNota, e.destino.hiloDe};
    if (e.destino.cita)
        r.cita = MsgCita{e.destino.cita->id, e.destino.cita->autor, e.destino.cita->texto};
    r.bytes = TaAlmacenamiento::inspeccionar(*copia).bytes.value_or(0);
    r.temporal = false;   // the journal's copy goes with its record, never with the item
    r.verUnaVez = e.destino.verUnaVez;
    r.pie = e.destino.pie;
    r.grupo = e.destino.grupo;
    r.nombreVisible = e.destino.nombreVisible;
    r.deVoz = e.destino.notaDeVoz;
    r.entradaId = e.id;
    r.enDiario = true;
    r.rutaStorage = e.archivos[0].rutaStorage;
    r.conexionId = e.conexionId;
    // Its video's re-encoded copy, when the record keeps one (checked: under "c/", no "..").
    if (e.archivos[0].comprimido && e.archivos[0].localComprimido) {
        const std::optional<QString> c = m_disco.rutaLocal(e.id, *e.archivos[0].localComprimido, QStringLiteral("c/"));
        if (c && QFileInfo(*c).isFile() && !QFileInfo(*c).isSymLink())
            r.comprimidoDiario = c;
    }
    return r;
}

std::optional<QString> TaDiarioCola::guardarComprimido(const EnvioAdjunto &envio, const QString &copia)
{
    if (!envio.enDiario)
        return std::nullopt;
    std::optional<TaDiarioEntrada> e = m_disco.entrada(envio.entradaId);
    if (!e || e->archivos.isEmpty() || !e->problema().isEmpty())
        return std::nullopt;
    const QString relativa = QStringLiteral("c/") + QFileInfo(copia).fileName();
    if (!TaDiarioDisco::relativaValida(relativa, QStringLiteral("c/")))
        return std::nullopt;
    // Moved first and recorded afterwards, so the record does not name a copy that failed to
    // arrive. Both fields are set because `envioDesde` asks for both.
    const std::optional<QString> nueva = m_disco.moverAqui(copia, e->id, relativa);
    if (!nueva)
        return std::nullopt;
    e->archivos[0].comprimido = true;
    e->archivos[0].localComprimido = relativa;
    e->tocada = std::round(ahoraMs());
    m_disco.guardar(*e);
    return nueva;
}

QCoro::Task<> TaDiarioCola::vuelta(QString uid, std::optional<QString> empresaId, QDateTime ahora)
{
    m_ultimoUid = uid;
    const QList<TaDiarioEntrada> entradas = m_disco.entradas();
    QList<TaDiarioEntrada> pendientes;
    for (const TaDiarioEntrada &e : entradas) {
        if (!m_disco.tomada(e.id))
            pendientes << e;
    }
    if (pendientes.isEmpty())
        co_return;
    // The remote policy when it can be read within 15 s; the one in force otherwise.
    auto lectura = TaConfigMedios::compartida().lectura(15000);
    const std::optional<TaConfigMediosLeida> config = co_await std::move(lectura);
    if (config)
        fijarPolitica(config->diario);
    m_disco.podar(ahora, m_politica.guardarDias);
    if (!m_politica.activo)
        co_return;
    // What the pruning left.
    QSet<QString> quedan;
    for (const TaDiarioEntrada &e : m_disco.entradas())
        quedan.insert(e.id);
    // Records may also have been taken while the policy was awaited, so the hold is looked at
    // again.
    pendientes.removeIf([&](const TaDiarioEntrada &e) { return !quedan.contains(e.id) || m_disco.tomada(e.id); });
    for (const QList<TaDiarioEntrada> &grupo : agrupar(pendientes)) {
        // Checked before each group, since `decidir` suspends and the session can change
        // meanwhile. Without the callback nothing is resumed.
        if (!sesionVigente || !sesionVigente(uid, empresaId))
            co_return;
        auto decision = decidir(grupo, uid, empresaId, ahora);
        co_await std::move(decision);
    }
}

QCoro::Task<std::pair<TaDiarioDoc, bool>> TaDiarioCola::leerDoc(QString ruta)
{
    if (!m_base)
        co_return std::pair{TaDiarioDoc::desconocido, false};
    const db::DocumentReference doc = m_base->document(ruta.toStdString());
    // Asked of the server and not of the local cache, because the answer can lead to deleting the
    // files.
    auto lectura = doc.get(db::Source::Server);
    const auto r = co_await lectura;
    if (r.ok())
        co_return std::pair{TaDiarioDisco::clasificar(r.value().exists() ? std::optional(camposDeUpload(r.value().data()))
                                                                        : std::nullopt),
                            false};
    // Kept apart from other errors: a refusal ends as a failed item the user sees, while a lost
    // connection leaves the record for a later pass.
    if (r.error().code() == db::Code::PermissionDenied)
        co_return std::pair{TaDiarioDoc::desconocido, true};
    co_return std::pair{TaDiarioDoc::desconocido, false};
}

QCoro::Task<> TaDiarioCola::decidir(QList<TaDiarioEntrada> grupo, QString uid, std::optional<QString> empresaId,
                                    QDateTime ahora)
{
    QStringList tomadas;
    const auto soltar = [&] {
        for (const QString &id : std::as_const(tomadas))
            m_disco.soltar(id);
    };
    const auto olvidarGrupo = [&] {
        for (const TaDiarioEntrada &e : std::as_const(grupo))
            borrar(e.id);
    };
    // The whole group or nothing: if one record is already held, those taken so far are freed.
    for (const TaDiarioEntrada &e : std::as_const(grupo)) {
        if (!m_disco.tomar(e.id)) {
            soltar();
            co_return;
        }
        tomadas << e.id;
    }
    // A record that fails the checks drives nothing: it is left as it is.
    for (const TaDiarioEntrada &e : std::as_const(grupo)) {
        if (!e.problema().isEmpty()) {
            soltar();
            co_return;
        }
    }
    const TaDiarioEntrada r = representante(grupo);
    bool listos = r.archivoListo;
    for (const TaDiarioEntrada &e : std::as_const(grupo)) {
        for (const TaDiarioArchivo &a : e.archivos) {
            const std::optional<QString> f = m_disco.rutaLocal(e.id, a.local, QStringLiteral("0/"));
            listos = listos && f && QFileInfo(*f).isFile();
        }
    }
    const double ms = double(ahora.toMSecsSinceEpoch());
    // Comes before the deletions below, so another user's or company's records are left alone.
    // With no `empresaId` every company is accepted.
    if (r.uid != uid || (empresaId && r.empresaId != *empresaId)) {
        soltar();
        co_return;
    }
    // Too old, finished or without its files: with 7 days kept, the age limit is 604,800,000 ms.
    if (ms - r.creada > double(m_politica.guardarDias) * 86400000.0 || r.estado == TaDiarioEstado::hecha || !listos) {
        olvidarGrupo();
        co_return;
    }
    // With no message to look up, the record is tied to its connection: it waits until the same
    // one is in force, and none matches none.
    if (!r.mensajeId) {
        const std::optional<QString> c = conexionDe ? conexionDe(r.empresaId) : std::nullopt;
        if (c != r.conexionId) {
            soltar();
            co_return;
        }
    }
    // Counts 0 and 1 pass, so two automatic resumes are allowed; with a limit of 24 hours the last
    // change may be up to 86,400,000 ms old.
    const bool fresca = ms - r.tocada <= double(m_politica.retomarHoras) * 3600000.0 && r.intentosAuto < 2;
    const std::optional<QString> ref = refMensaje(r);
    if (!ref) {
        rehidratar(grupo, r.estado == TaDiarioEstado::subiendo && fresca ? AccionRetoma::retomar : AccionRetoma::fallida);
        co_return;
    }
    auto lectura = leerDoc(*ref);
    const std::pair<TaDiarioDoc, bool> leido = co_await std::move(lectura);
    const TaDiarioDoc doc = leido.first;
    const bool sinPermiso = leido.second;
    if (!sesionVigente || !sesionVigente(uid, empresaId)) {
        soltar();
        co_return;
    }
    if (sinPermiso) {
        // Refused: shown as failed for the user to retry or discard; nothing is deleted.
        rehidratar(grupo, AccionRetoma::fallida);
        co_return;
    }
    // A missing or deleted message takes its stored objects with it; a published one is using
    // them, so just the record goes. An unknown state frees the group for a later pass.
    switch (doc) {
    case TaDiarioDoc::noExiste:
    case TaDiarioDoc::eliminado: borrarConObjetos(grupo); co_return;
    case TaDiarioDoc::publicado: olvidarGrupo(); co_return;
    case TaDiarioDoc::desconocido: soltar(); co_return;
    case TaDiarioDoc::subiendo:
    case TaDiarioDoc::fallido:
        // `marcarFallida` is chosen when the document still says uploading; one that already says
        // failed gets plain `fallida`.
        if (r.estado == TaDiarioEstado::subiendo && fresca)
            rehidratar(grupo, AccionRetoma::retomar);
        else
            rehidratar(grupo, doc == TaDiarioDoc::subiendo ? AccionRetoma::marcarFallida : AccionRetoma::fallida);
        co_return;
    }
}

void TaDiarioCola::rehidratar(const QList<TaDiarioEntrada> &grupo, AccionRetoma accion)
{
    RetomaDiario retoma;
    retoma.accion = accion;
    for (const TaDiarioEntrada &e : grupo) {
        TaDiarioEntrada copia = e;
        if (accion == AccionRetoma::retomar) {
            copia.estado = TaDiarioEstado::subiendo;
            // Saved before the item is handed over, so a resume cut short by a crash counts as
            // well and cannot repeat without end.
            ++copia.intentosAuto;
        } else {
            copia.estado = TaDiarioEstado::fallida;
        }
        copia.tocada = std::round(ahoraMs());
        m_disco.guardar(copia);
        // A record whose copy is gone or that cannot be rebuilt is dropped, and the rest of the
        // album goes on.
        if (std::optional<EnvioAdjunto> item = envioDesde(copia))
            retoma.envios << *item;
        else
            borrar(e.id);
    }
    if (retoma.envios.isEmpty())
        return;
    retoma.mensaje = refMensaje(representante(grupo));
    // The records stay held when the callback takes them: they belong to live items again.
    if (alRetomar) {
        alRetomar(std::move(retoma));
    } else {
        for (const TaDiarioEntrada &e : grupo)
            m_disco.soltar(e.id);   // nobody took them: a later pass may
    }
}

void TaDiarioCola::borrarConObjetos(const QList<TaDiarioEntrada> &grupo)
{
    for (const TaDiarioEntrada &e : grupo) {
        for (const TaDiarioArchivo &a : e.archivos) {
            // An upload that never got a storage path has nothing to remove there; the local
            // record goes in either case.
            if (a.rutaStorage && borrarObjeto)
                borrarObjeto(*a.rutaStorage);
        }
        borrar(e.id);
    }
}
