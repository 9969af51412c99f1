/*
 * Answers service calls without a window or a wait for the user: messages are recorded, then
 * written out as text.
 */
#include "app/consoleservices.h"

#include "app/startup.h"

#include <cstdio>
#include <syslog.h>

using namespace Qt::Literals::StringLiterals;

ConsoleServices::ConsoleServices(const QDate& today) : programdir_(platformProgramDir()), today_(today) {}

void ConsoleServices::message(const QString& text, Icon) {
    // Kept before the branch, so messages() also holds the notices sent to the system log.
    messages_.append(text);
    if (noticeToSystemLog_ && isNotice(text)) {
        // One line in the log, its lines joined.
        const QString line = shownMessage(text).split(u'\n').join(u' ').simplified();
        openlog("dozu32", LOG_PID, LOG_USER);
        // The fixed format keeps a percent sign in the text literal.
        syslog(LOG_NOTICE, "%s", line.toUtf8().constData());
        closelog();
        return;
    }
    std::fputs(shownMessage(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

QString ConsoleServices::openFile(const QString&, const QString& startName) {
    return startName;
}

void ConsoleServices::showHelp(const QString&) {}
