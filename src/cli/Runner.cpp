#include "Runner.h"

#include <QCommandLineParser>

#include "Commands.h"
#include "common/StationLock.h"
#include "common/Text.h"

namespace velkor::cli {

std::string Args::Value(const std::string& o) const {
    auto it = options.find(o);
    return it == options.end() ? std::string() : it->second;
}

std::vector<std::string> Args::Values(const std::string& o) const {
    auto it = repeated.find(o);
    return it == repeated.end() ? std::vector<std::string>() : it->second;
}

int Context::Usage() const {
    err << "Usage: velkor-cli " << command.usage << '\n';
    return 2;
}

bool Context::Confirmed() const {
    if (!command.question || args.Has("yes")) return true;
    // The question on one line, as the dialog would have shown it.
    std::string question = command.question;
    for (char& ch : question) ch = ch == '\n' ? ' ' : ch;
    err << "velkor-cli: " << command.cliName << " asks first: \"" << question
        << "\"; it cannot be undone, so it runs only with --yes\n";
    return false;
}

bool Context::SaveIfAsked(CVelkorDoc& doc) const {
    return !args.Has("save") || doc.OnSaveDocument(doc.PathName());
}

namespace {
// The station locks this command holds: taken by its writing opens, given
// back when the command ends, whatever it did.
std::vector<StationLock>& HeldLocks() {
    static std::vector<StationLock> held;
    return held;
}
}  // namespace

std::unique_ptr<CVelkorDoc> OpenStation(const std::string& file, Interaction& ui,
                                        const TextMetrics* metrics, CVelkorDoc::OpenParts parts) {
    // One writer at a time: the folder is held from before the station is
    // read until the command ends, its save included.
    // The folder the station file really lies in, whichever path or link
    // names it, so that every writer of a station takes the same lock.
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(fs::absolute(PathFromUtf8(file)), ec).parent_path();
    if (ec) folder = fs::absolute(PathFromUtf8(file)).parent_path();
    std::string refusal;
    auto lock = StationLock::Take(folder, kStationLockWait, refusal);
    if (!lock) {
        ui.Warning(refusal);
        return nullptr;
    }
    HeldLocks().push_back(std::move(*lock));
    auto doc = std::make_unique<CVelkorDoc>(ui);
    doc->Drawing().metrics = metrics;
    if (!doc->OnOpenDocument(PathFromUtf8(file), parts)) return nullptr;
    return doc;
}

std::unique_ptr<CVelkorDoc> OpenStationToRead(const std::string& file, Interaction& ui,
                                              const TextMetrics* metrics,
                                              CVelkorDoc::OpenParts parts) {
    auto doc = std::make_unique<CVelkorDoc>(ui);
    doc->Drawing().metrics = metrics;
    doc->OpenOnlyToRead();
    if (!doc->OnOpenDocument(PathFromUtf8(file), parts)) return nullptr;
    return doc;
}

std::optional<long> IntOption(const Args& a, const std::string& name, long def) {
    auto it = a.options.find(name);
    if (it == a.options.end()) return def;
    try {
        size_t used = 0;
        const long v = std::stol(it->second, &used);
        if (used != it->second.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<TableId> TableArgument(const Context& c, const std::string& name) {
    if (auto table = TableByName(name)) return table;
    c.err << "velkor-cli: unknown table '" << name << "'; tables: " << TableNamesHelp()
          << " (ASCII names in any case)\n";
    return std::nullopt;
}

int ExitCode(const Outcome& outcome) { return outcome.IsDone() ? 0 : 1; }

int RunOnStation(const Context& c, CliInteraction& ui, StationCommand run) {
    if (!c.Confirmed()) return 2;
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    if (c.args.Has("save")) return ExitCode(Said(RunAndSave(*doc, ui, run), ui));
    return ExitCode(Said(run(doc.get(), ui), ui));
}

const Handlers& AllHandlers() {
    static const Handlers handlers = [] {
        Handlers h;
        AddReadingCommands(h);
        AddEditingCommands(h);
        AddGeneratingCommands(h);
        return h;
    }();
    return handlers;
}

namespace {

void PrintUsage(std::ostream& os) {
    os << "Usage: velkor-cli COMMAND [ARGS...]\n\n"
          "Velkor's command-line tool for batch work on station files (.lcp).\n\n"
          "Commands:\n";
    for (const CommandInfo& command : Commands()) {
        if (command.cliName) os << "  " << command.usage << '\n';
    }
    os << "\nRun 'velkor-cli COMMAND --help' for a command's description.\n"
          "Messages go to stderr. Exit code: 0 completed (warnings included), 1 failed or\n"
          "refused, 2 wrong usage.\n";
}

// The options a command takes, for QCommandLineParser, with --help.
std::vector<QCommandLineOption> ParserOptions(const CommandInfo& command) {
    std::vector<QCommandLineOption> options;
    for (const CliOption& o : command.options) {
        QStringList names;
        for (const char* n : o.names) names << QString::fromUtf8(n);
        options.emplace_back(names, QString::fromUtf8(o.description),
                             o.valueName ? QString::fromUtf8(o.valueName) : QString());
    }
    options.emplace_back(QStringList{"h", "help"}, QStringLiteral("shows this help"));
    return options;
}

void PrintCommandHelp(const CommandInfo& command, std::ostream& os) {
    os << "Usage: velkor-cli " << command.usage << "\n\n" << command.help << "\n\nOptions:\n";
    for (const QCommandLineOption& o : ParserOptions(command)) {
        std::string names;
        for (const QString& n : o.names()) {
            if (!names.empty()) names += ", ";
            names += (n.size() == 1 ? "-" : "--") + n.toStdString();
        }
        if (!o.valueName().isEmpty()) names += " " + o.valueName().toStdString();
        os << "  " << names << std::string(names.size() < 22 ? 22 - names.size() : 1, ' ')
           << o.description().toStdString() << '\n';
    }
}

// The command's arguments, parsed as its options declare; an unknown option
// or a missing value is an error message.
std::optional<Args> ParseArgs(const CommandInfo& command, const std::vector<std::string>& raw,
                              std::string& error) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const std::vector<QCommandLineOption> options = ParserOptions(command);
    for (const QCommandLineOption& o : options) parser.addOption(o);
    QStringList list{QStringLiteral("velkor-cli")};
    for (const std::string& r : raw) list << QString::fromStdString(r);
    if (!parser.parse(list)) {
        error = parser.errorText().toStdString();
        return std::nullopt;
    }
    Args args;
    for (const QString& p : parser.positionalArguments())
        args.positional.push_back(p.toStdString());
    for (const QCommandLineOption& o : options) {
        if (!parser.isSet(o)) continue;
        const std::string name = o.names().back().toStdString();  // the long name
        args.options[name] =
            o.valueName().isEmpty() ? std::string() : parser.value(o).toStdString();
        for (const QString& v : parser.values(o)) args.repeated[name].push_back(v.toStdString());
    }
    return args;
}

int Run(const CommandInfo& command, Context& c) {
    const Handlers& handlers = AllHandlers();
    if (const auto h = handlers.find(command.cliName); h != handlers.end()) return h->second(c);
    // A command without a handler of its own runs its registered behaviour
    // on the station; the answer to its question is --yes.
    CliInteraction ui(c.err, command.question != nullptr);
    return RunOnStation(c, ui, command.run);
}

}  // namespace

bool HasCliBehaviour(const CommandInfo& command) {
    return command.cliName && (command.run || AllHandlers().count(command.cliName));
}

int RunCli(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err) {
    if (raw.empty() || raw[0] == "--help" || raw[0] == "-h" || raw[0] == "help") {
        PrintUsage(raw.empty() ? err : out);
        return raw.empty() ? 2 : 0;
    }
    const CommandInfo* command = FindCliCommand(raw[0]);
    if (!command) {
        err << "velkor-cli: unknown command '" << raw[0] << "'\n";
        PrintUsage(err);
        return 2;
    }
    std::string error;
    const auto parsed = ParseArgs(*command, {raw.begin() + 1, raw.end()}, error);
    if (!parsed) {
        err << "velkor-cli " << command->cliName << ": " << error << "\nUsage: velkor-cli "
            << command->usage << '\n';
        return 2;
    }
    const Args& args = *parsed;
    if (args.Has("help")) {
        PrintCommandHelp(*command, out);
        return 0;
    }
    Context ctx{*command, args, out, err};
    if (args.positional.size() < command->positional) return ctx.Usage();
    struct Release {
        ~Release() { HeldLocks().clear(); }
    } release;
    try {
        return Run(*command, ctx);
    } catch (const std::exception& e) {
        err << "velkor-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace velkor::cli
