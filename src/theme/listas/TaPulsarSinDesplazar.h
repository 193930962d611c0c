#pragma once
// A row pressed in a list is not scrolled whole into view half a second later.
//
// QAbstractItemView scrolls the row pressed into view after a double click's interval and 100 ms
// more (so a double click is not taken for two clicks), which moves a row cut by the list's edge
// under the pointer, in a frame of its own after the click's. The list installed here keeps still
// under the pointer; the keyboard's current row still scrolls into view. GUI thread only.
class QAbstractItemView;

void taPulsarSinDesplazar(QAbstractItemView *vista);
