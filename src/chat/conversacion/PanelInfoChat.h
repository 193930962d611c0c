#pragma once
// The chat information panel: a column at the right edge of the conversation (300 wide, 280 to
// 400; the conversation's own column narrows beside it) while the "Información" toolbar item or the window's command has
// it on. It shows the chat's name and subtitle, its file groups with their counts and colours,
// its links, pinned and important messages, and the commands that go with them (search,
// threads, a new poll, emptying the chat). Each row asks the conversation to do something
// (`AccionInfo`); rows whose sheet cannot be opened are left out. Counts follow the message
// store. GUI thread only.
#include "chat/TiposChat.h"

#include <QPointer>
#include <QWidget>

class ChatDetailView;
class MessageStore;
class QLabel;
class QPushButton;
class QVBoxLayout;

struct AccionInfo {
    enum class Tipo {
        archivos, verPerfil, buscar, fijados, importantes, hilos, encuestaNueva, programados, carpetas, vaciar,
        encuestas, enlaces,
    };
    Tipo tipo = Tipo::buscar;
    GrupoArchivoChat grupo = GrupoArchivoChat::medios;   // archivos
    QString uid;                                         // verPerfil
};

class PanelInfoChat : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnchoMin = 280;
    static constexpr int kAnchoIdeal = 300;
    static constexpr int kAnchoMax = 400;

    explicit PanelInfoChat(ChatDetailView &vista);

    // Reads the chat and its stores again (texts, counts, which rows show).
    void refrescar();
    // The visible rows' texts, in order (tests, accessibility).
    QStringList filas() const;
    // The row button whose text starts with `texto`, or null.
    QPushButton *fila(const QString &texto) const;
    QLabel *titulo() const { return m_titulo; }
    // A group's members and what the user may do with them (chat/hojas/HojasGrupo.h).
    class SeccionMiembros *miembros() const { return m_miembros; }
    // The panel's width in the conversation now: 300, kept between 280 and 400.
    int ancho() const;
    // The conversation's right margin while the panel shows: its width when the conversation
    // still gets its minimum beside it; none when the panel has to lie over the conversation.
    int margen() const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void colocar();
    void seguirStore();
    void estilarFilas();
    QPushButton *agregarFila(const QString &clave, const AccionInfo &accion, const TaColor &color = {});

    ChatDetailView &m_vista;
    QPointer<MessageStore> m_msgs;
    QLabel *m_titulo = nullptr;
    QLabel *m_subtitulo = nullptr;
    class SeccionMiembros *m_miembros = nullptr;
    QVBoxLayout *m_filas = nullptr;
    QList<QPair<QString, QPushButton *>> m_botones;   // key, button
};
