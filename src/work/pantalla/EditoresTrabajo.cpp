#include "work/pantalla/EditoresTrabajo.h"

#include "work/FechasTrabajo.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/VaciosTrabajo.h"
#include "work/pantalla/AccionesHojaTrabajo.h"
#include "work/pantalla/HojasTrabajo.h"
#include "work/pantalla/MenuTareaTrabajo.h"
#include "work/editores/EditorTareaSheet.h"
#include "work/editores/EditoresAmbito.h"

#include "permissions/TaAutorizacion.h"

#include "model/TaCalendarioTrabajo.h"
#include "theme/TaColor.h"
#include "theme/TaEstilo.h"
#include "theme/TaHoja.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An editor: its frame, a form, the line that says why nothing was saved, and its footer, whose
// action runs `guardar` (none: close; a text: shown, the sheet stays open).
struct Editor {
    QDialog *d = nullptr;
    QFormLayout *form = nullptr;
    QLabel *error = nullptr;
    PieHojaTrabajo *pie = nullptr;
};

Editor editor(const QString &titulo, const QString &subtitulo, const QString &icono, const QString &accion, QWidget *padre,
              const QString &nombre)
{
    Editor e;
    QVBoxLayout *c = nullptr;
    e.d = marcoHojaTrabajo(titulo, subtitulo, icono, padre, TaHoja::mediana, &c);
    e.d->setObjectName(nombre);
    e.form = new QFormLayout;
    e.form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    c->addLayout(e.form);
    e.error = new QLabel(e.d);
    e.error->setObjectName(QStringLiteral("errorHoja"));
    e.error->setWordWrap(true);
    taEstilo(e.error, TaEstilo::nota, TaColor::rojo());
    e.error->hide();
    c->addWidget(e.error);
    c->addStretch(1);
    QDialog *d = e.d;
    e.pie = new PieHojaTrabajo(accion, false, [d] { d->reject(); }, [] {}, d);
    static_cast<QVBoxLayout *>(d->layout())->addWidget(e.pie);
    taHoja(d, TaHoja::mediana);
    return e;
}

// Runs `guardar` from the footer's action (and Return in `campo`): closes on success.
void alGuardar(const Editor &e, std::function<std::optional<QString>()> guardar, QLineEdit *campo = nullptr)
{
    QDialog *d = e.d;
    QLabel *error = e.error;
    QPushButton *boton = e.pie->aceptar();
    const auto correr = [d, error, boton, guardar] {
        if (!boton->isEnabled())
            return;
        if (const std::optional<QString> no = guardar()) {
            error->setText(*no);
            error->show();
            return;
        }
        d->accept();
    };
    QObject::disconnect(boton, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(boton, &QPushButton::clicked, d, correr);
    if (campo)
        QObject::connect(campo, &QLineEdit::returnPressed, d, correr);
}

QLineEdit *lineaTexto(QWidget *padre, const QString &nombre, const QString &texto, const QString &guia, int maximo = 300)
{
    auto *l = new QLineEdit(texto, padre);
    l->setObjectName(nombre);
    l->setPlaceholderText(guia);
    l->setMaxLength(maximo);
    l->setClearButtonEnabled(true);
    return l;
}

// Enables the footer's action while `campo` holds more than spaces.
void exigir(const Editor &e, QLineEdit *campo)
{
    PieHojaTrabajo *pie = e.pie;
    pie->setHabilitado(!campo->text().trimmed().isEmpty());
    QObject::connect(campo, &QLineEdit::textChanged, pie, [pie](const QString &t) { pie->setHabilitado(!t.trimmed().isEmpty()); });
}

QDialog *noDisponible(const QString &titulo, const QString &queCosa, const QString &icono, QWidget *padre)
{
    QVBoxLayout *c = nullptr;
    QDialog *d = marcoHojaTrabajo(titulo, QString(), icono, padre, TaHoja::chica, &c);
    d->setObjectName(QStringLiteral("hojaNoDisponible"));
    c->addWidget(new NoDisponibleTrabajo(queCosa, icono, QStringLiteral("Se eliminó o dejaste de tener acceso mientras la hoja estaba abierta."), d),
                 1);
    auto *pie = new PieHojaTrabajo(QStringLiteral("Cerrar"), true, [d] { d->reject(); }, [d] { d->accept(); }, d);
    pie->cancelar()->hide();
    static_cast<QVBoxLayout *>(d->layout())->addWidget(pie);
    taHoja(d, TaHoja::chica);
    return d;
}

QDateEdit *editorFecha(QWidget *padre, const QString &nombre, const QDateTime &dia)
{
    auto *f = new QDateEdit(padre);
    f->setObjectName(nombre);
    f->setCalendarPopup(true);
    f->setLocale(localeTrabajo());
    f->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    f->setDate(dia.toLocalTime().date());
    return f;
}

// The day of `f` at the time of day of `hora` (09:00 when there was none).
QDateTime enElDia(const QDate &f, const std::optional<QDateTime> &hora)
{
    const QTime t = hora ? hora->toLocalTime().time() : QTime(9, 0);
    return QDateTime(f, t);
}

template <class T> std::optional<T> buscar(const QList<T> &l, const QString &id)
{
    for (const T &x : l)
        if (x.id == id)
            return x;
    return std::nullopt;
}

// The rules of the gate as they are now (the app's one gate).
std::function<TaReglasPermisos()> reglasDeLaPuerta()
{
    return [] { return TaAutorizacion::compartida().reglas(); };
}

QDialog *editorTarea(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nueva = h.tipo == HojaTrabajo::Tipo::nuevaTarea;
    std::optional<Tarea> actual;
    if (!nueva) {
        if (const TareaPtr t = m.tareas().tarea(h.ref))
            actual = *t;
        else
            actual = h.tarea;
        if (!actual)
            return noDisponible(QStringLiteral("Editar tarea"), QStringLiteral("La tarea ya no está disponible"),
                                QStringLiteral("checkmark.circle"), padre);
    }
    EntradasEditorTarea e;
    e.esNueva = nueva;
    e.personas = m.personasOrdenadas();
    e.espacios = m.espacios().espacios();
    e.metas = m.metas().metas();
    e.tiposPropios = m.tiposTareaEmpresa().tiposPorId();
    e.miUid = m.miUid();
    e.responsablesEditables = nueva || (actual && !m.miUid().isEmpty() && (actual->creadorUid == m.miUid() || m.soyAdminEmpresa()));
    e.reglas = reglasDeLaPuerta();
    const BorradorTarea inicial = nueva ? BorradorTarea() : borradorDeTarea(*actual);
    const BorradorTarea b = nueva ? borradorNuevoTarea(m.miUid(), h.ref, h.dia) : inicial;
    auto *hoja = new EditorTareaSheet(std::move(e), b, inicial, padre);
    QPointer<EditorTareaSheet> hp(hoja);
    const QString id = actual ? actual->id : QString();
    QObject::connect(&TaAutorizacion::compartida(), &TaAutorizacion::cambio, hoja, [hp] {
        if (hp)
            hp->reconstruir();
    });
    hoja->setGuardar([&m, hp, nueva, id](const BorradorTarea &d) {
        if (!hp)
            return;
        std::optional<QString> fallo;
        if (nueva) {
            fallo = guardarTareaNueva(m, d);
        } else if (const TareaPtr ahora = m.tareas().tarea(id)) {
            // The task as stored now (another copy may have changed it meanwhile).
            fallo = guardarTareaEditada(m, *ahora, d);
        } else {
            fallo = QStringLiteral("La tarea ya no está disponible.");
        }
        if (fallo)
            hp->mostrarError(*fallo);
        else
            hp->accept();
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

// The editor's save: the store's answer; a text keeps the sheet open and shows it.
template <class Hoja> void cerrarOMostrar(const QPointer<Hoja> &h, const std::optional<QString> &fallo)
{
    if (!h)
        return;
    if (fallo)
        h->mostrarError(*fallo);
    else
        h->accept();
}

QDialog *editorEspacio(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nuevo = h.tipo == HojaTrabajo::Tipo::nuevoEspacio;
    const std::optional<Espacio> actual = nuevo ? std::nullopt : buscar(m.espacios().espacios(), h.ref);
    if (!nuevo && !actual)
        return noDisponible(QStringLiteral("Editar espacio"), QStringLiteral("El espacio ya no está disponible"),
                            QStringLiteral("square.grid.2x2"), padre);
    auto *hoja = new EditorEspacioSheet(actual, {}, {}, padre);
    QPointer<EditorEspacioSheet> hp(hoja);
    hoja->setGuardar([&m, hp, actual](const QString &nombre, const QString &descripcion, bool esProyecto, const QString &cliente) {
        // A space keeps its kind; the client of an área is not stored.
        cerrarOMostrar(hp, actual ? actualizarEspacioTrabajo(m, *actual, nombre, descripcion, cliente)
                                  : crearEspacioTrabajo(m, nombre, descripcion, esProyecto, esProyecto ? cliente : QString()));
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

QDialog *editorMeta(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nueva = h.tipo == HojaTrabajo::Tipo::nuevaMeta;
    const std::optional<Meta> actual = nueva ? std::nullopt : buscar(m.metas().metas(), h.ref);
    if (!nueva && !actual)
        return noDisponible(QStringLiteral("Editar meta"), QStringLiteral("La meta ya no está disponible"), QStringLiteral("target"), padre);
    auto *hoja = new EditorMetaSheet(actual, {}, {}, padre);
    QPointer<EditorMetaSheet> hp(hoja);
    hoja->setGuardar([&m, hp, actual](const ValoresEditorMeta &e) {
        ValoresMeta v;
        v.nombre = e.nombre;
        v.tipo = e.tipo;
        v.objetivo = e.objetivo;
        v.unidad = e.unidad;
        v.colorClave = e.colorClave;
        v.icono = e.icono;
        cerrarOMostrar(hp, actual ? actualizarMetaTrabajo(m, *actual, v) : crearMetaTrabajo(m, v));
    });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

QDialog *editorHabito(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool nuevo = h.tipo == HojaTrabajo::Tipo::nuevoHabito;
    std::optional<Habito> actual;
    if (!nuevo) {
        QList<Habito> todos = m.habitos().personales();
        todos += m.habitos().empresa();
        actual = buscar(todos, h.ref);
        if (!actual)
            return noDisponible(QStringLiteral("Editar hábito"), QStringLiteral("El hábito ya no está disponible"),
                                QStringLiteral("repeat.circle"), padre);
    }
    auto *hoja = new EditorHabitoSheet(actual, h.bandera, {}, {}, padre);
    QPointer<EditorHabitoSheet> hp(hoja);
    hoja->setGuardar([&m, hp, actual](const BorradorHabito &b) { cerrarOMostrar(hp, guardarHabitoTrabajo(m, b, actual)); });
    hoja->setCancelar([hp] {
        if (hp)
            hp->reject();
    });
    return hoja;
}

QDialog *editorHitoORiesgo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool hito = h.tipo == HojaTrabajo::Tipo::nuevoHito;
    const std::optional<Espacio> espacio = buscar(m.espacios().espacios(), h.ref);
    const QString titulo = hito ? QStringLiteral("Nuevo hito") : QStringLiteral("Nuevo riesgo");
    const QString icono = hito ? QStringLiteral("flag") : QStringLiteral("exclamationmark.triangle.fill");
    if (!espacio)
        return noDisponible(titulo, QStringLiteral("El espacio ya no está disponible"), icono, padre);
    Editor e = editor(titulo, espacio->nombre, icono, QStringLiteral("Añadir"), padre, hito ? QStringLiteral("hojaHito") : QStringLiteral("hojaRiesgo"));
    QLineEdit *texto = lineaTexto(e.d, QStringLiteral("tituloHoja"), QString(), hito ? QStringLiteral("Qué se entrega") : QStringLiteral("Qué puede salir mal"));
    e.form->addRow(QStringLiteral("Título"), texto);
    QCheckBox *conFecha = nullptr;
    QDateEdit *fecha = nullptr;
    QComboBox *nivel = nullptr;
    if (hito) {
        conFecha = new QCheckBox(QStringLiteral("Con fecha"), e.d);
        fecha = editorFecha(e.d, QStringLiteral("fechaHito"), m.dia());
        fecha->setEnabled(false);
        QObject::connect(conFecha, &QCheckBox::toggled, fecha, &QWidget::setEnabled);
        auto *fila = new QHBoxLayout;
        fila->addWidget(conFecha);
        fila->addWidget(fecha, 1);
        e.form->addRow(QStringLiteral("Fecha"), fila);
    } else {
        nivel = new QComboBox(e.d);
        nivel->setObjectName(QStringLiteral("nivelRiesgo"));
        nivel->addItems(nivelesRiesgo());
        nivel->setCurrentText(QStringLiteral("Medio"));
        e.form->addRow(QStringLiteral("Nivel"), nivel);
    }
    exigir(e, texto);
    const Espacio esp = *espacio;
    alGuardar(
        e,
        [&m, esp, hito, texto, conFecha, fecha, nivel]() -> std::optional<QString> {
            if (hito)
                return agregarHitoTrabajo(m, esp, texto->text().trimmed(),
                                          conFecha->isChecked() ? std::optional<QDateTime>(enElDia(fecha->date(), std::nullopt)) : std::nullopt);
            return agregarRiesgoTrabajo(m, esp, texto->text().trimmed(), nivel->currentText());
        },
        texto);
    texto->setFocus();
    return e.d;
}

QDialog *editorEventoOGrupo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const bool evento = h.tipo == HojaTrabajo::Tipo::nuevoEvento;
    const std::optional<Espacio> espacio = buscar(m.espacios().espacios(), h.ref);
    const QString titulo = evento ? QStringLiteral("Nuevo evento") : QStringLiteral("Nuevo grupo");
    const QString icono = evento ? QStringLiteral("calendar") : QStringLiteral("person.2");
    if (!espacio)
        return noDisponible(titulo, QStringLiteral("El espacio ya no está disponible"), icono, padre);
    Editor e = editor(titulo, espacio->nombre, icono, QStringLiteral("Crear"), padre,
                      evento ? QStringLiteral("hojaEvento") : QStringLiteral("hojaGrupo"));
    QLineEdit *texto = lineaTexto(e.d, evento ? QStringLiteral("tituloEvento") : QStringLiteral("nombreGrupo"), QString(),
                                  evento ? QStringLiteral("Qué pasa") : QStringLiteral("Nombre del grupo"), 120);
    e.form->addRow(evento ? QStringLiteral("Título") : QStringLiteral("Nombre"), texto);
    QDateTimeEdit *cuando = nullptr;
    QComboBox *tipo = nullptr;
    if (evento) {
        // It starts at 10:00 of the day the list shows.
        cuando = new QDateTimeEdit(QDateTime(m.dia().toLocalTime().date(), QTime(10, 0)), e.d);
        cuando->setObjectName(QStringLiteral("fechaEvento"));
        cuando->setCalendarPopup(true);
        cuando->setLocale(localeTrabajo());
        cuando->setDisplayFormat(QStringLiteral("d MMM yyyy, HH:mm"));
        e.form->addRow(QStringLiteral("Cuándo"), cuando);
        tipo = new QComboBox(e.d);
        tipo->setObjectName(QStringLiteral("tipoEvento"));
        tipo->addItems({QStringLiteral("Evento"), QStringLiteral("Reunión"), QStringLiteral("Entrega")});
        e.form->addRow(QStringLiteral("Tipo"), tipo);
    }
    exigir(e, texto);
    const Espacio esp = *espacio;
    alGuardar(
        e,
        [&m, esp, evento, texto, cuando, tipo]() -> std::optional<QString> {
            if (evento)
                return crearEventoTrabajo(m, esp, texto->text().trimmed(), cuando->dateTime(), tipo->currentText());
            return crearGrupoTrabajo(m, esp, texto->text().trimmed());
        },
        texto);
    texto->setFocus();
    return e.d;
}

// The members of a space: one row per person of the company, "Integrante" and "Admin" as checks
// (only a space manager may change them; each change writes at once and the sheet stays open).
QDialog *miembrosEspacio(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    const std::optional<Espacio> espacio = buscar(m.espacios().espacios(), h.ref);
    if (!espacio)
        return nullptr;   // the sheets' own "El espacio ya no está disponible"
    const bool gestor = !m.miUid().isEmpty() && (espacio->admins.contains(m.miUid()) || espacio->creadorUid == m.miUid());
    QVBoxLayout *c = nullptr;
    QDialog *d = marcoHojaTrabajo(QStringLiteral("Integrantes"), espacio->nombre, QStringLiteral("person.2"), padre, TaHoja::mediana, &c);
    d->setObjectName(QStringLiteral("hojaMiembros"));
    auto *lista = new QTreeWidget(d);
    lista->setObjectName(QStringLiteral("listaMiembros"));
    lista->setColumnCount(3);
    lista->setHeaderLabels({QStringLiteral("Persona"), QStringLiteral("Integrante"), QStringLiteral("Admin")});
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    c->addWidget(lista, 1);
    if (!gestor) {
        auto *nota = new QLabel(QStringLiteral("Solo quien administra el espacio puede cambiar sus integrantes."), d);
        nota->setWordWrap(true);
        taEstilo(nota, TaEstilo::nota, TaColor::etiqueta2());
        c->addWidget(nota);
    }
    const QString id = espacio->id;
    auto poniendo = std::make_shared<bool>(false);
    const auto llenar = [&m, lista, id, gestor, poniendo] {
        const std::optional<Espacio> e = buscar(m.espacios().espacios(), id);
        if (!e)
            return;
        *poniendo = true;
        lista->clear();
        for (const Persona &p : m.personasOrdenadas()) {
            auto *it = new QTreeWidgetItem(lista);
            it->setText(0, p.nombre.isEmpty() ? p.id : p.nombre);
            it->setData(0, Qt::UserRole, p.id);
            Qt::ItemFlags f = Qt::ItemIsEnabled;
            if (gestor)
                f |= Qt::ItemIsUserCheckable;
            it->setFlags(f);
            it->setCheckState(1, e->miembros.contains(p.id) ? Qt::Checked : Qt::Unchecked);
            it->setCheckState(2, e->admins.contains(p.id) ? Qt::Checked : Qt::Unchecked);
        }
        *poniendo = false;
    };
    llenar();
    QObject::connect(&m, &TrabajoModelo::cambio, lista, llenar);
    QObject::connect(lista, &QTreeWidget::itemChanged, d, [&m, id, poniendo](QTreeWidgetItem *it, int col) {
        if (*poniendo || (col != 1 && col != 2))
            return;
        const std::optional<Espacio> e = buscar(m.espacios().espacios(), id);
        if (!e)
            return;
        const QString uid = it->data(0, Qt::UserRole).toString();
        const bool puesto = it->checkState(col) == Qt::Checked;
        if (col == 1)
            puesto ? m.espacios().agregarMiembro(*e, uid) : m.espacios().quitarMiembro(*e, uid);
        else if (puesto != e->admins.contains(uid))
            m.espacios().alternarAdmin(*e, uid);
    });
    auto *pie = new PieHojaTrabajo(QStringLiteral("Listo"), true, [d] { d->reject(); }, [d] { d->accept(); }, d);
    pie->cancelar()->hide();
    static_cast<QVBoxLayout *>(d->layout())->addWidget(pie);
    taHoja(d, TaHoja::mediana);
    return d;
}

} // namespace

QDialog *editorHojaTrabajo(TrabajoModelo &m, const HojaTrabajo &h, QWidget *padre)
{
    using T = HojaTrabajo::Tipo;
    switch (h.tipo) {
    case T::nuevaTarea:
    case T::editarTarea:
        return editorTarea(m, h, padre);
    case T::nuevoEspacio:
    case T::editarEspacio:
        return editorEspacio(m, h, padre);
    case T::nuevaMeta:
    case T::editarMeta:
        return editorMeta(m, h, padre);
    case T::nuevoHabito:
    case T::editarHabito:
        return editorHabito(m, h, padre);
    case T::nuevoHito:
    case T::nuevoRiesgo:
        return editorHitoORiesgo(m, h, padre);
    case T::nuevoEvento:
    case T::nuevoGrupo:
        return editorEventoOGrupo(m, h, padre);
    case T::miembrosEspacio:
        return miembrosEspacio(m, h, padre);
    default:
        return nullptr;
    }
}
