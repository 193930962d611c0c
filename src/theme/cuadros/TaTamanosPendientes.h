#pragma once
// A hidden widget laid out as a show would lay it out: the resize it was given while hidden (its
// layout places its children then) is sent now, to it and to every child not hidden on purpose,
// so its geometry, and what its children measure at it, are the ones its first paint will find.
// Used on the columns made ahead of their first show. GUI thread only.
class QWidget;

void taEnviarTamanos(QWidget *w);
