#pragma once
// The wall's filter, sort order and search, the feed's sections and the culture view's sections;
// the rule that turns the wall store's posts into the list shown (FeedModelo::filtrados).
#include "feed/FeedPost.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

enum class FeedFiltro {
    todo, fijados, sinConfirmar, comunicados, noticias, logros, eventos, bienvenidas, reconocimientos, conFoto,
    dirigidas, guardados, mios
};
inline constexpr std::array<FeedFiltro, 13> kFeedFiltros = {
    FeedFiltro::todo,        FeedFiltro::fijados,   FeedFiltro::sinConfirmar, FeedFiltro::comunicados,
    FeedFiltro::noticias,    FeedFiltro::logros,    FeedFiltro::eventos,      FeedFiltro::bienvenidas,
    FeedFiltro::reconocimientos, FeedFiltro::conFoto, FeedFiltro::dirigidas, FeedFiltro::guardados,
    FeedFiltro::mios};
QString feedIdFiltro(FeedFiltro f);
QString feedEtiquetaFiltro(FeedFiltro f);
QString feedIconoFiltro(FeedFiltro f);   // TaIconos name
// Only the exact raw value ("sinConfirmar"), never the label.
std::optional<FeedFiltro> feedFiltroDe(const QString &id);
bool feedAcepta(FeedFiltro f, const FeedPost &p, const QString &miUid);

enum class FeedOrden { recientes, antiguas, comentadas, reaccionadas, confirmadas };
inline constexpr std::array<FeedOrden, 5> kFeedOrdenes = {FeedOrden::recientes, FeedOrden::antiguas, FeedOrden::comentadas,
                                                         FeedOrden::reaccionadas, FeedOrden::confirmadas};
QString feedIdOrden(FeedOrden o);
std::optional<FeedOrden> feedOrdenDe(const QString &id);
// Pinned first, then by the order; missing times last.
bool feedAntes(FeedOrden o, const FeedPost &a, const FeedPost &b);

enum class FeedSeccion { muro, cultura };
QString feedIdSeccion(FeedSeccion s);   // "Muro", "Cultura"

enum class FeedCulturaSeccion { empleado, celebraciones, animo, equipo, tendencia, reconocimientos };
inline constexpr std::array<FeedCulturaSeccion, 6> kFeedCulturaSecciones = {
    FeedCulturaSeccion::empleado, FeedCulturaSeccion::celebraciones, FeedCulturaSeccion::animo,
    FeedCulturaSeccion::equipo,   FeedCulturaSeccion::tendencia,     FeedCulturaSeccion::reconocimientos};
QString feedTituloCultura(FeedCulturaSeccion s);   // "Empleado del mes"…
// The accent as a dark/light pair of ARGB values (resolved at paint time against the appearance).
std::array<quint32, 2> feedColorCultura(FeedCulturaSeccion s);

struct FeedEntradaFiltro {
    const QList<FeedPostPtr> *posts;       // the live window
    const QList<FeedPostPtr> *guardados;   // the saved posts
    const QSet<QString> *bloqueados;
    QString miUid;
    QString busqueda;                      // as typed
    FeedFiltro filtro = FeedFiltro::todo;
    FeedOrden orden = FeedOrden::recientes;
};
// Blocked authors out, posts addressed to others out, the filter, the search (trimmed of spaces
// and tabs, case-insensitive, in content, author, title and addressee), then a stable sort.
QList<FeedPostPtr> feedFiltrar(const FeedEntradaFiltro &e);
// Spaces and tabs trimmed at both ends (line breaks stay).
QString feedRecortarBusqueda(const QString &q);
