/*
 * The attachments panel of the article editor: it adds files and links to a queue shared with the
 * embedded attachment editor. Links come from the two text fields through agregarEnlace() or from
 * a drop through soltar(), and both build the record with enlace(). Dropped local files go to the
 * queue as files. The drag events switch m_soltando through fijarSoltando(), and paintEvent()
 * reads it to draw the highlight.
 */
#include "company/wiki/vistas/AdjuntosArticulo.h"

#include "model/chats/FuncionesComunes.h"

#include "company/comun/ColaAdjuntosEmp.h"
#include "company/comun/vistas/EditorAdjuntosEmp.h"
#include "theme/color/TaApariencia.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {
TaColor grisSecundario() { return TaColor(QColor(0x9C, 0x9C, 0xA2), QColor(0x6C, 0x6C, 0x70)); }
TaColor grisTerciario() { return TaColor(QColor(0x78, 0x78, 0x7C), QColor(0x86, 0x86, 0x8A)); }

} // namespace

// Each call makes a fresh id, so two links to the same address remain separate attachments.
AdjuntoEmp AdjuntosArticulo::enlace(const QString &url, const QString &nombre)
{
    AdjuntoEmp a;
    a.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    a.tipo = QStringLiteral("enlace");
    a.url = url;
    a.nombre = nombre;
    return a;
}

// The queue is held by reference and must outlive the panel.
AdjuntosArticulo::AdjuntosArticulo(ColaAdjuntosEmp &cola, QWidget *parent) : QWidget(parent), m_cola(cola)
{
    setObjectName(QStringLiteral("emp.wiki.editor.adjuntos"));
    setAcceptDrops(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    auto *cabeza = new QHBoxLayout;
    auto *titulo = new QLabel(QStringLiteral("Adjuntos"), this);
    taEstilo(titulo, TaEstilo::llamada, TaColor::etiqueta2());
    cabeza->addWidget(titulo);
    cabeza->addStretch(1);
    m_pista = new QLabel(this);
    cabeza->addWidget(m_pista);
    v->addLayout(cabeza);

    m_editor = new EditorAdjuntosEmp(cola, this);
    m_editor->fijarTextosBoton(QStringLiteral("Adjuntar archivo…"), QStringLiteral("Sube una imagen o un documento al artículo"));
    v->addWidget(m_editor);

    auto *enlaces = new QHBoxLayout;
    enlaces->setSpacing(8);
    m_nombre = new QLineEdit(this);
    m_nombre->setObjectName(QStringLiteral("emp.wiki.editor.nombreEnlace"));
    m_nombre->setPlaceholderText(QStringLiteral("Nombre del enlace"));
    m_nombre->setFixedWidth(180);
    enlaces->addWidget(m_nombre);
    m_url = new QLineEdit(this);
    m_url->setObjectName(QStringLiteral("emp.wiki.editor.urlEnlace"));
    m_url->setPlaceholderText(QStringLiteral("https://…"));
    enlaces->addWidget(m_url, 1);
    m_agregar = new QPushButton(QStringLiteral("Agregar enlace"), this);
    // Inside a dialog, an auto-default button could be pressed by Enter while the user is still
    // typing in a field.
    m_agregar->setAutoDefault(false);
    m_agregar->setEnabled(false);
    enlaces->addWidget(m_agregar);
    v->addLayout(enlaces);
    auto *nota = new QLabel(QStringLiteral("Los archivos se suben a la empresa; el equipo los verá también desde el teléfono."), this);
    nota->setWordWrap(true);
    taEstilo(nota, TaEstilo::leyenda2, grisTerciario());
    v->addWidget(nota);

    // Uses the same trimming as agregarEnlace(), so the button is never enabled for a text that
    // would be rejected there.
    connect(m_url, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_agregar->setEnabled(!taSinBlancosNiTabs(t).isEmpty()); });
    connect(m_agregar, &QPushButton::clicked, this, &AdjuntosArticulo::agregarEnlace);
    // Sets the hint's first text and style; it needs m_pista, so it comes after the widgets are
    // built.
    fijarSoltando(false);
}

void AdjuntosArticulo::agregarEnlace()
{
    const QString url = taSinBlancosNiTabs(m_url->text());
    if (url.isEmpty())
        return;
    const QString nombre = taSinBlancosNiTabs(m_nombre->text());
    // A link without a name shows its address instead.
    m_cola.agregarAdjunto(enlace(url, nombre.isEmpty() ? url : nombre));
    // Clearing the address fires textChanged, which disables the button again.
    m_url->clear();
    m_nombre->clear();
}

// Returns whether the drop brought anything to hand to the queue. Links are compared with the
// addresses attached before the drop, so dropping only links already present returns false.
bool AdjuntosArticulo::soltar(const QList<QUrl> &urls)
{
    QSet<QString> antes;
    for (const AdjuntoEmp &a : m_cola.adjuntos())
        antes.insert(a.url);
    QList<QUrl> archivos;
    bool algo = false;
    for (const QUrl &u : urls) {
        if (u.isLocalFile()) {
            archivos.append(u);
            continue;
        }
        const QString texto = u.toString(QUrl::FullyEncoded);
        if (texto.isEmpty() || antes.contains(texto))
            continue;
        // An address without a host is named after the last part of its path.
        m_cola.agregarAdjunto(enlace(texto, u.host().isEmpty() ? u.fileName() : u.host()));
        algo = true;
    }
    if (!archivos.isEmpty()) {
        // Local files are gathered first and passed in a single call, after the links, whatever
        // their order in the drop.
        m_cola.agregar(archivos);
        algo = true;
    }
    return algo;
}

void AdjuntosArticulo::fijarSoltando(bool s)
{
    m_soltando = s;
    m_pista->setText(s ? QStringLiteral("Suelta para adjuntarlo") : QStringLiteral("Arrastra archivos o enlaces aquí"));
    taEstilo(m_pista, TaEstilo::leyenda2, s ? TaColor::marca() : grisSecundario());
    // The highlight is painted by paintEvent(), so a change of state needs a repaint to be seen.
    update();
}

void AdjuntosArticulo::dragEnterEvent(QDragEnterEvent *e)
{
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    fijarSoltando(true);
}

void AdjuntosArticulo::dragLeaveEvent(QDragLeaveEvent *) { fijarSoltando(false); }

void AdjuntosArticulo::dropEvent(QDropEvent *e)
{
    // Qt sends no leave event after a drop, so without this the highlight would stay on.
    fijarSoltando(false);
    if (e->mimeData()->hasUrls() && soltar(e->mimeData()->urls()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void AdjuntosArticulo::paintEvent(QPaintEvent *)
{
    if (!m_soltando)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The colour is resolved at each paint, so a repaint after a change between light and dark
    // uses the right one.
    p.setBrush(TaColor::tinte(TaColor::marca()).resolver(TaApariencia::compartida().oscuro()));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
