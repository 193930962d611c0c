// The new-post composer sheet and the row of each file it uploads.
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/MarcoHojasMuro.h"
#include <QVBoxLayout>
#include <QHash>
#include "media/TaCarpetaDialogo.h"
#include "theme/color/TaGradiente.h"

#include "feed/FeedAdjuntosMuro.h"
#include "feed/FeedReglasComposer.h"
#include "feed/FeedBloqueosStore.h"
#include "feed/FeedCompartir.h"
#include "feed/FeedHistoriasStore.h"
#include "feed/FeedImagenes.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedModelo.h"
#include "feed/FeedPermisos.h"
#include "feed/FeedStore.h"
#include "feed/FeedVistasImagen.h"
#include "feed/muro/FeedCampoBusqueda.h"
#include "feed/muro/pared/FeedContenido.h"
#include "feed/muro/FeedDetalle.h"
#include "feed/muro/composer/FormAudienciaComposer.h"
#include "feed/muro/composer/FormEstiloComposer.h"
#include "feed/muro/composer/ZonaArchivosComposer.h"
#include "feed/muro/composer/ZonaFotoComposer.h"

#include "kit/HojaReportar.h"
#include "model/chats/FechasChat.h"
#include "kit/HojaMensajeBase.h"
#include "kit/TaSeparador.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QShortcut>
#include <QMessageBox>
#include <QMenu>
#include <QCollator>
#include <QComboBox>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace HojasMuro {

namespace {

// One draft is edited across three tabs, and the widgets themselves hold it: m_foto and the photo
// notice are the only draft state kept apart. Nearly every edit ends in actualizar(), which reads
// the widgets into an EstadoComposer and lets the feed* rule functions decide on the button, hint
// and tooltip. The sheet ends in one of two ways: publicar() hands the draft to the store, or
// reject() drops it, after asking if there is something to lose.
class HojaComposer : public HojaMensajeBase {
public:
    HojaComposer(FeedModelo &m, const PiezasMuro &piezas, QWidget *padre)
        : HojaMensajeBase(QStringLiteral("hojaNuevaPublicacion"), QStringLiteral("Nueva publicación"),
                          QStringLiteral("Publicar"), padre),
          m_m(m)
    {
        ponerCabeceraFeed(this, QStringLiteral("Nueva publicación"));
        if (auto *cab = findChild<FeedCabeceraHoja *>()) {
            cab->subtitulo()->setText(feedSubtituloComposer(m.store().empresaNombre()));
            cab->subtitulo()->show();
        }
        // Three tabs over one draft: the content, the look of a text-only post, the audience.
        m_pestanas = new QTabWidget(this);
        m_pestanas->setObjectName(QStringLiteral("pestanasComposer"));
        m_pestanas->setMinimumHeight(360);
        // The content tab scrolls: the text, the photo and a list of files outgrow a small sheet.
        auto *desplazaContenido = new QScrollArea(m_pestanas);
        desplazaContenido->setObjectName(QStringLiteral("desplazaContenido"));
        // The page takes the viewport's width, so with the horizontal bar off the labels wrap to
        // the sheet. Without this the page would keep its own width and could be cut at the right.
        desplazaContenido->setWidgetResizable(true);
        desplazaContenido->setFrameShape(QFrame::NoFrame);
        desplazaContenido->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *paginaContenido = new QWidget(desplazaContenido);
        auto *contenido = new QVBoxLayout(paginaContenido);
        contenido->setContentsMargins(12, 12, 12, 12);
        desplazaContenido->setWidget(paginaContenido);
        auto *desplazaEstilo = new QScrollArea(m_pestanas);
        desplazaEstilo->setWidgetResizable(true);
        desplazaEstilo->setFrameShape(QFrame::NoFrame);
        desplazaEstilo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_estilo = new FormEstiloComposer(m, desplazaEstilo);
        desplazaEstilo->setWidget(m_estilo);
        auto *paginaAudiencia = new QWidget(m_pestanas);
        auto *audiencia = new QVBoxLayout(paginaAudiencia);
        audiencia->setContentsMargins(12, 12, 12, 12);
        const QColor tinta = TaColor::etiqueta().actual();
        m_pestanas->addTab(desplazaContenido, TaIconos::icono(QStringLiteral("square.and.pencil"), tinta, 16), QStringLiteral("Contenido"));
        m_pestanas->addTab(desplazaEstilo, TaIconos::icono(QStringLiteral("paintpalette.fill"), tinta, 16), QStringLiteral("Estilo"));
        m_pestanas->addTab(paginaAudiencia, TaIconos::icono(QStringLiteral("person.2"), tinta, 16), QStringLiteral("Audiencia"));
        cuerpo()->addWidget(m_pestanas, 1);
        QVBoxLayout *caja = contenido;
        // Stays hidden in a new draft; only restaurar() fills and shows it, with the reason a post
        // came back.
        m_avisoPublicar = new QLabel(paginaContenido);
        m_avisoPublicar->setObjectName(QStringLiteral("avisoPublicar"));
        m_avisoPublicar->setWordWrap(true);
        m_avisoPublicar->setTextFormat(Qt::PlainText);
        taEstilo(m_avisoPublicar, TaEstilo::nota, TaColor::rojo());
        m_avisoPublicar->hide();
        caja->addWidget(m_avisoPublicar);
        // Created before the files area, which receives it in its constructor. As a child of the
        // sheet it outlives the destructor's body, which still calls it.
        m_adjuntos = new FeedAdjuntosMuro(piezas.subidas, piezas.borrar, this);
        m_adjuntos->fijarAutor(m.miUid());
        const bool comunicados = m.permisos().puedo(FeedPermiso::publicarComunicados);
        // Type and title as labelled rows; the title takes text only with a photo (the wall shows
        // a title over a photo), and a title typed meanwhile stays in the draft.
        auto *filas = new QFormLayout;
        filas->setContentsMargins(0, 0, 0, 0);
        filas->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_tipo = new QComboBox(this);
        m_tipo->setObjectName(QStringLiteral("tipo"));
        // The visible text is emoji plus label; the id travels as item data. Reading and restoring
        // go through that data, so a label can change without touching a draft. "comunicado" is
        // left out for a member without the permission.
        for (const FeedTipoPost &t : kFeedTiposPost) {
            if (QString::fromUtf8(t.id) == QStringLiteral("comunicado") && !comunicados)
                continue;
            m_tipo->addItem(QString::fromUtf8(t.emoji) + QStringLiteral("  ") + QString::fromUtf8(t.label), QString::fromUtf8(t.id));
        }
        filas->addRow(QStringLiteral("Tipo"), m_tipo);
        // Page 0 is the note and page 1 the field, in the order they are added below. actualizar()
        // switches by those numbers, so a page inserted before them would break it.
        m_filaTitulo = new QStackedWidget(this);
        auto *notaTitulo = taEtiqueta(QStringLiteral("Se activa al adjuntar una foto"), TaEstilo::cuerpo, taDinamico(0xFF9C9CA2, 0xFF6C6C70), m_filaTitulo);
        notaTitulo->setObjectName(QStringLiteral("notaTitulo"));
        notaTitulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_filaTitulo->addWidget(notaTitulo);
        m_titulo = new QLineEdit(m_filaTitulo);
        m_titulo->setObjectName(QStringLiteral("titulo"));
        m_titulo->setPlaceholderText(QStringLiteral("Título (opcional)"));
        // QLineEdit also cuts text set by code to this length, so a title put back by restaurar()
        // obeys the same limit of 300.
        m_titulo->setMaxLength(300);
        m_filaTitulo->addWidget(m_titulo);
        // Both pages share the field's height, so the form doesn't jump when a photo turns the
        // note into the field.
        m_filaTitulo->setFixedHeight(m_titulo->sizeHint().height());
        filas->addRow(QStringLiteral("Título"), m_filaTitulo);
        caja->addLayout(filas);
        m_texto = campoTexto(this, QStringLiteral("¿Qué quieres compartir?"), kTopeTexto);
        m_texto->setObjectName(QStringLiteral("texto"));
        m_texto->setAccessibleName(QStringLiteral("¿Qué quieres compartir?"));
        // Five lines at least, ten at most; it scrolls beyond.
        {
            const int linea = m_texto->fontMetrics().lineSpacing();
            // What the box needs beyond its lines: the document margin above and below, the frame
            // on both sides and 4 px of slack. With a line of 17, a margin of 4 and a frame of 1
            // this gives 8 + 2 + 4 = 14, so the heights below become 17 * 5 + 14 = 99 and 17 * 10
            // + 14 = 184.
            const int marco = int(m_texto->document()->documentMargin() * 2) + m_texto->frameWidth() * 2 + 4;
            m_texto->setMinimumHeight(linea * 5 + marco);
            m_texto->setMaximumHeight(linea * 10 + marco);
        }
        caja->addWidget(m_texto);

        // Photo and files.
        caja->addWidget(tituloSeccion(QStringLiteral("Foto"), paginaContenido));
        m_zonaFoto = new ZonaFotoComposer(this);
        caja->addWidget(m_zonaFoto);
        caja->addWidget(tituloSeccion(QStringLiteral("Archivos"), paginaContenido));
        // The company id is read through the model each time the area calls this, not fixed when
        // the sheet opens.
        m_zonaArchivos = new ZonaArchivosComposer(m_adjuntos, [this] { return m_m.empresaId(); }, this);
        m_zonaArchivos->onElegir = [this] { elegirArchivos(); };
        caja->addWidget(m_zonaArchivos);
        auto *notaFormato = taEtiqueta(QStringLiteral("Puedes dar formato con los marcadores de Tandelo: *negrita*, _cursiva_, __subrayado__, "
                                                      "~tachado~ y `código`. En el muro se ve el formato, no los símbolos."),
                                       TaEstilo::leyenda1, taDinamico(0xFF9C9CA2, 0xFF6C6C70), paginaContenido);
        notaFormato->setObjectName(QStringLiteral("notaFormato"));
        notaFormato->setWordWrap(true);
        caja->addWidget(notaFormato);
        caja->addStretch(1);

        // Audience.
        m_audiencia = new FormAudienciaComposer(otrosMiembros(m), paginaAudiencia);
        m_audiencia->onCambio = [this] { actualizar(); };
        audiencia->addWidget(m_audiencia, 1);
        // The footer's hint: what holds "Publicar" back, or who will see the post.
        m_pista = new QLabel(this);
        m_pista->setObjectName(QStringLiteral("pistaComposer"));
        m_pista->setTextFormat(Qt::PlainText);
        taEstilo(m_pista, TaEstilo::leyenda1, TaColor::etiqueta2());
        cuerpo()->addWidget(m_pista);

        // Connected only now because actualizar() uses the photo area, style tab, audience form
        // and hint without null checks. The type combo shows why: adding its first item already
        // changes the current index, at a moment when most of those widgets didn't exist yet.
        connect(m_texto, &QPlainTextEdit::textChanged, this, [this] { actualizar(); });
        connect(m_titulo, &QLineEdit::textChanged, this, [this] { actualizar(); });
        m_estilo->onCambio = [this] { actualizar(); };
        connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { actualizar(); });
        m_zonaFoto->onElegir = [this] { elegirFoto(); };
        m_zonaFoto->onPegar = [this] { pegarFoto(); };
        m_zonaFoto->onQuitar = [this] { quitarFoto(); };
        m_zonaFoto->onSoltar = [this](const QList<QUrl> &urls) { soltarFotos(urls); };
        // Ctrl+Shift+V works anywhere in the sheet's window, while plain Ctrl+V stays with the
        // text fields for pasting text.
        auto *atajoPegar = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), this);
        connect(atajoPegar, &QShortcut::activated, this, [this] { pegarFoto(); });
        connect(m_adjuntos, &FeedAdjuntosMuro::cambio, this, [this] { actualizar(); });
        connect(botonPrincipal(), &QPushButton::clicked, this, [this] { publicar(); });
        // A post the service refused comes back as it was written, with the reason.
        if (std::optional<FeedStore::BorradorFallido> b = m.store().tomarBorradorFallido())
            restaurar(*b);
        else if (m.fotoNueva())
            m_foto = *m.fotoNueva();
        taHoja(this, TaHoja::grande);
        // Needed even for an empty draft: no signal has fired yet, so the button, the hint and the
        // title row still lack their state. It also shows m_foto, which both branches above set
        // without refreshing.
        actualizar();
    }

    // Runs for every way the sheet goes, including its parent being deleted, so the clean-up
    // doesn't depend on accept() or reject() having been called.
    ~HojaComposer() override
    {
        // Closed without publishing: uploaded files go, and so does the photo's scratch copy (a
        // picture picked in place is never touched). A published photo is the wall's to upload.
        m_adjuntos->descartarSiNoSePublico();
        if (!m_publicada && m_foto)
            feedBorrarTemporal(m_foto->archivo);
    }

protected:
private:
    static QLabel *tituloSeccion(const QString &texto, QWidget *padre)
    {
        auto *t = new QLabel(texto, padre);
        taEstilo(t, TaEstilo::seccion, TaColor::etiqueta2());
        return t;
    }

    // Any files, several at once; each starts uploading as it is added.
    void elegirArchivos()
    {
        // open() returns at once, so the dialog lives on the heap and deletes itself on closing.
        // The sheet is the context of the connection, so no choice is delivered to a sheet that is
        // gone.
        auto *d = new QFileDialog(this, QStringLiteral("Adjuntar archivos"));
        d->setFileMode(QFileDialog::ExistingFiles);
        d->setAttribute(Qt::WA_DeleteOnClose);
        TaCarpetaDialogo::preparar(d, TaClaseArchivo::documentos);
        connect(d, &QFileDialog::filesSelected, this, [this](const QStringList &l) {
            if (l.isEmpty())
                return;
            // Unreadable files are left out and the rest go on: of three chosen with one
            // unreadable, two are added. The notice appears only when none can be read.
            QStringList legibles;
            for (const QString &f : l)
                if (QFileInfo(f).isReadable())
                    legibles << f;
            if (legibles.isEmpty())
                m_adjuntos->ponerAviso(QStringLiteral("No se pudieron abrir los archivos elegidos."));
            else
                m_adjuntos->agregar(legibles, m_m.empresaId());
        });
        d->open();
    }

    void elegirFoto()
    {
        auto *d = new QFileDialog(this, QStringLiteral("Elegir una foto"), QString(),
                                  QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.webp *.heic *.bmp)"));
        d->setFileMode(QFileDialog::ExistingFile);
        d->setAttribute(Qt::WA_DeleteOnClose);
        TaCarpetaDialogo::preparar(d, TaClaseArchivo::imagenes);
        connect(d, &QFileDialog::fileSelected, this, [this](const QString &archivo) { fotoElegida(archivo); });
        d->open();
    }

    // A file that isn't a picture changes the notice only; a photo chosen earlier stays in the
    // draft. The copy itself is left to leerFoto(), so success arrives later, in ponerFoto().
    void fotoElegida(const QString &archivo)
    {
        if (archivo.isEmpty())
            return;
        const QString nombre = QFileInfo(archivo).fileName();
        if (!feedEsImagen(archivo)) {
            avisarFoto(QStringLiteral("«") + nombre + QStringLiteral("» no es una imagen."));
            return;
        }
        leerFoto(archivo, QStringLiteral("No se pudo leer «") + nombre + QStringLiteral("». Puede estar dañada."));
    }

    // Copies the picture into the scratch folder off the GUI thread; it becomes the photo, or the
    // notice says `siFalla`.
    void leerFoto(const QString &archivo, const QString &siFalla)
    {
        QPointer<HojaComposer> yo(this);
        // The lambda captures nothing on purpose: it is a temporary, gone once this statement
        // ends, and captures would go with it while the coroutine is suspended. Parameters are
        // copied into the coroutine's own frame and survive the wait. The returned Task is
        // dropped, which doesn't stop the work.
        [](QPointer<HojaComposer> yo, QString archivo, QString siFalla) -> QCoro::Task<void> {
            const std::optional<FeedImagenElegida> img = co_await feedImagenDeArchivo(archivo);
            // The sheet can be closed while the copy is being made. The QPointer is then null, and
            // touching any member would be a use of a deleted object.
            if (!yo)
                co_return;
            if (img)
                yo->ponerFoto(*img);
            else
                yo->avisarFoto(siFalla);
        }(yo, archivo, siFalla);
    }

    // Of the files dropped, the first picture (the rest are not tried).
    void soltarFotos(const QList<QUrl> &urls)
    {
        // Entries that aren't local files, such as a web address, give an empty path and are
        // skipped. Dropping a PDF, a PNG and a JPG tries the PNG alone; if it can't be read, its
        // notice is shown and the JPG isn't tried. The last notice is reached only when no entry
        // is a picture.
        for (const QUrl &u : urls) {
            const QString archivo = u.toLocalFile();
            if (archivo.isEmpty() || !feedEsImagen(archivo))
                continue;
            leerFoto(archivo, QStringLiteral("No se pudo leer «") + u.fileName() + QStringLiteral("»."));
            return;
        }
        avisarFoto(QStringLiteral("Eso no es una imagen. Arrastra un JPG, PNG o HEIC."));
    }

    // The clipboard's first picture file, else its pixels ("Imagen pegada").
    void pegarFoto()
    {
        QPointer<HojaComposer> yo(this);
        // Same shape as leerFoto(): no captures, everything the coroutine needs passed as a
        // parameter, and the sheet checked again after the wait.
        [](QPointer<HojaComposer> yo) -> QCoro::Task<void> {
            const std::optional<FeedImagenElegida> img = co_await feedImagenDelPortapapeles(QApplication::clipboard()->mimeData());
            if (!yo)
                co_return;
            if (img)
                yo->ponerFoto(*img);
            else
                yo->avisarFoto(QStringLiteral("En el portapapeles no hay ninguna imagen."));
        }(yo);
    }

    // A new photo: the previous scratch copy goes (unless it is the same file), the notice too.
    void ponerFoto(const FeedImagenElegida &img)
    {
        // The comparison matters when the same scratch file comes in again: deleting the old one
        // would then delete the new photo too.
        if (m_foto && m_foto->archivo != img.archivo)
            feedBorrarTemporal(m_foto->archivo);
        m_foto = img;
        m_avisoFoto.clear();
        actualizar();
    }

    void quitarFoto()
    {
        // The file goes before the reset, since its path is known only through m_foto.
        if (m_foto)
            feedBorrarTemporal(m_foto->archivo);
        m_foto.reset();
        m_avisoFoto.clear();
        actualizar();
    }

    // Leaves the photo as it is. The notice stays through later edits until a photo is set or
    // removed, or another notice replaces it.
    void avisarFoto(const QString &aviso)
    {
        m_avisoFoto = aviso;
        actualizar();
    }

    // Brings all that depends on the draft up to date, whichever field changed. It must not set
    // the text, the title or the type itself: their change signals lead back here.
    void actualizar()
    {
        const bool conFoto = m_foto.has_value();
        m_zonaFoto->mostrar(m_foto, m_avisoFoto);
        // Only the page changes. The title's text is kept while the note covers it, and shows
        // again when a photo comes back.
        m_filaTitulo->setCurrentIndex(conFoto ? 1 : 0);
        const EstadoComposer e = estado();
        ponerVistaPrevia();
        botonPrincipal()->setEnabled(feedPuedePublicarYa(e));
        m_pista->setText(feedPistaComposer(e));
        // With no reason to give, the empty string clears the tooltip left by an earlier state.
        botonPrincipal()->setToolTip(feedMotivoArchivos(e).value_or(QString()));
    }

    // Writes a refused draft back into the widgets. Called from the constructor alone, so there is
    // no earlier photo to delete and m_foto is assigned directly instead of through ponerFoto().
    void restaurar(const FeedStore::BorradorFallido &b)
    {
        const FeedNuevaPublicacionDatos &d = b.datos;
        // findData() gives -1 for a type not on offer, for instance "comunicado" when the member
        // may no longer publish it. The combo then keeps its current type, the first one.
        if (const int i = m_tipo->findData(d.tipo); i >= 0)
            m_tipo->setCurrentIndex(i);
        m_titulo->setText(d.titulo);
        m_texto->setPlainText(d.texto);
        m_estilo->fijar(d.fondo, d.fuente, d.colorTexto, d.alineacion);
        m_audiencia->restaurar(d.audienciaTipo == QStringLiteral("personas"), d.audienciaUids);
        m_foto = d.imagen;
        m_adjuntos->restaurar(b.archivos);
        m_avisoPublicar->setText(b.motivo);
        m_avisoPublicar->show();
    }

    // The preview: the draft's text on its backdrop, whatever is attached (a photo would win on
    // the wall, as the tab's note says).
    void ponerVistaPrevia()
    {
        m_estilo->mostrarPrevia(m_texto->toPlainText(), m_tipo->currentData().toString(), m_m.miUid(), m_m.miNombre());
    }

    // What the composer's rules read of the sheet now.
    EstadoComposer estado() const
    {
        // A snapshot, rebuilt at each call, so the rules never see a stale draft. The two file
        // flags gather over the list: with one file finished and another still uploading without
        // error, archivos is 2, archivosPendientes is true and archivoConError is false.
        EstadoComposer e;
        e.tipo = m_tipo->currentData().toString();
        e.titulo = m_titulo->text();
        e.texto = m_texto->toPlainText();
        e.conFoto = m_foto.has_value();
        e.archivos = int(m_adjuntos->archivos().size());
        for (const auto &a : m_adjuntos->archivos()) {
            e.archivoConError = e.archivoConError || a->error().has_value();
            e.archivosPendientes = e.archivosPendientes || !a->hecho();
        }
        // Both values are needed: the audience form can be set to chosen people while nobody is
        // ticked, which gives dirigida with elegidos at 0.
        e.dirigida = m_audiencia->dirigida();
        e.elegidos = int(m_audiencia->seleccion().size());
        return e;
    }

    // Collects the draft, hands it to the store and closes without waiting for the outcome. A
    // refusal comes back through tomarBorradorFallido() when a composer is next built.
    void publicar()
    {
        FeedNuevaPublicacionDatos d;
        d.tipo = m_tipo->currentData().toString();
        d.titulo = m_titulo->text();
        d.texto = m_texto->toPlainText();
        // The wall stores no backdrop for a post with a photo or files.
        d.fondo = m_foto || !m_adjuntos->archivos().isEmpty() ? 0 : m_estilo->fondo();
        // Font, colour and alignment are sent even when the backdrop isn't. With backdrop 3 chosen
        // and one file attached, fondo goes out as 0 and these three keep the chosen values.
        d.fuente = m_estilo->fuente();
        d.colorTexto = m_estilo->colorTexto();
        d.alineacion = m_estilo->alineacion();
        // Chosen people with nobody ticked is everybody.
        d.audienciaUids = m_audiencia->seleccion();
        // restaurar() compares with this same string to tell a directed post, so the two must
        // change together. With nobody ticked, audienciaTipo keeps its default.
        if (!d.audienciaUids.isEmpty())
            d.audienciaTipo = QStringLiteral("personas");
        d.imagen = m_foto;
        d.adjuntos = m_adjuntos->tomarParaPublicar();
        // Set before accept(), because from here the photo's file belongs to the post being
        // uploaded: the destructor would otherwise delete it, and reject() could ask about a draft
        // already sent.
        m_publicada = true;
        m_m.store().crearPublicacion(d, m_m.miUid(), m_m.miNombre(), m_adjuntos->archivos());
        accept();
    }

public:
    // Closing a draft with something in it asks first; "Seguir editando" keeps the sheet.
    void reject() override
    {
        // Goes straight to the base when there is nothing to lose: already published, an empty
        // draft, or a discard already confirmed. Escape and the window's close button also arrive
        // here, since QDialog sends both through reject().
        if (m_publicada || !feedComposerConAlgo(estado()) || m_descartando) {
            HojaMensajeBase::reject();
            return;
        }
        auto *caja = new QMessageBox(QMessageBox::Question, QStringLiteral("¿Descartar la publicación?"),
                                     QStringLiteral("¿Descartar la publicación?"), QMessageBox::NoButton, this);
        caja->setObjectName(QStringLiteral("confirmarDescartar"));
        caja->setInformativeText(QStringLiteral("Se perderá lo que has escrito, la foto y los archivos."));
        QPushButton *descartar = caja->addButton(QStringLiteral("Descartar"), QMessageBox::DestructiveRole);
        caja->addButton(QStringLiteral("Seguir editando"), QMessageBox::RejectRole);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        // The question doesn't block, so reject() has already returned with the sheet open, and
        // closing happens here if at all. The clicked button is compared, not the result code,
        // which has no documented meaning for buttons added with custom text. Escape counts as
        // "Seguir editando", the only button with the reject role.
        connect(caja, &QMessageBox::finished, this, [this, caja, descartar] {
            if (caja->clickedButton() != static_cast<QAbstractButton *>(descartar))
                return;
            // Raised before closing, so that if the base's closing leads to reject() again the
            // question isn't asked twice.
            m_descartando = true;
            HojaMensajeBase::reject();
        });
        caja->open();
    }

private:

    FeedModelo &m_m;
    FeedAdjuntosMuro *m_adjuntos = nullptr;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_titulo = nullptr;
    QStackedWidget *m_filaTitulo = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    ZonaArchivosComposer *m_zonaArchivos = nullptr;
    ZonaFotoComposer *m_zonaFoto = nullptr;
    // Shown by the photo area beside m_foto; empty means no notice. It can coexist with a photo,
    // after a failed attempt to replace it.
    QString m_avisoFoto;
    FormAudienciaComposer *m_audiencia = nullptr;
    FormEstiloComposer *m_estilo = nullptr;
    // Empty means no photo. Its file may be a scratch copy this sheet must delete, until
    // publicar() passes it on.
    std::optional<FeedImagenElegida> m_foto;
    QTabWidget *m_pestanas = nullptr;
    QLabel *m_pista = nullptr;
    QLabel *m_avisoPublicar = nullptr;
    bool m_publicada = false;
    bool m_descartando = false;
};

} // namespace

// Only builds the sheet; padre becomes its Qt parent and deletes it at the latest when it is
// itself deleted.
QDialog *nuevaPublicacion(FeedModelo &m, const PiezasMuro &piezas, QWidget *padre)
{
    return new HojaComposer(m, piezas, padre);
}

} // namespace HojasMuro

// Builds the row once; refrescar() then fills in all that varies. The row shares ownership of the
// file, so the object it reads can't disappear while the row exists. Either callback may be empty,
// and its button then does nothing.
FeedFilaArchivoSubiendo::FeedFilaArchivoSubiendo(std::shared_ptr<FeedArchivoMuro> archivo, std::function<void()> reintentar,
                                                 std::function<void()> quitar, QWidget *parent)
    : QWidget(parent), m_archivo(std::move(archivo))
{
    setObjectName(QStringLiteral("archivoSubiendo"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(12);
    m_icono = new QLabel(this);
    m_icono->setFixedWidth(24);
    m_icono->setAlignment(Qt::AlignCenter);
    h->addWidget(m_icono);
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    m_nombre = new QLabel(this);
    m_nombre->setObjectName(QStringLiteral("nombreArchivo"));
    m_nombre->setTextFormat(Qt::PlainText);
    m_nombre->setMinimumWidth(40);
    // Ignored keeps a long file name from widening the row: the label takes the width the layout
    // leaves, and refrescar() shortens the text to it.
    m_nombre->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(m_nombre, TaEstilo::cuerpo);
    v->addWidget(m_nombre);
    m_estado = new QLabel(this);
    m_estado->setObjectName(QStringLiteral("estadoArchivo"));
    m_estado->setTextFormat(Qt::PlainText);
    m_estado->setWordWrap(true);
    v->addWidget(m_estado);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("progresoArchivo"));
    // Progress comes as a fraction, and the bar counts whole thousandths of it.
    m_barra->setRange(0, 1000);
    m_barra->setTextVisible(false);
    m_barra->setFixedHeight(4);
    v->addWidget(m_barra);
    h->addLayout(v, 1);
    m_reintentar = new QToolButton(this);
    m_reintentar->setObjectName(QStringLiteral("reintentarArchivo"));
    m_reintentar->setText(QStringLiteral("Reintentar"));
    m_reintentar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_reintentar->setAutoRaise(true);
    m_reintentar->setCursor(Qt::PointingHandCursor);
    h->addWidget(m_reintentar);
    m_quitar = new QToolButton(this);
    m_quitar->setObjectName(QStringLiteral("quitarArchivo"));
    m_quitar->setAccessibleName(QStringLiteral("Quitar"));
    m_quitar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_quitar->setAutoRaise(true);
    m_quitar->setCursor(Qt::PointingHandCursor);
    h->addWidget(m_quitar);
    connect(m_reintentar, &QToolButton::clicked, this, [reintentar = std::move(reintentar)] {
        if (reintentar)
            reintentar();
    });
    connect(m_quitar, &QToolButton::clicked, this, [quitar = std::move(quitar)] {
        if (quitar)
            quitar();
    });
    connect(m_archivo.get(), &FeedArchivoMuro::cambio, this, &FeedFilaArchivoSubiendo::refrescar);
    // The signal reports later changes only, so the first state has to be drawn by hand.
    refrescar();
}

// Redraws the whole row from the file at each change instead of tracking what changed. Colours are
// resolved here as well, so the icons take the light or dark appearance in force at this moment.
void FeedFilaArchivoSubiendo::refrescar()
{
    const FeedArchivoMuro &a = *m_archivo;
    const FeedTinte tinte = feedColorArchivo(a.familia());
    m_icono->setPixmap(TaIconos::icono(feedSimboloFamilia(a.familia()), taQColor(TaApariencia::compartida().oscuro() ? tinte.oscuro : tinte.claro), 20)
                           .pixmap(20, 20));
    const QString nombre = a.nombre();
    const int ancho = m_nombre->width() > 0 ? m_nombre->width() : 360;
    // Cutting in the middle keeps both the start of the name and its extension in view; the
    // tooltip carries the full name.
    m_nombre->setText(m_nombre->fontMetrics().elidedText(nombre, Qt::ElideMiddle, ancho));
    m_nombre->setToolTip(nombre);
    m_estado->setText(a.estado());
    taEstilo(m_estado, TaEstilo::leyenda2, a.error() ? TaColor::rojo() : TaColor::etiqueta2());
    const std::optional<double> p = a.progreso();
    // No progress value hides the bar, which differs from a progress of 0: that shows it empty.
    m_barra->setVisible(p.has_value());
    // Rounded, not truncated: 0.4375 gives 437.5 and sets the bar to 438.
    if (p)
        m_barra->setValue(int(std::lround(*p * 1000)));
    m_reintentar->setVisible(a.puedeReintentar());
    m_reintentar->setIcon(TaIconos::icono(QStringLiteral("arrow.clockwise"), TaColor::marca().actual(), 14));
    m_reintentar->setToolTip(QStringLiteral("Volver a subir «%1»").arg(nombre));
    m_quitar->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), TaColor::rojo().actual(), 16));
    m_quitar->setToolTip(a.hecho() ? QStringLiteral("Quitar el archivo") : QStringLiteral("Cancelar y quitar el archivo"));
}
