#include "app/commandline.h"

#include "core/programinfo.h"
#include "core/version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's own options of a window program, taken here so that they reach Qt
// instead of being refused: those with a value, then the switches.
constexpr std::array kQtValueOptions{u"style",
                                     u"stylesheet",
                                     u"platform",
                                     u"platformpluginpath",
                                     u"platformtheme",
                                     u"plugin",
                                     u"qwindowgeometry",
                                     u"geometry",
                                     u"qwindowtitle",
                                     u"title",
                                     u"qwindowicon",
                                     u"icon",
                                     u"session",
                                     u"display",
                                     u"name",
                                     u"visual",
                                     u"fontengine",
                                     u"qmljsdebugger"};
constexpr std::array kQtSwitches{u"reverse", u"widgetcount", u"nograb", u"dograb", u"sync"};

constexpr std::array kFormats{std::pair{u"json", ReportFormat::Json}, std::pair{u"oneline", ReportFormat::Oneline},
                              std::pair{u"csv", ReportFormat::Csv}, std::pair{u"alert", ReportFormat::Alert}};

QString name(const char16_t* text) {
    return QString::fromUtf16(text);
}

// Both the parsing and --help come from this one parser.
struct Parser {
    QCommandLineParser parser;
    Parser() {
        // -style and -platform are written with one dash; with this mode they
        // read as the long options they are, and so does -report.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QString::fromUtf16(kProgramTitle) +
            u": the connected time and charge of a billing period, from the modem log.\n"
            "Without options the program opens its windows; Qt's own window options (-style, -platform,\n"
            "-geometry, ...) are passed on to Qt there. Each report form runs the start and one refresh\n"
            "without windows, exactly as the first opening of the main window does."_s);
        parser.addOptions({
            {u"report"_s, u"Print the period: caption, day table, both lists, both plans, estimate."_s},
            {u"json"_s, u"Print the report as one JSON object."_s},
            {u"oneline"_s, u"Print one line: the period, the total, time left or over, the charge."_s},
            {u"csv"_s, u"Print one row per day of the period: date, seconds, running total."_s},
            {u"alert"_s,
             u"Print nothing unless over the allowance; exit with 1 when over, 0 otherwise, 4 after a failure."_s},
            {u"follow"_s, u"With --oneline or --json: print the line again whenever it changes, every second "
                          "while a connection to a chosen number is open, until ended (JSON Lines with --json)."_s},
            {u"notify"_s, u"With --follow: send the desktop warnings before the allowance runs out (without "
                          "--oneline or --json nothing is printed)."_s},
            {u"today"_s, u"Take <date> (YYYY-MM-DD) as today for the billing period."_s, u"date"_s},
            {u"month"_s, u"Show the period of <year-month> (1997-4, 1997-04), written as typed."_s, u"year-month"_s},
            {{u"h"_s, u"help"_s}, u"Show this text."_s},
            {{u"v"_s, u"version"_s}, u"Show the program's name and version."_s},
        });
        for (const char16_t* o : kQtValueOptions) {
            QCommandLineOption option(name(o), QString(), u"value"_s);
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        for (const char16_t* o : kQtSwitches) {
            QCommandLineOption option(name(o));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

// Whether `part` is from `least` to `most` ASCII digits. Read by hand: a
// regular expression would be compiled at every start that gives a date.
bool isDigits(QStringView part, qsizetype least, qsizetype most) {
    if (part.size() < least || part.size() > most)
        return false;
    for (QChar c : part)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<QDate> parseDate(const QString& text) {
    const QList<QStringView> parts = QStringView(text).split(u'-');
    if (parts.size() != 3 || !isDigits(parts[0], 4, 4) || !isDigits(parts[1], 1, 2) || !isDigits(parts[2], 1, 2))
        return std::nullopt;
    const QDate d(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

CommandLine usage(const QString& error) {
    CommandLine c;
    c.command = Command::Usage;
    c.error = error;
    return c;
}

CommandLine only(Command command) {
    CommandLine c;
    c.command = command;
    return c;
}

// What keeps the arguments from being read at all, or an empty text.
QString unreadable(QCommandLineParser& parser, const QStringList& args) {
    if (!parser.parse(QStringList{u"dozu32"_s} + args))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return u"unexpected argument: "_s + parser.positionalArguments().constFirst();
    return {};
}

// The report's forms given, as typed ("--json"), and the format of the last;
// more than one is refused, so which one wins never matters.
struct Forms {
    QStringList given;
    ReportFormat format = ReportFormat::Text;
};

Forms givenForms(const QCommandLineParser& parser) {
    Forms forms;
    for (const auto& [option, format] : kFormats) {
        if (parser.isSet(name(option))) {
            forms.given.append(u"--"_s + name(option));
            forms.format = format;
        }
    }
    return forms;
}

// Reads --today into the options; returns what is wrong with it, or an empty text.
QString readToday(const QCommandLineParser& parser, ReportOptions& options) {
    if (!parser.isSet(u"today"_s))
        return {};
    const QString value = parser.value(u"today"_s);
    options.today = parseDate(value);
    if (!options.today)
        return u"--today: not a date of the form YYYY-MM-DD: "_s + value;
    return {};
}

// Reads --month into the options as typed, so that "0997-04" stays "0997" and
// "04"; returns what is wrong with it, or an empty text.
QString readMonth(const QCommandLineParser& parser, ReportOptions& options) {
    if (!parser.isSet(u"month"_s))
        return {};
    const QString value = parser.value(u"month"_s);
    const QList<QStringView> parts = QStringView(value).split(u'-');
    const bool formed = parts.size() == 2 && isDigits(parts[0], 1, 4) && isDigits(parts[1], 1, 2);
    const int month = formed ? parts[1].toInt() : 0;
    if (month < 1 || month > 12)
        return u"--month: not a year and month of the form YEAR-MONTH: "_s + value;
    options.year = parts[0].toString();
    options.month = parts[1].toString();
    return {};
}

// Qt's window options given, as "-platform" and so on, in the tables' order.
QStringList givenWindowOptions(const QCommandLineParser& parser) {
    QStringList given;
    for (const char16_t* o : kQtValueOptions)
        if (parser.isSet(name(o)))
            given.append(u'-' + name(o));
    for (const char16_t* o : kQtSwitches)
        if (parser.isSet(name(o)))
            given.append(u'-' + name(o));
    return given;
}

// What keeps --follow from running with the rest of the line, or an empty text.
QString followProblem(const QCommandLineParser& parser, const Forms& forms, bool notify,
                      const QStringList& windowOptions) {
    // Only the one-line forms can be printed again and again; the others
    // are whole documents.
    if (parser.isSet(u"report"_s))
        return u"--follow and --report cannot be combined; --follow goes with --oneline or --json"_s;
    if (forms.format == ReportFormat::Csv || forms.format == ReportFormat::Alert)
        return forms.given.constFirst() + u" and --follow cannot be combined; --follow goes with --oneline or --json"_s;
    if (forms.given.isEmpty() && !notify)
        return u"--follow needs --oneline, --json or --notify"_s;
    if (!windowOptions.isEmpty())
        return windowOptions.constFirst() + u" is a window option; --follow opens no window"_s;
    return {};
}

// What keeps a report form from running with the rest of the line, or an empty text.
QString reportProblem(const QStringList& windowOptions) {
    if (!windowOptions.isEmpty())
        return windowOptions.constFirst() + u" is a window option; the report opens no window"_s;
    return {};
}

// What keeps the windows from opening with the rest of the line, or an empty text.
QString windowProblem(const ReportOptions& options) {
    if (options.today || options.month)
        return u"--today and --month go with --report"_s;
    return {};
}

} // namespace

QString helpText() {
    return Parser().parser.helpText() + u'\n' + bugReportText();
}

// The checks run in a fixed order, so that a line with several faults is
// always told the same first one.
CommandLine parseCommandLine(const QStringList& args) {
    Parser p;
    QCommandLineParser& parser = p.parser;
    if (const QString problem = unreadable(parser, args); !problem.isEmpty())
        return usage(problem);
    if (parser.isSet(u"help"_s))
        return only(Command::Help);
    if (parser.isSet(u"version"_s))
        return only(Command::Version);

    const Forms forms = givenForms(parser);
    if (forms.given.size() > 1)
        return usage(forms.given.join(u" and "_s) + u" cannot be combined; choose one"_s);
    CommandLine c;
    c.options.format = forms.format;
    if (const QString problem = readToday(parser, c.options); !problem.isEmpty())
        return usage(problem);
    if (const QString problem = readMonth(parser, c.options); !problem.isEmpty())
        return usage(problem);

    c.options.follow = parser.isSet(u"follow"_s);
    c.options.notify = parser.isSet(u"notify"_s);
    if (c.options.notify && !c.options.follow)
        return usage(u"--notify goes with --follow"_s);

    const QStringList windowOptions = givenWindowOptions(parser);
    QString problem;
    if (c.options.follow) {
        c.command = Command::Follow;
        problem = followProblem(parser, forms, c.options.notify, windowOptions);
    } else if (parser.isSet(u"report"_s) || !forms.given.isEmpty()) {
        c.command = Command::Report;
        problem = reportProblem(windowOptions);
    } else {
        c.command = Command::Gui;
        problem = windowProblem(c.options);
        c.platformSet = parser.isSet(u"platform"_s);
        c.displaySet = parser.isSet(u"display"_s);
    }
    return problem.isEmpty() ? c : usage(problem);
}
