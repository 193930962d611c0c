// What the composer sends (members of ChatDetailView): texts with their quote, the draft and the
// typing mark, attachments and voice notes, polls, and the answer to a contact request.
#include "chat/conversacion/ChatDetailView.h"

#include "media/TaCarpetaDialogo.h"
#include "chat/BorradoresStore.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>

void ChatDetailView::alCambiarTexto()
{
    if (m_poniendoTexto || !listo())
        return;
    const QString t = m_campo->toPlainText();
    BorradoresStore::compartido().guardar(m_chat.id, t);
    if (m_borradorRestaurado && t == *m_borradorRestaurado) {
        m_borradorRestaurado.reset();
    } else if (m_msgs) {
        if (t.isEmpty())
            m_msgs->escribiendo().detenerEscribiendo();
        else
            m_msgs->escribiendo().marcarEscribiendo();
    }
}

void ChatDetailView::enviar()
{
    if (!listo() || !m_msgs || !puedeEscribir())
        return;
    const QString texto = TaComposer::textoParaEnviar(m_campo->toPlainText());
    if (texto.isEmpty()) {
        // Nothing to send (spaces or line breaks only): the composer is emptied all the same, the
        // quote dropped and the typing mark withdrawn.
        m_citando.reset();
        m_campo->clear();
        m_msgs->escribiendo().detenerEscribiendo();
        refrescarPie();
        return;
    }
    const Chat c = vivo();
    const std::optional<QString> id = m_msgs->enviarTexto(texto, m_p.miNombre, m_citando,
                                                          c.tituloVisible(&m_p.dir->directorio()), c.miembros,
                                                          m_p.dir->personas());
    if (!id)
        return;
    m_citando.reset();
    m_campo->clear();
    BorradoresStore::compartido().guardar(m_chat.id, QString());
    m_msgs->escribiendo().detenerEscribiendo();
    refrescarPie();
    alFinal();
}

void ChatDetailView::citar(const Mensaje &m)
{
    m_citando = MsgCita{m.id, m.autorNombre, m.texto.isEmpty() ? m.resumen() : m.texto};
    refrescarPie();
    m_campo->setFocus();
}

void ChatDetailView::quitarCita()
{
    m_citando.reset();
    refrescarPie();
}

void ChatDetailView::adjuntar(const QStringList &rutas)
{
    if (!listo() || rutas.isEmpty() || !puedeEscribir())
        return;
    // Attachments taken away (the company's or the position's rule, live): say so, send nothing.
    if (const std::optional<TaBloqueo> b = bloqueoAdjuntos()) {
        ponerAvisoAdjunto(b->mensaje());
        return;
    }
    // A folder cannot be sent as it is: the notice band says so, the other files go.
    QStringList archivos;
    for (const QString &r : rutas) {
        const QFileInfo info(r);
        if (info.isDir())
            ponerAvisoAdjunto(QStringLiteral("«%1» es una carpeta. Comprímela en un .zip y arrástrala otra vez.")
                                  .arg(info.fileName()));
        else
            archivos << r;
    }
    if (!archivos.isEmpty())
        emit archivosParaEnviar(m_chat.id, archivos);
}

void ChatDetailView::grabarNotaVoz()
{
    if (auto *subidas = findChild<SubidasConversacion *>(QString(), Qt::FindDirectChildrenOnly))
        subidas->grabarNotaVoz();
}

void ChatDetailView::ponerSubidas(const QList<TaSubidaEnCurso> &subidas)
{
    // The queue says it again at every opening (none, most times) and at each of its notices: the
    // same rows lay nothing out again (a whole refresh, 1.4 M instructions in a switch).
    if (subidas == m_subidas)
        return;
    const bool nueva = !subidas.isEmpty() && (m_subidas.isEmpty() || m_subidas.last().id != subidas.last().id);
    m_subidas = subidas;
    refrescar();
    if (nueva)
        alFinal();
}

bool ChatDetailView::enviarEncuesta(const QString &pregunta, const QStringList &opciones)
{
    QStringList limpias;
    for (const QString &o : opciones)
        if (!o.trimmed().isEmpty())
            limpias << o.trimmed();
    if (!listo() || !m_msgs || !puedeEscribir() || pregunta.trimmed().isEmpty() || limpias.size() < 2)
        return false;
    m_msgs->enviarEncuesta(pregunta.trimmed(), limpias, m_p.miNombre);
    return true;
}

void ChatDetailView::responderSolicitud(bool aceptar)
{
    if (listo())
        m_p.store->responderSolicitud(m_chat.id, aceptar);
}

void ChatDetailView::elegirArchivos(bool soloMedios)
{
    auto *d = new QFileDialog(this, soloMedios ? QStringLiteral("Foto o video") : QStringLiteral("Documento"));
    d->setFileMode(QFileDialog::ExistingFiles);
    if (soloMedios)
        d->setNameFilter(QStringLiteral("Imágenes y vídeos (*.png *.jpg *.jpeg *.heic *.gif *.webp *.mp4 *.mov *.m4v)"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    TaCarpetaDialogo::preparar(d, soloMedios ? TaClaseArchivo::imagenes : TaClaseArchivo::documentos);
    const quint64 apertura = m_apertura;
    connect(d, &QFileDialog::filesSelected, this, [this, apertura](const QStringList &rutas) {
        if (apertura == m_apertura)
            adjuntar(rutas);
    });
    d->open();
}
