/*
 * Keeps one sheet at a time for a conversation: small factories fill a value that names the sheet
 * and its payload, and `id` turns that value into the key that tells two sheets apart.
 * Registration fills a table shared by every conversation, and `abrir` takes the builder from it,
 * so a case must be registered before it can open. `m_hoja` and `m_abierta` change together and
 * `cambio` follows, so listeners see the value and the dialog agree.
 */
#include "chat/conversacion/HojaChat.h"

#include "chat/conversacion/ChatDetailView.h"

#include <QDialog>
#include <QMessageBox>

HojaChat HojaChat::conMensaje(Caso caso, const Mensaje &m)
{
    HojaChat h = de(caso);
    h.mensaje = m;
    return h;
}

HojaChat HojaChat::reenviarVarios(const QList<Mensaje> &lista)
{
    HojaChat h = de(Caso::reenviarVarios);
    h.lista = lista;
    return h;
}

HojaChat HojaChat::convertir(const Mensaje &m, RegistroDeChat tipo)
{
    HojaChat h = conMensaje(Caso::convertir, m);
    h.tipo = tipo;
    return h;
}

HojaChat HojaChat::archivos(GrupoArchivoChat grupo)
{
    HojaChat h = de(Caso::archivos);
    h.grupo = grupo;
    return h;
}

HojaChat HojaChat::perfil(const QString &uid)
{
    HojaChat h = de(Caso::perfil);
    h.uid = uid;
    return h;
}

// `abrir` compares these strings to decide whether to keep the open sheet, so a payload that
// should replace it must show up here.
QString HojaChat::id() const
{
    const QString &m = mensaje.id;
    switch (caso) {
    case Caso::editar: return QStringLiteral("e") + m;
    case Caso::reenviar: return QStringLiteral("r") + m;
    case Caso::reenviarVarios: {
        QStringList ids;
        for (const Mensaje &x : lista)
            ids << x.id;
        return QStringLiteral("rv") + ids.join(QLatin1Char('-'));
    }
    case Caso::hilo: return QStringLiteral("h") + m;
    case Caso::reacciones: return QStringLiteral("x") + m;
    case Caso::emoji: return QStringLiteral("j") + m;
    case Caso::reportar: return QStringLiteral("rep") + m;
    case Caso::carpeta: return QStringLiteral("car") + m;
    // The kind's number indexes the array, so the enumerators must keep this order from 0. Kind 1
    // for message "a1" gives "cvcompromisoa1".
    case Caso::convertir: {
        // The raw values of the kinds, without accents.
        static const char *const crudos[] = {"tarea", "compromiso", "decision", "recordatorio"};
        return QStringLiteral("cv") + QLatin1String(crudos[int(tipo)]) + m;
    }
    case Caso::archivos: return QStringLiteral("arch") + textoGrupoArchivoChat(grupo);
    case Caso::perfil: return QStringLiteral("perfil") + uid;
    case Caso::cerrarRegistro: return QStringLiteral("cierre") + m;
    case Caso::fijados: return QStringLiteral("fijados");
    case Caso::importantes: return QStringLiteral("importantes");
    case Caso::hilosDelChat: return QStringLiteral("hilosChat");
    case Caso::encuesta: return QStringLiteral("encuesta");
    case Caso::encuestas: return QStringLiteral("encuestas");
    case Caso::programar: return QStringLiteral("programar");
    case Caso::programados: return QStringLiteral("programados");
    case Caso::carpetas: return QStringLiteral("carpetas");
    case Caso::enlaces: return QStringLiteral("enlaces");
    case Caso::nombreHilo: return QStringLiteral("nombreHilo") + m;
    }
    return {};
}

QHash<int, HojasConversacion::Constructor> &HojasConversacion::constructores()
{
    // Built on first use, so a registrar may run during static initialisation in any order.
    static QHash<int, Constructor> tabla;
    return tabla;
}

void HojasConversacion::registrar(HojaChat::Caso caso, Constructor constructor)
{
    constructores().insert(int(caso), std::move(constructor));
}

bool HojasConversacion::registrado(HojaChat::Caso caso) { return constructores().contains(int(caso)); }

namespace {

// Case -> the registrar whose route it is; the cases a second registrar offered.
QHash<int, QByteArray> &origenes()
{
    static QHash<int, QByteArray> tabla;
    return tabla;
}

QList<HojaChat::Caso> &casosRepetidos()
{
    static QList<HojaChat::Caso> lista;
    return lista;
}

} // namespace

// The first registrar's name is stored beside the route and compared by content. If "A" routes a
// case and "B" offers it, the case is listed once; "A" again adds nothing. A case routed through
// plain `registrar` has no stored name, so later offers are ignored without being listed.
void HojasConversacion::registrarUnaVez(HojaChat::Caso caso, const char *origen, Constructor constructor)
{
    if (!registrado(caso)) {
        origenes().insert(int(caso), QByteArray(origen));
        registrar(caso, std::move(constructor));
        return;
    }
    const auto it = origenes().constFind(int(caso));
    if (it != origenes().constEnd() && *it != QByteArray(origen) && !casosRepetidos().contains(caso))
        casosRepetidos().append(caso);
}

QList<HojaChat::Caso> HojasConversacion::repetidos() { return casosRepetidos(); }

HojasConversacion::HojasConversacion(ChatDetailView &vista) : QObject(&vista), m_vista(vista)
{
    registrarHojasBasicas();
    // Another conversation closes the sheet and the confirmations of the one left (they would act
    // on nothing: each checks the opening it was shown in).
    connect(&vista, &ChatDetailView::conversacionAbierta, this, [this] {
        cerrar();
        static const QStringList confirmaciones{QStringLiteral("confirmarBloqueo"), QStringLiteral("confirmarVaciar"),
                                                QStringLiteral("borrarMensaje"), QStringLiteral("recordarMensaje")};
        for (QMessageBox *caja : m_vista.findChildren<QMessageBox *>())
            if (confirmaciones.contains(caja->objectName()))
                caja->reject();
    });
}

HojasConversacion::~HojasConversacion()
{
    // The sheet is a child of the view, not of this object, so it is only unhooked here, not
    // closed.
    if (m_abierta)
        m_abierta->disconnect(this);
}

bool HojasConversacion::abrir(const HojaChat &hoja)
{
    if (m_hoja && m_abierta && m_hoja->id() == hoja.id())
        return true;   // the same sheet stays
    const auto it = constructores().constFind(int(hoja.caso));
    if (it == constructores().cend())
        return false;
    // The sheet may keep its closing callback longer than this object lives, hence the weak
    // pointer.
    QPointer<HojasConversacion> yo(this);
    QDialog *nueva = (*it)(m_vista, hoja, [yo] {
        if (yo)
            yo->cerrar();
    });
    // The new sheet is built before the old one is closed, so a builder that returns null leaves
    // the open sheet as it was.
    if (!nueva)
        return false;
    // When a sheet was open this emits `cambio` with no sheet, and the end of `abrir` emits it
    // again with the new one.
    cerrar();
    m_hoja = hoja;
    m_abierta = nueva;
    // The flags are passed on because `setParent` without them would clear the window flags and
    // embed the dialog in the view.
    if (nueva->parent() != &m_vista)
        nueva->setParent(&m_vista, nueva->windowFlags() | Qt::Dialog);
    nueva->setAttribute(Qt::WA_DeleteOnClose);
    // Any way the sheet goes away leaves no sheet.
    connect(nueva, &QDialog::finished, this, [this, nueva] {
        if (m_abierta == nueva) {
            m_abierta = nullptr;
            m_hoja.reset();
            emit cambio();
        }
    });
    // `open` is window-modal and returns at once, so `cambio` goes out while the sheet is showing.
    nueva->open();
    emit cambio();
    return true;
}

void HojasConversacion::cerrar()
{
    if (!m_hoja && !m_abierta)
        return;
    // The members are emptied and the dialog unhooked before `close`, so its `finished` cannot
    // come back into the handler above and `cambio` is emitted once.
    QPointer<QDialog> vieja = m_abierta;
    m_abierta = nullptr;
    m_hoja.reset();
    if (vieja) {
        vieja->disconnect(this);
        vieja->close();   // deletes itself
    }
    emit cambio();
}
