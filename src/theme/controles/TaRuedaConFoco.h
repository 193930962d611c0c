#pragma once
// Controls whose value the mouse wheel changes (spin boxes, time and date edits, combo boxes)
// inside a form that scrolls: the wheel changes them only while they have the keyboard focus,
// and otherwise scrolls the form, so scrolling past a row never changes its value. The wheel no
// longer gives them the focus either (a click or Tab does). GUI thread only.
class QWidget;

void taRuedaSoloConFoco(QWidget *control);
