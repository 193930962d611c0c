/*
 * Keeps the texts by key and, beside them, the set of keys that have one; both are updated before
 * a signal goes out, so a slot reads the new state.
 */
#include "chat/BorradoresStore.h"

#include "model/sesion/AuthModel.h"

BorradoresStore::BorradoresStore(QObject *parent) : QObject(parent) {}

BorradoresStore &BorradoresStore::compartido()
{
    static BorradoresStore *unico = new BorradoresStore;   // lives until the process ends
    return *unico;
}

void BorradoresStore::guardar(const QString &clave, const QString &texto)
{
    if (clave.isEmpty())
        return;
    if (!texto.trimmed().isEmpty()) {
        const auto previo = m_textos.constFind(clave);
        // Worked out before the insert, which overwrites the old text and may invalidate the
        // iterator.
        const bool otro = previo == m_textos.cend() || *previo != texto;
        m_textos.insert(clave, texto);
        if (m_conBorrador.contains(clave)) {
            if (otro)
                emit textoCambio(clave);
            return;
        }
        m_conBorrador.insert(clave);
        emit conBorradorCambio();
        return;
    }
    m_textos.remove(clave);
    // Blank text for a key without a draft stays silent, since `remove` returns false.
    if (m_conBorrador.remove(clave))
        emit conBorradorCambio();
}

void BorradoresStore::vaciar()
{
    m_textos.clear();
    if (m_conBorrador.isEmpty())
        return;
    m_conBorrador.clear();
    emit conBorradorCambio();
}

void BorradoresStore::seguirSesion(const AuthModel &auth)
{
    auth.alDejarUsuario(this, [this] { vaciar(); });
}
