/*
 * Answers a text from the young generation, then from the old one, and runs the formatting engine
 * when neither has it. Old hits and new renders both enter through `guardar`, where the
 * generations turn over.
 */
#include "chat/TaMemoTextoRico.h"

#include "model/sesion/AuthModel.h"
#include "theme/color/TaColor.h"

TaMemoTextoRico::TaMemoTextoRico(QObject *parent) : QObject(parent) {}

TaMemoTextoRico &TaMemoTextoRico::compartida()
{
    static TaMemoTextoRico *unica = new TaMemoTextoRico;   // lives until the process ends
    return *unica;
}

TaMotorFormato::TaTextoRico TaMemoTextoRico::rico(const QString &texto, const TaTintaTextoChat &tinta)
{
    // The key holds the normalized text while the engine gets `texto` as passed, so the first
    // spelling rendered serves its equivalents too.
    const Clave clave{texto.normalized(QString::NormalizationForm_C), tinta};
    if (const auto it = m_nueva.constFind(clave); it != m_nueva.constEnd())
        return *it;
    if (const auto it = m_vieja.constFind(clave); it != m_vieja.constEnd()) {
        const TaMotorFormato::TaTextoRico valor = *it;   // the swap may drop `vieja`
        guardar(valor, clave);
        return valor;
    }
    TaMotorFormato::TaEstiloFormato estilo;
    estilo.acento = tinta.clara ? taDinamico(0xFFFFFFFF, 0xFFFFFFFF) : TaColor::marca();
    estilo.titulos = true;
    const TaMotorFormato::TaTextoRico valor = TaMotorFormato::rico(texto, estilo);
    ++m_interpretados;
    guardar(valor, clave);
    return valor;
}

void TaMemoTextoRico::guardar(const TaMotorFormato::TaTextoRico &valor, const Clave &clave)
{
    if (m_nueva.size() >= kTope) {
        m_vieja = std::move(m_nueva);
        // A moved-from hash has no guaranteed contents, so it is set empty before the insert that
        // follows.
        m_nueva = {};
    }
    m_nueva.insert(clave, valor);
}

void TaMemoTextoRico::vaciar()
{
    // `m_interpretados` is left alone: it keeps counting across sign-outs.
    m_nueva.clear();
    m_vieja.clear();
}

void TaMemoTextoRico::seguirSesion(const AuthModel &auth)
{
    auth.alDejarUsuario(this, [this] { vaciar(); });
}
