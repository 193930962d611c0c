// The comment rows as assistive tools see them: read from the layouts the rows are painted from.
#include "feed/muro/detalle/ComentariosPost.h"

#include "feed/FeedComentario.h"

QList<TaElementoAccesible> DelegadoComentariosPost::elementosAccesibles()
{
    QList<TaElementoAccesible> r;
    if (!m_vista)
        return r;
    const ContextoFilaComentario x = m_contexto();
    const QPoint origen = m_vista->viewport()->pos();
    // The list is as tall as its rows and the detail's column scrolls it: the rows on screen only
    // (a tool asks again for every property; a long list's far rows are not even laid out yet).
    const QRect aLaVista = m_vista->visibleRegion().boundingRect();
    for (int i = 0; i < m_filas.rowCount(); ++i) {
        const FeedComentarioPtr c = m_filas.comentario(i);
        const QRect fila = m_vista->visualRect(m_filas.index(i));
        if (!c || !fila.isValid() || !fila.translated(origen).intersects(aLaVista))
            continue;
        const DisenoTarjetaPost &d = diseno(c, fila.width());
        const QPoint esquina = fila.topLeft() + origen;
        const auto enLista = [&](const QRectF &zona) { return zona.translated(esquina).toAlignedRect(); };
        const QString id = c->id;
        const auto pulsarZona = [this, id, enLista](ZonaPost tipo, const QRectF &zona) {
            return [this, id, tipo, centro = enLista(zona).center()] {
                if (m_vista)
                    emit accion(id, tipo, m_vista->mapToGlobal(centro));
            };
        };

        TaElementoAccesible e;
        e.nombre = d.accesible;
        e.valor = c->texto;
        e.zona = fila.translated(origen);
        e.rol = QAccessible::ListItem;
        e.acciones.append({QStringLiteral("Opciones del comentario"), [this, id] {
                               const int f = m_filas.filaDe(id);
                               if (f >= 0 && m_vista)
                                   emit pulsacionLarga(id, m_vista->visualRect(m_filas.index(f)));
                           }});
        r.append(std::move(e));

        for (const TrazoTarjeta &t : d.trazos)
            if (t.tipo == TrazoTarjeta::Tipo::avatar) {
                TaElementoAccesible autor;
                autor.nombre = DisenoComentario::nombre(*c, x);
                autor.zona = enLista(t.rect);
                autor.rol = QAccessible::Graphic;
                r.append(std::move(autor));
                break;
            }
        const struct {
            ZonaPost tipo;
            QString nombre;
            QString valor;
        } controles[] = {
            {ZonaPost::comentar, QString(), QString()},
            {ZonaPost::reaccionar, QString(), c->likes.isEmpty() ? QString() : QString::number(c->likes.size())},
            {ZonaPost::emojis, QStringLiteral("Reaccionar al comentario con un emoji"), QString()},
        };
        for (const auto &k : controles) {
            const ZonaTarjeta *z = d.zona(k.tipo);
            if (!z)
                continue;
            TaElementoAccesible b;
            // The spoken name is the zone's help unless it says it otherwise.
            b.nombre = k.nombre.isEmpty() ? z->ayuda : k.nombre;
            b.valor = k.valor;
            b.zona = enLista(z->rect);
            b.pulsar = pulsarZona(k.tipo, z->rect);
            r.append(std::move(b));
        }
    }
    return r;
}
