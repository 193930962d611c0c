#pragma once
// A conversation's folders: the folders sheet (each folder with the number of the given messages
// filed in it; create, rename through the name sheet, delete at once) and the one-name editor
// (`HojaNombre`, also a thread's name). Every change goes through the conversation's folder store
// and its collection; the list follows the store. GUI thread only.
#include "chat/hojas/HojasMensaje.h"
#include "model/chats/CarpetasStore.h"
#include "model/mensajes/Mensaje.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStandardItemModel;

// A heading, the field "Ponle un nombre", the hint, "Cancelar" and "Guardar" (never disabled;
// Return saves). "Guardar" calls `onGuardar` with the text as typed; the opener closes the sheet.
class HojaNombre : public HojaMensajeBase {
    Q_OBJECT
public:
    HojaNombre(const QString &titulo, const QString &nombre, std::function<void(QString)> onGuardar,
               QWidget *parent = nullptr);
    QLineEdit *campo() const { return m_campo; }

private:
    QLineEdit *m_campo;
};

class HojaCarpetas : public HojaMensajeBase {
    Q_OBJECT
public:
    // `mensajes` gives the messages counted per folder (the conversation's visible ones).
    HojaCarpetas(CarpetasStore &store, const QString &miUid, const QString &chatTitulo,
                 std::function<QList<Mensaje>()> mensajes, QWidget *parent = nullptr);

    // The messages of `mensajes` filed in that folder and not deleted.
    static int cuantos(const QList<Mensaje> &mensajes, const QString &carpetaId);

    QLineEdit *campoNueva() const { return m_nueva; }
    QPushButton *botonCrear() const { return m_crear; }
    QListView *lista() const { return m_lista; }
    QLabel *cabecera() const { return m_cabecera; }
    QLabel *vacio() const { return m_vacio; }
    // Why the last folder was not created (CarpetasStore::aviso), in red; hidden when empty.
    QLabel *aviso() const { return m_aviso; }
    // "nombre\tN" per folder, as shown.
    QStringList filas() const;
    void crear();
    void renombrar(const CarpetaChat &c);
    void borrar(const QString &id);
    QMenu *menuDe(int fila);
    // Whether the user administers the company: he renames and deletes every folder; anybody
    // else only his own (the service's rule), the others' entries disabled with the reason.
    void fijarAdmin(bool admin) { m_admin = admin; }
    // Why a new folder may not be made (gestionarCarpetas refused): the field and "Crear" are
    // disabled and the reason shows in red where a refusal would; none gives them back.
    void fijarBloqueoCrear(const std::optional<QString> &motivo);
    bool puedeCambiar(const CarpetaChat &c) const { return m_admin || (!c.creadorUid.isEmpty() && c.creadorUid == m_miUid); }
    // The rename sheet while open.
    HojaNombre *hojaNombre() const { return m_nombre; }
    // Reads the store and the messages again (the opener calls it when the messages change: one
    // filed in a folder or taken out of it, by anybody, changes a count); the list is built again
    // only when a folder or a count changed.
    void releer();

private:
    CarpetasStore &m_store;
    QString m_miUid;
    bool m_admin = false;
    std::optional<QString> m_bloqueoCrear;
    std::function<QList<Mensaje>()> m_mensajes;
    QLineEdit *m_nueva;
    QPushButton *m_crear;
    QLabel *m_cabecera;
    QLabel *m_aviso;
    QLabel *m_vacio;
    QListView *m_lista;
    QStandardItemModel *m_modelo;
    std::optional<QStringList> m_mostradas;   // id, name and count of each folder listed
    QPointer<HojaNombre> m_nombre;
};
