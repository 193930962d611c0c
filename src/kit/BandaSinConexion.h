#pragma once
// The band a column shows while the service cannot be reached (EstadoConexion): a warning
// symbol and the column's own sentence, on an orange tint; hidden while connected. Without a
// connection state it stays hidden.
#include <QWidget>

class EstadoConexion;
class QLabel;

class BandaSinConexion : public QWidget {
    Q_OBJECT
public:
    BandaSinConexion(const QString &texto, QWidget *parent = nullptr);

    // The state it follows (may be null; not owned).
    void seguir(const EstadoConexion *estado);
    QString texto() const;

private:
    void refrescar();
    void estilar();

    const EstadoConexion *m_estado = nullptr;
    QLabel *m_simbolo = nullptr;
    QLabel *m_texto = nullptr;
};
