/*
 * Builds the profile form and keeps it in step with the settings store in both directions. What
 * the user changes goes through editar, which puts a modified copy of the draft into the store;
 * the store's cambio signal runs sincronizar, which writes draft and profile back into the
 * widgets. m_sincronizando breaks the circle by making editar ignore signals caused by that
 * writing, and fields are compared before they are written so the cursor stays put while typing.
 * The company rows are read-only, and their order is shared between the constructor and
 * sincronizar.
 */
#include "settings/perfil/AjustesPerfilFormulario.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/perfil/AjustesEditorEstado.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFilas.h"
#include "settings/piezas/AjustesPanel.h"
#include "settings/tiendas/AjustesStore.h"

#include "gate/PuertaHoja.h"
#include "theme/controles/TaCampoTelefono.h"
#include "theme/controles/TaRuedaConFoco.h"
#include "theme/controles/TaSelectorPais.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaInterruptor.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSinAsignar = QStringLiteral("Sin asignar");

// The label column of a labelled row: 190 wide where the row has room, down to what its label
// needs (and no less than 120) where it has not, so that in a pane of a window at its least width
// the controls keep their own least width within the pane.
class ColumnaEtiqueta : public QWidget {
public:
    static constexpr int kAncho = 190, kMenor = 120;
    explicit ColumnaEtiqueta(AjustesEtiqueta *etiqueta, QWidget *padre) : QWidget(padre)
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        etiqueta->setParent(this);
        v->addWidget(etiqueta);
        setMaximumWidth(kAncho);
    }
    // Hint and maximum are both 190, so labels line up from row to row where there is room, and
    // extra width goes to the control.
    QSize sizeHint() const override { return {kAncho, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override
    {
        // The floor of 120 applies to short labels: one that needs 80 still gets 120, one that
        // needs 150 gets 150.
        const QSize m = QWidget::minimumSizeHint();
        return {std::max(kMenor, m.width()), m.height()};
    }
};

// A labelled row whose control takes the width left by the label; in a row too narrow for both
// side by side with room to type (a pane of a window at its least width), the control goes under
// its label, across the row.
QWidget *campo(const QString &icono, const TaColor &color, const QString &titulo, QWidget *control)
{
    auto *etiqueta = new AjustesEtiqueta(icono, color, titulo, std::nullopt, false);
    // Adds up to 353: the label column's least width of 120, 200 for the control, and 33 of
    // spacing. A change to kMenor moves the threshold with it.
    constexpr int kApilarBajo = 12 + ColumnaEtiqueta::kMenor + 9 + 200 + 12;
    return new AjustesFilaApilable(new ColumnaEtiqueta(etiqueta, nullptr), 0, Qt::AlignTop, control, 1, {},
                                   [] { return kApilarBajo; }, true);
}

// Starts hidden, so an empty notice takes no room in the section; sincronizar or
// ponerTelefonoIncompleto shows it when there is something to say.
QLabel *notaRoja(const QString &nombre)
{
    QLabel *l = taEtiqueta(QString(), TaEstilo::leyenda2, AjustesTono::rojo());
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setContentsMargins(12, 0, 12, 4);
    l->hide();
    return l;
}

} // namespace

AjustesCampoCreciente::AjustesCampoCreciente(int minimo, int maximo, bool conSaltos, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_minimo(minimo)
    , m_maximo(maximo)
    , m_conSaltos(conSaltos)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &AjustesCampoCreciente::ajustarAlto);
    // The number of wrapped lines can change without the text changing, for instance at a new
    // width, and textChanged would miss that.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AjustesCampoCreciente::ajustarAlto);
    ajustarAlto();
}

void AjustesCampoCreciente::ponerTexto(const QString &texto)
{
    // setPlainText moves the cursor to the start and clears the undo history, so writing back the
    // text just typed would disturb the user after each key.
    if (toPlainText() != texto)
        setPlainText(texto);
}

int AjustesCampoCreciente::lineasVisibles() const
{
    int lineas = 0;
    if (document()->isEmpty() && !placeholderText().isEmpty()) {
        // Empty, it shows its example whole, in as many lines as it takes at the field's width.
        const int ancho = viewport()->width() - int(document()->documentMargin() * 2);
        // With no usable width yet the count stays 0 and the clamp below turns it into the
        // minimum. The rectangle is made very tall so that only its width decides the wrapping.
        if (ancho > 0)
            lineas = fontMetrics().boundingRect(QRect(0, 0, ancho, 1 << 20), Qt::TextWordWrap, placeholderText()).height() /
                     std::max(1, fontMetrics().lineSpacing());
    } else {
        // A block is a paragraph and may wrap into several lines; one that is not laid out yet
        // reports 0 and is counted as 1.
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            lineas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    }
    // Beyond the maximum the field stops growing and scrolls: with limits 2 and 6, one line gives
    // 2, four give 4 and nine give 6.
    return std::clamp(lineas, m_minimo, m_maximo);
}

void AjustesCampoCreciente::ajustarAlto()
{
    // For example, 3 lines of 16 pixels with a document margin of 4 and contents margins of 1
    // above and below give 48 + 10 + 2 = 60.
    const int linea = fontMetrics().lineSpacing();
    const int margen = int(document()->documentMargin() * 2) + contentsMargins().top() + contentsMargins().bottom();
    setFixedHeight(lineasVisibles() * linea + margen + 2);
}

void AjustesCampoCreciente::resizeEvent(QResizeEvent *evento)
{
    QPlainTextEdit::resizeEvent(evento);
    // Only the width affects the wrapping. Height changes come from ajustarAlto itself, so
    // answering them would have the field resize in reply to its own resizing.
    if (evento->size().width() != evento->oldSize().width())
        ajustarAlto();
    // A height set while the field placed its viewport (the text laid out again at a new width
    // asks for fewer lines) comes inside that placing, which then leaves the viewport as tall as
    // before, over the field's lower border: it is placed again for the height the field has.
    if (viewport()->geometry().bottom() > contentsRect().bottom() - viewportMargins().bottom())
        setViewportMargins(viewportMargins());
}

void AjustesCampoCreciente::keyPressEvent(QKeyEvent *evento)
{
    // An ignored key event is passed on to the parent widget, which is how it reaches the form.
    // Fields made with conSaltos, such as the bio, keep Enter as a line break.
    if (!m_conSaltos && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        evento->ignore();   // the form's default action, not a line break
        return;
    }
    QPlainTextEdit::keyPressEvent(evento);
}

// Widgets are created first, then connected, and filled last by sincronizar, so building them
// writes nothing into the draft. Both callbacks may be empty and are tested before each call.
AjustesPerfilFormulario::AjustesPerfilFormulario(AjustesStore &store, const QString &region,
                                                 std::function<void(QString)> alCambiarRegion,
                                                 std::function<void()> abrirHandle, QWidget *parent)
    : AjustesFormulario(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("formularioPerfil"));
    const auto cabecera = [](const QString &t) { return new AjustesCabeceraSeccion(t); };

    // Personal.
    PuertaSeccion *personal = agregarSeccion(cabecera(QStringLiteral("Personal")));
    personal->setObjectName(QStringLiteral("seccionPersonal"));
    m_nombre = new QLineEdit;
    m_nombre->setObjectName(QStringLiteral("campoNombre"));
    m_nombre->setPlaceholderText(QStringLiteral("Nombre completo"));
    personal->agregarFila(campo(QStringLiteral("person.fill"), AjustesTono::marca(), QStringLiteral("Nombre completo"), m_nombre));
    m_avisoNombre = notaRoja(QStringLiteral("avisoNombre"));
    personal->agregarFila(m_avisoNombre);
    m_bio = new AjustesCampoCreciente(2, 6, true);
    m_bio->setObjectName(QStringLiteral("campoBio"));
    m_bio->setPlaceholderText(QStringLiteral("Acerca de mí"));
    personal->agregarFila(campo(QStringLiteral("text.quote"), AjustesTono::cian(), QStringLiteral("Acerca de mí"), m_bio));
    m_telefono = new TaCampoTelefono;
    m_telefono->setObjectName(QStringLiteral("campoTelefono"));
    m_telefono->setExigeSms(false);
    m_telefono->setAutofoco(false);
    m_telefono->setRegion(region);
    personal->agregarFila(campo(QStringLiteral("phone.fill"), AjustesTono::verde(), QStringLiteral("Teléfono"), m_telefono));
    m_avisoTelefono = notaRoja(QStringLiteral("avisoTelefono"));
    m_avisoTelefono->setText(QStringLiteral("Completa el teléfono o déjalo vacío."));
    personal->agregarFila(m_avisoTelefono);
    m_tieneCumple = new TaInterruptor;
    m_tieneCumple->setObjectName(QStringLiteral("interruptorCumple"));
    m_tieneCumple->setAccessibleName(QStringLiteral("Registrar cumpleaños"));
    personal->agregarFila(ajustesFilaEtiquetada(
        new AjustesEtiqueta(QStringLiteral("gift.fill"), AjustesTono::rojo(), QStringLiteral("Registrar cumpleaños")), m_tieneCumple));
    m_cumple = new QDateEdit;
    m_cumple->setObjectName(QStringLiteral("campoCumple"));
    taRuedaSoloConFoco(m_cumple);   // the pane scrolls over it
    m_cumple->setCalendarPopup(true);
    m_cumple->setDisplayFormat(QStringLiteral("d 'de' MMMM 'de' yyyy"));
    m_cumple->setAccessibleName(QStringLiteral("Cumpleaños"));
    m_filaCumple = campo(QStringLiteral("birthday.cake.fill"), AjustesTono::rojo(), QStringLiteral("Cumpleaños"), m_cumple);
    personal->agregarFila(m_filaCumple);
    auto *controlHandle = new QWidget;
    auto *hh = new QHBoxLayout(controlHandle);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(8);
    m_handle = taEtiqueta(QString(), TaEstilo::subencabezado, AjustesTono::etiqueta2(), controlHandle);
    m_handle->setObjectName(QStringLiteral("handlePerfil"));
    m_cambiarHandle = new QPushButton(QStringLiteral("Cambiar…"), controlHandle);
    m_cambiarHandle->setObjectName(QStringLiteral("cambiarHandle"));
    m_cambiarHandle->setFlat(true);
    m_cambiarHandle->setCursor(Qt::PointingHandCursor);
    taEstilo(m_cambiarHandle, TaEstilo::subencabezado, AjustesTono::marca());
    hh->addWidget(m_handle);
    hh->addWidget(m_cambiarHandle);
    personal->agregarFila(ajustesFilaEtiquetada(new AjustesEtiqueta(QStringLiteral("at"), AjustesTono::morado(), QStringLiteral("@usuario"),
                                                                    QStringLiteral("Tu identificador público en Tandelo")),
                                                controlHandle));

    // Profesional.
    PuertaSeccion *profesional = agregarSeccion(cabecera(QStringLiteral("Profesional")));
    profesional->setObjectName(QStringLiteral("seccionProfesional"));
    // These fields hold one comma-separated text each, so they take no line break from Enter,
    // start at one line and grow to three.
    const auto lista = [&](const char *icono, const TaColor &color, const QString &titulo, const QString &ejemplo, const char *nombre) {
        auto *c = new AjustesCampoCreciente(1, 3, false);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setPlaceholderText(ejemplo);
        profesional->agregarFila(campo(QString::fromLatin1(icono), color, titulo, c));
        return c;
    };
    m_habilidades = lista("wrench.and.screwdriver.fill", AjustesTono::naranja(), QStringLiteral("Habilidades"),
                          QStringLiteral("Ventas, Excel, Inglés"), "campoHabilidades");
    m_certificaciones = lista("rosette", AjustesTono::azul(), QStringLiteral("Certificaciones"), QStringLiteral("Scrum, PMP"),
                              "campoCertificaciones");
    m_logros = lista("trophy.fill", AjustesTono::amarillo(), QStringLiteral("Logros"),
                     QStringLiteral("Meta anual %1").arg(QDate::currentDate().year()), "campoLogros");
    profesional->pie()->addWidget(
        new AjustesPie(QStringLiteral("Separa cada elemento con coma: Ventas, Excel, Inglés."), std::nullopt, AjustesTono::etiqueta2()));

    // En la empresa.
    PuertaSeccion *empresa = agregarSeccion(cabecera(QStringLiteral("En la empresa")));
    empresa->setObjectName(QStringLiteral("seccionEmpresa"));
    // The order must match the array of values in sincronizar, which pairs them by index, and
    // "Estatus" must stay last because its icon is recoloured through last(). The title also forms
    // the object name that filaEmpresa searches for.
    const struct {
        const char *icono;
        TaColor color;
        const char *titulo;
    } filas[] = {
        {"briefcase.fill", AjustesTono::marca(), "Puesto"},
        {"square.grid.2x2.fill", AjustesTono::morado(), "Área"},
        {"person.3.fill", AjustesTono::cian(), "Departamento"},
        {"mappin.and.ellipse", AjustesTono::rojo(), "Sucursal"},
        {"chart.bar.fill", AjustesTono::azul(), "Nivel"},
        {"arrow.up.forward", AjustesTono::naranja(), "Reporta a"},
        {"calendar", AjustesTono::verde(), "Fecha de ingreso"},
        {"shield.lefthalf.filled", AjustesTono::azul(), "Rol"},
        {"checkmark.circle.fill", AjustesTono::verde(), "Estatus"},
    };
    for (const auto &f : filas) {
        auto *fila = new AjustesFilaValor(QString::fromLatin1(f.icono), f.color, QString::fromUtf8(f.titulo), std::nullopt, kSinAsignar, 1);
        fila->setObjectName(QStringLiteral("empresa-") + QString::fromUtf8(f.titulo));
        empresa->agregarFila(fila);
        m_filasEmpresa << fila;
    }
    auto *pie = new AjustesPie(QString(), QStringLiteral("lock.fill"), AjustesTono::etiqueta2());
    // Kept because the wording depends on the role, which sincronizar reads from the profile each
    // time.
    m_pieEmpresa = pie->texto();
    empresa->pie()->addWidget(pie);

    // Mi estado.
    PuertaSeccion *estado = agregarSeccion(cabecera(QStringLiteral("Mi estado")));
    estado->setObjectName(QStringLiteral("seccionEstado"));
    // The editor works on the store directly; sincronizar does not write to it.
    auto *editor = new AjustesEditorEstado(store, false, {});
    editor->setContentsMargins(12, 6, 12, 6);
    estado->agregarFila(editor);
    estado->pie()->addWidget(new AjustesPie(ajustesNotaFinEstado(), std::nullopt,
                                            AjustesTono::etiqueta2()));

    // What the user types goes into the draft at once.
    connect(m_nombre, &QLineEdit::textEdited, this, [this](const QString &t) { editar([&](AjustesBorrador &b) { b.nombre = t; }); });
    connect(m_bio, &QPlainTextEdit::textChanged, this, [this] { editar([this](AjustesBorrador &b) { b.bio = m_bio->texto(); }); });
    connect(m_telefono, &TaCampoTelefono::e164Cambiado, this,
            [this](const QString &e) { editar([&](AjustesBorrador &b) { b.telefono = e; }); });
    connect(m_telefono, &TaCampoTelefono::incompletoCambiado, this, &AjustesPerfilFormulario::ponerTelefonoIncompleto);
    connect(m_telefono, &TaCampoTelefono::regionCambiada, this, [alCambiarRegion](const QString &r) {
        if (alCambiarRegion)
            alCambiarRegion(r);
    });
    connect(m_tieneCumple, &QAbstractButton::toggled, this, [this](bool on) { editar([&](AjustesBorrador &b) { b.tieneCumple = on; }); });
    connect(m_cumple, &QDateEdit::dateChanged, this, [this](QDate d) {
        // A date that cannot be turned into a moment leaves the draft's birthday as it was.
        const std::optional<QDateTime> t = ajustesFecha(d.year(), d.month(), d.day());
        if (t)
            editar([&](AjustesBorrador &b) { b.cumple = *t; });
    });
    connect(m_cambiarHandle, &QPushButton::clicked, this, [abrirHandle] {
        if (abrirHandle)
            abrirHandle();
    });
    // The pointer c is captured by value because the loop variable is gone by the time the signal
    // fires. The inner lambda may capture by reference, as editar calls it before returning.
    for (AjustesCampoCreciente *c : {m_habilidades, m_certificaciones, m_logros})
        connect(c, &QPlainTextEdit::textChanged, this, [this, c] {
            editar([&](AjustesBorrador &b) {
                QString &campoLista = c == m_habilidades ? b.habilidades : c == m_certificaciones ? b.certificaciones : b.logros;
                campoLista = c->texto();
            });
        });
    connect(&m_store, &AjustesStore::cambio, this, &AjustesPerfilFormulario::sincronizar);
    sincronizar();
}

AjustesFilaValor *AjustesPerfilFormulario::filaEmpresa(const QString &titulo) const
{
    // Matches the exact title, accents included: "Área" finds its row, while "Area" gives null, so
    // callers have to test the result.
    for (AjustesFilaValor *f : m_filasEmpresa)
        if (f->objectName() == QStringLiteral("empresa-") + titulo)
            return f;
    return nullptr;
}

QString AjustesPerfilFormulario::valorEmpresa(const QString &texto)
{
    // Blank once spaces and tabs are trimmed (line breaks count); otherwise the stored text as it is.
    for (const QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return texto;
    // An empty text ends here too, since the loop has nothing to look at. Text that passes keeps
    // its outer spaces: " Ventas " is returned with them.
    return kSinAsignar;
}

QString AjustesPerfilFormulario::fechaIngreso(const std::optional<QDateTime> &ingreso)
{
    // Covers both a missing date and one that is present but could not be read as a valid moment.
    if (!ingreso || !ingreso->isValid())
        return kSinAsignar;
    // The day is the one on the user's clock: 1 March at 02:00 UTC reads as the last day of
    // February six hours west. The quotes keep "de" literal; unquoted, its "d" would be replaced
    // by the day number.
    return QLocale().toString(ingreso->toLocalTime().date(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

void AjustesPerfilFormulario::editar(const std::function<void(AjustesBorrador &)> &cambio)
{
    // Widgets signal their changes while sincronizar fills them; without this return, a
    // half-filled form would be written over the draft.
    if (m_sincronizando)
        return;
    // Works on a copy, so the fields that cambio does not touch keep their values and the store
    // receives the whole change in one setBorrador.
    AjustesBorrador b = m_store.borrador();
    cambio(b);
    m_store.setBorrador(b);
}

void AjustesPerfilFormulario::ponerTelefonoIncompleto(bool incompleto)
{
    // The notice is set on every call, but the signal goes out only when the state really changes,
    // so calling this again with the same value is silent for listeners.
    m_avisoTelefono->setVisible(incompleto);
    if (m_telefonoIncompleto == incompleto)
        return;
    m_telefonoIncompleto = incompleto;
    emit telefonoIncompletoCambiado(incompleto);
}

void AjustesPerfilFormulario::sincronizar()
{
    // Stays up until the last line, so there must be no early return in between: editar would then
    // drop everything the user types. It also keeps the draft referenced by b from being changed
    // by the widgets' signals meanwhile.
    m_sincronizando = true;
    const AjustesBorrador &b = m_store.borrador();
    // setText would send the cursor to the end, so a name corrected in the middle is left alone
    // when the draft already equals it.
    if (m_nombre->text() != b.nombre)
        m_nombre->setText(b.nombre);
    const std::optional<QString> aviso = m_store.avisoNombre();
    m_avisoNombre->setText(aviso.value_or(QString()));
    m_avisoNombre->setVisible(aviso.has_value());
    m_bio->ponerTexto(b.bio);
    // An equal number leaves the widget and what is being typed in it untouched. After a
    // replacement the incomplete state is read again, so the notice belongs to the number now
    // shown.
    if (m_telefono->e164() != b.telefono) {
        m_telefono->setE164(b.telefono);
        ponerTelefonoIncompleto(m_telefono->incompleto());
    }
    // Turning the switch off only hides the date row; the date remains in the draft and is there
    // again when it is turned on.
    m_tieneCumple->setChecked(b.tieneCumple);
    m_filaCumple->setVisible(b.tieneCumple);
    // From 1 January 1930 up to today: a birthday never lies ahead.
    const QDate desde = ajustesFecha(1930, 1, 1).value_or(QDateTime(QDate(1930, 1, 1), QTime(12, 0))).date();
    // Set on each pass so that "today" moves on in a form left open overnight, and before setDate
    // because the field limits a date to its current range. Any dateChanged this causes is ignored
    // by editar.
    m_cumple->setDateRange(desde, QDate::currentDate());
    const QDate dia = b.cumple.toLocalTime().date();
    // An invalid stored birthday leaves the field on the date it already shows.
    if (dia.isValid() && m_cumple->date() != dia)
        m_cumple->setDate(dia);
    // The store keeps the @ without its sign: "ana" is shown as "@ana", and an empty one as "Sin
    // @".
    m_handle->setText(m_store.miHandle().isEmpty() ? QStringLiteral("Sin @") : QLatin1Char('@') + m_store.miHandle());
    m_habilidades->ponerTexto(b.habilidades);
    m_certificaciones->ponerTexto(b.certificaciones);
    m_logros->ponerTexto(b.logros);

    const AjustesPerfil &p = m_store.perfil();
    const bool admin = p.rol == QStringLiteral("admin");   // exactly: "Admin" is a member
    // One value per company row, in the order the constructor added them. A level of 3 is shown as
    // "3", and a missing one as "Sin asignar".
    const QString valores[] = {
        valorEmpresa(p.puesto),
        valorEmpresa(p.area),
        valorEmpresa(p.departamento),
        valorEmpresa(p.sucursal),
        p.nivel ? QString::number(*p.nivel) : kSinAsignar,
        valorEmpresa(p.reportaA),
        fechaIngreso(p.ingreso),
        admin ? QStringLiteral("Administrador") : QStringLiteral("Miembro"),
        p.activo ? QStringLiteral("Activo") : QStringLiteral("Dado de baja"),
    };
    // The loop runs over the rows, not the values, so a row added in the constructor needs its
    // value at the same place here; otherwise the index would run past the array.
    for (int i = 0; i < m_filasEmpresa.size(); ++i)
        m_filasEmpresa[i]->setValor(valores[i]);
    // The last row is "Estatus": its icon is green for an active person and grey for one who has
    // left, matching the text set just before.
    m_filasEmpresa.last()->etiqueta()->cuadro()->setColor(p.activo ? AjustesTono::verde() : AjustesTono::gris());
    m_pieEmpresa->setText(admin ? QStringLiteral("El puesto, área, sucursal y a quién reporta se asignan desde el perfil de la "
                                                 "persona con “Asignar puesto”, vinculados al catálogo.")
                                : QStringLiteral("Tu puesto, área, sucursal y a quién reportas los asigna tu administrador."));
    m_sincronizando = false;
}
