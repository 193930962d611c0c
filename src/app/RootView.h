#pragma once
// The window's root content. Until the start-up routing lands it shows the product mark and the
// state of the connection to the service: "Preparando tu espacio…" while it connects, a short
// line once it is ready, and the failure with "Reintentar" when it could not connect.
#include <QPointer>
#include <QWidget>

class ConexionServicio;
class QLabel;
class QStackedLayout;
class TaCargandoFila;
class TaErrorPanel;
class TaLogo;

class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(QWidget *parent = nullptr);

    // Follows a connection's state from now on (it outlives this view, or is null: nothing).
    void seguir(ConexionServicio *conexion);

    QString titulo() const;
    // The line shown now: the waiting text, the ready line or the failure's text.
    QString estado() const;
    // The product mark above the title.
    TaLogo *marca() const { return m_marca; }
    // The failure panel while it shows (its "Reintentar" asks the connection to try again).
    TaErrorPanel *panelError() const;

private:
    void mostrar();

    QPointer<ConexionServicio> m_conexion;
    QStackedLayout *m_paginas = nullptr;
    QWidget *m_inicio = nullptr;
    TaLogo *m_marca = nullptr;
    QLabel *m_titulo = nullptr;
    TaCargandoFila *m_cargando = nullptr;
    QLabel *m_listo = nullptr;
    TaErrorPanel *m_error = nullptr;
};
