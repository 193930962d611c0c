#include "chat/ListaChatsModelo.h"
#include "platform/base/ZonaLocal.h"

#include "chat/BorradoresStore.h"
#include "model/chats/FechasChat.h"
#include "model/chats/FuncionesComunes.h"
#include "model/personas/TaDirectorio.h"
#include "theme/texto/TaMotorFormato.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// More than a row's line ever holds.
constexpr qsizetype kGrafemasBorrador = 240;
} // namespace

ListaChatsModelo::ListaChatsModelo(QObject *parent) : QAbstractListModel(parent) { programarMedianoche(); }

Reloj &ListaChatsModelo::reloj() const { return m_reloj ? *m_reloj : Reloj::sistema(); }

void ListaChatsModelo::fijarReloj(Reloj *reloj)
{
    m_reloj = reloj;
    refrescarHoras();
    programarMedianoche();
}

qint64 ListaChatsModelo::msHastaMedianoche() const
{
    const QDateTime ahora = taLocal(reloj().ahora());
    const QDateTime siguiente = ahora.timeSpec() == Qt::TimeZone
                                    ? QDateTime(ahora.date().addDays(1), QTime(0, 0), ahora.timeZone())
                                    : QDateTime(ahora.date().addDays(1), QTime(0, 0), Qt::LocalTime);
    // A second past midnight, so the texts are written for the new day.
    return std::max<qint64>(ahora.msecsTo(siguiente), 0) + 1000;
}

void ListaChatsModelo::programarMedianoche()
{
    const quint64 turno = ++m_turnoMedianoche;
    reloj().programar(msHastaMedianoche(), this, [this, turno] {
        if (turno != m_turnoMedianoche)
            return;
        refrescarHoras();
        programarMedianoche();
    });
}

void ListaChatsModelo::refrescarHoras()
{
    int primera = -1;
    int ultima = -1;
    for (int i = 0; i < m_filas.size(); ++i) {
        Entrada &e = m_filas[i];
        if (e.encabezado)
            continue;
        QString hora = fmtHoraLista(e.chat->ultimoTs, reloj());
        if (hora == e.hora)
            continue;
        e.hora = std::move(hora);
        primera = primera < 0 ? i : primera;
        ultima = i;
    }
    if (primera >= 0)
        emit dataChanged(index(primera), index(ultima), {HoraRol});
}

int ListaChatsModelo::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(m_filas.size()); }

int ListaChatsModelo::conteo(const Chat &c)
{
    if (!c.noLeido())
        return 0;
    // A chat that reads as unread shows at least one, even before the server counted it.
    return int(std::clamp<qint64>(c.noLeidos.value(c.miUid, 0), 1, 1 << 30));
}

int ListaChatsModelo::miConteo(const Chat &c) { return int(std::clamp<qint64>(c.noLeidos.value(c.miUid, 0), 0, 1 << 30)); }

QString ListaChatsModelo::textoTipo(const Chat &c)
{
    switch (c.tipo()) {
    case TipoChat::directo: return QStringLiteral("Directo");
    case TipoChat::grupo: return QStringLiteral("Grupo");
    case TipoChat::canal: return QStringLiteral("Canal");
    case TipoChat::espacio: return QStringLiteral("Espacio");
    case TipoChat::nota: return notaTipoInfo(c.notaTipo).label;
    }
    return {};
}

QString ListaChatsModelo::simboloAvatar(const Chat &c)
{
    if (c.esSolo)
        return notaTipoInfo(c.notaTipo).simbolo;
    if (!c.espacioId && c.esCanal)
        return QStringLiteral("megaphone.fill");
    if (!c.espacioId && c.esDirecto)
        return {};
    if (c.espacioId && !c.grupoDeEspacio)
        return QStringLiteral("square.grid.2x2.fill");
    return !c.fotoUrl && c.iniciales.isEmpty() ? QStringLiteral("person.2.fill") : QString();
}

ListaChatsModelo::Entrada ListaChatsModelo::entrada(const FilaLista &f) const
{
    Entrada e{f.encabezado ? ChatCompartido() : f.chat, f.encabezado, f.espacio, f.clave(), {}, {}};
    if (!f.encabezado) {
        const Chat &c = *e.chat;
        e.previa = c.ultimoMensaje.isEmpty() ? QStringLiteral("Sin mensajes")
                                             : TaMotorFormato::plano(c.ultimoMensaje).simplified();
        e.hora = fmtHoraLista(c.ultimoTs, reloj());
    }
    return e;
}

Qt::ItemFlags ListaChatsModelo::flags(const QModelIndex &indice) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return Qt::NoItemFlags;
    // A header is clicked (it opens its space), never selected.
    return m_filas.at(indice.row()).encabezado ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ListaChatsModelo::data(const QModelIndex &indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= m_filas.size())
        return {};
    const Entrada &e = m_filas.at(indice.row());
    if (e.encabezado) {
        switch (rol) {
        case Qt::DisplayRole:
        case EncabezadoRol:
        case Qt::AccessibleTextRole:
            return rol == Qt::AccessibleTextRole ? QStringLiteral("Abrir el espacio ") + *e.encabezado : *e.encabezado;
        case EspacioRol: return e.espacio;
        case IdRol: return QString();
        default: return {};
        }
    }
    const Chat &c = *e.chat;
    const int mio = miConteo(c);
    switch (rol) {
    case Qt::DisplayRole:
    case TituloRol:
    case Qt::AccessibleTextRole:
        return c.tituloVisible(m_dir);
    case IdRol: return c.id;
    case PreviaRol: return e.previa;
    case TsRol: return c.ultimoTs ? QVariant(*c.ultimoTs) : QVariant(QDateTime());
    case HoraRol: return e.hora;
    case NoLeidosRol: return conteo(c);
    case MiConteoRol: return mio;
    case InicialesRol: return c.inicialesVisibles(m_dir);
    case ColorRol: return c.colorArgb;
    case FotoRol:
        if (c.fotoUrl)
            return *c.fotoUrl;
        return c.otroUid && m_dir ? m_dir->foto(*c.otroUid).value_or(QString()) : QString();
    case SecundariaRol:
    case SecundariaMarcaRol: {
        QString texto;
        bool marca = false;
        if (c.esDirecto) {
            if (c.otroUid && m_dir) {
                texto = m_dir->puesto(*c.otroUid);
                marca = !texto.isEmpty();
            }
        } else if (!c.esSolo) {
            if (!c.miUid.isEmpty() && c.ultimoAutorUid == c.miUid)
                texto = QStringLiteral("Tú");
            else if (!c.ultimoAutorUid.isEmpty() && c.ultimoAutorUid != QLatin1String("sistema") && m_dir)
                texto = m_dir->nombre(c.ultimoAutorUid, QString());
        }
        return rol == SecundariaRol ? QVariant(texto) : QVariant(marca);
    }
    case BorradorRol: return m_borradores && m_borradores->conBorrador().contains(c.id);
    case BorradorTextoRol:
        // The user's own text, as long as he typed it: only its start is ever laid out.
        return m_borradores ? taPrimerosGrafemas(m_borradores->texto(c.id), kGrafemasBorrador).simplified() : QString();
    case ReciboRol:
        if (c.miUid.isEmpty() || c.ultimoAutorUid != c.miUid)
            return int(ReciboFila::ninguno);
        // No tick before the service acknowledged the last message.
        if (c.pendiente)
            return int(m_sinConexion ? ReciboFila::esperando : ReciboFila::ninguno);
        return int(c.todosLeyeron() ? ReciboFila::leido : ReciboFila::enviado);
    case TipoRol: return m_mostrarTipo ? textoTipo(c) : QString();
    case TipoChatRol: return int(c.tipo());
    case SimboloAvatarRol: return simboloAvatar(c);
    case AnilloRol: return c.noLeido() || mio >= 1;
    case PuntoRol:
    case NegritaRol: return c.noLeido();
    case SilenciadoRol: return c.silenciado;
    case FijadoRol: return c.fijado;
    case ZumbidoRol: return c.zumbidoPendiente;
    case HilosRol: return m_hilos.value(c.id, 0);
    case SinNombreRol: return c.sinNombre(m_dir);
    case NotaRol: return c.esSolo;
    default: return {};
    }
}

void ListaChatsModelo::cambioTodas(const QList<int> &roles)
{
    if (!m_filas.isEmpty())
        emit dataChanged(index(0), index(int(m_filas.size()) - 1), roles);
}

void ListaChatsModelo::fijarDirectorio(const TaDirectorio *dir)
{
    m_dir = dir;
    cambioTodas({Qt::DisplayRole, TituloRol, InicialesRol, FotoRol, SecundariaRol, SecundariaMarcaRol, SinNombreRol});
}

void ListaChatsModelo::fijarBorradores(const BorradoresStore *borradores)
{
    if (m_borradores)
        disconnect(m_borradores, nullptr, this, nullptr);
    m_borradores = borradores;
    if (m_borradores) {
        connect(m_borradores, &BorradoresStore::conBorradorCambio, this, [this] { cambioTodas({BorradorRol, BorradorTextoRol}); });
        // Typing into a draft repaints its one row.
        connect(m_borradores, &BorradoresStore::textoCambio, this, [this](const QString &clave) {
            if (const int i = fila(clave); i >= 0)
                emit dataChanged(index(i), index(i), {BorradorTextoRol});
        });
    }
    cambioTodas({BorradorRol, BorradorTextoRol});
}

void ListaChatsModelo::fijarHilos(const QMap<QString, int> &porChat)
{
    if (porChat == m_hilos)
        return;
    m_hilos = porChat;
    cambioTodas({HilosRol});
}

void ListaChatsModelo::fijarSinConexion(bool sinConexion)
{
    if (sinConexion == m_sinConexion)
        return;
    m_sinConexion = sinConexion;
    cambioTodas({ReciboRol});
}

void ListaChatsModelo::fijarMostrarTipo(bool mostrar)
{
    if (mostrar == m_mostrarTipo)
        return;
    m_mostrarTipo = mostrar;
    cambioTodas({TipoRol});
}

int ListaChatsModelo::fila(const QString &chatId) const
{
    for (int i = 0; i < m_filas.size(); ++i) {
        if (!m_filas.at(i).encabezado && m_filas.at(i).chat->id == chatId)
            return i;
    }
    return -1;
}

const Chat *ListaChatsModelo::chatEn(int fila) const
{
    if (fila < 0 || fila >= m_filas.size() || m_filas.at(fila).encabezado)
        return nullptr;
    return &*m_filas.at(fila).chat;
}

int ListaChatsModelo::filasDeChat() const
{
    int n = 0;
    for (const Entrada &e : m_filas)
        n += e.encabezado ? 0 : 1;
    return n;
}

void ListaChatsModelo::aplicar(const QList<Chat> &chats)
{
    QList<FilaLista> filas;
    filas.reserve(chats.size());
    for (const Chat &c : chats)
        filas.append(FilaLista::deChat(c));
    aplicarFilas(filas);
}

namespace {

// The row holds the very record (or the same header) handed in: nothing to tell the view.
bool identica(const EntradaListaChats &e, const FilaLista &f)
{
    if (f.encabezado)
        return e.encabezado && e.espacio == f.espacio && *e.encabezado == *f.encabezado;
    return !e.encabezado && e.chat.mismo(f.chat);
}

// The row is the same chat or header (its key), whatever its record.
bool mismaClave(const EntradaListaChats &e, const FilaLista &f)
{
    if (f.encabezado)
        return e.encabezado && e.espacio == f.espacio;
    return !e.encabezado && (e.chat.mismo(f.chat) || e.chat->id == f.chat->id);
}

// Edits further apart than this are looked for with the set of keys.
constexpr int kMaxEdiciones = 24;

} // namespace

bool ListaChatsModelo::quitadasEnVentana(const QList<FilaLista> &nuevas, int a, int finViejas, int finNuevas,
                                         QList<int> &quitadas) const
{
    // The shortest run of removals and insertions that turns the old window into the new one
    // (Myers' walk over the keys): a few changed chats cost about the window's length, not a
    // hash of every key. A key both removed and inserted is a move, which the walk below makes.
    const int n = finViejas - a;
    const int m = finNuevas - a;
    const int desfase = kMaxEdiciones + 1;
    std::vector<int> v(size_t(2 * kMaxEdiciones + 3), 0);
    std::vector<std::vector<int>> traza;
    // Many edits close together would walk the window again and again: past twice its length
    // (and a little), the set of keys is cheaper.
    qint64 pasos = 2 * qint64(n + m) + 256;
    for (int d = 0; d <= kMaxEdiciones; ++d) {
        traza.push_back(v);
        for (int k = -d; k <= d; k += 2) {
            int x = k == -d || (k != d && v[size_t(k - 1 + desfase)] < v[size_t(k + 1 + desfase)]) ? v[size_t(k + 1 + desfase)]
                                                                                                   : v[size_t(k - 1 + desfase)] + 1;
            int y = x - k;
            while (x < n && y < m && mismaClave(m_filas.at(a + x), nuevas.at(a + y))) {
                ++x;
                ++y;
                if (--pasos < 0)
                    return false;
            }
            v[size_t(k + desfase)] = x;
            if (x < n || y < m)
                continue;
            // Back from the end: which old rows went and which new rows came.
            QList<int> idas;
            QList<int> venidas;
            for (int e = d; e > 0; --e) {
                const std::vector<int> &w = traza[size_t(e)];
                const int kk = x - y;
                const bool baja = kk == -e || (kk != e && w[size_t(kk - 1 + desfase)] < w[size_t(kk + 1 + desfase)]);
                const int kp = baja ? kk + 1 : kk - 1;
                const int xp = w[size_t(kp + desfase)];
                const int yp = xp - kp;
                if (baja)
                    venidas.append(a + yp);
                else
                    idas.append(a + xp);
                x = xp;
                y = yp;
            }
            quitadas.clear();
            for (int i = int(idas.size()) - 1; i >= 0; --i) {
                const EntradaListaChats &ida = m_filas.at(idas.at(i));
                const bool vuelve = std::any_of(venidas.cbegin(), venidas.cend(),
                                                [&](int j) { return mismaClave(ida, nuevas.at(j)); });
                if (!vuelve)
                    quitadas.append(idas.at(i));
            }
            return true;
        }
    }
    return false;
}

void ListaChatsModelo::subir(int desde, int hasta)
{
    // The rows between shift down one place as plain memory (a row is relocatable, as Qt moves
    // it itself): QList::move swaps them one by one, about 0.24 k instructions a row, and taking
    // the row out and putting it back shifts the whole list twice.
    static_assert(QTypeInfo<Entrada>::isRelocatable);
    Entrada *filas = m_filas.data();
    alignas(Entrada) unsigned char aparte[sizeof(Entrada)];
    std::memcpy(aparte, static_cast<void *>(filas + desde), sizeof(Entrada));
    std::memmove(static_cast<void *>(filas + hasta + 1), static_cast<const void *>(filas + hasta), size_t(desde - hasta) * sizeof(Entrada));
    std::memcpy(static_cast<void *>(filas + hasta), aparte, sizeof(Entrada));
}

void ListaChatsModelo::aplicarFilas(const QList<FilaLista> &nuevas)
{
    // The rows that hold the very records handed in, at the top and at the bottom, are left
    // alone: a revision usually changes a chat or two, so what is compared is the window
    // between them.
    const int cuantas = int(std::min(m_filas.size(), nuevas.size()));
    int a = 0;
    while (a < cuantas && identica(m_filas.at(a), nuevas.at(a)))
        ++a;
    int finViejas = int(m_filas.size());
    int finNuevas = int(nuevas.size());
    while (finViejas > a && finNuevas > a && identica(m_filas.at(finViejas - 1), nuevas.at(finNuevas - 1))) {
        --finViejas;
        --finNuevas;
    }
    if (a == finViejas && a == finNuevas)
        return;
    // A key above or below the window is there in both lists, so the window's rows are
    // removed, moved and inserted among themselves.
    QList<int> quitadas;
    if (!quitadasEnVentana(nuevas, a, finViejas, finNuevas, quitadas)) {
        QSet<QString> quedan;
        quedan.reserve(finNuevas - a);
        for (int i = a; i < finNuevas; ++i)
            quedan.insert(nuevas.at(i).clave());
        for (int i = a; i < finViejas; ++i)
            if (!quedan.contains(m_filas.at(i).clave))
                quitadas.append(i);
    }
    // Removals, from the bottom so that the rows above keep their numbers.
    for (int k = int(quitadas.size()) - 1; k >= 0; --k) {
        const int i = quitadas.at(k);
        beginRemoveRows({}, i, i);
        m_filas.removeAt(i);
        endRemoveRows();
    }
    int fin = finViejas - int(quitadas.size());   // the old window's end as rows come in
    // Every row left in the window is in the new one, so it holds exactly this many new rows.
    // With only a few, a key not in its place is looked for below it (found: a move; not: an
    // insertion); with more, the window's keys are gathered once.
    const int nuevasFilas = (finNuevas - a) - (fin - a);
    QSet<QString> presentes;
    const bool conConjunto = nuevasFilas > 8;
    if (conConjunto) {
        presentes.reserve(fin - a);
        for (int j = a; j < fin; ++j)
            presentes.insert(m_filas.at(j).clave);
    }
    const auto buscar = [&](const FilaLista &f, int desde) {
        if (conConjunto && !presentes.contains(f.clave()))
            return -1;
        for (int j = desde; j < fin; ++j) {
            if (mismaClave(m_filas.at(j), f))
                return j;
        }
        return -1;
    };
    const auto igual = [](const Entrada &a, const FilaLista &b) {
        return a.encabezado == b.encabezado && a.espacio == b.espacio && (b.encabezado || a.chat == b.chat);
    };
    // A row that did not change takes the record handed in, so the list holds each chat once.
    const auto compartir = [](Entrada &a, const FilaLista &b) {
        if (!b.encabezado)
            a.chat = b.chat;
    };
    // Then row by row: the row in place, moved up from below, or new. A row that moved up is
    // looked for below its new place (usually a few rows, or one chat jumping to the top).
    for (int i = a; i < finNuevas; ++i) {
        const FilaLista &f = nuevas.at(i);
        if (i < fin && mismaClave(m_filas.at(i), f)) {
            if (!igual(m_filas.at(i), f)) {
                m_filas[i] = entrada(f);
                emit dataChanged(index(i), index(i));
            } else if (!m_filas.at(i).chat.mismo(f.chat)) {
                compartir(m_filas[i], f);
            }
            continue;
        }
        if (const int desde = buscar(f, i + 1); desde > i) {
            beginMoveRows({}, desde, desde, {}, i);
            subir(desde, i);
            endMoveRows();
            if (!igual(m_filas.at(i), f)) {
                m_filas[i] = entrada(f);
                emit dataChanged(index(i), index(i));
            } else {
                compartir(m_filas[i], f);
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_filas.insert(i, entrada(f));
        endInsertRows();
        ++fin;
    }
}
