#pragma once
// The accessible text of the program's text boxes (and of Qt's own, in its
// file dialog): the text, the cursor, the selection and the attribute runs
// a screen reader builds its line from. Qt of this version reports runs of no
// length for a line edit, so a reader that walks the runs loses the text's
// last character ("202" for 2027); here one run covers the whole text.

class QAccessibleInterface;
class QLineEdit;

QAccessibleInterface* lineEditInterface(QLineEdit* box);
