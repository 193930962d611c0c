/*
 * Computes what task rows show and where, without drawing: the list row, the card of a task
 * waiting to be accepted and the card that follows an assigned task. Each layout is a function of
 * the task, a rectangle and the current time, and the caller gets a plain structure of rectangles,
 * texts and colours. The list row's height and its full layout come from the same internal
 * function, so that they agree. People reach the list row as packed strings, which serve both to
 * compare rows and to lay out the faces.
 */
#include "work/pantalla/FilaTareaTrabajo.h"

#include "work/AvisosTarea.h"
#include "work/FechasTrabajo.h"
#include "work/TareasStore.h"
#include "work/TiendasTrabajo.h"
#include "work/kit/DesbordeTexto.h"
#include "work/kit/DisposicionKit.h"
#include "work/pantalla/FilasPanelTrabajo.h"

#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaIdentidad.h"
#include "theme/controles/TaAvatarCirculo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaMotorFormato.h"
#include "theme/texto/TaTextoDispuesto.h"

#include <QFontMetricsF>

#include <algorithm>

// One string per uid, in the order given: "u1|Ana|url", or "u1||" for someone the directory lacks.
// A new name or photo changes the string, which is how mismaFilaTarea notices it.
QStringList huellaPersonasTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir)
{
    QStringList r;
    r.reserve(uids.size());
    for (const QString &uid : uids) {
        const auto it = dir.constFind(uid);
        // A member without a name goes by "@handle", as everywhere else.
        QString nombre = it == dir.constEnd() ? QString() : it->nombre;
        if (nombre.isEmpty() && it != dir.constEnd() && !it->handle.isEmpty())
            nombre = QLatin1Char('@') + it->handle;
        const QString foto = it == dir.constEnd() ? QString() : it->fotoUrl.value_or(QString());
        r.append(uid + QLatin1Char('|') + nombre + QLatin1Char('|') + foto);
    }
    return r;
}

// Whether someone else has acted on the task since `uid` last saw it. A user with no entry in
// `vistoPor` has not seen it. The comparison is strict: activity at 100 and seen at 100 is nothing
// new, seen at 99 is.
bool tieneNovedadPara(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty() || !t.ultimaActividadTs || t.ultimaActividadUid.isEmpty() || t.ultimaActividadUid == uid)
        return false;
    const auto visto = t.vistoPor.constFind(uid);
    return visto == t.vistoPor.constEnd() || *t.ultimaActividadTs > visto.value();
}

// Tells whether two states give the same row. Activity and seen marks may differ as long as the
// novelty dot comes out equal, so another member opening a task does not make the row count as
// changed.
bool mismaFilaTarea(const DatosFilaTarea &a, const DatosFilaTarea &b)
{
    if (a == b)
        return true;
    // The null check has to come first, since the last test dereferences both tasks. These tests
    // also come before the copy of the whole task below.
    if (!a.tarea || !b.tarea || a.miUid != b.miUid || a.seleccionada != b.seleccionada || a.huellaPersonas != b.huellaPersonas
        || a.huellaTipo != b.huellaTipo || tieneNovedadPara(*a.tarea, a.miUid) != tieneNovedadPara(*b.tarea, b.miUid))
        return false;
    // The copy takes the three ignored fields from `b`, so the equality that follows judges the
    // remaining ones.
    Tarea x = *a.tarea;
    x.vistoPor = b.tarea->vistoPor;
    x.ultimaActividadTs = b.tarea->ultimaActividadTs;
    x.ultimaActividadUid = b.tarea->ultimaActividadUid;
    return x == *b.tarea;
}

// The parts are joined by blank lines. Progress is clamped, so a stored 130 reads "100 %", and a
// finished task does not show it. The description loses its formatting marks and is left out if
// nothing but blanks remains.
QString ayudaFilaTarea(const Tarea &t)
{
    QStringList partes{t.titulo};
    if (t.avance && !t.terminada())
        partes << QStringLiteral("Avance reportado: %1 %").arg(std::clamp<qint64>(*t.avance, 0, 100));
    if (const QString desc = TaMotorFormato::plano(t.descripcion).trimmed(); !desc.isEmpty())
        partes << desc;
    return partes.join(QStringLiteral("\n\n"));
}

namespace {

// The characters of a title or a chip's text a row lays out (more never fit in its lines).
constexpr qsizetype kTopeTextoFila = 400;

TaColor grisMeta() { return TaColor::etiqueta2(); }

} // namespace

// Both fonts are built on the first call and kept for the life of the program, so the reference
// stays valid, but a later change in what taFuente returns is not picked up.
const QFont &fuenteTituloFila(bool hecha)
{
    static const QFont normal = taFuente(TaEstilo::encabezado);
    static const QFont tachada = [] {
        QFont f = taFuente(TaEstilo::encabezado);
        f.setStrikeOut(true);
        return f;
    }();
    return hecha ? tachada : normal;
}

const QFont &fuenteMetaFila(bool pildora)
{
    static const QFont normal = taFuente(TaEstilo::leyenda1);
    static const QFont negrita = taFuente(TaEstilo::leyenda1, QFont::DemiBold);
    return pildora ? negrita : normal;
}

namespace {

// The row's layout; `soloAlto`: only what its height needs (altoFilaTarea), the same steps
// without the colours, the tooltip, the title's lines (only whether it takes two) and the
// strip's texts.
DisposicionFilaTarea disponer(const DatosFilaTarea &datos, const QRectF &rect, const QDateTime &ahora, bool soloAlto)
{
    // `datos.tarea` must not be null: it is dereferenced without a check.
    DisposicionFilaTarea d;
    const Tarea &t = *datos.tarea;
    const bool sel = datos.seleccionada;
    d.hecha = t.terminada();
    d.novedad = tieneNovedadPara(t, datos.miUid);
    // The type as the row shows it: the company's when given, else the built-in catalogue's.
    QString tipoNombre, tipoIcono, tipoClave;
    // The packed type is "name|icon|key", read from the right so that the name may hold bars:
    // "A|B|star|rojo" gives the name "A|B", the icon "star" and the key "rojo". With fewer than
    // two bars the catalogue is used. The `b > 0` test matters because lastIndexOf takes a start
    // of -1 as the last character and would find the same bar again.
    if (const qsizetype b = datos.huellaTipo.lastIndexOf(QLatin1Char('|')), a = b > 0 ? datos.huellaTipo.lastIndexOf(QLatin1Char('|'), b - 1) : -1;
        a >= 0) {
        tipoNombre = datos.huellaTipo.left(a);
        tipoIcono = datos.huellaTipo.mid(a + 1, b - a - 1);
        tipoClave = datos.huellaTipo.mid(b + 1);
    } else {
        tipoNombre = nombreTipoTarea(t.tipoTarea, QHash<QString, TipoTareaEmpresa>{});
        tipoIcono = iconoTipoTarea(t.tipoTarea, {});
        tipoClave = claveColorTipoTarea(t.tipoTarea, {});
    }
    // An origin's colour hashes the whole of it (an origin of 100,000 characters takes a tenth of
    // a millisecond), and no height depends on a colour.
    const auto deOrigen = [&](const QString &origen) { return soloAlto ? TaColor::gris() : colorDeOrigen(origen); };
    d.colorTipo = tipoClave.isEmpty() ? deOrigen(t.origen) : colorDeClaveTrabajo(tipoClave);
    if (!soloAlto)
        d.ayuda = ayudaFilaTarea(t);
    d.ayudaCheck = d.hecha ? QStringLiteral("Reabrir") : QStringLiteral("Marcar hecha");
    d.ayudaEstrella = t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita");

    // The card sits 2 points inside the row above and below; the final 4 in `altoFila` gives them
    // back.
    d.tarjeta = rect.adjusted(8, 2, -8, -2);
    const QRectF &c = d.tarjeta;
    d.banda = QRectF(c.left(), c.top(), DisposicionFilaTarea::kBanda, c.height());
    const double x0 = d.banda.right() + DisposicionFilaTarea::kMargenX;
    const double y0 = c.top() + DisposicionFilaTarea::kMargenY;
    const double xFin = c.right() - DisposicionFilaTarea::kMargenX;
    d.check = QRectF(x0, y0, 34, 28);
    d.circulo = QRectF(d.check.center().x() - 9, d.check.top(), 18, 18);
    const double xTexto = d.check.right() + DisposicionFilaTarea::kMargenX;
    d.estrella = QRectF(xFin - 34, y0 - 6, 34, 28);
    // The dot's place is set whether or not there is news, so the title does not shift when the
    // dot comes or goes.
    d.punto = QRectF(xTexto, y0 + 5, 7, 7);
    // The responsibles' faces (20 points, 0.68 of a side apart, the user first, at most 3) end
    // 9.12 before the star, framed to the line's 16 points.
    double finTitulo = d.estrella.left() - 9.12;
    {
        QStringList uids, nombres, fotos;
        for (const QString &h : datos.huellaPersonas) {
            // uid|name|photo: a name may hold "|" itself (members write it), so the photo is
            // what follows the last one.
            const qsizetype a = h.indexOf(QLatin1Char('|'));
            // "u1|Ana|B|url" has its first bar at 2 and its last at 8, so the name is "Ana|B" and
            // the photo "url". With a single bar both searches find the same one: what follows is
            // the name and there is no photo.
            const qsizetype ultima = h.lastIndexOf(QLatin1Char('|'));
            const qsizetype b = a < 0 || ultima <= a ? -1 : ultima;
            uids << h.left(a);
            nombres << (a < 0 ? QString() : h.mid(a + 1, b < 0 ? -1 : b - a - 1));
            fotos << (b < 0 ? QString() : h.mid(b + 1));
        }
        const FilaAvatares fila = filaAvatares(uids, datos.miUid, 3, 20);
        if (!fila.uids.isEmpty()) {
            // Three faces take 20 + 13.6 * 2 = 47.2 points, so the title ends 56.32 points
            // earlier, gap included.
            const double ancho = 20 + 20 * 0.68 * (fila.uids.size() - 1);
            double x = finTitulo - ancho;
            for (const QString &uid : fila.uids) {
                // indexOf gives -1 for a uid not in the list, and QStringList::value then returns
                // an empty string, so such a face shows "?" with the uid as its name.
                const QString nombre = nombres.value(uids.indexOf(uid));
                const QString visible = nombre.isEmpty() ? QStringLiteral("?") : nombre;
                // The colour follows the visible name. Casting the hash to unsigned before the
                // remainder keeps the index between 0 and 7.
                d.avatares.append({QRectF(x, y0 - 2, 20, 20), inicialesDeNombre(visible),
                                   kTaPaletaUid[quint32(taHashEstable(visible)) % 8], nombre.isEmpty() ? uid : nombre,
                                   fotos.value(uids.indexOf(uid))});
                x += 20 * 0.68;
            }
            finTitulo -= ancho + 9.12;
        }
    }
    d.titulo = QRectF(d.punto.right() + 6, y0, std::max(0.0, finTitulo - d.punto.right() - 6), 16);
    // At most two lines: a title one line does not hold wraps at a word, the second elided. Its
    // words are shaped once for all rows (the shared memo of laid-out texts).
    // Two lines of a title another member wrote: what they can hold, never the whole of it.
    const QString titulo = TaIdentidad::acotado(t.titulo, kTopeTextoFila);
    // Measuring can stop here for a long title that clearly overflows; `tituloDispuesto` and
    // `lineasTitulo` then stay empty. The shortcut has to agree with the real layout below, or the
    // measured height would not match the row.
    if (soloAlto && titulo.size() > 64 && desbordaDeSobra(titulo, fuenteTituloFila(d.hecha), d.titulo.width())) {
        d.titulo.setHeight(32);   // two lines, told without laying them out
    } else {
        d.tituloDispuesto = TaTextoDispuesto::disponer(titulo, fuenteTituloFila(d.hecha), d.titulo.width(), 2);
        for (const TaTextoDispuesto::Linea &l : d.tituloDispuesto->lineas())
            d.lineasTitulo << d.tituloDispuesto->texto().mid(l.inicio, l.largo).trimmed();
        if (d.lineasTitulo.size() > 1)
            d.titulo.setHeight(32);
    }
    d.meta = QRectF(xTexto, d.titulo.bottom() + 4, std::max(0.0, xFin - xTexto), 20);

    const TaColor blanco85 = TaColor::deArgb(0xD9FFFFFF);
    const TaColor gris = sel ? blanco85 : grisMeta();
    // Chips are appended in the order the strip shows them; their rectangles come later, in the
    // placement loop.
    auto chip = [&](QString id, QString texto, TaColor color, QString icono = {}, QString ayuda = {}, bool encogible = false) {
        PiezaMetaFila p;
        p.id = std::move(id);
        p.texto = std::move(texto);
        p.color = std::move(color);
        p.icono = std::move(icono);
        p.ayuda = std::move(ayuda);
        p.encogible = encogible;
        d.piezas.append(std::move(p));
    };
    // The ordinary values, type "general" and priority "Media", get no chip.
    if (t.tipoTarea != QLatin1String("general"))
        chip(QStringLiteral("tipo"), tipoNombre, tipoClave.isEmpty() ? TaColor::deArgb(0xFF8E8E93) : colorDeClaveTrabajo(tipoClave),
             tipoIcono);
    // A priority that is neither "Alta" nor "Baja" still gets a chip, in orange with its stored
    // text.
    if (t.prioridad != QLatin1String("Media"))
        chip(QStringLiteral("prioridad"), t.prioridad,
             t.prioridad == QLatin1String("Alta")   ? TaColor::rojo()
             : t.prioridad == QLatin1String("Baja") ? TaColor::gris()
                                                    : TaColor::naranja());
    if (t.retrasada && !d.hecha)
        chip(QStringLiteral("retrasada"), QStringLiteral("Retrasada"), TaColor::naranja(),
             QStringLiteral("exclamationmark.triangle.fill"));
    if (t.venceTs) {
        PiezaMetaFila p;
        p.tipo = PiezaMetaFila::Tipo::fecha;
        p.id = QStringLiteral("vence");
        // A task with a time shows the time and a clock; without one, the due label and a
        // calendar.
        p.texto = t.conHora ? horaUI(*t.venceTs) : etiquetaVenceUI(*t.venceTs);
        p.icono = t.conHora ? QStringLiteral("clock") : QStringLiteral("calendar");
        p.pildora = t.vencida(ahora);
        const TaColor rojo = TaColor::rojo();
        // Selection wins over overdue: the text is then white, though `pildora` stays set and
        // still widens the piece.
        p.color = sel ? TaColor::deArgb(0xFFFFFFFF) : p.pildora ? TaColor::textoBadge(rojo) : grisMeta();
        d.piezas.append(std::move(p));
    }
    if (t.recurrencia != QLatin1String("unica")) {
        PiezaMetaFila p;
        p.tipo = PiezaMetaFila::Tipo::simbolo;
        p.id = QStringLiteral("repite");
        p.icono = QStringLiteral("repeat");
        p.color = gris;
        p.ayuda = nombreRecurrencia(t.recurrencia);
        d.piezas.append(std::move(p));
    }
    // The origin is the one piece allowed to shrink; its full text stays in the tooltip.
    if (!t.origen.isEmpty())
        chip(QStringLiteral("origen"), t.origen, deOrigen(t.origen), {}, t.origen, true);
    auto insignia = [&](QString id, QString texto, QString icono, QString ayuda) {
        PiezaMetaFila p;
        // Without a text the badge becomes a bare symbol, as the reminder does.
        p.tipo = texto.isEmpty() ? PiezaMetaFila::Tipo::simbolo : PiezaMetaFila::Tipo::insignia;
        p.id = std::move(id);
        p.texto = std::move(texto);
        p.icono = std::move(icono);
        p.color = gris;
        p.ayuda = std::move(ayuda);
        d.piezas.append(std::move(p));
    };
    if (!t.subtareas.isEmpty()) {
        const auto hechas = std::count_if(t.subtareas.cbegin(), t.subtareas.cend(), [](const Subtarea &s) { return s.hecha; });
        insignia(QStringLiteral("subtareas"), QStringLiteral("%1/%2").arg(hechas).arg(t.subtareas.size()),
                 QStringLiteral("checklist"), QStringLiteral("Subtareas"));
    }
    if (!t.observadores.isEmpty())
        insignia(QStringLiteral("observadores"), QString::number(t.observadores.size()), QStringLiteral("eye"),
                 QStringLiteral("Observadores"));
    if (!t.comentarios.isEmpty())
        insignia(QStringLiteral("comentarios"), QString::number(t.comentarios.size()), QStringLiteral("bubble.left"),
                 QStringLiteral("Comentarios"));
    if (!t.adjuntos.isEmpty())
        insignia(QStringLiteral("adjuntos"), QString::number(t.adjuntos.size()), QStringLiteral("paperclip"),
                 QStringLiteral("Adjuntos"));
    if (!t.recordatorios.isEmpty())
        insignia(QStringLiteral("recordatorio"), {}, QStringLiteral("bell"), QStringLiteral("Con recordatorio"));
    if (t.tiempoSegundos > 0)
        insignia(QStringLiteral("tiempo"), tiempoAcumuladoUI(t.tiempoSegundos), QStringLiteral("timer"),
                 QStringLiteral("Tiempo de enfoque acumulado"));

    // Placement: left to right at spacing 6; a shrinkable chip takes what is left; what does not
    // fit keeps an empty rectangle (the line truncates at its tail).
    double x = d.meta.left();
    const double alto = 18;
    const double y = d.meta.center().y() - alto / 2;
    for (PiezaMetaFila &p : d.piezas) {
        // Measuring can skip the placement but not the building of the pieces above: whether there
        // are any decides if the row has a strip line.
        if (soloAlto)
            break;   // the strip is as tall whatever it holds
        const double icono = p.icono.isEmpty() ? 0 : (p.texto.isEmpty() ? 12 : 14);
        const QFont &fuente = fuenteMetaFila(p.pildora);
        p.texto = TaIdentidad::acotado(p.texto, kTopeTextoFila);   // a chip's text (an origin, a place) is one line
        // The huge width keeps the text on one line, so the line's width is its natural one.
        if (!p.texto.isEmpty())
            p.textoDispuesto = TaTextoDispuesto::disponer(p.texto, fuente, 1e6, 1);
        double ancho = icono + (p.textoDispuesto ? p.textoDispuesto->lineas().value(0).ancho : 0);
        if (p.tipo == PiezaMetaFila::Tipo::chip || p.pildora)
            ancho += p.tipo == PiezaMetaFila::Tipo::chip ? 16 : 12;
        const double queda = d.meta.right() - x;
        // A chip of 180 with 100 left becomes 100 wide, and its text is elided to 100 - 16 + 1 =
        // 85. With 40 or less left it is not shrunk and the test below drops it.
        if (p.encogible && ancho > queda && queda > 40) {
            ancho = queda;
            const double relleno = p.tipo == PiezaMetaFila::Tipo::chip ? 16 : 0;
            const QString corto = QFontMetricsF(fuente).elidedText(p.texto, Qt::ElideRight, ancho - icono - relleno + 1);
            p.textoDispuesto = TaTextoDispuesto::disponer(corto, fuente, 1e6, 1);
        }
        // Stops instead of skipping: a narrower piece further on is not placed either, so the
        // order of the pieces is also their priority.
        if (ancho > queda)
            break;
        p.rect = QRectF(x, y, ancho, alto);
        x += ancho + 6;
    }

    // Without anything in the strip the row has no strip line.
    const double altoContenido = d.titulo.height() + (d.piezas.isEmpty() ? 0 : 4 + 20);
    // The content is at least 28 high, the height of the check. A one-line title with a strip
    // gives 16 + 24 = 40; without a strip its 16 rises to 28; two lines with a strip give 56.
    d.altoFila = DisposicionFilaTarea::kMargenY * 2 + std::max(28.0, altoContenido) + 4;
    if (d.piezas.isEmpty())
        d.meta = QRectF(xTexto, d.titulo.bottom(), d.meta.width(), 0);
    if (t.avance && !d.hecha) {
        // The progress line is drawn inside the card's bottom edge, so it adds nothing to
        // `altoFila`, which is already set.
        d.avance = std::clamp<qint64>(*t.avance, 0, 100) / 100.0;
        d.lineaAvance = QRectF(c.left() + 13.12, c.bottom() - 2 - 3, std::max(0.0, c.width() - 13.12 - 9.12), 3);
    }
    return d;
}

} // namespace

DisposicionFilaTarea disponerFilaTarea(const DatosFilaTarea &datos, const QRectF &rect, const QDateTime &ahora)
{
    return disponer(datos, rect, ahora, false);
}

// The width must be the one the row is later laid out with, because it decides whether the title
// wraps. `ahora` changes the look of the due date but not the height.
double altoFilaTarea(const DatosFilaTarea &datos, double ancho, const QDateTime &ahora)
{
    return disponer(datos, QRectF(0, 0, ancho, 60), ahora, true).altoFila;   // its height is not read
}

// Shortens a full name to its first word: "Ana López" gives "Ana". Handles and the "Sin nombre"
// fallback come back whole, since the latter would otherwise be cut to "Sin".
QString quienAsignoTrabajo(const Tarea &t, const QHash<QString, Persona> &dir)
{
    const QString n = nombreDeUid(t.asignadorUid, dir, t.asignadorNombre, QStringLiteral("Sin nombre"));
    if (n.startsWith(QLatin1Char('@')) || n == QLatin1String("Sin nombre"))
        return n;
    const QStringList piezas = n.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? n : piezas.first();
}

// The text is stacked from the top and the buttons hang from the bottom, with no check that they
// keep apart. A row with a description needs 115.16 points for the two not to overlap, and one
// without needs 94.16.
DisposicionPorAceptar disponerPorAceptar(const Tarea &t, const QHash<QString, Persona> &dir, const QRectF &rect,
                                         const QDateTime &ahora)
{
    DisposicionPorAceptar d;
    d.quien = quienAsignoTrabajo(t, dir);
    // An empty uid is ruled out, so an entry stored under an empty key cannot lend its photo.
    if (const auto it = dir.constFind(t.asignadorUid); !t.asignadorUid.isEmpty() && it != dir.constEnd())
        d.foto = it->fotoUrl.value_or(QString());
    d.colorTipo = colorDeOrigen(t.origen);
    d.tarjeta = rect.adjusted(8, 2, -8, -2);
    const QRectF &c = d.tarjeta;
    d.banda = QRectF(c.left(), c.top(), 4, c.height());
    const double x = d.banda.right() + 9.12, xFin = c.right() - 9.12;
    double y = c.top() + 8.08;
    d.avatar = QRectF(x, y, 20, 20);
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda1));
    if (t.venceTs) {
        d.textoVence = etiquetaVenceUI(*t.venceTs);
        d.vencida = t.vencida(ahora);
        const double ancho = 14 + fm.horizontalAdvance(d.textoVence);
        d.vence = QRectF(xFin - ancho, y, ancho, 20);
    }
    // Without a due date `vence` is still a null rectangle and the header runs to the card's edge;
    // otherwise it stops 7 points before the date.
    const double finCabecera = d.vence.isNull() ? xFin : d.vence.left() - 7;
    d.cabecera = QRectF(d.avatar.right() + 7, y, std::max(0.0, finCabecera - d.avatar.right() - 7), 20);
    y += 20 + 7;
    d.titulo = QRectF(x, y, std::max(0.0, xFin - x), 16);
    y += 16 + 7;
    if (!t.descripcion.isEmpty()) {
        d.descripcion = QRectF(x, y, std::max(0.0, xFin - x), 14);
        y += 14 + 7;
    }
    const double yBotones = c.bottom() - 8.08 - 24;
    d.aceptar = QRectF(xFin - 86, yBotones, 86, 24);
    d.rechazar = QRectF(d.aceptar.left() - 8 - 80, yBotones, 80, 24);
    return d;
}

// The order of the tests sets the precedence: a pending or rejected assignment hides the task's
// own state, and finished or cancelled comes before any sign of work. No assignment state means no
// chip.
std::optional<std::pair<QString, TaColor>> chipAsignacionTrabajo(const Tarea &t)
{
    const QString estado = estadoAsignacionDe(t);
    if (estado.isEmpty())
        return std::nullopt;
    if (estado == QLatin1String("pendiente"))
        return std::pair{QStringLiteral("Sin aceptar"), TaColor::naranja()};
    if (estado == QLatin1String("rechazada"))
        return std::pair{QStringLiteral("Rechazada"), TaColor::rojo()};
    if (t.terminada())
        return std::pair{QStringLiteral("Hecha"), TaColor::verde()};
    if (t.estado == QLatin1String("Cancelada"))
        return std::pair{QStringLiteral("Cancelada"), TaColor::gris()};
    // Work is inferred as well as read: a task still "Pendiente" counts as under way once it has a
    // finished subtask or some accumulated time.
    if (t.estado != QLatin1String("Pendiente") || t.subHechas() > 0 || t.tiempoSegundos > 0)
        return std::pair{QStringLiteral("En curso"), TaColor::morado()};
    // Reads the stored field, not the derived `estado`; anything else that got this far is shown
    // as "Asignada".
    if (t.estadoAsignacion == QLatin1String("aceptada"))
        return std::pair{QStringLiteral("Aceptada"), TaColor::azul()};
    return std::pair{QStringLiteral("Asignada"), grisMeta()};
}

// The named assignee wins over the first of the responsibles; with neither, the result is empty
// and the callers have to cope with that.
QString ejecutorSeguimiento(const Tarea &t)
{
    if (!t.asignadoUid.isEmpty())
        return t.asignadoUid;
    return t.responsables.isEmpty() ? QString() : t.responsables.first();
}

DisposicionSeguimiento disponerSeguimiento(const Tarea &t, const QHash<QString, Persona> &dir, const QString &miUid,
                                           const QRectF &rect, const QDateTime &ahora, bool recordado)
{
    DisposicionSeguimiento d;
    const QString uid = ejecutorSeguimiento(t);
    d.ejecutor = nombreDeUid(uid, dir, std::nullopt, QStringLiteral("Sin nombre"));
    d.iniciales = inicialesDeNombre(d.ejecutor);
    // The colour hashes the uid, and the shown name just when there is no uid, so renaming a
    // person keeps their colour here.
    d.colorAvatar = kTaPaletaUid[quint32(taHashEstable(uid.isEmpty() ? d.ejecutor : uid)) % 8];
    if (const auto it = dir.constFind(uid); it != dir.constEnd())
        d.foto = it->fotoUrl.value_or(QString());
    d.acento = uid.isEmpty() ? TaColor::marca() : TaColor::deArgb(kTaPaletaUid[quint32(taHashEstable(uid)) % 8]);
    d.hecha = t.terminada();
    d.novedad = tieneNovedadPara(t, miUid);
    d.nota = nudgeMensajePara(t, miUid);
    d.chip = chipAsignacionTrabajo(t);
    d.tarjeta = rect.adjusted(8, 2, -8, -2);
    const QRectF &c = d.tarjeta;
    d.banda = QRectF(c.left(), c.top(), 4, c.height());
    const double x0 = d.banda.right() + 9.12, y0 = c.top() + 8.08, xFin = c.right() - 9.12;
    d.avatar = QRectF(x0 + 3, y0, 28, 28);
    const double xTexto = x0 + 34 + 9.12;
    double finTitulo = xFin;
    // The button exists when nudgeMensajePara gives a message. The title then ends before it;
    // otherwise it runs to the card's edge.
    if (d.nota) {
        // Having been reminded comes first, then an unanswered assignment, then the plain question
        // about progress.
        d.textoNudge = recordado ? QStringLiteral("Recordado")
            : estadoAsignacionDe(t) == QLatin1String("pendiente") ? QStringLiteral("Recordar")
                                                                 : QStringLiteral("¿Cómo va?");
        const double ancho = 14 + 16 + QFontMetricsF(taFuente(TaEstilo::leyenda1)).horizontalAdvance(d.textoNudge);
        d.nudge = QRectF(xFin - ancho, y0, ancho, 18);
        finTitulo = d.nudge.left() - 9.12;
    }
    d.punto = QRectF(xTexto, y0 + 5, 7, 7);
    d.titulo = QRectF(d.punto.right() + 6, y0, std::max(0.0, finTitulo - d.punto.right() - 6), 16);
    d.meta = QRectF(xTexto, y0 + 16 + 4, std::max(0.0, xFin - xTexto), 20);
    // Just the text and its state are set: unlike the card to accept, no rectangle is reserved for
    // the date.
    if (t.venceTs) {
        d.textoVence = etiquetaVenceUI(*t.venceTs);
        d.vencida = t.vencida(ahora);
    }
    if (!t.subtareas.isEmpty()) {
        const auto hechas = std::count_if(t.subtareas.cbegin(), t.subtareas.cend(), [](const Subtarea &s) { return s.hecha; });
        // Two finished out of five give 0.4 and the text "2/5". The bar takes the same place at
        // the card's bottom as the list row's progress line.
        d.subtareas = double(hechas) / double(std::max<qsizetype>(1, t.subtareas.size()));
        d.textoSubtareas = QStringLiteral("%1/%2").arg(hechas).arg(t.subtareas.size());
        d.barra = QRectF(c.left() + 13.12, c.bottom() - 2 - 3, std::max(0.0, c.width() - 13.12 - 9.12), 3);
    }
    return d;
}
