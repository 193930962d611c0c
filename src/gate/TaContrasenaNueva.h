#pragma once
// What every form that sets a new password keeps to, so that they read alike: when it may be
// saved (at least 6 user-perceived characters, typed twice the same), the note under the
// repetition and the sentence for each refusal of the service, among them those of a
// password-reset code. The compulsory new-password screen (HojaNuevaContrasena) and the
// account pane's reset sheet (AjustesHojaContrasena) use them. Pure functions.
#include <QString>

namespace auth {
struct AuthError;
}

// Ready to save: at least 6 user-perceived characters, the repetition equal, not working.
bool taContrasenaLista(const QString &nueva, const QString &repite, bool trabajando);
// The note under the repetition while it differs from the password.
QString taTextoContrasenasDistintas();
// The sentence for a failed password change or reset.
QString taMensajeContrasena(const auth::AuthError &e);
