#pragma once
// The chat screens of a window on an in-memory document server, as the window puts them: the
// chat list of a company of 1,000 chats beside the conversation of the chosen one, drawn by the
// bubble painter. The user "ana" is in every chat; the first `kConMensajes` chats (the newest, at
// the top of the list) hold `kMensajes` messages each, the first of them `kMensajesLargo`, their
// newest in the client's cache as an earlier session leaves them (cachear). Texts
// are made from a vocabulary with a different draw per chat, so each chat brings words of its
// own. Rows are chosen by clicking them in the list, as a person does. Header-only.
#include "chat/ChatsColumna.h"
#include "chat/ListaChatsModelo.h"
#include "chat/burbuja/TaPintorBurbuja.h"
#include "chat/conversacion/ChatDetailView.h"
#include "chat/conversacion/MensajesModelo.h"
#include "model/chats/ChatStore.h"
#include "model/personas/DirectorioStore.h"
#include "model/mensajes/MessageStore.h"
#include "platform/cliente/Database.h"
#include "platform/cliente/References.h"
#include "platform/cliente/TransporteMemoria.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>

#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <time.h>

namespace ventana_chats {

inline constexpr int kChats = 1000;
inline constexpr int kConMensajes = 12;
inline constexpr int kMensajes = 300;
inline constexpr int kMensajesLargo = 2000;
inline const QString kYo = QStringLiteral("ana");

inline bool esperar(const std::function<bool()> &cond, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return cond();
}

inline QString idChat(int i) { return QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0')); }

// A message text of 3 to 40 words from the vocabulary, with a number now and then.
inline std::string textoAzar(std::mt19937 &g)
{
    static const char *const kPalabras[] = {
        "hola", "reunión", "mañana", "proyecto", "cliente", "entrega", "revisar", "documento", "presupuesto",
        "llamada", "equipo", "diseño", "versión", "cambios", "pendiente", "listo", "gracias", "perfecto",
        "semana", "viernes", "lunes", "oficina", "factura", "pedido", "envío", "almacén", "ruta", "camión",
        "pantalla", "botón", "error", "prueba", "servidor", "copia", "informe", "ventas", "marzo", "abril",
        "quedamos", "luego", "vale", "claro", "también", "porque", "después", "antes", "ahora", "todavía",
        "necesito", "puedes", "mandar", "ver", "hablar", "confirmar", "precio", "contrato", "firma", "sala",
        "planta", "turno", "noche", "tarde", "temprano", "urgente", "nota", "lista", "tarea", "hecho"};
    constexpr int n = int(sizeof kPalabras / sizeof *kPalabras);
    std::uniform_int_distribution<int> largo(3, 40), palabra(0, n - 1), numero(0, 9999);
    const int k = largo(g) < 30 ? largo(g) / 3 + 2 : largo(g);
    std::string t;
    for (int i = 0; i < k; ++i) {
        if (i)
            t += ' ';
        t += palabra(g) % 11 == 0 ? std::to_string(numero(g)) : kPalabras[palabra(g)];
    }
    return t;
}

struct Ventana {
    db::ServidorMemoria servidor;
    QTemporaryDir carpeta;   // the client's cache, when on disk
    std::unique_ptr<db::Database> base;
    std::unique_ptr<ChatStore> store;
    std::unique_ptr<DirectorioStore> dir;
    std::unique_ptr<QWidget> ventana;
    ChatsColumna *chats = nullptr;
    ChatDetailView *conversacion = nullptr;
    std::shared_ptr<TaPintorBurbuja> pintor;   // the conversation's painter (its layouts counted)

    // The client's cache in memory, or (`cacheEnDisco`) in a folder as the app keeps it.
    explicit Ventana(bool cacheEnDisco = false)
        : base(std::make_unique<db::Database>(
              std::make_unique<db::TransporteMemoria>(servidor),
              db::DatabaseSettings{cacheEnDisco ? carpeta.filePath(QStringLiteral("main")).toStdString() : std::string()}))
    {
        llenar();
        cachear();
        store = std::make_unique<ChatStore>(*base);
        dir = std::make_unique<DirectorioStore>(*base);
        store->start(QStringLiteral("e1"), kYo);
        ventana = std::make_unique<QWidget>();
        auto *fila = new QHBoxLayout(ventana.get());
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(0);
        chats = new ChatsColumna(*store, *dir, ventana.get());
        chats->setFixedWidth(340);
        ChatDetailView::Partes p;
        p.db = base.get();
        p.empresaId = QStringLiteral("e1");
        p.miUid = kYo;
        p.miNombre = QStringLiteral("Ana");
        p.store = store.get();
        p.dir = dir.get();
        pintor = std::make_shared<TaPintorBurbuja>();
        p.pintor = pintor;
        conversacion = new ChatDetailView(std::move(p), ventana.get());
        fila->addWidget(chats);
        fila->addWidget(conversacion, 1);
        // As the window does: the chosen chat's record goes to the conversation.
        QObject::connect(chats, &ChatsColumna::chatElegido, conversacion, [this](const QString &id) {
            for (const Chat &c : store->chats())
                if (c.id == id) {
                    conversacion->abrir(c);
                    return;
                }
        });
        ventana->resize(1180, 760);
        ventana->show();
        if (!esperar([&] { return store->chats().size() >= kChats && chats->modelo()->rowCount() >= kChats; }))
            qFatal("la lista de chats no llegó");
        esperar([] { return false; }, 100);   // the first paints of the list
    }

    void escribir(db::WriteBatch &lote)
    {
        const db::Async<db::Status> a = lote.commit();
        if (!esperar([&] { return a.isReady(); }) || !a.result().ok())
            qFatal("no se pudo escribir");
    }

    void llenar()
    {
        const qint64 base0 = 1'780'000'000'000;   // 2026
        {
            db::WriteBatch lote = base->batch();
            for (int i = 0; i < kChats; ++i) {
                const bool conMensajes = i < kConMensajes;
                lote.set(base->document("empresas/e1/chats/" + idChat(i).toStdString()),
                         db::Value::map({{"titulo", QStringLiteral("Chat número %1").arg(i).toStdString()},
                                         {"esGrupo", true},
                                         {"miembros", db::Value(db::Array{db::Value("ana"), db::Value("bea"),
                                                                          db::Value("carla")})},
                                         {"ultimoMensaje", conMensajes ? "lo último" : "hola"},
                                         {"ultimoAutorUid", "bea"},
                                         {"noLeidos", db::Value::map({{"ana", 2}})},
                                         {"ultimoTs", db::Value(db::Timestamp::fromMillis(base0 - qint64(i) * 60'000))}}));
            }
            escribir(lote);
        }
        for (int c = 0; c < kConMensajes; ++c) {
            std::mt19937 g(1000 + c);
            const int n = c == 0 ? kMensajesLargo : kMensajes;
            const std::string ruta = "empresas/e1/chats/" + idChat(c).toStdString() + "/mensajes/";
            for (int desde = 0; desde < n; desde += 400) {
                db::WriteBatch lote = base->batch();
                for (int i = desde; i < std::min(n, desde + 400); ++i) {
                    const bool mio = (i / 3) % 3 == 0;
                    const char *autor = mio ? "ana" : (i / 3) % 3 == 1 ? "bea" : "carla";
                    const char *nombre = mio ? "Ana" : (i / 3) % 3 == 1 ? "Bea" : "Carla";
                    char id[16];
                    std::snprintf(id, sizeof id, "m%05d", i);
                    lote.set(base->document(ruta + id),
                             db::Value::map({{"texto", textoAzar(g)},
                                             {"autorUid", autor},
                                             {"autorNombre", nombre},
                                             {"ts", db::Value(db::Timestamp::fromMillis(base0 - qint64(n - i) * 97'000 -
                                                                                        qint64(c) * 60'000))}}));
                }
                escribir(lote);
            }
        }
    }

    // Each chat's messages as an earlier session left them in the client's cache: listened to
    // once (the conversation's own query) and let go, so opening it answers from the cache.
    void cachear()
    {
        for (int c = 0; c < kConMensajes; ++c) {
            MessageStore m(*base);
            m.start(QStringLiteral("e1"), idChat(c), kYo, std::nullopt, false);
            if (!esperar([&] { return !m.cargando() && m.mensajes().size() >= kMensajes; }))
                qFatal("los mensajes no llegaron a la caché");
            m.stop();
        }
    }

    QListView *listaChats() const { return chats->lista(); }
    QListView *listaMensajes() const { return conversacion->findChild<QListView *>(QStringLiteral("mensajes")); }

    // Clicks the row of chat `i` in the list (scrolled into view first, outside any timing).
    void verFila(int i)
    {
        const int fila = chats->modelo()->fila(idChat(i));
        listaChats()->scrollTo(chats->modelo()->index(fila));
        QCoreApplication::processEvents();
    }
    void clic(int i)
    {
        const QModelIndex indice = chats->modelo()->index(chats->modelo()->fila(idChat(i)));
        const QPoint punto = listaChats()->visualRect(indice).center();
        QWidget *vp = listaChats()->viewport();
        const QPointF global = vp->mapToGlobal(QPointF(punto));
        QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(punto), global, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(punto), global, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(vp, &pulsar);
        QCoreApplication::sendEvent(vp, &soltar);
    }
};

// CPU time of the calling thread, in milliseconds.
inline double cpuHiloMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A field of /proc/self/status in KiB ("RssAnon", "VmRSS"…), or -1.
inline long estadoProcesoKiB(const std::string &campo)
{
    std::ifstream f("/proc/self/status");
    std::string linea;
    while (std::getline(f, linea))
        if (linea.rfind(campo + ":", 0) == 0)
            return std::stol(linea.substr(campo.size() + 1));
    return -1;
}

} // namespace ventana_chats
