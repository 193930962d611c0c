#pragma once
// The rendered form of message texts, kept so that a text shown again is not run through the
// formatting engine again. Keyed by the text (canonically equivalent texts are one key) and its
// tint: `clara` draws links white, `marca(colour)` in the company accent; the colour in `marca`
// only tells renders under different company colours apart. Two generations of at most 300
// renders each: when the young one is full it becomes the old one (the previous old one is
// dropped) and a fresh one starts; a render found in the old generation is copied into the young
// one. Emptied on sign-out and when another account signs in. GUI thread only.
#include "theme/texto/TaMotorFormato.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class AuthModel;

struct TaTintaTextoChat {
    bool clara = false;
    std::optional<qint64> colorMarca;   // only for `marca`

    static TaTintaTextoChat deClara() { return {true, std::nullopt}; }
    static TaTintaTextoChat deMarca(std::optional<qint64> argb) { return {false, argb}; }
    friend bool operator==(const TaTintaTextoChat &a, const TaTintaTextoChat &b)
    {
        return a.clara == b.clara && (a.clara || a.colorMarca == b.colorMarca);
    }
};

class TaMemoTextoRico : public QObject {
    Q_OBJECT
public:
    static constexpr int kTope = 300;

    explicit TaMemoTextoRico(QObject *parent = nullptr);
    static TaMemoTextoRico &compartida();

    // The render of `texto` under `tinta` (a copy).
    TaMotorFormato::TaTextoRico rico(const QString &texto, const TaTintaTextoChat &tinta);
    // Texts run through the engine so far (misses).
    int interpretados() const { return m_interpretados; }
    int enNueva() const { return int(m_nueva.size()); }
    int enVieja() const { return int(m_vieja.size()); }
    // Forgets every render.
    void vaciar();
    // Empties the memo whenever the session's user leaves or changes.
    void seguirSesion(const AuthModel &auth);

private:
    struct Clave {
        QString texto;   // normalized (NFC)
        TaTintaTextoChat tinta;
        friend bool operator==(const Clave &a, const Clave &b) { return a.texto == b.texto && a.tinta == b.tinta; }
        friend size_t qHash(const Clave &c, size_t semilla = 0)
        {
            return qHashMulti(semilla, c.texto, c.tinta.clara, c.tinta.clara ? -1 : c.tinta.colorMarca.value_or(-2));
        }
    };
    void guardar(const TaMotorFormato::TaTextoRico &valor, const Clave &clave);

    QHash<Clave, TaMotorFormato::TaTextoRico> m_nueva;
    QHash<Clave, TaMotorFormato::TaTextoRico> m_vieja;
    int m_interpretados = 0;
};
