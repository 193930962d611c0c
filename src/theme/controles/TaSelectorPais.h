#pragma once
// The sheet in which the user picks the country of a phone number: a search
// field, the regions where codes go by SMS, then every region; or, while
// searching, the regions whose name, code or dial code match. Picking a row
// emits `regionElegida` and closes the sheet; "Cancelar" closes it and
// changes nothing. GUI thread only.
#include "theme/texto/TaTelefono.h"

#include <QDialog>

class QLineEdit;
class QListView;
class QStackedWidget;
class QLabel;
class TaModeloPaises;

class TaSelectorPais : public QDialog {
    Q_OBJECT
public:
    TaSelectorPais(const QString &region, bool exigeSms, QWidget *parent = nullptr);
    ~TaSelectorPais() override;

    QString region() const { return m_region; }
    bool exigeSms() const { return m_exigeSms; }

    // The regions that match a search (empty for a blank search): by name or
    // code, case-insensitively, or by the digits of the dial code.
    static QList<TaRegionTelefono> filtradas(const QString &busqueda);

    // For tests and for the keyboard.
    QLineEdit *campoBusqueda() const { return m_busqueda; }
    QListView *lista() const { return m_lista; }
    bool muestraSinResultados() const;
    // The texts of the listed rows, in order: section headers and footers as
    // they read, regions by their code.
    QStringList filas() const;
    // Picks `codigo` as if its row had been clicked.
    void elegir(const QString &codigo);

signals:
    void regionElegida(const QString &codigo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void buscar(const QString &texto);

    QString m_region;
    bool m_exigeSms;
    QLineEdit *m_busqueda = nullptr;
    QListView *m_lista = nullptr;
    QLabel *m_sinResultados = nullptr;
    QStackedWidget *m_pila = nullptr;
    TaModeloPaises *m_modelo = nullptr;
};
