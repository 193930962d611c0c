// The bare window the cold start is compared with (scripts/medir-arranque-frio): Qt Widgets alone,
// a field, a list of 20 rows and a text pane in a 1180 × 780 window. At its first painted frame it
// writes "desnuda: pintada" to standard output, as the app does with TANDELO_MEDIR_ARRANQUE=ventana,
// and goes on running until it is ended (the measurement reads its memory 3 s later as well).
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

class PrimeraPintura : public QObject {
public:
    explicit PrimeraPintura(QWidget *ventana) : m_ventana(ventana) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (m_hecho || evento->type() != QEvent::Paint || !objeto->isWidgetType()
            || static_cast<QWidget *>(objeto)->window() != m_ventana)
            return false;
        m_hecho = true;
        // Once this paint is over and flushed.
        QTimer::singleShot(0, this, [] {
            std::puts("desnuda: pintada");
            std::fflush(stdout);
        });
        return false;
    }

private:
    QWidget *m_ventana;
    bool m_hecho = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Ventana desnuda"));
    auto *capa = new QVBoxLayout(&ventana);
    capa->addWidget(new QLineEdit(&ventana));
    auto *lista = new QListWidget(&ventana);
    for (int i = 1; i <= 20; ++i)
        lista->addItem(QStringLiteral("Fila %1").arg(i));
    capa->addWidget(lista);
    auto *texto = new QTextEdit(&ventana);
    texto->setPlainText(QStringLiteral("Un texto de prueba."));
    capa->addWidget(texto);
    ventana.resize(1180, 780);
    PrimeraPintura pintura(&ventana);
    ventana.show();
    return app.exec();
}
