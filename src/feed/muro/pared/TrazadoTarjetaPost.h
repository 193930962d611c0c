#pragma once
// How a post card is laid out, shared by the files that lay out its parts (DisenoTarjetaPost.cpp
// puts the card together; DisenoTarjetaCabecera, DisenoTarjetaCuerpo and DisenoTarjetaPie lay
// out its header, its body and its foot). The builder appends strokes, texts and zones to the
// layout from the top down. Internal to the wall's card: nothing outside src/feed/muro includes it.
#include "feed/muro/pared/DisenoTarjetaPost.h"
#include "feed/FeedMiembrosStore.h"
#include "feed/FeedTexto.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/texto/TaMotorFormato.h"

#include <QFont>
#include <QTextLayout>

#include <optional>

namespace TrazadoTarjeta {

using TaMemoTextos::Texto;

inline QColor gris(bool sel) { return sel ? QColor(Qt::white) : taDinamico(0xFF9C9CA2, 0xFF6C6C70).actual(); }
inline QColor etiqueta(bool sel) { return sel ? QColor(Qt::white) : TaColor::etiqueta().actual(); }
inline QColor agrupado() { return taDinamico(0xFF333335, 0xFFF2F2F7).actual(); }
inline QColor rgbOpaco(qint64 v)
{
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

// The theme's font of a style, with a weight and slant (made once each).
QFont fuente(TaEstilo e, std::optional<QFont::Weight> peso = std::nullopt, bool italica = false);
// What another member wrote, bounded before it is laid out: at most `tope` UTF-16 units, never
// cutting a surrogate pair.
QString acotar(const QString &s, int tope);
QList<QTextLayout::FormatRange> formatosAcotados(const TaMotorFormato::TaTextoRico &t, bool oscuro, int largo);
// The first word of a name.
QString primerNombre(const QString &nombre);

struct Constructor {
    DisenoTarjetaPost &d;
    const ContextoTarjeta &c;
    const FeedPost &post;
    double x0 = 0;   // card's left
    double w = 0;    // card's width
    double y = 0;
    bool sel = false;

    void relleno(const QRectF &r, const QColor &color, double radio = 0)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::relleno;
        t.rect = r;
        t.color = color;
        t.radio = radio;
        d.trazos.append(t);
    }
    void borde(const QRectF &r, const QColor &color, double radio, double grosor)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::borde;
        t.rect = r;
        t.color = color;
        t.radio = radio;
        t.grosor = grosor;
        d.trazos.append(t);
    }
    // A laid-out text at `origen`; returns its rectangle.
    QRectF texto(const Texto &t, QPointF origen, const QColor &color, const QString &visible, double ancho = 0)
    {
        TrazoTarjeta tr;
        tr.tipo = TrazoTarjeta::Tipo::texto;
        tr.texto = t;
        tr.color = color;
        tr.rect = QRectF(origen, QSizeF(ancho > 0 ? ancho : t.tamano.width(), t.tamano.height()));
        d.trazos.append(tr);
        if (!visible.isEmpty())
            d.textos.append(visible);
        return tr.rect;
    }
    Texto disponer(const QString &s, const QFont &f, double ancho, int lineas = 1)
    {
        return TaMemoTextos::disponer(s, f, std::max(1.0, ancho), lineas);
    }
    void simbolo(const QRectF &r, const QString &nombre, double puntos, const QColor &color)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::simbolo;
        t.rect = r;
        t.simbolo = nombre;
        t.puntos = puntos;
        t.color = color;
        d.trazos.append(t);
    }
    void avatar(const QRectF &r, TaDatosAvatar a)
    {
        TrazoTarjeta t;
        t.tipo = TrazoTarjeta::Tipo::avatar;
        t.rect = r;
        t.avatar = std::move(a);
        d.trazos.append(t);
    }
    void zona(ZonaPost tipo, const QRectF &r, const QString &ayuda, bool activa = true, int indice = -1, bool mano = true)
    {
        d.zonas.append(ZonaTarjeta{tipo, r, ayuda, indice, activa, mano && activa});
    }
    QString nombreVisible() const
    {
        return c.directorio ? c.directorio->nombreVisible(post.autorUid, post.autorReal)
                            : (post.autorReal.isEmpty() ? QStringLiteral("Sin nombre") : post.autorReal);
    }
    TaDatosAvatar datosAvatar(const QString &uid, const QString &nombre, const QString &iniciales, quint32 color,
                              double lado) const
    {
        TaDatosAvatar a;
        a.color = TaColor::deArgb(color);
        a.semilla = nombre;
        a.iniciales = iniciales;
        const QString foto = c.directorio && !uid.isEmpty() ? c.directorio->foto(uid) : QString();
        if (!foto.isEmpty())
            a.fotoUrl = foto;
        a.lado = lado;
        a.etiqueta = nombre;
        return a;
    }
    // Overlapping avatars of `uids` (first `maximo`), ringed in `aro`; returns the width taken.
    // `copias`: the names stored with them (uid -> name), for whom the directory no longer has.
    double apilados(const QStringList &uids, int maximo, double lado, QPointF origen, const QColor &aro,
                    const QMap<QString, QString> *copias = nullptr)
    {
        const int n = int(std::min<qsizetype>(uids.size(), maximo));
        const double paso = lado * (1 - 0.34);
        for (int i = 0; i < n; ++i) {
            const QString &uid = uids.at(i);
            const QString nombre = !c.directorio ? QStringLiteral("Sin nombre")
                                   : copias      ? c.directorio->nombreVisible(uid, copias->value(uid))
                                                 : c.directorio->nombre(uid);
            const QRectF r(origen.x() + i * paso, origen.y(), lado, lado);
            avatar(r, datosAvatar(uid, nombre, feedIniciales(nombre), feedColorInt(nombre), lado));
            borde(r.adjusted(0.75, 0.75, -0.75, -0.75), aro, -1, 1.5);
        }
        return n > 0 ? paso * (n - 1) + lado : 0;
    }

    void cabecera();
    void reconocimiento();
    void media();
    void fotoEnCurso(const QRectF &r);
    void fondo();
    void acciones();
    void resumen();
    void caption();
    void adjuntos();
    void comunicado();
    void comentarios();
    // A bordered button with a symbol and a title; returns its rectangle.
    QRectF botonBordeado(QPointF origen, const QString &simbolo, const QString &titulo, bool activo);
};

} // namespace TrazadoTarjeta
