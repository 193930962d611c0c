/*
 * Runs the profile photo dialog, which stores a photo by one of two roads: a web address checked
 * by download, or a local picture framed, cut and uploaded. Controls and callbacks change a few
 * fields (m_previa, m_origen, the busy flags) and then call refrescar, which works out from them
 * what is shown and enabled. The slow steps are coroutines that hold the sheet by QPointer and
 * test it before using it after a wait, because it can be destroyed meanwhile. On success either
 * road ends in setFotoUrl and then accept.
 */
#include "settings/perfil/AjustesHojaFoto.h"

#include "settings/piezas/AjustesAvatar.h"
#include "settings/piezas/AjustesAyudas.h"
#include "settings/perfil/AjustesFotoWeb.h"
#include "settings/piezas/AjustesImagenRemota.h"
#include "settings/perfil/AjustesRecorteAvatar.h"
#include "settings/tiendas/AjustesStore.h"

#include "media/subidas/TaAlmacenamiento.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/controles/TaBotonProminente.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Side asked for the saved square, used both for the cut and for the figure in the header text.
constexpr int kLadoGuardado = 600;
constexpr double kCalidad = 0.95;
constexpr int kEspacio = 9;   // 9.12 between rows

QString u(const char *texto)
{
    return QString::fromUtf8(texto);
}

} // namespace

AjustesHojaFoto::AjustesHojaFoto(AjustesStore &store, FabricaSubida subidas, QWidget *parent,
                                 const std::optional<QString> &archivoInicial)
    : PuertaHoja(u("Foto de perfil"), u("Cerrar"), TaHoja::mediana, QSize(460, 380), parent), m_store(&store),
      m_fabrica(std::move(subidas))
{
    setObjectName(QStringLiteral("AjustesHojaFoto"));
    // Each keystroke restarts this pause, so the circle loads an address once, 400 ms after the
    // typing stops, and not one picture per letter.
    m_pausaUrl.setSingleShot(true);
    m_pausaUrl.setInterval(400);
    connect(&m_pausaUrl, &QTimer::timeout, this, [this] {
        m_urlPrevia = m_campoUrl->text();
        ponerCirculo();
        emit cambio();
    });

    m_detalle = puertaTexto({}, TaEstilo::nota, TaColor::etiqueta2());
    m_detalle->setWordWrap(true);
    formulario()->addWidget(m_detalle);

    // The choice: the circle, the file button and the web address.
    m_eleccion = new QWidget;
    auto *eleccion = new QVBoxLayout(m_eleccion);
    eleccion->setContentsMargins(0, 0, 0, 0);
    eleccion->setSpacing(kEspacio);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(12);
    m_zona = new QWidget;
    m_zona->setFixedSize(84, 84);
    m_zona->setObjectName(QStringLiteral("zonaSoltarFoto"));
    m_zona->setToolTip(u("Suelta aquí una imagen del administrador de archivos para subirla, o una imagen del navegador "
                         "para usar su dirección"));
    m_zona->setAccessibleName(u("Foto de perfil actual · destino de arrastre"));
    m_destino = TaSoltarArchivos::aplicar(m_zona, true, QString(), 42, false, [this](const QList<QUrl> &urls) { soltar(urls); });
    fila->addWidget(m_zona, 0, Qt::AlignTop);
    auto *columna = new QVBoxLayout;
    columna->setSpacing(6);
    m_elegir = new QPushButton(u("Elegir imagen…"));
    m_elegir->setObjectName(QStringLiteral("elegirImagen"));
    m_elegir->setToolTip(u("Abrir el diálogo del sistema para elegir una imagen de este equipo"));
    connect(m_elegir, &QPushButton::clicked, this, &AjustesHojaFoto::elegirArchivo);
    columna->addWidget(m_elegir, 0, Qt::AlignLeft);
    m_pista = puertaTexto({}, TaEstilo::nota, TaColor::etiqueta2());
    m_pista->setWordWrap(true);
    columna->addWidget(m_pista);
    columna->addStretch(1);
    fila->addLayout(columna, 1);
    eleccion->addLayout(fila);
    m_usarUrl = new QPushButton(u("Usar una dirección web"));
    m_usarUrl->setObjectName(QStringLiteral("usarUrl"));
    m_usarUrl->setCheckable(true);
    m_usarUrl->setFlat(true);
    eleccion->addWidget(m_usarUrl, 0, Qt::AlignLeft);
    m_grupoUrl = new QWidget;
    auto *grupo = new QVBoxLayout(m_grupoUrl);
    grupo->setContentsMargins(0, 6, 0, 0);
    grupo->setSpacing(6);
    m_campoUrl = new QLineEdit;
    m_campoUrl->setObjectName(QStringLiteral("campoUrlFoto"));
    m_campoUrl->setPlaceholderText(u("https://…"));
    grupo->addWidget(m_campoUrl);
    m_avisoUrl = puertaTexto(u("Tiene que ser una dirección web (http o https). Un archivo de este equipo no lo puede ver el "
                               "resto del equipo: para eso usa «Elegir imagen…», que lo SUBE."),
                             TaEstilo::nota, AjustesTono::naranja());
    m_avisoUrl->setWordWrap(true);
    grupo->addWidget(m_avisoUrl);
    m_grupoUrl->hide();
    eleccion->addWidget(m_grupoUrl);
    // A disclosure: its chevron says it opens, and whether it is open.
    const auto chevron = [this](bool abierto) {
        m_usarUrl->setIcon(TaIconos::icono(abierto ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                                           TaColor::marca().actual(), 12));
    };
    chevron(false);
    m_usarUrl->setCursor(Qt::PointingHandCursor);
    connect(m_usarUrl, &QPushButton::toggled, this, [this, chevron](bool abierto) {
        chevron(abierto);
        m_grupoUrl->setVisible(abierto);
        if (abierto)
            m_campoUrl->setFocus();
        // The save button's visibility depends on this toggle, so the controls are worked out
        // again.
        refrescar();
    });
    connect(m_campoUrl, &QLineEdit::textChanged, this, &AjustesHojaFoto::alEscribirUrl);
    formulario()->addWidget(m_eleccion);

    // The framing: the crop view (one per opened file) and the upload's progress.
    m_encuadre = new QWidget;
    m_columnaEncuadre = new QVBoxLayout(m_encuadre);
    m_columnaEncuadre->setContentsMargins(0, 0, 0, 0);
    m_columnaEncuadre->setSpacing(kEspacio);
    m_progreso = new QProgressBar;
    // Thousandths, so the bar moves in finer steps than percent: a fraction of 0.256 becomes 256.
    m_progreso->setRange(0, 1000);
    m_progreso->setTextVisible(false);
    m_textoProgreso = puertaTexto({}, TaEstilo::nota, TaColor::etiqueta2());
    m_columnaEncuadre->addWidget(m_progreso);
    m_columnaEncuadre->addWidget(m_textoProgreso, 0, Qt::AlignHCenter);
    m_encuadre->hide();
    formulario()->addWidget(m_encuadre);

    m_textoError = puertaTexto({}, TaEstilo::nota, TaColor::rojo());
    m_textoError->setObjectName(QStringLiteral("errorFoto"));
    m_textoError->setWordWrap(true);
    m_textoError->hide();
    formulario()->addWidget(m_textoError);

    // The footer.
    auto *pie = new QHBoxLayout;
    pie->setSpacing(6);
    m_quitar = new QPushButton(u("Quitar foto"));
    m_quitar->setObjectName(QStringLiteral("quitarFoto"));
    m_quitar->setToolTip(u("Vuelve a las iniciales con tu color"));
    connect(m_quitar, &QPushButton::clicked, this, [this] {
        m_pausaUrl.stop();
        if (m_store)
            m_store->setFotoUrl(QString());
        accept();
    });
    pie->addWidget(m_quitar);
    pie->addStretch(1);
    m_cancelarSubida = new QPushButton(u("Cancelar subida"));
    // Only asks the upload to stop; the coroutine waiting in subirRecorte then gets a result
    // without a medium and tidies up.
    connect(m_cancelarSubida, &QPushButton::clicked, this, [this] {
        if (m_subida)
            m_subida->cancelar();
    });
    pie->addWidget(m_cancelarSubida);
    m_otra = new QPushButton(u("Elegir otra"));
    connect(m_otra, &QPushButton::clicked, this, &AjustesHojaFoto::descartarLocal);
    pie->addWidget(m_otra);
    m_principal = new TaBotonProminente(u("Guardar dirección"));
    m_principal->setObjectName(QStringLiteral("guardarFoto"));
    connect(m_principal, &QAbstractButton::clicked, this, &AjustesHojaFoto::principal);
    pie->addWidget(m_principal);
    formulario()->addLayout(pie);
    setPrincipal(m_principal);

    // The saved address, as it is.
    const QString guardada = store.perfil().fotoUrl;
    // Set only now because textChanged reaches refrescar, which uses the controls built above. The
    // change can also start the preview pause; it is stopped below, since the circle is drawn here
    // at once.
    m_campoUrl->setText(guardada);
    m_urlPrevia = ajustesEsUrlWeb(guardada) ? guardada : QString();
    m_pausaUrl.stop();
    ponerCirculo();
    refrescar();
    terminar();
    if (archivoInicial)
        abrir(*archivoInicial);
}

AjustesHojaFoto::~AjustesHojaFoto() = default;

QAbstractButton *AjustesHojaFoto::botonElegir() const { return m_elegir; }
QAbstractButton *AjustesHojaFoto::botonUsarUrl() const { return m_usarUrl; }
QAbstractButton *AjustesHojaFoto::botonQuitar() const { return m_quitar; }
QAbstractButton *AjustesHojaFoto::botonOtra() const { return m_otra; }
QAbstractButton *AjustesHojaFoto::botonCancelarSubida() const { return m_cancelarSubida; }

QString AjustesHojaFoto::detalleCabecera() const
{
    if (m_previa)
        return u("Arrastra para encuadrar y acerca con el control. Se guarda cuadrada a ") + QString::number(kLadoGuardado)
               + u(" px, igual que desde el teléfono.");
    return u("Elige una imagen de este equipo o arrástrala sobre el círculo. También puedes arrastrar una imagen desde el "
             "navegador para usar su dirección web.");
}

bool AjustesHojaFoto::subiendo() const
{
    return m_subida && m_subida->estado() == TaSubidaMedios::Estado::subiendo;
}

// Gate for both roads, read by refrescar for the button and again by principal. Work in progress
// blocks it; otherwise a framed picture is enough, whatever the address field holds.
bool AjustesHojaFoto::puedeGuardar() const
{
    if (subiendo() || m_preparando || m_cortando || m_comprobando)
        return false;
    if (m_previa)
        return true;
    return ajustesEsUrlWeb(m_campoUrl->text());
}

void AjustesHojaFoto::ponerCirculo()
{
    delete m_circulo;
    AjustesDatosAvatar d;
    // An address being tried wins over the saved one; an empty m_urlPrevia therefore brings back
    // the saved photo.
    d.fotoUrl = !m_urlPrevia.isEmpty() ? m_urlPrevia : (m_store ? m_store->perfil().fotoUrl : QString());
    d.nombre = m_store ? m_store->perfil().nombre : QString();
    d.lado = 84;
    m_circulo = new AjustesAvatar(d, m_zona);
    // The circle lets the mouse through and is lowered under its siblings, so it does not stand
    // between the pointer and the drop zone.
    m_circulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_circulo->move(0, 0);
    m_circulo->show();
    m_circulo->lower();
}

void AjustesHojaFoto::ponerError(const QString &texto)
{
    m_error = texto;
    m_textoError->setText(texto);
    m_textoError->setVisible(!texto.isEmpty());
}

// A valid address waits for the pause; anything else drops the preview at once, and the circle is
// rebuilt only if a preview was set. Dropped addresses arrive here too, through setText.
void AjustesHojaFoto::alEscribirUrl(const QString &texto)
{
    m_pausaUrl.stop();
    if (ajustesEsUrlWeb(texto)) {
        m_pausaUrl.start();
    } else if (!m_urlPrevia.isEmpty()) {
        m_urlPrevia.clear();
        ponerCirculo();
    }
    refrescar();
}

// Derives the look from the fields, so it can be called repeatedly once the controls exist; a
// change of state that does not end here leaves the buttons stale. Framing replaces the choice,
// and an upload in flight hides «Elegir otra», disables the cancel button of the sheet and shows
// the progress.
void AjustesHojaFoto::refrescar()
{
    const bool enVuelo = subiendo();
    m_detalle->setText(detalleCabecera());
    m_eleccion->setVisible(!m_previa);
    m_encuadre->setVisible(m_previa.has_value());
    m_elegir->setEnabled(!m_preparando);
    m_pista->setText(m_preparando ? u("Abriendo la imagen…") : u("Arrastrar también funciona: suelta el archivo sobre el círculo."));
    const QString t = m_campoUrl->text().trimmed();
    m_avisoUrl->setVisible(!t.isEmpty() && !ajustesEsUrlWeb(m_campoUrl->text()));
    m_progreso->setVisible(enVuelo);
    m_textoProgreso->setVisible(enVuelo);
    if (enVuelo) {
        m_progreso->setValue(int(m_subida->fraccion() * 1000));
        const auto nombre = m_subida->nombreEnCurso();
        m_textoProgreso->setText(nombre ? u("Subiendo ") + *nombre + u("…") : u("Subiendo tu foto…"));
    }
    m_quitar->setEnabled(m_store && !m_store->perfil().fotoUrl.isEmpty() && !enVuelo);
    m_cancelarSubida->setVisible(enVuelo);
    m_otra->setVisible(!enVuelo && m_previa.has_value());
    botonCancelar()->setEnabled(!enVuelo);
    setOcupada(enVuelo);
    m_principal->setText(m_previa ? u("Subir y guardar") : u("Guardar dirección"));
    // "Guardar dirección" only beside the field it saves: with the address closed, nothing to save.
    m_principal->setVisible(m_previa.has_value() || m_usarUrl->isChecked());
    m_principal->setTrabajando(enVuelo || m_cortando || m_comprobando);
    m_principal->setEnabled(puedeGuardar());
}

void AjustesHojaFoto::elegirArchivo()
{
    auto *dialogo = new QFileDialog(this, u("Elegir imagen"));
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setMimeTypeFilters({QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
                                 QStringLiteral("image/gif"), QStringLiteral("image/bmp"), QStringLiteral("image/heic")});
    // open() returns at once, so the choice comes back through this signal; the dialog deletes
    // itself when closed.
    connect(dialogo, &QFileDialog::fileSelected, this, [this](const QString &archivo) {
        if (!archivo.isEmpty())
            abrir(archivo);
    });
    dialogo->open();
}

// Only the first address of a drop counts. A local file must be recognised as an image and goes to
// abrir; a web address goes into the text field and is stored only if the user saves it. False
// means nothing was taken.
bool AjustesHojaFoto::soltar(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    const QUrl primera = urls.first();
    if (primera.isLocalFile()) {
        if (TipoMedios::detectar(primera.toLocalFile()) != TipoMedio::imagen)
            return false;
        abrir(primera.toLocalFile());
        return true;
    }
    const QString texto = primera.toString();
    if (!ajustesEsUrlWeb(texto))
        return false;
    m_campoUrl->setText(texto);
    return true;
}

// Starts a fresh framing: the old picture, view and error go first, so while decoding m_previa is
// empty and m_preparando blocks saving. m_origen names the file wanted now and decides whose
// result counts: open A, then B, and A's result finds B there and leaves m_preparando for B to
// lower.
void AjustesHojaFoto::abrir(const QString &archivo)
{
    ponerError(QString());
    m_origen = archivo;
    m_previa.reset();
    m_imagen = QImage();
    delete m_recorte;
    m_preparando = true;
    refrescar();
    emit cambio();
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first wait.
    [](QPointer<AjustesHojaFoto> yo, QString archivo) -> QCoro::Task<> {
        const std::optional<AjustesFotoLocal::Previa> p = co_await AjustesFotoLocal::previa(archivo);
        if (!yo || yo->m_origen != archivo)
            co_return;   // another file was opened meanwhile
        yo->m_preparando = false;
        const QImage imagen = p ? p->imagen : QImage();
        if (imagen.isNull()) {
            yo->m_origen.reset();
            yo->ponerError(QString::fromUtf8("No se pudo abrir «") + QFileInfo(archivo).fileName()
                           + QString::fromUtf8("». Puede estar dañada o en un formato que el sistema no reconoce."));
        } else {
            yo->m_previa = *p;
            yo->m_imagen = imagen;
            yo->m_recorte = new AjustesRecorteAvatar(*p, imagen, 224, 6);
            // Read once here because the signal tells only of changes; a picture saved without
            // dragging needs its starting rectangle.
            yo->m_cuadro = yo->m_recorte->cuadro();
            QObject::connect(yo->m_recorte, &AjustesRecorteAvatar::cuadroCambiado, yo, [yo](const QRectF &c) {
                if (yo)
                    yo->m_cuadro = c;
            });
            // Index 0 places the view above the progress bar and its text, which stay in the
            // column from one picture to the next.
            yo->m_columnaEncuadre->insertWidget(0, yo->m_recorte, 0, Qt::AlignHCenter);
        }
        yo->refrescar();
        emit yo->cambio();
    }(QPointer<AjustesHojaFoto>(this), archivo);
}

// Back to the choice. With m_origen empty, a decode still running no longer matches and drops its
// result without touching m_preparando, so the flag is lowered here.
void AjustesHojaFoto::descartarLocal()
{
    m_origen.reset();
    m_previa.reset();
    m_imagen = QImage();
    delete m_recorte;
    m_preparando = false;
    ponerError(QString());
    reiniciarSubida();
    refrescar();
    emit cambio();
}

// Returns an upload that has ended to idle for the next attempt; one in flight is left alone.
void AjustesHojaFoto::reiniciarSubida()
{
    if (m_subida && !subiendo())
        m_subida->ponerInactiva();
}

void AjustesHojaFoto::principal()
{
    if (!puedeGuardar())
        return;
    if (m_previa) {
        subirRecorte();
        return;
    }
    if (ajustesEsUrlWeb(m_campoUrl->text()))
        guardarDireccion();
}

void AjustesHojaFoto::guardarDireccion()
{
    // Fetched once as every colleague's app will fetch it; stored as typed only when it is a
    // picture within the caps. A refusal keeps the field, the sheet and the saved photo.
    ponerError(QString());
    // Raised before the coroutine starts, so puedeGuardar refuses a second click while the check
    // runs.
    m_comprobando = true;
    refrescar();
    // Made at the first check and kept for later ones; as a child it goes with the sheet.
    if (!m_red)
        m_red = new QNetworkAccessManager(this);
    [](QPointer<AjustesHojaFoto> yo, QString texto) -> QCoro::Task<> {
        const AjustesFotoWeb::Fallo f =
            co_await AjustesFotoWeb::comprobar(*yo->m_red, QUrl(texto.trimmed()), yo->m_topeMsWeb, yo->m_topeBytesWeb);
        if (!yo)
            co_return;
        // Lowered before the exits below, so none of them leaves the button stuck as busy.
        yo->m_comprobando = false;
        if (yo->m_campoUrl->text() != texto || yo->m_previa || yo->m_preparando) {
            yo->refrescar();   // the field or the road changed meanwhile: nothing to store
            co_return;
        }
        if (f != AjustesFotoWeb::Fallo::ninguno) {
            yo->ponerError(AjustesFotoWeb::mensaje(f, yo->m_topeMsWeb, yo->m_topeBytesWeb));
            yo->refrescar();
            co_return;
        }
        if (yo->m_store)
            yo->m_store->setFotoUrl(texto);
        yo->m_pausaUrl.stop();
        yo->accept();
    }(QPointer<AjustesHojaFoto>(this), m_campoUrl->text());
}

// Call it between checks: guardarDireccion reads the caps for the download and again for the
// message.
void AjustesHojaFoto::setTopesWeb(int ms, qint64 bytes)
{
    m_topeMsWeb = ms;
    m_topeBytesWeb = bytes;
}

void AjustesHojaFoto::subirRecorte()
{
    if (!m_origen || !m_previa || !m_store)
        return;
    // Both ids go into the upload request, so without them there is nowhere to send the picture;
    // the framing stays for a retry.
    if (m_store->empresaId().isEmpty() || m_store->miUid().isEmpty()) {
        ponerError(u("Todavía no se sabe en qué empresa estás. Espera un momento y reintenta."));
        return;
    }
    ponerError(QString());
    m_cortando = true;
    refrescar();
    // The path and the rectangle are copies from the moment of the click, so dragging during the
    // cut does not change what is saved.
    [](QPointer<AjustesHojaFoto> yo, QString origen, QRectF cuadro) -> QCoro::Task<> {
        const std::optional<QByteArray> jpeg = co_await AjustesFotoLocal::recorte(origen, cuadro, kLadoGuardado, kCalidad);
        if (!yo)
            co_return;
        // From here to subir there is no wait, so no click gets in between the end of the cut and
        // the upload.
        yo->m_cortando = false;
        const std::optional<QString> temporal = jpeg ? AjustesFotoLocal::archivoTemporal(*jpeg) : std::nullopt;
        if (!temporal) {
            yo->ponerError(QString::fromUtf8("No se pudo preparar la imagen recortada. Prueba con otra foto."));
            yo->refrescar();
            co_return;
        }
        // Made at the first attempt and reused by later ones, so the signal is connected once. A
        // factory that gives nothing leaves m_subida empty and is asked again next time.
        if (!yo->m_subida && yo->m_fabrica) {
            yo->m_subida = yo->m_fabrica();
            if (yo->m_subida)
                QObject::connect(yo->m_subida.get(), &TaSubidaMedios::cambio, yo, [yo] {
                    if (yo)
                        yo->refrescar();
                });
        }
        if (!yo->m_subida || !yo->m_store) {
            // This exit comes before the upload, so the temporary file is removed here; past it,
            // the removal after subir covers success and failure alike.
            QFile::remove(*temporal);
            yo->ponerError(QString::fromUtf8("No hay conexión. El archivo no se envió: revisa tu internet y reintenta."));
            yo->refrescar();
            co_return;
        }
        // The upload outlives the sheet; what it needs is held here.
        std::shared_ptr<TaSubidaMedios> subida = yo->m_subida;
        QPointer<AjustesStore> store = yo->m_store;
        const QString anterior = store->perfil().fotoUrl;
        PeticionSubida p;
        p.archivo = *temporal;
        p.empresaId = store->empresaId();
        p.destino = DestinoMedio::avatar(store->miUid());
        yo->m_temporal = *temporal;
        yo->refrescar();
        const ResultadoSubida r = co_await subida->subir(std::move(p));
        QFile::remove(*temporal);
        if (yo)
            yo->m_temporal.clear();
        // No medium means the upload failed or was cancelled. A cancellation clears the text and
        // reports no error, and the framing stays so the user can try again.
        if (!r.medio) {
            if (!yo)
                co_return;
            const bool cancelada = r.error && r.error->tipo == ErrorMedio::Tipo::cancelada;
            yo->ponerError(cancelada || !r.error ? QString() : r.error->mensaje());
            yo->reiniciarSubida();
            yo->refrescar();
            co_return;
        }
        const QUrl viejo(anterior.trimmed());
        // Both addresses are handed over and awaited before the store gets the new one, so
        // whatever reacts to the store's change runs after them. An empty or invalid old address
        // is passed as none.
        co_await ajustesOlvidarFoto(viejo.isValid() && !viejo.isEmpty() ? std::optional<QUrl>(viejo) : std::nullopt);
        co_await ajustesOlvidarFoto(QUrl(r.medio->url));
        // Done even when the sheet is gone: the picture is uploaded, and only the store has to be
        // alive.
        if (store)
            store->setFotoUrl(r.medio->url);
        if (!yo)
            co_return;
        yo->reiniciarSubida();
        yo->m_pausaUrl.stop();
        yo->accept();
    }(QPointer<AjustesHojaFoto>(this), *m_origen, m_cuadro);
}
