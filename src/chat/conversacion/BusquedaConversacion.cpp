// The in-conversation search's stepping (members of ChatDetailView kept apart from its layout).
#include "chat/conversacion/BusquedaConversacion.h"

#include "chat/conversacion/ChatDetailView.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace TaBusquedaChat {

int paso(int indice, int n, bool siguiente)
{
    if (n <= 0)
        return -1;
    if (indice < 0 || indice >= n)
        return n - 1;
    // With 5 matches, index 4 stepping newer stays at 4, and index 0 stepping older stays at 0.
    return std::clamp(siguiente ? indice + 1 : indice - 1, 0, n - 1);
}

QString conteo(const QString &busqueda, int n, int indice)
{
    if (busqueda.isEmpty())
        return {};
    if (n == 0)
        return QStringLiteral("Sin resultados");
    // Indexes count from 0 and the text from 1: index 4 of 5 reads "5 de 5". An index beyond a
    // list that has shrunk falls through to the plain total.
    if (indice >= 0 && indice < n)
        return QStringLiteral("%1 de %2").arg(indice + 1).arg(n);
    return n == 1 ? QStringLiteral("1 resultado") : QStringLiteral("%1 resultados").arg(n);
}

} // namespace TaBusquedaChat

void ChatDetailView::irAResultado(bool siguiente)
{
    const QList<MensajeCompartido> f = filtrados();
    const int nuevo = TaBusquedaChat::paso(m_indiceResultado, int(f.size()), siguiente);
    if (nuevo < 0)
        return;
    const QString id = f[nuevo]->id;
    // The id is compared too, because the matches are computed anew on each step and the same
    // position may now hold another message.
    const bool mismo = nuevo == m_indiceResultado && m_resaltado == id;
    m_indiceResultado = nuevo;
    refrescarConteoBusqueda(int(f.size()));
    // Stepping onto the result already flashed changes nothing.
    if (!mismo)
        resaltar(id);
}

void ChatDetailView::refrescarConteoBusqueda(int coincidencias)
{
    const bool hay = !m_busqueda.isEmpty();
    m_conteoBuscar->setText(TaBusquedaChat::conteo(m_busqueda, coincidencias, m_indiceResultado));
    m_conteoBuscar->setVisible(hay);
    m_resultadoAnterior->setVisible(hay);
    m_resultadoSiguiente->setVisible(hay);
    // With a query but no matches the arrows stay visible and are only disabled.
    m_resultadoAnterior->setEnabled(coincidencias > 0);
    m_resultadoSiguiente->setEnabled(coincidencias > 0);
}

void ChatDetailView::buscar(bool mostrar)
{
    m_buscando = mostrar;
    m_barraBuscar->setVisible(mostrar);
    if (mostrar) {
        m_campoBuscar->setFocus();
    } else {
        // clear() would otherwise signal a text change; the query and index are reset by hand
        // here, followed by a single refresh.
        const QSignalBlocker b(m_campoBuscar);
        m_campoBuscar->clear();
        m_busqueda.clear();
        m_indiceResultado = -1;
        refrescar();
    }
}

void ChatDetailView::setBusqueda(const QString &texto)
{
    if (texto == m_busqueda)
        return;
    m_busqueda = texto;
    // Positions in the old matches mean nothing for the new query; -1 makes the next step start at
    // the newest match.
    m_indiceResultado = -1;
    refrescar();
}
