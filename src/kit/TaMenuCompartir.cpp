/*
 * Lists the ways to share a TaCompartible and carries out the chosen one. Content held in memory
 * is written, opened, copied or mailed directly by hacer; a stored file goes to hacerRemoto, which
 * first gets a local copy and continues in a callback. Slow copying and decoding run on the
 * hilosFondo pool, with their results handled back on the GUI thread. Since owner and menu may be
 * destroyed in the meantime, later steps hold them through QPointer and check before use.
 */
#include "kit/TaMenuCompartir.h"

#include "media/visor/TaAbrirFuera.h"
#include "media/visor/TaArchivoCompartido.h"
#include "media/visor/TaCacheVisor.h"
#include "media/TaCarpetaDialogo.h"
#include "media/visor/TaFiltroURL.h"
#include "media/visor/TaVentanaVisor.h"
#include "platform/base/HilosFondo.h"
#include "theme/color/TaColor.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMimeData>
#include <QMessageBox>
#include <QUrl>
#include <QtConcurrent>

#include <optional>

namespace {

// The bytes win when there are some; otherwise the text is saved as UTF-8.
QByteArray contenido(const TaCompartible &c) { return c.bytes.isEmpty() ? c.texto.toUtf8() : c.bytes; }

QString cuerpoCorreo(const TaCompartible &c) { return c.mensaje.isEmpty() ? c.texto : c.mensaje + QStringLiteral("\n\n") + c.texto; }

// A notice over `dueno`: a warning for a failure, else information.
QMessageBox *avisar(QWidget *dueno, const QString &titulo, const QString &detalle, bool falla = true)
{
    // The title serves as both window title and main text. open() does not block, and the box
    // deletes itself on closing, so the returned pointer is good only until then.
    auto *aviso = new QMessageBox(falla ? QMessageBox::Warning : QMessageBox::Information, titulo, titulo, QMessageBox::Ok, dueno);
    aviso->setObjectName(QStringLiteral("avisoCompartir"));
    aviso->setInformativeText(detalle);
    aviso->setAttribute(Qt::WA_DeleteOnClose);
    aviso->open();
    return aviso;
}

// The stored file `c` names, when the filter accepts it.
std::optional<QUrl> remotaDe(const TaCompartible &c)
{
    // Empty covers two cases, no stored file and a refused address; callers that must tell them
    // apart look at c.remota first.
    return c.remota.isEmpty() ? std::nullopt : TaFiltroURL::archivo(c.remota);
}

// The picture in the file at `ruta`, when it is one of a size worth copying (any thread).
QImage imagenDe(const QString &ruta)
{
    QImageReader lector(ruta);
    lector.setAutoTransform(true);
    // The size is asked for before decoding, so a huge picture is turned away without its pixels
    // being loaded. The product is taken in 64 bits: 8192 x 8192 is exactly the limit and passes,
    // while one more column fails. A null image means there is no picture to copy.
    const QSize tam = lector.size();
    if (!lector.canRead() || !tam.isValid() || qint64(tam.width()) * tam.height() > 64ll * 1024 * 1024)
        return {};
    return lector.read();
}

// Entry `id` for the stored file `remota` (see TaMenuCompartir::hacer).
void hacerRemoto(const QString &id, const TaCompartible &c, const QUrl &remota, QWidget *dueno,
                 const std::function<void(QMessageBox *)> &guardarAviso,
                 const std::function<void(TaDescargaCompartida *)> &guardarDescarga,
                 const std::function<void(QFileDialog *)> &guardarDialogo)
{
    // `c` is a reference that may not outlast this call, so the callbacks below capture copies of
    // the values they need.
    const QString nombre = TaCacheVisor::nombreVisible(c.asunto, remota);
    QPointer<QWidget> sobre(dueno);
    // The local copy, fetched with its sheet when it is not on disk yet, then `luego`.
    const auto obtener = [remota, nombre, mime = c.mime, sobre, guardarDescarga](std::function<void(const QString &)> luego) {
        // With the owner gone nothing is fetched and `luego` is dropped. When the file is on disk,
        // `luego` runs first and guardarDescarga then receives null.
        if (sobre)
            guardarDescarga(TaDescargaCompartida::obtener(remota, nombre, mime, sobre, std::move(luego)));
    };
    if (id == QStringLiteral("guardar")) {
        // Where first: nothing is fetched for a dialog the user cancels.
        auto *dlg = new QFileDialog(dueno, QStringLiteral("Guardar como"), TaFiltroURL::nombreEnDisco(nombre));
        dlg->setObjectName(QStringLiteral("guardarCompartido"));
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        TaCarpetaDialogo::preparar(dlg, TaClaseArchivo::documentos);
        dlg->selectFile(TaFiltroURL::nombreEnDisco(nombre));
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        guardarDialogo(dlg);
        const QString titulo = c.avisoGuardar;
        // The destination is known before the fetch begins, so `obtener` continues with it once
        // the local copy exists.
        QObject::connect(dlg, &QFileDialog::fileSelected, dlg, [obtener, titulo, sobre, guardarAviso](const QString &destino) {
            if (destino.isEmpty())
                return;
            obtener([destino, titulo, sobre, guardarAviso](const QString &ruta) {
                // Copied off the GUI thread through a temporary file: an earlier file stays whole on failure.
                auto *vigia = new QFutureWatcher<bool>(qApp);
                QObject::connect(vigia, &QFutureWatcherBase::finished, qApp, [vigia, titulo, sobre, guardarAviso] {
                    vigia->deleteLater();
                    if (!vigia->result() && sobre)
                        guardarAviso(avisar(sobre, titulo, QStringLiteral("Elige otra carpeta o revisa que haya espacio libre.")));
                });
                // Set after connecting, so a copy that ends quickly cannot finish unnoticed.
                vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta, destino] { return TaVentanaVisor::guardarCopia(ruta, destino); }));
            });
        });
        dlg->open();
    } else if (id == QStringLiteral("abrir")) {
        obtener([sobre, guardarAviso](const QString &ruta) {
            // The download may have outlived the owner; without it there is no window to open
            // from, so nothing happens.
            if (!sobre)
                return;
            TaAbrirFuera::abrir(ruta, sobre, {}, [sobre, guardarAviso](const QUrl &u) {
                // The opener is looked up when the file is about to open, so a replacement set
                // through abridor() applies here too. Its result is passed back to TaAbrirFuera
                // after any notice is shown.
                const bool abierto = TaMenuCompartir::abridor()(u);
                if (!abierto && sobre)
                    guardarAviso(avisar(sobre, QStringLiteral("No se abrió el archivo"),
                                        QStringLiteral("Este equipo no tiene una aplicación que abra este tipo de archivo.")));
                return abierto;
            });
        });
    } else if (id == QStringLiteral("copiar")) {
        // The file itself, as a file manager copies one, and the picture when it is one.
        obtener([](const QString &ruta) {
            // Decoding happens on the pool, while the clipboard is filled in the finished handler,
            // because it belongs to the GUI thread.
            auto *vigia = new QFutureWatcher<QImage>(qApp);
            QObject::connect(vigia, &QFutureWatcherBase::finished, qApp, [vigia, ruta] {
                vigia->deleteLater();
                const QUrl archivo = QUrl::fromLocalFile(ruta);
                auto *datos = new QMimeData;
                // The clipboard carries the file's address, not its contents, so pasting the file
                // later needs the local copy to be there still.
                datos->setUrls({archivo});
                datos->setData(QStringLiteral("x-special/gnome-copied-files"),
                               QByteArray("copy\n") + archivo.toEncoded());
                if (const QImage imagen = vigia->result(); !imagen.isNull())
                    datos->setImageData(imagen);
                // The clipboard takes ownership of `datos`, so it is not deleted here.
                QApplication::clipboard()->setMimeData(datos);
            });
            vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta] { return imagenDe(ruta); }));
        });
    }
}

} // namespace

// `padre` is the menu's Qt parent and falls back to `dueno`, while `dueno` is the widget that
// dialogs and notices open over.
TaMenuCompartir::TaMenuCompartir(std::function<TaCompartible()> que, QWidget *dueno, QWidget *padre)
    : QMenu(padre ? padre : dueno), m_que(std::move(que)), m_dueno(dueno)
{
    setObjectName(QStringLiteral("menuCompartir"));
    setTitle(QStringLiteral("Compartir"));
    // Built when shown, from what is shared now.
    connect(this, &QMenu::aboutToShow, this, &TaMenuCompartir::llenar);
    // Filled here as well, so the actions exist before the menu is first shown.
    llenar();
}

std::function<bool(const QUrl &)> &TaMenuCompartir::abridor()
{
    // One opener for the whole process, returned by reference: assigning to it changes what every
    // menu uses from then on.
    static std::function<bool(const QUrl &)> abrir = [](const QUrl &u) { return QDesktopServices::openUrl(u); };
    return abrir;
}

bool TaMenuCompartir::compartible(const TaCompartible &c)
{
    // No stored file counts as shareable; a stored file whose address is refused does not, and
    // entradas then gives no entries at all.
    return c.remota.isEmpty() || remotaDe(c).has_value();
}

QList<TaMenuCompartir::Entrada> TaMenuCompartir::entradas(const TaCompartible &c)
{
    if (!compartible(c))
        return {};
    QList<Entrada> r{{QStringLiteral("guardar"), QStringLiteral("Guardar como…"), QStringLiteral("square.and.arrow.down")},
                     {QStringLiteral("abrir"), QStringLiteral("Abrir con la aplicación predeterminada"), QStringLiteral("arrow.up.forward.app")},
                     {QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("doc.on.doc")}};
    // Mail is offered just for content held in memory; hacerRemoto has no branch for it.
    if (c.correo && c.remota.isEmpty())
        r.append({QStringLiteral("correo"), QStringLiteral("Enviar por correo"), QStringLiteral("envelope")});
    return r;
}

void TaMenuCompartir::llenar()
{
    // Removes the entries of the last showing; without it each showing would add another set.
    clear();
    const TaCompartible c = m_que ? m_que() : TaCompartible{};
    const QColor tinta = TaColor::etiqueta().actual();
    for (const Entrada &e : entradas(c)) {
        QAction *a = addAction(TaIconos::icono(e.simbolo, tinta, 16), e.texto);
        a->setObjectName(QStringLiteral("compartir:") + e.id);
        // The id is copied because `e` ends with the loop. m_que is asked again at the click, so
        // what is shared is the state at that moment, not the one the menu was filled from.
        connect(a, &QAction::triggered, this, [this, id = e.id] {
            if (m_que)
                hacer(id, m_que(), m_dueno, this);
        });
    }
}

void TaMenuCompartir::hacer(const QString &id, const TaCompartible &c, QWidget *dueno, TaMenuCompartir *menu)
{
    // Accepts a null menu: the work is done all the same, and the notice, sheet and dialog are
    // simply not recorded. It also turns null if the menu is destroyed before a background step
    // ends.
    QPointer<TaMenuCompartir> observa(menu);
    auto guardarAviso = [observa](QMessageBox *aviso) {
        if (observa)
            observa->m_aviso = aviso;
    };
    if (!c.remota.isEmpty()) {
        if (const std::optional<QUrl> remota = remotaDe(c))
            hacerRemoto(id, c, *remota, dueno, guardarAviso,
                        [observa](TaDescargaCompartida *d) {
                            if (observa)
                                observa->m_descarga = d;
                        },
                        [observa](QFileDialog *dlg) {
                            if (observa)
                                observa->m_dialogo = dlg;
                        });
        // Returns even when the address was refused, so a stored file never falls through to the
        // branches below, which would share its text in its place.
        return;
    }
    if (id == QStringLiteral("guardar")) {
        const QString nombre = TaArchivoCompartido::nombreArchivo(c.asunto) + QLatin1Char('.') + c.extension;
        auto *dlg = new QFileDialog(dueno, QStringLiteral("Guardar como"), nombre);
        dlg->setObjectName(QStringLiteral("guardarCompartido"));
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        // Adds the extension when the user types a name without one.
        dlg->setDefaultSuffix(c.extension);
        TaCarpetaDialogo::preparar(dlg, TaClaseArchivo::documentos);
        dlg->selectFile(nombre);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        if (observa)
            observa->m_dialogo = dlg;
        // Taken when the dialog opens, so what is saved is the content as it was then, however
        // long the user takes to choose a folder.
        const QByteArray bytes = contenido(c);
        const QString titulo = c.avisoGuardar;
        QPointer<QWidget> sobre(dueno);
        QObject::connect(dlg, &QFileDialog::fileSelected, dlg, [bytes, titulo, sobre, guardarAviso](const QString &ruta) {
            if (ruta.isEmpty())
                return;
            // Written off the GUI thread; a failure is said, not dropped.
            auto *vigia = new QFutureWatcher<std::optional<QString>>(qApp);
            QObject::connect(vigia, &QFutureWatcherBase::finished, qApp, [vigia, titulo, sobre, guardarAviso] {
                vigia->deleteLater();
                // The result is an error text: empty optional means the file was written, and a
                // value is the reason shown to the user.
                if (const std::optional<QString> error = vigia->result(); error && sobre)
                    guardarAviso(avisar(sobre, titulo, *error));
            });
            vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta, bytes] { return TaArchivoCompartido::guardarEn(ruta, bytes); }));
        });
        dlg->open();
    } else if (id == QStringLiteral("abrir")) {
        // Unlike saving, this write runs on the calling thread, since the path is needed at once.
        // No path and a refusing opener are reported with different notices.
        const std::optional<QString> ruta = TaArchivoCompartido::escribir(c.asunto, c.extension, contenido(c));
        if (!ruta)
            guardarAviso(avisar(dueno, c.avisoGuardar, QStringLiteral("No se pudo escribir el archivo en la carpeta temporal de este equipo.")));
        else if (!abridor()(QUrl::fromLocalFile(*ruta)))
            guardarAviso(avisar(dueno, QStringLiteral("No se abrió el archivo"),
                                QStringLiteral("Este equipo no tiene una aplicación que abra este tipo de archivo.")));
    } else if (id == QStringLiteral("copiar")) {
        // One or the other: with a picture present, the text is not copied.
        if (!c.imagen.isNull())
            QApplication::clipboard()->setImage(c.imagen);
        else
            QApplication::clipboard()->setText(c.texto);
    } else if (id == QStringLiteral("correo")) {
        if (abridor()(TaArchivoCompartido::correo(c.asunto, cuerpoCorreo(c))))
            return;
        // No mailer took it: the text is copied for a mail written by hand, and that is said.
        QApplication::clipboard()->setText(c.asunto.isEmpty() ? c.texto : c.asunto + QStringLiteral("\n\n") + c.texto);
        // Passed as information, not as a warning, because the text is already on the clipboard;
        // copiadoParaCorreo completes the sentence with the caller's own wording.
        guardarAviso(avisar(dueno, QStringLiteral("No se abrió el correo"),
                            QStringLiteral("Este equipo no tiene una aplicación de correo que lo abra. ") + c.copiadoParaCorreo, false));
    }
}
