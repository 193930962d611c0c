/*
 * Holds the message actions as free functions without state of their own: each works on the menu,
 * store or message passed in. A caller can hand any chosen id to enStore first and treat a false
 * result as its own entry to handle. Deletion is never done here, only asked about, with the
 * answer handed to a callback.
 */
#include "chat/conversacion/AccionesMensaje.h"

#include "model/mensajes/MessageStore.h"
#include "theme/controles/TaHoja.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

namespace accionesMensaje {

// Searches depth first: an id counts only on an entry of type accion, but the children of every
// entry are searched, whatever its type.
bool ofrece(const QList<TaEntradaMenu> &menu, const QString &id)
{
    for (const TaEntradaMenu &e : menu)
        if ((e.tipo == TaEntradaMenu::Tipo::accion && e.id == id) || ofrece(e.hijos, id))
            return true;
    return false;
}

bool enStore(MessageStore &store, const QString &id, const Mensaje &m)
{
    // A non-empty emoji marks the id as a reaction; the fixed ids are compared only after that.
    if (const QString emoji = TaMenuBurbuja::emojiDeId(id); !emoji.isEmpty())
        store.toggleReaccion(m, emoji);
    else if (id == QLatin1String("fijar"))
        store.togglePin(m);
    else if (id == QLatin1String("importante"))
        store.toggleImportante(m);
    else if (id == QLatin1String("quitarConversion"))
        store.quitarConversion(m);
    else if (id == QLatin1String("reintentar"))
        store.reintentar(m.id);
    else if (id == QLatin1String("descartarEnvio"))
        store.descartarEnvio(m.id);
    else
        return false;
    return true;
}

void copiar(const Mensaje &m)
{
    QClipboard *c = QApplication::clipboard();
    c->clear();
    c->setText(!m.texto.isEmpty() ? m.texto : !m.transcripcion.isEmpty() ? m.transcripcion : m.resumen());
}

void preguntarBorrado(QWidget *padre, const QString &objeto, const QString &titulo, bool propio,
                      std::function<void(bool paraTodos)> borrar)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, titulo, QStringLiteral("Esta acción no se puede deshacer."),
                                 QMessageBox::NoButton, padre);
    caja->setObjectName(objeto);
    taHojaDeVentana(caja);
    QPushButton *todos = propio ? caja->addButton(QStringLiteral("Borrar para todos"), QMessageBox::DestructiveRole)
                                : nullptr;
    QPushButton *paraMi = caja->addButton(QStringLiteral("Borrar para mí"), QMessageBox::DestructiveRole);
    caja->setDefaultButton(caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
    // With padre as context, the connection ends if padre is destroyed, so borrar is not called
    // after that.
    QObject::connect(caja, &QMessageBox::finished, padre, [caja, todos, paraMi, borrar = std::move(borrar)] {
        if (todos && caja->clickedButton() == todos)
            borrar(true);
        else if (caja->clickedButton() == paraMi)
            borrar(false);
    });
    // open() returns at once, so borrar runs later and whatever it captures must still be alive
    // then.
    caja->open();
}

} // namespace accionesMensaje
