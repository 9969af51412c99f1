#pragma once
// The file-open dialog object a window owns while it is open. It keeps the file
// name between uses: the next use starts from the name the last one returned.

#include "core/services.h"

#include <QString>

class CommonDialog {
public:
    QString filter;
    QString fileName;

    // Shows the dialog for opening a file; afterwards `fileName` holds the
    // chosen path, or the name it started with when the user cancelled.
    void showOpen(Services& sv) { fileName = sv.openFile(filter, fileName); }
};
