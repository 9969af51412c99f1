/*
 * Keeps each message as given but prints its shownMessage form to standard error as UTF-8; a file
 * request gets its start name back.
 */
#include "app/consoleservices.h"

#include <cstdio>

ConsoleServices::ConsoleServices(const QDate& today) : programdir_(platformProgramDir()), today_(today) {}

void ConsoleServices::message(const QString& text, Icon) {
    messages_.append(text);
    std::fputs(shownMessage(text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

QString ConsoleServices::openFile(const QString&, const QString& startName) {
    return startName;
}

void ConsoleServices::showHelp(const QString&) {}
