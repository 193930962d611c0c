/*
 * Turns a message and the actions offered for it into a list of menu entries, then renders that
 * list as a QMenu. The offer is worked out first from authorship, send state and content;
 * construir reads it and nests the conversion and secondary entries as submenus. Entries carry
 * string ids, and a chosen id is all that comes back through the callback, so the ids written here
 * must match the ones parsed by registroDeId, emojiDeId and permisoDeEntrada. Permission refusals
 * are applied to the model between building and rendering, since rendering just copies each
 * action's enabled state and tip.
 */
#include "chat/burbuja/TaMenuBurbuja.h"

#include "model/personas/TaIdentidad.h"
#include "theme/color/TaIconos.h"
#include "theme/color/TaPintura.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// Without the check for an empty miUid, a message with neither uid set would count as one's own.
bool esPropio(const Mensaje &m)
{
    return !m.miUid.isEmpty() && m.autorUid == m.miUid;
}

// The entry keeps the defaults for the rest: type accion, enabled, no tip and no children.
TaEntradaMenu accion(const QString &id, const QString &titulo, const QString &simbolo, bool destructiva = false)
{
    TaEntradaMenu e;
    e.id = id;
    e.titulo = titulo;
    e.simbolo = simbolo;
    e.destructiva = destructiva;
    return e;
}

TaEntradaMenu separador()
{
    TaEntradaMenu e;
    e.tipo = TaEntradaMenu::Tipo::separador;
    return e;
}

struct DatosRegistro {
    RegistroDeChat r;
    const char *nombre;
    const char *simbolo;
};

// Looked up by kind, so the order here does not set the menu's order; conversiones does that. The
// names hold accented letters and are read as UTF-8.
constexpr DatosRegistro kRegistros[] = {
    {RegistroDeChat::tarea, "tarea", "checkmark.square.fill"},
    {RegistroDeChat::compromiso, "compromiso", "doc.text.fill"},
    {RegistroDeChat::decision, "decisión", "checkmark.seal.fill"},
    {RegistroDeChat::recordatorio, "recordatorio", "bell.fill"},
};

TaEntradaMenu entradaConversion(RegistroDeChat r)
{
    // The id is "conv-" plus the kind's text, which registroDeId takes apart again. A kind missing
    // from the table would give a blank entry with an empty id.
    for (const DatosRegistro &d : kRegistros)
        if (d.r == r)
            return accion(QStringLiteral("conv-") + textoDeRegistro(r),
                          QStringLiteral("Crear ") + QString::fromUtf8(d.nombre), QString::fromLatin1(d.simbolo));
    return {};
}

// The kind of record a card (or a converted message) stands for, for the wording of closing it.
QString tipoRegistro(const Mensaje &m)
{
    // The card's own key comes first; registroTipo serves a message that was converted but has no
    // card.
    const QString c = m.claveCard();
    return c.isEmpty() ? m.registroTipo : c;
}

} // namespace

TaOfertaMensaje TaOfertaMensaje::de(const Mensaje &m, const TaLimpiadorTitulo &limpio)
{
    // nuevoEvento, nuevaSolicitud, info and cerrarRegistro are not derived from the message here
    // and stay false until the holder of the offer sets them.
    TaOfertaMensaje o;
    const bool propio = esPropio(m);
    const bool ajenaUnaVez = m.verUnaVezAjena();
    o.reintentar = propio && m.envio == TaEstadoEnvio::fallido;
    o.descartarEnvio = o.reintentar;
    o.reenviar = !ajenaUnaVez;
    o.editar = propio && m.tipo == QLatin1String("texto");
    o.abrirHilo = !ajenaUnaVez;
    o.copiarEnlace = true;
    o.seleccionar = !ajenaUnaVez;
    o.enviarACarpeta = !ajenaUnaVez;
    o.convertir = m.puedeConvertirse(limpio);
    o.quitarConversion = !m.registroTipo.isEmpty();
    // This is not simply the opposite of propio: a message without an author cannot be reported,
    // while one with an author can be even when miUid is empty.
    o.reportar = !m.autorUid.isEmpty() && m.autorUid != m.miUid;
    o.bloquear = o.reportar;
    // Once a transcription is stored the offer disappears, and audio without a url is not offered
    // either.
    o.transcribir = m.tipo == QLatin1String("audio") && !m.url.isEmpty() && m.transcripcion.isEmpty() && !m.eliminado;
    return o;
}

const QStringList &taReaccionesRapidas()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order matters: construir puts the first six in the palette.
    static const QStringList todas = {
        QStringLiteral("✅"),      QStringLiteral("👍"),    QStringLiteral("❌"), QStringLiteral("👀"),
        QStringLiteral("🚀"),      QStringLiteral("🥇"), QStringLiteral("🕐"), QStringLiteral("😂"),
        QStringLiteral("☹️"), QStringLiteral("👏"),    QStringLiteral("💪"), QStringLiteral("⚙️"),
    };
    return todas;
}

namespace TaMenuBurbuja {

QList<TaEntradaMenu> conversiones(const Mensaje &m, const TaOfertaMensaje &oferta, const TaLimpiadorTitulo &limpio)
{
    QList<TaEntradaMenu> r;
    if (!oferta.convertir)
        return r;
    // Only the first two places change: a title that reads like a commitment puts compromiso
    // before tarea, and decision and recordatorio follow in both cases.
    const bool compromisoPrimero = pareceCompromiso(m.tituloRegistro(limpio));
    const QList<RegistroDeChat> orden =
        compromisoPrimero ? QList<RegistroDeChat>{RegistroDeChat::compromiso, RegistroDeChat::tarea,
                                                  RegistroDeChat::decision, RegistroDeChat::recordatorio}
                          : QList<RegistroDeChat>{RegistroDeChat::tarea, RegistroDeChat::compromiso,
                                                  RegistroDeChat::decision, RegistroDeChat::recordatorio};
    for (RegistroDeChat k : orden)
        r << entradaConversion(k);
    // The request and event entries share the "conv-" prefix but are written out literally, as
    // they have no row in kRegistros.
    if (oferta.nuevaSolicitud)
        r << accion(QStringLiteral("conv-solicitud"), QStringLiteral("Crear solicitud"), QStringLiteral("tray.full"));
    if (oferta.nuevoEvento)
        r << accion(QStringLiteral("conv-evento"), QStringLiteral("Crear evento"), QStringLiteral("calendar"));
    return r;
}

QList<QList<TaEntradaMenu>> secundarias(const Mensaje &m, const TaOfertaMensaje &oferta)
{
    QList<TaEntradaMenu> g1;
    if (oferta.info)
        g1 << accion(QStringLiteral("info"), QStringLiteral("Info"), QStringLiteral("info.circle"));
    // Without reactions there is nobody to list, so this depends on the message and not on the
    // offer.
    if (!m.conteoReacciones().isEmpty())
        g1 << accion(QStringLiteral("reacciones"), QStringLiteral("¿Quién reaccionó?"), QStringLiteral("person.2"));
    if (oferta.reenviar)
        g1 << accion(QStringLiteral("reenviar"), QStringLiteral("Reenviar"),
                     QStringLiteral("arrowshape.turn.up.right"));
    if (oferta.copiarEnlace)
        g1 << accion(QStringLiteral("enlace"), QStringLiteral("Copiar enlace"), QStringLiteral("link"));
    if (oferta.transcribir)
        g1 << accion(QStringLiteral("transcribir"), QStringLiteral("Transcribir"), QStringLiteral("waveform"));

    QList<TaEntradaMenu> g2;
    // The id is the same whether the message is being pinned or unpinned, and only the title
    // differs. Whoever handles it has to look at fijado to know which way to go; importante works
    // alike.
    g2 << accion(QStringLiteral("fijar"),
                 m.fijado ? QStringLiteral("Quitar de fijados") : QStringLiteral("Fijar mensaje"),
                 QStringLiteral("pin"));
    g2 << accion(QStringLiteral("importante"),
                 m.importante ? QStringLiteral("Quitar importante") : QStringLiteral("Marcar importante"),
                 QStringLiteral("flag"));
    g2 << accion(QStringLiteral("recordarme"), QStringLiteral("Recordarme"), QStringLiteral("bell"));
    if (oferta.enviarACarpeta)
        g2 << accion(QStringLiteral("carpeta"), QStringLiteral("Enviar a carpeta"), QStringLiteral("folder"));
    if (oferta.seleccionar)
        g2 << accion(QStringLiteral("seleccionar"), QStringLiteral("Seleccionar"), QStringLiteral("checkmark.circle"));

    QList<TaEntradaMenu> g3;
    if (oferta.quitarConversion)
        g3 << accion(QStringLiteral("quitarConversion"), QStringLiteral("Quitar conversión"),
                     QStringLiteral("arrow.uturn.left"));

    QList<TaEntradaMenu> g4;
    if (oferta.reportar)
        g4 << accion(QStringLiteral("reportar"), QStringLiteral("Reportar"), QStringLiteral("flag"), true);
    // The author's name goes into the title, with a neutral wording when the message carries none.
    if (oferta.bloquear)
        g4 << accion(QStringLiteral("bloquear"),
                     QStringLiteral("Bloquear a ") +
                         (m.autorNombre.isEmpty() ? QStringLiteral("esta persona") : m.autorNombre),
                     QStringLiteral("nosign"), true);

    QList<QList<TaEntradaMenu>> r;
    // Dropping empty groups keeps construir from placing two dividers in a row. The second group
    // always has at least three entries, so the result is not empty.
    for (const auto &g : {g1, g2, g3, g4})
        if (!g.isEmpty())
            r << g;
    return r;
}

QList<TaEntradaMenu> construir(const Mensaje &m, const TaOfertaMensaje &oferta, bool paleta, bool cierreEnMenu,
                               const TaLimpiadorTitulo &limpio)
{
    QList<TaEntradaMenu> r;
    // One's own message still in the outbox: only what makes sense before the server has it.
    if (esPropio(m) && m.envio != TaEstadoEnvio::confirmado) {
        // With an offer made by TaOfertaMensaje::de, a message still on its way gets just Copiar,
        // while a failed one gets Reintentar, Copiar and Borrar.
        if (oferta.reintentar)
            r << accion(QStringLiteral("reintentar"), QStringLiteral("Reintentar"), QStringLiteral("arrow.clockwise"));
        r << accion(QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"));
        // The title matches the normal delete entry but the id differs, so dropping an unsent
        // message can be told apart from deleting a sent one.
        if (oferta.descartarEnvio)
            r << accion(QStringLiteral("descartarEnvio"), QStringLiteral("Borrar"), QStringLiteral("trash"), true);
        return r;
    }

    if (paleta) {
        TaEntradaMenu p;
        p.tipo = TaEntradaMenu::Tipo::paleta;
        p.id = QStringLiteral("reacciones-rapidas");
        // A user who has not reacted gets an empty list here, and every button then offers to add
        // a reaction.
        const QStringList mias = m.reacciones.value(m.miUid);
        for (const QString &e : taReaccionesRapidas().mid(0, 6)) {
            // The emoji is both the title and the tail of the id, from which emojiDeId recovers
            // it.
            TaEntradaMenu b = accion(QStringLiteral("reaccion:") + e, e, {});
            b.ayuda =
                (mias.contains(e) ? QStringLiteral("Quitar tu reacción ") : QStringLiteral("Reaccionar con ")) + e;
            p.hijos << b;
        }
        r << p;
    }
    r << accion(QStringLiteral("masEmojis"), QStringLiteral("Más emojis…"), QStringLiteral("face.smiling"));
    r << separador();

    // A message with a card needs both the offer and cierreEnMenu; without a card the offer is
    // enough.
    if (oferta.cerrarRegistro && (m.claveCard().isEmpty() || cierreEnMenu)) {
        // The kind changes the wording and the symbol, not the id. Anything other than compromiso
        // or solicitud, including an empty kind, is worded as completed.
        const QString t = tipoRegistro(m);
        if (t == QLatin1String("compromiso"))
            r << accion(QStringLiteral("cerrarRegistro"), QStringLiteral("Marcar como cumplido…"),
                        QStringLiteral("checkmark.seal"));
        else if (t == QLatin1String("solicitud"))
            r << accion(QStringLiteral("cerrarRegistro"), QStringLiteral("Marcar realizada…"),
                        QStringLiteral("checkmark.seal.fill"));
        else
            r << accion(QStringLiteral("cerrarRegistro"), QStringLiteral("Marcar como completada…"),
                        QStringLiteral("checkmark.circle"));
        r << separador();
    }

    r << accion(QStringLiteral("responder"), QStringLiteral("Responder"), QStringLiteral("arrowshape.turn.up.left"));
    // With 3 replies the title is "Ver hilo (3)", with none it is "Responder en hilo". Both use
    // the id "hilo", so permisoDeEntrada looks at the reply count again to tell opening from
    // starting.
    if (oferta.abrirHilo)
        r << accion(QStringLiteral("hilo"),
                    m.hilo >= 1 ? QStringLiteral("Ver hilo (%1)").arg(m.hilo) : QStringLiteral("Responder en hilo"),
                    QStringLiteral("bubble.left.and.bubble.right"));
    // A thread that exists can be given a name (or its automatic one back).
    if (oferta.abrirHilo && m.hilo >= 1)
        r << accion(QStringLiteral("nombreHilo"), QStringLiteral("Nombre del hilo…"), QStringLiteral("pencil"));
    r << accion(QStringLiteral("copiar"), QStringLiteral("Copiar"), QStringLiteral("doc.on.doc"));
    if (oferta.convertir) {
        TaEntradaMenu s =
            accion(QStringLiteral("convertir"), QStringLiteral("Convertir en…"), QStringLiteral("wand.and.stars"));
        // The type must be changed from accion, or llenar would add a plain entry and ignore the
        // children.
        s.tipo = TaEntradaMenu::Tipo::submenu;
        s.hijos = conversiones(m, oferta, limpio);
        r << s;
    }
    if (oferta.editar)
        r << accion(QStringLiteral("editar"), QStringLiteral("Editar"), QStringLiteral("pencil"));
    const QList<QList<TaEntradaMenu>> grupos = secundarias(m, oferta);
    if (!grupos.isEmpty()) {
        TaEntradaMenu s = accion(QStringLiteral("mas"), QStringLiteral("Más…"), QStringLiteral("ellipsis.circle"));
        s.tipo = TaEntradaMenu::Tipo::submenu;
        // A divider goes before each group except the first, so three groups get two dividers and
        // none is left at either end.
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            if (i > 0)
                s.hijos << separador();
            s.hijos << grupos[i];
        }
        r << s;
    }
    r << separador();
    r << accion(QStringLiteral("borrar"), QStringLiteral("Borrar"), QStringLiteral("trash"), true);
    return r;
}

std::optional<RegistroDeChat> registroDeId(const QString &id)
{
    if (!id.startsWith(QLatin1String("conv-")))
        return std::nullopt;
    // 5 is the length of "conv-". A remainder that matches no kind falls out of the loop and gives
    // no value.
    const QString resto = id.mid(5);
    for (RegistroDeChat r : todosRegistrosDeChat())
        if (textoDeRegistro(r) == resto)
            return r;
    return std::nullopt;
}

QString emojiDeId(const QString &id)
{
    // The colon is part of the prefix, so "reacciones" and "reacciones-rapidas" are not mistaken
    // for a reaction. 9 is the prefix's length.
    return id.startsWith(QLatin1String("reaccion:")) ? id.mid(9) : QString();
}

namespace {
// Walks the model in order and calls itself for submenus. Entry ids become object names, by which
// the widgets and actions can be found.
void llenar(QMenu &menu, const QList<TaEntradaMenu> &entradas, const std::function<void(const QString &)> &elegido)
{
    for (const TaEntradaMenu &e : entradas) {
        switch (e.tipo) {
        case TaEntradaMenu::Tipo::separador:
            menu.addSeparator();
            break;
        case TaEntradaMenu::Tipo::submenu: {
            QMenu *sub = menu.addMenu(e.titulo);
            sub->setObjectName(e.id);
            // The symbol's colour is taken from the menu's palette at the moment of filling.
            sub->setIcon(TaIconos::icono(e.simbolo, menu.palette().color(QPalette::WindowText)));
            llenar(*sub, e.hijos, elegido);
            break;
        }
        case TaEntradaMenu::Tipo::paleta: {
            // The quick reactions as one row of buttons; choosing one closes the menu.
            auto *accion = new QWidgetAction(&menu);
            accion->setObjectName(e.id);
            auto *fila = new QWidget(&menu);
            auto *caja = new QHBoxLayout(fila);
            caja->setContentsMargins(8, 4, 8, 4);
            caja->setSpacing(2);
            for (const TaEntradaMenu &b : e.hijos) {
                auto *boton = new QToolButton(fila);
                boton->setObjectName(b.id);
                boton->setText(b.titulo);
                boton->setToolTip(b.ayuda);
                boton->setAccessibleName(b.ayuda);
                boton->setAutoRaise(true);
                boton->setFont(TaPintura::fuente(16));
                boton->setFixedSize(32, 32);
                // The handlers keep copies of the id and of the callback, because the entries and
                // the function passed in may be gone by the time a button is clicked.
                const QString id = b.id;
                // A click on a button inside a widget action does not close the menu by itself. It
                // is closed before the callback runs, so whatever the callback opens does not
                // compete with it. Using the menu as context drops the connection when the menu is
                // destroyed, which keeps the captured reference valid.
                QObject::connect(boton, &QToolButton::clicked, &menu, [&menu, elegido, id] {
                    menu.close();
                    elegido(id);
                });
                caja->addWidget(boton);
            }
            // The action takes ownership of the row. This has to come before addAction, since
            // QMenu asks a widget action for its widget while adding it.
            accion->setDefaultWidget(fila);
            menu.addAction(accion);
            menu.addSeparator();
            break;
        }
        case TaEntradaMenu::Tipo::accion: {
            QAction *a =
                menu.addAction(TaIconos::icono(e.simbolo, menu.palette().color(QPalette::WindowText)), e.titulo);
            a->setObjectName(e.id);
            // Left unset, a QAction's tooltip falls back to its text, so an empty ayuda must not
            // overwrite it.
            if (!e.ayuda.isEmpty())
                a->setToolTip(e.ayuda);
            a->setEnabled(e.habilitada);
            // QAction has no notion of a destructive entry, so the mark travels as a dynamic
            // property.
            if (e.destructiva)
                a->setProperty("destructiva", true);
            const QString id = e.id;
            QObject::connect(a, &QAction::triggered, &menu, [elegido, id] { elegido(id); });
            break;
        }
        }
    }
}
} // namespace

std::optional<TaPermiso> permisoDeEntrada(const QString &id, const Mensaje &m)
{
    if (id == QLatin1String("reenviar"))
        return TaPermiso::sacarContenido;
    if (id == QLatin1String("fijar"))
        return TaPermiso::fijarMensajes;
    // Opening a thread that already has replies needs no permission; starting one does.
    if (id == QLatin1String("hilo") && m.hilo < 1)
        return TaPermiso::hilos;
    if (id == QLatin1String("transcribir"))
        return TaPermiso::transcribirAudios;
    return std::nullopt;
}

void aQMenu(QMenu &menu, const QList<TaEntradaMenu> &entradas, const std::function<void(const QString &)> &elegido)
{
    // QMenu hides its actions' tooltips by default, so without this the ayuda of an entry in this
    // menu would not appear on hover.
    menu.setToolTipsVisible(true);
    // Entries are added after whatever the menu already holds; nothing is cleared first.
    llenar(menu, entradas, elegido);
}

} // namespace TaMenuBurbuja
