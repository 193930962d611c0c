#pragma once
// A list whose rows look the same with and without the keyboard focus (its delegate draws no focus
// state): taking or losing the focus repaints nothing. Qt's item views repaint themselves whole at
// both (the widget and its viewport), and a transparent list repaints what lies under it as well,
// so a click that moves the focus from one column to another painted both columns again, with the
// same pixels, in the frame that shows what the click changed. What the focus change itself changes
// (Tab into a list with no current row makes one) is still painted. GUI thread only.
class QAbstractItemView;

void taNoRepintarAlEnfocar(QAbstractItemView *lista);
