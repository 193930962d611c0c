/*
 * Keeps the list of known accounts, the uids that must set a password and a cache-clearing flag in
 * QSettings. Each operation opens the settings, reads what is stored and writes back, so no copy
 * in memory can go stale. Changes to the account list go through guardar(), which rewrites the
 * whole array and emits cambio. Signing out can also forget the account, which sets the flag for
 * the next launch.
 */
#include "app/TaCuentasGuardadas.h"

#include "model/TaIdentidad.h"
#include "platform/auth/Auth.h"
#include "platform/base/Registro.h"

#include <QSettings>

#include <memory>

namespace {

const QString kCuentas = QStringLiteral("cuentasGuardadas");
const QString kContrasena = QStringLiteral("contrasenaObligatoria");
const QString kVaciar = QStringLiteral("vaciarCacheAlArrancar");

// An empty path means the application's default settings; another path is opened as an INI file.
std::unique_ptr<QSettings> ajustes(const QString &archivo)
{
    if (archivo.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(archivo, QSettings::IniFormat);
}

} // namespace

TaContrasenaObligatoria &TaContrasenaObligatoria::compartida()
{
    static TaContrasenaObligatoria instancia;
    return instancia;
}

void TaContrasenaObligatoria::anotar(const QString &uid)
{
    if (uid.isEmpty())
        return;
    auto s = ajustes(m_archivo);
    QStringList lista = s->value(kContrasena).toStringList();
    // Each uid is stored once, and a repeated call writes nothing.
    if (!lista.contains(uid)) {
        lista.append(uid);
        s->setValue(kContrasena, lista);
    }
}

void TaContrasenaObligatoria::quitar(const QString &uid)
{
    auto s = ajustes(m_archivo);
    QStringList lista = s->value(kContrasena).toStringList();
    if (lista.removeAll(uid) > 0)
        s->setValue(kContrasena, lista);
}

bool TaContrasenaObligatoria::contiene(const QString &uid) const
{
    return !uid.isEmpty() && ajustes(m_archivo)->value(kContrasena).toStringList().contains(uid);
}

TaCuentasGuardadas::TaCuentasGuardadas(QString archivo, QObject *parent)
    : QObject(parent), m_archivo(std::move(archivo))
{
}

TaCuentasGuardadas &TaCuentasGuardadas::compartida()
{
    static TaCuentasGuardadas *instancia = new TaCuentasGuardadas(); // lives as long as the process
    return *instancia;
}

// Entries without a uid are skipped, so the result can be shorter than the stored array.
QList<TaCuentaGuardada> TaCuentasGuardadas::cuentas() const
{
    auto s = ajustes(m_archivo);
    QList<TaCuentaGuardada> r;
    const int n = s->beginReadArray(kCuentas);
    for (int i = 0; i < n; ++i) {
        s->setArrayIndex(i);
        TaCuentaGuardada c{s->value("uid").toString(), s->value("nombre").toString(), s->value("correo").toString()};
        if (!c.uid.isEmpty())
            r.append(c);
    }
    s->endArray();
    return r;
}

void TaCuentasGuardadas::guardar(const QList<TaCuentaGuardada> &cuentas)
{
    auto s = ajustes(m_archivo);
    // Writing a shorter array does not erase the old tail: going from three accounts to two would
    // leave the third one's name and e-mail in the settings.
    s->remove(kCuentas);
    s->beginWriteArray(kCuentas, int(cuentas.size()));
    for (int i = 0; i < cuentas.size(); ++i) {
        s->setArrayIndex(i);
        s->setValue("uid", cuentas[i].uid);
        s->setValue("nombre", cuentas[i].nombre);
        s->setValue("correo", cuentas[i].correo);
    }
    s->endArray();
    // QSettings objects on the same file share their values within the process, so a slot that
    // calls cuentas() already reads the new list.
    emit cambio();
}

// Moves the account to the front, replacing its old entry. With B, A stored, A signing in gives A,
// B. There is nothing to await, and a QCoro task starts at once, so the list is saved when the
// call returns.
QCoro::Task<> TaCuentasGuardadas::recordar(TaUsuarioSesion usuario)
{
    if (usuario.uid.isEmpty())
        co_return;
    QList<TaCuentaGuardada> lista = cuentas();
    TaCuentaGuardada nueva{usuario.uid, TaIdentidad::nombrePublico(usuario.nombre), usuario.correo};
    for (const TaCuentaGuardada &c : lista) {
        // A name saved from this device outlives an account record without one.
        if (c.uid == nueva.uid && nueva.nombre.isEmpty())
            nueva.nombre = c.nombre;
    }
    lista.removeIf([&](const TaCuentaGuardada &c) { return c.uid == nueva.uid; });
    lista.prepend(nueva);
    guardar(lista);
    co_return;
}

// Updates an account already in the list; an unknown uid adds nothing.
void TaCuentasGuardadas::apuntarNombre(const QString &uid, const QString &nombre)
{
    const QString publico = TaIdentidad::nombrePublico(nombre);
    if (uid.isEmpty() || publico.isEmpty())
        return;
    QList<TaCuentaGuardada> lista = cuentas();
    bool cambiado = false;
    for (TaCuentaGuardada &c : lista) {
        // An equal name is left alone, so guardar() is not called and cambio is not emitted for
        // nothing.
        if (c.uid == uid && c.nombre != publico) {
            c.nombre = publico;
            cambiado = true;
        }
    }
    if (cambiado)
        guardar(lista);
}

// Signs out, and on request first forgets the current account. Without a client or a signed-in
// user there is nothing to forget.
QCoro::Task<> TaCuentasGuardadas::cerrarSesion(bool olvidandoEstaCuenta)
{
    if (olvidandoEstaCuenta && m_auth && m_auth->currentUser()) {
        // The uid must be read before signOut(), while the current user is still available.
        const QString uid = QString::fromStdString(m_auth->currentUser()->uid);
        QList<TaCuentaGuardada> lista = cuentas();
        if (lista.removeIf([&](const TaCuentaGuardada &c) { return c.uid == uid; }) > 0)
            guardar(lista);
        // Set even if the account was not in the list. It is stored, so it survives until
        // cacheVaciada() removes it.
        ajustes(m_archivo)->setValue(kVaciar, true);
        qCInfo(lcApp) << "cuenta olvidada en este dispositivo";
    }
    if (m_auth)
        m_auth->signOut();
    co_return;
}

// Uses the store given through fijarContrasenas(), or the shared one if none was given.
void TaCuentasGuardadas::anotarContrasenaObligatoria(const QString &uid)
{
    (m_contrasenas ? *m_contrasenas : TaContrasenaObligatoria::compartida()).anotar(uid);
}

bool TaCuentasGuardadas::vaciarCacheAlArrancar() const
{
    // A missing key reads as false, so nothing is cleared by default.
    return ajustes(m_archivo)->value(kVaciar).toBool();
}

void TaCuentasGuardadas::cacheVaciada()
{
    ajustes(m_archivo)->remove(kVaciar);
}
