#pragma once
// The program's own files in the program directory: the one place that names
// them and builds their paths.

#include "core/services.h"

#include <QString>
#include <QStringList>

inline constexpr char16_t kHistoryFileName[] = u"msnlog.txt";
inline constexpr char16_t kArchiveFileName[] = u"modemlog.bak";
// The history's older lines, moved out of it to keep it within its table.
inline constexpr char16_t kOlderHistoryFileName[] = u"msnlog.old";
inline constexpr char16_t kSetAsideFileName[] = u"msnlog.bak"; // the history a rebuild set aside
inline constexpr char16_t kHelpFileName[] = u"za32daz.HLP";
// Where an earlier version kept the connection open at the end of the modem
// log read last; taken over into the record of the road and removed.
// The one record of the modem log's road: the log being read, how far, and
// what its scan carries over.
inline constexpr char16_t kProgressFileName[] = u"modemlog.pos";
inline constexpr char16_t kLockFileName[] = u".dozu32.lock";

// A file of the program directory by its name.
inline QString programFile(Services& sv, const char16_t* name) {
    return sv.appdir() + QString::fromUtf16(name);
}

inline QString historyFile(Services& sv) {
    return programFile(sv, kHistoryFileName);
}
inline QString olderHistoryFile(Services& sv) {
    return programFile(sv, kOlderHistoryFileName);
}
inline QString archiveFile(Services& sv) {
    return programFile(sv, kArchiveFileName);
}
inline QString setAsideFile(Services& sv) {
    return programFile(sv, kSetAsideFileName);
}
inline QString helpFile(Services& sv) {
    return programFile(sv, kHelpFileName);
}
inline QString progressFile(Services& sv) {
    return programFile(sv, kProgressFileName);
}
// The lock that keeps a second running copy from working on the same files at
// the same time.
inline QString lockFile(Services& sv) {
    return programFile(sv, kLockFileName);
}

// Every file the program keeps in its directory. None of them may be taken for
// an input: a modem log is deleted once archived, and the other program's lines
// strike the history's.
inline QStringList programFiles(Services& sv) {
    return {historyFile(sv), olderHistoryFile(sv), archiveFile(sv), setAsideFile(sv),
            helpFile(sv),    lockFile(sv),         progressFile(sv)};
}
