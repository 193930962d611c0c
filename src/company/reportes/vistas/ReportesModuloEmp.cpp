/*
 * Draws the administrator's inbox of reports as a column of cards under a search box, three filter
 * tabs and a notice. The widgets hold no report state: searches, tabs, buttons, menus and swipes
 * call ReportesEstadoEmp, and its cambio signal leads back to refrescar. That method updates the
 * header, syncs the confirmation box, picks the page to show and rebuilds the cards when their
 * signature in m_visto differs. Cards are snapshots, built whole by construirTarjeta and replaced
 * rather than edited.
 */
#include "company/reportes/vistas/ReportesModuloEmp.h"

#include "company/comun/DirectorioEmpresaStore.h"
#include "company/reportes/ReportesEstadoEmp.h"
#include "company/comun/TiempoRelativoEmp.h"
#include "company/ModeloMiEmpresa.h"
#include "company/comun/vistas/FilasModuloEmp.h"
#include "company/comun/vistas/HojasModuloEmp.h"
#include "company/comun/vistas/InsigniasEmp.h"
#include "company/comun/vistas/MarcoModuloEmp.h"
#include "company/comun/vistas/MenuAccionesEmp.h"
#include "kit/TaNoDisponible.h"
#include "media/imagenes/TaCacheImagenes.h"
#include "model/chats/FuncionesComunes.h"
#include "theme/color/TaApariencia.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/controles/TaComandosArea.h"
#include "theme/listas/TaDeslizarAcciones.h"
#include "theme/listas/TaErrorFila.h"
#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaIconoCuadro.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaPastilla.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kPromesa = QStringLiteral("Revisamos cada reporte en menos de 24 horas.");
const QString kPromesaEntera = QStringLiteral(
    "Revisamos cada reporte en menos de 24 horas. El contenido y la persona reportada se muestran para que puedas juzgar sin salir "
    "de aquí. Un reporte NO se borra nunca: es la evidencia de que se moderó.");
TaColor grisSecundario() { return taDinamico(0xFF9C9CA2, 0xFF6C6C70); }
TaColor azul() { return taDinamico(0xFF0091FF, 0xFF0088FF); }

// Plain text is forced because a QLabel otherwise guesses the format, and reported content or
// notes holding markup would be rendered instead of shown as written.
QLabel *texto(const QString &t, QWidget *padre, TaEstilo estilo, std::optional<TaColor> color = {}, bool seleccionable = false)
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (seleccionable)
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(l, estilo, color);
    return l;
}

// Shared by the secondary-click menu and the "Tomar acción" button. Each entry keeps its own copy
// of the report, so it does not depend on the list the report came from.
void llenar(QMenu &menu, const QList<EntradaAccionReporte> &entradas, ReportesEstadoEmp *e, const ReporteEmpresa &r)
{
    llenarMenuEmp(menu, entradas, QStringLiteral("emp.rep.accion."), [e, r](AccionReporte a) { e->ejecutar(a, r); });
}

// A card that opens "Acciones del reporte" on a secondary click.
class TarjetaReporte : public QFrame {
public:
    TarjetaReporte(ReportesEstadoEmp *e, const ReporteEmpresa &r, QWidget *padre) : QFrame(padre), m_e(e), m_r(r) {}

protected:
    void contextMenuEvent(QContextMenuEvent *ev) override
    {
        // The entries are asked for at the moment of the click, so they follow the state at that
        // time. popup returns at once, which is why the menu lives on the heap and deletes itself
        // on closing.
        auto *m = new QMenu(this);
        m->setTitle(QStringLiteral("Acciones del reporte"));
        llenar(*m, m_e->menu(m_r), m_e, m_r);
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(ev->globalPos());
    }

private:
    ReportesEstadoEmp *m_e;
    ReporteEmpresa m_r;
};
} // namespace

ReportesModuloEmp::ReportesModuloEmp(ModeloMiEmpresa &area, QWidget *parent)
    : PantallaModuloEmp(QStringLiteral("emp.modulo.reportes"), QStringLiteral("Reportes"), QStringLiteral("emp.rep"), parent)
{
    // Created before the widgets because the callbacks below capture it. The module is its parent,
    // so both go together.
    m_estado = new ReportesEstadoEmp(area.empresaId(), area.miUid(), area.soyAdmin(), area.reportes(), area.directorio(), this);
    ReportesEstadoEmp *e = m_estado;

    agregarBusqueda(QStringLiteral("Buscar por persona, motivo o contenido"), 280, [e](const QString &t) { e->setBusqueda(t); });
    m_simbolo = new QLabel(m_barra);
    m_simbolo->setObjectName(QStringLiteral("emp.rep.estado"));
    m_barra->fila()->addWidget(m_simbolo);
    m_v->addWidget(m_barra);
    // Nothing to make or delete here; find goes to the search.
    publicarComandos(QStringLiteral("Nuevo"), [] {}, QString(), nullptr, false);

    auto *cabecera = new BarraModuloEmp(this);
    m_pestanas = new PestanasEmp(QStringLiteral("Filtro"),
                                 {{QStringLiteral("pendientes"), QStringLiteral("Pendientes")},
                                  {QStringLiteral("resueltos"), QStringLiteral("Resueltos")},
                                  {QStringLiteral("todos"), QStringLiteral("Todos")}},
                                 QStringLiteral("pendientes"), QStringLiteral("Pendientes · Resueltos · Todos"), 320, cabecera);
    cabecera->contenido()->addWidget(m_pestanas);
    // The label shows the short promise; the full wording is left to the tooltip and to screen
    // readers, so a change of policy has to touch both constants.
    auto *promesa = new QLabel(TaIconos::glifo(QStringLiteral("clock.badge.checkmark")) + QStringLiteral("  ") + kPromesa, cabecera);
    promesa->setToolTip(kPromesaEntera);
    promesa->setAccessibleName(kPromesaEntera);
    taEstilo(promesa, TaEstilo::leyenda2, grisSecundario());
    cabecera->contenido()->addWidget(promesa);
    m_banner = new QLabel(cabecera);
    m_banner->setObjectName(QStringLiteral("emp.rep.aviso"));
    m_banner->setWordWrap(true);
    m_banner->setContentsMargins(9, 6, 9, 6);
    taEstilo(m_banner, TaEstilo::leyenda2, TaColor::textoBadge(azul()));
    cabecera->contenido()->addWidget(m_banner);
    m_v->addWidget(cabecera);

    m_pila = new PilaListaEmp(4, true, this);
    m_v->addWidget(m_pila, 1);
    m_candado = new TaNoDisponible(QStringLiteral("Solo para administradores"), QStringLiteral("lock.fill"),
                                   QStringLiteral("La bandeja de reportes la lee únicamente un administrador de la empresa."), m_pila);
    m_pila->addWidget(m_candado);
    // Built without words: refrescar sets the title and text for the reason the list is empty.
    m_vacio = new TaNoDisponible(QString(), QStringLiteral("checkmark.shield"), QString(), m_pila);
    m_pila->addWidget(m_vacio);
    auto *scroll = new QScrollArea(m_pila);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *lista = new QWidget(scroll);
    auto *centro = new QHBoxLayout(lista);
    centro->setContentsMargins(12, 12, 12, 12);
    auto *col = new QWidget(lista);
    // The stretches 1, 100 and 1 give the column about 98% of a narrow window. Once it reaches 720
    // the sides share what is left: with 976 available, about 128 on each side, which keeps the
    // cards centred.
    col->setMaximumWidth(720);
    m_tarjetas = new QVBoxLayout(col);
    m_tarjetas->setContentsMargins(0, 0, 0, 0);
    m_tarjetas->setSpacing(9);
    centro->addStretch(1);
    centro->addWidget(col, 100);
    centro->addStretch(1);
    scroll->setWidget(lista);
    m_pila->addWidget(scroll);
    m_pagina = scroll;

    connect(m_pestanas, &PestanasEmp::seleccionCambio, e, [e](const QString &v) {
        e->setFiltro(v == u"resueltos" ? FiltroReportes::resueltos : v == u"todos" ? FiltroReportes::todos : FiltroReportes::pendientes);
    });
    connect(e, &ReportesEstadoEmp::cambio, this, &ReportesModuloEmp::refrescar);
    // A card takes its colours when it is built: a switch to dark or light builds them again.
    connect(&TaApariencia::compartida(), &TaApariencia::cambio, this, [this] {
        // The signature built in refrescar starts with a number and so is not empty; clearing
        // m_visto therefore forces a rebuild, at once or when the list is next shown.
        m_visto.clear();
        refrescar();
    });
    // Fills the screen from what the store already holds, without waiting for a first signal.
    refrescar();
}

ReportesModuloEmp::~ReportesModuloEmp() = default;

// The order matters: the lock and the pile's own error and loading pages are ruled out before the
// empty page, and what remains is the list.
QString ReportesModuloEmp::contenido() const
{
    QWidget *w = m_pila->currentWidget();
    return w == m_candado      ? QStringLiteral("candado")
           : m_pila->enError() ? QStringLiteral("error")
           : m_pila->enEsqueleto() ? QStringLiteral("cargando")
           : w == m_vacio          ? QStringLiteral("vacio")
                                   : QStringLiteral("lista");
}

QString ReportesModuloEmp::tituloVacio() const { return m_vacio->titulo(); }

// Null when no card was built for that id. Cards stay built while the lock or the empty page
// covers them, so a result here does not mean the card is visible.
QWidget *ReportesModuloEmp::tarjeta(const QString &id) const
{
    return m_pagina->findChild<QWidget *>(QStringLiteral("emp.rep.tarjeta.") + id);
}

// Null for a report already resolved, since refrescar wraps just the new ones of an administrator.
TaDeslizarAcciones *ReportesModuloEmp::deslizar(const QString &id) const
{
    return m_pagina->findChild<TaDeslizarAcciones *>(QStringLiteral("emp.rep.deslizar.") + id);
}

// Returns the card without adding it to the layout, because refrescar may first wrap it for
// sliding. The callbacks copy the report, as the reference belongs to a list that can change while
// the card lives.
QWidget *ReportesModuloEmp::construirTarjeta(const ReporteEmpresa &r)
{
    ReportesEstadoEmp *e = m_estado;
    auto *t = new TarjetaReporte(e, r, m_tarjetas->parentWidget());
    t->setObjectName(QStringLiteral("emp.rep.tarjeta.") + r.id);
    t->setFrameShape(QFrame::StyledPanel);
    // The class declares no Q_OBJECT, so style sheets see it as a QFrame and the rule with the
    // object name is the one that matches. The dots of the name are escaped because a bare dot in
    // a selector starts a class name.
    t->setStyleSheet(QStringLiteral("TarjetaReporte, QFrame#emp\\.rep\\.tarjeta\\.%1 { background: %2; border: 0.5px solid %3; border-radius: 16px; }")
                         .arg(r.id, TaColor::superficie().actual().name(QColor::HexArgb), TaColor::separador().actual().name(QColor::HexArgb)));
    auto *v = new QVBoxLayout(t);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(9);
    const TaColor color = EstadoReporteEmp::color(r.estado);
    auto *cab = new QHBoxLayout;
    cab->setSpacing(9);
    cab->addWidget(empIconoCuadro(iconoTipoReporteEmp(r.tipo), color, 30, t), 0, Qt::AlignTop);
    auto *tit = new QVBoxLayout;
    tit->setSpacing(1);
    // A "mensaje" reported for "spam" reads "Mensaje de chat · Spam o engaño"; an unknown pair
    // reads "Contenido · Otro motivo".
    QLabel *titulo = texto(etiquetaTipoReporteEmp(r.tipo) + QStringLiteral(" · ") + tituloMotivoReporteEmp(r.motivo), t, TaEstilo::cuerpo);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    tit->addWidget(titulo);
    // The relative time is worked out once, when the card is built, and stands until the next
    // rebuild. A report with no date shows "Ahora".
    tit->addWidget(texto(r.ts ? tiempoRelativoEmp(*r.ts, QDateTime::currentDateTimeUtc()) : QStringLiteral("Ahora"), t, TaEstilo::leyenda2,
                         grisSecundario()));
    cab->addLayout(tit, 1);
    cab->addWidget(new TaPastilla(EstadoReporteEmp::etiqueta(r.estado), std::nullopt, color, TaPastillaTono::tinte, {}, std::nullopt, t), 0,
                   Qt::AlignTop);
    v->addLayout(cab);
    if (!r.textoContenido.isEmpty()) {
        QLabel *c = texto(r.textoContenido, t, TaEstilo::leyenda2, grisSecundario(), true);
        c->setObjectName(QStringLiteral("emp.rep.contenido"));
        c->setContentsMargins(9, 9, 9, 9);
        c->setStyleSheet(QStringLiteral("QLabel#emp\\.rep\\.contenido { background: %1; border-radius: 12px; }").arg(taDinamico(0xFF333335, 0xFFF2F2F7).actual().name()));
        v->addWidget(c);
    }
    auto *persona = new QHBoxLayout;
    persona->setSpacing(6);
    const QString reportado = e->nombreReportado(r);
    // The directory's photo of the reported person, the initials while it loads or without one.
    const std::optional<MiembroDirectorioEmp> m = r.reportadoUid.isEmpty() ? std::nullopt : e->directorio().por(r.reportadoUid);
    TaDatosAvatar datos;
    datos.semilla = r.reportadoUid.isEmpty() ? reportado : r.reportadoUid;
    datos.iniciales = inicialesDeNombre(reportado);
    datos.color = TaColor::marca();
    if (m && !m->fotoUrl.isEmpty())
        datos.fotoUrl = m->fotoUrl;
    datos.lado = 34;
    datos.decorativo = true;
    auto *avatar = new TaAvatarCirculo(datos, t, &TaCacheImagenes::compartida());
    avatar->setObjectName(QStringLiteral("emp.rep.avatar"));
    persona->addWidget(avatar);
    auto *nombres = new QVBoxLayout;
    nombres->setSpacing(0);
    nombres->addWidget(texto(QStringLiteral("Reportado: ") + reportado, t, TaEstilo::leyenda2, grisSecundario()));
    nombres->addWidget(texto(QStringLiteral("Lo reportó: ") + e->nombreReportante(r), t, TaEstilo::leyenda2, taDinamico(0xFF78787C, 0xFF86868A)));
    persona->addLayout(nombres, 1);
    v->addLayout(persona);
    if (!r.notas.isEmpty())
        v->addWidget(texto(QStringLiteral("“") + r.notas + QStringLiteral("”"), t, TaEstilo::leyenda2, grisSecundario(), true));
    if (!r.conexionId.isEmpty()) {
        // The link symbol is drawn by the icon font: the text's font has no such glyph.
        auto *fila = new QHBoxLayout;
        fila->setSpacing(4);
        auto *enlace = new QLabel(t);
        enlace->setObjectName(QStringLiteral("emp.rep.conexion.icono"));
        enlace->setPixmap(TaIconos::icono(QStringLiteral("link"), grisSecundario().actual(), 14).pixmap(14, 14));
        fila->addWidget(enlace, 0, Qt::AlignTop);
        QLabel *aviso = texto(QStringLiteral("Reporte de una conexión de Tandelo Connect: la persona es de OTRA empresa y su contenido no vive en la tuya. Aquí puedes revisarlo o descartarlo; cortar la conexión se hace desde la app móvil."),
                              t, TaEstilo::leyenda2, grisSecundario());
        aviso->setObjectName(QStringLiteral("emp.rep.conexion"));
        fila->addWidget(aviso, 1);
        v->addLayout(fila);
    }
    auto *acciones = new QHBoxLayout;
    acciones->setSpacing(6);
    if (e->soyAdmin() && r.estado == QLatin1String("nuevo")) {
        // The init capture `a = a` copies the structured binding, which a lambda could not capture
        // by name before C++20. The object name is made from the visible text, such as
        // "emp.rep.boton.Revisado", so rewording a button also renames it.
        for (const auto &[a, tx, ic] : {std::tuple{AccionReporte::revisado, QStringLiteral("Revisado"), QStringLiteral("checkmark.circle")},
                                        std::tuple{AccionReporte::descartar, QStringLiteral("Descartar"), QStringLiteral("xmark.circle")}}) {
            auto *boton = new QPushButton(TaIconos::icono(ic, TaColor::etiqueta().actual()), tx, t);
            boton->setObjectName(QStringLiteral("emp.rep.boton.") + tx);
            boton->setMinimumWidth(64);
            connect(boton, &QPushButton::clicked, e, [e, r, a = a] { e->ejecutar(a, r); });
            acciones->addWidget(boton);
        }
    }
    auto *tomar = new QToolButton(t);
    tomar->setObjectName(QStringLiteral("emp.rep.tomarAccion"));
    tomar->setText(QStringLiteral("Tomar acción"));
    tomar->setIcon(TaIconos::icono(QStringLiteral("flag.fill"), TaColor::etiqueta().actual()));
    tomar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: a press opens the menu directly.
    tomar->setPopupMode(QToolButton::InstantPopup);
    tomar->setToolTip(e->ayudaTomarAccion(r));
    tomar->setEnabled(e->soyAdmin());
    auto *menu = new QMenu(tomar);
    // Unlike the secondary-click menu, this one is filled when the card is built and changes with
    // the next rebuild.
    llenar(*menu, e->tomarAccion(r), e, r);
    tomar->setMenu(menu);
    acciones->addWidget(tomar);
    acciones->addStretch(1);
    v->addLayout(acciones);
    return t;
}

// Runs on each change of the state and of the appearance, so it must bear being repeated. The
// header and the confirmation come first and are updated for all users; after that the first page
// that applies wins: lock, loading or error, empty, list.
void ReportesModuloEmp::refrescar()
{
    ReportesStore &s = m_estado->store();
    const qsizetype n = s.cuantosNuevos();
    m_subtitulo->setText(TextosReportesEmp::subtitulo(n));
    m_simbolo->setPixmap(TaIconos::icono(n ? QStringLiteral("flag.fill") : QStringLiteral("checkmark.shield"),
                                         (n ? TaColor::rojo() : grisSecundario()).actual(), 18)
                             .pixmap(18, 18));
    m_simbolo->setAccessibleName(TextosReportesEmp::etiquetaEstado(n));
    m_simbolo->setToolTip(TextosReportesEmp::ayudaEstado(n));
    m_banner->setVisible(!s.aviso().isEmpty());
    m_banner->setText(TaIconos::glifo(QStringLiteral("info.circle.fill")) + QStringLiteral(" ") + s.aviso());
    // Set again on each pass because the colour is resolved to a fixed value here, and a switch
    // between light and dark has to reach it.
    m_banner->setStyleSheet(QStringLiteral("QLabel#emp\\.rep\\.aviso { background: %1; border-radius: 10px; }")
                                .arg(TaColor::tinte(azul()).actual().name(QColor::HexArgb)));
    // Placed before the early returns so that a box is still closed or updated when the list is
    // not the page shown.
    refrescarConfirmaciones();
    if (!m_estado->soyAdmin()) {
        m_pila->setCurrentWidget(m_candado);
        return;
    }
    if (m_pila->cargaOError(s))
        return;
    const QList<ReporteEmpresa> &lista = m_estado->lista();
    if (lista.isEmpty()) {
        // The search is checked before the filter: with a search typed, an empty result says
        // nothing about whether reports are pending.
        if (!m_estado->busqueda().isEmpty())
            m_vacio->fijar(QStringLiteral("Nada coincide"),
                           QStringLiteral("Ningún reporte coincide con “") + m_estado->busqueda() + QStringLiteral("”."));
        else if (m_estado->filtro() == FiltroReportes::pendientes)
            m_vacio->fijar(QStringLiteral("Sin reportes pendientes"),
                           QStringLiteral("Cuando alguien reporte contenido o a una persona, aparecerá aquí para que lo revises.\n\n") +
                               kPromesaEntera);
        else
            m_vacio->fijar(QStringLiteral("Nada por aquí"), QStringLiteral("Los reportes que resuelvas quedarán guardados aquí."));
        // The cards of the previous list stay built behind this page, with their signature. If the
        // same list returns they are shown again without a rebuild.
        m_pila->setCurrentWidget(m_vacio);
        return;
    }
    // Directory revision 7 with reports a1 (new) and b2 (reviewed) gives "7|a1nuevo|b2revisado". A
    // report that enters, leaves, moves or changes state alters the text, and so does a new
    // directory revision; other fields, such as the notes, take no part.
    QString visto = QString::number(m_estado->directorio().revision());
    for (const ReporteEmpresa &r : lista)
        visto += QLatin1Char('|') + r.id + r.estado;
    // Without this test each notice or keystroke that triggers a refresh would delete all the
    // cards, along with any menu open on them.
    if (visto != m_visto) {
        m_visto = visto;
        // Deleting a layout item does not delete its widget, so both are deleted. The stretch at
        // the end has no widget, and deleting the null it returns does nothing.
        while (QLayoutItem *it = m_tarjetas->takeAt(0)) {
            delete it->widget();
            delete it;
        }
        ReportesEstadoEmp *e = m_estado;
        for (const ReporteEmpresa &r : lista) {
            QWidget *t = construirTarjeta(r);
            // A new report slides for an administrator: "Revisado" on the left, "Descartar" on the right.
            if (e->soyAdmin() && r.estado == QLatin1String("nuevo")) {
                // The wrapper takes the card's place in the layout, while the card inside keeps
                // its object name and can still be found by tarjeta.
                auto *d = new TaDeslizarAcciones(
                    t, {{QStringLiteral("Revisado"), QStringLiteral("checkmark.circle"), TaColor::verde(), false,
                         [e, r] { e->ejecutar(AccionReporte::revisado, r); }}},
                    {{QStringLiteral("Descartar"), QStringLiteral("xmark.circle"), TaColor::gris(), false,
                      [e, r] { e->ejecutar(AccionReporte::descartar, r); }}},
                    16, m_tarjetas->parentWidget());
                d->setObjectName(QStringLiteral("emp.rep.deslizar.") + r.id);
                t = d;
            }
            m_tarjetas->addWidget(t);
        }
        // Takes up the spare height so that a few cards stay at the top. The loop above removes it
        // with the rest, so stretches do not pile up.
        m_tarjetas->addStretch(1);
    }
    m_pila->setCurrentWidget(m_pagina);
}

// Keeps one box in step with the two pending questions of the state: it opens when one appears,
// stays while it is pending and closes when both are gone.
void ReportesModuloEmp::refrescarConfirmaciones()
{
    ReportesEstadoEmp *e = m_estado;
    if (!e->confirmarBorrado() && !e->confirmarBaja()) {
        cerrarHojaEmp(m_confirmacion);
        return;
    }
    // If both questions are pending, the removal of the person is the one asked.
    const bool baja = e->confirmarBaja().has_value();
    // A box already open is kept, since refrescar runs many times while the user decides and would
    // otherwise ask again.
    if (m_confirmacion) {
        // The chat's title arrives after the box opened: the sentence fills in where it stands.
        if (!baja && m_confirmacion->informativeText() != e->mensajeBorrado())
            m_confirmacion->setInformativeText(e->mensajeBorrado());
        return;
    }
    confirmarEmp(this, m_confirmacion,
                 {.titulo = baja ? e->tituloBaja() : e->tituloBorrado(),
                  .informativo = baja ? QStringLiteral("Perderá el acceso a la empresa y saldrá del directorio y del organigrama. Su "
                                                       "historial se conserva y puedes reactivarla desde su perfil.")
                                      : e->mensajeBorrado(),
                  .id = QStringLiteral("emp.rep.confirmar"),
                  .si = baja ? QStringLiteral("Dar de baja") : QStringLiteral("Borrar"),
                  .idSi = QStringLiteral("si"),
                  .olvidarAlResponder = true},
                 [e, baja](bool si) {
                     // `baja` was captured when the box opened, so the answer goes to the question
                     // that was on screen even if the state has changed since. A refusal drops the
                     // pending question, or the next refresh would ask it again.
                     if (!si)
                         e->cerrarConfirmaciones();
                     else if (baja)
                         e->bajaConfirmada();
                     else
                         e->borrarConfirmado();
                 });
}
