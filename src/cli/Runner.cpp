#include "Runner.h"

#include <QCommandLineParser>

#include "Commands.h"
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
    err << "Usage: velkor-cli " << spec.usage << '\n';
    return 2;
}

bool Context::Confirmed() const {
    if (!spec.question || args.Has("yes")) return true;
    // The question on one line, as the dialog would have shown it.
    std::string question = spec.question;
    for (char& ch : question) ch = ch == '\n' ? ' ' : ch;
    err << "velkor-cli: " << spec.cliName << " asks first: \"" << question
        << "\"; it cannot be undone, so it runs only with --yes\n";
    return false;
}

bool Context::SaveIfAsked(CVelkorDoc& doc) const {
    return !args.Has("save") || doc.OnSaveDocument(doc.PathName());
}

std::unique_ptr<CVelkorDoc> OpenStation(const std::string& file, Interaction& ui,
                                        const TextMetrics* metrics, CVelkorDoc::OpenParts parts) {
    auto doc = std::make_unique<CVelkorDoc>(ui);
    doc->Drawing().metrics = metrics;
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

int RunOnStation(const Context& c, CliInteraction& ui, StationCommand run) {
    if (!c.Confirmed()) return 2;
    auto doc = OpenStation(c.Station(), ui);
    if (!doc) return 1;
    if (!run(doc.get(), ui)) return 1;
    return c.SaveIfAsked(*doc) ? 0 : 1;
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
    for (const CommandSpec& spec : Commands()) {
        if (spec.cliName) os << "  " << spec.usage << '\n';
    }
    os << "\nRun 'velkor-cli COMMAND --help' for a command's description.\n"
          "Messages go to stderr. Exit code: 0 completed (warnings included), 1 failed or\n"
          "refused, 2 wrong usage.\n";
}

// The options a command takes, for QCommandLineParser, with --help.
std::vector<QCommandLineOption> ParserOptions(const CommandSpec& spec) {
    std::vector<QCommandLineOption> options;
    for (const CliOption& o : spec.options) {
        QStringList names;
        for (const char* n : o.names) names << QString::fromUtf8(n);
        options.emplace_back(names, QString::fromUtf8(o.description),
                             o.valueName ? QString::fromUtf8(o.valueName) : QString());
    }
    options.emplace_back(QStringList{"h", "help"}, QStringLiteral("shows this help"));
    return options;
}

void PrintCommandHelp(const CommandSpec& spec, std::ostream& os) {
    os << "Usage: velkor-cli " << spec.usage << "\n\n" << spec.help << "\n\nOptions:\n";
    for (const QCommandLineOption& o : ParserOptions(spec)) {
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
std::optional<Args> ParseArgs(const CommandSpec& spec, const std::vector<std::string>& raw,
                              std::string& error) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const std::vector<QCommandLineOption> options = ParserOptions(spec);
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

int Run(const CommandSpec& spec, Context& c) {
    const Handlers& handlers = AllHandlers();
    if (const auto h = handlers.find(spec.cliName); h != handlers.end()) return h->second(c);
    // A command without a handler of its own runs its registered behaviour
    // on the station; the answer to its question is --yes.
    CliInteraction ui(c.err, spec.question != nullptr);
    return RunOnStation(c, ui, spec.run);
}

}  // namespace

bool HasCliBehaviour(const CommandSpec& spec) {
    return spec.cliName && (spec.run || AllHandlers().count(spec.cliName));
}

int RunCli(const std::vector<std::string>& raw, std::ostream& out, std::ostream& err) {
    if (raw.empty() || raw[0] == "--help" || raw[0] == "-h" || raw[0] == "help") {
        PrintUsage(raw.empty() ? err : out);
        return raw.empty() ? 2 : 0;
    }
    const CommandSpec* spec = FindCliCommand(raw[0]);
    if (!spec) {
        err << "velkor-cli: unknown command '" << raw[0] << "'\n";
        PrintUsage(err);
        return 2;
    }
    std::string error;
    const auto parsed = ParseArgs(*spec, {raw.begin() + 1, raw.end()}, error);
    if (!parsed) {
        err << "velkor-cli " << spec->cliName << ": " << error << "\nUsage: velkor-cli "
            << spec->usage << '\n';
        return 2;
    }
    const Args& args = *parsed;
    if (args.Has("help")) {
        PrintCommandHelp(*spec, out);
        return 0;
    }
    Context ctx{*spec, args, out, err};
    if (args.positional.size() < spec->positional) return ctx.Usage();
    try {
        return Run(*spec, ctx);
    } catch (const std::exception& e) {
        err << "velkor-cli: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace velkor::cli
