/*
 * Shows a sheet for choosing a reason and adding notes, and writes the report as a document under
 * the company. The message constructor wraps its data in a ContenidoReporte, whose `enviar`
 * function leads to escribirReporte and camposReporte; the other constructor builds the widgets
 * and takes any such content, so other things can be reported with the same sheet. Sending
 * disables the button, starts the write, shows a notice and closes without waiting. However the
 * sheet closes, done() runs the caller's callback once.
 */
#include "kit/HojaReportar.h"

#include "kit/TaAvisoBreve.h"

#include "model/personas/DirectorioStore.h"
#include "model/personas/TaIdentidad.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaGrafemas.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxCaracteres = 500;

std::string s(const QString &t) { return t.toStdString(); }

// The first `n` user-perceived characters.
QString primeros(const QString &t, int n)
{
    // Counts graphemes and then converts to a UTF-16 position, because cutting at n code units
    // could split an emoji or an accented letter in two.
    const TaGrafemas g(t);
    return g.cantidad() <= n ? t : t.left(g.aUtf16(n));
}

// A message without text, such as a photo without words, is represented by its summary.
QString contenidoDe(const Mensaje &m) { return m.texto.isEmpty() ? m.resumen() : m.texto; }

} // namespace

const QList<MotivoReporte> &kMotivosReporte()
{
    // The id is what ends up in the report's `motivo` field, while the title and detail are only
    // shown. "spam" is also named in the constructor and in motivo(), so changing that id means
    // changing all three.
    static const QList<MotivoReporte> motivos = {
        {QStringLiteral("spam"), QStringLiteral("Spam o engaño"), QStringLiteral("Publicidad, estafas o mensajes repetidos."),
         QStringLiteral("envelope.badge")},
        {QStringLiteral("acoso"), QStringLiteral("Acoso o bullying"),
         QStringLiteral("Ataques personales, amenazas o intimidación."), QStringLiteral("exclamationmark.bubble")},
        {QStringLiteral("contenido sexual"), QStringLiteral("Contenido sexual"),
         QStringLiteral("Desnudez o material sexual explícito."), QStringLiteral("eye.slash")},
        {QStringLiteral("violencia"), QStringLiteral("Violencia"),
         QStringLiteral("Contenido violento, gráfico o que incita al daño."), QStringLiteral("burst")},
        {QStringLiteral("odio"), QStringLiteral("Discurso de odio"),
         QStringLiteral("Discriminación por raza, género, religión u orientación."), QStringLiteral("hand.raised")},
        {QStringLiteral("otro"), QStringLiteral("Otro motivo"), QStringLiteral("Cuéntanos qué pasa en las notas."),
         QStringLiteral("ellipsis.circle")},
    };
    return motivos;
}

QString autorReportado(const Mensaje &m, const DirectorioStore *dir)
{
    // The name carried by the message wins over the directory's; without either the result is
    // empty.
    if (!m.autorNombre.isEmpty())
        return m.autorNombre;
    return dir ? dir->nombre(m.autorUid, QString()) : QString();
}

db::FieldInputs camposReporte(const Mensaje &m, const DirectorioStore *dir, const DatosReporte &d)
{
    QString reportado = TaIdentidad::nombrePublico(autorReportado(m, dir));
    // Lowered only for the comparison: "Sin nombre" and "Cuenta" stand for no name and are stored
    // as empty, while a real name keeps its capitals.
    const QString minus = TaIdentidad::minusculasAscii(reportado);
    if (minus == QLatin1String("sin nombre") || minus == QLatin1String("cuenta"))
        reportado.clear();
    using db::FieldPath;
    // contenidoPath depends on padreId: empty or equal to the message's own id gives
    // .../mensajes/{id}, anything else is a reply at .../mensajes/{padreId}/hilo/{id}. The content
    // is cut to 500 characters, fewer than the sheet displays.
    db::FieldInputs campos{
        {FieldPath::field("tipo"), std::string("mensaje")},
        {FieldPath::field("empresaId"), s(d.empresaId)},
        {FieldPath::field("reportadoUid"), s(m.autorUid)},
        {FieldPath::field("reportadoNombre"), s(reportado)},
        {FieldPath::field("contenidoId"), s(m.id)},
        {FieldPath::field("contenidoPath"),
         s(d.padreId.isEmpty() || d.padreId == m.id
               ? QStringLiteral("empresas/%1/chats/%2/mensajes/%3").arg(d.empresaId, d.chatId, m.id)
               : QStringLiteral("empresas/%1/chats/%2/mensajes/%3/hilo/%4").arg(d.empresaId, d.chatId, d.padreId, m.id))},
        {FieldPath::field("textoContenido"), s(primeros(contenidoDe(m), kMaxCaracteres))},
        {FieldPath::field("motivo"), s(d.motivo)},
        {FieldPath::field("reportanteUid"), s(d.miUid)},
        {FieldPath::field("reportanteNombre"), s(TaIdentidad::miNombreParaGuardar(d.miNombre))},
        {FieldPath::field("estado"), std::string("nuevo")},
    };
    if (!d.chatId.isEmpty())
        campos.push_back({FieldPath::field("chatId"), s(d.chatId)});
    // Trimmed first, so notes made only of spaces leave the field out.
    const QString notas = d.notas.trimmed();
    if (!notas.isEmpty())
        campos.push_back({FieldPath::field("notas"), s(primeros(notas, kMaxCaracteres))});
    return campos;
}

std::optional<db::Async<db::Status>> escribirReporte(db::Database &base, const Mensaje &m, const DirectorioStore *dir,
                                                     const DatosReporte &d)
{
    // The company id becomes part of the collection path, so it is checked before the path is
    // built. nullopt means that no write was started, which differs from a write that fails later.
    if (d.empresaId.isEmpty() || d.miUid.isEmpty() || !db::Path::isValidId(s(d.empresaId)))
        return std::nullopt;
    db::FieldInputs campos = camposReporte(m, dir, d);
    // The time is added here and not in camposReporte, whose result therefore depends only on its
    // arguments. The server fills it in, so a wrong device clock does not matter.
    campos.push_back({db::FieldPath::field("ts"), db::FieldValue::serverTimestamp()});
    return base.collection(s(QStringLiteral("empresas/%1/reportes").arg(d.empresaId))).document().set(campos);
}

namespace {

ContenidoReporte contenidoMensaje(const Mensaje &m, const DatosReporte &datos, db::Database *base, const DirectorioStore *dir)
{
    ContenidoReporte c;
    c.objeto = QStringLiteral("hojaReportar");
    c.titulo = QStringLiteral("Reportar mensaje");
    c.cabecera = QStringLiteral("Mensaje de ") + autorReportado(m, dir);
    c.texto = primeros(contenidoDe(m), 2000);
    c.pie = QStringLiteral("Revisamos los reportes en menos de 24 horas. También puedes bloquear a esta persona desde el "
                           "menú del mensaje.");
    // The message and the data are copied, but `base` and `dir` are kept as bare pointers and must
    // outlive the sheet. The reason and notes arrive at sending time and replace those in the
    // copy.
    c.enviar = [m, datos, base, dir](const QString &motivo, const QString &notas) -> std::optional<db::Async<db::Status>> {
        DatosReporte d = datos;
        d.motivo = motivo;
        d.notas = notas;
        if (!base)
            return std::nullopt;
        return escribirReporte(*base, m, dir, d);
    };
    return c;
}

} // namespace

HojaReportar::HojaReportar(const Mensaje &m, DatosReporte datos, db::Database *base, const DirectorioStore *dir,
                           std::function<void()> onListo, QWidget *parent)
    : HojaReportar(contenidoMensaje(m, datos, base, dir), std::move(onListo), parent)
{
    // Has to follow the delegated constructor, which creates the buttons. An empty or unknown
    // reason matches none and leaves "spam" chosen.
    elegirMotivo(datos.motivo);
}

// The base class reads `contenido` before it is moved into m_contenido; the body must use
// m_contenido, since the parameter has been emptied by then.
HojaReportar::HojaReportar(ContenidoReporte contenido, std::function<void()> onListo, QWidget *parent)
    : HojaMensajeBase(contenido.objeto, contenido.titulo, contenido.boton.isEmpty() ? QStringLiteral("Enviar") : contenido.boton,
                      parent),
      m_contenido(std::move(contenido)), m_onListo(std::move(onListo))
{
    auto *cabecera = new QLabel(m_contenido.cabecera, this);
    cabecera->setObjectName(QStringLiteral("autor"));
    taEstilo(cabecera, TaEstilo::seccion);
    cuerpo()->addWidget(cabecera);
    // The text as stored (markers are not interpreted), four lines at most; a photo without
    // words leaves no empty line.
    if (!m_contenido.texto.isEmpty()) {
        auto *texto = new QLabel(this);
        texto->setObjectName(QStringLiteral("contenido"));
        texto->setTextFormat(Qt::PlainText);
        texto->setWordWrap(true);
        taEstilo(texto, TaEstilo::cuerpo);
        const QFontMetrics fm(texto->font());
        // Room for four lines plus 2 pixels; longer text is cut off by the label's height.
        texto->setMaximumHeight(fm.lineSpacing() * 4 + 2);
        texto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Cut again because content from other callers has not passed through contenidoMensaje.
        texto->setText(primeros(m_contenido.texto, 2000));
        cuerpo()->addWidget(texto);
    }
    auto *pregunta = new QLabel(QStringLiteral("¿Qué está pasando?"), this);
    taEstilo(pregunta, TaEstilo::seccion);
    cuerpo()->addWidget(pregunta);
    m_motivos = new QButtonGroup(this);
    for (const MotivoReporte &r : kMotivosReporte()) {
        auto *b = new QRadioButton(r.titulo, this);
        b->setObjectName(QStringLiteral("motivo.") + r.id);
        b->setIcon(TaIconos::icono(r.simbolo, TaColor::etiqueta().actual(), 16));
        // The property ties a button to its reason: motivo() and elegirMotivo() read it back.
        b->setProperty("motivo", r.id);
        b->setChecked(r.id == QLatin1String("spam"));
        m_motivos->addButton(b);
        cuerpo()->addWidget(b);
    }
    m_detalle = new QLabel(this);
    m_detalle->setObjectName(QStringLiteral("detalleMotivo"));
    m_detalle->setTextFormat(Qt::PlainText);
    m_detalle->setWordWrap(true);
    taEstilo(m_detalle, TaEstilo::nota, taDinamico(0xFF9C9CA2, 0xFF6C6C70));
    cuerpo()->addWidget(m_detalle);
    // Reads the checked button instead of the signal's arguments. A change of choice toggles two
    // buttons and so runs this twice, which does no harm as the text is simply set again.
    auto explicar = [this] {
        const QString id = motivo();
        QString detalle;
        for (const MotivoReporte &r : kMotivosReporte())
            if (r.id == id) {
                detalle = r.detalle;
                break;
            }
        m_detalle->setText(detalle);
        m_detalle->setVisible(!detalle.isEmpty());
    };
    connect(m_motivos, &QButtonGroup::buttonToggled, this, explicar);
    // The first button was checked before the connection existed, so the initial detail is set by
    // hand.
    explicar();
    m_notas = new QPlainTextEdit(this);
    m_notas->setObjectName(QStringLiteral("notas"));
    m_notas->setPlaceholderText(QStringLiteral("Cuéntanos qué pasa (opcional)"));
    m_notas->setAccessibleName(QStringLiteral("Cuéntanos qué pasa (opcional)"));
    // Tab moves on to the buttons instead of being typed into the notes.
    m_notas->setTabChangesFocus(true);
    const QFontMetrics fn(m_notas->font());
    m_notas->setMinimumHeight(fn.lineSpacing() * 3 + 12);
    m_notas->setMaximumHeight(fn.lineSpacing() * 6 + 12);
    cuerpo()->addWidget(m_notas);
    auto *pie = new QLabel(m_contenido.pie, this);
    pie->setObjectName(QStringLiteral("pieReporte"));
    pie->setWordWrap(true);
    taEstilo(pie, TaEstilo::leyenda2, TaColor::etiqueta2());
    cuerpo()->addWidget(pie);
    cuerpo()->addStretch(1);
    // A reason is checked from the start and the notes are optional, so the sheet can be sent at
    // once.
    botonPrincipal()->setEnabled(true);
    connect(botonPrincipal(), &QPushButton::clicked, this, [this] {
        if (!botonPrincipal()->isEnabled())
            return;
        botonPrincipal()->setEnabled(false);   // one report per opening
        std::optional<db::Async<db::Status>> escritura;
        if (m_contenido.enviar)
            escritura = m_contenido.enviar(motivo(), m_notas->toPlainText());
        // The sheet closes at once; a word over the window says the report went out, and another
        // replaces it when the service refuses it for too many in a row.
        QWidget *sobre = parentWidget() ? parentWidget() : this;
        TaAvisoBreve::mostrar(sobre, QStringLiteral("checkmark.circle.fill"), QStringLiteral("Reporte enviado"),
                              QStringLiteral("Lo revisaremos en menos de 24 horas. Gracias por avisar."));
        if (escritura && sobre != this) {
            // The answer may come after the sheet, or even the window, is gone. The callback
            // therefore captures no `this` and holds the window in a QPointer that turns null.
            // Without a parent the notice sits on the closing sheet and no follow-up is attached.
            QPointer<QWidget> ventana(sobre);
            escritura->then([ventana](const db::Status &st) {
                if (ventana && !st.ok() && st.error().code() == db::Code::ResourceExhausted)
                    TaAvisoBreve::mostrar(ventana, QStringLiteral("exclamationmark.triangle.fill"),
                                          QStringLiteral("Reporte no enviado"), QString::fromStdString(st.error().message()));
            });
        }
        accept();
    });
    taHoja(this, TaHoja::grande);
}

QString HojaReportar::motivo() const
{
    QAbstractButton *b = m_motivos->checkedButton();
    return b ? b->property("motivo").toString() : QStringLiteral("spam");
}

// The group is exclusive, so checking one button unchecks the previous one, and the toggle also
// refreshes the detail text.
void HojaReportar::elegirMotivo(const QString &id)
{
    for (QAbstractButton *b : m_motivos->buttons())
        if (b->property("motivo").toString() == id)
            b->setChecked(true);
}

// Accepting, cancelling and Escape all pass through here, so the callback also runs when nothing
// was sent and is not told which it was. m_listo is set before the call, so a callback that closes
// the sheet again does not run twice.
void HojaReportar::done(int r)
{
    HojaMensajeBase::done(r);
    if (m_listo)
        return;
    m_listo = true;
    if (m_onListo)
        m_onListo();
}
