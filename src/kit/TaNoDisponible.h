#pragma once
// The content-unavailable view of a column: a large symbol, a title and a description, centred on
// the window canvas; or, built with `espera()`, the spinner shown while there is no company yet.
#include <QWidget>

class QLabel;
class TaSimbolo;

class TaNoDisponible : public QWidget {
    Q_OBJECT
public:
    TaNoDisponible(const QString &titulo, const QString &simbolo, const QString &descripcion, QWidget *parent = nullptr);
    // The spinner on the canvas.
    static TaNoDisponible *espera(QWidget *parent = nullptr);

    QString titulo() const;
    QString descripcion() const;
    bool esEspera() const { return m_espera; }
    void fijar(const QString &titulo, const QString &descripcion);
    // The same, with the symbol above them replaced by `simbolo`.
    void fijar(const QString &titulo, const QString &descripcion, const QString &simbolo);
    QString simbolo() const;

private:
    explicit TaNoDisponible(QWidget *parent);

    TaSimbolo *m_simbolo = nullptr;
    QLabel *m_titulo = nullptr;
    QLabel *m_descripcion = nullptr;
    bool m_espera = false;
};
