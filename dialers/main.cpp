// dozu32-modemlog: appends one modem event to the modem log, in the layout the
// program reads, for the pppd and NetworkManager hooks (and anyone who dials
// some other way).
//
//   dozu32-modemlog [--log FILE] dial [NUMBER | --peer FILE | --keyfile FILE]
//   dozu32-modemlog [--log FILE] connect [BPS]
//   dozu32-modemlog [--log FILE] cut

#include "core/modemlogconfig.h"
#include "dialers/dialsource.h"
#include "dialers/event.h"
#include "dialers/logwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int kWriteFailed = 1;
constexpr int kBadArguments = 2;

constexpr char kUsage[] = "usage: dozu32-modemlog [--log FILE] dial [NUMBER | --peer FILE | --keyfile FILE]\n"
                          "       dozu32-modemlog [--log FILE] connect [BPS]\n"
                          "       dozu32-modemlog [--log FILE] cut\n";

void say(const QString& text) {
    std::fputs((u"dozu32-modemlog: "_qs + text + u'\n').toLocal8Bit().constData(), stderr);
}

struct Request {
    QString log; // empty: the configured log
    ModemEvent event = ModemEvent::Cut;
    QString number;  // dial: the number given
    QString peer;    // dial: pppd's peer file to find it in
    QString keyfile; // dial: NetworkManager's keyfile to find it in
    QString bps;     // connect
};

// Every argument is checked before anything is read or written.
std::optional<Request> parse(QStringList args, QString& error) {
    Request r;
    if (!args.isEmpty() && (args[0] == u"--log" || args[0].startsWith(u"--log="))) {
        if (args[0] == u"--log") {
            if (args.size() < 2 || args[1].isEmpty()) {
                error = u"--log needs a file"_qs;
                return std::nullopt;
            }
            r.log = args[1];
            args.remove(0, 2);
        } else {
            r.log = args[0].mid(6);
            args.remove(0, 1);
            if (r.log.isEmpty()) {
                error = u"--log needs a file"_qs;
                return std::nullopt;
            }
        }
    }
    if (args.isEmpty()) {
        error = u"no event given (dial, connect or cut)"_qs;
        return std::nullopt;
    }
    const QString command = args.takeFirst();
    if (command == u"dial") {
        r.event = ModemEvent::Dial;
        if (args.size() == 2 && (args[0] == u"--peer" || args[0] == u"--keyfile") && !args[1].isEmpty()) {
            (args[0] == u"--peer" ? r.peer : r.keyfile) = args[1];
        } else if (args.size() == 1 && !args[0].startsWith(u'-')) {
            if (!isDialString(args[0])) {
                error = u"not a dial string: \""_qs + args[0] + u"\" (1 to 30 characters, no space, no \";\")"_qs;
                return std::nullopt;
            }
            r.number = args[0];
        } else if (!args.isEmpty()) {
            error = u"dial takes a number, --peer FILE or --keyfile FILE"_qs;
            return std::nullopt;
        }
    } else if (command == u"connect") {
        r.event = ModemEvent::Connect;
        if (args.size() > 1 || (args.size() == 1 && !isSpeed(args[0]))) {
            error = u"connect takes at most a speed in bits per second (digits)"_qs;
            return std::nullopt;
        }
        r.bps = args.value(0);
    } else if (command == u"cut") {
        r.event = ModemEvent::Cut;
        if (!args.isEmpty()) {
            error = u"cut takes no argument"_qs;
            return std::nullopt;
        }
    } else {
        error = u"unknown event \""_qs + command + u"\" (dial, connect or cut)"_qs;
        return std::nullopt;
    }
    return r;
}

// The number of a dial: the one given, else the one found where the hook
// said, else the configured one; empty when there is none, which the scan
// takes as a dial without a number.
QString dialNumber(const Request& r, const ModemlogConfig& config) {
    if (!r.number.isEmpty())
        return r.number;
    QString why;
    QString found;
    if (!r.peer.isEmpty())
        found = peerDialString(r.peer, why);
    else if (!r.keyfile.isEmpty())
        found = keyfileDialString(r.keyfile, why);
    if (!found.isEmpty())
        return found;
    // Said even when the configured number stands in: it may not be the
    // number that was dialled.
    if (config.number.isEmpty())
        say((why.isEmpty() ? QString() : why + u"; "_qs) + u"no number= in "_qs + modemlogConfigPath() +
            u": the dial is written without a number"_qs);
    else if (!why.isEmpty())
        say(why + u"; the configured number is written"_qs);
    return config.number;
}

} // namespace

int main(int argc, char* argv[]) {
    // Root runs this from the hooks with whatever umask pppd or
    // NetworkManager left: a log or folder made here is never group- or
    // world-writable by accident.
    ::umask(022);
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QString error;
    const std::optional<Request> request = parse(args, error);
    if (!request) {
        say(error);
        return kBadArguments;
    }
    const ModemlogConfigRead conf = readModemlogConfig(modemlogConfigPath());
    for (const QString& problem : conf.problems)
        say(problem);
    const QString log = request->log.isEmpty() ? conf.config.log : request->log;
    const QString number = request->event == ModemEvent::Dial ? dialNumber(*request, conf.config) : QString();
    const QStringList lines = eventLines(QDateTime::currentDateTime(), request->event, number, request->bps);
    if (!appendToLog(log, eventBytes(lines), error)) {
        say(error);
        return kWriteFailed;
    }
    return 0;
}
