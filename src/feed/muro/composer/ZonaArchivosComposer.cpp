/*
 * Turns the attachment list into rows and the user's gestures into calls on that list. Drops and
 * row buttons act on the list or its files, the list's cambio signal leads to refrescar, and
 * refrescar brings rows, buttons and notice into line with it. The zone keeps no file state of its
 * own beyond the rows, so a change made elsewhere shows up the same way. The list is held as a
 * plain pointer and must outlive the zone.
 */
#include "feed/muro/composer/ZonaArchivosComposer.h"

#include "feed/FeedAdjuntosMuro.h"
#include "feed/muro/composer/HojasMuro.h"
#include "feed/muro/composer/ZonaFotoComposer.h"

#include "theme/color/TaColor.h"
#include "theme/texto/TaEstilo.h"
#include "theme/color/TaIconos.h"
#include "theme/controles/TaSoltarArchivos.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ZonaArchivosComposer::ZonaArchivosComposer(FeedAdjuntosMuro *adjuntos, std::function<QString()> empresaId, QWidget *parent)
    : QWidget(parent), m_adjuntos(adjuntos), m_empresaId(std::move(empresaId))
{
    setObjectName(QStringLiteral("zonaArchivos"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    m_filas = new QWidget(this);
    m_filas->setObjectName(QStringLiteral("archivos"));
    m_cajaFilas = new QVBoxLayout(m_filas);
    m_cajaFilas->setContentsMargins(0, 0, 0, 0);
    m_cajaFilas->setSpacing(8);
    v->addWidget(m_filas);

    auto *vacia = new BotonSoltarComposer(QStringLiteral("soltarArchivos"), QStringLiteral("paperclip"), 20, 4,
                                           QStringLiteral("Elegir o soltar archivos"),
                                           QStringLiteral("Arrastra archivos aquí o pulsa para elegirlos"), QString(), this);
    m_soltar = vacia;
    // onElegir is looked up at the click, so the owner can assign it after construction; until
    // then a click does nothing.
    connect(vacia, &QAbstractButton::clicked, this, [this] {
        if (onElegir)
            onElegir();
    });
    TaSoltarArchivos::aplicar(vacia, true, QStringLiteral("Suelta los archivos aquí"), 16, false,
                              [this](const QList<QUrl> &urls) { soltar(TaSoltarArchivos::rutasLocales(urls)); });
    v->addWidget(vacia);

    m_mas = new QPushButton(TaIconos::icono(QStringLiteral("paperclip"), TaColor::marca().actual(), 16),
                            QStringLiteral("Adjuntar más archivos…"), this);
    m_mas->setObjectName(QStringLiteral("adjuntar"));
    m_mas->setToolTip(QStringLiteral("Elegir más archivos de cualquier tipo"));
    m_mas->setAutoDefault(false);
    connect(m_mas, &QPushButton::clicked, this, [this] {
        if (onElegir)
            onElegir();
    });
    v->addWidget(m_mas, 0, Qt::AlignLeft);

    m_aviso = taEtiqueta(QString(), TaEstilo::nota, TaColor::naranja(), this);
    m_aviso->setObjectName(QStringLiteral("avisoArchivos"));
    m_aviso->setWordWrap(true);
    v->addWidget(m_aviso);

    // The whole zone takes a drop once a file is listed; before that the dashed zone does.
    m_destino = TaSoltarArchivos::aplicar(this, false, QStringLiteral("Suelta los archivos aquí"), 12, false,
                                          [this](const QList<QUrl> &urls) { soltar(TaSoltarArchivos::rutasLocales(urls)); });
    connect(m_adjuntos, &FeedAdjuntosMuro::cambio, this, &ZonaArchivosComposer::refrescar);
    // cambio only tells of later changes, so the files already listed are drawn here. It must stay
    // last, because refrescar uses every widget and the drop target made above.
    refrescar();
}

void ZonaArchivosComposer::soltar(const QStringList &rutas)
{
    // Calling an empty std::function would throw, hence the check before asking for the company.
    m_adjuntos->agregar(rutas, m_empresaId ? m_empresaId() : QString());
}

void ZonaArchivosComposer::refrescar()
{
    const QList<std::shared_ptr<FeedArchivoMuro>> &lista = m_adjuntos->archivos();
    // One row per file, kept while its file stays (a click under way is not lost to a refresh).
    QList<FeedFilaArchivoSubiendo *> filas = m_filas->findChildren<FeedFilaArchivoSubiendo *>(Qt::FindDirectChildrenOnly);
    // deleteLater leaves the row a child of m_filas until the event loop runs, which matters
    // because this may run inside that row's own button click. The "quitada" mark keeps a second
    // refresh in between from taking it for a live row.
    for (FeedFilaArchivoSubiendo *f : filas)
        if (f->property("quitada").toBool() || !lista.contains(f->archivo())) {
            m_cajaFilas->removeWidget(f);
            f->setProperty("quitada", true);
            f->hide();
            f->deleteLater();
        }
    for (int i = 0; i < lista.size(); ++i) {
        const std::shared_ptr<FeedArchivoMuro> &a = lista.at(i);
        // Rows are matched by the file object, not its name, so two files with the same name keep
        // separate rows. A file removed and added again before its old row is deleted gets a new
        // one.
        auto it = std::find_if(filas.begin(), filas.end(),
                               [&](FeedFilaArchivoSubiendo *f) { return f->archivo() == a && !f->property("quitada").toBool(); });
        if (it != filas.end()) {
            (*it)->refrescar();
            continue;
        }
        const std::weak_ptr<FeedArchivoMuro> debil = a;
        auto *fila = new FeedFilaArchivoSubiendo(
            a,
            [this, debil] {
                const auto x = debil.lock();
                // Checked again at the click, since the post may have been published or the file's
                // state changed after the row was drawn.
                if (x && !m_adjuntos->publicado() && x->puedeReintentar())
                    x->subir(m_empresaId ? m_empresaId() : QString());
            },
            [this, debil] {
                if (const auto x = debil.lock())
                    m_adjuntos->quitar(x);
            },
            m_filas);
        // Earlier files already have their rows in place and removed rows have left the layout, so
        // the list index is also the layout index. With A and C kept and D added last, D goes in
        // at 2.
        m_cajaFilas->insertWidget(i, fila);
        fila->show();   // now, not on the layout's next turn: the row is there as its file is
    }
    const bool conArchivos = !lista.isEmpty();
    m_filas->setVisible(conArchivos);
    m_soltar->setVisible(!conArchivos);
    m_mas->setVisible(conArchivos);
    m_destino->setActivo(conArchivos);
    m_aviso->setText(m_adjuntos->aviso().value_or(QString()));
    m_aviso->setVisible(m_adjuntos->aviso().has_value());
}
