#pragma once
// The notice of files a company attachment editor could not attach: a warning title ("1 archivo
// no se pudo adjuntar", "3 archivos no se pudieron adjuntar"), "Entendido", and one line per
// refused file (its name, ": " and the reason, at most three lines each) on an orange tint. It
// holds no state: "Entendido" calls `onCerrar`, where the caller empties its list; the caller shows
// the notice only while the list is not empty. GUI thread only.
#include "company/comun/ColaAdjuntosEmp.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

class AvisoRechazadosEmp : public QWidget {
    Q_OBJECT
public:
    AvisoRechazadosEmp(const QList<ArchivoRechazadoEmp> &rechazados, std::function<void()> onCerrar,
                       QWidget *parent = nullptr);
    static QString titulo(qsizetype cuantos);
    QString tituloMostrado() const;
    // The lines shown, one per refused file.
    QStringList lineas() const;
    QPushButton *entendido() const { return m_entendido; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLabel *m_titulo = nullptr;
    QPushButton *m_entendido = nullptr;
    QStringList m_lineas;
};
