/*
 * Builds the about pane from fixed texts, the build's version and four values read through the
 * model: the session e-mail, the company id, the user id and the service name. firma() joins those
 * four, and construir() lays out the hero card, support, legal pages, application facts and
 * closing line. Links leave through the replaceable abrirUrl, which the constructor sets before
 * the first refrescar(). The hero, the version row and the closing line take the version from the
 * same build macros, so they agree.
 */
#include "settings/aplicacion/AjustesAcercaPane.h"

#include "settings/piezas/AjustesAyudas.h"
#include "settings/piezas/AjustesBuscador.h"
#include "settings/AjustesDetalle.h"
#include "settings/piezas/AjustesEstados.h"
#include "settings/piezas/AjustesFormulario.h"
#include "settings/AjustesModelo.h"
#include "settings/AjustesVersion.h"

#include "gate/TaEnlaces.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaLogo.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The hero's icon: the logo for dark surfaces, else the app's icon, else a drawn tile.
class IconoApp : public QWidget {
public:
    IconoApp()
    {
        setFixedSize(46, 46);
        // The empty name gives screen readers nothing to announce for the icon; the app's name
        // stands beside it as text.
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage logo = TaLogo::sobreOscuro();
        if (!logo.isNull()) {
            // Fits the logo inside the square without distorting it, then centres it: a 200 x 100
            // logo becomes 46 x 23 and is drawn at x 0, y 11, since (46 - 23) / 2 drops the
            // fraction.
            const QSize s = logo.size().scaled(size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), logo);
            return;
        }
        // Tried only when the logo is null. If the application has no window icon either, the tile
        // below fills the space.
        const QIcon icono = QApplication::windowIcon();
        if (!icono.isNull()) {
            icono.paint(&p, rect());
            return;
        }
        // The colour of the card's texts with its alpha set to 0.2, so the brand background shows
        // through the tile.
        QColor fondo = AjustesTono::onMarca().actual();
        fondo.setAlphaF(0.2);
        p.setPen(Qt::NoPen);
        p.setBrush(fondo);
        p.drawRoundedRect(rect(), 10.64, 10.64);
    }
};

QUrl urlLegal(const char *ruta) { return ajustesPaginaLegal(QString::fromUtf8(ruta)); }

} // namespace

// Each part falls back by itself: "1.2" with an empty build gives "1.2 (0)", and two empty parts
// give "0 (0)".
QString ajustesVersionDe(const QString &corta, const QString &build)
{
    return (corta.isEmpty() ? QStringLiteral("0") : corta) + QStringLiteral(" (") + (build.isEmpty() ? QStringLiteral("0") : build) +
           QStringLiteral(")");
}

QString ajustesVersionApp()
{
    // QStringLiteral needs a string literal, so both macros must expand to quoted text, even when
    // it is empty.
    static const QString v = ajustesVersionDe(QStringLiteral(TANDELO_VERSION_CORTA), QStringLiteral(TANDELO_BUILD));
    return v;
}

QString ajustesVersionCorta()
{
    return QStringLiteral(TANDELO_VERSION_CORTA).isEmpty() ? QStringLiteral("0") : QStringLiteral(TANDELO_VERSION_CORTA);
}

// The hero card and the closing line both take this text, so they can't differ.
QString ajustesHechoEn()
{
    return QStringLiteral("Hecho en Guadalajara 🇲🇽");
}

AjustesAcercaPane::AjustesAcercaPane(AjustesModelo &modelo, QWidget *parent) : AjustesPanel(parent), m_modelo(modelo)
{
    setObjectName(QStringLiteral("panelAcercaDe"));
    // The rows look abrirUrl up at click time, so replacing it later takes effect without
    // rebuilding the pane.
    abrirUrl = [](const QUrl &u) { QDesktopServices::openUrl(u); };
    // The session e-mail comes from the store, so its cambio has to refresh the pane; otherwise
    // the "Sesión" row would keep the old address.
    connect(&m_modelo.store(), &AjustesStore::cambio, this, &AjustesAcercaPane::refrescar);
    refrescar();
}

QString AjustesAcercaPane::firma() const
{
    // The separators keep neighbouring values apart, so "a" with "bc" and "ab" with "c" give
    // different texts. proyecto is a plain field with no signal of its own, so a new value is
    // noticed only at the next refrescar().
    return m_modelo.store().correoSesion() + QLatin1Char('|') + m_modelo.empresaId() + QLatin1Char('|') + m_modelo.miUid() + QLatin1Char('|') +
           m_modelo.proyecto;
}

QWidget *AjustesAcercaPane::construir()
{
    auto *form = new AjustesFormulario;
    const TaColor pie = AjustesTono::etiqueta2();
    // The rows' callbacks hold copies of this lambda, since the local one is gone once construir()
    // returns. With an invalid URL or an empty abrirUrl a click does nothing.
    auto abrir = [this](const QUrl &u) {
        if (u.isValid() && abrirUrl)
            abrirUrl(u);
    };

    PuertaSeccion *hero = form->agregarSeccion(nullptr, false);
    hero->setObjectName(QStringLiteral("seccionHero"));
    auto *tarjeta = new AjustesFondoMarca(16);
    auto *h = new QHBoxLayout(tarjeta);
    h->setContentsMargins(12, 12, 12, 12);
    h->setSpacing(12);
    h->addWidget(new IconoApp);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(taEtiqueta(QStringLiteral("Tandelo"), TaEstilo::titulo2, AjustesTono::onMarca(), tarjeta));
    QLabel *version = taEtiqueta(QStringLiteral("Versión ") + ajustesVersionApp() + QStringLiteral(" · ") + QStringLiteral("Linux") +
                                     QStringLiteral(" nativo"),
                                 TaEstilo::subencabezado, AjustesTono::onMarca(), tarjeta);
    version->setObjectName(QStringLiteral("versionHero"));
    // Both lines wrap in a narrow window rather than push the card past the column's edge.
    version->setWordWrap(true);
    textos->addWidget(version);
    // The stretch of 1 hands the texts the width that the icon and the label on the right don't
    // use.
    h->addLayout(textos, 1);
    h->addSpacing(6);
    QLabel *hecho = taEtiqueta(ajustesHechoEn(), TaEstilo::subencabezado, AjustesTono::onMarca(), tarjeta);
    hecho->setWordWrap(true);
    hecho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(hecho);
    // The wrapper adds 3 pixels above and below the card. The card's own layout margins lie inside
    // its background and could not space it from its surroundings.
    auto *marco = new QWidget;
    auto *m = new QVBoxLayout(marco);
    m->setContentsMargins(0, 3, 0, 3);
    m->addWidget(tarjeta);
    hero->agregarFila(marco);

    PuertaSeccion *soporte = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Soporte")));
    soporte->setObjectName(QStringLiteral("seccionSoporte"));
    // The mail link is composed on the click, so it carries the company and user ids the model
    // holds then, not those from when the row was built.
    auto *contacto = new AjustesFilaAccion(QStringLiteral("bubble.left.and.bubble.right.fill"), AjustesTono::marca(), QStringLiteral("Soporte y contacto"),
                                           QStringLiteral("Escríbenos con el contexto ya prellenado"), std::nullopt, false, false,
                                           [this, abrir] { abrir(QUrl(ajustesMailtoSoporte(m_modelo.empresaId(), m_modelo.miUid()))); });
    contacto->setObjectName(QStringLiteral("soporteContacto"));
    soporte->agregarFila(contacto);
    soporte->agregarFila(new AjustesFilaCopiable(QStringLiteral("envelope.fill"), AjustesTono::cian(), QStringLiteral("Correo de soporte"),
                                                 ajustesCorreoSoporte(), false));
    soporte->pie()->addWidget(new AjustesPie(QStringLiteral("Soporte responde a ") + ajustesCorreoSoporte() +
                                                 QStringLiteral(". Los reportes de contenido se revisan en un máximo de 24 horas."),
                                             std::nullopt, pie));

    PuertaSeccion *legal = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Legal")));
    legal->setObjectName(QStringLiteral("seccionLegal"));
    // The address is also built on the click, and goes through abrir, so an invalid one opens
    // nothing.
    auto *terminos = new AjustesFilaAccion(QStringLiteral("doc.text.fill"), AjustesTono::azul(), QStringLiteral("Términos y Condiciones"), std::nullopt,
                                           std::nullopt, false, true, [abrir] { abrir(urlLegal("/legal/terminos/app/")); });
    terminos->setObjectName(QStringLiteral("terminos"));
    legal->agregarFila(terminos);
    auto *privacidad = new AjustesFilaAccion(QStringLiteral("lock.shield.fill"), AjustesTono::verde(), QStringLiteral("Aviso de Privacidad"), std::nullopt,
                                             std::nullopt, false, true, [abrir] { abrir(urlLegal("/legal/privacidad/app/")); });
    privacidad->setObjectName(QStringLiteral("privacidad"));
    legal->agregarFila(privacidad);
    legal->pie()->addWidget(new AjustesPie(QStringLiteral("Se abren en tu navegador (") + kAjustesDominioWeb + QStringLiteral(")."), std::nullopt, pie));

    PuertaSeccion *app = form->agregarSeccion(new AjustesCabeceraSeccion(QStringLiteral("Aplicación")));
    app->setObjectName(QStringLiteral("seccionAplicacion"));
    auto *v = new AjustesFilaValor(QStringLiteral("number.circle.fill"), AjustesTono::marca(), QStringLiteral("Versión"), std::nullopt, ajustesVersionApp(), 1);
    v->setObjectName(QStringLiteral("filaVersion"));
    app->agregarFila(v);
    // qVersion() reports the Qt library loaded at run time, which can differ from the one the
    // program was built against.
    app->agregarFila(new AjustesFilaValor(QStringLiteral("laptopcomputer"), AjustesTono::gris(), QStringLiteral("Cliente"), std::nullopt,
                                          QStringLiteral("Tandelo nativo · Linux · Qt ") + QString::fromLatin1(qVersion()), 2));
    // An empty value is shown as a dash, here and in the session row below, so neither row is left
    // without a value.
    auto *proyecto = new AjustesFilaValor(QStringLiteral("server.rack"), AjustesTono::naranja(), QStringLiteral("Proyecto"), std::nullopt,
                                          m_modelo.proyecto.isEmpty() ? QStringLiteral("—") : m_modelo.proyecto, 2);
    proyecto->setObjectName(QStringLiteral("filaProyecto"));
    app->agregarFila(proyecto);
    auto *sesion = new AjustesFilaValor(QStringLiteral("person.crop.circle.fill"), AjustesTono::morado(), QStringLiteral("Sesión"), std::nullopt,
                                        m_modelo.store().correoSesion().isEmpty() ? QStringLiteral("—") : m_modelo.store().correoSesion(), 1);
    sesion->setObjectName(QStringLiteral("filaSesion"));
    app->agregarFila(sesion);

    PuertaSeccion *cierre = form->agregarSeccion(nullptr, false);
    cierre->setObjectName(QStringLiteral("seccionCierre"));
    // The build's version here too, never a number typed by hand: one version on the whole pane.
    QLabel *linea = taEtiqueta(QStringLiteral("Tandelo ") + ajustesVersionCorta() + QStringLiteral(" (Beta) · ") + ajustesHechoEn(), TaEstilo::nota, AjustesTono::etiqueta2(), cierre);
    linea->setObjectName(QStringLiteral("lineaCierre"));
    linea->setAlignment(Qt::AlignHCenter);
    linea->setWordWrap(true);   // two lines in a narrow window rather than past its edge
    cierre->agregarFila(linea);
    return form;
}
