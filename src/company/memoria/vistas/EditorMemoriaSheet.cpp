/*
 * Builds one form for two kinds of record and for both creating and editing, then reads it back
 * into a single DatosMemoria. The kind decides which fields exist: a widget that doesn't apply
 * stays null, and datos() and refrescar() choose by the kind or by that null. The original record,
 * if there is one, fills the fields first and later supplies the values the form can't change.
 * Edits to the title and the due date switch pass through refrescar(), which keeps the save button
 * and the date row in step; nothing leaves the sheet until save is pressed.
 */
#include "company/memoria/vistas/EditorMemoriaSheet.h"

#include "company/memoria/TextosMemoria.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/BotonPersonasEmp.h"
#include "company/memoria/vistas/EditorRecordatoriosEmp.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaInterruptor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kSoloCreador = QStringLiteral("Solo quien creó el compromiso o un administrador puede cambiar al responsable.");

QPlainTextEdit *campo(const QString &texto, const QString &placeholder, int lineas, QWidget *padre)
{
    auto *c = new QPlainTextEdit(texto, padre);
    c->setPlaceholderText(placeholder);
    // Tab moves on to the next field; by default a plain text edit would insert a tab character.
    c->setTabChangesFocus(true);
    // The height is fixed from the font: with a line spacing of 17 pixels, two lines give 17 * 2 +
    // 12 = 46. Longer text scrolls inside the field.
    const int alto = QFontMetrics(c->font()).lineSpacing() * lineas + 12;
    c->setFixedHeight(alto);
    return c;
}

// A free function because the heading is needed for the base class's constructor, before any
// member of the sheet is set.
QString tituloDe(RegistroMemoria::Tipo tipo, bool editando)
{
    const bool c = tipo == RegistroMemoria::Tipo::compromiso;
    if (editando)
        return c ? QStringLiteral("Editar compromiso") : QStringLiteral("Editar decisión");
    return c ? QStringLiteral("Nuevo compromiso") : QStringLiteral("Nueva decisión");
}

QLabel *cabecera(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    taEstilo(l, TaEstilo::seccion, TaColor::etiqueta2());
    return l;
}
} // namespace

// The base class is initialized before the members, so original.has_value() in its arguments is
// read while the parameter is still whole; only then is it moved into m_original.
EditorMemoriaSheet::EditorMemoriaSheet(RegistroMemoria::Tipo tipo, std::optional<RegistroMemoria> original,
                                       QList<MiembroDirectorioEmp> equipo, bool responsablesEditables,
                                       std::function<void(const DatosMemoria &)> onGuardar, std::function<void()> onCancelar,
                                       QWidget *parent)
    : HojaModuloEmp(QStringLiteral("emp.mem.editor"), tituloDe(tipo, original.has_value()), 14, parent),
      m_tipo(tipo), m_original(std::move(original)), m_equipo(std::move(equipo)),
      m_editables(responsablesEditables), m_onGuardar(std::move(onGuardar))
{
    const bool c = tipo == RegistroMemoria::Tipo::compromiso;
    // Points into the member, as the parameter has been moved from. Null means a new record, and
    // every field below takes its empty or default value from that test.
    const RegistroMemoria *o = m_original ? &*m_original : nullptr;
    QSet<QString> responsables, observadores;
    if (o) {
        // Held in a local so that begin() and end() belong to the same list.
        const QStringList ef = o->responsablesEfectivos();
        responsables = QSet<QString>(ef.begin(), ef.end());
        observadores = QSet<QString>(o->observadores.begin(), o->observadores.end());
    }
    QVBoxLayout *v = columna();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *forma = new QWidget(scroll);
    auto *f = new QVBoxLayout(forma);
    f->setSpacing(8);

    f->addWidget(cabecera(c ? QStringLiteral("¿QUÉ SE COMPROMETIÓ?") : QStringLiteral("¿QUÉ SE DECIDIÓ?"), forma));
    m_titulo = campo(o ? o->titulo : QString(),
                     c ? QStringLiteral("Ej. Se enviará el contrato el viernes") : QStringLiteral("Ej. Se aprobó la compra del vehículo"), 2, forma);
    m_titulo->setObjectName(QStringLiteral("emp.mem.editor.titulo"));
    f->addWidget(m_titulo);
    // For a commitment m_justificacion stays null, which datos() relies on to tell that there was
    // no such field.
    if (!c) {
        m_justificacion = campo(o ? o->justificacion : QString(), QStringLiteral("¿Por qué se tomó esta decisión?"), 2, forma);
        f->addWidget(m_justificacion);
    }
    m_evidencia = campo(o ? o->evidencia : QString(), QStringLiteral("Evidencia: link o nota que lo respalde"), 1, forma);
    f->addWidget(m_evidencia);

    f->addWidget(cabecera(QStringLiteral("PERSONAS"), forma));
    auto *gente = new QFormLayout;
    const QString etResp = c ? QStringLiteral("Responsables") : QStringLiteral("Quién decidió");
    // Creates either the picker or the fixed label, never both. datos() branches on the same flag,
    // so the two tests must stay in agreement or it would read a null picker.
    if (m_editables) {
        m_botonResp = new BotonPersonasEmp(etResp, m_equipo, QStringLiteral("Sin asignar"), responsables, forma);
        m_botonResp->setObjectName(QStringLiteral("emp.mem.editor.responsables"));
        // In a QDialog an auto-default button can answer the Enter key; with this off, Enter in
        // another field doesn't open the picker.
        m_botonResp->setAutoDefault(false);
        gente->addRow(etResp, m_botonResp);
    } else {
        m_fijos = new QLabel(TextosMemoria::etiquetaPersonas(responsables, m_equipo, QStringLiteral("Sin asignar")), forma);
        m_fijos->setToolTip(kSoloCreador);
        taEstilo(m_fijos, TaEstilo::cuerpo, TaColor::etiqueta2());
        gente->addRow(etResp, m_fijos);
    }
    m_botonObs = new BotonPersonasEmp(QStringLiteral("Observadores"), m_equipo, QStringLiteral("Añadir"), observadores, forma);
    m_botonObs->setObjectName(QStringLiteral("emp.mem.editor.observadores"));
    m_botonObs->setAutoDefault(false);
    gente->addRow(QStringLiteral("Observadores"), m_botonObs);
    f->addLayout(gente);
    if (!m_editables) {
        auto *pie = new QLabel(kSoloCreador, forma);
        pie->setWordWrap(true);
        taEstilo(pie, TaEstilo::leyenda1, TaColor::etiqueta2());
        f->addWidget(pie);
    }

    if (c) {
        f->addWidget(cabecera(QStringLiteral("SEGUIMIENTO"), forma));
        auto *seg = m_seguimiento = new QFormLayout;
        m_estado = new QComboBox(forma);
        m_estado->setObjectName(QStringLiteral("emp.mem.editor.estado"));
        m_estado->addItems({QStringLiteral("Pendiente"), QStringLiteral("Cumplido"), QStringLiteral("Cancelado")});
        m_estado->setCurrentIndex(m_estado->findText(o ? o->estado : QStringLiteral("Pendiente")));
        seg->addRow(QStringLiteral("Estado"), m_estado);
        m_conVence = new TaInterruptor(forma);
        m_conVence->setObjectName(QStringLiteral("emp.mem.editor.conVence"));
        m_conVence->setAccessibleName(QStringLiteral("Con fecha límite"));
        // Set before the toggled signal is connected, since the handler uses m_recordatorios,
        // which doesn't exist yet.
        m_conVence->setChecked(o && o->venceTs);
        seg->addRow(QStringLiteral("Con fecha límite"), m_conVence);
        // The date field shows only the day, so the time is kept aside for datos() to join to it.
        // A commitment due on the 5th at 18:30 and moved to the 9th stays due at 18:30. Without a
        // stored date it is the moment the sheet was opened.
        m_venceInicial = o && o->venceTs ? *o->venceTs : QDateTime::currentDateTime();
        m_vence = new QDateEdit(m_venceInicial.date(), forma);
        m_vence->setObjectName(QStringLiteral("emp.mem.editor.vence"));
        m_vence->setCalendarPopup(true);
        // The quotes keep "de" as text; unquoted, its d would be replaced by the day number.
        m_vence->setDisplayFormat(QStringLiteral("d 'de' MMMM 'de' yyyy"));
        seg->addRow(QStringLiteral("Vence"), m_vence);
        f->addLayout(seg);
        f->addWidget(cabecera(QStringLiteral("RECORDATORIOS"), forma));
        // Starts from the switch's present position, and the handler below passes on each later
        // change, so the reminders always know whether there is a due date.
        m_recordatorios = new EditorRecordatoriosEmp(o ? o->recordatorios : QList<RecordatorioEmp>{}, m_conVence->isChecked(), forma);
        f->addWidget(m_recordatorios);
        connect(m_conVence, &QAbstractButton::toggled, this, [this](bool on) {
            m_recordatorios->setConFecha(on);
            refrescar();
        });
    }
    // For a decision m_seguimiento is null, so the second entry of the list is too.
    igualarEtiquetasEmp({gente, m_seguimiento});
    f->addStretch(1);
    scroll->setWidget(forma);
    v->addWidget(scroll, 1);

    FormaPieEmp pie;
    pie.guardar = o ? QStringLiteral("Guardar") : QStringLiteral("Crear");
    pie.idGuardar = QStringLiteral("emp.mem.editor.guardar");
    pie.idError = QStringLiteral("emp.mem.editor.error");
    // datos() runs at the press of the button, so what is handed over is the form as it stands
    // then. The cancel callback is moved on because the sheet keeps no copy of it.
    colocarPie(pie, std::move(onCancelar), [this] {
        if (m_onGuardar)
            m_onGuardar(datos());
    }, QStringLiteral("Guardando…"));
    connect(m_titulo, &QPlainTextEdit::textChanged, this, &EditorMemoriaSheet::refrescar);
    // No signal has fired so far, so the first state of the save button and of the date row has to
    // be set by hand.
    refrescar();
    // The form has the sheet's frame (the third size for a commitment, the second for a decision);
    // the heading and the buttons lie outside it.
    ajustarAlMarco(scroll, c ? TaHoja::mediana : TaHoja::chica);
}

QString EditorMemoriaSheet::tituloHoja() const { return tituloDe(m_tipo, m_original.has_value()); }

// Reads the form without changing it, so it can be called at any time. What the form doesn't offer
// comes from the original record, or from a default when there is none, so that saving doesn't
// blank it.
DatosMemoria EditorMemoriaSheet::datos() const
{
    const bool c = m_tipo == RegistroMemoria::Tipo::compromiso;
    DatosMemoria d;
    d.titulo = m_titulo->toPlainText();
    // With a fixed label the original's effective responsible people are passed on unchanged; a
    // new record whose responsible people can't be chosen gets an empty list.
    d.responsables = m_editables ? TextosMemoria::ordenados(m_botonResp->elegidos())
                                 : (m_original ? m_original->responsablesEfectivos() : QStringList());
    d.observadores = TextosMemoria::ordenados(m_botonObs->elegidos());
    // A decision has no state picker: it keeps its stored state, or gets "Pendiente" when new.
    d.estado = c ? m_estado->currentText() : (m_original ? m_original->estado : QStringLiteral("Pendiente"));
    // The hidden date field still holds a date, so the switch decides: when it is off, d.vence is
    // left unset.
    if (c && m_conVence->isChecked())
        d.vence = QDateTime(m_vence->date(), m_venceInicial.time());
    d.justificacion = m_justificacion ? m_justificacion->toPlainText() : (m_original ? m_original->justificacion : QString());
    d.evidencia = m_evidencia->toPlainText();
    if (c)
        d.recordatorios = m_recordatorios->recordatorios();
    return d;
}

// Called at the end of construction, on every change to the title and on each flip of the due date
// switch.
void EditorMemoriaSheet::refrescar()
{
    // For a decision the form, the switch and the date field are all null, so this one test guards
    // the three. Hiding the row doesn't clear the date, and switching back on shows the day chosen
    // before.
    if (m_seguimiento)
        m_seguimiento->setRowVisible(m_vence, m_conVence->isChecked());   // "Vence" and its date together
    // The title is the only field that decides here whether the record can be saved.
    habilitarGuardar(TextosMemoria::tituloValido(m_titulo->toPlainText()));
}
