#pragma once
// The state of the invitation's e-mail field: the chips made from typed or pasted addresses and
// the text still being typed. Typing an address and a space, comma or semicolon makes it a chip;
// pasting a list makes every address in it a chip; a malformed one is a red chip that is never
// sent; the invitation's reply removes the chips that went out or are already in the team and
// marks the others. No two chips hold the same address. Pure value; any thread.
#include "company/directorio/TroceoCorreos.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct CorreosEtiquetas {
    QList<EtiquetaCorreo> etiquetas;
    QString texto;
    friend bool operator==(const CorreosEtiquetas &, const CorreosEtiquetas &) = default;

    // The zero-width space an input method may leave in the field: noise, always removed.
    static constexpr QChar centinela = QChar(0x200B);

    // Each address trimmed and lower-cased, once, as a new chip (red when malformed).
    void agregar(const QStringList &correos);
    void quitar(const QUuid &id);
    // After an edit of `texto` (its value before the edit): a paste becomes chips whole; a typed
    // separator finishes the addresses before it.
    void alCambiar(const QString &antes);
    // Return: the whole text becomes chips; true when something did (or chips already stand).
    bool alIntro();
    // The reply of "enviarInvitacion": sent and already-member chips leave, failed ones are marked
    // to go again, malformed ones turn red; a failed address without a chip gets one.
    void aplicar(const QJsonObject &respuesta);

    // Chips to send (pending and not delivered), in order.
    QStringList paraEnviar() const;
    // What a send would include now: those chips and the new well-formed addresses being typed.
    int cuantasSaldrian() const;
    bool hayRojas() const;
};
