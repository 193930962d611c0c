#pragma once
// What the new-post composer decides from its draft, apart from its widgets: the types offered,
// why its files hold it back, whether "Publicar" is enabled, the footer's hint, the header's
// subtitle, and whether closing it would lose something (it asks first then). Qt Core only.
#include <QString>
#include <QStringList>

#include <optional>

// What the rules read of the composer now.
struct EstadoComposer {
    QString tipo = QStringLiteral("normal");
    QString titulo;
    QString texto;
    bool conFoto = false;
    int archivos = 0;              // files in the list
    bool archivoConError = false;  // one whose upload ended in an error
    bool archivosPendientes = false;   // one without an upload result yet
    bool dirigida = false;         // "Personas específicas"
    int elegidos = 0;              // people ticked
};

// The type ids offered, in the table's order; "comunicado" only with the right to announce.
QStringList feedTiposComposer(bool puedeComunicados);
// Why the files hold publishing back, or none.
std::optional<QString> feedMotivoArchivos(const EstadoComposer &e);
// "Publicar" enabled: a text (trimmed as the wall trims it on the save, feedTextoPublicado) or a
// photo, and no reason from the files.
bool feedPuedePublicarYa(const EstadoComposer &e);
// The footer's hint: the files' reason, the announcement's, or who will see the post.
QString feedPistaComposer(const EstadoComposer &e);
// "Se publicará en el muro de Norte." ("de la empresa" without a name).
QString feedSubtituloComposer(const QString &empresaNombre);
// Something typed, a photo or a file: closing asks before it is lost.
bool feedComposerConAlgo(const EstadoComposer &e);
