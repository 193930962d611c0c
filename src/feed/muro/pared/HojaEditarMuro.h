#pragma once
// "Editar publicación" / "Editar comentario": the small sheet in which the text of a post or a
// comment is edited, and the title of a photo post. It stores nothing: each keystroke is handed to
// the caller's working copy (`onTexto`, `onSubtitulo`), "Guardar" calls `onGuardar` and
// "Cancelar" or Escape `onCancelar`, and the sheet then closes. "Guardar" stays disabled while
// the text, trimmed of spaces and tabs (line breaks count), is empty; the title plays no part.
// GUI thread only.
#include "feed/muro/MarcoHojasMuro.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

// Whether the text can be saved: something left once spaces and tabs are trimmed.
bool feedEditarGuardable(const QString &texto);

class FeedEditarSheet : public HojasMuro::HojaMuro {
    Q_OBJECT
public:
    struct Enlaces {
        std::function<void(const QString &)> onTexto;
        std::function<void(const QString &)> onSubtitulo;   // only with the title field
        std::function<void()> onGuardar;
        std::function<void()> onCancelar;
    };
    // `objeto` names the sheet ("hojaEditarPublicacion", "hojaEditarComentario").
    FeedEditarSheet(const QString &objeto, const QString &titulo, const QString &texto, const QString &subtitulo,
                    bool conSubtitulo, Enlaces enlaces, QWidget *parent = nullptr);

    QPlainTextEdit *campoTexto() const { return m_texto; }
    QLineEdit *campoSubtitulo() const { return m_subtitulo; }

    void reject() override;

private:
    void ajustarAlto();

    Enlaces m_enlaces;
    QPlainTextEdit *m_texto = nullptr;
    QLineEdit *m_subtitulo = nullptr;
    bool m_hecho = false;
};
