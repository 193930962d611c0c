#include "chat/burbuja/TaDisenoBurbuja.h"

#include "chat/TaBurbujaLayout.h"
#include "chat/burbuja/TaMenuBurbuja.h"
#include "model/FuncionesComunes.h"
#include "theme/TaColor.h"
#include "theme/TaGrafemas.h"
#include "theme/TaMemoriaColor.h"
#include "theme/TaMotorFormato.h"
#include "theme/TaPintura.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace TaBurbujaMedidas;

// ---- Small pure pieces -------------------------------------------------------

QRectF taGolpeMinimo(const QRectF &control, double lado)
{
    const double dx = lado > control.width() ? (lado - control.width()) / 2 : 0;
    const double dy = lado > control.height() ? (lado - control.height()) / 2 : 0;
    return control.adjusted(-dx, -dy, dx, dy);
}

double TaBurbujaMedidas::anchoMax(double ancho, bool conAvatar)
{
    const double libre = ancho - 2 * kMargenFila - kEspacioLibre - (conAvatar ? kColumnaAvatar : 0);
    return std::clamp(libre, 0.0, kAnchoMaxTope);
}

double TaBurbujaMedidas::anchoContenido(double anchoMax, bool tarjeta)
{
    if (tarjeta && anchoMax > 300)
        return 281.76;
    return std::max(anchoMax - 2 * kPadLado, 120.0);
}

QString taEtiquetaHilo(const Mensaje &m)
{
    if (m.hiloResuelto)
        return QStringLiteral("Hilo resuelto · %1").arg(m.hilo);
    const qint64 n = m.hiloNoVistos();
    if (n >= 1)
        return QStringLiteral("%1 respuesta%2 nueva%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
    return QStringLiteral("%1 respuesta%2").arg(m.hilo).arg(m.hilo == 1 ? QString() : QStringLiteral("s"));
}

QString taTiempoVoz(const Mensaje &m, const QString &tiempoVoz)
{
    if (m.tipo != QLatin1String("audio") || m.eliminado)
        return {};
    if (!tiempoVoz.isEmpty())
        return tiempoVoz;
    if (m.duracion >= 1)
        return QStringLiteral("%1:%2").arg(m.duracion / 60).arg(m.duracion % 60, 2, 10, QLatin1Char('0'));
    return {};
}

std::optional<TaRecibo> taReciboDeFila(const TaFilaMensaje &fila, const TaRecibosConv &recibos)
{
    const Mensaje &m = fila.mensaje;
    if (m.miUid.isEmpty() || m.autorUid != m.miUid)
        return std::nullopt;
    if (fila.envio != TaEstadoEnvio::confirmado || m.envio != TaEstadoEnvio::confirmado)
        return TaRecibo::ninguno;
    if (const std::optional<TaRecibo> r = recibos.de(m))
        return r;
    return recibos.todosLeyeron ? TaRecibo::leido : TaRecibo::recibido;
}

const TaBloqueDiseno *TaDisenoBurbuja::bloque(TaBloque tipo) const
{
    for (const TaBloqueDiseno &b : bloques)
        if (b.tipo == tipo)
            return &b;
    return nullptr;
}

QList<TaBloque> TaDisenoBurbuja::tipos() const
{
    QList<TaBloque> r;
    for (const TaBloqueDiseno &b : bloques)
        r << b.tipo;
    return r;
}

QString TaDisenoBurbuja::zonaEn(QPointF punto) const
{
    for (auto it = zonas.crbegin(); it != zonas.crend(); ++it)
        if (it->rect.contains(punto))
            return it->nombre;
    return {};
}

QString TaDisenoBurbuja::ayudaEn(QPointF punto) const
{
    for (auto it = zonas.crbegin(); it != zonas.crend(); ++it)
        if (!it->ayuda.isEmpty() && it->rect.contains(punto))
            return it->ayuda;
    return {};
}

// ---- Building ----------------------------------------------------------------

namespace {

QColor blanco(double a) { return QColor(255, 255, 255, int(std::lround(a * 255))); }

// A laid-out text and the room it takes.
struct Texto {
    std::shared_ptr<QTextLayout> layout;
    QSizeF tamano;
};

// Lays `texto` out in `fuente`, wrapped to `ancho`, at most `maxLineas` lines (0: no limit; the
// last line kept is elided). `formatos`: rich runs over the text.
Texto disponer(const QString &texto, const QFont &fuente, double ancho, int maxLineas = 0,
               const QList<QTextLayout::FormatRange> &formatos = {})
{
    auto hacer = [&](const QString &t, bool conFormatos) {
        auto l = std::make_shared<QTextLayout>(t, fuente);
        QTextOption op;
        op.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        l->setTextOption(op);
        if (conFormatos)
            l->setFormats(formatos);
        l->setCacheEnabled(true);
        l->beginLayout();
        double y = 0;
        for (;;) {
            QTextLine linea = l->createLine();
            if (!linea.isValid())
                break;
            linea.setLineWidth(ancho);
            linea.setPosition(QPointF(0, y));
            y += linea.height();
        }
        l->endLayout();
        return l;
    };
    std::shared_ptr<QTextLayout> l = hacer(texto, true);
    if (maxLineas > 0 && l->lineCount() > maxLineas) {
        const QTextLine ultima = l->lineAt(maxLineas - 1);
        const QString resto = texto.mid(ultima.textStart()).simplified();
        const QString elidido = QFontMetricsF(fuente).elidedText(resto, Qt::ElideRight, ancho);
        l = hacer(texto.left(ultima.textStart()) + elidido, false);
        // Ellipsis never fits a wider line, so the count only shrinks; guard anyway.
        while (l->lineCount() > maxLineas)
            l = hacer(texto.left(ultima.textStart()) + QFontMetricsF(fuente).elidedText(resto, Qt::ElideRight, ancho * 0.8),
                      false);
    }
    double w = 0, h = 0;
    for (int i = 0; i < l->lineCount(); ++i) {
        const QTextLine linea = l->lineAt(i);
        w = std::max(w, linea.naturalTextWidth());
        h = linea.y() + linea.height();
    }
    return {l, QSizeF(std::ceil(w), std::ceil(h))};
}

// Short labels (times, "editado", names, reaction chips, pill texts) recur in every bubble: their
// laid-out form is shared. Laid-out texts are never changed after layout, so sharing is safe.
// Emptied whole beyond its bound.
Texto etiqueta(const QString &texto, double puntos, QFont::Weight peso, double ancho, int maxLineas = 1,
               bool italica = false)
{
    struct Clave {
        QString texto;
        int puntos, peso, ancho, lineas;
        bool italica;
        bool operator==(const Clave &) const = default;
    };
    struct Hash {
        size_t operator()(const Clave &c) const
        {
            return qHashMulti(0, c.texto, c.puntos, c.peso, c.ancho, c.lineas, c.italica);
        }
    };
    // Never destroyed: its layouts hold fonts, which must not outlive the application's font data.
    static auto &memo = *new std::unordered_map<Clave, Texto, Hash>;
    const Clave k{texto, int(std::lround(puntos * 100)), int(peso), int(std::floor(ancho)), maxLineas, italica};
    if (auto it = memo.find(k); it != memo.end())
        return it->second;
    if (memo.size() >= 1024)
        memo.clear();
    QFont f = TaPintura::fuente(puntos, peso);
    f.setItalic(italica);
    const Texto t = disponer(texto, f, std::floor(ancho), maxLineas);
    memo.emplace(k, t);
    return t;
}

// A piece of the row built at its own origin, then placed.
struct Obra {
    QList<TaTrazoBurbuja> trazos;
    QList<TaBloqueDiseno> bloques;
    QList<TaZonaDiseno> zonas;

    void forma(const QPainterPath &camino, const QBrush &relleno, const QColor &borde = {}, double grosor = 0)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::forma;
        t.camino = camino;
        t.relleno = relleno;
        t.borde = borde;
        t.grosor = grosor;
        trazos << t;
    }
    void texto(const Texto &tx, QPointF origen, const QColor &color)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::texto;
        t.texto = tx.layout;
        t.origen = origen;
        t.color = color;
        trazos << t;
    }
    void simbolo(const QRectF &caja, const QString &nombre, double puntos, const QColor &color)
    {
        TaTrazoBurbuja t;
        t.tipo = TaTrazoBurbuja::Tipo::simbolo;
        t.caja = caja;
        t.simbolo = nombre;
        t.puntos = puntos;
        t.color = color;
        trazos << t;
    }
    void zona(const QString &nombre, const QRectF &r, const QString &ayuda = {}) { zonas << TaZonaDiseno{nombre, r, ayuda}; }
    void bloque(TaBloque tipo, const QRectF &r, const QStringList &textos) { bloques << TaBloqueDiseno{tipo, r, textos}; }

    // Adds `otra` moved by `d`.
    void poner(const Obra &otra, QPointF d)
    {
        for (TaTrazoBurbuja t : otra.trazos) {
            t.camino.translate(d);
            t.origen += d;
            t.caja.translate(d);
            trazos << t;
        }
        for (TaBloqueDiseno b : otra.bloques) {
            b.rect.translate(d);
            bloques << b;
        }
        for (TaZonaDiseno z : otra.zonas) {
            z.rect.translate(d);
            zonas << z;
        }
    }
};

// A block of the content column: what it draws at its own origin and its size.
struct Pieza {
    Obra obra;
    QSizeF tamano;
};

// Everything the blocks of one bubble read.
struct Tinta {
    bool claro = false;
    bool tarjeta = false;
    bool oscuro = false;
    QColor tinta;          // main text
    QColor tinta2;         // secondary text
    QColor acento;         // the company accent
    QColor tinteAcento;    // its tint
    QColor gris;           // the secondary grey
    QColor interior;       // inner backgrounds: white 0.16 on claro, else the tint
};

QColor resolver(const TaColor &c, bool oscuro) { return c.resolver(oscuro); }

TaColor colorDeTarjeta(const QString &clave)
{
    if (clave == QLatin1String("encuesta"))
        return taDinamico(0xFF2DD4BF, 0xFF14B8A6);
    if (clave == QLatin1String("evento"))
        return TaColor::rojo();
    if (clave == QLatin1String("compromiso"))
        return TaColor::naranja();
    if (clave == QLatin1String("decision"))
        return TaColor::morado();
    if (clave == QLatin1String("recordatorio"))
        return TaColor::indigo();
    if (clave == QLatin1String("solicitud"))
        return TaColor::cian();
    return TaColor::azul();
}

QString nombreDeTarjeta(const QString &clave)
{
    static const QHash<QString, QString> nombres = {
        {QStringLiteral("tarea"), QStringLiteral("Tarea")},
        {QStringLiteral("compromiso"), QStringLiteral("Compromiso")},
        {QStringLiteral("decision"), QStringLiteral("Decisión")},
        {QStringLiteral("recordatorio"), QStringLiteral("Recordatorio")},
        {QStringLiteral("solicitud"), QStringLiteral("Solicitud")},
        {QStringLiteral("encuesta"), QStringLiteral("Encuesta")},
        {QStringLiteral("evento"), QStringLiteral("Evento")},
    };
    return nombres.value(clave, QStringLiteral("Registro"));
}

QString simboloDeTarjeta(const QString &clave)
{
    if (clave == QLatin1String("encuesta"))
        return QStringLiteral("chart.bar.fill");
    if (clave == QLatin1String("evento"))
        return QStringLiteral("calendar");
    if (clave == QLatin1String("compromiso"))
        return QStringLiteral("doc.text.fill");
    if (clave == QLatin1String("decision"))
        return QStringLiteral("checkmark.seal.fill");
    if (clave == QLatin1String("recordatorio"))
        return QStringLiteral("bell.fill");
    return QStringLiteral("checkmark.square.fill");
}

QString fechaCorta(const QDateTime &d)
{
    return QLocale(QLocale::Spanish).toString(d.toLocalTime(), QStringLiteral("d MMM, HH:mm"));
}

QString horaDe(const QDateTime &d) { return d.toLocalTime().time().toString(QStringLiteral("HH:mm")); }

QString tamanoArchivo(qint64 bytes)
{
    if (bytes <= 0)
        return {};
    return QLocale(QLocale::Spanish).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// A bar and two lines on an inner background: the quote and the story reply share it.
Pieza barraConLineas(const Tinta &ti, double ancho, const QString &titulo, const QString &detalle,
                     std::optional<QColor> miniatura)
{
    Pieza p;
    const double pad = 6, barra = 3, esp = 6.08;
    const double mini = miniatura ? 30 + esp : 0;
    const double anchoTexto = std::max(40.0, ancho - 2 * pad - barra - esp - mini);
    const Texto t1 = etiqueta(titulo, 10, QFont::Bold, anchoTexto);
    const Texto t2 = detalle.isEmpty() ? Texto{} : disponer(detalle, TaPintura::fuente(10), anchoTexto, 2);
    const double altoTextos = t1.tamano.height() + (t2.layout ? 1 + t2.tamano.height() : 0);
    const double alto = std::max(altoTextos, miniatura ? 40.0 : 0.0);
    const double anchoNecesario = barra + esp + mini + std::max(t1.tamano.width(), t2.tamano.width());
    const double w = std::min(ancho, std::max(132.0, anchoNecesario + 2 * pad));
    const QRectF caja(0, 0, w, alto + 2 * pad);
    p.obra.forma(TaPintura::redondeado(caja, 8), ti.interior);
    p.obra.forma(TaPintura::capsula(QRectF(pad, pad, barra, alto)), ti.claro ? Qt::white : ti.acento);
    double x = pad + barra + esp;
    if (miniatura) {
        p.obra.forma(TaPintura::redondeado(QRectF(x, pad + (alto - 40) / 2, 30, 40), 6), *miniatura);
        x += 30 + esp;
    }
    const double y0 = pad + (alto - altoTextos) / 2;
    p.obra.texto(t1, QPointF(x, y0), ti.claro ? Qt::white : ti.acento);
    if (t2.layout)
        p.obra.texto(t2, QPointF(x, y0 + t1.tamano.height() + 1), ti.claro ? blanco(0.85) : ti.gris);
    p.tamano = caja.size();
    return p;
}

// A capsule with a symbol and a label ("Convertido en tarea", the thread chip...).
Pieza pastilla(const QString &simbolo, const QString &texto, double puntos, QFont::Weight peso, const QColor &tinta,
               const QBrush &fondo, const QColor &borde, double padH, double alto, double anchoMax,
               const QString &simboloFinal = {})
{
    Pieza p;
    const double lado = simbolo.isEmpty() ? 0 : TaPintura::ladoSimbolo(puntos);
    const double ladoFin = simboloFinal.isEmpty() ? 0 : TaPintura::ladoSimbolo(puntos);
    const double esp = 4;
    const double libre = anchoMax - 2 * padH - (lado ? lado + esp : 0) - (ladoFin ? ladoFin + esp : 0);
    const Texto t = etiqueta(texto, puntos, peso, std::max(20.0, libre));
    const double w = 2 * padH + (lado ? lado + esp : 0) + t.tamano.width() + (ladoFin ? ladoFin + esp : 0);
    const double h = std::max(alto, t.tamano.height());
    const QRectF caja(0, 0, w, h);
    p.obra.forma(TaPintura::capsula(caja), fondo, borde, borde.isValid() ? 0.5 : 0);
    double x = padH;
    if (lado) {
        p.obra.simbolo(QRectF(x, (h - lado) / 2, lado, lado), simbolo, puntos, tinta);
        x += lado + esp;
    }
    p.obra.texto(t, QPointF(x, (h - t.tamano.height()) / 2), tinta);
    x += t.tamano.width() + esp;
    if (ladoFin)
        p.obra.simbolo(QRectF(x, (h - ladoFin) / 2, ladoFin, ladoFin), simboloFinal, puntos, tinta);
    p.tamano = caja.size();
    return p;
}

// ---- The blocks of the content column -----------------------------------------

Pieza encuesta(const Mensaje &m, const Tinta &ti, double ancho)
{
    Pieza p;
    qint64 total = m.votos.size();
    const QMap<qint64, qint64> por = m.votosPorOpcion();
    const qint64 miVoto = m.votos.contains(m.miUid) ? m.votos.value(m.miUid) : -1;
    double y = 0;
    const double ladoSim = TaPintura::ladoSimbolo(11);
    const QString pregunta = m.pregunta.isEmpty() ? QStringLiteral("Encuesta") : m.pregunta;
    const Texto tq = disponer(pregunta, TaPintura::fuente(11, QFont::DemiBold), ancho - ladoSim - 4);
    p.obra.simbolo(QRectF(0, 0, ladoSim, ladoSim), QStringLiteral("chart.bar.fill"), 11, ti.tinta);
    p.obra.texto(tq, QPointF(ladoSim + 4, 0), ti.tinta);
    y += std::max(tq.tamano.height(), ladoSim) + 6;
    QStringList textos{pregunta};
    for (qsizetype i = 0; i < m.opciones.size(); ++i) {
        const qint64 n = por.value(i, 0);
        const double f = total > 0 ? double(n) / double(total) : 0;
        const bool esMia = miVoto == i;
        const QString pct = QStringLiteral("%1 %").arg(std::lround(f * 100));
        const Texto tp = etiqueta(pct, 10, QFont::DemiBold, 60);
        const double lado = TaPintura::ladoSimbolo(12);
        const Texto to = disponer(m.opciones[i], TaPintura::fuente(12, esMia ? QFont::DemiBold : QFont::Normal),
                                  ancho - lado - 6 - tp.tamano.width() - 6 - 16, 2);
        const double altoFila = std::max(to.tamano.height(), lado) + 10 + 4;
        const QRectF fila(0, y, ancho, altoFila);
        p.obra.forma(TaPintura::redondeado(fila, 8), blanco(esMia ? 0.24 : 0.12));
        if (f > 0)
            p.obra.forma(TaPintura::redondeado(QRectF(fila.left(), fila.bottom() - 4, fila.width() * f, 4), 2),
                         blanco(0.85));
        p.obra.simbolo(QRectF(8, y + 5 + (to.tamano.height() - lado) / 2, lado, lado),
                       esMia ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 12, ti.tinta);
        p.obra.texto(to, QPointF(8 + lado + 6, y + 5), ti.tinta);
        p.obra.texto(tp, QPointF(ancho - 8 - tp.tamano.width(), y + 5), ti.tinta2);
        p.obra.zona(QStringLiteral("voto:%1").arg(i), fila, QStringLiteral("Votar por ") + m.opciones[i]);
        textos << m.opciones[i] + QStringLiteral(" · ") + pct;
        y += altoFila + 6;
    }
    const QString tot = total == 1 ? QStringLiteral("1 voto") : QStringLiteral("%1 votos").arg(total);
    const Texto tt = etiqueta(tot, 10, QFont::Normal, ancho);
    p.obra.texto(tt, QPointF(0, y), ti.tinta2);
    textos << tot;
    y += tt.tamano.height();
    p.tamano = QSizeF(ancho, y);
    p.obra.bloque(TaBloque::encuesta, QRectF(QPointF(0, 0), p.tamano), textos);
    return p;
}

Pieza tarjeta(const Mensaje &m, const QString &clave, const Tinta &ti, double ancho)
{
    if (clave == QLatin1String("encuesta"))
        return encuesta(m, ti, ancho);
    Pieza p;
    double y = 0;
    const QString tipo = nombreDeTarjeta(clave).toUpper();
    const double lado = TaPintura::ladoSimbolo(10);
    const Texto th = etiqueta(tipo, 10, QFont::Bold, ancho - lado - 4);
    p.obra.simbolo(QRectF(0, 0, lado, lado), simboloDeTarjeta(clave), 10, ti.tinta2);
    p.obra.texto(th, QPointF(lado + 4, 0), ti.tinta2);
    y += std::max(lado, th.tamano.height()) + 4;
    const QString titulo = !m.titulo.isEmpty() ? m.titulo : TaMotorFormato::plano(m.texto);
    const Texto tt = disponer(titulo.isEmpty() ? nombreDeTarjeta(clave) : titulo,
                              TaPintura::fuente(13, QFont::DemiBold), ancho, 3);
    p.obra.texto(tt, QPointF(0, y), ti.tinta);
    y += tt.tamano.height();
    QStringList textos{nombreDeTarjeta(clave), titulo};
    QStringList detalles;
    if (clave == QLatin1String("evento")) {
        if (m.fechaEvento)
            detalles << fechaCorta(*m.fechaEvento);
        if (!m.ubicacion.isEmpty())
            detalles << m.ubicacion;
    } else {
        if (!m.registroResponsable.isEmpty())
            detalles << QStringLiteral("Responsable: ") + m.registroResponsable;
        if (m.cuando)
            detalles << QStringLiteral("Para el ") + fechaCorta(*m.cuando);
    }
    for (const QString &d : detalles) {
        const Texto td = etiqueta(d, 11, QFont::Normal, ancho);
        y += 3;
        p.obra.texto(td, QPointF(0, y), ti.tinta2);
        y += td.tamano.height();
        textos << d;
    }
    p.tamano = QSizeF(ancho, y);
    p.obra.zona(QStringLiteral("registro"), QRectF(QPointF(0, 0), p.tamano));
    p.obra.bloque(clave == QLatin1String("evento") ? TaBloque::evento : TaBloque::tarjeta, QRectF(QPointF(0, 0), p.tamano),
                  textos);
    return p;
}

// The place the media helper draws into: a placeholder of the right size with the kind's symbol.
Pieza media(const Mensaje &m, const Tinta &ti, double ancho)
{
    Pieza p;
    const QString &k = m.tipo;
    const double w = std::min(ancho, 240.0);
    QStringList textos;
    if (m.verUnaVezAjena()) {
        p = pastilla(QStringLiteral("eye"), QStringLiteral("Ver una vez"), 12, QFont::DemiBold, ti.tinta, ti.interior, {},
                     12, 32, ancho);
        textos << QStringLiteral("Ver una vez");
    } else if (k == QLatin1String("imagen") || k == QLatin1String("video") || k == QLatin1String("galeria")) {
        const double ar = m.ar > 0.1 ? m.ar : 1.4;
        const double h = std::clamp(w / ar, 80.0, 320.0);
        const QRectF r(0, 0, w, h);
        p.obra.forma(TaPintura::redondeado(r, 10), ti.interior);
        const QString sim = k == QLatin1String("video") ? QStringLiteral("play.circle.fill")
                            : k == QLatin1String("galeria") ? QStringLiteral("photo.on.rectangle")
                                                            : QStringLiteral("photo");
        p.obra.simbolo(QRectF(r.center() - QPointF(16, 16), QSizeF(32, 32)), sim, 24, ti.claro ? blanco(0.85) : ti.gris);
        if (k == QLatin1String("galeria") && m.imagenes.size() > 1) {
            const QString n = QStringLiteral("%1 fotos").arg(m.imagenes.size());
            const Texto t = etiqueta(n, 11, QFont::DemiBold, w);
            p.obra.texto(t, QPointF(8, h - 8 - t.tamano.height()), ti.claro ? Qt::white : ti.tinta);
            textos << n;
        }
        if (k == QLatin1String("video") && m.duracion > 0)
            textos << QStringLiteral("%1:%2").arg(m.duracion / 60).arg(m.duracion % 60, 2, 10, QLatin1Char('0'));
        p.tamano = r.size();
    } else if (k == QLatin1String("archivo")) {
        const double h = 44;
        p.obra.forma(TaPintura::redondeado(QRectF(0, 0, w, h), 10), ti.interior);
        p.obra.forma(TaPintura::redondeado(QRectF(6, 6, 32, 32), 8), ti.claro ? blanco(0.22) : ti.tinteAcento);
        p.obra.simbolo(QRectF(6, 6, 32, 32), QStringLiteral("doc.text.fill"), 16, ti.claro ? Qt::white : ti.acento);
        const QString nombre = m.nombreArchivo.isEmpty() ? QStringLiteral("Archivo") : m.nombreArchivo;
        const Texto tn = etiqueta(nombre, 12, QFont::DemiBold, w - 52);
        const QString tam = tamanoArchivo(m.tamano);
        p.obra.texto(tn, QPointF(46, tam.isEmpty() ? (h - tn.tamano.height()) / 2 : 6), ti.tinta);
        textos << nombre;
        if (!tam.isEmpty()) {
            const Texto tt = etiqueta(tam, 10, QFont::Normal, w - 52);
            p.obra.texto(tt, QPointF(46, 6 + tn.tamano.height() + 1), ti.tinta2);
            textos << tam;
        }
        p.tamano = QSizeF(w, h);
    } else if (k == QLatin1String("audio")) {
        const double h = 36, wv = std::min(ancho, 200.0);
        p.obra.forma(QPainterPath([] {
                         QPainterPath c;
                         c.addEllipse(QRectF(0, 2, 32, 32));
                         return c;
                     }()),
                     ti.claro ? blanco(0.22) : ti.tinteAcento);
        p.obra.simbolo(QRectF(0, 2, 32, 32), QStringLiteral("play.fill"), 14, ti.claro ? Qt::white : ti.acento);
        // A waveform that stays the same for one note: bar heights from its id.
        const int barras = std::max(8, int((wv - 44) / 4));
        quint32 semilla = quint32(taHashEstable(m.id));
        QPainterPath onda;
        for (int i = 0; i < barras; ++i) {
            semilla = semilla * 1664525u + 1013904223u;
            const double a = 4 + double((semilla >> 24) % 20);
            onda.addRoundedRect(QRectF(40 + i * 4, (h - a) / 2, 2, a), 1, 1);
        }
        p.obra.forma(onda, ti.claro ? blanco(0.7) : ti.gris);
        p.tamano = QSizeF(wv, h);
        textos << QStringLiteral("Nota de voz");
    } else if (k == QLatin1String("ubicacion")) {
        const QRectF r(0, 0, w, 130);
        p.obra.forma(TaPintura::redondeado(r, 10), ti.interior);
        p.obra.simbolo(QRectF(r.center() - QPointF(14, 24), QSizeF(28, 28)), QStringLiteral("mappin.and.ellipse"), 22,
                       ti.claro ? Qt::white : ti.acento);
        const QString lugar = m.ubicacion.isEmpty() ? QStringLiteral("Ubicación") : m.ubicacion;
        const Texto t = etiqueta(lugar, 11, QFont::DemiBold, w - 16);
        p.obra.texto(t, QPointF(8, r.bottom() - 8 - t.tamano.height()), ti.tinta);
        textos << lugar;
        p.tamano = r.size();
    } else if (k == QLatin1String("contacto")) {
        const double h = 48;
        p.obra.forma(TaPintura::redondeado(QRectF(0, 0, w, h), 10), ti.interior);
        TaTrazoBurbuja av;
        av.tipo = TaTrazoBurbuja::Tipo::avatar;
        av.caja = QRectF(6, 6, 36, 36);
        av.avatar = std::make_shared<TaDatosAvatar>(TaDatosAvatar{.semilla = m.contactoNombre, .lado = 36});
        p.obra.trazos << av;
        const QString nombre = m.contactoNombre.isEmpty() ? QStringLiteral("Contacto") : m.contactoNombre;
        const QString dato = !m.contactoTel.isEmpty() ? m.contactoTel : m.contactoEmail;
        const Texto tn = etiqueta(nombre, 12, QFont::DemiBold, w - 56);
        p.obra.texto(tn, QPointF(50, dato.isEmpty() ? (h - tn.tamano.height()) / 2 : 7), ti.tinta);
        textos << nombre;
        if (!dato.isEmpty()) {
            const Texto td = etiqueta(dato, 10, QFont::Normal, w - 56);
            p.obra.texto(td, QPointF(50, 7 + tn.tamano.height() + 1), ti.tinta2);
            textos << dato;
        }
        p.tamano = QSizeF(w, h);
    } else {
        return p;   // no media
    }
    const AdjuntoPendiente pendiente = m.adjuntoPendiente();
    if (pendiente != AdjuntoPendiente::ninguno) {
        const QString aviso =
            pendiente == AdjuntoPendiente::subiendo ? QStringLiteral("Subiendo…") : QStringLiteral("No se pudo subir");
        Pieza av = pastilla(pendiente == AdjuntoPendiente::subiendo ? QStringLiteral("arrow.up.circle")
                                                                     : QStringLiteral("exclamationmark.triangle.fill"),
                            aviso, 10, QFont::DemiBold, Qt::white, QColor(0, 0, 0, 140), {}, 8, 20, p.tamano.width());
        p.obra.poner(av.obra, QPointF(6, 6));
        textos << aviso;
    }
    p.obra.zona(QStringLiteral("media"), QRectF(QPointF(0, 0), p.tamano));
    p.obra.bloque(TaBloque::media, QRectF(QPointF(0, 0), p.tamano), textos);
    return p;
}

Pieza refMensaje(const TaRefMensaje &ref, const std::optional<TaRefMensajeInfo> &info, const Tinta &ti, double ancho)
{
    (void)ref;
    QString titulo, detalle;
    if (!info) {
        titulo = QStringLiteral("Mensaje enlazado");
        detalle = QStringLiteral("Cargando…");
    } else if (!info->legible) {
        titulo = QStringLiteral("Mensaje enlazado");
        detalle = QStringLiteral("No se puede mostrar este mensaje");
    } else {
        titulo = info->chatTitulo.isEmpty() ? QStringLiteral("Mensaje enlazado") : info->chatTitulo;
        detalle = (info->autor.isEmpty() ? QString() : info->autor + QStringLiteral(": ")) + info->preview;
    }
    Pieza p = barraConLineas(ti, ancho, titulo, detalle, std::nullopt);
    p.obra.zona(QStringLiteral("refMensaje"), QRectF(QPointF(0, 0), p.tamano), QStringLiteral("Abrir el mensaje"));
    p.obra.bloque(TaBloque::refMensaje, QRectF(QPointF(0, 0), p.tamano), {titulo, detalle});
    return p;
}

// ---- The bubble ------------------------------------------------------------------

QPainterPath formaBurbuja(const QRectF &r, bool mio, bool mostrarNombre)
{
    const double a = mostrarNombre ? 4 : 16;
    const double tl = mio ? 16 : a, tr = mio ? a : 16, bl = 16, br = 16;
    QPainterPath c;
    c.moveTo(r.left() + tl, r.top());
    c.lineTo(r.right() - tr, r.top());
    c.quadTo(r.topRight(), QPointF(r.right(), r.top() + tr));
    c.lineTo(r.right(), r.bottom() - br);
    c.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
    c.lineTo(r.left() + bl, r.bottom());
    c.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
    c.lineTo(r.left(), r.top() + tl);
    c.quadTo(r.topLeft(), QPointF(r.left() + tl, r.top()));
    c.closeSubpath();
    return c;
}

// A centred pill row: day separators, the unread divider, buzzes, deleted messages.
TaDisenoBurbuja filaPastilla(TaBloque tipo, const Pieza &pill, double ancho, double padV, const QStringList &textos)
{
    TaDisenoBurbuja d;
    const QPointF o((ancho - pill.tamano.width()) / 2, padV);
    Obra obra;
    obra.poner(pill.obra, o);
    d.trazos = obra.trazos;
    d.zonas = obra.zonas;
    d.bloques << TaBloqueDiseno{tipo, QRectF(o, pill.tamano), textos};
    d.tamano = QSizeF(ancho, pill.tamano.height() + 2 * padV);
    return d;
}

} // namespace

TaDisenoBurbuja TaDisenador::disenar(const TaFilaMensaje &fila, const TaContextoBurbuja &ctx, double ancho,
                                     const TaEstadoFila &estado, const std::optional<TaRefMensajeInfo> &previa)
{
    const bool os = ctx.oscuro;
    const QColor acento = resolver(ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca) : TaColor::marcaPorDefecto(), os);
    const QColor tinteAcento = resolver(TaColor::tinte(ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca)
                                                                      : TaColor::marcaPorDefecto()),
                                        os);
    const QColor gris = resolver(taDinamico(0xFF9C9CA2, 0xFF6C6C70), os);
    const QColor superficie = resolver(TaColor::superficie(), os);
    const QColor separador = resolver(TaColor::separador(), os);

    // Rows that are not messages.
    switch (fila.tipo) {
    case TaFilaMensaje::Tipo::separadorDia: {
        const Pieza p = pastilla({}, fila.texto, 11, QFont::DemiBold, gris, superficie, separador, 10, 22, ancho);
        return filaPastilla(TaBloque::separadorDia, p, ancho, 8, {fila.texto});
    }
    case TaFilaMensaje::Tipo::divisorNoLeidos: {
        const TaColor verde = taDinamico(0xFF30D158, 0xFF34C759);
        const QString t = fila.texto.isEmpty() ? QStringLiteral("Mensajes no leídos") : fila.texto;
        const Pieza p = pastilla(QStringLiteral("arrow.down"), t, 11, QFont::DemiBold,
                                 resolver(TaColor::textoBadge(verde), os), resolver(TaColor::tinte(verde), os), {}, 10, 22,
                                 ancho);
        return filaPastilla(TaBloque::divisorNoLeidos, p, ancho, 6, {t});
    }
    case TaFilaMensaje::Tipo::subida: {
        TaDisenoBurbuja d;
        const double w = std::min(240.0, anchoMax(ancho, false));
        const Texto t = etiqueta(fila.texto, 12, QFont::DemiBold, w - 24);
        const QString pct = fila.progreso ? QStringLiteral("%1 %").arg(std::lround(*fila.progreso * 100))
                                          : QStringLiteral("Preparando…");
        const Texto tp = etiqueta(pct, 10, QFont::Normal, w - 24);
        const double h = 12 + t.tamano.height() + 4 + 4 + 4 + tp.tamano.height() + 10;
        const QRectF r(ancho - kMargenFila - w, 2, w, h);
        Obra o;
        o.forma(TaPintura::redondeado(r, 16), resolver(TaColor::marcaSolida(ctx.colorMarca), os));
        o.texto(t, r.topLeft() + QPointF(12, 12), Qt::white);
        const QRectF riel(r.left() + 12, r.top() + 12 + t.tamano.height() + 4, w - 24, 4);
        o.forma(TaPintura::capsula(riel), blanco(0.3));
        if (fila.progreso)
            o.forma(TaPintura::capsula(QRectF(riel.topLeft(), QSizeF(riel.width() * std::clamp(*fila.progreso, 0.0, 1.0), 4))),
                    Qt::white);
        o.texto(tp, QPointF(riel.left(), riel.bottom() + 4), blanco(0.85));
        d.trazos = o.trazos;
        d.bloques << TaBloqueDiseno{TaBloque::subida, r, {fila.texto, pct}};
        d.burbuja = r;
        d.mio = true;
        d.tamano = QSizeF(ancho, r.bottom() + 2);
        return d;
    }
    case TaFilaMensaje::Tipo::mensaje:
        break;
    }

    const Mensaje &m = fila.mensaje;
    const bool mio = !m.miUid.isEmpty() && m.autorUid == m.miUid;
    const bool mostrarNombre = fila.inicioRacha;

    if (m.tipo == QLatin1String("zumbido") && !m.eliminado) {
        const QString t = mio ? QStringLiteral("Enviaste un zumbido")
                              : (m.autorNombre.isEmpty() ? QStringLiteral("Alguien") : m.autorNombre) +
                                    QStringLiteral(" te envió un zumbido");
        const QColor marca = resolver(TaColor::marca(), os);
        (void)marca;
        Pieza p = pastilla(QStringLiteral("waveform"), t, 10, QFont::DemiBold, acento, tinteAcento,
                           QColor(acento.red(), acento.green(), acento.blue(), 46), 13, 12 + TaPintura::ladoSimbolo(12) - 6,
                           ancho - 2 * kMargenFila);
        p.obra.zona(QStringLiteral("zumbido"), QRectF(QPointF(), p.tamano), t);
        return filaPastilla(TaBloque::zumbido, p, ancho, 6.08, {t});
    }

    const bool avatarCol = ctx.esGrupo && !mio;
    const double aMax = anchoMax(ancho, avatarCol);
    const QString clave = m.claveCard();
    const bool esTarjeta = !clave.isEmpty();
    const bool marcado = !m.eliminado && (m.fijado || (m.importante && !esTarjeta));
    const double W = anchoContenido(aMax, esTarjeta);

    Tinta ti;
    ti.claro = mio || esTarjeta;
    ti.tarjeta = esTarjeta;
    ti.oscuro = os;
    ti.acento = acento;
    ti.tinteAcento = tinteAcento;
    ti.gris = gris;
    TaColor colorTono = colorDeTarjeta(clave);
    TaColor fondoTono = taProfundizaParaBlanco(colorTono, 3.8);
    if (esTarjeta) {
        ti.tinta = Qt::white;
        ti.tinta2 = blanco(0.93);
    } else if (mio) {
        ti.tinta = Qt::white;
        ti.tinta2 = blanco(0.78);
    } else {
        ti.tinta = resolver(TaColor::etiqueta(), os);
        ti.tinta2 = gris;
    }
    ti.interior = ti.claro ? blanco(0.16) : tinteAcento;

    TaDisenoBurbuja d;
    d.mio = mio;
    d.tarjeta = esTarjeta;
    d.anchoMax = aMax;
    d.anchoContenido = W;
    d.seleccion = acento;

    const double xIzq = kMargenFila + (avatarCol ? kColumnaAvatar : 0);

    if (m.eliminado) {
        const Pieza p = pastilla(QStringLiteral("slash.circle"), QStringLiteral("Mensaje eliminado"), 10, QFont::Normal, gris,
                                 Qt::NoBrush, {}, kPadLado, 10 + 2 * kPadArriba, aMax);
        const QRectF r(mio ? ancho - kMargenFila - p.tamano.width() : xIzq, mostrarNombre ? kPadArriba : 2,
                       p.tamano.width(), p.tamano.height());
        Obra o;
        const QPainterPath forma = formaBurbuja(r, mio, mostrarNombre);
        QColor sup = superficie;
        sup.setAlphaF(0.55f);
        o.forma(forma, sup, separador, 0.5);
        o.poner(p.obra, r.topLeft());
        d.trazos = o.trazos;
        d.burbuja = r;
        d.forma = forma;
        d.bloques << TaBloqueDiseno{TaBloque::eliminado, r, {QStringLiteral("Mensaje eliminado")}};
        d.tamano = QSizeF(ancho, r.bottom() + 2);
        return d;
    }

    // The content column, each block at its own origin.
    QList<Pieza> piezas;
    if (mostrarNombre && ctx.esGrupo && !mio) {
        Pieza p;
        const QString nombre = m.autorNombre;
        const TaColor paleta[] = {TaColor::deArgb(0xFFE0533D), TaColor::deArgb(0xFF2BAE66), TaColor::deArgb(0xFF8E44AD),
                                  TaColor::deArgb(0xFFF39C12), TaColor::deArgb(0xFF16A2B8), TaColor::deArgb(0xFFD81B60)};
        const QString semilla = !nombre.isEmpty() ? nombre : m.autorUid;
        const QColor color = esTarjeta ? Qt::white
                                       : resolver(TaColor::textoBadge(paleta[(unsigned(taHashEstable(semilla))) % 6u]), os);
        const Texto t = etiqueta(nombre, 10, QFont::Bold, W);
        p.obra.texto(t, {}, color);
        p.tamano = t.tamano;
        p.obra.bloque(TaBloque::nombre, QRectF(QPointF(), p.tamano), {nombre});
        piezas << p;
    }
    if (m.cita) {
        const QString autor = m.cita->autor.isEmpty() ? QStringLiteral("Mensaje") : m.cita->autor;
        const QString texto = TaMotorFormato::plano(m.cita->texto);
        Pieza p = barraConLineas(ti, W, autor, texto, std::nullopt);
        if (!m.cita->id.isEmpty())
            p.obra.zona(QStringLiteral("cita:") + m.cita->id, QRectF(QPointF(), p.tamano), QStringLiteral("Ir al mensaje original"));
        p.obra.bloque(TaBloque::cita, QRectF(QPointF(), p.tamano), {autor, texto});
        piezas << p;
    }
    if (m.respHistoria) {
        const QString titulo = mio ? QStringLiteral("Respondiste a su historia") : QStringLiteral("Respondió a tu historia");
        const QColor fondo = m.respHistoria->bg != 0 ? taQColor(quint32(m.respHistoria->bg)) : gris;
        Pieza p = barraConLineas(ti, W, titulo, m.respHistoria->texto, fondo);
        p.obra.bloque(TaBloque::historia, QRectF(QPointF(), p.tamano), {titulo, m.respHistoria->texto});
        piezas << p;
    }
    if (m.tipo == QLatin1String("post")) {
        Pieza p;
        const double w = std::min(W, 260.0);
        double y = 8;
        const QString cab = m.postAutor.isEmpty() ? QStringLiteral("Publicación") : QStringLiteral("Publicación de ") + m.postAutor;
        const Texto tc = etiqueta(cab, 10, QFont::Bold, w - 16);
        Obra dentro;
        dentro.texto(tc, QPointF(8, y), ti.claro ? Qt::white : acento);
        y += tc.tamano.height() + 4;
        if (!m.postImagen.isEmpty()) {
            dentro.forma(TaPintura::redondeado(QRectF(8, y, w - 16, (w - 16) * 9 / 16), 6), ti.claro ? blanco(0.2) : gris);
            dentro.simbolo(QRectF(8, y, w - 16, (w - 16) * 9 / 16), QStringLiteral("photo"), 20, Qt::white);
            y += (w - 16) * 9 / 16 + 4;
        }
        const QString texto = TaMotorFormato::plano(m.texto);
        if (!texto.isEmpty()) {
            const Texto tt = disponer(texto, TaPintura::fuente(11), w - 16, 3);
            dentro.texto(tt, QPointF(8, y), ti.tinta);
            y += tt.tamano.height();
        }
        y += 8;
        p.obra.forma(TaPintura::redondeado(QRectF(0, 0, w, y), 8), ti.interior);
        p.obra.poner(dentro, {});
        p.tamano = QSizeF(w, y);
        p.obra.zona(QStringLiteral("post:") + m.postId, QRectF(QPointF(), p.tamano), QStringLiteral("Abrir la publicación"));
        p.obra.bloque(TaBloque::post, QRectF(QPointF(), p.tamano), {cab, texto});
        piezas << p;
    }
    if (const std::optional<TaRefMensaje> ref = TaRefMensaje::en(m.texto))
        piezas << refMensaje(*ref, previa, ti, W);
    if (esTarjeta)
        piezas << tarjeta(m, clave, ti, W);
    {
        Pieza p = media(m, ti, W);
        if (!p.tamano.isEmpty())
            piezas << p;
    }
    if (m.badgeConvertido()) {
        const QString t = QStringLiteral("Convertido en ") + nombreDeTarjeta(m.registroTipo).toLower();
        Pieza p = pastilla(simboloDeTarjeta(m.registroTipo), t, 10, QFont::DemiBold, ti.claro ? Qt::white : acento,
                           ti.interior, {}, 8, 20, W);
        p.obra.bloque(TaBloque::convertido, QRectF(QPointF(), p.tamano), {t});
        piezas << p;
    }
    const QString t = TaRefMensaje::sinEnlace(m.texto);
    if (!t.isEmpty() && !esTarjeta && m.tipo != QLatin1String("post")) {
        TaMotorFormato::TaEstiloFormato estilo;
        estilo.acento = ti.claro ? TaColor(QColor(Qt::white)) : TaColor(acento);
        const TaMotorFormato::TaTextoRico rico = TaMotorFormato::rico(t, estilo);
        const Texto tx = disponer(rico.texto, TaPintura::fuente(13), W, 0, rico.formatos(os));
        Pieza p;
        p.obra.texto(tx, {}, ti.tinta);
        p.tamano = tx.tamano;
        p.obra.zona(QStringLiteral("texto"), QRectF(QPointF(), p.tamano));
        // Links answer where their characters were laid out, line by line.
        for (const TaMotorFormato::TaRunFormato &run : rico.runs) {
            if (run.enlace.isEmpty())
                continue;
            for (int i = 0; i < tx.layout->lineCount(); ++i) {
                const QTextLine linea = tx.layout->lineAt(i);
                const int a = std::max(run.inicio, linea.textStart());
                const int b = std::min(run.inicio + run.largo, linea.textStart() + linea.textLength());
                if (a >= b)
                    continue;
                const double x1 = linea.cursorToX(a), x2 = linea.cursorToX(b);
                const QString url = run.enlace.toString();
                p.obra.zona(QStringLiteral("enlace:") + url,
                            QRectF(std::min(x1, x2), linea.y(), std::abs(x2 - x1), linea.height()), url);
            }
        }
        p.obra.bloque(TaBloque::texto, QRectF(QPointF(), p.tamano), {rico.texto});
        piezas << p;
    }
    if (!m.transcripcion.isEmpty()) {
        const bool largo = TaGrafemas(m.transcripcion).cantidad() > kTextoLargo;
        QColor c = ti.tinta;
        c.setAlphaF(0.72f);
        const Texto tx = disponer(m.transcripcion, TaPintura::fuente(13), W, largo && !estado.transcripcionAbierta ? 2 : 0);
        Pieza p;
        p.obra.texto(tx, QPointF(0, 1), c);
        double h = 1 + tx.tamano.height();
        double w = tx.tamano.width();
        QStringList textos{m.transcripcion};
        if (largo) {
            const QString mas = estado.transcripcionAbierta ? QStringLiteral("Ver menos") : QStringLiteral("Ver más");
            const Texto tm = etiqueta(mas, 10, QFont::DemiBold, W);
            p.obra.texto(tm, QPointF(0, h + 2 + 3), c);
            const QRectF boton(0, h + 2, tm.tamano.width(), tm.tamano.height() + 6);
            p.obra.zona(QStringLiteral("transcripcion"), taGolpeMinimo(boton),
                        estado.transcripcionAbierta ? QStringLiteral("Plegar la transcripción")
                                                    : QStringLiteral("Ver la transcripción completa"));
            h = boton.bottom();
            w = std::max(w, boton.width());
            textos << mas;
        }
        p.tamano = QSizeF(w, h);
        p.obra.bloque(TaBloque::transcripcion, QRectF(QPointF(), p.tamano), textos);
        piezas << p;
    }
    const TaOfertaMensaje oferta = TaOfertaMensaje::de(m);
    if (m.hilo > 0 && oferta.abrirHilo) {
        const TaColor base = m.hiloResuelto ? taDinamico(0xFF30D158, 0xFF34C759)
                                            : (ctx.colorMarca ? TaColor::acentoDeEmpresa(*ctx.colorMarca)
                                                              : TaColor::marcaPorDefecto());
        const QColor tinta = ti.claro ? Qt::white : resolver(TaColor::textoBadge(base), os);
        const QString etiqueta = taEtiquetaHilo(m);
        Pieza p = pastilla(m.hiloResuelto ? QStringLiteral("checkmark.seal.fill")
                                          : QStringLiteral("bubble.left.and.bubble.right.fill"),
                           etiqueta, 10, QFont::DemiBold, tinta, ti.claro ? blanco(0.16) : resolver(TaColor::tinte(base), os),
                           {}, 8, 20, W, QStringLiteral("chevron.right"));
        if (m.hiloNoVistos() >= 1 && !m.hiloResuelto) {
            // The unread dot leads the chip.
            Obra conPunto;
            QPainterPath punto;
            punto.addEllipse(QRectF(8, (p.tamano.height() - 6) / 2, 6, 6));
            conPunto.poner(p.obra, QPointF(10, 0));
            conPunto.trazos.front().camino = TaPintura::capsula(QRectF(0, 0, p.tamano.width() + 10, p.tamano.height()));
            conPunto.forma(punto, ti.claro ? QColor(Qt::white) : resolver(taDinamico(0xFF30D158, 0xFF34C759), os));
            p.obra = conPunto;
            p.tamano.rwidth() += 10;
        }
        p.obra.zona(QStringLiteral("hilo"), taGolpeMinimo(QRectF(QPointF(), p.tamano)), QStringLiteral("Abrir el hilo"));
        p.obra.bloque(TaBloque::hilo, QRectF(QPointF(), p.tamano), {etiqueta});
        piezas << p;
    }

    // The footer row: forwarded, edited, voice time, time, receipts.
    Pieza pie;
    {
        double x = 0, h = 0;
        QStringList textos;
        QList<std::pair<Texto, double>> trozos;
        auto agregarTexto = [&](const QString &s, bool italica, double despues) {
            const Texto tx = etiqueta(s, 10, QFont::Normal, W, 1, italica);
            pie.obra.texto(tx, QPointF(x, 0), ti.tinta2);
            x += tx.tamano.width() + despues + 4;
            h = std::max(h, tx.tamano.height());
            textos << s;
        };
        if (m.reenviado) {
            const double lado = TaPintura::ladoSimbolo(10);
            pie.obra.simbolo(QRectF(x, 1, lado, lado), QStringLiteral("arrowshape.turn.up.right"), 10, ti.tinta2);
            x += lado + 2;
            agregarTexto(QStringLiteral("Reenviado"), true, 4);
        }
        if (m.editado)
            agregarTexto(QStringLiteral("editado"), false, 0);
        const QString voz = taTiempoVoz(m, estado.tiempoVoz);
        if (!voz.isEmpty()) {
            agregarTexto(voz, false, 2);
        }
        if (m.ts) {
            agregarTexto(horaDe(*m.ts), false, 0);
        }
        d.recibo = taReciboDeFila(fila, ctx.recibos);
        if (d.recibo) {
            const double lado = 14;
            const QRectF caja(x, 0, lado, std::max(h, 12.0));
            if (*d.recibo != TaRecibo::ninguno) {
                const QColor c = *d.recibo == TaRecibo::leido ? resolver(taDinamico(0xFF6FD3FF, 0xFF53BDEB), os) : blanco(0.7);
                if (*d.recibo == TaRecibo::enviado) {
                    pie.obra.simbolo(caja, QStringLiteral("checkmark"), 8, c);
                } else {
                    pie.obra.simbolo(caja.translated(-3, 0), QStringLiteral("checkmark"), 8, c);
                    pie.obra.simbolo(caja.translated(2, 0), QStringLiteral("checkmark"), 8, c);
                }
            }
            const QString etiqueta = *d.recibo == TaRecibo::enviado   ? QStringLiteral("Enviado")
                                     : *d.recibo == TaRecibo::recibido ? QStringLiteral("Recibido")
                                     : *d.recibo == TaRecibo::leido    ? QStringLiteral("Leído")
                                                                       : QString();
            pie.obra.bloque(TaBloque::recibo, caja, {etiqueta});
            if (!etiqueta.isEmpty())
                pie.obra.zona(QStringLiteral("recibo"), caja, etiqueta);
            x += lado + 4;
            h = std::max(h, caja.height());
        }
        pie.tamano = QSizeF(std::max(0.0, x - 4), h);
        pie.obra.bloque(TaBloque::pie, QRectF(QPointF(), pie.tamano), textos);
    }

    // The column's size for a width, and where the footer goes: the bubble's own layout arithmetic.
    double anchoColumna = 0, altoColumna = 0;
    for (const Pieza &p : piezas) {
        anchoColumna = std::max(anchoColumna, p.tamano.width());
        altoColumna += p.tamano.height();
    }
    if (!piezas.isEmpty())
        altoColumna += 5 * double(piezas.size() - 1);
    const auto principal = [&](std::optional<double> a) {
        return QSizeF(a ? std::min(*a, anchoColumna) : anchoColumna, altoColumna);
    };
    const std::optional<QSizeF> tamPie = pie.tamano.isEmpty() ? std::nullopt : std::optional<QSizeF>(pie.tamano);
    const double limite = (esTarjeta && aMax > 300 ? 300.0 : aMax) - 2 * kPadLado;
    const QSizeF caja = TaBurbujaMedida::tamano(std::min(limite, std::max(anchoColumna, pie.tamano.width())), principal,
                                                tamPie, 2);
    const double anchoBurbuja = std::max(esTarjeta ? W : caja.width(), pie.tamano.width()) + 2 * kPadLado;
    const double altoBurbuja = caja.height() + kPadArriba + kPadAbajo;

    const double margen = marcado ? kMargenMarcado : 0;
    const double arriba = marcado ? 0 : (mostrarNombre ? 6.08 : 2);
    const double xBurbuja = mio ? ancho - kMargenFila - margen - anchoBurbuja : xIzq + margen;
    const QRectF burbuja(xBurbuja, arriba + margen, anchoBurbuja, altoBurbuja);
    d.burbuja = burbuja;
    d.forma = formaBurbuja(burbuja, mio, mostrarNombre);

    Obra o;
    // Shadow, fill, border.
    if (!mio && !esTarjeta)
        // The shadow only shows along the bottom edge (offset 1 down): a low band of the same
        // corners is enough, and keeps the tall fill of a whole second shape out of painting.
        o.forma(TaPintura::redondeado(QRectF(burbuja.left(), std::max(burbuja.top(), burbuja.bottom() - 24) + 1,
                                             burbuja.width(), std::min(24.0, burbuja.height())),
                                      16),
                resolver(TaColor::sombraBurbuja(), os));
    if (esTarjeta) {
        QLinearGradient g(burbuja.topLeft(), burbuja.bottomLeft());
        g.setColorAt(0, resolver(taOscurece(fondoTono, 0.14), os));
        g.setColorAt(1, resolver(fondoTono, os));
        o.forma(d.forma, QBrush(g), blanco(0.3), 0.7);
    } else if (mio) {
        QColor borde;
        if (ctx.fondoColoreado) {
            borde = separador;
            borde.setAlphaF(borde.alphaF() * 0.35f);
        }
        o.forma(d.forma, resolver(TaColor::marcaSolida(ctx.colorMarca), os), borde, borde.isValid() ? 0.5 : 0);
    } else {
        o.forma(d.forma, superficie, separador, 0.5);
    }
    o.zona(QStringLiteral("burbuja"), burbuja);

    const QRectF interior(burbuja.left() + kPadLado, burbuja.top() + kPadArriba, anchoBurbuja - 2 * kPadLado, caja.height());
    const auto [rectColumna, rectPie] = TaBurbujaMedida::colocar(interior, principal, tamPie);
    double y = rectColumna.top();
    for (const Pieza &p : piezas) {
        o.poner(p.obra, QPointF(rectColumna.left(), y));
        y += p.tamano.height() + 5;
    }
    if (tamPie)
        o.poner(pie.obra, rectPie.topLeft());

    // The marks badge over the bubble's top corner.
    if (marcado) {
        QStringList sims;
        if (m.fijado)
            sims << QStringLiteral("pin.fill");
        if (m.importante && !esTarjeta)
            sims << QStringLiteral("flag.fill");
        const double lado = TaPintura::ladoSimbolo(10);
        const double w = 8 + sims.size() * lado + (sims.size() - 1) * 3, h = lado + 8;
        const double x = mio ? burbuja.left() - 6 : burbuja.right() - w + 6;
        const QRectF r(x, burbuja.top() - 6, w, h);
        o.forma(TaPintura::capsula(r), resolver(TaColor::superficieFlotante(), os), separador, 0.5);
        const QColor naranja = resolver(taDinamico(0xFFFF9230, 0xFFFF8D28), os);
        for (qsizetype i = 0; i < sims.size(); ++i)
            o.simbolo(QRectF(r.left() + 4 + i * (lado + 3), r.top() + 4, lado, lado), sims[i], 10, naranja);
        o.bloque(TaBloque::marcas, r, sims);
    }

    double fondo = burbuja.bottom();
    // Reactions hang under the bubble's bottom edge.
    const QList<std::pair<QString, qint64>> conteo = m.conteoReacciones();
    if (!conteo.isEmpty()) {
        const int tope = 4;
        const QStringList mias = m.reacciones.value(m.miUid);
        QList<Pieza> chips;
        QStringList textos;
        for (qsizetype i = 0; i < conteo.size() && i < tope; ++i) {
            const auto &[emoji, n] = conteo[i];
            const bool mia = mias.contains(emoji);
            Pieza c;
            const Texto te = etiqueta(emoji, 11, QFont::Normal, 60);
            const Texto tn = n >= 2 ? etiqueta(QString::number(n), 10, QFont::Bold, 60) : Texto{};
            const double w = 5 + te.tamano.width() + (tn.layout ? 2 + tn.tamano.width() : 0) + 5;
            const QRectF r(0, 0, w, 20);
            QColor borde = mia ? acento : separador;
            borde.setAlphaF(borde.alphaF() * (mia ? 0.55f : 0.7f));
            c.obra.forma(TaPintura::capsula(r), mia ? tinteAcento : resolver(TaColor::superficieFlotante(), os), borde, 0.5);
            c.obra.texto(te, QPointF(5, (20 - te.tamano.height()) / 2), resolver(TaColor::etiqueta(), os));
            if (tn.layout)
                c.obra.texto(tn, QPointF(5 + te.tamano.width() + 2, (20 - tn.tamano.height()) / 2),
                             mia ? resolver(TaColor::marcaSolida(ctx.colorMarca), os) : gris);
            c.obra.zona(QStringLiteral("reaccion:") + emoji, r,
                        (mia ? QStringLiteral("Quitar mi reacción ") : QStringLiteral("Reaccionar con ")) + emoji);
            c.tamano = r.size();
            chips << c;
            textos << (n >= 2 ? emoji + QString::number(n) : emoji);
        }
        if (conteo.size() > tope) {
            const QString mas = QStringLiteral("+%1").arg(conteo.size() - tope);
            Pieza c = pastilla({}, mas, 10, QFont::Bold, gris, resolver(TaColor::superficieFlotante(), os), separador, 5, 20, 60);
            c.obra.zona(QStringLiteral("reacciones"), QRectF(QPointF(), c.tamano), QStringLiteral("¿Quién reaccionó?"));
            chips << c;
            textos << mas;
        }
        double w = 0;
        for (const Pieza &c : chips)
            w += c.tamano.width();
        w += 3 * double(chips.size() - 1);
        double x = mio ? burbuja.right() - 10 - w : burbuja.left() + 10;
        const QRectF fila(x, burbuja.bottom(), w, 20);
        for (const Pieza &c : chips) {
            o.poner(c.obra, QPointF(x, burbuja.bottom()));
            x += c.tamano.width() + 3;
        }
        o.bloque(TaBloque::reacciones, fila, textos);
        fondo += 24;
    }
    fondo += margen;

    // Footers under the bubble.
    auto bajo = [&](Pieza p, TaBloque tipo, const QString &zona, const QString &ayuda, const QStringList &textos) {
        const double x = mio ? burbuja.right() - p.tamano.width() : burbuja.left();
        const QPointF org(x, fondo + 2);
        o.poner(p.obra, org);
        const QRectF r(org, p.tamano);
        if (!zona.isEmpty())
            o.zona(zona, taGolpeMinimo(r), ayuda);
        o.bloque(tipo, r, textos);
        fondo = r.bottom();
    };
    if (m.requiereConfirmacion) {
        const bool yo = m.confirmadoPor.contains(m.miUid);
        QString t;
        if (mio)
            t = ctx.destinatariosLectura > 0
                    ? QStringLiteral("Leído por %1 de %2").arg(m.confirmadoPor.size()).arg(ctx.destinatariosLectura)
                    : QStringLiteral("Leído por %1").arg(m.confirmadoPor.size());
        else
            t = yo ? QStringLiteral("Lectura confirmada") : QStringLiteral("Confirmar lectura");
        const bool pulsable = !mio && !yo;
        Pieza p = pastilla(yo || mio ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("checkmark.circle"), t, 10,
                           QFont::DemiBold, pulsable ? acento : gris, pulsable ? tinteAcento : QColor(0, 0, 0, 0), {}, 8, 20,
                           aMax);
        bajo(p, TaBloque::lectura, pulsable ? QStringLiteral("confirmar") : QString(), QStringLiteral("Confirmar que lo leíste"), {t});
    }
    if (mio && (fila.envio == TaEstadoEnvio::fallido || m.envio == TaEstadoEnvio::fallido)) {
        const QString t = QStringLiteral("No enviado · Reintentar");
        Pieza p = pastilla(QStringLiteral("exclamationmark.circle.fill"), t, 10, QFont::Normal,
                           resolver(taDinamico(0xFFFF4245, 0xFFFF383C), os), QColor(0, 0, 0, 0), {}, 0, 18, aMax);
        bajo(p, TaBloque::noEnviado, QStringLiteral("reintentar"), QStringLiteral("Toca para reintentar el envío"), {t});
    }

    // The author's avatar beside the last bubble of a run, in groups.
    if (avatarCol && fila.finRacha && !m.autorUid.isEmpty()) {
        const double abajo = conteo.isEmpty() ? 1 : 25;
        const QRectF r(kMargenFila, burbuja.bottom() + (conteo.isEmpty() ? 0 : 24) - abajo - 24 + 1, 24, 24);
        TaTrazoBurbuja av;
        av.tipo = TaTrazoBurbuja::Tipo::avatar;
        av.caja = r;
        const QString nombre = m.autorNombre;
        av.avatar = std::make_shared<TaDatosAvatar>(
            TaDatosAvatar{.semilla = nombre.isEmpty() ? m.autorUid : nombre, .lado = 24, .etiqueta = nombre});
        o.trazos << av;
        o.bloque(TaBloque::avatar, r, {nombre});
        o.zona(QStringLiteral("autor"), r);
    }

    d.trazos = o.trazos;
    d.bloques = o.bloques;
    d.zonas = o.zonas;
    d.tamano = QSizeF(ancho, std::ceil(fondo + 2));
    return d;
}

// ---- Cache -----------------------------------------------------------------------

TaDisenador::TaDisenador(int capacidad) : m_capacidad(std::max(8, capacidad)) {}

void TaDisenador::fijarContexto(const TaContextoBurbuja &contexto)
{
    if (contexto == m_contexto)
        return;
    m_contexto = contexto;
    m_cache.clear();
}

void TaDisenador::vaciar() { m_cache.clear(); }

std::shared_ptr<const TaDisenoBurbuja> TaDisenador::diseno(const TaFilaMensaje &fila, double ancho,
                                                           const TaEstadoFila &estado)
{
    std::optional<TaRefMensajeInfo> previa;
    if (m_previas && fila.tipo == TaFilaMensaje::Tipo::mensaje)
        if (const std::optional<TaRefMensaje> ref = TaRefMensaje::en(fila.mensaje.texto))
            previa = m_previas->buscar(m_contexto.cuenta, *ref);

    const Clave k{fila.clave, ancho};
    auto it = m_cache.find(k);
    // The whole row is compared, cheap fields first, so a reused key never shows stale content.
    if (it != m_cache.end() && it->fila.revision == fila.revision && it->estado == estado && it->previa == previa &&
        it->fila == fila) {
        it->uso = ++m_reloj;
        return it->diseno;
    }
    auto nuevo = std::make_shared<const TaDisenoBurbuja>(disenar(fila, m_contexto, ancho, estado, previa));
    ++m_construidos;
    if (it == m_cache.end() && m_cache.size() >= m_capacidad) {
        // Full: the least recently used half goes.
        QList<quint64> usos;
        usos.reserve(m_cache.size());
        for (const Entrada &e : std::as_const(m_cache))
            usos << e.uso;
        auto medio = usos.begin() + usos.size() / 2;
        std::nth_element(usos.begin(), medio, usos.end());
        const quint64 corte = *medio;
        m_cache.removeIf([corte](const auto &par) { return par.value().uso < corte; });
    }
    m_cache.insert(k, Entrada{fila, estado, previa, nuevo, ++m_reloj});
    return nuevo;
}
