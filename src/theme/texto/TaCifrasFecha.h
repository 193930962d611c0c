#pragma once
// Date and time fields (QDateTimeEdit, QTimeEdit, QDateEdit) whose numbers can be typed over.
// Qt's field inserts a typed digit at the cursor and refuses it when the section under the cursor
// is already full, so after a click into "15:30" typing "09" changed nothing and only the arrow
// keys moved the time. Here a click that places the cursor (no drag, no selection) selects the
// whole section under it, as Tab does: typed digits replace it, and the field goes on from there
// as Qt's own (the second digit, the next section). GUI thread only.
class QDateTimeEdit;

void taCifrasSobreLaSeccion(QDateTimeEdit *campo);
