// The conversation's reminder dialog and the personal reminder it writes.
#include "chat/conversacion/ChatDetailView.h"
#include "model/DirectorioStore.h"
#include "model/Registros.h"
#include "model/RutasModelo.h"
#include "platform/base/Registro.h"
#include "platform/cliente/Database.h"

#include <QMessageBox>
#include <QPushButton>

void ChatDetailView::pedirRecordatorio(const Mensaje &m)
{
    if (!listo())
        return;
    auto *caja = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Recordarme este mensaje"), m.resumen(),
                                 QMessageBox::NoButton, this);
    caja->setObjectName(QStringLiteral("recordarMensaje"));
    caja->setWindowModality(Qt::WindowModal);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    QHash<QAbstractButton *, Recordar> opciones;
    for (Recordar r : todosRecordar())
        opciones.insert(caja->addButton(textoDeRecordar(r), QMessageBox::AcceptRole), r);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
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
    const std::optional<std::string> ruta = rutaModelo(
        {QStringLiteral("empresas"), m_p.empresaId, QStringLiteral("usuarios"), m_p.miUid, QStringLiteral("recordatorios")});
    if (!ruta)
        return false;
    const Chat c = vivo();
    const QString titulo = c.titulo.isEmpty() ? c.tituloVisible(&m_p.dir->directorio()) : c.titulo;
    const QString texto = QStringLiteral("En \"%1\": %2").arg(titulo, m.resumen());
    const QDateTime cuando = fechaDeRecordar(opcion, reloj());
    db::FieldInputs campos{
        {db::FieldPath{"texto"}, db::Value(texto.toStdString())},
        {db::FieldPath{"fecha"}, db::Value(db::Timestamp::fromMillis(cuando.toMSecsSinceEpoch()))},
        {db::FieldPath{"hecho"}, db::Value(false)},
        {db::FieldPath{"chatId"}, db::Value(c.id.toStdString())},
        {db::FieldPath{"ts"}, db::FieldValue::serverTimestamp()},
    };
    if (!m.id.isEmpty())
        campos.push_back({db::FieldPath{"mensajeOrigenId"}, db::Value(m.id.toStdString())});
    m_p.db->collection(*ruta).document().set(campos).then([](const db::Status &r) {
        if (!r.ok())
            qCWarning(lcChat) << "recordatorio no guardado:" << QString::fromStdString(r.error().message());
    });
    return true;
}
