/*
 * Lets a member comment on a record and shows the record's log as rows. A comment goes from the
 * field through enviar to m_onComentar, which is either the caller's function or a lambda that
 * calls anotar to commit a batch. The field is cleared as soon as the comment is taken, before the
 * database has answered, so anotar keeps a copy to put back on failure. FilasActividadEmp doesn't
 * hear of the comment directly: it rebuilds its rows when the store emits `cambio`.
 */
#include "company/memoria/vistas/ActividadRegistro.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/comun/RegistrosEmpresa.h"
#include "company/comun/vistas/FilaAdjuntoEmp.h"
#include "company/comun/vistas/PartesDetalleEmp.h"
#include "platform/cliente/Database.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaFechaIcu.h"
#include "theme/color/TaIconos.h"
#include "work/ActividadStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ComentarActividadEmp::ComentarActividadEmp(db::Database &db, QString rutaRegistro, QString miUid, QString miNombre,
                                           QString entidad, QString titulo, QStringList participantes, QWidget *parent)
    : ComentarActividadEmp({}, parent)
{
    // For "empresas/e/acuerdos/a1" the second piece is "e", the company's id. Skipping empty parts
    // keeps that position even with a leading slash, and a path with fewer than two pieces gives
    // an empty id.
    const QStringList piezas = rutaRegistro.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The fields are filled by position, so their order must match the declaration of
    // EntradaActividadEmp.
    EntradaActividadEmp entrada{QStringLiteral("comentado"), std::move(miUid), std::move(miNombre), std::move(entidad),
                                titulo.trimmed(), {}, {}, {}, std::move(participantes),
                                piezas.size() > 1 ? piezas.at(1) : QString()};
    // Set after the delegated constructor, which was given an empty function. `db` is held by
    // reference and must outlive this widget. `entrada` serves as a template: anotar takes it by
    // value, so one comment's note never reaches the next.
    m_onComentar = [this, &db, ruta = std::move(rutaRegistro), entrada = std::move(entrada)](const QString &texto) {
        return anotar(db, ruta, entrada, texto);
    };
}

ComentarActividadEmp::ComentarActividadEmp(std::function<bool(const QString &)> onComentar, QWidget *parent)
    : QWidget(parent), m_onComentar(std::move(onComentar))
{
    setObjectName(QStringLiteral("emp.actividad.comentar"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto *h = new QHBoxLayout;
    h->setSpacing(8);
    m_campo = new QLineEdit(this);
    m_campo->setPlaceholderText(QStringLiteral("Escribe un comentario…"));
    m_campo->setAccessibleName(QStringLiteral("Comentario"));
    h->addWidget(m_campo, 1);
    m_boton = new QPushButton(QStringLiteral("Comentar"), this);
    m_boton->setEnabled(false);
    h->addWidget(m_boton);
    v->addLayout(h);
    m_aviso = taNotaRoja(this);
    v->addWidget(m_aviso);
    // Blank text keeps the button off. Clearing the field in enviar also passes through here and
    // turns the button off again.
    connect(m_campo, &QLineEdit::textChanged, this, [this](const QString &t) { m_boton->setEnabled(!t.trimmed().isEmpty()); });
    // Return works even while the button is disabled, which is why enviar checks for blank text
    // itself.
    connect(m_campo, &QLineEdit::returnPressed, this, &ComentarActividadEmp::enviar);
    connect(m_boton, &QPushButton::clicked, this, &ComentarActividadEmp::enviar);
}

void ComentarActividadEmp::enviar()
{
    const QString texto = m_campo->text().trimmed();
    // When the comment isn't taken, the text stays in the field and the notice is left as it was.
    if (texto.isEmpty() || !m_onComentar || !m_onComentar(texto))
        return;
    m_campo->clear();
    m_aviso->setVisible(false);
}

bool ComentarActividadEmp::anotar(db::Database &db, const QString &ruta, EntradaActividadEmp entrada, const QString &texto)
{
    // Without a user id the entry would have no author; false makes enviar keep the text.
    if (entrada.miUid.isEmpty())
        return false;
    // Read before enviar clears the field, and untrimmed, so that a failed comment comes back just
    // as it was typed.
    const QString escrito = m_campo->text();
    entrada.nota = texto;
    db::WriteBatch lote = db.batch();
    anotarActividadEmp(lote, db.document(ruta.toStdString()), entrada);
    // A refused comment is not lost: its text comes back with the reason.
    QPointer<ComentarActividadEmp> yo(this);
    // The answer may arrive after the detail has been closed. The lambda therefore holds a
    // QPointer, which turns null when the widget is destroyed, and not `this`.
    lote.commit().then([yo, escrito](const db::Status &s) {
        if (!yo || s.ok())
            return;
        // The old text comes back only into an empty field; a new comment begun meanwhile is not
        // overwritten. The notice is shown in both cases.
        if (yo->m_campo->text().isEmpty())
            yo->m_campo->setText(escrito);
        taPonerNota(yo->m_aviso, QStringLiteral("No se pudo enviar el comentario. Inténtalo de nuevo."));
    });
    // True means that the write was handed over, not that it succeeded.
    return true;
}

FilasActividadEmp::FilasActividadEmp(ActividadEmpStore &actividad, Fila fila, QWidget *parent)
    : QWidget(parent), m_actividad(actividad), m_fila(std::move(fila))
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The store is held by reference and must outlive this widget. The call below shows what the
    // store already holds, since the signal only tells of later changes.
    connect(&m_actividad, &ActividadEmpStore::cambio, this, &FilasActividadEmp::refrescar);
    refrescar();
}

void FilasActividadEmp::refrescar()
{
    QLayout *l = layout();
    // takeAt hands the item over to the caller, and deleting a layout item doesn't delete its
    // widget, so both are deleted. The widget goes first because it is reached through the item.
    while (QLayoutItem *it = l->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // m_textos is rebuilt together with the rows and keeps one text per row in the same order, the
    // empty notice included.
    m_textos.clear();
    if (m_actividad.registros().isEmpty()) {
        const QString nada = QStringLiteral("Sin movimientos registrados.");
        l->addWidget(textoDetalleEmp(nada, TaEstilo::cuerpo, this, TaColor::etiqueta2()));
        m_textos.append(nada);
        return;
    }
    for (const ActividadEmp &a : m_actividad.registros()) {
        // The row gets this widget as its parent, so the loop above can delete it at the next
        // change. `m_fila` must hold a function, as calling an empty one throws.
        auto [w, texto] = m_fila(a, this);
        l->addWidget(w);
        m_textos.append(texto);
    }
}

FilaActividadEmp::FilaActividadEmp(const ActividadEmp &a, const DirectorioEmpresaStore *directorio, QWidget *parent)
    : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(9);
    auto *icono = new QLabel(this);
    icono->setPixmap(TaIconos::icono(a.icono(), TaColor::etiqueta2().actual(), 16).pixmap(16));
    icono->setFixedWidth(18);
    icono->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    h->addWidget(icono, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    // The directory is optional; without it, or without a card for this uid, the name rests on
    // what the entry itself carries.
    const std::optional<MiembroDirectorioEmp> ficha = directorio ? directorio->por(a.uid) : std::nullopt;
    const QString nombre = nombreVisibleEmp(a.nombre, ficha ? ficha->nombre : QString(), ficha ? ficha->handle : QString(),
                                            QStringLiteral("Sin nombre"));
    m_texto = nombre + QLatin1Char(' ') + verboActividad(a.tipo);
    // What members wrote wraps to the column and never asks for more width than it has.
    auto *quien = new QLabel(m_texto, this);
    // Plain text, because QLabel would otherwise guess the format and could render a name or note
    // containing tags as rich text.
    quien->setTextFormat(Qt::PlainText);
    quien->setWordWrap(true);
    quien->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    taEstilo(quien, TaEstilo::llamada);
    col->addWidget(quien);
    if (!a.nota.isEmpty()) {
        auto *nota = new QLabel(a.nota, this);
        nota->setTextFormat(Qt::PlainText);
        nota->setWordWrap(true);
        nota->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        taEstilo(nota, TaEstilo::leyenda1, TaColor::etiqueta2());
        col->addWidget(nota);
        // texto() thus reads as the name and verb, then the note on a second line; the evidence
        // and the time are not part of it.
        m_texto += QLatin1Char('\n') + a.nota;
    }
    if (!a.evidencia.isEmpty()) {
        m_evidencia = new QPushButton(QStringLiteral("Ver evidencia"), this);
        m_evidencia->setFlat(true);
        m_evidencia->setCursor(Qt::PointingHandCursor);
        // The address is copied into the lambda, since `a` is a reference that may be gone by the
        // time of the click.
        connect(m_evidencia, &QPushButton::clicked, this, [url = a.evidencia] { FilaAdjuntoEmp::abrirEvidencia(url); });
        col->addWidget(m_evidencia, 0, Qt::AlignLeft);
    }
    if (a.ts) {
        // The age is worked out once, when the row is built, and doesn't advance until the row is
        // built again.
        auto *cuando = new QLabel(taFechaRelativaNumerica(*a.ts, QDateTime::currentDateTime()), this);
        taEstilo(cuando, TaEstilo::leyenda2, TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)));
        col->addWidget(cuando);
    }
    h->addLayout(col, 1);
}
