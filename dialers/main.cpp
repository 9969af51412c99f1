// dozu32-modemlog: writes the modem log, in the layout the program reads, for
// the pppd and NetworkManager hooks (a connection whole, at its down) and for
// anyone who dials some other way (one event at a time).
//
//   dozu32-modemlog [--log FILE] up --interface NAME [--tty TTY]
//                   [NUMBER | --peer FILE | --keyfile FILE] [--bps BPS]
//   dozu32-modemlog [--log FILE] down --interface NAME [--tty TTY]
//                   [--peer FILE | --keyfile FILE]
//   dozu32-modemlog [--log FILE] dial [NUMBER | --peer FILE | --keyfile FILE]
//   dozu32-modemlog [--log FILE] connect [BPS]
//   dozu32-modemlog [--log FILE] cut

#include "core/modemlogconfig.h"
#include "core/programinfo.h"
#include "dialers/boottold.h"
#include "dialers/connections.h"
#include "dialers/connectionstate.h"
#include "dialers/dialsource.h"
#include "dialers/dialup.h"
#include "dialers/event.h"
#include "dialers/handdial.h"
#include "dialers/trust.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWriteFailed = 1;
constexpr int kBadArguments = 2;

constexpr char kUsage[] = "usage: dozu32-modemlog [--log FILE] up --interface NAME [--tty TTY]\n"
                          "                       [NUMBER | --peer FILE | --keyfile FILE] [--bps BPS]\n"
                          "       dozu32-modemlog [--log FILE] down --interface NAME [--tty TTY]\n"
                          "                       [--peer FILE | --keyfile FILE]\n"
                          "       dozu32-modemlog [--log FILE] dial [NUMBER | --peer FILE | --keyfile FILE]\n"
                          "       dozu32-modemlog [--log FILE] connect [BPS]\n"
                          "       dozu32-modemlog [--log FILE] cut\n";

// The rest of --help, after the usage.
const QString kAbout = u"Appends the dial, connect and cut lines of a modem log, in the layout Dozu32 For msn reads;\n"
                       "the pppd and NetworkManager hooks call it with up and down. The log is --log FILE, else\n"
                       "log= of the configuration (man dozu32-modemlog).\n"_s;

void say(const QString& text) {
    std::fputs((u"dozu32-modemlog: "_s + text + u'\n').toLocal8Bit().constData(), stderr);
}

enum class Command { Up, Down, Dial, Connect, Cut };

struct Request {
    Command command = Command::Cut;
    QString log;       // empty: the configured log
    QString interface; // up, down
    QString tty;       // up, down: pppd's device, when given
    bool ttyGiven = false;
    QString number;  // up, dial: the number given
    QString peer;    // up, dial: pppd's peer file to find it in; up, down: it tells dial-up
    QString keyfile; // the same for NetworkManager's keyfile of the connection
    QString bps;     // up, connect
};

// Every argument is checked before anything is read or written.
std::optional<Request> parse(const QStringList& arguments, QString& error) {
    QCommandLineParser parser;
    const QCommandLineOption log(u"log"_s, {}, u"FILE"_s);
    const QCommandLineOption interface(u"interface"_s, {}, u"NAME"_s);
    const QCommandLineOption tty(u"tty"_s, {}, u"TTY"_s);
    const QCommandLineOption peer(u"peer"_s, {}, u"FILE"_s);
    const QCommandLineOption keyfile(u"keyfile"_s, {}, u"FILE"_s);
    const QCommandLineOption bps(u"bps"_s, {}, u"BPS"_s);
    parser.addOptions({log, interface, tty, peer, keyfile, bps});
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    for (const QCommandLineOption* o : {&log, &interface, &tty, &peer, &keyfile, &bps})
        if (parser.values(*o).size() > 1) {
            error = u"--"_s + o->names().constFirst() + u" is given twice"_s;
            return std::nullopt;
        }
    Request r;
    r.log = parser.value(log);
    if (parser.isSet(log) && r.log.isEmpty()) {
        error = u"--log needs a file"_s;
        return std::nullopt;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        error = u"no event given (up, down, dial, connect or cut)"_s;
        return std::nullopt;
    }
    const QString command = args.takeFirst();
    const std::initializer_list<std::pair<QStringView, Command>> commands{{u"up", Command::Up},
                                                                          {u"down", Command::Down},
                                                                          {u"dial", Command::Dial},
                                                                          {u"connect", Command::Connect},
                                                                          {u"cut", Command::Cut}};
    const auto found =
        std::find_if(commands.begin(), commands.end(), [&](const auto& c) { return c.first == command; });
    if (found == commands.end()) {
        error = u"unknown event \""_s + command + u"\" (up, down, dial, connect or cut)"_s;
        return std::nullopt;
    }
    r.command = found->second;
    const bool link = r.command == Command::Up || r.command == Command::Down;
    const bool dials = r.command == Command::Up || r.command == Command::Dial;
    // Which options each event takes.
    const auto allowed = [&](const QCommandLineOption& o, bool yes) {
        if (parser.isSet(o) && !yes) {
            error = command + u" takes no --"_s + o.names().constFirst();
            return false;
        }
        if (parser.isSet(o) && parser.value(o).isEmpty() && &o != &tty) {
            error = u"--"_s + o.names().constFirst() + u" needs a value"_s;
            return false;
        }
        return true;
    };
    if (!allowed(interface, link) || !allowed(tty, link) || !allowed(peer, link || dials) ||
        !allowed(keyfile, link || dials) || !allowed(bps, r.command == Command::Up))
        return std::nullopt;
    r.interface = parser.value(interface);
    r.tty = parser.value(tty);
    r.ttyGiven = parser.isSet(tty);
    r.peer = parser.value(peer);
    r.keyfile = parser.value(keyfile);
    r.bps = parser.value(bps);
    if (link && !isInterfaceName(r.interface)) {
        error = command + (r.interface.isEmpty() ? u" needs --interface NAME"_s
                                                 : u": not an interface name: \""_s + r.interface + u'"');
        return std::nullopt;
    }
    if (!r.peer.isEmpty() && !r.keyfile.isEmpty()) {
        error = command + u" takes --peer or --keyfile, not both"_s;
        return std::nullopt;
    }
    if (dials) {
        if (args.size() > 1 || (args.size() == 1 && (!r.peer.isEmpty() || !r.keyfile.isEmpty()))) {
            error = command + u" takes a number, --peer FILE or --keyfile FILE"_s;
            return std::nullopt;
        }
        if (args.size() == 1 && !isDialString(args[0])) {
            error = u"not a dial string: \""_s + args[0] + u"\" (1 to 30 characters, no space, no \";\")"_s;
            return std::nullopt;
        }
        r.number = args.value(0);
    } else if (r.command == Command::Connect) {
        if (args.size() > 1 || (args.size() == 1 && !isSpeed(args[0]))) {
            error = u"connect takes at most a speed in bits per second (digits)"_s;
            return std::nullopt;
        }
        r.bps = args.value(0);
    } else if (!args.isEmpty()) {
        error = command + u" takes no "_s + (link ? u"number"_s : u"argument"_s);
        return std::nullopt;
    }
    if (!r.bps.isEmpty() && !isSpeed(r.bps)) {
        error = u"--bps takes a speed in bits per second (digits)"_s;
        return std::nullopt;
    }
    return r;
}

// A link that is not dial-up is left alone, at its up and its down alike.
// A keyfile that cannot be read tells nothing either way.
bool isDialup(const Request& r, const std::optional<KeyfileConnection>& keyfile) {
    if (keyfile && keyfile->read && !keyfile->dialup)
        return false;
    return isDialupLink(r.ttyGiven ? std::optional(r.tty) : std::nullopt, peerOptionWords(r.peer));
}

// The number of a dial: the one given, else the one found where the hook
// said, else the configured one; empty when there is none, which the scan
// takes as a dial without a number.
QString dialNumber(const Request& r, const std::optional<KeyfileConnection>& keyfile, const ModemlogConfig& config) {
    if (!r.number.isEmpty())
        return r.number;
    QString why;
    QString found;
    if (!r.peer.isEmpty()) {
        found = peerDialString(r.peer, why);
    } else if (keyfile) {
        found = keyfile->number;
        why = keyfile->why;
    }
    if (!found.isEmpty())
        return found;
    // Said even when the configured number stands in: it may not be the
    // number that was dialled.
    // A mobile-broadband profile names no number by default: that is said
    // once a boot for the profile, not at every connection.
    const bool profileWithoutNumber = keyfile && keyfile->read && why.isEmpty();
    if (config.number.isEmpty()) {
        if (!profileWithoutNumber)
            say((why.isEmpty() ? QString() : why + u"; "_s) + u"no number= in "_s + modemlogConfigPath() +
                u": the dial is written without a number"_s);
        else if (firstTimeThisBoot(config, r.keyfile))
            say(u"the connection "_s + r.keyfile + u" names no number, nor does number= in "_s + modemlogConfigPath() +
                u": its dials are written without a number (said once a boot)"_s);
    } else if (!why.isEmpty())
        say(why + u"; the configured number is written"_s);
    return config.number;
}

// The configuration decides where root writes: it is used only when nobody
// but root can have changed it.
std::optional<ModemlogConfig> configuration() {
    const QString path = modemlogConfigPath();
    QString error;
    const UniqueFd trusted = openTrustedFileForReading(path, error);
    if (!error.isEmpty()) {
        say(error + u": nothing written"_s);
        return std::nullopt;
    }
    if (!trusted.valid())
        return ModemlogConfig{};
    const ModemlogConfigRead conf = readModemlogConfig(path);
    for (const QString& problem : conf.problems)
        say(problem);
    return conf.config;
}

} // namespace

int main(int argc, char* argv[]) {
    // Root runs this from the hooks with whatever umask pppd or
    // NetworkManager left: a file or folder made here is never group- or
    // world-writable by accident.
    ::umask(022);
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2 && (arguments[1] == u"--help" || arguments[1] == u"-h")) {
        std::fputs(kUsage, stdout);
        std::fputs((u"\n"_s + kAbout + u"\n"_s + bugReportText()).toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (arguments.size() == 2 && arguments[1] == u"--version") {
        std::fputs(versionText(u"dozu32-modemlog"_s).toLocal8Bit().constData(), stdout);
        return 0;
    }
    QString error;
    const std::optional<Request> request = parse(arguments, error);
    if (!request) {
        say(error);
        return kBadArguments;
    }
    const bool link = request->command == Command::Up || request->command == Command::Down;
    // Read once: it says both whether the connection is dial-up and its number.
    std::optional<KeyfileConnection> keyfile;
    if (!request->keyfile.isEmpty())
        keyfile = readKeyfile(request->keyfile);
    if (link && !isDialup(*request, keyfile))
        return 0;
    // A connection whose keyfile is gone may still go down: its state file,
    // written only for dial-up, decides then.
    if (request->command == Command::Up && keyfile && !keyfile->read) {
        say(keyfile->why + u": nothing written"_s);
        return kWriteFailed;
    }
    const std::optional<ModemlogConfig> config = configuration();
    if (!config)
        return kWriteFailed;
    const QString log = request->log.isEmpty() ? config->log : request->log;
    if (link) {
        const Outcome outcome =
            request->command == Command::Up
                ? connectionUp(*config, log, {request->interface, dialNumber(*request, keyfile, *config), request->bps})
                : connectionDown(*config, log, request->interface);
        for (const QString& text : outcome.said)
            say(text);
        return outcome.ok ? 0 : kWriteFailed;
    }
    const ModemEvent event = request->command == Command::Dial      ? ModemEvent::Dial
                             : request->command == Command::Connect ? ModemEvent::Connect
                                                                    : ModemEvent::Cut;
    const QString number = event == ModemEvent::Dial ? dialNumber(*request, keyfile, *config) : QString();
    QStringList said;
    const bool written = appendHandEvent(log, event, number, request->bps, error, said);
    for (const QString& text : std::as_const(said))
        say(text);
    if (!written) {
        say(error);
        return kWriteFailed;
    }
    return 0;
}
