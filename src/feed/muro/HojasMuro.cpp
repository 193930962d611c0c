/*
 * Builds the dialogs of the feed: writing, editing, reporting and sharing a post, recognising a
 * colleague, naming the employee of the month, publishing and viewing stories, and confirming a
 * block. A sheet gathers its input in widgets, and a click on its main button passes the values to
 * one of the model's stores and closes it. Callbacks hold the FeedModelo by reference but posts,
 * stories and block requests by copy, so the model must outlive the dialogs while the other
 * arguments need not. Store signals travel the other way and refresh the story viewer, the chat
 * list and the new-story sheet. The sheets share a bounded text field, a round colour swatch and a
 * painted header, and the composer adds one row per uploading file.
 */
#include "feed/muro/HojasMuro.h"
#include <QVBoxLayout>
#include <QHash>
#include "media/TaCarpetaDialogo.h"
#include "theme/TaGradiente.h"

#include "feed/FeedAdjuntosMuro.h"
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
#include "feed/muro/FeedContenido.h"

#include "chat/hojas/HojaReportar.h"
#include "model/FechasChat.h"
#include "chat/hojas/HojasMensaje.h"
#include "chat/TaSeparador.h"
#include "theme/TaApariencia.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"
#include "theme/TaIconos.h"

#include <QButtonGroup>
#include <QMessageBox>
#include <QMenu>
#include <QCollator>
#include <QComboBox>
#include <QCoroTask>
#include <QFileDialog>
#include <QFileInfo>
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
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>

namespace HojasMuro {

namespace {

// Why a post with a photo or files has no backdrop (and its text no look of its own).
const QString kNotaFondo = QStringLiteral("El fondo solo se aplica a publicaciones de SOLO TEXTO: si adjuntas una foto, "
                                          "manda la foto (igual que en el móvil).");

// Counted in UTF-16 units, as QString counts: an emoji outside the basic plane takes two.
constexpr int kTopeTexto = 65536;   // what the service stores of a post's text
// Applied twice: to the field where a story is written and again where a story is shown, so a
// longer text that arrives from the store is still cut.
constexpr int kTopeHistoria = 4096;

// The six background colours of a text story (ARGB).
constexpr std::array<quint32, 6> kColoresHistoria = {0xFF1F7AE0, 0xFF7B2FF7, 0xFFFF5F6D, 0xFF11998E, 0xFFEE0979, 0xFF232526};

// Makes a plain text field that cuts itself to tope characters. Its own textChanged handler is
// connected here, before the field is returned, so it runs ahead of the handlers that callers add,
// and those read the text already cut.
QPlainTextEdit *campoTexto(QWidget *padre, const QString &marcador, int tope)
{
    auto *t = new QPlainTextEdit(padre);
    t->setPlaceholderText(marcador);
    // Tab moves to the next field instead of typing a tab, so the sheet can be walked with the
    // keyboard.
    t->setTabChangesFocus(true);
    QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, tope] {
        // Bounded as the service bounds it: a longer paste is cut, not refused later.
        if (t->document()->characterCount() - 1 > tope) {
            // characterCount() includes the document's final paragraph mark, hence the minus one
            // above: with a limit of 4096, a text of exactly 4096 counts 4097 and is left alone,
            // and one more character is cut off here.
            QString s = t->toPlainText().left(tope);
            // setPlainText() would raise textChanged again from inside its own handler; the
            // blocker stops that until the cursor has been moved too.
            QSignalBlocker b(t);
            t->setPlainText(s);
            // Replacing the text sends the cursor to the start; this puts it back where someone
            // typing or pasting at the end expects it.
            t->moveCursor(QTextCursor::End);
        }
    });
    return t;
}

// The directory's members without me, in the directory's order. The result is a copy, so it does
// not follow later changes of the directory.
QList<FeedMiembro> otrosMiembros(FeedModelo &m)
{
    QList<FeedMiembro> r;
    for (const FeedMiembro &x : m.directorio().miembros())
        if (x.id != m.miUid())
            r.append(x);
    return r;
}

// A swatch button of a backdrop or colour.
class Muestra : public QToolButton {
public:
    // Two valid colours paint a gradient. An invalid second one gives a flat swatch, and an
    // invalid first one gives the "no backdrop" swatch with a cross.
    Muestra(QColor a, QColor b, QWidget *padre) : QToolButton(padre), m_a(a), m_b(b)
    {
        setCheckable(true);
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A circle of 22 inside the 28 square; the margin of 3 leaves room for the ring of the
        // checked state.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        if (m_a.isValid()) {
            QLinearGradient g(r.topLeft(), r.bottomRight());
            g.setColorAt(0, m_a);
            // Without a second colour both ends of the gradient are the same, which paints a flat
            // fill.
            g.setColorAt(1, m_b.isValid() ? m_b : m_a);
            p.setBrush(g);
        } else
            p.setBrush(TaColor::relleno().actual());
        p.setPen(QPen(TaColor::separador().actual(), 1));
        p.drawEllipse(r);
        if (!m_a.isValid())
            TaIconos::icono(QStringLiteral("xmark"), TaColor::etiqueta2().actual(), 12).paint(&p, r.toRect());
        if (isChecked()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(TaColor::marca().actual(), 2));
            // The ring's pen is 2 wide and centred 1 inside the edge, so it covers 0 to 2 and is
            // not clipped. The circle's own outline begins at 2.5, which keeps the two apart.
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }

private:
    QColor m_a, m_b;
};

// The symbol of each feed sheet's header tile.
QString simboloHoja(const QString &objeto)
{
    // Keyed by the sheet's object name, so that name must be set before the header is made. The
    // table is static and is built on the first call only.
    static const QHash<QString, QString> kSimbolos = {
        {QStringLiteral("hojaNuevaPublicacion"), QStringLiteral("square.and.pencil")},
        {QStringLiteral("hojaReconocer"), QStringLiteral("rosette")},
        {QStringLiteral("hojaNombrarEmpleado"), QStringLiteral("crown.fill")},
        {QStringLiteral("hojaEditarPublicacion"), QStringLiteral("pencil")},
        {QStringLiteral("hojaReportarPublicacion"), QStringLiteral("flag")},
        {QStringLiteral("hojaCompartirPublicacion"), QStringLiteral("paperplane.fill")},
        {QStringLiteral("hojaNuevaHistoria"), QStringLiteral("circle.dashed.inset.filled")},
    };
    // A sheet missing from the table still gets a symbol.
    return kSimbolos.value(objeto, QStringLiteral("newspaper"));
}

// The feed's sheet header in place of the frame's plain title.
void ponerCabeceraFeed(QDialog *h, const QString &titulo)
{
    // Looks only among the sheet's direct children and only for a QLabel, so a text field that is
    // also called "titulo" is not taken for the frame's title. Without such a label the sheet
    // stays as it is.
    if (auto *t = h->findChild<QLabel *>(QStringLiteral("titulo"), Qt::FindDirectChildrenOnly)) {
        auto *cab = new FeedCabeceraHoja(titulo, QString(), simboloHoja(h->objectName()), h);
        // Inserted at the old title's own position, so the header takes its place in the column
        // whatever the frame puts around it.
        if (auto *caja = qobject_cast<QVBoxLayout *>(h->layout()))
            caja->insertWidget(caja->indexOf(t), cab);
        // Hidden, not deleted: the label still belongs to the frame.
        t->hide();
    }
}

// The chats' sheet frame with its body reachable from the functions below.
class HojaMuro : public HojaMensajeBase {
public:
    HojaMuro(const QString &objeto, const QString &titulo, const QString &boton, QWidget *padre)
        : HojaMensajeBase(objeto, titulo, boton, padre)
    {
        // The base constructor has already received the object name and title, which the header
        // needs for its symbol and text.
        ponerCabeceraFeed(this, titulo);
    }
    // Makes the base's body layout public, because the functions that fill these sheets are not
    // members of the class.
    QVBoxLayout *caja() const { return cuerpo(); }
};

// The new-post sheet. Its widgets hold the draft; only the photo and the files live outside them,
// in m_foto and m_adjuntos. Changes to the draft lead to actualizar(), which works out again what
// is visible and what may be pressed, and publicar() reads everything once at the end.
class HojaComposer : public HojaMensajeBase {
public:
    // Creates the widgets first, connects them next, and draws the first state last, since
    // actualizar() uses nearly every one of them.
    HojaComposer(FeedModelo &m, const PiezasMuro &piezas, QWidget *padre)
        : HojaMensajeBase(QStringLiteral("hojaNuevaPublicacion"), QStringLiteral("Nueva publicación"),
                          QStringLiteral("Publicar"), padre),
          m_m(m)
    {
        ponerCabeceraFeed(this, QStringLiteral("Nueva publicación"));
        // A child of the sheet, so QObject deletes it after this class's destructor body has run,
        // and that body can still use it.
        m_adjuntos = new FeedAdjuntosMuro(piezas.subidas, piezas.borrar, this);
        const bool comunicados = m.permisos().puedo(FeedPermiso::publicarComunicados);
        m_tipo = new QComboBox(this);
        m_tipo->setObjectName(QStringLiteral("tipo"));
        for (const FeedTipoPost &t : kFeedTiposPost) {
            // Announcements are offered only to those allowed to publish them; for the rest the
            // type is missing from the list instead of being refused later.
            if (QString::fromUtf8(t.id) == QStringLiteral("comunicado") && !comunicados)
                continue;
            // The visible text is emoji and label; the type's id travels as the item's data and is
            // what publicar() reads.
            m_tipo->addItem(QString::fromUtf8(t.emoji) + QStringLiteral("  ") + QString::fromUtf8(t.label), QString::fromUtf8(t.id));
        }
        cuerpo()->addWidget(m_tipo);
        m_titulo = new QLineEdit(this);
        m_titulo->setObjectName(QStringLiteral("titulo"));
        m_titulo->setPlaceholderText(QStringLiteral("Título (opcional)"));
        m_titulo->setMaxLength(300);
        cuerpo()->addWidget(m_titulo);
        m_texto = campoTexto(this, QStringLiteral("¿Qué quieres contarle a tu equipo?"), kTopeTexto);
        m_texto->setObjectName(QStringLiteral("texto"));
        cuerpo()->addWidget(m_texto, 1);

        // Backdrop (text posts without photo or files), font, colour and alignment.
        auto *filaFondo = new QHBoxLayout;
        filaFondo->setSpacing(4);
        auto *lf = new QLabel(QStringLiteral("Fondo"), this);
        taEstilo(lf, TaEstilo::nota, TaColor::etiqueta2());
        filaFondo->addWidget(lf);
        m_fondos = new QButtonGroup(this);
        // Exclusive, so one swatch is checked at a time; choosing "Sin fondo" is how a backdrop is
        // taken off.
        m_fondos->setExclusive(true);
        auto *ninguno = new Muestra(QColor(), QColor(), this);
        ninguno->setObjectName(QStringLiteral("fondo0"));
        ninguno->setToolTip(QStringLiteral("Sin fondo"));
        ninguno->setChecked(true);
        // Id 0 stands for no backdrop. The tests for checkedId() > 0 depend on it.
        m_fondos->addButton(ninguno, 0);
        filaFondo->addWidget(ninguno);
        for (int i = 0; i < int(kFeedFondos.size()); ++i) {
            auto *b = new Muestra(taQColor(kFeedFondos[i][0]), taQColor(kFeedFondos[i][1]), this);
            b->setObjectName(QStringLiteral("fondo%1").arg(i + 1));
            b->setToolTip(QString::fromUtf8(kFeedNombresFondo[i]));
            // Ids are one higher than the table's positions: the swatch "fondo3" has id 3 and
            // paints kFeedFondos[2].
            m_fondos->addButton(b, i + 1);
            filaFondo->addWidget(b);
        }
        filaFondo->addStretch(1);
        cuerpo()->addLayout(filaFondo);
        auto *filaEstilo = new QHBoxLayout;
        m_fuente = new QComboBox(this);
        m_fuente->setObjectName(QStringLiteral("fuente"));
        for (const FeedFuentePost &f : kFeedFuentesPost)
            m_fuente->addItem(QString::fromUtf8(f.nombre), f.id);
        m_color = new QComboBox(this);
        m_color->setObjectName(QStringLiteral("colorTexto"));
        const QStringList nombresColor = {QStringLiteral("Blanco"), QStringLiteral("Negro"), QStringLiteral("Amarillo"),
                                          QStringLiteral("Verde"), QStringLiteral("Azul"), QStringLiteral("Morado"),
                                          QStringLiteral("Rosa")};
        for (int i = 0; i < int(kFeedColoresTexto.size()); ++i) {
            QPixmap px(14, 14);
            px.fill(taQColor(kFeedColoresTexto[i]));
            // value(i) gives an empty name, not an out-of-range access, if the colour table has
            // more entries than there are names. The colour is stored as a 64-bit number because
            // publicar() reads it back with toLongLong().
            m_color->addItem(QIcon(px), nombresColor.value(i), qint64(kFeedColoresTexto[i]));
        }
        m_alineacion = new QComboBox(this);
        m_alineacion->setObjectName(QStringLiteral("alineacion"));
        // Centred comes first so that it is the preselected choice. The stored numbers, not the
        // positions in the list, are what gets published.
        m_alineacion->addItem(QStringLiteral("Centrado"), 2);
        m_alineacion->addItem(QStringLiteral("Izquierda"), 0);
        m_alineacion->addItem(QStringLiteral("Derecha"), 1);
        filaEstilo->addWidget(m_fuente);
        filaEstilo->addWidget(m_color);
        filaEstilo->addWidget(m_alineacion);
        filaEstilo->addStretch(1);
        cuerpo()->addLayout(filaEstilo);
        m_notaFondo = new QLabel(kNotaFondo, this);
        m_notaFondo->setObjectName(QStringLiteral("notaFondo"));
        m_notaFondo->setWordWrap(true);
        taEstilo(m_notaFondo, TaEstilo::nota, TaColor::etiqueta2());
        cuerpo()->addWidget(m_notaFondo);

        // Photo and files.
        auto *filaMedios = new QHBoxLayout;
        m_botonFoto = new QPushButton(TaIconos::icono(QStringLiteral("photo"), TaColor::marca().actual(), 16),
                                      QStringLiteral("Foto…"), this);
        m_botonFoto->setObjectName(QStringLiteral("elegirFoto"));
        // Push buttons in a QDialog are automatic defaults unless told otherwise, and Enter in the
        // title field could then press this one instead of the main button.
        m_botonFoto->setAutoDefault(false);
        m_quitarFoto = new QPushButton(QStringLiteral("Quitar la foto"), this);
        m_quitarFoto->setObjectName(QStringLiteral("quitarFoto"));
        m_quitarFoto->setAutoDefault(false);
        m_botonArchivos = new QPushButton(TaIconos::icono(QStringLiteral("paperclip"), TaColor::marca().actual(), 16),
                                          QStringLiteral("Adjuntar archivos…"), this);
        m_botonArchivos->setObjectName(QStringLiteral("adjuntar"));
        m_botonArchivos->setAutoDefault(false);
        filaMedios->addWidget(m_botonFoto);
        filaMedios->addWidget(m_quitarFoto);
        filaMedios->addWidget(m_botonArchivos);
        filaMedios->addStretch(1);
        cuerpo()->addLayout(filaMedios);
        m_vistaFoto = new QLabel(this);
        m_vistaFoto->setObjectName(QStringLiteral("vistaFoto"));
        // The same 120 that actualizar() scales the preview to, so the picture fills the height
        // exactly.
        m_vistaFoto->setFixedHeight(120);
        m_vistaFoto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        cuerpo()->addWidget(m_vistaFoto);
        m_archivos = new QWidget(this);
        m_archivos->setObjectName(QStringLiteral("archivos"));
        m_filasArchivos = new QVBoxLayout(m_archivos);
        m_filasArchivos->setContentsMargins(0, 0, 0, 0);
        m_filasArchivos->setSpacing(4);
        cuerpo()->addWidget(m_archivos);
        // Separate from the photo's notice below, because actualizar() rewrites this one from
        // m_adjuntos each time while the photo's message has to stay.
        m_avisoArchivos = new QLabel(this);
        m_avisoArchivos->setObjectName(QStringLiteral("avisoArchivos"));
        m_avisoArchivos->setWordWrap(true);
        taEstilo(m_avisoArchivos, TaEstilo::nota, TaColor::rojo());
        m_avisoArchivos->hide();
        cuerpo()->addWidget(m_avisoArchivos);
        m_aviso = new QLabel(this);
        m_aviso->setObjectName(QStringLiteral("avisoFoto"));
        m_aviso->setWordWrap(true);
        taEstilo(m_aviso, TaEstilo::nota, TaColor::rojo());
        cuerpo()->addWidget(m_aviso);

        // Audience.
        auto *filaAudiencia = new QHBoxLayout;
        m_todos = new QRadioButton(QStringLiteral("Para todos"), this);
        m_todos->setObjectName(QStringLiteral("paraTodos"));
        m_personas = new QRadioButton(QStringLiteral("Solo para algunas personas"), this);
        m_personas->setObjectName(QStringLiteral("paraPersonas"));
        m_todos->setChecked(true);
        filaAudiencia->addWidget(m_todos);
        filaAudiencia->addWidget(m_personas);
        filaAudiencia->addStretch(1);
        cuerpo()->addLayout(filaAudiencia);
        m_gente = new QListWidget(this);
        m_gente->setObjectName(QStringLiteral("gente"));
        m_gente->setMaximumHeight(120);
        for (const FeedMiembro &x : otrosMiembros(m)) {
            // The position is added only when the member has one, so no name ends in a loose
            // separator.
            auto *it = new QListWidgetItem(x.puesto.isEmpty() ? x.nombre : x.nombre + QStringLiteral(" · ") + x.puesto, m_gente);
            it->setData(Qt::UserRole, x.id);
            // List items cannot be ticked by default; the flag together with an initial state is
            // what makes the check box appear.
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        m_gente->setVisible(false);
        cuerpo()->addWidget(m_gente);

        // Connected after the people list was filled: setting the check states above would
        // otherwise raise itemChanged and run actualizar() for each person.
        connect(m_texto, &QPlainTextEdit::textChanged, this, [this] { actualizar(); });
        connect(m_titulo, &QLineEdit::textChanged, this, [this] { actualizar(); });
        connect(m_fondos, &QButtonGroup::idClicked, this, [this] { actualizar(); });
        // Both radio buttons share a parent, so they exclude each other and listening to this one
        // covers both directions.
        connect(m_personas, &QRadioButton::toggled, this, [this](bool b) {
            m_gente->setVisible(b);
            actualizar();
        });
        connect(m_gente, &QListWidget::itemChanged, this, [this] { actualizar(); });
        connect(m_botonFoto, &QPushButton::clicked, this, [this] { elegirFoto(); });
        connect(m_quitarFoto, &QPushButton::clicked, this, [this] {
            // A backdrop chosen before the photo is still checked in the group, so it applies
            // again once the photo is gone.
            m_foto.reset();
            actualizar();
        });
        connect(m_botonArchivos, &QPushButton::clicked, this, [this] {
            auto *d = new QFileDialog(this, QStringLiteral("Adjuntar archivos"));
            // Several files can be taken in one go; agregar() receives the whole list.
            d->setFileMode(QFileDialog::ExistingFiles);
            d->setAttribute(Qt::WA_DeleteOnClose);
            TaCarpetaDialogo::preparar(d, TaClaseArchivo::documentos);
            connect(d, &QFileDialog::filesSelected, this, [this](const QStringList &l) {
                if (!l.isEmpty())
                    m_adjuntos->agregar(l, m_m.empresaId());
            });
            // open() does not block. The dialog lives on the heap, reports through filesSelected
            // and deletes itself on closing.
            d->open();
        });
        // Uploads report here as well, so the file rows and the main button follow them without a
        // click from the user.
        connect(m_adjuntos, &FeedAdjuntosMuro::cambio, this, [this] { actualizar(); });
        connect(botonPrincipal(), &QPushButton::clicked, this, [this] { publicar(); });
        // The model may hand in a photo to start with; it has to be in place before the first
        // actualizar(), so that the preview and the disabled backdrops are right from the start.
        if (m.fotoNueva())
            m_foto = *m.fotoNueva();
        taHoja(this, TaHoja::grande);
        actualizar();
    }

    ~HojaComposer() override
    {
        // Closed without publishing: uploaded files go, and the photo handed in is forgotten.
        m_adjuntos->descartarSiNoSePublico();
    }

protected:
private:
    // Opens the chooser without blocking; the path comes back through fotoElegida(), which does
    // the checking.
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

    // Checks and loads the chosen file. On either failure the notice names the file and a photo
    // chosen earlier stays selected; on success the notice is cleared and the new photo replaces
    // the old one.
    void fotoElegida(const QString &archivo)
    {
        if (archivo.isEmpty())
            return;
        const QString nombre = QFileInfo(archivo).fileName();
        if (!feedEsImagen(archivo)) {
            m_aviso->setText(QStringLiteral("«") + nombre + QStringLiteral("» no es una imagen."));
            return;
        }
        // The sheet can be closed while the file is being read. The QPointer turns null when that
        // happens, which a plain this could not show.
        QPointer<HojaComposer> yo(this);
        // Everything is passed as a parameter and nothing is captured: parameters are copied into
        // the coroutine's frame, while the lambda object, and captures with it, is gone by the
        // time the coroutine resumes.
        [](QPointer<HojaComposer> yo, QString archivo, QString nombre) -> QCoro::Task<void> {
            const std::optional<FeedImagenElegida> img = co_await feedImagenDeArchivo(archivo);
            // Nothing of the sheet may be touched after the wait until this test has passed.
            if (!yo)
                co_return;
            if (!img)
                yo->m_aviso->setText(QStringLiteral("No se pudo leer «") + nombre + QStringLiteral("». Puede estar dañada."));
            else {
                yo->m_aviso->clear();
                yo->m_foto = *img;
            }
            yo->actualizar();
        }(yo, archivo, nombre);
    }

    // Derives the sheet's whole visible state from the draft. It keeps no record of the previous
    // state, so it can be called after any change and as often as needed.
    void actualizar()
    {
        const bool conFoto = m_foto.has_value();
        const bool conArchivos = !m_adjuntos->archivos().isEmpty();
        m_quitarFoto->setVisible(conFoto);
        // A photo can come without a preview image; its space then stays empty while "Quitar la
        // foto" is still offered.
        if (conFoto && !m_foto->vista.isNull())
            m_vistaFoto->setPixmap(QPixmap::fromImage(m_foto->vista.scaledToHeight(120, Qt::SmoothTransformation)));
        else
            m_vistaFoto->clear();
        m_vistaFoto->setVisible(conFoto);
        // A backdrop only for text posts without photo or files.
        const bool fondoPosible = !conFoto && !conArchivos;
        // The swatches are disabled but not unchecked, so the choice survives a photo that is
        // added and then removed. The tooltip gives the reason while they are off.
        for (QAbstractButton *b : m_fondos->buttons()) {
            b->setEnabled(fondoPosible);
            const int id = m_fondos->id(b);
            b->setToolTip(!fondoPosible ? kNotaFondo
                          : id == 0     ? QStringLiteral("Sin fondo")
                                        : QString::fromUtf8(kFeedNombresFondo[std::size_t(id - 1)]));
        }
        // The checked id alone is not enough, because a disabled swatch can still be the checked
        // one.
        const bool conFondo = fondoPosible && m_fondos->checkedId() > 0;
        // The text's look applies to a backdrop only: disabled with the reason without one.
        const QString sinFondo = fondoPosible ? QStringLiteral("Elige un fondo para cambiar la letra, el color y la alineación")
                                              : kNotaFondo;
        // Pairs each style box with its ordinary tooltip, so the three follow one rule.
        const std::pair<QComboBox *, QString> estilos[] = {{m_fuente, QStringLiteral("Tipografía")},
                                                           {m_color, QStringLiteral("Color del texto")},
                                                           {m_alineacion, QStringLiteral("Alineación")}};
        for (const auto &[combo, ayuda] : estilos) {
            combo->setEnabled(conFondo);
            combo->setToolTip(conFondo ? ayuda : sinFondo);
        }
        // One row per file, kept while its file stays (a click under way is not lost to a refresh).
        QList<FeedFilaArchivoSubiendo *> filas = m_archivos->findChildren<FeedFilaArchivoSubiendo *>(Qt::FindDirectChildrenOnly);
        // First pass: drop the rows whose file is no longer in the list.
        for (FeedFilaArchivoSubiendo *f : filas)
            if (!m_adjuntos->archivos().contains(f->archivo())) {
                m_filasArchivos->removeWidget(f);
                // Deleted later, not now: removing a file starts with a click in this very row,
                // and its button's handler is still running.
                f->deleteLater();
            }
        // Second pass: go through the files in their order, refreshing the row that exists or
        // adding the one that is missing.
        for (int i = 0; i < m_adjuntos->archivos().size(); ++i) {
            const std::shared_ptr<FeedArchivoMuro> a = m_adjuntos->archivos().at(i);
            // Rows are matched by the shared pointer, so two files with the same name keep a row
            // each.
            auto it = std::find_if(filas.begin(), filas.end(), [&](FeedFilaArchivoSubiendo *f) { return f->archivo() == a; });
            if (it != filas.end()) {
                (*it)->refrescar();
                continue;
            }
            // The callbacks hold the file weakly and do not prolong its life; the row itself keeps
            // it alive through its own pointer.
            const std::weak_ptr<FeedArchivoMuro> debil = a;
            auto *fila = new FeedFilaArchivoSubiendo(
                a,
                [this, debil] {
                    // Asked again at the click, since the upload's state can have changed after
                    // the button was drawn.
                    if (const auto x = debil.lock(); x && x->puedeReintentar())
                        x->subir(m_m.empresaId());
                },
                [this, debil] {
                    if (const auto x = debil.lock())
                        m_adjuntos->quitar(x);
                },
                m_archivos);
            // Rows already there were kept in file order, so position i puts the new one beside
            // the right file.
            m_filasArchivos->insertWidget(i, fila);
        }
        m_archivos->setVisible(conArchivos);
        m_avisoArchivos->setText(m_adjuntos->aviso().value_or(QString()));
        m_avisoArchivos->setVisible(m_adjuntos->aviso().has_value());
        bool alguien = !m_personas->isChecked();
        for (int i = 0; !alguien && i < m_gente->count(); ++i)
            alguien = m_gente->item(i)->checkState() == Qt::Checked;
        // Any one of title, text, photo or file is enough. Blanks alone do not count, though the
        // text is published as it was typed, without trimming.
        const bool algo = !m_texto->toPlainText().trimmed().isEmpty() || !m_titulo->text().trimmed().isEmpty() || conFoto
            || conArchivos;
        // Needs content, an audience and no upload still pending: a photo for chosen people with
        // nobody ticked leaves the button off.
        botonPrincipal()->setEnabled(algo && alguien && !m_adjuntos->pendientes());
        botonPrincipal()->setToolTip(m_adjuntos->pendientes() ? QStringLiteral("Espera a que terminen de subirse los archivos")
                                                              : QString());
    }

    // Collects the draft from the widgets, hands it to the store and closes the sheet without
    // waiting for a result. The button's state set in actualizar() is what keeps empty drafts and
    // unfinished uploads from getting here.
    void publicar()
    {
        FeedNuevaPublicacionDatos d;
        d.tipo = m_tipo->currentData().toString();
        d.titulo = m_titulo->text();
        d.texto = m_texto->toPlainText();
        // Repeats the rule of actualizar(), because the group still reports a disabled swatch as
        // checked: backdrop 3 with a photo is published as 0. It reads the file list, so it comes
        // before the files are taken below.
        d.fondo = m_fondos->checkedId() > 0 && !m_foto && m_adjuntos->archivos().isEmpty() ? m_fondos->checkedId() : 0;
        d.fuente = m_fuente->currentData().toLongLong();
        d.colorTexto = m_color->currentData().toLongLong();
        d.alineacion = m_alineacion->currentData().toLongLong();
        // Ticks stay in the list when it is hidden, so they count only while this option is
        // chosen.
        if (m_personas->isChecked()) {
            for (int i = 0; i < m_gente->count(); ++i)
                if (m_gente->item(i)->checkState() == Qt::Checked)
                    d.audienciaUids << m_gente->item(i)->data(Qt::UserRole).toString();
            // The type is set only along with at least one uid; otherwise the data keeps its
            // default audience.
            if (!d.audienciaUids.isEmpty())
                d.audienciaTipo = QStringLiteral("personas");
        }
        d.imagen = m_foto;
        // Must happen before the sheet is destroyed, since the destructor calls
        // descartarSiNoSePublico() on the same object.
        d.adjuntos = m_adjuntos->tomarParaPublicar();
        m_m.store().crearPublicacion(d, m_m.miUid(), m_m.miNombre());
        accept();
    }

    FeedModelo &m_m;
    // Holds the files of the draft and their uploads; the rows on screen are only views of its
    // list.
    FeedAdjuntosMuro *m_adjuntos = nullptr;
    QComboBox *m_tipo = nullptr;
    QLineEdit *m_titulo = nullptr;
    QPlainTextEdit *m_texto = nullptr;
    QButtonGroup *m_fondos = nullptr;
    QComboBox *m_fuente = nullptr;
    QComboBox *m_color = nullptr;
    QComboBox *m_alineacion = nullptr;
    QPushButton *m_botonFoto = nullptr;
    QPushButton *m_quitarFoto = nullptr;
    QPushButton *m_botonArchivos = nullptr;
    QLabel *m_vistaFoto = nullptr;
    QWidget *m_archivos = nullptr;
    // Layout of the file rows; a row's position in it follows the file's position in m_adjuntos.
    QVBoxLayout *m_filasArchivos = nullptr;
    QLabel *m_avisoArchivos = nullptr;
    QLabel *m_aviso = nullptr;
    QRadioButton *m_todos = nullptr;
    QRadioButton *m_personas = nullptr;
    QLabel *m_notaFondo = nullptr;
    QListWidget *m_gente = nullptr;
    // The photo of the draft, empty for none. While it has a value, backdrops are off.
    std::optional<FeedImagenElegida> m_foto;
};

} // namespace

// Sends a recognition and, when it is of the employee-of-the-month type, also names that person
// with the message as the reason. Without the permission the recognition is still sent and the
// naming is left out.
void alReconocer(FeedModelo &m, const QString &uid, const QString &nombreReal, const QString &tipo, const QString &mensaje,
                 bool puedeNombrar)
{
    m.store().reconocer(uid, nombreReal, tipo, mensaje, m.miUid(), m.miNombre());
    if (tipo == QStringLiteral("EmpleadoMes") && puedeNombrar)
        m.directorio().nombrarEmpleadoDelMes(uid, mensaje);
}

// Returned without being opened; padre, if given, owns it.
QDialog *nuevaPublicacion(FeedModelo &m, const PiezasMuro &piezas, QWidget *padre)
{
    return new HojaComposer(m, piezas, padre);
}

// Sheet to recognise someone. The choices are built once from the directory, and nothing is sent
// until the main button is pressed with a colleague chosen.
QDialog *reconocer(FeedModelo &m, QWidget *padre)
{
    auto *h = new HojaMuro(QStringLiteral("hojaReconocer"), QStringLiteral("Reconocer a un compañero"),
                                  QStringLiteral("Reconocer"), padre);
    // Read once as the sheet is built; the same answer decides whether the type is listed and
    // whether the naming is carried out on sending.
    const bool puedeNombrar = m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes);
    auto *persona = new QComboBox(h);
    persona->setObjectName(QStringLiteral("persona"));
    // The first entry has an empty uid, which is how the button and the click handler recognise
    // that nobody is chosen.
    persona->addItem(QStringLiteral("Elige a un compañero…"), QString());
    for (const FeedMiembro &x : otrosMiembros(m))
        persona->addItem(x.puesto.isEmpty() ? x.nombre : x.nombre + QStringLiteral(" · ") + x.puesto, x.id);
    auto *tipo = new QComboBox(h);
    tipo->setObjectName(QStringLiteral("tipoReconocimiento"));
    for (const FeedTipoRecon &t : kFeedTiposRecon) {
        if (QString::fromUtf8(t.id) == QStringLiteral("EmpleadoMes") && !puedeNombrar)
            continue;
        tipo->addItem(QString::fromUtf8(t.emoji) + QStringLiteral("  ") + QString::fromUtf8(t.label), QString::fromUtf8(t.id));
    }
    auto *mensaje = campoTexto(h, QStringLiteral("¿Por qué lo reconoces? (opcional)"), kTopeTexto);
    mensaje->setObjectName(QStringLiteral("mensaje"));
    h->caja()->addWidget(persona);
    h->caja()->addWidget(tipo);
    h->caja()->addWidget(mensaje, 1);
    // Follows the entry's data, not its position, so going back to the placeholder turns the
    // button off again.
    QObject::connect(persona, &QComboBox::currentIndexChanged, h,
                     [h, persona] { h->botonPrincipal()->setEnabled(!persona->currentData().toString().isEmpty()); });
    // &m refers to the model itself, not to this function's parameter, so it stays usable after
    // the return. The widgets are captured as pointers and belong to the sheet, which is also the
    // connection's context.
    QObject::connect(h->botonPrincipal(), &QPushButton::clicked, h, [&m, h, persona, tipo, mensaje, puedeNombrar] {
        const QString uid = persona->currentData().toString();
        // Looked up at the click because a pointer into the directory should not be kept; it is
        // null if the person has left it meanwhile, and an empty name is passed then.
        const FeedMiembro *x = m.directorio().miembro(uid);
        if (uid.isEmpty())
            return;
        alReconocer(m, uid, x ? x->nombreReal : QString(), tipo->currentData().toString(), mensaje->toPlainText().trimmed(),
                    puedeNombrar);
        h->accept();
    });
    taHoja(h, TaHoja::mediana);
    return h;
}

// Sheet to choose or change the employee of the month, opened with the present one and the reason
// already filled in.
QDialog *nombrarEmpleado(FeedModelo &m, QWidget *padre)
{
    const std::optional<FeedMiembro> &actual = m.directorio().empleadoDelMes();
    auto *h = new HojaMuro(QStringLiteral("hojaNombrarEmpleado"),
                           QStringLiteral("Empleado de ") + m.mesActual(), QStringLiteral("Nombrar"), padre);
    auto *persona = new QComboBox(h);
    persona->setObjectName(QStringLiteral("persona"));
    persona->addItem(QStringLiteral("Elige a un compañero…"), QString());
    // Goes through all the members, me included, unlike the recognition sheet.
    for (const FeedMiembro &x : m.directorio().miembros()) {
        persona->addItem(x.puesto.isEmpty() ? x.nombre : x.nombre + QStringLiteral(" · ") + x.puesto, x.id);
        // The entry just added is the last one, so count() - 1 is its index.
        if (actual && actual->id == x.id)
            persona->setCurrentIndex(persona->count() - 1);
    }
    // A tighter limit than other fields, 1000 characters; a longer stored reason is cut as it is
    // filled in below.
    auto *razon = campoTexto(h, QStringLiteral("¿Por qué? (opcional)"), 1000);
    razon->setObjectName(QStringLiteral("razon"));
    if (actual)
        razon->setPlainText(actual->razonEmpleado);
    h->caja()->addWidget(persona);
    h->caja()->addWidget(razon, 1);
    // Set by hand for the opening state: the preselection above happened before the handler below
    // was connected, so no signal will do it.
    h->botonPrincipal()->setEnabled(!persona->currentData().toString().isEmpty());
    QObject::connect(persona, &QComboBox::currentIndexChanged, h,
                     [h, persona] { h->botonPrincipal()->setEnabled(!persona->currentData().toString().isEmpty()); });
    QObject::connect(h->botonPrincipal(), &QPushButton::clicked, h, [&m, h, persona, razon] {
        const QString uid = persona->currentData().toString();
        // The permission is asked again at the click, because it can change while the sheet is
        // open. Without it the sheet stays open and nothing is stored.
        if (uid.isEmpty() || !m.permisos().puedo(FeedPermiso::nombrarEmpleadoMes))
            return;
        m.directorio().nombrarEmpleadoDelMes(uid, razon->toPlainText().trimmed());
        h->accept();
    });
    taHoja(h, TaHoja::mediana);
    return h;
}

// Edits a post through a draft kept in the model: the fields start from textoEditFeed() and
// tituloEditFeed(), write each change back, and saving reads the model. The draft must therefore
// be loaded before this is called; p only tells whether there is a title and which post to save.
QDialog *editar(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    auto *h = new HojaMuro(QStringLiteral("hojaEditarPublicacion"), QStringLiteral("Editar publicación"),
                                  QStringLiteral("Guardar"), padre);
    auto *cuerpo = h->caja();
    QLineEdit *titulo = nullptr;
    // Only posts with a photo get a title field; for the rest the pointer stays null and is not
    // used again.
    if (p.conFoto()) {
        titulo = new QLineEdit(m.tituloEditFeed(), h);
        titulo->setObjectName(QStringLiteral("titulo"));
        titulo->setPlaceholderText(QStringLiteral("Título"));
        titulo->setMaxLength(300);
        cuerpo->addWidget(titulo);
        QObject::connect(titulo, &QLineEdit::textChanged, h, [&m](const QString &t) { m.ponerTituloEditFeed(t); });
    }
    auto *texto = campoTexto(h, QString(), kTopeTexto);
    texto->setObjectName(QStringLiteral("texto"));
    // Filled before the handler below is connected, so opening the sheet does not write to the
    // draft.
    texto->setPlainText(m.textoEditFeed());
    cuerpo->addWidget(texto, 1);
    h->botonPrincipal()->setEnabled(true);
    // Runs after the field's own cutting handler, so the draft receives the bounded text.
    QObject::connect(texto, &QPlainTextEdit::textChanged, h, [&m, texto] { m.ponerTextoEditFeed(texto->toPlainText()); });
    // p is a reference whose owner may be gone by the time the user saves; the click handler needs
    // its own copy.
    const FeedPost post = p;
    QObject::connect(h->botonPrincipal(), &QPushButton::clicked, h, [&m, h, post] {
        // For a post without a photo the title is passed as nullopt, which is distinct from an
        // empty title that the user has cleared.
        m.store().editar(post, m.textoEditFeed(), post.conFoto() ? std::optional<QString>(m.tituloEditFeed()) : std::nullopt);
        h->accept();
    });
    taHoja(h, TaHoja::mediana);
    return h;
}

namespace {

// The footer of the report sheet of a post or a story: when reports are looked at, and where
// its author can be blocked.
QString pieReporte(const QString &donde)
{
    // donde completes the sentence and needs its article: "la historia" gives "menú de la
    // historia."
    return QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el "
                          "menú de ") + donde + QLatin1Char('.');
}

} // namespace

// Fills the common report sheet with this post. The sheet calls enviar with the reason and notes,
// and only then does the store hear of it.
QDialog *reportar(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    // The callback runs long after this function has returned, so it captures a copy.
    const FeedPost post = p;
    ContenidoReporte c;
    c.objeto = QStringLiteral("hojaReportarPublicacion");
    c.titulo = QStringLiteral("Reportar publicación");
    // Uses the author's real name, looked up with the uid and the name stored in the post.
    c.cabecera = QStringLiteral("Publicación de ") + feedRotuloPersona(m.directorio().nombreReal(p.autorUid, p.autorReal));
    c.texto = p.contenido;
    c.pie = pieReporte(QStringLiteral("la publicación"));
    // Notes are trimmed here, so blanks alone arrive as an empty text.
    c.enviar = [&m, post](const QString &motivo, const QString &notas) {
        m.store().reportar(post, motivo, notas.trimmed(), m.miNombre());
    };
    return new HojaReportar(std::move(c), {}, padre);
}

// The same sheet for a story, sent through the stories' store, which also takes the reporter's
// uid. An empty story text, as a photo without caption has, is passed on as it is.
QDialog *reportarHistoria(FeedModelo &m, const FeedHistoria &h, QWidget *padre)
{
    const FeedHistoria historia = h;
    ContenidoReporte c;
    c.objeto = QStringLiteral("hojaReportarHistoria");
    c.titulo = QStringLiteral("Reportar historia");
    c.cabecera = QStringLiteral("Historia de ") + feedRotuloPersona(m.directorio().nombreReal(h.autorUid, h.autorReal));
    c.texto = h.texto;
    c.pie = pieReporte(QStringLiteral("la historia"));
    c.enviar = [&m, historia](const QString &motivo, const QString &notas) {
        m.historias().reportar(historia, motivo, notas.trimmed(), m.miUid(), m.miNombre());
    };
    return new HojaReportar(std::move(c), {}, padre);
}

// Asks before blocking or unblocking, depending on b.bloquear, and acts only on a yes. Unlike the
// sheets, the box is already open when it is returned, and it deletes itself on closing, so
// callers must not keep the pointer.
QMessageBox *confirmarBloqueo(FeedModelo &m, const FeedBloqueoPendiente &b, QWidget *padre)
{
    auto *caja = new QMessageBox(QMessageBox::Warning, b.pregunta(), b.pregunta(), QMessageBox::NoButton, padre);
    caja->setInformativeText(b.bloquear ? QStringLiteral("Dejarás de ver su contenido: publicaciones, comentarios e historias. "
                                                         "Puedes desbloquearlo cuando quieras.")
                                        : QStringLiteral("Volverás a ver su contenido y podrá escribirte de nuevo."));
    caja->setObjectName(QStringLiteral("confirmarBloqueo"));
    // Only blocking gets the destructive role; unblocking is an ordinary acceptance.
    QPushButton *si = b.bloquear ? caja->addButton(QStringLiteral("Bloquear"), QMessageBox::DestructiveRole)
                                 : caja->addButton(QStringLiteral("Desbloquear"), QMessageBox::AcceptRole);
    caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    // Callers may pass a temporary, as the story menu does, which is gone before the user answers.
    const FeedBloqueoPendiente pedido = b;
    QObject::connect(caja, &QMessageBox::finished, caja, [&m, caja, si, pedido] {
        // Compares the button itself, not a result code. Escape ends up as "Cancelar", the box's
        // reject button, and does nothing.
        if (caja->clickedButton() == static_cast<QAbstractButton *>(si)) {
            if (pedido.bloquear)
                m.bloqueos().bloquear(pedido.uid, pedido.nombre);
            else
                m.bloqueos().desbloquear(pedido.uid, pedido.nombre);
        }
    });
    caja->open();
    return caja;
}

// Sheet that sends a post to one of my chats. A store of its own loads the chats, llenar() redraws
// the list at each change of that store, and the main button depends on a row being selected.
QDialog *compartir(FeedModelo &m, const FeedPost &p, QWidget *padre)
{
    auto *h = new HojaMuro(QStringLiteral("hojaCompartirPublicacion"), QStringLiteral("Compartir en un chat"),
                                  QStringLiteral("Enviar"), padre);
    auto *cuerpo = h->caja();
    const FeedMiembro *yo = m.directorio().miembro(m.miUid());
    // A child of the sheet, so it goes away with it and each opening loads the chats anew.
    auto *chats = new FeedChatsStore(m.db(), h);
    // The member can be missing from the directory; the null test then makes this an ordinary
    // user, not an admin.
    chats->start(m.empresaId(), m.miUid(), yo && yo->rol == QStringLiteral("admin"));
    auto *buscar = new FeedCampoBusqueda(QStringLiteral("Buscar chats"), true, h);
    buscar->setObjectName(QStringLiteral("buscarChats"));
    h->caja()->addWidget(buscar);
    auto *lista = new QListWidget(h);
    lista->setObjectName(QStringLiteral("chats"));
    h->caja()->addWidget(lista, 1);
    // Filtering hides rows and does not remove them, so clearing the search brings them back
    // without asking the store. "ven" matches "Ventas", as case is ignored, and an empty search
    // hides nothing.
    QObject::connect(buscar, &QLineEdit::textChanged, lista, [lista](const QString &t) {
        const QString q = t.trimmed();
        for (int i = 0; i < lista->count(); ++i)
            lista->item(i)->setHidden(!q.isEmpty() && !lista->item(i)->text().contains(q, Qt::CaseInsensitive));
    });
    auto *estado = new QLabel(h);
    taEstilo(estado, TaEstilo::nota, TaColor::etiqueta2());
    cuerpo->addWidget(estado);
    // Rebuilds the list from the store while keeping what the user has done: the selected chat and
    // the search.
    auto llenar = [&m, chats, lista, estado, buscar] {
        // Remembered by id, as the items themselves are destroyed by clear() on the next step.
        const QString actual = lista->currentItem() ? lista->currentItem()->data(Qt::UserRole).toString() : QString();
        lista->clear();
        for (const FeedChatDestino &c : chats->chats()) {
            auto *it = new QListWidgetItem(TaIconos::icono(c.simbolo, TaColor::etiqueta2().actual(), 16),
                                           c.tituloVisible(m.directorio()), lista);
            it->setData(Qt::UserRole, c.id);
            // New rows start out visible, so the present search has to be applied to them here;
            // the search handler runs only when the text changes.
            const QString q = buscar->text().trimmed();
            it->setHidden(!q.isEmpty() && !it->text().contains(q, Qt::CaseInsensitive));
            // If the chat is gone from the list no row matches, nothing is selected, and the main
            // button stays off.
            if (c.id == actual)
                lista->setCurrentItem(it);
        }
        // One line for four cases, in order of weight: the error, loading, no chats, and nothing
        // to say. An error therefore shows even while loading is still reported.
        estado->setText(chats->error() ? *chats->error()
                        : chats->cargando() ? QStringLiteral("Cargando chats…")
                        : chats->chats().isEmpty() ? QStringLiteral("No tienes chats donde compartirla.")
                                                   : QString());
    };
    QObject::connect(chats, &FeedChatsStore::cambio, h, llenar);
    // start() ran before the signal was connected, so this first call shows whatever the store
    // already holds.
    llenar();
    // clear() drops the current item and raises this with null, so a refresh turns the button off
    // until the selection is restored.
    QObject::connect(lista, &QListWidget::currentItemChanged, h,
                     [h](QListWidgetItem *it) { h->botonPrincipal()->setEnabled(it != nullptr); });
    const FeedPost post = p;
    QObject::connect(h->botonPrincipal(), &QPushButton::clicked, h, [&m, h, lista, post] {
        if (!lista->currentItem())
            return;
        m.store().compartir(post, lista->currentItem()->data(Qt::UserRole).toString(), m.miUid(), m.miNombre());
        h->accept();
    });
    taHoja(h, TaHoja::mediana);
    return h;
}

// Sheet for a story made of text on a colour or of a photo with an optional caption. A text story
// closes the sheet at once; a photo story keeps it open until the upload has ended, and the
// store's cambio signal decides what happens then.
QDialog *nuevaHistoria(FeedModelo &m, QWidget *padre)
{
    auto *h = new HojaMuro(QStringLiteral("hojaNuevaHistoria"), QStringLiteral("Nueva historia"),
                                  QStringLiteral("Publicar"), padre);
    auto *cuerpo = h->caja();
    auto *texto = campoTexto(h, QStringLiteral("Escribe algo (dura 24 horas)"), kTopeHistoria);
    texto->setObjectName(QStringLiteral("texto"));
    cuerpo->addWidget(texto, 1);
    auto *fila = new QHBoxLayout;
    auto *colores = new QButtonGroup(h);
    for (int i = 0; i < int(kColoresHistoria.size()); ++i) {
        auto *b = new Muestra(taQColor(kColoresHistoria[i]), QColor(), h);
        b->setObjectName(QStringLiteral("color%1").arg(i));
        colores->addButton(b, i);
        fila->addWidget(b);
        // A QButtonGroup is exclusive by default, so checking the first swatch here means there is
        // a colour from the start.
        if (i == 0)
            b->setChecked(true);
    }
    fila->addStretch(1);
    auto *foto = new QPushButton(TaIconos::icono(QStringLiteral("photo"), TaColor::marca().actual(), 16), QStringLiteral("Foto…"), h);
    foto->setObjectName(QStringLiteral("elegirFoto"));
    foto->setAutoDefault(false);
    fila->addWidget(foto);
    cuerpo->addLayout(fila);
    auto *aviso = new QLabel(h);
    aviso->setObjectName(QStringLiteral("aviso"));
    aviso->setWordWrap(true);
    taEstilo(aviso, TaEstilo::nota, TaColor::rojo());
    cuerpo->addWidget(aviso);
    // The chosen photo and the publishing flag are shared by several lambdas that outlive this
    // function, so they live on the heap and go when the last lambda does.
    auto elegida = std::make_shared<std::optional<FeedImagenElegida>>();
    auto publicando = std::make_shared<bool>(false);
    // The main button needs text or a photo, and no upload running, whether it was started here or
    // elsewhere through the same store. The photo button doubles as the display of the chosen
    // file's name.
    auto actualizar = [h, texto, elegida, foto, publicando, &m] {
        h->botonPrincipal()->setEnabled(!*publicando && !m.historias().subiendoFoto()
                                        && (!texto->toPlainText().trimmed().isEmpty() || elegida->has_value()));
        foto->setText(elegida->has_value() ? (*elegida)->nombre : QStringLiteral("Foto…"));
    };
    QObject::connect(texto, &QPlainTextEdit::textChanged, h, actualizar);
    // Same course as in the composer: a file that is not an image or cannot be read leaves a
    // notice and the earlier photo; a good one replaces it.
    const auto fotoElegida = [h, elegida, aviso, actualizar](const QString &archivo) {
        if (archivo.isEmpty())
            return;
        const QString nombre = QFileInfo(archivo).fileName();
        if (!feedEsImagen(archivo)) {
            aviso->setText(QStringLiteral("«") + nombre + QStringLiteral("» no es una imagen."));
            return;
        }
        QPointer<QDialog> hp(h);
        // State goes in as parameters, which the coroutine's frame keeps; captures would die with
        // this temporary lambda before the file is read.
        [](QPointer<QDialog> hp, QString archivo, QString nombre, std::shared_ptr<std::optional<FeedImagenElegida>> elegida,
           QLabel *aviso, std::function<void()> actualizar) -> QCoro::Task<void> {
            const std::optional<FeedImagenElegida> img = co_await feedImagenDeArchivo(archivo);
            // aviso and the widgets inside actualizar belong to the sheet, so they must not be
            // touched once it is gone.
            if (!hp)
                co_return;
            if (!img)
                aviso->setText(QStringLiteral("No se pudo leer «") + nombre + QStringLiteral("». Puede estar dañada."));
            else {
                aviso->clear();
                *elegida = img;
            }
            actualizar();
        }(hp, archivo, nombre, elegida, aviso, actualizar);
    };
    QObject::connect(foto, &QPushButton::clicked, h, [h, fotoElegida] {
        auto *d = new QFileDialog(h, QStringLiteral("Elegir una foto"), QString(),
                                  QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"));
        d->setFileMode(QFileDialog::ExistingFile);
        d->setAttribute(Qt::WA_DeleteOnClose);
        TaCarpetaDialogo::preparar(d, TaClaseArchivo::imagenes);
        QObject::connect(d, &QFileDialog::fileSelected, h, fotoElegida);
        d->open();
    });
    // A photo story closes the sheet once its upload ended well; a failure keeps it open.
    QObject::connect(&m.historias(), &FeedHistoriasStore::cambio, h, [&m, h, publicando, aviso, actualizar] {
        // cambio also fires for stories unrelated to this sheet. The flag tells that an upload was
        // started here, and subiendoFoto() being false tells that it has ended; only both together
        // count as a result.
        if (*publicando && !m.historias().subiendoFoto()) {
            *publicando = false;
            // On failure the flag is already down, so the user can read the notice and press
            // "Publicar" again with the same photo and caption.
            if (m.historias().errorFoto())
                aviso->setText(*m.historias().errorFoto());
            else
                h->accept();
        }
        // Runs for other changes too, because an upload that starts or ends elsewhere also decides
        // whether the button is on.
        actualizar();
    });
    QObject::connect(h->botonPrincipal(), &QPushButton::clicked, h, [&m, h, texto, colores, elegida, publicando, actualizar] {
        const QString t = texto->toPlainText().trimmed();
        // A photo takes precedence: the text becomes its caption and the chosen colour is not
        // used.
        if (elegida->has_value()) {
            *publicando = true;
            // The flag has to be up before this call, since the cambio handler ignores an upload's
            // end while it is down.
            m.historias().crearImagen(**elegida, t, m.miUid(), m.miNombre());
            actualizar();
            return;
        }
        if (t.isEmpty())
            return;
        // checkedId() is -1 when nothing is checked; max() then falls back to the first colour
        // instead of reading outside the array.
        m.historias().crearTexto(t, qint64(kColoresHistoria[std::max(0, colores->checkedId())]), m.miUid(), m.miNombre());
        h->accept();
    });
    taHoja(h, TaHoja::mediana);
    actualizar();
    return h;
}

namespace {

// One story at a time: its colour with its text, or its photo with the caption.
class VisorHistorias : public QDialog {
public:
    // Lays out the fixed parts; the texts, the page of the stack and the footer's visible items
    // are left to mostrar(). Which person's stories appear is decided by the model's selection,
    // not by an argument.
    VisorHistorias(FeedModelo &m, QWidget *padre) : QDialog(padre), m_m(m)
    {
        setObjectName(QStringLiteral("hojaHistorias"));
        setWindowTitle(QStringLiteral("Historias"));
        taHojaDeVentana(this);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // The sheet's header, a divider, the viewer, a divider and the footer with "Cerrar".
        auto *cabecera = new FeedCabeceraHoja(QStringLiteral("Historias"), QStringLiteral("Duran 24 horas. Usa ← y → para pasar."),
                                              QStringLiteral("circle.dashed.inset.filled"), this);
        auto *margenCabecera = new QVBoxLayout;
        margenCabecera->setContentsMargins(20, 20, 20, 12);
        margenCabecera->addWidget(cabecera);
        v->addLayout(margenCabecera);
        v->addWidget(new TaSeparador(Qt::Horizontal, this));
        m_autor = new QLabel(this);
        m_autor->setObjectName(QStringLiteral("autorHistoria"));
        m_autor->setContentsMargins(16, 12, 16, 4);
        taEstilo(m_autor, TaEstilo::titulo3);
        v->addWidget(m_autor);
        m_pila = new QStackedWidget(this);
        m_texto = new QLabel(this);
        m_texto->setObjectName(QStringLiteral("textoHistoria"));
        m_texto->setWordWrap(true);
        m_texto->setAlignment(Qt::AlignCenter);
        // Keeps a story's text literal: characters such as < and & are shown, not read as markup.
        m_texto->setTextFormat(Qt::PlainText);
        m_texto->setMargin(28);
        QFont f = taFuente(TaEstilo::titulo1);
        m_texto->setFont(f);
        m_pila->addWidget(m_texto);
        m_foto = new QWidget(this);
        // Gives the photo page a layout that mostrar() later reaches through m_foto->layout().
        new QVBoxLayout(m_foto);
        m_pila->addWidget(m_foto);
        m_pila->setContentsMargins(16, 0, 16, 0);
        v->addWidget(m_pila, 1);
        v->addSpacing(8);
        auto *fila = new QHBoxLayout;
        m_anterior = new QPushButton(QStringLiteral("Anterior"), this);
        m_anterior->setObjectName(QStringLiteral("anterior"));
        m_siguiente = new QPushButton(QStringLiteral("Siguiente"), this);
        m_siguiente->setObjectName(QStringLiteral("siguiente"));
        m_posicion = new QLabel(this);
        taEstilo(m_posicion, TaEstilo::nota, TaColor::etiqueta2());
        auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
        cerrar->setObjectName(QStringLiteral("cerrar"));
        // Who saw it (the author opens the list; everybody sees the count), the author's "Eliminar",
        // everybody else's "Más" (report, block), and when it expires.
        m_vistas = new QToolButton(this);
        m_vistas->setObjectName(QStringLiteral("vistasHistoria"));
        m_vistas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_vistas->setIcon(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 16));
        m_vistas->setAutoRaise(true);
        m_vistas->setPopupMode(QToolButton::InstantPopup);
        m_vistas->setCursor(Qt::PointingHandCursor);
        m_vistas->setMenu(new QMenu(m_vistas));
        // The names are looked up as the menu opens, not on every redraw, and belong to the story
        // then on screen.
        connect(m_vistas->menu(), &QMenu::aboutToShow, this, [this] { llenarVistas(m_vistas->menu()); });
        m_ojo = new QLabel(this);
        m_ojo->setObjectName(QStringLiteral("ojoVistas"));
        m_ojo->setPixmap(TaIconos::icono(QStringLiteral("eye"), TaColor::etiqueta2().actual(), 14).pixmap(14, 14));
        m_cuentaVistas = new QLabel(this);
        m_cuentaVistas->setObjectName(QStringLiteral("cuentaVistas"));
        taEstilo(m_cuentaVistas, TaEstilo::nota, TaColor::etiqueta2());
        m_eliminar = new QPushButton(TaIconos::icono(QStringLiteral("trash"), TaColor::rojo().actual(), 16),
                                     QStringLiteral("Eliminar"), this);
        m_eliminar->setObjectName(QStringLiteral("eliminarHistoria"));
        // Keeps Enter from reaching the delete button as one of the dialog's automatic defaults.
        m_eliminar->setAutoDefault(false);
        m_mas = new QToolButton(this);
        m_mas->setObjectName(QStringLiteral("masHistoria"));
        m_mas->setText(QStringLiteral("Más"));
        m_mas->setToolTip(QStringLiteral("Reportar la historia o bloquear a quien la publicó"));
        m_mas->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_mas->setIcon(TaIconos::icono(QStringLiteral("ellipsis.circle"), TaColor::etiqueta2().actual(), 16));
        m_mas->setPopupMode(QToolButton::InstantPopup);
        m_mas->setCursor(Qt::PointingHandCursor);
        m_mas->setMenu(new QMenu(m_mas));
        // Rebuilt at each opening, so the block entry reflects whether the author is blocked at
        // that time.
        connect(m_mas->menu(), &QMenu::aboutToShow, this, [this] { llenarMas(m_mas->menu()); });
        m_expira = new QLabel(this);
        m_expira->setObjectName(QStringLiteral("expiraHistoria"));
        taEstilo(m_expira, TaEstilo::nota, TaColor::etiqueta2());
        fila->addWidget(m_anterior);
        fila->addWidget(m_siguiente);
        fila->addWidget(m_posicion);
        fila->addStretch(1);
        fila->addWidget(m_vistas);
        fila->addWidget(m_ojo);
        fila->addWidget(m_cuentaVistas);
        fila->addWidget(m_eliminar);
        fila->addWidget(m_mas);
        fila->addWidget(m_expira);
        connect(m_eliminar, &QPushButton::clicked, this, [this] { preguntarBorrado(); });
        fila->setContentsMargins(16, 0, 16, 12);
        v->addLayout(fila);
        v->addWidget(new TaSeparador(Qt::Horizontal, this));
        auto *pie = new QHBoxLayout;
        pie->setContentsMargins(20, 20, 20, 20);
        pie->addStretch(1);
        pie->addWidget(cerrar);
        v->addLayout(pie);
        connect(m_anterior, &QPushButton::clicked, this, [this] { mover(-1); });
        connect(m_siguiente, &QPushButton::clicked, this, [this] { mover(1); });
        connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
        // The store can change at any moment while the window is open, by a view, a deletion or an
        // expiry it reports; the whole viewer is simply drawn again.
        connect(&m.historias(), &FeedHistoriasStore::cambio, this, [this] { mostrar(); });
        taHoja(this, TaHoja::grande);
        // Only now do all the member pointers have a value, and mostrar() relies on that.
        mostrar();
    }

protected:
    // Takes the arrows that the header's subtitle announces and leaves the other keys, Escape
    // among them, to QDialog.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Left)
            mover(-1);
        else if (e->key() == Qt::Key_Right)
            mover(1);
        else
            QDialog::keyPressEvent(e);
    }

private:
    // Reads the selection and the store at each call, so a group that has disappeared comes back
    // as empty. The copy it returns stays intact while the store changes.
    std::optional<FeedGrupoHistorias> grupo() const
    {
        if (!m_m.selHistoria())
            return std::nullopt;
        for (const FeedGrupoHistorias &g : m_m.historias().grupos())
            if (g.id == *m_m.selHistoria())
                return g;
        return std::nullopt;
    }
    void mover(int paso)
    {
        const std::optional<FeedGrupoHistorias> g = grupo();
        if (!g)
            return;
        // No wrapping at the ends: from the first story a step of -1 gives -1, which is clamped to
        // 0 and shows the same story again.
        m_indice = std::clamp(m_indice + paso, 0, int(g->historias.size()) - 1);
        mostrar();
    }
    // The one method that turns model state into the window's contents. Everything else changes
    // the index or the store and then ends up here, so it sets each varying widget without
    // assuming what it showed before.
    void mostrar()
    {
        const std::optional<FeedGrupoHistorias> g = grupo();
        if (!g || g->historias.isEmpty()) {
            m_autor->setText(QStringLiteral("Selecciona una historia"));
            m_texto->setText(QStringLiteral("Elige a alguien de la lista para ver sus historias de las últimas 24 horas."));
            // The label is shared with the text stories, whose style would otherwise colour this
            // message.
            m_texto->setStyleSheet(QString());
            m_pila->setCurrentWidget(m_texto);
            m_anterior->setEnabled(false);
            m_siguiente->setEnabled(false);
            m_posicion->clear();
            // Clears what the menus and the delete question act on, so they have no stale story to
            // work with.
            m_actual.reset();
            for (QWidget *w : std::initializer_list<QWidget *>{m_vistas, m_ojo, m_cuentaVistas, m_eliminar, m_mas, m_expira})
                w->hide();
            return;
        }
        // Deletions can shorten the group under the index: position 2 of a group now holding two
        // stories becomes 1.
        m_indice = std::clamp(m_indice, 0, int(g->historias.size()) - 1);
        // Points into this call's own copy of the group, so marking the view below cannot pull it
        // away.
        const FeedHistoria &h = g->historias.at(m_indice);
        m_actual = h;
        // One's own group reads "Tu historia", as its ring in the bar.
        m_autor->setText(g->id == m_m.miUid() ? QStringLiteral("Tu historia") : m_m.directorio().nombreVisible(g->id, g->autorReal));
        const bool mia = h.autorUid == m_m.miUid();
        const qsizetype n = h.vistas.size();
        // The singular only for exactly one: "1 vista", but "0 vistas" and "2 vistas".
        m_vistas->setText(QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("vista") : QStringLiteral("vistas")));
        m_vistas->setToolTip(QStringLiteral("Quién la vio"));
        m_cuentaVistas->setText(QString::number(n));
        m_cuentaVistas->setToolTip(QStringLiteral("%1 personas la vieron").arg(n));
        m_vistas->setVisible(mia);
        m_eliminar->setVisible(mia);
        m_cuentaVistas->setVisible(!mia);
        m_ojo->setVisible(!mia);
        m_ojo->setToolTip(m_cuentaVistas->toolTip());
        m_mas->setVisible(!mia);
        m_expira->setVisible(h.expira.has_value());
        if (h.expira)
            m_expira->setText(QStringLiteral("Expira ") + fmtHoraMensaje(*h.expira));
        // The index counts from 0 and the label from 1: index 0 of three stories reads "1 de 3".
        m_posicion->setText(QStringLiteral("%1 de %2").arg(m_indice + 1).arg(g->historias.size()));
        m_anterior->setEnabled(m_indice > 0);
        m_siguiente->setEnabled(m_indice + 1 < g->historias.size());
        if (h.url.isEmpty()) {
            // The stored colour gets full alpha, so 0x0011998E turns into 0xFF11998E and the style
            // sheet receives "#11998e". A stored 0 means the blue default is used.
            const QColor c = taQColor(quint32(h.bg ? (0xFF000000u | quint32(h.bg)) : 0xFF1F7AE0u));
            m_texto->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 12px; }").arg(c.name()));
            m_texto->setText(h.texto.left(kTopeHistoria));
            m_pila->setCurrentWidget(m_texto);
        } else if (m_urlMostrada != h.url) {
            // Remembering the address keeps redraws of the same photo from building, and loading,
            // it again. The page also survives while text stories are shown in between.
            m_urlMostrada = h.url;
            QLayout *l = m_foto->layout();
            while (QLayoutItem *it = l->takeAt(0)) {
                // Removing the item from the layout does not remove its widget from the page, so
                // both are deleted.
                delete it->widget();
                delete it;
            }
            auto *respaldo = new QLabel(QStringLiteral("Cargando…"));
            respaldo->setAlignment(Qt::AlignCenter);
            l->addWidget(feedFotoHistoria(h.url, respaldo, m_foto));
            if (!h.texto.isEmpty()) {
                auto *pie = new QLabel(h.texto.left(kTopeHistoria), m_foto);
                pie->setWordWrap(true);
                pie->setTextFormat(Qt::PlainText);
                l->addWidget(pie);
            }
            m_pila->setCurrentWidget(m_foto);
        } else
            m_pila->setCurrentWidget(m_foto);
        // Others' stories count as seen by being drawn. The test on the list of viewers stops this
        // at the first time; redraws would otherwise mark it again.
        if (!h.vistas.contains(m_m.miUid()) && h.autorUid != m_m.miUid())
            m_m.historias().marcarVista(h);
    }

    // "La vieron": the names sorted without regard to case, or that nobody did yet.
    void llenarVistas(QMenu *menu)
    {
        // The menu owns its actions, so clearing it deletes the rows of the last opening.
        menu->clear();
        menu->addSection(QStringLiteral("La vieron"));
        if (!m_actual)
            return;
        QList<std::pair<QString, QString>> filas;
        for (const QString &uid : m_actual->vistas)
            filas.append({uid, m_m.directorio().nombre(uid)});
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Compares through the locale's collation, so accented names fall where readers expect
        // them; stable, so equal names keep the order of the list of viewers.
        std::stable_sort(filas.begin(), filas.end(), [&c](const auto &a, const auto &b) { return c.compare(a.second, b.second) < 0; });
        if (filas.isEmpty())
            menu->addAction(QStringLiteral("Nadie la ha visto todavía."))->setEnabled(false);
        for (const auto &[uid, nombre] : filas) {
            QAction *a = menu->addAction(nombre);
            // The row keeps the uid because the name alone may not be unique.
            a->setData(uid);
            a->setEnabled(false);   // a name, nothing to do
        }
    }
    void llenarMas(QMenu *menu)
    {
        menu->clear();
        if (!m_actual)
            return;
        // The actions take this copy, as m_actual can change between opening the menu and using
        // the sheet it leads to.
        const FeedHistoria h = *m_actual;
        QAction *reportar = menu->addAction(TaIconos::icono(QStringLiteral("flag"), TaColor::rojo().actual(), 16),
                                            QStringLiteral("Reportar historia"));
        reportar->setObjectName(QStringLiteral("reportarHistoria"));
        connect(reportar, &QAction::triggered, this, [this, h] { reportarHistoria(m_m, h, this)->open(); });
        // An author without a uid is never taken as blocked.
        const bool bloqueado = !h.autorUid.isEmpty() && m_m.bloqueos().bloqueados().contains(h.autorUid);
        const QString nombre = m_m.directorio().nombreReal(h.autorUid, h.autorReal);
        QAction *bloquear = menu->addAction(TaIconos::icono(QStringLiteral("hand.raised"), TaColor::rojo().actual(), 16),
                                            (bloqueado ? QStringLiteral("Desbloquear a ") : QStringLiteral("Bloquear a "))
                                                + feedRotuloPersona(nombre));
        bloquear->setObjectName(QStringLiteral("bloquearAutor"));
        connect(bloquear, &QAction::triggered, this, [this, h, nombre, bloqueado] {
            // The third value is the wanted state, the opposite of the present one: a blocked
            // author produces a request with bloquear false.
            confirmarBloqueo(m_m, FeedBloqueoPendiente{h.autorUid, nombre, !bloqueado}, this);
        });
    }
    void preguntarBorrado()
    {
        if (!m_actual)
            return;
        // Copied out now, so that a redraw behind the open question cannot change which story gets
        // deleted.
        const QString id = m_actual->id;
        auto *caja = new QMessageBox(QMessageBox::Question, QStringLiteral("¿Eliminar esta historia?"),
                                     QStringLiteral("¿Eliminar esta historia?"), QMessageBox::NoButton, this);
        caja->setObjectName(QStringLiteral("confirmarBorradoHistoria"));
        caja->setInformativeText(QStringLiteral("Desaparecerá para todos de inmediato."));
        QPushButton *si = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
        caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        connect(caja, &QMessageBox::finished, this, [this, caja, si, id] {
            // Closing the box in any way other than clicking "Eliminar" leaves the story alone.
            if (caja->clickedButton() != static_cast<QAbstractButton *>(si))
                return;
            m_m.historias().eliminar(id);
            // After a deletion positions have shifted, so the viewer goes back to the first story;
            // mostrar() handles the case of none left.
            m_indice = 0;
            mostrar();
        });
        caja->open();
    }

    FeedModelo &m_m;
    QLabel *m_autor;
    QStackedWidget *m_pila;
    QLabel *m_texto;
    QWidget *m_foto;
    QPushButton *m_anterior;
    QPushButton *m_siguiente;
    QLabel *m_posicion;
    QToolButton *m_vistas;
    QLabel *m_ojo;
    QLabel *m_cuentaVistas;
    QPushButton *m_eliminar;
    QToolButton *m_mas;
    QLabel *m_expira;
    // What is on screen, for code that runs outside mostrar(); empty when the prompt to choose
    // someone is shown.
    std::optional<FeedHistoria> m_actual;
    int m_indice = 0;
    // Tells which photo the page holds, not which story is shown, so it keeps its value during
    // text stories.
    QString m_urlMostrada;
};

} // namespace

// Built ready to use but not opened; ownership goes to padre through Qt's parent link.
QDialog *verHistorias(FeedModelo &m, QWidget *padre) { return new VisorHistorias(m, padre); }

} // namespace HojasMuro

// One row for a file being uploaded: icon, name, state, progress, retry and remove. The row only
// displays and forwards clicks to the two callbacks; it shares ownership of the file, so the file
// lasts as long as the row that listens to it.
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
    // Ignored makes the layout disregard the name's own length, so a very long file name cannot
    // widen the sheet.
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
    // A thousand steps, so the 0 to 1 progress moves in tenths of a percent.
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
    // The button shows only an icon, so screen readers need this name.
    m_quitar->setAccessibleName(QStringLiteral("Quitar"));
    m_quitar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_quitar->setAutoRaise(true);
    m_quitar->setCursor(Qt::PointingHandCursor);
    h->addWidget(m_quitar);
    connect(m_reintentar, &QToolButton::clicked, this, [reintentar = std::move(reintentar)] {
        // Calling an empty std::function throws, so a row made without a callback simply ignores
        // the click.
        if (reintentar)
            reintentar();
    });
    connect(m_quitar, &QToolButton::clicked, this, [quitar = std::move(quitar)] {
        if (quitar)
            quitar();
    });
    // The file reports its own changes, so progress moves without the composer redrawing its whole
    // list.
    connect(m_archivo.get(), &FeedArchivoMuro::cambio, this, &FeedFilaArchivoSubiendo::refrescar);
    refrescar();
}

// Redraws the row from the file's present state. Called at the end of the constructor, on the
// file's own signal, and by the composer when it goes through its files.
void FeedFilaArchivoSubiendo::refrescar()
{
    const FeedArchivoMuro &a = *m_archivo;
    const FeedTinte tinte = feedColorArchivo(a.familia());
    // The tint is picked at each refresh, from the pair for light and dark appearance.
    m_icono->setPixmap(TaIconos::icono(feedSimboloFamilia(a.familia()), taQColor(TaApariencia::compartida().oscuro() ? tinte.oscuro : tinte.claro), 20)
                           .pixmap(20, 20));
    const QString nombre = a.nombre();
    const int ancho = m_nombre->width() > 0 ? m_nombre->width() : 360;
    // Cut in the middle so that the beginning and the extension both stay readable; the tooltip
    // carries the full name.
    m_nombre->setText(m_nombre->fontMetrics().elidedText(nombre, Qt::ElideMiddle, ancho));
    m_nombre->setToolTip(nombre);
    m_estado->setText(a.estado());
    // The style is applied again each time because its colour depends on the error: red with one,
    // secondary grey without.
    taEstilo(m_estado, TaEstilo::leyenda2, a.error() ? TaColor::rojo() : TaColor::etiqueta2());
    const std::optional<double> p = a.progreso();
    m_barra->setVisible(p.has_value());
    // Without a progress value the bar is hidden and left alone. Otherwise 0.4567 becomes 456.7
    // and is rounded to 457 of 1000.
    if (p)
        m_barra->setValue(int(std::lround(*p * 1000)));
    m_reintentar->setVisible(a.puedeReintentar());
    m_reintentar->setIcon(TaIconos::icono(QStringLiteral("arrow.clockwise"), TaColor::marca().actual(), 14));
    m_reintentar->setToolTip(QStringLiteral("Volver a subir «%1»").arg(nombre));
    m_quitar->setIcon(TaIconos::icono(QStringLiteral("xmark.circle.fill"), TaColor::rojo().actual(), 16));
    // Before the upload is done, the same button also cancels it, and the text says so.
    m_quitar->setToolTip(a.hecho() ? QStringLiteral("Quitar el archivo") : QStringLiteral("Cancelar y quitar el archivo"));
}

// Header of a sheet: a symbol on a coloured tile with a title and an optional subtitle beside it.
// The labels are real widgets, while the tile is painted in paintEvent(), so the layout only
// reserves its space.
FeedCabeceraHoja::FeedCabeceraHoja(const QString &titulo, const QString &subtitulo, const QString &icono, QWidget *parent)
    : QWidget(parent), m_icono(icono)
{
    setObjectName(QStringLiteral("cabeceraHoja"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // The 32 must match the tile's width in paintEvent(); the text then starts at 44.
    h->addSpacing(32 + 12);   // the tile, painted, and the gap after it
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    m_titulo = new QLabel(titulo, this);
    m_titulo->setObjectName(QStringLiteral("tituloHoja"));
    m_titulo->setTextFormat(Qt::PlainText);
    taEstilo(m_titulo, TaEstilo::encabezado);
    v->addWidget(m_titulo);
    m_subtitulo = new QLabel(subtitulo, this);
    m_subtitulo->setObjectName(QStringLiteral("subtituloHoja"));
    m_subtitulo->setTextFormat(Qt::PlainText);
    m_subtitulo->setWordWrap(true);
    taEstilo(m_subtitulo, TaEstilo::nota, TaColor::etiqueta2());
    // Hidden when empty, so that a header with a title alone takes no extra line or spacing.
    m_subtitulo->setVisible(!subtitulo.isEmpty());
    v->addWidget(m_subtitulo);
    h->addLayout(v, 1);
    // A single line of text can be lower than the tile, which would then be clipped.
    setMinimumHeight(32);
}

void FeedCabeceraHoja::paintEvent(QPaintEvent *)
{
    // The symbol, white, on the brand gradient from the top leading to the bottom trailing corner.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred vertically beside the text: in a header 50 high the tile starts at 9.
    const QRectF tile(0, (height() - 32) / 2.0, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(TaGradiente::lineal(TaGradiente::paradasCard(), tile.topLeft(), tile.bottomRight()));
    p.drawRoundedRect(tile, 10, 10);
    // The symbol is 18 wide in a tile of 32, so an offset of 7 on both axes centres it.
    p.drawPixmap(QPointF(tile.left() + 7, tile.top() + 7), TaIconos::icono(m_icono, Qt::white, 18).pixmap(18, 18));
}
