/*
 * Sorts pppd's links by text alone, the tty's name and the words of the peer's options; no device
 * is opened. Either test can rule a link out, and what is not known, a missing tty or an
 * unreadable options file, rules nothing out.
 */
#include "dialers/dialup.h"

#include "dialers/dialsource.h"

#include "core/files.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

bool isDialupTty(const QString& tty) {
    // Five characters is "/dev/" with no name after it, and "/../" could lead out of /dev.
    if (!tty.startsWith(u"/dev/"_s) || tty.size() == 5 || tty.contains(u"/../"_s))
        return false;
    // Unix98 pseudo-terminals and their master, and the old BSD ones
    // (ttyp0, ptyp0 ... ttye9), which is what pptp and l2tp run pppd on.
    static const QRegularExpression pty(u"^/dev/(pts/.*|ptmx|(tty|pty)[p-za-e].*)$"_s);
    // Case matters: /dev/ttyS0 and /dev/ttyUSB0 pass, /dev/ttyp0 does not.
    return !pty.match(tty).hasMatch();
}

QStringList peerOptionWords(const QString& peerFile) {
    QStringList lines;
    if (peerFile.isEmpty() || !files::readTextLines(peerFile, files::Decoding::Utf8, lines))
        return {};
    return optionWords(lines.join(u'\n'));
}

bool isDialupLink(const std::optional<QString>& tty, const QStringList& peerOptionWords) {
    if (tty && !isDialupTty(*tty))
        return false;
    return tunnelPluginIn(peerOptionWords).isEmpty();
}

QString tunnelPluginIn(const QStringList& words) {
    static const QRegularExpression tunnel(u"(pppoe|pppoa|pppoatm|l2tp|pptp)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    // Stops one short of the end, as a last word "plugin" has no name after it. Only the file name
    // is matched, so a folder called pptp does not count.
    for (qsizetype i = 0; i + 1 < words.size(); ++i)
        if (words[i] == u"plugin" && tunnel.match(QFileInfo(words[i + 1]).fileName()).hasMatch())
            return words[i + 1];
    return {};
}
