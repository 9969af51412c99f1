/*
 * Finds the number a connection dials, in one of two places. For pppd, the peer file is split into
 * option words, its connect command into shell words, and chat's script into tokens, in which the
 * first dial command sent is looked for. Each of these stages has its own rules for quotes and
 * backslashes, so the three splitters can't stand in for one another. For NetworkManager, one pass
 * over the keyfile gives both the kind of connection and its number. A number that is no dial
 * string is not returned; `why` tells of it instead.
 */
#include "dialers/dialsource.h"

#include "core/files.h"
#include "core/modemlogconfig.h"

#include <QFileInfo>

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {

// The whole file as text; the files read here are small system files, in
// UTF-8 like the names of the files they point to.
bool readText(const QString& path, QString& text) {
    QStringList lines;
    if (!files::readTextLines(path, files::Decoding::Utf8, lines))
        return false;
    // The line breaks are put back because the splitters need them: a "#" comment ends at one.
    text = lines.join(u'\n');
    return true;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Chat's keywords, each followed by one argument, not an expect-send pair.
constexpr std::initializer_list<QStringView> kChatKeywords{u"ABORT",   u"CLR_ABORT", u"REPORT", u"CLR_REPORT",
                                                           u"TIMEOUT", u"ECHO",      u"HANGUP", u"SAY"};

// What chat sends for a string: \T and \U are the phone numbers, \\ a
// backslash, \s a space; delays, breaks and the no-CR mark send nothing of
// the number and are dropped.
QString chatSendText(const QString& raw, const QString& phone, const QString& phone2) {
    // With the phone 5551234, "ATDT\T\c" becomes "ATDT5551234": \T is replaced and \c leaves
    // nothing behind.
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const QChar e = raw[++i];
        if (e == u'T')
            out += phone;
        else if (e == u'U')
            out += phone2;
        else if (e == u'\\')
            out += u'\\';
        else if (e == u's')
            out += u' ';
        // \c \d \p \K \N \r \n \t and octal escapes carry no part of a number.
    }
    return out;
}

} // namespace

QStringList optionWords(const QString& text) {
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        // Tested only where a word would begin, so the "#" in "*99#" belongs to its word.
        if (text[i] == u'#') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
            continue;
        }
        QString word;
        QChar quote;
        // Blanks end a word only outside quotes, and an unclosed quote runs to the end of the
        // text. The quotes are dropped and the other kind inside them is kept: "chat 'a b'" in
        // double quotes is one word that still holds its single quotes for shellWords.
        while (i < text.size() && (!quote.isNull() || !isBlank(text[i]))) {
            const QChar c = text[i++];
            if (c == u'\\' && i < text.size())
                word += text[i++];
            else if (quote.isNull() && (c == u'"' || c == u'\''))
                quote = c;
            else if (!quote.isNull() && c == quote)
                quote = QChar();
            else
                word += c;
        }
        words.append(word);
    }
    return words;
}

QStringList shellWords(const QString& text) {
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i == text.size())
            break;
        // Quoted and bare parts that touch make one word: a'b c'd gives "ab cd".
        QString word;
        while (i < text.size() && !isBlank(text[i])) {
            const QChar c = text[i++];
            if (c == u'\'') {
                while (i < text.size() && text[i] != u'\'')
                    word += text[i++];
                // Steps over the closing quote. When there is none, this leaves the index one past
                // the end, so the loops must compare with < and not with !=.
                ++i;
            } else if (c == u'"') {
                while (i < text.size() && text[i] != u'"') {
                    // Inside double quotes a backslash escapes only these four characters. Before
                    // another one it stays, so "\T" reaches chat's own reading whole.
                    if (text[i] == u'\\' && i + 1 < text.size() && QStringView(u"\"\\$`").contains(text[i + 1]))
                        ++i;
                    word += text[i++];
                }
                ++i;
            } else if (c == u'\\' && i < text.size()) {
                word += text[i++];
            } else {
                word += c;
            }
        }
        words.append(word);
    }
    return words;
}

QStringList chatTokens(const QString& text) {
    QStringList tokens;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        // Only a "#" in the first column makes a comment; after a blank it begins a token.
        if (line.startsWith(u'#'))
            continue;
        qsizetype i = 0;
        while (i < line.size()) {
            while (i < line.size() && isBlank(line[i]))
                ++i;
            if (i == line.size())
                break;
            QString token;
            // A quote counts only at the start of a token; further on it is an ordinary character.
            if (line[i] == u'"' || line[i] == u'\'') {
                const QChar quote = line[i++];
                while (i < line.size() && line[i] != quote) {
                    // An escaped quote stays inside the string.
                    if (line[i] == u'\\' && i + 1 < line.size())
                        token += line[i++];
                    token += line[i++];
                }
                ++i;
            } else {
                while (i < line.size() && !isBlank(line[i]))
                    token += line[i++];
            }
            // An empty quoted string is appended too. In a script that begins '' ATZ it is the
            // expect half of the first pair; dropping it would make ATZ an expect and shift each
            // later pair.
            tokens.append(token);
        }
    }
    return tokens;
}

QString chatDialString(const QStringList& tokens, const QString& phone, const QString& phone2) {
    // Tokens alternate between expect and send, beginning with expect. In ABORT BUSY '' ATZ OK
    // ATDT\T the first two are skipped, '' and OK are expected, ATZ is sent but is no dial, and
    // ATDT\T gives the number.
    bool sending = false; // the next token of a pair is what chat sends
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // A keyword and its argument are passed over without touching `sending`, so they may stand
        // between pairs.
        if (std::find(kChatKeywords.begin(), kChatKeywords.end(), QStringView(tokens[i])) != kChatKeywords.end()) {
            ++i; // its argument
            continue;
        }
        if (sending) {
            const QString sent = chatSendText(tokens[i], phone, phone2);
            // The size test comes first: it keeps sent[2] in range and passes over a bare "ATD".
            if (sent.size() > 3 && sent.startsWith(u"AT"_s, Qt::CaseInsensitive) && sent[2].toUpper() == u'D') {
                QString number = sent.mid(3);
                // One T or P is dropped as the dialling mode: "ATDT5551234" gives "5551234", while
                // "ATD*99#" gives "*99#".
                if (number.startsWith(u'T', Qt::CaseInsensitive) || number.startsWith(u'P', Qt::CaseInsensitive))
                    number.remove(0, 1);
                return number.trimmed();
            }
        }
        sending = !sending;
    }
    return {};
}

QString peerDialString(const QString& peerFile, QString& why) {
    QString text;
    if (!readText(peerFile, text)) {
        why = u"cannot read pppd's peer file "_s + peerFile;
        return {};
    }
    const QStringList options = optionWords(text);
    QString connect;
    // Runs to the end without a break, so the last connect wins; the bound ensures that a word
    // follows it.
    for (qsizetype i = 0; i + 1 < options.size(); ++i)
        if (options[i] == u"connect")
            connect = options[i + 1];
    if (connect.isEmpty()) {
        why = u"no connect command in "_s + peerFile;
        return {};
    }
    // The second of two unquoting passes. With 'ATD\\T' inside a double-quoted connect,
    // optionWords has already made it 'ATD\T'; here the single quotes go and ATD\T is left for
    // chatSendText.
    const QStringList words = shellWords(connect);
    qsizetype at = 0;
    // Only the file name is compared, so chat may be given with its path, and words before it are
    // passed over.
    while (at < words.size() && QFileInfo(words[at]).fileName() != u"chat")
        ++at;
    if (at == words.size()) {
        why = u"the connect command of "_s + peerFile + u" does not run chat"_s;
        return {};
    }
    QString scriptFile;
    QString phone;
    QString phone2;
    QStringList inlineScript;
    // An option's value is consumed along with it; otherwise it would land in the inline script
    // and upset the expect-send pairs.
    for (qsizetype i = at + 1; i < words.size(); ++i) {
        const QString& w = words[i];
        const bool hasValue = i + 1 < words.size();
        if (w == u"-f" && hasValue)
            scriptFile = words[++i];
        else if (w == u"-T" && hasValue)
            phone = words[++i];
        else if (w == u"-U" && hasValue)
            phone2 = words[++i];
        else if ((w == u"-t" || w == u"-r") && hasValue)
            ++i;
        else if (w.size() == 2 && w.startsWith(u'-'))
            continue; // -v -V -e -E -s -S
        else
            inlineScript.append(w);
    }
    // The shell has already split the inline script into tokens. A script file replaces it
    // altogether.
    QStringList tokens = inlineScript;
    if (!scriptFile.isEmpty()) {
        QString script;
        if (!readText(scriptFile, script)) {
            why = u"cannot read the chat script "_s + scriptFile;
            return {};
        }
        tokens = chatTokens(script);
    }
    const QString number = chatDialString(tokens, phone, phone2);
    if (number.isEmpty()) {
        why = u"no dial command in the chat script of "_s + peerFile;
        return {};
    }
    if (!isDialString(number)) {
        why = u"the chat script of "_s + peerFile + u" dials \""_s + number + u"\", which is no dial string"_s;
        return {};
    }
    return number;
}

KeyfileConnection readKeyfile(const QString& keyfile) {
    KeyfileConnection c;
    QStringList lines;
    if (!files::readTextLines(keyfile, files::Decoding::Utf8, lines)) {
        // `read` stays false here, so the false in `dialup` is no answer about the connection.
        c.why = u"cannot read the connection's keyfile "_s + keyfile;
        return c;
    }
    c.read = true;
    // A GLib key file: [group] lines and key=value lines, blanks around the
    // "=" allowed; a key given twice counts as its last. A comment line's key
    // begins with "#" and so is none of these.
    QString section;
    QString connectionType;
    QString bluetoothType;
    QString number;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        // Only the first "=" divides the line; later ones belong to the value.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Both [connection] and [bluetooth] have a `type`, so the key counts only together with
        // its section.
        if (key == u"type" && section == u"connection")
            connectionType = value;
        else if (key == u"type" && section == u"bluetooth")
            bluetoothType = value;
        else if (key == u"number" && (section == u"gsm" || section == u"cdma"))
            number = value;
    }
    // Decided after the last line, so the groups may come in either order. A bluetooth connection
    // counts only with `type` dun.
    c.dialup = connectionType == u"gsm" || connectionType == u"cdma" ||
               (connectionType == u"bluetooth" && bluetoothType == u"dun");
    // A refused number leaves `number` empty and sets `why`, but `read` and `dialup` still hold.
    // With no number at all both strings stay empty.
    if (!number.isEmpty() && !isDialString(number))
        c.why = u"the connection's number \""_s + number + u"\" in "_s + keyfile + u" is no dial string"_s;
    else
        c.number = number;
    return c;
}
