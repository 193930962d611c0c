#pragma once
// The feed's detail column: what the wall's selection names. Until the post detail and the
// culture sections are built it shows their title: the selected post's author and summary, or
// the chosen culture section, and the wall's invitation when nothing is chosen. GUI thread only.
#include <QWidget>

class FeedModelo;
class TaNoDisponible;

class FeedDetalle : public QWidget {
    Q_OBJECT
public:
    explicit FeedDetalle(FeedModelo &modelo, QWidget *parent = nullptr);
    TaNoDisponible *vista() const { return m_vista; }

private:
    void refrescar();
    FeedModelo &m_modelo;
    TaNoDisponible *m_vista;
};
