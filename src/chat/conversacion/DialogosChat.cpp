// The conversation's reminder dialog and the personal reminder it writes.
#include "chat/conversacion/ChatDetailView.h"
#include "model/personas/DirectorioStore.h"
#include "model/chats/Registros.h"
#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"
#include "theme/controles/TaHoja.h"

#include <QMessageBox>
#include <QPushButton>

void ChatDetailView::pedirRecordatorio(const Mensaje &m)
{
    if (!listo())
        return;
    auto *caja = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Recordarme este mensaje"), m.resumen(),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("recordarMensaje"));
    taHojaDeVentana(caja);
    // Cancel is left out of this map, so choosing it, or closing the box with Escape, finds no
    // entry when the dialog finishes and nothing is saved.
    QHash<QAbstractButton *, Recordar> opciones;
    for (Recordar r : todosRecordar())
        opciones.insert(caja->addButton(textoDeRecordar(r), QMessageBox::AcceptRole), r);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // open() returns at once and the answer comes later. The counter is copied now and compared
    // then: if it has moved on, the choice is dropped, because guardarRecordatorio takes the title
    // and id from the chat that is live at that moment.
    const quint64 apertura = m_apertura;
    connect(caja, &QMessageBox::finished, this, [this, caja, opciones, apertura, m] {
        const auto it = opciones.constFind(caja->clickedButton());
        if (it != opciones.cend() && apertura == m_apertura)
            guardarRecordatorio(m, it.value());
    });
    caja->open();
}

bool ChatDetailView::guardarRecordatorio(const Mensaje &m, Recordar opcion)
{
    if (!rutaModelo({QStringLiteral("empresas"), m_p.empresaId, QStringLiteral("usuarios"), m_p.miUid,
                     QStringLiteral("recordatorios")}))
        return false;
    // The one reminder writer of the app (a conversion into a reminder uses it too).
    const Chat c = vivo();
    const QString titulo = c.titulo.isEmpty() ? c.tituloVisible(&m_p.dir->directorio()) : c.titulo;
    Registros::Recordatorio r;
    r.empresaId = m_p.empresaId;
    r.uid = m_p.miUid;
    // Both places are filled in one pass, so a title that itself contains "%2" stays as written.
    r.texto = QStringLiteral("En \"%1\": %2").arg(titulo, m.resumen());
    r.fecha = fechaDeRecordar(opcion, reloj());
    r.chatId = c.id;
    if (!m.id.isEmpty())
        r.mensajeOrigenId = m.id;
    // The continuation captures nothing of the view, so it does not need the view to be alive when
    // the write ends.
    Registros::crearRecordatorio(*m_p.db, r, reloj()).then([](const std::optional<QString> &id) {
        if (!id)
            qCWarning(lcChat) << "recordatorio no guardado";
    });
    // True means the write was requested; a later failure only reaches the log.
    return true;
}
