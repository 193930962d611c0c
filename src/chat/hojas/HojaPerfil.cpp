/*
 * Shows one directory member in a scrollable sheet and keeps it in step with the database. The
 * constructor and mostrarA both run escuchar and then mostrar: the first attaches a listener to
 * the member's document, the second builds a new content widget from m_miembro, m_jefe and
 * m_cargando. An answer is mapped in the listener's callback, then queued to the sheet, where it
 * is stored and mostrar runs again; a member who reports to somebody gets a second listener for
 * that boss. m_generacion ties answers to the escuchar call that asked for them, so late ones are
 * dropped.
 */
#include "chat/hojas/HojaPerfil.h"

#include "company/directorio/DirectorioEstadoEmp.h"
#include "platform/cliente/Database.h"
#include "theme/controles/TaAvatarCirculo.h"
#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaGradiente.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaIconos.h"
#include "theme/texto/TaTelefono.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The header card: the company's card gradient behind the avatar and the texts.
class TarjetaPerfil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole rect, so the card follows the size its layout gives it; the avatar and the
    // labels are child widgets and paint on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        TaGradiente::rellenar(p, rect(), 16, TaGradiente::paradasCard());
    }
};

// Colours the label through the palette's WindowText, with the opacity as the colour's alpha. The
// text is plain, so angle brackets in a name show as typed. Despite its name, puntos is a size in
// pixels.
QLabel *blanco(const QString &t, int puntos, QFont::Weight peso, double opacidad, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(puntos);
    f.setWeight(peso);
    l->setFont(f);
    QColor c(Qt::white);
    c.setAlphaF(opacidad);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
    return l;
}

// One label carries two fonts, the icon font for the glyph and its own for the text; that is why
// it is rich text and why the text must be escaped. The three-argument arg fills the places in one
// pass, so a "%1" inside the text stays as it is. The accessible name holds the bare text, which
// is what textos returns for a chip instead of the HTML.
QWidget *chip(const QString &simbolo, const QString &texto, QWidget *padre)
{
    auto *w = new QLabel(padre);
    w->setObjectName(QStringLiteral("chip"));
    w->setTextFormat(Qt::RichText);
    w->setText(QStringLiteral("<span style=\"font-family:'%1'\">%2</span>&nbsp;<b>%3</b>")
                   .arg(TaIconos::familia(), TaIconos::glifo(simbolo), texto.toHtmlEscaped()));
    w->setAccessibleName(texto);
    w->setStyleSheet(QStringLiteral("QLabel#chip{color:white;background:rgba(255,255,255,56);border-radius:9px;"
                                    "padding:3px 8px;font-size:10px;}"));
    // Fixed keeps the pill at the size of its content instead of letting the row stretch it.
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return w;
}

QLabel *seccion(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    taEstilo(l, TaEstilo::seccion);
    return l;
}

// Directory values go through here as plain text: markup in a bio is shown, not interpreted, and
// the user can select it with the mouse to copy it.
QLabel *valor(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    taEstilo(l, TaEstilo::cuerpo);
    return l;
}

} // namespace

namespace {

// The name the card shows: the name, else "@" and the handle, else "Sin nombre".
QString nombreEnPerfil(const MiembroDirectorioEmp &m)
{
    if (!m.nombre.isEmpty())
        return m.nombre;
    return m.handle.isEmpty() ? QStringLiteral("Sin nombre") : QStringLiteral("@") + m.handle;
}

} // namespace

// The order matters. The scroll area must exist before mostrar hands it a widget, and escuchar
// must run before mostrar because it clears m_cargando when there is nothing to listen to: the
// first content is then "Sin perfil" rather than a progress bar that no answer would ever replace.
HojaPerfil::HojaPerfil(db::Database *base, const QString &empresaId, const QString &uid, QWidget *parent)
    : HojaMensajeBase(QStringLiteral("hojaPerfil"), QStringLiteral("Perfil"), QString(), parent), m_db(base),
      m_empresaId(empresaId), m_uid(uid)
{
    soloCerrar();
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so long values wrap inside it; with the
    // horizontal bar off, there is no sideways scrolling.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cuerpo()->addWidget(m_area, 1);
    escuchar();
    mostrar();
    taHoja(this, TaHoja::grande);
}

// Moving the generation on makes an answer that still carries the old number stop at its check,
// and removing both registrations ends the listening.
HojaPerfil::~HojaPerfil()
{
    ++m_generacion;
    m_escucha.remove();
    m_escuchaJefe.remove();
}

// A loaded member wins over m_cargando; the flag only tells apart the two states without one,
// waiting for the first answer and answered with nobody.
QString HojaPerfil::fase() const
{
    if (m_miembro)
        return QStringLiteral("perfil");
    return m_cargando ? QStringLiteral("cargando") : QStringLiteral("sinPerfil");
}

// Asking for the member already shown keeps the listeners and the content. Otherwise both records
// are dropped first, so the previous person's data is not shown under the new uid, and m_cargando
// is set before escuchar, which may clear it again.
void HojaPerfil::mostrarA(const QString &uid)
{
    if (uid == m_uid)
        return;
    m_uid = uid;
    m_cargando = true;
    m_miembro.reset();
    m_jefe.reset();
    escuchar();
    mostrar();
}

void HojaPerfil::escuchar()
{
    // Each call opens a new generation. If the sheet listens as 1 and mostrarA raises it to 2, an
    // answer still queued with gen 1 finds 1 != 2 and changes nothing.
    const quint64 gen = ++m_generacion;
    m_escucha.remove();
    m_escuchaJefe.remove();
    const std::string ruta = QStringLiteral("empresas/%1/usuarios/%2").arg(m_empresaId, m_uid).toStdString();
    // Without a database, a company, a uid or a path that parses there is no listener, so the wait
    // ends here and the phase becomes "sinPerfil". The caller runs mostrar afterwards.
    if (!m_db || m_empresaId.isEmpty() || m_uid.isEmpty() || !db::Path::parse(ruta).ok()) {
        m_cargando = false;
        return;
    }
    QPointer<HojaPerfil> yo(this);
    // The callback needs the uid this listener was opened for; m_uid may already name somebody
    // else by the time an answer comes.
    const QString uid = m_uid;
    // The callback itself touches no member of the sheet: it maps the document into a local value,
    // and the queued call stores that value from the event loop of the sheet's thread.
    m_escucha = m_db->document(ruta).addSnapshotListener([yo, gen, uid](const db::Result<db::DocumentSnapshot> &r) {
        std::optional<MiembroDirectorioEmp> m;
        // A failed read and a missing document both leave m empty, so either one ends in the "Sin
        // perfil" content.
        if (r.ok() && r->exists())
            m = MiembroDirectorioEmp::mapear(uid, r->data());
        QMetaObject::invokeMethod(
            yo,
            [yo, gen, m] {
                if (!yo || yo->m_generacion != gen)
                    return;
                // Must be read before m_miembro is replaced below, or the old and the new boss
                // would always compare equal.
                const QString jefeAntes = yo->m_miembro ? yo->m_miembro->reportaA : QString();
                yo->m_cargando = false;
                yo->m_miembro = m;
                const QString jefe = m ? m->reportaA : QString();
                // The boss's listener is renewed only when the boss changes or the member is gone.
                // On the first answer "" becomes, say, "b1" and the listener opens; a later edit
                // of the bio compares "b1" with "b1" and leaves the listener and m_jefe alone.
                if (jefe != jefeAntes || !m) {
                    yo->m_escuchaJefe.remove();
                    yo->m_jefe.reset();
                    const std::string rutaJefe =
                        QStringLiteral("empresas/%1/usuarios/%2").arg(yo->m_empresaId, jefe).toStdString();
                    // A member with no boss, or with one whose id gives no valid path, ends here
                    // with m_jefe empty, and mostrar then builds no link.
                    if (!jefe.isEmpty() && db::Path::parse(rutaJefe).ok()) {
                        QPointer<HojaPerfil> otra = yo;
                        yo->m_escuchaJefe = yo->m_db->document(rutaJefe).addSnapshotListener(
                            [otra, gen, jefe](const db::Result<db::DocumentSnapshot> &rj) {
                                std::optional<MiembroDirectorioEmp> j;
                                if (rj.ok() && rj->exists())
                                    j = MiembroDirectorioEmp::mapear(jefe, rj->data());
                                QMetaObject::invokeMethod(
                                    otra,
                                    [otra, gen, j] {
                                        // The boss's answers carry the generation of the member's
                                        // listener, so moving the sheet to another person drops
                                        // them too.
                                        if (!otra || otra->m_generacion != gen)
                                            return;
                                        otra->m_jefe = j;
                                        otra->mostrar();
                                    },
                                    Qt::QueuedConnection);
                            });
                    }
                }
                // Shows the member without waiting for the boss; the link comes with the boss's
                // own answer, which runs mostrar once more.
                yo->mostrar();
            },
            Qt::QueuedConnection);
    });
}

// Rebuilds everything instead of updating labels in place, so pointers into the old content do not
// outlive a call. It has two endings, one without a member and one with the full profile, and both
// must hand the new widget to m_area and to m_contenido.
void HojaPerfil::mostrar()
{
    if (auto *t = findChild<QLabel *>(QStringLiteral("titulo")))
        t->setText(m_miembro ? m_miembro->nombre : QStringLiteral("Perfil"));
    setWindowTitle(m_miembro && !m_miembro->nombre.isEmpty() ? m_miembro->nombre : QStringLiteral("Perfil"));
    // The old button belongs to the content about to be replaced; enlaceJefe returns null unless a
    // link is built below.
    m_enlaceJefe = nullptr;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("contenidoPerfil"));
    auto *c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    if (!m_miembro) {
        c->addStretch(1);
        if (m_cargando) {
            auto *barra = new QProgressBar(w);
            barra->setObjectName(QStringLiteral("cargando"));
            // An equal minimum and maximum of 0 makes Qt show a busy bar with no percentage.
            barra->setRange(0, 0);
            barra->setMaximumWidth(160);
            c->addWidget(barra, 0, Qt::AlignCenter);
        } else {
            auto *icono = new QLabel(TaIconos::glifo(QStringLiteral("person.crop.circle.badge.questionmark")), w);
            icono->setAlignment(Qt::AlignCenter);
            taEstilo(icono, TaEstilo::cuerpo, TaColor::etiqueta3());
            icono->setFont(TaIconos::fuente(40, true));
            c->addWidget(icono);
            auto *t = new QLabel(QStringLiteral("Sin perfil"), w);
            t->setAlignment(Qt::AlignCenter);
            taEstilo(t, TaEstilo::encabezado);
            c->addWidget(t);
            auto *d = new QLabel(QStringLiteral("Esta persona ya no está en el directorio de la empresa."), w);
            d->setAlignment(Qt::AlignCenter);
            d->setWordWrap(true);
            taEstilo(d, TaEstilo::leyenda2, TaColor::etiqueta2());
            c->addWidget(d);
        }
        c->addStretch(1);
        // The scroll area takes ownership of the new widget and deletes the one it held, so
        // m_contenido has to be moved to the new one straight after.
        m_area->setWidget(w);
        m_contenido = w;
        return;
    }
    const MiembroDirectorioEmp &m = *m_miembro;
    auto *tarjeta = new TarjetaPerfil(w);
    tarjeta->setObjectName(QStringLiteral("tarjeta"));
    auto *ct = new QHBoxLayout(tarjeta);
    ct->setContentsMargins(12, 12, 12, 12);
    ct->setSpacing(12);
    TaDatosAvatar a;
    a.semilla = m.nombre;
    // Initials come from the first two words: "ana maría ruiz" gives "AM" and "Ana" gives "A".
    // Skipping empty parts keeps double spaces from counting as words, and a name with no words
    // gives "?".
    QStringList palabras = m.nombre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < palabras.size() && i < 2; ++i)
        a.iniciales += palabras[i].left(1).toUpper();
    if (a.iniciales.isEmpty())
        a.iniciales = QStringLiteral("?");
    if (!m.fotoUrl.isEmpty())
        a.fotoUrl = m.fotoUrl;
    a.lado = 60;
    a.decorativo = true;
    ct->addWidget(new TaAvatarCirculo(a, tarjeta));
    auto *textos = new QVBoxLayout;
    textos->setSpacing(3);
    auto *nombre = blanco(nombreEnPerfil(m), 15, QFont::DemiBold, 1.0, tarjeta);
    nombre->setObjectName(QStringLiteral("nombre"));
    textos->addWidget(nombre);
    if (!m.handle.isEmpty())
        textos->addWidget(blanco(QStringLiteral("@") + m.handle, 10, QFont::Normal, 0.85, tarjeta));
    if (!m.cargo().isEmpty()) {
        auto *cargo = blanco(m.cargo(), 11, QFont::Normal, 0.9, tarjeta);
        cargo->setWordWrap(true);
        textos->addWidget(cargo);
    }
    auto *chips = new QHBoxLayout;
    chips->setSpacing(5);
    chips->setContentsMargins(0, 2, 0, 0);
    if (m.rol == QLatin1String("admin"))
        chips->addWidget(chip(QStringLiteral("shield.fill"), QStringLiteral("Administrador"), tarjeta));
    const auto [simbolo, estado] = m.estado();
    chips->addWidget(chip(simbolo, estado, tarjeta));
    chips->addStretch(1);
    textos->addLayout(chips);
    ct->addLayout(textos, 1);
    c->addWidget(tarjeta);

    c->addWidget(seccion(QStringLiteral("Contacto"), w));
    auto *contacto = new QFormLayout;
    if (!m.email.isEmpty()) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(valor(m.email, w), 1);
        auto *b = new QToolButton(w);
        b->setObjectName(QStringLiteral("enviarCorreo"));
        b->setAutoRaise(true);
        b->setIcon(TaIconos::icono(QStringLiteral("envelope"), TaColor::marca().actual()));
        b->setToolTip(QStringLiteral("Enviar correo"));
        b->setAccessibleName(QStringLiteral("Enviar correo a ") + m.nombre);
        // The handler copies the address: m refers to the record inside m_miembro, which the next
        // answer replaces.
        connect(b, &QToolButton::clicked, this, [email = m.email] {
            // In strict mode a malformed link gives an invalid URL, and then nothing is opened.
            const QUrl url(TextosDirectorio::enlaceCorreo(email), QUrl::StrictMode);
            if (url.isValid())
                QDesktopServices::openUrl(url);
        });
        fila->addWidget(b);
        contacto->addRow(QStringLiteral("Correo"), fila);
    }
    if (!m.telefono.isEmpty()) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(valor(TaTelefono::bonito(m.telefono), w), 1);
        auto *b = new QToolButton(w);
        b->setObjectName(QStringLiteral("copiarTelefono"));
        b->setAutoRaise(true);
        b->setIcon(TaIconos::icono(QStringLiteral("doc.on.doc"), TaColor::marca().actual()));
        b->setToolTip(QStringLiteral("Copiar teléfono"));
        b->setAccessibleName(QStringLiteral("Copiar teléfono"));
        // The row shows the number formatted by TaTelefono, but the clipboard receives it as the
        // directory stores it.
        connect(b, &QToolButton::clicked, this, [tel = m.telefono] {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(tel);
        });
        fila->addWidget(b);
        contacto->addRow(QStringLiteral("Teléfono"), fila);
    }
    const QString cumple = m.cumpleTexto();
    if (!cumple.isEmpty())
        contacto->addRow(QStringLiteral("Cumpleaños"), valor(cumple, w));
    if (m.email.isEmpty() && m.telefono.isEmpty() && cumple.isEmpty()) {
        auto *sin = new QLabel(QStringLiteral("Sin datos de contacto"), w);
        taEstilo(sin, TaEstilo::cuerpo, TaColor::etiqueta2());
        contacto->addRow(sin);
    }
    c->addLayout(contacto);
    if (!m.bio.isEmpty()) {
        c->addWidget(seccion(QStringLiteral("Acerca de"), w));
        c->addWidget(valor(m.bio, w));
    }
    c->addWidget(seccion(QStringLiteral("Puesto y organigrama"), w));
    auto *org = new QFormLayout;
    // The position has a row even when empty, as "Sin asignar"; the area, department, branch and
    // level rows appear only when they have a value. A level of 3 reads "N3".
    org->addRow(QStringLiteral("Puesto"), valor(m.puesto.isEmpty() ? QStringLiteral("Sin asignar") : m.puesto, w));
    if (!m.area.isEmpty())
        org->addRow(QStringLiteral("Área"), valor(m.area, w));
    if (!m.departamento.isEmpty())
        org->addRow(QStringLiteral("Departamento"), valor(m.departamento, w));
    if (!m.sucursal.isEmpty())
        org->addRow(QStringLiteral("Sucursal"), valor(m.sucursal, w));
    if (m.nivel)
        org->addRow(QStringLiteral("Nivel"), valor(QStringLiteral("N%1").arg(*m.nivel), w));
    // Present only once the boss's document has been read and mapped, so the link has a name to
    // show and an id to go to.
    if (m_jefe) {
        m_enlaceJefe = new QPushButton(TextosDirectorio::textoDeBoton(m_jefe->nombre), w);
        m_enlaceJefe->setObjectName(QStringLiteral("reportaA"));
        m_enlaceJefe->setFlat(true);
        // In a dialog, a push button with autoDefault could be pressed by Enter; this one must be
        // activated on purpose.
        m_enlaceJefe->setAutoDefault(false);
        m_enlaceJefe->setCursor(Qt::PointingHandCursor);
        m_enlaceJefe->setStyleSheet(QStringLiteral("text-align:left;padding:0;color:%1;")
                                        .arg(TaColor::marca().actual().name(QColor::HexArgb)));
        connect(m_enlaceJefe, &QPushButton::clicked, this, [this, id = m_jefe->id] { mostrarA(id); });
        org->addRow(QStringLiteral("Reporta a"), m_enlaceJefe);
    }
    c->addLayout(org);
    c->addStretch(1);
    m_area->setWidget(w);
    m_contenido = w;
}

// Reads the texts back from the widgets, so it reflects the last mostrar. While loading the list
// is empty, since the progress bar is neither a label nor a push button; tool buttons are left out
// as well.
QStringList HojaPerfil::textos() const
{
    QStringList r;
    if (!m_contenido)
        return r;
    for (const QObject *o : m_contenido->findChildren<QObject *>()) {
        if (const auto *l = qobject_cast<const QLabel *>(o); l && !l->text().isEmpty())
            r << (l->accessibleName().isEmpty() ? l->text() : l->accessibleName());
        else if (const auto *b = qobject_cast<const QPushButton *>(o))
            r << b->text();
    }
    return r;
}
