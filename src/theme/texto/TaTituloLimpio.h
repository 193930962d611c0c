#pragma once
// Plain one-line titles from marked-up texts (the records made from messages
// start with one), and the stripping of light Markdown structure (headings,
// list items, horizontal rules) that posts and comments carry.
//
// Pure and thread-safe; no GUI needed.
#include <QSet>
#include <QString>

// The characters that can begin Markdown structure: "#", "-", "*", "+", "_",
// line feed and carriage return.
const QSet<QChar> &taCaracteresDeEstructura();

// Whether one line is a horizontal rule: three or more of one of "-", "*", "_"
// once every white space is dropped.
bool taEsReglaMarkdown(const QString &linea);

// Drops rules, turns "# Título" headings (one to six "#") into their text and
// "- ", "* ", "+ " items into "• " ones; every line loses the spaces and tabs at
// its ends. A text without any structure character comes back unchanged.
QString taSinEstructuraMarkdown(const QString &texto);

// The text as a plain one-line title: structure and inline markup gone (links
// keep their visible text), tags such as "<b>" turned into spaces, runs of white
// space and line breaks collapsed to one space, no space at either end. Empty
// when the text gives no title.
QString taTituloLimpio(const QString &texto);
