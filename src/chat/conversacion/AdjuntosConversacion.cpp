// The attachment menu of a conversation, the voice-note request and the attachment notice band
// (members of ChatDetailView kept apart from its layout).
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/Compositor.h"
#include "chat/conversacion/HojaChat.h"

#include "permissions/TaAutorizacion.h"
#include "theme/color/TaIconos.h"

#include <QMenu>
#include <QPushButton>

namespace {
struct EntradaAdjuntar {
    const char *titulo;
    const char *simbolo;
    bool separadorAntes;
    bool esArchivo;   // sends files: only while attachments are allowed
};
constexpr EntradaAdjuntar kEntradas[] = {
    {"Foto o video…", "photo.on.rectangle", false, true}, {"Documento…", "doc.text", false, true},
    {"Nueva encuesta", "chart.bar.fill", true, false},     {"Programar mensaje", "clock", false, false},
    {"Nota de voz…", "mic", true, false},
};

// The entries that are a right of their own: shown greyed, with the reason as their tip.
std::optional<TaPermiso> permisoDe(const QString &titulo)
{
    if (titulo == QLatin1String("Nueva encuesta"))
        return TaPermiso::crearEncuestas;
    if (titulo == QLatin1String("Programar mensaje"))
        return TaPermiso::programarMensajes;
    if (titulo == QStringLiteral("Nota de voz…"))
        return TaPermiso::notasVoz;
    return std::nullopt;
}
} // namespace

std::optional<TaBloqueo> ChatDetailView::bloqueoAdjuntos() const
{
    return TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::enviarAdjuntos);
}

QStringList ChatDetailView::entradasAdjuntar() const
{
    // Where the user may not write (an admins-only channel) there is nothing to attach.
    if (!puedeEscribir())
        return {};
    const bool archivos = !bloqueoAdjuntos();
    QStringList r;
    for (const EntradaAdjuntar &e : kEntradas)
        if (archivos || !e.esArchivo)
            r << QString::fromUtf8(e.titulo);
    return r;
}

void ChatDetailView::llenarMenuAdjuntar(QMenu *menu)
{
    menu->clear();
    menu->setToolTipsVisible(true);
    const QStringList entradas = entradasAdjuntar();
    const QColor tinta = menu->palette().color(QPalette::WindowText);
    for (const EntradaAdjuntar &e : kEntradas) {
        const QString t = QString::fromUtf8(e.titulo);
        if (!entradas.contains(t))
            continue;
        if (e.separadorAntes && !menu->isEmpty())
            menu->addSeparator();
        QAction *a = menu->addAction(TaIconos::icono(QString::fromLatin1(e.simbolo), tinta), t);
        a->setObjectName(QString::fromLatin1(e.simbolo));
        std::optional<TaBloqueo> bloqueo;
        if (const std::optional<TaPermiso> p = permisoDe(t))
            bloqueo = TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(*p);
        if (bloqueo) {
            a->setEnabled(false);
            a->setToolTip(bloqueo->mensaje());
            continue;
        }
        if (t == QStringLiteral("Foto o video…")) {
            connect(a, &QAction::triggered, this, [this] { elegirArchivos(true); });
        } else if (t == QStringLiteral("Documento…")) {
            connect(a, &QAction::triggered, this, [this] { elegirArchivos(false); });
        } else if (t == QLatin1String("Nueva encuesta")) {
            connect(a, &QAction::triggered, this, [this] { abrirHoja(HojaChat::de(HojaChat::Caso::encuesta)); });
        } else if (t == QLatin1String("Programar mensaje")) {
            connect(a, &QAction::triggered, this, [this] { emit pedirHoja(QStringLiteral("programar"), Mensaje{}); });
        } else {
            // Disabled while the recording bar shows.
            a->setEnabled(!m_grabando);
            connect(a, &QAction::triggered, this, &ChatDetailView::grabarNotaDeVoz);
        }
    }
}

void ChatDetailView::grabarNotaDeVoz()
{
    // The composer's microphone comes here too: refused, the notice band says why.
    if (const std::optional<TaBloqueo> b = TaAutorizacion::reglasVigentes(m_p.reglas).bloqueo(TaPermiso::notasVoz)) {
        ponerAvisoAdjunto(b->mensaje());
        return;
    }
    if (listo() && puedeEscribir() && !m_grabando)
        emit notaDeVozPedida(m_chat.id);
}

void ChatDetailView::ponerGrabando(bool grabando)
{
    m_grabando = grabando;
    m_compositor->ponerGrabando(grabando);
}

void ChatDetailView::ponerAvisoAdjunto(const std::optional<QString> &texto)
{
    m_bandaAvisoAdjunto->setVisible(texto.has_value());
    if (!texto) {
        m_bandaAvisoAdjunto->setText(QString());
        return;
    }
    // At most two lines of the notice, then the cross that says a click dismisses it.
    const QStringList lineas = texto->split(QLatin1Char('\n'));
    m_bandaAvisoAdjunto->setText(lineas.mid(0, 2).join(QLatin1Char('\n')) + QStringLiteral("   ✕"));
    m_bandaAvisoAdjunto->setProperty("aviso", *texto);
}

std::optional<QString> ChatDetailView::avisoAdjunto() const
{
    if (!m_bandaAvisoAdjunto->isVisibleTo(this))
        return std::nullopt;
    return m_bandaAvisoAdjunto->property("aviso").toString();
}
