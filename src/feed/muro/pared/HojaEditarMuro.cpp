/*
 * Fills an edit sheet with the given text and passes each change to the callbacks in m_enlaces.
 * The constructor sets the fields before connecting their signals, so opening the sheet reports no
 * edit; the button's state and the height are therefore set once by hand at the end. Saving and
 * cancelling share m_hecho, so at most one of onGuardar and onCancelar runs, and only once.
 */
#include "feed/muro/pared/HojaEditarMuro.h"

#include "feed/muro/composer/HojasMuro.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kAncho = 420;
constexpr int kTopeTitulo = 300;

} // namespace

bool feedEditarGuardable(const QString &texto)
{
    // Stops at the first other character: an empty text or " \t" gives false, "\n" gives true.
    for (QChar c : texto)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    return false;
}

FeedEditarSheet::FeedEditarSheet(const QString &objeto, const QString &titulo, const QString &texto, const QString &subtitulo,
                                 bool conSubtitulo, Enlaces enlaces, QWidget *parent)
    : HojaMuro(objeto, titulo, QStringLiteral("Guardar"), parent), m_enlaces(std::move(enlaces))
{
    layout()->setContentsMargins(20, 20, 20, 20);
    layout()->setSpacing(14);
    caja()->setSpacing(14);
    if (conSubtitulo) {
        m_subtitulo = new QLineEdit(subtitulo, this);
        m_subtitulo->setObjectName(QStringLiteral("titulo"));
        m_subtitulo->setPlaceholderText(QStringLiteral("Título"));
        m_subtitulo->setAccessibleName(QStringLiteral("Título"));
        // Cuts a longer initial title to 300 characters; not yet connected, onSubtitulo is not
        // told.
        m_subtitulo->setMaxLength(kTopeTitulo);
        m_subtitulo->setFixedWidth(kAncho);
        caja()->addWidget(m_subtitulo);
        connect(m_subtitulo, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (m_enlaces.onSubtitulo)
                m_enlaces.onSubtitulo(t);
        });
    }
    m_texto = HojasMuro::campoTexto(this, QStringLiteral("Texto"), HojasMuro::kTopeTexto);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setAccessibleName(QStringLiteral("Texto"));
    m_texto->setFixedWidth(kAncho);
    m_texto->setPlainText(texto);
    m_texto->moveCursor(QTextCursor::End);
    caja()->addWidget(m_texto);
    caja()->addStretch(1);
    connect(m_texto, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_texto->toPlainText();
        botonPrincipal()->setEnabled(feedEditarGuardable(t));
        ajustarAlto();
        if (m_enlaces.onTexto)
            m_enlaces.onTexto(t);
    });
    botonPrincipal()->setEnabled(feedEditarGuardable(texto));
    connect(botonPrincipal(), &QPushButton::clicked, this, [this] {
        if (m_hecho || !feedEditarGuardable(m_texto->toPlainText()))
            return;
        // Set before the callback, so a reject() reached from inside onGuardar does not also
        // report a cancel.
        m_hecho = true;
        if (m_enlaces.onGuardar)
            m_enlaces.onGuardar();
        accept();
    });
    ajustarAlto();
    // Its size follows its content.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void FeedEditarSheet::ajustarAlto()
{
    // From four lines to twelve, following the text; past twelve it scrolls.
    const QFontMetrics fm(m_texto->font());
    // QPlainTextEdit's document layout gives its height in lines, not pixels, wrapped lines
    // included: 2 gives 4, 7 stays 7, 20 gives 12.
    const int lineas = std::clamp(int(m_texto->document()->documentLayout()->documentSize().height()), 4, 12);
    m_texto->setFixedHeight(lineas * fm.lineSpacing() + 2 * m_texto->frameWidth() + int(2 * m_texto->document()->documentMargin()));
}

void FeedEditarSheet::reject()
{
    // After a save or an earlier cancel, only the base class's reject runs.
    if (!m_hecho) {
        m_hecho = true;
        if (m_enlaces.onCancelar)
            m_enlaces.onCancelar();
    }
    HojaMuro::reject();
}
