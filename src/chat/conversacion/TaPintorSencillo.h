#pragma once
// The plain row painter: a message as a rounded bubble (the user's own at the right in the
// company colour, others' at the left) with the author's name at the start of a run, the text,
// and the time with the receipt ("Enviando…", "No enviado", a check); day separators as a
// centred pill, the unread divider as a labelled rule, an upload as its file name over a
// progress bar. `medir` lays a row out once per (key, revision, width) and keeps the layout;
// `pintar` draws the kept layout (nothing is measured or wrapped there unless the row was
// never measured). GUI thread only.
#include "chat/TaPintorMensajes.h"

#include <QHash>
#include <QStaticText>
#include <QTextLayout>

#include <memory>

class TaPintorSencillo : public TaPintorMensajes {
public:
    static constexpr double kMargen = 12.16;     // the list's side inset
    static constexpr int kRelleno = 8;           // inside a bubble
    static constexpr int kEspacioRacha = 2;      // between rows of one run
    static constexpr int kEspacioEntreRachas = 8;
    static constexpr int kMaxDisposiciones = 4000;

    // The widest a bubble may be in a list `w` points wide: 0.7 w, within 280…560, and never
    // wider than the list's inner width.
    static int anchoBurbuja(int w);

    QSize medir(const TaFilaMensaje &fila, int ancho) const override;
    void pintar(QPainter &p, const QRect &rect, const TaFilaMensaje &fila,
                const QStyleOptionViewItem &opcion) const override;
    // "burbuja" for a message's bubble, "autor" for its author line, "recibo" for a failed
    // send's receipt (tapping it retries), "subida" for an upload; empty elsewhere.
    QString zona(const TaFilaMensaje &fila, const QRect &rect, QPoint punto) const override;

    // Layouts kept (tests and the benchmark read it).
    int disposiciones() const { return int(m_memo.size()); }

    // The receipt text of a row of the user's own.
    static QString textoRecibo(TaEstadoEnvio envio);
    // The line under a row's text: "editado", the time (as the chat list writes it) and, on the
    // user's own rows, the receipt.
    static QString textoPie(const TaFilaMensaje &fila);

private:
    struct Disposicion {
        QSize tamano;
        QRect burbuja;       // relative to the row's top-left
        QPoint posAutor, posTexto;
        QRect hora;
        QStaticText autor, texto, pieTexto;
        std::shared_ptr<QTextLayout> cuerpo;   // a message's text, wrapped once
        QString pie;         // time and receipt
        QRect miniatura;     // an upload's thumbnail; empty: none
    };
    const Disposicion &disponer(const TaFilaMensaje &fila, int ancho) const;
    Disposicion calcular(const TaFilaMensaje &fila, int ancho) const;

    mutable QHash<QString, Disposicion> m_memo;
};
