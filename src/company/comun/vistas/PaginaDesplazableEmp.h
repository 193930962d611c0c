#pragma once
// The scrolling page a company detail or form is laid on: the scroll area without a frame,
// resizing its one body to its width, and on the body a vertical stack. GUI thread only.
#include <QMargins>

class QScrollArea;
class QVBoxLayout;

// Makes `s` such a page: the body's stack has `margenes` and `espacio` between its parts, and is
// returned (the body is its parentWidget()). The caller gives `s` the body: at once for a page that
// fills itself as it goes, or once it is filled for one that is built whole.
QVBoxLayout *paginaDesplazableEmp(QScrollArea *s, const QMargins &margenes, int espacio);
