#include "work/editores/MarcoEditorTrabajo.h"

#include "work/editores/PiezasEditor.h"
#include "work/kit/PieHojaTrabajo.h"
#include "work/kit/TarjetasTrabajo.h"

#include "theme/texto/TaEstilo.h"
#include "theme/controles/TaHoja.h"
#include "theme/color/TaLienzo.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

MarcoEditorTrabajo::MarcoEditorTrabajo(const QString &nombre, const QString &accion, QWidget *parent) : QDialog(parent)
{
    setObjectName(nombre);
    taHojaDeVentana(this);
    taLienzo(this);
    m_raiz = new QVBoxLayout(this);
    m_raiz->setContentsMargins(0, 0, 0, 0);
    m_raiz->setSpacing(0);
    m_cuerpo = new CuerpoHojaTrabajo(this);
    m_cuerpo->setVerticalScrollBar(new BarraDesplazamientoEditor);
    m_raiz->addWidget(m_cuerpo, 1);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("errorHoja"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 6, 16, 0);
    taEstilo(m_error, TaEstilo::nota, TaColor::rojo());
    m_error->hide();
    m_raiz->addWidget(m_error);
    m_pie = new PieHojaTrabajo(accion, false, [this] { cancelar(); }, [this] {
        if (m_pie->aceptar()->isEnabled())
            aceptar();
    }, this);
    m_raiz->addWidget(m_pie);
}

void MarcoEditorTrabajo::iniciar(TaHoja tamano)
{
    m_tamano = tamano;
    reconstruir();
    taHoja(this, tamano);
}

void MarcoEditorTrabajo::mostrarError(const QString &texto)
{
    m_error->setText(texto);
    m_error->show();
}

void MarcoEditorTrabajo::habilitar(bool si)
{
    m_pie->setHabilitado(si);
}

void MarcoEditorTrabajo::programarReconstruir()
{
    if (m_pendiente)
        return;
    m_pendiente = true;
    QTimer::singleShot(0, this, [this] {
        if (m_pendiente)
            reconstruir();
    });
}

void MarcoEditorTrabajo::reconstruir()
{
    m_pendiente = false;
    const QString foco = nombreDelFoco(this);
    // Where the caret was in the focused field: the field made again takes it back.
    int caret = -1;
    if (auto *l = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        caret = l->cursorPosition();
    else if (auto *a = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
        caret = a->textCursor().position();
    const int desplazado = m_cuerpo->verticalScrollBar()->value();
    const DatosCabecera datos = cabecera();
    if (!m_cabecera || !(datos == m_datosCabecera)) {
        m_datosCabecera = datos;
        setWindowTitle(datos.titulo);
        auto *c = new CabeceraHojaTrabajo(datos.titulo, datos.subtitulo, datos.icono, datos.color, this);
        if (m_cabecera) {
            m_raiz->replaceWidget(m_cabecera, c);
            m_cabecera->hide();
            m_cabecera->setParent(nullptr);
            m_cabecera->deleteLater();
        } else {
            m_raiz->insertWidget(0, c);
        }
        m_cabecera = c;
        // A widget added to a shown dialog stays hidden until shown (the groups below do the same).
        c->show();
    }
    auto *nuevos = new QWidget;
    nuevos->setObjectName(QStringLiteral("gruposEditor"));
    auto *v = new QVBoxLayout(nuevos);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    const bool primera = !construido();
    m_diferidos.clear();
    const QList<FabricaGrupo> fabricas = fabricasGrupos();
    if (fabricas.isEmpty()) {
        for (QWidget *g : grupos())
            v->addWidget(g);
    } else {
        // The first frame: groups until the sheet's opening height is filled (the body is
        // shorter than the sheet, so the estimate errs on building one more).
        const int alto = std::max(height(), taMarcoHoja(m_tamano).ideal.height());
        int lleno = 0;
        for (qsizetype i = 0; i < fabricas.size(); ++i) {
            if (primera && lleno >= alto) {
                m_diferidos = fabricas.mid(i);
                break;
            }
            QWidget *g = fabricas[i]();
            v->addWidget(g);
            if (primera)
                lleno += g->sizeHint().height() + v->spacing();
        }
    }
    QWidget *viejos = m_grupos;
    m_grupos = nuevos;
    m_cuerpo->agregar(nuevos);
    nuevos->show();
    if (viejos) {
        // Out of the tree at once (nothing finds the old controls), deleted on the next turn.
        viejos->hide();
        viejos->setParent(nullptr);
        viejos->deleteLater();
    }
    m_cuerpo->widget()->layout()->activate();
    if (!primera && isVisible())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);   // the scroll area's height too
    if (!foco.isEmpty()) {
        devolverFoco(nuevos, foco);
        if (auto *l = nuevos->findChild<QLineEdit *>(foco); l && caret >= 0) {
            l->deselect();
            l->setCursorPosition(caret);
        } else if (auto *a = findChild<QPlainTextEdit *>(foco); a && caret >= 0) {
            QTextCursor c = a->textCursor();
            c.setPosition(std::min(caret, int(a->document()->characterCount()) - 1));
            a->setTextCursor(c);
        }
    }
    m_cuerpo->verticalScrollBar()->setValue(desplazado);
}

bool MarcoEditorTrabajo::event(QEvent *evento)
{
    // The first frame is being painted: the groups below it are made on the next turn.
    if (evento->type() == QEvent::Paint && !m_diferidos.isEmpty() && !m_completarPedido) {
        m_completarPedido = true;
        QMetaObject::invokeMethod(this, [this] { completarGrupos(); }, Qt::QueuedConnection);
    }
    return QDialog::event(evento);
}

void MarcoEditorTrabajo::completarGrupos()
{
    m_completarPedido = false;
    if (m_diferidos.isEmpty() || !m_grupos)
        return;
    const QList<FabricaGrupo> fabricas = std::exchange(m_diferidos, {});
    auto *v = static_cast<QVBoxLayout *>(m_grupos->layout());
    for (const FabricaGrupo &f : fabricas) {
        QWidget *g = f();
        v->addWidget(g);
        g->show();   // added to a shown parent
    }
    // Laid out now, the body's height and its scroll range with it (not only before the next paint).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}
