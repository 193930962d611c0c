/*
 * Gives GoogleTest a PrintTo overload per type, which it finds through the type's own namespace
 * when an assertion fails. The record printers hand their fields to impresion::campo, which goes
 * back through GoogleTest's printer, so a QString or date inside a record comes out as it does
 * alone. The overloads are inline because several test sources include this header.
 */
#pragma once
// Readable failure messages: GoogleTest prints Qt values and the model's
// records as text instead of raw bytes.
#include "model/chats/Chat.h"
#include "model/sesion/Empresa.h"
#include "model/mensajes/Mensaje.h"
#include "model/personas/Persona.h"
#include "model/personas/TaIdentidad.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Elements go without quotes: {"a", "b"} prints as [a, b], and so does a single text "a, b".
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

// An invalid date converts to an empty text, so it gets words of its own. Milliseconds are kept
// because two dates may differ in nothing else.
inline void PrintTo(const QDateTime &d, std::ostream *os)
{
    *os << (d.isValid() ? d.toString(Qt::ISODateWithMs).toStdString() : std::string("(fecha inválida)"));
}

namespace impresion {

// The space comes before the name, so fields chain without a separator: an id of a1 adds `
// id="a1"`. PrintToString looks up the overload when the template is instantiated, so types whose
// PrintTo is declared further down work too.
template <typename T>
void campo(std::ostream *os, const char *nombre, const T &v)
{
    *os << ' ' << nombre << '=' << ::testing::PrintToString(v);
}

} // namespace impresion

inline void PrintTo(const TaIdentidadError &e, std::ostream *os)
{
    *os << '{';
    impresion::campo(os, "mensaje", e.mensaje);
    impresion::campo(os, "campo", e.campo);
    impresion::campo(os, "motivo", e.motivo);
    *os << " }";
}

inline void PrintTo(const Persona &p, std::ostream *os)
{
    *os << "Persona{";
    impresion::campo(os, "id", p.id);
    impresion::campo(os, "nombre", p.nombre);
    impresion::campo(os, "fotoUrl", p.fotoUrl);
    impresion::campo(os, "puesto", p.puesto);
    impresion::campo(os, "fondoChat", p.fondoChat);
    impresion::campo(os, "fondoChatFoto", p.fondoChatFoto);
    impresion::campo(os, "handle", p.handle);
    *os << " }";
}

inline void PrintTo(const TaPresencia &p, std::ostream *os)
{
    *os << "TaPresencia{";
    impresion::campo(os, "online", p.online);
    impresion::campo(os, "ultVez", p.ultVez);
    *os << " }";
}

// Kept to one short piece, such as e1:Acme, so that a list of companies stays readable in a
// failure.
inline void PrintTo(const Empresa &e, std::ostream *os) { *os << e.id.toStdString() << ':' << e.nombre.toStdString(); }

// The dots before the closing brace mark a partial print: two chats may compare unequal and still
// print the same. A field that a test needs to see in its failures has to be added here.
inline void PrintTo(const Chat &c, std::ostream *os)
{
    *os << "Chat{";
    impresion::campo(os, "id", c.id);
    impresion::campo(os, "titulo", c.titulo);
    impresion::campo(os, "iniciales", c.iniciales);
    impresion::campo(os, "colorArgb", c.colorArgb);
    impresion::campo(os, "esDirecto", c.esDirecto);
    impresion::campo(os, "otroUid", c.otroUid);
    impresion::campo(os, "miembros", c.miembros);
    impresion::campo(os, "ultimoMensaje", c.ultimoMensaje);
    impresion::campo(os, "ultimoTs", c.ultimoTs);
    impresion::campo(os, "leidoMio", c.leidoMio);
    impresion::campo(os, "fijado", c.fijado);
    impresion::campo(os, "silenciado", c.silenciado);
    impresion::campo(os, "archivado", c.archivado);
    impresion::campo(os, "zumbidoPendiente", c.zumbidoPendiente);
    *os << " ... }";
}

inline void PrintTo(const Mensaje &m, std::ostream *os)
{
    *os << "Mensaje{";
    impresion::campo(os, "id", m.id);
    impresion::campo(os, "tipo", m.tipo);
    impresion::campo(os, "texto", m.texto);
    impresion::campo(os, "autorUid", m.autorUid);
    impresion::campo(os, "autorNombre", m.autorNombre);
    impresion::campo(os, "ts", m.ts);
    impresion::campo(os, "ar", m.ar);
    impresion::campo(os, "duracion", m.duracion);
    impresion::campo(os, "tamano", m.tamano);
    impresion::campo(os, "hilo", m.hilo);
    impresion::campo(os, "confirmadoPor", m.confirmadoPor);
    impresion::campo(os, "previews", m.previews);
    impresion::campo(os, "carpetaId", m.carpetaId);
    impresion::campo(os, "preview", m.preview);
    impresion::campo(os, "ocultoParaMi", m.ocultoParaMi);
    *os << " ... }";
}
