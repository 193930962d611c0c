/*
 * Shows one attachment in its own window. The loader's cambio signal drives actualizar, which
 * redraws the state page while the file comes down or fails and, at the first ready phase, calls
 * mostrarContenido. There a worker thread reads the file's first bytes, lets tipoDe choose the
 * kind and prepares plain data; back on the GUI thread that data becomes a widget, which
 * ponerContenido puts in front of the state page. PDFs take a longer route through mostrarPdf, and
 * content that cannot be shown ends in paginaSinVista. Worker tasks get copies of paths and names,
 * not the window, because it may close while they run.
 */
#include "media/visor/TaVentanaVisor.h"
#include "media/visor/TaAbrirFuera.h"
#include "media/TaCarpetaDialogo.h"

#include "media/visor/TaAvisoAperturaBloqueada.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/visor/TaFiltroURL.h"
#include "media/reproductores/TaJugador.h"
#include "media/TaMediosQt.h"
#include "media/visor/TaPruebaPdf.h"
#include "media/reproductores/TaReproductores.h"
#include "platform/base/HilosFondo.h"

#include <QApplication>
#include <QBoxLayout>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QShortcut>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QMenu>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// An unreadable file gives an empty header, so tipoDe is left with the name alone to go by.
QByteArray leerCabecera(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(TaFiltroURL::kBytesCabecera);
}

// The first kBytesTexto bytes as text (an incomplete last character dropped) and whether it
// was cut.
struct Texto {
    QString texto;
    bool cortado = false;
};

// The limit counts bytes, not characters. A file of exactly `maximo` bytes is not cut; one byte
// more sets `cortado`. A file that cannot be opened looks the same as an empty one: no text, not
// cut.
Texto leerTexto(const QString &ruta, qint64 maximo)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(maximo);
    QStringDecoder utf8(QStringDecoder::Utf8);
    Texto t;
    t.texto = utf8.decode(bytes);
    t.cortado = f.size() > maximo;
    if (t.cortado && !t.texto.isEmpty() && t.texto.back() == QChar::ReplacementCharacter)
        t.texto.chop(1);
    return t;
}

// Comma or semicolon separated values, with double-quoted fields.
QList<QStringList> leerCsv(const QString &texto, int maximoFilas)
{
    // The first line alone decides the separator, quoted parts included; with no line break,
    // indexOf gives -1 and left(-1) is the whole text. Semicolons win only when they outnumber
    // commas: "a;b,5;c" has two against one, so ';'. Failing that, a single tab is enough to
    // choose tabs, and a tie or no separator at all gives ','.
    const QChar separador = texto.left(texto.indexOf(u'\n')).count(u';') > texto.left(texto.indexOf(u'\n')).count(u',')
        ? u';'
        : (texto.left(texto.indexOf(u'\n')).contains(u'\t') ? u'\t' : u',');
    QList<QStringList> filas;
    QStringList fila;
    QString campo;
    bool comillas = false;
    // Between characters the parser holds three things: the open field, the open row, and whether
    // it is inside quotes. The row limit is tested before each character, so parsing stops right
    // after the break that closes the last allowed row.
    for (qsizetype i = 0; i < texto.size() && filas.size() < maximoFilas; ++i) {
        const QChar c = texto[i];
        if (comillas) {
            // Inside quotes, separators and line breaks are plain content, and a doubled quote
            // stands for one quote. The pair must be tested before the closing quote, or "a ""b"""
            // would end its quoted part after the first inner quote; as written it gives a "b".
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                comillas = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            comillas = true;
        } else if (c == separador) {
            fila << campo;
            campo.clear();
        } else if (c == u'\n') {
            fila << campo;
            campo.clear();
            filas << fila;
            fila.clear();
        } else if (c != u'\r') {
            // Outside quotes a carriage return is dropped, so files with CRLF line ends parse like
            // those with LF.
            campo += c;
        }
    }
    // Closes a last row that has no line break after it: "a,b" still gives one row, and "a," gives
    // two fields, the second empty. Text ending in a line break leaves field and row empty here,
    // as does stopping at the row limit, so no empty row is added.
    if (!campo.isEmpty() || !fila.isEmpty())
        filas << (fila << campo);
    return filas;
}

// The label has no parent yet; the caller must put it in a layout, whose widget then owns it.
QLabel *etiqueta(const QString &texto, int puntos, bool negrita)
{
    auto *l = new QLabel(texto);
    QFont f = l->font();
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Lines are not wrapped, so indentation and columns keep their shape and long lines scroll
// sideways. Like etiqueta, it returns a widget without a parent.
QPlainTextEdit *areaTexto(const QString &texto)
{
    auto *t = new QPlainTextEdit;
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    t->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    t->setPlainText(texto);
    return t;
}

} // namespace

TaVistaImagen::TaVistaImagen(QImage imagen, QWidget *parent)
    : QWidget(parent)
    , m_imagen(std::move(imagen))
{
    setObjectName(QStringLiteral("vistaImagen"));
    setMinimumSize(80, 60);
}

// Works in logical pixels. A 1600x1200 picture in an 800x400 view gets 533x400, centred; a 100x50
// one keeps its size. The result is empty for a null picture, and also when a very thin one would
// shrink to zero on one side, and paintEvent then draws nothing.
QRect TaVistaImagen::marco() const
{
    if (m_imagen.isNull())
        return {};
    const QSize natural = m_imagen.deviceIndependentSize().toSize();
    const bool entra = natural.width() <= width() && natural.height() <= height();
    const QSize cabe = entra ? natural : natural.scaled(size(), Qt::KeepAspectRatio);
    if (cabe.isEmpty())
        return {};
    QRect r(QPoint(), cabe);
    r.moveCenter(rect().center());
    return r;
}

void TaVistaImagen::paintEvent(QPaintEvent *)
{
    const QRect r = marco();
    if (r.isEmpty())
        return;
    // The cached pixmap is made in physical pixels to stay sharp: a 533x400 frame at ratio 2 needs
    // 1066x800. Moving to a screen with another ratio changes `pixeles` and so rebuilds it.
    // Setting the ratio on the pixmap makes drawPixmap lay it out at the logical size again.
    const qreal escala = devicePixelRatioF();
    const QSize pixeles = (QSizeF(r.size()) * escala).toSize();
    if (m_escalada.size() != pixeles) {
        m_escalada = QPixmap::fromImage(m_imagen.scaled(pixeles, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_escalada.setDevicePixelRatio(escala);
    }
    QPainter p(this);
    p.drawPixmap(r.topLeft(), m_escalada);
}

// The order of the tests is the rule: content signatures come before the name, so a PDF called
// notes.txt is still a PDF. It touches no window state, which lets mostrarContenido call it on a
// worker thread.
TaVentanaVisor::Tipo TaVentanaVisor::tipoDe(const QString &nombre, const QByteArray &cabecera)
{
    if (cabecera.startsWith("%PDF-"))
        return Tipo::Pdf;
    const QString peligro = TaFiltroURL::contenidoPeligroso(cabecera);
    // Content the filter reports gets no preview, whatever its name says. HTML is the exception:
    // it goes on, skips the picture test, and can end below as plain source text.
    if (!peligro.isEmpty() && peligro != u"html")
        return Tipo::SinVista;
    {
        // QBuffer needs a byte array it may modify, hence the copy. canRead judges by the header
        // bytes, so a file accepted here can still fail to decode later; mostrarContenido handles
        // that with the no-preview page. SVG is not taken as a picture and goes on to the tests
        // below.
        QByteArray copia = cabecera;
        QBuffer b(&copia);
        b.open(QIODevice::ReadOnly);
        QImageReader lector(&b);
        if (!peligro.size() && lector.canRead() && lector.format() != "svg")
            return Tipo::Imagen;
    }
    const QString extension = QFileInfo(nombre).suffix().toLower();
    // One zero byte in the header marks the file as binary and rules out the CSV, JSON and text
    // views, even if the extension asks for them.
    const bool binario = cabecera.contains('\0');
    if (!binario && (extension == u"csv" || extension == u"tsv"))
        return Tipo::Csv;
    if (!binario && extension == u"json")
        return Tipo::Json;
    // Shared between calls that may run on several worker threads; QMimeDatabase's functions are
    // thread-safe.
    static const QMimeDatabase bd;
    const QMimeType mime = bd.mimeTypeForFileNameAndData(nombre, cabecera);
    if (mime.name().startsWith(u"audio/"))
        return Tipo::Audio;
    if (mime.name().startsWith(u"video/"))
        return Tipo::Video;
    if (!binario && (mime.inherits(QStringLiteral("text/plain")) || peligro == u"html"))
        return Tipo::Texto;
    return Tipo::SinVista;
}

bool TaVentanaVisor::guardarCopia(const QString &origen, const QString &destino)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly))
        return false;
    QByteArray trozo;
    // Copies in blocks of 1 MiB, so memory use does not grow with the file: 2.5 MiB takes three
    // reads with data and a fourth, empty one that ends the loop.
    while (!(trozo = entrada.read(1 << 20)).isEmpty()) {
        if (salida.write(trozo) != trozo.size()) {
            salida.cancelWriting();
            return false;
        }
    }
    // An empty read means either the end or a failure, and only error() tells them apart. Without
    // this check a copy broken off halfway would be committed over the old file.
    if (entrada.error() != QFileDevice::NoError) {
        salida.cancelWriting();
        return false;
    }
    return salida.commit();
}

TaVentanaVisor::TaVentanaVisor(TaCargaVisor *carga, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_carga(carga)
{
    // The window now owns the loader, and closing deletes the window, so the loader, the player
    // and the pages go with it. Code holding a pointer to this window must expect it to vanish on
    // close.
    m_carga->setParent(this);
    setWindowTitle(m_carga->nombre());
    setAttribute(Qt::WA_DeleteOnClose);
    // Closed from the keyboard like any viewer: Escape, and Ctrl+W.
    for (const QKeySequence &teclas : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(teclas, this), &QShortcut::activated, this, &QWidget::close);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(8, 6, 8, 6);
    auto *nombre = new QLabel(m_carga->nombre());
    nombre->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fn = nombre->font();
    fn.setBold(true);
    nombre->setFont(fn);
    barra->addWidget(nombre, 1);
    // Toolbar buttons start disabled because opening and saving need the local file; actualizar
    // enables them at the ready phase. Sharing uses only the remote address, so it is enabled at
    // once.
    auto boton = [&](const QString &texto, const QString &ayuda) {
        auto *b = new QToolButton;
        b->setText(texto);
        b->setToolTip(ayuda);
        b->setAutoRaise(true);
        b->setEnabled(false);
        barra->addWidget(b);
        return b;
    };
    m_abrir = boton(QStringLiteral("Abrir con…"), QStringLiteral("Abrir el archivo en su aplicación"));
    m_guardar = boton(QStringLiteral("Guardar…"), QStringLiteral("Guardar una copia en tu equipo"));
    m_compartir = boton(QStringLiteral("Compartir"), QStringLiteral("Compartir el archivo"));
    m_compartir->setEnabled(true);
    m_compartir->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_compartir);
    menu->addAction(QStringLiteral("Copiar el enlace"), this, &TaVentanaVisor::copiarEnlace);
    menu->addAction(QStringLiteral("Enviar por correo"), this, &TaVentanaVisor::enviarPorCorreo);
    m_compartir->setMenu(menu);
    connect(m_abrir, &QToolButton::clicked, this, &TaVentanaVisor::abrirFuera);
    connect(m_guardar, &QToolButton::clicked, this, &TaVentanaVisor::pedirDestinoCopia);

    // The state page: progress, or the failure with its retry.
    m_estado = new QWidget;
    auto *ve = new QVBoxLayout(m_estado);
    ve->addStretch(1);
    m_icono = etiqueta(QString(), 30, false);
    m_titulo = etiqueta(QString(), 15, true);
    m_detalle = etiqueta(QString(), 11, false);
    m_barra = new QProgressBar;
    m_barra->setTextVisible(false);
    m_barra->setMaximumWidth(320);
    m_reintentar = new QPushButton(QStringLiteral("Reintentar"));
    // A retry goes through the same empezar as the first start, and the cambio signal brings the
    // progress page back.
    connect(m_reintentar, &QPushButton::clicked, m_carga, &TaCargaVisor::empezar);
    ve->addWidget(m_icono);
    ve->addWidget(m_titulo);
    ve->addWidget(m_detalle);
    ve->addWidget(m_barra, 0, Qt::AlignHCenter);
    ve->addWidget(m_reintentar, 0, Qt::AlignHCenter);
    ve->addStretch(2);

    m_paginas = new QStackedWidget;
    m_paginas->addWidget(m_estado);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addLayout(barra);
    v->addWidget(m_paginas, 1);

    // Needs m_detalle and m_icono, so it comes after the state page is built.
    colorear();
    // Connected before empezar, so a change reported during that call is not lost. The direct
    // actualizar afterwards draws the current phase even if no signal came; should both see the
    // ready phase, m_mostrado keeps the content from being built twice.
    connect(m_carga, &TaCargaVisor::cambio, this, &TaVentanaVisor::actualizar);
    m_carga->empezar();
    actualizar();
}

// Covers a window deleted without being closed, where closeEvent does not run. The children still
// exist at this point, so the player can be stopped before its widgets are destroyed.
TaVentanaVisor::~TaVentanaVisor()
{
    if (m_reproductor)
        m_reproductor->detener();
}

QString TaVentanaVisor::tituloEstado() const
{
    return m_titulo->text();
}

QString TaVentanaVisor::detalleEstado() const
{
    return m_detalle->text();
}

// Sets palettes on the two labels only, not on the window, so calling it from changeEvent does not
// send the window another palette change.
void TaVentanaVisor::colorear()
{
    // The secondary grey of the detail text, light or dark by the palette.
    const bool oscuro = palette().color(QPalette::Window).lightness() < 128;
    QPalette p = m_detalle->palette();
    p.setColor(QPalette::WindowText, oscuro ? QColor(0x9C, 0x9C, 0xA2) : QColor(0x6C, 0x6C, 0x70));
    m_detalle->setPalette(p);
    m_icono->setPalette(p);
}

void TaVentanaVisor::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::PaletteChange)
        colorear();
    QWidget::changeEvent(evento);
}

void TaVentanaVisor::actualizar()
{
    switch (m_carga->fase()) {
    case TaCargaVisor::Fase::Esperando:
    case TaCargaVisor::Fase::Bajando: {
        m_icono->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(40, 40));
        m_titulo->setText(m_carga->nombre());
        m_detalle->setText(TaCargaVisor::textoProgreso(m_carga->recibidos(), m_carga->total()));
        m_barra->setVisible(true);
        // The bar counts thousandths: 512 KiB of 2 MiB gives 1000 * 524288 / 2097152 = 250. The
        // test also keeps a total of zero out of the division.
        if (m_carga->total() > 0) {
            m_barra->setRange(0, 1000);
            m_barra->setValue(int(1000 * m_carga->recibidos() / m_carga->total()));
        } else {
            m_barra->setRange(0, 0); // indeterminate
        }
        m_reintentar->setVisible(false);
        m_paginas->setCurrentWidget(m_estado);
        break;
    }
    case TaCargaVisor::Fase::Fallo:
        m_icono->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
        m_titulo->setText(QStringLiteral("No se pudo abrir «") + m_carga->nombre() + QStringLiteral("»"));
        m_detalle->setText(m_carga->mensaje());
        m_barra->setVisible(false);
        m_reintentar->setVisible(true);
        m_paginas->setCurrentWidget(m_estado);
        break;
    case TaCargaVisor::Fase::Listo:
        m_abrir->setEnabled(true);
        m_guardar->setEnabled(true);
        // The loader may signal again after it is ready, but the content is built once. Until
        // ponerContenido runs, the state page stays in front.
        if (!m_mostrado) {
            m_mostrado = true;
            mostrarContenido();
        }
        break;
    }
}

// Takes ownership of `w` through the stack. removeWidget does not delete the old page, so that is
// done separately, and deferred in case one of its own signals led here. contenidoListo goes out
// last, when contenido() already returns the new widget.
void TaVentanaVisor::ponerContenido(QWidget *w)
{
    if (m_contenido) {
        m_paginas->removeWidget(m_contenido);
        m_contenido->deleteLater();
    }
    m_contenido = w;
    m_paginas->addWidget(w);
    m_paginas->setCurrentWidget(w);
    emit contenidoListo();
}

// A PDF is tried in a child process first (TaPruebaPdf: a crafted file can keep the PDF engine
// loading for ever), then loaded on a worker thread and handed to the GUI thread; the view is
// made here. A document the child could not show within its bounds is "no se puede mostrar".
void TaVentanaVisor::mostrarPdf(const QString &ruta)
{
    // Three steps, each started from the previous one's result on the GUI thread: the trial, the
    // load, then the links. The trial and the load are children of this window and the link reader
    // is a child of the view, so closing either drops results still to come.
    auto *prueba = new TaPruebaPdf(this);
    connect(prueba, &TaPruebaPdf::terminada, this, [this, prueba, ruta](bool sePuede) {
        prueba->deleteLater();
        if (!sePuede) {
            ponerContenido(paginaSinVista());
            return;
        }
        // Taken here, on the GUI thread, because inside the worker task the current thread is
        // another one. The document must live in the GUI thread when it returns: Qt refuses a
        // parent from a different thread, and setParent below depends on it.
        QThread *gui = thread();
        auto *vigia = new QFutureWatcher<QObject *>(this);
        connect(vigia, &QFutureWatcher<QObject *>::finished, this, [this, vigia, ruta] {
            // deleteLater only takes effect back in the event loop, so reading result() on the
            // next line is still valid. The other watchers in this file rely on the same order.
            vigia->deleteLater();
            QObject *documento = vigia->result();
            if (!documento) {
                ponerContenido(paginaSinVista());
                return;
            }
            documento->setParent(this);
            QWidget *vista = TaMediosQt::compartido().vistaPdf(documento, &TaAvisoAperturaBloqueada::abrirEnlace);
            ponerContenido(vista);
            // The links are read apart, so the pages show before a long document's links are in.
            auto *enlaces = new QFutureWatcher<QList<QList<TaEnlacePdf>>>(vista);
            connect(enlaces, &QFutureWatcher<QList<QList<TaEnlacePdf>>>::finished, vista, [vista, enlaces] {
                enlaces->deleteLater();
                TaMediosQt::compartido().darEnlacesPdf(vista, enlaces->result());
            });
            enlaces->setFuture(QtConcurrent::run(hilosFondo(), [ruta] { return TaEnlacesPdf::leer(ruta); }));
        });
        vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta, gui] { return TaMediosQt::compartido().cargarPdf(ruta, gui); }));
    });
    prueba->probar(ruta);
}

void TaVentanaVisor::mostrarContenido()
{
    const QString ruta = m_carga->ruta();
    const QString nombre = m_carga->nombre();
    // Everything that reads the file runs on a worker thread; the widgets are made here.
    struct Preparado {
        // What the worker hands over: values only, no widgets. Only the fields that belong to
        // `tipo` are filled, and a null `imagen` means decoding failed.
        Tipo tipo = Tipo::SinVista;
        QImage imagen;
        Texto texto;
        QList<QStringList> filas;
    };
    auto *vigia = new QFutureWatcher<Preparado>(this);
    connect(vigia, &QFutureWatcher<Preparado>::finished, this, [this, vigia, ruta] {
        vigia->deleteLater();
        const Preparado p = vigia->result();
        // Set before the widget is built, because paginaSinVista overwrites it: after a failed
        // picture or PDF, tipo() says SinVista rather than the kind first detected.
        m_tipo = p.tipo;
        switch (p.tipo) {
        case Tipo::Pdf:
            mostrarPdf(ruta);
            return;
        case Tipo::Imagen: {
            if (p.imagen.isNull()) {
                ponerContenido(paginaSinVista());
                return;
            }
            ponerContenido(new TaVistaImagen(p.imagen));
            return;
        }
        case Tipo::Texto:
        case Tipo::Json: {
            auto *w = new QWidget;
            auto *v = new QVBoxLayout(w);
            v->setContentsMargins(0, 0, 0, 0);
            if (p.texto.cortado) {
                auto *aviso = new QLabel(QStringLiteral("Se muestra solo el principio del archivo (")
                                         + TaCargaVisor::textoTamano(kBytesTexto) + QStringLiteral(")."));
                aviso->setContentsMargins(8, 4, 8, 4);
                v->addWidget(aviso);
            }
            v->addWidget(areaTexto(p.texto.texto), 1);
            ponerContenido(w);
            return;
        }
        case Tipo::Csv: {
            // A table view does not own its model, so the window does. The column count comes from
            // the widest row: rows of 2, 5 and 3 fields give 5 columns, and the shorter rows end
            // in empty cells.
            auto *modelo = new QStandardItemModel(this);
            int columnas = 0;
            for (const QStringList &f : p.filas)
                columnas = std::max(columnas, int(f.size()));
            modelo->setColumnCount(columnas);
            for (const QStringList &f : p.filas) {
                QList<QStandardItem *> celdas;
                for (const QString &c : f) {
                    auto *item = new QStandardItem(c);
                    item->setEditable(false);
                    celdas << item;
                }
                modelo->appendRow(celdas);
            }
            auto *tabla = new QTableView;
            tabla->setModel(modelo);
            tabla->horizontalHeader()->setStretchLastSection(true);
            ponerContenido(tabla);
            return;
        }
        case Tipo::Audio:
        case Tipo::Video:
            ponerContenido(reproductor(p.tipo == Tipo::Video));
            return;
        case Tipo::SinVista:
            ponerContenido(paginaSinVista());
            return;
        }
    });
    // Captures the path and name by value and calls only static or free functions, so it does not
    // depend on the window still being there.
    vigia->setFuture(QtConcurrent::run(hilosFondo(), [ruta, nombre]() {
        Preparado p;
        p.tipo = tipoDe(nombre, leerCabecera(ruta));
        switch (p.tipo) {
        case Tipo::Imagen: {
            TaPedidoImagen pedido;
            // Bounds the decoded picture, and so its memory, to a box of 4096 by 4096 with its
            // proportions kept. A failed decode leaves `imagen` null.
            pedido.caja = QSizeF(4096, 4096);
            pedido.ajuste = TaAjuste::Caber;
            if (auto lista = TaDecodificacion::decodificarArchivo(ruta, pedido))
                p.imagen = lista->imagen;
            break;
        }
        case Tipo::Texto:
            p.texto = leerTexto(ruta, kBytesTexto);
            break;
        case Tipo::Json: {
            // Reads up to 4 MiB because a document must be whole to be parsed. Text that was cut
            // or does not parse is shown as it is, not indented.
            p.texto = leerTexto(ruta, 4 * kBytesTexto);
            const QJsonDocument doc = QJsonDocument::fromJson(p.texto.texto.toUtf8());
            if (!p.texto.cortado && !doc.isNull())
                p.texto.texto = QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
            // Indenting makes text longer, so the limit is applied to the result, in characters:
            // 900,000 that grow to 1,500,000 are shortened to 1,048,576 and marked as cut, which
            // brings up the notice above the text.
            if (p.texto.texto.size() > kBytesTexto) {
                p.texto.texto.truncate(kBytesTexto);
                p.texto.cortado = true;
            }
            break;
        }
        case Tipo::Csv:
            // Two limits apply, 4 MiB of text and kFilasCsv rows, and whichever is reached first
            // ends the table.
            p.filas = leerCsv(leerTexto(ruta, 4 * kBytesTexto).texto, kFilasCsv);
            break;
        default:
            break;
        }
        return p;
    }));
}

// Also the fallback for pictures and PDFs that failed, hence the change of m_tipo. It is built
// only once the file is ready, so its buttons start enabled, unlike those in the toolbar.
QWidget *TaVentanaVisor::paginaSinVista()
{
    m_tipo = Tipo::SinVista;
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->addStretch(1);
    auto *icono = etiqueta(QString(), 30, false);
    icono->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(48, 48));
    v->addWidget(icono);
    v->addWidget(etiqueta(m_carga->nombre(), 15, true));
    auto *detalle = etiqueta(QStringLiteral("Tandelo no puede mostrar este tipo de archivo. Ábrelo con otra app o guárdalo."), 11, false);
    detalle->setPalette(m_detalle->palette());
    v->addWidget(detalle);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    auto *abrir = new QPushButton(QStringLiteral("Abrir con…"));
    auto *guardar = new QPushButton(QStringLiteral("Guardar…"));
    abrir->setObjectName(QStringLiteral("abrirFuera"));
    guardar->setObjectName(QStringLiteral("guardarCopia"));
    connect(abrir, &QPushButton::clicked, this, &TaVentanaVisor::abrirFuera);
    connect(guardar, &QPushButton::clicked, this, &TaVentanaVisor::pedirDestinoCopia);
    botones->addWidget(abrir);
    botones->addWidget(guardar);
    botones->addStretch(1);
    v->addLayout(botones);
    v->addStretch(2);
    return w;
}

QWidget *TaVentanaVisor::reproductor(bool conVideo)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    TaJugador *jugador = TaJugadores::crear(w, conVideo);
    // Kept in a QPointer, so closeEvent and the destructor can test it even if the player has
    // already gone with its page.
    m_reproductor = jugador;
    if (conVideo) {
        v->addWidget(TaMediosQt::compartido().superficie(jugador->motor(), nullptr), 1);
    } else {
        v->addStretch(1);
        auto *icono = etiqueta(QString(), 30, false);
        icono->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(48, 48));
        v->addWidget(icono);
        v->addWidget(etiqueta(m_carga->nombre(), 13, true));
        v->addStretch(1);
    }
    auto *controles = new QHBoxLayout;
    auto *tocar = new QPushButton(QStringLiteral("Reproducir"));
    tocar->setObjectName(QStringLiteral("reproducir"));
    auto *barra = new QSlider(Qt::Horizontal);
    barra->setObjectName(QStringLiteral("posicion"));
    auto *tiempo = new QLabel(QStringLiteral("0:00"));
    tiempo->setObjectName(QStringLiteral("tiempo"));
    controles->addWidget(tocar);
    controles->addWidget(barra, 1);
    controles->addWidget(tiempo);
    v->addLayout(controles);
    // One button does both: it pauses while the player sounds and plays in any other state. Its
    // text follows estadoCambio rather than the click, so a pause that comes from elsewhere in the
    // app also updates it.
    connect(tocar, &QPushButton::clicked, jugador, [this, jugador] {
        if (jugador->estado() == TaJugador::Estado::Sonando) {
            jugador->pausar();
            return;
        }
        jugador->tocar();
        // One thing plays at a time in the app: the voice note or video playing pauses, and
        // this player pauses when one of them starts.
        QPointer<TaJugador> j(jugador);
        // The callback stays with the shared object and may be called after this window has
        // closed, so it holds a QPointer and checks it before pausing.
        TaVozEnCurso::compartida().tomar(QStringLiteral("visor:") + m_carga->ruta(), jugador, [j] {
            if (j && j->estado() == TaJugador::Estado::Sonando)
                j->pausar();
        });
    });
    connect(jugador, &TaJugador::estadoCambio, tocar, [tocar, jugador] {
        tocar->setText(jugador->estado() == TaJugador::Estado::Sonando ? QStringLiteral("Pausa") : QStringLiteral("Reproducir"));
    });
    // Positions are qint64 milliseconds and the slider takes int, so both range and value are
    // capped at INT_MAX, a little under 25 days.
    connect(jugador, &TaJugador::duracionCambio, barra, [barra](qint64 d) { barra->setRange(0, int(std::min<qint64>(d, INT_MAX))); });
    connect(jugador, &TaJugador::posicionCambio, barra, [barra, tiempo](qint64 p) {
        // While the user drags the handle, playback must not pull it back; the time label keeps
        // running. 75,400 ms reads 1:15, and past an hour the minutes go on, so 3,725,000 ms reads
        // 62:05.
        if (!barra->isSliderDown())
            barra->setValue(int(std::min<qint64>(p, INT_MAX)));
        tiempo->setText(QStringLiteral("%1:%2").arg(p / 60000).arg((p / 1000) % 60, 2, 10, QLatin1Char('0')));
    });
    // sliderMoved comes only from the user's drag, not from setValue, so updates from playback do
    // not turn into seeks.
    connect(barra, &QSlider::sliderMoved, jugador, [jugador](int p) { jugador->fijarPosicion(p); });
    // Only the app's own copy of the file ever reaches the player.
    jugador->fijarFuente(QUrl::fromLocalFile(m_carga->ruta()));
    return w;
}

void TaVentanaVisor::abrirFuera()
{
    const QString ruta = m_carga->ruta();
    if (ruta.isEmpty())
        return;
    // The answer arrives through a callback, and exactly one of the two signals is sent for each
    // answer.
    TaAbrirFuera::abrir(ruta, this, [this, ruta](bool abierto) {
        if (abierto)
            emit abiertoFuera(ruta);
        else
            emit aperturaRechazada(ruta);
    });
}

void TaVentanaVisor::pedirDestinoCopia()
{
    const QString ruta = m_carga->ruta();
    if (ruta.isEmpty())
        return;
    auto *dialogo = new QFileDialog(this, QStringLiteral("Guardar una copia"), QFileInfo(ruta).fileName());
    dialogo->setAcceptMode(QFileDialog::AcceptSave);
    TaCarpetaDialogo::preparar(dialogo, TaClaseArchivo::documentos);
    dialogo->setAttribute(Qt::WA_DeleteOnClose);
    // open() below returns at once, so the work continues here when a file is chosen. Cancelling
    // sends no fileSelected and nothing is copied.
    connect(dialogo, &QFileDialog::fileSelected, this, [this, ruta](const QString &destino) {
        auto *vigia = new QFutureWatcher<bool>(this);
        connect(vigia, &QFutureWatcher<bool>::finished, this, [this, vigia, destino] {
            vigia->deleteLater();
            const bool bien = vigia->result();
            // The result is signalled whether or not the copy succeeded; a failure also shows an
            // alert first.
            if (!bien)
                TaAvisoAperturaBloqueada::mostrar(QStringLiteral("No se pudo guardar la copia"),
                                                  QStringLiteral("Elige otra carpeta o revisa que haya espacio libre."), this);
            emit copiaGuardada(destino, bien);
        });
        vigia->setFuture(QtConcurrent::run(hilosFondo(), guardarCopia, ruta, destino));
    });
    dialogo->open();
}

void TaVentanaVisor::copiarEnlace()
{
    // Copies the remote address, not the path of the local copy. Full encoding keeps it in one
    // piece when pasted: a space becomes %20.
    QGuiApplication::clipboard()->setText(m_carga->remota().toString(QUrl::FullyEncoded));
}

void TaVentanaVisor::enviarPorCorreo()
{
    // No recipient is given, so the user's mail program gets a draft with subject and link and the
    // user fills in the address.
    QUrl correo(QStringLiteral("mailto:"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("subject"), m_carga->nombre());
    consulta.addQueryItem(QStringLiteral("body"), m_carga->remota().toString(QUrl::FullyEncoded));
    correo.setQuery(consulta);
    QDesktopServices::openUrl(correo);
}

// Stops the sound as soon as the window closes, since WA_DeleteOnClose deletes it a little later.
void TaVentanaVisor::closeEvent(QCloseEvent *evento)
{
    if (m_reproductor)
        m_reproductor->detener();
    QWidget::closeEvent(evento);
}
