#pragma once
// A row of checkable push or tool buttons read as a segmented picker: the chosen one in the brand's solid
// colour (deepened until white text on it is readable) with white text, the others as the style
// draws them. The style's own checked look is barely apart from the others on the dark canvas.
// Follows the appearance. GUI thread only.
class QButtonGroup;

void taSegmentosDeMarca(QButtonGroup *grupo);
