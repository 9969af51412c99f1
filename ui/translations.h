#pragma once
// Qt's own texts (the buttons of its dialogs, the file dialog's labels) in
// Japanese, like every text of the program's own.

class QCoreApplication;

// Loads Qt's Japanese translations from where Qt keeps its translations and
// installs them in the application; false when they are not there, and Qt's
// texts then stay English.
bool installQtTranslations(QCoreApplication& app);
