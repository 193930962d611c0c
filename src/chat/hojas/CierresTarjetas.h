#pragma once
// Keeps the close area of the record cards a conversation shows: one VigiaRegistro per card row
// on screen (through the shared RegistrosChat, so a record shown twice is watched once), its
// close state computed with `estadoCierre` and handed to the bubble painter as the row's state
// (TaEstadoFila::cierre), and the message menu's flag written to the record store. The list
// calls `mostrar` for the card rows it shows and `ocultar` for those it no longer shows; a
// click on the row's "cerrarRegistro" zone opens the close sheet (HojasAcciones
// "cerrarRegistro"). GUI thread only.
#include "chat/burbuja/TaDisenoBurbuja.h"
#include "model/mensajes/Mensaje.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class RegistrosChat;
class TaPintorBurbuja;
class VigiaRegistro;

class CierresTarjetas : public QObject {
    Q_OBJECT
public:
    struct Contexto {
        QString empresaId;
        QString chatId;
        QString miUid;
        bool conCerrar = true;                    // the conversation offers closing (gestures on)
        std::function<bool()> apruebaSolicitudes; // the permission gate for approving requests
    };

    CierresTarjetas(RegistrosChat &registros, TaPintorBurbuja &pintor, QObject *parent = nullptr);
    ~CierresTarjetas() override;

    // Another conversation: every watch stops.
    void fijarContexto(Contexto c);
    // A row showing `m` is on screen (again, or with a newer message); rows without a record
    // card are ignored.
    void mostrar(const QString &clave, const Mensaje &m);
    void ocultar(const QString &clave);
    TaCierreTarjeta cierre(const QString &clave) const;
    int vigias() const { return int(m_filas.size()); }

signals:
    // The row's close area changed: measure and paint it again.
    void filaCambio(const QString &clave);

private:
    struct Fila;
    void actualizar(const QString &clave);

    RegistrosChat &m_registros;
    TaPintorBurbuja &m_pintor;
    Contexto m_ctx;
    QHash<QString, std::shared_ptr<Fila>> m_filas;
};
