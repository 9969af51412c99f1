#include "app/commandline.h"

#include "core/version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <array>
#include <utility>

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
            "without windows, exactly as the first opening of the main window does."_qs);
        parser.addOptions({
            {u"report"_qs, u"Print the period: caption, day table, both lists, both plans, estimate."_qs},
            {u"json"_qs, u"Print the report as one JSON object."_qs},
            {u"oneline"_qs, u"Print one line: the period, the total, time left or over, the charge."_qs},
            {u"csv"_qs, u"Print one row per day of the period: date, seconds, running total."_qs},
            {u"alert"_qs,
             u"Print nothing unless over the allowance; exit with 1 when over, 0 otherwise, 4 after a failure."_qs},
            {u"follow"_qs, u"With --oneline or --json: print the line again whenever it changes, every second "
                           "while a connection to a chosen number is open, until ended (JSON Lines with --json)."_qs},
            {u"notify"_qs, u"With --follow: send the desktop warnings before the allowance runs out (without "
                           "--oneline or --json nothing is printed)."_qs},
            {u"today"_qs, u"Take <date> (YYYY-MM-DD) as today for the billing period."_qs, u"date"_qs},
            {u"month"_qs, u"Show the period of <year-month> (1997-4, 1997-04), written as typed."_qs, u"year-month"_qs},
            {{u"h"_qs, u"help"_qs}, u"Show this text."_qs},
            {{u"v"_qs, u"version"_qs}, u"Show the program's name and version."_qs},
        });
        for (const char16_t* o : kQtValueOptions) {
            QCommandLineOption option(name(o), QString(), u"value"_qs);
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

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression form(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"_qs);
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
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

} // namespace

QString helpText() {
    return Parser().parser.helpText();
}

CommandLine parseCommandLine(const QStringList& args) {
    Parser p;
    QCommandLineParser& parser = p.parser;
    if (!parser.parse(QStringList{u"dozu32"_qs} + args))
        return usage(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usage(u"unexpected argument: "_qs + parser.positionalArguments().constFirst());

    CommandLine c;
    if (parser.isSet(u"help"_qs)) {
        c.command = Command::Help;
        return c;
    }
    if (parser.isSet(u"version"_qs)) {
        c.command = Command::Version;
        return c;
    }

    QStringList formats;
    for (const auto& [option, format] : kFormats) {
        if (parser.isSet(name(option))) {
            formats.append(u"--"_qs + name(option));
            c.options.format = format;
        }
    }
    if (formats.size() > 1)
        return usage(formats.join(u" and "_qs) + u" cannot be combined; choose one"_qs);
    const bool report = parser.isSet(u"report"_qs) || !formats.isEmpty();

    if (parser.isSet(u"today"_qs)) {
        const QString value = parser.value(u"today"_qs);
        c.options.today = parseDate(value);
        if (!c.options.today)
            return usage(u"--today: not a date of the form YYYY-MM-DD: "_qs + value);
    }
    if (parser.isSet(u"month"_qs)) {
        const QString value = parser.value(u"month"_qs);
        static const QRegularExpression form(u"^(\\d{1,4})-(\\d{1,2})$"_qs);
        const auto m = form.match(value);
        const int month = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (!m.hasMatch() || month < 1 || month > 12)
            return usage(u"--month: not a year and month of the form YEAR-MONTH: "_qs + value);
        c.options.year = m.captured(1);
        c.options.month = m.captured(2);
    }

    QStringList qtOptions;
    for (const char16_t* o : kQtValueOptions)
        if (parser.isSet(name(o)))
            qtOptions.append(u'-' + name(o));
    for (const char16_t* o : kQtSwitches)
        if (parser.isSet(name(o)))
            qtOptions.append(u'-' + name(o));

    c.options.follow = parser.isSet(u"follow"_qs);
    c.options.notify = parser.isSet(u"notify"_qs);
    if (c.options.notify && !c.options.follow)
        return usage(u"--notify goes with --follow"_qs);
    if (c.options.follow) {
        // Only the one-line forms can be printed again and again; the others
        // are whole documents.
        if (parser.isSet(u"report"_qs))
            return usage(u"--follow and --report cannot be combined; --follow goes with --oneline or --json"_qs);
        if (c.options.format == ReportFormat::Csv || c.options.format == ReportFormat::Alert)
            return usage(formats.constFirst() +
                         u" and --follow cannot be combined; --follow goes with --oneline or --json"_qs);
        if (formats.isEmpty() && !c.options.notify)
            return usage(u"--follow needs --oneline, --json or --notify"_qs);
        if (!qtOptions.isEmpty())
            return usage(qtOptions.constFirst() + u" is a window option; --follow opens no window"_qs);
        c.command = Command::Follow;
        return c;
    }
    if (report) {
        if (!qtOptions.isEmpty())
            return usage(qtOptions.constFirst() + u" is a window option; the report opens no window"_qs);
        c.command = Command::Report;
        return c;
    }
    if (c.options.today || c.options.month)
        return usage(u"--today and --month go with --report"_qs);
    c.platformSet = parser.isSet(u"platform"_qs);
    c.displaySet = parser.isSet(u"display"_qs);
    c.command = Command::Gui;
    return c;
}
