/*
 * Builds the dialogs that create a request, mark one as done and add observers to one, and
 * supplies the texts of the rejection prompt. The creation sheet makes its widgets first, then
 * connects changes of type, title, dates box, queue and upload to refrescar(), which works out
 * visibility, notice and button state again from the current values. Sending goes the other way:
 * construida() reads the widgets into one value and the callback receives it. Both sheets that
 * upload move the shared upload object into the queue or the base class, so later code has to ask
 * that owner for it.
 */
#include "company/solicitudes/vistas/HojasSolicitud.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/comun/vistas/EditorAdjuntosEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/SelectoresEmp.h"
#include "media/subidas/TaSubidaMedios.h"
#include "theme/controles/TaCabeceraSeccion.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TaColor grisSecundario() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor naranja() { return taDinamico(0xFFFF9230, 0xFFFF8D28); }

QLabel *leyenda(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    l->setWordWrap(true);
    taEstilo(l, TaEstilo::leyenda2, grisSecundario());
    return l;
}

// A QSet has no defined iteration order, so the ids are sorted to give the callbacks the same list
// for the same choice. The order is by character code, not by language: {"b", "a", "C"} gives "C",
// "a", "b".
QStringList ordenados(const QSet<QString> &s)
{
    QStringList l(s.begin(), s.end());
    std::sort(l.begin(), l.end());
    return l;
}

// True for an empty text too, since all_of holds on an empty range. Only the space and the tab
// count as blank here; other characters make the text count as filled.
bool enBlanco(const QString &t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
}

// A row of the type's data that shows or hides as a whole: its label and field laid out as a
// form, at the end of `datos`.
QFormLayout *filaFormulario(QWidget *&fila, QVBoxLayout *datos)
{
    // The layout must already be installed on a widget, because the row takes its parent from it.
    // `fila` is written before returning, so the caller can use it at once as the parent of the
    // fields it adds.
    fila = new QWidget(datos->parentWidget());
    auto *f = new QFormLayout(fila);
    f->setContentsMargins(0, 0, 0, 0);
    datos->addWidget(fila);
    return f;
}

// Keeps digits and points and drops the rest before converting, so "$1,500.50" is read as 1500.50.
// Text with no digits, or with two points such as "1.2.3", fails the conversion and gives no
// amount instead of zero.
std::optional<double> leerMonto(const QString &t)
{
    QString limpio;
    for (QChar c : t)
        if (c.isDigit() || c == QLatin1Char('.'))
            limpio.append(c);
    bool ok = false;
    const double v = limpio.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

} // namespace

// ---- new request ----------------------------------------------------------------------------

NuevaSolicitudSheet::NuevaSolicitudSheet(QString empresaId, QList<MiembroDirectorioEmp> equipo,
                                         std::shared_ptr<TaSubidaMedios> subida,
                                         std::function<void(const DatosNuevaSolicitud &)> onEnviar,
                                         std::function<void()> onCancelar, QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.sol.nueva"), QStringLiteral("Nueva solicitud"), 14, parent),
      m_empresaId(std::move(empresaId)), m_equipo(std::move(equipo)), m_onEnviar(std::move(onEnviar))
{
    // The drop callback installed next reads m_cola when files land, not now, which is why it can
    // be set up before the queue is created further down.
    const auto [scroll, form, v] = colocarFormulario(6);
    // Files dropped anywhere on the form join the attachments' queue, in the order dropped; off
    // while an upload runs.
    m_soltar = TaSoltarArchivos::aplicar(scroll, true, QStringLiteral("Suelta para adjuntarlo a la solicitud"), 16, false,
                                         [this](const QList<QUrl> &archivos) { m_cola->agregar(archivos); });

    // Tipo
    v->addWidget(seccionEmp(QStringLiteral("Tipo"), {}, form));
    m_tipo = new QComboBox(form);
    m_tipo->setObjectName(QStringLiteral("emp.sol.nueva.tipo"));
    m_tipo->setAccessibleName(QStringLiteral("Tipo de solicitud"));
    // The type's name is stored as the item's data as well as its label. refrescar() and
    // construida() look the type up again by that data, so it has to stay a name that
    // tipoSolicitudInfo() knows.
    for (const TipoSolicitud &t : catalogoTiposSolicitud())
        m_tipo->addItem(TaIconos::icono(t.icono, colorTonoSolicitud(t.tono).actual()), t.nombre, t.nombre);
    v->addWidget(m_tipo);

    // Qué necesitas
    v->addWidget(seccionEmp(QStringLiteral("Qué necesitas"), {}, form));
    m_titulo = new QLineEdit(form);
    m_titulo->setObjectName(QStringLiteral("emp.sol.nueva.titulo"));
    v->addWidget(m_titulo);
    m_descripcion = new QPlainTextEdit(form);
    m_descripcion->setObjectName(QStringLiteral("emp.sol.nueva.descripcion"));
    m_descripcion->setPlaceholderText(QStringLiteral("Descripción (opcional)"));
    // Fixed at three lines plus 12 pixels for frame and margins: with a line spacing of 16 the box
    // is 60 high. Longer text scrolls inside it.
    m_descripcion->setFixedHeight(QFontMetrics(m_descripcion->font()).lineSpacing() * 3 + 12);
    v->addWidget(m_descripcion);
    QList<PestanasEmp::Opcion> prioridades;
    // Identifier and label are the same text, so seleccion() gives construida() the priority
    // exactly as shown. The initial "Media" is matched against these identifiers.
    for (const QString &p : prioridadesSolicitud())
        prioridades.append({p, p});
    m_prioridad = new PestanasEmp(QStringLiteral("Prioridad"), prioridades, QStringLiteral("Media"), QStringLiteral("Prioridad"), 320, form);
    m_prioridad->setObjectName(QStringLiteral("emp.sol.nueva.prioridad"));
    v->addWidget(m_prioridad);

    // Datos del tipo
    m_datos = new QWidget(form);
    // Heading, checkbox and the three rows live inside m_datos, so a type with no data of its own
    // hides the whole block, heading included, with a single call.
    auto *d = new QVBoxLayout(m_datos);
    d->setContentsMargins(0, 0, 0, 0);
    d->addWidget(seccionEmp(QStringLiteral("Datos del tipo"), {}, m_datos));
    m_conFechas = new QCheckBox(QStringLiteral("Con fechas"), m_datos);
    m_conFechas->setChecked(true);
    d->addWidget(m_conFechas);
    // The form is kept in m_formas as well as in a local, since refrescar() passes the four of
    // them on to be aligned. The array starts with null pointers, so each slot must be filled
    // before the first refresh.
    QFormLayout *ff = m_formas[0] = filaFormulario(m_filaFechas, d);
    m_desde = new QDateEdit(QDate::currentDate(), m_filaFechas);
    m_desde->setCalendarPopup(true);
    m_hasta = new QDateEdit(QDate::currentDate(), m_filaFechas);
    m_hasta->setCalendarPopup(true);
    ff->addRow(QStringLiteral("Desde"), m_desde);
    ff->addRow(QStringLiteral("Hasta"), m_hasta);
    QFormLayout *fm = m_formas[1] = filaFormulario(m_filaMonto, d);
    m_monto = new QLineEdit(m_filaMonto);
    m_monto->setObjectName(QStringLiteral("emp.sol.nueva.monto"));
    m_monto->setPlaceholderText(QStringLiteral("$0"));
    fm->addRow(QStringLiteral("Monto"), m_monto);
    QFormLayout *fe = m_formas[2] = filaFormulario(m_filaExtra, d);
    m_extra = new QLineEdit(m_filaExtra);
    m_extra->setObjectName(QStringLiteral("emp.sol.nueva.extra"));
    // Created without text: the wording depends on the type, and refrescar() writes it, also as
    // the field's accessible name.
    m_etiquetaExtra = new QLabel(m_filaExtra);
    fe->addRow(m_etiquetaExtra, m_extra);
    v->addWidget(m_datos);

    // A quién
    v->addWidget(seccionEmp(QStringLiteral("A quién"), {}, form));
    // Has no parent yet; addLayout() below hands it to the form's layout, which then owns it.
    auto *fq = m_formas[3] = new QFormLayout;
    m_dest = new BotonPersonasEmp(QStringLiteral("¿Quién debe resolverla?"), m_equipo, QStringLiteral("Administradores"), {}, form);
    m_dest->setObjectName(QStringLiteral("emp.sol.nueva.destinatarios"));
    m_obs = new BotonPersonasEmp(QStringLiteral("Observadores"), m_equipo, QStringLiteral("Añadir"), {}, form);
    m_obs->setObjectName(QStringLiteral("emp.sol.nueva.observadores"));
    fq->addRow(QStringLiteral("Destinatarios"), m_dest);
    fq->addRow(QStringLiteral("Observadores"), m_obs);
    v->addLayout(fq);
    v->addWidget(leyenda(QStringLiteral("Sin destinatarios, la solicitud se rutea a los administradores."), form));

    // Adjuntos
    v->addWidget(seccionEmp(QStringLiteral("Adjuntos"), {}, form));
    // `subida` is moved away here and is empty afterwards. Code below reaches the upload through
    // m_cola->subida(), which may be null.
    m_cola = new ColaAdjuntosEmp(std::move(subida), m_empresaId, DestinoMedio{DestinoMedio::Tipo::colaboracion, QStringLiteral("colaboracion")},
                                 DialectoAdjunto::solicitud, {}, this);
    // Takes the queue by reference, so the queue has to exist first.
    m_adjuntos = new EditorAdjuntosEmp(*m_cola, form);
    m_adjuntos->fijarTextosBoton(QStringLiteral("Adjuntar archivo…"),
                                 QStringLiteral("Sube una foto o un documento (o arrástralo a esta ventana)"));
    v->addWidget(m_adjuntos);
    v->addWidget(leyenda(QStringLiteral("Sube el comprobante, la foto o el documento que respalda tu solicitud. Quien la reciba lo "
                                        "verá también desde el teléfono."),
                         form));
    v->addStretch(1);

    FormaPieEmp pie;
    pie.guardar = QStringLiteral("Enviar");
    pie.idCancelar = QStringLiteral("emp.sol.nueva.cancelar");
    pie.idGuardar = QStringLiteral("emp.sol.nueva.enviar");
    pie.idAviso = QStringLiteral("emp.sol.nueva.aviso");
    pie.idError = QStringLiteral("emp.sol.nueva.error");
    pie.introCancela = true;
    // The request is put together when the button is pressed, not when the footer is built, so it
    // carries the widgets' latest values. An empty callback is tolerated.
    colocarPie(pie, std::move(onCancelar), [this] {
        if (m_onEnviar)
            m_onEnviar(construida());
    }, QStringLiteral("Enviando…"));

    // Connected once the widgets exist, because refrescar() touches nearly all of them without
    // null checks. Filling the combo above already selected its first type, and that change went
    // unheard.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &NuevaSolicitudSheet::refrescar);
    connect(m_titulo, &QLineEdit::textChanged, this, &NuevaSolicitudSheet::refrescar);
    connect(m_conFechas, &QCheckBox::toggled, this, &NuevaSolicitudSheet::refrescar);
    connect(m_cola, &ColaAdjuntosEmp::cambio, this, &NuevaSolicitudSheet::refrescar);
    // The queue tells when a file starts and ends; the upload itself when it begins sending, which
    // is what turns the drop target and "Enviar" off.
    if (TaSubidaMedios *sm = m_cola->subida())
        connect(sm, &TaSubidaMedios::cambio, this, &NuevaSolicitudSheet::refrescar);
    // No signal has reached the sheet so far, so this first call gives the initial type its hint,
    // rows and label and sets the send button's state.
    refrescar();
    taHoja(this, TaHoja::mediana);
}

// Snapshot of the form with no validation of its own; the blank title is held back by the button
// state set in refrescar(). Dates and amount are copied only if the chosen type uses them, so a
// value typed before switching type does not slip into the request.
DatosNuevaSolicitud NuevaSolicitudSheet::construida() const
{
    DatosNuevaSolicitud d;
    d.tipo = tipoSolicitudInfo(m_tipo->currentData().toString());
    d.titulo = m_titulo->text();
    d.descripcion = m_descripcion->toPlainText();
    d.prioridad = m_prioridad->seleccion();
    if (d.tipo.fechas && m_conFechas->isChecked()) {
        // The editors hold a day without an hour, so both ends borrow the time at which the sheet
        // was created. Opened at 10:30 with 3 March chosen, the start is 3 March 10:30. With the
        // box unticked both fields keep their defaults.
        d.fechaInicio = QDateTime(m_desde->date(), m_creado.time());
        d.fechaFin = QDateTime(m_hasta->date(), m_creado.time());
    }
    // An unreadable or empty amount leaves d.monto without a value.
    if (d.tipo.monto)
        d.monto = leerMonto(m_monto->text());
    d.extra = m_extra->text();
    d.destinatarios = ordenados(m_dest->elegidos());
    d.observadores = ordenados(m_obs->elegidos());
    // Takes what the queue has as attachments at this moment; files still waiting are left out, as
    // the notice warns.
    d.adjuntos = m_cola->adjuntos();
    return d;
}

// Derives the sheet's whole visible state from the current values and keeps nothing between calls,
// so it can run after any change and in any order of signals.
void NuevaSolicitudSheet::refrescar()
{
    const TipoSolicitud t = tipoSolicitudInfo(m_tipo->currentData().toString());
    m_titulo->setPlaceholderText(t.hintTitulo.isEmpty() ? QStringLiteral("Título") : t.hintTitulo);
    // The accessible name copies the placeholder, so it has to be set after it. A screen reader
    // then announces the same hint the eye sees, even once text hides it.
    m_titulo->setAccessibleName(m_titulo->placeholderText());
    m_datos->setVisible(t.fechas || t.monto || t.extra.has_value());
    m_conFechas->setVisible(t.fechas);
    // Needs both conditions: the box keeps its tick while hidden, so a type without dates would
    // otherwise still show the date row.
    m_filaFechas->setVisible(t.fechas && m_conFechas->isChecked());
    m_filaMonto->setVisible(t.monto);
    m_filaExtra->setVisible(t.extra.has_value());
    m_etiquetaExtra->setText(t.extra.value_or(QString()));
    m_extra->setAccessibleName(t.extra.value_or(QString()));
    // Run after the label text changes, since the common column width depends on the longest
    // label.
    igualarEtiquetasEmp({m_formas[0], m_formas[1], m_formas[2], m_formas[3]});
    TaSubidaMedios *subida = m_cola->subida();
    const bool subiendo = subida && subida->estado() == TaSubidaMedios::Estado::subiendo;
    // A file whose upload failed is added to those waiting, unless the queue is working again. Two
    // waiting and one failed with the queue idle give 3, so the notice reads "Faltan 3 archivos…".
    const int esperan = m_cola->enEspera() + (subida && subida->estado() == TaSubidaMedios::Estado::fallo && !m_cola->trabajando() ? 1 : 0);
    QLabel *pendientes = aviso();
    if (subiendo) {
        // Style is set together with the text because the same label serves both notices, grey for
        // the wait and orange for files that would be left out.
        pendientes->setText(QStringLiteral("Espera a que termine la subida para enviar."));
        taEstilo(pendientes, TaEstilo::leyenda2, grisSecundario());
    } else if (esperan > 0) {
        pendientes->setText(esperan == 1 ? QStringLiteral("Falta subir 1 archivo: si envías ahora, no se adjunta.")
                                         : QStringLiteral("Faltan %1 archivos: si envías ahora, no se adjuntan.").arg(esperan));
        taEstilo(pendientes, TaEstilo::leyenda2, TaColor::textoBadge(naranja()));
    } else {
        pendientes->clear();
    }
    m_soltar->setActivo(!subiendo);
    habilitarGuardar(!enBlanco(m_titulo->text()) && !subiendo);
}

// ---- resolve --------------------------------------------------------------------------------

ResolverSolicitudSheet::ResolverSolicitudSheet(const SolicitudEmpresa &solicitud, QString empresaId,
                                               std::shared_ptr<TaSubidaMedios> subida,
                                               std::function<void(const QString &, const QString &)> onResolver,
                                               std::function<void()> onCancelar, QWidget *parent)
    : HojaEvidenciaEmp(QStringLiteral("emp.sol.resolver"), QStringLiteral("Marcar realizada"), 14, parent)
{
    // The rest scrolls: the sheet may be as short as its frame allows, and every field keeps the
    // height it needs instead of being squeezed over the next one.
    const TaFormularioHoja formulario = colocarFormulario(10);
    // `formulario` is also kept whole, since the opening call at the end needs it again.
    const auto [scroll, form, f] = formulario;
    f->addWidget(tituloRegistroHojaEmp(solicitud.titulo, form));
    // `subida` and `empresaId` are moved into the base class here. From this point the parameter
    // is empty, so the drop target below asks this->subida() whether uploading is possible.
    colocarNotaYEvidencia(f,
                          {QStringLiteral("Comentario para el solicitante (opcional)"),
                           QStringLiteral("Evidencia: enlace (comprobante, documento…)"),
                           QStringLiteral("Sube el comprobante y su enlace queda como evidencia"), QStringLiteral("colaboracion")},
                          std::move(subida), std::move(empresaId), 10);
    // Three lines at the least (the placeholder wraps at the narrowest width), four when there is
    // room; longer comments scroll inside.
    QPlainTextEdit *comentario = nota();
    const int linea = QFontMetrics(comentario->font()).lineSpacing();
    // Space around the text lines: frame and document margin on both sides, plus 4 pixels of
    // slack. With a frame of 1, a margin of 4 and a line of 16, that is 2 + 8 + 4 = 14, so the box
    // ranges from 62 to 78 high.
    const int marco = 2 * comentario->frameWidth() + 2 * int(comentario->document()->documentMargin()) + 4;
    comentario->setMinimumHeight(linea * 3 + marco);
    comentario->setMaximumHeight(linea * 4 + marco);
    auto *pista = new QLabel(QStringLiteral("Puedes pegar un enlace o subir el archivo: en los dos casos queda registrado en el seguimiento."), form);
    pista->setWordWrap(true);
    taEstilo(pista, TaEstilo::leyenda1, TaColor::etiqueta2());
    f->addWidget(pista);
    f->addStretch(1);
    // A file dropped on the form is uploaded as the evidence: the first one only; off while an
    // upload runs.
    m_soltar = TaSoltarArchivos::aplicar(scroll, this->subida() != nullptr, QStringLiteral("Suelta el comprobante"), 16, false,
                                         [this](const QList<QUrl> &archivos) { subirEvidencia(archivos.front()); });
    FormaPieEmp pie;
    pie.guardar = QStringLiteral("Marcar realizada");
    pie.idCancelar = QStringLiteral("emp.sol.resolver.cancelar");
    pie.idGuardar = QStringLiteral("emp.sol.resolver.marcar");
    pie.introCancela = true;
    // The footer receives both callbacks; on confirming, onResolver gets the comment and the
    // evidence, in that order.
    colocarPieEvidencia(pie, std::move(onCancelar), std::move(onResolver));
    // At the frame's ideal height the evidence field opened half under the buttons.
    abrirConFormaEntera(formulario, TaHoja::compacta);
}

// Adds the drop target to what the base class refreshes. m_soltar stays null until the constructor
// has installed it, so an earlier refresh has to skip it.
void ResolverSolicitudSheet::refrescar()
{
    HojaEvidenciaEmp::refrescar();
    if (m_soltar)
        m_soltar->setActivo(subida() && !subiendo());
}

// ---- observers ------------------------------------------------------------------------------

AgregarObservadoresSheet::AgregarObservadoresSheet(const QList<MiembroDirectorioEmp> &equipo, const QSet<QString> &yaEstan,
                                                   std::function<void(const QStringList &)> onAgregar,
                                                   std::function<void()> onCancelar, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("emp.sol.observadores"));
    setWindowTitle(QStringLiteral("Agregar observadores"));
    // Members already observing are left out, so the picker cannot offer them twice. The team's
    // order is kept, and the list may end up empty.
    QList<MiembroDirectorioEmp> candidatos;
    for (const MiembroDirectorioEmp &m : equipo)
        if (!yaEstan.contains(m.id))
            candidatos.append(m);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    // The confirm callback reads m_selector when it runs, by which time the assignment has
    // finished. It reports the chosen ids sorted and leaves closing the dialog to the receiver.
    m_selector = new SelectorPersonasEmpresa(
        QStringLiteral("Agregar observadores"), candidatos, {},
        [this, f = std::move(onAgregar)] {
            if (f)
                f(ordenados(m_selector->seleccion()));
        },
        std::move(onCancelar), this);
    v->addWidget(m_selector);
    taHoja(this, TaHoja::chica);
}

// Only describes the prompt; showing it and acting on the answer is the caller's part. The reason
// is optional, so an empty one has to be accepted there.
FormaTextoEmp formaRechazoSolicitud()
{
    return {.id = QStringLiteral("emp.sol.rechazo"),
            .titulo = QStringLiteral("Rechazar solicitud"),
            .leyenda = QStringLiteral("El motivo queda registrado en el historial de la solicitud."),
            .marcador = QStringLiteral("Motivo del rechazo (opcional)"),
            .idCampo = QStringLiteral("motivo"),
            .si = QStringLiteral("Rechazar"),
            .idSi = QStringLiteral("rechazar")};
}
