#include "chat/burbuja/TaMediaBurbuja.h"

#include "chat/burbuja/TaPiezasBurbuja.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/DelegadoMensajes.h"
#include "chat/conversacion/MensajesModelo.h"
#include "media/imagenes/TaPintorImagenes.h"
#include "media/imagenes/TaDecodificacion.h"
#include "media/voz/TaOndaVoz.h"
#include "media/reproductores/TaReproductores.h"
#include "media/visor/TaVisorArchivos.h"
#include "theme/controles/TaHoja.h"
#include "theme/controles/TaPastilla.h"
#include "theme/color/TaPintura.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace TaMediaBurbuja {

std::optional<TaChipCard> chipCard(const Mensaje &m)
{
    const QString clave = m.claveCard();
    if (clave.isEmpty())
        return std::nullopt;
    QString texto = TaPiezasBurbuja::nombreDeTarjeta(clave);
    if (texto == u"Registro") // a kind this version does not know
        texto = QStringLiteral("Tarea");
    return TaChipCard{texto, TaPiezasBurbuja::simboloDeTarjeta(clave), TaPiezasBurbuja::colorDeTarjeta(clave)};
}

QPixmap imagenChip(const TaChipCard &chip, qreal escala)
{
    const QSizeF tamano = TaPastilla::medir(chip.texto, chip.simbolo);
    QPixmap imagen((tamano * escala).toSize());
    imagen.setDevicePixelRatio(escala);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    TaPastilla::pintar(p, QRectF(QPointF(), tamano), chip.texto, chip.simbolo, chip.color, TaPastillaTono::tinte);
    return imagen;
}

int fotosDe(const Mensaje &m)
{
    if (!m.imagenes.isEmpty())
        return int(m.imagenes.size());
    return int(std::max(m.previews.size(), m.pies.size()));
}

QString detalleVideo(qint64 duracion, qint64 tamano)
{
    QStringList partes;
    if (duracion >= 1)
        partes << QStringLiteral("%1:%2").arg(duracion / 60).arg(duracion % 60, 2, 10, QLatin1Char('0'));
    if (tamano >= 1)
        partes << TaPiezasBurbuja::tamanoArchivo(tamano);
    return partes.join(QStringLiteral(" · "));
}

QString etiquetaEnviando(const Mensaje &m)
{
    const int n = fotosDe(m);
    if (m.tipo == u"galeria" && n > 1)
        return QStringLiteral("%1 fotos. Se están enviando").arg(n);
    return QStringLiteral("Imagen. Se está enviando");
}

namespace {

TaEleccionMedia pendiente(const Mensaje &m, bool fallo)
{
    TaEleccionMedia e;
    e.vista = TaVistaMedia::pendiente;
    e.fallo = fallo;
    e.detalle = fallo ? QStringLiteral("No se envió") : QStringLiteral("Enviando…");
    const QString &k = m.tipo;
    if (k == u"imagen") {
        e.simbolo = QStringLiteral("photo");
        e.titulo = QStringLiteral("Foto");
    } else if (k == u"galeria") {
        e.simbolo = QStringLiteral("photo.on.rectangle");
        const int n = m.imagenes.size() == 1 ? 1 : int(std::max(m.previews.size(), m.pies.size()));
        e.titulo = n < 2 ? QStringLiteral("Fotos") : QStringLiteral("%1 fotos").arg(n);
    } else if (k == u"video") {
        e.simbolo = QStringLiteral("video.fill");
        e.titulo = QStringLiteral("Video");
    } else if (k == u"audio") {
        e.simbolo = QStringLiteral("waveform");
        e.titulo = QStringLiteral("Nota de voz");
    } else {
        e.simbolo = QStringLiteral("doc.fill");
        e.titulo = m.nombreArchivo.isEmpty() ? QStringLiteral("Archivo") : m.nombreArchivo;
    }
    return e;
}

} // namespace

TaEleccionMedia elegir(const Mensaje &m)
{
    const QString &k = m.tipo;
    TaEleccionMedia e;
    if (m.verUnaVez && (k == u"imagen" || k == u"galeria")) {
        const bool mia = !m.miUid.isEmpty() && m.autorUid == m.miUid;
        e.vista = TaVistaMedia::verUnaVez;
        e.varias = fotosDe(m) > 1;
        e.titulo = e.varias ? QStringLiteral("Fotos para ver una vez") : QStringLiteral("Foto para ver una vez");
        e.detalle = mia ? QStringLiteral("La enviaste para verse una sola vez.")
                        : (e.varias ? QStringLiteral("Ábrelas en tu teléfono.") : QStringLiteral("Ábrela en tu teléfono."));
        return e;
    }
    const AdjuntoPendiente p = m.adjuntoPendiente();
    if (p == AdjuntoPendiente::fallo)
        return pendiente(m, true);
    if (p == AdjuntoPendiente::subiendo && (k == u"audio" || k == u"archivo"))
        return pendiente(m, false);
    if (k == u"imagen") {
        e.vista = QUrl(m.url).isEmpty() ? TaVistaMedia::fotoEnviando : TaVistaMedia::imagen;
        e.varias = false;
    } else if (k == u"galeria") {
        e.vista = m.imagenes.isEmpty() ? TaVistaMedia::fotoEnviando : TaVistaMedia::galeria;
        e.varias = e.vista == TaVistaMedia::fotoEnviando && fotosDe(m) > 1;
    } else if (k == u"video") {
        e.vista = TaVistaMedia::video;
        e.titulo = m.nombreArchivo.isEmpty() ? QStringLiteral("Video") : m.nombreArchivo;
        e.detalle = detalleVideo(m.duracion, m.tamano);
    } else if (k == u"audio") {
        e.vista = TaVistaMedia::audio;
    } else if (k == u"archivo") {
        e.vista = TaVistaMedia::archivo;
        e.titulo = m.nombreArchivo.isEmpty() ? QStringLiteral("Archivo") : m.nombreArchivo;
        e.detalle = m.tamano >= 1 ? TaPiezasBurbuja::tamanoArchivo(m.tamano) : QString();
    } else if (k == u"ubicacion") {
        e.vista = TaVistaMedia::ubicacion;
        e.titulo = m.ubicacion;
    } else if (k == u"contacto") {
        e.vista = TaVistaMedia::contacto;
        e.titulo = m.contactoNombre.isEmpty() ? QStringLiteral("Contacto") : m.contactoNombre;
    } else if (k == u"zumbido") {
        e.vista = TaVistaMedia::zumbido;
        e.titulo = QStringLiteral("Te enviaron un zumbido");
    }
    return e;
}

void pintarEnviando(QPainter &p, const QRectF &caja, const Mensaje &m, bool aSangre, bool oscuro)
{
    const int n = fotosDe(m);
    const bool album = m.tipo == u"galeria" && n > 1;
    const QColor vacio = oscuro ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20);
    auto tesela = [&](const QRectF &r, int i, double radio) {
        const QString texto = i == 0 && !album ? m.preview.value_or(QString()) : m.previews.value(i);
        QPainterPath forma = TaPintura::redondeado(r, radio);
        p.save();
        p.setClipPath(forma, Qt::IntersectClip);
        const std::optional<QImage> previa = texto.isEmpty() ? std::nullopt : TaDecodificacion::previaInline(texto);
        if (previa && !previa->isNull())
            p.drawImage(r, TaDecodificacion::borrosa(*previa, r.size().toSize()));
        else
            p.fillRect(r, vacio);
        p.restore();
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (album) {
        const QList<QRectF> celdas = TaBloquesMedia::celdasGaleria(n, caja);
        for (int i = 0; i < celdas.size(); ++i)
            tesela(celdas[i], i, aSangre ? 0 : 8);
    } else {
        tesela(caja, 0, aSangre ? 0 : 10);
    }
    // A still progress mark: the row repaints when the message gains its address.
    const QRectF marca(caja.center() - QPointF(14, 14), QSizeF(28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(marca.adjusted(-6, -6, 6, 6));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(marca, 90 * 16, -270 * 16);
    p.restore();
}

} // namespace TaMediaBurbuja

// ---- Clicks ----------------------------------------------------------------------------------

TaAccionesMedia::TaAccionesMedia(QAbstractItemView *vista, std::function<std::optional<Objetivo>(QPoint)> buscar,
                                 QObject *parent)
    : QObject(parent), m_vista(vista), m_buscar(std::move(buscar))
{
    alAbrir = [](const QString &url, const QString &nombre, const QString &tipo) { abrirVisor(url, nombre, tipo); };
    alMapa = [](double lat, double lng, const QString &nombre) { TaBloquesMedia::abrirEnMapas(lat, lng, nombre); };
    alElegir = [this](const QStringList &opciones, QPoint donde, std::function<void(const QString &)> elegida) {
        auto *menu = new QMenu(m_vista);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &o : opciones)
            connect(menu->addAction(o), &QAction::triggered, menu, [elegida, o] { elegida(o); });
        menu->popup(donde);
    };
    m_videos = new TaReproductoresVideo(4, this);
    if (vista)
        vista->viewport()->installEventFilter(this);
}

void TaAccionesMedia::repintarFila(const QString &clave)
{
    const auto *modelo = m_vista ? qobject_cast<const MensajesModelo *>(m_vista->model()) : nullptr;
    if (!modelo)
        return;
    const int i = modelo->filaDe(clave);
    if (i >= 0)
        m_vista->viewport()->update(m_vista->visualRect(modelo->index(i)));
}

void TaAccionesMedia::alternarVideo(const QString &clave, const Mensaje &m)
{
    const QUrl url(m.url);
    TaJugador *j = m_videos->existente(clave);
    if (j && j->estado() == TaJugador::Estado::Sonando) {
        j->pausar();
        return;
    }
    if (!j) {
        j = m_videos->reproductor(clave, url);
        if (!j) {
            // Not one of the app's videos: the viewer decides what to do with it.
            if (alAbrir)
                alAbrir(m.url, m.nombreArchivo, {});
            return;
        }
        m_videoFila.insert(clave, url);
        if (m_imagenes)
            m_imagenes->fijarVideo(url, {});
        connect(j, &TaJugador::estadoCambio, this, [this, clave] { videoCambio(clave); });
        // A player released (the budget, the list closing) leaves the poster behind.
        connect(j, &QObject::destroyed, this, [this, clave, url] {
            if (m_videoFila.value(clave) != url)
                return;
            m_videoFila.remove(clave);
            if (m_imagenes)
                m_imagenes->quitarVideo(url);
            repintarFila(clave);
        });
        QPointer<TaAccionesMedia> yo(this);
        TaReproductores::seguirCuadros(j, QSize(720, 720), [yo, clave](const QImage &cuadro) {
            if (yo)
                yo->cuadroVideo(clave, cuadro);
        });
    }
    j->tocar();
    // One thing plays at a time in the app: the voice note or another video pauses.
    QPointer<TaJugador> jugador(j);
    vozUsada().tomar(QStringLiteral("video:") + clave, j, [jugador] {
        if (jugador && jugador->estado() == TaJugador::Estado::Sonando)
            jugador->pausar();
    });
    videoCambio(clave);
}

void TaAccionesMedia::videoCambio(const QString &clave)
{
    const auto url = m_videoFila.constFind(clave);
    if (url == m_videoFila.cend() || !m_imagenes)
        return;
    const TaVideoEnLinea *antes = m_imagenes->video(*url);
    TaVideoEnLinea v = antes ? *antes : TaVideoEnLinea{};
    const TaJugador *j = m_videos->existente(clave);
    v.sonando = j && j->estado() == TaJugador::Estado::Sonando;
    m_imagenes->fijarVideo(*url, v);
    repintarFila(clave);
}

void TaAccionesMedia::cuadroVideo(const QString &clave, const QImage &cuadro)
{
    const auto url = m_videoFila.constFind(clave);
    if (url == m_videoFila.cend() || !m_imagenes)
        return;
    const TaJugador *j = m_videos->existente(clave);
    m_imagenes->fijarVideo(*url, TaVideoEnLinea{cuadro, j && j->estado() == TaJugador::Estado::Sonando});
    repintarFila(clave);
}

void TaAccionesMedia::visiblesCambiaron()
{
    const auto *modelo = m_vista ? qobject_cast<const MensajesModelo *>(m_vista->model()) : nullptr;
    if (!modelo)
        return;
    QSet<QString> claves;
    const QRect area = m_vista->viewport()->rect();
    // The first row on screen (rows may leave gaps: look a few points further down), then on.
    QModelIndex i;
    for (int y = area.top(); !i.isValid() && y < area.bottom(); y += 8)
        i = m_vista->indexAt(QPoint(area.center().x(), y));
    for (; i.isValid() && i.row() < modelo->rowCount(); i = modelo->index(i.row() + 1)) {
        if (m_vista->visualRect(i).top() > area.bottom())
            break;
        const TaFilaMensaje &f = modelo->fila(i.row());
        claves.insert(f.clave);
        pedirOnda(f);
    }
    m_videos->visibles(claves);
    // The voice note playing pauses when its row leaves this list's screen (not a note of another list).
    if (m_voz && !m_voz->clave().isEmpty() && modelo->filaDe(m_voz->clave()) >= 0)
        m_voz->visibles(claves);
}

void TaAccionesMedia::fijarVoz(TaVozEnCurso *voz)
{
    disconnect(m_conexionVoz);
    m_voz = voz;
    if (voz)
        m_conexionVoz = connect(voz, &TaVozEnCurso::cambio, this, [this] {
            // The row that stopped and the row that plays both repaint.
            if (!m_ultimaVoz.isEmpty() && m_ultimaVoz != m_voz->clave())
                emit vozCambio(m_ultimaVoz);
            m_ultimaVoz = m_voz->clave();
            if (!m_ultimaVoz.isEmpty())
                emit vozCambio(m_ultimaVoz);
        });
    // The notes already in the list fix their speeds with this player.
    if (voz)
        if (const auto *modelo = m_vista ? qobject_cast<const MensajesModelo *>(m_vista->model()) : nullptr)
            pedirOndas(0, modelo->rowCount() - 1);
}

TaVozEnCurso *TaAccionesMedia::voz() const
{
    return m_voz;
}

TaVozEnCurso &TaAccionesMedia::vozUsada()
{
    if (!m_voz)
        fijarVoz(&TaVozEnCurso::compartida());
    return *m_voz;
}

void TaAccionesMedia::fijarOndas(TaOndasVoz *ondas)
{
    disconnect(m_conexionOndas);
    m_ondas = ondas;
    m_ondaPedida.clear();
    m_ondasFila.clear();
    if (!ondas)
        return;
    m_conexionOndas = connect(ondas, &TaOndasVoz::lista, this, &TaAccionesMedia::ondaLista);
    visiblesCambiaron();
}

void TaAccionesMedia::pedirOndas(int desde, int hasta)
{
    const auto *modelo = m_vista ? qobject_cast<const MensajesModelo *>(m_vista->model()) : nullptr;
    if (!modelo)
        return;
    hasta = std::min(hasta, modelo->rowCount() - 1);
    bool alguna = false;
    for (int i = std::max(0, desde); i <= hasta; ++i) {
        const TaFilaMensaje &f = modelo->fila(i);
        if (f.tipo != TaFilaMensaje::Tipo::mensaje || f.mensaje->tipo != u"audio")
            continue;
        vozUsada().conocer(f.clave);
        alguna = true;
        // A note whose address changed (its upload ended) is asked for again when shown.
        const auto pedida = m_ondaPedida.constFind(f.clave);
        if (pedida != m_ondaPedida.cend() && *pedida != QUrl(f.mensaje->url)) {
            m_ondaPedida.remove(f.clave);
            m_ondasFila.remove(f.clave);
        }
        if (m_voz->velocidadDe(f.clave) != 1)
            emit vozCambio(f.clave);
    }
    // Waveforms are asked for the rows on screen only (once the list has laid the new rows out).
    if (alguna)
        QMetaObject::invokeMethod(this, &TaAccionesMedia::visiblesCambiaron, Qt::QueuedConnection);
}

void TaAccionesMedia::pedirOnda(const TaFilaMensaje &f)
{
    if (!m_ondas || f.tipo != TaFilaMensaje::Tipo::mensaje || f.mensaje->tipo != u"audio" || f.mensaje->url.isEmpty())
        return;
    const QUrl url(f.mensaje->url);
    const auto pedida = m_ondaPedida.constFind(f.clave);
    if ((pedida != m_ondaPedida.cend() && *pedida == url) || TaMediaBurbuja::elegir(f.mensaje).vista != TaVistaMedia::audio)
        return;
    m_ondaPedida.insert(f.clave, url);
    // A memory lookup, or one look at the disk; a copy there is measured in the background and
    // ondaLista follows.
    const QList<float> onda = m_ondas->de(url);
    if (onda.isEmpty())
        return;
    m_ondasFila.insert(f.clave, onda);
    emit vozCambio(f.clave);
}

void TaAccionesMedia::ondaLista(const QUrl &url)
{
    if (!m_ondas)
        return;
    const QList<float> onda = m_ondas->de(url);
    if (onda.isEmpty())
        return;
    for (auto it = m_ondaPedida.cbegin(); it != m_ondaPedida.cend(); ++it)
        if (it.value() == url) {
            m_ondasFila.insert(it.key(), onda);
            emit vozCambio(it.key());
        }
}

TaAccionesMedia *TaAccionesMedia::instalar(QAbstractItemView *vista, TaPintorBurbuja *pintor, QObject *parent)
{
    auto *imagenes = new TaPintorImagenes(vista, nullptr, nullptr, parent);
    pintor->fijarImagenes(imagenes);
    auto buscar = [vista, pintor](QPoint punto) -> std::optional<Objetivo> {
        const QModelIndex i = vista->indexAt(punto);
        const auto *modelo = qobject_cast<const MensajesModelo *>(i.model());
        if (!modelo || !i.isValid() || i.row() >= modelo->rowCount())
            return std::nullopt;
        const TaFilaMensaje &fila = modelo->fila(i.row());
        if (fila.tipo != TaFilaMensaje::Tipo::mensaje)
            return std::nullopt;
        const auto *delegado = qobject_cast<const DelegadoMensajes *>(vista->itemDelegate());
        const QRect r = vista->visualRect(i);
        const int ancho = delegado ? delegado->ancho() : r.width();
        const auto d = pintor->diseno(fila, ancho);
        const TaZonaDiseno *z = d->zonaDatosEn(QPointF(punto - r.topLeft()));
        if (!z)
            return std::nullopt;
        return Objetivo{fila.mensaje, fila.clave, z->nombre, z->rect.translated(r.topLeft())};
    };
    auto *acciones = new TaAccionesMedia(vista, buscar, parent);
    acciones->m_imagenes = imagenes;
    QPointer<QAbstractItemView> v(vista);
    connect(acciones, &TaAccionesMedia::vozCambio, acciones, [acciones, pintor, v](const QString &clave) {
        pintor->fijarEstado(clave, conVoz(pintor->estado(clave), acciones->estadoVoz(clave),
                                          acciones->m_duraciones.value(clave)));
        if (v)
            v->viewport()->update();
    });
    // Voice-note rows get their speed and measured waveform as they come into the list.
    if (auto *modelo = qobject_cast<MensajesModelo *>(vista->model())) {
        connect(modelo, &QAbstractItemModel::rowsInserted, acciones,
                [acciones](const QModelIndex &, int desde, int hasta) { acciones->pedirOndas(desde, hasta); });
        connect(modelo, &QAbstractItemModel::dataChanged, acciones,
                [acciones](const QModelIndex &a, const QModelIndex &b) { acciones->pedirOndas(a.row(), b.row()); });
        connect(modelo, &QAbstractItemModel::modelReset, acciones, [acciones, modelo] {
            acciones->m_ondaPedida.clear();
            acciones->m_ondasFila.clear();
            acciones->pedirOndas(0, modelo->rowCount() - 1);
            acciones->visiblesCambiaron();
        });
        connect(modelo, &QAbstractItemModel::rowsRemoved, acciones, [acciones] {
            QMetaObject::invokeMethod(acciones, &TaAccionesMedia::visiblesCambiaron, Qt::QueuedConnection);
        });
    }
    // Rows leaving the screen pause their videos and voice note.
    connect(vista->verticalScrollBar(), &QScrollBar::valueChanged, acciones, &TaAccionesMedia::visiblesCambiaron);
    connect(vista->verticalScrollBar(), &QScrollBar::rangeChanged, acciones, &TaAccionesMedia::visiblesCambiaron);
    acciones->fijarOndas(&TaOndasVoz::compartidas());
    return acciones;
}

QString TaAccionesMedia::tiempoVoz(const QString &clave) const
{
    return conVoz({}, estadoVoz(clave), m_duraciones.value(clave)).tiempoVoz;
}

TaEstadoFila TaAccionesMedia::conVoz(TaEstadoFila fila, const TaEstadoVoz &voz, qint64 duracion)
{
    const QList<float> onda = fila.voz.onda;
    fila.voz = voz;
    if (fila.voz.onda.isEmpty())
        fila.voz.onda = onda;
    fila.tiempoVoz = !voz.sonando && voz.fraccion <= 0
                         ? QString()
                         : TaBloquesMedia::textoDuracion(std::llround(voz.fraccion * double(std::max<qint64>(0, duracion))));
    return fila;
}

TaEstadoVoz TaAccionesMedia::estadoVoz(const QString &clave) const
{
    TaEstadoVoz e;
    if (m_voz && !clave.isEmpty()) {
        if (m_voz->clave() == clave) {
            e.sonando = m_voz->sonando();
            e.fraccion = m_voz->fraccion();
        } else {
            e.fraccion = m_voz->fraccionDe(clave);
        }
        e.velocidad = m_voz->velocidadDe(clave);
    }
    // While the waveform is dragged, the row shows where the pointer is.
    if (m_arrastreOnda && m_arrastreOnda->fraccion && m_arrastreOnda->clave == clave)
        e.fraccion = *m_arrastreOnda->fraccion;
    e.onda = m_ondasFila.value(clave);
    return e;
}

bool TaAccionesMedia::pulsar(QPoint punto)
{
    const std::optional<Objetivo> o = m_buscar ? m_buscar(punto) : std::nullopt;
    if (!o || !o->zona.startsWith(QLatin1String("media:")))
        return false;
    const Mensaje &m = o->mensaje;
    const QString zona = o->zona.mid(6);
    QWidget *ventana = m_vista ? m_vista->window() : nullptr;
    if (zona == u"abrir" && m.tipo == u"video" && !m.url.isEmpty()) {
        // The release that ends a double click: the viewer already opened.
        if (std::exchange(m_dobleClic, false))
            return true;
        alternarVideo(o->clave, m);
    } else if (zona == u"ampliar") {
        if (TaJugador *j = m_videos->existente(o->clave); j && j->estado() == TaJugador::Estado::Sonando)
            j->pausar();
        if (alAbrir && !m.url.isEmpty())
            alAbrir(m.url, m.nombreArchivo, {});
    } else if (zona == u"abrir") {
        if (alAbrir && !m.url.isEmpty())
            alAbrir(m.url, m.nombreArchivo, {});
    } else if (zona.startsWith(QLatin1String("foto:"))) {
        const int i = zona.mid(5).toInt();
        if (alAbrir && i >= 0 && i < m.imagenes.size())
            alAbrir(m.imagenes[i], {}, {});
    } else if (zona == u"mapa") {
        if (alMapa && TaBloquesMedia::coordenadasValidas(m.lat, m.lng))
            alMapa(*m.lat, *m.lng, m.ubicacion);
    } else if (zona == u"reproducir" || zona == u"onda" || zona == u"velocidad") {
        if (!m_voz)
            fijarVoz(&TaVozEnCurso::compartida());
        m_duraciones.insert(o->clave, m.duracion);
        if (zona == u"reproducir") {
            m_voz->alternar(o->clave, QUrl(m.url));
        } else if (zona == u"onda") {
            // The end of a drag seeks by itself (terminarArrastreOnda): not a click.
            if (m_arrastreOnda && m_arrastreOnda->fraccion)
                return true;
            // The waveform is drawn inside the zone, 4 points in from each side.
            const double f = TaBloquesMedia::fraccionEnOnda(o->rect.adjusted(4, 10, -4, -10), QPointF(punto));
            if (m_voz->clave() != o->clave && !m_voz->tocar(o->clave, QUrl(m.url)))
                return true;
            m_voz->buscar(f);
        } else {
            // The note's own speed, playing or not; its row shows it.
            m_voz->siguienteVelocidad(o->clave);
            emit vozCambio(o->clave);
        }
    } else if (zona == u"contacto") {
        QStringList opciones;
        if (!m.contactoTel.isEmpty())
            opciones << QStringLiteral("Copiar teléfono");
        if (!m.contactoEmail.isEmpty())
            opciones << QStringLiteral("Copiar correo");
        const QPoint donde = m_vista ? m_vista->viewport()->mapToGlobal(o->rect.bottomLeft().toPoint()) : QPoint();
        if (!opciones.isEmpty() && alElegir)
            alElegir(opciones, donde, [tel = m.contactoTel, correo = m.contactoEmail](const QString &elegida) {
                // The plain value replaces whatever the clipboard held.
                if (elegida == u"Copiar teléfono")
                    QApplication::clipboard()->setText(tel);
                else if (elegida == u"Copiar correo")
                    QApplication::clipboard()->setText(correo);
            });
    } else if (zona == u"noEstaAqui") {
        // Window-modal, without waiting: the deletion runs when "Eliminar" is chosen.
        auto *caja = new QMessageBox(QMessageBox::Warning, QStringLiteral("No está en este aparato"),
                                     QStringLiteral("Ábrelo donde lo mandaste para reintentar, o elimínalo."),
                                     QMessageBox::NoButton, ventana);
        caja->setObjectName(QStringLiteral("noEstaAqui"));
        taHojaDeVentana(caja);
        if (alEliminar) {
            QPushButton *eliminar = caja->addButton(QStringLiteral("Eliminar"), QMessageBox::DestructiveRole);
            connect(eliminar, &QPushButton::clicked, this, [this, m] {
                if (alEliminar)
                    alEliminar(m);
            });
        }
        caja->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        caja->open();
    } else {
        return false;
    }
    return true;
}

void TaAccionesMedia::terminarArrastreOnda()
{
    const ArrastreOnda a = *std::exchange(m_arrastreOnda, std::nullopt);
    // One seek where the drag ended: the note playing keeps playing from there, another
    // remembers the place for when it plays.
    vozUsada().buscar(*a.fraccion, a.clave);
    emit vozCambio(a.clave);
}

QMimeData *TaAccionesMedia::arrastre(QPoint punto) const
{
    const std::optional<Objetivo> o = m_buscar ? m_buscar(punto) : std::nullopt;
    if (!o)
        return nullptr;
    const Mensaje &m = o->mensaje;
    if (o->zona == u"media:abrir" && (m.tipo == u"archivo" || m.tipo == u"imagen"))
        return TaBloquesMedia::datosArrastre(m.url);
    if (o->zona.startsWith(QLatin1String("media:foto:"))) {
        const int i = o->zona.mid(11).toInt();
        return i >= 0 && i < m.imagenes.size() ? TaBloquesMedia::datosArrastre(m.imagenes[i]) : nullptr;
    }
    return nullptr;
}

bool TaAccionesMedia::eventFilter(QObject *objeto, QEvent *evento)
{
    if (!m_vista || objeto != m_vista->viewport())
        return false;
    switch (evento->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(evento);
        m_presion.reset();
        m_arrastreOnda.reset();
        m_dobleClic = false; // only the release right after a double click is swallowed
        if (e->button() == Qt::LeftButton) {
            const std::optional<Objetivo> o = m_buscar ? m_buscar(e->position().toPoint()) : std::nullopt;
            // Files, pictures and album tiles can be dragged out.
            if (o && ((o->zona == u"media:abrir" && (o->mensaje.tipo == u"archivo" || o->mensaje.tipo == u"imagen"))
                      || o->zona.startsWith(QLatin1String("media:foto:"))))
                m_presion = e->position().toPoint();
            // Dragging along the waveform of a note scrubs it.
            if (o && o->zona == u"media:onda" && !o->mensaje.url.isEmpty()) {
                m_arrastreOnda = ArrastreOnda{o->clave, o->rect.adjusted(4, 10, -4, -10), e->position(), {}};
                m_duraciones.insert(o->clave, o->mensaje.duracion);
            }
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(evento);
        if (m_arrastreOnda && (e->buttons() & Qt::LeftButton)) {
            ArrastreOnda &a = *m_arrastreOnda;
            // Under 2 points it is still a click.
            if (!a.fraccion && (e->position() - a.desde).manhattanLength() < kArrastreMinimo)
                return true;
            const double f = TaBloquesMedia::fraccionEnOnda(a.onda, e->position());
            if (a.fraccion != f) {
                a.fraccion = f;
                emit vozCambio(a.clave);
            }
            return true;
        }
        if (!m_presion || !(e->buttons() & Qt::LeftButton))
            break;
        if ((e->position().toPoint() - *m_presion).manhattanLength() < QApplication::startDragDistance())
            break;
        QMimeData *datos = arrastre(*m_presion);
        m_presion.reset();
        if (!datos)
            break;
        auto *drag = new QDrag(m_vista->viewport());
        drag->setMimeData(datos);
        drag->exec(Qt::CopyAction);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // A double click on a video opens the viewer (its first click started it in the row).
        auto *e = static_cast<QMouseEvent *>(evento);
        const std::optional<Objetivo> o = m_buscar ? m_buscar(e->position().toPoint()) : std::nullopt;
        if (e->button() != Qt::LeftButton || !o || o->zona != u"media:abrir" || o->mensaje.tipo != u"video"
            || o->mensaje.url.isEmpty())
            break;
        if (TaJugador *j = m_videos->existente(o->clave); j && j->estado() == TaJugador::Estado::Sonando)
            j->pausar();
        m_dobleClic = true;
        if (alAbrir)
            alAbrir(o->mensaje.url, o->mensaje.nombreArchivo, {});
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_presion.reset();
        if (m_arrastreOnda && m_arrastreOnda->fraccion) {
            terminarArrastreOnda();
            return true;
        }
        m_arrastreOnda.reset();
        break;
    default:
        break;
    }
    return false;
}
