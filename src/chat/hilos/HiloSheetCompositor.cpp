// The thread view: its frame, lifecycle, list, composer, toolbar and banner. The reply actions,
// the selection and the dialogs are in AccionesHilo.cpp.
#include "chat/hilos/HiloSheet.h"

#include "media/TaCarpetaDialogo.h"
#include "chat/BorradoresStore.h"
#include "chat/ColaAdjuntos.h"
#include "kit/FondosChat.h"
#include "chat/TaBotonEnviar.h"
#include "kit/TaNoDisponible.h"
#include "chat/burbuja/TaMediaBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/BarraGrabacionVoz.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "chat/conversacion/SubidasConversacion.h"
#include "chat/hilos/FilaHilo.h"
#include "chat/hilos/ReglasHilos.h"
#include "chat/hojas/HojasAcciones.h"
#include "chat/hojas/HojasCarpetas.h"
#include "media/voz/TaGrabacionVoz.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/personas/BloqueosStore.h"
#include "model/LectorCampos.h"
#include "model/mensajes/MessageStore.h"
#include "model/chats/TaIndiceHilos.h"
#include "permissions/TaAutorizacion.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/listas/TaErrorPanel.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaLienzo.h"
#include "theme/color/TaMarcaEmpresa.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/color/TaPintura.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// --- composer ---------------------------------------------------------------------------------

void HiloSheet::alCambiarTexto()
{
    // The draft is keyed by chat and parent message, so each thread keeps its own text apart from
    // the others. It is saved at every change, and an emptied field saves an empty draft.
    BorradoresStore::compartido().guardar(ReglasHilos::claveBorrador(m_hilo.chatId, m_hilo.padre.id),
                                          m_compositor->campo()->toPlainText());
    // The send button and the voice button take turns: with text the first is ready and the second
    // hides. The voice button also needs an upload queue and no recording under way.
    m_compositor->ponerListo(hayTexto());
    if (QToolButton *voz = m_compositor->botonVoz())
        voz->setVisible(!hayTexto() && m_p.cola != nullptr && !grabando());
}

// Sends the composer's text as a reply in this thread, through the store, and then empties the
// composer. Without text or without the right to write it returns before touching anything, so
// what was typed stays.
void HiloSheet::enviar()
{
    if (!hayTexto() || !puedoEscribir())
        return;
    const QString texto = m_compositor->campo()->toPlainText();
    // A text can pass hayTexto() and still have nothing left to send once the composer's rules are
    // applied. Then no message goes out, but the quote and the field are cleared below all the
    // same.
    if (!TaComposer::textoParaEnviar(texto).isEmpty()) {
        // The chat may not be found; the text is still sent, with an empty member list.
        const std::optional<Chat> c = chatVivo();
        const QHash<QString, Persona> personas = m_p.dir ? m_p.dir->personas() : QHash<QString, Persona>{};
        m_store->enviarTexto(texto, m_p.miNombre, m_citando, m_hilo.chatTitulo, c ? c->miembros : QStringList{},
                             personas);
    }
    // The quote can go only after enviarTexto has been given it; reset earlier, the reply would
    // leave without its quote.
    m_citando.reset();
    m_compositor->campo()->clear();   // the draft goes with the text (alCambiarTexto)
    BorradoresStore::compartido().guardar(ReglasHilos::claveBorrador(m_hilo.chatId, m_hilo.padre.id), QString());
    refrescarPie();
}

void HiloSheet::citar(const Mensaje &m)
{
    // The name written in the message wins; the directory is asked only when that is empty, and
    // without a directory the author stays blank.
    const QString autor = !m.autorNombre.isEmpty() ? m.autorNombre : m_p.dir ? m_p.dir->nombre(m.autorUid, QString()) : QString();
    // A message without text, such as one that is only an attachment, is quoted by its summary. A
    // second call replaces the earlier quote, since one is held at a time.
    m_citando = MsgCita{m.id, autor, !m.texto.isEmpty() ? m.texto : m.resumen()};
    refrescarPie();
    m_compositor->campo()->setFocus();
}

void HiloSheet::quitarCita()
{
    m_citando.reset();
    refrescarPie();
}

// Hands local files to the upload queue as replies in this thread. The permission is checked again
// here, not just when the menu is filled, because the rules can change while the file dialog is
// open and because the paths come as a plain argument.
void HiloSheet::adjuntar(const QStringList &rutas)
{
    if (!puedoEscribir() || rutas.isEmpty() || m_p.empresaId.isEmpty() || m_p.miUid.isEmpty() || !m_p.cola ||
        bloqueoAdjuntos())
        return;
    const std::optional<Chat> c = chatVivo();
    // The parent's id at the end is what ties the upload to this thread instead of the chat's main
    // conversation. If the chat can't be found, the esSolo flag goes as false.
    const DestinoAdjuntoChat destino{m_p.empresaId, m_hilo.chatId, m_p.miUid, m_p.miNombre, c && c->esSolo, m_hilo.padre.id};
    QList<TaAdjuntoListo> items;
    for (const QString &r : rutas)
        items << TaAdjuntoListo{r, {}, std::nullopt, false};
    // The quote is dropped only once the queue has accepted the files; if it refuses, the quote
    // stays in the composer for another try.
    if (m_p.cola->encolar(items, destino, m_citando, false, false))
        quitarCita();
}

// An empty result means attachments are allowed; a value is the block that applies. Both adjuntar
// and the menu ask here, so they follow the same rule.
std::optional<TaBloqueo> HiloSheet::bloqueoAdjuntos() const
{
    return TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::enviarAdjuntos);
}

// Builds the menu afresh from the current permissions. Blocked attachments are left out
// altogether, while a user who can't write still sees the entries, greyed.
void HiloSheet::llenarMenuAdjuntar(QMenu *menu)
{
    menu->clear();
    const bool escribe = puedoEscribir();
    QList<QAction *> activas;
    // Photos and documents only while the permission gate lets the user send attachments.
    if (!bloqueoAdjuntos()) {
        activas << menu->addAction(TaIconos::icono(QStringLiteral("photo.on.rectangle"), palette().color(QPalette::WindowText)),
                                   QStringLiteral("Foto o video…"), this, [this] { elegirArchivos(true); });
        activas << menu->addAction(TaIconos::icono(QStringLiteral("doc"), palette().color(QPalette::WindowText)),
                                   QStringLiteral("Documento…"), this, [this] { elegirArchivos(false); });
        menu->addSeparator();
    }
    activas << menu->addAction(TaIconos::icono(QStringLiteral("chart.bar"), palette().color(QPalette::WindowText)),
                               QStringLiteral("Nueva encuesta"), this, [this] {
                                   if (m_hojas)
                                       m_hojas->abrir(QStringLiteral("encuesta"), Mensaje{});
                               });
    menu->addSeparator();
    // The voice note stays out of the activas list because it has one more condition: it is also
    // disabled while a recording is under way.
    auto *voz = menu->addAction(TaIconos::icono(QStringLiteral("mic"), palette().color(QPalette::WindowText)),
                                QStringLiteral("Nota de voz…"), this, &HiloSheet::grabarNotaVoz);
    for (QAction *a : activas)
        a->setEnabled(escribe);
    voz->setEnabled(escribe && !grabando());
}

// Opens the file dialog without blocking and returns at once; the chosen paths arrive later
// through filesSelected and go to adjuntar. Cancelling sends nothing, and the dialog deletes
// itself when closed.
void HiloSheet::elegirArchivos(bool soloMedios)
{
    auto *d = new QFileDialog(this, soloMedios ? QStringLiteral("Foto o video") : QStringLiteral("Documento"));
    d->setFileMode(QFileDialog::ExistingFiles);
    if (soloMedios)
        d->setNameFilter(QStringLiteral("Fotos y videos (*.png *.jpg *.jpeg *.gif *.heic *.webp *.mp4 *.mov *.m4v *.webm)"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    TaCarpetaDialogo::preparar(d, soloMedios ? TaClaseArchivo::imagenes : TaClaseArchivo::documentos);
    QPointer<HiloSheet> yo(this);
    connect(d, &QFileDialog::filesSelected, this, [yo](const QStringList &rutas) {
        if (yo)
            yo->adjuntar(rutas);
    });
    d->open();
}

// Starts a voice recording and puts its bar in the composer. A set m_grabador marks a recording in
// progress, so a second call does nothing until cerrarGrabacion clears it.
void HiloSheet::grabarNotaVoz()
{
    if (m_grabador || !m_p.cola || !puedoEscribir())
        return;
    m_grabador = new TaGrabadorVoz(SubidasConversacion::carpetaGrabaciones(), nullptr, this);
    m_barraVoz = new BarraGrabacionVoz(*m_grabador, [this] { cerrarGrabacion(); }, [this] { enviarNotaVoz(); });
    // The bar goes on top inside the composer when its layout is vertical, otherwise just above
    // the composer in the sheet. The second path relies on the sheet's own layout being a
    // QVBoxLayout.
    if (auto *v = qobject_cast<QVBoxLayout *>(m_compositor->layout()))
        v->insertWidget(0, m_barraVoz);
    else
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(m_compositor), m_barraVoz);
    m_barraVoz->show();
    m_compositor->ponerGrabando(true);
    // Started last, so that the bar and the composer's recording state are already in place if the
    // start fails and the problem has to be reported.
    if (!m_grabador->empezar())
        avisarProblemaVoz();
}

void HiloSheet::avisarProblemaVoz()
{
    BarraGrabacionVoz::avisarProblemaDe(m_grabador, this, [this] { cerrarGrabacion(); });
}

// Ends the recording for good, whether it was cancelled, sent or failed. It can be called with
// nothing open, since each pointer is tested first.
void HiloSheet::cerrarGrabacion()
{
    if (m_grabador) {
        m_grabador->cancelar();
        // Deleted later, not here, because this can run from a callback of the bar or the
        // recorder, which must outlive the call.
        m_grabador->deleteLater();
    }
    if (m_barraVoz) {
        m_barraVoz->hide();   // gone at once, not at the next turn of the loop
        m_barraVoz->deleteLater();
    }
    // Cleared before the footer is refreshed, so that it is redrawn with no recording left and
    // grabarNotaVoz can start a new one.
    m_grabador = nullptr;
    m_barraVoz = nullptr;
    refrescarPie();
}

// Finishes the recording and queues its file. The end comes asynchronously, so the continuation
// holds guarded pointers and checks again what may have changed meanwhile: the sheet, the
// recorder, the right to write and the queue.
void HiloSheet::enviarNotaVoz()
{
    if (!m_grabador)
        return;
    QPointer<HiloSheet> yo(this);
    QPointer<TaGrabadorVoz> grabador = m_grabador;
    grabador->finalizar().then([yo, grabador](const std::optional<QString> &archivo) {
        if (!yo) {
            if (archivo)
                QFile::remove(*archivo);   // nobody left to send it
            return;
        }
        // No file and a known problem in the recorder still in use: the problem is shown and the
        // bar is not closed here. If another recorder has taken its place, its problem is ignored.
        if (!archivo && grabador && grabador == yo->m_grabador && grabador->problema()) {
            yo->avisarProblemaVoz();
            return;
        }
        if (archivo) {
            const std::optional<Chat> c = yo->chatVivo();
            if (!yo->puedoEscribir() || !yo->m_p.cola || yo->m_p.empresaId.isEmpty() || yo->m_p.miUid.isEmpty()) {
                QFile::remove(*archivo);
            } else {
                const DestinoAdjuntoChat destino{yo->m_p.empresaId, yo->m_hilo.chatId, yo->m_p.miUid, yo->m_p.miNombre,
                                                 c && c->esSolo, yo->m_hilo.padre.id};
                // From here the file belongs to the queue if it accepts it. In the refused cases
                // it is deleted, as nothing else here would pick it up.
                if (yo->m_p.cola->encolar({TaAdjuntoListo{*archivo, {}, QStringLiteral("Nota de voz"), true}}, destino,
                                          yo->m_citando))
                    yo->quitarCita();
                else
                    QFile::remove(*archivo);
            }
        }
        // Closes only the recording this call finished; one started in the meantime is left
        // running.
        if (grabador == yo->m_grabador)
            yo->cerrarGrabacion();
    });
}

// --- toolbar ----------------------------------------------------------------------------------

void HiloSheet::pedirNombre()
{
    // The name as the parent was handed in, each time.
    QPointer<HiloSheet> yo(this);
    // Accepting the name only calls guardarNombre, which finds this dialog by its object name and
    // closes it. The two names must stay equal.
    auto *hoja = new HojaNombre(QStringLiteral("Nombre del hilo"), m_hilo.padre.hiloTitulo, [yo](const QString &n) {
        if (yo)
            yo->guardarNombre(n);
    }, this);
    hoja->setObjectName(QStringLiteral("nombreHilo"));
    hoja->setAttribute(Qt::WA_DeleteOnClose);
    connect(hoja, &HojaNombre::accepted, hoja, &QDialog::close);
    hoja->open();
}

void HiloSheet::guardarNombre(const QString &nombre)
{
    const db::DocumentReference ref = MessageStore::refMensaje(*m_p.db, m_p.empresaId, m_hilo.chatId, m_hilo.padre.id);
    if (!ref.valid())
        return;
    // A blank name removes the field instead of storing an empty text: "  Obra  " is saved as
    // "Obra", while "   " deletes hiloTitulo.
    const QString t = nombre.trimmed();
    ref.update(db::FieldInputs{{db::FieldPath{"hiloTitulo"}, t.isEmpty() ? db::FieldInput(db::FieldValue::deleteField())
                                                                        : db::FieldInput(db::Value(t.toStdString()))}});
    if (auto *hoja = findChild<HojaNombre *>(QStringLiteral("nombreHilo")))
        hoja->accept();
}

void HiloSheet::alternarResuelto()
{
    // The local state flips and the toolbar is redrawn before the write, so the button answers at
    // once without waiting for the database.
    m_resuelto = !m_resuelto;
    refrescarCromo();
    const db::DocumentReference ref = MessageStore::refMensaje(*m_p.db, m_p.empresaId, m_hilo.chatId, m_hilo.padre.id);
    if (ref.valid())
        ref.update(db::FieldInputs{{db::FieldPath{"hiloResuelto"}, m_resuelto}});
}
