#include "chat/conversacion/SubidasConversacion.h"

#include "chat/ColaAdjuntos.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/FilasConversacion.h"
#include "chat/conversacion/MensajesModelo.h"
#include "media/TaAlmacenamiento.h"
#include "model/Chat.h"

#include <QListView>
#include <QMenu>
#include <QMouseEvent>

namespace {

const QString kCancelar = QStringLiteral("Cancelar envío");
const QString kReintentar = QStringLiteral("Reintentar");
const QString kDescartar = QStringLiteral("Descartar");

} // namespace

SubidasConversacion::SubidasConversacion(ChatDetailView &vista, ColaAdjuntos &cola)
    : QObject(&vista), m_vista(vista), m_cola(&cola)
{
    setObjectName(QStringLiteral("subidasConversacion"));
    connect(&vista, &ChatDetailView::archivosParaEnviar, this, &SubidasConversacion::encolar);
    connect(&vista, &ChatDetailView::conversacionAbierta, this, &SubidasConversacion::mostrar);
    connect(&cola, &ColaAdjuntos::enviosCambio, this, &SubidasConversacion::mostrar);
    if (QListView *lista = vista.lista())
        lista->viewport()->installEventFilter(this);
}

TaSubidaEnCurso SubidasConversacion::filaDe(const EnvioAdjunto &e)
{
    using C = EstadoEnvioAdjunto::Caso;
    TaSubidaEnCurso f;
    f.id = e.id;
    f.nombre = e.nombre;
    QString estado;
    switch (e.estado.caso) {
    case C::esperando: estado = QStringLiteral("En espera"); break;
    case C::subiendo:
        estado = QStringLiteral("Subiendo");
        f.progreso = e.progreso();
        break;
    case C::publicando:
        estado = QStringLiteral("Publicando");
        f.progreso = 1.0;
        break;
    case C::fallo: estado = e.estado.texto; break;
    }
    f.detalle = e.bytes > 0 ? TaAlmacenamiento::textoTamano(e.bytes) + QStringLiteral(" · ") + estado : estado;
    return f;
}

QStringList SubidasConversacion::accionesDe(const EnvioAdjunto &e)
{
    if (e.estado.caso != EstadoEnvioAdjunto::Caso::fallo)
        return {kCancelar};
    return e.reintentable ? QStringList{kReintentar, kDescartar} : QStringList{kDescartar};
}

void SubidasConversacion::accion(const QString &id, const QString &etiqueta)
{
    if (!m_cola)
        return;
    const EnvioPtr e = m_cola->envio(id);
    if (!e || !accionesDe(*e).contains(etiqueta))
        return;
    if (etiqueta == kCancelar)
        m_cola->cancelar(id);
    else if (etiqueta == kReintentar)
        m_cola->reintentarJuntos({e});
    else
        m_cola->quitar(e);
}

void SubidasConversacion::encolar(const QString &chatId, const QStringList &rutas)
{
    if (!m_cola)
        return;
    const ChatDetailView::Partes &p = m_vista.partes();
    DestinoAdjuntoChat destino{p.empresaId, chatId, p.miUid, p.miNombre, m_vista.vivo().esSolo, {}};
    QList<TaAdjuntoListo> adjuntos;
    for (const QString &r : rutas)
        adjuntos << TaAdjuntoListo{r, {}, std::nullopt, false};
    if (m_cola->encolar(adjuntos, destino, m_vista.citando()))
        m_vista.quitarCita();
}

void SubidasConversacion::mostrar()
{
    QList<TaSubidaEnCurso> filas;
    const QString chatId = m_vista.idCargado();
    if (m_cola && !chatId.isEmpty()) {
        for (const EnvioPtr &e : m_cola->envios(chatId, QString()))
            filas << filaDe(*e);
    }
    m_vista.ponerSubidas(filas);
}

std::optional<QString> SubidasConversacion::idEn(QPoint punto) const
{
    QListView *lista = m_vista.lista();
    if (!lista)
        return std::nullopt;
    const QModelIndex i = lista->indexAt(punto);
    const QString clave = i.data(MensajesModelo::ClaveRol).toString();
    const QString prefijo = claveSubida(QString());
    if (!i.isValid() || !clave.startsWith(prefijo))
        return std::nullopt;
    const QString id = clave.mid(prefijo.size());
    if (!m_cola || !m_cola->envio(id))
        return std::nullopt;
    return id;
}

QMenu *SubidasConversacion::menuEn(QPoint punto, QWidget *padre)
{
    const std::optional<QString> id = idEn(punto);
    if (!id)
        return nullptr;
    auto *menu = new QMenu(padre);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &etiqueta : accionesDe(*m_cola->envio(*id))) {
        menu->addAction(etiqueta, this, [this, id = *id, etiqueta] { accion(id, etiqueta); });
    }
    return menu;
}

bool SubidasConversacion::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::MouseButtonRelease && m_vista.lista() && objeto == m_vista.lista()->viewport()) {
        auto *raton = static_cast<QMouseEvent *>(evento);
        if (QMenu *menu = menuEn(raton->position().toPoint(), m_vista.lista()))
            menu->popup(raton->globalPosition().toPoint());
    }
    return QObject::eventFilter(objeto, evento);
}
