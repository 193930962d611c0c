// The texts of the footers that stand in for the composer (members of ChatDetailView kept apart
// from its layout).
#include "chat/conversacion/ChatDetailView.h"

QString ChatDetailView::textoSolicitud(const Chat &c, const TaDirectorio *dir)
{
    const QString titulo = c.sinNombre(dir) ? QStringLiteral("Esta persona quiere enviarte mensajes")
                                            : c.tituloVisible(dir) + QStringLiteral(" quiere enviarte mensajes");
    const QString motivo = c.solicitudMotivo == QLatin1String("nivel")
                               ? QStringLiteral("Está por debajo de ti en el organigrama y tú pides que te lo soliciten. ")
                               : QStringLiteral("Es de otra empresa. ");
    return titulo + QLatin1Char('\n') + motivo +
           QStringLiteral("Si aceptas, la conversación entra a tus chats; si no, desaparece y no te vuelve a avisar.");
}
