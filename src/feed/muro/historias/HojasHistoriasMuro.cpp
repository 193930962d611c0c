// The new-story sheet and the stories viewer, with the feed model's stores.
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/historias/HojaNuevaHistoria.h"
#include "feed/muro/historias/VisorHistorias.h"

#include "feed/FeedHistoriasStore.h"
#include "feed/FeedModelo.h"

namespace HojasMuro {

// Builds the sheet without opening it; with a null padre, ownership falls to the caller.
QDialog *nuevaHistoria(FeedModelo &m, QWidget *padre)
{
    // Both callbacks keep this pointer, so the model must outlive the sheet. The member's uid and
    // name are read when a story is published, not when the sheet opens.
    FeedModelo *mp = &m;
    return new FeedNuevaHistoriaHoja(
        m.historias(),
        [mp](const QString &texto, qint64 bg) { return mp->historias().crearTexto(texto, bg, mp->miUid(), mp->miNombre()); },
        [mp](const FeedImagenElegida &foto, const QString &texto) {
            return mp->historias().crearImagen(foto, texto, mp->miUid(), mp->miNombre());
        },
        padre);
}

QDialog *verHistorias(FeedModelo &m, QWidget *padre) { return new FeedHistoriasVisor(m, padre); }

} // namespace HojasMuro
