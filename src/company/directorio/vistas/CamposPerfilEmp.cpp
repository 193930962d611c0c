/*
 * Builds the profile form and the rules around it. The constructor fills the widgets from the
 * stored profile, with `propio` switching limits, object names and hints, and the accessors read
 * back what was entered. NombrePerfilEmp compares cleaned names to decide whether the name blocks
 * saving, and revisarNombre applies that to the error label and the save button. The multi-line
 * fields size themselves to their text, and the name itself is saved by a separate coroutine.
 */
#include "company/directorio/vistas/CamposPerfilEmp.h"

#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "model/sesion/TaIdentidadModelo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Tab is a control character in Unicode, not a space separator, so it is tested apart. No-break
// spaces count as blank; line breaks do not.
bool blancoHorizontal(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

// "Excel,  SAP avanzado , ," gives "Excel" and "SAP avanzado": the ends are trimmed, inner spaces
// are kept and blank pieces dropped. Repeats and order are preserved.
QStringList listaPerfilEmp(const QString &texto)
{
    QStringList r;
    for (const QString &p : texto.split(QLatin1Char(','))) {
        qsizetype i = 0, j = p.size();
        while (i < j && blancoHorizontal(p[i]))
            ++i;
        while (j > i && blancoHorizontal(p[j - 1]))
            --j;
        if (j > i)
            r.append(p.sliced(i, j - i));
    }
    return r;
}

// Normalizing to NFC makes an accented letter equal whether it came as one code point or as letter
// plus accent.
QString NombrePerfilEmp::limpio(const QString &nombre)
{
    return TaIdentidad::sinBordes(TaIdentidad::juntarEspacios(nombre)).normalized(QString::NormalizationForm_C);
}

// Both sides are cleaned, so an extra space at the end is not a change.
bool NombrePerfilEmp::tocado(const QString &nombre) const
{
    return limpio(nombre) != limpio(original);
}

// A stored name that breaks the rules does not block by itself: the other fields can still be
// saved while the name is left as it was.
bool NombrePerfilEmp::bloquea(const QString &nombre) const
{
    return tocado(nombre) && TaIdentidad::motivoDeNombre(nombre).has_value();
}

// The rule's reason goes before the error of an earlier save, and it is given even for an
// untouched name that does not block.
QString NombrePerfilEmp::mensaje(const QString &nombre, const std::optional<QString> &errorGuardado)
{
    if (const std::optional<QString> motivo = TaIdentidad::motivoDeNombre(nombre))
        return TaIdentidad::textoDeMotivo(*motivo);
    return errorGuardado.value_or(QString());
}

QWidget *campoConMensajeEmp(QWidget *campo, QLabel *mensaje, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    campo->setParent(w);
    mensaje->setParent(w);
    v->addWidget(campo);
    v->addWidget(mensaje);
    return w;
}

// The limits are repaired here: the minimum is at least 1 and the maximum at least the minimum, as
// std::clamp requires. For example, 4 and 2 become 4 and 4.
CampoLineasEmp::CampoLineasEmp(const QString &texto, const QString &marcador, int minLineas, int maxLineas, QWidget *parent)
    : QPlainTextEdit(texto, parent), m_min(std::max(1, minLineas)), m_max(std::max(std::max(1, minLineas), maxLineas))
{
    setPlaceholderText(marcador);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &CampoLineasEmp::ajustarAlto);
    // The text was set by the base constructor, before the connection existed, so the first height
    // is computed by hand.
    ajustarAlto();
}

void CampoLineasEmp::resizeEvent(QResizeEvent *evento)
{
    QPlainTextEdit::resizeEvent(evento);
    // A new width wraps the text differently and changes the line count without any textChanged.
    ajustarAlto();
}

void CampoLineasEmp::ajustarAlto()
{
    // Counts lines as wrapped on screen, not paragraphs; a block not laid out yet counts as one.
    int lineas = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lineas += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    // The scroll bar only once the text is taller than the field can grow.
    setVerticalScrollBarPolicy(lineas > m_max ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Clamped after the scroll bar is decided, because that decision needs the real count.
    lineas = std::clamp(lineas, m_min, m_max);
    if (lineas == m_visibles)
        return;
    // Stored before setFixedHeight, which can bring a resize event and re-enter this method; the
    // comparison above then ends it.
    m_visibles = lineas;
    const QMargins m = contentsMargins();
    // With a line spacing of 16, three lines and a document margin of 4, this is 48 + 8 = 56 plus
    // the widget's own margins.
    const int alto = int(std::ceil(fontMetrics().lineSpacing() * lineas + 2 * document()->documentMargin())) + m.top() + m.bottom();
    setFixedHeight(alto);
}

// Hands back two objects: the area through `scroll` and the fields as its child. The fields are
// not yet set as the area's widget on return.
CamposPerfilEmp *CamposPerfilEmp::enScroll(const DatosMiPerfil &inicial, bool propio, QWidget *hoja, QScrollArea *&scroll)
{
    scroll = new QScrollArea(hoja);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return new CamposPerfilEmp(inicial, propio, scroll);
}

CamposPerfilEmp::CamposPerfilEmp(const DatosMiPerfil &p, bool propio, QWidget *parent) : QWidget(parent)
{
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);

    m_columna->addWidget(seccionEmp(QStringLiteral("Datos"), {}, this));
    auto *datos = m_datos = new QFormLayout;
    m_nombre = new QLineEdit(p.nombre, this);
    if (propio)
        m_nombre->setMaxLength(80);
    m_nombre->setAccessibleName(QStringLiteral("Nombre"));
    m_error = new QLabel(this);
    if (propio)
        m_error->setObjectName(QStringLiteral("perfilError"));
    m_error->setWordWrap(true);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    datos->addRow(QStringLiteral("Nombre"), campoConMensajeEmp(m_nombre, m_error, this));
    m_telefono = new QLineEdit(p.telefono, this);
    if (propio)
        m_telefono->setMaxLength(64);
    m_telefono->setAccessibleName(QStringLiteral("Teléfono"));
    datos->addRow(QStringLiteral("Teléfono"), m_telefono);
    const QString invitacion = propio ? QStringLiteral("Cuenta algo de ti") : QString();
    m_bio = new CampoLineasEmp(p.bio, invitacion, 2, propio ? 5 : 4, this);
    m_bio->setAccessibleName(propio ? invitacion : QStringLiteral("Bio"));
    datos->addRow(QStringLiteral("Bio"), m_bio);
    m_teniaCumple = p.cumple.has_value();
    // Without a stored birthday this is true, so a newly entered one includes its year.
    m_cumpleConAnio = !p.cumple || p.cumpleConAnio;
    m_conCumple = new QCheckBox(QStringLiteral("Cumpleaños"), this);
    m_cumple = new QDateEdit(this);
    if (propio)
        m_cumple->setObjectName(QStringLiteral("cumplePerfil"));
    // With the year hidden, the date still needs one inside the picker; 2000 is a leap year, so 29
    // February remains valid.
    m_cumple->setDisplayFormat(m_cumpleConAnio ? QStringLiteral("d 'de' MMMM 'de' yyyy") : QStringLiteral("d 'de' MMMM"));
    m_cumple->setAccessibleName(QStringLiteral("Fecha"));
    m_cumple->setCalendarPopup(true);
    m_conCumple->setChecked(p.cumple.has_value());
    // Without a year the picker holds its day in 2000 (a stored 1900 or less stays in the document).
    m_cumple->setDate(!p.cumple ? QDate(2000, 1, 1) : p.cumpleConAnio ? *p.cumple : QDate(2000, p.cumple->month(), p.cumple->day()));
    // Set by hand because the box was checked before the toggled connection is made.
    m_cumple->setVisible(m_conCumple->isChecked());
    connect(m_conCumple, &QCheckBox::toggled, m_cumple, &QWidget::setVisible);
    datos->addRow(m_conCumple, m_cumple);
    m_columna->addLayout(datos);

    m_columna->addWidget(seccionEmp(QStringLiteral("Profesional"), {}, this));
    auto *prof = m_profesional = new QFormLayout;
    // The comma-joined text is the form listaPerfilEmp splits again. The lambda captures by
    // reference and is used within this constructor alone.
    const auto lista = [&](const QStringList &l, const QString &nombre) {
        auto *campo = new CampoLineasEmp(l.join(QStringLiteral(", ")), QString(), 1, 3, this);
        campo->setAccessibleName(nombre);
        prof->addRow(nombre, campo);
        return campo;
    };
    m_habilidades = lista(p.habilidades, QStringLiteral("Habilidades (coma)"));
    m_certificaciones = lista(p.certificaciones, QStringLiteral("Certificaciones (coma)"));
    m_logros = lista(p.logros, QStringLiteral("Logros (coma)"));
    m_columna->addLayout(prof);
    // Runs once both forms have their rows, so all their labels are there to be aligned.
    igualarEtiquetas();
}

void CamposPerfilEmp::igualarEtiquetas(QFormLayout *otra)
{
    igualarEtiquetasEmp({m_datos, m_profesional, otra});
}

QString CamposPerfilEmp::telefonoTexto() const { return m_telefono->text(); }

bool CamposPerfilEmp::cumpleMarcado() const { return m_conCumple->isChecked(); }

QDate CamposPerfilEmp::cumpleElegido() const { return m_cumple->date(); }

// Message and block are separate: an untouched stored name that breaks the rules shows the red
// text while the button stays enabled. The button gets the message as tooltip just when the name
// is what blocks it; a save in progress disables it too.
void CamposPerfilEmp::revisarNombre(const NombrePerfilEmp &regla, const std::optional<QString> &errorGuardado,
                                    QPushButton *guardar, bool guardando)
{
    const QString nombre = m_nombre->text();
    const QString mensaje = NombrePerfilEmp::mensaje(nombre, errorGuardado);
    const bool bloquea = regla.bloquea(nombre);
    m_error->setText(mensaje);
    m_error->setVisible(!mensaje.isEmpty());
    guardar->setEnabled(!bloquea && !guardando);
    guardar->setToolTip(bloquea ? mensaje : QString());
    guardar->setText(guardando ? QStringLiteral("Guardando…") : QStringLiteral("Guardar"));
}

QPushButton *botonesGuardarPerfilEmp(QDialog *hoja, QVBoxLayout *col)
{
    auto *botones = new QDialogButtonBox(hoja);
    // Without auto-default, Return does not press Cancel when the focus is on another field.
    botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    QPushButton *guardar = botones->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
    guardar->setDefault(true);
    // Only rejection is wired here. The save button closes nothing by itself; the caller receives
    // it to connect.
    QObject::connect(botones, &QDialogButtonBox::rejected, hoja, &QDialog::reject);
    col->addWidget(botones);
    return guardar;
}

// The name is taken by value because the coroutine's frame must own it across the wait. An empty
// result means saved; a failure without text gets a general sentence, so the caller does not
// receive an empty error.
QCoro::Task<std::optional<QString>> nombrePorIdentidadEmp(QString nombre)
{
    const TaIdentidadResultado<TaIdentidad::Datos> r = co_await TaIdentidadModelo::compartido().guardar(nombre);
    if (const auto *e = std::get_if<TaIdentidadError>(&r))
        co_return e->mensaje.isEmpty() ? QStringLiteral("No se pudo guardar tu nombre. Inténtalo de nuevo.") : e->mensaje;
    co_return std::nullopt;
}
