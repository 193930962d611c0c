#include "work/pantalla/FilaTareaTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/TareasStore.h"

#include "theme/TaEstilo.h"
#include "theme/TaMotorFormato.h"

#include <QFontMetricsF>

#include <algorithm>

QStringList huellaPersonasTrabajo(const QStringList &uids, const QHash<QString, Persona> &dir)
{
    QStringList r;
    r.reserve(uids.size());
    for (const QString &uid : uids) {
        const auto it = dir.constFind(uid);
        const QString nombre = it == dir.constEnd() ? QString() : it->nombre;
        const QString foto = it == dir.constEnd() ? QString() : it->fotoUrl.value_or(QString());
        r.append(uid + QLatin1Char('|') + nombre + QLatin1Char('|') + foto);
    }
    return r;
}

bool tieneNovedadPara(const Tarea &t, const QString &uid)
{
    if (uid.isEmpty() || !t.ultimaActividadTs || t.ultimaActividadUid.isEmpty() || t.ultimaActividadUid == uid)
        return false;
    const auto visto = t.vistoPor.constFind(uid);
    return visto == t.vistoPor.constEnd() || *t.ultimaActividadTs > visto.value();
}

QString ayudaFilaTarea(const Tarea &t)
{
    QStringList partes{t.titulo};
    if (t.avance && !t.terminada())
        partes << QStringLiteral("Avance reportado: %1 %").arg(std::clamp<qint64>(*t.avance, 0, 100));
    if (const QString desc = TaMotorFormato::plano(t.descripcion).trimmed(); !desc.isEmpty())
        partes << desc;
    return partes.join(QStringLiteral("\n\n"));
}

TaColor colorDeOrigenTrabajo(const QString &origen)
{
    const QString limpio = origen.trimmed();
    if (limpio.isEmpty() || limpio == QLatin1String("General"))
        return TaColor::deArgb(0xFF8E8E93);
    const TaColor fijos[] = {TaColor::azul(),   TaColor::verde(), TaColor::naranja(), TaColor::morado(),
                             TaColor::rojo(),   TaColor::cian(),  TaColor::amarillo(), TaColor::indigo(),
                             TaColor::rosa(),   TaColor::celeste()};
    // A stable hash (FNV-1a over the UTF-16 units), the same in every run and process.
    quint32 h = 2166136261u;
    for (const QChar c : limpio) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return fijos[h % 10];
}

bool tareaVencida(const Tarea &t, const QDateTime &ahora)
{
    if (!t.venceTs || t.terminada())
        return false;
    if (t.conHora)
        return *t.venceTs < ahora;
    return t.venceTs->toLocalTime().date() < ahora.toLocalTime().date();
}

namespace {

QString nombreRecurrenciaFila(const QString &r)
{
    static const QHash<QString, QString> nombres = {
        {"diaria", "Diaria"},   {"laborables", "Días laborables"}, {"semanal", "Semanal"},
        {"quincenal", "Quincenal"}, {"mensual", "Mensual"},        {"anual", "Anual"},
    };
    return nombres.value(r, QStringLiteral("Una vez"));
}

QString tiempoAcumuladoFila(qint64 segundos)
{
    const qint64 s = std::max<qint64>(segundos, 0);
    const qint64 h = s / 3600, m = (s % 3600) / 60;
    if (h > 0 && m > 0)
        return QStringLiteral("%1 h %2 min").arg(h).arg(m);
    if (h > 0)
        return QStringLiteral("%1 h").arg(h);
    return QStringLiteral("%1 min").arg(m);
}

TaColor grisMeta() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }

} // namespace

DisposicionFilaTarea disponerFilaTarea(const DatosFilaTarea &datos, const QRectF &rect, const QDateTime &ahora)
{
    DisposicionFilaTarea d;
    const Tarea &t = *datos.tarea;
    const bool sel = datos.seleccionada;
    d.hecha = t.terminada();
    d.novedad = tieneNovedadPara(t, datos.miUid);
    d.colorTipo = colorDeOrigenTrabajo(t.origen);
    d.ayuda = ayudaFilaTarea(t);
    d.ayudaCheck = d.hecha ? QStringLiteral("Reabrir") : QStringLiteral("Marcar hecha");
    d.ayudaEstrella = t.favorito ? QStringLiteral("Quitar de favoritas") : QStringLiteral("Marcar favorita");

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
    d.punto = QRectF(xTexto, y0 + 5, 7, 7);
    d.titulo = QRectF(d.punto.right() + 6, y0, std::max(0.0, d.estrella.left() - 9.12 - d.punto.right() - 6), 16);
    d.meta = QRectF(xTexto, y0 + 16 + 4, std::max(0.0, xFin - xTexto), 20);

    const TaColor blanco85 = TaColor::deArgb(0xD9FFFFFF);
    const TaColor gris = sel ? blanco85 : grisMeta();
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
    if (t.tipoTarea != QLatin1String("general"))
        chip(QStringLiteral("tipo"), nombreTipoTarea(t.tipoTarea, {}), TaColor::deArgb(0xFF8E8E93));
    if (t.prioridad != QLatin1String("Media"))
        chip(QStringLiteral("prioridad"), t.prioridad,
             t.prioridad == QLatin1String("Alta")   ? TaColor::rojo()
             : t.prioridad == QLatin1String("Baja") ? TaColor::gris()
                                                    : TaColor::naranja());
    if (t.retrasada && !d.hecha)
        chip(QStringLiteral("retrasada"), QStringLiteral("Retrasada"), taDinamico(0xFFFF9230, 0xFFFF8D28),
             QStringLiteral("exclamationmark.triangle.fill"));
    if (t.venceTs) {
        PiezaMetaFila p;
        p.tipo = PiezaMetaFila::Tipo::fecha;
        p.id = QStringLiteral("vence");
        p.texto = t.conHora ? horaUI(*t.venceTs) : etiquetaVenceUI(*t.venceTs);
        p.icono = t.conHora ? QStringLiteral("clock") : QStringLiteral("calendar");
        p.pildora = tareaVencida(t, ahora);
        const TaColor rojo = taDinamico(0xFFFF4245, 0xFFFF383C);
        p.color = sel ? TaColor::deArgb(0xFFFFFFFF) : p.pildora ? TaColor::textoBadge(rojo) : grisMeta();
        d.piezas.append(std::move(p));
    }
    if (t.recurrencia != QLatin1String("unica")) {
        PiezaMetaFila p;
        p.tipo = PiezaMetaFila::Tipo::simbolo;
        p.id = QStringLiteral("repite");
        p.icono = QStringLiteral("repeat");
        p.color = gris;
        p.ayuda = nombreRecurrenciaFila(t.recurrencia);
        d.piezas.append(std::move(p));
    }
    if (!t.origen.isEmpty())
        chip(QStringLiteral("origen"), t.origen, colorDeOrigenTrabajo(t.origen), {}, t.origen, true);
    auto insignia = [&](QString id, QString texto, QString icono, QString ayuda) {
        PiezaMetaFila p;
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
        insignia(QStringLiteral("tiempo"), tiempoAcumuladoFila(t.tiempoSegundos), QStringLiteral("timer"),
                 QStringLiteral("Tiempo de enfoque acumulado"));

    // Placement: left to right at spacing 6; a shrinkable chip takes what is left; what does not
    // fit keeps an empty rectangle (the line truncates at its tail).
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda1));
    double x = d.meta.left();
    const double alto = 18;
    const double y = d.meta.center().y() - alto / 2;
    for (PiezaMetaFila &p : d.piezas) {
        const double icono = p.icono.isEmpty() ? 0 : (p.texto.isEmpty() ? 12 : 14);
        double ancho = icono + (p.texto.isEmpty() ? 0 : fm.horizontalAdvance(p.texto));
        if (p.tipo == PiezaMetaFila::Tipo::chip || p.pildora)
            ancho += p.tipo == PiezaMetaFila::Tipo::chip ? 16 : 12;
        const double queda = d.meta.right() - x;
        if (p.encogible && ancho > queda && queda > 40)
            ancho = queda;
        if (ancho > queda)
            break;
        p.rect = QRectF(x, y, ancho, alto);
        x += ancho + 6;
    }

    if (t.avance && !d.hecha) {
        d.avance = std::clamp<qint64>(*t.avance, 0, 100) / 100.0;
        d.lineaAvance = QRectF(c.left() + 13.12, c.bottom() - 2 - 3, std::max(0.0, c.width() - 13.12 - 9.12), 3);
    }
    return d;
}

QString quienAsignoTrabajo(const Tarea &t, const QHash<QString, Persona> &dir)
{
    const QString n = nombreDeUid(t.asignadorUid, dir, t.asignadorNombre, QStringLiteral("Sin nombre"));
    if (n.startsWith(QLatin1Char('@')) || n == QLatin1String("Sin nombre"))
        return n;
    const QStringList piezas = n.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return piezas.isEmpty() ? n : piezas.first();
}

DisposicionPorAceptar disponerPorAceptar(const Tarea &t, const QHash<QString, Persona> &dir, const QRectF &rect,
                                         const QDateTime &ahora)
{
    DisposicionPorAceptar d;
    d.quien = quienAsignoTrabajo(t, dir);
    d.colorTipo = colorDeOrigenTrabajo(t.origen);
    d.tarjeta = rect.adjusted(8, 2, -8, -2);
    const QRectF &c = d.tarjeta;
    d.banda = QRectF(c.left(), c.top(), 4, c.height());
    const double x = d.banda.right() + 9.12, xFin = c.right() - 9.12;
    double y = c.top() + 8.08;
    d.avatar = QRectF(x, y, 20, 20);
    const QFontMetricsF fm(taFuente(TaEstilo::leyenda1));
    if (t.venceTs) {
        d.textoVence = etiquetaVenceUI(*t.venceTs);
        d.vencida = tareaVencida(t, ahora);
        const double ancho = 14 + fm.horizontalAdvance(d.textoVence);
        d.vence = QRectF(xFin - ancho, y, ancho, 20);
    }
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
