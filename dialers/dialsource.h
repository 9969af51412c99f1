#pragma once
// Where a connection's number is found when the hooks write its dial: the
// chat script pppd dialled with, or NetworkManager's keyfile of the
// connection, which also tells whether it is dial-up at all. All of them are
// the system's files, read as UTF-8.

#include <QString>
#include <QStringList>

// The words of a pppd options file: blanks separate them, "#" begins a
// comment, single or double quotes hold blanks, a backslash takes the next
// character as it is.
QStringList optionWords(const QString& text);

// The words of a shell command line, as /bin/sh splits a simple command.
QStringList shellWords(const QString& text);

// The tokens of a chat script: blanks separate them, quotes hold blanks and
// are dropped, a line beginning with "#" is a comment. Escapes stay as they
// are written; chat reads them in each string.
QStringList chatTokens(const QString& text);

// The dial string of the first string a chat script sends that is a dial
// command ("ATD", "ATDT" or "ATDP" and the number), with \T and \U replaced by
// the phone numbers given to chat.
QString chatDialString(const QStringList& tokens, const QString& phone, const QString& phone2);

// The dial string of pppd's peer options file: its (last) `connect` command
// runs chat with a script file (-f) or with the script in its arguments.
QString peerDialString(const QString& peerFile, QString& why);

// A NetworkManager connection as its keyfile tells it, from one read: whether
// it is dial-up, billed by time (`type` gsm or cdma of [connection], or
// bluetooth with `type` dun of [bluetooth]), and the `number` of its [gsm] or
// [cdma] setting.
struct KeyfileConnection {
    bool read = false; // the keyfile could be read; `why` says so otherwise
    bool dialup = false;
    QString number; // a dial string, or empty
    // Why there is no number. Empty for a connection without one, which is
    // no fault: mobile broadband through ModemManager needs none.
    QString why;
};
KeyfileConnection readKeyfile(const QString& keyfile);
